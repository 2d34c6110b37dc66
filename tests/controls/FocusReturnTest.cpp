// The keyboard goes back to the owner when a window that held it closes.
#include "controls/FocusReturn.h"

#include "ControlsTesting.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace {

// The platform's own activation events come late; they are all let through.
void Settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

void ShowSettled(QWidget& window) {
    ShowActive(&window);
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), &window);
}

struct Windows {
    QWidget main;
    QLineEdit* document = new QLineEdit(&main);
    QWidget elsewhere;
    TFocusReturn focusReturn{&main};

    Windows() {
        (new QVBoxLayout(&main))->addWidget(document);
        document->setFocus();
        ShowSettled(main);
        // Another window had the keyboard before: a platform that hands it
        // to the window active before the dialog does not pass the tests.
        ShowSettled(elsewhere);
    }
};

TEST(FocusReturn, TheOwnerTakesTheKeyboardBackWithItsFocusedControl) {
    Windows w;
    QWidget control(w.document);
    struct Case {
        const char* what;
        QWidget* parent;
    };
    for (const Case& c : {Case{"dialog", &w.main}, Case{"dialog of a control", &control},
                          Case{"window without owner", nullptr}}) {
        QDialog dialog(c.parent);
        ShowSettled(dialog);
        dialog.hide();
        Settle();
        EXPECT_EQ(QApplication::activeWindow(), &w.main) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), w.document) << c.what;
        ShowSettled(w.elsewhere);
    }
}

TEST(FocusReturn, OnlyAWindowThatHeldTheKeyboardGivesItBack) {
    Windows w;
    QDialog dialog(&w.main);
    ShowSettled(dialog);
    ShowSettled(w.elsewhere);
    dialog.hide();
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), &w.elsewhere);

    QMenu menu(&w.main);
    menu.addAction(QStringLiteral("x"));
    menu.popup({0, 0});
    Settle();
    menu.hide();
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), &w.elsewhere);
}

}  // namespace
