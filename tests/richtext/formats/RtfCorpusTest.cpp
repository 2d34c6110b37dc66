#include "tests/richtext/formats/RtfTestText.h"

#include "foundation/CharsetText.h"
#include "richtext/formats/RtStandInLetters.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Documents whose words LibreOffice reads otherwise from our writing than from
// the original, mostly because of faults of the reader still to be mended:
// each with what differs.
const std::set<std::string> kKnownToDiffer = {
    // A list in a table cell loses its bullets: a cell holds one paragraph (README).
    "libreoffice/table_forms.rtf",
    // Endnotes read as footnotes, numbered on after them (README).
    "abiword/footnotes_endnotes_abiword.rtf", "libreoffice/footnotes_endnotes.rtf",
    // LibreOffice shows a locked date's result again by the field's picture, taking it as a date of the
    // text's language ("15.03.24" as "3.15.24"); the reader keeps the result as it stands.
    "libreoffice/letter_de.rtf", "libreoffice/fields_document.rtf",
    // Fields that the file gives no result for (FILENAME, NUMWORDS): LibreOffice computes them, the editor shows
    // their names.
    "abiword/fields_abiword.rtf",
    // LibreOffice's plain text leaves out the text of a text box, which the reader keeps as paragraphs where the
    // box stands.
    "libreoffice/pictures_frames.rtf",
    // A frame's properties that AbiWord writes as text (LibreOffice shows them; the reader leaves them out, as
    // the README names), and a text box's text, which LibreOffice's plain text leaves out.
    "abiword/textbox_picture_abiword.rtf",
};

std::filesystem::path CorpusFolder() { return FixtureFolder().parent_path() / "corpus"; }

std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusFolder())) {
        if (entry.path().extension() == ".rtf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// True when Windows-1258 spells the letter as the letter without its tone
// mark and the mark (as it spells Vietnamese).
bool SpeltByTheVietnameseCodePage(char32_t code) {
    const QString parts = QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_D);
    QString base, tones;
    for (const QChar c : parts) (QStringView(u"\u0300\u0301\u0303\u0309\u0323").contains(c) ? tones : base) += c;
    base = base.normalized(QString::NormalizationForm_C);
    uint8_t byte = 0;
    return !tones.isEmpty() && base.size() == 1 && UnicodeToCharsetByte(base[0].unicode(), 163, byte);
}

// True when a code page of the engine holds the letter: a single-byte one,
// or for Chinese, Japanese and Korean letters a double-byte one.
bool HeldByACodePage(char32_t code) {
    uint8_t charset = 0, byte = 0;
    if (CharsetHolding(code, 0, charset, byte) || SpeltByTheVietnameseCodePage(code)) return true;
    const bool eastAsian = (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
                           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF);
    std::string bytes;
    return eastAsian && std::any_of(std::begin(kDoubleByteCharsets), std::end(kDoubleByteCharsets),
                                    [&](uint8_t c) { return UnicodeToDoubleByte(code, c, bytes); });
}

// The letters of a text as LibreOffice's plain text shows them: the body's
// paragraphs with their list labels, field results and note marks; hidden
// text (a link's target), pictures, headers, footers and note texts left out.
std::u16string TextAsLibreOfficeShowsIt(TRtRTFText& text) {
    std::u16string all;
    int32_t notes = 0;
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        TRtRTFNumberingStyle* style = nullptr;
        const std::string label = p->numberStyle ? text.GetNumberText(p, style) : std::string();
        // LibreOffice's plain text shows a bullet of its own for each level, whatever the list's sign.
        static const char16_t* const kPlainTextBullets[] = {u"\u2022", u"\u25e6", u"\u25aa"};
        all += (style && style->Style == rt_bullet ? std::u16string(kPlainTextBullets[(std::max(1, int(p->numberLevel)) - 1) % 3])
                                                   : CharsetToWide(label, 0)) + u" ";
        std::string run;
        int32_t runCharset = 0;
        const auto flush = [&] {
            all += CharsetToWide(run, uint8_t(runCharset));
            run.clear();
        };
        bool target = false;  // the hidden target after a link's text
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                target = a.Has(afsHidden) && (target || a.Has(afsHyperLink) ||
                                              (i > 0 && text.GetAttr(l, int32_t(i) - 1).Has(afsHyperLink)));
                if (target) continue;
                const int32_t charset = std::max(0, text.Header().Fonts[a.font].charset);
                if (charset != runCharset) flush();
                runCharset = charset;
                if (a.Has(afsIsFootnote)) {
                    flush();
                    all += QString::number(++notes).toStdU16String();
                } else if (a.Has(afsIsObject)) {
                    flush();
                    const TTextObj* ref = text.ObjRefs().GetItem(a.reference);
                    if (auto* field = ref ? dynamic_cast<TRtObjectField*>(ref->object) : nullptr) {
                        // Without pages, as in a plain text, a page number or count is 1.
                        std::string shown = "1";
                        if (!field->PageDependent) field->GetFieldText(false, shown);
                        all += field->ShowsWideResult(shown) ? field->ResultWide : CharsetToWide(shown, uint8_t(charset));
                    }
                } else {
                    if (a.Has(afsHyphen)) run += '\xad';  // the soft hyphen before the letter
                    run += l->CharAt(i);
                }
            }
        }
        flush();
        all += u"\n";
    }
    // A letter that the Vietnamese code page spells with a tone mark as the one letter it is.
    return QString::fromStdU16String(all).normalized(QString::NormalizationForm_C).toStdU16String();
}

std::vector<std::u32string> CorpusWords(const std::u16string& text) {
    std::vector<std::u32string> words(1);
    for (uint32_t code : QString::fromStdU16String(text).toUcs4()) {
        // No code page holds the non-breaking hyphen or the spaces of their
        // own: they read as the nearest letter (README), a zero-width space as none.
        if (const TRtStandIn* standIn = RtStandInFor(code)) {
            if (standIn->nearest == 0) continue;
            code = standIn->nearest;
        }
        if (code == ' ' || code == '\t' || code == '\n' || code == '\r') {  // other spaces are letters
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back() += char32_t(code);
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// What is left of words when letters that no code page holds and the "?"
// that stands for them are taken out: equal for words that differ only so.
std::u32string LettersKept(const std::vector<std::u32string>& words, size_t from, size_t to) {
    std::u32string kept;
    for (size_t i = from; i < to; ++i) {
        std::u32string word;
        for (const char32_t c : words[i]) {
            if (c != U'?' && HeldByACodePage(c)) word += c;
        }
        if (!word.empty()) kept += word + U' ';
    }
    return kept;
}

// The first place where our words differ from LibreOffice's other than by the
// stand-ins the README names; "" when they do not.
std::string FirstDifference(const std::vector<std::u32string>& theirs, const std::vector<std::u32string>& ours) {
    // Longest common subsequence of words, then each gap compared as kept letters.
    const size_t n = theirs.size(), m = ours.size();
    std::vector<std::vector<uint16_t>> common(n + 1, std::vector<uint16_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            common[i][j] = theirs[i] == ours[j] ? common[i + 1][j + 1] + 1
                                                : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        size_t gapI = i, gapJ = j;
        while ((gapI < n || gapJ < m) && !(gapI < n && gapJ < m && theirs[gapI] == ours[gapJ])) {
            if (gapJ >= m || (gapI < n && common[gapI + 1][gapJ] >= common[gapI][gapJ + 1])) {
                ++gapI;
            } else {
                ++gapJ;
            }
        }
        if (LettersKept(theirs, i, gapI) != LettersKept(ours, j, gapJ)) {
            const auto show = [](const std::vector<std::u32string>& w, size_t from, size_t to) {
                std::u32string s;
                for (size_t k = from; k < std::min(to, from + 8); ++k) s += w[k] + U' ';
                return QString::fromUcs4(s.data(), qsizetype(s.size())).toStdString();
            };
            return "word " + std::to_string(i + 1) + ": '" + show(theirs, i, gapI) + "' became '" + show(ours, j, gapJ) + "'";
        }
        i = gapI + 1;
        j = gapJ + 1;
    }
    return {};
}

}  // namespace

// Every document of the corpus that LibreOffice, AbiWord and pandoc wrote
// reads without an error, writes back stably, and shows the words that
// LibreOffice read from it (NAME.lo.txt), but for the stand-ins of letters
// that no code page holds, which the README names.
TEST(RtfCorpus, DocumentsOfOtherWordProcessorsReadWithTheirWords) {
    const std::vector<std::filesystem::path> files = CorpusFiles();
    EXPECT_GE(files.size(), 40u);
    for (const auto& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        SCOPED_TRACE(name);
        TRtfText first;
        first.Load(FixtureBytes(std::filesystem::relative(file, FixtureFolder()).string()));
        const std::string written = first.Save();
        TRtfText second;
        second.Load(written);
        EXPECT_EQ(second.Save(), written) << "the second writing differs from the first";
        if (kKnownToDiffer.contains(name)) continue;
        std::filesystem::path plain = file;
        plain.replace_extension(".lo.txt");
        const std::string libreOffice = FixtureBytes(std::filesystem::relative(plain, FixtureFolder()).string());
        ASSERT_FALSE(libreOffice.empty()) << plain;
        EXPECT_EQ(FirstDifference(CorpusWords(QString::fromUtf8(libreOffice).toStdU16String()), CorpusWords(TextAsLibreOfficeShowsIt(first.text))),
                  "");
    }
}
