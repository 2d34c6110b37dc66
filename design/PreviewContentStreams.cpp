#include "design/PreviewContentStreams.h"

#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"

namespace {

void Skip(TStream& stream, int64_t count) {
    stream.RequireAvailable(count);
    stream.Seek(count, SeekOrigin::Current);
}

// A count of items that take at least itemSize bytes each; a negative count is none.
int64_t CheckedCount(TStream& stream, int32_t count, int64_t itemSize) {
    if (count <= 0) return 0;
    if (count > stream.Remaining() / itemSize) ThrowStreamReadError();
    return count;
}

}  // namespace

void SkipContourList(TStream& stream) {
    const int64_t contours = CheckedCount(stream, StreamReadInt(stream), 4);
    for (int64_t i = 0; i < contours; ++i) {
        const int64_t strokes = CheckedCount(stream, StreamReadInt(stream), 28);
        Skip(stream, strokes * 28);
    }
}
