// Every file dialog of the program shows its file list in the program's
// language, not only Open and Save As.
#include "app/Child.h"
#include "design/widgets/OpenDocumentDialog.h"
#include "foundation/widgets/FileDialogLanguage.h"
#include "printing/widgets/PrintDialogsUi.h"
#include "richtext/editor/widgets/RtCustomRichText.h"
#include "richtext/editor/widgets/RtPrintDialogs.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <functional>
#include <memory>

namespace {

// Opens a dialog through `open` and tells whether the file dialog it showed
// writes its file list's cells in the program's language.
bool ShowsFilesInProgramLanguage(const std::function<void()>& open) {
    bool inLanguage = false;
    bool seen = false;
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        const QAbstractItemDelegate* cells = dialog->itemDelegate();
        inLanguage = cells && cells->objectName() == QLatin1String(kFilesInProgramLanguage);
        dialog->reject();
    });
    timer->start(10);
    open();
    timer.reset();
    return seen && inLanguage;
}

}  // namespace

TEST(FileDialogs, EveryFileDialogShowsFilesInTheProgramLanguage) {
    TRtFileChoice choice;
    QString path;
    TPrintDialogsUi print(nullptr);
    const struct {
        const char* name;
        std::function<void()> open;
    } dialogs[] = {
        {"open", [] { ExecuteOpenDocumentDialog({}); }},
        {"save as", [] { TChild::SaveDialog({QStringLiteral("Speichern"), {}, QStringLiteral("qem"), {}}, nullptr); }},
        {"pdf of a print", [&] { print.AskPdfFile(path); }},
        {"rich-text open", [&] { AskRichTextOpenFile(nullptr, choice); }},
        {"rich-text save", [&] { AskRichTextSaveFile(nullptr, choice); }},
    };
    for (const auto& d : dialogs) EXPECT_TRUE(ShowsFilesInProgramLanguage(d.open)) << d.name;
}
