// Fonts, measuring and text output. Glyph pixels are anti-aliased, so the
// geometry is checked through the text cell, which an opaque background
// paints exactly.

#include "PixelTestSupport.h"

#include "platform/gdi/GlyphOutline.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/gdi/TextEngine.h"
#include "support/Colors.h"
#include "support/FaceHolding.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <tuple>
#include <thread>

namespace gdi {
namespace {

// The cell that the opaque background paints in red.
Rect CellBox(const Bitmap& b) {
    Rect box;
    bool any = false;
    for (int32_t y = 0; y < b.Height(); ++y) {
        for (int32_t x = 0; x < b.Width(); ++x) {
            if (b.Pixel(x, y) != kRed) continue;
            box = any ? UnionRect(box, {x, y, x + 1, y + 1}) : Rect{x, y, x + 1, y + 1};
            any = true;
        }
    }
    return box;
}

void UseOpaqueCell(Canvas& c, int32_t height) {
    c.font().height = height;
    c.SetBkMode(BkMode::Opaque);
    c.SetBkColor(kRed);
    c.SetTextColor(Rgb(0, 0, 255));
}

TEST(Text, AlignmentPlacesTheCellAroundTheReferencePoint) {
    BitmapCanvas canvas(200, 120);
    UseOpaqueCell(canvas, -30);
    const Size extent = canvas.TextExtent(u"Hxg");
    const TextMetrics m = canvas.GetTextMetrics();
    ASSERT_GT(extent.cx, 30);
    EXPECT_EQ(extent.cy, m.height);
    const int32_t x = 100, y = 60;
    const struct {
        uint32_t align;
        Rect cell;
    } cases[] = {
        {TA_LEFT | TA_TOP, {x, y, x + extent.cx, y + m.height}},
        {TA_RIGHT | TA_TOP, {x - extent.cx, y, x, y + m.height}},
        {TA_CENTER | TA_BASELINE, {x - extent.cx / 2, y - m.ascent, x - extent.cx / 2 + extent.cx, y + m.descent}},
        {TA_LEFT | TA_BOTTOM, {x, y - m.height, x + extent.cx, y}},
    };
    for (const auto& c : cases) {
        BitmapCanvas one(200, 120);
        UseOpaqueCell(one, -30);
        one.SetTextAlign(c.align);
        one.TextOut(x, y, u"Hxg");
        const Rect cell = CellBox(one.bitmap());
        EXPECT_EQ(cell.top, c.cell.top) << c.align;
        EXPECT_EQ(cell.bottom, c.cell.bottom) << c.align;
        EXPECT_NEAR(cell.left, c.cell.left, 1) << c.align;
        EXPECT_NEAR(cell.right, c.cell.right, 1) << c.align;
        // Glyphs are drawn in the text colour inside the cell.
        const Rect ink = test::InkBox(one.bitmap());
        EXPECT_EQ(ink, cell);
        EXPECT_GT(test::CountPixels(one.bitmap(), Rgb(0, 0, 255)), 50);
    }
}

TEST(Text, HeightsSelectEmOrCellSize) {
    RecordingCanvas canvas;
    canvas.font().height = -100;
    const TextMetrics byEm = canvas.GetTextMetrics();
    EXPECT_NEAR(byEm.height - byEm.internalLeading, 100, 1);
    EXPECT_GT(byEm.ascent, 80);
    EXPECT_GT(byEm.descent, 10);
    canvas.font().height = 100;
    const TextMetrics byCell = canvas.GetTextMetrics();
    EXPECT_NEAR(byCell.height, 100, 1);
    EXPECT_LT(byCell.ascent, byEm.ascent);
    canvas.font().height = 0;
    EXPECT_GT(canvas.GetTextMetrics().height, 5);
    EXPECT_FALSE(canvas.TextFace().empty());
}

TEST(Text, ExtentsAddUpAndFollowWidthAndWeight) {
    RecordingCanvas canvas;
    canvas.font().height = -720;
    const std::vector<int32_t> partial = canvas.PartialExtents(u"Label 42");
    ASSERT_EQ(partial.size(), 8u);
    EXPECT_EQ(partial.back(), canvas.TextExtent(u"Label 42").cx);
    EXPECT_EQ(canvas.TextExtent(u"Label").cx + canvas.TextExtent(u" 42").cx, partial.back());
    for (size_t i = 1; i < partial.size(); ++i) EXPECT_GT(partial[i], partial[i - 1]);
    EXPECT_EQ(canvas.TextExtent(u"").cx, 0);

    const int32_t normal = partial.back();
    canvas.font().width = canvas.GetTextMetrics().aveCharWidth * 2;
    EXPECT_NEAR(canvas.TextExtent(u"Label 42").cx, 2 * normal, normal / 50);
    canvas.font().width = 0;
    canvas.font().weight = FW_BOLD;
    EXPECT_GT(canvas.TextExtent(u"Label 42").cx, normal);
    EXPECT_EQ(canvas.GetTextMetrics().weight, FW_BOLD);
}

TEST(Text, MeasuringIsTheSameOnABitmapAndARecordingOfOneResolution) {
    BitmapCanvas bitmap(10, 10, 300);
    DeviceCaps caps = bitmap.Caps();
    RecordingCanvas recording(caps, DeviceKind::Printer);
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        for (const int32_t height : {-13, -50, 37}) {
            for (Canvas* c : {static_cast<Canvas*>(&bitmap), static_cast<Canvas*>(&recording)}) {
                c->font().faceName = face;
                c->font().height = height;
                c->font().italic = height > 0;
            }
            EXPECT_EQ(bitmap.PartialExtents(u"Zorbit Etikett äöü"), recording.PartialExtents(u"Zorbit Etikett äöü"));
            const TextMetrics a = bitmap.GetTextMetrics(), b = recording.GetTextMetrics();
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(a.ascent, b.ascent);
            EXPECT_EQ(a.aveCharWidth, b.aveCharWidth);
        }
    }
}

// A text of n characters is at most n times the widest advance a canvas
// tells: no character, mapped or not, advances further.
TEST(Text, NoCharacterAdvancesFurtherThanTheWidest) {
    BitmapCanvas canvas(1, 1);
    const struct {
        const char* face;
        int32_t height, width, weight;
        bool italic;
    } fonts[] = {{"Liberation Sans", -11, 0, FW_NORMAL, false}, {"Liberation Sans", -11, 0, FW_BOLD, true},
                 {"DejaVu Sans", -50, 0, FW_NORMAL, false},     {"DejaVu Sans", 37, 9, FW_BOLD, false},
                 {"Liberation Mono", -13, 0, FW_NORMAL, true},  {"OpenSymbol", -16, 0, FW_NORMAL, false}};
    std::vector<char32_t> codes;
    for (char32_t c = 0x20; c < 0x3000; ++c) codes.push_back(c);
    for (char32_t c = 0x4E00; c < 0x5000; ++c) codes.push_back(c);  // Chinese
    for (char32_t c = 0xF020; c < 0xF100; ++c) codes.push_back(c);  // symbol charset
    for (char32_t c = 0x1F600; c < 0x1F650; ++c) codes.push_back(c);
    for (const auto& f : fonts) {
        canvas.font().faceName = f.face;
        canvas.font().height = f.height;
        canvas.font().width = f.width;
        canvas.font().weight = f.weight;
        canvas.font().italic = f.italic;
        const int32_t widest = canvas.WidestCharAdvance();
        ASSERT_GT(widest, 0) << f.face;
        for (const char32_t code : codes) {
            const QString text = QString::fromUcs4(&code, 1);
            const int32_t advance = canvas.TextExtent(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                                          static_cast<size_t>(text.size())))
                                        .cx;
            ASSERT_LE(advance, widest) << f.face << " " << f.height << ", U+" << std::hex << static_cast<uint32_t>(code);
        }
    }
}

TEST(Text, HugeFontsSaturateTheirSizes) {
    RecordingCanvas canvas;
    canvas.font().height = INT32_MIN;
    canvas.font().width = INT32_MAX;
    const TextMetrics m = canvas.GetTextMetrics();
    EXPECT_EQ(m.height, INT32_MAX);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    const std::vector<int32_t> partial = canvas.PartialExtents(u"WWWWW");
    ASSERT_EQ(partial.size(), 5u);
    EXPECT_EQ(partial.back(), INT32_MAX);
    EXPECT_TRUE(std::is_sorted(partial.begin(), partial.end()));
}

TEST(Text, AdvancesAndOptionsOfExtTextOut) {
    BitmapCanvas canvas(200, 80);
    UseOpaqueCell(canvas, -20);
    const int32_t dx[] = {30, 30, 30};
    canvas.ExtTextOut(10, 10, 0, nullptr, u"abc", dx);
    EXPECT_EQ(CellBox(canvas.bitmap()).Width(), 90);

    BitmapCanvas opaque(200, 80);
    UseOpaqueCell(opaque, -20);
    opaque.SetBkMode(BkMode::Transparent);
    const Rect box{5, 5, 150, 60};
    opaque.ExtTextOut(10, 10, ETO_OPAQUE, &box, u"abc");
    EXPECT_EQ(CellBox(opaque.bitmap()), box);

    BitmapCanvas clipped(200, 80);
    UseOpaqueCell(clipped, -40);
    const Rect clip{0, 0, 30, 25};
    clipped.ExtTextOut(10, 10, ETO_CLIPPED, &clip, u"Wide text");
    EXPECT_EQ(test::InkBox(clipped.bitmap()), (Rect{10, 10, 30, 25}));
    // The clip of one call does not stay.
    clipped.TextOut(100, 40, u"x");
    EXPECT_GT(test::InkBox(clipped.bitmap()).right, 100);
}

TEST(Text, EscapementTurnsTheTextCounterClockwise) {
    BitmapCanvas canvas(120, 120);
    UseOpaqueCell(canvas, -20);
    const Size extent = canvas.TextExtent(u"Text");
    canvas.font().escapement = 900;
    canvas.TextOut(40, 100, u"Text");
    const Rect cell = CellBox(canvas.bitmap());
    // Upwards from the reference point, the top of the letters to the left.
    EXPECT_NEAR(cell.left, 40, 1);
    EXPECT_NEAR(cell.right, 40 + extent.cy, 1);
    EXPECT_NEAR(cell.bottom, 100, 1);
    EXPECT_NEAR(cell.top, 100 - extent.cx, 1);
}

// The glyphs of a text drawn by Qt's painter itself at the positions the
// canvas gives them: a reference for the canvas's own glyph drawing.
QImage PainterReference(Canvas& measure, QSize size, QPointF origin, double degrees, const std::u16string& text) {
    TextEngine::Face& face = *TextEngine::Instance().Resolve(measure.font());
    const TextEngine::PaintInfo info = TextEngine::Paint(face);
    const std::vector<TextEngine::Glyph> glyphs = TextEngine::Glyphs(face, text);
    const std::vector<int32_t> advances = TextEngine::Advances(face, text);
    QList<quint32> indexes;
    QList<QPointF> positions;
    double pen = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        indexes << glyphs[i].index;
        positions << QPointF(pen, 0);
        pen += advances[i];
    }
    QGlyphRun run;
    run.setRawFont(info.font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origin);
    p.rotate(-degrees);
    p.setPen(Qt::black);
    p.drawGlyphRun(QPointF(0, 0), run);
    return image;
}

struct PixelDifference {
    int32_t pixels = 0;  // pixels that differ
    int32_t largest = 0;  // the largest difference of a channel
    double ink = 0, otherInk = 0;  // summed darkness of each
};

PixelDifference Compare(const QImage& a, const QImage& b) {
    PixelDifference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d.ink += 255 - qGray(p);
            d.otherInk += 255 - qGray(q);
            if (p == q) continue;
            ++d.pixels;
            d.largest = std::max({d.largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return d;
}

TEST(Text, GlyphsAreThoseOfThePaintersOwnFill) {
    // Large glyphs, which the painter fills as outlines. On whole pixels the
    // canvas draws the same pixels (glyphs that share a pixel may sum their
    // coverage a step apart); turned, origins fall on quarter pixels.
    const std::u16string text = u"Wolke 7 \u00e4g";
    for (const int32_t escapement : {0, 300}) {
        SCOPED_TRACE(escapement);
        BitmapCanvas canvas(700, 400), again(700, 400);
        for (BitmapCanvas* c : {&canvas, &again}) {
            c->font().height = -100;
            c->font().escapement = escapement;
            c->SetBkMode(BkMode::Transparent);
            c->SetTextAlign(TA_BASELINE);
            c->TextOut(40, 300, text);
        }
        // Drawn again from the kept glyphs: the same pixels.
        EXPECT_TRUE(test::SamePixels(canvas.bitmap(), again.bitmap()));
        const QImage reference = PainterReference(canvas, QSize(700, 400), QPointF(40, 300), escapement / 10.0, text);
        const PixelDifference d = Compare(canvas.bitmap().image(), reference);
        EXPECT_GT(d.ink, 255 * 3000);
        EXPECT_NEAR(d.ink, d.otherInk, d.otherInk / 100);
        if (escapement == 0) {
            EXPECT_LE(d.pixels, 20);
            EXPECT_LE(d.largest, 2);
        } else {
            EXPECT_LE(d.largest, 160);
        }
    }
}

// Small glyphs are blended from their coverage into the pixels: on an
// opaque image (several pixels at a time) as on an image with alpha (one at
// a time), over a background of every shade, in every colour.
TEST(Text, GlyphsBlendAlikeOnOpaqueAndAlphaImages) {
    QImage background(240, 64, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x, y * 4, (x * y) & 255));
    }
    DeviceCaps caps;
    caps.horzRes = caps.physicalWidth = background.width();
    caps.vertRes = caps.physicalHeight = background.height();
    const auto draw = [&](QImage& image, Color colour) {
        QPainter painter(&image);
        PainterCanvas canvas(painter, DeviceKind::Bitmap, caps);
        canvas.font().height = -13;
        canvas.SetBkMode(BkMode::Transparent);
        canvas.SetTextColor(colour);
        canvas.TextOut(3, 4, u"Wolke 7 \u00e4gyp \u0142\u00f3d\u017a \u03a9\u03bb\u03c6\u03b1");
        canvas.TextOut(2, 30, u"\u0416\u0443\u0440\u043d\u0430\u043b iiii WWWW ,;:!");
        // Chinese letters (from a linked face where the font lacks them), and
        // letters ending a pixel or two before the image's right edge, whose
        // rows of coverage reach past it.
        canvas.TextOut(150, 46, u"\u4e2d\u6587\u5b57\u9ad4");
        for (int32_t x = 0; x < 4; ++x) canvas.TextOut(222 + x, 18 + 11 * x, u"W");
    };
    for (const Color colour : {Color(0x000000), Color(0xFFFFFF), Color(0x3080C0), Color(0x00FF7F)}) {
        SCOPED_TRACE(colour);
        QImage opaque = background.copy();
        QImage alpha = background.convertToFormat(QImage::Format_ARGB32);
        draw(opaque, colour);
        draw(alpha, colour);
        EXPECT_NE(opaque, background);
        EXPECT_EQ(opaque, alpha.convertToFormat(QImage::Format_RGB32));
    }
}

// A clip that cuts glyphs (rows of their coverage above, below and beside
// it), as a band painted again cuts a line's letters: inside it the pixels
// are those of the whole output, outside it the paper's.
TEST(Text, GlyphsCutByAClipShowThePixelsOfTheWholeOutput) {
    const std::u16string text = u"Wolke 7 \u00e4gyp \u0416\u0443\u0440 WWW iii";
    const auto draw = [&](BitmapCanvas& canvas, const Rect* clip) {
        canvas.font().height = -15;
        canvas.SetBkMode(BkMode::Transparent);
        canvas.SetTextAlign(TA_BASELINE);
        canvas.ExtTextOut(3, 20, clip ? ETO_CLIPPED : 0, clip, text);
    };
    BitmapCanvas whole(260, 32);
    draw(whole, nullptr);
    ASSERT_LT(test::CountPixels(whole.bitmap(), test::kWhite), 260 * 32);
    const Rect clips[] = {{0, 0, 260, 13}, {0, 13, 260, 32}, {0, 9, 260, 17}, {41, 0, 97, 32}, {20, 11, 150, 19}};
    for (const Rect& clip : clips) {
        SCOPED_TRACE(testing::Message() << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom);
        BitmapCanvas cut(260, 32);
        draw(cut, &clip);
        int32_t wrong = 0;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 260; ++x) {
                const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                wrong += cut.bitmap().Pixel(x, y) != (in ? whole.bitmap().Pixel(x, y) : test::kWhite);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Text, GlyphsKeepToTheClipRegion) {
    BitmapCanvas canvas(300, 120);
    canvas.font().height = -90;
    canvas.SetBkMode(BkMode::Transparent);
    const Rect parts[] = {{0, 0, 60, 120}, {100, 30, 180, 70}};
    const Region clip = Region::FromRects(parts);
    canvas.SelectClipRgn(&clip);
    canvas.TextOut(5, 5, u"MMMMMM");
    const Bitmap& b = canvas.bitmap();
    int32_t inside = 0;
    for (int32_t y = 0; y < b.Height(); ++y) {
        for (int32_t x = 0; x < b.Width(); ++x) {
            if (b.Pixel(x, y) == test::kWhite) continue;
            const bool in = (x < 60) || (x >= 100 && x < 180 && y >= 30 && y < 70);
            ASSERT_TRUE(in) << x << "," << y;
            inside += x >= 100;
        }
    }
    EXPECT_GT(inside, 100);
}

TEST(Text, UpdateCpUsesAndMovesTheCurrentPosition) {
    RecordingCanvas canvas;
    canvas.font().height = -16;
    canvas.SetTextAlign(TA_UPDATECP);
    canvas.MoveTo(10, 20);
    const int32_t width = canvas.TextExtent(u"abc").cx;
    canvas.TextOut(500, 500, u"abc");
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].points[0], (Point{10, 20}));
    EXPECT_EQ(canvas.CurrentPosition(), (Point{10 + width, 20}));
    const int32_t dx[] = {5, 6, 7};
    canvas.ExtTextOut(0, 0, 0, nullptr, u"xyz", dx);
    EXPECT_EQ(canvas.CurrentPosition(), (Point{28 + width, 20}));
    canvas.SetTextAlign(TA_UPDATECP | TA_RIGHT);
    canvas.ExtTextOut(0, 0, 0, nullptr, u"xyz", dx);
    EXPECT_EQ(canvas.CurrentPosition(), (Point{10 + width, 20}));
}

TEST(Text, UnderlineAndStrikeOutDrawLines) {
    BitmapCanvas plain(100, 60), lined(100, 60);
    for (BitmapCanvas* c : {&plain, &lined}) {
        c->font().height = -30;
        c->SetBkMode(BkMode::Transparent);
        c->SetTextAlign(TA_BASELINE);
    }
    lined.font().underline = true;
    lined.font().strikeOut = true;
    plain.TextOut(10, 40, u"ab");
    lined.TextOut(10, 40, u"ab");
    EXPECT_GT(test::InkBox(lined.bitmap()).bottom, 40);
    EXPECT_LE(test::InkBox(plain.bitmap()).bottom, 41);
    EXPECT_GT(test::CountPixels(lined.bitmap(), test::kBlack), test::CountPixels(plain.bitmap(), test::kBlack) + 20);

    // The lines of a clipped output keep to its clip, as its glyphs do.
    BitmapCanvas clipped(100, 60);
    clipped.font() = lined.font();
    clipped.SetBkMode(BkMode::Transparent);
    clipped.SetTextAlign(TA_BASELINE);
    const Rect clip{0, 0, 25, 60};
    clipped.ExtTextOut(10, 40, ETO_CLIPPED, &clip, u"abcdef");
    const Rect ink = test::InkBox(clipped.bitmap());
    EXPECT_EQ(ink.right, 25);
    EXPECT_GT(ink.bottom, 40);
}


// ---- letters that a face lacks

bool Holds(const QString& family, char32_t code) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font).supportsCharacter(code);
}

// A face of the system that holds Chinese letters, one without Latin letters
// if there is one; empty when there is none.
std::string ChineseFace() {
    std::string found;
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
        if (!Holds(family, U'\u4e2d') || !Holds(family, U'\u6587')) continue;
        if (!Holds(family, U'A')) return family.toStdString();
        if (found.empty()) found = family.toStdString();
    }
    return found;
}

#define SKIP_WITHOUT_CHINESE_FACE(face)                                                                     \
    if ((face).empty()) GTEST_SKIP() << "no face on this system holds Chinese letters (scripts/setup installs one)"

// The pixels that differ from white between two columns.
int32_t InkBetween(const Bitmap& b, int32_t left, int32_t right) {
    int32_t n = 0;
    for (int32_t y = 0; y < b.Height(); ++y) {
        for (int32_t x = std::max(left, 0); x < std::min(right, b.Width()); ++x) n += b.Pixel(x, y) != test::kWhite;
    }
    return n;
}

// Text drawn at the baseline y = 60 of a 300 x 100 bitmap from x = 10.
Bitmap Drawn(const std::string& face, std::u16string_view text) {
    BitmapCanvas canvas(300, 100);
    canvas.font().faceName = face;
    canvas.font().height = -40;
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextAlign(TA_BASELINE);
    canvas.TextOut(10, 60, text);
    return canvas.bitmap();
}

// Chinese letters in a Latin face are measured, painted and outlined as in
// a face that holds them; the Latin letters around them stay as they were.
TEST(Text, LettersALatinFaceLacksComeFromALinkedFace) {
    const std::string chinese = ChineseFace();
    SKIP_WITHOUT_CHINESE_FACE(chinese);
    RecordingCanvas latin, cjk;
    latin.font().faceName = "Liberation Sans";
    cjk.font().faceName = chinese;
    latin.font().height = cjk.font().height = -40;
    const std::vector<int32_t> mixed = latin.PartialExtents(u"A\u4e2d\u6587B");
    const std::vector<int32_t> letters = cjk.PartialExtents(u"\u4e2d\u6587");
    const std::vector<int32_t> own = latin.PartialExtents(u"AB");
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0], own[0]);
    EXPECT_GT(letters[0], 0);
    // Ideographs are an em wide in any face that holds them.
    EXPECT_NEAR(mixed[1] - mixed[0], 40, 1);
    EXPECT_NEAR(mixed[2] - mixed[1], 40, 1);
    EXPECT_EQ(mixed[3] - mixed[2], own[1] - own[0]);

    const Bitmap inLatin = Drawn("Liberation Sans", u"\u4e2d\u6587");
    const Bitmap inChinese = Drawn(chinese, u"\u4e2d\u6587");
    const int32_t ink = InkBetween(inChinese, 0, 300);
    ASSERT_GT(ink, 200);
    EXPECT_NEAR(InkBetween(inLatin, 0, 300), ink, ink / 3);
    EXPECT_GT(InkBetween(inLatin, 10, 50), 100);  // both letters, each in its em
    EXPECT_GT(InkBetween(inLatin, 50, 90), 100);
    EXPECT_EQ(InkBetween(inLatin, 91, 300), 0);

    GlyphMetrics linked, held;
    EXPECT_GT(latin.GetGlyphOutline(U'\u4e2d', &linked, {}, Mat2{}), 0);
    EXPECT_GT(cjk.GetGlyphOutline(U'\u4e2d', &held, {}, Mat2{}), 0);
    EXPECT_EQ(linked.cellIncX, mixed[1] - mixed[0]);
    EXPECT_NEAR(linked.blackBoxX, held.blackBoxX, held.blackBoxX / 5);
    EXPECT_NEAR(linked.blackBoxY, held.blackBoxY, held.blackBoxY / 5);
}

// The reverse: a Chinese face without Latin letters takes them from a
// linked face, and the glyphs kept for painting stay apart by face, though a
// linked glyph may have the number of one of the face's own.
TEST(Text, LatinLettersAChineseFaceLacksComeFromALinkedFace) {
    const std::string chinese = ChineseFace();
    SKIP_WITHOUT_CHINESE_FACE(chinese);
    RecordingCanvas cjk;
    cjk.font().faceName = chinese;
    cjk.font().height = -40;
    if (Holds(QString::fromStdString(chinese), U'A')) GTEST_SKIP() << chinese << " holds Latin letters";
    const std::vector<int32_t> advances = cjk.PartialExtents(u"A\u4e2d\u6587B");
    ASSERT_EQ(advances.size(), 4u);
    EXPECT_GT(advances[0], 10);
    EXPECT_GT(advances[3] - advances[2], 10);

    // The face's own letter whose glyph has the number of the linked "A".
    TextEngine::Face& face = *TextEngine::Instance().Resolve(cjk.font());
    const quint32 linkedA = TextEngine::Glyphs(face, u"A")[0].index;
    std::u16string twin;
    for (char16_t c = 0x2E80; c < 0xFFFF && twin.empty(); ++c) {
        const TextEngine::Glyph g = TextEngine::Glyphs(face, std::u16string_view(&c, 1))[0];
        if (g.face == 0 && g.index == linkedA) twin = c;
    }
    // Each drawing on a thread of its own starts with no glyphs kept.
    const auto drawnOnANewThread = [&](const std::vector<std::u16string>& texts) {
        Bitmap last;
        std::thread([&] {
            for (const std::u16string& text : texts) last = Drawn(chinese, text);
        }).join();
        return last;
    };
    const Bitmap alone = drawnOnANewThread({u"AB"});
    EXPECT_GT(InkBetween(alone, 10, 10 + advances[0]), 50);
    EXPECT_GT(InkBetween(alone, 10 + advances[0], 300), 50);
    if (!twin.empty()) EXPECT_TRUE(test::SamePixels(drawnOnANewThread({twin, u"AB"}), alone));
}

// A text of more different letters than the engine first keeps at hand (the
// common Chinese letters alone are some thousands), in an Arial run that
// takes them from a linked face, and then its letters once more: each
// letter's glyph and advance are those that an engine which meets it alone
// finds.
TEST(Text, ManyDifferentLettersAreFoundAsByAnEngineThatMeetsEachAlone) {
    std::mt19937 random(5);
    std::u16string text;
    for (char16_t c = 0x4E00; c < 0x4E00 + 12000; ++c) text += c;
    std::shuffle(text.begin(), text.end(), random);
    text += text.substr(0, 3000);
    LogFont font;
    font.faceName = "Arial";
    font.height = -40;
    font.charSet = 134;
    const auto glyphsAndAdvances = [&](std::u16string_view letters) {
        TextEngine::Face& face = *TextEngine::Instance().Resolve(font);
        const std::vector<TextEngine::Glyph> glyphs = TextEngine::Glyphs(face, letters);
        const std::vector<int32_t> advances = TextEngine::Advances(face, letters);
        // The linked faces are told by name: they are numbered in the order the engine took letters from them.
        std::vector<std::tuple<quint32, QString, int32_t>> found;
        for (size_t i = 0; i < letters.size(); ++i) {
            found.emplace_back(glyphs[i].index, TextEngine::ReferenceFont(face, glyphs[i].face).familyName(), advances[i]);
        }
        return found;
    };
    std::vector<std::tuple<quint32, QString, int32_t>> together;
    std::thread([&] {
        together = glyphsAndAdvances(text);
        const auto again = glyphsAndAdvances(text);
        EXPECT_EQ(again, together);
    }).join();
    for (size_t i = 0; i < text.size(); i += 97) {
        std::thread([&] { EXPECT_EQ(glyphsAndAdvances(text.substr(i, 1))[0], together[i]) << i; }).join();
    }
}

// The table of letters found grows as letters put others out, and stops at
// its bound: 65,536 places of 24 bytes (1,572,864 bytes) per face, however
// many letters of however many charsets a face measures. Letters of a
// private-use plane (which no face holds and none is asked for) in the five
// code pages a letter is looked up for, in faces of several families,
// weights and sizes: each face's table grows to its bound and no further.
TEST(Text, TheTableOfLettersFoundStaysWithinItsBound) {
    std::u16string text;
    for (char32_t code = 0xF0000; code < 0xF8000; ++code) {
        text += QChar::highSurrogate(code);
        text += QChar::lowSurrogate(code);
    }
    std::thread([&] {
        for (const auto& [family, weight, height] : {std::tuple{"Arial", FW_NORMAL, -12}, std::tuple{"Arial", FW_NORMAL, -40},
                                                     std::tuple{"Times New Roman", FW_BOLD, -20},
                                                     std::tuple{"Courier New", FW_NORMAL, -9}}) {
            SCOPED_TRACE(testing::Message() << family << " " << weight << " " << height);
            for (const uint8_t charset : {0, 134, 136, 128, 129}) {
                LogFont font;
                font.faceName = family;
                font.weight = weight;
                font.height = height;
                font.charSet = charset;
                TextEngine::Face& face = *TextEngine::Instance().Resolve(font);
                TextEngine::Advances(face, text);
                EXPECT_LE(TextEngine::FoundTableBytes(face), 1'572'864u);
            }
            LogFont font;
            font.faceName = family;
            font.weight = weight;
            EXPECT_GT(TextEngine::FoundTableBytes(*TextEngine::Instance().Resolve(font)), 1'572'864u / 4)
                << "the letters were enough to fill the table to its bound";
        }
    }).join();
}

// Random texts of several faces and sizes, drawn at random places (their
// origins on every quarter pixel, under a mapping that scales by 2/3) and
// cut by random clip rectangles, one of them cutting the letters' rows just
// before the image's right edge, or by a clip region: on an opaque image,
// where the rows of small glyphs blend several pixels at a time, the pixels
// are those drawn one at a time into an image with alpha.
TEST(Text, GlyphsCutByTheirWindowBlendAsPixelByPixel) {
    const std::u16string letters = u"Wolke7 \u00e4gyWiM,\u0416\u4e2d\u6587\u5b57\u9ad4\u56fd\u8a9e\u3042";
    std::vector<std::string> faces{"Liberation Sans", "DejaVu Serif"};
    if (const std::string chinese = ChineseFace(); !chinese.empty()) faces.push_back(chinese);
    constexpr int32_t kWidth = 160, kHeight = 48;
    QImage background(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) background.setPixel(x, y, qRgb(x * 3 / 2, y * 5, (x * y) & 255));
    }
    DeviceCaps caps;
    caps.horzRes = caps.physicalWidth = kWidth;
    caps.vertRes = caps.physicalHeight = kHeight;
    std::mt19937 random(17);
    const auto pick = [&](int32_t from, int32_t to) { return std::uniform_int_distribution<int32_t>(from, to)(random); };
    int32_t cut = 0;
    for (int32_t round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        std::u16string text;
        for (int32_t n = pick(1, 12); n > 0; --n) text += letters[size_t(pick(0, int32_t(letters.size()) - 1))];
        const std::string face = faces[size_t(pick(0, int32_t(faces.size()) - 1))];
        const int32_t height = -pick(8, 36);
        const bool scaled = pick(0, 1) == 1;
        // Every sixth text ends at the image's bottom right corner, where the
        // rows of its last letters would reach past the image's pixels.
        const bool corner = round % 6 == 3;
        const int32_t logical = scaled ? 3 : 2;
        const Point at = corner ? Point{(kWidth - pick(0, 2)) * logical / 2, (kHeight - pick(0, 4)) * logical / 2}
                                : Point{pick(-20, kWidth * logical / 2), pick(0, kHeight * logical / 2)};
        const Rect box{pick(-10, kWidth), pick(-10, kHeight), pick(0, kWidth + 10), pick(0, kHeight + 10)};
        const Rect clip = corner ? Rect{0, 0, kWidth * 2, kHeight * 2}
                          : round % 4 == 0 ? Rect{box.left, box.top, kWidth, box.bottom} : box;
        const bool region = round % 5 == 1;
        const auto draw = [&](QImage& image) {
            QPainter painter(&image);
            PainterCanvas canvas(painter, DeviceKind::Bitmap, caps);
            if (scaled) {
                canvas.SetMapMode(MapMode::Anisotropic);
                canvas.SetWindowExt(3, 3);
                canvas.SetViewportExt(2, 2);
            }
            const Rect parts[] = {{0, 0, kWidth, kHeight / 3}, {kWidth / 4, kHeight / 2, kWidth, kHeight}};
            const Region clipRegion = Region::FromRects(parts);
            if (region) canvas.SelectClipRgn(&clipRegion);
            canvas.font().faceName = face;
            canvas.font().height = height;
            canvas.SetBkMode(BkMode::Transparent);
            canvas.SetTextAlign(corner ? TA_BASELINE | TA_RIGHT : TA_BASELINE);
            canvas.SetTextColor(Rgb(pick(0, 255), pick(0, 255), pick(0, 255)));
            canvas.ExtTextOut(at.x, at.y, ETO_CLIPPED, &clip, text);
        };
        QImage opaque = background.copy();
        QImage alpha = background.convertToFormat(QImage::Format_ARGB32);
        const std::mt19937 colour = random;
        draw(opaque);
        random = colour;
        draw(alpha);
        cut += opaque != background;
        ASSERT_EQ(opaque, alpha.convertToFormat(QImage::Format_RGB32))
            << face << " " << height << " at " << at.x << "," << at.y << (scaled ? " scaled" : "");
    }
    EXPECT_GT(cut, 40);
}

// Glyphs placed with their advances, each letter looked up once: the same
// glyphs, places and advances as Advances and Place apart, in random texts
// of letters, letters a face lacks, combining marks (also after a control
// character and at the start), pairs of UTF-16 units and lone halves of them.
TEST(Text, GlyphsPlacedWithTheirAdvancesAreThoseOfAdvancesAndPlaceApart) {
    // The halves of U+1F600 and U+20000 are drawn one by one, so that pairs come and halves come alone.
    std::u16string units = u"aWi \u00e4e\u0301\u0308\u0323\t\u4e2d\u6587\ud55c\u0416";
    for (const char16_t half : {0xD83D, 0xDE00, 0xD840, 0xDC00}) units += half;
    std::vector<std::string> faces{"Liberation Sans", "DejaVu Serif", "Arial"};
    if (const std::string chinese = ChineseFace(); !chinese.empty()) faces.push_back(chinese);
    std::mt19937 random(23);
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    for (int32_t round = 0; round < 200; ++round) {
        std::u16string text;
        for (size_t n = pick(16); n > 0; --n) text += units[pick(units.size())];
        LogFont font;
        font.faceName = faces[pick(faces.size())];
        font.height = round % 3 == 0 ? 27 : -int32_t(8 + pick(40));
        font.width = round % 4 == 1 ? int32_t(5 + pick(20)) : 0;
        font.charSet = std::array<uint8_t, 3>{0, 134, 129}[pick(3)];
        SCOPED_TRACE(testing::Message() << round << " " << font.faceName << " " << QString::fromStdU16String(text).toStdString());
        TextEngine::Face& face = *TextEngine::Instance().Resolve(font);
        const std::vector<int32_t> advances = TextEngine::Advances(face, text);
        const std::vector<TextEngine::PlacedGlyph> placed = TextEngine::Place(face, text);
        std::vector<TextEngine::PlacedGlyph> together;
        std::vector<int32_t> togetherAdvances;
        TextEngine::Place(face, text, together, togetherAdvances);
        EXPECT_EQ(togetherAdvances, advances);
        ASSERT_EQ(together.size(), placed.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(together[i].glyph, placed[i].glyph) << i;
            EXPECT_EQ(together[i].unit, placed[i].unit) << i;
            EXPECT_EQ(together[i].x, placed[i].x) << i;
            EXPECT_EQ(together[i].y, placed[i].y) << i;
        }
    }
}

// A Chinese character an Arial run lacks comes from the face linked for the
// language its text's code page names, whichever code page's text asked for
// it before: the same as on a thread that asks for it alone.
TEST(Text, ACharacterLinkedForOneCodePageIsLinkedAnewForAnother) {
    const std::u16string letter = u"\u6587";
    // The face and glyph of the letter in texts of the code pages in turn.
    const auto found = [&](const std::vector<uint8_t>& charsets) {
        std::vector<std::pair<std::string, quint32>> glyphs;
        std::thread([&] {
            for (const uint8_t charset : charsets) {
                LogFont font;
                font.faceName = "Arial";
                font.height = -40;
                font.charSet = charset;
                TextEngine::Face& face = *TextEngine::Instance().Resolve(font);
                const TextEngine::Glyph g = TextEngine::Glyphs(face, letter)[0];
                glyphs.emplace_back(TextEngine::ReferenceFont(face, g.face).familyName().toStdString(), g.index);
            }
        }).join();
        return glyphs;
    };
    const std::vector<uint8_t> charsets{134, 136, 128, 129};
    const auto together = found(charsets);
    for (size_t i = 0; i < charsets.size(); ++i) {
        EXPECT_EQ(together[i], found({charsets[i]})[0]) << int(charsets[i]);
    }
}

// A Hangul letter in an Arial run comes from a face that holds it, also one
// that fontconfig counts for no Korean, as it counts none that holds a few
// syllables only (as "Droid Sans Fallback" holds 가).
TEST(Text, HangulInAnArialRunComesFromAFaceThatHoldsIt) {
    std::u16string letter;
    for (const char16_t syllable : {u'\ud55c', u'\uac00'}) {
        if (letter.empty() && !::test::FaceHolding(syllable).isEmpty()) letter = syllable;
    }
    if (letter.empty()) GTEST_SKIP() << "no face of this system holds 한 or 가";
    RecordingCanvas arial;
    arial.font().faceName = "Arial";
    arial.font().height = -40;
    const std::u16string text = u"A" + letter + u"B";
    const std::vector<int32_t> extents = arial.PartialExtents(text);
    ASSERT_EQ(extents.size(), 3u);
    const int32_t emptyBox = arial.TextExtent(u"\u0378").cx;  // a code Unicode does not assign
    EXPECT_NE(extents[1] - extents[0], emptyBox);
    EXPECT_NEAR(extents[1] - extents[0], 40, 2);  // a syllable is an em wide in any face that holds it
    const Bitmap drawn = Drawn("Arial", text);
    EXPECT_GT(InkBetween(drawn, 10 + extents[0], 10 + extents[1]), 100);
}

// Letters of the writing systems the text keeps, in a Latin face and in a
// Chinese one: each that a face of the system holds is drawn; one that none
// holds takes the room of the face's empty box and draws nothing.
TEST(Text, EachLetterThatAFaceOfTheSystemHoldsIsDrawn) {
    const struct {
        const char* script;
        char32_t letter;
    } letters[] = {{"Greek", U'\u03b1'},      {"Cyrillic", U'\u0436'},           {"Hebrew", U'\u05d0'},
                   {"Arabic", U'\u0628'},     {"Thai", U'\u0e01'},               {"Vietnamese", U'\u1ec7'},
                   {"Hiragana", U'\u3042'},   {"Katakana", U'\u30a2'},           {"traditional Chinese", U'\u9ad4'},
                   {"Hangul", U'\ud55c'},     {"Hangul compatibility jamo", U'\u3131'}};
    std::vector<std::string> faces{"Liberation Sans"};
    if (const std::string chinese = ChineseFace(); !chinese.empty()) faces.push_back(chinese);
    for (const std::string& face : faces) {
        RecordingCanvas canvas;
        canvas.font().faceName = face;
        canvas.font().height = -40;
        const int32_t emptyBox = canvas.TextExtent(u"\u0378").cx;
        for (const auto& [script, letter] : letters) {
            SCOPED_TRACE(face + ", " + script);
            const std::u16string text = QString::fromUcs4(&letter, 1).toStdU16String();
            const int32_t width = canvas.TextExtent(text).cx;
            const int32_t ink = InkBetween(Drawn(face, text), 0, 300);
            if (Holds(QString::fromStdString(face), letter) || !::test::FaceHolding(letter).isEmpty()) {
                EXPECT_GT(width, 0);
                EXPECT_GT(ink, 20);
            } else {
                EXPECT_EQ(width, emptyBox);
                EXPECT_EQ(ink, 0);
            }
        }
    }
}

}  // namespace
}  // namespace gdi
