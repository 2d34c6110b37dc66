#pragma once
// Points of a letter in the editor and in Qt's text editor, for the mouse of
// tests that hold the one to the other: a point `quarters` quarters of the
// way from the letter's left edge to its right edge, on its line's middle,
// in the viewport's pixels.

#include "support/TextLetters.h"

#include "richtext/editor/widgets/RtCustomRtfEdit.h"

#include <QtCore/QPoint>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <cstdint>
#include <utility>

// The letter whose first UTF-16 unit is `unit` of the editor's letters as its
// lines hold them (composed; paragraph ends one unit each; a composition laid
// into its line counts with them).
inline QPoint PointInLetter(TRtCustomRtfEdit& edit, int unit, int quarters) {
    TRtEditText& t = edit.Text();
    const auto letters = [&t](const TParagraph* par, int32_t bytes) {
        return ParagraphLetters(t, par, bytes).normalized(QString::NormalizationForm_C);
    };
    // The paragraph, and the places in it before and after the letter: those
    // whose bytes up to them read as its letters up to the letter (a letter's
    // first bytes alone read otherwise).
    TParagraph* par = t.FirstPar();
    for (int units = int(letters(par, INT32_MAX).size()); par && unit > units; units = int(letters(par, INT32_MAX).size())) {
        unit -= units + 1;
        par = par->next;
    }
    const QString all = letters(par, INT32_MAX);
    int32_t start = 0, end = 0;
    for (int32_t b = 0; b <= TRtRTFText::ParagraphLength(par); ++b) {
        const QString read = letters(par, b);
        if (read == all.left(unit)) start = b;
        if (read == all.left(unit + 1)) end = b;
    }
    const auto placeOf = [par](int32_t offset, bool after) {
        TLine* l = par->firstLine;
        while (l->next && (offset > int32_t(l->Length()) || (!after && offset == int32_t(l->Length())))) {
            offset -= int32_t(l->Length());
            l = l->next;
        }
        return std::pair(l, offset);
    };
    const auto [line, first] = placeOf(start, false);
    const int32_t last = placeOf(end, true).second;
    const int32_t left = t.CharIndexToX(par, line, first);
    const int32_t right = t.CharIndexToX(par, line, last);
    const int32_t x = left + (right - left) * quarters / 4;
    const int32_t y = line->yPos + line->height / 2 - t.VertScroll;
    return {t.ScaleByZoom(x + t.LeftInset), t.ScaleByZoom(y + t.TopInset)};
}

// The letter at a position of Qt's document (`preeditUnit` -1), or the unit
// of the composition its cursor's line shows, as its layout lays them out:
// a composition's letters stand at the cursor, those after it beyond them.
inline QPoint PointInQtLetter(QTextEdit& reference, int position, int quarters, int preeditUnit = -1) {
    const bool composed = preeditUnit >= 0;
    const QTextBlock block = composed ? reference.textCursor().block() : reference.document()->findBlock(position);
    QTextLayout& layout = *block.layout();
    int relative = composed ? layout.preeditAreaPosition() + preeditUnit : position - block.position();
    if (!composed && !layout.preeditAreaText().isEmpty() && relative >= layout.preeditAreaPosition()) {
        relative += int(layout.preeditAreaText().size());
    }
    const QTextLine line = layout.lineForTextPosition(relative);
    const qreal left = line.cursorToX(relative), right = line.cursorToX(relative + 1);
    const QPointF origin = reference.document()->documentLayout()->blockBoundingRect(block).topLeft();
    const QPointF at = origin + QPointF(left + (right - left) * quarters / 4, line.y() + line.height() / 2);
    return at.toPoint() - QPoint(reference.horizontalScrollBar()->value(), reference.verticalScrollBar()->value());
}
