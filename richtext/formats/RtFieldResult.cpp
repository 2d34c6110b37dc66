#include "richtext/formats/RtFieldResult.h"

#include "foundation/Codepage1252.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

// The fields whose text the engine computes.
constexpr std::string_view kComputedFields[] = {"PAGE", "NEXTPAGE", "PRIORPAGE", "NUMPAGES", "TIME", "DATE", "PARNUM"};

// The fields whose result is text of their own.
constexpr std::string_view kResultShowingFields[] = {"HYPERLINK", "TOC", "REF", "PRIVATE", "SHAPE", "FORMTEXT"};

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

std::string RtFieldArgumentsOf(std::string_view instruction) {
    size_t at = instruction.find_first_not_of(' ');
    if (at == std::string_view::npos) return {};
    at = instruction[at] == '"' ? instruction.find('"', at + 1) : instruction.find(' ', at);
    if (at == std::string_view::npos) return {};
    at = instruction.find_first_not_of(' ', at + 1);
    return at == std::string_view::npos ? std::string() : std::string(instruction.substr(at));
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

namespace {

// Reads an equation's instruction: its letters, and its switches with their
// arguments in parentheses, parted by commas (or semicolons).
class TEquationReader {
public:
    explicit TEquationReader(std::string_view text) : text_(text) {}

    // The letters up to one of `stops` (not taken) or the end.
    std::string Letters(std::string_view stops, int depth) {
        std::string out;
        while (at_ < text_.size() && stops.find(text_[at_]) == std::string_view::npos) {
            const char c = text_[at_];
            if (c == '\\' && at_ + 1 < text_.size() && IsLetter(text_[at_ + 1])) {
                out += Switch(depth);
            } else if (c == '\\' && at_ + 1 < text_.size()) {
                out += text_[at_ + 1];  // a character the backslash makes a letter
                at_ += 2;
            } else if (c == '(' && depth < kMaxDepth) {
                ++at_;
                out += '(' + Letters(")", depth + 1) + ')';
                if (at_ < text_.size()) ++at_;
            } else {
                out += c;
                ++at_;
            }
        }
        return out;
    }

private:
    static constexpr int kMaxDepth = 32;
    std::string_view text_;
    size_t at_ = 0;

    static bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

    std::string Word() {
        std::string word;
        while (at_ < text_.size() && IsLetter(text_[at_])) word += char(std::tolower(static_cast<unsigned char>(text_[at_++])));
        return word;
    }

    void SkipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }

    // A switch with its options ("\co2", "\lc\(" ...) and its arguments.
    std::string Switch(int depth) {
        ++at_;
        const std::string name = Word();
        for (SkipBlanks(); at_ + 1 < text_.size() && text_[at_] == '\\' && IsLetter(text_[at_ + 1]); SkipBlanks()) {
            ++at_;
            const std::string option = Word();
            while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-')) ++at_;
            // A bracket's character follows its option, itself after a backslash or not.
            const bool bracket = option == "lc" || option == "rc" || option == "bc" || option == "fc" || option == "vc";
            if (bracket && at_ < text_.size()) at_ += text_[at_] == '\\' && at_ + 1 < text_.size() ? 2 : 1;
        }
        if (at_ >= text_.size() || text_[at_] != '(' || depth >= kMaxDepth) return {};
        ++at_;
        std::vector<std::string> arguments;
        while (true) {
            arguments.push_back(Letters(",;)", depth + 1));
            if (at_ >= text_.size()) break;
            if (text_[at_++] == ')') break;
        }
        if (name == "f" && arguments.size() == 2) return arguments[0] + '/' + arguments[1];
        std::string joined;
        for (const std::string& argument : arguments) {
            if (argument.empty()) continue;
            if (!joined.empty()) joined += ' ';
            joined += argument;
        }
        return joined;
    }
};

}  // namespace

std::string RtEquationText(std::string_view instruction) {
    // The letters after the field's name, blanks in a row as one.
    const size_t name = std::min(instruction.find_first_not_of(' '), instruction.size());
    const size_t rest = std::min(instruction.find(' ', name), instruction.size());
    std::string letters = RtCleanFieldResult(TEquationReader(instruction.substr(rest)).Letters({}, 0));
    std::string text;
    for (const char c : letters) {
        if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
        text += c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
