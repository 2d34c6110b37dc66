// Metafile pictures in rich text, as word processors write them (a WMF
// without its placeable header, an EMF), read by the RTF reader and played
// by the program's own players into the picture's rectangle.
#include "figures/RichTextMetafiles.h"

#include "foundation/Stream.h"
#include "pictures/MetaBuilders.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/gdi/WmfPlaceableHeader.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/TextHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using metatest::Emf;
using metatest::Wmf;

// Breaks the line before byte 0 and then after every 64 bytes, so a full row holds 128 digits. The
// first break also ends the control word in front of the digits: without it, pichgoal1200 followed
// by the byte 01 would read as the number 120001.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 64 == 0) hex += "\r\n";
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 15];
    }
    return hex;
}

// The pictures of a text read from RTF.
std::vector<TRtOPictureObject*> PicturesOf(const std::string& rtf, TRtRTFTextIo& text) {
    RegisterRtFormatClasses();
    text.Header().RichMode = true;
    text.FreeAllParagraphs(true);
    text.TextLoadFormat = "RTF";
    TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    EXPECT_TRUE(text.LoadFromStream(in));
    std::vector<TRtOPictureObject*> pictures;
    for (TRtListItem* item = text.ObjRefs().FirstItem(); item; item = item->next) {
        auto* picture = dynamic_cast<TRtOPictureObject*>(static_cast<TRtObjReferenceItem*>(item)->obj.object);
        // The pointers lead to objects found through the text's own reference list, which is why
        // the caller passes the text in and keeps it while using them. The list order is kept, so
        // index 0 is the picture that comes first in that list.
        if (picture) pictures.push_back(picture);
    }
    return pictures;
}

// The shapes a picture draws into the rectangle.
std::vector<gdi::RecordedCall> Painted(TRtOPictureObject& picture, const gdi::Rect& target) {
    gdi::RecordingCanvas canvas;
    picture.PaintCanvas = &canvas;
    picture.PaintRect = target;
    picture.Paint();
    // The canvas lives only in this function, so the picture must not keep its address after the
    // return.
    picture.PaintCanvas = nullptr;
    std::vector<gdi::RecordedCall> shapes;
    for (const gdi::RecordedCall& call : canvas.Calls()) {
        using Op = gdi::RecordedCall::Op;
        // Text, single pixels and stretched blits don't count as shapes, so a picture that draws
        // nothing else gives an empty list.
        if (call.op != Op::Text && call.op != Op::SetPixel && call.op != Op::StretchBlt) shapes.push_back(call);
    }
    return shapes;
}

}  // namespace

// WMF records give coordinates y first and from the far corner back: {100, 100, 0, 50} is bottom,
// right, top, left, so the rectangle covers x 50 to 100 and y 0 to 100.
TEST(RichTextMetafiles, WordProcessorMetafilesPlayInTheirRectangle) {
    // A rectangle over the right half of a 100 x 100 window.
    std::vector<uint8_t> wmf =
        Wmf().Rec(0x0103, {8}).Rec(0x020B, {0, 0}).Rec(0x020C, {100, 100}).Rec(0x041B, {100, 100, 0, 50}).File(0, 0, 1, 1);
    wmf.erase(wmf.begin(), wmf.begin() + 22);  // RTF holds the metafile without its placeable header
    // An ellipse over a 100 x 50 frame.
    const std::vector<uint8_t> emf = Emf().Rec(42, {0, 0, 100, 50}).File(100, 50);
    // The goal sizes are in twips, 1440 to the inch, and picw and pich in hundredths of a
    // millimetre. 1200 twips are 0.833 inch or 21.17 mm, hence 2117; 1500 twips give 2646 in the
    // same way.
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Bild: {\\*\\shppict{\\pict"
                            "\\wmetafile8\\picw2117\\pich2117\\picwgoal1200\\pichgoal1200" + Hex(wmf) +
                            "}}{\\pict\\emfblip\\picw2646\\pich1323\\picwgoal1500\\pichgoal750" + Hex(emf) + "}\\par}";
    TRtRTFTextIo text;
    std::vector<TRtOPictureObject*> pictures = PicturesOf(rtf, text);
    ASSERT_EQ(pictures.size(), 2u);
    // The target is 200 wide, so the window's x 50 lands at 100 + 50 * 200 / 100 = 200 and its x
    // 100 at 300. The limits below leave a few pixels around that.
    const gdi::Rect target{100, 100, 300, 200};
    // The player is a global. It is cleared here so that one installed earlier can't draw, and
    // again at the end so that later tests start without it.
    RtMetafilePlayer = nullptr;
    EXPECT_TRUE(Painted(*pictures[0], target).empty()) << "no player installed";

    InstallRichTextMetafilePlayer();
    const std::vector<gdi::RecordedCall> wmfShapes = Painted(*pictures[0], target);
    ASSERT_FALSE(wmfShapes.empty());
    for (const gdi::RecordedCall& shape : wmfShapes) {
        for (const gdi::Point& p : shape.points) {
            EXPECT_GE(p.x, 195);  // the right half of the target
            EXPECT_LE(p.x, 303);
            EXPECT_GE(p.y, 99);
            EXPECT_LE(p.y, 201);
        }
    }
    const std::vector<gdi::RecordedCall> emfShapes = Painted(*pictures[1], target);
    ASSERT_FALSE(emfShapes.empty());
    RtMetafilePlayer = nullptr;
}

TEST(RichTextMetafiles, PlaceableHeaderComesFromTheMetafilesWindow) {
    using gdi::wmf::WithPlaceableHeader;
    const std::vector<uint8_t> placeable = Wmf().Rec(0x041B, {20, 30, 10, 10}).File(0, 0, 100, 50);
    EXPECT_EQ(WithPlaceableHeader(placeable, 7, 7), placeable) << "a header there already stays";
    const std::span<const uint8_t> bare = std::span(placeable).subspan(22);
    EXPECT_EQ(WithPlaceableHeader(bare, 100, 50), placeable) << "the box of a metafile that sets no window is the size given";
    // Both window records take y before x: the origin is x 10, y -5 and the extent 80 wide, 40
    // high. The box is therefore 10, -5 to 10 + 80 = 90, -5 + 40 = 35, and the size 1 x 1 given to
    // the call has no effect.
    std::vector<uint8_t> windowed = Wmf().Rec(0x020B, {-5, 10}).Rec(0x020C, {40, 80}).File(10, -5, 90, 35);
    EXPECT_EQ(WithPlaceableHeader(std::span(windowed).subspan(22), 1, 1), windowed);
    // A damaged metafile draws nothing and throws nothing.
    gdi::RecordingCanvas canvas;
    // These six bytes are only the start of the 18-byte header that opens a WMF.
    PlayRichTextMetafile(canvas, {0, 0, 10, 10}, {1, 0, 9, 0, 0, 3}, false);
    PlayRichTextMetafile(canvas, {0, 0, 10, 10}, {1, 2, 3}, true);
    EXPECT_TRUE(canvas.Calls().empty());
}
