#pragma once
// The untagged contour lists that symbols write into their figures'
// records. The preview does not draw them, so it steps over the list; every
// count is checked against the bytes that remain, and a list that ends early
// raises EReadError.

class TStream;

// The contour count, then per contour its stroke count and 28 bytes per stroke.
void SkipContourList(TStream& stream);
