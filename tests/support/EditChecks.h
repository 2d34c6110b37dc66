#pragma once
// What an editor shows after one edit step, against what a whole paint of
// its view, a fresh editor reading the text as saved and a whole layout give.
// Shared by the table of edits and the fuzz target of edits.

#include "support/EditorEdits.h"
#include "support/FreshView.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include "foundation/CharsetText.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TEditChecks {
public:
    explicit TEditChecks(TRtCustomRtfEdit& edit) : edit_(edit) {}

    // The step applied, then checked: the window shows what a whole paint
    // shows, the view stands where a fresh editor's does with the cursor
    // and caret in it where they must be, and with `compareLayout` the
    // layout is that editor's whole layout.
    // Empty when all agree; otherwise the first that differs.
    std::string Step(TEditorEdits& edits, const TEditStep& step, bool compareLayout) {
        // A change leaves the view where it is: the caret stays in view only where it was.
        const bool cursorShown = TFreshView::CursorShown(edit_) && TFreshView::CaretInView(edit_);
        const int32_t cursor = edit_.Core().CursorIndex();
        const int32_t zoom = edit_.Core().Zooming();
        const TKeyDeletion deletion = KeyDeletionBefore(step.kind);
        const bool replacing = edit_.Text().HasSelection() && Replacing(step.kind);
        const std::string undoable = SingleUndo(step) ? Written() : std::string();
        const TStepStart start = StepStartBefore(step);
        // The cursor's key is compared from where the commit of the composition that it ends left the cursor.
        edits.EndCompositionAhead(step);
        const TCursorPlace place = CursorPlaceBefore(step);
        const std::optional<TTrace> trace = TraceBefore(step);
        const TCommitExpectation commit = CommitBefore(step);
        const bool told = edits.Apply(step);
        bool inView = edits.KeepsCursorInView(step, cursorShown, told);
        // A press on a table's column border takes the border along, not the cursor.
        if (Pointing(step.kind) && !cursorShown && edit_.Core().CursorIndex() == cursor) inView = false;
        // The zoom the editor has already (or a step past the last) changes nothing.
        if (Zooming(step.kind) && edit_.Core().Zooming() == zoom) inView = cursorShown;
        if (std::string key = deletion.Difference(edit_.Text()); !key.empty()) return key;
        if (replacing && edit_.Text().ExtendingSelection()) {
            return "the selection replaced left its anchor behind: the next Shift+key extends from it";
        }
        if (!undoable.empty() && Written() == undoable) return "an undo changed nothing";
        if (std::string undone = UndoneDifference(start, step); !undone.empty()) return undone;
        if (std::string pair = PlaceInsideALetter(); !pair.empty()) return pair;
        if (std::string screen = DifferenceFromAWholeRepaint(edit_); !screen.empty()) {
            return "the screen differs from a whole paint: " + screen;
        }
        if (std::string left = TraceLeft(trace); !left.empty()) return left;
        if (std::string committed = CommitDifference(commit); !committed.empty()) return committed;
        // While a paragraph's lines below the window wait for their wrap, the
        // bar's range counts the lines they replaced: it holds once they are wrapped.
        edit_.Text().CompleteWrap();
        const std::string view = fresh_.Difference(edit_, edits.MayHaveChanged(step), inView);
        if (!view.empty()) return "the view differs from a fresh editor's: " + view;
        if (std::string moved = CursorMoveDifference(place, step); !moved.empty()) return moved;
        if (MayMoveVertically(step)) {
            verticalEnd_ = edit_.Core().CursorIndex();
            verticalTakes_ = mirrored_ ? fresh_.Takes() : -1;
        }
        return compareLayout ? Layout() : std::string();
    }

    // The layout (the lines that wait laid out too) against the fresh
    // editor's whole layout of the same text, then a whole paint of the view
    // against the fresh editor's. The edited text keeps its own layout from
    // step to step, as a user's does.
    std::string Layout() {
        edit_.Text().CompletePages();
        if (std::string split = LineStartingInsideALetter(); !split.empty()) return split;
        const std::string layout = LayoutDifference(LayoutOf(edit_.Text()), fresh_.WholeLayout(edit_));
        if (!layout.empty()) return "the layout differs from a whole layout: " + layout;
        const std::string screen = fresh_.ScreenDifference(edit_);
        return screen.empty() ? screen : "a whole paint differs from a fresh editor's: " + screen;
    }

    // The first line that starts with a combining mark of the letter ending
    // the line before; empty when none does. A whole layout made by the same
    // wrapper would part the letter alike, so the comparison cannot see it.
    std::string LineStartingInsideALetter() {
        TRtEditText& t = edit_.Text();
        int32_t index = 0;
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next, ++index) {
                if (l != p->firstLine && t.InsideCluster(l, 0)) {
                    return "line " + std::to_string(index) + " starts with a combining mark of the letter before it";
                }
            }
        }
        return {};
    }

    // Which of the cursor and the selection's ends rests inside a letter
    // (between the two bytes of a double-byte letter, or before a combining
    // mark of the letter before it), where text typed, pasted or deleted
    // would split it (and pair every byte after it otherwise); empty when
    // none does. The bytes of a letter are paired walking the paragraph from
    // its start, not by the text's own walk back from the place.
    std::string PlaceInsideALetter() {
        TRtEditText& t = edit_.Text();
        for (const auto& [place, name] : {std::pair(&t.Cursor, "the cursor"), std::pair(&t.SelStart, "the selection's start"),
                                          std::pair(&t.SelEnd, "the selection's end")}) {
            if (place->IsSet() && SecondByteAt(*place)) {
                return std::string(name) + " rests between the two bytes of a letter";
            }
            if (place->IsSet() && t.InsideCluster(place->line, place->offset)) {
                return std::string(name) + " rests between a letter and its combining mark";
            }
        }
        return {};
    }

private:
    // A paragraph's bytes and, for each, whether a letter starts there (not
    // the second byte of a double-byte letter, nor a combining mark after a
    // letter), whether it is a mark, and whether it is a shown character of
    // text (no object, control, hidden or protected character), walked from
    // the code pages of its fonts alone.
    struct TLetters {
        std::string bytes;
        std::vector<bool> starts, marks, plain;

        TLetters(const TRtRTFText& text, const TParagraph* par) {
            bool lead = false;
            for (const TLine* l = par->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const auto byte = uint8_t(l->CharAt(i));
                    const TAttr a = l->HasAttrs() ? text.GetAttr(l, int32_t(i)) : TAttr{};
                    const int32_t charset = l->HasAttrs() ? text.Header().Fonts[a.font].charset : -1;
                    const bool second = lead;
                    const bool mark = !second && byte >= 0x80 && charset > 0 && IsCombiningByte(byte, uint8_t(charset)) &&
                                      !bytes.empty() && uint8_t(bytes.back()) >= 32;
                    lead = !second && charset > 0 && IsDoubleByteCharset(uint8_t(charset)) &&
                           IsCharsetLeadByte(byte, uint8_t(charset));
                    constexpr uint32_t kNotPlain = afsHidden | afsDelete | afsIsObject | afsIsInsertpoint | afsIsFootnote |
                                                   afsProtected | afsIsRTFCode;
                    bytes += char(byte);
                    starts.push_back(!second && !mark);
                    marks.push_back(mark);
                    plain.push_back(byte >= 32 && !(a.style & kNotPlain));
                }
            }
        }
        int32_t Size() const { return int32_t(bytes.size()); }
        int32_t NextStart(int32_t at) const {
            do ++at; while (at < Size() && !starts[size_t(at)]);
            return at;
        }
        bool Plain(int32_t from, int32_t to) const {
            for (int32_t i = from; i < to; ++i) {
                if (!plain[size_t(i)]) return false;
            }
            return true;
        }
    };

    // What a Backspace or Delete without a selection must leave of the
    // cursor's paragraph: one mark or one whole letter less (Backspace takes
    // a letter's last mark, Delete the whole letter with its marks), or the
    // paragraph joined with its neighbour at the paragraph's edge; or
    // nothing changed, where the key may not delete. Unchecked (`active`
    // false) where the key deletes a selection, an object or a control
    // character, or characters that are not shown.
    struct TKeyDeletion {
        bool active = false;
        bool backspace = false;
        int32_t par = 0;        // the paragraph's index
        int32_t paragraphs = 0;
        std::string before;     // its bytes
        std::string joined;     // what a join at its edge makes of it and its neighbour
        std::string expected;   // what a deletion inside it leaves
        int32_t at = 0;

        std::string Difference(TRtRTFText& text) const {
            if (!active) return {};
            const int32_t now = text.GetLastParagraph()->index + 1;
            const int32_t index = now == paragraphs - 1 && backspace ? par - 1 : par;
            const std::string after = index >= 0 && now >= paragraphs - 1 ? TRtRTFText::ParagraphString(text.ParagraphByIndex(index))
                                                                          : std::string();
            const bool joins = now == paragraphs - 1;
            if (joins ? after == joined : (now == paragraphs && (after == before || after == expected))) return {};
            std::string what = std::string(backspace ? "a Backspace" : "a Delete") + " at offset " + std::to_string(at) +
                               " of paragraph " + std::to_string(par) + " left " + Around(after) + " of " + Around(before);
            if (!joins && !expected.empty()) what += "; one letter less is " + Around(expected);
            return what;
        }
        // The bytes around the place, in hex.
        std::string Around(const std::string& bytes) const {
            std::string hex;
            const int32_t from = std::max(0, at - 6);
            for (int32_t i = from; i < std::min(int32_t(bytes.size()), at + 6); ++i) {
                char two[4];
                std::snprintf(two, sizeof two, "%02x ", uint8_t(bytes[size_t(i)]));
                hex += (i == at ? "| " : "") + std::string(two);
            }
            return "\"" + hex + "\"";
        }
    };

    TKeyDeletion KeyDeletionBefore(TEditStep::Kind kind) const {
        TKeyDeletion d;
        TRtEditText& t = edit_.Text();
        const bool key = kind == TEditStep::Backspace || kind == TEditStep::Delete;
        if (!key || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked || edit_.Core().Preediting()) return d;
        const TLetters letters(t, t.Cursor.par);
        d.backspace = kind == TEditStep::Backspace;
        d.par = t.Cursor.par->index;
        d.paragraphs = t.GetLastParagraph()->index + 1;
        d.before = letters.bytes;
        d.at = TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset);
        if (d.at < letters.Size() && !letters.starts[size_t(d.at)]) return d;  // inside a letter: seen after the last step
        const TParagraph* neighbour = d.backspace ? t.Cursor.par->prev : t.Cursor.par->next;
        const bool atEdge = d.backspace ? d.at == 0 : d.at == letters.Size();
        if (atEdge) {
            if (!neighbour || neighbour->IsCell() || t.Cursor.par->IsCell()) return d;
            const std::string other = TRtRTFText::ParagraphString(neighbour);
            d.joined = d.backspace ? other + d.before : d.before + other;
            d.active = true;
            return d;
        }
        int32_t from = d.at;
        int32_t to = d.at;
        if (d.backspace) {
            while (from > 0 && !letters.starts[size_t(from - 1)]) --from;
            --from;  // the letter's start
            if (letters.marks[size_t(d.at - 1)]) from = d.at - 1;  // its last mark alone
        } else {
            to = letters.NextStart(d.at);
        }
        if (!letters.Plain(from, to)) return d;
        d.expected = d.before.substr(0, size_t(from)) + d.before.substr(size_t(to));
        d.active = true;
        return d;
    }

    // What a composition taken back must leave as it found it: the text's
    // bytes with their looks, its colour table, the cursor and the undo list.
    struct TTrace {
        std::string text;
        std::vector<uint32_t> colors;
        int32_t cursor = 0;
        size_t undo = 0;
        friend bool operator==(const TTrace&, const TTrace&) = default;
    };
    TTrace TraceNow() const {
        TRtEditText& t = edit_.Text();
        TTrace trace;
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const TAttr a = l->HasAttrs() ? t.GetAttr(l, int32_t(i)) : TAttr{};
                    trace.text += l->CharAt(i);
                    trace.text += std::to_string(a.style) + ',' + std::to_string(a.font) + ',' +
                                  std::to_string(a.textColor) + ',' + std::to_string(a.backColor) + ';';
                }
            }
            trace.text += '\n';
        }
        for (const TRtColorEntry& c : t.Header().Colors) trace.colors.push_back(c.Rgb() | uint32_t(c.inUse) << 24);
        trace.cursor = edit_.Core().CursorIndex();
        trace.undo = t.GetUndoStack().UndoList().size();
        return trace;
    }
    // Taken before a step that opens a composition and takes it back, where
    // nothing else is open or selected that its first event would change.
    std::optional<TTrace> TraceBefore(const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        const bool alone = !edit_.Core().Preediting() && !t.HasSelection() && !t.CellsMarked;
        if (!TEditorEdits::TakesCompositionBack(step) || !alone) return std::nullopt;
        return TraceNow();
    }
    std::string TraceLeft(const std::optional<TTrace>& before) const {
        if (!before) return {};
        const TTrace now = TraceNow();
        if (now == *before) return {};
        if (now.text != before->text) return "a composition taken back left the text changed";
        if (now.colors != before->colors) return "a composition taken back left the colour table changed";
        if (now.cursor != before->cursor) {
            return "a composition taken back left the cursor at " + std::to_string(now.cursor) + " where it stood at " +
                   std::to_string(before->cursor);
        }
        return "a composition taken back left " + std::to_string(now.undo - before->undo) + " undo records";
    }

    // What an input method's commit must leave, where no selection, marked
    // cells or composition make it do more: a change of the text in an undo
    // step of its own; and for a commit over a range around the cursor, the
    // letters the input method was given with the range giving way to the
    // word, as the platform's editors take it (unchecked where the range
    // reaches beyond those letters or into a table cell, whose edges cut it).
    struct TCommitExpectation {
        bool active = false;
        std::string text;
        const TRtUndoObject* newest = nullptr;
        int32_t newestGroup = 0;
        bool letters = false;
        std::u16string expected;
        int64_t first = 0;  // the units before the expected letters' first
    };
    TCommitExpectation CommitBefore(const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        const bool commit = step.kind == TEditStep::Commit || step.kind == TEditStep::CommitAround;
        if (!commit || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked || edit_.Core().Preediting()) return {};
        TCommitExpectation e;
        e.active = true;
        e.text = TraceNow().text;
        const auto& undo = t.GetUndoStack().UndoList();
        e.newest = undo.empty() ? nullptr : undo.back().get();
        e.newestGroup = undo.empty() ? 0 : undo.back()->Group;
        if (step.kind != TEditStep::CommitAround) return e;
        const std::u16string before = Query(Qt::ImTextBeforeCursor);
        const std::u16string after = Query(Qt::ImTextAfterCursor);
        const int64_t cursor = int64_t(before.size());
        const int64_t from = cursor + step.x;
        const int64_t to = from + step.y;
        if (from < 0 || to > cursor + int64_t(after.size()) || ReachesACell(before, after, from, to)) return e;
        const std::u16string all = before + after;
        const TComposition& c = kCompositions[size_t(step.value) % kCompositions.size()];
        e.expected = all.substr(0, size_t(from)) + c.word + all.substr(size_t(to));
        e.first = AbsolutePosition() - cursor;
        e.letters = true;
        return e;
    }
    std::string CommitDifference(const TCommitExpectation& e) const {
        if (!e.active || TraceNow().text == e.text) return {};
        const auto& undo = edit_.Text().GetUndoStack().UndoList();
        const bool own = !undo.empty() && undo.back().get() != e.newest &&
                         (undo.back()->Group == 0 || undo.back()->Group != e.newestGroup);
        if (!own) return "a commit changed the text in the undo step before it";
        if (!e.letters) return {};
        const std::u16string before = Query(Qt::ImTextBeforeCursor);
        const std::u16string now = before + Query(Qt::ImTextAfterCursor);
        const int64_t first = AbsolutePosition() - int64_t(before.size());
        const int64_t from = std::max(first, e.first);
        const int64_t to = std::min(first + int64_t(now.size()), e.first + int64_t(e.expected.size()));
        if (from >= to) return {};
        const std::u16string shown = now.substr(size_t(from - first), size_t(to - from));
        const std::u16string expected = e.expected.substr(size_t(from - e.first), size_t(to - from));
        if (shown == expected) return {};
        // Some letters on either side of the first that differs.
        size_t at = 0;
        while (at < shown.size() && shown[at] == expected[at]) ++at;
        const size_t start = at > 12 ? at - 12 : 0;
        const auto part = [start](const std::u16string& s) {
            return QString::fromStdU16String(s.substr(start, 24)).toStdString();
        };
        return "a commit over a range left \"" + part(shown) + "\" where \"" + part(expected) + "\" belongs";
    }
    std::u16string Query(Qt::InputMethodQuery query) const {
        return edit_.Core().InputMethodQuery(query).toString().toStdU16String();
    }
    int64_t AbsolutePosition() const { return edit_.Core().InputMethodQuery(Qt::ImAbsolutePosition).toLongLong(); }
    // Whether the units from `from` to `to` of the letters before and after
    // the cursor (each paragraph end a line feed) reach a table cell.
    bool ReachesACell(const std::u16string& before, const std::u16string& after, int64_t from, int64_t to) const {
        const int64_t cursor = int64_t(before.size());
        const auto ends = [](const std::u16string& s, int64_t a, int64_t b) {
            return std::count(s.begin() + a, s.begin() + b, u'\n');
        };
        TParagraph* par = edit_.Text().Cursor.par;
        if (par->IsCell()) return true;
        TParagraph* p = par;
        for (int64_t n = from < cursor ? ends(before, from, cursor) : 0; n > 0 && p; --n) {
            p = p->prev;
            if (!p || p->IsCell()) return true;
        }
        p = par;
        for (int64_t n = to > cursor ? ends(after, 0, to - cursor) : 0; n > 0 && p; --n) {
            p = p->next;
            if (!p || p->IsCell()) return true;
        }
        return false;
    }

    // Where the cursor stood before a key or click that moves it, with the
    // view and the column that vertical moves keep to; unset before other
    // steps, and where a selection, marked cells or a composition make the
    // key do more than move the cursor.
    struct TCursorPlace {
        bool set = false;
        int32_t cursor = 0, vert = 0, horz = 0, goal = 0;
    };
    TCursorPlace CursorPlaceBefore(const TEditStep& step) const {
        const TEditStep::Kind kind = step.kind;
        const bool moves = kind == TEditStep::Move || kind == TEditStep::Extend || kind == TEditStep::Click ||
                           kind == TEditStep::DoubleClick;
        TRtEditText& t = edit_.Text();
        if (!moves || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked || edit_.Core().Preediting()) return {};
        // Vertical moves from where the last of them left the cursor keep to the column they began at,
        // which the fresh editor knows only where it made those moves too and kept its text since.
        const bool columnKept = edit_.Core().CursorIndex() == verticalEnd_ && verticalTakes_ != fresh_.Takes();
        if (columnKept && MayMoveVertically(step)) return {};
        return {true, edit_.Core().CursorIndex(), t.VertScroll, t.HorzScroll, t.GoalColumn};
    }
    // Whether the step's keys may move the cursor up or down by lines or a page.
    static bool MayMoveVertically(const TEditStep& step) {
        if (step.kind == TEditStep::SelectBack) return true;
        if (step.kind != TEditStep::Move && step.kind != TEditStep::Extend) return false;
        const int key = kMoveKeys[size_t(step.count % 8)];
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    }
    // Where the step put the cursor against where the same step puts a fresh
    // editor's, given the same text, view and cursor: the lines that wait
    // for their wrap below the view are wrapped before a key moves over
    // them. Empty when both agree, or when the step was no such key or click.
    std::string CursorMoveDifference(const TCursorPlace& place, const TEditStep& step) {
        mirrored_ = false;
        if (!place.set) return {};
        TRtCustomRtfEdit* fresh = fresh_.Placed(edit_, place.cursor, place.vert, place.horz, place.goal);
        if (!fresh) return {};
        TEditorEdits(*fresh).Apply(step);
        mirrored_ = true;
        const int32_t expected = fresh->Core().CursorIndex();
        if (edit_.Core().CursorIndex() == expected) return {};
        return "a key or click from " + std::to_string(place.cursor) + " put the cursor at " +
               std::to_string(edit_.Core().CursorIndex()) + " where a fresh editor's goes to " + std::to_string(expected);
    }

    // Whether the byte at `place` is the second byte of a letter.
    bool SecondByteAt(const TRtPosition& place) const {
        const TLetters letters(edit_.Text(), place.par);
        const int32_t at = TRtRTFText::OffsetInParagraph(place.par, place.line, place.offset);
        return at < letters.Size() && !letters.starts[size_t(at)] && !letters.marks[size_t(at)];
    }

    // Edits that put something in the selection's place or take it away.
    static bool Replacing(TEditStep::Kind kind) {
        switch (kind) {
        case TEditStep::Type: case TEditStep::Enter: case TEditStep::PageBreak: case TEditStep::LineBreak:
        case TEditStep::Backspace: case TEditStep::Delete: case TEditStep::Cut: case TEditStep::Paste:
        case TEditStep::TypeWord: case TEditStep::TypeText: case TEditStep::TypeVietnamese: case TEditStep::Commit:
        case TEditStep::PasteText: case TEditStep::PasteRtf: case TEditStep::Space: case TEditStep::Compose:
            return true;
        default: return false;
        }
    }
    // The letters and looks before each undo step that a key or an input method began,
    // by the count of undo steps before it (empty: not known); and the
    // oldest record then (the oldest steps dropped, the counts are others).
    std::vector<std::string> stepStarts_;
    const void* oldestRecord_ = nullptr;
    struct TStepStart {
        int32_t steps = 0;
        std::string text;  // the letters and looks before a key's step; empty for other steps
    };
    static bool KeyEdit(TEditStep::Kind kind) {
        switch (kind) {
        case TEditStep::Type: case TEditStep::Backspace: case TEditStep::Delete: case TEditStep::TypeWord:
        case TEditStep::TypeText: case TEditStep::TypeVietnamese: case TEditStep::Commit: case TEditStep::CommitAround:
        case TEditStep::Space:
            return true;
        default: return false;
        }
    }
    TStepStart StepStartBefore(const TEditStep& step) const {
        const bool key = KeyEdit(step.kind) && !edit_.Core().Preediting();
        return {edit_.Text().GetUndoStack().UndoGroupCount(), key ? TraceNow().text : std::string()};
    }
    // A key's step remembers the text before it; an undo of one step puts that text back.
    std::string UndoneDifference(const TStepStart& start, const TEditStep& step) {
        const TRtUndoStack& stack = edit_.Text().GetUndoStack();
        const void* oldest = stack.UndoList().empty() ? nullptr : stack.UndoList().front().get();
        if (oldest != oldestRecord_ && start.steps > 0 && stack.UndoGroupCount() > 0) stepStarts_.clear();
        oldestRecord_ = oldest;
        const int32_t steps = stack.UndoGroupCount();
        if (step.kind == TEditStep::Undo) {
            const auto k = size_t(steps);
            if (step.count > 1 || steps != start.steps - 1 || k >= stepStarts_.size() || stepStarts_[k].empty()) return {};
            if (TraceNow().text != stepStarts_[k]) {
                return "an undo put back other letters or looks than those before the step it took back";
            }
            return {};
        }
        // A redo puts the step back: the text before it stays what it was.
        if (step.kind == TEditStep::Redo) return {};
        if (steps != start.steps) stepStarts_.resize(size_t(std::max(steps, 0)));
        if (steps == start.steps + 1) stepStarts_.back() = start.text;
        return {};
    }

    // One undo of a step of paragraphs' text (typing, deleting, pasting,
    // input methods): it must change the text or its looks.
    bool SingleUndo(const TEditStep& step) const {
        if (step.kind != TEditStep::Undo || step.count > 1 || edit_.Core().Preediting()) return false;
        return !edit_.Text().GetUndoStack().UndoList().empty();
    }
    // The text and its looks as RTF.
    std::string Written() const {
        const std::string format = edit_.Text().TextSaveFormat;
        edit_.Core().SetTextSaveFormat("RTF");
        std::string rtf = edit_.GetText();
        edit_.Core().SetTextSaveFormat(format);
        return rtf;
    }
    static bool Zooming(TEditStep::Kind kind) { return kind == TEditStep::Zoom || kind == TEditStep::ZoomTo; }
    static bool Pointing(TEditStep::Kind kind) {
        return kind == TEditStep::Click || kind == TEditStep::Press || kind == TEditStep::DragTo;
    }

    TRtCustomRtfEdit& edit_;
    TFreshView fresh_;
    // Where the last step that may have moved the cursor vertically left it,
    // and the fresh editor's count of texts taken when it made the same moves (-1: it did not).
    int32_t verticalEnd_ = -1;
    int32_t verticalTakes_ = -1;
    bool mirrored_ = false;  // the last step was made in the fresh editor too
};
