// TRtRTFText: characters: replacing, inserting, deleting, copying, the
// cursor index and object references of characters.
#include "richtext/model/RtRTFText.h"

#include "foundation/CharsetText.h"
#include "foundation/Letters.h"

#include "richtext/model/EngineSettings.h"
#include "richtext/model/LineStarts.h"
#include "richtext/model/ParObject.h"
#include "richtext/model/RtLetterEdges.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

constexpr uint32_t kInsertHeadroom = 10;
constexpr uint32_t kReplaceHeadroom = 6;
constexpr uint32_t kJoinHeadroom = 30;
constexpr int32_t kCountOnlyLimit = 268435455;

// Room for typing: 10 places as a rule, a quarter of the piece for long
// pieces, so that typing into a long piece does not copy it again and again.
uint32_t TypingHeadroom(uint32_t length) { return std::max(kInsertHeadroom, length / 4); }

// The stretch of codes from 0x80 on that a charset's lead bytes fill with
// no gap (0x81 to 0xFE in Chinese and Korean), or none (low 0).
struct TLeadStretch {
    uint8_t low = 0;
    uint8_t high = 0;
};

TLeadStretch LeadStretchOf(const std::array<bool, 256>& leads) {
    size_t low = 0x80;
    while (low < 256 && !leads[low]) ++low;
    size_t high = low;
    while (high + 1 < 256 && leads[high + 1]) ++high;
    for (size_t b = 0; b < 256; ++b) {
        if (leads[b] != (b >= low && b <= high)) return {};
    }
    return low < 256 ? TLeadStretch{uint8_t(low), uint8_t(high)} : TLeadStretch{};
}

const TLeadStretch& PairingLeadStretch(uint8_t charset) {
    static const auto stretches = [] {
        std::array<TLeadStretch, 256> all{};
        for (size_t c = 0; c < 256; ++c) all[c] = LeadStretchOf(CharsetLeadBytes(uint8_t(c)));
        return all;
    }();
    return stretches[charset];
}

// Whether all sixteen bytes from `bytes` lie in the stretch.
bool SixteenInStretch(const uint8_t* bytes, const TLeadStretch& stretch) {
    using TBytes16 = uint8_t __attribute__((vector_size(16)));
    TBytes16 v;
    std::memcpy(&v, bytes, sizeof v);
    const TBytes16 low = TBytes16{} + stretch.low;
    const TBytes16 high = TBytes16{} + stretch.high;
    const auto outside = (v < low) | (v > high);
    uint64_t halves[2];
    std::memcpy(halves, &outside, sizeof halves);
    return (halves[0] | halves[1]) == 0;
}

// Whether all eight bytes of a word lie in the stretch: each has its high
// bit, and its low seven bits are neither below the stretch's low end nor
// above its high end (tests on bytes below 0x80, one lane each).
bool WordInStretch(uint64_t word, const TLeadStretch& stretch) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    if ((word & kHighs) != kHighs) return false;
    const uint64_t low7 = word & ~kHighs;
    const uint64_t below = (low7 - kOnes * uint64_t(stretch.low - 0x80)) & ~low7 & kHighs;
    const uint64_t above = ((low7 + kOnes * uint64_t(127 - (stretch.high - 0x80))) | low7) & kHighs;
    return below == 0 && above == 0;
}

// The place before the bytes that may each start a letter and stand right
// before `end`; sixteen, then eight bytes a step where the lead bytes are
// one stretch.
uint32_t StartOfLeadRun(const uint8_t* text, uint32_t end, const std::array<bool, 256>& leads,
                        const TLeadStretch& stretch) {
    uint32_t i = end;
    if (stretch.low != 0) {
        while (i >= 16 && SixteenInStretch(text + i - 16, stretch)) i -= 16;
        uint64_t word = 0;
        if (i >= 8) std::memcpy(&word, text + i - 8, sizeof word);
        if (i >= 8 && WordInStretch(word, stretch)) i -= 8;
    }
    while (i > 0 && leads[text[i - 1]]) --i;
    return i;
}

}  // namespace

// ---- letters from outside

bool TRtRTFText::TakeLetter(int32_t font, char32_t letter, int32_t& placed, std::string& bytes, int32_t before) {
    TTextHeader& header = Header();
    uint8_t byte = 0;
    // A letter stays in a double-byte font that holds it, as RTF reading keeps it.
    if (letter >= 0x80 && header.PlaceDoubleByteLetter(font, letter, placed, bytes, before, true)) return true;
    if (header.PlaceCharacter(font, letter, placed, byte, before)) {
        bytes.assign(1, char(byte));
        return byte != 0;
    }
    if (header.PlaceSpeltLetter(font, letter, placed, bytes, before) ||
        header.PlaceDoubleByteLetter(font, letter, placed, bytes, before)) {
        return true;
    }
    ++lettersLeftOut_;
    return false;
}

// A letter of two bytes is measured and drawn in one font: its bytes pair
// from the start of their run of one look, and a lead byte whose next byte
// has another look (or ends the paragraph) is a letter of its own, as the
// measure and the paint take it and as a saved text reads back.
bool TRtRTFText::InsideDoubleByteLetter(const TParagraph* par, const TLine* line, int32_t offset) const {
    if (!par || !line || offset < 0 || uint32_t(offset) > line->Length()) return false;
    return SecondByteAt(line, offset);
}

bool TRtRTFText::SecondByteAt(const TLine* line, int32_t at) const {
    if (line && at == 0) {
        const TLine* before = line->prev;
        while (before && before->Length() == 0) before = before->prev;
        return before && InsideLetterOfRun(before, int32_t(before->Length()));
    }
    return InsideLetterOfRun(line, at);
}

bool TRtRTFText::InsideLetterOfRun(const TParagraph* par, int32_t offset) const {
    int32_t at = offset;
    const TLine* line = LocateInParagraph(par, at);
    return InsideLetterOfRun(line, at);
}

bool TRtRTFText::InsideLetterOfRun(const TLine* line, int32_t at) const {
    if (!line || at <= 0 || !line->HasAttrs()) return false;
    // The byte at the place, in this piece or at the next one's start (empty pieces hold no place of their own).
    const TLine* next = uint32_t(at) < line->Length() ? line : line->next;
    while (next && next != line && next->Length() == 0) next = next->next;
    const uint32_t nextAt = next == line ? uint32_t(at) : 0;
    if (!next || nextAt >= next->Length() || !next->HasAttrs()) return false;
    const uint32_t format = line->FormatAt(uint32_t(at - 1));
    const TAttr look = RunLook(format);
    const auto sameRun = [&](uint32_t other) { return other == format || RunLook(other) == look; };
    if (!sameRun(next->FormatAt(nextAt))) return false;
    const int32_t charset = Header().Fonts[look.font].charset;
    if (charset <= 0 || !IsDoubleByteCharset(uint8_t(charset))) return false;
    const std::array<bool, 256>& leads = CharsetLeadBytes(uint8_t(charset));
    const bool inside = OpeningLeadRun(line, uint32_t(at), format, leads, uint8_t(charset), TLineStarts::KnownLetterStarts()) % 2 == 1;
    if (TLineStarts::Checking()) {
        const bool walked = OpeningLeadRun(line, uint32_t(at), format, leads, uint8_t(charset), {}) % 2 == 1;
        if (walked != inside) {
            std::fprintf(stderr, "TRtRTFText: a place inside a letter from a line known to start one %d, walked %d\n",
                         int(inside), int(walked));
            std::abort();
        }
    }
    return inside;
}

// The bytes of the run of lead bytes of one look that ends at the place;
// the walk back over the pieces before stops at a piece the run covers
// that a letter is known to start (the run's bytes before it pair).
uint64_t TRtRTFText::OpeningLeadRun(const TLine* line, uint32_t at, uint32_t format, const std::array<bool, 256>& leads,
                                    uint8_t charset, const TLineStarts::TLetterStarts& known) const {
    const TAttr look = RunLook(format);
    const auto sameRun = [&](uint32_t other) { return other == format || RunLook(other) == look; };
    const uint32_t stamp = LeadTailStamp();
    uint64_t opening = 0;
    uint32_t end = at;
    for (const TLine* l = line; l && l->HasAttrs() && end > 0;) {
        // A piece of one look keeps its run's length at its end.
        const bool uniform = l->IsUniform() && sameRun(l->FormatAt(0));
        uint32_t run = 0;
        if (uniform && end == l->Length()) {
            run = LeadTail(l, stamp, leads, charset);
        } else {
            const auto* text = reinterpret_cast<const uint8_t*>(l->Text());
            uint32_t i = end;
            if (uniform) {
                i = StartOfLeadRun(text, end, leads, PairingLeadStretch(charset));
            } else {
                while (i > 0 && leads[text[i - 1]] && sameRun(l->FormatAt(i - 1))) --i;
            }
            run = end - i;
        }
        opening += run;
        if (run < end || known.At(l)) break;
        l = l->prev;
        while (l && l->Length() == 0) l = l->prev;
        end = l ? l->Length() : 0;
    }
    return opening;
}

uint32_t TRtRTFText::LeadTail(const TLine* uniform, uint32_t stamp, const std::array<bool, 256>& leads,
                              uint8_t charset) const {
    uint32_t run = 0;
    if (uniform->KeptLeadTail(stamp, run)) return run;
    const auto* text = reinterpret_cast<const uint8_t*>(uniform->Text());
    run = uniform->Length() - StartOfLeadRun(text, uniform->Length(), leads, PairingLeadStretch(charset));
    uniform->KeepLeadTail(stamp, run);
    return run;
}

uint32_t TRtRTFText::LeadTail(const TLine* uniform, uint32_t stamp) const {
    if (!uniform->IsUniform() || !uniform->HasAttrs() || uniform->Length() == 0) return 0;
    const uint8_t font = Attrs().Format(uniform->FormatAt(0)).font;
    const auto& fonts = Header().Fonts;
    const int32_t charset = font < fonts.size() ? fonts[font].charset : 0;
    if (charset <= 0 || !IsDoubleByteCharset(uint8_t(charset))) return 0;
    return LeadTail(uniform, stamp, CharsetLeadBytes(uint8_t(charset)), uint8_t(charset));
}

// A stamp of the text's fonts' code pages, which decide the bytes that may
// start a letter: a new one from every text's common count whenever one
// changed, so that a piece's kept run is read under the code pages and the
// attribute table it was counted with, never another text's.
uint32_t TRtRTFText::LeadTailStamp() const {
    static std::atomic<uint32_t> stamps{0};
    const auto& fonts = Header().Fonts;
    static_assert(std::tuple_size_v<std::decay_t<decltype(fonts)>> == std::tuple_size_v<decltype(leadTailCharsets_)>);
    bool same = leadTailStamp_ != 0;
    for (size_t f = 0; f < fonts.size(); ++f) {
        same = same && leadTailCharsets_[f] == fonts[f].charset;
        leadTailCharsets_[f] = fonts[f].charset;
    }
    if (!same) {
        leadTailStamp_ = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
        if (leadTailStamp_ == 0) leadTailStamp_ = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return leadTailStamp_;
}

TAttr TRtRTFText::RunLook(uint32_t format) const {
    TAttr a = attrs_.Format(format);
    a.style &= ~afsMarksOfNoLook;
    return a;
}

bool TRtRTFText::SameRunLook(uint32_t format, uint32_t other) const {
    return format == other || RunLook(format) == RunLook(other);
}

std::vector<bool> TRtRTFText::SecondBytesOfLine(const TParagraph* par, const TLine* line) const {
    std::vector<bool> second;
    const auto& fonts = Header().Fonts;
    const auto doubleByte = [](const TRtFontEntry& f) { return f.charset > 0 && IsDoubleByteCharset(uint8_t(f.charset)); };
    if (!par || !line || std::none_of(fonts.begin(), fonts.end(), doubleByte)) return second;
    second.assign(line->Length(), false);
    if (!line->HasAttrs() || line->Length() == 0) return second;
    // The piece starts inside a letter where its first byte ends one begun
    // before it; the byte after that starts one.
    second[0] = SecondByteAt(line, 0);
    TRtLetterEdges edges(*this);
    for (uint32_t i = second[0] ? 1 : 0; i < line->Length(); ++i) {
        second[i] = !edges.Starts(uint8_t(line->CharAt(i)), line->FormatAt(i));
    }
    return second;
}

void TRtRTFText::MendDoubleByteLetters(TParagraph* first) {
    const auto& fonts = Header().Fonts;
    const auto doubleByte = [](const TRtFontEntry& f) { return f.charset > 0 && IsDoubleByteCharset(uint8_t(f.charset)); };
    if (std::none_of(fonts.begin(), fonts.end(), doubleByte)) return;
    for (TParagraph* p = first; p; p = p->next) {
        TLine* leadLine = nullptr;  // a lead byte whose second byte comes next
        uint32_t leadAt = 0, leadFormat = 0;
        uint8_t leadCharset = 0;
        const auto damaged = [&] {
            if (leadLine) leadLine->SetCharAt(leadAt, char(CharsetNoLetterByte(leadCharset)));
            leadLine = nullptr;
        };
        for (TLine* l = p->firstLine; l; l = l->next) {
            if (!l->HasAttrs()) {
                damaged();
                continue;
            }
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const auto byte = uint8_t(l->CharAt(i));
                const uint32_t format = l->FormatAt(i);
                const int32_t charset = fonts[attrs_.Format(format).font].charset;
                if (leadLine) {
                    if (SameRunLook(leadFormat, format) && PairSpellsLetter(uint8_t(leadLine->CharAt(leadAt)), byte, leadCharset)) {
                        leadLine = nullptr;
                        continue;
                    }
                    damaged();
                }
                if (charset > 0 && CharsetLeadBytes(uint8_t(charset))[byte]) {
                    leadLine = l;
                    leadAt = i;
                    leadFormat = format;
                    leadCharset = uint8_t(charset);
                }
            }
        }
        damaged();
    }
}

// ---- places within a paragraph

int32_t TRtRTFText::OffsetInParagraph(const TParagraph* par, const TLine* line, int32_t offset) {
    return TLineStarts::StartOf(par, line) + offset;
}

TLine* TRtRTFText::LocateInParagraph(const TParagraph* par, int32_t& offset) { return TLineStarts::LineAt(par, offset); }

uint16_t TRtRTFText::StoredWidth(char ch, const TAttr& attr) {
    if (attr.width != 0 || (attr.style & afsHidden)) return attr.width;
    return ShownCharWidth(MeasureTable(), ch == kTabChar ? uint8_t(' ') : uint8_t(ch));
}

void TRtRTFText::StoreChar(TLine* line, uint32_t index, char ch, const TAttr& attr) {
    line->SetCharAt(index, ch);
    if (!line->HasAttrs()) return;
    line->SetFormatAt(index, attrs_.Intern(attr));
    line->SetWidthAt(index, StoredWidth(ch, attr));
}

void TRtRTFText::ShiftPositions(const TLine* line, int32_t after, int32_t delta) {
    ForEachPosition([&](TRtPosition& p) {
        if (p.line == line && p.offset > after) p.offset = std::max(after, p.offset + delta);
    });
}

void TRtRTFText::ClampPositions() {
    ForEachPosition([](TRtPosition& p) {
        if (p.line) p.offset = std::clamp(p.offset, 0, int32_t(p.line->Length()));
    });
}

// ---- replacing and inserting

int32_t TRtRTFText::ReplaceText(TParagraph* par, TLine* line, const TAttr* attr, int32_t newCount, const char* text,
                                int32_t oldCount, int32_t index) {
    if (!par) return 0;
    if (!line) line = LocateInParagraph(par, index);
    par->MarkChanged();
    index = std::clamp(index, 0, int32_t(line->Length()));
    oldCount = std::clamp(oldCount, 0, int32_t(line->Length()) - index);
    newCount = std::max(newCount, 0);
    const TAttr use = attr ? *attr : GetAttr(line, index);
    const int32_t diff = newCount - oldCount;
    // (Before the piece makes room: its new buffer counts as a change of its length.)
    const bool placesHeld = TLineStarts::Held();
    const int32_t parOffset = OffsetInParagraph(par, line, index);
    if (diff > 0 && !line->EnsureRoom(uint32_t(diff), kReplaceHeadroom)) return 0;
    if (diff > 0) {
        line->OpenGap(uint32_t(index + oldCount), uint32_t(diff));
    } else if (diff < 0) {
        line->Erase(uint32_t(index + newCount), uint32_t(-diff));
    }
    for (int32_t i = 0; i < newCount; ++i) StoreChar(line, uint32_t(index + i), text[i], use);
    ForEachPosition([&](TRtPosition& p) {
        if (p.line != line) return;
        if (p.offset >= index + oldCount) {
            p.offset += diff;
        } else if (p.offset > index + newCount) {
            p.offset = index + newCount;
        }
    });
    line->flags |= lfChanged;
    TLineStarts::Resized(placesHeld, par, line, parOffset, diff);
    NotifyRange(par, parOffset, oldCount, newCount);
    return diff;
}

int32_t TRtRTFText::InsertString(TParagraph* par, TLine* line, const char* text, int32_t count, int32_t index) {
    return ReplaceText(par, line, nullptr, text ? int32_t(std::strlen(text)) : 0, text, count, index);
}

bool TRtRTFText::InsertChar(TParagraph* par, TLine* line, const TAttr* attr, char ch, int32_t index) {
    if (!par) return false;
    if (!line) line = LocateInParagraph(par, index);
    if (!line) return false;
    index = std::clamp(index, 0, int32_t(line->Length()));
    if (ValidatePosition(par, line, index)) return false;
    if (par->IsCell() && par->extra && par->extra->TypingLocked()) {
        if (RtEngine().Beep) RtEngine().Beep();
        return false;
    }
    // Insert mode opens a place; overwrite mode only at the end of the piece.
    const bool opens = InsertMode || uint32_t(index) >= line->Length();
    // (Before the piece makes room: its new buffer counts as a change of its length.)
    const bool placesHeld = TLineStarts::Held();
    // (Only a listener, or kept places, need the place in the paragraph.)
    const int32_t parOffset = listeners_.empty() && !placesHeld ? 0 : OffsetInParagraph(par, line, index);
    if (opens && !line->EnsureRoom(1, TypingHeadroom(line->Length()))) return false;
    const TAttr use = attr ? *attr : GetAttr(line, index);
    if (opens) {
        line->OpenGap(uint32_t(index), 1);
        ShiftPositions(line, index, 1);
    }
    StoreChar(line, uint32_t(index), ch, use);
    line->flags |= lfChanged;
    par->MarkChanged();
    if (opens) TLineStarts::Resized(placesHeld, par, line, parOffset, 1);
    NotifyRange(par, parOffset, opens ? 0 : 1, 1);
    return true;
}

void TRtRTFText::InsertLineText(TParagraph* par, int32_t offset, const TAttr* attr, const std::string& text) {
    const TLineStarts::TMoving moving;
    if (!par) return;
    const TAttr use = attr ? *attr : InsertionAttr;
    TLine* piece = nullptr;
    const int32_t parOffset = std::max(offset, 0);
    if (offset > 0) {
        int32_t local = offset;
        piece = LocateInParagraph(par, local);
        if (local < int32_t(piece->Length())) SplitLinePiece(piece, local);
    }
    TLine* created = piece;
    InsertLine(created, int32_t(text.size()));
    if (!piece) {
        // The new piece goes first.
        created->next = par->firstLine;
        par->firstLine->prev = created;
        par->firstLine = created;
    }
    for (size_t i = 0; i < text.size(); ++i) StoreChar(created, uint32_t(i), text[i], use);
    created->SetLength(uint32_t(text.size()));
    if (created->HasAttrs()) created->SetFormatAt(uint32_t(text.size()), attrs_.Intern(use));
    par->MarkChanged();
    NotifyRange(par, parOffset, 0, int32_t(text.size()));
}

void TRtRTFText::InsertTextAtCursor(const std::string& text, const TAttr& attr) {
    if (text.empty() || !Cursor.par || !Cursor.line) return;
    TLine* line = Cursor.line;
    if (Cursor.offset < int32_t(line->Length())) SplitLinePiece(line, Cursor.offset);
    const int32_t parOffset = OffsetInParagraph(Cursor.par, line, Cursor.offset);
    TLine* created = line;
    InsertLine(created, int32_t(text.size()));
    for (size_t i = 0; i < text.size(); ++i) StoreChar(created, uint32_t(i), text[i], attr);
    created->SetLength(uint32_t(text.size()));
    if (created->HasAttrs()) created->SetFormatAt(uint32_t(text.size()), attrs_.Intern(attr));
    Cursor = {Cursor.par, created, int32_t(text.size())};
    Cursor.par->MarkChanged();
    NotifyRange(Cursor.par, parOffset, 0, int32_t(text.size()));
}

void TRtRTFText::ClearParText(TParagraph* par, int32_t from, int32_t to) {
    if (!par || to <= from) return;
    int32_t start = 0;
    int32_t removed = 0;
    for (TLine* l = par->firstLine; l; l = l->next) {
        const int32_t len = int32_t(l->Length());
        const int32_t a = std::clamp(from - start, 0, len);
        const int32_t b = std::clamp(to - start, 0, len);
        if (b > a) {
            if (IsAttrMode()) objRefs_->ReleaseCharRefs(*l, uint32_t(a), afsIsObject, uint32_t(b), attrs_);
            l->Erase(uint32_t(a), uint32_t(b - a));
            ShiftPositions(l, a, a - b);
            l->flags |= lfChanged;
            removed += b - a;
        }
        start += len;
    }
    par->MarkChanged();
    NotifyRange(par, from, removed, 0);
}

int32_t TRtRTFText::CopyParChars(const TParagraph* par, int32_t offset, char* buffer, int32_t count) const {
    if (!par || !buffer || count <= 0) return 0;
    int32_t copied = 0;
    int32_t start = 0;
    for (const TLine* l = par->firstLine; l && copied < count; l = l->next) {
        const int32_t len = int32_t(l->Length());
        const int32_t a = std::clamp(offset + copied - start, 0, len);
        const int32_t take = std::min(len - a, count - copied);
        if (offset + copied < start + len && take > 0) {
            std::memcpy(buffer + copied, l->Text() + a, size_t(take));
            copied += take;
        }
        start += len;
    }
    buffer[copied] = 0;
    return copied;
}

// ---- deleting

void TRtRTFText::DeleteObjectCharacter(TParagraph* par, TLine* line, int32_t index, bool rangeDeletion) {
    TAttr a = GetAttr(line, index);
    const char code = line->CharAt(uint32_t(index));
    if (code == kObjectChar) {
        objRefs_->Release(a.reference);
        a.style &= ~afsIsObject;
        PutAttr(line, index, a);
        return;
    }
    // A paired code: mark its partner deleted (nested pairs counted).
    const bool forward = code == kCodeOpenChar;
    const int32_t ref = a.reference;
    int depth = 0;
    TParagraph* p = par;
    TLine* l = line;
    int32_t i = index;
    while (p) {
        i += forward ? 1 : -1;
        while (l && (i < 0 || i >= int32_t(l->Length()))) {
            l = forward ? l->next : l->prev;
            if (!l) {
                p = forward ? p->next : p->prev;
                l = p ? (forward ? p->firstLine : GetLastLine(p)) : nullptr;
                if (!l) break;
            }
            i = forward ? 0 : int32_t(l->Length()) - 1;
        }
        if (!l || !p) return;
        const TAttr b = GetAttr(l, i);
        if (!(b.style & afsIsObject) || b.reference != ref) continue;
        const char c = l->CharAt(uint32_t(i));
        if (c == code) {
            ++depth;
        } else if (c == (forward ? kCodeCloseChar : kCodeOpenChar)) {
            if (depth-- > 0) continue;
            TAttr marked = b;
            marked.style |= afsDelete;
            PutAttr(l, i, marked);
            if (p != par) PurgeMarkedChars(p);
            return;
        }
    }
}

bool TRtRTFText::DeleteChar(TParagraph* par, TLine* line, int32_t index) {
    if (!par || !line) return false;
    index = std::clamp(index, 0, int32_t(line->Length()));
    const bool insertMode = InsertMode;
    InsertMode = false;
    const bool closed = ValidatePosition(par, line, index);
    InsertMode = insertMode;
    if (closed) return false;
    // An empty paragraph between two others goes.
    if (index == 0 && par->firstLine == line && !line->next && line->Length() == 0 && par->prev && par->next &&
        !par->IsCell()) {
        TParagraph* follower = par->next;
        NotifyRange(par, 0, 1, 0);
        follower->MarkChanged();
        DeleteParagraph(par);
        return true;
    }
    if (uint32_t(index) < line->Length()) {
        DeleteInsideLine(par, line, index);
        return true;
    }
    if (line->next) {
        DeleteAtPieceEnd(par, line);
        return true;
    }
    return JoinFollower(par);
}

void TRtRTFText::DeleteInsideLine(TParagraph* par, TLine* line, int32_t index) {
    const TAttr a = GetAttr(line, index);
    if (line->HasAttrs() && (a.style & afsIsObject)) {
        if (TTextObj* ref = objRefs_->GetItem(a.reference)) {
            ref->laidOut = 0;
            ref->present = 0;
        }
        DeleteObjectCharacter(par, line, index, rangeDeletion_);
    }
    const uint32_t count = (line->HasAttrs() && (a.style & afsDBCSOne) && !rangeDeletion_ &&
                            uint32_t(index) + 1 < line->Length())
                               ? 2
                               : 1;
    const int32_t parOffset = listeners_.empty() ? 0 : OffsetInParagraph(par, line, index);
    line->Erase(uint32_t(index), count);
    ShiftPositions(line, index, -int32_t(count));
    line->flags |= lfChanged;
    par->MarkChanged();
    NotifyRange(par, parOffset, int32_t(count), 0);
}

void TRtRTFText::DeleteAtPieceEnd(TParagraph* par, TLine* line) {
    const TLineStarts::TMoving moving;
    TLine* later = line->next;
    const uint32_t at = line->Length();
    if (!line->EnsureRoom(later->Length(), kJoinHeadroom)) return;
    line->flags |= lfChanged;
    ForEachPosition([&](TRtPosition& p) {
        if (p.line == later) p = {par, line, p.offset + int32_t(at)};
    });
    later->MoveTailTo(0, *line);
    line->next = later->next;
    if (later->next) later->next->prev = line;
    delete later;
    par->MarkChanged();
    // The first character of the later piece is the one deleted, unless it may not be.
    if (at < line->Length()) {
        DeleteChar(par, line, int32_t(at));
    } else if (line->next) {
        DeleteAtPieceEnd(par, line);
    }
}

bool TRtRTFText::JoinFollower(TParagraph* par) {
    const TLineStarts::TMoving moving;
    TParagraph* follower = par->next;
    if (par->IsCell() || !follower) return false;
    const int32_t length = ParagraphLength(par);
    const bool wasEmpty = length == 0;
    const uint32_t contentMarks = (par->flags | follower->flags) & pfContentMarks;
    if (follower->IsCell()) {
        const uint32_t changed = par->flags & pfChanged;
        if (wasEmpty) {
            const int32_t keepIndex = par->index;
            const int32_t keepId = par->uniqueId;
            TParagraph* keepPrev = par->prev;
            TLine* keepLines = par->firstLine;
            TParObject* keepObjects = par->objects;
            TParExtra* keepExtra = par->extra;
            const TAttr keepMark = par->markAttr;
            *par = *follower;
            par->index = keepIndex;
            par->uniqueId = keepId;
            par->prev = keepPrev;
            par->firstLine = keepLines;
            par->objects = keepObjects;
            par->extra = keepExtra;
            par->markAttr = keepMark;
        } else {
            par->numberStyle = follower->numberStyle;
            par->numberLevel = follower->numberLevel;
            par->style = follower->style;
            par->align = follower->align;
            par->flags = follower->flags;
            par->shadingColor = follower->shadingColor;
            par->shadingPercent = follower->shadingPercent;
            par->border = follower->border;
            par->tabs = follower->tabs;
            par->spaceBefore = follower->spaceBefore;
            par->spaceAfter = follower->spaceAfter;
            par->lineSpacing = follower->lineSpacing;
        }
        par->flags |= changed;
        std::swap(par->extra, follower->extra);
        if (lastExtra_ == follower->extra) lastExtra_ = nullptr;
    }
    if (!par->objects) std::swap(par->objects, follower->objects);
    ForEachPosition([&](TRtPosition& p) {
        if (p.par == follower) p.par = par;
    });
    par->flags |= contentMarks;
    AppendLines(par, follower->firstLine);
    follower->firstLine = nullptr;
    par->next = follower->next;
    if (follower->next) follower->next->prev = par;
    TParagraph* after = follower->next;
    FreeParagraph(follower);
    par->MarkChanged();
    if (after) {
        RenumberFrom(after);
    } else {
        pageCountValid_ = false;
    }
    NotifyRange(par, length, 1, 0);
    return true;
}

void TRtRTFText::PurgeMarkedChars(TParagraph* par) {
    if (!par || !IsAttrMode()) return;
    bool any = false;
    for (TLine* l = par->firstLine; l && !any; l = l->next) {
        for (uint32_t i = 0; i < l->Length() && !any; ++i) any = StyleAt(l, int32_t(i)) & afsDelete;
    }
    if (!any) return;
    if (UndoSwitch && HasEditOption(rtActivateUndo)) SaveUndo(par, uakText, 3);
    for (TLine* l = par->firstLine; l; l = l->next) {
        for (int32_t i = int32_t(l->Length()) - 1; i >= 0; --i) {
            const TAttr a = GetAttr(l, i);
            if (!(a.style & afsDelete)) continue;
            if (l->CharAt(uint32_t(i)) == kObjectChar && (a.style & afsIsObject)) objRefs_->Release(a.reference);
            NotifyRange(par, OffsetInParagraph(par, l, i), 1, 0);
            l->Erase(uint32_t(i), 1);
            ShiftPositions(l, i, -1);
        }
    }
    par->MarkChanged();
}

void TRtRTFText::DeleteRange(TParagraph* fromPar, TParagraph* toPar, int32_t toIndex, int32_t fromIndex,
                             TLine* toLine, TLine* fromLine) {
    if (!fromPar) {
        fromPar = first_;
        fromLine = first_->firstLine;
        fromIndex = 0;
    }
    if (!toPar) {
        toPar = GetLastParagraph();
        toLine = GetLastLine(toPar);
        toIndex = int32_t(toLine->Length());
    }
    if (!fromLine) fromLine = LocateInParagraph(fromPar, fromIndex);
    if (!toLine) toLine = LocateInParagraph(toPar, toIndex);
    fromIndex = std::clamp(fromIndex, 0, int32_t(fromLine->Length()));
    toIndex = std::clamp(toIndex, 0, int32_t(toLine->Length()));
    if (!RangeIsOrdered(fromPar, fromLine, fromIndex, toPar, toLine, toIndex)) return;
    // Letters of one piece (no object among them) taken out carry the kept
    // places of lines over, as ReplaceText's do; those of more pieces of one
    // paragraph that stay the places before them.
    const bool onePiece = fromLine == toLine && !HoldsObjectChars(fromLine, fromIndex, toIndex - fromIndex);
    const bool piecesOfOne = fromPar == toPar && fromLine != toLine && !HoldsObjectCharsBetween(fromLine, fromIndex, toLine, toIndex);
    const bool placesHeld = (onePiece || piecesOfOne) && TLineStarts::Held();
    const int32_t parOffset = placesHeld ? OffsetInParagraph(fromPar, fromLine, fromIndex) : 0;
    const int32_t taken = placesHeld && piecesOfOne ? OffsetInParagraph(toPar, toLine, toIndex) - parOffset : 0;
    const uint64_t piecesFreed = TLine::FreedCount();
    const uint64_t piecesMade = TLine::MadeCount();
    const auto lengthBefore = int32_t(fromLine->Length());
    const int32_t cursorIndex = std::min(GetCursorIndex(), IndexOfPlace(fromPar, fromLine, fromIndex));
    int32_t span = toPar->index - fromPar->index;
    for (const TParagraph* p = fromPar; p; p = p->next) {
        span += ParagraphLength(p);
        if (p == toPar) break;
    }
    const TParagraph* reported = fromPar;
    busy_ = true;
    rangeDeletion_ = true;
    ++muteNotify_;
    try {
        DeleteRangeBody(fromPar, toPar, toIndex, fromIndex, toLine, fromLine);
    } catch (...) {
        FinishDeleteRange(cursorIndex);
        --muteNotify_;
        throw;
    }
    if (onePiece) TLineStarts::Resized(placesHeld, fromPar, fromLine, parOffset, int32_t(fromLine->Length()) - lengthBefore);
    if (piecesOfOne && TLine::FreedCount() == piecesFreed && TLine::MadeCount() == piecesMade) {
        TLineStarts::TakenOut(placesHeld, fromPar, parOffset, taken);
    }
    FinishDeleteRange(cursorIndex);
    --muteNotify_;
    NotifyRange(reported, 0, span, ParagraphLength(reported));
}

bool TRtRTFText::RangeIsOrdered(const TParagraph* fromPar, const TLine* fromLine, int32_t fromIndex,
                                const TParagraph* toPar, const TLine* toLine, int32_t toIndex) {
    if (fromPar == toPar) {
        if (fromLine == toLine) return fromIndex <= toIndex;
        return IsLaterPiece(fromLine, toLine) && IsLaterPiece(fromPar->firstLine, fromLine);
    }
    for (const TParagraph* p = fromPar; p; p = p->next) {
        if (p == toPar) return IsLaterPiece(fromPar->firstLine, fromLine) && IsLaterPiece(toPar->firstLine, toLine);
    }
    return false;
}

// The cursor goes to its index as the range's deletion left it: its own
// before the range, else the range's start. A cursor that stood after the
// range kept its old index would land further down, and mark a paragraph
// there changed in place of the one the deletion joined.
void TRtRTFText::FinishDeleteRange(int32_t cursorIndex) {
    rangeDeletion_ = false;
    busy_ = false;
    ClampPositions();
    SetCursorToIndex(cursorIndex);
    if (Cursor.par) Cursor.par->MarkChanged();
}

// Deletes count characters of one piece from index on, as DeleteChar one by
// one would: a character that may not go stays. Runs without object
// characters go in one move each, so that a long piece costs its length once.
bool TRtRTFText::HoldsObjectChars(const TLine* line, int32_t index, int32_t count) const {
    bool objects = false;
    for (int32_t i = index; i < index + count && !objects && line->HasAttrs(); ++i) {
        objects = (StyleAt(line, i) & afsIsObject) != 0;
    }
    return objects;
}

bool TRtRTFText::HoldsObjectCharsBetween(const TLine* fromLine, int32_t fromIndex, const TLine* toLine, int32_t toIndex) const {
    for (const TLine* l = fromLine; l; l = l->next) {
        const int32_t from = l == fromLine ? fromIndex : 0;
        const int32_t to = l == toLine ? toIndex : int32_t(l->Length());
        if (HoldsObjectChars(l, from, to - from)) return true;
        if (l == toLine) break;
    }
    return false;
}

void TRtRTFText::DeletePieceChars(TParagraph* par, TLine* line, int32_t index, int32_t count) {
    count = std::min(count, int32_t(line->Length()) - index);
    if (HoldsObjectChars(line, index, count)) {
        for (int32_t n = count; n > 0; --n) {
            if (!DeleteChar(par, line, index)) ++index;
        }
        return;
    }
    const bool insertMode = InsertMode;
    InsertMode = false;
    // From the end backwards, so that the places of the runs before stay.
    int32_t end = index + count;
    while (end > index) {
        int32_t from = end;
        while (from > index && !ValidatePosition(par, line, from - 1)) --from;
        if (from < end) {
            line->Erase(uint32_t(from), uint32_t(end - from));
            ShiftPositions(line, from, -(end - from));
            line->flags |= lfChanged;
            par->MarkChanged();
        }
        end = from;
        while (end > index && ValidatePosition(par, line, end - 1)) --end;  // kept
    }
    InsertMode = insertMode;
}

void TRtRTFText::DeleteRangeBody(TParagraph* fromPar, TParagraph* toPar, int32_t toIndex, int32_t fromIndex,
                                 TLine* toLine, TLine* fromLine) {
    const TLineStarts::TMoving moving;
    if (fromLine == toLine) {
        DeletePieceChars(fromPar, fromLine, fromIndex, toIndex - fromIndex);
        return;
    }
    if (fromPar != toPar) {
        // The paragraphs between go, then the end paragraph's pieces join the start's.
        while (fromPar->next && fromPar->next != toPar) {
            TParagraph* middle = fromPar->next;
            ReleaseLineRefs(middle->firstLine);
            MovePositions(middle, fromPar, fromLine, fromIndex);
            UnlinkParagraph(middle);
            FreeParagraph(middle);
        }
        ForEachPosition([&](TRtPosition& p) {
            if (p.par == toPar) p.par = fromPar;
        });
        fromPar->flags |= toPar->flags & pfContentMarks;
        AppendLines(fromPar, toPar->firstLine);
        toPar->firstLine = nullptr;
        fromPar->next = toPar->next;
        if (toPar->next) toPar->next->prev = fromPar;
        TParagraph* after = toPar->next;
        FreeParagraph(toPar);
        if (after) RenumberFrom(after);
        pageCountValid_ = false;
    }
    if (IsAttrMode()) {
        objRefs_->ReleaseCharRefs(*fromLine, uint32_t(fromIndex), afsIsObject, fromLine->Length(), attrs_);
    }
    // Pieces that lose characters show something else: the layout paints them again.
    if (uint32_t(fromIndex) < fromLine->Length()) fromLine->flags |= lfChanged;
    fromLine->SetLength(uint32_t(fromIndex));
    for (TLine* l = fromLine->next; l && l != toLine; l = l->next) {
        if (IsAttrMode()) objRefs_->ReleaseCharRefs(*l, 0, afsIsObject, l->Length(), attrs_);
        if (l->Length() > 0) l->flags |= lfChanged;
        l->SetLength(0);
    }
    ClampPositions();
    DeletePieceChars(fromPar, toLine, 0, toIndex);
    fromPar->MarkChanged();
}

// ---- copying

int32_t TRtRTFText::CopyTextAndAttrs(char* text, TAttr* attrBuffer, int32_t maximum) {
    const bool countOnly = !text && !attrBuffer;
    const int32_t limit = countOnly ? kCountOnlyLimit : maximum;
    if (Editor) {
        for (const TParagraph* p = first_; p; p = p->next) {
            if (p->Has(pfChanged)) {
                Refresh(true);
                break;
            }
        }
    }
    int32_t n = 0;
    const auto put = [&](char c, const TAttr& a) {
        if (n >= limit) return;
        if (text) text[n] = c;
        if (attrBuffer) attrBuffer[n] = a;
        ++n;
    };
    for (const TParagraph* p = first_; p && n < limit; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                if (!l->HasAttrs()) {
                    put(l->CharAt(i), CurrentAttr);
                } else if (l->WidthAt(i) != 0) {
                    put(l->CharAt(i), attrs_.Get(l->FormatAt(i), l->WidthAt(i)));
                }
            }
        }
        if (!p->next || p->Has(pfHidden)) continue;
        put('\r', p->markAttr);
        if (!attrBuffer) put('\n', p->markAttr);
    }
    if (text && n < maximum) text[n] = 0;
    return n;
}

template <typename F>
void TRtRTFText::ForEachObjectChar(TLine* first, F&& f) const {
    for (TLine* l = first; l; l = l->next) {
        if (!l->HasAttrs() || l->Length() == 0) continue;
        // A piece of one attribute holds no object characters unless that attribute is one.
        if (l->IsUniform() && !(attrs_.StyleOf(l->FormatAt(0)) & afsIsObject)) continue;
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const TAttr& format = attrs_.Format(l->FormatAt(i));
            if (format.style & afsIsObject) f(format.reference);
        }
    }
}

// Without objects no character refers to one: the walk over the characters
// of long deleted or copied ranges is left out.
void TRtRTFText::AddLineRefs(TLine* first) {
    if (!objRefs_->First()) return;
    ForEachObjectChar(first, [this](int32_t id) { objRefs_->AddRef(id); });
}

void TRtRTFText::ReleaseLineRefs(TLine* first) {
    if (!objRefs_->First()) return;
    ForEachObjectChar(first, [this](int32_t id) { objRefs_->Release(id); });
}

void TRtRTFText::UnplaceLineRefs(TLine* first) {
    if (!objRefs_->First()) return;
    ForEachObjectChar(first, [this](int32_t id) {
        if (TTextObj* ref = objRefs_->GetItem(id)) ref->laidOut = 0;
    });
}

// ---- cursor index

int32_t TRtRTFText::GetCursorIndex() const { return IndexOfPlace(Cursor.par, Cursor.line, Cursor.offset); }

int32_t TRtRTFText::IndexOfPlace(const TParagraph* par, const TLine* line, int32_t offset) const {
    int32_t n = 0;
    for (const TParagraph* p = first_; p && p != par; p = p->next) n += ParagraphLength(p) + 1;
    return n + OffsetInParagraph(par, line, offset);
}

// An index inside a letter (between the two bytes of a double-byte letter,
// before a combining mark) lands before the letter: text typed or pasted
// there, or a selection's end, never parts it.
void TRtRTFText::SetCursorToIndex(int32_t index) {
    int32_t rest = std::max(index, 0);
    for (TParagraph* p = first_; p; p = p->next) {
        const int32_t length = p->firstLine ? ParagraphLength(p) : -1;
        if (rest <= length) {
            // The first line whose end reaches the place.
            TLine* l = LocateInParagraph(p, rest);
            if (rest > 0 && InsideLetter(p, l, rest)) {
                while (rest > 0 && InsideLetter(p, l, rest)) --rest;
                Cursor = {p, l, rest};
            } else if (rest == int32_t(l->Length()) && l->next) {
                Cursor = {p, l->next, 0};
            } else {
                Cursor = {p, l, rest};
            }
            return;
        }
        rest -= std::max(length, 0) + 1;
    }
    SetCursorToEnd();
}

void TRtRTFText::SetCursorToEnd() {
    TParagraph* last = GetLastParagraph();
    TLine* line = GetLastLine(last);
    Cursor = {last, line, line ? int32_t(line->Length()) : 0};
}
