#pragma once
// The tokenizer of label texts stored as RTF. It splits the bytes into three
// kinds of events (a run of text, a control word with its optional numeric
// parameter, a group opened or closed), decodes the escapes of special
// characters, and swallows the text and control words of the destinations a
// label never shows. It knows nothing of fonts or paragraphs: its client, the
// label-text drawer, makes styled tokens of the events.
//
// Pending text is always delivered before a group opens or closes and before
// a control word is reported, so every run arrives while the font state that
// applies to it is current. OnGroup fires after Depth has changed.
//
// Characters are bytes of the fonts' charsets; nothing here reads multi-byte
// sequences. The bytes of "\binN" (a picture's data) are passed over whole,
// braces and backslashes among them included. One parser serves one parse.
// At the end of the input the parser stops: text still pending is not
// delivered and open groups stay open.

#include "foundation/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TStream;

// A "}" without its "{" ("StackUnderflow").
ZORBIT_DECLARE_EXCEPTION(RTFParseException, Exception);

// Runs read(); when the parser refuses the text it reads (either of its two
// errors), runs refuse() instead, which raises the caller's own error.
template <class Read, class Refuse>
void ReadRTFOrRefuse(Read&& read, Refuse&& refuse) {
    try {
        read();
    } catch (const RTFParseException&) {
        refuse();
    } catch (const EConvertError&) {
        refuse();
    }
}

class TRTFParser {
public:
    using TTextEvent = std::function<void(TRTFParser& sender, const std::string& text)>;
    using TControlWordEvent =
        std::function<void(TRTFParser& sender, const std::string& name, int32_t value, bool hasParameter)>;
    using TGroupEvent = std::function<void(TRTFParser& sender)>;

    TRTFParser();

    // Reads the bytes to their end and fires the events. Raises
    // RTFParseException for a group closed that was never opened, and
    // EConvertError for hexadecimal escape digits that are none or a
    // parameter beyond the 32-bit range; the parser is then spent.
    void Parse(std::string_view rtf);
    // The same from the stream's position to its end.
    void Parse(TStream& stream);
    // Called from a handler: the parse ends after the event, the rest of the
    // input unread (its pending text too).
    void Stop() { stopped_ = true; }
    // The bytes of the input read so far (in a handler: up to the end of
    // the word reported, its delimiting blank included).
    size_t Position() const { return pos_; }
    // In a text event: whether its first character is one a word gave (an
    // escaped brace or backslash, a quote or dash by its name), which parts
    // a letter's lead byte before it from it as any word does; the text
    // before such a character comes as an event of its own.
    bool TextAfterWord() const { return textAfterWord_; }

    // The destinations whose groups are swallowed, lower case.
    std::vector<std::string> SkipDestinations;
    TTextEvent OnText;
    TControlWordEvent OnControlWord;
    TGroupEvent OnGroup;

    // 0 before the first "{"; read by the client inside its handlers.
    int32_t Depth = 0;
    // 0 normally; 2 while the two digits of a hexadecimal escape are due.
    uint8_t HexState = 0;
    // Inside a group that began with a swallowed destination.
    bool Skipping = false;
    std::string PendingText;

private:
    struct TGroupEntry {
        uint8_t HexState = 0;
        bool Skipping = false;
        friend bool operator==(const TGroupEntry&, const TGroupEntry&) = default;
    };
    // Equal entries pushed one after the other are kept as one with a count,
    // so that deep nesting costs no memory per level.
    struct TGroupRun {
        TGroupEntry Entry;
        uint64_t Count = 0;
    };

    void AddChar(char c);
    void AddWordChar(char c);
    void FlushText();
    void ReadControlWord();
    void HandleControlWord(const std::string& name, int32_t value, bool hasParameter);
    void PushGroup();
    void PopGroup();
    bool AtEnd() const { return pos_ >= input_.size(); }
    char NextByte() { return input_[pos_++]; }
    void TakeHexDigits(char first);
    // "\binN": the N bytes after it, whatever they are, are passed over.
    void SkipBinary(int32_t count);

    std::vector<TGroupRun> stack_;
    // The lengths of the swallowed destinations' names (bit n: a name of n
    // letters, 63 for longer ones), so that most words need no search.
    uint64_t skipLengths_ = 0;
    static uint64_t LengthBit(size_t length) { return uint64_t{1} << std::min<size_t>(length, 63); }
    std::string_view input_;
    size_t pos_ = 0;
    bool stopped_ = false;
    bool textAfterWord_ = false;
};

// A-Z and a-z only.
inline bool IsRTFLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// 0-9 only.
inline bool IsRTFDigit(char c) { return c >= '0' && c <= '9'; }
