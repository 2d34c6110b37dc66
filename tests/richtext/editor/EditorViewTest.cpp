// The view properties of the editor control: zoom reaching the painted
// picture, layout modes, font resizing, page offsets, edit-box modes, the
// length limit and the scroll bars a box may show; taking over another
// editor and the page a vertical ruler shows.
#include "EditorFixture.h"

#include "foundation/Rounding.h"
#include "richtext/model/TextHeader.h"
#include "support/WholeRepaint.h"

#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An event filter that counts the Paint events sent to the object it is installed on. The tests
// reset the counter themselves and read it once pending events are delivered.
class TBarPaints : public QObject {
public:
    // The comparison adds 1 for a Paint event and 0 for another. Returning false passes the event
    // on, so the watched bar still paints itself.
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// The width of the painted (dark) pixels of the view.
int InkWidth(TRtCustomRtfEdit& edit) {
    // The bounds start inside out, so the first dark pixel sets both. A picture without dark
    // pixels gives a negative result: 500 pixels wide, it returns -1 - 500 + 1 = -500.
    const QImage image = edit.Grab();
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pale antialiased edge pixels do not count, so widths at different zooms are only
            // roughly proportional and the callers compare them with a tolerance.
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
}

}  // namespace

TEST(EditorView, EveryZoomChangeReachesThePaintedText) {
    TShownEditor e;
    e.edit.Core().TypeChars("Zoom");
    e.edit.Core().CancelSelection();
    e.edit.clearFocus();  // no caret in the picture
    const int atHundred = InkWidth(e.edit);
    e.edit.SetZooming(200);
    // The tolerance is a fifth of the width at 100 %: for 100 pixels of ink, zoom 200 must give
    // 180 to 220, and zoom 50 must give 30 to 70.
    EXPECT_NEAR(InkWidth(e.edit), 2 * atHundred, atHundred / 5);
    e.edit.SetZooming(50);
    EXPECT_NEAR(InkWidth(e.edit), atHundred / 2, atHundred / 5);
    e.edit.SetZooming(100);
    EXPECT_NEAR(InkWidth(e.edit), atHundred, 2);
}

TEST(EditorView, LayoutModesLayThePagesOutAndUnknownModesFallBack) {
    struct Case {
        uint16_t mode;
        uint16_t kept;
        bool pages;  // each page is as high as the paper
    };
    // Mode 7 is the unknown one and must read back as rtlayNormal. Only the two layout modes are
    // expected to give each page the height of the paper.
    for (const Case& c : {Case{rtlayNormal, rtlayNormal, false}, Case{rtlayPageGap, rtlayPageGap, false},
                          Case{rtlayLayout, rtlayLayout, true}, Case{rtlayFullLayout, rtlayFullLayout, true},
                          Case{rtlayShowManualPageBreaks, rtlayShowManualPageBreaks, false},
                          Case{7, rtlayNormal, false}}) {
        SCOPED_TRACE(c.mode);
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        core.TypeChars("eins\fzwei");
        // Each case starts from the page layout, so the mode under test has to replace it. If mode
        // 7 were merely ignored, LayoutMode() would still say rtlayLayout and the fallback check
        // would fail.
        core.SetLayoutMode(rtlayLayout);
        core.SetLayoutMode(c.mode);
        EXPECT_EQ(core.LayoutMode(), c.kept);
        const TTextHeader& h = e.edit.Text().Header();
        // The stored page height is in 1440ths of an inch: 15840 of them at 96 pixels to the inch
        // make 1056 pixels, which are then scaled by the zoom to compare with ContentHeight().
        const int32_t paper = e.edit.Text().ScaleByZoom(h.StoredPageHeight() * e.edit.Text().ScreenResolution / 1440);
        // The form feed makes two pages, so a mode that gives pages their full height needs at
        // least two papers, while the others stay below that with two short lines.
        EXPECT_EQ(core.ContentHeight() >= 2 * paper, c.pages) << core.ContentHeight() << " " << paper;
    }
}

TEST(EditorView, ResizingOffsetsAndTheirLimits) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Text");
    const int32_t height = e.edit.Text().FirstPar()->firstLine->height;
    // Zero and negative values mean 100, and 7 is raised to the lower limit of 10. The order
    // matters: 200 comes last and stays set for the line height check after the loop.
    for (const auto& [set, got] : {std::pair{0, 100}, {7, 10}, {-5, 100}, {200, 200}}) {
        core.SetResizing(set);
        EXPECT_EQ(core.Resizing(), got) << set;
    }
    // At 200 the line must be more than one and a half times as high as before: from 16 pixels it
    // has to pass 24.
    EXPECT_GT(e.edit.Text().FirstPar()->firstLine->height, height * 3 / 2) << "the fonts grew";

    // The vertical offset is kept as half of the header's page gap, so setting 100 stores 200 and
    // reads back as 100.
    core.SetYOffset(100);
    EXPECT_EQ(e.edit.Text().Header().PageGap, 200);
    EXPECT_EQ(core.YOffset(), 100);
    core.SetXOffset(12);
    EXPECT_EQ(core.XOffset(), 12);
}

TEST(EditorView, EditBoxModesLimitedHeightAndTextFlowExcludeEachOther) {
    struct Case {
        uint8_t before;
        uint8_t set;
        uint8_t kept;
    };
    const uint8_t height = rtemLimitTextHeight;
    const uint8_t flow = rtemCheckTextFlow;
    // When both modes are asked for, the one not yet set wins: from height the result is flow,
    // from flow it is height. With neither set before, height wins. The last case shows that an
    // unrelated mode is kept as given.
    for (const Case& c : {Case{0, uint8_t(height | flow), height}, Case{height, uint8_t(height | flow), flow},
                          Case{flow, uint8_t(height | flow), height}, Case{0, rtemAutoSizeWidth, rtemAutoSizeWidth}}) {
        TShownEditor e;
        e.edit.Core().SetEditBoxModes(c.before);
        e.edit.Core().SetEditBoxModes(c.set);
        // The casts make the failure message print numbers; a uint8_t sent to a stream comes out
        // as a character.
        EXPECT_EQ(e.edit.Core().EditBoxModes(), c.kept) << int(c.before) << " " << int(c.set);
    }
}

TEST(EditorView, ABoxOfLimitedHeightShowsNoVerticalBar) {
    struct Case {
        TRtScrollStyle set;
        TRtScrollStyle got;
    };
    using S = TRtScrollStyle;
    // Limiting the height takes the vertical part out of the requested style: both bars become the
    // horizontal one, and the vertical bar alone becomes none.
    for (const Case& c : {Case{S::ssBoth, S::ssHorizontal}, Case{S::ssVertical, S::ssNone},
                          Case{S::ssHorizontal, S::ssHorizontal}, Case{S::ssNone, S::ssNone}}) {
        TShownEditor e;
        e.edit.Core().SetEditBoxModes(rtemLimitTextHeight);
        e.edit.Core().SetScrollBars(c.set);
        EXPECT_EQ(e.edit.Core().ScrollBars(), c.got);
        // Wrapped at the window it has no bars at all.
        e.edit.Core().SetEditBoxModes(rtemLimitTextHeight | rtemLimitTextWidth);
        e.edit.Core().SetScrollBars(c.set);
        EXPECT_EQ(e.edit.Core().ScrollBars(), S::ssNone);
    }
    // An editor without the height limit, for comparison. With only the horizontal bar asked for,
    // the vertical policy stays off although forty lines overflow the window; asking for both
    // turns it on, and the maximum above 0 shows there is something to scroll.
    TShownEditor e;
    e.edit.Core().SetScrollBars(TRtScrollStyle::ssHorizontal);
    for (int i = 0; i < 40; ++i) e.edit.Core().TypeChars("Zeile\r");
    EXPECT_EQ(e.edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    e.edit.Core().SetScrollBars(TRtScrollStyle::ssBoth);
    EXPECT_EQ(e.edit.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_GT(e.edit.verticalScrollBar()->maximum(), 0);
}

// Typing follows the cursor down to the text's end; the bar keeps showing
// where the view is, there and back at the start.
TEST(EditorView, TheVerticalBarHoldsTheViewPlaceAtTheTextsEnd) {
    TShownEditor e;
    for (int i = 0; i < 40; ++i) {
        e.Type("Zeile");
        e.Key(Qt::Key_Return, Qt::NoModifier, "\r");
    }
    QScrollBar* bar = e.edit.verticalScrollBar();
    // The view must have scrolled by now; at position 0 the comparisons of bar and view below
    // would hold without showing anything.
    ASSERT_GT(e.edit.Core().VertPosition(), 0);
    EXPECT_EQ(bar->value(), e.edit.Core().VertPosition());
    EXPECT_EQ(bar->value(), bar->maximum());
    e.Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(e.edit.Core().VertPosition(), 0);
    e.Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), e.edit.Core().VertPosition());
}

namespace {

// What the window shows of the vertical bar differs from a fresh paint of it.
std::string BarDifference(TRtCustomRtfEdit& edit, TBarPaints& paints) {
    QScrollBar* bar = edit.verticalScrollBar();
    // The picture belongs to the window and may be missing. That is reported as text, so a caller
    // expecting an empty string fails with a reason instead of reading through a null pointer.
    const QImage* shown = ShownPicture(*edit.window());
    if (!shown) return "no picture shown";
    // grab() makes the bar paint itself, and that paint must not be counted, so the filter is off
    // while it runs. It is installed again afterwards, which means a caller always gets the bar
    // back with the counter attached.
    bar->removeEventFilter(&paints);
    const QImage fresh = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bar->installEventFilter(&paints);
    // The fresh picture holds the bar alone and the shown one the whole window, so the bar's top
    // left corner is mapped to the window to line them up.
    return PixelDifference(*shown, bar->mapTo(edit.window(), QPoint()), fresh);
}

// 300 short paragraphs in a window of 1000 x 700 pixels.
void ShowLongText(TShownEditor& e) {
    // The size is fixed before the text is loaded, so the tests using it start from the same
    // window and the text is far longer than the view.
    e.edit.resize(1000, 700);
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 300; ++i) rtf += "Zeile " + std::to_string(i) + " mit ein paar W\\'f6rtern mehr\\par ";
    e.edit.SetText(rtf + "}");
}

}  // namespace

// Each line a letter wraps into in a long text changes the bar's range, and
// moves its handle only now and then by a pixel; at the text's end the view
// follows the cursor down and the handle stays at the bar's end, though the
// range grows before the view moves. The bar is painted again only when its
// handle moves, and always shows what a fresh paint of it shows.
TEST(EditorView, TheVerticalBarIsPaintedAgainOnlyWhereItsLookChanges) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "at the end" : "in the middle");
        TShownEditor e;
        ShowLongText(e);
        TRtEditText& text = e.edit.Text();
        if (atEnd) {
            e.Key(Qt::Key_End, Qt::ControlModifier);
        } else {
            // The paragraphs have about 35 letters each, so index 4000 lies well inside the 300 of
            // them. End then puts the cursor behind the line's last letter, where typing lengthens
            // the line until it wraps.
            e.edit.Core().SetCursorIndex(4000);
            e.Key(Qt::Key_End);
            // The cursor's line in the middle of the view: the view stays where it is.
            text.VertScrollRequest(4, text.Cursor.line->yPos - text.VisibleLayoutHeight / 2);
        }
        // Paints still pending from loading and scrolling are delivered before the filter is
        // installed, so they are not counted as paints caused by typing.
        QCoreApplication::processEvents();
        QScrollBar* bar = e.edit.verticalScrollBar();
        const int32_t range = bar->maximum();
        const int32_t view = bar->value();
        TBarPaints paints;
        bar->installEventFilter(&paints);
        // Counts the lines of the paragraph the cursor is in at the moment of the call; a rise by
        // one tells that the letter just typed made it wrap.
        const auto lines = [&text] {
            int32_t n = 0;
            for (const TLine* l = text.Cursor.par->firstLine; l; l = l->next) ++n;
            return n;
        };
        constexpr int kWraps = 8;
        int wrapPaints = 0;
        for (int wrap = 0; wrap < kWraps; ++wrap) {
            const int32_t before = lines();
            // The limit of 200 letters keeps the loop finite: if the paragraph never wraps, the
            // assertion after it fails instead of the test hanging.
            for (int i = 0; i < 200 && lines() == before; ++i) {
                // Resetting before each letter leaves in the counter, when the loop ends, just the
                // paints caused by the letter that wrapped the line.
                paints.count = 0;
                e.Type("x");
                // Widget updates are painted when the event loop runs, so the events are processed
                // here; otherwise a paint would be counted for a later letter or missed.
                QCoreApplication::processEvents();
            }
            ASSERT_EQ(lines(), before + 1);
            wrapPaints += paints.count;
            EXPECT_EQ(BarDifference(e.edit, paints), "") << wrap;
        }
        EXPECT_GT(bar->maximum(), range);
        // The range grows in both runs, but the view may move only at the text's end; in the
        // middle it has to stay where it was or move no further down.
        EXPECT_EQ(bar->value() > view, atEnd);
        // Eight wraps must cause fewer than eight paints of the bar. Painting it for each change
        // of its range would give at least eight.
        EXPECT_LT(wrapPaints, kWraps);
    }
}

// A handle moved by a page, a drag or the wheel is painted where it
// stands, and where it stood shows the groove again; the arrow at an end
// the handle comes to or leaves shows whether it can be pressed.
TEST(EditorView, TheVerticalBarShowsItsHandleWhereverItMoved) {
    TShownEditor e;
    ShowLongText(e);
    e.edit.Core().SetCursorIndex(3000);
    QCoreApplication::processEvents();
    TBarPaints paints;
    QScrollBar* bar = e.edit.verticalScrollBar();
    bar->installEventFilter(&paints);
    // A wheel event sent straight to the viewport. Qt counts 120 as one notch; a positive angle
    // scrolls towards the start, a negative one towards the end.
    const auto wheel = [&](int angle) {
        const QPointF at(100, 100);
        QWheelEvent event(at, e.edit.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(e.edit.viewport(), &event);
    };
    // The moves build on each other, so their order matters. Going to 0 and turning down, then up,
    // leaves the start and heads back to it; the last three do the same at the maximum. The step
    // from half the maximum to one more is the smallest the bar can make.
    const std::vector<std::function<void()>> moves = {
        [&] { e.Key(Qt::Key_PageDown); },
        [&] { e.Key(Qt::Key_Down); },
        [&] { e.Key(Qt::Key_PageUp); },
        [&] { bar->setValue(bar->value() + bar->pageStep() / 3); },
        [&] { bar->setValue(bar->maximum() / 2); },
        [&] { bar->setValue(bar->maximum() / 2 + 1); },
        [&] { bar->setValue(0); },
        [&] { wheel(-120); },
        [&] { wheel(120); },
        [&] { bar->setValue(bar->maximum()); },
        [&] { wheel(120); },
        [&] { wheel(-120); },
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        moves[i]();
        // The comparison reads the picture the window shows, so the repaint caused by the move has
        // to be delivered first. The index in a failure tells which move it was.
        QCoreApplication::processEvents();
        EXPECT_EQ(BarDifference(e.edit, paints), "") << i;
    }
}

// The bar dragged further than a window lands the view on a line's top
// (half a line further up, say): the bar shows where the view is.
TEST(EditorView, TheBarShowsWhereALongJumpLanded) {
    TShownEditor e;
    for (int i = 0; i < 60; ++i) e.edit.Core().TypeChars("Zeile\r");
    // Typing leaves the view at the end of the text; from the start, the jump below is sure to be
    // a long one.
    e.Key(Qt::Key_Home, Qt::ControlModifier);
    QScrollBar* bar = e.edit.verticalScrollBar();
    const TLine* line = e.edit.Text().FirstPar()->firstLine;
    // Line heights are in unzoomed units and the bar counts zoomed ones, hence the scaling. With
    // lines of 16 pixels at 100 % this asks for 328 and the view must land on 320, the top of the
    // line at index 20; the bar's own value has to follow it back.
    bar->setValue(e.edit.Text().ScaleByZoom(20 * line->height + line->height / 2));
    EXPECT_EQ(e.edit.Core().VertPosition(), e.edit.Text().ScaleByZoom(20 * line->height));
    EXPECT_EQ(bar->value(), e.edit.Core().VertPosition());
}

// A text that comes to fit the window, zoomed out or in a window made
// higher, is shown from its start: no line stays out of sight without a bar.
TEST(EditorView, ATextThatComesToFitIsShownFromItsStart) {
    for (const bool zoom : {true, false}) {
        SCOPED_TRACE(zoom);
        TShownEditor e;
        for (int i = 0; i < 30; ++i) e.edit.Core().TypeChars("Zeile\r");
        // Typing has to have scrolled the view down, or there would be no offset left for the zoom
        // or the resize to take away.
        ASSERT_GT(e.edit.Core().VertPosition(), 0);
        if (zoom) {
            e.edit.SetZooming(25);
        } else {
            e.edit.resize(500, 1000);
            QCoreApplication::processEvents();
        }
        // With a maximum of 0 the bar can no longer scroll, so an offset left in the view would
        // hide the first lines for good.
        EXPECT_EQ(e.edit.verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(e.edit.Core().VertPosition(), 0);
    }
}

// The horizontal bar offers what the view scrolls to: its end shows the
// text's right end, in the page view the page's right edge.
TEST(EditorView, TheHorizontalBarsEndIsTheViewsEnd) {
    for (const uint16_t mode : {rtlayNormal, rtlayFullLayout}) {
        SCOPED_TRACE(mode);
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        core.SetLayoutMode(mode);
        // At double size the content is wider than the window, which gives the horizontal bar a
        // range to test; the assertion below makes sure of it.
        core.SetZooming(200);
        e.edit.Core().TypeChars("Breit");
        QScrollBar* bar = e.edit.horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        EXPECT_EQ(core.HorzPosition(), bar->value());
        TRtEditText& t = e.edit.Text();
        const TTextHeader& h = t.Header();
        // The right edge in unzoomed units: that of the text area in the normal view, and that of
        // the paper, after the gap to its left, in the page view.
        const int32_t right = mode == rtlayNormal ? t.TextLeft() + t.TextAreaWidth()
                                                  : t.EditorPageGap + h.PageWidthPx;
        // HorzScroll is added to the edge, so it has to be negative for an edge beyond the window
        // to come to its right border. The tolerance of 4 leaves room for rounding in the scaling.
        EXPECT_NEAR(t.ScaleByZoom(t.LeftInset + t.HorzScroll + right), core.ViewWidth(), 4);
    }
}

// A touch pad turns the wheel by parts of a notch: they add up to notches.
TEST(EditorView, WheelTurnsShortOfANotchAddUp) {
    TShownEditor e;
    for (int i = 0; i < 60; ++i) e.edit.Core().TypeChars("Zeile\r");
    e.Key(Qt::Key_Home, Qt::ControlModifier);
    const auto turn = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent wheel(at, e.edit.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(e.edit.viewport(), &wheel);
    };
    turn(-120);
    // How far one whole notch moves the view, measured here so that the test does not depend on
    // the line height or the scroll step.
    const int32_t notch = e.edit.Core().VertPosition();
    ASSERT_GT(notch, 0);
    turn(120);
    ASSERT_EQ(e.edit.Core().VertPosition(), 0);
    // Two parts of 40 make 80, short of the 120 of a notch, so the view must not move yet; the
    // third completes it and moves the view as far as one whole notch.
    turn(-40);
    turn(-40);
    EXPECT_EQ(e.edit.Core().VertPosition(), 0);
    turn(-40);
    EXPECT_EQ(e.edit.Core().VertPosition(), notch);
    // A turn back starts anew.
    turn(-80);
    turn(40);
    EXPECT_EQ(e.edit.Core().VertPosition(), notch);
}

TEST(EditorView, MaxLengthStopsTypingAndNegativeMeansNoLimit) {
    TShownEditor e;
    e.edit.Core().SetMaxLength(8);  // the paragraph end counts two
    e.Type(QStringLiteral("abcdefghij"));
    EXPECT_EQ(e.Plain(), "abcde");
    // Deleting one letter makes room for exactly one other: the text is back at its limit with
    // "abcdZ".
    e.Key(Qt::Key_Backspace);
    e.Type(QStringLiteral("Z"));
    EXPECT_EQ(e.Plain(), "abcdZ");
    // A negative limit is stored as 0, which stands for no limit, so all three letters typed next
    // go in.
    e.edit.Core().SetMaxLength(-3);
    EXPECT_EQ(e.edit.Core().MaxLength(), 0);
    e.Type(QStringLiteral("xyz"));
    EXPECT_EQ(e.Plain(), "abcdZxyz");
}

TEST(EditorView, AFullBoxOfLimitedHeightTakesNoMoreTextButStillDeletes) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.SetEditBoxModes(rtemLimitTextHeight);
    for (int i = 0; i < 60; ++i) e.Type(QStringLiteral("Zeile\r"));
    const std::string limited = e.Plain();
    // Plain() shows a paragraph end as a bar, so counting bars counts the lines that were
    // accepted.
    EXPECT_LT(std::count(limited.begin(), limited.end(), '|'), 60) << "typing stops at the box's bottom";
    EXPECT_TRUE(core.CanEdit()) << "a line that is not full still takes text";

    // A text loaded taller than the box: nothing more goes in, deleting still works.
    core.SetTextLoadFormat("ANSI");
    std::string tall;
    for (int i = 0; i < 60; ++i) tall += "Zeile\r\n";
    // Loading is not held to the box's height as typing is, which is how the text can become
    // taller than the box.
    core.SetText(tall);
    EXPECT_FALSE(core.CanEdit());
    const std::string full = e.Plain();
    // Both ways in are tried, keys and InsertText, and neither may change a text that already
    // overfills the box.
    e.Type(QStringLiteral("abc"));
    core.InsertText("xyz");
    EXPECT_EQ(e.Plain(), full);
    // The cursor stands after "Zei", so Backspace takes the "i" and leaves "Zele".
    e.edit.Text().SetCursorToIndex(3);
    e.Key(Qt::Key_Backspace);
    EXPECT_EQ(e.Plain().substr(0, 5), "Zele|");
    core.SetReadOnly(true);
    EXPECT_FALSE(core.CanEdit());
}

TEST(EditorProperties, DefaultsAfterCreation) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    TRtEditText& t = e.edit.Text();
    EXPECT_EQ(core.LayoutMode(), rtlayNormal);
    EXPECT_EQ(core.AutoZoom(), rtAutoZoomOff);
    EXPECT_EQ(core.Zooming(), 100);
    EXPECT_EQ(core.Resizing(), 100);
    EXPECT_EQ(core.EditBoxModes(), 0);
    EXPECT_EQ(core.MaxLength(), 0);
    EXPECT_EQ(core.ClipboardOptions, 0);
    EXPECT_TRUE(core.DragAndDropSupport);
    EXPECT_FALSE(core.OneClickHyperlink);
    EXPECT_FALSE(core.NoBlockMarking());
    EXPECT_FALSE(core.CaretDisabled);
    EXPECT_FALSE(core.ReadOnly());
    EXPECT_TRUE(t.InsertMode);
    EXPECT_EQ(core.TextSaveFormat(), "AUTO");
    EXPECT_EQ(core.TextLoadFormat(), "AUTO");
    for (uint32_t option : {rtTableResizing, rtTableColumnResizing, rtObjectMoving, rtObjectResizingWidth,
                            rtObjectResizingHeight, rtObjectResizingKeepRatio, rtObjectSelecting, rtObjectDeletion,
                            rtSpreadsheetCursorMovement, rtActivateUndo, rtActivateUndoHotkey, rtMoveCPOnPageUpDown}) {
        EXPECT_TRUE(t.EditOptions & option) << option;
    }
    // The three options are tested in one mask: a single one of them set by default makes the
    // check fail.
    EXPECT_FALSE(t.EditOptions & (rtNoEditOutsideTable | rtTableOneCellResizing | rtAlwaysInsert));
    EXPECT_TRUE(e.edit.WantTabs);
    EXPECT_FALSE(e.edit.HyperLinkCursor.has_value());
}

TEST(EditorProperties, NoBlockMarkingCaretDisabledAndWantTabs) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    e.Type(QStringLiteral("eins zwei drei"));
    e.edit.Text().SetSelection(0, 4);
    // Turning the mode on also drops the selection made just before, besides keeping new ones from
    // being made by mouse.
    core.SetNoBlockMarking(true);
    EXPECT_FALSE(e.edit.Text().HasSelection());
    e.DoubleClick(e.PointOfChar(6));
    EXPECT_FALSE(e.edit.Text().HasSelection()) << "no word selection";
    e.Mouse(QEvent::MouseButtonPress, e.PointOfChar(1));
    e.Mouse(QEvent::MouseMove, e.PointOfChar(8));
    e.Mouse(QEvent::MouseButtonRelease, e.PointOfChar(8));
    EXPECT_FALSE(e.edit.Text().HasSelection()) << "no selection by dragging";
    // Dragging still moves the cursor to where the button was released; only the selection is left
    // out.
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 8);
    // The same double click as before now selects the word, which shows that the mode, and not the
    // place clicked, held the selection back.
    core.SetNoBlockMarking(false);
    e.DoubleClick(e.PointOfChar(6));
    EXPECT_EQ(e.Selected(), "zwei");

    core.CancelSelection();
    core.CaretDisabled = true;
    e.edit.Text().SetCursorToIndex(0);
    e.Click(e.PointOfChar(10));
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), 0) << "a press places no cursor";
    EXPECT_FALSE(core.CaretVisible());
    core.CaretDisabled = false;

    e.edit.WantTabs = false;
    // Without WantTabs the Tab key puts no tab into the text.
    e.Key(Qt::Key_Tab);
    EXPECT_EQ(e.Plain(), "eins zwei drei");
}

TEST(EditorDisplay, ViewAndEditOptionsAreSharedOnlyWhenAsked) {
    TShownEditor a;
    TShownEditor b;
    TShownEditor c;
    // The edit options an editor starts with, the base of the values below; new options are added
    // to them so that the defaults stay set.
    const uint32_t edit = b.edit.Core().EditOptions();
    a.edit.Core().SetViewOptions(rtShowCR);
    EXPECT_EQ(b.edit.Core().ViewOptions(), 0u);
    // The flags are static and apply to all editors alive. From here on a change of view options
    // in one reaches the others, while the edit options changed in the same editor stay its own.
    TRtEditorCore::SharingFlags = TRtEditorCore::kShareViewOptions;
    a.edit.Core().SetViewOptions(rtShowTAB);
    a.edit.Core().SetEditOptions(edit | rtAlwaysInsert);
    for (TShownEditor* e : {&a, &b, &c}) EXPECT_EQ(e->edit.Core().ViewOptions(), uint32_t(rtShowTAB));
    EXPECT_EQ(b.edit.Core().EditOptions(), edit) << "edit options are not shared";
    TRtEditorCore::SharingFlags = TRtEditorCore::kShareEditOptions;
    c.edit.Core().SetEditOptions(edit | rtUseHyphenation);
    // Sharing hands over the whole value instead of adding to it: the first editor loses the
    // rtAlwaysInsert it had been given alone.
    for (TShownEditor* e : {&a, &b, &c}) EXPECT_EQ(e->edit.Core().EditOptions(), edit | rtUseHyphenation);
    // Static flags outlive the three editors, so they are cleared for the tests that run after
    // this one.
    TRtEditorCore::SharingFlags = 0;
    EXPECT_EQ(TRtEditorCore::Editors().size(), 3u);
}

TEST(EditorDisplay, ShowingHiddenTextLaysTheLineOutAgain) {
    TShownEditor e;
    e.Type(QStringLiteral("abXXXXcd"));
    TRtEditText& t = e.edit.Text();
    for (int32_t i = 2; i < 6; ++i) {
        // Turns an index in the paragraph into a line and an offset in it: full lines are
        // subtracted until the rest falls into the current one. It works also where the paragraph
        // has wrapped.
        TLine* line = t.FirstPar()->firstLine;
        int32_t at = i;
        while (at >= int32_t(line->Length()) && line->next) {
            at -= int32_t(line->Length());
            line = line->next;
        }
        // The attributes are read, changed and written back, so each letter keeps its font and
        // other styles and only gains the hidden one.
        TAttr attr = t.GetAttr(line, at);
        attr.style |= afsHidden;
        t.PutAttr(line, at, attr);
    }
    // The text is laid out again before the first measurement, so `hidden` is the width with the
    // four X taking no room.
    e.edit.Core().ReformatAll(true);
    const auto width = [&] {
        TParagraph* par = t.FirstPar();
        TLine* last = TRtRTFText::GetLastLine(par);
        return t.CharIndexToX(par, last, int32_t(last->Length()));
    };
    const int32_t hidden = width();
    e.edit.Core().SetViewOptions(rtShowInvisibleText);
    EXPECT_GT(width(), hidden + 10);
    e.edit.Core().SetViewOptions(rtShowInvisibleText | rtShowCR);  // repaint only
    e.edit.Core().SetViewOptions(0);
    EXPECT_EQ(width(), hidden);
}

TEST(EditorDisplay, TheHeaderIsEditedBesideTheBody) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    int switched = 0;
    core.OnWorkOnTextChanged = [&] { ++switched; };
    e.Type(QStringLiteral("Inhalt"));
    core.SetWorkOnText(1);
    EXPECT_EQ(core.WorkOnText(), 1);
    e.Type(QStringLiteral("Kopf"));
    EXPECT_EQ(e.Plain(), "Kopf");
    core.SetWorkOnText(0);
    EXPECT_EQ(e.Plain(), "Inhalt");
    EXPECT_EQ(switched, 2);
    // A number that names no part leaves the editor on the body, where it was.
    core.SetWorkOnText(7);  // no such part
    EXPECT_EQ(core.WorkOnText(), 0);
    // GetText writes in the save format. RTF carries the header as well as the body, so both words
    // must be found although only the body is being edited.
    core.SetTextSaveFormat("RTF");
    const std::string rtf = core.GetText();
    EXPECT_NE(rtf.find("Kopf"), std::string::npos);
    EXPECT_NE(rtf.find("Inhalt"), std::string::npos);
}

TEST(EditorDisplay, KeepPositionRestoresOnlyAtTheOutermostEnd) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    for (int i = 0; i < 80; ++i) core.TypeChars("Zeile\r");
    core.ScrollVertTo(200);
    // The position is read back instead of taken as 200, since the view may come to rest elsewhere
    // than asked.
    const int32_t kept = core.VertPosition();
    ASSERT_GT(kept, 0);
    core.BeginKeepPosition();
    // Two begins need two ends: the first end leaves the view at 0, the second brings back the
    // position kept, and a third without a begin changes nothing.
    core.BeginKeepPosition();
    core.ScrollVertTo(0);
    core.EndKeepPosition(true);
    EXPECT_EQ(core.VertPosition(), 0);
    core.EndKeepPosition(true);
    EXPECT_EQ(core.VertPosition(), kept);
    core.EndKeepPosition(true);  // unbalanced: nothing
    EXPECT_EQ(core.VertPosition(), kept);
}

TEST(EditorDisplay, PaperColourAndFrame) {
    TShownEditor e;
    e.edit.Core().SetColor(gdi::Rgb(255, 255, 0));
    // The mask takes off the alpha byte of the pixel. What remains is red, green, blue from the
    // high byte down, so yellow reads 0xFFFF00. The point lies on empty paper.
    EXPECT_EQ(e.edit.Grab().pixel(200, 200) & 0xFFFFFF, 0xFFFF00u);
    e.edit.Core().SetColorDesktop(gdi::Rgb(0, 0, 255));
    EXPECT_EQ(e.edit.Core().ColorDesktop(), gdi::Rgb(0, 0, 255));
    e.edit.SetBorderStyle(false);
    EXPECT_FALSE(e.edit.BorderStyle());
    e.edit.SetBorderStyle(true);
    EXPECT_TRUE(e.edit.BorderStyle());
}

TEST(EditorView, InThePageViewTheArrowShowsBesideThePage) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Seite");
    // At 40 % the page is narrower than the window, which leaves room beside it for the pointer;
    // the assertion further down checks that at least 10 pixels are there.
    core.SetZooming(40);
    // Sends a mouse move without a button, which makes the editor choose the pointer's shape, and
    // returns the shape the viewport then has.
    const auto shapeAt = [&](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 60), e.edit.viewport()->mapToGlobal(QPointF(x, 60)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(e.edit.viewport(), &move);
        return e.edit.viewport()->cursor().shape();
    };
    EXPECT_EQ(shapeAt(400), Qt::IBeamCursor) << "the normal view has no page";
    core.SetLayoutMode(rtlayFullLayout);
    TRtEditText& t = e.edit.Text();
    const int pageRight = t.ScaleByZoom(t.LeftInset + t.EditorPageGap + t.Header().PageWidthPx);
    ASSERT_LT(pageRight + 10, core.ViewWidth());
    EXPECT_EQ(shapeAt(pageRight / 2), Qt::IBeamCursor);
    EXPECT_EQ(shapeAt(pageRight + 8), Qt::ArrowCursor);
}

// Assign takes another editor's whole text with its look (whatever formats
// the two use), its double-byte options and its header and footer rule; the
// view keeps its place.
TEST(EditorDisplay, AssignTakesTheTextItsLookAndRules) {
    TShownEditor source;
    TShownEditor e;
    TRtEditorCore& from = source.edit.Core();
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < 60; ++i) rtf += "{\\b fett} Zeile\\par ";
    from.SetTextLoadFormat("RTF");
    source.edit.SetText(rtf + "}");
    // The source saves plain text and the target loads plain text. Had Assign gone through these
    // formats, the bold letters checked below would be lost; afterwards both settings must still
    // be as they were.
    from.SetTextSaveFormat("ANSI");
    from.SetDBCSMode(rtdb_Enabled | rtdb_CalcCharWidth);
    source.edit.Text().PrintHeaderFooter = rtrNotOnFirstPage;
    TRtEditorCore& core = e.edit.Core();
    core.SetTextLoadFormat("ANSI");
    for (int i = 0; i < 80; ++i) core.TypeChars("alt\r");
    core.ScrollVertTo(200);
    const int32_t kept = core.VertPosition();
    ASSERT_GT(kept, 0);

    e.edit.Assign(source.edit);
    EXPECT_EQ(e.Plain().substr(0, 21), "fett Zeile|fett Zeile");
    TRtEditText& t = e.edit.Text();
    EXPECT_TRUE(t.GetAttr(t.FirstPar()->firstLine, 0).style & afsBold);
    // In "fett Zeile" offset 0 is the bold "f" and offset 5 the "Z" after the space, outside the
    // bold group.
    EXPECT_FALSE(t.GetAttr(t.FirstPar()->firstLine, 5).style & afsBold);
    EXPECT_EQ(core.DBCSMode(), rtdb_Enabled | rtdb_CalcCharWidth);
    EXPECT_EQ(t.PrintHeaderFooter, rtrNotOnFirstPage);
    EXPECT_EQ(core.VertPosition(), kept);
    EXPECT_EQ(core.TextLoadFormat(), "ANSI");
    EXPECT_EQ(from.TextSaveFormat(), "ANSI");
}

// For a vertical ruler: the top of the page that begins at or after the
// cursor line, and the page's height; unless any line will do, that line
// must lie in the window.
TEST(EditorView, PageRulerInfoFindsThePageThatStartsFromTheCursorOn) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.SetLayoutMode(rtlayFullLayout);
    core.TypeChars("eins\rzwei");
    // Ctrl+Return starts a new page, so the text has two lines on the first page and "drei" on the
    // second. Ctrl+Home then puts the cursor on the first line, where the first page begins.
    core.KeyDown(Qt::Key_Return, Qt::ControlModifier);
    core.TypeChars("drei");
    core.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    TRtEditText& t = e.edit.Text();
    int32_t firstTop = 0;
    int32_t height = 0;
    ASSERT_TRUE(core.GetPageRulerInfo(false, firstTop, height));
    // The page height goes from 1440ths of an inch to layout pixels, with MulDiv rounding to the
    // nearest: 15840 at 96 pixels to the inch give 1056.
    EXPECT_EQ(height, MulDiv(t.Header().PageHeight(), t.Header().LayoutResY, 1440));
    core.KeyDown(Qt::Key_Down, Qt::NoModifier);  // "zwei": the next page starts below the window
    int32_t top = 0;
    EXPECT_FALSE(core.GetPageRulerInfo(false, top, height));
    ASSERT_TRUE(core.GetPageRulerInfo(true, top, height));
    EXPECT_GT(top, core.ViewHeight());
    // The tops of two pages lie one page height and two half gaps apart, scaled by the zoom; 3
    // pixels are allowed for rounding.
    EXPECT_NEAR(top - firstTop, t.ScaleByZoom(t.Header().PageHeightPx + 2 * t.PageGapHalf), 3);
}
