#include "richtext/formats/RtRtfReader.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "foundation/Stream.h"
#include "platform/gdi/GdiTypes.h"
#include "richtext/formats/RtRtfReaderCodePages.h"
#include "richtext/formats/RtRtfKeywords.h"
#include "richtext/formats/RtRtfWriter.h"
#include "richtext/formats/RtStandInLetters.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/EngineSettings.h"
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtRTFNumberingStyle.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <set>

namespace {

// RTF alignment values (ql, qr, qc, qj) as paragraph alignments.
constexpr uint8_t kRtfAlignments[] = {paralLeft, paralRight, paralCenter, paralBlock};


// Page sizes and margins are taken up to 100 inches.
constexpr int32_t kMaxPageTwips = 144000;

int16_t ClampToInt16(int32_t value) {
    return int16_t(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int RtfHexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsRtfLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void SetStyleBit(TAttr& attr, uint32_t bit, bool on) {
    if (on) {
        attr.style |= bit;
    } else {
        attr.style &= ~bit;
    }
}

}  // namespace

TRtRtfReader::TRtRtfReader() {
    NulEndsText = false;
    LineCapacity = 400;
    FollowLineCapacity = 400;
    EndsEveryParagraph = true;
}

// RTF's plain look in a font; inside a bookmark's range the text stays in it.
TAttr TRtRtfReader::PlainLook(const TAttr& from, uint8_t font) const {
    TAttr plain;
    plain.style = from.style & afsBookmark;
    plain.reference = plain.style ? from.reference : 0;
    plain.font = font;
    plain.size = UnsizedTextSize;
    return plain;
}

void TRtRtfReader::ResetRead() {
    Groups.clear();
    State = TGroupState{};
    State.attr = CurrentAttr;
    // Another program's text starts in RTF's plain look, whether read whole or
    // put in at a place (its font is the font table's first, once that is
    // read); the program's own text read whole starts in the size of text
    // that names none, and put in at a place takes the look there for what
    // it does not say.
    plainFontPending_ = OtherProgramsText;
    if (OtherProgramsText) State.attr = PlainLook(CurrentAttr, CurrentAttr.font);
    if (IntoEmptyText) State.attr.size = UnsizedTextSize;
    State.props = TemplatePar;
    GroupSeen = false;
    lastParagraphEnded_ = false;
    letterPar_ = nullptr;
    letterDepth_ = 0;
    propsAfterPar_.reset();
    shapeTextEnded_ = false;
    sectionBreakPar_ = nullptr;
    sectionBroken_ = false;
    sectionColumns_ = 1;
    numberingGivenInPar_ = false;
    listStarts_.clear();
    lastGivenStart_ = 0;
    runningLevels_.clear();
    IgnorableNext = false;
    FallbackToSkip = 0;
    fontMap_.fill(0);
    fontInTable_.reset();
    defaultFontNumber_ = -1;
    fontTableRead_ = false;
    defaultFaceFont_ = -1;
    fontAddedUnused_.fill(false);
    variantBases_.fill(false);
    fontAdded_.fill(false);
    fontHoldsText_.fill(false);
    for (size_t i = 0; i < unnamedBefore_.size(); ++i) unnamedBefore_[i] = !Header || i >= Header->Fonts.size() || Header->Fonts[i].name.empty();
    codePageCharset_ = -1;
    foreignCodePage_ = 0;
    fontCodePages_.fill(-1);
    systemBytes_.clear();
    lastDoubleByteCharset_ = 0;
    trailByteNext_ = false;
    leadLine_ = nullptr;
    colorMap_.fill(-1);
    colorCount_ = 0;
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
    blackEntries_.fill(false);
    tabKind_ = 0;
    tabSeenInPar_ = false;
    ResetTables();
    ClearInstruction();
    apartField_ = {};
    hyperlinkTarget_.clear();
    openFields_.clear();
    fieldMask_.clear();
    resultField_ = nullptr;
    fieldLocked_ = resultLocked_ = false;
    resultAt_ = {};
    fieldResult_.clear();
    resultLeadByte_.clear();
    equationLetters_.clear();
    pageReference_ = 0;
    pageReferenceResult_.clear();
    mergePoint_ = 0;
    footnoteId_ = 0;
    footnoteText_.clear();
    footnoteBytes_.clear();
    footnoteAnchorPending_ = false;
    markOnTrial_.reset();
    pendingPoint_ = 0;
    unnamedPoints_.clear();
    namedPoints_.reset();
    namedObjects_.reset();
    RawMode = false;
    RawMatched = 0;
    skipNextPicture_ = false;
    headerChain_ = nullptr;
    specialHeaders_ = false;
    widowControlByDefault_ = false;
    numbering_ = {};
    lists_.clear();
    overrides_.clear();
    outlineKindsGiven_ = 0;
    listStyles_.clear();
    styles_.clear();
    nameOwners_.clear();
    styleSheetDepth_ = 0;
    styleSheetEnded_ = false;
    styleText_.clear();
    styleBasedOn_ = -1;
    styleNext_ = -1;
    infoName_.clear();
    infoValue_.clear();
    bookmarkName_.clear();
    openBookmarks_.clear();
    namedCodes_.clear();
    namedCodesKnown_ = false;
    propertyName_.clear();
    propertyType_ = 0;
    docVariableDepth_ = 0;
    docVariablePart_ = -1;
    const TTextHeader& h = *Header;
    // Width and height of the upright page; a "\landscape" word turns it.
    Page = {h.PageWidth(), h.PageHeight(), h.LeftMargin(), h.RightMargin(), h.TopMargin(), h.BottomMargin(),
            h.DefaultTabstop(), h.MarginHeader(), h.MarginFooter(), false, false, false, h.MarginMirror()};
}

// ---- the byte loop

namespace {
constexpr std::string_view kRawCodeEnd = "\\wprtf0";
}  // namespace

void TRtRtfReader::RawChar(char ch) {
    // Line ends and control characters, which the text keeps no code of,
    // are no part of the code: nor do they part the word that ends it.
    if (ch == 10 || RtIsControlByte(ch)) return;
    if (ch == kRawCodeEnd[RawMatched]) {
        if (++RawMatched == kRawCodeEnd.size()) {
            RawMode = false;
            RawMatched = 0;
            RawEndBlank = true;
            State.attr.style &= ~afsIsRTFCode;
        }
        return;
    }
    // What matched so far was code after all.
    for (size_t i = 0; i < RawMatched; ++i) OutputSymbol(kRawCodeEnd[i]);
    RawMatched = ch == kRawCodeEnd[0] ? 1 : 0;
    if (RawMatched == 0) OutputSymbol(ch);
}

void TRtRtfReader::ProcessChar(char ch) {
    if (RawMode) {
        RawChar(ch);
        return;
    }
    // A blank after the word that ended the code delimits the word.
    if (std::exchange(RawEndBlank, false) && ch == ' ') return;
    switch (ch) {
    case '\\':
        ReadControlWord();
        return;
    case '{':
        PushGroup();
        return;
    case '}':
        PopGroup();
        return;
    case 9:
        // A tab given as its byte (as enscript writes it) is a tab, as "\tab" is;
        // in a table of fonts or colours it is a blank between words.
        if (GroupSeen && State.destination != TDestination::Skip && State.destination != TDestination::FontTable &&
            State.destination != TDestination::ColorTable) {
            EndSystemBytes();
            OutputSymbol('\t');
        }
        return;
    case 10:
    case 13:
        return;
    default:
        // Nothing before the document's first brace is text.
        if (GroupSeen) SourceByte(ch);
    }
}

void TRtRtfReader::PushGroup() {
    EndSystemBytes();
    PartLeadByte();
    if (int32_t(Groups.size()) >= kMaxGroupDepth) {
        Result = 5;
        StopReading = true;
        return;
    }
    if (State.destination == TDestination::DocVariable && Groups.size() == docVariableDepth_) ++docVariablePart_;
    NoteInResultGroup(true);
    Groups.push_back(State);
    GroupSeen = true;
}

void TRtRtfReader::PopGroup() {
    EndSystemBytes();
    PartLeadByte();
    FallbackToSkip = 0;
    if (Groups.empty()) {
        StopReading = true;
        return;
    }
    if (shape_.textDepth != 0 && Groups.size() == shape_.textDepth) {
        shape_.textDepth = 0;
        shapeTextEnded_ = true;
    }
    if (State.destination == TDestination::FontTable && !fontName_.empty()) EndFontEntry();
    const TDestination ending = State.destination;
    const bool leaves = Groups.back().destination != ending;
    if (leaves && ending == TDestination::TableName) EndTableName();
    // A header's text ends with its own group, not with one of a shape's text in it.
    if (leaves && ending == TDestination::HeaderFooter && Groups.size() == headerDepth_) EndHeaderFooter();
    if (leaves && ending == TDestination::InfoValue) EndInfoValue();
    if (leaves && ending == TDestination::DocVariable) EndDocVariable();
    if (leaves && ending == TDestination::BookmarkName) EndBookmarkName();
    if (leaves && ending == TDestination::Picture) EndPicture();
    // A file name outside a picture group is a picture of its own.
    if (leaves && ending == TDestination::PictureFile && Groups.back().destination != TDestination::Picture) {
        EndPicture();
    }
    if (leaves && ending == TDestination::Footnote) EndFootnote();
    if (leaves && ending == TDestination::FieldObjectResult) EndFieldObjectResult();
    if (leaves && ending == TDestination::PageReferenceResult) EndPageReferenceResult();
    if (leaves && ending == TDestination::ShapeInstruction) EndShapeInstruction();
    // A word that made the header's own group another destination (a
    // "\bkmkstart" without a group of its own) ends that first; the header
    // still ends with its group.
    if (leaves && ending != TDestination::HeaderFooter && Groups.size() == headerDepth_) EndHeaderFooter();
    if (ending == TDestination::StyleSheet && Groups.size() == styleSheetDepth_ + 1) EndStyleEntry();
    if (leaves && ending == TDestination::StyleSheet && Groups.size() == styleSheetDepth_) EndStyleSheet();
    EndFieldsFrom(Groups.size());
    if (Groups.size() == 1) {
        // The document ends: its last paragraph takes what is in force.
        EndLastParagraph();
        StopReading = true;
    }
    const TGroupState closing = State;
    State = Groups.back();
    Groups.pop_back();
    KeepPropsOfLetterGroup(closing);
    if (leaves && ending == TDestination::FontTable) fontTableRead_ = true;
    if (leaves && ending == TDestination::FontTable && std::exchange(plainFontPending_, false)) {
        State.attr.font = PlainFont();
    }
    // The instruction and the numbering act on the group they belong to.
    if (leaves && ending == TDestination::FieldInstruction) ReadFieldInstruction();
    if (leaves && ending == TDestination::Numbering) EndNumberingGroup();
    if (leaves && ending == TDestination::ListLevel) EndListLevel();
}

void TRtRtfReader::KeepPropsOfLetterGroup(const TGroupState& closing) {
    if (letterPar_ != Par || letterDepth_ <= Groups.size() || closing.inTable || State.inTable) return;
    if (closing.destination != TDestination::Body || State.destination != TDestination::Body) return;
    letterDepth_ = Groups.size();
    if (!propsAfterPar_) propsAfterPar_ = State.props;
    State.props = closing.props;
    State.propsGiven = closing.propsGiven;
}

void TRtRtfReader::ReadControlWord() {
    uint8_t c = 0;
    if (!NextByte(c)) {
        Result = 5;
        StopReading = true;
        return;
    }
    if (!IsRtfLetter(c)) {
        DispatchControlWord(std::string(1, char(c)), 0, false);
        return;
    }
    std::string word;
    while (IsRtfLetter(c)) {
        if (word.size() < kMaxWordLength) word += char(c);
        if (!NextByte(c)) {
            DispatchControlWord(word, 0, false);
            return;
        }
    }
    bool negative = false;
    if (c == '-') {
        negative = true;
        if (!NextByte(c)) {
            Result = 5;
            StopReading = true;
            return;
        }
    }
    int64_t value = 0;
    bool hasValue = false;
    bool more = true;
    while (more && c >= '0' && c <= '9') {
        hasValue = true;
        value = std::min<int64_t>(value * 10 + (c - '0'), int64_t(std::numeric_limits<int32_t>::max()));
        more = NextByte(c);
    }
    if (more && c != ' ') UnreadByte();
    DispatchControlWord(word, int32_t(negative ? -value : value), hasValue);
}

void TRtRtfReader::DispatchControlWord(const std::string& word, int32_t value, bool hasValue) {
    if (word != "'") EndSystemBytes();
    if (RtfWordPartsLetter(word)) PartLeadByte();
    if (word != "fldrslt") NoteInResultGroup(false);
    const bool ignorable = IgnorableNext;
    IgnorableNext = false;
    // Only a picture right after an engine object repeats it.
    if (word != "pict") skipNextPicture_ = false;
    if (word == "bin") {
        SkipBinary(hasValue ? value : 0);
        return;
    }
    if (State.destination == TDestination::Skip) return;
    if (word == "'") {
        ReadHexEscape();
        return;
    }
    if (word == "u") {
        ReadUnicode(value);
        return;
    }
    if (word == "uc") {
        State.unicodeSkip = std::clamp(value, 0, 16);
        return;
    }
    if (word == "bullet") {
        PutCharacter(kBulletCode);
        return;
    }
    if (FormFieldWord(word, value, hasValue)) return;
    if (ShapeWord(word, value)) return;
    if (NestedTableWord(word)) return;
    if (const int32_t codePage = RtRtfHeaderCodePage(word, value); codePage != 0) {
        codePageCharset_ = RtCharsetOfCodePage(codePage);
        foreignCodePage_ = RtIsForeignCodePage(codePage) ? codePage : 0;
        return;
    }
    if (State.destination == TDestination::FontTable && ReadFontFamily(word)) return;
    // Word processors give a picture twice: as a picture in "\shppict" and
    // as a metafile for older readers; the first is taken.
    if (word == "shppict") return;
    if (word == "chftn") {
        // In a footnote's text the word repeats its anchor.
        if (State.destination == TDestination::Footnote) {
            footnoteAnchorAhead_ = false;
            DecideFootnoteMark(false);
        } else {
            footnoteAnchorPending_ = true;
        }
        return;
    }
    if (word == "deleted") {
        State.deleted = !hasValue || value != 0;
        return;
    }
    if (word == "fldlock") {
        fieldLocked_ = State.destination == TDestination::FieldResult;
        return;
    }
    if (word == "lang") {
        State.language = value;
        return;
    }
    if (word == "docvar" && ignorable) {
        BeginDocVariable();
        return;
    }
    if (word == "nonshppict") {
        State.destination = TDestination::Skip;
        return;
    }
    const TRtfKeyword* keyword = FindRtfKeyword(word);
    if (!keyword) {
        // A field's result is read whether or not it is marked ignorable (as
        // some writers mark every link's); a kept field's is kept as its
        // result, one in a footnote as the footnote's text.
        const bool inField = State.destination == TDestination::FieldObjectResult ||
                             State.destination == TDestination::FieldResult ||
                             State.destination == TDestination::PageReferenceResult ||
                             State.destination == TDestination::Footnote;
        if (word == "fldrslt" && inField) {
            if (State.destination == TDestination::FieldObjectResult ||
                State.destination == TDestination::PageReferenceResult ||
                (State.destination == TDestination::FieldResult && apartField_.field)) {
                resultMarked_ = ignorable;
                resultGroupDepth_ = Groups.size();
                resultInnerGroups_ = 0;
                resultWords_ = false;
            }
            return;
        }
        if (ignorable && !BeginInfoWord(word)) State.destination = TDestination::Skip;
        return;
    }
    const int32_t v = RtfKeywordValue(*keyword, value, hasValue);
    switch (keyword->kind) {
    case TRtfWordKind::Character:
        if (keyword->action == 1010) {
            PutTextChar(kLineBreakChar);
        } else if (InListText() && keyword->action >= 32) {
            // A letter by its word (\bullet, \endash) is that letter of the Western code page.
            ListTextLetter(CharsetByteToUnicode(uint8_t(keyword->action), gdi::ANSI_CHARSET));
        } else if (keyword->action != 10) {
            OutputSymbol(char(keyword->action));
        }
        break;
    case TRtfWordKind::Destination:
        BeginDestination(keyword->action, v);
        break;
    case TRtfWordKind::Property:
        DoAction(keyword->action, v);
        break;
    case TRtfWordKind::Special:
        if (keyword->action == 3) IgnorableNext = true;
        break;
    }
}

void TRtRtfReader::PictureHexDigit(char ch) {
    const int digit = RtfHexDigit(uint8_t(ch));
    if (digit < 0) return;
    if (picture_.pendingNibble < 0) {
        picture_.pendingNibble = digit;
        return;
    }
    if (picture_.bytes.size() >= kMaxPictureBytes) {
        picture_.tooLarge = true;
    } else {
        picture_.bytes.push_back(uint8_t(picture_.pendingNibble * 16 + digit));
    }
    picture_.pendingNibble = -1;
}

void TRtRtfReader::ReadHexEscape() {
    uint8_t high = 0;
    uint8_t low = 0;
    if (!NextByte(high)) return;
    if (RtfHexDigit(high) < 0) {
        // A bad escape is dropped; the byte is read as it stands.
        UnreadByte();
        return;
    }
    if (!NextByte(low)) return;
    if (RtfHexDigit(low) < 0) {
        UnreadByte();
        return;
    }
    const char ch = char(RtfHexDigit(high) * 16 + RtfHexDigit(low));
    // In the font table an escaped character belongs to the name, ";" too.
    if (State.destination == TDestination::FontTable) {
        if (FallbackToSkip > 0) {
            --FallbackToSkip;
        } else if (fontName_.size() < kMaxFontName) {
            fontName_ += ch;
        }
        return;
    }
    SourceByte(ch);
}

void TRtRtfReader::NoteInResultGroup(bool group) {
    const bool result = State.destination == TDestination::FieldObjectResult ||
                        State.destination == TDestination::PageReferenceResult ||
                        (State.destination == TDestination::FieldResult && apartField_.field);
    if (resultGroupDepth_ == 0 || !result) return;
    if (!group || Groups.size() != resultGroupDepth_) {
        resultWords_ = true;
    } else {
        ++resultInnerGroups_;
    }
}

void TRtRtfReader::SourceByte(char ch) {
    NoteInResultGroup(false);
    // A list's text is read in its list's font once the list names it (ListTextLetters).
    if (InListText()) {
        EndSystemBytes();
        OutputSymbol(ch);
        return;
    }
    int32_t codePage = uint8_t(ch) >= 0x80 && FallbackToSkip == 0 ? ForeignCodePage(State.attr.font) : 0;
    // Only the text reads bytes of the system's character set as UTF-8:
    // names, the numbers' texts and the other words of a file are its bytes,
    // which a writing gives back byte for byte.
    if (codePage == kRtfSystemCodePage && !ReadsLettersOfText()) codePage = 0;
    if (codePage == kRtfSystemCodePage) {
        SystemCodePageByte(ch);
        return;
    }
    EndSystemBytes();
    if (codePage == 0) {
        const bool fileByte = std::exchange(fileByte_, true);
        OutputSymbol(ch);
        fileByte_ = fileByte;
        return;
    }
    // A letter of a Macintosh or DOS code page is read as its code is.
    if (!PutCharacter(RtForeignCodePageLetter(uint8_t(ch), codePage))) OutputSymbol('?');
}

bool TRtRtfReader::ReadsLettersOfText() const {
    switch (State.destination) {
    case TDestination::Body:
    case TDestination::HeaderFooter:
    case TDestination::FieldResult:
    case TDestination::FieldObjectResult:
    case TDestination::Footnote: return true;
    default: return false;
    }
}

void TRtRtfReader::SystemCodePageByte(char ch) {
    const bool continues = !systemBytes_.empty() && (uint8_t(ch) & 0xC0) == 0x80;
    if (!continues) {
        EndSystemBytes();
        if (RtUtf8SequenceLength(uint8_t(ch)) == 0) {
            OutputSymbol(ch);
            return;
        }
    }
    systemBytes_ += ch;
    if (systemBytes_.size() < RtUtf8SequenceLength(uint8_t(systemBytes_[0]))) return;
    char32_t letter = 0;
    if (RtUtf8LetterAt(systemBytes_, 0, letter) == 0) {
        EndSystemBytes();
        return;
    }
    systemBytes_.clear();
    if (!PutCodedLetter(letter)) OutputSymbol('?');
}

void TRtRtfReader::EndSystemBytes() {
    if (systemBytes_.empty()) return;
    for (const char byte : std::exchange(systemBytes_, {})) OutputSymbol(byte);
}

int32_t TRtRtfReader::ForeignCodePage(uint8_t font) const {
    if (FontCharset(font) == gdi::SYMBOL_CHARSET) return 0;
    return fontCodePages_[font] >= 0 ? fontCodePages_[font] : foreignCodePage_;
}

uint8_t TRtRtfReader::FontCharset(uint8_t font) const {
    const int32_t charset = font < kFontCount ? Header->Fonts[font].charset : -1;
    return uint8_t(charset < 0 ? 0 : charset);
}

bool TRtRtfReader::ByteOfCharacter(char32_t code, uint8_t& byte) {
    return UnicodeToCharsetByte(code, FontCharset(State.attr.font), byte);
}

void TRtRtfReader::ReadUnicode(int32_t value) {
    // Values above 32767 are written as negative 16-bit numbers.
    const char32_t code = char32_t(value < 0 ? (value + 65536) & 0xFFFF : value);
    // "\u0" is no letter; its fallback stands for it all the same (LibreOffice writes a bullet of a picture so).
    if (code == 0) {
        if (InListText()) ListTextLetter(kListTextNoLetter);
        FallbackToSkip = State.unicodeSkip;
        return;
    }
    if (code >= kSymbolAreaFirst && code <= kSymbolAreaLast) {
        SymbolAreaCharacter(code);
        return;
    }
    if (PutCodedLetter(code)) FallbackToSkip = State.unicodeSkip;
}

bool TRtRtfReader::PutCodedLetter(char32_t code) {
    if (PutCharacter(code)) return true;
    // Spaces and hyphens of their own read as the nearest letter the font
    // holds (a zero-width space as nothing), whatever stand-in the file gives.
    if (const TRtStandIn* standIn = RtStandInFor(code)) {
        if (standIn->nearest != 0 && !PutCharacter(standIn->nearest)) PutCharacter(char32_t(uint8_t(standIn->plain)));
        return true;
    }
    // A letter that a control word names too reads as it does, whatever stand-in the file gives.
    for (const TNamedLetter& named : kNamedLetters) {
        if (named.letter == code && named.nearest) return PutCharacter(char32_t(uint8_t(named.nearest)));
    }
    return false;
}

bool TRtRtfReader::PutCharacter(char32_t code) {
    if (InListText()) {
        ListTextLetter(code);
        return true;
    }
    if (State.destination == TDestination::FieldInstruction) {
        InstructionLetter(code);
        return true;
    }
    // A field's result and a footnote keep letters of 16 bits: for a code
    // beyond them the fallback text stands, as it does in the body.
    const bool sixteenBits = code <= 0xFFFF;
    if (State.destination == TDestination::FieldObjectResult) {
        if (sixteenBits) AddFieldResultChar(code);
        return sixteenBits;
    }
    if (State.destination == TDestination::Footnote) {
        if (sixteenBits) FootnoteLetter(char16_t(code));
        return sixteenBits;
    }
    if (State.destination == TDestination::FormFieldText) {
        if (sixteenBits) FormFieldLetter(code);
        return sixteenBits;
    }
    // A character the font's code page lacks is taken in the same font with
    // a code page that has it (word processors write every script through
    // one font and \u).
    const bool text = State.destination == TDestination::Body || State.destination == TDestination::FieldResult ||
                      State.destination == TDestination::HeaderFooter;
    int32_t font = State.attr.font;
    uint8_t byte = 0;
    // A font without a name (a text without a font table) is Arial, which its variant names it.
    const bool variants = text && !Header->HasLoadOption(loIgnoreFonts) && State.attr.font < kFontCount;
    const bool baseUnnamed = variants && Header->Fonts[State.attr.font].name.empty();
    // A letter by its code is that letter in a font of the symbol charset
    // too, whose bytes are its own signs (an "A" there shows an Alpha): it is
    // placed from the font's variant of the Western code page.
    if (variants && FontCharset(State.attr.font) == gdi::SYMBOL_CHARSET) {
        const int32_t letters = Header->FontVariant(State.attr.font, gdi::ANSI_CHARSET, true);
        if (letters < 0 || letters >= kFontCount) return false;
        const uint8_t own = std::exchange(State.attr.font, uint8_t(letters));
        const bool put = PutCharacter(code);
        State.attr.font = own;
        return put;
    }
    // A letter that a double-byte font holds stays in it, as its bytes there
    // (the writer writes a letter of such a font so, with those bytes after it).
    if (variants && code >= 0x80 && IsDoubleByteCharset(FontCharset(State.attr.font)) &&
        PutDoubleByteCharacter(code, true)) {
        return true;
    }
    // A letter that a Vietnamese font spells as a letter and a tone mark
    // stays in it, spelt so (the writer writes such a pair as the one letter
    // it is, its two bytes after it), before a code page that holds it whole.
    if (variants && FontCharset(State.attr.font) == kVietnameseCharset && PutSpeltLetter(code)) return true;
    const bool placed = variants ? Header->PlaceCharacter(State.attr.font, code, font, byte)
                                 : ByteOfCharacter(code, byte);
    const bool variantPlaced = placed || (variants && (PutSpeltLetter(code) || PutDoubleByteCharacter(code)));
    if (baseUnnamed && !Header->Fonts[State.attr.font].name.empty()) variantBases_[State.attr.font] = true;
    if (!placed) return variantPlaced;  // else the fallback stands
    const uint8_t own = State.attr.font;
    State.attr.font = uint8_t(font);
    OutputSymbol(char(byte));
    State.attr.font = own;
    return true;
}

bool TRtRtfReader::PutSpeltLetter(char32_t code) {
    int32_t font = State.attr.font;
    std::string bytes;
    if (!Header->PlaceSpeltLetter(State.attr.font, code, font, bytes)) return false;
    // Both bytes are the letter: nothing before it may take one as a fallback.
    FallbackToSkip = 0;
    const uint8_t own = State.attr.font;
    State.attr.font = uint8_t(font);
    for (const char byte : bytes) OutputSymbol(byte);
    State.attr.font = own;
    return true;
}

bool TRtRtfReader::PutDoubleByteCharacter(char32_t code, bool ownOnly) {
    const uint8_t own = State.attr.font;
    const uint8_t ownCharset = FontCharset(own);
    std::vector<uint8_t> order = {ownCharset};
    if (const uint8_t script = ScriptDoubleByteCharset(code); script && !ownOnly) order.push_back(script);
    if (lastDoubleByteCharset_ && !ownOnly) order.push_back(lastDoubleByteCharset_);
    if (!ownOnly) order.insert(order.end(), std::begin(kDoubleByteCharsets), std::end(kDoubleByteCharsets));
    std::string bytes;
    for (const uint8_t charset : order) {
        if (!UnicodeToDoubleByte(code, charset, bytes)) continue;
        const int32_t font = charset == ownCharset ? own : Header->FontVariant(own, charset);
        if (font < 0 || font >= kFontCount) return false;
        lastDoubleByteCharset_ = charset;
        // Both bytes are the letter: nothing before it may take one as a fallback.
        FallbackToSkip = 0;
        State.attr.font = uint8_t(font);
        for (const char byte : bytes) OutputSymbol(byte);
        State.attr.font = own;
        return true;
    }
    return false;
}

void TRtRtfReader::PutNamedLetter(int32_t name) {
    if (name < 1 || name >= int32_t(std::size(kNamedLetters))) return;
    const TNamedLetter& named = kNamedLetters[name];
    // A named letter reads as the letter its code gives (\~ as \u160): in the font, or in the same font with a
    // code page that holds it; where none does, as the nearest.
    if (!PutCharacter(named.letter)) PutCharacter(char32_t(uint8_t(named.nearest)));
}

void TRtRtfReader::SymbolAreaCharacter(char32_t code) {
    // Symbol fonts give their glyphs these codes, the font's own byte plus
    // U+F000. A list level names its font after its text.
    const char ch = char(code & 0xFF);
    // A list's text keeps the sign till its font is known (TakeListTexts).
    if (InListText()) {
        ListTextLetter(code);
        FallbackToSkip = State.unicodeSkip;
        return;
    }
    const TRtFontEntry* font = State.attr.font < kFontCount ? &Header->Fonts[State.attr.font] : nullptr;
    // A symbol font that the file names another charset (LibreOffice names Symbol's and Wingdings'
    // "\fcharset0") draws its glyphs in its entry of the symbol charset.
    const bool symbolName = font && font->charset != gdi::SYMBOL_CHARSET && IsSymbolFontName(font->name);
    if (!symbolName && (!font || font->charset != gdi::SYMBOL_CHARSET)) return;  // the fallback stands for it
    FallbackToSkip = 0;
    const bool inText = State.destination == TDestination::Body || State.destination == TDestination::FieldResult ||
                        State.destination == TDestination::HeaderFooter;
    if (inText && uint8_t(ch) == kSymbolBullet && SameTextAscii(font->name, "Symbol")) {
        // The bullet of the common symbol font is the engine's bullet.
        const int32_t index = Header->FindOrAddFont(RtEngine().BulletFontName, gdi::SYMBOL_CHARSET);
        TAttr attr = State.attr;
        if (index >= 0 && index < kFontCount) attr.font = uint8_t(index);
        StoreWithAttr(char(RtEngine().BulletChar), attr);
    } else if (const int32_t entry = symbolName && inText ? SymbolCharsetEntry(font->name) : -1; entry >= 0) {
        TAttr attr = State.attr;
        attr.font = uint8_t(entry);
        StoreWithAttr(ch, attr);
    } else if (symbolName) {
        return;  // the fallback stands for it
    } else {
        OutputSymbol(ch);
    }
    FallbackToSkip = State.unicodeSkip;
}

void TRtRtfReader::SkipBinary(int32_t count) {
    // The count is that of the bytes that follow: a negative one names none.
    count = std::max(count, 0);
    if (count > BytesLeft()) {
        Result = 5;
        StopReading = true;
        return;
    }
    if (State.destination == TDestination::Picture) {
        AppendPictureBytes(count);
        return;
    }
    uint8_t ignored = 0;
    for (int32_t i = 0; i < count && NextByte(ignored); ++i) {
    }
}

// ---- characters by destination

std::string* TRtRtfReader::CollectedText(TDestination destination, size_t& limit) {
    limit = kMaxFontName;
    switch (destination) {
    case TDestination::TableName: return &tableName_;
    case TDestination::PropertyName: return &propertyName_;
    case TDestination::BookmarkName: return &bookmarkName_;
    case TDestination::CellName: return &cellName_;
    case TDestination::CellComment: return &cellComment_;
    case TDestination::MergeName: return &mergeName_;
    case TDestination::ShapePropertyName: limit = kMaxShapePropertyName; return &shape_.property;
    case TDestination::FieldMask: return &fieldMask_;
    case TDestination::PageReferenceResult: limit = kMaxPageReferenceResult; return &pageReferenceResult_;
    case TDestination::PictureFile: limit = kMaxFileName; return &picture_.fileName;
    case TDestination::InfoValue: limit = kMaxInfoText; return &infoValue_;
    case TDestination::StyleSheet: limit = kMaxStyleName * 2; return &styleText_;
    case TDestination::DocVariable:
        limit = kMaxInfoText;
        return docVariablePart_ == 0 || docVariablePart_ == 1 ? &docVariable_[docVariablePart_] : nullptr;
    default: return nullptr;
    }
}

void TRtRtfReader::OutputSymbol(char ch) {
    // The fallback of a \u stands for the character already taken, in every destination.
    if (FallbackToSkip > 0) {
        --FallbackToSkip;
        return;
    }
    if (State.destination == TDestination::FieldObjectResult) {
        AddFieldResultByte(ch);
        return;
    }
    if (State.destination == TDestination::Footnote) {
        FootnoteByte(ch);
        return;
    }
    if (State.destination == TDestination::FormFieldText) {
        FormFieldByte(ch);
        return;
    }
    size_t limit = 0;
    if (std::string* text = CollectedText(State.destination, limit)) {
        if (text->size() < limit) *text += ch;
        return;
    }
    switch (State.destination) {
    case TDestination::Body:
    case TDestination::FieldResult:
    case TDestination::HeaderFooter:
    case TDestination::FieldInstruction:
        PutTextChar(ch);
        break;
    case TDestination::FontTable:
        if (ch == ';') {
            EndFontEntry();
        } else if (fontName_.size() < kMaxFontName) {
            fontName_ += ch;
        }
        break;
    case TDestination::ColorTable:
        if (ch == ';') EndColorEntry();
        break;
    case TDestination::Picture:
        PictureHexDigit(ch);
        break;
    case TDestination::ShapeValue:
        ShapeValueChar(ch);
        break;
    case TDestination::Info:
    case TDestination::DocVariable:
    case TDestination::Skip:
    case TDestination::ShapeInstruction:
    case TDestination::FormField:
        break;
    default:
        NumberingChar(ch);
    }
}

void TRtRtfReader::PutTextChar(char ch) {
    // "\wpnr": the engine's own number text, written for other readers, up to the next \plain.
    if (State.skipNumberText) return;
    switch (State.destination) {
    case TDestination::Body:
    case TDestination::FieldResult:
    case TDestination::HeaderFooter:
        break;
    case TDestination::FieldInstruction:
        InstructionByte(ch);
        return;
    case TDestination::Footnote:
        if (ch == kLineBreakChar) FootnoteBreak();
        return;
    default:
        return;  // a line break in a table or numbering text
    }
    if (State.deleted) return;
    // Control characters are no letters (some writers leave them in their
    // text); bytes 1 to 3 mark objects and codes in the model, and from the
    // input would be marks without an object.
    if (RtIsControlByte(ch)) return;
    if (State.destination == TDestination::FieldResult && StoreMergeResult(ch)) return;
    if (pendingPoint_ != 0) {
        TAttr attr = State.attr;
        attr.style = (attr.style | afsIsInsertpoint) & ~(afsAutomatic | afsIsObject);
        attr.reference = std::exchange(pendingPoint_, 0);
        StoreWithAttr(ch, attr);
        return;
    }
    StoreSymbol(ch);
}

void TRtRtfReader::StoreSymbol(char ch) {
    // In a double-byte code page a byte above ASCII, and the byte after a
    // lead byte, are East Asian letters, which take their own look.
    const uint8_t charset = FontCharset(State.attr.font);
    // The byte after a lead byte is its second where the two spell a letter;
    // else the lead byte is a letter of its own at once, which nothing stored
    // after it pairs with, and this byte starts one (MendLeadBytes' rule).
    if (trailByteNext_ && !PairSpellsLetter(leadByte_, uint8_t(ch), leadCharset_)) PartLeadByte();
    const bool trail = std::exchange(trailByteNext_, false);
    if (!IsDoubleByteCharset(charset)) {
        // Hebrew and Arabic letters take the look given for right-to-left letters.
        StoreWithAttr(ch, IsRightToLeftCharset(charset) && uint8_t(ch) >= 0x80 ? RightToLeftLook(State.attr) : State.attr);
        return;
    }
    // The byte of no letter alone in the file (not made from U+FFFD given
    // by its code) is the letter other readers read it as, in the code
    // page's own bytes.
    std::string spelt;
    if (const char16_t letter = fileByte_ && !trail ? NoLetterByteReadElsewhere(uint8_t(ch), charset) : 0;
        letter != 0 && UnicodeToDoubleByte(letter, charset, spelt)) {
        for (const char byte : spelt) StoreWithAttr(byte, EastAsianLook(State.attr));
        return;
    }
    const bool lead = !trail && IsCharsetLeadByte(uint8_t(ch), charset);
    const TLine* line = Line;
    const int32_t count = LineChars;
    StoreWithAttr(ch, trail || uint8_t(ch) >= 0x80 ? EastAsianLook(State.attr) : State.attr);
    const bool stored = Line != line || LineChars != count;
    trailByteNext_ = lead && stored;
    if (trailByteNext_) {
        leadLine_ = Line;
        leadAt_ = LineChars - 1;
        leadCharset_ = charset;
        leadByte_ = uint8_t(ch);
    }
}

void TRtRtfReader::PartLeadByte() {
    if (instructionLeadOpen_ != 0) {
        // The lead byte is the instruction's last: read as the letter it is alone.
        instructionLeadOpen_ = 0;
        TakeInstructionBytes();
    }
    if (!std::exchange(trailByteNext_, false)) return;
    // Only while the lead byte is still the last one stored.
    if (leadLine_ == Line && leadAt_ == LineChars - 1 && leadAt_ >= 0) {
        Line->SetCharAt(uint32_t(leadAt_), char(CharsetNoLetterByte(leadCharset_)));
    }
    leadLine_ = nullptr;
}

namespace {

// The look of letters of one kind: the bold, italic and size given for them
// alone (below 0, 0: none given) over the run's.
TAttr ScriptLook(const TAttr& attr, int8_t bold, int8_t italic, uint8_t size) {
    TAttr look = attr;
    if (bold >= 0) SetStyleBit(look, afsBold, bold != 0);
    if (italic >= 0) SetStyleBit(look, afsItalic, italic != 0);
    if (size > 0) look.size = size;
    return look;
}

}  // namespace

TAttr TRtRtfReader::EastAsianLook(const TAttr& attr) const {
    return ScriptLook(attr, State.eastAsianBold, State.eastAsianItalic, State.eastAsianSize);
}

void TRtRtfReader::EastAsianAction(int32_t action, int32_t value) {
    TGroupState& g = State;
    if (action == 164) {
        g.eastAsianWords = value == 2;
        return;
    }
    // The same words after \rtlch (or \loch, \hich) are for right-to-left letters.
    int8_t& bold = g.eastAsianWords ? g.eastAsianBold : g.rtlBold;
    int8_t& italic = g.eastAsianWords ? g.eastAsianItalic : g.rtlItalic;
    uint8_t& size = g.eastAsianWords ? g.eastAsianSize : g.rtlSize;
    switch (action) {
    case 165: bold = int8_t(value != 0); break;
    case 166: italic = int8_t(value != 0); break;
    case 167:
        if (value / 2 > 0) size = uint8_t(std::min(value / 2, 255));
        break;
    default: break;
    }
}

TAttr TRtRtfReader::RightToLeftLook(const TAttr& attr) const {
    return ScriptLook(attr, State.rtlBold, State.rtlItalic, State.rtlSize);
}

void TRtRtfReader::StoreWithAttr(char ch, const TAttr& attr) {
    if (State.deleted && ch != kCodeOpenChar && ch != kCodeCloseChar) return;
    if (shapeTextEnded_) BreakAfterShapeText();
    EndCellLeftOpen();
    if (State.inTable) cellTextOpen_ = true;
    if (cellBreak_) {
        const TAttr look = cellBreak_->attr;
        if (cellIndex_ == 0) openCellBreaks_.push_back({Par, ParChars, *cellBreak_});
        cellBreak_.reset();
        StoreWithAttr(kLineBreakChar, look);
    }
    const TAttr saved = CurrentAttr;
    TAttr stored = attr;
    if (Header->HasLoadOption(loIgnoreFonts)) stored.font = uint8_t(CurrentFont);
    if (Header->HasLoadOption(loIgnoreFontSize)) stored.size = uint8_t(CurrentSize);
    fontAddedUnused_[stored.font] = false;
    fontHoldsText_[stored.font] = true;
    if (letterPar_ != Par) {
        letterPar_ = Par;
        letterDepth_ = Groups.size();
    }
    rowEndedLast_ = false;
    rowDefOpen_ = false;
    // A line break parts what comes after a nested table by itself.
    if (const char separator = std::exchange(nestedSeparator_, 0); separator != 0 && ch != kLineBreakChar) {
        CurrentAttr = stored;
        CurrentAttr.style &= ~(afsIsObject | afsIsInsertpoint | afsAutomatic | afsIsFootnote);
        CurrentAttr.reference = 0;
        AppendChar(separator);
    }
    CurrentAttr = stored;
    AppendChar(ch);
    CurrentAttr = saved;
    skipNextPicture_ = false;
}

// ---- tables of the header

void TRtRtfReader::EndFontEntry() {
    std::string name = fontName_;
    fontName_.clear();
    while (!name.empty() && std::isspace(uint8_t(name.back()))) name.pop_back();
    while (!name.empty() && std::isspace(uint8_t(name.front()))) name.erase(0, 1);
    if (name.empty() || fontNumber_ < 0 || fontNumber_ > 255 || Header->HasLoadOption(loIgnoreFonts)) return;
    const auto namedFonts = [&] {
        return std::count_if(Header->Fonts.begin(), Header->Fonts.end(),
                             [](const TRtFontEntry& f) { return !f.name.empty(); });
    };
    // A font that names no charset is in the text's code page.
    const int32_t charset = fontCharset_ >= 0 ? fontCharset_ : codePageCharset_;
    NameFontsOfTextReadBefore();
    const auto before = namedFonts();
    int32_t index = Header->FindOrAddFont(name, charset);
    // An entry there already without a charset shows its text in the ANSI
    // charset: a font of another charset gets an entry of its own instead of
    // changing what that text shows (text pasted into a text, or one font
    // named twice in a font table).
    if (namedFonts() == before && Header->Fonts[size_t(index)].charset < 0 && charset > 1) {
        const int32_t variant = Header->FontVariant(index, uint8_t(charset));
        if (variant >= 0) index = variant;
    }
    const bool existed = namedFonts() == before;
    TRtFontEntry& entry = Header->Fonts[size_t(index)];
    if (entry.charset < 0 && charset >= 0) entry.charset = charset;
    // A charset the file names holds, also for a face whose name is that of a
    // symbol font (LibreOffice names Symbol's "\fcharset0", whose "\'b7" is
    // the middle dot; the variant of "Symbol" that letters by code went into),
    // but the default charset leaves a symbol font's name its symbol charset.
    if (!existed && fontCharset_ >= 0 && fontCharset_ != gdi::DEFAULT_CHARSET) entry.charset = fontCharset_;
    if (!existed) entry.familyPitch = fontFamily_;
    fontMap_[size_t(fontNumber_)] = int16_t(index);
    fontInTable_.set(size_t(fontNumber_));
    fontCodePages_[size_t(index)] = fontCharset_ == gdi::DEFAULT_CHARSET ? kRtfSystemCodePage : fontCharset_ >= 0 ? 0 : -1;
    if (!existed) fontAddedUnused_[size_t(index)] = fontAdded_[size_t(index)] = true;
    fontNumber_ = -1;
}

uint8_t TRtRtfReader::PlainFont() {
    if (defaultFontNumber_ >= 0 && defaultFontNumber_ < 255) return uint8_t(fontMap_[size_t(defaultFontNumber_)]);
    const bool ownFace = fontTableRead_ && !Header->HasLoadOption(loIgnoreFonts);
    if (ownFace && defaultFaceFont_ < 0) defaultFaceFont_ = DefaultFaceFont();
    return uint8_t(defaultFaceFont_ >= 0 ? defaultFaceFont_ : fontMap_[0]);
}

namespace {

// The fonts of the header that have a name.
std::ptrdiff_t NamedFonts(const TTextHeader& header) {
    return std::count_if(header.Fonts.begin(), header.Fonts.end(), [](const TRtFontEntry& f) { return !f.name.empty(); });
}

}  // namespace

int32_t TRtRtfReader::DefaultFaceFont() {
    const auto before = NamedFonts(*Header);
    const int32_t index = Header->FindOrAddFont(std::string(kRtfDefaultFace), codePageCharset_);
    if (index < 0 || index >= kFontCount || !SameTextAscii(Header->Fonts[size_t(index)].name, kRtfDefaultFace)) return -1;
    // Added by this read, it stays only where text is in it, as the table's fonts.
    if (NamedFonts(*Header) != before) {
        fontAddedUnused_[size_t(index)] = fontAdded_[size_t(index)] = true;
        Header->Fonts[size_t(index)].familyPitch = 0x10;  // roman
    }
    return index;
}

int32_t TRtRtfReader::SymbolCharsetEntry(const std::string& name) {
    const auto before = NamedFonts(*Header);
    const int32_t index = Header->FindOrAddFont(name, gdi::SYMBOL_CHARSET);
    if (index < 0 || index >= kFontCount || Header->Fonts[size_t(index)].charset != gdi::SYMBOL_CHARSET) return -1;
    if (NamedFonts(*Header) != before) fontAdded_[size_t(index)] = true;
    return index;
}

void TRtRtfReader::NameFontsOfTextReadBefore() {
    for (size_t i = 0; i < fontHoldsText_.size() && i < Header->Fonts.size(); ++i) {
        if (fontHoldsText_[i] && Header->Fonts[i].name.empty()) Header->Fonts[i].name = "Arial";
    }
}

bool TRtRtfReader::ReadFontFamily(const std::string& word) {
    static constexpr std::pair<std::string_view, int32_t> kFamilies[] = {
        {"fnil", 0x00}, {"froman", 0x10}, {"fswiss", 0x20}, {"fmodern", 0x30}, {"fscript", 0x40}, {"fdecor", 0x50},
    };
    for (const auto& [name, family] : kFamilies) {
        if (word != name) continue;
        fontFamily_ = family;
        return true;
    }
    return false;
}

void TRtRtfReader::EndColorEntry() {
    if (colorCount_ < int32_t(colorMap_.size())) {
        int32_t index = 0;
        const uint32_t rgb = red_ | uint32_t(green_) << 8 | uint32_t(blue_) << 16;
        if (!Header->HasLoadOption(loIgnoreColorTable) && Header->FindOrAddColor(rgb, true, index) && index >= 0) {
            colorMap_[size_t(colorCount_)] = int16_t(index);
        }
        blackEntries_[size_t(colorCount_)] = colorGiven_ && rgb == 0;
        ++colorCount_;
    }
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
}

int32_t TRtRtfReader::BlackBackground() {
    // The document's entry 0 is the automatic colour, which as a background is none.
    for (int32_t i = 1; i < kColorCount; ++i) {
        TRtColorEntry& entry = Header->Colors[size_t(i)];
        if ((entry.inUse || i <= 15) && entry.Rgb() == 0) {
            entry.inUse = 1;
            return i;
        }
    }
    for (int32_t i = 17; i < kColorCount; ++i) {
        if (Header->Colors[size_t(i)].inUse) continue;
        Header->Colors[size_t(i)] = {0, 0, 0, 1};
        return i;
    }
    return 0;
}

int32_t TRtRtfReader::MapColor(int32_t value) const {
    if (value < 0 || value >= int32_t(colorMap_.size())) return -1;
    return colorMap_[size_t(value)];
}

// ---- destinations and actions

void TRtRtfReader::BeginDestination(int32_t action, int32_t value) {
    // A font or colour table holds names and values only: a field, a note or
    // a picture inside one of its entries is skipped (its text was read in
    // a font whose code page the entry had not yet given).
    if (State.destination == TDestination::FontTable || State.destination == TDestination::ColorTable ||
        State.destination == TDestination::PageReferenceResult) {
        State.destination = TDestination::Skip;
        return;
    }
    if (State.destination == TDestination::Footnote) {
        BeginFootnoteDestination(action);
        return;
    }
    switch (action) {
    case 1:  // fldedit
        State.destination = TDestination::Body;
        break;
    case 4:  // fonttbl
        State.destination = TDestination::FontTable;
        fontNumber_ = -1;
        fontName_.clear();
        break;
    case 5:  // colortbl
        State.destination = TDestination::ColorTable;
        colorCount_ = 0;
        break;
    case 10:  // field: its result is read as text
        State.destination = TDestination::FieldResult;
        BeginField();
        break;
    case 24:  // wptable: the name and offsets of the table whose rows follow
        State.destination = TDestination::TableName;
        tableName_.clear();
        tableLeft_ = tableRight_ = 0;
        break;
    case 15:  // header...
    case 16:  // footer...
        BeginHeaderFooter(action == 16, value);
        break;
    case 6:  // info, userprops
    case 7:  // title ... staticval
    case 8:  // propname
        BeginInfoDestination(action, value);
        break;
    case 13:  // bkmkstart
    case 14:  // bkmkend
        State.destination = TDestination::BookmarkName;
        bookmarkName_.clear();
        bookmarkStart_ = action == 13;
        break;
    case 3:  // pict
        if (std::exchange(skipNextPicture_, false)) {
            State.destination = TDestination::Skip;
            break;
        }
        BeginPicture();
        break;
    case 12:  // scriben: an object in the engine's own form
        BeginPicture();
        picture_.engineObject = true;
        break;
    case 18:  // stylesheet
        BeginStyleSheet();
        break;
    case 33:  // wpcellname
        State.destination = TDestination::CellName;
        cellName_.clear();
        break;
    case 34:  // wpcellcom
        State.destination = TDestination::CellComment;
        cellComment_.clear();
        break;
    case 25:  // wpmergepar
        State.destination = TDestination::MergeName;
        mergeName_.clear();
        break;
    case 28:  // wpbackbmp
        BeginPicture();
        picture_.background = true;
        break;
    case 17:  // fldinst
        State.destination = TDestination::FieldInstruction;
        ClearInstruction();
        fieldMask_.clear();
        break;
    case 9:  // footnote
        if (State.deleted) {
            State.destination = TDestination::Skip;
            break;
        }
        BeginFootnote();
        break;
    case 11:  // picfile
        BeginPictureFile();
        break;
    case 45:  // wpfldfrm
        if (State.destination == TDestination::FieldInstruction) State.destination = TDestination::FieldMask;
        else State.destination = TDestination::Skip;
        break;
    case 42:  // shpinst
        BeginShapeInstruction();
        break;
    case 43:  // shprslt
        BeginShapeResult();
        break;
    case 44:  // do
        break;
    case 160:  // pntext, listtext
        if (!Header->HasLoadOption(loOnlyListText)) State.destination = TDestination::Skip;
        break;
    default:
        if (!BeginNumberingDestination(action, value)) State.destination = TDestination::Skip;
    }
}

void TRtRtfReader::CharacterAction(int32_t action, int32_t value) {
    TAttr& a = State.attr;
    const bool on = value != 0;
    switch (action) {
    case 1: SetStyleBit(a, afsBold, on); break;
    case 2: SetStyleBit(a, afsItalic, on); break;
    case 3:
        // "\ul0" and "\ulnone" end an underline of every kind, the double one ("\uldb") too.
        SetStyleBit(a, afsUnderline, on);
        if (!on) a.style &= ~afsHyperLink;
        break;
    case 30: SetStyleBit(a, afsHyperLink, on); break;
    case 31: SetStyleBit(a, afsProtected, on); break;
    case 44: SetStyleBit(a, afsStrikeOut, on); break;
    case 52: SetStyleBit(a, afsHidden, on); break;
    case 69:  // wprtf: raw RTF code follows
        // Code is kept only where it is read byte for byte; elsewhere (a field
        // result, say) what follows is read as text, which writes back the same.
        RawMode = on && (State.destination == TDestination::Body || State.destination == TDestination::HeaderFooter);
        SetStyleBit(a, afsIsRTFCode, RawMode);
        RawMatched = 0;
        break;
    case 50:  // inspnt
        UnnamedInsertpoint(value);
        break;
    case 51:  // inaut: automatic text
        SetStyleBit(a, afsAutomatic, on);
        if (on) a.style &= ~afsIsInsertpoint;
        break;
    case 53: a.style &= ~(afsSuper | afsSub); break;
    // Raised and lowered are one position: the one given last holds.
    case 54:
    case 55:
        if (on) a.style &= ~(afsSuper | afsSub);
        SetStyleBit(a, action == 54 ? afsSuper : afsSub, on);
        break;
    case 159:  // up, dn: raised or lowered in the size of the character stored last
    case 160:
        if (on) a.style &= ~(afsSuper | afsSub);
        SetStyleBit(a, action == 159 ? afsSuper : afsSub, on);
        if (LineChars > 0) a.size = Text->GetAttr(Line, LineChars - 1).size;
        break;
    case 88:  // wpnr
        State.skipNumberText = true;
        break;
    case 23: {  // plain
        State.skipNumberText = false;
        State.deleted = false;
        State.eastAsianWords = false;
        State.eastAsianBold = State.eastAsianItalic = -1;
        State.eastAsianSize = 0;
        State.rtlBold = State.rtlItalic = -1;
        State.rtlSize = 0;
        State.language = 0;
        State.lookGiven = {};
        a = PlainLook(a, PlainFont());
        break;
    }
    case 26:  // f
        if (State.destination == TDestination::FontTable) {
            if (!fontName_.empty()) EndFontEntry();
            fontNumber_ = value;
            fontCharset_ = -1;
            fontFamily_ = 0;
            fontName_.clear();
        } else if (value >= 0 && value < 255) {
            a.font = uint8_t(fontMap_[size_t(value)]);
        }
        break;
    case 27:  // fs, in half points; beyond the byte clamped; no size is the engine's default size
        if (!Header->HasLoadOption(loIgnoreFontSize)) {
            const int32_t points = std::clamp(value / 2, 0, 255);
            a.size = uint8_t(points > 0 ? points : RtEngine().DefaultFontSize);
        }
        break;
    case 28:
    case 29: {  // cf, cb, highlight, chcbpat: unmapped numbers and 255 are ignored
        int32_t index = MapColor(value);
        if (index < 0) break;
        if (action == 29 && index == 0 && blackEntries_[size_t(value)]) index = BlackBackground();
        (action == 28 ? a.textColor : a.backColor) = uint8_t(index);
        break;
    }
    case 101:  // fcharset
        if (State.destination == TDestination::FontTable) fontCharset_ = std::clamp(value, 0, 255);
        break;
    case 161:  // "-"
        SoftHyphenMark = true;
        break;
    case 82:  // letters by name
        PutNamedLetter(value);
        break;
    case 38: red_ = uint8_t(std::clamp(value, 0, 255)); colorGiven_ = true; break;
    case 39: green_ = uint8_t(std::clamp(value, 0, 255)); colorGiven_ = true; break;
    case 40: blue_ = uint8_t(std::clamp(value, 0, 255)); colorGiven_ = true; break;
    default: break;
    }
}

bool TRtRtfReader::AddTabStop(int32_t position) {
    const uint8_t kind = std::exchange(tabKind_, 0);
    // A tab stop stands where the text puts it, not on the ruler's steps.
    Header->NoTabRounding = true;
    const int32_t slot = Header->AddTab(position, kind);
    // A tab stop the tab table does not keep (one at 0, a full table) leaves
    // the paragraph's tab stops, those of its style included, as they are.
    if (slot < 0) return false;
    if (!tabSeenInPar_) State.props.tabs = 0;
    tabSeenInPar_ = true;
    // A stop at the place of another (positions beyond the page's end meet
    // at its end) takes that one's place.
    for (int32_t other = 0; other < kTabSlots; ++other) {
        if (other != slot && Header->Tabs[size_t(other)].position == Header->Tabs[size_t(slot)].position) {
            State.props.tabs &= ~(uint64_t(1) << other);
        }
    }
    State.props.tabs |= uint64_t(1) << slot;
    return true;
}

bool TRtRtfReader::ParagraphAction(int32_t action, int32_t value) {
    TParagraph& p = State.props;
    if (action != 32) MarkPropertyGiven(action);
    switch (action) {
    case 22:  // pard
        p = TParagraph{};
        if (widowControlByDefault_) p.flags |= pfWidowControl;
        tabSeenInPar_ = false;
        shadingGiven_ = false;
        borderBetween_ = false;
        ResetBorderSides();
        rowDefOpen_ = false;
        rowEndedLast_ = false;  // an empty paragraph after a table is meant
        State.inTable = false;
        State.listOverride = State.listLevel = 0;
        State.listAfterNumbering = false;
        State.ownIndents = false;
        State.pageBreakBefore = false;
        mergeName_.clear();
        State.propsGiven = 0;
        // In a style's entry it takes back what the entry gave so far, so
        // that the style takes it from the one it is based on: a style with
        // fewer tabs than its base has no writing.
        if (State.destination == TDestination::StyleSheet) styleGiven_.props = 0;
        propsAfterPar_.reset();
        break;
    case 163: State.pageBreakBefore = value != 0; break;  // pagebb: as the editor's page break
    case 4:
        p.leftIndent = ClampToInt16(std::max(0, value));
        State.ownIndents = true;
        break;
    case 5: p.rightIndent = ClampToInt16(value); break;
    case 6:
        p.firstIndent = ClampToInt16(value);
        State.ownIndents = true;
        break;
    case 41: p.spaceBefore = ClampToInt16(value); break;
    case 43: p.spaceAfter = ClampToInt16(value); break;
    case 42:
        p.lineSpacing = value == 1000 ? 0 : ClampToInt16(value);
        p.flags &= ~pfMultSpacing;
        break;
    case 92:
        if (value != 0) {
            p.flags |= pfMultSpacing;
        } else {
            p.flags &= ~pfMultSpacing;
        }
        break;
    case 21: p.align = kRtfAlignments[std::clamp(value, 0, 3)]; break;
    case 77: p.flags |= pfKeepTogether; break;
    case 78: p.flags |= pfKeepWithNext; break;  // keepn, wpkeepn
    case 168:  // widctlpar, nowidctlpar
        p.flags = value ? p.flags | pfWidowControl : p.flags & ~pfWidowControl;
        break;
    case 169:  // widowctrl: every paragraph has it that does not say otherwise
        widowControlByDefault_ = true;
        p.flags |= pfWidowControl;
        break;
    case 71: tabKind_ = uint8_t(std::clamp(value, 0, 3)); break;
    case 32:  // tx
        if (AddTabStop(std::clamp(value, 0, kMaxPageTwips))) MarkPropertyGiven(action);
        break;
    case 125: p.flags |= pfContentsEntry; break;
    case 114: p.flags |= pfHidden; break;
    case 124: p.flags |= pfNoWrap; break;
    case 113: p.parId = value; break;
    case 143: p.outlineLevel = value; break;
    case 106: {
        static constexpr uint32_t kFlags[] = {0, pfNoParLines, pfProtected, pfHeaderBand, pfFooterBand};
        if (value >= 1 && value <= 4) p.flags |= kFlags[value];
        break;
    }
    case 25:
        // A deleted paragraph mark joins its paragraph to the next.
        if (State.deleted) break;
        // Inside a table a paragraph end is a line break within the cell.
        if (State.inTable) {
            cellBreak_ = State;
        } else {
            EndRtfParagraph(false);
        }
        break;
    case 33:
        if (value == 1) {
            EndSection();
        } else if (value == 2) {
            BreakColumn();
        } else {
            EndRtfParagraph(true);
        }
        break;
    case 17: TakeSectionBreakKind(value); break;
    case 7: sectionColumns_ = std::max(value, 1); break;  // cols
    case 170: sectionColumns_ = 1; break;                 // sectd
    default: return false;
    }
    return true;
}

void TRtRtfReader::MarkPropertyGiven(int32_t action) {
    uint32_t& given = State.destination == TDestination::StyleSheet ? styleGiven_.props : State.propsGiven;
    switch (action) {
    case 4: given |= kGivenLeftIndent; break;
    case 5: given |= kGivenRightIndent; break;
    case 6: given |= kGivenFirstIndent; break;
    case 41: given |= kGivenSpaceBefore; break;
    case 43: given |= kGivenSpaceAfter; break;
    case 42:
    case 92: given |= kGivenLineSpacing; break;
    case 21: given |= kGivenAlignment; break;
    case 32: given |= kGivenTabs; break;
    case 168: given |= kGivenWidowControl; break;
    default: break;
    }
}

void TRtRtfReader::MarkStyleAttrGiven(int32_t action) {
    TStyleGiven& given = State.destination == TDestination::StyleSheet ? styleGiven_ : State.lookGiven;
    switch (action) {
    case 1: given.styleBits |= afsBold; break;
    case 2: given.styleBits |= afsItalic; break;
    // An underline's kind is one property: the double one ("\uldb") is the link bit.
    case 3: case 30: given.styleBits |= afsUnderline | afsHyperLink; break;
    case 31: given.styleBits |= afsProtected; break;
    case 44: given.styleBits |= afsStrikeOut; break;
    case 52: given.styleBits |= afsHidden; break;
    case 53: case 54: case 55: case 159: case 160: given.styleBits |= afsSuper | afsSub; break;
    case 26: given.font = true; break;
    case 27: given.size = true; break;
    case 28: given.textColor = true; break;
    case 29: given.backColor = true; break;
    default: break;
    }
}

void TRtRtfReader::PageAction(int32_t action, int32_t value) {
    value = std::clamp(value, 0, kMaxPageTwips);
    // The page is the first section's, which the text's page words and the
    // words of its first section give: later sections' pages are not kept.
    const bool pageWord = (action >= 10 && action <= 15) || action == 20;
    if (pageWord && sectionBroken_) return;
    switch (action) {
    case 10: Page.width = value; break;
    case 11: Page.height = value; break;
    case 12: Page.left = value; break;
    case 13: Page.right = value; break;
    case 14: Page.top = value; break;
    case 15: Page.bottom = value; break;
    case 127: Page.header = value; break;
    case 128: Page.footer = value; break;
    case 20: Page.landscape = value != 0; break;
    case 19: Page.facingPages = value != 0; break;
    case 144: Page.titlePage = value != 0; break;
    case 145: Page.mirrorMargins = value != 0; break;
    case 105:
        if (!Header->HasLoadOption(loIgnoreDefaultTabstop)) Page.defaultTab = value;
        break;
    default: break;
    }
}

void TRtRtfReader::DoAction(int32_t action, int32_t value) {
    if (State.destination == TDestination::Skip) return;
    if (State.destination == TDestination::FieldObjectResult || State.destination == TDestination::PageReferenceResult) {
        // A kept result is plain text: only the typographic characters count.
        if (action == 82) CharacterAction(action, value);
        return;
    }
    if (State.destination == TDestination::Footnote) {
        // The footnote's own formatting is not kept; its number and its
        // typographic characters are.
        if (action == 70) {
            if (auto* note = Text->Footnotes().FindItem(footnoteId_)) note->noteValue = std::max(0, value);
        }
        if (action == 82) CharacterAction(action, value);
        if (action == 25) FootnoteBreak();  // par
        // Whether the letter at its start is raised tells a mark of its own.
        if (action == 23) State.attr.style &= ~(afsSuper | afsSub);  // plain
        if (action == 53 || action == 54 || action == 55) CharacterAction(action, value);
        return;
    }
    // A link's result stays the link's text whatever words it holds: a
    // style's, "\plain", the words that switch the link's own look off.
    const bool inLink = State.destination == TDestination::FieldResult && InHyperlink();
    PropertyAction(action, value);
    if (inLink) State.attr.style |= afsHyperLink;
}

void TRtRtfReader::PropertyAction(int32_t action, int32_t value) {
    if (NumberingAction(action, value) || StyleAction(action, value) || PictureAction(action, value) ||
        ParagraphAction(action, value) || TableAction(action, value)) {
        return;
    }
    if (action == 146) {  // chdate ... chpgn
        if (State.deleted) return;
        constexpr int32_t kPageWord = 5;
        uint8_t font = State.attr.font;
        const int32_t language = value == kPageWord ? 0 : ClockFieldLanguage(font);
        std::string name, mask;
        RtClockWordField(value, language, name, mask);
        InsertFieldObject(name, mask, language, font);
        return;
    }
    if (action == 111 || action == 112 || action == 141) {
        LineLayoutAction(action, value);
        return;
    }
    if (action >= 164 && action <= 167) {
        EastAsianAction(action, value);
        return;
    }
    if (action == 126) specialHeaders_ = true;
    if (action == 142) propertyType_ = value;
    if (action == 181 && value >= 0) defaultFontNumber_ = value;  // deff
    MarkStyleAttrGiven(action);
    CharacterAction(action, value);
    PageAction(action, value);
}

// ---- paragraphs

void TRtRtfReader::LineLayoutAction(int32_t action, int32_t value) {
    const bool inText = State.destination == TDestination::Body || State.destination == TDestination::HeaderFooter;
    switch (action) {
    case 111:  // wpformatted
        TakeLineBreaks = value != 0 && !Header->HasLoadOption(soIgnoreWordwrapInformation);
        LineCapacity = value != 0 ? 400 : 60;
        break;
    case 112: {  // wplin: the line ends here, with its height; negative on a paragraph's last line
        if (!TakeLineBreaks || !inText) break;
        const int32_t resolution = Header->LayoutResY > 0 ? Header->LayoutResY : kScreenPixelsPerInch;
        const int64_t twips = std::min<int64_t>(std::abs(int64_t(value)), kMaxPageTwips);
        Line->height = uint16_t(std::min<int64_t>(twips * resolution / 1440, 65535));
        if (value > 0 && LineChars > 0) {
            Text->InsertLine(Line, FollowLineCapacity);
            Par->MarkChanged();
            LineChars = 0;
        }
        break;
    }
    case 141:  // wpnpage: the current line starts a page
        if (!inText || !TakesPageStart()) break;
        Line->flags |= lfPageStart;
        // The page count a field shows rests on it: a document read whole writes it again.
        if (IntoEmptyText) Header->StoreOptions |= OptionBit(soPagebreakInformation);
        break;
    }
}

bool TRtRtfReader::TakesPageStart() const {
    // A writing without line ends says only that a paragraph starts a page:
    // a later line's page start counts once in its paragraph.
    if (Line == Par->firstLine || Header->HasStoreOption(soWordwrapInformation)) return true;
    for (const TLine* line = Par->firstLine; line; line = line->next) {
        if (line->flags & lfPageStart) return false;
    }
    return true;
}

void TRtRtfReader::ApplyProps(TParagraph& par) {
    const TParagraph& p = State.props;
    par.numberStyle = p.numberStyle;
    par.numberLevel = p.numberLevel;
    par.numberStart = p.numberStart;
    // A list reference holds; a numbering group beside it is the copy for
    // readers that know no list table. A list of the writer's own gives the
    // level of the numbering its group names.
    const bool ownAtLevel = OwnNumberingAtLevel(p);
    const int32_t listStyle = !ownAtLevel && State.listOverride > 0 && !Header->HasLoadOption(loOnlyListText)
                                  ? ListStyle(State.listOverride, State.listLevel)
                                  : 0;
    listNumbered_ = listStyle != 0;
    if (ownAtLevel) {
        par.numberLevel = uint8_t(State.listLevel + 1);
    } else if (listStyle) {
        par.numberStyle = int16_t(listStyle);
        par.numberLevel = uint8_t(State.listLevel + 1);
        par.numberStart = 0;
    } else if (State.listOverride > 0 && State.listAfterNumbering && !Header->HasLoadOption(loOnlyListText)) {
        // A list the file does not define, named after the numbering group, numbers nothing.
        par.numberStyle = 0;
        par.numberLevel = 0;
        par.numberStart = 0;
    }
    par.firstIndent = p.firstIndent;
    par.leftIndent = p.leftIndent;
    if (State.listOverride > 0 && par.numberStyle && !State.ownIndents && !par.firstIndent && !par.leftIndent) {
        // A list paragraph without indents of its own takes its level's, the
        // left one not below 0, as its own "\li" is read.
        if (const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(par)) {
            par.firstIndent = style->IndentFirst;
            par.leftIndent = ClampToInt16(std::max(0, style->IndentLeft));
        }
    }
    par.rightIndent = p.rightIndent;
    par.spaceBefore = p.spaceBefore;
    par.spaceAfter = p.spaceAfter;
    par.lineSpacing = p.lineSpacing;
    par.align = p.align;
    par.tabs = p.tabs;
    par.style = p.style;
    par.parId = p.parId;
    par.outlineLevel = p.outlineLevel;
    par.shadingColor = p.shadingColor;
    par.shadingPercent = p.shadingPercent;
    par.border = p.border;
    par.border.Normalize();
    constexpr uint32_t kOwnFlags = pfPageBreak | pfChanged;
    par.flags = (par.flags & kOwnFlags) | (p.flags & ~kOwnFlags);
    const bool merged = par.Has(pfHeaderBand | pfFooterBand) && !mergeName_.empty();
    if (merged || (par.extra && !par.extra->mergeName.empty())) {
        Text->GetParExtra(par).mergeName = merged ? mergeName_ : std::string();
    }
}

void TRtRtfReader::EndSection() {
    sectionBroken_ = true;
    EndRtfParagraph(true);
    if (Line == Par->firstLine && LineChars == 0) sectionBreakPar_ = Par;
}

// The words after a section break give the next section's kind: one that
// starts no page (continuous, or a new column) ends the paragraph only.
void TRtRtfReader::TakeSectionBreakKind(int32_t kind) {
    constexpr int32_t kContinuous = 0;
    constexpr int32_t kNewColumn = 1;
    if (kind != kContinuous && kind != kNewColumn) return;
    if (Par == sectionBreakPar_ && Line == Par->firstLine && LineChars == 0) Par->flags &= ~pfPageBreak;
}

void TRtRtfReader::BreakColumn() {
    if (sectionColumns_ <= 1) {
        EndRtfParagraph(true);
    } else if (Line != Par->firstLine || LineChars > 0) {
        EndRtfParagraph(false);
    }
}

void TRtRtfReader::EndRtfParagraph(bool pageBreak) {
    shapeTextEnded_ = false;
    EndCellLeftOpen();
    cellBreak_.reset();
    sectionBreakPar_ = nullptr;
    numberingGivenInPar_ = false;
    if (pageBreak && Line == Par->firstLine && LineChars == 0) {
        Par->flags |= pfPageBreak;
        return;
    }
    if (lastCell_ && lastCell_->Has(pfNextCell)) BreakOpenRow();
    rowEndedLast_ = false;
    nestedSeparator_ = 0;
    EndParagraphLook();
    if (propsAfterPar_) {
        // Also in the groups opened since, which would bring the kept ones back at their end ("{\par}").
        for (size_t k = letterDepth_; k < Groups.size(); ++k) Groups[k].props = *propsAfterPar_;
        State.props = *std::exchange(propsAfterPar_, std::nullopt);
    }
    letterPar_ = nullptr;
    // The start number a numbering group gives holds for its paragraph: the
    // paragraphs that carry its numbering on count on from it.
    State.props.numberStart = 0;
    NewParagraph();
    ApplyProps(*Par);
    tabSeenInPar_ = false;
    if (pageBreak) Par->flags |= pfPageBreak;
}

// A list level starts at its start number where its counting starts: at its
// first paragraph and after each paragraph of a level above.
void TRtRtfReader::TakeListStart(TParagraph& par) {
    const auto start = listStarts_.find(par.numberStyle);
    if (start == listStarts_.end() || State.listOverride <= 0) return;
    const TRtRTFNumberingStyle* style = Text->NumberStyles().FindParStyle(par);
    if (!style || style->Group <= 0 || style->LevelInGroup < 1 || style->LevelInGroup > 9) return;
    uint32_t& running = runningLevels_[style->Group];
    const uint32_t bit = 1u << style->LevelInGroup;
    const bool restarts = !(running & bit);
    running = (running & (bit - 1)) | bit;
    if (restarts && start->second > 1) par.numberStart = int16_t(start->second);
}

// Word processors give every item of a list its numbering group with the
// list's start number: repeated by the paragraph after one numbered alike,
// it is no new start, and the numbers count on.
void TRtRtfReader::TakeNumberingStart(TParagraph& par) {
    const int32_t given = par.numberStart;
    // A level of the outline numbers on through the text, as a list's level
    // does: its start number holds where its counting starts, at its first
    // paragraph and after each paragraph of a level above.
    const TRtRTFNumberingStyle* style = par.numberStyle ? Text->NumberStyles().FindParStyle(par) : nullptr;
    if (!listNumbered_ && style && style->Group > 0 && style->LevelInGroup >= 1 && style->LevelInGroup <= 9) {
        uint32_t& running = runningLevels_[style->Group];
        const uint32_t bit = 1u << style->LevelInGroup;
        if (running & bit) par.numberStart = 0;
        running = (running & (bit - 1)) | bit;
        lastGivenStart_ = 0;
        return;
    }
    const TParagraph* before = par.prev;
    const bool numberedAlike = before && par.numberStyle && before->numberStyle == par.numberStyle &&
                               before->numberLevel == par.numberLevel;
    if (given > 0 && numberedAlike && given == lastGivenStart_) par.numberStart = 0;
    lastGivenStart_ = par.numberStyle ? given : 0;
}

// ---- the whole read

void TRtRtfReader::KeepFontsOfParagraphs(TParagraph* first) {
    TRtRTFNumberingStyleCollection& styles = Text->NumberStyles();
    std::set<const TRtRTFNumberingStyle*> used;
    std::set<int32_t> groups;
    const auto note = [&](const TParagraph* p) {
        // The writer writes an empty paragraph's mark with its font where the line holds attributes.
        if (TRtRTFText::ParagraphLength(p) == 0 && p->firstLine && p->firstLine->HasAttrs()) {
            fontAddedUnused_[p->markAttr.font] = false;
        }
        const TRtRTFNumberingStyle* style = p->numberStyle ? styles.FindParStyle(*p) : nullptr;
        if (!style) return;
        used.insert(style);
        if (style->Group > 0) groups.insert(style->Group);
    };
    for (const TParagraph* p = first; p; p = p->next) note(p);
    for (const auto& item : Text->HeaderFooters().Items()) {
        if (!TRtRTFWriter::HeaderFooterWord(*Text, *item)) continue;
        for (const TParagraph* p = item->Paragraphs(); p; p = p->next) note(p);
    }
    // A list is written with all its levels.
    for (int32_t i = 0; i < styles.Count(); ++i) {
        const TRtRTFNumberingStyle* style = styles.GetItem(i);
        if (style->Font.empty() || (!used.count(style) && !groups.count(style->Group))) continue;
        // The font the writer names for it.
        if (const int32_t font = TRtRTFWriter::NumberingFontIndex(*Header, *style); font >= 0) {
            fontAddedUnused_[size_t(font)] = false;
        }
    }
}

void TRtRtfReader::MarkFontsWithoutCharacters(const TParagraph* first) {
    std::array<bool, 256> used{};
    // The writer leaves out the end of a text code whose start it has not written.
    const auto endWithoutStart = [&](char ch, const TAttr& a, std::set<int32_t>& open) {
        if (!a.Has(afsIsObject) || (ch != kCodeOpenChar && ch != kCodeCloseChar)) return false;
        const TTextObj* reference = Text->ObjRefs().GetItem(a.reference);
        if (!reference || reference->kind != tokTextCode) return false;
        if (ch == kCodeOpenChar) {
            open.insert(a.reference);
            return false;
        }
        return open.erase(a.reference) == 0;
    };
    const auto note = [&](const TParagraph* p) {
        std::set<int32_t> open;
        for (; p; p = p->next) {
            // A link's hidden target is written in its instruction, without a
            // font: it needs only the variant of the link's font that a letter
            // its font lacks is placed in (PlaceLinkTargets).
            bool afterLink = false;
            uint8_t linkFont = 0;
            for (const TLine* l = p->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const TAttr a = Text->GetAttr(l, int32_t(i));
                    const bool target = afterLink && IsLinkTargetChar(l->CharAt(i), a);
                    afterLink = a.Has(afsHyperLink) || target;
                    if (a.Has(afsHyperLink)) linkFont = a.font;
                    const bool variant = target && a.font != linkFont && uint8_t(l->CharAt(i)) >= ' ';
                    if ((!target || variant) && !endWithoutStart(l->CharAt(i), a, open)) used[a.font] = true;
                }
            }
        }
    };
    note(first);
    // A font that only a header or footer the writer leaves out uses is not written back either.
    for (const auto& item : Text->HeaderFooters().Items()) {
        if (TRtRTFWriter::HeaderFooterWord(*Text, *item)) note(item->Paragraphs());
    }
    for (size_t i = 0; i < used.size(); ++i) {
        // Text pasted into a text may share a base font with the text's own
        // characters; a variant made for letters the read then dropped is new.
        const bool madeByRead = unnamedBefore_[i] && !Header->Fonts[i].name.empty();
        const bool named = fontAdded_[i] || (IntoEmptyText && (variantBases_[i] || madeByRead));
        if (named && !used[i]) fontAddedUnused_[i] = true;
        // A character read before its font was named uses it all the same.
        if (used[i]) fontAddedUnused_[i] = false;
    }
}

void TRtRtfReader::DropUnusedFonts() {
    for (size_t i = 0; i < kFontCount; ++i) {
        if (fontAddedUnused_[i]) Header->Fonts[i] = TRtFontEntry{};
    }
}

void TRtRtfReader::CopyPageBlock() {
    if (!IntoEmptyText || Header->HasLoadOption(loIgnorePageSize)) return;
    TTextHeader& h = *Header;
    h.BeginUpdate();
    // The paper words give the size as the page is turned.
    h.SetLandscape(false);
    if (Page.width > 0) h.SetPageWidth(Page.landscape ? Page.height : Page.width);
    if (Page.height > 0) h.SetPageHeight(Page.landscape ? Page.width : Page.height);
    if (!h.HasLoadOption(loIgnorePageMargins)) {
        h.SetLeftMargin(std::max(0, Page.left));
        h.SetRightMargin(std::max(0, Page.right));
        h.SetTopMargin(std::max(0, Page.top));
        h.SetBottomMargin(std::max(0, Page.bottom));
    }
    h.SetMarginHeader(std::max(0, Page.header));
    h.SetMarginFooter(std::max(0, Page.footer));
    if (Page.defaultTab > 0) h.SetDefaultTabstop(Page.defaultTab);
    h.SetLandscape(Page.landscape);
    h.SetMarginMirror(Page.mirrorMargins);
    h.EndUpdate();
}

void TRtRtfReader::EndLastParagraph() {
    if (lastParagraphEnded_) return;
    lastParagraphEnded_ = true;
    cellBreak_.reset();
    // A text that ends in the text of a row's first cell that no \cell ended.
    if (cellTextOpen_ && cellIndex_ == 0) ReadOpenCellAsParagraphs();
    if (rowEndedLast_) {
        DropParagraphAfterTable();
        if (Par->IsCell()) return;
    }
    // The empty paragraph after the text's last paragraph end is no item of
    // the list before it unless it names the list itself.
    if (!numberingGivenInPar_ && Par->prev && !Par->IsCell() && Line == Par->firstLine && LineChars == 0) {
        State.listOverride = 0;
        State.props.numberStyle = 0;
    }
    // A row that the text ends in ends there, its cells given room as at "\row".
    if (lastCell_ && lastCell_->Has(pfNextCell)) EndRow();
    EndParagraphLook();
    // A section break at the text's end starts nothing after it.
    if (Par == sectionBreakPar_ && Line == Par->firstLine && LineChars == 0) Par->flags &= ~pfPageBreak;
}

void TRtRtfReader::EndParagraphLook() {
    ApplyProps(*Par);
    TakeNumberingStart(*Par);
    TakeListStart(*Par);
    // A page break before a paragraph is that paragraph's alone (word
    // processors give it after each \pard): the empty paragraph after a
    // text's last paragraph end makes no empty page.
    if (std::exchange(State.pageBreakBefore, false)) Par->flags |= pfPageBreak;
    Par->markAttr = State.attr;
}

void TRtRtfReader::FinishRead(TParagraph* first) {
    // A text that ends inside groups ends each as its brace would: a header,
    // a footnote, a field or a shape's text keeps what it read.
    while (Groups.size() > 1) PopGroup();
    EndFieldsFrom(0);
    EndHeaderFooter();
    CloseOpenBookmarks();
    EndLastParagraph();
    TakeOneStartPerLevel();
    // Text read in a font without a name (a text without a font table) shows
    // in Arial: it is named so, and written so.
    NameFontsOfTextReadBefore();
    Text->MendDoubleByteLetters(first);
    DropPageBreaksOfCells(first);
    PlaceLinkTargets(first);
    MarkFontsWithoutCharacters(first);
    KeepFontsOfParagraphs(first);
    DropUnusedFonts();
    for (const auto& [id, extent] : tableExtents_) SetTableOffsets(id, extent);
    CopyPageBlock();
}

void TRtRtfReader::DropPageBreaksOfCells(TParagraph* first) {
    // A row starts a page at its first cell: a later cell starts none (a
    // column or page break between a row's cells), which a writing has no
    // word for.
    for (TParagraph* p = first; p; p = p->next) {
        if (p->IsCell() && p->Has(pfPrevCell)) p->flags &= ~pfPageBreak;
    }
}

void TRtRtfReader::Read(TStream& stream, TParagraph*& first) {
    if (!Text || !Header) throw ERtEngineModeError(GetEngineMessage(meWrongArgumentError));
    IntoEmptyText = first != nullptr;
    ResetRead();
    try {
        TRtTextReader::Read(stream, first);
        FinishRead(first);
        MarkStyleDifferences(first);
        HandStylesToCollection(first);
    } catch (...) {
        if (Result == 0 || Result == 3) Result = 5;
        DropHeaderFooter();
        for (TParagraph* p = first; p; p = p->next) p->MarkChanged();
        AfterRead(first);
        throw;
    }
    AfterRead(first);
}
