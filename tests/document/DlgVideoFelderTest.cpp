/*
 * Drives the dialog that edits the list of label fields by calling its click handlers directly,
 * with the text prompt and the yes/no question replaced by scripted answers. The fixture redirects
 * the settings to a temporary file, fills a field list and hands it to a fresh dialog; the tests
 * then compare the dialog's list box with the names and ids in its Fields(). Prompts are logged as
 * they are asked, so their wording can be checked as well. One test runs the dialog modally
 * through EditFields, which needs an editor installed first and a timer to close the dialog.
 */
#include "document/widgets/DlgVideoFelder.h"

#include "foundation/Localizer.h"
#include "foundation/ZRRegIniFile.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <deque>

namespace {

class DlgVideoFelderTest : public ::testing::Test {
protected:
    // Member initialisers run before this body, so the list is built empty through EmptyTag and
    // filled once the settings file has been redirected.
    DlgVideoFelderTest() {
        UseSettingsFile(dir.path() + QStringLiteral("/registry.dat"));
        fields.LoadDefaults();
    }

    // A dialog whose questions are answered from the lists below.
    std::unique_ptr<TDlgVideoFelder> Dialog() {
        auto dialog = std::make_unique<TDlgVideoFelder>();
        // The question is logged before it is answered, with the prefilled text as the third part,
        // so a cancelled prompt shows up in asked too. Running out of answers counts as a cancel,
        // and so does the marker <cancel>; an empty string is passed on as an accepted answer.
        dialog->InputQuery = [this](const QString& caption, const QString& prompt, QString& text) {
            asked << caption + QLatin1Char('|') + prompt + QLatin1Char('|') + text;
            if (answers.empty()) return false;
            const QString answer = answers.front();
            answers.pop_front();
            if (answer == QLatin1String("<cancel>")) return false;
            text = answer;
            return true;
        };
        dialog->Confirm = [this](const QString& question) {
            asked << question;
            return confirm;
        };
        // The hooks above capture the fixture, so a dialog must not outlive the test that made it.
        dialog->SetFields(fields);
        return dialog;
    }

    static QStringList Items(const TDlgVideoFelder& d) {
        QStringList items;
        for (int i = 0; i < d.lbFelder->count(); ++i) items << d.lbFelder->item(i)->text();
        return items;
    }

    // Declared first and so destroyed last, after the other members of the fixture.
    QTemporaryDir dir;
    TFeldListe fields{TFeldListe::EmptyTag{}};
    std::deque<QString> answers;
    bool confirm = true;
    QStringList asked;
};

}  // namespace

// Row 10 holds an umlaut, so it also checks that the Latin-1 names reach the list box as proper
// text.
TEST_F(DlgVideoFelderTest, ShowsTheNamesWithTheFirstSelected) {
    auto d = Dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Felder bearbeiten"));
    EXPECT_EQ(Items(*d).size(), 12);
    EXPECT_EQ(Items(*d)[10], QStringLiteral("Kassettenlänge"));
    EXPECT_EQ(d->lbFelder->currentRow(), 0);
}

TEST_F(DlgVideoFelderTest, NewAndRename) {
    auto d = Dialog();
    // One answer for each of the three clicks below: a name, an accepted but empty text, and a
    // cancel. Together they may add just one field, so 12 becomes 13.
    answers = {QStringLiteral("Regisseur"), QString(), QStringLiteral("<cancel>")};
    d->cmdNeuClick();
    d->cmdNeuClick();  // empty name: nothing
    d->cmdNeuClick();  // cancelled: nothing
    EXPECT_EQ(asked.first(), QStringLiteral("Neues Feld|Bitte geben Sie den Namen des neuen Feldes ein.|"));
    EXPECT_EQ(d->Fields().Count(), 13);
    EXPECT_EQ(d->Fields().Names.back(), "Regisseur");
    EXPECT_EQ(d->Fields().Ids.back(), "100013");
    EXPECT_EQ(d->lbFelder->currentRow(), 12);

    d->lbFelder->setCurrentRow(1);
    asked.clear();
    answers = {QStringLiteral("Länge")};
    d->cmdUmbenennenClick();
    EXPECT_EQ(asked.first(),
              QStringLiteral("Feld umbenennen|Bitte geben Sie den neuen Namen des Feldes ein.|Spieldauer1"));
    // The list keeps its names in Latin-1, where ä is the single byte E4, while the list box shows
    // Unicode. The id stays 100002, since renaming changes the text and not the identity.
    EXPECT_EQ(d->Fields().Names[1], "L\xE4nge");
    EXPECT_EQ(d->Fields().Ids[1], "100002");
    EXPECT_EQ(d->lbFelder->item(1)->text(), QStringLiteral("Länge"));
    EXPECT_EQ(d->lbFelder->currentRow(), 1);

    answers = {QString()};
    d->cmdUmbenennenClick();  // an empty name changes nothing
    EXPECT_EQ(d->Fields().Names[1], "L\xE4nge");
}

TEST_F(DlgVideoFelderTest, DeleteAsksFirst) {
    auto d = Dialog();
    d->lbFelder->setCurrentRow(2);
    confirm = false;
    d->cmdLoeschenClick();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Soll das ausgewählte Feld wirklich gelöscht werden?")});
    EXPECT_EQ(d->Fields().Count(), 12);
    confirm = true;
    d->cmdLoeschenClick();
    EXPECT_EQ(d->Fields().Count(), 11);
    EXPECT_EQ(Items(*d).size(), 11);
    EXPECT_EQ(d->Fields().GetNameById("100003"), "<Nicht gefunden>");
    EXPECT_EQ(d->lbFelder->currentItem()->text(), QStringLiteral("Hauptdarsteller1"));
    // With 11 fields left, an id taken from the count would be 100012 and could repeat an existing
    // one; the new field gets 100013 instead.
    answers = {QStringLiteral("Neu")};
    d->cmdNeuClick();
    EXPECT_EQ(d->Fields().Ids.back(), "100013");
}

// A move carries the id along with the name, and the selection follows the field to its new row.
// At either end the click changes nothing.
TEST_F(DlgVideoFelderTest, ArrowsMoveTheSelectedField) {
    auto d = Dialog();
    d->cmdUpClick();  // the first cannot go up
    EXPECT_EQ(d->Fields().Names[0], "Titel1");
    d->cmdDownClick();
    EXPECT_EQ(d->Fields().Names[1], "Titel1");
    EXPECT_EQ(d->Fields().Ids[1], "100001");
    EXPECT_EQ(Items(*d)[0], QStringLiteral("Spieldauer1"));
    EXPECT_EQ(d->lbFelder->currentRow(), 1);
    d->lbFelder->setCurrentRow(11);
    d->cmdDownClick();  // the last cannot go down
    EXPECT_EQ(d->Fields().Names[11], "Kassettennummer");
    d->cmdUpClick();
    EXPECT_EQ(d->Fields().Names[10], "Kassettennummer");
    EXPECT_EQ(d->lbFelder->currentRow(), 10);
}

TEST_F(DlgVideoFelderTest, TickedBoxMakesTheNamesTheDefault) {
    {
        // The inner scope destroys the dialog before the settings are read again, so whatever
        // closing it stores is already there.
        auto d = Dialog();
        answers = {QStringLiteral("Extra")};
        d->cmdNeuClick();
    }
    EXPECT_EQ(TFeldListe().Count(), 12);  // not ticked: the settings stay
    {
        // This dialog starts again from the fixture's 12 fields, not from the first dialog's list,
        // which is why the result below is 13 and not 14.
        auto d = Dialog();
        answers = {QStringLiteral("Extra")};
        d->cmdNeuClick();
        d->cbStandard->setChecked(true);
    }
    const TFeldListe fresh;
    EXPECT_EQ(fresh.Count(), 13);
    EXPECT_EQ(fresh.Names.back(), "Extra");
}

// EditFields runs the dialog modally; closing it with the close box still
// takes the edited list.
TEST_F(DlgVideoFelderTest, EditFieldsTakesTheListHoweverTheDialogCloses) {
    InstallFieldListEditor();
    bool ran = false;
    const QObject scope;  // the timer ends with the test
    // Queued before EditFields is called, because that call blocks in the dialog's own event loop,
    // and there the timer fires.
    QTimer::singleShot(0, &scope, [&] {
        auto* d = qobject_cast<TDlgVideoFelder*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->InputQuery = [](const QString&, const QString&, QString& text) {
            text = QStringLiteral("Zusatz");
            return true;
        };
        d->cmdNeuClick();
        ran = true;
        d->close();
    });
    EXPECT_TRUE(fields.EditFields());
    // Removes the installed editor so that later tests do not open a dialog through it.
    SetFieldListEditor({});
    EXPECT_TRUE(ran);
    EXPECT_EQ(fields.Count(), 13);
    EXPECT_EQ(fields.Names.back(), "Zusatz");
}

TEST_F(DlgVideoFelderTest, EnglishTexts) {
    Localizer().SetLanguage(1);
    auto d = Dialog();
    d->show();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit fields"));
    EXPECT_EQ(d->cmdNeu->text(), QStringLiteral("&New"));
    EXPECT_EQ(d->lblStandard->text(), QStringLiteral("as the default for new labels"));
    EXPECT_EQ(d->cmdDown->toolTip(), QStringLiteral("Move field down"));
    d->cmdNeuClick();
    EXPECT_EQ(asked.first(), QStringLiteral("New field|Please enter the name of the new field.|"));
    EXPECT_EQ(Items(*d).size(), 12);  // the names are data, not texts
    // Switched back while the dialog is open: its texts must change in place. This also restores
    // the language for the tests that follow.
    Localizer().SetLanguage(0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Felder bearbeiten"));
    EXPECT_EQ(d->cbStandard->text(), QStringLiteral("diese Felder"));
}
