#pragma once
// The lines of a paragraph that lie in a band of layout y, walked from one of them.

#include "richtext/model/Line.h"

#include <cstdint>
#include <utility>

// Calls visit(line) for the lines from `from` on (forward, or back) while
// they reach into the band [first, second] of layout y.
template <typename Visit>
void ForLinesInBand(TLine* from, bool forward, std::pair<int32_t, int32_t> band, Visit visit) {
    for (TLine* l = from; l; l = forward ? l->next : l->prev) {
        if (forward ? l->yPos > band.second : int64_t(l->yPos) + l->height < band.first) break;
        visit(l);
    }
}
