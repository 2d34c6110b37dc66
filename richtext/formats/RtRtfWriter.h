#pragma once
// TRtRTFWriter: writes the text model, or a part of it, as RTF that
// TRtRtfReader reads back to the same model: the font table (names with
// ";", braces and backslashes escaped), the colour table (the 16 fixed
// entries and every other entry in use), the page format, the information
// group and user properties, the header and footer texts, and per paragraph
// "\pard" with its alignment, indents, spacing, keep flag, tab stops,
// numbering group, borders and shading, per run of equal attributes "\plain"
// with font, size, colours and styles. A table row is a group with its row
// definition, each cell a group of its own ended by "\cell", the row ended by
// "\row"; an ignorable group before a table keeps its name and offsets.
// Field objects, pictures and bookmarks are written as fields, picture
// groups and bookmark groups.
// The output is 7-bit: other characters are written as hex escapes.
//
// Every step returns 0, or 5 when the stream took fewer bytes than offered.

#include "richtext/formats/RtTextWriter.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TRtSpecialTextProperty;
class TRtOImageObject;
class TRtRTFNumberingStyle;
class TRtObject;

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

    // Appends text escaped for a group: backslash and braces get a
    // backslash, ";" and characters below 33 or above 126 become hex escapes.
    static void AppendEscapedName(std::string& out, const std::string& name);

protected:
    // Appends a control word with its value.
    static void AppendWord(std::string& out, const char* word, int32_t value);

private:
    std::array<int16_t, 256> fontNumbers_{};
    std::array<int16_t, 256> colorNumbers_{};
    bool runWritten_ = false;
    std::string lastRun_;  // the words of the run written last

    void AppendFontTable(std::string& out);
    void AppendColorTable(std::string& out);
    void AppendPageFormat(std::string& out) const;
    void AppendTabs(std::string& out) const;
    int32_t ColorNumber(uint8_t index) const;

    // Tables, borders and shading (RtRtfWriterTables.cpp).
    bool rowOpen_ = false;         // a row group is open
    int32_t openGroups_ = 0;       // row and cell groups open
    bool WritesAsCell() const;
    // The name and comment groups of the cell being ended.
    void AppendCellNames(std::string& out) const;

    // Fields, headers and footers, numbering (RtRtfWriterFields.cpp).
    int32_t WriteHeadersAndFooters();
    int32_t WriteHeaderFooter(TRtSpecialTextProperty& item, const char* word);
    // The information group and the user properties.
    void AppendInfo(std::string& out) const;
    // A picture as an RTF picture group of its kind, its data in hex.
    void AppendPicture(std::string& out, TRtOImageObject& picture, const TTextObj& reference) const;
    // The numbering group of a numbered paragraph.
    void AppendNumbering(std::string& out) const;
    // The list table and the style sheet (RtRtfWriterStyles.cpp).
    std::map<int32_t, int32_t> groupOverrides_;  // numbering group to its \ls number
    bool styleSheetWritten_ = false;
    void AppendListTable(std::string& out);
    void AppendListLevel(std::string& out, const TRtRTFNumberingStyle& level, int32_t number) const;
    void AppendStyleSheet(std::string& out);
    void AppendStyleWord(std::string& out) const;
    // "\ls" and "\ilvl" of a paragraph numbered by a group of the list table.
    bool AppendListReference(std::string& out) const;
    // The font's number in the font table, -1 for a font not in it.
    int32_t FontNumberOf(const std::string& name) const;
    uint32_t writtenTableId_ = 0;  // the table whose group was written last
    int32_t whiteNumber_ = -1;     // the RTF number of white, -1 when the table has none
    void FindWhite();
    void AppendBorder(std::string& out, const TBorderBlock& border, bool cell) const;
    void AppendShading(std::string& out, uint8_t color, uint8_t percent, bool cell) const;
    void AppendParagraphProps(std::string& out) const;
    void AppendRowStart(std::string& out);
    void AppendCellDefinition(std::string& out, const TParagraph& cell, int32_t left, int64_t span) const;

    // The engine's own words (RtRtfWriterObjects.cpp).
    bool rawCodeOpen_ = false;  // "\wprtf1" was written and not yet ended
    int32_t BeginLinePiece() override;
    // Bytes as lines of lowercase hex digits.
    static void AppendHexData(std::string& out, const std::vector<uint8_t>& bytes);
    // "\inspnt", "\inaut1" and "\wprtf1" of a run.
    void AppendEngineRunWords(std::string& out, const TAttr& attr) const;
    // "\wprtf0" when raw code is open.
    void CloseRawCode(std::string& out);
    int32_t WriteRawCode(int32_t count);
    // "\wplin" with the line's height in twips, with soWordwrapInformation.
    void AppendLineLayout(std::string& out) const;
    void AppendEngineParagraphWords(std::string& out) const;
    void AppendCellFormat(std::string& out) const;
    // Whether the object is written in the engine's form; withPicture: as a
    // picture group too (first the engine's form).
    bool WritesEngineForm(const TRtObject& object, bool& withPicture) const;
    int32_t WriteEngineObject(TRtObject& object, const TTextObj& reference);
};
