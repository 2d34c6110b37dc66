/*
 * Splits UTF-16 text into letters as a reader counts them by stepping Qt's grapheme boundary
 * finder forward from the start; a count is the number of ends found.
 */
#include "foundation/Graphemes.h"

#include <QtCore/QStringView>
#include <QtCore/QTextBoundaryFinder>

std::vector<size_t> GraphemeEnds(std::u16string_view text) {
    std::vector<size_t> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QStringView(text.data(), static_cast<qsizetype>(text.size())));
    // The finder gives -1 past the last boundary, so an empty text yields no ends.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) ends.push_back(static_cast<size_t>(at));
    return ends;
}

size_t GraphemePrefixLength(std::u16string_view text, size_t letters) {
    if (letters == 0) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, QStringView(text.data(), static_cast<qsizetype>(text.size())));
    qsizetype at = 0;
    for (size_t n = 0; n < letters; ++n) {
        const qsizetype next = finder.toNextBoundary();
        // With fewer letters than asked for, `at` stays at the last boundary, the text's end.
        if (next < 0) break;
        at = next;
    }
    return static_cast<size_t>(at);
}

size_t GraphemeCount(std::u16string_view text) { return GraphemeEnds(text).size(); }
