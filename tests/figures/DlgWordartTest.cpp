// The WordArt dialog: OK follows the text, the alignment buttons map onto
// line alignments, effects not offered select the first cell, and the
// preview shows the figure's fill and pen.
#include "shapes/PixelWordart.h"
#include "shapes/widgets/DlgWordart.h"
#include "foundation/Codepage1252.h"
#include "foundation/FillData.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

TEST(DlgWordart, OkNeedsTextAndSpacesCount) {
    TDlgWordart dialog;
    struct Case { const char* text; bool enabled; };
    for (const Case c : {Case{"", false}, Case{"\n", false}, Case{"\n\n", false}, Case{" ", true}, Case{"Zorbit", true}}) {
        dialog.meText->setPlainText(QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.BtnOK->isEnabled(), c.enabled) << '"' << c.text << '"';
    }
}

TEST(DlgWordart, AlignmentButtonsAndEffectCellsMapBothWays) {
    TDlgWordart dialog;
    struct Case { QToolButton* TDlgWordart::*button; uint8_t alignment; };
    for (const Case c : {Case{&TDlgWordart::cmdHLeft, 0}, Case{&TDlgWordart::cmdHCenter, 2}, Case{&TDlgWordart::cmdHRight, 1}}) {
        (dialog.*c.button)->setChecked(true);
        EXPECT_EQ(dialog.Wordart().Alignment(), c.alignment);
        dialog.cmdHLeft->setChecked(true);
        dialog.Wordart().SetAlignment(c.alignment);
        dialog.LoadFromWordart();
        EXPECT_TRUE((dialog.*c.button)->isChecked()) << int(c.alignment);
    }
    ASSERT_EQ(dialog.EffectNames().size(), 32u);
    EXPECT_EQ(dialog.GetEffectName(7, 2), "TWASinusDoppeltUnten");
    for (const char* name : {"", "TWordartTransform", "TWAGibtEsNicht"}) {
        dialog.Wordart().SetTransformName(name);
        dialog.LoadFromWordart();
        EXPECT_EQ(dialog.Wordart().TransformName(), name) << "loading changes nothing";
        dialog.UpdatePreview();
        EXPECT_EQ(dialog.Wordart().TransformName(), "TWAScherung") << "a change takes the first cell";
    }
    dialog.Wordart().SetTransformName("TWAKreisRingUnten");
    dialog.LoadFromWordart();
    dialog.UpdatePreview();
    EXPECT_EQ(dialog.Wordart().TransformName(), "TWAKreisRingUnten");
    EXPECT_EQ(TDlgWordart::EffectIcons().size(), 32u);
    EXPECT_EQ(TDlgWordart::EffectIcons()[0].size(), QSize(26, 26));
}

// Typed letters beyond Windows-1252 reach the WordArt and come back into the
// dialog; Windows-1252 lines stay their bytes.
TEST(DlgWordart, KeepsEveryTypedLetter) {
    const QString polish = QStringLiteral("Łódź Żółw");
    const QString text = polish + QStringLiteral("\n") + QString::fromUtf8("Grüße €");
    TDlgWordart dialog;
    dialog.meText->setPlainText(text);
    EXPECT_EQ(dialog.Wordart().Lines(), (std::vector<std::string>{UnicodeToMarkedAnsi(polish), "Gr\xFC\xDF" "e \x80"}));
    TDlgWordart again;
    again.Wordart().SetLines(dialog.Wordart().Lines());
    again.LoadFromWordart();
    EXPECT_EQ(again.meText->toPlainText(), text);
}

// The preview fills and outlines the text as the figure does: an unfilled
// figure shows no yellow, a filled one its own colour, and a text with
// neither fill nor pen a grey outline rather than nothing.
TEST(DlgWordart, ThePreviewShowsTheFiguresFillAndPen) {
    const auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    };
    TDlgWordart dialog;
    dialog.meText->setPlainText(QStringLiteral("HHH"));
    const QRgb yellow = qRgb(255, 255, 0), red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), grey = qRgb(0xC0, 0xC0, 0xC0);
    EXPECT_GT(count(dialog.pbWordart->grab().toImage(), yellow), 200) << "a new dialog previews in yellow";

    TFillData none;
    none.SetKind(fkNone);
    gdi::Pen blackPen;
    blackPen.color = 0x000000;
    dialog.SetPreviewLook(none, blackPen);
    QImage shown = dialog.pbWordart->grab().toImage();
    EXPECT_EQ(count(shown, yellow), 0);
    EXPECT_GT(count(shown, black), 50);

    TFillData redFill;
    redFill.SetKind(fkColor);
    redFill.SetColor(0x0000FF);  // red in 0xBBGGRR
    gdi::Pen noPen;
    noPen.style = gdi::PenStyle::Null;
    dialog.SetPreviewLook(redFill, noPen);
    shown = dialog.pbWordart->grab().toImage();
    EXPECT_GT(count(shown, red), 200);
    EXPECT_EQ(count(shown, black), 0);

    dialog.SetPreviewLook(none, noPen);
    shown = dialog.pbWordart->grab().toImage();
    EXPECT_GT(count(shown, grey), 50);
    EXPECT_EQ(count(shown, yellow) + count(shown, black), 0);
}
