#pragma once
// String helpers of the tree control: a case-blind comparison by the
// user's locale, and currency texts as fixed-point values for sorting.

#include <QtCore/QCollator>
#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// True when the user's locale, ignoring letter case, finds both equal.
bool TextEqualsNoCase(const std::string& a, const std::string& b);

// Whether texts (single-byte texts, or marked UTF-8 ones that keep letters
// beyond the code page) begin with a search text, as TextEqualsNoCase
// finds their first characters, as many as the search text has, equal to
// it. Made once for a search over many texts: one collator for all of
// them, each distinct beginning of a single-byte text compared once, and a
// beginning whose first character is another of A to Z and 0 to 9 (case
// aside) than the search text's first refused without the collator.
class TMcPrefixMatcher {
public:
    explicit TMcPrefixMatcher(const QString& prefix);
    bool Matches(const std::string& text);
    // Whether search keys (McSearchKey) answer as Matches under the matcher's locale.
    bool KeysHold() const;

private:
    bool SameAsPrefix(const QString& beginning) const;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    QString prefix_;
    QCollator collator_;
    char16_t plainFirst_ = 0;  // the first character as a lower-case letter or digit, else 0
    std::array<bool, 256> possibleFirst_{};
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> known_;
};

// A currency text such as "-1.234,50 €" as the amount times 10000 (at most
// four decimals are taken). The locale's currency symbol is skipped, its
// thousands separator too; its decimal separator, or "," or "." where that
// is not the thousands separator, starts the decimals; "(" or "-" make the
// amount negative. The walk stops at the first other character that is not
// a blank, at a second decimal separator, or at a sign or currency symbol
// after the digits. An empty text gives 0.
int64_t CurrencyTextToValue(const std::string& text);
