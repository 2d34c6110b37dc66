// Plain text from another program whose letters no one code page holds
// (Polish, Greek, Cyrillic beside Western letters) is read in as one chain
// of paragraphs. On random texts, places and clipboard texts it gives what
// putting the same letters in as typed gives: the same characters in the
// same fonts and looks, the same paragraphs, the cursor behind the text, and
// an undo that gives back the text as it was; in an editor that wraps at the
// window as in one that does not, and in a box of limited height, where the
// letters are typed so that typing stops at the full box.
#include "EditorFixture.h"

#include "richtext/model/Paragraph.h"
#include "richtext/model/TextOptions.h"
#include "support/Screenshot.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const char16_t* const kWords[] = {u"Łódź", u"żółć", u"Ωμέγα", u"λόγος", u"Жук", u"щука", u"Straße", u"café",
                                  u"3,14", u"zł", u"中", u"a\tb", u"x"};

QString RandomText(std::mt19937& random) {
    QString text;
    const int words = 1 + int(random() % 40);
    for (int i = 0; i < words; ++i) {
        text += QString::fromUtf16(kWords[random() % std::size(kWords)]);
        const uint32_t gap = random() % 8;
        text += gap == 0 ? QStringLiteral("\n") : gap == 1 ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    return text;
}

// Paragraphs of words, some bold or larger, the cursor at a random place.
void FillAndPlace(TShownEditor& e, uint32_t seed) {
    std::mt19937 random(seed);
    TRtEditText& t = e.edit.Text();
    const int paragraphs = 1 + int(random() % 4);
    for (int p = 0; p < paragraphs; ++p) {
        if (p > 0) e.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        e.Type(QStringLiteral("Zeile %1 mit Text").arg(p));
    }
    t.Cursor = {t.FirstPar(), t.FirstPar()->firstLine, 0};
    t.SetCursorToIndex(int32_t(random() % 60));
}

// Each character with its look, each paragraph with its own, and the cursor.
std::string Dump(TShownEditor& e) {
    TRtEditText& t = e.edit.Text();
    std::string s;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        s += "[" + std::to_string(p->flags & ~pfChanged) + "," + std::to_string(p->leftIndent) + "," +
             std::to_string(p->align) + "," + std::to_string(p->markAttr.font) + "/" +
             std::to_string(p->markAttr.size) + "]";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                const TAttr a = t.GetAttr(l, i);
                s += l->CharAt(uint32_t(i));
                s += "{" + std::to_string(a.font) + "," + std::to_string(a.size) + "," + std::to_string(a.style) + "}";
            }
        }
        s += "\n";
    }
    return s + "cursor " + std::to_string(t.GetCursorIndex());
}

}  // namespace

TEST(EditorWidePaste, GivesWhatPuttingTheLettersInAsTypedGives) {
    const struct {
        const char* name;
        uint8_t boxModes;
    } setUps[] = {{"unwrapped", 0}, {"wrapped at the window", rtemLimitTextWidth}, {"box of limited height", rtemLimitTextHeight}};
    // Two windows serve every round: a window costs more to make than a
    // round. Each round starts from the text emptied by Ctrl+A and Delete,
    // with the font table of a fresh editor, so that fonts are numbered as
    // there in the order the round takes them.
    TShownEditor typed, pasted;
    const auto freshFonts = typed.edit.Text().Header().Fonts;
    const auto startAt = [&freshFonts](TShownEditor& e, uint8_t boxModes, uint32_t seed) {
        e.edit.Core().SetEditBoxModes(0);
        e.Key(Qt::Key_A, Qt::ControlModifier);
        e.Key(Qt::Key_Delete);
        EXPECT_EQ(e.Letters(), QString());
        e.edit.Text().Header().Fonts = freshFonts;
        e.edit.Core().SetEditBoxModes(boxModes);
        FillAndPlace(e, seed);
    };
    for (const auto& setUp : setUps) {
        SCOPED_TRACE(setUp.name);
        std::mt19937 random(20261213u);
        for (int round = 0; round < 30; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const uint32_t seed = uint32_t(random());
            const QString text = RandomText(random);

            startAt(typed, setUp.boxModes, seed);
            QString typedText = text;
            typedText.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
            typed.edit.Core().InputWide(typedText.toStdU16String());

            startAt(pasted, setUp.boxModes, seed);
            std::string before = Dump(pasted);
            // Undone, a paste at the text's start leaves the cursor past the
            // end of the first paragraph given back, as Qt's editor does,
            // where what was pasted starts with letters.
            TRtEditText& t = pasted.edit.Text();
            if (t.GetCursorIndex() == 0 && !text.startsWith(QLatin1Char('\r')) && !text.startsWith(QLatin1Char('\n'))) {
                const int32_t first = TRtRTFText::ParagraphLength(t.FirstPar());
                const std::string cursor = std::to_string(t.FirstPar()->next ? first + 1 : first);
                before.replace(before.rfind("cursor 0"), std::string::npos, "cursor " + cursor);
            }
            pasted.edit.Core().ClipboardOptions |= rtcoDontAutoAppendSpace;
            auto* data = new QMimeData;
            data->setText(text);
            QGuiApplication::clipboard()->setMimeData(data);
            pasted.edit.PasteFromClipboard();

            ASSERT_EQ(Dump(pasted), Dump(typed)) << text.toStdString();
            EXPECT_EQ(pasted.Letters(), typed.Letters());
            pasted.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
            EXPECT_EQ(Dump(pasted), before) << text.toStdString();
        }
    }
}

// A pasted line of one script stays in one font: a letter goes in the font
// variant of the letter before it where that holds it too (blanks, digits,
// "ó" after "ż"), so that the line is not cut into runs at every letter that
// another code page holds as well; a new line starts in the font itself.
TEST(EditorWidePaste, ALineOfOneScriptStaysInOneFont) {
    TShownEditor e;
    TRtEditText& t = e.edit.Text();
    auto* data = new QMimeData;
    data->setText(QStringLiteral("Zażółć gęślą 5,5 zł\nGrüße Ωμέγα 3 €"));
    QGuiApplication::clipboard()->setMimeData(data);
    e.edit.PasteFromClipboard();
    std::vector<std::string> runs;  // per paragraph: each character's charset, a letter per change
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        std::string changes;
        int32_t last = -2;
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
                const int32_t charset = t.Header().Fonts[t.GetAttr(l, i).font].charset;
                if (charset != last) changes += std::to_string(std::max(0, charset)) + "@" + std::to_string(i) + " ";
                last = charset;
            }
        }
        runs.push_back(changes);
    }
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0], "0@0 238@2 ") << "Za, then the rest in the Central European variant";
    EXPECT_EQ(runs[1], "0@0 161@6 ") << "Grüße, then the rest in the Greek variant";
    EXPECT_EQ(e.Letters(), QStringLiteral("Zażółć gęślą 5,5 zł|Grüße Ωμέγα 3 €"));
    SaveScreenshot(e.edit, QStringLiteral("pasted-lines-of-one-script"), true);
}
