// TRtRtfReader: fields, headers and footers, document information.
#include "richtext/formats/RtRtfReader.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "platform/gdi/GdiTypes.h"
#include "richtext/formats/RtFieldResult.h"
#include "richtext/formats/RtRtfWriter.h"
#include "richtext/formats/RtRtfKeywords.h"
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtInsertpointList.h"
#include "richtext/model/RtLanguageIds.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/PropertyCopy.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFExtraData.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <type_traits>

namespace {

bool StartsWithWord(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (UpperAscii(std::string_view(&text[i], 1))[0] != prefix[i]) return false;
    }
    return true;
}

template <typename Char>
bool BlankOrControl(Char c) {
    return std::make_unsigned_t<Char>(c) <= ' ';
}

template <typename Text>
Text TrimmedField(Text text) {
    while (!text.empty() && BlankOrControl(text.front())) text.erase(0, 1);
    while (!text.empty() && BlankOrControl(text.back())) text.pop_back();
    return text;
}

// The first word of `text` from `at` on, or the text between quotes; `at`
// moves behind it.
template <typename Text>
Text NextFieldWord(const Text& text, size_t& at) {
    at = std::min(at, text.size());
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && text[at] == '"') {
        const size_t end = text.find('"', at + 1);
        const size_t stop = end == std::string::npos ? text.size() : end;
        Text word = text.substr(at + 1, stop - at - 1);
        at = std::min(text.size(), stop + 1);
        return word;
    }
    const size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    return text.substr(start, at - start);
}

// A field's name and its mask: the rest of the instruction after the blanks
// and control characters that reading trims from it, or the text between
// quotes where it starts with one.
template <typename Text>
void SplitInstruction(const Text& instruction, Text& name, Text& mask) {
    size_t at = 0;
    name = NextFieldWord(instruction, at);
    while (at < instruction.size() && BlankOrControl(instruction[at])) ++at;
    mask = at < instruction.size() && instruction[at] == '"' ? NextFieldWord(instruction, at)
                                                            : TrimmedField(instruction.substr(at));
}

// A link's target from its instruction's arguments: the address, with the
// place in it that "\l" names after a "#" (a bookmark of the text alone where
// no address is given); the tip and frame that "\o" and "\t" name are none
// of it, nor are the switches without an argument ("\m", "\n", "\h").
std::u16string LinkTarget(const std::u16string& arguments) {
    std::u16string address, place;
    for (size_t at = 0; at < arguments.size();) {
        const std::u16string word = NextFieldWord(arguments, at);
        if (word.size() == 2 && word[0] == u'\\') {
            const char16_t which = char16_t(std::tolower(word[1] < 0x80 ? int(word[1]) : 0));
            if (which == u'l') {
                place = NextFieldWord(arguments, at);
            } else if (which == u'o' || which == u't') {
                NextFieldWord(arguments, at);
            }
        } else if (address.empty() && !word.empty()) {
            address = word;
        }
    }
    return place.empty() ? address : address + u'#' + place;
}

// Instructions whose result is read as text.
constexpr std::string_view kResultAsText[] = {"TOC ", "PRIVATE"};
// The instructions read apart from fields of a name (ReadFieldInstruction).
constexpr std::string_view kInstructionsReadApart[] = {"TOC ", "PRIVATE", "INCLUDEPICTURE ", "IMPORT ",
                                                       "PAGEREF ", "MERGEFIELD ", "HYPERLINK ", "SYMBOL "};

// Header and footer ranges of the page-property list by kind word.
constexpr int32_t kFirstPageWord = 102;
constexpr int32_t kLeftPagesWord = 108;
constexpr int32_t kRightPagesWord = 114;

}  // namespace

// ---- fields

void TRtRtfReader::BeginField() {
    EndFieldsFrom(Groups.size());
    fieldLocked_ = false;
    openFields_.push_back({Groups.size(), std::exchange(hyperlinkTarget_, {}), std::exchange(mergePoint_, 0),
                           std::exchange(mergeMarked_, false), std::exchange(apartField_, {})});
}

void TRtRtfReader::EndFieldsFrom(size_t depth) {
    while (!openFields_.empty() && openFields_.back().depth >= depth) {
        EndFieldResult();
        TOpenField& outer = openFields_.back();
        hyperlinkTarget_ = std::move(outer.hyperlinkTarget);
        mergePoint_ = outer.mergePoint;
        mergeMarked_ = outer.mergeMarked;
        apartField_ = std::move(outer.apartField);
        openFields_.pop_back();
    }
}

bool TRtRtfReader::InHyperlink() const {
    return !hyperlinkTarget_.empty() || std::any_of(openFields_.begin(), openFields_.end(), [](const TOpenField& f) {
               return !f.hyperlinkTarget.empty();
           });
}

// ---- form fields

bool TRtRtfReader::FormFieldWord(const std::string& word, int32_t value, bool hasValue) {
    if (word == "formfield" && State.destination == TDestination::FieldInstruction) {
        formField_.Take();
        State.destination = TDestination::FormField;
        return true;
    }
    if (State.destination == TDestination::FormFieldText) return true;  // its letters alone are its text
    if (State.destination != TDestination::FormField) return false;
    switch (formField_.TakeWord(word, value, hasValue)) {
    case TRtFormDataReader::TWordKind::TextBegins: State.destination = TDestination::FormFieldText; break;
    case TRtFormDataReader::TWordKind::TextRefused: State.destination = TDestination::Skip; break;
    case TRtFormDataReader::TWordKind::Data: break;
    }
    return true;
}

void TRtRtfReader::SetShownLetters(TRtObjectField& field, const std::u16string& letters) const {
    const uint8_t charset = FontCharset(State.attr.font);
    std::string bytes;
    bool whole = true;
    for (const char16_t letter : letters) {
        uint8_t byte = 0;
        const bool held = FontLetterByte(letter, charset, byte);
        bytes += held ? char(byte) : '?';
        whole = whole && held;
    }
    field.ResultText = std::move(bytes);
    field.ResultWide = whole ? std::u16string() : letters;
}

void TRtRtfReader::InstructionByte(char ch) {
    // Control characters are no text here either (the writer writes an
    // instruction's letters as read).
    if (RtIsControlByte(ch)) return;
    if (InstructionCharset() != instructionCharset_) {
        TakeInstructionBytes();
        instructionLeadOpen_ = 0;
    }
    instructionCharset_ = InstructionCharset();
    if (!InstructionLetterBegins(uint8_t(ch))) return;
    fieldInstruction_ += ch;
    instructionBytes_ += ch;
    NoteInstructionLook();
}

bool TRtRtfReader::InstructionLetterBegins(uint8_t byte) {
    // The second byte of a letter of two belongs to the letter its lead byte
    // began, as TakeInstructionBytes reads them; any other byte begins one.
    const uint8_t lead = std::exchange(instructionLeadOpen_, 0);
    if (lead != 0 && PairSpellsLetter(lead, byte, instructionCharset_)) return true;
    if (instructionLetterCount_ >= kMaxInstruction) return false;
    ++instructionLetterCount_;
    if (IsCharsetLeadByte(byte, instructionCharset_)) instructionLeadOpen_ = byte;
    return true;
}

void TRtRtfReader::ClearInstruction() {
    fieldInstruction_.clear();
    instructionLetters_.clear();
    instructionBytes_.clear();
    instructionLetterCount_ = 0;
    instructionLeadOpen_ = 0;
}

void TRtRtfReader::NoteInstructionLook() {
    instructionLook_ = {State.attr.font, State.attr.size, State.language, true};
}

void TRtRtfReader::InstructionLetter(char32_t code) {
    if (instructionLetterCount_ >= kMaxInstruction || (code < 32 && RtIsControlByte(char(code)))) return;
    ++instructionLetterCount_;
    instructionLeadOpen_ = 0;
    fieldInstruction_ += InstructionByteOf(code);
    NoteInstructionLook();
    TakeInstructionBytes();
    // A code beyond 16 bits is none: it stands in its place as the replacement character.
    instructionLetters_ += code <= 0xFFFF ? char16_t(code) : u'\uFFFD';
}

char TRtRtfReader::InstructionByteOf(char32_t code) {
    // The bytes name a letter the code page lacks as a reader without "\u" would: by its fallback.
    uint8_t byte = 0;
    return ByteOfCharacter(code, byte) ? char(byte) : '?';
}

void TRtRtfReader::TakeInstructionBytes() {
    // The bytes' letters by the rule of letters: a lead byte before a byte
    // that spells no letter with it (a blank, a backslash) is a letter of its
    // own, as the bytes' own split into words takes it: the blank still parts
    // the words.
    std::string bytes = std::exchange(instructionBytes_, {});
    MendLeadBytes(bytes, instructionCharset_);
    instructionLetters_ += CharsetToWide(bytes, instructionCharset_);
}

uint8_t TRtRtfReader::InstructionCharset() const { return InstructionCharsetOf(FontCharset(State.attr.font)); }

uint8_t TRtRtfReader::InstructionCharsetOf(uint8_t fontCharset) {
    return fontCharset == gdi::SYMBOL_CHARSET ? uint8_t(gdi::ANSI_CHARSET) : fontCharset;
}

bool TRtRtfReader::NameReadAsInstruction(const std::string& name) {
    const std::string instruction = name + " x";
    for (const std::string_view word : kInstructionsReadApart) {
        if (StartsWithWord(instruction, word)) return true;
    }
    return false;
}

bool TRtRtfReader::KeptApartWithoutResult(const std::string& name) {
    return SameTextAscii(name, "MERGEFIELD") || SameTextAscii(name, "HYPERLINK");
}

void TRtRtfReader::ReadFieldInstruction() {
    // The field is read in its instruction's font, size and language; what
    // follows it in the field's group (its result) in those of the group.
    const TInstructionLook look = std::exchange(instructionLook_, {});
    const TInstructionLook outside{State.attr.font, State.attr.size, State.language, true};
    if (look.given) {
        State.attr.font = look.font;
        State.attr.size = look.size;
        State.language = look.language;
    }
    ReadInstructionText();
    State.attr.font = outside.font;
    State.attr.size = outside.size;
    State.language = outside.language;
}

void TRtRtfReader::ReadInstructionText() {
    const std::string instruction = TrimmedField(fieldInstruction_);
    TakeInstructionBytes();
    const std::u16string letters = TrimmedField(std::exchange(instructionLetters_, {}));
    ClearInstruction();
    TRtFormData form = formField_.Take();
    // An instruction outside a field's group makes its own group the field's.
    if (openFields_.empty() || openFields_.back().depth < Groups.size()) BeginField();
    // A deleted field goes with its result.
    if (State.deleted) {
        State.destination = TDestination::Skip;
        return;
    }
    for (const std::string_view prefix : kResultAsText) {
        if (StartsWithWord(instruction, prefix)) return;
    }
    if (RtFieldListsParagraphs(RtFieldNameOf(instruction))) return;
    // A shape's field: its result holds the shape (a picture, a text box).
    if (SameTextAscii(RtFieldNameOf(instruction), "SHAPE")) return;
    for (const std::string_view word : {std::string_view("INCLUDEPICTURE "), std::string_view("IMPORT ")}) {
        if (!StartsWithWord(instruction, word)) continue;
        // The picture the result shows is the linked one.
        size_t at = word.size();
        std::string file = NextFieldWord(instruction, at);
        for (size_t i = 0; (i = file.find("\\\\", i)) != std::string::npos; ++i) file.erase(i, 1);
        LinkPicture(file, 0, 0);
        State.destination = TDestination::Skip;
        return;
    }
    if (StartsWithWord(instruction, "PAGEREF ")) {
        InsertPageReference(instruction.substr(8));
        return;
    }
    if (StartsWithWord(instruction, "MERGEFIELD ")) {
        size_t at = 11;
        // A name of letters beyond the ANSI code page keeps them all (marked UTF-8).
        const std::string name = UnicodeToMarkedAnsi(WideToQString(NextFieldWord(letters, at)));
        if (!name.empty() && Text->IsAttrMode()) {
            mergePoint_ = FindOrAddInsertpoint(name);
            mergeMarked_ = false;
            NoteFieldReadApart(instruction, letters, 10);
        }
        return;
    }
    if (StartsWithWord(instruction, "HYPERLINK ")) {
        hyperlinkTarget_ = LinkTarget(letters.substr(std::min<size_t>(10, letters.size())));
        NoteFieldReadApart(instruction, letters, 9);
        State.attr.style |= afsHyperLink;
        return;
    }
    // A field that becomes a character or an object drops its result, which
    // would otherwise show the same thing twice.
    if (StartsWithWord(instruction, "SYMBOL ")) {
        StoreSymbolCode(instruction.substr(7));
        State.destination = TDestination::Skip;
        return;
    }
    std::string name, mask;
    SplitInstruction(instruction, name, mask);
    if (name.empty() || !Text->IsAttrMode()) return;
    std::u16string nameLetters, maskLetters;
    SplitInstruction(letters, nameLetters, maskLetters);
    uint8_t font = State.attr.font;
    const bool clock = SameTextAscii(name, "DATE") || SameTextAscii(name, "TIME");
    const int32_t language = clock ? ClockFieldLanguage(font) : 0;
    if (language) mask = WideToCharset(maskLetters, RtLanguageCharset(language));
    // Another field keeps its language for other readers, which compute
    // its result in it (the names of a document's dates, a number in words).
    resultField_ = InsertFieldObject(name, mask, clock ? language : State.language, font);
    // A mask of letters that its bytes lack keeps them. Its bytes are then
    // those its letters have in the field's font, in which a writing gives
    // them by their codes: letters given in another font of the instruction
    // would read back otherwise.
    if (resultField_ && !language) KeepMaskLetters(*resultField_, maskLetters);
    resultLocked_ = std::exchange(fieldLocked_, false);
    // A field whose instruction gives its text (a MACROBUTTON's) shows that, whatever its result.
    if (std::string shown = RtFieldInstructionText(instruction); resultField_ && !shown.empty()) {
        std::exchange(resultField_, nullptr)->ResultText = std::move(shown);
        State.destination = TDestination::Skip;
        return;
    }
    if (resultField_) resultField_->Form = std::move(form);
    // A check box or drop-down list shows what its data says, whatever result the file gives it.
    if (std::u16string shown; resultField_ && RtFormFieldShows(name, resultField_->Form, shown)) {
        SetShownLetters(*std::exchange(resultField_, nullptr), shown);
        State.destination = TDestination::Skip;
        return;
    }
    resultLanguage_ = State.language;
    resultMarked_ = false;
    resultAt_ = {Line, LineChars - 1};
    // An equation shows the letters of its arguments where the file gives it
    // no result: kept as such a result is from here, should no result follow
    // (a field that begins before it ends takes what follows).
    equationLetters_.clear();
    if (resultField_ && SameTextAscii(name, "EQ")) {
        const std::u16string shown = RtEquationText(letters);
        equationLetters_.assign(shown.begin(), shown.end());
        CleanResultLetters(equationLetters_);
        // Up to as many letters as a result is read to: the closing brackets
        // the letters add to those an instruction at its limit leaves open
        // would be cut from our writing of them when read back.
        if (equationLetters_.size() > kMaxInstruction) equationLetters_.resize(kMaxInstruction);
        KeepResultLetters(*resultField_, resultAt_, equationLetters_);
    }
    fieldResult_.clear();
    State.destination = resultField_ ? TDestination::FieldObjectResult : TDestination::Skip;
}

void TRtRtfReader::KeepMaskLetters(TRtObjectField& field, const std::u16string& maskLetters) {
    if (CharsetToWide(field.FieldMask, InstructionCharset()) == maskLetters) return;
    std::string bytes;
    for (const char16_t letter : maskLetters) bytes += InstructionByteOf(letter);
    field.FieldMask = bytes;
    if (CharsetToWide(bytes, InstructionCharset()) != maskLetters) field.MaskWide = maskLetters;
}

void TRtRtfReader::NoteFieldReadApart(const std::string& instruction, const std::u16string& letters,
                                      size_t nameLength) {
    apartField_ = {};
    if (!Text->IsAttrMode() || State.destination == TDestination::Skip) return;
    // The instruction as it stands: its name, and the rest of it as the mask.
    auto field = std::make_unique<TRtObjectField>();
    field->FieldName = instruction.substr(0, nameLength);
    field->FieldMask = TrimmedField(instruction.substr(std::min(nameLength, instruction.size())));
    KeepMaskLetters(*field, TrimmedField(letters.substr(std::min(nameLength, letters.size()))));
    field->Language = State.language;
    apartField_ = {std::move(field), State.attr, Par, ParChars};
}

void TRtRtfReader::EndFieldReadApart() {
    TApartField apart = std::exchange(apartField_, {});
    if (!apart.field) return;
    const bool emptyGiven = EndResultGroup(std::exchange(resultMarked_, false));
    if (apart.par != Par || apart.parChars != ParChars) return;
    apart.field->EmptyResult = emptyGiven;
    TAttr attr = apart.attr;
    attr.style |= afsIsObject;
    attr.reference = AddObjectReference(apart.field.release());
    StoreWithAttr(kObjectChar, attr);
    // A link's target stays in its instruction.
    hyperlinkTarget_.clear();
}

void TRtRtfReader::AddFieldResultChar(char32_t code) {
    if (fieldResult_.size() < kMaxInstruction) fieldResult_ += code;
}

void TRtRtfReader::AddFieldResultByte(char ch) {
    // In a double-byte code page a lead byte and the byte after it are one letter.
    const uint8_t charset = FontCharset(State.attr.font);
    if (!resultLeadByte_.empty() || (IsDoubleByteCharset(charset) && IsCharsetLeadByte(uint8_t(ch), charset))) {
        resultLeadByte_ += ch;
        if (resultLeadByte_.size() < 2) return;
        for (const char16_t letter : CharsetToWide(std::exchange(resultLeadByte_, {}), charset)) AddFieldResultChar(letter);
        return;
    }
    AddFieldResultChar(CharsetByteToUnicode(uint8_t(ch), charset));
}

void TRtRtfReader::EndFieldObjectResult() {
    TRtObjectField* field = std::exchange(resultField_, nullptr);
    resultLeadByte_.clear();
    std::u32string result = std::exchange(fieldResult_, {});
    std::u32string equation = std::exchange(equationLetters_, {});
    const TCharPlace at = std::exchange(resultAt_, {});
    const bool locked = std::exchange(resultLocked_, false);
    const bool marked = std::exchange(resultMarked_, false);
    const bool emptyGiven = EndResultGroup(marked);
    if (!field || !at.line) return;
    CleanResultLetters(result);
    field->EmptyResult = emptyGiven && result.empty() && equation.empty();
    // An equation without a result keeps the letters it shows, kept as a
    // result given in the file is where it began (KeepResultLetters).
    if (!result.empty() || equation.empty()) {
        const TAttr attr = Text->GetAttr(at.line, at.index);
        // The name as the result, as older versions wrote a field without one,
        // or the name in angle brackets, which the writer writes for it now, is
        // no result: compared as the letters this reader gets of the name as the
        // writer writes it in the field's font (a letter of two bytes as one, a
        // byte without a letter in its code page as itself).
        std::u32string name = TRtRTFWriter::CharsetTextAsRead(field->FieldName, FontCharset(attr.font));
        CleanResultLetters(name);
        if (marked && (result == name || result == U"<" + name + U">")) return;
        bool whole = true;
        const std::string text = ResultBytes(result, ResultCharset(result, FontCharset(attr.font)), whole);
        if (!RtFieldKeepsResult(field->FieldName, RtCleanFieldResult(text), locked, marked)) return;
        KeepResultLetters(*field, at, result);
    }
    field->Locked = locked;
    if (locked) field->Language = resultLanguage_;
}

std::string TRtRtfReader::ResultBytes(const std::u32string& letters, uint8_t charset, bool& whole) {
    std::string bytes;
    uint8_t byte = 0;
    whole = true;
    for (const char32_t code : letters) {
        const bool held = FontLetterByte(code, charset, byte);
        bytes += held ? char(byte) : '?';
        whole = whole && held;
    }
    return bytes;
}

void TRtRtfReader::KeepResultLetters(TRtObjectField& field, const TCharPlace& at, const std::u32string& letters) {
    TAttr attr = Text->GetAttr(at.line, at.index);
    const uint8_t own = FontCharset(attr.font);
    const uint8_t charset = ResultCharset(letters, own);
    bool whole = true;
    field.ResultText = RtCleanFieldResult(ResultBytes(letters, charset, whole));
    // Letters of several scripts are kept as they are, for the writer.
    field.ResultWide = whole ? std::u16string() : std::u16string(letters.begin(), letters.end());
    if (charset == own) return;
    const bool baseUnnamed = Header->Fonts[attr.font].name.empty();
    const int32_t font = Header->FontVariant(attr.font, charset);
    if (font < 0 || font == attr.font) return;
    if (baseUnnamed) variantBases_[attr.font] = true;
    attr.font = uint8_t(font);
    // The instruction's bytes are in the code page of the field's font, as a
    // reading of our writing, which gives it that font, takes them: its
    // letters stay what they were in the font it leaves.
    const std::u16string mask = field.MaskWide.empty() ? CharsetToWide(field.FieldMask, InstructionCharsetOf(own))
                                                       : field.MaskWide;
    field.FieldMask = WideToCharset(mask, charset);
    field.MaskWide = CharsetToWide(field.FieldMask, charset) == mask ? std::u16string() : mask;
    fontAddedUnused_[attr.font] = false;
    Text->PutAttr(at.line, at.index, attr);
}

void TRtRtfReader::CleanResultLetters(std::u32string& letters) {
    // A symbol font's codes below its first letter are the control characters of their byte.
    for (char32_t& code : letters) {
        if (code >= 0xF000 && code < kSymbolAreaFirst) code -= 0xF000;
    }
    std::replace(letters.begin(), letters.end(), U'\t', U' ');
    std::erase_if(letters, [](char32_t code) { return code < 32; });
}

uint8_t TRtRtfReader::ResultCharset(const std::u32string& letters, uint8_t own) {
    // Of the font's own code page and those its missing letters would take,
    // the one that holds most letters; the own one, or the earlier, on a tie.
    std::array<int32_t, 256> held{};
    held.fill(-1);
    const auto count = [&](uint8_t charset) {
        if (held[charset] < 0) {
            uint8_t byte = 0;
            held[charset] = int32_t(std::count_if(letters.begin(), letters.end(), [&](char32_t code) {
                return FontLetterByte(code, charset, byte);
            }));
        }
        return held[charset];
    };
    uint8_t best = own;
    for (const char32_t code : letters) {
        uint8_t byte = 0;
        if (FontLetterByte(code, own, byte)) continue;
        for (const uint8_t charset : kVariantCharsets) {
            if (!UnicodeToCharsetByte(code, charset, byte)) continue;
            if (count(charset) > count(best)) best = charset;
            break;
        }
    }
    return best;
}

void TRtRtfReader::StoreSymbolCode(const std::string& arguments) {
    size_t at = 0;
    const std::string code = NextFieldWord(arguments, at);
    int32_t value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9' || value > 255) return;
        value = value * 10 + (c - '0');
    }
    // Codes beyond a byte have no character here.
    if (code.empty() || value < 32 || value > 255) return;
    TAttr attr = State.attr;
    while (at < arguments.size()) {
        const std::string word = NextFieldWord(arguments, at);
        if (word == "\\f" && !Header->HasLoadOption(loIgnoreFonts)) {
            // A name as the font table has it: without blanks around it.
            const std::string font = TrimmedField(NextFieldWord(arguments, at));
            if (!font.empty() && font.size() <= kMaxFontName) {
                const int32_t index = Header->FindOrAddFont(font, -1);
                if (index >= 0 && index < kFontCount) attr.font = uint8_t(index);
            }
        } else if (word == "\\s") {
            const std::string size = NextFieldWord(arguments, at);
            if (!size.empty() && size.size() <= 3 && std::all_of(size.begin(), size.end(), ::isdigit)) {
                attr.size = uint8_t(std::min(255, std::stoi(size)));
            }
        }
    }
    StoreWithAttr(char(value), attr);
}

void TRtRtfReader::InsertPageReference(const std::string& arguments) {
    size_t at = 0;
    const std::string name = NextFieldWord(arguments, at);
    if (name.empty() || !Text->IsAttrMode() || State.destination == TDestination::Skip) return;
    const int32_t id = NamedCode(name, tosPageRef);
    if (TTextObj* reference = Text->ObjRefs().GetItem(id)) reference->extra = fieldMask_;
    TAttr attr = State.attr;
    attr.style |= afsIsObject;
    attr.reference = id;
    StoreWithAttr(kObjectChar, attr);
    // The object shows the page our layout gives; until then the one the file gives.
    pageReference_ = id;
    pageReferenceResult_.clear();
    State.destination = TDestination::PageReferenceResult;
}

void TRtRtfReader::EndPageReferenceResult() {
    const std::string result = TrimmedField(RtCleanFieldResult(std::exchange(pageReferenceResult_, {})));
    TTextObj* reference = Text->ObjRefs().GetItem(std::exchange(pageReference_, 0));
    const bool emptyGiven = EndResultGroup(std::exchange(resultMarked_, false));
    if (reference && !result.empty()) reference->result = result;
    if (reference && result.empty() && emptyGiven) reference->emptyResult = true;
}

bool TRtRtfReader::EndResultGroup(bool marked) {
    // A result group of no letters that is not our writing's form of none.
    const bool ownFormOfNone = resultInnerGroups_ == 1 && !resultWords_;
    const bool given = std::exchange(resultGroupDepth_, 0) > 0 && !marked && !ownFormOfNone;
    resultInnerGroups_ = 0;
    resultWords_ = false;
    return given;
}

int32_t TRtRtfReader::FindOrAddInsertpoint(const std::string& name) {
    TRtInsertpointList& points = Text->Insertpoints();
    if (!namedPoints_) {
        namedPoints_.emplace();
        for (TRtListItem* item = points.FirstItem(); item; item = item->next) {
            namedPoints_->try_emplace(static_cast<const TRtInsertpointItem&>(*item).name, item->id);
        }
    }
    const auto [found, added] = namedPoints_->try_emplace(name, 0);
    if (added) found->second = points.AddInsertpoint(name, {}, 0, {});
    return found->second;
}

void TRtRtfReader::UnnamedInsertpoint(int32_t number) {
    pendingPoint_ = 0;
    if (number <= 0 || !Text->IsAttrMode()) return;
    constexpr size_t kMaxUnnamedPoints = 10000;
    auto found = unnamedPoints_.find(number);
    if (found == unnamedPoints_.end()) {
        if (unnamedPoints_.size() >= kMaxUnnamedPoints) return;
        found = unnamedPoints_.emplace(number, Text->Insertpoints().AddInsertpoint({}, {}, 0, {})).first;
    }
    pendingPoint_ = found->second;
}

bool TRtRtfReader::StoreMergeResult(char ch) {
    if (mergePoint_ == 0) return false;
    TAttr attr = State.attr;
    attr.style &= ~(afsIsInsertpoint | afsAutomatic | afsIsObject);
    attr.style |= mergeMarked_ ? afsAutomatic : afsIsInsertpoint;
    attr.reference = mergePoint_;
    mergeMarked_ = true;
    StoreWithAttr(ch, attr);
    return true;
}

TRtObjectField* TRtRtfReader::InsertFieldObject(const std::string& name, const std::string& mask, int32_t language,
                                                int32_t font) {
    if (!Text->IsAttrMode() || State.destination == TDestination::Skip) return nullptr;
    auto field = std::make_unique<TRtObjectField>();
    field->FieldName = name;
    field->FieldMask = mask;
    field->Language = language;
    TRtObjectField* inserted = field.get();
    TAttr attr = State.attr;
    if (font >= 0) attr.font = uint8_t(font);
    attr.style |= afsIsObject;
    attr.reference = AddObjectReference(field.release());
    StoreWithAttr(kObjectChar, attr);
    return inserted;
}

int32_t TRtRtfReader::ClockFieldLanguage(uint8_t& font) {
    const int32_t language = RtClockLanguage(State.language);
    if (language <= 0 || !Text->IsAttrMode() || State.destination == TDestination::Skip) return 0;
    const uint8_t charset = RtLanguageCharset(language);
    if (FontCharset(font) == charset) return language;
    if (Header->HasLoadOption(loIgnoreFonts)) return 0;
    const bool baseUnnamed = Header->Fonts[font].name.empty();
    const int32_t variant = Header->FontVariant(font, charset);
    if (variant < 0 || variant >= kFontCount) return 0;
    if (baseUnnamed) variantBases_[font] = true;
    fontAddedUnused_[size_t(variant)] = false;
    font = uint8_t(variant);
    return language;
}

void TRtRtfReader::EndFieldResult() {
    EndFieldReadApart();
    mergePoint_ = 0;
    if (hyperlinkTarget_.empty()) return;
    // The target follows the visible text as hidden text, in the look of the
    // link's last letter (a writer keeps the target in the instruction, so
    // that the target's own look is not written).
    TAttr attr = State.attr;
    if (const TAttr last = LineChars > 0 ? Text->GetAttr(Line, LineChars - 1) : TAttr{}; last.Has(afsHyperLink)) {
        constexpr uint32_t kMarks = afsIsObject | afsIsInsertpoint | afsAutomatic | afsIsFootnote | afsBookmark;
        attr.font = last.font;
        attr.size = last.size;
        attr.textColor = last.textColor;
        attr.backColor = last.backColor;
        attr.style = (last.style & ~kMarks) | (attr.style & afsBookmark);
    }
    attr.style = (attr.style & ~afsHyperLink) | afsHidden;
    for (const char16_t letter : std::exchange(hyperlinkTarget_, {})) {
        if (letter >= u' ') StoreTargetLetter(letter, attr);
    }
}

void TRtRtfReader::StoreTargetLetter(char16_t letter, const TAttr& attr) {
    TAttr placed = attr;
    const char byte = PlaceTargetLetter(letter, attr.font, placed.font);
    StoreWithAttr(byte, placed);
}

char TRtRtfReader::PlaceTargetLetter(char16_t letter, uint8_t linkFont, uint8_t& font) {
    int32_t placed = linkFont;
    uint8_t byte = 0;
    const bool variants = !Header->HasLoadOption(loIgnoreFonts) && linkFont < kFontCount &&
                          !Header->Fonts[linkFont].name.empty();
    const bool held = variants ? Header->PlaceCharacter(linkFont, letter, placed, byte)
                               : UnicodeToCharsetByte(letter, FontCharset(linkFont), byte);
    font = held ? uint8_t(placed) : linkFont;
    return held ? char(byte) : '?';
}

void TRtRtfReader::PlaceLinkTargets(TParagraph* first) {
    // A target read as hidden text after a link's text, not from a link's
    // instruction, goes where a link's instruction puts its letters.
    const auto place = [this](TParagraph* p) {
        for (; p; p = p->next) {
            bool afterLink = false;
            uint8_t linkFont = 0;
            for (TLine* l = p->firstLine; l; l = l->next) {
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    TAttr a = Text->GetAttr(l, int32_t(i));
                    const bool target = afterLink && IsLinkTargetChar(l->CharAt(i), a);
                    afterLink = a.Has(afsHyperLink) || target;
                    if (a.Has(afsHyperLink)) linkFont = a.font;
                    if (!target) continue;
                    if (uint8_t(l->CharAt(i)) < ' ') {
                        // A control character is no letter of the target, and the writer leaves it out:
                        // it takes the link's font, whose place in the font table stays (its own may go).
                        a.font = linkFont;
                        Text->PutAttr(l, int32_t(i), a);
                        continue;
                    }
                    const uint8_t charset = FontCharset(a.font);
                    const char16_t letter = CharsetByteToUnicode(
                        uint8_t(l->CharAt(i)), charset == gdi::SYMBOL_CHARSET ? uint8_t(gdi::ANSI_CHARSET) : charset);
                    l->SetCharAt(i, PlaceTargetLetter(letter, linkFont, a.font));
                    Text->PutAttr(l, int32_t(i), a);
                }
            }
        }
    };
    place(first);
    if (!IntoEmptyText) return;
    for (const auto& item : Text->HeaderFooters().Items()) place(item->Paragraphs());
}

int32_t TRtRtfReader::NamedCode(const std::string& name, int32_t subKind) {
    TRtObjReferenceList& refs = Text->ObjRefs();
    const auto key = [](const std::string& text, int32_t kind) { return std::to_string(kind) + ':' + LowerAscii(text); };
    if (!namedCodesKnown_) {
        // The names the text has already, once; the ones read join as they come.
        namedCodesKnown_ = true;
        for (TRtListItem* item = refs.FirstItem(); item; item = item->next) {
            const TTextObj& o = static_cast<TRtObjReferenceItem*>(item)->obj;
            if (o.kind == tokTextCode) namedCodes_.try_emplace(key(o.name, o.subKind), item->id);
        }
    }
    const auto [found, added] = namedCodes_.try_emplace(key(name, subKind), 0);
    if (added) found->second = refs.AddNamed(name, subKind);
    return found->second;
}

int32_t TRtRtfReader::AddObjectReference(TRtObjectBase* object) { return ReferenceId(Text->ObjRefs().AddObject(object)); }

int32_t TRtRtfReader::ReferenceId(const TTextObj* reference) {
    TRtObjReferenceList& refs = Text->ObjRefs();
    // A reference just added is the list's last, with the highest id.
    const int32_t id = refs.HighestId();
    return refs.GetItem(id) == reference ? id : refs.FindObjectId(reference);
}

void TRtRtfReader::EndBookmarkName() {
    const std::string name = TrimmedField(std::exchange(bookmarkName_, {}));
    if (name.empty() || !Text->IsAttrMode()) return;
    const int32_t id = NamedCode(name, tosBookmark);
    // An end needs its start before it; a start is not repeated while open.
    // Bookmarks mostly end in the order opposite to their starts.
    const auto open = std::find(openBookmarks_.rbegin(), openBookmarks_.rend(), id);
    if (bookmarkStart_ == (open != openBookmarks_.rend())) return;
    if (bookmarkStart_) {
        openBookmarks_.push_back(id);
    } else {
        openBookmarks_.erase(std::next(open).base());
    }
    TAttr attr = State.attr;
    attr.style |= afsIsObject;
    attr.reference = id;
    StoreWithAttr(bookmarkStart_ ? kCodeOpenChar : kCodeCloseChar, attr);
}

void TRtRtfReader::CloseOpenBookmarks() {
    while (!openBookmarks_.empty()) {
        TAttr attr = State.attr;
        attr.style |= afsIsObject;
        attr.reference = openBookmarks_.back();
        openBookmarks_.pop_back();
        StoreWithAttr(kCodeCloseChar, attr);
    }
}

// ---- footnotes

void TRtRtfReader::BeginFootnote() {
    const bool pending = std::exchange(footnoteAnchorPending_, false);
    const bool inText = State.destination == TDestination::Body || State.destination == TDestination::HeaderFooter ||
                        State.destination == TDestination::FieldResult;
    if (!inText || !Text->IsAttrMode()) {
        State.destination = TDestination::Skip;
        return;
    }
    footnoteId_ = Text->Footnotes().AddNamedItem({}, pending ? kFootnoteAutoNumber : kFootnoteOwnMark, 0);
    footnoteText_.clear();
    footnoteBytes_.clear();
    footnoteAnchorAhead_ = true;
    // The character stored last is the anchor where the note's text repeats
    // it first and one of the two is raised (a mark of the word processor's
    // own: "{\super *}{\footnote{\super *} ...}", "{\super *{\footnote * ...}}");
    // until the text tells, it is taken as such. A note that names no mark
    // at all is numbered: no letter of the text moves into it.
    const TAttr last = LineChars > 0 ? Text->GetAttr(Line, LineChars - 1) : TAttr{};
    const bool taken = last.Has(afsIsObject | afsIsInsertpoint | afsIsFootnote);
    if (LineChars > 0 && !pending && !taken) {
        TAttr anchor = last;
        anchor.style = (anchor.style | afsIsFootnote) & ~(afsHidden | afsSuper);
        anchor.reference = footnoteId_;
        Text->PutAttr(Line, LineChars - 1, anchor);
        footnoteAnchor_ = Line->CharAt(uint32_t(LineChars - 1));
        markOnTrial_ = TMarkOnTrial{Line, LineChars - 1, last};
    } else {
        if (!pending) Text->Footnotes().FindItem(footnoteId_)->kind = kFootnoteAutoNumber;
        StoreNumberedAnchor(State.attr);
    }
    State.destination = TDestination::Footnote;
}

void TRtRtfReader::StoreNumberedAnchor(TAttr look) {
    look.style = (look.style | afsIsFootnote) & ~(afsHidden | afsSuper | afsIsObject | afsIsInsertpoint);
    look.reference = footnoteId_;
    footnoteAnchor_ = '*';
    StoreWithAttr(footnoteAnchor_, look);
}

void TRtRtfReader::DecideFootnoteMark(bool repeated) {
    if (!markOnTrial_) return;
    const TMarkOnTrial trial = *std::exchange(markOnTrial_, std::nullopt);
    if (repeated) return;
    // The note's text does not repeat the letter before it: that letter is
    // text, and the note, which names no mark, is numbered (as LibreOffice
    // numbers it), its number after the letter.
    Text->PutAttr(trial.line, trial.index, trial.look);
    if (auto* note = Text->Footnotes().FindItem(footnoteId_)) note->kind = kFootnoteAutoNumber;
    StoreNumberedAnchor(trial.look);
}

void TRtRtfReader::BeginFootnoteDestination(int32_t action) {
    // A footnote keeps plain text: a field's result (a link's text) stays in
    // it as text; instructions, pictures, marks and the like are left out.
    switch (action) {
    case 10:  // field
    case 43:  // shprslt
    case 44:  // do
        break;
    default: State.destination = TDestination::Skip;
    }
}

// The text's bytes are in the font of the footnote's anchor (the footnote's
// own font words are not kept); letters of other code pages come as "\u".
void TRtRtfReader::FootnoteByte(char ch) {
    // Control characters other than a TAB are no text.
    if (uint8_t(ch) < 32 && ch != '\t') return;
    // The anchor repeated at the start is dropped as the byte it is: in a
    // double-byte code page it would take the byte after it into a letter.
    if (FootnoteAnchorRepeated(ch == footnoteAnchor_, uint8_t(ch) <= ' ')) return;
    if (footnoteText_.size() + footnoteBytes_.size() < kMaxFootnoteText) footnoteBytes_ += ch;
}

void TRtRtfReader::FootnoteLetter(char16_t letter) {
    if (letter < 32 && letter != u'\t') return;
    const char16_t anchor = CharsetByteToUnicode(uint8_t(footnoteAnchor_), FontCharset(State.attr.font));
    if (FootnoteAnchorRepeated(letter == anchor, letter <= u' ')) return;
    TakeFootnoteBytes();
    if (footnoteText_.size() < kMaxFootnoteText) footnoteText_ += letter;
}

bool TRtRtfReader::FootnoteAnchorRepeated(bool anchor, bool blankOrControl) {
    // The anchor is repeated at the start of the text, before or after blanks
    // and a TAB; control characters are no text.
    if (!footnoteAnchorAhead_ || (blankOrControl && !anchor)) return false;
    footnoteAnchorAhead_ = false;
    if (!markOnTrial_) return anchor;
    // A letter of the text that is no mark stays in the note's text too.
    const bool mark = anchor && (markOnTrial_->look.Has(afsSuper) || State.attr.Has(afsSuper));
    DecideFootnoteMark(mark);
    return mark;
}

void TRtRtfReader::TakeFootnoteBytes() {
    footnoteText_ += CharsetToWide(std::exchange(footnoteBytes_, {}), FontCharset(State.attr.font));
}

void TRtRtfReader::FootnoteBreak() {
    // The footnote keeps plain text: its paragraphs parted by line breaks.
    TakeFootnoteBytes();
    if (footnoteText_.size() < kMaxFootnoteText) footnoteText_ += char16_t(kLineBreakChar);
}

void TRtRtfReader::EndFootnote() {
    DecideFootnoteMark(false);
    TakeFootnoteBytes();
    std::u16string text = std::exchange(footnoteText_, {});
    // TABs are no text; nor are blanks and breaks at the start, before and
    // after the repeated anchor, and breaks at the end (a TAB after them too).
    std::erase(text, u'\t');
    text.erase(0, std::min(text.size(), text.find_first_not_of(u" \n")));
    while (!text.empty() && text.back() == char16_t(kLineBreakChar)) text.pop_back();
    if (auto* note = Text->Footnotes().FindItem(footnoteId_)) note->text = UnicodeToMarkedAnsi(WideToQString(text));
}

// ---- headers and footers

void TRtRtfReader::BeginHeaderFooter(bool footer, int32_t value) {
    uint8_t range = rtraOnAllPages;
    if (value == kFirstPageWord && Page.titlePage) range = rtraOnFirstPage;
    if (value == kLeftPagesWord) range = specialHeaders_ ? rtraNotOnFirstAndLastPages : Page.facingPages ? rtraOnEvenPages : rtraOnAllPages;
    if (value == kRightPagesWord) range = specialHeaders_ ? rtraOnLastPage : Page.facingPages ? rtraOnOddPages : rtraOnAllPages;
    const uint8_t kind = footer ? rtIsFooter : rtIsHeader;
    const TRtSpecialTextProperty* existing = Text->FindHeaderFooter(range, kind);
    // Read only into an empty text, one at a time, and without overwriting one that has text.
    if (!IntoEmptyText || Header->HasLoadOption(loIgnoreHeaderFooter) || headerChain_ ||
        (existing && !existing->IsEmpty())) {
        State.destination = TDestination::Skip;
        return;
    }
    cellBreak_.reset();
    shapeTextEnded_ = false;
    body_ = {Par, Line, LineChars, ParChars, ParNumber, std::exchange(openBookmarks_, {}),
             std::exchange(runningLevels_, {}), std::exchange(lastGivenStart_, 0)};
    TParagraph* first = nullptr;
    Text->InsertParagraphAfter(first, LineCapacity);
    ApplyProps(*first);
    headerChain_ = Par = first;
    headerDepth_ = Groups.size();
    Line = Par->firstLine;
    LineChars = ParChars = 0;
    ParNumber = 0;
    headerRange_ = range;
    headerKind_ = kind;
    State.destination = TDestination::HeaderFooter;
    BreakOpenRow();
    lastCell_ = nullptr;
}

void TRtRtfReader::EndHeaderFooter() {
    if (!headerChain_) return;
    cellBreak_.reset();
    shapeTextEnded_ = false;
    EndParagraphLook();
    ShrinkLines(Par);
    // The paragraph end that closes the text leaves an empty last paragraph.
    if (Par != headerChain_ && ParChars == 0 && !Par->IsCell()) {
        TParagraph* empty = Par;
        Par = empty->prev;
        Par->next = nullptr;
        if (lastCell_ == empty) lastCell_ = nullptr;
        Text->FreeParagraph(empty);
    }
    // Its own bookmarks still open end at its end, where the writer ends them.
    if (!openBookmarks_.empty()) {
        Line = Par->firstLine;
        while (Line->next) Line = Line->next;
        LineChars = int32_t(Line->Length());
        ParChars = TRtRTFText::ParagraphLength(Par);
        CloseOpenBookmarks();
        ShrinkLines(Par);
    }
    BreakOpenRow();
    lastCell_ = nullptr;
    DropPageBreaksOfCells(headerChain_);
    Text->GetOrAddHeaderFooter(headerRange_, headerKind_)->SetParagraphs(std::exchange(headerChain_, nullptr));
    ReturnToBody();
}

void TRtRtfReader::ReturnToBody() {
    Par = body_.par;
    Line = body_.line;
    LineChars = body_.lineChars;
    ParChars = body_.parChars;
    ParNumber = body_.parNumber;
    // The writer ends the header's own bookmarks at its end.
    openBookmarks_ = std::move(body_.openBookmarks);
    runningLevels_ = std::move(body_.runningLevels);
    lastGivenStart_ = body_.lastGivenStart;
}

void TRtRtfReader::DropHeaderFooter() {
    if (!headerChain_) return;
    Text->FreeParagraphChain(std::exchange(headerChain_, nullptr));
    ReturnToBody();
}

// ---- document information

void TRtRtfReader::BeginInfoDestination(int32_t action, int32_t value) {
    switch (action) {
    case 6:  // info, userprops
        State.destination = TDestination::Info;
        break;
    case 7:  // title ... doccomm, staticval
        // A value inside another (a comment in a title, as doxygen writes it) is none of its text.
        if (State.destination == TDestination::InfoValue) {
            State.destination = TDestination::Skip;
            break;
        }
        if (value >= 0 && value < 6) {
            infoName_ = kDocInfoKeys[size_t(value)];
            propertyType_ = 0;
        } else {
            infoName_ = propertyName_;
            // A property that gives no type is text.
            if (propertyType_ == 0) propertyType_ = 30;
        }
        infoValue_.clear();
        State.destination = TDestination::InfoValue;
        break;
    case 8:  // propname
        propertyName_.clear();
        propertyType_ = 0;
        State.destination = TDestination::PropertyName;
        break;
    default: break;
    }
}

bool TRtRtfReader::BeginInfoWord(const std::string& word) {
    // An ignorable word of its own in the information group names a value.
    if (State.destination != TDestination::Info) return false;
    // The values again in Unicode, after their ANSI form ("{\upr{\title ...}{\*\ud{\title ...}}}"), which
    // they take the place of.
    if (word == "ud") return true;
    infoName_ = word;
    for (const std::string_view key : kDocInfoKeys) {
        if (SameTextAscii(key, word)) infoName_ = key;
    }
    infoValue_.clear();
    propertyType_ = 0;
    State.destination = TDestination::InfoValue;
    return true;
}

void TRtRtfReader::BeginDocVariable() {
    State.destination = TDestination::DocVariable;
    docVariableDepth_ = Groups.size();
    docVariablePart_ = -1;
    docVariable_[0].clear();
    docVariable_[1].clear();
}

void TRtRtfReader::EndDocVariable() {
    const std::string name = std::exchange(docVariable_[0], {});
    const std::string value = std::exchange(docVariable_[1], {});
    if (name.empty()) return;
    TRtRTFExtraDataCollection& data = Text->ExtraData();
    TRtRTFExtraDataItem* item = data.FindItem(name, 0);
    if (item ? !(item->Options & rtxLoadFromRTF) : Header->HasLoadOption(loDontAddRTFVariables)) return;
    if (!item) {
        item = &data.Add();
        item->Name = name;
    }
    item->SetText(value);
    item->SubType = rtxDocVariable;
}

void TRtRtfReader::EndInfoValue() {
    if (infoName_.empty()) return;
    TRtRTFExtraDataCollection& data = Text->ExtraData();
    TRtRTFExtraDataItem* item = data.FindItem(infoName_, 0);
    if (item ? !(item->Options & rtxLoadFromRTF) : Header->HasLoadOption(loDontAddRTFVariables)) return;
    if (!item) {
        item = &data.Add();
        item->Name = infoName_;
    }
    item->SetText(infoValue_);
    switch (propertyType_) {
    case 3: item->SubType = rtxNumber; break;
    case 11: item->SubType = rtxBoolean; break;
    case 30: item->SubType = rtxString; break;
    case 64: item->SubType = rtxDate; break;
    default: item->SubType = rtxDefault; break;
    }
    infoValue_.clear();
}
