// The find and replace dialogs on an editor: searching down and up,
// replacing once and all, and the not-found notice.
#include "EditorFixture.h"

#include "richtext/editor/widgets/RtFindDialog.h"

#include <gtest/gtest.h>

namespace {

struct TDialogEditor : TShownEditor {
    int32_t notFound = 0;
    TDialogEditor() {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText("{\\rtf1\\ansi Preis 5 Euro, preis 7 Euro\\par Preisliste Preis\\par}");
        edit.Text().SetCursorToIndex(0);
    }
    template <typename D>
    void Prepare(D& dialog, const char* find, uint32_t options) {
        dialog.SetEditor(&edit);
        dialog.OnNotFound = [this](QWidget*) { ++notFound; };
        dialog.SetFindText(QString::fromUtf8(find));
        dialog.SetOptions(options);
    }
};

}  // namespace

TEST(FindDialog, FindsDownAndUpAndTellsWhenNothingIsLeft) {
    TDialogEditor e;
    TRtFindDialog dialog;
    e.Prepare(dialog, "preis", frDown | frWholeWord | frMatchCase);
    ASSERT_TRUE(dialog.FindNext());
    EXPECT_EQ(e.edit.Core().Finder().FoundPosition(), 14);
    EXPECT_FALSE(dialog.FindNext());  // "Preisliste" is no whole word, the rest is upper case
    EXPECT_EQ(e.notFound, 1);
    EXPECT_EQ(e.Selected(), "preis");  // the selection stays

    dialog.SetOptions(frWholeWord);  // up, any case
    ASSERT_TRUE(dialog.FindNext());
    EXPECT_EQ(e.edit.Core().Finder().FoundPosition(), 0);
}

TEST(FindDialog, ReplacesOnceAndAll) {
    TDialogEditor e;
    TRtReplaceDialog dialog;
    e.Prepare(dialog, "Euro", frDown);
    dialog.SetReplaceText(QStringLiteral("€"));
    ASSERT_TRUE(dialog.ReplaceNext());
    EXPECT_EQ(e.Plain(), "Preis 5 €, preis 7 Euro|Preisliste Preis|");
    EXPECT_EQ(e.Selected(), "€");

    e.edit.Text().SetCursorToIndex(0);
    dialog.SetFindText(QStringLiteral("preis"));
    dialog.SetReplaceText(QStringLiteral("Betrag"));
    dialog.SetOptions(frDown | frWholeWord);
    EXPECT_EQ(dialog.ReplaceAll(), 3);
    EXPECT_EQ(e.Plain(), "Betrag 5 €, Betrag 7 Euro|Preisliste Betrag|");
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Preis 5 €, preis 7 Euro|Preisliste Preis|");
    dialog.SetFindText(QStringLiteral("Dollar"));
    EXPECT_EQ(dialog.ReplaceAll(), 0);
    EXPECT_EQ(e.notFound, 1);
}
