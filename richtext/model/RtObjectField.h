#pragma once
// Field objects: TRtObjectField, whose text is computed (page numbers, page
// count, date, time, paragraph number), and TRtTagField, a tag shown in the
// text.

#include "richtext/model/RtObject.h"

class QDateTime;
class QLocale;
class QString;

// Frame options (TRtObjectFieldFrameOpt), as bit masks.
constexpr uint8_t rtfoBox = 0x01;
constexpr uint8_t rtfoCornersLeft = 0x02;
constexpr uint8_t rtfoCornersRight = 0x04;
constexpr uint8_t rtfoBackColor = 0x08;
constexpr uint8_t rtfoFrameColor = 0x10;

class TRtObjectField : public TRtObject {
public:
    std::string ClassName() const override { return "TRtObjectField"; }
    std::string FieldName;
    std::string FieldMask;
    // The result another program computed for a field the engine does not
    // compute; shown and written back as it was read.
    std::string ResultText;
    // The result's letters where ResultText, bytes of the field character's
    // font, cannot hold them all (several scripts); empty otherwise.
    std::u16string ResultWide;
    // A locked field shows the result it has instead of computing its text.
    bool Locked = false;
    // The language (RTF's \lang) a locked field's result is written in, 0
    // for none: other readers read a locked date's result again as a date of
    // that language.
    int32_t Language = 0;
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
    // else "<" + FieldName + ">" (a field without a result).
    virtual void GetFieldText(bool measuring, std::string& text);
    // Whether a text GetFieldText gave stands for a field without a result.
    bool ShowsNoResult(const std::string& text) const { return ResultText.empty() && text == "<" + FieldName + ">"; }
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
// The picture of a mask's "\@" switch (quoted or one word), empty without one.
QString DatePictureOf(const std::string& mask);

// The moment that date and time fields show: the current one, unless a
// caller holds the clock still (so that two writings show the same moment).
using TRtFieldClock = QDateTime (*)();
extern TRtFieldClock RtFieldClock;

// What a date or time field shows now (by the picture of its mask's "\@"
// switch, else the language's short form); false for fields of other names.
bool RtClockFieldText(const std::string& name, const std::string& mask, std::string& text);

// The process-wide routine that computes a field's text; DefaultFieldText
// unless the application installs another.
using TRtFieldTextRoutine = void (*)(TRtObjectField& field, std::string& text);
extern TRtFieldTextRoutine RtFieldTextRoutine;
void DefaultFieldText(TRtObjectField& field, std::string& text);
