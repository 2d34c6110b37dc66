// How the RTF writer stores embedded objects (the engine's own form, a
// bitmap picture of the object for other readers, or both) and bitmaps.
#include "richtext/model/ModelFixtures.h"
#include "pictures/MetaBuilders.h"
#include "tests/richtext/formats/RtfTestText.h"

#include "platform/gdi/WmfPlaceableHeader.h"
#include "platform/imaging/Dib.h"
#include "platform/imaging/PictureFile.h"
#include "richtext/model/RtOHorzLine.h"
#include "richtext/model/RtOPictureObject.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A text "a", an object of 3000 x 30 twips placed beside its paragraph, "b".
TTextObj* PutObject(TRtfText& source, TRtObject* object) {
    TRtRTFText& t = source.text;
    Fill(t, {"a\x01" "b"});
    TTextObj* ref = t.ObjRefs().AddObject(object);
    ref->kind = tokParRelative;
    ref->x = 120;
    ref->wrap = 2;
    ref->width = 3000;
    ref->height = 30;
    TAttr a;
    a.style = afsIsObject;
    a.reference = t.ObjRefs().FindObjectId(ref);
    t.PutAttr(t.FirstPar()->firstLine, 1, a);
    return ref;
}

// A picture of the kind and bytes in the text's line, in the flow.
TTextObj* PutPicture(TRtfText& source, const char* extension, const std::vector<uint8_t>& file) {
    auto* picture = new TRtOPictureObject;
    picture->FileExt = extension;
    TMemoryStream bytes(file);
    picture->LoadData(bytes);
    TTextObj* ref = PutObject(source, picture);
    ref->kind = tokInFlow;
    return ref;
}

const TRtObject* ObjectAt(TRtfText& text, int32_t offset) {
    const TTextObj* ref = text.text.ObjRefs().GetItem(text.At(0, offset).reference);
    return ref ? dynamic_cast<const TRtObject*>(ref->object) : nullptr;
}

}  // namespace

TEST(RtfObjectForms, TheTextsModeOrTheObjectsOwnChoosesTheForms) {
    const struct {
        TRtObjectWriteRTFModeGlobal mode;
        TRtObjectWriteRTFMode own;
        bool engine;
        bool picture;
    } kCases[] = {
        {wobDependingOnObject, wobOnlyStandard, true, false}, {wobDependingOnObject, wobOnlyRTF, false, true},
        {wobDependingOnObject, wobBoth, true, true},          {wobStandard, wobBoth, true, false},
        {wobRTF, wobOnlyStandard, false, true},               {wobStandardAndRTF, wobOnlyStandard, true, true},
    };
    const std::string pictureWords = "{\\pict\\ppar\\relx120\\rely0\\picwrap2\\dibitmap0\\picw200\\pich2"
                                     "\\picwgoal3000\\pichgoal30";
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << "/" << int(c.own));
        TRtfText source;
        auto* rule = new TRtOHorzLine;
        rule->SetUsePageWidth(false);
        rule->WriteRTFMode = c.own;
        PutObject(source, rule);
        source.text.WriteObjectMode = c.mode;
        const std::string rtf = source.Save();
        const size_t engine = rtf.find("{\\*\\scriben\\ppar");
        const size_t picture = rtf.find(pictureWords);
        EXPECT_EQ(engine != std::string::npos, c.engine) << rtf;
        EXPECT_EQ(picture != std::string::npos, c.picture) << rtf;
        if (c.engine && c.picture) EXPECT_LT(engine, picture) << "the engine's form first";

        // Read back: the object itself where its form was written (the picture
        // after it is skipped), else a picture of it in its place.
        TRtfText copy;
        copy.Load(rtf);
        EXPECT_EQ(TextOf(copy.text), "a\x01" "b");
        const TRtObject* back = ObjectAt(copy, 1);
        ASSERT_NE(back, nullptr);
        if (c.engine) {
            EXPECT_EQ(back->ClassName(), "TRtOHorzLine");
            continue;
        }
        const auto* shown = dynamic_cast<const TRtOPictureObject*>(back);
        ASSERT_NE(shown, nullptr);
        const imaging::DibHandle dib = imaging::DibFromPacked(shown->Bytes());
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->Width(), 200);
        EXPECT_EQ(dib->Height(), 2);
        EXPECT_EQ(dib->PixelColor(100, 1) & 0xFFFFFF, 0u) << "the rule painted black";
        const TTextObj* ref = copy.text.ObjRefs().GetItem(copy.At(0, 1).reference);
        EXPECT_EQ(ref->kind, tokParRelative);
        EXPECT_EQ(ref->width, 3000);
        EXPECT_EQ(copy.Save(), rtf) << "the picture is written again as it came";
    }
}

TEST(RtfObjectForms, TagFieldsStayInTheEngineFormAndLargeObjectsArePaintedSmaller) {
    TRtfText tagged;
    auto* tag = new TRtTagField;
    tag->SetTagText("Kundenname");
    PutObject(tagged, tag);
    tagged.text.WriteObjectMode = wobRTF;
    const std::string rtf = tagged.Save();
    EXPECT_NE(rtf.find("{\\*\\scriben"), std::string::npos);
    EXPECT_EQ(rtf.find("\\dibitmap0"), std::string::npos) << rtf;

    TRtfText large;
    auto* rule = new TRtOHorzLine;
    rule->SetUsePageWidth(false);
    TTextObj* ref = PutObject(large, rule);
    ref->width = 144000;  // 100 inches
    ref->height = 1440;
    large.text.WriteObjectMode = wobRTF;
    EXPECT_NE(large.Save().find("\\dibitmap0\\picw1024\\pich10\\picwgoal144000\\pichgoal1440"), std::string::npos);
}

// A bitmap taken from a BMP file goes out as a packed DIB, without the
// file's header, and comes back as the same picture.
TEST(RtfObjectForms, ABmpFilesPictureIsWrittenAsAPackedDib) {
    imaging::DibHandle dib = imaging::CreateDIB(3, 2, 24);
    ASSERT_NE(dib, nullptr);
    dib->TopRow(0)[0] = 0xFF;  // the top left pixel blue
    std::vector<uint8_t> file;
    ASSERT_TRUE(imaging::EncodePicture(*dib, imaging::PictureFormat::Bmp, file));
    ASSERT_EQ(file[0], 'B');
    TRtfText source;
    TTextObj* ref = PutPicture(source, ".BMP", file);
    ref->width = 45;
    EXPECT_EQ(source.text.WriteBitmapMode, wbmDIBBitmap);
    const std::string rtf = source.Save();
    EXPECT_NE(rtf.find("{\\pict\\dibitmap0\\picw3\\pich2\\picwgoal45\\pichgoal30\r\n28000000"), std::string::npos)
        << rtf;
    TRtfText copy;
    copy.Load(rtf);
    const auto* back = dynamic_cast<const TRtOPictureObject*>(ObjectAt(copy, 1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Bytes(), dib->Packed());
    EXPECT_EQ(copy.Save(), rtf) << "a packed DIB is written as it is";
}

TEST(RtfObjectForms, AFileTakesBinaryObjectsOtherOutputHexDigits) {
    TRtfText source;
    auto* rule = new TRtOHorzLine;
    rule->SetUsePageWidth(false);
    rule->WriteRTFMode = wobBoth;
    PutObject(source, rule);
    ASSERT_TRUE(source.text.Header().HasStoreOption(soWriteObjectsAsRTFBinary));
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("Łódź Ελλάδα.rtf"));
    source.text.SaveToFile(name.toStdString());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray read = file.readAll();
    const std::string rtf(read.constData(), size_t(read.size()));
    // The object's own stream and its picture, each as "\bin", a count and the bytes.
    const size_t engine = rtf.find("{\\*\\scriben\\ppar\\relx120\\rely0\\picwrap2{\\bin");
    ASSERT_NE(engine, std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\pichgoal30\\bin", engine), std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    const TRtObject* back = ObjectAt(copy, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ClassName(), "TRtOHorzLine");
    EXPECT_EQ(TextOf(copy.text), "a\x01" "b");
    // Streams and strings (label texts, the clipboard) keep hex digits.
    EXPECT_EQ(source.Save().find("\\bin"), std::string::npos);
}

TEST(RtfObjectForms, AWmfGoesIntoRtfWithoutItsPlaceableHeaderAndComesBackWithOne) {
    using metatest::Wmf;
    struct Case {
        std::vector<uint8_t> file;
        std::vector<uint8_t> back;  // what the picture holds when read back
    };
    const std::vector<uint8_t> windowed = Wmf().Rec(0x020B, {-5, 10}).Rec(0x020C, {40, 80}).File(10, -5, 90, 35);
    const std::vector<uint8_t> bare = Wmf().Rec(0x041B, {20, 30, 10, 10}).File(0, 0, 100, 50);
    const Case cases[] = {
        // The box of a metafile that sets its window is that window, as in the file.
        {windowed, windowed},
        // Without a window, the size the text gives, in twips.
        {bare, gdi::wmf::WithPlaceableHeader(std::span(bare).subspan(22), 1440, 1440)},
    };
    for (const Case& c : cases) {
        TRtfText source;
        TTextObj* ref = PutPicture(source, ".WMF", c.file);
        ref->width = ref->height = 1440;
        const std::string rtf = source.Save();
        // The standard header follows the picture's words at once.
        EXPECT_NE(rtf.find("\\pichgoal1440\r\n010009000003"), std::string::npos) << rtf;
        TRtfText copy;
        copy.Load(rtf);
        const auto* back = dynamic_cast<const TRtOPictureObject*>(ObjectAt(copy, 1));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Bytes(), c.back);
        EXPECT_EQ(copy.Save(), rtf);
    }
}

// A picture object right after an object in the engine's form alone is
// kept apart from it, so that reading does not take it for the object's own
// picture and drop it.
TEST(RtfObjectForms, APictureRightAfterAnObjectStaysItsOwn) {
    TRtfText source;
    TRtRTFText& t = source.text;
    Fill(t, {"a\x01\x01" "b"});
    auto* rule = new TRtOHorzLine;
    rule->SetUsePageWidth(false);
    auto* picture = new TRtOPictureObject;
    picture->FileExt = ".PNG";
    const std::string png = "\x89PNG";
    TMemoryStream bytes(std::vector<uint8_t>(png.begin(), png.end()));
    picture->LoadData(bytes);
    for (TRtObject* object : {static_cast<TRtObject*>(rule), static_cast<TRtObject*>(picture)}) {
        TTextObj* ref = t.ObjRefs().AddObject(object);
        ref->width = ref->height = 300;
        TAttr a;
        a.style = afsIsObject;
        a.reference = t.ObjRefs().FindObjectId(ref);
        t.PutAttr(t.FirstPar()->firstLine, object == rule ? 1 : 2, a);
    }
    const std::string rtf = source.Save();
    EXPECT_NE(rtf.find("}}{\\*\\wpobjsep}{\\pict\\pngblip"), std::string::npos) << rtf;
    TRtfText copy;
    copy.Load(rtf);
    EXPECT_EQ(TextOf(copy.text), "a\x01\x01" "b");
    ASSERT_NE(ObjectAt(copy, 2), nullptr);
    EXPECT_EQ(ObjectAt(copy, 2)->ClassName(), "TRtOPictureObject");
    EXPECT_EQ(copy.Save(), rtf);
}

// An object of a name read before is that object again; a size its own
// stream leaves open is then the size of the object it shows, whose
// page-width switch may differ from the one its stream had.
TEST(RtfObjectForms, AnObjectOfANameReadBeforeTakesThatObjectsSize) {
    TRtfText source;
    TRtRTFText& t = source.text;
    Fill(t, {"a\x01" "b\x01" "c"});
    for (const bool pageWidth : {true, false}) {
        auto* rule = new TRtOHorzLine;
        rule->ObjName = "Linie";
        rule->SetUsePageWidth(pageWidth);
        TTextObj* ref = t.ObjRefs().AddObject(rule);
        ref->width = pageWidth ? 1440 : 0;
        ref->height = 40;
        TAttr a;
        a.style = afsIsObject;
        a.reference = t.ObjRefs().FindObjectId(ref);
        t.PutAttr(t.FirstPar()->firstLine, pageWidth ? 1 : 3, a);
    }
    TRtfText first;
    first.Load(source.Save());
    ASSERT_EQ(ObjectAt(first, 1), ObjectAt(first, 3));
    const std::string rtf = first.Save();
    TRtfText second;
    second.Load(rtf);
    EXPECT_EQ(second.Save(), rtf);
}
