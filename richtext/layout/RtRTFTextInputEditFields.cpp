// TRtRTFTextInput: edit fields. While the text is protected except for its
// edit fields (ppAllExceptForEditFields), only the runs between an opening
// and a closing delimiter (the engine's insert-point characters) may be
// edited: the cursor stands right after a field's opening delimiter,
// anywhere inside, or on its closing one, and a move that leaves a field
// lands in the next (or previous) one or goes back.
#include "richtext/layout/RtRTFTextInput.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/TextOptions.h"

namespace {

uint8_t FieldOpenChar() { return RtEngine().InsertPointOpenChar; }
uint8_t FieldCloseChar() { return RtEngine().InsertPointCloseChar; }

}  // namespace

bool TRtRTFTextInput::EditFieldMode() const { return (ProtectedProp & ppAllExceptForEditFields) != 0; }

// ---- walking the text character by character

// The character a position stands on: the next line's first one at the end
// of a wrapped line, 0 at the end of a paragraph.
uint8_t TRtRTFTextInput::FieldCharAt(const TRtPosition& at) {
    const TLine* line = at.line;
    if (at.offset < int32_t(line->Length())) return uint8_t(line->CharAt(uint32_t(at.offset)));
    if (line->next && line->next->Length() > 0) return uint8_t(line->next->CharAt(0));
    return 0;
}

// To the previous character, across lines and paragraphs; false at the text's start.
bool TRtRTFTextInput::FieldStepBack(TRtPosition& at) {
    if (at.offset > int32_t(at.line->Length())) at.offset = int32_t(at.line->Length());
    while (at.offset == 0) {
        if (at.line->prev) {
            at.line = at.line->prev;
        } else if (at.par->prev) {
            at.par = at.par->prev;
            at.line = GetLastLine(at.par);
        } else {
            return false;
        }
        at.offset = int32_t(at.line->Length());
    }
    --at.offset;
    return true;
}

// To the next character: over the end of a wrapped line, onto the end of a
// paragraph, then into the next one; false at the text's end.
bool TRtRTFTextInput::FieldStepForward(TRtPosition& at) {
    const int32_t length = int32_t(at.line->Length());
    if (at.offset < length) {
        ++at.offset;
        if (at.offset < length || !at.line->next) return true;
    }
    if (at.line->next) {
        at.line = at.line->next;
        at.offset = 0;
        return true;
    }
    if (!at.par->next) return false;
    at.par = at.par->next;
    at.line = at.par->firstLine;
    at.offset = 0;
    return true;
}

// A cursor at the end of a wrapped line stands at the start of the next one.
void TRtRTFTextInput::NormaliseFieldPosition(TRtPosition& at) {
    if (at.offset >= int32_t(at.line->Length()) && at.line->next) {
        at.line = at.line->next;
        at.offset = 0;
    }
}

// ---- where the cursor stands

uint8_t TRtRTFTextInput::EditFieldStateAt(TParagraph* par, TLine* line, int32_t offset) {
    EditFieldRef = 0;
    editFieldIsInsertpoint_ = false;
    if (!par || !line) return efsOutside;
    const TRtPosition at{par, line, std::clamp(offset, 0, int32_t(line->Length()))};
    const uint8_t here = FieldCharAt(at);
    if (here == FieldOpenChar()) return efsOutside;
    TRtPosition back = at;
    bool adjacent = true;
    while (true) {
        const TParagraph* before = back.par;
        if (!FieldStepBack(back)) return efsOutside;
        if (back.par != before) adjacent = false;  // a paragraph end lies between
        const uint8_t ch = FieldCharAt(back);
        if (ch == FieldCloseChar()) return efsOutside;
        if (ch == FieldOpenChar()) break;
        adjacent = false;
    }
    const TAttr open = back.line->HasAttrs() ? GetAttr(back.line, back.offset) : TAttr{};
    EditFieldRef = open.reference;
    editFieldIsInsertpoint_ = open.Has(afsIsInsertpoint);
    uint8_t state = (adjacent ? efsAfterOpen : 0) | (here == FieldCloseChar() ? efsOnClose : 0);
    // Typing on the closing delimiter must not overwrite it.
    if (state & efsOnClose) InsertMode = true;
    return state ? state : efsInside;
}

uint8_t TRtRTFTextInput::IsCursorInEditField() { return EditFieldStateAt(Cursor.par, Cursor.line, Cursor.offset); }

// The anchor lies in a field and the cursor between that field's opening
// delimiter and the next delimiter (standing on it included).
bool TRtRTFTextInput::IsSelectionInEditField() {
    if (!SelStart.IsSet() || !Cursor.line) return false;
    TRtPosition open = SelStart;
    if (FieldCharAt(open) == FieldOpenChar()) return false;
    while (true) {
        if (!FieldStepBack(open)) return false;
        const uint8_t ch = FieldCharAt(open);
        if (ch == FieldCloseChar()) return false;
        if (ch == FieldOpenChar()) break;
    }
    TRtPosition cursor = Cursor;
    NormaliseFieldPosition(cursor);
    TRtPosition at = open;
    while (FieldStepForward(at)) {
        TRtPosition here = at;
        NormaliseFieldPosition(here);
        if (here == cursor) return true;
        const uint8_t ch = FieldCharAt(here);
        if (ch == FieldOpenChar() || ch == FieldCloseChar()) return false;
    }
    return false;
}

// ---- keeping the cursor in a field

void TRtRTFTextInput::RememberCursor(bool forward, bool check) {
    remembered_ = {Cursor, forward, check, Cursor.line != nullptr};
}

bool TRtRTFTextInput::EnsureCursorInEditField() {
    if (!EditFieldMode() || !Cursor.line) return true;
    const bool selecting = SelStart.IsSet() && extending_;
    const bool inside = selecting ? IsSelectionInEditField() : IsCursorInEditField() != efsOutside;
    if (inside) {
        remembered_.valid = false;
        return true;
    }
    if (!remembered_.valid) return false;
    Cursor = remembered_.at;
    bool found = false;
    // An extended selection stops at its field's edge: were the cursor to jump
    // into another field, it would part from the selection it extends.
    if (remembered_.check && !selecting) found = remembered_.forward ? FindNextEditField() : FindPrevEditField();
    remembered_.valid = false;
    if (found) {
        ScrollToCursor();
    } else {
        Cursor = remembered_.at;
    }
    return false;
}

// From the cursor: over the current field's closing delimiter to the next
// opening one, and just after it.
bool TRtRTFTextInput::FindNextEditField() {
    TRtPosition at = Cursor;
    if (IsCursorInEditField() != efsOutside) {
        while (FieldCharAt(at) != FieldCloseChar()) {
            if (!FieldStepForward(at)) return false;
        }
    }
    while (FieldCharAt(at) != FieldOpenChar()) {
        if (!FieldStepForward(at)) return false;
    }
    FieldStepForward(at);
    NormaliseFieldPosition(at);
    Cursor = at;
    return true;
}

// From the cursor: back over the current field's opening delimiter to the
// previous closing one, and onto it.
bool TRtRTFTextInput::FindPrevEditField() {
    TRtPosition at = Cursor;
    if (IsCursorInEditField() != efsOutside) {
        do {
            if (!FieldStepBack(at)) return false;
        } while (FieldCharAt(at) != FieldOpenChar());
    }
    do {
        if (!FieldStepBack(at)) return false;
    } while (FieldCharAt(at) != FieldCloseChar());
    Cursor = at;
    return true;
}

// Code 16: just after the opening delimiter before the cursor; code 17: onto
// the next closing one. The cursor stays when there is none.
void TRtRTFTextInput::MoveToFieldEdge(bool toEnd) {
    TRtPosition at = Cursor;
    if (toEnd) {
        while (FieldCharAt(at) != FieldCloseChar()) {
            if (!FieldStepForward(at)) return;
        }
    } else {
        do {
            if (!FieldStepBack(at)) return;
        } while (FieldCharAt(at) != FieldOpenChar());
        FieldStepForward(at);
    }
    NormaliseFieldPosition(at);
    Cursor = at;
}

// A click outside every field goes behind the first opening delimiter of its line, or to the line's end.
void TRtRTFTextInput::PlaceClickInEditField() {
    if (IsCursorInEditField() != efsOutside) return;
    const TLine* line = Cursor.line;
    const int32_t length = int32_t(line->Length());
    Cursor.offset = length;
    for (int32_t i = 0; i < length; ++i) {
        if (uint8_t(line->CharAt(uint32_t(i))) == FieldOpenChar()) {
            Cursor.offset = i + 1;
            break;
        }
    }
    NormaliseFieldPosition(Cursor);
}

bool TRtRTFTextInput::SetCursorFromPoint(int32_t x, int32_t y, bool scroll, bool clearSelection) {
    if (!(PaintModes & pmKeepCursor)) RecheckCursorParagraph(false);
    if (!EditFieldMode()) return TRtRTFTextPaint::SetCursorFromPoint(x, y, scroll, clearSelection);
    RememberCursor(true, false);
    const bool found = TRtRTFTextPaint::SetCursorFromPoint(x, y, scroll, clearSelection);
    if (!found || !Cursor.line) return found;
    PlaceClickInEditField();
    if (EnsureCursorInEditField()) return true;
    HostOrNone().CaretPositionChanged();
    return false;
}

// ---- typing

bool TRtRTFTextInput::CanTypeInEditField(char ch) {
    if (uint8_t(ch) == FieldOpenChar() || uint8_t(ch) == FieldCloseChar()) return false;
    if (IsCursorInEditField() == efsOutside) return false;
    if (editFieldIsInsertpoint_) {
        CurrentAttr.style |= afsAutomatic;
        CurrentAttr.reference = EditFieldRef;
    } else if (CurrentAttr.style & afsAutomatic) {
        // Left over from typing into an insert point's field.
        CurrentAttr.style &= ~afsAutomatic;
        CurrentAttr.reference = 0;
    }
    return true;
}
