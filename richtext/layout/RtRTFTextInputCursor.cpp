// TRtRTFTextInput: moving the cursor by characters, lines, words, windows
// and the editor's movement codes, extending the selection as it moves. A
// goal column keeps vertical moves in the column where they started.
#include "richtext/layout/RtRTFTextInput.h"

#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

bool IsWordChar(char ch) { return uint8_t(ch) > 64 || (ch >= '0' && ch <= '9'); }
bool IsWhite(char ch) { return ch == ' ' || ch == kTabChar; }

// The classes the word keys step by, of a line's bytes: the second byte of a
// double-byte letter is a letter as its first byte is, whatever its code.
struct TWordClasses {
    const TLine* line;
    std::vector<bool> second;  // of the line's bytes

    TWordClasses(const TRtRTFText& text, const TParagraph* par, const TLine* l)
        : line(l), second(text.SecondBytesOfLine(par, l)) {}
    bool Second(int32_t at) const { return !second.empty() && second[size_t(at)]; }
    bool White(int32_t at) const { return IsWhite(line->CharAt(uint32_t(at))); }  // never a second byte
    bool Word(int32_t at) const { return Second(at) || IsWordChar(line->CharAt(uint32_t(at))); }
};

}  // namespace

// ---- the frame of every move

void TRtRTFTextInput::StartSelectionAtCursor(bool extend) {
    if (!extend) {
        extending_ = false;
        return;
    }
    // An anchor that went with the text it held (typed over, deleted, undone) is set anew at the cursor.
    const bool anchored = extending_ && SelStart.IsSet();
    if (!anchored && !(SelEnd.IsSet() && SelEnd == Cursor)) UpdateSelection(Cursor.par, Cursor.line, true, 0, Cursor.offset);
    extending_ = true;
}

// forward: the direction in which a move that leaves an edit field looks for
// the next one; checkField false for moves that place the cursor in a field themselves.
template <typename Move>
void TRtRTFTextInput::CursorMove(bool extend, bool scroll, bool forward, bool checkField, Move&& move) {
    if (PaintModes & pmKeepCursor) return;
    if (!Cursor.par || !Cursor.line) return;
    // (A vertical move goes on with its run when it ends: EndVerticalMove.)
    EndVerticalRun();
    // Moves go by the lines, which get their breaks first where they wait.
    SettleWaitingWrap();
    const bool fields = EditFieldMode();
    if (fields) RememberCursor(forward, true);
    RecheckCursorParagraph(false);
    StartSelectionAtCursor(extend);
    move();
    // An offset kept from another line or cell may fall inside a letter there.
    MoveOutOfLetter(Cursor, false);
    if (fields && checkField && !EnsureCursorInEditField()) {
        UpdateCaretPos();
        GoalColumn = CaretX;
        HostOrNone().CaretPositionChanged();
        return;
    }
    if (extend) UpdateSelection(Cursor.par, Cursor.line, true, 1, Cursor.offset);
    NotifyChange();
    if (scroll) ScrollToCursor();
    UpdateCaretPos();
    GoalColumn = CaretX;
    HostOrNone().CaretPositionChanged();
}

bool TRtRTFTextInput::SkipsLanding() const {
    if (ShowHiddenText || !Cursor.line || !Cursor.line->HasAttrs()) return false;
    if (Cursor.offset >= int32_t(Cursor.line->Length())) return false;
    const TAttr a = GetAttr(Cursor.line, Cursor.offset);
    // An insert point's marker is a place of its own in a text of edit fields.
    if (a.width == 0 && a.Has(afsIsInsertpoint) && EditFieldMode()) return false;
    return a.width == 0 || (a.style & afsDBCSTwo) || InsideLetter(Cursor.par, Cursor.line, Cursor.offset);
}

// (Edit fields keep their own rules for their delimiters, which may not be shown.)
bool TRtRTFTextInput::NotShownAt(const TLine* line, int32_t index) const {
    return line->HasAttrs() && index >= 0 && index < int32_t(line->Length()) &&
           (GetAttr(line, index).style & HiddenStyleMask) && !EditFieldMode();
}

void TRtRTFTextInput::SetCursorFromPosition(int32_t index, int32_t lineNumber, int32_t column, int32_t parNumber) {
    TRtRTFTextPaint::SetCursorFromPosition(index, lineNumber, column, parNumber);
    if (Cursor.line && Cursor.line->next && Cursor.offset >= int32_t(Cursor.line->Length())) {
        Cursor = {Cursor.par, Cursor.line->next, 0};  // the end of a wrapped line is the next line's start
    }
    if (InsertingObject || loading_) return;
    NotifyChange();
    PostChangeNotification(3);
}

// An edit box that checks cursor movement hands a cursor leaving its text at
// the first or last position over to the box its handler names: that box
// takes the focus with its cursor at its end (up) or start, and the
// character ch (0: none) acts there. True when another box took it.
bool TRtRTFTextInput::HandOverToNextBox(bool up, char ch) {
    if (!(EditBoxModes & rtemCheckCursorMovement) || !OnEditBoxCursorLeaves) return false;
    TRtCustomRtfEditClass* next = nullptr;
    OnEditBoxCursorLeaves(up, next, ch);
    if (!next) return false;
    next->InputCharAt(up, 0, Editor, ch);
    return true;
}

bool TRtRTFTextInput::AtTextStart() const {
    return Cursor.offset == 0 && !Cursor.line->prev && !Cursor.par->prev;
}

bool TRtRTFTextInput::AtTextEnd() const {
    return !Cursor.line->next && !Cursor.par->next && Cursor.offset >= int32_t(Cursor.line->Length());
}

// ---- selection

// A selection from one cell into another, or over the whole of one cell,
// selects the block of cells between the two corners.
bool TRtRTFTextInput::SpansCells(const TRtPosition& anchor, const TRtPosition& end) {
    if (!anchor.par->IsCell() || !end.par->IsCell()) return false;
    if (anchor.par != end.par) return true;
    const TLine* last = GetLastLine(end.par);
    const auto isStart = [](const TRtPosition& p) { return p.line == p.par->firstLine && p.offset == 0; };
    const auto isEnd = [last](const TRtPosition& p) { return p.line == last && p.offset >= int32_t(last->Length()); };
    return !(anchor == end) && ((isStart(anchor) && isEnd(end)) || (isEnd(anchor) && isStart(end)));
}

void TRtRTFTextInput::UpdateSelection(TParagraph* par, TLine* line, bool repaint, int32_t mode, int32_t offset) {
    try {
        ChangeSelection(par, line, repaint, mode, offset);
    } catch (...) {
        // A selection half changed is no selection.
        SelStart = SelEnd = TRtPosition{};
        SelDirection = 0;
        if (CellsMarked) ClearMarkedParagraphs();
        CellsMarked = false;
        MarkSelectedLines();
        NotifySelectionChange();
    }
}

void TRtRTFTextInput::ChangeSelection(TParagraph* par, TLine* line, bool repaint, int32_t mode, int32_t offset) {
    if (mode == 1 && SelStart.IsSet() && par && line) {
        offset = std::clamp(offset, 0, int32_t(line->Length()));
        const TRtPosition end{par, line, offset};
        if (SelEnd == end) return;
        const TRtPosition before = SelEnd;
        SelEnd = end;
        UpdateSelDirection();
        if (SpansCells(SelStart, SelEnd) && MarkCellBlock(SelStart.par, SelEnd.par)) {
            CellsMarked = MarkedCount > 0;
            MarkSelectedLines();
            if (repaint && !loading_) RepaintAll();
            NotifySelectionChange();
            return;
        }
        if (CellsMarked) {
            // Back inside one cell: the block gives way to the text selection.
            ClearMarkedParagraphs();
            CellsMarked = false;
        } else if (before.IsSet()) {
            // Only the lines between the end's old and new places change.
            MarkSelectedLinesAfterMove(before, end);
            if (repaint && !loading_) RepaintLinesBetween(before, end);
            PostChangeNotification(4);
            CheckSelectionChange();
            return;
        }
    } else {
        SelDirection = 0;
        if (SelStart.IsSet() || SelEnd.IsSet() || CellsMarked) {
            SelStart = SelEnd = TRtPosition{};
            if (CellsMarked) ClearMarkedParagraphs();
            CellsMarked = false;
        }
        if (par && line) SelStart = SelEnd = {par, line, std::clamp(offset, 0, int32_t(line->Length()))};
    }
    MarkSelectedLines();
    if (repaint && !loading_) RepaintAll();
    PostChangeNotification(4);
    CheckSelectionChange();
}

// ---- characters

void TRtRTFTextInput::CursorLeft(int32_t count, bool extend, bool scroll) {
    CursorMove(extend, scroll, false, true, [this, count] {
        if (AtTextStart() && HandOverToNextBox(true, 0)) return;
        for (int32_t step = 0; step < count;) {
            TLine* line = Cursor.line;
            if (Cursor.offset == 0) {
                if (line->prev || Cursor.par->prev) {
                    GoalColumn = INT_MAX;
                    LineUp();
                    return;  // a line change ends the move
                }
                while (SkipsLanding()) ++Cursor.offset;
                return;
            }
            --Cursor.offset;
            if (!SkipsLanding()) ++step;
        }
    });
}

// Moves to the right always keep the cursor in view.
void TRtRTFTextInput::CursorRight(int32_t count, bool extend, bool /*scroll*/) {
    CursorMove(extend, true, true, true, [this, count] {
        if (AtTextEnd() && HandOverToNextBox(false, 0)) return;
        for (int32_t step = 0; step < count;) {
            TLine* line = Cursor.line;
            const int32_t length = int32_t(line->Length());
            const bool lastOfText = !line->next && !NextVisiblePar(Cursor.par);
            const int32_t lastStep = line->next && !(line->flags & lfHyphenEnd) ? length - 1 : length;
            if (Cursor.offset < lastStep || lastOfText) {
                if (Cursor.offset >= length) return;
                ++Cursor.offset;
            } else {
                GoalColumn = 0;
                LineDown();
                Cursor.offset = 0;
            }
            if (!SkipsLanding()) ++step;
        }
    });
}

// ---- lines

TParagraph* TRtRTFTextInput::NextVisiblePar(TParagraph* par) const {
    for (TParagraph* p = par->next; p; p = p->next) {
        if (!HiddenParagraph(p)) return p;
    }
    return nullptr;
}

TParagraph* TRtRTFTextInput::PrevVisiblePar(TParagraph* par) const {
    for (TParagraph* p = par->prev; p; p = p->prev) {
        if (!HiddenParagraph(p)) return p;
    }
    return nullptr;
}

bool TRtRTFTextInput::LineUp() {
    if (Cursor.line->prev) {
        Cursor.line = Cursor.line->prev;
    } else if (TParagraph* p = PrevVisiblePar(Cursor.par)) {
        Cursor = {p, GetLastLine(p), 0};
    } else {
        return false;
    }
    Cursor.offset = OffsetAtGoal();
    return true;
}

bool TRtRTFTextInput::LineDown() {
    if (Cursor.line->next) {
        Cursor.line = Cursor.line->next;
    } else if (TParagraph* p = NextVisiblePar(Cursor.par)) {
        Cursor = {p, p->firstLine, 0};
    } else {
        return false;
    }
    Cursor.offset = OffsetAtGoal();
    return true;
}

int32_t TRtRTFTextInput::OffsetAtGoal() {
    const int32_t length = int32_t(Cursor.line->Length());
    int32_t offset = 0;
    if (GoalColumn == INT_MAX) {
        // The end of a wrapped line is the start of the next one: stand before its last letter.
        if (!Cursor.line->next || (Cursor.line->flags & lfHyphenEnd)) return length;
        offset = std::max(0, length - 1);
        while (offset > 0 && JoinsLetterBefore(Cursor.line, uint32_t(offset))) --offset;
    } else {
        offset = CharIndexAtX(Cursor.par, Cursor.line, GoalColumn);
    }
    // Before the whole letter, not between its two bytes.
    if (Cursor.line->HasAttrs() && offset > 0 && offset < length &&
        ((GetAttr(Cursor.line, offset).style & afsDBCSTwo) || InsideDoubleByteLetter(Cursor.par, Cursor.line, offset))) {
        --offset;
    }
    return offset;
}

// The column is kept apart from the view's sideways scroll, which a move
// (showing the cursor) or the scroll bar may change between two keys.
void TRtRTFTextInput::BeginVerticalMove() {
    // The word being typed is checked first (as CursorMove checks it): where
    // its places to hyphenate come, its lines break anew, and the column is
    // taken where the caret then stands.
    if (!(PaintModes & pmKeepCursor) && Cursor.par && Cursor.line) RecheckCursorParagraph(false);
    if ((!verticalRun_ || !(Cursor == verticalEnd_)) && Cursor.par && Cursor.line) {
        verticalGoal_ = CharIndexToX(Cursor.par, Cursor.line, Cursor.offset) - HorzScroll;
    }
    GoalColumn = verticalGoal_ + HorzScroll;
}

void TRtRTFTextInput::EndVerticalMove() {
    GoalColumn = verticalGoal_ + HorzScroll;
    verticalEnd_ = Cursor;
    verticalRun_ = true;
}

void TRtRTFTextInput::CursorUp(int32_t count, bool extend, bool rowWise, bool scroll) {
    BeginVerticalMove();
    CursorMove(extend, scroll, false, true, [this, count, rowWise] {
        if (!Cursor.line->prev && !Cursor.par->prev && HandOverToNextBox(true, 0)) return;
        for (int32_t step = 0; step < count; ++step) {
            if (rowWise && HasEditOption(rtSpreadsheetCursorMovement) && Cursor.par->IsCell() && !Cursor.line->prev &&
                MoveCursorToRow(true)) {
                Cursor.offset = OffsetAtGoal();
                continue;
            }
            if (!LineUp()) break;
        }
    });
    EndVerticalMove();
    PostChangeNotification(2);
}

void TRtRTFTextInput::CursorDown(int32_t count, bool extend, bool rowWise, bool scroll) {
    BeginVerticalMove();
    CursorMove(extend, scroll, true, true, [this, count, rowWise] {
        if (!Cursor.line->next && !Cursor.par->next && HandOverToNextBox(false, 0)) return;
        for (int32_t step = 0; step < count; ++step) {
            if (rowWise && HasEditOption(rtSpreadsheetCursorMovement) && Cursor.par->IsCell() && !Cursor.line->next &&
                MoveCursorToRow(false)) {
                continue;  // the row move chose the offset
            }
            if (!LineDown()) break;
        }
    });
    EndVerticalMove();
    PostChangeNotification(2);
}

// ---- words

void TRtRTFTextInput::WordLeft(int32_t count, bool extend, bool scroll) {
    CursorMove(extend, scroll, false, true, [this, count] {
        for (int32_t step = 0; step < count; ++step) {
            if (Cursor.offset == 0 && Cursor.line->prev) {
                // The start of a wrapped line is the end of the line before: the word is looked for there.
                Cursor = {Cursor.par, Cursor.line->prev, int32_t(Cursor.line->prev->Length())};
            } else if (Cursor.offset == 0) {
                if (!PrevVisiblePar(Cursor.par)) return;
                GoalColumn = INT_MAX;
                LineUp();
                Cursor.offset = int32_t(Cursor.line->Length());
                continue;
            }
            const TLine* line = Cursor.line;
            int32_t at = Cursor.offset;
            // Characters not shown belong to no word: the move passes over them.
            const auto skip = [&] {
                while (at > 0 && NotShownAt(line, at - 1)) --at;
            };
            const auto back = [&] {
                --at;
                skip();
            };
            const TWordClasses classes(*this, Cursor.par, line);
            skip();
            while (at > 0 && classes.White(at - 1)) back();
            if (at > 0) {
                const bool word = classes.Word(at - 1);
                while (at > 0 && !classes.White(at - 1) && classes.Word(at - 1) == word) back();
            }
            Cursor.offset = at;
        }
    });
}

void TRtRTFTextInput::WordRight(int32_t count, bool extend, bool /*scroll*/) {
    CursorMove(extend, true, true, true, [this, count] {
        for (int32_t step = 0; step < count; ++step) {
            if (Cursor.offset >= int32_t(Cursor.line->Length()) && Cursor.line->next) {
                // The end of a wrapped line is the start of the next one: the word is looked for there.
                Cursor = {Cursor.par, Cursor.line->next, 0};
            } else if (Cursor.offset >= int32_t(Cursor.line->Length()) && NextVisiblePar(Cursor.par)) {
                GoalColumn = 0;
                LineDown();
                Cursor.offset = 0;
                return;
            }
            const TLine* line = Cursor.line;
            const int32_t length = int32_t(line->Length());
            int32_t at = Cursor.offset;
            // Characters not shown belong to no word: the move passes over them.
            const auto skip = [&] {
                while (at < length && NotShownAt(line, at)) ++at;
            };
            const auto on = [&] {
                ++at;
                skip();
            };
            const TWordClasses classes(*this, Cursor.par, line);
            skip();
            while (at < length && classes.White(at)) on();
            if (at < length) {
                const bool word = classes.Word(at);
                while (at < length && !classes.White(at) && classes.Word(at) == word) on();
            }
            while (at < length && classes.White(at)) on();
            Cursor.offset = at;
        }
        // Landing on the end of a wrapped line, the cursor stands at the start of the next one.
        if (Cursor.offset >= int32_t(Cursor.line->Length()) && Cursor.line->next) Cursor = {Cursor.par, Cursor.line->next, 0};
    });
}

// ---- the editor's movement codes

void TRtRTFTextInput::MoveCursor(int32_t code, bool extend) {
    switch (code) {
        case 6: CursorLeft(1, extend, true); return;
        case 7: CursorRight(1, extend, true); return;
        case 8: CursorUp(1, extend, true, true); return;
        case 9: CursorDown(1, extend, true, true); return;
        case 10: WordLeft(1, extend, true); return;
        case 11: WordRight(1, extend, true); return;
        case 14:
        case 15: {
            EndVerticalRun();
            TRtPosition first;
            TRtPosition last;
            SelectionBounds(first, last);
            if (first.IsSet() && last.IsSet()) Cursor = code == 14 ? last : first;
            return;
        }
        default: break;
    }
    if ((code == 2 || code == 3) && !HasEditOption(rtMoveCPOnPageUpDown)) {
        VertScrollRequest(code, 0);
        ShowCursor();
        return;
    }
    const bool vertical = code == 2 || code == 3 || code == 12 || code == 13;
    if (vertical) BeginVerticalMove();
    const bool fields = EditFieldMode();
    const bool toFieldEdge = code == 16 || code == 17 || (fields && (code == 0 || code == 1));
    // Codes that place the cursor themselves keep it where they put it.
    const bool placesItself = code == 0 || code == 1 || code == 4 || code == 16 || code == 17;
    const bool forward = code == 1 || code == 3 || code == 5 || code == 13 || code == 17;
    CursorMove(extend, true, forward, !placesItself, [this, code, toFieldEdge] {
        TLine* line = Cursor.line;
        if (toFieldEdge) {
            GoalColumn = 0;
            MoveToFieldEdge(code == 1 || code == 17);
            return;
        }
        switch (code) {
            case 0: GoalColumn = 0; Cursor.offset = 0; break;
            case 1: {
                GoalColumn = INT_MAX;
                const int32_t length = int32_t(line->Length());
                const bool endsWithBreak = length > 0 && line->CharAt(uint32_t(length - 1)) == kLineBreakChar;
                Cursor.offset = endsWithBreak ? length - 1 : OffsetAtGoal();
                break;
            }
            case 2:
            case 3: PageMove(code == 3); break;
            case 4: GoalColumn = 0; Cursor = {FirstPar(), FirstPar()->firstLine, 0}; break;
            case 5:
                GoalColumn = 9999;
                SetCursorToEnd();
                break;
            case 12:
                while (Cursor.line->yPos > VertScroll && LineUp()) {
                }
                if (Cursor.line->yPos < VertScroll) LineDown();
                break;
            case 13:
                while (Cursor.line->yPos + Cursor.line->height < VertScroll + VisibleLayoutHeight && LineDown()) {
                }
                if (Cursor.line->yPos + Cursor.line->height > VertScroll + VisibleLayoutHeight) LineUp();
                break;
            default: break;
        }
    });
    if (vertical) EndVerticalMove();
}

// About a window height of lines, stopping at a page's last line; through a
// table row by row, in the cursor's column.
void TRtRTFTextInput::PageMove(bool down) {
    if (Cursor.par->IsCell()) {
        const int32_t top = Cursor.line->yPos;
        while (Cursor.par->IsCell()) {
            const TRtPosition before = Cursor;
            if (!MoveCursorToRow(!down)) break;
            if (std::abs(Cursor.par->firstLine->yPos - top) >= VisibleLayoutHeight) {
                Cursor = before;
                break;
            }
        }
        Cursor.offset = std::clamp(Cursor.offset, 0, int32_t(Cursor.line->Length()));
        return;
    }
    int32_t sum = 0;
    for (bool walked = false;; walked = true) {
        const TLine* line = Cursor.line;
        if (sum + line->height >= VisibleLayoutHeight || (sum > 0 && line->spaceBelow)) break;
        sum += line->height;
        if (!(down ? LineDown() : LineUp())) {
            // A walk that ran to the text's last (first) line ends at its end
            // (start); on that line already the key does nothing.
            if (walked) Cursor.offset = down ? int32_t(Cursor.line->Length()) : 0;
            break;
        }
    }
    Cursor.offset = std::clamp(Cursor.offset, 0, int32_t(Cursor.line->Length()));
}
