// The colour and fill dialog: its page set, what OK, "ohne Füllfarbe" and
// Cancel give through the entry functions, and its texts in both languages.
#include "controls/ControlsTesting.h"

#include "../support/FormTexts.h"
#include "../support/Screenshot.h"
#include "controls/ColorList.h"
#include "controls/DefGradientPanel.h"
#include "controls/GradientPreview.h"
#include "controls/DlgInputQuery.h"
#include "controls/TabFrameColor.h"
#include "figures/widgets/TabFrameGradient.h"
#include "foundation/MyMemIniFile.h"
#include "figures/widgets/PropertyPageContainer.h"
#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "foundation/FillData.h"
#include "foundation/widgets/SpinEdit.h"
#include "support/Colors.h"

#include <QtWidgets/QPushButton>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTabBar>

#include <gtest/gtest.h>

namespace {

constexpr gdi::Color kGreen = gdi::Rgb(0, 0x80, 0);

TEST(PropertyPageContainer, AnEmptyPageSetIsRefused) {
    TPropertyPageContainer dialog;
    try {
        dialog.SetPages(0);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.Message()), QStringLiteral("Eine Fülloption muß mindestens angegeben werden"));
    }
    dialog.SetPages(pgColor);
    EXPECT_EQ(dialog.PageCount(), 1);
    EXPECT_TRUE(dialog.BtnOhneFarbe->isHidden());
    dialog.SetPages(pgNoColor | pgColor);
    EXPECT_EQ(dialog.PageCount(), 1);
    EXPECT_FALSE(dialog.BtnOhneFarbe->isHidden());
    // The tabs are captioned from the message texts.
    const auto computed = [](const QString& key) { return key.startsWith(QLatin1String("tab.")); };
    EXPECT_GT(ExpectFormTextsInBothLanguages({static_cast<TLocalizerForm*>(&dialog)}, computed), 2);
}

TEST(PropertyPageContainer, TheEntryFunctionsGiveWhatTheUserChose) {
    // OK on the colour page: the page's colour.
    gdi::Color color = kRed;
    WhenShown<TPropertyPageContainer>([](TPropertyPageContainer& d) {
        EXPECT_EQ(d.ColorPage()->GetColor(), static_cast<int32_t>(kRed));
        d.ColorPage()->SetColor(static_cast<int32_t>(kGreen));
        ClickButton(&d, "BtnOK");
    });
    EXPECT_TRUE(PickColor(color));
    EXPECT_EQ(color, kGreen);

    // Cancel keeps the colour.
    WhenShown<TPropertyPageContainer>([](TPropertyPageContainer& d) {
        d.ColorPage()->SetColor(static_cast<int32_t>(kRed));
        ClickButton(&d, "BtnAbbrechen");
    });
    EXPECT_FALSE(PickColor(color));
    EXPECT_EQ(color, kGreen);

    // The no-colour button gives 1.
    WhenShown<TPropertyPageContainer>([](TPropertyPageContainer& d) {
        EXPECT_FALSE(d.BtnOhneFarbe->isHidden());
        ClickButton(&d, "BtnOhneFarbe");
    });
    EXPECT_TRUE(PickColorOrNone(color));
    EXPECT_EQ(color, 1u);

    // A fill: OK on the colour page makes it that colour; no colour, no fill.
    TFillData fill;
    fill.SetKind(fkNone);
    WhenShown<TPropertyPageContainer>([](TPropertyPageContainer& d) {
        d.ColorPage()->SetColor(static_cast<int32_t>(kRed));
        ClickButton(&d, "BtnOK");
    });
    EXPECT_TRUE(EditFillData(fill, kColorPage));
    EXPECT_EQ(fill.Kind(), fkColor);
    EXPECT_EQ(fill.Color(), kRed);
    WhenShown<TPropertyPageContainer>([](TPropertyPageContainer& d) { ClickButton(&d, "BtnOhneFarbe"); });
    EXPECT_TRUE(EditFillData(fill, kColorPage));
    EXPECT_EQ(fill.Kind(), fkNone);
}


// The gradient page keeps its named gradients in a file of the test's own.
class GradientPage : public ::testing::Test {
protected:
    void SetUp() override { TTabFrameGradient::IniPath() = dir_.filePath(QStringLiteral("Gradient.ini")); }
    void TearDown() override { TTabFrameGradient::IniPath().clear(); }
    int32_t IniValue(const char* section, const char* name) const {
        TMyMemIniFile ini;
        ini.LoadFromFile(TTabFrameGradient::IniPath().toStdString());
        return ini.ReadInteger(QString::fromUtf8(section), QString::fromLatin1(name), -999);
    }
    QTemporaryDir dir_;
};

TEST_F(GradientPage, TabOneOpensTheGradientPageAndOkThereMakesTheFillAGradient) {
    TFillData fill;
    fill.SetKind(fkColor);
    fill.SetColor(kRed);
    WhenShown<TPropertyPageContainer>([](TPropertyPageContainer& d) {
        EXPECT_EQ(d.PageCount(), 2);
        EXPECT_EQ(d.CurrentPage(), kGradientPage);
        ASSERT_NE(d.GradientPage(), nullptr);
        EXPECT_TRUE(d.GradientPage()->isVisible());
        d.GradientPage()->cbGradienttyp->setCurrentIndex(1);  // radial: the angle is kept but not offered
        EXPECT_FALSE(d.GradientPage()->edWinkel->isEnabled());
        EXPECT_TRUE(d.GradientPage()->edAbstandX->isEnabled());
        d.GradientPage()->edAbstandX->SetValue(25);
        d.GradientPage()->BtnNeueFarbeClick();
        SaveScreenshot(d, QStringLiteral("gradient-page"), true);
        ClickButton(&d, "BtnOK");
    });
    EXPECT_TRUE(EditFillData(fill, kGradientPage));
    EXPECT_EQ(fill.Kind(), fkGradient);
    EXPECT_EQ(fill.GradientType(), 1);
    EXPECT_FLOAT_EQ(fill.AbstandX(), 0.25f);
    // The confirmed gradient is the last one, kept but not listed.
    EXPECT_EQ(IniValue("LastGradient", "Typ"), 1);
    EXPECT_EQ(IniValue("LastGradient", "AbstandX"), 25);
    TTabFrameGradient page(nullptr);
    EXPECT_EQ(page.cbVerlaeufe->count(), 0);
    page.BtnLetzterVerlaufClick();
    EXPECT_EQ(page.cbGradienttyp->currentIndex(), 1);
    EXPECT_EQ(page.edAbstandX->GetValue(), 25);
    EXPECT_DOUBLE_EQ(page.gp->AbstandX(), 0.25);
}

TEST_F(GradientPage, NamedGradientsRoundTripAndAnOverwriteReplacesTheWholeSection) {
    {
        TTabFrameGradient page(nullptr);
        page.cbGradienttyp->setCurrentIndex(2);
        page.edWinkel->SetValue(45);
        page.edStreifen->SetValue(16);
        page.BtnNeueFarbeClick();
        page.BtnNeueFarbeClick();
        ASSERT_EQ(page.dgp->Palette().Count(), 4);
        page.SaveGradient(QStringLiteral("Sonne"));
        page.SaveGradient(QStringLiteral("Abend"));
        EXPECT_EQ(page.cbVerlaeufe->itemText(0), QStringLiteral("Abend"));
        EXPECT_EQ(page.cbVerlaeufe->currentText(), QStringLiteral("Abend"));
        page.BtnVerlaufZurueckClick();
        ASSERT_EQ(page.dgp->Palette().Count(), 2);
        page.SaveGradient(QStringLiteral("Sonne"));  // confirmed overwrite: two stops only
    }
    EXPECT_EQ(IniValue("Sonne", "PalNumColor"), 2);
    TTabFrameGradient page(nullptr);
    EXPECT_EQ(page.cbVerlaeufe->count(), 2);
    page.LoadGradient(QStringLiteral("Abend"));
    EXPECT_EQ(page.cbGradienttyp->currentIndex(), 2);
    EXPECT_EQ(page.edWinkel->GetValue(), 45);
    EXPECT_EQ(page.edStreifen->GetValue(), 16);
    EXPECT_EQ(page.dgp->Palette().Count(), 4);
    EXPECT_EQ(page.gp->Palette().RampSize(), 16);
    page.LoadGradient(QStringLiteral("Fehlt"));  // no such section: nothing changes
    EXPECT_EQ(page.cbGradienttyp->currentIndex(), 2);
}

// The file compares names without regard to case (also beyond A to Z), so
// a name that differs only in case is the same entry: saving under it asks
// first, and then replaces the one entry under the new spelling.
TEST_F(GradientPage, ANameThatDiffersOnlyInCaseAsksBeforeItReplacesTheSameEntry) {
    TTabFrameGradient page(nullptr);
    page.cbGradienttyp->setCurrentIndex(2);
    page.SaveGradient(QStringLiteral("Sonne"));
    page.SaveGradient(QStringLiteral("Łąka"));
    page.cbGradienttyp->setCurrentIndex(1);
    QStringList asked;
    // Types the name, answers the question (if one comes) and cancels the
    // name asked for again after a No.
    const auto saveAs = [&](const QString& name, QMessageBox::StandardButton answer) {
        WhenShown<TDlgInputQuery>([&, name, answer](TDlgInputQuery& query) {
            WhenShown<QMessageBox>([&, answer](QMessageBox& box) {
                asked << box.text();
                if (asked.size() == 1) SaveScreenshot(box, QStringLiteral("gradient-same-name-question"), true);
                if (answer == QMessageBox::No) WhenShown<TDlgInputQuery>([](TDlgInputQuery& again) { again.reject(); });
                box.button(answer)->click();
            });
            query.TextField()->setText(name);
            query.accept();
        });
        page.BtnVerlaufSpeichernClick();
    };
    saveAs(QStringLiteral("sonne"), QMessageBox::No);
    EXPECT_EQ(asked, QStringList{LocalizedFormat("IDS_GRADIENT3", {QStringLiteral("sonne")})});
    EXPECT_EQ(IniValue("Sonne", "Typ"), 2);
    saveAs(QStringLiteral("ŁĄKA"), QMessageBox::Yes);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(IniValue("łąka", "Typ"), 1);
    QStringList listed;
    for (int i = 0; i < page.cbVerlaeufe->count(); ++i) listed << page.cbVerlaeufe->itemText(i);
    listed.sort();
    EXPECT_EQ(listed, QStringList({QStringLiteral("Sonne"), QStringLiteral("ŁĄKA")}));
    // Reopened, the page lists the same two names, spelt as last saved.
    TTabFrameGradient reopened(nullptr);
    QStringList relisted;
    for (int i = 0; i < reopened.cbVerlaeufe->count(); ++i) relisted << reopened.cbVerlaeufe->itemText(i);
    relisted.sort();
    EXPECT_EQ(relisted, listed);
}

// The last gradient's name is refused in any case with a message, and the
// name is asked for again: the last gradient stays, and no entry is listed.
TEST_F(GradientPage, TheLastGradientsNameIsRefused) {
    TTabFrameGradient page(nullptr);
    page.cbGradienttyp->setCurrentIndex(2);
    page.GetFillData();
    page.cbGradienttyp->setCurrentIndex(1);
    QStringList told;
    WhenShown<TDlgInputQuery>([&](TDlgInputQuery& query) {
        WhenShown<QMessageBox>([&](QMessageBox& box) {
            told << box.text();
            WhenShown<TDlgInputQuery>([](TDlgInputQuery& again) { again.reject(); });
            box.button(QMessageBox::Ok)->click();
        });
        query.TextField()->setText(QStringLiteral(" lastgradient "));
        query.accept();
    });
    page.BtnVerlaufSpeichernClick();
    EXPECT_EQ(told, QStringList{LocalizedFormat("IDS_GRADIENT6", {QStringLiteral("lastgradient")})});
    EXPECT_EQ(IniValue("LastGradient", "Typ"), 2);
    EXPECT_EQ(page.cbVerlaeufe->count(), 0);
}

}  // namespace
