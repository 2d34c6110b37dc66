// Hit-testing: the x of a character and the character under an x agree with
// the places the painter draws the glyphs at; the line under a point; the
// cursor from a point; the selection by absolute indices.
#include "LayoutFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct THitText : TLaidOutText {
    THitText(const std::vector<std::string>& pars, int32_t widthInChars) {
        SetWidthInChars(widthInChars);
        Fill(pars);
        Layout();
    }
    // The x of every glyph the painter draws on the first line of a paragraph.
    std::vector<int32_t> PaintedXs(int32_t par) {
        canvas.Clear();
        text.PaintLine(Par(par), Par(par)->firstLine);
        std::vector<int32_t> xs;
        for (const gdi::RecordedCall& c : canvas.Calls()) {
            if (c.op != gdi::RecordedCall::Op::Text || c.text == u"\u00B6") continue;
            int32_t x = c.points[0].x;
            for (size_t k = 0; k < c.text.size(); ++k) {
                xs.push_back(x);
                x += k < c.dx.size() ? c.dx[k] : 0;
            }
        }
        return xs;
    }
};

}  // namespace

TEST(HitTest, CharacterXsMeetThePaintedGlyphsInEveryAlignment) {
    for (uint8_t align : {paralLeft, paralCenter, paralRight, paralBlock}) {
        SCOPED_TRACE(int(align));
        THitText t({"aa bb cc dd ee ff gg hh", "x"}, 12);
        t.Par(0)->align = align;
        t.Par(0)->MarkChanged();
        t.Layout();
        TLine* line = t.Par(0)->firstLine;
        const std::vector<int32_t> xs = t.PaintedXs(0);
        ASSERT_EQ(xs.size(), line->Length());
        for (uint32_t i = 0; i < line->Length(); ++i) {
            EXPECT_EQ(t.text.CharIndexToX(t.Par(0), line, int32_t(i)), xs[i]) << i;
            // A click on the left half of a glyph is before it, on its right half after it.
            EXPECT_EQ(t.text.CharIndexAtX(t.Par(0), line, xs[i] + 2), int32_t(i));
        }
    }
}

TEST(HitTest, ClicksBehindLinesAndBelowTheText) {
    THitText t({"first line wraps here", "end"}, 11);
    TParagraph* par = t.Par(0);
    TLine* first = par->firstLine;
    ASSERT_NE(first->next, nullptr);
    // Behind a wrapped line the cursor stays on that line; behind a paragraph's last line it goes to its end.
    EXPECT_EQ(t.text.CharIndexAtX(par, first, 100000), int32_t(first->Length()) - 1);
    EXPECT_EQ(t.text.CharIndexAtX(par, first->next, 100000), int32_t(first->next->Length()));
    EXPECT_EQ(t.text.CharIndexAtX(par, first, -500), 0);

    TParagraph* p = nullptr;
    TLine* l = nullptr;
    EXPECT_TRUE(t.text.FindLineAtPos(p, l, 0, first->next->yPos + 1));
    EXPECT_EQ(p, par);
    EXPECT_EQ(l, first->next);
    EXPECT_TRUE(t.text.FindLineAtPos(p, l, 0, t.Par(1)->firstLine->yPos));
    EXPECT_EQ(p, t.Par(1));
    EXPECT_FALSE(t.text.FindLineAtPos(p, l, 0, 1000000));
    EXPECT_EQ(p, t.Par(1));
    EXPECT_EQ(l, t.Par(1)->firstLine);

    const int32_t x = t.text.CharIndexToX(par, first->next, 3);
    EXPECT_TRUE(t.text.SetCursorFromPoint(x + 1, first->next->yPos + 2, false, true));
    EXPECT_EQ(t.text.Cursor.line, first->next);
    EXPECT_EQ(t.text.Cursor.offset, 3);
}

// Hits and paints begin their walk where the last one of their kind began;
// the line under a point is the same wherever that was, also after
// paragraphs went away (the sanitizer build sees a walk from a freed one).
TEST(HitTest, TheLineUnderAPointDoesNotDependOnTheLastHitOrPaint) {
    std::vector<std::string> pars;
    for (int i = 0; i < 120; ++i) pars.push_back("Absatz " + std::to_string(i) + " mit Text, der umbricht");
    THitText t(pars, 16);
    SetView(t.text, 300, 200);
    const auto expectLineAt = [&t](int32_t y) {
        SCOPED_TRACE(y);
        TParagraph* p = nullptr;
        TLine* l = nullptr;
        ASSERT_TRUE(t.text.FindLineAtPos(p, l, 0, y));
        bool inParagraph = false;
        for (const TLine* x = p->firstLine; x; x = x->next) inParagraph = inParagraph || x == l;
        EXPECT_TRUE(inParagraph);
        EXPECT_GE(y, l->yPos - l->spaceAbove);
        EXPECT_LT(y, l->yPos + l->height + l->spaceBelow);
    };
    const auto bottom = [&t] { return t.text.GetLastParagraph()->firstLine->yPos; };
    for (const int32_t y : {bottom(), 1, bottom() / 2, bottom() - 1, 5}) expectLineAt(y);
    // A paint far down, then a hit at the top; a paint at the top, then one far down.
    t.text.VertScroll = bottom() - 50;
    t.text.PaintWindow();
    expectLineAt(3);
    t.text.VertScroll = 0;
    t.text.PaintWindow();
    expectLineAt(bottom() - 2);
    // Paragraphs around both remembered places go.
    for (const int32_t index : {118, 117, 2, 1}) t.text.DeleteParagraphByIndex(index);
    t.Layout();
    for (const int32_t y : {bottom(), 4, bottom() / 3}) expectLineAt(y);
    t.text.PaintWindow();
}

TEST(HitTest, SelectionByIndexRoundTrips) {
    THitText t({"first line wraps here", "second", "third"}, 11);
    struct Case {
        int32_t start, length;
    };
    for (const Case c : {Case{0, 5}, Case{6, 10}, Case{18, 8}, Case{22, 7}, Case{3, 1000}, Case{3, INT32_MAX}}) {
        t.text.SetSelection(c.start, c.length);
        int32_t start = -1;
        int32_t length = -1;
        ASSERT_TRUE(t.text.GetSelPosLen(start, length));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(length, std::min(c.length, 21 + 1 + 6 + 1 + 5 - c.start));
    }
    t.text.SetSelection(4, 0);
    int32_t start = 0;
    int32_t length = 0;
    EXPECT_FALSE(t.text.GetSelPosLen(start, length));
}

namespace {

// The line under layout y as a walk of every paragraph from the text's
// start finds it, adding up each paragraph's lines whole.
bool PlainLineAt(const TRtRTFText& text, int32_t y, const TParagraph*& par, const TLine*& line) {
    const auto span = [](const TParagraph* p) {
        int32_t sum = 0;
        for (const TLine* l = p->firstLine; l; l = l->next) sum += l->height + l->spaceAbove + l->spaceBelow;
        return sum;
    };
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (!p->firstLine || p->IsCell()) continue;
        const int32_t top = p->firstLine->yPos - p->firstLine->spaceAbove;
        if (y < top || y >= top + span(p)) continue;
        par = p;
        for (line = p->firstLine; line->next; line = line->next) {
            if (y >= line->yPos - line->spaceAbove && y < line->yPos + line->height + line->spaceBelow) break;
        }
        return true;
    }
    return false;
}

}  // namespace

// The line under a point of a paragraph outside tables is found by a walk
// that ends at the line (a long paragraph's lines after it are not added
// up): on random paragraphs (many lines, space before and after, exact and
// stretched line spacing, hidden ones), laid out in pages or not, it is the
// line a walk adding up each paragraph whole finds, at every y from above
// the text to below it.
TEST(HitTest, TheLineUnderAPointIsTheOneAWalkAddingUpWholeParagraphsFinds) {
    std::mt19937 random(71);
    int32_t compared = 0;
    for (int32_t round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> pars;
        for (int32_t i = 1 + int32_t(random() % 8); i > 0; --i) {
            std::string s;
            for (int32_t w = int32_t(random() % 120); w > 0; --w) s += std::string(1 + random() % 6, 'k') + ' ';
            pars.push_back(s);
        }
        THitText t(pars, 4 + int32_t(random() % 30));
        if (round % 2) t.text.LayoutFlags = rtlayFullLayout;  // pages: lines start below a page gap
        for (TParagraph* p = t.text.FirstPar(); p; p = p->next) {
            p->spaceBefore = int16_t(random() % 3 ? 0 : random() % 400);
            p->spaceAfter = int16_t(random() % 3 ? 0 : random() % 400);
            if (random() % 4 == 0) p->lineSpacing = int16_t(random() % 2 ? -100 - int32_t(random() % 200) : 300);
            if (random() % 8 == 0) SetStyle(t.text, p, 0, TRtRTFText::ParagraphLength(p), afsHidden);
            p->MarkChanged();
        }
        t.Layout();
        const int32_t height = t.text.GetTextHeight();
        for (int32_t y = -20; y < height + 40; y += 1 + int32_t(random() % 7)) {
            TParagraph* par = nullptr;
            TLine* line = nullptr;
            const TParagraph* plainPar = nullptr;
            const TLine* plainLine = nullptr;
            const bool hit = t.text.FindLineAtPos(par, line, int32_t(random() % 300), y);
            if (y < t.text.FirstPar()->firstLine->yPos) continue;  // the first line, found or not
            ASSERT_EQ(hit, PlainLineAt(t.text, y, plainPar, plainLine)) << "y " << y;
            if (!hit) continue;
            ASSERT_EQ(par, plainPar) << "y " << y;
            ASSERT_EQ(line, plainLine) << "y " << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
}
