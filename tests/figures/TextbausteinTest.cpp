/*
 * Checks the library of text snippets, from its XML to the dialog in which one is picked. The
 * reading tests load the XML straight into a tree of groups, where a group holds its own snippets
 * and its subgroups. The dialog tests write a library to a temporary directory, load it and select
 * tree items; the selection fills the list, and with it the info panel, the OK button and the
 * selected text. The last test sends mouse and wheel events to the list and follows the hint and
 * its timer, so there the order of the steps matters.
 */
#include "controls/ControlsTesting.h"

#include "../support/Screenshot.h"
#include "../support/WaitFor.h"

#include "figures/TextbausteinListe.h"
#include "figures/widgets/TextbausteinDlg.h"
#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"

#include "controls/DataTip.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The root holds two snippets, one before and one after the group, the second made of line breaks
// only. The group adds a snippet with breaks around it, one in CDATA, an empty-element tag and a
// subgroup without snippets.
const char* const kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<bausteine>
  <baustein>Ganz oben</baustein>
  <group title="Grüße">
    <baustein>

Erste Zeile
Zweite Zeile

</baustein>
    <baustein><![CDATA[<b>fett</b> & mehr]]></baustein>
    <baustein/>
    <group title="Leer"></group>
  </group>
  <baustein>

</baustein>
</bausteine>)";

}  // namespace

TEST(Textbausteine, GroupsNestAndLineBreaksAroundASnippetAreDropped) {
    TTextbausteinGruppe root;
    root.LoadFromText(kLibrary);
    ASSERT_EQ(root.Snippets.size(), 2u);
    EXPECT_EQ(root.Snippets[0]->Text, "Ganz oben");
    EXPECT_EQ(root.Snippets[1]->Text, "");  // line breaks only
    ASSERT_EQ(root.Groups.size(), 1u);
    const TTextbausteinGruppe& greetings = *root.Groups[0];
    // The file is UTF-8, but the title is kept with one byte per character: FC and DF are the two
    // letters that take two bytes each in the file.
    EXPECT_EQ(greetings.Title, "Gr\xFC\xDF" "e");
    EXPECT_EQ(greetings.Parent, &root);
    ASSERT_EQ(greetings.Snippets.size(), 2u);  // the empty-element tag makes none
    // Only the outer line breaks go; the inner one stays a single line feed. The dialog's
    // GetSelectedText gives it out as carriage return and line feed.
    EXPECT_EQ(greetings.Snippets[0]->Text, "Erste Zeile\nZweite Zeile");
    EXPECT_EQ(greetings.Snippets[1]->Text, "<b>fett</b> & mehr");
    ASSERT_EQ(greetings.Groups.size(), 1u);
    EXPECT_TRUE(greetings.Groups[0]->Snippets.empty());
}

TEST(Textbausteine, StrayTextStopsTheReadingAndAnUnmatchedEndTagIsIgnored) {
    TTextbausteinGruppe stray;
    try {
        // The text stands in a group with no snippet open to take it, and the message of the
        // exception quotes it.
        stray.LoadFromText("<bausteine><group title=\"A\">lose</group></bausteine>");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.Message(), "Kein aktueller Baustein: lose");
    }
    TTextbausteinGruppe extra;
    // Two end tags come with no group open. Reading stays at the root, so the group after them
    // still lands there.
    extra.LoadFromText("<bausteine></group></group><group title=\"B\"><baustein>x</baustein></group></bausteine>");
    ASSERT_EQ(extra.Groups.size(), 1u);
    EXPECT_EQ(extra.Groups[0]->Snippets[0]->Text, "x");
    TTextbausteinGruppe missing;
    // A missing file throws nothing and leaves the tree empty.
    missing.LoadFromFile(QStringLiteral("/nonexistent/Textbausteine.xml"));
    EXPECT_TRUE(missing.Groups.empty());
}

TEST(Textbausteine, TheLibrariesWeBringAreReadableInBothLanguages) {
    for (const char* file : {":/snippets/Textbausteine-deu.xml", ":/snippets/Textbausteine-eng.xml"}) {
        TTextbausteinGruppe root;
        root.LoadFromFile(QString::fromLatin1(file));
        size_t snippets = 0;
        // A std::function is used because a lambda has no name by which to call itself for the
        // subgroups.
        std::function<void(const TTextbausteinGruppe&)> count = [&](const TTextbausteinGruppe& g) {
            snippets += g.Snippets.size();
            for (const auto& child : g.Groups) count(*child);
        };
        count(root);
        // These are lower limits, so snippets can be added to the libraries without a change here.
        EXPECT_GE(root.Groups.size(), 5u) << file;
        EXPECT_GE(snippets, 40u) << file;
    }
}

TEST(Textbausteine, TheDialogListsTheChosenGroupAndOkNeedsASnippet) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lib.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kLibrary);
    out.close();
    TTextbausteinDlg dialog;
    dialog.LoadLibrary(file);
    QTreeWidgetItem* root = dialog.tv->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Textbausteine"));
    // In a language of another script the title keeps its letters.
    Localizer().SetLanguage(15);
    dialog.LoadLibrary(file);
    // The library is loaded again after each change of language, and the title of the root item is
    // then the translated one. A question mark in it would be the trace of a letter lost in a
    // conversion to a smaller character set.
    EXPECT_EQ(dialog.tv->topLevelItem(0)->text(0), LocalizedSectionText("TTextbausteinDlg", "Textbausteine"));
    EXPECT_FALSE(dialog.tv->topLevelItem(0)->text(0).contains(QLatin1Char('?')));
    Localizer().SetLanguage(0);
    dialog.LoadLibrary(file);
    // Items are fetched again after each load, as pointers into the tree of the load before can't
    // be relied on.
    root = dialog.tv->topLevelItem(0);
    dialog.tv->setCurrentItem(root);
    EXPECT_EQ(dialog.ListBox1->count(), 2);  // the snippets outside any group
    dialog.tv->setCurrentItem(root->child(0));
    ASSERT_EQ(dialog.ListBox1->count(), 2);
    // isHidden looks at the panel's own flag. isVisible would be false for any child of a dialog
    // that isn't on screen and would prove nothing.
    EXPECT_TRUE(dialog.panInfo->isHidden());
    EXPECT_TRUE(dialog.BtnOK->isEnabled());
    // Nothing was clicked in the list: choosing a group also selects its first snippet, which is
    // why OK is enabled already.
    EXPECT_EQ(dialog.GetSelectedText(), "Erste Zeile\r\nZweite Zeile");
    dialog.LoadLibrary(QStringLiteral(":/snippets/Textbausteine-deu.xml"));
    dialog.tv->setCurrentItem(dialog.tv->topLevelItem(0)->child(1)->child(1));
    SaveScreenshot(dialog, QStringLiteral("snippets-dialog"));
    dialog.LoadLibrary(file);
    root = dialog.tv->topLevelItem(0);
    // The filled group is chosen first, so the empty one has to clear the list and not just find
    // it empty.
    dialog.tv->setCurrentItem(root->child(0));
    dialog.tv->setCurrentItem(root->child(0)->child(0));
    EXPECT_EQ(dialog.ListBox1->count(), 0);
    EXPECT_FALSE(dialog.panInfo->isHidden());
    EXPECT_FALSE(dialog.BtnOK->isEnabled());
    EXPECT_EQ(dialog.GetSelectedText(), "");
}

namespace {

void MoveMouseTo(QListWidget& list, const QPoint& pos) {
    // Both steps are needed: the hint is placed by the real cursor position, while the event
    // reaches the list's viewport at once, and its handler has run when sendEvent returns.
    QCursor::setPos(list.viewport()->mapToGlobal(pos));
    QMouseEvent move(QEvent::MouseMove, pos, list.viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
}

}  // namespace

// The whole text of a snippet, also of one longer than its four lines in the
// list, shows in the hint window once the mouse rests on it; the hint follows
// the mouse to the next snippet at once and goes with a wheel turn or when
// the mouse leaves the list.
TEST(Textbausteine, TheHoverHintShowsTheWholeSnippetAfterItsDelay) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lang.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<bausteine><group title="Glückwünsche">
<baustein>Zum Geburtstag
alles Gute,
viel Glück
und Gesundheit
wünschen dir
Anna und Jörg</baustein>
<baustein>Joyeux anniversaire, chère Zoé</baustein>
</group></bausteine>)");
    out.close();
    TTextbausteinDlg dialog;
    dialog.LoadLibrary(file);
    dialog.tv->setCurrentItem(dialog.tv->topLevelItem(0)->child(0));
    ShowActive(&dialog);
    QListWidget& list = *dialog.ListBox1;
    ASSERT_EQ(list.count(), 2);
    // The positions are taken after the dialog is shown, when the list has its final layout.
    const QPoint first = list.visualItemRect(list.item(0)).center();
    const QPoint second = list.visualItemRect(list.item(1)).center();

    MoveMouseTo(list, first);
    EXPECT_FALSE(dialog.Hint().isVisible()) << "not before its delay";
    EXPECT_TRUE(dialog.HintTimer()->isActive());
    EXPECT_EQ(dialog.HintTimer()->interval(), TTextbausteinDlg::kHintDelay);
    ASSERT_TRUE(WaitFor([&] { return dialog.Hint().isVisible(); }, 5000));
    EXPECT_EQ(dialog.Hint().Text(), list.item(0)->text());
    // The snippet has six lines, hence five breaks.
    EXPECT_EQ(dialog.Hint().Text().count(QLatin1Char('\n')), 5);
    EXPECT_EQ(dialog.Hint().pos(), QCursor::pos() + QPoint(16, 16));
    EXPECT_LE(dialog.Hint().width(), TTextbausteinDlg::kHintMaxWidth + 10);
    SaveScreenshot(dialog, QStringLiteral("snippets-hint"));
    SaveScreenshot(dialog.Hint(), QStringLiteral("snippets-hint-window"), true);

    MoveMouseTo(list, second);
    // There is no waiting here: the text must have changed by the time the mouse event has been
    // handled.
    EXPECT_EQ(dialog.Hint().Text(), QStringLiteral("Joyeux anniversaire, chère Zoé")) << "moved at once";

    QWheelEvent wheel(second, list.viewport()->mapToGlobal(second), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    EXPECT_FALSE(dialog.Hint().isVisible());
    // The timer must stop as well, or the hint would come back after the wheel turn.
    EXPECT_FALSE(dialog.HintTimer()->isActive());

    MoveMouseTo(list, first);
    ASSERT_TRUE(WaitFor([&] { return dialog.Hint().isVisible(); }, 5000));
    // Only the cursor is moved, to a point 200 pixels beyond the dialog's lower right corner, and
    // the test sends no event to the list. The hint therefore has some time to go.
    QCursor::setPos(dialog.mapToGlobal(QPoint(dialog.width() + 200, dialog.height() + 200)));
    EXPECT_TRUE(WaitFor([&] { return !dialog.Hint().isVisible(); }, 5000)) << "gone once the mouse left the list";
}
