// TRtRTFTextInput: the typing engine and the editor's entry points.
#include "richtext/layout/RtRTFTextInput.h"

#include "foundation/CharsetText.h"
#include "foundation/Debug.h"
#include "foundation/Letters.h"
#include "foundation/Restore.h"
#include "richtext/layout/FlagScope.h"
#include "richtext/layout/LinesInBand.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

void TRtRTFTextInput::InsertChars(std::string_view text, bool singleChar) {
    if (ReadOnly || deletingSelection_) return;
    TRestore<bool> running(inputRunning_, true);
    const bool caretShown = HostOrNone().HideCaret();
    if (FirstPar()) {
        numberingDirty_ = false;
        ChangedLinesPaintedByScroll = false;
        // The changed lines are painted here, unless a caller paints them after more changes.
        const bool callerPaints = RepaintChangedLinesLater;
        uint8_t level = rlNothing;
        {
            TRestore<bool> later(RepaintChangedLinesLater, true);
            level = TypeString(text);
        }
        if (singleChar && !loading_ && !leadBytePending_) {
            RepaintAfterTyping(level);
            // As after every typed key, the cursor comes into view: a key that
            // changed nothing (Delete at the text's end) laid nothing out that
            // would have brought it.
            ScrollToCursor();
        } else if (!callerPaints) {
            RepaintChangedLines();
        }
    }
    if (!loading_) NotifyChange();
    if (caretShown) HostOrNone().ShowCaret();
}

void TRtRTFTextInput::NotifyChange() {
    if (IsEmpty() || (PaintModes & pmNoCanvas) || loading_ || !OnChange) return;
    OnChange();
}

void TRtRTFTextInput::RepaintAfterTyping(uint8_t level) {
    if (NoCanvas()) return;
    const bool markedAfterNote = std::exchange(linesMarkedAfterNote_, false);
    const bool paintedByScroll = std::exchange(ChangedLinesPaintedByScroll, false);
    if (numberingDirty_ || (level >= rlWindow && !LinesChanged() && !paintedByScroll)) {
        RepaintAll();
        return;
    }
    // A relayout after the edit knows the first line that changed: the window
    // changed from there down. That relayout may be one before this key's
    // wrap (the deletion of a selection typed over, or a paste before the
    // blank typed after it): the lines the wrap marked are painted after it.
    changedBandPainted_ = {0, 0};
    if (LinesChanged() || paintedByScroll) {
        RepaintChangedLines();
        level = markedAfterNote ? rlFlaggedLines : rlNothing;
    }
    if (!Cursor.par) return;
    const int32_t saved = BeginInsetClip();
    const bool alone = !SharesPixelsAround(Cursor.par);
    bool painted = false;
    // Lines one after the other are painted as one band.
    const TLine* runStart = nullptr;
    const TLine* runEnd = nullptr;
    // The lines far from the view are not painted: they keep their marks.
    const std::pair<int32_t, int32_t> band = KeyBand();
    TLine* from = Cursor.line && Cursor.line != Cursor.par->firstLine ? Cursor.line : Cursor.par->firstLine;
    ForLinesInBand(from ? from->prev : nullptr, false, band, [&](TLine* l) { from = l; });
    for (TLine* l = from; l && l->yPos <= band.second; l = l->next) {
        const bool marked = level == rlParagraph || (level == rlFlaggedLines && (l->flags & lfChanged));
        // A line within the band the changed lines were just painted in shows already as it is.
        const bool paint = marked && !(alone && PaintsChangesOnce && PaintedWithChangedLines(l));
        if (paint && alone) {
            if (!runStart) runStart = l;
            runEnd = l;
        } else if (runStart) {
            PaintLinesBand(runStart, runEnd);
            runStart = nullptr;
        }
        painted = painted || paint;
        l->flags &= ~lfChanged;
    }
    if (runStart) PaintLinesBand(runStart, runEnd);
    if (painted && !alone) PaintRowBand(Cursor.par);
    EndInsetClip(saved);
}

// ---- the typing engine

uint8_t TRtRTFTextInput::TypeString(std::string_view text) {
    level_ = rlNothing;
    runStart_ = {};
    pagesDirty_ = false;
    // The word being typed is checked once the cursor leaves it.
    HoldBackCursorWord = true;
    ClearCursorWordChecked();
    extending_ = false;  // the next Shift+key selects from where typing leaves the cursor
    BeginUndoGroup();
    if (!InsertingObject) CurrentAttr.style &= ~(afsIsInsertpoint | afsIsObject);
    typingStopped_ = false;
    const bool fields = EditFieldMode();
    try {
        for (size_t i = 0; i < text.size() && text[i] != 0 && !typingStopped_; ++i) {
            const char ch = text[i];
            if (fields && !CanTypeInEditField(ch)) continue;
            if (DoubleByteOptions & rtdb_Enabled) {
                // The second byte of a pair follows; the screen waits for it.
                leadBytePending_ = !leadBytePending_ && IsLeadByte(ch, CurrentAttr, i + 1 < text.size() ? text[i + 1] : 0);
            }
            const bool lastOfRun = i + 1 >= text.size() || text[i + 1] == 0 || text[i + 1] == '\r';
            // The letters typed before another key are laid out before it.
            if (runStart_.line && (ch == 8 || ch == 12 || ch == 13 || ch == 127)) EndTypedRun(Cursor.par, runLast_);
            switch (ch) {
                case 8: Backspace(); break;
                case 12: PageBreak(); break;
                case 13: NewParagraph(false); break;
                case 127:
                    // Characters not shown stay: the shown one after them goes.
                    while (!HasSelection() && Cursor.line && NotShownAt(Cursor.line, Cursor.offset)) ++Cursor.offset;
                    DeleteAtCursor();
                    break;
                default: TypeChar(ch, lastOfRun); break;
            }
        }
        if (numberingDirty_) UpdateNumbering();
        if (pagesDirty_) {
            Refresh(false);
            ScrollToCursor();
            HostOrNone().VertExtentChanged();
            level_ = rlWindow;
        }
        level_ = std::max(level_, rlFlaggedLines);
        if (Cursor.line) Cursor.line->flags |= lfChanged;
    } catch (const std::exception& e) {
        RecoverFromFailure(e.what());
    } catch (...) {
        RecoverFromFailure("unknown failure");
    }
    EndUndoGroup();
    return level_;
}

// A failure inside the edit leaves the cursor at the start of the text; the
// editor never sees the exception.
void TRtRTFTextInput::RecoverFromFailure(const char* what) {
    Debug().Log((std::string("rich text: typing failed: ") + what).c_str());
    if (FirstPar()) Cursor = {FirstPar(), FirstPar()->firstLine, 0};
    level_ = rlWindow;
    RepaintAll();
}

// A key changed the paragraph from an offset on (and those marked changed
// right after it): they are wrapped again and the pages laid out from there.
void TRtRTFTextInput::RelayoutPar(TParagraph* par, int32_t editedAt) {
    if (NoCanvas()) return;
    if (par) {
        RelayoutAfterEdit(par, editedAt);
    } else {
        ReformatAll(false);
    }
}

bool TRtRTFTextInput::LaysOutTypedParAlone(const TParagraph* par) const {
    // A box that wraps at the window's width is laid out as a window is; other boxes reflow whole.
    return !((EditBoxModes & ~rtemLimitTextWidth) || par->IsCell() || loading_ || PaintLocked);
}

// A key changed one paragraph: only that paragraph is wrapped again, and the
// pages are laid out anew only when its lines changed in number or height,
// or may break their pages otherwise (lines spaced at least a height).
int32_t TRtRTFTextInput::RelayoutTypedPar(TParagraph* par, TParPlace edit) {
    if (NoCanvas() || !par || !edit.line) return 0;
    const auto height = [](const TParagraph* p) {
        int32_t sum = 0;
        for (const TLine* l = p->firstLine; l; l = l->next) sum += l->height;
        return sum;
    };
    if (!LaysOutTypedParAlone(par)) {
        const int32_t before = height(par);
        RelayoutPar(par, OffsetInParagraph(par, edit.line, int32_t(edit.index)));
        return height(par) - before;
    }
    // One paragraph at a time waits for its wrap.
    if (wrapWaitPar_ && wrapWaitPar_ != par) SettleWaitingWrap();
    // The place of the edit is found again from the cursor after the wrap.
    const bool cursorHere = Cursor.par == par && Cursor.line;
    const int64_t toCursor = cursorHere ? edit.CountTo({Cursor.line, uint32_t(Cursor.offset)}) : -1;
    const int32_t editedAt = toCursor < 0 ? OffsetInParagraph(par, edit.line, int32_t(edit.index)) : 0;
    uint8_t change = 0;
    int32_t grown = 0;
    {
        shownLines_.clear();
        TRestore<bool> noting(notingShownLines_, true);
        grown = WrapParagraph(par, true, change, edit, cursorHere ? Cursor.line : nullptr, WrapHorizon());
    }
    if (change >= 3 || SpacedAtLeast(*par)) {
        const TLine* holding = nullptr;
        if (toCursor >= 0 && Cursor.par == par && Cursor.line) {
            holding = TParPlace{Cursor.line, uint32_t(Cursor.offset)}.Back(toCursor).Holding().line;
        }
        RelayoutAfterEdit(par, editedAt, true, holding);
        return grown;
    }
    // Lines flagged after a relayout noted changed lines are painted after
    // those: also when a scroll (to a cursor above the view's top) painted
    // the noted ones before this wrap and took the note along.
    linesMarkedAfterNote_ = linesMarkedAfterNote_ || LinesChanged() || ChangedLinesPaintedByScroll;
    ScrollToCursor();
    HostOrNone().CaretPositionChanged();
    PostChangeNotification(3);
    return grown;
}

void TRtRTFTextInput::TypeChar(char ch, bool lastOfRun) {
    if (!Cursor.par || !Cursor.line) return;
    AnnounceParagraph(HasSelection());
    if (!HasSelection() && !InsertingObject) NoteEditAtCursor(0);
    SaveUndo(Cursor.par, uakText, TypedUndoKind);
    if (DeleteSelectionFor(false)) level_ = rlWindow;
    TParagraph* par = Cursor.par;
    TLine* line = Cursor.line;
    Cursor.offset = std::clamp(Cursor.offset, 0, int32_t(line->Length()));
    if (Cursor.offset == 0 && line->Length() == 0 && par->numberStyle) numberingDirty_ = true;
    if ((CurrentAttr.style & afsHidden) && !ShowHiddenText && !InsertingObject) return;
    // The insertion attribute may be copied from a character, with that
    // character's measured width; a new character is measured in its own font
    // (the table in use may be another font's, left by the last paint).
    if (!InsertingObject) CurrentAttr.width = 0;
    SelectCharFont(&CurrentAttr);
    // So is its height: a size or font set for the cursor alone kept the old one.
    if (!InsertingObject && !(CurrentAttr.style & HiddenStyleMask)) {
        CurrentAttr.height = ClampToUint16(MeasureTable()[kMeasureLineHeight]);
        CurrentAttr.baseLine = ClampToUint16(MeasureTable()[kMeasureBaseLine]);
    }
    const TParPlace typed{line, uint32_t(Cursor.offset)};
    // A refused character leaves the cursor where it stands.
    if (!InsertChar(par, line, &CurrentAttr, ch, Cursor.offset)) return;
    if (!runStart_.line) runStart_ = typed;
    runLast_ = typed;
    ++Cursor.offset;
    // A mark that stood alone (at a paragraph's start, after a tab) joins the
    // letter typed before it: the cursor goes past it, and the letters typed
    // are measured with their marks below.
    // (Not after the first byte of a letter of two: its second byte comes next.)
    const auto leadTyped = [&] {
        const int32_t charset = CurrentAttr.font < kFontCount ? Header().Fonts[CurrentAttr.font].charset : -1;
        return charset > 0 && IsCharsetLeadByte(uint8_t(ch), uint8_t(charset)) &&
               !SecondByteAt(typed.line, int32_t(typed.index));
    };
    if (InsideCluster(Cursor.line, Cursor.offset) && !leadTyped()) MoveOutOfLetter(Cursor, true);
    if (!lastOfRun) return;
    // A lead byte alone before the letters typed (its next byte had another
    // look) pairs with the first byte of its look typed after it, and the
    // pairs after it move on a byte: the cursor goes past the letter it now
    // stands in, the selection's ends to the start of theirs.
    if (SecondByteAt(runStart_.line, int32_t(runStart_.index))) {
        MoveOutOfLetter(Cursor, true);
        MoveSelectionOutOfLetters();
    }
    EndTypedRun(par, typed);
    if (ch == kLineBreakChar) level_ = rlWindow;
}

// Letters typed between a letter and its marks (where an input method's
// range parts them) leave the letter fewer marks, and the marks after them
// a cluster of their own: both are measured as a whole layout measures them.
void TRtRTFTextInput::MeasurePartedCluster(TParPlace typedFrom, TParPlace last) {
    TParPlace before = typedFrom;
    TParPlace after = last;
    after.Advance();
    if (!before.StepBack() || !after.Settle() || !IsCombiningCharAt(after.line, after.index)) return;
    MeasureClusters(before, 1, true);
    MeasureClusters(after, 1, false);
}

// The undo record of a key keeps the characters around the cursor that it
// changes (`reach` of them on), with room on either side for the letters
// measured with them and the bytes of a letter of two.
void TRtRTFTextInput::NoteEditAtCursor(int32_t reach) {
    constexpr int32_t kRoom = 32;
    const int32_t at = OffsetInParagraph(Cursor.par, Cursor.line, Cursor.offset);
    NoteUndoStretch(Cursor.par, at - kRoom, at + reach + kRoom);
}

void TRtRTFTextInput::EndTypedRun(TParagraph* par, TParPlace last) {
    const TParPlace typedFrom = std::exchange(runStart_, {});
    if (!par || !typedFrom.line) return;
    // A letter's bytes measured one by one would not be the width of the
    // letter they draw: the letters typed are measured as a whole layout
    // measures them, each pair as the one letter (the paragraph whole where
    // a typed byte pairs with one that was there), and a letter with its
    // combining marks as the cluster they draw.
    const int64_t count = typedFrom.CountTo(last) + 1;
    const TAttr& attr = CurrentAttr;
    const int32_t charset = attr.font < kFontCount ? Header().Fonts[attr.font].charset : -1;
    if (charset > 0 && HasCombiningBytes(uint8_t(charset))) MeasureClusters(typedFrom, count, true);
    MeasurePartedCluster(typedFrom, last);
    int32_t grown = 0;
    if (count > 0 && MeasureTypedLetters(par, typedFrom, int32_t(count))) {
        grown = RelayoutTypedPar(par, typedFrom);
    } else {
        // Measured whole, every line has new measures (its tabs their width
        // as a letter, its height from its letters): no old line is kept,
        // and the pages are laid out from the paragraph on.
        int32_t before = 0;
        for (const TLine* l = par->firstLine; l; l = l->next) before += l->height;
        const int32_t typedAt = OffsetInParagraph(par, typedFrom.line, int32_t(typedFrom.index));
        MeasurePar(par);
        RelayoutPar(par, typedAt);
        for (const TLine* l = par->firstLine; l; l = l->next) grown += l->height;
        grown -= before;
    }
    level_ = grown != 0 ? rlWindow : std::max(level_, rlFlaggedLines);
}

void TRtRTFTextInput::Backspace() {
    if (!Cursor.par || !Cursor.line) return;
    AnnounceParagraph(HasSelection());
    if (DeleteSelectionFor(true)) {
        level_ = rlWindow;
        return;
    }
    if (EditFieldMode() && (IsCursorInEditField() & efsAfterOpen)) {
        typingStopped_ = true;  // nothing before a field's start is deleted
        return;
    }
    if (Cursor.offset > 0) {
        // Characters not shown (hidden text, a link's target) stay: the shown one before them goes.
        int32_t at = Cursor.offset - 1;
        while (at > 0 && NotShownAt(Cursor.line, at)) --at;
        Cursor.offset = NotShownAt(Cursor.line, at) ? Cursor.offset - 1 : at;
        if (InsideDoubleByteLetter(Cursor.par, Cursor.line, Cursor.offset)) --Cursor.offset;  // the whole letter goes
        DeleteAtCursor();
        return;
    }
    if (Cursor.line->prev && (Cursor.line->prev->flags & lfHyphenEnd) && Cursor.line->HasAttrs() &&
        Cursor.line->Length() > 0 && (StyleAt(Cursor.line, 0) & afsHyphen)) {
        // The line was broken at the user's soft hyphen (the line before ends
        // in its hyphen): backspace takes it away, not a character. A soft
        // hyphen that no break uses (words not hyphenated, or a break forced
        // before it) and the word checker's places (not the user's text)
        // leave Backspace to take the letter before.
        TAttr a = GetAttr(Cursor.line, 0);
        a.style &= ~afsHyphen;
        PutAttr(Cursor.line, 0, a);
        RelayoutPar(Cursor.par);
        level_ = rlWindow;
        return;
    }
    if (AtTextStart() && HandOverToNextBox(true, 8)) {
        typingStopped_ = true;  // the other box took the backspace
        return;
    }
    TParagraph* par = Cursor.par;
    TLine* line = Cursor.line;
    if (line->prev) {
        // The start of a wrapped line is the end of the line before: the character before it goes.
        Cursor = {par, line->prev, std::max(0, int32_t(line->prev->Length()) - 1)};
        if (InsideDoubleByteLetter(Cursor.par, Cursor.line, Cursor.offset)) --Cursor.offset;
        DeleteAtCursor();
        return;
    }
    if (par->numberStyle) {
        // At a list item's start Backspace takes the item out of its list, as in Qt's editor.
        TakeOutOfList(par, false, kUndoKindDeleteText);
        return;
    }
    if (par->prev && !par->IsCell()) {
        TParagraph* target = par->prev;
        bool skipped = false;
        while (target->prev && HiddenParagraph(target)) {
            target = target->prev;
            skipped = true;
        }
        if (target->IsCell()) return;  // a paragraph is never joined into a table
        TLine* last = GetLastLine(target);
        Cursor = {target, last, std::max(0, int32_t(last->Length()) - (skipped ? 1 : 0))};
        DeleteAtCursor();
        return;
    }
    if (!par->prev && par->Has(pfPageBreak)) {
        SaveUndo(par, uakParagraph, kUndoKindDeleteText);
        par->flags &= ~pfPageBreak;
        pagesDirty_ = true;
    }
}

void TRtRTFTextInput::DeleteAtCursor() {
    if (!Cursor.par || !Cursor.line) return;
    AnnounceParagraph(HasSelection());
    if (DeleteSelectionFor(true)) {
        level_ = rlWindow;
        return;
    }
    if (EditFieldMode() && (IsCursorInEditField() & efsOnClose)) {
        typingStopped_ = true;  // a field's closing delimiter stays
        return;
    }
    TParagraph* par = Cursor.par;
    TLine* line = Cursor.line;
    Cursor.offset = std::clamp(Cursor.offset, 0, int32_t(line->Length()));
    const bool atParEnd = !line->next && Cursor.offset >= int32_t(line->Length());
    if (atParEnd && line->Length() == 0 && par->next && par->next->style != par->style &&
        HasEditOption(rtDontJoinParsWithDifferentStyles)) {
        return;  // an empty paragraph is not joined with one of another style
    }
    if (atParEnd && !par->next) {
        // The empty last paragraph loses its formatting; a table's last cell
        // stays as it is, as at the end of any cell, or its row would break up.
        if (line->Length() == 0 && par->firstLine == line && !par->IsCell()) ResetEmptyLastParagraph(par);
        return;
    }
    if (atParEnd && par->IsCell()) return;  // cells are never joined
    if (atParEnd && par->next->IsCell()) {
        // A paragraph is never joined with a table: the table's first character goes instead.
        Cursor = {par->next, par->next->firstLine, 0};
        if (par->next->firstLine->Length() == 0) return;
        DeleteAtCursor();
        return;
    }
    if (atParEnd && ValidatePosition(par->next, par->next->firstLine, 0)) return;
    if (atParEnd) {
        if (par->next->Has(pfPageBreak)) pagesDirty_ = true;
        if (par->numberStyle || par->next->numberStyle) numberingDirty_ = true;
        SaveUndo(par->next, uakDeleted, kUndoKindDeleteText);
        SaveUndo(par, uakParagraph, kUndoKindDeleteText);
        // An empty paragraph's end taken, the paragraph after it is what is
        // left, its look included, as in Qt's editor.
        if (ParagraphLength(par) == 0) {
            TakeOverFormatting(par, *par->next);
            par->markAttr = par->next->markAttr;
        }
    } else {
        // What goes: a letter with its marks, at the cursor or at the next piece's start.
        NoteEditAtCursor(int32_t(line->Length()) - Cursor.offset + (line->next ? int32_t(line->next->Length()) : 0));
        SaveUndo(par, uakText, kUndoKindDeleteText);
    }
    // Both bytes of a double-byte letter go together (a lead byte marked in
    // double-byte mode takes its second byte along by itself). The cursor
    // stands at a letter's start (the cursor rules keep it so): a byte there
    // that may start a letter of two bytes starts one. A letter with the
    // combining marks after it goes with them (a mark alone, where a
    // backspace took the last one, goes alone).
    const bool inLine = !atParEnd && Cursor.offset < int32_t(line->Length());
    // The character that goes: at the cursor, or at the next line's start where the cursor ends a wrapped line.
    const TLine* goes = inLine ? line : atParEnd ? nullptr : line->next;
    const uint32_t goesAt = inLine ? uint32_t(Cursor.offset) : 0;
    const bool inGoes = goes && goes->HasAttrs() && goesAt < goes->Length();
    const bool markedPair = inGoes && (StyleAt(goes, int32_t(goesAt)) & afsDBCSOne) && goesAt + 1 < goes->Length();
    const bool letterOfTwo = inGoes && !markedPair && StartsLetterOfTwo(goes, int32_t(goesAt));
    // The letter's last byte (the second of a letter of two bytes), then its
    // marks, which join by their own code page: their font may be another
    // than the letter's.
    const uint32_t last = goesAt + (markedPair || letterOfTwo ? 1 : 0);
    const uint32_t letterEnd = inGoes && last < goes->Length() ? ClusterEnd(goes, last) : last + 1;
    const bool marksMayJoin = inGoes && (letterEnd > last + 1 || CharsetMayCombine(GetAttr(goes, int32_t(goesAt)).font));
    // A marked lead byte takes its second byte along by itself.
    const int32_t count = int32_t(letterEnd - goesAt) - (markedPair ? 1 : 0);
    if (!DeleteChars(std::max(count, 1))) return;
    // The deletion may have freed the cursor's paragraph (an empty one between
    // two others goes) or its piece; the model moved the cursor along, so from
    // here on only the cursor is read, never `par` or `line`.
    TParagraph* cursorPar = Cursor.par;
    // The key's place in the paragraph, from which it is wrapped again: on
    // the line that holds it as an offset in the paragraph names it.
    const TParPlace edited = TParPlace{Cursor.line, uint32_t(std::max(Cursor.offset, 0))}.Holding();
    TLine* cursorLine = edited.line;
    Cursor = {cursorPar, cursorLine, int32_t(std::min(edited.index, cursorLine->Length()))};
    // The word the letter went from is one being edited: as a word being
    // typed, it is checked again once the cursor leaves it.
    HoldBackCursorWord = true;
    ClearCursorWordChecked();
    // A lead byte alone before the letter taken out (its next byte had
    // another look) may pair with the byte after it now: every pair after
    // it moves on a byte, and the paragraph is measured again.
    const bool pairsMoved = SecondByteAt(edited.line, int32_t(edited.index));
    // A mark that stood alone (a joined paragraph's first, one after a tab
    // taken away) now belongs to the letter before: the cursor goes past it.
    const bool joined = PlaceInsideLetter(Cursor);
    MoveOutOfLetter(Cursor, true);
    if (pairsMoved) MoveSelectionOutOfLetters();
    if (cursorLine->Length() == 0 && cursorPar->firstLine == cursorLine) cursorPar->markAttr = CurrentAttr;
    // The letter before a mark taken away draws without it again, one that a mark joined with it.
    const bool atStart = edited.index == 0 && !edited.line->prev;
    if (marksMayJoin || joined) MeasureClusters(edited.Back(1), atStart ? 0 : 1, true);
    if (pairsMoved) {
        MeasurePar(cursorPar);
        RelayoutPar(cursorPar, OffsetInParagraph(cursorPar, edited.line, int32_t(edited.index)));
    } else if (atParEnd) {
        RelayoutPar(cursorPar, OffsetInParagraph(cursorPar, edited.line, int32_t(edited.index)));
    } else {
        RelayoutTypedPar(cursorPar, edited);
    }
    level_ = atParEnd ? rlWindow : std::max(level_, rlFlaggedLines);
}

bool TRtRTFTextInput::StartsLetterOfTwo(const TLine* line, int32_t offset) const {
    return InsideLetterOfRun(line, offset + 1);
}

bool TRtRTFTextInput::DeleteChars(int32_t count) {
    bool changed = false;
    for (int32_t i = 0; i < count && Cursor.par && Cursor.line; ++i) {
        changed = DeleteChar(Cursor.par, Cursor.line, Cursor.offset) || changed;
    }
    return changed;
}

void TRtRTFTextInput::RelayoutAfterTakingOut(int32_t editedAt, const TLine* rangeEnd) {
    TParagraph* par = Cursor.par;
    if (!par || !Cursor.line || NoCanvas()) return;
    if (!LaysOutTypedParAlone(par)) {
        RelayoutAfterEdit(par, editedAt);
        return;
    }
    if (wrapWaitPar_ && wrapWaitPar_ != par) SettleWaitingWrap();
    const TParPlace edited = TParPlace{Cursor.line, uint32_t(std::max(Cursor.offset, 0))}.Holding();
    Cursor = {par, edited.line, int32_t(std::min(edited.index, edited.line->Length()))};
    // The old lines are kept only after every piece the letters went from: a
    // range over several lines empties those between and cuts the piece of
    // its end short in front, whose old end no longer follows from its
    // letters, however far down from the cursor's piece it lies.
    const TLine* changed = rangeEnd ? rangeEnd : Cursor.line;
    uint8_t change = 0;
    {
        shownLines_.clear();
        TRestore<bool> noting(notingShownLines_, true);
        WrapParagraph(par, true, change, edited, changed, WrapHorizon());
    }
    const TLine* holding = Cursor.par == par && Cursor.line ? TParPlace{Cursor.line, uint32_t(Cursor.offset)}.Holding().line : nullptr;
    RelayoutAfterEdit(par, editedAt, true, holding);
}

// A list item left by a key, as Qt's editor leaves a list: its number goes
// and it is a paragraph of its own. Taken out by Backspace at its start, its
// text stays where it stood (a first line that hung left of the others for
// the number starts where they start); ended by Enter, empty, it goes to the
// margin as a paragraph without the list's indents. (Where the numbering
// leaves indents alone, rtNoAutomaticHangingBulletsAndNumbers, so does this.)
void TRtRTFTextInput::TakeOutOfList(TParagraph* par, bool toMargin, uint8_t undoKind) {
    SaveUndo(par, uakProperties, undoKind);
    par->numberStyle = 0;
    par->numberLevel = 0;
    par->numberStart = 0;
    if (!(EditOptions & rtNoAutomaticHangingBulletsAndNumbers)) {
        if (toMargin) par->leftIndent = 0;
        if (toMargin || par->firstIndent < 0) par->firstIndent = 0;
    }
    numberingDirty_ = true;
    RelayoutPar(par);
    level_ = rlWindow;
}

void TRtRTFTextInput::ResetEmptyLastParagraph(TParagraph* par) {
    // A paragraph with nothing to reset makes no undo step that would change nothing.
    const bool plain = !par->extra && par->border.flags == 0 && par->shadingColor == 0 && par->shadingPercent == 0 &&
                       (par->flags & ~pfChanged) == 0 && par->numberStyle == 0 && par->numberStart == 0 &&
                       par->numberLevel == 0 && par->tabs == 0;
    if (plain) return;
    SaveUndo(par, uakProperties, kUndoKindDeleteText);
    FreeParExtras(*par);
    par->border.flags = 0;
    par->shadingColor = par->shadingPercent = 0;
    par->flags = pfChanged;
    if (par->numberStyle && !(EditOptions & rtNoAutomaticHangingBulletsAndNumbers) && par->firstIndent < 0) {
        par->leftIndent = int16_t(par->leftIndent + par->firstIndent);
        par->firstIndent = 0;
    }
    par->numberStyle = 0;
    par->numberStart = 0;
    par->numberLevel = 0;
    par->tabs = 0;
    RelayoutPar(par);
    level_ = rlWindow;
}

void TRtRTFTextInput::NewParagraph(bool pageBreak) {
    if (!Cursor.par || !Cursor.line) return;
    BeginUndoGroup();
    AnnounceParagraph(true);
    const bool deleted = DeleteSelectionFor(false);
    if (deleted) level_ = rlWindow;
    TParagraph* par = Cursor.par;
    if (par->numberStyle) numberingDirty_ = true;
    if (!pageBreak && !deleted && par->numberStyle && ParagraphLength(par) == 0) {
        // Enter in an empty list item ends the list there, as in Qt's editor: no paragraph is made.
        TakeOutOfList(par, true, kUndoKindInput);
        EndUndoGroup();
        return;
    }
    if (par->IsCell() && !par->prev && Cursor.offset == 0 && Cursor.line == par->firstLine) {
        // Enter before a table that opens the text makes room in front of it.
        NewParagraphBeforeText();
        EndUndoGroup();
        return;
    }
    if (par->IsCell()) {
        // Enter inside a cell makes a line break, never a new paragraph.
        TypeChar(kLineBreakChar, true);
        EndUndoGroup();
        return;
    }
    const bool band = GetParBand(*par) != nullptr;
    if (band && par->prev && par->prev->IsCell()) {
        // Enter in a band that follows a table makes a paragraph between the two.
        par = par->prev;
        TLine* last = GetLastLine(par);
        Cursor = {par, last, int32_t(last->Length())};
    }
    const bool atFirstLineStart = Cursor.offset == 0 && Cursor.line == par->firstLine;
    // The snapshot holds the paragraph end's attribute as it was, for undo.
    SaveUndo(par, uakParagraph, kUndoKindInput);
    if (atFirstLineStart) par->markAttr = CurrentAttr;
    const int32_t splitAt = OffsetInParagraph(par, Cursor.line, Cursor.offset);
    bool split = false;
    {
        TRestore<bool> override(ChecksSuspended, ChecksSuspended || band);  // a band's own protection does not stop Enter
        split = SplitParagraph(par, Cursor.line, Cursor.offset);
    }
    if (split) {
        SaveUndo(par->next, uakCreated, kUndoKindInput);
        if (atFirstLineStart && par->Has(pfContentsEntry)) {
            // The contents entry goes with the text that moved down.
            par->flags &= ~pfContentsEntry;
            par->next->flags |= pfContentsEntry;
        }
        if (band) ClearBandLook(*par->next);
        if (pageBreak) par->next->flags |= pfPageBreak;
        Cursor = {par->next, par->next->firstLine, 0};
        if (!Cursor.line->next && Cursor.line->Length() == 0) ApplyCollectionStyle(*par->next);
        if (Cursor.line->Length() == 0 && Cursor.line->HasAttrs()) PutAttr(Cursor.line, 0, CurrentAttr);
        par->next->MarkChanged();
        RelayoutPar(par, splitAt);
    }
    level_ = rlWindow;
    EndUndoGroup();
}

// A paragraph made beside a header or footer band's paragraph is plain text.
void TRtRTFTextInput::ClearBandLook(TParagraph& par) {
    par.align = paralLeft;
    par.shadingColor = par.shadingPercent = 0;
    par.parId = 0;
    par.border.flags = 0;
    par.flags &= ~pfProtected;
}

void TRtRTFTextInput::NewParagraphBeforeText() {
    TParagraph* old = FirstPar();
    TParagraph* created = nullptr;
    InsertParagraphAfter(created, 8);
    created->next = old;
    old->prev = created;
    SetFirst(created);
    RenumberFrom(created);
    created->firstIndent = old->firstIndent;
    created->leftIndent = old->leftIndent;
    created->rightIndent = old->rightIndent;
    created->spaceBefore = old->spaceBefore;
    created->lineSpacing = old->lineSpacing;
    created->tabs = old->tabs;
    if (!old->IsCell()) created->spaceAfter = old->spaceAfter;
    created->align = old->align;
    created->parId = old->parId;
    created->flags = pfChanged;
    if (GetParBand(*old)) ClearBandLook(*created);
    created->markAttr = CurrentAttr;
    old->markAttr = CurrentAttr;
    ApplyCollectionStyle(*created);
    SaveUndo(created, uakCreated, kUndoKindInput);
    NotifyReset();
    // The old first paragraph's end looks different only where it shows:
    // on an empty line, or as the paragraph mark.
    const TLine* oldLine = old->firstLine;
    if ((oldLine && !oldLine->next && oldLine->Length() == 0) || (ViewOptions & rtShowCR)) old->MarkChanged();
    RelayoutPar(created);
    level_ = rlWindow;
}

int32_t TRtRTFTextInput::InsertInsertpoint(char marker, const std::string& text, const std::string& name,
                                            const std::string& command, const std::string& caption, int32_t value) {
    if (!Cursor.par || ValidatePosition(Cursor.par, Cursor.line, Cursor.offset)) return 0;
    if (name.empty()) throw ERtEngineModeError(GetEngineMessage(meUndefinedInsertpoint));
    TFlagScope inserting(InsertingObject);
    TFlagScope unchecked(ChecksSuspended);
    TRtInsertpointList& points = Insertpoints();
    int32_t id = 0;
    for (TRtListItem* item = points.FirstItem(); item && id == 0; item = item->next) {
        const auto& point = static_cast<const TRtInsertpointItem&>(*item);
        if (point.name == name && point.pointValue == value && point.caption == caption && point.command == command) {
            id = point.id;
        }
    }
    if (id == 0) id = points.AddInsertpoint(name, caption, value, command);
    CurrentAttr.reference = id;
    CurrentAttr.style = (CurrentAttr.style | afsIsInsertpoint) & ~afsAutomatic;
    TypeString(std::string(1, marker));
    if (Cursor.par) Cursor.par->MarkChanged();
    CurrentAttr.style &= ~afsIsInsertpoint;
    if (!text.empty()) {
        CurrentAttr.style |= afsAutomatic;
        TypeString(text);
        CurrentAttr.style &= ~afsAutomatic;
    }
    RepaintAll();
    CurrentAttr.reference = 0;
    return id;
}

void TRtRTFTextInput::PageBreak() {
    if (!Cursor.par) return;
    pagesDirty_ = true;
    if (Cursor.par->IsCell()) {
        // A page break never splits a row: the row's first cell starts a page, or no longer does.
        TParagraph* first = RowStart(Cursor.par);
        // The text's first row starts the first page already: there is no break to set or take.
        if (!first->prev) return;
        SaveUndo(first, uakParagraph, kUndoKindInput);
        first->flags ^= pfPageBreak;
        first->MarkChanged();
        level_ = rlWindow;
        return;
    }
    const bool atParStart = Cursor.offset == 0 && Cursor.line == Cursor.par->firstLine;
    if (atParStart && (Cursor.par->Has(pfPageBreak) || !Cursor.par->prev)) {
        // A plain blank first, so that the break falls behind it.
        const TAttr kept = CurrentAttr;
        CurrentAttr.style = 0;
        CurrentAttr.textColor = CurrentAttr.backColor = 0;
        TypeChar(' ', true);
        CurrentAttr = kept;
    }
    NewParagraph(true);
}
