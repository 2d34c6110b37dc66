// The figure clipboard: the private format between designs, the picture of
// the selection, pictures of other programs and damaged clipboard bytes.
#include "design/DesignTesting.h"

#include "design/FigureClipboard.h"
#include "document/EtikettFiler.h"
#include "figures/AutoForm.h"
#include "foundation/Localizer.h"
#include "figures/Bild32.h"
#include "figures/Ellipse.h"
#include "figures/FigureFactory.h"
#include "figures/FigureTestSupport.h"
#include "figures/Linie.h"
#include "figures/PictureFixtures.h"
#include "pictures/QDXRotate90DIB.h"
#include "pictures/ZRMetaFile.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Metafile.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <stdexcept>

namespace {

using K = TFigureKind;

// The clipboard and the handlers are global to the process, so each test starts with an empty
// clipboard and takes its handlers away at the end. The label of 100 by 50 mm is the basis of the
// sizes expected for pasted pictures.
class ClipboardTest : public DesignTest {
protected:
    ClipboardTest() {
        clipboard::Clear();
        child.sheet.LabelWidth = 100;
        child.sheet.LabelHeight = 50;
    }
    ~ClipboardTest() override {
        // The maker installed here captures the fixture, and other handlers capture locals of a
        // test, so none may outlive it. An empty picture maker brings back the built-in one, which
        // a test below relies on.
        SetPictureFigureMaker({});
        SetInvalidElementHandler({});
    }

    // The design takes over the figure. The pointer returned stays valid only as long as the
    // design keeps it.
    TFigure* AddReal(std::unique_ptr<TFigure> f, double cx, double cy, double w = 10, double h = 6) {
        f->SetCenterX(cx);
        f->SetCenterY(cy);
        f->SetWidth(w);
        f->SetHeight(h);
        return design.AddFigure(std::move(f), false);
    }

    // Puts a picture of other programs alone on the clipboard.
    static void PutImage(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The list of formats is empty and only the image is set, so Paste finds no private bytes
        // and has to take the picture.
        clipboard::SetContent({{}, image});
    }

    // A maker that gives a rectangle of the picture's size.
    int InstallRectangleMaker() {
        // The pixel size handed back is what Paste fits into the label. The counter shows whether
        // the maker was asked at all.
        SetPictureFigureMaker([this](TChildBase& owner, const TClipboardPicture& picture) {
            ++made;
            TPastedPicture result;
            result.Figure = std::make_unique<TRechteck>(&owner);
            result.PixelWidth = picture.Image.width();
            result.PixelHeight = picture.Image.height();
            return result;
        });
        return 0;
    }

    int made = 0;
};

}  // namespace

TEST_F(ClipboardTest, CopyAndPasteBetweenTwoDesigns) {
    TFigure* bottom = AddReal(std::make_unique<TRechteck>(&child), 10, 12);
    TFigure* top = AddReal(std::make_unique<TEllipse>(&child), 30, 35, 8, 4);
    AddReal(std::make_unique<TLinie>(&child), 50, 40);
    // Selected against the z-order, because the private format writes the figures in the order of
    // selection.
    Select({top, bottom});
    design.CopySelection();
    // The busy cursor must be switched off again once copying is done.
    EXPECT_FALSE(child.busyCursor);
    EXPECT_TRUE(clipboard::HasFormat(FigureClipboardMimeType()));
    EXPECT_TRUE(clipboard::HasImage());
    EXPECT_TRUE(CanPasteFromClipboard());

    TEinzelEtikett other(child);
    // A figure already present shows that pasted ones go on top, from index 1. Its own undo step
    // is dropped, so that the count below belongs to the paste alone.
    other.AddFigure(std::make_unique<TLinie>(&child), false);
    other.ClearUndo();
    other.Paste();
    ASSERT_EQ(other.FigureCount(), 3);
    // Selected top first, the former top figure now lies below the other.
    const TFigure* first = other.GetFigure(1);
    const TFigure* second = other.GetFigure(2);
    EXPECT_EQ(first->Kind, K::Ellipse);
    EXPECT_EQ(second->Kind, K::Rechteck);
    // Compared exactly: position and size go through the private format without rounding.
    EXPECT_EQ(std::vector<double>({first->CenterX, first->CenterY, first->Width, first->Height}),
              std::vector<double>({30, 35, 8, 4}));
    EXPECT_EQ(std::vector<double>({second->CenterX, second->CenterY}), std::vector<double>({10, 12}));
    EXPECT_EQ(other.SelectedCount(), 2);
    EXPECT_EQ(other.GetHandlesVisible(), 1);
    EXPECT_TRUE(other.IsModified());

    // Everything pasted goes in one step.
    EXPECT_EQ(other.UndoCount(), 1);
    EXPECT_EQ(other.GetUndoCaption(), "Aus Zwischenablage einfügen");
    // One undo takes away both pasted figures and leaves the line that was there before.
    other.Undo();
    EXPECT_EQ(other.FigureCount(), 1);
}

TEST_F(ClipboardTest, ThreeFiguresPasteAsOneStepAndCutRemovesThem) {
    for (int i = 0; i < 3; ++i) AddReal(std::make_unique<TRechteck>(&child), 10 + 15 * i, 20);
    design.SelectAll();
    // Drops the steps of adding the figures, so that the three counted below are the cut and the
    // two pastes.
    design.ClearUndo();
    design.CutSelection();
    EXPECT_EQ(design.FigureCount(), 0);
    design.Paste();
    // The clipboard keeps its content after a paste, so the second one adds the same three figures
    // again.
    design.Paste();
    EXPECT_EQ(design.FigureCount(), 6);
    EXPECT_EQ(design.UndoCount(), 3);
    // The number of figures goes from 6 to 3 to 0, and undoing the cut brings back the original
    // three.
    design.Undo();
    EXPECT_EQ(design.FigureCount(), 3);
    design.Undo();
    EXPECT_EQ(design.FigureCount(), 0);
    design.Undo();  // the cut
    EXPECT_EQ(design.FigureCount(), 3);
}

// Many figures pasted are selected together, in z-order, as one change of
// the selection: not one notice (and tool refresh) per figure.
TEST_F(ClipboardTest, ManyFiguresPastedAreSelectedAsOneChange) {
    // The remainders keep all 400 centres on the label, at 5..94 by 5..44 mm.
    for (int i = 0; i < 400; ++i) AddReal(std::make_unique<TRechteck>(&child), 5 + i % 90, 5 + i % 40);
    design.SelectAll();
    design.CopySelection();
    TEinzelEtikett other(child);
    other.AddFigure(std::make_unique<TLinie>(&child), false);
    // The old line is selected so that the paste has a selection to clear, which is the first of
    // the two changes allowed.
    other.SelectAll();
    int changes = 0;
    other.OnSelectionChanged = [&](TEinzelEtikett&) { ++changes; };
    // Both designs share this child, so the requests made while setting up and copying must not
    // count.
    child.refreshRequests = 0;
    other.Paste();
    EXPECT_LE(changes, 2);  // the old selection cleared, the pasted figures selected
    EXPECT_LE(child.refreshRequests, 4);
    ASSERT_EQ(other.FigureCount(), 401);
    ASSERT_EQ(other.SelectedCount(), 400);
    // Index 0 is the old line, so the pasted figure i lies at i + 1. Equal order in both lists
    // means the selection follows the z-order.
    for (int32_t i = 0; i < 400; ++i) EXPECT_EQ(other.GetSelected(i), other.GetFigure(i + 1));
    EXPECT_FALSE(other.IsSelected(other.GetFigure(0)));
    EXPECT_EQ(other.KindCount(K::Rechteck), 400);
}

TEST_F(ClipboardTest, ThePrivateFormatWinsOverThePicture) {
    InstallRectangleMaker();
    AddReal(std::make_unique<TEllipse>(&child), 20, 20);
    design.SelectFigure(0);
    design.SetHandlesVisible(1);
    design.CopySelection();
    design.Paste();
    // Copying also puts a picture on the clipboard. Had Paste taken it, the maker would have been
    // asked and a rectangle added instead of an ellipse.
    EXPECT_EQ(made, 0);
    ASSERT_EQ(design.FigureCount(), 2);
    EXPECT_EQ(design.GetFigure(1)->Kind, K::Ellipse);
}

TEST_F(ClipboardTest, CopyingNothingWarnsAndLeavesTheClipboard) {
    QGuiApplication::clipboard()->setText("vorher");
    AddReal(std::make_unique<TRechteck>(&child), 20, 20);
    design.CopySelection();
    EXPECT_EQ(child.warnings, QStringList{"Es ist kein Element markiert."});
    // The copy stops before it touches the clipboard, so the text of another program survives.
    // Text alone is nothing that can be pasted here.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "vorher");
    EXPECT_FALSE(CanPasteFromClipboard());
    design.ClearUndo();
    design.Paste();  // nothing to paste: no step
    EXPECT_EQ(design.FigureCount(), 1);
    EXPECT_EQ(design.UndoCount(), 0);
    EXPECT_FALSE(design.IsModified());
}

TEST_F(ClipboardTest, PicturesOfOtherProgramsFillTheLabel) {
    InstallRectangleMaker();
    PutImage(1000, 500);
    EXPECT_TRUE(CanPasteFromClipboard());
    const struct {
        // The picture keeps its proportions inside 90 % of the label, a box of 90 by 45 mm. Twice
        // as wide as high fills it; a square is limited by the height to 45 by 45, and even 10
        // pixels are enlarged. Orientation 1 turns the label to 50 by 100 mm, so the box is 45
        // wide and the first picture gets 45 by 22.5.
        int width, height;
        uint8_t orientation;
        double cx, cy, w, h;
    } cases[] = {
        {1000, 500, 0, 50, 25, 90, 45},
        {10, 10, 0, 50, 25, 45, 45},
        {1000, 500, 1, 25, 50, 45, 22.5},
    };
    for (const auto& c : cases) {
        PutImage(c.width, c.height);
        child.sheet.Orientation = c.orientation;
        TEinzelEtikett d(child);
        d.Paste();
        ASSERT_EQ(d.FigureCount(), 1);
        const TFigure* f = d.GetFigure(0);
        EXPECT_NEAR(f->CenterX, c.cx, 1e-4);
        EXPECT_NEAR(f->CenterY, c.cy, 1e-4);
        EXPECT_NEAR(f->Width, c.w, 1e-4);
        EXPECT_NEAR(f->Height, c.h, 1e-4);
        EXPECT_EQ(d.SelectedCount(), 1);
        // Adding, sizing and selecting the picture make up one step together.
        EXPECT_EQ(d.UndoCount(), 1);
        EXPECT_TRUE(d.IsModified());
    }

    // A picture the maker cannot read: the message, and nothing is added.
    SetPictureFigureMaker([](TChildBase&, const TClipboardPicture&) -> TPastedPicture {
        // Paste has to catch this itself: the user gets a message, and neither a figure nor an
        // undo step remains.
        throw Exception("kaputt");
    });
    design.Paste();
    EXPECT_EQ(design.FigureCount(), 0);
    EXPECT_EQ(design.UndoCount(), 0);
    EXPECT_EQ(child.errors, QStringList{"Es konnte kein Element eingefügt werden"});
}

// Without a maker of the tests' own, a picture becomes a picture figure:
// centred, filling 90 % of the label, one undo step, saved as its pixels.
TEST_F(ClipboardTest, PicturesOfOtherProgramsBecomePictureFigures) {
    // The image on the clipboard is made from this bitmap, which is kept so that the pasted pixels
    // can be compared with it.
    const imaging::DibHandle clear = fixtures::QuadrantDib(40, 30, true);
    const QImage image = imaging::BitmapFromDIB(*clear).image();
    const QByteArray emf = [] {
        const std::vector<uint8_t> bytes = fixtures::QuadrantMetafile(400, 300).EmfBytes();
        // Copies the bytes, because the vector ends with the lambda.
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }();
    // When a metafile lies beside an image, the metafile is taken. The damaged one stands alone,
    // so there is no image to fall back on.
    const struct {
        const char* what;
        clipboard::Content content;
        int added;
        uint8_t kind;
    } cases[] = {
        {"an image with a clear corner", {{}, image}, 1, TBild32::kPictureRaster},
        {"a metafile beside an image", {{{"image/x-emf", emf}}, image}, 1, TBild32::kPictureMetafile},
        {"a damaged metafile", {{{"image/x-wmf", QByteArray(200, 'x')}}, {}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clipboard::SetContent(c.content);
        // Holds for the damaged metafile as well: the answer goes by the formats offered, and the
        // damage shows only when Paste reads the bytes.
        EXPECT_TRUE(CanPasteFromClipboard());
        // The child is shared by all cases, so messages of an earlier one must not be counted
        // again.
        child.errors.clear();
        TEinzelEtikett d(child);
        d.Paste();
        ASSERT_EQ(d.FigureCount(), c.added);
        EXPECT_EQ(d.UndoCount(), c.added);
        if (c.added == 0) {
            EXPECT_EQ(child.errors, QStringList{"Es konnte kein Element eingefügt werden"});
            EXPECT_FALSE(d.IsModified());
            continue;
        }
        auto* picture = dynamic_cast<TBild32*>(d.GetFigure(0));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->PictureKind, c.kind);
        // 45 mm high: the picture is wider than the label is, relatively.
        const double width = 45.0 * picture->PictureWidth() / picture->PictureHeight();
        EXPECT_EQ(std::vector<double>({picture->CenterX, picture->CenterY, picture->Height}),
                  std::vector<double>({50, 25, 45}));
        EXPECT_NEAR(picture->Width, width, 1e-4);
        EXPECT_TRUE(d.IsSelected(picture));
        EXPECT_TRUE(d.IsModified());
        if (c.kind == TBild32::kPictureRaster) {
            // The picture has 40 by 30 pixels, so a height of 45 mm gives 45 * 40 / 30 = 60 mm.
            EXPECT_EQ(picture->Width, 60);
            ASSERT_NE(picture->DIB->DIB(), nullptr);
            // The packed bytes are equal, so the way through the clipboard image changed no pixel,
            // and the clear corner became a mask.
            EXPECT_EQ(picture->DIB->DIB()->Packed(), clear->Packed());
            EXPECT_EQ(picture->DIB->Mode(), TQDXRotate90DIB::kModeAlphaMask);
            // No file behind it: saved as PNG, which reads back the same.
            std::unique_ptr<TFigure> back = ReadElementBytes(ElementBytes(*picture), &child);
            EXPECT_EQ(static_cast<TBild32&>(*back).DIB->DIB()->Packed(), clear->Packed());
        } else {
            EXPECT_FALSE(picture->MetaFile->IsEmpty());
        }
        EXPECT_EQ(d.GetUndoCaption(), "Aus Zwischenablage einfügen");
        d.Undo();
        EXPECT_EQ(d.FigureCount(), 0);
        EXPECT_EQ(d.UndoCount(), 0);
    }
}

TEST_F(ClipboardTest, DamagedPrivateBytesKeepTheFiguresReadBefore) {
    QStringList invalid;
    // Collects the messages about unknown element codes, which are separate from the errors
    // reported through the child.
    SetInvalidElementHandler([&](const QString& m) { invalid << m; });
    AddReal(std::make_unique<TRechteck>(&child), 20, 20);
    AddReal(std::make_unique<TLinie>(&child), 40, 20);
    design.SelectAll();
    const QByteArray good = SelectionElementBytes(design);
    ASSERT_EQ(good.back(), '\0');
    // The length of the first record marks where the second begins, so the cases can cut exactly
    // between two figures or five bytes into the second.
    const int32_t firstRecord = static_cast<int32_t>(ElementBytes(*design.GetFigure(0)).size());

    // Whole figures read before the damage stay. An unknown code reports to the invalid element
    // handler, a record cut short gives an error, and a missing end byte or an empty entry passes
    // silently.
    struct Case {
        QByteArray bytes;
        int added;
        int invalidMessages;
        int errors;
    } cases[] = {
        {good, 2, 0, 0},
        {good.left(good.size() - 1), 2, 0, 0},               // no end byte after a whole record
        {good.left(firstRecord) + char(13), 1, 1, 0},        // an element code no figure has
        {good.left(firstRecord + 5), 1, 0, 1},               // a record cut short
        {QByteArray(1, char(ecFigure)) + char(0), 0, 0, 0},  // an entry without a figure
        {QByteArray(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        TEinzelEtikett d(child);
        invalid.clear();
        child.errors.clear();
        EXPECT_EQ(PasteElementBytes(d, c.bytes), c.added);
        EXPECT_EQ(d.FigureCount(), c.added);
        EXPECT_EQ(d.SelectedCount(), c.added);  // what was read is selected, also before damage
        EXPECT_EQ(invalid.size(), c.invalidMessages);
        EXPECT_EQ(child.errors.size(), c.errors);
        // Bytes that yield no figure must not mark the design as modified.
        EXPECT_EQ(d.IsModified(), c.added > 0);
    }
}

TEST_F(ClipboardTest, APasteSaysOnceWhichShapesItDidNotKnow) {
    QStringList shown;
    SetSkippedPlacesHandler([&](const QString& m) { shown << m; });
    // The fixture does not reset this handler. Declared after the list, the guard runs before the
    // list is destroyed, so the handler never refers to a dead object.
    const auto restoreMessages = qScopeGuard([] { SetSkippedPlacesHandler({}); });
    for (int i = 0; i < 2; ++i) {
        auto shape = std::make_unique<TAutoForm>(&child);
        shape->SetShapeClass("TRauteShape");
        AddReal(std::move(shape), 20 + 20 * i, 20);
    }
    design.SelectAll();
    QByteArray bytes = SelectionElementBytes(design);
    // "TRauteShape" becomes "TPtakShapeX", a class of the same length that no shape has.
    bytes.replace("TRauteShape", "TPtakShapeX");
    TEinzelEtikett d(child);
    // An unknown shape class does not cost the figure: both are pasted, and the notice names the
    // class once although two figures have it.
    EXPECT_EQ(PasteElementBytes(d, bytes), 2);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("TPtakShapeX"))) << shown[0].toStdString();
    EXPECT_EQ(shown, QStringList{LocalizedText("IDS_SHAPENOTICESPASTE") + u'\n' +
                                 LocalizedFormat("IDS_UNKNOWNSHAPE", {QStringLiteral("TPtakShapeX")})});
}

TEST_F(ClipboardTest, SelectionPicturesAndTheMetafileExport) {
    QTemporaryDir dir;
    const QString file = dir.filePath("export.wmf");
    // Nothing selected: the warning, then an empty metafile.
    EXPECT_TRUE(SaveSelectionAsMetafile(design, file));
    EXPECT_EQ(child.warnings.size(), 1);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(RenderSelectionMetafile(design)->IsEmpty());
    // With nothing selected the bitmap is a null image, whereas the metafile is an object without
    // content.
    EXPECT_TRUE(RenderSelectionBitmap(design).isNull());

    TFigure* f = AddReal(std::make_unique<TRechteck>(&child), 20, 20, 10, 6);
    static_cast<TRechteck*>(f)->SetFillColor(0x0000FF);
    design.SelectFigure(0);
    design.SetHandlesVisible(1);
    // One pixel is enough, since the canvas is never drawn on. It only carries the screen scale by
    // which the expected size is worked out.
    gdi::BitmapCanvas probe(1, 1);
    TScaleCanvas screen(&probe);
    screen.Reset(kResetScreen);
    const TRect extent = design.GetSelectionExtentOn(screen);
    const QImage picture = RenderSelectionBitmap(design);
    // The bitmap is two pixels larger than the extent in each direction, the metafile below only
    // one wider.
    EXPECT_EQ(picture.width(), extent.Width() + 2);
    EXPECT_EQ(picture.height(), extent.Height() + 2);
    // The fill colour has red in its lowest byte, while a QImage pixel has it in the highest of
    // the three, so 0x0000FF is read back as 0xFF0000.
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2) & 0xFFFFFF, 0xFF0000u);  // red
    const std::unique_ptr<gdi::Metafile> metafile = RenderSelectionMetafile(design);
    EXPECT_FALSE(metafile->IsEmpty());
    EXPECT_EQ(metafile->Width(), extent.Width() + 1);
    EXPECT_TRUE(SaveSelectionAsMetafile(design, file));
    // The file exists since the export with nothing selected, so its presence proves nothing here,
    // and the size is checked instead.
    EXPECT_GT(QFile(file).size(), 22 + 18);
    // A file that cannot be created reaches the caller as an exception, not as a false result.
    EXPECT_THROW(SaveSelectionAsMetafile(design, dir.filePath("no/such/folder/export.wmf")), EFCreateError);
}
