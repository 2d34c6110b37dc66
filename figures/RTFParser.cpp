/*
 * Cuts RTF bytes into events: runs of text, control words and group borders, handed to OnText,
 * OnControlWord and OnGroup. Characters gather in PendingText, and FlushText delivers them before
 * a reported word or a brace takes effect, so the receiver gets them in document order. PushGroup
 * saves and PopGroup restores the hexadecimal and skipping states, which is what ends a skipped
 * destination at its closing brace. Malformed numbers and unmatched closing braces end the parse
 * with an exception.
 */
#include "figures/RTFParser.h"

#include "foundation/Localizer.h"
#include "foundation/Stream.h"

#include <algorithm>
#include <cstdint>

namespace {

// The offending text of a conversion error is cut here in the message.
constexpr size_t kMaxShownText = 64;

[[noreturn]] void RaiseNotAnInteger(std::string_view text) {
    std::string shown(text.substr(0, kMaxShownText));
    if (text.size() > kMaxShownText) shown += "...";
    throw EConvertError(LocalizedFormat("IDS_RTFNOTANINTEGER", {shown}));
}

// The -1 marks a byte that is no digit; TakeHexDigits has to test for it before it combines two
// values.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal digits as a 32-bit signed value.
int32_t DigitsToInt(std::string_view digits) {
    // The check after each digit keeps the 64-bit value from overflowing, however many digits
    // come. 2147483647 passes and 2147483648 raises; the caller applies the sign afterwards, so
    // -2147483648 raises too.
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) RaiseNotAnInteger(digits);
    }
    return static_cast<int32_t>(value);
}

bool HasUpperCase(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Only ASCII letters change, so the result does not depend on the locale.
std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// These are the characters' bytes in Windows-1252, so \lquote adds the same byte as the escape
// \'91, which is 9 * 16 + 1 = 145.
constexpr char kLeftQuote = '\x91';
constexpr char kRightQuote = '\x92';
constexpr char kLeftDoubleQuote = '\x93';
constexpr char kRightDoubleQuote = '\x94';
constexpr char kBullet = '\x95';
constexpr char kEnDash = '\x96';
constexpr char kEmDash = '\x97';

}  // namespace

// The names must be in lower case, because HandleControlWord compares them with the lowered word.
TRTFParser::TRTFParser()
    : SkipDestinations{"author",   "buptim",   "comment",  "creatim",  "doccomm",  "footer",     "footerf",
                       "footerl",  "footerr",  "footnote", "ftncn",    "ftnsep",   "ftnspec",    "header",
                       "headerf",  "headerl",  "headerr",  "info",     "keywords", "operator",   "pict",
                       "printim",  "private1", "revtim",   "rxe",      "stylesheet", "subject",  "tc",
                       "title",    "txe",      "xe"} {}

void TRTFParser::Parse(TStream& stream) {
    const int64_t remaining = stream.Remaining();
    std::string bytes(static_cast<size_t>(std::max<int64_t>(remaining, 0)), '\0');
    stream.ReadBuffer(bytes.data(), remaining);
    // The parser keeps only a view of its input, so bytes has to live until this call returns.
    Parse(bytes);
}

void TRTFParser::Parse(std::string_view rtf) {
    input_ = rtf;
    pos_ = 0;
    skipLengths_ = 0;
    stopped_ = false;
    textAfterWord_ = false;
    // The mask is rebuilt for each parse, so names added to SkipDestinations beforehand are found.
    for (const std::string& name : SkipDestinations) skipLengths_ |= LengthBit(name.size());
    while (!AtEnd() && !stopped_) {
        const char c = NextByte();
        switch (c) {
        case '\r':
        case '\n': break;
        case '\\': ReadControlWord(); break;
        case '{': PushGroup(); break;
        case '}': PopGroup(); break;
        default:
            // After \' the next plain byte is a digit and not text. Line breaks before it are
            // passed over by the cases above.
            if (HexState == 0)
                AddChar(c);
            else
                TakeHexDigits(c);
        }
    }
    input_ = {};
}

void TRTFParser::TakeHexDigits(char first) {
    // The second digit is taken as it comes, whatever it is.
    if (AtEnd()) return;
    const char second = NextByte();
    const int high = HexValue(first), low = HexValue(second);
    if (high < 0 || low < 0) RaiseNotAnInteger(std::string{'$', first, second});
    // The digits e4 give 14 * 16 + 4 = 228. The byte is added without a flush, so gr\'fcn arrives
    // as one text.
    AddChar(static_cast<char>(high * 16 + low));
    HexState = 0;
}

// The delimiter is already used up, so pos_ stands at the first data byte: after "\bin3 " exactly
// three bytes go. A negative count skips nothing, and one beyond the input stops at its end.
void TRTFParser::SkipBinary(int32_t count) {
    // Its bytes are no RTF: a brace or backslash among them is data.
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    pos_ += std::min(wanted, input_.size() - pos_);
}

// Skipped text is dropped on entry, so FlushText needs no test of Skipping.
void TRTFParser::AddChar(char c) {
    if (!Skipping) PendingText.push_back(c);
}

// The flush comes before the flag is set, since delivering the earlier text clears it. The
// character then opens a new text.
void TRTFParser::AddWordChar(char c) {
    FlushText();
    textAfterWord_ = true;
    AddChar(c);
}

// The flag is cleared after the callback, so it still holds while OnText runs. Without a receiver
// the text is discarded.
void TRTFParser::FlushText() {
    if (!PendingText.empty() && OnText) OnText(*this, PendingText);
    if (!PendingText.empty()) textAfterWord_ = false;
    PendingText.clear();
}

void TRTFParser::ReadControlWord() {
    if (AtEnd()) return;
    const char first = NextByte();
    // A backslash and one byte at the very end mean nothing.
    if (AtEnd()) return;
    if (first == '\'') {  // the most frequent symbol: a hexadecimal escape
        HexState = 2;
        return;
    }
    // A symbol is a single byte without parameter or delimiter, so a space after it counts as
    // text.
    if (!IsRTFLetter(first)) {
        HandleControlWord(std::string(1, first), 0, false);
        return;
    }
    const size_t nameStart = pos_ - 1;
    while (!AtEnd() && IsRTFLetter(input_[pos_])) ++pos_;
    const std::string name(input_.substr(nameStart, pos_ - nameStart));
    // A word cut off by the end of the input is still reported.
    if (AtEnd()) {
        HandleControlWord(name, 0, false);
        return;
    }
    char delimiter = NextByte();
    bool negative = false;
    if (delimiter == '-') {
        negative = true;
        if (AtEnd()) return;
        delimiter = NextByte();
        if (AtEnd()) return;
    }
    int32_t value = 0;
    bool hasParameter = false;
    if (IsRTFDigit(delimiter)) {
        const size_t digitsStart = pos_ - 1;
        while (!AtEnd() && IsRTFDigit(input_[pos_])) ++pos_;
        value = DigitsToInt(input_.substr(digitsStart, pos_ - digitsStart));
        if (negative) value = -value;
        hasParameter = true;
        if (AtEnd()) {
            HandleControlWord(name, value, hasParameter);
            return;
        }
        delimiter = NextByte();
    }
    // A space belongs to the word and is used up; another byte is given back. In "\fs24 x" the
    // text starts at x, and in "\b}" the brace still closes its group.
    if (delimiter != ' ') --pos_;
    HandleControlWord(name, value, hasParameter);
}

void TRTFParser::HandleControlWord(const std::string& name, int32_t value, bool hasParameter) {
    using namespace std::string_view_literals;
    const std::string_view word = name;
    if (word == "'"sv) {
        HexState = 2;
        return;
    }
    // The words that stand for a character are of five letters or more
    // (ldblquote and rdblquote in any letter case); the symbols of one.
    if (word.size() >= 5) {
        if (word == "lquote"sv) return AddWordChar(kLeftQuote);
        if (word == "rquote"sv) return AddWordChar(kRightQuote);
        if (word.size() == 9 && LowerCase(name) == "ldblquote"sv) return AddWordChar(kLeftDoubleQuote);
        if (word.size() == 9 && LowerCase(name) == "rdblquote"sv) return AddWordChar(kRightDoubleQuote);
        if (word == "bullet"sv) return AddWordChar(kBullet);
        if (word == "endash"sv) return AddWordChar(kEnDash);
        if (word == "emdash"sv) return AddWordChar(kEmDash);
    }
    if (word == "{"sv || word == "}"sv || word == "\\"sv) return AddWordChar(name[0]);
    if (word == "bin"sv) return SkipBinary(hasParameter ? value : 0);

    // The text before the word has to go out first, under the formatting that held for it.
    FlushText();
    const std::string lowered = HasUpperCase(word) ? LowerCase(name) : std::string();
    // An empty lowered means that the name has no capitals, and then it is used without a copy.
    const std::string& lower = lowered.empty() ? name : lowered;
    // The mask spares the search when no skipped name has the word's length. Skipping then lasts
    // for the rest of the group and the groups nested in it, whose braces are still counted so
    // that its end is found.
    if ((skipLengths_ & LengthBit(lower.size())) &&
        std::find(SkipDestinations.begin(), SkipDestinations.end(), lower) != SkipDestinations.end()) {
        Skipping = true;
        return;
    }
    if (!Skipping && OnControlWord) OnControlWord(*this, lower, value, hasParameter);
}

void TRTFParser::PushGroup() {
    FlushText();
    // The entry holds the state outside the new group. Levels that follow each other with the same
    // state share one entry: three opening braces in a row make one with a Count of 3.
    const TGroupEntry entry{HexState, Skipping};
    if (!stack_.empty() && stack_.back().Entry == entry)
        ++stack_.back().Count;
    else
        stack_.push_back({entry, 1});
    // The group starts outside any escape but inherits Skipping.
    HexState = 0;
    ++Depth;
    if (OnGroup) OnGroup(*this);
}

void TRTFParser::PopGroup() {
    // The pending text belongs to the closing group, so it goes out before the states and Depth
    // change.
    FlushText();
    if (stack_.empty()) throw RTFParseException("StackUnderflow");
    // top refers into the stack, so both states are read before pop_back removes it. In "{a{\info
    // b}c}" the inner closing brace sets Skipping back to false, and c is text again.
    TGroupRun& top = stack_.back();
    Skipping = top.Entry.Skipping;
    HexState = top.Entry.HexState;
    if (--top.Count == 0) stack_.pop_back();
    --Depth;
    if (OnGroup) OnGroup(*this);
}
