// The editor's text painted into other canvases: lines of the text laid out
// as printed (the fine layout mode), and the text flowed into rectangles.
#include "EditorFixture.h"

#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/CanvasGeometry.h"
#include "platform/gdi/RecordingCanvas.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"
#include "support/WholeRepaint.h"

#include <QtGui/QFont>
#include <QtGui/QPaintEvent>
#include <QtGui/QRawFont>
#include <QtGui/QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

// Rows of the picture holding any ink, as (first, last) of the inked band; {-1, -1} when blank.
std::pair<int, int> InkRows(const QImage& image, int left = 0, int right = -1) {
    if (right < 0) right = image.width();
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

int InkColumnsRight(const QImage& image) {
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
        }
    }
    return right;
}

}  // namespace

TEST(EditorCanvasPaint, EachWayRefusesTheOtherLayoutMode) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.Name = "Zellentext";
    core.TypeChars("Eins");
    gdi::BitmapCanvas canvas(200, 100, 96);
    const std::string wrong = GetEngineMessage(meWrongScreenmode) + "Zellentext";
    try {
        core.PaintLinesToCanvas(canvas, 0, 0, 0, 0, 0);
        ADD_FAILURE() << "painted lines in the screen mode";
    } catch (const ERtEngineModeError& error) {
        EXPECT_EQ(std::string(error.what()), wrong);
    }
    core.SetScreenResMode(rm1440);
    EXPECT_EQ(core.ScreenResMode(), rm1440);
    EXPECT_THROW(core.PaintPageToCanvas(canvas, 0, 1, 0, 100, 100, 0), ERtEngineModeError);
    EXPECT_EQ(core.PaintLinesToCanvas(canvas, 0, 0, 0, 0, 0), 0);
}

TEST(EditorCanvasPaint, LinesOfTheFineLayoutGoWhereTheyAreAsked) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Eins\rZwei\rDrei");
    core.SetScreenResMode(rm1440);
    core.SetZooming(200);
    const QImage before = e.edit.Grab();
    struct Case {
        int32_t lineCount, firstLine, maxHeight;
        int32_t next;
        bool ink;
    };
    // Layout units are twips here: y = 720 is half an inch, 48 pixels at 96 dpi.
    for (const Case& c : {Case{1, 1, 0, 2, true}, Case{0, 1, 0, 0, true}, Case{0, 2, 0, 0, true},
                          Case{0, 0, 20, 0 /* nothing fits */, false}, Case{0, 7, 0, -1, false}}) {
        gdi::BitmapCanvas canvas(300, 200, 96);
        const int32_t next = core.PaintLinesToCanvas(canvas, 720, c.lineCount, c.firstLine, c.maxHeight, 720);
        EXPECT_EQ(next, c.maxHeight > 0 ? c.firstLine : c.next) << c.firstLine;
        const auto [top, bottom] = InkRows(canvas.bitmap().image());
        EXPECT_EQ(top >= 0, c.ink) << c.firstLine;
        if (!c.ink) continue;
        // At 100 % whatever the editor's zoom: a 12-point line stays within a quarter inch.
        EXPECT_GE(top, 48);
        const int lines = c.lineCount > 0 ? c.lineCount : 3 - c.firstLine;
        EXPECT_LE(bottom, 48 + lines * 24) << c.firstLine;
        EXPECT_GE(InkColumnsRight(canvas.bitmap().image()), 48);
    }
    EXPECT_EQ(core.Zooming(), 200);
    EXPECT_TRUE(e.edit.Grab() == before);  // the editor's view as it was
}

TEST(EditorCanvasPaint, TextFlowsIntoRectanglesOfAWidth) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    std::string words;
    for (int i = 0; i < 40; ++i) words += "Etikett ";
    core.TypeChars(words);
    const int32_t linesBefore = [&] {
        int32_t n = 0;
        for (const TLine* l = e.edit.Text().FirstPar()->firstLine; l; l = l->next) ++n;
        return n;
    }();
    const QImage before = e.edit.Grab();

    // Rectangles 120 wide and 60 high side by side, until the text is used up.
    gdi::BitmapCanvas canvas(1200, 100, 96);
    EXPECT_EQ(core.PaintPageToCanvas(canvas, 0, 2, 0, 60, 120, 10), 0);
    const int32_t measured = core.PaintPageToCanvas(canvas, 0, 0, 0, 60, 120, 10);
    EXPECT_GT(measured, 0);
    EXPECT_EQ(core.PaintPageToCanvas(canvas, 0, 0, measured, 60, 120, 10), 2 * measured);  // lines of one height
    EXPECT_EQ(InkRows(canvas.bitmap().image()).first, -1);  // measuring paints nothing
    int32_t start = 0;
    int boxes = 0;
    do {
        const int32_t x = boxes * 150;
        const int32_t next = core.PaintPageToCanvas(canvas, x, 1, start, 60, 120, 10);
        ASSERT_TRUE(next == 0 || next > start) << boxes;
        start = next;
        ++boxes;
    } while (start != 0 && boxes < 8);
    core.PaintPageToCanvas(canvas, 0, 4, 0, 0, 0, 0);
    EXPECT_GT(boxes, 2);
    EXPECT_LT(boxes, 8);
    const QImage image = canvas.bitmap().image();
    const auto [top, bottom] = InkRows(image);
    EXPECT_GE(top, 10);
    EXPECT_LE(bottom, 70);
    for (int b = 0; b < boxes; ++b) {
        // Each rectangle's text starts at its top; nothing in the gap right of it.
        const auto [boxTop, boxBottom] = InkRows(image, b * 150, b * 150 + 120);
        EXPECT_TRUE(boxTop >= 10 && boxTop < 20) << b << " " << boxTop;
        if (b + 1 < boxes) EXPECT_GT(boxBottom, 40) << b;  // full rectangles hold several lines
        const int gapLeft = b * 150 + 122;
        EXPECT_EQ(InkRows(image, gapLeft, gapLeft + 26).first, -1) << b;
    }
    int32_t linesAfter = 0;
    for (const TLine* l = e.edit.Text().FirstPar()->firstLine; l; l = l->next) ++linesAfter;
    EXPECT_EQ(linesAfter, linesBefore);
    EXPECT_TRUE(e.edit.Grab() == before);
}

namespace {

// Flows an editor's text into a rectangle at (100, 10) of a canvas, 300
// wide (room on the left where nothing may show); answers the next start.
int32_t FlowInto(TRtEditorCore& core, gdi::BitmapCanvas& canvas, int32_t start, int32_t height) {
    return core.PaintPageToCanvas(canvas, 100, 1, start, height, 300, 10);
}

// The height of one line of a text of lines of one height.
int32_t LineHeightOf(TRtEditorCore& core, int32_t lines) {
    gdi::BitmapCanvas canvas(320, 400, 96);
    core.PaintPageToCanvas(canvas, 0, 0, 0, 0, 300, 0);  // measures only
    return core.LastPaintedBottom() / lines;
}

}  // namespace

// A character position starts the flow exactly there, the rest of its line
// where a line would start; the answer is the position after the last line.
TEST(EditorCanvasPaint, FlowFromACharacterPositionBeginsExactlyThere) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Erste Zeile\rZweite Zeile\rDritte Zeile");
    core.PrintFlags = TRtEditorCore::rtpfCharacterStart;
    const int32_t twoLines = LineHeightOf(core, 3) * 2 + 2;
    struct Case {
        int32_t start, next;
    };
    // "Erste Zeile" holds positions 0 to 11 (its end), "Zweite Zeile" 12 to 24.
    for (const Case c : {Case{0, 25}, Case{6, 25}, Case{11, 0}, Case{12, 0}, Case{25, 0}, Case{99, -1}}) {
        gdi::BitmapCanvas canvas(420, 80, 96);
        EXPECT_EQ(FlowInto(core, canvas, c.start, twoLines), c.next) << c.start;
    }

    TShownEditor other;
    other.edit.Core().TypeChars("Zeile\rZweite Zeile");
    gdi::BitmapCanvas tail(420, 80, 96);
    gdi::BitmapCanvas alone(420, 80, 96);
    FlowInto(core, tail, 6, twoLines);
    EXPECT_EQ(FlowInto(other.edit.Core(), alone, 0, twoLines), 0);
    const QImage a = tail.bitmap().image();
    const QImage b = alone.bitmap().image();
    // The same lines at the same places; a glyph's edge may differ where
    // the line's run kerned it against the letter before.
    EXPECT_EQ(InkRows(a), InkRows(b));
    EXPECT_EQ(InkColumnsRight(a), InkColumnsRight(b));
    int32_t inked = 0;
    int32_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            inked += qGray(b.pixel(x, y)) < 128;
            differing += (qGray(a.pixel(x, y)) < 128) != (qGray(b.pixel(x, y)) < 128);
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_LT(differing, inked / 20);
}

// A paragraph index starts at the paragraph's first line; empty lines at the
// start are passed over when asked; the flow can run on to the next page
// break whatever the rectangle's height.
TEST(EditorCanvasPaint, FlowStartsAtParagraphsSkipsEmptyLinesAndRunsToThePageBreak) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                 "Eins\\par\\par\\par Vier\\par F\\'fcnf\\page Sechs\\par}");
    const int32_t line = LineHeightOf(core, 6);
    struct Case {
        uint32_t flags, options;
        int32_t start, height, next;
        int inkTop;  // first inked row, -1 for none
    };
    const Case cases[] = {
        {TRtEditorCore::rtpfParagraphStart, 0, 3, line + 1, 4, 10},             // "Vier" is the fourth paragraph's line
        {0, 0, 1, line + 1, 2, -1},                                              // an empty line paints nothing
        {0, TRtEditorCore::rtpoSkipEmptyLines, 1, line + 1, 4, 10},             // ... and is passed over
        {TRtEditorCore::rtpfToPageBreak, 0, 0, line + 1, 5, 10},                // five lines up to "Sechs"
        {TRtEditorCore::rtpfToPageBreak, 0, 5, 1, 0, 10},                       // the last page to the end
        {TRtEditorCore::rtpfParagraphStart, 0, 9, line + 1, -1, -1},            // no such paragraph
    };
    for (const Case& c : cases) {
        core.PrintFlags = c.flags;
        core.PrintFlowOptions = c.options;
        gdi::BitmapCanvas canvas(420, 200, 96);
        EXPECT_EQ(FlowInto(core, canvas, c.start, c.height), c.next) << c.flags << " " << c.start;
        const int top = InkRows(canvas.bitmap().image()).first;
        if (c.inkTop < 0) {
            EXPECT_EQ(top, -1) << c.flags << " " << c.start;
        } else {
            EXPECT_TRUE(top >= c.inkTop && top < c.inkTop + line / 2) << c.flags << " " << c.start << " " << top;
        }
    }
    // Running to the page break paints all five lines, far past the height asked.
    core.PrintFlags = TRtEditorCore::rtpfToPageBreak;
    core.PrintFlowOptions = 0;
    gdi::BitmapCanvas canvas(420, 200, 96);
    FlowInto(core, canvas, 0, line + 1);
    EXPECT_GT(InkRows(canvas.bitmap().image()).second, 10 + 4 * line);
}

// The editor's look paints what the printout leaves out.
TEST(EditorCanvasPaint, FlowTakesThePrintoutsLookUnlessTheEditorsIsAsked) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.TypeChars("Etikett");
    e.edit.Text().PrintOptions = rtIgnoreText;
    for (const bool screenLook : {false, true}) {
        core.PrintFlags = screenLook ? TRtEditorCore::rtpfScreenLook : 0;
        gdi::BitmapCanvas canvas(420, 80, 96);
        FlowInto(core, canvas, 0, 60);
        EXPECT_EQ(InkRows(canvas.bitmap().image()).first >= 0, screenLook) << screenLook;
    }
}

// Scaled to the screen, a line's edges and base line round to whole pixels;
// the text must still end above the row where the next line (whose ground
// would wipe out the descenders' last row) or the ground below the text begins.
TEST(EditorCanvasPaint, DescendersEndAboveTheNextLinesRow) {
    for (const int zoom : {86, 75, 110}) {
        TShownEditor e;
        e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs18 Zeile 1 gjpqy\\par Zeile 2 gjpqy\\par "
                       "Zeile 3 gjpqy}");
        e.edit.Core().SetZooming(zoom);
        TRtEditText& t = e.edit.Text();
        std::vector<gdi::RecordedCall> runs;
        for (const gdi::RecordedCall& c : e.RecordedPaint(100000)) {
            if (c.op == gdi::RecordedCall::Op::Text) runs.push_back(c);
        }
        ASSERT_EQ(runs.size(), 3u) << zoom;
        const TParagraph* par = t.FirstPar();
        for (const gdi::RecordedCall& run : runs) {
            const gdi::XForm m = gdi::Canvas::LogicalToDevice(run.state);
            const double descent = (par->firstLine->height - par->firstLine->baseLine) * m.eM22;
            const int base = gdi::geometry::Map(m, run.points[0]).y;
            const int bottom = gdi::geometry::Map(m, {0, run.rect.bottom}).y;
            EXPECT_LE(base + descent, bottom) << zoom << " " << QString::fromStdU16String(run.text).toStdString();
            par = par->next;
        }
    }
}

namespace {

// How far above its ascent (and leading) a face draws its combining grave, in ems.
double GraveAboveAscent(const char* face) {
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(2048);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    const QRawFont raw = QRawFont::fromFont(font);
    const QChar grave(u'\u0300');
    quint32 glyph = 0;
    int count = 1;
    if (!raw.isValid() || !raw.glyphIndexesForChars(&grave, 1, &glyph, &count) || glyph == 0) return 0;
    return (-raw.boundingRect(glyph).top() - raw.ascent() - raw.leading()) / 2048;
}

}  // namespace

// A face may draw tone marks above its ascent, and so above the line's top:
// they show over the line before, at every zoom, as the print draws them.
TEST(EditorCanvasPaint, MarksAboveALinesTopShowOverTheLineBefore) {
    // Courier New stands for Liberation Mono (fonts-liberation2, which the setup installs).
    const double above = GraveAboveAscent("Courier New");
    if (above < 0.05) GTEST_SKIP() << "the face standing for Courier New draws its tone marks below its ascent";
    // "Label" has no descenders: above the second line's top only what reaches up from it differs.
    const auto paint = [](int zoom, const char* letters, QRect& above) {
        TShownEditor e;
        e.edit.resize(700, 600);
        e.edit.SetText(std::string("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs120 Label\\par ") +
                       letters + "\\par}");
        e.edit.SetZooming(zoom);
        TRtEditText& t = e.edit.Text();
        t.RepaintAll();
        TParagraph* second = t.FirstPar()->next;
        TLine* line = second->firstLine;
        const int top = t.ScaleByZoom(t.TopInset + line->yPos - t.VertScroll);
        const int left = t.ScaleByZoom(t.LeftInset + t.CharIndexToX(second, line, 0));
        const int right = t.ScaleByZoom(t.LeftInset + t.CharIndexToX(second, line, int32_t(line->Length())));
        // Rows wholly above the line's top, whichever way its edge rounds.
        above = QRect(left, 0, right - left, top - 1);
        return e.edit.Grab();
    };
    const auto ink = [](const QImage& image, const QRect& r) {
        int64_t sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) sum += 255 - qGray(image.pixel(x, y));
        }
        return sum;
    };
    for (const int zoom : {50, 100, 150, 200, 300}) {
        SCOPED_TRACE(zoom);
        // Marks of 60 points reaching `above` ems over the line's top: a row and more above the row of its top.
        ASSERT_GE(above * 60 * 96 / 72 * zoom / 100, 2.0);
        QRect rows;
        const QImage marked = paint(zoom, "\\u7847?\\u7847?\\u7846?", rows);  // "ầầẦ"
        QRect plainRows;
        const QImage plain = paint(zoom, "\\u226?\\u226?\\u194?", plainRows);  // "ââÂ"
        // The marks take one layout unit each: the lines end a part of a pixel apart.
        ASSERT_EQ(rows.bottom(), plainRows.bottom());
        rows &= plainRows;
        // At least two pixels' ink more.
        EXPECT_GT(ink(marked, rows) - ink(plain, rows), 2 * 255);
    }
}

namespace {

// A line, a selected table of three bordered rows and lines below it.
std::string SelectedTableRtf() {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Vorher\\par Zweite Zeile mit Text\\par ";
    const std::string cells = "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx2000"
                              "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx4000";
    for (const char* row : {"Eins\\cell Zwei", "Drei\\cell Vier", "F\\'fcnf\\cell Sechs"}) {
        rtf += "\\trowd" + cells + "\\intbl " + row + "\\cell\\row ";
    }
    for (int i = 0; i < 30; ++i) rtf += "Zeile " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

}  // namespace

// Every pixel of the view is painted anew: scrolled over a selection across
// a table, the view shows what a new view at that place shows, with nothing
// of the rows before left beside the table's right edge.
TEST(EditorCanvas, AViewScrolledOverASelectedTableIsPaintedWhole) {
    TShownEditor scrolled;
    scrolled.edit.SetText(SelectedTableRtf());
    scrolled.edit.Core().SetSelection(0, 60);
    scrolled.edit.Core().ScrollVertTo(0);
    scrolled.edit.Grab();
    for (int step = 1; step <= 3; ++step) {
        scrolled.edit.Core().VertScroll(1);
        TShownEditor fresh;
        fresh.edit.SetText(SelectedTableRtf());
        fresh.edit.Core().SetSelection(0, 60);
        fresh.edit.Core().ScrollVertTo(scrolled.edit.Core().VertPosition());
        EXPECT_TRUE(scrolled.edit.Grab() == fresh.edit.Grab()) << step;
    }
}

namespace {

// Counts the pixels the view's paint events cover.
class TPaintedArea : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += r.width() * r.height();
        }
        return false;
    }
    int64_t pixels = 0;
};

}  // namespace

// After each key the view updates only what the text painted and the
// caret's old and new places; the screen must show what the view's picture
// shows and what a paint of the whole view shows, caret included.
TEST(EditorCanvas, TheScreenAfterAKeyShowsWhatAWholePaintShows) {
    TShownEditor e;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ";
    for (int i = 0; i < 12; ++i) {
        rtf += "Absatz " + std::to_string(i) + " gr\\'fc\\'dfe {\\b fett} und \\'e4hnliche W\\'f6rter, " +
               std::string(size_t(i % 3) * 20, 'w') + " der Zeilen f\\'fcllt\\par ";
    }
    e.edit.SetText(rtf + "}");
    e.edit.Core().SetCursorIndex(400);
    TPaintedArea painted;
    e.edit.viewport()->installEventFilter(&painted);
    const auto ctrl = [&e](int key) { e.Key(key, Qt::ControlModifier); };
    // Keys whose lines below do not move update a small part of the view (an
    // eighth): a line with the rows its letters may reach above and below it.
    const struct {
        const char* name;
        std::function<void()> key;
        int32_t share;  // the view's part painted at most: 1 / share, 0 for any
    } steps[] = {
        {"a letter", [&e] { e.Type("x"); }, 8},
        {"letters until one wraps", [&e] { e.Type(QString(30, QLatin1Char('y'))); }, 0},
        {"Enter", [&e] { e.Key(Qt::Key_Return, Qt::NoModifier, "\r"); }, 0},
        {"Backspace joining", [&e] { e.Key(Qt::Key_Backspace); }, 0},
        {"Down", [&e] { e.Key(Qt::Key_Down); }, 8},
        {"a backward selection", [&e] { e.Key(Qt::Key_Up, Qt::ShiftModifier); }, 0},
        {"copy", [&ctrl] { ctrl(Qt::Key_C); }, 8},
        {"Delete of the selection", [&e] { e.Key(Qt::Key_Delete); }, 0},
        {"paste", [&ctrl] { ctrl(Qt::Key_V); }, 0},
        {"Backspace taking a line away", [&e] { e.Key(Qt::Key_Backspace); }, 0},
        {"two letters selected",
         [&e] {
             e.Key(Qt::Key_Home);
             e.Key(Qt::Key_Right, Qt::ShiftModifier);
             e.Key(Qt::Key_Right, Qt::ShiftModifier);
         },
         0},
        // A text without lists: the deletion changes no numbers, and the window is not painted whole for them.
        {"a letter typed over them", [&e] { e.Type("z"); }, 2},
        // A word taken out leaves the screen with the lines it changed: no whole paint.
        {"Ctrl+Backspace", [&ctrl] { ctrl(Qt::Key_Backspace); }, 2},
        {"Ctrl+Delete in the line", [&ctrl] {
             ctrl(Qt::Key_Right);
             ctrl(Qt::Key_Delete);
         }, 2},
        // A word that may not go stays, and so does no mark of its selection.
        {"Ctrl+Backspace after a protected word",
         [&e, &ctrl] {
             TRtEditorCore& core = e.edit.Core();
             core.SetStyleBits(afsProtected, true);
             e.Type("fest");
             core.SetStyleBits(afsProtected, false);
             core.SetProtectedProp(core.ProtectedProp() | ppProtected | ppProtectSelectedTextToo);
             QCoreApplication::processEvents();
             ctrl(Qt::Key_Backspace);
             EXPECT_EQ(core.SelLength(), 0);
             EXPECT_EQ(e.Plain().find("fest") != std::string::npos, true) << "the protected word stays";
         },
         0},
    };
    const QSize view = e.edit.viewport()->size();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QCoreApplication::processEvents();
        painted.pixels = 0;
        step.key();
        const QImage shown = ShownView(e.edit);
        EXPECT_TRUE(shown == e.edit.Grab());
        e.edit.Text().RepaintAll();
        EXPECT_TRUE(shown == e.edit.Grab());
        if (step.share > 0) EXPECT_LT(painted.pixels, view.width() * view.height() / step.share);
    }
}

// A letter that wraps the last line with the view at the text's end scrolls
// the view by the new line's height, which need not be whole pixels: the
// window's pixels move, and only the strip that came into view, the changed
// lines and lines that round to another row are painted. Several sizes, so
// that some line height falls between whole pixels whatever the fonts.
TEST(EditorCanvas, ALetterThatWrapsAtTheTextsEndScrollsWithoutAWholePaint) {
    for (const int halfPoints : {20, 22, 24, 26}) {
        SCOPED_TRACE(halfPoints);
        TShownEditor e;
        e.edit.resize(900, 600);  // as wide as the page: the view does not scroll sideways
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs" + std::to_string(halfPoints) + " ";
        for (int i = 0; i < 40; ++i) rtf += "Absatz " + std::to_string(i) + " mit ein paar W\\'f6rtern\\par ";
        e.edit.SetText(rtf + "Letzter}");
        e.Key(Qt::Key_End, Qt::ControlModifier);
        TRtEditText& text = e.edit.Text();
        const auto lines = [&text] {
            int32_t n = 0;
            for (const TLine* l = text.Cursor.par->firstLine; l; l = l->next) ++n;
            return n;
        };
        const int32_t before = lines();
        for (int i = 0; i < 300 && lines() == before; ++i) e.Type("x");
        e.Key(Qt::Key_Backspace);
        ASSERT_EQ(lines(), before);
        e.Key(Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const int32_t viewBefore = text.VertScroll;
        TPaintedArea painted;
        e.edit.viewport()->installEventFilter(&painted);
        e.Type("x");
        const TShownScreen shown = ShownScreen(e.edit);
        e.edit.viewport()->removeEventFilter(&painted);
        ASSERT_EQ(lines(), before + 1);
        EXPECT_GT(text.VertScroll, viewBefore);
        const QSize view = e.edit.viewport()->size();
        EXPECT_LT(painted.pixels, view.width() * view.height() / 2);
        EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit, shown), "");
    }
}

// A selection over a long paragraph (a word that is the whole paragraph, a
// run of Chinese letters, words), made by a double click in its middle, by
// Shift+Ctrl+End and Shift+keys, shown while the view scrolls over it, also
// after a letter typed leaves lines below waiting for their wrap: after
// each step the screen shows what a paint that searches for each line's
// place against the selection's bounds shows.
TEST(EditorCanvas, ASelectionOverALongParagraphShowsAsAPaintSearchingEachLineShowsIt) {
    std::mt19937 random(17);
    const std::string latin = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs22 ";
    std::string word;
    std::string chinese;
    std::string words;
    for (int i = 0; i < 6000; ++i) {
        word += char('a' + random() % 26);
        char letter[16];
        std::snprintf(letter, sizeof letter, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
        chinese += letter;
        words += random() % 6 ? char('a' + random() % 26) : ' ';
    }
    const struct {
        const char* name;
        std::string paragraph;
        QString letter;
        bool oneWord;  // a double click selects the paragraph
    } shapes[] = {{"one word", word, QStringLiteral("x"), true},
                  {"a Chinese run", "\\f1 " + chinese, QStringLiteral("\u4E2D"), true},
                  {"words", words, QStringLiteral("x"), false}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        TShownEditor e;
        e.edit.Core().SetWordWrap(true);
        e.edit.Core().SetTextLoadFormat("RTF");
        e.edit.SetText(latin + "before\\par " + shape.paragraph + "\\par\\pard\\f0 after\\par}");
        QCoreApplication::processEvents();
        TRtEditText& t = e.edit.Text();
        TRtEditorCore& core = e.edit.Core();
        const auto toTheMiddle = [&] {
            core.SetCursorIndex(7 + TRtRTFText::ParagraphLength(t.FirstPar()->next) / 4 * 2);
            const TLine* line = t.Cursor.line;
            t.VertScrollRequest(4, std::max(0, line->yPos - t.VisibleLayoutHeight / 2));
            QCoreApplication::processEvents();
        };
        const auto wheel = [&](int angle) {
            const QPointF at(100, 100);
            QWheelEvent event(at, e.edit.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(e.edit.viewport(), &event);
        };
        const auto shift = [&e](int key, Qt::KeyboardModifiers more = Qt::NoModifier) {
            e.Key(key, Qt::ShiftModifier | more);
        };
        const struct {
            const char* name;
            std::function<void()> step;
        } steps[] = {
            {"a double click in the middle",
             [&] {
                 toTheMiddle();
                 const QRect caret = e.edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
                 e.DoubleClick(QPoint(caret.center().x() + 4, caret.center().y()) - e.edit.viewport()->pos());
                 if (shape.oneWord) EXPECT_EQ(core.SelLength(), TRtRTFText::ParagraphLength(t.FirstPar()->next));
             }},
            {"the wheel down", [&] { wheel(-360); }},
            {"the wheel up", [&] { wheel(480); }},
            {"a page down by the scroll bar", [&] { t.VertScrollRequest(3, 0); }},
            {"Shift+Ctrl+End from the start",
             [&] {
                 e.Key(Qt::Key_Home, Qt::ControlModifier);
                 shift(Qt::Key_End, Qt::ControlModifier);
             }},
            {"two pages up", [&] {
                 t.VertScrollRequest(2, 0);
                 t.VertScrollRequest(2, 0);
             }},
            {"Shift+Up from the middle", [&] {
                 toTheMiddle();
                 shift(Qt::Key_Up);
                 shift(Qt::Key_Up);
             }},
            {"a letter, then Shift+Down into lines that waited", [&] {
                 toTheMiddle();
                 e.Type(shape.letter);
                 for (int i = 0; i < 12; ++i) shift(Qt::Key_Down);
             }},
            {"Shift+Ctrl+Home", [&] { shift(Qt::Key_Home, Qt::ControlModifier); }},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.step();
            ASSERT_TRUE(t.HasSelection());
            const TShownScreen shown = ShownScreen(e.edit);
            t.PlaceSelectedLinesInTurn = false;
            EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit, shown), "");
            t.PlaceSelectedLinesInTurn = true;
        }
    }
}

// Letters of double-byte fonts that are no letter (a damaged lead byte, a
// byte of no letter, U+FFFD given by its code) and the letters of one byte
// there (a half-width kana, the no-break space) are drawn in the room the
// layout measures them in, as the letters of two bytes beside them: each
// drawn letter is given its advance, and its glyph's own advance in the font
// it is drawn in is that room, so that it covers none of the letters after it.
TEST(EditorCanvasPaint, LettersOfNoLetterAreDrawnInTheRoomTheyAreMeasuredIn) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    core.SetText("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset128 Times New Roman;}"
                 "{\\f1\\fcharset134 SimSun;}{\\f2\\froman\\fcharset0 Times New Roman;}}\\fs24"
                 "\\f0 25 \\u65533?C, Ende f\\u252?nf.\\par"
                 "\\f0 A\\'82 Ende, A\\'82C Ende, \\'b1\\'b2 \\'82\\'a0\\'a0x\\'80\\par"
                 "\\f1\\'d6\\'d0\\'b0{\\b Z} ok\\par"
                 "\\f2 J\\u65533\\'3frg, Gr\\u65533\\'3f\\u65533\\'3fe\\par}");
    gdi::DeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 96;
    gdi::RecordingCanvas canvas(caps, gdi::DeviceKind::Screen);
    core.PaintPageToCanvas(canvas, 0, 1, 0, 10000, 1000, 0);
    gdi::BitmapCanvas glyphs(10, 10, 96);
    int32_t drawn = 0, noLetters = 0;
    for (const gdi::RecordedCall& call : canvas.Calls()) {
        if (call.op != gdi::RecordedCall::Op::Text || call.text.empty()) continue;
        SCOPED_TRACE(QString::fromStdU16String(call.text).toStdString());
        ASSERT_EQ(call.dx.size(), call.text.size()) << "each letter is given its advance";
        glyphs.SetFont(call.state.font);
        for (size_t k = 0; k < call.text.size(); ++k) {
            const int32_t own = glyphs.TextExtent(call.text.substr(k, 1)).cx;
            EXPECT_NEAR(call.dx[k], own, std::max(2, own / 20)) << std::hex << int(call.text[k]);
            ++drawn;
            noLetters += call.text[k] == u'\uFFFD';
        }
    }
    // Byte 80 alone of Shift-JIS is a backslash, as LibreOffice reads it.
    EXPECT_EQ(noLetters, 7);
    EXPECT_EQ(drawn, 60);
}
