/*
 * Turns text into contours by asking the platform for native glyph outlines and translating their
 * records into moves, lines and curves. A text is first converted to UTF-16, then laid out in
 * lines or columns, letter by letter: the layout moves Pen, and the glyph's contours are appended
 * at Origin + Pen. Only after the last letter is the whole list normalised, so the layout itself
 * works in font units. The single-character calls share the same path but reset Pen first and skip
 * the normalising.
 */
#include "shapes/TTFConverter.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "foundation/LittleEndian.h"
#include "foundation/Rounding.h"
#include "platform/gdi/BitmapCanvas.h"
#include "shapes/KonturList.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {

// The two numbers are equal but not their units: this one goes to SetHeight, the next to SetSize
// as points.
constexpr int32_t kDefaultHeight = 288;
constexpr int32_t kTextPoints = 288;
// Every field of the matrix of the outlines has the fraction 1/65536.
constexpr gdi::Mat2 kOutlineMatrix{65537, 1, 1, 65537};

uint32_t ReadU32(std::span<const uint8_t> d, size_t at) { return static_cast<uint32_t>(GetLittleEndian(&d[at], 4)); }
uint16_t ReadU16(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(GetLittleEndian(&d[at], 2)); }

// A line as stored: bytes of the font's charset, or a text beyond it in the
// marked UTF-8 form of UnicodeToMarkedAnsi.
std::u16string WordartLineToWide(const std::string& line, uint8_t charset) {
    // The mark decides per line, so marked and plain charset lines can be mixed in one text.
    return line.starts_with(kUtf8TextMark) ? MarkedAnsiToWide(line) : CharsetToWide(line, charset);
}

// Two consecutive 32-bit fixed-point numbers, x then y, each rounded to a whole unit. The caller
// checks that the bytes are there.
TPoint ReadPoint(std::span<const uint8_t> d, size_t at) {
    return {gdi::RoundFixed(static_cast<gdi::Fixed>(ReadU32(d, at))),
            gdi::RoundFixed(static_cast<gdi::Fixed>(ReadU32(d, at + 4)))};
}

// Walks the contours of native outline data into the list, each point moved
// by offset with y turned downwards.
class TGlyphWalker {
public:
    TGlyphWalker(TKonturList& list, TPoint offset) : list_(list), offset_(offset) {}

    // Keeps an empty contour at the end of the list for the next outline to fill, so Current
    // always has one. Reading stops at the first header of another type or with an impossible
    // size; the contours read before it stay.
    void Walk(std::span<const uint8_t> data) {
        list_.AddKontur();
        for (size_t at = 0; data.size() - at >= gdi::kContourHeaderSize;) {
            const uint32_t cb = ReadU32(data, at);
            if (ReadU32(data, at + 4) != gdi::kPolygonContour) break;
            // The lower limit keeps the loop advancing and the header readable; the upper one
            // keeps at within data, so the unsigned subtraction in the loop condition can't wrap.
            if (cb < gdi::kContourHeaderSize || cb > data.size() - at) break;
            WalkContour(data.subspan(at, cb));
            list_.AddKontur();
            at += cb;
        }
        // Removes the spare contour and those that received no stroke. Going backwards keeps the
        // indices still to be visited valid.
        for (int32_t i = list_.Count() - 1; i >= 0; --i)
            if (list_.Items(i).Count() == 0) list_.Delete(i);
    }

private:
    TKontur& Current() { return list_.Items(list_.Count() - 1); }
    // The starting move is delayed until the first real stroke, so a contour without any stays
    // empty and Walk can drop it.
    void MoveIfEmpty(TPoint p) {
        if (Current().Count() == 0) Current().MoveTo(X(p), Y(p));
    }
    float X(TPoint p) const { return static_cast<float>(int64_t{p.x} + offset_.x); }
    // Widened to 64 bits before negating, since the smallest 32-bit value has no positive
    // counterpart. A point 200 above the baseline with offset 50 lands at -150.
    float Y(TPoint p) const { return static_cast<float>(-int64_t{p.y} + offset_.y); }

    // Drops lines of zero length, yet advances current in either case.
    void LineTo(TPoint& current, TPoint p) {
        const TPoint previous = current;
        current = p;
        if (current != previous) {
            MoveIfEmpty(previous);
            Current().LineTo(X(current), Y(current));
        }
    }

    void WalkContour(std::span<const uint8_t> contour) {
        const TPoint start = ReadPoint(contour, 8);
        TPoint current = start;
        for (size_t at = gdi::kContourHeaderSize; contour.size() - at >= gdi::kRecordHeaderSize;) {
            const uint16_t type = ReadU16(contour, at);
            const size_t count = ReadU16(contour, at + 2);
            const size_t first = at + gdi::kRecordHeaderSize;
            // A record claiming more points than the contour holds ends the walk; the closing line
            // below is still added.
            if (count * gdi::kFixedPointSize > contour.size() - first) break;
            const auto point = [&](size_t i) { return ReadPoint(contour, first + i * gdi::kFixedPointSize); };
            if (type == gdi::kLineRecord) {
                for (size_t i = 0; i < count; ++i) LineTo(current, point(i));
            } else if (type == gdi::kQSplineRecord && count >= 2) {
                TPoint s = current;
                // All points but the last are controls, and the curve passes through the midpoint
                // between neighbouring controls. With (0, 10), (10, 20), (20, 0) the first curve
                // has control (0, 10) and ends at (5, 15), the second has control (10, 20) and
                // ends at (20, 0).
                for (size_t i = 0; i + 1 < count; ++i) {
                    const TPoint control = point(i);
                    const TPoint next = point(i + 1);
                    const TPoint end = i + 2 == count ? next
                                                      : TPoint{static_cast<int32_t>((int64_t{control.x} + next.x) / 2),
                                                               static_cast<int32_t>((int64_t{control.y} + next.y) / 2)};
                    MoveIfEmpty(s);
                    Current().QuadTo(X(control), Y(control), X(end), Y(end));
                    s = end;
                }
                current = s;
            } else if (type == gdi::kCSplineRecord) {
                // Kept cubic: many fonts here are CFF fonts.
                for (size_t i = 0; i + 2 < count; i += 3) {
                    const TPoint c1 = point(i), c2 = point(i + 1), end = point(i + 2);
                    MoveIfEmpty(current);
                    Current().CubicTo(X(c1), Y(c1), X(c2), Y(c2), X(end), Y(end));
                    current = end;
                }
            }
            at = first + count * gdi::kFixedPointSize;
        }
        // Returns to the start explicitly, because outline hit tests and open polylines add no
        // closing edge. Nothing is added if the contour already ended there.
        LineTo(current, start);
    }

    TKonturList& list_;
    TPoint offset_;
};

}  // namespace

TTTFConverter::TTTFConverter() {
    Font.SetName("Arial");
    // Serves the single-character calls until TextToKonturList sets its own size, which then stays
    // in Font.
    Font.SetHeight(kDefaultHeight);
}

void TTTFConverter::CharToKonturList(TKonturList& list, int32_t code) {
    Pen = {0, 0};
    AddGlyph(static_cast<uint8_t>(code & 0xFF), list);
}

void TTTFConverter::UnicodeCharToKonturList(TKonturList& list, char32_t code) {
    Pen = {0, 0};
    AddGlyphOf(code, list);
}

void TTTFConverter::LetterToKonturList(TKonturList& list, std::u16string_view letter) {
    Pen = {0, 0};
    AddLetterOf(letter, list);
}

void TTTFConverter::AddGlyph(uint8_t code, TKonturList& list) {
    AddGlyphOf(CharsetByteToUnicode(code, Font.Charset()), list);
}

void TTTFConverter::AddGlyphOf(char32_t code, TKonturList& list) {
    const std::optional<gdi::GlyphOutlineData> outline = gdi::BuildGlyphOutline(Font.ToLogFont(), code, kOutlineMatrix);
    if (outline) AddOutline(*outline, list);
}

void TTTFConverter::AddLetterOf(std::u16string_view letter, TKonturList& list) {
    // Anything longer than one UTF-16 unit, a surrogate pair included, is built as a cluster.
    if (letter.size() == 1) return AddGlyphOf(letter.front(), list);
    const std::optional<gdi::GlyphOutlineData> outline = gdi::BuildClusterOutline(Font.ToLogFont(), letter, kOutlineMatrix);
    if (outline) AddOutline(*outline, list);
}

void TTTFConverter::AddOutline(const gdi::GlyphOutlineData& outline, TKonturList& list) {
    // Without outline data, as for a space, Metrics keeps the values of the glyph before.
    if (outline.data.empty()) return;
    Metrics = outline.metrics;
    const TPoint offset{static_cast<int32_t>(int64_t{Origin.x} + Pen.x), static_cast<int32_t>(int64_t{Origin.y} + Pen.y)};
    TGlyphWalker(list, offset).Walk(outline.data);
}

// With room 100 and width 40, right alignment starts at 60 and centring at 30.
int32_t TTTFConverter::AlignedStart(int32_t room, int32_t width) const {
    switch (Alignment) {
    case 1: return room - width;
    case 2: return (room - width) / 2;
    default: return 0;
    }
}

void TTTFConverter::TextToKonturList(TKonturList& list, const std::vector<std::string>& lines) {
    Font.SetSize(kTextPoints);
    std::vector<std::u16string> wide;
    wide.reserve(lines.size());
    for (const std::string& line : lines) wide.push_back(WordartLineToWide(line, Font.Charset()));
    if (Vertical) {
        LayOutColumns(list, wide);
    } else {
        LayOutLines(list, wide);
    }
}

// Each character starts at the extent of the line's text before it, so the
// advances are those of the whole prefix.
void TTTFConverter::LayOutLines(TKonturList& list, const std::vector<std::u16string>& lines) {
    gdi::BitmapCanvas measure(1, 1);
    measure.SetFont(Font.ToLogFont());
    const int32_t lineHeight = measure.GetTextMetrics().height;
    std::vector<std::vector<int32_t>> extents;
    int32_t maxWidth = 0, maxHeight = 0;
    for (const std::u16string& line : lines) {
        // Entry i is the width of the line through unit i, so prefix[end - 1] below is where the
        // next letter starts.
        extents.push_back(measure.PartialExtents(line));
        // All lines must be measured before any is placed, as alignment needs the widest.
        maxWidth = std::max(maxWidth, extents.back().empty() ? 0 : extents.back().back());
        maxHeight = std::max(maxHeight, lineHeight);
    }
    Pen = {0, 0};
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::vector<int32_t>& prefix = extents[l];
        const int32_t xStart = AlignedStart(maxWidth, prefix.empty() ? 0 : prefix.back());
        Pen.x = xStart;
        // Letter by letter: a letter with combining marks is one cluster.
        const std::u16string_view line = lines[l];
        for (size_t j = 0; j < line.size();) {
            const size_t end = LetterEnd(line, j);
            AddLetterOf(line.substr(j, end - j), list);
            // With extents 10, 18, 30 and a start of 20, the letters stand at 20, 30 and 38.
            if (end < line.size()) Pen.x = gdi::Saturated(int64_t{xStart} + prefix[end - 1]);
            j = end;
        }
        // A line spacing from a damaged document may be anything: the pen stops at the integer range.
        Pen.y = gdi::Saturated(Round64(Pen.y + static_cast<long double>(maxHeight) * LineFactor));
    }
    // The anchor spans the layout's width, so blank space at either end stays
    // part of the square; it is removed again after normalising.
    TKontur& anchor = list.AddKontur();
    anchor.MoveTo(0, 0);
    // The height of 1 lies at the first baseline, so the anchor sets the width while hardly
    // touching the glyphs' height.
    anchor.LineTo(static_cast<float>(maxWidth), 1);
    list.Normalize();
    // Relies on the anchor still being the last contour, so nothing may be added after it.
    list.DeleteLast();
}

void TTTFConverter::LayOutColumns(TKonturList& list, const std::vector<std::u16string>& lines) {
    gdi::BitmapCanvas measure(1, 1);
    measure.SetFont(Font.ToLogFont());
    // One text height serves as the distance both between columns and between letters in a column;
    // LineFactor plays no part here.
    const int32_t step = measure.TextExtent(u"Xy").cy;
    Pen = {0, 0};
    for (size_t c = 0; c < lines.size(); ++c) {
        Pen.y = 0;
        // Letters are measured in a first pass, because each is aligned within the widest of its
        // own column.
        int32_t widest = 0;
        std::vector<std::u16string_view> letters;
        std::vector<int32_t> widths;
        const std::u16string_view column = lines[c];
        for (size_t j = 0; j < column.size();) {
            const size_t end = LetterEnd(column, j);
            letters.push_back(column.substr(j, end - j));
            widths.push_back(measure.TextExtent(letters.back()).cx);
            widest = std::max(widest, widths.back());
            j = end;
        }
        for (size_t j = 0; j < letters.size(); ++j) {
            // Centred in the third column with step 40, a letter 10 wide under a widest of 30
            // starts at 80 + 10 = 90.
            Pen.x = gdi::Saturated(int64_t{step} * static_cast<int64_t>(c) + AlignedStart(widest, widths[j]));
            AddLetterOf(letters[j], list);
            Pen.y = gdi::Saturated(int64_t{Pen.y} + step);
        }
    }
    // No anchor is added here, so blank space beside the outer glyphs does not count towards the
    // square.
    list.Normalize();
}
