// The object environment and the sizing frame: the frame sits on the object
// as painted, its handles follow the options, dragging them resizes the
// object with undo, moving the frame moves the object's character, and
// inserting and deleting objects.
#include "LayoutFixtures.h"
#include "support/ObjectFileTypeScope.h"

#include "platform/gdi/BitmapCanvas.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectClasses.h"
#include "richtext/model/RtObjectField.h"
#include "support/PlainPng.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

constexpr gdi::Color kRed = gdi::Rgb(255, 0, 0);

// An object that fills its rectangle with red.
class TRedBox : public TRtObject {
public:
    void Paint() override {
        if (PaintCanvas) PaintCanvas->FillRect(PaintRect, gdi::SolidBrush(kRed));
    }
};

// An object that paints only its top-left corner, red; the rest of its
// rectangle it leaves alone.
class TCornerBox : public TRtObject {
public:
    void Paint() override {
        const gdi::Rect& r = PaintRect;
        if (PaintCanvas) PaintCanvas->FillRect({r.left, r.top, r.left + r.Width() / 4, r.top + r.Height() / 4}, gdi::SolidBrush(kRed));
    }
};

bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

QRect RedBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsRed(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

std::vector<uint8_t> PngOf(int width, int height, QColor color) {
    const QByteArray bytes = PlainPng(width, height, color);
    return {bytes.begin(), bytes.end()};
}

constexpr uint32_t kAllResizing = rtObjectResizingWidth | rtObjectResizingHeight | rtObjectResizingKeepRatio;

// Three paragraphs on a bitmap of 96 pixels per inch; a red box of one inch
// by half an inch in the middle of the second.
struct TFramedText : TOnBitmap<TRtRTFTextInput> {
    std::unique_ptr<TRtObjectEnv> env;
    int32_t id = 0;
    TTextObj* ref = nullptr;
    TRedBox* box = nullptr;

    explicit TFramedText(int32_t zoom = 100, uint32_t editOptions = kAllResizing | rtObjectMoving,
                         const std::string& second = "before after")
        : TOnBitmap({"first line", second, "third line"}, zoom, 5, 800, 500) {
        text.EditOptions |= rtActivateUndo | editOptions;
        env = std::make_unique<TRtObjectEnv>(text);
        Put(1, 6);
        box = new TRedBox();
        ref = text.InsertObjectAtCursor(box, id, 720, 1440);
        text.Reformat();
    }
    void Put(int32_t par, int32_t offset) {
        TParagraph* p = text.ParagraphByIndex(par);
        TLine* line = TRtRTFText::LocateInParagraph(p, offset);
        text.Cursor = {p, line, offset};
        text.CurrentAttr = text.GetAttr(line, 0);
    }
    std::string Chars(int32_t par) const {
        std::string all;
        for (const std::string& line : LinesOf(text.ParagraphByIndex(par))) all += line;
        return all;
    }
    TRtFrameObject& Frame() { return env->Frame(); }
    gdi::Rect Inner() {
        const gdi::Rect& b = Frame().Bounds();
        const int32_t w = Frame().BorderWidth;
        return {b.left + w, b.top + w, b.right - w, b.bottom - w};
    }
    void Select() { text.SelectObject(ref, true); }
    // A drag of a handle by (dx, dy), counted from its centre.
    void DragHandle(int32_t handle, int32_t dx, int32_t dy) {
        const gdi::Rect& h = Frame().Handles()[size_t(handle)].bounds;
        const int32_t x = Frame().Bounds().left + h.left + 3;
        const int32_t y = Frame().Bounds().top + h.top + 3;
        Frame().StartHandleDrag(handle, x, y);
        Frame().HandleDrag(x + dx, y + dy);
    }
    int32_t VisibleHandles() {
        int32_t n = 0;
        for (const TRtFrameHandle& h : Frame().Handles()) n += h.visible ? 1 : 0;
        return n;
    }
};

QRect ToQRect(const gdi::Rect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

}  // namespace

TEST(ObjectFrame, TheFrameSitsOnTheObjectAsPaintedAndFollowsTheView) {
    for (int32_t zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        TFramedText t(zoom);
        const QRect painted = RedBox(t.Paint());
        ASSERT_FALSE(painted.isEmpty());
        // One inch by half an inch on the screen at the zoom.
        EXPECT_NEAR(painted.width(), 96 * zoom / 100, 2);
        EXPECT_NEAR(painted.height(), 48 * zoom / 100, 2);
        EXPECT_EQ(ToQRect(t.text.ObjectScreenRect(t.ref)), painted);
        EXPECT_EQ(t.text.ObjectRefAtPoint(painted.center().x(), painted.center().y()), t.ref);
        EXPECT_EQ(t.text.ObjectRefAtPoint(painted.left() - 3, painted.center().y()), nullptr);
        EXPECT_EQ(t.text.ObjectRefAtPoint(painted.center().x(), painted.bottom() + 20), nullptr);

        t.Select();
        ASSERT_TRUE(t.Frame().Visible());
        EXPECT_EQ(ToQRect(t.Inner()), painted);
        EXPECT_EQ(t.env->SelectedReference(), t.ref);
        EXPECT_EQ(t.env->GetSelectedObject(), t.box);

        // Scrolling moves the frame with the object; the view cannot go above its start.
        t.Resize(800, 60);
        t.text.ScrollDown(30);
        const QRect scrolled = RedBox(t.Paint());
        EXPECT_EQ(ToQRect(t.Inner()), scrolled.united(ToQRect(t.text.ObjectScreenRect(t.ref))));
        t.text.ScrollUp(500);
        EXPECT_EQ(t.text.VertScroll, 0);
        EXPECT_EQ(ToQRect(t.Inner()), painted);

        t.text.SelectObject(nullptr, false);
        EXPECT_FALSE(t.Frame().Visible());
        EXPECT_EQ(t.env->SelectedReference(), nullptr);
    }
}

TEST(ObjectFrame, HandlesFollowTheOptionsAndTheKindOfObject) {
    struct TCase {
        const char* what;
        uint32_t edit, view;
        int kind;  // 0 box, 1 line across the page, 2 field
        bool shown;
        int32_t handles;
    };
    const TCase cases[] = {
        {"all options", kAllResizing, 0, 0, true, 8},
        {"no resizing", 0, 0, 0, true, 0},
        {"width only", rtObjectResizingWidth, 0, 0, true, 2},
        {"hidden frame", kAllResizing, rtHideObjectFrame, 0, false, 0},
        {"page-wide line", kAllResizing, 0, 1, true, 2},
        {"page-wide line, width only", rtObjectResizingWidth | rtObjectResizingKeepRatio, 0, 1, true, 0},
        {"field", kAllResizing, 0, 2, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TFramedText t(100, c.edit);
        t.text.ViewOptions |= c.view;
        if (c.kind == 1) t.box->SetUsePageWidth(true);
        if (c.kind == 2) {
            t.Put(0, 2);
            auto* field = new TRtObjectField();
            field->FieldName = "Name";
            int32_t fieldId = 0;
            t.ref = t.text.InsertObjectAtCursor(field, fieldId, 300, 1000);
            t.text.Reformat();
        }
        t.env->SelectObject(t.ref);
        EXPECT_EQ(t.Frame().Visible(), c.shown);
        EXPECT_EQ(t.VisibleHandles(), c.handles);
        if (c.kind == 1 && c.handles) {
            EXPECT_TRUE(t.Frame().Handles()[1].visible);
            EXPECT_TRUE(t.Frame().Handles()[5].visible);
        }
    }
}

TEST(ObjectFrame, DraggingAHandleResizesTheFrame) {
    struct TCase {
        const char* what;
        int32_t handle, dx, dy;
        int32_t dLeft, dTop, dWidth, dHeight;
        bool moved;
    };
    // The frame is 96 + 8 by 48 + 8 pixels; the object 2:1.
    const TCase cases[] = {
        {"right by 1 does nothing", 3, 1, 0, 0, 0, 0, 0, false},
        {"right by 2 widens", 3, 2, 0, 0, 0, 2, 0, false},
        {"right ignores the vertical", 3, 10, 30, 0, 0, 10, 0, false},
        {"bottom shrinks to 16", 5, 0, -200, 0, 0, 0, 16 - 56, false},
        {"left moves the left edge", 7, -20, 0, -20, 0, 20, 0, true},
        {"left stops at 16", 7, 300, 0, 104 - 16, 0, 16 - 104, 0, true},
        {"bottom-right keeps the ratio", 4, 40, 10, 0, 0, 20, 10, false},
        {"top-left keeps the ratio and the right edge", 0, -30, -10, -20, -10, 20, 10, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TFramedText t;
        t.Select();
        const gdi::Rect before = t.Frame().Bounds();
        t.DragHandle(c.handle, c.dx, c.dy);
        const gdi::Rect& after = t.Frame().Bounds();
        EXPECT_EQ(after.left - before.left, c.dLeft);
        EXPECT_EQ(after.top - before.top, c.dTop);
        EXPECT_EQ(after.Width() - before.Width(), c.dWidth);
        EXPECT_EQ(after.Height() - before.Height(), c.dHeight);
        EXPECT_EQ(t.env->FrameMoved, c.moved);
    }
    // A horizontal line may become 8 pixels high.
    TFramedText t;
    t.Put(0, 2);
    int32_t lineId = 0;
    TTextObj* line = t.text.InsertObjectAtCursor(new TRtOHorzLine(), lineId, 600, 1440);
    t.text.Reformat();
    t.env->SelectObject(line);
    t.DragHandle(5, 0, -200);
    EXPECT_EQ(t.Frame().Bounds().Height(), 8);
}

TEST(ObjectFrame, ReleasingAHandleSizesTheObjectWithUndo) {
    TFramedText t;
    t.Select();
    TRtPosition at;
    ASSERT_TRUE(t.text.FindObjectChar(t.id, at));
    const int32_t charWidth = t.text.GetAttr(at.line, at.offset).width;
    t.DragHandle(4, 48, 24);  // corner: one and a half inches by three quarters
    t.Frame().EndHandleDrag();
    EXPECT_FALSE(t.Frame().HandleDragging());
    EXPECT_EQ(t.box->WidthTW(), 2160);
    EXPECT_EQ(t.box->HeightTW(), 1080);
    EXPECT_EQ(t.ref->width, 2160);
    EXPECT_EQ(t.ref->height, 1080);
    ASSERT_TRUE(t.text.FindObjectChar(t.id, at));
    EXPECT_GT(t.text.GetAttr(at.line, at.offset).width, charWidth);
    // The frame comes back around the new size, and the painter agrees.
    ASSERT_TRUE(t.Frame().Visible());
    EXPECT_EQ(ToQRect(t.Inner()), RedBox(t.Paint()));
    EXPECT_TRUE(t.text.Undo());
    EXPECT_EQ(t.ref->width, 1440);
    EXPECT_EQ(t.ref->height, 720);

    // After an undone stretch a corner keeps the proportions shown, not the object's stretched ones.
    t.Select();
    t.DragHandle(3, 48, 0);
    t.Frame().EndHandleDrag();
    ASSERT_EQ(t.ref->width, 2160);
    EXPECT_TRUE(t.text.Undo());
    t.Select();
    t.DragHandle(4, 24, 24);
    t.Frame().EndHandleDrag();
    EXPECT_EQ(t.ref->height, 1080);
    EXPECT_EQ(t.ref->width, 2160);

    // The smallest frame still gives the object at least 10 twips each way.
    TFramedText small(10);
    small.Select();
    small.DragHandle(5, 0, -200);
    small.DragHandle(3, -200, 0);
    small.Frame().EndHandleDrag();
    EXPECT_GE(small.box->WidthTW(), 10);
    EXPECT_GE(small.box->HeightTW(), 10);
}

TEST(ObjectFrame, MovingTheFrameMovesTheObjectsCharacter) {
    TFramedText t;
    t.Select();
    int64_t now = 1000;
    t.Frame().Clock = [&now] { return now; };
    const gdi::Rect start = t.Frame().Bounds();
    // A press and release without a move drops nothing.
    t.Frame().MouseDown(start.left + 20, start.top + 20);
    t.Frame().MouseUp(start.left + 20, start.top + 20);
    EXPECT_EQ(t.Chars(1), std::string("before\x01" " after"));

    // Onto the start of the first paragraph.
    const gdi::Rect target = t.text.ObjectScreenRect(t.ref);
    TParagraph* first = t.text.ParagraphByIndex(0);
    const int32_t firstTop = t.text.ScaleByZoom(t.text.TopInset + first->firstLine->yPos);
    const int32_t firstLeft = t.text.ScaleByZoom(t.text.LeftInset + t.text.CharIndexToX(first, first->firstLine, 0));
    t.Frame().MouseDown(start.left + 20, start.top + 20);
    t.Frame().MouseMove(firstLeft + 20, firstTop + 20 + 1);
    t.Frame().MouseUp(0, 0);
    EXPECT_EQ(t.Chars(0), std::string("\x01" "first line"));
    EXPECT_EQ(t.Chars(1), "before after");
    EXPECT_TRUE(t.Frame().Visible());
    EXPECT_NE(t.text.ObjectScreenRect(t.ref).top, target.top);
    EXPECT_TRUE(t.text.Undo());
    EXPECT_EQ(t.Chars(0), "first line");
    EXPECT_EQ(t.Chars(1), std::string("before\x01" " after"));

    // Right after a double click a release is no drop.
    t.Select();
    t.Frame().DblClick();
    EXPECT_FALSE(t.Frame().Visible());
    t.Select();
    const gdi::Rect again = t.Frame().Bounds();
    t.Frame().MouseDown(again.left + 5, again.top + 5);
    t.Frame().MouseMove(firstLeft + 5, firstTop + 5);
    now += 200;
    t.Frame().MouseUp(0, 0);
    EXPECT_EQ(t.Chars(1), std::string("before\x01" " after"));
}

// Moved along its line, the object stays in the line (its frame reaches
// above it) and lands where the frame's corner was let go, also behind its
// old place, which the text leaves as the object goes.
TEST(ObjectFrame, AnObjectMovedAlongItsLineLandsWhereItsFrameWasDropped) {
    for (const int32_t dx : {-4, 60, 130}) {
        SCOPED_TRACE(dx);
        TFramedText t(100, kAllResizing | rtObjectMoving, "before " + std::string(200, 'a'));
        t.Paint();
        t.Select();
        const gdi::Rect start = t.Frame().Bounds();
        ASSERT_EQ(start.left + t.Frame().BorderWidth, t.text.ObjectScreenRect(t.ref).left);
        t.Frame().MouseDown(start.left + 20, start.top + 20);
        t.Frame().MouseMove(start.left + 20 + dx, start.top + 20);
        t.Frame().MouseUp(0, 0);
        EXPECT_NEAR(t.text.ObjectScreenRect(t.ref).left, start.left + dx, 6);
    }
}

TEST(ObjectFrame, DeletingAnObjectRemovesItsCharactersWithUndo) {
    TFramedText t;
    // A second reference to the same object, and a paired code that stays.
    t.Put(2, 0);
    int32_t second = 0;
    t.text.InsertObjectAtCursor(t.box, second, 720, 1440);
    const int32_t code = t.text.ObjRefs().FindOrAddNamed("Mark", tosBookmark);
    t.Put(0, 0);
    t.text.TypeObjectReference(*t.text.ObjRefs().GetItem(code), true, false);
    t.Select();
    t.env->DeleteSelectedObject();
    EXPECT_FALSE(t.Frame().Visible());
    EXPECT_EQ(t.env->SelectedReference(), nullptr);
    EXPECT_EQ(t.text.SelectedObjectRef, nullptr);
    EXPECT_EQ(t.Chars(1), "before after");
    EXPECT_EQ(t.Chars(2), std::string("\x01" "third line"));
    EXPECT_EQ(t.Chars(0), std::string("\x02" "first line"));
    EXPECT_TRUE(t.text.Undo());
    EXPECT_EQ(t.Chars(1), std::string("before\x01" " after"));
    TRtPosition at;
    ASSERT_TRUE(t.text.FindObjectChar(t.id, at));
    EXPECT_FALSE(t.text.GetAttr(at.line, at.offset).style & afsDelete);
    EXPECT_EQ(RedBox(t.Paint()), ToQRect(t.text.ObjectScreenRect(t.ref)).united(ToQRect(t.text.ObjectScreenRect(t.text.ObjRefs().GetItem(second)))));

    // By its object: the object's first reference goes.
    t.env->DeleteObject(t.box);
    EXPECT_EQ(t.Chars(1), "before after");
    EXPECT_EQ(t.Chars(2), std::string("\x01" "third line"));
}

TEST(ObjectFrame, InsertingPicturesAndObjects) {
    TFramedText t;
    RegisterRtObjectClass<TRtOPictureObject>();
    const ObjectFileTypeScope pictures(".PNG", "TRtOPictureObject");
    TRtGraphic png{PngOf(48, 24, Qt::blue), ".png"};
    t.Put(0, 0);
    const int32_t id = t.env->InsertGraphic(png, "Logo", "", 5, 0, 0);
    ASSERT_GT(id, 0);
    TTextObj* ref = t.text.ObjRefs().GetItem(id);
    auto* picture = dynamic_cast<TRtOPictureObject*>(ref->object);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->WidthTW(), 720);  // 48 pixels at 96 per inch
    EXPECT_EQ(picture->HeightTW(), 360);
    EXPECT_EQ(picture->ObjName, "Logo");
    EXPECT_EQ(picture->ObjTag, 5);
    // The picture paints itself.
    const QImage painted = t.Paint();
    const QRect at = ToQRect(t.text.ObjectScreenRect(ref));
    EXPECT_EQ(painted.pixel(at.center()), qRgb(0, 0, 255));

    // The same name again: one object in two places, showing the new picture.
    t.Put(2, 0);
    const int32_t again = t.env->InsertGraphic({PngOf(48, 24, Qt::green), ".PNG"}, "Logo", "", 0, 0, 0);
    ASSERT_GT(again, 0);
    EXPECT_NE(again, id);
    EXPECT_EQ(t.text.ObjRefs().GetItem(again)->object, picture);
    const QImage both = t.Paint();
    EXPECT_EQ(both.pixel(ToQRect(t.text.ObjectScreenRect(ref)).center()), qRgb(0, 255, 0));
    EXPECT_EQ(both.pixel(ToQRect(t.text.ObjectScreenRect(t.text.ObjRefs().GetItem(again))).center()), qRgb(0, 255, 0));

    // A size given replaces the picture's own.
    const int32_t sized = t.env->InsertGraphic(png, "", "", 0, 2000, 1000);
    EXPECT_EQ(t.text.ObjRefs().GetItem(sized)->width, 2000);

    // Refused edits insert nothing; kinds without a class are refused with an error.
    const std::string before = t.Chars(0);
    t.env->CanEdit = [] { return false; };
    EXPECT_EQ(t.env->InsertObject(std::make_unique<TRedBox>()), 0);
    t.env->CanEdit = nullptr;
    EXPECT_THROW(t.env->InsertGraphic({{1, 2, 3}, ".XQZ"}, "", "", 0, 0, 0), ERtIOClassError);
    // A loader may drop the object.
    t.env->LoadTextObject = [](std::unique_ptr<TRtObject>& object, bool&) { object.reset(); };
    EXPECT_EQ(t.env->InsertObject(std::make_unique<TRedBox>()), 0);
    EXPECT_EQ(t.Chars(0), before);
}

TEST(ObjectFrame, TheFineLayoutModeKeepsTheViewAndTheFrameInPlace) {
    TFramedText t;
    t.Select();
    const QRect painted = RedBox(t.Paint());
    const gdi::Rect frame = t.Frame().Bounds();
    const int32_t layoutWidth = t.text.VisibleLayoutWidth;
    const std::vector<std::string> lines = LinesOf(t.text.ParagraphByIndex(2));
    t.text.SetScreenResMode(rm1440);
    EXPECT_EQ(t.text.ScreenResMode(), rm1440);
    EXPECT_EQ(t.text.VisibleWidth, 800);
    EXPECT_EQ(t.text.VisibleHeight, 500);
    EXPECT_EQ(t.text.VisibleLayoutWidth, 2 * layoutWidth);
    EXPECT_EQ(t.text.VisibleLayoutHeight, t.text.UnscaleByZoom(500));
    const QRect fine = RedBox(t.Paint());
    EXPECT_NEAR(fine.left(), painted.left(), 1);
    EXPECT_NEAR(fine.width(), painted.width(), 1);
    EXPECT_NEAR(fine.height(), painted.height(), 1);
    EXPECT_EQ(ToQRect(t.Inner()), fine);
    EXPECT_EQ(LinesOf(t.text.ParagraphByIndex(2)), lines);
    t.text.SetScreenResMode(rmNormal);
    EXPECT_EQ(t.text.VisibleLayoutWidth, layoutWidth);
    EXPECT_EQ(RedBox(t.Paint()), painted);
    EXPECT_EQ(t.Frame().Bounds(), frame);
}

TEST(ObjectFrame, APositionedObjectFloatsAtItsOffsetAndMovesWithTheFrame) {
    TFramedText t;
    auto* floating = new TRedBox();
    TTextObj* ref = t.text.ObjRefs().AddObject(floating);
    ref->kind = tokParRelative;
    ref->x = 2880;  // two inches right of the text's left edge
    ref->y = 240;   // a sixth of an inch below the anchor paragraph's top
    ref->width = 720;
    ref->height = 480;
    ref->wrap = 3;  // in front of the text
    t.Put(2, 0);
    t.text.TypeObjectReference(*ref, false, false);
    t.text.Reformat();
    // The inline box is out of the way for this test.
    t.env->DeleteObjectRef(t.ref);
    QImage image = t.Paint();
    TParagraph* first = t.text.ParagraphByIndex(0);
    TParagraph* anchor = t.text.ParagraphByIndex(2);
    const int32_t textLeft = t.text.ScaleByZoom(t.text.LeftInset + t.text.CharIndexToX(first, first->firstLine, 0));
    const int32_t anchorTop = t.text.ScaleByZoom(t.text.TopInset + anchor->firstLine->yPos);
    EXPECT_EQ(RedBox(image), QRect(textLeft + 192, anchorTop + 16, 48, 32));
    EXPECT_EQ(ToQRect(t.text.ObjectScreenRect(ref)), RedBox(image));

    // Picked at its place, framed, and moved by the frame.
    const QPoint centre = RedBox(image).center();
    ASSERT_EQ(t.text.ObjectRefAtPoint(centre.x(), centre.y()), ref);
    t.env->SelectObject(ref);
    EXPECT_EQ(ToQRect(t.Inner()), RedBox(image));
    t.Frame().MouseDown(centre.x(), centre.y());
    t.Frame().MouseMove(centre.x() + 20, centre.y() + 10);
    t.Frame().MouseUp(centre.x() + 20, centre.y() + 10);
    EXPECT_EQ(ref->x, 2880 + 300);
    EXPECT_EQ(ref->y, 240 + 150);
    image = t.Paint();
    EXPECT_EQ(RedBox(image), QRect(textLeft + 212, anchorTop + 26, 48, 32));
    EXPECT_EQ(ToQRect(t.Inner()), RedBox(image));
    EXPECT_TRUE(t.text.Undo());
    EXPECT_EQ(ref->x, 2880);
    EXPECT_EQ(ref->y, 240);

    // Still shown when its anchor lies above the window.
    ref->y = 1440;
    t.text.Reformat();
    t.Paint();
    t.Resize(800, 60);
    t.text.VertScroll = t.text.UnscaleByZoom(anchorTop + 80);
    image = t.Paint();
    EXPECT_EQ(RedBox(image), QRect(textLeft + 192, 16, 48, 32));
}

TEST(ObjectFrame, AFrameDraggedBelowTheWindowScrollsTheTextAndThePointerFollows) {
    struct TWindow : TRtFrameWindow {
        std::vector<int32_t> pointerMoves;
        void MovePointer(int32_t dx, int32_t dy) override { pointerMoves.push_back(dy); }
    };
    TFramedText t;
    for (int32_t i = 0; i < 40; ++i) t.text.InsertParagraphText(3 + i, "more text", nullptr, 9);
    t.text.Reformat();
    t.Resize(800, 120);
    TWindow window;
    t.Frame().Window = &window;
    t.Select();
    const gdi::Rect start = t.Frame().Bounds();
    t.Frame().MouseDown(start.left + 5, start.top + 5);
    t.Frame().MouseMove(start.left + 5, start.top + 5 + 100);  // the frame's bottom lies below the window
    ASSERT_GT(t.text.VertScroll, 0);
    ASSERT_EQ(window.pointerMoves.size(), 1u);
    EXPECT_EQ(window.pointerMoves[0], -t.text.ScaleByZoom(t.text.VertScroll));
    // The move that the pointer's jump causes is not taken as a drag.
    const gdi::Rect scrolled = t.Frame().Bounds();
    t.Frame().MouseMove(start.left + 5, start.top + 5 + 100 + window.pointerMoves[0]);
    EXPECT_EQ(t.Frame().Bounds(), scrolled);
    t.Frame().Window = nullptr;
}

// The text is cut out under a positioned object: where the object paints
// nothing the background shows, not the letters beneath it, also after the
// line under it was painted again for a keystroke.
TEST(ObjectFrame, TextDoesNotShowThroughAPositionedObject) {
    TFramedText t;
    TTextObj* ref = t.text.ObjRefs().AddObject(new TCornerBox());
    ref->kind = tokParRelative;
    ref->width = 120;  // over the first letters of the anchor paragraph
    ref->height = 480;
    ref->wrap = 3;  // in front of the text
    t.Put(2, 0);
    t.text.TypeObjectReference(*ref, false, false);
    t.text.Reformat();
    t.env->DeleteObjectRef(t.ref);
    t.Paint();
    t.Put(2, 11);
    t.text.InputString("e");
    const QImage image = t.canvas.bitmap().image();
    ASSERT_EQ(t.Chars(2), std::string("\x01third linee"));
    const QRect box = ToQRect(t.text.ObjectScreenRect(ref));
    ASSERT_GT(box.width(), 4);
    const auto letterPixels = [&](const QRect& area) {
        int32_t n = 0;
        const QRect r = area.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb c = image.pixel(x, y);
                n += qGray(c) < 160 && !IsRed(c) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_TRUE(box.contains(RedBox(image)));
    EXPECT_EQ(letterPixels(box), 0);
    // The rest of the line is painted beside the object.
    EXPECT_GT(letterPixels(QRect(box.right() + 1, box.top(), 100, box.height())), 0);
}

// In the page view the text stands at the page's margin, right of a gap: a
// positioned object keeps its offset from the text there.
TEST(ObjectFrame, APositionedObjectKeepsItsOffsetFromTheTextInThePageView) {
    TFramedText t;
    t.env->DeleteObjectRef(t.ref);
    t.text.LayoutFlags = rtlayFullLayout;
    t.text.WordWrap = false;
    t.text.EditorPageGap = t.text.UnscaleByZoom(20);
    auto* floating = new TRedBox();
    TTextObj* ref = t.text.ObjRefs().AddObject(floating);
    ref->kind = tokParRelative;
    ref->x = 1440;
    ref->width = 720;
    ref->height = 480;
    ref->wrap = 3;
    t.Put(0, 0);
    t.text.TypeObjectReference(*ref, false, false);
    t.text.Reformat();
    const QImage image = t.Paint();
    TParagraph* first = t.text.ParagraphByIndex(0);
    const int32_t textLeft = t.text.ScaleByZoom(t.text.LeftInset + t.text.CharIndexToX(first, first->firstLine, 0));
    EXPECT_EQ(textLeft, t.text.ScaleByZoom(t.text.LeftInset + t.text.EditorPageGap + t.text.Header().LeftMarginPx));
    EXPECT_EQ(RedBox(image).left(), textLeft + 96);
    EXPECT_EQ(ToQRect(t.text.ObjectScreenRect(ref)), RedBox(image));
}

TEST(ObjectFrame, TheFrameFollowsItsObjectWhenANarrowerWindowWrapsItOntoTheNextLine) {
    TFramedText t(100, kAllResizing | rtObjectMoving, "aa bb cc dd ee ff gg");
    t.text.WordWrap = true;
    t.text.SetClientWidth(800);
    const QRect wide = RedBox(t.Paint());
    t.Select();
    ASSERT_EQ(ToQRect(t.Inner()), wide);
    t.canvas.SetSize(100, 500);
    t.text.SetClientWidth(100);
    const QRect narrow = RedBox(t.Paint());
    ASSERT_GT(narrow.top(), wide.top()) << "the object went onto the next line";
    EXPECT_EQ(ToQRect(t.Inner()).topLeft(), narrow.topLeft());
}
