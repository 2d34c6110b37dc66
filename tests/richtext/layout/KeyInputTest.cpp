// Keys and input-method commits as the characters the engine types.
#include "richtext/layout/RtKeyInput.h"

#include <gtest/gtest.h>

TEST(KeyInput, KeysBecomeTheEnginesCharacters) {
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Empty for delete and control return, so their expected characters can come only from the
        // key and modifiers.
        QString text;
        // An empty string means that the key press types nothing.
        std::u16string expected;
    };
    // Control with Alt stands for AltGr and still types its text, the euro sign here, while
    // Control alone with A yields nothing. Return carries "\r" with and without Shift, so the
    // modifier alone decides between "\r" and "\n".
    const Case cases[] = {
        {"a letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), u"a"},
        {"an umlaut", Qt::Key_Adiaeresis, Qt::NoModifier, QStringLiteral("ä"), u"ä"},
        {"a capital umlaut", Qt::Key_Udiaeresis, Qt::ShiftModifier, QStringLiteral("Ü"), u"Ü"},
        {"sharp s", Qt::Key_ssharp, Qt::NoModifier, QStringLiteral("ß"), u"ß"},
        {"the euro sign with AltGr", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("€"), u"€"},
        {"a dead key's composed character", Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"), u"é"},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), u"\b"},
        {"delete", Qt::Key_Delete, Qt::NoModifier, QString(), u"\x7f"},
        {"return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), u"\r"},
        {"shift return breaks the line", Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"), u"\n"},
        {"control return breaks the page", Qt::Key_Return, Qt::ControlModifier, QString(), u"\f"},
        {"a shortcut types nothing", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), u""},
        {"control characters are dropped", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x02"), u""},
        {"a Polish letter", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ł"), u"ł"},
    };
    for (const Case& c : cases) {
        // Names the failing row; EXPECT_EQ lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineCharsForKey(c.key, c.modifiers, c.text), c.expected);
    }
}

TEST(KeyInput, CommitsKeepEveryCharacterButControlCharacters) {
    EXPECT_EQ(EngineCharsForText(QStringLiteral("Größe €")), u"Größe €");
    // Here \x7f is dropped like \x01, although the delete key yields that same character. The
    // escape \x01 ends before the Cyrillic letter because that is no hex digit; a following a to f
    // would be read into it.
    EXPECT_EQ(EngineCharsForText(QStringLiteral("Жу\x01к\x7f")), u"Жук");
}
