#pragma once
// Whether an editor's view stands where a fresh editor with the same text
// and cursor lets it stand: the scroll bar's range is that of the text, the
// view starts no lower than the text's end allows (a text taller than the
// view fills it to its bottom, a shorter one shows from its top), and the
// bar shows where the view is. A whole repaint at a place past the text's
// end is as white as the window, so a comparison of pixels cannot see this.
// Where the cursor must show, the caret shows too, inside the view and where
// the cursor is (the window leaves the caret's places out of its pictures).
// The fresh editor reads the text as the editor saves it: its whole layout
// and its whole paint are what the same text shows when it is opened again.

#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollBar>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

class TFreshView {
public:
    // Laid out as shown, never put on the screen (the edited editor keeps the
    // focus) nor painted.
    TFreshView() {
        fresh_.setAttribute(Qt::WA_DontShowOnScreen);
        fresh_.setUpdatesEnabled(false);
    }

    // Whether the cursor's line shows in the editor's window (where the
    // line stands, which the caret follows only when it is shown again).
    static bool CursorShown(TRtCustomRtfEdit& edit) {
        const TRtEditText& t = edit.Text();
        const TLine* line = t.Cursor.line;
        if (!line) return false;
        const int32_t top = t.TopInset + line->yPos - t.VertScroll;
        return top + line->height > 0 && top < t.VisibleLayoutHeight;
    }

    // What the caret that the editor draws shows amiss: a place other than
    // the cursor's, and with `inView` a place outside the view (on a line
    // higher than the view it need only reach into it). Empty when nothing
    // is amiss, or when no caret is drawn (a selection shows instead).
    static std::string CaretDifference(TRtCustomRtfEdit& edit, bool inView) {
        TRtEditText& t = edit.Text();
        // A selection hides the caret, but an input method is still told of
        // it (its window opens there), as Qt's editor tells it of the cursor.
        const bool visible = edit.Core().CaretVisible();
        if (!t.Cursor.line || (!visible && (edit.Core().Preediting() || t.PaintLocked))) return {};
        std::ostringstream out;
        const int32_t caretX = t.CaretX;
        const int32_t caretY = t.CaretY;
        t.UpdateCaretPos();
        if (caretX != t.CaretX || caretY != t.CaretY) {
            out << (visible ? "the caret stands at " : "the input method is told of a caret at ") << caretX << ", "
                << caretY << " where the cursor's place is " << t.CaretX << ", " << t.CaretY << "; ";
        }
        if (!visible || !inView || CaretInView(edit)) return out.str();
        int32_t x = 0, y = 0, width = 0, height = 0;
        edit.Core().CaretRect(x, y, width, height);
        const QSize view = edit.viewport()->size();
        out << "the caret at " << x << ", " << y << " (" << height << " high) lies outside the view of " << view.width()
            << " x " << view.height() << "; ";
        return out.str();
    }

    // Whether the caret the editor draws at its place of the moment lies
    // wholly inside the view, to its last pixel (a caret higher than the
    // view need only reach into it); true when no caret is drawn. A line
    // higher than the view (a cell's line is as high as its row) holds a
    // caret that still fits it.
    static bool CaretInView(TRtCustomRtfEdit& edit) {
        const TRtEditText& t = edit.Text();
        if (!edit.Core().CaretVisible() || !t.Cursor.line) return true;
        int32_t x = 0, y = 0, width = 0, height = 0;
        edit.Core().CaretRect(x, y, width, height);
        const QSize view = edit.viewport()->size();
        const bool across = height > view.height() ? y + height > 0 && y < view.height()
                                                   : y >= 0 && y + height <= view.height();
        return across && x >= 0 && x + width <= view.width();
    }

    // Empty when the view is where it may be; otherwise what differs. The
    // fresh editor takes the text anew after a step that may have changed it
    // (`changed`); with `cursorInView` the cursor's line and the caret must show.
    std::string Difference(TRtCustomRtfEdit& edit, bool changed, bool cursorInView) {
        QCoreApplication::processEvents();
        TRtEditorCore& core = edit.Core();
        // A word held back while it was typed is checked once the cursor leaves it: its checker's places
        // to hyphenate come, and lines with them, though the text is the same.
        const bool released = heldBack_ && !edit.Text().HoldBackCursorWord;
        if (changed || released || !ViewAlike(edit) || !laidOut_) TakeText(edit);
        const QScrollBar& bar = *edit.verticalScrollBar();
        const int32_t range = fresh_.verticalScrollBar()->maximum();
        const int32_t at = core.VertPosition();
        std::ostringstream out;
        if (bar.maximum() != range) {
            out << "the bar reaches " << bar.maximum() << " where a fresh editor's reaches " << range << "; ";
        }
        if (at > range) out << "the view starts at " << at << ", past the text's end at " << range << "; ";
        if (bar.value() != at) out << "the bar stands at " << bar.value() << " where the view starts at " << at << "; ";
        if (cursorInView && !CursorShown(edit)) out << "the cursor's line is out of view; ";
        out << CaretDifference(edit, cursorInView);
        return out.str();
    }

    // The fresh editor's layout of the text taken last (a whole layout of
    // it, the lines that wait laid out too), with the editor's selection,
    // which marks the lines it holds.
    TTextLayout WholeLayout(TRtCustomRtfEdit& edit) {
        TRtEditorCore& core = edit.Core();
        TRtEditorCore& fresh = fresh_.Core();
        if (core.HasSelection()) {
            fresh.SetSelection(core.SelStart(), core.SelLength());
        } else if (fresh.CursorIndex() != core.CursorIndex() || fresh.HasSelection()) {
            // (A cursor put where it stands would leave the word held back as it is typed.)
            fresh.SetCursorIndex(core.CursorIndex());
        }
        // The cursor put leaves the word the fresh editor held back: where the
        // editor still holds back the word at its cursor (its selection's
        // anchor stands there), so does the fresh editor.
        if (heldBack_ && !fresh_.Text().HoldBackCursorWord) HoldBackWordTyped(edit);
        fresh_.Text().CompletePages();
        return LayoutOf(fresh_.Text());
    }

    // The fresh editor's whole paint of the view where the editor's view
    // stands, with its selection and marked cells, against the editor's own
    // whole paint (both painted run by run): empty when they agree, or while
    // a composition is open (which the saved text does not hold). Call after
    // WholeLayout.
    std::string ScreenDifference(TRtCustomRtfEdit& edit) {
        TRtEditText& t = edit.Text();
        TRtEditText& f = fresh_.Text();
        if (edit.Core().Preediting()) return {};
        if (t.CellsMarked || f.CellsMarked) {
            for (TParagraph *p = t.FirstPar(), *q = f.FirstPar(); p && q; p = p->next, q = q->next) {
                q->flags = (q->flags & ~pfMarked) | (p->flags & pfMarked);
            }
            f.MarkedCount = t.MarkedCount;
            f.CellsMarked = t.CellsMarked;
            f.MarkSelectedLines();
        }
        // Scrolls move by whole pixels: the view is put where the editor's stands, to the layout unit, and painted whole.
        f.VertScroll = t.VertScroll;
        f.HorzScroll = t.HorzScroll;
        const QImage own = WholePaintRunByRun(edit);
        if (std::string left = UnpaintedPixels(own); !left.empty()) return "the editor's: " + left;
        const QImage fresh = WholePaintRunByRun(fresh_);
        if (std::string left = UnpaintedPixels(fresh); !left.empty()) return "the fresh editor's: " + left;
        return PixelDifference(own, fresh);
    }

    // How many times the fresh editor took the text anew.
    int32_t Takes() const { return takes_; }

    // The fresh editor with the editor's text, its view standing where the
    // editor's stood before a step (`vert`, `horz`: layout pixels, as the
    // text keeps them), its cursor at `cursor` and the column that vertical
    // moves keep to at `goal`; null where its view cannot stand there.
    TRtCustomRtfEdit* Placed(TRtCustomRtfEdit& edit, int32_t cursor, int32_t vert, int32_t horz, int32_t goal) {
        if (!ViewAlike(edit) || !laidOut_) TakeText(edit);
        TRtEditText& t = fresh_.Text();
        // A cursor left where the last key put it keeps the column of the vertical moves that put it there.
        // A selection the fresh editor kept from an earlier Shift+key goes: the editor's own went in a step
        // the fresh editor did not make (a Right that ended it), and a key would end it first.
        if (t.GetCursorIndex() != cursor || t.HasSelection()) fresh_.Core().SetCursorIndex(cursor);
        t.VertScrollRequest(4, vert);
        t.HorzScrollRequest(4, -horz);
        if (t.VertScroll != vert || t.HorzScroll != horz || t.GetCursorIndex() != cursor) return nullptr;
        t.GoalColumn = goal;
        return &fresh_;
    }

private:
    // Whether the fresh editor shows the text as the editor does: the same
    // size, zoom, view options and layout (the page view or the plain one).
    bool ViewAlike(TRtCustomRtfEdit& edit) {
        TRtEditorCore& core = edit.Core();
        return edit.size() == fresh_.size() && core.Zooming() == fresh_.Core().Zooming() &&
               core.ViewOptions() == fresh_.Core().ViewOptions() && core.LayoutMode() == fresh_.Core().LayoutMode();
    }


    // The text as the editor saves it, read and laid out once at the
    // editor's zoom, as loading it lays it out, the cursor placed from the
    // top. An open composition is no part of the saved text, and an empty
    // text saves nothing, neither its paragraph's look nor its indents: such
    // a text is copied as it stands (a composition laid into it).
    void TakeText(TRtCustomRtfEdit& edit) {
        TRtEditorCore& fresh = fresh_.Core();
        fresh_.resize(edit.size());
        fresh.SetWordWrap(edit.Core().WordWrap());
        fresh.SetEditOptions(edit.Core().EditOptions());
        // Words checked as the editor checks them.
        fresh_.Text().OnSpellCheckWord = edit.Text().OnSpellCheckWord;
        fresh.SetLayoutMode(edit.Text().LayoutFlags);
        fresh.SetZooming(edit.Core().Zooming());
        // Hidden text shown or not, as in the editor.
        fresh.SetViewOptions(edit.Core().ViewOptions());
        fresh_.show();
        const std::string saved = edit.Core().Preediting() ? std::string() : edit.GetText();
        if (saved.empty()) {
            fresh.BeginUpdate();
            fresh.Text().Assign(edit.Text());
            fresh.EndUpdate();
        } else {
            fresh.SetText(saved);
        }
        fresh.ScrollVertTo(0);
        fresh.SetCursorIndex(edit.Core().CursorIndex());
        // Vertical moves start from the cursor's own column (the place the last of them ended was in the text before).
        fresh_.Text().CursorUp(0, false, false, false);
        HoldBackWordTyped(edit);
        QCoreApplication::processEvents();
        laidOut_ = true;
        ++takes_;
    }

    // Words are checked as one types, and the editor holds back the word
    // being typed until the cursor leaves it (its rule, as word processors
    // do): the fresh editor holds back the word at the same cursor.
    void HoldBackWordTyped(TRtCustomRtfEdit& edit) {
        TRtEditText& f = fresh_.Text();
        heldBack_ = f.OnSpellCheckWord && edit.Text().HoldBackCursorWord;
        if (!heldBack_) return;
        f.HoldBackCursorWord = true;
        f.ClearCursorWordChecked();
        fresh_.Core().ReformatAll(true);
    }

    TRtCustomRtfEdit fresh_;
    bool laidOut_ = false;
    bool heldBack_ = false;  // the fresh editor holds back the word at the cursor, as the editor did
    int32_t takes_ = 0;
};
