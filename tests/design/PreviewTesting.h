/*
 * Builds the test documents for the preview. A figure is written either through its own class with
 * doc.Figure, or as a box record from BoxAt followed at once by its contents on the same filer.
 * EveryKindWriters lists one such writer for each kind, and WriteEveryKind runs them in order
 * inside a single design. The contents follow one another in the stream, so a writer that puts out
 * too much or too little spoils the reading of whatever comes after it.
 */
#pragma once
// Documents for the preview tests: the content streams that figures embed
// (written here by hand, as their objects do not exist yet) and a document
// with a figure of every kind.

#include "content/ZRTreeData.h"
#include "figures/Bild32.h"
#include "figures/Ellipse.h"
#include "figures/FigureGroup.h"
#include "figures/Wordart.h"
#include "figures/Zaehlerfeld.h"
#include "foundation/Codepage1252.h"
#include "shapes/PixelWordart.h"
#include "foundation/StreamHelp.h"
#include "platform/imaging/Dib.h"
#include "platform/imaging/PictureFile.h"
#include "tests/support/DocumentBuilder.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace preview_testing {

inline void WriteBytes(TStream& s, std::initializer_list<uint8_t> bytes) {
    for (const uint8_t b : bytes) StreamWriteByte(s, b);
}

// A bitmap file of width x height pixels at the depth (1 or 24 bits), all zero.
inline void WriteBitmapFile(TStream& s, int32_t width, int32_t height, uint16_t bits) {
    // At 1 bit the file needs two palette entries, so the pixels start at 14 + 40 + 4 * 2 = 62; at
    // 24 bits there are none and they start at 54. Another palette depth, such as 8, would get no
    // colour table here.
    const uint32_t colors = bits == 1 ? 2 : 0;
    const uint32_t offset = 14 + 40 + 4 * colors;
    // The height must be positive: a negative one, which BMP uses for top-down rows, would wrap in
    // the cast and give a huge size.
    const uint32_t size = offset + imaging::RowBytesFor(width, bits) * static_cast<uint32_t>(height);
    WriteBytes(s, {'B', 'M'});
    StreamWriteValue<uint32_t>(s, size);
    StreamWriteValue<uint32_t>(s, 0);
    StreamWriteValue<uint32_t>(s, offset);
    StreamWriteValue<uint32_t>(s, 40);
    StreamWriteInt(s, width);
    StreamWriteInt(s, height);
    StreamWriteValue<uint16_t>(s, 1);
    StreamWriteValue<uint16_t>(s, bits);
    // Compression, image size, both resolutions and the two colour counts. With the fields above
    // they make up the 40 header bytes (4 + 4 + 4 + 2 + 2 + 24). A count of zero colours means the
    // full palette of the depth, which is two at 1 bit.
    for (int i = 0; i < 6; ++i) StreamWriteValue<uint32_t>(s, 0);
    // Entry 0 is black and entry 1 white, so the zero pixels below are black at either depth.
    for (uint32_t i = 0; i < colors; ++i) StreamWriteValue<uint32_t>(s, i ? 0xFFFFFF : 0);
    for (uint32_t i = offset; i < size; ++i) StreamWriteByte(s, 0);
}

// Tree data of one folder with an image list of four 2 x 2 icons and a mask.
inline void WriteTreeData(TStream& s) {
    // Goes through the real class instead of writing bytes by hand, so the layout follows
    // SaveToStream when that changes.
    TZRTreeData listing;
    TZRTreeItem& item = listing.AddItem();
    item.Name = "Bilder";
    item.TypeText = "Ordner";
    item.DateText = "01.01.2024";
    item.Checked = 1;
    item.IsLastVisible = 1;
    listing.Images().AddPixels(std::vector<uint32_t>(256, 0xFF336699u));
    listing.SetColumns(2);
    listing.SaveToStream(s);
}

// One square contour: a move and four lines.
inline void WriteContourList(TStream& s) {
    StreamWriteInt(s, 1);
    // The number of points must agree with the loop below. The fifth point repeats the first and
    // so closes the square.
    StreamWriteInt(s, 5);
    const float points[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        // 0 marks the starting move and 1 a line. The four zero singles after the coordinates
        // belong to the point as well: each point is one integer and six singles, whatever its
        // kind.
        StreamWriteInt(s, i == 0 ? 0 : 1);
        StreamWriteSingle(s, points[i][0]);
        StreamWriteSingle(s, points[i][1]);
        for (int k = 0; k < 4; ++k) StreamWriteSingle(s, 0);
    }
}

inline void WriteTrackTable(TStream& s) {
    WriteBytes(s, {1, 1});
    StreamWriteInt(s, 2);
    // Title and time take turns, track by track.
    for (const char* text : {"Intro", "1:05", "Finale", "4:30"}) StreamWriteString(s, text);
}

inline void WriteRichTextTable(TStream& s) {
    // The fields are told apart by position alone, so the order, number and type of these writes
    // are the format. The empty strings at the end are values too and must stay.
    StreamWriteInt(s, 1);
    StreamWriteInt(s, 2);
    StreamWriteInt(s, 2);
    for (const float v : {20.0f, 20.0f, 5.0f, 5.0f}) StreamWriteSingle(s, v);
    for (const int32_t v : {-1, 0, -1, 0}) StreamWriteInt(s, v);
    StreamWriteSingle(s, 20);
    StreamWriteSingle(s, 5);
    for (const char* text : {"{\\rtf1 A}", "", "{\\rtf1 B}", ""}) StreamWriteString(s, text);
}

// The bytes of a picture file of a small solid picture.
inline std::vector<uint8_t> PictureBytes(imaging::PictureFormat format, gdi::Color color) {
    imaging::DibHandle dib = imaging::CreateDIB(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = dib->Row(y) + 3 * x;
            // A gdi::Color holds blue in its high byte and red in its low one, while a 24-bit DIB
            // row stores blue, green, red. For Rgb(0, 128, 128), which is 0x808000, the three
            // bytes become 128, 128, 0.
            p[0] = static_cast<uint8_t>(color >> 16);
            p[1] = static_cast<uint8_t>(color >> 8);
            p[2] = static_cast<uint8_t>(color);
        }
    std::vector<uint8_t> bytes;
    imaging::EncodePicture(*dib, format, bytes);
    return bytes;
}

inline void WritePicture(TEtikettFiler& filer, uint8_t kind, const std::vector<uint8_t>& bytes) {
    // The record writer takes a stream, so the bytes are wrapped in a temporary one. The figure's
    // box must already have been written to the filer.
    TMemoryStream picture;
    picture.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    WritePictureRecord(filer, kind, picture);
}

// The figure's box: centre (x, y) and size w x h in mm.
inline void PlaceFigure(TFigure& figure, double x, double y, double w, double h) {
    // For figure objects; BoxAt below takes the same centre and size for records written by hand.
    figure.SetCenterX(x);
    figure.SetCenterY(y);
    figure.SetWidth(w);
    figure.SetHeight(h);
}

inline TBoxValues BoxAt(double x, double y, double w, double h, uint32_t fill = 0, double angle = 0) {
    TBoxValues v;
    v.CenterX = x;
    v.CenterY = y;
    v.Width = w;
    v.Height = h;
    v.Angle = angle;
    // A fill of 0 means no fill, so black, which is also 0, cannot be asked for here; a caller
    // needing it must set FillKind itself. The pen is left at the defaults of TBoxValues.
    v.FillKind = fill ? 1 : 0;
    v.FillColor = fill;
    return v;
}

// A figure of each kind, each written by its own function into a cell of a
// 4 x 5 grid on a 100 x 100 mm label (the line, rectangle, ellipse and group
// through their figure classes, the others through the record writers).
struct TKindWriter {
    const char* name;
    // Appends one whole figure, box and contents, to the design that is open, so it may be called
    // only between BeginDesign and EndDesign.
    std::function<void(TDocumentBuilder&)> write;
};

inline std::vector<TKindWriter> EveryKindWriters() {
    // Cells count row by row from 0: cell 11 is column 11 % 4 = 3 and row 11 / 4 = 2, so its
    // centre is (12 + 72, 10 + 40) = (84, 50). Writers with literal positions keep to the same
    // grid, for example (36, 70) is cell 13. A new kind needs a cell of its own to stay clear of
    // the others.
    auto cell = [](int i) { return BoxAt(12 + (i % 4) * 24, 10 + (i / 4) * 20, 20, 14); };
    auto text = [](const char* words) {
        TTextRecord record;
        record.Font.Size = 10;
        record.Font.Style = fsBold;
        record.Text = words;
        return record;
    };
    TRTFTextRecord rtf;
    rtf.FrameKind = 2;
    rtf.CornerSize = 3;
    rtf.RTF = "{\\rtf1 Rich text}";
    // The lambdas outlive this function, so those using cell, text or rtf capture them by copy; a
    // capture by reference would dangle once the list is returned.
    return {
        {"line",
         [](TDocumentBuilder& doc) {
             TLinie line(nullptr);
             PlaceFigure(line, 12, 10, 20, 14);
             line.SetPenWidth(0.5f);
             // The figure is a local of the lambda, so it has to be complete before this call:
             // later changes would not reach the document.
             doc.Figure(line);
         }},
        {"rectangle",
         [](TDocumentBuilder& doc) {
             TRechteck rect(nullptr);
             PlaceFigure(rect, 36, 10, 20, 14);
             rect.SetFillColor(gdi::Rgb(255, 200, 0));
             rect.SetAngle(20);
             doc.Figure(rect);
         }},
        {"ellipse",
         [](TDocumentBuilder& doc) {
             TEllipse ellipse(nullptr);
             PlaceFigure(ellipse, 60, 10, 20, 14);
             ellipse.SetFillColor(gdi::Rgb(0, 160, 255));
             doc.Figure(ellipse);
         }},
        {"group",
         [](TDocumentBuilder& doc) {
             TFigureGroup group(nullptr);
             // The box is exactly what the two members cover: circles 8 wide around 80 and 88
             // reach from 76 to 92, which is 16 wide around 84. It is set while the group is still
             // empty, so the setters have no members to act on. If the members move, this line has
             // to follow.
             PlaceFigure(group, 84, 10, 16, 8);
             for (int k = 0; k < 2; ++k) {
                 auto member = std::make_unique<TEllipse>(nullptr);
                 PlaceFigure(*member, 80 + k * 8, 10, 8, 8);
                 member->SetFillColor(gdi::Rgb(0, 200, 0));
                 group.AddMember(std::move(member));
             }
             doc.Figure(group);
         }},
        {"plain text",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecText, cell(4));
             text("Plain text").Write(doc.filer);
         }},
        {"round text",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecRotateText, cell(5));
             text("Round text").Write(doc.filer);
             // Text on a circle is the plain text record with the circle's values after it; the
             // rich text on a circle below is put together the same way.
             TCircleTextRecord{0, 1.2}.Write(doc.filer);
         }},
        {"field text",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecFieldText, cell(6));
             text("value").Write(doc.filer);
             TFieldTextRecord{"100001", "Name", "Wert"}.Write(doc.filer);
         }},
        {"picture",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecBild, cell(7));
             WritePicture(doc.filer, TBild32::kPictureRaster,
                          PictureBytes(imaging::PictureFormat::Bmp, gdi::Rgb(255, 0, 255)));
         }},
        {"picture of 32 bits",
         [=](TDocumentBuilder& doc) {
             TMemoryStream dibStream;
             // This kind expects the file extension as a string in front of the file's bytes,
             // whereas the picture in cell 7 is given the bare bytes.
             StreamWriteString(dibStream, ".png");
             const std::vector<uint8_t> png = PictureBytes(imaging::PictureFormat::Png, gdi::Rgb(0, 128, 128));
             dibStream.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
             doc.Box(ecBild32, cell(8));
             WritePicture(doc.filer, TBild32::kPictureRaster, dibStream.Bytes());
         }},
        {"folder outline",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecDirOutline, cell(9));
             TDirOutlineRecord listing;
             listing.Font.Size = 6;
             listing.Columns = 2;
             listing.Entries.push_back({"C:\\Bilder", "", 0, {true, false, false, false}, 2, true, false});
             listing.Write(doc.filer);
         }},
        {"directory listing",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecDirOutline2, cell(10));
             // A font record comes before the tree data, which goes straight to the filer's stream
             // and so lands right behind it.
             TFontRecord{}.Write(doc.filer);
             WriteTreeData(*doc.filer.Stream);
         }},
        {"rich text",
         [=](TDocumentBuilder& doc) {
             TBoxValues framed = cell(11);
             // BoxAt sets no pen, so the frame's colour and width are added to a copy of the cell.
             framed.PenColor = gdi::Rgb(0, 0, 160);
             framed.PenWidth = 0.5;
             doc.Box(ecRTFText, framed);
             rtf.Write(doc.filer);
         }},
        {"rich text on a circle",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecRotateRTFText, cell(12));
             rtf.Write(doc.filer);
             TCircleTextRecord{1, 1.0}.Write(doc.filer);
         }},
        {"shape",
         [](TDocumentBuilder& doc) {
             doc.Box(ecAutoForm, BoxAt(36, 70, 20, 14, gdi::Rgb(255, 128, 128)));
             TAutoFormRecord shape;
             // The record names its shape by class name, so renaming the class would break this
             // text without a compile error.
             shape.ShapeClass = "TEllipseShape";
             shape.Write(doc.filer);
         }},
        {"WordArt",
         [](TDocumentBuilder& doc) {
             TWordart wordart(nullptr);
             PlaceFigure(wordart, 60, 70, 20, 14);
             wordart.SetAngle(10);
             wordart.SetFillColor(gdi::Rgb(160, 0, 80));
             wordart.SetPenColor(gdi::Rgb(0, 0, 160));
             // The ä is in code page 1252, but Ł and ź are not, so the two lines cover both text
             // that fits the code page and text that needs the marked form.
             wordart.Wordart->SetLines({UnicodeToMarkedAnsi(QStringLiteral("Bäckerei")), UnicodeToMarkedAnsi(QStringLiteral("Łódź"))});
             wordart.Wordart->SetAlignment(2);
             wordart.Wordart->SetTransformName("TWASinusOben");
             doc.Figure(wordart);
         }},
        {"barcode",
         [](TDocumentBuilder& doc) {
             // Two mm wider than the other cells: it reaches from 73 to 95, still clear of the
             // WordArt box, which ends at 70 before its rotation.
             doc.Box(ecBarcode, BoxAt(84, 70, 22, 14));
             TBarcodeRecord barcode;
             barcode.Symbology = 5;  // Code 128
             barcode.Text = "ZORBIT";
             barcode.Write(doc.filer);
         }},
        {"symbol",
         [=](TDocumentBuilder& doc) {
             doc.Box(ecCharSymbol, cell(16));
             WriteContourList(*doc.filer.Stream);
         }},
        {"track list",
         [](TDocumentBuilder& doc) {
             doc.Box(ecTracktabelle, BoxAt(36, 90, 20, 14, gdi::Rgb(220, 220, 255)));
             TFontRecord{}.Write(doc.filer);
             WriteTrackTable(*doc.filer.Stream);
         }},
        {"table",
         [](TDocumentBuilder& doc) {
             doc.Box(ecRTFTabelle, BoxAt(60, 90, 20, 14, gdi::Rgb(220, 255, 220)));
             WriteRichTextTable(*doc.filer.Stream);
         }},
        {"counter",
         [](TDocumentBuilder& doc) {
             TZaehlerfeld counter(nullptr);
             PlaceFigure(counter, 84, 90, 20, 14);
             counter.SetFillColor(gdi::Rgb(255, 255, 160));
             counter.SetPenColor(gdi::Rgb(160, 120, 0));
             counter.FrameKind = 1;
             counter.Counter = 7;
             // Comes after Counter is set, so that the text is formed from 7 and not from the
             // initial value.
             counter.FormatText();
             doc.Figure(counter);
         }},
    };
}

// One design of a 100 x 100 mm label with a figure of every kind
// (EveryKindWriters), and last a red square in the bottom-right corner
// (97, 97) that is drawn only when every record before it was read in step.
inline void WriteEveryKind(TDocumentBuilder& doc) {
    doc.Sheet(100, 100).Designs(1).BeginDesign();
    for (const TKindWriter& kind : EveryKindWriters()) kind.write(doc);
    // Covers 95 to 99 in both directions. The counter's box, the nearest one, ends at x = 94, so
    // nothing else paints over the square and a test can look for red there.
    doc.Box(ecRechteck, BoxAt(97, 97, 4, 4, gdi::Rgb(255, 0, 0)));
    doc.EndDesign();
}

}  // namespace preview_testing
