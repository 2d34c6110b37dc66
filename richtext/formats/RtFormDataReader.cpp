/*
 * Gathers a form field's words and texts piece by piece. Bytes wait undecoded until a word, a
 * coded letter, another charset or Take ends their run; they then join the newest text, so order
 * holds. No group's end is seen here: callers must hand over only what lies inside a text's group.
 */
#include "richtext/formats/RtFormDataReader.h"

#include "foundation/CharsetText.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The words of a form field's data that name a text of it.
constexpr std::string_view kFormDataTexts[] = {"ffname",     "ffdeftext",  "ffformat",  "ffhelptext",
                                               "ffstattext", "ffentrymcr", "ffexitmcr", "ffl"};

}  // namespace

TRtFormDataReader::TWordKind TRtFormDataReader::TakeWord(std::string_view word, int32_t value, bool hasValue) {
    TakeBytes();
    const bool text = std::find(std::begin(kFormDataTexts), std::end(kFormDataTexts), word) != std::end(kFormDataTexts);
    if (text) {
        // The newest text stays the one before, so bytes of the refused group, if handed over,
        // would land there.
        if (data_.texts.size() >= TRtFormData::kMaxTexts) return TWordKind::TextRefused;
        data_.texts.push_back({std::string(word), {}});
        return TWordKind::TextBegins;
    }
    if (word.size() > 2 && word.starts_with("ff") && data_.words.size() < TRtFormData::kMaxWords) {
        data_.words.push_back({std::string(word), value, hasValue});
    }
    return TWordKind::Data;
}

void TRtFormDataReader::AddBytes(std::string_view bytes, uint8_t charset) {
    if (data_.texts.empty()) return;
    // Waiting bytes must be decoded in the charset they came in.
    if (charset != charset_) TakeBytes();
    charset_ = charset;
    // Two bytes a letter at most are held; the inner min keeps the subtraction from wrapping below
    // zero.
    bytes_.append(bytes.substr(0, TRtFormData::kMaxLetters * 2 - std::min(bytes_.size(), TRtFormData::kMaxLetters * 2)));
}

void TRtFormDataReader::AddLetter(char32_t code) {
    TakeBytes();
    // Letters are 16 bits wide, so a code such as 0x1F600 is dropped, not cut.
    if (data_.texts.empty() || code < U' ' || code > 0xFFFF) return;
    std::u16string& letters = data_.texts.back().letters;
    if (letters.size() < TRtFormData::kMaxLetters) letters += char16_t(code);
}

TRtFormData TRtFormDataReader::Take() {
    TakeBytes();
    bytes_.clear();
    return std::exchange(data_, {});
}

void TRtFormDataReader::TakeBytes() {
    if (bytes_.empty() || data_.texts.empty()) return;
    std::u16string& letters = data_.texts.back().letters;
    letters += CharsetToWide(std::exchange(bytes_, {}), charset_);
    // A text keeps no control characters (line ends, tabs).
    std::erase_if(letters, [](char16_t c) { return c < u' '; });
    // The min lets resize only shorten, never pad with nulls.
    letters.resize(std::min(letters.size(), TRtFormData::kMaxLetters));
}
