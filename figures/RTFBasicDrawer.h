#pragma once
// What the label-text drawers share: the RTF turned into a flat list of
// styled tokens (words, spaces, paragraph ends, alignment marks, data
// fields), the font and colour tables, measuring every token once at a fixed
// resolution of 720 pixels per inch in millimetres, and filling the data
// fields from a data set. Measuring at one resolution makes line breaks and
// positions the same on every device and at every zoom.
//
// Of RTF the drawer honours the font table ("fonttbl", "f", "fcharset"),
// "deff", "f", "fs", "b", "i", "ul" and the other underlines (the dotted,
// wavy ... ones as a plain underline), "ulnone" and "ul0" (which end every
// kind, the double one too), "strike", the colour table
// ("colortbl", "red", "green", "blue"), "cf", "plain", "pard", "par", "ql",
// "qc", "qr", "qj", "tab" (one space), hidden text ("v") and text a tracked
// revision deleted ("deleted"), neither drawn, the letters named by words
// ("~", "_", "enspace" ...), ignorable groups ("*", but for one of a word
// the rich-text engine reads as a look, as a character style "\*\cs5" that
// highlighters write: its text is drawn), the character set of the header
// ("ansicpg", "mac", "pc", "pca"), footnotes (neither the
// note nor the mark that the text gives it drawn) and fields ("field" with
// "fldinst" and "fldrslt"); everything else is ignored. A field shows its name
// in angle brackets (a data field, filled in a serial print), or what the text
// dialog shows of it: the result another program wrote for it, a page number
// or count of a text of one page, a MACROBUTTON's display text, a check box's
// or drop-down list's data (RtFormFieldShows), a text field's text, an
// equation's arguments where it has no result (RtEquationText), a SYMBOL's
// character; a linked picture shows nothing; a shape's properties in a result
// are no text, nor is an ignorable group in an instruction. A data field
// shows its name, never the rest of its instruction (a merge field the name
// it names). A tab given as its byte is a blank, as "tab" is; the date,
// time and page words ("chdate", "chdpl", "chdpa", "chtime", "chpgn") show
// what the fields DATE, TIME and PAGE show. A link (a link field's result, or a
// double underline, "uldb", which the rich-text engine reads as a link) looks
// as the text dialog shows it: underlined, or in pure blue without its
// underline (LinkLook). Chinese, Japanese and Korean letters are words of
// their own, so that a line without blanks breaks between them. A numbered
// paragraph starts with its number or bullet as the text dialog's editor
// shows it (RTFListLabels.h); the text a file gives as a list's label
// ("listtext", "pntext") is left to the list.

#include "figures/RTFListLabels.h"
#include "figures/RTFTokenList.h"
#include "foundation/Font.h"
#include "richtext/formats/RtFormDataReader.h"
#include "richtext/model/RtObjectField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TTextLookSet;
class TDataSet;
class TRTFParser;
class TRTFTextMeasurer;
class TScaleCanvas;

// An entry of the font, charset or colour table: its text and its number
// (font number, or the colour for the colour table).
struct TRTFTableEntry {
    std::string Text;
    int32_t Object = 0;
};

// The font state while the RTF is read; one entry of the font-state stack.
using TRTFFontState = TRTFSave;

// The resolution at which tokens are measured.
constexpr int32_t kRTFMeasureResolution = 720;

// Destinations of the reader.
constexpr uint8_t kDestBody = 0;
constexpr uint8_t kDestFontTable = 1;
constexpr uint8_t kDestColorTable = 2;
constexpr uint8_t kDestField = 3;

class TRTFBasicDrawer {
public:
    // The size, in points, of text that names none and of text after "\plain".
    static constexpr int32_t kPlainSize = 10;

    TRTFBasicDrawer();
    virtual ~TRTFBasicDrawer();
    TRTFBasicDrawer(const TRTFBasicDrawer&) = delete;
    TRTFBasicDrawer& operator=(const TRTFBasicDrawer&) = delete;

    // Reads the RTF into tokens and measures them. Parser errors propagate;
    // the tokens then hold what was read up to the failure, unmeasured.
    virtual void SetRTF(const std::string& rtf);
    // Empties the tokens and the three tables.
    virtual void Clear();
    virtual void Measure(int32_t pixelsPerInch);
    // Replaces every data field by the value of the current record, as words
    // of the field's font; a field the data set lacks shows nothing. Nothing
    // happens while the data set is closed (the fields show their names).
    void FillFromDataSet(TDataSet* dataSet);

    // A text is read into at most this many tokens; the rest is not drawn.
    static constexpr size_t kMaxTokens = size_t{1} << 20;
    // The text filled the tokens up to kMaxTokens: what follows is not drawn.
    bool ReachedTokenLimit() const { return Tokens.size() >= kMaxTokens; }

    // Measuring happens on this measurer (the screen-like one by default).
    void SetMeasurer(TRTFTextMeasurer* measurer);
    TRTFTextMeasurer& Measurer() const { return *measurer_; }

    // The attributes of a token font at a resolution (face "Default" as "Arial").
    static gdi::LogFont TokenLogFont(const TRTFFontState& font, int32_t pixelsPerInch);
    // Gives the canvas font the token font's five attributes, where they differ.
    static void ApplyTokenFont(TRTFFontState& font, TScaleCanvas& canvas);
    // The face "Default" becomes "Arial" the first time a token font is used.
    static void ResolveDefaultFace(TRTFFontState& font);
    // The face a token font's name draws in: "Arial" for "Default".
    static std::string DrawnFaceName(const std::string& tokenFontName);
    // Adds the face and size of every token that draws; false when none does.
    bool AddTextLooks(TTextLookSet& looks) const;

    std::string Text;
    TRTFTokenList Tokens;
    std::vector<TRTFTableEntry> FontNames;
    std::vector<TRTFTableEntry> FontCharsets;
    std::vector<TRTFTableEntry> Colors;
    TRTFFontState CurrentFont;
    int32_t LastDepth = 0;
    int32_t Red = 0, Green = 0, Blue = 0;
    int32_t TableFontNumber = 0;
    int32_t TableCharset = 0;
    int32_t DefaultFont = 0;
    uint8_t Destination = kDestBody;
    int32_t IgnoreDepth = 0;
    bool Ignoring = false;
    bool InFieldInstruction = false;  // the field's instruction is being read
    bool FieldShowsResult = false;  // a link, a table of contents ...: its result is drawn
    int32_t DestinationDepth = 0;
    bool PerCharacter = false;

protected:
    // The size of a device pixel in millimetres at a resolution.
    static float MillimetresPerPixel(int32_t pixelsPerInch);
    // Measures a token style's font metrics into Height and Ascent (mm) and
    // returns the metrics in device units of the resolution.
    gdi::TextMetrics MeasureFont(TRTFTokenStyle& style, int32_t pixelsPerInch);
    // The token's text in its charset, with the advance of each byte of a
    // word or field, in the style's font (selected on the measurer).
    void MeasureAdvances(TRTFTokenList::Record& token, int32_t pixelsPerInch);

private:
    void StartReading();
    void HandleGroup(TRTFParser& parser);
    void HandleControlWord(TRTFParser& parser, const std::string& name, int32_t value, bool hasParameter);
    void HandleBodyWord(TRTFParser& parser, const std::string& name, int32_t value, bool hasParameter);
    void HandleText(TRTFParser& parser, const std::string& text);
    // Body text waits in the look it is drawn in until other text or a word
    // or group comes, so that letters given by their codes ("\u") join the
    // words they stand in as letters given as bytes do.
    std::string bodyRun_;
    TRTFFontState bodyRunFont_;
    void PutBodyText(std::string_view text);
    void FlushBodyText();
    // The body run's bytes read so far mended by the rule of letters (a lead
    // byte that spells no letter with the next, or that a word or group parts
    // from it, is a letter of its own: MendLeadBytes), as the rich-text
    // reader reads them; the bytes before bodyMended_ are so already.
    void MendBodyRun();
    size_t bodyMended_ = 0;
    void HandleFieldText(const std::string& text);
    // A field's instruction is read whole, its letters given by their codes
    // too, before the field is told by it (TakeInstruction); a field's
    // instruction inside another's result is no text.
    void BeginInstruction(int32_t depth);
    void EndInstruction();
    void TakeInstruction();
    void AddInstructionLetter(int32_t value);
    // As many letters as the rich-text reader reads of an instruction.
    static constexpr size_t kMaxInstruction = 1024;
    std::string instruction_;
    // The same as letters: those that the font's code page lacks as well.
    std::u16string instructionLetters_;
    void AppendInstruction(const std::string& bytes, std::u16string_view letters);
    // The font and language of the instruction's last letter, in which the
    // field shows, as the rich-text editor reads it (a writer may give them
    // in a group of the instruction's own).
    struct TInstructionLook {
        TRTFFontState Font;
        int32_t Language = 0;
        bool Given = false;
    };
    TInstructionLook instructionLook_;
    TRTFFontState fieldLook_;  // the look where the instruction begins
    // An ignorable group in the instruction is none of its text, but for a
    // form field's data ("\*\formfield"), which is read apart: its words
    // and texts (bytes of the instruction's font, and letters by code).
    bool instructionStar_ = false;
    int32_t instructionSkipDepth_ = 0;
    bool FormFieldWord(TRTFParser& parser, const std::string& name, int32_t value, bool hasParameter);
    TRtFormDataReader form_;
    int32_t formDepth_ = 0;      // the depth of the form field's data group while it is open
    int32_t formTextDepth_ = 0;  // the depth of the text being read while it is open
    // Letters that no byte of the font's code page holds are drawn in a
    // variant of the font that holds them (one or two bytes), else as "?".
    void PutLetters(std::u16string_view letters, const TRTFFontState& font);
    // A SYMBOL field's character, in the font and size its instruction names.
    void PutSymbol(const std::string& instruction, const TRTFFontState& instructionFont);
    int32_t instructionDepth_ = 0;
    bool nestedInstruction_ = false;
    bool instructionTaken_ = false;
    bool fieldIsLink_ = false;
    // A link field in another's result (a table of contents' entry): the
    // depth of its group, while it is open and a link.
    int32_t nestedFieldDepth_ = 0;
    int32_t nestedLinkDepth_ = 0;
    // Adds text in a font as body text is added (words, spaces, breaks).
    void PutText(std::string_view text, const TRTFFontState& font);
    // A link looks as the text dialog shows it: underlined; in pure blue it
    // keeps no underline, and one underlined too becomes plain text in the
    // colour of entry 0.
    bool InLink() const;
    TRTFFontState LinkLook(TRTFFontState font) const;
    bool linkMark_ = false;  // "uldb", kept per group
    bool raised_ = false;    // "super", kept per group
    // A footnote ("footnote") is not drawn, nor the mark the text gives it:
    // the last letter before it where the note's text repeats that letter
    // first and the one or the other is raised, as the rich-text engine
    // takes it; a note that "chftn" numbers, or whose text starts otherwise,
    // has no letter of the text as its mark.
    struct TNoteMark {
        int32_t Depth = 0;  // of the note's group while its text may still repeat the letter
        size_t Token = 0;
        size_t At = 0;  // where the letter starts in its token
        std::string Letter;
        char16_t Code = 0;
        bool Raised = false;      // the letter
        bool TextRaised = false;  // the note's text where it may repeat it
    };
    TNoteMark noteMark_;
    void TryNoteMark(int32_t depth);
    void NoteText(std::string_view text);
    void NoteWord(const std::string& name, int32_t value, bool on);
    void DecideNoteMark(bool repeated);
    bool LastLetter(size_t& index, size_t& at) const;
    bool noteNumbered_ = false;
    bool lastLetterDrawn_ = false;
    bool lastLetterRaised_ = false;
    // A letter given by its code ("\u"): its bytes in the current font's
    // charset, else a byte of a charset that has it, else its two bytes as
    // the rich-text editor reads it (PutLetterOfTwoBytes), the font's name
    // kept; its fallback text ("\uc" bytes) is then dropped.
    void HandleUnicode(TRTFParser& parser, int32_t value);
    bool PutLetterOfTwoBytes(TRTFParser& parser, char32_t code);
    void PutCodedBytes(TRTFParser& parser, const std::string& bytes, uint8_t charset);
    // The same without the fallback: false where no font draws the letter.
    bool PutCodedLetter(TRTFParser& parser, char32_t code);
    // "\*" makes its group ignorable unless the word after it is one the
    // rich-text engine reads as a look; the depth of its group until that
    // word (or text, or a group) comes.
    int32_t starDepth_ = 0;
    void TakeStar(bool keep);
    static bool KeepsGroupAfterStar(const std::string& name);
    // The Macintosh or DOS code page of the header ("mac", "pc", "pca",
    // "ansicpg"), whose bytes are read as letters in fonts that name no
    // charset, and the charset of a Windows one (-1 for none); the code
    // page in force for the current font (0 for a charset's own), kept per
    // group as the font is.
    int32_t foreignCodePage_ = 0;
    int32_t headerCharset_ = -1;
    int32_t codePage_ = 0;
    bool decoding_ = false;
    bool tableCharsetGiven_ = false;
    // Per entry of FontNames: -1 the header's code page (it names no charset), 0 its charset's.
    std::vector<int32_t> fontCodePages_;
    int32_t ForeignCodePageOf(int32_t number) const;
    void PutForeignText(TRTFParser& parser, const std::string& text);
    int32_t unicodeSkip_ = 1;
    int32_t fallbackToSkip_ = 0;
    // Text that is not drawn: hidden ("\v"), or taken out by a tracked
    // revision ("\deleted", whose paragraph ends are none either). Bits of
    // the kind, kept per group as the font is.
    static constexpr uint8_t kUnseenHidden = 1, kUnseenDeleted = 2;
    uint8_t unseen_ = 0;
    // The language of the text ("\lang", up to "\plain"), kept per group as
    // the font is: a date or time in it shows the language's forms and names
    // in its code page (RtClockFieldText), as the rich-text engine reads it;
    // in a symbol font, and for a language whose letters its code page lacks
    // (RtClockLanguage), the program's.
    int32_t language_ = 0;
    int32_t ClockLanguage(const TRTFFontState& font, int32_t language) const;
    int32_t ClockLanguage(const TRTFFontState& font) const { return ClockLanguage(font, language_); }
    bool PutClockText(const std::string& name, const std::string& mask, int32_t language, TRTFFontState font);
    // A letter given by its name or code that the label draws as the nearest
    // one its font holds: a no-break space, a blank, a hyphen; a zero-width
    // space as a place where the line may break.
    void PutStandIn(TRTFParser& parser, char32_t nearest, char plain);
    // A numbered paragraph starts with its list label as the editor shows
    // it (RTFListLabels.h), in the look of its first letter, and what
    // follows the number: a blank for a tab or a blank, nothing for nothing
    // (the number then joins the word after it). The text a file gives as
    // the label ("\listtext", "\pntext") is not drawn.
    TRTFListLabels listLabels_;
    const TRTFListLabel* pendingLabel_ = nullptr;
    void NoteParagraphStart(size_t offset);
    void PutPendingListLabel(const TRTFFontState& font);
    // At the end of a field: its result stays, or gives way to the field token.
    void FinishField();
    // Whether text after the instruction outside a result group is the
    // field's result.
    bool ResultWithoutGroup() const;
    void AddFontTableEntry(const std::string& text);
    void AddColorTableEntry();
    void AddMark(uint8_t alignment);
    void AddToken(uint8_t kind, std::string_view text, const TRTFFontState& font);
    // Body text split into words, spaces and breaks after hyphens.
    // A letter of two bytes (Chinese, Japanese, Korean) is a word of its own.
    static void SplitText(std::string_view text, bool perCharacter, uint32_t style, uint8_t charset,
                          TRTFTokenList& into);
    static void AddPiece(std::string_view piece, uint32_t style, TRTFTokenList& into);
    void RemoveTrailingParagraphs();
    void SetPlainFont();
    // The face of text that names none: the font "\deff" names; in a text
    // with a font table that names none, the face RTF's readers give it
    // (kRtfDefaultFace), as the rich-text editor reads it; also for the
    // text after the font table that names no font.
    void SetPlainFace();
    bool defaultFontGiven_ = false;
    std::string FontNameOf(int32_t number) const;
    uint8_t CharsetOf(int32_t number) const;
    gdi::Color ColorOf(int32_t index) const;
    bool IsFontInstalled(const std::string& name) const;
    // Whether a list's bullet of a font of its own draws in that font: as the
    // editor draws it, where the system has a face of that very name.
    bool ListFontDrawsItself(const std::string& name) const;

    // The font state saved at every opened group; equal states pushed one
    // after the other are one entry with a count.
    struct TFontRun {
        TRTFSave Save;
        uint64_t Count = 0;
        int32_t UnicodeSkip = 1;  // "\uc" holds for its group
        uint8_t Unseen = 0;
        bool LinkMark = false;
        int32_t Language = 0;
        int32_t CodePage = 0;
        bool Raised = false;
        bool Continues(const TRTFSave& font, int32_t unicodeSkip, uint8_t unseen, bool linkMark, int32_t language,
                       int32_t codePage, bool raised) const {
            return Save == font && UnicodeSkip == unicodeSkip && Unseen == unseen && LinkMark == linkMark &&
                   Language == language && CodePage == codePage && Raised == raised;
        }
    };
    std::vector<TFontRun> fontStack_;
    // The field being read: its instruction, font, result and where the
    // result's tokens begin; the depth of its result group while it is open.
    struct TPendingField {
        bool Open = false;
        std::string Instruction;
        std::u16string InstructionLetters;
        TRTFFontState Font;
        std::string Result;
        size_t ResultStart = 0;
        int32_t Language = 0;  // "\lang" of its instruction
    };
    TPendingField field_;
    bool fieldLocked_ = false;  // "\fldlock": the field keeps its result
    bool fieldStar_ = false;     // "\*" was the field's last word
    bool resultMarked_ = false;  // its result is marked ignorable ("{\*\fldrslt")
    int32_t resultDepth_ = 0;
    // Its result group: given at all, the groups opened right inside it and
    // whether a word or text stood in it. As the rich-text reader takes it,
    // one that holds no letter is an empty result, which shows nothing, but
    // for one that holds only an empty group, our writing's field without one.
    bool resultGiven_ = false;
    int32_t resultInnerGroups_ = 0;
    bool resultWords_ = false;
    bool EmptyResultGiven(const std::string& result, bool marked);
    // The first table entry of each font number.
    std::unordered_map<int32_t, size_t> fontIndex_;
    // Per entry of FontNames: whether the system has the font, asked on first use.
    static constexpr uint8_t kFontNotAsked = 0, kFontInstalled = 1, kFontMissing = 2;
    mutable std::vector<uint8_t> fontLooks_;
    // The system look-ups this text has made (IsFontInstalled).
    mutable int32_t fontLookups_ = 0;
    TRTFTextMeasurer* measurer_;
};

// Whether a label draws text in that font name in a face of its own: the
// system has a face of that name or one it keeps for the name (the face that
// stands in for "Courier New"), not merely the face it shows for any unknown
// name. A name without one is drawn in "Arial". The answers are kept per name.
bool HasFaceForFontName(const std::string& name, TRTFTextMeasurer& measurer);
bool HasFaceForFontName(const std::string& name);

// Turns (x, y) about (mx, my) by angle degrees clockwise (device y down),
// rounding to the nearest point. The sine and cosine of the last angle are
// kept for all drawers.
gdi::Point RotateDevicePoint(int32_t x, int32_t y, int32_t mx, int32_t my, double angle);

// The drawer takes the RTF; a text it cannot read (either parser error)
// leaves it empty and gives false.
bool TakeRTFOrNothing(TRTFBasicDrawer& drawer, const std::string& rtf);
