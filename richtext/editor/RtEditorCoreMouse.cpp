// The mouse side of the editor core: placing the cursor and selecting,
// words, fields and links under a click, the right-button word event,
// column borders of tables dragged with the mouse, clicks on embedded
// objects, and the pointer's shape.
#include "richtext/editor/RtEditorCore.h"

#include "richtext/editor/RtUtf16View.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/TextOptions.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// A second click on an object before this many milliseconds opens it.
constexpr int64_t kObjectClickMs = 500;

int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsVisibleLink(const TAttr& attr) { return attr.Has(afsHyperLink) && !attr.Has(afsHidden); }

// The letter under the layout x of a line: the place `index` nearest to x
// (as a press finds it) where x lies right of it, else the letter that ends
// there (its first byte, before its marks). A double click selects by the
// letter under the pointer, on either half of it.
int32_t LetterUnder(TRtEditText& t, TParagraph* par, TLine* line, int32_t index, int32_t x) {
    if (index <= 0 || x >= t.CharIndexToX(par, line, index)) return index;
    int32_t letter = index - 1;
    while (letter > 0 && (t.JoinsLetterBefore(line, uint32_t(letter)) || t.InsideDoubleByteLetter(par, line, letter))) {
        --letter;
    }
    return letter;
}

// The character index of a place, leaving the cursor where it was.
int32_t IndexOfPlace(TRtEditText& t, TParagraph* par, TLine* line, int32_t offset) {
    const TRtPosition saved = t.Cursor;
    t.Cursor = {par, line, offset};
    const int32_t index = t.GetCursorIndex();
    t.Cursor = saved;
    return index;
}

}  // namespace

bool TRtEditorCore::HitChar(int32_t x, int32_t y, TParagraph*& par, TLine*& line, int32_t& index) {
    return HitChar(x, y, text_->VertScroll, par, line, index);
}

// The character at (x, y) of the view scrolled to scroll (layout pixels).
bool TRtEditorCore::HitChar(int32_t x, int32_t y, int32_t scroll, TParagraph*& par, TLine*& line, int32_t& index) {
    TRtEditText& t = *text_;
    par = nullptr;
    line = nullptr;
    const int32_t lx = ToLayout(x) - t.LeftInset;
    if (!t.FindLineAtPos(par, line, lx, ToLayout(y) - t.TopInset + scroll) || !par || !line) return false;
    index = t.CharIndexAtX(par, line, lx);
    return true;
}

bool TRtEditorCore::PlacePoint(int32_t x, int32_t y, bool extend) {
    TRtEditText& t = *text_;
    if (!t.SetCursorFromPoint(ToLayout(x), ToLayout(y), true, false)) return false;
    t.UpdateSelection(t.Cursor.par, t.Cursor.line, true, extend ? 1 : 0, t.Cursor.offset);
    t.UpdateCaretPos();
    return true;
}

bool TRtEditorCore::PointInSelection(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    if (!t.HasSelection()) return false;
    const TRtPosition saved = t.Cursor;
    const bool found = t.SetCursorFromPoint(ToLayout(x), ToLayout(y), false, false);
    const int32_t at = t.GetCursorIndex();
    TParagraph* par = t.Cursor.par;
    t.Cursor = saved;
    // A block of cells holds its marked cells, not the text between its corners.
    if (t.CellsMarked && t.MarkedCount > 0) return found && par && par->Has(pfMarked);
    int32_t start = 0, length = 0;
    return found && t.GetSelPosLen(start, length) && at >= start && at < start + length;
}

void TRtEditorCore::PutCursorAtPoint(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    if (!t.FirstPar()) return;
    t.EndVerticalRun();
    unitSelection_.reset();
    CancelSelection();
    t.SetCursorFromPoint(ToLayout(x), ToLayout(y), false, false);
    AfterMove();
    ScrollAndRepaint();
}

int32_t TRtEditorCore::IndexAtPoint(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    const TRtPosition saved = t.Cursor;
    // A drop lands before or after a letter of two bytes by the half of it
    // under the point, whichever way a selection of the text was made.
    const TRestore<int32_t> direction(t.SelDirection, 0);
    const bool found = t.SetCursorFromPoint(ToLayout(x), ToLayout(y), false, false);
    const int32_t index = found ? t.GetCursorIndex() : -1;
    t.Cursor = saved;
    return index;
}

// ================= embedded objects

TTextObj* TRtEditorCore::ObjectAtPoint(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    TTextObj* reference = t.HasEditOption(rtObjectSelecting) ? t.ObjectRefAtPoint(x, y) : nullptr;
    if (reference && dynamic_cast<TRtObjectField*>(reference->object)) return nullptr;
    return reference;
}

bool TRtEditorCore::ObjectClick(TTextObj* reference, bool editRequest) {
    TRtEditText& t = *text_;
    auto* object = reference ? dynamic_cast<TRtObject*>(reference->object) : nullptr;
    if (!object) return false;
    if (editRequest && OnTextObjectEdit) {
        OnTextObjectEdit(reference, object->IsActivatable());
    } else if (OnTextObjectClick) {
        bool ignore = false;
        OnTextObjectClick(reference, ignore, *object);
        if (ignore) return false;
    }
    // The handlers may have changed the text: the object must still stand in it.
    bool held = false;
    for (TRtListItem* item = t.ObjRefs().First(); item && !held; item = item->next) {
        const TTextObj& ref = static_cast<TRtObjReferenceItem*>(item)->obj;
        held = &ref == reference && ref.object == object;
    }
    if (!held) return false;
    const int64_t now = ObjectClickClock ? ObjectClickClock() : SteadyMilliseconds();
    object->SetReference(reference);
    if (editRequest || now < objectClickDeadline_) {
        object->Activate();
    } else {
        object->SelectInText();
    }
    t.RepaintAll();
    if (OnTextObjectSelect) OnTextObjectSelect(reference, t.SelectedObjectRef == reference);
    objectClickDeadline_ = now + kObjectClickMs;
    return true;
}

bool TRtEditorCore::TextObjectMouse(int kind, int32_t x, int32_t y, Qt::KeyboardModifiers modifiers,
                                    Qt::MouseButton button) {
    const TTextObjectMouseEvent& event =
        kind == 0 ? OnTextObjectMouseDown : kind == 1 ? OnTextObjectMouseMove : OnTextObjectMouseUp;
    if (!event) return false;
    TTextObj* reference = ObjectAtPoint(x, y);
    auto* object = reference ? dynamic_cast<TRtObject*>(reference->object) : nullptr;
    if (!object) return false;
    const gdi::Rect rect = text_->ObjectScreenRect(reference);
    event(reference, x - rect.left, y - rect.top, modifiers, button, *object);
    return true;
}

// ================= selection and cursor by character positions

void TRtEditorCore::SetSelection(int32_t start, int32_t length) {
    text_->EndVerticalRun();
    // The cursor leaves the word being typed, as by a key: it is checked now.
    text_->RecheckCursorParagraph(false);
    pendingSelStart_.reset();
    pendingSelLength_.reset();
    text_->SetSelection(std::max(0, start), std::max(0, length));
    ScrollAndRepaint();
    if (OnSelectionChange) OnSelectionChange();
}

int32_t TRtEditorCore::SelStart() const {
    int32_t start = 0, length = 0;
    return text_->GetSelPosLen(start, length) ? start : 0;
}

int32_t TRtEditorCore::SelLength() const {
    int32_t start = 0, length = 0;
    return text_->GetSelPosLen(start, length) ? length : 0;
}

bool TRtEditorCore::HasSelection() const { return text_->SelStart.IsSet() && text_->SelEnd.IsSet(); }

void TRtEditorCore::SetSelStart(int32_t start) {
    TRtEditText& t = *text_;
    start = std::max(0, start);
    // New text takes the look of the place where the selection starts.
    const TRtPosition saved = t.Cursor;
    t.SetCursorToIndex(start);
    if (t.Cursor.line && t.Cursor.line->HasAttrs() && t.Cursor.offset < int32_t(t.Cursor.line->Length())) {
        t.CurrentAttr = t.GetAttr(t.Cursor.line, t.Cursor.offset);
    }
    t.Cursor = saved;
    if (pendingSelLength_) {
        const int32_t length = *pendingSelLength_;
        SetSelection(start, length);
        return;
    }
    pendingSelStart_ = start;
}

void TRtEditorCore::SetSelLength(int32_t length) {
    if (length <= 0) {
        pendingSelStart_.reset();
        pendingSelLength_.reset();
        CancelSelection();
        return;
    }
    if (pendingSelStart_) {
        const int32_t start = *pendingSelStart_;
        SetSelection(start, length);
        return;
    }
    pendingSelLength_ = length;
}

void TRtEditorCore::SetCursorIndex(int32_t index) {
    TRtEditText& t = *text_;
    if (!t.FirstPar()) return;
    t.EndVerticalRun();
    // The cursor leaves the word being typed, as by a key: it is checked now.
    t.RecheckCursorParagraph(false);
    t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    t.SetCursorToIndex(std::max(0, index));
    AfterMove();
    if (OnSelectionChange) OnSelectionChange();
    ScrollAndRepaint();
}

bool TRtEditorCore::GoToPage(int32_t page) {
    TRtEditText& t = *text_;
    if (page < 0 || !t.FirstPar()) return false;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int32_t index = 0;
    t.LocatePage(page, par, index, line);
    if (page == 0 && !par) {
        par = t.FirstPar();
        line = par->firstLine;
    }
    if (!par || !line) return false;
    t.UpdateSelection(nullptr, nullptr, false, 0, 0);
    t.Cursor = {par, line, 0};
    AfterMove();
    ScrollAndRepaint();
    return true;
}

void TRtEditorCore::MoveCursor(int32_t code, bool extend) {
    pendingSelStart_.reset();
    pendingSelLength_.reset();
    if (!text_->FirstPar() || !text_->Cursor.par) return;
    text_->MoveCursor(code, extend);
    AfterMove();
    ScrollAndRepaint();
}

// ================= presses

void TRtEditorCore::MouseDown(int32_t x, int32_t y, bool shift, bool doubleClick) {
    TRtEditText& t = *text_;
    if (!t.FirstPar()) return;
    t.EndVerticalRun();
    if (window_) window_->TakeFocus();
    pressX_ = x;
    pressY_ = y;
    const int32_t scroll = doubleClick ? ScrollAtPress() : t.VertScroll;
    if (!doubleClick) scrollAtPress_ = scrollAfterClick_ = t.VertScroll;
    // The border is found again at the press: the text may have changed since the last move.
    borderCell_ = doubleClick ? nullptr : ColumnBorderAt(x, y);
    if (borderCell_) {
        if (CanModify()) {
            resizing_ = true;
            resizeX_ = ToLayout(x) - t.LeftInset;
            EndNewestStep();
            t.BeginUndoGroup();
            return;
        }
        borderCell_ = nullptr;
    }
    if (shift && !doubleClick && UnitSelectionHolds()) {
        // A Shift+click after a double or triple click goes on by words or
        // paragraphs, as a drag does.
        selecting_ = true;
        ExtendByUnits(x, y);
        EndNewestStep();
        TellLookAtCursor();
        ScrollAndRepaint();
        scrollAfterClick_ = t.VertScroll;
        return;
    }
    unitSelection_.reset();
    if (!shift && !t.IsEmpty()) {
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        int32_t index = 0;
        const bool onLink = OneClickHyperlink && HitChar(x, y, par, line, index) && index < int32_t(line->Length()) &&
                            IsVisibleLink(t.AttrAt(line, index));
        if ((doubleClick || onLink) && ClickAt(x, y, scroll, doubleClick && !noBlockMarking_)) return;
    }
    if (CaretDisabled) return;
    extendSelection_ = shift;
    // A Shift+click extends from the cursor where nothing is selected: also
    // where a Shift key that moved nothing (in an empty text) left the
    // selection's two ends at one place, which letters typed since passed.
    const bool selected = t.HasSelection() && !(t.SelStart == t.SelEnd && !t.SelectedObjectRef);
    if (shift && !selected) t.UpdateSelection(t.Cursor.par, t.Cursor.line, false, 0, t.Cursor.offset);
    selecting_ = true;
    scrollAtPress_ = scrollAfterClick_ = t.VertScroll;
    PlacePoint(x, y, extendSelection_);
    EndNewestStep();
    TellLookAtCursor();
    ScrollAndRepaint();
    scrollAfterClick_ = t.VertScroll;
}

bool TRtEditorCore::TripleClick() {
    TRtEditText& t = *text_;
    if (!t.FirstPar() || !t.Cursor.par || !t.Cursor.line || CaretDisabled || noBlockMarking_) return false;
    t.EndVerticalRun();
    if (window_) window_->TakeFocus();
    TParagraph* clicked = t.Cursor.par;
    SelectParagraphs(clicked, clicked, false);
    unitSelection_ = TUnitSelection{clicked, {}, {}, {}, {}, t.ChainEpoch()};
    KeepUnitSelection();
    selecting_ = true;
    EndNewestStep();
    TellLookAtCursor();
    ScrollAndRepaint();
    return true;
}

// The paragraphs from `first` to `last` selected whole, with the end of the
// last where a paragraph follows it (not into or out of a table, which a
// selection reaches by its cells): the cursor at the selection's end, or
// with `backward` at its start.
void TRtEditorCore::SelectParagraphs(TParagraph* first, TParagraph* last, bool backward) {
    TRtEditText& t = *text_;
    const TRtPosition start{first, first->firstLine, 0};
    TLine* lastLine = t.GetLastLine(last);
    TRtPosition end{last, lastLine, int32_t(lastLine->Length())};
    if (last->next && last->next->firstLine && !last->IsCell() && !last->next->IsCell()) {
        end = {last->next, last->next->firstLine, 0};
    }
    const TRtPosition& anchor = backward ? end : start;
    t.UpdateSelection(anchor.par, anchor.line, false, 0, anchor.offset);
    t.Cursor = backward ? start : end;
    t.UpdateSelection(t.Cursor.par, t.Cursor.line, true, 1, t.Cursor.offset);
    t.UpdateCaretPos();
}

// From the paragraph clicked three times to the one under the point, whole.
void TRtEditorCore::DragParagraphs(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    TParagraph* clicked = unitSelection_->clicked;
    const TRtPosition saved = t.Cursor;
    if (!t.SetCursorFromPoint(ToLayout(x), ToLayout(y), true, false) || !t.Cursor.par) {
        t.Cursor = saved;
        return;
    }
    TParagraph* at = t.Cursor.par;
    t.Cursor = saved;
    if (at->index < clicked->index) {
        SelectParagraphs(at, clicked, true);
    } else {
        SelectParagraphs(clicked, at, false);
    }
    KeepUnitSelection();
}

// The view's scroll at the last press, while only that click has scrolled it since.
int32_t TRtEditorCore::ScrollAtPress() const {
    return text_->VertScroll == scrollAfterClick_ ? scrollAtPress_ : text_->VertScroll;
}

// A press on a link fires the link event; a double click selects the word,
// number, field, protected run or object under it. True when the press was
// used up.
bool TRtEditorCore::ClickAt(int32_t x, int32_t y, int32_t scroll, bool doubleClick) {
    TRtEditText& t = *text_;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int32_t index = 0;
    if (!HitChar(x, y, scroll, par, line, index)) return false;
    if (doubleClick) index = LetterUnder(t, par, line, index, ToLayout(x) - t.LeftInset);
    const bool beyond = index >= int32_t(line->Length());
    if (beyond && !line->next && !doubleClick) return false;
    std::string text;
    std::string target;
    if (!beyond && OnHyperLink && t.CollectHyperlink({par, line, index}, text, target)) {
        OnHyperLink(text, IndexOfPlace(t, par, line, index), target);
        selecting_ = false;
        return true;
    }
    if (!doubleClick) return false;
    // While only the edit fields may be changed, a double click selects a
    // word only inside a field; elsewhere (and on a delimiter) it places the
    // cursor as a single press does, which brings it into a field.
    if (t.EditFieldMode()) {
        const uint8_t ch = beyond ? 0 : uint8_t(line->CharAt(uint32_t(index)));
        if (beyond || ch == RtEngine().InsertPointOpenChar || ch == RtEngine().InsertPointCloseChar ||
            t.EditFieldStateAt(par, line, index) == TRtRTFTextInput::efsOutside) {
            return false;
        }
    }
    if (!t.SelectWordAt(par, line, index)) return false;
    TellLookAtCursor();
    // A drag from here on goes by words (and the release is no click at the press's place).
    const TPlace first{t.SelStart.par, TRtUtf16View::OffsetOf(t.SelStart)};
    const TPlace last{t.Cursor.par, TRtUtf16View::OffsetOf(t.Cursor)};
    unitSelection_ = TUnitSelection{nullptr, first, last, first, last, t.ChainEpoch()};
    selecting_ = true;
    ScrollAndRepaint();
    return true;
}

// The selection's anchor where the units keep it: the selection's start, or
// the cursor where nothing is selected (as a drop leaves it).
TRtEditorCore::TPlace TRtEditorCore::AnchorPlace(const TRtEditText& t) {
    const TRtPosition& anchor = t.SelStart.IsSet() ? t.SelStart : t.Cursor;
    return {anchor.par, TRtUtf16View::OffsetOf(anchor)};
}

bool TRtEditorCore::UnitSelectionHolds() const {
    const TRtEditText& t = *text_;
    if (!unitSelection_ || unitSelection_->epoch != t.ChainEpoch() || !t.Cursor.par || t.CellsMarked) return false;
    return AnchorPlace(t) == unitSelection_->anchor &&
           TPlace{t.Cursor.par, TRtUtf16View::OffsetOf(t.Cursor)} == unitSelection_->cursor;
}

void TRtEditorCore::KeepUnitSelection() {
    const TRtEditText& t = *text_;
    if (!t.Cursor.par) return;
    unitSelection_->anchor = AnchorPlace(t);
    unitSelection_->cursor = {t.Cursor.par, TRtUtf16View::OffsetOf(t.Cursor)};
}

std::optional<TRtEditorCore::TUnitsOverDrop> TRtEditorCore::KeepUnitsOverDrop() const {
    const TRtEditText& t = *text_;
    if (!unitSelection_ || unitSelection_->epoch != t.ChainEpoch() || !t.Cursor.par) return std::nullopt;
    const TParagraph* last = t.GetLastParagraph();
    const TPlace at{t.Cursor.par, TRtUtf16View::OffsetOf(t.Cursor)};
    // A place before the drop point stays; one at or after it keeps its
    // distance from the text's end.
    const auto keep = [&](const TPlace& place) -> std::optional<TKeptPlace> {
        if (!place.par) return std::nullopt;  // (no word: a paragraph clicked three times)
        const bool after = place.par->index > at.par->index || (place.par == at.par && place.offset >= at.offset);
        if (!after) return TKeptPlace{false, place.par->index, place.offset};
        return TKeptPlace{true, last->index - place.par->index, TRtRTFText::ParagraphLength(place.par) - place.offset};
    };
    const TUnitSelection& units = *unitSelection_;
    return TUnitsOverDrop{keep(units.first), keep(units.last), keep({units.clicked, 0})};
}

void TRtEditorCore::UnitsAfterDrop(const TUnitsOverDrop& kept) {
    TRtEditText& t = *text_;
    if (!unitSelection_) return;
    const int32_t last = t.GetLastParagraph()->index;
    // (Nothing kept stays nothing; a place kept but gone loses the units.)
    const auto placeOf = [&](const std::optional<TKeptPlace>& kept) -> std::optional<TPlace> {
        if (!kept) return TPlace{};
        const TKeptPlace& k = *kept;
        TParagraph* par = t.ParagraphByIndex(k.after ? last - k.par : k.par);
        if (!par) return std::nullopt;
        const int32_t offset = k.after ? TRtRTFText::ParagraphLength(par) - k.offset : k.offset;
        if (offset < 0 || offset > TRtRTFText::ParagraphLength(par)) return std::nullopt;
        return TPlace{par, offset};
    };
    const std::optional<TPlace> first = placeOf(kept.first), lastPlace = placeOf(kept.last), clicked = placeOf(kept.clicked);
    if (!first || !lastPlace || !clicked) {
        unitSelection_.reset();
        return;
    }
    unitSelection_->first = *first;
    unitSelection_->last = *lastPlace;
    unitSelection_->clicked = clicked->par;
    unitSelection_->epoch = t.ChainEpoch();
    KeepUnitSelection();
}

void TRtEditorCore::ExtendByUnits(int32_t x, int32_t y) {
    if (unitSelection_->clicked) return DragParagraphs(x, y);
    ExtendByWords(x, y);
}

// As Qt's editor extends a word selection: a point inside the word clicked
// twice selects that word again; a point on another word (or mark) selects
// from the far edge of the word clicked twice to the edge of that word
// nearer to the point; a point on a blank or past a line's end changes
// nothing.
void TRtEditorCore::ExtendByWords(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    const TUnitSelection drag = *unitSelection_;
    const auto comesBefore = [](const TPlace& a, const TPlace& b) {
        return a.par != b.par ? a.par->index < b.par->index : a.offset < b.offset;
    };
    const TRtPosition saved = t.Cursor;
    const bool found = t.SetCursorFromPoint(ToLayout(x), ToLayout(y), true, false);
    const TPlace place{t.Cursor.par, t.Cursor.par ? TRtUtf16View::OffsetOf(t.Cursor) : 0};
    t.Cursor = saved;
    if (!found || !place.par) return;
    if (!comesBefore(place, drag.first) && !comesBefore(drag.last, place)) return SelectFromTo(drag.first, drag.last);
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int32_t index = 0;
    if (!HitChar(x, y, par, line, index)) return;
    const int32_t lx = ToLayout(x) - t.LeftInset;
    const int32_t letter = LetterUnder(t, par, line, index, lx);
    if (letter >= int32_t(line->Length()) || line->CharAt(uint32_t(letter)) == ' ' || line->CharAt(uint32_t(letter)) == kTabChar) return;
    TRtPosition first, last;
    if (!t.WordAt(par, line, letter, first, last)) return;
    // (A word that a line end parts is no word to extend to, as in Qt's editor.)
    first = TRtUtf16View::StartingLine(first);
    last = TRtUtf16View::EndingLine(last);
    if (first.line != line || last.line != line) return;
    const int32_t startX = t.CharIndexToX(par, line, first.offset);
    const int32_t endX = t.CharIndexToX(par, line, last.offset);
    const TRtPosition& to = lx - startX < endX - lx ? first : last;
    SelectFromTo(comesBefore(place, drag.first) ? drag.last : drag.first, {par, TRtUtf16View::OffsetOf(to)});
}

void TRtEditorCore::SelectFromTo(const TPlace& anchor, const TPlace& cursor) {
    TRtEditText& t = *text_;
    const TRtPosition from = TRtUtf16View::PositionAt(anchor.par, anchor.offset);
    const TRtPosition to = TRtUtf16View::PositionAt(cursor.par, cursor.offset);
    t.UpdateSelection(from.par, from.line, false, 0, from.offset);
    t.Cursor = to;
    t.UpdateSelection(to.par, to.line, true, 1, to.offset);
    t.UpdateCaretPos();
    KeepUnitSelection();
}

void TRtEditorCore::RightMouseDown(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers) {
    TRtEditText& t = *text_;
    if (!t.FirstPar()) return;
    if (window_) window_->TakeFocus();
    if (RightClickWord(x, y, modifiers)) return;
    // A selection stays for the commands of a context menu.
    if (t.HasSelection()) return;
    t.EndVerticalRun();
    t.SetCursorFromPoint(ToLayout(x), ToLayout(y), false, false);
    AfterMove();
    ScrollAndRepaint();
}

bool TRtEditorCore::RightClickWord(int32_t x, int32_t y, Qt::KeyboardModifiers modifiers) {
    TRtEditText& t = *text_;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int32_t index = 0;
    if (!OnMouseDownRight || !HitChar(x, y, par, line, index)) return false;
    const char* chars = line->Text();
    const int32_t length = int32_t(line->Length());
    // The second byte of a double-byte letter belongs to the letter, whatever its code.
    const std::vector<bool> second = t.SecondBytesOfLine(par, line);
    const auto delimiter = [&](int32_t i) { return (second.empty() || !second[size_t(i)]) && IsWordDelimiter(chars[i]); };
    int32_t start = std::min(index, length);
    if (start < length && !delimiter(start)) {
        while (start > 0 && !delimiter(start - 1)) --start;
    }
    int32_t end = start;
    while (end < length && !delimiter(end)) ++end;
    TAttr attr = t.CurrentAttr;
    if (line->HasAttrs() && start < length) {
        const bool marker = t.AttrAt(line, start).Has(afsIsInsertpoint) && start + 1 < length;
        attr = t.AttrAt(line, marker ? start + 1 : start);
    }
    const std::string word(chars + start, chars + end);
    TAttr newAttr = attr;
    std::string newWord = word;
    OnMouseDownRight(newAttr, newWord, IndexOfPlace(t, par, line, start), x, y, modifiers);
    if (newWord == word && newAttr == attr) return true;
    if (t.ReadOnly || RtEngine().EditLock) return true;
    // The handler may have changed the text itself: the word must still stand where it stood.
    TParagraph* p = t.FirstPar();
    while (p && p != par) p = p->next;
    bool lineHeld = false;
    for (TLine* l = p ? p->firstLine : nullptr; l && !lineHeld; l = l->next) lineHeld = l == line;
    if (!lineHeld || end > int32_t(line->Length()) || std::string(line->Text() + start, line->Text() + end) != word) {
        return true;
    }
    const int32_t from = TRtRTFText::OffsetInParagraph(par, line, start);
    if (newWord.size() > 255) newWord.resize(255);
    if (t.SelStart.par == par || t.SelEnd.par == par) t.UpdateSelection(nullptr, nullptr, true, 0, 0);
    t.ReplaceParText(par, from, from + (end - start), newWord, newAttr);
    ReformatAll(true);
    ScrollAndRepaint();
    Changed();
    return true;
}

void TRtEditorCore::SetNoBlockMarking(bool on) {
    if (on != noBlockMarking_) CancelSelection();
    noBlockMarking_ = on;
    Invalidate();
}

// ================= moves and releases

void TRtEditorCore::MouseMove(int32_t x, int32_t y, bool ctrl) {
    if (resizing_) {
        ResizeColumnTo(x, ctrl);
        return;
    }
    if (!selecting_) {
        UpdateMouseShape(x, y);
        return;
    }
    // (An edit since the double or triple click may have freed its paragraph.)
    if (unitSelection_ && unitSelection_->epoch != text_->ChainEpoch()) unitSelection_.reset();
    if (unitSelection_) {
        ExtendByUnits(x, y);
        TellLookAtCursor();
        ScrollAndRepaint();
        return;
    }
    PlacePoint(x, y, !noBlockMarking_);
    if (noBlockMarking_) CancelSelection();
    TellLookAtCursor();
    ScrollAndRepaint();
}

void TRtEditorCore::MouseUp(int32_t x, int32_t y, bool shift) {
    if (resizing_) {
        EndColumnResize();
        UpdateMouseShape(x, y);
        return;
    }
    if (!selecting_) return;
    selecting_ = false;
    // (The release of a double or triple click is no click at the press's place.)
    if (x == pressX_ && y == pressY_ && !shift && !unitSelection_) {
        CancelSelection();
        text_->SetCursorFromPoint(ToLayout(x), ToLayout(y) + ScrollAtPress() - text_->VertScroll, false, false);
        text_->UpdateCaretPos();
    }
    TellLookAtCursor();
    ScrollAndRepaint();
    scrollAfterClick_ = text_->VertScroll;
}

void TRtEditorCore::UpdateMouseShape(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    borderCell_ = ColumnBorderAt(x, y);
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    int32_t index = 0;
    if (OutsidePage(x)) {
        shape_ = TRtMouseShape::Arrow;
    } else if (borderCell_) {
        shape_ = TRtMouseShape::ColumnBorder;
    } else if (DragAndDropSupport && PointInSelection(x, y)) {
        shape_ = TRtMouseShape::Arrow;
    } else if (ObjectAtPoint(x, y)) {
        shape_ = TRtMouseShape::Object;
    } else if (HitChar(x, y, par, line, index) && index < int32_t(line->Length()) && IsVisibleLink(t.AttrAt(line, index))) {
        shape_ = TRtMouseShape::Hyperlink;
    } else {
        shape_ = TRtMouseShape::Text;
    }
}

// In the page views the arrow shows left and right of the page.
bool TRtEditorCore::OutsidePage(int32_t x) const {
    const TRtEditText& t = *text_;
    if (t.LayoutFlags != rtlayLayout && t.LayoutFlags != rtlayFullLayout) return false;
    const int32_t lx = t.UnscaleByZoom(x);
    const int32_t pageLeft = t.LeftInset + t.EditorPageGap + t.HorzScroll;
    return lx < pageLeft || lx > pageLeft + t.Header().PageWidthPx;
}

// ================= table columns

TParagraph* TRtEditorCore::ColumnBorderAt(int32_t x, int32_t y) {
    TRtEditText& t = *text_;
    if (!t.HasEditOption(rtTableColumnResizing) && !t.HasEditOption(rtTableOneCellResizing)) return nullptr;
    const int32_t tolerance = std::max(2, ToLayout(1));
    const int32_t lx = ToLayout(x) - t.LeftInset;
    TParagraph* par = nullptr;
    TLine* line = nullptr;
    if (!t.FindLineAtPos(par, line, lx - tolerance, ToLayout(y) - t.TopInset + t.VertScroll) || !par) return nullptr;
    if (!par->IsCell() || !par->Has(pfNextCell) || !par->next || !par->next->IsCell()) return nullptr;
    const int32_t right = t.GetParRight(par, true);
    const int32_t nextLeft = t.GetParLeft(par->next, true);
    return lx > right - tolerance && lx < nextLeft + tolerance ? par : nullptr;
}

void TRtEditorCore::ResizeColumnTo(int32_t x, bool ctrl) {
    TRtEditText& t = *text_;
    TParagraph* cell = borderCell_;
    // Keys may have changed the text meanwhile: the cell must still be a cell with one beside it.
    TParagraph* p = t.FirstPar();
    while (p && p != cell) p = p->next;
    // Nor may the text have been locked since the press.
    if (!p || !cell->IsCell() || !cell->Has(pfNextCell) || !cell->next || !cell->next->IsCell() || !CanModify()) {
        EndColumnResize();
        return;
    }
    const int32_t lx = ToLayout(x) - t.LeftInset;
    const int32_t width = t.GetParRight(cell, true) - t.GetParLeft(cell, true);
    const int32_t newWidth = width + lx - resizeX_;
    if (newWidth < 2 * std::max(t.OnePixel, t.LastBorderSpacing)) {
        resizeX_ = lx;
        return;
    }
    const bool allRows = !ctrl && !t.HasEditOption(rtTableOneCellResizing);
    t.ResizeTableColumn(cell, newWidth, allRows);
    resizeX_ += t.GetParRight(cell, true) - t.GetParLeft(cell, true) - width;
    Invalidate();
    if (window_) window_->ScrollBarsChanged();
}

void TRtEditorCore::EndColumnResize() {
    TRtEditText& t = *text_;
    resizing_ = false;
    borderCell_ = nullptr;
    t.EndUndoGroup();
    EndNewestStep();
    t.UpdateCaretPos();
    Changed();
}
