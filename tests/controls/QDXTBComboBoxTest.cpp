#include "PopupTesting.h"

#include "controls/QDXTBComboBox.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>

namespace {

bool NotBitmap(const QString& family) { return !family.startsWith(QStringLiteral("Fixed")); }

class FontBox : public ::testing::Test {
protected:
    void SetUp() override {
        savedFamilies = TQDXTBFontComboBox::InstalledFamilies;
        savedOutline = TQDXTBFontComboBox::IsOutlineFont;
        TQDXTBFontComboBox::InstalledFamilies = [this] { return families; };
        TQDXTBFontComboBox::IsOutlineFont = NotBitmap;
    }
    void TearDown() override {
        TQDXTBFontComboBox::InstalledFamilies = savedFamilies;
        TQDXTBFontComboBox::IsOutlineFont = savedOutline;
    }

    QStringList families{"Liberation Serif", "Liberation Sans", "Fixed", "DejaVu Sans"};
    std::function<QStringList()> savedFamilies;
    std::function<bool(const QString&)> savedOutline;
};

}  // namespace

TEST(FontNames, OutlineFontsOnceEachSorted) {
    struct Case {
        QStringList families;
        QStringList names;
    };
    const Case cases[] = {
        {{"Arial", "Times"}, {"Arial", "Times"}},
        {{"Times", "Arial", "Arial"}, {"Arial", "Times"}},                  // one family from two sources
        {{"arial", "Arial [Monotype]", "Times", "Arial"}, {"Arial", "Times"}},  // case and foundry
        {{"Fixed", "Fixed [Misc]", "Courier"}, {"Courier"}},                  // bitmap fonts are left out
        {{"zapf", "Avant", "avant", "Zapf"}, {"Avant", "Zapf"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQDXTBFontComboBox::FontNames(c.families, NotBitmap), c.names) << c.families.join(u',').toStdString();
}

TEST_F(FontBox, SelectsByNameAndKeepsTheSelectionWhenFontsChange) {
    TQDXTBFontComboBox box;
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.GetFontName(), QStringLiteral("DejaVu Sans"));  // the first item
    box.SetFontName(QStringLiteral("liberation sans"));
    EXPECT_EQ(box.GetFontName(), QStringLiteral("Liberation Sans"));

    families << QStringLiteral("Abyssinica") << QStringLiteral("Liberation Mono");
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(box.count(), 5);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Abyssinica"));
    EXPECT_EQ(box.GetFontName(), QStringLiteral("Liberation Sans"));
    families.removeAll(QStringLiteral("Liberation Sans"));
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(box.GetFontName(), QStringLiteral("Abyssinica"));

    box.SetFontName(QStringLiteral("Wingdings"));
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.GetFontName(), QString());
    EXPECT_EQ(box.placeholderText(), QStringLiteral("Wingdings"));  // shown, not chosen
    box.SetFontName(QStringLiteral("Abyssinica"));
    EXPECT_EQ(box.placeholderText(), QString());

    // A name a stand-in draws stays shown greyed in a box that takes typed
    // names when the fonts change, and is chosen once it is installed.
    box.AllowTypedNames([] {});
    box.SetFontName(QStringLiteral("Arial"));
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(ShownFontName(box), QStringLiteral("Arial"));
    EXPECT_EQ(box.currentIndex(), -1);
    families << QStringLiteral("Arial");
    emit qGuiApp->fontDatabaseChanged();
    EXPECT_EQ(box.GetFontName(), QStringLiteral("Arial"));
}

// A box that takes typed names shows a font a stand-in draws as its own
// text, which can be selected and copied, and stays empty only for no name
// (a selection in several fonts); a listed font is chosen as an item.
TEST_F(FontBox, ATypingBoxShowsAnUnlistedFontAsTextAndNothingForSeveral) {
    PopupHostWindow window;
    auto* box = new TQDXTBFontComboBox(&window);
    window.layout->addWidget(box, 0, Qt::AlignTop);
    box->SetFontName(QStringLiteral("Arial"));  // shown before names can be typed
    box->AllowTypedNames([] {});
    window.Show();
    struct Case {
        const char* name;
        const char* text;
        int index;
    };
    const Case cases[] = {
        {"Arial", "Arial", -1},
        {"", "", -1},
        {"liberation sans", "Liberation Sans", 1},
        {"Calibri", "Calibri", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->SetFontName(QString::fromLatin1(c.name));
        EXPECT_EQ(box->lineEdit()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(box->lineEdit()->placeholderText(), QString());
        EXPECT_EQ(box->placeholderText(), QString());
        EXPECT_EQ(box->currentIndex(), c.index);
        EXPECT_EQ(ShownFontName(*box), QString::fromLatin1(c.text));
    }
    box->SetFontName(QStringLiteral("Arial"));
    box->lineEdit()->selectAll();
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("Arial"));
    // A name typed and not sent is not what the box shows.
    box->lineEdit()->setText(QStringLiteral("Cour"));
    EXPECT_EQ(ShownFontName(*box), QStringLiteral("Arial"));
}

TEST_F(FontBox, PreviewFollowsTheOpenList) {
    int closed = 0;  // outlives the window, whose end closes the list once more
    PopupHostWindow window;
    auto* box = new TQDXTBFontComboBox(&window);
    box->setFixedWidth(152);
    window.layout->addWidget(box, 0, Qt::AlignTop);
    window.Show();
    box->OnCloseUp = [&] { ++closed; };
    box->SetPreviewText(QStringLiteral("AaBbYyZz 123"));
    box->SetFontName(QStringLiteral("Liberation Serif"));
    box->showPopup();
    TQDXTBFontWindow* preview = box->Preview();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pos(), box->mapToGlobal(QPoint(151, box->height())));
    EXPECT_EQ(preview->Text(), QStringLiteral("Liberation Serif - AaBbYyZz 123"));
    EXPECT_EQ(preview->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(preview->font().pointSize(), 20);
    emit box->highlighted(0);
    EXPECT_EQ(preview->Text(), QStringLiteral("DejaVu Sans - AaBbYyZz 123"));
    EXPECT_GT(preview->width(), QFontMetrics(preview->font()).horizontalAdvance(preview->Text()));
    box->hidePopup();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(closed, 1);
}

TEST(FlatComboBox, HeightFrameStatesAndCloseUp) {
    int closed = 0;  // outlives the window, whose end closes the list once more
    PopupHostWindow window;
    auto* box = new TQDXTBComboBox(&window);
    box->setEditable(true);
    box->addItems({"8", "10", "12"});
    window.layout->addWidget(box, 0, Qt::AlignTop);
    window.Show();
    EXPECT_EQ(box->height(), box->fontMetrics().height() + 6);
    QFont big = box->font();
    big.setPixelSize(20);
    box->setFont(big);
    EXPECT_EQ(box->height(), QFontMetrics(big).height() + 6);

    // Flat until it has the focus; the text field stays inside the frame, left of the button.
    EXPECT_EQ(box->State(), 0);
    const QImage flat = box->grab().toImage();
    box->setFocus();
    EXPECT_EQ(box->State(), TQDXTBComboBox::kFocused);
    const QImage focused = box->grab().toImage();
    EXPECT_NE(flat.pixelColor(0, 0), focused.pixelColor(0, 0));
    EXPECT_LT(box->lineEdit()->geometry().right(), box->ButtonRect().left());

    box->OnCloseUp = [&] { ++closed; };
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(closed, 1);
    window.document->setFocus();
    EXPECT_EQ(box->State(), 0);
}
