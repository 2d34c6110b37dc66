// An undo or redo of a key's record in a long paragraph measures the
// stretch the record put back and wraps the paragraph from the line before
// it until the lines come out as they were, as after a key. Random edits
// of every kind that keeps a stretch (letters, Backspace, Delete, a
// commit, a word taken out, and a paste among them), each undone and
// redone, in long paragraphs of every script: Latin words, one long word,
// Chinese, Japanese and traditional Chinese runs, Vietnamese with its
// marks, in runs of other fonts and sizes, at several zooms, wrapped at
// the page or at the window, with hidden text shown and not (a record
// kept while it showed is put back where it takes no room). Two editors
// side by side, one laying the undo out so and one laying out the whole
// text: after every step the window shows what a paint of its whole view
// shows, and every few steps both hold the same text, lines, pages, cursor
// and view, and the layout is what a whole layout gives.
#include "EditorFixture.h"
#include "support/WholeLayout.h"
#include "support/WholeRepaint.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QInputMethodEvent>

#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>

// Named: the test sources are compiled together.
namespace undonestretch {

enum class TContent { latinWords, latinWord, chinese, japanese, traditional, vietnamese, mixed };

const TContent kContents[] = {TContent::latinWords, TContent::latinWord,  TContent::chinese, TContent::japanese,
                              TContent::traditional, TContent::vietnamese, TContent::mixed};

std::string DoubleByteLetter(TContent content, std::mt19937& random) {
    char bytes[16];
    uint32_t lead = 0;
    uint32_t trail = 0;
    switch (content) {
    case TContent::japanese: {
        // Shift-JIS: second bytes from 0x40, many of them letters of one byte too.
        static const uint8_t kTrails[] = {0x40, 0x4F, 0x61, 0x78, 0x7E, 0x80, 0x9A, 0xC8, 0xE4};
        lead = 0x88 + random() % 0x18;
        trail = kTrails[random() % std::size(kTrails)];
        break;
    }
    case TContent::traditional:
        lead = 0xA4 + random() % 0x20;
        trail = random() % 2 ? 0x40 + random() % 0x3F : 0xA1 + random() % 0x5E;
        break;
    default:
        lead = 0xB0 + random() % 39;
        trail = 0xA1 + random() % 94;
        break;
    }
    std::snprintf(bytes, sizeof bytes, "\\'%02x\\'%02x", lead, trail);
    return bytes;
}

std::string Letters(TContent content, int count, std::mt19937& random) {
    std::string text;
    int word = 0;
    const bool words = content == TContent::latinWords || content == TContent::vietnamese || content == TContent::mixed;
    for (int i = 0; i < count; ++i) {
        if (words && word > 1 && random() % 6 == 0) {
            text += ' ';
            word = 0;
            continue;
        }
        ++word;
        if (content == TContent::vietnamese && random() % 2) {
            static const char* const kLetters[] = {"\\u7879?", "\\u7871?", "\\u432?", "\\u417?", "\\u7899?"};
            text += kLetters[random() % std::size(kLetters)];
        } else if (content == TContent::chinese || content == TContent::japanese || content == TContent::traditional) {
            text += DoubleByteLetter(content, random);
        } else {
            text += char('a' + random() % 26);
        }
    }
    return text;
}

// A short paragraph, the long one, and one after it. A mixed paragraph has
// runs of words, Chinese letters, Vietnamese letters and other sizes.
std::string LongParagraph(TContent content, int letters, std::mt19937& random) {
    std::string body;
    if (content == TContent::mixed) {
        while (letters > 0) {
            static const char* const kRuns[] = {"{\\fs32 ", "{\\f1 ", "{\\f4\\fs16 ", "{\\b\\f3 ", "{\\v "};
            const int run = 20 + int(random() % 200);
            const int kind = int(random() % std::size(kRuns));
            const TContent inside = kind == 1 ? TContent::chinese : kind == 2 ? TContent::vietnamese : TContent::latinWords;
            body += std::string(kRuns[kind]) + Letters(inside, run, random) + "}";
            letters -= run;
        }
    } else {
        static const char* const kFonts[] = {"\\f0 ", "\\f0 ", "\\f1 ", "\\f2 ", "\\f3 ", "\\f0 ", ""};
        body = kFonts[int(content)];
        // Runs of hidden text among the letters: shown or not as the view says.
        while (letters > 0) {
            const int run = 100 + int(random() % 400);
            body += Letters(content, run, random) + "{\\v " + Letters(content, 3 + int(random() % 20), random) + "}";
            letters -= run;
        }
    }
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 SimSun;}"
           "{\\f2\\fnil\\fcharset128 MS Mincho;}{\\f3\\fnil\\fcharset136 MingLiU;}{\\f4\\froman Times New Roman;}}"
           "\\f0\\fs22 a short paragraph\\par " +
           body + "\\par\\pard\\f0 a paragraph after it\\par}";
}

QString Letter(TContent content, std::mt19937& random) {
    static const char16_t kLatin[] = u"xyzé ";
    static const char16_t kDoubleByte[] = u"中文日本x";
    static const char16_t kVietnamese[] = u"aệếươ ";
    switch (content) {
    case TContent::chinese:
    case TContent::japanese:
    case TContent::traditional: return QString(QChar(kDoubleByte[random() % 5]));
    case TContent::vietnamese: return QString(QChar(kVietnamese[random() % 6]));
    case TContent::mixed: return random() % 2 ? Letter(TContent::chinese, random) : Letter(TContent::vietnamese, random);
    default: return QString(QChar(kLatin[random() % (content == TContent::latinWord ? 4 : 5)]));
    }
}

// The characters with their attributes, the lines and pages, the cursor and the view.
std::string DescribedWithView(TRtEditText& t) {
    t.CompletePages();
    std::ostringstream out;
    for (const TParagraph* p = t.FirstPar(); p; p = p->next) {
        out << "P" << p->index << " f" << (p->flags & ~pfChanged) << "\n";
        for (const TLine* l = p->firstLine; l; l = l->next) {
            out << " L" << l->Length() << " y" << l->yPos << " h" << l->height << " b" << l->baseLine << " p"
                << l->pageNumber << " j" << l->justFirst << "/" << l->justAdd << "/" << l->justRest << " f"
                << (l->flags & kLayoutLineFlags) << ":";
            for (uint32_t i = 0; i <= l->Length() && i < l->Capacity(); ++i) {
                const TAttr a = t.GetAttr(l, int32_t(i));
                out << ' ' << (i < l->Length() ? int(uint8_t(l->CharAt(i))) : -1) << '.' << a.style << '.'
                    << int(a.font) << '.' << int(a.size) << '.' << a.width << '.' << a.height << '.' << a.baseLine;
            }
            out << "\n";
        }
    }
    out << "cursor " << t.GetCursorIndex() << " view " << t.VertScroll << "," << t.HorzScroll << " height "
        << t.TotalHeight << " pages " << t.PageCount;
    return out.str();
}

struct TUndoneStretchSide : TShownEditor {
    explicit TUndoneStretchSide(bool stretch) {
        edit.resize(520, 340);
        edit.Text().SetUndoneStretchShortcut(stretch);
        edit.Text().SetUndoneAsEditShortcut(stretch);
    }
};

void Commit(TUndoneStretchSide& side, const QString& text, int from, int length) {
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text, from, length);
    QApplication::sendEvent(&side.edit, &event);
}

void Paste(TUndoneStretchSide& side, const QString& text) {
    QMimeData data;
    data.setText(text);
    side.edit.Core().PasteFromMime(data);
}

}  // namespace undonestretch

TEST(UndoneStretch, UndoAndRedoInLongParagraphsOfEveryScriptGiveWhatAWholeLayoutGives) {
    using namespace undonestretch;
    constexpr int kSteps = 44;
    static const int kZooms[] = {100, 150, 75, 200};
    uint32_t seed = 0;
    for (const TContent content : kContents) {
        ++seed;
        std::mt19937 random(seed);
        const std::string rtf = LongParagraph(content, 4000, random);
        TUndoneStretchSide fast(true);
        TUndoneStretchSide plain(false);
        const bool wrapAtWindow = seed % 2 == 0;
        for (TUndoneStretchSide* side : {&fast, &plain}) {
            side->edit.Core().SetWordWrap(wrapAtWindow);
            side->edit.Core().SetZooming(kZooms[seed % 4]);
            side->edit.Core().SetTextLoadFormat("RTF");
            side->edit.SetText(rtf);
        }
        QCoreApplication::processEvents();
        const int32_t head = int32_t(std::string("a short paragraph").size()) + 1;
        const int32_t length = TRtRTFText::ParagraphLength(fast.edit.Text().FirstPar()->next);
        for (int step = 0; step < kSteps; ++step) {
            const auto both = [&](const std::function<void(TUndoneStretchSide&)>& act) {
                act(fast);
                act(plain);
                QCoreApplication::processEvents();
            };
            const auto undo = [](TUndoneStretchSide& s) { s.Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); };
            const auto redo = [](TUndoneStretchSide& s) { s.Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19")); };
            std::string what;
            const uint32_t kind = random() % 19;
            if (kind < 2) {
                // A place in the long paragraph (a move, as a user makes one).
                const int32_t at = int32_t(random() % uint32_t(length));
                what = "cursor to " + std::to_string(at);
                both([&](TUndoneStretchSide& s) {
                    s.edit.Core().SetCursorIndex(head + at);
                    s.Key(Qt::Key_Left);
                    s.Key(Qt::Key_Right);
                });
            } else if (kind < 5) {
                QString letters = Letter(content, random);
                for (int more = random() % 2 ? 0 : int(random() % 30); more > 0; --more) letters += Letter(content, random);
                what = std::to_string(letters.size()) + " letters";
                both([&](TUndoneStretchSide& s) { s.Type(letters); });
            } else if (kind < 7) {
                const int keys = 1 + int(random() % (random() % 2 ? 1 : 20));
                const bool back = random() % 3 != 0;
                what = std::to_string(keys) + (back ? " backspace" : " delete");
                both([&](TUndoneStretchSide& s) {
                    for (int k = 0; k < keys; ++k) s.Key(back ? Qt::Key_Backspace : Qt::Key_Delete);
                });
            } else if (kind < 8) {
                const int from = -int(random() % 3);
                const int over = int(random() % 3);
                const QString letters = Letter(content, random) + Letter(content, random);
                what = "commit over " + std::to_string(from) + "," + std::to_string(over);
                both([&](TUndoneStretchSide& s) { Commit(s, letters, from, over); });
            } else if (kind < 9) {
                const bool back = random() % 2;
                what = back ? "word before taken out" : "word after taken out";
                both([&](TUndoneStretchSide& s) {
                    s.Key(back ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier, back ? QStringLiteral("\b") : QString());
                });
            } else if (kind < 10) {
                QString letters;
                for (int n = 1 + int(random() % 6); n > 0; --n) letters += Letter(content, random);
                what = "paste of " + std::to_string(letters.size());
                both([&](TUndoneStretchSide& s) { Paste(s, letters); });
            } else if (kind < 11) {
                const int zoom = kZooms[random() % 4];
                what = "zoom " + std::to_string(zoom);
                both([&](TUndoneStretchSide& s) { s.edit.Core().SetZooming(zoom); });
            } else if (kind < 12) {
                what = "a window down";
                both([&](TUndoneStretchSide& s) { s.edit.Text().VertScrollRequest(3, 0); });
            } else if (kind < 13) {
                // The letters a record keeps measure otherwise when it is put back.
                what = "hidden text shown or not";
                both([&](TUndoneStretchSide& s) { s.edit.Core().SetViewOptions(s.edit.Core().ViewOptions() ^ rtShowInvisibleText); });
            } else if (kind < 16) {
                what = "undo";
                both(undo);
            } else if (kind < 18) {
                what = "redo";
                both(redo);
            } else {
                what = "undo and redo";
                both(undo);
                both(redo);
            }
            const std::string where = "content " + std::to_string(int(content)) + ", step " + std::to_string(step) + ": " + what;
            ASSERT_EQ(DifferenceFromAWholeRepaint(fast.edit), "") << where;
            // (Described lays out the lines that wait for their wrap, and a
            // whole layout all: not after every step, so that an undo meets
            // lines that wait too.)
            if (step % 3 == 2) ASSERT_EQ(DescribedWithView(fast.edit.Text()), DescribedWithView(plain.edit.Text())) << where;
            if (step % 6 == 5) ASSERT_EQ(DifferenceFromAWholeLayout(fast.edit.Text()), "") << where;
        }
        EXPECT_EQ(DescribedWithView(fast.edit.Text()), DescribedWithView(plain.edit.Text())) << "content " << int(content);
    }
}

// A record kept while the hidden text showed holds its letters with their
// widths then: put back where hidden text takes no room, every letter of
// the stretch is measured again, the first and the last too (a key just
// after or just before hidden text keeps it at the stretch's ends).
TEST(UndoneStretch, LettersARecordKeptWhileHiddenTextShowedAreMeasuredAsTheViewShowsThem) {
    using namespace undonestretch;
    struct TCase {
        const char* name;
        bool hiddenBefore;
        bool redo;
    };
    const std::string words = "lorem ipsum dolor sit amet ";
    std::string many;
    for (int i = 0; i < 120; ++i) many += words;
    const std::string hidden = "{\\v " + std::string(40, 'h') + "}";
    const TCase cases[] = {
        {"hidden text ends where the key's stretch starts", true, false},
        {"hidden text starts where the key's stretch ends", false, false},
        {"hidden text ends where the key's stretch starts, redone", true, true},
        {"hidden text starts where the key's stretch ends, redone", false, true},
    };
    for (const TCase& c : cases) {
        const std::string body = c.hiddenBefore ? many + hidden + "x" + many : many + "x" + hidden + many;
        const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 a short paragraph\\par " +
                                body + "\\par a paragraph after it\\par}";
        TUndoneStretchSide fast(true);
        TUndoneStretchSide plain(false);
        // The key's place: right after the hidden letters, or right before them.
        const int32_t key = int32_t(std::string("a short paragraph").size()) + 1 + int32_t(many.size()) +
                            (c.hiddenBefore ? 41 : 1);
        const auto toggle = [](TUndoneStretchSide& s) {
            s.edit.Core().SetViewOptions(s.edit.Core().ViewOptions() ^ rtShowInvisibleText);
        };
        for (TUndoneStretchSide* side : {&fast, &plain}) {
            side->edit.Core().SetTextLoadFormat("RTF");
            side->edit.SetText(rtf);
            toggle(*side);
            side->edit.Core().SetCursorIndex(key);
            side->Key(Qt::Key_Left);
            side->Key(Qt::Key_Right);
            side->Type(QStringLiteral("y"));
            toggle(*side);
            side->Key(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
            if (c.redo) {
                toggle(*side);
                side->Key(Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19"));
            }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(DescribedWithView(fast.edit.Text()), DescribedWithView(plain.edit.Text())) << c.name;
        EXPECT_EQ(DifferenceFromAWholeRepaint(fast.edit), "") << c.name;
    }
}
