#pragma once
// The letters a PDF print tells its readers (copying, searching, pdftotext).
// Qt's PDF writer names for each glyph the lowest code that the face maps to
// it. The common faces of Chinese, Japanese and Korean letters draw a
// radical (U+2E80 to U+2FDF) or a stroke (U+31C0 to U+31EF) and the
// ideograph it looks like with one glyph: the print would name 马 as the
// radical ⻢ and 一 as ⼀. The text maps of a written PDF name the ideograph
// instead, wherever the face draws both with one glyph (a radical drawn so
// reads as the ideograph too: one glyph can name one letter only).

#include <QtCore/QString>

#include <string>

namespace gdi {

// The unified ideograph that a CJK radical, stroke or kanbun mark looks the
// same as; 0 for other codes and those without one.
char32_t EquivalentIdeograph(char32_t code);

// The PDF with the glyphs that a radical shares with its ideograph named by
// the ideograph in its text maps (ToUnicode CMaps, as Qt writes them,
// uncompressed), in "bfchar" pairs and "bfrange" ranges and lists of any
// length. A map that changes is written as "bfchar" pairs; the stream's
// length, the cross-reference table and its place follow the bytes. A PDF
// not written as Qt writes one is left as it is.
std::string PdfWithIdeographsForRadicals(std::string pdf);
// The same for the PDF file; false when it cannot be read or written again.
bool MendPdfTextMaps(const QString& fileName);

}  // namespace gdi
