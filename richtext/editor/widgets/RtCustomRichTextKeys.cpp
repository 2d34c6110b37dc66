#include "richtext/editor/widgets/RtCustomRichText.h"

#include "richtext/model/TextOptions.h"

#include <QtGui/QKeyEvent>

bool TRtCustomRichText::InsertRowOnTab(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Tab || event.modifiers() != Qt::NoModifier) return false;
    TRtEditText& t = Text();
    const TParagraph* cell = t.Cursor.par;
    if (!t.HasEditOption(rtAutoInsertRow) || !cell || !cell->IsCell() || cell->Has(pfNextCell)) return false;
    if (cell->next && cell->next->IsCell()) return false;
    // The insert-row command: one undo step, the table's bottom line moves to the new row.
    uint8_t code = kRtCmdExecute;
    Commands().ExecuteCommand(code, kRtGroupTable, 8);
    viewport()->update();
    return true;
}
