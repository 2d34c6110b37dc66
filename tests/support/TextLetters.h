#pragma once
// The characters of a rich text as their fonts give them: each byte read in
// the charset of its character's font, paragraphs joined by the separator
// (none when null).

#include "foundation/CharsetText.h"
#include "richtext/model/Line.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QString>

inline QString TextLetters(const TRtRTFText& text, QChar separator = QChar()) {
    QString all;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (p != text.FirstPar() && !separator.isNull()) all += separator;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const int32_t charset = text.Header().Fonts[text.GetAttr(l, int32_t(i)).font].charset;
                all += QChar(CharsetByteToUnicode(uint8_t(l->CharAt(i)), uint8_t(charset < 0 ? 0 : charset)));
            }
        }
    }
    return all;
}
