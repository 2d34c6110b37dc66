/*
 * Drives the open dialog's preview pane without real waiting and checks what ends up in it. The
 * fixture writes two label documents and a plain text file into a temporary folder, and Dialog()
 * hands out a dialog with a hand-fired delay and a preview handler that can be told to fail or
 * throw. A test reports a path through SelectionChanged, calls timer->Fire() and reads
 * PreviewBitmap(). Further tests draw through PreviewDocumentFile directly, convert filter
 * strings, and run the dialog's entry function against the settings file.
 */
#include "design/widgets/CanvasPanel.h"
#include "design/widgets/OpenDocumentDialog.h"
#include "design/widgets/ZROpenPictureDialog.h"
#include "design/DocumentPreview.h"

#include "controls/ControlsTesting.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/ViewTimer.h"
#include "foundation/ZRRegIniFile.h"
#include "support/Screenshot.h"
#include "support/Colors.h"
#include "tests/design/PreviewTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace preview_testing;

namespace {

// Takes the place of the dialog's delay: Start only notes the interval, and nothing happens until
// a test calls Fire. Fire leaves active as it is, so a timer that reads inactive afterwards was
// stopped by the dialog's own timeout handling.
class ManualTimer : public TViewTimer {
public:
    void Start(int milliseconds) override {
        active = true;
        interval = milliseconds;
    }
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
    void Fire() {
        // Firing a stopped timer does nothing, so tests may call Fire whether or not the dialog
        // armed it.
        if (active) OnTimeout();
    }
    bool active = false;
    int interval = 0;
};

bool AllWhite(const gdi::Bitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != kWhite) return false;
    return true;
}

class OpenDialogTest : public ::testing::Test {
protected:
    OpenDialogTest() {
        // dir is a member and so already exists when this body runs. Settings go to a file inside
        // it, which keeps values from one test out of the next.
        UseSettingsFile(dir.filePath(QStringLiteral("registry.dat")));
        DefaultExt = QStringLiteral("qem");
        TDocumentBuilder doc;
        doc.Sheet(100, 60).Designs(1).BeginDesign();
        doc.Box(ecRechteck, BoxAt(50, 30, 40, 30, kRed));
        doc.EndDesign();
        document = dir.filePath(QStringLiteral("Etikett.qem"));
        second = dir.filePath(QStringLiteral("Zweites.qem"));
        // EXPECT rather than ASSERT, because the ASSERT macros return from the function and cannot
        // be used in a constructor. Both files come from the same builder, so tests tell them
        // apart by path and not by picture.
        EXPECT_TRUE(doc.SaveTo(document));
        EXPECT_TRUE(doc.SaveTo(second));
        // The name ends in .qem like a real document, so a refusal has to come from the content
        // and not from the extension.
        text = dir.filePath(QStringLiteral("Notiz.qem"));
        QFile file(text);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Kein Dokument, nur ein paar Zeilen Text.\n");
    }

    // A dialog whose preview timer the test fires and whose handler is recorded.
    std::unique_ptr<TZROpenPictureDialog> Dialog() {
        auto dialog = std::make_unique<TZROpenPictureDialog>();
        auto owned = std::make_unique<ManualTimer>();
        // The raw pointer is taken before ownership moves to the dialog. It is valid only while
        // that dialog keeps the timer, and a further call to Dialog() makes it point to the new
        // one.
        timer = owned.get();
        dialog->SetPreviewTimer(std::move(owned));
        dialog->resize(800, 450);
        dialog->SetOnPreview([this](TZROpenPictureDialog&, gdi::Bitmap& bitmap, bool& success, const QString& file) {
            // The path is noted before the throw, so a failing call is counted too. The bitmap
            // turns red even when success becomes false, so a white pane then proves that the
            // dialog threw the drawn pixels away. The flags are read at each call and can be
            // changed after the dialog is built.
            previewed << file;
            if (failWith) throw std::runtime_error("kaputt");
            bitmap.Fill(kRed);
            success = succeed;
        });
        return dialog;
    }

    QTemporaryDir dir;
    QString document, second, text;
    ManualTimer* timer = nullptr;
    QStringList previewed;
    bool succeed = true;
    bool failWith = false;
};

}  // namespace

TEST_F(OpenDialogTest, PreviewWaitsForTheSelectionToRest) {
    auto dialog = Dialog();
    dialog->SelectionChanged(document);
    EXPECT_TRUE(timer->active);
    EXPECT_EQ(timer->interval, 250);
    // Selecting again before the delay has run out replaces the pending file: one Fire then
    // previews second alone, and document is never handed to the handler.
    dialog->SelectionChanged(second);
    EXPECT_TRUE(previewed.isEmpty());
    timer->Fire();
    EXPECT_EQ(previewed, QStringList({second}));
    EXPECT_FALSE(timer->active);
    EXPECT_EQ(dialog->PreviewBitmap().Pixel(0, 0), kRed);

    // A folder or a name that does not exist clears the pane at once.
    for (const QString& path : {dir.path(), dir.filePath(QStringLiteral("fehlt.qem")), QString()}) {
        // The pane is still red from the preview above only for the first path, so that round
        // proves the clearing; the other two check that it stays white and that no timer is armed.
        dialog->SelectionChanged(path);
        EXPECT_FALSE(timer->active) << path.toStdString();
        EXPECT_TRUE(AllWhite(dialog->PreviewBitmap())) << path.toStdString();
    }
    EXPECT_EQ(previewed.size(), 1);
}

TEST_F(OpenDialogTest, FailingOrThrowingHandlerLeavesAWhitePane) {
    auto dialog = Dialog();
    succeed = false;
    dialog->SelectionChanged(document);
    timer->Fire();
    EXPECT_TRUE(AllWhite(dialog->PreviewBitmap()));
    succeed = true;
    failWith = true;
    dialog->SelectionChanged(second);
    EXPECT_NO_THROW(timer->Fire());
    EXPECT_TRUE(AllWhite(dialog->PreviewBitmap()));
    // Qt returns null when no override cursor is set, so a cursor put up during the preview must
    // have been taken down although the handler threw.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Still usable afterwards.
    failWith = false;
    dialog->SelectionChanged(document);
    timer->Fire();
    EXPECT_EQ(dialog->PreviewBitmap().Pixel(0, 0), kRed);
}

TEST_F(OpenDialogTest, PreviewSwitch) {
    auto dialog = Dialog();
    dialog->SelectionChanged(document);
    timer->Fire();
    // The click toggles the box, so this relies on a new dialog starting with the preview switched
    // on.
    dialog->PreviewCheck()->click();
    EXPECT_FALSE(dialog->GetPreviewEnabled());
    EXPECT_TRUE(AllWhite(dialog->PreviewBitmap()));
    dialog->SelectionChanged(second);
    timer->Fire();
    EXPECT_EQ(previewed, QStringList({document}));
    // Checked again: the current file is previewed after the delay.
    dialog->SetPreviewEnabled(true);
    // The file was selected while the preview was off, so the dialog has to remember the current
    // path even when it draws nothing.
    EXPECT_TRUE(timer->active);
    timer->Fire();
    EXPECT_EQ(previewed, QStringList({document, second}));
}

TEST_F(OpenDialogTest, DocumentPreviewKeepsATenPixelMargin) {
    gdi::Bitmap target(200, 200);
    // A colour that is neither white nor red, so the white margin checked below must have been
    // painted by the preview itself.
    target.Fill(gdi::Rgb(1, 2, 3));
    ASSERT_TRUE(PreviewDocumentFile(target, document));
    EXPECT_EQ(target.Pixel(100, 100), kRed);
    // 100 x 60 mm in 180 x 180 pixels: 180 x 108, centred.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(target.Pixel(i, 9), kWhite);
        EXPECT_EQ(target.Pixel(9, i), kWhite);
        EXPECT_EQ(target.Pixel(190, i), kWhite);
        // The label is 108 pixels high, so it starts at 10 + (180 - 108) / 2 = 46 and covers rows
        // 46 to 153; row 154 is the first one below it. In the same way columns 10 to 189 are
        // covered, which makes 9 and 190 the nearest white ones.
        EXPECT_EQ(target.Pixel(i, 200 - 46), kWhite);
    }
    EXPECT_NE(target.Pixel(10, 100), kWhite);  // the label's outline

    // A file that is no document, and a missing one, have no preview.
    target.Fill(gdi::Rgb(1, 2, 3));
    EXPECT_FALSE(PreviewDocumentFile(target, text));
    EXPECT_FALSE(PreviewDocumentFile(target, dir.filePath(QStringLiteral("fehlt.qem"))));
    // Both refusals leave the target's old pixels in place, so a caller has to clear the bitmap
    // itself.
    EXPECT_EQ(target.Pixel(100, 100), gdi::Rgb(1, 2, 3));
    // Two margins of 10 pixels leave 15 - 20 = -5 for the label, so there is no room to draw and
    // the call reports failure.
    gdi::Bitmap tiny(15, 15);
    EXPECT_FALSE(PreviewDocumentFile(tiny, document));
}

TEST_F(OpenDialogTest, NonDocumentInTheDialogDrawsNothing) {
    auto dialog = Dialog();
    dialog->SetOnPreview([](TZROpenPictureDialog&, gdi::Bitmap& bitmap, bool& success, const QString& file) {
        success = PreviewDocumentFile(bitmap, file);
    });
    dialog->show();
    dialog->SelectionChanged(document);
    timer->Fire();
    EXPECT_FALSE(AllWhite(dialog->PreviewBitmap()));
    dialog->SelectionChanged(text);
    timer->Fire();
    EXPECT_TRUE(AllWhite(dialog->PreviewBitmap()));
    // repaint() on a visible widget paints at once, so the panel's painting without a preview runs
    // inside this test; hence the show() above.
    dialog->PreviewPanel()->repaint();
}

// A document whose text is beyond the preview's budget shows no preview at
// once (the dialog stays responsive); the next document shows its own.
TEST_F(OpenDialogTest, ADocumentBeyondThePreviewsBudgetShowsNoPreview) {
    TDocumentBuilder doc;
    doc.Sheet(100, 60).Designs(1).BeginDesign();
    doc.Box(ecRechteck, BoxAt(50, 30, 40, 30, kRed));
    TRTFTextRecord longText;
    longText.RTF = "{\\rtf1\\ansi{\\fonttbl";
    // Adds font entries until the text is just past the limit, so the test follows
    // kMaxPreviewTextBytes if that changes.
    for (int i = 0; longText.RTF.size() <= kMaxPreviewTextBytes; ++i)
        longText.RTF += "{\\f" + std::to_string(i) + " Schrift " + std::to_string(i) + ";}";
    longText.RTF += "}\\f7 Text}";
    doc.Box(ecRTFText, BoxAt(50, 30, 80, 20));
    longText.Write(doc.filer);
    doc.EndDesign();
    // Ł and ź are not in code page 1252, so the path has to stay Unicode all the way to the file.
    const QString large = dir.filePath(QStringLiteral("Schriften-Łódź.qem"));
    ASSERT_TRUE(doc.SaveTo(large));

    auto dialog = Dialog();
    dialog->SetOnPreview([](TZROpenPictureDialog&, gdi::Bitmap& bitmap, bool& success, const QString& file) {
        success = PreviewDocumentFile(bitmap, file);
    });
    dialog->setDirectory(dir.path());
    dialog->show();
    dialog->SelectionChanged(large);
    timer->Fire();
    // The red box is written before the long text, so a preview broken off halfway would leave red
    // pixels here.
    EXPECT_TRUE(AllWhite(dialog->PreviewBitmap()));
    dialog->PreviewPanel()->repaint();
    SaveScreenshot(*dialog, QStringLiteral("open-dialog-no-preview"), true);
    dialog->SelectionChanged(document);
    timer->Fire();
    EXPECT_FALSE(AllWhite(dialog->PreviewBitmap()));
    dialog->PreviewPanel()->repaint();
    SaveScreenshot(*dialog, QStringLiteral("open-dialog-preview"), true);
}

TEST_F(OpenDialogTest, NameFiltersFromTheDocumentFilter) {
    // The expected names are German, so the language is fixed first.
    Localizer().SetLanguage(0);
    EXPECT_EQ(FileDialogNameFilters(DocumentFileFilter()),
              QStringList({QStringLiteral("qem-Datei (*.qem)"), QStringLiteral("alle Dateien (*)")}));
    // Labels and patterns alternate between the bars. Semicolons become spaces, the label's own
    // "(alt)" gives way to the pattern, and the last label is dropped because no pattern follows
    // it.
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("Bilder|*.png;*.jpg|Text (alt)|*.txt|ohne Muster")),
              QStringList({QStringLiteral("Bilder (*.png *.jpg)"), QStringLiteral("Text (*.txt)")}));
}

TEST_F(OpenDialogTest, EntryFunctionRemembersFolderAndSwitchOnlyOnOpen) {
    Settings().WriteBool("Allgemein", "Preview", true);
    // Registered before the call, because ExecuteOpenDocumentDialog returns only after the dialog
    // has closed.
    WhenShown<TZROpenPictureDialog>([](TZROpenPictureDialog& dialog) { dialog.close(); });
    EXPECT_TRUE(ExecuteOpenDocumentDialog(dir.path()).isEmpty());
    EXPECT_FALSE(Settings().ValueExists("Allgemein", "SaveDir"));

    WhenShown<TZROpenPictureDialog>([this](TZROpenPictureDialog& dialog) {
        // Canonical paths, as the temporary folder may be reached through a symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        EXPECT_TRUE(dialog.GetPreviewEnabled());
        dialog.SetPreviewEnabled(false);
        dialog.selectFile(document);
        // QFileDialog declares accept() as protected, so the slot is invoked by name.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const QString chosen = ExecuteOpenDocumentDialog(dir.path());
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(document).canonicalFilePath());
    EXPECT_EQ(Settings().ReadText("Allgemein", "SaveDir", {}), QFileInfo(chosen).absolutePath() + QLatin1Char('/'));
    // The default is true, so false can only come from a stored value.
    EXPECT_FALSE(Settings().ReadBool("Allgemein", "Preview", true));
}

// Shows the dialog with a document's preview; with ZORBIT_SCREENSHOTS set to
// a folder, the picture is kept there.
TEST_F(OpenDialogTest, ShowsTheDocumentPreviewBesideTheFiles) {
    TDocumentBuilder doc;
    WriteEveryKind(doc);
    doc.EndDesign();
    const QString everyKind = dir.filePath(QStringLiteral("Alle Figuren.qem"));
    ASSERT_TRUE(doc.SaveTo(everyKind));
    auto dialog = Dialog();
    dialog->SetOnPreview([](TZROpenPictureDialog&, gdi::Bitmap& bitmap, bool& success, const QString& file) {
        success = PreviewDocumentFile(bitmap, file);
    });
    dialog->setNameFilters(FileDialogNameFilters(DocumentFileFilter()));
    dialog->setDirectory(dir.path());
    dialog->show();
    dialog->selectFile(everyKind);
    // Called directly besides selectFile, so that arming the timer does not depend on the file
    // list reporting the selection.
    dialog->SelectionChanged(everyKind);
    timer->Fire();
    QApplication::processEvents();
    EXPECT_FALSE(AllWhite(dialog->PreviewBitmap()));
    EXPECT_EQ(dialog->PreviewCheck()->text(), QStringLiteral("Vorschau"));
    SaveScreenshot(*dialog, "open-dialog", true);
}
