/*
 * Checks the figures that put text on a label: plain text, text bound to a design field and text
 * set round a circle. They are built on a fake child window, whose view, fields and placeholders
 * the tests set and inspect, and are then painted, hit-tested, edited through replaced dialogs, or
 * written to bytes and read back. ReadElementBytes turns the records of plain and circle texts
 * into rich text figures, while ReadOwnRecord rebuilds the class that wrote them. Painted results
 * are judged by the pixels of the view and by the text a figure keeps after drawing, converted
 * ones by the lines the label drawer and the dialog's editor make of them.
 */
#include "FigureTestSupport.h"

#include "document/EtikettFiler.h"
#include "figures/ContentFigureRecords.h"
#include "figures/FigureFactory.h"
#include "figures/RTFDrawer.h"
#include "figures/RTFText.h"
#include "figures/Text.h"
#include "figures/TextDialogs.h"
#include "richtext/editor/RtEditorCore.h"
#include "support/FigureFakes.h"
#include "RTFTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Counts the pixels of the view that are not white within the rectangle.
int InkIn(const FakeMMWindow& view, int l, int t, int r, int b) {
    // The right and bottom limits are excluded, so 0, 0, 400, 300 covers the fixture's whole view.
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (view.Pixel(x, y) != 0xFFFFFF) ++n;
    return n;
}

// The element's record read by a figure of its own class, as it stands in
// the file (the element reader hands the older texts on as rich text).
std::unique_ptr<TFigure> ReadOwnRecord(const std::vector<uint8_t>& bytes, TChildBase* owner) {
    TMemoryStream stream(bytes);
    TEtikettFiler filer;
    filer.Stream = &stream;
    // The element code is the first byte of the record and chooses the class. It has to be read
    // before ReadData, which goes on from the byte behind it.
    std::unique_ptr<TFigure> figure = CreateFigureForElementCode(filer.ReadRawByte(), owner);
    figure->ReadData(filer);
    return figure;
}

// The lines the label drawer sets: one per paragraph token, and one more.
int DrawnLines(const std::string& rtf) {
    TRTFDrawer drawer;
    drawer.SetRTF(rtf);
    const std::vector<std::string> tokens = test::TokenSummary(drawer);
    // Paragraph tokens stand between lines: no token means one line, two tokens mean three. An
    // empty paragraph counts too, so stray blank lines raise the result.
    return 1 + static_cast<int>(std::count(tokens.begin(), tokens.end(), "p"));
}

// The text as the text dialog's editor shows it, written as plain text.
std::string EditorPlainText(const std::string& rtf) {
    TRtEditorCore editor;
    // The load format has to be set before SetText and the save format before GetText, since the
    // same editor takes in RTF and gives out plain text.
    editor.SetTextLoadFormat("RTF");
    editor.SetText(rtf);
    editor.SetTextSaveFormat("ANSI");
    // NULs and line breaks at the end are cut, so callers compare only the lines themselves.
    // Breaks between lines stay, but empty lines at the very end would go unnoticed.
    std::string text = editor.GetText();
    while (!text.empty() && (text.back() == '\0' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}

// The view is 400 x 300 pixels at 4 pixels per millimetre, so a figure centred at 40, 20 mm has
// its centre at pixel 160, 80. The child holds on to the view and so must be declared after it.
struct TextFixture : ::testing::Test {
    FakeMMWindow view{400, 300, 4};
    FakeChild child{view};
};

}  // namespace

TEST(TextFigure, NewTextIsArialBoldItalicCentredAndRefusesPen) {
    TText text(nullptr);
    EXPECT_EQ(text.Kind, TFigureKind::Text);
    EXPECT_EQ(text.Font.Name(), "Arial");
    EXPECT_EQ(text.Font.Size(), 12);
    EXPECT_EQ(text.Font.Style(), fsBold | fsItalic);
    EXPECT_EQ(text.HAlign, 1);
    EXPECT_EQ(text.VAlign, 1);
    EXPECT_FALSE(text.SetPenColor(0xFF));
    EXPECT_FALSE(text.SetPenWidth(1));
    text.SetFontColor(0x112233);
    // Unlike the pen setters, which refuse with false, this call reports success and yet leaves
    // the colour set before.
    EXPECT_TRUE(text.SetFontColor(kNoColorAlt));
    EXPECT_EQ(text.Font.Color(), 0x112233u);
}

TEST_F(TextFixture, RecordsSnapshotsAndCopiesKeepEveryValue) {
    child.design.fields.AddField("Name", "Erika");
    TRotateText circle(&child);
    SetGeometry(circle, 30, 30, 40, 40, 15);
    circle.Text = "Rund";
    circle.SetFontName("Liberation Serif");
    circle.SetFontSize(9);
    circle.SetFontStyle(fsUnderline, 0);
    circle.RotTextStyle = 1;
    circle.Kerning = 1.5;
    TFieldText field(&child);
    field.SetAlignment(2, 0);
    TText plain(&child);
    plain.Text = "Zeile 1\r\nZeile {Datum}";
    // Writing a figure again after reading and comparing the bytes covers each stored value
    // without naming it. ReadOwnRecord is needed here, because ReadElementBytes would return the
    // plain and circle texts as rich text.
    for (TFigure* figure : std::initializer_list<TFigure*>{&plain, &circle, &field}) {
        const std::vector<uint8_t> bytes = ElementBytes(*figure);
        const std::unique_ptr<TFigure> read = ReadOwnRecord(bytes, &child);
        ASSERT_NE(read, nullptr) << figure->ClassName();
        EXPECT_STREQ(read->ClassName(), figure->ClassName());
        EXPECT_EQ(ElementBytes(*read), bytes) << figure->ClassName();
        const std::unique_ptr<TFigure> copy = figure->Clone();
        // The snapshot and the element record are compared separately, so a value that only one of
        // them carries still has to survive the copy.
        EXPECT_EQ(SnapshotBytes(*copy), SnapshotBytes(*figure)) << figure->ClassName();
        EXPECT_EQ(ElementBytes(*copy), bytes) << figure->ClassName();
    }
    // Assign takes no figure of an unrelated class; a rectangle as the source throws.
    EXPECT_THROW(plain.Assign(TRechteck(nullptr)), EInvalidCast);
}

TEST_F(TextFixture, FieldTextsBindToTheReadingDesignsFieldsByName) {
    // The writing design's list: Name = "Erika", Ort = "Bonn", Neu = "x".
    TFeldListe written{TFeldListe::EmptyTag{}};
    written.AddField("Name", "Erika");
    written.AddField("Ort", "Bonn");
    written.AddField("Neu", "x");
    struct Case {
        int index;  // in the written list
        std::string readingValue;  // of the same name in the reading list; "-" when absent
        std::string valueAfter;
    };
    // The three outcomes: a value in the reading list wins (Max over Erika), an empty one is
    // filled from the written list (Bonn), and a missing field is added with its written value
    // (x).
    const Case cases[] = {{0, "Max", "Max"}, {1, "", "Bonn"}, {2, "-", "x"}};
    for (const Case& c : cases) {
        child.design.fields.Clear();
        // This extra field moves the others along: Name is at index 0 in the written list but at 1
        // here, so binding by position would pick the wrong field.
        child.design.fields.AddField("Vorname", "A");
        if (c.readingValue != "-") child.design.fields.AddField(written.Names[c.index], c.readingValue);
        TFieldText field(&child);
        field.FieldId = written.Ids[c.index];
        TMemoryStream stream;
        TEtikettFiler filer;
        filer.Stream = &stream;
        // The FieldId comes from the written list and not from the child's design, so the filer
        // has to be given that list before saving.
        filer.CurrentFields = &written;
        field.SaveToFiler(filer);
        const std::unique_ptr<TFigure> read = ReadElementBytes(stream.Bytes(), &child);
        auto* bound = dynamic_cast<TFieldText*>(read.get());
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->GetName(), written.Names[c.index]);
        EXPECT_EQ(bound->GetValue(), c.valueAfter);
        // Vorname and the bound field, whether it was there or has just been added: binding must
        // not make a second field of the same name.
        EXPECT_EQ(child.design.fields.Count(), 2);
    }
    // An id that no field has is no error; the value is a fixed notice instead.
    TFieldText orphan(&child);
    orphan.FieldId = "999";
    EXPECT_EQ(orphan.GetValue(), "<Nicht gefunden>");
}

TEST_F(TextFixture, PlaceholdersShowWhenPaintedAndPrintedButNotInAPictureExport) {
    child.design.placeholders.SetValue("Nr", "4711 \xCE\x9C\xCE\xAC\xCF\x81\xCF\x84\xCE\xB9\xCE\xBF\xCF\x82");  // UTF-8
    TText text(&child);
    SetGeometry(text, 40, 20, 70, 20);
    text.Text = "Los {Nr}";
    const std::u16string expanded = u"Los 4711 \u039C\u03AC\u03C1\u03C4\u03B9\u03BF\u03C2";
    text.Paint();
    // The expansion goes into DrawnText only. Text keeps the placeholder, so a later paint can
    // expand it again with a new value.
    EXPECT_EQ(text.DrawnText, expanded);
    EXPECT_EQ(text.Text, "Los {Nr}");
    // The box spans 5 to 75 mm across, pixels 20 to 300. The first point is its centre, the second
    // lies on its left edge and is no hit.
    EXPECT_TRUE(text.HitTest({160, 80}));
    EXPECT_FALSE(text.HitTest({20, 80}));

    gdi::BitmapCanvas page(400, 300);
    TScaleCanvas canvas(&page);
    canvas.Reset(kResetUnit);
    // DrawnText is cleared before each drawing, as the result of the one before would otherwise
    // satisfy the check.
    text.DrawnText.clear();
    text.DrawTo(canvas);
    EXPECT_EQ(text.DrawnText, expanded);
    text.DrawnText.clear();
    text.DrawClippedTo(canvas);
    EXPECT_TRUE(text.DrawnText.empty());
}

TEST_F(TextFixture, FieldTextPrintsOnlyOnAPrintJobCanvasAndFramesAnOverflowInRed) {
    const std::string id = child.design.fields.AddField("Name", "Erika Mustermann");
    TFieldText field(&child);
    field.FieldId = id;
    SetGeometry(field, 40, 20, 60, 12);
    field.Paint();
    EXPECT_EQ(field.Text, "Erika Mustermann");
    EXPECT_TRUE(field.TextComplete);
    EXPECT_EQ(InkIn(view, 0, 0, 400, 300) > 0, true);
    bool red = false;
    // The box is centred at 20 mm and 12 mm high, so its top edge is at 14 mm, pixel row 56. A
    // frame would show there as red, which is 0x0000FF in these colours.
    for (int x = 0; x < 400 && !red; ++x) red = view.Pixel(x, 56) == 0x0000FF;
    EXPECT_FALSE(red);

    field.SetFontSize(60);
    child.design.fields.SetValueById(id, "Ein sehr langer Name, der nie in das Feld passt");
    field.Paint();
    EXPECT_FALSE(field.TextComplete);
    // The flag is still false from the first check, so this loop runs. Row 57 is accepted as well,
    // as the line of the frame may fall one pixel lower.
    for (int x = 0; x < 400 && !red; ++x) red = view.Pixel(x, 56) == 0x0000FF || view.Pixel(x, 57) == 0x0000FF;
    EXPECT_TRUE(red);

    gdi::BitmapCanvas page(400, 300);
    TScaleCanvas canvas(&page);
    canvas.Reset(kResetUnit);
    field.Text.clear();
    field.DrawTo(canvas);
    // Without PrintFieldValue the canvas doesn't belong to a print job, and drawing leaves Text
    // untouched. With it, the printed value is what the callback returns, not the value in the
    // design's list.
    EXPECT_TRUE(field.Text.empty());
    canvas.PrintFieldValue = [](const std::string&) { return std::string("Gedruckt"); };
    field.DrawTo(canvas);
    EXPECT_EQ(field.Text, "Gedruckt");
}

TEST_F(TextFixture, TurnedTextIsSquareAndIsHitOnItsRingOnly) {
    TRotateText circle(&child);
    circle.SetFromPixelRect({40, 40}, {200, 160});
    // The dragged rectangle is 160 x 120 pixels, but a circle text takes the same width and
    // height.
    EXPECT_DOUBLE_EQ(circle.Width, circle.Height);
    SetGeometry(circle, 50, 37.5, 40, 30);
    // Of 40 x 30 mm the shorter side counts: 30 mm at 4 pixels each are 120.
    EXPECT_EQ(circle.CircleSquare(view.scale).right - circle.CircleSquare(view.scale).left, 120);  // 30 mm
    circle.Text = "Ein runder Titel";
    circle.SetFontSize(20);
    circle.Paint();
    EXPECT_FALSE(circle.HitTest({200, 150}));  // the centre
    // The ring is looked at only after Paint. The centre of the figure is at 50, 37.5 mm, pixel
    // 200, 150, from which the points below are measured.
    EXPECT_GT(circle.Ring.Radius, 0);
    // Along the top of the circle, just inside its edge.
    const int y = 150 - circle.Ring.Radius + 8;
    EXPECT_TRUE(circle.HitTest({200, y}));
    // The same distance inside the bottom edge is no hit: the text starts from the top and is too
    // short to reach round to here.
    EXPECT_FALSE(circle.HitTest({200, 150 + circle.Ring.Radius - 8}));
}

TEST_F(TextFixture, DialogsEditTheTextsAndCancelChangesNothing) {
    TText text(&child);
    text.Text = "alt";
    SetTextEntryDialog([](std::string& t) {
        t += " neu";
        return true;
    });
    EXPECT_TRUE(text.EditText());
    EXPECT_EQ(text.Text, "alt neu");
    // This dialog changes its string before it cancels, so the test also proves that the edited
    // string is dropped and not just left unedited.
    SetTextEntryDialog([](std::string& t) {
        t = "verworfen";
        return false;
    });
    EXPECT_FALSE(text.EditText());
    EXPECT_EQ(text.Text, "alt neu");
    // The dialog hook is global and would otherwise still answer in later tests.
    SetTextEntryDialog(nullptr);

    child.design.fields.AddField("Name", "A");
    const std::string ort = child.design.fields.AddField("Ort", "Bonn");
    TFieldText field(&child);
    SetFieldDialog([](const TFeldListe&, TFieldChoice& choice) {
        // The index counts from 0 in the design's list, so 1 is Ort.
        choice.FieldIndex = 1;
        choice.Value = "Köln";
        return true;
    });
    EXPECT_TRUE(field.EditText());
    EXPECT_EQ(field.FieldId, ort);
    // Accepting does two things: it binds this figure to the chosen field and writes the value
    // into the design's shared list. As other figures may show the same field, the design is told
    // once to refresh it.
    EXPECT_EQ(child.design.fields.GetValueById(ort), "Köln");
    ASSERT_EQ(child.design.refreshedFields.size(), 1u);
    EXPECT_EQ(child.design.refreshedFields[0], ort);
    SetFieldDialog(nullptr);
}

TEST_F(TextFixture, OlderTextsAreReadAsRichTextInTheirPlaceAndFont) {
    TText plain(&child);
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // e of the street name would become part of the character code.
    plain.Text = "Erika Mustermann\r\nHauptstra\xDF" "e 5";
    plain.SetFontName("Liberation Serif");
    plain.SetFontSize(14);
    plain.SetFontStyle(fsBold, 0);
    plain.SetAlignment(2, 0);
    SetGeometry(plain, 40, 30, 60, 20, 15);
    const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(plain), &child);
    auto* box = dynamic_cast<TRTFText*>(read.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Owner, &child);
    EXPECT_EQ(box->CenterX, 40);
    EXPECT_EQ(box->CenterY, 30);
    EXPECT_EQ(box->Width, 60);
    EXPECT_EQ(box->Height, 20);
    EXPECT_EQ(box->Angle, 15);
    // The alignment 2, 0 set above arrives as horizontal 2 and vertical 0.
    EXPECT_EQ(box->HAlign, 2);
    EXPECT_EQ(box->VAlign, 0);
    EXPECT_EQ(box->MarginLeft + box->MarginTop + box->MarginRight + box->MarginBottom, 0);
    EXPECT_EQ(box->Properties.FontName, "Liberation Serif");
    EXPECT_EQ(box->Properties.Size, 14);
    EXPECT_EQ(box->Properties.Style, 1);
    EXPECT_NE(box->RTF.find("Erika Mustermann"), std::string::npos) << box->RTF;
    EXPECT_NE(box->RTF.find("Hauptstra"), std::string::npos) << box->RTF;

    TRotateText circle(&child);
    circle.Text = "Sommerfest";
    circle.RotTextStyle = 1;
    circle.Kerning = 1.5;
    SetGeometry(circle, 50, 50, 40, 40, 30);
    const std::unique_ptr<TFigure> readCircle = ReadElementBytes(ElementBytes(circle), &child);
    auto* ring = dynamic_cast<TRotateRTFText*>(readCircle.get());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->RotTextStyle, 1);
    // Unlike the style, size and angle, the kerning is not taken over as stored: 1.5 becomes 1.3.
    EXPECT_DOUBLE_EQ(ring->Kerning, 1.3);
    EXPECT_EQ(ring->Width, 40);
    EXPECT_EQ(ring->Angle, 30);
    EXPECT_NE(ring->RTF.find("Sommerfest"), std::string::npos);
    // Any other stored placement is kept as it was (the circle draws it
    // along the bottom), and the converted circle saves the same bytes again.
    circle.RotTextStyle = 10;
    const std::unique_ptr<TFigure> oddCircle = ReadElementBytes(ElementBytes(circle), &child);
    EXPECT_EQ(dynamic_cast<TRotateRTFText&>(*oddCircle).RotTextStyle, 10);
    EXPECT_EQ(ElementBytes(*ReadElementBytes(ElementBytes(*oddCircle), &child)), ElementBytes(*oddCircle));

    // A field text stays what it is.
    TFieldText field(&child);
    EXPECT_NE(dynamic_cast<TFieldText*>(ReadElementBytes(ElementBytes(field), &child).get()), nullptr);
}

// Lines of older texts, however they were ended, become one paragraph each:
// drawn, shown in the text dialog and saved again without empty lines between.
TEST_F(TextFixture, OlderTextsOfSeveralLinesOpenWithOneParagraphPerLine) {
    const char* const endings[] = {"\r\n", "\n", "\r"};
    const std::vector<std::string> lines = {"Erika Mustermann", "Hauptstra\xDF" "e 5", "\xD3" "dz 90-001"};
    for (const char* ending : endings) {
        for (size_t count = 1; count <= lines.size(); ++count) {
            // The stored text uses the line ending under test, while the expected one always has a
            // carriage return and line feed, as the editor writes them whatever came in.
            std::string stored = lines[0], shown = lines[0];
            for (size_t i = 1; i < count; ++i) {
                stored += ending + lines[i];
                shown += "\r\n" + lines[i];
            }
            TText plain(&child);
            plain.Text = stored;
            SetGeometry(plain, 40, 30, 60, 20);
            TRotateText circle(&child);
            circle.Text = stored;
            SetGeometry(circle, 50, 50, 40, 40);
            for (TFigure* older : std::initializer_list<TFigure*>{&plain, &circle}) {
                const std::unique_ptr<TFigure> read = ReadElementBytes(ElementBytes(*older), &child);
                auto* text = dynamic_cast<TRTFText*>(read.get());
                ASSERT_NE(text, nullptr);
                // The ending is shown in hex, 0d0a for instance, since the raw control characters
                // would break up the message.
                const std::string what = older->ClassName() + std::string(" with ") + std::to_string(count) +
                                         " lines ended by " + QByteArray(ending).toHex().toStdString();
                // If each carriage return and line feed made a paragraph of its own, three lines
                // would count as 1 + 4 = 5 here.
                EXPECT_EQ(DrawnLines(text->RTF), static_cast<int>(count)) << what << "\n" << text->RTF;
                EXPECT_EQ(EditorPlainText(text->RTF), shown) << what;
                // Saved and opened again, the text keeps its lines and its bytes.
                const std::vector<uint8_t> saved = ElementBytes(*text);
                const std::unique_ptr<TFigure> reread = ReadElementBytes(saved, &child);
                EXPECT_EQ(DrawnLines(dynamic_cast<TRTFText&>(*reread).RTF), static_cast<int>(count)) << what;
                EXPECT_EQ(ElementBytes(*reread), saved) << what;
            }
        }
    }
}
