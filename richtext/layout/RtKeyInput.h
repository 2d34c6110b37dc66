#pragma once
// What a key press or an input-method commit types into a rich text: its
// characters, or the control code of an editing key (8 backspace, 127 delete,
// 13 new paragraph, 12 page break, 10 line break, 9 tab). Control characters
// from the keyboard are dropped: codes 1 to 3 stand for objects in the text.
// Composed characters of dead keys come as key text or as a commit string.
// The editor places each character in a font whose charset holds it.

#include <QtCore/QString>
#include <QtCore/Qt>

#include <string>

std::u16string EngineCharsForKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
std::u16string EngineCharsForText(const QString& text);
