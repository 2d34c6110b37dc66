#pragma once
// The marker picture of the painter: small signs for object anchors and the
// codes embedded in the text (bookmarks, fields, hyperlinks), when the view
// shows them. One picture, 10 pixels wide, with one cell of 16 pixels high
// per sign; the cell layout is fixed, the signs are our own.

#include "platform/gdi/Bitmap.h"

#include <cstdint>

constexpr int32_t kMarkerWidth = 10;   // pixels at 96 per inch
constexpr int32_t kMarkerHeight = 16;

// The top of each sign's cell in the picture.
enum TRtMarkerCell : int32_t {
    rtmcAnchor = 0,
    rtmcCode = 16,
    rtmcBookmark = 32,
    rtmcCodeEnd = 64,
    rtmcCodeStart = 80,
};

// Drawn once, on first use; white where the sign leaves the paper free.
const gdi::Bitmap& RtMarkerPicture();
