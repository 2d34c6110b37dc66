/*
 * Writes the text model, or a range of it, to a stream as plain text. WriteBody goes over the
 * paragraphs, WriteParagraphLines over their lines and WriteLinePiece over runs of equal
 * attributes, calling hooks such as WriteRunStart and WriteBookmark on the way, which write
 * nothing here. Par, Line, CharIndex and RunAttr hold the current place and are shared by all
 * these steps, so a step that handles a character must also move CharIndex past it. Results are
 * numbers: 0 goes on, another value ends the walk and is returned.
 */
#include "richtext/formats/RtTextWriter.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Stream.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <algorithm>
#include <utility>

namespace {

// Style bits that do not split a run: the word checker's marks, which are not written.
constexpr uint32_t kRunNeutralStyles = afsWordMarks;

bool SameRun(const TAttr& a, const TAttr& b) {
    return a.font == b.font && a.size == b.size && a.textColor == b.textColor && a.backColor == b.backColor &&
           (a.style & ~kRunNeutralStyles) == (b.style & ~kRunNeutralStyles);
}

}  // namespace

int32_t TRtTextWriter::Put(const void* data, int64_t count) {
    if (count <= 0) return 0;
    return Output->Write(data, count) == count ? 0 : 5;
}

int32_t TRtTextWriter::EndWrite() {
    if (NoNulChar) return 0;
    static constexpr char kNul = 0;
    return Put(&kNul, 1);
}

int32_t TRtTextWriter::WriteRunStart(const TAttr&) { return 0; }
int32_t TRtTextWriter::BeginLinePiece() { return 0; }
int32_t TRtTextWriter::WriteBookmark(char, int32_t, TTextObj*) { return 0; }
int32_t TRtTextWriter::WriteFootnote(int32_t) { return 0; }

std::string TRtTextWriter::FieldShownText(TRtObjectField& field) const {
    field.SetOwningText(Text);
    field.ParNumber = Par ? Par->index : 0;
    // A page field shows the page it stands on, as painting shows it (the
    // next painting sets the page again).
    const int32_t painted = std::exchange(Text->PaintPage, Line ? Line->pageNumber + 1 : 1);
    std::string text;
    field.GetFieldText(false, text);
    // Painting uses the same PaintPage, so its value is put back. A line with pageNumber 2 makes
    // the field show page 3; without a line it is page 1.
    Text->PaintPage = painted;
    return text;
}

std::string TRtTextWriter::FieldTextOf(TTextObj* reference) const {
    auto* field = reference ? dynamic_cast<TRtObjectField*>(reference->object) : nullptr;
    if (!field) return {};
    const std::string text = FieldShownText(*field);
    // A result of several scripts: as UTF-8, or each letter a byte of the
    // code page that holds it, as letters typed into a text are kept.
    const int32_t charset = Text->Header().Fonts[RunAttr.font].charset;
    const uint8_t own = uint8_t(std::max(0, charset));
    if (field->ShowsWideResult(text)) {
        if (Utf8) return WideToQString(field->ResultWide).toStdString();
        std::string bytes;
        for (const char16_t letter : field->ResultWide) {
            uint8_t held = own;
            uint8_t byte = '?';
            bytes += CharsetHolding(letter, own, held, byte) ? char(byte) : '?';
        }
        return bytes;
    }
    // Otherwise the field's bytes are of its character's font.
    return Utf8 ? WideToQString(CharsetToWide(text, own)).toStdString() : text;
}

int32_t TRtTextWriter::WriteObject(char, int32_t, TTextObj* reference) { return Put(FieldTextOf(reference)); }

int32_t TRtTextWriter::WriteChars(int32_t count) {
    const int32_t available = std::max(0, std::min(count, int32_t(Line->Length()) - CharIndex));
    const std::string_view chars(Line->Text() + CharIndex, size_t(available));
    if (SkipHidden && Line->HasAttrs() && Text->IsAttrMode() && RunAttr.Has(afsHidden)) {
        // Hidden characters are not written, but CharIndex must still move past them or the loop
        // in WriteLinePiece would not end.
        CharIndex += available;
        return 0;
    }
    int32_t result = 0;
    if (Utf8) {
        // The bytes mean what their font's charset says: E9 in a Windows-1252 font goes out as C3
        // A9.
        const int32_t charset = Text->Header().Fonts[RunAttr.font].charset;
        result = Put(WideToQString(CharsetToWide(chars, uint8_t(std::max(0, charset)))).toStdString());
    } else {
        result = Put(chars.data(), available);
    }
    CharIndex += available;
    return result;
}

int32_t TRtTextWriter::WriteLineEnd() {
    if (!Text->Header().HasStoreOption(soHardLineBreaks)) return 0;
    return Put("\r\n", 2);
}

int32_t TRtTextWriter::EndParagraph() {
    // Cells "a" and "b" of a row followed by a paragraph "c" give "a\tb\r\nc". With hard line
    // breaks the paragraph's last line has already written its end.
    if (Text->Header().HasStoreOption(soHardLineBreaks) || !AnotherParFollows) return 0;
    if (Par->IsCell() && Par->Has(pfNextCell)) return Put("\t", 1);
    return Put("\r\n", 2);
}

int32_t TRtTextWriter::BeginParagraph() {
    PrevAttr = TAttr{};
    // Comes after the line end of the paragraph before, so TRtTextReader meets it in an empty
    // paragraph and only sets the flag there.
    if (Par->Has(pfPageBreak) && Text->Header().HasStoreOption(soANSIFormfeedCode)) return Put("\f", 1);
    return 0;
}

// The entry behind the last character is what typing there inherits. Object bits left in it would
// mark typed text as an object, so writing clears them in the text itself.
void TRtTextWriter::ClearEndEntryObjectBits() {
    if (!Line->HasAttrs()) return;
    const auto end = int32_t(Line->Length());
    TAttr tail = Text->GetAttr(Line, end);
    if (!tail.Has(afsIsInsertpoint | afsIsObject)) return;
    tail.style &= ~(afsIsInsertpoint | afsIsObject);
    Text->PutAttr(Line, end, tail);
}

// At least 1, so the caller always moves on. An object or insertpoint stands alone because it is
// written by its own reference.
int32_t TRtTextWriter::RunLength(int32_t at, int32_t end, const TAttr& attr) const {
    if (attr.Has(afsIsObject | afsIsInsertpoint)) return 1;
    int32_t count = 1;
    while (at + count < end && SameRun(Text->GetAttr(Line, at + count), attr)) ++count;
    return count;
}

int32_t TRtTextWriter::WriteObjectChar(char code, const TAttr& attr) {
    TTextObj* reference = Text->ObjRefs().GetItem(attr.reference);
    ++CharIndex;
    if (code == kObjectChar || !reference || reference->kind != tokTextCode) {
        return WriteObject(code, attr.reference, reference);
    }
    if (code == kCodeOpenChar) {
        OpenReferences.push_back(attr.reference);
    } else {
        // Codes may overlap instead of nesting (open 1, open 2, close 1), so the match is looked
        // for in the whole list. A close whose opening lies before the range finds none and is
        // dropped.
        const auto open = std::find(OpenReferences.begin(), OpenReferences.end(), attr.reference);
        if (open == OpenReferences.end()) return 0;
        OpenReferences.erase(open);
    }
    return WriteBookmark(code, attr.reference, reference);
}

int32_t TRtTextWriter::WriteLinePiece(int32_t start, int32_t end) {
    ClearEndEntryObjectBits();
    int32_t result = 0;
    if (start < 1) result = BeginLinePiece();
    if (result != 0) return result;
    CharIndex = start;
    if (!Line->HasAttrs() || !Text->IsAttrMode()) return WriteChars(end - start);
    // An empty paragraph has no characters for the loop below, so its mark's attribute is handed
    // to WriteRunStart here; otherwise a format that writes attributes would lose those of the
    // empty paragraph.
    if (Line == Par->firstLine && Line->Length() == 0 && TRtRTFText::ParagraphLength(Par) == 0) {
        TAttr own = Par->markAttr;
        own.style &= ~(afsIsInsertpoint | afsIsObject | afsHyperLink | afsIsRTFCode);
        if ((result = WriteRunStart(own)) != 0) return result;
    }
    // Each branch moves CharIndex on. The end must not pass the line's length, where WriteChars
    // would write nothing and stay in place; WriteParagraphLines clips the range's end for this.
    while (CharIndex < end) {
        const TAttr attr = Text->GetAttr(Line, CharIndex);
        PrevAttr = RunAttr;
        RunAttr = attr;
        if ((result = WriteRunStart(attr)) != 0) return result;
        const char ch = Line->CharAt(uint32_t(CharIndex));
        if (attr.Has(afsIsObject) && (ch == kObjectChar || ch == kCodeOpenChar || ch == kCodeCloseChar)) {
            result = WriteObjectChar(ch, attr);
        } else if (attr.Has(afsIsFootnote)) {
            ++CharIndex;
            result = WriteFootnote(attr.reference);
        } else {
            result = WriteChars(RunLength(CharIndex, end, attr)) == 0 ? 0 : 5;
        }
        if (result != 0) return result;
    }
    return 0;
}

int32_t TRtTextWriter::WriteParagraphLines(TLine* from, int32_t fromOffset, bool& endReached) {
    int32_t offset = fromOffset;
    for (Line = from; Line; Line = Line->next) {
        int32_t result = 0;
        if (Par == Range.endPar && Line == Range.endLine) {
            endReached = true;
            return WriteLinePiece(offset, std::min(Range.endPos, int32_t(Line->Length())));
        }
        if ((result = WriteLinePiece(offset, int32_t(Line->Length()))) != 0) return result;
        CharPosition += int32_t(Line->Length());
        PrevLine = Line;
        if ((result = WriteLineEnd()) != 0) return result;
        offset = 0;
    }
    return 0;
}

// Ends what the range or text leaves open, the last opened first. After a failure the rest are
// still tried, and the first failure is returned.
int32_t TRtTextWriter::CloseOpenReferences() {
    int32_t result = 0;
    ClosingOpenReferences = true;
    while (!OpenReferences.empty()) {
        const int32_t id = OpenReferences.back();
        OpenReferences.pop_back();
        const int32_t r = WriteBookmark(kCodeCloseChar, id, Text->ObjRefs().GetItem(id));
        if (result == 0) result = r;
    }
    ClosingOpenReferences = false;
    return result;
}

int32_t TRtTextWriter::WriteBody() {
    TParagraph* first = Range.IsWholeText() ? Text->FirstPar() : Range.startPar;
    if (!first) return 6;
    TParagraph* last = Range.endPar;
    if (!last) {
        for (last = first; last->next;) last = last->next;
    }
    PrevPar = nullptr;
    PrevLine = nullptr;
    PrevAttr = RunAttr = TAttr{};
    OpenReferences.clear();
    CharPosition = 0;
    int32_t total = 0;
    // The last paragraph is left out of the total, as StepProgress is called only between
    // paragraphs.
    for (const TParagraph* p = first; p && p != last; p = p->next) total += TRtRTFText::ParagraphLength(p);
    Text->BeginProgress(total);
    TLine* fromLine = Range.startLine ? Range.startLine : first->firstLine;
    int32_t fromOffset = Range.startLine ? Range.startPos : 0;
    int32_t result = 0;
    for (Par = first; Par && result == 0; Par = Par->next) {
        if ((result = BeginParagraph()) != 0) break;
        bool endReached = false;
        if ((result = WriteParagraphLines(fromLine, fromOffset, endReached)) != 0) break;
        PrevPar = Par;
        if (Par == last || !Par->next) {
            AnotherParFollows = false;
            // A selection inside a single cell goes out as its text alone, without the end of a
            // cell or row.
            const bool withinOneCell = first == last && Range.startPar == Range.endPar && !Range.IsWholeText();
            if (Par->IsCell() && !withinOneCell) {
                // References still open end in the last cell, before its row ends.
                if ((result = CloseOpenReferences()) == 0) result = EndParagraph();
            }
            break;
        }
        // Set before EndParagraph, which writes nothing without it.
        AnotherParFollows = true;
        result = EndParagraph();
        Text->StepProgress(CharPosition);
        fromLine = Par->next->firstLine;
        fromOffset = 0;
    }
    // Also reached after an error. Where a last cell has closed them already, the list is empty
    // and this writes nothing.
    const int32_t closed = CloseOpenReferences();
    Text->EndProgress();
    return result != 0 ? result : closed;
}
