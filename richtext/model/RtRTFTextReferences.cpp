// TRtRTFText: the text's operations on object references: sizes, the display
// text of text codes, loading referenced objects, owned and pending objects.
#include "richtext/model/RtRTFText.h"

#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/FormatText.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectBase.h"

#include <algorithm>
#include <cctype>

namespace {

// True when the format holds exactly one integer conversion (%d, %u or %x
// with an optional "-", width and precision) besides "%%".
bool IsSinglePageNumberFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // A doubled percent sign is literal text and is stepped over as a pair, so its second half
        // cannot start a conversion.
        if (++i < format.size() && format[i] == '%') continue;
        if (i < format.size() && format[i] == '-') ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
        }
        // The format ended inside a conversion, as in "Page %" or "%-5".
        if (i >= format.size()) return false;
        const char type = LowerAscii(std::string_view(&format[i], 1))[0];
        if (type != 'd' && type != 'u' && type != 'x') return false;
        ++conversions;
    }
    return conversions == 1;
}

}  // namespace

// An empty format means "%d". A format that does not take exactly one integer falls back to the
// bare number: 3 with "Page %d" gives "Page 3", while 3 with "%d of %d" gives "3", as only one
// argument is supplied.
std::string FormatPageNumber(int32_t number, const std::string& format) {
    const std::string use = format.empty() ? std::string("%d") : format;
    if (!IsSinglePageNumberFormat(use)) return std::to_string(number);
    try {
        return UnicodeToAnsi(FormatText(AnsiToUnicode(use), {number}));
    } catch (const Exception&) {
        return std::to_string(number);
    }
}

// A reference that has no id in the list is left untouched. Otherwise the size is stored for any
// kind, but only the kinds tested below trigger a new display.
void TRtRTFText::SetObjectSize(TTextObj* reference, int32_t width, int32_t height) {
    const int32_t id = objRefs_->FindObjectId(reference);
    if (id == 0) return;
    reference->width = width;
    reference->height = height;
    if (reference->kind == tokParRelative || reference->kind == tokPageRelative) {
        InvalidateObject(reference);
        RepaintAll();
        return;
    }
    if (reference->kind != tokInFlow) return;
    // The filter holds this object's id just for the invalidation and then gets its earlier value
    // back, so a filter set by a caller survives.
    const int32_t filter = ReferenceFilter;
    ReferenceFilter = id;
    InvalidateParsWithAttr(afsIsObject);
    ReferenceFilter = filter;
    Refresh(true);
}

// Gives the display text of a text code. text is emptied first, so it stays empty for a null
// reference or another kind of object. Page references are worked out from the bookmark's
// position; the other codes use their stored strings.
void TRtRTFText::GetReferenceText(TTextObj* reference, TParagraph* par, std::string& text, char code, int32_t index,
                                  TLine* line) {
    text.clear();
    if (!reference || reference->kind != tokTextCode) return;
    if (reference->subKind != tosPageRef) {
        // The stored string is set before the event, so it is also the result when no handler is
        // assigned.
        text = reference->subKind == tosBookmark ? reference->name : reference->extra;
        if (OnCodeGetText) {
            OnCodeGetText(Editor, text, reference->name, reference->extra, code == kCodeOpenChar,
                          code == kCodeCloseChar, reference, par, line, index);
        }
        return;
    }
    // With reference objects shown, the field itself is displayed: name "ch1" and extra "%d" give
    // "<PAGEREF ch1> %d".
    if (ViewOptions & rtShowReferenceObjects) {
        text = "<PAGEREF " + reference->name + ">";
        if (!reference->extra.empty()) text += " " + reference->extra;
        return;
    }
    bool done = false;
    if (OnReferenceGetText) OnReferenceGetText(Editor, reference->name, reference->extra, reference, text, done);
    // A handler's text counts only if it sets done; otherwise both outcomes below overwrite it.
    if (done) return;
    std::vector<int32_t> bookmarks;
    objRefs_->CollectNamedRefs(reference->name, tosBookmark, &bookmarks);
    // The page numbers are read from the lines in the walk below, so paging has to be brought up
    // to date first.
    EnsurePagesUpTo(nullptr);
    for (const TParagraph* p = first_; p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            if (!l->HasAttrs()) continue;
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const char c = l->CharAt(i);
                // The cheap character test comes first, so a format is looked up only for
                // characters that can stand for an object.
                if (c != kCodeOpenChar && c != kCodeCloseChar && c != kObjectChar) continue;
                const TAttr& f = attrs_.Format(l->FormatAt(i));
                if (!(f.style & afsIsObject)) continue;
                if (std::find(bookmarks.begin(), bookmarks.end(), f.reference) == bookmarks.end()) continue;
                // Lines that no layout has placed since they were read have no
                // page of their own, nor have those of a header or footer (its
                // chain in place of the body's while it is written or edited).
                const bool placed = !Locked && !(p->flags & pfChanged);
                // Line page numbers count from zero, so a bookmark on a line with pageNumber 4
                // yields "5". The first match in text order decides. The stored result is
                // preferred only while the line is not placed and that result is not empty.
                text = placed || reference->result.empty() ? FormatPageNumber(l->pageNumber + 1, reference->extra)
                                                           : reference->result;
                return;
            }
        }
    }
    // No bookmark of that name was found. "[?]" marks this unless a result is stored or the result
    // is known to be empty.
    text = reference->result.empty() && !reference->emptyResult ? "[?]" : reference->result;
}

// Asks the event for each object not yet loaded. The handler may keep the object, put another in
// its place or set it to null, which leaves the reference without one.
void TRtRTFText::ResolveObjectReferences() {
    for (TRtListItem* i = objRefs_->FirstItem(); i; i = i->next) {
        TTextObj& ref = static_cast<TRtObjReferenceItem*>(i)->obj;
        TRtObjectBase* object = ref.object;
        if (!object || object->Loaded) continue;
        object->SetSlot(&ref.object);
        object->SetReference(&ref);
        bool flag = false;
        TRtObjectBase* given = object;
        if (OnObjectRequest) OnObjectRequest(given, flag);
        if (given != object) {
            // The reference owns its object: a replaced one goes.
            ref.object = given;
            // The old object is cut off from the slot before it is deleted, because the slot
            // already holds its replacement.
            object->SetSlot(nullptr);
            delete object;
            if (given) {
                given->SetOwningText(this);
                given->SetSlot(&ref.object);
            }
        }
        if (ref.object) {
            // A handler that sets flag leaves the object unloaded, so the next call asks for it
            // again.
            ref.object->Loaded = !flag;
            ref.object->SetReference(&ref);
        }
    }
}

// Removes just the list entry; the reference itself is not deleted here.
void TRtRTFText::RemovePendingObject(TTextObj* reference) { std::erase(pendingObjects_, reference); }

void TRtRTFText::FireTextObjectDestroying(TRtObjectBase& object) {
    if (OnTextObjectDestroying && !(Editor && Editor->IsDestroying())) OnTextObjectDestroying(Editor, object);
}

void TRtRTFText::FreeOwnedObjects() noexcept {
    // An exception leaving a noexcept function would end the program, so any that arises while the
    // objects are released is swallowed.
    try {
        ownedObjects_.clear();
    } catch (...) {
    }
}
