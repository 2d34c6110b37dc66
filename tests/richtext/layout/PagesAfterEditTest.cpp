// After a key the pages are laid out from the edited paragraphs on; lines
// far below a window wait until something needs them. Whatever the path,
// lines and pages must come out as a layout of the whole text lays them out.
#include "LayoutFixtures.h"

#include "foundation/Stream.h"
#include "richtext/model/RtObjectField.h"
#include "support/WholeLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts the layouts of the whole text (a layout from a paragraph on is no such layout).
class TCountingText : public TRtRTFTextInput {
public:
    int32_t UpdatePageLayout(TParagraph* start) override {
        if (!start) ++wholeLayouts;
        return TRtRTFTextInput::UpdatePageLayout(start);
    }
    int32_t wholeLayouts = 0;
};

// A window of sixteen lines of 120 layout pixels over the text's top.
class TSmallWindow : public TRtLayoutHost {
public:
    int32_t ClientWidth() const override { return 400; }
    int32_t ClientHeight() const override { return 256; }
    void Invalidate() override { ++invalidated; }
    int32_t invalidated = 0;
};

// Pages of `lines` lines of 240 twips between inch margins, 40 characters wide, with undo.
template <typename Fixture>
void UsePagesOfLines(Fixture& f, int32_t lines) {
    f.text.EditOptions |= rtActivateUndo;
    f.SetWidthInChars(40);
    TTextHeader& h = f.text.Header();
    h.SetTopMargin(1440);
    h.SetBottomMargin(1440);
    h.SetPageHeight(2880 + lines * 240);
    h.UpdatePixelMetrics();
}

std::string Words(int32_t lines) {
    std::string s;
    while (int32_t(s.size()) < lines * 38) s += "word" + std::to_string(s.size() % 7) + " ";
    return s;
}

// Pages of 6 lines of 40 characters. Paragraphs of one to four lines, hard
// page breaks, a keep-with-next chain, a paragraph kept together and a table
// row whose second cell is three lines high, its first, of two lines, at the bottom.
struct TPagedEdit : TLaidOutAs<TCountingText> {
    TSmallWindow window;

    explicit TPagedEdit(bool withWindow) {
        UsePagesOfLines(*this, 6);
        std::vector<std::string> pars;
        for (int32_t i = 0; i < 40; ++i) pars.push_back(Words(1 + (i * 7) % 4));
        Fill(pars);
        Par(9)->flags |= pfPageBreak;
        Par(14)->flags |= pfKeepWithNext;
        Par(15)->flags |= pfKeepWithNext;
        Par(18)->flags |= pfKeepTogether;
        Par(31)->flags |= pfPageBreak;
        std::vector<TRtRowCell> cells(2);
        cells[0].text = "left cell of words that take two lines";
        cells[0].width = 200;
        cells[0].vBottom = 1;
        cells[1].text = Words(1).substr(0, 24);
        cells[1].width = 55;
        TParagraph* row = Par(24);
        text.ApplyRowRecord(row, 2, cells.data());
        if (withWindow) {
            text.Host = &window;
            text.VisibleLayoutHeight = 16 * 120;
            text.VisibleHeight = 256;
        }
        Layout();
        text.ClearUndo();
        text.wholeLayouts = 0;
    }
    void At(int32_t par, int32_t offset) {
        TParagraph* p = Par(par < 0 ? int32_t(text.CountParagraphs()) + par : par);
        if (offset < 0) offset = TRtRTFText::ParagraphLength(p);
        TLine* line = TRtRTFText::LocateInParagraph(p, offset);
        text.Cursor = {p, line, offset};
    }
    // Letters at the paragraph's end until its last word wraps into a new line.
    void TypeUntilItWraps(int32_t par) {
        At(par, -1);
        const auto lines = [this] { return LinesOf(text.Cursor.par).size(); };
        const size_t before = lines();
        for (int32_t i = 0; i < 60 && lines() == before; ++i) text.InputString("x");
    }
    void Paste(const std::string& plain) {
        TMemoryStream stream(std::vector<uint8_t>(plain.begin(), plain.end()));
        text.PasteUndoKind = 12;
        text.LoadFromStream(stream);
        text.PasteUndoKind = 0;
    }
    void Delete(int32_t fromPar, int32_t fromOffset, int32_t toPar, int32_t toOffset) {
        At(fromPar, fromOffset);
        const int32_t start = text.GetCursorIndex();
        At(toPar, toOffset);
        text.SetSelection(start, text.GetCursorIndex() - start);
        text.InputString("\x7f");
    }
};

// The lines that wait get their places (as a reader of them would see
// them); then lines and pages must be those of a layout of the whole text.
void ExpectAWholeLayoutsResult(TPagedEdit& t) { EXPECT_EQ(DifferenceFromAWholeLayout(t.text), ""); }

struct TEdit {
    const char* name;
    std::function<void(TPagedEdit&)> keys;
    bool partial;  // the pages are laid out from the edit on, not for the whole text
};

const std::vector<TEdit>& Edits() {
    static const std::vector<TEdit> edits{
        {"Enter at the start", [](TPagedEdit& t) { t.At(0, 0), t.text.InputString("\r"); }, true},
        {"Enter in the middle", [](TPagedEdit& t) { t.At(20, 9), t.text.InputString("\r"); }, true},
        {"Enter at the end", [](TPagedEdit& t) { t.At(-1, -1), t.text.InputString("\r"); }, true},
        {"Enter in a keep chain", [](TPagedEdit& t) { t.At(15, 3), t.text.InputString("\r"); }, true},
        {"Enter before a hard break", [](TPagedEdit& t) { t.At(8, -1), t.text.InputString("\r"); }, true},
        {"Backspace joining at the start", [](TPagedEdit& t) { t.At(1, 0), t.text.InputString("\b"); }, true},
        {"Backspace joining in the middle", [](TPagedEdit& t) { t.At(21, 0), t.text.InputString("\b"); }, true},
        {"Backspace joining at the end", [](TPagedEdit& t) { t.At(-1, 0), t.text.InputString("\b"); }, true},
        {"Backspace joining a hard break", [](TPagedEdit& t) { t.At(31, 0), t.text.InputString("\b"); }, true},
        {"a letter that wraps at the start", [](TPagedEdit& t) { t.TypeUntilItWraps(0); }, true},
        {"a letter that wraps in the middle", [](TPagedEdit& t) { t.TypeUntilItWraps(19); }, true},
        {"a letter that wraps at the end", [](TPagedEdit& t) { t.TypeUntilItWraps(-1); }, true},
        {"a letter that wraps in a kept paragraph", [](TPagedEdit& t) { t.TypeUntilItWraps(18); }, true},
        {"a line break in a table cell", [](TPagedEdit& t) { t.At(25, 2), t.text.InputString("\r"); }, false},
        {"a paste at the start", [](TPagedEdit& t) { t.At(0, 0), t.Paste(Words(3) + "\r\n"); }, true},
        {"a paste in the middle", [](TPagedEdit& t) { t.At(20, 5), t.Paste(Words(2) + "\r\n" + Words(1)); }, true},
        {"a paste at the end", [](TPagedEdit& t) { t.At(-1, -1), t.Paste("\r\n" + Words(4)); }, true},
        {"a deletion at the start", [](TPagedEdit& t) { t.Delete(0, 3, 10, 4); }, true},
        {"a deletion in the middle", [](TPagedEdit& t) { t.Delete(17, 20, 21, 2); }, true},
        {"a deletion at the end", [](TPagedEdit& t) { t.Delete(33, 0, 39, 6); }, true},
        {"a deletion across the table", [](TPagedEdit& t) { t.Delete(23, 2, 28, 1); }, true},
        // Paragraphs 22 to 24 of one line each, 22 kept with the next: the row
        // after 24 does not fit its page and breaks it before 22.
        {"a deletion of a row that broke its page before a keep chain above it",
         [](TPagedEdit& t) {
             for (int32_t par : {22, 23, 24}) t.Delete(par, 10, par, -1);
             t.Par(22)->flags |= pfKeepWithNext;
             t.Layout();
             t.text.wholeLayouts = 0;
             t.Delete(24, 0, 27, 0);
         },
         true},
        {"a page break", [](TPagedEdit& t) { t.At(5, 4), t.text.InputString("\f"); }, false},
    };
    return edits;
}

}  // namespace

TEST(PagesAfterEdit, ComeOutAsALayoutOfTheWholeText) {
    for (const bool withWindow : {false, true}) {
        for (const TEdit& edit : Edits()) {
            SCOPED_TRACE(std::string(edit.name) + (withWindow ? ", in a window" : ""));
            TPagedEdit t(withWindow);
            edit.keys(t);
            if (edit.partial) EXPECT_EQ(t.text.wholeLayouts, 0);
            EXPECT_EQ(t.text.CheckInvariants(), "");
            ExpectAWholeLayoutsResult(t);
        }
    }
}

// A letter twice as high typed into a line spaced at least 25 points apart
// at the page's bottom: the line stays as high, but its letters no longer
// leave the spacing's room to reach past the page, which a page break does
// not count, and it starts the next page.
TEST(PagesAfterEdit, ALetterTypedUnderLineSpacingTakesTheSpacingsRoomAtThePageBottom) {
    TLaidOutAs<TRtRTFTextInput> t;
    UsePagesOfLines(t, 5);
    t.Fill({"a", "b", "c", "d", "spaced"});
    t.Par(4)->lineSpacing = 600;
    t.Layout();
    ASSERT_EQ(t.Par(4)->firstLine->pageNumber, 0);
    t.text.Cursor = {t.Par(4), t.Par(4)->firstLine, 6};
    t.text.CurrentAttr.size = 20;
    t.text.InputString("x");
    EXPECT_EQ(t.Par(4)->firstLine->height, 300);
    EXPECT_EQ(t.Par(4)->firstLine->pageNumber, 1);
    EXPECT_EQ(DifferenceFromAWholeLayout(t.text), "");
}

// Far below the window the lines wait after a key; whatever reads them, or
// the page marks, lays them out first, and what it reads is what a layout of
// the whole text gives. The text's height is known while they wait.
TEST(PagesAfterEdit, LinesWaitingBelowTheWindowAreLaidOutForWhatReadsThem) {
    struct Reader {
        const char* name;
        std::function<void(TPagedEdit&)> read;
        bool completes;
    };
    const std::vector<Reader> readers{
        {"a paint of the window", [](TPagedEdit& t) { t.text.PaintWindow(); }, false},
        {"a click in the window",
         [](TPagedEdit& t) {
             TParagraph* par = nullptr;
             TLine* line = nullptr;
             t.text.FindLineAtPos(par, line, 10, 300);
         },
         false},
        {"the page of the cursor", [](TPagedEdit& t) { t.text.GetCursorPage(); }, false},
        {"a click far below",
         [](TPagedEdit& t) {
             TParagraph* par = nullptr;
             TLine* line = nullptr;
             t.text.FindLineAtPos(par, line, 10, 9000);
             ASSERT_TRUE(line);
             EXPECT_LE(line->yPos, 9000);
             EXPECT_GT(line->yPos + line->height, 9000);
         },
         true},
        {"a paint at the text's end",
         [](TPagedEdit& t) {
             t.text.VertScroll = t.text.GetTextHeight() - 240;
             t.text.PaintWindow();
         },
         true},
        {"the cursor at the text's end", [](TPagedEdit& t) { t.text.MoveCursor(5, false); }, true},
        {"the page count", [](TPagedEdit& t) { EXPECT_EQ(t.text.CountPages(), 28); }, true},
        {"a page looked up",
         [](TPagedEdit& t) {
             TParagraph* par = nullptr;
             TLine* line = nullptr;
             int32_t index = 0;
             t.text.LocatePage(20, par, index, line);
         },
         true},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        TPagedEdit t(true);
        t.At(0, -1);
        t.text.InputString("\r");
        ASSERT_TRUE(t.text.PagesPending());
        const int32_t height = t.text.GetTextHeight();
        reader.read(t);
        EXPECT_EQ(t.text.PagesPending(), !reader.completes);
        t.text.CompletePages();
        EXPECT_EQ(t.text.GetTextHeight(), height);
        ExpectAWholeLayoutsResult(t);
    }
}

// A deletion far above the window brings the window to the cursor: the lines
// wait from a few windows below the cursor, not below the window it left.
TEST(PagesAfterEdit, LinesWaitBelowTheWindowTheCursorBrings) {
    TPagedEdit t(true);
    t.text.VertScroll = t.text.GetTextHeight() - t.text.VisibleLayoutHeight;
    t.Delete(0, 3, 8, 2);
    ASSERT_TRUE(t.text.PagesPending());
    EXPECT_LT(t.text.TopOf(t.Par(t.text.WaitingIndex())), 5 * t.text.VisibleLayoutHeight);
    ExpectAWholeLayoutsResult(t);
}

// Keys that change a paragraph's height repaint the lines they changed and,
// where the lines below cannot move as pixels, the window below them; the
// lines above stay as they are.
TEST(PagesAfterEdit, AKeyRepaintsTheLinesFromTheChangeDown) {
    for (const char* keys : {"\r", "\b"}) {
        SCOPED_TRACE(keys[0] == '\r' ? "Enter" : "Backspace joining");
        TPagedEdit t(true);
        t.At(3, keys[0] == '\r' ? 5 : 0);
        t.canvas.Clear();
        t.text.InputString(keys);
        EXPECT_EQ(t.window.invalidated, 0);
        const int32_t changed = t.Par(keys[0] == '\r' ? 3 : 2)->firstLine->yPos;
        EXPECT_LT(changed, 12 * 120);
        ASSERT_GE(changed, 4 * 120);
        int32_t texts = 0;
        for (const gdi::RecordedCall& c : t.canvas.Calls()) {
            if (c.op != gdi::RecordedCall::Op::Text) continue;
            ++texts;
            EXPECT_GE(c.points.front().y, changed - 2 * 120);
        }
        EXPECT_GT(texts, 0);
    }
}

namespace {

// A view's buffer that counts the pixel moves asked of it.
class TMovingCanvas : public gdi::BitmapCanvas {
public:
    using gdi::BitmapCanvas::BitmapCanvas;
    bool MovePixels(const gdi::Rect& deviceRect, int32_t dy) override {
        ++moves;
        return gdi::BitmapCanvas::MovePixels(deviceRect, dy);
    }
    int32_t moves = 0;
};

}  // namespace

// The lines below a change move as pixels, the changed ones are painted:
// the window shows what a paint of the whole window shows, whatever the key
// (a key that asks for the whole window is given a paint of it).
TEST(PagesAfterEdit, LinesBelowAChangeMoveOnTheScreen) {
    std::vector<TEdit> keys = Edits();
    keys.push_back({"a letter that wraps in the window", [](TPagedEdit& t) { t.TypeUntilItWraps(3); }, true});
    keys.push_back({"a Backspace that takes a line away",
                    [](TPagedEdit& t) {
                        t.TypeUntilItWraps(3);
                        t.text.PaintWindow();
                        t.text.InputString("\b");
                    },
                    true});
    keys.push_back({"Enter in the window", [](TPagedEdit& t) { t.At(1, 5), t.text.InputString("\r"); }, true});
    keys.push_back({"Backspace joining in the window", [](TPagedEdit& t) { t.At(2, 0), t.text.InputString("\b"); }, true});
    int32_t moves = 0;
    for (const TEdit& key : keys) {
        SCOPED_TRACE(key.name);
        TPagedEdit t(true);
        TMovingCanvas canvas(400, 256, 96);
        t.text.SetCanvas(&canvas);
        t.text.Reformat();
        t.text.PaintWindow();
        key.keys(t);
        if (t.window.invalidated > 0) t.text.PaintWindow();
        moves += canvas.moves;
        const QImage edited = canvas.bitmap().image().copy();
        canvas.FillRect({0, 0, 400, 256}, gdi::SolidBrush(gdi::Rgb(255, 0, 0)));
        t.text.PaintWindow();
        EXPECT_TRUE(edited == canvas.bitmap().image());
        t.text.SetCanvas(&t.canvas);
    }
    EXPECT_GE(moves, 4);
}

namespace {

// Pages of five lines of 40 characters: lines of text, then a paragraph of
// 14 page numbers with a space between each two, one line while each
// measures one digit (270 of 400 pixels) and two at two digits (410).
struct TPageNumbersAtTheEnd : TLaidOutAs<TRtRTFTextInput> {
    explicit TPageNumbersAtTheEnd(int32_t lines) {
        UsePagesOfLines(*this, 5);
        std::vector<std::string> pars(size_t(lines), "line");
        std::string numbers = "\x01";
        for (int32_t i = 1; i < 14; ++i) numbers += " \x01";
        pars.push_back(numbers);
        Fill(pars);
        TParagraph* last = text.GetLastParagraph();
        for (int32_t i = 0; i < int32_t(numbers.size()); i += 2) {
            auto* field = new TRtObjectField();
            field->FieldName = "PAGE";
            const int32_t id = text.ObjRefs().FindObjectId(text.ObjRefs().AddObject(field));
            ChangeAttrs(text, last, i, i + 1, [id](TAttr& a) {
                a.style |= afsIsObject;
                a.reference = id;
            });
        }
        Layout();
        text.ClearUndo();
    }
    size_t NumberLines() const { return LinesOf(text.GetLastParagraph()).size(); }
};

}  // namespace

// With 44 lines above the numbers the text takes nine pages at one digit
// and ten at two: both hold. An edit that leaves those 44 lines after the
// text had ten pages settles the digits as a layout of the text from its
// start does, from one digit up, not at the digits it had before.
TEST(PagesAfterEdit, PageNumbersSettleAtTheDigitsALayoutFromTheStartGives) {
    TPageNumbersAtTheEnd t(45);
    ASSERT_EQ(t.NumberLines(), 2u) << "46 lines, ten pages, at one digit: two digits, 47 lines, still ten";
    ASSERT_EQ(t.text.PageCount, 10);
    TParagraph* first = t.Par(0);
    t.text.Cursor = {first, first->firstLine, 0};
    t.text.SetSelection(0, 5);
    t.text.InputString("\x7f");
    EXPECT_EQ(t.NumberLines(), 1u);
    EXPECT_EQ(t.text.PageCount, 9);
    EXPECT_EQ(t.text.GetAttr(t.text.GetLastParagraph()->firstLine, 0).width, 10) << "one digit of 10 pixels";
    TPageNumbersAtTheEnd whole(44);
    EXPECT_EQ(LayoutDifference(LayoutOf(t.text), LayoutOf(whole.text)), "");
}

// Letters of 10 points fill 40 to a line, spaced at least 25 points apart,
// one of them of 20 points; a page holds two lines and a third whose letters
// end on the page. A letter typed at the text's start moves a letter into
// each line below: those far below the window wait for their wrap, and Page
// Down wraps them. The 20-point letter comes onto a page's third line, whose
// letters now reach past the page: the line starts the next page, as in a
// layout of the whole text, though no line changed its height.
TEST(PagesAfterEdit, LinesWrappedForPageDownBreakTheirPagesByTheirLettersUnderTheSpacing) {
    TLaidOutAs<TRtRTFTextInput> t;
    TSmallWindow window;
    UsePagesOfLines(t, 6);
    t.Fill({std::string(2000, 'a')});
    TParagraph* p = t.Par(0);
    ChangeAttrs(t.text, p, 0, 2000, [](TAttr& a) { a.size = 10; });
    ChangeAttrs(t.text, p, 1480, 1481, [](TAttr& a) { a.size = 20; });
    p->lineSpacing = 600;
    t.text.EditOptions |= rtMoveCPOnPageUpDown;
    t.text.Host = &window;
    t.text.VisibleLayoutHeight = 16 * 120;
    t.text.VisibleHeight = 256;
    t.Layout();
    t.text.Cursor = {p, p->firstLine, 0};
    t.text.InputString("x");
    ASSERT_TRUE(t.text.WrapWaitsAbove(INT32_MAX - 1));
    t.text.MoveCursor(3, false);
    EXPECT_FALSE(t.text.WrapWaitsAbove(INT32_MAX - 1));
    EXPECT_EQ(DifferenceFromAWholeLayout(t.text), "");
}
