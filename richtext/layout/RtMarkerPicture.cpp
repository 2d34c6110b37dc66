/*
 * Renders five small signs from character maps into one tall bitmap, each in its own colour and
 * cell. The bitmap is built on the first request, and later callers share that same picture by
 * reference.
 */
#include "richtext/layout/RtMarkerPicture.h"

#include <array>
#include <string_view>

namespace {

using TMarkerRows = std::array<std::string_view, kMarkerHeight>;

// An anchor, for objects placed relative to the paragraph or the page.
constexpr TMarkerRows kAnchorSign = {
    "....##....", "...#..#...", "....##....", "....##....", ".########.", "....##....", "....##....",
    "....##....", "....##....", "#...##...#", "##..##..##", ".##.##.##.", "..######..", "...####...",
    "..........", "..........",
};
// Braces, for a code that stands alone.
constexpr TMarkerRows kCodeSign = {
    "..........", "..##..##..", ".#......#.", ".#......#.", ".#......#.", ".#......#.", "#........#",
    ".#......#.", ".#......#.", ".#......#.", ".#......#.", "..##..##..", "..........", "..........",
    "..........", "..........",
};
// A ribbon with a notch, for bookmarks.
constexpr TMarkerRows kBookmarkSign = {
    "..######..", "..######..", "..######..", "..######..", "..######..", "..######..", "..######..",
    "..######..", "..######..", "..###.##..", "..##..##..", "..#....#..", "..........", "..........",
    "..........", "..........",
};
// Where a code's text ends: a triangle pointing back to it.
constexpr TMarkerRows kCodeEndSign = {
    "..........", "..........", ".........#", "........##", ".......###", "......####", ".....#####",
    "....######", ".....#####", "......####", ".......###", "........##", ".........#", "..........",
    "..........", "..........",
};
// Where a code's text starts: a triangle pointing at it.
constexpr TMarkerRows kCodeStartSign = {
    "..........", "..........", "#.........", "##........", "###.......", "####......", "#####.....",
    "######....", "#####.....", "####......", "###.......", "##........", "#.........", "..........",
    "..........", "..........",
};

// Sets a pixel for each '#' and leaves the others as they were. Each row text must hold at least
// kMarkerWidth characters, because the loop indexes it without a length check.
void DrawSign(gdi::Bitmap& picture, int32_t top, const TMarkerRows& rows, gdi::Color ink) {
    for (int32_t y = 0; y < kMarkerHeight; ++y) {
        for (int32_t x = 0; x < kMarkerWidth; ++x) {
            if (rows[size_t(y)][size_t(x)] == '#') picture.SetPixel(x, top + y, ink);
        }
    }
}

// The height is 6 * 16 = 96 rows, and the last cell, at 80, fills rows 80 to 95. No sign is drawn
// in rows 48 to 63, but the cell still counts in the height, since the code end sign starts at 64.
gdi::Bitmap DrawMarkerPicture() {
    gdi::Bitmap picture(kMarkerWidth, 6 * kMarkerHeight);
    DrawSign(picture, rtmcAnchor, kAnchorSign, gdi::Rgb(0, 0, 160));
    DrawSign(picture, rtmcCode, kCodeSign, gdi::Rgb(0, 128, 0));
    DrawSign(picture, rtmcBookmark, kBookmarkSign, gdi::Rgb(192, 0, 0));
    DrawSign(picture, rtmcCodeEnd, kCodeEndSign, gdi::Rgb(0, 112, 160));
    DrawSign(picture, rtmcCodeStart, kCodeStartSign, gdi::Rgb(0, 112, 160));
    return picture;
}

}  // namespace

const gdi::Bitmap& RtMarkerPicture() {
    // A function-local static is initialised once even when several threads call at the same time.
    // The returned reference stays valid until the program's static objects are destroyed.
    static const gdi::Bitmap picture = DrawMarkerPicture();
    return picture;
}
