#pragma once
// What an editor shows after one edit step, against what a whole paint of
// its view, a fresh editor reading the text as saved and a whole layout give.
// Shared by the table of edits and the fuzz target of edits.

#include "support/EditorEdits.h"
#include "support/FreshView.h"
#include "support/TextLetters.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QMimeData>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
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
        // (First: writing the text sets which colours are in use, which the traces below read.)
        const TUndoSteps undoSteps = UndoStepsBefore(step);
        // A change leaves the view where it is: the caret stays in view only where it was.
        const bool cursorShown = TFreshView::CursorShown(edit_) && TFreshView::CaretInView(edit_);
        const int32_t cursor = edit_.Core().CursorIndex();
        const int32_t zoom = edit_.Core().Zooming();
        const TKeyDeletion deletion = KeyDeletionBefore(step.kind);
        const bool replacing = edit_.Text().HasSelection() && Replacing(step.kind);
        const TSelectionKept kept = replacing ? SelectionKept() : TSelectionKept();
        const TSelectionDeletion selectionDeletion = SelectionDeletionBefore(step.kind);
        const TWordClick wordClick = WordClickBefore(step);
        const bool byWords = ExtendsByWords(step) || ExtendsByWordsOverDrops(step);
        const TStepStart start = StepStartBefore(step);
        // The cursor's key is compared from where the commit of the composition that it ends left the cursor.
        edits.EndCompositionAhead(step);
        const TCursorPlace place = CursorPlaceBefore(step);
        const std::optional<int32_t> pageAtEdge = PageKeyAtTheTextsEdge(step);
        const std::optional<TTrace> trace = TraceBefore(step);
        const TCommitExpectation commit = CommitBefore(step);
        const TDecomposedExpectation decomposed = DecomposedBefore(edits, step);
        const std::optional<TClipboardTrace> clipboard = ClipboardBefore(step);
        const std::string ontoItself = MovedOntoItself(step) ? TraceNow().text : std::string();
        const std::optional<bool> lookTyped = std::exchange(lookDuringComposition_, LookDuringComposition(step));
        const TRedoWatch redo = RedoWatchBefore(step);
        const TWordPaste wordPaste = WordPasteBefore(step);
        const TDragEnd dragEnd = DragEndBefore(step);
        const std::optional<TListEnd> listEnd = ListEndBefore(step);
        const TComposingPress composingPress = ComposingPressBefore(step);
        const std::optional<int32_t> startPasteUndone = StartPasteUndoneBefore(step);
        const TStartPaste startPaste = StartPasteBefore(step);
        const std::optional<TCopies> checkerSwitched = CopiesBefore(step);
        std::string unchanged;
        edits.EachUndo = [&](bool redoing, const std::function<void()>& key) { WatchUndo(redoing, key, unchanged); };
        const bool told = edits.Apply(step);
        edits.EachUndo = nullptr;
        bool inView = edits.KeepsCursorInView(step, cursorShown, told);
        // A press on a table's column border takes the border along, not the cursor.
        if (Pointing(step.kind) && !cursorShown && edit_.Core().CursorIndex() == cursor) inView = false;
        // The zoom the editor has already (or a step past the last) changes nothing.
        if (Zooming(step.kind) && edit_.Core().Zooming() == zoom) inView = cursorShown;
        if (std::string key = deletion.Difference(edit_.Text()); !key.empty()) return key;
        // A step that replaced nothing (Ctrl+V with nothing on the clipboard)
        // keeps the selection, and its anchor with it, as QTextEdit does.
        if (replacing && edit_.Text().ExtendingSelection() && SelectionKept() != kept) {
            return "the selection replaced left its anchor behind: the next Shift+key extends from it";
        }
        if (!unchanged.empty()) return unchanged;
        if (std::string step = UndoStepDifference(undoSteps); !step.empty()) return step;
        if (std::string copies = CopiesDifference(checkerSwitched); !copies.empty()) return copies;
        if (std::string place = CheckersPlaceInsideALetter(); !place.empty()) return place;
        if (std::string taken = selectionDeletion.Difference(edit_.Text()); !taken.empty()) return taken;
        if (std::string word = wordClick.Difference(edit_.Text()); !word.empty()) return word;
        if (std::string words = WordsExtendedDifference(byWords); !words.empty()) return words;
        const bool wordSelected = step.kind == TEditStep::DoubleClick && edit_.Text().HasSelection();
        selectedByWords_ = (wordSelected || byWords) && !edit_.Text().CellsMarked ? Selection() : std::nullopt;
        wordsOverDrops_ = selectedByWords_.has_value() || (wordsOverDrops_ && DropsFromElsewhere(step));
        if (std::string redone = RedoDifference(redo, step); !redone.empty()) return redone;
        if (std::string undone = UndoneDifference(start, step); !undone.empty()) return undone;
        if (std::string pair = PlaceInsideALetter(); !pair.empty()) return pair;
        if (std::string pasted = WordPasteDifference(wordPaste); !pasted.empty()) return pasted;
        if (std::string dragged = DragEndDifference(dragEnd, step); !dragged.empty()) return dragged;
        if (std::string ended = ListEndDifference(listEnd); !ended.empty()) return ended;
        if (std::string pressed = ComposingPressDifference(composingPress); !pressed.empty()) return pressed;
        if (std::string undone = StartPasteUndoneDifference(startPasteUndone, step); !undone.empty()) return undone;
        startPasteUndo_ = StartPasteAfter(startPaste);
        pressedToSelect_ = step.kind == TEditStep::Press && edit_.Core().Selecting() && !edit_.Core().ResizingColumn() &&
                           !edit_.Core().SelectsLetters() && !edit_.Text().CellsMarked && !edit_.Core().Preediting();
        if (pageAtEdge && edit_.Core().CursorIndex() != *pageAtEdge) {
            return "a page key on the text's first or last line moved the cursor from " + std::to_string(*pageAtEdge) +
                   " to " + std::to_string(edit_.Core().CursorIndex());
        }
        if (std::string caret = CompositionCaretDifference(step); !caret.empty()) return caret;
        if (std::string screen = DifferenceFromAWholeRepaint(edit_); !screen.empty()) {
            return "the screen differs from a whole paint: " + screen;
        }
        if (std::string left = TraceLeft(trace); !left.empty()) return left;
        if (std::string committed = CommitDifference(commit); !committed.empty()) return committed;
        if (std::string marks = DecomposedDifference(decomposed); !marks.empty()) return marks;
        if (clipboard && *clipboard != ClipboardNow()) return "a copy or cut of nothing changed the clipboard";
        if (!ontoItself.empty() && TraceNow().text != ontoItself) {
            return "a selection moved onto its own start or end changed the text";
        }
        if (std::string look = LookTypedDifference(lookTyped, step); !look.empty()) return look;
        WatchRedoOf(commit, step);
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

    // Steps whose layout and paint are compared with a fresh editor's where a
    // replay of many inputs runs them (the environment's
    // ZORBIT_WHOLE_LAYOUT_EVERY, n): every n-th step and the last; the other
    // checks, the view against a fresh editor's among them, at every step. A
    // difference that a step leaves in the layout or the paint stays until
    // the text about it is laid out anew, so it shows at the next compared
    // step. Fuzzing and a single input run by hand compare at every step.
    static int32_t WholeLayoutEvery() {
        const char* every = std::getenv("ZORBIT_WHOLE_LAYOUT_EVERY");
        return every ? std::max(1, std::atoi(every)) : 1;
    }
    static bool LayoutCompared(size_t step, size_t steps, int32_t every) {
        return step + 1 == steps || (step + 1) % size_t(every) == 0;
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
    // the line before, or with the second byte of a letter of two (paired as
    // PlaceInsideALetter pairs them); empty when none does. A whole layout
    // made by the same wrapper would part the letter alike, so the
    // comparison cannot see it.
    std::string LineStartingInsideALetter() {
        TRtEditText& t = edit_.Text();
        int32_t index = 0;
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            const TLetters letters(t, p);
            int32_t at = 0;
            for (const TLine* l = p->firstLine; l; at += int32_t(l->Length()), l = l->next, ++index) {
                if (l != p->firstLine && t.InsideCluster(l, 0)) {
                    return "line " + std::to_string(index) + " starts with a combining mark of the letter before it";
                }
                if (at < letters.Size() && !letters.starts[size_t(at)] && !letters.marks[size_t(at)]) {
                    return "line " + std::to_string(index) + " starts with the second byte of a letter";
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
    // its start, not by the text's own walk back from the place; a letter's
    // two bytes are of one look, as a letter is measured and drawn in one
    // font (a lead byte whose next byte has another look is a letter alone).
    std::string PlaceInsideALetter() {
        TRtEditText& t = edit_.Text();
        for (const auto& [place, name] : {std::pair(&t.Cursor, "the cursor"), std::pair(&t.SelStart, "the selection's start"),
                                          std::pair(&t.SelEnd, "the selection's end")}) {
            if (place->IsSet() && SecondByteAt(*place)) {
                return std::string(name) + " rests between the two bytes of a letter";
            }
            if (place->IsSet() && (t.InsideCluster(place->line, place->offset) || BeforeMarkAt(*place))) {
                return std::string(name) + " rests between a letter and its combining mark";
            }
        }
        return {};
    }

    // The first place to hyphenate of the word checker (afsCheckedHyphen)
    // that stands inside a letter (on a double-byte letter's second byte, or
    // on a combining mark of the letter before), where a line broken there
    // would part the letter; or one that outlived the checker. Empty where none does.
    std::string CheckersPlaceInsideALetter() const {
        const TRtEditText& t = edit_.Text();
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            const TLetters letters(t, p);
            int32_t at = 0;
            for (const TLine* l = p->firstLine; l; at += int32_t(l->Length()), l = l->next) {
                for (uint32_t i = 0; l->HasAttrs() && i < l->Length(); ++i) {
                    if (!(t.GetAttr(l, int32_t(i)).style & afsCheckedHyphen)) continue;
                    const auto where = " at " + std::to_string(at + int32_t(i)) + " of paragraph " + std::to_string(p->index);
                    if (!t.OnSpellCheckWord) return "a place to hyphenate of the word checker outlived it," + where;
                    if (!letters.starts[size_t(at) + i]) return "a place to hyphenate of the word checker stands inside a letter," + where;
                }
            }
        }
        return {};
    }

private:
    // A paragraph's bytes and, for each, whether a letter starts there (not
    // the second byte of a double-byte letter, nor a combining mark after a
    // letter), whether it is a mark, and whether it is a shown character of
    // text (no object, control, hidden or protected character), walked from
    // the code pages of its fonts and the looks of its runs alone.
    struct TLetters {
        std::string bytes;
        std::vector<bool> starts, marks, plain, shown;

        TLetters(const TRtRTFText& text, const TParagraph* par) {
            bool lead = false;
            TAttr leadLook;
            QString letter;  // the characters of the letter so far, each byte's in its own code page
            const auto look = [](TAttr a) {
                // The word checker's marks are no look: they come and go with the checker; nor is a
                // soft hyphen's place, which stands before its letter.
                a.style &= ~(afsDBCSOne | afsDBCSTwo | afsParStyleMarks | afsWordMarks | afsHyphen);
                a.width = 0;  // each byte's own advance
                return a;
            };
            for (const TLine* l = par->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const auto byte = uint8_t(l->CharAt(i));
                    const TAttr a = l->HasAttrs() ? text.GetAttr(l, int32_t(i)) : TAttr{};
                    const int32_t charset = l->HasAttrs() ? text.Header().Fonts[a.font].charset : -1;
                    const bool second = lead && l->HasAttrs() && look(a) == leadLook;
                    const char16_t code = charset > 0 && !IsDoubleByteCharset(uint8_t(charset))
                                              ? CharsetByteToUnicode(byte, uint8_t(charset))
                                              : char16_t(byte);
                    const bool mark = !second && byte >= 0x80 && charset > 0 && !IsDoubleByteCharset(uint8_t(charset)) &&
                                      !bytes.empty() && uint8_t(bytes.back()) >= 32 && GoesOn(letter, code);
                    if (!mark) letter.clear();
                    letter += QChar(code);
                    lead = !second && charset > 0 && IsDoubleByteCharset(uint8_t(charset)) &&
                           IsCharsetLeadByte(byte, uint8_t(charset));
                    leadLook = look(a);
                    constexpr uint32_t kNotPlain = afsHidden | afsDelete | afsIsObject | afsIsInsertpoint | afsIsFootnote |
                                                   afsProtected | afsIsRTFCode;
                    bytes += char(byte);
                    starts.push_back(!second && !mark);
                    marks.push_back(mark);
                    plain.push_back(byte >= 32 && !(a.style & kNotPlain));
                    shown.push_back(!(a.style & kNotPlain));
                }
            }
        }
        int32_t Size() const { return int32_t(bytes.size()); }
        // Whether a character goes on the letter before it (its characters
        // so far) as one letter, as Qt's editor (its cursor, a click) keeps its
        // letters: a combining mark, and where Qt finds no edge of a letter
        // before it (Thai AM after its consonant and tone mark, a joiner).
        static bool GoesOn(const QString& letter, char16_t code) {
            if (QChar::isMark(code)) return true;
            static std::map<QString, bool> known;
            const QString both = letter + QChar(code);
            if (const auto found = known.find(both); found != known.end()) return found->second;
            QTextBoundaryFinder edges(QTextBoundaryFinder::Grapheme, both);
            edges.setPosition(int(letter.size()));
            return known[both] = !edges.isAtBoundary();
        }
        int32_t NextStart(int32_t at) const {
            do ++at; while (at < Size() && !starts[size_t(at)]);
            return at;
        }
        // Whether the bytes are letters, blanks and controls of text (no
        // object, field, hidden or protected character).
        bool Shown(int32_t from, int32_t to) const {
            for (int32_t i = from; i < to; ++i) {
                if (!shown[size_t(i)]) return false;
            }
            return true;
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
    // nothing changed, where the key may not delete (`keeps`: a Backspace at
    // the start of a line broken at a place to hyphenate takes the place
    // away). At a list item's start Backspace takes the item out of its list
    // and leaves its text; Delete at an empty paragraph's end leaves the
    // paragraph after it with its numbering and alignment. Unchecked
    // (`active` false) where the key deletes a selection, an object or a
    // control character, or characters that are not shown.
    struct TKeyDeletion {
        bool active = false;
        bool backspace = false;
        bool keeps = true;
        int32_t par = 0;        // the paragraph's index
        int32_t paragraphs = 0;
        std::string before;     // its bytes
        std::string joined;     // what a join at its edge makes of it and its neighbour
        std::string expected;   // what a deletion inside it leaves
        int32_t at = 0;
        bool unlists = false;   // a Backspace at a list item's start: the item leaves its list, its text stays
        std::optional<std::pair<int16_t, uint8_t>> lookTaken;  // a Delete at an empty paragraph's end: the next's numbering and alignment

        std::string Difference(TRtRTFText& text) const {
            if (!active) return {};
            const int32_t now = text.GetLastParagraph()->index + 1;
            if (unlists) {
                const TParagraph* item = now == paragraphs ? text.ParagraphByIndex(par) : nullptr;
                if (item && TRtRTFText::ParagraphString(item) == before && item->numberStyle == 0) return {};
                return "a Backspace at the start of list item " + std::to_string(par) +
                       (item && item->numberStyle ? " left it in its list" : " did more than take it out of its list");
            }
            const int32_t index = now == paragraphs - 1 && backspace ? par - 1 : par;
            const std::string after = index >= 0 && now >= paragraphs - 1 ? TRtRTFText::ParagraphString(text.ParagraphByIndex(index))
                                                                          : std::string();
            const bool joins = now == paragraphs - 1;
            if (joins && lookTaken && after == joined) {
                const TParagraph* left = text.ParagraphByIndex(index);
                if (std::pair(left->numberStyle, left->align) != *lookTaken) {
                    return "a Delete at the end of empty paragraph " + std::to_string(par) +
                           " left the paragraph after it without its numbering or alignment";
                }
            }
            if (joins ? after == joined : (now == paragraphs && ((keeps && after == before) || after == expected))) return {};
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
        if (atEdge && d.backspace && t.Cursor.par->numberStyle) {
            d.unlists = d.active = true;
            return d;
        }
        if (atEdge) {
            if (!neighbour || neighbour->IsCell() || t.Cursor.par->IsCell()) return d;
            const std::string other = TRtRTFText::ParagraphString(neighbour);
            d.joined = d.backspace ? other + d.before : d.before + other;
            // (The empty paragraph's end taken, the paragraph left is the one after it, its look included.)
            if (!d.backspace && d.before.empty()) d.lookTaken = std::pair(neighbour->numberStyle, neighbour->align);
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
        const TLine* line = t.Cursor.line;
        d.keeps = d.backspace && t.Cursor.offset == 0 && line->prev && (line->prev->flags & lfHyphenEnd);
        d.active = true;
        return d;
    }

    // A copy or cut of a selection of nothing leaves the clipboard as it was.
    struct TClipboardTrace {
        QStringList formats;
        QString text;
        friend bool operator==(const TClipboardTrace&, const TClipboardTrace&) = default;
    };
    static TClipboardTrace ClipboardNow() {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data ? TClipboardTrace{data->formats(), data->text()} : TClipboardTrace{};
    }
    std::optional<TClipboardTrace> ClipboardBefore(const TEditStep& step) const {
        const bool copy = step.kind == TEditStep::Copy || step.kind == TEditStep::Cut;
        TRtEditorCore& core = edit_.Core();
        if (!copy || core.SelectsLetters() || core.SelectedObject() || core.Preediting()) return std::nullopt;
        return ClipboardNow();
    }
    // Whether a step moves the selection onto its own start or end, where it
    // stays as it was.
    bool MovedOntoItself(const TEditStep& step) const {
        TRtEditorCore& core = edit_.Core();
        int32_t start = 0, length = 0;
        if (step.kind != TEditStep::DropText || step.count % 2 != 0 || core.Text().CellsMarked || core.Preediting() ||
            !core.Text().GetSelPosLen(start, length) || length <= 0) {
            return false;
        }
        const int32_t index = core.IndexAtPoint(step.x, step.y);
        return index == start || index == start + length;
    }

    // Bold switched on or off while a composition is open (the tool bar takes
    // no focus) is the look of its commit and of the letters typed after it.
    std::optional<bool> LookDuringComposition(const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        if (step.kind != TEditStep::Bold || !edit_.Core().Preediting() || t.HasSelection() || t.CellsMarked ||
            t.ReadOnly) {
            return std::nullopt;
        }
        return step.count % 2 != 0;
    }
    std::string LookTypedDifference(const std::optional<bool>& bold, const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        if (!bold || step.kind != TEditStep::Type || t.HasSelection() || !t.Cursor.line || t.Cursor.offset <= 0) return {};
        const bool typedBold = t.GetAttr(t.Cursor.line, t.Cursor.offset - 1).style & afsBold;
        return typedBold == *bold ? std::string() : "the look switched during a composition is not the look of the letters typed after it";
    }

    // What Ctrl+Backspace or Ctrl+Delete over a selection must leave: the
    // text without the selection, as Backspace and Delete leave it (with the
    // blank right after it too, by the editor's rule). Unchecked where the
    // selection holds more than shown letters, paragraph ends of cells or
    // cells, or where a composition is open.
    struct TSelectionDeletion {
        bool active = false;
        std::string before, kept, keptWithoutBlank;

        std::string Difference(const TRtRTFText& text) const {
            if (!active) return {};
            const std::string after = AllText(text);
            if (after == kept || (!keptWithoutBlank.empty() && after == keptWithoutBlank)) return {};
            return "a word key over a selection left \"" + Shown(after) + "\" of \"" + Shown(before) + "\"; without the selection it is \"" +
                   Shown(kept) + "\"";
        }
        // Up to 40 bytes, those past ASCII in hex.
        static std::string Shown(const std::string& bytes) {
            std::string shown;
            for (size_t i = 0; i < std::min<size_t>(bytes.size(), 40); ++i) {
                const auto byte = uint8_t(bytes[i]);
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                shown += byte >= 32 && byte < 127 ? std::string(1, char(byte)) : std::string(hex);
            }
            return bytes.size() > 40 ? shown + "..." : shown;
        }
    };
    // The paragraphs' bytes, each paragraph end a line feed.
    static std::string AllText(const TRtRTFText& text) {
        std::string all;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) all += (p == text.FirstPar() ? "" : "\n") + TRtRTFText::ParagraphString(p);
        return all;
    }
    TSelectionDeletion SelectionDeletionBefore(TEditStep::Kind kind) const {
        TSelectionDeletion d;
        TRtEditText& t = edit_.Text();
        const bool wordKey = kind == TEditStep::WordBackspace || kind == TEditStep::WordDelete;
        if (!wordKey || !t.SelStart.IsSet() || !t.SelEnd.IsSet() || t.SelStart == t.SelEnd || t.CellsMarked ||
            t.SelectedObjectRef || edit_.Core().Preediting()) {
            return d;
        }
        TRtPosition first, last;
        t.SelectionBounds(first, last);
        int32_t from = 0, to = 0, start = 0;
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            const bool inside = p->index >= first.par->index && p->index <= last.par->index;
            if (inside) {
                const TLetters letters(t, p);
                const int32_t a = p == first.par ? TRtRTFText::OffsetInParagraph(first.par, first.line, first.offset) : 0;
                const int32_t b = p == last.par ? TRtRTFText::OffsetInParagraph(last.par, last.line, last.offset) : letters.Size();
                if (p->IsCell() || !letters.Plain(a, b)) return d;
                if (p == first.par) from = start + a;
                if (p == last.par) to = start + b;
            }
            start += TRtRTFText::ParagraphLength(p) + 1;
        }
        d.before = AllText(t);
        d.kept = d.before.substr(0, size_t(from)) + d.before.substr(size_t(to));
        if (size_t(to) < d.before.size() && d.before[size_t(to)] == ' ') {
            d.keptWithoutBlank = d.before.substr(0, size_t(from)) + d.before.substr(size_t(to) + 1);
        }
        d.active = true;
        return d;
    }

    // What a double click on the right half of a word's last letter must
    // select, where it puts the caret before a blank, a tab or the
    // paragraph's end: the word, that letter with it (not the blank after
    // it). Unchecked where the letter is no shown letter of text (Latin,
    // Greek or Cyrillic and the like, or a letter of two bytes), in marked
    // cells, while only the edit fields may be changed or a composition is open.
    struct TWordClick {
        bool active = false;
        int32_t par = 0, letter = 0, end = 0;

        std::string Difference(const TRtRTFText& text) const {
            if (!active) return {};
            if (text.SelStart.IsSet() && text.SelEnd.IsSet()) {
                TRtPosition first, last;
                text.SelectionBounds(first, last);
                const int32_t a = TRtRTFText::OffsetInParagraph(first.par, first.line, first.offset);
                const int32_t b = TRtRTFText::OffsetInParagraph(last.par, last.line, last.offset);
                if (first.par->index <= par && last.par->index >= par && (first.par->index < par || a <= letter) &&
                    (last.par->index > par || b >= end)) {
                    return {};
                }
                return "a double click after the letter at " + std::to_string(letter) + " of paragraph " + std::to_string(par) +
                       " selected from " + std::to_string(a) + " to " + std::to_string(b) + ", not its word";
            }
            return "a double click after the letter at " + std::to_string(letter) + " of paragraph " + std::to_string(par) +
                   " selected nothing";
        }
    };
    TWordClick WordClickBefore(const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        if (step.kind != TEditStep::DoubleClick || t.CellsMarked || t.EditFieldMode() || edit_.Core().Preediting()) return {};
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        const int32_t x = t.UnscaleByZoom(step.x) - t.LeftInset;
        if (!t.FindLineAtPos(par, line, x, t.UnscaleByZoom(step.y) - t.TopInset + t.VertScroll) || !par || !line) return {};
        const int32_t caret = TRtRTFText::OffsetInParagraph(par, line, t.CharIndexAtX(par, line, x));
        const TLetters letters(t, par);
        if (caret == 0 || caret > letters.Size()) return {};
        const bool wordEnd = caret == letters.Size() || letters.bytes[size_t(caret)] == ' ' || letters.bytes[size_t(caret)] == '\t';
        int32_t letter = caret - 1;
        while (letter > 0 && !letters.starts[size_t(letter)]) --letter;
        const auto first = uint8_t(letters.bytes[size_t(letter)]);
        const bool twoBytes = letter + 1 < letters.Size() && !letters.starts[size_t(letter + 1)] && !letters.marks[size_t(letter + 1)];
        const bool shownLetter = std::isalpha(first) || first >= 0xC0 || twoBytes;
        if (!wordEnd || !shownLetter || !letters.Plain(letter, caret)) return {};
        return {true, par->index, letter, caret};
    }

    // Where a redo of an input method's commit over a range must leave the
    // cursor: after the letters the commit put in (where the range went, for
    // none). Watched from the commit through an undo of it and its redo.
    struct TRedoWatch {
        bool active = false;
        bool redo = false;
    };
    struct TCommitRedo {
        int32_t stage = 0;  // 1 the commit made, 2 the commit undone
        std::string committed, undone;
        int64_t cursor = 0;  // the units before the place after the commit's letters
    };
    TCommitRedo commitRedo_;
    TRedoWatch RedoWatchBefore(const TEditStep& step) {
        const bool single = (step.kind == TEditStep::Undo || step.kind == TEditStep::Redo) && step.count <= 1;
        if (commitRedo_.stage == 0 || edit_.Core().Preediting()) return {};
        if (!single) {
            if (TEditorEdits::Changes(step)) commitRedo_.stage = 0;
            return {};
        }
        const bool redo = step.kind == TEditStep::Redo;
        const std::string now = Written();
        if ((!redo && commitRedo_.stage == 1 && now == commitRedo_.committed) ||
            (redo && commitRedo_.stage == 2 && now == commitRedo_.undone)) {
            return {true, redo};
        }
        commitRedo_.stage = 0;
        return {};
    }
    std::string RedoDifference(const TRedoWatch& watch, const TEditStep&) {
        if (!watch.active) return {};
        const std::string now = Written();
        if (!watch.redo) {
            commitRedo_.stage = 2;
            commitRedo_.undone = now;
            return {};
        }
        commitRedo_.stage = now == commitRedo_.committed ? 1 : 0;
        if (commitRedo_.stage == 0 || AbsolutePosition() == commitRedo_.cursor) return {};
        return "a redo of a commit over a range left the cursor at " + std::to_string(AbsolutePosition()) +
               " where the commit's letters end at " + std::to_string(commitRedo_.cursor);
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
        // A word checker's marks (misspelled, checked, its places to
        // hyphenate) are its own, not the user's: it sets them again as it
        // reaches the words, after an undo as after any edit.
        const uint32_t own = t.OnSpellCheckWord ? ~afsWordMarks : ~0u;
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const TAttr a = l->HasAttrs() ? t.GetAttr(l, int32_t(i)) : TAttr{};
                    trace.text += l->CharAt(i);
                    trace.text += std::to_string(a.style & own) + ',' + std::to_string(a.font) + ',' +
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
        int64_t wordEnd = 0;  // the units before the place after the committed letters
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
        const std::u16string word = step.count % 2 ? std::u16string() : std::u16string(c.word);
        e.expected = all.substr(0, size_t(from)) + word + all.substr(size_t(to));
        e.first = AbsolutePosition() - cursor;
        e.wordEnd = e.first + from + int64_t(word.size());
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
    // A commit over a range around the cursor that changed the text in a
    // step of its own is watched for its undo and redo.
    void WatchRedoOf(const TCommitExpectation& e, const TEditStep& step) {
        if (step.kind != TEditStep::CommitAround || !e.letters || TraceNow().text == e.text) return;
        commitRedo_ = {1, Written(), {}, e.wordEnd};
    }

    // Letters handed over decomposed, typed a code a key, committed or
    // pasted where nothing is selected, keep every mark: the text holds
    // them where they came, each letter with its marks composed as Unicode
    // composes them (a blank the paste puts after them aside). Unchecked
    // where the step starts among a word's marks whose letter is not
    // right before the cursor, and where the text took none of them.
    struct TDecomposedExpectation {
        bool active = false;
        QString before, after, given;
    };
    TDecomposedExpectation DecomposedBefore(const TEditorEdits& edits, const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        const auto [given, word] = edits.DecomposedOf(step);
        if (given.isEmpty() || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked || edit_.Core().Preediting()) {
            return {};
        }
        TDecomposedExpectation e{true};
        std::tie(e.before, e.after) = LettersAroundCursor(t);
        const auto decomposed = [](const QString& s) { return s.normalized(QString::NormalizationForm_D); };
        if (!decomposed(e.before).endsWith(decomposed(word))) return {};
        e.given = given;
        return e;
    }
    std::string DecomposedDifference(const TDecomposedExpectation& e) const {
        if (!e.active) return {};
        const auto composed = [](const QString& s) { return s.normalized(QString::NormalizationForm_C); };
        const QString now = composed(TextLetters(edit_.Text(), QChar::ParagraphSeparator));
        if (now == composed(e.before + e.after)) return {};
        for (const QString& blank : {QString(), QStringLiteral(" ")}) {
            if (now == composed(e.before + e.given + blank + e.after)) return {};
        }
        return "letters handed over decomposed lost marks: \"" + composed(e.given).toStdString() + "\" came, the text reads \"" +
               now.toStdString() + "\"";
    }
    // The letters of the text before and after the cursor, each run of one
    // charset read in it, paragraphs joined by the separator.
    static std::pair<QString, QString> LettersAroundCursor(const TRtRTFText& text) {
        QString before, after;
        bool past = false;
        for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
            if (p != text.FirstPar()) (past ? after : before) += QChar::ParagraphSeparator;
            const QString letters = ParagraphLetters(text, p);
            if (past || p != text.Cursor.par) {
                (past ? after : before) += letters;
                continue;
            }
            const QString head =
                ParagraphLetters(text, p, TRtRTFText::OffsetInParagraph(p, text.Cursor.line, text.Cursor.offset));
            before += head;
            after += letters.mid(head.size());
            past = true;
        }
        return {before, after};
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
        const bool moves = kind == TEditStep::Move || kind == TEditStep::Extend || kind == TEditStep::CtrlExtend ||
                           kind == TEditStep::Click || kind == TEditStep::DoubleClick;
        TRtEditText& t = edit_.Text();
        if (!moves || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked || edit_.Core().Preediting()) return {};
        // (A Shift+click that goes on by the words a double click selected before drops: the fresh editor made none.)
        if (ExtendsByWordsOverDrops(step)) return {};
        // Vertical moves from where the last of them left the cursor keep to the column they began at,
        // which the fresh editor knows only where it made those moves too and kept its text since.
        const bool columnKept = edit_.Core().CursorIndex() == verticalEnd_ && verticalTakes_ != fresh_.Takes();
        if (columnKept && MayMoveVertically(step)) return {};
        return {true, edit_.Core().CursorIndex(), t.VertScroll, t.HorzScroll, t.GoalColumn};
    }
    // Page Up on the text's first line and Page Down on its last do nothing,
    // as in Qt's editor: where the step is such a key (outside tables and
    // edit fields), the cursor that must stay.
    std::optional<int32_t> PageKeyAtTheTextsEdge(const TEditStep& step) const {
        if (step.kind != TEditStep::Move && step.kind != TEditStep::Extend) return std::nullopt;
        const int key = kMoveKeys[size_t(step.count % 8)];
        const bool down = key == Qt::Key_PageDown;
        TRtEditText& t = edit_.Text();
        if ((!down && key != Qt::Key_PageUp) || !t.Cursor.IsSet() || t.CellsMarked || t.EditFieldMode() ||
            t.Cursor.par->IsCell() || edit_.Core().Preediting()) {
            return std::nullopt;
        }
        for (const TParagraph* p = down ? t.Cursor.par->next : t.Cursor.par->prev; p; p = down ? p->next : p->prev) {
            if (!t.HiddenParagraph(p)) return std::nullopt;
        }
        if (down ? t.Cursor.line->next != nullptr : t.Cursor.line->prev != nullptr) return std::nullopt;
        return edit_.Core().CursorIndex();
    }

    // A composition left open with the input method's cursor at its start
    // (as Pinyin keeps it): the rectangle input methods are told of (their
    // candidate window's place) lies in the line of its first letter, also
    // where a line's end moved it whole to the next line, not at the end of
    // the line before.
    std::string CompositionCaretDifference(const TEditStep& step) const {
        if (step.kind != TEditStep::Compose || step.count / 8 % 4 != 1 || !TEditorEdits::ComposesWithCursorAtStart(step.count) ||
            !edit_.Core().PreeditLaidIn()) {
            return {};
        }
        const TRtEditText& t = edit_.Text();
        const int32_t at = TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset);
        const TLine* line = t.Cursor.par->firstLine;
        for (int32_t start = 0; line->next && start + int32_t(line->Length()) <= at; line = line->next) {
            start += int32_t(line->Length());
        }
        const int32_t top = t.ScaleByZoom(t.TopInset + line->yPos - t.VertScroll);
        const int32_t bottom = t.ScaleByZoom(t.TopInset + line->yPos + line->height - t.VertScroll);
        const QRect told = edit_.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-edit_.viewport()->pos());
        if (told.top() < bottom && told.top() + told.height() > top) return {};
        return "the input method is told of a composition's start from " + std::to_string(told.top()) + " to " +
               std::to_string(told.top() + told.height()) + ", its first letter's line lies from " + std::to_string(top) +
               " to " + std::to_string(bottom);
    }

    // Whether the step's keys may move the cursor up or down by lines or a page.
    static bool MayMoveVertically(const TEditStep& step) {
        if (step.kind == TEditStep::SelectBack) return true;
        if (step.kind != TEditStep::Move && step.kind != TEditStep::Extend && step.kind != TEditStep::CtrlExtend) {
            return false;
        }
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

    // What a word of a script pasted or dropped from another program where
    // nothing is selected must leave (TEditStep::PasteWord): the paragraph it
    // went into with the word's letters at an edge of its letters, and a
    // blank after them only where the letters on both sides of that place
    // are of writing that parts its words with blanks (Latin, Greek,
    // Cyrillic, Korean, Hebrew, Arabic and their like), none where either
    // runs on without blanks (Chinese, Japanese, Thai and their like) or is
    // a blank or the paragraph's end; a vowel jamo right after a consonant
    // standing alone spells their syllable with it, and one after none is
    // the letter of its sound. Unchecked where nothing came in (a drop
    // refused), where the paragraph holds other than letters and blanks
    // (objects, fields, hidden text), or while a composition is open.
    struct TWordPaste {
        bool active = false;
        QString word;
        std::vector<QString> paragraphs;  // their letters, composed
        std::vector<bool> lettersOnly;
    };
    // The text's paragraphs' letters, composed.
    std::vector<QString> ParagraphsComposed() const {
        std::vector<QString> all;
        for (const TParagraph* p = edit_.Text().FirstPar(); p; p = p->next) {
            all.push_back(ParagraphLetters(edit_.Text(), p).normalized(QString::NormalizationForm_C));
        }
        return all;
    }
    TWordPaste WordPasteBefore(const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        if (step.kind != TEditStep::PasteWord || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked ||
            edit_.Core().Preediting()) {
            return {};
        }
        TWordPaste w{true, kScriptWords[size_t(step.count) % kScriptWords.size()], ParagraphsComposed(), {}};
        for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
            const TLetters letters(t, p);
            w.lettersOnly.push_back(letters.Shown(0, letters.Size()));
        }
        return w;
    }
    // Writing that parts its words with blanks, by the script of a letter.
    static bool PartsWordsWithBlanks(char32_t c) {
        // The East Asian signs and forms, and the kana blocks' own signs of no script (the length mark).
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF00 && c <= 0xFFEF)) return false;
        switch (QChar::script(c)) {
        case QChar::Script_Han: case QChar::Script_Hiragana: case QChar::Script_Katakana: case QChar::Script_Bopomofo:
        case QChar::Script_Thai: case QChar::Script_Lao: case QChar::Script_Khmer: case QChar::Script_Myanmar:
            return false;
        default: return true;
        }
    }
    // What the word put in after `head` and before `tail` must leave, a
    // blank after it where `blank` (for letters on both sides of writing
    // parted by blanks).
    static QString WordPutIn(QString head, const QString& word, const QString& tail, std::optional<bool>& blank) {
        QString letters = word.normalized(QString::NormalizationForm_C);
        const auto vowelJamo = [](QChar c) { return c.unicode() >= 0x1161 && c.unicode() <= 0x1175; };
        if (!letters.isEmpty() && vowelJamo(letters[0]) && !head.isEmpty()) {
            // A consonant standing alone is the leading consonant of its sound.
            const QString leading = head.right(1).normalized(QString::NormalizationForm_KD);
            if (leading.size() == 1 && leading[0].unicode() >= 0x1100 && leading[0].unicode() <= 0x1112) {
                head = head.left(head.size() - 1) + (leading + letters[0]).normalized(QString::NormalizationForm_C);
                letters.remove(0, 1);
            }
        }
        // A vowel jamo left alone is the letter of its sound (U+314F on).
        for (QChar& c : letters) {
            if (vowelJamo(c)) c = QChar(char16_t(0x314F + (c.unicode() - 0x1161)));
        }
        head += letters;
        int32_t last = int32_t(head.size()) - 1;
        while (last > 0 && QChar::script(head[last].unicode()) == QChar::Script_Inherited) --last;
        const auto white = [](QChar c) {
            return c.unicode() < 32 || c == QLatin1Char(' ') || c.unicode() == 0xA0 || c == QChar::LineSeparator;
        };
        const auto word_ = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
        blank.reset();
        if (last < 0 || tail.isEmpty() || white(head[last]) || white(tail[0])) {
            blank = false;
        } else if (word_(head[last]) && word_(tail[0])) {
            blank = PartsWordsWithBlanks(head[last].unicode()) && PartsWordsWithBlanks(tail[0].unicode());
        }
        return head;
    }
    std::string WordPasteDifference(const TWordPaste& w) const {
        if (!w.active || edit_.Core().Preediting()) return {};
        const std::vector<QString> now = ParagraphsComposed();
        if (now.size() != w.paragraphs.size()) return "a word pasted or dropped changed the count of paragraphs";
        size_t changed = 0;
        while (changed < now.size() && now[changed] == w.paragraphs[changed]) ++changed;
        if (changed == now.size() || !w.lettersOnly[changed]) return {};
        for (size_t i = changed + 1; i < now.size(); ++i) {
            if (now[i] != w.paragraphs[i]) return "a word pasted or dropped changed two paragraphs";
        }
        const QString& before = w.paragraphs[changed];
        const QString& after = now[changed];
        int32_t same = 0;
        while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
        QTextBoundaryFinder edges(QTextBoundaryFinder::Grapheme, before);
        // (The place may lie a letter past the letters kept: the consonant that a vowel joined.)
        for (int32_t at = std::max(0, same - int32_t(w.word.size()) - 1); at <= same + 1 && at <= before.size(); ++at) {
            edges.setPosition(at);
            if (at > 0 && at < before.size() && !edges.isAtBoundary()) continue;
            std::optional<bool> blank;
            const QString tail = before.mid(at);
            const QString head = WordPutIn(before.left(at), w.word, tail, blank);
            for (const bool with : {false, true}) {
                if (blank && *blank != with) continue;
                if ((head + (with ? QStringLiteral(" ") : QString()) + tail).normalized(QString::NormalizationForm_C) == after) {
                    return {};
                }
            }
        }
        const int32_t from = std::max(0, same - 8);
        return "\"" + w.word.toStdString() + "\" put in left \"" + after.mid(from, 24).toStdString() + "\" of \"" +
               before.mid(from, 24).toStdString() + "\" in paragraph " + std::to_string(changed);
    }

    // Where a drag that a plain press began must end: at the edge of a
    // letter of the line under the pointer nearest to it (never inside a
    // letter of two bytes or with marks; behind a line that wraps, before its
    // last letter); below the text's last line, at the text's end, and above
    // its first line, at its start. Unchecked where the pointer is not over
    // the line the cursor went to otherwise (between paragraphs), and where
    // the view scrolled meanwhile.
    struct TDragEnd {
        bool active = false;
        int32_t vert = 0, horz = 0;
    };
    TDragEnd DragEndBefore(const TEditStep& step) const {
        const TRtEditText& t = edit_.Text();
        const bool drag = step.kind == TEditStep::DragTo || step.kind == TEditStep::DragVia;
        if (!drag || !pressedToSelect_ || !edit_.Core().Selecting()) return {};
        return {true, t.VertScroll, t.HorzScroll};
    }
    std::string DragEndDifference(const TDragEnd& d, const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        if (!d.active || t.VertScroll != d.vert || t.HorzScroll != d.horz || !t.Cursor.IsSet() || t.CellsMarked) return {};
        const int32_t x = t.UnscaleByZoom(step.x) - t.LeftInset;
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        const int32_t y = t.UnscaleByZoom(step.y) - t.TopInset + t.VertScroll;
        const bool onLines = t.FindLineAtPos(par, line, x, y);
        // Below the text's last line a drag ends at the text's end, above its first line at its start.
        TParagraph* last = t.GetLastParagraph();
        TParagraph* first = t.FirstPar();
        const bool below = !onLines && par == last && y >= line->yPos + line->height;
        const bool above = onLines && line == first->firstLine && y < line->yPos - line->spaceAbove;
        if (below || above) {
            const int32_t at = TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset);
            if (below ? t.Cursor.par == last && at == TRtRTFText::ParagraphLength(last) : t.Cursor.par == first && at == 0) {
                return {};
            }
            return std::string("a drag that ended ") + (below ? "below the text's last line" : "above its first line") +
                   " ended at " + std::to_string(at) + " of paragraph " + std::to_string(t.Cursor.par->index) +
                   ", not at the text's " + (below ? "end" : "start");
        }
        if (!onLines || line != t.Cursor.line) return {};
        const TLetters letters(t, par);
        const int32_t start = TRtRTFText::OffsetInParagraph(par, line, 0);
        const int32_t length = int32_t(line->Length());
        const bool endKept = !line->next || (line->flags & lfHyphenEnd);
        int32_t nearest = INT32_MAX;
        for (int32_t o = 0; o <= length - (endKept ? 0 : 1); ++o) {
            if (start + o < letters.Size() && !letters.starts[size_t(start + o)]) continue;
            nearest = std::min(nearest, std::abs(t.CharIndexToX(par, line, o) - x));
        }
        const int32_t cursor = t.Cursor.offset;
        const int32_t away = std::abs(t.CharIndexToX(par, line, cursor) - x);
        if (nearest == INT32_MAX || away <= nearest + 1) return {};
        return "a drag ended at " + std::to_string(cursor) + " of its line, " + std::to_string(away) +
               " units from the pointer, where a letter's edge lies " + std::to_string(nearest) + " units from it";
    }

    // Enter in an empty list item ends the list there, as in Qt's editor:
    // the item leaves its list and no paragraph is made. The item and the
    // count of paragraphs, where the step is such a key (nothing selected,
    // no composition open, no cells marked).
    struct TListEnd {
        int32_t item = 0;
        int32_t paragraphs = 0;
    };
    std::optional<TListEnd> ListEndBefore(const TEditStep& step) const {
        const TRtEditText& t = edit_.Text();
        if (step.kind != TEditStep::Enter || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked ||
            edit_.Core().Preediting()) {
            return std::nullopt;
        }
        const TParagraph* par = t.Cursor.par;
        if (!par->numberStyle || TRtRTFText::ParagraphLength(par) != 0) return std::nullopt;
        return TListEnd{par->index, t.GetLastParagraph()->index + 1};
    }
    std::string ListEndDifference(const std::optional<TListEnd>& e) const {
        if (!e) return {};
        TRtEditText& t = edit_.Text();
        const TParagraph* par = t.GetLastParagraph()->index + 1 == e->paragraphs ? t.ParagraphByIndex(e->item) : nullptr;
        if (par && !par->numberStyle && TRtRTFText::ParagraphLength(par) == 0) return {};
        return "Enter in the empty list item " + std::to_string(e->item) +
               (par ? " left it in its list" : " made a paragraph rather than ending the list");
    }

    // A press while an input method composes: a double click ends the
    // composition wherever it falls (and selects in the text it leaves); a
    // click below the text's last line, where the composition ends the text,
    // falls on the composition as Qt's editor counts it and is the input
    // method's to take: with none here to take it, the composition stays.
    enum class TComposingPress : uint8_t { None, Ends, Stays };
    TComposingPress ComposingPressBefore(const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        if (!edit_.Core().Preediting() || !t.Cursor.IsSet() || t.CellsMarked) return TComposingPress::None;
        if (step.kind == TEditStep::DoubleClick) return TComposingPress::Ends;
        if (step.kind != TEditStep::Click) return TComposingPress::None;
        TParagraph* last = t.GetLastParagraph();
        // (The input method is told of the text as if no composition were laid in.)
        const bool atEnd = t.Cursor.par == last && Query(Qt::ImTextAfterCursor).empty();
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        const bool onLines = t.FindLineAtPos(par, line, t.UnscaleByZoom(step.x) - t.LeftInset,
                                             t.UnscaleByZoom(step.y) - t.TopInset + t.VertScroll);
        if (!line) return TComposingPress::None;
        const int32_t y = t.UnscaleByZoom(step.y) - t.TopInset + t.VertScroll;
        return atEnd && !onLines && par == last && y >= line->yPos + line->height ? TComposingPress::Stays
                                                                                  : TComposingPress::None;
    }
    std::string ComposingPressDifference(TComposingPress press) const {
        const bool open = edit_.Core().Preediting();
        if (press == TComposingPress::Ends && open) return "a double click left the composition open";
        if (press == TComposingPress::Stays && !open) {
            return "a click below the text's last line ended the composition that ends the text: "
                   "it is the input method's";
        }
        return {};
    }

    // Undone, a paste of plain text at the text's very start (nothing
    // selected) leaves the cursor where Qt's editor puts it: past the first
    // paragraph's end (the next paragraph's start, or the text's end) where
    // what was pasted began with letters, else at the start. Watched from
    // such a paste that made an undo step to an undo of that one step right
    // after it.
    struct TStartPaste {
        bool active = false;
        int32_t steps = 0;
    };
    TStartPaste StartPasteBefore(const TEditStep& step) const {
        TRtEditText& t = edit_.Text();
        const bool plain = step.kind == TEditStep::PasteText || (step.kind == TEditStep::PasteWord && step.value == 0);
        if (!plain || !t.Cursor.IsSet() || t.HasSelection() || t.CellsMarked || edit_.Core().Preediting() ||
            edit_.Core().CursorIndex() != 0 || t.FirstPar()->IsCell()) {
            return {};
        }
        return {true, t.GetUndoStack().UndoGroupCount()};
    }
    // Where the undo of the paste must leave the cursor: 1 past the first
    // paragraph's end, 0 at the text's start (-1: not watched).
    int32_t StartPasteAfter(const TStartPaste& p) const {
        TRtEditText& t = edit_.Text();
        if (!p.active || t.GetUndoStack().UndoGroupCount() != p.steps + 1 || edit_.Core().Preediting()) return -1;
        return TRtRTFText::ParagraphLength(t.FirstPar()) > 0 ? 1 : 0;
    }
    std::optional<int32_t> StartPasteUndoneBefore(const TEditStep& step) const {
        if (step.kind != TEditStep::Undo || step.count > 1 || startPasteUndo_ < 0) return std::nullopt;
        return edit_.Text().GetUndoStack().UndoGroupCount();
    }
    std::string StartPasteUndoneDifference(const std::optional<int32_t>& steps, const TEditStep&) const {
        TRtEditText& t = edit_.Text();
        if (!steps || t.GetUndoStack().UndoGroupCount() != *steps - 1 || t.HasSelection()) return {};
        const TParagraph* first = t.FirstPar();
        if (first->IsCell()) return {};
        const int32_t expected = startPasteUndo_ == 0 ? 0 : TRtRTFText::ParagraphLength(first) + (first->next ? 1 : 0);
        const int32_t cursor = edit_.Core().CursorIndex();
        if (cursor == expected) return {};
        return "the undo of a paste at the text's start left the cursor at " + std::to_string(cursor) + ", not at " +
               std::to_string(expected);
    }

    // A Shift+click after a double click goes on by words also where text
    // from another program was dropped in between (what the double click
    // selected outlasts the drop, as in Qt's editor).
    static bool DropsFromElsewhere(const TEditStep& step) {
        return step.kind == TEditStep::PasteWord && step.value != 0;
    }
    bool ExtendsByWordsOverDrops(const TEditStep& step) const {
        return step.kind == TEditStep::Click && step.count % 2 && wordsOverDrops_ && !selectedByWords_ &&
               !edit_.Core().Preediting() && !edit_.Text().CellsMarked;
    }

    // Whether the byte at `place` goes on the letter before it (TLetters::GoesOn).
    bool BeforeMarkAt(const TRtPosition& place) const {
        const TLetters letters(edit_.Text(), place.par);
        const int32_t at = TRtRTFText::OffsetInParagraph(place.par, place.line, place.offset);
        return at < letters.Size() && letters.marks[size_t(at)];
    }
    // Whether the byte at `place` is the second byte of a letter.
    bool SecondByteAt(const TRtPosition& place) const {
        const TLetters letters(edit_.Text(), place.par);
        const int32_t at = TRtRTFText::OffsetInParagraph(place.par, place.line, place.offset);
        return at < letters.Size() && !letters.starts[size_t(at)] && !letters.marks[size_t(at)];
    }

    // The cursor and the selection, as indexes of the text, and the undo
    // records: all alike before and after a step that replaced nothing.
    using TSelectionKept = std::tuple<int32_t, int32_t, int32_t, size_t, const void*>;
    TSelectionKept SelectionKept() const {
        const TRtEditorCore& core = edit_.Core();
        const auto& undo = edit_.Text().GetUndoStack().UndoList();
        return {core.CursorIndex(), core.SelStart(), core.SelLength(), undo.size(), undo.empty() ? nullptr : undo.back().get()};
    }
    // Edits that put something in the selection's place or take it away.
    static bool Replacing(TEditStep::Kind kind) {
        switch (kind) {
        case TEditStep::Type: case TEditStep::Enter: case TEditStep::PageBreak: case TEditStep::LineBreak:
        case TEditStep::Backspace: case TEditStep::Delete: case TEditStep::Cut: case TEditStep::Paste:
        case TEditStep::TypeWord: case TEditStep::TypeText: case TEditStep::TypeVietnamese: case TEditStep::Commit:
        case TEditStep::PasteText: case TEditStep::PasteRtf: case TEditStep::PastePages: case TEditStep::Space:
        case TEditStep::Compose:
        case TEditStep::WordBackspace: case TEditStep::WordDelete:
            return true;
        default: return false;
        }
    }
    // The text as saved and the selection as copied (RTF and plain text),
    // before spelling checked as one types is switched on or off: the word
    // checker's marks and places are its own, never saved or copied, so the
    // switch changes neither.
    struct TCopies {
        std::string written;
        std::vector<std::pair<QString, QByteArray>> copied;
        friend bool operator==(const TCopies&, const TCopies&) = default;
    };
    // (Without the results of fields, which follow the pages: the checker's
    // places break lines otherwise, and the pages with them.)
    TCopies CopiesNow() const {
        TCopies copies{WithoutFieldResults(Written()), {}};
        if (const std::unique_ptr<QMimeData> data = edit_.Core().CopyToMime()) {
            for (const QString& format : data->formats()) {
                const QByteArray bytes = data->data(format);
                const bool rtf = bytes.startsWith("{\\rtf");
                copies.copied.emplace_back(format, rtf ? QByteArray::fromStdString(WithoutFieldResults(bytes.toStdString())) : bytes);
            }
        }
        return copies;
    }
    // RTF without what its fields' result groups hold.
    static std::string WithoutFieldResults(const std::string& rtf) {
        std::string kept;
        size_t from = 0;
        for (size_t at = rtf.find("\\fldrslt"); at != std::string::npos; at = rtf.find("\\fldrslt", from)) {
            kept.append(rtf, from, at - from);
            int32_t depth = 1;
            size_t i = at + 1;
            for (; i < rtf.size() && depth > 0; ++i) {
                if (rtf[i] == '\\') ++i;  // an escaped brace or backslash
                else if (rtf[i] == '{') ++depth;
                else if (rtf[i] == '}') --depth;
            }
            from = i - 1;  // the group's closing brace
        }
        return kept + rtf.substr(from);
    }
    std::optional<TCopies> CopiesBefore(const TEditStep& step) const {
        if (step.kind != TEditStep::Spelling || edit_.Core().Preediting()) return std::nullopt;
        return CopiesNow();
    }
    std::string CopiesDifference(const std::optional<TCopies>& before) const {
        if (!before) return {};
        const TCopies now = CopiesNow();
        if (now.written != before->written) return "spelling checked as one types, switched on or off, changed the text as saved";
        if (now.copied != before->copied) return "spelling checked as one types, switched on or off, changed the selection as copied";
        return {};
    }
    // The undo steps before a step, with the text as saved then: a step that
    // leaves the text as saved (and its looks) records none, so that no undo
    // changes nothing. Unchecked while a composition is open.
    struct TUndoSteps {
        bool active = false;
        int32_t steps = 0;
        std::string written;
    };
    // (Rows pasted into a table fill its cells from the cursor's on: over
    // cells that hold the same, they change nothing, yet make a step; the
    // code of pastes keeps that rule apart.)
    TUndoSteps UndoStepsBefore(const TEditStep& step) const {
        if (edit_.Core().Preediting()) return {};
        if (step.kind == TEditStep::Paste && edit_.Text().Cursor.par && edit_.Text().Cursor.par->IsCell()) {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            if (data && data->data(QStringLiteral("text/rtf")).contains("\\row")) return {};
        }
        return {true, edit_.Text().GetUndoStack().UndoGroupCount(), Written()};
    }
    std::string UndoStepDifference(const TUndoSteps& before) const {
        if (!before.active || edit_.Core().Preediting() || edit_.Text().GetUndoStack().UndoGroupCount() <= before.steps) {
            return {};
        }
        return Written() == before.written ? "an edit that left the text as saved made an undo step" : std::string();
    }
    // Each undo and redo that has a step to take: it must change the text or
    // its looks as saved. The first such fault is kept in `fault`.
    void WatchUndo(bool redo, const std::function<void()>& key, std::string& fault) const {
        const TRtUndoStack& stack = edit_.Text().GetUndoStack();
        const bool taking = !edit_.Core().Preediting() && (redo ? stack.CanRedo() : stack.CanUndo());
        const std::string before = taking ? Written() : std::string();
        key();
        if (taking && fault.empty() && Written() == before) {
            fault = redo ? "a redo changed nothing" : "an undo changed nothing";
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
        return kind == TEditStep::Click || kind == TEditStep::Press || kind == TEditStep::DragTo || kind == TEditStep::DragVia;
    }

    // The selection as its anchor's and cursor's paragraphs and offsets there.
    using TSelection = std::array<int32_t, 4>;
    std::optional<TSelection> Selection() const {
        const TRtEditText& t = edit_.Text();
        if (!t.SelStart.IsSet() || !t.Cursor.par) return std::nullopt;
        return TSelection{t.SelStart.par->index, TRtRTFText::OffsetInParagraph(t.SelStart.par, t.SelStart.line, t.SelStart.offset),
                          t.Cursor.par->index, TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset)};
    }
    // Whether the step is a Shift+click while the selection is what a double
    // click selected, or what such Shift+clicks made of it.
    bool ExtendsByWords(const TEditStep& step) const {
        return step.kind == TEditStep::Click && step.count % 2 && selectedByWords_ && Selection() == selectedByWords_ &&
               !edit_.Core().Preediting();
    }
    // Such a Shift+click goes on by whole words: the cursor lands at a word's
    // edge (a paragraph's ends, or beside a blank or another delimiter),
    // where the letters around it are plain text.
    std::string WordsExtendedDifference(bool byWords) const {
        const TRtEditText& t = edit_.Text();
        if (!byWords || t.CellsMarked || !t.Cursor.par) return {};
        const TLetters letters(t, t.Cursor.par);
        const int32_t at = TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset);
        if (at <= 0 || at >= letters.Size() || !letters.Plain(at - 1, at + 1)) return {};
        const auto delimiter = [&](int32_t i) { return letters.starts[size_t(i)] && IsWordDelimiter(letters.bytes[size_t(i)]); };
        if (delimiter(at - 1) || delimiter(at)) return {};
        return "a Shift+click after a double click put the cursor inside a word, at " + std::to_string(at) +
               " of paragraph " + std::to_string(t.Cursor.par->index);
    }

    std::optional<TSelection> selectedByWords_;  // after a double click on a word and Shift+clicks after it
    bool wordsOverDrops_ = false;  // such a selection, and drops from another program since
    int32_t startPasteUndo_ = -1;  // the last step was a paste at the text's start (StartPasteAfter)
    bool pressedToSelect_ = false;  // the last step was a press that began a selection by letters
    std::optional<bool> lookDuringComposition_;  // armed by Bold during a composition, for the step after it
    TRtCustomRtfEdit& edit_;
    TFreshView fresh_;
    // Where the last step that may have moved the cursor vertically left it,
    // and the fresh editor's count of texts taken when it made the same moves (-1: it did not).
    int32_t verticalEnd_ = -1;
    int32_t verticalTakes_ = -1;
    bool mirrored_ = false;  // the last step was made in the fresh editor too
};
