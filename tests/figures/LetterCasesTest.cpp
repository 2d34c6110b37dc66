// One table of letters as files give them, through every road that reads
// letters: the RTF reader, our writing read again, the UTF-16 view handed to
// input methods, Find and Replace All, the caret's stops, Delete and
// Backspace, a paste beside each letter, and the label's drawer of the file
// and of our writing. Every road sees the same letters, written out below as
// a reader sees them: a double-byte letter's two bytes, a lead byte alone
// (U+FFFD), a letter with what goes on it (its tone mark, Thai AM, a joiner).
#include "richtext/editor/EditorFixture.h"

#include "figures/RTFBasicDrawer.h"
#include "foundation/CharsetText.h"
#include "platform/fonts/FontMetrics.h"
#include "platform/gdi/GdiTypes.h"
#include "richtext/editor/RtTextFinder.h"
#include "richtext/editor/RtUtf16View.h"
#include "support/DamagedDoubleByteRtf.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kFonts =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}{\\f2\\fcharset128 MS Mincho;}"
    "{\\f3\\fcharset129 Batang;}{\\f4\\fcharset136 MingLiU;}{\\f5\\fcharset163 Arial;}{\\f6\\fcharset222 Tahoma;}"
    "{\\f7\\fcharset178 Arial;}{\\f8\\fcharset177 Arial;}}\\fs24 ";

struct TLetter {
    std::u16string letter;
    // What Backspace right after it leaves of it: nothing, or the letter
    // without the last character that goes on it.
    std::u16string afterBackspace = {};
};

struct TLetterCase {
    const char* what;
    const char* paragraph;  // RTF after the font table
    std::vector<TLetter> letters;
};

const TLetterCase kCases[] = {
    {"a letter of two bytes in GBK", "\\f1 A\\'d6\\'d0B", {{u"A"}, {u"中"}, {u"B"}}},
    {"in Big5", "\\f4 A\\'a4\\'a4B", {{u"A"}, {u"中"}, {u"B"}}},
    {"in Shift-JIS", "\\f2 A\\'82\\'a0B", {{u"A"}, {u"あ"}, {u"B"}}},
    {"in the Korean code page", "\\f3 A\\'b0\\'a1B", {{u"A"}, {u"가"}, {u"B"}}},
    {"a lead byte alone before a group", "\\f2 A\\'8f{}\\'c5B", {{u"A"}, {u"\uFFFD"}, {u"ﾅ"}, {u"B"}}},
    {"before a control word", "\\f2 A\\'8f\\b0\\'c5B", {{u"A"}, {u"\uFFFD"}, {u"ﾅ"}, {u"B"}}},
    {"before a letter by its code", "\\f2 A\\'8f\\u12354?B", {{u"A"}, {u"\uFFFD"}, {u"あ"}, {u"B"}}},
    {"before an escaped backslash", "\\f2 A\\'83\\\\B", {{u"A"}, {u"\uFFFD"}, {u"\\"}, {u"B"}}},
    {"before a soft hyphen", "\\f2 A\\'8f\\-\\'c5B", {{u"A"}, {u"\uFFFD"}, {u"ﾅ"}, {u"B"}}},
    {"at a look's end", "\\f2 A{\\b\\'8f}\\'c5B", {{u"A"}, {u"\uFFFD"}, {u"ﾅ"}, {u"B"}}},
    {"before a letter and a blank it spells none with", "\\f2 A\\'82C B\\'82 x.",
     {{u"A"}, {u"\uFFFD"}, {u"C"}, {u" "}, {u"B"}, {u"\uFFFD"}, {u" "}, {u"x"}, {u"."}}},
    {"a soft hyphen before a letter of Shift-JIS", "\\f2 A\\-\\'8f\\'c5B", {{u"A"}, {u"焦"}, {u"B"}}},
    {"a soft hyphen before a letter of GBK", "\\f1 A\\-\\'d6\\'d0B", {{u"A"}, {u"中"}, {u"B"}}},
    {"the byte of no letter", "\\f1 A\\'ffB", {{u"A"}, {u"\uFFFD"}, {u"B"}}},
    {"U+FFFD by its code", "\\f2 A\\u65533?B", {{u"A"}, {u"\uFFFD"}, {u"B"}}},
    {"a Vietnamese letter and its tone mark", "\\f5 Vi\\'ea\\'f2t", {{u"V"}, {u"i"}, {u"ệ", u"ê"}, {u"t"}}},
    {"Thai AM", "\\f6 \\'b9\\'d3 ok", {{u"นำ", u"น"}, {u" "}, {u"o"}, {u"k"}}},
    {"Thai AM after a tone mark", "\\f6 \\'b9\\'e9\\'d3", {{u"น้ำ", u"น้"}}},
    {"the non-joiner", "\\f7 \\'e3\\'ed\\'9d\\'ce", {{u"م"}, {u"ي\u200C", u"ي"}, {u"خ"}}},
    {"a Hebrew point", "\\f8 \\'f9\\'c8x", {{u"שָ", u"ש"}, {u"x"}}},
    {"the length mark", "\\f2 \\'83\\'89\\'81\\'5b", {{u"ラ"}, {u"ー"}}},
    {"Latin", "\\f0 Gr\\'fc\\'dfe", {{u"G"}, {u"r"}, {u"ü"}, {u"ß"}, {u"e"}}},
};

std::string Rtf(const TLetterCase& c) { return std::string(kFonts) + c.paragraph + "\\par}"; }

std::u16string Joined(const std::vector<TLetter>& letters) {
    std::u16string all;
    for (const TLetter& l : letters) all += l.letter;
    return all;
}

// Where each letter starts in the joined units, and where the last ends.
std::vector<int64_t> Edges(const std::vector<TLetter>& letters) {
    std::vector<int64_t> edges{0};
    for (const TLetter& l : letters) edges.push_back(edges.back() + int64_t(l.letter.size()));
    return edges;
}

struct TLetterEditor : TShownEditor {
    explicit TLetterEditor(const std::string& rtf) {
        edit.Core().SetTextLoadFormat("RTF");
        edit.Core().ClipboardOptions |= rtcoDontAutoAppendSpace;
        edit.SetText(rtf);
    }
    TRtEditText& T() { return edit.Text(); }
    TRtPosition Start() { return TRtUtf16View::ParagraphStartOf(T().FirstPar()); }
    // The first paragraph's letters as the view handed to input methods holds them.
    std::u16string Units() { return TRtUtf16View(T(), Start(), 0, 1 << 20).Text(); }
    int64_t CursorUnit() { return TRtUtf16View::UnitsBetween(T(), Start(), T().Cursor); }
    void Right(size_t count) {
        Key(Qt::Key_Home, Qt::ControlModifier);
        for (size_t i = 0; i < count; ++i) Key(Qt::Key_Right);
    }
    int64_t UnitOfIndex(int32_t index) {
        return TRtUtf16View::UnitsBetween(T(), Start(), TRtUtf16View::PositionAt(T().FirstPar(), index));
    }
};

// The letters a label prints of RTF, blanks and breaks aside, composed.
std::u16string LabelLetters(const std::string& rtf) {
    TRTFBasicDrawer drawer;
    EXPECT_TRUE(TakeRTFOrNothing(drawer, rtf));
    QString printed;
    for (const TRTFTokenList::Record& token : drawer.Tokens.Records()) {
        if (!token.IsDrawable()) continue;
        printed += QString::fromStdU16String(CharsetToWide(drawer.Tokens.Text(token), drawer.Tokens.Style(token).Font.Charset));
    }
    printed.remove(u' ');
    return printed.normalized(QString::NormalizationForm_C).toStdU16String();
}

std::u16string Printable(std::u16string letters) {
    QString text = QString::fromStdU16String(letters);
    text.remove(u' ');
    return text.normalized(QString::NormalizationForm_C).toStdU16String();
}

std::string Shown(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

}  // namespace

TEST(LetterCases, TheFileAndOurWritingReadAsTheLettersTheyAre) {
    for (const TLetterCase& c : kCases) {
        SCOPED_TRACE(c.what);
        TLetterEditor e(Rtf(c));
        EXPECT_EQ(Shown(e.Units()), Shown(Joined(c.letters)));
        e.edit.Core().SetTextSaveFormat("RTF");
        const std::string written = e.edit.GetText();
        TLetterEditor again(written);
        EXPECT_EQ(Shown(again.Units()), Shown(Joined(c.letters))) << written;
        EXPECT_EQ(TRtRTFText::ParagraphString(again.T().FirstPar()), TRtRTFText::ParagraphString(e.T().FirstPar()));
        again.edit.Core().SetTextSaveFormat("RTF");
        EXPECT_EQ(again.edit.GetText(), written);
        // The label prints the file's letters and those of our writing.
        EXPECT_EQ(Shown(LabelLetters(Rtf(c))), Shown(Printable(Joined(c.letters))));
        EXPECT_EQ(Shown(LabelLetters(written)), Shown(Printable(Joined(c.letters))));
    }
}

TEST(LetterCases, TheCaretStopsAtEveryLetterAndTheKeysTakeThemWhole) {
    for (const TLetterCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<int64_t> edges = Edges(c.letters);
        TLetterEditor e(Rtf(c));
        e.Key(Qt::Key_Home, Qt::ControlModifier);
        std::vector<int64_t> stops{e.CursorUnit()};
        for (size_t i = 0; i < c.letters.size(); ++i) {
            e.Key(Qt::Key_Right);
            if (e.CursorUnit() != stops.back()) stops.push_back(e.CursorUnit());
        }
        EXPECT_EQ(stops, edges);
        for (size_t k = 0; k < c.letters.size(); ++k) {
            SCOPED_TRACE("letter " + std::to_string(k));
            std::vector<TLetter> rest = c.letters;
            rest.erase(rest.begin() + ptrdiff_t(k));
            TLetterEditor deleting(Rtf(c));
            deleting.Right(k);
            deleting.Key(Qt::Key_Delete);
            EXPECT_EQ(Shown(deleting.Units()), Shown(Joined(rest)));
            std::vector<TLetter> left = c.letters;
            left[k].letter = left[k].afterBackspace;
            TLetterEditor backspacing(Rtf(c));
            backspacing.Right(k + 1);
            backspacing.Key(Qt::Key_Backspace);
            EXPECT_EQ(Shown(backspacing.Units()), Shown(Joined(left)));
            // A place to hyphenate marked before the letter (Ctrl+minus) changes no letter.
            TLetterEditor hyphenating(Rtf(c));
            hyphenating.edit.Core().SetEditOptions(hyphenating.edit.Core().EditOptions() | rtUseHyphenation);
            hyphenating.Right(k);
            hyphenating.Key(Qt::Key_Minus, Qt::ControlModifier, QStringLiteral("-"));
            EXPECT_EQ(Shown(hyphenating.Units()), Shown(Joined(c.letters))) << "a soft hyphen before it";
            // Our writing gives it once, before the letter, and reads back as the same letters.
            hyphenating.edit.Core().SetTextSaveFormat("RTF");
            const std::string written = hyphenating.edit.GetText();
            size_t hyphens = 0;
            for (size_t at = written.find("\\-"); at != std::string::npos; at = written.find("\\-", at + 2)) ++hyphens;
            const bool delimiter = c.letters[k].letter == u" " || c.letters[k].letter == u".";
            if (std::string(c.paragraph).find("\\-") == std::string::npos) {
                EXPECT_EQ(hyphens, delimiter ? 0u : 1u) << written;
            } else {
                EXPECT_LE(hyphens, 2u) << written;
            }
            TLetterEditor again(written);
            EXPECT_EQ(Shown(again.Units()), Shown(Joined(c.letters))) << written;
        }
    }
}

// Letters pasted beside each letter (a Latin one, and Korean jamo, which
// spell their syllable) stay the letters they are, and so do those beside them.
TEST(LetterCases, LettersPastedBesideEachStayApart) {
    for (const TLetterCase& c : kCases) {
        SCOPED_TRACE(c.what);
        for (size_t k = 0; k <= c.letters.size(); ++k) {
            SCOPED_TRACE("before letter " + std::to_string(k));
            TLetterEditor e(Rtf(c));
            e.Right(k);
            auto* data = new QMimeData;
            data->setText(QString::fromStdU16String(u"x\u1100\u1161"));
            QGuiApplication::clipboard()->setMimeData(data);
            e.Key(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            std::vector<TLetter> pasted = c.letters;
            pasted.insert(pasted.begin() + ptrdiff_t(k), {{u"x"}, {u"가"}});
            EXPECT_EQ(Shown(e.Units()), Shown(Joined(pasted)));
            EXPECT_EQ(e.CursorUnit(), Edges(pasted)[k + 2]);
        }
    }
}

// Find finds each letter whole where it stands and never a part of one
// (a letter without what goes on it); Replace All replaces each whole.
TEST(LetterCases, FindAndReplaceAllTakeLettersWhole) {
    for (const TLetterCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<int64_t> edges = Edges(c.letters);
        for (size_t k = 0; k < c.letters.size(); ++k) {
            const std::u16string& letter = c.letters[k].letter;
            SCOPED_TRACE(Shown(letter));
            std::vector<int64_t> where;
            for (size_t j = 0; j < c.letters.size(); ++j) {
                if (c.letters[j].letter == letter) where.push_back(edges[j]);
            }
            TLetterEditor e(Rtf(c));
            TRtTextFinder& finder = e.edit.Core().Finder();
            finder.Clear();
            finder.MatchCase = true;
            std::vector<int64_t> found;
            for (bool more = finder.FindForward(letter); more; more = finder.Next(letter)) {
                const int64_t at = e.UnitOfIndex(finder.FoundPosition());
                found.push_back(at);
                EXPECT_EQ(e.UnitOfIndex(finder.FoundPosition() + finder.FoundLength()), at + int64_t(letter.size()));
            }
            EXPECT_EQ(found, where);
            // The letter without its last character is no letter of the text there.
            if (QString::fromStdU16String(letter).normalized(QString::NormalizationForm_D).size() > 1) {
                const std::u16string part = c.letters[k].afterBackspace.empty()
                                                ? QString::fromStdU16String(letter).normalized(QString::NormalizationForm_D).left(1).toStdU16String()
                                                : c.letters[k].afterBackspace;
                finder.Clear();
                for (bool more = finder.FindForward(part); more; more = finder.Next(part)) {
                    EXPECT_NE(e.UnitOfIndex(finder.FoundPosition()), edges[k]) << "a part found: " << Shown(part);
                }
            }
            finder.Clear();
            finder.MatchCase = true;
            finder.SetPosition(0);
            EXPECT_EQ(size_t(finder.ReplaceAll(letter, u"#")), where.size());
            std::vector<TLetter> replaced = c.letters;
            for (TLetter& l : replaced) {
                if (l.letter == letter) l.letter = u"#";
            }
            EXPECT_EQ(Shown(e.Units()), Shown(Joined(replaced)));
        }
    }
}

// A list's bullet of a font of its own is drawn in that font by the editor
// and printed so by the label only where the system has a face of that very
// name; else both show the text font's sign for it (one rule for both:
// NumberDrawnInItsOwnFont, OwnFontDrawsNumber).
TEST(LetterCases, AListsBulletIsDrawnInItsOwnFontOnlyWhereThatFaceIsInstalled) {
    for (const std::string face : {"Wingdings", "Standard Symbols PS", "No Such Symbols", "Liberation Sans"}) {
        SCOPED_TRACE(face);
        fonts::FontRequest request;
        request.face = face;
        request.charSet = gdi::SYMBOL_CHARSET;
        const bool own = QString::fromStdString(fonts::ResolvedFace(request)).compare(QString::fromStdString(face), Qt::CaseInsensitive) == 0;
        const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 " + face +
                                ";}}\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li720\\f0\\fs24 Punkt\\par}";
        TLetterEditor e(rtf);
        bool painted = false;
        for (const gdi::RecordedCall& call : e.RecordedPaint(400)) {
            if (call.op != gdi::RecordedCall::Op::Text || call.text.find(u"Punkt") != std::u16string::npos) continue;
            if (call.text.size() != 1) continue;
            painted = true;
            EXPECT_EQ(call.state.font.faceName == face, own) << "the editor paints it in " << call.state.font.faceName;
        }
        EXPECT_TRUE(painted);
        TRTFBasicDrawer drawer;
        ASSERT_TRUE(TakeRTFOrNothing(drawer, rtf));
        const auto& records = drawer.Tokens.Records();
        const auto bullet = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.IsDrawable(); });
        ASSERT_NE(bullet, records.end());
        const TRTFSave& font = drawer.Tokens.Style(*bullet).Font;
        EXPECT_EQ(font.FontName == face && font.Charset == gdi::SYMBOL_CHARSET, own) << "the label prints it in " << font.FontName;
    }
}

namespace {

// The letters the editor shows of a text: each run of one code page's bytes
// read in it, hidden letters and blanks left out, composed.
std::u16string EditorLetters(const TRtRTFText& text) {
    std::u16string shown;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        std::string run;
        int32_t runCharset = -1;
        const auto flush = [&] { shown += CharsetToWide(std::exchange(run, {}), uint8_t(std::max(0, runCharset))); };
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                if (a.Has(afsHidden)) continue;
                const int32_t charset = text.Header().Fonts[a.font].charset;
                if (charset != runCharset) flush();
                runCharset = charset;
                run += l->CharAt(i);
            }
        }
        flush();
    }
    return Printable(shown);
}

}  // namespace

// Random texts of the four double-byte code pages as a damaged file or
// another program gives them (lead and second bytes alone, other looks,
// groups, soft hyphens, letters by their codes, bytes of no letter between
// any two bytes): a label prints the letters the editor shows, of the file
// (where the file's Shift-JIS byte FF alone, "…" in the editor, prints as
// U+FFFD, as the README says) and of our writing.
TEST(LetterCases, ALabelPrintsTheLettersTheEditorShowsOfRandomDoubleByteTexts) {
    int differ = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const std::string rtf = TDamagedDoubleByteRtf(seed).WithWordsBetween().Text();
        TLetterEditor e(rtf);
        std::u16string shown = EditorLetters(e.T());
        e.edit.Core().SetTextSaveFormat("RTF");
        const std::string written = e.edit.GetText();
        const bool ofWriting = LabelLetters(written) == shown;
        std::replace(shown.begin(), shown.end(), u'\u2026', u'\uFFFD');
        const bool ofFile = LabelLetters(rtf) == shown;
        if ((!ofWriting || !ofFile) && ++differ <= 3) {
            ADD_FAILURE() << "seed " << seed << (ofFile ? "" : ": the file's label") << (ofWriting ? "" : ": our writing's label")
                          << "\n" << Shown(shown) << "\n" << Shown(LabelLetters(rtf)) << "\n" << rtf;
        }
    }
    EXPECT_EQ(differ, 0);
}
