/*
 * Checks number fields from the parsing functions up to a whole dialog. Text goes into a field by
 * simulated keys or by setText, then GetValue, ValidateEntry, a focus change or the dialog's
 * accept judges it, and the tests compare the text left behind, the focus, the note shown and the
 * message raised. What a field does about a bad entry depends on two flag sets: Validate says when
 * it is checked, InvalidAction what follows. The expected texts are German with a decimal comma
 * unless a test switches the language, which is global state. Tests of focus must first show and
 * activate their window.
 */
#include "ControlsTesting.h"

#include "controls/ValidateEdit.h"
#include "foundation/Localizer.h"
#include "foundation/widgets/CancelButton.h"
#include "foundation/widgets/CloseQueryDialog.h"
#include "foundation/widgets/NumberText.h"
#include "foundation/widgets/SpinEdit.h"
#include "support/ProgramLanguage.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The base sets up German, on which the expected messages and the comma in the float texts depend.
class ValidateEditTest : public GermanLocale {};

// The message of the EValidation that f raises; nothing when it raises none.
template <class F>
std::optional<QString> RaisedMessage(F&& f) {
    // Only EValidation is turned into a result. Any other exception passes through and fails the
    // test, so it can't be mistaken for a field that raised nothing.
    try {
        f();
    } catch (const EValidation& e) {
        // The message is decoded as UTF-8, because the expected texts hold letters such as ß that
        // would not compare equal otherwise.
        return QString::fromUtf8(e.Message());
    }
    return std::nullopt;
}

// A window with two fields, so that the first can be left.
struct TwoFields {
    // The window must stay declared before the two pointers: members are initialised in this
    // order, and the fields take its address as their parent. As their parent it also deletes
    // them.
    QWidget window;
    TQDXIntegerEdit* first = new TQDXIntegerEdit(&window);
    TQDXIntegerEdit* second = new TQDXIntegerEdit(&window);
    TwoFields() {
        // The name is set in order to be missed later: the entry message is expected to be
        // "Falscher Eintrag 12x", without edAnzahl in it.
        first->setObjectName(QStringLiteral("edAnzahl"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
    }
};

}  // namespace

// Both parsers return whether the text was read and set stop to 0 on success, otherwise to a
// position counted from 1. In "12x" that is 3, the x. Where the text ends too early it is one past
// the end: 1 for "", 2 for "-".
TEST(NumberText, ScansStopWhereTheNumberEnds) {
    struct IntCase {
        const char* text;
        std::optional<int32_t> value;
        int stop;
    };
    // Blanks around the number are allowed but not inside it: "1 2" stops at 3, the second digit,
    // not at the blank. The range is that of int32_t, and the digit that leaves it is the one
    // reported, so 2147483648 stops at its tenth digit while -2147483648 is still read.
    const IntCase ints[] = {
        {"42", 42, 0},          {" -7 ", -7, 0},         {"+5", 5, 0},  {"12x", {}, 3},
        {"", {}, 1},            {"-", {}, 2},            {"1 2", {}, 3}, {"2147483647", 2147483647, 0},
        {"2147483648", {}, 10}, {"-2147483648", INT32_MIN, 0},
    };
    for (const IntCase& c : ints) {
        int32_t value = 0;
        // No case expects -1, so a parser that leaves stop unset is noticed.
        int stop = -1;
        const bool ok = ParseInteger(QString::fromLatin1(c.text), value, stop);
        EXPECT_EQ(ok, c.value.has_value()) << c.text;
        // The value is compared only after a success; nothing is promised here about what a failed
        // parse leaves in it.
        if (ok) {
            EXPECT_EQ(value, *c.value) << c.text;
        }
        EXPECT_EQ(stop, c.stop) << c.text;
    }
    struct FloatCase {
        const char* text;
        std::optional<double> value;
        int stop;
    };
    // ParseFloat knows just the decimal sign it is given, so "1.5" stops at 2 when the sign is a
    // comma. A number may begin with the sign, an exponent needs digits ("1e" stops at 3), and a
    // value too large for a double is reported at 1, unlike an integer overflow.
    const FloatCase floats[] = {
        {"1,5", 1.5, 0}, {"-,25", -0.25, 0}, {"1,5E2", 150.0, 0}, {"2e-3", 0.002, 0}, {"1.5", {}, 2},
        {"1e", {}, 3},   {",", {}, 2},       {"1,5,0", {}, 4},    {"1e999", {}, 1},
    };
    for (const FloatCase& c : floats) {
        double value = 0;
        int stop = -1;
        const bool ok = ParseFloat(QString::fromLatin1(c.text), QLatin1Char(','), value, stop);
        EXPECT_EQ(ok, c.value.has_value()) << c.text;
        if (ok) {
            EXPECT_DOUBLE_EQ(value, *c.value) << c.text;
        }
        EXPECT_EQ(stop, c.stop) << c.text;
    }
    // The text has as many digits as are needed to read the same value back: 0.25 needs two
    // decimals, while the double 0.1 + 0.2 needs seventeen, since 0.3 would read as a different
    // number.
    EXPECT_EQ(FloatText(0.25, QLatin1Char(',')), QStringLiteral("0,25"));
    EXPECT_EQ(FloatText(0.1 + 0.2, QLatin1Char('.')), QStringLiteral("0.30000000000000004"));
    // A float reads back as the float it is, as it was typed.
    EXPECT_EQ(FloatText(2.3f, QLatin1Char(',')), QStringLiteral("2,3"));
    EXPECT_EQ(FloatText(1e20f, QLatin1Char(',')), QStringLiteral("1e+20"));
    TQDXFloatEdit edit;
    edit.SetValue(2.3f);
    EXPECT_EQ(edit.text(), QStringLiteral("2,3"));
    // The text 2,3 is read as the double nearest 2.3, which differs from 2.3f widened to double.
    // Only after the cast back to float are the two equal.
    EXPECT_EQ(static_cast<float>(edit.GetValue()), 2.3f);
}

TEST_F(ValidateEditTest, TypedCharactersAreCheckedAsTheActionsSay) {
    struct Case {
        const char* name;
        bool floatField;
        TInvalidAction actions;
        QString typed;
        QString expectedText;
        std::optional<QString> message;
    };
    // With these flags a wrong character is dropped without an exception; vaInvalidCharException
    // added to them raises the message as well.
    const TInvalidAction defaults = vaNormalize | vaIgnoreChar | vaFocusBack;
    // A new field holds "0", so the expected texts begin with it. The key check judges single
    // characters, not the number they form: "-12" typed behind the 0 gives "0-12", which no parser
    // would read. In a float field a typed full stop stays a full stop; it is not turned into a
    // comma at this stage.
    const Case cases[] = {
        {"digits and signs", false, defaults, QStringLiteral("-12"), QStringLiteral("0-12"), {}},
        {"letter swallowed", false, defaults, QStringLiteral("a"), QStringLiteral("0"), {}},
        {"letter raises", false, defaults | vaInvalidCharException, QStringLiteral("a"), QStringLiteral("0"),
         QStringLiteral("Falscher Buchstabe a in der Eingabe!")},
        {"raising alone types nothing", false, vaInvalidCharException, QStringLiteral("a"), QStringLiteral("0"),
         QStringLiteral("Falscher Buchstabe a in der Eingabe!")},
        {"vaIgnore lets it pass", false, vaIgnore | vaIgnoreChar, QStringLiteral("a"), QStringLiteral("0a"), {}},
        {"no action lets it pass", false, TInvalidAction(), QStringLiteral("a"), QStringLiteral("0a"), {}},
        {"comma in a float field", true, defaults, QStringLiteral(",5e"), QStringLiteral("0,5e"), {}},
        {"full stop taken as well", true, defaults, QStringLiteral(".5"), QStringLiteral("0.5"), {}},
        {"letter swallowed there", true, defaults, QStringLiteral("x"), QStringLiteral("0"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TQDXValidateEdit> edit;
        if (c.floatField) {
            edit = std::make_unique<TQDXFloatEdit>();
        } else {
            edit = std::make_unique<TQDXIntegerEdit>();
        }
        edit->SetInvalidAction(c.actions);
        // Moves the cursor behind the 0 with nothing selected, so that typing adds to the text and
        // does not replace it.
        edit->end(false);
        // The exception leaves through the simulated key press. The text is compared afterwards,
        // which shows that a character that raised was not inserted either.
        EXPECT_EQ(RaisedMessage([&] { Type(edit.get(), c.typed); }), c.message);
        EXPECT_EQ(edit->text(), c.expectedText);
    }
}

// Ctrl+A then 3 gives 3; copy, cut, paste and undo work as in any field,
// also where the system gives their control character as the key's text.
TEST_F(ValidateEditTest, EditShortcutsReachTheField) {
    TQDXIntegerEdit edit;
    edit.setText(QStringLiteral("12"));
    // The key carries character 1 as its text. If the field judged that as a typed character and
    // dropped the key, nothing would be selected and the 3 would give "123".
    Key(&edit, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    Type(&edit, QStringLiteral("3"));
    EXPECT_EQ(edit.text(), QStringLiteral("3"));

    edit.setText(QStringLiteral("456"));
    // The same shortcut without any text, the other form in which a key event may arrive. Copy and
    // paste below are also mixed from both forms.
    Key(&edit, Qt::Key_A, Qt::ControlModifier);
    Key(&edit, Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("456"));
    Key(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QString());
    // Pasting twice, once with the control character and once without, has to give 456 two times.
    // If one form were lost the text would be shorter.
    Key(&edit, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    Key(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("456456"));
    // Undo takes back the last paste only, which leaves a single 456.
    Key(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("456"));

    // Other control characters type nothing; backspace still deletes.
    Key(&edit, Qt::Key_B, Qt::ControlModifier, QString(QChar(2)));
    // Puts the cursor at the end so that backspace removes the 6.
    edit.end(false);
    Key(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("45"));
}

// Whatever the system's locale: the program language's decimal sign is
// written, "," and "." are both read, and what cannot be read is refused
// with a word beside the field.
TEST_F(ValidateEditTest, FloatFieldsSpeakTheProgramsLanguageAndRefuseAloud) {
    // The C locale writes a full stop. A comma in the text below can therefore only come from the
    // program language, not from Qt's default locale.
    QLocale::setDefault(QLocale::c());
    TQDXFloatEdit edit;
    edit.SetValue(23.7);
    EXPECT_EQ(edit.text(), QStringLiteral("23,7"));
    // Four spellings of one value; 3,05e1 is 3.05 times 10. GetValue reads the text as it stands,
    // and the successful ValidateEntry then rewrites it in the plain form 30,5.
    for (const char* typed : {"30,5", "30.5", " 30,50 ", "3,05e1"}) {
        edit.setText(QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(edit.GetValue(), 30.5) << typed;
        EXPECT_TRUE(edit.ValidateEntry()) << typed;
        EXPECT_EQ(edit.text(), QStringLiteral("30,5")) << typed;
    }

    // Hides an earlier note, so that the text read below belongs to this check.
    QToolTip::hideText();
    // Either sign may be the decimal sign, but a number has only one. The comma is taken, so the
    // full stop after it is the character the note names.
    edit.setText(QStringLiteral("30,5.2"));
    EXPECT_FALSE(edit.ValidateEntry());
    EXPECT_EQ(edit.text(), QStringLiteral("30,5.2")) << "nothing is dropped";
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Falscher Buchstabe . in der Eingabe!"));

    QToolTip::hideText();
    edit.setText(QStringLiteral("1"));
    edit.end(false);
    // The default actions drop the letter and still show the note, so a user sees why nothing was
    // typed.
    Type(&edit, QStringLiteral("m"));
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Falscher Buchstabe m in der Eingabe!"));

    // The existing field follows the switch: its next SetValue writes a full stop, and a comma is
    // still read.
    Localizer().SetLanguage(1);
    edit.SetValue(0.25);
    EXPECT_EQ(edit.text(), QStringLiteral("0.25"));
    edit.setText(QStringLiteral("0,75"));
    EXPECT_DOUBLE_EQ(edit.GetValue(), 0.75);
    // The localizer is shared by the whole program, so German is put back for whatever runs next.
    Localizer().SetLanguage(0);
}

// The handler gets the refused character by reference. If it puts an acceptable one in its place,
// that one is typed; if it leaves it alone, the refusal stands. "1;5x" becomes "1,5": the
// semicolon turns into a comma, and the x stays refused and is kept in RejectedChar.
TEST_F(ValidateEditTest, InvalidCharHandlerMayReplaceTheKey) {
    TQDXFloatEdit edit;
    // Removes the initial 0, which would otherwise stand in front of the typed text.
    edit.clear();
    edit.SetOnInvalidChar([](QObject*, QChar& key) {
        if (key == QLatin1Char(';')) key = QLatin1Char(',');
    });
    Type(&edit, QStringLiteral("1;5x"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,5"));
    EXPECT_EQ(edit.RejectedChar(), QLatin1Char('x'));
}

TEST_F(ValidateEditTest, LeavingAFieldWithABadEntryBringsTheFocusBackToTheBadPart) {
    TwoFields f;
    f.first->SetInvalidAction(vaFocusBack);
    // Keyboard focus exists only in an active window; without this neither hasFocus nor the check
    // on leaving would mean anything.
    ShowActive(&f.window);
    f.first->setFocus(Qt::TabFocusReason);
    f.first->setText(QStringLiteral("12x"));
    // Leaving runs the entry check. It fails on "12x", and the focus is back in the first field by
    // the time setFocus returns.
    f.second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f.first->hasFocus());
    EXPECT_EQ(f.first->selectedText(), QStringLiteral("x"));
    // Counted from 1 like the stop of ParseInteger, so 3 is the x, which is also where the
    // selection begins.
    EXPECT_EQ(f.first->ErrorPosition(), 3);

    // With vaFocusException the same check raises the entry message; a
    // field without a caption is not named by its control's name.
    f.first->SetInvalidAction(vaFocusBack | vaFocusException);
    // ValidateEntry is called directly here, so that the exception reaches the test without
    // passing through a focus change.
    EXPECT_EQ(RaisedMessage([&] { f.first->ValidateEntry(); }), QStringLiteral("Falscher Eintrag 12x"));
    EXPECT_TRUE(f.first->hasFocus());

    // A good entry lets the focus go, and the default actions tidy it.
    f.first->SetInvalidAction(vaNormalize | vaFocusBack);
    f.first->setText(QStringLiteral("0042"));
    f.second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f.second->hasFocus());
    EXPECT_EQ(f.first->text(), QStringLiteral("42"));
}

TEST_F(ValidateEditTest, AnEmptyFieldReadsAsTheLowerLimitButFailsTheEntryCheck) {
    TwoFields f;
    // GetValue has to return some number even for an empty text, and it gives the lower limit, 5.
    // That is only a fallback for reading: the entry check still refuses the empty field on
    // leaving, and the 5 is not written into it.
    f.first->SetLimits(5, 10);
    f.first->clear();
    EXPECT_EQ(f.first->GetValue(), 5);
    ShowActive(&f.window);
    f.first->setFocus(Qt::TabFocusReason);
    // No actions were set on this field, so it is the default ones that bring the focus back.
    f.second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(f.first->hasFocus());
    EXPECT_EQ(f.first->text(), QString());
}

// A button acts on the entry as typed: cancel drops it, OK asks it itself.
TEST_F(ValidateEditTest, LeavingForAButtonIsNotChecked) {
    QDialog dialog;
    auto* edit = new TQDXIntegerEdit(&dialog);
    auto* other = new QLineEdit(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(other);
    layout->addWidget(buttons);
    ShowActive(&dialog);
    // A text that fails the check, so that a check made on the way to a button would show by
    // pulling the focus back.
    edit->setText(QStringLiteral("12x"));
    for (const auto which : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        edit->setFocus(Qt::TabFocusReason);
        buttons->button(which)->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(buttons->button(which)->hasFocus());
        EXPECT_EQ(edit->text(), QStringLiteral("12x"));
    }
    // Leaving it for any other control is checked.
    edit->setFocus(Qt::TabFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(ValidateEditTest, RangeChecksAndTheirMessages) {
    struct Case {
        const char* name;
        bool floatField;
        double lower, upper;
        QString text;
        std::optional<QString> message;
    };
    // The limits belong to the range: 10 passes in 1 to 10. A range counts only when the lower
    // limit is below the upper, so 0 and 0 or 5 and 5 let any number through. In the message 0.001
    // keeps its three decimals, 10 is filled up to 10,00, and 1e6 is written out without an
    // exponent or grouping.
    const Case cases[] = {
        {"integer above", false, 1, 10, QStringLiteral("11"), QStringLiteral("Wert muß zwischen 1 und 10 liegen")},
        {"integer below", false, 1, 10, QStringLiteral("0"), QStringLiteral("Wert muß zwischen 1 und 10 liegen")},
        {"integer inside", false, 1, 10, QStringLiteral("10"), {}},
        // The limits as they are, with two decimals at least.
        {"float above", true, 0.001, 10, QStringLiteral("11"), QStringLiteral("Wert muß zwischen 0,001 und 10,00 liegen")},
        {"float below", true, -2.5, 1e6, QStringLiteral("-3"), QStringLiteral("Wert muß zwischen -2,50 und 1000000,00 liegen")},
        {"float inside", true, 0.001, 10, QStringLiteral("0,004"), {}},
        {"limits 0 and 0", false, 0, 0, QStringLiteral("-99999"), {}},
        {"lower not below upper", true, 5, 5, QStringLiteral("7"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TQDXValidateEdit> edit;
        if (c.floatField) {
            // SetLimits takes doubles here and int32_t in the integer field, so it is called on
            // the concrete type before the common pointer takes over the field.
            auto* f = new TQDXFloatEdit;
            f->SetLimits(c.lower, c.upper);
            edit.reset(f);
        } else {
            auto* i = new TQDXIntegerEdit;
            i->SetLimits(int32_t(c.lower), int32_t(c.upper));
            edit.reset(i);
        }
        edit->SetInvalidAction(vaOutOfRangeException);
        edit->setText(c.text);
        // If the check raises, the assignment never happens and valid keeps its false. The
        // comparison below therefore holds for a raised failure as well as for a success.
        bool valid = false;
        EXPECT_EQ(RaisedMessage([&] { valid = edit->ValidateEntry(); }), c.message);
        EXPECT_EQ(valid, !c.message.has_value());
        // Without the exception the failure is silent.
        edit->SetInvalidAction(TInvalidAction());
        // This call is not wrapped in RaisedMessage: an exception now would fail the test, and the
        // result alone tells of the failure.
        EXPECT_EQ(edit->ValidateEntry(), !c.message.has_value());
    }
}

// The message names the limits as the program's language writes numbers,
// whatever the system's locale.
TEST_F(ValidateEditTest, RangeMessagesWriteTheLimitsInTheProgramsLanguage) {
    // The system locale is chosen to disagree with the language in its decimal sign, as with
    // English on a Polish system, so taking the sign from the wrong one fails. Both limits are
    // expected with two decimals.
    const struct {
        ProgramLanguage language;
        QLocale system;
        const char* lower;
        const char* upper;
    } cases[] = {
        {kGerman, QLocale::c(), "0,50", "10,00"},
        {kEnglish, QLocale::c(), "0.50", "10.00"},
        {kEnglish, QLocale(QLocale::Polish), "0.50", "10.00"},
        {kFrench, QLocale::c(), "0,50", "10,00"},
        {kPolish, QLocale::c(), "0,50", "10,00"},
        {kRussian, QLocale(QLocale::English), "0,50", "10,00"},
    };
    for (const auto& c : cases) {
        // Comes before the field, so that the field is created and checked under the language of
        // the case.
        ScopedProgramLanguage language(c.language, c.system);
        TQDXFloatEdit edit;
        edit.SetLimits(0.5, 10);
        edit.SetInvalidAction(vaOutOfRangeException);
        edit.setText(QStringLiteral("11"));
        const std::optional<QString> message = RaisedMessage([&] { edit.ValidateEntry(); });
        // Stops the test here when nothing was raised, since the message is dereferenced next.
        ASSERT_TRUE(message) << c.language;
        // The wording differs by language, so only the two limits are looked for; the full
        // sentence is compared for German alone.
        EXPECT_TRUE(message->contains(QLatin1String(c.lower)) && message->contains(QLatin1String(c.upper)))
            << c.language << ": " << message->toStdString();
        if (c.language == kGerman) EXPECT_EQ(*message, QStringLiteral("Wert muß zwischen 0,50 und 10,00 liegen"));
    }
}

TEST_F(ValidateEditTest, HandlersMayCorrectTheEntryAndTheRange) {
    TQDXIntegerEdit edit;
    edit.SetLimits(1, 10);
    std::vector<QString> seen;
    // Handlers get the text and the verdict by reference and may change both. For "12x" this one
    // cuts the x off and accepts; the resulting "12" then goes to the range check, which fails it
    // against 1 to 10 and calls the second handler, which replaces it with "10".
    edit.SetOnInvalidEntry([&](QObject*, QString& text, bool& valid) {
        seen.push_back(text);
        text.chop(1);
        valid = true;
    });
    edit.SetOnInvalidRange([&](QObject*, QString& text, bool& valid) {
        seen.push_back(text);
        text = QStringLiteral("10");
        valid = true;
    });
    edit.setText(QStringLiteral("12x"));
    EXPECT_TRUE(edit.ValidateEntry());
    EXPECT_EQ(edit.text(), QStringLiteral("10"));
    // The range handler also sees an entry that passed its check at once.
    edit.setText(QStringLiteral("011"));
    EXPECT_TRUE(edit.ValidateEntry());
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("12x"), QStringLiteral("12"), QStringLiteral("011")}));
}

TEST_F(ValidateEditTest, ValuesReadAndWriteTheText) {
    TQDXFloatEdit f;
    EXPECT_EQ(f.text(), QStringLiteral("0"));
    f.SetValue(0.25);
    EXPECT_EQ(f.text(), QStringLiteral("0,25"));
    f.setText(QStringLiteral("1,5E2"));
    EXPECT_DOUBLE_EQ(f.GetValue(), 150.0);
    f.SetLowerLimit(0.5);
    f.setText(QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(f.GetValue(), 1.5);
    // A text that cannot be read gives the lower limit, just as an empty one does, and not the
    // part before the error, which would be 1.5.
    f.setText(QStringLiteral("1,5.2"));
    EXPECT_DOUBLE_EQ(f.GetValue(), 0.5);
    // A successful check removes the blanks and the trailing zero.
    f.setText(QStringLiteral(" 1,50 "));
    EXPECT_TRUE(f.ValidateEntry());
    EXPECT_EQ(f.text(), QStringLiteral("1,5"));

    TQDXIntegerEdit i;
    EXPECT_EQ(i.text(), QStringLiteral("0"));
    i.SetValue(-3);
    EXPECT_EQ(i.GetValue(), -3);
}

TEST_F(ValidateEditTest, OkAsksTheFormAndThenEachFieldInTheOrderOfCreation) {
    struct Dialog : TCloseQueryDialog {
        std::vector<std::string> log;
        bool formAnswer = true;
        // The form's own answer comes first and is handed on to the fields, which can turn it to
        // no.
        void FormCloseQuery(bool& canClose) override {
            log.push_back("form");
            canClose = formAnswer;
        }
    } dialog;
    auto* first = new TQDXIntegerEdit(&dialog);
    auto* second = new TQDXIntegerEdit(&dialog);
    // This field gets no handler and so takes no part in closing: its text "x" stays bad to the
    // end, and the dialog still closes once the other two are good.
    auto* unchecked = new TQDXIntegerEdit(&dialog);
    unchecked->setText(QStringLiteral("x"));
    for (auto [edit, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
        // The name is copied into a string of the handler's own, because the handler outlives the
        // loop. The init capture also avoids capturing a structured binding directly, which C++17
        // does not allow.
        edit->SetOnOwnerCloseQuery([&dialog, name = std::string(name)](QObject* sender, bool& canClose) {
            EXPECT_EQ(sender, &dialog);
            dialog.log.push_back(name + (canClose ? " yes" : " no"));
        });
        // Setting a handler switches the close check on by itself.
        EXPECT_TRUE(edit->Validate() & veOnOwnerCloseQuery);
    }
    // Setting the flag once more must not enter the field twice: the logs below hold "second" once
    // per attempt.
    second->SetValidate(second->Validate() | veOnOwnerCloseQuery);
    dialog.show();

    first->setText(QStringLiteral("1x"));
    second->setText(QStringLiteral("2x"));
    // The form says yes, then "1x" fails the check of the first field and turns the answer to no
    // before its handler hears it.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // The second field skipped its check (its bad text would have been
    // selected) but heard the answer.
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"form", "first no", "second no"}));
    // A check of "2x" would have left 2 here.
    EXPECT_EQ(second->ErrorPosition(), 0);

    dialog.log.clear();
    dialog.formAnswer = false;
    // Now the first field is good and the refusal comes from the form; the fields still hear of
    // it.
    first->setText(QStringLiteral("1"));
    dialog.accept();
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"form", "first no", "second no"}));
    EXPECT_TRUE(dialog.isVisible());

    // Cancel discards the entries and closes at once.
    dialog.log.clear();
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.log.empty());

    dialog.show();
    dialog.formAnswer = true;
    // The second field still held "2x" from the first attempt, because cancelling only closes and
    // does not reset texts.
    second->setText(QStringLiteral("2"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Clearing the handler takes the close check away again.
    first->SetOnOwnerCloseQuery({});
    EXPECT_FALSE(first->Validate() & veOnOwnerCloseQuery);
}

// OK takes no field whose text cannot be read or lies beyond its limits: the
// field takes the focus and a note says why. Fields the dialog does not take
// (disabled, read-only, on a page not shown) are not asked; one hidden on its
// own still is. Cancel closes whatever the fields hold. The note names a
// field by its tip where no label names it, never by the control's name.
TEST_F(ValidateEditTest, OkTakesNoFieldItCannotReadAndCancelClosesAnyway) {
    TCloseQueryDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* whole = NewDialogNumberField<TQDXIntegerEdit>(&dialog, "whole", 0, 20);
    auto* decimal = NewDialogNumberField<TQDXFloatEdit>(&dialog, "decimal", 0.0, 100.0);
    auto* spin = Named(new TQNSpinEdit(&dialog), "spin");
    // The part of the tip before the bar is the short name: the note for an empty spin field says
    // "im Feld Anzahl".
    spin->setToolTip(QStringLiteral("Anzahl|Wie viele Etiketten"));
    spin->SetLimits(1, 30);
    auto* page = new QWidget(&dialog);
    auto* onHiddenPage = NewDialogNumberField<TQDXIntegerEdit>(page, "onHiddenPage", 0, 20);
    auto* disabled = NewDialogNumberField<TQDXIntegerEdit>(&dialog, "disabled", 0, 20);
    auto* readOnly = Named(new TQNSpinEdit(&dialog), "readOnly");
    auto* hidden = NewDialogNumberField<TQDXIntegerEdit>(&dialog, "hidden", 0, 20);
    auto* cancel = Named(new QPushButton(QStringLiteral("Abbrechen"), &dialog), "cancel");
    MarkAsCancelButton(cancel);
    for (QWidget* w : std::initializer_list<QWidget*>{whole, decimal, spin, page, disabled, readOnly, hidden, cancel})
        layout->addWidget(w);
    page->hide();
    hidden->hide();
    disabled->setEnabled(false);
    readOnly->SetReadOnly(true);
    // These three keep their bad text for the whole test. If one of them were asked, the accept at
    // the end could not succeed.
    for (QLineEdit* out : std::initializer_list<QLineEdit*>{onHiddenPage, disabled, readOnly})
        out->setText(QStringLiteral("x"));
    ShowActive(&dialog);

    struct Case {
        QLineEdit* field;
        const char* typed;
        QString note;
    };
    // A note names a character when one is wrong where it stands, such as the comma in an integer
    // or the second minus of "--". It names the whole entry when the characters are fine but give
    // no number, as with "-" or an overflow like 1e400. Only a number that was read can be out of
    // range.
    const Case cases[] = {
        {whole, "", QStringLiteral("Kein Eintrag")},
        {whole, "-", QStringLiteral("Falscher Eintrag -")},
        {whole, "99999999999", QStringLiteral("Falscher Eintrag 99999999999")},
        {whole, "21", QStringLiteral("Wert muß zwischen 0 und 20 liegen")},
        {whole, "1,5", QStringLiteral("Falscher Buchstabe , in der Eingabe!")},
        {decimal, "2,5.5", QStringLiteral("Falscher Buchstabe . in der Eingabe!")},
        {decimal, "1e400", QStringLiteral("Falscher Eintrag 1e400")},
        {decimal, "-0,01", QStringLiteral("Wert muß zwischen 0,00 und 100,00 liegen")},
        {spin, "x1", QStringLiteral("Falscher Buchstabe x in der Eingabe!")},
        {spin, "", QStringLiteral("Kein Eintrag im Feld Anzahl")},
        {spin, "31", QStringLiteral("Wert muß zwischen 1 und 30 liegen")},
        {hidden, "--", QStringLiteral("Falscher Buchstabe - in der Eingabe!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Gives all the fields that are asked a good value, so that the one set below is the only
        // reason to refuse.
        whole->SetValue(5);
        decimal->SetValue(2.5);
        spin->SetValue(3);
        hidden->SetValue(1);
        c.field->setText(QString::fromLatin1(c.typed));
        // Parks the focus elsewhere; finding it in the field afterwards proves that accept moved
        // it there.
        cancel->setFocus();
        ClearNote();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(NoteGiven(), c.note);
        // A hidden widget cannot take the focus, so for this one only the note is checked.
        if (c.field != hidden) {
            EXPECT_EQ(QApplication::focusWidget(), c.field);
        }
    }
    // Leaving a field for the cancel button checks nothing; cancel closes.
    whole->setText(QStringLiteral("x"));
    whole->setFocus(Qt::TabFocusReason);
    ClearNote();
    cancel->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(NoteGiven(), QString());
    EXPECT_TRUE(cancel->hasFocus());
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());

    // The last case left "--" in the hidden field and the cancel part left "x" in this one, so
    // both need good values again. 20 is the upper limit itself and is accepted.
    whole->SetValue(20);
    hidden->SetValue(1);
    dialog.show();
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ValidateEditTest, ARangeExceptionOnOkKeepsTheDialogOpen) {
    TCloseQueryDialog dialog;
    auto* edit = new TQDXFloatEdit(&dialog);
    edit->SetLimits(0.001, 10);
    // Sets the close check by its flag, without a handler; the flag alone is enough to have the
    // field asked.
    edit->SetValidate(veOnOwnerCloseQuery | veOnExit | veOnKeyPress);
    edit->SetInvalidAction(vaNormalize | vaIgnoreChar | vaFocusBack | vaFocusException | vaOutOfRangeException |
                           vaInvalidCharException);
    dialog.show();
    edit->setText(QStringLiteral("11"));
    // The exception leaves accept before the dialog has closed. The caller gets the message, and
    // the same dialog can be accepted once the entry is put right.
    EXPECT_EQ(RaisedMessage([&] { dialog.accept(); }), QStringLiteral("Wert muß zwischen 0,001 und 10,00 liegen"));
    EXPECT_TRUE(dialog.isVisible());
    edit->setText(QStringLiteral("0,004"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
}
