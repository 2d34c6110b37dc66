#pragma once
// A face of this system that holds a letter, asked by a test before it
// expects the letter drawn: a scalable face
// whose own table maps the letter. Faces of colour glyphs and variable faces
// (whose advances vary with the instance) are not linked, so they do not
// count.

#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QRawFont>

#include <algorithm>
#include <iostream>
#include <vector>

namespace test {

inline QRawFont FaceOf(const QString& family) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

inline QString FaceHolding(char32_t code) {
    // Families only: a raw font kept beyond the application would outlive its engine.
    static const std::vector<QString> families = [] {
        std::vector<QString> usable;
        for (const QString& family : QFontDatabase::families()) {
            const QRawFont raw = FaceOf(family);
            bool linkable = QFontDatabase::isScalable(family) && raw.isValid();
            for (const char* table : {"CBDT", "COLR", "sbix", "fvar"}) linkable = linkable && raw.fontTable(table).isEmpty();
            if (linkable) usable.push_back(family);
        }
        return usable;
    }();
    for (const QString& family : families) {
        if (FaceOf(family).supportsCharacter(code)) return family;
    }
    return {};
}

// Whether faces of the system hold every letter of the text beyond ASCII.
// Where they do not, a test checks its other texts and says which it left
// out; it skips only where it can check none.
inline bool FacesHold(const QString& text) {
    const QList<uint> letters = text.toUcs4();
    return std::all_of(letters.begin(), letters.end(), [](uint c) { return c < 0x80 || !FaceHolding(c).isEmpty(); });
}

inline void SayUnheld(const QString& texts) {
    if (!texts.isEmpty()) std::cout << "[ UNCHECKED] no face of this system holds the letters of" << texts.toStdString() << "\n";
}

}  // namespace test
