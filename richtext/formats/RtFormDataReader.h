#pragma once
// A form field's data as RTF gives it in the field's instruction
// ("{\*\formfield{\fftype2\ffres1{\*\ffname List}{\*\ffl A}{\*\ffl B}}}"):
// its words ("\ff..." with their values) and its texts (the groups of
// "\ffname", "\ffdeftext", "\ffl" ...: bytes of a font's charset and letters
// given by their codes). The rich-text reader and the label-text drawer read
// it alike: each finds where the data's group and its texts' groups begin
// and end, and hands this the words, bytes and letters inside them.

#include "richtext/model/RtObjectField.h"

#include <cstdint>
#include <string>
#include <string_view>

class TRtFormDataReader {
public:
    enum class TWordKind {
        Data,         // a word of the data, kept (a word beyond the data's room is dropped)
        TextBegins,   // names a text: the letters up to its group's end are that text's
        TextRefused,  // names a text beyond the data's room: its group is none of the data
    };
    // A control word inside the data's group but outside its texts.
    TWordKind TakeWord(std::string_view word, int32_t value, bool hasValue);
    // Bytes of the text being read, in a font's charset.
    void AddBytes(std::string_view bytes, uint8_t charset);
    // A letter of the text being read, given by its code.
    void AddLetter(char32_t code);
    // The data read so far; the reader starts afresh.
    TRtFormData Take();

private:
    void TakeBytes();
    TRtFormData data_;
    // Bytes of the text being read not yet taken into its letters (a letter
    // of a double-byte charset may come in two pieces).
    std::string bytes_;
    uint8_t charset_ = 0;
};
