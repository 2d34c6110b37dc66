/*
 * Bends measured characters round a circle and paints them either as turned device fonts or as
 * filled glyph polygons. Measure has to run first, because it leaves the widths, ascents and cap
 * height that LayoutOnCircle turns into angles. DrawOnCircle asks for that layout, fills in the
 * ring, drops the characters away from the visible rectangle and hands the rest to one painter.
 * Off the printer the choice rests on LastCircleDrawTime, which all drawers share, so a slow draw
 * of one text decides how the next is painted, even by another drawer.
 */
#include "figures/RTFEllipseDrawer.h"

#include "figures/RTFTextMeasurer.h"
#include "foundation/CharsetText.h"
#include "foundation/Matrix.h"
#include "foundation/PointHelpers.h"
#include "foundation/Rounding.h"
#include "foundation/ScaleCanvas.h"
#include "shapes/KonturList.h"
#include "shapes/PolyPolygonData.h"
#include "shapes/RenderMan.h"
#include "shapes/TTFConverter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

uint32_t LastCircleDrawTime = 0;

namespace {

constexpr double kPi = M_PI;
// Draws that take longer switch the screen to outlines (ms).
constexpr uint32_t kSlowDrawTime = 100;
// Fonts smaller than this (device units) are greeked on the screen.
constexpr int32_t kSmallestReadableFont = 6;
// The em of the glyph outlines of the outline method.
constexpr int32_t kOutlineEm = 1000;
// The escapement (tenths of a degree) characters are measured at.
constexpr int32_t kMeasureEscapement = 10;
// A character's turn is never quite 0, so its font always carries one.
constexpr double kSmallestTurn = 0.1;

// Only the low 32 bits of the count are kept, so it wraps. The unsigned subtraction in
// DrawOnCircle still gives the right duration across a wrap: from 4294967290 to 4 is 10 ms.
uint32_t SteadyMilliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The clock lives inside the function so that it exists at the first call, whatever the order in
// which static objects are built. The reference lets SetCircleDrawClock replace it.
std::function<uint32_t()>& CircleDrawClock() {
    static std::function<uint32_t()> clock = SteadyMilliseconds;
    return clock;
}

double Degrees(double radians) { return radians * 180 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180; }

// Fonts take their turn in tenths of a degree, so 0.1 is the smallest whole step. A theta of 0 or
// -0.05 becomes 0.1, while -0.1 stays.
double MinimalTurn(double theta) { return std::fabs(theta) < kSmallestTurn ? kSmallestTurn : theta; }

// Adds the same whole turns to both ends, so the distance between them stays. A start of -7 needs
// ceil(7 / 6.283) = 2 turns and becomes 5.566. A start above a full turn is left as it is.
void NormaliseRing(TCircleLayout& layout) {
    if (!std::isfinite(layout.StartAngle)) return;
    if (layout.StartAngle < 0) {
        const double turns = std::ceil(-layout.StartAngle / (2 * kPi));
        layout.StartAngle += turns * 2 * kPi;
        layout.EndAngle += turns * 2 * kPi;
    }
}

}  // namespace

// An empty function puts the steady clock back, so DrawOnCircle can call the clock without testing
// it.
void SetCircleDrawClock(std::function<uint32_t()> clock) {
    CircleDrawClock() = clock ? std::move(clock) : std::function<uint32_t()>(SteadyMilliseconds);
}

TCircleLayout LayoutOnCircle(const TRTFTokenList& tokens, float capHeight, float totalWidth, uint8_t placement,
                             float radius, float angle, float spacing, uint8_t alignment) {
    TCircleLayout layout;
    if (alignment == kAlignJustify) alignment = kAlignCenter;
    const bool top = placement == kCircleTop;
    // Over the top the letters reach outward, so their baseline lies a cap height inside the
    // radius. Along the bottom they reach inward and the baseline is the radius itself.
    const double rho = top ? static_cast<double>(radius) - capHeight : radius;
    layout.BaselineRadius = rho;
    // The baseline circle must have room: it is what the layout divides by.
    if (!(rho > 0)) return layout;
    // With radius 20, cap height 4 and a text 8 mm wide over the top, rho is 16 and the sweep 8 /
    // 16 = 0.5 radians at spacing 1. Centred at angle 0 the text runs from -1.821 to -1.321, about
    // the topmost point at -pi/2, and the ring gets these as 4.462 and 4.962.
    const double sweep = totalWidth / rho * spacing;
    const double alpha = Radians(angle);
    double s;
    if (top) {
        s = alignment == kAlignLeft ? alpha - kPi : alignment == kAlignCenter ? alpha - kPi / 2 - sweep / 2 : alpha - sweep;
        layout.StartAngle = s;
        layout.EndAngle = s + sweep;
    } else {
        // Along the bottom the text runs toward smaller angles, so s, where the first character
        // starts, is the end of the ring.
        s = alignment == kAlignLeft ? alpha + kPi : alignment == kAlignCenter ? alpha + kPi / 2 + sweep / 2 : alpha + sweep;
        layout.StartAngle = s - sweep;
        layout.EndAngle = s;
    }
    layout.SweepAngle = sweep;
    NormaliseRing(layout);
    const double direction = top ? 1 : -1;
    layout.Places.reserve(tokens.size());
    for (const TRTFTokenList::Record& token : tokens.Records()) {
        const double w = token.Width;
        const double half = w / 2 / rho;
        // The middle comes from the character's own width without the spacing, so a wider gap does
        // not tilt it. At the topmost point it is -90 degrees and at the lowest 90, and both give
        // a turn of 0 before MinimalTurn.
        const double middle = s + direction * half;
        const double theta = MinimalTurn(Degrees(middle) + direction * 90);
        // From the baseline start out to the cell's top, with the sag of the
        // chord under the arc.
        const double lift = tokens.Style(token).Ascent + (1 - std::cos(half)) * rho / 2;
        // The character's own upward direction: a turn of 0 gives -90 degrees, straight up the
        // page.
        const double toward = Radians(theta - 90);
        TCircleCharPlace& place = layout.Places.emplace_back();
        place.Start = s;
        place.Theta = theta;
        place.Reference = {static_cast<float>(rho * std::cos(s) + std::cos(toward) * lift),
                           static_cast<float>(rho * std::sin(s) + std::sin(toward) * lift)};
        // The spacing stretches the step to the next character, so the steps add up to the sweep
        // when totalWidth is the sum of the token widths.
        s += direction * spacing * w / rho;
        place.End = s;
    }
    return layout;
}

// The layout gives one place and one turn to each token, so the text can only follow the curve
// when every character is a token of its own.
TRTFEllipseDrawer::TRTFEllipseDrawer() {
    PerCharacter = true;
}

void TRTFEllipseDrawer::Measure(int32_t pixelsPerInch) {
    // This must come before the loop, or the widths of the other tokens would count in TotalWidth
    // and they would take up places on the circle.
    Tokens.KeepIf([](const TRTFTokenList::Record& t) { return t.Kind < kTokenParagraph; });
    Tokens.KeepAdvances(false);
    CapHeight = 0;
    TotalWidth = 0;
    const float mm = MillimetresPerPixel(pixelsPerInch);
    TRTFTextMeasurer& measurer = Measurer();
    for (TRTFTokenList::Record& token : Tokens.Records()) {
        TRTFTokenStyle& style = Tokens.Style(token);
        ResolveDefaultFace(style.Font);
        gdi::LogFont font = TokenLogFont(style.Font, pixelsPerInch);
        font.escapement = font.orientation = kMeasureEscapement;
        const gdi::TextMetrics metrics = measurer.Select(font);
        const int64_t width = measurer.TextAdvance(CharsetToWide(Tokens.Text(token), style.Font.Charset));
        token.Width = static_cast<float>(width) * mm;
        style.Height = static_cast<float>(metrics.height + metrics.externalLeading) * mm;
        style.Ascent = static_cast<float>(metrics.ascent + metrics.externalLeading) * mm;
        // The ascent already holds the external leading: with ascent 20, external leading 1 and
        // internal leading 4 the value is 21 - 4 = 17 pixels. The largest one counts, so that
        // mixed sizes share one baseline.
        CapHeight = std::max(CapHeight, style.Ascent - static_cast<float>(metrics.internalLeading) * mm);
        TotalWidth += token.Width;
    }
}

void TRTFEllipseDrawer::DrawOnCircle(TScaleCanvas& canvas, uint8_t placement, float cx, float cy, float radius,
                                     float angle, float spacing, uint8_t alignment, TTextRing& ring) {
    if (Tokens.empty() || !(radius > 0)) return;
    const TCircleLayout layout =
        LayoutOnCircle(Tokens, CapHeight, TotalWidth, placement, radius, angle, spacing, alignment);
    if (layout.Places.empty()) return;
    const bool top = placement == kCircleTop;
    // Both placements give the band from a cap height inside the radius out to the radius; only
    // the side of the baseline differs.
    ring.InnerRadius = canvas.MMToPixel(static_cast<float>(top ? layout.BaselineRadius : radius - CapHeight));
    ring.OuterRadius = canvas.MMToPixel(radius);
    ring.StartAngle = layout.StartAngle;
    ring.EndAngle = layout.EndAngle;
    ring.SweepAngle = layout.SweepAngle;

    canvas.Brush().style = gdi::BrushStyle::Null;
    const std::vector<TCharDraw> chars = VisibleChars(canvas, layout, cx, cy);
    if (canvas.Canvas().IsPrinter()) {
        DrawExact(canvas, chars, layout, cx, cy);
    } else {
        // Either way is timed: once outlines are fast again, so may turned fonts be.
        const uint32_t started = CircleDrawClock()();
        // After a draw of 150 ms the next one takes the outlines; if that needs 40 ms, the one
        // after it returns to fonts. Exactly 100 ms still counts as fast.
        if (LastCircleDrawTime <= kSlowDrawTime) {
            DrawExact(canvas, chars, layout, cx, cy);
        } else {
            DrawOutlines(canvas, chars);
        }
        LastCircleDrawTime = CircleDrawClock()() - started;
    }
    canvas.Font().SetCharset(gdi::DEFAULT_CHARSET);
}

// The results point into Tokens and the layout, so both must stay unchanged until the painting is
// done. Places match tokens by index, as LayoutOnCircle adds one for each token in order.
std::vector<TRTFEllipseDrawer::TCharDraw> TRTFEllipseDrawer::VisibleChars(TScaleCanvas& canvas,
                                                                          const TCircleLayout& layout, float cx,
                                                                          float cy) {
    std::vector<TCharDraw> chars;
    const TRect& visible = canvas.VisibleRect;
    for (size_t i = 0; i < Tokens.size(); ++i) {
        const TRTFTokenList::Record& token = Tokens.At(i);
        const TCircleCharPlace& place = layout.Places[i];
        const gdi::Point at{canvas.MMToPixelX(cx + place.Reference.X), canvas.MMToPixelY(cy + place.Reference.Y)};
        // A square about the reference point stands for the turned cell, so the test needs no
        // turn. A cell 3 mm wide and 5 mm high gives (5 + 3) * 0.75 = 6 mm each way.
        const int64_t d = canvas.MMToPixel((Tokens.Style(token).Height + token.Width) * 0.75f);
        // The sums are made in 64 bits, because a point near the end of the 32-bit range would
        // overflow when d is added.
        const bool meets = int64_t{at.x} + d >= visible.left && int64_t{at.x} - d <= visible.right &&
                           int64_t{at.y} + d >= visible.top && int64_t{at.y} - d <= visible.bottom;
        if (meets) chars.push_back({&token, &place, at});
    }
    return chars;
}

void TRTFEllipseDrawer::DrawExact(TScaleCanvas& canvas, const std::vector<TCharDraw>& chars,
                                  const TCircleLayout& layout, float cx, float cy) {
    gdi::Canvas& dc = canvas.Canvas();
    const int32_t saved = dc.SaveDC();
    // The reference point is the top-left corner of the cell, so the text has to be anchored
    // there.
    dc.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
    dc.SetBkMode(gdi::BkMode::Transparent);
    const int32_t resolution = canvas.FontPixelsPerInch > 0 ? canvas.FontPixelsPerInch : dc.Caps().logPixelsY;
    // The zoom goes into the resolution, so the font sizes grow with it: 96 at a zoom of 1.5 gives
    // fonts for 144 pixels per inch.
    const int32_t z = Round(static_cast<long double>(resolution) * canvas.Zoom);
    const bool printer = dc.IsPrinter();
    for (const TCharDraw& c : chars) {
        const std::string_view text = Tokens.Text(*c.Token);
        const TRTFSave& style = Tokens.Style(*c.Token).Font;
        if (text.empty()) continue;
        gdi::LogFont font = TokenLogFont(style, z);
        // Device fonts count the turn counter-clockwise in tenths of a degree, Theta clockwise in
        // degrees: 30 becomes -300.
        font.escapement = font.orientation = Round(-c.Place->Theta * 10);
        if (std::abs(font.height) >= kSmallestReadableFont || printer) {
            dc.SetFont(font);
            dc.SetTextColor(style.FontColor);
            dc.ExtTextOut(c.At.x, c.At.y, 0, nullptr, CharsetToWide(text, style.Charset));
        } else if (text != " ") {
            DrawGreekedChar(canvas, c, layout, cx, cy);
        }
    }
    dc.RestoreDC(saved);
}

// Joins the baseline between this character's start and the next one's with the same edge raised
// by 0.7 of the ascent, so the frame takes in the spacing too. The pen set here is undone by
// RestoreDC in DrawExact.
void TRTFEllipseDrawer::DrawGreekedChar(TScaleCanvas& canvas, const TCharDraw& c, const TCircleLayout& layout,
                                        float cx, float cy) {
    const double rho = layout.BaselineRadius;
    const auto baseline = [&](double at) {
        return gdi::Point{canvas.MMToPixelX(static_cast<float>(cx + rho * std::cos(at))),
                          canvas.MMToPixelY(static_cast<float>(cy + rho * std::sin(at)))};
    };
    const double toward = Radians(c.Place->Theta - 90);
    const float rise = 0.7f * Tokens.Style(*c.Token).Ascent;
    const gdi::Point up{canvas.MMToPixel(static_cast<float>(std::cos(toward) * rise)),
                        canvas.MMToPixel(static_cast<float>(std::sin(toward) * rise))};
    const gdi::Point p0 = baseline(c.Place->Start), p1 = baseline(c.Place->End);
    // Baseline points far off the page stop at the integer range: so do the tops.
    const gdi::Point frame[5] = {p0, p1, AddPoints(p1, up), AddPoints(p0, up), p0};
    gdi::Canvas& dc = canvas.Canvas();
    gdi::Pen pen;
    pen.color = Tokens.Style(*c.Token).Font.FontColor;
    dc.SetPen(pen);
    dc.Polyline(frame);
}

void TRTFEllipseDrawer::DrawOutlines(TScaleCanvas& canvas, const std::vector<TCharDraw>& chars) {
    gdi::Canvas& dc = canvas.Canvas();
    // Without a null pen each filled polygon would also get a border. The solid style is put back
    // after the loop.
    dc.pen().style = gdi::PenStyle::Null;
    const int32_t pixelsPerInch = Round(static_cast<long double>(dc.Caps().logPixelsY) * canvas.Zoom);
    TTTFConverter converter;
    TKonturList outline;
    TRenderMan renderer;
    TPolyPolygonData polygons;
    for (const TCharDraw& c : chars) {
        const std::string_view text = Tokens.Text(*c.Token);
        const TRTFTokenStyle& style = Tokens.Style(*c.Token);
        const TRTFSave& token = style.Font;
        if (text.empty()) continue;
        const float f = static_cast<float>(MulDiv(token.FontSize, pixelsPerInch, 72));
        // The order counts. The scale brings the outline em to the font's pixels: 12 points at 96
        // per inch are 16, a factor of 0.016. The shift by the ascent puts the cell's top-left
        // corner at the origin, so that the turn is about that corner, and only then does it move
        // to its device point.
        TMatrix3 matrix = kIdentityMatrix;
        MatrixScale(matrix, f / kOutlineEm, f / kOutlineEm);
        MatrixTranslate(matrix, 0, static_cast<float>(canvas.MMToPixel(style.Ascent)));
        MatrixRotate(matrix, static_cast<float>(c.Place->Theta));
        MatrixTranslate(matrix, static_cast<float>(c.At.x), static_cast<float>(c.At.y));
        converter.Font.SetName(token.FontName);
        converter.Font.SetStyle(token.FontStyle);
        converter.Font.SetCharset(token.Charset);
        converter.Font.SetHeight(-kOutlineEm);
        outline.Clear();
        converter.LetterToKonturList(outline, CharsetToWide(text, token.Charset));
        renderer.RenderPlain(outline, polygons, matrix);
        dc.SetBrush(gdi::SolidBrush(token.FontColor));
        polygons.DrawPolygons(dc);
    }
    dc.pen().style = gdi::PenStyle::Solid;
}
