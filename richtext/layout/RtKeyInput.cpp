/*
 * Turns key presses and committed text into engine characters: editing keys map to fixed control
 * codes, and other text passes a filter that drops control characters.
 */
#include "richtext/layout/RtKeyInput.h"

std::u16string EngineCharsForText(const QString& text) {
    std::u16string chars;
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() != 127) chars += char16_t(c.unicode());
    }
    return chars;
}

std::u16string EngineCharsForKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    switch (key) {
        case Qt::Key_Backspace: return u"\b";
        case Qt::Key_Delete: return u"\x7f";
        case Qt::Key_Tab: return u"\t";
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Control is tested before Shift, so Ctrl+Shift+Enter also gives a page break.
            if (modifiers & Qt::ControlModifier) return u"\f";
            if (modifiers & Qt::ShiftModifier) return u"\n";
            return u"\r";
        default: break;
    }
    // Shortcuts type nothing; AltGr (Control and Alt together) types its character.
    const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
    // An empty result means that nothing is typed.
    if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !altGr) return {};
    return EngineCharsForText(text);
}
