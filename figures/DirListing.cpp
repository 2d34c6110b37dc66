/*
 * Draws two kinds of directory listing in a box that can be turned, and carries them through
 * dialogs, documents, streams and copies. The shared base prepares pen, brush and font and leaves
 * the rows to DrawListing. TDirOutline2 passes that on to its tree object, while TDirOutline lays
 * out its flat entry list itself, in columns. Dialogs work on a copy of the content that replaces
 * the figure's own only on OK. Editing and assigning end with UpdateTransform, so the figure's
 * geometry follows the new content.
 */
#include "figures/DirListing.h"

#include "content/RectPicture.h"
#include "content/ZRTreeData.h"
#include "document/EtikettFiler.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureRecords.h"
#include "figures/FigureStream.h"
#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/MMFontHelper.h"
#include "foundation/Matrix.h"
#include "foundation/ScaleCanvas.h"
#include "foundation/ZROutlData.h"

#include <algorithm>

namespace {

constexpr gdi::Color kListingFrameColor = 0xC0C0C0;

// The older listing's pictures, in a box of 16 units.
const TRectPicture& ListingRootPicture() {
    // Built once, on the first call, and shared by all later drawings.
    static const TRectPicture root = [] {
        TRectPicture p(16);
        p.Add(0, 4, 16, 13, gdi::Rgb(80, 80, 80));
        p.Add(1, 5, 15, 12, gdi::Rgb(200, 200, 200));
        p.Add(2, 9, 10, 10, gdi::Rgb(80, 80, 80));
        p.Add(12, 9, 14, 11, gdi::Rgb(0, 170, 0));
        return p;
    }();
    return root;
}

const TRectPicture& ListingFolderPicture() {
    static const TRectPicture folder = [] {
        TRectPicture p(16);
        p.Add(0, 2, 7, 5, gdi::Rgb(150, 110, 20));
        p.Add(1, 3, 6, 5, gdi::Rgb(240, 200, 80));
        p.Add(0, 4, 16, 14, gdi::Rgb(150, 110, 20));
        p.Add(1, 5, 15, 13, gdi::Rgb(250, 215, 100));
        return p;
    }();
    return folder;
}

// The folder's own name; paths keep every letter (UnicodeToMarkedAnsi).
std::u16string LastPathComponent(const std::string& path) {
    // The path is widened before it is cut, so that DrawListing can shorten the name by characters
    // and not by single bytes of marked UTF-8. Only '/' separates: "C:/Data/Fotos" gives "Fotos",
    // a path without one is returned whole, and a path ending in one gives an empty name.
    const std::u16string wide = MarkedAnsiToWide(path);
    const size_t slash = wide.find_last_of(u'/');
    return slash == std::u16string::npos ? wide : wide.substr(slash + 1);
}

}  // namespace

// ---- the shared part

TDirListingFigure::TDirListingFigure(TChildBase* owner, int32_t fontPoints) : TFontBoxFigure(owner, fontPoints) {}

void TDirListingFigure::DrawOn(TScaleCanvas& canvas) {
    ApplyPen(canvas);
    canvas.Brush().style = gdi::BrushStyle::Null;
    // The font must be set before DrawListing, which measures names on this canvas to shorten
    // them.
    canvas.AssignFont(Font);
    DrawListing(canvas);
    ResetPenWidth(canvas);
}

void TDirListingFigure::Paint() {
    std::array<TPoint, 5> corners;
    if (!BeginWindowPaint(corners)) return;
    DrawOn(WindowCanvas());
    // The grey frame belongs to the window only; DrawOn by itself does not draw it.
    DrawScreenFrame(WindowCanvas(), kListingFrameColor);
}

void TDirListingFigure::Invalidate() {
    TScaleCanvas& canvas = WindowCanvas();
    // The margin is twice the pen width plus 2 pixels, so a pen of 3 pixels gives 8. It is
    // computed in 64 bits so that doubling a very wide pen cannot overflow before it is limited.
    const int32_t pen = gdi::Saturated(2 * int64_t{PenPixels(canvas)} + 2);
    InvalidateDeviceRect(GetPixelExtent().Inflated(pen, pen));
}

bool TDirListingFigure::HitTest(TPoint p) { return HitTestBox(p, true); }

// ---- the listing figure

TDirOutline2::TDirOutline2(TChildBase* owner)
    : TDirListingFigure(owner, 10), TreeData(std::make_unique<TZRTreeData>()) {
    Kind = TFigureKind::DirOutline2;
}

// Defined here because the unique_ptr needs the complete TZRTreeData to delete it.
TDirOutline2::~TDirOutline2() = default;

void TDirOutline2::DrawListing(TScaleCanvas& canvas) {
    TreeData->Draw(canvas, SingleOf(CenterX), SingleOf(CenterY), SingleOf(Width), SingleOf(Height), SingleOf(Angle));
}

// The dialog gets the box size and font through place, but only the tree is taken back. After
// Cancel the figure is unchanged and not redrawn.
bool TDirOutline2::EditTree() {
    TZRTreeData edited;
    edited.CopyFrom(*TreeData);
    TListingPlace place;
    place.Width = SingleOf(Width);
    place.Height = SingleOf(Height);
    place.Font.Assign(Font);
    if (!RunDirTreeDialog(edited, place)) return false;
    TreeData->CopyFrom(edited);
    UpdateTransform();
    Invalidate();
    return true;
}

void TDirOutline2::SaveListData(TStream& stream) const { TreeData->SaveToStream(stream); }

void TDirOutline2::LoadListData(TStream& stream) { TreeData->LoadFromStream(stream); }

void TDirOutline2::Assign(const TFigure& source) {
    // The type is checked before anything is copied, so a wrong source leaves this figure as it
    // was. The tree is copied into the figure's own object; the pointer is not shared.
    const auto* listing = dynamic_cast<const TDirOutline2*>(&source);
    if (!listing) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    Font.Assign(listing->Font);
    TreeData->CopyFrom(*listing->TreeData);
    UpdateTransform();
}

std::unique_ptr<TFigure> TDirOutline2::Clone() const {
    auto copy = std::make_unique<TDirOutline2>(Owner);
    copy->Assign(*this);
    return copy;
}

// ---- the older listing figure

TDirOutline::TDirOutline(TChildBase* owner)
    : TDirListingFigure(owner, 12), Entries(std::make_unique<TZROutlDataList>()) {
    Kind = TFigureKind::DirOutline;
}

TDirOutline::~TDirOutline() = default;

// Positions are worked out in the unturned box, in millimetres, and each is turned about the
// centre just before drawing. Row 0 of the first column belongs to the root picture; entries
// follow from row 1 and continue at row 0 of the next column. Each level of depth indents by one
// row height L.
void TDirOutline::DrawListing(TScaleCanvas& canvas) {
    const int32_t columns = TDirOutlineRecord::ColumnsWithin(Columns);
    // A margin of 0.25 on each side is kept free: a box 60.5 wide with three columns gives columns
    // of 20.
    const float C = static_cast<float>((Width - 0.5) / columns);
    const float textH = MMFontHelper().TextHeightMM(Font, "Xy");
    const float L = textH + 0.25f;
    // Both sizes are stored before the early return, so they are current even when the box is too
    // low for a single line.
    ColumnWidth = C;
    LineHeight = L;
    if (Height < L) return;

    const float cx = SingleOf(CenterX), cy = SingleOf(CenterY), angle = SingleOf(Angle);
    const float left = static_cast<float>(CenterX - Width / 2), top = static_cast<float>(CenterY - Height / 2);
    const float bottom = static_cast<float>(CenterY + Height / 2);
    TMatrix3 m;
    MatrixIdentity(m);
    MatrixRotateAbout(m, angle, cx, cy);
    // Turns the letters themselves; the matrix moves only their starting points. The angle stays
    // on the canvas until the last line of this method resets it, so a return added in between
    // would leave later texts turned.
    canvas.SetFontAngle(angle);
    const auto line = [&](float x1, float y1, float x2, float y2) {
        float X, Y;
        MatrixTransformPoint(m, x1, y1, X, Y);
        canvas.MoveTo(X, Y);
        MatrixTransformPoint(m, x2, y2, X, Y);
        canvas.LineTo(X, Y);
    };
    const auto picture = [&](const TRectPicture& pic, float x, float y, float w, float h) {
        float X, Y;
        MatrixTransformPoint(m, x, y, X, Y);
        const TPoint at = canvas.MMPointToPixel(X, Y);
        pic.Draw(canvas.Canvas(), at.x, at.y, canvas.MMToPixel(w), canvas.MMToPixel(h), angle);
    };

    // The picture is left out when a column is narrower than a row is high, but its row stays
    // reserved.
    if (L <= C) picture(ListingRootPicture(), left + 0.25f + L / 2, top + 0.25f + L / 2, L, 0.9f * L);
    int32_t column = 0, row = 1;
    for (int32_t i = 0; i < Entries->Count(); ++i) {
        const TZROutlData& entry = Entries->GetItem(i);
        // A skipped entry takes no row, so the listing closes up.
        if (!entry.Visible || !entry.CheckState) continue;
        float xc = left + 0.25f + static_cast<float>(column) * C;
        float y = top + 0.25f + static_cast<float>(row) * L;
        // A row must fit completely. With a height of 20 and L = 5, row 3 would end at 20.25 and
        // moves on, so the first column holds the root and two entries, the next one three. After
        // the last column the remaining entries are dropped.
        if (bottom < y + L) {
            if (column + 1 >= columns) break;
            ++column;
            row = 0;
            xc = left + 0.25f + static_cast<float>(column) * C;
            y = top + 0.25f;
        }
        const int32_t k = entry.Level;
        const auto levelX = [&](int32_t n) { return xc + L / 2 + static_cast<float>(n) * L; };
        if (PrintLines) {
            int32_t ancestor = i;
            // Walks from the parent up to the top level. The line of an ancestor passes through
            // this row only while that ancestor has a later sibling still to be shown; below the
            // last one its line has ended.
            for (int32_t n = k - 1; n >= 0; --n) {
                ancestor = Entries->ParentIndex(ancestor);
                if (ancestor < 0) break;
                if (!Entries->GetItem(ancestor).IsLastShown && levelX(n) <= xc + C) line(levelX(n), y, levelX(n), y + L);
            }
            // The last shown sibling gets a vertical line to the middle of the row only, which
            // forms a corner with the horizontal one; the others get it full height so that it
            // joins the next row.
            if (levelX(k) <= xc + C) line(levelX(k), y, levelX(k), entry.IsLastShown ? y + L / 2 : y + L);
            if (static_cast<float>(k + 1) * L <= C) line(xc + (k + 0.5f) * L, y + L / 2, xc + (k + 1) * L, y + L / 2);
        }
        // Drawn after the lines so that the sign lies on top of their junction.
        if (PrintPlusSigns && entry.HasChildren && !entry.Expanded && static_cast<float>(k + 1) * L <= C)
            picture(TZRTreeData::PlusPicture(), xc + (k + 0.5f) * L, y + L / 2, L / 2, L / 2);
        // j is the indent step where the name starts, one further when folder symbols are on, even
        // if the symbol itself did not fit. For level 1 with symbols and L = 4, j is 3 and the
        // name starts 12.4 from the column's edge.
        int32_t j = k + 1;
        if (PrintFolderSymbols) {
            if (static_cast<float>(j + 1) * L <= C)
                picture(ListingFolderPicture(), xc + (j + 0.5f) * L, y + L / 2, 0.8f * L, 0.8f * L);
            j = k + 2;
        }
        const float x = xc + (static_cast<float>(j) + 0.1f) * L;
        // Letters are dropped from the end until the name fits the rest of the column. If the
        // start already lies beyond the column's edge, nothing is left and no text is drawn.
        std::u16string name = LastPathComponent(entry.Path);
        while (!name.empty() && canvas.TextWidthMM(name) > xc + C - x) name.pop_back();
        if (!name.empty()) {
            float X, Y;
            // Half the text height above the middle of the row centres the name on its line and
            // symbol.
            MatrixTransformPoint(m, x, y + L / 2 - textH / 2, X, Y);
            canvas.TextOut(name, X, Y);
        }
        ++row;
    }
    canvas.SetFontAngle(0);
}

bool TDirOutline::EditOutline() {
    TZROutlDataList entries(*Entries);
    TOutlineValues values;
    // The dialog edits the local list through this pointer, which is valid only during this call.
    values.Entries = &entries;
    values.PrintPlusSigns = PrintPlusSigns;
    values.PrintFolderSymbols = PrintFolderSymbols;
    values.PrintLines = PrintLines;
    // The dialog counts columns from 0, the figure from 1; the way back adds the 1 again.
    values.ColumnIndex = std::clamp(Columns - 1, 0, 2);
    if (!RunOutlineDialog(values)) return false;
    Entries->Assign(entries);
    PrintPlusSigns = values.PrintPlusSigns;
    PrintFolderSymbols = values.PrintFolderSymbols;
    PrintLines = values.PrintLines;
    Columns = values.ColumnIndex + 1;
    UpdateTransform();
    Invalidate();
    return true;
}

void TDirOutline::WriteData(TEtikettFiler& filer) {
    TRechteck::WriteData(filer);
    TDirOutlineRecord record;
    record.Font = FontRecordOf(Font);
    record.PrintPlusSigns = PrintPlusSigns;
    record.PrintFolderSymbols = PrintFolderSymbols;
    record.PrintLines = PrintLines;
    record.Columns = Columns;
    for (int32_t i = 0; i < Entries->Count(); ++i) {
        const TZROutlData& e = Entries->GetItem(i);
        // The braces follow the member order of TDirOutlineEntry: CheckState becomes Flag5,
        // IsLastShown Flag6 and Spare Flag7. ReadData undoes the same mapping, so the two must
        // change together.
        record.Entries.push_back({e.Path, e.Note, e.Level, {e.Visible != 0, e.HasChildren != 0, e.Expanded != 0, e.IsLast != 0},
                                  e.CheckState, e.IsLastShown != 0, e.Spare != 0});
    }
    record.Write(filer);
}

void TDirOutline::ReadData(TEtikettFiler& filer) {
    TRechteck::ReadData(filer);
    TDirOutlineRecord record;
    record.Read(filer);
    if (record.Entries.size() > size_t{kMaxEntries}) RaiseRecordError(filer);
    // The entries go into a local list first. If one is refused, the figure keeps its old font,
    // options and entries, though the rectangle part has already been read.
    TZROutlDataList read;
    try {
        for (const TDirOutlineEntry& stored : record.Entries) {
            auto e = std::make_unique<TZROutlData>();
            e->Path = stored.Path;
            e->Note = stored.Second;
            e->Level = stored.Level;
            uint8_t* flags[4] = {&e->Visible, &e->HasChildren, &e->Expanded, &e->IsLast};
            for (size_t f = 0; f < 4; ++f) *flags[f] = stored.Flags[f] ? 1 : 0;
            // Limited before narrowing: a stored 256 would otherwise turn into 0, and DrawListing
            // skips entries whose state is 0.
            e->CheckState = static_cast<uint8_t>(std::clamp(stored.Flag5, 0, 255));
            e->IsLastShown = stored.Flag6 ? 1 : 0;
            e->Spare = stored.Flag7 ? 1 : 0;
            read.AddStoredEntry(std::move(e));
        }
    } catch (const EReadError&) {
        RaiseRecordError(filer);
    }
    record.Font.ApplyTo(Font);
    PrintPlusSigns = record.PrintPlusSigns;
    PrintFolderSymbols = record.PrintFolderSymbols;
    PrintLines = record.PrintLines;
    Columns = record.Columns;
    Entries->Assign(read);
    UpdateTransform();
}

// A second format beside WriteData, written straight to the stream without the filer.
// LoadFromStream must read the same order and widths.
void TDirOutline::SaveToStream(TStream& stream) const {
    TRechteck::SaveToStream(stream);
    SaveFontToStream(stream);
    WriteStreamByte(stream, PrintPlusSigns ? 1 : 0);
    WriteStreamByte(stream, PrintFolderSymbols ? 1 : 0);
    WriteStreamByte(stream, PrintLines ? 1 : 0);
    WriteStreamInt(stream, Columns);
    Entries->SaveToStream(stream);
}

void TDirOutline::LoadFromStream(TStream& stream) {
    TRechteck::LoadFromStream(stream);
    LoadFontFromStream(stream);
    PrintPlusSigns = ReadStreamByte(stream) != 0;
    PrintFolderSymbols = ReadStreamByte(stream) != 0;
    PrintLines = ReadStreamByte(stream) != 0;
    // The column count is limited here as well, because this path does not pass through
    // TDirOutlineRecord::Read.
    Columns = TDirOutlineRecord::ColumnsWithin(ReadStreamInt(stream));
    Entries->Clear();
    Entries->LoadFromStream(stream);
    UpdateTransform();
}

// ColumnWidth and LineHeight are not copied; the next DrawListing computes them.
void TDirOutline::Assign(const TFigure& source) {
    const auto* listing = dynamic_cast<const TDirOutline*>(&source);
    if (!listing) throw EInvalidCast("Invalid class typecast");
    TRechteck::Assign(source);
    Font.Assign(listing->Font);
    PrintPlusSigns = listing->PrintPlusSigns;
    PrintFolderSymbols = listing->PrintFolderSymbols;
    PrintLines = listing->PrintLines;
    Columns = listing->Columns;
    Entries->Assign(*listing->Entries);
    UpdateTransform();
}

std::unique_ptr<TFigure> TDirOutline::Clone() const {
    auto copy = std::make_unique<TDirOutline>(Owner);
    copy->Assign(*this);
    return copy;
}
