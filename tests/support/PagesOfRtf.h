#pragma once
// Long RTF as another program puts it on the clipboard or in a file: pages
// of paragraphs of words of several scripts in a few sizes, bulleted and
// numbered paragraphs, rows of a table with borders, page numbers and the
// page count among the words; and a text given a header of its page number
// and a footer "Seite n von m". The same seed
// gives the same text on every machine.

#include <cstdint>
#include <string>

class TPagesOfRtf {
public:
    // Letters of a page, as the texts of the edit tests are set (some 60
    // letters a line on small pages).
    static constexpr int32_t kLettersPerPage = 1000;

    TPagesOfRtf(uint32_t seed, bool pageFields) : state_(seed * 2654435761u + 11), pageFields_(pageFields) {}

    // A whole text of `pages` pages (its paragraphs' letters) on small
    // pages, with the list styles it names.
    std::string Text(int32_t pages) {
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fswiss\\fcharset163 Arial;}}";
        rtf += kListTable;
        rtf += "\\paperw7000\\paperh7200\\margl720\\margr720\\margt720\\margb720 ";
        return rtf + Body(pages) + "}";
    }

    // The paragraphs of `pages` pages.
    std::string Body(int32_t pages) {
        std::string rtf;
        const int64_t letters = int64_t(pages) * kLettersPerPage;
        for (int64_t done = 0; done < letters;) {
            const std::string par = Below(10) == 0 ? Row() : Paragraph();
            done += int64_t(par.size()) / 2;  // about as many letters as half its bytes
            rtf += par;
        }
        return rtf;
    }

    // The header and footer groups of a text of page fields.
    static std::string HeaderAndFooter() {
        return "{\\header\\pard\\plain\\fs18 Etikett {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
               "{\\footer\\pard\\plain\\qc\\fs18 Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} von "
               "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}";
    }

    // `rtf` with HeaderAndFooter() before its first paragraph (which
    // readers skip where the text has a header or footer already).
    static std::string WithHeaderAndFooter(const std::string& rtf) {
        const size_t at = rtf.find("\\pard");
        return at == std::string::npos ? rtf : rtf.substr(0, at) + HeaderAndFooter() + rtf.substr(at);
    }

    // The list styles of the text: numbers "1." and bullets.
    static constexpr const char* kListTable =
        "{\\*\\listtable"
        "{\\list\\listtemplateid11{\\listlevel\\levelnfc0\\levelstartat1\\levelindent360{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}}\\listid11}"
        "{\\list\\listtemplateid12{\\listlevel\\levelnfc23\\levelstartat1\\levelindent360{\\leveltext\\'01\\'b7;}"
        "{\\levelnumbers;}}\\listid12}}"
        "{\\*\\listoverridetable{\\listoverride\\listid11\\listoverridecount0\\ls11}"
        "{\\listoverride\\listid12\\listoverridecount0\\ls12}}";

private:
    uint32_t Below(uint32_t n) {
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) % n;
    }

    std::string Words(int32_t count) {
        static const char* const words[] = {"Kunde", "Etikett", "Adresse", "Rechnungsnummer", "lorem", "ipsum",
                                            "z\\u380?\\'f3\\u322?w", "\\u937?\\u956?\\u941?\\u947?\\u945?",
                                            "\\u1046?\\u1091?\\u1082?", "{\\f1 Vi\\u7879?t}", "x", "dolor"};
        std::string text;
        for (int32_t i = 0; i < count; ++i) {
            if (pageFields_ && Below(40) == 0) {
                text += Below(2) ? "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} " : "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}} ";
                continue;
            }
            const char* word = words[Below(12)];
            text += Below(12) == 0 ? std::string("{\\b ") + word + "} " : std::string(word) + " ";
        }
        return text;
    }

    // A paragraph of 4 to 60 words, now and then a list item, a large one or one kept with the next.
    std::string Paragraph() {
        std::string rtf = "\\pard";
        const uint32_t kind = Below(8);
        if (kind == 0) rtf += "\\li360\\fi-360\\ls11";
        if (kind == 1) rtf += "\\li360\\fi-360\\ls12";
        if (kind == 2) rtf += "\\keepn";
        rtf += "\\plain\\fs" + std::string(Below(6) == 0 ? "32" : "22") + " ";
        return rtf + Words(4 + int32_t(Below(57))) + "\\par\n";
    }

    // A row of two or three cells with borders, a few words each.
    std::string Row() {
        const uint32_t cells = 2 + Below(2);
        std::string rtf = "\\trowd";
        for (uint32_t c = 1; c <= cells; ++c) {
            rtf += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_string(c * 5400 / cells);
        }
        rtf += "\\pard\\intbl\\plain\\fs22 ";
        for (uint32_t c = 0; c < cells; ++c) rtf += Words(1 + int32_t(Below(8))) + "\\cell ";
        return rtf + "\\row\n";
    }

    uint32_t state_;
    bool pageFields_;
};
