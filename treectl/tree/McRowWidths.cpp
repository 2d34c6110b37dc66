/*
 * Keeps the row counts per width and gives them all up when a removal does not fit.
 */
#include "treectl/tree/McRowWidths.h"

void TMcRowWidths::Invalidate() {
    counts_.clear();
    valid_ = false;
}

void TMcRowWidths::StartOver() {
    counts_.clear();
    valid_ = true;
}

void TMcRowWidths::Remove(int32_t width) {
    const auto counted = counts_.find(width);
    if (counted == counts_.end()) {
        Invalidate();
        return;
    }
    // Widest reads the last key, so a width without rows must go.
    if (--counted->second == 0) counts_.erase(counted);
}
