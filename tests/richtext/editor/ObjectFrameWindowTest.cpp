// A picture in the editor's text, selected with a click, resized by its
// corner handle and deleted with the Delete key, as a user does it.
#include "EditorFixture.h"

#include "richtext/editor/widgets/RtFrameObjectWindow.h"
#include "richtext/layout/RtObjectEnv.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "support/PlainPng.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

std::string PictureRtf() {
    const QByteArray png = PlainPng(96, 48, Qt::blue);
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ab{\\pict\\pngblip\\picw96\\pich48\\picwgoal1440\\pichgoal720 " +
           png.toHex().toStdString() + "}cd\\par}";
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, to->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// Drags the frame's bottom-right handle by the given distance.
void DragBottomRightHandle(QWidget* frame, QPoint by) {
    const QPoint handle(frame->width() - 4, frame->height() - 4);
    SendMouse(frame, QEvent::MouseButtonPress, handle);
    SendMouse(frame, QEvent::MouseMove, handle + by);
    SendMouse(frame, QEvent::MouseButtonRelease, handle + by);
}

}  // namespace

TEST(ObjectFrameWindow, APictureIsSelectedResizedAndDeletedWithMouseAndKeys) {
    TShownEditor e;
    e.edit.SetText(PictureRtf());
    TRtEditText& t = e.edit.Text();
    TTextObj* ref = nullptr;
    for (TRtListItem* i = t.ObjRefs().First(); i && !ref; i = i->next) ref = &static_cast<TRtObjReferenceItem*>(i)->obj;
    ASSERT_NE(ref, nullptr);
    const gdi::Rect picture = t.ObjectScreenRect(ref);
    ASSERT_FALSE(picture.IsEmpty());
    auto* frame = e.edit.viewport()->findChild<TRtFrameObjectWindow*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());

    // A click on the picture shows the frame around it, hatched, with the picture inside.
    e.Click({(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), QRect(picture.left - 4, picture.top - 4, picture.Width() + 8, picture.Height() + 8));
    const QImage look = frame->grab().toImage();
    EXPECT_EQ(look.pixel(look.width() / 2, look.height() / 2), qRgb(0, 0, 255));
    int dark = 0;
    for (int x = 10; x < look.width() - 10; ++x) dark += qGray(look.pixel(x, 1)) < 80 ? 1 : 0;
    EXPECT_GT(dark, 0);

    // The bottom-right handle dragged by 48 to the right makes the picture half as large again.
    DragBottomRightHandle(frame, QPoint(48, 24));
    auto* object = dynamic_cast<TRtObject*>(ref->object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->WidthTW(), 2160);
    EXPECT_EQ(object->HeightTW(), 1080);
    EXPECT_EQ(t.ObjectScreenRect(ref).Width(), 144);
    EXPECT_TRUE(frame->isVisible());

    // Delete takes the picture out; undo brings it back.
    e.Key(Qt::Key_Delete);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(e.Plain(), "abcd|");
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.Plain(), "ab\x01" "cd|");

    // A click in the text drops the selection.
    e.Click({(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
    EXPECT_TRUE(frame->isVisible());
    e.Click(e.PointOfChar(0));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(t.SelectedObjectRef, nullptr);

    // A new text takes the selection with the old one.
    e.Click({(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
    ASSERT_TRUE(frame->isVisible());
    e.edit.SetText("{\\rtf1 neu\\par}");
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(e.edit.Objects().SelectedReference(), nullptr);
    frame->grab();
}

// Undoing a resize in a longer text brings the size back and leaves the
// cursor where it was, not at the text's start.
TEST(ObjectFrameWindow, AnUndoneResizeLeavesTheCursorWhereItWas) {
    TShownEditor e;
    std::string rtf = PictureRtf();
    rtf.insert(rtf.find("ab{"), "Eins\\par Zwei\\par ");
    e.edit.SetText(rtf);
    TRtEditText& t = e.edit.Text();
    TTextObj* ref = nullptr;
    for (TRtListItem* i = t.ObjRefs().First(); i && !ref; i = i->next) ref = &static_cast<TRtObjReferenceItem*>(i)->obj;
    ASSERT_NE(ref, nullptr);
    TParagraph* zwei = t.FirstPar()->next;
    t.Cursor = {zwei, zwei->firstLine, 2};
    const gdi::Rect picture = t.ObjectScreenRect(ref);
    e.Click({(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
    auto* frame = e.edit.viewport()->findChild<TRtFrameObjectWindow*>();
    ASSERT_TRUE(frame && frame->isVisible());
    DragBottomRightHandle(frame, QPoint(48, 24));
    auto* object = dynamic_cast<TRtObject*>(ref->object);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->WidthTW(), 2160);

    e.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t.ObjectScreenRect(ref).Width(), 96);
    ASSERT_NE(t.Cursor.par, nullptr);
    EXPECT_EQ(t.Cursor.par, zwei);
    EXPECT_EQ(t.Cursor.offset, 2);
}
