#pragma once
// Where a drawn letter has ink, to compare one drawing of a letter with
// another where anti-aliased pixels forbid comparing pixels: the box of the
// dark pixels around the pen's origin on the baseline. Qt's own drawing of a
// letter is the reference (QPainter::drawText in the same face and pixel
// size), and the Vietnamese letters come from the fixture
// (tests/fixtures/vietnamese).

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace test {

// A box of ink relative to an origin: [left, right) x [top, bottom), y down.
struct TLetterInk {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend std::ostream& operator<<(std::ostream& out, const TLetterInk& ink) {
        if (!ink.any) return out << "no ink";
        return out << "[" << ink.left << ", " << ink.right << ") x [" << ink.top << ", " << ink.bottom << ") "
                   << ink.Width() << "x" << ink.Height();
    }
};

// The pixels darker than mid grey within the area, relative to the origin.
inline TLetterInk InkAround(const QImage& image, QPoint origin, QRect area = {}) {
    if (area.isNull()) area = image.rect();
    area &= image.rect();
    TLetterInk ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) >= 128) continue;
            const int l = x - origin.x(), t = y - origin.y();
            if (!ink.any) ink = {l, t, l + 1, t + 1, true};
            ink.left = std::min(ink.left, l);
            ink.top = std::min(ink.top, t);
            ink.right = std::max(ink.right, l + 1);
            ink.bottom = std::max(ink.bottom, t + 1);
        }
    }
    return ink;
}

// Qt's own drawing of a text in a family at a pixel size.
inline TLetterInk QtLetterInk(const QString& family, int pixelSize, const QString& text) {
    QImage image(pixelSize * int(3 + text.size()), pixelSize * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QPoint origin(pixelSize, pixelSize * 2);
    {
        QPainter painter(&image);
        QFont font(family);
        font.setPixelSize(pixelSize);
        font.setStyleStrategy(QFont::NoFontMerging);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, text);
    }
    return InkAround(image, origin);
}

// Whether a drawing's ink agrees with the reference's: no edge, no width and
// no height differs by more than 4 pixels and 12 % of the reference's size,
// as a letter drawn whole does and one whose mark is missing, misplaced or
// drawn beside it does not.
inline bool InkAgrees(const TLetterInk& drawn, const TLetterInk& reference) {
    if (drawn.any != reference.any) return false;
    if (!drawn.any) return true;
    const auto near = [](int a, int b, int size) { return std::abs(a - b) <= std::max(4.0, 0.12 * size); };
    const int w = reference.Width(), h = reference.Height();
    return near(drawn.left, reference.left, w) && near(drawn.right, reference.right, w) &&
           near(drawn.top, reference.top, h) && near(drawn.bottom, reference.bottom, h) &&
           near(drawn.Width(), w, w) && near(drawn.Height(), h, h);
}

// Whether a drawing's ink reaches as far left and right as the reference's,
// to the pixel the rounding of a letter's place may move it: a mark cut at
// its letter's room falls short by more.
inline bool InkReachesSidewaysAsFar(const TLetterInk& drawn, const TLetterInk& reference) {
    if (!drawn.any || !reference.any) return drawn.any == reference.any;
    return std::abs(drawn.left - reference.left) <= 1 && std::abs(drawn.right - reference.right) <= 1;
}

// The letters of the fixture: every vowel under each of the five tones,
// lower and upper case, and đ, Đ.
inline QStringList VietnameseLetters() {
    QFile file(QStringLiteral(ZORBIT_FIXTURES_DIR "/vietnamese/vietnamese-letters.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

inline QString VietnameseFixture(const char* name) {
    QFile file(QStringLiteral(ZORBIT_FIXTURES_DIR "/vietnamese/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The face that a family resolves to on this system.
inline QString ResolvedFamily(const QString& family) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font).familyName();
}

}  // namespace test

// Skips a test that compares with Qt's drawing in Arial where the system has
// another face than the one the comparisons were made with.
#define SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS()                                                        \
    if (::test::ResolvedFamily("Arial") != "Liberation Sans")                                        \
    GTEST_SKIP() << "Arial is not Liberation Sans on this system (fonts-liberation2 provides it)"
