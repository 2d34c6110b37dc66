// What the mouse does to embedded objects and the text as the program sees
// it: the object mouse events and the move event, the engine's edit lock
// keeping mouse edits out, the selection and the cursor by character
// positions, and drags the editor leaves to the program.
#include "EditorFixture.h"

#include "richtext/editor/widgets/RtFrameObjectWindow.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"
#include "support/PlainPng.h"

#include <QtCore/QMimeData>
#include <QtGui/QDropEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "ab", a picture of one inch by half an inch, "cd Wort".
std::string PictureAndWordRtf() {
    const QByteArray png = PlainPng(96, 48, Qt::blue);
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ab{\\pict\\pngblip\\picw96\\pich48\\picwgoal1440\\pichgoal720 " +
           png.toHex().toStdString() + "}cd Wort\\par}";
}

TTextObj* PictureRefOf(TRtEditText& t) {
    TRtListItem* item = t.ObjRefs().First();
    return item ? &static_cast<TRtObjReferenceItem*>(item)->obj : nullptr;
}

void SendMouseTo(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// The engine's edit lock, set for one scope.
struct TScopedEditLock {
    TScopedEditLock() { RtEngine().EditLock = true; }
    ~TScopedEditLock() { RtEngine().EditLock = false; }
};

struct TFramedPictureEditor : TShownEditor {
    TTextObj* ref = nullptr;
    TRtFrameObjectWindow* frame = nullptr;
    TFramedPictureEditor() {
        edit.SetText(PictureAndWordRtf());
        ref = PictureRefOf(edit.Text());
        frame = edit.viewport()->findChild<TRtFrameObjectWindow*>();
    }
    gdi::Rect Picture() { return edit.Text().ObjectScreenRect(ref); }
    QPoint Centre() {
        const gdi::Rect r = Picture();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Drags the frame (selected first) by dx, dy from its middle.
    void DragFrame(int dx, int dy) {
        Click(Centre());
        const QPoint at(frame->width() / 2, frame->height() / 2);
        SendMouseTo(frame, QEvent::MouseButtonPress, at);
        SendMouseTo(frame, QEvent::MouseMove, at + QPoint(dx, dy));
        SendMouseTo(frame, QEvent::MouseButtonRelease, at + QPoint(dx, dy));
    }
    // Drags the bottom-right handle by dx, dy.
    void DragHandle(int dx, int dy) {
        Click(Centre());
        const QPoint handle(frame->width() - 4, frame->height() - 4);
        SendMouseTo(frame, QEvent::MouseButtonPress, handle);
        SendMouseTo(frame, QEvent::MouseMove, handle + QPoint(dx, dy));
        SendMouseTo(frame, QEvent::MouseButtonRelease, handle + QPoint(dx, dy));
    }
};

}  // namespace

TEST(EditorMouse, ObjectMouseEventsGivePointsInTheObjectAndMovesAreChanges) {
    TFramedPictureEditor e;
    ASSERT_NE(e.ref, nullptr);
    TRtEditorCore& core = e.edit.Core();
    std::vector<std::string> seen;
    const auto record = [&seen](const char* kind) {
        return [&seen, kind](TTextObj*, int32_t x, int32_t y, Qt::KeyboardModifiers, Qt::MouseButton button,
                             TRtObject&) {
            seen.push_back(std::string(kind) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                           std::to_string(int(button)));
        };
    };
    core.OnTextObjectMouseDown = record("down");
    core.OnTextObjectMouseMove = record("move");
    core.OnTextObjectMouseUp = record("up");
    const gdi::Rect picture = e.Picture();
    const QPoint inside(picture.left + 10, picture.top + 5);
    SendMouseTo(e.edit.viewport(), QEvent::MouseMove, inside);
    SendMouseTo(e.edit.viewport(), QEvent::MouseButtonPress, inside, Qt::RightButton);
    SendMouseTo(e.edit.viewport(), QEvent::MouseButtonRelease, inside, Qt::RightButton);
    SendMouseTo(e.edit.viewport(), QEvent::MouseMove, e.PointOfChar(0));  // not over the object: no event
    EXPECT_EQ(seen, (std::vector<std::string>{"move 10,5 0", "down 10,5 2", "up 10,5 2"}));

    // A move with the frame changes the text: the program hears of it.
    std::vector<TTextObj*> moved;
    core.OnTextObjectMove = [&moved](TTextObj* reference) { moved.push_back(reference); };
    core.SetModified(false);
    e.DragFrame(-e.Picture().left + 4, 0);  // before "ab"
    EXPECT_EQ(moved, std::vector<TTextObj*>{e.ref});
    EXPECT_TRUE(core.Modified());
    // So does a new size, without a move event.
    core.SetModified(false);
    e.DragHandle(48, 24);
    EXPECT_EQ(dynamic_cast<TRtObject*>(e.ref->object)->WidthTW(), 2160);
    EXPECT_TRUE(core.Modified());
    EXPECT_EQ(moved.size(), 1u);
}

// While the engine is locked the mouse changes nothing, as keys do not:
// neither objects moved or sized with their frame, nor a word replaced by
// the right-button event, nor text dropped.
TEST(EditorMouse, TheEditLockKeepsMouseEditsOut) {
    TFramedPictureEditor e;
    ASSERT_NE(e.ref, nullptr);
    const std::string before = e.Plain();
    e.edit.Core().OnMouseDownRight = [](TAttr&, std::string& word, int32_t, int32_t, int32_t, Qt::KeyboardModifiers) {
        word = "Satz";
    };
    auto* object = dynamic_cast<TRtObject*>(e.ref->object);
    ASSERT_NE(object, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"frame moved", [&] { e.DragFrame(-e.Picture().left + 4, 0); }},
        {"frame sized", [&] { e.DragHandle(48, 24); }},
        {"word replaced", [&] { e.edit.Core().RightClickWord(e.PointOfChar(7).x(), e.PointOfChar(7).y(), {}); }},
        {"text dropped", [&] {
             e.edit.Text().SetSelection(0, 2);
             QMimeData unused;
             e.edit.Core().DropData(unused, e.PointOfChar(7).x(), e.PointOfChar(7).y(), true, false, false);
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        e.edit.Core().SetModified(false);
        {
            TScopedEditLock lock;
            edit();
        }
        EXPECT_EQ(e.Plain(), before);
        EXPECT_EQ(object->WidthTW(), 1440);
        EXPECT_FALSE(e.edit.Core().Modified());
    }
    // Once the lock is gone, the same word is replaced.
    e.edit.Core().RightClickWord(e.PointOfChar(7).x(), e.PointOfChar(7).y(), {});
    EXPECT_NE(e.Plain(), before);
}

TEST(EditorSelection, StartAndLengthSelectOnceBothAreGivenAndTheCursorGoesByIndexAndPage) {
    TShownEditor e;
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 eins {\\b zwei} drei\\par vier\\page f\\'fcnf\\par}");
    TRtEditorCore& core = e.edit.Core();
    EXPECT_FALSE(core.HasSelection());
    EXPECT_EQ(core.SelLength(), 0);
    // A start waits for its length; it already gives new text the look there.
    core.SetSelStart(5);
    EXPECT_FALSE(core.HasSelection());
    EXPECT_TRUE(core.GetInsertAttr().style & afsBold);
    core.SetSelLength(4);
    EXPECT_EQ(e.Selected(), "zwei");
    EXPECT_EQ(core.SelStart(), 5);
    EXPECT_EQ(core.SelLength(), 4);
    // The other way round, and a length of 0 drops the selection.
    core.SetSelLength(4);
    core.SetSelStart(10);
    EXPECT_EQ(e.Selected(), "drei");
    core.SetSelLength(0);
    EXPECT_FALSE(core.HasSelection());
    // A cursor move forgets a start that waits.
    core.SetSelStart(0);
    core.MoveCursor(1, false);
    core.SetSelLength(3);
    EXPECT_FALSE(core.HasSelection());
    core.SetSelection(15, 4);  // the paragraph end counts one
    EXPECT_EQ(e.Selected(), "vier");

    core.SetCursorIndex(-3);
    EXPECT_EQ(core.CursorIndex(), 0);
    EXPECT_FALSE(core.HasSelection());
    core.SetCursorIndex(16);
    EXPECT_EQ(core.CursorIndex(), 16);
    EXPECT_EQ(core.CursorPage(), 0);
    EXPECT_TRUE(core.GoToPage(1));
    EXPECT_EQ(core.CursorPage(), 1);
    EXPECT_EQ(core.CursorIndex(), 20);
    EXPECT_FALSE(core.GoToPage(5));
    EXPECT_EQ(core.CursorIndex(), 20);
    EXPECT_TRUE(core.GoToPage(0));
    EXPECT_EQ(core.CursorIndex(), 0);
}

// Drags the editor does not take itself are the program's: OnDragOver may
// accept them, and their drop goes to OnDragDrop; the editor's own drags
// still land in its text.
TEST(EditorDrop, DragsTheEditorDoesNotTakeGoToTheProgram) {
    TShownEditor e;
    e.Type(QStringLiteral("Anfang Ende"));
    std::vector<std::string> seen;
    bool take = true;
    e.edit.OnDragOver = [&](QObject*, int32_t, int32_t, TRtDragState state, bool& accept) {
        seen.push_back(std::string(state == TRtDragState::dsDragMove ? "over " : "leave ") + (accept ? "yes" : "no"));
        if (state == TRtDragState::dsDragMove && !accept) accept = take;
    };
    std::vector<QPoint> drops;
    e.edit.OnDragDrop = [&](QObject*, int32_t x, int32_t y) { drops.emplace_back(x, y); };
    const QPoint at = e.PointOfChar(7) - QPoint(2, 0);
    const auto drag = [&](QMimeData& data) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e.edit.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e.edit.viewport(), &move);
        const bool accepted = move.isAccepted();
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e.edit.viewport(), &drop);
        return accepted;
    };
    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-fremd"), "x");
    EXPECT_TRUE(drag(foreign));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], QPoint(e.edit.Core().ToLayout(at.x()), e.edit.Core().ToLayout(at.y())));
    EXPECT_EQ(seen, std::vector<std::string>{"over no"});
    EXPECT_EQ(e.Plain(), "Anfang Ende");

    QMimeData text;
    text.setText(QStringLiteral("Mitte "));
    EXPECT_TRUE(drag(text));
    EXPECT_EQ(e.Plain(), "Anfang Mitte Ende");
    EXPECT_EQ(drops.size(), 1u);

    // Refused by the program: no drop at all.
    take = false;
    EXPECT_FALSE(drag(foreign));
    EXPECT_EQ(drops.size(), 1u);
}

// The program's paste filter sees the paragraphs of a paste and of a drop
// and may refuse them; the text before undo is announced first.
TEST(EditorDrop, ThePasteFilterSeesPastedAndDroppedTextAndMayRefuseIt) {
    TShownEditor e;
    e.Type(QStringLiteral("Anfang Ende"));
    TRtEditorCore& core = e.edit.Core();
    std::vector<std::string> seen;
    bool take = false;
    core.OnBeforePasteEvent = [&](bool& doIt, TParagraph*& chain) {
        seen.push_back(chain ? TRtRTFText::ParagraphString(chain) : std::string());
        doIt = take;
    };
    int undoNotes = 0;
    e.edit.Text().OnSaveForUndo = [&undoNotes](TParagraph*) { ++undoNotes; };
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), "{\\rtf1 Mitte }");
    e.edit.Text().SetCursorToIndex(7);
    core.PasteFromMime(rtf);
    EXPECT_EQ(e.Plain(), "Anfang Ende");
    take = true;
    core.DropData(rtf, e.PointOfChar(7).x() - 2, e.PointOfChar(7).y(), false, true, false);
    EXPECT_EQ(e.Plain(), "Anfang Mitte Ende");
    EXPECT_EQ(seen, (std::vector<std::string>{"Mitte ", "Mitte "}));
    EXPECT_EQ(undoNotes, 2);
}

TEST(EditorCursor, StepsCharacterByCharacterAndTellsTheCharacterThere) {
    TShownEditor e;
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a{\\b b}\\par c\\par}");
    TRtEditorCore& core = e.edit.Core();
    e.edit.Text().SetCursorToIndex(0);
    std::string chars;
    std::string bold;
    do {
        chars += core.CharAtCursor() == '\r' ? '|' : core.CharAtCursor();
        bold += core.AttrAtCursor().style & afsBold ? 'B' : '-';
    } while (core.StepForward());
    EXPECT_EQ(chars, "ab|c||");  // the text ends with an empty paragraph
    EXPECT_EQ(bold.substr(0, 2), "-B");
    int back = 0;
    while (core.StepBack()) ++back;
    EXPECT_EQ(back, 5);
    EXPECT_EQ(core.CursorIndex(), 0);
}

namespace {

// The window point a little right of the place at a character index.
QPoint PointOfPlace(TShownEditor& e, int32_t index) {
    TRtEditText& t = e.edit.Text();
    const TRtPosition saved = t.Cursor;
    t.SetCursorToIndex(index);
    const TRtPosition at = t.Cursor;
    t.Cursor = saved;
    const int32_t x = t.CharIndexToX(at.par, at.line, at.offset) + t.LeftInset - t.HorzScroll;
    const int32_t y = at.line->yPos + at.line->height / 2 + t.TopInset - t.VertScroll;
    return {t.ScaleByZoom(x) + 2, t.ScaleByZoom(y)};
}

}  // namespace

// A press right after a double click at its place selects the paragraph
// with its end (the last paragraph to its end), the cursor after it; a drag
// from there selects whole paragraphs, down or up, and back to the
// paragraph clicked: the selections Qt's editor makes given the same
// presses and moves on the same text. A key between the double click and
// the press makes the press a click of its own (the editor's rule).
TEST(EditorMouse, ATripleClickSelectsItsParagraphAndItsDragWholeParagraphs) {
    TShownEditor e;
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 eins zwei\\par drei vier\\par f\\'fcnf}");
    const auto selection = [&e] { return std::pair{e.edit.Core().SelStart(), e.edit.Core().SelLength()}; };
    const QPoint zwei = PointOfPlace(e, 6);  // on "zwei"
    const QPoint drei = PointOfPlace(e, 12);
    const QPoint fuenf = PointOfPlace(e, 22);

    e.DoubleClick(drei);
    e.Click(drei);
    EXPECT_EQ(selection(), std::pair(10, 10)) << "\"drei vier\" and its end";
    EXPECT_EQ(e.edit.Core().CursorIndex(), 20);

    e.DoubleClick(drei);
    e.Mouse(QEvent::MouseButtonPress, drei);
    e.Mouse(QEvent::MouseMove, fuenf);
    EXPECT_EQ(selection(), std::pair(10, 14)) << "to the text's end";
    e.Mouse(QEvent::MouseMove, zwei);
    EXPECT_EQ(selection(), std::pair(0, 20)) << "up from the end of the paragraph clicked";
    EXPECT_EQ(e.edit.Core().CursorIndex(), 0);
    e.Mouse(QEvent::MouseMove, drei + QPoint(6, 0));
    EXPECT_EQ(selection(), std::pair(10, 10)) << "back to the paragraph clicked";
    e.Mouse(QEvent::MouseButtonRelease, drei + QPoint(6, 0));
    EXPECT_EQ(selection(), std::pair(10, 10));

    e.DoubleClick(fuenf);
    e.Click(fuenf);
    EXPECT_EQ(selection(), std::pair(20, 4)) << "the last paragraph to its end";

    e.DoubleClick(zwei);
    e.Key(Qt::Key_End);
    e.Click(zwei);
    EXPECT_FALSE(e.edit.Core().HasSelection());
    EXPECT_EQ(e.edit.Core().CursorIndex(), 6);
}
