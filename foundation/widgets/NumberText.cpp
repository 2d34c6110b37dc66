/*
 * Turns typed text into numbers and numbers back into text, by hand-written scans that do not
 * depend on the system locale. The integer and float scans move one index over blanks, sign and
 * digits, and the first character that does not fit ends them with its 1-based position. The
 * caller's value is written just before success is returned, so a failed read leaves it as it was.
 */
#include "foundation/widgets/NumberText.h"

#include "foundation/GeneralHelpers.h"

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool IsSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

qsizetype SkipBlanks(QStringView text, qsizetype i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

bool Fail(qsizetype index, int& stopPosition) {
    stopPosition = static_cast<int>(index) + 1;
    return false;
}

}  // namespace

// Digits add up in 64 bits, so the check after each digit catches an overflow before the
// narrowing. "2147483648" stops at position 10, while "-2147483648" is read.
bool ParseInteger(QStringView text, int32_t& value, int& stopPosition) {
    qsizetype i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && IsSign(text[i])) negative = text[i++] == QLatin1Char('-');
    const qsizetype firstDigit = i;
    int64_t magnitude = 0;
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - '0');
        if (magnitude > limit) return Fail(i, stopPosition);
    }
    // No digit was found: an empty text stops at 1, a lone "+" at 2.
    if (i == firstDigit) return Fail(i, stopPosition);
    i = SkipBlanks(text, i);
    if (i != text.size()) return Fail(i, stopPosition);
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    stopPosition = 0;
    return true;
}

bool ParseFloat(QStringView text, QChar decimalSeparator, double& value, int& stopPosition) {
    qsizetype i = SkipBlanks(text, 0);
    const qsizetype start = i;
    // A leading plus is dropped because from_chars does not accept one; the separator becomes a
    // point, so "+1,5E-2" is handed over as "1.5e-2".
    std::string plain;  // the number in the form from_chars reads
    if (i < text.size() && IsSign(text[i])) {
        if (text[i] == QLatin1Char('-')) plain += '-';
        ++i;
    }
    // Counted over both sides of the separator, so ",5" and "5," pass and a lone "," fails.
    int mantissaDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) plain += char(text[i].unicode());
    if (i < text.size() && text[i] == decimalSeparator) {
        plain += '.';
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) plain += char(text[i].unicode());
    }
    if (mantissaDigits == 0) return Fail(i, stopPosition);
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (i < text.size() && IsSign(text[i])) plain += char(text[i++].unicode());
        const qsizetype firstDigit = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) plain += char(text[i].unicode());
        if (i == firstDigit) return Fail(i, stopPosition);
    }
    i = SkipBlanks(text, i);
    if (i != text.size()) return Fail(i, stopPosition);
    double result = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    // The form is already checked here, so what fails is the size of the number; the stop is
    // therefore its first character, not the end.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(result)) return Fail(start, stopPosition);
    value = result;
    stopPosition = 0;
    return true;
}

// The first sign found decides: in "1.234,5" the point is the separator and the read stops at the
// comma, position 6.
bool ParseDecimal(QStringView text, double& value, int& stopPosition) {
    const auto sign = std::find_if(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(',') || c == QLatin1Char('.'); });
    return ParseFloat(text, sign == text.end() ? QLatin1Char('.') : *sign, value, stopPosition);
}

QString FloatText(double value, QChar decimalSeparator) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString FloatText(float value, QChar decimalSeparator) { return FloatText(ShortestDouble(value), decimalSeparator); }
