#pragma once
// A directory listing as a label shows it: the chosen folders and files of a
// volume in tree order, with tree lines, plus and minus boxes, small icons
// and optional size, type, date and time columns, laid out in one to three
// side-by-side columns in a turned rectangle. The listing wizard fills it,
// the listing figure stores and draws it.
//
// Stream (little-endian, no version and no length of its own):
//   int32 N (0..kMaxItems), then N entries: Name, TypeText, SizeText,
//   DateText, TimeText (int32 length and bytes each: Windows-1252, or text
//   beyond it marked as UnicodeToMarkedAnsi writes it; a name whose bytes
//   are no UTF-8 marked with its very bytes, as NameToMarkedAnsi writes
//   it); Level,
//   LineMask, ImageIndex (int32 each); HasChildren, Expanded, Checked,
//   IsLastVisible (one byte each);
//   the icons (the block of TTreeImageList);
//   Columns (int32); ShowLines, ShowIcons, ShowPlusMinus, ShowSize,
//   ShowType, ShowDate, ShowTime (one byte each).
// Levels run from 0 (the volume, the first entry) to kMaxLevel, and an entry
// is at most one level deeper than the one before it; a stream that breaks
// this, or ends early, is refused with EReadError and the data left empty.

#include "content/RectPicture.h"
#include "content/TreeImageList.h"
#include "platform/gdi/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFont;
class TScaleCanvas;
class TStream;

struct TZRTreeItem {
    std::string Name;  // the volume's root path for the first entry (NameToMarkedAnsi)
    std::string TypeText;
    std::string SizeText;
    std::string DateText;
    std::string TimeText;
    int32_t Level = 0;
    // Bit L (L below Level, and below 32): no tree line of level L in this
    // row, as that ancestor has no later visible sibling.
    int32_t LineMask = 0;
    int32_t ImageIndex = 0;
    uint8_t HasChildren = 0;
    uint8_t Expanded = 0;
    uint8_t Checked = 0;  // unchecked entries are kept but never drawn
    uint8_t IsLastVisible = 0;

    void WriteToStream(TStream& stream) const;
    void ReadFromStream(TStream& stream);
    bool operator==(const TZRTreeItem&) const = default;
};

class TZRTreeData {
public:
    static constexpr int32_t kMaxItems = 100000;
    static constexpr int32_t kMaxLevel = 64;

    TZRTreeData();
    ~TZRTreeData();
    TZRTreeData(const TZRTreeData&) = delete;
    TZRTreeData& operator=(const TZRTreeData&) = delete;

    TZRTreeItem& AddItem();
    TZRTreeItem& GetItem(int32_t index) { return *items_.at(static_cast<size_t>(index)); }
    const TZRTreeItem& GetItem(int32_t index) const { return *items_.at(static_cast<size_t>(index)); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Entries and icons go; the display options stay.
    void Clear();

    TTreeImageList& Images() { return images_; }
    const TTreeImageList& Images() const { return images_; }
    void RebuildIconPictures() const;
    int32_t IconPictureCount() const { return static_cast<int32_t>(iconPictures_.size()); }

    int32_t Columns() const { return columns_; }
    bool ShowLines() const { return showLines_; }
    bool ShowIcons() const { return showIcons_; }
    bool ShowPlusMinus() const { return showPlusMinus_; }
    bool ShowSize() const { return showSize_; }
    bool ShowType() const { return showType_; }
    bool ShowDate() const { return showDate_; }
    bool ShowTime() const { return showTime_; }
    void SetColumns(int32_t value);  // kept within 1..3
    void SetShowLines(bool value) { showLines_ = value; }
    void SetShowIcons(bool value) { showIcons_ = value; }
    void SetShowPlusMinus(bool value) { showPlusMinus_ = value; }
    void SetShowSize(bool value) { showSize_ = value; }
    void SetShowType(bool value) { showType_ = value; }
    void SetShowDate(bool value);  // off also turns the time off
    void SetShowTime(bool value) { showTime_ = value; }

    void SaveToStream(TStream& stream) const;
    void LoadFromStream(TStream& stream);
    void CopyFrom(const TZRTreeData& source);
    bool SameContent(const TZRTreeData& other) const;

    // The listing in the rectangle of the centre and size (mm), turned by
    // the angle (degrees) about its centre, in the canvas's font and pen.
    // Every row shown keeps at least the first letters of its name where
    // its column can hold them: sizes, types, dates and the indent give way
    // first (FitColumns and ChooseIndent say in which order).
    void Draw(TScaleCanvas& canvas, float centerX, float centerY, float width, float height, float angle) const;
    // How the rows shown in a rectangle of that size (mm) in the font keep
    // their names: every one at least its first letters (Starts); or, the
    // columns too narrow for that even with everything else given up, some
    // with fewer letters (Shortened), or some with none at all, not even the
    // first two (Missing).
    enum class NameRoom { Starts, Shortened, Missing };
    NameRoom NamesRoom(const TFont& font, float width, float height) const { return RoomOf(font, width, height).Names; }
    // How the rows shown in a rectangle of that size keep their names,
    // which of the shown icons, sizes, types and dates (with their times)
    // give way for lack of room (some row has one and shows it not), and how
    // many checked entries get no row, the columns full.
    struct Room {
        NameRoom Names = NameRoom::Starts;
        bool IconsOut = false, SizesOut = false, TypesOut = false, DatesOut = false;
        int32_t RowsOut = 0;
        bool operator==(const Room&) const = default;
    };
    Room RoomOf(const TFont& font, float width, float height) const;
    bool NamesFit(const TFont& font, float width, float height) const {
        return NamesRoom(font, width, height) == NameRoom::Starts;
    }
    // The letters of a name (as a reader counts them) that every row keeps,
    // with "..." after them.
    static constexpr size_t kLeastNameLetters = 3;

    // The plus and minus boxes (also used by the older listing figure).
    static const TRectPicture& PlusPicture();
    static const TRectPicture& MinusPicture();

private:
    struct RowPlace;
    struct Layout;
    void LayOut(Layout& layout, const TFont& font, float width, float height) const;
    void DrawItem(TScaleCanvas& canvas, const Layout& layout, const RowPlace& place, float left, float top) const;
    void ChooseIndent(Layout& layout) const;
    void FitColumns(Layout& layout) const;
    void LoadFrom(TStream& stream);

    // An icon on a bitmap, upright: its opaque pixels blitted through a mask
    // at the size of the picture, which paints the same squares at once.
    struct IconBlit {
        gdi::Bitmap Mask;   // white where the icon is transparent
        gdi::Bitmap Image;  // black where the icon is transparent
    };
    bool BlitIcon(gdi::Canvas& canvas, int32_t index, int32_t cx, int32_t cy, int32_t side, float angle) const;

    std::vector<std::unique_ptr<TZRTreeItem>> items_;
    TTreeImageList images_;
    mutable std::vector<TRectPicture> iconPictures_;
    mutable std::vector<IconBlit> iconBlits_;
    int32_t columns_ = 1;
    bool showLines_ = true, showIcons_ = true, showPlusMinus_ = true, showSize_ = true;
    bool showType_ = false, showDate_ = true, showTime_ = false;
};
