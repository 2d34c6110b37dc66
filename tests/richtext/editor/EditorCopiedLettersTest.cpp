// Letters that a code page spells as a base letter and its marks (the tones
// of Windows-1258) leave the editor as they were typed, whole, as Qt's text
// editor gives them: copied, cut and in the data of a drag. Letters another
// code page holds with their marks (Hebrew points in the order typed, Thai,
// Arabic vowels) or whole (a compatibility ideograph of the Korean code page)
// come out as they went in.
#include "EditorFixture.h"

#include "support/LetterInk.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// What Qt's text editor puts on the clipboard of letters an input method
// committed, copied and then cut.
struct TReferenceCopy {
    QString copied, cut;
};

TReferenceCopy ReferenceCopy(const QString& letters) {
    QTextEdit reference;
    QInputMethodEvent commit;
    commit.setCommitString(letters);
    QApplication::sendEvent(&reference, &commit);
    reference.selectAll();
    reference.copy();
    TReferenceCopy copy{QGuiApplication::clipboard()->text(), {}};
    reference.cut();
    copy.cut = QGuiApplication::clipboard()->text();
    return copy;
}

}  // namespace

TEST(EditorCopiedLetters, LeaveAsTypedAsQtsTextEditorGivesThem) {
    const QString vietnamese = ::test::VietnameseLetters().join(u' ');
    ASSERT_FALSE(vietnamese.isEmpty());
    const QString cases[] = {
        QStringLiteral("Ti\u1EBFng Vi\u1EC7t, \u0110\u00E0 N\u1EB5ng, PH\u1EDE B\u00D2"),
        vietnamese,
        // Points typed after a letter in an order other than Unicode's own.
        QStringLiteral("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"),
        QStringLiteral("\u0E19\u0E49\u0E33 \u0E17\u0E35\u0E48"),
        QStringLiteral("\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627"),
        QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1 caf\u00E9 \uF900 \uD55C\uAD6D"),
    };
    for (const QString& letters : cases) {
        SCOPED_TRACE(letters.toStdString());
        const TReferenceCopy reference = ReferenceCopy(letters);
        TShownEditor e;
        e.Commit(letters);
        const auto nfc = [](const QString& text) { return text.normalized(QString::NormalizationForm_C); };
        ASSERT_EQ(nfc(e.Letters()), nfc(letters)) << "the editor holds what was typed";
        e.Key(Qt::Key_A, Qt::ControlModifier);
        const std::unique_ptr<QMimeData> dragged = e.edit.Core().CopyToMime();
        ASSERT_TRUE(dragged);
        EXPECT_EQ(dragged->text(), reference.copied) << "the data of a drag";
        QGuiApplication::clipboard()->clear();
        e.Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), reference.copied) << "copied";
        QGuiApplication::clipboard()->clear();
        e.Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), reference.cut) << "cut";
        EXPECT_EQ(e.Letters(), QString());
    }
}

// A selection that Shift and a key made and took back, or that never left
// its place (Shift+End at a line's end), selects nothing: a copy or cut of it
// leaves the clipboard and the text as they were, as in Qt's editor.
TEST(EditorCopiedLetters, ACopyOrCutOfNothingLeavesTheClipboardAsItWas) {
    const std::pair<const char*, std::vector<std::pair<int, Qt::KeyboardModifiers>>> selections[] = {
        {"Shift+End at the text's end", {{Qt::Key_End, Qt::ShiftModifier}}},
        {"Shift+Left and Shift+Right", {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}}},
        {"Shift+Home at a paragraph's start", {{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_Home, Qt::ShiftModifier}}},
    };
    for (const auto& [name, keys] : selections) {
        for (const int copyKey : {Qt::Key_C, Qt::Key_X}) {
            SCOPED_TRACE(std::string(name) + (copyKey == Qt::Key_C ? ", copied" : ", cut"));
            TShownEditor e;
            e.Type(QStringLiteral("erste Zeile"));
            e.Key(Qt::Key_Return);
            QGuiApplication::clipboard()->setText(QStringLiteral("zweite\nund dritte"));
            e.Key(Qt::Key_V, Qt::ControlModifier);
            e.Type(QStringLiteral(" Zeile"));
            for (const auto& [key, modifiers] : keys) e.Key(key, modifiers);
            QGuiApplication::clipboard()->setText(QStringLiteral("aus einem anderen Programm"));
            e.Key(copyKey, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("aus einem anderen Programm"));
            EXPECT_EQ(e.Letters(), QStringLiteral("erste Zeile|zweite|und dritte Zeile"));
        }
    }
}
