/*
 * Turns a recorded drawing into the bytes of a placeable WMF or an EMF. A Translator walks the
 * calls in order, compares the state each one needs with the state already written, and asks an
 * Encoder for the records that close the gap and then for the drawing in device units. The two
 * encoders lay these requests out in the 16-bit fields of WMF or the 32-bit fields of EMF. The
 * functions at the end put the file header together after the walk, because it holds sizes, record
 * maxima and object counts that are known only then.
 */
#include "platform/gdi/MetafileWriter.h"

#include "platform/gdi/CanvasGeometry.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/QtConvert.h"
#include "platform/gdi/TextEngine.h"

#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace gdi {

namespace {

// ---- little-endian bytes

class Bytes {
public:
    void U8(uint8_t v) { data_.push_back(v); }
    // Low byte first: 0x1234 is stored as 34 12. The wider writers build on this one, so the byte
    // order is the same on any host.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    // Clamps instead of wrapping: 40000 is stored as 32767, where a plain cast would give -25536
    // and throw the point to the other side of the picture.
    void I16(int32_t v) { U16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)))); }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Copies the bit pattern of the float, so 1.0f becomes 0x3F800000 and goes out as 00 00 80 3F.
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Append(const std::vector<uint8_t>& bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }
    void Zeros(size_t n) { data_.insert(data_.end(), n, 0); }
    // Counts from the start of this buffer, so the padding is right for a record only if its
    // parameters begin at a multiple of the same number within the record.
    void PadTo(size_t multiple) {
        while (data_.size() % multiple) U8(0);
    }
    void PutU32At(size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i) data_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t Size() const { return data_.size(); }
    // Gives a changeable reference, so that finished bytes can be moved out without a copy.
    std::vector<uint8_t>& data() { return data_; }

private:
    std::vector<uint8_t> data_;
};

// ---- device-independent bitmaps

// A 24-bit bottom-up DIB of the source rectangle of the bitmap: the 40-byte
// header, then the rows padded to four bytes. Pixels with alpha are laid on
// white.
struct Dib {
    // Kept apart from the pixel bytes because the EMF records give an offset and a size for each
    // of the two, while WMF stores them back to back.
    std::vector<uint8_t> header;
    std::vector<uint8_t> bits;
    // The size after cutting to the bitmap, at least 1 each way; the stretch records repeat it as
    // the source size.
    int32_t width = 0;
    int32_t height = 0;
};

// Adding 127 rounds to the nearest value. Alpha 255 returns the channel unchanged and alpha 0
// gives 255; black at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
uint8_t OnWhite(uint32_t channel, uint32_t alpha) {
    return static_cast<uint8_t>((channel * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Cuts the source to the bitmap and copies it row by row. A source wholly outside the bitmap still
// yields a valid picture of one white pixel, since the size is at least 1 and the bytes start as
// 0xFF.
Dib MakeDib(const Bitmap& bitmap, const Rect& source) {
    Dib dib;
    const Rect r = IntersectRect(source.Normalized(), {0, 0, bitmap.Width(), bitmap.Height()});
    dib.width = std::max(1, r.Width());
    dib.height = std::max(1, r.Height());
    // Rows are rounded up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) with
    // the low two bits cleared is 16.
    const size_t rowBytes = (static_cast<size_t>(dib.width) * 3 + 3) & ~size_t{3};
    dib.bits.assign(rowBytes * static_cast<size_t>(dib.height), 0xFF);
    const bool alpha = bitmap.image().hasAlphaChannel();
    for (int32_t y = 0; y < r.Height(); ++y) {
        const uint32_t* line = bitmap.ScanLine(r.top + y);
        // A positive height in the header means bottom-up rows, so the top row of the source goes
        // to the end of the buffer.
        uint8_t* out = dib.bits.data() + rowBytes * static_cast<size_t>(dib.height - 1 - y);
        for (int32_t x = 0; x < r.Width(); ++x) {
            const uint32_t p = line[r.left + x];
            // Without an alpha channel the top byte says nothing about opacity, so the pixel
            // counts as fully opaque.
            const uint32_t a = alpha ? p >> 24 : 255;
            // The blue channel sits in the lowest byte of the source pixel and comes first in a
            // 24-bit DIB, followed by green and red.
            out[3 * x] = OnWhite(p & 0xFF, a);
            out[3 * x + 1] = OnWhite((p >> 8) & 0xFF, a);
            out[3 * x + 2] = OnWhite((p >> 16) & 0xFF, a);
        }
    }
    Bytes h;
    // The first field is the header's own length; the fields written below must add up to these 40
    // bytes.
    h.U32(40);
    h.I32(dib.width);
    h.I32(dib.height);
    // One plane, the value the format requires, then 24 bits per pixel.
    h.U16(1);
    h.U16(24);
    h.U32(0);  // BI_RGB
    h.U32(static_cast<uint32_t>(dib.bits.size()));
    // No resolution is given, and the two colour counts after it stay zero because 24-bit pixels
    // use no palette.
    h.I32(0);
    h.I32(0);
    h.U32(0);
    h.U32(0);
    dib.header = std::move(h.data());
    return dib;
}

// ---- text

uint8_t AnsiByte(char32_t c, bool symbolFont, Metafile::AnsiEncoder encode) {
    // Symbol fonts have their glyphs at U+F000 to U+F0FF; the low byte is the character code in
    // the record, so U+F041 becomes 0x41. This is tested before the encoder gets the character.
    if (symbolFont && c >= 0xF000 && c <= 0xF0FF) return static_cast<uint8_t>(c & 0xFF);
    // The encoder is called without a place for its ok flag, so it has to accept a null pointer;
    // whatever byte it returns is written.
    if (encode) return static_cast<uint8_t>(encode(c, nullptr));
    return c <= 0xFF ? static_cast<uint8_t>(c) : '?';
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// ---- the common walk over the calls

constexpr uint32_t PS_ENDCAP_SQUARE = 0x100;
constexpr uint32_t PS_ENDCAP_FLAT = 0x200;
constexpr uint32_t PS_JOIN_BEVEL = 0x1000;
constexpr uint32_t PS_JOIN_MITER = 0x2000;
constexpr uint32_t BS_DIBPATTERNPT = 6;

// A pen as a metafile stores it: device width, style bits, resolved colour.
struct PenObject {
    // The dash style in the low bits, with the cap and join bits ORed on top.
    uint32_t style = 0;
    int32_t width = 1;
    Color color = 0;
    // UsePen compares whole values with this, so two different canvas pens that come out the same
    // on the device share one object.
    friend bool operator==(const PenObject&, const PenObject&) = default;
};

PenObject PenFor(const Pen& pen, const XForm& m) {
    PenObject p;
    p.color = ResolveColor(pen.color);
    // A pen that scales down to nothing still draws one pixel wide.
    p.width = std::max(1, geometry::PenDeviceWidth(m, pen));
    // The pen records used here have no room for a custom dash list, so such a pen is drawn solid.
    const auto style = pen.style == PenStyle::UserStyle ? PenStyle::Solid : pen.style;
    p.style = static_cast<uint32_t>(style);
    // Round caps and joins have the value zero in the system's pen styles and need no bit. Pens
    // that are not geometric keep the plain dash style.
    if (pen.geometric) {
        if (pen.cap == PenEndCap::Square) p.style |= PS_ENDCAP_SQUARE;
        if (pen.cap == PenEndCap::Flat) p.style |= PS_ENDCAP_FLAT;
        if (pen.join == PenJoin::Bevel) p.style |= PS_JOIN_BEVEL;
        if (pen.join == PenJoin::Miter) p.style |= PS_JOIN_MITER;
    }
    return p;
}

// Brings a brush into the form the encoders rely on: the colour resolved, and a bitmap present
// exactly when the style is Pattern.
Brush BrushFor(const Brush& brush) {
    Brush b = brush;
    b.color = ResolveColor(b.color);
    // The encoders dereference the bitmap of a pattern brush without a test, so a pattern brush
    // lacking one becomes solid in its own colour.
    if (b.style == BrushStyle::Pattern && (!b.pattern || b.pattern->IsEmpty())) b.style = BrushStyle::Solid;
    if (b.style != BrushStyle::Pattern) b.pattern.reset();
    return b;
}

// Scales the logical font to device units, as the records are written without a map of their own.
// A width of 0, which lets the system choose the natural width, stays 0.
LogFont FontFor(const LogFont& font, const XForm& m) {
    LogFont f = font;
    f.height = RoundCoord(font.height * geometry::ScaleY(m));
    f.width = RoundCoord(font.width * geometry::ScaleX(m));
    // A map that mirrors turns the text the other way on the device.
    if (geometry::Determinant(m) < 0) {
        // Reduced to one turn first, so that any stored value negates.
        f.escapement = -(f.escapement % 3600);
        // For example, 4500 tenths of a degree is reduced to 900 and becomes -900.
        f.orientation = -(f.orientation % 3600);
    }
    return f;
}

// What the writers encode; coordinates are device units.
class Encoder {
public:
    // The Translator decides what is written and in which order; an implementation just lays out
    // bytes and need not remember the drawing state.
    virtual ~Encoder() = default;
    virtual void SaveDC() = 0;
    virtual void RestoreDC() = 0;
    virtual void IntersectClipRect(const Rect& r) = 0;
    virtual void ClipRegion(const Region& region, int slot) = 0;  // intersects; the slot is free for a moment
    virtual void TextColor(Color c) = 0;
    virtual void BkColor(Color c) = 0;
    virtual void BkMode(gdi::BkMode m) = 0;
    virtual void Rop2(gdi::Rop2 r) = 0;
    virtual void PolyFillMode(gdi::PolyFillMode m) = 0;
    virtual void TextAlign(uint32_t flags) = 0;
    virtual void StretchMode(gdi::StretchMode m) = 0;
    // The slot is the number by which the reader will know the object. EMF records carry it, but
    // WMF creation records do not: there the reader takes its lowest free number, so the
    // Translator has to hand out slots by the same rule.
    virtual void CreatePen(int slot, const PenObject& pen) = 0;
    virtual void CreateBrush(int slot, const Brush& brush) = 0;
    virtual void CreateFont(int slot, const LogFont& font) = 0;
    virtual void Select(int slot) = 0;
    virtual void Delete(int slot) = 0;
    virtual void Line(Point from, Point to) = 0;
    virtual void Polyline(const std::vector<Point>& points) = 0;
    virtual void Polygon(const std::vector<Point>& points) = 0;
    virtual void PolyPolygon(const std::vector<Point>& points, const std::vector<int32_t>& counts) = 0;
    // For RoundRect, a is the width and height of the corner ellipse; for Pie and Chord, a and b
    // give the start and end directions. Other shapes ignore both.
    virtual void Shape(Canvas::Shape shape, const Rect& box, Point a, Point b) = 0;
    virtual void Arc(const Rect& box, Point start, Point end) = 0;
    // The rectangle is null when there is nothing to fill or clip. Advances belong to UTF-16
    // units, not to whole characters.
    virtual void Text(Point at, uint32_t options, const Rect* rect, std::u16string_view text,
                      const std::vector<int32_t>& dx, bool symbolFont) = 0;
    virtual void StretchDib(const Rect& dest, const Dib& dib, uint32_t rop) = 0;
    virtual void SetPixel(Point p, Color c) = 0;
    virtual void PatBlt(const Rect& r, uint32_t rop) = 0;
};

// Walks the calls, keeps the device context's state as the reader will see
// it, and asks the encoder for the records that bring it to each call's state.
class Translator {
public:
    // WMF numbers objects from 0. EMF starts at 1, as its index 0 stands for the metafile itself.
    // The encoder is not owned and must outlive the walk.
    Translator(Encoder& out, int firstSlot) : out_(out), firstSlot_(firstSlot) {}

    void Run(const std::vector<RecordedCall>& calls) {
        for (const RecordedCall& call : calls) Translate(call);
        // Balances the SaveDC of a clip that is still open after the last call.
        if (clipScope_) EndClipScope();
    }
    // The most objects alive at one time, and the highest slot number used + 1.
    int MaxObjects() const { return maxObjects_; }
    // Slots are reused but the vector does not shrink, so its length shows the highest slot ever
    // taken: three slots give 3 for WMF and 4 for EMF.
    int SlotLimit() const { return static_cast<int>(slots_.size()) + firstSlot_; }

private:
    struct Objects {
        // Slot numbers of the selected objects. An empty one means that nothing has been selected
        // yet, and the value beside it then has no meaning.
        std::optional<int> pen, brush, font;
        PenObject penValue;
        Brush brushValue;
        LogFont fontValue;
    };
    struct Attributes {
        // An empty entry means the attribute has not been written, so its first use is written
        // even if it equals the reader's default.
        std::optional<Color> textColor, bkColor;
        std::optional<gdi::BkMode> bkMode;
        std::optional<gdi::Rop2> rop2;
        std::optional<gdi::PolyFillMode> fillMode;
        std::optional<uint32_t> textAlign;
        std::optional<gdi::StretchMode> stretchMode;
    };

    // ---- object slots: the lowest free one, as readers number them
    int Allocate() {
        // With slots 0 and 2 taken and 1 free, the next object gets 1, not 3. Another rule would
        // make the WMF select and delete records name the wrong objects.
        auto free = std::find(slots_.begin(), slots_.end(), false);
        int index;
        if (free == slots_.end()) {
            slots_.push_back(true);
            index = static_cast<int>(slots_.size()) - 1;
        } else {
            *free = true;
            index = static_cast<int>(free - slots_.begin());
        }
        // Counted after each allocation, so the moment when the old and the new object both exist
        // is included.
        maxObjects_ = std::max(maxObjects_, static_cast<int>(std::count(slots_.begin(), slots_.end(), true)));
        return index + firstSlot_;
    }
    // The object must no longer be selected when this is called, which is why Replace and
    // EndClipScope first write a record that selects another.
    void Free(int slot) {
        out_.Delete(slot);
        slots_[static_cast<size_t>(slot - firstSlot_)] = false;
    }
    // An object replaced by another is deleted unless a saved state still
    // holds it selected.
    void Replace(std::optional<int>& current, const std::optional<int>& saved, int slot) {
        // The new object is selected before the old one goes, as the system does not delete an
        // object that is still selected.
        out_.Select(slot);
        // Within a clip scope the object held at SaveDC must survive, because RestoreDC selects it
        // again; EndClipScope relies on that.
        if (current && !(clipScope_ && saved == current)) Free(*current);
        current = slot;
    }

    // Creates a pen only if the selected one differs. The new pen gets its slot while the old one
    // still holds its own: the first pen takes slot 0, the second takes 1 and frees 0, and the
    // third takes 0 again.
    void UsePen(const PenObject& pen) {
        if (objects_.pen && objects_.penValue == pen) return;
        const int slot = Allocate();
        out_.CreatePen(slot, pen);
        Replace(objects_.pen, savedObjects_.pen, slot);
        // Stored after Replace, so the value and the slot again describe the same object.
        objects_.penValue = pen;
    }
    void UseBrush(const Brush& brush) {
        // The brush must have gone through BrushFor, so that the comparison sees resolved colours
        // and no leftover bitmap.
        if (objects_.brush && objects_.brushValue == brush) return;
        const int slot = Allocate();
        out_.CreateBrush(slot, brush);
        Replace(objects_.brush, savedObjects_.brush, slot);
        objects_.brushValue = brush;
    }
    void UseFont(const LogFont& font) {
        // Compares device fonts after scaling, so one logical font under two scales makes two
        // objects.
        if (objects_.font && objects_.fontValue == font) return;
        const int slot = Allocate();
        out_.CreateFont(slot, font);
        Replace(objects_.font, savedObjects_.font, slot);
        objects_.fontValue = font;
    }

    // ---- clipping within a saved state
    void BeginClipScope() {
        // The snapshot below matches what the reader keeps at this record; nothing may be written
        // between the two.
        out_.SaveDC();
        savedObjects_ = objects_;
        savedAttributes_ = attributes_;
        clipScope_ = true;
    }
    // Undoes the clip by going back to the saved state. The restore record comes first, since
    // until then the newer objects are still selected and could not be deleted.
    void EndClipScope() {
        out_.RestoreDC();
        // Cleared along with the restore, so that later replacements delete their old objects
        // directly again.
        clipScope_ = false;
        // The restored state selects the saved objects again; those made
        // since are no longer selected and can go.
        auto release = [this](const std::optional<int>& current, const std::optional<int>& saved) {
            // With pen 0 saved and pen 1 current, the restore selects pen 0 and pen 1 is deleted.
            // If both are the same slot, the object stays in use.
            if (current && current != saved) Free(*current);
        };
        release(objects_.pen, savedObjects_.pen);
        release(objects_.brush, savedObjects_.brush);
        release(objects_.font, savedObjects_.font);
        objects_ = savedObjects_;
        // The reader forgets the attributes set inside the scope, so they are forgotten here too
        // and written again when next needed.
        attributes_ = savedAttributes_;
        savedObjects_ = {};
    }
    // Clip records can narrow the area but not widen it. Each change of clip therefore first
    // returns to the unclipped state and then opens a new scope, while calls with an equal clip
    // share one.
    void UseClip(const std::optional<Region>& clip) {
        if (clip == clip_) return;
        if (clipScope_) EndClipScope();
        clip_ = clip;
        // Without a clip the drawing goes on in the restored, unclipped state.
        if (!clip) return;
        BeginClipScope();
        const std::vector<Rect> rects = clip->Rects();
        if (rects.size() <= 1) {
            // An empty region becomes an empty rectangle, which hides the drawing that follows
            // instead of leaving it unclipped.
            out_.IntersectClipRect(rects.empty() ? Rect{} : rects.front());
        } else {
            const int slot = Allocate();
            out_.ClipRegion(*clip, slot);
            // Released without a delete record: the WMF encoder has already written one if it made
            // a region object, and EMF makes no object here. Calling Free would delete the slot
            // twice.
            slots_[static_cast<size_t>(slot - firstSlot_)] = false;
        }
    }

    // ---- attributes
    template <class T, class F>
    void Sync(std::optional<T>& known, T wanted, F write) {
        // Nothing is written when the reader already has the wanted value; otherwise the record
        // and the remembered value change together.
        if (known && *known == wanted) return;
        write(wanted);
        known = wanted;
    }
    void UseAttributes(const Canvas::State& s) {
        Sync(attributes_.bkColor, ResolveColor(s.bkColor), [this](Color c) { out_.BkColor(c); });
        Sync(attributes_.bkMode, s.bkMode, [this](gdi::BkMode m) { out_.BkMode(m); });
        Sync(attributes_.rop2, s.rop2, [this](gdi::Rop2 r) { out_.Rop2(r); });
        Sync(attributes_.fillMode, s.polyFillMode, [this](gdi::PolyFillMode m) { out_.PolyFillMode(m); });
    }
    void UseTextAttributes(const Canvas::State& s) {
        // Written for text calls alone, so drawings without text carry no text state.
        Sync(attributes_.textColor, ResolveColor(s.textColor), [this](Color c) { out_.TextColor(c); });
        // Every text record names its own position.
        Sync(attributes_.textAlign, s.textAlign & ~TA_UPDATECP, [this](uint32_t a) { out_.TextAlign(a); });
    }

    // ---- the calls
    void Translate(const RecordedCall& call) {
        const Canvas::State& s = call.state;
        const XForm m = Canvas::LogicalToDevice(s);
        // The clip goes first, because changing it can restore an older state and drop attributes
        // and objects. Anything set before it could be lost.
        UseClip(s.clip);
        UseAttributes(s);
        switch (call.op) {
        case RecordedCall::Op::Line: TranslateLine(call, m); break;
        case RecordedCall::Op::Bezier: TranslateBezier(call, m); break;
        case RecordedCall::Op::Arc: TranslateArc(call, m); break;
        case RecordedCall::Op::Shape: TranslateShape(call, m); break;
        case RecordedCall::Op::Polygon: TranslatePolygon(call, m); break;
        // Gets no map: the region's rectangles go into the records as they stand.
        case RecordedCall::Op::FillRegion: TranslateFillRegion(call); break;
        case RecordedCall::Op::Path: TranslatePath(call, m); break;
        case RecordedCall::Op::Text: TranslateText(call, m); break;
        case RecordedCall::Op::StretchBlt: TranslateStretchBlt(call, m); break;
        case RecordedCall::Op::SetPixel:
            // The point is written as recorded, without the map; a call without a point draws
            // nothing.
            if (!call.points.empty()) out_.SetPixel(call.points.front(), ResolveColor(call.color));
            break;
        }
    }

    static std::vector<Point> ToPoints(const QPolygonF& polygon) {
        std::vector<Point> out;
        out.reserve(static_cast<size_t>(polygon.size()));
        for (const QPointF& p : polygon) out.push_back({RoundCoord(p.x()), RoundCoord(p.y())});
        return out;
    }

    void DrawPolyline(const std::vector<Point>& points) {
        // A single point has no line to draw. Two points go out as a move and a line, longer lists
        // as one polyline record.
        if (points.size() < 2) return;
        if (points.size() == 2) {
            out_.Line(points[0], points[1]);
        } else {
            out_.Polyline(points);
        }
    }

    void TranslateLine(const RecordedCall& call, const XForm& m) {
        UsePen(PenFor(call.state.pen, m));
        DrawPolyline(geometry::MapPoints(m, call.points));
    }

    void TranslateBezier(const RecordedCall& call, const XForm& m) {
        // A curve needs a start point and at least one group of two control points and an end.
        if (call.points.size() < 4) return;
        UsePen(PenFor(call.state.pen, m));
        // Mapped before the curve is broken into lines, so the pieces are fine enough for the
        // device scale.
        const std::vector<Point> p = geometry::MapPoints(m, call.points);
        QPainterPath path(QPointF(p[0].x, p[0].y));
        // Groups start at 1, 4, 7 and so on. Seven points make two curves; an eighth would not
        // fill a group and is left out.
        for (size_t i = 1; i + 2 < p.size(); i += 3)
            path.cubicTo(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
        // Curves are written as straight pieces, so the encoders need no curve record.
        for (const QPolygonF& line : path.toSubpathPolygons()) DrawPolyline(ToPoints(line));
    }

    void TranslateArc(const RecordedCall& call, const XForm& m) {
        UsePen(PenFor(call.state.pen, m));
        // An arc record holds an upright box, which works as long as the map keeps the axes
        // parallel. Otherwise the arc is worked out here and written as lines.
        if (geometry::IsRectilinear(m)) {
            Point a = geometry::Map(m, call.a), b = geometry::Map(m, call.b);
            // A mirroring map reverses the drawing direction. Swapping the ends keeps the same
            // part of the ellipse instead of the rest of it.
            if (geometry::Determinant(m) < 0) std::swap(a, b);
            out_.Arc(geometry::MapRect(m, call.rect), a, b);
            return;
        }
        for (const QPolygonF& line : geometry::ArcPath(m, call.rect, call.a, call.b).toSubpathPolygons())
            DrawPolyline(ToPoints(line));
    }

    void UsePenAndBrush(const Canvas::State& s, const XForm& m) {
        UsePen(PenFor(s.pen, m));
        UseBrush(BrushFor(s.brush));
    }

    void TranslateShape(const RecordedCall& call, const XForm& m) {
        UsePenAndBrush(call.state, m);
        if (geometry::IsRectilinear(m)) {
            Point a, b;
            if (call.shape == Canvas::Shape::RoundRect) {
                // The corner is a size, not a position, so it is mapped without the shift of the
                // map.
                const QSizeF corner = geometry::MapCorner(m, call.a);
                a = {RoundCoord(corner.width()), RoundCoord(corner.height())};
            } else if (call.shape == Canvas::Shape::Pie || call.shape == Canvas::Shape::Chord) {
                a = geometry::Map(m, call.a);
                b = geometry::Map(m, call.b);
                // As with arcs, a mirrored pie or chord needs its ends swapped to show the same
                // slice.
                if (geometry::Determinant(m) < 0) std::swap(a, b);
            }
            out_.Shape(call.shape, geometry::MapRect(m, call.rect), a, b);
            return;
        }
        // A turned or skewed shape no longer fits an upright box, so its outline is written as
        // polygons with the same pen and brush.
        const QPainterPath outline = geometry::ShapePath(call.shape, m, call.rect, call.a, call.b);
        for (const QPolygonF& polygon : outline.toFillPolygons()) out_.Polygon(ToPoints(polygon));
    }

    void TranslatePolygon(const RecordedCall& call, const XForm& m) {
        UsePenAndBrush(call.state, m);
        const std::vector<Point> points = geometry::MapPoints(m, call.points);
        // No counts, or just one, means that all the points form one polygon; fewer than two
        // points draw nothing.
        if (call.counts.size() <= 1) {
            if (points.size() >= 2) out_.Polygon(points);
            return;
        }
        // The counts must not add up to more than the number of points, as the WMF encoder indexes
        // the points by them.
        out_.PolyPolygon(points, call.counts);
    }

    // Each rectangle of the region as a rectangle without outline (which
    // fills one pixel less on the right and bottom), in the mix mode that
    // the raster operation amounts to; readers draw these more faithfully
    // than pattern blits, which are left for operations that need them.
    void TranslateFillRegion(const RecordedCall& call) {
        // Uses the brush given with the call, not the one in the canvas state.
        UseBrush(BrushFor(call.fillBrush));
        const std::optional<gdi::Rop2> mix = PatternRopAsRop2(call.rop);
        // A raster operation without a matching mix mode goes out as one pattern blit per
        // rectangle.
        if (!mix) {
            for (const Rect& r : call.region.Rects()) out_.PatBlt(r, call.rop);
            return;
        }
        Pen none;
        none.style = PenStyle::Null;
        // The same default map is passed each time, so the pen comes out equal for all region
        // fills and is created once while it stays selected.
        UsePen(PenFor(none, XForm{}));
        // Goes through Sync, so the remembered mix mode changes as well and the next call with
        // another mode writes its own again.
        Sync(attributes_.rop2, *mix, [this](gdi::Rop2 r) { out_.Rop2(r); });
        // One is added on the right and bottom to make up for the missing outline: a rectangle
        // from 10 to 20 is written as 10 to 21 and fills pixels 10 to 19.
        for (const Rect& r : call.region.Rects())
            out_.Shape(Canvas::Shape::Rectangle, {r.left, r.top, r.right + 1, r.bottom + 1}, {}, {});
    }

    void TranslatePath(const RecordedCall& call, const XForm& m) {
        // After flattening, the path holds straight pieces, so each point that is not a move
        // extends the current figure.
        const PathData flat = Flattened(call.path);
        // The figures of the path: each starts at a move.
        std::vector<Point> points;
        std::vector<int32_t> counts;
        std::vector<bool> closed;
        for (size_t i = 0; i < flat.points.size() && i < flat.types.size(); ++i) {
            const uint8_t type = flat.types[i];
            // The close bit is masked off before the comparison. A path that does not begin with a
            // move still gets a first figure, so counts.back() below is valid.
            if ((type & ~PT_CLOSEFIGURE) == PT_MOVETO || counts.empty()) {
                counts.push_back(0);
                closed.push_back(false);
            }
            points.push_back(flat.points[i]);
            ++counts.back();
            if (type & PT_CLOSEFIGURE) closed.back() = true;
        }
        if (points.empty()) return;
        // Polygon records close their figures themselves, so the closed flags matter just for the
        // stroked path further down.
        if (call.fill) {
            Pen pen = call.state.pen;
            // Filling without stroking still needs a pen selected, or the previous one would draw
            // an outline.
            if (!call.stroke) pen.style = PenStyle::Null;
            UsePen(PenFor(pen, m));
            UseBrush(BrushFor(call.state.brush));
            if (counts.size() == 1) {
                out_.Polygon(points);
            } else {
                out_.PolyPolygon(points, counts);
            }
            return;
        }
        if (!call.stroke) return;
        UsePen(PenFor(call.state.pen, m));
        size_t start = 0;
        for (size_t f = 0; f < counts.size(); ++f) {
            // With counts 4 and 3 the figures are points 0 to 3 and 4 to 6; start moves on by each
            // count.
            std::vector<Point> figure(points.begin() + static_cast<std::ptrdiff_t>(start),
                                      points.begin() + static_cast<std::ptrdiff_t>(start + counts[f]));
            // A polyline does not close itself, so the first point is added again at the end.
            if (closed[f] && !figure.empty()) figure.push_back(figure.front());
            DrawPolyline(figure);
            start += static_cast<size_t>(counts[f]);
        }
    }

    void TranslateText(const RecordedCall& call, const XForm& m) {
        // The first point is the text position; without it there is nowhere to draw.
        if (call.points.empty()) return;
        const Canvas::State& s = call.state;
        UseTextAttributes(s);
        const LogFont font = FontFor(s.font, m);
        UseFont(font);
        // Advances keep the layout on readers whose fonts measure otherwise.
        std::vector<int32_t> logicalDx = call.dx;
        // Too few recorded advances are not used in part: the whole text is measured with the
        // logical font and the list is filled anew.
        if (logicalDx.size() < call.text.size()) {
            const std::vector<int32_t> extents = TextEngine::MeasurePartialExtents(s.font, call.text);
            logicalDx.assign(call.text.size(), 0);
            // Extents are running totals, so 6, 13, 18 become the advances 6, 7, 5. Units past the
            // end of the measured list keep 0.
            for (size_t i = 0; i < call.text.size() && i < extents.size(); ++i)
                logicalDx[i] = extents[i] - (i ? extents[i - 1] : 0);
        }
        // Scaled along the running sum, so rounding does not drift.
        std::vector<int32_t> dx(logicalDx.size());
        const double scale = geometry::ScaleX(m);
        int64_t sum = 0;
        int32_t previous = 0;
        // Three advances of 8 at scale 1.3 end at 10.4, 20.8 and 31.2, rounded to 10, 21 and 31,
        // so the result is 10, 11, 10. Rounding each alone would give 30 in all instead of 31.
        for (size_t i = 0; i < logicalDx.size(); ++i) {
            sum += logicalDx[i];
            const int32_t position = RoundCoord(static_cast<double>(sum) * scale);
            dx[i] = position - previous;
            previous = position;
        }
        uint32_t options = call.options & (ETO_OPAQUE | ETO_CLIPPED);
        std::optional<Rect> rect;
        // The fill and clip options need a rectangle, and a rectangle without either option has no
        // effect, so both are kept or both dropped.
        if (call.hasRect && options) {
            rect = geometry::MapRect(m, call.rect);
        } else {
            options = 0;
        }
        out_.Text(geometry::Map(m, call.points.front()), options, rect ? &*rect : nullptr, call.text, dx,
                  s.font.charSet == SYMBOL_CHARSET);
    }

    void TranslateStretchBlt(const RecordedCall& call, const XForm& m) {
        if (!call.bitmap || call.bitmap->IsEmpty()) return;
        // Written here rather than with the common attributes, as just the bitmap calls depend on
        // it.
        Sync(attributes_.stretchMode, call.state.stretchMode, [this](gdi::StretchMode v) { out_.StretchMode(v); });
        const Rect dest = geometry::MapRect(m, call.rect);
        if (dest.IsEmpty()) return;
        // MakeDib has already cut out the source part, so the record stretches the whole DIB over
        // the target.
        out_.StretchDib(dest, MakeDib(*call.bitmap, call.srcRect), call.rop);
    }

    Encoder& out_;
    int firstSlot_;
    // Entry i tells whether slot i + firstSlot_ is taken.
    std::vector<bool> slots_;
    int maxObjects_ = 0;
    // What the reader has selected now, and what it had at the open SaveDC; the saved set is
    // emptied when the scope closes.
    Objects objects_, savedObjects_;
    Attributes attributes_, savedAttributes_;
    // The clip of the last call; an empty optional means no clip at all, which is not the same as
    // an empty region.
    std::optional<Region> clip_;
    bool clipScope_ = false;
};

// ---- WMF

class WmfEncoder : public Encoder {
public:
    explicit WmfEncoder(Metafile::AnsiEncoder encode) : encode_(encode) {}
    const std::vector<uint8_t>& Records() { return records_.data(); }
    uint32_t MaxRecordWords() const { return maxRecord_; }

    // The size counts 16-bit words and includes the three words of size and function, so one
    // 16-bit parameter gives 4. The largest size is remembered for the file header.
    void Record(uint16_t function, Bytes params) {
        params.PadTo(2);
        const uint32_t words = 3 + static_cast<uint32_t>(params.Size() / 2);
        records_.U32(words);
        records_.U16(function);
        records_.Append(params.data());
        maxRecord_ = std::max(maxRecord_, words);
    }
    void Simple(uint16_t function, uint16_t value) {
        Bytes p;
        p.U16(value);
        Record(function, std::move(p));
    }
    void ColorRecord(uint16_t function, Color c) {
        Bytes p;
        p.U32(c);
        Record(function, std::move(p));
    }
    static void PutRect(Bytes& p, const Rect& r) {  // reversed: bottom, right, top, left
        p.I16(r.bottom);
        p.I16(r.right);
        p.I16(r.top);
        p.I16(r.left);
    }
    // Sets the coordinate range of the picture, so that a reader can scale it to any target. It
    // has to come before the drawing records. Like most WMF parameters, the values run backwards,
    // y before x.
    void Frame(int32_t width, int32_t height) {
        Bytes org;
        org.I16(0);
        org.I16(0);
        Record(wmf::META_SETWINDOWORG, std::move(org));
        Bytes ext;
        ext.I16(height);
        ext.I16(width);
        Record(wmf::META_SETWINDOWEXT, std::move(ext));
    }
    void End() { Record(wmf::META_EOF, {}); }

    void SaveDC() override { Record(wmf::META_SAVEDC, {}); }
    // Minus one means the state saved last.
    void RestoreDC() override { Simple(wmf::META_RESTOREDC, static_cast<uint16_t>(-1)); }
    void IntersectClipRect(const Rect& r) override {
        Bytes p;
        PutRect(p, r);
        Record(wmf::META_INTERSECTCLIPRECT, std::move(p));
    }
    void ClipRegion(const Region& region, int slot) override {
        if (std::optional<Bytes> object = RegionObject(region)) {
            // The creation record names no slot: the reader picks its lowest free number, which is
            // the one the Translator has just reserved.
            Record(wmf::META_CREATEREGION, std::move(*object));
            Simple(wmf::META_SELECTCLIPREGION, static_cast<uint16_t>(slot));
            // Can be deleted at once, because the clip keeps its own copy of the region.
            Simple(wmf::META_DELETEOBJECT, static_cast<uint16_t>(slot));
            return;
        }
        // Too many rectangles for one region object: the region's box less
        // what the region leaves out of it, one rectangle at a time.
        const Rect box = region.Box();
        IntersectClipRect(box);
        Region holes;
        // The difference of box and region is the set of gaps, and excluding these from the box
        // leaves the region.
        holes.Combine(Region::FromRect(box), region, RegionCombine::Diff);
        for (const Rect& r : holes.Rects()) {
            Bytes p;
            PutRect(p, r);
            Record(wmf::META_EXCLUDECLIPRECT, std::move(p));
        }
    }
    void TextColor(Color c) override { ColorRecord(wmf::META_SETTEXTCOLOR, c); }
    void BkColor(Color c) override { ColorRecord(wmf::META_SETBKCOLOR, c); }
    void BkMode(gdi::BkMode m) override { Simple(wmf::META_SETBKMODE, static_cast<uint16_t>(m)); }
    void Rop2(gdi::Rop2 r) override { Simple(wmf::META_SETROP2, static_cast<uint16_t>(r)); }
    void PolyFillMode(gdi::PolyFillMode m) override { Simple(wmf::META_SETPOLYFILLMODE, static_cast<uint16_t>(m)); }
    void TextAlign(uint32_t flags) override { Simple(wmf::META_SETTEXTALIGN, static_cast<uint16_t>(flags)); }
    void StretchMode(gdi::StretchMode m) override {
        Simple(wmf::META_SETSTRETCHBLTMODE, static_cast<uint16_t>(m));
    }
    void CreatePen(int, const PenObject& pen) override {
        Bytes p;
        p.U16(static_cast<uint16_t>(pen.style));
        p.I16(pen.width);
        // The width is stored as a point, of which y is unused.
        p.I16(0);
        p.U32(pen.color);
        Record(wmf::META_CREATEPENINDIRECT, std::move(p));
    }
    void CreateBrush(int, const Brush& brush) override {
        Bytes p;
        if (brush.style == BrushStyle::Pattern) {
            // The bitmap is known to exist, as BrushFor turns pattern brushes without one into
            // solid ones.
            const Dib dib = MakeDib(*brush.pattern, {0, 0, brush.pattern->Width(), brush.pattern->Height()});
            p.U16(static_cast<uint16_t>(BS_DIBPATTERNPT));
            p.U16(0);  // DIB_RGB_COLORS
            p.Append(dib.header);
            p.Append(dib.bits);
            Record(wmf::META_DIBCREATEPATTERNBRUSH, std::move(p));
            return;
        }
        p.U16(static_cast<uint16_t>(brush.style));
        p.U32(brush.color);
        p.U16(static_cast<uint16_t>(brush.hatch));
        Record(wmf::META_CREATEBRUSHINDIRECT, std::move(p));
    }
    void CreateFont(int, const LogFont& font) override {
        Bytes p;
        p.I16(font.height);
        p.I16(font.width);
        p.I16(font.escapement);
        p.I16(font.orientation);
        p.I16(font.weight);
        p.U8(font.italic);
        p.U8(font.underline);
        p.U8(font.strikeOut);
        p.U8(font.charSet);
        p.U8(font.outPrecision);
        p.U8(font.clipPrecision);
        p.U8(font.quality);
        p.U8(font.pitchAndFamily);
        const std::u16string face = QString::fromUtf8(font.faceName).toStdU16String();
        // The name field is 32 bytes with at least one closing zero: "Arial" takes 5 bytes and 27
        // zeros, and longer names are cut after 31 characters.
        size_t n = 0;
        for (; n < face.size() && n < 31; ++n) p.U8(AnsiByte(face[n], false, encode_));
        p.Zeros(32 - n);
        Record(wmf::META_CREATEFONTINDIRECT, std::move(p));
    }
    void Select(int slot) override { Simple(wmf::META_SELECTOBJECT, static_cast<uint16_t>(slot)); }
    void Delete(int slot) override { Simple(wmf::META_DELETEOBJECT, static_cast<uint16_t>(slot)); }
    void Line(Point from, Point to) override {
        Bytes move;
        move.I16(from.y);
        move.I16(from.x);
        Record(wmf::META_MOVETO, std::move(move));
        Bytes line;
        line.I16(to.y);
        line.I16(to.x);
        Record(wmf::META_LINETO, std::move(line));
    }
    void Polyline(const std::vector<Point>& points) override { PointList(wmf::META_POLYLINE, points); }
    void Polygon(const std::vector<Point>& points) override { PointList(wmf::META_POLYGON, points); }
    // Counts are 16 bits: polygons past 65535, and the points of a polygon
    // past 65535, are left out.
    void PolyPolygon(const std::vector<Point>& points, const std::vector<int32_t>& counts) override {
        const size_t polygons = std::min<size_t>(counts.size(), 0xFFFF);
        Bytes p;
        p.U16(static_cast<uint16_t>(polygons));
        for (size_t i = 0; i < polygons; ++i) p.U16(static_cast<uint16_t>(std::min(counts[i], 0xFFFF)));
        size_t start = 0;
        for (size_t i = 0; i < polygons; ++i) {
            // At most 65535 points of a polygon are written, but start moves on by the full count,
            // so the next polygon still begins at its own first point.
            const size_t used = static_cast<size_t>(std::min(counts[i], 0xFFFF));
            for (size_t k = 0; k < used; ++k) {
                p.I16(points[start + k].x);
                p.I16(points[start + k].y);
            }
            start += static_cast<size_t>(counts[i]);
        }
        Record(wmf::META_POLYPOLYGON, std::move(p));
    }
    void Shape(Canvas::Shape shape, const Rect& box, Point a, Point b) override {
        Bytes p;
        switch (shape) {
        case Canvas::Shape::Rectangle:
            PutRect(p, box);
            Record(wmf::META_RECTANGLE, std::move(p));
            return;
        case Canvas::Shape::Ellipse:
            PutRect(p, box);
            Record(wmf::META_ELLIPSE, std::move(p));
            return;
        case Canvas::Shape::RoundRect:
            // The corner size comes before the box, again with y first.
            p.I16(a.y);
            p.I16(a.x);
            PutRect(p, box);
            Record(wmf::META_ROUNDRECT, std::move(p));
            return;
        case Canvas::Shape::Pie:
        case Canvas::Shape::Chord:
            PutRadials(p, box, a, b);
            Record(shape == Canvas::Shape::Pie ? wmf::META_PIE : wmf::META_CHORD, std::move(p));
            return;
        }
    }
    void Arc(const Rect& box, Point start, Point end) override {
        Bytes p;
        PutRadials(p, box, start, end);
        Record(wmf::META_ARC, std::move(p));
    }
    void Text(Point at, uint32_t options, const Rect* rect, std::u16string_view text, const std::vector<int32_t>& dx,
              bool symbolFont) override {
        // One byte per character; a surrogate pair is one '?' with both advances.
        std::string bytes;
        std::vector<int32_t> advances;
        for (size_t i = 0; i < text.size(); ++i) {
            // Missing advances count as 0, so the list always matches the bytes one to one.
            int32_t advance = i < dx.size() ? dx[i] : 0;
            char32_t code = text[i];
            if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                advance += i + 1 < dx.size() ? dx[i + 1] : 0;
                // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                code = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            }
            bytes += static_cast<char>(AnsiByte(code, symbolFont, encode_));
            advances.push_back(advance);
        }
        // Without text and without a rectangle the record would draw nothing.
        if (bytes.empty() && !rect) return;
        // The length is a 16-bit count; longer texts go out in pieces. An
        // empty text still fills or clips its rectangle.
        constexpr size_t kPiece = 8192;
        int32_t x = at.x;
        // The test for start == 0 lets the loop run once even for an empty text. 20000 characters
        // go out as 8192, 8192 and 3616.
        for (size_t start = 0; start == 0 || start < bytes.size(); start += kPiece) {
            const size_t n = std::min(kPiece, bytes.size() - start);
            Bytes p;
            p.I16(at.y);
            p.I16(x);
            p.U16(static_cast<uint16_t>(n));
            p.U16(static_cast<uint16_t>(options));
            if (rect) {
                p.I16(rect->left);
                p.I16(rect->top);
                p.I16(rect->right);
                p.I16(rect->bottom);
            }
            for (size_t i = 0; i < n; ++i) p.U8(static_cast<uint8_t>(bytes[start + i]));
            // The advances must begin on a word boundary, so an odd number of characters gets one
            // filler byte.
            p.PadTo(2);
            for (size_t i = 0; i < n; ++i) {
                p.I16(advances[start + i]);
                // Sums the advances, so that a following piece starts where this one ends.
                x += advances[start + i];
            }
            Record(wmf::META_EXTTEXTOUT, std::move(p));
        }
    }
    void StretchDib(const Rect& dest, const Dib& dib, uint32_t rop) override {
        Bytes p;
        p.U32(rop);
        p.U16(0);  // DIB_RGB_COLORS
        // The source size, then the source corner at 0, 0, then the target size and position, each
        // with y before x. The DIB follows directly.
        p.I16(dib.height);
        p.I16(dib.width);
        p.I16(0);
        p.I16(0);
        p.I16(dest.Height());
        p.I16(dest.Width());
        p.I16(dest.top);
        p.I16(dest.left);
        p.Append(dib.header);
        p.Append(dib.bits);
        Record(wmf::META_STRETCHDIB, std::move(p));
    }
    void SetPixel(Point pt, Color c) override {
        Bytes p;
        p.U32(c);
        p.I16(pt.y);
        p.I16(pt.x);
        Record(wmf::META_SETPIXEL, std::move(p));
    }
    void PatBlt(const Rect& r, uint32_t rop) override {
        Bytes p;
        p.U32(rop);
        p.I16(r.Height());
        p.I16(r.Width());
        p.I16(r.top);
        p.I16(r.left);
        Record(wmf::META_PATBLT, std::move(p));
    }

private:
    // The count is 16 bits: points past 65535 are left out.
    void PointList(uint16_t function, const std::vector<Point>& points) {
        const size_t n = std::min<size_t>(points.size(), 0xFFFF);
        Bytes p;
        p.U16(static_cast<uint16_t>(n));
        // Points in a list are stored x first, unlike the single coordinates elsewhere in this
        // class.
        for (size_t i = 0; i < n; ++i) {
            p.I16(points[i].x);
            p.I16(points[i].y);
        }
        Record(function, std::move(p));
    }
    // The arguments of the call in reverse: the end point, the start point, then the box.
    static void PutRadials(Bytes& p, const Rect& box, Point a, Point b) {
        p.I16(b.y);
        p.I16(b.x);
        p.I16(a.y);
        p.I16(a.x);
        PutRect(p, box);
    }
    // A region object: its header, then one scan per band of rectangles;
    // nothing when it is larger than its 16-bit size field can say.
    static std::optional<Bytes> RegionObject(const Region& region) {
        // A scan describes one strip of equal top and bottom, so neighbouring rectangles with the
        // same edges are gathered into one band. This needs Rects() to give the rectangles of a
        // strip one after another.
        std::vector<std::vector<Rect>> bands;
        for (const Rect& r : region.Rects()) {
            if (bands.empty() || bands.back().front().top != r.top || bands.back().front().bottom != r.bottom)
                bands.emplace_back();
            bands.back().push_back(r);
        }
        Bytes scans;
        size_t maxScan = 0;
        for (const auto& band : bands) {
            // Counts x values, two per rectangle. The number is stored before and after the scan's
            // values.
            const auto count = static_cast<uint16_t>(band.size() * 2);
            scans.U16(count);
            scans.I16(band.front().top);
            scans.I16(band.front().bottom);
            for (const Rect& r : band) {
                scans.I16(r.left);
                scans.I16(r.right);
            }
            scans.U16(count);
            maxScan = std::max(maxScan, band.size() * 2);
        }
        constexpr size_t kHeaderBytes = 22;
        // The header's fields take 22 bytes, and a band of one rectangle takes 12. 2728 such bands
        // give 32758 bytes and fit; one more would pass 32767, and ClipRegion then works with
        // excluded rectangles.
        if (kHeaderBytes + scans.Size() > 0x7FFF) return std::nullopt;
        const Rect box = region.Box();
        Bytes p;
        p.U16(0);       // next in chain
        p.U16(0x0006);  // region object
        p.U32(0);       // object count
        p.I16(static_cast<int32_t>(kHeaderBytes + scans.Size()));
        p.U16(static_cast<uint16_t>(bands.size()));
        p.U16(static_cast<uint16_t>(maxScan));
        p.I16(box.left);
        p.I16(box.top);
        p.I16(box.right);
        p.I16(box.bottom);
        p.Append(scans.data());
        return p;
    }

    Metafile::AnsiEncoder encode_;
    Bytes records_;
    // In words; 3 is the size of a record without parameters, the smallest there is.
    uint32_t maxRecord_ = 3;
};

// ---- EMF

class EmfEncoder : public Encoder {
public:
    std::vector<uint8_t>& Records() { return records_.data(); }
    uint32_t RecordCount() const { return count_; }

    // Unlike WMF, the size is in bytes, covers the 8 bytes of type and size, and is padded to a
    // multiple of four. The count goes into the file header.
    void Record(uint32_t type, Bytes params) {
        params.PadTo(4);
        records_.U32(type);
        records_.U32(static_cast<uint32_t>(8 + params.Size()));
        records_.Append(params.data());
        ++count_;
    }
    void Value(uint32_t type, uint32_t value) {
        Bytes p;
        p.U32(value);
        Record(type, std::move(p));
    }
    static void PutRect(Bytes& p, const Rect& r) {
        p.I32(r.left);
        p.I32(r.top);
        p.I32(r.right);
        p.I32(r.bottom);
    }
    // Bounds of points, inclusive.
    static void PutBounds(Bytes& p, const std::vector<Point>& points) {
        // Starts at the opposite extremes, so the first point sets all four edges.
        Rect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const Point& pt : points) {
            b.left = std::min(b.left, pt.x);
            b.top = std::min(b.top, pt.y);
            b.right = std::max(b.right, pt.x);
            b.bottom = std::max(b.bottom, pt.y);
        }
        // Without points the extremes would be written as they are, so an empty list gets a zero
        // box.
        if (points.empty()) b = {};
        PutRect(p, b);
    }
    void End() {
        Bytes p;
        p.U32(0);   // palette entries
        p.U32(16);  // their offset
        // The offset where palette entries would begin, just before the last field. That field
        // repeats the record size, so a reader can find this record from the end of the file.
        p.U32(20);  // this record's size
        Record(emf::EMR_EOF, std::move(p));
    }

    void SaveDC() override { Record(emf::EMR_SAVEDC, {}); }
    void RestoreDC() override { Value(emf::EMR_RESTOREDC, static_cast<uint32_t>(-1)); }
    void IntersectClipRect(const Rect& r) override {
        Bytes p;
        PutRect(p, r);
        Record(emf::EMR_INTERSECTCLIPRECT, std::move(p));
    }
    // The rectangles are stored in the record itself, so no object is made and the slot stays
    // unused.
    void ClipRegion(const Region& region, int) override {
        const std::vector<Rect> rects = region.Rects();
        Bytes p;
        // A region header of 32 bytes and 16 bytes per rectangle: three rectangles give 80.
        p.U32(static_cast<uint32_t>(32 + 16 * rects.size()));
        p.U32(1);  // RGN_AND
        p.U32(32);
        p.U32(1);  // RDH_RECTANGLES
        p.U32(static_cast<uint32_t>(rects.size()));
        p.U32(static_cast<uint32_t>(16 * rects.size()));
        PutRect(p, region.Box());
        for (const Rect& r : rects) PutRect(p, r);
        Record(emf::EMR_EXTSELECTCLIPRGN, std::move(p));
    }
    void TextColor(Color c) override { Value(emf::EMR_SETTEXTCOLOR, c); }
    void BkColor(Color c) override { Value(emf::EMR_SETBKCOLOR, c); }
    void BkMode(gdi::BkMode m) override { Value(emf::EMR_SETBKMODE, static_cast<uint32_t>(m)); }
    void Rop2(gdi::Rop2 r) override { Value(emf::EMR_SETROP2, static_cast<uint32_t>(r)); }
    void PolyFillMode(gdi::PolyFillMode m) override { Value(emf::EMR_SETPOLYFILLMODE, static_cast<uint32_t>(m)); }
    void TextAlign(uint32_t flags) override { Value(emf::EMR_SETTEXTALIGN, flags); }
    void StretchMode(gdi::StretchMode m) override { Value(emf::EMR_SETSTRETCHBLTMODE, static_cast<uint32_t>(m)); }
    void CreatePen(int slot, const PenObject& pen) override {
        Bytes p;
        p.U32(static_cast<uint32_t>(slot));
        p.U32(pen.style);
        p.I32(pen.width);
        p.I32(0);
        p.U32(pen.color);
        Record(emf::EMR_CREATEPEN, std::move(p));
    }
    void CreateBrush(int slot, const Brush& brush) override {
        Bytes p;
        // Here the slot is written out, and later select and delete records refer to it.
        p.U32(static_cast<uint32_t>(slot));
        if (brush.style == BrushStyle::Pattern) {
            const Dib dib = MakeDib(*brush.pattern, {0, 0, brush.pattern->Width(), brush.pattern->Height()});
            p.U32(0);   // DIB_RGB_COLORS
            // Offsets count from the start of the record: 8 bytes of type and size, the slot and
            // five more fields make 32. The 40-byte header follows, so the pixels begin at 72.
            p.U32(32);  // header offset
            p.U32(static_cast<uint32_t>(dib.header.size()));
            p.U32(static_cast<uint32_t>(32 + dib.header.size()));
            p.U32(static_cast<uint32_t>(dib.bits.size()));
            p.Append(dib.header);
            p.Append(dib.bits);
            Record(emf::EMR_CREATEDIBPATTERNBRUSHPT, std::move(p));
            return;
        }
        p.U32(static_cast<uint32_t>(brush.style));
        p.U32(brush.color);
        p.U32(static_cast<uint32_t>(brush.hatch));
        Record(emf::EMR_CREATEBRUSHINDIRECT, std::move(p));
    }
    void CreateFont(int slot, const LogFont& font) override {
        Bytes p;
        p.U32(static_cast<uint32_t>(slot));
        p.I32(font.height);
        p.I32(font.width);
        p.I32(font.escapement);
        p.I32(font.orientation);
        p.I32(font.weight);
        p.U8(font.italic);
        p.U8(font.underline);
        p.U8(font.strikeOut);
        p.U8(font.charSet);
        p.U8(font.outPrecision);
        p.U8(font.clipPrecision);
        p.U8(font.quality);
        p.U8(font.pitchAndFamily);
        const std::u16string face = QString::fromUtf8(font.faceName).toStdU16String();
        // The name takes 64 bytes with at least one closing zero. Together with the fields before
        // it that is 92 bytes after the slot, and the zeros below bring the font structure to 320.
        size_t n = 0;
        for (; n < face.size() && n < 31; ++n) p.U16(face[n]);
        p.Zeros(2 * (32 - n));
        // The rest of the panose form of the font: full name, style, version,
        // style size, match, reserved, vendor, culture, panose, padding.
        p.Zeros(128 + 64 + 6 * 4 + 10 + 2);
        Record(emf::EMR_EXTCREATEFONTINDIRECTW, std::move(p));
    }
    void Select(int slot) override { Value(emf::EMR_SELECTOBJECT, static_cast<uint32_t>(slot)); }
    void Delete(int slot) override { Value(emf::EMR_DELETEOBJECT, static_cast<uint32_t>(slot)); }
    void Line(Point from, Point to) override {
        Bytes move;
        move.I32(from.x);
        move.I32(from.y);
        Record(emf::EMR_MOVETOEX, std::move(move));
        Bytes line;
        line.I32(to.x);
        line.I32(to.y);
        Record(emf::EMR_LINETO, std::move(line));
    }
    void Polyline(const std::vector<Point>& points) override { PointList(emf::EMR_POLYLINE, points); }
    void Polygon(const std::vector<Point>& points) override { PointList(emf::EMR_POLYGON, points); }
    void PolyPolygon(const std::vector<Point>& points, const std::vector<int32_t>& counts) override {
        Bytes p;
        PutBounds(p, points);
        p.U32(static_cast<uint32_t>(counts.size()));
        // The total number of points, so the counts must add up to exactly this for a reader to
        // split the list properly.
        p.U32(static_cast<uint32_t>(points.size()));
        for (int32_t c : counts) p.U32(static_cast<uint32_t>(c));
        PutPoints(p, points);
        Record(emf::EMR_POLYPOLYGON, std::move(p));
    }
    void Shape(Canvas::Shape shape, const Rect& box, Point a, Point b) override {
        Bytes p;
        // All the shape records begin with the box; the corner or the two directions follow it.
        PutRect(p, box);
        switch (shape) {
        case Canvas::Shape::Rectangle: Record(emf::EMR_RECTANGLE, std::move(p)); return;
        case Canvas::Shape::Ellipse: Record(emf::EMR_ELLIPSE, std::move(p)); return;
        case Canvas::Shape::RoundRect:
            p.I32(a.x);
            p.I32(a.y);
            Record(emf::EMR_ROUNDRECT, std::move(p));
            return;
        case Canvas::Shape::Pie:
        case Canvas::Shape::Chord:
            p.I32(a.x);
            p.I32(a.y);
            p.I32(b.x);
            p.I32(b.y);
            Record(shape == Canvas::Shape::Pie ? emf::EMR_PIE : emf::EMR_CHORD, std::move(p));
            return;
        }
    }
    void Arc(const Rect& box, Point start, Point end) override {
        Bytes p;
        PutRect(p, box);
        p.I32(start.x);
        p.I32(start.y);
        p.I32(end.x);
        p.I32(end.y);
        Record(emf::EMR_ARC, std::move(p));
    }
    // The text stays in UTF-16, so symbol characters need no conversion and the last argument is
    // ignored.
    void Text(Point at, uint32_t options, const Rect* rect, std::u16string_view text, const std::vector<int32_t>& dx,
              bool) override {
        const size_t n = text.size();
        // The fixed part of the record, including its 8 bytes of type and size, is 76 bytes long;
        // a field added below would move the text and make this offset wrong.
        const uint32_t stringOffset = 76;
        // Rounded up to four bytes: three characters take 6 bytes, padded to 8, so the advances
        // begin at 84.
        const uint32_t dxOffset = stringOffset + static_cast<uint32_t>((2 * n + 3) & ~size_t{3});
        Bytes p;
        PutRect(p, {0, 0, -1, -1});  // bounds not computed
        p.U32(1);                    // GM_COMPATIBLE
        p.F32(0);
        p.F32(0);
        p.I32(at.x);
        p.I32(at.y);
        p.U32(static_cast<uint32_t>(n));
        p.U32(stringOffset);
        p.U32(options);
        PutRect(p, rect ? *rect : Rect{});
        p.U32(dxOffset);
        for (char16_t c : text) p.U16(c);
        // Has to match the rounding in dxOffset. It does, because the parameters begin at byte 8
        // of the record, itself a multiple of four.
        p.PadTo(4);
        for (size_t i = 0; i < n; ++i) p.I32(i < dx.size() ? dx[i] : 0);
        Record(emf::EMR_EXTTEXTOUTW, std::move(p));
    }
    void StretchDib(const Rect& dest, const Dib& dib, uint32_t rop) override {
        Bytes p;
        // The bounds include their last pixel, so one is taken off the right and bottom edges.
        PutRect(p, {dest.left, dest.top, dest.right - 1, dest.bottom - 1});
        p.I32(dest.left);
        p.I32(dest.top);
        p.I32(0);
        p.I32(0);
        p.I32(dib.width);
        p.I32(dib.height);
        // The fixed part of this record is 80 bytes; the 40-byte DIB header follows and the pixels
        // start at 120.
        p.U32(80);  // header offset
        p.U32(static_cast<uint32_t>(dib.header.size()));
        p.U32(static_cast<uint32_t>(80 + dib.header.size()));
        p.U32(static_cast<uint32_t>(dib.bits.size()));
        p.U32(0);  // DIB_RGB_COLORS
        p.U32(rop);
        p.I32(dest.Width());
        p.I32(dest.Height());
        p.Append(dib.header);
        p.Append(dib.bits);
        Record(emf::EMR_STRETCHDIBITS, std::move(p));
    }
    void SetPixel(Point pt, Color c) override {
        Bytes p;
        p.I32(pt.x);
        p.I32(pt.y);
        p.U32(c);
        Record(emf::EMR_SETPIXELV, std::move(p));
    }
    // EMF has no pattern blit record of its own, so this writes a bit blit without a source, which
    // combines just the brush and the target.
    void PatBlt(const Rect& r, uint32_t rop) override {
        Bytes p;
        PutRect(p, {r.left, r.top, r.right - 1, r.bottom - 1});
        p.I32(r.left);
        p.I32(r.top);
        p.I32(r.Width());
        p.I32(r.Height());
        p.U32(rop);
        p.I32(0);
        p.I32(0);
        // The identity, in the order of the six members of a transform.
        for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) p.F32(v);  // source transform
        p.U32(0);  // source background colour
        p.U32(0);  // DIB_RGB_COLORS
        // Offsets and sizes of the header and pixels, all zero.
        p.Zeros(16);  // no source bitmap
        Record(emf::EMR_BITBLT, std::move(p));
    }

private:
    static void PutPoints(Bytes& p, const std::vector<Point>& points) {
        for (const Point& pt : points) {
            p.I32(pt.x);
            p.I32(pt.y);
        }
    }
    void PointList(uint32_t type, const std::vector<Point>& points) {
        Bytes p;
        PutBounds(p, points);
        p.U32(static_cast<uint32_t>(points.size()));
        PutPoints(p, points);
        Record(type, std::move(p));
    }

    Bytes records_;
    uint32_t count_ = 0;
};

}  // namespace

std::vector<uint8_t> WritePlaceableWmf(const Metafile& metafile) {
    WmfEncoder encoder(metafile.GetAnsiEncoder());
    // Goes before the Translator's output, so the window is set before anything is drawn.
    encoder.Frame(metafile.Width(), metafile.Height());
    Translator translator(encoder, 0);
    translator.Run(metafile.Calls());
    encoder.End();
    const std::vector<uint8_t>& records = encoder.Records();

    Bytes out;
    // The placeable header has 16-bit edges, so a larger frame is held at 32767 instead of
    // wrapping.
    const auto coordinate = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
    for (const uint8_t byte : wmf::PlaceableHeader(0, 0, coordinate(metafile.Width()), coordinate(metafile.Height()),
                                                   static_cast<uint16_t>(std::clamp(metafile.Reference().logPixelsX, 1, 0xFFFF))))
        out.U8(byte);
    // The metafile header: in memory, 9 words, version 3.
    out.U16(1);
    out.U16(9);
    out.U16(0x0300);
    // In words and without the placeable header: 18 bytes for this header plus all the records.
    out.U32(static_cast<uint32_t>((18 + records.size()) / 2));
    // The reader sizes its object table by this number, so it must cover the highest slot used.
    out.U16(static_cast<uint16_t>(std::max(translator.MaxObjects(), translator.SlotLimit())));
    out.U32(encoder.MaxRecordWords());
    out.U16(0);
    out.Append(records);
    // Moves the buffer out; returning data() directly would copy it, as it is a reference.
    return std::move(out.data());
}

std::vector<uint8_t> WriteEmf(const Metafile& metafile) {
    EmfEncoder encoder;
    Translator translator(encoder, 1);
    translator.Run(metafile.Calls());
    encoder.End();
    std::vector<uint8_t>& records = encoder.Records();

    const DeviceCaps& ref = metafile.Reference();
    // At least 1, as both are divisors below.
    const int32_t dpiX = std::max(1, ref.logPixelsX), dpiY = std::max(1, ref.logPixelsY);
    // A reference that reports no resolution is taken as 1920 by 1080 pixels.
    const int32_t deviceW = ref.horzRes > 0 ? ref.horzRes : 1920, deviceH = ref.vertRes > 0 ? ref.vertRes : 1080;
    // Worked out from the resolution when not reported: 1920 pixels at 96 per inch make 508 mm.
    const int32_t mmW = ref.horzSizeMM > 0 ? ref.horzSizeMM : RoundCoord(deviceW * 25.4 / dpiX);
    const int32_t mmH = ref.vertSizeMM > 0 ? ref.vertSizeMM : RoundCoord(deviceH * 25.4 / dpiY);
    // A frame 96 wide at 96 per inch gets the bounds 0 to 95 and, in hundredths of a millimetre, 0
    // to 2539.
    const int32_t w = metafile.Width(), h = metafile.Height();

    Bytes out;
    // The basic header of 88 bytes and its two extensions of 12 and 8; the fields below must add
    // up to this.
    constexpr uint32_t kHeaderSize = 108;
    out.U32(emf::EMR_HEADER);
    out.U32(kHeaderSize);
    EmfEncoder::PutRect(out, {0, 0, std::max(0, w - 1), std::max(0, h - 1)});
    // The frame in hundredths of a millimetre, inclusive.
    EmfEncoder::PutRect(out, {0, 0, std::max(0, RoundCoord(w * 2540.0 / dpiX) - 1),
                              std::max(0, RoundCoord(h * 2540.0 / dpiY) - 1)});
    out.U32(emf::kSignature);
    out.U32(0x10000);
    out.U32(static_cast<uint32_t>(kHeaderSize + records.size()));
    // The encoder counts its own records, and this header is one more.
    out.U32(encoder.RecordCount() + 1);
    // Includes the reserved index 0, so a picture without objects has 1.
    out.U16(static_cast<uint16_t>(std::max(1, translator.SlotLimit())));
    out.U16(0);
    out.U32(0);  // no description
    out.U32(0);
    out.U32(0);  // no palette
    out.I32(deviceW);
    out.I32(deviceH);
    out.I32(mmW);
    out.I32(mmH);
    out.U32(0);  // no pixel format
    out.U32(0);
    out.U32(0);  // no OpenGL
    // The device size again, in micrometres.
    out.I32(mmW * 1000);
    out.I32(mmH * 1000);
    out.Append(records);
    return std::move(out.data());
}

}  // namespace gdi
