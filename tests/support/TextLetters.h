#pragma once
// The characters of a rich text as their fonts give them: the bytes of each
// run of one charset read in that charset (two bytes of a double-byte one
// as one letter), paragraphs joined by the separator (none when null).

#include "foundation/CharsetText.h"
#include "richtext/model/Line.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QString>

#include <cstdint>
#include <string>

// The letters of a paragraph's first `bytes` bytes.
inline QString ParagraphLetters(const TRtRTFText& text, const TParagraph* par, int32_t bytes = INT32_MAX) {
    QString all;
    std::string run;
    uint8_t runCharset = 0;
    const auto flush = [&] {
        all += QString::fromStdU16String(CharsetToWide(run, runCharset));
        run.clear();
    };
    int32_t taken = 0;
    for (const TLine* l = par->firstLine; l && taken < bytes; l = l->next) {
        for (uint32_t i = 0; i < l->Length() && taken < bytes; ++i, ++taken) {
            const int32_t charset = text.Header().Fonts[text.GetAttr(l, int32_t(i)).font].charset;
            const uint8_t own = uint8_t(charset < 0 ? 0 : charset);
            if (own != runCharset) flush();
            runCharset = own;
            run += l->CharAt(i);
        }
    }
    flush();
    return all;
}

inline QString TextLetters(const TRtRTFText& text, QChar separator = QChar()) {
    QString all;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        if (p != text.FirstPar() && !separator.isNull()) all += separator;
        all += ParagraphLetters(text, p);
    }
    return all;
}
