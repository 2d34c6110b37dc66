#pragma once
// Edits made through a shown editor's keys and commands: typing, Enter,
// Ctrl+Enter, Shift+Enter, Backspace, Delete, cut, copy, paste, undo,
// cursor places, selections made forwards and backwards, scrolling, and the
// tool bar's font size, bold and paragraph alignment, and redo; selections
// by Shift and a key, and by the mouse. Places are fractions of the text's
// length in characters (each paragraph end counts one), so that one list of
// edits fits texts of any length; the mouse's points are pixels of the view.

#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtRTFText.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

struct TEditStep {
    enum Kind : uint8_t {
        Type,         // `count` letters at the cursor
        Enter,
        PageBreak,    // Ctrl+Enter
        LineBreak,    // Shift+Enter
        Backspace,
        Delete,
        Cut,
        Copy,
        Paste,
        Undo,
        CursorTo,     // the cursor to `at`
        Select,       // `count` characters from `at`
        SelectBack,   // from `at` back by `count` lines up and `count` characters left, by keys
        Scroll,       // the view to `at` of the scroll range
        KeyKinds,
        FontSize = KeyKinds,  // `count` points for the selection, as the tool bar sets them
        Bold,                 // bold on (odd `count`) or off, as the tool bar's button sets it
        Alignment,            // the alignment `count` % 4 for the selection's paragraphs
        Redo,
        Extend,       // Shift and the key `count` % 8 of kExtendKeys, `count` / 8 + 1 times
        Click,        // the left button pressed and let go at (x, y), with Shift when `count` is odd
        DoubleClick,  // at (x, y)
        Press,        // the left button pressed at (x, y)
        DragTo,       // the mouse moved with the button held to (x, y) and let go there
        Kinds
    };
    Kind kind = Type;
    double at = 0;
    int32_t count = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The keys that Extend holds Shift with.
inline constexpr int kExtendKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                      Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};

// Shift and `key` (one of kExtendKeys) `times` times.
inline TEditStep ExtendStep(int key, int32_t times = 1) {
    const auto* found = std::find(std::begin(kExtendKeys), std::end(kExtendKeys), key);
    const int32_t index = int32_t(found - std::begin(kExtendKeys));
    return {TEditStep::Extend, 0, index + (times - 1) * 8};
}

class TEditorEdits {
public:
    explicit TEditorEdits(TRtCustomRtfEdit& edit) : edit_(edit) {}

    // Characters of the text, each paragraph end counted as one.
    int32_t Length() const {
        int32_t length = -1;
        for (const TParagraph* p = edit_.Text().FirstPar(); p; p = p->next) length += TRtRTFText::ParagraphLength(p) + 1;
        return std::max(length, 0);
    }
    int32_t Place(double at) const {
        return std::clamp(int32_t(std::clamp(at, 0.0, 1.0) * Length()), 0, Length());
    }

    void Apply(const TEditStep& step) {
        TRtEditorCore& core = edit_.Core();
        switch (step.kind) {
        case TEditStep::Type: TypeLetters(step.count); break;
        case TEditStep::Enter: Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); break;
        case TEditStep::PageBreak: Key(Qt::Key_Return, Qt::ControlModifier); break;
        case TEditStep::LineBreak: Key(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r")); break;
        case TEditStep::Backspace: Key(Qt::Key_Backspace); break;
        case TEditStep::Delete: Key(Qt::Key_Delete); break;
        case TEditStep::Cut: Key(Qt::Key_X, Qt::ControlModifier); break;
        case TEditStep::Copy: Key(Qt::Key_C, Qt::ControlModifier); break;
        case TEditStep::Paste: Key(Qt::Key_V, Qt::ControlModifier); break;
        case TEditStep::Undo: Key(Qt::Key_Z, Qt::ControlModifier); break;
        case TEditStep::Redo: Key(Qt::Key_Y, Qt::ControlModifier); break;
        case TEditStep::FontSize: edit_.Attributes().SetSize(step.count); break;
        case TEditStep::Bold: core.SetStyleBits(afsBold, step.count % 2 != 0); break;
        case TEditStep::Alignment: edit_.Attributes().SetAlignment(uint8_t(step.count % 4)); break;
        case TEditStep::CursorTo: core.SetCursorIndex(Place(step.at)); break;
        case TEditStep::Select: core.SetSelection(Place(step.at), std::max(1, step.count)); break;
        case TEditStep::SelectBack:
            core.SetCursorIndex(Place(step.at));
            for (int32_t i = 0; i < step.count % 16; ++i) Key(Qt::Key_Up, Qt::ShiftModifier);
            for (int32_t i = 0; i < step.count / 16 + 1; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
            break;
        case TEditStep::Extend:
            for (int32_t i = 0; i < step.count / 8 + 1; ++i) Key(kExtendKeys[step.count % 8], Qt::ShiftModifier);
            break;
        case TEditStep::Click:
            Mouse(QEvent::MouseButtonPress, step, step.count % 2 ? Qt::ShiftModifier : Qt::NoModifier);
            Mouse(QEvent::MouseButtonRelease, step, step.count % 2 ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        case TEditStep::DoubleClick:
            // As the window system gives it: a click, then a double click and its release.
            Mouse(QEvent::MouseButtonPress, step);
            Mouse(QEvent::MouseButtonRelease, step);
            Mouse(QEvent::MouseButtonDblClick, step);
            Mouse(QEvent::MouseButtonRelease, step);
            break;
        case TEditStep::Press: Mouse(QEvent::MouseButtonPress, step); break;
        case TEditStep::DragTo:
            Mouse(QEvent::MouseMove, step);
            Mouse(QEvent::MouseButtonRelease, step);
            break;
        case TEditStep::Scroll: {
            QScrollBar& bar = *edit_.verticalScrollBar();
            bar.setValue(bar.minimum() + int32_t(std::clamp(step.at, 0.0, 1.0) * (bar.maximum() - bar.minimum())));
            break;
        }
        case TEditStep::Kinds: break;
        }
        QCoreApplication::processEvents();
    }

private:
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(&edit_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(&edit_, &release);
    }
    void Mouse(QEvent::Type type, const TEditStep& step, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint at(step.x, step.y);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, edit_.viewport()->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(edit_.viewport(), &event);
    }
    // Words of Latin, Polish, Greek and Cyrillic letters.
    void TypeLetters(int32_t count) {
        static const QString letters = QStringLiteral("zażółć gęślą jaźń abc ωμέγα жук defgh ");
        for (int32_t i = 0; i < count; ++i) {
            const QChar c = letters[(next_ + i) % letters.size()];
            Key(c == QLatin1Char(' ') ? Qt::Key_Space : 0, Qt::NoModifier, QString(c));
        }
        next_ += count;
    }

    TRtCustomRtfEdit& edit_;
    int32_t next_ = 0;
};
