// Every way the view scrolls moves the window's pixels and paints what comes
// into view: the wheel in notches and in parts of one (a fine wheel, a touch
// pad with its pixels), the vertical bar's arrows, groove and handle, the
// horizontal bar, Ctrl+Home and Ctrl+End, Ctrl+Page Up and Down. Whatever the
// text, the zoom and the road, the screen must show what a paint of the
// whole view shows after every scroll.

#include "EditorFixture.h"

#include "support/EditorEdits.h"
#include "support/PaintedPixels.h"
#include "support/WholeRepaint.h"

#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace {

// A picture of 12 x 10 pixels.
constexpr const char* kPicture =
    "89504e470d0a1a0a0000000d494844520000000c0000000a08020000000f4e28ad000000184944415478da633861a381"
    "8634a24ea021865145d45304007cc893a9498eefde0000000049454e44ae426082";

// A word of one of the kinds of content: plain, bold, underlined, struck
// out, on a coloured ground, Vietnamese capitals whose marks stand high,
// Chinese letters, a page number or the page count, a picture, a tab, a
// large or a small size.
std::string Word(std::mt19937& random) {
    switch (random() % 16) {
    case 0: return "{\\b fett}";
    case 1: return "{\\ul unterstrichen}";
    case 2: return "{\\strike durch}";
    case 3: return "{\\highlight1 gelb}";
    case 4: return "{\\f1 \\u7846?\\u7844?\\u7902?\\u7870?}";
    case 5: return "{\\f2 \\'d6\\'d0\\'ce\\'c4\\'d7\\'d6}";
    case 6: return "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    case 7: return "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}";
    case 8:
        return std::string("{\\pict\\pngblip\\picw12\\pich10\\picwgoal") + std::to_string(180 + random() % 300) +
               "\\pichgoal" + std::to_string(150 + random() % 250) + " " + kPicture + "}";
    case 9: return "\\tab";
    case 10: return "{\\fs64 Gro\\'df}";
    case 11: return "{\\i\\fs40 fj}";
    default: {
        std::string word;
        for (uint32_t i = 0, n = 2 + random() % 9; i < n; ++i) word += char('a' + random() % 26);
        return word;
    }
    }
}

// Paragraphs of words of every kind, some at an exact line spacing lower
// than their letters (whose ink then reaches past their lines), rows of
// cells with borders now and then, on a page wider than most windows.
std::string EveryKindRtf(std::mt19937& random) {
    std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss\\fcharset163 Arial;}"
        "{\\f2\\fnil\\fcharset134 SimSun;}}{\\colortbl;\\red255\\green230\\blue0;}\\paperw20000 ";
    for (int32_t p = 0; p < 36; ++p) {
        if (random() % 9 == 0) {
            rtf += "\\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx3000\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx7000"
                   "\\pard\\intbl ";
            for (int32_t c = 0; c < 2; ++c) {
                for (uint32_t w = 1 + random() % 8; w > 0; --w) rtf += Word(random) + " ";
                rtf += "\\cell ";
            }
            rtf += "\\row\n";
        }
        rtf += "\\pard";
        if (random() % 4 == 0) rtf += "\\sl-" + std::to_string(180 + 20 * (random() % 6)) + "\\slmult0";
        rtf += "\\fs" + std::to_string(18 + 2 * (random() % 8)) + " ";
        for (uint32_t w = 4 + random() % 40; w > 0; --w) rtf += Word(random) + " ";
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// A random scroll: a road of TScrollRoad down or up (right or left) by a
// random amount, Ctrl+Home or Ctrl+End, Ctrl+Page Down or Up; the
// horizontal bar as often as the vertical bar's arrow and handle together.
TEditStep RandomScroll(std::mt19937& random) {
    const int32_t direction = int32_t(random() % 2) * kScrollRoads;
    const int32_t value = int32_t(random() % 256);
    switch (const uint32_t road = random() % (kScrollRoads + 4); road) {
    case kScrollRoads: return {TEditStep::DocumentEdge, 0, int32_t(random() % 2)};
    case kScrollRoads + 1: return {TEditStep::ScrollKey, 0, int32_t(random() % 2)};
    case kScrollRoads + 2: return {TEditStep::ScrollRoad, 0, kRoadSideways + direction, 0, 0, value};
    case kScrollRoads + 3: return {TEditStep::ScrollRoad, 0, kRoadSidewaysDrag + direction, 0, 0, value};
    default: return {TEditStep::ScrollRoad, 0, int32_t(road) + direction, 0, 0, value};
    }
}

// Before a scroll now and then: a letter typed (its line waits to be painted
// when the scroll comes), a line selected, or a composition left open.
TEditStep RandomStepBefore(std::mt19937& random) {
    switch (random() % 8) {
    case 0: return {TEditStep::Type, 0, 1};
    case 1: return MoveStep(Qt::Key_Down);
    case 2: return {TEditStep::Compose, 0, 8 + int32_t(random() % 4), 0, 0, int32_t(random() % 6)};
    default: return {TEditStep::Kinds};
    }
}

std::string Described(const TEditStep& step) {
    return "step of kind " + std::to_string(int(step.kind)) + ", count " + std::to_string(step.count) + ", value " +
           std::to_string(step.value);
}

}  // namespace

// Random texts of every kind of content in random windows at zooms from 33
// to 300 % (half of them zooms where many moves are whole pixels, and the
// pixels move sideways too), each scrolled by random roads, now and then
// after a letter typed, a selection made or a composition begun.
TEST(EditorScrollRoads, EveryRoadShowsWhatAWholePaintShows) {
    std::mt19937 random(20270119);
    static const int32_t kWholePixelZooms[] = {50, 75, 100, 100, 125, 150, 200, 300};
    for (int32_t trial = 0; trial < 5; ++trial) {
        const int32_t zoom = trial % 2 ? kWholePixelZooms[random() % std::size(kWholePixelZooms)] : 33 + int32_t(random() % 268);
        const int32_t width = 300 + int32_t(random() % 600);
        const int32_t height = 200 + int32_t(random() % 400);
        SCOPED_TRACE("trial " + std::to_string(trial) + ": zoom " + std::to_string(zoom) + ", " +
                     std::to_string(width) + " x " + std::to_string(height));
        TShownEditor e;
        e.edit.resize(width, height);
        e.edit.SetText(EveryKindRtf(random));
        e.edit.SetZooming(zoom);
        e.edit.Text().SetCursorToIndex(int32_t(random() % uint32_t(TextLength(e.edit.Text()))));
        e.edit.Text().ScrollToCursor();
        QCoreApplication::processEvents();
        TEditorEdits edits(e.edit);
        for (int32_t step = 0; step < 20; ++step) {
            if (const TEditStep before = RandomStepBefore(random); before.kind != TEditStep::Kinds) edits.Apply(before);
            const TEditStep scroll = RandomScroll(random);
            edits.Apply(scroll);
            ASSERT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "step " << step << ": " << Described(scroll);
        }
    }
}

// A notch of the wheel, a click on a bar's arrow and a short drag of its
// handle paint the strip that comes into view, not the window.
TEST(EditorScrollRoads, ShortScrollsPaintOnlyWhatComesIntoView) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\paperw30000\\f0\\fs22 ";
    for (int32_t p = 0; p < 200; ++p) rtf += "Zeile " + std::to_string(p) + " mit ein paar Worten\\par\n";
    TShownEditor e;
    e.edit.resize(700, 500);
    e.edit.SetText(rtf + "}");
    QCoreApplication::processEvents();
    QScrollBar& bar = *e.edit.verticalScrollBar();
    QScrollBar& side = *e.edit.horizontalScrollBar();
    bar.setValue(bar.maximum() / 2);
    ASSERT_GT(side.maximum(), 100);
    const QSize view = e.edit.viewport()->size();
    const auto share = [&](const std::function<void()>& scroll) {
        TPaintedPixels painted;
        QCoreApplication::processEvents();
        e.edit.viewport()->installEventFilter(&painted);
        scroll();
        QCoreApplication::processEvents();
        e.edit.viewport()->removeEventFilter(&painted);
        return double(painted.pixels) / (double(view.width()) * view.height());
    };
    TEditorEdits edits(e.edit);
    const auto road = [](TScrollRoad kind, bool back, int32_t value) {
        return TEditStep{TEditStep::ScrollRoad, 0, kind + (back ? kScrollRoads : 0), 0, 0, value};
    };
    const struct {
        const char* name;
        TEditStep scroll;
    } roads[] = {
        {"a notch down", road(kRoadNotches, false, 0)},
        {"a notch up", road(kRoadNotches, true, 0)},
        {"the arrow down", road(kRoadArrow, false, 0)},
        {"a drag up", road(kRoadDrag, true, 30)},
        {"the horizontal arrow", road(kRoadSideways, false, 0)},
        {"the horizontal arrow back", road(kRoadSideways, true, 0)},
    };
    for (const auto& [name, scroll] : roads) {
        const int before = bar.value() + side.value();
        const TEditStep& step = scroll;
        EXPECT_LE(share([&] { edits.Apply(step); }), 0.15) << name;
        EXPECT_NE(bar.value() + side.value(), before) << name;
        EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << name;
    }
}
