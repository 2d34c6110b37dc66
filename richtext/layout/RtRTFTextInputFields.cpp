// TRtRTFTextInput: edit fields. With ppAllExceptForEditFields the whole text
// is protected except runs between the delimiters « and » (engine
// settings): the cursor stands only inside a field (right after its «,
// anywhere before its », or on it), moves that leave a field jump to the
// next or previous one, and typing keeps the delimiters.
#include "richtext/layout/RtRTFTextInput.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextOptions.h"

namespace {

char OpenMark() { return char(RtEngine().InsertPointOpenChar); }
char CloseMark() { return char(RtEngine().InsertPointCloseChar); }

// The character at a place; a paragraph's end counts as a paragraph mark.
char FieldCharAt(const TRtPosition& p) {
    return p.offset < int32_t(p.line->Length()) ? p.line->CharAt(uint32_t(p.offset)) : '\r';
}

// To the character before: across lines and paragraphs to the last character there.
bool StepBack(TRtPosition& p) {
    if (p.offset > 0) {
        --p.offset;
        return true;
    }
    TParagraph* par = p.par;
    TLine* line = p.line->prev;
    while (true) {
        for (; line; line = line->prev) {
            if (line->Length() > 0) {
                p = {par, line, int32_t(line->Length()) - 1};
                return true;
            }
        }
        par = par->prev;
        if (!par) return false;
        line = TRtRTFText::GetLastLine(par);
    }
}

// To the next place: past the end of a wrapped line, but onto a paragraph's end.
bool StepOn(TRtPosition& p) {
    const int32_t length = int32_t(p.line->Length());
    if (p.offset < length) {
        ++p.offset;
        if (p.offset == length && p.line->next) p = {p.par, p.line->next, 0};
        return true;
    }
    if (p.line->next) {
        p = {p.par, p.line->next, 0};
        return true;
    }
    if (!p.par->next || !p.par->next->firstLine) return false;
    p = {p.par->next, p.par->next->firstLine, 0};
    return true;
}

bool StepOnTo(TRtPosition& p, char mark) {
    while (FieldCharAt(p) != mark) {
        if (!StepOn(p)) return false;
    }
    return true;
}

bool StepBackTo(TRtPosition& p, char mark) {
    do {
        if (!StepBack(p)) return false;
    } while (FieldCharAt(p) != mark);
    return true;
}

}  // namespace

bool TRtRTFTextInput::EditFieldMode() const { return (ProtectedProp & ppAllExceptForEditFields) != 0; }

int32_t TRtRTFTextInput::EditFieldStateAt(TParagraph* par, TLine* line, int32_t offset) {
    if (!par || !line) return efOutside;
    const TRtPosition at{par, line, std::clamp(offset, 0, int32_t(line->Length()))};
    TRtPosition q = at;
    int32_t distance = 0;
    while (true) {
        if (!StepBack(q)) return efOutside;
        ++distance;
        const char c = FieldCharAt(q);
        if (c == CloseMark()) return efOutside;
        if (c == OpenMark()) break;
    }
    EditFieldRef = GetAttr(q.line, q.offset).reference;
    const bool onClose = FieldCharAt(at) == CloseMark();
    // Typing on the closing mark must not overwrite it.
    if (onClose) InsertMode = true;
    const int32_t state = (distance == 1 ? efAfterOpen : 0) | (onClose ? efOnClose : 0);
    return state ? state : efInside;
}

int32_t TRtRTFTextInput::IsCursorInEditField() { return EditFieldStateAt(Cursor.par, Cursor.line, Cursor.offset); }

bool TRtRTFTextInput::IsSelectionInEditField() {
    if (!SelStart.IsSet() || EditFieldStateAt(SelStart.par, SelStart.line, SelStart.offset) == efOutside) return false;
    TRtPosition q = SelStart;
    if (!StepBackTo(q, OpenMark())) return false;
    while (StepOn(q)) {
        if (q == Cursor) return true;
        const char c = FieldCharAt(q);
        if (c == OpenMark() || c == CloseMark()) return false;
    }
    return false;
}

void TRtRTFTextInput::RememberCursor(bool forward, bool check) { remembered_ = {Cursor, forward, check}; }

bool TRtRTFTextInput::FindNextEditField(TRtPosition& at) {
    TRtPosition q = at;
    if (EditFieldStateAt(q.par, q.line, q.offset) != efOutside && !StepOnTo(q, CloseMark())) return false;
    if (!StepOnTo(q, OpenMark()) || !StepOn(q)) return false;
    at = q;
    return true;
}

bool TRtRTFTextInput::FindPrevEditField(TRtPosition& at) {
    TRtPosition q = at;
    if (EditFieldStateAt(q.par, q.line, q.offset) != efOutside && !StepBackTo(q, OpenMark())) return false;
    if (!StepBackTo(q, CloseMark())) return false;
    at = q;
    return true;
}

bool TRtRTFTextInput::EnsureCursorInEditField() {
    if (!EditFieldMode() || !Cursor.par) return true;
    const bool inside = SelStart.IsSet() && extending_ ? IsSelectionInEditField() : IsCursorInEditField() != efOutside;
    if (inside) return true;
    TRtPosition found = remembered_.at;
    if (remembered_.check && found.IsSet() &&
        (remembered_.forward ? FindNextEditField(found) : FindPrevEditField(found))) {
        Cursor = found;
        ScrollToCursor();
        return false;
    }
    if (remembered_.at.IsSet()) Cursor = remembered_.at;
    return false;
}

// Codes 0 and 16: just after the field's «; 1 and 17: onto its ».
void TRtRTFTextInput::PlaceInEditField(bool atEnd) {
    TRtPosition q = Cursor;
    if (atEnd) {
        if (StepOnTo(q, CloseMark())) Cursor = q;
        return;
    }
    if (StepBackTo(q, OpenMark()) && StepOn(q)) Cursor = q;
}

bool TRtRTFTextInput::CanTypeInEditField(char ch) {
    if (ch == OpenMark() || ch == CloseMark()) return false;
    return IsCursorInEditField() != efOutside;
}

// A click outside every field lands behind the first « of its line (or at its end).
bool TRtRTFTextInput::SetCursorFromPoint(int32_t x, int32_t y, bool scroll, bool clearSelection) {
    const TRtPosition before = Cursor;
    const bool result = TRtRTFTextPaint::SetCursorFromPoint(x, y, scroll, clearSelection);
    if (!EditFieldMode() || !Cursor.par || !Cursor.line) return result;
    if (IsCursorInEditField() == efOutside) {
        const TLine* line = Cursor.line;
        int32_t offset = int32_t(line->Length());
        for (uint32_t i = 0; i < line->Length(); ++i) {
            if (line->CharAt(i) == OpenMark()) {
                offset = int32_t(i) + 1;
                break;
            }
        }
        Cursor.offset = offset;
    }
    remembered_ = {before, false, false};
    const bool extendingBefore = extending_;
    extending_ = false;
    const bool inside = EnsureCursorInEditField();
    extending_ = extendingBefore;
    if (!inside) {
        UpdateCaretPos();
        return false;
    }
    UpdateCaretPos();
    return result;
}
