#pragma once
// The font part of a rich-text tool bar, showing the look at an editor's
// cursor: font, size, text colour, bold, italic and underline.

#include <cstdint>
#include <optional>
#include <string>

class QToolButton;
class QWidget;
class TQDXTBComboBox;
class TQDXTBFontComboBox;
class TRtSetModeControl;
class TZRColorPopupButton;

struct TRichTextLookBar {
    TQDXTBFontComboBox* font;
    TQDXTBComboBox* size;
    TZRColorPopupButton* color;
    QToolButton* bold;
    QToolButton* italic;
    QToolButton* underline;
};

// A size missing from the size list is appended and shown without being
// chosen; a selection in fonts of several names leaves the font box empty,
// one of several sizes the size box. A style button is down when every
// selected character has its style.
void ShowRichTextLook(TRtSetModeControl& attributes, const TRichTextLookBar& bar);
// The font and size boxes alone: an empty name or a size of 0 leaves its
// box empty.
void ShowFontAndSize(const TRichTextLookBar& bar, const std::string& fontName, int32_t points);

// The font the font box stands at: a listed font chosen or typed (in any
// case), or a typed name that the system keeps a face for (the one that
// stands in for "Courier New", say), as a label draws it. A typed name
// without a face is refused beside the box: nothing, as for an empty box.
std::optional<std::string> ChosenFontName(TQDXTBFontComboBox& box);

// Ctrl+B, Ctrl+I and Ctrl+U anywhere in the window act as the bar's bold,
// italic and underline buttons do.
void AddStyleKeys(QWidget& window, const TRichTextLookBar& bar);
