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

    // The place `count` characters before this one, the paragraph's start at the most.
    TParPlace Back(int64_t count) const {
        TParPlace at = *this;
        while (count > 0 && at.line) {
            if (at.index >= count) {
                at.index -= uint32_t(count);
                break;
            }
            count -= at.index;
            if (!at.line->prev) {
                at.index = 0;
                break;
            }
            at.line = at.line->prev;
            at.index = at.line->Length();
        }
        return at;
    }
    // How many characters lie from this place to `to`, which stands at or
    // after it in the same paragraph (-1 when `to` is not found after it).
    int64_t CountTo(const TParPlace& to) const {
        int64_t count = -int64_t(index);
        for (const TLine* l = line; l; l = l->next) {
            if (l == to.line) return count + to.index;
            count += l->Length();
        }
        return -1;
    }
    // The same place on the line that holds it as a paragraph offset names
    // it: a piece's start is the end of the piece before it (and of the
    // empty ones before that); only the paragraph's first piece keeps it.
    TParPlace Holding() const {
        TParPlace at = *this;
        if (!at.line || at.index > 0) return at;
        while (at.line->prev) {
            at.line = at.line->prev;
            at.index = at.line->Length();
            if (at.index > 0) break;
        }
        return at;
    }
};
