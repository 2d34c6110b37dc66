/*
 * Checks the objects embedded in a text: their HTML and sizes, the stream they are saved in, the
 * texts fields show, the class and file type registry, and painting into a bitmap. WriteToStream
 * saves an object; ReadFromStream fills an existing one and throws on damage, while
 * LoadFromObjStream makes the object from the class name in the stream and returns null instead.
 * Streams are passed on without a seek and some are read twice, so both ways of reading start at
 * the beginning. Field texts also depend on outside state, namely the owning text's PaintPage, the
 * program language and RtFieldClock, which the tests set before asking.
 */
#include "ModelFixtures.h"
#include "support/ObjectFileTypeScope.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectClasses.h"
#include "richtext/model/RtLanguageIds.h"
#include "richtext/model/RtObjectField.h"

#include "support/ProgramLanguage.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <gtest/gtest.h>

#include <vector>

namespace {

std::string Html(TRtObject& object) {
    TMemoryStream s;
    object.WriteHTML(s);
    return std::string(s.Bytes().begin(), s.Bytes().end());
}

// An object class with a long name, registered for the stream tests.
class TLongNamedObject : public TRtObject {
public:
    // 120 letters exceed the 98 that the stream keeps of a class name.
    std::string ClassName() const override { return std::string(120, 'L'); }
};

}  // namespace

TEST(EmbeddedObjects, HorizontalLineHtml) {
    TRtOHorzLine line;
    EXPECT_EQ(line.HeightTW(), 40);
    EXPECT_EQ(Html(line), "<hr SIZE=2/>\r\n");
    // 40 twips gave SIZE=2; at 20 twips the attribute is left out, and the content height reads
    // 10.
    line.SetHeightTW(20);
    EXPECT_EQ(Html(line), "<hr/>\r\n");
    EXPECT_EQ(line.GetContentHeight(), 10);
}

TEST(EmbeddedObjects, PageWidthObjects) {
    TRtRTFText text;
    TRtOHorzLine* line = new TRtOHorzLine();
    text.ObjRefs().AddObject(line);
    EXPECT_EQ(line->WidthTW(), 8470);
    // The line starts out with the page width in use, so a width set by hand does not show:
    // WidthTW still answers 8470.
    line->SetWidthTW(100);
    EXPECT_EQ(line->WidthTW(), 8470);
}

TEST(EmbeddedObjects, StreamRoundTrip) {
    TRtObjectField field;
    field.FieldName = "PAGE";
    field.FieldMask = "#";
    field.ObjName = "pageNo";
    // The tag is negative and too large for 16 bits, so a narrower or unsigned property would not
    // bring it back.
    field.ObjTag = -300000;
    field.SetWidthTW(2000);
    field.WriteRTFMode = wobBoth;
    // 300 characters do not fit a length kept in one byte.
    field.Extra = std::string(300, 'x');  // a long string
    TMemoryStream stream;
    field.WriteToStream(stream);
    const auto& bytes = stream.Bytes();
    ASSERT_GE(bytes.size(), 8u);
    // The stream opens with 3601 (0x0E11), low byte first: 0x11, then 0x0E.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 3601);
    // The last four bytes are the data type with its closing zero. The length 4 is passed because
    // a string built from the literal alone would stop before that zero.
    EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), std::string("???\0", 4));

    int32_t height = 0, width = 0, tag = 0;
    std::string name;
    // Size, name and tag also come back through the reference arguments, apart from the object
    // itself.
    std::unique_ptr<TRtObject> read = LoadFromObjStream(nullptr, stream, height, width, name, tag);
    ASSERT_NE(read, nullptr);
    auto* copy = dynamic_cast<TRtObjectField*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FieldName, "PAGE");
    EXPECT_EQ(copy->FieldMask, "#");
    EXPECT_EQ(copy->Extra, field.Extra);
    EXPECT_EQ(copy->WriteRTFMode, wobBoth);
    EXPECT_EQ(width, 2000);
    // The test sets no height; 720 is what the field started with.
    EXPECT_EQ(height, 720);
    EXPECT_EQ(name, "pageNo");
    EXPECT_EQ(tag, -300000);
    EXPECT_TRUE(copy->Loaded);

    TRtTagField tagField;
    tagField.SetCode("<b>");
    tagField.SetTagText("Name");
    std::unique_ptr<TRtObject> clone = tagField.Clone();
    auto* tagCopy = dynamic_cast<TRtTagField*>(clone.get());
    ASSERT_NE(tagCopy, nullptr);
    EXPECT_EQ(tagCopy->GetTagText(), "Name");
    EXPECT_EQ(tagCopy->GetCode(), "<b>");
    // These options are not set above: they are the tag field's own start, and the clone must have
    // them too.
    EXPECT_EQ(tagCopy->FrameOptions, rtfoCornersLeft | rtfoCornersRight | rtfoBackColor | rtfoFrameColor);
}

TEST(EmbeddedObjects, LinkedDataIsRequestedAfterReading) {
    TRtObject object;
    object.StreamName = "picture.bmp";
    TMemoryStream stream;
    object.WriteToStream(stream);
    EXPECT_EQ(std::string(stream.Bytes().end() - 4, stream.Bytes().end()), std::string(4, '\0'));

    TRtObject read;
    std::vector<std::pair<std::string, int32_t>> requests;
    read.OnLoadStream = [&requests](TRtObject&, const std::string& name, int32_t state, bool& done) {
        requests.emplace_back(name, state);
        // Setting done tells the object that its data has arrived; Loaded is true afterwards,
        // which keeps Activate from asking again.
        done = true;
    };
    read.ReadFromStream(stream);
    EXPECT_EQ(requests, (std::vector<std::pair<std::string, int32_t>>{{"picture.bmp", 0}}));
    EXPECT_TRUE(read.Loaded);
    read.Activate();  // loaded: no second request
    EXPECT_EQ(requests.size(), 1u);
}

TEST(EmbeddedObjects, LongClassNamesAreCut) {
    // The class is registered first, so that the null result at the end comes from the cut name
    // and not from a class nobody knows.
    RegisterRtObjectClass<TLongNamedObject>();
    TLongNamedObject object;
    TMemoryStream stream;
    object.WriteToStream(stream);
    const auto& bytes = stream.Bytes();
    // Bytes 2 and 3 hold the name's length with its closing zero, low byte first: 98 letters and
    // the zero make 99. The name itself starts at byte 4.
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 99);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 4 + 99), std::string(98, 'L') + std::string(1, '\0'));
    // The cut name is no registered class: nothing is made of the stream.
    int32_t h = 0, w = 0, t = 0;
    std::string n;
    EXPECT_EQ(LoadFromObjStream(nullptr, stream, h, w, n, t), nullptr);
}

// The date a text shows and prints is written as the program's language
// writes dates, whatever the system's locale.
TEST(EmbeddedObjects, DateFieldsAreWrittenInTheProgramsLanguage) {
    // The formats hold numbers only, no names of days or months, so the expected text does not
    // hang on a locale's names.
    const struct {
        ProgramLanguage language;
        const char* format;
    } cases[] = {{kGerman, "dd.MM.yy"}, {kEnglish, "M/d/yy"}, {kFrench, "dd/MM/yyyy"}, {kPolish, "d.MM.yyyy"},
                 {kRussian, "dd.MM.yyyy"}};
    TRtObjectField field;
    field.FieldName = "DATE";
    for (const auto& c : cases) {
        ScopedProgramLanguage language(c.language);
        std::string text;
        field.GetFieldText(false, text);
        EXPECT_EQ(text, QDate::currentDate().toString(QLatin1String(c.format)).toStdString()) << c.language;
    }
}

// A date or time field with a picture ("\\@") shows the date as the picture
// asks, four letters y a four-digit year.
TEST(EmbeddedObjects, DateFieldsFollowTheirPicture) {
    // Day 13 cannot pass for a month, hour 14 reads differently on a 12-hour clock, and the single
    // digits 5 and 9 show whether a picture pads with zeros.
    const QDateTime when(QDate(2026, 12, 13), QTime(14, 5, 9));
    const QLocale german(QLocale::German, QLocale::Germany);
    // Three letters y already give the four-digit year, a single one gives two digits. Quoted text
    // is taken as it stands, and a quote left open runs to the end. A backslash makes the next
    // character literal: in d\d\'M the first d is the day 13, then come a plain d, a plain quote
    // and the month, "13d'12".
    const struct {
        const char* picture;
        const char* shown;
    } cases[] = {
        {"dd.MM.yyyy", "13.12.2026"}, {"d.M.yy", "13.12.26"},         {"d. MMMM yyy", "13. Dezember 2026"},
        {"dddd, y", "Sonntag, 26"},   {"HH:mm:ss", "14:05:09"},       {"h:mm AM/PM", "2:05 PM"},
        {"hh a/p", "02 p"},           {"'Stand:' dd.MM.", "Stand: 13.12."}, {"'offen", "offen"},
        {"yyyy\\-MM\\-dd", "2026-12-13"}, {"d\\d\\'M", "13d'12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDatePicture(when, QString::fromUtf8(c.picture), german).toStdString(), c.shown) << c.picture;
    }
    // The picture is the part of the field's mask behind "\@". Its quotes are dropped, an unquoted
    // one ends before the next switch, and a mask without "\@" gives an empty string.
    EXPECT_EQ(DatePictureOf("\\@ \"dd.MM.yyyy\""), QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(DatePictureOf("\\@ HH:mm \\* MERGEFORMAT"), QStringLiteral("HH:mm"));
    EXPECT_EQ(DatePictureOf("\\* MERGEFORMAT"), QString());

    TRtObjectField field;
    field.FieldName = "DATE";
    // German without a picture writes a two-digit year, so the four digits expected below can only
    // come from the mask.
    field.FieldMask = "\\@ \"dd.MM.yyyy\"";
    ScopedProgramLanguage language(kGerman);
    std::string text;
    field.GetFieldText(false, text);
    EXPECT_EQ(text, QDate::currentDate().toString(QLatin1String("dd.MM.yyyy")).toStdString());
}

namespace {

// Date and time fields show the moment the clock is held at.
struct TClockHeldAt {
    explicit TClockHeldAt(QDateTime when) {
        still = when;
        // The lambda captures nothing and reads the static member, so there is one held moment for
        // all holders, the last one set.
        RtFieldClock = [] { return still; };
    }
    ~TClockHeldAt() { RtFieldClock = running; }
    // Initialized before the constructor's body runs, so it still gets the clock that was in
    // place, which the destructor puts back.
    TRtFieldClock running = RtFieldClock;
    static inline QDateTime still;
};

// What RTF's date and time words (1 "\\chdate" to 4 "\\chtime") show in a
// text of the language, as a field of its font's code page shows it.
QString ClockWordText(int32_t word, int32_t language) {
    std::string name, mask, text;
    RtClockWordField(word, language, name, mask);
    EXPECT_TRUE(RtClockFieldText(name, mask, text, language));
    // The text is bytes in a code page. It is decoded by the charset of RtClockLanguage(language),
    // not of the language asked for, because a language that no code page serves is written in the
    // program's.
    return WideToQString(CharsetToWide(text, RtLanguageCharset(RtClockLanguage(language))));
}

}  // namespace

// A date or time in a language whose letters no code page holds (Hindi,
// Tamil, Armenian, Georgian, Khmer ... and those that a code page holds but
// for a few, as Kazakh or Maltese) shows the program's forms and names, not
// "?"; so do their fields without a picture. In every language of every
// region the date words and such fields show no "?": letters a code page
// holds in another form take that form (a Romanian comma below as a
// cedilla, the Ukrainian apostrophe as a quotation mark, Arabic digits as
// Latin ones).
TEST(EmbeddedObjects, DatesShowTheirLanguagesLettersOrTheProgramsNeverQuestionMarks) {
    ScopedProgramLanguage program(kGerman);
    const TClockHeldAt sunday(QDateTime(QDate(2026, 3, 15), QTime(9, 5)));
    const int32_t lettersNoCodePageHolds[] = {
        0x042B, 0x0437, 0x0439, 0x0445, 0x0446, 0x0447, 0x0449, 0x044A, 0x044B, 0x044C, 0x044E, 0x0453,
        0x0454, 0x045B, 0x0461, 0x042C, 0x082C, 0x043F, 0x0440, 0x0444, 0x0450, 0x0428, 0x043A, 0x0429, 0x0463,
    };
    for (const int32_t language : lettersNoCodePageHolds) {
        SCOPED_TRACE(language);
        // The umlaut proves the decoding as well: read by another charset than the one it was
        // written in, the name of the month could come out wrong.
        EXPECT_EQ(ClockWordText(2, language), QStringLiteral("Sonntag, 15. M\u00e4rz 2026"));
        EXPECT_EQ(ClockWordText(1, language), QStringLiteral("15.03.26"));
        std::string text;
        EXPECT_TRUE(RtClockFieldText("TIME", "", text, language));
        EXPECT_EQ(text, "09:05");
    }
    // Every language by its primary id, and the regions of the language table.
    std::vector<int32_t> languages = {
        0x0404, 0x0804, 0x0C04, 0x1004, 0x1404, 0x0809, 0x0C09, 0x1009, 0x1409, 0x1809, 0x1C09, 0x4009, 0x0807,
        0x0C07, 0x1007, 0x1407, 0x080C, 0x0C0C, 0x100C, 0x140C, 0x0810, 0x0813, 0x0816, 0x080A, 0x0C0A, 0x2C0A,
        0x340A, 0x240A, 0x081D, 0x0814, 0x101A, 0x081A, 0x241A, 0x0C1A, 0x281A, 0x141A, 0x201A, 0x082C, 0x0843,
    };
    // A language id holds the primary language in its low ten bits and the region above them;
    // 0x0400 is the default region, so primary id 0x07 becomes 0x0407.
    for (int32_t primary = 1; primary < 0x80; ++primary) languages.push_back(0x0400 | primary);
    for (const int32_t language : languages) {
        SCOPED_TRACE(language);
        for (int32_t word = 1; word <= 4; ++word) EXPECT_FALSE(ClockWordText(word, language).contains(u'?'));
        for (const char* name : {"DATE", "TIME"}) {
            std::string text;
            EXPECT_TRUE(RtClockFieldText(name, "", text, language));
            EXPECT_EQ(CharsetToWide(text, RtLanguageCharset(RtClockLanguage(language))).find(u'?'), std::u16string::npos);
        }
    }
    // The days are picked by their names: 17 March 2026 is a Tuesday and 20 March a Friday, whose
    // Romanian and Ukrainian names hold the letters in question. Word 0 stands for a DATE field
    // without a picture instead of a date word.
    const struct {
        QDate day;
        int32_t language;
        int32_t word;
        const char16_t* shown;
    } forms[] = {
        {QDate(2026, 3, 17), 0x0418, 2, u"mar\u0163i, 17 martie 2026"},
        {QDate(2026, 3, 20), 0x0422, 2, u"\u043F\u2019\u044F\u0442\u043D\u0438\u0446\u044F, 20 \u0431\u0435\u0440\u0435\u0437\u043D\u044F 2026 \u0440."},
        {QDate(2026, 3, 15), 0x0401, 0, u"15\u200F/3\u200F/2026"},
    };
    for (const auto& form : forms) {
        const TClockHeldAt day(QDateTime(form.day, QTime(9, 5)));
        std::string text;
        if (form.word == 0) RtClockFieldText("DATE", "", text, form.language);
        const QString shown = form.word == 0 ? WideToQString(CharsetToWide(text, RtLanguageCharset(form.language)))
                                             : ClockWordText(form.word, form.language);
        EXPECT_EQ(shown, QString::fromUtf16(form.shown)) << form.language;
    }
}

TEST(EmbeddedObjects, DamagedStreamsEndTheRead) {
    TRtObjectField field;
    field.FieldName = "DATE";
    TMemoryStream good;
    field.WriteToStream(good);
    const std::vector<uint8_t> bytes = good.Bytes();

    // Each case damages the same good stream in one place, so a failure points to one check of the
    // reader.
    struct Case {
        const char* name;
        std::vector<uint8_t> input;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> badMagic = bytes;
    badMagic[0] ^= 0xFF;
    cases.push_back({"bad magic", badMagic});
    std::vector<uint8_t> longName = bytes;
    // Byte 2 is the low byte of the name's length; 100 is one more than the longest length the
    // writer puts there.
    longName[2] = 100;
    cases.push_back({"name length 100", longName});
    // 2 bytes of magic, 2 of length, 15 of name and 4 of signature make 23, so 30 bytes end a
    // little way into the properties.
    cases.push_back({"cut in the property block", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30)});
    cases.push_back({"cut before the data type", std::vector<uint8_t>(bytes.begin(), bytes.end() - 2)});
    std::vector<uint8_t> badSignature = bytes;
    badSignature[4 + 15] = 'X';  // "TRtObjectField\0" then "TPF0"
    cases.push_back({"bad signature", badSignature});
    for (const Case& c : cases) {
        TRtObjectField read;
        TMemoryStream s(c.input);
        EXPECT_THROW(read.ReadFromStream(s), ERtEngineError) << c.name;
        int32_t h = 0, w = 0, t = 0;
        std::string n;
        // The same stream goes in again after the failed read; here the damage must show as null,
        // not as an exception.
        EXPECT_EQ(LoadFromObjStream(nullptr, s, h, w, n, t), nullptr) << c.name;
    }
}

TEST(EmbeddedObjects, UnknownPropertiesAreSkippedAndOtherClassesPassedOver) {
    TMemoryStream s;
    StreamWriteValue<uint16_t>(s, 3601);
    StreamWriteValue<uint16_t>(s, 10);
    // Ten bytes are the nine letters and the literal's closing zero, which the length written
    // before counts too.
    s.WriteBuffer("TRtObject", 10);
    {
        TRtComponentWriter w(s, "TRtObject", "obj1");
        w.WriteString("Unknown", "skip me");
        w.WriteInteger("ObjTag", 12);
        w.WriteInteger("ObjName", 5);  // the wrong type: skipped
        // Closes the property block; the data type has to follow right behind it.
        w.Finish();
    }
    s.WriteBuffer("BMP", 4);
    TRtObject read;
    read.ReadFromStream(s);
    EXPECT_EQ(read.ObjTag, 12);
    EXPECT_EQ(read.ObjName, "");
    EXPECT_EQ(read.Name, "obj1");
    EXPECT_EQ(read.DataType, "BMP");

    TRtObjectField other;  // another class: its properties are passed over
    other.ReadFromStream(s);
    EXPECT_EQ(other.ObjTag, 0);
    // The data type lies behind the properties, so reading it proves that the foreign block was
    // stepped over to its end.
    EXPECT_EQ(other.DataType, "BMP");
}

TEST(EmbeddedObjects, FieldTexts) {
    TRtRTFText text;
    Fill(text, {"p1", "p2"});
    // The break puts "p2" on a second page, which is where the "2" of NUMPAGES comes from.
    Par(text, 1)->flags |= pfPageBreak;
    auto field = std::make_unique<TRtObjectField>();
    field->SetOwningText(&text);
    std::string shown;
    struct Case {
        const char* name;
        int32_t page;
        bool measuring;
        const char* text;
    };
    // Names match in upper or lower case. The page fields count from PaintPage, and page 1 has no
    // page before it, so "priorpage" shows a blank there. An unknown name is shown in angle
    // brackets.
    const Case cases[] = {
        {"priorpage", 1, false, " "}, {"PRIORPAGE", 2, false, "1"}, {"PAGE", 2, false, "2"},
        {"NextPage", 2, false, "3"},  {"NUMPAGES", 0, false, "2"},  {"PARNUM", 0, false, "1"},
        {"unknown", 0, false, "<unknown>"},
    };
    for (const Case& c : cases) {
        field->FieldName = c.name;
        text.PaintPage = c.page;
        field->GetFieldText(c.measuring, shown);
        EXPECT_EQ(shown, c.text) << c.name;
    }
    EXPECT_TRUE(field->PageDependent);
    // Measuring a page number gives the widest it can be.
    for (int i = 0; i < 10; ++i) text.InsertParagraphText(99, "p", nullptr, 1);
    // Twelve paragraphs, each but the first with a break, make twelve pages. That count has two
    // digits, hence "99" below.
    for (TParagraph* p = Par(text, 1); p; p = p->next) p->flags |= pfPageBreak;
    field->FieldName = "PAGE";
    field->GetFieldText(true, shown);
    EXPECT_EQ(shown, "99");
    TRtTagField tag;
    tag.GetFieldText(false, shown);
    EXPECT_EQ(shown, "<>");
    // Without a text the tag shows "<>"; with one, the text stands between two spaces.
    tag.SetTagText("Nm");
    tag.GetFieldText(false, shown);
    EXPECT_EQ(shown, " Nm ");
}

TEST(EmbeddedObjects, ClassRegistryAndFileTypes) {
    // Class names are found whatever their case; a name that is not registered throws instead of
    // giving null.
    EXPECT_NE(CreateObjectByClassName("trtohorzline"), nullptr);
    EXPECT_THROW(CreateObjectByClassName("TRtOImageObject"), ERtEngineError);
    EXPECT_EQ(FindObjectClassForExtension("xyz"), "");
    // Both lines name the same extension, since neither case nor the leading dot counts.
    const ObjectFileTypeScope objects(".XYZ", "TRtObject");
    const ObjectFileTypeScope lines(".xyz", "TRtOHorzLine");
    EXPECT_EQ(FindObjectClassForExtension("xyz"), "TRtOHorzLine");  // the last line wins
    std::unique_ptr<TRtObject> made = CreateObjectForExtension(".Xyz");
    ASSERT_NE(made, nullptr);
    // A line built directly starts with 40 twips; the one made for an extension has 10.
    EXPECT_EQ(made->HeightTW(), 10);
    // With true as the last argument the object is linked: it is made with the path in StreamName,
    // though no such file is at hand.
    std::unique_ptr<TRtObject> linked = CreateObjectForFile(nullptr, "/nowhere/pic.xyz", true);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->StreamName, "/nowhere/pic.xyz");
}

TEST(EmbeddedObjects, ValuesThatDifferFromAClassesOwnStartSurviveTheStream) {
    TRtOHorzLine line;  // starts with the page width and 40 twips
    // A field starts with 720 twips. Were such values left out of the stream as defaults, the line
    // read back would keep its own start, page width and 40 twips.
    line.SetUsePageWidth(false);
    line.SetHeightTW(720);
    TMemoryStream stream;
    line.WriteToStream(stream);
    TRtOHorzLine read;
    read.ReadFromStream(stream);
    EXPECT_FALSE(read.UsePageWidth());
    EXPECT_EQ(read.HeightTW(), 720);
}

// An object as a bitmap: its size at 96 pixels per inch, painted by the object itself.
TEST(EmbeddedObjects, AnObjectPaintsItselfIntoABitmapOfItsSize) {
    // At 1440 twips to the inch and 96 pixels per inch, 1440 twips are 96 pixels and 150 twips are
    // 10.
    TRtOHorzLine line;
    line.WidthTwips = 1440;
    line.HeightTwips = 150;
    // Starting at -1 shows that the call itself writes the zeros; the bitmap's size is read from
    // its image.
    int32_t width = -1, height = -1;
    const std::unique_ptr<gdi::BitmapCanvas> bitmap = line.GetAsBitmap(width, height);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    const QImage image = bitmap->bitmap().image();
    EXPECT_EQ(image.size(), QSize(96, 10));
    EXPECT_EQ(QColor(image.pixel(48, 5)), QColor(Qt::black));

    // A width of zero leaves nothing to paint on, so the result is null, which a caller has to
    // expect.
    TRtOHorzLine sizeless;
    sizeless.WidthTwips = 0;
    EXPECT_EQ(sizeless.GetAsBitmap(width, height), nullptr);
}
