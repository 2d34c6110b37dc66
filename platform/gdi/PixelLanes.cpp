/*
 * Finds which vector widths the running processor supports and settles a wanted width: one not in
 * the list gives way to the last entry, the widest.
 */
#include "platform/gdi/PixelLanes.h"

#include <algorithm>

namespace gdi {

std::vector<int32_t> PixelLaneWidths() {
    std::vector<int32_t> widths = {1, 4};
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) widths.push_back(8);
    if (__builtin_cpu_supports("avx512f")) widths.push_back(16);
#endif
    return widths;
}

int32_t ChosenPixelLanes(int32_t wanted) {
    static const std::vector<int32_t> widths = PixelLaneWidths();
    return std::find(widths.begin(), widths.end(), wanted) != widths.end() ? wanted : widths.back();
}

}  // namespace gdi
