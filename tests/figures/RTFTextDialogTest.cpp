#include "FigureTestSupport.h"

#include "cd/widgets/DlgTrackEinlesen.h"
#include "content/DataSet.h"
#include "controls/QDXTBComboBox.h"
#include "controls/ValidateEdit.h"
#include "controls/ZRColorPopupButton.h"
#include "controls/ZRPenWidthButton.h"
#include "figures/FigureDialogs.h"
#include "figures/RTFDrawer.h"
#include "figures/RTFText.h"
#include "figures/RTFTextDialogs.h"
#include "foundation/CharsetText.h"
#include "foundation/Localizer.h"
#include "foundation/RGBHSL.h"
#include "platform/cdaudio/CdDrive.h"
#include "figures/widgets/DlgRTFRotText.h"
#include "figures/widgets/DlgRTFText.h"
#include "figures/widgets/RTFDrawGrid.h"
#include "figures/widgets/RTFTableDlg.h"
#include "richtext/editor/widgets/RtCustomRtfEdit.h"
#include "richtext/editor/widgets/RtLettersLeftOutNote.h"
#include "richtext/model/RtObjectField.h"
#include "support/FigureFakes.h"
#include "support/EditorMouse.h"
#include "support/WaitFor.h"
#include "support/Screenshot.h"
#include "support/PreeditPixels.h"
#include "support/TextLetters.h"
#include "support/TypeAndReturn.h"
#include "support/CtrlKey.h"

#include <QtWidgets/QToolTip>
#include <QtCore/QDateTime>
#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QTextCharFormat>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtGui/QAction>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

const std::string kPlainRTF = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24 Erika Mustermann\\par}";

std::string RTFOfSize(int halfPoints) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs" + std::to_string(halfPoints) + " Text\\par}";
}

class RTFDialogDataSet : public TDataSet {
public:
    explicit RTFDialogDataSet(std::vector<TDataSetField> fields) : fields_(std::move(fields)) {}
    std::vector<TDataSetField> Fields() const override { return fields_; }
    void First() override {}
    std::string FieldValue(const std::string&) const override { return "Anna"; }
    bool Active() const override { return true; }

private:
    std::vector<TDataSetField> fields_;
};

// Installed dialogs are put back to none at the end of each test.
class RTFTextDialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetRTFTextDialog(nullptr);
        SetRTFRotTextDialog(nullptr);
    }
};

}  // namespace

TEST_F(RTFTextDialogTest, ToolBarFollowsTheTextAndAppendsAMissingSizeWithoutSelectingIt) {
    TDlgRTFText dialog;
    const int listed = dialog.cbSize->count();
    EXPECT_EQ(listed, TRTFEditDialog::SizeList().size());
    EXPECT_EQ(TRTFEditDialog::SizeList().join(' '),
              "2 3 4 5 6 7 8 9 10 11 12 14 16 18 20 22 24 26 28 30 32 34 36 40 44 48 52 56 60 64 72 80 88 96");
    dialog.SetRTF("");
    EXPECT_EQ(dialog.rtf->Attributes().GetFontName(), "Arial");
    EXPECT_EQ(dialog.cbSize->currentText(), "12");
    dialog.SetRTF(RTFOfSize(28));
    EXPECT_EQ(dialog.cbSize->currentText(), "14");
    EXPECT_EQ(dialog.cbSize->count(), listed);
    dialog.SetRTF(RTFOfSize(26));
    EXPECT_EQ(dialog.cbSize->count(), listed + 1);
    EXPECT_EQ(dialog.cbSize->itemText(listed), "13");
    EXPECT_EQ(dialog.cbSize->currentIndex(), -1);
}

TEST_F(RTFTextDialogTest, StyleSizeAndColourApplyToTheSelectionAndOkTakesTheWholeLook) {
    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.BtnFett->click();
    dialog.BtnUnderline->click();
    dialog.cbSize->setEditText("20");
    dialog.cbSizeChange();
    // A size that is no whole number is refused beside the box and changes nothing.
    const struct {
        QString typed;
        QString message;
    } refused[] = {
        {QStringLiteral("groß"), QStringLiteral("Falscher Buchstabe g in der Eingabe!")},
        {QStringLiteral("10,5"), QStringLiteral("Falscher Buchstabe , in der Eingabe!")},
        {QStringLiteral("300"), QStringLiteral("Wert muß zwischen 1 und 255 liegen")},
    };
    for (const auto& r : refused) {
        QToolTip::hideText();
        dialog.cbSize->setEditText(r.typed);
        dialog.cbSizeChange();
        EXPECT_EQ(QToolTip::text(), r.message) << r.typed.toStdString();
        EXPECT_EQ(dialog.cbSize->currentText(), r.typed);
    }
    dialog.colpopFontColorChange(0x0000FF);
    dialog.accept();
    EXPECT_EQ(dialog.Properties.FontName, "Arial");
    EXPECT_EQ(dialog.Properties.Size, 20);
    EXPECT_EQ(dialog.Properties.Style, 1 | 512);
    EXPECT_EQ(dialog.Properties.Color, 0x0000FF);
    const std::string rtf = dialog.GetRTF();
    EXPECT_NE(rtf.find("\\b"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fs40"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Erika Mustermann"), std::string::npos);
    // Button up clears the bit again.
    dialog.BtnFett->click();
    dialog.TakeProperties();
    EXPECT_EQ(dialog.Properties.Style, 512);
}

// OK writes the text once, and the dialog hands over what OK wrote: the RTF
// of the text as it stood at OK, as writing it then again gives it.
TEST_F(RTFTextDialogTest, TheTextAfterOkIsTheOneOkWrote) {
    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.rtf->Core().CancelSelection();
    dialog.rtf->Core().TypeText(u"Łódź, Grüße ");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const std::string written = dialog.rtf->Core().GetText();
    ASSERT_NE(written.find("\\u321\\'a3"), std::string::npos) << written;
    TRTFTextDlgProperties values;
    dialog.GetProperties(values);
    EXPECT_EQ(values.RTF, written);
    EXPECT_EQ(dialog.GetRTF(), written) << "handed over, written again";
    // Shown again after OK, it hands over the text as it then stands.
    dialog.accept();
    dialog.show();
    dialog.rtf->Core().TypeText(u"Ωμέγα");
    EXPECT_EQ(dialog.GetRTF(), dialog.rtf->Core().GetText());
    EXPECT_NE(dialog.GetRTF().find("\\u937\\'d9"), std::string::npos);
}

// The editor shows every paragraph in the box's alignment, as the label
// draws the text, whatever the text's own paragraphs say; that is no step
// the editor's undo takes back.
TEST_F(RTFTextDialogTest, TheEditorShowsTheTextInTheBoxsAlignment) {
    const std::string mixed =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\qr\\f0\\fs24 Erika\\par\\pard\\qj Mustermann\\par}";
    for (const uint8_t alignment : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        SCOPED_TRACE(int(alignment));
        TDlgRTFText dialog;
        TRTFTextDlgProperties in;
        in.RTF = mixed;
        in.Alignment = alignment;
        dialog.SetProperties(in);
        dialog.rtf->Core().Undo();
        TRtEditorCore& editor = dialog.rtf->Core();
        editor.KeyDown(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(dialog.rtf->Attributes().GetAlignment(), alignment);
        editor.KeyDown(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(dialog.rtf->Attributes().GetAlignment(), alignment);
        TRTFTextDlgProperties out;
        dialog.GetProperties(out);
        EXPECT_NE(out.RTF.find("Mustermann"), std::string::npos);
        const char* const words[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
        for (uint8_t other = 1; other < 4; ++other)
            if (other != alignment) EXPECT_EQ(out.RTF.find(words[other]), std::string::npos) << words[other] << out.RTF;
    }
}

TEST_F(RTFTextDialogTest, FrameMarginsAndZoom) {
    TDlgRTFText dialog;
    TRTFTextDlgProperties in;
    in.RTF = kPlainRTF;
    in.Left = 2.5, in.Top = 3, in.Right = 4, in.Bottom = 0;
    in.FrameKind = 2;
    in.PenColor = 0x00FF00;
    in.PenWidth = 0.5f;
    in.CornerSize = 4.5f;
    in.FrameShown = true;
    dialog.SetProperties(in);
    EXPECT_TRUE(dialog.BtnRund->isChecked());
    EXPECT_TRUE(dialog.pwStift->isEnabled());
    TRTFTextDlgProperties out;
    dialog.GetProperties(out);
    EXPECT_EQ(out.Left, 2.5);
    EXPECT_EQ(out.Top, 3);
    EXPECT_EQ(out.Right, 4);
    EXPECT_EQ(out.Bottom, 0);
    EXPECT_EQ(out.FrameKind, 2);
    EXPECT_EQ(out.PenColor, 0x00FF00);
    EXPECT_EQ(out.PenWidth, 0.5f);
    EXPECT_EQ(out.CornerSize, 4.5f);
    EXPECT_TRUE(out.FrameShown);
    EXPECT_NE(out.RTF.find("Erika Mustermann"), std::string::npos);

    // Button tags 1, 2, 3 give the kinds 0, 1, 2; the corner size only with corners to cut or round.
    const struct {
        QToolButton* button;
        uint8_t kind;
        bool radius;
    } kinds[] = {{dialog.BtnEcke, 0, false}, {dialog.BtnFase, 1, true}, {dialog.BtnRund, 2, true}};
    for (const auto& k : kinds) {
        k.button->click();
        EXPECT_EQ(dialog.FrameKind, k.kind);
        EXPECT_EQ(dialog.edRadius->isEnabled(), k.radius);
    }
    dialog.cbRahmenAnzeigen->click();
    EXPECT_FALSE(dialog.cpStift->isEnabled());
    EXPECT_FALSE(dialog.pwStift->isEnabled());

    // The zoom list opens at the zoom it shows.
    EXPECT_EQ(dialog.cbZoom->itemText(dialog.cbZoom->currentIndex()), QStringLiteral("100%"));
    // A percent typed without its sign is taken as it stands.
    for (const auto& [text, zoom] : {std::pair{"150%", 150}, std::pair{"50%", 50}, std::pair{"viel%", 100},
                                     std::pair{"130", 130}, std::pair{"80 %", 80}}) {
        dialog.cbZoom->setEditText(QString::fromUtf8(text));
        dialog.cbZoomChange();
        EXPECT_EQ(dialog.rtf->Zooming(), zoom) << text;
    }
}

TEST_F(RTFTextDialogTest, FieldButtonShowsOnlyWithADataSetThatHasFieldsAndInsertsAField) {
    TDlgRTFText dialog;
    dialog.show();
    EXPECT_FALSE(dialog.BtnDBFeldEinfuegen->isVisible());
    EXPECT_FALSE(dialog.BtnTextbaustein->isVisible());  // the snippet button is never offered
    dialog.SetDataSetFields(true, {});
    EXPECT_FALSE(dialog.BtnDBFeldEinfuegen->isVisible());
    dialog.SetDataSetFields(true, {"Vorname", "Post Leitzahl"});
    EXPECT_TRUE(dialog.BtnDBFeldEinfuegen->isVisible());
    ASSERT_EQ(dialog.pmDBFelder->actions().size(), 2);
    EXPECT_EQ(dialog.pmDBFelder->actions()[1]->text(), "Post Leitzahl");
    dialog.SetRTF(kPlainRTF);
    dialog.rtf->Core().CancelSelection();
    dialog.pmDBFelder->actions()[0]->trigger();
    const std::string rtf = dialog.GetRTF();
    EXPECT_NE(rtf.find("\\field"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Vorname"), std::string::npos) << rtf;
    // A data field, which the label prints by its name until a serial print fills it (a field given an
    // empty result would print nothing).
    TRTFDrawer label;
    ASSERT_TRUE(TakeRTFOrNothing(label, rtf));
    EXPECT_TRUE(std::any_of(label.Tokens.begin(), label.Tokens.end(), [](const TRTFToken& t) {
        return t.Kind == kTokenField && t.Text == "<Vorname>";
    })) << rtf;
}

TEST_F(RTFTextDialogTest, RoundTextButtonsGivePlacementAndAlignment) {
    TDlgRTFRotText dialog;
    // No button down reads as the top centred one.
    EXPECT_EQ(dialog.PressedIndex(), 1);
    const struct {
        int button;
        uint8_t alignment;
        bool bottom;
    } table[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 0, true}, {4, 1, true}, {5, 2, true}};
    for (const auto& row : table) {
        dialog.aus[row.button]->click();
        EXPECT_EQ(dialog.GetAlignment(), row.alignment) << row.button;
        EXPECT_EQ(dialog.IsBottomPlacement(), row.bottom) << row.button;
    }
    // Placement keeps the alignment; justified keeps the pressed button.
    dialog.aus[2]->click();
    dialog.SetPlacement(1);
    EXPECT_EQ(dialog.PressedIndex(), 5);
    dialog.SetAlignment(3);
    EXPECT_EQ(dialog.PressedIndex(), 5);
    dialog.SetAlignment(0);
    EXPECT_EQ(dialog.PressedIndex(), 3);
    dialog.SetPlacement(0);
    EXPECT_EQ(dialog.PressedIndex(), 0);

    for (const auto& [position, factor] : {std::pair{1, 0.1}, std::pair{100, 10.0}, std::pair{25, 2.5}}) {
        dialog.udKerning->setValue(position);
        EXPECT_DOUBLE_EQ(dialog.Kerning, factor) << position;
    }
    dialog.SetKerning(1.26);
    EXPECT_EQ(dialog.udKerning->value(), 13);
    EXPECT_DOUBLE_EQ(dialog.Kerning, 1.26);
    // Only the arrows change the factor: nothing is typed where no number shows.
    dialog.udKerning->selectAll();
    for (const auto& [key, text] : {std::pair{Qt::Key_5, "5"}, std::pair{Qt::Key_Backspace, "\b"}}) {
        QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(dialog.udKerning, &typed);
        EXPECT_DOUBLE_EQ(dialog.Kerning, 1.26) << text;
    }
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.udKerning, &up);
    EXPECT_DOUBLE_EQ(dialog.Kerning, 1.4);
}

// OK takes no margin or corner size that cannot be read or lies beyond 0 to
// 100 mm; a corner size kept as a float shows as it was typed.
TEST_F(RTFTextDialogTest, OkTakesNoMarginItCannotReadAndTheCornerShowsAsTyped) {
    TDlgRTFText dialog;
    TRTFTextDlgProperties in;
    in.RTF = kPlainRTF;
    in.FrameKind = 2;
    in.CornerSize = 2.3f;
    dialog.SetProperties(in);
    EXPECT_EQ(dialog.edRadius->text(), QStringLiteral("2,3"));
    dialog.show();
    for (TQDXFloatEdit* field : {dialog.edRandLinks, dialog.edRandRechts, dialog.edRandOben, dialog.edRandUnten, dialog.edRadius}) {
        const QString kept = field->text();
        for (const char* typed : {"2,5.5", "1e400", "-", "", "150", "-0,5"}) {
            field->setText(QString::fromLatin1(typed));
            dialog.BtnOK->click();
            EXPECT_TRUE(dialog.isVisible()) << field->objectName().toStdString() << " " << typed;
        }
        field->setText(kept);
    }
    dialog.edRandLinks->setText(QStringLiteral("2.5"));
    dialog.BtnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    TRTFTextDlgProperties out;
    dialog.GetProperties(out);
    EXPECT_EQ(out.Left, 2.5);
    EXPECT_EQ(out.CornerSize, 2.3f);
}

TEST_F(RTFTextDialogTest, EditTextTakesTheDialogsValuesOnOkAndNothingOnCancel) {
    FakeMMWindow view;
    FakeChild owner(view);
    RTFDialogDataSet dataSet({{"Name", TFieldType::String, 0}});
    owner.dataSet = &dataSet;
    TRTFText text(&owner);
    text.SetRTF(kPlainRTF);
    TRTFTextDlgProperties seen;
    bool ok = false;
    SetRTFTextDialog([&](TRTFTextDlgProperties& values) {
        seen = values;
        values.RTF = RTFOfSize(40);
        values.Left = 5;
        values.FrameKind = 1;
        values.CornerSize = 3;
        values.PenColor = 0x112233;
        values.PenWidth = 0.7f;
        values.FrameShown = true;
        values.Properties.Size = 20;
        return ok;
    });
    EXPECT_FALSE(text.EditText());
    EXPECT_EQ(text.RTF, kPlainRTF);
    EXPECT_EQ(text.PenStyle, kPenClear);
    EXPECT_FALSE(seen.FrameShown);
    EXPECT_TRUE(seen.HasDataSet);
    EXPECT_EQ(seen.DataSetFields, std::vector<std::string>{"Name"});

    ok = true;
    EXPECT_TRUE(text.EditText());
    EXPECT_EQ(text.RTF, RTFOfSize(40));
    EXPECT_EQ(text.MarginLeft, 5);
    EXPECT_EQ(text.FrameKind, 1);
    EXPECT_EQ(text.CornerSize, 3.0f);
    EXPECT_EQ(text.PenColor, 0x112233u);
    EXPECT_EQ(text.PenWidth, 0.7f);
    EXPECT_EQ(text.PenStyle, kPenSolid);
    EXPECT_EQ(text.Properties.Size, 20);

    TRotateRTFText circle(nullptr);
    circle.SetRTF(kPlainRTF);
    SetRTFRotTextDialog([](TRTFRotTextValues& values) {
        EXPECT_EQ(values.Alignment, 1);
        values.Kerning = 2.5;
        values.Placement = 1;
        values.Alignment = 2;
        return true;
    });
    EXPECT_TRUE(circle.EditText());
    EXPECT_EQ(circle.Kerning, 2.5);
    EXPECT_EQ(circle.RotTextStyle, 1);
    EXPECT_EQ(circle.HAlign, 2);
}

TEST_F(RTFTextDialogTest, PastedLinksArriveAsPlainText) {
    constexpr uint32_t kLink = 4, kUnderline = 512, kHidden = 2048, kDeleted = 8192, kBold = 1;
    const struct {
        uint32_t style;
        uint8_t color;
        int32_t blue;
        uint32_t wantStyle;
        uint8_t wantColor;
    } table[] = {
        {kLink | kBold, 3, 3, kBold, 3},                  // a link mark goes, not underlined: stays blue
        {kLink, 0, 3, kUnderline, 0},                     // one in no blue is another program's double underline
        {kLink, 2, -1, kUnderline, 2},
        {kUnderline | kLink, 3, 3, 0, 0},                 // blue underlined: plain, default colour
        {kUnderline, 2, 3, kUnderline, 2},                // other colours keep their underline
        {kUnderline, 0, -1, kUnderline, 0},               // no blue in the text
        {kHidden, 1, -1, kHidden | kDeleted, 1},          // hidden text is marked deleted
    };
    for (const auto& row : table) {
        uint32_t style = row.style;
        uint8_t color = row.color;
        TDlgRTFText::FilterPastedAttr(style, color, row.blue);
        EXPECT_EQ(style, row.wantStyle) << row.style;
        EXPECT_EQ(color, row.wantColor) << row.style;
    }

    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.rtf->Core().CancelSelection();
    QMimeData link;
    link.setData(QStringLiteral("text/rtf"),
                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\cf1\\ul Webseite\\ulnone\\cf0 }");
    ASSERT_TRUE(dialog.rtf->Core().PasteFromMime(link));
    const std::string rtf = dialog.GetRTF();
    EXPECT_NE(rtf.find("Webseite"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\ul"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\cf1"), std::string::npos) << rtf;

    // A label text from another program shows in the editor as the label
    // prints it: its double underline underlined, its hidden words not at
    // all.
    dialog.SetRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Liberation Serif;}}\n"
                  "\\pard\\plain\\f0\\fs24 Plain {\\uldb double} and {\\ul single}, {\\v hidden words} end.\\par}");
    const std::string label = dialog.rtf->Core().GetText();
    EXPECT_NE(label.find("\\ul double"), std::string::npos) << label;
    EXPECT_EQ(label.find("hidden"), std::string::npos) << label;

    // A blue underline the user gave a word is no pasted link: it stays
    // when the text is opened again, as the label prints it.
    dialog.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
                  "\\f0\\fs24 See {\\cf1\\ul blue} here.\\par}");
    const std::string reopened = dialog.GetRTF();
    EXPECT_NE(reopened.find("\\cf3\\ul blue"), std::string::npos) << reopened;  // blue in the table written
}

// The circle text's dialog shows another program's double underline, which
// the engine reads as a link mark, as the label prints it too.
TEST_F(RTFTextDialogTest, TheCircleTextDialogShowsADoubleUnderlineAsTheLabelPrintsIt) {
    TDlgRTFRotText round;
    round.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain {\\uldb double} end.\\par}");
    const std::string shown = round.rtf->Core().GetText();
    EXPECT_NE(shown.find("\\ul double"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\\uldb"), std::string::npos) << shown;
}

// White or very light text shows in the editor at lightness 0.86 and stays
// as it is in the text.
TEST_F(RTFTextDialogTest, VeryLightTextIsShownDarkerAndKeepsItsColour) {
    EXPECT_EQ(TRTFEditDialog::DisplayColor(0xFFFFFF), 0xDBDBDBu);
    for (const gdi::Color kept : {0x000000u, 0x00FFFFu, 0xDBDBDBu, 0x0000FFu})
        EXPECT_EQ(TRTFEditDialog::DisplayColor(kept), kept) << std::hex << kept;
    const gdi::Color lightYellow = TRTFEditDialog::DisplayColor(0xE0FFFF);
    EXPECT_NEAR(RGBToHSL(lightYellow).Luminance, 0.86, 0.01);
    EXPECT_NEAR(RGBToHSL(lightYellow).Hue, RGBToHSL(0xE0FFFF).Hue, 0.01);

    TDlgRTFText dialog;
    dialog.SetRTF("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green255\\blue255;}"
                  "\\pard\\f0\\fs48\\cf1 Wei\\'dfe Schrift\\par}");
    dialog.rtf->Core().CancelSelection();
    dialog.show();
    const QImage shown = dialog.rtf->viewport()->grab().toImage();
    int greyInk = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 200 && qRed(p) <= 235) ++greyInk;
        }
    EXPECT_GT(greyInk, 20);
    EXPECT_NE(dialog.GetRTF().find("\\red255\\green255\\blue255"), std::string::npos);
}

// The audio-CD button shows with the main window's track-table command; it
// writes the disc's artist and title and a line per track at the cursor, or
// says that there is no audio CD and writes nothing.
TEST_F(RTFTextDialogTest, TheAudioCdButtonWritesTheTrackListOrSaysThereIsNoDisc) {
    {
        QMainWindow main;
        auto* command = new QWidget(&main);
        command->setObjectName(QStringLiteral("cmdTrackTabelle"));
        EXPECT_FALSE(TDlgRTFText().BtnAudioCD->isHidden());
        command->hide();
        EXPECT_TRUE(TDlgRTFText().BtnAudioCD->isHidden());
    }
    EXPECT_TRUE(TDlgRTFText().BtnAudioCD->isHidden());

    const auto insertDisc = [](bool present) {
        std::vector<cdaudio::FakeDisc> discs;
        if (present) discs.push_back({"/dev/sr0", cdaudio::TocFromFrames({150, 14290, 35635}, 53670)});
        cdaudio::InstallDriveSystem(cdaudio::MakeFakeDriveSystem(discs));
    };
    const auto plainText = [](TDlgRTFText& dialog) {
        dialog.rtf->Core().SetTextSaveFormat("ANSI");
        const std::string text = dialog.GetRTF().c_str();  // without the closing zero of the plain format
        dialog.rtf->Core().SetTextSaveFormat("RTF");
        return text;
    };
    insertDisc(true);
    TDlgRTFText dialog;
    dialog.SetRTF("");
    dialog.RunTrackImport = [](TDlgTrackEinlesen& import) {
        import.FormShow();
        import.sg->item(0, 1)->setText(QStringLiteral("Erster"));
        import.sg->item(1, 1)->setText(QStringLiteral("Zweiter"));
        import.sg->item(2, 1)->setText(QStringLiteral("Dritter"));
        import.Artist = "Die Band";
        import.Title = "Das Album";
        return true;
    };
    dialog.BtnAudioCDClick();
    EXPECT_EQ(plainText(dialog), "Die Band\r\nDas Album\r\n\r\n1 Erster 3:08\r\n2 Zweiter 4:44\r\n3 Dritter 4:00\r\n")
        << plainText(dialog);

    insertDisc(false);
    dialog.SetRTF("");
    QString message;
    QTimer::singleShot(0, &dialog, [&message] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    dialog.BtnAudioCDClick();
    EXPECT_EQ(message, LocalizedText("IDS_RTFDLGMSG1"));
    EXPECT_EQ(plainText(dialog), "");
    cdaudio::InstallDriveSystem(nullptr);
}

// Enter in the size box sets the size; it does not close the dialog.
TEST_F(RTFTextDialogTest, EnterInTheSizeBoxSetsTheSizeAndKeepsTheDialogOpen) {
    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.show();
    dialog.cbSize->lineEdit()->setFocus();
    dialog.cbSize->setEditText("20");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.cbSize->lineEdit(), &enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.rtf->Attributes().GetSize(), 20);
}

TEST_F(RTFTextDialogTest, TheTextWrapsAtTheBoxAndNeedsNoSidewaysScrollBar) {
    TDlgRTFText dialog;
    std::string rtf = "{\\rtf1\\ansi\\fs24 ";
    for (int i = 0; i < 12; ++i) rtf += "Ein langer Satz ohne Ende, ";
    dialog.SetRTF(rtf + "\\par}");
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(dialog.rtf->horizontalScrollBar()->isVisible());
    EXPECT_LE(dialog.rtf->Core().ContentWidth(), dialog.rtf->viewport()->width());
}

TEST_F(RTFTextDialogTest, TheKerningValueIsOneLineHighBesideItsArrows) {
    TDlgRTFRotText dialog;
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.panKerning->height(), dialog.udKerning->height());
    EXPECT_LT(dialog.panKerning->height(), 2 * dialog.fontMetrics().height());
}

// Undo and redo move the cursor and change the text: the tool bar shows the
// look at the cursor afterwards, not the look from before.
TEST_F(RTFTextDialogTest, TheToolBarFollowsUndoAndRedo) {
    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.BtnFett->click();
    dialog.cbSize->setEditText("20");
    dialog.cbSizeChange();
    ASSERT_TRUE(dialog.BtnFett->isChecked());
    ASSERT_EQ(dialog.cbSize->currentText(), "20");
    dialog.rtf->Core().Undo();
    dialog.rtf->Core().Undo();
    EXPECT_FALSE(dialog.BtnFett->isChecked());
    EXPECT_EQ(dialog.cbSize->currentText(), "12");
    dialog.rtf->Core().Redo();
    dialog.rtf->Core().Redo();
    EXPECT_TRUE(dialog.BtnFett->isChecked());
    EXPECT_EQ(dialog.cbSize->currentText(), "20");
}

// A Cyrillic text pasted into a new text leaves the letters typed before it
// as they were: the pasted font of the same name is a font of its own.
TEST_F(RTFTextDialogTest, PastedCyrillicTextLeavesTheTypedUmlautsAlone) {
    TDlgRTFText dialog;
    dialog.SetRTF("");
    dialog.rtf->Core().CancelSelection();
    dialog.rtf->Core().TypeText(u"Grüße 5 € ");
    QMimeData cyrillic;
    cyrillic.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                                                 "\\f0 \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090?}");
    ASSERT_TRUE(dialog.rtf->Core().PasteFromMime(cyrillic));
    EXPECT_TRUE(dialog.rtf->Core().FindText(u"Привет", true));
    EXPECT_TRUE(dialog.rtf->Core().FindText(u"Grüße 5 €", true));
}

// Escape in the editor closes the dialog without taking the text.
TEST_F(RTFTextDialogTest, EscapeInTheEditorCancelsTheDialog) {
    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.show();
    dialog.rtf->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog.rtf, &escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The editor's context menu speaks the dialog's language.
TEST_F(RTFTextDialogTest, TheContextMenuIsInTheDialogsLanguage) {
    TDlgRTFText text;
    TDlgRTFRotText round;
    const auto captions = [](const QMenu* menu) {
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) texts << action->text();
        }
        return texts.join(QLatin1Char(','));
    };
    EXPECT_EQ(captions(text.pmRTFFeld), QStringLiteral("Rückgängig,Ausschneiden,Kopieren,Einfügen,Löschen,Alles markieren"));
    Localizer().SetLanguage(1);
    text.Localize();
    round.Localize();
    EXPECT_EQ(captions(text.pmRTFFeld), "Undo,Cut,Copy,Paste,Delete,Select all");
    EXPECT_EQ(captions(round.pmRTFFeld), "Undo,Cut,Copy,Paste,Delete,Select all");
    Localizer().SetLanguage(0);
}

TEST_F(RTFTextDialogTest, TheFramePenWidthShowsTheLanguagesSeparatorWhateverTheUsersFormat) {
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    TDlgRTFText dialog;
    dialog.pwStift->SetPenWidth(0.35);
    dialog.Localize();
    EXPECT_EQ(dialog.pwStift->ValueText(), QStringLiteral("0,35"));
    Localizer().SetLanguage(1);
    dialog.Localize();
    EXPECT_EQ(dialog.pwStift->ValueText(), QStringLiteral("0.35"));
    Localizer().SetLanguage(0);
    QLocale::setDefault(saved);
}

// The context menu offers undo only with a change to undo and deleting only
// with a selection.
TEST_F(RTFTextDialogTest, TheContextMenuOffersWhatTheEditorCanDoNow) {
    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.rtf->Core().CancelSelection();
    const auto item = [&](const char* name) { return dialog.pmRTFFeld->findChild<QAction*>(QString::fromLatin1(name)); };
    ASSERT_TRUE(item("mnuRTFRueckgaengig") && item("mnuRTFLoeschen"));
    emit dialog.rtf->customContextMenuRequested(QPoint(4, 4));
    dialog.pmRTFFeld->hide();
    EXPECT_FALSE(item("mnuRTFRueckgaengig")->isEnabled());
    EXPECT_FALSE(item("mnuRTFLoeschen")->isEnabled());
    dialog.rtf->Core().SelectAll();
    dialog.BtnFett->click();
    emit dialog.rtf->customContextMenuRequested(QPoint(4, 4));
    dialog.pmRTFFeld->hide();
    EXPECT_TRUE(item("mnuRTFRueckgaengig")->isEnabled());
    EXPECT_TRUE(item("mnuRTFLoeschen")->isEnabled());
}

// A font chosen for a selection with Cyrillic letters keeps the letters.
TEST_F(RTFTextDialogTest, ANewFontKeepsTheCyrillicLettersOfTheSelection) {
    TDlgRTFText dialog;
    dialog.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}"
                  "\\f0 Gr\\'fc\\'dfe \\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}");
    TRtEditorCore& editor = dialog.rtf->Core();
    const auto found = [&](std::u16string_view word) {
        editor.CancelSelection();
        editor.KeyDown(Qt::Key_End, Qt::ControlModifier);
        return editor.FindText(word, true);
    };
    ASSERT_TRUE(found(u"Привет"));
    editor.SelectAll();
    dialog.rtf->Attributes().SetFontName("Times New Roman");
    EXPECT_EQ(dialog.rtf->Attributes().GetFontName(), "Times New Roman");
    EXPECT_TRUE(found(u"Привет"));
    EXPECT_TRUE(found(u"Grüße"));
}

// A picture on the clipboard is not pasted into the label's text.
TEST_F(RTFTextDialogTest, APictureIsNotPasted) {
    for (TRTFEditDialog* dialog : std::initializer_list<TRTFEditDialog*>{new TDlgRTFText, new TDlgRTFRotText}) {
        dialog->SetRTF(kPlainRTF);
        dialog->rtf->Core().CancelSelection();
        const int32_t length = dialog->rtf->Core().GetTextLen();
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QMimeData picture;
        picture.setImageData(red);
        dialog->rtf->Core().PasteFromMime(picture);
        EXPECT_EQ(dialog->rtf->Core().GetTextLen(), length);
        delete dialog;
    }
}

// OK on a text larger than a document takes back (a word processor's text
// with a big picture in it, pasted) keeps the dialog open with the reason, so
// that the text can be made smaller; one that fits closes it.
TEST_F(RTFTextDialogTest, OkKeepsATextNoDocumentCouldReadBackInTheDialog) {
    QStringList warnings;
    SetFigureWarning([&](const QString& text) { warnings << text; });
    const auto restoreWarnings = qScopeGuard([] { SetFigureWarning(nullptr); });
    // The picture's bytes come back as two hex digits each.
    std::string big = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Zdj\\u281?cie \\u937?mega {\\pict\\pngblip\\picw800\\pich600 ";
    big.append(TRTFText::kMaxRTFBytes + 1024, 'a');
    big += "}\\par}";
    TDlgRTFText dialog;  // the circle text's dialog shares its OK
    dialog.show();
    dialog.SetRTF(big);
    dialog.BtnOK->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(warnings, QStringList{LocalizedFormat("IDS_TEXTTOOLARGEEDIT", {int64_t{TRTFText::kMaxRTFBytes >> 20}})});
    warnings.clear();
    dialog.SetRTF(kPlainRTF);
    dialog.BtnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(warnings.isEmpty());
}

// Polytonic Greek pasted from another program as plain text: the letters
// that no code page holds are left out, the rest comes in, and a note under
// the editor says in the program's language how many were left out.
TEST_F(RTFTextDialogTest, APasteThatLeavesLettersOutSaysHowManyUnderTheEditor) {
    for (const int language : {0, 1}) {
        Localizer().SetLanguage(language);
        const auto german = qScopeGuard([] { Localizer().SetLanguage(0); });
        TDlgRTFText dialog;
        dialog.SetRTF("");
        dialog.show();
        EXPECT_TRUE(dialog.LettersNote->isHidden());
        QMimeData greek;
        greek.setText(QStringLiteral("καὶ μυρτιὲς δὲν θὰ βρῶ"));
        ASSERT_TRUE(dialog.rtf->Core().PasteFromMime(greek));
        EXPECT_TRUE(dialog.rtf->Core().FindText(u"κα μυρτις δν θ βρ", true));
        ASSERT_TRUE(dialog.LettersNote->isVisible());
        EXPECT_EQ(dialog.LettersNote->Text(), LocalizedFormat("IDS_RTLETTERSLEFTOUT", {5}));
        EXPECT_TRUE(dialog.LettersNote->Text().startsWith(language == 0 ? QStringLiteral("Ausgelassene Zeichen: 5")
                                                                       : QStringLiteral("Characters left out: 5")));
        SaveScreenshot(dialog, QStringLiteral("text-dialog-letters-left-out-%1").arg(language), true);
        QMimeData polish;
        polish.setText(QStringLiteral(" Zażółć"));
        ASSERT_TRUE(dialog.rtf->Core().PasteFromMime(polish));
        EXPECT_TRUE(dialog.LettersNote->isHidden());
    }
}

// The font and size boxes show the font and size of the whole selection,
// each empty where the selected characters have several (a text opens wholly
// selected), the one they share otherwise (Greek letters in a variant of a
// font count as that font, a selection made backwards as one made forwards),
// and the cursor's without a selection; in the text and the circle-text
// dialog alike.
TEST_F(RTFTextDialogTest, TheFontAndSizeBoxesAreEmptyForASelectionOfSeveral) {
    const std::string twoFonts = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                                 "\\pard\\f0\\fs24 Erika \\f1 Mustermann\\par\\f0 Zeile\\par}";
    const std::string greek = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs24 Gru\\'df \\u945?\\u946?\\par}";
    // Line 1 in Liberation Serif 16, line 2 in Arial 12.
    const std::string twoLooks = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss Arial;}}"
                                 "\\pard\\f0\\fs32 Erste Zeile\\par\\f1\\fs24 Zweite Zeile\\par}";
    // One font, line 1 at 16 and line 2 at 12.
    const std::string twoSizes = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                 "\\pard\\f0\\fs32 Erste Zeile\\par\\fs24 Zweite Zeile\\par}";
    const auto shown = [](const TQDXTBFontComboBox& box) {
        return ShownFontName(box);
    };
    using Select = std::function<void(TRtEditorCore&)>;
    const Select whole = [](TRtEditorCore&) {};
    // Shift+Left n times from the end of the first line.
    const auto backFromEndOfLine1 = [](int n) {
        return Select([n](TRtEditorCore& editor) {
            editor.CancelSelection();
            editor.KeyDown(Qt::Key_Home, Qt::ControlModifier);
            editor.KeyDown(Qt::Key_End, Qt::NoModifier);
            for (int i = 0; i < n; ++i) editor.KeyDown(Qt::Key_Left, Qt::ShiftModifier);
        });
    };
    // From the third letter of line 1 down into line 2.
    const Select line1IntoLine2 = [](TRtEditorCore& editor) {
        editor.CancelSelection();
        editor.KeyDown(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) editor.KeyDown(Qt::Key_Right, Qt::NoModifier);
        editor.KeyDown(Qt::Key_Down, Qt::ShiftModifier);
    };
    struct Case {
        const char* name;
        const std::string& rtf;
        Select select;
        const char* font;
        const char* size;
    };
    const Case cases[] = {
        {"whole text in two fonts", twoFonts, whole, "", "12"},
        {"last word, backwards", twoFonts, backFromEndOfLine1(10), "Times New Roman", "12"},
        {"across both fonts, backwards", twoFonts, backFromEndOfLine1(12), "", "12"},
        {"Greek letters in a variant of the font", greek, whole, "Arial", "12"},
        {"no selection", twoFonts, backFromEndOfLine1(0), "Times New Roman", "12"},
        {"line 1 into line 2 of two fonts and sizes", twoLooks, line1IntoLine2, "", ""},
        {"whole text of two fonts and sizes", twoLooks, whole, "", ""},
        {"line 1 into line 2 of two sizes", twoSizes, line1IntoLine2, "Arial", ""},
        {"within line 1 of two sizes", twoSizes, backFromEndOfLine1(4), "Arial", "16"},
    };
    for (const bool circle : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(circle ? "circle text: " : "text: ") + c.name);
            std::unique_ptr<TRTFEditDialog> dialog;
            if (circle) dialog = std::make_unique<TDlgRTFRotText>();
            else dialog = std::make_unique<TDlgRTFText>();
            dialog->SetRTF(c.rtf);
            dialog->show();
            c.select(dialog->rtf->Core());
            dialog->SyncToolbar();
            EXPECT_EQ(shown(*dialog->cbFont).toStdString(), c.font);
            EXPECT_EQ(dialog->cbSize->currentText().toStdString(), c.size);
            if (!circle && std::string_view(c.name) == "line 1 into line 2 of two fonts and sizes")
                SaveScreenshot(*dialog, QStringLiteral("text-dialog-two-looks-selected"), true);
        }
    }
}

// The tool bar shows the look at the cursor, or of the selection, after
// every way the cursor moves: clicks, drags (backwards too), double clicks
// and keys.
TEST_F(RTFTextDialogTest, TheToolBarFollowsTheMouseAsItFollowsTheKeys) {
    // "Erste Zeile" bold in C059 at 16 pt; "Zweite Zeile", "Dritte Zeile" in Arial at 10 pt.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman C059;}}"
                            "\\pard\\plain\\f1\\fs32\\b Erste Zeile\\par\\pard\\plain\\f0\\fs20 Zweite Zeile\\par "
                            "Dritte Zeile\\par}";
    TDlgRTFText dialog;
    dialog.SetRTF(rtf);
    dialog.show();
    TRtCustomRtfEdit& edit = *dialog.rtf;
    const QPoint line1 = test::PointOfCursor(edit, 3), line3 = test::PointOfCursor(edit, 28);
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* font;  // "": several fonts
        const char* size;
        bool bold;
    };
    const Step steps[] = {
        {"click into line 3", [&] { test::Click(edit, line3); }, "Arial", "10", false},
        {"click into line 1", [&] { test::Click(edit, line1); }, "C059", "16", true},
        {"click into line 3 again", [&] { test::Click(edit, line3); }, "Arial", "10", false},
        {"drag within line 1", [&] { test::Drag(edit, line1, line1 + QPoint(20, 0)); }, "C059", "16", true},
        // Bold only in line 1: the button stays up for the lines of several looks.
        {"drag from line 3 back into line 1", [&] { test::Drag(edit, line3, line1); }, "", "", false},
        {"double click on a word of line 3", [&] { test::DoubleClick(edit, line3); }, "Arial", "10", false},
        {"Ctrl+Home", [&] { edit.Core().KeyDown(Qt::Key_Home, Qt::ControlModifier); }, "C059", "16", true},
        {"Ctrl+End", [&] { edit.Core().KeyDown(Qt::Key_End, Qt::ControlModifier); }, "Arial", "10", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const QString font = ShownFontName(*dialog.cbFont);
        EXPECT_EQ(font.toStdString(), step.font);
        EXPECT_EQ(dialog.cbSize->currentText().toStdString(), step.size);
        EXPECT_EQ(dialog.BtnFett->isChecked(), step.bold);
    }
}

// Every way of making a selection shows its look in the font and size boxes
// and the style buttons, in both text dialogs: what all selected characters
// share, a box empty and a button up where they differ. Each road starts
// with the cursor at the end, whose look differs from both.
TEST_F(RTFTextDialogTest, EveryWayOfSelectingShowsTheSelectionsLook) {
    // "Erste Zeile" in Calibri 20 bold, "Zweite Zeile" in Arial 12.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Calibri;}{\\f1\\fswiss Arial;}}"
                            "\\pard\\plain\\f0\\fs40\\b Erste Zeile\\par\\pard\\plain\\f1\\fs24 Zweite Zeile\\par}";
    struct Look {
        const char* font;
        const char* size;
        bool bold;
    };
    const Look several{"", "", false}, line1{"Calibri", "20", true}, atTheEnd{"Arial", "12", false};
    for (const bool circle : {false, true}) {
        std::unique_ptr<TRTFEditDialog> dialog;
        if (circle) dialog = std::make_unique<TDlgRTFRotText>();
        else dialog = std::make_unique<TDlgRTFText>();
        dialog->SetRTF(rtf);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == dialog.get(); }));
        TRtCustomRtfEdit& edit = *dialog->rtf;
        const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(&edit, k, modifiers);
            test::ReleaseModifiers(&edit);
        };
        const auto shiftClick = [&](QPoint at) {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent event(type, at, edit.viewport()->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
                QApplication::sendEvent(edit.viewport(), &event);
            }
        };
        const QPoint erste = test::PointOfCursor(edit, 2), zeile = test::PointOfCursor(edit, 9);
        const struct {
            const char* name;
            std::function<void()> select;
            Look look;
        } roads[] = {
            {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }, several},
            {"select all from the context menu",
             [&] { dialog->pmRTFFeld->findChild<QAction*>(QStringLiteral("mnuRTFAllesMarkieren"))->trigger(); }, several},
            {"Ctrl+Home, Ctrl+Shift+End",
             [&] {
                 key(Qt::Key_Home, Qt::ControlModifier);
                 key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
             },
             several},
            {"Ctrl+Home, Shift+End",
             [&] {
                 key(Qt::Key_Home, Qt::ControlModifier);
                 key(Qt::Key_End, Qt::ShiftModifier);
             },
             line1},
            {"Ctrl+Home, Shift+Right",
             [&] {
                 key(Qt::Key_Home, Qt::ControlModifier);
                 for (int i = 0; i < 5; ++i) key(Qt::Key_Right, Qt::ShiftModifier);
             },
             line1},
            {"Ctrl+Shift+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier); }, several},
            {"Ctrl+Home, Shift+Page Down",
             [&] {
                 key(Qt::Key_Home, Qt::ControlModifier);
                 key(Qt::Key_PageDown, Qt::ShiftModifier);
             },
             several},
            {"a drag within the first line", [&] { test::Drag(edit, erste, zeile); }, line1},
            {"a double click on a word of the first line", [&] { test::DoubleClick(edit, erste); }, line1},
            {"Shift+click into the first line", [&] { shiftClick(erste); }, several},
            {"the word found", [&] { ASSERT_TRUE(edit.Core().FindText(u"Erste", true)); }, line1},
        };
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(circle ? "circle text: " : "text: ") + road.name);
            key(Qt::Key_End, Qt::ControlModifier);
            ASSERT_EQ(ShownFontName(*dialog->cbFont).toStdString(), atTheEnd.font);
            road.select();
            EXPECT_TRUE(edit.Core().HasSelection());
            EXPECT_EQ(ShownFontName(*dialog->cbFont).toStdString(), road.look.font);
            EXPECT_EQ(dialog->cbSize->currentText().toStdString(), road.look.size);
            EXPECT_EQ(dialog->BtnFett->isChecked(), road.look.bold);
            EXPECT_FALSE(dialog->BtnKursiv->isChecked());
            EXPECT_FALSE(dialog->BtnUnderline->isChecked());
            if (std::string_view(road.name) == "Ctrl+A")
                SaveScreenshot(*dialog, QString::fromLatin1(circle ? "circle-text-dialog-ctrl-a" : "text-dialog-ctrl-a"), true);
        }
    }
}

// Enter in the size box left empty by a selection of several sizes keeps
// every size and says nothing; a size typed that cannot be read names the
// box as the user knows it, never by a control's name.
TEST_F(RTFTextDialogTest, AnEmptySizeBoxKeepsEverySizeWithoutAWord) {
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                            "\\pard\\f0\\fs40 Kreis\\fs24 text\\par}";
    for (const bool circle : {false, true}) {
        SCOPED_TRACE(circle ? "circle text" : "text");
        std::unique_ptr<TRTFEditDialog> dialog;
        if (circle) dialog = std::make_unique<TDlgRTFRotText>();
        else dialog = std::make_unique<TDlgRTFText>();
        dialog->SetRTF(rtf);
        dialog->show();
        TRtEditorCore& editor = dialog->rtf->Core();
        editor.KeyDown(Qt::Key_End, Qt::ControlModifier);
        editor.KeyDown(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(dialog->cbSize->currentText(), QString());
        QToolTip::hideText();
        QTest::keyClick(dialog->cbSize->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(QToolTip::text(), QString());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->cbSize->currentText(), QString());
        editor.KeyDown(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(dialog->cbSize->currentText(), QStringLiteral("20"));
        editor.KeyDown(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(dialog->cbSize->currentText(), QStringLiteral("12"));

        QToolTip::hideText();
        dialog->cbSize->setEditText(QStringLiteral("99999999999"));
        dialog->cbSizeChange();
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Falscher Eintrag 99999999999 im Feld Schriftgröße"));
    }
}

// A style button on a selection of several looks sets or clears its own
// style in every character and leaves each character's other styles.
TEST_F(RTFTextDialogTest, AStyleButtonChangesItsStyleAloneAcrossSeveralLooks) {
    // "Fett" bold, "kursiv" italic.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                            "\\pard\\f0\\fs24\\b Fett\\b0\\i kursiv\\par}";
    TDlgRTFText dialog;
    dialog.SetRTF(rtf);
    dialog.show();
    TRtEditorCore& editor = dialog.rtf->Core();
    const auto styleAt = [&](int index) {
        editor.SetCursorIndex(index);
        return dialog.rtf->Attributes().GetStyle() & (afsBold | afsItalic | afsUnderline);
    };
    editor.KeyDown(Qt::Key_End, Qt::ControlModifier);
    editor.SelectAll();
    ASSERT_FALSE(dialog.BtnFett->isChecked());
    ASSERT_FALSE(dialog.BtnKursiv->isChecked());
    dialog.BtnFett->click();
    EXPECT_TRUE(dialog.BtnFett->isChecked());
    EXPECT_FALSE(dialog.BtnKursiv->isChecked());
    EXPECT_EQ(styleAt(2), uint32_t(afsBold));
    EXPECT_EQ(styleAt(7), uint32_t(afsBold | afsItalic));
    editor.SelectAll();
    EXPECT_TRUE(dialog.BtnFett->isChecked());
    dialog.BtnFett->click();
    EXPECT_EQ(styleAt(2), 0u);
    EXPECT_EQ(styleAt(7), uint32_t(afsItalic));
}

// A name typed into the font box and sent with Enter gives that font (a
// listed one in any case) or the face the system stands in for it, never the
// first listed name with the same first letter; a name with neither is
// refused beside the box and the text keeps its font.
TEST_F(RTFTextDialogTest, ATypedFontNameGivesThatFontOrItsStandIn) {
    const struct {
        const char* typed;
        const char* font;  // the text's font afterwards
        bool refused;
    } cases[] = {
        {"Courier New", "Courier New", false},
        {"liberation serif", "Liberation Serif", false},
        {"Nimbus Roman", "Nimbus Roman", false},
        {"Curier Nw", "C059", true},
    };
    // The text in a listed font.
    const std::string listed = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman C059;}}\\pard\\f0\\fs24 Erika Mustermann\\par}";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TDlgRTFText dialog;
        dialog.SetRTF(listed);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        QToolTip::hideText();
        ASSERT_NE(dialog.cbFont->lineEdit(), nullptr) << "a name can be typed into the box";
        test::TypeAndReturn(*dialog.cbFont, QString::fromLatin1(c.typed));
        EXPECT_TRUE(dialog.isVisible()) << "Enter leaves the dialog open";
        EXPECT_EQ(QToolTip::text(), c.refused ? LocalizedFormat("IDS_FONTNOTONSYSTEM", {QString::fromLatin1(c.typed)}) : QString());
        if (c.refused) {
            EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Die Schrift Curier Nw gibt es"))) << QToolTip::text().toStdString();
            // The refused name stays to be mended until the cursor or the selection moves.
            EXPECT_EQ(dialog.cbFont->currentText().toStdString(), c.typed);
        }
        dialog.rtf->Core().SelectAll();
        EXPECT_EQ(dialog.rtf->Attributes().GetSelectionFontName(), c.font);
        if (!c.refused) continue;
        dialog.rtf->Core().KeyDown(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(dialog.cbFont->currentText().toStdString(), "C059");
    }
}

// A label text that names no size, as older and hand-made documents hold it,
// prints in the label's 10 points: the dialog shows it so, and no road that
// keeps it changes its size. A text of another program (a file, the
// clipboard) that names none is in RTF's 12 points; our own written text
// names its sizes.
TEST_F(RTFTextDialogTest, EveryRoadKeepsTheSizeAStoredLabelTextPrintsIn) {
    const std::string stored = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Kunde 4711\\par}";
    const auto printed = [](const std::string& rtf) {
        TRTFDrawer drawer;
        drawer.SetRTF(rtf);
        for (const TRTFToken& token : drawer.Tokens)
            if (token.Kind == kTokenWord) return token.FontSize;
        return 0;
    };
    // The size of the character before the cursor at the index.
    const auto shown = [](TRTFEditDialog& dialog, int32_t index) {
        dialog.rtf->Core().CancelSelection();
        dialog.rtf->Core().SetCursorIndex(index);
        return dialog.rtf->Attributes().GetSize();
    };
    QTemporaryDir folder;
    const std::string otherProgramsFile = folder.filePath(QStringLiteral("Kunde.rtf")).toStdString();
    const std::string ownFile = folder.filePath(QStringLiteral("Eigen.rtf")).toStdString();
    std::ofstream(otherProgramsFile, std::ios::binary) << stored;
    struct Road {
        const char* name;
        std::function<int32_t()> size;
        int32_t expected;
    };
    const Road roads[] = {
        {"the label prints the stored text", [&] { return printed(stored); }, 10},
        {"the text dialog shows it", [&] {
             TDlgRTFText dialog;
             dialog.SetRTF(stored);
             return dialog.cbSize->currentText().toInt();
         }, 10},
        {"OK without an edit", [&] {
             TDlgRTFText dialog;
             dialog.SetRTF(stored);
             dialog.accept();
             return printed(dialog.GetRTF());
         }, 10},
        {"bold from the tool bar", [&] {
             TRTFText text(nullptr);
             text.SetRTF(stored);
             text.SetFontStyle(fsBold, 1);
             return printed(text.RTF);
         }, 10},
        {"the figure's look for a counter", [&] {
             TRTFText text(nullptr);
             std::unique_ptr<TFigure> read = ReadElementBytes((text.SetRTF(stored), ElementBytes(text)));
             return dynamic_cast<TRTFText&>(*read).Properties.Size;
         }, 10},
        {"the table dialog's cell", [&] {
             TRTFTableDlg table;
             table.Data.SetColCount(1);
             table.Data.SetRowCount(1);
             table.Data.SetCellText(0, 0, stored);
             table.show();
             QApplication::processEvents();
             return table.cbSize->currentText().toInt();
         }, 10},
        {"another program's file read into the dialog", [&] {
             TDlgRTFText dialog;
             dialog.SetRTF("");
             dialog.rtf->Text().LoadFromFile(otherProgramsFile);
             return shown(dialog, 1);
         }, 12},
        {"another program's RTF pasted after the text", [&] {
             TDlgRTFText dialog;
             dialog.SetRTF(stored);
             dialog.rtf->Core().CancelSelection();
             dialog.rtf->Core().KeyDown(Qt::Key_End, Qt::ControlModifier);
             QMimeData pasted;
             pasted.setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(stored));
             dialog.rtf->Core().PasteFromMime(pasted);
             return shown(dialog, 2 * 11);
         }, 12},
        {"our own text saved and opened", [&] {
             TDlgRTFText dialog;
             dialog.SetRTF(stored);
             dialog.rtf->Text().SaveToFile(ownFile);
             TDlgRTFText again;
             again.SetRTF("");
             again.rtf->Text().LoadFromFile(ownFile);
             return shown(again, 1);
         }, 10},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        EXPECT_EQ(road.size(), road.expected);
    }
}

// After another program's RTF pasted over a selected word, the boxes show
// the look at the cursor, the pasted text's end, in the text dialog and in
// the table dialog's cell: not the bold, 16 points and red of the word the
// paste replaced.
TEST_F(RTFTextDialogTest, TheBoxesShowThePastedLookAfterAPasteOverAWord) {
    const std::string word = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                             "\\pard\\plain\\f0\\fs20 eins \\b\\fs32\\cf1 BREIT\\b0\\fs20\\cf0  zwei\\par}";
    QMimeData pasted;
    pasted.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 eingef\\'fcgt}");
    const auto pasteOverTheWord = [&](TRtCustomRtfEdit& edit) {
        test::DoubleClick(edit, test::PointOfCursor(edit, 7));
        ASSERT_EQ(edit.Core().SelLength(), 5);
        ASSERT_TRUE(edit.Core().PasteFromMime(pasted));
        QApplication::processEvents();
    };
    const auto expectThePastedLook = [](const TRichTextLookBar& bar) {
        EXPECT_FALSE(bar.bold->isChecked());
        EXPECT_EQ(bar.size->currentText().toStdString(), "12");
        EXPECT_EQ(bar.color->Color(), 0);
    };
    {
        SCOPED_TRACE("text dialog");
        TDlgRTFText dialog;
        dialog.SetRTF(word);
        dialog.show();
        pasteOverTheWord(*dialog.rtf);
        expectThePastedLook({dialog.cbFont, dialog.cbSize, dialog.colpopFont, dialog.BtnFett, dialog.BtnKursiv,
                             dialog.BtnUnderline});
    }
    {
        SCOPED_TRACE("table dialog");
        TRTFTableDlg table;
        table.Data.SetColCount(1);
        table.Data.SetRowCount(1);
        table.Data.SetCellText(0, 0, word);
        table.Grid->SetColWidth(0, 300);
        table.show();
        QApplication::processEvents();
        ASSERT_NE(table.Editor, nullptr);
        pasteOverTheWord(*table.Editor);
        expectThePastedLook({table.cbFont, table.cbSize, table.colpopFont, table.BtnFett, table.BtnKursiv,
                             table.BtnUnderline});
    }
}

// OK takes the look of the text as its figure keeps it and the tool bar
// shows it, the look of its first character, wherever the cursor stood: not
// the bold 16 points of the word typed last.
TEST_F(RTFTextDialogTest, OkTakesTheLookOfTheTextsFirstCharacter) {
    TDlgRTFText dialog;
    dialog.SetRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs20 Kunde \\b\\fs32 4711\\par}");
    dialog.show();
    TRtEditorCore& editor = dialog.rtf->Core();
    editor.CancelSelection();
    editor.KeyDown(Qt::Key_End, Qt::ControlModifier);
    editor.InsertText("2");
    dialog.accept();
    EXPECT_EQ(dialog.Properties.FontName, "Arial");
    EXPECT_EQ(dialog.Properties.Size, 10);
    EXPECT_EQ(dialog.Properties.Style, 0);
}

namespace {

// The letters a label prints of a text (blanks and paragraph ends aside).
std::u16string LabelLetters(const std::string& rtf) {
    TRTFBasicDrawer drawer;
    EXPECT_TRUE(TakeRTFOrNothing(drawer, rtf));
    std::u16string letters;
    for (const TRTFTokenList::Record& token : drawer.Tokens.Records()) {
        if (!token.IsDrawable()) continue;
        for (const char16_t c : CharsetToWide(drawer.Tokens.Text(token), drawer.Tokens.Style(token).Font.Charset)) {
            if (c != u' ') letters += c;
        }
    }
    return letters;
}

}  // namespace

// RTF of writers beyond the word processors, opened in the text dialog or
// pasted into it as a spreadsheet puts cells on the clipboard: the label
// prints of the dialog's writing what it prints of the original, and that is
// what the text means (a tab as a blank, a form's data, an equation's
// letters, the date word's date, WordArt's text).
TEST_F(RTFTextDialogTest, RtfOfOtherWritersPrintsAsTheDialogShowsIt) {
    struct ClockHeldStill {
        TRtFieldClock running = std::exchange(RtFieldClock, [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30)); });
        ~ClockHeldStill() { RtFieldClock = running; }
    } clock;
    const struct {
        const char* rtf;
        const char16_t* printed;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0 Milk\t20\\par}", u"Milk20"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Gr\\'f6\\'dfe: {\\field{\\*\\fldinst { FORMDROPDOWN }{\\*\\formfield{\\fftype2"
         "\\ffres1{\\*\\ffl klein}{\\*\\ffl mittel}}}}{\\fldrslt {klein}}} Bio: {\\field{\\*\\fldinst { FORMCHECKBOX }"
         "{\\*\\formfield{\\fftype1\\ffres1}}}{\\fldrslt }} Name: {\\field{\\*\\fldinst { FORMTEXT }{\\*\\formfield{\\fftype0"
         "{\\*\\ffname Text1}}}}{\\fldrslt Hans}}\\par}",
         u"Gr\u00f6\u00dfe:mittelBio:\u25a0Name:Hans"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Ein Drittel {{\\field{\\*\\fldinst{ EQ  \\\\F(1,3)}}{\\fldrslt }}\n}.\\par}",
         u"EinDrittel1/3."},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}{\\pard\\qc\\f0 \\chdate \\par}}", u"14.12.26"},
        // Date words in the forms, names and code pages of their texts' languages.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\lang2052 \\chdpl\\par\\lang1066 \\chdate\\par\\lang1041 \\chdpa\\par}",
         u"2026\u5E7412\u670814\u65E5\u661F\u671F\u4E0014/12/20262026/12/14"},
        // Those of languages whose letters no code page holds (Hindi, Armenian) in the program's.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\lang1081 \\chdpl\\par\\lang1067 \\chdate\\par}",
         u"Montag,14.Dezember202614.12.26"},
        // A date in the language its instruction gives in a group of its own, as AbiWord writes it.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\f0\\fs22\\lang1036 Le }{\\field{\\*\\fldinst {\\f0\\fs22\\lang1036 DATE "
         "\\\\@ \"dddd d MMMM yyyy\" }}}\\par}",
         u"Lelundi14d\u00e9cembre2026"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Heute {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3000\\shpbottom600"
         "{\\sp{\\sn shapeType}{\\sv 136}}{\\sp{\\sn gtextUNICODE}{\\sv Frisch gebacken!}}}}\\par}",
         u"HeuteFrischgebacken!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        TDlgRTFText dialog;
        dialog.SetRTF(c.rtf);
        EXPECT_EQ(LabelLetters(dialog.GetRTF()), c.printed);
        // The label draws the stored text of another program as the dialog shows it (WordArt's text aside,
        // which only the dialog's reading puts in the text, as it does a text box's).
        if (std::u16string_view(c.printed).find(u"Frisch") == std::u16string_view::npos) {
            EXPECT_EQ(LabelLetters(c.rtf), c.printed);
        }
    }
    // Cells as a spreadsheet puts them on the clipboard, without a font table, pasted into the dialog.
    TDlgRTFText dialog;
    dialog.SetRTF(kPlainRTF);
    dialog.rtf->Core().CancelSelection();
    QMimeData cells;
    cells.setData(QStringLiteral("text/rtf"), "{\\rtf\\ansi\n{\n\\trowd\\trgaph30\\trleft-30\\trrh256\\clvertalb\\cellx1934"
                                              "\\clvertalb\\cellx2494\\pard\\plain\\intbl\n\\ql K\\'e4se\\cell\\qr 18,71\\cell\\row\n}\n}\n");
    ASSERT_TRUE(dialog.rtf->Core().PasteFromMime(cells));
    const std::string written = dialog.GetRTF();
    EXPECT_EQ(LabelLetters(written), u"ErikaMustermannK\u00e4se18,71");
    EXPECT_EQ(written.find("{\\fonttbl}"), written.npos) << written;
}

namespace {

// An input method's composition shows in the dialog's editor and stays out
// of the text the dialog hands over; its commits (one replacing the letter
// before the cursor, as Telex input does) go in.
void ComposeInDialog(TRTFEditDialog& dialog, const QString& screenshot) {
    dialog.SetRTF(kPlainRTF);
    dialog.show();
    dialog.activateWindow();
    dialog.rtf->setFocus();
    QApplication::processEvents();
    dialog.rtf->Core().KeyDown(Qt::Key_End, Qt::ControlModifier);
    const std::string rtf = dialog.GetRTF();
    const QImage before = dialog.rtf->Grab();
    const QRect caret = CaretInView(*dialog.rtf);
    QTextCharFormat underlined;
    underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QInputMethodEvent pinyin(QStringLiteral("ni hao"),
                             {{QInputMethodEvent::TextFormat, 0, 6, underlined}, {QInputMethodEvent::Cursor, 2, 1, {}}});
    QApplication::sendEvent(dialog.rtf, &pinyin);
    EXPECT_TRUE(dialog.rtf->Core().Preediting());
    EXPECT_GT(PreeditPixels(*dialog.rtf, before, caret), 0) << "the composition shows";
    SaveScreenshot(dialog, screenshot, true);
    EXPECT_EQ(dialog.GetRTF(), rtf) << "and is not stored";
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("好e"));
    QApplication::sendEvent(dialog.rtf, &committed);
    QInputMethodEvent telex;
    telex.setCommitString(QStringLiteral("ê"), -1, 1);
    QApplication::sendEvent(dialog.rtf, &telex);
    EXPECT_FALSE(dialog.rtf->Core().Preediting());
    EXPECT_EQ(TextLetters(dialog.rtf->Text()), QStringLiteral("Erika Mustermann好ê"));
    EXPECT_NE(dialog.GetRTF().find("\\u22909"), std::string::npos) << dialog.GetRTF();
}
}  // namespace

TEST_F(RTFTextDialogTest, InputMethodsComposeInTheTextDialog) {
    TDlgRTFText dialog;
    ComposeInDialog(dialog, QStringLiteral("text-dialog-composition"));
}

TEST_F(RTFTextDialogTest, InputMethodsComposeInTheCircleTextDialog) {
    TDlgRTFRotText dialog;
    ComposeInDialog(dialog, QStringLiteral("circle-text-dialog-composition"));
}

namespace {

// The size of a stored text's first letter, as a fresh editor reads it.
int32_t SizeOfFirstLetter(const std::string& rtf) {
    TRtEditorCore core;
    TRtSetModeControl attributes(core);
    core.SetTextLoadFormat("RTF");
    if (!rtf.empty()) core.SetText(rtf);
    core.KeyDown(Qt::Key_Home, Qt::ControlModifier);
    return attributes.GetSize();
}

// A dialog's editor and its size box.
struct TEditedText {
    QWidget* editor;
    QComboBox* size;
};

void Press(QWidget* editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(editor, key, modifiers);
    test::ReleaseModifiers(editor);
}

// A screenshot's name: the dialog's and the road's, in letters and hyphens.
QString ShotName(const QString& dialog, const char* road) {
    QString name = dialog + "-emptied-" + QString::fromLatin1(road);
    return name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
}

// The text emptied by `empty`, then "B" typed: the size box shows `size` all along.
void EmptyThenTypeB(const std::function<void(TEditedText&)>& empty, TEditedText edited, const QString& size) {
    empty(edited);
    EXPECT_EQ(edited.size->currentText(), size) << "emptied";
    QTest::keyClicks(edited.editor, "B");
    EXPECT_EQ(edited.size->currentText(), size) << "after B";
}

}  // namespace

// Every road that empties a text by keys or a cut leaves it typing in the
// look its dialog gives a new text, not the engine's 10 points: the text and
// circle text dialogs' Arial 12 for a new box, the table dialog's Arial 10
// for a cell. The size box shows it once the text is empty and after a
// letter typed, and OK stores the letter in it. A text emptied after a
// size of 14 was chosen for it goes back to the new text's size too.
TEST_F(RTFTextDialogTest, AnEmptiedTextTypesInTheLookTheDialogGivesANewText) {
    const struct Road {
        const char* name;
        std::function<void(TEditedText&)> empty;
    } roads[] = {
        {"Backspace", [](TEditedText& t) { Press(t.editor, Qt::Key_A); Press(t.editor, Qt::Key_Backspace); }},
        {"Ctrl+A, Delete", [](TEditedText& t) {
             QTest::keyClicks(t.editor, "AB");
             Press(t.editor, Qt::Key_A, Qt::ControlModifier);
             Press(t.editor, Qt::Key_Delete);
         }},
        {"Ctrl+A, Backspace", [](TEditedText& t) {
             QTest::keyClicks(t.editor, "AB");
             Press(t.editor, Qt::Key_A, Qt::ControlModifier);
             Press(t.editor, Qt::Key_Backspace);
         }},
        {"Ctrl+A, Ctrl+X", [](TEditedText& t) {
             QTest::keyClicks(t.editor, "AB");
             Press(t.editor, Qt::Key_A, Qt::ControlModifier);
             Press(t.editor, Qt::Key_X, Qt::ControlModifier);
         }},
        {"Shift+Home, Ctrl+Delete", [](TEditedText& t) {
             QTest::keyClicks(t.editor, "AB");
             Press(t.editor, Qt::Key_Home, Qt::ShiftModifier);
             Press(t.editor, Qt::Key_Delete, Qt::ControlModifier);
         }},
        {"Home, Shift+End, Ctrl+Delete", [](TEditedText& t) {
             QTest::keyClicks(t.editor, "AB");
             Press(t.editor, Qt::Key_Home);
             Press(t.editor, Qt::Key_End, Qt::ShiftModifier);
             Press(t.editor, Qt::Key_Delete, Qt::ControlModifier);
         }},
        {"Ctrl+Backspace", [](TEditedText& t) { QTest::keyClicks(t.editor, "AB"); Press(t.editor, Qt::Key_Backspace, Qt::ControlModifier); }},
        {"Ctrl+Z", [](TEditedText& t) { QTest::keyClicks(t.editor, "AB"); Press(t.editor, Qt::Key_Z, Qt::ControlModifier); }},
        {"14 points chosen, then Ctrl+A, Delete", [](TEditedText& t) {
             // Chosen from the size box's list, as a click on it chooses.
             const int fourteen = t.size->findText(QStringLiteral("14"));
             t.size->setCurrentIndex(fourteen);
             emit t.size->activated(fourteen);
             QTest::keyClicks(t.editor, "AB");
             ASSERT_EQ(t.size->currentText(), "14");
             Press(t.editor, Qt::Key_A, Qt::ControlModifier);
             Press(t.editor, Qt::Key_Delete);
         }},
    };
    const struct Dialog {
        const char* name;
        int32_t newTextSize;
        std::function<std::string(const Road&)> edit;  // the road, "B" typed, what OK stores
    } dialogs[] = {
        {"text dialog", 12, [](const Road& road) {
             TRTFText box(nullptr);
             SetRTFTextDialog([&](TRTFTextDlgProperties& values) {
                 TDlgRTFText dialog;
                 dialog.SetProperties(values);
                 dialog.show();
                 EmptyThenTypeB(road.empty, {dialog.rtf, dialog.cbSize}, "12");
                 SaveScreenshot(dialog, ShotName(QStringLiteral("text-dialog"), road.name), true);
                 dialog.accept();
                 dialog.GetProperties(values);
                 return true;
             });
             EXPECT_TRUE(box.EditText());
             return box.RTF;
         }},
        {"circle text dialog", 12, [](const Road& road) {
             TRotateRTFText circle(nullptr);
             SetRTFRotTextDialog([&](TRTFRotTextValues& values) {
                 TDlgRTFRotText dialog;
                 dialog.Properties = values.Properties;
                 dialog.SetRTF(values.RTF);
                 dialog.show();
                 EmptyThenTypeB(road.empty, {dialog.rtf, dialog.cbSize}, "12");
                 SaveScreenshot(dialog, ShotName(QStringLiteral("circle-text-dialog"), road.name), true);
                 dialog.accept();
                 values.RTF = dialog.TakeRTF();
                 return true;
             });
             EXPECT_TRUE(circle.EditText());
             return circle.RTF;
         }},
        {"table dialog's cell", 10, [](const Road& road) {
             TRTFTableDlg table;
             table.Data.SetColCount(1);
             table.Data.SetRowCount(1);
             table.Grid->SetColWidth(0, 300);
             table.show();
             QApplication::processEvents();
             EXPECT_NE(table.Editor, nullptr);
             if (!table.Editor) return std::string();
             EmptyThenTypeB(road.empty, {table.Editor, table.cbSize}, "10");
             table.accept();
             return table.Data.GetCellText(0, 0);
         }},
    };
    for (const Dialog& dialog : dialogs) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(dialog.name) + ", " + road.name);
            const std::string stored = dialog.edit(road);
            ASSERT_NE(stored.find('B'), std::string::npos) << stored;
            EXPECT_EQ(SizeOfFirstLetter(stored), dialog.newTextSize) << stored;
        }
    }
}

// A box's own look is the look its dialog gives its text when empty: a box
// of 14 points emptied in the dialog types on in 14 points, as the same box
// opened without a text does.
TEST_F(RTFTextDialogTest, AnEmptiedBoxTypesInTheBoxsOwnLook) {
    TRTFText box(nullptr);
    box.SetRTF(RTFOfSize(28));
    box.Properties = {"Arial", 14, 0, -1};  // as a document keeps the box's look
    SetRTFTextDialog([&](TRTFTextDlgProperties& values) {
        TDlgRTFText dialog;
        dialog.SetProperties(values);
        dialog.show();
        Press(dialog.rtf, Qt::Key_A, Qt::ControlModifier);
        Press(dialog.rtf, Qt::Key_Delete);
        EXPECT_EQ(dialog.cbSize->currentText(), "14");
        QTest::keyClicks(dialog.rtf, "B");
        dialog.accept();
        dialog.GetProperties(values);
        return true;
    });
    EXPECT_TRUE(box.EditText());
    EXPECT_EQ(SizeOfFirstLetter(box.RTF), 14) << box.RTF;
}
