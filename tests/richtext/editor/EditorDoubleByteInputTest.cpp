// Chinese, Japanese and Korean letters typed, committed by an input method
// or pasted and dropped as plain text come in as RTF reading takes them when
// they come as "\u" codes: each as the two bytes of the double-byte code page
// that holds it, in a variant of the run's font with that charset. Written as
// RTF they read back the same. A letter that no code page holds (an emoji) is
// left out, and the note under the editor counts it, for typed letters too.
#include "EditorFixture.h"

#include "richtext/editor/widgets/RtLettersLeftOutNote.h"
#include "support/EditorMouse.h"
#include "support/FaceHolding.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kArial = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";

// An editor that starts in Arial, as the text dialog does.
struct TTellingEditor : TShownEditor {
    std::vector<qint64> told;
    TTellingEditor() {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText(std::string(kArial) + "}");
        QObject::connect(&edit, &TRtCustomRtfEdit::LettersLeftOut, [this](qint64 count) { told.push_back(count); });
        edit.Core().ClipboardOptions |= rtcoDontAutoAppendSpace;
    }
};

// Each letter of the text as its font's code page reads its bytes, with the
// name and charset of that font: "中@Arial/134".
std::vector<std::string> LettersWithFonts(const TRtRTFText& text) {
    std::vector<std::string> letters;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length();) {
                const TRtFontEntry& font = text.Header().Fonts[text.GetAttr(l, int32_t(i)).font];
                const uint8_t charset = uint8_t(std::max(0, font.charset));
                const size_t length = CharsetCharLength({l->Text(), l->Length()}, i, charset);
                const std::u16string letter = CharsetToWide({l->Text() + i, length}, charset);
                letters.push_back(QString::fromStdU16String(letter).toStdString() + "@" + font.name + "/" +
                                  std::to_string(charset));
                i += uint32_t(length);
            }
        }
    }
    return letters;
}

// The letters as RTF gives them by their codes, in the editor's font.
std::vector<std::string> AsRtfReadsThem(const QString& letters) {
    std::string rtf = kArial;
    for (const char16_t unit : letters.toStdU16String()) {
        rtf += unit < 128 ? std::string(1, char(unit)) : "\\u" + std::to_string(int16_t(unit)) + "?";
    }
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    e.edit.SetText(rtf + "}");
    return LettersWithFonts(e.edit.Text());
}

// Only the letters beyond ASCII: a blank between them goes in the run's own
// font when read and typed, in the font of the letter before when pasted.
std::vector<std::string> BeyondAscii(const std::vector<std::string>& letters) {
    std::vector<std::string> kept;
    for (const std::string& l : letters) {
        if (uint8_t(l[0]) >= 0x80) kept.push_back(l);
    }
    return kept;
}

// Every character's width in the layout, paragraphs parted by "|".
std::string Widths(const TRtRTFText& text) {
    std::string all;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) all += std::to_string(l->WidthAt(i)) + " ";
        }
        all += "|";
    }
    return all;
}

std::vector<std::string> Expected(const QString& letters, const char* font, int charset) {
    std::vector<std::string> expected;
    for (const QChar c : letters) {
        if (c.unicode() >= 0x80) expected.push_back(QString(c).toStdString() + "@" + font + "/" + std::to_string(charset));
    }
    return expected;
}

using TRoad = std::function<void(TTellingEditor&, const QString&)>;

const std::pair<const char*, TRoad> kRoads[] = {
    {"typed",
     [](TTellingEditor& e, const QString& text) {
         for (const char32_t letter : text.toUcs4()) e.Key(0, Qt::NoModifier, QString::fromUcs4(&letter, 1));
     }},
    {"committed by an input method", [](TTellingEditor& e, const QString& text) { e.Commit(text); }},
    {"pasted as plain text",
     [](TTellingEditor& e, const QString& text) {
         auto* data = new QMimeData;
         data->setText(text);
         QGuiApplication::clipboard()->setMimeData(data);
         e.Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
     }},
    {"dropped as plain text",
     [](TTellingEditor& e, const QString& text) {
         QMimeData data;
         data.setText(text);
         const QPoint at(20, 10);
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(e.edit.viewport(), &enter);
         QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(e.edit.viewport(), &drop);
     }},
    {"a UTF-8 text file dropped",
     [](TTellingEditor& e, const QString& text) {
         QTemporaryDir dir;
         const QString path = dir.filePath(QStringLiteral("zeilen.txt"));
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(text.toUtf8());
         file.close();
         e.edit.Core().AcceptFiles = true;
         ASSERT_TRUE(e.edit.Core().DropFile(path.toStdString(), 20, 10));
     }},
};

}  // namespace

TEST(EditorDoubleByteInput, LettersComeInAsRtfReadingTakesThemAndReadBackEqual) {
    const struct {
        const char* name;
        QString letters;
        const char* keyboard;  // the input language, or none
        int charset;
    } texts[] = {
        {"Simplified Chinese", QStringLiteral("简体中文，汉字"), nullptr, 134},
        {"Traditional Chinese (its letters are in the simplified code page too)", QStringLiteral("繁體中文"), nullptr, 134},
        // The font's own code page holds the sign too (Windows-1252 holds it as well).
        {"Traditional Chinese from a Taiwanese keyboard", QStringLiteral("繁體中文，漢字×2"), "zh_TW", 136},
        {"Japanese: Hiragana, Katakana and Kanji after them", QStringLiteral("ひらがな カタカナ 漢字です"), nullptr, 128},
        {"Korean", QStringLiteral("한국어 글자입니다"), nullptr, 129},
    };
    for (const auto& [road, bring] : kRoads) {
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(road) + ", " + t.name);
            TTellingEditor e;
            if (t.keyboard) e.edit.InputLanguageChanged(QLocale(QString::fromLatin1(t.keyboard)));
            bring(e, t.letters);
            const std::vector<std::string> letters = LettersWithFonts(e.edit.Text());
            EXPECT_EQ(BeyondAscii(letters), Expected(t.letters, "Arial", t.charset));
            if (!t.keyboard) EXPECT_EQ(BeyondAscii(letters), BeyondAscii(AsRtfReadsThem(t.letters)));
            EXPECT_TRUE(e.told.empty() || e.told == std::vector<qint64>{0});
            EXPECT_EQ(e.edit.Text().LettersLeftOut(), 0);
            // Measured as a whole layout measures them: each letter's bytes as the one letter they draw.
            const std::string widths = Widths(e.edit.Text());
            e.edit.Core().ReformatAll(true);
            EXPECT_EQ(Widths(e.edit.Text()), widths);

            e.edit.Core().SetTextSaveFormat("RTF");
            const std::string rtf = e.edit.GetText();
            TShownEditor back;
            back.edit.Core().SetTextLoadFormat("RTF");
            back.edit.SetText(rtf);
            EXPECT_EQ(LettersWithFonts(back.edit.Text()), letters) << rtf;
        }
    }
}

// Western letters brought after a letter of a font of another charset keep
// their letters by every road: "ó" is a lead byte in a Chinese font and "σ"
// in a Greek one, so each goes in a font whose charset holds it, as a typed
// one does; and the text is measured as a whole layout measures it.
TEST(EditorDoubleByteInput, WesternLettersAfterALetterOfAnotherCharsetStayTheirLetters) {
    const struct {
        int charset;
        const char* rtfLetter;  // one letter in the charset's code page
        QString letter;
    } runs[] = {
        {134, "\\'d6\\'d0", QStringLiteral("中")}, {128, "\\'8a\\'bf", QStringLiteral("漢")},
        {129, "\\'c7\\'d1", QStringLiteral("한")}, {136, "\\'a4\\'a4", QStringLiteral("中")},
        {161, "\\'d9", QStringLiteral("Ω")},         {204, "\\'c6", QStringLiteral("Ж")},
        {238, "\\'a3", QStringLiteral("Ł")},         {177, "\\'f9", QStringLiteral("ש")},
        {222, "\\'a1", QStringLiteral("ก")},         {0, "\\'e9", QStringLiteral("é")},
    };
    const QString western = QStringLiteral("Café ó ñ ß");
    for (const auto& [road, bring] : kRoads) {
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(road) + ", charset " + std::to_string(run.charset));
            TTellingEditor e;
            e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset" + std::to_string(run.charset) +
                           " Arial;}}\\f1\\fs24 " + run.rtfLetter + "}");
            e.Key(Qt::Key_End);
            bring(e, western);
            EXPECT_EQ(e.Letters(), run.letter + western);
            const std::string widths = Widths(e.edit.Text());
            e.edit.Core().ReformatAll(true);
            EXPECT_EQ(Widths(e.edit.Text()), widths);
        }
    }
}

// Each letter shows in the editor, in the room the layout gives it, wherever
// a face of the system holds it: Hangul too, from a face that fontconfig
// counts for no Korean ("Droid Sans Fallback" holds 가 and no other letter of
// the Korean text).
TEST(EditorDoubleByteInput, LettersShowInTheEditor) {
    const std::pair<const char*, QString> texts[] = {
        {"Simplified Chinese", QStringLiteral("简体中文汉字")},
        {"Japanese", QStringLiteral("ひらがな カタカナ 漢字です")},
        {"Korean", QStringLiteral("한국어 글자입니다")},
        {"Korean, one syllable", QStringLiteral("가")},
    };
    QString unheld;
    int checked = 0;
    for (const auto& [name, letters] : texts) {
        SCOPED_TRACE(name);
        if (!test::FacesHold(letters)) {
            unheld += QStringLiteral(" ") + letters;
            continue;
        }
        ++checked;
        const QList<uint> codes = letters.toUcs4();
        TTellingEditor e;
        e.Commit(letters);
        const QImage shot = e.edit.Grab();
        TRtEditText& t = e.edit.Text();
        const TLine* line = t.FirstPar()->firstLine;
        ASSERT_EQ(line->next, nullptr);
        const int top = t.ScaleByZoom(line->yPos - t.VertScroll + t.TopInset);
        const int bottom = t.ScaleByZoom(line->yPos + line->height - t.VertScroll + t.TopInset);
        int32_t at = 0;
        for (const uint code : codes) {
            const int32_t bytes = code < 0x80 ? 1 : 2;
            // Within the letter's room, less a pixel at each side for the caret.
            const int left = e.PointOfChar(at).x() - 1, right = e.PointOfChar(at + bytes).x() - 3;
            int ink = 0;
            for (int y = std::max(top, 0); y < std::min(bottom, shot.height()); ++y) {
                for (int x = left; x < right; ++x) ink += qGray(shot.pixel(x, y)) < 160;
            }
            if (code >= 0x80) EXPECT_GT(ink, 10) << "the letter at byte " << at << ", pixels " << left << ".." << right;
            at += bytes;
        }
    }
    test::SayUnheld(unheld);
    if (checked == 0) GTEST_SKIP() << "no face of this system holds Chinese, Japanese or Korean letters";
}

TEST(EditorDoubleByteInput, AnEmojiTypedOrCommittedIsCountedInTheNote) {
    for (const auto& road : {kRoads[0], kRoads[1]}) {
        SCOPED_TRACE(road.first);
        TTellingEditor e;
        TRtLettersLeftOutNote note;
        note.Follow(e.edit);
        road.second(e, QStringLiteral("中"));
        EXPECT_TRUE(note.Text().isEmpty());
        road.second(e, QStringLiteral("😀"));
        EXPECT_EQ(e.told, std::vector<qint64>{1});
        EXPECT_TRUE(note.Text().contains(QLatin1Char('1'))) << note.Text().toStdString();
        EXPECT_EQ(LettersWithFonts(e.edit.Text()), std::vector<std::string>{"中@Arial/134"});
    }
}

// A typed letter is one place for the mouse and the keys that edit: a click
// never lands between its bytes, Backspace and Delete take both, the arrow
// keys and Shift with them never stop between them, and typing over a
// selected letter replaces it whole; one undo gives back the text.
TEST(EditorDoubleByteInput, KeysTakeATypedLetterWhole) {
    for (const uint8_t mode : {uint8_t(0), uint8_t(rtdb_Enabled | rtdb_CalcCharWidth)}) {
        SCOPED_TRACE("double-byte mode " + std::to_string(mode));
        TTellingEditor e;
        e.edit.Core().SetDBCSMode(mode);
        const auto letters = [&e] { return QString::fromStdU16String(CharsetToWide(TRtRTFText::ParagraphString(e.edit.Text().FirstPar()), 134)); };
        e.Commit(QStringLiteral("中文字体"));
        // A click lands before or after a letter, never between its bytes.
        const int y = test::PointOfCursor(e.edit, 0).y();
        for (int x = 0; x < 150; ++x) EXPECT_EQ(e.edit.Core().IndexAtPoint(x, y) % 2, 0) << x;
        e.Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        EXPECT_EQ(letters(), QStringLiteral("中文字"));
        e.Key(Qt::Key_Left);
        EXPECT_EQ(e.edit.Text().GetCursorIndex(), 4);
        e.Key(Qt::Key_Left);
        e.Key(Qt::Key_Delete);
        EXPECT_EQ(letters(), QStringLiteral("中字"));
        e.Key(Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(e.edit.Core().SelLength(), 2);
        e.Commit(QStringLiteral("한"));
        EXPECT_EQ(BeyondAscii(LettersWithFonts(e.edit.Text())),
                  (std::vector<std::string>{"中@Arial/134", "한@Arial/129"}));
        e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        EXPECT_EQ(letters(), QStringLiteral("中字"));
    }
}

// The word keys, a double click and the right button's word take a letter of
// a double-byte code page whole, also where its second byte on its own reads
// as a word delimiter: "@" (0x40) in Japanese, Chinese and Taiwanese. Korean
// has no such letters (its second bytes below 0x80 are ASCII letters).
TEST(EditorDoubleByteInput, WordsTakeLettersWhole) {
    const struct {
        const char* name;
        int charset;
        const char* bytes;  // of the three letters as RTF gives them
        QString letters;
    } pages[] = {
        {"Japanese", 128, "\\'8b\\'40\\'8a\\'42\\'8e\\'40", QStringLiteral("機械察")},
        {"Simplified Chinese", 134, "\\'bb\\'40\\'d6\\'d0\\'b8\\'40", QStringLiteral("籃中窣")},
        {"Traditional Chinese", 136, "\\'a4\\'40\\'a4\\'a4\\'a5\\'40", QStringLiteral("一中世")},
        {"Korean", 129, "\\'81\\'41\\'c7\\'d1\\'81\\'61", QStringLiteral("갂한갵")},
    };
    for (const auto& page : pages) {
        for (const uint8_t mode : {uint8_t(0), uint8_t(rtdb_Enabled | rtdb_CalcCharWidth)}) {
            SCOPED_TRACE(std::string(page.name) + ", double-byte mode " + std::to_string(mode));
            // "ab " + the three letters (bytes 3 to 8) + " cd"
            TShownEditor e;
            e.edit.Core().SetDBCSMode(mode);
            e.edit.Core().SetTextLoadFormat("RTF");
            e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset" + std::to_string(page.charset) +
                           " Arial;}}\\f0\\fs24 ab \\f1" + page.bytes + "\\f0  cd}");
            ASSERT_EQ(e.Letters(), QStringLiteral("ab ") + page.letters + QStringLiteral(" cd"));
            TRtEditText& t = e.edit.Text();
            const auto selection = [&] { return std::pair{e.edit.Core().SelStart(), e.edit.Core().SelLength()}; };

            for (const int32_t letter : {3, 5}) {
                e.DoubleClick(e.PointOfChar(letter));
                EXPECT_EQ(selection(), std::pair(3, 6)) << "double click on the letter at " << letter;
            }
            const auto stops = [&](int key, int32_t from) {
                t.SetCursorToIndex(from);
                std::vector<int32_t> at;
                for (int i = 0; i < 3; ++i) {
                    e.Key(key, Qt::ControlModifier);
                    at.push_back(t.GetCursorIndex());
                }
                return at;
            };
            EXPECT_EQ(stops(Qt::Key_Right, 0), (std::vector<int32_t>{3, 10, 12}));
            EXPECT_EQ(stops(Qt::Key_Left, 12), (std::vector<int32_t>{10, 3, 0}));
            t.SetCursorToIndex(3);
            e.Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(selection(), std::pair(3, 7));
            e.Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
            e.Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(selection(), std::pair(0, 3)) << "back over the word to the text's start";

            std::string word;
            e.edit.Core().OnMouseDownRight = [&](TAttr&, std::string& w, int32_t, int32_t, int32_t, Qt::KeyboardModifiers) {
                word = w;
            };
            t.SetCursorToIndex(5);
            e.Key(Qt::Key_Menu);
            EXPECT_EQ(QString::fromStdU16String(CharsetToWide(word, uint8_t(page.charset))), page.letters);

            // (Without the selection the word keys above left: over one they take it.)
            e.edit.Core().CancelSelection();
            t.SetCursorToIndex(9);
            e.Key(Qt::Key_Backspace, Qt::ControlModifier, QStringLiteral("\b"));
            EXPECT_EQ(e.Letters(), QStringLiteral("ab  cd"));
            e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
            ASSERT_EQ(e.Letters(), QStringLiteral("ab ") + page.letters + QStringLiteral(" cd"));
            t.SetCursorToIndex(3);
            e.Key(Qt::Key_Delete, Qt::ControlModifier, QStringLiteral("\x7f"));
            EXPECT_EQ(e.Letters(), QStringLiteral("ab cd"));
        }
    }
}

// While only the edit fields may be changed, a double click in a field
// selects up to the field's delimiters, not up to a letter's second byte
// that reads as one ("«" 0xAB, "»" 0xBB).
TEST(EditorDoubleByteInput, ADoubleClickInAnEditFieldTakesLettersWhole) {
    TShownEditor e;
    e.edit.Core().SetTextLoadFormat("RTF");
    // "ab«" + 悪 (0x88 0xAB) 綾 (0x88 0xBB) + "»gh"
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 Arial;}}\\f0\\fs24 ab\\'ab\\f1\\'88\\'ab\\'88\\'bb\\f0\\'bbgh}");
    ASSERT_EQ(e.Letters(), QStringLiteral("ab«悪綾»gh"));
    e.edit.Core().SetProtectedProp(ppAllExceptForEditFields);
    for (const int32_t letter : {3, 5}) {
        e.DoubleClick(e.PointOfChar(letter));
        EXPECT_EQ(std::pair(e.edit.Core().SelStart(), e.edit.Core().SelLength()), std::pair(3, 4)) << letter;
    }
}
