// The item record: an item writes itself with its children's records and
// reads records of every earlier version back. Every count and length is
// checked against the bytes that remain before anything is made of it.
#include "treectl/items/McTreeItem.h"

#include "treectl/items/McTreeItems.h"

#include "foundation/LittleEndian.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"

#include <array>

namespace {

// Versions are negative, so the sign of a record's first int tells the layouts apart: a negative
// one is a version, zero or more is the length of the text itself. A new version also needs its
// own case in ReadFixedBlock, whose default reads no block.
constexpr int32_t kItemVersion = -10;
constexpr int32_t kStyleRecordSize = 36;
// The least bytes a child record takes: text length, column count, child count.
constexpr int64_t kLeastRecordSize = 12;
// Deeper nesting than any folder tree: the stream is damaged.
constexpr int32_t kMaxDepth = 2048;

// Kept outside the reader because a child made during a load is read through LoadFromStream, which
// builds a new ItemReader: a counter in the reader would start again at zero on each level and the
// depth limit would not be reached.
thread_local int32_t readDepth = 0;

int32_t Int(const uint8_t* b, int offset) { return static_cast<int32_t>(GetLittleEndian(b + offset, 4)); }
void PutInt(uint8_t* b, int offset, int32_t v) { PutLittleEndian(b + offset, static_cast<uint32_t>(v), 4); }

// Reads a byte that is later cast to an enum. With a count of 3 the values 0, 1 and 2 pass and 3
// throws, so the casts in Apply and ReadStyle get values within range.
uint8_t Ordinal(const uint8_t* b, int offset, uint8_t count) {
    if (b[offset] >= count) ThrowStreamReadError();
    return b[offset];
}

// The product is taken in 64 bits, so a huge damaged count cannot wrap round and pass. With 100
// bytes left and 12 per record, 8 children pass (96) and 9 throw (108).
int32_t ReadCount(TStream& s, int64_t leastBytesEach) {
    const int32_t count = StreamReadInt(s);
    if (count < 0 || count * leastBytesEach > s.Remaining()) ThrowStreamReadError();
    return count;
}

// The fields of the fixed block of every version.
struct FixedBlock {
    uint16_t state = 0;
    int32_t imageIndex = -1, stateImageIndex = -1, imageIndex2 = -1, stateImageIndex2 = -1;
    bool forceButtons = false;
    gdi::Color color = 0, rowBkColor = 0, bkColor = 0;
    bool parentColors = true, parentStyle = true, checkBoxEnabled = true;
    uint8_t checkBoxState = 0;
    bool showCheckBox = false;
    uint8_t checkBoxType = 0;
    bool enabled = true, hidden = false, useBkColor = true;
    // These flags tell Apply which fields the version really held; for the others the item keeps
    // the value it has instead of taking the defaults above.
    bool hasSecondImages = false, hasEnabled = false, hasHidden = false, hasRowBkColor = false, hasUseBkColor = false;
};

// The block's layout: version -10 put the row colour after the text colour,
// which moves every later field by 4; the 32-byte block ends with the check box.
struct BlockLayout {
    int shift;  // of the fields after the text colour
    bool rowColor, secondImages, hidden, useBkColor;
};

// With a shift of 4 the offsets are those SaveToStream writes: back colour at 24, check box type
// at 33, second image at 36, back colour flag at 46. A change to one side has to be made on the
// other too.
void ReadBlock(const uint8_t* b, FixedBlock& f, const BlockLayout& layout) {
    const int k = layout.shift;
    f.state = static_cast<uint16_t>(GetLittleEndian(b, 2));
    f.imageIndex = Int(b, 4);
    f.stateImageIndex = Int(b, 8);
    f.forceButtons = Int(b, 12) != 0;
    f.color = static_cast<gdi::Color>(Int(b, 16));
    f.hasRowBkColor = layout.rowColor;
    if (layout.rowColor) f.rowBkColor = static_cast<gdi::Color>(Int(b, 20));
    f.bkColor = static_cast<gdi::Color>(Int(b, 20 + k));
    f.parentColors = b[24 + k] != 0;
    f.parentStyle = b[25 + k] != 0;
    f.checkBoxEnabled = b[26 + k] != 0;
    f.checkBoxState = Ordinal(b, 27 + k, 3);
    f.showCheckBox = b[28 + k] != 0;
    f.checkBoxType = Ordinal(b, 29 + k, 3);
    // The 32-byte block ends here. Reading on would take the zeros of the unfilled buffer for
    // image indexes and for a disabled item.
    if (!layout.secondImages) return;
    f.hasSecondImages = f.hasEnabled = true;
    f.imageIndex2 = Int(b, 32 + k);
    f.stateImageIndex2 = Int(b, 36 + k);
    f.enabled = b[40 + k] != 0;
    f.hasHidden = layout.hidden;
    f.hidden = layout.hidden && b[41 + k] != 0;
    f.hasUseBkColor = layout.useBkColor;
    if (layout.useBkColor) f.useBkColor = b[42 + k] != 0;
}

// The fixed block of the version, or none (false).
bool ReadFixedBlock(TStream& s, int32_t version, FixedBlock& f) {
    std::array<uint8_t, 48> b{};
    switch (version) {
    case -10:
        s.ReadBuffer(b.data(), 48);
        ReadBlock(b.data(), f, {4, true, true, true, true});
        // The byte has to be consumed although its value is dropped, or the int that follows would
        // be read one byte too early.
        StreamReadByte(s);  // written again after the block; the block's value holds
        return true;
    // In these versions the back colour flag is not in the block but in a single byte behind it,
    // so the layout leaves it out and it is set here.
    case -9: case -8: case -6:
        s.ReadBuffer(b.data(), 44);
        ReadBlock(b.data(), f, {0, false, true, true, false});
        f.useBkColor = StreamReadByte(s) != 0;
        f.hasUseBkColor = true;
        return true;
    case -5: case -4:
        s.ReadBuffer(b.data(), 44);
        // Versions -5 and -4 share the block size; only -5 has the hidden flag at byte 41.
        ReadBlock(b.data(), f, {0, false, true, version == -5, false});
        return true;
    case -3:
        s.ReadBuffer(b.data(), 32);
        ReadBlock(b.data(), f, {0, false, false, false, false});
        return true;
    // Versions without a block, such as 0, -1 and -2, consume nothing here, and Read then leaves
    // the item's fields as they are.
    default:
        return false;
    }
}

void WriteStyle(TStream& s, const TMcCellStyle& style) {
    // Bytes 16 to 19, 23 and 29 to 31 are not set below; the zeroed array gives them a fixed value
    // in the stream.
    std::array<uint8_t, kStyleRecordSize> b{};
    PutInt(b.data(), 0, static_cast<int32_t>(style.CellColor));
    PutInt(b.data(), 4, static_cast<int32_t>(style.TextBackColor));
    PutInt(b.data(), 8, static_cast<int32_t>(style.FontColor));
    PutInt(b.data(), 12, static_cast<int32_t>(style.DrawTextFlags));
    b[20] = static_cast<uint8_t>(style.CellKind);
    b[21] = static_cast<uint8_t>(style.DrawStyle);
    b[22] = style.UseParentProps;
    PutInt(b.data(), 24, style.FontSize);
    b[28] = style.FontStyles;
    PutInt(b.data(), 32, style.Tag);
    s.WriteBuffer(b.data(), kStyleRecordSize);
    StreamWriteString(s, style.FontName);
}

// Without a style the record is still read and its enum bytes checked, which moves the stream on
// to the next one. Both checks and the font name come before the first assignment, so a damaged
// record leaves the style unchanged.
void ReadStyle(TStream& s, TMcCellStyle* style) {
    std::array<uint8_t, kStyleRecordSize> b{};
    s.ReadBuffer(b.data(), kStyleRecordSize);
    const uint8_t kind = Ordinal(b.data(), 20, kFieldTypeCount);
    const uint8_t drawStyle = Ordinal(b.data(), 21, 3);
    std::string fontName = StreamReadString(s);
    if (!style) return;
    style->CellColor = static_cast<gdi::Color>(Int(b.data(), 0));
    style->TextBackColor = static_cast<gdi::Color>(Int(b.data(), 4));
    style->FontColor = static_cast<gdi::Color>(Int(b.data(), 8));
    style->DrawTextFlags = static_cast<uint32_t>(Int(b.data(), 12));
    style->CellKind = static_cast<TFieldTypes>(kind);
    style->DrawStyle = static_cast<TMcSectionStyle>(drawStyle);
    style->UseParentProps = b[22] != 0;
    style->FontSize = Int(b.data(), 24);
    style->FontStyles = static_cast<uint8_t>(b[28] & 0x0F);
    style->Tag = Int(b.data(), 32);
    style->FontName = std::move(fontName);
}

}  // namespace

// Reads one record into an item, or only checks it (item nil): then
// nothing is made, and the children's records are checked in turn.
class TMcTreeItem::ItemReader {
public:
    ItemReader(TStream& stream, TMcTreeHost& tree) : s_(stream), tree_(tree) {}

    // A record holds, in this order: version or text length, text, fixed block, hint, column
    // texts, styles, what the item handler wrote, and the children's records. Nothing but the
    // order separates the parts, so one that reads a byte too many or too few shifts all that
    // follow.
    void Read(TMcTreeItem* item) {
        // The destructor lowers the count also when a read throws, so a failed load does not use
        // up depth for the next one on this thread.
        struct Depth {
            Depth() { ++readDepth; }
            ~Depth() { --readDepth; }
        } depth;
        if (readDepth > kMaxDepth) ThrowStreamReadError();
        // A first int of 5 means version 0 and five bytes of text right behind it; -10 means that
        // version, with the text following as a string with its own length.
        const int32_t first = StreamReadInt(s_);
        const int32_t version = first < 0 ? first : 0;
        std::string text;
        if (first < 0) {
            text = StreamReadString(s_);
        } else if (first > 0) {
            // Checked before the resize, so that a damaged length does not allocate a huge string
            // first.
            s_.RequireAvailable(first);
            text.resize(static_cast<size_t>(first));
            s_.ReadBuffer(text.data(), first);
        }
        if (item) {
            item->text_ = std::move(text);
            item->NoteNewText();
            if (item->parent_) item->parent_->ForgetChildTexts();
        }
        FixedBlock block;
        // ReadFixedBlock has to stand first in the condition: its bytes must be consumed even when
        // there is no item to apply them to.
        if (ReadFixedBlock(s_, version, block) && item) Apply(block, *item);
        ReadHintAndColumns(item);
        if (version < 0) ReadStyles(item, version);
        if (item) tree_.DoItemLoad(item, s_);
        const int32_t children = ReadCount(s_, kLeastRecordSize);
        for (int32_t i = 0; i < children; ++i) {
            if (!item) {
                Read(nullptr);
                continue;
            }
            // The child joins its parent before it is read, so its text and row changes find a
            // parent to report to. Its LoadFromStream comes back to Read one level deeper.
            TMcTreeItem* child = item->collection_->AddItem(item);
            child->LoadFromStream(s_);
        }
    }

private:
    void Apply(const FixedBlock& f, TMcTreeItem& item) {
        // The rows are measured before the state and the hidden flag change; OwnRowsChanged at the
        // end gets this old number to work out the difference.
        const int32_t rowsBefore = item.OwnRows();
        // Focus and selection are not taken from the record: setting the bits here would mark the
        // item without the tree's own focus and selection being changed.
        item.state_ = static_cast<uint16_t>(f.state & ~(Bit(kFocused) | Bit(kSelected)));
        item.imageIndex_ = f.imageIndex;
        item.stateImageIndex_ = f.stateImageIndex;
        item.forceButtons_ = f.forceButtons;
        item.color_ = f.color;
        item.bkColor_ = f.bkColor;
        item.parentColors_ = f.parentColors;
        item.parentStyle_ = f.parentStyle;
        item.checkBoxEnabled_ = f.checkBoxEnabled;
        item.checkBoxState_ = static_cast<TCheckBoxState>(f.checkBoxState);
        item.showCheckBox_ = f.showCheckBox;
        item.checkBoxType_ = static_cast<TMcCheckBoxType>(f.checkBoxType);
        if (f.hasSecondImages) {
            item.imageIndex2_ = f.imageIndex2;
            item.stateImageIndex2_ = f.stateImageIndex2;
        }
        if (f.hasEnabled) item.enabled_ = f.enabled;
        item.NoteShapeChange();
        if (f.hasRowBkColor) item.rowBkColor_ = f.rowBkColor;
        if (f.hasUseBkColor) item.useBkColor_ = f.useBkColor;
        if (f.hasHidden && f.hidden != item.hidden_ && !item.IsRoot()) {
            // The tree counts its hidden items; a deleted hidden item is counted out again.
            tree_.ChangeHiddenCount(f.hidden ? 1 : -1);
            item.hidden_ = f.hidden;
        }
        item.OwnRowsChanged(rowsBefore);
    }

    // A count of -1 announces a hint, with the real count behind it; records without a hint start
    // with the count. So -1, "tip", 2, "a", "b" gives the hint "tip" and two column texts.
    void ReadHintAndColumns(TMcTreeItem* item) {
        int32_t count = StreamReadInt(s_);
        if (count == -1) {
            std::string hint = StreamReadString(s_);
            if (item) item->SetHint(hint);
            count = StreamReadInt(s_);
        }
        // Four bytes is the least a string takes, its length alone. The check stands before the
        // reserve, so a damaged count cannot ask for more memory than the stream could fill.
        if (count < 0 || count * int64_t{4} > s_.Remaining()) ThrowStreamReadError();
        std::vector<std::string> texts;
        texts.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) texts.push_back(StreamReadString(s_));
        if (!item || texts.empty()) return;
        // The texts were gathered in a local list first, so a string that fails to read leaves the
        // item's columns alone. They are added behind the columns the item already has.
        item->columnText_.insert(item->columnText_.end(), texts.begin(), texts.end());
        item->ColumnTextChanged();
    }

    void ReadStyles(TMcTreeItem* item, int32_t version) {
        const bool useStyles = StreamReadByte(s_) != 0;
        if (item) {
            item->useStyles_ = useStyles;
            if (item->parent_) item->parent_->ForgetChildTexts();
        }
        if (!useStyles) return;
        // Version -1 has no byte for the kind of style; the first condition keeps one from being
        // read there.
        const bool custom = version <= -2 && StreamReadByte(s_) != 0;
        // Styles a handler wrote carry no length: only a matching handler can read them.
        if (custom && (!item || !tree_.HasCellStyleLoad())) {
            throw EMcTreeError("McTree cell styles in the stream need an OnCellStyleLoad handler.");
        }
        ReadOneStyle(item, custom, item ? &item->MainStyle() : nullptr);
        // The main style is read before the count and is not part of it. A standard style takes at
        // least 40 bytes, the block and the length of the font name; for a handler's style the
        // size is unknown, so one byte is assumed.
        const int32_t count = ReadCount(s_, custom ? 1 : kStyleRecordSize + 4);
        for (int32_t i = 0; i < count; ++i) ReadOneStyle(item, custom, item ? item->AddStyle() : nullptr);
    }

    void ReadOneStyle(TMcTreeItem* item, bool custom, TMcCellStyle* style) {
        // The style is not null here: ReadStyles throws for handler-written styles when there is
        // no item.
        if (custom) tree_.DoCellStyleLoad(item, s_, *style);
        else ReadStyle(s_, style);
    }

    TStream& s_;
    TMcTreeHost& tree_;
};

void TMcTreeItem::LoadFromStream(TStream& stream) {
    tree_->ResetWidthCache();  // what the rows read is measured again
    ItemReader(stream, *tree_).Read(this);
}

// Lets a caller find damage before items are made, then puts the position back so that the load
// can start at the same place. A failed check throws past the last line and leaves the position
// where reading stopped. Handler-written styles also fail here, as there is no item to give the
// handler.
void TMcTreeItems::CheckStream(TStream& stream) {
    const int64_t start = stream.Position();
    TMcTreeItem::ItemReader(stream, *tree_).Read(nullptr);
    stream.SetPosition(start);
}

void TMcTreeItem::SaveToStream(TStream& stream) {
    StreamWriteInt(stream, kItemVersion);
    StreamWriteString(stream, text_);
    // Zeroed because bytes 2, 3, 34, 35 and 47 are not set below but are written with the block.
    std::array<uint8_t, 48> b{};
    PutLittleEndian(b.data(), State(), 2);
    PutInt(b.data(), 4, imageIndex_);
    PutInt(b.data(), 8, stateImageIndex_);
    PutInt(b.data(), 12, forceButtons_ ? -1 : 0);
    PutInt(b.data(), 16, static_cast<int32_t>(color_));
    PutInt(b.data(), 20, static_cast<int32_t>(rowBkColor_));
    PutInt(b.data(), 24, static_cast<int32_t>(bkColor_));
    b[28] = parentColors_;
    b[29] = parentStyle_;
    b[30] = checkBoxEnabled_;
    b[31] = static_cast<uint8_t>(checkBoxState_);
    b[32] = showCheckBox_;
    b[33] = static_cast<uint8_t>(checkBoxType_);
    PutInt(b.data(), 36, imageIndex2_);
    PutInt(b.data(), 40, stateImageIndex2_);
    b[44] = enabled_;
    b[45] = hidden_;
    b[46] = useBkColor_;
    stream.WriteBuffer(b.data(), 48);
    StreamWriteByte(stream, useBkColor_);
    StreamWriteInt(stream, -1);
    StreamWriteString(stream, Hint());
    StreamWriteInt(stream, static_cast<int32_t>(columnText_.size()));
    for (const std::string& text : columnText_) StreamWriteString(stream, text);
    StreamWriteByte(stream, useStyles_);
    if (useStyles_) {
        // Asked once for the item, so that the flag in the stream and the form of the main style
        // and the styles after it agree.
        const bool custom = tree_->HasCellStyleSave();
        StreamWriteByte(stream, custom);
        auto write = [&](TMcCellStyle& style) {
            if (custom) tree_->DoCellStyleSave(this, stream, style);
            else WriteStyle(stream, style);
        };
        write(MainStyle());
        StreamWriteInt(stream, StylesCount());
        for (int32_t i = 0; i < StylesCount(); ++i) write(*GetStyle(i));
    }
    // The handler's bytes have no length in the stream. What it writes here the load handler must
    // read back exactly, or the child count behind it is misread.
    tree_->DoItemSave(this, stream);
    StreamWriteInt(stream, GetChildCount());
    // A child writes a complete record with its own version, which is why Read can treat a child
    // like the item it started with.
    for (int32_t i = 0; i < GetChildCount(); ++i) children_->At(i)->SaveToStream(stream);
}
