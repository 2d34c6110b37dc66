#pragma once
// A cancel button drops what a dialog's fields hold, so leaving a field for
// it checks nothing: the button closes the dialog at once. Dialogs that make
// their cancel button themselves mark it as such; a button box's reject
// button is one without a mark.
//
// Leaving a field for any other button checks nothing either: the button acts
// on the entry as typed. OK and "Weiter" ask the fields themselves, so that a
// refused entry is said once, by the button, and not a second time as the
// focus moves to it.

class QAbstractButton;
class QWidget;

void MarkAsCancelButton(QAbstractButton* button);
// A button marked as cancel, or one in the reject role of a button box.
bool IsCancelButton(const QWidget* widget);
// Whether a field that the focus leaves for this widget leaves its entry to
// it: a push button, or a cancel button of any kind.
bool LeftForButton(const QWidget* focus);
