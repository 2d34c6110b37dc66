#include "richtext/formats/RtFieldResult.h"

#include "foundation/CharsetText.h"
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

// The fields whose result lists paragraphs of the text (an index ...).
constexpr std::string_view kParagraphListFields[] = {"INDEX", "TOA", "BIBLIOGRAPHY"};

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

bool RtFieldKeepsResult(std::string_view fieldName, std::string_view result, bool locked, bool marked) {
    if (result.empty()) return false;
    // The name as a result is kept as a result is: without control characters.
    const std::string name = RtCleanFieldResult(std::string(fieldName));
    if (marked && (result == fieldName || result == name)) return false;
    // What a field without a result shows.
    if (marked && (result == "<" + std::string(fieldName) + ">" || result == "<" + name + ">")) return false;
    return locked || std::none_of(std::begin(kComputedFields), std::end(kComputedFields),
                        [&](std::string_view own) { return SameTextAscii(fieldName, own); });
}

bool RtFieldShowsItsResult(std::string_view instruction) {
    const std::string name = RtFieldNameOf(instruction);
    return RtFieldListsParagraphs(name) ||
           std::any_of(std::begin(kResultShowingFields), std::end(kResultShowingFields),
                       [&](std::string_view kind) { return SameTextAscii(name, kind); });
}

bool RtFieldListsParagraphs(std::string_view fieldName) {
    return std::any_of(std::begin(kParagraphListFields), std::end(kParagraphListFields),
                       [&](std::string_view kind) { return SameTextAscii(fieldName, kind); });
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
// arguments in parentheses, parted by commas (or semicolons). The switches
// and their options are ASCII letters.
class TEquationReader {
public:
    using Char = char16_t;
    using Text = std::u16string;
    explicit TEquationReader(std::u16string_view text) : text_(text) {}

    // Whether letters overstruck by a raised or lowered one (a ruby) were read.
    bool Ruby() const { return ruby_; }

    // The letters up to one of `stops` (not taken) or the end.
    Text Letters(std::string_view stops, int depth) {
        Text out;
        shiftOnly_ = false;
        int pieces = 0;
        while (at_ < text_.size() && !IsStop(text_[at_], stops)) {
            const Char c = text_[at_];
            if (c == '\\' && at_ + 1 < text_.size() && IsLetter(text_[at_ + 1])) {
                out += Switch(depth);
                ++pieces;
            } else if (c == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                SkipFormatSwitch();
            } else if (c == '\\' && at_ + 1 < text_.size()) {
                out += text_[at_ + 1];  // a character the backslash makes a letter
                at_ += 2;
                pieces += 2;
            } else if (c == '(' && depth < kMaxDepth) {
                ++at_;
                out += Char('(') + Letters(")", depth + 1) + Char(')');
                if (at_ < text_.size()) ++at_;
                pieces += 2;
            } else {
                out += c;
                ++at_;
                if (c != ' ') pieces += 2;
            }
        }
        // Whether the letters are those of one raised or lowered switch alone (a ruby's annotation).
        shiftOnly_ = pieces == 1 && lastShift_;
        return out;
    }

private:
    static constexpr int kMaxDepth = 32;
    std::u16string_view text_;
    size_t at_ = 0;
    bool lastShift_ = false;
    bool shiftOnly_ = false;
    bool ruby_ = false;

    static bool IsAscii(Char c) { return c < 0x80; }
    static bool IsLetter(Char c) { return IsAscii(c) && std::isalpha(int(c)) != 0; }
    static bool IsDigit(Char c) { return IsAscii(c) && std::isdigit(int(c)) != 0; }
    static bool IsStop(Char c, std::string_view stops) {
        return IsAscii(c) && stops.find(char(c)) != std::string_view::npos;
    }

    std::string Word() {
        std::string word;
        while (at_ < text_.size() && IsLetter(text_[at_])) word += LowerAscii(std::string(1, char(text_[at_++])));
        return word;
    }

    void SkipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }

    // "\*" and the word or quoted text after it: how the result is formatted, no letters.
    void SkipFormatSwitch() {
        at_ += 2;
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == '"') {
            while (++at_ < text_.size() && text_[at_] != '"') {
            }
            if (at_ < text_.size()) ++at_;
            return;
        }
        while (at_ < text_.size() && text_[at_] != ' ' && !IsStop(text_[at_], ",;()\\")) ++at_;
    }

    // A switch with its options ("\co2", "\up 8", "\lc\(" ...) and its arguments.
    Text Switch(int depth) {
        ++at_;
        const std::string name = Word();
        bool shifted = false;
        for (SkipBlanks(); at_ + 1 < text_.size() && text_[at_] == '\\' && IsLetter(text_[at_ + 1]); SkipBlanks()) {
            ++at_;
            const std::string option = Word();
            shifted = shifted || option == "up" || option == "do";
            SkipBlanks();
            while (at_ < text_.size() && (IsDigit(text_[at_]) || text_[at_] == '-')) ++at_;
            // A bracket's character follows its option, itself after a backslash or not.
            const bool bracket = option == "lc" || option == "rc" || option == "bc" || option == "fc" || option == "vc";
            if (bracket && at_ < text_.size()) at_ += text_[at_] == '\\' && at_ + 1 < text_.size() ? 2 : 1;
        }
        lastShift_ = false;
        if (at_ >= text_.size() || text_[at_] != '(' || depth >= kMaxDepth) return {};
        ++at_;
        std::vector<Text> arguments;
        std::vector<bool> annotations;
        while (true) {
            arguments.push_back(Letters(",;)", depth + 1));
            annotations.push_back(shiftOnly_);
            if (at_ >= text_.size()) break;
            if (text_[at_++] == ')') break;
        }
        lastShift_ = name == "s" && shifted;
        if (name == "f" && arguments.size() == 2) return arguments[0] + Char('/') + arguments[1];
        // Overstruck letters with a raised or lowered one (a ruby) show their base: the others.
        if (name == "o" && std::count(annotations.begin(), annotations.end(), false) > 0) {
            for (size_t i = 0; i < arguments.size(); ++i) {
                if (!annotations[i]) continue;
                arguments[i].clear();
                ruby_ = true;
            }
        }
        Text joined;
        for (const Text& argument : arguments) {
            if (argument.empty()) continue;
            if (!joined.empty()) joined += Char(' ');
            joined += argument;
        }
        return joined;
    }
};

// Whether a font of some code page draws the letter, as a label does.
bool HeldByACodePage(char16_t letter) {
    uint8_t charset = 0, byte = 0;
    std::string bytes;
    return CharsetHolding(letter, 0, charset, byte) || DoubleByteSpelling(letter, charset, bytes);
}

}  // namespace

std::u16string RtEquationText(std::u16string_view instruction, bool* ruby) {
    // The letters after the field's name, blanks in a row as one, control characters none.
    const size_t name = std::min(instruction.find_first_not_of(u' '), instruction.size());
    const size_t rest = std::min(instruction.find(u' ', name), instruction.size());
    TEquationReader reader(instruction.substr(rest));
    const std::u16string letters = reader.Letters({}, 0);
    if (ruby) *ruby = reader.Ruby();
    std::u16string text;
    for (char16_t c : letters) {
        if (c == u'\t') c = u' ';
        if (c < u' ') continue;
        if (c == u' ' && (text.empty() || text.back() == u' ')) continue;
        text += HeldByACodePage(c) ? c : u'?';
    }
    while (!text.empty() && text.back() == u' ') text.pop_back();
    return text;
}
