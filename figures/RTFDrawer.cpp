/*
 * Wraps tokenised rich text into lines for a given box width in millimetres and draws them on a
 * device canvas, either in a box with one alignment for its lines or in a table cell where each
 * line keeps its own. BreakLines fills Lines and TotalHeight, and EnsureWrapped reuses them until
 * the width or the text changes. Drawing goes through DrawBox, which wraps, then measures device
 * ascents, then lets DrawLines place the tokens; that order matters because the baselines come
 * from the measured ascents. Neighbouring tokens of one style may be gathered in a TTextRun and
 * sent to the canvas as one output.
 */
#include "figures/RTFDrawer.h"

#include "foundation/CharsetText.h"
#include "foundation/ScaleCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Lines may reach this far (mm) below the box and still be drawn.
constexpr float kBottomSlack = 0.05f;
// DrawCell cuts a word only when it passes the cell's right edge by this much:
// 0.1 mm plus 10 device units.
constexpr float kCellCutSlackMM = 0.1f;
constexpr int32_t kCellCutSlackUnits = 10;

using TRecord = TRTFTokenList::Record;

bool IsWordOrField(const TRecord& token) { return token.Kind == kTokenWord || token.Kind == kTokenField; }
// Only real spaces widen in a justified line, not the breaks after hyphens.
bool IsJustifiedSpace(const TRecord& token) { return token.Kind == kTokenSpace && token.Length > 0; }

// Keeps the text alignment and background mode of the canvas for the draw.
class TTextModeGuard {
public:
    // Both setters return the value they replace, and the destructor puts those values back on any
    // way out of the scope.
    explicit TTextModeGuard(gdi::Canvas& canvas)
        : canvas_(canvas), align_(canvas.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP)),
          bkMode_(canvas.SetBkMode(gdi::BkMode::Transparent)) {}
    ~TTextModeGuard() {
        canvas_.SetTextAlign(align_);
        canvas_.SetBkMode(bkMode_);
    }
    // A copy would restore the canvas a second time, possibly after someone else had changed it.
    TTextModeGuard(const TTextModeGuard&) = delete;
    TTextModeGuard& operator=(const TTextModeGuard&) = delete;

private:
    gdi::Canvas& canvas_;
    uint32_t align_;
    gdi::BkMode bkMode_;
};

// Whether glyphs placed from one point by whole advances land on the device
// units they would take from points of their own: logical units are device
// units, moved by whole units at most.
bool PlacesGlyphsExactly(const gdi::Canvas& canvas) {
    const gdi::XForm m = canvas.LogicalToDevice();
    return m.eM11 == 1 && m.eM22 == 1 && m.eM12 == 0 && m.eM21 == 0 && m.eDx == std::floor(m.eDx) &&
           m.eDy == std::floor(m.eDy);
}

}  // namespace

// Tokens of one line in one font, drawn as one text output in which every
// glyph stands where it would stand if its token were drawn on its own. A
// piece is a token's text at its point with one advance per character, or
// with none (a single character at its point).
class TRTFDrawer::TTextRun {
public:
    explicit TTextRun(gdi::Canvas& canvas) : canvas_(canvas) {}
    TTextRun(const TTextRun&) = delete;
    TTextRun& operator=(const TTextRun&) = delete;

    // Style() describes the run only while Empty() is false: Draw() clears the pieces but leaves
    // the last style behind.
    bool Empty() const { return pieces_.empty(); }
    uint32_t Style() const { return style_; }
    // Pieces must come left to right, share one style and one y, and hold text. Draw() takes y
    // from the first piece alone, and an empty text would add an advance with no character to
    // match it.
    void Add(uint32_t style, gdi::Point at, std::u16string text, std::vector<int32_t> dx) {
        style_ = style;
        pieces_.push_back({at, std::move(text), std::move(dx)});
    }
    // Draws what was added in the canvas's font and empties the run.
    void Draw() {
        // The canvas must still have the run's font selected here, as both the output and the
        // TextExtent call in AppendPiece use it. DrawLines therefore draws the run before it
        // applies another style's font.
        if (pieces_.empty()) return;
        const TPiece& first = pieces_.front();
        if (pieces_.size() == 1 && first.dx.empty()) {
            canvas_.TextOut(first.at.x, first.at.y, first.text);
        } else {
            std::u16string text;
            std::vector<int32_t> dx;
            for (size_t i = 0; i < pieces_.size(); ++i) AppendPiece(i, text, dx);
            canvas_.ExtTextOut(first.at.x, first.at.y, 0, nullptr, text, dx);
        }
        pieces_.clear();
    }

private:
    struct TPiece {
        gdi::Point at;
        std::u16string text;
        std::vector<int32_t> dx;
    };
    // The piece's advances, its last one reaching to the next piece.
    void AppendPiece(size_t i, std::u16string& text, std::vector<int32_t>& dx) {
        const TPiece& piece = pieces_[i];
        std::vector<int32_t> own = piece.dx;
        if (own.empty()) own = {canvas_.TextExtent(piece.text).cx};  // a single character
        // Stretching the last advance carries any gap between two tokens, such as a widened space.
        // With a piece at 100, advances 5, 6, 7 and the next piece at 125, the last glyph stands
        // at 111 and its advance becomes 14 instead of 7. The run's final piece keeps its own
        // advance.
        if (i + 1 < pieces_.size()) {
            int64_t lastGlyph = piece.at.x;
            for (size_t k = 0; k + 1 < own.size(); ++k) lastGlyph += own[k];
            own.back() = gdi::Saturated(pieces_[i + 1].at.x - lastGlyph);
        }
        text += piece.text;
        dx.insert(dx.end(), own.begin(), own.end());
    }

    // Held by reference, so the canvas has to outlive the run.
    gdi::Canvas& canvas_;
    uint32_t style_ = 0;
    std::vector<TPiece> pieces_;
};

TRTFDrawer::TRTFDrawer() = default;

void TRTFDrawer::SetRTF(const std::string& rtf) {
    // No width of zero or more equals -1, so the next EnsureWrapped breaks the new text into lines
    // even if the box is as wide as before.
    WrapWidth = -1.0;
    TRTFBasicDrawer::SetRTF(rtf);
    WrapWidth = -1.0;
}

void TRTFDrawer::Clear() {
    TRTFBasicDrawer::Clear();
    Lines.clear();
    TotalHeight = 0;
}

// ---- word wrap

void TRTFDrawer::CloseLine(int32_t first, int32_t last, uint8_t alignment, bool paragraphEnd) {
    // An empty range is normal: it arises when an overflowing token is the first of its line.
    // Ranges holding nothing but alignment tokens are dropped too, so they add no height.
    if (first > last) return;
    const auto range = Tokens.Records().subspan(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
    if (std::all_of(range.begin(), range.end(), [](const TRecord& t) { return t.Kind == kTokenAlignment; })) return;
    TRTFLine& line = Lines.emplace_back();
    line.FirstToken = first;
    line.LastToken = last;
    line.Alignment = alignment;
    line.ParagraphEnd = paragraphEnd;
}

// Greedy wrap in one pass. The current line is start to i, x is its width so far, and lastBreak is
// the latest space that fitted, or equals start when there is none to go back to. For width 10 and
// tokens 4, space 1, 4, space 1, 3, the last word would reach 13, so the line closes as tokens 0
// to 2 with width 9 and the word begins the next line.
void TRTFDrawer::BreakLines(float width) {
    Lines.clear();
    TotalHeight = 0;
    WrapWidth = width;
    const auto count = static_cast<int32_t>(Tokens.size());
    // WrapWidth is already set at this point, so an empty text or a negative width counts as
    // wrapped, with no lines.
    if (count == 0 || width < 0) return;
    int32_t start = 0, lastBreak = 0;
    float x = 0;
    uint8_t alignment = kAlignLeft;
    for (int32_t i = 0; i < count;) {
        const TRecord& token = Tokens.At(static_cast<size_t>(i));
        switch (token.Kind) {
        case kTokenParagraph:
            // The paragraph token is part of the line it ends, so an empty paragraph still yields
            // a line with the height of that token's style.
            CloseLine(start, i, alignment, true);
            x = 0;
            start = lastBreak = i + 1;
            break;
        case kTokenAlignment: alignment = token.Alignment; break;
        case kTokenSpace:
            if (x + token.Width > width) {
                // The space that overflows belongs to neither line.
                CloseLine(start, i - 1, alignment, false);
                x = 0;
                start = lastBreak = i + 1;
            } else {
                lastBreak = i;
                x += token.Width;
            }
            break;
        default:
            if (x + token.Width <= width) {
                // With no space to go back to, the line ends before this token, which opens the
                // next one even if it is wider than the box. Moving on regardless of its width is
                // what keeps the loop from trying the same token forever.
                x += token.Width;
            } else if (lastBreak == start) {
                CloseLine(start, i - 1, alignment, false);
                start = lastBreak = i;
                x = token.Width;
            } else {
                // Back to the last break: the tokens after it start the next line.
                CloseLine(start, lastBreak - 1, alignment, false);
                // The space at the break belongs to neither line. Since lastBreak now equals
                // start, an overflow before the next fitting space takes the branch above, so the
                // scan cannot return here twice for one break.
                start = lastBreak = lastBreak + 1;
                x = 0;
                i = start;
                continue;
            }
        }
        ++i;
    }
    if (start < count) CloseLine(start, count - 1, alignment, false);
    // The text's last line counts as a paragraph end even without a paragraph token, which keeps
    // it from being justified.
    if (!Lines.empty()) Lines.back().ParagraphEnd = true;
    // Totals are taken after wrapping because a step back to a break would otherwise leave the
    // widths of moved tokens in the wrong line.
    for (TRTFLine& line : Lines) {
        for (int32_t i = line.FirstToken; i <= line.LastToken; ++i) {
            const TRecord& token = Tokens.At(static_cast<size_t>(i));
            line.Height = std::max(line.Height, Tokens.Style(token).Height);
            line.Width += token.Width;
            if (IsJustifiedSpace(token)) ++line.SpaceCount;
        }
        TotalHeight += line.Height;
    }
}

void TRTFDrawer::EnsureWrapped(float width) {
    // An exact comparison is enough: a width that differs even slightly just causes a new wrap.
    if (WrapWidth != width) BreakLines(width);
}

// Counts the leading lines that end within height plus the slack. Two lines of 5 mm fit a height
// of 9.97, because 10 is not above 10.02. With firstAlways the first line counts however tall it
// is.
size_t TRTFDrawer::LinesThatFit(float height, bool firstAlways) const {
    float y = 0;
    size_t count = 0;
    for (; count < Lines.size(); ++count) {
        const float next = y + Lines[count].Height;
        if ((count > 0 || !firstAlways) && next > height + kBottomSlack) break;
        y = next;
    }
    return count;
}

// Tells whether DrawCell would drop whole lines that contain text, using the same wrap and the
// same fit rule without firstAlways. Dropped lines of spaces or empty paragraphs do not count, nor
// do words merely cut at the right edge.
bool TRTFDrawer::CellLeavesTextOut(float w, float ht) {
    const auto holdsText = [](const TRecord& token) { return IsWordOrField(token) && token.Length > 0; };
    if (w <= 0 || ht <= 0) return std::any_of(Tokens.Records().begin(), Tokens.Records().end(), holdsText);
    EnsureWrapped(w);
    for (size_t index = LinesThatFit(ht, false); index < Lines.size(); ++index) {
        const auto tokens = Tokens.Records().subspan(static_cast<size_t>(Lines[index].FirstToken),
                                                     static_cast<size_t>(Lines[index].LastToken - Lines[index].FirstToken + 1));
        if (std::any_of(tokens.begin(), tokens.end(), holdsText)) return true;
    }
    return false;
}

// ---- drawing

void TRTFDrawer::MeasureDeviceMetrics(TScaleCanvas& canvas, float angle, float height) {
    // The counter serves as a stamp: a style is measured when its stamp differs from this draw's
    // number. New entries start at 0, which the incremented counter does not match, and older
    // stamps need no clearing.
    ++draws_;
    measuredStyles_.resize(Tokens.Styles().size(), 0);
    std::vector<uint64_t>& measured = measuredStyles_;
    float y = 0;
    for (TRTFLine& line : Lines) {
        // Lines survive from one draw to the next while the width stays the same, so an ascent
        // from an earlier canvas or scale has to be reset.
        line.DeviceAscent = 0;
        for (int32_t i = line.FirstToken; i <= line.LastToken; ++i) {
            const TRecord& token = Tokens.At(static_cast<size_t>(i));
            if (!token.IsDrawable()) continue;
            TRTFTokenStyle& style = Tokens.Style(token);
            if (measured[token.Style] != draws_) {
                // Tokens of one font measure alike: once per draw.
                measured[token.Style] = draws_;
                ApplyTokenFont(style.Font, canvas);
                if (angle != 0) canvas.SetFontAngle(angle);
                const gdi::TextMetrics metrics = canvas.Canvas().GetTextMetrics();
                style.DeviceHeight = metrics.height;
                style.DeviceAscent = metrics.ascent;
            }
            line.DeviceAscent = std::max(line.DeviceAscent, style.DeviceAscent);
        }
        y += line.Height;
        // The check follows the measuring, so the line that crosses the bottom has its ascent too;
        // it may still be drawn thanks to the slack or as the first line.
        if (y > height) break;
    }
}

// Returns how many bytes of the token's text to draw. Outside cells the measured advances in
// millimetres decide; in cells the canvas's own device extents do, so the token's font must
// already be selected.
size_t TRTFDrawer::ShownLength(TScaleCanvas& canvas, const TRecord& token, const TRTFLine& line, const TBox& box,
                               int32_t x, bool cell) const {
    size_t length = token.Length;
    if (!cell) {
        // A word alone on a line wider than the box is cut from the right until it fits.
        if (!IsWordOrField(token) || line.Width < box.w) return length;
        int32_t words = 0;
        for (int32_t i = line.FirstToken; i <= line.LastToken; ++i)
            if (IsWordOrField(Tokens.At(static_cast<size_t>(i)))) ++words;
        if (words >= 2) return length;
        while (length > 0 && Tokens.AdvanceAfter(token, length - 1) > box.w) --length;
        return length;
    }
    if (token.Kind != kTokenWord || length == 0) return length;
    const TCharsetText decoded = DecodeCharsetText(Tokens.Text(token), Tokens.Style(token).Font.Charset);
    const std::vector<int32_t> extents = canvas.Canvas().PartialExtents(decoded.Text);
    const auto widthOfUnits = [&](size_t units) { return units == 0 || extents.empty() ? 0 : extents[units - 1]; };
    size_t units = decoded.Text.size();
    const int64_t right = canvas.MMToPixelX(box.cx + box.w / 2);
    // The slack decides whether to cut, but the cut itself goes back to the true edge. Take x 900,
    // an edge at 1000 and 1002 with the 0.1 mm added: a word ending at 1011 stays whole as 1002 >
    // 1001, while one ending at 1015 is shortened until it ends at 1000 or less.
    if (canvas.MMToPixelX(box.cx + box.w / 2 + kCellCutSlackMM) > int64_t{x} + widthOfUnits(units) - kCellCutSlackUnits)
        return length;
    while (units > 0 && right < int64_t{x} + widthOfUnits(units)) --units;
    // Converts characters back to bytes, since one character may come from several bytes and
    // callers cut the undecoded text.
    return units == 0 ? 0 : decoded.ByteEnd[units - 1];
}

std::vector<int32_t> TRTFDrawer::DeviceAdvances(TScaleCanvas& canvas, const TRecord& token, const TCharsetText& decoded,
                                               float x0) const {
    // One device advance per character, from the measured advances.
    std::vector<int32_t> dx(decoded.Text.size());
    const int32_t origin = canvas.MMToPixelX(x0);
    int32_t placed = 0;
    // Each end is converted from its distance to the token's start and the advance is the
    // difference, so rounding errors do not add up. At 4 pixels per mm with rounding to nearest,
    // 0.3 mm characters from 0 end at 1, 2, 4 and get advances 1, 1, 2; rounding them singly would
    // lose a pixel.
    for (size_t k = 0; k < dx.size(); ++k) {
        const int32_t end = canvas.MMToPixelX(x0 + Tokens.AdvanceAfter(token, decoded.ByteEnd[k] - 1)) - origin;
        dx[k] = end - placed;
        placed = end;
    }
    return dx;
}

void TRTFDrawer::DrawToken(TScaleCanvas& canvas, const TRecord& token, const TBox& box, size_t length, gdi::Point at,
                           float x0, bool spaced) {
    // Suppressed text skips the output alone; DrawLines still moves on by the token's width.
    if (canvas.TextSuppressed) return;
    const TCharsetText decoded = DecodeCharsetText(Tokens.Text(token).substr(0, length), Tokens.Style(token).Font.Charset);
    if (box.angle != 0)
        at = RotateDevicePoint(at.x, at.y, canvas.MMToPixelX(box.cx), canvas.MMToPixelY(box.cy), box.angle);
    if (!spaced) {
        canvas.Canvas().TextOut(at.x, at.y, decoded.Text);
        return;
    }
    canvas.Canvas().ExtTextOut(at.x, at.y, 0, nullptr, decoded.Text, DeviceAdvances(canvas, token, decoded, x0));
}

// Returns false when the token cannot be joined, and the caller must then flush the run and draw
// it alone. True means it was added or that there is nothing to draw.
bool TRTFDrawer::JoinToken(TScaleCanvas& canvas, TTextRun& run, const TRecord& token, size_t length, gdi::Point at,
                           float x0, bool spaced) {
    if (canvas.TextSuppressed) return true;
    TCharsetText decoded = DecodeCharsetText(Tokens.Text(token).substr(0, length), Tokens.Style(token).Font.Charset);
    if (decoded.Text.empty()) return true;
    // Without advances of its own, a text of several characters cannot be placed glyph by glyph in
    // a run. A single character can, because AppendPiece measures it.
    if (!spaced && decoded.Text.size() != 1) return false;
    std::vector<int32_t> dx = spaced ? DeviceAdvances(canvas, token, decoded, x0) : std::vector<int32_t>{};
    run.Add(token.Style, at, std::move(decoded.Text), std::move(dx));
    return true;
}

void TRTFDrawer::DrawLines(TScaleCanvas& canvas, const TBox& box, float top, float room, bool cell, uint8_t alignment) {
    // Joining needs an unrotated box, as DrawToken turns each token's start point separately while
    // a run has just one start point.
    const bool joinsRuns = JoinsRuns && box.angle == 0 && PlacesGlyphsExactly(canvas.Canvas());
    const float left = box.cx - box.w / 2;
    // Outside a cell the first line is drawn even if it is too tall; a cell leaves it out.
    const size_t shown = LinesThatFit(room, !cell);
    float y = top;
    for (size_t index = 0; index < shown; ++index) {
        const TRTFLine& line = Lines[index];
        const uint8_t a = cell ? line.Alignment : alignment;
        float x0 = left;
        if (a == kAlignCenter) x0 = box.cx - line.Width / 2;
        if (a == kAlignRight) x0 = box.cx + box.w / 2 - line.Width;
        // A line wider than the box would start left of it when centred or right-aligned, so it
        // starts at the left edge instead.
        x0 = std::max(x0, left);
        const bool justified = a == kAlignJustify && !line.ParagraphEnd && line.SpaceCount > 0;
        // The free width is shared equally among the real spaces: a 54 mm line with 3 spaces in a
        // 60 mm box widens each by 2 mm.
        const float gap = justified ? (box.w - line.Width) / static_cast<float>(line.SpaceCount) : 0;
        const int32_t lineTop = canvas.MMToPixelY(y);
        TTextRun run(canvas.Canvas());
        for (int32_t i = line.FirstToken; i <= line.LastToken; ++i) {
            const TRecord& token = Tokens.At(static_cast<size_t>(i));
            if (!token.IsDrawable()) continue;
            TRTFTokenStyle& style = Tokens.Style(token);
            // Must come before ApplyTokenFont, or the waiting run would be drawn in the next
            // token's font.
            if (!run.Empty() && run.Style() != token.Style) run.Draw();
            ApplyTokenFont(style.Font, canvas);
            canvas.SetFontAngle(box.angle);
            // Text is placed by its top, so smaller fonts are lowered to share the baseline: with
            // a line ascent of 20 and a style ascent of 12, the token starts 8 units below the
            // line's top.
            const gdi::Point at{canvas.MMToPixelX(x0),
                                gdi::Saturated(int64_t{lineTop} + line.DeviceAscent - style.DeviceAscent)};
            const size_t length = ShownLength(canvas, token, line, box, at.x, cell);
            const bool spaced = cell ? token.Kind == kTokenWord : IsWordOrField(token);
            // Lines under or through a text follow its own advances: such
            // fonts are drawn token by token.
            const bool joinable = joinsRuns && (style.Font.FontStyle & (fsUnderline | fsStrikeOut)) == 0;
            if (!joinable || !JoinToken(canvas, run, token, length, at, x0, spaced)) {
                // Flushing first keeps the output in token order; on an empty run it does nothing.
                run.Draw();
                DrawToken(canvas, token, box, length, at, x0, spaced);
            }
            x0 += token.Width;
            if (IsJustifiedSpace(token)) x0 += gap;
        }
        run.Draw();
        y += line.Height;
    }
}

// The alignment h applies to each line here, and the alignments stored while wrapping are ignored.
TRect TRTFDrawer::DrawInRect(TScaleCanvas& canvas, uint8_t h, float cx, float cy, float w, float ht, float angle,
                             uint8_t v) {
    return DrawBox(canvas, {cx, cy, w, ht, angle}, v, false, h);
}

// The kAlignLeft passed on has no effect, because in cell mode DrawLines takes each line's own
// alignment.
TRect TRTFDrawer::DrawCell(TScaleCanvas& canvas, float cx, float cy, float w, float ht, float angle) {
    if (w == 0 || ht == 0) return TRect{0, 0, 0, 0};
    return DrawBox(canvas, {cx, cy, w, ht, angle}, kVAlignTop, true, kAlignLeft);
}

TRect TRTFDrawer::DrawBox(TScaleCanvas& canvas, const TBox& box, uint8_t v, bool cell, uint8_t h) {
    EnsureWrapped(box.w);
    canvas.SetFontAngle(0);
    canvas.SetFontAngle(box.angle);
    MeasureDeviceMetrics(canvas, box.angle, box.ht);
    canvas.Brush().style = gdi::BrushStyle::Null;
    const TTextModeGuard guard(canvas.Canvas());
    const float boxTop = box.cy - box.ht / 2;
    float top = boxTop;
    if (v == kVAlignCenter) top = box.cy - TotalHeight / 2;
    if (v == kVAlignBottom) top = box.cy + box.ht / 2 - TotalHeight;
    // Text taller than the box starts at its top and loses lines at the bottom, whatever the
    // vertical alignment.
    top = std::max(top, boxTop);
    // The rectangle covers the box's full width and the text's height, cut at the box's bottom. It
    // is given before rotation, even when the text is drawn turned.
    const TRect result{canvas.MMToPixelX(box.cx - box.w / 2), canvas.MMToPixelY(top),
                       canvas.MMToPixelX(box.cx + box.w / 2),
                       canvas.MMToPixelY(std::min(top + TotalHeight, box.cy + box.ht / 2))};
    // The room runs from the text's top to the box's bottom: 12 mm of text centred in a 20 mm box
    // starts 4 mm down and leaves 16.
    DrawLines(canvas, box, top, box.ht - (top - boxTop), cell, h);
    canvas.Font().SetCharset(gdi::DEFAULT_CHARSET);
    return result;
}

// Works without a canvas: the text block is taken as top-aligned, its corners are turned about the
// box's centre, and the upright bounds of the result are returned in device units.
TRect TRTFDrawer::GetExtent(const TCustomScaler& scaler, float cx, float cy, float w, float ht, float angle) {
    EnsureWrapped(w);
    float sum = 0;
    for (const TRTFLine& line : Lines) {
        sum += line.Height;
        // The line that passes ht is already in the sum, so lines of 5 mm in a height of 12 give
        // 15.
        if (sum > ht) break;
    }
    const TFloatPoint centre{cx, cy};
    const float top = cy - ht / 2;
    const TFloatPoint corners[4] = {{cx - w / 2, top}, {cx + w / 2, top}, {cx - w / 2, top + sum}, {cx + w / 2, top + sum}};
    std::vector<TPoint> device;
    for (const TFloatPoint& corner : corners) {
        const TFloatPoint turned = RotateFloatPointAbout(corner, centre, angle);
        device.push_back({scaler.MMToPixelX(turned.X), scaler.MMToPixelY(turned.Y)});
    }
    return BoundsOfPoints(device);
}
