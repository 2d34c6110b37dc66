// TRtEditorCore: the undo steps that keys, input methods and the clipboard
// make, as Qt's own text editor makes them. Which edit joins the step
// before it and which ends it is TRtUndoGrouping's rule; here each edit's
// step is opened and closed, an edit that gave back what its step replaced
// takes the step away, and the step's records learn where undo and redo put
// the cursor. Undo puts the cursor after the letters it puts back (where the
// cursor stood before a commit that replaced letters away from it), redo
// after the letters it puts in; neither leaves a selection.
#include "richtext/editor/RtEditorCore.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "richtext/editor/RtEditText.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtLetterEdges.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"

#include <algorithm>
#include <climits>

namespace {

int32_t ParagraphCount(const TRtEditText& t) { return t.GetLastParagraph() ? t.GetLastParagraph()->index + 1 : 0; }

// The flags that tell of the layout and the marking of cells, not of the look.
constexpr uint32_t kPassingFlags = pfChanged | pfMarked;

// What a paragraph stores of its look (its mark's look apart from the font).
bool SameStoredLook(const TParagraph& a, const TParagraph& b) {
    return a.firstIndent == b.firstIndent && a.leftIndent == b.leftIndent && a.rightIndent == b.rightIndent &&
           a.spaceBefore == b.spaceBefore && a.spaceAfter == b.spaceAfter && a.lineSpacing == b.lineSpacing &&
           a.numberStyle == b.numberStyle && a.numberStart == b.numberStart && a.numberLevel == b.numberLevel &&
           a.shadingColor == b.shadingColor && a.shadingPercent == b.shadingPercent && a.align == b.align &&
           a.style == b.style && a.parId == b.parId && a.tabs == b.tabs && a.border == b.border && a.flags == b.flags &&
           a.explicitMask == b.explicitMask && a.outlineLevel == b.outlineLevel && SameShownLook(a.markAttr, b.markAttr);
}

// A letter that spells none, and the marks that tell its bytes after it.
constexpr char16_t kNoLetter = 0xFFFD;
constexpr char16_t kByteMark = 0xF700;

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
    // The letters as the text's one rule reads them (a letter of two bytes
    // in the look of its first), in runs of one face and shown look. A
    // letter that its bytes spell none of (U+FFFD) is told by its bytes too,
    // so that other damaged bytes never read as the same letters.
    TRtLetterEdges edges(t);
    TAttr look;
    std::string face;
    uint8_t bytes[2] = {};
    int32_t count = 0;
    char16_t letter = 0;
    const auto put = [&] {
        if (count == 0) return;
        if (state.runs.empty() || state.runs.back().face != face || !SameShownLook(state.runs.back().look, look)) {
            state.runs.push_back({std::u16string(), look, face});
        }
        std::u16string& letters = state.runs.back().letters;
        letters += letter;
        if (letter == kNoLetter) {
            letters += char16_t(kByteMark + count);
            for (int32_t i = 0; i < count; ++i) letters += char16_t(kByteMark + bytes[i]);
        }
        count = 0;
    };
    int32_t at = 0;
    for (const TLine* l = first; l && at < to; at += int32_t(l->Length()), l = l->next) {
        const auto begin = uint32_t(std::clamp(from - at, 0, int32_t(l->Length())));
        const auto end = uint32_t(std::clamp(to - at, 0, int32_t(l->Length())));
        for (uint32_t i = begin; i < end; ++i) {
            const auto byte = uint8_t(l->CharAt(i));
            const uint32_t format = l->FormatAt(i);
            if (!(l->HasAttrs() ? edges.Starts(byte, format) : edges.StartsPlain(byte)) && count == 1) {
                bytes[count++] = byte;
                letter = edges.Code(bytes[0], byte);
                continue;
            }
            put();
            look = l->HasAttrs() ? t.Attrs().Format(format) : t.CurrentAttr;
            look.style &= ~(afsDBCSOne | afsDBCSTwo);
            face = faceOf(look.font);
            bytes[count++] = byte;
            letter = edges.Code(byte);
        }
    }
    put();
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

TRtUndoGrouping::TLook TRtEditorCore::TypedLook() const {
    const TAttr& look = text_->CurrentAttr;
    const auto& fonts = text_->Header().Fonts;
    const std::string name = look.font < fonts.size() ? fonts[look.font].name : std::string();
    // A font without a name is drawn in Arial (and named so once a letter needs a copy of it).
    return {name.empty() ? std::string("Arial") : name, look};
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

// The cursor's place and its paragraph's length, from the places the text keeps (none where the count kept is still good).
TRtEditorCore::TCursorCount TRtEditorCore::CountCursor() const {
    TKeptCursorCount stamp = CursorCountStamp();
    stamp.count = keptCursorCount_.count;
    if (stamp == keptCursorCount_) return stamp.count;
    const TRtEditText& t = *text_;
    const TParagraph* par = t.Cursor.par;
    if (!par) return {PlaceOf(t.Cursor), t.GetCursorIndex(), 0};
    TCursorCount count;
    count.place.par = par->index;
    count.parLength = TRtRTFText::ParagraphLength(par);
    count.place.offset = TRtRTFText::OffsetInParagraph(par, t.Cursor.line, t.Cursor.offset);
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

void TRtEditorCore::NoteStepInsertedEnd(const TRtPosition& place, bool letters) {
    if (!editStep_) return;
    editStep_->insertedEnd = PlaceOf(place);
    editStep_->insertedEndIndex = text_->GetCursorIndex();
    editStep_->insertedLetters = letters;
}

TRtEditorCore::TEditStep::TEditStep(TRtEditorCore& core, TEditKind kind)
    : core_(core), kind_(kind), outer_(core.editStep_) {
    // An edit places the cursor anew: Up and Down after it start from its column.
    core_.text_->EndVerticalRun();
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
    joins_ = core_.undoGrouping_.Joins({kind_, selected_, count.index, cursor_.offset == 0, cursor_.offset >= parLength_,
                                        newest_, records_, core_.TypedLook()});
    if (TRtUndoGrouping::MayGiveBack(kind_, selected_)) MayReplace(first.par, last.par);
    if (kind_ == TEditKind::Paste && !selected_) NoteInsertionAt(t.Cursor);
    if (joins_) {
        t.JoinNewestUndoGroup();
    } else {
        t.ForceNewUndoGroup();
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
    // The edit went on the step when its records went into the step's group (or none were made).
    const int32_t group = list.back()->Group;
    const bool joined = joins_ && (!added || (group != 0 && group == newestGroup_));
    // No undo step that would change nothing: neither an edit that gave back
    // what it replaced, nor a step that edits joining it took back to where it began.
    const bool nothing =
        joined ? paragraphs == step.paragraphsBefore &&
                     ChangedNothing(stack, step.recordsBefore, step.givenBackFrom, step.givenBack, step.givenBackByRecord)
               : added && !joins_ && paragraphs == paragraphs_ &&
                     ChangedNothing(stack, records_, replaced_, replacedStates_, replacedByRecord_);
    if (nothing) {
        t.GetUndoStack().DropNewestGroup();
        core_.undoGrouping_.Close();
        step.givenBack.clear();
        step.givenBackByRecord = false;
        return;
    }
    if (!joined) {
        step.givenBackFrom = replaced_;
        step.givenBack = std::move(replacedStates_);
        step.givenBackByRecord = replacedByRecord_;
        step.paragraphsBefore = paragraphs_;
        step.recordsBefore = records_;
    }
    if (!joined) step.undoCursor = undoCursor ? *undoCursor : selected_ ? selectionEnd_ : cursor_;
    const TParagraph* first = t.FirstPar();
    if (!joined && pastFirstParagraph_ && first && TRtRTFText::ParagraphLength(first) > 0) step.undoCursor = *pastFirstParagraph_;
    if (kind_ == TEditKind::Delete && !selected_) {
        // Undo puts the cursor after the letters it puts back.
        if (paragraphs < paragraphs_) {
            step.undoCursor = {cursor_.par + 1, 0};
        } else {
            step.undoCursor.offset += parLength_ - parLength;
        }
    }
    PutPlacesOnStep(stack, insertedEnd ? *insertedEnd : count.place);
    const bool letters = insertedEnd && insertedLetters;
    core_.undoGrouping_.Ended({kind_, selected_, paragraphs != paragraphs_, paragraphs != paragraphs_ || parLength != parLength_,
                              letters ? insertedEndIndex : -1,
                              letters && insertedEnd->offset == 0, count.index,
                              t.Cursor.offset == 0 && t.Cursor.line == t.Cursor.par->firstLine, list.back().get(),
                              list.size(), core_.TypedLook()});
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

// The undo records from the `records`th on changed the paragraphs from
// `from` on alone, and those are as `states` holds them (or, `byRecord`,
// the one paragraph is as the first of those records keeps it).
bool TRtEditorCore::TEditStep::ChangedNothing(const TRtUndoStack& stack, size_t records, int32_t from,
                                             const std::vector<TParagraphState>& states, bool byRecord) const {
    if (states.empty() && !byRecord) return false;
    const auto& list = stack.UndoList();
    const int32_t group = list.back()->Group;
    const int32_t last = byRecord ? from : from + int32_t(states.size()) - 1;
    if (list.size() <= records || (group == 0 && list.size() > records + 1)) return false;
    for (size_t i = records; i < list.size(); ++i) {
        const auto* record = dynamic_cast<const TScribenUndoObject*>(list[i].get());
        if (!record || record->Group != group || !ChangesParagraphText(*record) || record->ParIndex < from ||
            record->ParIndex > last) {
            return false;
        }
    }
    const TRtEditText& t = *core_.text_;
    const TParagraph* par = t.ParagraphByIndex(from);
    if (byRecord) return par && SameAsRecorded(*par, stack, records);
    for (const TParagraphState& before : states) {
        if (!par || !(TParagraphState::Of(*par, t) == before)) return false;
        par = par->next;
    }
    return true;
}

// The paragraph as the edit's first record keeps it from before the edit
// (the records after it were made after changes): a record of the whole
// paragraph, or of the stretch the edit changed, compared over that
// stretch alone, where it is the edit's only record.
bool TRtEditorCore::TEditStep::SameAsRecorded(const TParagraph& par, const TRtUndoStack& stack, size_t records) const {
    const auto& list = stack.UndoList();
    const auto* record = dynamic_cast<const TScribenUndoObject*>(list[records].get());
    if (!record || !record->Snapshot || (record->ActionKind != uakText && record->ActionKind != uakParagraph)) return false;
    const TRtEditText& t = *core_.text_;
    if (!record->Stretch) return TParagraphState::Of(*record->Snapshot, t) == TParagraphState::Of(par, t);
    if (list.size() != records + 1) return false;
    const int32_t to = TRtRTFText::ParagraphLength(&par) - record->StretchTail;
    return to >= record->StretchFrom &&
           TParagraphState::Of(*record->Snapshot, record->Stretch, 0, INT32_MAX, t) ==
               TParagraphState::Of(par, par.firstLine, record->StretchFrom, to, t);
}

void TRtEditorCore::TEditStep::NoteInsertionAt(const TRtPosition& at) {
    undoCursor = core_.PlaceOf(at);
    pastFirstParagraph_.reset();
    const TParagraph* first = core_.text_->FirstPar();
    if (!first || !(*undoCursor == TTextPlace{0, 0})) return;
    // (Its first paragraph holds letters where the paragraph the text went into still does.)
    pastFirstParagraph_ = first->next ? TTextPlace{1, 0} : TTextPlace{0, TRtRTFText::ParagraphLength(first)};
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
