#pragma once
// Linked faces: where a face lacks a letter, text is drawn and measured with
// the letter of another face on the system, as the system's text services do
// for their base fonts. Which faces come in question is fontconfig's own
// order of preference for the face: those that support the letter's writing
// system (its language), best first, and where none of them holds the
// letter, the first of the system's other faces that holds it (fontconfig
// counts a face for a language only where it holds every letter it asks of
// it: "Droid Sans Fallback", with the Korean jamo and three syllables,
// supports no Korean). The order depends only on the installed fonts and
// their configuration, so measuring and painting agree and layouts stay the
// same from run to run. Internal to the drawing layer.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gdi {

// No more faces than this are linked for one writing system.
constexpr size_t kMaxLinkedFamilies = 4;

// Whether a face that lacks the letter may take it from a linked face: not
// for controls, format marks, private-use codes (the codes of symbol-charset
// text among them) and codes Unicode does not assign.
bool IsLinkable(char32_t code);

// The fontconfig language that stands for the letter's writing system; empty
// for letters that many writing systems share (digits, signs, marks). In
// text of a Chinese, Japanese or Korean code page (a font's charset: 134
// simplified and 136 traditional Chinese, 128 Japanese, 129 Korean), Chinese
// characters and the signs that scripts share take that code page's language
// (zh-cn, zh-tw, ja, ko), whose faces draw them in its forms.
std::string_view LinkLanguage(char32_t code, uint8_t charset = 0);
// The charset itself where it is one of those code pages, else 0: text of
// charsets that give the same answer to LinkLanguage.
uint8_t LinkCodePage(uint8_t charset);

// Every language LinkLanguage gives, and the empty one.
std::span<const std::string_view> LinkLanguages();

// The letters a face holds, as fontconfig knows them.
class FaceLetters {
public:
    bool Holds(char32_t code) const;

    struct Set;
    explicit FaceLetters(std::shared_ptr<const Set> set) : set_(std::move(set)) {}

private:
    std::shared_ptr<const Set> set_;
};

// The families that fontconfig prefers in place of family (the weight on the
// scale of 1 to 1000) for letters of the language, best first, all of them
// faces of outlines without colour, family itself left out.
struct LinkedFamilies {
    // Those that support the language (any face for the empty one), at most
    // kMaxLinkedFamilies.
    std::vector<std::string> preferred;
    // Every other family, with the letters of its best face: a letter that
    // none of the preferred ones holds is taken from the first that holds it.
    std::vector<std::pair<std::string, FaceLetters>> others;
};
LinkedFamilies FamiliesToLink(const std::string& family, int32_t weight, bool italic, std::string_view language);

}  // namespace gdi
