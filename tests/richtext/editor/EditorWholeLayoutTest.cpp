// A change of the selection's look, and its undo and redo, lay the text out
// once where they laid it out twice (the changed paragraphs were measured and
// wrapped, and then the whole text again), and keep one undo record of the
// paragraphs' looks where they kept a copy of each paragraph. Random texts
// and random edits through the editor's keys and attribute object, in two
// editors side by side, one with both shortcuts and one without: after every
// step both hold the same text, attributes, lines, pages, cursor, selection
// and view, and each window shows what a paint of its whole view shows. The
// texts are those that once showed otherwise, and a few more.
#include "EditorFixture.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include "richtext/editor/RtSetModeControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Words of a few letters, some in Polish, Greek and Cyrillic (as RTF \u
// escapes), in runs of random looks; paragraphs of random lengths with hard
// page breaks, keep-with-next, line breaks, tabs, hidden text, tables with
// cells aligned at the top, centre or bottom, and in some texts numbered
// paragraphs or page-number fields.
class TRandomRtf {
public:
    explicit TRandomRtf(uint32_t seed) : random_(seed) {
        numbered_ = Pick(5) == 0;
        fields_ = Pick(5) == 0;
        alignedCells_ = Pick(3) == 0;
    }

    std::string Text() {
        std::string rtf =
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}"
            "{\\f2\\froman Times New Roman;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\f0\\fs20 ";
        const int paragraphs = 2 + Pick(16);
        for (int p = 0; p < paragraphs; ++p) {
            if (Pick(12) == 0) rtf += "\\page ";
            if (Pick(8) == 0) rtf += "\\keepn ";
            if (Pick(10) == 0) {
                rtf += Table();
                continue;
            }
            if (numbered_) rtf += "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}";
            rtf += Words(Pick(5) == 0 ? 40 + Pick(160) : Pick(14));
            if (fields_ && Pick(6) == 0) rtf += "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
            rtf += "\\par\\pard ";
        }
        return rtf + "}";
    }

private:
    std::mt19937 random_;
    bool numbered_ = false;
    bool fields_ = false;
    bool alignedCells_ = false;

    int Pick(int n) { return int(random_() % uint32_t(n)); }

    std::string Word() {
        static const char* const kWords[] = {"fox", "Haus", "lazy", "\\u321?\\u243?d\\u378?", "\\u937?\\u956?",
                                              "\\u1046?\\u1091?\\u1082?", "Zeile", "3,5", "jumps"};
        return kWords[Pick(int(std::size(kWords)))];
    }

    std::string Words(int count) {
        std::string s;
        for (int w = 0; w < count; ++w) {
            const int look = Pick(14);
            if (look == 0) s += "{\\b ";
            if (look == 1) s += "{\\i\\fs28 ";
            if (look == 2) s += "{\\f1\\cf1 ";
            if (look == 3) s += "{\\v ";
            if (look == 4) s += "{\\fs40\\f2 ";
            s += Word();
            if (look <= 4) s += "}";
            const int gap = Pick(20);
            s += gap == 0 ? "\\tab " : gap == 1 ? "\\line " : " ";
        }
        return s;
    }

    std::string Table() {
        std::string s;
        const int rows = 1 + Pick(2);
        for (int r = 0; r < rows; ++r) {
            static const char* const kAlign[] = {"", "\\clvertalc", "\\clvertalb"};
            const int aligns = alignedCells_ ? 3 : 1;
            s += std::string("\\trowd") + kAlign[Pick(aligns)] + "\\cellx2000" + kAlign[Pick(aligns)] +
                 "\\cellx4500\\intbl ";
            s += Words(1 + Pick(6)) + "\\cell " + Words(Pick(12)) + "\\cell\\row ";
        }
        return s + "\\pard ";
    }
};

// A place in the text: paragraph index, line in the paragraph, offset.
std::string PlaceOf(const TRtPosition& at) {
    if (!at.par) return "-";
    int32_t line = 0;
    for (const TLine* l = at.par->firstLine; l && l != at.line; l = l->next) ++line;
    return std::to_string(at.par->index) + "/" + std::to_string(line) + "/" + std::to_string(at.offset);
}

// Everything the two ways must agree on, once the lines that wait below
// the view have their places (as the page count gives them). A line's mark
// that it waits to be painted is left out: a whole layout leaves it on lines
// the whole window's paint showed, a layout as after an edit clears it on
// those it paints; the window check compares what both show.
std::string DescribedWhole(TRtEditText& t) {
    t.CompletePages();
    std::ostringstream out;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        out << "P" << p->index << " f" << p->flags << " s" << p->cellSpaceBefore << "/" << p->cellSpaceAfter << " n"
            << p->numberValue << " m" << p->markAttr.size << "/" << int(p->markAttr.font) << "/" << p->markAttr.style
            << "\n";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            out << " L" << l->Length() << " y" << l->yPos << " h" << l->height << " b" << l->baseLine << " p"
                << l->pageNumber << " a" << l->spaceAbove << " u" << l->spaceBelow << " j" << l->justFirst << "/"
                << l->justAdd << "/" << l->justRest << " f" << (l->flags & ~lfChanged) << ":";
            // The characters with their attributes, and the end entry.
            for (uint32_t i = 0; i <= l->Length() && i < l->Capacity(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                out << ' ' << (i < l->Length() ? int(uint8_t(l->CharAt(i))) : -1) << '.' << a.style << '.'
                    << int(a.font) << '.' << int(a.size) << '.' << int(a.textColor) << '.' << a.width << '.'
                    << a.height << '.' << a.baseLine << '.' << a.reference;
            }
            out << "\n";
        }
    }
    out << "cursor " << PlaceOf(t.Cursor) << " selection " << PlaceOf(t.SelStart) << " " << PlaceOf(t.SelEnd) << " "
        << t.SelDirection << " current " << t.CurrentAttr.size << "/" << int(t.CurrentAttr.font) << " view "
        << t.VertScroll << "," << t.HorzScroll << " height " << t.TotalHeight << " pages " << t.PageCount << "/"
        << t.CountPages() << " fonts " << t.Header().Fonts.size();
    return out.str();
}

// One editor of the pair.
struct TWholeLayoutSide : TShownEditor {
    explicit TWholeLayoutSide(bool shortcuts) {
        edit.Text().SetWholeLayoutShortcut(shortcuts);
        edit.Text().SetUndoneAsEditShortcut(shortcuts);
        edit.Text().LooksRecords = shortcuts;
        edit.Text().ReverseRecordsTakePieces = shortcuts;
    }
};

// The same random steps on both editors.
class TRandomSteps {
public:
    TRandomSteps(TWholeLayoutSide& fast, TWholeLayoutSide& plain, uint32_t seed) : fast_(fast), plain_(plain), random_(seed) {}

    std::string Step() {
        const int kind = Pick(12);
        // A change of the look half the time of the whole text.
        if (kind >= 3 && kind <= 7 && Pick(2) == 0) return SelectAll() + ", " + Step(kind);
        return Step(kind);
    }

private:
    TWholeLayoutSide& fast_;
    TWholeLayoutSide& plain_;
    std::mt19937 random_;

    int Pick(int n) { return int(random_() % uint32_t(n)); }

    std::string SelectAll() {
        return Both([](TWholeLayoutSide& s) { s.Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); }, "all");
    }

    std::string Step(int kind) {
        switch (kind) {
        case 0: return SelectAll();
        case 1:
        case 2: return Select();
        case 3: {
            const int size = 6 + Pick(40);
            return Both([size](TWholeLayoutSide& s) { s.edit.Attributes().SetSize(size); }, "size " + std::to_string(size));
        }
        case 4: {
            static const char* const kFonts[] = {"Arial", "Courier New", "Times New Roman"};
            const std::string font = kFonts[Pick(3)];
            return Both([font](TWholeLayoutSide& s) { s.edit.Attributes().SetFontName(font); }, "font " + font);
        }
        case 5: {
            const uint32_t style = Pick(2) ? afsBold : afsItalic | afsUnderline;
            return Both([style](TWholeLayoutSide& s) { s.edit.Attributes().SetStyle(style); }, "style");
        }
        case 6: {
            const int color = Pick(3);
            return Both([color](TWholeLayoutSide& s) { s.edit.Attributes().SetColor(color); }, "colour");
        }
        case 7: {
            const uint8_t align = uint8_t(Pick(4));
            return Both([align](TWholeLayoutSide& s) { s.edit.Attributes().SetAlignment(align); }, "alignment");
        }
        case 8:
        case 9: return Both([](TWholeLayoutSide& s) { s.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); }, "undo");
        case 10: return Both([](TWholeLayoutSide& s) { s.Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19")); }, "redo");
        default: {
            const QString letter = Pick(4) ? QStringLiteral("x") : QStringLiteral("\r");
            return Both([letter](TWholeLayoutSide& s) { s.Type(letter); }, "typed");
        }
        }
    }

    template <typename F>
    std::string Both(F step, const std::string& what) {
        step(fast_);
        step(plain_);
        QCoreApplication::processEvents();
        return what;
    }

    // From a random place, a random run of Shift moves: forwards or backwards.
    std::string Select() {
        const int32_t length = TextLength(fast_.edit.Text());
        const int32_t at = Pick(std::max(1, length + 1));
        std::string what = "select from " + std::to_string(at);
        Both([at](TWholeLayoutSide& s) { s.edit.Core().SetCursorIndex(at); }, what);
        static const int kMoves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
        const int moves = 1 + Pick(6);
        for (int m = 0; m < moves; ++m) {
            const int key = kMoves[Pick(int(std::size(kMoves)))];
            const Qt::KeyboardModifiers modifiers = Pick(4) == 0 ? Qt::ShiftModifier | Qt::ControlModifier : Qt::ShiftModifier;
            Both([&](TWholeLayoutSide& s) { s.Key(key, modifiers); }, what);
            what += " " + std::to_string(key);
        }
        return what;
    }
};

void Configure(TWholeLayoutSide& side, uint32_t seed, const std::string& rtf) {
    TRtEditorCore& core = side.edit.Core();
    core.SetWordWrap(seed % 3 != 0);
    static const uint16_t kModes[] = {rtlayNormal, rtlayPageGap, rtlayLayout};
    core.SetLayoutMode(kModes[seed % 3]);
    core.SetTextLoadFormat("RTF");
    side.edit.SetText(rtf);
    QCoreApplication::processEvents();
}

}  // namespace

TEST(WholeLayoutShortcut, LookChangesUndoAndRedoGiveWhatLayingOutTwiceGives) {
    constexpr int kSteps = 36;
    // Texts 1 to 12, and three that once showed a window other than a whole paint.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 21u, 30u, 31u}) {
        TWholeLayoutSide fast(true);
        TWholeLayoutSide plain(false);
        const std::string rtf = TRandomRtf(seed).Text();
        Configure(fast, seed, rtf);
        Configure(plain, seed, rtf);
        ASSERT_EQ(DescribedWhole(fast.edit.Text()), DescribedWhole(plain.edit.Text())) << "seed " << seed;
        TRandomSteps steps(fast, plain, seed);
        for (int step = 0; step < kSteps; ++step) {
            // The whole repaint of the last step's check reaches the window
            // first: the step's own updates of the window stand alone.
            if (step > 0) QCoreApplication::processEvents();
            const std::string what = steps.Step();
            ASSERT_EQ(DescribedWhole(fast.edit.Text()), DescribedWhole(plain.edit.Text()))
                << "seed " << seed << ", step " << step << ": " << what;
            for (TWholeLayoutSide* side : {&fast, &plain})
                ASSERT_EQ(DifferenceFromAWholeRepaint(side->edit), "")
                    << "seed " << seed << ", step " << step << ": " << what << (side == &fast ? " (shortcut)" : "");
        }
    }
}

// A key in a long paragraph wraps it only as far as a window below the view;
// the lines after that wait until something asks for them. Random keys,
// blanks, deletions, moves and scrolls in paragraphs of each script, in two
// editors side by side, one with the shortcut and one without: after every
// step the lines above those that wait are the other editor's, the view
// shows none that wait, and the window shows what a paint of its whole view
// shows; once the lines are asked for, both hold the same text and layout.
namespace {

enum class TLazyScript { latinWords, latinWord, vietnameseWords, vietnameseWord, chineseRun, acuteWords };

// A paragraph of `letters` letters of the script, as words of 2 to 11 letters or as one word.
std::string LazyParagraph(TLazyScript script, int letters, std::mt19937& random) {
    const bool oneWord = script == TLazyScript::latinWord || script == TLazyScript::vietnameseWord ||
                         script == TLazyScript::chineseRun;
    std::string text;
    int word = 0;
    for (int i = 0; i < letters; ++i) {
        if (!oneWord && word > 1 && random() % 6 == 0) {
            text += ' ';
            word = 0;
            continue;
        }
        ++word;
        switch (script) {
        case TLazyScript::chineseRun: {
            char bytes[16];
            std::snprintf(bytes, sizeof bytes, "\\'%02x\\'%02x", 0xB0 + int(random() % 39), 0xA1 + int(random() % 94));
            text += bytes;
            break;
        }
        case TLazyScript::vietnameseWords:
        case TLazyScript::vietnameseWord: {
            static const char* const kLetters[] = {"\\u7879?", "\\u7871?", "\\u432?", "\\u417?", "\\u7899?", "a"};
            text += kLetters[random() % std::size(kLetters)];
            break;
        }
        case TLazyScript::acuteWords: text += random() % 3 ? std::string(1, char('a' + random() % 26)) : "\\u233?"; break;
        default: text += char('a' + random() % 26); break;
        }
    }
    const std::string font = script == TLazyScript::chineseRun ? "\\f1 " : "";
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}}\\f0\\fs22 "
           "a short paragraph\\par " + font + text + "\\par\\pard\\f0 a paragraph after it\\par}";
}

QString LazyLetter(TLazyScript script) {
    switch (script) {
    case TLazyScript::chineseRun: return QStringLiteral("\u4E2D");
    case TLazyScript::vietnameseWords:
    case TLazyScript::vietnameseWord: return QStringLiteral("\u1EC7");
    case TLazyScript::acuteWords: return QStringLiteral("\u00E9");
    default: return QStringLiteral("x");
    }
}

// Two editors with one long paragraph's text: one waits to wrap what lies far below a key, one wraps it all.
struct TLazyPair {
    TWholeLayoutSide fast{true};
    TWholeLayoutSide plain{true};
    explicit TLazyPair(const std::string& rtf) {
        plain.edit.Text().SetLazyWrap(false);
        for (TWholeLayoutSide* side : {&fast, &plain}) {
            side->edit.Core().SetTextLoadFormat("RTF");
            side->edit.SetText(rtf);
        }
        QCoreApplication::processEvents();
    }
};

const TLazyScript kLazyScripts[] = {TLazyScript::latinWords,     TLazyScript::latinWord,  TLazyScript::vietnameseWords,
                                    TLazyScript::vietnameseWord, TLazyScript::chineseRun, TLazyScript::acuteWords};

// The lines before the first that waits for its wrap, and where that one starts (INT32_MAX: none waits).
std::vector<TLineLayout> LinesAboveWaiting(TRtEditText& t, int32_t& waitingTop) {
    waitingTop = INT32_MAX;
    std::vector<TLineLayout> lines = LayoutOf(t).lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!(lines[i].flags & lfWrapWaits)) continue;
        waitingTop = lines[i].y;
        lines.resize(i);
        break;
    }
    return lines;
}

}  // namespace

TEST(LazyWrap, KeysInLongParagraphsOfEveryScriptShowWhatAWholeWrapShows) {
    constexpr int kSteps = 40;
    for (const TLazyScript script : kLazyScripts) {
        const uint32_t seed = 7 + uint32_t(script);
        std::mt19937 random(seed);
        const std::string rtf = LazyParagraph(script, 5000, random);
        TLazyPair pair(rtf);
        TWholeLayoutSide& fast = pair.fast;
        TWholeLayoutSide& plain = pair.plain;
        const int32_t length = TRtRTFText::ParagraphLength(fast.edit.Text().FirstPar()->next);
        bool waited = false;
        for (int step = 0; step < kSteps; ++step) {
            const uint32_t kind = random() % 16;
            std::string what;
            const auto both = [&](const std::function<void(TWholeLayoutSide&)>& act) {
                act(fast);
                act(plain);
                QCoreApplication::processEvents();
            };
            if (kind < 2) {
                // A place in the long paragraph's first part, at a letter's start (a move, which asks for the lines).
                const int32_t at = int32_t(random() % uint32_t(length * 2 / 3));
                what = "cursor to " + std::to_string(at);
                both([&](TWholeLayoutSide& s) {
                    s.edit.Core().SetCursorIndex(int32_t(std::string("a short paragraph").size()) + 1 + at);
                    s.Key(Qt::Key_Left);
                    s.Key(Qt::Key_Right);
                });
            } else if (kind < 10) {
                what = "letter";
                both([&](TWholeLayoutSide& s) { s.Type(LazyLetter(script)); });
            } else if (kind < 11) {
                what = "blank";
                both([&](TWholeLayoutSide& s) { s.Type(QStringLiteral(" ")); });
            } else if (kind < 13) {
                what = "backspace";
                both([&](TWholeLayoutSide& s) { s.Key(Qt::Key_Backspace); });
            } else if (kind < 14) {
                what = "delete";
                both([&](TWholeLayoutSide& s) { s.Key(Qt::Key_Delete); });
            } else if (kind < 15) {
                what = "line down";
                both([&](TWholeLayoutSide& s) { s.Key(Qt::Key_Down); });
            } else {
                what = "a window further down";
                both([&](TWholeLayoutSide& s) { s.edit.Text().VertScrollRequest(3, 0); });
            }
            const std::string where = "script " + std::to_string(int(script)) + ", step " + std::to_string(step) + ": " + what;
            int32_t waitingTop = INT32_MAX;
            int32_t plainTop = INT32_MAX;
            const std::vector<TLineLayout> shown = LinesAboveWaiting(fast.edit.Text(), waitingTop);
            std::vector<TLineLayout> whole = LinesAboveWaiting(plain.edit.Text(), plainTop);
            ASSERT_EQ(plainTop, INT32_MAX) << where;
            waited = waited || waitingTop != INT32_MAX;
            ASSERT_LE(shown.size(), whole.size()) << where;
            whole.resize(shown.size());
            ASSERT_EQ(shown, whole) << where;
            const TRtEditText& t = fast.edit.Text();
            ASSERT_GE(waitingTop, t.VertScroll + t.VisibleLayoutHeight) << where;
            ASSERT_EQ(DifferenceFromAWholeRepaint(fast.edit), "") << where;
            if (step % 4 == 3) ASSERT_EQ(DescribedWhole(fast.edit.Text()), DescribedWhole(plain.edit.Text())) << where;
        }
        // Words meet the old lines again a few lines below the key; a long word and a run of Chinese never do.
        const bool run = script == TLazyScript::latinWord || script == TLazyScript::vietnameseWord ||
                         script == TLazyScript::chineseRun;
        if (run) EXPECT_TRUE(waited) << "script " << int(script) << ": no key left lines waiting";
        EXPECT_EQ(DescribedWhole(fast.edit.Text()), DescribedWhole(plain.edit.Text())) << "script " << int(script);
    }
}

// A key wraps its paragraph from the line before its own and stops where a
// line starts again where one started before the key: the lines after that
// are kept as they were, in every script (a letter and its tone mark are two
// characters, a Chinese letter two bytes). Random places in the middle of
// long paragraphs; the lines a wrap of the whole paragraph gives before and
// after the key tell how far the change carries.
namespace {

struct TLineStart {
    int32_t at;
    const TLine* line;
};

std::vector<TLineStart> LongParagraphLines(TRtEditText& t) {
    std::vector<TLineStart> lines;
    int32_t at = 0;
    for (const TLine* l = t.FirstPar()->next->firstLine; l; l = l->next) {
        lines.push_back({at, l});
        at += int32_t(l->Length());
    }
    return lines;
}

}  // namespace

TEST(LazyWrap, AKeyWrapsNoFurtherThanItsChangeCarriesInEveryScript) {
    constexpr int kPlaces = 12;
    for (const TLazyScript script : kLazyScripts) {
        std::mt19937 random(31 + uint32_t(script));
        const std::string rtf = LazyParagraph(script, 5000, random);
        TLazyPair pair(rtf);
        TWholeLayoutSide& fast = pair.fast;
        TWholeLayoutSide& plain = pair.plain;
        TRtEditText& t = fast.edit.Text();
        const int32_t head = int32_t(std::string("a short paragraph").size()) + 1;
        const int32_t length = TRtRTFText::ParagraphLength(t.FirstPar()->next);
        for (int place = 0; place < kPlaces; ++place) {
            const int32_t at = length / 3 + int32_t(random() % uint32_t(length / 3));
            for (TWholeLayoutSide* side : {&fast, &plain}) {
                side->edit.Core().SetCursorIndex(head + at);
                side->Key(Qt::Key_Left);
                side->Key(Qt::Key_Right);
            }
            t.CompleteWrap();
            const int32_t cursor = t.GetCursorIndex() - head;
            const std::vector<TLineStart> fastBefore = LongParagraphLines(t);
            const std::vector<TLineStart> before = LongParagraphLines(plain.edit.Text());
            for (TWholeLayoutSide* side : {&fast, &plain}) side->Type(LazyLetter(script));
            QCoreApplication::processEvents();
            const std::vector<TLineStart> after = LongParagraphLines(plain.edit.Text());
            const int32_t grown = TRtRTFText::ParagraphLength(t.FirstPar()->next) - length;
            // The key's line, and the first line after it that starts where one started before.
            size_t key = 0;
            while (key + 1 < after.size() && after[key + 1].at <= cursor) ++key;
            size_t met = key + 1;
            const auto startedBefore = [&](int32_t at) {
                return std::any_of(before.begin(), before.end(), [&](const TLineStart& b) { return b.at == at; });
            };
            while (met < after.size() && !startedBefore(after[met].at - grown)) ++met;
            // The lines the key laid out anew: the line before the key's (the
            // two before it when the key stands at a line's start, which is
            // also the end of the line before), those up to the one met, and
            // two to see that they come out as they were.
            int32_t wrapped = 0;
            for (const TLineStart& l : LongParagraphLines(t)) {
                const bool kept = std::any_of(fastBefore.begin(), fastBefore.end(),
                                              [&](const TLineStart& b) { return b.line == l.line; });
                wrapped += kept ? 0 : 1;
            }
            EXPECT_LE(wrapped, int32_t(met - key) + 3)
                << "script " << int(script) << ", letter at " << cursor << ", the change carried " << met - key
                << " lines";
            while (TRtRTFText::ParagraphLength(t.FirstPar()->next) > length) {
                for (TWholeLayoutSide* side : {&fast, &plain}) side->Key(Qt::Key_Backspace);
            }
        }
    }
}
