#pragma once
// The hyperlink box of the rich-text editor: one line for the link target.

#include <string>

class QWidget;

// Shows the box with the target (Windows-1252 text) and takes the edited
// target back; false on Cancel.
bool AskHyperlinkTarget(QWidget* parent, std::string& target);
