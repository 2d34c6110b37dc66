/*
 * Computes the text shown by fields embedded in a rich text, such as page numbers, dates, form
 * fields and tags. GetFieldText asks in turn a locked result, the editor's handler and the
 * replaceable text routine, and falls back to the stored result or the field's name. The default
 * routine answers page and paragraph fields itself and hands DATE and TIME to the clock functions,
 * which format a picture in the field's language and encode it in that language's code page.
 * Properties and form data are written and read here as matching pairs, so a change to one side
 * needs the same change to the other.
 */
#include "richtext/model/RtObjectField.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"
#include "foundation/Stream.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtCustomRtfEditClass.h"
#include "richtext/model/RtLanguageIds.h"
#include "richtext/model/RtRTFText.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QTime>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

TRtFieldTextRoutine RtFieldTextRoutine = &DefaultFieldText;
// Called without a null check, so a replacement must be a real function; the text routine above
// may be null and is then skipped.
TRtFieldClock RtFieldClock = &QDateTime::currentDateTime;

namespace {

// The name at index i stands for bit i of the frame options, both when writing and when reading,
// so the order must follow the option bits.
const char* const kFrameOptionNames[] = {"rtfoBox", "rtfoCornersLeft", "rtfoCornersRight", "rtfoBackColor",
                                         "rtfoFrameColor"};

std::vector<std::string> FrameOptionNames(uint8_t options) {
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) {
        if (options & (1u << i)) names.emplace_back(kFrameOptionNames[i]);
    }
    return names;
}

// The widest text a number of as many digits as a page number of the owner's can take.
std::string WidestPageNumber(TRtRTFText* owner) {
    if (!owner) return "9";
    // Digits settled by the layout come first; otherwise the page count decides. With three digits
    // the result is "999".
    const int32_t digits = owner->FieldPageDigits > 0 ? owner->FieldPageDigits : owner->PageNumberDigits(owner->CountPages());
    return std::string(size_t(digits), '9');
}

}  // namespace

namespace {

// A form field's or a reference's text (REF: the text of the place it names,
// which the engine does not compute) is its result, never its name.
bool ShowsOnlyItsResult(std::string_view fieldName) {
    return RtIsFormFieldName(fieldName) || SameTextAscii(fieldName, "REF") || SameTextAscii(fieldName, "HYPERLINK");
}

}  // namespace

// For a MERGEFIELD the name comes from the mask: the mask City \* Upper shows City, and "First
// Name" \* Upper shows First Name. Other fields show FieldName.
std::string TRtObjectField::ShownName() const {
    if (!SameTextAscii(FieldName, "MERGEFIELD")) return FieldName;
    // The first word of the mask, or the words between its quotation marks.
    size_t at = FieldMask.find_first_not_of(' ');
    if (at == std::string::npos) return FieldName;
    const bool quoted = FieldMask[at] == '"';
    if (quoted) ++at;
    // A closing mark that is missing lets the name run to the end of the mask.
    const size_t end = FieldMask.find(quoted ? '"' : ' ', at);
    std::string name = FieldMask.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return name.empty() ? FieldName : name;
}

// The first source that answers wins: a locked result, then the editor's handler if it sets done,
// then the text routine. Measuring is set only for the length of this call, so that the routine
// can tell a layout pass from painting.
void TRtObjectField::GetFieldText(bool measuring, std::string& text) {
    Measuring = measuring;
    text.clear();
    // A locked field without a result is still computed like an unlocked one.
    bool done = Locked && !ResultText.empty();
    if (done) text = ResultText;
    TRtRTFText* owner = OwningText();
    if (!done && owner && owner->Editor && owner->Editor->OnTextFieldGetText) {
        owner->Editor->OnTextFieldGetText(owner->Editor, *this, text, done);
    }
    if (!done && RtFieldTextRoutine) RtFieldTextRoutine(*this, text);
    const bool showsName = ResultText.empty() && !EmptyResult && !ShowsOnlyItsResult(FieldName);
    // An empty text from any source ends here. A DATE field with no result shows <DATE>, but one
    // marked EmptyResult stays empty, and so does a form field, REF or HYPERLINK without a result.
    if (text.empty()) text = showsName ? "<" + ShownName() + ">" : ResultText;
    Measuring = false;
}

void TRtObjectField::AskBounds() {
    // The bounds are reset before each question, so a value from an earlier answer cannot remain;
    // -1 means that no handler gave a size.
    BoundsWidth = BoundsHeight = BoundsBaseLine = -1;
    TRtRTFText* owner = OwningText();
    if (owner && owner->Editor && owner->Editor->OnTextFieldGetBounds) {
        owner->Editor->OnTextFieldGetBounds(owner->Editor, *this, BoundsWidth, BoundsHeight, BoundsBaseLine);
    }
}

int32_t TRtObjectField::GetContentWidth() {
    AskBounds();
    return BoundsWidth;
}

int32_t TRtObjectField::GetContentHeight() {
    AskBounds();
    return BoundsHeight;
}

void TRtObjectField::WriteProperties(TRtComponentWriter& w) const {
    TRtObject::WriteProperties(w);
    // Only values that differ from the empty or false default are written; ReadProperty is not
    // called for the rest, and they keep what the object started with.
    if (!FieldName.empty()) w.WriteString("FieldName", FieldName);
    if (!FieldMask.empty()) w.WriteString("FieldMask", FieldMask);
    if (!MaskWide.empty()) w.WriteString("FieldMaskWide", UnicodeToMarkedAnsi(WideToQString(MaskWide)));
    if (!ResultText.empty()) w.WriteString("FieldResult", ResultText);
    if (EmptyResult) w.WriteBoolean("FieldResultEmpty", true);
    if (Locked) w.WriteBoolean("FieldLocked", true);
    if (Language) w.WriteInteger("FieldLanguage", Language);
    if (!ResultWide.empty()) w.WriteString("FieldResultWide", UnicodeToMarkedAnsi(WideToQString(ResultWide)));
    if (!Form.Empty()) w.WriteString("FieldForm", Form.Encoded());
}

// A property is taken only when both its name and its kind match. Anything else goes on to the
// base class, which decides whether it is known.
bool TRtObjectField::ReadProperty(const std::string& name, const TRtPropertyValue& v) {
    if (name == "FieldName" && v.kind == TRtPropertyValue::Kind::Text) {
        FieldName = v.text;
        return true;
    }
    if (name == "FieldMask" && v.kind == TRtPropertyValue::Kind::Text) {
        FieldMask = v.text;
        return true;
    }
    if (name == "FieldMaskWide" && v.kind == TRtPropertyValue::Kind::Text) {
        MaskWide = MarkedAnsiToWide(v.text);
        return true;
    }
    if (name == "FieldResult" && v.kind == TRtPropertyValue::Kind::Text) {
        ResultText = v.text;
        return true;
    }
    if (name == "FieldResultEmpty" && v.kind == TRtPropertyValue::Kind::Boolean) {
        EmptyResult = v.boolean;
        return true;
    }
    if (name == "FieldLocked" && v.kind == TRtPropertyValue::Kind::Boolean) {
        Locked = v.boolean;
        return true;
    }
    if (name == "FieldLanguage" && v.kind == TRtPropertyValue::Kind::Integer) {
        Language = int32_t(v.integer);
        return true;
    }
    if (name == "FieldResultWide" && v.kind == TRtPropertyValue::Kind::Text) {
        ResultWide = MarkedAnsiToWide(v.text);
        return true;
    }
    if (name == "FieldForm" && v.kind == TRtPropertyValue::Kind::Text) {
        Form = TRtFormData::Decoded(v.text);
        return true;
    }
    return TRtObject::ReadProperty(name, v);
}

// ---- form fields

int32_t TRtFormData::Value(std::string_view name, int32_t otherwise) const {
    // The first word of that name with a value wins; a word without a value is passed over, so it
    // counts as absent.
    for (const TWord& word : words) {
        if (word.hasValue && word.name == name) return word.value;
    }
    return otherwise;
}

// Keeps the stored order, because a drop-down's result is an index into this list.
std::vector<std::u16string> TRtFormData::Texts(std::string_view name) const {
    std::vector<std::u16string> found;
    for (const TText& text : texts) {
        if (text.name == name) found.push_back(text.letters);
    }
    return found;
}

// A line per word ("w", its name, and a blank and its value where it has
// one) and per text ("t", its name, a blank, its letters as marked ANSI).
std::string TRtFormData::Encoded() const {
    std::string out;
    for (const TWord& word : words) {
        out += 'w' + word.name;
        if (word.hasValue) out += ' ' + std::to_string(word.value);
        out += '\n';
    }
    for (const TText& text : texts) out += 't' + text.name + ' ' + UnicodeToMarkedAnsi(WideToQString(text.letters)) + '\n';
    return out;
}

// Reads the lines that Encoded writes. Lines of another kind, lines shorter than two characters
// and entries beyond kMaxWords or kMaxTexts are dropped without an error.
TRtFormData TRtFormData::Decoded(std::string_view encoded) {
    TRtFormData form;
    while (!encoded.empty()) {
        // With no line break left, find gives npos and min turns it into the rest of the text, so
        // a last line without its break is still read.
        const size_t end = std::min(encoded.find('\n'), encoded.size());
        const std::string_view line = encoded.substr(0, end);
        encoded.remove_prefix(std::min(end + 1, encoded.size()));
        if (line.size() < 2) continue;
        const size_t blank = line.find(' ');
        // For "wffres 1" the blank is at 6, so the name is the five characters "ffres" and the
        // rest is "1". Only the first blank splits, so a text may hold blanks of its own.
        const std::string name(line.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1));
        const std::string_view rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        if (line[0] == 'w' && form.words.size() < kMaxWords) {
            TWord word{name, 0, blank != std::string_view::npos};
            // A value that is not a number becomes 0, yet the word still counts as having one.
            if (word.hasValue) word.value = QString::fromLatin1(rest.data(), qsizetype(rest.size())).toInt();
            form.words.push_back(std::move(word));
        } else if (line[0] == 't' && form.texts.size() < kMaxTexts) {
            std::u16string letters = MarkedAnsiToWide(rest);
            // Control characters are removed, a line break among them, which would split the entry
            // in two when it is encoded again.
            std::erase_if(letters, [](char16_t c) { return c < u' '; });
            letters.resize(std::min(letters.size(), kMaxLetters));
            form.texts.push_back({name, std::move(letters)});
        }
    }
    return form;
}

bool RtIsFormFieldName(std::string_view fieldName) {
    return SameTextAscii(fieldName, "FORMTEXT") || SameTextAscii(fieldName, "FORMCHECKBOX") ||
           SameTextAscii(fieldName, "FORMDROPDOWN");
}

// Gives the text of a check box or a drop-down. For other fields, FORMTEXT included, it returns
// false and leaves shown as it was.
bool RtFormFieldShows(std::string_view fieldName, const TRtFormData& form, std::u16string& shown) {
    // 25 stands for "the default".
    constexpr int32_t kDefaultResult = 25;
    // An absent result counts as the default and is looked up in ffdefres. With no ffres and an
    // ffdefres of 1, a check box is filled.
    int32_t result = form.Value("ffres", kDefaultResult);
    if (result == kDefaultResult) result = form.Value("ffdefres", 0);
    if (SameTextAscii(fieldName, "FORMCHECKBOX")) {
        // A default that is itself 25 says nothing more, so the box stays empty.
        shown = result == 0 || result == kDefaultResult ? u"\u25A1" : u"\u25A0";
        return true;
    }
    if (!SameTextAscii(fieldName, "FORMDROPDOWN")) return false;
    const std::vector<std::u16string> entries = form.Texts("ffl");
    // An index outside the list takes the first entry: with three entries, 3 or -1 gives entry 0.
    shown = entries.empty() ? std::u16string() : entries[result >= 0 && size_t(result) < entries.size() ? size_t(result) : 0];
    return true;
}

TRtTagField::TRtTagField() {
    FrameOptions = rtfoCornersLeft | rtfoCornersRight | rtfoBackColor | rtfoFrameColor;
    FrameColor = gdi::SystemColor(gdi::COLOR_BTNFACE);
    FieldBackColor = RtEngine().DefaultTextColor;
    OptionByte = 1;
}

// Replaces the whole chain of the base class: no handler, lock or stored result is asked. The tag
// gets a blank on each side, and an empty tag shows as "<>".
void TRtTagField::GetFieldText(bool, std::string& text) { text = tag_.empty() ? "<>" : " " + tag_ + " "; }

void TRtTagField::WriteHTML(TStream& stream) {
    if (!code_.empty()) stream.WriteBuffer(code_.data(), static_cast<int64_t>(code_.size()));
}

void TRtTagField::WriteProperties(TRtComponentWriter& w) const {
    TRtObjectField::WriteProperties(w);
    if (!code_.empty()) w.WriteString("Code", code_);
    if (!tag_.empty()) w.WriteString("Tag", tag_);
    // Written even when no option is set, because the constructor turns four options on and a
    // missing set would bring them back at reading.
    w.WriteSet("BoxOpt", FrameOptionNames(FrameOptions));
}

bool TRtTagField::ReadProperty(const std::string& name, const TRtPropertyValue& v) {
    using K = TRtPropertyValue::Kind;
    if (name == "Code" && v.kind == K::Text) {
        code_ = v.text;
    } else if (name == "Tag" && v.kind == K::Text) {
        tag_ = v.text;
    } else if (name == "BoxOpt" && v.kind == K::Set) {
        // Clears the constructor's options first, so the result holds just the listed names; an
        // unknown name is ignored.
        FrameOptions = 0;
        for (const std::string& e : v.names) {
            const auto it = std::find(std::begin(kFrameOptionNames), std::end(kFrameOptionNames), e);
            if (it != std::end(kFrameOptionNames)) FrameOptions |= uint8_t(1u << (it - std::begin(kFrameOptionNames)));
        }
    } else {
        return TRtObjectField::ReadProperty(name, v);
    }
    return true;
}

namespace {

// The length of the run of `letter` at `at`.
qsizetype RunOf(const QString& picture, qsizetype at) {
    qsizetype end = at;
    while (end < picture.size() && picture[end] == picture[at]) ++end;
    return end - at;
}

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

// A number of one or two digits as the picture's run asks for.
QString Digits(int value, qsizetype run) { return run >= 2 ? TwoDigits(value) : QString::number(value); }

// The morning or afternoon mark a picture names at `at` ("AM/PM", "am/pm",
// "A/P", "a/p"), with its length; 0 when none stands there.
qsizetype AmPmMark(const QString& picture, qsizetype at, const QTime& time, QString& mark) {
    for (const QString& form : {QStringLiteral("AM/PM"), QStringLiteral("am/pm"), QStringLiteral("A/P"),
                                QStringLiteral("a/p")}) {
        if (picture.mid(at, form.size()) != form) continue;
        // Whole-number division skips the slash: 5 / 2 gives "AM" or "PM", and 3 / 2 gives "A" or
        // "P". Noon, hour 12, already takes the second half.
        const qsizetype half = form.size() / 2;
        mark = time.hour() < 12 ? form.left(half) : form.right(half);
        return form.size();
    }
    return 0;
}

}  // namespace

// Walks the picture from left to right and takes at each place an AM/PM mark, an escaped letter, a
// quoted stretch or a run of one letter, in that order. For 5 March 2024, "d/MM/yy" gives
// "5/03/24". Names of days and months come from the locale.
QString FormatDatePicture(const QDateTime& when, const QString& picture, const QLocale& locale) {
    const QDate date = when.date();
    const QTime time = when.time();
    QString text;
    for (qsizetype at = 0; at < picture.size();) {
        const QChar c = picture[at];
        QString mark;
        // Tested before the runs, since otherwise the "m" letters in "am/pm" would be read as
        // minutes.
        if (const qsizetype length = AmPmMark(picture, at, time, mark)) {
            text += mark;
            at += length;
            continue;
        }
        if (c == u'\\') {
            // The letter after a backslash is copied as it is. A backslash at the very end adds
            // nothing, and the position passes the end and stops the loop.
            text += picture.mid(at + 1, 1);
            at += 2;
            continue;
        }
        if (c == u'\'') {
            const qsizetype end = picture.indexOf(u'\'', at + 1);
            // A quotation that is never closed takes the rest of the picture.
            text += picture.mid(at + 1, end < 0 ? -1 : end - at - 1);
            at = end < 0 ? picture.size() : end + 1;
            continue;
        }
        const qsizetype run = RunOf(picture, at);
        // Hours 0 and 12 both show as 12 on the twelve-hour clock, and 15 shows as 3.
        const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
        switch (c.unicode()) {
        case u'd':
            text += run >= 4   ? locale.dayName(date.dayOfWeek(), QLocale::LongFormat)
                    : run == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                               : Digits(date.day(), run);
            break;
        case u'M':
            text += run >= 4   ? locale.monthName(date.month(), QLocale::LongFormat)
                    : run == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                               : Digits(date.month(), run);
            break;
        // One or two letters give two digits, so 2005 becomes "05"; three or more give the full
        // year.
        case u'y': text += run >= 3 ? QString::number(date.year()) : TwoDigits(date.year() % 100); break;
        case u'h': text += Digits(hour12, run); break;
        case u'H': text += Digits(time.hour(), run); break;
        case u'm': text += Digits(time.minute(), run); break;
        case u's': text += Digits(time.second(), run); break;
        // Punctuation, blanks and unknown letters are copied as a whole run.
        default: text += picture.mid(at, run);
        }
        at += run;
    }
    return text;
}

// Takes the picture after the \@ switch: from \@ "d MMM" \* Upper it returns d MMM, and without
// quotation marks it returns just the first word. An empty result means that there is no picture,
// and RtClockFieldText then uses the locale's short form.
QString DatePictureOf(const std::string& mask, uint8_t charset) {
    // The mask must be decoded with the charset it was written in, or letters quoted in the
    // picture come out wrong.
    const QString text = charset == 0 ? AnsiToUnicode(mask) : WideToQString(CharsetToWide(mask, charset));
    const qsizetype at = text.indexOf(QStringLiteral("\\@"));
    if (at < 0) return {};
    const QString rest = text.mid(at + 2).trimmed();
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        return rest.mid(1, end < 0 ? -1 : end - 1);
    }
    return rest.section(u' ', 0, 0);
}

namespace {

// Letters of a language that its code page holds in the form its writers use
// there: the Romanian letters with a comma below as those with a cedilla, the
// apostrophe letter (Ukrainian, Breton) as the right quotation mark, the
// Persian and Urdu yeh as the Arabic one.
constexpr std::pair<char16_t, char16_t> kCodePageForms[] = {
    {u'\u0218', u'\u015E'}, {u'\u0219', u'\u015F'}, {u'\u021A', u'\u0162'},
    {u'\u021B', u'\u0163'}, {u'\u02BC', u'\u2019'}, {u'\u06CC', u'\u064A'},
};

// A letter as a charset holds it: itself, a digit it lacks as its Latin
// digit, or the form of kCodePageForms.
char16_t HeldForm(char16_t letter, uint8_t charset) {
    bool held = true;
    // The single letter is encoded only to learn whether the charset has it; the encoded bytes are
    // not used.
    WideToCharset(std::u16string_view(&letter, 1), charset, &held);
    if (held) return letter;
    // An Arabic-Indic five, for example, becomes "5" when the charset lacks it. digitValue gives
    // -1 for a letter that is no digit.
    if (const int digit = QChar(letter).digitValue(); digit >= 0) return char16_t(u'0' + digit);
    for (const auto& [own, form] : kCodePageForms) {
        if (letter == own) return form;
    }
    return letter;
}

// Text in the code page of a field's language (Windows-1252 without one);
// *lossless false where it lacks a letter.
std::string FieldLanguageText(const QString& text, int32_t language, bool* lossless = nullptr) {
    if (language == 0) return UnicodeToAnsi(text, lossless);
    const uint8_t charset = RtLanguageCharset(language);
    std::u16string letters = QStringToWide(text);
    // Letters are replaced before encoding, so lossless turns false only for those without a
    // substitute form either.
    for (char16_t& letter : letters) letter = HeldForm(letter, charset);
    return WideToCharset(letters, charset, lossless);
}

// Whether the code page of a language holds every letter of its dates and
// times: the names of its days and months, its morning and afternoon marks
// and the letters of its forms.
bool DatesHeld(int32_t language) {
    const QLocale locale = RtLanguageLocale(language);
    // Gathers the letters into one string, so that a single encoding tests them together; one that
    // is lost makes the language unfit.
    QString letters = locale.amText() + locale.pmText();
    for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
        letters += locale.dateFormat(form) + locale.timeFormat(form);
        for (int day = 1; day <= 7; ++day) letters += locale.dayName(day, form);
        for (int month = 1; month <= 12; ++month) letters += locale.monthName(month, form);
    }
    bool lossless = true;
    FieldLanguageText(letters, language, &lossless);
    return lossless;
}

}  // namespace

// Returns the language itself when its code page can hold its dates, otherwise 0, which leads to
// Windows-1252 text. Both clock functions call it first, so that the locale and the encoding come
// from the same language.
int32_t RtClockLanguage(int32_t language) {
    if (language <= 0) return 0;
    // An id unknown takes the program's language, which may change.
    static std::mutex guard;
    static std::map<std::pair<int32_t, int>, bool> held;
    // The program's language is part of the key, so a switch of language gets a fresh answer
    // instead of the one kept for the old language.
    const std::pair key(language, Localizer().LanguageIndex());
    // Held across the search and the insertion, as the map is shared by the callers on every
    // thread.
    const std::lock_guard lock(guard);
    const auto found = held.find(key);
    const bool holds = found != held.end() ? found->second : held.emplace(key, DatesHeld(language)).first->second;
    return holds ? language : 0;
}

// Answers TIME and DATE only; for another name it returns false and leaves text untouched, which
// DefaultFieldText relies on to try nothing further.
bool RtClockFieldText(const std::string& name, const std::string& mask, std::string& text, int32_t language) {
    const bool time = SameTextAscii(name, "TIME");
    if (!time && !SameTextAscii(name, "DATE")) return false;
    language = RtClockLanguage(language);
    const QLocale locale = RtLanguageLocale(language);
    const QDateTime now = RtFieldClock();
    // Uses the language left after RtClockLanguage, so that the mask is read in the same code page
    // in which RtClockWordField writes it.
    const QString picture = DatePictureOf(mask, language == 0 ? 0 : RtLanguageCharset(language));
    if (!picture.isEmpty()) {
        text = FieldLanguageText(FormatDatePicture(now, picture, locale), language);
    } else {
        text = FieldLanguageText(time ? locale.toString(now.time(), QLocale::ShortFormat)
                                      : locale.toString(now.date(), QLocale::ShortFormat),
                                 language);
    }
    return true;
}

// Turns a clock word into a field name and mask: 4 is the time, 5 the page number, 2 the long
// date, and any other number the short date. A page field gets no mask.
void RtClockWordField(int32_t word, int32_t language, std::string& name, std::string& mask) {
    constexpr int32_t kLongDate = 2, kTime = 4, kPage = 5;
    name = word == kTime ? "TIME" : word == kPage ? "PAGE" : "DATE";
    mask.clear();
    if (word == kPage) return;
    language = RtClockLanguage(language);
    const QLocale locale = RtLanguageLocale(language);
    QString picture = word == kTime ? locale.timeFormat(QLocale::ShortFormat)
                                    : locale.dateFormat(word == kLongDate ? QLocale::LongFormat : QLocale::ShortFormat);
    // The language's forms in the letters of a field's picture.
    picture.replace(QStringLiteral("AP"), QStringLiteral("AM/PM")).replace(QStringLiteral("ap"), QStringLiteral("am/pm"));
    // The mask puts the picture between quotation marks and DatePictureOf stops at the first one
    // it meets, so the picture must hold none itself. A time form HH:mm becomes \@ "HH:mm".
    picture.remove(u'"');
    mask = "\\@ \"" + FieldLanguageText(picture, language) + "\"";
}

// Computes the fields the engine knows by itself. An empty text is a valid answer: GetFieldText
// then shows the stored result or the name.
void DefaultFieldText(TRtObjectField& field, std::string& text) {
    TRtRTFText* owner = field.OwningText();
    const bool printing = owner && owner->Printing;
    // The offset shifts the page being printed or painted: page 2 with an offset of 4 shows 6.
    // Without an owner the page is 0.
    const int32_t page = (owner ? (printing ? owner->PrintPage : owner->PaintPage) + owner->PageNumberOffset : 0);
    const std::string& name = field.FieldName;
    const bool pageField = SameTextAscii(name, "PAGE") || SameTextAscii(name, "NEXTPAGE") ||
                           SameTextAscii(name, "PRIORPAGE");
    const bool countField = SameTextAscii(name, "NUMPAGES");
    // Set before any branch, so a field is marked during measuring as well as painting.
    if (pageField || countField) field.PageDependent = true;
    // Printing uses the real numbers even in a measuring call, since the page and the page count
    // are then taken from the owner's print values.
    const bool measuring = field.Measuring && !printing;
    int32_t count = 0;
    if (owner && countField && !measuring) count = printing ? owner->PrintPageCount : owner->CountPages();
    if ((pageField || countField) && measuring) {
        // A line is broken before its pages are counted: it measures at the digits the layout settled on.
        text = WidestPageNumber(owner);
    } else if (SameTextAscii(name, "PAGE")) {
        text = std::to_string(page);
    } else if (SameTextAscii(name, "NEXTPAGE")) {
        text = std::to_string(page + 1);
    } else if (SameTextAscii(name, "PRIORPAGE")) {
        // The first page has no page before it. A blank is given rather than an empty text, which
        // GetFieldText would replace with the stored result or the name.
        text = page <= 1 ? " " : std::to_string(page - 1);
    } else if (SameTextAscii(name, "NUMPAGES")) {
        text = std::to_string(count);
    } else if (SameTextAscii(name, "PARNUM")) {
        // ParNumber counts from 0, so the first paragraph shows "1".
        text = std::to_string(field.ParNumber + 1);
    } else if (!RtClockFieldText(name, field.FieldMask, text, field.Language)) {
        text.clear();
    }
}
