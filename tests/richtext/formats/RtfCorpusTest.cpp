#include "tests/richtext/formats/RtfTestText.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "richtext/formats/RtRtfReaderCodePages.h"
#include "richtext/formats/RtStandInLetters.h"
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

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

// LibreOffice's reading of a document's RTF as scripts/gen-rtf-corpus keeps
// it beside the file: its plain text (NAME.lo.txt), its notes
// (NAME.lo-notes.txt: kind, mark, whether the mark is its own, text) and the
// texts of its text boxes (NAME.lo-boxes.txt), which the plain text leaves out,
// and its tracked changes (NAME.lo-revisions.txt), whose deleted text the
// plain text shows and the text as the changes leave it does not.
struct TLibreOfficeReading {
    struct TNote {
        std::string kind, mark;
        bool ownMark = false;
        std::u16string text;
    };
    std::u16string text;
    std::vector<TNote> notes;
    std::vector<std::u16string> boxes;
    std::vector<std::u16string> deleted;  // the texts of its tracked deletions
};

std::vector<std::string> StoredLines(const std::filesystem::path& rtf, const char* suffix) {
    std::filesystem::path file = rtf;
    file.replace_extension(suffix);
    std::istringstream in(FixtureBytes(std::filesystem::relative(file, FixtureFolder()).string()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::u16string Utf16(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

TLibreOfficeReading LibreOfficeReadingOf(const std::filesystem::path& rtf) {
    TLibreOfficeReading reading;
    for (const std::string& line : StoredLines(rtf, ".lo.txt")) reading.text += Utf16(line) + u"\n";
    for (const std::string& line : StoredLines(rtf, ".lo-notes.txt")) {
        std::vector<std::string> parts(1);
        for (const char c : line) {
            if (c == '\t' && parts.size() < 4) {
                parts.emplace_back();
            } else {
                parts.back() += c;
            }
        }
        EXPECT_EQ(parts.size(), 4u) << line;
        parts.resize(4);
        reading.notes.push_back({parts[0], parts[1], parts[2] == "1", Utf16(parts[3])});
    }
    for (const std::string& line : StoredLines(rtf, ".lo-boxes.txt")) reading.boxes.push_back(Utf16(line));
    for (const std::string& line : StoredLines(rtf, ".lo-revisions.txt")) {
        if (line.starts_with("deletion\t")) reading.deleted.push_back(Utf16(line.substr(9)));
    }
    return reading;
}

// The marks LibreOffice would show for the notes once their endnotes are
// footnotes numbered on with the footnotes (README: endnotes are read and
// written as footnotes); empty where the original has no endnotes.
std::vector<std::string> NotesNumberedOn(const std::vector<TLibreOfficeReading::TNote>& notes) {
    if (std::none_of(notes.begin(), notes.end(), [](const auto& n) { return n.kind == "endnote"; })) return {};
    std::vector<std::string> marks;
    int32_t number = 0;
    for (const auto& note : notes) marks.push_back(note.ownMark ? note.mark : std::to_string(++number));
    return marks;
}

// What the editor shows of our reading where LibreOffice's reading is
// compared with it: the text, its notes' texts, and the shown texts of the
// fields whose result LibreOffice shows otherwise (README): locked dates,
// which it shows again by their picture, and fields whose text the engine
// does not compute, which it computes.
struct TOurReading {
    std::u16string text;
    std::vector<std::u16string> notes;
    std::vector<std::u32string> lockedDates;
    std::vector<std::u32string> computedByThem;
    // The texts of fields that LibreOffice's plain text shows nothing of (README): check boxes and drop-down
    // lists, equations (without a result), and the dates and times of RTF's date and time words.
    std::vector<std::u32string> shownAlone;
    std::vector<std::u32string> liveDates;  // unlocked date and time fields, which those words become
    std::vector<std::string> liveDatePictures;  // each one's picture as its field code gives it ("" for none)
};

bool IsDateField(const std::string& name) {
    const QString upper = QString::fromStdString(name).toUpper();
    return upper.endsWith(u"DATE") || upper == u"TIME";
}

// The fields of a document's own properties, which LibreOffice computes.
bool IsPropertyField(const std::string& name) {
    static const QStringList kNames = {"FILENAME", "TITLE", "AUTHOR", "SUBJECT", "KEYWORDS", "COMMENTS",
                                       "NUMWORDS", "NUMCHARS", "LASTSAVEDBY", "FILESIZE", "USERNAME", "USERINITIALS"};
    return kNames.contains(QString::fromStdString(name).toUpper());
}

// The letters of a text as LibreOffice's plain text shows them: the body's
// paragraphs with their list labels, field results and note marks; hidden
// text (a link's target), pictures, headers, footers and note texts left out.
// A note's mark is the one LibreOffice shows in the original where ours is
// that note's number among the notes numbered on.
TOurReading OurReadingOf(TRtRTFText& text, const TLibreOfficeReading& theirs) {
    TOurReading our;
    std::u16string& all = our.text;
    const std::vector<std::string> numberedOn = NotesNumberedOn(theirs.notes);
    int32_t notes = 0, numbered = 0;
    for (TParagraph* p = text.FirstPar(); p; p = p->next) {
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
        for (TLine* l = p->firstLine; l; l = l->next) {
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
                    const TRtFootnoteItem* note = text.Footnotes().FindItem(a.reference);
                    const bool own = note && note->kind != kFootnoteAutoNumber;
                    std::string mark = own ? std::string(1, l->CharAt(i)) : std::to_string(++numbered);
                    const size_t k = size_t(notes++);
                    if (k < numberedOn.size() && numberedOn[k] == mark) mark = theirs.notes[k].mark;
                    // A mark of its own LibreOffice shows twice: as the text it is and as the note's label.
                    all += CharsetToWide(own ? mark + mark : mark, uint8_t(charset));
                    our.notes.push_back(note ? MarkedAnsiToWide(note->text) : std::u16string());
                } else if (a.Has(afsIsObject)) {
                    flush();
                    TTextObj* ref = text.ObjRefs().GetItem(a.reference);
                    if (ref && ref->kind == tokTextCode && ref->subKind == tosPageRef) {
                        // A page reference shows the result the file gives, the page where it gives none;
                        // LibreOffice computes the page itself (README), which its plain text, without pages,
                        // shows as nothing or as the file's result.
                        std::string shown;
                        text.GetReferenceText(ref, p, shown, l->CharAt(i), int32_t(i), l);
                        const std::u16string letters = CharsetToWide(shown, uint8_t(charset));
                        our.shownAlone.push_back(QString::fromStdU16String(letters).toStdU32String());
                        all += letters;
                    } else if (auto* field = ref ? dynamic_cast<TRtObjectField*>(ref->object) : nullptr) {
                        // Without pages, as in a plain text, a page number or count is 1.
                        std::string shown = "1";
                        if (!field->PageDependent) field->GetFieldText(false, shown);
                        const std::u16string letters =
                            field->ShowsWideResult(shown) ? field->ResultWide : CharsetToWide(shown, uint8_t(charset));
                        const std::u32string code = QString::fromStdU16String(letters).toStdU32String();
                        if (field->Locked && IsDateField(field->FieldName)) our.lockedDates.push_back(code);
                        if (!field->Locked && IsPropertyField(field->FieldName)) our.computedByThem.push_back(code);
                        const QString name = QString::fromStdString(field->FieldName).toUpper();
                        if (name == u"FORMCHECKBOX" || name == u"FORMDROPDOWN" || name == u"EQ") {
                            our.shownAlone.push_back(code);
                        }
                        if (!field->Locked && (name == u"DATE" || name == u"TIME")) {
                            our.liveDates.push_back(code);
                            our.liveDatePictures.push_back(field->FieldMask);
                        }
                        all += letters;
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
    all = QString::fromStdU16String(all).normalized(QString::NormalizationForm_C).toStdU16String();
    return our;
}

using TWords = std::vector<std::u32string>;

TWords CorpusWords(const std::u16string& text) {
    TWords words(1);
    for (uint32_t code : QString::fromStdU16String(text).normalized(QString::NormalizationForm_C).toUcs4()) {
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

// The words without the first place where the run stands in them.
void RemoveRun(TWords& words, const TWords& run) {
    if (run.empty() || run.size() > words.size()) return;
    const auto at = std::search(words.begin(), words.end(), run.begin(), run.end());
    if (at != words.end()) words.erase(at, at + std::ptrdiff_t(run.size()));
}

// What is left of words when letters that no code page holds and the "?"
// or blank that stands for them are taken out: equal for words that differ
// only so.
std::u32string LettersKept(const TWords& words, size_t from, size_t to) {
    std::u32string kept;
    for (size_t i = from; i < to; ++i) {
        for (const char32_t c : words[i]) {
            if (c != U'?' && HeldByACodePage(c)) kept += c;
        }
    }
    return kept;
}

// Whether a gap where our words differ from LibreOffice's is one the README
// names: words, one by one, in which a field's shown text stands where
// LibreOffice shows its own result of the field (what stands before and
// after it equal).
using TGapExcuse = std::function<bool(const TWords& theirs, const TWords& ours)>;

bool FieldShownOtherwise(const std::u32string& theirs, const std::u32string& ours, const std::u32string& shown,
                         const std::function<bool(std::u32string_view)>& theirResult) {
    for (size_t at = ours.find(shown); at != ours.npos; at = ours.find(shown, at + 1)) {
        const std::u32string_view before = std::u32string_view(ours).substr(0, at);
        const std::u32string_view after = std::u32string_view(ours).substr(at + shown.size());
        if (theirs.size() >= before.size() + after.size() && std::u32string_view(theirs).starts_with(before) &&
            std::u32string_view(theirs).ends_with(after) &&
            theirResult(std::u32string_view(theirs).substr(before.size(), theirs.size() - before.size() - after.size()))) {
            return true;
        }
    }
    return false;
}

bool WordByWord(const TWords& theirs, const TWords& ours,
                const std::function<bool(const std::u32string&, const std::u32string&)>& excused) {
    if (theirs.empty() || theirs.size() != ours.size()) return false;
    for (size_t i = 0; i < theirs.size(); ++i) {
        if (theirs[i] != ours[i] && !excused(theirs[i], ours[i])) return false;
    }
    return true;
}

// The first place where our words differ from LibreOffice's other than by the
// stand-ins the README names or a gap it excuses; "" when they do not.
std::string FirstDifference(const TWords& theirs, const TWords& ours, const TGapExcuse& excused = {}) {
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
        const auto part = [](const TWords& w, size_t from, size_t to) {
            return TWords(w.begin() + std::ptrdiff_t(from), w.begin() + std::ptrdiff_t(to));
        };
        if (LettersKept(theirs, i, gapI) != LettersKept(ours, j, gapJ) &&
            !(excused && excused(part(theirs, i, gapI), part(ours, j, gapJ)))) {
            const auto show = [](const TWords& w, size_t from, size_t to) {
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

// The position of the last control word `word` (not a longer one) before `at`; npos for none.
size_t LastWordBefore(std::string_view rtf, std::string_view word, size_t at) {
    for (size_t found = rtf.rfind(word, at); found != rtf.npos; found = found ? rtf.rfind(word, found - 1) : rtf.npos) {
        const size_t end = found + word.size();
        if (end >= rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf[end]))) return found;
        if (found == 0) break;
    }
    return rtf.npos;
}

// Whether the RTF gives a list paragraph in a table's cell: "\ls" with
// "\intbl" in force (no "\cell" between them, or after it before "\par").
bool ListInACell(std::string_view rtf) {
    for (size_t at = rtf.find("\\ls"); at != rtf.npos; at = rtf.find("\\ls", at + 1)) {
        if (at + 3 >= rtf.size() || !std::isdigit(static_cast<unsigned char>(rtf[at + 3]))) continue;
        const size_t table = LastWordBefore(rtf, "\\intbl", at), cell = LastWordBefore(rtf, "\\cell", at);
        if (table != rtf.npos && (cell == rtf.npos || cell < table)) return true;
        const size_t par = rtf.find("\\par", at), later = rtf.find("\\intbl", at);
        if (later != rtf.npos && later < par) return true;
    }
    return false;
}

// The texts AbiWord writes as a frame's properties ("{\abiframeprops ...}").
std::u16string Replaced(std::u16string text, const std::u16string& what, const std::u16string& by) {
    for (size_t at = text.find(what); !what.empty() && at != text.npos; at = text.find(what, at + by.size())) {
        text.replace(at, what.size(), by);
    }
    return text;
}

// The letters of a piece of RTF as plain text, roughly: its bytes and "\'" escapes in Windows-1252, the
// escaped symbols, a blank for every other control word and every brace.
std::u16string RoughText(std::string_view rtf) {
    std::string bytes;
    for (size_t at = 0; at < rtf.size(); ++at) {
        const char c = rtf[at];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            bytes += ' ';
        } else if (c != '\\' || at + 1 >= rtf.size()) {
            bytes += c;
        } else if (rtf[at + 1] == '\'' && at + 3 < rtf.size()) {
            bytes += char(std::stoi(std::string(rtf.substr(at + 2, 2)), nullptr, 16));
            at += 3;
        } else if (!std::isalpha(uint8_t(rtf[at + 1]))) {
            bytes += rtf[++at];
        } else {
            while (at + 1 < rtf.size() && (std::isalnum(uint8_t(rtf[at + 1])) || rtf[at + 1] == '-')) ++at;
            if (at + 1 < rtf.size() && rtf[at + 1] == ' ') ++at;
            bytes += ' ';
        }
    }
    return CharsetToWide(bytes, 0);
}

// The letters of the tables whose rows name no cell borders ("\trowd" without "\cellx", as fpdoc writes every
// row), up to the first "\pard" outside a group after them that does not go on in the table ("\intbl"),
// which holds the paragraphs the last row leaves in the table: LibreOffice shows none of them (README). Each
// table's letters without blanks.
std::vector<std::u32string> LettersOfRowsWithoutBorders(std::string_view rtf) {
    std::vector<std::u32string> tables;
    const auto tableEnds = [&rtf](size_t at) {
        return rtf.compare(at, 5, "\\pard") == 0 && rtf.compare(at + 5, 6, "\\intbl") != 0;
    };
    for (size_t at = rtf.find("\\trowd"); at != rtf.npos; at = rtf.find("\\trowd", at + 1)) {
        const size_t row = rtf.find("\\row", at);
        if (row == rtf.npos || rtf.substr(at, row - at).find("\\cellx") != rtf.npos) continue;
        int32_t depth = 0;
        size_t end = row;
        for (; end < rtf.size() && !(depth == 0 && tableEnds(end)); ++end) {
            if (rtf[end] == '\\') {
                ++end;
            } else if (rtf[end] == '{') {
                ++depth;
            } else if (rtf[end] == '}') {
                depth = std::max(0, depth - 1);
            }
        }
        std::u32string letters;
        for (const std::u32string& word : CorpusWords(RoughText(rtf.substr(at, end - at)))) letters += word;
        tables.push_back(letters);
        at = end;
    }
    return tables;
}

// Whether LibreOffice's letters are ours without pieces of such tables' letters (it joins the words before and
// after what it leaves out).
bool OursWithLettersOfRowsWithoutBorders(const TWords& theirs, const TWords& ours,
                                         const std::vector<std::u32string>& tables) {
    if (tables.empty()) return false;
    std::u32string t, o;
    for (const std::u32string& word : theirs) t += word;
    for (const std::u32string& word : ours) o += word;
    const auto inTable = [&tables](std::u32string_view piece) {
        return std::any_of(tables.begin(), tables.end(), [piece](const std::u32string& l) { return l.find(piece) != l.npos; });
    };
    // The end of the longest piece of table letters from each of our letters (a piece of one is one too).
    std::vector<size_t> pieceEnd(o.size());
    for (size_t i = 0; i < o.size(); ++i) {
        size_t low = i, high = o.size();
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            if (inTable(std::u32string_view(o).substr(i, mid - i))) low = mid; else high = mid - 1;
        }
        pieceEnd[i] = low;
    }
    // reached[i][j]: our first i letters give their first j, what is left out being table letters.
    std::vector<std::vector<bool>> reached(o.size() + 1, std::vector<bool>(t.size() + 1, false));
    reached[0][0] = true;
    for (size_t i = 0; i <= o.size(); ++i) {
        for (size_t j = 0; j <= t.size(); ++j) {
            if (!reached[i][j]) continue;
            if (i < o.size() && j < t.size() && o[i] == t[j]) reached[i + 1][j + 1] = true;
            for (size_t k = i + 1; i < o.size() && k <= pieceEnd[i]; ++k) reached[k][j] = true;
        }
    }
    return o.size() > t.size() && reached[o.size()][t.size()];
}

// LibreOffice's plain text of a text with WinHelp's hot spots (a double-underlined word with the hidden
// topic it jumps to after it, "{\uldb Drucken}{\v TOC_1}", as linuxdoc-tools writes them) and index entries
// ("{\xe{\v Name}}", as fpdoc writes them), which it shows as "XE \"Name\"": without the topics, which the
// program reads as the targets of links, and the entries, whose words are no text (README).
std::u16string WithoutTopicsAndIndexEntries(std::u16string text, std::string_view rtf) {
    static const QRegularExpression hotSpot(QStringLiteral(R"(\\uldb ([^{}\\]*)\}\{\\v ([^{}\\]*)\})"));
    static const QRegularExpression entry(QStringLiteral(R"(\{\\xe\s*\{\\v ([^{}\\]*)\}\})"));
    const QString source = QString::fromLatin1(rtf.data(), qsizetype(rtf.size()));
    size_t from = 0;
    for (auto found = hotSpot.globalMatch(source); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        const std::u16string shown = (match.captured(1).trimmed() + match.captured(2)).toStdU16String();
        const size_t at = text.find(shown, from);
        if (at == text.npos) continue;
        text.erase(at + size_t(match.captured(1).trimmed().size()), size_t(match.captured(2).size()));
        from = at;
    }
    for (auto found = entry.globalMatch(source); found.hasNext();) {
        text = Replaced(text, u"XE \"" + found.next().captured(1).toStdU16String() + u"\"", u"");
    }
    return text;
}

std::vector<std::u16string> FrameProperties(std::string_view rtf) {
    std::vector<std::u16string> texts;
    static constexpr std::string_view kGroup = "{\\abiframeprops ";
    for (size_t at = rtf.find(kGroup); at != rtf.npos; at = rtf.find(kGroup, at + 1)) {
        const size_t end = rtf.find('}', at);
        if (end != rtf.npos) texts.push_back(Utf16(rtf.substr(at + kGroup.size(), end - at - kGroup.size())));
    }
    return texts;
}

bool LooksLikeADate(std::u32string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char32_t c) {
        return (c >= U'0' && c <= U'9') || c == U'.' || c == U'/' || c == U'-';
    }) && std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

std::u32string Joined(const TWords& words) {
    std::u32string joined;
    for (const std::u32string& word : words) joined += (joined.empty() ? U"" : U" ") + word;
    return joined;
}

// The texts a date or time picture of a field code ("\\@ \"dd\\.MM\\.yyyy\"") can give on any day, as a pattern:
// digits for the numbers, letters for the names of days, months and halves of the day, the rest as it stands.
// Without a picture, any text of digits and the separators of dates and times.
QRegularExpression DatePicturePattern(const std::string& fieldCode) {
    const QString code = QString::fromStdString(fieldCode);
    const qsizetype at = code.indexOf(QStringLiteral("\\@"));
    if (at < 0) return QRegularExpression(QStringLiteral("^[0-9./:\\- ]*[0-9][0-9./:\\- ]*$"));
    QString picture = code.mid(at + 2).trimmed();
    picture = picture.startsWith(u'"') ? picture.mid(1).section(u'"', 0, 0) : picture.section(u' ', 0, 0);
    QString pattern = QStringLiteral("^");
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        if (c == u'\\' && i + 1 < picture.size()) {
            pattern += QRegularExpression::escape(picture.mid(i + 1, 1));
            i += 2;
            continue;
        }
        if (c == u'\'') {
            const qsizetype end = picture.indexOf(u'\'', i + 1);
            pattern += QRegularExpression::escape(picture.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? picture.size() : end + 1;
            continue;
        }
        if (QStringView(u"dMyhHms").contains(c)) {
            const bool named = (c == u'd' || c == u'M') && run >= 3;
            pattern += named ? QStringLiteral("\\p{L}+\\.?") : run == 1 ? QStringLiteral("[0-9]{1,2}")
                                                                       : QStringLiteral("[0-9]{%1}").arg(run);
        } else if (QStringView(u"AaPp").contains(c)) {
            pattern += QStringLiteral("\\p{L}+");
            while (i + run < picture.size() && QStringView(u"AaPpMm/").contains(picture[i + run])) ++run;
        } else {
            pattern += QRegularExpression::escape(picture.mid(i, run));
        }
        i += run;
    }
    return QRegularExpression(pattern + u'$');
}

bool ShowsAsPictured(std::u32string_view text, const QRegularExpression& pattern) {
    return pattern.match(QString::fromUcs4(text.data(), qsizetype(text.size()))).hasMatch();
}

// Whether the RTF gives one of RTF's date and time words, which LibreOffice shows nothing for.
bool HasDateWords(std::string_view rtf) {
    for (const std::string_view word : {"\\chdate", "\\chdpl", "\\chdpa", "\\chtime"}) {
        for (size_t at = rtf.find(word); at != rtf.npos; at = rtf.find(word, at + 1)) {
            const size_t end = at + word.size();
            if (end >= rtf.size() || !std::isalpha(static_cast<unsigned char>(rtf[end]))) return true;
        }
    }
    return false;
}

// Our words with the texts of the fields taken out (each where it stands, the longest first), as one text.
std::u32string WithoutFieldTexts(const TWords& ours, std::vector<std::u32string> texts) {
    std::u32string joined;
    for (const std::u32string& word : ours) joined += word + U' ';
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::u32string& text : texts) {
        for (size_t at = joined.find(text); !text.empty() && at != joined.npos; at = joined.find(text, at)) {
            joined.erase(at, text.size());
        }
    }
    std::u32string words;
    for (const char32_t c : joined) {
        if (c != U' ' || (!words.empty() && words.back() != U' ')) words += c;
    }
    while (!words.empty() && words.back() == U' ') words.pop_back();
    return words;
}

// The results the RTF gives its fields that link a picture ("INCLUDEPICTURE"), which LibreOffice shows where
// ours shows the picture.
std::vector<std::u32string> LinkedPictureResults(std::string_view rtf) {
    std::vector<std::u32string> results;
    static const QRegularExpression kResult(QStringLiteral("INCLUDEPICTURE[^}]*\\}+\\s*\\{\\\\fldrslt\\s+([^{}\\\\]+)\\}"));
    const QString text = QString::fromLatin1(rtf.data(), qsizetype(rtf.size()));
    for (auto match = kResult.globalMatch(text); match.hasNext();) {
        results.push_back(match.next().captured(1).simplified().toStdU32String());
    }
    return results;
}

// The code page the RTF's header names for fonts that name no charset (Windows-1252 where it names none).
int32_t HeaderCodePage(std::string_view rtf) {
    static const QRegularExpression kWord(QStringLiteral("^\\{\\\\rtf1?\\\\(ansi|mac|pca|pc)(?![a-z])"));
    const auto match = kWord.match(QString::fromLatin1(rtf.data(), qsizetype(std::min<size_t>(rtf.size(), 40))));
    return match.hasMatch() ? RtRtfHeaderCodePage(match.captured(1).toStdString(), 0) : 1252;
}

// Whether our letter is the sign a symbol font gives a byte (the private area's U+F0xx) where LibreOffice
// shows that byte's letter in the header's code page.
bool SymbolSignForLetter(char32_t theirs, char32_t ours, int32_t codePage) {
    if (ours < 0xF080 || ours > 0xF0FF) return false;
    const uint8_t byte = uint8_t(ours & 0xFF);
    return theirs == (RtIsForeignCodePage(codePage) ? RtForeignCodePageLetter(byte, codePage) : CharsetByteToUnicode(byte, 0));
}

// Whether the RTF has a font of the default character set ("\fcharset1", not a longer number).
bool HasDefaultCharsetFont(std::string_view rtf) {
    static constexpr std::string_view kWord = "\\fcharset1";
    for (size_t at = rtf.find(kWord); at != rtf.npos; at = rtf.find(kWord, at + 1)) {
        const size_t end = at + kWord.size();
        if (end >= rtf.size() || !std::isdigit(static_cast<unsigned char>(rtf[end]))) return true;
    }
    return false;
}

// Whether LibreOffice's letter is the "\uFFFD" it shows for a byte of a default-charset font that spells no
// letter in UTF-8, where ours is that byte's Windows-1252 letter.
bool ReplacedWindows1252Letter(char32_t theirs, char32_t ours) {
    uint8_t byte = 0;
    return theirs == U'\uFFFD' && UnicodeToCharsetByte(ours, 0, byte) && byte >= 0x80;
}

// The differences from LibreOffice's reading that the README names, each
// excused only as its sentence says.
TGapExcuse ExcusesOf(const TOurReading& our, std::string_view rtf) {
    const bool listInACell = ListInACell(rtf);
    std::vector<std::u32string> shownAlone = our.shownAlone;
    if (HasDateWords(rtf)) shownAlone.insert(shownAlone.end(), our.liveDates.begin(), our.liveDates.end());
    const std::vector<std::u32string> pictureResults = LinkedPictureResults(rtf);
    const int32_t codePage = HeaderCodePage(rtf);
    const bool defaultCharset = HasDefaultCharsetFont(rtf);
    const std::vector<std::u32string> rowsWithoutBorders = LettersOfRowsWithoutBorders(rtf);
    return [&our, listInACell, shownAlone, pictureResults, codePage, defaultCharset,
            rowsWithoutBorders](const TWords& theirs, const TWords& ours) {
        // "LibreOffice shows none of its cells' words" of a row that names no cell borders.
        if (OursWithLettersOfRowsWithoutBorders(theirs, ours, rowsWithoutBorders)) return true;
        // "LibreOffice shows the result" of a field that links a picture, where ours shows the picture.
        if (ours.empty() && std::find(pictureResults.begin(), pictureResults.end(), Joined(theirs)) != pictureResults.end()) {
            return true;
        }
        // A symbol font's bytes are its signs, which "LibreOffice reads ... in the header's character set".
        if (WordByWord(theirs, ours, [codePage](const std::u32string& t, const std::u32string& o) {
                if (t.size() != o.size()) return false;
                for (size_t k = 0; k < t.size(); ++k) {
                    if (t[k] != o[k] && !SymbolSignForLetter(t[k], o[k], codePage)) return false;
                }
                return true;
            })) {
            return true;
        }
        // A default-charset font's byte that spells no letter in UTF-8 is read "as Windows-1252 ... where
        // LibreOffice shows a \uFFFD".
        if (defaultCharset && WordByWord(theirs, ours, [](const std::u32string& t, const std::u32string& o) {
                if (t.size() != o.size()) return false;
                for (size_t k = 0; k < t.size(); ++k) {
                    if (t[k] != o[k] && !ReplacedWindows1252Letter(t[k], o[k])) return false;
                }
                return true;
            })) {
            return true;
        }
        // "LibreOffice shows nothing for an equation without a result", nor "for the words themselves" (the date
        // and time words), and its plain text nothing for a check box or drop-down list: our words are theirs
        // with the texts of such fields.
        if (!shownAlone.empty() && WithoutFieldTexts(ours, shownAlone) == Joined(theirs)) return true;
        // "A list in a cell reads so too: ... without those [bullets] of the list itself."
        static const std::u32string kBullets[] = {U"\u2022", U"\u25e6", U"\u25aa", U"\u2013", U"-", U"*"};
        if (listInACell && ours.empty() && !theirs.empty() &&
            std::all_of(theirs.begin(), theirs.end(), [](const std::u32string& w) {
                return std::find(std::begin(kBullets), std::end(kBullets), w) != std::end(kBullets);
            })) {
            return true;
        }
        // A live date or time shows the day it is read on: LibreOffice's words hold the day they were made.
        // Both must show a text of the field's picture.
        const auto dayShownOtherwise = [&our](const std::u32string& t, const std::u32string& o) {
            for (size_t k = 0; k < our.liveDates.size(); ++k) {
                const QRegularExpression pattern = DatePicturePattern(our.liveDatePictures[k]);
                if (ShowsAsPictured(our.liveDates[k], pattern) &&
                    FieldShownOtherwise(t, o, our.liveDates[k],
                                        [&](std::u32string_view r) { return ShowsAsPictured(r, pattern); })) {
                    return true;
                }
            }
            return false;
        };
        if (dayShownOtherwise(Joined(theirs), Joined(ours)) || WordByWord(theirs, ours, dayShownOtherwise)) return true;
        // "LibreOffice shows such a result again by the field's picture" (a locked date); "LibreOffice computes
        // them itself" (fields whose text the engine does not compute).
        return WordByWord(theirs, ours, [&our](const std::u32string& t, const std::u32string& o) {
            const auto date = [](std::u32string_view r) { return LooksLikeADate(r); };
            const auto anything = [](std::u32string_view) { return true; };
            return std::any_of(our.lockedDates.begin(), our.lockedDates.end(),
                               [&](const std::u32string& d) { return FieldShownOtherwise(t, o, d, date); }) ||
                   std::any_of(our.computedByThem.begin(), our.computedByThem.end(),
                               [&](const std::u32string& f) { return FieldShownOtherwise(t, o, f, anything); });
        });
    };
}

// Differences that are faults of our reading still to be mended, each
// excused only as it shows now (our words and LibreOffice's where they
// differ); one that no longer shows fails the test, so that it goes.
struct TKnownFault {
    const char* file;
    std::u32string theirs, ours;
    const char* fault;
};
// fpdoc's page reference whose result (a name, not a page) is kept to its first 32 letters.
constexpr const char* kPageReferenceCut = "a page reference's result is cut to 32 letters";
const std::vector<TKnownFault> kKnownFaults = {
    {"fpdoc/reference_en_fpdoc.rtf", U"Seitenzahl\\fldrsltetiketten:etiketten:seitenzahl1.5.7",
     U"Seitenzahl\\fldrsltetiketten:etiketten:seit 1.5.7", kPageReferenceCut},
    {"fpdoc/reference_fpdoc.rtf", U"Seitenzahl\\fldrsltetiketten:etiketten:seitenzahl1.5.7",
     U"Seitenzahl\\fldrsltetiketten:etiketten:seit 1.5.7", kPageReferenceCut},
};


}  // namespace

// Every document of the corpus that other programs wrote (see its README)
// reads without an error, writes back stably, and shows the words and the
// note texts that LibreOffice read from it, but for what the README names:
// stand-ins of letters that no code page holds, endnotes numbered on as
// footnotes, a text box's text as paragraphs where it stands (which
// LibreOffice's plain text leaves out), AbiWord's frame properties, which
// LibreOffice shows as text, bullets of a list in a cell, fields whose
// result LibreOffice shows otherwise, and those its plain text shows nothing
// of (check boxes, drop-down lists, equations without a result, the date
// and time words), the Windows-1252 letters of a default-charset font's
// bytes that spell none in UTF-8, which LibreOffice shows as "\uFFFD", the
// words of table rows that name no cell borders, which LibreOffice leaves
// out, and the topics of WinHelp's hot spots and index entries, which its
// plain text shows.
TEST(RtfCorpus, DocumentsOfOtherWordProcessorsReadWithTheirWords) {
    const std::vector<std::filesystem::path> files = CorpusFiles();
    EXPECT_GE(files.size(), 40u);
    for (const auto& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        SCOPED_TRACE(name);
        const std::string rtf = FixtureBytes(std::filesystem::relative(file, FixtureFolder()).string());
        TRtfText first;
        first.Load(rtf);
        const std::string written = first.Save();
        TRtfText second;
        second.Load(written);
        EXPECT_EQ(second.Save(), written) << "the second writing differs from the first";
        const TLibreOfficeReading theirs = LibreOfficeReadingOf(file);
        ASSERT_FALSE(theirs.text.empty()) << name;
        const TOurReading our = OurReadingOf(first.text, theirs);
        std::u16string theirText = theirs.text;
        for (const std::u16string& properties : FrameProperties(rtf)) theirText = Replaced(theirText, properties, u" ");
        theirText = WithoutTopicsAndIndexEntries(theirText, rtf);
        // The text as the changes leave it: each deletion's text out, in order.
        size_t after = 0;
        for (const std::u16string& deletion : theirs.deleted) {
            after = theirText.find(deletion, after);
            ASSERT_NE(after, theirText.npos) << "a deletion's text in the plain text";
            theirText.erase(after, deletion.size());
        }
        const TWords theirWords = CorpusWords(theirText);
        TWords ours = CorpusWords(our.text);
        for (const std::u16string& box : theirs.boxes) RemoveRun(ours, CorpusWords(box));
        const TGapExcuse excuses = ExcusesOf(our, rtf);
        std::vector<const TKnownFault*> shown;
        const auto excused = [&](const TWords& theirWords, const TWords& ourWords) {
            for (const TKnownFault& known : kKnownFaults) {
                if (name == known.file && Joined(theirWords) == known.theirs && Joined(ourWords) == known.ours) {
                    shown.push_back(&known);
                    return true;
                }
            }
            return excuses(theirWords, ourWords);
        };
        EXPECT_EQ(FirstDifference(theirWords, ours, excused), "");
        for (const TKnownFault& known : kKnownFaults) {
            if (name == known.file && std::find(shown.begin(), shown.end(), &known) == shown.end()) {
                ADD_FAILURE() << "no longer shows, so no longer to be excused: " << known.fault;
            }
        }
        ASSERT_EQ(our.notes.size(), theirs.notes.size()) << "notes";
        for (size_t k = 0; k < our.notes.size(); ++k) {
            EXPECT_EQ(FirstDifference(CorpusWords(theirs.notes[k].text), CorpusWords(our.notes[k])), "") << "note " << k + 1;
        }
    }
}
