// TRtRTFTextPaint: objects placed relative to their anchor paragraph. They
// float over the text (which wraps around them as the layout says), at
// their offset in twips from the text area's left edge and from the top of
// the paragraph that holds their anchor character.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Rounding.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

namespace {

bool FindObjectCharIn(const TRtRTFText& text, TParagraph* p, int32_t id, TRtPosition& at) {
    for (TLine* l = p->firstLine; l && l->HasAttrs(); l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            if (l->CharAt(i) != kObjectChar) continue;
            const TAttr a = text.GetAttr(l, int32_t(i));
            if (!(a.style & afsIsObject) || a.reference != id) continue;
            at = {p, l, int32_t(i)};
            return true;
        }
    }
    return false;
}

}  // namespace

// Every key and paint asks for the anchors of the positioned objects: the
// paragraph each was found in last is looked at first.
bool TRtRTFTextPaint::FindObjectChar(int32_t id, TRtPosition& at) {
    if (id <= 0) return false;
    const auto known = objectCharPars_.find(id);
    if (known != objectCharPars_.end() && known->second.epoch == ChainEpoch() && known->second.par &&
        FindObjectCharIn(*this, known->second.par, id, at)) {
        return true;
    }
    for (TParagraph* p = FirstPar(); p; p = p->next) {
        if (!FindObjectCharIn(*this, p, id, at)) continue;
        objectCharPars_[id] = {p, ChainEpoch()};
        return true;
    }
    objectCharPars_.erase(id);
    return false;
}


void TRtRTFTextPaint::RememberAnchor(TTextObj* reference, TParagraph* par) {
    for (const auto& [ref, anchor] : paintedAnchors_) {
        if (ref == reference) return;
    }
    paintedAnchors_.emplace_back(reference, par);
}

gdi::Rect TRtRTFTextPaint::PositionedObjectRect(const TTextObj* reference, TParagraph* anchor) {
    if (!reference || reference->kind != tokParRelative) return {};
    if (!anchor) {
        TRtPosition at;
        if (!FindObjectChar(ObjRefs().FindObjectId(reference), at)) return {};
        anchor = at.par;
    }
    if (!anchor->firstLine || HiddenParagraph(anchor)) return {};
    const int32_t x = LeftInset + TextLeft() + HorzScroll + PixelsX(reference->x);
    const int32_t y = TopInset + anchor->firstLine->yPos - VertScroll + PixelsY(reference->y);
    return {x, y, x + PixelsX(reference->width), y + PixelsY(reference->height)};
}

// The rectangle the painter gives the object: the character's advance, the
// reference's height (the line's without one) standing on the base line.
gdi::Rect TRtRTFTextPaint::ObjectLayoutRect(const TTextObj* reference) {
    if (reference && reference->kind == tokParRelative) return PositionedObjectRect(reference);
    if (!reference || reference->kind != tokInFlow) return {};
    TRtPosition at;
    if (!FindObjectChar(ObjRefs().FindObjectId(reference), at) || HiddenParagraph(at.par)) return {};
    const int32_t left = CharIndexToX(at.par, at.line, at.offset) + LeftInset;
    const int32_t right = CharIndexToX(at.par, at.line, at.offset + 1) + LeftInset;
    const int32_t height = reference->height > 0 ? PixelsY(reference->height) : at.line->height;
    const int32_t baseline = TopInset + at.line->yPos - VertScroll + at.line->baseLine;
    return {left, baseline - height, right, baseline};
}

gdi::Rect TRtRTFTextPaint::ObjectScreenRect(const TTextObj* reference) {
    const gdi::Rect r = ObjectLayoutRect(reference);
    if (r.IsEmpty()) return {};
    return {ScaleByZoom(r.left), ScaleByZoom(r.top), ScaleByZoom(r.right), ScaleByZoom(r.bottom)};
}

// ---- one object painting itself

int32_t TRtRTFTextPaint::UpdateObjectPosition(TRtObjectBase* object) {
    auto* embedded = dynamic_cast<TRtObject*>(object);
    if (!embedded || !embedded->Reference()) return 0;
    embedded->ScreenRect = ObjectScreenRect(embedded->Reference());
    const gdi::Rect& r = embedded->ScreenRect;
    return !r.IsEmpty() && r.bottom > 0 && r.right > 0 && r.top < VisibleHeight && r.left < VisibleWidth ? 1 : 0;
}

int32_t TRtRTFTextPaint::PaintObject(TRtObjectBase* object) {
    auto* embedded = dynamic_cast<TRtObject*>(object);
    if (!canvas_ || NoCanvas() || !embedded || !embedded->Reference()) return 0;
    const gdi::Rect rect = ObjectLayoutRect(embedded->Reference());
    if (rect.IsEmpty()) return 0;
    PrepareCanvasMapping(false);
    embedded->PaintCanvas = canvas_;
    embedded->PaintRect = rect;
    return 1;
}

void TRtRTFTextPaint::PaintObjectWithFrame(TRtObjectBase* object) {
    auto* embedded = dynamic_cast<TRtObject*>(object);
    if (!embedded || !canvas_) return;
    if (!PaintEmbeddedObject(embedded, embedded->PaintRect)) PaintObjectPlaceholder(embedded->PaintRect);
}

// An object that changed paints itself again where it stands, over whatever
// clip the last paint left.
void TRtRTFTextPaint::InvalidateObject(TTextObj* reference) {
    if (!reference || !reference->object || !canvas_ || NoCanvas() || PaintLocked || loading_) return;
    auto* embedded = dynamic_cast<TRtObject*>(reference->object);
    if (!embedded) return;
    embedded->SetReference(reference);
    canvas_->SelectClipRgn(nullptr);
    embedded->Refresh();
}

gdi::Point TRtRTFTextPaint::PositionedOffsetAt(const TTextObj* reference, int32_t x, int32_t y) {
    TRtPosition at;
    if (!reference || !FindObjectChar(ObjRefs().FindObjectId(reference), at) || !at.par->firstLine) {
        return {reference ? reference->x : 0, reference ? reference->y : 0};
    }
    const TTextHeader& h = Header();
    const int32_t left = LeftInset + TextLeft() + HorzScroll;
    const int32_t top = TopInset + at.par->firstLine->yPos - VertScroll;
    return {MulDiv(x - left, 1440, std::max(1, h.LayoutResX)), MulDiv(y - top, 1440, std::max(1, h.LayoutResY))};
}

// Positioned objects are cut out of the clip until EndObjectCutOut, so that
// text painted meanwhile never paints over or under them; a full paint
// counts them as painted and paints them last. The result goes to
// EndObjectCutOut (0: nothing was cut out).
int32_t TRtRTFTextPaint::BeginObjectCutOut() {
    if (loading_ || NoCanvas() || OnPrinter()) return 0;
    int32_t saved = 0;
    for (TRtListItem* item = ObjRefs().First(); item; item = item->next) {
        TTextObj& ref = static_cast<TRtObjReferenceItem*>(item)->obj;
        if (ref.kind != tokParRelative || !ref.object) continue;
        TRtPosition at;
        if (!FindObjectChar(ObjRefs().FindObjectId(&ref), at)) continue;
        const gdi::Rect rect = PositionedObjectRect(&ref, at.par);
        if (rect.IsEmpty() || rect.bottom < 0 || rect.top > VisibleLayoutHeight) continue;
        if (saved == 0) {
            PrepareCanvasMapping(false);
            saved = canvas_->SaveDC();
        }
        canvas_->ExcludeClipRect(rect.left, rect.top, rect.right, rect.bottom);
        RememberAnchor(&ref, at.par);
    }
    return saved;
}

void TRtRTFTextPaint::EndObjectCutOut(int32_t saved) {
    if (saved != 0) canvas_->RestoreDC(saved);
}

// Objects whose anchor this paint drew, and those shown before that still
// meet the window (their anchor may lie above it).
void TRtRTFTextPaint::PaintPositionedObjects() {
    if (loading_ || NoCanvas()) return;
    for (TRtListItem* item = ObjRefs().First(); item; item = item->next) {
        TTextObj& ref = static_cast<TRtObjReferenceItem*>(item)->obj;
        if (ref.kind != tokParRelative || !ref.object) continue;
        TParagraph* anchor = nullptr;
        for (const auto& [painted, par] : paintedAnchors_) {
            if (painted == &ref) anchor = par;
        }
        if (!anchor && !ref.laidOut) continue;
        const gdi::Rect rect = PositionedObjectRect(&ref, anchor);
        if (rect.IsEmpty()) continue;
        const bool selected = SelectedObjectRef == &ref;
        if (!anchor && !selected && (rect.bottom < 0 || rect.top > VisibleLayoutHeight)) continue;
        // The text was cut out under the object: what the object leaves
        // unpainted shows the background.
        if (!(PaintModes & (pmTransparent | pmNoPaper)) &&
            !(BackgroundShown() && PaintBackground(*canvas_, rect, nullptr, nullptr, 0, 0))) {
            canvas_->FillRect(rect, gdi::SolidBrush(GetBackgroundColor()));
        }
        if (!PaintEmbeddedObject(dynamic_cast<TRtObject*>(ref.object), rect)) PaintObjectPlaceholder(rect);
        ref.laidOut = 1;
        ref.laidOutRect = {rect.left - LeftInset - HorzScroll, rect.top - TopInset + VertScroll, rect.Width(),
                           rect.Height()};
    }
}
