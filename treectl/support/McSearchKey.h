#pragma once
// Search keys of texts, for finding the first text that begins with a typed
// text among a million without reading them: a key is the first eight
// bytes of a text's case-folded characters (as UTF-8), for as long as they
// are plain characters, whose comparison without regard to case under the
// user's locale is that of their case-folded forms one by one: the
// printable ASCII characters, the letters of Latin-1 and Latin Extended-A
// (but ß, İ, ı, Ĳ, ĳ, ŉ and ſ, which the collation takes for two letters or
// for another one), the Greek and Cyrillic letters, and the unified Han
// ideographs. A character that is not plain ends the key with the byte
// 0xFF; the end of the text ends it with 0 (the padding). The locales'
// contractions of letters (Danish "aa", Hungarian "cs") count as the
// letters they are written with.
//
// A probe of the typed text tells from a key alone whether the text matches,
// does not, or must be compared (TMcPrefixMatcher): it compares when either
// side has a character that is not plain where the other has one, and when
// the typed text's folded bytes go beyond the eight of the key.

#include <QtCore/QString>

#include <cstdint>
#include <string_view>

class QCollator;

// Whether the character is a plain one (see above).
bool McIsPlainSearchChar(char16_t c);
// The key of a text held as the items hold theirs (Windows-1252, or marked UTF-8).
uint64_t McSearchKeyOf(std::string_view text);
// Whether every plain character compares with the collator as its case-folded
// form (not so under Turkish rules, where I is not i): keys are of use only then.
bool McSearchKeysHold(const QCollator& collator);

class TMcSearchProbe {
public:
    enum class Verdict : uint8_t { kNo, kYes, kCompare };

    explicit TMcSearchProbe(const QString& typed);
    Verdict Judge(uint64_t key) const {
        const uint64_t differ = (key ^ bytes_) & mask_;
        if (differ == 0) return decides_ ? Verdict::kYes : Verdict::kCompare;
        const int32_t at = __builtin_ctzll(differ) & ~7;
        return ((key >> at) & 0xFF) == 0xFF ? Verdict::kCompare : Verdict::kNo;
    }
    // Whether Judge never answers kCompare with kYes possible: the typed text is
    // plain and its folded bytes fit the key.
    bool Decides() const { return decides_; }
    // Whether the typed text is plain throughout.
    bool Plain() const { return plain_; }

private:
    uint64_t bytes_ = 0;  // the folded bytes of the typed text's plain beginning, at most eight
    uint64_t mask_ = 0;   // the bytes that count
    bool decides_ = false;
    bool plain_ = true;
};
