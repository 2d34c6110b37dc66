// Vietnamese letters typed into the editor are kept as the Vietnamese code
// page spells them, a letter and its tone mark, and shown as one letter:
// each as Qt draws it in the same face and pixel size, at every zoom. The
// keys and the mouse never part a letter from its mark; Backspace after a
// letter with a tone mark takes the mark, as word processors do.
#include "EditorFixture.h"

#include "support/EditorMouse.h"
#include "support/LetterInk.h"
#include "support/WholeRepaint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Arial (at 48 points, the size of the measurements).
const char* const kArial48 = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs96 }";

struct TArialEditor : TShownEditor {
    explicit TArialEditor(int32_t zoom, QSize size = {1500, 1500}) {
        edit.Core().SetTextLoadFormat("RTF");
        edit.SetText(kArial48);
        edit.Attributes().SetSize(48);
        edit.resize(size);
        QCoreApplication::processEvents();
        edit.Core().SetWordWrap(true);  // at the window's width
        edit.SetZooming(zoom);
    }
    // The window point of a place in a paragraph's first line, and of its base line.
    QPoint Origin(int32_t par, int32_t offset) {
        TRtEditText& t = edit.Text();
        TParagraph* p = t.ParagraphByIndex(par);
        const TLine* line = p->firstLine;
        const int32_t x = t.CharIndexToX(p, p->firstLine, offset);
        return {t.ScaleByZoom(x + t.LeftInset), t.ScaleByZoom(line->yPos + line->baseLine - t.VertScroll + t.TopInset)};
    }
};

// The ink of each letter typed into an editor at a zoom: the letters stand
// three blanks apart (and three blanks in) in paragraphs of `perParagraph`,
// an empty paragraph between two, so that no letter's ink meets another's.
// The blanks are a point smaller: each letter is drawn on its own, between
// the grounds of the blanks or the line's end (where a mark reaching beside
// the letter's room was cut).
std::vector<::test::TLetterInk> ShownInks(const QStringList& letters, int32_t zoom, int perParagraph) {
    TArialEditor e(zoom);
    struct TPlace {
        int32_t par, from, to;  // the letter's bytes in its paragraph
    };
    std::vector<TPlace> places;
    int32_t par = 0;
    const TRtEditText& t = e.edit.Text();
    const auto offset = [&t] { return TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset); };
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (i > 0 && i % perParagraph == 0) {
            e.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            e.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            par += 2;
        }
        e.edit.Attributes().SetSize(47);
        e.Type(QStringLiteral("   "));
        e.edit.Attributes().SetSize(48);
        const int32_t from = offset();
        e.Type(letters[i]);
        places.push_back({par, from, offset()});
    }
    // The caret stands on a line of its own below.
    e.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    e.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const QImage shot = e.edit.Grab();
    const int32_t em = 64 * zoom / 100;
    std::vector<::test::TLetterInk> inks;
    for (const TPlace& place : places) {
        EXPECT_EQ(e.edit.Text().ParagraphByIndex(place.par)->firstLine->next, nullptr) << "a paragraph of letters wrapped";
        const QPoint origin = e.Origin(place.par, place.from);
        // From a quarter em before the letter's room to a quarter em after it (less than the blanks after it).
        const int right = e.Origin(place.par, place.to).x() + em / 4;
        inks.push_back(::test::InkAround(shot, origin, QRect(QPoint(origin.x() - em / 4, origin.y() - em * 5 / 4), QPoint(right, origin.y() + em / 2))));
    }
    return inks;
}

TEST(EditorClusters, EachVietnameseLetterTypedShowsAsQtDrawsItAtEveryZoom) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    const QStringList letters = ::test::VietnameseLetters();
    ASSERT_EQ(letters.size(), 146);
    const struct {
        int32_t zoom;
        int perParagraph, perEditor;
    } zooms[] = {{100, 12, 72}, {150, 8, 40}, {200, 6, 24}};
    for (const auto& z : zooms) {
        int differ = 0;
        for (qsizetype first = 0; first < letters.size(); first += z.perEditor) {
            const QStringList batch = letters.mid(first, z.perEditor);
            const std::vector<::test::TLetterInk> shown = ShownInks(batch, z.zoom, z.perParagraph);
            for (qsizetype i = 0; i < batch.size(); ++i) {
                const ::test::TLetterInk qt = ::test::QtLetterInk("Arial", 64 * z.zoom / 100, batch[i]);
                const bool agrees =
                    ::test::InkAgrees(shown[size_t(i)], qt) && ::test::InkReachesSidewaysAsFar(shown[size_t(i)], qt);
                differ += !agrees;
                EXPECT_TRUE(agrees) << batch[i].toStdString() << " at " << z.zoom << " %: " << shown[size_t(i)] << ", Qt: " << qt;
            }
        }
        EXPECT_EQ(differ, 0) << "letters that differ from Qt's at " << z.zoom << " %";
    }
}

// The tilde of ĩ reaches over the rooms of the letters beside it, each a run
// of its own (a smaller size): they keep their own ink whole, and typing
// next to ĩ shows what a paint of the whole view shows.
TEST(EditorClusters, TheLettersBesideAMarkReachingOutKeepTheirInk) {
    SKIP_UNLESS_ARIAL_IS_LIBERATION_SANS();
    TArialEditor e(100);
    e.edit.Attributes().SetSize(36);
    e.Type(QStringLiteral("  l"));
    e.edit.Attributes().SetSize(48);
    e.Type(QStringLiteral("ĩ"));
    e.edit.Attributes().SetSize(36);
    e.Type(QStringLiteral("l"));
    EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "typed";
    e.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    e.Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const QImage shot = e.edit.Grab();
    const ::test::TLetterInk qt = ::test::QtLetterInk("Arial", 48, "l");
    for (const int32_t offset : {2, 5}) {  // l, i and its tilde, l
        // The l's room, to two pixels either side, in the rows below the tilde.
        const QPoint origin = e.Origin(0, offset);
        const QRect below(QPoint(origin.x() - 2, origin.y() - 38), QPoint(e.Origin(0, offset + 1).x() + 2, origin.y() + 12));
        const ::test::TLetterInk l = ::test::InkAround(shot, origin, below);
        EXPECT_TRUE(::test::InkAgrees(l, qt) && ::test::InkReachesSidewaysAsFar(l, qt)) << offset << ": " << l << ", Qt: " << qt;
    }
    // Typing right after ĩ repaints part of the view.
    e.Key(Qt::Key_Up);
    e.Key(Qt::Key_Up);
    e.Key(Qt::Key_End);
    e.Key(Qt::Key_Left);
    e.edit.Attributes().SetSize(48);
    e.Type(QStringLiteral("n"));
    EXPECT_EQ(DifferenceFromAWholeRepaint(e.edit), "") << "typed after ĩ";
}

// Each letter typed is kept as the code page spells it: the letter and its
// tone mark in a Vietnamese variant of the font, measured as the cluster.
TEST(EditorClusters, ATypedLetterIsItsLetterAndToneMarkMeasuredAsOne) {
    TArialEditor e(100);
    e.Type(QStringLiteral("Nguyễn"));
    EXPECT_EQ(e.Letters().normalized(QString::NormalizationForm_C), QStringLiteral("Nguyễn"));
    TRtEditText& t = e.edit.Text();
    const TLine* line = t.FirstPar()->firstLine;
    ASSERT_EQ(line->Length(), 7u);
    EXPECT_EQ(t.Header().Fonts[t.GetAttr(line, 4).font].charset, 163);
    EXPECT_EQ(uint8_t(line->CharAt(5)), 0xDE);
    EXPECT_EQ(line->WidthAt(5), 1) << "the mark takes a unit, its letter the rest of the cluster";
    // A whole layout measures the same.
    std::vector<uint16_t> typed;
    for (uint32_t i = 0; i < line->Length(); ++i) typed.push_back(line->WidthAt(i));
    e.edit.Core().ReformatAll(true);
    line = t.FirstPar()->firstLine;
    for (uint32_t i = 0; i < line->Length(); ++i) EXPECT_EQ(line->WidthAt(i), typed[i]) << i;
}

// The keys and the mouse step over a letter with its mark; Backspace after
// it takes the mark (the letter stays, as typed before its mark), Delete
// before it takes it whole; one undo gives back each.
TEST(EditorClusters, KeysAndClicksTakeTheLetterWithItsMark) {
    TArialEditor e(100, {800, 300});
    e.Type(QStringLiteral("mỗi"));
    const auto cursor = [&e] {
        const TRtEditText& t = e.edit.Text();
        return TRtRTFText::OffsetInParagraph(t.Cursor.par, t.Cursor.line, t.Cursor.offset);
    };
    // m ô ~ i: the letter with its mark is offsets 1 to 3.
    ASSERT_EQ(cursor(), 4);
    e.Key(Qt::Key_Left);
    e.Key(Qt::Key_Left);
    EXPECT_EQ(cursor(), 1) << "Left stepped into the letter";
    e.Key(Qt::Key_Right, Qt::ShiftModifier);
    int32_t start = 0, length = 0;
    ASSERT_TRUE(e.edit.Text().GetSelPosLen(start, length));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 2) << "Shift+Right selects the letter and its mark";
    e.Key(Qt::Key_End);
    e.Key(Qt::Key_Left);
    EXPECT_EQ(cursor(), 3);
    // A click anywhere on the letter lands before or after it.
    const int y = test::PointOfCursor(e.edit, 0).y();
    for (int x = 0; x < 200; ++x) EXPECT_NE(e.edit.Core().IndexAtPoint(x, y), 2) << x;
    e.Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(e.Letters(), QStringLiteral("môi"));
    e.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(e.Letters().normalized(QString::NormalizationForm_C), QStringLiteral("mỗi"));
    e.Key(Qt::Key_Home);
    e.Key(Qt::Key_Right);
    e.Key(Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(e.Letters(), QStringLiteral("mi"));
}

}  // namespace
