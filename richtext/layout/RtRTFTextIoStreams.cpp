// TRtRTFTextIo: loading and saving through the registered readers and
// writers: choosing the class, running a writer over the text or the
// selection, running a reader into an empty text or at the cursor (pasting),
// files with their backup copy, the character interface and the text as a
// component property.
#include "richtext/layout/RtRTFTextIo.h"

#include "foundation/CharsetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Letters.h"
#include "foundation/Restore.h"
#include "foundation/Stream.h"
#include "foundation/Utf8Decoder.h"
#include "foundation/WholeLetters.h"
#include "richtext/model/EngineMessages.h"
#include "richtext/model/RtEngineErrors.h"
#include "richtext/model/RtFootnoteList.h"
#include "richtext/model/RtObjReferenceList.h"
#include "richtext/model/RtSpecialTextProperty.h"
#include "richtext/model/ScribenUndoObject.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The result keeps its dot: "notes.rtf" gives ".RTF", and a name without an extension gives an
// empty string. It is what ioExtension_ holds while a file is loaded or saved, so the class choice
// sees one spelling whatever the case of the name.
std::string UpperExtension(const std::string& fileName) {
    return UpperAscii(fs::path(fileName).extension().string());
}

// Puts the name in place of the first "%s" of the message; a message without that mark gets the
// name appended, so the name is shown either way.
std::string EngineMessageWith(TRtGuiString message, const std::string& name) {
    const std::string text = GetEngineMessage(message);
    const size_t at = text.find("%s");
    return at == std::string::npos ? text + name : text.substr(0, at) + name + text.substr(at + 2);
}

// Automatic text at the start of a pasted chain continues the field that ends
// at the cursor, as the saved text holds it (a field's automatic text is
// written inside the field): its characters take that field's reference.
void JoinFieldBeforeCursor(TRtRTFText& text, const TRtPosition& cursor, TParagraph* chain) {
    const TLine* line = cursor.line;
    int32_t at = cursor.offset;
    // At a line's start the character before the cursor is the last one of the line before it.
    // With no such line, or an empty one, there is no field to continue and the function returns.
    if (at == 0 && line) {
        line = line->prev;
        at = line ? int32_t(line->Length()) : 0;
    }
    if (!line || at == 0 || !line->HasAttrs()) return;
    const TAttr before = text.GetAttr(line, at - 1);
    if (!before.Has(afsIsInsertpoint | afsAutomatic)) return;
    for (TLine* l = chain->firstLine; l; l = l->next) {
        if (!l->HasAttrs()) return;
        for (int32_t i = 0; i < int32_t(l->Length()); ++i) {
            TAttr a = text.GetAttr(l, i);
            // The first character that is not automatic, or that opens a field of its own, ends
            // the run: everything from there on keeps its reference. Only the lines of the chain's
            // first paragraph are walked.
            if (!a.Has(afsAutomatic) || a.Has(afsIsInsertpoint)) return;
            a.reference = before.reference;
            text.PutAttr(l, i, a);
        }
    }
}

}  // namespace

// ---- classes

std::unique_ptr<TRtCustomTextWriter> TRtRTFTextIo::CreateWriter(const std::string& className) const {
    // The two failures are told apart by their messages: a name that was never registered, and a
    // registered one whose factory gave no object. Callers therefore get a writer or an
    // ERtIOClassError, never null.
    if (!RtWriterClasses().IsRegistered(className)) {
        throw ERtIOClassError(GetEngineMessage(meWriterClassNotFound) + className);
    }
    std::unique_ptr<TRtCustomTextWriter> writer = RtWriterClasses().Create(className);
    if (!writer) throw ERtIOClassError(GetEngineMessage(meIOClassError) + className);
    return writer;
}

std::unique_ptr<TRtCustomTextReader> TRtRTFTextIo::CreateReader(const std::string& className) const {
    if (!RtReaderClasses().IsRegistered(className)) {
        throw ERtIOClassError(GetEngineMessage(meReaderClassNotFound) + className);
    }
    std::unique_ptr<TRtCustomTextReader> reader = RtReaderClasses().Create(className);
    if (!reader) throw ERtIOClassError(GetEngineMessage(meIOClassError) + className);
    return reader;
}

// ---- writing

void TRtRTFTextIo::PrepareWriter(TRtCustomTextWriter& writer) {
    // Page starts are written with the lines: none may wait for its place.
    if (Header().HasStoreOption(soPagebreakInformation)) CompletePages();
    writer.Text = this;
    writer.WriterOptions = WriterOptions;
    writer.WriteBitmapMode = WriteBitmapMode;
    writer.WriteObjectMode = WriteObjectMode;
    writer.BaseFolder = BaseFolder;
    // Any one of the three is enough: a save to a file, a text written to a string, or the store
    // option of the text itself.
    writer.NoNulChar = savingToFile_ || WritingToString || Header().HasStoreOption(soNoNULLChar);
    // Only a file takes objects in binary: texts handed on as strings and
    // streams (label texts, the clipboard) keep them in hex digits.
    writer.BinaryObjects = savingToFile_ && Header().HasStoreOption(soWriteObjectsAsRTFBinary);
    writer.SkipOptions = SkipOptions;
}

// Counts over the body and all headers and footers, whatever range the writer is about to write,
// so a selection is saved with the figures of the whole text. It serves two independent purposes:
// the writer's most used font, size and colour (WantsUsage), and the inUse marks of the colour
// table (ExtendedColors).
void TRtRTFTextIo::CollectUsage(TRtCustomTextWriter& writer) {
    std::map<int32_t, int32_t> fonts;
    std::map<int32_t, int32_t> sizes;
    std::map<int32_t, int32_t> colors;
    TTextHeader& header = Header();
    if (ExtendedColors) {
        // The marks of an earlier count are wiped first; otherwise a colour no longer used by any
        // character or paragraph would stay marked.
        for (TRtColorEntry& c : header.Colors) c.inUse = 0;
    }
    const auto countChain = [&](const TParagraph* first) {
        for (const TParagraph* p = first; p; p = p->next) {
            if (ExtendedColors) {
                for (uint8_t c : p->border.colors) header.Colors[c].inUse = 1;
                // A shading colour counts only where the shading has a percentage, whereas the
                // border colours above are marked for every paragraph, whatever its border flags
                // say.
                if (p->shadingPercent) header.Colors[p->shadingColor].inUse = 1;
            }
            for (const TLine* l = p->firstLine; l; l = l->next) {
                if (!l->HasAttrs()) continue;
                for (uint32_t i = 0; i < l->Length(); ++i) {
                    const TAttr& a = Attrs().Format(l->FormatAt(i));
                    if (writer.WantsUsage) {
                        ++fonts[a.font];
                        ++sizes[a.size];
                        ++colors[a.textColor];
                    }
                    if (ExtendedColors) {
                        header.Colors[a.textColor].inUse = 1;
                        header.Colors[a.backColor].inUse = 1;
                    }
                }
            }
        }
    };
    // While something other than the body is being edited, FirstPar() is not the body's start, so
    // the body is taken from where it was put aside.
    countChain(EditedKind == 0 ? FirstPar() : SavedBodyFirst());
    for (const auto& item : HeaderFooters().Items()) countChain(item->Paragraphs());
    // The map runs in ascending order and only a larger count replaces the best, so a tie goes to
    // the smaller value: sizes 10 and 12 used five times each give 10. An empty map gives 0, which
    // is also what all three results are when the writer does not want usage.
    const auto mostFrequent = [](const std::map<int32_t, int32_t>& counts) {
        int32_t best = 0;
        int32_t count = -1;
        for (const auto& [value, n] : counts) {
            if (n > count) {
                best = value;
                count = n;
            }
        }
        return best;
    };
    writer.UsedFont = mostFrequent(fonts);
    writer.UsedSize = mostFrequent(sizes);
    writer.UsedColor = mostFrequent(colors);
}

// Each stage runs only if the one before returned 0, so the first failure code is the result and
// EndWrite is not reached after a failed body. The collection of usage has to precede BeginWrite,
// which may already need the figures.
int32_t TRtRTFTextIo::WriteWithWriter(TStream& stream, TRtCustomTextWriter& writer) {
    PrepareWriter(writer);
    writer.Output = &stream;
    // A FixedWriter is reused, and after a selection was saved its Range still names that
    // selection, or paragraph copies that have since been freed. The empty range makes this a save
    // of the whole text.
    writer.Range = {};
    writer.EmptyText = IsEmpty();
    writer.ResetOutput();
    if (writer.WantsUsage || ExtendedColors) CollectUsage(writer);
    int32_t result = writer.BeginWrite();
    if (result == 0) result = writer.WriteBody();
    if (result == 0) result = writer.EndWrite();
    return result;
}

// Returns 0 without writing a byte when nothing is selected, and 6 when no writer is given and the
// RTF writer is not registered. Otherwise the range is either a chain of copies of the marked
// cells or the ordered selection. The selection is put back on every way out, since selecting an
// object's characters changes it.
int32_t TRtRTFTextIo::WriteSelectionWithWriter(TStream& stream, TRtCustomTextWriter* writer) {
    if (!HasSelection()) return 0;
    std::unique_ptr<TRtCustomTextWriter> own;
    if (!writer) {
        if (!RtWriterClasses().IsRegistered(RtIoClassNames().RTFWriter)) return 6;
        own = RtWriterClasses().Create(RtIoClassNames().RTFWriter);
        writer = own.get();
    }
    const TRtPosition savedStart = SelStart;
    const TRtPosition savedEnd = SelEnd;
    if (SelectedObjectRef && SelectedObjectRef->object) SelectObjectChars(SelectedObjectRef->object, true, true);
    PrepareWriter(*writer);
    writer->Output = &stream;
    writer->EmptyText = IsEmpty();
    writer->ResetOutput();
    TParagraph* copies = nullptr;
    // Runs on the normal way and in the catch. The copies belong to this function, so the writer's
    // Range must not be used once this has run.
    const auto restore = [&]() {
        SelStart = savedStart;
        SelEnd = savedEnd;
        FreeParagraphChain(copies);
    };
    try {
        if (MarkedCount > 0 && FirstMarked()) {
            // Copies of the marked cells: every written row starts at 0 and
            // ends with the block's last cell in it.
            TParagraph* last = nullptr;
            uint8_t rowStart = 0;
            for (TParagraph* p = FirstPar(); p; p = p->next) {
                if (!p->Has(pfMarked)) continue;
                TParagraph* copy = CopyParagraphRecord(*p);
                // A cell starts a written row when it continues none, or when the cell before it
                // is not marked. With columns 2 and 3 marked, column 2 has pfPrevCell but an
                // unmarked neighbour, so it opens the row and column 3 continues it.
                const bool newRow = !p->Has(pfPrevCell) || !p->prev || !p->prev->Has(pfMarked);
                if (newRow) {
                    copy->flags &= ~pfPrevCell;
                    if (last) last->flags &= ~pfNextCell;
                    rowStart = 0;
                }
                // Starts are added up again from 0, since the cells left of the block are not
                // written: widths 30 and 50 give starts 0 and 30. The sum is held at 255 because
                // the start is kept in one byte.
                if (copy->extra) {
                    copy->extra->start = rowStart;
                    rowStart = uint8_t(std::min(255, rowStart + copy->extra->width));
                }
                copy->prev = last;
                if (last) {
                    last->next = copy;
                } else {
                    copies = copy;
                }
                last = copy;
            }
            // The last cell of each earlier row lost this flag when the next row began; no further
            // row follows to do it for the final one.
            last->flags &= ~pfNextCell;
            writer->Range = {copies, last, copies->firstLine, GetLastLine(last), 0, int32_t(GetLastLine(last)->Length())};
        } else {
            // The selection may have been made backwards, with SelEnd before SelStart; the writer
            // needs its range in text order.
            const bool ordered = RangeIsOrdered(SelStart.par, SelStart.line, SelStart.offset, SelEnd.par, SelEnd.line,
                                                SelEnd.offset);
            const TRtPosition& a = ordered ? SelStart : SelEnd;
            const TRtPosition& b = ordered ? SelEnd : SelStart;
            writer->Range = {a.par, b.par, a.line, b.line, a.offset, b.offset};
        }
        if (writer->WantsUsage || ExtendedColors) CollectUsage(*writer);
        int32_t result = writer->BeginWrite();
        if (result == 0) result = writer->WriteBody();
        if (result == 0) result = writer->EndWrite();
        restore();
        return result;
    } catch (...) {
        restore();
        throw;
    }
}

// The writer lives for this one save only. With `selection` set and nothing selected the result is
// 0, so the caller reports success for an empty output.
int32_t TRtRTFTextIo::RunChosenWriter(TStream& stream, const std::string& className, bool selection) {
    std::unique_ptr<TRtCustomTextWriter> writer = CreateWriter(className);
    writer->ResetOutput();
    return selection ? WriteSelectionWithWriter(stream, writer.get()) : WriteWithWriter(stream, *writer);
}

bool TRtRTFTextIo::SaveToStream(TStream& stream) {
    // Preset to a failure, so that an exception from the class choice or the writer does not leave
    // the success of an earlier save standing.
    LastIOResult = 5;
    if (FixedWriter && !ForceClassChoice) {
        LastIOResult = WriteWithWriter(stream, *FixedWriter);
    } else {
        const bool empty = SavesNothing();
        LastIOResult = RunChosenWriter(stream, ChooseWriterClass(TextSaveFormat, ioExtension_, empty), false);
    }
    return LastIOResult == 0;
}

bool TRtRTFTextIo::SaveSelectionToStream(TStream& stream) {
    LastIOResult = 5;
    if (FixedWriter && !ForceClassChoice) {
        LastIOResult = WriteSelectionWithWriter(stream, FixedWriter);
    } else {
        const bool empty = SavesNothing();
        LastIOResult = RunChosenWriter(stream, ChooseWriterClass(TextSaveFormat, ioExtension_, empty), true);
    }
    return LastIOResult == 0;
}

// Goes past FixedWriter and the file extension: the class follows from the format alone. The
// caller's range is used as it is, without ordering it or looking at the selection or marked
// cells.
int32_t TRtRTFTextIo::SaveWithFormat(const std::string& format, const TRtWriteRange& range, TStream& stream) {
    const bool empty = SavesNothing();
    std::unique_ptr<TRtCustomTextWriter> writer = CreateWriter(ChooseWriterClass(format, "", empty));
    PrepareWriter(*writer);
    writer->Output = &stream;
    writer->EmptyText = IsEmpty();
    writer->ResetOutput();
    writer->Range = range;
    if (writer->WantsUsage || ExtendedColors) CollectUsage(*writer);
    int32_t result = writer->BeginWrite();
    if (result == 0) result = writer->WriteBody();
    if (result == 0) result = writer->EndWrite();
    return result;
}

// ---- reading

void TRtRTFTextIo::PrepareReader(TRtCustomTextReader& reader) {
    reader.Text = this;
    reader.Header = &Header();
    reader.BaseFolder = BaseFolder;
    reader.Options = ReaderOptions;
    reader.MoreOptions = Header().LoadOptions;
    reader.CurrentFont = CurrentAttr.font;
    reader.CurrentSize = CurrentAttr.size;
    reader.CurrentAttr = CurrentAttr;
    // A text counts as another program's when it comes from a file or through a paste; this
    // decides the size of text that states none and, in ReadIntoText, whether a last empty
    // paragraph is dropped.
    reader.OtherProgramsText = loadingFile_ || PasteUndoKind != 0;
    reader.UnsizedTextSize = reader.OtherProgramsText ? kRtfUnsizedTextSize : HandedTextUnsizedSize;
    reader.TemplatePar = TParagraph{};
    if (Cursor.par) {
        // New paragraphs take their formatting from the cursor's paragraph. The copy's pointers
        // are cut at once: the lines, neighbours, objects and cell data belong to the real
        // paragraph, and a reader that followed or freed them through the template would damage
        // the text.
        reader.TemplatePar = *Cursor.par;
        reader.TemplatePar.firstLine = nullptr;
        reader.TemplatePar.next = reader.TemplatePar.prev = nullptr;
        reader.TemplatePar.objects = nullptr;
        reader.TemplatePar.extra = nullptr;
        // Text read in a table cell is no cell of its own unless it says so.
        reader.TemplatePar.flags &= ~(pfTableCell | pfPrevCell | pfNextCell);
    }
    reader.FirstParNumber = Cursor.par ? Cursor.par->index : 0;
    reader.LetterBefore = ReadAfterLetter;
    // A FixedReader serves many loads, so its counts and result must start from zero each time.
    reader.CharCount = reader.ParCount = 0;
    reader.Result = 0;
}

bool TRtRTFTextIo::LoadFromStream(TStream& stream) {
    LastIOResult = 5;
    if (FixedReader && !ForceClassChoice) {
        ReadWithReader(stream, *FixedReader);
        LastIOResult = FixedReader->Result;
        return LastIOResult == 0;
    }
    const std::string className = ChooseReaderClass(TextLoadFormat, ioExtension_, stream);
    std::unique_ptr<TRtCustomTextReader> reader = CreateReader(className);
    // Bytes are looked at for UTF-8 only when a file goes to the plain text reader; texts handed
    // over as streams, and other readers, keep Utf8 false.
    reader->Utf8 = loadingFile_ && SameTextAscii(className, RtIoClassNames().TextReader) && HoldsUtf8Text(stream);
    try {
        ReadWithReader(stream, *reader);
    } catch (...) {
        // ReadWithReader has set the result to 6 by now, so the general failure code is set again
        // before the exception goes on.
        LastIOResult = 5;
        throw;
    }
    LastIOResult = reader->Result;
    return LastIOResult == 0;
}

// The reader is handed the text's one empty paragraph and may fill it or return a chain of its
// own. A failed read, or a refusal by OnBeforePasteEvent, ends in Clear(), so no half-read text
// remains. On success every paragraph is marked changed and the cursor stands at the text's end
// with nothing selected.
void TRtRTFTextIo::ReadIntoEmptyText(TStream& stream, TRtCustomTextReader& reader) {
    if (!ExtendedColors) {
        for (int i = 1; i <= 15; ++i) Header().Colors[size_t(i)].inUse = 0;
    }
    Footnotes().Clear();
    TParagraph* first = FirstPar();
    try {
        TRestore<bool> loading(loading_, true);
        reader.Read(stream, first);
        if (first && first != FirstPar()) {
            // The reader made a chain of its own: the empty paragraph it was given goes.
            TParagraph* old = FirstPar();
            // The new chain becomes the text before the old paragraph is freed, so the text never
            // starts at a freed paragraph.
            SetFirst(first);
            FreeParagraph(old);
        }
        RenumberFrom(FirstPar());
    } catch (...) {
        Clear();
        throw;
    }
    bool doIt = true;
    TParagraph* chain = FirstPar();
    if (OnBeforePasteEvent) OnBeforePasteEvent(Editor, doIt, chain);
    if (!doIt) {
        Clear();
        return;
    }
    for (TParagraph* p = FirstPar(); p; p = p->next) p->MarkChanged();
    Header().UpdatePixelMetrics();
    NotifyReset();
    if (OnNewParagraph) OnNewParagraph(Editor);
    TParagraph* last = GetLastParagraph();
    TLine* line = GetLastLine(last);
    Cursor = {last, line, int32_t(line->Length())};
    SelStart = SelEnd = {};
}

// Each option works alone and overwrites what the pasted paragraphs brought with the values of the
// cursor's paragraph. It must run before the chain is inserted, while the cursor's paragraph still
// has its own formatting and the chain ends with the pasted text.
void TRtRTFTextIo::ApplyPasteOptions(TParagraph* chain) const {
    const TParagraph* at = Cursor.par;
    if (!at) return;
    for (TParagraph* p = chain; p; p = p->next) {
        if (PasteOptions & rtcoPreserveBorders) p->border = at->border;
        if (PasteOptions & rtcoPreserveShading) {
            p->shadingColor = at->shadingColor;
            p->shadingPercent = at->shadingPercent;
        }
        if (PasteOptions & rtcoPreserveIndents) {
            p->leftIndent = at->leftIndent;
            p->rightIndent = at->rightIndent;
            p->firstIndent = at->firstIndent;
        }
    }
}

// The empty paragraph that the end of the last paragraph leaves when a text
// that ends every paragraph is read as a chain: the last paragraph joins the
// text after the place, as the word processors that wrote it put it in. A
// paragraph after a table stays (a row never joins text), and so does one
// that holds a page break.
void TRtRTFTextIo::DropParagraphAfterLastEnd(TParagraph* chain) {
    TParagraph* last = chain;
    while (last->next) last = last->next;
    TParagraph* before = last->prev;
    // A chain of one paragraph has none before its last and is left alone, so the chain never
    // becomes empty here. "A", "B" and an empty paragraph become "A" and "B".
    if (!before || before->IsCell() || last->IsCell() || ParagraphLength(last) > 0 || last->objects ||
        last->Has(pfPageBreak)) {
        return;
    }
    before->next = nullptr;
    FreeParagraph(last);
}

void TRtRTFTextIo::InsertChainAtCursor(TParagraph* chain) {
    TRtPosition at = Cursor;
    // Cells pasted into a table change cells here and there.
    pastedInto_ = at.par->IsCell() && chain->IsCell() ? nullptr : at.par;
    // The offset is taken before the insertion, which changes the lines it is counted over.
    pastedAt_ = OffsetInParagraph(at.par, at.line, at.offset);
    InsertParagraphs(at.par, at.line, chain, at.offset);
    Cursor = at;
    NotifyReset();
}

// Whether the numbers of numbered paragraphs may have changed with the
// paragraphs from first to last: numbered ones are among them or beside them.
bool TRtRTFTextIo::NumberingTouched(const TParagraph* first, const TParagraph* last) const {
    if (NumberingOverride) return true;
    // The walk starts one paragraph early, since a numbered neighbour above may share its sequence
    // with what was pasted; the one after `last` is looked at when `last` is reached. Running off
    // the chain without meeting `last` falls through to true, the answer that only costs a
    // renumbering.
    for (const TParagraph* p = first->prev ? first->prev : first; p; p = p->next) {
        if (p->numberStyle) return true;
        if (p == last) return last->next && last->next->numberStyle;
    }
    return true;
}

// Replaces the selection with what the reader makes. Until InsertChainAtCursor takes the chain it
// belongs to this function, so each early return and the catch free it. The order matters: the
// paste hook sees the chain as read, then the paste options and the field before the cursor are
// applied, and only then does it enter the text.
void TRtRTFTextIo::ReadIntoText(TStream& stream, TRtCustomTextReader& reader) {
    DeleteSelection();
    ReadEndedParagraph = false;
    TParagraph* chain = nullptr;
    {
        TRestore<bool> loading(loading_, true);
        try {
            reader.Read(stream, chain);
        } catch (...) {
            FreeParagraphChain(chain);
            throw;
        }
    }
    if (!chain) return;
    if (reader.EndsEveryParagraph && reader.OtherProgramsText && !ReadingOwnCopy) DropParagraphAfterLastEnd(chain);
    // Deleting the selection or running the reader may leave the cursor at a place that no longer
    // holds; then the chain is discarded rather than inserted there.
    if (!Cursor.par || ValidatePosition(Cursor.par, Cursor.line, Cursor.offset)) {
        FreeParagraphChain(chain);
        return;
    }
    bool doIt = true;
    if (OnBeforePasteEvent) OnBeforePasteEvent(Editor, doIt, chain);
    if (!doIt || !chain) {
        FreeParagraphChain(chain);
        return;
    }
    ApplyPasteOptions(chain);
    JoinFieldBeforeCursor(*this, Cursor, chain);
    const TParagraph* last = chain;
    while (last->next) last = last->next;
    // Worked out before the insertion, after which the chain's last paragraph can no longer be
    // told from the text around it. "A" followed by an empty paragraph gives true, a lone "A"
    // gives false, and a chain ending in a table cell gives true.
    ReadEndedParagraph = last->IsCell() || (last != chain && ParagraphLength(last) == 0);
    InsertChainAtCursor(chain);
}

// The one way into the text for every reader. An empty text is filled directly, except during a
// paste (PasteUndoKind not 0), which goes through ReadIntoText even then. An exception closes the
// progress and skips the layout and numbering that follow a read.
void TRtRTFTextIo::ReadWithReader(TStream& stream, TRtCustomTextReader& reader) {
    PrepareReader(reader);
    LastIOResult = 6;
    BeginProgress(100);
    const TAttr remembered = CurrentAttr;
    const bool intoEmpty = IsEmpty() && PasteUndoKind == 0;
    // ReadIntoText may return without inserting anything; the null then makes the numbering below
    // run in full instead of using the place of an earlier paste.
    pastedInto_ = nullptr;
    try {
        if (intoEmpty) {
            ReadIntoEmptyText(stream, reader);
        } else {
            ReadIntoText(stream, reader);
        }
    } catch (...) {
        EndProgress();
        throw;
    }
    LastIOResult = reader.Result;
    // Reading may change the current attribute; with attributes on, typing goes on in the one that
    // was set before.
    if (IsAttrMode()) CurrentAttr = remembered;
    // Numbered once laid out: a paragraph whose number changed is laid out again then.
    const bool renumber = intoEmpty || !pastedInto_ || NumberingTouched(pastedInto_, Cursor.par);
    if (BeforeReadLaidOut) BeforeReadLaidOut();
    AfterRead(intoEmpty);
    if (renumber) UpdateNumbering();
    EndProgress();
}

// ---- files

void TRtRTFTextIo::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, FileMode::OpenRead);
    LoadFromFileStream(file, fileName);
}

// LoadedFolder keeps the file's folder after the load, while the extension, the file flag and a
// BaseFolder filled in from it last only for this call. A BaseFolder the host has set takes
// precedence.
void TRtRTFTextIo::LoadFromFileStream(TStream& stream, const std::string& fileName) {
    const fs::path path(fileName);
    LoadedFolder = path.parent_path().string();
    TRestore<std::string> extension(ioExtension_, UpperExtension(fileName));
    TRestore<std::string> base(BaseFolder, BaseFolder.empty() ? LoadedFolder : BaseFolder);
    TRestore<bool> file(loadingFile_, true);
    LoadFromStream(stream);
}

// Returns the marks at the start of a UTF-8 text file that would attach to a letter standing
// before them, and an empty string for any other reader or encoding. The class is chosen as
// LoadFromStream would choose it, so both agree on how the file is read.
std::u16string TRtRTFTextIo::MarksFileStartsWith(TStream& file, const std::string& fileName) {
    if (FixedReader && !ForceClassChoice) return {};
    std::u16string marks;
    // Its destructor rewinds the file on every way out, early returns and exceptions included, so
    // that the load that follows reads from the first byte.
    struct TBackToStart {
        TStream& stream;
        ~TBackToStart() { stream.SetPosition(0); }
    } backToStart{file};
    try {
        file.SetPosition(0);
        const std::string className = ChooseReaderClass(TextLoadFormat, UpperExtension(fileName), file);
        if (!SameTextAscii(className, RtIoClassNames().TextReader) || !HoldsUtf8Text(file)) return {};
        // Marks enough for any letter, after a byte-order mark.
        constexpr int kBytesRead = 64;
        std::array<uint8_t, kBytesRead> head{};
        const int64_t got = file.Read(head.data(), kBytesRead);
        TUtf8Decoder decoder;
        bool first = true;
        for (int64_t i = 0; i < got; ++i) {
            char32_t codes[2];
            const int count = decoder.Put(head[size_t(i)], codes);
            for (int k = 0; k < count; ++k) {
                // Only the first decoded code may be skipped as a byte-order mark. For the bytes
                // EF BB BF CC 81 61, U+FEFF is passed over, U+0301 is collected as a combining
                // mark, and the "a" ends the search.
                if (std::exchange(first, false) && codes[k] == 0xFEFF) continue;
                if (!ContinuesLetter(codes[k])) return marks;
                AppendUtf16(marks, codes[k]);
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return marks;
}

// A second name for the old file while the new one is written; the old file
// itself stays in place. It is a free numbered backup name, so that a
// backup kept from an earlier save stays as it was until this one succeeds.
// Empty when there is no old file.
std::string TRtRTFTextIo::LinkBackup(const std::string& fileName) {
    std::error_code error;
    if (Header().HasStoreOption(soDontRenameToBAKFile) || !fs::exists(fileName, error)) return {};
    const std::string stem = fs::path(fileName).replace_extension(".BAK").string();
    if (stem == fileName) return {};  // the file is a backup itself
    // For "a.rtf" the names tried are "a.BAK", "a.BAK1", "a.BAK2" and so on until one is free.
    std::string backup = stem;
    for (int n = 1; fs::exists(backup, error); ++n) backup = stem + std::to_string(n);
    // A link costs no copying; where the file system refuses one, the file is copied instead, and
    // the error is cleared so that only the copy's outcome decides.
    fs::create_hard_link(fileName, backup, error);
    if (error) {
        error.clear();
        fs::copy_file(fileName, backup, fs::copy_options::overwrite_existing, error);
    }
    if (error) throw ERtEngineError(EngineMessageWith(meCannotRenameFile, fileName));
    return backup;
}

// The new text is written beside the old file and replaces it in one step,
// so that a failed save leaves the old file (and a kept backup) as it was.
// After success a kept backup takes the one backup name; others go.
void TRtRTFTextIo::SaveToFile(const std::string& fileName) {
    TRestore<std::string> name(saveFileName_, fileName);
    TRestore<std::string> extension(ioExtension_, UpperExtension(fileName));
    TRestore<bool> saving(savingToFile_, true);
    TRestore<std::string> base(BaseFolder, BaseFolder.empty() ? fs::path(fileName).parent_path().string() : BaseFolder);
    const std::string backup = LinkBackup(fileName);
    std::error_code error;
    try {
        // The whole text is written to memory first, so a writer that throws or reports a failure
        // does so before the target is opened.
        TMemoryStream bytes;
        SaveToStream(bytes);
        // A writer that reports a failure leaves no written file behind.
        if (LastIOResult != 0) throw ERtEngineError(EngineMessageWith(meErrorWriteToFile, fileName));
        // QSaveFile writes to a temporary file and puts it in place on commit. The hard link made
        // above depends on this: writing into the old file itself would change the backup too, as
        // both names share one content.
        QSaveFile file(QFile::decodeName(QByteArray::fromStdString(fileName)));
        const auto size = qint64(bytes.Bytes().size());
        const bool written = file.open(QIODevice::WriteOnly) &&
                             file.write(reinterpret_cast<const char*>(bytes.Memory()), size) == size && file.commit();
        if (!written) throw ERtEngineError(EngineMessageWith(meErrorWriteToFile, fileName));
    } catch (...) {
        // The error-code form does not throw, so a backup that cannot be removed does not hide the
        // failure that led here.
        if (!backup.empty()) fs::remove(backup, error);
        throw;
    }
    if (backup.empty()) return;
    if (Header().HasStoreOption(soDontDeleteBAKFile)) {
        fs::rename(backup, fs::path(fileName).replace_extension(".BAK"), error);
    } else {
        fs::remove(backup, error);
    }
}

// ---- the character interface

bool TRtRTFTextIo::ReadNextChar(TAttr& attr, char& ch, TParagraph*& par) {
    TRtPosition& c = Cursor;
    if (!c.par || !c.line) return false;
    while (c.offset >= int32_t(c.line->Length()) && c.line->next) c = {c.par, c.line->next, 0};
    if (c.offset < int32_t(c.line->Length())) {
        ch = c.line->CharAt(uint32_t(c.offset));
        attr = c.line->HasAttrs() ? GetAttr(c.line, c.offset) : CurrentAttr;
        ++c.offset;
        par = nullptr;
        return true;
    }
    TParagraph* next = c.par->next;
    // A paragraph linked to itself would make a reading loop endless, so the link is cut before
    // the error is thrown.
    if (next == c.par) {
        c.par->next = nullptr;
        throw ERtEngineError("Next paragraph error");
    }
    if (!next) return false;
    ch = next->Has(pfPageBreak) ? 12 : 13;
    attr = CurrentAttr;
    par = next;
    c = {next, next->firstLine, 0};
    return true;
}

// Appends at the text's end wherever the cursor was, and leaves the cursor there. Characters 13
// and 12 start a new paragraph, formatted after the template if one is given; character 0 only
// moves the cursor.
void TRtRTFTextIo::AppendChar(const TAttr& attr, char ch, const TParagraph* templatePar) {
    TParagraph* last = GetLastParagraph();
    TLine* line = GetLastLine(last);
    Cursor = {last, line, int32_t(line->Length())};
    if (ch == 0) return;
    if (ch == 13 || ch == 12) {
        TParagraph* created = last;
        InsertParagraphAfter(created, 20);
        if (templatePar) {
            TParagraph& t = *created;
            t.firstIndent = templatePar->firstIndent;
            t.leftIndent = templatePar->leftIndent;
            t.rightIndent = templatePar->rightIndent;
            t.spaceBefore = templatePar->spaceBefore;
            t.spaceAfter = templatePar->spaceAfter;
            t.lineSpacing = templatePar->lineSpacing;
            t.numberStyle = templatePar->numberStyle;
            t.numberStart = templatePar->numberStart;
            t.numberLevel = templatePar->numberLevel;
            t.shadingColor = templatePar->shadingColor;
            t.shadingPercent = templatePar->shadingPercent;
            t.align = templatePar->align;
            t.style = templatePar->style;
            t.parId = templatePar->parId;
            t.tabs = templatePar->tabs;
            t.border = templatePar->border;
            t.flags = templatePar->flags;
            if (templatePar->IsCell() && templatePar->extra) GetParExtra(t) = *templatePar->extra;
        }
        // Set after the template's flags were copied, which would otherwise overwrite it.
        if (ch == 12) created->flags |= pfPageBreak;
        created->MarkChanged();
        Cursor = {created, created->firstLine, 0};
        return;
    }
    if (line->Capacity() - line->Length() < 3) line->EnsureRoom(30, 0);
    InsertChar(last, line, &attr, ch, int32_t(line->Length()));
    last->MarkChanged();
    Cursor = {last, GetLastLine(last), int32_t(GetLastLine(last)->Length())};
}

// ---- the text as a component property ("Data")

void TRtRTFTextIo::WriteDataProperty(TStream& stream) {
    // The class is fixed by name, past FixedWriter and the chosen save format, because
    // ReadDataProperty reads the property back with the RTF reader. Four zero bytes close the
    // data.
    std::unique_ptr<TRtCustomTextWriter> writer = CreateWriter("TRtRTFWriter");
    writer->ResetOutput();
    WriteWithWriter(stream, *writer);
    static constexpr std::array<uint8_t, 4> kEnd{};
    stream.WriteBuffer(kEnd.data(), kEnd.size());
}

void TRtRTFTextIo::ReadDataProperty(TStream& stream) {
    // Clearing first lets the reader fill an empty text instead of inserting at the cursor. A
    // failure leaves the text empty whether it comes as a result code or as an exception.
    Clear();
    try {
        std::unique_ptr<TRtCustomTextReader> reader = CreateReader("TRtRTFReader");
        ReadWithReader(stream, *reader);
        if (reader->Result != 0) Clear();
    } catch (...) {
        Clear();
        throw;
    }
}
