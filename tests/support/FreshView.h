#pragma once
// Whether an editor's view stands where a fresh editor with the same text
// and cursor lets it stand: the scroll bar's range is that of the text, the
// view starts no lower than the text's end allows (a text taller than the
// view fills it to its bottom, a shorter one shows from its top), and the
// bar shows where the view is. A whole repaint at a place past the text's
// end is as white as the window, so a comparison of pixels cannot see this.

#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollBar>

#include <cstdint>
#include <sstream>
#include <string>

class TFreshView {
public:
    // Laid out as shown, never put on the screen (the edited editor keeps the
    // focus) nor painted.
    TFreshView() {
        fresh_.setAttribute(Qt::WA_DontShowOnScreen);
        fresh_.setUpdatesEnabled(false);
    }

    // Empty when the view is where it may be; otherwise what differs. With
    // `cursorInView` the cursor's line must show in the window too (after an
    // edit; a scroll of the view alone may leave it out of sight).
    std::string Difference(TRtCustomRtfEdit& edit, bool cursorInView) {
        QCoreApplication::processEvents();
        TRtEditorCore& core = edit.Core();
        TRtEditorCore& fresh = fresh_.Core();
        fresh_.resize(edit.size());
        fresh.SetWordWrap(core.WordWrap());
        fresh.SetLayoutMode(edit.Text().LayoutFlags);
        fresh_.show();
        fresh.SetRtfText(edit.Text());
        fresh.ScrollVertTo(0);
        fresh.SetCursorIndex(core.CursorIndex());
        QCoreApplication::processEvents();

        const QScrollBar& bar = *edit.verticalScrollBar();
        const int32_t range = fresh_.verticalScrollBar()->maximum();
        const int32_t at = core.VertPosition();
        std::ostringstream out;
        if (bar.maximum() != range) {
            out << "the bar reaches " << bar.maximum() << " where a fresh editor's reaches " << range << "; ";
        }
        if (at > range) out << "the view starts at " << at << ", past the text's end at " << range << "; ";
        if (bar.value() != at) out << "the bar stands at " << bar.value() << " where the view starts at " << at << "; ";
        if (cursorInView) {
            int32_t x = 0, y = 0, width = 0, height = 0;
            core.CaretRect(x, y, width, height);
            if (y + height <= 0 || y >= core.ViewHeight()) out << "the cursor is out of view (caret at y " << y << "); ";
        }
        return out.str();
    }

private:
    TRtCustomRtfEdit fresh_;
};
