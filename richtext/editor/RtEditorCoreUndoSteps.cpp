// TRtEditorCore: the undo steps that keys, input methods and the clipboard
// make, as Qt's own text editor makes them. Letters typed one after the
// other are one step, and so are letters typed right after a commit, a
// paste or a selection typed over; a paragraph break, a commit, a paste, a
// cut and a deletion of a selection each start a step; Backspace and Delete
// at one place are one step, ended by a letter typed and by a paragraph end
// deleted. A cursor move, an undo and a redo end the step. Undo puts the
// cursor after the letters it puts back (where the cursor stood before a
// commit that replaced letters away from it), redo after the letters it
// puts in; neither leaves a selection.
#include "richtext/editor/RtEditorCore.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "richtext/editor/RtEditText.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"

#include <algorithm>
#include <climits>

namespace {

int32_t ParagraphCount(const TRtEditText& t) { return t.GetLastParagraph() ? t.GetLastParagraph()->index + 1 : 0; }

// The flags that tell of the layout and the marking of cells, not of the look.
constexpr uint32_t kPassingFlags = pfChanged | pfMarked;

// The look of letters as they show, apart from their font (its face is
// compared) and measures; a size of 0 shows at the default size.
bool SameShownLook(const TAttr& a, const TAttr& b) {
    const auto points = [](const TAttr& look) { return look.size ? int32_t(look.size) : RtEngine().DefaultFontSize; };
    return a.style == b.style && a.reference == b.reference && a.textColor == b.textColor &&
           a.backColor == b.backColor && points(a) == points(b);
}

// What a paragraph stores of its look (its mark's look apart from the font).
bool SameStoredLook(const TParagraph& a, const TParagraph& b) {
    return a.firstIndent == b.firstIndent && a.leftIndent == b.leftIndent && a.rightIndent == b.rightIndent &&
           a.spaceBefore == b.spaceBefore && a.spaceAfter == b.spaceAfter && a.lineSpacing == b.lineSpacing &&
           a.numberStyle == b.numberStyle && a.numberStart == b.numberStart && a.numberLevel == b.numberLevel &&
           a.shadingColor == b.shadingColor && a.shadingPercent == b.shadingPercent && a.align == b.align &&
           a.style == b.style && a.parId == b.parId && a.tabs == b.tabs && a.border == b.border && a.flags == b.flags &&
           a.explicitMask == b.explicitMask && a.outlineLevel == b.outlineLevel && SameShownLook(a.markAttr, b.markAttr);
}

// Records that change paragraphs' text and looks, make them or take them out.
bool ChangesParagraphText(const TScribenUndoObject& record) {
    switch (record.ActionKind) {
    case uakParagraph: case uakText: case uakCreated: case uakDeleted: return true;
    default: return false;
    }
}

}  // namespace

TRtEditorCore::TParagraphState TRtEditorCore::TParagraphState::Of(const TParagraph& par, const TRtEditText& t) {
    return Of(par, par.firstLine, 0, INT32_MAX, t);
}

TRtEditorCore::TParagraphState TRtEditorCore::TParagraphState::Of(const TParagraph& par, const TLine* first,
                                                                  int32_t from, int32_t to, const TRtEditText& t) {
    TParagraphState state;
    const auto& fonts = t.Header().Fonts;
    const auto faceOf = [&](uint8_t font) { return font < fonts.size() ? fonts[font].name : std::string(); };
    const auto charsetOf = [&](uint8_t font) { return font < fonts.size() ? fonts[font].charset : -1; };
    // A run of bytes in one charset and one look, read as letters (the bytes
    // of a letter of two bytes are marked as its first and second: one look).
    std::string bytes;
    TAttr look;
    const auto flush = [&] {
        if (bytes.empty()) return;
        const int32_t charset = charsetOf(look.font);
        std::u16string letters = CharsetToWide(bytes, uint8_t(charset < 0 ? 0 : charset));
        bytes.clear();
        const std::string face = faceOf(look.font);
        if (!state.runs.empty() && state.runs.back().face == face && SameShownLook(state.runs.back().look, look)) {
            state.runs.back().letters += letters;
        } else {
            state.runs.push_back({std::move(letters), look, face});
        }
    };
    int32_t at = 0;
    for (const TLine* l = first; l && at < to; at += int32_t(l->Length()), l = l->next) {
        const auto begin = uint32_t(std::clamp(from - at, 0, int32_t(l->Length())));
        const auto end = uint32_t(std::clamp(to - at, 0, int32_t(l->Length())));
        for (uint32_t i = begin; i < end; ++i) {
            TAttr byteLook = t.Attrs().Format(l->FormatAt(i));
            byteLook.style &= ~(afsDBCSOne | afsDBCSTwo);
            if (!(byteLook.font == look.font && SameShownLook(byteLook, look))) flush();
            look = byteLook;
            bytes += l->CharAt(i);
        }
    }
    flush();
    TakeParagraphLook(state.look, par);
    state.look.flags &= ~kPassingFlags;
    state.look.objects = par.objects;  // compared as there or not
    state.runs.push_back({std::u16string(), par.markAttr, faceOf(par.markAttr.font)});
    if (par.extra) {
        state.extra = *par.extra;
        state.extra->layoutA = state.extra->layoutB = state.extra->layoutC = 0;
    }
    return state;
}

// Paragraphs holding objects are never taken as given back: their objects are not compared.
bool TRtEditorCore::TParagraphState::operator==(const TParagraphState& other) const {
    if (look.objects || other.look.objects || runs.size() != other.runs.size() || extra != other.extra ||
        !SameStoredLook(look, other.look)) {
        return false;
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const TRun& a = runs[i];
        const TRun& b = other.runs[i];
        if (a.letters != b.letters || !SameTextAscii(a.face, b.face) || !SameShownLook(a.look, b.look)) return false;
    }
    return true;
}

TRtEditorCore::TTextPlace TRtEditorCore::PlaceOf(const TRtPosition& place) const {
    if (!place.par) return {};
    return {place.par->index, TRtRTFText::OffsetInParagraph(place.par, place.line, place.offset)};
}

TRtEditorCore::TKeptCursorCount TRtEditorCore::CursorCountStamp() const {
    TRtEditText& t = *text_;
    const auto& list = t.GetUndoStack().UndoList();
    TKeptCursorCount stamp;
    stamp.par = t.Cursor.par;
    stamp.line = t.Cursor.line;
    stamp.offset = t.Cursor.offset;
    stamp.epoch = t.ChainEpoch();
    stamp.freed = TLine::FreedCount();
    stamp.lengths = TLine::LengthChangeCount();
    stamp.newest = list.empty() ? nullptr : list.back().get();
    stamp.records = list.size();
    return stamp;
}

// One pass over the cursor's paragraph (none where the count kept is still good).
TRtEditorCore::TCursorCount TRtEditorCore::CountCursor() const {
    TKeptCursorCount stamp = CursorCountStamp();
    stamp.count = keptCursorCount_.count;
    if (stamp == keptCursorCount_) return stamp.count;
    const TRtEditText& t = *text_;
    const TParagraph* par = t.Cursor.par;
    if (!par) return {PlaceOf(t.Cursor), t.GetCursorIndex(), 0};
    TCursorCount count;
    count.place.par = par->index;
    bool found = false;
    for (const TLine* l = par->firstLine; l; l = l->next) {
        if (l == t.Cursor.line) {
            count.place.offset = count.parLength + t.Cursor.offset;
            found = true;
        }
        count.parLength += int32_t(l->Length());
    }
    if (!found) count.place.offset = count.parLength + t.Cursor.offset;
    count.index = t.IndexOfPlace(par, par->firstLine, 0) + count.place.offset;
    return count;
}

void TRtEditorCore::KeepCursorCount(const TCursorCount& count) {
    keptCursorCount_ = CursorCountStamp();
    keptCursorCount_.count = count;
}

void TRtEditorCore::NoteStepUndoCursorAfterRange(const TRtPosition& end) {
    if (editStep_) editStep_->NoteUndoCursorAfterRange(PlaceOf(end));
}

void TRtEditorCore::NoteStepInsertedEnd(const TRtPosition& place) {
    if (!editStep_) return;
    editStep_->insertedEnd = PlaceOf(place);
    editStep_->insertedEndIndex = text_->GetCursorIndex();
}

TRtEditorCore::TEditStep::TEditStep(TRtEditorCore& core, TEditKind kind)
    : core_(core), kind_(kind), outer_(core.editStep_) {
    if (outer_) return;
    core_.editStep_ = this;
    TRtEditText& t = *core_.text_;
    // Inside another command's undo step (a drop) the edit is part of that step.
    active_ = t.Cursor.par && t.UndoSwitch && !t.GetUndoStack().GroupOpen();
    if (!active_) return;
    // (An anchor where the cursor stands selects nothing.)
    selected_ = t.HasSelection() && !(t.SelStart.IsSet() && t.SelStart == t.SelEnd);
    const TCursorCount count = core_.CountCursor();
    cursor_ = count.place;
    TRtPosition first = t.Cursor, last = t.Cursor;
    if (selected_) {
        t.SelectionBounds(first, last);
        selectionStart_ = core_.PlaceOf(first);
        selectionEnd_ = core_.PlaceOf(last);
    }
    paragraphs_ = ParagraphCount(t);
    parLength_ = count.parLength;
    const TRtUndoStack& stack = t.GetUndoStack();
    newest_ = stack.UndoList().empty() ? nullptr : stack.UndoList().back().get();
    newestGroup_ = stack.UndoList().empty() ? 0 : stack.UndoList().back()->Group;
    records_ = stack.UndoList().size();
    joins_ = JoinsNewest(count.index);
    // Letters typed, pasted or committed over a selection may be the same
    // letters again, and so may a commit over letters around the cursor.
    const bool mayGiveBack = kind_ == TEditKind::Letter || kind_ == TEditKind::Break || kind_ == TEditKind::Paste ||
                             kind_ == TEditKind::Commit;
    if (mayGiveBack && (selected_ || kind_ == TEditKind::Commit)) MayReplace(first.par, last.par);
    if (joins_) {
        t.JoinNewestUndoGroup();
    } else {
        t.ForceNewUndoGroup();
    }
}

// Letters typed where the step's letters end, Backspace and Delete where its
// deletions went on (a paragraph end deleted starts a step of its own).
bool TRtEditorCore::TEditStep::JoinsNewest(int32_t cursorIndex) const {
    const TNewestStep& step = core_.newestStep_;
    if (selected_ || newest_ == nullptr || newest_ != step.newest || records_ != step.records) return false;
    if (cursorIndex != step.joinAt) return false;
    switch (kind_) {
    case TEditKind::Letter: return step.ending == TNewestStep::Inserting;
    case TEditKind::Backspace: return step.ending == TNewestStep::Deleting && cursor_.offset > 0;
    case TEditKind::Delete: return step.ending == TNewestStep::Deleting && cursor_.offset < parLength_;
    default: return false;
    }
}

TRtEditorCore::TEditStep::~TEditStep() {
    if (outer_) return;
    core_.editStep_ = nullptr;
    TRtEditText& t = *core_.text_;
    if (!active_ || !t.Cursor.par) return;
    // The selection went with the edit: no anchor is left behind for the next Shift+key.
    t.StartSelectionAtCursor(false);
    if (joins_) t.JoinNewestUndoGroup(false);
    const TRtUndoStack& stack = t.GetUndoStack();
    const auto& list = stack.UndoList();
    const void* newest = list.empty() ? nullptr : list.back().get();
    const bool added = list.size() != records_ || newest != newest_;
    const int32_t paragraphs = ParagraphCount(t);
    const TCursorCount count = core_.CountCursor();
    const int32_t parLength = count.parLength;
    if (list.empty() || !(added || (joins_ && (paragraphs != paragraphs_ || parLength != parLength_)))) return;
    TNewestStep& step = core_.newestStep_;
    if (added && !joins_ && paragraphs == paragraphs_ && ChangedNothing(stack)) {
        t.GetUndoStack().DropNewestGroup();  // no undo step that would change nothing
        step.ending = TNewestStep::Closed;
        return;
    }
    // The edit went on the step when its records went into the step's group (or none were made).
    const int32_t group = list.back()->Group;
    const bool joined = joins_ && (!added || (group != 0 && group == newestGroup_));
    if (!joined) step.undoCursor = undoCursor ? *undoCursor : selected_ ? selectionEnd_ : cursor_;
    const bool plainDeletion = (kind_ == TEditKind::Backspace || kind_ == TEditKind::Delete) && !selected_;
    if (kind_ == TEditKind::Delete && !selected_) {
        // Undo puts the cursor after the letters it puts back.
        if (paragraphs < paragraphs_) {
            step.undoCursor = {cursor_.par + 1, 0};
        } else {
            step.undoCursor.offset += parLength_ - parLength;
        }
    }
    PutPlacesOnStep(stack, insertedEnd ? *insertedEnd : count.place);
    step.ending = TNewestStep::Closed;
    step.joinAt = count.index;
    switch (kind_) {
    case TEditKind::Letter: step.ending = TNewestStep::Inserting; break;
    case TEditKind::Backspace:
    case TEditKind::Delete:
        if (plainDeletion && paragraphs == paragraphs_) step.ending = TNewestStep::Deleting;
        break;
    case TEditKind::Commit:
        // Letters typed after the commit's letters join it; after a paragraph end they do not.
        if (insertedEnd && insertedEnd->offset > 0) {
            step.ending = TNewestStep::Inserting;
            step.joinAt = insertedEndIndex;
        }
        break;
    case TEditKind::Paste:
        if (t.Cursor.offset > 0 || t.Cursor.line != t.Cursor.par->firstLine) step.ending = TNewestStep::Inserting;
        break;
    default: break;
    }
    step.newest = list.back().get();
    step.records = list.size();
    core_.KeepCursorCount(count);
}

void TRtEditorCore::TEditStep::MayReplace(const TParagraph* first, const TParagraph* last) {
    if (!active_ || outer_ || !first || !last) return;
    const auto& list = core_.text_->GetUndoStack().UndoList();
    const bool untouched = list.size() == records_ && (list.empty() ? nullptr : list.back().get()) == newest_;
    int32_t from = std::min(first->index, last->index);
    int32_t to = std::max(first->index, last->index);
    if (!untouched) {
        // Once the edit changed the text, places count in the changed text:
        // only those in the first paragraph known are sure to be known.
        if (from != replaced_ || to != replaced_) {
            replacedStates_.clear();
            replacedByRecord_ = false;
        }
        return;
    }
    if (replacedByRecord_) {
        from = std::min(from, replaced_);
        to = std::max(to, replaced_);
    } else if (!replacedStates_.empty()) {
        from = std::min(from, replaced_);
        to = std::max(to, replaced_ + int32_t(replacedStates_.size()) - 1);
    }
    replaced_ = from;
    replacedStates_.clear();
    // One paragraph is compared with what its record keeps of it.
    replacedByRecord_ = from == to && core_.StepComparedByRecord;
    if (replacedByRecord_) return;
    const TRtEditText& t = *core_.text_;
    for (const TParagraph* par = t.ParagraphByIndex(from); par && par->index <= to; par = par->next) {
        replacedStates_.push_back(TParagraphState::Of(*par, t));
    }
}

// The edit changed the paragraphs it may give back alone, and they are as they were.
bool TRtEditorCore::TEditStep::ChangedNothing(const TRtUndoStack& stack) const {
    if (replacedStates_.empty() && !replacedByRecord_) return false;
    const auto& list = stack.UndoList();
    const int32_t group = list.back()->Group;
    const int32_t last = replacedByRecord_ ? replaced_ : replaced_ + int32_t(replacedStates_.size()) - 1;
    if (list.size() <= records_ || (group == 0 && list.size() > records_ + 1)) return false;
    for (size_t i = records_; i < list.size(); ++i) {
        const auto* record = dynamic_cast<const TScribenUndoObject*>(list[i].get());
        if (!record || record->Group != group || !ChangesParagraphText(*record) || record->ParIndex < replaced_ ||
            record->ParIndex > last) {
            return false;
        }
    }
    const TRtEditText& t = *core_.text_;
    const TParagraph* par = t.ParagraphByIndex(replaced_);
    if (replacedByRecord_) return par && SameAsRecorded(*par, stack);
    for (const TParagraphState& before : replacedStates_) {
        if (!par || !(TParagraphState::Of(*par, t) == before)) return false;
        par = par->next;
    }
    return true;
}

// The paragraph as the edit's first record keeps it from before the edit
// (the records after it were made after changes): a record of the whole
// paragraph, or of the stretch the edit changed, compared over that
// stretch alone, where it is the edit's only record.
bool TRtEditorCore::TEditStep::SameAsRecorded(const TParagraph& par, const TRtUndoStack& stack) const {
    const auto& list = stack.UndoList();
    const auto* record = dynamic_cast<const TScribenUndoObject*>(list[records_].get());
    if (!record || !record->Snapshot || (record->ActionKind != uakText && record->ActionKind != uakParagraph)) return false;
    const TRtEditText& t = *core_.text_;
    if (!record->Stretch) return TParagraphState::Of(*record->Snapshot, t) == TParagraphState::Of(par, t);
    if (list.size() != records_ + 1) return false;
    const int32_t to = TRtRTFText::ParagraphLength(&par) - record->StretchTail;
    return to >= record->StretchFrom &&
           TParagraphState::Of(*record->Snapshot, record->Stretch, 0, INT32_MAX, t) ==
               TParagraphState::Of(par, par.firstLine, record->StretchFrom, to, t);
}

// After a selection taken backwards (the cursor at its start) the letters
// put back run on to the range's end; after one taken forwards undo leaves
// the cursor at the selection's end.
void TRtEditorCore::TEditStep::NoteUndoCursorAfterRange(const TTextPlace& end) {
    if (!selected_) {
        undoCursor = end;
    } else if (cursor_.par == selectionStart_.par && cursor_.offset == selectionStart_.offset) {
        // The end counts in the text without the selection: where it stood before.
        undoCursor = end.par == selectionStart_.par
                         ? TTextPlace{selectionEnd_.par, selectionEnd_.offset + end.offset - selectionStart_.offset}
                         : TTextPlace{end.par + selectionEnd_.par - selectionStart_.par, end.offset};
    }
}

// The records of the newest step put the cursor where undo and redo leave it.
void TRtEditorCore::TEditStep::PutPlacesOnStep(const TRtUndoStack& stack, const TTextPlace& after) const {
    const auto& list = stack.UndoList();
    const TTextPlace& before = core_.newestStep_.undoCursor;
    const int32_t group = list.back()->Group;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it != list.rbegin() && (group == 0 || (*it)->Group != group)) break;
        auto* record = dynamic_cast<TScribenUndoObject*>(it->get());
        if (!record) continue;
        record->CursorParIndex = before.par;
        record->CursorOffset = before.offset;
        record->AfterParIndex = after.par;
        record->AfterOffset = after.offset;
    }
}
