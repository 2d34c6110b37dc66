#include "richtext/formats/RtFieldResult.h"

#include "foundation/Codepage1252.h"

#include <algorithm>
#include <utility>

namespace {

// The fields whose text the engine computes.
constexpr std::string_view kComputedFields[] = {"PAGE", "NEXTPAGE", "PRIORPAGE", "NUMPAGES", "TIME", "DATE", "PARNUM"};

// The fields whose result is text of their own.
constexpr std::string_view kResultShowingFields[] = {"HYPERLINK", "TOC", "REF", "PRIVATE", "SHAPE"};

}  // namespace

std::string RtFieldNameOf(std::string_view instruction) {
    size_t at = instruction.find_first_not_of(' ');
    if (at == std::string_view::npos) return {};
    if (instruction[at] == '"') {
        const size_t end = instruction.find('"', at + 1);
        return std::string(instruction.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
    }
    return std::string(instruction.substr(at, instruction.find(' ', at) - at));
}

bool RtFieldKeepsResult(std::string_view fieldName, std::string_view result, bool locked) {
    // The name as a result is kept as a result is: without control characters.
    const std::string name = RtCleanFieldResult(std::string(fieldName));
    if (result.empty() || result == fieldName || result == name) return false;
    // What a field without a result shows.
    if (result == "<" + std::string(fieldName) + ">" || result == "<" + name + ">") return false;
    return locked || std::none_of(std::begin(kComputedFields), std::end(kComputedFields),
                        [&](std::string_view own) { return SameTextAscii(fieldName, own); });
}

bool RtFieldShowsItsResult(std::string_view instruction) {
    const std::string name = RtFieldNameOf(instruction);
    return std::any_of(std::begin(kResultShowingFields), std::end(kResultShowingFields),
                       [&](std::string_view kind) { return SameTextAscii(name, kind); });
}

bool RtOnePageFieldText(std::string_view fieldName, std::string& text) {
    const std::pair<std::string_view, std::string_view> kOnePage[] = {
        {"PAGE", "1"}, {"NUMPAGES", "1"}, {"NEXTPAGE", "2"}, {"PRIORPAGE", " "}};
    for (const auto& [name, shown] : kOnePage) {
        if (!SameTextAscii(fieldName, name)) continue;
        text = shown;
        return true;
    }
    return false;
}

std::string RtFieldInstructionText(std::string_view instruction) {
    // The field's name, the macro's name, then the display text, parted by blanks.
    const auto pastBlanks = [&](size_t at) { return std::min(instruction.find_first_not_of(' ', at), instruction.size()); };
    const auto pastWord = [&](size_t at) { return std::min(instruction.find(' ', at), instruction.size()); };
    const size_t name = pastBlanks(0);
    if (!SameTextAscii(instruction.substr(name, pastWord(name) - name), "MACROBUTTON")) return {};
    const size_t macro = pastBlanks(pastWord(name));
    std::string text(instruction.substr(pastBlanks(pastWord(macro))));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return RtCleanFieldResult(std::move(text));
}

std::string RtCleanFieldResult(std::string result) {
    std::replace(result.begin(), result.end(), '\t', ' ');
    std::erase_if(result, [](char c) { return uint8_t(c) < 32; });
    return result;
}
