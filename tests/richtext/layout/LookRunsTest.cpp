// Characters of one look are changed and copied as runs where they went one
// by one: the attributes, widths and lines come out as they did one
// character at a time, on random lines of mixed looks measured with real fonts.
#include "LayoutFixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

// A text laid out with the fonts' own widths.
struct TRealText {
    // Declared before the text, so it is destroyed after it: the text works with the canvas
    // through a pointer.
    gdi::RecordingCanvas canvas{CapsAt(96), gdi::DeviceKind::Screen};
    TRtRTFTextInput text;
    TRealText() {
        text.SetCanvas(&canvas);
        TTextHeader& h = text.Header();
        // Look draws font indexes from 0 to 3, so four fonts are asked for here. Times New Roman
        // is entered twice because the character set is part of what tells two fonts apart.
        h.FindOrAddFont("Arial", 0);
        h.FindOrAddFont("Courier New", 0);
        h.FindOrAddFont("Times New Roman", 204);  // Cyrillic
        h.FindOrAddFont("Times New Roman", 0);
        SetWidthInChars(text, 30);
    }
};

// Draws looks, lines and changes from one seeded generator. Two objects with the same seed give
// the same results as long as they get the same calls in the same order; the tests use this to
// fill two texts alike.
class TRandomLooks {
public:
    explicit TRandomLooks(uint32_t seed) : random_(seed) {}
    // Gives 0 to n - 1, and n must be above 0. The remainder is used rather than a standard
    // distribution, whose results may differ between libraries, so a seed named in a failure
    // replays the same case everywhere.
    int Pick(int n) { return int(random_() % uint32_t(n)); }

    TAttr Look() {
        TAttr a;
        a.font = uint8_t(Pick(4));
        // Sizes run from 6 to 35, which leaves out the special size 0.
        a.size = uint8_t(6 + Pick(30));
        static const uint32_t kStyles[] = {0, afsBold, afsItalic | afsUnderline, afsHidden, afsSuper, afsDelete};
        a.style = kStyles[Pick(int(std::size(kStyles)))];
        a.textColor = uint8_t(Pick(3));
        a.reference = Pick(5) == 0 ? 1 + Pick(3) : 0;
        return a;
    }

    // Characters of Western, Polish and Cyrillic letters (in their code
    // pages' bytes), blanks and tabs, in runs of random looks.
    void FillLine(TRtRTFText& text, TLine* line, int32_t length) {
        static const char kChars[] = "ab cdefXYZ\t.,\xB3\xF3\xBF\xE6\xC6\xE4";
        line->EnsureRoom(uint32_t(length), 8);
        TAttr look = Look();
        for (int32_t i = 0; i < length; ++i) {
            // A new look is drawn for about one character in six, so runs of several characters
            // with one look are common, but single ones occur too.
            if (Pick(6) == 0) look = Look();
            // The - 1 leaves out the terminating zero of the array.
            line->MutableText()[i] = kChars[Pick(int(sizeof(kChars) - 1))];
            // The length grows before PutAttr, so the look goes to a character the line already
            // holds.
            line->SetLength(uint32_t(i + 1));
            text.PutAttr(line, i, look);
        }
    }

    // Gives the mask through the parameter and the source attribute as the result. The last two
    // masks combine two changes, as in 0x0041 = 0x0001 | 0x0040, so that changes made together are
    // tried as well.
    TAttr Change(uint16_t& mask) {
        static const uint16_t kMasks[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0040, 0x0400, 0x0080, 0x0100,
                                          0x0200, 0x0003, 0x0041};
        mask = kMasks[Pick(int(std::size(kMasks)))];
        TAttr source = Look();
        source.style = Pick(2) ? afsBold : afsItalic | afsHidden;
        return source;
    }

private:
    std::mt19937 random_;
};

std::string Described(TRtRTFText& text, const TLine* line) {
    std::ostringstream out;
    out << line->Length() << " h" << line->height << " b" << line->baseLine << " f" << line->flags << ":";
    // Goes one place past the last character where the capacity allows, because the slot at the
    // end of a line has a format too. A line of 3 characters gives four entries, the last with -1
    // for its character.
    for (uint32_t i = 0; i <= line->Length() && i < line->Capacity(); ++i) {
        const TAttr a = text.GetAttr(line, int32_t(i));
        // The cast keeps bytes from 0x80 up from printing as negative numbers, where the extra
        // slot's -1 could be mistaken for one of them.
        out << ' ' << (i < line->Length() ? int(uint8_t(line->CharAt(i))) : -1) << '.' << a.style << '.' << int(a.font)
            << '.' << int(a.size) << '.' << int(a.textColor) << '.' << a.width << '.' << a.height << '.' << a.baseLine
            << '.' << a.reference;
    }
    return out.str();
}

std::string LinesOfText(TRtRTFText& text) {
    std::string all;
    for (TParagraph* p = text.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) all += Described(text, l) + "\n";
    }
    // The size of the font table is compared as well, so a change that adds a font on one path but
    // not on the other shows up.
    return all + "fonts " + std::to_string(text.Header().Fonts.size());
}

}  // namespace

TEST(LookRuns, ARunChangesAsEachOfItsCharactersWould) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        TRealText runs;
        TRealText single;
        // This generator decides the settings, the change and the range, while separate ones
        // seeded with seed + 1000 fill the lines. The lines can thus be drawn twice without
        // disturbing the other choices.
        TRandomLooks looks(seed);
        const bool hiddenShown = looks.Pick(3) == 0;
        const bool insertingObject = looks.Pick(4) == 0;
        const int32_t length = 1 + looks.Pick(60);
        TRandomLooks sameLooks(seed + 1000);
        sameLooks.FillLine(runs.text, runs.text.FirstPar()->firstLine, length);
        TRandomLooks sameLooks2(seed + 1000);
        sameLooks2.FillLine(single.text, single.text.FirstPar()->firstLine, length);
        for (TRealText* t : {&runs, &single}) {
            t->text.ShowHiddenText = hiddenShown;
            t->text.InsertingObject = insertingObject;
            t->text.CurrentAttr.width = 77;
        }
        // The two texts must be equal before the change, or a difference afterwards would say
        // nothing about it.
        ASSERT_EQ(LinesOfText(runs.text), LinesOfText(single.text));
        uint16_t mask = 0;
        const TAttr source = looks.Change(mask);
        const uint32_t from = uint32_t(looks.Pick(length));
        // The range excludes its end and may be empty. With length 10 and from 7, Pick(4) gives 0
        // to 3, so to lies between 7 and 10.
        const uint32_t to = from + uint32_t(looks.Pick(length - int32_t(from) + 1));
        TLine* line = runs.text.FirstPar()->firstLine;
        runs.text.ModifyCharAttrs(line, from, to, mask, source);
        TLine* each = single.text.FirstPar()->firstLine;
        for (uint32_t i = from; i < to; ++i) {
            TAttr a = single.text.GetAttr(each, int32_t(i));
            // Works on a copy of the attribute, so the result has to be put back into the line by
            // PutAttr.
            single.text.ModifyCharAttr(each, a, mask, source, &each->Text()[i]);
            single.text.PutAttr(each, int32_t(i), a);
        }
        EXPECT_EQ(LinesOfText(runs.text), LinesOfText(single.text)) << "seed " << seed << ", mask " << mask;
    }
}

// A paragraph held in pieces of mixed looks, with deleted characters and
// objects, wraps into the same lines as the same characters held one to a
// piece, each piece of one look.
TEST(LookRuns, LinesCopiedInRunsHoldWhatLinesCopiedCharacterByCharacterHold) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        TRealText runs;
        TRealText single;
        TRandomLooks looks(seed);
        const int32_t length = 1 + looks.Pick(200);
        const bool noWrap = looks.Pick(4) == 0;
        TLine* whole = runs.text.FirstPar()->firstLine;
        looks.FillLine(runs.text, whole, length);
        // Every few characters an object of its own.
        for (int32_t i = 0; i < length; i += 1 + looks.Pick(40)) {
            TAttr a = runs.text.GetAttr(whole, i);
            a.style |= afsIsObject;
            whole->SetCharAt(uint32_t(i), kObjectChar);
            runs.text.PutAttr(whole, i, a);
        }
        // The split may fall at 0 or at the full length, so the ends of the line are tried as well
        // as its middle.
        runs.text.SplitLinePiece(whole, looks.Pick(length + 1));
        // The same characters, one to a piece.
        TParagraph* par = single.text.FirstPar();
        TLine* piece = par->firstLine;
        for (const TLine* l = runs.text.FirstPar()->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                // The paragraph's own empty line takes the first character; a new piece is
                // inserted only for those that follow.
                if (piece->Length() > 0) {
                    TLine* next = piece;
                    single.text.InsertLine(next, 4);
                    piece = next;
                }
                piece->EnsureRoom(1, 4);
                piece->MutableText()[0] = l->CharAt(i);
                piece->SetLength(1);
                // The attribute is turned into a format by the text that will hold it. A format
                // taken straight from the other text's line would refer to that text's formats.
                piece->FillFormat(single.text.FormatOf(runs.text.GetAttr(l, int32_t(i))));
                piece->SetWidthAt(0, l->WidthAt(i));
                // The slot after the last character gets the same format, since it is read when
                // lines are described and compared.
                piece->SetFormatAt(1, piece->FormatAt(0));
            }
        }
        for (TRealText* t : {&runs, &single}) {
            if (noWrap) t->text.FirstPar()->flags |= pfNoWrap;
            t->text.CursorTrackingSuspended = true;
            // Wrapping works from the characters' widths, so both paragraphs are measured first.
            t->text.MeasurePar(t->text.FirstPar());
            uint8_t change = 0;
            t->text.WrapParagraph(t->text.FirstPar(), false, change);
        }
        EXPECT_EQ(LinesOfText(runs.text), LinesOfText(single.text)) << "seed " << seed;
    }
}
