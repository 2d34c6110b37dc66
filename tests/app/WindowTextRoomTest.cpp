// Every dialog of the program in every language, each page of its wizards
// and tabs shown in turn: no caption of a label, button or group is cut off
// or runs past its neighbour's edge. With ZORBIT_SCREENSHOTS set the windows
// are saved for a person to look at.
#include "MasterFixture.h"

#include "app/DlgInfo.h"
#include "cd/widgets/DlgFreeDBMultiMatch.h"
#include "cd/widgets/DlgFreeDBOptionen.h"
#include "cd/widgets/DlgTrackEinlesen.h"
#include "cd/widgets/DlgTrackTabelle.h"
#include "content/widgets/BarcodeDlg.h"
#include "controls/DlgAusrichtung.h"
#include "controls/DlgInputQuery.h"
#include "controls/DlgStift.h"
#include "controls/ElementAusrichtenDlg.h"
#include "design/TemplateIndex.h"
#include "design/widgets/DlgVorlagenVerwalten.h"
#include "document/widgets/DlgDefEtikett.h"
#include "document/widgets/DlgSelEtikett.h"
#include "document/widgets/DlgVideoFelder.h"
#include "figures/widgets/DlgDirTree.h"
#include "figures/widgets/DlgOutline.h"
#include "figures/widgets/DlgPosition.h"
#include "figures/widgets/DlgRTFRotText.h"
#include "figures/widgets/DlgRTFText.h"
#include "figures/widgets/DlgRotText.h"
#include "figures/widgets/DlgTextField.h"
#include "figures/widgets/DlgTextNeu.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "figures/widgets/RTFTableDlg.h"
#include "figures/widgets/TextbausteinDlg.h"
#include "figures/widgets/ZaehlerfeldDlg.h"
#include "pictures/widgets/DlgFilterHKIG.h"
#include "pictures/widgets/DlgFilterHSL.h"
#include "pictures/widgets/DlgFilterSWCol.h"
#include "pictures/widgets/DlgGrafikDruckAbbrechen.h"
#include "pictures/widgets/DlgGrafikenDrucken.h"
#include "pictures/widgets/DlgSelGrafik.h"
#include "pictures/widgets/IndexPrint.h"
#include "printing/widgets/CILDruckDlg.h"
#include "printing/widgets/DatasetDruckDlg.h"
#include "printing/widgets/DlgDruckAbbrechen.h"
#include "printing/widgets/DlgDruckPosition2.h"
#include "printing/widgets/DlgDruckauswahl.h"
#include "printing/widgets/DlgSelPrinter.h"
#include "printing/widgets/PreviewProgressDlg.h"
#include "printing/widgets/PrintPreviewDlg.h"
#include "printing/widgets/PrinterPropertiesDlg.h"
#include "printing/widgets/ZRDruckDlg.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/editor/widgets/RtFindDialog.h"
#include "richtext/editor/widgets/RtPrintDialogs.h"
#include "shapes/widgets/CharMapDlg.h"
#include "shapes/widgets/DlgCharSymbol.h"
#include "shapes/widgets/DlgWordart.h"
#include "support/Screenshot.h"
#include "support/TextRoom.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QStackedWidget>

#include <functional>
#include <memory>
#include <set>

namespace {

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// Pairs a name with a function that builds the window later. Nothing is created here, so the
// dialog is built under whatever language is set when the function is called. W needs a
// constructor without arguments, and the name is kept as a pointer, which string literals outlive.
template <class W>
std::pair<const char*, WindowMaker> Window(const char* name) {
    return {name, [] { return std::unique_ptr<QWidget>(new W); }};
}

// The colour and fill dialog with every page offered, on the page of the index.
std::unique_ptr<QWidget> FillDialog(int page) {
    auto dialog = std::make_unique<TPropertyPageContainer>();
    // The pages on offer are combined flags, whereas OpenPage takes the index of one page. They
    // are offered first, so that the page to open is among them.
    dialog->SetPages(pgNoColor | pgColor | pgGradient);
    dialog->OpenPage(page);
    return dialog;
}

// The windows that open without a document of their own.
std::vector<std::pair<const char*, WindowMaker>> Windows() {
    // Building this list opens no window, so the test can ask for it anew for every language.
    // Entries whose constructor needs arguments, or that need preparation, write out their own
    // function instead of using Window. The names end up in the screenshot names and therefore
    // have to differ from each other.
    return {
        Window<TDlgDruckauswahl>("print-wizard"),
        Window<TZRDruckDlg>("print-preview-range"),
        Window<TCILDruckDlg>("print-disc"),
        Window<TDatasetDruckDlg>("print-records"),
        Window<TDlgDruckPosition2>("print-position"),
        Window<TDlgSelPrinter>("printer-choice"),
        Window<TDlgDruckAbbrechen>("print-cancel"),
        Window<TDlgTrackEinlesen>("cd-import"),
        Window<TDlgTrackTabelle>("cd-tracks"),
        Window<TDlgFreeDBOptionen>("cd-options"),
        Window<TDlgFreeDBMultiMatch>("cd-matches"),
        Window<TDlgStift>("pen"),
        Window<TDlgAusrichtung>("text-alignment"),
        Window<TDlgInputQuery>("input-query"),
        {"align-elements", [] { return std::unique_ptr<QWidget>(new TElementAusrichtenDlg(2)); }},
        Window<TDlgPosition>("position"),
        Window<TDlgRotText>("circle-text"),
        Window<TDlgRTFRotText>("rich-circle-text"),
        Window<TDlgRTFText>("rich-text"),
        Window<TDlgTextField>("text-field"),
        Window<TDlgTextNeu>("new-text"),
        Window<TDlgDirTree>("listing-wizard"),
        Window<TDlgOutline>("outline"),
        Window<TRTFTableDlg>("table"),
        Window<TTextbausteinDlg>("text-snippets"),
        Window<TZaehlerfeldDlg>("counter"),
        Window<TDlgSelEtikett>("label-type"),
        Window<TDlgDefEtikett>("label-definition"),
        Window<TDlgVideoFelder>("video-fields"),
        Window<TBarcodeDlg>("barcode"),
        Window<TDlgFilterHKIG>("filter-brightness"),
        Window<TDlgFilterHSL>("filter-hsl"),
        Window<TDlgFilterSWCol>("filter-black-white"),
        Window<TDlgGrafikenDrucken>("collage"),
        Window<TDlgGrafikDruckAbbrechen>("collage-cancel"),
        Window<TDlgSelGrafik>("picture-browser"),
        Window<TIndexPrint>("picture-index"),
        Window<TDlgCharSymbol>("symbol"),
        Window<TDlgWordart>("wordart"),
        Window<TRtFindDialog>("find"),
        Window<TRtReplaceDialog>("replace"),
        Window<TDlgInfo>("about"),
        Window<TPrintPreviewDlg>("print-preview"),
        Window<TPreviewProgressDlg>("preview-progress"),
        {"printer-properties", [] { return std::unique_ptr<QWidget>(new TPrinterPropertiesDlg(gdi::CurrentPrinter())); }},
        {"fill-colour", [] { return FillDialog(kColorPage); }},
        {"fill-gradient", [] { return FillDialog(kGradientPage); }},
        {"text-print", [] { return std::unique_ptr<QWidget>(new TRtPrintDialog(nullptr, TRtPrintChoice{"Fake", "", false, 1, 5, 5, 1, true})); }},
        {"text-printer-setup", [] { return std::unique_ptr<QWidget>(new TRtPrinterSetupDialog(nullptr, TRtPrinterSetupChoice{"Fake", {}, false})); }},
        {"character-map", [] { return std::unique_ptr<QWidget>(new TCharMapDlg(nullptr)); }},
        {"templates", [] {
             // Folder and index are static because the dialog is handed to the caller and goes on
             // working after this function has ended. They are made on the first call and shared
             // by all later ones. The folder is declared first, so it is destroyed last and the
             // index never outlives it.
             static const QTemporaryDir folder;
             static TTemplateIndex index(folder.path());
             return std::unique_ptr<QWidget>(new TDlgVorlagenVerwalten(index));
         }},
    };
}

// The findings of the window on each page of each of its page stacks.
std::set<std::string> CutOffTextsOnEveryPage(QWidget& window) {
    // A set, because a text outside the page stack turns up again on every page and should be
    // reported once.
    std::set<std::string> found;
    const auto check = [&] {
        // A page change leaves layout work in the event queue; without running it the old geometry
        // would be measured.
        QApplication::processEvents();
        for (std::string& finding : textroom::CutOffTexts(window)) found.insert(std::move(finding));
    };
    // Covers the window as it opens, and is the only check for a window without page stacks.
    check();
    // The stacks are turned one at a time while the others stay on their page. Two stacks with 3
    // and 4 pages take 1 + 3 + 4 = 8 checks, not the 12 combinations. Tab widgets are included,
    // since Qt keeps their pages in a QStackedWidget.
    for (QStackedWidget* stack : window.findChildren<QStackedWidget*>()) {
        const int shown = stack->currentIndex();
        for (int page = 0; page < stack->count(); ++page) {
            stack->setCurrentIndex(page);
            check();
        }
        // Put back so that the next stack is examined with this one as it was at first, and so
        // that a later screenshot shows the window as it opened.
        stack->setCurrentIndex(shown);
    }
    return found;
}

}  // namespace

// Builds every listed window afresh in each language, measures it and deletes it at the end of its
// turn. Findings are added with ADD_FAILURE, which does not end the test: one run lists the
// findings of all windows, and the lines that restore the settings are still reached.
TEST_F(MasterTest, NoDialogCutsOffATextInAnyLanguage) {
    CreateMaster();
    // Answers yes at once, so that no question waits for a person during the run. It is taken out
    // again at the end.
    TCILDruckDlg::SetInkjetQuestion([](QWidget*, const QString&) { return true; });
    // The localizer is shared with the other tests, so its mask is remembered here before all
    // languages are allowed.
    const uint32_t allowed = Localizer().AllowedLanguages();
    Localizer().SetAllowedLanguages(kAllLanguagesMask);
    int windows = 0;
    for (int index = 0; index < kLanguageCount; ++index) {
        // A language without a text file is passed over; the count at the end keeps too many of
        // them from going unnoticed.
        if (!QFile::exists(Localizer().ResourcePath(index))) continue;
        Localizer().SetLanguage(index);
        const QString code = QString::fromLatin1(LangDataTable[static_cast<size_t>(index)].code);
        for (const auto& [name, make] : Windows()) {
            // Made only after SetLanguage, so the constructor already finds the texts of this
            // language.
            const std::unique_ptr<QWidget> window = make();
            window->setObjectName(QString::fromLatin1(name));
            // As the program shows it: at its first size, whatever that is.
            window->show();
            for (const std::string& finding : CutOffTextsOnEveryPage(*window)) ADD_FAILURE() << code.toStdString() << " " << finding;
            // Taken after the check, when each stack is back on its first shown page. The name
            // joins language code and window name with a hyphen.
            SaveScreenshot(*window, code + u'-' + QLatin1String(name), true);
            ++windows;
        }
    }
    // The language returns to index 0 while all are still allowed, and only then does the narrower
    // mask come back.
    Localizer().SetLanguage(0);
    Localizer().SetAllowedLanguages(allowed);
    TCILDruckDlg::SetInkjetQuestion(nullptr);
    // The list has 51 windows, and the count must exceed 880. 17 languages give only 867 and 18
    // give 918, so at least 18 must have been found.
    EXPECT_GT(windows, 22 * 40);
}

// The main window with a document, its tool bars, field panel and status bar.
TEST_F(MasterTest, TheMainWindowCutsOffNoTextInAnyLanguage) {
    // Unlike the dialogs, the main window is opened once and stays open: each language change has
    // to reach its existing bars and panels.
    OpenShownDocument();
    const uint32_t allowed = Localizer().AllowedLanguages();
    Localizer().SetAllowedLanguages(kAllLanguagesMask);
    for (int index = 0; index < kLanguageCount; ++index) {
        if (!QFile::exists(Localizer().ResourcePath(index))) continue;
        Localizer().SetLanguage(index);
        // Stands between the language change and the measuring, so that layout work queued for the
        // new captions is not still pending.
        ReturnToLoop();
        const QString code = QString::fromLatin1(LangDataTable[static_cast<size_t>(index)].code);
        // Measures the window once per language, with its pages as they stand, and does not turn
        // page stacks as the dialog test does.
        for (const std::string& finding : textroom::CutOffTexts(*master)) ADD_FAILURE() << code.toStdString() << " " << finding;
        SaveScreenshot(*master, code + QStringLiteral("-main"), true);
    }
    Localizer().SetLanguage(0);
    Localizer().SetAllowedLanguages(allowed);
}
