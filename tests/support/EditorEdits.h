#pragma once
// Edits made through a shown editor's keys and commands: typing, Enter,
// Ctrl+Enter, Shift+Enter, Backspace, Delete, cut, copy, paste, undo and
// redo, select all, cursor places, selections made forwards and backwards,
// cursor keys with and without Shift, scrolling, and the tool bar's font
// size, bold and paragraph alignment. Places are fractions of the text's
// length in characters (each paragraph end counts one), so that one list of
// edits fits texts of any length.

#include "support/EditorKeys.h"

#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/model/Attr.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdint>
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
        Bold,         // bold on (odd `count`) or off, as the tool bar's button sets it
        Alignment,    // the alignment `count` % 4 for the selection's paragraphs
        Redo,
        SelectAll,    // Ctrl+A
        Move,         // `key` (a cursor key, Home, End, Page Up or Down) `count` times, with Shift when `shift`
        Kinds
    };
    Kind kind = Type;
    double at = 0;
    int32_t count = 0;
    int key = 0;
    bool shift = false;
};

class TEditorEdits {
public:
    explicit TEditorEdits(TRtCustomRtfEdit& edit) : edit_(edit) {}

    int32_t Length() const { return TextLength(edit_.Text()); }
    int32_t Place(double at) const {
        return std::clamp(int32_t(std::clamp(at, 0.0, 1.0) * Length()), 0, Length());
    }

    // Whether a step may change the text or its looks (a step that only
    // moves the cursor, selects or scrolls may leave the cursor out of view).
    static bool Changes(TEditStep::Kind kind) {
        switch (kind) {
        case TEditStep::Copy:
        case TEditStep::CursorTo:
        case TEditStep::Select:
        case TEditStep::SelectBack:
        case TEditStep::Scroll:
        case TEditStep::SelectAll:
        case TEditStep::Move: return false;
        default: return true;
        }
    }

    // The window shows what earlier steps painted before the step starts (a
    // whole repaint queued by a check included): an area the step paints
    // into its picture and leaves out of the window's update is seen.
    void Apply(const TEditStep& step) {
        QCoreApplication::processEvents();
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
        case TEditStep::SelectAll: Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); break;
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
        case TEditStep::Move:
            for (int32_t i = 0; i < std::max(1, step.count); ++i) Key(step.key, step.shift ? Qt::ShiftModifier : Qt::NoModifier);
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
        SendKey(edit_, key, modifiers, text);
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
