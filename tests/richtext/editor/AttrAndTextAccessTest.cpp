// The attribute object over an editor (reading the insertion point,
// changing the selection, held changes, colours) and the editor's text
// access in the named formats.
#include "EditorFixture.h"

#include "platform/printer/Printer.h"
#include "richtext/editor/RtCommandDispatcher.h"
#include "richtext/editor/RtSetModeControl.h"
#include "richtext/editor/widgets/RtCustomRichText.h"
#include "support/PdfPage.h"
#include "richtext/model/RtUndoStack.h"
#include "foundation/Stream.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

struct TAttrEditor : TShownEditor {
    TRtSetModeControl attrs{edit.Core()};
    int32_t charEvents = 0;
    TAttrEditor() {
        attrs.OnCharacterAttrChange = [this] { ++charEvents; };
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs24 Erste Zeile\\par zweite\\par}");
    }
    const TAttr AttrAt(int32_t par, int32_t index) {
        TParagraph* p = edit.Text().ParagraphByIndex(par);
        return edit.Text().GetAttr(p->firstLine, index);
    }
};

}  // namespace

TEST(AttrObject, ReadsTheInsertionPointAndChangesTheSelection) {
    TAttrEditor e;
    e.Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    e.edit.Core().UpdateInsertAttr();
    EXPECT_EQ(e.attrs.GetFontName(), "Arial");
    EXPECT_EQ(e.attrs.GetSize(), 12);
    e.attrs.SetFontName("Courier New");
    e.attrs.SetSize(18);
    e.attrs.SetStyle(afsBold | afsItalic);
    EXPECT_EQ(e.charEvents, 3);
    for (int32_t par : {0, 1}) {
        const TAttr a = e.AttrAt(par, 2);
        EXPECT_EQ(e.edit.Text().Header().Fonts[a.font].name, "Courier New");
        EXPECT_EQ(a.size, 18);
        EXPECT_EQ(a.style & (afsBold | afsItalic), afsBold | afsItalic);
    }
    // One undo per change: the style goes first, the font last.
    e.edit.Core().Undo();
    EXPECT_FALSE(e.AttrAt(0, 2).style & afsBold);
    EXPECT_EQ(e.AttrAt(0, 2).size, 18);
}

TEST(AttrObject, HeldChangesApplyOnceAtTheLastEndUpdate) {
    TAttrEditor e;
    e.edit.Text().SetSelection(0, 5);
    e.attrs.BeginUpdate();
    e.attrs.BeginUpdate();
    e.attrs.SetColor(2);
    e.attrs.SetSize(30);
    e.attrs.SetAlignment(paralCenter);
    e.attrs.EndUpdate();
    EXPECT_EQ(e.charEvents, 0);
    EXPECT_EQ(e.attrs.CharacterMask(), kChangeColor | kChangeSize);
    e.attrs.EndUpdate();
    e.attrs.EndUpdate();  // never below 0
    EXPECT_EQ(e.attrs.LockCount(), 0);
    EXPECT_EQ(e.charEvents, 1);
    EXPECT_EQ(e.AttrAt(0, 0).size, 30);
    EXPECT_EQ(e.AttrAt(0, 0).textColor, 2);
    EXPECT_NE(e.AttrAt(0, 6).size, 30);  // outside the selection
    EXPECT_EQ(e.edit.Text().FirstPar()->align, paralCenter);
    EXPECT_EQ(e.edit.Text().FirstPar()->next->align, paralLeft);
}

TEST(AttrObject, DefaultsColoursAndAssign) {
    TAttrEditor e;
    TAttr plain = e.edit.Text().CurrentAttr;
    plain.size = 0;
    plain.font = 255;
    e.edit.Text().CurrentAttr = plain;
    EXPECT_EQ(e.attrs.GetSize(), 10);
    EXPECT_EQ(e.attrs.GetFontName(), "");
    const int32_t red = e.attrs.RGBToColorIndex(0x0000FF, true);
    EXPECT_GT(red, 0);
    EXPECT_EQ(e.attrs.ColorIndexToRGB(red) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(e.attrs.RGBToColorIndex(0x0000FF, true), red);
    // Without adding, a colour the table lacks is not found and not taken in.
    EXPECT_EQ(e.attrs.RGBToColorIndex(0x0000FF, false), red);
    EXPECT_EQ(e.attrs.RGBToColorIndex(0x123456, false), -1);
    EXPECT_EQ(e.attrs.RGBToColorIndex(0x123456, false), -1);
    const int32_t added = e.attrs.RGBToColorIndex(0x123456, true);
    EXPECT_GT(added, red);
    EXPECT_EQ(e.attrs.RGBToColorIndex(0x123456, false), added);

    TAttrEditor other;
    other.edit.Text().SetSelection(0, 5);
    other.attrs.SetStyle(afsBold);
    other.attrs.SetSize(20);
    e.edit.Text().SetSelection(0, 5);
    e.charEvents = 0;
    e.attrs.Assign(other.attrs);
    EXPECT_EQ(e.charEvents, 1);
    EXPECT_EQ(e.AttrAt(0, 0).size, 20);
    EXPECT_FALSE(e.AttrAt(0, 0).style & afsBold);  // the style bits are not copied
}

// A read-only text takes no attribute change and does not count as changed.
TEST(AttrObject, AReadOnlyTextStaysAsItWas) {
    TAttrEditor e;
    e.edit.Core().SetModified(false);
    e.edit.SetReadOnly(true);
    e.edit.Text().SetSelection(0, 15);
    e.attrs.SetStyle(afsBold);
    e.attrs.SetAlignment(paralCenter);
    e.attrs.SetOutlineStyle(rt_bullet);
    EXPECT_FALSE(e.AttrAt(0, 2).style & afsBold);
    EXPECT_EQ(e.edit.Text().FirstPar()->align, paralLeft);
    EXPECT_EQ(e.edit.Text().FirstPar()->numberStyle, 0);
    EXPECT_FALSE(e.edit.Core().Modified());
    EXPECT_EQ(e.attrs.CharacterMask(), 0);
    EXPECT_EQ(e.attrs.ParagraphMask(), 0u);
}

TEST(AttrObject, BordersSpacingKeepingAndCellProperties) {
    TAttrEditor e;
    TRtSetModeControl& a = e.attrs;
    TRtEditText& t = e.edit.Text();
    t.SetSelection(0, 15);  // both paragraphs
    TBorderBlock box;
    box.flags = bfOn | bfTop | bfBottom | bfLeft | bfRight;
    box.width = 2;
    a.BeginUpdate();
    a.SetBorderData(box);
    a.SetMultSpaceBetween(true);
    a.SetVertAlignment(paralVertBottom);  // no cell: stays top
    a.EndUpdate();
    a.SetParKeepNext(true);
    for (TParagraph* p : {t.FirstPar(), t.FirstPar()->next}) {
        EXPECT_EQ(p->border.flags & 0x3D, box.flags & 0x3D);
        EXPECT_EQ(p->border.width, 2);
        EXPECT_TRUE(p->Has(pfMultSpacing));
        EXPECT_TRUE(p->Has(pfKeepWithNext));
    }
    EXPECT_EQ(a.GetVertAlignment(), paralVertTop);
    EXPECT_TRUE(a.GetMultSpaceBetween());
    EXPECT_EQ(a.GetCellName(), "");
    a.SetCellName("ignored");
    EXPECT_EQ(a.GetTableName(), "");
    e.edit.Core().Undo();  // the keep bit
    e.edit.Core().Undo();  // the border and spacing, one step
    EXPECT_FALSE(t.FirstPar()->Has(pfMultSpacing));
    EXPECT_EQ(t.FirstPar()->border.flags & 0x3D, 0);

    // In a table cell: vertical alignment, cell name, command, format and the table's name.
    e.edit.Core().CancelSelection();
    t.SetCursorToIndex(0);
    ASSERT_TRUE(e.edit.Core().InsertTable(2, 1, true));
    ASSERT_TRUE(t.Cursor.par->IsCell());
    a.SetVertAlignment(paralVertCenter);
    EXPECT_EQ(a.GetVertAlignment(), paralVertCenter);
    a.SetVertAlignment(paralVertBottom);
    EXPECT_EQ(a.GetVertAlignment(), paralVertBottom);
    a.SetCellName("Preis");
    a.SetCellCommand("=A1*2");
    a.SetCellFormat(3);
    a.SetTableName("Liste");
    EXPECT_EQ(a.GetCellName(), "Preis");
    EXPECT_EQ(a.GetCellCommand(), "=A1*2");
    EXPECT_EQ(a.GetCellFormat(), 3);
    EXPECT_EQ(a.GetTableName(), "Liste");
    EXPECT_EQ(t.GetParExtra(*t.Cursor.par->next).cellName, "") << "only the cursor cell";
}

TEST(TextAccess, StringsInAndOutInTheNamedFormats) {
    TShownEditor e;
    TRtEditorCore& core = e.edit.Core();
    for (const char* format : {"RTF", "ANSI", "AUTO"}) {
        core.SetTextSaveFormat(format);
        EXPECT_EQ(core.GetText(), "") << format;  // an empty editor
    }
    core.SetTextLoadFormat("AUTO");
    core.SetText("{\\rtf1\\ansi {\\b fett} normal}");
    EXPECT_EQ(e.Plain(), "fett normal");
    EXPECT_TRUE(e.edit.Text().GetAttr(e.edit.Text().FirstPar()->firstLine, 0).style & afsBold);
    core.SetText("schlicht {\\b kein RTF}");  // AUTO: plain text
    EXPECT_EQ(e.Plain(), "schlicht {\\b kein RTF}");
    EXPECT_EQ(core.GetSelText(), "");
    core.SetSelText("");  // nothing selected, nothing deleted
    EXPECT_EQ(e.Plain(), "schlicht {\\b kein RTF}");
    e.edit.Text().SetSelection(0, 9);
    core.SetSelText("");
    EXPECT_EQ(e.Plain(), "{\\b kein RTF}");
    core.SetTextSaveFormat("RTF");
    const std::string rtf = core.GetText();
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    core.SetText("");
    EXPECT_EQ(e.Plain(), "");
    // Round trip of the saved RTF.
    core.SetTextLoadFormat("RTF");
    core.SetText(rtf);
    EXPECT_EQ(e.Plain(), "{\\b kein RTF}");
}

// Typing right after a text was put in continues in the look of the text at
// the cursor, whichever way the text came in.
TEST(TextAccess, TypingAfterLoadingTakesTheLookAtTheCursor) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1\\fs40\\b Gross}";
    const std::vector<std::function<void(TRtEditorCore&)>> loads = {
        [&](TRtEditorCore& core) { core.SetText(rtf); },
        [&](TRtEditorCore& core) {
            TMemoryStream stream(std::vector<uint8_t>(rtf.begin(), rtf.end()));
            core.LoadFromStream(stream);
        },
        [&](TRtEditorCore& core) { core.SetTextFromPChar(rtf.c_str()); },
    };
    for (size_t i = 0; i < loads.size(); ++i) {
        TShownEditor e;
        e.edit.Core().SetTextLoadFormat("RTF");
        loads[i](e.edit.Core());
        e.Type(QStringLiteral("X"));
        ASSERT_EQ(e.Plain(), "GrossX") << i;
        const TLine* line = e.edit.Text().FirstPar()->firstLine;
        const TAttr loaded = e.edit.Text().GetAttr(line, 0);
        const TAttr typed = e.edit.Text().GetAttr(line, 5);
        EXPECT_EQ(typed.font, loaded.font) << i;
        EXPECT_EQ(typed.size, loaded.size) << i;
        EXPECT_TRUE(typed.style & afsBold) << i;
    }
}

// Every road that empties the editor leaves it typing as a fresh editor
// types: a letter typed is saved as a fresh editor saves it.
TEST(TextAccess, AnEmptiedEditorTypesInTheLookOfAFreshOne) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1\\fs40\\b Gross\\par}";
    const auto typed = [](TRtCustomRtfEdit& edit) {
        SendKey(edit, 0, Qt::NoModifier, QStringLiteral("X"));
        edit.Core().SetTextSaveFormat("RTF");
        return edit.Core().GetText();
    };
    TShownEditor fresh;
    const std::string expected = typed(fresh.edit);
    ASSERT_NE(expected.find("X"), std::string::npos);
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.rtf"));
    QFile(empty).open(QIODevice::WriteOnly);
    const std::vector<std::pair<const char*, std::function<void(TRtCustomRichText&)>>> roads = {
        {"SetText of nothing", [](TRtCustomRichText& e) { e.SetText(""); }},
        {"the editor cleared", [](TRtCustomRichText& e) { e.Core().Clear(); }},
        {"a new text", [](TRtCustomRichText& e) {
             uint8_t code = kRtCmdExecute;
             EXPECT_TRUE(e.Commands().ExecuteCommand(code, kRtGroupFile, 2));
         }},
        {"an empty file loaded", [&](TRtCustomRichText& e) { EXPECT_TRUE(e.LoadFromFile(empty)); }},
    };
    for (const auto& [road, empty] : roads) {
        SCOPED_TRACE(road);
        TRtCustomRichText edit;
        edit.resize(500, 300);
        edit.show();
        edit.setFocus();
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText(rtf);
        edit.Core().SetModified(false);
        empty(edit);
        ASSERT_TRUE(edit.Text().IsEmpty());
        EXPECT_EQ(typed(edit), expected);
    }
}

// Letters taken out by keys until the text is empty leave it typing as a
// fresh editor types, as QTextEdit's does after the same keys; a letter
// left keeps the look of the text.
TEST(TextAccess, KeysThatEmptyTheTextLeaveItTypingAsAFreshEditor) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1\\fs40\\b Gross}";
    // The paragraph typed, as saved (the font table keeps the fonts of the letters taken out).
    const auto typed = [](TRtCustomRtfEdit& edit) {
        SendKey(edit, 0, Qt::NoModifier, QStringLiteral("X"));
        edit.Core().SetTextSaveFormat("RTF");
        const std::string rtf = edit.Core().GetText();
        return rtf.substr(std::min(rtf.size(), rtf.find("\\pard")));
    };
    TShownEditor fresh;
    const std::string expected = typed(fresh.edit);
    struct TRoad {
        const char* name;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    };
    const auto all = std::make_pair(int(Qt::Key_A), Qt::KeyboardModifiers(Qt::ControlModifier));
    const auto back = std::make_pair(int(Qt::Key_Backspace), Qt::KeyboardModifiers(Qt::NoModifier));
    const auto del = std::make_pair(int(Qt::Key_Delete), Qt::KeyboardModifiers(Qt::NoModifier));
    const auto home = std::make_pair(int(Qt::Key_Home), Qt::KeyboardModifiers(Qt::NoModifier));
    const TRoad roads[] = {
        {"Ctrl+A and Delete", {all, del}},
        {"Ctrl+A and Backspace", {all, back}},
        {"Ctrl+A and Ctrl+X", {all, {Qt::Key_X, Qt::ControlModifier}}},
        {"Ctrl+Backspace", {{Qt::Key_Backspace, Qt::ControlModifier}}},
        {"Backspace over every letter", {back, back, back, back, back}},
        {"Delete over every letter", {home, del, del, del, del, del}},
    };
    for (const TRoad& road : roads) {
        SCOPED_TRACE(road.name);
        TShownEditor e;
        e.edit.Core().SetTextLoadFormat("RTF");
        e.edit.SetText(rtf);
        e.edit.Core().SetCursorIndex(5);
        for (const auto& [key, modifiers] : road.keys) e.Key(key, modifiers);
        ASSERT_TRUE(e.edit.Text().IsEmpty());
        EXPECT_EQ(typed(e.edit), expected);
    }
    TShownEditor kept;
    kept.edit.Core().SetTextLoadFormat("RTF");
    kept.edit.SetText(rtf);
    kept.edit.Core().SetCursorIndex(5);
    for (int i = 0; i < 4; ++i) kept.Key(Qt::Key_Backspace);
    kept.Type(QStringLiteral("X"));
    ASSERT_EQ(kept.Plain(), "GX");
    const TAttr look = kept.edit.Text().GetAttr(kept.edit.Text().FirstPar()->firstLine, 1);
    EXPECT_EQ(look.size, 20);
    EXPECT_TRUE(look.style & afsBold);
}

// A field's result read from RTF is painted, copied as text and saved as
// text with all its letters: of one code page (kept in a font of that code
// page) or of several (a Polish, a Greek and a Cyrillic word). A text saved
// as single bytes has each letter in the code page that holds it, as the
// letters typed into a text are kept.
TEST(TextAccess, AFieldResultIsPaintedAndWrittenWithAllItsLetters) {
    struct TCase {
        const char* result;  // as RTF
        QString letters;
        std::string bytes;   // saved as text
    };
    const TCase cases[] = {
        {"\\u321?\\u243?d\\u378? \\u937?\\u956? \\u1046?\\u1091?\\u1082?", QStringLiteral("Łódź Ωμ Жук"),
         "\xA3\xF3" "d\x9F \xD9\xEC \xC6\xF3\xEA"},
        {"\\u321?\\u243?d\\u378?", QStringLiteral("Łódź"), "\xA3\xF3" "d\x9F"},
        {"Kunde", QStringLiteral("Kunde"), "Kunde"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        TShownEditor e;
        TRtEditorCore& core = e.edit.Core();
        core.SetTextLoadFormat("RTF");
        core.SetText(std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0 Name: {\\field{\\*\\fldinst { "
                                 "FORMTEXT }}{\\fldrslt ") + c.result + "}} Ende}");
        QString painted;
        for (const gdi::RecordedCall& call : e.RecordedPaint(10000)) {
            if (call.op == gdi::RecordedCall::Op::Text) painted += QString::fromStdU16String(call.text) + "|";
        }
        EXPECT_TRUE(painted.contains("|" + c.letters + "|")) << painted.toStdString();
        core.SelectAll();
        EXPECT_EQ(core.CopyToMime()->text().toStdString(), ("Name: " + c.letters + " Ende").toStdString());
        core.SetTextSaveFormat("ANSI");
        core.CancelSelection();
        EXPECT_EQ(core.GetText(), "Name: " + c.bytes + " Ende");
    }
}

TEST(TextAccess, ReadOnlyRefusesEditsAndZoomKeepsItsLimits) {
    TShownEditor e;
    e.Type(QStringLiteral("fest"));
    e.edit.SetReadOnly(true);
    e.Type(QStringLiteral("x"));
    e.edit.Core().InsertText("y");
    e.Key(Qt::Key_Backspace);
    EXPECT_EQ(e.Plain(), "fest");
    e.edit.SetZooming(5);
    EXPECT_EQ(e.edit.Zooming(), 10);
    e.edit.SetZooming(200);
    EXPECT_EQ(e.edit.Zooming(), 200);
}

namespace {

// Types the pages, one page break between them.
void TypePages(TShownEditor& e, std::initializer_list<const char*> pages) {
    for (const char* page : pages) {
        if (page != *pages.begin()) e.Key(Qt::Key_Return, Qt::ControlModifier);
        e.Type(QString::fromUtf8(page));
    }
}

// Points the current printer at a PDF file in the folder; the file's name.
QString PrintIntoPdf(const QTemporaryDir& dir) {
    if (!gdi::SelectPrinter(gdi::PdfPrinterName())) return {};
    const QString pdf = dir.filePath(QStringLiteral("editor.pdf"));
    gdi::CurrentPrinter().SetOutputFile(pdf.toStdString());
    return pdf;
}

}  // namespace

TEST(EditorPrint, PageBreaksGiveOnePdfPageEachAndTheViewStays) {
    TShownEditor e;
    TypePages(e, {"Seite eins", "Seite zwei", "Seite drei"});
    QTemporaryDir dir;
    const QString pdf = PrintIntoPdf(dir);
    ASSERT_FALSE(pdf.isEmpty());
    e.edit.Core().PrintParameter().PageSides = rtsOdd;
    // The editor's header and footer events go to the engine, in place of one set there.
    std::vector<int32_t> headers, footers;
    bool stale = false;
    e.edit.Core().PrintParameter().OnPrintHeader = [&](gdi::Canvas&, int32_t, int32_t, int32_t, int32_t, int32_t) {
        stale = true;
    };
    e.edit.Core().PrintHeader = [&](gdi::Canvas&, int32_t page, int32_t, int32_t, int32_t, int32_t) {
        headers.push_back(page);
    };
    e.edit.Core().PrintFooter = [&](gdi::Canvas&, int32_t page, int32_t, int32_t, int32_t, int32_t) {
        footers.push_back(page);
    };
    EXPECT_EQ(e.edit.Core().Print(), 2);
    EXPECT_EQ(test::PdfPageCount(pdf), 2);
    EXPECT_EQ(headers, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(footers, headers);
    EXPECT_FALSE(stale);
    // Typing goes on where it was.
    e.Type(QStringLiteral("!"));
    EXPECT_EQ(e.Plain().substr(e.Plain().size() - 11), "Seite drei!");
}

TEST(EditorPrint, ThePrintCommandPrintsAllPagesOnTheCurrentPrinter) {
    TShownEditor e;
    TypePages(e, {"Seite eins", "Seite zwei"});
    QTemporaryDir dir;
    const QString pdf = PrintIntoPdf(dir);
    ASSERT_FALSE(pdf.isEmpty());
    uint8_t code = kRtCmdExecute;
    EXPECT_TRUE(e.edit.Commands().ExecuteCommand(code, kRtGroupView, 1));
    EXPECT_EQ(test::PdfPageCount(pdf), 2);
    EXPECT_FALSE(e.edit.Commands().IsCommandChecked(kRtGroupView, 1));  // one-shot
}
