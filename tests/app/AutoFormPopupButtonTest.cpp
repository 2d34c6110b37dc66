// The tool palette's shape button: the cells of its palette and their
// shapes, the picture drawn from the shapes, where the palette opens, and
// how a choice or a cancel ends it.
#include "app/AutoFormPopupButton.h"

#include "shapes/AutoShape.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <cstdlib>
#include <optional>
#include <set>

namespace {

using Palette = TAutoFormPopupForm;

std::optional<std::string> NameAt(QPoint p) {
    const int cell = Palette::CellAt(p);
    if (cell == Palette::kNone) return std::nullopt;
    return Palette::kShapeClasses.at(static_cast<size_t>(cell));
}

// A point in the middle of the cell at column, row.
QPoint CellCentre(int column, int row) { return Palette::CellRect(column + Palette::kColumns * row).center(); }

void SendToPalette(Palette* palette, QEvent::Type type, QPoint p, Qt::MouseButtons held) {
    QMouseEvent e(type, p, palette->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(palette, &e);
}

struct FlyoutHost {
    FlyoutHost() {
        window.resize(200, 120);
        button->setGeometry(10, 10, 24, 24);
        button->SetHint(QStringLiteral("Autoform|Autoformen einfügen"));
        button->OnAutoFormSelect = [this](const std::string& name) { chosen.push_back(name); };
        button->OnCancelSelect = [this] { ++cancels; };
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    TAutoFormPopupButton* button = new TAutoFormPopupButton(&window);
    std::vector<std::string> chosen;
    int cancels = 0;
};

}  // namespace

TEST(AutoFormPalette, CellsGiveTheirShapesAndTheFramesTheNearestCell) {
    const int right = Palette::kPictureWidth + 2 * Palette::kBorder;  // the palette's width
    const int bottom = Palette::kPictureHeight + 2 * Palette::kBorder;
    const struct {
        QPoint at;
        const char* name;  // null: no cell
    } cases[] = {
        {CellCentre(4, 0), "TPfeilShape"},
        {CellCentre(7, 8), "TSternShape32"},
        {CellCentre(0, 0), "TRechteckShape"},
        {CellCentre(3, 6), "TLegendeWolkeShape"},
        {{0, 0}, "TRechteckShape"},
        {{-3, 10}, "TRechteckShape"},
        {{right + 2, bottom + 2}, "TSternShape32"},  // on the outer frame: never a cell past the table
        {{right - 1, 2 + 22 * 4}, "TDirectionArrowNotchShape"},
        {{-4, 30}, nullptr},
        {{right + 3, 30}, nullptr},
        {{30, bottom + 3}, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> name = NameAt(c.at);
        if (c.name) {
            EXPECT_EQ(name.value_or("none"), c.name) << c.at.x() << "," << c.at.y();
        } else {
            EXPECT_FALSE(name) << c.at.x() << "," << c.at.y();
        }
    }
    // Every cell names a shape of its own that the factory knows.
    const std::set<std::string> distinct(Palette::kShapeClasses.begin(), Palette::kShapeClasses.end());
    EXPECT_EQ(distinct.size(), Palette::kShapeClasses.size());
    for (const char* name : Palette::kShapeClasses) EXPECT_TRUE(AutoShapeFactory().IsRegistered(name)) << name;
}

// Each cell shows its shape, kept inside the cell so that the highlight
// frame does not cross it.
TEST(AutoFormPalette, ThePictureShowsEveryShapeInsideItsCell) {
    const QImage& picture = Palette::Picture();
    ASSERT_EQ(picture.size(), QSize(184, 198));
    if (const char* folder = std::getenv("ZORBIT_SCREENSHOTS"))
        picture.scaled(picture.size() * 4).save(QStringLiteral("%1/shape-palette.png").arg(QString::fromLocal8Bit(folder)));
    for (int cell = 0; cell < Palette::kColumns * Palette::kRows; ++cell) {
        const QRect r = Palette::CellRect(cell).translated(-Palette::kBorder, -Palette::kBorder);
        int inked = 0, onEdge = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                if (qAlpha(picture.pixel(x, y)) < 128) continue;
                ++inked;
                if (x == r.left() || x == r.right() || y == r.top() || y == r.bottom()) ++onEdge;
            }
        EXPECT_GT(inked, 25) << Palette::kShapeClasses[static_cast<size_t>(cell)];
        EXPECT_EQ(onEdge, 0) << Palette::kShapeClasses[static_cast<size_t>(cell)];
    }
}

TEST(AutoFormPalette, OpensBesideTheButtonAndTurnsAtTheScreenEdges) {
    const QRect screen(0, 0, 800, 600);
    const QSize size(188, 202);
    const struct {
        QRect button;
        QPoint at;
    } cases[] = {
        {{2, 100, 24, 24}, {26, 100}},                       // right of the button, level with its top
        {{2, 500, 24, 24}, {26, 524 - 202}},                 // ends level with the button's bottom
        {{700, 100, 24, 24}, {724 - 24 - 188 - 2, 100}},      // to the button's left
        {{700, 500, 24, 24}, {724 - 24 - 188 - 2, 524 - 202}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TAutoFormPopupButton::PlacePalette(c.button, size, screen), c.at) << c.button.x() << "," << c.button.y();
}

TEST(AutoFormPopupButton, AReleaseOnACellChoosesItsShapeAndEscapeOrAPressOutsideCancels) {
    FlyoutHost host;
    TAutoFormPopupButton& button = *host.button;
    Palette* palette = button.Palette();

    button.click();
    ASSERT_TRUE(button.PaletteOpen());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->HoverIndex(), Palette::kNone);
    EXPECT_TRUE(button.toolTip().isEmpty());
    SendToPalette(palette, QEvent::MouseMove, CellCentre(4, 0), Qt::NoButton);
    EXPECT_EQ(palette->HoverIndex(), 4);
    SendToPalette(palette, QEvent::MouseButtonPress, CellCentre(4, 0), Qt::LeftButton);
    SendToPalette(palette, QEvent::MouseButtonRelease, CellCentre(4, 0), Qt::NoButton);
    EXPECT_FALSE(button.PaletteOpen());
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(host.chosen, std::vector<std::string>{"TPfeilShape"});
    EXPECT_EQ(button.toolTip(), QStringLiteral("Autoform"));

    // A release outside keeps it open; Escape then cancels.
    button.click();
    SendToPalette(palette, QEvent::MouseButtonRelease, {-50, 10}, Qt::NoButton);
    EXPECT_TRUE(button.PaletteOpen());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&host.window, &escape);
    EXPECT_FALSE(button.PaletteOpen());
    EXPECT_EQ(host.cancels, 1);

    // A press outside cancels too; the palette opens again without the old hover.
    button.click();
    EXPECT_EQ(palette->HoverIndex(), Palette::kNone);
    SendToPalette(palette, QEvent::MouseButtonPress, {-50, 10}, Qt::LeftButton);
    EXPECT_FALSE(button.PaletteOpen());
    EXPECT_EQ(host.cancels, 2);
    EXPECT_EQ(host.chosen.size(), 1u);
}
