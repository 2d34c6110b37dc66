// Tree control: the setters of its settings and what each does once the
// value is stored (repaint the rows or everything, measure again, a new row
// height, count and rebuild the rows, lay the children out again, redraw
// the frame), each inside one update bracket.
#include "treectl/tree/McTree.h"

#include "treectl/items/McUpdateBracket.h"

#include "platform/gdi/ImageList.h"

// The common path of the plain setters. An equal value ends here with no reaction. Otherwise the
// value is stored before React runs, because the reactions read the settings again. Even with no
// reaction bits, React still drops the width cache and marks the tree as changed.
template <typename T>
void TCustomMcTree::Set(T& field, const T& value, uint32_t reactions) {
    if (field == value) return;
    field = value;
    React(reactions);
}

// Any setting may change what rows measure: they are measured again.
void TCustomMcTree::React(uint32_t reactions) {
    // As a named local the bracket stays open until the return, so the flags, the layout and the
    // frame below fall within one update.
    TMcUpdateBracket bracket(*this);
    if (reactions & kLineHeight) NewLineHeight();
    ResetWidthCache();
    // kRemeasure needs no measuring call of its own: the width cache was dropped just above, so
    // repainting the rows is enough to have them measured afresh.
    if (reactions & (kRowsRepaint | kRemeasure)) view_->rowsRepaint = true;
    if (reactions & kFullRepaint) view_->fullRepaint = true;
    if (reactions & kRebuild) {
        // A rebuild implies a fresh count, fresh rows and a full repaint, so callers need not add
        // kRowsDirty or kFullRepaint to kRebuild.
        view_->countStale = view_->rowsDirty = view_->fullRepaint = true;
    }
    if (reactions & kRowsDirty) view_->rowsDirty = true;
    if (reactions & kRelayout) ArrangeChildren();
    if (reactions & kFrame) RedrawFrame();
    changed_ = true;
}

// ---- frame and scroll bars

void TCustomMcTree::SetBorderStyle(TBorderStyle value) { Set(settings_.BorderStyle, value, kRelayout | kFrame); }
void TCustomMcTree::SetFlat(bool value) { Set(settings_.Flat, value, kRelayout | kFrame); }
void TCustomMcTree::SetActiveBorderType(TMcFlatBorderType value) { Set(settings_.ActiveBorderType, value, kFrame); }
void TCustomMcTree::SetInactiveBorderType(TMcFlatBorderType value) { Set(settings_.InactiveBorderType, value, kFrame); }
void TCustomMcTree::SetFlatFocusedScrollbars(bool value) { Set(settings_.FlatFocusedScrollbars, value, kFrame); }

// Written out rather than passed to Set, because UpdateScrollBars has to run after the value is
// stored and before the children are laid out around the bars.
void TCustomMcTree::SetUseCustomScrollBars(bool value) {
    if (value == settings_.UseCustomScrollBars) return;
    settings_.UseCustomScrollBars = value;
    TMcUpdateBracket bracket(*this);
    UpdateScrollBars();
    ArrangeChildren();
    RedrawFrame();
    changed_ = true;
}

void TCustomMcTree::SetForcedScrollBars(TScrollStyle value) {
    if (value == settings_.ForcedScrollBars) return;
    settings_.ForcedScrollBars = value;
    TMcUpdateBracket bracket(*this);
    // Both bars are marked as not shown first, so that UpdateScrollBars decides about them from a
    // clean start instead of from the state left by the former setting.
    horzShown_ = vertShown_ = false;
    UpdateScrollBars();
    ArrangeChildren();
    changed_ = true;
}

void TCustomMcTree::SetHideHorzScrollBar(bool value) { Set(settings_.HideHorzScrollBar, value, kRebuild | kRelayout); }
void TCustomMcTree::SetHideVertScrollBar(bool value) { Set(settings_.HideVertScrollBar, value, kRebuild | kRelayout); }

void TCustomMcTree::SetScrollbarOpposite(bool value) {
    // The side matters for custom bars. With standard ones the value is kept for later and nothing
    // is laid out.
    Set(settings_.ScrollbarOpposite, value, settings_.UseCustomScrollBars ? uint32_t{kRelayout} : 0u);
}

// ---- rows

void TCustomMcTree::SetBkColor(gdi::Color value) { Set(settings_.BkColor, value, kRebuild); }
void TCustomMcTree::SetTextColor(gdi::Color value) { Set(settings_.TextColor, value, kRebuild); }

void TCustomMcTree::SetBarStyle(bool value) {
    if (value == settings_.BarStyle) return;
    TMcUpdateBracket bracket(*this);
    // Stored before the colour setters and DefaultLineHeight run, so whatever they read already
    // reflects the new style. Their own brackets nest inside the one opened above.
    settings_.BarStyle = value;
    // Turning the style on overwrites three colours with the button colours. Turning it off does
    // not bring the former colours back.
    if (value) {
        SetBkColor(clBtnFace);
        SetTextColor(clBtnText);
        SetLinesColor(clBtnShadow);
    }
    // Written straight to the field because SetLineHeight returns at once while AutoLineHeight is
    // on.
    if (settings_.AutoLineHeight) options_.LineHeight = DefaultLineHeight();
    React(kRemeasure | kFullRepaint | kRowsDirty);
}

void TCustomMcTree::SetBarStyleVerticalLines(bool value) {
    Set(settings_.BarStyleVerticalLines, value, settings_.BarStyle ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetAutoLineHeight(bool value) {
    if (value == settings_.AutoLineHeight) return;
    settings_.AutoLineHeight = value;
    // Switching to automatic replaces the height with the default. Switching back leaves the last
    // height in place until SetLineHeight is called.
    if (value) options_.LineHeight = DefaultLineHeight();
    React(kRowsDirty | kFullRepaint);
}

void TCustomMcTree::SetLineHeight(int32_t value) {
    // A height set by hand is ignored, not remembered, while the automatic height is on.
    if (settings_.AutoLineHeight) return;
    // Zero or less asks for the default height. The replacement happens before Set compares, so
    // passing 0 when the default is already in use changes nothing.
    if (value <= 0) value = DefaultLineHeight();
    Set(options_.LineHeight, value, kRowsDirty | kFullRepaint);
}

// A negative indent is raised to 0 before the comparison, so -5 on a tree whose indent is 0 causes
// no repaint.
void TCustomMcTree::SetItemIndent(int32_t value) { Set(settings_.ItemIndent, std::max(value, 0), kFullRepaint); }
// Horizontal lines also bear on the height of a row, hence kLineHeight, which the vertical lines
// do not need.
void TCustomMcTree::SetHorizontalLines(bool value) { Set(settings_.HorizontalLines, value, kLineHeight | kRowsRepaint); }
void TCustomMcTree::SetVerticalLines(bool value) { Set(settings_.VerticalLines, value, kFullRepaint); }

void TCustomMcTree::SetVerticalLinesLong(bool value) {
    Set(settings_.VerticalLinesLong, value, settings_.VerticalLines ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetDivLinesColor(gdi::Color value) {
    // One colour serves both kinds of dividing line, so either kind being on is enough for a
    // repaint.
    const bool lines = settings_.HorizontalLines || settings_.VerticalLines;
    Set(settings_.DivLinesColor, value, lines ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetLinesColor(gdi::Color value) {
    Set(settings_.LinesColor, value, options_.ShowLines ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetLinesStyle(gdi::PenStyle value) {
    Set(settings_.LinesStyle, value, options_.ShowLines ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetShowLines(bool value) { Set(options_.ShowLines, value, kRemeasure); }
void TCustomMcTree::SetShowRoot(bool value) { Set(settings_.ShowRoot, value, kRemeasure); }
void TCustomMcTree::SetShowButtons(bool value) { Set(options_.ShowButtons, value, kRemeasure); }
void TCustomMcTree::SetShowRootButtons(bool value) { Set(settings_.ShowRootButtons, value, kRemeasure); }
void TCustomMcTree::SetCustomPlusMinus(bool value) { Set(settings_.CustomPlusMinus, value, kRemeasure | kFullRepaint); }

void TCustomMcTree::SetPlusPicture(const gdi::Bitmap& picture) {
    // The picture is stored even while custom buttons are off, so it is ready when CustomPlusMinus
    // is turned on. ButtonPictureChanged decides whether anything has to react.
    plusPicture_ = picture;
    ButtonPictureChanged();
}

void TCustomMcTree::SetMinusPicture(const gdi::Bitmap& picture) {
    minusPicture_ = picture;
    ButtonPictureChanged();
}

void TCustomMcTree::ButtonPictureChanged() {
    if (!settings_.CustomPlusMinus) return;
    // This outer bracket keeps the stale count and the reactions of the nested React in one
    // update.
    TMcUpdateBracket bracket(*this);
    view_->countStale = true;
    React(kLineHeight | kRowsRepaint);
}

void TCustomMcTree::SetPlusMinusTransparent(bool value) {
    Set(settings_.PlusMinusTransparent, value, options_.ShowButtons ? uint32_t{kRowsRepaint} : 0u);
}

void TCustomMcTree::SetShowCheckboxes(bool value) { Set(options_.ShowCheckboxes, value, kRemeasure | kFullRepaint); }

void TCustomMcTree::SetCustomCheckboxes(bool value) {
    Set(settings_.CustomCheckboxes, value, options_.ShowCheckboxes ? uint32_t{kFullRepaint} : 0u);
}

// The tree keeps its own copy, so the caller's bitmap may go away afterwards. Null removes the
// glyph and also turns CustomCheckboxes off; passing a glyph does not turn it on.
void TCustomMcTree::SetCheckBoxGlyph(const gdi::Bitmap* glyph) {
    checkBoxGlyph_ = glyph ? std::make_unique<gdi::Bitmap>(*glyph) : nullptr;
    if (!glyph) settings_.CustomCheckboxes = false;
    React(options_.ShowCheckboxes ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetRadioButtonGlyph(const gdi::Bitmap* glyph) {
    radioButtonGlyph_ = glyph ? std::make_unique<gdi::Bitmap>(*glyph) : nullptr;
    // CustomCheckboxes covers check boxes and radio buttons together, so clearing this glyph ends
    // custom drawing for both, even if the check box glyph is still set.
    if (!glyph) settings_.CustomCheckboxes = false;
    React(options_.ShowCheckboxes ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetShowImages(bool value) { Set(options_.ShowImages, value, kRemeasure | kLineHeight); }

void TCustomMcTree::SetShowEmptyImages(bool value) {
    // Space for an empty image matters just when images are on and a list is assigned; otherwise
    // the rows keep their measure.
    const bool measure = options_.ShowImages && settings_.Images;
    Set(options_.ShowEmptyImages, value, measure ? uint32_t{kRemeasure} : 0u);
}

void TCustomMcTree::SetShowEmptyImages2(bool value) {
    const bool measure = options_.ShowImages && settings_.Images;
    Set(options_.ShowEmptyImages2, value, measure ? uint32_t{kRemeasure} : 0u);
}

void TCustomMcTree::SetImages(gdi::ImageList* images) {
    if (images == settings_.Images) return;
    // The field, its subscription and the new list go in together, so the exchange of lists is
    // left to SubscribeImages and there is no assignment here.
    SubscribeImages(settings_.Images, imagesSubscription_, images);
    // During destruction the list may still be detached, but the rows and the view must not be
    // measured again.
    if (destroying_) return;
    TMcUpdateBracket bracket(*this);
    NewLineHeight();
    React(kRowsRepaint);  // the rows are measured again
    // Without columns the content width follows the rows, so it is worked out again after the new
    // line height. A right-aligned tree then applies its left position anew, since that position
    // relates to the width. With columns, the main column is fitted instead, if it exists and
    // sizes itself.
    if (!options_.ShowColumns) {
        view_->UpdateContentWidth();
        if (settings_.RightAlignedTree) SetLeftPosition(options_.LeftPosition);
    } else if (TMcHeaderSection* main = header_->Sections().Item(options_.MainTreeColumn); main && main->AutoSize()) {
        AutoSizeColumn(options_.MainTreeColumn);
    }
}

void TCustomMcTree::SetImages2(gdi::ImageList* images) {
    if (images == settings_.Images2) return;
    SubscribeImages(settings_.Images2, images2Subscription_, images);
    // As in SetImages, nothing is measured once the tree is being destroyed.
    if (destroying_) return;
    TMcUpdateBracket bracket(*this);
    NewLineHeight();
    React(kRowsRepaint);  // the rows are measured again
    if (!options_.ShowColumns) view_->UpdateContentWidth();
}

void TCustomMcTree::SetChangeStateImage(bool value) { Set(settings_.ChangeStateImage, value, kRowsRepaint); }

void TCustomMcTree::SetRightAlignedText(bool value) {
    if (value == settings_.RightAlignedText) return;
    settings_.RightAlignedText = value;
    // The header keeps its own alignment, so it is told before React lays out and repaints, and
    // both change together.
    header_->SetRightAlignedText(value);
    React(kRelayout | kFullRepaint | kFrame);
}

void TCustomMcTree::SetRightAlignedTree(bool value) {
    if (value == settings_.RightAlignedTree) return;
    TMcUpdateBracket bracket(*this);
    settings_.RightAlignedTree = value;
    header_->SetRightAlignedOrder(value);
    if (!options_.ShowColumns) {
        // The mirrored position below is computed from the content width, so the width has to be
        // known first.
        if (!view_->ContentWidthKnown()) view_->UpdateContentWidth();
        // Mirrors the scroll position against the content width: width 500 and position 120 give
        // 380. Going back to left alignment starts again at 0. With columns shown the position is
        // left alone.
        options_.LeftPosition = value ? view_->ContentWidth() - options_.LeftPosition : 0;
    }
    React(kFullRepaint);
}

// ---- columns

void TCustomMcTree::SetShowColumns(bool value) {
    if (value == options_.ShowColumns) return;
    // Columns cannot be turned on without a section to show. Loading is exempt, so the stored
    // value is accepted even if the sections are not there yet.
    if (value && header_->Sections().Count() == 0 && !loading_) return;
    options_.ShowColumns = value;
    ResetWidthCache();
    TMcUpdateBracket bracket(*this);
    view_->countStale = view_->fullRepaint = view_->rowsDirty = true;
    ArrangeChildren();
    changed_ = true;
}

void TCustomMcTree::SetMainTreeColumn(int32_t value) {
    // An index outside the sections falls back to the first column: with three sections, both 3
    // and -1 become 0. An empty header also gives 0.
    if (value < 0 || value >= header_->Sections().Count()) value = 0;
    Set(options_.MainTreeColumn, value, kRowsRepaint);
}

void TCustomMcTree::SetHeaderSections(const TMcHeaderSections& sections) {
    TMcUpdateBracket bracket(*this);
    header_->SetSections(sections);
    React(kRowsRepaint);
}

void TCustomMcTree::SetHeaderHeight(int32_t value) {
    if (loading_) {
        // While loading, the height is just noted in recordedHeaderHeight_ and the header is left
        // as it is.
        recordedHeaderHeight_ = value;
        return;
    }
    TMcUpdateBracket bracket(*this);
    // The height changes and the width is kept. The children are laid out after it because the
    // header's height affects the room left for the view.
    header_->resize(header_->width(), value);
    ArrangeChildren();
    React(kFullRepaint | kRowsDirty);
}

// ---- selection and focus

void TCustomMcTree::SetRowSelect(bool value) {
    settings_.RowSelect = value;
    // FullRowSelect builds on RowSelect, so it is switched off along with it. Turning RowSelect on
    // leaves FullRowSelect as it is.
    if (!value) settings_.FullRowSelect = false;
    React(kRowsDirty | kFullRepaint);
}

void TCustomMcTree::SetAutoExpand(bool value) {
    settings_.AutoExpand = value;
    // AutoExpand and MoveFocusOnCollapse exclude each other: turning one on turns the other off,
    // here and in SetMoveFocusOnCollapse. Turning one off does not turn the other on, so both may
    // be off.
    if (value) options_.MoveFocusOnCollapse = false;
}

void TCustomMcTree::SetMoveFocusOnCollapse(bool value) {
    options_.MoveFocusOnCollapse = value;
    if (value) settings_.AutoExpand = false;
}

void TCustomMcTree::SetFilteredVisibility(bool value) {
    if (value == options_.FilteredVisibility) return;
    options_.FilteredVisibility = value;
    // The items' row counts depend on the filter flag, so they are recounted after it is stored
    // and before React has the view rebuild its rows.
    items_->RecountRows();
    React(kRebuild | kRemeasure | kRowsRepaint);
}

void TCustomMcTree::SetHideSelection(bool value) {
    // The setting shows while the tree is without focus, so a focused tree stores it without
    // repainting the rows.
    Set(settings_.HideSelection, value, !Focused() ? uint32_t{kRowsRepaint} : 0u);
}

void TCustomMcTree::SetHideFocusRect(bool value) {
    Set(settings_.HideFocusRect, value, !Focused() ? uint32_t{kRowsRepaint} : 0u);
}

void TCustomMcTree::SetDrawFocusRect(bool value) {
    if (value == settings_.DrawFocusRect) return;
    settings_.DrawFocusRect = value;
    // Just the focused row carries the rectangle, so that row alone is redrawn, and nothing
    // happens when no item is focused.
    if (TMcTreeItem* focused = FocusedItem()) focused->RedrawItem(true);
}

void TCustomMcTree::SetFocusedSelectColor(gdi::Color value) {
    // These colours are in use while the view is active, or also without focus when the selection
    // is not hidden. In the remaining case the new value is stored and no repaint is asked for.
    const bool shown = view_->IsActiveControl() || !settings_.HideSelection;
    Set(settings_.FocusedSelectColor, value, shown ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetFocusedSelectTextColor(gdi::Color value) {
    const bool shown = view_->IsActiveControl() || !settings_.HideSelection;
    Set(settings_.FocusedSelectTextColor, value, shown ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetHideSelectColor(gdi::Color value) {
    // The exact opposite of the test for the focused colours, so a given state uses one pair or
    // the other: an inactive view with HideSelection on uses this one.
    const bool shown = !view_->IsActiveControl() && settings_.HideSelection;
    Set(settings_.HideSelectColor, value, shown ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetHideSelectTextColor(gdi::Color value) {
    const bool shown = !view_->IsActiveControl() && settings_.HideSelection;
    Set(settings_.HideSelectTextColor, value, shown ? uint32_t{kFullRepaint} : 0u);
}

void TCustomMcTree::SetTrackColor(gdi::Color value) {
    if (value == settings_.TrackColor) return;
    settings_.TrackColor = value;
    if (TMcTreeItem* hot = view_->HotItem()) hot->RedrawItem(true);
}

void TCustomMcTree::SetUnderlineTracked(bool value) {
    if (value == settings_.UnderlineTracked) return;
    settings_.UnderlineTracked = value;
    // The underline appears on the tracked item alone, and just while Tracking is on, so no other
    // row needs a redraw.
    if (settings_.Tracking && view_->HotItem()) view_->HotItem()->RedrawItem(true);
}

void TCustomMcTree::SetRowHotTrack(bool value) {
    if (value == settings_.RowHotTrack) return;
    settings_.RowHotTrack = value;
    if (settings_.Tracking && view_->HotItem()) view_->HotItem()->RedrawItem(true);
}

// ---- dragging

void TCustomMcTree::SetDragTrgDrawMode(TDragTargetDraw value) {
    if (value == settings_.DragTrgDrawMode) return;
    settings_.DragTrgDrawMode = value;
    if (TMcTreeItem* target = view_->DropTarget()) {
        target->RedrawItem(true);
        // repaint() draws at once instead of waiting for the event loop, so the target mark
        // changes its form immediately during a running drag.
        view_->repaint();
    }
}

void TCustomMcTree::SetDragRectAcceptColor(gdi::Color value) {
    if (value == settings_.DragRectAcceptColor) return;
    settings_.DragRectAcceptColor = value;
    if (TMcTreeItem* target = view_->DropTarget()) target->RedrawItem(true);
}

void TCustomMcTree::SetDragRectDenyColor(gdi::Color value) {
    if (value == settings_.DragRectDenyColor) return;
    settings_.DragRectDenyColor = value;
    if (TMcTreeItem* target = view_->DropTarget()) target->RedrawItem(true);
}

void TCustomMcTree::SetFont(const gdi::LogFont& font) {
    if (font == options_.Font) return;
    options_.Font = font;
    // The font affects more than a repaint, so the follow-up is left to FontChanged instead of a
    // set of reaction bits.
    FontChanged();
}
