// The find and replace dialogs on an editor: searching down and up,
// replacing once and all, and the not-found notice.
#include "EditorFixture.h"

#include "richtext/editor/widgets/RtFindDialog.h"

#include <QtCore/QMimeData>

#include <gtest/gtest.h>

namespace {

struct TDialogEditor : TShownEditor {
    int32_t notFound = 0;
    TDialogEditor() {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText("{\\rtf1\\ansi Preis 5 Euro, preis 7 Euro\\par Preisliste Preis\\par}");
        edit.Text().SetCursorToIndex(0);
    }
    template <typename D>
    void Prepare(D& dialog, const char* find, uint32_t options) {
        dialog.SetEditor(&edit);
        dialog.OnNotFound = [this](QWidget*) { ++notFound; };
        dialog.SetFindText(QString::fromUtf8(find));
        dialog.SetOptions(options);
    }
};

}  // namespace

TEST(FindDialog, FindsDownAndUpAndTellsWhenNothingIsLeft) {
    TDialogEditor e;
    TRtFindDialog dialog;
    e.Prepare(dialog, "preis", frDown | frWholeWord | frMatchCase);
    ASSERT_TRUE(dialog.FindNext());
    EXPECT_EQ(e.edit.Core().Finder().FoundPosition(), 14);
    EXPECT_FALSE(dialog.FindNext());  // "Preisliste" is no whole word, the rest is upper case
    EXPECT_EQ(e.notFound, 1);
    EXPECT_EQ(e.Selected(), "preis");  // the selection stays

    dialog.SetOptions(frWholeWord);  // up, any case
    ASSERT_TRUE(dialog.FindNext());
    EXPECT_EQ(e.edit.Core().Finder().FoundPosition(), 0);
}

TEST(FindDialog, ReplacesOnceAndAll) {
    TDialogEditor e;
    TRtReplaceDialog dialog;
    e.Prepare(dialog, "Euro", frDown);
    dialog.SetReplaceText(QStringLiteral("€"));
    ASSERT_TRUE(dialog.ReplaceNext());
    EXPECT_EQ(e.Plain(), "Preis 5 €, preis 7 Euro|Preisliste Preis|");
    EXPECT_EQ(e.Selected(), "€");

    e.edit.Text().SetCursorToIndex(0);
    dialog.SetFindText(QStringLiteral("preis"));
    dialog.SetReplaceText(QStringLiteral("Betrag"));
    dialog.SetOptions(frDown | frWholeWord);
    EXPECT_EQ(dialog.ReplaceAll(), 3);
    EXPECT_EQ(e.Plain(), "Betrag 5 €, Betrag 7 Euro|Preisliste Betrag|");
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Preis 5 €, preis 7 Euro|Preisliste Preis|");
    dialog.SetFindText(QStringLiteral("Dollar"));
    EXPECT_EQ(dialog.ReplaceAll(), 0);
    EXPECT_EQ(e.notFound, 1);
}

TEST(FindDialog, ComparesCharactersOfEveryCodePageAndReplacesWithThem) {
    // "żółw" and "ŻÓŁW" in a Central European variant of Arial, "Grüße" in the Western one.
    TDialogEditor e;
    e.edit.SetText(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Arial;}}\\f0 Ein \\f1 \\'bf\\'f3\\'b3w\\f0  und "
        "\\f1 \\'af\\'d3\\'a3W\\f0 , Gr\\'fc\\'dfe\\par}");
    const auto text = [&e] {
        e.edit.Core().SelectAll();
        return e.edit.Core().CopyToMime()->text().trimmed().toStdString();
    };
    ASSERT_EQ(text(), "Ein żółw und ŻÓŁW, Grüße");
    struct TCase {
        const char* find;
        uint32_t options;
        int32_t position;  // -1: not found
    } const cases[] = {
        {"ŻÓŁW", frDown, 4},
        {"żółw", frDown | frMatchCase, 4},
        {"ŻÓŁW", frDown | frMatchCase, 13},
        {"ół", frDown | frWholeWord, -1},
        {"GRÜßE", frDown | frWholeWord, 19},
        {"¿ó³w", frDown, -1},  // the same bytes read as Windows-1252 are other letters
    };
    TRtFindDialog find;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.find);
        e.Prepare(find, c.find, c.options);
        e.edit.Text().SetCursorToIndex(0);
        ASSERT_EQ(find.FindNext(), c.position >= 0);
        if (c.position >= 0) EXPECT_EQ(e.edit.Core().Finder().FoundPosition(), c.position);
    }

    TRtReplaceDialog replace;
    e.Prepare(replace, "żółw", frDown);
    replace.SetReplaceText(QStringLiteral("łoś"));
    e.edit.Text().SetCursorToIndex(0);
    ASSERT_TRUE(replace.ReplaceNext());
    EXPECT_EQ(e.edit.Core().CopyToMime()->text().toStdString(), "łoś");
    replace.SetFindText(QStringLiteral("grüße"));
    replace.SetReplaceText(QStringLiteral("Grüße, ŻÓŁW"));  // ß stays Western, the rest takes the variant
    EXPECT_EQ(replace.ReplaceAll(), 1);
    EXPECT_EQ(text(), "Ein łoś und ŻÓŁW, Grüße, ŻÓŁW");
    e.edit.Text().SetCursorToIndex(0);
    e.Prepare(find, "żółw", frDown);
    ASSERT_TRUE(find.FindNext());
    ASSERT_TRUE(find.FindNext());
    EXPECT_EQ(e.edit.Core().Finder().FoundPosition(), 25);
}

TEST(FindDialog, ReplaceReplacesOnlyAHitOfTheFindText) {
    TDialogEditor e;
    TRtReplaceDialog dialog;
    e.Prepare(dialog, "Euro", frDown | frMatchCase);
    dialog.SetReplaceText(QStringLiteral("€"));
    ASSERT_TRUE(dialog.FindNext());
    EXPECT_EQ(e.Selected(), "Euro");
    // The user selects another word, forwards or backwards, and presses
    // Replace: it stays; no hit follows it.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        if (backwards) {
            e.edit.Text().SetSelection(0, 0);
            e.edit.Text().SetCursorToIndex(37);
            for (int i = 0; i < 10; ++i) e.Key(Qt::Key_Left, Qt::ShiftModifier);
        } else {
            e.edit.Text().SetSelection(27, 10);
        }
        ASSERT_EQ(e.Selected(), "Preisliste");
        EXPECT_FALSE(dialog.ReplaceNext());
        EXPECT_EQ(e.Plain(), "Preis 5 Euro, preis 7 Euro|Preisliste Preis|");
        EXPECT_EQ(e.notFound, 1 + int(backwards));
    }
    // More than a hit selected: the next hit after it is replaced.
    e.edit.Text().SetSelection(6, 6);
    ASSERT_EQ(e.Selected(), "5 Euro");
    EXPECT_TRUE(dialog.ReplaceNext());
    EXPECT_EQ(e.Plain(), "Preis 5 Euro, preis 7 €|Preisliste Preis|");
    // A word differing in case is no hit with match case.
    dialog.SetFindText(QStringLiteral("Preis"));
    dialog.SetOptions(frDown | frMatchCase | frWholeWord);
    e.edit.Text().SetSelection(14, 5);
    ASSERT_EQ(e.Selected(), "preis");
    EXPECT_TRUE(dialog.ReplaceNext());
    EXPECT_EQ(e.Plain(), "Preis 5 Euro, preis 7 €|Preisliste €|");
    // A selected hit is replaced where it is.
    dialog.SetFindText(QStringLiteral("Euro"));
    e.edit.Text().SetSelection(8, 4);
    EXPECT_TRUE(dialog.ReplaceNext());
    EXPECT_EQ(e.Plain(), "Preis 5 €, preis 7 €|Preisliste €|");
}

TEST(FindDialog, FinderReplaceReplacesTheWordFoundUnlessItWasSelected) {
    TDialogEditor e;
    EXPECT_FALSE(e.edit.Core().FinderReplace("x")) << "nothing found yet";
    EXPECT_EQ(e.edit.Core().PrepareFinder(), "Preis");
    EXPECT_EQ(e.edit.Core().PrepareFinder(), "5");
    ASSERT_TRUE(e.edit.Core().FinderReplace("f\xfcnf"));
    EXPECT_EQ(e.Plain(), "Preis fünf Euro, preis 7 Euro|Preisliste Preis|");
    EXPECT_EQ(e.edit.Core().PrepareFinder(), "Euro");
    ASSERT_TRUE(e.edit.Core().SelectFoundText());
    EXPECT_FALSE(e.edit.Core().FinderReplace("EUR")) << "the user sees the word and may have moved on";
    e.edit.Core().Undo();
    EXPECT_EQ(e.Plain(), "Preis 5 Euro, preis 7 Euro|Preisliste Preis|");
}

// A replacement that the find text matches again (match case off): each
// Replace goes on behind the text it put in, downwards and upwards, until
// no hit is left; Replace All replaces every hit once.
TEST(FindDialog, ReplaceGoesOnBehindAReplacementThatMatchesAgain) {
    struct TCase {
        const char* replacement;
        uint32_t options;
        std::vector<std::string> afterEachPress;
    } const cases[] = {
        {"EURO", frDown, {"EURO euro euro|", "EURO EURO euro|", "EURO EURO EURO|"}},
        {"EURO", 0, {"euro euro EURO|", "euro EURO EURO|", "EURO EURO EURO|"}},
        {"Euro euro", frDown, {"Euro euro euro euro|", "Euro euro Euro euro euro|", "Euro euro Euro euro Euro euro|"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.replacement) + ((c.options & frDown) ? ", down" : ", up"));
        TDialogEditor e;
        e.edit.SetText("{\\rtf1\\ansi euro euro euro\\par}");
        e.edit.Text().SetCursorToIndex((c.options & frDown) ? 0 : 14);
        TRtReplaceDialog dialog;
        e.Prepare(dialog, "euro", c.options);
        dialog.SetReplaceText(QString::fromLatin1(c.replacement));
        for (const std::string& expected : c.afterEachPress) {
            ASSERT_TRUE(dialog.ReplaceNext());
            EXPECT_EQ(e.Plain(), expected);
        }
        EXPECT_FALSE(dialog.ReplaceNext());
        EXPECT_EQ(e.notFound, 1);
        EXPECT_EQ(e.Plain(), c.afterEachPress.back());

        e.edit.SetText("{\\rtf1\\ansi euro euro euro\\par}");
        e.edit.Text().SetCursorToIndex(0);
        dialog.SetOptions(frDown);
        EXPECT_EQ(dialog.ReplaceAll(), 3);
        EXPECT_EQ(e.Plain(), c.afterEachPress.back());
    }
}

// A Vietnamese word read from RTF keeps its letters as a letter and a tone
// mark (Windows-1258): the dialogs find it with every option, the find text
// precomposed or decomposed, and replace it once and all. Bytes: "Tiếng"
// 0-5, "Việt" 7-11, "tiếng" 14-19, "TIẾNG" 21-26.
TEST(FindDialog, FindsAndReplacesVietnameseWordsWithEveryOption) {
    TDialogEditor e;
    e.edit.SetText(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset163 Arial;}}\\f1 Ti\\'ea\\'ecng Vi\\'ea\\'f2t, "
        "ti\\'ea\\'ecng TI\\'ca\\'ecNG\\par}");
    const auto letters = [&e] {
        e.edit.Core().SelectAll();
        return e.edit.Core().CopyToMime()->text().trimmed().toStdString();
    };
    ASSERT_EQ(letters(), "Tiếng Việt, tiếng TIẾNG");
    struct TCase {
        const char* find;
        uint32_t options;
        int32_t position;  // -1: not found
        const char* selected;
    } const cases[] = {
        {"Tiếng", frDown, 0, "Tiếng"},
        {"Tie\u0302\u0301ng", frDown, 0, "Tiếng"},
        {"tiếng", frDown | frMatchCase, 14, "tiếng"},
        {"TIE\u0302\u0301NG", frDown | frMatchCase | frWholeWord, 21, "TIẾNG"},
        {"Việt", frDown | frWholeWord, 7, "Việt"},
        {"Tiếng", 0, 21, "TIẾNG"},
        {"Tiếng", frMatchCase, 0, "Tiếng"},
        {"tie\u0302\u0301ng", frWholeWord, 21, "TIẾNG"},
        {"iến", frDown | frWholeWord, -1, ""},
        {"Tiêng", frDown, -1, ""},
        {"Tiêng", 0, -1, ""},
    };
    TRtFindDialog find;
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.find) + ((c.options & frDown) ? ", down" : ", up"));
        e.Prepare(find, c.find, c.options);
        e.edit.Text().SetSelection(0, 0);
        e.edit.Text().SetCursorToIndex((c.options & frDown) ? 0 : 27);
        const int32_t missed = e.notFound;
        ASSERT_EQ(find.FindNext(), c.position >= 0);
        if (c.position < 0) {
            EXPECT_EQ(e.notFound, missed + 1);
            continue;
        }
        EXPECT_EQ(e.edit.Core().Finder().FoundPosition(), c.position);
        EXPECT_EQ(e.edit.Core().CopyToMime()->text().trimmed().toStdString(), c.selected);
    }

    TRtReplaceDialog replace;
    e.Prepare(replace, "tie\u0302\u0301ng", frDown);
    replace.SetReplaceText(QStringLiteral("Chữ"));
    e.edit.Text().SetCursorToIndex(0);
    ASSERT_TRUE(replace.ReplaceNext());
    EXPECT_EQ(letters(), "Chữ Việt, tiếng TIẾNG");
    e.edit.Text().SetCursorToIndex(0);
    EXPECT_EQ(replace.ReplaceAll(), 2);
    EXPECT_EQ(letters(), "Chữ Việt, Chữ Chữ");
    e.edit.Core().Undo();
    EXPECT_EQ(letters(), "Chữ Việt, tiếng TIẾNG");
}

// The tail of one Chinese letter and the lead of the next spell another
// letter (GBK D6 D0 CE C4 "中文", D0 CE "形"): the dialogs find no such hit
// and replace nothing.
TEST(FindDialog, FindsNoLetterAcrossTwoDoubleByteLetters) {
    TDialogEditor e;
    e.edit.SetText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}\\f1 \\'d6\\'d0\\'ce\\'c4 ok\\par}");
    TRtReplaceDialog replace;
    e.Prepare(replace, "形", frDown);
    replace.SetReplaceText(QStringLiteral("X"));
    e.edit.Text().SetCursorToIndex(0);
    EXPECT_FALSE(replace.FindNext());
    EXPECT_FALSE(replace.ReplaceNext());
    EXPECT_EQ(replace.ReplaceAll(), 0);
    EXPECT_EQ(e.notFound, 3);
    EXPECT_EQ(TRtRTFText::ParagraphString(e.edit.Text().FirstPar()), "\xd6\xd0\xce\xc4 ok");
}
