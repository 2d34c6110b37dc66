// TRtRTFTextPaint: the edit-box modes, with which an editor behaves like a
// fixed box: it grows with its text, refuses text that does not fit, or
// passes text that overflows on to a next box and takes text back from it;
// and the length limits of paragraphs and of the whole text.
#include "richtext/layout/RtRTFTextPaint.h"

#include "foundation/Stream.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>

namespace {

// Set while text flows out of a box, so that no nested flow starts.
bool flowRunning = false;

// The flag is shared by all editors, so a box that receives text cannot start a flow of its own
// during the call. The destructor clears it also after an early return or an exception, but
// without regard to an outer scope, so FlowTextOut tests the flag before creating one.
class TFlowScope {
public:
    TFlowScope() { flowRunning = true; }
    ~TFlowScope() { flowRunning = false; }
    TFlowScope(const TFlowScope&) = delete;
    TFlowScope& operator=(const TFlowScope&) = delete;
};

}  // namespace

// The modes are compared as whole values: width limiting alone does not refuse, but together with
// another mode it does. Cursor checking as the sole mode switches refusal off even when length
// limits are set.
bool TRtRTFTextPaint::RefusesWhatDoesNotFit() const {
    const bool limits = MaxParLength > 0 || MaxTextLength > 0;
    return ((EditBoxModes != 0 && EditBoxModes != rtemLimitTextWidth) || limits) &&
           EditBoxModes != rtemCheckCursorMovement;
}

void TRtRTFTextPaint::InitEditBoxMode() {
    if (RefusesWhatDoesNotFit()) {
        if (!overflow_) overflow_ = std::make_unique<TRtRTFTextIo>();
        ArmRestorePoint();
        UpdateEditBox();
    } else {
        overflow_.reset();
        restoreArmed_ = false;
    }
}

void TRtRTFTextPaint::ArmRestorePoint() {
    // An armed restore point is kept, so several changes before the next UpdateEditBox are undone
    // together, back to the state before the first.
    if (!overflow_ || restoreArmed_) return;
    overflow_->Assign(*this);
    savedCursorIndex_ = GetCursorIndex();
    savedAttr_ = CurrentAttr;
    restoreArmed_ = true;
}

// Puts back the text, cursor and current attribute saved by ArmRestorePoint. The copy in overflow_
// stays, and clearing restoreArmed_ is left to the caller.
void TRtRTFTextPaint::RestoreFromOverflow() {
    if (!overflow_) return;
    Assign(*overflow_);
    SetCursorToIndex(savedCursorIndex_);
    // Assigned after the cursor has moved, so that the saved attribute is the one that stands.
    CurrentAttr = savedAttr_;
    for (TParagraph* p = FirstPar(); p; p = p->next) p->MarkChanged();
    ReformatAll(true);
    HostOrNone().CaretPositionChanged();
    PostChangeNotification(3);
}

int32_t TRtRTFTextPaint::ScreenTextHeight() { return ScaleByZoom(TotalHeight); }

// Appends the text of the next box to the end of this one and returns whether any came.
// UpdateEditBox then measures again and may send the surplus back out.
bool TRtRTFTextPaint::FlowTextIn() {
    if (!(EditBoxModes & rtemCheckTextFlow) || !OnEditBoxTextFlowsIn) return false;
    TRtCustomRtfEditClass* source = nullptr;
    OnEditBoxTextFlowsIn(source);
    if (!source || source == Editor) return false;
    TMemoryStream stream;
    // The source keeps its text until this box has read it.
    source->SaveToStreamAndClear(false, stream);
    if (stream.Size() <= 1) return false;
    const int32_t cursor = GetCursorIndex();
    SelStart = SelEnd = {};
    TParagraph* last = GetLastParagraph();
    TLine* line = GetLastLine(last);
    // Loading inserts at the cursor, so the cursor goes to the end of the text for the time being
    // and returns to its index afterwards.
    Cursor = {last, line, int32_t(line->Length())};
    stream.SetPosition(0);
    const uint8_t undoKind = PasteUndoKind;
    // The undo kind is switched off for the load and put back on both ways out.
    PasteUndoKind = 0;
    try {
        TRtRTFTextIo::LoadFromStream(stream);
    } catch (...) {
        PasteUndoKind = undoKind;
        SetCursorToIndex(cursor);
        throw;
    }
    PasteUndoKind = undoKind;
    // The source is emptied after the load has succeeded, so an exception while reading loses no
    // text.
    source->Clear();
    SetCursorToIndex(cursor);
    TextRemoved = false;
    return true;
}

void TRtRTFTextPaint::FlowTextOut() {
    const int32_t visible = HostOrNone().ClientHeight();
    TParagraph* fromPar = nullptr;
    TLine* fromLine = nullptr;
    for (TParagraph* p = FirstPar(); p && !fromPar; p = p->next) {
        for (TLine* l = p->firstLine; l; l = l->next) {
            // The first line whose lower edge reaches the box's height starts the overflow: in a
            // box of 300, a line at 280 with a height of 20 already goes.
            if (ScaleByZoom(l->yPos + l->height) >= visible) {
                fromPar = p;
                fromLine = l;
                break;
            }
        }
    }
    if (!fromPar || !OnEditBoxTextFlowsOut || flowRunning) return;
    TFlowScope scope;
    const int32_t cursor = GetCursorIndex();
    TParagraph* lastPar = GetLastParagraph();
    TLine* lastLine = GetLastLine(lastPar);
    TMemoryStream stream;
    SaveWithFormat("RTF", {fromPar, lastPar, fromLine, lastLine, 0, int32_t(lastLine->Length())}, stream);
    stream.SetPosition(0);
    // The text goes only when a next box took it; else the box refuses the change.
    if (!OnEditBoxTextFlowsOut(stream)) {
        if (EditBoxModes & rtemLimitTextHeight) RestoreFromOverflow();
        return;
    }
    // If the overflow starts with a whole paragraph, the text is cut at the end of the paragraph
    // before it; otherwise the paragraph is split at the start of the line. Without an earlier
    // paragraph the entire text has moved on.
    const bool firstOfParagraph = fromLine == fromPar->firstLine;
    TParagraph* keepLast = firstOfParagraph ? fromPar->prev : fromPar;
    if (!keepLast) {
        FreeAllParagraphs(true);
    } else {
        const int32_t offset = firstOfParagraph ? int32_t(GetLastLine(keepLast)->Length()) : 0;
        DeleteRange(keepLast, lastPar, int32_t(lastLine->Length()), offset,
                    lastLine, firstOfParagraph ? GetLastLine(keepLast) : fromLine);
    }
    const int32_t remaining = GetCursorIndex();
    // The old index may lie in the text that left, so it is limited to what remains.
    SetCursorToIndex(std::min(cursor, remaining));
    RewrapPar(GetLastParagraph());
    VertScroll = 0;
    ReformatAll(false);
    if ((EditBoxModes & rtemAutoSizeHeight) && OnEditBoxChangeHeight) {
        int32_t width = -1;
        int32_t height = ScreenTextHeight() + 4;
        bool change = true;
        // After the flow the box is only ever made smaller here.
        if (height < HostOrNone().ClientHeight()) {
            OnEditBoxChangeHeight(width, height, change);
            if (change) HostOrNone().ResizeBox(HostOrNone().ClientWidth(), height);
        }
    }
    HostOrNone().Invalidate();
    if (cursor > remaining && (EditBoxModes & rtemCheckCursorMovement) && OnEditBoxCursorLeaves) {
        TRtCustomRtfEditClass* next = nullptr;
        OnEditBoxCursorLeaves(false, next, 0);
        // With the cursor at 120 and 100 remaining, the next box gets position 19, so typing goes
        // on there.
        if (next) next->InputCharAt(false, cursor - remaining - 1, Editor, 0);
    }
}

bool TRtRTFTextPaint::UpdateEditBox() {
    // Resizing and the hooks can lead back here; a nested call returns without doing anything.
    if (editBoxRunning_) return false;
    editBoxRunning_ = true;
    editBoxPending_ = false;
    bool tooLarge = false;
    try {
        TRtLayoutHost& host = HostOrNone();
        // The size is adjusted while a restore point is armed, that is, after a change that could
        // still be taken back.
        if (restoreArmed_ && overflow_ && !resizing_) {
            if ((EditBoxModes & rtemAutoSizeWidth) && OnEditBoxChangeWidth) {
                int32_t widest = 0;
                for (TParagraph* p = FirstPar(); p; p = p->next) {
                    int32_t sum = 0;
                    // The line widths of a paragraph are added up because the box should be wide
                    // enough to hold it unwrapped.
                    for (TLine* l = p->firstLine; l; l = l->next) sum += GetLineTextWidth(l);
                    widest = std::max(widest, sum);
                }
                int32_t width = ScaleByZoom(widest) + 16;
                int32_t height = host.ClientHeight();
                bool change = true;
                if (width != host.ClientWidth()) {
                    OnEditBoxChangeWidth(width, height, change);
                    if (change && !host.IsDesigning()) {
                        resizing_ = true;
                        host.ResizeBox(width, height);
                        resizing_ = false;
                    }
                }
            }
            if ((EditBoxModes & rtemAutoSizeHeight) && OnEditBoxChangeHeight) {
                const int32_t needed = ScreenTextHeight() + 4;
                int32_t width = host.ClientWidth();
                int32_t height = needed;
                bool change = true;
                if (height != host.ClientHeight()) {
                    OnEditBoxChangeHeight(width, height, change);
                    if (change && !host.IsDesigning()) {
                        resizing_ = true;
                        host.ResizeBox(width, height);
                        resizing_ = false;
                    }
                    // The hook refused or allowed less than needed, so in a box of limited height
                    // the change is taken back.
                    if ((!change || height < needed) && (EditBoxModes & rtemLimitTextHeight)) {
                        restoreArmed_ = false;
                        RestoreFromOverflow();
                        // This early return passes by the reset at the end, so the guard is
                        // cleared here.
                        editBoxRunning_ = false;
                        return true;
                    }
                }
            }
        }
        tooLarge = ScreenTextHeight() > host.ClientHeight();
        bool cameBack = false;
        // Removed text may leave room, so text is fetched from the next box even when this one is
        // not too full.
        if ((tooLarge || TextRemoved) && !flowRunning) {
            cameBack = FlowTextIn();
            if (cameBack) tooLarge = ScreenTextHeight() > host.ClientHeight();
        }
        if (tooLarge) {
            if (EditBoxModes & rtemCheckTextFlow) {
                FlowTextOut();
            } else if ((EditBoxModes & rtemLimitTextHeight) && restoreArmed_) {
                RestoreFromOverflow();
            }
        }
        // The change is settled now, and the next ArmRestorePoint takes a fresh copy.
        restoreArmed_ = false;
    } catch (...) {
        editBoxRunning_ = false;
        throw;
    }
    editBoxRunning_ = false;
    return tooLarge;
}

// Tells whether count more characters may be entered. Codes 8, 12 and 13 are exempt from the
// paragraph limit, and 8 from the text limit too.
bool TRtRTFTextPaint::CheckMaxLength(char ch, int32_t count) {
    const bool structural = ch == 8 || ch == 12 || ch == 13;
    if (MaxParLength > 0 && !structural && Cursor.par) {
        // With a limit of 10 and a count of 1, a paragraph of 8 characters accepts another and one
        // of 9 does not.
        if (ParagraphLength(Cursor.par) >= MaxParLength - count) return false;
    }
    if (MaxTextLength > 0 && ch != 8) {
        int64_t total = 0;
        // Each paragraph counts two characters more than its text, so paragraphs of 5 and 3 make
        // 12; a break about to be entered adds its own two below.
        for (const TParagraph* p = FirstPar(); p; p = p->next) total += ParagraphLength(p) + 2;
        if (ch == 12 || ch == 13) total += 2;
        if (total >= MaxTextLength - count) return false;
    }
    return true;
}
