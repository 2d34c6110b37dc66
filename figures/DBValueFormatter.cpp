/*
 * Prints a data-set value according to the format code in the field's tag. FormatField finds the
 * kind of the code in ColFormats and passes the value to FormatNumber or FormatText, or returns
 * the data set's own text. Numbers are rounded as decimal digits first, and the locale then
 * supplies only separators and sign. The rows of ColFormats, the code constants and the cases of
 * FormatText describe the same codes and must change together.
 */
#include "figures/DBValueFormatter.h"

#include "content/DataSet.h"
#include "foundation/Codepage1252.h"
#include "foundation/Localizer.h"

#include <charconv>
#include <cmath>

// The index of a row is the code stored in a field's tag, so moving a row changes the meaning of
// stored codes. The captions are not parsed.
const std::array<TColFormat, 14> ColFormats{{
    {kColFormatText, "Standard"},
    {kColFormatNumber, "1000"},
    {kColFormatNumber, "1000,0"},
    {kColFormatNumber, "1000,00"},
    {kColFormatNumber, "1000,000"},
    {kColFormatNumber, "1.000"},
    {kColFormatNumber, "1.000,0"},
    {kColFormatNumber, "1.000,00"},
    {kColFormatNumber, "1.000,000"},
    {kColFormatTrim, "Trim: \"  xxx  \" -> \"xxx\""},
    {kColFormatTrim, "LTrim: \"  xxx  \" -> \"xxx  \""},
    {kColFormatTrim, "RTrim: \"  xxx  \" -> \"  xxx\""},
    {kColFormatTrim, "LTrimSpace: \"  xxx\" -> \"xxx \""},
    {kColFormatTrim, "RTrimSpace: \"xxx  \" -> \" xxx\""},
}};

namespace {

// Codes 1 to 4 print 0 to 3 decimals without grouping, codes 5 to 8 the same decimals with it.
constexpr int32_t kFirstNumberCode = 1;
constexpr int32_t kFirstGroupedCode = 5;
constexpr int32_t kLastNumberCode = 8;

// Without the cast, letters above 127 would be negative where char is signed, and umlauts would be
// trimmed as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimLeft(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

// The digits of |value| with exactly `decimals` places, the last rounded half
// away from zero on the shortest decimal form of the value.
std::string FixedDigits(double value, int decimals) {
    // Large enough for any finite double: the largest has 309 whole digits, and the smallest,
    // 5e-324, takes 326 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string digits(buffer, result.ptr);
    const size_t point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // Working on the shortest decimal form rounds 2.675 to 2.68, although its binary value lies
    // slightly below the half. The size test guards the index.
    const bool roundUp = fraction.size() > static_cast<size_t>(decimals) && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    std::string all = whole + fraction;
    // The carry runs left through the nines. With two decimals 9.996 gives "999", then "000", and
    // the inserted 1 makes "1000", which stands for 10.00.
    if (roundUp) {
        size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        if (i == 0)
            all.insert(all.begin(), '1');
        else
            ++all[i - 1];
    }
    return all;  // whole digits followed by the decimals, no point
}

QString Grouped(const QString& whole, const QString& separator) {
    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes in where a multiple of three digits is left: "1234567" is split before
        // the 2 and the 5.
        if (i > 0 && (whole.size() - i) % 3 == 0) out += separator;
        out += whole[i];
    }
    return out;
}

}  // namespace

const TColFormat& ColFormatOf(int32_t code) {
    if (code < 0 || code >= static_cast<int32_t>(ColFormats.size())) return ColFormats[0];
    return ColFormats[static_cast<size_t>(code)];
}

std::string TDBValueFormatter::FormatField(const TDataSet& dataSet, const TDataSetField& field) const {
    const TColFormat& format = ColFormatOf(field.tag);
    if (format.Kind == kColFormatNumber) {
        if (const std::optional<double> number = dataSet.FieldValueAsFloat(field.name))
            return FormatNumber(field.tag, *number);
        return dataSet.FieldValue(field.name);
    }
    if (format.Kind == kColFormatTrim) return FormatText(dataSet.FieldValue(field.name), field.tag);
    return dataSet.FieldValue(field.name);
}

std::string TDBValueFormatter::FormatNumber(int32_t code, double value) const {
    return FormatNumber(code, value, Localizer().LanguageLocale());
}

std::string TDBValueFormatter::FormatNumber(int32_t code, double value, const QLocale& locale) const {
    // Both tests must precede FixedDigits, which would take the letters of "nan" or "inf" for
    // digits.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (code < kFirstNumberCode || code > kLastNumberCode) {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return UnicodeToAnsi(plain.toString(value, 'g', 15));
    }
    // Code 7 gives 6 % 4 = 2 decimals and is grouped, so 1234.5 prints as 1.234,50 with German
    // separators.
    const int decimals = (code - kFirstNumberCode) % 4;
    const std::string digits = FixedDigits(value, decimals);
    const QString whole = QString::fromLatin1(digits.substr(0, digits.size() - decimals));
    QString text = code >= kFirstGroupedCode ? Grouped(whole, locale.groupSeparator()) : whole;
    if (decimals > 0) text += locale.decimalPoint() + QString::fromLatin1(digits.substr(digits.size() - decimals));
    // A negative value that rounds to zero loses its sign: -0.004 with two decimals prints as
    // 0.00.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero) text.prepend(locale.negativeSign());
    return UnicodeToAnsi(text);
}

std::string TDBValueFormatter::FormatText(const std::string& text, int32_t code) const {
    switch (code) {
    case 9: return TrimLeft(TrimRight(text));
    case 10: return TrimLeft(text);
    case 11: return TrimRight(text);
    // The blank is added before trimming, so "  xxx" gives "xxx " while a text of blanks alone
    // still becomes empty. Code 13 mirrors this.
    case 12: return TrimLeft(text + " ");
    case 13: return TrimRight(" " + text);
    default: return text;
    }
}

TDBValueFormatter& DBValueFormatter() {
    static TDBValueFormatter formatter;
    return formatter;
}
