// Entry point of every test binary: an application object on Qt's offscreen
// platform (widgets where the binary has them; the program's own application
// object for the frame's tests) and the Qt printers, as the program starts,
// a watch on modal dialogs that no test answers and the keys let go before
// every test, then the tests.
#include "platform/qtprinter/QtPrinterBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if defined(ZORBIT_TEST_WIDGETS)
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMessageBox>
#endif

#if defined(ZORBIT_TEST_INPUT_METHOD)
#include "richtext/editor/TestInputMethod.h"
#endif

#if defined(ZORBIT_TEST_APP)
#include "app/Application.h"
using TestApplication = TApplication;
#elif defined(ZORBIT_TEST_WIDGETS)
#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtGui/QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {

// The private folders that the test run names (see zorbit_test) exist before
// the first test, whichever test comes first.
void MakePrivateFolders() {
    for (const char* variable : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* folder = std::getenv(variable);
        if (!folder || !*folder) continue;
        std::error_code ignored;  // a folder that cannot be made fails the tests that need it
        std::filesystem::create_directories(folder, ignored);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    }
}

#if defined(ZORBIT_TEST_WIDGETS)
// A modal dialog that no one answers would wait for ever and the test binary
// with it: once one has stood this long, the test fails with its words and
// the dialog is cancelled. Tests answer theirs within moments.
class UnansweredDialogs : public QObject {
public:
    static constexpr int kAnswerMs = 60000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) Watch(*dialog);
        return false;
    }

private:
    void Watch(QDialog& dialog) {
        const int showing = dialog.property(kShowing).toInt() + 1;
        dialog.setProperty(kShowing, showing);
        QTimer::singleShot(kAnswerMs, &dialog, [&dialog, showing] {
            if (!dialog.isVisible() || !dialog.isModal() || dialog.property(kShowing).toInt() != showing) return;
            const auto* box = qobject_cast<const QMessageBox*>(&dialog);
            ADD_FAILURE() << "a modal dialog waited for an answer that never came: \"" << dialog.windowTitle().toStdString()
                          << "\" " << (box ? box->text().toStdString() : std::string(dialog.metaObject()->className()));
            dialog.reject();
        });
    }
    static constexpr const char* kShowing = "unansweredDialogsShowing";
};

// Every test starts with no key held: the application keeps the modifiers of
// the last key pressed, and one test's Ctrl+Z would make the next test's
// click a Ctrl+click.
class LetGoOfTheKeys : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QWidget nowhere;
        QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(&nowhere, &none);
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#if defined(ZORBIT_TEST_INPUT_METHOD)
    // The platform's input method is the tests' own (tests/richtext/editor/TestInputMethod.h).
    setenv("QT_IM_MODULE", TTestInputMethod::kName, 1);
#endif
    MakePrivateFolders();
    TestApplication app(argc, argv);
    gdi::InstallQtPrinters();
#if defined(ZORBIT_TEST_WIDGETS)
    UnansweredDialogs unanswered;
    app.installEventFilter(&unanswered);
#endif
    ::testing::InitGoogleTest(&argc, argv);
#if defined(ZORBIT_TEST_WIDGETS)
    ::testing::UnitTest::GetInstance()->listeners().Append(new LetGoOfTheKeys);
#endif
    return RUN_ALL_TESTS();
}
