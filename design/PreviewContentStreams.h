#pragma once
// The untagged streams that content objects write into their figures'
// records (contour lists of symbols, rich-text tables). The preview draws none of these objects yet, so
// it steps over their streams; every count is checked against the bytes that
// remain, and a stream that ends early raises EReadError.

class TStream;

// The contour count, then per contour its stroke count and 28 bytes per stroke.
void SkipContourList(TStream& stream);
// Version, column count C, row count R, the column widths and row heights
// and their dialog sizes, the two default sizes, then C x R cell texts.
void SkipRichTextTable(TStream& stream);
