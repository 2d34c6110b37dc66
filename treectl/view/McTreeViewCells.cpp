// Tree view: painting the main cell of a row. From the cell's near edge:
// the root column, the connector lines of the levels, the plus/minus
// button, the check box, up to two pictures and the text, whose painted
// extent the item keeps for hit tests, hints and editing.
#include "treectl/view/McTreeView.h"

#include "treectl/support/McGuiUtils.h"
#include "treectl/support/McTools.h"
#include "treectl/tree/McTree.h"
#include "treectl/view/McTreeCellPaint.h"

#include "foundation/Codepage1252.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/FrameControl.h"
#include "platform/gdi/ImageList.h"

using gdi::Rect;

namespace {

// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in an
// item's text from being taken as an underline mark. A style with its own properties replaces the
// whole set with its DrawTextFlags.
constexpr uint32_t kTextFlags = gdi::DT_SINGLELINE | gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS | gdi::DT_VCENTER;

// Hidden siblings are stepped over only when filtered is set; otherwise the direct neighbour is
// returned even if it is hidden. Null means there is no further sibling on that side, and the item
// itself must not be null.
TMcTreeItem* ShownSibling(const TMcTreeItem* item, bool next, bool filtered) {
    TMcTreeItem* s = next ? item->GetNextSibling() : item->GetPrevSibling();
    while (s && filtered && s->Hidden()) s = next ? s->GetNextSibling() : s->GetPrevSibling();
    return s;
}

// Whether the item or one of its ancestors draws lines.
bool LinesOnPath(const TMcTreeItem* item) {
    // The walk ends at the root item, which is never asked, so a null item or the root itself
    // gives false.
    for (const TMcTreeItem* a = item; a && !a->IsRoot(); a = a->ParentItem()) {
        if (!a->SuppressLines()) return true;
    }
    return false;
}

}  // namespace

// Works as a cursor: c.edge starts at the near side of the cell and each drawing step advances it
// past the slot it used, so the order of the calls is the layout. In a mirrored tree the same
// steps run from the right side. The background goes first because everything else is painted over
// it.
void TMcTreeView::DrawMainCell(gdi::Canvas& canvas, TMcTreeItem* item, const Rect& paintRect, const Rect& rowRect) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t left = tree_.LeftPosition(), indent = s.ItemIndent;
    const bool columns = tree_.ShowColumns();
    CellPaint c;
    c.top = rowRect.top;
    // The row rectangle's bottom is inclusive while the cell's is exclusive: a row from 20 to 35
    // gives a cell from 20 to 36.
    c.bottom = rowRect.bottom + 1;
    if (TMcHeaderSection* section = columns ? tree_.Header().Sections().Item(tree_.MainTreeColumn()) : nullptr) {
        // The last pixel column is left to the vertical grid line, so fills and pictures don't
        // paint over it. A section from 120 to 220 with LeftPosition 30 becomes a cell from 90 to
        // 189.
        const int32_t gridColumn = s.VerticalLines && !s.BarStyle ? 1 : 0;
        c.cell = {section->Left() - left, c.top, section->Right() - left - gridColumn, c.bottom};
    } else {
        c.cell = {-left, c.top, paintRect.right - left, c.bottom};
    }
    c.mirrored = s.RightAlignedTree;
    c.edge = c.mirrored ? c.cell.right : c.cell.left;

    // Background
    const TMcCellStyle* style = item->UseStyles() ? &item->MainStyle() : nullptr;
    // Later choices override earlier ones: the row's own background, or else the style's cell
    // color, then the selection, then the drop mark.
    gdi::Color brush = rowBackground_;
    bool fill = rowOwnBackground_;
    if (style && !rowOwnBackground_ && !style->UseParentProps) {
        brush = style->CellColor;
        fill = style->FillTextBack;
    }
    // This decides whether the whole cell is marked. With SelectColumn -1 and no RowSelect it is
    // false, while the wider test in DrawMainText is true, so there the mark covers the text box
    // alone.
    const bool inMain = (columns && s.SelectColumn == tree_.MainTreeColumn()) || s.RowSelect;
    if (SelectionShown(item, inMain)) {
        brush = SelectColor();
        fill = true;
    }
    if (DropMarked(item, inMain)) {
        brush = DropColor();
        fill = true;
    }
    // A brush equal to BkColor is skipped, which counts on the cell already showing that color.
    if (fill && brush != s.BkColor) canvas.FillRect({c.cell.left, c.top, c.cell.right, c.bottom}, gdi::SolidBrush(brush));

    const bool rootColumn = (s.ShowRoot && tree_.ShowLines()) || (tree_.ShowButtons() && s.ShowRootButtons);
    // Without root lines or root buttons only a small margin remains: with an indent of 20 the
    // edge moves 4 pixels instead of 20.
    c.Advance(rootColumn ? indent : indent / 5);
    // The lines must be drawn before the edge moves to the item's level, because DrawTreeLines
    // measures the column of every level from the end of the root column.
    if (tree_.ShowLines() && !item->SuppressLines()) DrawTreeLines(canvas, item, c);
    // Level 0 steps back by one indent, so its button falls into the root column. With an indent
    // of 20 and a root column of 20, level 0 starts at 0 and level 2 at 40.
    c.Advance((item->GetLevel() - 1) * indent);
    // DrawButton uses up one indent even when it draws nothing; this takes that slot back for the
    // branch.
    if (item->GetTopParent()->SuppressButtons()) c.Advance(-indent);
    DrawButton(canvas, item, c);
    if (tree_.ShowCheckboxes() && item->ShowCheckBox()) DrawCheckBox(canvas, item, c);
    // Cleared on each paint, since DrawPictures may be skipped or may leave the first flag unset,
    // and a stale true would outlive the picture.
    item->ImageDrawn = item->ImageDrawn2 = false;
    if (tree_.ShowImages()) DrawPictures(canvas, item, c);
    DrawMainText(canvas, item, c);
}

// ---- connector lines

void TMcTreeView::DrawTreeLine(gdi::Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Rect& cell) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Only the horizontal extent is cut to the cell; the vertical one is drawn as the caller
    // passes it.
    x1 = std::max(x1, cell.left);
    x2 = std::min(x2, cell.right - 1);
    if (x1 > x2) return;
    const TMcTreeSettings& s = tree_.Settings();
    if (s.LinesStyle != gdi::PenStyle::Dot) {
        canvas.MoveTo(x1, y1);
        // LineTo leaves out its end point, so the target lies one pixel further to include the
        // last pixel.
        if (x1 == x2) canvas.LineTo(x1, y2 + 1);
        else canvas.LineTo(x2 + 1, y1);
        return;
    }
    // Every other pixel, on the pixels whose x + y is even, so that the dots
    // of neighbouring segments and rows form one pattern.
    const gdi::Color color = gdi::ResolveColor(s.LinesColor);
    for (int32_t y = y1; y <= y2; ++y) {
        // With x1 = 5 and y = 10 the sum is odd, so the dots start at x = 6. A vertical line at x
        // = 5 gets dots only where y is odd.
        for (int32_t x = x1 + ((x1 + y) & 1); x <= x2; x += 2) canvas.SetPixel(x, y, color);
    }
}

void TMcTreeView::DrawTreeLines(gdi::Canvas& canvas, TMcTreeItem* item, CellPaint& c) {
    const TMcTreeSettings& s = tree_.Settings();
    const bool filtered = tree_.FilteredVisibility();
    const int32_t indent = s.ItemIndent, level = item->GetLevel();
    const int32_t top = c.top, bottom = c.bottom, middle = c.Middle();
    const gdi::Pen saved = canvas.pen();
    canvas.SetPen(gdi::Pen{s.LinesStyle, 1, s.LinesColor});
    // The column of a level: its slot, and the line down its centre.
    auto column = [&](int32_t l) {
        // Works on a copy, so the caller's edge stays where it is. Level 0 gives an advance of
        // minus one indent, which is the root column.
        CellPaint at = c;
        at.Advance((l - 1) * indent);
        return at.Slot(indent);
    };
    auto centre = [&](int32_t l) { return column(l).left + indent / 2; };
    auto vertical = [&](int32_t l, int32_t from, int32_t to) {
        DrawTreeLine(canvas, centre(l), from, centre(l), to, c.cell);
    };

    std::vector<TMcTreeItem*> path;  // the top-level ancestor first
    // Inserting at the front makes the index equal the level: for an item at level 2 the path
    // holds its level 0 ancestor, its parent and the item itself.
    for (TMcTreeItem* a = item; a && !a->IsRoot(); a = a->ParentItem()) path.insert(path.begin(), a);
    if (s.ShowRoot && level > 0 && ShownSibling(path[0], true, filtered)) vertical(0, top, bottom);
    // Each ancestor between the top level and the item gets a line through the full row height
    // when a later sibling is still to come below; without it the line to that sibling would have
    // a gap at this row.
    for (int32_t k = 1; k < level; ++k) {
        if (ShownSibling(path[static_cast<size_t>(k)], true, filtered) && LinesOnPath(path[static_cast<size_t>(k)])) {
            vertical(k, top, bottom);
        }
    }
    const Rect own = column(level);
    const int32_t x = centre(level);
    const bool next = ShownSibling(item, true, filtered) != nullptr;
    // Runs from the centre of the item's column to its far side: a slot from 40 to 60 gives a line
    // from 50 to 59, or from 40 to 50 when mirrored.
    auto connector = [&] {
        if (c.mirrored) DrawTreeLine(canvas, own.left, middle, x, middle, c.cell);
        else DrawTreeLine(canvas, x, middle, own.right - 1, middle, c.cell);
    };
    if (level == 0) {
        if (s.ShowRoot) {
            connector();
            // A top-level item has no parent row above it, so the upper half needs an earlier
            // sibling to connect to. Deeper items draw it unconditionally, as it leads up to the
            // parent.
            if (ShownSibling(item, false, filtered)) vertical(0, top, middle);
            if (next) vertical(0, middle, bottom);
        }
    } else {
        const bool ancestorLines = LinesOnPath(item->ParentItem());
        vertical(level, top, middle);
        connector();
        if (next && ancestorLines) vertical(level, middle, bottom);
    }
    // The pen belongs to the shared canvas; without this, later drawing would use the line pen.
    canvas.SetPen(saved);
}

// ---- button, check box, pictures

void TMcTreeView::DrawButton(gdi::Canvas& canvas, TMcTreeItem* item, CellPaint& c) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t indent = s.ItemIndent;
    // A button appears for visible children or when forced. SuppressButtons overrides both, and a
    // level 0 item also needs ShowRootButtons.
    const bool wanted = tree_.ShowButtons() && (item->HasVisibleChildren() || item->ForceButtons()) &&
                        !item->SuppressButtons() && (s.ShowRootButtons || item->GetLevel() > 0);
    if (wanted) {
        const bool custom = s.CustomPlusMinus;
        const gdi::Bitmap& picture = custom ? (item->Expanded() ? tree_.MinusPicture() : tree_.PlusPicture())
                                            : TCustomMcTree::DefaultButtonPicture(!item->Expanded());
        const int32_t boxWidth = custom ? picture.Width() : 10, boxHeight = custom ? picture.Height() : 10;
        const Rect slot = c.Slot(indent);
        Rect box;
        CenterBox(boxWidth, indent, boxHeight, box, c.Height());
        const int32_t x = slot.left + box.left, y = c.top + box.top;
        // Limited to the slot as well as the cell, so a custom picture wider than the indent can't
        // run into the check box or the text.
        const Rect clip = gdi::IntersectRect(slot, c.cell);
        if (!picture.IsEmpty() && s.PlusMinusTransparent) {
            const Rect shown = gdi::IntersectRect({x, y, x + picture.Width(), y + picture.Height()}, clip);
            if (!shown.IsEmpty()) {
                // Offset turns the visible part into picture coordinates: with x = -4 and a clip
                // starting at 0, copying starts at picture column 4. The bottom left pixel gives
                // the transparent color.
                DrawTransparentBitmapEx(canvas, picture, shown.left, shown.top,
                                        shown.Offset(-x, -y), picture.Pixel(0, picture.Height() - 1));
            }
        } else if (!picture.IsEmpty()) {
            ClippedBlt(canvas, picture, x, y, clip);
        }
    }
    // Done with or without a button, so that the texts of siblings line up.
    c.Advance(indent);
}

void TMcTreeView::DrawCheckBox(gdi::Canvas& canvas, TMcTreeItem* item, CellPaint& c) {
    const TMcTreeSettings& s = tree_.Settings();
    c.Advance(2);
    const TMcCheckBoxType type = item->CheckBoxType();
    const bool disabled = !item->CheckBoxEnabled();
    if (s.CustomCheckboxes) {
        const gdi::Bitmap* strip =
            type == TMcCheckBoxType::ectRadioButton ? tree_.RadioButtonGlyph() : tree_.CheckBoxGlyph();
        // Without a glyph strip only the 2 pixel gap is used up and no room is kept for a box.
        if (!strip || strip->IsEmpty()) return;
        // The strip holds six frames side by side, in pairs of enabled and disabled: 0 and 1
        // unchecked, 2 and 3 checked, 4 and 5 grayed. In a strip 96 wide a disabled checked box is
        // frame 3, which starts at column 48.
        const int32_t w = strip->Width() / 6, h = strip->Height();
        int32_t frame = item->GetChecked() ? 2 : 0;
        if (type == TMcCheckBoxType::ect3SCheckBox && item->CheckBoxState() == TCheckBoxState::cbGrayed) frame = 4;
        frame += disabled ? 1 : 0;
        const Rect slot = c.Slot(w);
        const int32_t y = c.Middle() - h / 2;
        const Rect shown = gdi::IntersectRect({slot.left, y, slot.left + w, y + h}, c.cell);
        if (!shown.IsEmpty()) {
            DrawTransparentBitmapEx(canvas, *strip, shown.left, shown.top,
                                    shown.Offset(frame * w - slot.left, -y), strip->Pixel(0, h - 1));
        }
        c.Advance(w);
        return;
    }
    const int32_t size = s.ItemIndent - 4;
    const Rect slot = c.Slot(size);
    const int32_t y = c.top + (c.Height() - size) / 2;
    uint32_t state = type == TMcCheckBoxType::ectRadioButton ? gdi::DFCS_BUTTONRADIO : gdi::DFCS_BUTTONCHECK;
    if (item->GetChecked()) state |= gdi::DFCS_CHECKED;
    if (type == TMcCheckBoxType::ect3SCheckBox && item->CheckBoxState() == TCheckBoxState::cbGrayed) {
        // The grayed state sets the checked bit as well, whatever GetChecked returned.
        state |= gdi::DFCS_BUTTON3STATE | gdi::DFCS_CHECKED;
    }
    if (disabled) state |= gdi::DFCS_INACTIVE;
    const Rect box{slot.left, y, slot.left + size, y + size};
    // The frame control fits its drawing to the rectangle, so a cut-off box keeps its full size
    // and is clipped instead of being passed a smaller rectangle.
    if (gdi::IntersectRect(box, c.cell) == box) {
        gdi::DrawFrameControl(canvas, box, gdi::DFC_BUTTON, state);
    } else {
        const int32_t level = canvas.SaveDC();
        canvas.IntersectClipRect(c.cell.left, c.cell.top, c.cell.right, c.cell.bottom);
        gdi::DrawFrameControl(canvas, box, gdi::DFC_BUTTON, state);
        canvas.RestoreDC(level);
    }
    // Together with the 2 pixels at the start this makes one indent: at 20, a gap of 2, a box of
    // 16 and a gap of 2.
    c.Advance(s.ItemIndent - 2);
}

void TMcTreeView::DrawPictures(gdi::Canvas& canvas, TMcTreeItem* item, CellPaint& c) {
    const TMcTreeSettings& s = tree_.Settings();
    // Selected takes precedence over focused, and both count only with ChangeStateImage.
    const gdi::ImageList::DrawingStyle look = !s.ChangeStateImage    ? gdi::ImageList::DrawingStyle::Normal
                                              : item->GetSelected()  ? gdi::ImageList::DrawingStyle::Selected
                                              : item == focused_     ? gdi::ImageList::DrawingStyle::Focus
                                                                     : gdi::ImageList::DrawingStyle::Normal;
    auto place = [&](gdi::ImageList& list, int32_t index, bool showEmpty) {
        if (list.IsValidIndex(index)) {
            const gdi::ImageList::DrawingStyle own = list.Style();
            list.SetDrawingStyle(look);
            DrawPicture(canvas, list, index, c);
            // The drawing style is a property of the list itself, so it is put back for whatever
            // is drawn from the list next.
            list.SetDrawingStyle(own);
            return true;
        }
        if (!showEmpty) return false;
        // An empty picture still reserves its width and counts as drawn, so ImageDrawn2 can be
        // true with nothing painted.
        c.Advance(list.Width());
        return true;
    };
    // The second picture lies nearer the edge and is placed first. Without Images2 its index
    // refers to the Images list.
    if (gdi::ImageList* second = s.Images2 ? s.Images2 : s.Images) {
        item->ImageDrawn2 = place(*second, tree_.PictureIndex(item, true), tree_.ShowEmptyImages2());
    }
    if (gdi::ImageList* first = s.Images) {
        const int32_t index = tree_.PictureIndex(item, false);
        if (first->IsValidIndex(index) || tree_.ShowEmptyImages()) {
            // The gap separates two pictures, so it is left out when no second one was placed.
            if (item->ImageDrawn2) c.Advance(s.ItemIndent / 3);
            item->ImageDrawn = place(*first, index, true);
        }
    }
}

// A picture never paints beyond its cell: one that reaches past the cell's
// far side is drawn clipped to it.
bool TMcTreeView::DrawPicture(gdi::Canvas& canvas, const gdi::ImageList& list, int32_t index, CellPaint& c) {
    const Rect slot = c.Slot(list.Width());
    const int32_t y = c.Middle() - list.Height() / 2;
    const Rect box{slot.left, y, slot.right, y + list.Height()};
    const Rect shown = gdi::IntersectRect(box, c.cell);
    if (shown == box) {
        list.Draw(canvas, index, box.left, box.top);
    } else if (!shown.IsEmpty()) {
        const int32_t level = canvas.SaveDC();
        canvas.IntersectClipRect(shown.left, shown.top, shown.right, shown.bottom);
        list.Draw(canvas, index, box.left, box.top);
        canvas.RestoreDC(level);
    }
    // The full width is used up even when the picture was clipped or lay outside the cell, which
    // keeps the positions after it independent of the column width.
    c.Advance(list.Width());
    return true;
}

// ---- the text

void TMcTreeView::DrawMainText(gdi::Canvas& canvas, TMcTreeItem* item, CellPaint& c) {
    const TMcTreeSettings& s = tree_.Settings();
    const int32_t left = tree_.LeftPosition(), indent = s.ItemIndent, main = tree_.MainTreeColumn();
    const bool columns = tree_.ShowColumns();
    TMcHeaderSection* section = columns ? tree_.Header().Sections().Item(main) : nullptr;
    const TMcCellStyle* style = item->UseStyles() ? &item->MainStyle() : nullptr;
    // The extent is kept in content coordinates, so it stays valid when the view scrolls sideways:
    // 60 to 140 on screen with LeftPosition 30 is stored as 90 to 170. The ends may come in either
    // order, as the mirrored tree passes them reversed.
    auto keepExtent = [&](int32_t from, int32_t to) {
        item->TextLeft = std::min(from, to) + left;
        item->TextRight = std::max(from, to) + left;
    };
    if (tree_.OwnerDrawnCell(item, section, item->Text(), style)) {
        // The owner gets everything from the edge to the far side of the cell, including the gap
        // that is taken off only afterwards for the kept extent.
        const Rect r = c.mirrored ? Rect{c.cell.left, c.top, c.edge, c.bottom} : Rect{c.edge, c.top, c.cell.right, c.bottom};
        tree_.DoItemDraw(item, canvas, r, main);
        c.Advance(indent / 3);
        keepExtent(c.edge, c.mirrored ? c.cell.left : c.cell.right);
        return;
    }
    c.Advance(indent / 3);
    if (style && style->DrawStyle == TMcSectionStyle::MchsPictureOnly) {
        if (style->Picture) {
            const gdi::Bitmap& picture = *style->Picture;
            const int32_t x = c.mirrored ? c.edge - picture.Width() : c.edge;
            ClippedBlt(canvas, picture, x, c.Middle() - picture.Height() / 2, c.cell);
        }
        keepExtent(c.edge, c.mirrored ? c.cell.left : c.cell.right);
        return;
    }
    if (style && style->DrawStyle != TMcSectionStyle::MchsText) return;

    CellText look;
    bool background = false;
    look.font = tree_.CellFont(item, style);
    // With no style, or one that uses the parent's properties, the row's text color applies. The
    // item's own colors come in only when it has no style and ParentColors is off.
    if (!style || style->UseParentProps) {
        look.color = rowText_;
        if (!style && !item->ParentColors()) {
            look.color = item->Color();
            if (item->UseBkColor()) {
                look.back = item->BkColor();
                background = true;
            }
        }
        if (style) {
            const TMcSAlignment align = section ? section->Alignment() : TMcSAlignment::hsaLeft;
            look.flags = kTextFlags | (align == TMcSAlignment::hsaCenter  ? gdi::DT_CENTER
                                       : align == TMcSAlignment::hsaRight ? gdi::DT_RIGHT
                                                                          : gdi::DT_LEFT);
        } else {
            look.flags = kTextFlags | (s.RightAlignedText ? gdi::DT_RIGHT | gdi::DT_RTLREADING : gdi::DT_LEFT);
        }
    } else {
        look.color = style->FontColor;
        look.back = style->TextBackColor;
        background = style->FillTextBack;
        look.flags = style->DrawTextFlags;
    }
    // Used only when neither the item nor its style has set a background for the text.
    if (rowOwnBackground_ && !background) {
        look.back = rowBackground_;
        background = true;
    }
    if (s.Tracking && s.UnderlineTracked && item == hot_) look.font.underline = true;
    const bool inMain = s.SelectColumn == -1 || s.SelectColumn == main || s.RowSelect || !columns;
    if (SelectionShown(item, inMain)) {
        look.back = SelectColor();
        look.color = SelectTextColor();
        background = true;
    }
    // Comes after the selection so that a selected row under the mouse takes the focused selection
    // colors; otherwise only the text color changes. The drop mark below is applied last and
    // overrides both.
    if (s.Tracking && item == hot_) {
        const bool selectedHere =
            item->GetSelected() && (s.RowSelect || s.SelectColumn == -1 || (s.SelectColumn == main && columns));
        if (selectedHere) {
            look.back = s.FocusedSelectColor;
            look.color = s.FocusedSelectTextColor;
            background = true;
        } else {
            look.color = s.TrackColor;
        }
    }
    if (DropMarked(item, inMain)) {
        look.back = DropColor();
        look.color = DropTextColor();
        background = true;
    }

    // The font must be set before the text is measured, since TextExtent uses the canvas's current
    // font.
    canvas.SetFont(look.font);
    const std::u16string text = MarkedAnsiToWide(item->Text());
    const int32_t textWidth = canvas.TextExtent(text).cx;
    // The box leaves 1 pixel before the text and 3 after it, up to the far side of the cell. With
    // the edge at 50 and a text 80 wide it runs from 49 to 133; a cell ending at 120 cuts it
    // there, and the default flags then shorten the text with an ellipsis.
    Rect box = c.mirrored ? Rect{std::max(c.edge - textWidth - 3, c.cell.left), c.top, c.edge + 1, c.bottom}
                          : Rect{c.edge - 1, c.top, std::min(c.edge + textWidth + 3, c.cell.right), c.bottom};
    if (box.IsEmpty()) {
        // When the edge has already passed the far side of the cell nothing is painted, and both
        // ends are set to the same point, so the extent has no width.
        item->TextLeft = item->TextRight = box.left + left - 1;
        return;
    }
    if (background) canvas.FillRect(box, gdi::SolidBrush(look.back));
    canvas.SetTextColor(look.color);
    canvas.SetBkMode(gdi::BkMode::Transparent);
    Rect inside{box.left + 1, box.top, box.right, box.bottom};
    gdi::DrawText(canvas, text, inside, look.flags);
    // The kept extent is one pixel wider than the box on each side: a box from 49 to 133 with
    // LeftPosition 30 is stored as 78 to 164.
    item->TextLeft = box.left + left - 1;
    item->TextRight = box.right + left + 1;
}
