// Painting lines on a recording canvas: runs and the selection, the marks
// drawn beside and under the text, and the areas that paint nothing. The
// fixed-width measurer makes every character 10 layout pixels wide.
#include "LayoutFixtures.h"

#include "foundation/Rounding.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/ParObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using gdi::RecordedCall;

struct TPainted : TLaidOutText {
    TPainted(const std::vector<std::string>& pars, int32_t widthInChars = 40) {
        SetWidthInChars(widthInChars);
        Fill(pars);
        Layout();
    }
    void Select(int32_t par, int32_t from, int32_t toPar, int32_t to) {
        auto at = [this](int32_t p, int32_t offset) {
            TLine* line = TRtRTFText::LocateInParagraph(Par(p), offset);
            return TRtPosition{Par(p), line, offset};
        };
        text.SelStart = at(par, from);
        text.SelEnd = at(toPar, to);
        text.MarkSelectedLines();
    }
    void Paint() {
        canvas.Clear();
        text.PaintArea(0, 0, 100000, 100000);
    }
    std::vector<RecordedCall> Texts() const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : canvas.Calls()) {
            if (c.op == RecordedCall::Op::Text) out.push_back(c);
        }
        return out;
    }
    std::u16string AllText() const {
        std::u16string s;
        for (const RecordedCall& c : Texts()) s += c.text;
        return s;
    }
    // The device rectangle of a layout rectangle.
    gdi::Rect Device(const gdi::Rect& r) const {
        const gdi::Point a = canvas.LPtoDP({r.left, r.top});
        const gdi::Point b = canvas.LPtoDP({r.right, r.bottom});
        return {a.x, a.y, b.x, b.y};
    }
};

// A run in the selection's colours, on a ground filled in them (the brush its ground took).
bool IsSelected(const RecordedCall& c, const TRtRTFTextPaint& text) {
    return c.state.bkColor == text.SelectionColor && c.state.textColor == text.SelectionTextColor &&
           c.state.brush == gdi::SolidBrush(text.SelectionColor);
}

}  // namespace

TEST(Paint, SelectionBoundariesSplitRunsWithoutMovingGlyphs) {
    TPainted t({"Labels for jars"});
    const int32_t left = t.text.GetParLeft(t.Par(0));
    t.Paint();
    const std::vector<RecordedCall> whole = t.Texts();
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].text, u"Labels for jars");
    EXPECT_EQ(whole[0].points[0].x, left);
    EXPECT_FALSE(IsSelected(whole[0], t.text));

    t.Select(0, 3, 0, 8);  // "els f"
    t.Paint();
    const std::vector<RecordedCall> runs = t.Texts();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, u"Lab");
    EXPECT_EQ(runs[1].text, u"els f");
    EXPECT_EQ(runs[2].text, u"or jars");
    // Every glyph keeps the place it had in the single run.
    EXPECT_EQ(runs[0].points[0].x, left);
    EXPECT_EQ(runs[1].points[0].x, left + 30);
    EXPECT_EQ(runs[2].points[0].x, left + 80);
    for (const RecordedCall& r : runs) {
        EXPECT_EQ(r.points[0].y, whole[0].points[0].y);
        EXPECT_EQ(r.dx, std::vector<int32_t>(r.text.size(), 10));
    }
    EXPECT_FALSE(IsSelected(runs[0], t.text));
    EXPECT_TRUE(IsSelected(runs[1], t.text));
    EXPECT_FALSE(IsSelected(runs[2], t.text));
    // The selected run's box covers exactly its characters.
    EXPECT_EQ(runs[1].rect.left, left + 30);
    EXPECT_EQ(runs[1].rect.right, left + 80);
}

TEST(Paint, SelectionAcrossLinesAndParagraphs) {
    // 12 characters a line: "first line " / "wraps here" / "second"
    struct Case {
        const char* name;
        int32_t fromPar, from, toPar, to;
        std::vector<std::u16string> selected;  // selected runs in paint order
    };
    const Case cases[] = {
        {"within a line", 0, 0, 0, 5, {u"first"}},
        {"to the next paragraph", 0, 6, 1, 3, {u"line ", u"wraps here", u"sec"}},
        {"ending at offset 0 of a line", 0, 6, 0, 11, {u"line "}},
        {"ending at offset 0 of a paragraph", 0, 6, 1, 0, {u"line ", u"wraps here"}},
        {"backwards", 1, 3, 0, 6, {u"line ", u"wraps here", u"sec"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPainted t({"first line wraps here", "second"}, 11);
        ASSERT_EQ(LinesOf(t.Par(0)), (std::vector<std::string>{"first line ", "wraps here"}));
        t.Select(c.fromPar, c.from, c.toPar, c.to);
        t.Paint();
        std::vector<std::u16string> selected;
        for (const RecordedCall& r : t.Texts()) {
            if (IsSelected(r, t.text)) selected.push_back(r.text);
        }
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(t.AllText(), u"first line wraps heresecond");
    }
}

TEST(Paint, WhollySelectedLinesPaintTheirEndSelectedToo) {
    TPainted t({"one", "two"});
    t.Select(0, 0, 1, 1);
    t.Paint();
    EXPECT_TRUE(t.Par(0)->firstLine->flags & lfWhollySelected);
    EXPECT_FALSE(t.Par(1)->firstLine->flags & lfWhollySelected);
    // The space right of "one" up to the paragraph's edge is filled with the selection colour.
    const int32_t right = t.text.GetParRight(t.Par(0), true);
    const TLine* line = t.Par(0)->firstLine;
    const int32_t top = line->yPos;
    bool found = false;
    for (const RecordedCall& c : t.canvas.Calls()) {
        if (c.op != RecordedCall::Op::FillRegion || c.fillBrush.color != t.text.SelectionColor) continue;
        const gdi::Rect box = c.region.Box();
        if (box.right == t.Device({0, 0, right, 0}).right && box.top == t.Device({0, top, 0, 0}).top) found = true;
    }
    EXPECT_TRUE(found);
}

// The margin after a line is highlighted when the selection holds what ends
// the line (its paragraph's end or a line break) or goes on into the next
// line; where a line wraps by itself, its end and the next line's start are
// one place, and a selection that starts or ends there paints the same
// whichever of the two it is kept as.
TEST(Paint, TheMarginAfterALineIsSelectedWhenTheSelectionHoldsWhatEndsIt) {
    struct TPlace {
        int32_t par, line, offset;
    };
    const struct {
        const char* name;
        TPlace from, to;
        TPlace line;  // whose margin is looked at
        bool marginSelected;
    } cases[] = {
        {"ending where the line wraps, as the next line's start", {0, 0, 6}, {0, 1, 0}, {0, 0, 0}, false},
        {"ending where the line wraps, as the line's end", {0, 0, 6}, {0, 0, 11}, {0, 0, 0}, false},
        {"going on into the next line", {0, 0, 6}, {0, 1, 2}, {0, 0, 0}, true},
        {"starting where the line wraps, as the line's end", {0, 0, 11}, {0, 1, 2}, {0, 0, 0}, false},
        {"starting where the line wraps, as the next line's start", {0, 1, 0}, {0, 1, 2}, {0, 0, 0}, false},
        {"holding the paragraph's end", {0, 1, 2}, {1, 0, 0}, {0, 1, 0}, true},
        {"holding a line break, ending at the next line's start", {1, 0, 1}, {1, 1, 0}, {1, 0, 0}, true},
        {"holding a line break, ending at its line's end", {1, 0, 1}, {1, 0, 4}, {1, 0, 0}, true},
        {"ending before a line break", {1, 0, 1}, {1, 0, 3}, {1, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPainted t({"first line wraps here", "one\ntwo", "second"}, 14);
        ASSERT_EQ(LinesOf(t.Par(0)), (std::vector<std::string>{"first line ", "wraps here"}));
        ASSERT_EQ(LinesOf(t.Par(1)), (std::vector<std::string>{"one\n", "two"}));
        const auto at = [&t](const TPlace& place) {
            TLine* line = t.Par(place.par)->firstLine;
            for (int32_t i = 0; i < place.line; ++i) line = line->next;
            return TRtPosition{t.Par(place.par), line, place.offset};
        };
        t.text.SelStart = at(c.from);
        t.text.SelEnd = at(c.to);
        t.text.MarkSelectedLines();
        t.Paint();
        const TRtPosition looked = at(c.line);
        const gdi::Rect margin = t.Device({0, looked.line->yPos, t.text.GetParRight(looked.par, true), 0});
        bool selected = false;
        for (const RecordedCall& call : t.canvas.Calls()) {
            if (call.op != RecordedCall::Op::FillRegion || call.fillBrush.color != t.text.SelectionColor) continue;
            const gdi::Rect box = call.region.Box();
            selected = selected || (box.right == margin.right && box.top == margin.top);
        }
        EXPECT_EQ(selected, c.marginSelected);
    }
}

// Selecting a long paragraph repaints its lines where the window shows
// them: nothing while the window has no height, else the lines the window
// shows at its scroll position, never the rest of the paragraph.
TEST(Paint, ASelectionRepaintsOnlyTheLinesOnScreen) {
    std::string words;
    for (int i = 0; i < 1000; ++i) words += "wort ";
    TPainted t({words}, 20);
    const std::vector<std::string> lines = LinesOf(t.Par(0));
    ASSERT_EQ(lines.size(), 250u);
    const int32_t lineHeight = t.Par(0)->firstLine->height;
    const struct {
        const char* name;
        int32_t windowLines;
        int32_t scrolledLines;
    } cases[] = {{"no window", 0, 0}, {"at the start", 10, 0}, {"in the middle", 10, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetView(t.text, 400, t.text.ScaleByZoom(c.windowLines * lineHeight));
        t.text.VertScroll = c.scrolledLines * lineHeight;
        t.text.SetSelection(0, 0);
        t.canvas.Clear();
        t.text.SetSelection(3, 1 << 30);
        std::set<int32_t> paintedRows;
        for (const RecordedCall& r : t.Texts()) paintedRows.insert(r.points[0].y);
        EXPECT_LE(int32_t(paintedRows.size()), c.windowLines + 2);  // a part line above and below
        EXPECT_GE(int32_t(paintedRows.size()), c.windowLines);
    }
}

TEST(Paint, HiddenAndControlCharactersAndJustifiedBlanks) {
    TPainted t({"ab\x01" "cd\tx"});
    SetStyle(t.text, t.Par(0), 1, 2, afsHidden);
    t.Layout();
    t.Paint();
    // The hidden "b" is not drawn and does not split the run; the object code
    // and the tab are drawn as blanks.
    EXPECT_EQ(t.AllText(), u"a cd x");

    TPainted j({"aa bb cc dd ee ff gg hh ii"}, 6);
    j.Par(0)->align = paralBlock;
    j.Par(0)->MarkChanged();
    j.Layout();
    const TLine* first = j.Par(0)->firstLine;
    ASSERT_TRUE(first->justAdd || first->justRest);
    j.Paint();
    int32_t blanks = 0;
    int32_t wider = 0;
    uint32_t index = 0;
    for (const RecordedCall& r : j.Texts()) {
        for (size_t k = 0; k < r.text.size() && index < first->Length(); ++k, ++index) {
            if (r.text[k] != u' ' || index + 1 == first->Length()) continue;  // the trailing blank keeps its width
            ++blanks;
            EXPECT_GE(r.dx[k], first->justAdd);
            wider += r.dx[k] > first->justAdd ? 1 : 0;
        }
    }
    EXPECT_GT(blanks, 0);
    EXPECT_EQ(wider, first->justRest);
}

TEST(Paint, UnderlineSpellingAndEndMarks) {
    TPainted t({"under line", "cell"});
    SetStyle(t.text, t.Par(0), 0, 5, afsUnderline);
    SetStyle(t.text, t.Par(0), 6, 10, afsMisSpelled);
    t.Layout();
    t.text.ViewOptions |= rtShowCR;
    t.Paint();
    const TLine* line = t.Par(0)->firstLine;
    const int32_t base = line->yPos + line->baseLine;
    const int32_t left = t.text.GetParLeft(t.Par(0));
    // The underline: two screen pixels below the base line but inside the
    // line, a tenth of the font's height thick, under "under" only.
    const int32_t thickness = std::max(t.text.OnePixel, 100 / 10);
    const int32_t y = std::min(base + 2 * t.text.OnePixel, line->yPos + line->height - thickness);
    EXPECT_LT(y, base + 2 * t.text.OnePixel);  // 10-point text on a 12-point line is cut
    const gdi::Rect expected = t.Device({left, y, left + 50, y + thickness});
    int32_t underlines = 0;
    for (const RecordedCall& c : t.canvas.Calls()) {
        if (c.op == RecordedCall::Op::FillRegion && c.region.Box() == expected) ++underlines;
    }
    EXPECT_EQ(underlines, 1);
    // Spelling strokes in red under "line", one every three screen pixels.
    int32_t strokes = 0;
    for (const RecordedCall& c : t.canvas.Calls()) {
        if (c.op == RecordedCall::Op::Line && c.state.pen.color == gdi::Rgb(255, 0, 0)) {
            ++strokes;
            EXPECT_EQ(c.points[0].y, base);
            EXPECT_EQ(c.points[1].y, base + 2 * t.text.OnePixel);
        }
    }
    EXPECT_EQ(strokes, (40 + 3 * t.text.OnePixel - 1) / (3 * t.text.OnePixel));
    // The paragraph mark after each paragraph.
    int32_t marks = 0;
    for (const RecordedCall& r : t.Texts()) marks += r.text == u"\u00B6" ? 1 : 0;
    EXPECT_EQ(marks, 2);
}

TEST(Paint, EmptyAreasAndModesPaintNothing) {
    TPainted t({"text"});
    for (auto [h, w] : {std::pair{0, 100}, {100, 0}, {-5, 100}}) {
        t.canvas.Clear();
        t.text.PaintArea(0, 0, h, w);
        EXPECT_TRUE(t.canvas.Calls().empty());
    }
    t.canvas.Clear();
    t.text.PaintLocked = true;
    t.text.PaintArea(0, 0, 100, 100);
    EXPECT_TRUE(t.canvas.Calls().empty());
    t.text.PaintLocked = false;
    t.Select(0, 0, 0, 4);
    t.text.HideSelection = true;
    t.Paint();
    for (const RecordedCall& r : t.Texts()) EXPECT_FALSE(IsSelected(r, t.text));
}

TEST(Paint, NumberingTextsAreCutToTheirLimit) {
    TRtLinePaint rec;
    rec.SetNumbering(std::string(500, '7'), std::string(300, 'F'));
    EXPECT_EQ(rec.numberText.size(), kLinePaintTextLimit);
    EXPECT_EQ(rec.numberFont.size(), kLinePaintTextLimit);
}

TEST(Paint, BordersDrawEachSideOnce) {
    TPainted t({"boxed", "plain"});
    t.Par(0)->border.flags = bfOn | bfBox;
    t.Paint();
    const TLine* line = t.Par(0)->firstLine;
    const int32_t w = MulDiv(15, t.text.Header().LayoutResX, 1440);
    const int32_t l = t.text.GetParLeft(t.Par(0), true);
    const int32_t r = t.text.GetParRight(t.Par(0), true);
    const int32_t top = line->yPos - line->spaceAbove;
    const int32_t bottom = line->yPos + line->height + line->spaceBelow;
    const gdi::Rect sides[] = {{l, top, l + w, bottom}, {l, top, r, top + w}, {r - w, top, r, bottom},
                               {l, bottom - w, r, bottom}};
    for (const gdi::Rect& side : sides) {
        int32_t n = 0;
        for (const RecordedCall& c : t.canvas.Calls()) {
            if (c.op == RecordedCall::Op::FillRegion && c.region.Box() == t.Device(side)) ++n;
        }
        EXPECT_EQ(n, 1);
    }
}

TEST(Paint, CellsShareTheLineBetweenThem) {
    // Boxed cells, and a block whose borders were set as one (each line kept by one of its two cells).
    for (bool asBlock : {false, true}) {
        SCOPED_TRACE(asBlock);
        TPainted t({"above"});
        for (int r = 0; r < 2; ++r) {
            std::vector<TRtRowCell> cells(2);
            for (TRtRowCell& c : cells) {
                c.text = "cell";
                c.border.flags = asBlock ? 0 : bfOn | bfBox;
            }
            TParagraph* last = t.text.GetLastParagraph();
            t.text.ApplyRowRecord(last, 2, cells.data());
        }
        if (asBlock) {
            t.text.MarkCellBlock(t.text.FirstPar()->next, t.text.GetLastParagraph());
            t.text.SetParBorders(1, 1, 1, 1, 1);
            t.text.ClearMarkedParagraphs();
        }
        t.Layout();
        t.Paint();
        // Border pieces by their device place: the line between the rows is drawn once per column,
        // the line between the cells once per row.
        TParagraph* lower = nullptr;
        for (TParagraph* p = t.text.FirstPar(); p; p = p->next) {
            if (p->IsCell() && TRtRTFTextIo::GetRowStartAbove(p)) {
                lower = p;
                break;
            }
        }
        ASSERT_NE(lower, nullptr);
        const int32_t w = MulDiv(15, t.text.Header().LayoutResX, 1440);
        const int32_t between = lower->firstLine->yPos - lower->firstLine->spaceAbove;
        const int32_t middle = lower->extra->layoutB;
        int32_t pieces = 0;
        int32_t columnPieces = 0;
        for (const RecordedCall& c : t.canvas.Calls()) {
            if (c.op != RecordedCall::Op::FillRegion || c.fillBrush.color != 0) continue;
            const gdi::Rect box = c.region.Box();
            const gdi::Rect thin = t.Device({0, between - w, 0, between + w});
            const bool horizontal = box.right - box.left > 4 * (box.bottom - box.top);
            if (horizontal && box.top >= thin.top && box.bottom <= thin.bottom) ++pieces;
            const gdi::Rect column = t.Device({middle - 2 * w, 0, middle + 2 * w, 0});
            if (!horizontal && box.left >= column.left && box.right <= column.right) ++columnPieces;
        }
        EXPECT_EQ(pieces, 2);
        EXPECT_EQ(columnPieces, 2);
    }
}

namespace {

class TFailingObject : public TRtObject {
public:
    void Paint() override {
        ++paints;
        throw std::runtime_error("broken picture");
    }
    int32_t paints = 0;
};

}  // namespace

TEST(Paint, AnObjectThatFailsToPaintIsCrossedOutAndStays) {
    TPainted t({"a\x01" "b"});
    auto* object = new TFailingObject();
    TTextObj* ref = t.text.ObjRefs().AddObject(object);
    ref->width = ref->height = 200;
    const int32_t id = t.text.ObjRefs().FindObjectId(ref);
    ChangeAttrs(t.text, t.Par(0), 1, 2, [id](TAttr& a) {
        a.style |= afsIsObject;
        a.reference = id;
    });
    t.Layout();
    for (int pass = 0; pass < 2; ++pass) {
        t.Paint();
        // The text around the object is painted, and the object's place shows a crossed box.
        EXPECT_EQ(t.AllText(), u"ab");
        int32_t diagonals = 0;
        for (const RecordedCall& c : t.canvas.Calls()) diagonals += c.op == RecordedCall::Op::Line ? 1 : 0;
        EXPECT_EQ(diagonals, 2);
    }
    EXPECT_EQ(object->paints, 1);  // not tried again in this session
    EXPECT_EQ(t.text.ObjRefs().GetItem(id)->object, object);
    EXPECT_EQ(t.Par(0)->firstLine->Length(), 3u);
}

TEST(Paint, TabsAndBlanksAreMarkedWhenShown) {
    for (uint32_t options : {0u, uint32_t(rtShowSPC), uint32_t(rtShowTAB), uint32_t(rtShowSPC | rtShowTAB)}) {
        SCOPED_TRACE(options);
        TPainted t({"a b\tc d"});
        t.text.ViewOptions = options;
        t.Paint();
        int32_t dots = 0;
        int32_t arrowLines = 0;
        const int32_t onePixel = t.Device({0, 0, t.text.OnePixel, 0}).right;
        for (const RecordedCall& c : t.canvas.Calls()) {
            if (c.op == RecordedCall::Op::FillRegion) {
                const gdi::Rect box = c.region.Box();
                if (box.right - box.left <= onePixel && box.bottom - box.top <= onePixel) ++dots;
            }
            if (c.op == RecordedCall::Op::Line) ++arrowLines;
        }
        EXPECT_EQ(dots, (options & rtShowSPC) ? 2 : 0);
        EXPECT_EQ(arrowLines > 0, (options & rtShowTAB) != 0);
    }
}

TEST(Paint, PageNumbersInTheGapEndWhereTheGapLineEnds) {
    struct TCase {
        bool hook;
        std::string hookText;
        std::u16string shown;
    };
    for (const TCase& c : {TCase{false, "", u" 1"}, TCase{true, "Seite 1", u"Seite 1"}, TCase{true, "", u""}}) {
        TPainted t({"first page", "second page"});
        t.Par(1)->flags |= pfPageBreak;
        t.text.LayoutFlags = rtlayLayout | rtlayPageGap;
        t.text.WordWrap = false;
        t.text.ViewOptions |= rtShowPageNRinGap;
        if (c.hook) {
            t.text.OnGetPageGapText = [&c](int32_t page) { return page == 1 ? c.hookText : std::string("?"); };
        }
        t.Layout();
        ASSERT_EQ(t.text.PageCount, 2);
        t.Paint();
        const std::vector<RecordedCall> texts = t.Texts();
        const RecordedCall* number = nullptr;
        for (const RecordedCall& r : texts) {
            if (r.text == c.shown && !c.shown.empty()) number = &r;
        }
        // The dashed line of the hard break.
        const RecordedCall* gapLine = nullptr;
        for (const RecordedCall& r : t.canvas.Calls()) {
            if (r.op == RecordedCall::Op::Line && r.state.pen.style == gdi::PenStyle::Dash) gapLine = &r;
        }
        SCOPED_TRACE(std::string(c.hookText));
        ASSERT_NE(gapLine, nullptr);
        if (c.shown.empty()) {
            for (const RecordedCall& r : texts) EXPECT_NE(r.text, u" 1");
            continue;
        }
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->state.font.faceName, "Arial");
        EXPECT_EQ(number->state.textColor, RtEngine().DefaultTextColor);
        EXPECT_EQ(gapLine->points.back().x, number->points[0].x);
    }
}

TEST(Paint, NumbersHangInTheIndentBeforeTheirText) {
    TPainted t({"eins", "zwei"});
    TRtRTFNumberingStyle& list = t.text.NumberStyles().Add();
    list.Indent = 360;
    list.Style = rt_1;
    for (int32_t p = 0; p < 2; ++p) {
        t.Par(p)->numberStyle = int16_t(list.Number);
        t.Par(p)->leftIndent = 360;
        t.Par(p)->firstIndent = -360;
        t.Par(p)->MarkChanged();
    }
    t.text.UpdateNumbering();
    t.Layout();
    t.Paint();
    // Per paragraph: the number at the first-line position, the text at the
    // left indent, clear of the number.
    const int32_t hanging = MulDiv(360, t.text.Header().LayoutResX, 1440);
    const std::vector<RecordedCall> texts = t.Texts();
    ASSERT_EQ(texts.size(), 4u);
    for (size_t k = 0; k < texts.size(); k += 2) {
        const RecordedCall& number = texts[k];
        const RecordedCall& body = texts[k + 1];
        EXPECT_EQ(number.text, k == 0 ? u"1" : u"2");
        EXPECT_EQ(body.text, k == 0 ? u"eins" : u"zwei");
        const int32_t numberEnd = number.points[0].x + int32_t(number.text.size()) * 10;
        EXPECT_LE(numberEnd, body.points[0].x);
        EXPECT_EQ(body.points[0].x - number.points[0].x, hanging);
    }
}

// A number that its list follows by a blank or by nothing ("\levelfollow1"
// and 2) takes only its own room and the blank's: its text starts where the
// same letters written as text, "1. eins" or "1.eins", put it, not at the
// hanging indent, where a tab after it puts it.
TEST(Paint, ANumberFollowedByABlankOrNothingTakesOnlyItsOwnRoom) {
    const struct {
        TRtNumberFollow follow;
        const char* written;  // the same as text: the letters before "eins", or "" where the indent places it
        int32_t textAt;
    } cases[] = {{rtFollowTab, "", 0}, {rtFollowBlank, "1. ", 3}, {rtFollowNothing, "1.", 2}};
    for (const auto& c : cases) {
        TPainted t({"eins", std::string(c.written) + "eins"});
        TRtRTFNumberingStyle& list = t.text.NumberStyles().Add();
        list.Indent = 360;
        list.Style = rt_1;
        list.TextA = ".";
        list.Follow = c.follow;
        t.Par(0)->numberStyle = int16_t(list.Number);
        t.Par(0)->leftIndent = 360;
        t.Par(0)->firstIndent = -360;
        t.Par(0)->MarkChanged();
        if (c.follow == rtFollowTab) t.Par(1)->leftIndent = 360;
        t.Par(1)->MarkChanged();
        t.text.UpdateNumbering();
        t.Layout();
        EXPECT_EQ(t.text.CharIndexToX(t.Par(0), t.Par(0)->firstLine, 0),
                  t.text.CharIndexToX(t.Par(1), t.Par(1)->firstLine, c.textAt))
            << int(c.follow);
    }
}

// A paragraph that shows its number value writes it into its left indent,
// on its first line only, in the field objects' look.
TEST(Paint, AShownNumberValueStandsInTheLeftIndent) {
    TPainted t({"Zeile eins und noch mehr Text, der umbricht", "plain"});
    t.Par(0)->flags |= pfNumberInIndent;
    t.Par(0)->leftIndent = 200;
    t.Par(0)->firstIndent = -100;  // not applied: the first line starts at the left indent too
    t.Par(0)->numberValue = 17;
    t.Par(0)->MarkChanged();
    t.text.FieldObjectTextAttr.SetTextColor(gdi::Rgb(0, 0, 255));
    t.Layout();
    ASSERT_GT(LinesOf(t.Par(0)).size(), 1u);
    t.Paint();
    const std::vector<RecordedCall> texts = t.Texts();
    const auto number = std::find_if(texts.begin(), texts.end(), [](const RecordedCall& c) { return c.text == u"17"; });
    ASSERT_NE(number, texts.end());
    const auto body = std::find_if(texts.begin(), texts.end(), [](const RecordedCall& c) { return c.text.starts_with(u"Zeile"); });
    ASSERT_NE(body, texts.end());
    EXPECT_LT(number->points[0].x, body->points[0].x);
    EXPECT_EQ(body->points[0].x - number->points[0].x, MulDiv(200, t.text.Header().LayoutResX, 1440));
    EXPECT_EQ(number->state.textColor, gdi::Rgb(0, 0, 255));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const RecordedCall& c) { return c.text == u"17"; }), 1);
}

TEST(Paint, BulletsOfAMissingSymbolFontAreTextBullets) {
    TPainted t({"eins"});
    TRtRTFNumberingStyle& list = t.text.NumberStyles().Add();
    list.Indent = 360;
    list.Style = rt_bullet;
    list.TextB = "l";
    list.Font = "Zorbit Missing Symbols";
    t.Par(0)->numberStyle = int16_t(list.Number);
    t.Par(0)->leftIndent = 360;
    t.Par(0)->firstIndent = -360;
    t.Par(0)->MarkChanged();
    t.text.UpdateNumbering();
    t.Layout();
    t.Paint();
    const std::vector<RecordedCall> texts = t.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"\u2022");
    EXPECT_EQ(list.Font, "Zorbit Missing Symbols");
}

TEST(Paint, AHeaderBandPaintsItselfIntoItsLinesInThePlainBandFont) {
    struct TBand : TParBandObject {
        std::vector<gdi::Rect> rects;
        gdi::LogFont font;
        bool fail = false;
        void BandOperationA() override {}
        void BandOperationB() override {}
        void BandOperationC() override {}
        void PaintBand(gdi::Canvas& canvas, const gdi::Rect& rect) override {
            rects.push_back(rect);
            font = canvas.font();
            if (fail) throw std::runtime_error("no band");
        }
    };
    TPainted t({"Kopfzeile", "text after"});
    SetStyle(t.text, t.Par(0), 0, 9, afsBold);
    t.Par(0)->flags |= pfHeaderBand;
    auto* band = new TBand();
    t.Par(0)->objects = band;
    t.Paint();
    ASSERT_EQ(band->rects.size(), 1u);
    const TLine* line = t.Par(0)->firstLine;
    EXPECT_EQ(band->rects[0].top, t.text.TopInset + line->yPos);
    EXPECT_EQ(band->rects[0].Height(), line->height);
    EXPECT_EQ(band->font.weight, gdi::FW_NORMAL);
    EXPECT_EQ(band->font.height, -MulDiv(t.text.BandFontSize, t.text.Header().LayoutResY, 72));
    // A band that fails leaves the rest of the text painted.
    band->fail = true;
    t.Paint();
    EXPECT_NE(t.AllText().find(u"text after"), std::u16string::npos);
}

TEST(Paint, ThroughACustomMappingRunsArePlainAndColouredTextStandsOnWhite) {
    TPainted t({"WWWW mm"});
    t.Paint();
    ASSERT_FALSE(t.Texts().empty());
    const RecordedCall spaced = t.Texts().front();
    EXPECT_FALSE(spaced.dx.empty());
    const int32_t runX = spaced.points.front().x;

    // One plain output, moved left so that its own (wider) extent ends where the layout's room ends.
    t.text.CustomMapping = true;
    t.Paint();
    const RecordedCall plain = t.Texts().front();
    EXPECT_TRUE(plain.dx.empty());
    EXPECT_EQ(plain.text, u"WWWW mm");
    EXPECT_LT(plain.points.front().x, runX);

    // Coloured text gets a white background.
    t.text.Header().Colors[1] = TRtColorEntry{200, 0, 0, 1};
    ChangeAttrs(t.text, t.Par(0), 0, 7, [](TAttr& a) { a.textColor = 1; });
    t.text.PlainOutput = false;
    t.Paint();
    const std::vector<RecordedCall>& calls = t.canvas.Calls();
    const auto coloured = std::find_if(calls.begin(), calls.end(), [](const RecordedCall& c) { return c.op == RecordedCall::Op::Text; });
    ASSERT_NE(coloured, calls.begin());
    EXPECT_EQ(coloured->state.bkColor, gdi::Rgb(255, 255, 255));
    // The run's ground is filled white just before its letters.
    const RecordedCall& ground = *std::prev(coloured);
    EXPECT_EQ(ground.op, RecordedCall::Op::FillRegion);
    EXPECT_EQ(ground.fillBrush, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));

    // Runs below the minimum character height are left out.
    t.text.MinCharHeight = 100000;
    t.Paint();
    EXPECT_TRUE(t.Texts().empty());
}
