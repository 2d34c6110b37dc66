/*
 * Puts a delegate on a file dialog's views that swaps the text of cells outside the name column
 * for that of FileListCellText, which looks up the file behind the index and formats it with the
 * localizer's locale. The text is made when a cell is drawn or measured, so the model's data stays
 * as it is.
 */
#include "foundation/widgets/FileDialogLanguage.h"

#include "foundation/Localizer.h"
#include "platform/shell/FileTypes.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>

namespace {

// The columns of the dialog's file list.
enum FileColumn { kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };

// Writes the size, type and date cells of files in the program's language.
class TFileCellsInLanguage : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Must follow the base call, which fills in the model's own text and would overwrite this
        // one.
        if (index.column() != kNameColumn) option->text = FileListCellText(index);
    }
};

}  // namespace

void ShowFilesInProgramLanguage(QFileDialog& dialog) {
    auto* cells = new TFileCellsInLanguage(&dialog);
    cells->setObjectName(QLatin1String(kFilesInProgramLanguage));
    // The views do not take ownership of a delegate; the dialog deletes it as its parent.
    dialog.setItemDelegate(cells);
    for (QTreeView* details : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = details->header();
        // A stretched last section would override the date column's fitted width.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
        for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QString FileListCellText(const QModelIndex& index) {
    const QString own = index.data(Qt::DisplayRole).toString();
    const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
    // Cells of another model, such as a proxy, keep their own text.
    if (!files) return own;
    const QFileInfo file = files->fileInfo(index);
    const QLocale language = Localizer().LanguageLocale();
    switch (index.column()) {
    case kSizeColumn: return file.isFile() ? language.formattedDataSize(file.size()) : own;
    case kTypeColumn: return file.isFile() ? shell::FileTypeText(file.fileName(), language) : own;
    case kDateColumn: {
        const QDateTime changed = file.lastModified();
        return Localizer().ShortDateText(changed.date()) + QLatin1Char(' ') + language.toString(changed.time(), QLocale::ShortFormat);
    }
    default: return own;
    }
}
