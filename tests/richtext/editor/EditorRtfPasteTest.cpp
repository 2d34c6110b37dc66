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
