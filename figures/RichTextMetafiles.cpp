/*
 * Plays WMF and EMF bytes into a target rectangle on a canvas, and hooks that function into the
 * rich-text engine through the RtMetafilePlayer pointer.
 */
#include "figures/RichTextMetafiles.h"

#include "foundation/Stream.h"
#include "pictures/ZRMetaFile.h"
#include "platform/gdi/WmfPlaceableHeader.h"
#include "richtext/model/RtOPictureObject.h"

#include <exception>

void PlayRichTextMetafile(gdi::Canvas& canvas, const gdi::Rect& target, const std::vector<uint8_t>& data,
                          bool enhanced) {
    const int32_t width = target.right - target.left;
    const int32_t height = target.bottom - target.top;
    if (width <= 0 || height <= 0 || data.empty()) return;
    try {
        TMemoryStream stream(enhanced ? data : gdi::wmf::WithPlaceableHeader(data, width, height));
        TZRMetaFile metafile;
        metafile.LoadFromStream(stream, stream.Size());
        // Draw is given the middle of the target, not its corner: a target from 10 to 31 is 21
        // wide and goes in at 10 + 10 = 20.
        metafile.Draw(canvas, target.left + width / 2, target.top + height / 2, width, height, 0);
    } catch (const std::exception&) {
        // A picture the players refuse leaves its place empty, as a damaged bitmap does.
    }
}

void InstallRichTextMetafilePlayer() { RtMetafilePlayer = &PlayRichTextMetafile; }
