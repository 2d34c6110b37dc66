#include "figures/RTFTabelleData.h"

#include "figures/FigureDialogs.h"
#include "figures/RTFDrawer.h"
#include "foundation/Localizer.h"
#include "foundation/Matrix.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// A cell's text keeps this far from the cell's edges on every side (mm).
constexpr float kCellTextInset = 0.5f;

// Every size times side / total, so that they add up to the side. A side or
// total without length leaves them as they are, so that their proportions
// come back when the box grows again.
void StretchSizes(std::vector<float>& sizes, double total, double side) {
    if (!(total > 0) || !std::isfinite(total) || !(side > 0)) return;
    const double factor = side / total;
    for (float& size : sizes) size = static_cast<float>(size * factor);
}

// Sizes that fill the side but for the rounding of each size and of the float
// sum: as the table keeps them after any stretch.
bool FillsSide(const std::vector<float>& sizes, float total, double side) {
    const double slack = 2.0 * static_cast<double>(sizes.size() + 1) * std::numeric_limits<float>::epsilon();
    return std::abs(total - side) <= slack * std::max(1.0, std::abs(side));
}

// Sizes read from a file that do not fill the box's side are stretched to it;
// negative or endless sizes come from a damaged file and stay as they are.
void FitSizesRead(std::vector<float>& sizes, float total, double side) {
    if (FillsSide(sizes, total, side)) return;
    if (!std::all_of(sizes.begin(), sizes.end(), [](float size) { return std::isfinite(size) && size >= 0; })) return;
    // The exact sum, so that the stretched sizes add up to the side.
    StretchSizes(sizes, std::accumulate(sizes.begin(), sizes.end(), 0.0), side);
}


// The size a new entry at index takes: that of the entry it pushes on, of
// the last one when it is appended, or the fallback in an empty list.
void InsertSize(std::vector<float>& sizes, int32_t index, float fallback) {
    const auto at = static_cast<size_t>(index);
    float size = fallback;
    if (!sizes.empty()) size = at < sizes.size() ? sizes[at] : sizes.back();
    sizes.insert(sizes.begin() + index, size);
}

// The dialog's pixel sizes move with their columns (rows); the mark that the
// dialog never laid them out stays in entry 0.
void InsertDialogSize(std::vector<int32_t>& sizes, int32_t index) {
    const bool neverLaidOut = !sizes.empty() && sizes[0] == TRTFTabelleData::kNotLaidOut;
    sizes.insert(sizes.begin() + index, 0);
    if (neverLaidOut && index == 0) std::swap(sizes[0], sizes[1]);
}

void DeleteDialogSize(std::vector<int32_t>& sizes, int32_t index) {
    const bool neverLaidOut = sizes[0] == TRTFTabelleData::kNotLaidOut;
    sizes.erase(sizes.begin() + index);
    if (neverLaidOut && !sizes.empty()) sizes[0] = TRTFTabelleData::kNotLaidOut;
}

float SumOfFirst(const std::vector<float>& sizes, int32_t n) {
    float sum = 0;
    const auto count = std::min(static_cast<size_t>(std::max(n, 0)), sizes.size());
    for (size_t i = 0; i < count; ++i) sum += sizes[i];
    return sum;
}

[[noreturn]] void ThrowInvalidTable() { throw EReadError(LocalizedText("IDS_INVALIDFILE")); }

// What a table stream holds, read whole before the table takes it.
struct TTableStreamContent {
    int32_t cols = 0;
    int32_t rows = 0;
    std::vector<float> colWidths, rowHeights;
    std::vector<int32_t> dialogColWidths, dialogRowHeights;
    float defaultColWidth = 0, defaultRowHeight = 0;
    std::vector<std::string> texts;  // row by row
};

template <class T>
std::vector<T> ReadValues(TStream& stream, int32_t count) {
    std::vector<T> values(static_cast<size_t>(count));
    for (T& v : values) v = StreamReadValue<T>(stream);
    return values;
}

TTableStreamContent ReadTableStream(TStream& stream) {
    TTableStreamContent c;
    StreamReadInt(stream);  // the version: every version reads alike
    c.cols = StreamReadInt(stream);
    c.rows = StreamReadInt(stream);
    if (c.cols < 0 || c.rows < 0 || int64_t{c.cols} * c.rows > TRTFTabelleData::kMaxCells) ThrowInvalidTable();
    // Two sizes per column and row, the defaults and a length per cell.
    stream.RequireAvailable(8 * (int64_t{c.cols} + c.rows) + 8 + 4 * int64_t{c.cols} * c.rows);
    c.colWidths = ReadValues<float>(stream, c.cols);
    c.rowHeights = ReadValues<float>(stream, c.rows);
    c.dialogColWidths = ReadValues<int32_t>(stream, c.cols);
    c.dialogRowHeights = ReadValues<int32_t>(stream, c.rows);
    c.defaultColWidth = StreamReadSingle(stream);
    c.defaultRowHeight = StreamReadSingle(stream);
    c.texts.reserve(static_cast<size_t>(c.cols) * static_cast<size_t>(c.rows));
    for (int64_t i = 0; i < int64_t{c.cols} * c.rows; ++i) c.texts.push_back(StreamReadString(stream));
    return c;
}

}  // namespace

void TRTFTabelleData::StretchTo(double width, double height) {
    StretchSizes(ColWidths, TotalWidth(), width);
    StretchSizes(RowHeights, TotalHeight(), height);
}

void TRTFTabelleData::FitReadSizes(double width, double height) {
    FitSizesRead(ColWidths, TotalWidth(), width);
    FitSizesRead(RowHeights, TotalHeight(), height);
}

TRTFTabelleData::TRTFTabelleData() {
    SetColCount(3);
    SetRowCount(3);
    DialogColWidths[0] = kNotLaidOut;
    DialogRowHeights[0] = kNotLaidOut;
    UpdateCellDrawers();
}

TRTFTabelleData::~TRTFTabelleData() = default;

float TRTFTabelleData::ColPosition(int32_t n) const { return SumOfFirst(ColWidths, n); }

float TRTFTabelleData::RowPosition(int32_t n) const { return SumOfFirst(RowHeights, n); }

void TRTFTabelleData::SetColCount(int32_t count) {
    Cells.SetColCount(count);
    ColWidths.resize(static_cast<size_t>(ColCount()), DefaultColWidth);
    DialogColWidths.resize(static_cast<size_t>(ColCount()), 0);
}

void TRTFTabelleData::SetRowCount(int32_t count) {
    Cells.SetRowCount(count);
    RowHeights.resize(static_cast<size_t>(RowCount()), DefaultRowHeight);
    DialogRowHeights.resize(static_cast<size_t>(RowCount()), 0);
}

void TRTFTabelleData::InsertCol(int32_t index) {
    Cells.InsertCol(index);
    InsertSize(ColWidths, index, DefaultColWidth);
    InsertDialogSize(DialogColWidths, index);
}

void TRTFTabelleData::InsertRow(int32_t index) {
    Cells.InsertRow(index);
    InsertSize(RowHeights, index, DefaultRowHeight);
    InsertDialogSize(DialogRowHeights, index);
}

void TRTFTabelleData::DeleteCol(int32_t index) {
    Cells.DeleteCol(index);
    ColWidths.erase(ColWidths.begin() + index);
    DeleteDialogSize(DialogColWidths, index);
}

void TRTFTabelleData::DeleteRow(int32_t index) {
    Cells.DeleteRow(index);
    RowHeights.erase(RowHeights.begin() + index);
    DeleteDialogSize(DialogRowHeights, index);
}

void TRTFTabelleData::UpdateCellDrawers() {
    const size_t count = static_cast<size_t>(ColCount()) * static_cast<size_t>(RowCount());
    while (cellDrawers_.size() < count) cellDrawers_.push_back(std::make_unique<TRTFDrawer>());
    cellDrawers_.resize(count);
    for (int32_t row = 0; row < RowCount(); ++row) {
        for (int32_t col = 0; col < ColCount(); ++col) {
            TRTFDrawer& drawer = *cellDrawers_[static_cast<size_t>(col + row * ColCount())];
            // A text that cannot be read shows an empty cell; the text itself
            // stays, so that saving loses nothing.
            try {
                drawer.SetRTF(Cells.GetCell(col, row));
            } catch (const Exception&) {
                drawer.Clear();
            }
        }
    }
}

const TRTFDrawer& TRTFTabelleData::CellDrawer(int32_t col, int32_t row) const {
    return *cellDrawers_.at(static_cast<size_t>(col + row * ColCount()));
}

// A cell narrower (lower) than the two insets shows no text.
float TRTFTabelleData::CellTextWidth(int32_t col) const { return std::max(ColWidth(col) - 2 * kCellTextInset, 0.0f); }

float TRTFTabelleData::CellTextHeight(int32_t row) const { return std::max(RowHeight(row) - 2 * kCellTextInset, 0.0f); }

bool TRTFTabelleData::LeavesTextOut(TRTFDrawer& drawer, int32_t col, int32_t row) const {
    return drawer.CellLeavesTextOut(CellTextWidth(col), CellTextHeight(row));
}

bool TRTFTabelleData::CellLeavesTextOut(int32_t col, int32_t row) {
    return LeavesTextOut(*cellDrawers_.at(static_cast<size_t>(col + row * ColCount())), col, row);
}

void TRTFTabelleData::Draw(TScaleCanvas& canvas, float cx, float cy, float w, float h, float angle) {
    const float left = cx - w / 2;
    const float top = cy - h / 2;
    TMatrix3 m;
    MatrixIdentity(m);
    MatrixRotateAbout(m, angle, cx, cy);
    float y = top;
    for (int32_t row = 0; row < RowCount(); ++row) {
        const float rowHeight = RowHeight(row);
        float x = left;
        for (int32_t col = 0; col < ColCount(); ++col) {
            const float colWidth = ColWidth(col);
            float X = 0, Y = 0;
            MatrixTransformPoint(m, x + colWidth / 2, y + rowHeight / 2, X, Y);
            cellDrawers_[static_cast<size_t>(col + row * ColCount())]->DrawCell(canvas, X, Y, CellTextWidth(col),
                                                                                CellTextHeight(row), angle);
            x += colWidth;
        }
        y += rowHeight;
    }
    if (canvas.Pen().style == gdi::PenStyle::Null) return;
    const float ruleW = std::min(w, TotalWidth());
    const float ruleH = std::min(h, TotalHeight());
    const auto rule = [&](float x1, float y1, float x2, float y2) {
        float X = 0, Y = 0;
        MatrixTransformPoint(m, x1, y1, X, Y);
        canvas.MoveTo(X, Y);
        MatrixTransformPoint(m, x2, y2, X, Y);
        canvas.LineTo(X, Y);
    };
    rule(left, top, left, top + ruleH);
    for (int32_t col = 0; col < ColCount(); ++col) {
        const float x = left + ColPosition(col + 1);
        rule(x, top, x, top + ruleH);
    }
    rule(left, top, left + ruleW, top);
    for (int32_t row = 0; row < RowCount(); ++row) {
        const float y2 = top + RowPosition(row + 1);
        rule(left, y2, left + ruleW, y2);
    }
}

void TRTFTabelleData::SaveToStream(TStream& stream) const {
    StreamWriteInt(stream, kStreamVersion);
    StreamWriteInt(stream, ColCount());
    StreamWriteInt(stream, RowCount());
    for (const float w : ColWidths) StreamWriteSingle(stream, w);
    for (const float h : RowHeights) StreamWriteSingle(stream, h);
    for (const int32_t px : DialogColWidths) StreamWriteInt(stream, px);
    for (const int32_t px : DialogRowHeights) StreamWriteInt(stream, px);
    StreamWriteSingle(stream, DefaultColWidth);
    StreamWriteSingle(stream, DefaultRowHeight);
    for (int32_t row = 0; row < RowCount(); ++row)
        for (int32_t col = 0; col < ColCount(); ++col) StreamWriteString(stream, Cells.GetCell(col, row));
}

void TRTFTabelleData::LoadFromStream(TStream& stream) {
    TTableStreamContent c;
    try {
        c = ReadTableStream(stream);
    } catch (const EReadError&) {
        ThrowInvalidTable();
    }
    SetColCount(c.cols);
    SetRowCount(c.rows);
    ColWidths = std::move(c.colWidths);
    RowHeights = std::move(c.rowHeights);
    DialogColWidths = std::move(c.dialogColWidths);
    DialogRowHeights = std::move(c.dialogRowHeights);
    DefaultColWidth = c.defaultColWidth;
    DefaultRowHeight = c.defaultRowHeight;
    for (int32_t row = 0; row < c.rows; ++row)
        for (int32_t col = 0; col < c.cols; ++col)
            Cells.SetCell(col, row, std::move(c.texts[static_cast<size_t>(col) + static_cast<size_t>(row) * c.cols]));
    UpdateCellDrawers();
}

void TRTFTabelleData::Assign(const TRTFTabelleData& source) {
    if (&source == this) return;
    TMemoryStream stream;
    source.SaveToStream(stream);
    stream.SetPosition(0);
    LoadFromStream(stream);
    NewCellLook = source.NewCellLook;
}

void EqualizeColWidths(TRTFTabelleData& data) {
    if (data.ColCount() == 0) return;
    const float width = data.TotalWidth() / static_cast<float>(data.ColCount());
    for (int32_t i = 0; i < data.ColCount(); ++i) data.SetColWidth(i, width);
}

void EqualizeRowHeights(TRTFTabelleData& data) {
    if (data.RowCount() == 0) return;
    const float height = data.TotalHeight() / static_cast<float>(data.RowCount());
    for (int32_t i = 0; i < data.RowCount(); ++i) data.SetRowHeight(i, height);
}

bool TRTFTabelleData::Edit() {
    TRTFTabelleData copy;
    copy.Assign(*this);
    if (!RunRTFTableDialog(copy)) return false;
    Assign(copy);
    return true;
}
