/*
 * Compares texts without regard to case through a collator and reads currency texts into integers
 * scaled by 10000. The prefix matcher puts a table of possible first bytes and a cache of earlier
 * answers before the collator. The currency walk feeds one digit at a time into a small scan state
 * that carries the weight of the next decimal.
 */
#include "treectl/support/McStrUtils.h"

#include "treectl/support/McSearchKey.h"

#include "foundation/Codepage1252.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>


namespace {

// A to Z (as a to z) and 0 to 9; 0 for every other character.
char16_t PlainFolded(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return c;
    return 0;
}

}  // namespace

TMcPrefixMatcher::TMcPrefixMatcher(const QString& prefix) : prefix_(prefix) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    if (!prefix_.isEmpty()) plainFirst_ = PlainFolded(prefix_.at(0).unicode());
    for (int32_t b = 0; b < 256; ++b) {
        const char16_t first = PlainFolded(static_cast<char16_t>(b));
        // A byte is ruled out only when it and the prefix's first character are both plain and
        // differ: for "Bar", 'b' and 'B' stay possible, 'c' does not, and an accented letter is
        // left to the collator.
        possibleFirst_[static_cast<size_t>(b)] = !plainFirst_ || !first || first == plainFirst_;
    }
}

bool TMcPrefixMatcher::KeysHold() const { return McSearchKeysHold(collator_); }

bool TMcPrefixMatcher::SameAsPrefix(const QString& beginning) const {
    return collator_.compare(beginning, prefix_) == 0;
}

bool TMcPrefixMatcher::Matches(const std::string& text) {
    const auto length = static_cast<size_t>(prefix_.size());
    if (length == 0) return true;
    // Marked text is decoded before its length is judged, since its bytes outnumber its
    // characters.
    if (std::string_view(text).starts_with(kUtf8TextMark)) {
        const QString wide = MarkedAnsiToUnicode(text);
        return static_cast<size_t>(wide.size()) >= length && SameAsPrefix(wide.left(prefix_.size()));
    }
    if (text.size() < length) return false;
    if (!possibleFirst_[static_cast<uint8_t>(text[0])]) return false;
    const std::string_view beginning(text.data(), length);
    if (const auto known = known_.find(beginning); known != known_.end()) return known->second;
    const bool same = SameAsPrefix(AnsiToUnicode(beginning));
    known_.emplace(std::string(beginning), same);
    return same;
}

bool TextEqualsNoCase(const std::string& a, const std::string& b) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(MarkedAnsiToUnicode(a), MarkedAnsiToUnicode(b)) == 0;
}

namespace {

struct CurrencyScan {
    int64_t value = 0;
    int64_t step = 0;  // the weight of the next decimal; 0 before the decimals and after the fourth
    bool negative = false;
    bool digits = false;
    bool decimals = false;

    void Digit(int d) {
        digits = true;
        if (step > 0) {
            // For "1,25" the 1 gives 10000, then the weights 1000 and 100 add 2000 and 500: 12500.
            // After four decimals the step is 0, and further digits are dropped.
            value += d * step;
            step /= 10;
        } else if (!decimals) {
            value = value * 10 + d * 10000;
        }
    }
};

}  // namespace

int64_t CurrencyTextToValue(const std::string& ansi) {
    const QString text = MarkedAnsiToUnicode(ansi);
    const QLocale locale;
    const QString symbol = locale.currencySymbol();
    const QString thousands = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    const qsizetype symbolAt = symbol.isEmpty() ? -1 : text.indexOf(symbol);
    CurrencyScan scan;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (i == symbolAt) {
            if (scan.negative && scan.digits) break;
            i += symbol.size();
            continue;
        }
        if (c == u'(' || c == u'-') {
            // Set before the stop, so a trailing sign still counts: "5-" gives -50000.
            scan.negative = true;
            if (scan.digits) break;
        } else if (c.isDigit() && c.unicode() < 128) {
            scan.Digit(c.unicode() - u'0');
        } else if (!thousands.isEmpty() && text.mid(i, thousands.size()) == thousands) {
            // Tested before the decimal separator, so that where "." groups thousands "1.234"
            // gives 12340000 and not 12340.
            i += thousands.size();
            continue;
        } else if (text.mid(i, decimal.size()) == decimal || c == u',' || c == u'.') {
            if (scan.decimals) break;
            scan.decimals = scan.digits = true;
            scan.step = 1000;
        } else if (c.unicode() >= u'!') {
            break;
        }
        ++i;
    }
    return scan.negative ? -scan.value : scan.value;
}
