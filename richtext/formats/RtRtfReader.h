#pragma once
// TRtRtfReader: reads RTF into the text model: groups and destinations, the
// font and colour tables, character and paragraph formatting, tab stops,
// page settings, hex escapes and "\u" characters (converted to the bytes of
// the current font's charset, else to the one or two bytes of a variant of
// the font with a code page that has them, else the fallback text is kept),
// "\bin" data;
// table rows with their cell definitions, borders and shading; headers and
// footers (into an empty text); fields (field objects, hyperlinks, symbols,
// page references, merge fields as insert points, linked pictures; other
// results read as text); bookmarks; footnotes; paragraph styles of the style
// sheet; numbering groups, the outline table and the list table; document
// information and user properties; pictures, as objects of the class the
// program registered for their kind; objects in the engine's own form; RTF
// code kept as text; the line-layout words.
//
// Reading ends at the brace that closes the document; the stream is left
// behind it. Input is bounded: groups nest at most kMaxGroupDepth deep, a
// "\bin" count must lie within the stream (a negative one names no bytes);
// either failure ends the read with Result 5 and keeps what was read. Names, texts and tables read are capped
// (cells per row, lists, styles, overrides, text lengths).

#include "richtext/formats/RtFormDataReader.h"
#include "richtext/formats/RtTextReader.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtObjectField.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct TRtfKeyword;
struct TTextObj;
class TRtObject;
class TRtObjectField;
class TRtObjectBase;

class TRtRtfReader : public TRtTextReader {
public:
    static constexpr int32_t kMaxGroupDepth = 2048;
    static constexpr size_t kMaxWordLength = 29;
    static constexpr size_t kMaxFontName = 255;
    // A field instruction is read up to this many letters (a letter of two
    // bytes, or given by its code, is one); the rest is dropped.
    static constexpr size_t kMaxInstruction = 1024;

    // Whether an unquoted field name followed by a mask would be read as one
    // of the instructions the reader takes apart (a symbol, a link, a
    // picture...) instead of as a field of that name.
    static bool NameReadAsInstruction(const std::string& name);
    // Whether a field of that name, which the reader takes apart, is kept as
    // a field object of its instruction where its result holds no letter (a
    // merge field, a link): written without one, it reads back as that object.
    static bool KeptApartWithoutResult(const std::string& name);

    // What characters mean in the group being read.
    enum class TDestination : uint8_t {
        Body,
        Skip,
        FontTable,
        ColorTable,
        FieldResult,
        TableName,  // the engine's own table group: name and offsets
        FieldInstruction,
        HeaderFooter,  // text of a header or footer, read into a chain of its own
        Numbering,     // a paragraph's numbering group
        NumberingTextBefore,
        NumberingTextAfter,
        ListTable,
        List,
        ListLevel,
        LevelText,
        LevelNumbers,
        ListOverrideTable,
        StyleSheet,
        Info,          // the information group or the user properties
        InfoValue,
        PropertyName,
        BookmarkName,
        Picture,  // hex digits of picture data
        CellName,
        MergeName,  // the name of a merge paragraph
        CellComment,
        FieldMask,  // the engine's field-mask group inside an instruction
        Footnote,   // footnote text, kept as plain text in the text's footnote list
        PictureFile,  // the file name of a linked picture
        FieldObjectResult,  // the result of a field kept as a field object
        PageReferenceResult,  // the page a page reference shows in the file
        ShapeInstruction,   // a shape's properties: words and values that are no text
        ShapePropertyName,  // the name of a shape's property
        ShapeValue,         // the value of a shape's property
        FormField,          // a form field's data in its instruction: its words
        FormFieldText,      // a text of a form field's data (its name, an entry of its list ...)
        DocVariable,        // a document variable: its name and value, each in a group of its own
    };

    TRtRtfReader();
    void ProcessChar(char ch) override;
    void Read(TStream& stream, TParagraph*& first) override;

    // Called with the first paragraph after reading, also after a failure.
    virtual void AfterRead(TParagraph*) {}

protected:
    // What a style of the style sheet gives itself, a value of 0 included;
    // it takes the rest from the style it is based on.
    struct TStyleGiven {
        uint32_t props = 0;      // the paragraph properties, as kGiven... bits
        uint32_t styleBits = 0;  // the character style bits
        bool font = false, size = false, textColor = false, backColor = false;
    };
    // The state a group saves and its closing brace restores.
    struct TGroupState {
        TAttr attr;
        TParagraph props;  // the paragraph properties in force (no lines, no links)
        TDestination destination = TDestination::Body;
        int32_t unicodeSkip = 1;  // \uc: fallback characters after a \u
        bool inTable = false;     // \intbl: paragraphs end as cells, \par is a line break
        int32_t listOverride = 0;  // \ls: the list of that entry of the override table
        int32_t listLevel = 0;     // \ilvl
    // \ls came after the paragraph's numbering group: of the two, the list holds.
    bool listAfterNumbering = false;
        bool skipNumberText = false;  // after \wpnr, up to the next \plain
        bool ownIndents = false;      // \li or \fi given since \pard
        // The paragraph properties given since the paragraph began (kGiven...):
        // a style number after them does not undo them. One given in a group
        // that has ended is undone with the group.
        uint32_t propsGiven = 0;
        // The character look given since the last \plain, which a style
        // number after it does not undo (as other readers keep it).
        TStyleGiven lookGiven;
        bool pageBreakBefore = false;  // \pagebb: the paragraph being read starts a page
        // \deleted: text that a tracked revision took out, which is not read
        // (its paragraph ends neither); a bookmark in it stays.
        bool deleted = false;
        // East Asian letters' own look, given by \ab, \ai and \afs after
        // \dbch: -1 (0 for the size) where the letters take the run's.
        bool eastAsianWords = false;  // after \dbch, up to \loch, \hich, \rtlch, \ltrch
        int8_t eastAsianBold = -1;
        int8_t eastAsianItalic = -1;
        uint8_t eastAsianSize = 0;
        // Right-to-left letters' own look (Hebrew, Arabic), given by the same
        // words outside \dbch.
        int8_t rtlBold = -1;
        int8_t rtlItalic = -1;
        uint8_t rtlSize = 0;
        int32_t language = 0;  // \lang, up to the next \plain: kept for fields
    };
public:
    // A numbering level as read from a numbering group or the list table.
    struct TNumberingLevel {
        int32_t level = 0;
        uint8_t kind = 6;  // decimal
        // The kind was named: a list level always names one (decimal where it
        // names none), a numbering group by its words.
        bool kindGiven = false;
        int32_t start = 0;
        int32_t indent = -1;      // twips; below 0 when the group gives none
        int32_t indentLeft = 0;   // a list level's \li and \fi
        int32_t indentFirst = 0;
        int32_t size = 0;
        bool usePrev = false;
        std::string font;
        // The texts around the number: bytes in `charset`, or a symbol font's
        // signs where the level keeps its font for them (TakeListTexts).
        std::string textBefore;
        std::string textAfter;
        uint8_t charset = 0;
        // The texts as read: a letter by its code as that letter (a symbol
        // font's sign as its code U+F020 to U+F0FF), a byte of the file as
        // kListTextByte plus the byte, which the list's font reads once the
        // level is whole (a level names its font after its text); a byte
        // below 32 stands for itself, the place of a level's number.
        std::u32string readBefore;
        std::u32string readAfter;
        std::u32string readLevel;   // the list table's level text, after its length byte
        int32_t levelLength = -1;   // that length byte, -1 before it
        int32_t fontOfBytes = -1;   // the font in force where the text's bytes stood
        int32_t ownFont = -1;       // the font the list names for its text, where the font table has it
        bool signs = false;         // the texts are signs of that font, a symbol font, drawn in it
        uint8_t follow = 0;       // \levelfollow: what follows the number (TRtNumberFollow)
    };
    // A byte of the file in a list's text as read (TNumberingLevel), beyond every letter's code.
    static constexpr char32_t kListTextByte = 0x110000;
    // A letter of a list's text that shows nothing ("\u0"), though it counts in a level text's length.
    static constexpr char32_t kListTextNoLetter = kListTextByte + 256;
    // Codes U+F020 to U+F0FF: the characters of a symbol font.
    static constexpr char32_t kSymbolAreaFirst = 0xF020;
    static constexpr char32_t kSymbolAreaLast = 0xF0FF;

protected:
    struct TListRead {
        int32_t id = 0;
        std::vector<TNumberingLevel> levels;
        int32_t group = 0;  // the numbering group it became, 0 before its first use
    };
    static constexpr size_t kMaxLists = 256;
    static constexpr size_t kMaxOverrides = 2000;
    static constexpr size_t kMaxNumberText = 99;
    // A cell definition of the row being read (\cellx and the words before it).
    struct TCellDef {
        int32_t right = 0;
        TBorderBlock border;
        uint8_t shadingColor = 0;
        uint8_t shadingPercent = 0;
        bool shadingGiven = false;
        uint32_t vAlign = 0;  // pfCellVCenter or pfCellVBottom
        bool mergesWithPrevious = false;  // \clmrg
        size_t mergedCells = 0;           // cells merged into this one
    };
    static constexpr size_t kMaxCells = 100;
    // The page settings read; copied to the text's header at the end when the
    // text was empty.
    struct TPageBlock {
        int32_t width = 0;
        int32_t height = 0;
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        int32_t defaultTab = 0;
        int32_t header = 0;
        int32_t footer = 0;
        bool landscape = false;
        bool titlePage = false;
        bool facingPages = false;
        bool mirrorMargins = false;
    };

    TGroupState State;
    std::vector<TGroupState> Groups;
    bool GroupSeen = false;
    bool IgnorableNext = false;  // "\*" was read
    int32_t FallbackToSkip = 0;  // fallback characters of a \u still to drop
    TPageBlock Page;
    bool IntoEmptyText = false;
    // Another program's text is in the font table's first font until it
    // names one: set when the table is read.
    bool plainFontPending_ = false;
    // Raw RTF code: after "\wprtf1" every byte up to the text "\wprtf0" is
    // stored as a character of RTF code; how much of that text has matched.
    bool RawMode = false;
    size_t RawMatched = 0;
    bool RawEndBlank = false;
    // "\wpformatted1": the lines of the text are those of the file.
    bool TakeLineBreaks = false;
    void LineLayoutAction(int32_t action, int32_t value);
    // Whether "\wpnpage" marks the current line: not a second one of a
    // paragraph whose line ends are not written.
    bool TakesPageStart() const;
    void RawChar(char ch);

    virtual void PushGroup();
    virtual void PopGroup();
    virtual void ReadControlWord();
    virtual void DispatchControlWord(const std::string& word, int32_t value, bool hasValue);
    virtual void OutputSymbol(char ch);
    virtual void PutTextChar(char ch);
    virtual void BeginDestination(int32_t action, int32_t value);
    virtual void DoAction(int32_t action, int32_t value);
    // A property word's action in the body, a header or footer, a table or the style sheet.
    void PropertyAction(int32_t action, int32_t value);
    // Ends the current paragraph (\par, \page, \sect).
    void EndRtfParagraph(bool pageBreak);

private:
    // Font table: RTF font number to document font index, and the fonts
    // this read added that the text has not used yet.
    std::array<int16_t, 256> fontMap_{};
    std::array<bool, 256> fontAddedUnused_{};
    // Fonts without a name that a field result's variant named (FontVariant).
    std::array<bool, 256> variantBases_{};
    std::array<bool, 256> fontAdded_{};  // the fonts this read added to the table
    std::array<bool, 256> fontHoldsText_{};  // the fonts this read stored a character in
    // Text read in a font without a name (before the font table) shows in
    // Arial: its place is named so, and keeps that text's code page, before
    // the table's fonts take free places.
    void NameFontsOfTextReadBefore();
    std::array<bool, 256> unnamedBefore_{};  // the table's free places as the read began
    int32_t fontNumber_ = -1;
    int32_t fontCharset_ = -1;
    // The font of text that names none (RTF's plain font): the one "\deff"
    // names; where the text names none but has a font table, the face RTF's
    // readers give such text (DefaultFaceFont), added once it is needed; in a
    // text without a font table the table's first place. (A style sheet's
    // entries start from the table's first font, as the writer's "\deff0"
    // reads back: a style's font is only what it gives.)
    int32_t defaultFontNumber_ = -1;
    bool fontTableRead_ = false;
    int32_t defaultFaceFont_ = -1;
    uint8_t PlainFont();
    int32_t DefaultFaceFont();
    // A symbol font (Symbol, Wingdings, Webdings) that the file names
    // another charset keeps its glyphs in its entry of the symbol charset.
    int32_t SymbolCharsetEntry(const std::string& name);
    // The charset of the text's code page ("\ansicpg"), for fonts that name none; -1 for the ANSI one.
    int32_t codePageCharset_ = -1;
    // The Macintosh or DOS code page of the header (\mac, \pc, \pca), whose
    // bytes are read as letters in fonts that name no charset; 0 for others.
    int32_t foreignCodePage_ = 0;
    // Per font of the text: 0 where it names a charset, whose bytes it keeps;
    // -1 where it names none, and its bytes are in the header's code page.
    std::array<int32_t, 256> fontCodePages_{};
    int32_t ForeignCodePage(uint8_t font) const;
    // A byte of text as the file gives it (raw or escaped).
    void SourceByte(char ch);
    // The bytes of a font of the default charset read since its last letter
    // that may still spell one in UTF-8 (kRtfSystemCodePage).
    std::string systemBytes_;
    // Whether bytes in force are letters of the text (a default-charset
    // font's bytes then spell UTF-8), not a name or other word of the file.
    bool ReadsLettersOfText() const;
    // Takes page breaks off the cells of a chain of paragraphs but a row's first.
    static void DropPageBreaksOfCells(TParagraph* first);
    void SystemCodePageByte(char ch);
    // Those bytes, where they spell no letter, as the font's own bytes.
    void EndSystemBytes();
    int32_t fontFamily_ = 0;
    std::string fontName_;
    // Colour table: RTF colour number (0 to 254) to document colour index.
    std::array<int16_t, 255> colorMap_{};
    int32_t colorCount_ = 0;
    uint8_t red_ = 0, green_ = 0, blue_ = 0;
    // Entries that give black (not the automatic colour) by their values: a
    // background in them is black, which the document's entry 0 is not.
    bool colorGiven_ = false;
    std::array<bool, 255> blackEntries_{};
    int32_t BlackBackground();
    uint8_t tabKind_ = 0;
    bool tabSeenInPar_ = false;

    void ResetRead();
    TAttr PlainLook(const TAttr& from, uint8_t font) const;
    void ReadHexEscape();
    void ReadUnicode(int32_t value);
    // A character given by its code (\u, \bullet) in the current destination;
    // false when no code page of the font has it.
    bool PutCharacter(char32_t code);
    // A letter given by its code, or where no code page holds it a space or
    // hyphen of its own as the nearest letter; false where nothing was put.
    bool PutCodedLetter(char32_t code);
    // A letter that no single-byte code page holds (Chinese, Japanese,
    // Korean) as its bytes in a double-byte one, in a variant of the font:
    // the font's own, the one made for the letter's script (kana, hangul),
    // that of the letter before where it holds this one too (so that a run
    // of text stays in one font), else the first that holds it; with
    // `ownOnly` the font's own code page alone.
    bool PutDoubleByteCharacter(char32_t code, bool ownOnly = false);
    // A Vietnamese letter that its code page spells as a letter and a tone
    // mark, as those two bytes in a Vietnamese variant of the font.
    bool PutSpeltLetter(char32_t code);
    uint8_t lastDoubleByteCharset_ = 0;
    static constexpr char32_t kBulletCode = 0x2022;
    // Letters that control words name (\ldblquote, \emdash, \~ ...), each
    // with the nearest letter that keeps its meaning where the font's code
    // page lacks it (no code page holds the non-breaking hyphen or the em
    // and en spaces).
    struct TNamedLetter {
        char32_t letter;
        char nearest;
    };
    static constexpr TNamedLetter kNamedLetters[] = {
        {0, 0},          {0x201C, '"'}, {0x201D, '"'}, {0x2018, '\''}, {0x2019, '\''}, {0x2013, '-'},
        {0x2014, '-'},   {0x2011, '-'}, {0x2002, ' '}, {0x2003, ' '},  {0x2005, ' '},  {0x00A0, ' '},
    };
    void PutNamedLetter(int32_t name);
    static constexpr uint8_t kSymbolBullet = 0xB7;  // the bullet of the font "Symbol"
    void SymbolAreaCharacter(char32_t code);
    void SkipBinary(int32_t count);
    void EndFontEntry();
    void EndColorEntry();
    bool ReadFontFamily(const std::string& word);
    // The paragraph being ended takes the properties and the look in force.
    void EndParagraphLook();
    void CharacterAction(int32_t action, int32_t value);
    bool ParagraphAction(int32_t action, int32_t value);
    void PageAction(int32_t action, int32_t value);
    // The properties a paragraph can be given before its style number.
    static constexpr uint32_t kGivenLeftIndent = 0x1, kGivenRightIndent = 0x2, kGivenFirstIndent = 0x4,
                              kGivenSpaceBefore = 0x8, kGivenSpaceAfter = 0x10, kGivenLineSpacing = 0x20,
                              kGivenAlignment = 0x40, kGivenTabs = 0x80;
    // A border: given by a side, a box or "none", not by a width or colour alone.
    static constexpr uint32_t kGivenBorder = 0x100;
    // A paragraph's shading or background colour.
    static constexpr uint32_t kGivenShading = 0x200;
    // Widow control turned on or off.
    static constexpr uint32_t kGivenWidowControl = 0x400;
    void MarkPropertyGiven(int32_t action);
    bool AddTabStop(int32_t position);  // false where the tab table keeps no stop
    void ApplyProps(TParagraph& par);
    void StoreSymbol(char ch);
    // The byte stored last in a double-byte font began a letter of two.
    bool trailByteNext_ = false;
    // The byte being stored is the file's own, not one made from a letter's code.
    bool fileByte_ = false;
    // Where that lead byte went, and its code page.
    const TLine* leadLine_ = nullptr;
    int32_t leadAt_ = 0;
    uint8_t leadCharset_ = 0;
    uint8_t leadByte_ = 0;
    // A letter's two bytes are given one right after the other: a group or a
    // control word after a lead byte (RtfWordPartsLetter: a soft hyphen too,
    // whose place stands before a letter) leaves it a damaged letter of its
    // own, kept as its code page's byte of no letter, which takes nothing
    // after it; in a field's instruction the letter of no letter.
    void PartLeadByte();
    TAttr RightToLeftLook(const TAttr& attr) const;
    TAttr EastAsianLook(const TAttr& attr) const;
    void EastAsianAction(int32_t action, int32_t value);
    bool lastParagraphEnded_ = false;
    // The paragraph properties of a group in which a paragraph's first letter
    // stands hold for that paragraph when the group ends before it (as
    // doxygen writes its text, "{\pard\qj Text}{\par}"); the paragraphs after
    // it take those in force after the group.
    const TParagraph* letterPar_ = nullptr;  // the paragraph with a letter, and
    size_t letterDepth_ = 0;                 // the depth of the group of its first letter
    std::optional<TParagraph> propsAfterPar_;
    void KeepPropsOfLetterGroup(const TGroupState& closing);
    void EndLastParagraph();
    void FinishRead(TParagraph* first);
    void CopyPageBlock();
    // A font this read added (or named only to tell it from a field result's
    // variant) in which no character of the text read stands counts as
    // unused, whatever characters the read stored in it and dropped again.
    void MarkFontsWithoutCharacters(const TParagraph* first);
    void DropUnusedFonts();
    int32_t MapColor(int32_t value) const;
    bool ByteOfCharacter(char32_t code, uint8_t& byte);

    // Borders and shading (RtRtfReaderTables.cpp): the words go to the cell
    // definition while a row is being defined, else to the paragraph.
    int32_t borderSide_ = 0;  // the side a \brdrcf colours: 0 all, 1 top, 2 left, 3 bottom, 4 right
    // A border's width, spacing and dotted, hairline or table line belong to
    // the side named last once a side before it had its own; until then
    // (as the program's own earlier writings give them after the last side)
    // they hold for every side.
    bool borderPerSide_ = false;
    bool sideGotOwn_ = false;
    void ResetBorderSides() {
        borderSide_ = 0;
        borderPerSide_ = sideGotOwn_ = false;
    }
    void BorderLineKind(TBorderBlock& b, uint16_t kind, bool whole);
    bool borderBetween_ = false;
    bool shadingGiven_ = false;
    TBorderBlock& BorderTarget();
    void BorderWord(int32_t kind);
    void BorderAction(int32_t action, int32_t value);
    void ShadingAction(int32_t action, int32_t value);
    bool IsWhiteColor(int32_t index) const;

    // Table rows.
    std::vector<TCellDef> cellDefs_;
    TCellDef nextCell_;
    bool rowDefOpen_ = false;
    int32_t rowLeft_ = 0;
    int32_t rowLargest_ = 0;
    int32_t rowGap_ = 0;
    size_t cellIndex_ = 0;
    int32_t rowAlign_ = 0;         // 0 left, 1 centred, 2 right
    size_t cellsToSwallow_ = 0;    // body cells of merged definitions still to come
    int32_t widthGiven_ = 0;  // 255ths of the row given to its cells so far
    uint32_t tableId_ = 0;
    bool tableNamed_ = false;
    uint32_t pendingTableId_ = 0;  // from the engine's table group, for the next row
    std::string tableName_;
    // The text that a naming destination collects, and its longest length.
    std::string* CollectedText(TDestination destination, size_t& limit);
    // \wpcellfrm of the cell being read: the cell format number kept as the cell's value.
    static constexpr int32_t kNoCellFormat = INT32_MIN;
    int32_t cellFormat_ = kNoCellFormat;
    std::string cellName_;     // the name and comment of the cell being read
    std::string cellComment_;
    std::string mergeName_;  // the merge paragraph's name, until \pard
    int32_t tableLeft_ = 0;
    int32_t tableRight_ = 0;
    TParagraph* lastCell_ = nullptr;
    // A paragraph end in a cell, with the state it came in: a line break
    // where more of the cell follows; at the cell's end none, and the cell
    // takes that state's look (word processors end each cell's paragraphs
    // in groups of their own).
    std::optional<TGroupState> cellBreak_;
    bool rowEndedLast_ = false;  // nothing was read since the last \row
    bool cellTextOpen_ = false;  // text of a cell was read that no \cell has ended yet
    // The paragraph that a section break gave its page break, while nothing
    // is read in it: a break kind that starts no page takes the break back.
    TParagraph* sectionBreakPar_ = nullptr;
    bool sectionBroken_ = false;  // a section break was read
    // A list or numbering group was given since the last paragraph end.
    bool numberingGivenInPar_ = false;
    // The columns of the section being read (\cols), which the engine does not keep.
    int32_t sectionColumns_ = 1;
    void EndSection();
    void TakeSectionBreakKind(int32_t kind);
    // A column break (\column): where the section has one column it starts
    // the next page, as word processors lay it out there; in columns it ends
    // its paragraph only, as a section break that starts a column does.
    void BreakColumn();
    void ResetTables();
    // Nested tables: the cells of a table inside a cell go into that cell,
    // a tab between the cells of a row, a line break between rows.
    char nestedSeparator_ = 0;  // what comes before the next character
    bool NestedTableWord(const std::string& word);
    bool TableAction(int32_t action, int32_t value);
    void StartRowDefinition();
    void AddCellEdge(int32_t edge);
    uint8_t NextCellWidth();
    void EndCell();
    void EndRow();
    void EndCellLeftOpen();
    // Paragraphs that "\intbl" puts in a table but that no "\cell" ends (text
    // after "\row" that keeps "\intbl", as fpdoc writes it) read as a cell,
    // its paragraphs parted by line breaks, until text outside the table
    // shows that no cell ends them: then they are the paragraphs they were,
    // each in the look it ended with (an empty one too), not a table.
    struct TOpenCellBreak {
        TParagraph* par = nullptr;
        int32_t offset = 0;  // of the line break in the paragraph
        TGroupState look;    // in force at the paragraph's end
    };
    std::vector<TOpenCellBreak> openCellBreaks_;
    void ReadOpenCellAsParagraphs();
    bool SplitAtOpenCellBreak(TParagraph* par, int32_t offset);
    // A table's offsets follow from its last row and the page at the end of the read.
    struct TTableExtent {
        int32_t left = 0;
        int32_t largest = 0;
        int32_t align = 0;
        int32_t gap = 0;
        bool fillsText = false;  // a row that names no cell edges: as wide as the text
    };
    // A row whose cell definitions give some of its cells no room (none
    // given, fewer than its cells, edges that do not go right) gets its
    // cells' widths anew at its end (ShareRowWidths).
    bool rowEdgesBackward_ = false;  // an edge at or left of the one before it
    void GiveCellsRoom(size_t cells, TTableExtent& extent);
    void ShareRowWidths(size_t cells, const std::vector<int64_t>& twips);
    std::unordered_map<uint32_t, TTableExtent> tableExtents_;
    void SetTableOffsets(uint32_t id, const TTableExtent& extent);
    void BreakOpenRow();
    void EndTableName();
    int64_t TextWidth() const;
    void DropParagraphAfterTable();

    // Fields, headers and footers (RtRtfReaderFields.cpp).
    // The instruction as bytes, which name other fields, and as letters, in
    // which a link's target and a merge field's name are taken: the bytes
    // through the code page of their font, "\u" letters as they are.
    std::string fieldInstruction_;
    std::u16string instructionLetters_;
    std::string instructionBytes_;  // bytes not yet taken into the letters
    uint8_t instructionCharset_ = 0;
    // The letters read of the instruction, counted as TakeInstructionBytes
    // makes them, and the last byte where it is a lead byte still without its
    // second (0: none): the limit counts letters, so that an instruction reads
    // the same whether its letters are given as bytes or by their codes.
    size_t instructionLetterCount_ = 0;
    uint8_t instructionLeadOpen_ = 0;
    bool InstructionLetterBegins(uint8_t byte);
    void ClearInstruction();
    void InstructionByte(char ch);
    void InstructionLetter(char32_t code);
    // The look of the instruction's last letter: a field shows in its font
    // and size and keeps its language, as other readers take them (a writer
    // may give them in a group of the instruction's own, as AbiWord does, and
    // a result none). Its other words (bold, colours ...) they leave.
    struct TInstructionLook {
        uint8_t font = 0;
        uint8_t size = 0;
        int32_t language = 0;
        bool given = false;
    };
    TInstructionLook instructionLook_;
    void NoteInstructionLook();
    void TakeInstructionBytes();
    // A letter's byte in the instruction's font, '?' where it has none.
    char InstructionByteOf(char32_t code);
    // The charset in which the bytes of an instruction are letters: a symbol
    // font's bytes are taken as the letters of the ANSI code page.
    uint8_t InstructionCharset() const;
    static uint8_t InstructionCharsetOf(uint8_t fontCharset);
    std::u16string hyperlinkTarget_;
    // A letter of a link's target in the look of the link, in a variant of
    // its font where that font's code page lacks the letter ("?" where no
    // code page of a variant holds it).
    void StoreTargetLetter(char16_t letter, const TAttr& attr);
    char PlaceTargetLetter(char16_t letter, uint8_t linkFont, uint8_t& font);
    // Targets read as hidden text after a link's text are placed alike.
    void PlaceLinkTargets(TParagraph* first);
    std::string fieldMask_;
    // A merge field's insert point: its first result character marks it,
    // the others are its automatic text.
    int32_t mergePoint_ = 0;
    bool mergeMarked_ = false;
    bool StoreMergeResult(char ch);
    // "\inspnt n": the next character marks an insert point without a name.
    int32_t pendingPoint_ = 0;
    std::unordered_map<int32_t, int32_t> unnamedPoints_;  // number in the file to insert point
    // Named insert points by name, so that each is found without walking the
    // text's list; made from the list at the first merge field.
    std::optional<std::unordered_map<std::string, int32_t>> namedPoints_;
    void UnnamedInsertpoint(int32_t number);
    void InsertPageReference(const std::string& arguments);
    // The page reference whose result is being read, and that result.
    static constexpr size_t kMaxPageReferenceResult = 32;
    int32_t pageReference_ = 0;
    std::string pageReferenceResult_;
    void EndPageReferenceResult();
    int32_t FindOrAddInsertpoint(const std::string& name);
    void ReadFieldInstruction();
    void ReadInstructionText();
    // The field's character in the run's look, in `font` where one is given.
    TRtObjectField* InsertFieldObject(const std::string& name, const std::string& mask, int32_t language = 0,
                                      int32_t font = -1);
    // The language a date or time field of the run takes (TRtObjectField::
    // Language), with `font` the variant of the run's font in that
    // language's code page; 0 where the run names none, one whose letters no
    // code page holds (RtClockLanguage), or its font can have no such variant.
    int32_t ClockFieldLanguage(uint8_t& font);
    // A form field's data ("\*\formfield" in the instruction), kept with the
    // field for the writer; a check box or drop-down list shows what its
    // data says (RtFormFieldShows), whatever result the file gives it.
    TRtFormDataReader formField_;
    bool FormFieldWord(const std::string& word, int32_t value, bool hasValue);
    void FormFieldByte(char ch) { formField_.AddBytes(std::string_view(&ch, 1), InstructionCharset()); }
    void FormFieldLetter(char32_t code) { formField_.AddLetter(code); }
    // A field's mask of letters that its bytes lack keeps them (MaskWide).
    void KeepMaskLetters(TRtObjectField& field, const std::u16string& maskLetters);
    // A field shows these letters: as bytes of its character's font, or as
    // the letters themselves where that font's code page lacks one.
    void SetShownLetters(TRtObjectField& field, const std::u16string& letters) const;
    // The field object whose result is being read, where its character
    // stands, and that result's characters.
    TRtObjectField* resultField_ = nullptr;
    struct TCharPlace {
        TLine* line = nullptr;
        int32_t index = 0;
    };
    TCharPlace resultAt_;
    // "\fldlock" in the field being opened, and for the result being read:
    // the field keeps its result whatever its kind.
    bool fieldLocked_ = false;
    bool resultLocked_ = false;
    // The result being read is marked ignorable ("{\*\fldrslt").
    bool resultMarked_ = false;
    // The result group ("\fldrslt"): the depth it begins at (0 before it),
    // the groups opened right inside it and whether a word or a byte stood
    // in it. A group that holds nothing but one empty group is how our
    // writing gives a field without a result; any other one that holds no
    // letter is an empty result (TRtObjectField::EmptyResult).
    size_t resultGroupDepth_ = 0;
    int32_t resultInnerGroups_ = 0;
    bool resultWords_ = false;
    void NoteInResultGroup(bool group);
    // Whether the result group that ends gave an empty result (not marked
    // ignorable); forgets the group.
    bool EndResultGroup(bool marked);
    int32_t resultLanguage_ = 0;  // the language of the field's instruction
    std::u32string fieldResult_;
    // The letters an equation shows where the file gives it no result, kept
    // as a result is, as our writing gives them.
    std::u32string equationLetters_;
    void AddFieldResultChar(char32_t code);
    void AddFieldResultByte(char ch);
    std::string resultLeadByte_;  // a double-byte letter's first byte in a result being read
    // The result as bytes of the field character's font, which takes the
    // variant of that font whose code page holds the result's letters.
    void EndFieldObjectResult();
    // Letters a field shows, kept so (KeepResultLetters): the field's
    // character moves to the variant of its font whose code page holds most
    // of them, its instruction keeping its letters.
    void KeepResultLetters(TRtObjectField& field, const TCharPlace& at, const std::u32string& letters);
    // The letters as bytes of the code page; `whole` false where one lacks a letter.
    static std::string ResultBytes(const std::u32string& letters, uint8_t charset, bool& whole);
    // A result's letters as they are kept: tabs as blanks, control characters left out.
    static void CleanResultLetters(std::u32string& letters);
    // The code page a field's result is kept in.
    static uint8_t ResultCharset(const std::u32string& letters, uint8_t own);
    uint8_t FontCharset(uint8_t font) const;
    void StoreSymbolCode(const std::string& arguments);
    // The fields open, innermost last. A field ends with the group it began
    // in (the group of its "\field", or of an instruction outside one),
    // whatever it nests; each keeps what the field around it had pending.
    // A merge field or a link, which the text keeps by the characters of
    // its result: where its result gives none, the field is kept as a field
    // object of its instruction (a merge field shows the name it names where
    // the file gives it no result, nothing where the result is empty; a link
    // nothing), which our writing gives back as the same field. The object,
    // and where the text stood when the instruction was read.
    struct TApartField {
        std::unique_ptr<TRtObjectField> field;
        TAttr attr;
        const TParagraph* par = nullptr;
        int32_t parChars = 0;
    };
    TApartField apartField_;
    void NoteFieldReadApart(const std::string& instruction, const std::u16string& letters, size_t nameLength);
    // Keeps the pending field read apart where its result stored no character.
    void EndFieldReadApart();
    struct TOpenField {
        size_t depth = 0;  // the number of groups open where it began
        std::u16string hyperlinkTarget;
        int32_t mergePoint = 0;
        bool mergeMarked = false;
        TApartField apartField;
    };
    std::vector<TOpenField> openFields_;
    void BeginField();
    // Ends the fields that began at `depth` groups or deeper.
    void EndFieldsFrom(size_t depth);
    // The result being read is a hyperlink's, also inside a field it holds.
    bool InHyperlink() const;
    void EndFieldResult();
    void StoreWithAttr(char ch, const TAttr& attr);
    // The body's place while a header or footer is read.
    struct TBodyPlace {
        TParagraph* par = nullptr;
        TLine* line = nullptr;
        int32_t lineChars = 0;
        int32_t parChars = 0;
        int32_t parNumber = 0;
        // A bookmark is open in one text: the body's wait while a header is read.
        std::vector<int32_t> openBookmarks;
        // The levels counting in the body: a header's or footer's lists count apart.
        std::map<int32_t, uint32_t> runningLevels;
        int32_t lastGivenStart = 0;
    };
    TBodyPlace body_;
    TParagraph* headerChain_ = nullptr;  // while a header or footer is read
    size_t headerDepth_ = 0;             // the group depth of its group
    uint8_t headerRange_ = 0;
    uint8_t headerKind_ = 0;
    bool specialHeaders_ = false;  // \wpspecialhf
    bool widowControlByDefault_ = false;  // \widowctrl: \pard gives widow control
    void BeginHeaderFooter(bool footer, int32_t value);
    void EndHeaderFooter();
    void ReturnToBody();
    void DropHeaderFooter();

    // Footnotes: the character before the footnote group is its anchor where
    // the note's text repeats it, else the note is numbered.
    static constexpr size_t kMaxFootnoteText = 4096;
    int32_t footnoteId_ = 0;
    char footnoteAnchor_ = 0;
    std::u16string footnoteText_;
    std::string footnoteBytes_;  // bytes of the footnote's font not yet taken into its text
    bool footnoteAnchorPending_ = false;  // "\chftn": the anchor is the footnote's own mark
    bool footnoteAnchorAhead_ = false;    // the text may still start with the repeated anchor
    void BeginFootnote();
    // The letter before a note that no "\chftn" numbers, taken as its mark
    // until the note's text tells whether it repeats it, the letter or its
    // repetition raised: its place and look.
    struct TMarkOnTrial {
        TLine* line = nullptr;
        int32_t index = 0;
        TAttr look;
    };
    std::optional<TMarkOnTrial> markOnTrial_;
    // A letter that the note's text does not repeat so is no mark: it goes
    // back to the text, and the note is numbered.
    void DecideFootnoteMark(bool repeated);
    void StoreNumberedAnchor(TAttr look);
    // A destination that starts inside a footnote's text.
    void BeginFootnoteDestination(int32_t action);
    void FootnoteByte(char ch);
    void FootnoteLetter(char16_t letter);
    // True for the anchor repeated at the start of the text, which is dropped.
    bool FootnoteAnchorRepeated(bool anchor, bool blankOrControl);
    void TakeFootnoteBytes();
    void FootnoteBreak();
    void EndFootnote();

    // Document information and user properties, kept in the text's extra data.
    static constexpr size_t kMaxInfoText = 4096;
    std::string infoName_;
    std::string infoValue_;
    std::string propertyName_;
    int32_t propertyType_ = 0;
    void BeginInfoDestination(int32_t action, int32_t value);
    // Document variables ("\docvar"), kept in the extra data as such.
    size_t docVariableDepth_ = 0;
    int32_t docVariablePart_ = -1;  // 0 the name, 1 the value
    std::string docVariable_[2];
    void BeginDocVariable();
    void EndDocVariable();
    bool BeginInfoWord(const std::string& word);
    void EndInfoValue();

    // Bookmarks: a start and an end code of a named reference.
    std::string bookmarkName_;
    bool bookmarkStart_ = false;
    std::vector<int32_t> openBookmarks_;
    // Named text codes (bookmarks, page references) by kind and lower-case
    // name, so that each is found without walking the text's references.
    std::unordered_map<std::string, int32_t> namedCodes_;
    bool namedCodesKnown_ = false;
    int32_t NamedCode(const std::string& name, int32_t subKind);
    // A reference holding the object; its id.
    int32_t AddObjectReference(TRtObjectBase* object);
    int32_t ReferenceId(const TTextObj* reference);
    void EndBookmarkName();
    // A bookmark still open at the end of the text ends there.
    void CloseOpenBookmarks();

    // Pictures (RtRtfReaderPictures.cpp): decoded and handed to the object
    // class the program registered for the picture's file extension.
    static constexpr size_t kMaxPictureBytes = size_t(64) << 20;
    struct TPictureRead {
        std::vector<uint8_t> bytes;
        int32_t pendingNibble = -1;
        bool tooLarge = false;
        int32_t kind = 0;  // 0 DIB, 1 PNG, 2 JPEG, 3 EMF, 4 WMF
        int32_t width = 0, height = 0, goalWidth = 0, goalHeight = 0;
        int32_t scaleX = 100, scaleY = 100;
        std::string fileName;  // a linked picture's file
        bool engineObject = false;  // the data is an object's own stream
        bool background = false;    // the text's background picture
        uint8_t anchor = 0;         // 1 paragraph, 2 page (\ppar, \ppag)
        int32_t x = 0, y = 0;
        uint8_t wrap = 0;
        int32_t shapeWidth = 0, shapeHeight = 0;  // of the shape that holds the picture
        bool shaped = false;  // the picture of a shape
    };
    // After an object in the engine's own form, the picture written for other
    // readers is skipped.
    bool skipNextPicture_ = false;
    void EndEngineObject(TPictureRead& picture);
    // A WMF as the model keeps it: with its placeable header.
    static void AddPlaceableHeader(TPictureRead& picture);
    // A picture's size in twips as the text keeps it, whichever way it was
    // given: up to the largest size the reader takes.
    static int32_t PictureTwips(int64_t twips);
    // A goal size in twips by its scale in percent (any scale), capped as above.
    static int32_t ScaledGoal(int32_t goal, int32_t scale);
    // A picture given \ppar or \ppag with its offsets stands beside its paragraph or on the page.
    static void PlaceReference(TTextObj& reference, const TPictureRead& picture);
    // A new reference for the object, or for the object of its name read before.
    TTextObj* ReferenceForObject(std::unique_ptr<TRtObject> object);
    // The named objects of the text by lower-case name, the first of each
    // name; made from the text's references at the first named object.
    std::optional<std::unordered_map<std::string, TRtObjectBase*>> namedObjects_;
    static constexpr size_t kMaxFileName = 1024;
    TPictureRead picture_;
    void BeginPicture();
    void PictureHexDigit(char ch);
    void AppendPictureBytes(int32_t count);
    bool PictureAction(int32_t action, int32_t value);
    void EndPicture();
    void BeginPictureFile();
    // Shapes: the picture of a shape ("pib") is a picture, a text box's text
    // ("\shptxt") and the text of a drawn shape or WordArt ("gtextUNICODE")
    // are text where the shape stands, in paragraphs of their own; the rest of
    // a shape's properties is no text. The result written for readers without shapes
    // is skipped once the shape gave its picture or text.
    struct TShapeRead {
        TDestination textDestination = TDestination::Body;
        std::string property;  // the name of the property being read
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool contentRead = false;
        // How a shape stands beside the text: its wrapping (\shpwr; below 0
        // where none is given) and the side the text takes (\shpwrk), and what
        // its place is measured from (0 the margin, 1 the page, 2 the column
        // or paragraph, 3 the character or line).
        int32_t wrap = -1;
        int32_t wrapSide = 0;
        int32_t horizontalFrom = 2;
        int32_t verticalFrom = 2;
        int32_t pictureId = 0;  // the reference of the picture it gave
        size_t textDepth = 0;   // the group depth of a text the shape gives in a property, while it is read
    };
    // After the text a shape gives in a property (WordArt's "gtextUNICODE"),
    // what the text has next starts a paragraph of its own.
    bool shapeTextEnded_ = false;
    void BeginShapeText();
    void BreakAfterShapeText();
    static constexpr size_t kMaxShapePropertyName = 64;
    TShapeRead shape_;
    bool InShape() const;
    void BeginShapeInstruction();
    void BeginShapeResult();
    // A word inside a shape's properties; false for the words read as elsewhere.
    bool ShapeWord(const std::string& word, int32_t value);
    void ShapeValueChar(char ch);
    // A picture of a shape that stands beside the text (one given a wrapping)
    // stands beside its paragraph, where the shape is; others stay in the line.
    void EndShapeInstruction();
    // A picture that refers to its file by name; the text's object request
    // loads it when it is shown.
    void LinkPicture(const std::string& fileName, int32_t width, int32_t height);

    // Numbering (RtRtfReaderNumbering.cpp).
    TNumberingLevel numbering_;
    bool numberingSection_ = false;  // the group is a level of the outline table (\pnseclvl)
    std::vector<TListRead> lists_;
    // A list text's letters: its place bytes and the letters of its level
    // text around the level's own number (the texts of the levels above left
    // to them).
    void TakeLevelText(TNumberingLevel& level, const std::u32string& text, std::u32string& before,
                       std::u32string& after) const;
    // Whether a letter or byte read goes to a list's text.
    bool InListText() const;
    void ListTextLetter(char32_t letter);
    void AppendListText(char32_t letterOrByte);
    // The letters of a list's text as read, its bytes read in the font that
    // the list names, else in the one in force where they stood; a symbol
    // font's bytes as its signs.
    std::u32string ListTextLetters(const std::u32string& read, const TNumberingLevel& level) const;
    // The level's texts, made of what was read, as the bytes of its style, in
    // a charset that holds them and the letters it shows of the levels above;
    // each of at most `limit` letters (0: any number).
    void TakeListTexts(TNumberingLevel& level, const std::u32string& before, const std::u32string& after,
                       size_t limit, const std::u16string& shownAbove = {}) const;
    std::bitset<256> fontInTable_;  // the font numbers of the file that its font table names
    std::map<int32_t, int32_t> listStarts_;     // a list level's numbering style to its start number
    std::map<int32_t, uint32_t> runningLevels_;  // per numbering group, the levels counting (bit n: level n)
    void TakeListStart(TParagraph& par);
    // The start number the last paragraph's numbering group gave it.
    int32_t lastGivenStart_ = 0;
    // The paragraph being ended has its numbering from a list of the list table.
    bool listNumbered_ = false;
    void TakeNumberingStart(TParagraph& par);
    // Each level of a list gets one start number, where its counting starts
    // in each text, as the list table of the writing says it.
    void TakeOneStartPerLevel();
    // The entries of the list override table: the list each names and the
    // number ("\ls") by which paragraphs name it (0 where it gives none:
    // its place in the table then).
    struct TListOverride {
        int32_t listId = 0;
        int32_t number = 0;
        bool listGiven = false;
    };
    std::vector<TListOverride> overrides_;
    const TListOverride* FindOverride(int32_t number) const;
    std::unordered_map<int64_t, int32_t> listStyles_;  // override and level to numbering style
    bool BeginNumberingDestination(int32_t action, int32_t value);
    bool NumberingAction(int32_t action, int32_t value);
    bool NumberingChar(char ch);
    void NumberingFont(int32_t value);
    // The fonts that the paragraphs read name beside their characters stay in
    // the font table: an empty paragraph's own font, and those of the
    // numbering in use.
    void KeepFontsOfParagraphs(TParagraph* first);
    void EndNumberingGroup();
    void EndListLevel();
    int32_t NumberingStyleOf(const TNumberingLevel& level, int32_t group = 0);
    // Levels 1 to 9 of a numbering group number in the outline group 1; the
    // level's style there takes what was read unless it is locked.
    int32_t OutlineStyleOf(const TNumberingLevel& level);
    uint32_t outlineKindsGiven_ = 0;  // the outline levels this read named a kind for (bit n: level n)
    // A list of the list table numbers its paragraphs as a numbering group of its own.
    int32_t GroupOfList(TListRead& list);
    int32_t ListStyle(int32_t override, int32_t level);
    // The paragraph is numbered by a numbering of no group at a level, as the
    // writer writes it: that numbering's group, and a list of the writer's own
    // whose every level is that numbering.
    bool OwnNumberingAtLevel(const TParagraph& props) const;

    // The style sheet: paragraph styles by number, applied by \s in the text.
    TStyleGiven styleGiven_;  // of the entry being read
    void MarkStyleAttrGiven(int32_t action);
    struct TStyleDef {
        TAttr attr;
        TParagraph props;
        TStyleGiven given;
        std::string name;
        int32_t basedOn = -1;   // the number of the style it is based on
        int32_t basedOnNumber = -1;  // the same, kept after the chain is resolved
        int32_t nextNumber = -1;     // \snext
        int32_t nameIndex = 0;  // the name's index in the text's style names
    };
    static constexpr size_t kMaxStyles = 1000;
    static constexpr size_t kMaxStyleName = 60;
    std::unordered_map<int32_t, TStyleDef> styles_;
    // Style name index to the number of the definition whose style it names.
    std::unordered_map<int32_t, int32_t> nameOwners_;
    const TStyleDef* NameOwner(int32_t nameIndex) const;
    size_t styleSheetDepth_ = 0;
    bool styleSheetEnded_ = false;  // a later style sheet keeps the styles defined
    int32_t styleNumber_ = 0;
    bool styleIsParagraph_ = true;
    std::string styleText_;  // the text of the entry being read
    int32_t styleBasedOn_ = -1;
    int32_t styleNext_ = -1;
    void BeginStyleSheet();
    void EndStyleEntry();
    // Resolves the based-on chains and adds the names to the text's style names.
    void EndStyleSheet();
    // The style definitions into the text's style sheet, under their names.
    void KeepStyleSheet();
    // Whether the styles a style is based on lead back to it: it is kept as
    // based on none, which reads back as the properties it was read with.
    bool StyleBasedOnItself(int32_t number) const;
    void InheritStyle(TStyleDef& def, size_t depth);
    void TakeStyleLook(const TStyleDef& style);
    bool StyleAction(int32_t action, int32_t value);

    // What differs from a paragraph's style, and the style sheet handed to
    // the editor's style collection (RtRtfReaderStyleMarks.cpp).
    void MarkStyleDifferences(TParagraph* first);
    // The style sheet to the editor's style collection, when it has one.
    void HandStylesToCollection(TParagraph* first);
    void MarkParagraphDifferences(TParagraph& par, const TStyleDef& style);
    uint32_t StyleDifferenceMarks(const TAttr& a, const TAttr& style) const;
};
