/*
 * Lets the user pick a picture or clipart file and links the collage window to the index-print
 * tool. Both choosers read a start folder from the settings, run the same browser dialog and
 * return its file, unless an override function answers instead. Trouble with the settings is
 * logged and does not stop the choice.
 */
#include "app/PictureChoice.h"

#include "foundation/Debug.h"
#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"
#include "app/FigureMakers.h"
#include "pictures/widgets/DlgSelGrafik.h"
#include "pictures/widgets/IndexPrint.h"
#include "platform/gdi/Bitmap.h"

#include <QtCore/QPointer>

namespace {

constexpr const char* kPictureSection = "Raruvir";
constexpr const char* kPictureFolder = "LastDir";
constexpr const char* kClipartSection = "Clipart";
constexpr const char* kClipartFolder = "Dir";

TPictureChooser chooserOverride = nullptr;

QString ReadFolder(const char* section, const char* value, const QString& fallback) {
    try {
        return Settings().ReadText(section, value, fallback);
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("Picture choice: no start folder: ") + QString::fromUtf8(e.what()));
        return fallback;
    }
}

// The browser of the picture tool lives as long as the main window.
QPointer<TDlgSelGrafik> keptBrowser;

// Any result but 1 leaves fileName as it was. A browser closed with 1 but without a file empties
// fileName and also returns false.
bool RunBrowser(TDlgSelGrafik& browser, const QString& folder, QString& fileName) {
    if (!folder.isEmpty()) browser.SetDirectory(folder);
    if (browser.exec() != 1) return false;
    fileName = browser.GetSelectedFile();
    return !fileName.isEmpty();
}

}  // namespace

bool SelectPicture(QString& fileName, QWidget* parent) {
    if (chooserOverride) return chooserOverride(fileName, parent);
    const QString folder = ReadFolder(kPictureSection, kPictureFolder, GetPersonalFolder());
    QWidget* owner = parent ? parent->window() : nullptr;
    // The QPointer turns null when the owner window deletes its child browser. A browser made for
    // another owner is replaced, so that the dialog belongs to the window that asked.
    if (!keptBrowser || keptBrowser->parentWidget() != owner) {
        delete keptBrowser.data();
        keptBrowser = new TDlgSelGrafik(owner);
    }
    if (!RunBrowser(*keptBrowser, folder, fileName)) return false;
    // The file is already chosen here, so a folder that cannot be stored costs only the next start
    // folder, not the result.
    try {
        Settings().WriteText(kPictureSection, kPictureFolder, keptBrowser->CurrentFolder());
    } catch (const std::exception& e) {
        Debug().Log(QStringLiteral("Picture choice: folder not remembered: ") + QString::fromUtf8(e.what()));
    }
    if (!owner) delete keptBrowser.data();
    return true;
}

bool SelectClipart(QString& fileName, QWidget* parent) {
    if (chooserOverride) return chooserOverride(fileName, parent);
    const QString folder = ReadFolder(kClipartSection, kClipartFolder, GetProgramFolder());
    TDlgSelGrafik browser(parent ? parent->window() : nullptr);
    return RunBrowser(browser, folder, fileName);
}

void InstallCollageWizard() {
    SetIndexPrintWindow([](QWidget* owner) -> std::optional<TIndexPrintResult> {
        std::optional<TCollageResult> collage = RunIndexPrint(owner);
        if (!collage) return std::nullopt;
        // The picture is moved out of the collage result rather than copied; a cancelled wizard
        // has returned an empty result before this.
        return TIndexPrintResult{gdi::Bitmap(std::move(collage->picture)), collage->widthMM, collage->heightMM};
    });
}

void SetPictureChooser(TPictureChooser chooser) { chooserOverride = chooser; }
