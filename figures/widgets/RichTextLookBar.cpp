/*
 * Shows the look of an editor's selection in a tool bar's controls, and reads back and checks the
 * font name entered there. The bar is a struct of raw pointers that are used without a null test,
 * so its controls must exist before a call.
 */
#include "figures/widgets/RichTextLookBar.h"

#include "controls/QDXTBComboBox.h"
#include "controls/ZRColorPopupButton.h"
#include "figures/RTFBasicDrawer.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/InputHint.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/model/Attr.h"

#include <QtGui/QShortcut>
#include <QtWidgets/QToolButton>

#include <utility>

namespace {

// Several sizes leave the box empty; a size missing from the list is
// appended and shown without being chosen.
void ShowLookSize(TQDXTBComboBox& box, int32_t points) {
    if (points <= 0) {
        box.setCurrentIndex(-1);
        box.setEditText({});
        return;
    }
    const QString size = QString::number(points);
    // Matches the whole text, so 1 does not find 12.
    const int index = box.findText(size);
    if (index >= 0) {
        box.setCurrentIndex(index);
        return;
    }
    box.addItem(size);
    // The index goes first, since changing it rewrites the edit text of an editable box.
    box.setCurrentIndex(-1);
    box.setEditText(size);
}

}  // namespace

void ShowFontAndSize(const TRichTextLookBar& bar, const std::string& fontName, int32_t points) {
    bar.font->SetFontName(AnsiToUnicode(fontName));
    ShowLookSize(*bar.size, points);
}

void ShowRichTextLook(TRtSetModeControl& attributes, const TRichTextLookBar& bar) {
    ShowFontAndSize(bar, attributes.GetSelectionFontName(), attributes.GetSelectionSize());
    bar.color->SetColor(static_cast<int32_t>(attributes.ColorIndexToRGB(attributes.GetColor())));
    const uint32_t style = attributes.GetSelectionStyle();
    // setChecked emits toggled but not clicked, so showing a look does not run a handler tied to
    // clicked.
    bar.bold->setChecked(style & afsBold);
    bar.italic->setChecked(style & afsItalic);
    bar.underline->setChecked(style & afsUnderline);
}

std::optional<std::string> ChosenFontName(TQDXTBFontComboBox& box) {
    const QString typed = box.TypedFontName();
    if (typed.isEmpty()) return std::nullopt;
    // The code page test comes first, so the converted name used for the lookup has lost no
    // letters.
    if (IsAnsiRepresentable(typed) && HasFaceForFontName(UnicodeToAnsi(typed))) return UnicodeToAnsi(typed);
    ShowInputHint(&box, LocalizedFormat("IDS_FONTNOTONSYSTEM", {typed}));
    return std::nullopt;
}

void AddStyleKeys(QWidget& window, const TRichTextLookBar& bar) {
    for (const auto& [button, key] : {std::pair{bar.bold, Qt::Key_B}, std::pair{bar.italic, Qt::Key_I},
                                      std::pair{bar.underline, Qt::Key_U}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), &window);
        // The key goes through click, so a disabled button ignores it as it ignores the mouse.
        QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::click);
    }
}
