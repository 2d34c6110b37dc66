#pragma once
// TRtRTFWriter: writes the text model, or a part of it, as RTF that
// TRtRtfReader reads back to the same model: the font table (names with
// ";", braces and backslashes escaped, and after the text's fonts those
// that its numbering names and it lacks), the colour table (the 16 fixed
// entries, the first, the automatic colour, empty, and every other entry in
// use), the page format (of a page given settings of its own), the information
// group and user properties, the header and footer texts, and per paragraph
// "\pard" with its alignment, indents, spacing, keep flag, tab stops,
// numbering group, borders and shading, per run of equal attributes "\plain"
// with font, size, colours and styles (a superscript or subscript run in a
// group of its own). A table row is a group with its row
// definition, each cell a group of its own ended by "\cell", the row ended by
// "\row"; an ignorable group before a table keeps its name and offsets.
// Field objects, page references, insert points and hyperlinks with a hidden
// target are written as fields, pictures as picture groups (linked ones by
// their file name, bitmaps as packed DIBs), other objects in the engine's own
// form, as a bitmap picture of themselves or both, bookmarks and
// footnotes as their groups, RTF code kept as text as it is.
// The output is 7-bit: other characters are written as hex escapes, a
// letter that readers ignoring the font's charset would take for another by
// its code ("\u") with those escapes after it.
//
// Every step returns 0, or 5 when the stream took fewer bytes than offered.

#include "richtext/formats/RtTextWriter.h"
#include "richtext/model/RtReadParagraphStyle.h"
#include "richtext/model/TextHeader.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TRtSpecialTextProperty;
struct TRtFormData;
class TRtOImageObject;
class TRtObject;
class TRtRTFNumberingStyle;

class TRtRTFWriter : public TRtTextWriter {
public:
    void ResetOutput() override;
    int32_t BeginWrite() override;
    int32_t EndWrite() override;
    // The header and footer texts before the body, when the whole text is written.
    int32_t WriteBody() override;
    int32_t WriteRunStart(const TAttr& attr) override;
    int32_t WriteChars(int32_t count) override;
    int32_t WriteLineEnd() override;
    int32_t EndParagraph() override;
    int32_t BeginParagraph() override;
    int32_t WriteObject(char code, int32_t id, TTextObj* reference) override;
    int32_t WriteBookmark(char code, int32_t id, TTextObj* reference) override;
    // The anchor character with the footnote's text in a footnote group.
    int32_t WriteFootnote(int32_t id) override;

    // Appends text escaped for a group: backslash and braces get a
    // backslash, ";" and characters below 33 or above 126 become hex escapes.
    static void AppendEscapedName(std::string& out, const std::string& name);
    // Appends letters in the bytes of the charset (AppendCharsetLetter); a
    // letter the charset lacks as "\u" with its code and "?" for readers
    // that do not know the word.
    static void AppendLetters(std::string& out, std::u16string_view letters, uint8_t charset);
    // Appends letters whatever font a reader has in force: ASCII as
    // AppendEscapedName writes it, every other letter as "\u" with its code
    // and "?" for readers that do not know the word.
    static void AppendCodedLetters(std::string& out, std::u16string_view letters);
    // Appends a form field's data as its instruction holds it ("\*\formfield"):
    // its words, then its texts in letters coded as AppendCodedLetters writes them.
    static void AppendFormData(std::string& out, const TRtFormData& form);
    // The group word of a header or footer text of the text, or null for one
    // that is not written: an empty one, or one of odd or even pages beside
    // the texts of the last page, which take their words.
    static const char* HeaderFooterWord(TRtRTFText& text, const TRtSpecialTextProperty& item);
    // The font of the header that a numbering style's font names, which the
    // writer names for it and a reading keeps: for a bullet of a font of its
    // own (a symbol font's signs) the first of that name in the symbol
    // charset, else the first of that name; -1 for none.
    static int32_t NumberingFontIndex(const TTextHeader& header, const TRtRTFNumberingStyle& style);

    // Appends the bytes of a text in a charset as the letters they are
    // (AppendCharsetLetter), the rest escaped as AppendEscapedName does;
    // with `byCode` every letter beyond ASCII by its code, whatever font a
    // reader has in force (one of the default charset reads bytes as UTF-8).
    static void AppendCharsetText(std::string& out, std::string_view bytes, uint8_t charset, bool byCode = false);
    // The letters a reader that honours "\\u" gets of bytes in a charset as
    // AppendCharsetText writes them: a letter written by its code as that
    // letter, each other byte as the charset's byte.
    static std::u32string CharsetTextAsRead(std::string_view bytes, uint8_t charset);

protected:
    // Appends a control word with its value.
    static void AppendWord(std::string& out, std::string_view word, int32_t value);
    // Appends the words of a character background of the colour table's entry `number`.
    static void AppendBackColor(std::string& out, int32_t number);
    // A letter as "\u" with its code and "?" as its fallback.
    static void AppendLetterCode(std::string& out, char16_t letter);
    // Appends a letter of a font's charset by its bytes (one, or two of a
    // double-byte charset): as the bytes in hex where a reader that ignores
    // the charset, and takes them as Windows-1252, gets the same letter; else
    // as "\u" and its code, the bytes after it for readers that do not know
    // the word, "\uc" before it where their number changes (`uc`: the number
    // in force). Readers that honour the charset get the letter either way.
    // A font of the default charset is in the reader's own character set
    // (UTF-8 for some), so its letters always go by their codes.
    static void AppendCharsetLetter(std::string& out, char16_t letter, std::string_view bytes, uint8_t charset,
                                    int32_t& uc, bool byCode = false);
    // "\uc1" again where letters changed it.
    static void EndCharsetLetters(std::string& out, int32_t& uc);

private:
    // The character set of the run's font (ANSI for a font without one).
    uint8_t RunCharset() const;
    // The "\\uc" in force behind the text written last: letters of two bytes
    // go on over the pieces of a run, and whatever else is written (Put)
    // ends them with "\\uc1" first.
    int32_t uc_ = 1;
    int32_t Put(const std::string& text);
    std::array<int16_t, 256> fontNumbers_{};
    std::array<int16_t, 256> colorNumbers_{};
    bool runWritten_ = false;
    std::string lastRun_;  // the words of the run written last
    bool lastRunHidden_ = false;
    // The words of a run are written with the first thing it writes: a run
    // whose characters or objects write nothing leaves no words, which a
    // reader could not give back. An empty paragraph's run is written at its end.
    std::string pendingRun_;
    TAttr pendingAttr_;
    bool pendingCode_ = false;
    bool wroteInParagraph_ = false;  // a run's words were written in this paragraph
    bool pageStartWritten_ = false;  // the paragraph's first line was told to start a page before its text
    void TakePendingRun(std::string& out);
    // A raised or lowered run is a group of its own, so that every reader
    // ends it where it ends (some take the words after a superscript for
    // part of it); the words in force around the group are those outside it.
    bool runGroupOpen_ = false;
    // A merge field that a raised run opened is in that run's group, which
    // stays open for the field's automatic text and ends after the field.
    bool mergeInRunGroup_ = false;
    std::string outerRun_;
    bool outerRunWritten_ = false;
    bool outerRunHidden_ = false;
    static bool IsRaisedRun(const TAttr& attr) { return attr.Has(afsSuper | afsSub); }
    // Whether the run starting with `attr` (its words `words`) goes on in
    // the open run group: the same words and no field beginning or ending.
    bool ContinuesRunGroup(const TAttr& fieldAttr, const std::string& words) const;
    void CloseRunGroup(std::string& out);
    // The words of a run's attribute ("\plain" and what differs from it).
    std::string RunWords(const TAttr& attr, bool code) const;
    // Puts what a run writes, after its words when they are still due.
    int32_t PutContent(const std::string& content);
    // At a paragraph's end: an empty paragraph's run, else nothing more.
    void EndRuns(std::string& out);

    // A letter of two bytes whose bytes stand in two pieces of text: the
    // second, written with the first, is left out of the later piece.
    struct TBytePlace {
        const TLine* line = nullptr;
        int32_t index = -1;
        bool At(const TLine* l, int32_t i) const { return line == l && index == i; }
    };
    TBytePlace takenTrail_;
    // The second byte of a double-byte letter whose first ends the current
    // piece, from the start of the next line of the same run; false for none.
    bool NextLineTrail(char& trail, bool ofOneLook = false) const;

    void AppendFontTable(std::string& out);
    // After the text's fonts, numbered from `number` on: the fonts of numberingFonts_.
    void AppendNumberingFonts(std::string& out, int16_t number);
    void AppendColorTable(std::string& out);
    void AppendPageFormat(std::string& out) const;
    void AppendTabs(std::string& out, uint64_t tabs) const;
    // What the style of the style sheet at `index` defines.
    void AppendStyleProperties(std::string& out, const TRtReadParagraphStyle& style, int32_t index) const;
    int32_t ColorNumber(uint8_t index) const;

    // Tables, borders and shading (RtRtfWriterTables.cpp).
    bool rowOpen_ = false;         // a row group is open
    int32_t openGroups_ = 0;       // row and cell groups open
    bool WritesAsCell() const;
    // The range ends at the start of the paragraph being written, so that
    // only the end of the paragraph before it is in the range.
    bool OnlyStartInRange() const;
    bool WritesPageStart(const TLine* line) const;
    // Whether the paragraph's start is written as a page's: its first line
    // starts one, or, where its line ends are not written (which a reader
    // needs to end a line there), a later line does.
    bool ParagraphStartsPage() const;
    bool WritesFromItsStart() const;
    // The name and comment groups of the cell being ended.
    void AppendCellNames(std::string& out) const;

    // Fields, headers and footers, numbering (RtRtfWriterFields.cpp).
    bool linkOpen_ = false;        // a hyperlink field's result is being written
    bool skipLinkTarget_ = false;  // the hidden target after it, already in the field
    bool mergeOpen_ = false;       // a merge field, its automatic text as result
    bool rawOpen_ = false;         // RTF code was written and "\\wprtf0" has not ended it
    // Closes the fields the run starting with `attr` leaves.
    void CloseFields(std::string& out, const TAttr& attr);
    void CloseAllFields(std::string& out);
    // A hyperlink with its target as hidden text after it opens a field
    // (soWordHyperLinkFormat); without a target it stays "\uldb" text.
    bool OpenLinkField(std::string& out, const TAttr& attr);
    // The target of the link field a run of that look opens here, empty where it opens none.
    std::u16string LinkFieldTarget(const TAttr& attr) const;
    // An insert point with a name opens a merge field for its character.
    void OpenMergeField(std::string& out, const TAttr& attr);
    std::map<int32_t, int32_t> unnamedPoints_;  // insert point id to its number in the output
    // The hidden text after the hyperlink at the current place, up to the
    // first character that is no letter of a target (IsLinkTargetChar).
    std::u16string HyperlinkTarget() const;
    int32_t WritePageReference(TTextObj& reference);
    // The language of the paragraph's first field that other readers show in
    // a language: a locked one, whose result they read again as a date, and
    // a date they compute themselves; 0 for none.
    int32_t DateFieldLanguage() const;
    // The header and footer texts are written with the text (the whole text, not while one is edited).
    bool WritesHeadersAndFooters() const;
    // Those written, in the order written: not empty, of a range that can be written.
    std::vector<TRtSpecialTextProperty*> WrittenHeadersAndFooters() const;
    // The fonts without a name in which the text written stands (its characters, the marks of its empty paragraphs).
    std::array<bool, kFontCount + 1> UnnamedFontsInUse() const;
    int32_t WriteHeadersAndFooters();
    int32_t WriteHeaderFooter(TRtSpecialTextProperty& item, const char* word);
    // The information group and the user properties.
    void AppendInfo(std::string& out) const;
    static void AppendHexData(std::string& out, const std::vector<uint8_t>& bytes);
    // Object and picture data: hex digits, or "\\bin" and the bytes themselves
    // when the writer is to write binary objects.
    void AppendObjectData(std::string& out, const std::vector<uint8_t>& bytes) const;
    // An object in the engine's own form: its stream in hex, with its anchor.
    int32_t WriteEngineObject(TTextObj& reference);
    // A picture as an RTF picture group of its kind, its data in hex.
    void AppendPicture(std::string& out, TRtOImageObject& picture, const TTextObj& reference) const;
    void AppendPictureGroup(std::string& out, const char* word, int32_t widthPx, int32_t heightPx,
                            const TTextObj& reference, const std::vector<uint8_t>& bytes) const;
    // Twips as pixels at 96 per inch, for readers that look at a picture's own size.
    static constexpr int32_t kTwipsPerPixel = 15;
    // Embedded objects and bitmaps (RtRtfWriterObjects.cpp).
    // An object in the forms WriteObjectMode and the object's own mode ask
    // for: the engine's own form, a picture of it for other readers, or both.
    int32_t WriteEmbeddedObject(TTextObj& reference);
    // Where the last object in the engine's form alone ended in the output
    // (-1: none). A picture there would be read as that object's picture, so
    // a picture object written right after it is set apart.
    int64_t engineObjectEnd_ = -1;
    // The object painted at its reference's size, as a bitmap picture group.
    std::string ObjectPicture(TRtObject& object, const TTextObj& reference) const;
    // A bitmap (a BMP file's bytes or a packed DIB) as WriteBitmapMode says.
    void AppendBitmapPicture(std::string& out, const std::vector<uint8_t>& bytes, const TTextObj& reference) const;
    // A reference placed beside its paragraph or on the page: the words of its place.
    static void AppendPlacement(std::string& out, const TTextObj& reference);
    // The list table and the style sheet (RtRtfWriterStyles.cpp).
    std::map<int32_t, int32_t> groupOverrides_;  // numbering group to its \ls number
    // A numbering of no group that numbers paragraphs at a level (its number) to the \ls number of its list.
    std::map<int32_t, int32_t> ownNumberingOverrides_;
    // The \ls number of the list that tells the paragraph's level, 0 when it needs none.
    int32_t OwnNumberingList(const TRtRTFNumberingStyle& style) const;
    void AppendOwnNumberingList(std::string& out, const TRtRTFNumberingStyle& style) const;
    bool styleSheetWritten_ = false;
    // The style other readers give a paragraph that names none (0 for a plain one): they take a style
    // named "Normal" for their default one, and LibreOffice its own name for it too.
    int32_t readersDefaultStyle_ = 0;
    // The store options ask for the list table, or for the old outline table.
    bool WritesListTable() const;
    bool WritesOutlineTable() const;
    void AppendListTable(std::string& out);
    // The outline group's levels as the old outline table (soOldStyleOutlineStyleTable).
    void AppendOutlineTable(std::string& out);
    bool outlineTableWritten_ = false;
    void AppendNumberingWords(std::string& out, const TRtRTFNumberingStyle& style, int32_t start) const;
    // Appends a text of a list (before or after its number, or its label) of the style's bytes.
    static void AppendListText(std::string& out, const std::string& text, const TRtRTFNumberingStyle& style);
    // The number text for other readers, and the numbering group or list reference.
    void AppendNumberText(std::string& out, bool inList) const;
    void AppendNumbering(std::string& out) const;
    // The font a number text for other readers is written in.
    uint8_t ParagraphFont() const;
    // A level of a list (number 1 to 9) among the levels written for its
    // group; one that shows the numbers above it names them in its level text.
    void AppendListLevel(std::string& out, const TRtRTFNumberingStyle& level, int32_t number,
                         const std::array<const TRtRTFNumberingStyle*, 9>& levels) const;
    // The number the first paragraph of a group's level starts at (1 when it gives none).
    int32_t LevelStart(int32_t group, int32_t level) const;
    void AppendStyleSheet(std::string& out);
    void AppendStyleWord(std::string& out) const;
    bool WritesStyleWord() const;
    // The paragraph properties that other readers give the paragraph from a style: the one written
    // for it, else their default one (readersDefaultStyle_).
    TParagraph StyleParagraphProps() const;
    // The paragraph is written in a list whose level has indents.
    bool LevelGivesIndents() const;
    // "\ls" and "\ilvl" of a paragraph numbered by a group of the list table.
    bool AppendListReference(std::string& out) const;
    // The words that put the paragraph in a list of the list table ("\ls"
    // and "\ilvl"), empty where it is in none.
    std::string ListWords() const;
    // Those of the paragraph being written, which its first run repeats
    // after its "\plain": some readers (pandoc) take a list that "\plain"
    // follows for none.
    std::string paragraphListWords_;
    // The font's number in the font table (names compared as a reader
    // compares them), -1 for a font not in it.
    int32_t FontNumberOf(const std::string& name) const;
    // The number of the font a numbering style's font names (NumberingFontIndex).
    int32_t FontNumberOf(const TRtRTFNumberingStyle& style) const;
    // The fonts that the numbering written names, in the order first named:
    // those of the numbered paragraphs' styles and of their lists' levels.
    std::vector<std::string> NumberingFontNames();
    // The fonts of NumberingFontNames that the text's font table lacks,
    // written after its fonts, with their numbers.
    std::vector<std::pair<std::string, int16_t>> numberingFonts_;
    uint32_t writtenTableId_ = 0;  // the table whose group was written last
    int32_t whiteNumber_ = -1;     // the RTF number of white, -1 when the table has none
    void FindWhite();
    // With the border of the paragraph's style: a width or spacing of 0 where
    // the style's is another is written too, or reading gives the style's back.
    // The sides of a paragraph's style that the paragraph does not show.
    void AppendBorderBesideStyle(std::string& out, const TBorderBlock& style) const;
    void AppendBorder(std::string& out, const TBorderBlock& border, bool cell,
                      const TBorderBlock* styleBorder = nullptr) const;
    void AppendShading(std::string& out, uint8_t color, uint8_t percent, bool cell) const;
    void AppendParagraphProps(std::string& out) const;
    // Paragraph flags of the engine's own, the contents mark, id and outline level.
    void AppendParagraphMarks(std::string& out) const;
    void AppendRowStart(std::string& out);
    void AppendCellDefinition(std::string& out, const TParagraph& cell, int32_t left, int64_t span) const;
};
