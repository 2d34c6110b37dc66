// The program's file dialogs show sizes, types and dates in the program's
// language on a system of another locale, in columns as wide as their texts.
#include "foundation/widgets/FileDialogLanguage.h"

#include "support/Files.h"
#include "support/ProgramLanguage.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

TEST(FileDialogLanguage, FilesShowInTheProgramLanguageAndWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("etikett.txt"));
    // 222222 bytes divided by 1024 make 217.01, the size expected below with a German decimal
    // comma.
    WriteFile(path, QByteArray(222222, 'x'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2023, 12, 24), QTime(23, 59)), QFileDevice::FileModificationTime));
    file.close();

    const ScopedProgramLanguage speaking(kGerman);
    QFileDialog dialog;
    // Qt's own dialog is built of widgets, so its tree view can be found by name; a native one
    // would offer none.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ShowFilesInProgramLanguage(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(dir.path());
    dialog.resize(500, 300);
    dialog.show();
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    const auto* files = qobject_cast<const QFileSystemModel*>(details->model());
    ASSERT_NE(files, nullptr);
    // The model reads the folder in the background, so the row turns up only after some turns of
    // the event loop; ten seconds bound the wait.
    const QDeadlineTimer deadline(10000);
    QModelIndex row;
    while (!(row = files->index(path)).isValid() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(row.isValid());
    QCoreApplication::processEvents();

    // Columns 1 to 3 are size, type and date. Column 0 holds the file name, which is the same in
    // every language.
    const struct {
        int column;
        QString text;
    } cells[] = {{1, QStringLiteral("217,01 KiB")}, {2, QStringLiteral("Einfaches Textdokument")}, {3, QStringLiteral("24.12.2023 23:59")}};
    for (const auto& c : cells) {
        const QModelIndex cell = row.siblingAtColumn(c.column);
        EXPECT_EQ(FileListCellText(cell), c.text);
        // Both sides are in pixels; a section narrower than its text would show it cut off.
        EXPECT_GE(details->header()->sectionSize(c.column), details->fontMetrics().horizontalAdvance(c.text)) << c.column;
    }
}
