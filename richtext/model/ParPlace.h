#pragma once
// A place in a paragraph's characters, walked across the lines that hold them.

#include "richtext/model/Line.h"

#include <cstdint>

struct TParPlace {
    TLine* line = nullptr;
    uint32_t index = 0;

    // Moves over the ends of lines; false at the end of the paragraph.
    bool Settle() {
        while (line && index >= line->Length()) {
            line = line->next;
            index = 0;
        }
        return line != nullptr;
    }
    // Moves one character back, over the starts of lines; false at the
    // paragraph's start.
    bool StepBack() {
        while (line && index == 0) {
            line = line->prev;
            index = line ? line->Length() : 0;
        }
        if (!line) return false;
        --index;
        return true;
    }
    void Advance() { ++index; }
    char Char() const { return line->CharAt(index); }
};
