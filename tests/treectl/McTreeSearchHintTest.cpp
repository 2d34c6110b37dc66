// Typing to search the tree, and the line hints over cut-off texts.
#include "TreeTesting.h"

#include "treectl/support/McHintWindow.h"

#include "foundation/Codepage1252.h"

#include <gtest/gtest.h>

#include <QtCore/QCollator>
#include <QtCore/QLocale>

#include <iterator>
#include <random>

TEST(McTreeSearch, TypedTextFindsItemsAlsoInCollapsedBranches) {
    TreeWindow w;
    w.tree->SetIncrementalSearch(true);
    w.Build({"apple", "fruit-", "  ABACUS", "cherry"});
    std::string pressed;
    w.tree->OnKeyPress = [&](TCustomMcTree&, char16_t& key) { pressed += static_cast<char>(key); };
    w.Type("ab");
    EXPECT_EQ(w.Focused(), "ABACUS") << "any case, in a collapsed branch";
    EXPECT_EQ(w.Rows(), "apple fruit ABACUS cherry") << "its branch opened";
    EXPECT_EQ(pressed, "ab") << "OnKeyPress sees every key";
    EXPECT_EQ(Interval(w.View().SearchTimer()), 500);
    Fire(w.View().SearchTimer());
    EXPECT_EQ(w.View().SearchText(), "ab") << "a key came since the search began";
    Fire(w.View().SearchTimer());
    EXPECT_EQ(w.View().SearchText(), "") << "a tick without a key forgets the text";
    w.Type("c");
    EXPECT_EQ(w.Focused(), "cherry");

    Fire(w.View().SearchTimer());
    w.Type("ab");
    w.Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(w.View().SearchText(), "a");
    EXPECT_EQ(w.Focused(), "apple") << "Backspace widens the search";
    w.Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(w.View().SearchText(), "");
}

// Names that keep letters beyond the code page are searched by their
// letters, in any case, as the single-byte ones are.
TEST(McTreeSearch, LettersBeyondWesternEurope) {
    TreeWindow w;
    w.tree->SetIncrementalSearch(true);
    std::vector<std::string> lines;
    for (const char* name : {"Zürich", "Łódź", "  łąka-", "    Ωμέγα", "Москва", "Öl"}) {
        const QString text = QString::fromUtf8(name);
        const qsizetype indent = text.size() - text.trimmed().size();
        lines.push_back(std::string(static_cast<size_t>(indent), ' ') + UnicodeToMarkedAnsi(text.trimmed()));
    }
    w.Build(lines);
    const auto type = [&](const char* letters) {
        for (const QChar c : QString::fromUtf8(letters)) w.Key(Qt::Key_A, Qt::NoModifier, QString(c));
        const std::string focused = w.Focused();
        w.Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
        return MarkedAnsiToUnicode(focused).toStdString();
    };
    EXPECT_EQ(type("ŁĄ"), "łąka");
    EXPECT_EQ(type("ωμ"), "Ωμέγα") << "in a collapsed branch";
    EXPECT_EQ(type("мос"), "Москва");
    EXPECT_EQ(type("öl"), "Öl");
    EXPECT_EQ(type("zü"), "Zürich");
    EXPECT_EQ(type("ł"), "Łódź");
}

// A blank is typed text like any other: names with blanks are found past them.
TEST(McTreeSearch, ABlankIsPartOfTheTypedText) {
    TreeWindow w;
    w.tree->SetIncrementalSearch(true);
    w.Build({"Meine Bilder", "Meinung", "Mein Ordner", "Mein Ort"});
    w.Type("Mein");
    EXPECT_EQ(w.Focused(), "Meine Bilder");
    w.Type(" o");
    EXPECT_EQ(w.View().SearchText(), "Mein o");
    EXPECT_EQ(w.Focused(), "Mein Ordner");
    w.Type("rt");
    EXPECT_EQ(w.Focused(), "Mein Ort");
    w.Key(Qt::Key_Tab, Qt::NoModifier, QString(QChar(9)));
    EXPECT_EQ(w.View().SearchText(), "Mein ort") << "a control character is not typed text";
}

namespace {

// The plain way: the first item in display order whose first characters,
// as many as were typed, the locale's collation finds equal to the typed
// text without regard to case.
TMcTreeItem* FirstBeginningWith(TMcTree& tree, const QString& typed) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (TMcTreeItem* item : tree.AllItems()) {
        const QString text = MarkedAnsiToUnicode(item->Text());
        if (text.size() >= typed.size() && collator.compare(text.left(typed.size()), typed) == 0) return item;
    }
    return nullptr;
}

// Pieces of names: letters of many scripts in both cases, blanks,
// punctuation, and what the collation takes for other letters (ß, ſ,
// Turkish i, combining marks, ligatures, full-width and kana).
const char* const kPieces[] = {"a", "A", "b", "Ab", "ab ", "Łą", "łĄ", "ż", "Ω", "ω", "ς", "σ", "Юг", "юГ", "中", "文",
                               "ß", "ss", "ſ", "İ", "ı", "I", "i", "e\u0301", "é", "ﬁ", "fi", "Ａ", "あ", "ア", "-", ".",
                               " ", "0", "9", "Ö", "ö", "æ", "Ĳ", "ij", "aa", "å", "þ", "th"};

QString Piece(std::mt19937& random) { return QString::fromUtf8(kPieces[random() % std::size(kPieces)]); }

}  // namespace

// Random names, typed texts, Backspace and changes of the tree between the
// keys, under several locales: the search keys beside the list of all items
// answer what comparing every text gives, and a key that lengthens the
// search finds what a search from the start finds.
TEST(McTreeSearch, KeysFindWhatComparingEveryTextFinds) {
    for (const char* locale : {"de_DE", "pl_PL", "el_GR", "tr_TR", "da_DK", "zh_CN"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        std::mt19937 random(19);
        TreeWindow w;
        w.tree->SetIncrementalSearch(true);
        const auto name = [&] {
            QString text;
            for (uint32_t k = 1 + random() % 5; k > 0; --k) text += Piece(random);
            return UnicodeToMarkedAnsi(text);
        };
        std::vector<std::string> lines;
        for (int i = 0; i < 300; ++i) lines.push_back(std::string(i % 7 == 0 ? "" : "  ") + name());
        w.Build(lines);
        for (int step = 0; step < 400; ++step) {
            const uint32_t what = random() % 10;
            if (what == 0) {
                w.Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
            } else if (what == 1) {
                w.Key(Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
            } else if (what == 2) {
                w.tree->AllItems().At(static_cast<int32_t>(random() % 300))->SetText(name());
            } else {
                const QString piece = Piece(random);
                for (const QChar c : piece) w.Key(Qt::Key_A, Qt::NoModifier, QString(c));
            }
            const QString typed = MarkedAnsiToUnicode(w.View().SearchText());
            if (typed.isEmpty() || what == 2) continue;
            TMcTreeItem* expected = FirstBeginningWith(*w.tree, typed);
            if (!expected) continue;
            ASSERT_EQ(w.tree->FocusedItem(), expected)
                << locale << ", step " << step << ": typed \"" << typed.toStdString() << "\", found \""
                << MarkedAnsiToUnicode(w.Focused()).toStdString() << "\", expected \""
                << MarkedAnsiToUnicode(expected->Text()).toStdString() << "\"";
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST(McTreeHints, LineHintsOverCutOffTexts) {
    TreeWindow w(104);
    w.Build({"short", "a text far too long for the narrow tree"});
    ASSERT_EQ(w.tree->Settings().LineHintMode, THintModes::shmLong);
    auto hover = [&](const char* text) {
        MoveTo(&w.View(), w.RowPoint(text, 30));
        Fire(w.View().LineHintTimer());
        return w.View().HintedItem() ? w.View().HintedItem()->Text() : std::string("-");
    };
    EXPECT_EQ(hover("short"), "-") << "a text that fits";
    EXPECT_EQ(hover("a text far too long for the narrow tree"), "a text far too long for the narrow tree");
    ASSERT_NE(w.View().LineHintWindow(), nullptr);
    EXPECT_EQ(w.View().LineHintWindow()->Text(), "a text far too long for the narrow tree");
    EXPECT_EQ(w.View().LineHintWindow()->pos(), w.View().mapToGlobal(QPoint(w.Find("short")->TextLeft, 17)))
        << "laid over the row's text";

    w.tree->SetLeftPosition(30);
    ASSERT_EQ(w.tree->LeftPosition(), 30);
    w.Paint();
    EXPECT_EQ(hover("short"), "short") << "scrolled partly out of view on the left";

    w.tree->SetHideHintOnTimer(true);
    w.tree->SetLineHintTimeout(0);
    hover("short");
    MoveTo(&w.View(), w.RowPoint("a text far too long for the narrow tree", 30));
    Fire(w.View().LineHintTimer());
    EXPECT_NE(w.View().HintedItem(), nullptr);
    EXPECT_EQ(Interval(w.View().LineHintTimer()), 2500) << "no timeout of its own: the hint hide pause";
    Fire(w.View().LineHintTimer());
    EXPECT_EQ(w.View().HintedItem(), nullptr);

    w.tree->OnShowLineHint = [](TCustomMcTree&, TMcTreeItem*, std::string&, TMcHintWindow&, QPoint, bool& show) {
        show = false;
    };
    EXPECT_EQ(hover("short"), "-") << "the handler refuses";
}
