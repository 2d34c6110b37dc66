#pragma once
// The letters that stand in for spaces and hyphens that no code page of the
// rich-text engine holds, so that they read as the nearest letter the engine
// keeps rather than as the stand-in a file gives for them ("?"). The RTF
// reader and the label-text drawer take them alike.

#include <cstdint>

struct TRtStandIn {
    char32_t letter = 0;
    // The nearest letter, tried first in the font's code page; 0 where the
    // letter stands for nothing (a zero-width space: a place where a line
    // may break, no letter).
    char32_t nearest = 0;
    // Where the font's code page lacks the nearest letter: a blank or a hyphen.
    char plain = 0;
};

// The stand-in for a letter, or nullptr where it needs none.
const TRtStandIn* RtStandInFor(char32_t letter);
