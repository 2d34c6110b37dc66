#pragma once
// UTF-8 read one byte at a time, for readers that go through their input
// byte by byte. A sequence that breaks off, an overlong form, a surrogate
// or a code beyond U+10FFFF gives U+FFFD in its place and marks the input
// as no UTF-8.

#include <cstdint>

class TUtf8Decoder {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // Takes the next byte and puts the characters it ends into out: none
    // while a sequence goes on, one as a rule, two when it breaks off a
    // sequence (U+FFFD) and is a character of its own.
    int Put(uint8_t byte, char32_t out[2]);
    // At the end of the input: U+FFFD when a sequence was left open.
    bool Finish(char32_t& out);
    // Whether every byte so far was part of well-formed UTF-8.
    bool Valid() const { return valid_; }

private:
    char32_t code_ = 0;
    char32_t least_ = 0;  // the smallest code the sequence may give
    uint8_t missing_ = 0;
    bool valid_ = true;

    // Starts a sequence with its first byte, or gives the character it is.
    int Start(uint8_t byte, char32_t& out);
};
