// The help menu, the help panel, its links and the shipped help pages.

#include "MasterFixture.h"

#include "app/DlgInfo.h"
#include "app/HelpLinks.h"
#include "app/SpeedButton.h"
#include "content/widgets/BarcodeDlg.h"
#include "controls/DlgAusrichtung.h"
#include "controls/DlgStift.h"
#include "controls/ElementAusrichtenDlg.h"
#include "document/widgets/DlgSelEtikett.h"
#include "figures/widgets/DlgDirTree.h"
#include "figures/widgets/DlgPosition.h"
#include "figures/widgets/DlgRTFRotText.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "pictures/widgets/DlgFilterHKIG.h"
#include "pictures/widgets/DlgSelGrafik.h"
#include "pictures/widgets/IndexPrint.h"
#include "printing/widgets/DlgDruckPosition2.h"
#include "printing/widgets/DlgSelPrinter.h"
#include "shapes/widgets/CharMapDlg.h"
#include "support/ProgramLanguage.h"
#include "support/Screenshot.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QTextDocument>
#include <QtWidgets/QTextBrowser>

#include <functional>
#include <memory>

namespace {

// Ends with a slash because the tests append file names to it directly; SetHelpFolder is given its
// folders in the same form.
const QString kShippedHelp = QStringLiteral(ZORBIT_FIXTURES_DIR "/../../resources/help/");

// Creates the parent folders first, since opening a QFile for writing does not make them. An
// existing page is overwritten. The ASSERT leaves only this helper when it fails, so the calling
// test runs on without the page.
void WritePage(const QString& path, const QByteArray& contents = "<p>page</p>") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

}  // namespace

// Tells apart two ways of finding nothing: an address without any query gives the caller's
// default, while a query that lacks the name, or has it without a value, gives an empty string.
TEST(HelpLinks, QueryParameters) {
    struct Case {
        const char* address;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"redir.htm?dir=next&n=1", "dir", "next"},
        {"redir.htm?dir=next&n=1", "N", "1"},            // names without regard to case
        {"a.htm?a=1&b=x+y", "b", "x y"},                 // "+" is a blank
        {"a.htm?b=%41%62", "b", "Ab"},                   // hexadecimal escapes
        {"a.htm?b=%zz", "b", "%zz"},                     // not hexadecimal: stays as it is
        {"a.htm?b=50%", "b", "50%"},                     // cut short at the end
        {"a.htm?b=%4g1", "b", "%4g1"},
        {"a.htm?bb=1&b=2", "b", "2"},                    // whole names only
        {"a.htm?a=1", "b", ""},                          // missing: empty
        {"a.htm?b", "b", ""},
        {"a.htm", "b", "default"},                       // no query: the default
        {"a.htm?x=1?b=2", "x", "1?b=2"},                 // the first "?" starts the query
    };
    // The default is a visible word, so a row that expects an empty string fails if the default
    // comes back instead.
    for (const Case& c : cases)
        EXPECT_EQ(GetUrlParam(QString::fromLatin1(c.address), QString::fromLatin1(c.name), QStringLiteral("default")),
                  QString::fromLatin1(c.expected))
            << c.address << " " << c.name;
    // The number form falls back to its default more readily than the text form: an empty value
    // and one that is no number both give 7 here, not only a missing query.
    EXPECT_EQ(GetUrlParamInt(QStringLiteral("a?n=12"), QStringLiteral("n"), 7), 12);
    EXPECT_EQ(GetUrlParamInt(QStringLiteral("a?n="), QStringLiteral("n"), 7), 7);
    EXPECT_EQ(GetUrlParamInt(QStringLiteral("a?n=x"), QStringLiteral("n"), 7), 7);
    EXPECT_EQ(GetUrlParamInt(QStringLiteral("a"), QStringLiteral("n"), 7), 7);
    // Only the first 5000 characters of the query are read.
    const QString longQuery = QStringLiteral("a?") + QString(4998, QLatin1Char('x')) + QStringLiteral("&b=1");
    // The query is 4998 + 4 = 5002 characters long. Cut at 5000 it ends in "&b", so the name is
    // still there but its "=1" is lost, and the result is empty rather than the default "d".
    EXPECT_EQ(GetUrlParam(longQuery, QStringLiteral("b"), QStringLiteral("d")), QString());
}

// Pages count from 1, and the last and first are neighbours: next after 4 of 4 is 1, prev before 1
// is 4, and a single page leads to itself. The direction is read without regard to case; without
// one the number stays, so n=2 gives 2. Numbers outside the range still end on an existing page:
// with 4 pages, 0 gives 4 while -3 and 9 give 2.
TEST(HelpLinks, TipNavigationGoesRoundThePages) {
    struct Case {
        const char* address;
        int pages;
        int expected;
    };
    const Case cases[] = {
        {"redir.htm?dir=next&n=1", 1, 1}, {"redir.htm?dir=prev&n=1", 1, 1}, {"redir.htm?dir=next&n=1", 4, 2},
        {"redir.htm?dir=next&n=4", 4, 1}, {"redir.htm?dir=prev&n=1", 4, 4}, {"redir.htm?dir=PREV&n=3", 4, 2},
        {"redir.htm?dir=next&n=0", 4, 4}, {"redir.htm?n=2", 4, 2},          {"redir.htm?dir=next&n=-3", 4, 2},
        {"redir.htm?dir=next&n=9", 4, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TipPageAfter(QString::fromLatin1(c.address), c.pages), c.expected) << c.address << " of " << c.pages;
}

// The manual is looked up by the base name of the running program plus a language suffix, and last
// without a suffix. Failing to find a file and failing to open it are two different messages, and
// both are provoked here.
TEST_F(MasterTest, TheManualOfTheLanguageThenEnglishThenGermanThenTheProgramsOwn) {
    TMaster& m = CreateMaster();
    const QString folder = TempFolder() + QLatin1Char('/');
    m.SetHelpFolder(folder);
    QStringList opened;
    bool viewer = true;
    // Stands in for the system's viewer, so no window opens during the test. It notes the path and
    // reports success or failure through viewer, which the test changes later. Both are captured
    // by reference, so the opener must not be called once the test body has ended.
    m.SetUrlOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return viewer;
    });
    const QString program = ProgramBaseName();
    const QString english = folder + program + QStringLiteral("_eng.htm");
    const QString german = folder + program + QStringLiteral("_deu.htm");
    const QString plain = folder + program + QStringLiteral(".htm");
    const QString french = folder + program + QStringLiteral("_fra.htm");
    Localizer().SetLanguage(2);
    ASSERT_EQ(Localizer().GetLanguageCode(), QStringLiteral("fra"));

    // None of the three: the user is told, nothing opens.
    m.MenuItem("mnuAnleitung")->trigger();
    // An ASSERT, because the next line reads messages[0], which does not exist when no message
    // came.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(LocalizedText("IDS_NOPDFFILE"))) << messages[0].text.toStdString();
    EXPECT_TRUE(opened.isEmpty());

    struct Step {
        QString create;
        QString expected;
    };
    // The files are made from the least to the most preferred, and none is removed. Each step
    // therefore shows that the new file wins over those already there; in the opposite order the
    // French manual would win every time and prove nothing about the rest.
    const Step steps[] = {{plain, plain}, {german, german}, {english, english}, {french, french}};
    for (const Step& step : steps) {
        WritePage(step.create);
        EXPECT_EQ(m.FindManualFile(), step.expected);
    }
    m.MenuItem("mnuAnleitung")->trigger();
    // One entry only: the first attempt, which found no manual, did not reach the opener.
    EXPECT_EQ(opened, QStringList{french});
    viewer = false;
    // The message about the missing manual is still in the list; without clearing it the count
    // below would be 2 and messages[0] the wrong one.
    messages.clear();
    m.MenuItem("mnuAnleitung")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(messages[0].text, LocalizedText("IDS_NOACROBAT"));
}

// Opens the panel by its button and closes it by its own close button, with two changes of
// language in between. The width of the closed panel is measured at the start, so that closing can
// be checked against it at the end.
TEST_F(MasterTest, TheHelpPanelShowsTheStartPageAndKeepsItsState) {
    TMaster& m = CreateMaster();
    m.SetHelpFolder(kShippedHelp);
    m.resize(1000, 700);
    m.show();
    // Lets the event loop run so that showing and laying out the window are finished before widths
    // are read; the click below needs the same.
    ReturnToLoop();
    const int stripOnly = m.RightPanel()->width();
    EXPECT_FALSE(m.HelpVisible());
    EXPECT_EQ(stripOnly, 18);  // the colour strip + 2

    m.Button("BtnHTMLHelp")->click();
    ReturnToLoop();
    EXPECT_TRUE(m.HelpVisible());
    EXPECT_TRUE(m.MenuItem("mnuHilfeWizzard")->isChecked());
    EXPECT_TRUE(m.Button("BtnHTMLHelp")->Down());
    EXPECT_EQ(m.RightPanel()->width(), 400);
    EXPECT_TRUE(m.HelpViewer()->isVisible());
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/HTMLHelp/deu/index.htm")));
    EXPECT_TRUE(m.HelpViewer()->toPlainText().contains(QStringLiteral("Erste Schritte")));
    // The default passed is the opposite of the expected value, here and after closing, so the
    // check passes only if the setting was really written.
    EXPECT_TRUE(Settings().ReadBool("", "HelpVisible", false));
    // The page follows the language.
    emit m.HelpViewer()->anchorClicked(QUrl(QStringLiteral("cdetikett.htm")));
    // Switching through the menu keeps the page the user was reading: cdetikett.htm was open in
    // German and must come back from the eng folder, not the start page.
    m.mnuSpracheClick(m.MenuItem("mnuSpracheEnglisch"));
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/HTMLHelp/eng/cdetikett.htm")));
    EXPECT_TRUE(m.HelpViewer()->toPlainText().contains(QStringLiteral("Designing a CD label")));
    // French has pages of its own, named as its windows are.
    Localizer().SetLanguage(2);
    // The language was set at the localizer this time, not through the menu's handler, so the
    // panel is shown again before a link is followed.
    m.ShowHelpPanel(true);
    emit m.HelpViewer()->anchorClicked(QUrl(QStringLiteral("dialog-etikettentyp.htm")));
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/HTMLHelp/fra/dialog-etikettentyp.htm")));
    EXPECT_TRUE(m.HelpViewer()->toPlainText().startsWith(QStringLiteral("Choisir le type d'étiquette")));
    m.ShowHelpPanel(true);
    SaveScreenshot(m, "help-panel-french", true);

    // Closing has to undo all that opening did: the width goes back to the strip and the stored
    // setting to false.
    m.findChild<QToolButton*>(QStringLiteral("ImgSchliessen"))->click();
    EXPECT_FALSE(m.HelpVisible());
    EXPECT_EQ(m.RightPanel()->width(), stripOnly);
    EXPECT_FALSE(Settings().ReadBool("", "HelpVisible", true));
    EXPECT_TRUE(messages.empty());
}

// HTMLViewerHotSpotClick sorts the links. Web addresses go to the opener, "redir.htm" turns to
// another tip page and "intern" opens the manual, each reported as handled. An ordinary page is
// left unhandled, and the panel then follows the link itself.
TEST_F(MasterTest, HelpLinksOpenTheManualTheBrowserOrATipPage) {
    TMaster& m = CreateMaster();
    m.SetHelpFolder(kShippedHelp);
    QStringList opened;
    m.SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    Localizer().SetLanguage(1);
    struct Case {
        const char* address;
        bool handled;
        const char* page;  // the page the panel shows afterwards; empty: unchanged
    };
    // The shipped tips are four, so next after 1 is w2.htm and prev before 1 goes round to w4.htm.
    // The mixed case in the first and third rows shows that neither the scheme nor the page name
    // has to be in lower case.
    const Case cases[] = {
        {"HTTPS://www.zorbit.invalid/", true, ""},
        {"redir.htm?dir=next&n=1", true, "w2.htm"},
        {"Redir.htm?dir=prev&n=1", true, "w4.htm"},
        {"werkzeug-linie.htm", false, ""},
    };
    for (const Case& c : cases) {
        const QUrl before = m.HelpViewer()->source();
        // Set to false anew for each row, so a true can only come from the handler and not from
        // the row before.
        bool handled = false;
        m.HTMLViewerHotSpotClick(QString::fromLatin1(c.address), handled);
        EXPECT_EQ(handled, c.handled) << c.address;
        if (*c.page) {
            EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/eng/") + QString::fromLatin1(c.page)))
                << c.address;
        } else {
            // A web address must not replace the page in the panel, and an unhandled link must not
            // be followed by the handler itself.
            EXPECT_EQ(m.HelpViewer()->source(), before) << c.address;
        }
    }
    // QUrl writes the scheme in lower case, hence "https" from "HTTPS". The single entry also
    // shows that neither the tip links nor the ordinary page reached the opener.
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://www.zorbit.invalid/")});
    EXPECT_TRUE(m.HelpVisible());  // a tip page opens the panel
    // w0.htm is shipped as well but does not belong to the round: going back from 1 leads to
    // w4.htm, not to w0.htm.
    EXPECT_EQ(m.GetTipPageCount(), 4);

    // Links clicked as a user would: one the panel follows itself, one of
    // the tip pages.
    emit m.HelpViewer()->anchorClicked(QUrl(QStringLiteral("index.htm")));
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/eng/index.htm")));
    // This link arrives as a full file address, resolved against the page shown, while the one
    // before was relative. A tip link has to be recognised in this form too, although no file name
    // alone stands at its start.
    emit m.HelpViewer()->anchorClicked(m.HelpViewer()->source().resolved(QUrl(QStringLiteral("redir.htm?dir=prev&n=1"))));
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/eng/w4.htm")));
    EXPECT_TRUE(m.HelpViewer()->toPlainText().contains(QStringLiteral("Tip 4/4")));
    // "intern" opens the manual, which the test program does not have.
    bool handled = false;
    // The shipped manuals are called zorbit_ and the language code, but the search uses the name
    // of the running program, here the test's. The link still counts as handled, so the panel does
    // not try to load it as a page.
    m.HTMLViewerHotSpotClick(QStringLiteral("intern:anleitung"), handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(LocalizedText("IDS_NOPDFFILE")));
}

// A language whose pages are missing shows the English ones, page by page,
// and never an error box; German stands in where English is missing too.
TEST_F(MasterTest, MissingPagesOfALanguageComeInEnglish) {
    TMaster& m = CreateMaster();
    const QString folder = TempFolder() + QLatin1Char('/');
    m.SetHelpFolder(folder);
    // Each folder gets only some of the pages, so the place a page comes from shows which language
    // stood in: the start page and the tip only in English, one page only in German, one only in
    // Polish.
    WritePage(folder + "HTMLHelp/eng/index.htm", "<p>Start <a href=\"seite.htm\">next</a></p>");
    WritePage(folder + "HTMLHelp/eng/w0.htm", "<p>Tip zero</p>");
    WritePage(folder + "HTMLHelp/deu/nur-deutsch.htm", "<p>Nur auf Deutsch</p>");
    WritePage(folder + "HTMLHelp/pol/seite.htm", "<p>Strona po polsku: zażółć gęślą jaźń</p>");
    Localizer().SetLanguage(2);  // French: no pages of its own
    m.ShowHelpPanel(true);
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/eng/index.htm")));
    m.MenuItem("mnuKroxaNuetzlicheTipps")->trigger();
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/eng/w0.htm")));
    // Sought in the folders fra, eng and deu; only the last has it.
    emit m.HelpViewer()->anchorClicked(QUrl(QStringLiteral("nur-deutsch.htm")));
    EXPECT_TRUE(m.HelpViewer()->toPlainText().contains(QStringLiteral("Nur auf Deutsch")));
    EXPECT_TRUE(messages.empty());

    // Polish has pages of its own: links from an English page that stands in
    // for a Polish one find them, the contents among them.
    WritePage(folder + "HTMLHelp/eng/nur-englisch.htm", "<p>English only <a href=\"index.htm#top\">Contents</a></p>");
    WritePage(folder + "HTMLHelp/pol/index.htm", "<p>Spis treści</p>");
    Localizer().SetLanguage(6);
    ASSERT_EQ(Localizer().GetLanguageCode(), QStringLiteral("pol"));
    m.ShowHelpPanel(true);
    emit m.HelpViewer()->anchorClicked(QUrl(QStringLiteral("seite.htm")));
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/pol/seite.htm")));
    // The page declares no character set, so these letters survive only if its bytes are read as
    // UTF-8.
    EXPECT_TRUE(m.HelpViewer()->toPlainText().contains(QStringLiteral("zażółć")));
    emit m.HelpViewer()->anchorClicked(QUrl(QStringLiteral("nur-englisch.htm")));
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/eng/nur-englisch.htm")));
    // The address resolves into the eng folder, where an index.htm does exist. The Polish page
    // must win all the same, or a reader who once met an English page would stay among English
    // ones. The part after "#" has to survive the change of folder.
    emit m.HelpViewer()->anchorClicked(m.HelpViewer()->source().resolved(QUrl(QStringLiteral("index.htm#top"))));
    EXPECT_TRUE(m.HelpViewer()->source().toLocalFile().endsWith(QStringLiteral("/pol/index.htm")));
    EXPECT_EQ(m.HelpViewer()->source().fragment(), QStringLiteral("top"));
    EXPECT_TRUE(m.HelpViewer()->toPlainText().contains(QStringLiteral("Spis treści")));
    EXPECT_TRUE(messages.empty());
}

// Starts from an empty help folder. A missing help page is told inside the panel, a missing
// document in an error box, and a catalogue that no language names leads to nothing at all.
TEST_F(MasterTest, MissingHelpFilesAreReportedAndEmptyCataloguesDoNothing) {
    TMaster& m = CreateMaster();
    m.SetHelpFolder(TempFolder() + QLatin1Char('/'));
    int opened = 0;
    // Counts the calls and always reports success, so an error message below cannot come from the
    // opener.
    m.SetUrlOpener([&](const QUrl&) { return ++opened > 0; });
    // A help page missing in every language: the panel says so, no box.
    m.MenuItem("mnuKroxaNuetzlicheTipps")->trigger();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(m.HelpVisible());
    EXPECT_TRUE(m.HelpViewer()->toPlainText().contains(QStringLiteral("w0.htm")));
    // With no tip page on disk the count is still 1, not 0.
    EXPECT_EQ(m.GetTipPageCount(), 1);
    // No language names a catalogue or a news page: the items do nothing.
    m.MenuItem("mnuKroxaEtiketten")->trigger();
    m.mnuKroxaNewsUpdatesClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(opened, 0);
    // A document beside the program that is missing.
    EXPECT_FALSE(m.OpenPdfFile(TempPath(QStringLiteral("Katalog.pdf"))));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMessageKind::Error);
    // The contents are no real PDF; the file only has to exist, because the opener is replaced and
    // nobody reads it.
    WritePage(TempPath(QStringLiteral("Katalog.pdf")));
    EXPECT_TRUE(m.OpenPdfFile(TempPath(QStringLiteral("Katalog.pdf"))));
    // Exactly one call: the attempt with the missing file was refused before it reached the
    // opener.
    EXPECT_EQ(opened, 1);
}

// Every language the program offers ships the same pages as German and a
// manual of its own; every link of every page leads to a page of its
// language (or is one the panel answers itself).
TEST(HelpPages, EveryLinkLeadsToAPageInEveryLanguage) {
    const QString pagesRoot = kShippedHelp + QStringLiteral("HTMLHelp/");
    // The German pages are the measure for the other languages. Both lists are sorted by name, so
    // they can be compared as a whole.
    const QStringList german = QDir(pagesRoot + QStringLiteral("deu")).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    // Guards the measure itself: were the German folder empty or not found, folders just as empty
    // would match it.
    for (const char* required : {"index.htm", "w0.htm", "w1.htm", "adressetikett.htm", "cdetikett.htm", "angebrochenes-blatt.htm"})
        EXPECT_TRUE(german.contains(QString::fromLatin1(required))) << required;
    QStringList offered;
    for (const TLangData& language : LangDataTable) offered << QString::fromLatin1(language.code);
    // The loop below finds a language without its pages; this count finds the reverse, a folder
    // whose language is not in the table.
    EXPECT_EQ(QDir(pagesRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name).size(), offered.size());
    for (const QString& code : offered) {
        EXPECT_EQ(QDir(pagesRoot + code).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name), german) << code.toStdString();
        QFile manual(kShippedHelp + QStringLiteral("zorbit_%1.htm").arg(code));
        ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << code.toStdString();
        // Links in a manual are taken from the help folder, not from a page folder, and are
        // checked whole. A target must therefore be a plain path to an existing file, without a
        // "#" part.
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(QString::fromUtf8(manual.readAll())))
            EXPECT_TRUE(QFileInfo::exists(kShippedHelp + m.captured(1))) << code.toStdString() << ": " << m.captured(1).toStdString();
    }

    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (const TLangData& language : LangDataTable) {
        const QString code = QString::fromLatin1(language.code);
        for (const QString& page : german) {
            const QString path = HelpPagePath(kShippedHelp, code, page);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString() << " " << page.toStdString();
            const QString html = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << path.toStdString();
            EXPECT_FALSE(html.contains(QStringLiteral("<title></title>"))) << path.toStdString();
            for (const QRegularExpressionMatch& m : link.globalMatch(html)) {
                const QString target = m.captured(1);
                ++links;
                // These are answered by the panel and have no file of their own. They were counted
                // above and so still add to the total.
                if (target.startsWith(QLatin1String("intern")) || target.startsWith(QLatin1String("redir.htm"))) continue;
                // Pages may not link to the web directly; such a target would also make no sense
                // as a path in the next check.
                EXPECT_FALSE(target.contains(QLatin1String("://"))) << path.toStdString() << ": " << target.toStdString();
                // The part after "#" is cut off first, so "index.htm#top" is checked as
                // "index.htm"; whether the anchor exists in that page is not tested. A target of
                // only "#top" leaves the page's folder, which exists.
                EXPECT_TRUE(QFileInfo::exists(QFileInfo(path).dir().filePath(target.section(QLatin1Char('#'), 0, 0))))
                    << code.toStdString() << " " << page.toStdString() << ": " << target.toStdString();
            }
        }
    }
    // More than 880 links must have been seen. Without this the test would also pass if the
    // pattern stopped matching anything.
    EXPECT_GT(links, 22 * 40);
}

namespace {

// Gives either the title exactly as it is written in the file or the body as a reader sees it,
// with tags removed and escapes resolved by QTextDocument. An escaped character in a title stays
// escaped, so it would not equal a window's title. A page that cannot be opened gives an empty
// string, which the callers' comparisons then report.
QString ShippedPageText(const QString& code, const QString& page, bool titleOnly) {
    QFile file(HelpPagePath(kShippedHelp, code, page));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString html = QString::fromUtf8(file.readAll());
    if (titleOnly) return QRegularExpression(QStringLiteral("<title>([^<]*)</title>")).match(html).captured(1);
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

// The windows the help describes, opened as the program opens them: in each
// language the page of a window carries the title the window shows, and a
// tool's page names the window the tool opens.
TEST_F(MasterTest, HelpPagesNameTheWindowsAsTheyShowThemselves) {
    using Open = std::function<std::unique_ptr<QWidget>()>;
    // Wraps a function that makes a window, so that nothing is created while the table is built.
    // Each call gives a new window that belongs to the caller.
    auto window = [](auto make) -> Open { return [make] { return std::unique_ptr<QWidget>(make()); }; };
    struct Page {
        const char* page;
        bool titled;  // the page's title is the window's; else its text names the window
        Open open;
    };
    // The directory window gets a function returning no volumes, so it does not depend on the
    // drives of the machine that runs the test.
    const Page pages[] = {
        {"dialog-etikettentyp.htm", true, window([] { return new TDlgSelEtikett; })},
        {"dialog-bildauswahl.htm", true, window([] { return new TDlgSelGrafik; })},
        {"dialog-collage.htm", true, window([] { return new TIndexPrint; })},
        {"dialog-druckposition.htm", true, window([] { return new TDlgDruckPosition2; })},
        {"dialog-druckereinrichtung.htm", true, window([] { return new TDlgSelPrinter; })},
        {"dialog-stift.htm", true, window([] { return new TDlgStift; })},
        {"dialog-fuellung.htm", true, window([] { return new TPropertyPageContainer; })},
        {"dialog-ausrichten.htm", true, window([] { return new TElementAusrichtenDlg(2); })},
        {"dialog-bildfilter.htm", true, window([] { return new TDlgFilterHKIG; })},
        {"dialog-barcode.htm", true, window([] { return new TBarcodeDlg; })},
        {"dialog-zeichentabelle.htm", true, window([] { return new TCharMapDlg(nullptr); })},
        {"dialog-info.htm", true, window([] { return new TDlgInfo; })},
        {"dialog-position.htm", true, window([] { return new TDlgPosition; })},
        {"dialog-textausrichtung.htm", true, window([] { return new TDlgAusrichtung; })},
        {"werkzeug-kreistext.htm", false, window([] { return new TDlgRTFRotText; })},
        {"werkzeug-verzeichnis.htm", false, window([] { return new TDlgDirTree(nullptr, [] { return std::vector<shell::Volume>{}; }); })},
    };
    for (ProgramLanguage language : {kGerman, kEnglish, kPolish, kRussian}) {
        ScopedProgramLanguage scoped(language);
        const QString code = Localizer().GetLanguageCode();
        for (const Page& p : pages) {
            // Made only after the language is set and anew for each language, so that the texts a
            // window takes while it is built are in that language too.
            const std::unique_ptr<QWidget> shown = p.open();
            shown->show();  // some windows take their texts when first shown
            const QString title = shown->windowTitle();
            shown->hide();
            // An empty title would slip through the second check below, since every text contains
            // the empty string.
            ASSERT_FALSE(title.isEmpty()) << p.page;
            const QString page = ShippedPageText(code, QString::fromLatin1(p.page), p.titled);
            if (p.titled) {
                EXPECT_EQ(page, title) << code.toStdString() << " " << p.page;
            } else {
                EXPECT_TRUE(page.contains(title)) << code.toStdString() << " " << p.page << " names no \"" << title.toStdString() << "\"";
            }
        }
    }
}

// The tools' pages are titled as the tool buttons' hints read.
TEST_F(MasterTest, ToolPagesCarryTheToolsHints) {
    // Compares two texts kept in different places, the hint of a tool button and the title of its
    // help page, in four languages.
    TMaster& m = CreateMaster();
    const std::pair<const char*, const char*> tools[] = {
        {"cmdPfeil", "werkzeug-auswahl.htm"},     {"cmdZoomRect", "werkzeug-zoom.htm"},      {"cmdLinie", "werkzeug-linie.htm"},
        {"cmdRechteck", "werkzeug-rechteck.htm"}, {"cmdKreis", "werkzeug-ellipse.htm"},      {"cmdAutoForm", "werkzeug-formen.htm"},
        {"cmdRTF", "werkzeug-text.htm"},          {"cmdRTFTabelle", "werkzeug-tabelle.htm"}, {"cmdWordart", "werkzeug-wordart.htm"},
        {"cmdRotateText", "werkzeug-kreistext.htm"}, {"cmdSymbol", "werkzeug-symbol.htm"},  {"cmdZaehlerfeld", "werkzeug-zaehler.htm"},
        {"cmdRaruvir", "werkzeug-bild.htm"},      {"cmdBarcode", "werkzeug-barcode.htm"},    {"cmdDirOutline", "werkzeug-verzeichnis.htm"},
        {"cmdTrackTabelle", "werkzeug-titelliste.htm"}, {"cmdIndexPrint", "werkzeug-indexprint.htm"},
    };
    int shown = 0;
    // The main window is never shown in this test, so isVisible would be false for every button.
    // isVisibleTo asks whether the button would appear if the window did.
    for (const auto& [button, page] : tools) shown += m.Button(button)->isVisibleTo(&m) ? 1 : 0;
    // Holds only if every button in the table is shown; the count covers the listed buttons and no
    // others.
    EXPECT_EQ(shown, int(std::size(tools)));  // a page for every tool shown
    for (const char* item : {"mnuSpracheDeutsch", "mnuSpracheEnglisch", "mnuSprachePolnisch", "mnuSpracheRussisch"}) {
        m.mnuSpracheClick(m.MenuItem(item));
        const QString code = Localizer().GetLanguageCode();
        for (const auto& [button, page] : tools) {
            // Read again after each switch, because the menu's handler gives the buttons their
            // hints in the new language.
            QString hint = TSpeedButton::ShortHint(m.Button(button)->Hint());
            hint.remove(QRegularExpression(QStringLiteral("\\s*\\(.*\\)$")));  // "(hold Ctrl ...)"
            // Compared after the remark in brackets at the end of the hint is gone, with the
            // blanks before it: "Zoom (hold Ctrl)" would leave "Zoom".
            EXPECT_EQ(ShippedPageText(code, QString::fromLatin1(page), true), hint) << code.toStdString() << " " << page;
        }
    }
}
