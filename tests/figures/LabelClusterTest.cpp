// Vietnamese letters on the label: typed into the text dialog, pasted as
// text or as another program's RTF, or read from a file, each letter (kept
// as the Vietnamese code page spells it, a letter and its tone mark) is
// drawn by the label's drawers as Qt draws it, straight, on a circle (with
// turned fonts and with outlines) and in a table cell, and a PDF print reads
// back as the letters typed.
#include "FigureTestSupport.h"

#include "figures/RTFDrawer.h"
#include "figures/RTFEllipseDrawer.h"
#include "figures/RTFTabelle.h"
#include "figures/RTFTabelleData.h"
#include "figures/RTFText.h"
#include "figures/widgets/DlgRTFText.h"
#include "foundation/ScaleCanvas.h"
#include "platform/gdi/BitmapCanvas.h"
#include "platform/printer/Printer.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "support/LetterInk.h"
#include "support/PdfPage.h"
#include "support/PrintedText.h"
#include "support/TextLetters.h"

#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

const std::string kArial48 = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs96 }";
constexpr int kLabelDpi = 150;
constexpr int kPixels = 48 * kLabelDpi / 72;  // 100

void TypeInto(QWidget* editor, const QString& text) {
    for (const QChar c : text) {
        const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
    }
}

// The RTF that the text dialog gives for the letters typed into it in Arial 48.
std::string TypedInTheDialog(const QString& text) {
    TDlgRTFText dialog;
    dialog.SetRTF(kArial48);
    dialog.show();
    dialog.rtf->Attributes().SetSize(48);
    TypeInto(dialog.rtf, text);
    dialog.accept();
    return dialog.GetRTF();
}

// A white bitmap and a canvas on it that draws in millimetres at the label
// resolution, as the view of the screen at the zoom that gives it.
struct TLabelBitmap {
    gdi::BitmapCanvas bitmap;
    TScaleCanvas canvas{&bitmap};
    TLabelBitmap(int32_t width, int32_t height) : bitmap(width, height) {
        bitmap.FillRect({0, 0, width, height}, gdi::SolidBrush(gdi::Rgb(255, 255, 255)));
        canvas.Reset(kResetScreen);
        canvas.SetZoom(float(kLabelDpi) / float(gdi::ScreenCaps().logPixelsY));
    }
    const QImage& Image() const { return bitmap.bitmap().image(); }
};

struct TDrawnLetter {
    ::test::TLetterInk ink;
    float advance = 0;  // mm
};

// Each letter typed on a line of its own, an empty line between two, drawn
// straight on the label: the ink and the advance of each.
std::vector<TDrawnLetter> LabelLetters(const QStringList& letters) {
    QString typed;
    for (const QString& letter : letters) typed += letter + QStringLiteral("\r\r");
    TRTFDrawer drawer;
    const std::string rtf = TypedInTheDialog(typed);
    drawer.SetRTF(rtf);
    const float width = 40, height = 50.0f * float(letters.size());
    TLabelBitmap label(int32_t(width / 25.4f * kLabelDpi), int32_t(height / 25.4f * kLabelDpi) + 10);
    drawer.DrawInRect(label.canvas, 0, width / 2, height / 2, width, height, 0, 0);
    std::vector<TDrawnLetter> drawn;
    float top = 0;
    for (const TRTFLine& line : drawer.Lines) {
        bool hasLetter = false;
        for (int32_t i = line.FirstToken; i <= line.LastToken; ++i) hasLetter = hasLetter || drawer.Tokens[size_t(i)].Kind == kTokenWord;
        if (hasLetter) {
            const QPoint origin(label.canvas.MMToPixelX(0), label.canvas.MMToPixelY(top) + line.DeviceAscent);
            const QRect area(QPoint(0, origin.y() - kPixels * 5 / 4), QPoint(origin.x() + kPixels * 2, origin.y() + kPixels / 2));
            drawn.push_back({::test::InkAround(label.Image(), origin, area), line.Width});
        }
        top += line.Height;
    }
    return drawn;
}

// Qt's advance of a letter in Arial 48 at the drawer's measuring resolution (720 dpi), in mm.
float QtAdvanceMM(const QString& letter) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(480);
    font.setHintingPreference(QFont::PreferNoHinting);
    return float(QFontMetricsF(font).horizontalAdvance(letter) * 25.4 / 720);
}

TEST(LabelClusters, EachVietnameseLetterTypedInTheDialogIsDrawnOnTheLabelAsQtDrawsIt) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    const QStringList letters = ::test::VietnameseLetters();
    ASSERT_EQ(letters.size(), 146);
    int differ = 0;
    for (qsizetype first = 0; first < letters.size(); first += 40) {
        const QStringList batch = letters.mid(first, 40);
        const std::vector<TDrawnLetter> drawn = LabelLetters(batch);
        ASSERT_EQ(drawn.size(), size_t(batch.size()));
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const TDrawnLetter& letter = drawn[size_t(i)];
            const ::test::TLetterInk qt = ::test::QtLetterInk("Arial", kPixels, batch[i]);
            const bool agrees = ::test::InkAgrees(letter.ink, qt);
            differ += !agrees;
            EXPECT_TRUE(agrees) << batch[i].toStdString() << ": " << letter.ink << ", Qt: " << qt;
            // Measured as the cluster's advance, to a pixel of the measuring resolution.
            EXPECT_NEAR(letter.advance, QtAdvanceMM(batch[i]), 25.4 / 720) << batch[i].toStdString();
        }
    }
    EXPECT_EQ(differ, 0);
}

// On a circle a letter is one character: drawn with a turned font and with
// its outline (the composed letter's), at the top of the circle, upright,
// as wide and as tall as Qt draws it.
TEST(LabelClusters, EachVietnameseLetterOnACircleIsOneCharacterDrawnWhole) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    const QStringList letters = ::test::VietnameseLetters();
    const uint32_t savedTime = LastCircleDrawTime;
    for (const bool outlines : {false, true}) {
        int differ = 0;
        for (const QString& letter : letters) {
            TRTFEllipseDrawer drawer;
            // As another program's RTF gives it, by its code.
            const QList<uint> codes = letter.toUcs4();
            drawer.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs96 \\u" + std::to_string(codes[0]) + "?}");
            ASSERT_EQ(drawer.Tokens.size(), 1u) << letter.toStdString() << ": its letter and mark are one character";
            EXPECT_NEAR(drawer.Tokens[0].Width, QtAdvanceMM(letter), 25.4 / 720) << letter.toStdString();
            TLabelBitmap label(600, 600);
            LastCircleDrawTime = outlines ? 1000 : 0;
            TTextRing ring;
            drawer.DrawOnCircle(label.canvas, kCircleTop, 50, 50, 40, 0, 1, kAlignCenter, ring);
            const ::test::TLetterInk drawn = ::test::InkAround(label.Image(), {0, 0});
            const ::test::TLetterInk qt = ::test::QtLetterInk("Arial", kPixels, letter);
            // Turned by a tenth of a degree: compared by size.
            const bool agrees = std::abs(drawn.Width() - qt.Width()) <= std::max(4.0, 0.12 * qt.Width()) &&
                                std::abs(drawn.Height() - qt.Height()) <= std::max(4.0, 0.12 * qt.Height());
            differ += !agrees;
            EXPECT_TRUE(agrees) << letter.toStdString() << (outlines ? " (outlines)" : " (turned font)") << ": " << drawn
                                << ", Qt: " << qt;
        }
        EXPECT_EQ(differ, 0) << (outlines ? "outlines" : "turned fonts");
    }
    LastCircleDrawTime = savedTime;
}

// What pdftotext reads from a PDF print of what draw draws, composed.
std::optional<QString> PrintedLettersOf(const std::function<void(TRegionScaleCanvas&)>& draw) {
    const std::optional<QString> text = test::PrintedText(draw);
    if (!text) return text;
    return text->normalized(QString::NormalizationForm_C);
}

// Printed into a PDF, each letter typed (a column of six, each on a line of
// its own with an empty line between two; six columns on a page) is drawn
// as Qt draws it (the page rendered at the label resolution), and pdftotext
// reads the letters back as they were typed, each on its own.
TEST(LabelClusters, EachVietnameseLetterTypedPrintsAsQtDrawsItAndReadsBack) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || !test::HavePdfRenderer()) {
        GTEST_SKIP() << "pdftotext and pdftoppm (poppler-utils) are not installed";
    }
    const QStringList letters = ::test::VietnameseLetters();
    constexpr int kPerColumn = 6, kColumns = 6;
    constexpr float kColumnWidth = 30, kLeft = 15, kTop = 15;
    int differ = 0, checked = 0;
    for (qsizetype first = 0; first < letters.size(); first += kPerColumn * kColumns) {
        std::vector<std::unique_ptr<TRTFDrawer>> columns;
        std::vector<QStringList> typed;
        for (qsizetype at = first; at < std::min(letters.size(), first + kPerColumn * kColumns); at += kPerColumn) {
            typed.push_back(letters.mid(at, kPerColumn));
            QString text;
            for (const QString& letter : typed.back()) text += letter + QStringLiteral("\r\r");
            columns.push_back(std::make_unique<TRTFDrawer>());
            columns.back()->SetRTF(TypedInTheDialog(text));
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("letters.pdf"));
        ASSERT_TRUE(gdi::SelectPrinter(gdi::PdfPrinterName()));
        gdi::Printer& printer = gdi::CurrentPrinter();
        printer.SetOutputFile(pdf.toStdString());
        ASSERT_TRUE(printer.BeginDoc("Vietnamese letters"));
        const int32_t printerDpi = printer.GetCanvas().Caps().logPixelsY;
        {
            TRegionScaleCanvas canvas(&printer.GetCanvas());
            canvas.Reset(kResetPrinter);
            for (size_t c = 0; c < columns.size(); ++c) {
                const float left = kLeft + kColumnWidth * float(c);
                columns[c]->DrawInRect(canvas, 0, left + kColumnWidth / 2, kTop + 135, kColumnWidth, 270, 0, 0);
            }
        }
        ASSERT_TRUE(printer.EndDoc());
        // Read back: the letters as words, in any order of the columns.
        QProcess pdftotext;
        pdftotext.start(QStandardPaths::findExecutable("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(30000));
        QStringList read = QString::fromUtf8(pdftotext.readAllStandardOutput())
                               .normalized(QString::NormalizationForm_C)
                               .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QStringList expected;
        for (const QStringList& column : typed) expected += column;
        read.sort();
        expected.sort();
        EXPECT_EQ(read, expected);
        // Drawn: the page at the label resolution against Qt's drawing.
        const test::GrayPage page = test::RenderPdf(pdf, kLabelDpi, 0, 0, 1240, 1754);
        ASSERT_GT(page.width, 0);
        QImage image(page.width, page.height, QImage::Format_Grayscale8);
        for (int y = 0; y < page.height; ++y) {
            for (int x = 0; x < page.width; ++x) image.setPixel(x, y, qRgb(page.At(x, y), page.At(x, y), page.At(x, y)));
        }
        const auto pixels = [](double mm) { return int(std::lround(mm / 25.4 * kLabelDpi)); };
        for (size_t c = 0; c < columns.size(); ++c) {
            float top = kTop;
            size_t index = 0;
            for (const TRTFLine& line : columns[c]->Lines) {
                bool hasLetter = false;
                for (int32_t i = line.FirstToken; i <= line.LastToken; ++i) hasLetter = hasLetter || columns[c]->Tokens[size_t(i)].Kind == kTokenWord;
                if (hasLetter && index < size_t(typed[c].size())) {
                    const QPoint origin(pixels(kLeft + kColumnWidth * double(c)),
                                        pixels(top) + int(std::lround(double(line.DeviceAscent) * kLabelDpi / printerDpi)));
                    const QRect area(QPoint(origin.x() - kPixels / 4, origin.y() - kPixels * 5 / 4),
                                     QPoint(origin.x() + kPixels * 3 / 2, origin.y() + kPixels / 2));
                    const ::test::TLetterInk ink = ::test::InkAround(image, origin, area);
                    const QString& letter = typed[c][qsizetype(index++)];
                    const ::test::TLetterInk qt = ::test::QtLetterInk("Arial", kPixels, letter);
                    const bool agrees = ::test::InkAgrees(ink, qt);
                    differ += !agrees;
                    ++checked;
                    EXPECT_TRUE(agrees) << letter.toStdString() << " printed: " << ink << ", Qt: " << qt;
                }
                top += line.Height;
            }
        }
    }
    EXPECT_EQ(checked, letters.size());
    EXPECT_EQ(differ, 0);
}

using TRoad = std::function<void(TDlgRTFText&)>;

// The roads by which the sentence reaches the text dialog.
std::vector<std::pair<const char*, TRoad>> SentenceRoads(const QString& sentence, const QString& rtfFile) {
    return {
        {"typed", [sentence](TDlgRTFText& d) { TypeInto(d.rtf, QString(sentence).replace(QLatin1Char('\n'), QLatin1Char('\r'))); }},
        {"committed by an input method",
         [sentence](TDlgRTFText& d) {
             for (const QString& line : sentence.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                 QInputMethodEvent event(QString(), {});
                 event.setCommitString(line);
                 QApplication::sendEvent(d.rtf, &event);
                 TypeInto(d.rtf, QStringLiteral("\r"));
             }
         }},
        {"pasted as plain text",
         [sentence](TDlgRTFText& d) {
             auto* data = new QMimeData;
             data->setText(sentence);
             QGuiApplication::clipboard()->setMimeData(data);
             d.rtf->PasteFromClipboard();
         }},
        {"pasted as LibreOffice's RTF",
         [rtfFile](TDlgRTFText& d) {
             auto* data = new QMimeData;
             data->setData(QStringLiteral("text/rtf"), rtfFile.toLatin1());
             QGuiApplication::clipboard()->setMimeData(data);
             d.rtf->PasteFromClipboard();
         }},
        {"read from a UTF-8 file",
         [](TDlgRTFText& d) {
             d.rtf->Core().AcceptFiles = true;
             ASSERT_TRUE(d.rtf->Core().DropFile(ZORBIT_FIXTURES_DIR "/vietnamese/vietnamese-sentence.txt", 20, 10));
         }},
    };
}

// The sentence, however it reached the dialog, shows the same letters on
// the label (straight, on a circle and in a table cell) and prints as them.
TEST(LabelClusters, TheSentenceByEveryRoadPrintsAsItsLetters) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    const QString sentence = ::test::VietnameseFixture("vietnamese-sentence.txt");
    const QString rtfFile = ::test::VietnameseFixture("vietnamese-from-libreoffice.rtf");
    ASSERT_FALSE(sentence.isEmpty());
    ASSERT_FALSE(rtfFile.isEmpty());
    const QStringList lines = sentence.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const auto& [name, road] : SentenceRoads(sentence, rtfFile)) {
        SCOPED_TRACE(name);
        TDlgRTFText dialog;
        dialog.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 }");
        dialog.show();
        road(dialog);
        // Kept as the code page spells the letters: read in each byte's code
        // page, the sentence's letters again (the text reader drops the line
        // feeds of a file whose lines end without a carriage return).
        const QRegularExpression blanks(QStringLiteral("\\s+"));
        EXPECT_EQ(TextLetters(dialog.rtf->Text()).normalized(QString::NormalizationForm_C).remove(blanks),
                  QString(sentence).remove(blanks));
        dialog.accept();
        const std::string rtf = dialog.GetRTF();
        const std::optional<QString> printed = PrintedLettersOf([&](TRegionScaleCanvas& canvas) {
            TRTFText label(nullptr);
            SetGeometry(label, 105, 40, 190, 60);
            label.SetRTF(rtf);
            label.DrawToSheetCanvas(canvas);
        });
        if (!printed) GTEST_SKIP() << "no pdftotext";
        for (const QString& line : lines) {
            // Word by word: the label wraps its lines where its box ends.
            for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                EXPECT_TRUE(printed->contains(word)) << word.toStdString() << " in " << printed->toStdString();
            }
        }
        // In a table cell, the first line's words print in one row.
        const std::optional<QString> cell = PrintedLettersOf([&](TRegionScaleCanvas& canvas) {
            TRTFTabelle table(nullptr);
            TRTFTabelleData& data = *table.TableData;
            data.SetColCount(1);
            data.SetRowCount(1);
            data.SetCellText(0, 0, rtf);
            data.UpdateCellDrawers();
            SetGeometry(table, 105, 60, 190, 100);
            table.DrawToSheetCanvas(canvas);
        });
        for (const QString& word : lines.front().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(cell->contains(word)) << word.toStdString() << " in the cell: " << cell->toStdString();
        }
    }
}

}  // namespace
