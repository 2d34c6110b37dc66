/*
 * Checks the plain text reader and writer against in-memory byte strings. Small helpers turn a
 * string into a stream and walk a text's paragraph chain into vectors that can be compared. The
 * low-level tests drive the reader or writer object directly, so they must hand it the text and
 * header first, while the round-trip tests go through the text's own load and save with the format
 * set to "ANSI". One test feeds generated bytes to two readers and requires equal results, so that
 * storing runs stays equal to storing single bytes.
 */
#include "richtext/model/ModelFixtures.h"

#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/formats/RtTextReader.h"
#include "richtext/formats/RtTextWriter.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/ParExtra.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Built from the iterator range, so NUL bytes inside the string reach the stream too.
TMemoryStream StreamOf(const std::string& s) { return TMemoryStream(std::vector<uint8_t>(s.begin(), s.end())); }

std::string Bytes(TMemoryStream& stream) { return std::string(stream.Bytes().begin(), stream.Bytes().end()); }

// An empty text still has one paragraph, so it gives one empty string and not an empty vector.
std::vector<std::string> Paragraphs(const TRtRTFText& text) {
    std::vector<std::string> result;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) result.push_back(TRtRTFText::ParagraphString(p));
    return result;
}

// One entry for each paragraph, in the order Paragraphs gives, so both lists can be read by the
// same index.
std::vector<bool> PageBreaks(const TRtRTFText& text) {
    std::vector<bool> result;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) result.push_back(p->Has(pfPageBreak));
    return result;
}

// Runs the reader straight into an empty model, without the load operation's
// after-work, so that the stored line pieces can be looked at.
void ReadInto(TRtRTFText& text, TRtTextReader& reader, TStream& stream) {
    // Text and Header must be set before Read. The reader's attribute is overwritten here with the
    // text's, so a test that wants another one changes text.CurrentAttr before this call or does
    // without this helper.
    reader.Text = &text;
    reader.Header = &text.Header();
    reader.CurrentAttr = text.CurrentAttr;
    // A non-null first paragraph makes the reader fill the text itself; a null one makes it build
    // a separate chain.
    TParagraph* first = text.FirstPar();
    reader.Read(stream, first);
}

struct TPlainText {
    TRtRTFTextIo text;
    TPlainText() {
        RegisterRtFormatClasses();
        text.TextLoadFormat = "ANSI";
        text.TextSaveFormat = "ANSI";
        // Without this option the writer ends its output with a NUL, and saved bytes would not
        // equal the loaded ones.
        text.Header().StoreOptions |= OptionBit(soNoNULLChar);
    }
    // ASSERT_TRUE leaves only this method when loading fails; the calling test goes on with its
    // next statement.
    void Load(const std::string& bytes) {
        TMemoryStream in = StreamOf(bytes);
        ASSERT_TRUE(text.LoadFromStream(in));
    }
    std::string Save() {
        TMemoryStream out;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function that returns a string.
        EXPECT_TRUE(text.SaveToStream(out));
        return Bytes(out);
    }
};

}  // namespace

TEST(PlainTextReader, BytesBecomeParagraphs) {
    struct Case {
        std::string bytes;
        bool formFeeds;
        std::vector<std::string> paragraphs;
        std::vector<bool> pageBreaks;
        bool utf8 = false;
    };
    // "\r\n", "\n" and "\r" each end one paragraph, so "a\r\n\nb" has two ends and three
    // paragraphs, and an end at the very end leaves an empty paragraph. With utf8 set, the two
    // bytes C3 BC become the one byte FC. A form feed is dropped unless the option is on; then it
    // starts a paragraph with a page break, or marks the first one if nothing stands before it.
    const Case cases[] = {
        {"a\r\nb", false, {"a", "b"}, {false, false}},
        {"a\nb", false, {"a", "b"}, {false, false}},
        {"a\n\nb\n", false, {"a", "", "b", ""}, {false, false, false, false}},
        {"a\r\n\nb", false, {"a", "", "b"}, {false, false, false}},
        {"a\nb\r\nc", true, {"a", "b", "c"}, {false, false, false}, true},
        {"a\rb\r", false, {"a", "b", ""}, {false, false, false}},
        {"a\r\xfc\nb", false, {"a", "\xfc", "b"}, {false, false, false}},
        {"a\r\xc3\xbc\nb", false, {"a", "\xfc", "b"}, {false, false, false}, true},
        {"a\fb", false, {"ab"}, {false}},
        {"a\fb", true, {"a", "b"}, {false, true}},
        {"\fa", true, {"a"}, {true}},
        {"c:\\dir\t\x80\xe4", false, {"c:\\dir\t\x80\xe4"}, {false}},
        {"", false, {""}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TRtRTFText text;
        if (c.formFeeds) text.Header().LoadOptions |= OptionBit(loANSIFormfeedCode);
        TRtTextReader reader;
        reader.Utf8 = c.utf8;
        TMemoryStream in = StreamOf(c.bytes);
        ReadInto(text, reader, in);
        EXPECT_EQ(reader.Result, 0);
        EXPECT_EQ(Paragraphs(text), c.paragraphs);
        EXPECT_EQ(PageBreaks(text), c.pageBreaks);
    }
}

TEST(PlainTextReader, NulEndsTheTextAndLeavesTheStreamBehindIt) {
    TRtRTFText text;
    TRtTextReader reader;
    // The explicit length 5 keeps the NUL and what follows it; without it the string would end at
    // "ab".
    TMemoryStream in = StreamOf(std::string("ab\0cd", 5));
    ReadInto(text, reader, in);
    EXPECT_EQ(Paragraphs(text), std::vector<std::string>{"ab"});
    // Two letters and the NUL itself are consumed, so the next read would begin at "c".
    EXPECT_EQ(in.Position(), 3);
}

TEST(PlainTextReader, LongParagraphGrowsByLinesThatAreShrunkAtItsEnd) {
    TRtRTFText text;
    TRtTextReader reader;
    const std::string long1000(1000, 'x');
    TMemoryStream in = StreamOf(long1000 + "\r\n" + "y");
    ReadInto(text, reader, in);
    ASSERT_EQ(Paragraphs(text), (std::vector<std::string>{long1000, "y"}));
    const TParagraph* p = text.FirstPar();
    int lines = 0;
    for (const TLine* l = p->firstLine; l; l = l->next, ++lines) {
        EXPECT_LE(l->Length(), 204u);
        // A length of 58 gives 60, and 59 gives 61 rounded up to 62, so the capacity is at most
        // the length plus 3.
        EXPECT_LE(l->Capacity(), l->Length() + 3) << "shrunk to its length plus 2, rounded up to even";
    }
    // Four pieces of at most 204 characters hold only 816 of the 1000, so there must be at least a
    // fifth.
    EXPECT_GE(lines, 5);
    EXPECT_LT(p->firstLine->Length(), 60u);
}

TEST(PlainTextReader, CharactersTakeTheReadersAttribute) {
    TRtRTFText text;
    TRtTextReader reader;
    reader.Text = &text;
    reader.Header = &text.Header();
    // Set on the reader by hand, since ReadInto would replace these values with the text's own
    // attribute.
    reader.CurrentAttr.font = 3;
    reader.CurrentAttr.size = 14;
    reader.CurrentAttr.style = afsBold;
    reader.SoftHyphenMark = true;
    TMemoryStream in = StreamOf("ab");
    TParagraph* first = text.FirstPar();
    reader.Read(in, first);
    const TLine* line = text.FirstPar()->firstLine;
    // The soft hyphen mark goes to the first character read and is then used up, so the second is
    // bold only.
    EXPECT_EQ(text.GetAttr(line, 0).style, afsBold | afsHyphen);
    EXPECT_EQ(text.GetAttr(line, 1).style, afsBold);
    EXPECT_EQ(text.GetAttr(line, 1).font, 3);
    EXPECT_EQ(text.GetAttr(line, 2).size, 14) << "the end entry is what typing at the end inherits";
}

TEST(PlainTextReader, PastedTextGetsAChainOfItsOwnWithTheTemplatesProperties) {
    TRtRTFText text;
    TRtTextReader reader;
    reader.Text = &text;
    reader.Header = &text.Header();
    reader.TemplatePar.leftIndent = 720;
    reader.TemplatePar.align = paralCenter;
    TMemoryStream in = StreamOf("one\r\ntwo");
    // Null on entry asks for a new chain; Read puts its first paragraph into this variable.
    TParagraph* chain = nullptr;
    reader.Read(in, chain);
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->next, nullptr);
    EXPECT_EQ(TRtRTFText::ParagraphString(chain->next), "two");
    for (const TParagraph* p = chain; p; p = p->next) {
        EXPECT_EQ(p->leftIndent, 720);
        EXPECT_EQ(p->align, paralCenter);
    }
    EXPECT_EQ(Paragraphs(text), std::vector<std::string>{""}) << "the text itself is untouched";
    // The chain was never linked into the text, so it has to be freed here.
    text.FreeParagraphChain(chain);
}

TEST(PlainTextReader, ReadingWithoutATextIsRefused) {
    TRtTextReader reader;
    TMemoryStream in = StreamOf("a");
    TParagraph* first = nullptr;
    EXPECT_THROW(reader.Read(in, first), ERtEngineModeError);
}

TEST(PlainTextReader, ReportsProgressOverTheStream) {
    TRtRTFText text;
    std::vector<int32_t> gauge;
    text.OnSetGaugeValue = [&](TRtCustomRtfEditClass*, int32_t value) { gauge.push_back(value); };
    TRtTextReader reader;
    // Long enough for several progress calls, so that the middle one can be checked for a value
    // above zero.
    TMemoryStream in = StreamOf(std::string(50000, 'a'));
    ReadInto(text, reader, in);
    ASSERT_GE(gauge.size(), 3u);
    EXPECT_GT(gauge[gauge.size() / 2], 0);
    EXPECT_EQ(gauge.back(), 0) << "the gauge is cleared at the end";
}

namespace {

// The reader as every other format's reader runs it: each byte on its own
// through ProcessChar (a reader of another class stores no runs).
class TByteByByteReader : public TRtTextReader {};

// Everything the reader left in the text: each piece's characters, its
// attribute entries up to the end entry and its widths, and the
// paragraphs' page breaks.
std::string Pieces(const TRtRTFText& text) {
    std::string dump;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        dump += p->Has(pfPageBreak) ? "\n[page]" : "\n[par]";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            dump += "\n" + std::string(l->Text(), l->Length()) + " |";
            if (!l->HasAttrs()) continue;
            // Runs one past the last character to take in the end entry, but stops at the capacity
            // for a piece that has no room for one.
            for (uint32_t i = 0; i <= l->Length() && i < l->Capacity(); ++i) dump += " " + std::to_string(l->FormatAt(i));
            dump += " /";
            for (uint32_t i = 0; i < l->Length(); ++i) dump += " " + std::to_string(l->WidthAt(i));
        }
    }
    return dump;
}

}  // namespace

// The plain reader stores a run of bytes that go in as they are together;
// what it leaves is what the reader that takes each byte alone leaves, for
// any bytes: paragraph and line ends, NULs, form feeds, backslashes and
// bytes beyond ASCII among runs of every length, across the pieces' and the
// read buffer's edges, with a soft hyphen mark and a measured width.
TEST(PlainTextReader, RunsStoredTogetherLeaveWhatByteByByteReadingLeaves) {
    // The fixed seed lets the same build draw the same bytes on each run, so a failing round can
    // be repeated.
    std::mt19937 random(20261217);
    // The NUL stands last so that the draw below can leave it out by shortening the range by one.
    const std::string special = std::string("\r\n\f\\\x80\xe9\xff", 7) + std::string(1, '\0');
    for (int round = 0; round < 40; ++round) {
        std::string bytes;
        // Every eighth round aims at 17000 to 19999 bytes, the others at fewer than 700; the last
        // run appended may overshoot this.
        const size_t size = round % 8 == 0 ? 17000 + random() % 3000 : random() % 700;
        while (bytes.size() < size) {
            if (random() % 4 == 0) {
                // Only rounds divisible by three can draw a NUL. Elsewhere the whole input is
                // read, since a NUL would hide what comes after it.
                bytes += special[random() % (round % 3 == 0 ? special.size() : special.size() - 1)];
            } else {
                // A length of 0 is possible too, which puts special bytes next to each other.
                bytes.append(random() % 300, char('a' + random() % 26));
            }
        }
        const bool formFeeds = round % 2 == 1;
        const bool hyphen = round % 5 == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << bytes.size() << " bytes");
        std::string read[2];
        int64_t counts[2] = {0, 0};
        int64_t ends[2] = {0, 0};
        // The bool serves as index into the arrays: 1 for the reader that stores runs, 0 for the
        // one that takes single bytes.
        for (const bool whole : {true, false}) {
            TRtRTFText text;
            if (formFeeds) text.Header().LoadOptions |= OptionBit(loANSIFormfeedCode);
            TRtTextReader runs;
            TByteByByteReader alone;
            TRtTextReader& reader = whole ? runs : alone;
            // Over the 40 rounds both capacities go from 4 to 43, so piece edges fall at many
            // places within the runs.
            reader.LineCapacity = int32_t(4 + round % 70);
            reader.FollowLineCapacity = int32_t(4 + round % 250);
            reader.SoftHyphenMark = hyphen;
            // Set on the text before ReadInto, which copies the attribute to the reader.
            text.CurrentAttr.width = uint16_t(7 + round);
            text.CurrentAttr.style = round % 3 == 0 ? afsBold : 0;
            TMemoryStream in = StreamOf(bytes);
            ReadInto(text, reader, in);
            read[whole] = Pieces(text);
            counts[whole] = reader.CharCount;
            ends[whole] = in.Position();
        }
        EXPECT_EQ(read[true], read[false]);
        EXPECT_EQ(counts[true], counts[false]);
        EXPECT_EQ(ends[true], ends[false]) << "a NUL ends the text at the same place";
    }
}

TEST(PlainTextWriter, ParagraphsBecomeBytes) {
    struct Case {
        std::vector<std::string> paragraphs;
        uint32_t storeOptions;
        std::string bytes;
    };
    // Line ends stand between paragraphs; only soHardLineBreaks adds one after the last. Without
    // soNoNULLChar a NUL closes the output, which is why the first case gives its length of 5.
    const Case cases[] = {
        {{"a", "b"}, 0, std::string("a\r\nb\0", 5)},
        {{"a", "b"}, OptionBit(soNoNULLChar), "a\r\nb"},
        {{"a", "", "b"}, OptionBit(soNoNULLChar), "a\r\n\r\nb"},
        {{"a", "b"}, OptionBit(soNoNULLChar) | OptionBit(soHardLineBreaks), "a\r\nb\r\n"},
        {{"\x80 \xe4\xf6\xfc"}, OptionBit(soNoNULLChar), "\x80 \xe4\xf6\xfc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TRtRTFText text;
        Fill(text, c.paragraphs);
        text.Header().StoreOptions = c.storeOptions;
        TRtTextWriter writer;
        writer.Text = &text;
        writer.NoNulChar = text.Header().HasStoreOption(soNoNULLChar);
        TMemoryStream out;
        writer.Output = &out;
        // Each step runs only if the one before returned 0, so the first error is the one
        // reported.
        int32_t result = writer.BeginWrite();
        if (result == 0) result = writer.WriteBody();
        if (result == 0) result = writer.EndWrite();
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Bytes(out), c.bytes);
    }
}

TEST(PlainTextWriter, TableCellsPageBreaksAndFields) {
    TPlainText t;
    t.text.Header().StoreOptions |= OptionBit(soANSIFormfeedCode);
    Fill(t.text, {"c1", "c2", "after", "page"});
    TParagraph* c1 = t.text.ParagraphByIndex(0);
    TParagraph* c2 = t.text.ParagraphByIndex(1);
    // The two flags make the paragraphs neighbours in one row: the writer puts a tab between them
    // and a line end after the second.
    c1->flags |= pfTableCell | pfNextCell;
    c2->flags |= pfTableCell | pfPrevCell;
    t.text.ParagraphByIndex(3)->flags |= pfPageBreak;
    // A field in "after": written as its current text.
    auto field = std::make_unique<TRtTagField>();
    field->SetTagText("NAME");
    // release() gives the field away, so from here on it is reached through the reference alone.
    TTextObj* reference = t.text.ObjRefs().AddObject(field.release());
    TAttr attr = t.text.CurrentAttr;
    attr.style |= afsIsObject;
    attr.reference = t.text.ObjRefs().FindObjectId(reference);
    // The field stands in the text as one placeholder character whose attribute carries the
    // object's id.
    t.text.InsertLineText(t.text.ParagraphByIndex(2), 0, &attr, std::string(1, kObjectChar));
    // The field's text comes out with a blank on both sides, and the form feed follows the line
    // end of the paragraph before it.
    EXPECT_EQ(t.Save(), "c1\tc2\r\n NAME after\r\n\fpage");
}

TEST(PlainTextWriter, WritesOnlyTheSelection) {
    TPlainText t;
    Fill(t.text, {"first", "second", "third"});
    TParagraph* a = t.text.ParagraphByIndex(0);
    TParagraph* b = t.text.ParagraphByIndex(1);
    // Offset 2 in "first" leaves "rst"; the end offset 3 is exclusive and keeps "sec" of "second".
    t.text.SelStart = {a, a->firstLine, 2};
    t.text.SelEnd = {b, b->firstLine, 3};
    TMemoryStream out;
    ASSERT_TRUE(t.text.SaveSelectionToStream(out));
    EXPECT_EQ(Bytes(out), "rst\r\nsec");
}

TEST(PlainTextWriter, ShortWriteReportsFive) {
    class TFullStream : public TMemoryStream {
    public:
        // Accepts no bytes, which the writer must notice from the returned count.
        int64_t Write(const void*, int64_t) override { return 0; }
    };
    TPlainText t;
    Fill(t.text, {"a", "b"});
    TFullStream out;
    EXPECT_FALSE(t.text.SaveToStream(out));
    EXPECT_EQ(t.text.LastIOResult, 5);
}

TEST(PlainText, RoundTripGivesTheSameTextAndBytes) {
    // The literal is split after \xdf because the "e" would otherwise be read as another hex
    // digit. The last paragraph has no line end, as the writer adds none there.
    const std::string bytes = "Stra\xdf" "e 12\r\n\r\n\tPreis: 3,50 \x80\r\nc:\\temp\\a.txt";
    TPlainText t;
    t.Load(bytes);
    EXPECT_EQ(Paragraphs(t.text),
              (std::vector<std::string>{"Stra\xdf" "e 12", "", "\tPreis: 3,50 \x80", "c:\\temp\\a.txt"}));
    const std::string written = t.Save();
    EXPECT_EQ(written, bytes);
    // A fresh text, so nothing left from the first load can make the second one match.
    TPlainText again;
    again.Load(written);
    EXPECT_EQ(Paragraphs(again.text), Paragraphs(t.text));
    EXPECT_EQ(again.Save(), written);
}
