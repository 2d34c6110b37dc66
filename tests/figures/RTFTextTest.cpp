/*
 * Checks the two rich-text figures of a label, the box and the text set on a ring, from stored
 * record to screen, ini export and print. Most tests set a text, write the figure to bytes with
 * ElementBytes, read it back with ReadElementBytes and compare; saving what was read has to give
 * the same bytes again, and Clone and snapshots have to agree with that. Others paint on a fake
 * 400 by 300 pixel view and compare checksums, or ask HitTest before and after painting, since the
 * answer depends on what was drawn. Tests about refused, unreadable or cut texts hook the global
 * figure warning and must take the hook off before their local list goes away.
 */
#include "FigureTestSupport.h"

#include "content/DataSet.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureDialogs.h"
#include "figures/FigureFactory.h"
#include "figures/RTFBasicDrawer.h"
#include "figures/RTFText.h"
#include "foundation/Localizer.h"
#include "figures/widgets/DlgRTFText.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "foundation/MyMemIniFile.h"
#include "support/FaceHolding.h"
#include "support/FigureFakes.h"
#include "support/PrintedText.h"
#include "foundation/ScaleCanvas.h"
#include "platform/printer/Printer.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

namespace {

// The editor's style bits.
constexpr int32_t kRtBold = 1, kRtItalic = 2, kRtUnderline = 512;

// Two runs, the first bold and italic, the second plain, so a test can tell which run the reported
// attributes come from. RTF counts font sizes in half points: fs24 is read as size 12.
const std::string kMixedRTF =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24 {\\b\\i fett kursiv} normal\\par}";

// A data set with one active record and one text field, just enough to fill a field of a serial
// print.
class RTFTextRecordSet : public TDataSet {
public:
    std::vector<TDataSetField> Fields() const override { return {{"Name", TFieldType::String, 0}}; }
    void First() override {}
    // The field name is ignored, so a lookup under another name would get this value too.
    std::string FieldValue(const std::string&) const override { return "Anna-Lena Berg"; }
    bool Active() const override { return true; }
};

// Folds the pixels into one number. The factor 31 makes the position count, so the same colours in
// other places give another sum; overflow simply wraps, as the type is unsigned. The view must
// hold at least 400 by 300 pixels.
uint64_t ImageChecksum(const FakeMMWindow& view) {
    uint64_t sum = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) sum = sum * 31 + view.Pixel(x, y);
    return sum;
}

// The element record of a new rich-text box with its last value, the
// prefixed text, replaced by the string.
std::vector<uint8_t> RichTextRecordWithString(const std::string& stored) {
    TRTFText text(nullptr);
    SetGeometry(text, 40, 30, 60, 20);
    std::vector<uint8_t> bytes = ElementBytes(text);
    // Cuts off the last value: its characters plus the five bytes that stand before them. This
    // holds only while the string is the last value of the box's record and a new box stores the
    // same prefixed text as a default TRTFTextRecord.
    bytes.resize(bytes.size() - TRTFTextRecord{}.PrefixedText().size() - 5);
    TMemoryStream tail;
    TEtikettFiler w;
    w.Stream = &tail;
    // Writes its own header with the new length, which is why the old header had to go together
    // with the old characters.
    w.WriteTaggedString(stored);
    bytes.insert(bytes.end(), tail.Bytes().begin(), tail.Bytes().end());
    return bytes;
}

}  // namespace

TEST(RTFText, RecordKeepsFrameAlignmentAndTextAndSavesTheSameBytesAgain) {
    TRTFText text(nullptr);
    SetGeometry(text, 40, 30, 60, 20, 15);
    text.SetRTF(kMixedRTF);
    // Frame kind 2 and corner size 3.5 differ from the defaults 0 and 2.0, so a reader that
    // skipped the prefix would be noticed.
    text.FrameKind = 2;
    text.CornerSize = 3.5f;
    text.SetAlignment(2, 0);
    const std::vector<uint8_t> bytes = ElementBytes(text);
    EXPECT_EQ(bytes[0], ecRTFText);
    const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
    auto* again = dynamic_cast<TRTFText*>(read.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FrameKind, 2);
    EXPECT_EQ(again->CornerSize, 3.5f);
    EXPECT_EQ(again->HAlign, 2);
    EXPECT_EQ(again->VAlign, 0);
    EXPECT_NE(again->RTF.find("fett kursiv"), std::string::npos);
    EXPECT_EQ(again->Properties.FontName, "Arial");
    // The font attributes are not set by this test; they come out of the text itself, here from
    // fs24 as 24 / 2 = 12.
    EXPECT_EQ(again->Properties.Size, 12);
    // The stored text is kept byte for byte.
    EXPECT_EQ(ElementBytes(*again), bytes);
    const std::vector<uint8_t> first = ElementBytes(*again);
    const std::unique_ptr<TFigure> reread = ReadElementBytes(first);
    EXPECT_EQ(ElementBytes(*reread), first);
    const std::unique_ptr<TFigure> copy = again->Clone();
    EXPECT_EQ(SnapshotBytes(*copy), SnapshotBytes(*again));
    // Loading into a fresh figure shows that the snapshot alone carries the whole state, with
    // nothing left over from the figure it was taken from.
    TRTFText loaded(nullptr);
    LoadSnapshot(loaded, SnapshotBytes(*again));
    EXPECT_EQ(ElementBytes(loaded), first);
}

TEST(RTFText, AStoredTextLongerThanTwoMillionCharactersIsReadWhole) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 ";
    // The size of the text ends the loop, not the counter; the counter only makes the lines
    // differ, so a lost or repeated stretch would change the bytes.
    for (int i = 0; rtf.size() < 3'000'000; ++i) rtf += "Zeile " + std::to_string(i) + " mit etwas Text\\par ";
    rtf += "Ende}";
    TRTFText text(nullptr);
    SetGeometry(text, 40, 30, 60, 20);
    text.SetRTF(rtf);
    const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(text));
    auto* again = dynamic_cast<TRTFText*>(read.get());
    ASSERT_NE(again, nullptr);
    // The length and the closing word are checked together: a text cut near its end could pass the
    // first check but not the second.
    EXPECT_GT(again->RTF.size(), 2'900'000u);
    EXPECT_NE(again->RTF.find("Ende"), std::string::npos);
    const std::vector<uint8_t> first = ElementBytes(*again);
    EXPECT_EQ(ElementBytes(*ReadElementBytes(first)), first);
}

// A text longer than a label text may hold is refused with its own message
// before the label or the editor take it.
TEST(RTFText, AStoredTextLargerThanTheLimitIsRefusedWithItsMessage) {
    QStringList warnings;
    SetFigureWarning([&](const QString& text) { warnings << text; });
    // The hook is global and its lambda refers to the local list. The guard is declared after the
    // list and so runs before the list is destroyed, also when an ASSERT leaves the test early.
    const auto restoreWarnings = qScopeGuard([] { SetFigureWarning(nullptr); });
    const std::string head = "{\\rtf1\\ansi\\f0\\fs20 ";
    // The head plus the filler is exactly one byte over the limit: head + (limit - head + 1) =
    // limit + 1. The next line overwrites the last filler character with the closing brace, so the
    // length stays the same.
    std::string rtf = head + std::string(TRTFText::kMaxRTFBytes - head.size() + 1, 'x');
    rtf.back() = '}';
    EXPECT_THROW(ReadElementBytes(RichTextRecordWithString(rtf)), EFilerReadError);
    ASSERT_EQ(warnings.size(), 1);
    // The message names the limit in units of 2^20 bytes, hence the shift by 20.
    EXPECT_EQ(warnings[0], LocalizedFormat("IDS_TEXTTOOLARGE", {int64_t{TRTFText::kMaxRTFBytes >> 20}}));
}

TEST(RTFText, RecordStringsWithAndWithoutTheFramePrefix) {
    const struct {
        // The prefix is 12 bytes long: seven letters, one byte of frame kind and four bytes of
        // corner size. The lengths are passed to the string constructor because the prefix holds
        // zero bytes, at which a plain literal would end.
        std::string stored;
        uint8_t frameKind;
        // The damaged case has 9 bytes, so the kind is complete but only one of the four size
        // bytes is there: kind 2 is taken and the corner size stays at its default 2.0.
        float cornerSize;
        bool text = true;
    } cases[] = {
        {std::string("RAHMEN1\x01\x00\x00\x40\x40", 12) + kMixedRTF, 1, 3.0f},
        {kMixedRTF, 0, 2.0f},                                   // no prefix: the defaults
        {std::string("RAHMEN1\x02\x00\x00\x80\x40", 12), 2, 4.0f, false},  // exactly the prefix: no text
        {std::string("RAHMEN1\x02\x00", 9), 2, 2.0f, false},           // damaged: nothing read beyond the string
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = RichTextRecordWithString(c.stored);
        const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
        auto* again = dynamic_cast<TRTFText*>(read.get());
        ASSERT_NE(again, nullptr) << c.stored.size();
        EXPECT_EQ(again->FrameKind, c.frameKind) << c.stored.size();
        EXPECT_EQ(again->CornerSize, c.cornerSize) << c.stored.size();
        // Compares two truth values, so the case with nothing behind its prefix also proves that
        // no text turns up.
        EXPECT_EQ(again->RTF.find("fett") != std::string::npos, c.text) << c.stored;
    }
}

// A text the label drawer cannot read (a group closed before any opened,
// a number beyond 32 bits, a broken hex escape) is one damaged place: the
// box and the circle are read, show nothing, and keep the stored text for the
// next save, an undo step and a copy.
TEST(RTFText, ATextTheDrawerCannotReadIsAnEmptyBoxThatKeepsItsText) {
    FakeMMWindow view;
    FakeChild child(view);
    // What a box and a circle without text show on the screen.
    const auto painted = [&](TRTFText& text) {
        // Wiped to white first, so the checksum depends only on the figure painted now and not on
        // the one before it.
        view.image.FillRect({0, 0, 400, 300}, gdi::SolidBrush(0xFFFFFF));
        text.Paint();
        return ImageChecksum(view);
    };
    TRTFText emptyBox(&child);
    TRotateRTFText emptyCircle(&child);
    const std::initializer_list<TRTFText*> empties = {&emptyBox, &emptyCircle};
    // The same place and size as the figures read below, which are made from clones of these two;
    // otherwise the pictures could not be compared.
    for (TRTFText* empty : empties) SetGeometry(*empty, 50, 37, 40, 40);
    for (const std::string damaged : {"Gut}}{\\rtf1 fett}", "{\\rtf1\\cf2147483648 Rot}",
                                      "{\\rtf1\\fs99999999999999 x}", "{\\rtf1 \\'4}"}) {
        for (TRTFText* empty : empties) {
            // The record of the empty figure with the damaged text in its place.
            std::unique_ptr<TFigure> writer = empty->Clone();
            // Put straight into the field instead of through SetRTF, so the record holds exactly
            // these characters. The cast is sound because the clone of either figure is a
            // TRTFText.
            static_cast<TRTFText&>(*writer).RTF = damaged;
            const std::vector<uint8_t> stored = ElementBytes(*writer);
            const std::string what = empty->ClassName() + std::string(" ") + damaged;

            TMemoryStream stream(stored);
            // A filer of its own instead of ReadElementBytes, because its Aborted and WrongTags
            // are looked at after the read.
            TEtikettFiler filer;
            filer.Stream = &stream;
            std::unique_ptr<TFigure> read;
            ASSERT_NO_THROW(ReadFigureElement(filer, &child, read)) << what;
            ASSERT_NE(read, nullptr) << what;
            EXPECT_FALSE(filer.Aborted) << what;
            // The damaged text counts as one wrong place and does not stop the reading; the ring's
            // placement and spacing, which end its record, still have to be read.
            EXPECT_EQ(filer.WrongTags, 1) << what;
            auto& text = dynamic_cast<TRTFText&>(*read);
            EXPECT_EQ(text.RTF, damaged) << what;
            EXPECT_EQ(ElementBytes(text), stored) << what;
            EXPECT_EQ(painted(text), painted(*empty)) << what;
            // Copies and undo steps keep the stored text too.
            const std::unique_ptr<TFigure> copy = text.Clone();
            EXPECT_EQ(ElementBytes(*copy), stored) << what;
            // Loads a snapshot over a figure that already exists, the way an undo step is taken
            // back.
            ASSERT_NO_THROW(LoadSnapshot(*copy, SnapshotBytes(text))) << what;
            EXPECT_EQ(ElementBytes(*copy), stored) << what;
        }
    }
}

TEST(RTFText, FontSettersRestyleTheWholeText) {
    struct Case {
        TFontStyles style;
        // Chooses what is changed, as the cases show: 0 replaces the whole style, 1 touches only
        // bold, 2 only italic, 3 only underline, and 7 changes nothing here. So style 0 with part
        // 1 takes bold off and leaves italic.
        int32_t part;
        // In the editor's bits, not in those of TFontStyles that the setter takes.
        int32_t expected;
    };
    // The mixed text reports the style of its first characters (bold, italic).
    const Case cases[] = {
        {fsUnderline | fsStrikeOut, 0, kRtUnderline},  // strike-out dropped
        {0, 1, kRtItalic},
        {fsUnderline, 3, kRtBold | kRtItalic | kRtUnderline},
        {0, 2, kRtBold},
        {fsBold, 7, kRtBold | kRtItalic},  // no change
    };
    for (const Case& c : cases) {
        // A new text for each case, since the setters change the text and the next case would
        // start from the wrong style.
        TRTFText text(nullptr);
        text.SetRTF(kMixedRTF);
        EXPECT_TRUE(text.SetFontStyle(c.style, c.part));
        EXPECT_EQ(text.Properties.Style, c.expected) << c.part << text.RTF;
    }
    TRTFText text(nullptr);
    text.SetRTF(kMixedRTF);
    EXPECT_TRUE(text.SetFontName("Courier New"));
    EXPECT_TRUE(text.SetFontSize(18));
    EXPECT_TRUE(text.SetFontColor(0x0000FF));
    // The value for no colour is refused, and the colour set just before has to survive it.
    EXPECT_FALSE(text.SetFontColor(kNoColorAlt));
    EXPECT_EQ(text.Properties.FontName, "Courier New");
    EXPECT_EQ(text.Properties.Size, 18);
    EXPECT_EQ(text.Properties.Color, 0x0000FF);
    EXPECT_NE(text.RTF.find("Courier New"), std::string::npos);
    // Size 18 is written into the text as 36 half points.
    EXPECT_NE(text.RTF.find("fs36"), std::string::npos);
    TFont font;
    ASSERT_TRUE(text.GetFont(font));
    EXPECT_EQ(font.Name(), "Courier New");
    // Name, size and colour were changed one after the other without touching the style, so the
    // first characters are still bold and italic, now given in the bits of TFont.
    EXPECT_EQ(font.Style(), fsBold | fsItalic);
}

// A text nested deeper than the editor reads: every restyle and the text
// dialog leave it as it was and say so; a new plain text still replaces it.
TEST(RTFText, ARestyleThatCannotReadTheTextLeavesItAndSaysSo) {
    // The 3000 opening braces are matched by 3000 closing ones, so the text is well formed and
    // only its depth is too much. The letters are written as numbered escapes, each with a
    // question mark as its substitute.
    const std::string deep = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + std::string(3000, '{') +
                             "Za\\u380?\\u243?\\u322?\\u263? g\\u281?\\u347?l\\u261? ja\\u378?\\u324?" + std::string(3000, '}') + "}";
    QStringList warnings;
    SetFigureWarning([&](const QString& text) { warnings << text; });
    const auto restoreWarnings = qScopeGuard([] { SetFigureWarning(nullptr); });
    struct Change {
        const char* name;
        std::function<bool(TRTFText&)> apply;
    };
    const Change changes[] = {
        {"font size", [](TRTFText& t) { return t.SetFontSize(24); }},
        {"font name", [](TRTFText& t) { return t.SetFontName("Courier New"); }},
        {"style", [](TRTFText& t) { return t.SetFontStyle(fsBold, 1); }},
        {"colour", [](TRTFText& t) { return t.SetFontColor(0x0000FF); }},
        {"dialog", [](TRTFText& t) { return t.EditText(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        TRTFText text(nullptr);
        text.SetRTF(deep);
        // A copy, not a reference, as the change below works on the same figure.
        const TRTFProperty before = text.Properties;
        // Cleared after SetRTF and before the change, so the single warning expected below belongs
        // to the change alone.
        warnings.clear();
        EXPECT_FALSE(change.apply(text));
        EXPECT_EQ(text.RTF, deep);
        EXPECT_EQ(text.Properties.FontName, before.FontName);
        EXPECT_EQ(text.Properties.Size, before.Size);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0], LocalizedText("IDS_TEXTUNREADABLE"));
    }
    TRTFText text(nullptr);
    text.SetRTF(deep);
    TFont font;
    font.SetName("Arial");
    // Builds a new text instead of restyling the old one, so it does not need to read what it
    // replaces.
    text.SetPlainText("neu", font);
    EXPECT_EQ(text.RTF.find("\\u380?"), std::string::npos);
    EXPECT_NE(text.RTF.find("neu"), std::string::npos);
}

// A text of more words than the label draws says so where it is set (once),
// and keeps all of its words for saving.
TEST(RTFText, ATextCutOnTheLabelSaysSoAndStaysWhole) {
    QStringList warnings;
    SetFigureWarning([&](const QString& text) { warnings << text; });
    const auto restoreWarnings = qScopeGuard([] { SetFigureWarning(nullptr); });
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    // A word and the blank behind it count separately: twice (half the limit + 1000) is the limit
    // plus 2000, while the words alone would stay below it.
    const size_t words = TRTFBasicDrawer::kMaxTokens / 2 + 1000;
    // Each round adds three bytes, two for the letter in UTF-8 and one for the blank; 40 more
    // leave room for the head or the end.
    rtf.reserve(words * 3 + 40);
    for (size_t i = 0; i < words; ++i) rtf += "ż ";
    rtf += "Koniec}";
    for (bool ring : {false, true}) {
        SCOPED_TRACE(ring ? "ring" : "box");
        warnings.clear();
        std::unique_ptr<TRTFText> text = ring ? std::make_unique<TRotateRTFText>(nullptr) : std::make_unique<TRTFText>(nullptr);
        text->SetRTF(rtf);
        text->SetRTF(rtf);  // the same text again says nothing more
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0], LocalizedFormat("IDS_TEXTCUT", {int64_t{TRTFBasicDrawer::kMaxTokens}}));
        const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(*text));
        auto* again = dynamic_cast<TRTFText*>(read.get());
        ASSERT_NE(again, nullptr);
        // Only the drawing is cut. The stored text comes back complete, up to its last word.
        EXPECT_EQ(again->RTF, rtf);
    }
    // A short text says nothing.
    warnings.clear();
    TRTFText text(nullptr);
    text.SetRTF(kMixedRTF);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST(RTFText, PlainTextsTakeTheFontOrTheStoredAttributes) {
    TRTFText text(nullptr);
    TFont font;
    font.SetName("Liberation Serif");
    font.SetSize(14);
    font.SetStyle(fsBold);
    font.SetColor(0x00FF00);
    text.SetPlainText("Erika Mustermann", font);
    EXPECT_EQ(text.Properties.FontName, "Liberation Serif");
    EXPECT_EQ(text.Properties.Size, 14);
    EXPECT_EQ(text.Properties.Style, kRtBold);
    EXPECT_EQ(text.Properties.Color, 0x00FF00);
    EXPECT_NE(text.RTF.find("Erika Mustermann"), std::string::npos);
    // Takes no font: the new text gets the attributes kept in Properties from the call before,
    // while the old words disappear.
    text.SetTextWithProperties("Nr. 042");
    EXPECT_NE(text.RTF.find("Nr. 042"), std::string::npos);
    EXPECT_EQ(text.RTF.find("Erika"), std::string::npos);
    EXPECT_EQ(text.Properties.FontName, "Liberation Serif");
    EXPECT_EQ(text.Properties.Style, kRtBold);
}

TEST(RTFText, SameTextDoesNotRepaintAndUnpaintedTextHitsOnlyOnItsFrame) {
    FakeMMWindow view;
    FakeChild child(view);
    TRTFText text(&child);
    // The figure is placed by its centre: 40 mm less half the width of 40 mm gives a left edge at
    // 20 mm, which is pixel 80.
    SetGeometry(text, 40, 30, 40, 20);
    text.SetRTF(kMixedRTF);
    // Counted after the first SetRTF, so only a repaint asked for by setting the same text again
    // would show.
    const size_t repaints = view.invalidated.size();
    text.SetRTF(kMixedRTF);
    EXPECT_EQ(view.invalidated.size(), repaints);
    // 4 pixels per mm: the box spans x 80..240, y 80..160.
    EXPECT_FALSE(text.HitTest({160, 120}));
    // One pixel inside the left edge at 80, which still counts as the frame.
    EXPECT_TRUE(text.HitTest({81, 120}));
    // Painting records where the text lies; from here on HitTest also answers for the text and not
    // just for the frame.
    text.Paint();
    EXPECT_TRUE(text.HitTest({160, 120}));  // on the text drawn
    // Still inside the box, which reaches down to 160, but below the single line of text.
    EXPECT_FALSE(text.HitTest({160, 150}));
}

TEST(RTFText, ASerialPrintShowsTheRecordsValuesInPlaceOfTheFields) {
    FakeMMWindow view;
    FakeChild child(view);
    TRTFText text(&child);
    SetGeometry(text, 50, 35, 90, 20);
    text.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 {\\field{\\*\\fldinst{Name}}{\\*\\fldrslt{Name}}}\\par}");
    text.Paint();
    const uint64_t stored = ImageChecksum(view);
    RTFTextRecordSet records;
    text.FillFromDataSet(&records);
    // Filling the values is not enough to show them; this flag of the window decides whether the
    // record's value or the field's own text is drawn.
    child.printingRecord = true;
    view.image.FillRect({0, 0, 400, 300}, gdi::SolidBrush(0xFFFFFF));
    text.Paint();
    EXPECT_NE(ImageChecksum(view), stored);
    child.printingRecord = false;
    view.image.FillRect({0, 0, 400, 300}, gdi::SolidBrush(0xFFFFFF));
    text.Paint();
    // The same picture as at the start shows that filling in the record left the stored text
    // alone.
    EXPECT_EQ(ImageChecksum(view), stored);
}

TEST(RTFText, IniExportWritesTheTextLinesAndAttributes) {
    TRotateRTFText circle(nullptr);
    SetGeometry(circle, 60, 60, 100, 100);
    circle.SetRTF(kMixedRTF);
    // Three decimals on purpose: the export rounds to two, so 1.256 has to appear as 1.26.
    circle.Kerning = 1.256;
    circle.RotTextStyle = 1;
    TMyMemIniFile ini;
    circle.WriteToIni(ini, QStringLiteral("Figur1"));
    const QString section = QStringLiteral("Figur1");
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("ClassName"), {}), QStringLiteral("TRotateRTFText"));
    const int lines = ini.ReadInteger(section, QStringLiteral("TextCount"), 0);
    ASSERT_GE(lines, 1);
    QString joined;
    for (int i = 0; i < lines; ++i) joined += ini.ReadString(section, QStringLiteral("Text%1").arg(i), {});
    EXPECT_TRUE(joined.contains(QStringLiteral("fett kursiv")));
    // The lines count from 0, so the entry numbered with the count itself must not exist and the
    // default comes back.
    EXPECT_TRUE(ini.ReadString(section, QStringLiteral("Text%1").arg(lines), QStringLiteral("-")) == QStringLiteral("-"));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Fontname"), {}), QStringLiteral("Arial"));
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("Fontsize"), 0), 12);
    EXPECT_TRUE(ini.ReadBool(section, QStringLiteral("FontBold"), false));
    EXPECT_TRUE(ini.ReadBool(section, QStringLiteral("IsRTF"), false));
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("RotTextStyle"), 0), 1);
    // The decimal sign may be a comma or a point, so it is made a point before comparing.
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Kerning"), {}).replace(',', '.'), QStringLiteral("1.26"));
}

TEST(RotateRTFText, StaysASquareAndHitsOnItsRing) {
    FakeMMWindow view;
    FakeChild child(view);
    TRotateRTFText circle(&child);
    SetGeometry(circle, 50, 37, 60, 60);
    // Either side sets the other one too: width 50 makes the height 50, and height 40 then makes
    // the width 40.
    circle.SetWidth(50);
    EXPECT_EQ(circle.Height, 50);
    circle.SetHeight(40);
    EXPECT_EQ(circle.Width, 40);
    // A rectangle of 200 by 100 pixels, so the figure has to settle on one length for both sides.
    circle.SetFromPixelRect({20, 20}, {220, 120});
    EXPECT_EQ(circle.Width, circle.Height);
    SetGeometry(circle, 50, 37, 70, 70);
    circle.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Sommerfest 2026 auf dem Ring\\par}");
    circle.Paint();
    // The ring is known only after Paint. Without a real inner radius the checks of the centre and
    // of the ring below would mean nothing.
    ASSERT_GT(circle.DrawnRing.InnerRadius, 2);
    const TPoint c{view.scale.MMToPixelX(50), view.scale.MMToPixelY(37)};
    EXPECT_FALSE(circle.HitTest(c));
    // Straight above the centre, on the ring of the text (placed over the top).
    const int32_t middle = (circle.DrawnRing.InnerRadius + circle.DrawnRing.OuterRadius) / 2;
    EXPECT_TRUE(circle.HitTest({c.x, c.y - middle}));
    // The same distance from the centre but on the opposite side, where no text was drawn: the
    // radius alone does not make a hit.
    EXPECT_FALSE(circle.HitTest({c.x, c.y + middle}));
    // A ring as large as the integer range still answers.
    circle.DrawnRing.OuterRadius = INT32_MAX;
    EXPECT_TRUE(circle.HitTest({c.x, c.y - middle}));

    const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(circle));
    auto* again = dynamic_cast<TRotateRTFText*>(read.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ElementBytes(*again)[0], ecRotateRTFText);
    EXPECT_EQ(again->Kerning, 1.0);
    const std::unique_ptr<TFigure> copy = again->Clone();
    EXPECT_EQ(SnapshotBytes(*copy), SnapshotBytes(*again));
}

// A stored placement is kept as it was read (any value but 0 draws along the
// bottom), so the record and the snapshot save it again unchanged; values
// beyond a byte are damage and read as the lower placement.
TEST(RotateRTFText, StoredPlacementsAreKept) {
    const struct {
        int32_t stored;
        // Values from 0 to 255 stay as they are; 256 and -1 do not fit into the byte and are read
        // as 1.
        uint8_t read;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {255, 255}, {256, 1}, {-1, 1}};
    for (const auto& c : cases) {
        TRotateRTFText circle(nullptr);
        SetGeometry(circle, 50, 37, 60, 60);
        std::vector<uint8_t> bytes = ElementBytes(circle);
        // The record ends with the tagged Integer placement and the tagged Double spacing.
        std::memcpy(&bytes[bytes.size() - 9 - 4], &c.stored, 4);
        const std::unique_ptr<TFigure> read = ReadElementBytes(bytes);
        auto& again = dynamic_cast<TRotateRTFText&>(*read);
        EXPECT_EQ(again.RotTextStyle, c.read) << c.stored;
        // For 256 and -1 the figure now holds 1, so its record cannot equal the damaged one and is
        // not compared.
        if (c.read == c.stored) EXPECT_EQ(ElementBytes(again), bytes) << c.stored;
        TRotateRTFText loaded(nullptr);
        LoadSnapshot(loaded, SnapshotBytes(again));
        EXPECT_EQ(loaded.RotTextStyle, c.read) << c.stored;
    }
}

TEST(RTFText, PrintedIntoAPdfTheTextIsText) {
    const std::optional<QString> printed = test::PrintedText([](TRegionScaleCanvas& canvas) {
        TRTFText address(nullptr);
        SetGeometry(address, 50, 30, 80, 25);
        // The hex escape takes exactly two digits, df, so the e behind it is an ordinary letter
        // and the word reads Hauptstraße.
        address.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\b Erika Mustermann}\\par Hauptstra\\'dfe 1\\par}");
        address.DrawToSheetCanvas(canvas);
        TRotateRTFText title(nullptr);
        SetGeometry(title, 60, 100, 80, 80);
        title.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs36 Sommerfest\\par}");
        title.DrawToSheetCanvas(canvas);
    });
    // Without the tool that reads the text back out of the PDF there is nothing to compare, so the
    // test is skipped and does not fail.
    if (!printed) GTEST_SKIP() << "no pdftotext";
    EXPECT_TRUE(printed->contains(QStringLiteral("Erika Mustermann"))) << printed->toStdString();
    EXPECT_TRUE(printed->contains(QStringLiteral("Hauptstra\u00DFe 1"))) << printed->toStdString();
}

// Words of other code pages typed into the rich-text dialog reach the label:
// the drawn text, a PDF print and a saved and read-back figure keep them.
// Chinese, Japanese and Korean letters print wherever a face of the system
// holds them (Hangul too from one that fontconfig counts for no Korean, as
// "Droid Sans Fallback" holds 가).
TEST(RTFText, WordsOfOtherCodePagesTypedInTheDialogArePrintedAndKept) {
    const QString words[] = {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Příliš žluťoučký kůň"),
                             QStringLiteral("Съешь же ещё"),      QStringLiteral("简体中文"),
                             QStringLiteral("ひらがな"),           QStringLiteral("한국어 글자"),
                             QStringLiteral("가")};
    std::vector<std::unique_ptr<TRTFText>> labels;
    for (const QString& word : words) {
        TDlgRTFText dialog;
        dialog.SetRTF("");
        dialog.show();
        // Goes through UTF-16 units; every letter of these words is a single unit, so one key
        // press carries one whole letter.
        for (const QChar c : word) {
            // The key code is 0, so the editor can only go by the text of the event.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(dialog.rtf, &press);
        }
        dialog.accept();
        auto label = std::make_unique<TRTFText>(nullptr);
        // Each label sits 30 mm below the one before and is 25 mm high, so the printed words
        // cannot run into each other. The count is taken before the new label is added, which puts
        // the first one at 30 mm.
        SetGeometry(*label, 50, 30 + 30 * float(labels.size()), 120, 25);
        label->SetRTF(dialog.GetRTF());
        // Saved and read back, the figure keeps the same bytes.
        const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(*label));
        auto* again = dynamic_cast<TRTFText*>(read.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->RTF, label->RTF);
        EXPECT_EQ(ElementBytes(*again), ElementBytes(*label));
        labels.push_back(std::move(label));
    }
    const std::optional<QString> printed = test::PrintedText([&](TRegionScaleCanvas& canvas) {
        for (const auto& label : labels) label->DrawToSheetCanvas(canvas);
    });
    if (!printed) GTEST_SKIP() << "no pdftotext";
    QString unheld;
    for (const QString& word : words) {
        // A word whose letters no face of this system holds is gathered and reported at the end
        // instead of failing the test, so the result does not depend on the fonts installed.
        if (test::FacesHold(word)) {
            EXPECT_TRUE(printed->contains(word)) << printed->toStdString();
        } else {
            unheld += QStringLiteral(" ") + word;
        }
    }
    test::SayUnheld(unheld);
}
