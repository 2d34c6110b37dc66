#pragma once
// Field objects: TRtObjectField, whose text is computed (page numbers, page
// count, date, time, paragraph number), and TRtTagField, a tag shown in the
// text.

#include "richtext/model/RtObject.h"

#include <string>
#include <string_view>
#include <vector>

class QDateTime;
class QLocale;
class QString;

// Frame options (TRtObjectFieldFrameOpt), as bit masks.
constexpr uint8_t rtfoBox = 0x01;
constexpr uint8_t rtfoCornersLeft = 0x02;
constexpr uint8_t rtfoCornersRight = 0x04;
constexpr uint8_t rtfoBackColor = 0x08;
constexpr uint8_t rtfoFrameColor = 0x10;

// The data of a form field (a text field, a check box or a drop-down list,
// as word processors keep it in the "\*\formfield" group of the field's
// instruction): its words with their values and its texts (its name, its
// default text, the list's entries ...), in the order read, so that it is
// written back as it was read.
struct TRtFormData {
    struct TWord {
        std::string name;  // without its backslash: "fftype", "ffres" ...
        int32_t value = 0;
        bool hasValue = false;
        friend bool operator==(const TWord&, const TWord&) = default;
    };
    struct TText {
        std::string name;  // "ffname", "ffdeftext", "ffl" ...
        std::u16string letters;
        friend bool operator==(const TText&, const TText&) = default;
    };
    // A form field keeps at most this many words and texts, each text this long.
    static constexpr size_t kMaxWords = 64;
    static constexpr size_t kMaxTexts = 64;
    static constexpr size_t kMaxLetters = 255;
    std::vector<TWord> words;
    std::vector<TText> texts;
    bool Empty() const { return words.empty() && texts.empty(); }
    // The value of a word; `otherwise` where it is not given with a value.
    int32_t Value(std::string_view name, int32_t otherwise) const;
    // The texts of that name, in order (the list's entries: "ffl").
    std::vector<std::u16string> Texts(std::string_view name) const;
    // The form the object stream keeps it in (one line per word and text) and back.
    std::string Encoded() const;
    static TRtFormData Decoded(std::string_view encoded);
    friend bool operator==(const TRtFormData&, const TRtFormData&) = default;
};

// Whether a field of that name is a form field: its text is its result (or,
// for a check box or drop-down list, its data), never its name.
bool RtIsFormFieldName(std::string_view fieldName);
// What a check box or a drop-down list shows, by its data: a drop-down list
// its chosen entry ("\ffres", where that is 25 or none "\ffdefres", else the
// first entry), a check box a box, U+25A1 clear and U+25A0 checked (letters
// that the double-byte code pages and every common face hold). False for
// other fields: a text field shows its text, the result the file gives it.
bool RtFormFieldShows(std::string_view fieldName, const TRtFormData& form, std::u16string& shown);

class TRtObjectField : public TRtObject {
public:
    std::string ClassName() const override { return "TRtObjectField"; }
    std::string FieldName;
    std::string FieldMask;
    // The mask's letters where FieldMask, bytes of the field character's
    // font, cannot hold them all; empty otherwise. Written instead of its bytes.
    std::u16string MaskWide;
    // The result another program computed for a field the engine does not
    // compute; shown and written back as it was read.
    std::string ResultText;
    // The result's letters where ResultText, bytes of the field character's
    // font, cannot hold them all (several scripts); empty otherwise.
    std::u16string ResultWide;
    // The file gave the field a result of nothing (LibreOffice's author of a
    // document without one, "{\fldrslt }"): it shows nothing, where a field
    // given no result shows its name in angle brackets.
    bool EmptyResult = false;
    // A locked field shows the result it has instead of computing its text.
    bool Locked = false;
    // The language (RTF's \lang) a locked field's result is written in, 0
    // for none: other readers read a locked date's result again as a date of
    // that language. A date or time field shows the names of its language,
    // its mask and text in the language's code page (RtClockFieldText), in a
    // font of that code page.
    int32_t Language = 0;
    // A form field's data, written back with its instruction.
    TRtFormData Form;
    bool Measuring = false;
    uint8_t FrameOptions = 0;
    gdi::Color FrameColor = 0;
    gdi::Color FieldBackColor = 0;
    int32_t ParNumber = 0;        // the paragraph the field stands in ("PARNUM")
    bool PageDependent = false;   // the text depends on the page
    int32_t BoundsWidth = -1;     // as the bounds event reported them
    int32_t BoundsHeight = -1;
    int32_t BoundsBaseLine = -1;

    // The text to show: a locked field's result, else the editor's field
    // event, else the process-wide field text routine, else the result text,
    // else "<" + ShownName() + ">" (a field without a result; a form field,
    // a reference, REF, or a link without one shows nothing, as does one
    // whose result is empty).
    virtual void GetFieldText(bool measuring, std::string& text);
    // The name a field without a result shows: its own, a merge field's
    // (MERGEFIELD) the name it names, the first word of its mask.
    std::string ShownName() const;
    // Whether a text GetFieldText gave stands for a field without a result.
    bool ShowsNoResult(const std::string& text) const { return ResultText.empty() && text == "<" + ShownName() + ">"; }
    // Whether a text GetFieldText gave is the result read, whose letters
    // ResultWide holds: those are shown and written instead of its bytes.
    bool ShowsWideResult(const std::string& text) const { return !ResultWide.empty() && text == ResultText; }
    int32_t GetContentWidth() override;
    int32_t GetContentHeight() override;
    void WriteProperties(TRtComponentWriter& writer) const override;
    bool ReadProperty(const std::string& name, const TRtPropertyValue& value) override;

private:
    void AskBounds();
};

class TRtTagField : public TRtObjectField {
public:
    TRtTagField();
    std::string ClassName() const override { return "TRtTagField"; }
    virtual void SetCode(const std::string& code) { code_ = code; }
    virtual void SetTagText(const std::string& tag) { tag_ = tag; }
    virtual std::string GetCode() const { return code_; }
    virtual std::string GetTagText() const { return tag_; }
    // " " + Tag + " ", or "<>" without a tag.
    void GetFieldText(bool measuring, std::string& text) override;
    void WriteHTML(TStream& stream) override;
    void WriteProperties(TRtComponentWriter& writer) const override;
    bool ReadProperty(const std::string& name, const TRtPropertyValue& value) override;

private:
    std::string code_;
    std::string tag_;  // published as "Tag"
};

// A date and time by the picture of a field's "\@" switch, as word
// processors give it: d, dd (day), ddd, dddd (weekday names), M, MM (month),
// MMM, MMMM (month names), y, yy (two-digit year), yyy, yyyy (four-digit
// year), h, hh (12-hour clock), H, HH (24-hour clock), m, mm, s, ss, AM/PM,
// am/pm, A/P, a/p; text in single quotation marks, a character after a
// backslash, and every other character as it stands. Names in the locale's
// language.
QString FormatDatePicture(const QDateTime& when, const QString& picture, const QLocale& locale);
// The picture of a mask's "\@" switch (quoted or one word), empty without
// one; the mask is bytes of that charset (Windows-1252 for 0).
QString DatePictureOf(const std::string& mask, uint8_t charset = 0);

// The moment that date and time fields show: the current one, unless a
// caller holds the clock still (so that two writings show the same moment).
using TRtFieldClock = QDateTime (*)();
extern TRtFieldClock RtFieldClock;

// The language whose forms and names a date or time field of a language
// shows: the language itself where its code page holds all their letters
// (some in the form its writers use there: a Romanian comma below as a
// cedilla; a digit as the Latin one), else 0, the program's.
int32_t RtClockLanguage(int32_t language);
// What a date or time field shows now (by the picture of its mask's "\@"
// switch, else the language's short form); false for fields of other names.
// A field of a language (a Windows language id, RTF's "\lang") shows that
// language's names, its mask and text bytes of the language's code page
// (RtLanguageCharset); one without (0) the program's, in Windows-1252.
bool RtClockFieldText(const std::string& name, const std::string& mask, std::string& text, int32_t language = 0);
// The name and mask of the field that RTF's date and time words stand for
// ("\chdate" 1, "\chdpl" 2, "\chdpa" 3, "\chtime" 4, "\chpgn" 5) in a text of
// that language (0: the program's): DATE with the picture of the language's
// short form (long for "\chdpl"), TIME with that of its short time, PAGE; so
// that other readers show what they show.
void RtClockWordField(int32_t word, int32_t language, std::string& name, std::string& mask);

// The process-wide routine that computes a field's text; DefaultFieldText
// unless the application installs another.
using TRtFieldTextRoutine = void (*)(TRtObjectField& field, std::string& text);
extern TRtFieldTextRoutine RtFieldTextRoutine;
void DefaultFieldText(TRtObjectField& field, std::string& text);
