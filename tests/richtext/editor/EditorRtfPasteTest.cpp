// RTF of other programs pasted at a place, as the word processors it comes
// from put it in: every RTF text ends its last paragraph with "\par", and
// that last paragraph joins the text after the place (a paste ending in an
// empty paragraph, a copy of whole paragraphs, ends with a paragraph end);
// the text after the place keeps its paragraph's look, the pasted paragraphs
// before the last keep theirs, and what is typed right after the paste
// takes the look of the pasted text's end. One undo gives the text back.
// The fixtures are what LibreOffice, AbiWord and pandoc wrote
// (tests/fixtures/richtext-paste/README.md).
#include "EditorFixture.h"

#include "support/EditorMouse.h"
#include "support/PreeditPixels.h"

#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

QByteArray PasteFixture(const char* name) {
    QFile file(QStringLiteral(ZORBIT_FIXTURES_DIR "/richtext-paste/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Two centred paragraphs in Arial 12, "Beta" bold.
const char* const kPasteTarget = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\plain\\f0\\fs24 Alpha {\\b Beta} Gamma Delta"
                            "\\par\\pard\\qc\\plain\\f0\\fs24 Epsilon}";

enum class TPastePlace { OverAWordMidLine, AtALinesEnd, IntoAnEmptyText };

void PreparePlace(TShownEditor& e, TPastePlace place) {
    if (place == TPastePlace::IntoAnEmptyText) return;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText(kPasteTarget);
    if (place == TPastePlace::OverAWordMidLine) {
        test::DoubleClick(e.edit, test::PointOfCursor(e.edit, 8));
        ASSERT_EQ(e.Selected(), "Beta");
    } else {
        e.Key(Qt::Key_Home, Qt::ControlModifier);
        e.Key(Qt::Key_End);
    }
}

void PasteWithCtrlV(TShownEditor& e, const QByteArray& rtf) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setText(QStringLiteral("Hello bold world\n"));
    QGuiApplication::clipboard()->setMimeData(data);
    e.Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
}

// Each paragraph's text, its alignment (c or l) and a left indent, "|" between them.
std::string ParagraphsAndLooks(TShownEditor& e) {
    std::string all;
    for (const TParagraph* p = e.edit.Text().FirstPar(); p; p = p->next) {
        if (!all.empty()) all += '|';
        all += TRtRTFText::ParagraphString(p) + (p->align == paralCenter ? "[c" : p->align == paralLeft ? "[l" : "[?");
        all += (p->leftIndent ? "+" + std::to_string(p->leftIndent) : std::string()) + "]";
    }
    return all;
}

// Each character with its look, each paragraph with its own.
std::string TextAndLooks(TShownEditor& e) {
    TRtEditText& t = e.edit.Text();
    std::string s;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        s += "[" + std::to_string(p->align) + "," + std::to_string(p->leftIndent) + "," +
             std::to_string(p->markAttr.font) + "/" + std::to_string(p->markAttr.size) + "]";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                const TAttr a = t.GetAttr(l, i);
                s += l->CharAt(uint32_t(i));
                s += "{" + t.Header().Fonts[a.font].name + "," + std::to_string(a.size) + "," +
                     std::to_string(a.style & (afsBold | afsItalic)) + "}";
            }
        }
        s += "\n";
    }
    return s;
}

// The font, size and style of the one "X" of the text.
std::string LookOfTypedX(TShownEditor& e) {
    TRtEditText& t = e.edit.Text();
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        const size_t at = TRtRTFText::ParagraphString(p).find('X');
        if (at == std::string::npos) continue;
        int32_t offset = int32_t(at);
        const TAttr a = t.GetAttr(TRtRTFText::LocateInParagraph(p, offset), offset);
        return t.Header().Fonts[a.font].name + " " + std::to_string(a.size) + (a.Has(afsBold) ? " bold" : "") +
               (a.Has(afsItalic) ? " italic" : "");
    }
    return "no X";
}

}  // namespace

TEST(EditorRtfPaste, TheLastPastedParagraphJoinsTheTextAfterThePlaceAndTypingTakesThePastedLook) {
    const struct Case {
        const char* fixture;
        TPastePlace place;
        const char* paragraphs;
        const char* typedLook;
    } cases[] = {
        // One paragraph.
        {"pandoc-one.rtf", TPastePlace::OverAWordMidLine, "Alpha Hello bold world Gamma Delta[c]|Epsilon[c]", "Helvetica 12"},
        {"libreoffice-one.rtf", TPastePlace::OverAWordMidLine, "Alpha Hello bold world Gamma Delta[c]|Epsilon[c]",
         "Liberation Serif 12"},
        {"abiword-one.rtf", TPastePlace::OverAWordMidLine, "Alpha Hello bold world Gamma Delta[c]|Epsilon[c]", "Arial 16"},
        {"pandoc-one.rtf", TPastePlace::AtALinesEnd, "Alpha Beta Gamma DeltaHello bold world[c]|Epsilon[c]", "Helvetica 12"},
        {"abiword-one.rtf", TPastePlace::AtALinesEnd, "Alpha Beta Gamma DeltaHello bold world[c]|Epsilon[c]", "Arial 16"},
        {"libreoffice-one.rtf", TPastePlace::IntoAnEmptyText, "Hello bold world[l]", "Liberation Serif 12"},
        {"abiword-one.rtf", TPastePlace::IntoAnEmptyText, "Hello bold world[l]", "Arial 16"},
        // Several: the middle one keeps its indent, the last takes the look of the text it joins.
        {"pandoc-three.rtf", TPastePlace::OverAWordMidLine,
         "Alpha Hello bold world[c]|Second line here[l+720]|Third Gamma Delta[c]|Epsilon[c]", "Helvetica 12"},
        {"libreoffice-three.rtf", TPastePlace::OverAWordMidLine,
         "Alpha Hello bold world[c]|Second line here[l+720]|Third Gamma Delta[c]|Epsilon[c]", "Liberation Serif 12"},
        {"abiword-three.rtf", TPastePlace::AtALinesEnd,
         "Alpha Beta Gamma DeltaHello bold world[c]|Second line here[l+720]|Third[l]|Epsilon[c]", "Arial 16"},
        {"pandoc-three.rtf", TPastePlace::IntoAnEmptyText, "Hello bold world[l]|Second line here[l+720]|Third[l]",
         "Helvetica 12"},
        // Ending in a paragraph mark: the text after the place starts the next paragraph.
        {"libreoffice-mark.rtf", TPastePlace::OverAWordMidLine, "Alpha Hello bold world[c]| Gamma Delta[c]|Epsilon[c]",
         "Liberation Serif 12"},
        {"abiword-mark.rtf", TPastePlace::OverAWordMidLine, "Alpha Hello bold world[c]| Gamma Delta[c]|Epsilon[c]",
         "Arial 16"},
        {"abiword-mark.rtf", TPastePlace::AtALinesEnd, "Alpha Beta Gamma DeltaHello bold world[c]|[c]|Epsilon[c]", "Arial 16"},
        {"libreoffice-mark.rtf", TPastePlace::IntoAnEmptyText, "Hello bold world[l]|[l]", "Liberation Serif 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + ", place " + std::to_string(int(c.place)));
        const QByteArray rtf = PasteFixture(c.fixture);
        {
            TShownEditor e;
            ASSERT_NO_FATAL_FAILURE(PreparePlace(e, c.place));
            PasteWithCtrlV(e, rtf);
            EXPECT_EQ(ParagraphsAndLooks(e), c.paragraphs);
            e.Type(QStringLiteral("X"));
            EXPECT_EQ(LookOfTypedX(e), c.typedLook);
        }
        {
            TShownEditor e;
            ASSERT_NO_FATAL_FAILURE(PreparePlace(e, c.place));
            const std::string before = TextAndLooks(e);
            PasteWithCtrlV(e, rtf);
            e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
            EXPECT_EQ(TextAndLooks(e), before);
        }
    }
}

namespace {

// What the text shows: its paragraphs, "|" between them, a field as what it
// shows in "<>" (the letters a result of several scripts, or of none its
// code page holds, has as they are), each letter as UTF-8.
std::string ShownWithFields(TShownEditor& e) {
    TRtEditText& t = e.edit.Text();
    QString shown;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        if (p != t.FirstPar()) shown += u'|';
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                const TAttr a = t.GetAttr(l, i);
                const int32_t charset = std::max(0, t.Header().Fonts[a.font].charset);
                const TTextObj* ref = a.Has(afsIsObject) ? t.ObjRefs().GetItem(a.reference) : nullptr;
                auto* field = ref ? dynamic_cast<TRtObjectField*>(ref->object) : nullptr;
                if (!field) {
                    shown += WideToQString(CharsetToWide(std::string(1, l->CharAt(uint32_t(i))), uint8_t(charset)));
                    continue;
                }
                std::string text;
                field->GetFieldText(false, text);
                shown += u'<' + WideToQString(field->ShowsWideResult(text) ? field->ResultWide
                                                                           : CharsetToWide(text, uint8_t(charset))) + u'>';
            }
        }
    }
    return shown.toStdString();
}

}  // namespace

// RTF of writers beyond the word processors pasted into an empty text: a
// spreadsheet's cells without a font table in a font that the text's RTF
// names, a tab given as its byte, form fields showing their data, an
// equation without a result its arguments, WordArt's text as a paragraph,
// the date word as a date field.
TEST(EditorRtfPaste, RtfOfOtherWritersShowsWhatItMeans) {
    const struct Case {
        const char* rtf;
        const char* shown;
    } cases[] = {
        {"{\\rtf\\ansi\n{\n\\trowd\\trgaph30\\trleft-30\\trrh256\\clvertalb\\cellx1934\\clvertalb\\cellx2494\\pard\\plain\\intbl\n"
         "\\ql Brot\\cell\\qr 3,40\\cell\\row\n}\n}\n",
         "Brot|3,40|"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0 Milk\t20\\par}", "Milk\t20"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Gr\\'f6\\'dfe: {\\field{\\*\\fldinst { FORMDROPDOWN }{\\*\\formfield{\\fftype2"
         "\\ffres1{\\*\\ffl klein}{\\*\\ffl mittel}}}}{\\fldrslt {klein}}} Bio: {\\field{\\*\\fldinst { FORMCHECKBOX }"
         "{\\*\\formfield{\\fftype1\\ffres1}}}{\\fldrslt }}\\par}",
         "Größe: <mittel> Bio: <■>"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 A {\\field{\\*\\fldinst{ EQ \\\\F(a,b)}}{\\fldrslt }} B\\par}", "A <a/b> B"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 A {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom600\\shpwr3"
         "{\\sp{\\sn shapeType}{\\sv 136}}{\\sp{\\sn gtextUNICODE}{\\sv MUSTER}}}} B\\par}",
         "A |MUSTER| B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        TShownEditor e;
        PasteWithCtrlV(e, QByteArray(c.rtf));
        EXPECT_EQ(ShownWithFields(e), c.shown);
        // Every font the text stands in is named in the text's RTF.
        e.edit.Core().SetTextSaveFormat("RTF");
        const std::string rtf = e.edit.Core().GetText();
        EXPECT_EQ(rtf.find("{\\fonttbl}"), rtf.npos) << rtf;
        for (const TParagraph* p = e.edit.Text().FirstPar(); p; p = p->next) {
            for (const TLine* l = p->firstLine; l; l = l->next) {
                for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                    EXPECT_FALSE(e.edit.Text().Header().Fonts[e.edit.Text().GetAttr(l, i).font].name.empty()) << i;
                }
            }
        }
    }
}

// A ruby (LibreOffice's phonetic guide) pasted shows its base letters, which
// the Japanese code page of their font holds, in the room measured for them:
// the caret after the paste stands behind the last letter drawn, and
// painting widens nothing.
TEST(EditorRtfPaste, ARubysLettersTakeTheRoomTheyAreDrawnIn) {
    TShownEditor e;
    PasteWithCtrlV(e, PasteFixture("libreoffice-ruby.rtf"));
    TRtEditText& t = e.edit.Text();
    ASSERT_EQ(TRtRTFText::ParagraphString(t.FirstPar()), "A \x01 B") << "the ruby a field";
    const int32_t measured = t.CharIndexToX(t.FirstPar(), t.FirstPar()->firstLine, 3);
    const QImage shown = e.edit.Grab();
    EXPECT_EQ(t.CharIndexToX(t.FirstPar(), t.FirstPar()->firstLine, 3), measured) << "the paint widened the ruby";
    const QRect caret = CaretInView(e.edit);
    int inkEnd = -1;
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!caret.contains(x, y) && qGray(shown.pixel(x, y)) < 128) inkEnd = std::max(inkEnd, x);
    EXPECT_GT(inkEnd, 0);
    EXPECT_LE(inkEnd, caret.left() + 1) << "the caret stands before the ink of the last letter";
}

// Bytes that spell no letter (U+FFFD: 0x80 and 0xA0 alone in Shift-JIS)
// differ all the same: RTF of one pasted over the other makes an undo step
// of its own, which Ctrl+Z takes back alone, not the letter typed before it.
TEST(EditorRtfPaste, APasteOfABytesOfNoLetterOverAnotherIsAStepOfItsOwn) {
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Mincho;}}\\f1 ab\\'80cd}");
    const auto bytes = [&e] { return TRtRTFText::ParagraphString(e.edit.Text().FirstPar()); };
    e.Key(Qt::Key_End, Qt::ControlModifier);
    e.Key(Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    e.edit.Text().SetSelection(2, 1);
    PasteWithCtrlV(e, "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'a0}");
    ASSERT_EQ(bytes(), "ab\xa0" "cdx");
    e.edit.Core().Undo();
    EXPECT_EQ(bytes(), "ab\x80" "cdx");
    e.edit.Core().Undo();
    EXPECT_EQ(bytes(), "ab\x80" "cd");
}
