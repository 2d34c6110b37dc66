#pragma once
// A short note beside a field that refused what was typed or entered: the
// field keeps the focus and the user sees why, instead of a character
// vanishing without a word. The note goes away by itself, like a tool tip;
// one given as the focus moves on to another control stays after the move.

class QString;
class QWidget;

void ShowInputHint(QWidget* field, const QString& text);
