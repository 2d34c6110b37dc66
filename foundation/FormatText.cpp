/*
 * Fills percent placeholders in a format text from a list of typed arguments, and converts
 * floating-point numbers to and from text with a locale's decimal separator. The formatter copies
 * plain characters and hands each placeholder to one parser, which takes arguments through a
 * shared cursor and passes the value to a converter; a malformed placeholder or an unsuitable
 * argument raises EConvertError. The number readers bring the separator to a point, parse strictly
 * and report failure by their result.
 */
#include "foundation/FormatText.h"

#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"

#include <QtCore/QLocale>

#include <cmath>
#include <optional>

FormatArg::FormatArg(const std::string& ansi) : kind_(Kind::Text), text_(AnsiToUnicode(ansi)) {}
FormatArg::FormatArg(std::u16string_view wide) : kind_(Kind::Text), text_(WideToQString(wide)) {}

namespace {

// Since it never returns, the branches of Convert that end in a call to it cannot run into the
// next case. The message receives the whole format, not only the bad placeholder.
[[noreturn]] void Invalid(QStringView format) {
    QString message = LocalizedText("IDS_FORMATERROR");
    message.replace(QLatin1String("%s"), format.toString());
    throw EConvertError(message);
}

// Holds views of the format and the arguments, so both must outlive Run. The argument cursor
// starts at 0 and is not reset, so an object serves for one run.
class Formatter {
public:
    Formatter(QStringView format, std::span<const FormatArg> args) : format_(format), args_(args) {}

    QString Run() {
        QString out;
        out.reserve(format_.size() + 16);
        qsizetype i = 0;
        while (i < format_.size()) {
            const QChar c = format_[i];
            if (c != QLatin1Char('%')) {
                out += c;
                ++i;
                continue;
            }
            ++i;
            if (i < format_.size() && format_[i] == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            out += Specifier(i);
        }
        return out;
    }

private:
    // Parses a number or "*" at i; nullopt when there is neither.
    std::optional<int> Number(qsizetype& i) {
        // The star takes its number from the arguments, ahead of the value itself: "%*d" uses one
        // argument for the width and the next for the number.
        if (i < format_.size() && format_[i] == QLatin1Char('*')) {
            ++i;
            const FormatArg& arg = NextArg();
            if (arg.kind() != FormatArg::Kind::Integer) Invalid(format_);
            return static_cast<int>(std::clamp<int64_t>(arg.integer(), -1000000, 1000000));
        }
        if (i >= format_.size() || !format_[i].isDigit()) return std::nullopt;
        int64_t n = 0;
        while (i < format_.size() && format_[i].isDigit()) {
            n = n * 10 + format_[i].digitValue();
            // Checked at each digit, so n cannot overflow and padding stays bounded. A literal
            // above a million is refused, whereas a star argument is clamped.
            if (n > 1000000) Invalid(format_);
            ++i;
        }
        return static_cast<int>(n);
    }

    const FormatArg& NextArg() {
        // An index given through a star can be negative, hence the lower bound.
        if (next_ < 0 || next_ >= static_cast<int64_t>(args_.size())) Invalid(format_);
        return args_[static_cast<size_t>(next_++)];
    }

    QString Specifier(qsizetype& i) {
        // This number may be an argument index or the width; only a colon after it tells. In
        // "%1:-8.3d" the 1 selects the second argument, 8 is the width and 3 the precision, so 5
        // becomes "005" followed by five spaces.
        std::optional<int> first = Number(i);
        if (i < format_.size() && format_[i] == QLatin1Char(':')) {
            ++i;
            if (!first) Invalid(format_);
            // Later placeholders go on from here: after "%1:s" a plain "%s" takes argument 2,
            // counted from 0.
            next_ = *first;
            first.reset();
        }
        bool leftAlign = false;
        if (!first && i < format_.size() && format_[i] == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        std::optional<int> width = first ? first : Number(i);
        std::optional<int> precision;
        if (i < format_.size() && format_[i] == QLatin1Char('.')) {
            ++i;
            precision = Number(i);
            if (!precision) precision = 0;
        }
        if (i >= format_.size()) Invalid(format_);
        const char type = static_cast<char>(format_[i].toLower().unicode());
        ++i;
        const QString body = Convert(type, NextArg(), precision);
        const int w = width.value_or(0);
        // The width is a minimum: a longer text is not cut, and a negative width from a star has
        // no effect.
        if (body.size() >= w) return body;
        return leftAlign ? body.leftJustified(w, QLatin1Char(' ')) : body.rightJustified(w, QLatin1Char(' '));
    }

    static QString Digits(QString digits, std::optional<int> precision) {
        // Convert puts the minus sign in front afterwards, so -5 with precision 3 gives "-005".
        if (precision && digits.size() < *precision) digits = digits.rightJustified(*precision, QLatin1Char('0'));
        return digits;
    }

    QString Convert(char type, const FormatArg& arg, std::optional<int> precision) {
        using Kind = FormatArg::Kind;
        switch (type) {
        case 'd':
            if (arg.kind() == Kind::Integer) {
                const int64_t v = arg.integer();
                // Negating as unsigned also works for the smallest int64_t, whose magnitude a
                // signed negation cannot hold.
                const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                return (v < 0 ? QStringLiteral("-") : QString()) + Digits(QString::number(magnitude), precision);
            }
            if (arg.kind() == Kind::Unsigned) return Digits(QString::number(arg.unsignedValue()), precision);
            Invalid(format_);
        case 'u':
            // Only the low 32 bits of a signed argument count: -1 gives 4294967295.
            if (arg.kind() == Kind::Integer)
                return Digits(QString::number(static_cast<uint32_t>(arg.integer())), precision);
            if (arg.kind() == Kind::Unsigned) return Digits(QString::number(arg.unsignedValue()), precision);
            Invalid(format_);
        case 'x':
            if (arg.kind() == Kind::Integer) {
                const int64_t v = arg.integer();
                // Values in the int32_t range are written as 32 bits, so -1 gives FFFFFFFF and not
                // sixteen digits; others keep all 64.
                const uint64_t bits = (v >= INT32_MIN && v <= INT32_MAX) ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
                return Digits(QString::number(bits, 16).toUpper(), precision);
            }
            if (arg.kind() == Kind::Unsigned) return Digits(QString::number(arg.unsignedValue(), 16).toUpper(), precision);
            Invalid(format_);
        case 's':
            if (arg.kind() != Kind::Text) Invalid(format_);
            return precision ? arg.text().left(*precision) : arg.text();
        case 'f': case 'e': case 'g': case 'n': case 'm':
            if (arg.kind() != Kind::Float) Invalid(format_);
            return FormatFloat(type, arg.floating(), precision);
        default:
            Invalid(format_);
        }
    }

    static QString FormatFloat(char type, double v, std::optional<int> precision) {
        QLocale locale = Localizer().LanguageLocale();
        if (!std::isfinite(v)) return std::isnan(v) ? QStringLiteral("NAN") : (v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
        switch (type) {
        case 'f':
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(v, 'f', std::clamp(precision.value_or(2), 0, 18));
        case 'n': case 'm':
            // This option groups thousands: 1234.5 reads "1,234.50" in a US English locale, where
            // 'f' gives "1234.50".
            locale.setNumberOptions(QLocale::DefaultNumberOptions);
            return locale.toString(v, 'f', std::clamp(precision.value_or(2), 0, 18));
        case 'e': {
            // The precision counts all digits of the mantissa, hence one less after the separator.
            // With precision 3, 1500 first becomes "1,50e+03" under a comma locale, then
            // "1,50E+003".
            const int digits = std::clamp(precision.value_or(15), 1, 18);
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            QString s = locale.toString(v, 'e', digits - 1);  // "1,5e+03"
            const qsizetype e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
            if (e < 0) return s;
            const QString mantissa = s.left(e);
            QString exponent = s.mid(e + 1);
            const QChar sign = exponent.isEmpty() ? QLatin1Char('+') : exponent[0];
            exponent = exponent.mid(1).rightJustified(3, QLatin1Char('0'));
            return mantissa + QLatin1Char('E') + (sign == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('+')) + exponent;
        }
        default:  // 'g'
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(v, 'g', std::clamp(precision.value_or(15), 1, 18));
        }
    }

    QStringView format_;
    std::span<const FormatArg> args_;
    int64_t next_ = 0;
};

}  // namespace

QString FormatText(QStringView format, std::span<const FormatArg> args) {
    return Formatter(format, args).Run();
}

QString FormatText(QStringView format, std::initializer_list<FormatArg> args) {
    return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string FormatAnsi(std::string_view format, std::initializer_list<FormatArg> args) {
    return UnicodeToAnsi(FormatText(AnsiToUnicode(format), args));
}

QChar LocaleDecimalSeparator() {
    const QString separator = QLocale().decimalPoint();
    bool inCodePage = false;
    // Anything but a single printable character of code page 1252 falls back to the point, as
    // U+066B, the Arabic decimal separator, does. The conversion must come before inCodePage is
    // read, because it sets it.
    const bool held = separator.size() == 1 && !separator[0].isDigit() && !separator[0].isSpace() &&
                      uint8_t(UnicodeToCp1252(separator[0].unicode(), &inCodePage)) >= 0x20 && inCodePage;
    return held ? separator[0] : QLatin1Char('.');
}

namespace {

QString WithLocaleSeparator(QString text) {
    const QChar separator = LocaleDecimalSeparator();
    if (separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), separator);
    return text;
}

}  // namespace

QString FloatToLocaleText(double value) {
    return WithLocaleSeparator(QString::number(value, 'g', QLocale::FloatingPointShortest));
}

QString FloatToLocaleText(double value, char format, int precision) {
    return WithLocaleSeparator(QString::number(value, format, precision));
}

QString FloatToLocaleText(double value, const QLocale& locale) {
    QLocale ungrouped = locale;
    ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    return ungrouped.toString(value, 'g', QLocale::FloatingPointShortest);
}

namespace {

// A number with a point as its decimal separator and no grouping.
bool PointTextToFloat(const QString& plain, double& value) {
    // The C locale fixes the point as the separator, and the option refuses grouping commas, so
    // "1,000" fails here. On failure value keeps its old content.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double result = locale.toDouble(plain, &ok);
    // "nan", "inf" and values beyond the double's range are no numbers here.
    if (!ok || !std::isfinite(result)) return false;
    value = result;
    return true;
}

}  // namespace

bool LocaleTextToFloat(QStringView text, double& value) {
    const QChar separator = LocaleDecimalSeparator();
    QString plain = text.trimmed().toString();
    // A point where the locale writes another separator is grouping, refused.
    if (separator != QLatin1Char('.')) {
        // Under a comma locale "1.5" is refused and "1,5" becomes 1.5; without this check "1.000"
        // would be read as 1.
        if (plain.contains(QLatin1Char('.'))) return false;
        plain.replace(separator, QLatin1Char('.'));
    }
    return PointTextToFloat(plain, value);
}

// Every separator becomes the point: a text with two of them ("1,000.5",
// "1.000,5", "1,5,") has two points then, which no number has.
bool AnyLocaleTextToFloat(QStringView text, double& value) {
    QString plain = text.trimmed().toString();
    const QChar separator = LocaleDecimalSeparator();
    // A single separator counts as the decimal one whatever the locale, so "1.5" and "1,5" both
    // give 1.5, and "1,000" gives 1.
    for (QChar& c : plain) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == separator) c = QLatin1Char('.');
    }
    return PointTextToFloat(plain, value);
}
