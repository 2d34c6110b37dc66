// Objects typed at the cursor: the character that stands for them, the
// reference's size fitted into the page's text area, and undo.
#include "LayoutFixtures.h"

#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObject.h"

#include <gtest/gtest.h>

namespace {

struct TObjectText : TEditedText {
    TObjectText() : TEditedText({"ab"}) {}
    void PutCursor(int32_t offset) {
        // Cursor needs paragraph, line and offset to agree, so the line is looked up from the
        // offset; CurrentAttr comes from the line's first character, whatever the offset.
        TLine* line = TRtRTFText::LocateInParagraph(Par(0), offset);
        text.Cursor = {Par(0), line, offset};
        text.CurrentAttr = text.GetAttr(line, 0);
    }
    // The attribute of a character of the paragraph, by its offset there.
    TAttr AttrAt(int32_t offset) {
        // Each line passed takes its length off the offset, which ends up relative to the line
        // that holds it. An offset at or past the paragraph's end yields a default attribute.
        for (TLine* l = Par(0)->firstLine; l; l = l->next) {
            if (offset < int32_t(l->Length())) return text.GetAttr(l, offset);
            offset -= int32_t(l->Length());
        }
        return {};
    }
    std::string Chars() const {
        std::string all;
        for (const std::string& line : LinesOf(Par(0))) all += line;
        return all;
    }
};

}  // namespace

TEST(ObjectInsert, AnObjectWiderThanThePageIsFittedAndUndoTakesItOut) {
    struct TCase {
        int32_t width, height;          // twips
        int32_t fittedW, fittedH;       // the text area is 800 twips wide
    };
    // Fitting keeps the proportions: 1600 by 400 is halved to 800 by 200, 2400 by 2400 is cut to a
    // third, and 400 by 300 already fits and stays.
    for (const TCase& c : {TCase{400, 300, 400, 300}, TCase{1600, 400, 800, 200}, TCase{2400, 2400, 800, 800}}) {
        TObjectText t;
        t.PutCursor(1);
        auto* object = new TRtObject();
        int32_t id = 0;
        // The height is passed before the width, the reverse of the order in TCase.
        TTextObj* ref = t.text.InsertObjectAtCursor(object, id, c.height, c.width);
        ASSERT_NE(ref, nullptr);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(t.text.ObjRefs().GetItem(id), ref);
        EXPECT_EQ(ref->object, object);
        EXPECT_EQ(ref->kind, tokInFlow);
        EXPECT_EQ(ref->width, c.fittedW);
        EXPECT_EQ(ref->height, c.fittedH);
        // The literal is split because a hex escape takes in every hex digit after it: "\x01b"
        // would be the single character 0x1B.
        EXPECT_EQ(t.Chars(), std::string("a\x01" "b"));
        const TAttr attr = t.AttrAt(1);
        EXPECT_TRUE(attr.style & afsIsObject);
        EXPECT_EQ(attr.reference, id);
        // The next character typed is plain text again.
        EXPECT_FALSE(t.text.CurrentAttr.style & afsIsObject);
        EXPECT_EQ(t.text.CurrentAttr.reference, 0);
        t.text.InputString("c");
        EXPECT_EQ(t.Chars(), std::string("a\x01" "cb"));
        EXPECT_FALSE(t.AttrAt(2).style & afsIsObject);
        // Takes back both the typed "c" and the object.
        t.UndoAll();
        EXPECT_EQ(t.Chars(), "ab");
    }
    TObjectText t;
    int32_t id = 7;
    // A null object is refused: the id keeps its 7 and the text is unchanged.
    EXPECT_EQ(t.text.InsertObjectAtCursor(nullptr, id, 100, 100), nullptr);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(t.Chars(), "ab");
}

TEST(ObjectInsert, PairedMarkersAreTypedAsOpeningAndClosingCodes) {
    TObjectText t;
    const int32_t id = t.text.ObjRefs().FindOrAddNamed("Mark", tosBookmark);
    TTextObj& ref = *t.text.ObjRefs().GetItem(id);
    t.PutCursor(0);
    t.text.TypeObjectReference(ref, true, false);
    // The flags sit on the reference both codes share, so they tell only which code was typed last
    // and are checked after each call.
    EXPECT_EQ(ref.flags & (tofOpeningMark | tofClosingMark), tofOpeningMark);
    // The opening code now fills offset 0, so the end of "ab" has moved from 2 to 3.
    t.PutCursor(3);
    t.text.TypeObjectReference(ref, true, true);
    EXPECT_EQ(ref.flags & (tofOpeningMark | tofClosingMark), tofClosingMark);
    EXPECT_EQ(t.Chars(), std::string("\x02" "ab\x03"));
    for (const int32_t at : {0, 3}) {
        const TAttr attr = t.AttrAt(at);
        EXPECT_TRUE(attr.style & afsIsObject);
        EXPECT_EQ(attr.reference, id);
    }
    t.UndoAll();
    EXPECT_EQ(t.Chars(), "ab");
}

namespace {

// Records where it was asked to paint.
class TPaintProbe : public TRtObject {
public:
    // Draws nothing; rect and canvas keep only the latest call, while paints counts them all.
    void Paint() override {
        ++paints;
        rect = PaintRect;
        canvas = PaintCanvas;
    }
    int32_t paints = 0;
    gdi::Rect rect;
    gdi::Canvas* canvas = nullptr;
};

}  // namespace

// An object that changed repaints itself where the window paint put it, and
// knows its place in the window.
TEST(ObjectInsert, AChangedObjectRepaintsItselfInPlace) {
    TObjectText t;
    SetView(t.text, 400, 200);
    t.PutCursor(1);
    auto* probe = new TPaintProbe();
    int32_t id = 0;
    TTextObj* ref = t.text.InsertObjectAtCursor(probe, id, 200, 300);
    ASSERT_NE(ref, nullptr);
    t.text.Reformat();
    t.text.PaintWindow();
    // Later counts are compared with this one, since the number of paints up to here is not fixed.
    const int32_t paints = probe->paints;
    ASSERT_GT(paints, 0);
    const gdi::Rect painted = probe->rect;
    EXPECT_FALSE(painted.IsEmpty());

    // No Reformat or PaintWindow follows, so the one extra paint must come from Changed itself.
    probe->Changed();
    EXPECT_EQ(probe->paints, paints + 1);
    EXPECT_EQ(probe->canvas, &t.canvas);
    EXPECT_EQ(probe->rect, painted);

    EXPECT_EQ(probe->UpdateScreenRect(), 1);
    EXPECT_EQ(probe->ScreenRect, t.text.ObjectScreenRect(ref));
    // Nothing is repainted after the scroll, so the 0 has to come from the current scroll
    // position.
    t.text.VertScroll = 1000;  // scrolled out of the window
    EXPECT_EQ(probe->UpdateScreenRect(), 0);
}
