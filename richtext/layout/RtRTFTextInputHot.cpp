// TRtRTFTextInput: the hot run under the mouse. Characters of a kind of text
// whose look has an active hot style (a hyperlink, say) light up as one run
// while the mouse is over them: they carry afsHotStyle, the lines holding
// them the hot mark, and the painter shows them in the hot look.
#include "richtext/layout/RtRTFTextInput.h"

#include "foundation/Debug.h"
#include "richtext/model/CharacterAttr.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"

#include <vector>

namespace {

bool IsHotObjectCode(char ch) { return ch == kObjectChar || ch == kCodeOpenChar || ch == kCodeCloseChar; }

}  // namespace

// The hot paragraph is checked against the text before it is touched: the
// text may have lost it since the last mouse move.
bool TRtRTFTextInput::HoldsParagraph(const TParagraph* par) const {
    for (const TParagraph* p = FirstPar(); p; p = p->next) {
        if (p == par) return true;
    }
    return false;
}

// Clears the hot style and hot marks of a paragraph, repainting the lines
// whose characters changed; whether any did.
bool TRtRTFTextInput::ClearHotMarks(TParagraph* par) {
    bool any = false;
    for (TLine* l = par->firstLine; l; l = l->next) {
        l->flags &= ~lfHotMark;
        if (!l->HasAttrs()) continue;
        bool changed = false;
        for (uint32_t i = 0; i <= l->Length(); ++i) {
            TAttr a = GetAttr(l, int32_t(i));
            if (!(a.style & afsHotStyle)) continue;
            a.style &= ~afsHotStyle;
            PutAttr(l, int32_t(i), a);
            changed = true;
        }
        if (changed) RepaintHotLine(par, l);
        any = any || changed;
    }
    return any;
}

// The run: the characters of the kind with the reference of the character
// under the mouse, as far as they go on without a gap, across lines. Every
// character of the paragraph outside it loses the hot style.
void TRtRTFTextInput::MarkHotRun(TParagraph* par, TLine* line, int32_t offset, uint32_t kind, bool objectOnly) {
    const int32_t reference = GetAttr(line, offset).reference;
    const auto belongs = [&](TLine* l, int32_t i) {
        const TAttr a = GetAttr(l, i);
        return i < int32_t(l->Length()) && (a.style & kind) && a.reference == reference;
    };
    struct TRange {
        TLine* line;
        int32_t from, to;
    };
    std::vector<TRange> run;
    int32_t from = offset;
    int32_t to = objectOnly ? offset + 1 : offset;
    if (!objectOnly) {
        while (from > 0 && belongs(line, from - 1)) --from;
        while (to < int32_t(line->Length()) && belongs(line, to)) ++to;
    }
    run.push_back({line, from, to});
    if (!objectOnly && from == 0) {
        for (TLine* l = line->prev; l && l->HasAttrs(); l = l->prev) {
            const int32_t length = int32_t(l->Length());
            if (length < 2) continue;
            int32_t start = length;
            while (start > 0 && belongs(l, start - 1)) --start;
            if (start < length) run.push_back({l, start, length});
            if (start > 0) break;
        }
    }
    if (!objectOnly && to == int32_t(line->Length())) {
        for (TLine* l = line->next; l && l->HasAttrs(); l = l->next) {
            int32_t end = 0;
            while (end < int32_t(l->Length()) && belongs(l, end)) ++end;
            if (end > 0) run.push_back({l, 0, end});
            if (end < int32_t(l->Length())) break;
        }
    }
    const auto inRun = [&](const TLine* l, int32_t i) {
        for (const TRange& r : run) {
            if (r.line == l && i >= r.from && i < r.to) return true;
        }
        return false;
    };
    const bool newParagraph = hotPar_ != par;
    const bool newKind = hotKind_ != kind;
    for (TLine* l = par->firstLine; l; l = l->next) l->flags &= ~lfHotMark;
    hotPar_ = par;
    hotKind_ = kind;
    line->flags |= lfHotMark;
    hotUpdate_.hotLine = line;
    for (TLine* l = par->firstLine; l && l->HasAttrs(); l = l->next) {
        bool changed = false;
        for (uint32_t i = 0; i <= l->Length(); ++i) {
            TAttr a = GetAttr(l, int32_t(i));
            const bool hot = inRun(l, int32_t(i));
            if (bool(a.style & afsHotStyle) == hot) continue;
            a.style = hot ? a.style | afsHotStyle : a.style & ~afsHotStyle;
            PutAttr(l, int32_t(i), a);
            changed = true;
        }
        if (changed || newParagraph || (newKind && l == line)) RepaintHotLine(par, l);
    }
}

void TRtRTFTextInput::UpdateHotStyle(TParagraph* par, TLine* line, int32_t offset) {
    hotUpdate_ = {};
    hotUpdate_.par = par;
    hotUpdate_.offset = offset;
    try {
        if (hotPar_ && !HoldsParagraph(hotPar_)) {
            hotPar_ = nullptr;
            hotKind_ = 0;
        }
        // Leaving the hot paragraph ends its run; it is told once.
        if (hotPar_ && hotPar_ != par) {
            TParagraph* left = hotPar_;
            hotPar_ = nullptr;
            hotKind_ = 0;
            if (ClearHotMarks(left) && OnDeactivateHotStyle) OnDeactivateHotStyle();
        }
        if (par && line && line->HasAttrs()) {
            offset = std::clamp<int32_t>(offset, 0, int32_t(line->Length()));
            hotUpdate_.offset = offset;
            hotUpdate_.attr = GetAttr(line, offset);
            const TAttr& a = hotUpdate_.attr;
            const char ch = offset < int32_t(line->Length()) ? line->CharAt(uint32_t(offset)) : 0;
            const bool isObject = IsHotObjectCode(ch) && (a.style & afsIsObject);
            TCharacterAttr* special = nullptr;
            if (isObject && a.reference) {
                TTextObj* ref = ObjRefs().GetItem(a.reference);
                if (ref) ref->line = line;
                if (ref && dynamic_cast<TRtObjectField*>(ref->object)) special = &FieldObjectTextAttr;
            } else if (!isObject) {
                special = GetSpecialAttr(a);
            }
            if (special && special->HotStyleIsActive()) {
                MarkHotRun(par, line, offset, 1u << special->Kind(), isObject);
            } else {
                if (hotPar_ && OnDeactivateHotStyle) OnDeactivateHotStyle();
                hotPar_ = nullptr;
                hotKind_ = 0;
                ClearHotMarks(par);
            }
        } else if (!par) {
            hotPar_ = nullptr;
            hotKind_ = 0;
        }
    } catch (const std::exception& e) {
        Debug().Log((std::string("rich text: hot text tracking failed: ") + e.what()).c_str());
    } catch (...) {
        Debug().Log("rich text: hot text tracking failed");
    }
    if (hotUpdate_.caretHidden && hotUpdate_.caretWasShown) HostOrNone().ShowCaret();
    if (hotUpdate_.activated && OnActivateHotStyle) {
        OnActivateHotStyle(hotUpdate_.attr, hotUpdate_.par, hotUpdate_.hotLine, hotUpdate_.offset);
    }
}

void TRtRTFTextInput::UpdateHotStyleAt(int32_t x, int32_t y) {
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    const int32_t lx = UnscaleByZoom(x) - LeftInset;
    if (!FirstPar() || !FindLineAtPos(par, line, lx, UnscaleByZoom(y) - TopInset + VertScroll) || !line) {
        UpdateHotStyle(nullptr, nullptr, 0);
        return;
    }
    const int32_t index = CharIndexAtX(par, line, lx);
    // CharIndexAtX rounds to the nearer edge; the character under the point is the one that contains it.
    const int32_t under = index > 0 && lx < CharIndexToX(par, line, index) ? index - 1 : index;
    // Beside the text the mouse is over no character, and a hot run ends.
    if (under >= int32_t(line->Length()) || lx < CharIndexToX(par, line, 0) || lx >= CharIndexToX(par, line, under + 1)) {
        UpdateHotStyle(nullptr, nullptr, 0);
        return;
    }
    UpdateHotStyle(par, line, under);
}

void TRtRTFTextInput::RepaintHotLine(TParagraph* par, TLine* line) {
    if (line == hotUpdate_.hotLine && OnActivateHotStyle && !hotUpdate_.activated) hotUpdate_.activated = true;
    if (!hotUpdate_.caretHidden) {
        hotUpdate_.caretHidden = true;
        hotUpdate_.caretWasShown = HostOrNone().HideCaret();
    }
    if (NoCanvas()) return;
    PrepareCanvasMapping(true);
    RepaintLines({line});
    HostOrNone().CaretPositionChanged();
}
