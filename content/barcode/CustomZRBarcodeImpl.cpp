/*
 * Turns a barcode's text into a string of element widths, sizes it in whole printer dots, and
 * paints bars and text turned about the figure's centre. Drawing and measuring share one path:
 * Render sets the region from the frame, has LayOut size the symbol, sets the region again from
 * the real size and paints only if asked. LayOut keeps its last result with the inputs it came
 * from and also leaves the fitted font on the canvas, which the text measuring and painting after
 * it rely on. The region is kept as four device corners and built when asked for. Text that can't
 * be laid out gets a crossed message box.
 */
#include "content/barcode/CustomZRBarcodeImpl.h"

#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/Rounding.h"
#include "foundation/ScaleCanvas.h"
#include "platform/printer/Printer.h"

#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>

const std::array<const char*, kBarcodeTypeCount> BarcodeTypeNames = {
    "EAN 8", "EAN 13", "EAN 128", "Code 2/5 Standard", "Code 2/5 Interleaved", "Code 128",
    "Code 39", "Codabar", "Code 93", "ITF-14", "UPC-A", "UPC-E",
};

namespace {

constexpr gdi::Color kBlack = gdi::Rgb(0, 0, 0);
constexpr gdi::Color kWhite = gdi::Rgb(255, 255, 255);
constexpr gdi::Color kRed = gdi::Rgb(255, 0, 0);

bool QueryControlKey() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}
bool (*controlKeyQuery)() = QueryControlKey;

// Takes a point in mm that is already turned; ThroughMatrix turns it first and then comes here.
gdi::Point ToDevice(const TScaleCanvas& canvas, float x, float y) {
    return {canvas.MMToPixelX(x), canvas.MMToPixelY(y)};
}

gdi::Point ThroughMatrix(const TScaleCanvas& canvas, const TMatrix3& M, float x, float y) {
    float X = 0, Y = 0;
    MatrixTransformPoint(M, x, y, X, Y);
    return ToDevice(canvas, X, Y);
}

// The nearest integer, halves rounded up, kept within ±2^52 (a damaged
// position gives no overflow).
int64_t NearestClamped(double v) {
    constexpr double kLimit = 4503599627370496.0;
    // NaN passes through clamp unchanged, and casting it to an integer is undefined, so it becomes
    // 0 here.
    if (!(v == v)) return 0;
    return static_cast<int64_t>(std::floor(std::clamp(v, -kLimit, kLimit) + 0.5));
}

// 0 to 3 for a turn by a whole number of quarters, −1 for any other angle.
int32_t QuarterTurns(float angle) {
    if (!std::isfinite(angle)) return -1;
    double a = std::fmod(static_cast<double>(angle), 360.0);
    if (a < 0) a += 360;
    // The nearest quarter, so an angle slightly off still counts: 89.9995 gives 1. An angle of
    // 359.9999 gives 4, which the remainder below brings back to 0, and −90 has become 270 by now
    // and gives 3.
    const double quarters = std::floor(a / 90 + 0.5);
    if (std::fabs(a - quarters * 90) > 1e-3) return -1;
    return static_cast<int32_t>(quarters) % 4;
}

// Fills the bars of one symbol as one output with the current brush. At a
// quarter turn the edges run along a device axis: they are placed in whole
// device units from the symbol's first edge (so bars of n printer dots are
// exactly n dots wide on the printer) and filled as device rectangles. At
// other angles each bar is a turned polygon, all of them filled as one
// (winding, so that bars that touch at a low resolution join).
class TBarPainter {
public:
    // Keeps references to the canvas and the matrix, so both must outlive the painter. At an angle
    // that is no quarter turn the constructor stops early, as Add then works from runStart_ and
    // module_ alone.
    TBarPainter(TScaleCanvas& canvas, const TMatrix3& M, float angle, double runStart, double module,
                float referenceY)
        : canvas_(canvas), M_(M), runStart_(runStart), module_(module), quarters_(QuarterTurns(angle)) {
        if (quarters_ < 0) return;
        float x = 0, y = 0;
        MatrixTransformPoint(M, static_cast<float>(runStart), referenceY, x, y);
        alongX_ = quarters_ % 2 == 0;
        // At 0 and 1 quarters the bars run towards growing device coordinates, at 2 and 3 towards
        // falling ones.
        sign_ = quarters_ < 2 ? 1 : -1;
        const double scale = alongX_ ? canvas.ScaleX : canvas.ScaleY;
        const double device = alongX_ ? (x + canvas.MMOffsetX) * scale - canvas.PixelOffsetX
                                      : (y + canvas.MMOffsetY) * scale - canvas.PixelOffsetY;
        // The start is rounded once and the edges are whole offsets from it, so where the symbol
        // lies on the label can't change the width of a bar.
        start_ = NearestClamped(device);
        unitDevice_ = module * scale;
    }

    // Units count modules from the first bar's edge, without the quiet zone; top and bottom are mm
    // before turning. Nothing is painted until Fill.
    void Add(int32_t fromUnit, int32_t toUnit, float top, float bottom) {
        if (quarters_ < 0) {
            const auto x1 = static_cast<float>(runStart_ + fromUnit * module_);
            const auto x2 = static_cast<float>(runStart_ + toUnit * module_);
            const TFloatPoint corners[] = {{x1, top}, {x2, top}, {x2, bottom}, {x1, bottom}};
            for (const TFloatPoint& corner : corners) corners_.push_back(ThroughMatrix(canvas_, M_, corner.X, corner.Y));
            counts_.push_back(4);
            return;
        }
        const int32_t a = Edge(fromUnit), b = Edge(toUnit);
        const gdi::Point p = ThroughMatrix(canvas_, M_, static_cast<float>(runStart_), top);
        const gdi::Point q = ThroughMatrix(canvas_, M_, static_cast<float>(runStart_), bottom);
        // Only the coordinate across the run is taken from the turned points. The one along it
        // comes from Edge, which rounds differently.
        const int32_t c1 = alongX_ ? p.y : p.x, c2 = alongX_ ? q.y : q.x;
        const gdi::Rect run{std::min(a, b), std::min(c1, c2), std::max(a, b), std::max(c1, c2)};
        // The run is built with its length along x; for bars running along y the two axes are
        // swapped.
        runs_.push_back(alongX_ ? run : gdi::Rect{run.top, run.left, run.bottom, run.right});
    }

    // Fills what was added; the pen is solid afterwards.
    void Fill() {
        gdi::Canvas& dc = canvas_.Canvas();
        if (quarters_ >= 0) {
            dc.FillRects(runs_, dc.brush());
        } else if (!counts_.empty()) {
            // An outline would widen each bar, so the polygons are filled without a pen.
            canvas_.Pen().style = gdi::PenStyle::Null;
            const gdi::PolyFillMode mode = dc.SetPolyFillMode(gdi::PolyFillMode::Winding);
            dc.PolyPolygon(corners_, counts_);
            dc.SetPolyFillMode(mode);
        }
        canvas_.Pen().style = gdi::PenStyle::Solid;
    }

private:
    int32_t Edge(int32_t units) const {
        // The offset is rounded before the sign is applied, so a symbol turned by 180 degrees
        // keeps the same bar widths: 2.5 rounds to 3, but −2.5 would round to −2. With 3 device
        // units to a module, 5 modules are exactly 15; with 0.4, modules 1, 2 and 3 end at 0, 1
        // and 1.
        const int64_t offset = NearestClamped(units * unitDevice_);
        return gdi::Saturated(start_ + sign_ * offset);
    }

    TScaleCanvas& canvas_;
    const TMatrix3& M_;
    double runStart_;
    double module_;
    int32_t quarters_;
    bool alongX_ = true;
    int32_t sign_ = 1;
    int64_t start_ = 0;
    double unitDevice_ = 0;
    std::vector<gdi::Rect> runs_;
    std::vector<gdi::Point> corners_;
    std::vector<int32_t> counts_;
};

}  // namespace

// ---- free helpers

int32_t ModuleDots(int32_t totalUnits, float widthMM, int32_t dpi, double minModuleMM, double maxModuleMM) {
    // Example: 113 units in 40 mm at 300 dpi, with modules of 0.25 to 0.66 mm. The most is 7 dots,
    // the least 3, and 4 fit, so the result is 4. In 20 mm only 2 would fit; the least raises that
    // to 3 and the symbol becomes about 28.7 mm wide, wider than asked.
    const long double inch = 25.4L;
    const int32_t most = Trunc(dpi * maxModuleMM / inch);
    // Always one dot above the truncated minimum, so a module is never below it: 2.95 dots give 3.
    const int32_t least = Trunc(dpi * minModuleMM / inch) + 1;
    const int32_t fitting = totalUnits > 0 ? Trunc(widthMM / (totalUnits / static_cast<long double>(dpi) * inch)) : 0;
    // The upper limit is applied last and wins where the two limits cross.
    return std::min(most, std::max(fitting, least));
}

// Each character is one element's width as a digit, so "2112" is 6 units. The characters are not
// checked.
int32_t PatternUnits(std::string_view pattern) {
    int32_t units = 0;
    for (const char c : pattern) units += c - '0';
    return units;
}

bool ControlKeyDown() { return controlKeyQuery(); }

// A null query brings back the real keyboard.
void SetControlKeyQuery(bool (*query)()) { controlKeyQuery = query ? query : QueryControlKey; }

// True for empty text as well; a caller that needs digits must test for that itself, as
// Mod10CheckDigit does.
bool IsAllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Weights 3 and 1 alternate from the last digit leftwards, so the length of the number doesn't
// matter. "12" gives 2*3 + 1*1 = 7 and the digit 3. "1234567" sums to 60, where the outer
// remainder turns 10 into 0. Empty text or a character that is no digit gives an empty string.
std::string Mod10CheckDigit(std::string_view digits) {
    if (digits.empty() || !IsAllDigits(digits)) return {};
    int32_t sum = 0;
    int32_t weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    return std::string(1, static_cast<char>('0' + (10 - sum % 10) % 10));
}

// ---- TCustomZRBarcodeImpl

std::string TCustomZRBarcodeImpl::CheckDigit(const std::string&) { return {}; }

std::string TCustomZRBarcodeImpl::EncodePattern(const std::string&) { return {}; }

void TCustomZRBarcodeImpl::Draw(TScaleCanvas& canvas) { DrawMessageBox(canvas, u"Noch nicht implementiert"); }

void TCustomZRBarcodeImpl::GetBounds(TScaleCanvas& canvas, TRect& rect) {
    ComputeRegion(canvas, rect, Left(), Top(), Right(), Bottom(), Angle);
}

// Null until ComputeRegion has run once. The pointer holds only until the next ComputeRegion,
// which drops the region.
const gdi::Region* TCustomZRBarcodeImpl::Region() {
    if (!hasRegion_) return nullptr;
    if (!region_) {
        // A box beyond any device (a damaged position or size) becomes its
        // bounds within a plane no device reaches, instead of a region of
        // billions of rows.
        constexpr int32_t kPlane = 1 << 20;
        const TRect bounds = BoundsOfPoints(regionCorners_);
        const bool huge = bounds.left < -kPlane || bounds.top < -kPlane || bounds.right > kPlane || bounds.bottom > kPlane;
        region_ = huge ? gdi::Region::FromRect({std::clamp(bounds.left, -kPlane, kPlane), std::clamp(bounds.top, -kPlane, kPlane),
                                               std::clamp(bounds.right, -kPlane, kPlane), std::clamp(bounds.bottom, -kPlane, kPlane)})
                       : gdi::Region::FromPolygon(regionCorners_, gdi::PolyFillMode::Alternate);
    }
    return &*region_;
}

// GetBounds is called for its side effect of setting the corners; the rectangle itself is not
// used.
const gdi::Region* TCustomZRBarcodeImpl::GetRegion(TScaleCanvas& canvas) {
    TRect scratch;
    GetBounds(canvas, scratch);
    return Region();
}

// The order matters: the centre moves to the origin, the turn happens there, and the centre moves
// back. Otherwise the figure would swing about the label's corner.
void TCustomZRBarcodeImpl::BuildRotation(TMatrix3& M) const {
    MatrixIdentity(M);
    MatrixTranslate(M, -CenterX, -CenterY);
    MatrixRotate(M, Angle);
    MatrixTranslate(M, CenterX, CenterY);
}

void TCustomZRBarcodeImpl::FillQuad(TScaleCanvas& canvas, const TMatrix3& M, float x1, float y1, float x2, float y2) {
    const std::array<gdi::Point, 4> corners{ThroughMatrix(canvas, M, x1, y1), ThroughMatrix(canvas, M, x2, y1),
                                            ThroughMatrix(canvas, M, x2, y2), ThroughMatrix(canvas, M, x1, y2)};
    canvas.Pen().style = gdi::PenStyle::Null;
    canvas.Canvas().Polygon(corners);
    canvas.Pen().style = gdi::PenStyle::Solid;
}

void TCustomZRBarcodeImpl::ComputeRegion(TScaleCanvas& canvas, TRect& rect, float left, float top, float right,
                                         float bottom, float angle) {
    const TFloatPoint centre{(left + right) / 2, (top + bottom) / 2};
    const std::array<TFloatPoint, 4> corners{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
    for (size_t i = 0; i < corners.size(); ++i) {
        const TFloatPoint turned = RotateFloatPointAbout(corners[i], centre, angle);
        regionCorners_[i] = ToDevice(canvas, turned.X, turned.Y);
    }
    hasRegion_ = true;
    // The built region must go whenever the corners change, or Region would hand out the old
    // shape.
    region_.reset();
    rect = BoundsOfPoints(regionCorners_);
}

// Fills the frame in white with a red edge and both diagonals, then centres the message on it. The
// canvas is left with Arial 10 and a red pen.
void TCustomZRBarcodeImpl::DrawMessageBox(TScaleCanvas& canvas, std::u16string_view message) {
    canvas.Brush() = gdi::SolidBrush(kWhite);
    canvas.Pen().style = gdi::PenStyle::Solid;
    canvas.Pen().color = kRed;
    canvas.Pen().width = 1;
    TFont& font = canvas.Font();
    font.SetName("Arial");
    font.SetSize(10);
    TMatrix3 M;
    BuildRotation(M);
    const std::array<gdi::Point, 4> corners{ThroughMatrix(canvas, M, Left(), Top()), ThroughMatrix(canvas, M, Right(), Top()),
                                            ThroughMatrix(canvas, M, Right(), Bottom()),
                                            ThroughMatrix(canvas, M, Left(), Bottom())};
    gdi::Canvas& dc = canvas.Canvas();
    dc.Polygon(corners);
    dc.MoveTo(corners[0].x, corners[0].y);
    dc.LineTo(corners[2].x, corners[2].y);
    dc.MoveTo(corners[1].x, corners[1].y);
    dc.LineTo(corners[3].x, corners[3].y);
    const float w = canvas.TextWidthMM(message);
    const float h = canvas.TextHeightMM(message);
    float x = 0, y = 0;
    // The start of the upright, centred text is turned about the figure's centre; the font angle
    // then turns the letters about that start.
    MatrixTransformPoint(M, CenterX - w / 2, CenterY - h / 2, x, y);
    canvas.SetFontAngle(Angle);
    canvas.TextOut(message, x, y);
    canvas.SetFontAngle(0);
}

void TCustomZRBarcodeImpl::DrawInvalid(TScaleCanvas& canvas) {
    const QString message = LocalizedText("IDS_BARCODE8");
    DrawMessageBox(canvas, std::u16string_view(reinterpret_cast<const char16_t*>(message.utf16()), size_t(message.size())));
}

// A refused key becomes 0. Control characters such as backspace pass, as does everything while
// Ctrl is down. The cast keeps letters above 127 from counting as negative, and so as control
// characters, where char is signed. Capitals are made before the test, so the accepted set needs
// no small letters.
void TCustomZRBarcodeImpl::FilterAccepted(char& key, std::string_view accepted, bool capitalise) {
    if (ControlKeyDown() || static_cast<uint8_t>(key) < 32) return;
    if (capitalise && key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    if (accepted.find(key) == std::string_view::npos) key = 0;
}

// ---- TBarcodeSymbology

void TBarcodeSymbology::Draw(TScaleCanvas& canvas) {
    TRect scratch;
    Render(canvas, true, scratch);
}

void TBarcodeSymbology::GetBounds(TScaleCanvas& canvas, TRect& rect) { Render(canvas, false, rect); }

// Width and height are written only on success, and the width includes both quiet zones. A call
// can change the canvas's font, as LayOut does.
bool TBarcodeSymbology::SymbolSize(TScaleCanvas& canvas, float& width, float& height) {
    TSymbolLayout s;
    if (Text.empty() || !LayOut(canvas, s)) return false;
    width = static_cast<float>(s.width);
    height = s.height;
    return true;
}

// The first region is the frame's and stays in force for empty or invalid text; the second is the
// symbol's, which may be larger or smaller. PaintSymbol fills its background from those corners,
// so the second ComputeRegion must come before it.
void TBarcodeSymbology::Render(TScaleCanvas& canvas, bool draw, TRect& rect) {
    ComputeRegion(canvas, rect, Left(), Top(), Right(), Bottom(), Angle);
    if (Text.empty()) return;
    TSymbolLayout s;
    if (!LayOut(canvas, s)) {
        if (draw) DrawInvalid(canvas);
        return;
    }
    s.top = CenterY - s.height / 2;
    s.left = static_cast<float>(CenterX - s.width / 2);
    ComputeRegion(canvas, rect, s.left, s.top, static_cast<float>(s.left + s.width), s.top + s.height, Angle);
    if (draw) PaintSymbol(canvas, s);
}

// Whatever the layout or the text pieces depend on must be listed here, or LayOut would hand out a
// stale result. The centre counts because the kept pieces hold positions on the label; the angle
// is left out because they are turned only when painted.
TBarcodeSymbology::TLayoutInputs TBarcodeSymbology::InputsOf(TScaleCanvas& canvas) {
    TLayoutInputs inputs;
    inputs.text = Text;
    inputs.addOn = AddOn;
    inputs.calcCheckDigit = CalcCheckDigit;
    inputs.showText = ShowText;
    inputs.aecoc = AECOC;
    inputs.valid = Valid;
    inputs.width = Width;
    inputs.height = Height;
    inputs.centerX = CenterX;
    inputs.centerY = CenterY;
    inputs.dpi = PrinterDpiX();
    // The font matters only where the text is fitted.
    if (ShowText && Valid && PassesLengthRules()) {
        inputs.font = canvas.Font().ToLogFont();
        inputs.deviceFont = canvas.Canvas().font();
        inputs.textScale = canvas.TextScale();
    }
    return inputs;
}

bool TBarcodeSymbology::LayOut(TScaleCanvas& canvas, TSymbolLayout& s) {
    // Taken before MakeLayout, which changes the canvas's font while fitting; taken later, the
    // inputs would describe the fitted font instead of the caller's.
    TLayoutInputs inputs = InputsOf(canvas);
    if (kept_ && kept_->inputs == inputs) {
        s = kept_->layout;
        if (kept_->laidOut && ShowText) {
            // The fitted font, as FitFont leaves it.
            TFont& font = canvas.Font();
            font.SetName("Arial");
            font.SetStyle(0);
            font.SetSize(kept_->fontSize);
        }
        return kept_->laidOut;
    }
    kept_.reset();
    TKeptLayout kept;
    kept.laidOut = MakeLayout(canvas, s, inputs.dpi, kept.fontSize);
    // Kept without its place: Render sets left and top on its own copy after each call. Failures
    // are kept too, so invalid text isn't tried again at every draw.
    kept.layout = s;
    kept.inputs = std::move(inputs);
    kept_ = std::move(kept);
    return kept_->laidOut;
}

bool TBarcodeSymbology::MakeLayout(TScaleCanvas& canvas, TSymbolLayout& s, int32_t dpi, int32_t& fontSize) {
    if (!PassesLengthRules() || !Valid) return false;
    s.fullText = GetFullText();
    s.pattern = BuildPattern(s.fullText);
    s.units = PatternUnits(s.pattern);
    if (s.units <= 0) return false;
    const TBarcodeFamily family = Family();
    s.quiet = family.quietUnits;
    s.dpi = dpi;
    const int32_t totalUnits = s.units + 2 * s.quiet;
    s.dots = ModuleDots(totalUnits, Width, s.dpi, family.minModuleMM, family.maxModuleMM);
    // Whole dots turned back into mm: 4 dots at 300 dpi are about 0.339 mm, so 113 units come to
    // about 38.3 mm, even where the frame asked for 40.
    s.module = s.dots * 25.4 / s.dpi;
    s.width = totalUnits * s.module;
    if (ShowText) {
        const std::string fitted = FittedText(s);
        fontSize = FitFont(canvas, fitted, TextBudget(s) * s.module, family.startPoints);
        s.textHeight = canvas.TextHeightMM(fitted);
    }
    LayOutHeight(canvas, s);
    return true;
}

// Goes down a point at a time until the text fits. It stops at 4 points even if the text is still
// too wide, so a long text can reach past its room.
int32_t TBarcodeSymbology::FitFont(TScaleCanvas& canvas, const std::string& text, double availableMM,
                                   int32_t startPoints) {
    TFont& font = canvas.Font();
    font.SetName("Arial");
    font.SetStyle(0);
    int32_t size = startPoints;
    font.SetSize(size);
    while (availableMM < canvas.TextWidthMM(text)) {
        canvas.Font().SetSize(--size);
        if (size <= 4) break;
    }
    return size;
}

// With text 4 mm high and a Height of 20 the bars are 14 mm, from 1 to 15, and the text follows
// directly, leaving 1 mm below it. The least height of 7 mm plus the text keeps the bars at 5 mm
// or more.
void TBarcodeSymbology::LayOutHeight(TScaleCanvas&, TSymbolLayout& s) const {
    s.height = std::max(7 + s.textHeight, Height);
    s.barOffset = 1;
    s.barHeight = s.height - 2 - s.textHeight;
    s.textOffset = s.barOffset + s.barHeight;
}

// The order is fixed: the white box would cover anything painted before it.
void TBarcodeSymbology::PaintSymbol(TScaleCanvas& canvas, const TSymbolLayout& s) {
    canvas.Brush() = gdi::SolidBrush(kWhite);
    canvas.Pen().style = gdi::PenStyle::Null;
    // Upright or at a quarter turn the box is the rectangle of its corners (the
    // region's), which a plain fill covers as the polygon would.
    if (QuarterTurns(Angle) >= 0)
        canvas.Canvas().FillRect(BoundsOfPoints(regionCorners_));
    else
        canvas.RotatedRectangle(s.left, s.top, static_cast<float>(s.left + s.width), s.top + s.height, Angle);
    TMatrix3 M;
    BuildRotation(M);
    PaintBars(canvas, s, M);
    canvas.Pen().style = gdi::PenStyle::Solid;
    DrawAfterBars(canvas, s);
    canvas.Brush().style = gdi::BrushStyle::Null;
    if (ShowText) PaintText(canvas, s, M);
    canvas.Pen().style = gdi::PenStyle::Solid;
}

// The quiet zones and spaces lie on the white background already: only the
// bars are filled.
void TBarcodeSymbology::PaintBars(TScaleCanvas& canvas, const TSymbolLayout& s, const TMatrix3& M) {
    const float barTop = s.top + s.barOffset;
    TBarPainter painter(canvas, M, Angle, s.left + s.quiet * s.module, s.module, barTop);
    canvas.Brush() = gdi::SolidBrush(kBlack);
    int32_t unit = 0;
    for (size_t i = 0; i < s.pattern.size(); ++i) {
        const int32_t width = s.pattern[i] - '0';
        // Even places are bars, odd ones spaces: "2112" fills units 0 to 2 and 3 to 4. A bar of
        // width 0 paints nothing but keeps its place, so the alternation holds.
        if (i % 2 == 0 && width > 0) {
            float top = barTop, bottom = barTop + s.barHeight;
            // Starts from the full bar height and gets the element's number counted from 1, spaces
            // included.
            ElementSpan(static_cast<int32_t>(i) + 1, s, top, bottom);
            painter.Add(unit, unit + width, top, bottom);
        }
        unit += width;
    }
    painter.Fill();
}

// The pieces are measured in the canvas's current font, so the first call needs the fitted font
// set. They go with the kept layout when an input changes.
const std::vector<TTextPiece>& TBarcodeSymbology::KeptTextPieces(TScaleCanvas& canvas, const TSymbolLayout& s) {
    // Render lays the symbol out (and keeps it) before it paints.
    if (!kept_->hasPieces) {
        kept_->pieces = TextPieces(canvas, s);
        kept_->hasPieces = true;
    }
    return kept_->pieces;
}

void TBarcodeSymbology::PaintText(TScaleCanvas& canvas, const TSymbolLayout& s, const TMatrix3& M) {
    const std::vector<TTextPiece>& pieces = KeptTextPieces(canvas, s);
    gdi::Canvas& dc = canvas.Canvas();
    const gdi::BkMode mode = dc.SetBkMode(gdi::BkMode::Transparent);
    canvas.SetFontAngle(Angle);
    for (const TTextPiece& piece : pieces) {
        float x = 0, y = 0;
        // Pieces are placed as if the symbol were upright and turned here, to match the bars.
        MatrixTransformPoint(M, piece.x, piece.y, x, y);
        canvas.TextOut(piece.text, x, y);
    }
    canvas.SetFontAngle(0);
    dc.SetBkMode(mode);
}

std::vector<TTextPiece> TBarcodeSymbology::TextPieces(TScaleCanvas& canvas, const TSymbolLayout& s) const {
    return {Centred(canvas, ShownText(s), CenterX, s.top + s.textOffset)};
}

// Measures with the font now on the canvas, so it is right only once the fitted font is set; y is
// passed on unchanged.
TTextPiece TBarcodeSymbology::Centred(TScaleCanvas& canvas, const std::string& text, float x, float y) {
    return {text, x - canvas.TextWidthMM(text) / 2, y};
}
