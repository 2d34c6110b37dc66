#pragma once
// Linked faces: where a face lacks a letter, text is drawn and measured with
// the letter of another face on the system, as the system's text services do
// for their base fonts. Which faces come in question is fontconfig's own
// order of preference for the face: those that support the letter's writing
// system (its language), best first. The order depends only on the installed
// fonts and their configuration, so measuring and painting agree and layouts
// stay the same from run to run. Internal to the drawing layer.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

// No more faces than this are linked for one writing system.
constexpr size_t kMaxLinkedFamilies = 4;

// Whether a face that lacks the letter may take it from a linked face: not
// for controls, format marks, private-use codes (the codes of symbol-charset
// text among them) and codes Unicode does not assign.
bool IsLinkable(char32_t code);

// The fontconfig language that stands for the letter's writing system; empty
// for letters that many writing systems share (digits, signs, marks).
std::string_view LinkLanguage(char32_t code);

// Every language LinkLanguage gives, and the empty one.
std::span<const std::string_view> LinkLanguages();

// The families that fontconfig prefers in place of family (the weight on the
// scale of 1 to 1000) for letters of the language, best first: faces of
// outlines without colour that support the language (any face for the empty
// one), family itself left out, at most kMaxLinkedFamilies.
std::vector<std::string> LinkedFamilies(const std::string& family, int32_t weight, bool italic,
                                        std::string_view language);

}  // namespace gdi
