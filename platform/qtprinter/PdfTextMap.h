#pragma once
// The letters a PDF print tells its readers (copying, searching, pdftotext).
// Qt's PDF writer names for each glyph the lowest code that the face maps to
// it. The common faces of Chinese, Japanese and Korean letters draw a
// radical (U+2E80 to U+2FDF) and the ideograph it stands for with one glyph:
// the print would name 文 as the radical ⽂. The text maps of a written PDF
// name the ideograph instead (a radical drawn as such reads so too, a
// difference no reader sees).

#include <QtCore/QString>

#include <string>

namespace gdi {

// The PDF with each radical in its text maps (ToUnicode CMaps, as Qt writes
// them, uncompressed) replaced by its ideograph: a code of a single glyph in
// "bfchar", in a "bfrange" of one glyph or in a "bfrange" list. The entries
// keep their length, so the file's offsets stay right.
std::string PdfWithIdeographsForRadicals(std::string pdf);
// The same for the PDF file; false when it cannot be read or written again.
bool MendPdfTextMaps(const QString& fileName);

}  // namespace gdi
