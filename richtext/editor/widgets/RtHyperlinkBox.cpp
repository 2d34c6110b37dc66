#include "richtext/editor/widgets/RtHyperlinkBox.h"

#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"

#include <QtWidgets/QInputDialog>

bool AskHyperlinkTarget(QWidget* parent, std::string& target) {
    bool ok = false;
    const QString edited = QInputDialog::getText(parent, LocalizedText("IDS_RTHYPERLINKCAPTION"),
                                                 LocalizedText("IDS_RTHYPERLINKURL"), QLineEdit::Normal,
                                                 AnsiToUnicode(target), &ok);
    if (!ok) return false;
    target = UnicodeToAnsi(edited);
    return true;
}
