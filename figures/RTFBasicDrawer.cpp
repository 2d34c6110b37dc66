#include "figures/RTFBasicDrawer.h"

#include "content/DataSet.h"
#include "figures/DBValueFormatter.h"
#include "figures/RTFParser.h"
#include "figures/TextLookSet.h"
#include "figures/RTFTextMeasurer.h"
#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Rounding.h"
#include "foundation/ScaleCanvas.h"
#include "richtext/formats/RtFieldResult.h"
#include "richtext/formats/RtRtfReaderCodePages.h"
#include "richtext/formats/RtRtfKeywords.h"
#include "richtext/formats/RtStandInLetters.h"
#include "richtext/model/RtLanguageIds.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QFontDatabase>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// Symbol fonts give their glyphs the codes U+F020 to U+F0FF.
constexpr char32_t kSymbolAreaFirst = 0xF020;
constexpr char32_t kSymbolAreaLast = 0xF0FF;
// Font sizes are kept within what a label can show (points).
constexpr int32_t kMinFontSize = 1;
constexpr int32_t kMaxFontSize = 1638;
constexpr size_t kMaxTokens = TRTFBasicDrawer::kMaxTokens;
const char* const kDefaultFaceAlias = "Default";
const char* const kFallbackFace = "Arial";
// A name no system has, to learn which face stands in for unknown names.
const char* const kUnknownFace = "Zorbit Unknown Face";
// The answers about names that are no installed family are kept for this
// many names, then forgotten all at once.
constexpr size_t kMaxKnownFontNames = 4096;
// A text has at most this many such names looked up by the system (each
// look-up is slow: a table of 100,000 fonts would take half a minute); it
// draws the names beyond them in the fallback face.
constexpr int32_t kMaxFontLookupsPerText = 256;

// The installed families, lower-cased: a name among them needs no look-up.
const QSet<QString>& InstalledFamilyKeys() {
    static const QSet<QString> keys = [] {
        QSet<QString> lowered;
        for (const QString& family : QFontDatabase::families()) lowered.insert(family.toLower());
        return lowered;
    }();
    return keys;
}

int32_t ClampFontSize(int32_t points) { return std::clamp(points, kMinFontSize, kMaxFontSize); }

std::string FaceNameUtf8(const std::string& name) {
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? name : AnsiToUnicode(name).toStdString();
}

// Underlines of every kind (dotted, wavy, words only ...) draw as the one
// underline a label has, as the text dialog's editor reads them; a double
// one ("uldb") is a link mark there.
bool IsUnderlineWord(std::string_view word) {
    const TRtfKeyword* keyword = FindRtfKeyword(word);
    return keyword && keyword->kind == TRtfWordKind::Property && keyword->action == 3 && !keyword->fixed;
}

// Letters named by words, each with the nearest letter a label draws and the
// one where the font's code page lacks that.
struct TNamedStandIn {
    std::string_view word;
    char32_t nearest;
    char plain;
};
constexpr TNamedStandIn kNamedStandIns[] = {
    {"~", 0x00A0, ' '}, {"_", '-', '-'}, {"enspace", ' ', ' '}, {"emspace", ' ', ' '}, {"qmspace", ' ', ' '},
};

const TNamedStandIn* NamedStandIn(std::string_view word) {
    const auto* found = std::find_if(std::begin(kNamedStandIns), std::end(kNamedStandIns),
                                     [word](const TNamedStandIn& n) { return n.word == word; });
    return found == std::end(kNamedStandIns) ? nullptr : found;
}

// The colour of link text that the text dialog shows without its link look.
constexpr gdi::Color kPureBlue = gdi::Rgb(0, 0, 255);

bool SameFont(const TRTFFontState& a, const TRTFFontState& b) {
    return a.FontName == b.FontName && a.FontSize == b.FontSize && a.FontStyle == b.FontStyle &&
           a.Charset == b.Charset;
}

}  // namespace

TRTFBasicDrawer::TRTFBasicDrawer() : measurer_(&ScreenRTFTextMeasurer()) {
    CurrentFont.FontName = kFallbackFace;
    CurrentFont.FontSize = TRTFBasicDrawer::kPlainSize;
}

TRTFBasicDrawer::~TRTFBasicDrawer() = default;

void TRTFBasicDrawer::SetMeasurer(TRTFTextMeasurer* measurer) {
    measurer_ = measurer != nullptr ? measurer : &ScreenRTFTextMeasurer();
}

// ---- reading

void TRTFBasicDrawer::SetRTF(const std::string& rtf) {
    Text = rtf;
    TRTFParser parser;
    Clear();
    // Room for the tokens at once, so that long texts are not moved while
    // they are read, and none to give back (a text of many control words
    // has few tokens for its bytes): a word and a space for every blank, a
    // paragraph end for every line end.
    const auto blanks = static_cast<size_t>(std::count(rtf.begin(), rtf.end(), ' ') +
                                            std::count(rtf.begin(), rtf.end(), '\n'));
    Tokens.Reserve(std::min(2 * blanks + 64, kMaxTokens), rtf.size());
    StartReading();
    listLabels_.Read(rtf);
    pendingLabel_ = listLabels_.At(0);
    // A footnote is swallowed here, where the mark before it is known; the
    // text a file gives as a list's label is left to the list.
    std::erase(parser.SkipDestinations, "footnote");
    if (!listLabels_.LabelTextsDrawn()) {
        parser.SkipDestinations.insert(parser.SkipDestinations.end(), {"listtext", "pntext"});
    }
    // A paragraph starts after the word or brace that ended the one before:
    // a paragraph end, a cell's or row's end, a section break.
    parser.OnGroup = [this](TRTFParser& p) {
        HandleGroup(p);
        NoteParagraphStart(p.Position());
    };
    parser.OnControlWord = [this](TRTFParser& p, const std::string& name, int32_t value, bool hasParameter) {
        HandleControlWord(p, name, value, hasParameter);
        NoteParagraphStart(p.Position());
    };
    parser.OnText = [this](TRTFParser& p, const std::string& text) { HandleText(p, text); };
    try {
        parser.Parse(rtf);
    } catch (...) {
        FlushBodyText();
        throw;
    }
    FlushBodyText();
    FinishField();
    pendingLabel_ = nullptr;
    // A text of many control words keeps no more room than it needs.
    Tokens.ShrinkToFit();
    RemoveTrailingParagraphs();
    Measure(kRTFMeasureResolution);
}

bool TakeRTFOrNothing(TRTFBasicDrawer& drawer, const std::string& rtf) {
    bool readable = true;
    ReadRTFOrRefuse([&] { drawer.SetRTF(rtf); }, [&] {
        drawer.Clear();
        readable = false;
    });
    return readable;
}

void TRTFBasicDrawer::Clear() {
    Tokens.Clear();
    listLabels_.Clear();
    pendingLabel_ = nullptr;
    FontNames.clear();
    FontCharsets.clear();
    fontCodePages_.clear();
    Colors.clear();
    fontIndex_.clear();
    fontLooks_.clear();
    fontLookups_ = 0;
}

// Every text starts with an empty font stack in the body; only the font
// carries over from the text before.
void TRTFBasicDrawer::StartReading() {
    fontStack_.clear();
    LastDepth = 0;
    Destination = kDestBody;
    DestinationDepth = 0;
    IgnoreDepth = 0;
    Ignoring = false;
    InFieldInstruction = false;
    FieldShowsResult = false;
    instruction_.clear();
    instructionLetters_.clear();
    instructionLook_ = {};
    instructionStar_ = false;
    instructionSkipDepth_ = 0;
    form_.Take();
    formDepth_ = formTextDepth_ = 0;
    instructionDepth_ = 0;
    nestedInstruction_ = false;
    instructionTaken_ = false;
    fieldIsLink_ = false;
    nestedFieldDepth_ = 0;
    nestedLinkDepth_ = 0;
    linkMark_ = false;
    raised_ = false;
    noteNumbered_ = false;
    noteMark_ = {};
    lastLetterDrawn_ = false;
    lastLetterRaised_ = false;
    field_ = {};
    language_ = 0;
    fieldLocked_ = false;
    fieldStar_ = resultMarked_ = false;
    resultDepth_ = 0;
    resultGiven_ = resultWords_ = false;
    resultInnerGroups_ = 0;
    bodyRun_.clear();
    bodyMended_ = 0;
    unicodeSkip_ = 1;
    fallbackToSkip_ = 0;
    unseen_ = 0;
    starDepth_ = 0;
    foreignCodePage_ = 0;
    headerCharset_ = -1;
    codePage_ = 0;
    decoding_ = false;
    tableCharsetGiven_ = false;
    Red = Green = Blue = 0;
    TableFontNumber = 0;
    TableCharset = 0;
    DefaultFont = 0;
    defaultFontGiven_ = false;
}

void TRTFBasicDrawer::HandleGroup(TRTFParser& parser) {
    FlushBodyText();
    const int32_t depth = parser.Depth;
    fallbackToSkip_ = 0;
    // A group right after "\*" is no word that the text is read on after.
    if (starDepth_ > 0) TakeStar(false);
    if (depth < IgnoreDepth) {
        IgnoreDepth = 0;
        Ignoring = false;
    }
    // A note whose text ended without repeating the letter before it names no mark.
    if (depth < noteMark_.Depth) DecideNoteMark(false);
    if (depth < formTextDepth_) formTextDepth_ = 0;
    if (depth < formDepth_) formDepth_ = 0;
    if (depth < instructionSkipDepth_) instructionSkipDepth_ = 0;
    if (depth < instructionDepth_) EndInstruction();
    if (depth < nestedLinkDepth_) nestedLinkDepth_ = 0;
    if (depth < resultDepth_) resultDepth_ = 0;
    if (Destination == kDestField && resultDepth_ > 0 && depth > LastDepth) {
        if (depth == resultDepth_ + 1) ++resultInnerGroups_;
        if (depth > resultDepth_ + 1) resultWords_ = true;
    }
    const bool fontTableRead = depth < DestinationDepth && Destination == kDestFontTable;
    if (depth < DestinationDepth) {
        if (Destination == kDestField) {
            TakeInstruction();
            FinishField();
            // What a field leaves is no letter that a note could take as its mark.
            lastLetterDrawn_ = false;
        }
        DestinationDepth = 0;
        Destination = kDestBody;
        FieldShowsResult = false;
        fieldIsLink_ = false;
        instructionTaken_ = false;
    }
    if (depth > LastDepth) {
        if (!fontStack_.empty() &&
            fontStack_.back().Continues(CurrentFont, unicodeSkip_, unseen_, linkMark_, language_, codePage_, raised_))
            ++fontStack_.back().Count;
        else
            fontStack_.push_back({CurrentFont, 1, unicodeSkip_, unseen_, linkMark_, language_, codePage_, raised_});
    } else if (!fontStack_.empty()) {
        TFontRun& top = fontStack_.back();
        CurrentFont = top.Save;
        unicodeSkip_ = top.UnicodeSkip;
        unseen_ = top.Unseen;
        linkMark_ = top.LinkMark;
        language_ = top.Language;
        codePage_ = top.CodePage;
        raised_ = top.Raised;
        if (--top.Count == 0) fontStack_.pop_back();
    }
    LastDepth = depth;
    // Text after the font table that names no font is in the plain font's face.
    if (fontTableRead) SetPlainFace();
    // The text ends with the group it opens, as the rich-text editor reads
    // it: what follows (a brace left over, text after it) is no part of it.
    if (depth == 0) parser.Stop();
}

void TRTFBasicDrawer::HandleControlWord(TRTFParser& parser, const std::string& name, int32_t value,
                                        bool hasParameter) {
    // A letter given by its code or name joins the text before it, but no
    // lead byte before the word: it stands alone, as the rich-text reader reads it.
    const bool joins = name == "u" || name == "uc" || NamedStandIn(name);
    if (!joins) FlushBodyText();
    if (RtfWordPartsLetter(name)) MendBodyRun();
    // "\*" before a word the rich-text engine reads as a look (a character
    // style "\*\cs5" as highlighters write it) leaves the group's text read.
    if (starDepth_ > 0) TakeStar(KeepsGroupAfterStar(name));
    // A footnote in a group of its own, ignorable or not, goes with its mark.
    if (name == "footnote" && (!Ignoring || IgnoreDepth == parser.Depth)) {
        if (Destination == kDestBody || Destination == kDestField) TryNoteMark(parser.Depth);
        IgnoreDepth = parser.Depth;
        Ignoring = true;
        return;
    }
    if (Ignoring && noteMark_.Depth > 0) NoteWord(name, value, !hasParameter || value != 0);
    if (Destination == kDestField) {
        // An ignorable group in a field's result (a shape's properties) is no
        // text; the instruction of a field in it is read (whether it is a link).
        if (Ignoring && !(name == "fldinst" && IgnoreDepth == parser.Depth)) return;
        Ignoring = false;
        if (resultDepth_ > 0 && name != "fldrslt") resultWords_ = true;
        if (InFieldInstruction) {
            if (FormFieldWord(parser, name, value, hasParameter)) return;
            if (name == "u") AddInstructionLetter(value);
            if (name == "uc") unicodeSkip_ = std::clamp(value, 0, 16);
            // The font, size and language of its letters are the field's (TakeInstruction).
            if (name == "f" || name == "fs" || name == "lang" || name == "plain") {
                HandleBodyWord(parser, name, value, hasParameter);
            }
            if (name != "fldrslt") return;
            // An instruction without a group of its own ends where the result starts.
            EndInstruction();
        }
        if (name == "*" && resultDepth_ > 0) {
            starDepth_ = parser.Depth;
            return;
        }
        // A result marked ignorable ("{\*\fldrslt"), as older versions wrote every field's.
        const bool star = std::exchange(fieldStar_, name == "*" && resultDepth_ == 0);
        if (name == "field" && resultDepth_ > 0) nestedFieldDepth_ = parser.Depth;
        if (name == "fldinst") BeginInstruction(parser.Depth);
        if (name == "fldlock") fieldLocked_ = true;
        if (name == "lang") language_ = value;  // the language of a date the field shows
        // A result inside the result (of a field in it) is part of it.
        if (name == "fldrslt" && resultDepth_ == 0) {
            TakeInstruction();
            resultDepth_ = parser.Depth;
            resultMarked_ = star;
            resultGiven_ = true;
            resultInnerGroups_ = 0;
            resultWords_ = false;
        }
        // A result that is shown keeps its look and its line breaks.
        const bool shown = resultDepth_ > 0 && (FieldShowsResult || field_.Open);
        if (shown && name != "field" && name != "fonttbl" && name != "colortbl" && name != "*" && name != "pard")
            HandleBodyWord(parser, name, value, hasParameter);
        return;
    }
    if (Ignoring) return;
    if (Destination == kDestFontTable) {
        if (name == "f") {
            TableFontNumber = value;
            tableCharsetGiven_ = false;
        }
        if (name == "fcharset") {
            TableCharset = value;
            tableCharsetGiven_ = true;
        }
        return;
    }
    if (Destination == kDestColorTable) {
        if (name == "red") Red = value;
        if (name == "green") Green = value;
        if (name == "blue") Blue = value;
        return;
    }
    HandleBodyWord(parser, name, value, hasParameter);
}

void TRTFBasicDrawer::HandleBodyWord(TRTFParser& parser, const std::string& name, int32_t value, bool hasParameter) {
    using namespace std::string_view_literals;
    const std::string_view word = name;
    const bool on = !hasParameter || value != 0;
    const auto switchStyle = [&](TFontStyles bit) {
        CurrentFont.FontStyle = static_cast<TFontStyles>(on ? CurrentFont.FontStyle | bit : CurrentFont.FontStyle & ~bit);
    };
    // Letters given by their codes come most often.
    if (word == "u"sv) {
        HandleUnicode(parser, value);
    } else if (word == "uc"sv) {
        unicodeSkip_ = std::clamp(value, 0, 16);
    } else if (word == "i"sv) {
        switchStyle(fsItalic);
    } else if (word == "b"sv) {
        switchStyle(fsBold);
    } else if (word == "uldb"sv) {
        linkMark_ = on;
    } else if (IsUnderlineWord(word)) {
        switchStyle(fsUnderline);
        // "ul0" ends an underline of every kind, the double one too.
        if (!on) linkMark_ = false;
    } else if (word == "ulnone"sv) {
        CurrentFont.FontStyle = static_cast<TFontStyles>(CurrentFont.FontStyle & ~fsUnderline);
        linkMark_ = false;
    } else if (word == "strike"sv) {
        switchStyle(fsStrikeOut);
    } else if (word == "f"sv) {
        CurrentFont.FontName = FontNameOf(value);
        CurrentFont.Charset = CharsetOf(value);
        codePage_ = ForeignCodePageOf(value);
    } else if (word == "fs"sv) {
        CurrentFont.FontSize = ClampFontSize(value / 2);
    } else if (word == "cf"sv) {
        CurrentFont.FontColor = ColorOf(value);
    } else if (word == "plain"sv) {
        SetPlainFont();
        unseen_ = 0;
        language_ = 0;
        raised_ = false;
    } else if (word == "super"sv) {
        raised_ = on;
    } else if (word == "sub"sv || word == "nosupersub"sv) {
        raised_ = false;
    } else if (word == "chftn"sv) {
        noteNumbered_ = true;
    } else if (word == "v"sv || word == "deleted"sv) {
        const uint8_t bit = word == "v"sv ? kUnseenHidden : kUnseenDeleted;
        unseen_ = static_cast<uint8_t>(on ? unseen_ | bit : unseen_ & ~bit);
    } else if (const TNamedStandIn* named = NamedStandIn(word)) {
        PutStandIn(parser, named->nearest, named->plain);
    } else if (word == "pard"sv) {
        SetPlainFont();
        AddMark(kAlignLeft);
    } else if (word == "par"sv || word == "line"sv) {
        // A line break (Shift+Enter in the text dialogs) starts a new line as
        // a paragraph end does; a deleted one joins its lines.
        if (!(unseen_ & kUnseenDeleted)) {
            // An empty numbered paragraph shows its number.
            if (word == "par"sv) {
                PutPendingListLabel(CurrentFont);
                FlushBodyText();
            }
            AddToken(kTokenParagraph, std::string(), CurrentFont);
            lastLetterDrawn_ = false;
        }
    } else if (word == "qc"sv) {
        AddMark(kAlignCenter);
    } else if (word == "qj"sv) {
        AddMark(kAlignJustify);
    } else if (word == "ql"sv) {
        AddMark(kAlignLeft);
    } else if (word == "qr"sv) {
        AddMark(kAlignRight);
    } else if (word == "lang"sv) {
        language_ = value;
    } else if (word == "chdate"sv || word == "chdpl"sv || word == "chdpa"sv || word == "chtime"sv ||
               word == "chpgn"sv) {
        // What the fields DATE, TIME and PAGE show, as the text dialog reads these words.
        const TRtfKeyword* keyword = FindRtfKeyword(word);
        std::string fieldName, mask, shown;
        const TRTFFontState font = InLink() ? LinkLook(CurrentFont) : CurrentFont;
        const int32_t language = ClockLanguage(font);
        RtClockWordField(keyword ? keyword->defaultValue : 1, language, fieldName, mask);
        if (unseen_ == 0 && RtOnePageFieldText(fieldName, shown)) {
            PutText(shown, font);
        } else if (unseen_ == 0) {
            PutClockText(fieldName, mask, language, font);
        }
    } else if (word == "tab"sv) {
        if (unseen_ == 0) {
            PutText(" ", InLink() ? LinkLook(CurrentFont) : CurrentFont);
            lastLetterDrawn_ = true;
            lastLetterRaised_ = raised_;
        }
    } else if (word == "fonttbl"sv) {
        Destination = kDestFontTable;
        DestinationDepth = parser.Depth;
    } else if (word == "colortbl"sv) {
        Destination = kDestColorTable;
        DestinationDepth = parser.Depth;
    } else if (word == "deff"sv) {
        DefaultFont = value;
        defaultFontGiven_ = true;
    } else if (word == "*"sv) {
        starDepth_ = parser.Depth;
    } else if (const int32_t codePage = RtRtfHeaderCodePage(word, value); codePage != 0) {
        headerCharset_ = RtCharsetOfCodePage(codePage);
        foreignCodePage_ = RtIsForeignCodePage(codePage) ? codePage : 0;
        codePage_ = foreignCodePage_;
    } else if (word == "field"sv && unseen_ != 0) {
        // A hidden or deleted field goes whole, with its result.
        IgnoreDepth = parser.Depth;
        Ignoring = true;
    } else if (word == "field"sv) {
        fieldLocked_ = false;
        resultGiven_ = resultWords_ = false;
        resultInnerGroups_ = 0;
        Destination = kDestField;
        DestinationDepth = parser.Depth;
    }
}

void TRTFBasicDrawer::HandleUnicode(TRTFParser& parser, int32_t value) {
    // Values above 32767 are written as negative 16-bit numbers.
    const auto code = static_cast<char32_t>(value < 0 ? (value + 65536) & 0xFFFF : value);
    if (PutCodedLetter(parser, code)) fallbackToSkip_ = unicodeSkip_;
}

bool TRTFBasicDrawer::PutCodedLetter(TRTFParser& parser, char32_t code) {
    uint8_t byte = 0;
    const uint8_t own = CurrentFont.Charset;
    uint8_t charset = own;
    // A letter that a double-byte font holds is drawn in it, as its bytes there.
    if (std::string bytes; code >= 0x80 && IsDoubleByteCharset(own) && UnicodeToDoubleByte(code, own, bytes)) {
        PutCodedBytes(parser, bytes, own);
        return true;
    }
    if (own == gdi::SYMBOL_CHARSET && code >= kSymbolAreaFirst && code <= kSymbolAreaLast) {
        byte = static_cast<uint8_t>(code & 0xFF);  // a symbol font's glyph by its own code
    } else if (own == gdi::SYMBOL_CHARSET && code < 0x80) {
        // Else a letter by its code is that letter, as the editor reads it:
        // an ASCII one in the Western code page, not the symbol font's sign.
        charset = gdi::ANSI_CHARSET;
        byte = static_cast<uint8_t>(code);
    } else if (!CharsetHolding(code, own, charset, byte)) {
        // A space or hyphen of its own as the nearest letter; else a letter
        // of two bytes; else the fallback stands for it.
        if (const TRtStandIn* standIn = RtStandInFor(code)) {
            PutStandIn(parser, standIn->nearest, standIn->plain);
            return true;
        }
        return PutLetterOfTwoBytes(parser, code);
    }
    PutCodedBytes(parser, std::string(1, static_cast<char>(byte)), charset);
    return true;
}

void TRTFBasicDrawer::PutCodedBytes(TRTFParser& parser, const std::string& bytes, uint8_t charset) {
    // Bytes made from a letter's code are that letter in the charset they
    // were made for, as the rich-text editor stores them: the rule for the
    // file's own bytes in a font of the system's or a foreign code page
    // (PutForeignText) does not read them again.
    const uint8_t own = CurrentFont.Charset;
    const bool decoding = std::exchange(decoding_, true);
    CurrentFont.Charset = charset;
    HandleText(parser, bytes);
    CurrentFont.Charset = own;
    decoding_ = decoding;
}

void TRTFBasicDrawer::TakeStar(bool keep) {
    if (!keep) {
        IgnoreDepth = starDepth_;
        Ignoring = true;
    }
    starDepth_ = 0;
}

bool TRTFBasicDrawer::KeepsGroupAfterStar(const std::string& name) {
    // As the rich-text engine reads it: a word it knows that starts no
    // destination; a footnote is told apart where it is read.
    if (name == "footnote") return true;
    const TRtfKeyword* keyword = FindRtfKeyword(name);
    return keyword && keyword->kind != TRtfWordKind::Destination && keyword->kind != TRtfWordKind::Special;
}

void TRTFBasicDrawer::PutForeignText(TRTFParser& parser, const std::string& text) {
    // Its letters beyond ASCII as their codes are read; in the system's code
    // page those its bytes spell in UTF-8, its other bytes as they are.
    decoding_ = true;
    size_t start = 0;
    for (size_t at = 0; at <= text.size(); ++at) {
        const bool end = at == text.size();
        if (!end && static_cast<uint8_t>(text[at]) < 0x80) continue;
        char32_t letter = 0;
        size_t length = 1;
        if (!end && codePage_ == kRtfSystemCodePage) {
            length = RtUtf8LetterAt(text, at, letter);
            if (length == 0) continue;
        } else if (!end) {
            letter = RtForeignCodePageLetter(static_cast<uint8_t>(text[at]), codePage_);
        }
        if (at > start) HandleText(parser, text.substr(start, at - start));
        if (!end && !PutCodedLetter(parser, letter)) HandleText(parser, "?");
        at += length - 1;
        start = at + 1;
    }
    decoding_ = false;
}

// A letter that no single-byte code page holds whole is drawn as the
// rich-text editor reads it: a Vietnamese letter spelt as its letter and tone
// mark, else the letter in the double-byte code page of its script (Japanese
// for kana, Korean for Hangul) or the first that holds it.
bool TRTFBasicDrawer::PutLetterOfTwoBytes(TRTFParser& parser, char32_t code) {
    std::string bytes;
    uint8_t charset = kVietnameseCharset;
    if (!VietnameseSpelling(code, bytes) && !DoubleByteSpelling(code, charset, bytes)) return false;
    PutCodedBytes(parser, bytes, charset);
    return true;
}

void TRTFBasicDrawer::PutStandIn(TRTFParser& parser, char32_t nearest, char plain) {
    if (nearest == 0) {
        // A place where the line may break: an empty break token of the body.
        if (Destination != kDestBody || Ignoring || unseen_ != 0) return;
        FlushBodyText();
        AddToken(kTokenSpace, std::string_view(), CurrentFont);
        return;
    }
    uint8_t byte = 0;
    const bool held = CurrentFont.Charset != gdi::SYMBOL_CHARSET && !IsDoubleByteCharset(CurrentFont.Charset) &&
                      UnicodeToCharsetByte(nearest, CurrentFont.Charset, byte);
    PutCodedBytes(parser, std::string(1, held ? static_cast<char>(byte) : plain), CurrentFont.Charset);
}

void TRTFBasicDrawer::HandleText(TRTFParser& parser, const std::string& text) {
    // A character that a word gives (an escaped backslash) parts a lead byte before it, as the word would.
    if (parser.TextAfterWord() && RtfWordPartsLetter("\\")) MendBodyRun();
    if (fallbackToSkip_ > 0) {
        const size_t skipped = std::min(text.size(), static_cast<size_t>(fallbackToSkip_));
        fallbackToSkip_ -= static_cast<int32_t>(skipped);
        if (skipped == text.size()) return;
        HandleText(parser, text.substr(skipped));
        return;
    }
    // Text right after "\*" belongs to the ignorable group.
    if (starDepth_ > 0) TakeStar(false);
    if (Ignoring) {
        NoteText(text);
        return;
    }
    if (codePage_ != 0 && !decoding_ && !InFieldInstruction && (Destination == kDestBody || Destination == kDestField) &&
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; })) {
        PutForeignText(parser, text);
        return;
    }
    if (Destination == kDestField) {
        if (unseen_ == 0 || InFieldInstruction) HandleFieldText(text);
        return;
    }
    switch (Destination) {
    case kDestBody: PutBodyText(text); break;
    case kDestFontTable: AddFontTableEntry(text); break;
    case kDestColorTable:
        if (text == ";") AddColorTableEntry();
        break;
    default: break;
    }
}

void TRTFBasicDrawer::PutBodyText(std::string_view text) {
    // A tab given as its byte prints as one blank, as "\tab" does; other
    // control characters print nothing, as the editor shows them.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c == '\t' || RtIsControlByte(c); })) {
        std::string letters;
        for (const char c : text) {
            if (!RtIsControlByte(c)) letters += c == '\t' ? ' ' : c;
        }
        PutBodyText(letters);
        return;
    }
    if (unseen_ != 0) {
        // Hidden text is read, and may be a note's mark; deleted text is not.
        if (!(unseen_ & kUnseenDeleted) && !text.empty()) lastLetterDrawn_ = false;
        return;
    }
    if (text.empty()) return;
    lastLetterDrawn_ = true;
    lastLetterRaised_ = raised_;
    const bool link = InLink();
    const TRTFFontState linkFont = link ? LinkLook(CurrentFont) : TRTFFontState();
    const TRTFFontState& font = link ? linkFont : CurrentFont;
    PutPendingListLabel(font);
    if (!bodyRun_.empty() && !(bodyRunFont_ == font)) FlushBodyText();
    if (bodyRun_.empty()) bodyRunFont_ = font;
    bodyRun_ += text;
}

void TRTFBasicDrawer::PutText(std::string_view text, const TRTFFontState& font) {
    PutPendingListLabel(font);
    FlushBodyText();
    SplitText(text, PerCharacter, Tokens.StyleOf(font), font.Charset, Tokens);
}

bool TRTFBasicDrawer::InLink() const {
    return linkMark_ || (Destination == kDestField && resultDepth_ > 0 && (fieldIsLink_ || nestedLinkDepth_ > 0));
}

TRTFFontState TRTFBasicDrawer::LinkLook(TRTFFontState font) const {
    if (font.FontColor != kPureBlue) {
        font.FontStyle = static_cast<TFontStyles>(font.FontStyle | fsUnderline);
    } else if (font.FontStyle & fsUnderline) {
        font.FontStyle = static_cast<TFontStyles>(font.FontStyle & ~fsUnderline);
        font.FontColor = ColorOf(0);
    }
    return font;
}

void TRTFBasicDrawer::NoteParagraphStart(size_t offset) {
    if (const TRTFListLabel* label = listLabels_.Empty() ? nullptr : listLabels_.At(offset)) pendingLabel_ = label;
}

void TRTFBasicDrawer::PutPendingListLabel(const TRTFFontState& font) {
    const TRTFListLabel* label = std::exchange(pendingLabel_, nullptr);
    if (!label) return;
    const bool nothingAfter = label->Follow == rtFollowNothing;
    bool whole = false;
    std::string bytes = WideToCharset(label->Letters, font.Charset, &whole);
    if (ListFontDrawsItself(label->OwnFont)) {
        TRTFFontState own = font;
        own.FontName = label->OwnFont;
        own.Charset = gdi::SYMBOL_CHARSET;
        PutText(label->OwnBytes, own);
    } else if (nothingAfter && whole) {
        // The text after it continues its word.
        FlushBodyText();
        bodyRun_ = std::move(bytes);
        bodyRunFont_ = font;
        bodyMended_ = bodyRun_.size();
    } else {
        PutLetters(label->Letters, font);
    }
    if (!nothingAfter) PutText(" ", font);
}

bool TRTFBasicDrawer::ListFontDrawsItself(const std::string& name) const {
    // As the editor draws a bullet of a font of its own (OwnFontDrawsNumber):
    // in a face of that very name, not one that stands in for it.
    return !name.empty() && IsFontInstalled(name) && OwnFontDrawsNumber(name, measurer_->TextFace(FaceNameUtf8(name)));
}

void TRTFBasicDrawer::TryNoteMark(int32_t depth) {
    noteMark_ = {};
    if (std::exchange(noteNumbered_, false) || !std::exchange(lastLetterDrawn_, false)) return;
    size_t index = 0, at = 0;
    if (!LastLetter(index, at)) return;
    const TRTFTokenList::Record& token = Tokens.At(index);
    const std::string_view text = Tokens.Text(token);
    const std::string letter(text.substr(at));
    const std::u16string code = CharsetToWide(letter, Tokens.Style(token).Font.Charset);
    noteMark_ = {depth, index, at, letter, code.empty() ? u'\0' : code.front(), lastLetterRaised_, false};
}

void TRTFBasicDrawer::NoteWord(const std::string& name, int32_t value, bool on) {
    // The note's own number in its text: the letter before it is no mark.
    if (name == "chftn") DecideNoteMark(false);
    if (name == "u") DecideNoteMark(static_cast<char16_t>(value) == noteMark_.Code);
    if (name == "super") noteMark_.TextRaised = on;
    if (name == "plain" || name == "sub" || name == "nosupersub") noteMark_.TextRaised = false;
}

void TRTFBasicDrawer::NoteText(std::string_view text) {
    if (noteMark_.Depth == 0) return;
    for (size_t at = 0; at < text.size(); ++at) {
        if (static_cast<uint8_t>(text[at]) <= ' ') continue;
        DecideNoteMark(text.substr(at, noteMark_.Letter.size()) == noteMark_.Letter);
        return;
    }
}

void TRTFBasicDrawer::DecideNoteMark(bool repeated) {
    const TNoteMark mark = std::exchange(noteMark_, {});
    // A letter repeated in plain letters is text, in the note's text too.
    if (!repeated || !(mark.Raised || mark.TextRaised) || mark.Depth == 0 || mark.Token >= Tokens.size()) return;
    TRTFTokenList::Record& token = Tokens.At(mark.Token);
    token.Length = static_cast<uint32_t>(mark.At);
    if (token.Length == 0 && mark.Token + 1 == Tokens.size()) Tokens.PopBack();
}

bool TRTFBasicDrawer::LastLetter(size_t& index, size_t& at) const {
    for (size_t i = Tokens.size(); i-- > 0;) {
        const TRTFTokenList::Record& token = Tokens.At(i);
        if (token.Kind == kTokenAlignment) continue;
        if (token.Kind != kTokenWord && token.Kind != kTokenSpace) return false;
        const std::string_view text = Tokens.Text(token);
        if (text.empty()) continue;  // the break after a hyphen
        const uint8_t charset = Tokens.Style(token).Font.Charset;
        size_t last = 0;
        for (size_t next = 0; next < text.size(); next += CharsetCharLength(text, next, charset)) last = next;
        index = i;
        at = last;
        return true;
    }
    return false;
}

void TRTFBasicDrawer::FlushBodyText() {
    if (bodyRun_.empty()) return;
    MendBodyRun();
    SplitText(bodyRun_, PerCharacter, Tokens.StyleOf(bodyRunFont_), bodyRunFont_.Charset, Tokens);
    bodyRun_.clear();
    bodyMended_ = 0;
}

void TRTFBasicDrawer::MendBodyRun() {
    MendLeadBytes(bodyRun_, bodyRunFont_.Charset, std::min(bodyMended_, bodyRun_.size()));
    bodyMended_ = bodyRun_.size();
}

void TRTFBasicDrawer::BeginInstruction(int32_t depth) {
    InFieldInstruction = true;
    instructionDepth_ = depth;
    instruction_.clear();
    instructionLetters_.clear();
    instructionLook_ = {};
    fieldLook_ = CurrentFont;
    // The instruction of a field in another's result says only whether its
    // result, part of the one shown, is a link's text.
    nestedInstruction_ = instructionTaken_ || resultDepth_ > 0;
}

void TRTFBasicDrawer::EndInstruction() {
    InFieldInstruction = false;
    instructionDepth_ = 0;
    if (!std::exchange(nestedInstruction_, false)) {
        TakeInstruction();
        return;
    }
    instructionLetters_.clear();
    // Its result, inside the result shown, is a link's text.
    if (SameTextAscii(RtFieldNameOf(std::exchange(instruction_, {})), "HYPERLINK") && resultDepth_ > 0)
        nestedLinkDepth_ = nestedFieldDepth_;
}

bool TRTFBasicDrawer::FormFieldWord(TRTFParser& parser, const std::string& name, int32_t value, bool hasParameter) {
    const bool star = std::exchange(instructionStar_, false);
    if (instructionSkipDepth_ > 0) return true;
    if (formTextDepth_ > 0) {
        // A text of the data: its letters, some given by their codes.
        if (name == "u") {
            form_.AddLetter(static_cast<char32_t>(value < 0 ? (value + 65536) & 0xFFFF : value));
            fallbackToSkip_ = unicodeSkip_;
        } else if (name == "uc") {
            unicodeSkip_ = std::clamp(value, 0, 16);
        }
        return true;
    }
    if (formDepth_ > 0) {
        switch (form_.TakeWord(name, value, hasParameter)) {
        case TRtFormDataReader::TWordKind::TextBegins: formTextDepth_ = parser.Depth; break;
        case TRtFormDataReader::TWordKind::TextRefused: instructionSkipDepth_ = parser.Depth; break;
        case TRtFormDataReader::TWordKind::Data: break;
        }
        return true;
    }
    if (name == "*") {
        instructionStar_ = true;
        return true;
    }
    if (name == "formfield") {
        form_.Take();
        formDepth_ = parser.Depth;
        return true;
    }
    // Another ignorable group in the instruction (a form field's binary data ...) is none of its text.
    if (star && name != "fldrslt") {
        instructionSkipDepth_ = parser.Depth;
        return true;
    }
    return false;
}

void TRTFBasicDrawer::PutLetters(std::u16string_view letters, const TRTFFontState& font) {
    TRTFFontState run = font;
    std::string bytes;
    const auto flush = [&] {
        if (!bytes.empty()) PutText(bytes, run);
        bytes.clear();
    };
    for (const char16_t letter : letters) {
        uint8_t charset = font.Charset;
        uint8_t byte = 0;
        std::string piece;
        if (CharsetHolding(letter, font.Charset, charset, byte)) {
            piece.assign(1, static_cast<char>(byte));
        } else if (!DoubleByteSpelling(letter, charset, piece)) {
            charset = font.Charset;
            piece = "?";
        }
        if (charset != run.Charset) {
            flush();
            run.Charset = charset;
        }
        bytes += piece;
    }
    flush();
}

void TRTFBasicDrawer::PutSymbol(const std::string& instruction, const TRTFFontState& instructionFont) {
    // SYMBOL, the character's code, then the switches: "\f" with a font's
    // name (quoted or one word), "\s" with a size in points.
    std::vector<std::string> words;
    for (size_t at = 0; at < instruction.size();) {
        at = instruction.find_first_not_of(' ', at);
        if (at == std::string::npos) break;
        const bool quoted = instruction[at] == '"';
        const size_t end = quoted ? instruction.find('"', at + 1) : instruction.find(' ', at);
        words.push_back(instruction.substr(at + quoted, (end == std::string::npos ? instruction.size() : end) - at - quoted));
        at = end == std::string::npos ? instruction.size() : end + 1;
    }
    if (words.size() < 2 || words[1].empty() || words[1].size() > 3 ||
        !std::all_of(words[1].begin(), words[1].end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return;
    }
    // Codes beyond a byte have no character, as the text dialog reads them.
    const int code = std::stoi(words[1]);
    if (code < 32 || code > 255) return;
    TRTFFontState font = instructionFont;
    for (size_t i = 2; i + 1 < words.size(); ++i) {
        if (words[i] == "\\f" && !words[i + 1].empty()) {
            const std::string& name = words[++i];
            font.FontName = IsFontInstalled(name) ? name : kFallbackFace;
            if (IsSymbolFontName(name)) font.Charset = gdi::SYMBOL_CHARSET;
        } else if (words[i] == "\\s" && !words[i + 1].empty() && words[i + 1].size() <= 3 &&
                   std::all_of(words[i + 1].begin(), words[i + 1].end(), [](char c) { return c >= '0' && c <= '9'; })) {
            font.FontSize = ClampFontSize(std::stoi(words[++i]));
        }
    }
    PutText(std::string(1, static_cast<char>(code)), font);
}

void TRTFBasicDrawer::AddInstructionLetter(int32_t value) {
    const auto code = static_cast<char32_t>(value < 0 ? (value + 65536) & 0xFFFF : value);
    uint8_t byte = 0;
    const bool held = UnicodeToCharsetByte(code, CurrentFont.Charset, byte);
    const char16_t letter = code <= 0xFFFF ? static_cast<char16_t>(code) : u'\uFFFD';
    AppendInstruction(std::string(1, held ? static_cast<char>(byte) : '?'), std::u16string_view(&letter, 1));
    fallbackToSkip_ = unicodeSkip_;
}

void TRTFBasicDrawer::TakeInstruction() {
    if (std::exchange(instructionTaken_, true)) return;
    const std::string instruction = std::exchange(instruction_, {});
    std::u16string letters = std::exchange(instructionLetters_, {});
    // The field's look, in the face, size and code page of its instruction's letters.
    const TInstructionLook look = std::exchange(instructionLook_, {});
    TRTFFontState font = look.Given ? fieldLook_ : CurrentFont;
    if (look.Given) {
        font.FontName = look.Font.FontName;
        font.FontSize = look.Font.FontSize;
        font.Charset = look.Font.Charset;
    }
    // A link, a table of contents, a shape... shows its text, the field's result.
    FieldShowsResult = RtFieldShowsItsResult(instruction);
    fieldIsLink_ = FieldShowsResult && SameTextAscii(RtFieldNameOf(instruction), "HYPERLINK");
    if (const std::string shown = RtFieldInstructionText(instruction); !shown.empty()) {
        // Its instruction gives its text: its result is none.
        PutText(shown, font);
        return;
    }
    // A check box or drop-down list shows what its data says, whatever result the file gives it.
    const std::string name = RtFieldNameOf(instruction);
    if (std::u16string shown; RtFormFieldShows(name, form_.Take(), shown)) {
        PutLetters(shown, font);
        return;
    }
    if (SameTextAscii(name, "SYMBOL")) {
        PutSymbol(instruction, font);
        return;
    }
    // A linked picture, which a label does not show.
    if (SameTextAscii(name, "INCLUDEPICTURE") || SameTextAscii(name, "IMPORT")) return;
    if (!FieldShowsResult && !field_.Open) {
        field_ = {true, instruction, std::move(letters), font, {}, Tokens.size(), look.Given ? look.Language : language_};
    }
}

void TRTFBasicDrawer::HandleFieldText(const std::string& text) {
    if (InFieldInstruction) {
        if (instructionSkipDepth_ > 0 || (formDepth_ > 0 && formTextDepth_ == 0)) return;
        if (formTextDepth_ > 0) {
            form_.AddBytes(text, CurrentFont.Charset);
            return;
        }
        // Its letters as the rich-text reader counts them: a lead byte that spells no letter with the next alone.
        std::string bytes = text;
        MendLeadBytes(bytes, CurrentFont.Charset);
        AppendInstruction(bytes, CharsetToWide(bytes, CurrentFont.Charset));
    } else if (FieldShowsResult) {
        PutBodyText(text);
    } else if (field_.Open && (resultDepth_ > 0 || ResultWithoutGroup())) {
        field_.Result += text;
        resultWords_ = true;
        PutBodyText(text);
    }
}

void TRTFBasicDrawer::AppendInstruction(const std::string& bytes, std::u16string_view letters) {
    if (!bytes.empty()) instructionLook_ = {CurrentFont, language_, true};
    // The limit counts letters, as the rich-text reader's does: the bytes
    // kept are those of the letters kept (two for a letter of two bytes).
    const size_t room = kMaxInstruction - std::min(kMaxInstruction, instructionLetters_.size());
    if (letters.size() <= room) {
        instruction_ += bytes;
        instructionLetters_ += letters;
        return;
    }
    instructionLetters_ += letters.substr(0, room);
    if (room == 0) return;
    const TCharsetText decoded = DecodeCharsetText(bytes, CurrentFont.Charset);
    const size_t kept = decoded.ByteEnd.size() == letters.size() ? decoded.ByteEnd[room - 1] : std::min(room, bytes.size());
    instruction_.append(bytes, 0, kept);
}

bool TRTFBasicDrawer::ResultWithoutGroup() const {
    // The rich-text engine writes a merge field's result after its
    // instruction, in the field's own group.
    return instructionTaken_ && SameTextAscii(RtFieldNameOf(field_.Instruction), "MERGEFIELD");
}

void TRTFBasicDrawer::FinishField() {
    if (!field_.Open) return;
    TPendingField field = std::exchange(field_, {});
    const std::string result = RtCleanFieldResult(std::move(field.Result));
    const std::string name = RtFieldNameOf(field.Instruction);
    const bool marked = std::exchange(resultMarked_, false);
    const bool emptyResult = EmptyResultGiven(result, marked);
    if (RtFieldKeepsResult(name, result, fieldLocked_, marked)) return;
    while (Tokens.size() > field.ResultStart) Tokens.PopBack();
    // A label is one page.
    if (std::string page; RtOnePageFieldText(name, page)) {
        PutText(page, field.Font);
        return;
    }
    // A date or time shows the moment it is drawn, as in the text dialog.
    const int32_t language = ClockLanguage(field.Font, field.Language);
    const std::string instruction =
        language ? WideToCharset(CharsetToWide(field.Instruction, field.Font.Charset), RtLanguageCharset(language))
                 : field.Instruction;
    if (PutClockText(name, instruction, language, field.Font)) return;
    // An equation without a result shows the letters of its arguments.
    if (SameTextAscii(name, "EQ")) {
        PutLetters(RtEquationText(field.InstructionLetters), field.Font);
        return;
    }
    // A field whose result the file gives empty shows nothing (LibreOffice's
    // author of a document without one), where one given none is a data field.
    if (emptyResult) return;
    // A data field shows its name (a merge field the name it names), never the rest of its instruction.
    std::string dataName = name;
    if (SameTextAscii(name, "MERGEFIELD")) dataName = RtFieldNameOf(RtFieldArgumentsOf(field.Instruction));
    if (Tokens.size() >= kMaxTokens || dataName.empty()) return;
    PutPendingListLabel(field.Font);
    Tokens.AddField("<" + dataName + ">", dataName, Tokens.StyleOf(field.Font));
}

bool TRTFBasicDrawer::EmptyResultGiven(const std::string& result, bool marked) {
    const bool ownFormOfNone = resultInnerGroups_ == 1 && !resultWords_;
    const bool given = std::exchange(resultGiven_, false);
    resultInnerGroups_ = 0;
    resultWords_ = false;
    return given && !marked && !ownFormOfNone && result.empty();
}

// The table keeps the names as written; whether the system has a font is
// asked once the text uses it (FontNameOf), so that a long table of unused
// fonts costs nothing.
void TRTFBasicDrawer::AddFontTableEntry(const std::string& text) {
    fontIndex_.try_emplace(TableFontNumber, FontNames.size());
    FontNames.push_back({text.substr(0, text.size() - 1), TableFontNumber});
    fontLooks_.push_back(kFontNotAsked);
    // A font that names no charset is in the text's code page.
    const int32_t charset = tableCharsetGiven_ ? TableCharset : std::max(headerCharset_, 0);
    FontCharsets.push_back({std::to_string(charset & 0xFF), TableFontNumber});
    fontCodePages_.push_back(!tableCharsetGiven_ ? -1 : TableCharset == gdi::DEFAULT_CHARSET ? kRtfSystemCodePage : 0);
}

void TRTFBasicDrawer::AddColorTableEntry() {
    const gdi::Color color = gdi::Rgb(static_cast<uint8_t>(Red), static_cast<uint8_t>(Green), static_cast<uint8_t>(Blue));
    Colors.push_back({std::to_string(Red) + " " + std::to_string(Green) + " " + std::to_string(Blue),
                      static_cast<int32_t>(color)});
    Red = Green = Blue = 0;
}

int32_t TRTFBasicDrawer::ClockLanguage(const TRTFFontState& font, int32_t language) const {
    return font.Charset == gdi::SYMBOL_CHARSET ? 0 : RtClockLanguage(language);
}

bool TRTFBasicDrawer::PutClockText(const std::string& name, const std::string& mask, int32_t language,
                                   TRTFFontState font) {
    std::string shown;
    if (!RtClockFieldText(name, mask, shown, language)) return false;
    if (language) font.Charset = RtLanguageCharset(language);
    PutText(shown, font);
    return true;
}

void TRTFBasicDrawer::SetPlainFace() {
    if (defaultFontGiven_ || FontNames.empty()) {
        CurrentFont.FontName = FontNameOf(DefaultFont);
        CurrentFont.Charset = CharsetOf(DefaultFont);
        codePage_ = ForeignCodePageOf(DefaultFont);
        return;
    }
    const std::string face(kRtfDefaultFace);
    CurrentFont.FontName = IsFontInstalled(face) ? face : kFallbackFace;
    CurrentFont.Charset = static_cast<uint8_t>(std::max(headerCharset_, 0));
    codePage_ = foreignCodePage_;
}

void TRTFBasicDrawer::SetPlainFont() {
    SetPlainFace();
    CurrentFont.FontStyle = 0;
    CurrentFont.FontSize = TRTFBasicDrawer::kPlainSize;
    CurrentFont.FontColor = ColorOf(0);
    linkMark_ = false;
}

std::string TRTFBasicDrawer::FontNameOf(int32_t number) const {
    if (FontNames.empty()) return kFallbackFace;
    const auto it = fontIndex_.find(number);
    const size_t index = it != fontIndex_.end() ? it->second : 0;
    uint8_t& look = fontLooks_[index];
    if (look == kFontNotAsked) look = IsFontInstalled(FontNames[index].Text) ? kFontInstalled : kFontMissing;
    return look == kFontInstalled ? FontNames[index].Text : kFallbackFace;
}

uint8_t TRTFBasicDrawer::CharsetOf(int32_t number) const {
    if (FontCharsets.empty()) return gdi::DEFAULT_CHARSET;
    const auto it = fontIndex_.find(number);
    return static_cast<uint8_t>(std::stoi(FontCharsets[it != fontIndex_.end() ? it->second : 0].Text));
}

int32_t TRTFBasicDrawer::ForeignCodePageOf(int32_t number) const {
    if (CharsetOf(number) == gdi::SYMBOL_CHARSET) return 0;
    if (fontCodePages_.empty()) return foreignCodePage_;
    const auto it = fontIndex_.find(number);
    const int32_t own = fontCodePages_[it != fontIndex_.end() ? it->second : 0];
    return own >= 0 ? own : foreignCodePage_;
}

gdi::Color TRTFBasicDrawer::ColorOf(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= Colors.size()) return 0;
    return static_cast<gdi::Color>(Colors[static_cast<size_t>(index)].Object);
}

namespace {

// What the system answered for font names (lowered), asked once per name.
struct TFaceAnswers {
    std::mutex guard;
    std::unordered_map<std::string, bool> known;
};

TFaceAnswers& FaceAnswers() {
    static TFaceAnswers answers;
    return answers;
}

std::string LoweredFontName(const std::string& name) { return AnsiToUnicode(name).toLower().toStdString(); }

bool FaceAnswerKnown(const std::string& name) {
    if (name.empty() || InstalledFamilyKeys().contains(AnsiToUnicode(name).toLower())) return true;
    TFaceAnswers& answers = FaceAnswers();
    const std::lock_guard<std::mutex> lock(answers.guard);
    return answers.known.contains(LoweredFontName(name));
}

}  // namespace

bool HasFaceForFontName(const std::string& name, TRTFTextMeasurer& measurer) {
    if (name.empty()) return false;
    if (InstalledFamilyKeys().contains(AnsiToUnicode(name).toLower())) return true;
    const std::string key = LoweredFontName(name);
    TFaceAnswers& answers = FaceAnswers();
    {
        const std::lock_guard<std::mutex> lock(answers.guard);
        if (const auto it = answers.known.find(key); it != answers.known.end()) return it->second;
    }
    const std::string face = measurer.TextFace(FaceNameUtf8(name));
    static const std::string unknownFace = measurer.TextFace(kUnknownFace);
    const bool installed = QString::fromStdString(face).toLower().toStdString() == key || face != unknownFace;
    const std::lock_guard<std::mutex> lock(answers.guard);
    if (answers.known.size() >= kMaxKnownFontNames) answers.known.clear();
    answers.known.emplace(key, installed);
    return installed;
}

bool HasFaceForFontName(const std::string& name) { return HasFaceForFontName(name, ScreenRTFTextMeasurer()); }

bool TRTFBasicDrawer::IsFontInstalled(const std::string& name) const {
    // A text asks the system about a few hundred names at most.
    if (!FaceAnswerKnown(name)) {
        if (fontLookups_ >= kMaxFontLookupsPerText) return false;
        ++fontLookups_;
    }
    return HasFaceForFontName(name, *measurer_);
}

// ---- tokens

void TRTFBasicDrawer::AddToken(uint8_t kind, std::string_view text, const TRTFFontState& font) {
    if (kind != kTokenParagraph) PutPendingListLabel(font);
    if (Tokens.size() >= kMaxTokens) return;
    Tokens.Add(kind, text, Tokens.StyleOf(font));
}

void TRTFBasicDrawer::AddMark(uint8_t alignment) {
    if (Tokens.size() >= kMaxTokens) return;
    Tokens.AddMark(alignment);
}

void TRTFBasicDrawer::SplitText(std::string_view text, bool perCharacter, uint32_t style, uint8_t charset,
                                TRTFTokenList& into) {
    if (perCharacter) {
        // A letter with its combining marks is one character.
        for (size_t at = 0; at < text.size();) {
            const size_t length = CharsetLetterLength(text, at, charset);
            AddPiece(text.substr(at, length), style, into);
            at += length;
        }
        return;
    }
    const bool doubleByte = IsDoubleByteCharset(charset);
    size_t start = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t length = doubleByte ? CharsetCharLength(text, at, charset) : 1;
        if (text[at] != ' ' && length == 1) {
            ++at;
            continue;
        }
        if (at > start) AddPiece(text.substr(start, at - start), style, into);
        AddPiece(text.substr(at, length), style, into);
        at += length;
        start = at;
    }
    if (start < text.size()) AddPiece(text.substr(start), style, into);
}

// A piece with hyphens becomes words that end in their hyphen, each followed
// by a break opportunity; an empty word follows a trailing hyphen.
void TRTFBasicDrawer::AddPiece(std::string_view piece, uint32_t style, TRTFTokenList& into) {
    const auto add = [&](uint8_t kind, std::string_view text) {
        if (into.size() < kMaxTokens) into.Add(kind, text, style);
    };
    size_t start = 0;
    for (size_t hyphen = piece.find('-'); hyphen != std::string_view::npos; hyphen = piece.find('-', start)) {
        add(kTokenWord, piece.substr(start, hyphen + 1 - start));
        add(kTokenSpace, {});
        start = hyphen + 1;
    }
    const std::string_view rest = piece.substr(start);
    add(rest == " " ? kTokenSpace : kTokenWord, rest);
}

void TRTFBasicDrawer::RemoveTrailingParagraphs() {
    while (!Tokens.empty() && Tokens.At(Tokens.size() - 1).Kind == kTokenParagraph) Tokens.PopBack();
}

// ---- data fields

void TRTFBasicDrawer::FillFromDataSet(TDataSet* dataSet) {
    if (dataSet == nullptr || !dataSet->Active()) return;
    TRTFTokenList filled;
    filled.StartWithStylesOf(Tokens);
    filled.Reserve(Tokens.size(), 0);
    bool fontTaken = false;
    for (const TRTFTokenList::Record& token : Tokens.Records()) {
        if (token.Kind != kTokenField) {
            filled.AddCopy(Tokens, token);
            continue;
        }
        const std::optional<TDataSetField> field = FindDataSetField(*dataSet, Tokens.FieldName(token));
        if (!field) {
            filled.AddCopy(Tokens, token);
            filled.ClearText(filled.At(filled.size() - 1));
            continue;
        }
        const TRTFFontState& font = Tokens.Style(token).Font;
        // Fields are filled from the last to the first: the first one's font stays.
        if (!fontTaken) {
            CurrentFont = font;
            fontTaken = true;
        }
        SplitText(DBValueFormatter().FormatField(*dataSet, *field), PerCharacter, token.Style, font.Charset, filled);
    }
    Tokens = std::move(filled);
    Measure(kRTFMeasureResolution);
}

// ---- measuring

std::string TRTFBasicDrawer::DrawnFaceName(const std::string& tokenFontName) {
    return tokenFontName == kDefaultFaceAlias ? std::string(kFallbackFace) : tokenFontName;
}

bool TRTFBasicDrawer::AddTextLooks(TTextLookSet& looks) const {
    bool any = false;
    uint32_t lastStyle = UINT32_MAX;
    for (const TRTFTokenList::Record& token : Tokens.Records()) {
        if (!token.IsDrawable() || token.Style == lastStyle) continue;
        lastStyle = token.Style;
        const TRTFSave& look = Tokens.Style(token).Font;
        looks.Add(DrawnFaceName(look.FontName), look.FontSize);
        any = true;
    }
    return any;
}

void TRTFBasicDrawer::ResolveDefaultFace(TRTFFontState& font) { font.FontName = DrawnFaceName(font.FontName); }

gdi::LogFont TRTFBasicDrawer::TokenLogFont(const TRTFFontState& token, int32_t pixelsPerInch) {
    gdi::LogFont font;
    font.faceName = FaceNameUtf8(DrawnFaceName(token.FontName));
    font.height = -MulDiv(token.FontSize, pixelsPerInch, 72);
    font.weight = (token.FontStyle & fsBold) != 0 ? gdi::FW_BOLD : gdi::FW_NORMAL;
    font.italic = (token.FontStyle & fsItalic) != 0;
    font.underline = (token.FontStyle & fsUnderline) != 0;
    font.strikeOut = (token.FontStyle & fsStrikeOut) != 0;
    font.charSet = token.Charset;
    return font;
}

void TRTFBasicDrawer::ApplyTokenFont(TRTFFontState& token, TScaleCanvas& canvas) {
    ResolveDefaultFace(token);
    TFont& current = canvas.Font();
    if (current.Name() == token.FontName && current.Size() == token.FontSize && current.Style() == token.FontStyle &&
        current.Color() == token.FontColor && current.Charset() == token.Charset)
        return;
    TFont font;
    font.Assign(current);
    font.SetPixelsPerInch(current.PixelsPerInch());
    font.SetName(token.FontName);
    font.SetSize(token.FontSize);
    font.SetStyle(token.FontStyle);
    font.SetColor(token.FontColor);
    font.SetCharset(token.Charset);
    canvas.AssignFont(font);
}

float TRTFBasicDrawer::MillimetresPerPixel(int32_t pixelsPerInch) {
    return static_cast<float>(kMMPerInch) / static_cast<float>(pixelsPerInch);
}

gdi::TextMetrics TRTFBasicDrawer::MeasureFont(TRTFTokenStyle& style, int32_t pixelsPerInch) {
    ResolveDefaultFace(style.Font);
    const gdi::TextMetrics metrics = measurer_->Select(TokenLogFont(style.Font, pixelsPerInch));
    const float mm = MillimetresPerPixel(pixelsPerInch);
    style.Height = static_cast<float>(metrics.height + metrics.externalLeading) * mm;
    style.Ascent = static_cast<float>(metrics.ascent) * mm;
    return metrics;
}

void TRTFBasicDrawer::MeasureAdvances(TRTFTokenList::Record& token, int32_t pixelsPerInch) {
    const float mm = MillimetresPerPixel(pixelsPerInch);
    const uint8_t charset = Tokens.Style(token).Font.Charset;
    const std::string_view text = Tokens.Text(token);
    float* advances = Tokens.HasAdvances(token) ? Tokens.Advances(token) : nullptr;
    int64_t sum = 0;
    if (!IsDoubleByteCharset(charset)) {
        // A letter with combining marks advances as the one cluster it draws;
        // its marks add nothing after it.
        for (size_t i = 0; i < text.size();) {
            const size_t length = CharsetLetterLength(text, i, charset);
            sum += length == 1 ? measurer_->Advance(CharsetByteToUnicode(static_cast<uint8_t>(text[i]), charset))
                               : measurer_->LetterAdvance(CharsetToWide(text.substr(i, length), charset));
            for (const size_t end = i + length; i < end; ++i)
                if (advances) advances[i] = static_cast<float>(sum) * mm;
        }
    } else {
        const TCharsetText decoded = DecodeCharsetText(text, charset);
        size_t byte = 0;
        for (size_t unit = 0; unit < decoded.Text.size(); ++unit) {
            sum += measurer_->Advance(decoded.Text[unit]);
            for (; byte < decoded.ByteEnd[unit]; ++byte)
                if (advances) advances[byte] = static_cast<float>(sum) * mm;
        }
    }
    token.Width = static_cast<float>(sum) * mm;
}

void TRTFBasicDrawer::Measure(int32_t pixelsPerInch) {
    Tokens.KeepAdvances(true);
    const TRTFFontState* previous = nullptr;
    const TRTFTokenStyle* previousStyle = nullptr;
    for (TRTFTokenList::Record& token : Tokens.Records()) {
        if (token.Kind == kTokenAlignment) {
            // Marks carry no font: they take no room.
            token.Width = 0;
            continue;
        }
        TRTFTokenStyle& style = Tokens.Style(token);
        if (previous == nullptr || !SameFont(style.Font, *previous)) {
            MeasureFont(style, pixelsPerInch);
        } else if (&style != previousStyle) {
            style.Height = previousStyle->Height;
            style.Ascent = previousStyle->Ascent;
        }
        previous = &style.Font;
        previousStyle = &style;
        if (token.Kind == kTokenParagraph) {
            token.Width = 0;
            continue;
        }
        MeasureAdvances(token, pixelsPerInch);
    }
}

// ---- rotation

gdi::Point RotateDevicePoint(int32_t x, int32_t y, int32_t mx, int32_t my, double angle) {
    static double lastAngle = 0;
    static double sine = 0, cosine = 1;
    if (angle != lastAngle) {
        lastAngle = angle;
        const double radians = angle * M_PI / 180;
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
    const double dx = static_cast<double>(x) - mx, dy = static_cast<double>(y) - my;
    return {Round(dx * cosine + mx - dy * sine), Round(dx * sine + my + dy * cosine)};
}
