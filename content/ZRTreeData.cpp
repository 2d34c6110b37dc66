#include "content/ZRTreeData.h"

#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/Font.h"
#include "foundation/Graphemes.h"
#include "foundation/MMFontHelper.h"
#include "foundation/Matrix.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/StreamHelp.h"

#include <algorithm>
#include <cmath>

namespace {

// An entry takes at least its five string lengths, three integers and four bytes.
constexpr int64_t kSmallestEntryBytes = 5 * 4 + 3 * 4 + 4;

// The plus and minus boxes in a box of 16000 units: a grey square, white
// inside, a dark bar across and, for the plus, one down.
constexpr gdi::Color kBoxFrame = gdi::Rgb(132, 130, 130);
constexpr gdi::Color kBoxInside = gdi::Rgb(255, 255, 255);
constexpr gdi::Color kBoxBar = gdi::Rgb(31, 26, 23);

TRectPicture PlusMinusBox(bool plus) {
    TRectPicture box(16000);
    box.Add(0, 0, 16000, 16000, kBoxFrame);
    box.Add(1778, 1778, 14222, 14222, kBoxInside);
    box.Add(3556, 7111, 12444, 8889, kBoxBar);
    if (plus) box.Add(7111, 3556, 8889, 12444, kBoxBar);
    return box;
}

bool LineMaskHas(int32_t mask, int32_t level) {
    return level >= 0 && level < 32 && (static_cast<uint32_t>(mask) >> level & 1u) != 0;
}

std::string TrimmedBlanks(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// ---- entries

void TZRTreeItem::WriteToStream(TStream& s) const {
    for (const std::string* text : {&Name, &TypeText, &SizeText, &DateText, &TimeText}) StreamWriteString(s, *text);
    StreamWriteInt(s, Level);
    StreamWriteInt(s, LineMask);
    StreamWriteInt(s, ImageIndex);
    for (const uint8_t flag : {HasChildren, Expanded, Checked, IsLastVisible}) StreamWriteByte(s, flag);
}

void TZRTreeItem::ReadFromStream(TStream& s) {
    for (std::string* text : {&Name, &TypeText, &SizeText, &DateText, &TimeText}) *text = StreamReadString(s);
    Level = StreamReadInt(s);
    LineMask = StreamReadInt(s);
    ImageIndex = StreamReadInt(s);
    for (uint8_t* flag : {&HasChildren, &Expanded, &Checked, &IsLastVisible}) *flag = StreamReadByte(s);
}

// ---- the data

TZRTreeData::TZRTreeData() = default;
TZRTreeData::~TZRTreeData() = default;

const TRectPicture& TZRTreeData::PlusPicture() {
    static const TRectPicture plus = PlusMinusBox(true);
    return plus;
}

const TRectPicture& TZRTreeData::MinusPicture() {
    static const TRectPicture minus = PlusMinusBox(false);
    return minus;
}

TZRTreeItem& TZRTreeData::AddItem() {
    items_.push_back(std::make_unique<TZRTreeItem>());
    return *items_.back();
}

void TZRTreeData::Clear() {
    items_.clear();
    images_.Clear();
    iconPictures_.clear();
    iconBlits_.clear();
}

void TZRTreeData::SetColumns(int32_t value) { columns_ = std::max(1, std::min(value, 3)); }

void TZRTreeData::SetShowDate(bool value) {
    showDate_ = value;
    if (!value) showTime_ = false;
}

void TZRTreeData::RebuildIconPictures() const {
    iconPictures_.clear();
    iconBlits_.clear();
    iconPictures_.reserve(static_cast<size_t>(images_.Count()));
    const int32_t w = images_.Width(), h = images_.Height();
    for (int32_t i = 0; i < images_.Count(); ++i) {
        iconPictures_.push_back(RectPictureOfPixels(w, h, images_.Pixels(i)));
        // The squares of the picture, as pixels.
        IconBlit blit{gdi::Bitmap(w, h), gdi::Bitmap(w, h)};
        blit.Image.Fill(gdi::Rgb(0, 0, 0));
        for (const TRectPicture::Part& part : iconPictures_.back().Parts())
            for (int32_t x = part.Left; x < part.Right; ++x) {
                blit.Mask.SetPixel(x, part.Top, gdi::Rgb(0, 0, 0));
                blit.Image.SetPixel(x, part.Top, part.Color);
            }
        iconBlits_.push_back(std::move(blit));
    }
}

bool TZRTreeData::BlitIcon(gdi::Canvas& canvas, int32_t index, int32_t cx, int32_t cy, int32_t side,
                           float angle) const {
    if (canvas.Kind() != gdi::DeviceKind::Bitmap || std::fmod(angle, 360.0f) != 0.0f || side <= 0 ||
        static_cast<size_t>(index) >= iconBlits_.size())
        return false;
    const IconBlit& blit = iconBlits_[static_cast<size_t>(index)];
    const gdi::Rect dest{cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side};
    const gdi::Rect source{0, 0, blit.Mask.Width(), blit.Mask.Height()};
    const gdi::StretchMode mode = canvas.SetStretchBltMode(gdi::StretchMode::ColorOnColor);
    canvas.StretchBlt(dest, blit.Mask, source, gdi::SRCAND);
    canvas.StretchBlt(dest, blit.Image, source, gdi::SRCPAINT);
    canvas.SetStretchBltMode(mode);
    return true;
}

// ---- stream

void TZRTreeData::SaveToStream(TStream& s) const {
    StreamWriteInt(s, Count());
    for (const auto& item : items_) item->WriteToStream(s);
    images_.WriteToStream(s);
    StreamWriteInt(s, columns_);
    for (const bool flag : {showLines_, showIcons_, showPlusMinus_, showSize_, showType_, showDate_, showTime_})
        StreamWriteByte(s, flag ? 1 : 0);
}

void TZRTreeData::LoadFromStream(TStream& s) {
    Clear();
    try {
        LoadFrom(s);
    } catch (...) {
        Clear();
        throw;
    }
    RebuildIconPictures();
}

void TZRTreeData::LoadFrom(TStream& s) {
    const int32_t count = StreamReadInt(s);
    if (count < 0 || count > kMaxItems) throw EReadError("Stream read error");
    s.RequireAvailable(int64_t{count} * kSmallestEntryBytes);
    items_.reserve(static_cast<size_t>(count));
    int32_t previousLevel = -1;
    for (int32_t i = 0; i < count; ++i) {
        TZRTreeItem& item = AddItem();
        item.ReadFromStream(s);
        if (item.Level < 0 || item.Level > kMaxLevel || item.Level > previousLevel + 1)
            throw EReadError("Stream read error");
        previousLevel = item.Level;
    }
    images_.ReadFromStream(s);
    SetColumns(StreamReadInt(s));
    using Setter = void (TZRTreeData::*)(bool);
    for (const Setter set : {&TZRTreeData::SetShowLines, &TZRTreeData::SetShowIcons, &TZRTreeData::SetShowPlusMinus,
                             &TZRTreeData::SetShowSize, &TZRTreeData::SetShowType, &TZRTreeData::SetShowDate,
                             &TZRTreeData::SetShowTime})
        (this->*set)(StreamReadByte(s) != 0);
}

void TZRTreeData::CopyFrom(const TZRTreeData& source) {
    if (&source == this) return;
    TMemoryStream copy;
    source.SaveToStream(copy);
    copy.SetPosition(0);
    LoadFromStream(copy);
}

bool TZRTreeData::SameContent(const TZRTreeData& other) const {
    TMemoryStream a, b;
    SaveToStream(a);
    other.SaveToStream(b);
    return a.Bytes() == b.Bytes();
}

// ---- drawing

// A shown entry: where it goes, its name as drawn, and what its name needs
// at least and whole (mm).
struct TZRTreeData::RowPlace {
    const TZRTreeItem* item;
    int32_t column, row;
    std::u16string name;
    float leastName = 0, wholeName = 0;
};

struct TZRTreeData::Layout {
    float RowH = 0, ColW = 0, NameW = 0, SizeW = 0, TypeW = 0, DateW = 0;
    // The indent of one level, and the room of the icon before a name.
    float LevelStep = 0, IconSlot = 0;
    // What the name column needs: room for every row's indent and its
    // whole name, and at least for its indent and the first letters.
    float NameNeed = 0, NameLeast = 0;
    std::vector<RowPlace> Places;
    float Angle = 0;
    TMatrix3 M;
    const TFont* Font = nullptr;

    void Map(float x, float y, float& X, float& Y) const { MatrixTransformPoint(M, x, y, X, Y); }
    // Where a name of the level starts in its row.
    float NameIndent(int32_t level) const { return static_cast<float>(level) * LevelStep + IconSlot + 0.2f * RowH; }
    float LeastFor(float levelStep, float iconSlot) const;
    // Whether a row of the level has room for its icon.
    bool IconFits(int32_t level) const {
        return IconSlot > 0 && static_cast<float>(level) * LevelStep + IconSlot + RowH <= ColW;
    }
    bool NamesFit() const { return NameLeast <= ColW; }
    // The row's name as drawn beside its indent.
    std::u16string ShownName(const RowPlace& place) const {
        return MMFontHelper().ShortenText(*Font, place.name, NameW - NameIndent(place.item->Level));
    }
};

namespace {

// Room kept beyond a name's least, so that shortening it to the room left
// beside its indent always keeps those letters whatever the rounding.
constexpr float kNameSlack = 0.001f;

// What the size, type and date columns show of an entry, as drawn.
std::u16string TreeSizeCell(const TZRTreeItem& item) { return u" " + MarkedAnsiToWide(item.SizeText); }
std::u16string TreeTypeCell(const TZRTreeItem& item) {
    return item.TypeText.empty() ? std::u16string() : u"   " + MarkedAnsiToWide(item.TypeText);
}
std::u16string TreeStampCell(const TZRTreeItem& item, bool withTime) {
    const std::string stamp = withTime ? item.DateText + " " + item.TimeText : item.DateText;
    return TrimmedBlanks(stamp).empty() ? std::u16string() : u"   " + MarkedAnsiToWide(stamp);
}

// The narrowest a name is drawn (ShortenText): whole, or its first letters
// (as a reader counts them) with "..." after them.
float LeastNameWidth(const TFont& font, const std::u16string& name, float whole) {
    const size_t keep = GraphemePrefixLength(name, TZRTreeData::kLeastNameLetters);
    if (keep >= name.size()) return whole;
    return std::min(whole, MMFontHelper().TextWidthMM(font, name.substr(0, keep) + u"..."));
}

}  // namespace

float TZRTreeData::Layout::LeastFor(float levelStep, float iconSlot) const {
    if (Places.empty()) return 0;
    float least = 0;
    for (const RowPlace& place : Places)
        least = std::max(least, static_cast<float>(place.item->Level) * levelStep + place.leastName);
    return least + iconSlot + 0.2f * RowH + kNameSlack;
}

void TZRTreeData::LayOut(Layout& layout, const TFont& font, float w, float h) const {
    const TMMFontHelper& helper = MMFontHelper();
    layout.Font = &font;
    layout.ColW = w / static_cast<float>(columns_);
    layout.RowH = helper.TextHeightMM(font, "Xy") * 1.05f;
    if (!(layout.RowH > 0)) return;

    // The rows first: a rectangle lower than a row leaves the first column
    // empty and shows one entry in each further one.
    int32_t column = 0, row = 0;
    for (const auto& item : items_) {
        if (!item->Checked) continue;
        if (static_cast<float>(row + 1) * layout.RowH > h) {
            ++column;
            row = 0;
            if (column > columns_ - 1) break;
        }
        RowPlace place{item.get(), column, row, MarkedAnsiToShownWide(item->Name)};
        place.wholeName = helper.TextWidthMM(font, place.name);
        place.leastName = LeastNameWidth(font, place.name, place.wholeName);
        layout.Places.push_back(std::move(place));
        ++row;
    }

    // The size, type and date columns are as wide as the widest text they
    // show; the name column takes what is left.
    const auto widest = [&](auto cellOf) {
        float most = 0;
        for (const RowPlace& place : layout.Places) {
            const std::u16string cell = cellOf(*place.item);
            if (!cell.empty()) most = std::max(most, helper.TextWidthMM(font, cell));
        }
        return most;
    };
    layout.NameW = helper.TextWidthMM(font, "XXaaXXaabbnnrrttttaassdd.txt") + 2 * layout.RowH;
    layout.SizeW = showSize_ ? widest([](const TZRTreeItem& item) {
        return item.SizeText.empty() ? std::u16string() : TreeSizeCell(item);
    }) : 0;
    layout.TypeW = showType_ ? widest(TreeTypeCell) : 0;
    layout.DateW = showDate_ ? widest([this](const TZRTreeItem& item) { return TreeStampCell(item, showTime_); }) : 0;
    ChooseIndent(layout);
    for (const RowPlace& place : layout.Places)
        layout.NameNeed = std::max(layout.NameNeed, layout.NameIndent(place.item->Level) + place.wholeName);
    FitColumns(layout);
}

// The indent gives way last, when even a column of names alone would leave
// some row no room for the first letters of its name: first the icons give
// up their room before the names, then every level's indent narrows as far
// as the deepest rows need, down to half a row (where the plus and minus
// boxes of neighbouring levels touch).
void TZRTreeData::ChooseIndent(Layout& layout) const {
    const float rowH = layout.RowH;
    layout.LevelStep = rowH;
    layout.IconSlot = showIcons_ ? rowH : 0;
    if (layout.LeastFor(layout.LevelStep, layout.IconSlot) > layout.ColW) layout.IconSlot = 0;
    if (layout.LeastFor(layout.LevelStep, 0) > layout.ColW) {
        const float room = layout.ColW - 0.2f * rowH - kNameSlack;
        for (const RowPlace& place : layout.Places)
            if (place.item->Level > 0)
                layout.LevelStep =
                    std::min(layout.LevelStep, (room - place.leastName) / static_cast<float>(place.item->Level));
        layout.LevelStep = std::max(layout.LevelStep, rowH / 2);
    }
    layout.NameLeast = layout.LeastFor(layout.LevelStep, layout.IconSlot);
}

// With room to spare, the name column takes it (sharing it with the type
// column when that is shown), unless it would still leave some row no room
// for the first letters of its name. When the room is short, these give way
// in turn:
// 1. the name column gives up what its names do not need;
// 2. the names and the types (the columns of long texts) narrow together,
//    while sizes and dates keep the width of their longest texts;
// 3. the types give their room to the names, until every row keeps the
//    first letters of its name;
// 4. the dates go, and then the sizes: they show whole or not at all, as a
//    size or a date cut short would mislead.
// The indent has given way before where names alone did not fit
// (ChooseIndent).
void TZRTreeData::FitColumns(Layout& layout) const {
    const float others = layout.SizeW + layout.TypeW + layout.DateW;
    const float spare = layout.ColW - (layout.NameW + others);
    const float nameShare = showType_ ? spare / 2 : spare;
    if (spare > 0 && layout.NameW + nameShare >= layout.NameLeast) {
        layout.NameW += nameShare;
        if (showType_) layout.TypeW += spare - nameShare;
        return;
    }
    if (layout.NameNeed + others <= layout.ColW) {
        layout.NameW = layout.ColW - others;
        return;
    }
    layout.NameW = std::min(layout.NameW, layout.NameNeed);
    float room = layout.ColW - layout.SizeW - layout.DateW;
    for (float* whole : {&layout.DateW, &layout.SizeW}) {
        if (room >= layout.NameLeast) break;
        room += *whole;
        *whole = 0;
    }
    const float longTexts = layout.NameW + layout.TypeW;
    const float f = longTexts > 0 ? room / longTexts : 0;
    layout.NameW *= f;
    layout.TypeW *= f;
    if (layout.NameW < layout.NameLeast) {
        layout.NameW = std::min(layout.NameLeast, room);
        layout.TypeW = room - layout.NameW;
    }
}

namespace {

// A cell shortened to "..." and blanks shows nothing of its text.
bool ShowsNothing(std::u16string_view shown) {
    if (shown.ends_with(u"...")) shown.remove_suffix(3);
    return shown.find_first_not_of(u' ') == std::u16string_view::npos;
}

}  // namespace

TZRTreeData::Room TZRTreeData::RoomOf(const TFont& font, float width, float height) const {
    Layout layout;
    LayOut(layout, font, width, height);
    Room room;
    if (!layout.NamesFit()) {
        room.Names = NameRoom::Shortened;
        for (const RowPlace& place : layout.Places)
            if (!place.name.empty() && layout.ShownName(place).empty()) room.Names = NameRoom::Missing;
    }
    const auto checked = std::ranges::count_if(items_, [](const auto& item) { return item->Checked; });
    room.RowsOut = static_cast<int32_t>(checked - static_cast<std::ptrdiff_t>(layout.Places.size()));
    const TMMFontHelper& helper = MMFontHelper();
    for (const RowPlace& place : layout.Places) {
        const TZRTreeItem& item = *place.item;
        const bool hasIcon = item.ImageIndex >= 0 && item.ImageIndex < images_.Count();
        room.IconsOut = room.IconsOut || (showIcons_ && hasIcon && !layout.IconFits(item.Level));
        room.SizesOut = room.SizesOut || (showSize_ && !item.SizeText.empty() && !(layout.SizeW > 0));
        room.DatesOut = room.DatesOut || (showDate_ && !TreeStampCell(item, showTime_).empty() && !(layout.DateW > 0));
        if (showType_ && !room.TypesOut && !item.TypeText.empty())
            room.TypesOut = ShowsNothing(helper.ShortenText(font, TreeTypeCell(item), layout.TypeW));
    }
    return room;
}

void TZRTreeData::Draw(TScaleCanvas& canvas, float cx, float cy, float w, float h, float angle) const {
    if (iconPictures_.empty() && images_.Count() > 0) RebuildIconPictures();
    Layout layout;
    LayOut(layout, canvas.Font(), w, h);
    if (!(layout.RowH > 0)) return;

    canvas.Brush().style = gdi::BrushStyle::Null;
    canvas.SetFontAngle(angle);
    layout.Angle = angle;
    MatrixIdentity(layout.M);
    MatrixTranslate(layout.M, -cx, -cy);
    MatrixRotate(layout.M, angle);
    MatrixTranslate(layout.M, cx, cy);
    for (const RowPlace& place : layout.Places) {
        const float left = cx - w / 2 + static_cast<float>(place.column) * layout.ColW;
        const float top = cy - h / 2 + static_cast<float>(place.row) * layout.RowH;
        DrawItem(canvas, layout, place, left, top);
    }
    canvas.SetFontAngle(0);
}

void TZRTreeData::DrawItem(TScaleCanvas& canvas, const Layout& layout, const RowPlace& place, float left,
                           float top) const {
    const TZRTreeItem& item = *place.item;
    const float rowH = layout.RowH, colW = layout.ColW, step = layout.LevelStep;
    const int32_t level = item.Level;
    const auto levelX = [&](int32_t L) { return left + static_cast<float>(L) * step; };
    const auto lineX = [&](int32_t L) { return left + (static_cast<float>(L) - 0.5f) * step; };
    const auto line = [&](float x1, float y1, float x2, float y2) {
        float X, Y;
        layout.Map(x1, y1, X, Y);
        canvas.MoveTo(X, Y);
        layout.Map(x2, y2, X, Y);
        canvas.LineTo(X, Y);
    };
    const auto vertical = [&](int32_t L, float toY) {
        if (L >= 1 && lineX(L) <= left + colW) line(lineX(L), top, lineX(L), toY);
    };
    const auto picture = [&](const TRectPicture& pic, float x, float size) {
        float X, Y;
        layout.Map(x, top + rowH / 2, X, Y);
        const TPoint at = canvas.MMPointToPixel(X, Y);
        const int32_t side = canvas.MMToPixel(size);
        pic.Draw(canvas.Canvas(), at.x, at.y, side, side, layout.Angle);
    };
    const auto text = [&](std::u16string_view s, float x) {
        if (s.empty()) return;
        float X, Y;
        layout.Map(x, top, X, Y);
        canvas.TextOut(s, X, Y);
    };

    if (showLines_) {
        for (int32_t i = 1; i < level; ++i)
            if (!LineMaskHas(item.LineMask, i)) vertical(i, top + rowH);
        vertical(level, item.IsLastVisible ? top + rowH / 2 : top + rowH);
        if (level >= 1 && levelX(level) <= left + colW)
            line(lineX(level), top + rowH / 2, levelX(level), top + rowH / 2);
    }
    if (showPlusMinus_ && level >= 1 && levelX(level) <= left + colW && item.HasChildren)
        picture(item.Expanded ? MinusPicture() : PlusPicture(), lineX(level), rowH * 0.5f);

    if (layout.IconFits(level) && item.ImageIndex >= 0 &&
        item.ImageIndex < IconPictureCount()) {
        const float x = levelX(level) + layout.IconSlot / 2;
        float X, Y;
        layout.Map(x, top + rowH / 2, X, Y);
        const TPoint at = canvas.MMPointToPixel(X, Y);
        if (!BlitIcon(canvas.Canvas(), item.ImageIndex, at.x, at.y, canvas.MMToPixel(rowH * 0.9f), layout.Angle))
            picture(iconPictures_[static_cast<size_t>(item.ImageIndex)], x, rowH * 0.9f);
    }

    const TMMFontHelper& helper = MMFontHelper();
    const TFont& font = *layout.Font;
    text(layout.ShownName(place), left + layout.NameIndent(level));
    if (layout.SizeW > 0 && !item.SizeText.empty()) {
        const std::u16string size = helper.ShortenText(font, MarkedAnsiToWide(item.SizeText), layout.SizeW);
        if (!size.empty()) text(size, left + layout.NameW + layout.SizeW - canvas.TextWidthMM(size));
    }
    if (layout.TypeW > 0)
        text(helper.ShortenText(font, TreeTypeCell(item), layout.TypeW), left + layout.NameW + layout.SizeW);
    if (layout.DateW > 0)
        text(helper.ShortenText(font, TreeStampCell(item, showTime_), layout.DateW),
             left + layout.NameW + layout.SizeW + layout.TypeW);
}
