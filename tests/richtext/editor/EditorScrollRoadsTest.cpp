// Every way the view scrolls moves the window's pixels and paints what comes
// into view: the wheel in notches and in parts of one (a fine wheel, a touch
// pad with its pixels), the vertical bar's arrows, groove and handle, the
// horizontal bar, Ctrl+Home and Ctrl+End, Ctrl+Page Up and Down. Whatever the
// text, the zoom and the road, the screen must show what a paint of the
// whole view shows after every scroll.

#include "EditorFixture.h"

#include "support/WholeRepaint.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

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

// The scroll roads.
enum TRoad : uint32_t { kNotches, kWheelParts, kTouchPad, kArrow, kDrag, kGroove, kHomeEnd, kPageKey, kSideways, kRoads };

class TScroller {
public:
    explicit TScroller(TShownEditor& e) : e_(e) {}

    // One scroll of the road, its amounts drawn from `random`; what it did, for the trace.
    std::string Scroll(TRoad road, std::mt19937& random) {
        const bool down = random() % 2 == 0;
        const int sign = down ? -1 : 1;
        QScrollBar& bar = *e_.edit.verticalScrollBar();
        switch (road) {
        case kNotches: {
            const int notches = 1 + int(random() % 3);
            Wheel(QPoint(), sign * 120 * notches);
            return std::to_string(notches) + " notches " + (down ? "down" : "up");
        }
        case kWheelParts: {
            const int parts = 1 + int(random() % 6);
            const int part = 15 * (1 + int(random() % 7));
            for (int i = 0; i < parts; ++i) Wheel(QPoint(), sign * part);
            return std::to_string(parts) + " wheel parts of " + std::to_string(part);
        }
        case kTouchPad: {
            const int pixels = 1 + int(random() % 40);
            Wheel(QPoint(0, sign * pixels), sign * pixels * 2);
            return "a touch pad's " + std::to_string(pixels) + " pixels";
        }
        case kArrow:
            bar.triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
            return "the arrow";
        case kDrag: {
            bar.setSliderDown(true);
            for (uint32_t moves = 1 + random() % 4; moves > 0; --moves) {
                bar.setSliderPosition(bar.sliderPosition() + int(random() % 301) - 150);
            }
            bar.setSliderDown(false);
            return "a drag to " + std::to_string(bar.value());
        }
        case kGroove:
            bar.triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
            return "the groove";
        case kHomeEnd:
            e_.Key(down ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
            return down ? "Ctrl+End" : "Ctrl+Home";
        case kPageKey:
            e_.Key(down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::ControlModifier);
            return down ? "Ctrl+Page Down" : "Ctrl+Page Up";
        case kSideways: {
            QScrollBar& side = *e_.edit.horizontalScrollBar();
            switch (random() % 5) {
            case 0:
            case 1:
                side.triggerAction(down ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
                return "the horizontal arrow";
            case 2:
                side.triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
                return "the horizontal groove";
            default:
                side.setSliderDown(true);
                side.setSliderPosition(side.sliderPosition() + int(random() % 201) - 100);
                side.setSliderDown(false);
                return "a horizontal drag to " + std::to_string(side.value());
            }
        }
        case kRoads: break;
        }
        return {};
    }

private:
    // A turn as the window system sends it: its pixels (a touch pad's) and
    // its angle in eighths of a degree (120 a notch).
    void Wheel(QPoint pixels, int angle) {
        const QPointF at(e_.edit.viewport()->width() / 2.0, e_.edit.viewport()->height() / 2.0);
        QWheelEvent event(at, e_.edit.viewport()->mapToGlobal(at), pixels, QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, pixels.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate, false);
        QApplication::sendEvent(e_.edit.viewport(), &event);
    }
    TShownEditor& e_;
};

// Before a scroll now and then: a letter typed (its line waits to be painted
// when the scroll comes), a selection, or a composition left open.
void SomethingBefore(TShownEditor& e, std::mt19937& random) {
    switch (random() % 8) {
    case 0: e.Type(QStringLiteral("x")); break;
    case 1: e.Key(Qt::Key_Down, Qt::ShiftModifier); break;
    case 2: {
        QInputMethodEvent event(QStringLiteral("zhong"),
                                {{QInputMethodEvent::Cursor, 5, 1, QVariant()}});
        QApplication::sendEvent(&e.edit, &event);
        break;
    }
    case 3: {
        QInputMethodEvent event(QString(), {});
        QApplication::sendEvent(&e.edit, &event);
        e.Key(Qt::Key_Escape);
        break;
    }
    default: break;
    }
}

}  // namespace

// Random texts of every kind of content in random windows at zooms from 33
// to 300 % (half of them zooms where many moves are whole pixels, and the
// pixels move sideways too), each scrolled by random roads, now and then
// after a letter typed, a selection made or a composition begun.
TEST(EditorScrollRoads, EveryRoadShowsWhatAWholePaintShows) {
    std::mt19937 random(20270119);
    static const int32_t kWholePixelZooms[] = {50, 75, 100, 100, 125, 150, 200, 300};
    for (int32_t trial = 0; trial < 6; ++trial) {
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
        TScroller scroller(e);
        for (int32_t step = 0; step < 24; ++step) {
            SomethingBefore(e, random);
            // The horizontal bar as often as the vertical bar's arrow and handle together.
            const uint32_t pick = random() % (kRoads + 1);
            const std::string road = scroller.Scroll(pick == kRoads ? kSideways : TRoad(pick), random);
            ASSERT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "step " << step << ": " << road;
        }
    }
}

namespace {

// Counts the pixels of the view's paint events.
class TPaintedPixels : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += int64_t(r.width()) * r.height();
        }
        return false;
    }
    int64_t pixels = 0;
};

}  // namespace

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
    const auto wheel = [&](int angle) {
        const QPointF at(100, 100);
        QWheelEvent event(at, e.edit.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(e.edit.viewport(), &event);
    };
    const struct {
        const char* road;
        std::function<void()> scroll;
    } roads[] = {
        {"a notch down", [&] { wheel(-120); }},
        {"a notch up", [&] { wheel(120); }},
        {"the arrow down", [&] { bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"a drag up", [&] { bar.setValue(bar.value() - 30); }},
        {"the horizontal arrow", [&] { side.triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"the horizontal arrow back", [&] { side.triggerAction(QAbstractSlider::SliderSingleStepSub); }},
    };
    for (const auto& [road, scroll] : roads) {
        const int before = bar.value() + side.value();
        EXPECT_LE(share(scroll), 0.15) << road;
        EXPECT_NE(bar.value() + side.value(), before) << road;
        EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << road;
    }
}
