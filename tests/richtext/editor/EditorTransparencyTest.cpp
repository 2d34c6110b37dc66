// A transparent editor over a striped parent or a background provider, the
// background picture stored with the text, a hidden editor laid out again,
// and the keyboard charset following the input language.
#include "EditorFixture.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/BitmapCanvas.h"
#include "richtext/model/RtLanguageIds.h"
#include "richtext/model/ScribenUndoObject.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Paints vertical stripes 10 pixels wide, alternating its two colours.
class TStripedWidget : public QWidget {
public:
    QColor first{200, 30, 30};
    QColor second{30, 30, 200};
    QColor At(QPoint p) const { return (p.x() / 10) % 2 ? second : first; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 10) painter.fillRect(x, 0, 10, height(), At({x, 0}));
    }
};

// The editor as a child of a striped window, away from its corner.
struct TEditorOverStripes {
    TStripedWidget parent;
    TRtCustomRtfEdit* edit = new TRtCustomRtfEdit(&parent);

    TEditorOverStripes() {
        static const bool registered = (RegisterRtFormatClasses(), true);
        (void)registered;
        parent.resize(600, 400);
        edit->setGeometry(37, 23, 400, 250);
        parent.show();
        QCoreApplication::processEvents();
    }
    // The parent's colour under a point of the editor's view.
    QColor Under(QPoint p) const { return parent.At(edit->viewport()->mapTo(&parent, p)); }
};

// A picture of 3 x 3 pixel cells in colours that tell their place.
QImage CellPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) image.setPixelColor(x, y, QColor((x / 3) % 256, (y / 3) % 256, 77));
    }
    return image;
}

class TPictureProvider : public TRtBackgroundProvider {
public:
    explicit TPictureProvider(QWidget* widget) : widget_(widget) {}
    QImage picture;
    QWidget* ProviderWidget() const override { return widget_; }
    QImage ProviderPicture() const override { return picture; }

private:
    QWidget* widget_;
};

}  // namespace

// What the parent paints shows behind the text after every paint, stays in
// place while the text scrolls, and gives way to the paper when switched off.
TEST(EditorTransparency, TheParentsPatternStandsStillBehindTheText) {
    TEditorOverStripes e;
    for (int i = 0; i < 40; ++i) e.edit->Core().InsertText("Zeile\r");
    e.edit->SetTransparent(true);
    const QPoint empty(300, 100);
    const QPoint nextStripe(310, 100);
    ASSERT_NE(e.Under(empty), e.Under(nextStripe));
    QImage view = e.edit->Grab();
    EXPECT_EQ(view.pixelColor(empty), e.Under(empty));
    EXPECT_EQ(view.pixelColor(nextStripe), e.Under(nextStripe));

    // Lines flowed onto another canvas keep that canvas's ground.
    gdi::BitmapCanvas canvas(400, 100, 96);
    e.edit->Core().PaintPageToCanvas(canvas, 0, 1, 0, 60, 200, 10);
    EXPECT_EQ(canvas.bitmap().image().pixelColor(300, 20), QColor(255, 255, 255));

    e.edit->Core().VertScroll(3);  // a page down
    ASSERT_GT(e.edit->Core().VertPosition(), 0);
    view = e.edit->Grab();
    EXPECT_EQ(view.pixelColor(empty), e.Under(empty));
    EXPECT_EQ(view.pixelColor(nextStripe), e.Under(nextStripe));

    e.parent.first = QColor(20, 160, 20);
    e.parent.update();
    const QPoint green = e.Under(empty) == e.parent.first ? empty : nextStripe;
    EXPECT_EQ(e.edit->Grab().pixelColor(green), QColor(20, 160, 20));

    e.edit->SetTransparent(false);
    EXPECT_EQ(e.edit->Grab().pixelColor(empty), QColor(255, 255, 255));
}

// A provider's picture shows shifted by the two widgets' places; without a
// picture, or once its widget is gone, the parent shows again.
TEST(EditorTransparency, AProvidersPictureStandsInForTheParent) {
    TEditorOverStripes e;
    e.edit->Core().InsertText("Text");
    e.edit->SetTransparent(true);
    auto* page = new QWidget(&e.parent);
    page->setGeometry(5, 8, 500, 350);
    page->lower();
    page->show();
    TPictureProvider provider(page);
    provider.picture = CellPicture(page->size());
    e.edit->SetBackgroundProvider(&provider);
    const QPoint empty(300, 150);
    const QPoint onPage = page->mapFromGlobal(e.edit->viewport()->mapToGlobal(empty));
    EXPECT_EQ(e.edit->Grab().pixelColor(empty), provider.picture.pixelColor(onPage));

    provider.picture = QImage();
    EXPECT_EQ(e.edit->Grab().pixelColor(empty), e.Under(empty));
    provider.picture = CellPicture(page->size());
    delete page;
    EXPECT_EQ(e.edit->Grab().pixelColor(empty), e.Under(empty));
}

// A picture set by the program is written with the text and read back with
// it; it stays behind a text cleared or read later that brings none. The
// load and save switches keep it out.
TEST(EditorTransparency, TheBackgroundPictureGoesWithTheText) {
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(QColor(0, 120, 255));
    TShownEditor writer;
    TRtEditorCore& core = writer.edit.Core();
    core.SetTextSaveFormat("RTF");
    core.SetTextLoadFormat("RTF");
    core.SetBackgroundImage(std::make_shared<gdi::Bitmap>(tile));
    writer.Type(QStringLiteral("Text"));
    const std::string rtf = core.GetText();
    EXPECT_NE(rtf.find("{\\*\\wpbackbmp"), std::string::npos);

    TShownEditor reader;
    reader.edit.Core().SetTextLoadFormat("RTF");
    reader.edit.SetText(rtf);
    ASSERT_NE(reader.edit.Core().BackgroundImage(), nullptr);
    EXPECT_EQ(reader.edit.Core().BackgroundImage()->Pixel(1, 1), gdi::Rgb(0, 120, 255));
    EXPECT_EQ(reader.edit.viewport()->grab().toImage().pixelColor(300, 200), QColor(0, 120, 255));
    reader.edit.Core().SetBackgroundImage(nullptr);
    EXPECT_NE(reader.edit.Core().BackgroundImage(), nullptr) << "no picture of the program's to take away";

    core.Clear();
    writer.Type(QStringLiteral("Neu"));
    EXPECT_NE(core.GetText().find("{\\*\\wpbackbmp"), std::string::npos) << "a cleared text keeps the program's picture";
    core.SetText("{\\rtf1 ohne Bild}");
    EXPECT_NE(core.GetText().find("{\\*\\wpbackbmp"), std::string::npos) << "a text read without one takes it over";
    core.SetBackgroundSaveToFile(false);
    EXPECT_EQ(core.GetText().find("{\\*\\wpbackbmp"), std::string::npos);

    TShownEditor refusing;
    refusing.edit.Core().SetTextLoadFormat("RTF");
    refusing.edit.Core().SetBackgroundLoadFromFile(false);
    refusing.edit.SetText(rtf);
    EXPECT_EQ(refusing.edit.Core().BackgroundImage(), nullptr);

    // A whole-text undo step keeps the text's own picture whatever its files do.
    TRtEditText& own = reader.edit.Text();
    reader.edit.Core().SetBackgroundSaveToFile(false);
    reader.edit.Core().SetBackgroundLoadFromFile(false);
    reader.edit.Core().SetEditOptions(reader.edit.Core().EditOptions() | rtStreamUndoOperation);
    own.NewUndoGroup();
    own.SaveUndo(own.FirstPar(), uakWholeText, 1);
    own.InsertLineText(own.FirstPar(), 0, nullptr, "X");
    reader.edit.Core().Undo();
    EXPECT_EQ(reader.Plain(), "Text");
    EXPECT_NE(own.Header().BackgroundPicture, nullptr);

    core.SetBackgroundSaveToFile(true);
    core.SetBackgroundImage(nullptr);
    EXPECT_EQ(core.GetText().find("{\\*\\wpbackbmp"), std::string::npos);
    EXPECT_EQ(core.BackgroundImage(), nullptr);
}

// A hidden editor laid out again keeps its cursor and its scroll position.
TEST(EditorVisibility, AHiddenEditorKeepsItsViewWhenLaidOutAgain) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    for (int i = 0; i < 60; ++i) core.InsertText("Zeile\r");
    core.ScrollVertTo(0);
    const int32_t index = e.edit.Text().GetCursorIndex();
    e.edit.hide();
    EXPECT_FALSE(core.Visible());
    core.ReformatAll(true);
    EXPECT_EQ(core.VertPosition(), 0);
    EXPECT_EQ(e.edit.Text().GetCursorIndex(), index);

    e.edit.show();
    EXPECT_TRUE(core.Visible());
}

TEST(EditorKeyboard, TheCharsetFollowsTheInputLanguage) {
    struct Case {
        const char* locale;
        uint8_t charset;
    };
    for (const Case c : {Case{"de_DE", 0}, Case{"el_GR", 161}, Case{"ru_RU", 204}, Case{"sr_RS", 204},
                         Case{"sr_Latn_RS", 238}, Case{"pl_PL", 238}, Case{"tr_TR", 162}, Case{"lt_LT", 186},
                         Case{"he_IL", 177}, Case{"ja_JP", 128}, Case{"zh_CN", 134}, Case{"zh_TW", 136}}) {
        EXPECT_EQ(CharsetForKeyboardLocale(QLocale(QString::fromLatin1(c.locale))), c.charset) << c.locale;
    }
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    e.edit.InputLanguageChanged(QLocale(QLocale::Greek));
    EXPECT_EQ(core.KeyboardCharset(), 161);
    e.Commit(QString::fromUtf8("αβ"));
    EXPECT_EQ(e.Letters(), QString::fromUtf8("αβ"));
    core.SetEditOptions(core.EditOptions() | rtDeactivateCharsetSwitching);
    e.edit.InputLanguageChanged(QLocale(QLocale::Russian));
    EXPECT_EQ(core.KeyboardCharset(), 161);
}
