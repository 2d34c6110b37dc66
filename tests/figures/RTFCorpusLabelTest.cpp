// The RTF corpus of other word processors (tests/richtext/formats/corpus)
// read as a label text: the rich-text engine reads a document, writes it as
// the text dialogs store it, and the label-text drawer reads that writing.
// The label prints the letters the editor shows of the document, underlined
// and struck out where the editor shows them so.

#include "figures/RTFBasicDrawer.h"
#include "figures/RTFTextMeasurer.h"
#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::filesystem::path CorpusFolder() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "richtext/formats/corpus";
}

// A letter as a label prints it or the editor shows it: underlined ('_'),
// struck out ('-'), both ('=') or neither (' ').
struct TPrinted {
    std::u32string letters;
    std::u32string signs;
    void Add(const std::u16string& text, bool underlined, bool struck) {
        const char32_t sign = underlined && struck ? U'=' : underlined ? U'_' : struck ? U'-' : U' ';
        // Blanks and paragraph ends aside (a tab prints as one blank, a table's cells as words of one
        // paragraph); a letter with its tone marks as one (as the Vietnamese code page spells it).
        for (char32_t c : QString::fromStdU16String(text).toStdU32String()) {
            if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00ad') continue;
            if (QChar::isMark(c) && !letters.empty()) {
                const std::u32string joined = letters.substr(letters.size() - 1) + c;
                const std::u32string one = QString::fromStdU32String(joined).normalized(QString::NormalizationForm_C).toStdU32String();
                if (one.size() == 1) {
                    letters.back() = one[0];
                    continue;
                }
            }
            letters += c;
            signs += sign;
        }
    }
};

// What the editor shows of a text, as a label should print it: every
// paragraph's list label and letters, field results, the page a page
// reference shows; hidden letters, note marks and pictures left out (a label
// shows no footnotes or pictures).
TPrinted EditorShows(TRtRTFText& text) {
    TPrinted shown;
    for (TParagraph* p = text.FirstPar(); p; p = p->next) {
        TRtRTFNumberingStyle* style = nullptr;
        if (p->numberStyle) {
            // As the editor paints it: a bullet in a font of its own where a face of that name is installed,
            // else the text font's sign for it.
            const std::string number = text.GetNumberText(p, style);
            const bool ownFont =
                style && NumberDrawnInItsOwnFont(style, ScreenRTFTextMeasurer().TextFace(style->Font));
            shown.Add(ownFont ? CharsetToWide(number, gdi::SYMBOL_CHARSET) : NumberLettersInTextFont(style, number),
                      false, false);
        }
        for (TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length();) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                const auto charset = uint8_t(std::max(0, text.Header().Fonts[a.font].charset));
                // A double-byte letter's two bytes are one letter.
                const size_t length = a.Has(afsIsObject | afsIsFootnote)
                                          ? 1
                                          : CharsetCharLength(std::string_view(l->Text(), l->Length()), i, charset);
                const uint32_t at = std::exchange(i, i + uint32_t(length));
                if (a.Has(afsHidden | afsIsFootnote)) continue;
                std::u16string letters = CharsetToWide(std::string_view(l->Text() + at, length), charset);
                if (a.Has(afsIsObject)) {
                    TTextObj* ref = text.ObjRefs().GetItem(a.reference);
                    auto* field = ref ? dynamic_cast<TRtObjectField*>(ref->object) : nullptr;
                    std::string result = "1";  // a page number or count, without pages
                    if (field && !field->PageDependent) field->GetFieldText(false, result);
                    const bool pageReference = ref && ref->kind == tokTextCode && ref->subKind == tosPageRef;
                    if (pageReference) text.GetReferenceText(ref, p, result, l->CharAt(at), int32_t(at), l);
                    letters = !field && !pageReference ? std::u16string()
                              : field && field->ShowsWideResult(result) ? field->ResultWide
                                                                        : CharsetToWide(result, charset);
                }
                // A link (and a double underline, which reads as one) shows underlined, but in pure blue
                // without the underline (README).
                const bool pureBlue = text.Header().Colors[a.textColor].Rgb() == 0xFF0000u;
                const bool underlined = a.Has(afsHyperLink) ? !pureBlue : a.Has(afsUnderline);
                shown.Add(letters, underlined, a.Has(afsStrikeOut));
            }
        }
    }
    return shown;
}

TPrinted LabelPrints(const std::string& rtf) {
    TRTFBasicDrawer drawer;
    EXPECT_TRUE(TakeRTFOrNothing(drawer, rtf));
    TPrinted printed;
    for (const TRTFTokenList::Record& token : drawer.Tokens.Records()) {
        if (!token.IsDrawable()) continue;
        const TRTFSave& font = drawer.Tokens.Style(token).Font;
        printed.Add(CharsetToWide(drawer.Tokens.Text(token), font.Charset), (font.FontStyle & fsUnderline) != 0,
                    (font.FontStyle & fsStrikeOut) != 0);
    }
    return printed;
}

// Faults of the label's road still to be mended, each excused only as it
// shows now (the editor's letters and the label's where they differ); one
// that no longer shows fails the test, so that it goes.
struct TKnownFault {
    const char* file;
    std::u32string shown, printed;
    const char* fault;
};
const std::vector<TKnownFault> kKnownFaults = {};

// The same for letters that the label underlines or strikes out otherwise
// than the editor: the letters, in order.
struct TKnownLookFault {
    const char* file;
    std::u32string letters;
    const char* fault;
};
const std::vector<TKnownLookFault> kKnownLookFaults = {};

// The places where the label's letters differ from the editor's, as pairs of
// the editor's piece and the label's: the longest common subsequence, its
// gaps the differences.
std::vector<std::pair<std::u32string, std::u32string>> LetterGaps(const std::u32string& a, const std::u32string& b,
                                                                  std::vector<std::pair<size_t, size_t>>& matched) {
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    const size_t n = a.size() - head - tail, m = b.size() - head - tail;
    std::vector<std::vector<uint16_t>> common(n + 1, std::vector<uint16_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;) {
        for (size_t j = m; j-- > 0;) {
            common[i][j] = a[head + i] == b[head + j] ? uint16_t(common[i + 1][j + 1] + 1)
                                                      : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    for (size_t k = 0; k < head; ++k) matched.emplace_back(k, k);
    std::vector<std::pair<std::u32string, std::u32string>> gaps;
    std::u32string gapA, gapB;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i] == b[head + j] && common[i][j] == common[i + 1][j + 1] + 1) {
            if (!gapA.empty() || !gapB.empty()) gaps.emplace_back(std::exchange(gapA, {}), std::exchange(gapB, {}));
            matched.emplace_back(head + i++, head + j++);
        } else if (j >= m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            gapA += a[head + i++];
        } else {
            gapB += b[head + j++];
        }
    }
    if (!gapA.empty() || !gapB.empty()) gaps.emplace_back(gapA, gapB);
    for (size_t k = 0; k < tail; ++k) matched.emplace_back(a.size() - tail + k, b.size() - tail + k);
    return gaps;
}

std::string Utf8(const std::u32string& text) {
    return QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
}

}  // namespace

// A label prints what the editor shows of every document of the corpus: its
// letters (blanks and paragraph ends aside), underlined and struck out as
// the editor shows them, but for the faults still to be mended listed above.
TEST(RTFCorpusLabel, DocumentsOfOtherWordProcessorsPrintWhatTheEditorShows) {
    RegisterRtFormatClasses();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusFolder())) {
        if (entry.path().extension() == ".rtf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    EXPECT_GE(files.size(), 50u);
    for (const auto& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        SCOPED_TRACE(name);
        std::ifstream in(file, std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        TRtRTFTextIo text;
        text.Header().RichMode = true;
        text.FreeAllParagraphs(true);
        text.TextLoadFormat = text.TextSaveFormat = "RTF";
        TMemoryStream read(std::vector<uint8_t>(source.begin(), source.end()));
        ASSERT_TRUE(text.LoadFromStream(read));
        TMemoryStream written;
        ASSERT_TRUE(text.SaveToStream(written));
        const TPrinted shown = EditorShows(text);
        const TPrinted printed = LabelPrints(std::string(written.Bytes().begin(), written.Bytes().end()));
        std::vector<std::pair<size_t, size_t>> matched;
        std::vector<const TKnownFault*> seen;
        for (const auto& gap : LetterGaps(shown.letters, printed.letters, matched)) {
            const std::u32string& editor = gap.first;
            const std::u32string& label = gap.second;
            const auto known = std::find_if(std::begin(kKnownFaults), std::end(kKnownFaults), [&](const TKnownFault& k) {
                return name == k.file && editor == k.shown && label == k.printed;
            });
            if (known != std::end(kKnownFaults)) {
                seen.push_back(&*known);
                continue;
            }
            ADD_FAILURE() << "the editor shows '" << Utf8(editor) << "', the label prints '" << Utf8(label) << "'";
        }
        for (const TKnownFault& known : kKnownFaults) {
            if (name == known.file && std::find(seen.begin(), seen.end(), &known) == seen.end()) {
                ADD_FAILURE() << "no longer shows, so no longer to be excused: " << known.fault;
            }
        }
        std::u32string lookChanged;
        for (const auto& [i, j] : matched) {
            if (shown.signs[i] != printed.signs[j]) lookChanged += shown.letters[i];
        }
        const auto knownLook = std::find_if(std::begin(kKnownLookFaults), std::end(kKnownLookFaults),
                                            [&](const TKnownLookFault& k) { return name == k.file; });
        EXPECT_EQ(Utf8(lookChanged), knownLook != std::end(kKnownLookFaults) ? Utf8(knownLook->letters) : "")
            << "letters underlined or struck out otherwise on the label";
    }
}
