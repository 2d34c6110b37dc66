/*
 * Runs a modal one-line input box for a link target, turning the Windows-1252 string into Unicode
 * for editing and back on OK.
 */
#include "richtext/editor/widgets/RtHyperlinkBox.h"

#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"

#include <QtWidgets/QInputDialog>

bool AskHyperlinkTarget(QWidget* parent, std::string& target) {
    QInputDialog box(parent);
    box.setWindowTitle(LocalizedText("IDS_RTHYPERLINKCAPTION"));
    box.setLabelText(LocalizedText("IDS_RTHYPERLINKURL"));
    box.setOkButtonText(LocalizedText("IDS_RTHYPERLINKOK"));
    box.setCancelButtonText(LocalizedText("IDS_RTHYPERLINKCANCEL"));
    box.setTextValue(AnsiToUnicode(target));
    box.resize(360, box.sizeHint().height());
    // Cancel leaves here before target is written, so the caller's string stays as it was.
    if (box.exec() != QDialog::Accepted) return false;
    target = UnicodeToAnsi(box.textValue());
    return true;
}
