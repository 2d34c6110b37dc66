// Tree view: painting. The rows on screen, each with its background, the
// cells of the columns, the focus rectangle and the drop-target marks; then
// the grid lines. The main cell (lines, button, check box, pictures, text)
// is in McTreeViewCells.cpp.
#include "treectl/view/McTreeView.h"

#include "treectl/support/McTools.h"
#include "treectl/tree/McTree.h"
#include "treectl/view/McTreeCellPaint.h"

#include "foundation/Codepage1252.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/FrameControl.h"

#include <QtGui/QPaintEvent>

using gdi::Rect;

// Paints the tree into buffer_ for a paint event: the clip is cleared to the tree's background,
// the rows are drawn from top to bottom, and the grid lines go over them last. PaintRows sets
// rowBackground_ and rowText_ to the tree's colours, RowColors then replaces them where the item,
// the selection or a drop mark demands it, and the column cells read the result, so RowColors has
// to run before a cell is drawn. Row rectangles are in view coordinates, while header sections and
// text edges are in content coordinates and need the scroll position subtracted.
void TMcTreeView::paintEvent(QPaintEvent* event) {
    buffer_.Paint(*this, *event, [this](gdi::Canvas& canvas) { Paint(canvas); });
}

void TMcTreeView::Paint(gdi::Canvas& canvas) {
    const TMcFlagScope painting(painting_);
    canvas.FillRect(canvas.GetClipBox(), gdi::SolidBrush(tree_.Settings().BkColor));
    PaintRows(canvas);
}

void TMcTreeView::PaintRows(gdi::Canvas& canvas) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t left = tree_.LeftPosition();
    // The header is brought to the tree's scroll position before a row is drawn, so that titles
    // and cells stay in line.
    if (tree_.ShowColumns() && tree_.Header().LeftPos() != left) tree_.Header().SetLeftPos(left);
    // Painting may change the option here: a main column at or beyond the section count falls back
    // to column 0, since DrawRow would otherwise meet no section for the main cell.
    if (tree_.MainTreeColumn() >= tree_.Header().Sections().Count()) tree_.options_.MainTreeColumn = 0;
    const Rect clip = canvas.GetClipBox();
    const bool gridRows = s.HorizontalLines && !s.BarStyle;
    const int32_t lineHeight = tree_.LineHeight();
    for (int32_t i = 0; i < rows_.Count(); ++i) {
        Rect row;
        GetRowRect(i, row);
        // The cell painters treat row.bottom as the last pixel line and add 1 for the exclusive
        // edge. Taking one off leaves the lowest line of the row free for DrawGridLines.
        if (gridRows) row.bottom -= 1;
        // The intersection with the clip decides whether the row is drawn at all. After that only
        // left and top are kept from it; bottom and right are set anew below.
        Rect paint = gdi::IntersectRect({row.left, row.top, row.right, row.bottom + 1}, clip);
        if (paint.IsEmpty()) continue;
        paint.bottom = paint.top + lineHeight - (gridRows ? 1 : 0);
        paint.right = tree_.ShowColumns() ? tree_.Header().SectionsWidth() : std::max(ShownContentWidth(), left + width());
        // Reset for each row, because RowColors writes these fields only when it has a reason to.
        // Without this, the colours of a selected row would carry over to the next one.
        rowBackground_ = s.BkColor;
        rowText_ = s.TextColor;
        TMcTreeItem* item = rows_.At(i);
        if (s.BarStyle) {
            // The contents are inset by one pixel to leave room for the edge that DrawBar then
            // draws around the full row.
            DrawRow(canvas, item, paint.Inflated(-1, -1), row.Inflated(-1, -1));
            DrawBar(canvas, item, row);
        } else {
            DrawRow(canvas, item, paint, row);
        }
    }
    DrawGridLines(canvas);
}

// In bar style the edge stands in for the selection colours: a selected bar looks sunken, the
// others raised. With columns the bar ends at the last section, so sections 400 wide scrolled by
// 50 give a right edge of 350.
void TMcTreeView::DrawBar(gdi::Canvas& canvas, TMcTreeItem* item, Rect row) {
    row.bottom += 1;
    if (tree_.ShowColumns()) row.right = tree_.Header().SectionsWidth() - tree_.LeftPosition();
    gdi::DrawEdge(canvas, row, item->GetSelected() ? gdi::BDR_SUNKENOUTER : gdi::BDR_RAISEDINNER, gdi::BF_RECT);
}

// ---- colours

bool TMcTreeView::SelectionShown(TMcTreeItem* item, bool inColumn) const {
    // Bar style answers false even for a selected item, as DrawBar shows the selection there.
    return item->GetSelected() && !tree_.Settings().BarStyle && inColumn;
}

gdi::Color TMcTreeView::SelectColor() const {
    const TMcTreeSettings& s = tree_.Settings();
    // The muted colour needs both an inactive control and HideSelection; in the other cases the
    // focused colour stays.
    return IsActiveControl() || !s.HideSelection ? s.FocusedSelectColor : s.HideSelectColor;
}

// Makes the same test as SelectColor. The two must change together, or text and background would
// come from different states.
gdi::Color TMcTreeView::SelectTextColor() const {
    const TMcTreeSettings& s = tree_.Settings();
    return IsActiveControl() || !s.HideSelection ? s.FocusedSelectTextColor : s.HideSelectTextColor;
}

bool TMcTreeView::DropMarked(TMcTreeItem* item, bool inColumn) const {
    const TDragTargetDraw mode = tree_.Settings().DragTrgDrawMode;
    // Only the two rectangle modes recolour cells. Frame and line modes are drawn over the
    // finished row by DrawFocusAndMarks.
    return item == dropTarget_ && inColumn && (mode == TDragTargetDraw::ColorRect || mode == TDragTargetDraw::SelColorRect);
}

gdi::Color TMcTreeView::DropColor() const {
    const TMcTreeSettings& s = tree_.Settings();
    // The modes with the selection colour ignore dropAccepted_; the others tell by their colour
    // whether the drop would be accepted.
    if (s.DragTrgDrawMode == TDragTargetDraw::SelColorRect || s.DragTrgDrawMode == TDragTargetDraw::dtdUpSelColorLine ||
        s.DragTrgDrawMode == TDragTargetDraw::dtdDownSelColorLine) {
        return clHighlight;
    }
    return dropAccepted_ ? s.DragRectAcceptColor : s.DragRectDenyColor;
}

gdi::Color TMcTreeView::DropTextColor() const {
    return tree_.Settings().DragTrgDrawMode == TDragTargetDraw::SelColorRect ? clHighlightText : clBtnText;
}

// Settles the row's colours in rising priority: the item's own background, then the selection,
// then the drop mark. A later step overwrites an earlier one, so their order matters.
void TMcTreeView::RowColors(gdi::Canvas&, TMcTreeItem* item) {
    const TMcTreeSettings& s = tree_.Settings();
    // rowOwnBackground_ makes DrawCell keep the row colour instead of a style's cell colour.
    // rowColorFromItem_ records just the item's own colour and stays set when the selection paints
    // over it.
    rowOwnBackground_ = rowColorFromItem_ = false;
    if (!item->ParentColors() && item->UseBkColor()) {
        rowBackground_ = item->RowBkColor();
        rowOwnBackground_ = rowColorFromItem_ = true;
    }
    // Without RowSelect the row colours are left alone, and DrawCell colours the cell of the
    // selected column itself.
    if (item->GetSelected() && !s.BarStyle && s.RowSelect) {
        if (IsActiveControl() || !s.HideSelection) {
            rowBackground_ = s.FocusedSelectColor;
            rowText_ = clHighlightText;
        } else {
            rowBackground_ = s.HideSelectColor;
            rowText_ = s.HideSelectTextColor;
        }
        rowOwnBackground_ = true;
    }
    if (s.RowSelect && DropMarked(item, true)) {
        rowBackground_ = DropColor();
        rowText_ = DropTextColor();
        rowOwnBackground_ = true;
    }
}

// ---- one row

void TMcTreeView::DrawRow(gdi::Canvas& canvas, TMcTreeItem* item, const Rect& paintRect, const Rect& rowRect) {
    // Must come first, since the cells drawn below take their colours from the fields it sets.
    RowColors(canvas, item);
    if (!tree_.ShowColumns()) {
        DrawMainCell(canvas, item, paintRect, rowRect);
    } else {
        const TMcHeaderSections& sections = tree_.Header().Sections();
        for (int32_t index = 0; index < sections.Count(); ++index) {
            TMcHeaderSection* section = sections.Item(index);
            if (!section || !section->Visible()) continue;
            if (index == tree_.MainTreeColumn()) DrawMainCell(canvas, item, paintRect, rowRect);
            else DrawCell(canvas, item, section, rowRect);
        }
        // Drawn after the cells, whose fills would otherwise cover the line.
        if (item->StrikeLine) DrawStrikeLine(canvas, item, rowRect);
    }
    DrawFocusAndMarks(canvas, item, rowRect);
}

void TMcTreeView::DrawStrikeLine(gdi::Canvas& canvas, TMcTreeItem* item, const Rect& rowRect) {
    const int32_t left = tree_.LeftPosition();
    // One pixel below the middle: a row from 20 to 38 is struck at 30.
    const int32_t y = (rowRect.top + rowRect.bottom) / 2 + 1;
    const gdi::Pen saved = canvas.pen();
    canvas.pen() = gdi::Pen{gdi::PenStyle::Solid, 1, item->GetSelected() ? clHighlightText : item->StrikeLineColor};
    canvas.MoveTo(item->TextLeft - left - 2, y);
    canvas.LineTo(rowRect.right + left, y);
    canvas.SetPen(saved);
}

// A cell of a column other than the main one.
void TMcTreeView::DrawCell(gdi::Canvas& canvas, TMcTreeItem* item, TMcHeaderSection* section, const Rect& rowRect) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t index = section->Index();
    // The item's style list has no entry for the main column, so columns after it move down by
    // one. With main column 1, column 0 uses entry 0, column 2 entry 1 and column 3 entry 2.
    const int32_t entry = index > tree_.MainTreeColumn() ? index - 1 : index;
    const TMcCellStyle* style = nullptr;
    if (item->UseStyles()) {
        // A column beyond the end of the list, or one whose section asks for it, takes the main
        // style.
        style = entry < item->StylesCount() && !section->UseMainStyle() ? item->GetStyle(entry) : &item->MainStyle();
    }
    const bool treeProps = !style || style->UseParentProps;
    gdi::Color brush = rowBackground_;
    bool filled = true;
    // A row with its own background wins over the style, so selection and item colours run through
    // all cells.
    if (style && !rowOwnBackground_ && !style->UseParentProps) {
        // A style with its own colours fills its cell only when it asks to.
        brush = style->CellColor;
        filled = style->FillTextBack;
    }
    const bool inColumn = s.SelectColumn == index || s.RowSelect;
    if (SelectionShown(item, inColumn)) {
        brush = SelectColor();
        filled = true;
    }
    // Tested after the selection, so a drop target that is also selected shows the drop colour.
    // The text colours below follow the same order.
    if (DropMarked(item, s.RowSelect || s.SelectColumn == index)) {
        brush = DropColor();
        filled = true;
    }
    const int32_t left = tree_.LeftPosition();
    const bool gridColumns = s.VerticalLines && !s.BarStyle;
    // With grid columns the last pixel is left to the line: a section from 100 to 180, scrolled by
    // 30, gives a cell from 70 to 149, and DrawGridLines draws at x = 149.
    const Rect cell{section->Left() - left, rowRect.top, section->Right() - left - (gridColumns ? 1 : 0),
                    rowRect.bottom + 1};
    // Paint has already cleared the clip to BkColor, so filling with that colour again is skipped.
    if (filled && brush != s.BkColor) canvas.FillRect(cell, gdi::SolidBrush(brush));
    // A password column replaces the text before both the owner-draw test and the drawing, so
    // neither gets the item's text from here.
    const std::string text = section->Password() ? kPasswordText : item->CellText(index);
    if (tree_.OwnerDrawnCell(item, section, text, style)) {
        // The handler draws on the cell background filled above, and nothing more is drawn in the
        // cell after it.
        tree_.DoItemDraw(item, canvas, cell.Inflated(-1, -1), index);
        return;
    }
    if (style && style->DrawStyle == TMcSectionStyle::MchsPictureOnly) {
        if (style->Picture) {
            const gdi::Bitmap& picture = *style->Picture;
            // A picture larger than the cell gets a start left of or above it; ClippedBlt cuts off
            // the overhang.
            const int32_t x = cell.left + (cell.Width() - picture.Width()) / 2;
            const int32_t y = cell.top + (cell.Height() - picture.Height()) / 2;
            ClippedBlt(canvas, picture, x, y, cell);
        }
        return;
    }
    // Any other draw style ends here with just its background.
    if (style && style->DrawStyle != TMcSectionStyle::MchsText) return;
    CellText look;
    look.font = tree_.CellFont(item, style);
    look.color = treeProps ? rowText_ : style->FontColor;
    look.back = treeProps ? brush : style->TextBackColor;
    look.fill = !treeProps && filled;  // the cell itself is in the tree's colours already
    if (treeProps) {
        look.flags = AlignmentFlags(section->Alignment(), s.RightAlignedText);
    } else {
        look.flags = style->DrawTextFlags;
    }
    if (s.Tracking && item == hot_ && s.UnderlineTracked && s.RowHotTrack) look.font.underline = true;
    if (SelectionShown(item, inColumn)) look.color = SelectTextColor();
    if (DropMarked(item, s.RowSelect || s.SelectColumn == index)) look.color = DropTextColor();
    DrawColumnText(canvas, text, cell, look);
}

uint32_t TMcTreeView::AlignmentFlags(TMcSAlignment alignment, bool rightAlignedText) {
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in the
    // text from turning into an underline.
    uint32_t flags = gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS | gdi::DT_VCENTER;
    switch (alignment) {
    case TMcSAlignment::hsaCenter: return flags | gdi::DT_CENTER;
    // Right-aligned text mirrors left and right and adds the right-to-left reading order; centred
    // columns are unaffected.
    case TMcSAlignment::hsaLeft: return flags | (rightAlignedText ? gdi::DT_RIGHT | gdi::DT_RTLREADING : gdi::DT_LEFT);
    case TMcSAlignment::hsaRight: return flags | (rightAlignedText ? gdi::DT_LEFT | gdi::DT_RTLREADING : gdi::DT_RIGHT);
    }
    return flags;
}

// The text box of a column cell, placed by the alignment, filled, and the text in it.
void TMcTreeView::DrawColumnText(gdi::Canvas& canvas, const std::string& text, const Rect& cell, const CellText& look) {
    const int32_t indent = tree_.Settings().ItemIndent;
    canvas.SetFont(look.font);
    const std::u16string wide = MarkedAnsiToWide(text);
    const int32_t textWidth = canvas.TextExtent(wide).cx;
    Rect r{cell.left + 1, cell.top, cell.right - 1, cell.bottom};
    if (look.flags & gdi::DT_CENTER) {
        // Text 40 wide in a cell from 70 to 149 gets a box of 45, from 87 to 132. The box is never
        // wider than the cell.
        const int32_t w = std::min(textWidth + 5, cell.Width());
        r.left = cell.left + (cell.Width() - w) / 2;
        r.right = r.left + w;
    } else if (look.flags & gdi::DT_RIGHT) {
        // The box hugs the text but stops at the cell's left edge. With indent 15, text 40 wide
        // and a cell from 70 to 149, it runs from 101 to 145.
        r.left = std::max(r.right - indent / 3 - (textWidth + 2), cell.left);
        r.right -= indent / 5;
    } else {
        // The right edge is worked out before left moves, so the order of these two lines matters.
        // The same numbers give a box from 74 to 118; longer text is capped at the cell and ends
        // in an ellipsis if the flags ask for it.
        r.right = std::min(r.left + indent / 3 + textWidth + 2, cell.right);
        r.left += indent / 5;
    }
    // A very narrow column can leave no room between the margins; then neither fill nor text is
    // drawn.
    if (r.IsEmpty()) return;
    if (look.fill) canvas.FillRect(r, gdi::SolidBrush(look.back));
    canvas.SetTextColor(look.color);
    canvas.SetBkMode(gdi::BkMode::Transparent);
    Rect textRect = r;
    gdi::DrawText(canvas, wide, textRect, look.flags);
}

// Draws the part of the picture inside clip and shifts the source by what was cut off. A picture
// 16 wide at x = 60 with a clip starting at 70 is copied from its column 10, 6 pixels wide.
void TMcTreeView::ClippedBlt(gdi::Canvas& canvas, const gdi::Bitmap& picture, int32_t x, int32_t y, const Rect& clip) {
    const Rect shown = gdi::IntersectRect({x, y, x + picture.Width(), y + picture.Height()}, clip);
    if (shown.IsEmpty()) return;
    canvas.BitBlt(shown.left, shown.top, shown.Width(), shown.Height(), picture, shown.left - x, shown.top - y);
}

// ---- focus rectangle and drop marks

void TMcTreeView::DrawFocusAndMarks(gdi::Canvas& canvas, TMcTreeItem* item, const Rect& rowRect) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t left = tree_.LeftPosition();
    const bool columns = tree_.ShowColumns();
    const bool gridColumns = s.VerticalLines && !s.BarStyle;
    Rect focus;
    // The focus rectangle spans the whole row with RowSelect, else the selected column, else just
    // the item's text when there are no columns or no such section.
    if (s.RowSelect) {
        const int32_t right = columns ? tree_.Header().SectionsWidth() - left - (gridColumns ? 1 : 0) - (s.BarStyle ? 1 : 0)
                                      : rowRect.right + 1;
        focus = {rowRect.left - left, rowRect.top, right, rowRect.bottom + 1};
    } else if (TMcHeaderSection* section = columns ? tree_.Header().Sections().Item(s.SelectColumn) : nullptr) {
        focus = {section->Left() - left, rowRect.top, section->Right() - left - (s.VerticalLines ? 1 : 0),
                 rowRect.bottom + 1};
    } else {
        focus = {item->TextLeft + 1 - left, rowRect.top, item->TextRight - 1 - left, rowRect.bottom + 1};
    }
    bool drawFocus = tree_.Focused() || !s.HideFocusRect;
    // Called for every row drawn, focused or not, after the cells and before the focus rectangle
    // and drop marks, which therefore lie on top of whatever it draws.
    tree_.DoItemPostDraw(canvas, item, rowRect, drawFocus);
    if (item == focused_ && drawFocus && s.DrawFocusRect) {
        // The cells leave their own text colour on the canvas; both colours are set back so that
        // the focus pattern does not depend on the last cell drawn.
        canvas.SetBkColor(s.BkColor);
        canvas.SetTextColor(s.TextColor);
        gdi::DrawFocusRect(canvas, focus);
    }
    if (item != dropTarget_) return;
    Rect mark{rowRect.left - left, rowRect.top, columns ? width() - (s.BarStyle ? 1 : 0) : rowRect.right + 1,
              rowRect.bottom + 2};
    const gdi::Brush color = gdi::SolidBrush(DropColor());
    // A line with a short tick at both ends, pointing down for a positive tick and up for a
    // negative one. With y = 20 and tick 3 the ends cover 20 to 23; with y = 39 and tick -3 they
    // cover 36 to 39.
    auto line = [&](int32_t y, int32_t tick) {
        canvas.FillRect({mark.left, y, mark.right, y + 1}, color);
        canvas.FillRect({mark.left, std::min(y, y + tick), mark.left + 1, std::max(y, y + tick) + 1}, color);
        canvas.FillRect({mark.right - 1, std::min(y, y + tick), mark.right, std::max(y, y + tick) + 1}, color);
    };
    switch (s.DragTrgDrawMode) {
    case TDragTargetDraw::ColorFrame: canvas.FrameRect(mark, color); break;
    case TDragTargetDraw::dtdUpColorLine:
    case TDragTargetDraw::dtdUpSelColorLine: line(mark.top, 3); break;
    case TDragTargetDraw::dtdDownColorLine:
    case TDragTargetDraw::dtdDownSelColorLine: line(mark.bottom - 1, -3); break;
    // The rectangle modes need nothing here, as the cells already carry the drop colour.
    default: break;
    }
}

// ---- grid lines

void TMcTreeView::DrawGridLines(gdi::Canvas& canvas) {
    const TMcTreeSettings& s = tree_.Settings();
    // Bar style has no horizontal lines, so without its vertical ones there is nothing to draw.
    if (s.BarStyle && !s.BarStyleVerticalLines) return;
    const gdi::Brush brush = gdi::SolidBrush(s.DivLinesColor);
    const Rect clip = canvas.GetClipBox();
    const int32_t left = tree_.LeftPosition();
    const bool columns = tree_.ShowColumns();
    if (s.HorizontalLines && !s.BarStyle) {
        const int32_t lineHeight = tree_.LineHeight();
        const int32_t right = columns ? tree_.Header().SectionsWidth() - left : width();
        for (int32_t i = 0; i < rows_.Count(); ++i) {
            // The last pixel line of row i, counting on equal heights: at a line height of 20, row
            // 2 has its line at 59.
            const int32_t y = i * lineHeight + lineHeight - 1;
            // The lines only move downwards, so the first one below the view ends the loop.
            if (y >= height()) break;
            if (rows_.At(i)->HorizontalLine) canvas.FillRect(gdi::IntersectRect({0, y, right, y + 1}, clip), brush);
        }
    }
    const TMcHeaderSections& sections = tree_.Header().Sections();
    if (!s.VerticalLines || !columns || sections.Count() == 0) return;
    // Long lines run to the bottom of the view, the others stop where the rows end.
    const int32_t bottom = s.VerticalLinesLong ? height() : SummedRowsHeight();
    for (int32_t index = 0; index < sections.Count(); ++index) {
        const TMcHeaderSection* section = sections.Item(index);
        // A section without width would put its line on the pixel before its own left edge,
        // outside the section.
        if (!section || !section->Visible() || section->Width() <= 0) continue;
        const int32_t x = section->Right() - left - 1;
        canvas.FillRect(gdi::IntersectRect({x, 0, x + 1, bottom}, clip), brush);
    }
}
