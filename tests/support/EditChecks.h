#pragma once
// What an editor shows after one edit step, against what a whole paint of
// its view, a fresh editor with the same text and a whole layout give.
// Shared by the table of edits and the fuzz target of edits.

#include "support/EditorEdits.h"
#include "support/FreshView.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include <string>
#include <utility>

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
        const bool told = edits.Apply(step);
        bool inView = edits.KeepsCursorInView(step, cursorShown, told);
        // A press on a table's column border takes the border along, not the cursor.
        if (Pointing(step.kind) && !cursorShown && edit_.Core().CursorIndex() == cursor) inView = false;
        // The zoom the editor has already (or a step past the last) changes nothing.
        if (Zooming(step.kind) && edit_.Core().Zooming() == zoom) inView = cursorShown;
        if (std::string pair = PlaceInsideALetter(); !pair.empty()) return pair;
        if (std::string screen = DifferenceFromAWholeRepaint(edit_); !screen.empty()) {
            return "the screen differs from a whole paint: " + screen;
        }
        const std::string view = fresh_.Difference(edit_, edits.MayHaveChanged(step), inView);
        if (!view.empty()) return "the view differs from a fresh editor's: " + view;
        return compareLayout ? Layout() : std::string();
    }

    // The layout (the lines that wait laid out too) against the fresh
    // editor's whole layout of the same text. The edited text keeps its own
    // layout from step to step, as a user's does.
    std::string Layout() {
        edit_.Text().CompletePages();
        const std::string layout = LayoutDifference(LayoutOf(edit_.Text()), fresh_.WholeLayout(edit_));
        return layout.empty() ? layout : "the layout differs from a whole layout: " + layout;
    }

    // Which of the cursor and the selection's ends rests inside a letter
    // (between the two bytes of a double-byte letter, or before a combining
    // mark of the letter before it), where text typed, pasted or deleted
    // would split it (and pair every byte after it otherwise); empty when
    // none does.
    std::string PlaceInsideALetter() {
        TRtEditText& t = edit_.Text();
        for (const auto& [place, name] : {std::pair(&t.Cursor, "the cursor"), std::pair(&t.SelStart, "the selection's start"),
                                          std::pair(&t.SelEnd, "the selection's end")}) {
            if (place->IsSet() && t.InsideDoubleByteLetter(place->par, place->line, place->offset)) {
                return std::string(name) + " rests between the two bytes of a letter";
            }
            if (place->IsSet() && t.InsideCluster(place->line, place->offset)) {
                return std::string(name) + " rests between a letter and its combining mark";
            }
        }
        return {};
    }

private:
    static bool Zooming(TEditStep::Kind kind) { return kind == TEditStep::Zoom || kind == TEditStep::ZoomTo; }
    static bool Pointing(TEditStep::Kind kind) {
        return kind == TEditStep::Click || kind == TEditStep::Press || kind == TEditStep::DragTo;
    }

    TRtCustomRtfEdit& edit_;
    TFreshView fresh_;
};
