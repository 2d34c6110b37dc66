#pragma once
// A cancel button drops what a dialog's fields hold, so leaving a field for
// it checks nothing: the button closes the dialog at once. Dialogs that make
// their cancel button themselves mark it as such; a button box's reject
// button is one without a mark.

class QAbstractButton;
class QWidget;

void MarkAsCancelButton(QAbstractButton* button);
// A button marked as cancel, or one in the reject role of a button box.
bool IsCancelButton(const QWidget* widget);
