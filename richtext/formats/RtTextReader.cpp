/*
 * Turns a byte stream into paragraphs and lines of the text model. Read sets up the first
 * paragraph, and ReadBytes pulls bytes through a buffer and sends each one of three ways: through
 * the UTF-8 decoder and a held letter, as part of a run copied at once, or singly through
 * ProcessChar. The ways meet in StoreChar and StoreRun, which write at LineChars of Line in Par
 * and must move the counters alike. The stream itself stands ahead of what was consumed, so places
 * are reckoned as bufferOrigin_ plus bufferIndex_.
 */
#include "richtext/formats/RtTextReader.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"
#include "foundation/Restore.h"
#include "foundation/Stream.h"
#include "foundation/WholeLetters.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace {

// A byte that ProcessChar hands on to StoreChar alone: none that ends a
// paragraph or the text, nor a form feed or a backslash.
bool StoredAsItIs(uint8_t byte) { return byte != 0 && byte != 10 && byte != 12 && byte != 13 && byte != '\\'; }

}  // namespace

void TRtTextReader::SetStream(TStream& stream) {
    Input = &stream;
    WorkBuffer.fill(0);
    bufferFill_ = bufferIndex_ = 0;
    bufferOrigin_ = stream.Position();
}

void TRtTextReader::PutSpecialChar(char ch) { OutputChar(ch); }

void TRtTextReader::ProcessChar(char ch) {
    // A line feed after a carriage return belongs to it; one on its own (the
    // line end of this system's text files) ends a paragraph too.
    const bool afterReturn = std::exchange(afterReturn_, ch == 13);
    switch (ch) {
    case 13:
        NewParagraph();
        break;
    case 10:
        if (!afterReturn) NewParagraph();
        break;
    case 12:
        if (!Header->HasLoadOption(loANSIFormfeedCode)) break;
        // A page break belongs to the paragraph it starts. An empty paragraph takes the flag
        // itself, so "ab\r\n\fcd" gives two paragraphs with the second flagged, and no empty one
        // between them.
        if (Line != Par->firstLine || LineChars > 0) NewParagraph();
        Par->flags |= pfPageBreak;
        break;
    case '\\':
        PutSpecialChar(ch);
        break;
    default:
        OutputChar(ch);
    }
}

void TRtTextReader::OutputChar(char ch) {
    if (ch == 13 || ch == 10 || ch == 0) return;
    StoreChar(ch);
}

void TRtTextReader::AppendChar(char ch) {
    if (ch == 0) return;
    StoreChar(ch);
}

uint32_t TRtTextReader::FormatFor(const TAttr& attr) {
    if (!interned_ || !(attr == internedAttr_)) {
        internedFormat_ = Text->FormatOf(attr);
        internedAttr_ = attr;
        interned_ = true;
    }
    return internedFormat_;
}

// A new piece after the current one where it has no room for one more byte.
void TRtTextReader::MakeRoom() {
    // A piece takes characters while LineChars is at most its capacity less 4: one of 60 takes its
    // last at index 56 and so ends with 57. StoreRun reckons its room by the same bound.
    if (LineChars <= int32_t(Line->Capacity()) - 4) return;
    try {
        Text->InsertLine(Line, FollowLineCapacity);
    } catch (...) {
        Result = 5;
        throw;
    }
    Par->MarkChanged();
    LineChars = 0;
}

void TRtTextReader::StoreChar(char ch) {
    MakeRoom();
    const auto at = uint32_t(LineChars);
    Line->SetCharAt(at, ch);
    if (Line->HasAttrs()) {
        TAttr attr = CurrentAttr;
        if (SoftHyphenMark) attr.style |= afsHyphen;
        SoftHyphenMark = false;
        Line->SetFormatAt(at, FormatFor(attr));
        Line->SetWidthAt(at, attr.width);
        // The entry behind the last character: what typing at the end inherits.
        Line->SetFormatAt(at + 1, FormatFor(CurrentAttr));
    }
    ++LineChars;
    ++ParChars;
    ++CharCount;
    Line->SetLength(uint32_t(LineChars));
    TextSeen = true;
}

// What StoreChar does with each byte of the run, a piece's room at a time:
// the bytes copied together, their attribute entries set in one loop, the
// length set once.
void TRtTextReader::StoreRun(const char* run, size_t count) {
    if (count > 0 && SoftHyphenMark) {
        StoreChar(*run++);  // the mark goes with the first byte alone
        --count;
    }
    while (count > 0) {
        MakeRoom();
        const auto at = uint32_t(LineChars);
        // With a capacity of 60 and 50 characters in place the room is 7. Of a run of 100 bytes 7
        // go in here; the next turn finds LineChars at 57, opens a further piece and goes on with
        // the other 93. At least 1 is taken, so that each turn moves on.
        const auto room = uint32_t(std::max<int64_t>(1, int64_t(Line->Capacity()) - 3 - at));
        const auto n = uint32_t(std::min<size_t>(count, room));
        std::memcpy(Line->MutableText() + at, run, n);
        if (Line->HasAttrs()) {
            const uint32_t format = FormatFor(CurrentAttr);
            for (uint32_t i = at; i < at + n; ++i) {
                Line->SetFormatAt(i, format);
                Line->SetWidthAt(i, CurrentAttr.width);
            }
            Line->SetFormatAt(at + n, format);
        }
        LineChars += int32_t(n);
        ParChars += int32_t(n);
        CharCount += int32_t(n);
        Line->SetLength(uint32_t(LineChars));
        TextSeen = true;
        run += n;
        count -= n;
    }
}

void TRtTextReader::ShrinkLines(TParagraph* par) {
    for (TLine* l = par->firstLine; l; l = l->next) Text->SetLineCapacity(l, int32_t(l->Length()) + 2);
}

void TRtTextReader::NewParagraph() {
    ShrinkLines(Par);
    try {
        Text->InsertParagraphAfter(Par, LineCapacity > 0 ? LineCapacity : 6);
    } catch (...) {
        Result = 3;
        throw;
    }
    Par->index = ++ParNumber;
    Par->MarkChanged();
    // The new paragraph takes over the flags of the one before; a page break left in would start a
    // page at every paragraph after a form feed.
    Par->flags &= ~pfPageBreak;
    Line = Par->firstLine;
    LineChars = ParChars = 0;
    ++ParCount;
    // The place is that behind the byte just consumed: for "ab\r\ncd" read from position 0 the
    // second paragraph is kept at 3, with the line feed still to come.
    if (ParagraphStarts) ParagraphStarts->emplace_back(Par->uniqueId, bufferOrigin_ + bufferIndex_);
}

void TRtTextReader::StartChain(TParagraph*& first) {
    if (!first) {
        TParagraph* created = nullptr;
        Text->InsertParagraphAfter(created, LineCapacity > 0 ? LineCapacity : 6);
        // The assignment brings the template's pointers along, so the created line is kept aside
        // and put back, and the links, objects and extra are cleared; otherwise two paragraphs
        // would hold the same ones.
        TLine* own = created->firstLine;
        *created = TemplatePar;
        created->firstLine = own;
        created->next = created->prev = nullptr;
        created->objects = nullptr;
        created->extra = nullptr;
        created->index = 0;
        first = created;
    }
    Par = first;
    ParNumber = Par->index;
    Line = Par->firstLine;
    LineChars = ParChars = 0;
    Par->MarkChanged();
    if (ParagraphStarts) ParagraphStarts->emplace_back(Par->uniqueId, Input ? Input->Position() : 0);
}

bool TRtTextReader::NextByte(uint8_t& byte) {
    if (bufferIndex_ >= bufferFill_) {
        bufferOrigin_ = Input->Position();
        bufferFill_ = int32_t(Input->Read(buffer_.data(), kReadBufferSize));
        bufferIndex_ = 0;
        if (bufferFill_ <= 0) {
            bufferFill_ = 0;
            return false;
        }
    }
    byte = uint8_t(buffer_[size_t(bufferIndex_++)]);
    return true;
}

void TRtTextReader::UnreadByte() {
    if (bufferIndex_ > 0) --bufferIndex_;
}

int64_t TRtTextReader::BytesLeft() {
    return std::max<int64_t>(0, Input->Size() - (bufferOrigin_ + bufferIndex_));
}

// If a NUL at position 100 ends the text, the stream may already stand at 8192; it is set back to
// 101. At the end of the stream the buffer is empty and the position needs no change.
void TRtTextReader::GiveBackReadAhead() {
    if (bufferFill_ > 0) Input->Seek(bufferOrigin_ + bufferIndex_, SeekOrigin::Begin);
}

void TRtTextReader::PutLetter(char32_t letter) {
    const bool first = std::exchange(utf8AtStart_, false);
    if (first && letter == 0xFEFF) {
        afterReturn_ = false;
        return;  // the byte-order mark
    }
    // A mark such as U+0301 after "e" waits with its letter, so that both can go in as one "é".
    // Any other letter first sends on what is held.
    if (!letter_.empty() && ContinuesLetter(letter)) {
        AppendUtf16(letter_, letter);
        return;
    }
    PutPendingLetter();
    if (letter < 0x20 || letter == 0x7F) {
        ProcessChar(char(letter));
        return;
    }
    AppendUtf16(letter_, letter);
}

void TRtTextReader::PutPendingLetter() {
    if (letter_.size() == 1 && letter_[0] < 0x80) {
        ProcessChar(char(letter_[0]));
    } else if (!letter_.empty()) {
        ForEachWholeLetter(letter_, [this](char32_t whole, size_t) { PutWholeLetter(whole); });
    }
    letter_.clear();
}

void TRtTextReader::PutWholeLetter(char32_t letter) {
    if (letter < 0x80) {
        ProcessChar(char(letter));
        return;
    }
    afterReturn_ = false;  // an LF after this letter is a line end of its own
    int32_t font = CurrentAttr.font;
    std::string bytes;
    if (!Text->TakeLetter(CurrentAttr.font, letter, font, bytes, doubleByteFont_)) return;
    if (IsDoubleByteCharset(uint8_t(std::max(0, Header->Fonts[size_t(font)].charset)))) doubleByteFont_ = font;
    // The font applies to this letter's bytes alone; TRestore puts the former one back on leaving.
    const TRestore<uint8_t> swapped(CurrentAttr.font, uint8_t(font));
    // OutputChar, not ProcessChar: the second byte of a double-byte letter can be 0x5C, which
    // ProcessChar would take for a backslash.
    for (const char byte : bytes) OutputChar(byte);
}

void TRtTextReader::PutUtf8Byte(uint8_t byte) {
    char32_t letters[2];
    const int count = utf8_.Put(byte, letters);
    for (int i = 0; i < count; ++i) PutLetter(letters[i]);
}

void TRtTextReader::ReadBytes(int64_t start, int32_t step) {
    int64_t reported = 0;
    uint8_t byte = 0;
    utf8_ = {};
    utf8AtStart_ = true;
    // LetterBefore is held as if it had just been read, so marks at the start of the stream join
    // it; it goes in as the first letter.
    letter_ = Utf8 ? LetterBefore : std::u16string();
    doubleByteFont_ = -1;
    afterReturn_ = false;
    // A reader of another format handles every byte itself (ProcessChar).
    const bool runsWhole = typeid(*this) == typeid(TRtTextReader);
    while (!StopReading && NextByte(byte)) {
        if (byte == 0 && NulEndsText) break;
        if (byte == 0) continue;
        const int64_t done = bufferOrigin_ + bufferIndex_ - start;
        if (step > 0 && done - reported > step) {
            reported = done;
            Text->StepProgress(int32_t(std::min<int64_t>(done, INT32_MAX)));
        }
        if (Utf8) {
            PutUtf8Byte(byte);
            continue;
        }
        if (!CharFonts.empty()) {
            const int64_t at = bufferOrigin_ + bufferIndex_ - 1 - start;
            // Indexed by the byte's distance from start. Bytes past the end of CharFonts keep the
            // font set last.
            if (at < int64_t(CharFonts.size())) CurrentAttr.font = CharFonts[size_t(at)];
        } else if (runsWhole && StoredAsItIs(byte)) {
            // The bytes up to the next one ProcessChar does more with go in together.
            const char* run = buffer_.data() + bufferIndex_ - 1;
            // NextByte has already consumed the first byte, hence the 1 less. The run ends with
            // the buffer at the latest, since the next refill overwrites it; a longer one goes on
            // in the next turn.
            const int32_t first = bufferIndex_ - 1;
            while (bufferIndex_ < bufferFill_ && StoredAsItIs(uint8_t(buffer_[size_t(bufferIndex_)]))) ++bufferIndex_;
            afterReturn_ = false;
            StoreRun(run, size_t(bufferIndex_ - first));
            continue;
        }
        ProcessChar(char(byte));
    }
    if (char32_t open = 0; Utf8 && utf8_.Finish(open)) PutLetter(open);
    PutPendingLetter();
    GiveBackReadAhead();
}

void TRtTextReader::Read(TStream& stream, TParagraph*& first) {
    Result = 0;
    StopReading = false;
    if (!Text || !Header) throw ERtEngineModeError(GetEngineMessage(meWrongArgumentError));
    if (Input != &stream) SetStream(stream);
    const int64_t start = stream.Position();
    const int64_t total = std::max<int64_t>(0, stream.Size() - start);
    const int32_t step = Text->BeginProgress(int32_t(std::min<int64_t>(total, INT32_MAX)));
    try {
        StartChain(first);
        ReadBytes(start, step);
        // NewParagraph has not closed the last paragraph, so it is shrunk here. After a final line
        // end it is an empty one: "a\r\n" gives two paragraphs.
        ShrinkLines(Par);
    } catch (...) {
        if (Result == 0) Result = 3;
        Text->EndProgress();
        throw;
    }
    Text->EndProgress();
}
