/*
 * Tests TMyMemIniFile, the in-memory ini store: what it accepts as a line, how names are matched,
 * and what it writes back. Text goes in through streams or single writes and is read by section
 * and key without regard to case. Within a section the lines keep their order and the first line
 * with a name answers for it, which the tests for duplicates, deletion and appended text build on.
 */
#include "foundation/MyMemIniFile.h"

#include "foundation/Stream.h"
#include "support/Utf16Bytes.h"

#include <gtest/gtest.h>

namespace {

TMemoryStream Bytes(const std::string& s) { return TMemoryStream(std::vector<uint8_t>(s.begin(), s.end())); }

TMemoryStream Utf16Stream(const std::u16string& text, bool bigEndian) { return TMemoryStream(Utf16Bytes(text, bigEndian)); }

}  // namespace

// The same small text in three encodings must give the same content, so the loader has to
// recognise the encoding from the bytes.
TEST(MemIniFile, LoadsUtf16BothWaysAnd8BitText) {
    const char16_t* text = u"[a]\r\nx=1\r\n";
    TMemoryStream streams[] = {Utf16Stream(text, false), Utf16Stream(text, true), Bytes("[a]\r\nx=1\r\n")};
    for (TMemoryStream& s : streams) {
        TMyMemIniFile ini;
        ini.LoadFromStream(s);
        EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("a")});
        EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("-")), QStringLiteral("1"));
    }
}

TEST(MemIniFile, ParsingRules) {
    TMyMemIniFile ini;
    // Nothing is trimmed and the split is at the first "=": "k = v" has the key "k " and the value
    // " v", and "f=a=b" the value "a=b". The line y=2 stands before the first header and is
    // dropped. A second header [a] continues section [A] instead of opening a new one.
    TMemoryStream s = Bytes(
        "y=2\r\n; comment\r\n\r\n[A]\r\nx=1\r\nk = v\r\nf=a=b\r\nno equals sign\r\nX=second\r\n[ B ]\r\nz=3\r\n[a]\r\nlate=4\r\n");
    ini.LoadFromStream(s);
    const QString a = QStringLiteral("a");
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("A"), QStringLiteral(" B ")}));
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("X"), {}), QStringLiteral("1"));  // first match wins
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("k"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("k "), {}), QStringLiteral(" v"));
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("f"), {}), QStringLiteral("a=b"));
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("late"), {}), QStringLiteral("4"));
    EXPECT_EQ(ini.ReadString(QStringLiteral(" b "), QStringLiteral("z"), {}), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("y"), QStringLiteral("-")), QStringLiteral("-"));
    // The line without "=" is kept and listed with an empty name. The duplicate X is listed as
    // well, though reading finds only the x before it.
    EXPECT_EQ(ini.ReadSection(a), (QStringList{QStringLiteral("x"), QStringLiteral("k "), QStringLiteral("f"), QString(),
                                               QStringLiteral("X"), QStringLiteral("late")}));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("missing")).isEmpty());
}

TEST(MemIniFile, WritesAndSerialisation) {
    TMyMemIniFile ini;
    ini.WriteString(QStringLiteral("First"), QStringLiteral("a"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Second"), QStringLiteral("b"), QStringLiteral("ä€"));
    ini.WriteString(QStringLiteral("first"), QStringLiteral("A"), QStringLiteral("2"));  // replaces, keeps the name
    ini.WriteInteger(QStringLiteral("Second"), QStringLiteral("n"), -5);
    ini.WriteBool(QStringLiteral("Second"), QStringLiteral("f"), true);
    TMemoryStream out;
    ini.SaveToStream(out);
    // Plain saving writes 8-bit text in code page 1252, where ä is E4 and € is 80. Each section is
    // followed by an empty line, the last one included.
    const std::string expected = "[First]\r\nA=2\r\n\r\n[Second]\r\nb=\xE4\x80\r\nn=-5\r\nf=1\r\n\r\n";
    EXPECT_EQ(std::string(out.Bytes().begin(), out.Bytes().end()), expected);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("second"), QStringLiteral("N"), 0), -5);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("second"), QStringLiteral("f"), false));
    // A value that is not a finite number counts as unreadable and gives the caller's default,
    // also 1e999, which is too large for a double.
    for (const char* noNumber : {"nan", "inf", "-inf", "1e999"}) {
        ini.WriteString(QStringLiteral("Floats"), QStringLiteral("x"), QString::fromLatin1(noNumber));
        EXPECT_EQ(ini.ReadFloat(QStringLiteral("Floats"), QStringLiteral("x"), 2.5), 2.5) << noNumber;
    }
    // Removed again so that the section does not turn up in the saved lines below.
    ini.EraseSection(QStringLiteral("Floats"));

    ini.DeleteKey(QStringLiteral("Second"), QStringLiteral("B"));
    ini.EraseSection(QStringLiteral("FIRST"));
    EXPECT_EQ(ini.SaveToStrings(), (QStringList{QStringLiteral("[Second]"), QStringLiteral("n=-5"), QStringLiteral("f=1"), QString()}));

    // Unicode save and reload keep every character.
    ini.WriteString(QStringLiteral("Second"), QStringLiteral("pl"), QStringLiteral("Łódź Жук"));
    TMemoryStream wide;
    ini.SaveToStreamUnicode(wide);
    // Rewinds the stream, so that loading starts at its first byte and not where saving stopped.
    wide.SetPosition(0);
    TMyMemIniFile back;
    back.LoadFromStream(wide);
    EXPECT_EQ(back.ReadString(QStringLiteral("Second"), QStringLiteral("pl"), {}), QStringLiteral("Łódź Жук"));
}

// LoadFromMemoryStream adds to what is there, and [s] joins the existing S. LoadFromFile replaces:
// with a missing file the object ends up empty and no error is raised.
TEST(MemIniFile, MemoryStreamAppendsAndMissingFileIsEmpty) {
    TMyMemIniFile ini;
    ini.WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1"));
    // The last line has no line end and must still be read.
    TMemoryStream more = Bytes("[s]\r\nb=2\r\n[T]\r\nc=3");
    ini.LoadFromMemoryStream(more);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("S")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("T"), QStringLiteral("c"), {}), QStringLiteral("3"));
    ini.LoadFromFile("/nonexistent/folder/file.ini");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

// Values written one after the other between reads, as the message catalogue
// registers its texts: every name is found without regard to case, the first
// line of a name wins, also after lines were loaded into the section or
// removed from it, and a name written with "=" is found by its part before it.
TEST(MemIniFile, ManyWritesBetweenReadsFindEveryName) {
    TMyMemIniFile ini;
    const QString s = QStringLiteral("Texte");
    // The number makes each name unique, and the four stems bring case pairs from Latin, Greek and
    // Cyrillic letters, for which ASCII folding would not do.
    const auto name = [](int i) {
        static const QString stems[] = {QStringLiteral("Key"), QStringLiteral("Źródło"), QStringLiteral("Σελίδα"),
                                        QStringLiteral("Ключ")};
        return stems[i % 4] + QString::number(i);
    };
    constexpr int kCount = 400;
    for (int i = 0; i < kCount; ++i) {
        ini.WriteString(s, name(i), QString::number(i));
        ASSERT_EQ(ini.ReadString(s, name(i).toUpper(), {}), QString::number(i)) << i;
        // Looks back at a name written earlier, to show that appending one has not lost the
        // others.
        ASSERT_EQ(ini.ReadString(s, name(i / 2).toLower(), {}), QString::number(i / 2)) << i;
    }
    for (int i = 0; i < kCount; i += 3) ini.WriteString(s, name(i).toUpper(), QStringLiteral("new"));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(ini.ReadString(s, name(i), {}), i % 3 == 0 ? QStringLiteral("new") : QString::number(i)) << i;
    EXPECT_EQ(ini.ReadSection(s).size(), kCount);
    // Replacing keeps the line's place in the section and changes only its spelling and value.
    EXPECT_EQ(ini.ReadSection(s)[3], name(3).toUpper());  // replaced under the name written last

    // Key4 was not among the rewritten names, as 4 is not a multiple of 3, so its value is still
    // "4". The loaded key4 comes after it and stays hidden.
    TMemoryStream more = Bytes("[texte]\r\nkey4=second\r\nloaded=1\r\n");
    ini.LoadFromMemoryStream(more);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("KEY4"), {}), QStringLiteral("4"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Loaded"), {}), QStringLiteral("1"));
    // Deleting removes only the first matching line, which uncovers the loaded one. The next write
    // then replaces that line.
    ini.DeleteKey(s, QStringLiteral("kEY4"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("key4"), {}), QStringLiteral("second"));
    ini.WriteString(s, QStringLiteral("KEY4"), QStringLiteral("third"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("key4"), {}), QStringLiteral("third"));

    // The stored line reads "a=b=c" and is split at its first "=", so its name is "a". Writing "a"
    // afterwards must replace this line and not add a second.
    ini.WriteString(s, QStringLiteral("a=b"), QStringLiteral("c"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("A"), {}), QStringLiteral("b=c"));
    ini.WriteString(s, QStringLiteral("a"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("a"), {}), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadSection(s).count(QStringLiteral("a")), 1);
}
