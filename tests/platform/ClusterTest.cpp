// A letter and the combining marks after it are one cluster: measured as the
// platform shapes it and drawn as Qt draws the letter, however the marks are
// spelt.

#include "platform/gdi/BitmapCanvas.h"
#include "platform/gdi/GlyphOutline.h"
#include "support/LetterInk.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>

#include <gtest/gtest.h>

#include <random>

namespace gdi {
namespace {

constexpr int kPixels = 64;  // 48 points at 96 pixels per inch

std::u16string Units(const QString& s) { return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())}; }

// The Vietnamese code page's spelling: the letter without its last mark, then the mark (ễ as ê and the tilde).
QString CodePageSpelling(const QString& letter) {
    const QString parts = letter.normalized(QString::NormalizationForm_D);
    if (parts.size() < 2) return letter;
    return parts.left(parts.size() - 1).normalized(QString::NormalizationForm_C) + parts.back();
}

LogFont Arial(int32_t pixels) {
    LogFont font;
    font.faceName = "Arial";
    font.height = -pixels;
    return font;
}

::test::TLetterInk DrawnInk(std::u16string_view text, std::span<const int32_t> dx = {}) {
    BitmapCanvas canvas(kPixels * 12, kPixels * 3);
    canvas.FillRect({0, 0, kPixels * 12, kPixels * 3}, SolidBrush(Rgb(255, 255, 255)));
    canvas.SetFont(Arial(kPixels));
    canvas.SetBkMode(BkMode::Transparent);
    canvas.SetTextAlign(TA_BASELINE);
    const QPoint origin(kPixels, kPixels * 2);
    canvas.ExtTextOut(origin.x(), origin.y(), 0, nullptr, text, dx);
    return ::test::InkAround(canvas.bitmap().image(), origin);
}

TEST(Clusters, EachVietnameseLetterIsMeasuredAndDrawnAsQtDrawsIt) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    const QStringList letters = ::test::VietnameseLetters();
    ASSERT_EQ(letters.size(), 146);
    QFont qtFont("Arial");
    qtFont.setPixelSize(kPixels);
    const QFontMetricsF qtMetrics(qtFont);
    BitmapCanvas measure(1, 1);
    measure.SetFont(Arial(kPixels));
    for (const QString& letter : letters) {
        const ::test::TLetterInk qt = ::test::QtLetterInk("Arial", kPixels, letter);
        // As the code page spells it, fully decomposed, and composed.
        for (const QString& spelling : {CodePageSpelling(letter), letter.normalized(QString::NormalizationForm_D), letter}) {
            const std::u16string text = Units(spelling);
            EXPECT_TRUE(::test::InkAgrees(DrawnInk(text), qt))
                << letter.toStdString() << " spelt in " << text.size() << " units: " << DrawnInk(text) << ", Qt: " << qt;
            const std::vector<int32_t> extents = measure.PartialExtents(text);
            EXPECT_NEAR(extents.back(), qtMetrics.horizontalAdvance(letter), 1) << letter.toStdString();
            // Every unit after the first ends where the letter ends: nothing is drawn beside it.
            EXPECT_EQ(extents.front(), extents.back()) << letter.toStdString();
        }
    }
}

// Advances given unit by unit, as the layouts give them (the letter the
// cluster's advance less a unit for its mark, the mark that unit), draw the
// cluster where the letter starts.
TEST(Clusters, AdvancesOfTheLayoutDrawTheClusterFromItsLetter) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    for (const QString letter : {QStringLiteral("ễ"), QStringLiteral("ị"), QStringLiteral("Ĩ"), QStringLiteral("ờ")}) {
        const std::u16string text = Units(CodePageSpelling(letter));
        ASSERT_EQ(text.size(), 2u);
        BitmapCanvas measure(1, 1);
        measure.SetFont(Arial(kPixels));
        const int32_t width = measure.TextExtent(text).cx;
        const int32_t dx[] = {width - 1, 1};
        EXPECT_TRUE(::test::InkAgrees(DrawnInk(text, dx), ::test::QtLetterInk("Arial", kPixels, letter)))
            << letter.toStdString() << ": " << DrawnInk(text, dx);
    }
}

TEST(Clusters, OutlineOfALetterWithItsMarkIsTheComposedLetters) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    const Mat2 identity;
    for (const QString letter : {QStringLiteral("ễ"), QStringLiteral("Ĩ"), QStringLiteral("ị")}) {
        const std::optional<GlyphOutlineData> composed = BuildGlyphOutline(Arial(kPixels), letter.front().unicode(), identity);
        const std::optional<GlyphOutlineData> cluster =
            BuildClusterOutline(Arial(kPixels), Units(CodePageSpelling(letter)), identity);
        ASSERT_TRUE(composed && cluster) << letter.toStdString();
        EXPECT_EQ(cluster->data, composed->data) << letter.toStdString();
        EXPECT_EQ(cluster->metrics.cellIncX, composed->metrics.cellIncX) << letter.toStdString();
    }
}

// Shaped clusters are kept per face: random texts of letters and marks,
// measured and drawn twice in an order that asks for kept and new clusters
// alike, measure as Qt shapes each letter on its own (its grapheme) and
// draw as Qt draws the whole text.
TEST(Clusters, KeptClustersMeasureAndDrawAsQtShapesRandomTexts) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    const std::u16string bases = u"aeiouyAEIOUYâêôăơưÂÊÔĂƠƯqxQ ";
    const std::u16string marks = u"\u0300\u0301\u0303\u0309\u0323\u0302\u0306";
    std::mt19937 random(20240601);
    QFont qtFont("Arial");
    qtFont.setPixelSize(kPixels);
    qtFont.setKerning(false);
    qtFont.setHintingPreference(QFont::PreferNoHinting);
    qtFont.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetricsF qtMetrics(qtFont);
    BitmapCanvas measure(1, 1);
    measure.SetFont(Arial(kPixels));
    for (int round = 0; round < 40; ++round) {
        std::u16string text;
        const int letters = 1 + int(random() % 6);
        for (int i = 0; i < letters; ++i) {
            text += bases[random() % bases.size()];
            for (int m = int(random() % 3); m > 0; --m) text += marks[random() % marks.size()];
        }
        const QString qtText = QString::fromUtf16(text.data(), qsizetype(text.size()));
        // Each grapheme on its own, as Qt measures it.
        double expected = 0;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, qtText);
        for (qsizetype from = 0, to = graphemes.toNextBoundary(); to > 0; from = to, to = graphemes.toNextBoundary()) {
            expected += qtMetrics.horizontalAdvance(qtText.mid(from, to - from));
        }
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<int32_t> extents = measure.PartialExtents(text);
            EXPECT_NEAR(extents.back(), expected, letters) << qtText.toStdString();
        }
        QImage reference(kPixels * 12, kPixels * 3, QImage::Format_RGB32);
        reference.fill(Qt::white);
        {
            QPainter painter(&reference);
            painter.setFont(qtFont);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(kPixels, kPixels * 2), qtText);
        }
        const ::test::TLetterInk qt = ::test::InkAround(reference, QPoint(kPixels, kPixels * 2));
        EXPECT_TRUE(::test::InkAgrees(DrawnInk(text), qt)) << qtText.toStdString() << ": " << DrawnInk(text) << ", Qt: " << qt;
    }
}

}  // namespace
}  // namespace gdi
