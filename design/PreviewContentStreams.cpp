#include "design/PreviewContentStreams.h"

#include "foundation/Exceptions.h"
#include "foundation/StreamHelp.h"

#include <cstring>

namespace {

constexpr const char* kDamaged = "Stream read error";

void Skip(TStream& stream, int64_t count) {
    stream.RequireAvailable(count);
    stream.Seek(count, SeekOrigin::Current);
}

// A count of items that take at least itemSize bytes each; a negative count is none.
int64_t CheckedCount(TStream& stream, int32_t count, int64_t itemSize) {
    if (count <= 0) return 0;
    if (count > stream.Remaining() / itemSize) throw EReadError(kDamaged);
    return count;
}

void SkipStrings(TStream& stream, int64_t count) {
    for (int64_t i = 0; i < count; ++i) StreamReadString(stream);
}

}  // namespace

void SkipContourList(TStream& stream) {
    const int64_t contours = CheckedCount(stream, StreamReadInt(stream), 4);
    for (int64_t i = 0; i < contours; ++i) {
        const int64_t strokes = CheckedCount(stream, StreamReadInt(stream), 28);
        Skip(stream, strokes * 28);
    }
}

void SkipRichTextTable(TStream& stream) {
    StreamReadInt(stream);  // the version
    const int32_t columns = StreamReadInt(stream);
    const int32_t rows = StreamReadInt(stream);
    const int64_t c = columns > 0 ? columns : 0;
    const int64_t r = rows > 0 ? rows : 0;
    // Sizes of 4 bytes per column and row, twice each, and the two defaults.
    if (c > stream.Remaining() / 8 || r > stream.Remaining() / 8) throw EReadError(kDamaged);
    Skip(stream, 8 * c + 8 * r + 8);
    // Every cell text takes at least its length.
    if (r > 0 && c > stream.Remaining() / 4 / r) throw EReadError(kDamaged);
    SkipStrings(stream, c * r);
}
