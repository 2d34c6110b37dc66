// Tree control: the columns. Cell pictures and fonts, measuring cells,
// sizing columns to their widest cell, and the reactions to what the header
// reports (resizing, moving, showing, creating and deleting sections, their
// changed settings, buttons, drawing, mouse and the header's own size).
#include "treectl/tree/McTree.h"

#include "treectl/items/McUpdateBracket.h"
#include "treectl/support/McTools.h"

#include "foundation/Codepage1252.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/ImageList.h"

#include <cmath>

namespace {

// The canvas the tree measures texts on.
gdi::BitmapCanvas& MeasureCanvas() {
    // One canvas per thread, made on first use and kept, so measuring many cells doesn't create a
    // canvas each time. A single pixel is enough because texts are only measured on it, never
    // drawn.
    static thread_local gdi::BitmapCanvas canvas(1, 1);
    return canvas;
}

// Returns the width and hands the height back through the reference. DT_CALCRECT makes DrawText
// grow the empty rectangle to the text's extent instead of drawing. The font is set on every call
// because the canvas is shared and still holds the previous cell's font.
int32_t TextWidth(const gdi::LogFont& font, const std::string& text, uint32_t extraFlags, int32_t& height) {
    gdi::BitmapCanvas& canvas = MeasureCanvas();
    canvas.SetFont(font);
    gdi::Rect r{0, 0, 0, 0};
    gdi::DrawText(canvas, MarkedAnsiToWide(text),
                  r, gdi::DT_CALCRECT | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX | extraFlags);
    height = r.Height();
    return r.Width();
}

}  // namespace

// ---- pictures and fonts of cells

bool TCustomMcTree::StateImageApplies(const TMcTreeItem* item) const {
    // An expanded item counts only while it has visible children; with all of them hidden it keeps
    // its plain picture.
    return item->Focused() || item->GetSelected() || item->Cut() || (item->Expanded() && item->HasVisibleChildren());
}

// Looks up the state picture when StateImageApplies, then falls back to the plain one if that is
// -1. The event is raised only on this fallback and may replace the index it receives. With state
// index -1 and plain index 5, the handler is given 5; with state index 3, it isn't called.
// Measuring comes through here too, so handlers also run when nothing is being painted.
int32_t TCustomMcTree::PictureIndex(TMcTreeItem* item, bool second) {
    const bool state = StateImageApplies(item);
    int32_t index = second ? (state ? item->StateImageIndex2() : item->ImageIndex2())
                           : (state ? item->StateImageIndex() : item->ImageIndex());
    if (index != -1) return index;
    index = second ? item->ImageIndex2() : item->ImageIndex();
    if (second && OnItemPicDraw2) OnItemPicDraw2(*this, item, index);
    if (!second && OnItemPicDraw) OnItemPicDraw(*this, item, index);
    return index;
}

// Starts from the tree's font. A style with its own properties then decides alone and the item's
// flags are not read; a style with UseParentProps is treated like no style.
gdi::LogFont TCustomMcTree::CellFont(const TMcTreeItem* item, const TMcCellStyle* style) const {
    gdi::LogFont font = options_.Font;
    if (style && !style->UseParentProps) {
        if (!style->FontName.empty()) font.faceName = style->FontName;
        // Points become pixels at 96 per inch, and the negative sign tells GDI that this is the
        // character height, not the cell height: 9 points give -12. A size of zero or less keeps
        // the tree's height.
        if (style->FontSize > 0) font.height = -static_cast<int32_t>(std::lround(style->FontSize * 96.0 / 72.0));
        font.weight = (style->FontStyles & fsBold) ? gdi::FW_BOLD : gdi::FW_NORMAL;
        font.italic = (style->FontStyles & fsItalic) != 0;
        font.underline = (style->FontStyles & fsUnderline) != 0;
        font.strikeOut = (style->FontStyles & fsStrikeOut) != 0;
        return font;
    }
    // An item that follows its parent style keeps the tree's font unchanged. Otherwise its flags
    // replace all four attributes, so a bold tree font turns normal for an item that isn't bold.
    if (!item->ParentStyle()) {
        font.weight = item->Bold() ? gdi::FW_BOLD : gdi::FW_NORMAL;
        font.italic = item->Italic();
        font.underline = item->Underlined();
        font.strikeOut = item->StrikeOut();
    }
    return font;
}

// ---- measuring

void TCustomMcTree::MeasureCell(TMcTreeItem* item, int32_t sectionIndex, gdi::Point& size) {
    if (sectionIndex == -1 || sectionIndex == options_.MainTreeColumn) MeasureMainCell(item, size);
    else MeasureColumnCell(item, sectionIndex, size);
}

// The section's style counts only with OwnerDrawByColumn; without it, the cell's text must equal
// the mask. Whichever applies, a cell style can still make a single cell owner-drawn. The section
// may be null, in which case only that last test can succeed in column mode.
bool TCustomMcTree::OwnerDrawnCell(const TMcTreeItem* item, const TMcHeaderSection* section, const std::string& text,
                                   const TMcCellStyle* style) const {
    if (settings_.OwnerDrawByColumn ? section && section->Style() == TMcSectionStyle::MchsOwnerDraw
                                    : text == settings_.OwnerDrawMask) {
        return true;
    }
    return item->UseStyles() && style && style->DrawStyle == TMcSectionStyle::MchsOwnerDraw;
}

// Adds up the row's parts from left to right: root slot, level indent, check box, pictures,
// margin, content and end gap. With an indent of 20, lines and root shown, level 2 and no box or
// pictures, the text is preceded by 20 + 40 + 12 = 72 pixels.
void TCustomMcTree::MeasureMainCell(TMcTreeItem* item, gdi::Point& size) {
    const int32_t indent = settings_.ItemIndent;
    size.y = options_.LineHeight;
    int32_t width = (settings_.ShowRoot && options_.ShowLines) || (options_.ShowButtons && settings_.ShowRootButtons)
                        ? indent
                        : indent / 5;
    width += item->GetLevel() * indent;
    if (options_.ShowCheckboxes && item->ShowCheckBox()) width += 2 + CheckBoxSlot(item);
    if (options_.ShowImages) {
        bool second = false;
        // Second pictures come from the main list when no separate list is set.
        const gdi::ImageList* list2 = settings_.Images2 ? settings_.Images2 : settings_.Images;
        if (list2 && (list2->IsValidIndex(PictureIndex(item, true)) || options_.ShowEmptyImages2)) {
            width += list2->Width();
            second = true;
        }
        const gdi::ImageList* list = settings_.Images;
        if (list && (list->IsValidIndex(PictureIndex(item, false)) || options_.ShowEmptyImages)) {
            // The gap separates two pictures, so it is added only when the second one was counted.
            if (second) width += indent / 3;
            width += list->Width();
        }
    }
    const TMcHeaderSection* section = options_.ShowColumns ? header_->Sections().Item(options_.MainTreeColumn) : nullptr;
    const TMcCellStyle* style = item->UseStyles() ? &item->MainStyle() : nullptr;
    // The division comes first and drops the remainder: an indent of 19 gives 9, not 11.
    // MeasureColumnCell computes its margin the same way, so keep the two alike.
    width += (indent / 5) * 3;
    if (OwnerDrawnCell(item, section, item->Text(), style)) {
        gdi::Point owner;
        // The main cell is reported as column -1, whatever MainTreeColumn is. Only the width of
        // the answer is used; the height stays the line height.
        if (OnMeasureCell) OnMeasureCell(*this, item, -1, owner);
        width += owner.x;
    } else if (!style || style->DrawStyle == TMcSectionStyle::MchsText) {
        int32_t height = 0;
        width += TextWidth(CellFont(item, style), item->Text(), settings_.RightAlignedText ? gdi::DT_RTLREADING : 0,
                           height);
        size.y = std::max(size.y, height + 1);
    } else if (style->DrawStyle == TMcSectionStyle::MchsPictureOnly && style->Picture) {
        width += style->Picture->Width() + 3;
    }
    width += settings_.VerticalLines ? 4 : 2;
    size.x = width;
}

// The width a check box takes in the main cell after its 2-pixel gap. The
// custom glyph strip is the one the item's box is drawn from.
int32_t TCustomMcTree::CheckBoxSlot(const TMcTreeItem* item) const {
    // Without custom glyphs the slot follows the indent: 20 gives 22, or 24 with the caller's gap.
    if (!settings_.CustomCheckboxes) return settings_.ItemIndent + 2;
    const gdi::Bitmap* strip =
        item->CheckBoxType() == TMcCheckBoxType::ectRadioButton ? radioButtonGlyph_.get() : checkBoxGlyph_.get();
    // The slot is one sixth of the strip, so 96 pixels give 16. With no strip loaded, only the
    // caller's gap remains.
    return strip ? strip->Width() / 6 : 0;
}

void TCustomMcTree::MeasureColumnCell(TMcTreeItem* item, int32_t column, gdi::Point& size) {
    const TMcHeaderSection* section = header_->Sections().Item(column);
    // An item's style list has no entry for the main column, so columns after it shift down by
    // one. With main column 1, column 0 uses entry 0 and column 2 uses entry 1. Columns past the
    // end of the list take the main style.
    const int32_t entry = column > options_.MainTreeColumn ? column - 1 : column;
    const TMcCellStyle* style = nullptr;
    if (item->UseStyles()) style = entry < item->StylesCount() ? item->GetStyle(entry) : &item->MainStyle();
    const std::string text = item->CellText(column);
    const int32_t margin = (settings_.ItemIndent / 5) * 3;
    if (OwnerDrawnCell(item, section, text, style)) {
        if (OnMeasureCell) OnMeasureCell(*this, item, column, size);
        size.x += margin;
    } else if (style && style->DrawStyle == TMcSectionStyle::MchsPictureOnly && style->Picture) {
        size = {style->Picture->Width(), style->Picture->Height()};
    } else if (!style || style->DrawStyle == TMcSectionStyle::MchsText) {
        int32_t height = 0;
        // A password column is measured by its placeholder, so its width gives nothing away about
        // the real text's length.
        const int32_t width = TextWidth(CellFont(item, style), section && section->Password() ? kPasswordText : text,
                                        settings_.RightAlignedText ? gdi::DT_RTLREADING : 0, height);
        size.x = margin + width + 2 + 2;
        size.y = std::max(options_.LineHeight, height + 2 + 1);
    } else {
        // Other styles, and picture cells without a picture, have no width and so never widen the
        // column.
        size = {0, options_.LineHeight};
    }
}

// Returns the largest cell width, or 0 for an index past the last section. With shownOnly, a
// collapsed item is measured but its descendants are skipped; a hidden one is skipped together
// with them while filtering is on. This relies on allItems_ listing descendants directly after
// their ancestor: the first item outside the subtree ends the skip.
int32_t TCustomMcTree::WidestCell(int32_t sectionIndex, bool shownOnly) {
    if (sectionIndex >= header_->Sections().Count()) return 0;
    int32_t widest = 0;
    TMcTreeItem* skipping = nullptr;
    for (TMcTreeItem* item : allItems_) {
        if (skipping && item->IsUnder(skipping)) continue;
        skipping = nullptr;
        if (shownOnly && options_.FilteredVisibility && item->Hidden()) {
            skipping = item;
            continue;
        }
        gdi::Point size;
        MeasureCell(item, sectionIndex, size);
        widest = std::max(widest, size.x);
        if (shownOnly && !item->Expanded()) skipping = item;
    }
    return widest;
}

int32_t TCustomMcTree::CaptionWidth(TMcHeaderSection* section) {
    int32_t textWidth = 0;
    return header_->MeasureSectionWidth(section, textWidth);
}

// The caption sets the lower limit: caption 60 and widest cell 85 ask for 85, while an empty tree
// asks for 60. Nothing is done during an update, so the sizing has to be requested again
// afterwards.
void TCustomMcTree::AutoSizeColumn(int32_t column) {
    if (updateCount_ > 0) return;
    TMcHeaderSection* section = header_->Sections().Item(column);
    if (!section || !section->AutoSize()) return;
    section->SetWidth(std::max(CaptionWidth(section), WidestCell(column, true)));
    SectionResized(section);
}

void TCustomMcTree::AutoSizeAllColumns() {
    // Resizing a column raises events whose handlers may lead back here; the flag makes such a
    // nested call return at once instead of starting another pass.
    if (columnSizing_ || updateCount_ > 0) return;
    const TMcFlagScope sizing(columnSizing_);
    for (int32_t i = 0; i < header_->Sections().Count(); ++i) AutoSizeColumn(i);
}

// ---- reactions to the header

void TCustomMcTree::BindHeader() {
    // The handlers capture this tree, so the header must not raise events after the tree is gone.
    // They read the tree's own events when called, so a handler assigned after binding is still
    // reached.
    TMcHeader& h = *header_;
    h.OnSectionResize = [this](TCustomMcHeader&, TMcHeaderSection* s) { SectionResized(s); };
    h.OnSectionClick = [this](TCustomMcHeader&, TMcHeaderSection* s) { SectionClicked(s); };
    h.OnSectionMove = [this](TCustomMcHeader&, TMcHeaderSection* s, int32_t from, int32_t to) {
        SectionMoved(s, from, to);
    };
    h.OnSectionShowHide = [this](TCustomMcHeader&, TMcHeaderSection* s) { SectionShownOrHidden(s); };
    h.OnSectionDelete = [this](TCustomMcHeader&, TMcHeaderSection* s) { SectionDeleted(s); };
    h.OnSectionCreate = [this](TCustomMcHeader&, TMcHeaderSection* s) { SectionCreated(s); };
    h.OnSectionChange = [this](TCustomMcHeader&, TMcHeaderSection* s, TSectionChangeMode c) { SectionChanged(s, c); };
    h.OnSectionAutoSize = [this](TCustomMcHeader&, TMcHeaderSection* s) { SectionAutoSizeRequest(s); };
    // Shared by expand and collapse. The user's event runs first, before the update opens and the
    // repaint is requested. Both handlers hold a copy, since this local ends with BindHeader.
    auto expanded = [this](TMcHeaderSection* s, const SectionEvent& event) {
        if (event) event(*this, s);
        TMcUpdateBracket bracket(*this);
        view_->fullRepaint = true;
        changed_ = true;
    };
    h.OnSectionExpand = [this, expanded](TCustomMcHeader&, TMcHeaderSection* s) { expanded(s, OnHeaderSectionExpand); };
    h.OnSectionCollapse = [this, expanded](TCustomMcHeader&, TMcHeaderSection* s) {
        expanded(s, OnHeaderSectionCollapse);
    };
    h.OnSectionDraw = [this](TCustomMcHeader& sender, TMcHeaderSection* s, gdi::Canvas& c, const gdi::Rect& r, bool p) {
        if (OnHeaderColumnDraw) OnHeaderColumnDraw(sender, s, c, r, p);
    };
    h.OnFilterCall = [this](TCustomMcHeader&, TMcHeaderSection* s) {
        if (OnHeaderSectionFilterCall) OnHeaderSectionFilterCall(*this, s->Index());
    };
    h.OnMouseDown = [this](TCustomMcHeader& sender, Qt::MouseButton b, Qt::KeyboardModifiers shift, int32_t x,
                           int32_t y) {
        // An open cell editor is closed before the user's handler sees the press, so the handler
        // finds no edit in progress.
        if (view_->Editor()) view_->EndEdit(true);
        if (OnHeaderMouseDown) OnHeaderMouseDown(sender, b, shift, x, y);
    };
    h.OnResize = [this](TCustomMcHeader&) { HeaderResized(); };
    h.OnHeaderLookup = [this](TCustomMcHeader&, TMcHeaderSection* s, std::string& text) { HeaderLookup(s, text); };
    h.OnHeaderLookupDone = [this](TCustomMcHeader&, TMcHeaderSection* s, const std::string& text, bool accepted) {
        if (OnHeaderLookupDone) OnHeaderLookupDone(*this, s, text, accepted);
    };
}

void TCustomMcTree::SectionResized(TMcHeaderSection* section) {
    TMcUpdateBracket bracket(*this);
    // Raised inside the update bracket, unlike the move event in SectionMoved, which waits until
    // its bracket has closed.
    if (OnHeaderColumnResize) OnHeaderColumnResize(*this, section->Index());
    view_->rowsRepaint = view_->rowsDirty = true;
    if (settings_.VerticalLines) view_->fullRepaint = true;
    changed_ = true;
}

void TCustomMcTree::SectionMoved(TMcHeaderSection* section, int32_t oldPos, int32_t newPos) {
    {
        TMcUpdateBracket bracket(*this);
        view_->fullRepaint = true;
        changed_ = true;
    }
    if (OnHeaderColumnMove) OnHeaderColumnMove(*this, section, oldPos, newPos);
}

void TCustomMcTree::SectionShownOrHidden(TMcHeaderSection*) {
    TMcUpdateBracket bracket(*this);
    view_->fullRepaint = true;
    view_->SetContentWidth(-1);
    // Once the sections are narrower than the view there is nothing to scroll, so the left offset
    // returns to 0. The option and the header's position are set together because HeaderResized
    // copies the option back to the header.
    if (header_->SectionsWidth() < view_->width()) {
        header_->update();
        options_.LeftPosition = 0;
        header_->SetLeftPos(0);
    }
    changed_ = true;
}

void TCustomMcTree::SectionDeleted(TMcHeaderSection*) {
    TMcUpdateBracket bracket(*this);
    // This must come before the ShowColumns test below, which depends on its result when the last
    // section goes.
    if (header_->Sections().Count() == 0) SetShowColumns(false);
    if (options_.ShowColumns) view_->rowsDirty = true;
    else view_->SetContentWidth(-1);
    // Keeps the main column a valid index: 3 with three sections left becomes 0. With no sections
    // left it is 0 as well.
    if (options_.MainTreeColumn >= header_->Sections().Count()) options_.MainTreeColumn = 0;
    ArrangeChildren();
    changed_ = true;
}

void TCustomMcTree::SectionCreated(TMcHeaderSection*) {
    TMcUpdateBracket bracket(*this);
    changed_ = true;
    ArrangeChildren();
}

void TCustomMcTree::SectionChanged(TMcHeaderSection* section, TSectionChangeMode change) {
    if (!section->Visible()) return;
    // A section's style affects cells only with OwnerDrawByColumn, as in OwnerDrawnCell, so other
    // style changes need no repaint. Changes not named here are ignored.
    if (change == TSectionChangeMode::scmAlign ||
        (change == TSectionChangeMode::scmStyle && settings_.OwnerDrawByColumn)) {
        TMcUpdateBracket bracket(*this);
        view_->fullRepaint = true;
        changed_ = true;
    } else if (change == TSectionChangeMode::scmPassword) {
        view_->update();
    }
}

// Tries three answers in order: a column that sizes itself, the tree-wide option, then the user's
// event. The event is therefore raised only when the tree doesn't do the sizing itself.
void TCustomMcTree::SectionAutoSizeRequest(TMcHeaderSection* section) {
    const int32_t index = section->Index();
    if (section->AutoSize()) {
        AutoSizeColumn(index);
    } else if (settings_.AutoResizeColumns) {
        section->SetWidth(std::max(CaptionWidth(section), WidestCell(index, true)));
        SectionResized(section);
    } else if (OnHeaderSectionAutoSize) {
        OnHeaderSectionAutoSize(*this, index);
    }
}

void TCustomMcTree::HeaderResized() {
    // A resize reported during painting is dropped entirely, including the user's event, so
    // painting doesn't request another repaint.
    if (view_->IsPainting()) return;
    {
        TMcUpdateBracket bracket(*this);
        view_->rowsRepaint = view_->rowsDirty = true;
        changed_ = true;
        // Only a new height changes the room left for rows, so a mere width change skips the
        // recount and the rearranging.
        if (header_->height() != lastHeaderHeight_ && options_.ShowColumns) {
            view_->fullRepaint = view_->countStale = true;
            ArrangeChildren();
        }
        // The tree's option is the authority for horizontal scrolling; a header that has drifted
        // from it is moved back.
        if (header_->LeftPos() != options_.LeftPosition) header_->SetLeftPos(options_.LeftPosition);
    }
    if (OnHeaderResize) OnHeaderResize(*this);
}
