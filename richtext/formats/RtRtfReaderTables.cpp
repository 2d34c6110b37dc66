// TRtRtfReader: table rows and cells, borders and shading.
#include "richtext/formats/RtRtfReader.h"

#include "richtext/model/ParExtra.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtTableList.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

namespace {

// Row offsets are taken up to 100 inches either way, cell edges up to 100
// inches beyond the row's left edge.
constexpr int32_t kMaxRowTwips = 144000;

// Border words by value: the side bits of top, left, bottom, right (1 to 4),
// and the colour slot of each side (left, top, right, bottom).
constexpr uint16_t kRtfBorderSides[] = {0, bfTop, bfLeft, bfBottom, bfRight};
constexpr int kRtfBorderColorSlot[] = {0, 1, 0, 3, 2};

// A row's cell count without cell definitions gets this width per cell.
constexpr int32_t kUndefinedCellWidth = 10;

int32_t RoundedMulDiv(int64_t value, int64_t numerator, int64_t denominator) {
    const int64_t product = value * numerator;
    const int64_t half = denominator / 2;
    return int32_t(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

void UpdateBorderOn(TBorderBlock& b) {
    if (b.flags & (bfSides | bfBox | bfBetween)) {
        b.flags |= bfOn;
    } else {
        b.flags &= ~bfOn;
    }
}

}  // namespace

void TRtRtfReader::ResetTables() {
    cellBreak_.reset();
    ResetBorderSides();
    borderBetween_ = false;
    shadingGiven_ = false;
    cellDefs_.clear();
    nextCell_ = {};
    rowDefOpen_ = false;
    rowLeft_ = rowLargest_ = rowGap_ = 0;
    cellIndex_ = 0;
    rowAlign_ = 0;
    cellsToSwallow_ = 0;
    widthGiven_ = 0;
    tableId_ = 0;
    tableNamed_ = false;
    pendingTableId_ = 0;
    tableName_.clear();
    cellName_.clear();
    cellComment_.clear();
    mergeName_.clear();
    cellFormat_ = kNoCellFormat;
    tableLeft_ = tableRight_ = 0;
    lastCell_ = nullptr;
    rowEndedLast_ = false;
    cellTextOpen_ = false;
    openCellBreaks_.clear();
    nestedSeparator_ = 0;
    tableExtents_.clear();
}

bool TRtRtfReader::NestedTableWord(const std::string& word) {
    const bool inText = State.destination == TDestination::Body || State.destination == TDestination::HeaderFooter;
    if (word == "nestcell") {
        if (inText && nestedSeparator_ != kLineBreakChar) nestedSeparator_ = kTabChar;
        return true;
    }
    // The inner row's definition comes after its cells and ends the row.
    if (word == "nestrow" || word == "nesttableprops") {
        if (inText) nestedSeparator_ = kLineBreakChar;
        if (word == "nesttableprops") State.destination = TDestination::Skip;
        return true;
    }
    // What a writer gives readers that know no nested tables.
    if (word == "nonesttables") {
        State.destination = TDestination::Skip;
        return true;
    }
    return false;
}

// ---- borders and shading

TBorderBlock& TRtRtfReader::BorderTarget() { return rowDefOpen_ ? nextCell_.border : State.props.border; }

void TRtRtfReader::BorderWord(int32_t kind) {
    TBorderBlock& b = BorderTarget();
    switch (kind) {
    // A border given starts in the automatic colour: a "\brdrcf" after it
    // colours it, not the colour of the style the paragraph has.
    case 0:  // box, or after \brdrbtw the box around a run of paragraphs
        b.flags |= borderBetween_ ? bfBetween : bfBox;
        borderBetween_ = false;
        ResetBorderSides();
        std::fill(std::begin(b.colors), std::end(b.colors), uint8_t(0));
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        b.flags |= kRtfBorderSides[kind];
        if (borderSide_ > 0 && sideGotOwn_) borderPerSide_ = true;
        borderSide_ = kind;
        sideGotOwn_ = false;
        b.colors[kRtfBorderColorSlot[kind]] = 0;
        break;
    case 12: BorderLineKind(b, 0, true); break;  // brdrs: a single line
    case 5: BorderLineKind(b, bfDouble, true); break;
    case 6: BorderLineKind(b, bfDotted, false); break;
    case 9: BorderLineKind(b, bfTableLine, false); break;
    case 10: BorderLineKind(b, bfHairLine | bfTableLine, false); break;
    case 11:  // brdrnone: the side named last has no border; alone, none has
        if (borderSide_ > 0) {
            b.flags &= ~kRtfBorderSides[borderSide_];
        } else {
            b.flags = 0;
        }
        break;
    default: break;
    }
    UpdateBorderOn(b);
    if (!rowDefOpen_ && (kind <= 4 || kind == 11)) {
        uint32_t& given = State.destination == TDestination::StyleSheet ? styleGiven_.props : State.propsGiven;
        given |= kGivenBorder;
    }
}

// The kind of the side named last: a single or double line is its own kind
// (each side of a box the program wrote names it); a dotted, hair or table
// line comes after the side as its width does.
void TRtRtfReader::BorderLineKind(TBorderBlock& b, uint16_t kind, bool whole) {
    const int side = borderSide_ > 0 ? kRtfBorderColorSlot[borderSide_] : -1;
    if (side >= 0 && (whole || borderPerSide_)) {
        const uint16_t had = b.Kind(side);
        b.sideKinds[side] = whole ? kind : uint16_t((had & ~bfLineKinds) | (had & bfDouble) | kind);
        b.ownKinds |= uint8_t(1u << side);
        if (!whole) sideGotOwn_ = true;
        return;
    }
    if (whole) {
        b.flags = uint16_t((b.flags & ~bfLineKinds) | kind);
        b.ownKinds = 0;
        return;
    }
    // For every side given so far.
    b.flags |= kind;
    for (uint16_t& own : b.sideKinds) own |= kind;
    sideGotOwn_ = side >= 0;
}

void TRtRtfReader::BorderAction(int32_t action, int32_t value) {
    TBorderBlock& b = BorderTarget();
    const int side = borderSide_ > 0 ? kRtfBorderColorSlot[borderSide_] : -1;
    const bool own = side >= 0 && borderPerSide_;
    switch (action) {
    case 34: BorderWord(value); break;
    case 35:  // brdrw, clamped to its byte
    case 36: {  // brsp, in points
        const auto taken = uint8_t(std::clamp(action == 35 ? value : value / 20, 0, 255));
        uint8_t* sides = action == 35 ? b.sideWidths : b.sideSpacings;
        uint8_t& mask = action == 35 ? b.ownWidths : b.ownSpacings;
        if (own) {
            sides[side] = taken;
            mask |= uint8_t(1u << side);
        } else {
            (action == 35 ? b.width : b.spacing) = taken;
            mask = 0;
        }
        if (side >= 0) sideGotOwn_ = true;
        break;
    }
    case 37: {  // brdrcf
        const int32_t index = MapColor(value);
        if (index < 0) break;
        if (borderSide_ > 0) {
            b.colors[kRtfBorderColorSlot[borderSide_]] = uint8_t(index);
        } else {
            std::fill(std::begin(b.colors), std::end(b.colors), uint8_t(index));
        }
        break;
    }
    case 102: borderBetween_ = true; break;
    default: break;
    }
}

bool TRtRtfReader::IsWhiteColor(int32_t index) const {
    return index == 0 || Header->Colors[size_t(index)].Rgb() == 0xFFFFFF;
}

void TRtRtfReader::ShadingAction(int32_t action, int32_t value) {
    uint8_t& color = rowDefOpen_ ? nextCell_.shadingColor : State.props.shadingColor;
    uint8_t& percent = rowDefOpen_ ? nextCell_.shadingPercent : State.props.shadingPercent;
    bool& given = rowDefOpen_ ? nextCell_.shadingGiven : shadingGiven_;
    if (!rowDefOpen_ && State.destination != TDestination::StyleSheet) State.propsGiven |= kGivenShading;
    if (action == 79) {  // shading, clshdng
        percent = uint8_t(std::clamp(100 - value / 100, 0, 100));
        given = true;
        if (!rowDefOpen_) color = 0;
        return;
    }
    // cbpat, cfpat: the first colour that is not white wins.
    const int32_t index = MapColor(value);
    if (index < 0 || !IsWhiteColor(color)) return;
    color = uint8_t(index);
    if (!given && percent == 0) percent = 100;
}

// ---- rows

int64_t TRtRtfReader::TextWidth() const {
    return int64_t(Page.landscape ? Page.height : Page.width) - Page.left - Page.right;
}

void TRtRtfReader::StartRowDefinition() {
    rowDefOpen_ = true;
    rowEdgesBackward_ = false;
    cellDefs_.clear();
    nextCell_ = {};
    ResetBorderSides();
    rowLeft_ = rowLargest_ = rowGap_ = 0;
    rowAlign_ = 0;
    // A row repeated after its cells (as some writers do before \row) keeps its table.
    if (cellIndex_ > 0) return;
    // A row right after the last one (nothing read between) continues its table.
    const bool continues = lastCell_ && lastCell_ == Par->prev && ParChars == 0;
    if (pendingTableId_) {
        tableId_ = pendingTableId_;
        tableNamed_ = true;
        pendingTableId_ = 0;
    } else if (!continues || !tableId_) {
        tableId_ = uint32_t(Text->AddTable({}, {}, 0, 0, 0));
        tableNamed_ = false;
    }
}

void TRtRtfReader::AddCellEdge(int32_t edge) {
    const int32_t right = std::clamp(edge, 0, std::max(0, rowLeft_) + kMaxRowTwips);
    // An edge equal to the one before gives a cell of no width, as our writing
    // gives a cell the engine merged into the one before: that one is kept.
    if (cellDefs_.empty() ? right <= rowLeft_ : right < cellDefs_.back().right) rowEdgesBackward_ = true;
    rowLargest_ = std::max(rowLargest_, right);
    if (nextCell_.mergesWithPrevious && !cellDefs_.empty()) {
        // A merged cell widens the one before it.
        TCellDef& previous = cellDefs_.back();
        previous.right = std::max(previous.right, right);
        ++previous.mergedCells;
    } else if (cellDefs_.size() < kMaxCells) {
        nextCell_.right = right;
        nextCell_.mergesWithPrevious = false;
        nextCell_.border.Normalize();
        cellDefs_.push_back(nextCell_);
    }
    nextCell_ = {};
    ResetBorderSides();
}

uint8_t TRtRtfReader::NextCellWidth() {
    int32_t width = kUndefinedCellWidth;
    // A row whose cell edges all equal its left edge counts as a row without cell definitions.
    if (!cellDefs_.empty() && rowLargest_ > rowLeft_) {
        const int32_t edge = cellIndex_ < cellDefs_.size() ? cellDefs_[cellIndex_].right : rowLargest_;
        width = std::max(1, RoundedMulDiv(kRowWidth, int64_t(edge) - rowLeft_, int64_t(rowLargest_) - rowLeft_) -
                                widthGiven_);
    }
    const int32_t start = std::min(widthGiven_, kRowWidth);
    width = std::min(width, kRowWidth - start);
    widthGiven_ = start + width;
    return uint8_t(width);
}

void TRtRtfReader::EndCell() {
    shapeTextEnded_ = false;
    // The cell's text ends with the paragraph ended last in it, in that paragraph's look.
    std::optional<TGroupState> atBreak = std::exchange(cellBreak_, std::nullopt);
    cellTextOpen_ = false;
    openCellBreaks_.clear();
    // The empty body cell of a merged definition belongs to the cell before it.
    if (cellsToSwallow_ > 0) {
        --cellsToSwallow_;
        if (ParChars == 0) return;
    }
    if (!tableId_) tableId_ = uint32_t(Text->AddTable({}, {}, 0, 0, 0));
    const bool followsCell = cellIndex_ > 0 && lastCell_ && lastCell_ == Par->prev && lastCell_->Has(pfNextCell);
    if (cellIndex_ > 0 && !followsCell) BreakOpenRow();
    const uint8_t start = uint8_t(std::min(widthGiven_, kRowWidth));
    const uint8_t width = NextCellWidth();
    nestedSeparator_ = 0;
    if (atBreak) std::swap(State, *atBreak);
    EndParagraphLook();
    if (atBreak) std::swap(State, *atBreak);
    Par->flags |= pfTableCell | pfNextCell | (cellIndex_ > 0 ? pfPrevCell : 0);
    if (cellIndex_ < cellDefs_.size()) {
        const TCellDef& def = cellDefs_[cellIndex_];
        Par->border = def.border;
        // Four sides are the cell's box.
        if ((Par->border.flags & bfSides) == bfSides) Par->border.flags = uint16_t((Par->border.flags & ~bfSides) | bfBox);
        Par->shadingColor = def.shadingColor;
        Par->shadingPercent = def.shadingPercent;
        Par->flags |= def.vAlign;
        cellsToSwallow_ = def.mergedCells;
    }
    TParExtra& extra = Text->GetParExtra(*Par);
    extra.width = width;
    extra.start = start;
    extra.tableId = tableId_;
    extra.cellName = std::move(cellName_);
    extra.cellComment = std::move(cellComment_);
    if (cellFormat_ != kNoCellFormat) extra.cellValue = cellFormat_;
    cellFormat_ = kNoCellFormat;
    cellName_.clear();
    cellComment_.clear();
    lastCell_ = Par;
    ++cellIndex_;
    NewParagraph();
    ApplyProps(*Par);
    // The next cell is a paragraph of its own: its first tab stop starts its own list.
    tabSeenInPar_ = false;
    State.propsGiven = 0;
    rowEndedLast_ = false;
}

void TRtRtfReader::EndCellLeftOpen() {
    const bool inText = State.destination == TDestination::Body || State.destination == TDestination::HeaderFooter;
    if (State.inTable || !inText) return;
    // Text outside the table after the text of a row's first cell that no
    // \cell ended: that text was no cell.
    if (cellIndex_ == 0 && (cellTextOpen_ || cellBreak_)) {
        ReadOpenCellAsParagraphs();
        return;
    }
    // After a later cell's text: the cell, its row and its table end there,
    // so that the cell keeps its text.
    if (!cellTextOpen_) return;
    EndCell();
    EndRow();
    tableId_ = 0;
    tableNamed_ = false;
}

void TRtRtfReader::ReadOpenCellAsParagraphs() {
    std::vector<TOpenCellBreak> breaks = std::exchange(openCellBreaks_, {});
    std::erase_if(breaks, [this](const TOpenCellBreak& b) { return b.par != Par; });
    cellTextOpen_ = false;
    TParagraph* const first = Par;
    // From the last break back, so that the offsets before it stay.
    for (size_t k = breaks.size(); k-- > 0;) {
        if (!SplitAtOpenCellBreak(first, breaks[k].offset)) breaks.erase(breaks.begin() + std::ptrdiff_t(k));
    }
    TParagraph* piece = first;
    for (TOpenCellBreak& ended : breaks) {
        std::swap(State, ended.look);
        Par = piece;
        EndParagraphLook();
        std::swap(State, ended.look);
        piece = piece->next;
    }
    Par = piece;
    Line = TRtRTFText::GetLastLine(Par);
    LineChars = int32_t(Line->Length());
    ParChars = 0;
    for (const TLine* l = Par->firstLine; l; l = l->next) ParChars += int32_t(l->Length());
    ParCount += int32_t(breaks.size());
    ParNumber = Par->index;
    ApplyProps(*Par);
    // The paragraph that the last "\par" in the table ended, an empty one too.
    if (std::optional<TGroupState> look = std::exchange(cellBreak_, std::nullopt)) {
        std::swap(State, *look);
        EndRtfParagraph(false);
        std::swap(State, *look);
        ApplyProps(*Par);
    }
}

bool TRtRtfReader::SplitAtOpenCellBreak(TParagraph* par, int32_t offset) {
    TLine* line = par->firstLine;
    while (line && offset >= int32_t(line->Length())) {
        offset -= int32_t(line->Length());
        line = line->next;
    }
    if (!line || line->CharAt(uint32_t(offset)) != kLineBreakChar) return false;
    const int32_t rest = int32_t(line->Length()) - offset - 1;
    TParagraph* created = par;
    Text->InsertParagraphAfter(created, rest + 6);
    line->MoveTailTo(uint32_t(offset + 1), *created->firstLine);
    TLine* later = std::exchange(line->next, nullptr);
    created->firstLine->next = later;
    if (later) later->prev = created->firstLine;
    line->Erase(uint32_t(offset), 1);
    par->MarkChanged();
    created->MarkChanged();
    return true;
}

void TRtRtfReader::BreakOpenRow() {
    if (lastCell_) lastCell_->flags &= ~pfNextCell;
    cellIndex_ = 0;
    cellsToSwallow_ = 0;
    widthGiven_ = 0;
}

void TRtRtfReader::EndRow() {
    cellBreak_.reset();
    cellTextOpen_ = false;
    const size_t cells = cellIndex_;
    BreakOpenRow();
    TTableExtent extent{rowLeft_, rowLargest_, rowAlign_, rowGap_};
    GiveCellsRoom(cells, extent);
    if (tableId_ && !tableNamed_) {
        tableExtents_[tableId_] = extent;
        SetTableOffsets(tableId_, extent);
    } else if (tableId_) {
        // A named table keeps its offsets from its own group; the gap comes with the row.
        if (TRtTableItem* table = Text->Tables().FindItem(int32_t(tableId_))) table->c = rowGap_;
    }
    rowDefOpen_ = false;
    rowEndedLast_ = lastCell_ && lastCell_ == Par->prev && ParChars == 0;
}

// Every cell shows its text: a row that names no cell edges shares the
// text's width among its cells; one whose edges do not all go right shares
// its own width among them (as LibreOffice does); cells beyond the last
// edge are each as wide as the cells before them on average, and widen the
// row.
void TRtRtfReader::GiveCellsRoom(size_t cells, TTableExtent& extent) {
    if (cells == 0 || !lastCell_) return;
    const size_t defined = cellDefs_.size();
    if (defined == 0 || rowLargest_ <= rowLeft_) {
        extent.largest = extent.left;
        extent.fillsText = true;
        ShareRowWidths(cells, std::vector<int64_t>(cells, 1));
        return;
    }
    const int64_t span = int64_t(rowLargest_) - rowLeft_;
    if (rowEdgesBackward_) {
        ShareRowWidths(cells, std::vector<int64_t>(cells, 1));
        return;
    }
    if (cells <= defined) return;
    std::vector<int64_t> twips;
    int64_t edge = rowLeft_;
    for (const TCellDef& def : cellDefs_) {
        twips.push_back(def.right - edge);
        edge = def.right;
    }
    const int64_t average = std::max<int64_t>(1, span / int64_t(defined));
    twips.resize(cells, average);
    extent.largest = int32_t(std::min<int64_t>(rowLargest_ + average * int64_t(cells - defined), kMaxRowTwips));
    ShareRowWidths(cells, twips);
}

// The row's cells (the last `cells` cells read) get widths in 255ths of the
// row in proportion to `twips`, each at least one where the row has room.
void TRtRtfReader::ShareRowWidths(size_t cells, const std::vector<int64_t>& twips) {
    std::vector<TParagraph*> row(cells, nullptr);
    TParagraph* cell = lastCell_;
    for (size_t i = cells; i-- > 0 && cell; cell = cell->prev) row[i] = cell;
    if (!row.front()) return;
    int64_t total = 0;
    for (const int64_t t : twips) total += std::max<int64_t>(t, 0);
    if (total <= 0) return;
    int64_t sum = 0;
    int32_t start = 0;
    for (size_t i = 0; i < cells; ++i) {
        sum += std::max<int64_t>(twips[i], 0);
        const int32_t end = std::max(RoundedMulDiv(kRowWidth, sum, total), std::min<int32_t>(start + 1, kRowWidth));
        TParExtra& extra = Text->GetParExtra(*row[i]);
        extra.start = uint8_t(start);
        extra.width = uint8_t(std::min(end, kRowWidth) - start);
        start = std::min(end, kRowWidth);
    }
}

void TRtRtfReader::SetTableOffsets(uint32_t id, const TTableExtent& extent) {
    int32_t a = std::max(0, extent.left);
    const int64_t largest = extent.fillsText ? std::max<int64_t>(TextWidth(), extent.left) : extent.largest;
    int32_t b = int32_t(std::clamp<int64_t>(TextWidth() - largest, 0, kMaxRowTwips));
    if (extent.align > 0) {
        // A centred or right-aligned row puts the free width on both sides or on the left.
        const int32_t free = int32_t(std::clamp<int64_t>(TextWidth() - (largest - extent.left), 0, kMaxRowTwips));
        a = extent.align == 1 ? free / 2 : free;
        b = free - a;
    }
    Text->SetTableInfo(int32_t(id), {}, {}, a, b, extent.gap);
}

void TRtRtfReader::EndTableName() {
    std::string name = tableName_;
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    pendingTableId_ = uint32_t(Text->AddTable(name, {}, tableLeft_, tableRight_, 0));
    tableName_.clear();
    tableLeft_ = tableRight_ = 0;
}

bool TRtRtfReader::TableAction(int32_t action, int32_t value) {
    switch (action) {
    case 34:
    case 35:
    case 36:
    case 37:
    case 102: BorderAction(action, value); break;
    case 79:
    case 80:
    case 81: ShadingAction(action, value); break;
    case 45: StartRowDefinition(); break;
    case 121: cellFormat_ = value; break;
    case 46: AddCellEdge(value); break;
    case 47: EndRow(); break;
    case 48: EndCell(); break;
    case 49:
        State.inTable = true;
        rowDefOpen_ = false;
        break;
    case 72: rowGap_ = std::clamp(value, 0, kMaxRowTwips); break;
    case 76: nextCell_.mergesWithPrevious = true; break;
    case 147: rowAlign_ = std::clamp(value, 0, 2); break;
    case 73: rowLeft_ = std::clamp(value, -kMaxRowTwips, kMaxRowTwips); break;
    case 109: tableLeft_ = std::clamp(value, 0, kMaxRowTwips); break;
    case 110: tableRight_ = std::clamp(value, 0, kMaxRowTwips); break;
    case 130:
        nextCell_.vAlign = value == 1 ? pfCellVCenter : value == 2 ? pfCellVBottom : 0;
        break;
    default: return false;
    }
    return true;
}

void TRtRtfReader::DropParagraphAfterTable() {
    // A text that ends with a table ends with its last cell, not with the
    // empty paragraph the last \cell opened.
    if (!rowEndedLast_ || ParChars != 0 || !Par->prev || Par->prev != lastCell_ || Par->next) return;
    TParagraph* empty = Par;
    Par = empty->prev;
    Par->next = nullptr;
    Text->FreeParagraph(empty);
    Line = TRtRTFText::GetLastLine(Par);
    LineChars = int32_t(Line->Length());
    --ParCount;
    --ParNumber;
}
