#pragma once
// A text written out letter by letter, as a reader counts them (an emoji with
// its skin tone, a joined family, a flag, a syllable of jamo, a letter with
// its marks is one), so that tests know its letter boundaries without asking
// the code they check.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct WrittenLetters {
    std::vector<std::u16string> letters;

    std::u16string Text() const {
        std::u16string text;
        for (const std::u16string& letter : letters) text += letter;
        return text;
    }
    // Where each letter ends, in UTF-16 units.
    std::vector<size_t> Ends() const {
        std::vector<size_t> ends;
        size_t at = 0;
        for (const std::u16string& letter : letters) ends.push_back(at += letter.size());
        return ends;
    }
};

// Text in which every UTF-16 unit is a letter of its own.
inline std::vector<std::u16string> UnitLetters(std::u16string_view text) {
    std::vector<std::u16string> letters;
    for (const char16_t unit : text) letters.emplace_back(1, unit);
    return letters;
}

inline WrittenLetters Written(std::initializer_list<std::vector<std::u16string>> parts) {
    WrittenLetters written;
    for (const auto& part : parts) written.letters.insert(written.letters.end(), part.begin(), part.end());
    return written;
}

// Letters of many scripts, for texts that must keep whole letters.
namespace written {
inline const std::u16string kFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467";  // man, woman, girl joined
inline const std::vector<std::u16string> kSkinTones = {u"\U0001F44D\U0001F3FD", u"\U0001F44D\U0001F3FF",
                                                       u"\U0001F44B\U0001F3FB"};
inline const std::vector<std::u16string> kFlags = {u"\U0001F1E9\U0001F1EA", u"\U0001F1F5\U0001F1F1",
                                                   u"\U0001F1EB\U0001F1F7"};
inline const std::vector<std::u16string> kJamo = {u"\u1112\u1161\u11AB", u"\u1100\u1173\u11AF", u"\u1111\u1161"};
inline const std::vector<std::u16string> kDevanagari = {u"\u0915\u093F", u"\u0924\u093E", u"\u092C"};
inline const std::vector<std::u16string> kEmoji = {u"\U0001F600", u"\U0001F601", u"\U0001F602", u"\U0001F603"};
inline const std::vector<std::u16string> kAccented = {u"e\u0301", u"e\u0301", u"e\u0301", u"e\u0301"};
}  // namespace written
