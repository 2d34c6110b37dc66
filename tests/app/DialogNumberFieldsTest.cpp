// Every dialog with number fields, each field in turn: a text that is no
// number, a number too large to read, a value just beyond each limit, and a
// decimal comma where a whole number belongs. OK (a wizard's "Weiter") keeps
// the dialog open, with the field focused and a note or one message saying
// why; "Abbrechen" then closes it, whatever the fields hold.
#include "MasterFixture.h"

#include "cd/widgets/DlgFreeDBOptionen.h"
#include "controls/ControlsTesting.h"
#include "controls/DlgStift.h"
#include "controls/ValidateEdit.h"
#include "document/widgets/DlgDefEtikett.h"
#include "figures/FigureDialogs.h"
#include "figures/widgets/DlgPosition.h"
#include "figures/widgets/DlgRTFText.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "figures/widgets/ZaehlerfeldDlg.h"
#include "foundation/widgets/DialogField.h"
#include "foundation/widgets/NumberText.h"
#include "foundation/widgets/SpinEdit.h"
#include "pictures/widgets/DlgFilterHKIG.h"
#include "pictures/widgets/DlgFilterHSL.h"
#include "pictures/widgets/DlgFilterSWCol.h"
#include "pictures/widgets/DlgGrafikenDrucken.h"
#include "pictures/widgets/FilterSlider.h"
#include "pictures/widgets/IndexPrint.h"
#include "printing/widgets/CILDruckDlg.h"
#include "printing/widgets/DatasetDruckDlg.h"
#include "printing/widgets/DlgDruckauswahl.h"
#include "printing/widgets/ZRDruckDlg.h"
#include "richtext/editor/widgets/RtPrintDialogs.h"
#include "shapes/widgets/DlgWordart.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPlainTextEdit>

#include <climits>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct NumberFieldDialog {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    const char* ok;      // the button that takes the fields
    const char* cancel;
    std::function<void(QDialog&)> prepare = [](QDialog&) {};  // brings the fields into view
    std::set<std::string> emptyAllowed = {};                   // fields that take "" for a value of their own
};

template <class D>
std::function<std::unique_ptr<QDialog>()> MakeDialog() {
    return [] { return std::unique_ptr<QDialog>(new D); };
}

std::unique_ptr<QDialog> FillDialogAt(int page) {
    auto dialog = std::make_unique<TPropertyPageContainer>();
    dialog->SetPages(pgNoColor | pgColor | pgGradient);
    dialog->OpenPage(page);
    return dialog;
}

// Clicks "forward" until the named field is on the page shown.
void ForwardToField(QDialog& dialog, const char* forward, const char* field) {
    auto* target = dialog.findChild<QWidget*>(QString::fromLatin1(field));
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(forward));
    for (int i = 0; i < 5 && !target->isVisibleTo(&dialog); ++i) button->click();
    ASSERT_TRUE(target->isVisibleTo(&dialog)) << field;
}

std::vector<NumberFieldDialog> DialogsWithNumberFields() {
    return {
        {"counter", MakeDialog<TZaehlerfeldDlg>(), "BtnOK", "BtnAbbrechen"},
        {"position", MakeDialog<TDlgPosition>(), "BtnOK", "BtnAbbrechen",
         [](QDialog& d) { static_cast<TDlgPosition&>(d).SetFlags(kPositionEditable | kSizeEditable | kAngleEditable); }},
        {"pen", MakeDialog<TDlgStift>(), "OKBtn", "CancelBtn"},
        {"label-definition", MakeDialog<TDlgDefEtikett>(), "OKBtn", "CancelBtn",
         [](QDialog& d) { static_cast<TDlgDefEtikett&>(d).ShowError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); }; }},
        {"rich-text", MakeDialog<TDlgRTFText>(), "BtnOK", "BtnAbbrechen", [](QDialog& d) { static_cast<TDlgRTFText&>(d).SetFrameKind(2); }},
        {"fill-colour", [] { return FillDialogAt(kColorPage); }, "BtnOK", "BtnAbbrechen"},
        {"fill-gradient", [] { return FillDialogAt(kGradientPage); }, "BtnOK", "BtnAbbrechen"},
        {"collage", MakeDialog<TDlgGrafikenDrucken>(), "BtnOK", "BtnAbbrechen"},
        {"picture-index", MakeDialog<TIndexPrint>(), "BtnWeiter", "BtnAbbrechen"},
        {"filter-brightness", MakeDialog<TDlgFilterHKIG>(), "BtnOK", "Button2"},
        {"filter-hue", MakeDialog<TDlgFilterHSL>(), "BtnOK", "Button2"},
        {"filter-black-and-white", MakeDialog<TDlgFilterSWCol>(), "BtnOK", "Button2"},
        {"print-wizard", MakeDialog<TDlgDruckauswahl>(), "cmdWeiter", "cmdAbbruch",
         [](QDialog& d) {
             static_cast<TDlgDruckauswahl&>(d).SetDesigns({"Vorne", "Hinten"});
             ForwardToField(d, "cmdWeiter", "edNrLabel");
         }},
        {"print-one-label", MakeDialog<TZRDruckDlg>(), "BtnOK", "BtnAbbrechen",
         [](QDialog& d) { static_cast<TZRDruckDlg&>(d).SetOptions(TZRDruckDlg::kOfferPages); }, {"edVon", "edBis"}},
        {"print-disc", MakeDialog<TCILDruckDlg>(), "BtnOK", "BtnAbbrechen"},
        {"print-records", MakeDialog<TDatasetDruckDlg>(), "BtnWeiter", "BtnAbbrechen",
         [](QDialog& d) { ForwardToField(d, "BtnWeiter", "edAnzahl"); }},
        {"wordart", MakeDialog<TDlgWordart>(), "BtnOK", "BtnAbbrechen",
         [](QDialog& d) { static_cast<TDlgWordart&>(d).meText->setPlainText(QStringLiteral("Zorbit")); }},
        {"cd-options", MakeDialog<TDlgFreeDBOptionen>(), "BtnOK", "BtnAbbrechen",
         [](QDialog& d) { static_cast<TDlgFreeDBOptionen&>(d).chProxyserver->setChecked(true); }, {"edProxyPort"}},
        {"text-print", [] { return std::unique_ptr<QDialog>(new TRtPrintDialog(nullptr, TRtPrintChoice{"Fake", "", false, 1, 5, 5, 1, true})); },
         "OKBtn", "CancelBtn"},
    };
}

// The fields whose values the dialog takes, as its OK asks them.
std::vector<QWidget*> TakenFields(QDialog& dialog) {
    std::vector<QWidget*> fields;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!dynamic_cast<TDialogField*>(w) || !w->isEnabledTo(&dialog)) continue;
        bool onHiddenPage = false;
        for (QWidget* p = w->parentWidget(); p != &dialog; p = p->parentWidget()) onHiddenPage |= p->isHidden();
        const auto* edit = qobject_cast<QLineEdit*>(w);
        if (!onHiddenPage && !(edit && edit->isReadOnly())) fields.push_back(w);
    }
    return fields;
}

// What each kind of field must refuse.
std::vector<QString> RefusedTexts(QWidget* field) {
    std::vector<QString> texts = {QString(), QStringLiteral("-"), QStringLiteral("abc"), QStringLiteral("1e400")};
    const auto wholeNumbers = [&texts](int32_t lower, int32_t upper) {
        texts.insert(texts.end(), {QStringLiteral("99999999999"), QStringLiteral("1,5")});
        if (lower >= upper) return;
        if (lower > INT_MIN) texts.push_back(QString::number(int64_t{lower} - 1));
        if (upper < INT_MAX) texts.push_back(QString::number(int64_t{upper} + 1));
    };
    if (auto* whole = dynamic_cast<TQDXIntegerEdit*>(field)) wholeNumbers(whole->LowerLimit(), whole->UpperLimit());
    if (auto* spin = dynamic_cast<TQNSpinEdit*>(field)) wholeNumbers(spin->MinValue(), spin->MaxValue());
    if (auto* decimal = dynamic_cast<TQDXFloatEdit*>(field)) {
        texts.push_back(QStringLiteral("2,5.5"));
        if (decimal->LowerLimit() < decimal->UpperLimit()) {
            texts.push_back(FloatText(decimal->LowerLimit() - 0.01, QLatin1Char(',')));
            texts.push_back(FloatText(decimal->UpperLimit() + 0.01, QLatin1Char(',')));
        }
    }
    if (dynamic_cast<TFilterSlider*>(field)) texts.insert(texts.end(), {QStringLiteral("1,2,3"), QStringLiteral("12-")});
    return texts;
}

// Types the text over what the field holds, as the user would: a field bound
// to a choice (a page range's numbers) makes its choice.
void TypeOver(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->insert(text);
}

// The edit the user types into.
QLineEdit* TypedEditOf(QWidget* field) {
    if (auto* slider = dynamic_cast<TFilterSlider*>(field)) return slider->Edit();
    return qobject_cast<QLineEdit*>(field);
}

// A press of the button with the mouse: the focus moves to it, then it is
// clicked. The number of messages that fields raised on the way.
int PressButton(QPushButton* button) {
    int raised = 0;
    for (const auto& step : std::initializer_list<std::function<void()>>{
             [button] { button->setFocus(Qt::MouseFocusReason); }, [button] { button->click(); }}) {
        try {
            step();
        } catch (const EValidation&) {
            ++raised;
        }
    }
    return raised;
}

// messagesShown: how many messages the program has shown so far (those that
// the application object caught on their way out of an event).
void CheckEveryNumberField(QDialog& dialog, const NumberFieldDialog& c, const std::function<size_t()>& messagesShown) {
    auto* ok = dialog.findChild<QPushButton*>(QString::fromLatin1(c.ok));
    ASSERT_NE(ok, nullptr);
    const std::vector<QWidget*> fields = TakenFields(dialog);
    ASSERT_FALSE(fields.empty());
    for (QWidget* field : fields) {
        QLineEdit* edit = TypedEditOf(field);
        const std::string fieldName = field->objectName().toStdString();
        const QString kept = edit->text();
        for (const QString& text : RefusedTexts(field)) {
            if (text.isEmpty() && c.emptyAllowed.count(fieldName)) continue;
            SCOPED_TRACE(fieldName + " \"" + text.toStdString() + "\"");
            edit->setFocus(Qt::TabFocusReason);
            TypeOver(edit, text);
            ClearNote();
            const size_t shownBefore = messagesShown();
            const int raised = PressButton(ok) + static_cast<int>(messagesShown() - shownBefore);
            const QString note = NoteGiven();
            ASSERT_TRUE(dialog.isVisible());
            EXPECT_NE(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(field->isVisibleTo(&dialog) || field->isHidden());  // the wizard stayed on its page
            EXPECT_TRUE(raised == 1 || (raised == 0 && !note.isEmpty())) << raised << " messages";
            if (!field->isHidden()) {
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }
            edit->setText(kept);
        }
    }
    // Cancel closes with a field that cannot be read, and checks nothing.
    QLineEdit* first = TypedEditOf(fields.front());
    first->setFocus(Qt::TabFocusReason);
    first->setText(QStringLiteral("abc"));
    auto* cancel = dialog.findChild<QPushButton*>(QString::fromLatin1(c.cancel));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(PressButton(cancel), 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // So does Escape.
    ShowActive(&dialog);
    c.prepare(dialog);
    first->setFocus(Qt::TabFocusReason);
    first->setText(QStringLiteral("abc"));
    const size_t shownBefore = messagesShown();
    Key(first, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messagesShown(), shownBefore);
}

}  // namespace

TEST_F(MasterTest, NoDialogsOkTakesANumberItCannotRead) {
    CreateMaster();
    TCILDruckDlg::SetInkjetQuestion([](QWidget*, const QString&) { return true; });
    for (const NumberFieldDialog& c : DialogsWithNumberFields()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QDialog> dialog = c.make();
        ShowActive(dialog.get());
        c.prepare(*dialog);
        QCoreApplication::processEvents();
        CheckEveryNumberField(*dialog, c, [this] { return messages.size(); });
    }
    TCILDruckDlg::SetInkjetQuestion(nullptr);
}
