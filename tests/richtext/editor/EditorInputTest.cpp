// The editor control with synthesized events: typing with dead keys and
// input-method commits, selection by double click and Shift+arrows, undo
// and redo, and the clipboard between two editors and from other programs.
#include <QScrollBar>
#include "EditorFixture.h"

#include "support/EditorMouse.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

TEST(EditorInput, TypesUmlautsAndTheEuroThroughKeysDeadKeysAndCommits) {
    TShownEditor e;
    e.Type(QStringLiteral("Gr"));
    // A dead key brings no text; the composed character comes as a commit.
    e.Key(Qt::Key_Dead_Diaeresis);
    e.Commit(QStringLiteral("ü"));
    e.Type(QStringLiteral("ße 5 "));
    e.Commit(QStringLiteral("€"));
    EXPECT_EQ(e.Plain(), "Grüße 5 €");
    e.Key(Qt::Key_Return);
    e.Type(QStringLiteral("x"));
    e.Key(Qt::Key_Backspace);
    e.Key(Qt::Key_Tab);
    EXPECT_EQ(e.Plain(), "Grüße 5 €|\t");
    EXPECT_TRUE(e.edit.Core().Modified());
}

// Letters beyond Windows-1252 go into variants of the typing font whose code
// page holds them, by key, by input method and from the clipboard, and go to
// the clipboard as they were typed.
TEST(EditorInput, TypesLettersOfOtherCodePagesInTheSameFont) {
    struct Case {
        const char* name;
        QString word;
        int32_t charset;
    };
    const Case cases[] = {
        {"Polish", QStringLiteral("Zażółć gęślą jaźń ŁĄKA"), 238},
        {"Czech", QStringLiteral("Příliš žluťoučký kůň"), 238},
        {"Russian", QStringLiteral("Съешь же ещё"), 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShownEditor typed;
        const TRtFontEntry font = typed.edit.Text().Header().Fonts[typed.edit.Text().CurrentAttr.font];
        const std::string face = font.name.empty() ? "Arial" : font.name;  // a nameless font is drawn in Arial
        typed.Type(c.word);
        EXPECT_EQ(typed.Letters(), c.word);
        const TRtEditText& t = typed.edit.Text();
        bool variantUsed = false;
        for (const TRtFontEntry& f : t.Header().Fonts) variantUsed |= f.charset == c.charset && f.name == face;
        EXPECT_TRUE(variantUsed);
        // The font the user types in stays the same.
        EXPECT_EQ(t.Header().Fonts[t.CurrentAttr.font].name, face);
        EXPECT_EQ(t.Header().Fonts[t.CurrentAttr.font].charset, font.charset);

        // Copied as plain text for other programs, every letter stays.
        typed.edit.Core().SelectAll();
        EXPECT_EQ(typed.edit.Core().CopyToMime()->text(), c.word);

        TShownEditor committed;
        committed.Commit(c.word);
        EXPECT_EQ(committed.Letters(), c.word);

        auto* data = new QMimeData;
        data->setText(c.word + QStringLiteral("\nx\x01"));
        QGuiApplication::clipboard()->setMimeData(data);
        TShownEditor pasted;
        pasted.edit.PasteFromClipboard();
        EXPECT_EQ(pasted.Letters(), c.word + QStringLiteral("|x"));
    }
    // A character that no code page holds is dropped (a Chinese letter now comes in: EditorDoubleByteInputTest).
    TShownEditor e;
    e.Type(QStringLiteral("a✓b"));
    EXPECT_EQ(e.Letters(), QStringLiteral("ab"));
}

TEST(EditorInput, ControlKeysEditWithoutTypingTheirLetters) {
    TShownEditor e;
    e.Type(QStringLiteral("eins zwei"));
    e.Key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(e.Plain(), "eins ");
    e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(e.Plain(), "eins zwei");
    e.Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
    EXPECT_EQ(e.Plain(), "eins ");
    e.Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(e.edit.Text().CountParagraphs(), 2);  // a page break starts the second paragraph
    e.Key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_NE(e.Plain().find('\n'), std::string::npos);
}

TEST(EditorInput, DoubleClickSelectsAWordOrAWholeNumber) {
    struct Case {
        const char* text;
        int32_t at;
        const char* selected;
    };
    for (const Case& c : {Case{"Preis 1.234,50 Euro", 8, "1.234,50"}, Case{"Hallo, Welt", 2, "Hallo"},
                          Case{"Hallo, Welt", 9, "Welt"}}) {
        TShownEditor e;
        e.Type(QString::fromUtf8(c.text));
        e.DoubleClick(e.PointOfChar(c.at));
        EXPECT_EQ(e.Selected(), c.selected) << c.text;
    }
}

// A press on a line partly above the view scrolls that line into view. The
// release and a double click that follow at the same point still read the
// line the press pointed at, not the line that the scroll moved under the
// pointer (at the view's top edge, in its inset above the text).
TEST(EditorInput, AClickOnALinePartlyAboveTheViewStaysOnThatLine) {
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "click");
        TShownEditor e;
        for (int i = 0; i < 40; ++i) {
            if (i > 0) e.Key(Qt::Key_Return);
            e.Type(QStringLiteral("word%1 tail").arg(i));
        }
        TRtEditText& t = e.edit.Text();
        TParagraph* pointed = t.FirstPar();
        while (pointed->index != 20) pointed = pointed->next;
        const TLine& line = *pointed->firstLine;
        QScrollBar& bar = *e.edit.verticalScrollBar();
        // The view's top edge, its inset above the text included, just inside the line.
        bar.setValue(bar.minimum());
        for (int v = bar.minimum(); v <= bar.maximum() && t.VertScroll - t.TopInset < line.yPos; ++v) bar.setValue(v);
        ASSERT_GT(t.VertScroll - t.TopInset, line.yPos - 1) << "the line starts above the view";
        ASSERT_LT(t.VertScroll, line.yPos + line.height / 2) << "and ends in it";
        const int32_t x = t.CharIndexToX(pointed, pointed->firstLine, 2) + 2;
        const QPoint at(t.ScaleByZoom(x + t.LeftInset), 0);
        const int32_t scrolled = t.VertScroll;
        if (doubleClick) {
            e.DoubleClick(at);
            EXPECT_EQ(e.Selected(), "word20");
        } else {
            e.Click(at);
            EXPECT_EQ(t.Cursor.par, pointed);
            EXPECT_EQ(TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset), 2);
        }
        EXPECT_LT(t.VertScroll, scrolled) << "the press scrolled the line into view";
    }
}

TEST(EditorInput, ShiftArrowsAndShiftClickExtendTheSelection) {
    TShownEditor e;
    e.Type(QStringLiteral("abc def"));
    e.Key(Qt::Key_Home);
    e.Key(Qt::Key_Right, Qt::ShiftModifier);
    e.Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(e.Selected(), "ab");
    e.Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e.Selected().substr(0, 3), "abc");
    // Shift+Up on the first line selects to the start of the text.
    e.Key(Qt::Key_End);
    e.Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(e.Selected(), "abc def");
    // A click without movement drops the selection.
    e.Click(e.PointOfChar(1));
    EXPECT_FALSE(e.edit.Text().HasSelection());
    e.Mouse(QEvent::MouseButtonPress, e.PointOfChar(4), Qt::ShiftModifier);
    e.Mouse(QEvent::MouseButtonRelease, e.PointOfChar(4), Qt::ShiftModifier);
    EXPECT_EQ(e.Selected(), "bc ");
    // Typing replaces the selection; undo brings it back.
    e.Type(QStringLiteral("X"));
    EXPECT_EQ(e.Plain(), "aXdef");
}

TEST(EditorInput, CopyAndPasteCarryFormattingToAnotherEditor) {
    TShownEditor a;
    a.Type(QStringLiteral("fett und mager"));
    a.Key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) a.Key(Qt::Key_Right, Qt::ShiftModifier);
    a.edit.Core().SetStyleBits(afsBold, true);
    a.Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    a.Key(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_EQ(data->text().toStdString().substr(0, 14), "fett und mager");

    TShownEditor b;
    b.Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(b.Plain(), "fett und mager");
    TRtEditText& t = b.edit.Text();
    const TLine* line = t.FirstPar()->firstLine;
    EXPECT_TRUE(t.GetAttr(line, 0).style & afsBold);
    EXPECT_FALSE(t.GetAttr(line, 6).style & afsBold);
    // Undo takes the whole paste back.
    b.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(b.Plain(), "");
}

TEST(EditorInput, PlainTextGoesOutWithTheLineEndsOfOtherProgramsAndComesBackAsParagraphs) {
    TShownEditor a;
    a.Type(QStringLiteral("eins"));
    a.Key(Qt::Key_Return);
    a.Type(QStringLiteral("zwei"));
    a.edit.Core().SelectAll();
    const std::unique_ptr<QMimeData> data = a.edit.Core().CopyToMime();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), QStringLiteral("eins\nzwei"));
    TShownEditor b;
    QMimeData plain;
    plain.setText(data->text());
    ASSERT_TRUE(b.edit.Core().PasteFromMime(plain));
    EXPECT_EQ(b.Plain(), "eins|zwei");
}

TEST(EditorInput, PlainTextFromOtherProgramsStaysAsTyped) {
    TShownEditor e;
    auto* data = new QMimeData;
    data->setText(QStringLiteral("C:\\temp\nzweite Zeile ä"));
    QGuiApplication::clipboard()->setMimeData(data);
    e.Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(e.Plain(), "C:\\temp|zweite Zeile ä");
    // An RTF offer is preferred to the plain text beside it.
    auto* both = new QMimeData;
    both->setText(QStringLiteral("plain"));
    both->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\i rich}}"));
    QGuiApplication::clipboard()->setMimeData(both);
    TShownEditor f;
    f.edit.PasteFromClipboard();
    EXPECT_EQ(f.Plain(), "rich");
    EXPECT_TRUE(f.edit.Text().GetAttr(f.edit.Text().FirstPar()->firstLine, 0).style & afsItalic);
}

// Held below the view, the mouse goes on selecting and scrolling without
// moving, on the pages across the gap between them too; the release ends it.
TEST(EditorInput, ASelectionDraggedBelowTheViewScrollsOnWhileTheMouseStaysThere) {
    const auto waitFor = [](int ms, const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    for (const uint16_t mode : {rtlayNormal, rtlayFullLayout}) {
        SCOPED_TRACE(mode);
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        core.SetTextLoadFormat("ANSI");
        std::string lines;
        for (int i = 0; i < 70; ++i) lines += "Zeile " + std::to_string(i) + "\r\n";
        e.edit.SetText(lines);
        core.SetLayoutMode(mode);
        core.SetZooming(50);
        TRtEditText& t = e.edit.Text();
        const TParagraph* last = t.GetLastParagraph();
        e.Mouse(QEvent::MouseButtonPress, e.PointOfChar(0));
        const QPoint below(80, e.edit.viewport()->height() + 10);
        e.Mouse(QEvent::MouseMove, below);
        waitFor(20000, [&] { return t.Cursor.par == last; });
        EXPECT_EQ(t.Cursor.par, last);
        e.Mouse(QEvent::MouseButtonRelease, below);
        core.ScrollVertTo(0);
        const int32_t top = core.VertPosition();
        waitFor(200, [] { return false; });
        EXPECT_EQ(core.VertPosition(), top) << "the release ends the scrolling";
        int32_t start = 0, length = 0;
        ASSERT_TRUE(t.GetSelPosLen(start, length));
        EXPECT_EQ(start, 0);
        EXPECT_GT(length, 60 * 8);
    }
}

// A font named without a charset shows its text in the ANSI charset; the
// same font in another charset, pasted in or named again in the font table,
// must not change what that text shows.
TEST(EditorInput, TextInAnotherCharsetOfTheSameFontLeavesTheOtherTextAsItWas) {
    const char* ansi = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Gr\\'fc\\'dfe 5 \\'80}";
    const char* cyrillic = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}";
    TShownEditor pasted;
    pasted.edit.Core().SetTextLoadFormat("RTF");
    pasted.edit.SetText(ansi);
    pasted.Key(Qt::Key_End, Qt::ControlModifier);
    QMimeData data;
    data.setData(QStringLiteral("text/rtf"), QByteArray(cyrillic));
    ASSERT_TRUE(pasted.edit.Core().PasteFromMime(data));
    EXPECT_EQ(pasted.Letters(), QStringLiteral("Grüße 5 €Привет"));

    TShownEditor loaded;
    loaded.edit.Core().SetTextLoadFormat("RTF");
    loaded.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial;}}"
                        "\\f0 Gr\\'fc\\'dfe \\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}");
    EXPECT_EQ(loaded.Letters(), QStringLiteral("Grüße Привет"));
}

TEST(EditorInput, ScreenshotOfBoldTextAndASelection) {
    TShownEditor e;
    e.Type(QStringLiteral("Etikett mit fettem Text und einer Auswahl."));
    e.DoubleClick(e.PointOfChar(13));
    e.edit.Core().SetStyleBits(afsBold, true);
    e.Key(Qt::Key_End);
    e.Key(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    e.Key(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    const QImage shot = e.edit.Grab();
    // The selection shows in the highlight colour.
    int32_t highlighted = 0;
    const QRgb highlight = QGuiApplication::palette().color(QPalette::Highlight).rgb() & 0xFFFFFF;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) highlighted += (shot.pixel(x, y) & 0xFFFFFF) == highlight;
    }
    EXPECT_GT(highlighted, 100);
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS")) {
        const QDir dir(QString::fromLocal8Bit(folder));
        dir.mkpath(QStringLiteral("."));
        shot.save(dir.filePath(QStringLiteral("richtext-editor.png")));
    }
}

TEST(EditorInput, UndoOfAOneParagraphPasteKeepsTheParagraphsAfterIt) {
    TShownEditor e;
    e.Type(QStringLiteral("eins"));
    e.Key(Qt::Key_Return);
    e.Type(QStringLiteral("zwei"));
    e.Key(Qt::Key_Return);
    e.Type(QStringLiteral("drei"));
    e.edit.Text().SetSelection(1, 2);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("X"));
    QGuiApplication::clipboard()->setMimeData(data);
    e.edit.PasteFromClipboard();
    EXPECT_EQ(e.Plain(), "eX s|zwei|drei");  // with the blank after the pasted word
    e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(e.Plain(), "eins|zwei|drei");
}

// Characters typed into a loaded text are measured in their own font: neither
// the width of the character the insertion attribute was taken from nor the
// font the last paint left in use spaces them. The screen after typing is
// the one a fresh layout gives.
TEST(EditorInput, TypedCharactersAreSpacedAsAFreshLayoutSpacesThem) {
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs32 {\\b Einladung}\\par\\fs24 Liebe Gr\\'fc\\'dfe an alle, das "
                   "Sommerfest ist am {\\i Samstag}.}");
    e.edit.Grab();  // paints, ending on the italic word
    e.edit.Text().SetCursorToIndex(0);
    e.edit.Core().UpdateInsertAttr();
    e.Type("Hallo! ");
    const QImage typed = e.edit.Grab();
    e.edit.Core().ReformatAll(true);
    EXPECT_EQ(typed, e.edit.Grab());
}

// The view fills the whole window also when a scroll bar goes away and the
// window's inner part grows without the window changing size (a text put
// into a window before it was laid out showed a black rim where the bars
// had been).
TEST(EditorInput, TheViewFillsTheWindowWhenAScrollBarGoes) {
    static const bool registered = (RegisterRtFormatClasses(), true);
    (void)registered;
    QMainWindow window;
    auto* edit = new TRtCustomRtfEdit(&window);
    window.setCentralWidget(edit);
    edit->Core().SetTextLoadFormat("RTF");
    edit->SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Liebe Gr\\'fc\\'dfe\\par an alle\\par}");
    window.resize(500, 300);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(edit->verticalScrollBar()->isVisible());
    const QImage shot = edit->Grab();
    EXPECT_EQ(edit->Core().ViewWidth(), shot.width());
    EXPECT_EQ(edit->Core().ViewHeight(), shot.height());
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 2, shot.height() - 2)), QColor(Qt::white));
}

// While only the edit fields may be changed, a double click outside a field
// brings the cursor into one, and one inside selects no further than the
// field's delimiters, so that typing replaces the word.
TEST(EditorInput, DoubleClickInEditFieldModeKeepsToTheFields) {
    struct Case {
        int32_t at;
        const char* selected;
        const char* typed;
    };
    for (const Case& c : {Case{0, "", "ab\u00ABXcd ef\u00BBgh"}, Case{2, "", "ab\u00ABXcd ef\u00BBgh"},
                          Case{3, "cd", "ab\u00ABX ef\u00BBgh"}, Case{7, "ef", "ab\u00ABcd X\u00BBgh"},
                          Case{8, "", "ab\u00ABcd efX\u00BBgh"}, Case{9, "", "ab\u00ABXcd ef\u00BBgh"}}) {
        TShownEditor e;
        e.Type(QString::fromUtf8("ab\u00ABcd ef\u00BBgh"));
        e.edit.Core().SetProtectedProp(ppAllExceptForEditFields);
        e.DoubleClick(e.PointOfChar(c.at));
        EXPECT_EQ(e.Selected(), c.selected) << c.at;
        e.Type(QStringLiteral("X"));
        EXPECT_EQ(e.Plain(), c.typed) << c.at;
    }
}

// Whole paragraphs copied go out without the look of the paragraph after
// them; pasted inside a paragraph, the text after the place keeps its look.
TEST(EditorInput, CopiedWholeParagraphsLeaveTheNextParagraphsLookBehind) {
    TShownEditor a;
    a.edit.Core().SetTextLoadFormat("RTF");
    a.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard one\\par\\pard two\\par\\pard\\qr\\li720 three}");
    a.Key(Qt::Key_Home, Qt::ControlModifier);
    a.Key(Qt::Key_Down, Qt::ShiftModifier);
    a.Key(Qt::Key_Down, Qt::ShiftModifier);
    const std::unique_ptr<QMimeData> data = a.edit.Core().CopyToMime();
    ASSERT_TRUE(data);
    const std::string rtf = data->data(QStringLiteral("text/rtf")).toStdString();
    EXPECT_EQ(rtf.find("\\qr"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\li720"), std::string::npos) << rtf;

    TShownEditor b;
    b.edit.Core().SetTextLoadFormat("RTF");
    b.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\li360 target text}");
    b.Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i) b.Key(Qt::Key_Right);
    ASSERT_TRUE(b.edit.Core().PasteFromMime(*data));
    EXPECT_EQ(b.Plain(), "targetone|two| text");
    const TParagraph* tail = b.edit.Text().ParagraphByIndex(2);
    EXPECT_EQ(tail->align, paralCenter);
    EXPECT_EQ(tail->leftIndent, 360);
}

namespace {

// The look of the first character where the word first stands.
TAttr LookOfWord(TRtEditText& t, const std::string& word) {
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        const size_t at = TRtRTFText::ParagraphString(p).find(word);
        if (at == std::string::npos) continue;
        int32_t offset = int32_t(at);
        const TLine* line = TRtRTFText::LocateInParagraph(p, offset);
        return t.GetAttr(line, offset);
    }
    ADD_FAILURE() << "no " << word;
    return {};
}

// Words in five looks: plain, bold, 16 points, red and in a serif font, in
// 10-point Arial between them.
const std::string kWordsInFiveLooks = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 C059;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                      "\\pard\\plain\\f0\\fs20 schlicht \\b breit\\b0  \\fs32 gross\\fs20  \\cf1 rot\\cf0 "
                                      " \\f1 serif\\f0  vier\\par}";

// The editor shows the words; the word is selected by a double click on it.
void SelectByDoubleClick(TShownEditor& e, const std::string& word) {
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.Core().SetText(kWordsInFiveLooks);
    const size_t at = TRtRTFText::ParagraphString(e.edit.Text().FirstPar()).find(word);
    test::DoubleClick(e.edit, test::PointOfCursor(e.edit, int32_t(at) + 2));
    ASSERT_EQ(e.edit.Core().SelLength(), int32_t(word.size()));
}

}  // namespace

// RTF of another program pasted over a selection keeps its own look, as it
// has pasted into an empty text: a document converter's RTF, which names no
// size and starts its paragraphs without "\plain", comes in plain, in RTF's
// 12 points, its own font and the automatic colour, whatever the selection
// it replaces looked like (its own bold word stays bold).
TEST(EditorInput, PastedRtfKeepsItsOwnLookOverASelection) {
    const QByteArray converted = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
                                 "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n\\widowctrl\\hyphauto\n\n"
                                 "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Erster Absatz mit {\\b fett} und {\\i kursiv}.\\par}\n"
                                 "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Zweiter Absatz.\\par}\n}";
    for (const std::string over : {"schlicht", "breit", "gross", "rot", "serif"}) {
        SCOPED_TRACE(over);
        TShownEditor e;
        ASSERT_NO_FATAL_FAILURE(SelectByDoubleClick(e, over));
        QMimeData pasted;
        pasted.setData(QStringLiteral("text/rtf"), converted);
        ASSERT_TRUE(e.edit.Core().PasteFromMime(pasted));
        TRtEditText& t = e.edit.Text();
        for (const char* word : {"Erster", "Zweiter"}) {
            SCOPED_TRACE(word);
            const TAttr look = LookOfWord(t, word);
            EXPECT_EQ(look.style & (afsBold | afsItalic | afsUnderline), 0u);
            EXPECT_EQ(look.size, 12);
            EXPECT_EQ(look.textColor, 0);
            EXPECT_EQ(t.Header().Fonts[look.font].name, "Helvetica");
        }
        EXPECT_TRUE(LookOfWord(t, "fett").Has(afsBold));
    }
}

// What is typed right after another program's RTF came in at a place takes
// the look the text has there (the end of what came in), not the look of the
// selection the paste replaced or of the place the file was dropped on: after
// a plain word pasted over (or dropped into) a bold, 16-point, red or serif
// word, the next letters come plain, in 12 points, the automatic colour and
// the pasted word's font.
TEST(EditorInput, TypingAfterRtfReadInAtAPlaceTakesTheLookItCameIn) {
    const std::string word = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 eingef\\'fcgt}";
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("wort.rtf")).toStdString();
    std::ofstream(file, std::ios::binary) << word;
    const struct {
        const char* name;
        std::function<bool(TShownEditor&)> readIn;  // with the word selected
    } roads[] = {
        {"pasted over the word", [&](TShownEditor& e) {
             QMimeData pasted;
             pasted.setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(word));
             return e.edit.Core().PasteFromMime(pasted);
         }},
        {"a file dropped into the word", [&](TShownEditor& e) {
             e.edit.Core().AcceptFiles = true;
             const QPoint into = test::PointOfCursor(e.edit, e.edit.Core().SelStart() + 2);
             return e.edit.Core().DropFile(file, into.x(), into.y());
         }},
    };
    for (const auto& road : roads) {
        for (const std::string over : {"breit", "gross", "rot", "serif"}) {
            SCOPED_TRACE(std::string(road.name) + ": " + over);
            TShownEditor e;
            ASSERT_NO_FATAL_FAILURE(SelectByDoubleClick(e, over));
            ASSERT_TRUE(road.readIn(e));
            e.Type(QStringLiteral("XY"));
            TRtEditText& t = e.edit.Text();
            const TAttr typed = LookOfWord(t, "XY");
            EXPECT_EQ(typed.style & afsBold, 0u);
            EXPECT_EQ(typed.size, 12);
            EXPECT_EQ(typed.textColor, 0);
            EXPECT_EQ(t.Header().Fonts[typed.font].name, "Helvetica");
        }
    }
}
