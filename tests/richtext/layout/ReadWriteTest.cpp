/*
 * Checks how a text is saved, loaded, pasted, assigned and undone, mostly by comparing the exact
 * bytes or paragraph strings that come out. Streams are held in memory, and the file tests work in
 * temporary directories. Reader and writer classes are picked from a format name, a file extension
 * or the data itself, and are then created by class name. A writer that probes the disk during a
 * save reports back through globals, so the path has to be set before the save starts. Several
 * tests also check the text's invariants after a change or an undo.
 */
#include "LayoutFixtures.h"
#include "richtext/layout/RtRtfStrings.h"
#include "TestTextClasses.h"

#include "foundation/Exceptions.h"
#include "foundation/Stream.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/RtUndoStack.h"
#include "richtext/model/ScribenUndoObject.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <climits>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Bytes(TMemoryStream& stream) { return std::string(stream.Bytes().begin(), stream.Bytes().end()); }

TMemoryStream StreamOf(const std::string& s) { return TMemoryStream(std::vector<uint8_t>(s.begin(), s.end())); }

std::string FileText(const fs::path& path) {
    // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Records which backup files exist while it writes.
std::vector<std::string> backupsWhileWriting;
// The writer is created from its registered class name and takes no arguments from the test, so
// the path goes in and the findings come out through these globals.
std::string targetWhileWriting;
fs::path probedFile;

class TBackupProbeWriter : public TRtCustomTextWriter {
    int32_t WriteBody() override {
        // The probe runs once for each save, so the names found in an earlier one must not remain.
        backupsWhileWriting.clear();
        for (const char* ext : {".BAK", ".BAK1", ".BAK2"}) {
            if (fs::exists(fs::path(probedFile).replace_extension(ext))) backupsWhileWriting.push_back(ext);
        }
        // The marker tells a missing file from an empty one.
        targetWhileWriting = fs::exists(probedFile) ? FileText(probedFile) : "(none)";
        // These bytes do not come from the text, so the file content checked later is the same
        // whatever the text holds.
        Output->WriteBuffer("new", 3);
        return 0;
    }
};

}  // namespace

TEST(ReadWrite, WriterChoice) {
    struct Case {
        const char* format;
        const char* extension;
        bool empty;
        const char* writer;
    };
    // The extension counts only under AUTO: ".TXT" with an empty format still gives RTF, and
    // "ansi" wins over ".RTF". An empty text matters only when AUTO has no extension to go by.
    // Format names match in any case, and a name that is no known format is taken as the class
    // name itself.
    for (const Case c : {Case{"AUTO", "", true, "TRtTextWriter"}, Case{"AUTO", "", false, "TRtRTFWriter"},
                         Case{"", "", false, "TRtRTFWriter"}, Case{"AUTO", ".TXT", false, "TRtTextWriter"},
                         Case{"AUTO", ".DOC", true, "TRtRTFWriter"}, Case{"AUTO", ".HTML", false, "TRtHTMLWriter"},
                         Case{"", ".TXT", false, "TRtRTFWriter"}, Case{"ansi", ".RTF", false, "TRtTextWriter"},
                         Case{"Rtf", "", true, "TRtRTFWriter"}, Case{"TMyWriter", "", false, "TMyWriter"}}) {
        EXPECT_EQ(ChooseWriterClass(c.format, c.extension, c.empty), c.writer) << c.format << c.extension;
    }
    TLaidOutText t;
    TMemoryStream empty;
    t.text.SaveToStream(empty);
    EXPECT_EQ(Bytes(empty), "") << "an empty text goes to the text writer";
    t.Fill({"one", "two"});
    TMemoryStream full;
    t.text.SaveToStream(full);
    EXPECT_EQ(Bytes(full), "{\\rtf1 one\\par two}");
    t.text.TextSaveFormat = "ANSI";
    TMemoryStream plain;
    t.text.SaveToStream(plain);
    EXPECT_EQ(Bytes(plain), "one\r\ntwo");
}

TEST(ReadWrite, TheSelectionIsWrittenFromItsStart) {
    TLaidOutText t;
    t.Fill({"abcd", "efgh"});
    t.text.TextSaveFormat = "ANSI";
    TMemoryStream nothing;
    EXPECT_TRUE(t.text.SaveSelectionToStream(nothing));
    EXPECT_EQ(Bytes(nothing), "") << "no selection, nothing written";
    // The selection runs backwards, from offset 2 of the second paragraph to offset 1 of the
    // first. The output must still begin at the earlier end, giving "bcd", a line break and "ef".
    t.text.SelStart = {t.Par(1), t.Par(1)->firstLine, 2};
    t.text.SelEnd = {t.Par(0), t.Par(0)->firstLine, 1};
    TMemoryStream out;
    EXPECT_TRUE(t.text.SaveSelectionToStream(out));
    EXPECT_EQ(Bytes(out), "bcd\r\nef");
}

TEST(ReadWrite, ReaderChoiceByLookingAtTheData) {
    // The opening bracket is character 2000 and the rest of the tag follows it, so the tag is not
    // complete within the part that is examined.
    const std::string far = std::string(1999, 'x') + "<p> ";
    struct Case {
        const char* name;
        std::string data;
        const char* sniffed;
        const char* reader;
    };
    // The third field is what the data looks like and the fourth is the reader that is then
    // chosen. They differ for HTML, which is recognised but falls back to the text reader.
    const Case cases[] = {
        {"blanks before the signature", " \r\n\t\b{\\rtf1 x}", "RTF", "TRtRTFReader"},
        {"plain text", "hello", "", "TRtTextReader"},
        {"a p tag in the first 2000 characters", "hello <p> world", "HTML", "TRtTextReader"},
        {"a tag in any case", "<HTML>", "HTML", "TRtTextReader"},
        {"a tag beyond 2000 characters", far, "", "TRtTextReader"},
        {"a tag of 10 characters", "<abcdefghij>", "", "TRtTextReader"},
        {"a tag broken by a carriage return", "<b\r>", "", "TRtTextReader"},
    };
    for (const Case& c : cases) {
        // Two foreign characters stand before the data, which shows that sniffing starts at the
        // stream's current position and not at its beginning. The position must be back at 2
        // afterwards, or the chosen reader would miss the start of its data.
        TMemoryStream stream = StreamOf("ab" + c.data);
        stream.SetPosition(2);
        EXPECT_EQ(SniffTextFormat(stream), c.sniffed) << c.name;
        // Data that looks like HTML is read as text: no HTML reader exists.
        EXPECT_EQ(ChooseReaderClass("AUTO", "", stream), c.reader) << c.name;
        EXPECT_EQ(stream.Position(), 2) << c.name;
    }
    TMemoryStream stream = StreamOf("{\\rtf1 x}");
    EXPECT_EQ(ChooseReaderClass("AUTO", ".TXT", stream), "TRtTextReader") << "the extension first";
}

TEST(ReadWrite, MissingClassesRaiseTheEnginesErrors) {
    TLaidOutText t;
    TMemoryStream stream = StreamOf("<p>");
    // A format set by name is not replaced by the text reader as under AUTO. It becomes the class
    // name TRtHTMLReader, and the load fails because no such class is registered.
    t.text.TextLoadFormat = "HTML";
    try {
        t.text.LoadFromStream(stream);
        FAIL() << "no error";
    } catch (const ERtIOClassError& e) {
        EXPECT_STREQ(e.what(), "Text-Reader class not found TRtHTMLReader");
    }
    t.Fill({"x"});
    t.text.TextSaveFormat = "TNoSuchWriter";
    TMemoryStream out;
    EXPECT_THROW(t.text.SaveToStream(out), ERtIOClassError);
}

TEST(ReadWrite, LoadingAndPasting) {
    TLaidOutText t;
    TMemoryStream stream = StreamOf("  {\\rtf1 alpha\\par beta}");
    t.text.LoadFromStream(stream);
    EXPECT_EQ(TextOf(t.text), "alpha|beta");
    EXPECT_EQ(t.text.LastIOResult, 0);
    EXPECT_EQ(t.text.Cursor.par, t.Par(1));
    EXPECT_EQ(t.text.CheckInvariants(), "");
    // Pasting at the cursor, with the cursor paragraph's indents kept.
    TParagraph* at = t.Par(0);
    at->leftIndent = 100;
    at->rightIndent = 50;
    at->firstIndent = -20;
    // The text is no longer empty, so the next load inserts at this place. Offset 2 splits
    // "alpha": "one" joins "al", "two" stands alone and "three" joins "pha".
    t.text.Cursor = {at, at->firstLine, 2};
    t.text.PasteOptions = rtcoPreserveIndents;
    TMemoryStream paste = StreamOf("one\r\ntwo\r\nthree");
    t.text.LoadFromStream(paste);
    EXPECT_EQ(TextOf(t.text), "alone|two|threepha|beta");
    // The indents must reach all three paragraphs, including those that the paste created.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.Par(i)->leftIndent, 100) << i;
        EXPECT_EQ(t.Par(i)->rightIndent, 50) << i;
        EXPECT_EQ(t.Par(i)->firstIndent, -20) << i;
    }
    EXPECT_EQ(t.text.Cursor.par, t.Par(2));
    // The cursor ends behind the last pasted character, at the length of "three" and before "pha".
    EXPECT_EQ(t.text.Cursor.offset, 5);
    EXPECT_EQ(t.text.CheckInvariants(), "");
}

TEST(ReadWrite, PastingWithUndo) {
    TLaidOutText t;
    t.text.EditOptions |= rtActivateUndo;
    t.Fill({"abcd"});
    t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 2};
    t.text.PasteUndoKind = 12;
    TMemoryStream paste = StreamOf("x\r\ny");
    t.text.LoadFromStream(paste);
    // The kind is set for the duration of the paste only and is reset before the undo.
    t.text.PasteUndoKind = 0;
    EXPECT_EQ(TextOf(t.text), "abx|ycd");
    // A single undo takes back the whole paste: the split at offset 2, both inserted pieces and
    // the new paragraph.
    t.text.Undo();
    EXPECT_EQ(TextOf(t.text), "abcd");
    EXPECT_EQ(t.text.CheckInvariants(), "");
}

// Centred paragraphs put into the left-aligned text; each paragraph is shown
// as its text and its alignment (l, c), the place after as paragraph:offset.
TEST(ReadWrite, InsertedParagraphsKeepTheirLookAndTheTextAfterThePlaceKeepsTheTargets) {
    struct Case {
        const char* name;
        std::vector<std::string> target;
        int32_t par, offset;
        std::vector<std::string> chain;
        const char* expected;
        const char* place;
    };
    // An empty string at the end of a chain means that the paragraph before it is complete. {"X",
    // "Y"} at offset 1 of "abc" gives "aX" and "Ybc", with the place behind Y at 1:1. {"X", "Y",
    // ""} leaves "bc" in a paragraph of its own, so Y stays whole and centred and the place is
    // 2:0.
    const Case cases[] = {
        {"two paragraphs at a paragraph's start", {"abc", "end"}, 0, 0, {"X", "Y"}, "X:c|Yabc:l|end:l", "1:1"},
        // The last joins the text after the place, which keeps the target's look.
        {"two paragraphs inside a paragraph", {"abc", "end"}, 0, 1, {"X", "Y"}, "aX:l|Ybc:l|end:l", "1:1"},
        {"whole paragraphs inside a paragraph", {"abc", "end"}, 0, 1, {"X", "Y", ""}, "aX:l|Y:c|bc:l|end:l", "2:0"},
        {"a paragraph with its end at the start", {"abc", "end"}, 0, 0, {"X", ""}, "X:c|abc:l|end:l", "1:0"},
        {"text without a paragraph end at the start", {"abc", "end"}, 0, 0, {"X"}, "Xabc:l|end:l", "0:1"},
        {"text without a paragraph end into an empty one", {"", "end"}, 0, 0, {"X"}, "X:c|end:l", "0:1"},
        {"two paragraphs at the text's end", {"abc"}, 0, 3, {"X", "Y"}, "abcX:l|Y:c", "1:1"},
        {"two paragraphs into the empty last one", {"abc", ""}, 1, 0, {"X", "Y"}, "abc:l|X:c|Y:c", "2:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLaidOutText t;
        t.text.EditOptions |= rtActivateUndo;
        t.Fill(c.target);
        // The flag is set in every case, so that an insert at the very start of the text is also
        // seen to keep it.
        t.Par(0)->flags |= pfPageBreak;
        TParagraph* chain = MakeChain(t.text, c.chain);
        for (TParagraph* p = chain; p; p = p->next) p->align = paralCenter;
        TParagraph* par = t.Par(c.par);
        int32_t offset = c.offset;
        // InsertParagraphs takes a line and an offset in that line, so the paragraph offset is
        // located first. After the call par, line and offset describe the place behind the
        // inserted text, and OffsetInParagraph turns them back into a paragraph offset.
        TLine* line = TRtRTFText::LocateInParagraph(par, offset);
        t.text.PasteUndoKind = 12;
        EXPECT_TRUE(t.text.InsertParagraphs(par, line, chain, offset));
        t.text.PasteUndoKind = 0;
        std::string shown;
        for (const TParagraph* p = t.text.FirstPar(); p; p = p->next) {
            shown += (shown.empty() ? "" : "|") + TRtRTFText::ParagraphString(p) + ":" +
                     (p->align == paralCenter ? "c" : "l");
        }
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(std::to_string(par->index) + ":" + std::to_string(TRtRTFText::OffsetInParagraph(par, line, offset)),
                  c.place);
        EXPECT_TRUE(t.Par(0)->Has(pfPageBreak));  // the target keeps its page break
        EXPECT_EQ(t.text.CheckInvariants(), "");
        // Undo returns false when nothing is left, so the loop reaches the original text however
        // many steps the insert was recorded in.
        while (t.text.Undo()) {
        }
        std::string undone;
        for (size_t i = 0; i < c.target.size(); ++i) undone += (i > 0 ? "|" : "") + c.target[i];
        EXPECT_EQ(TextOf(t.text), undone);
        // Comparing strings would not show a lost alignment, for example where the empty first
        // paragraph had taken on the centred look of X.
        EXPECT_EQ(t.Par(0)->align, paralLeft);
    }
}

TEST(ReadWrite, BeforePasteEventMayRefuse) {
    TLaidOutText t;
    // Clearing doIt makes the load end quietly, without an exception and with the text untouched.
    t.text.OnBeforePasteEvent = [](TRtCustomRtfEditClass*, bool& doIt, TParagraph*&) { doIt = false; };
    TMemoryStream stream = StreamOf("text");
    t.text.LoadFromStream(stream);
    EXPECT_TRUE(t.text.IsEmpty());
}

TEST(ReadWrite, WholeTextUndoStreamsTheText) {
    TLaidOutText t;
    t.text.EditOptions |= rtActivateUndo | rtStreamUndoOperation;
    t.Fill({"first", "second"});
    // The record has to be saved before the change, since it holds the state that Undo brings
    // back.
    t.text.SaveUndo(t.Par(0), uakParagraph, 2);
    t.text.SetParagraphText(0, "changed", nullptr, 7);
    t.text.Undo();
    EXPECT_EQ(TextOf(t.text), "first|second");
}

// A whole-text snapshot stands for the changes that follow it only while it
// is young; later edits get records of their own and so undo steps of their own.
TEST(ReadWrite, OnlyAYoungWholeTextSnapshotIsReused) {
    struct Case {
        const char* name;
        int64_t age;
        bool forced;
        size_t records;
        const char* afterOneUndo;
    };
    // A reused snapshot leaves one record, and undoing it takes back both "changed" and the added
    // "!". With a second record the first undo removes only the "!", so "changed" is still there.
    const Case cases[] = {
        {"young", 100, false, 1, "first|second"},
        {"old", 1000, false, 2, "changed|second"},
        {"forced", 100, true, 2, "changed|second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLaidOutText t;
        t.text.EditOptions |= rtActivateUndo | rtStreamUndoOperation;
        t.Fill({"first", "second"});
        t.text.SaveUndo(t.Par(0), uakSpacing, 6);  // a whole-text snapshot
        t.text.SetParagraphText(0, "changed", nullptr, 7);
        auto* snapshot = dynamic_cast<TScribenUndoObject*>(t.text.GetUndoStack().UndoList().back().get());
        ASSERT_TRUE(snapshot && snapshot->ActionKind == uakWholeText);
        // Moving the snapshot's time back makes it old without the test having to wait.
        snapshot->SnapshotTime -= c.age;
        t.text.ForceSnapshots = c.forced;
        t.text.SaveUndo(t.Par(1), uakText, 2);
        TLine* line = t.Par(1)->firstLine;
        t.text.InsertChar(t.Par(1), line, nullptr, '!', int32_t(line->Length()));
        EXPECT_EQ(t.text.GetUndoStack().UndoList().size(), c.records);
        t.text.Undo();
        EXPECT_EQ(TextOf(t.text), c.afterOneUndo);
    }
}

TEST(ReadWrite, SavingKeepsANumberedBackupWhileItWrites) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "label.txt";
    WriteFile(file, "old");
    // The plain backup name is already in use, which forces the save to take the next free one.
    WriteFile(fs::path(file).replace_extension(".BAK"), "older");
    // The class must be registered before the save, because TextSaveFormat refers to it by name
    // only.
    RegisterRtWriterClass<TBackupProbeWriter>("TBackupProbeWriter");
    probedFile = file;
    TLaidOutText t;
    t.Fill({"new"});
    t.text.TextSaveFormat = "TBackupProbeWriter";
    t.text.SaveToFile(file.string());
    EXPECT_EQ(backupsWhileWriting, (std::vector<std::string>{".BAK", ".BAK1"})) << "the old file is label.BAK1";
    EXPECT_EQ(targetWhileWriting, "old") << "the file is replaced in one step";
    EXPECT_EQ(FileText(file), "new");
    EXPECT_EQ(FileText(fs::path(file).replace_extension(".BAK")), "older") << "the taken name is left alone";
    EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(".BAK1"))) << "the backup goes after success";
    // With this option the backup stays after success and uses the plain name even if it is taken.
    // The "new" found there is what the first save wrote, moved aside by the second.
    t.text.Header().StoreOptions |= OptionBit(soDontDeleteBAKFile);
    t.text.SaveToFile(file.string());
    EXPECT_EQ(FileText(fs::path(file).replace_extension(".BAK")), "new") << "kept backups overwrite the old one";
    // Through a symbolic link the file it points to is replaced; the link stays.
    WriteFile(file, "old");
    const fs::path link = fs::path(dir.path().toStdString()) / "link.txt";
    fs::create_symlink(file, link);
    t.text.SaveToFile(link.string());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FileText(file), "new");
}

// A failed save leaves the file, and a backup kept from an earlier save, as they were.
TEST(ReadWrite, AFailedSaveRestoresTheFile) {
    // The value -1 stands for no option, so the usual temporary backup is used. Each of the three
    // settings is combined with both writers.
    for (const int32_t backupOption : {-1, int32_t(soDontRenameToBAKFile), int32_t(soDontDeleteBAKFile)})
    for (const char* writer : {"TThrowingWriter", "TFailingWriter"}) {
        SCOPED_TRACE(backupOption < 0 ? "with a backup" : backupOption == soDontRenameToBAKFile ? "without a backup"
                                                                                                  : "with a kept backup");
        QTemporaryDir dir;
        // The name has a letter outside ASCII, so building the backup name and restoring the file
        // are tested with such a path too.
        const fs::path file = fs::path(dir.path().toStdString()) / "etykieta-ćma.rtf";
        const fs::path kept = fs::path(file).replace_extension(".BAK");
        WriteFile(file, "old");
        if (backupOption == soDontDeleteBAKFile) WriteFile(kept, "older");
        TLaidOutText t;
        t.Fill({"new"});
        if (backupOption >= 0) t.text.Header().StoreOptions |= OptionBit(backupOption);
        t.text.TextSaveFormat = writer;
        // Both writers must end in an exception from SaveToFile, so a caller cannot take a failed
        // save for a good one.
        EXPECT_THROW(t.text.SaveToFile(file.string()), Exception) << writer;
        EXPECT_EQ(FileText(file), "old") << writer;
        // Only the setting that keeps backups had one beforehand, and it must still hold its
        // earlier content. In the other two no backup may be left over.
        EXPECT_EQ(fs::exists(kept) ? FileText(kept) : "(none)", backupOption == soDontDeleteBAKFile ? "older" : "(none)");
        EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(".BAK1"))) << writer;
        // Without an old file nothing partial stays behind.
        fs::remove(file);
        EXPECT_THROW(t.text.SaveToFile(file.string()), Exception) << writer;
        EXPECT_FALSE(fs::exists(file)) << writer;
    }
}

TEST(ReadWrite, LoadingAFileGoesByItsExtension) {
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "note.txt";
    WriteFile(file, "{\\rtf1 looks like rtf}");
    TLaidOutText t;
    // The content carries the RTF signature, but the extension decides and the braces arrive as
    // plain text.
    t.text.LoadFromFile(file.string());
    EXPECT_EQ(TextOf(t.text), "{\\rtf1 looks like rtf}");
}

TEST(ReadWrite, CharacterInterface) {
    TLaidOutText t;
    t.Fill({"ab", "c"});
    t.Par(1)->flags |= pfPageBreak;
    t.text.Cursor = {t.Par(0), t.Par(0)->firstLine, 0};
    std::string read;
    TAttr attr;
    char ch = 0;
    TParagraph* par = nullptr;
    while (t.text.ReadNextChar(attr, ch, par)) read += ch;
    // The page break of the second paragraph is read as a form feed. The literal is split because
    // the "c" after it would otherwise count as another hex digit of the escape.
    EXPECT_EQ(read, "ab\x0c" "c");
    TRtRTFTextIo text;
    TAttr plain;
    // A carriage return starts a new paragraph and is not stored as a character.
    for (char c : std::string("xy\ryz")) text.AppendChar(plain, c, nullptr);
    EXPECT_EQ(TextOf(text), "xy|yz");
    // A paragraph linked to itself is an error, not an endless loop.
    TParagraph* first = t.Par(0);
    TParagraph* second = t.Par(1);
    first->next = first;
    // Offset 2 is the end of "ab", so the next read has to follow the link to the next paragraph
    // and meets the loop at once.
    t.text.Cursor = {first, first->firstLine, 2};
    EXPECT_THROW(t.text.ReadNextChar(attr, ch, par), ERtEngineError);
    // The list must be whole again before the text is destroyed at the end of the test.
    first->next = second;
}

TEST(ReadWrite, WriterOutputRoutines) {
    struct Case {
        int32_t value;
        const char* text;
    };
    // INT32_MIN is the hard case: its positive counterpart does not fit in 32 bits, so simply
    // negating it would overflow. It is also the longest result, with eleven characters.
    for (const Case c : {Case{0, "0"}, Case{7, "7"}, Case{-1, "-1"}, Case{123456, "123456"},
                         Case{1234567, "1234567"}, Case{INT32_MAX, "2147483647"}, Case{INT32_MIN, "-2147483648"}}) {
        char buffer[TRtCustomTextWriter::kDecimalRoom];
        const size_t n = TRtCustomTextWriter::PutDecimal(c.value, buffer);
        // PutDecimal returns the length and the string is built from it, so nothing here relies on
        // a terminating zero.
        EXPECT_EQ(std::string(buffer, n), c.text);
    }
    // The two digits fill the array completely, leaving no room for a terminator.
    char hex[2];
    TRtCustomTextWriter::PutHexByte(0xA7, hex);
    EXPECT_EQ(std::string(hex, 2), "a7");
    TRtCustomTextWriter writer;
    TMemoryStream out;
    writer.Output = &out;
    const uint8_t data[] = {0x01, 0xFE};
    EXPECT_EQ(writer.WriteHex(data, 2), 0);
    // A length of zero succeeds and adds nothing, as the four digits below show.
    EXPECT_EQ(writer.WriteHex(data, 0), 0);
    EXPECT_EQ(Bytes(out), "01fe");
}

TEST(ReadWrite, AssignCopiesTextFontsAndHeaders) {
    TLaidOutText source;
    source.Fill({"one", "two"});
    const int32_t courier = source.text.Header().GetFontIndex("Courier New");
    ChangeAttrs(source.text, source.Par(1), 0, 3, [courier](TAttr& a) { a.font = uint8_t(courier); });
    source.text.GetOrAddHeaderFooter(rtraOnAllPages, rtIsHeader)->SetParagraphs(MakeChain(source.text, {"H"}));
    TLaidOutText target;
    // The target gets a different font first, so an index copied unchanged from the source could
    // point to the wrong entry. The copied attribute is therefore looked up by name in the
    // target's own table.
    target.text.Header().GetFontIndex("Liberation Serif");
    target.text.Assign(source.text);
    EXPECT_EQ(TextOf(target.text), "one|two");
    const TAttr copied = target.text.GetAttr(target.Par(1)->firstLine, 0);
    EXPECT_EQ(target.text.Header().Fonts[copied.font].name, "Courier New");
    ASSERT_NE(target.text.FindHeaderFooter(rtraOnAllPages, rtIsHeader), nullptr);
    EXPECT_EQ(TRtRTFText::ParagraphString(target.text.FindHeaderFooter(rtraOnAllPages, rtIsHeader)->Paragraphs()), "H");
    EXPECT_EQ(target.text.CheckInvariants(), "");
}

// The editing layer shows an assigned text from its cursor, repainted, and
// tells its owner that a read changed the text.
TEST(ReadWrite, TheEditingLayerShowsAnAssignedTextAndReportsARead) {
    // The host is declared before the target that points to it, so it is destroyed after it.
    struct TCountingHost : TRtLayoutHost {
        void Invalidate() override { ++invalidated; }
        int32_t invalidated = 0;
    } host;
    TLaidOutText source;
    source.Fill({"eins", "zwei"});
    TLaidOutAs<TRtRTFTextInput> target;
    SetView(target.text, 300, 100);
    target.text.Host = &host;
    int32_t changes = 0;
    target.text.OnChange = [&changes] { ++changes; };
    // A scroll position left over from the old text could lie far below the new one, so Assign has
    // to return it to 0.
    target.text.VertScroll = 400;
    target.text.Assign(source.text);
    EXPECT_EQ(TextOf(target.text), "eins|zwei");
    EXPECT_EQ(target.text.VertScroll, 0);
    // Only that a repaint was asked for matters; how often is left open.
    EXPECT_GT(host.invalidated, 0);
    TMemoryStream in = StreamOf("{\\rtf1 drei}");
    target.text.LoadFromStream(in);
    // The counter was connected before the Assign as well, so the two calls together may report
    // just one change.
    EXPECT_EQ(changes, 1);
}

TEST(ReadWrite, HeaderFooterThroughAStream) {
    TLaidOutText t;
    TMemoryStream in = StreamOf("{\\rtf1 page header}");
    // No header exists yet, so the load has to create the item that the lookup then finds.
    EXPECT_TRUE(t.text.LoadHeaderFooterFromStream(rtraOnAllPages, rtIsHeader, in));
    TRtSpecialTextProperty* item = t.text.FindHeaderFooter(rtraOnAllPages, rtIsHeader);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(TRtRTFText::ParagraphString(item->Paragraphs()), "page header");
    TMemoryStream out;
    EXPECT_TRUE(t.text.SaveHeaderFooterToStream(rtraOnAllPages, rtIsHeader, out));
    EXPECT_EQ(Bytes(out), "{\\rtf1 page header}");

    TMemoryStream footer = StreamOf("{\\rtf1 page footer}");
    // This routine returns a result code with 0 for success, unlike the loading call above, which
    // returns true.
    EXPECT_EQ(t.text.ReadHeaderFooterRTF(rtraOnAllPages, rtIsFooter, footer), 0);
    item = t.text.FindHeaderFooter(rtraOnAllPages, rtIsFooter);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(TRtRTFText::ParagraphString(item->Paragraphs()), "page footer");
}

TEST(ReadWrite, TheTextAsAListOfParagraphStrings) {
    TLaidOutText t;
    t.Fill({"eins", "zwei"});
    TRtRtfStrings list(t.text);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1), "zwei");
    // An index past the end gives an empty string and no error.
    EXPECT_EQ(list.Get(7), "");
    // The literal is split because the "e" would otherwise be read as part of the hex escape.
    list.Put(0, "Stra\xdf" "e");
    // The new string goes behind paragraph 1, not before it: the order becomes "Stra\xdfe",
    // "zwei", "drei", and deleting index 0 leaves "zwei" and "drei".
    list.Insert(1, "drei");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(TextOf(t.text), "zwei|drei");
    TMemoryStream out;
    list.SaveToStream(out);
    // The line break stands between paragraphs only; none follows the last.
    EXPECT_EQ(Bytes(out), "zwei\r\ndrei");
    TMemoryStream in = StreamOf("{\\rtf1 neu}");
    t.text.TextLoadFormat = "RTF";
    // Loading through the list replaces the whole text, where loading into a filled text directly
    // would insert at the cursor. The text's own load format must be unchanged afterwards.
    list.LoadFromStream(in);
    EXPECT_EQ(TextOf(t.text), "neu");
    EXPECT_EQ(t.text.TextLoadFormat, "RTF");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
