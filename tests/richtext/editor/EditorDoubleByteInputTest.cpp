// Chinese, Japanese and Korean letters typed, committed by an input method
// or pasted and dropped as plain text come in as RTF reading takes them when
// they come as "\u" codes: each as the two bytes of the double-byte code page
// that holds it, in a variant of the run's font with that charset. Written as
// RTF they read back the same. A letter that no code page holds (an emoji) is
// left out, and the note under the editor counts it, for typed letters too.
#include "EditorFixture.h"

#include "foundation/Letters.h"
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

#include <array>
#include <cstdio>
#include <functional>
#include <random>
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

// A paste of plain text checks once, over its whole text, whether the font
// at the cursor reads the text's Windows-1252 bytes as the same letters, and
// reads the text in as those bytes where it does: random texts of every
// script (whole and decomposed letters, marks alone, double-byte letters, a
// letter no code page holds), pasted after a letter of a font of each
// charset, come in as the same letters as the same text committed by an
// input method, which takes each letter on its own (in fonts that may
// differ: a pasted letter goes in the font of the letter before it where
// that holds it), and leave out as many.
TEST(EditorDoubleByteInput, RandomTextsPastedComeInAsCommittedTextComesIn) {
    const QStringList pool = {QStringLiteral("a"),      QStringLiteral("Z"),      QStringLiteral(" "),
                              QStringLiteral("é"),      QStringLiteral("e\u0301"), QStringLiteral("\u0301"),
                              QStringLiteral("\u0323"), QStringLiteral("ß€"),     QStringLiteral("σΩ"),
                              QStringLiteral("Жя"),     QStringLiteral("שׁ"),     QStringLiteral("ก"),
                              QStringLiteral("ệ"),      QStringLiteral("e\u0302\u0323"), QStringLiteral("中"),
                              QStringLiteral("あ"),     QStringLiteral("한"),     QStringLiteral("😀"),
                              QStringLiteral("Ł"),      QStringLiteral("ó")};
    const struct {
        int charset;
        const char* rtfLetter;
    } runs[] = {{0, "x"}, {134, "\\'d6\\'d0"}, {128, "\\'8a\\'bf"}, {129, "\\'c7\\'d1"}, {136, "\\'a4\\'a4"},
                {161, "\\'d9"}, {204, "\\'c6"}, {238, "\\'a3"}, {177, "\\'f9"}, {222, "\\'a1"}};
    std::mt19937 random(1712);
    TTellingEditor editors[2];
    for (int round = 0; round < 40; ++round) {
        const auto& run = runs[size_t(round) % std::size(runs)];
        QString text;
        for (int pieces = 1 + int(random() % 6); pieces > 0; --pieces) text += pool[qsizetype(random() % pool.size())];
        SCOPED_TRACE(testing::Message() << "charset " << run.charset << ": " << text.toStdString());
        QString texts[2];
        int64_t leftOut[2] = {0, 0};
        for (const int road : {1, 2}) {
            TTellingEditor& e = editors[road - 1];
            e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset" + std::to_string(run.charset) +
                           " Arial;}}\\f1\\fs24 " + run.rtfLetter + "}");
            e.Key(Qt::Key_End);
            const int64_t before = e.edit.Text().LettersLeftOut();
            kRoads[road].second(e, text);
            texts[road - 1] = e.Letters();
            leftOut[road - 1] = e.edit.Text().LettersLeftOut() - before;
        }
        EXPECT_EQ(texts[1].toStdString(), texts[0].toStdString());
        EXPECT_EQ(leftOut[1], leftOut[0]);
    }
}

// A word pasted right before a letter gets a blank after it only where both
// the word's last letter and that letter are of writing that parts its words
// with blanks: Latin and Korean do; Chinese, kana, Thai, full-width Latin
// letters and the length mark "ー" (of no script of its own) run on.
TEST(EditorDoubleByteInput, APastedWordGetsABlankOnlyBetweenWritingThatBlanksPart) {
    const struct {
        const char* text;
        int32_t at;  // letters before the place
        const char* pasted;
        const char* result;
    } cases[] = {
        {"abcd", 2, "XY", "abXY cd"},
        {"가나", 1, "다", "가다 나"},
        {"汉字", 1, "中文", "汉中文字"},
        {"ー", 0, "ー", "ーー"},
        {"ラー", 1, "ー", "ラーー"},
        {"ab", 1, "ー", "aーb"},
        {"ＡＢ", 1, "Ｃ", "ＡＣＢ"},
        {"กข", 1, "ค", "กคข"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TShownEditor e;
        e.Type(QString::fromUtf8(c.text));
        e.Key(Qt::Key_Home);
        for (int32_t i = 0; i < c.at; ++i) e.Key(Qt::Key_Right);
        auto* data = new QMimeData;
        data->setText(QString::fromUtf8(c.pasted));
        QGuiApplication::clipboard()->setMimeData(data);
        e.Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        EXPECT_EQ(e.Letters().toStdString(), c.result);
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

// What the editor saves reads back as the letters it shows, in double-byte
// mode too, where a letter's two bytes are marked apart (first and second
// byte) and so stand in two runs that differ only where RTF does not see it:
// the writer gives such a letter whole, in one look, and a letter of no
// letter (U+FFFD) once.
TEST(EditorDoubleByteInput, SavedLettersReadBackAsShownInEveryMode) {
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}{\\f2\\fcharset128 MS Gothic;}"
                            "{\\f3\\fcharset129 Gulim;}{\\f4\\fcharset136 MingLiU;}}\\f0\\fs24 ab \\f1\\'d6\\'d0\\'ce\\'c4 "
                            "\\f2\\'82\\'a0\\'b1\\u65533?C \\f3\\'c7\\'d1 \\f4\\'a4\\'a4\\f0  cd}";
    const QString shown = QStringLiteral("ab 中文 あｱ\uFFFDC 한 中 cd");
    for (const uint8_t mode : {uint8_t(0), uint8_t(rtdb_Enabled | rtdb_CalcCharWidth)}) {
        SCOPED_TRACE("double-byte mode " + std::to_string(mode));
        TShownEditor e;
        e.edit.Core().SetDBCSMode(mode);
        e.edit.Core().SetTextLoadFormat("RTF");
        e.edit.SetText(rtf);
        ASSERT_EQ(e.Letters(), shown);
        e.edit.Core().SetTextSaveFormat("RTF");
        const std::string saved = e.edit.Core().GetText();
        TShownEditor fresh;
        fresh.edit.Core().SetTextLoadFormat("RTF");
        fresh.edit.SetText(saved);
        EXPECT_EQ(fresh.Letters(), shown) << saved;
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

namespace {

// Paragraphs of random bytes in fonts of one byte a letter and of two
// (Simplified and Traditional Chinese, Japanese, Korean), as RTF: runs of
// bytes that may each start a letter, second bytes that read as "@" or a
// digit, blanks, digits, full stops and Latin letters.
std::string RandomDoubleByteRtf(std::mt19937& random) {
    static constexpr std::array<int, 5> kCharsets{0, 134, 128, 129, 136};
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl";
    for (size_t f = 0; f < kCharsets.size(); ++f) {
        rtf += "{\\f" + std::to_string(f) + "\\fcharset" + std::to_string(kCharsets[f]) + " Arial;}";
    }
    rtf += "}\\f0\\fs20 ";
    const bool letterRun = random() % 3 == 0;
    const int32_t length = 1 + int32_t(random() % (letterRun ? 600 : 200));
    for (int32_t i = 0; i < length;) {
        rtf += "\\f" + std::to_string(letterRun && random() % 4 != 0 ? 1 + random() % 4 : random() % 5);
        // Now and then runs of one font in two looks, which part a letter whose bytes they split.
        rtf += random() % 4 == 0 ? "\\b " : "\\b0 ";
        for (int32_t run = 1 + int32_t(random() % (letterRun ? 200 : 12)); run > 0 && i < length; --run, ++i) {
            uint8_t byte = 0;
            switch (letterRun ? (random() % 12 == 0 ? random() % 4 : 4) : random() % 6) {
            case 0: byte = " .,7"[random() % 4]; break;
            case 1: byte = random() % 2 == 0 ? uint8_t('@') : uint8_t(0x41 + random() % 0x1F); break;
            case 2: byte = uint8_t('0' + random() % 10); break;
            case 3: byte = uint8_t('a' + random() % 26); break;
            default: byte = uint8_t(0x81 + random() % 0x7E); break;
            }
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\'%02x", byte);
            rtf += escaped;
        }
    }
    return rtf + "}";
}

// The plain way: the paragraph's bytes, and for each whether it is the
// second byte of a letter, paired from the paragraph's start (a letter's
// two bytes of one look).
struct TPairedParagraph {
    std::string bytes;
    std::vector<bool> second;

    TPairedParagraph(const TRtRTFText& text, const TParagraph* par) {
        // A lead byte pairs with the next byte where that has its look.
        const auto look = [](TAttr a) {
            a.style &= ~(afsDBCSOne | afsDBCSTwo | afsParStyleMarks);
            a.width = 0;
            return a;
        };
        bool lead = false;
        TAttr leadLook;
        for (const TLine* l = par->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                bytes += l->CharAt(i);
                second.push_back(lead && look(a) == leadLook);
                const int32_t charset = text.Header().Fonts[a.font].charset;
                lead = !second.back() && charset > 0 && IsCharsetLeadByte(uint8_t(l->CharAt(i)), uint8_t(charset));
                leadLook = look(a);
            }
        }
    }
    int32_t Size() const { return int32_t(bytes.size()); }
    bool Blank(int32_t i) const { return bytes[size_t(i)] == ' ' || bytes[size_t(i)] == '\t'; }
    bool Digit(int32_t i) const { return bytes[size_t(i)] >= '0' && bytes[size_t(i)] <= '9'; }
    // Below "A" and no digit, unless the second byte of a letter.
    bool Delimiter(int32_t i) const { return !second[size_t(i)] && uint8_t(bytes[size_t(i)]) < 65 && !Digit(i); }
    bool EndsNumber(int32_t i) const {
        const char c = bytes[size_t(i)];
        if (Blank(i) || c == '"' || c == ';' || c == '!' || c == '?' || c == ':') return true;
        return (c == '.' || c == ',') && (i + 1 >= Size() || !Digit(i + 1));
    }

    // What a double click at a place selects, as paragraph offsets (none:
    // {-1, -1}); on a blank, also one after others, the word before it.
    std::pair<int32_t, int32_t> WordAt(int32_t at) const {
        int32_t blanks = at;
        while (at < Size() && !second[size_t(at)] && Blank(at) && blanks > 0 && !second[size_t(blanks - 1)] &&
               Blank(blanks - 1)) {
            --blanks;
        }
        if ((at == Size() || (!second[size_t(at)] && Blank(at))) && blanks > 0 && !Delimiter(blanks - 1)) {
            at = blanks - 1;
        } else if (at == Size()) {
            return {-1, -1};
        }
        int32_t begin = at, end = at + 1;
        if (Digit(at)) {
            while (begin > 0 && !Blank(begin - 1)) --begin;
            while (end < Size() && !EndsNumber(end)) ++end;
        } else if (!Delimiter(at)) {
            while (begin > 0 && !Delimiter(begin - 1)) --begin;
            while (end < Size() && !Delimiter(end)) ++end;
        }
        return {begin, end};
    }

    // Where Ctrl+Left (or Ctrl+Right) from a place inside a piece starting at
    // `start` and `length` long stops: over blanks, then over bytes of one
    // class (letters and digits, or other bytes), within the piece.
    int32_t WordStep(int32_t start, int32_t length, int32_t at, bool right) const {
        const auto white = [&](int32_t i) { return Blank(start + i); };
        const auto word = [&](int32_t i) {
            const auto c = uint8_t(bytes[size_t(start + i)]);
            return second[size_t(start + i)] || c > 64 || Digit(start + i);
        };
        if (!right) {
            while (at > 0 && white(at - 1)) --at;
            if (at > 0) {
                const bool w = word(at - 1);
                while (at > 0 && !white(at - 1) && word(at - 1) == w) --at;
            }
            return at;
        }
        while (at < length && white(at)) ++at;
        if (at < length) {
            const bool w = word(at);
            while (at < length && !white(at) && word(at) == w) ++at;
        }
        while (at < length && white(at)) ++at;
        return at;
    }
};

}  // namespace

// The word keys and a double click tell the second bytes of letters from
// the pieces around the place, not from the paragraph's start: from every
// place of random paragraphs of double-byte letters, wrapped at the window
// and cut anywhere (between a letter's bytes too), they stop where the
// pairing from the paragraph's start puts them.
TEST(EditorDoubleByteInput, WordKeysAndDoubleClicksStopWherePairingFromTheStartPutsThem) {
    std::mt19937 random(31);
    TShownEditor e;
    e.edit.resize(220, 300);
    e.edit.Core().SetWordWrap(true);
    e.edit.Core().SetTextLoadFormat("RTF");
    TRtEditText& t = e.edit.Text();
    int32_t checked = 0;
    for (int32_t round = 0; round < 40; ++round) {
        e.edit.SetText(RandomDoubleByteRtf(random));
        TParagraph* par = t.FirstPar();
        for (int32_t cuts = int32_t(random() % 8); cuts > 0; --cuts) {
            TLine* line = par->firstLine;
            for (int32_t skip = int32_t(random() % 6); skip > 0 && line->next; --skip) line = line->next;
            t.SplitLinePiece(line, int32_t(random() % (line->Length() + 1)));
        }
        const TPairedParagraph paired(t, par);
        int32_t start = 0;
        for (TLine* l = par->firstLine; l; start += int32_t(l->Length()), l = l->next) {
            const int32_t length = int32_t(l->Length());
            for (int32_t offset = 0; offset <= length; ++offset) {
                SCOPED_TRACE("round " + std::to_string(round) + ", offset " + std::to_string(offset) + " of the piece at " +
                             std::to_string(start) + " in " + std::to_string(paired.Size()) + " bytes");
                ++checked;
                ASSERT_TRUE(t.SelectWordAt(par, l, offset) || paired.WordAt(start + offset).first < 0);
                if (paired.WordAt(start + offset).first >= 0) {
                    ASSERT_EQ(std::pair(e.edit.Core().SelStart(), e.edit.Core().SelStart() + e.edit.Core().SelLength()),
                              paired.WordAt(start + offset));
                }
                e.edit.Core().CancelSelection();
                for (const bool right : {false, true}) {
                    if (right ? offset == length : offset == 0) continue;
                    t.Cursor = {par, l, offset};
                    right ? t.WordRight(1, false, false) : t.WordLeft(1, false, false);
                    const int32_t stop = paired.WordStep(start, length, offset, right);
                    // The cursor lands as every move lands it: the end of a cut piece is the next one's start, and never inside a letter.
                    TRtPosition expected{par, l, stop};
                    if (right && stop == length && l->next) expected = {par, l->next, 0};
                    t.MoveOutOfLetter(expected, false);
                    ASSERT_EQ(TRtRTFText::OffsetInParagraph(par, t.Cursor.line, t.Cursor.offset),
                              TRtRTFText::OffsetInParagraph(par, expected.line, expected.offset))
                        << (right ? "Ctrl+Right" : "Ctrl+Left");
                }
            }
        }
    }
    EXPECT_GT(checked, 5000);
}

// A click behind a wrapped line stays on that line, before its last letter,
// also where that letter is of two bytes (not between them, where a Right
// went nowhere, the place after them being the next line's start): a Right
// goes to the next line's start and another past the letter there.
TEST(EditorDoubleByteInput, AClickBehindAWrappedLineThatEndsInAChineseLetterStandsBeforeThatLetter) {
    TTellingEditor e;
    e.edit.Core().SetWordWrap(true);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f1\\fs24 ";
    for (int i = 0; i < 200; ++i) rtf += "\\u20013?";
    e.edit.SetText(rtf + "}");
    TRtEditText& t = e.edit.Text();
    int32_t checked = 0;
    int32_t lineStart = 0;
    for (TLine* line = t.FirstPar()->firstLine; line && line->next; line = line->next) {
        const int32_t end = lineStart + int32_t(line->Length());
        lineStart = end;
        const int y = t.ScaleByZoom(t.TopInset + line->yPos + line->height / 2 - t.VertScroll);
        if (y >= e.edit.viewport()->height()) break;
        SCOPED_TRACE(end);
        test::Click(e.edit, QPoint(e.edit.viewport()->width() - 1, y));
        EXPECT_EQ(e.edit.Core().CursorIndex(), end - 2);
        e.Key(Qt::Key_Right);
        EXPECT_EQ(e.edit.Core().CursorIndex(), end);
        e.Key(Qt::Key_Right);
        EXPECT_EQ(e.edit.Core().CursorIndex(), end + 2);
        ++checked;
    }
    EXPECT_GE(checked, 3);
}
