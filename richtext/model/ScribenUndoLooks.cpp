#include "richtext/model/ScribenUndoLooks.h"

#include "richtext/model/Line.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtRTFText.h"

#include <algorithm>
#include <cstring>

void TScribenUndo_Looks::Capture(const TParagraph& par) {
    TParLooks looks{};
    looks.firstPiece = uint32_t(pieces_.Size());
    looks.firstRun = uint32_t(runs_.Size());
    looks.flags = par.flags;
    looks.numberValue = par.numberValue;
    looks.cellSpaceAfter = par.cellSpaceAfter;
    looks.cellSpaceBefore = par.cellSpaceBefore;
    looks.markAttr = par.markAttr;
    for (const TLine* l = par.firstLine; l; l = l->next) {
        TPieceLooks piece{};
        piece.length = l->Length();
        piece.yPos = l->yPos;
        piece.height = l->height;
        piece.baseLine = l->baseLine;
        piece.justFirst = l->justFirst;
        piece.justAdd = l->justAdd;
        piece.justRest = l->justRest;
        piece.pageNumber = l->pageNumber;
        piece.spaceAbove = l->spaceAbove;
        piece.spaceBelow = l->spaceBelow;
        piece.layoutA = l->layoutA;
        piece.layoutB = l->layoutB;
        piece.flags = l->flags;
        CaptureEntries(*l, piece);
        pieces_.PushBack(piece);
        ++looks.pieces;
    }
    pars_.PushBack(looks);
}

void TScribenUndo_Looks::CaptureEntries(const TLine& line, TPieceLooks& piece) {
    const uint32_t length = line.Length();
    piece.formatArray = line.HasFormatArray();
    if (!piece.formatArray) {
        piece.entriesA = length > 0 ? line.FormatAt(0) : line.FormatAt(length);
        piece.entriesB = line.FormatAt(length);
        return;
    }
    piece.entriesA = uint32_t(runs_.Size());
    for (uint32_t i = 0; i <= length;) {
        const uint32_t format = line.FormatAt(i);
        uint32_t end = i + 1;
        while (end <= length && line.FormatAt(end) == format) ++end;
        runs_.PushBack({end - i, format});
        ++piece.entriesB;
        i = end;
    }
}

TLine* TScribenUndo_Looks::Piece(const TPieceLooks& looks) const {
    auto* line = new TLine();
    const uint32_t endFormat = looks.formatArray ? runs_[looks.entriesA + looks.entriesB - 1].format : looks.entriesB;
    try {
        line->Allocate(looks.length + 1, true, endFormat);
    } catch (...) {
        delete line;
        throw;
    }
    line->SetLength(looks.length);
    if (looks.formatArray) {
        line->UseFormatArray();
        uint32_t at = 0;
        for (uint32_t r = looks.entriesA; r < looks.entriesA + looks.entriesB; ++r) {
            line->SetFormats(at, at + runs_[r].length, runs_[r].format);
            at += runs_[r].length;
        }
    } else {
        line->SetFormats(0, looks.length, looks.entriesA);
    }
    line->yPos = looks.yPos;
    line->height = looks.height;
    line->baseLine = looks.baseLine;
    line->justFirst = looks.justFirst;
    line->justAdd = looks.justAdd;
    line->justRest = looks.justRest;
    line->pageNumber = looks.pageNumber;
    line->spaceAbove = looks.spaceAbove;
    line->spaceBelow = looks.spaceBelow;
    line->layoutA = looks.layoutA;
    line->layoutB = looks.layoutB;
    line->flags = looks.flags;
    return line;
}

TLine* TScribenUndo_Looks::Pieces(const TParagraph& par, size_t k) const {
    const TParLooks& looks = pars_[k];
    TLine* head = nullptr;
    TLine* tail = nullptr;
    // Where the next piece's characters start in the pieces the paragraph has now.
    const TLine* source = par.firstLine;
    uint32_t offset = 0;
    try {
        for (uint32_t n = 0; n < looks.pieces; ++n) {
            TLine* piece = Piece(pieces_[looks.firstPiece + n]);
            AppendToChain(head, tail, piece);
            for (uint32_t filled = 0; filled < piece->Length();) {
                while (source && offset >= source->Length()) {
                    source = source->next;
                    offset = 0;
                }
                if (!source) break;
                const uint32_t count = std::min(piece->Length() - filled, source->Length() - offset);
                std::memcpy(piece->MutableText() + filled, source->Text() + offset, count);
                filled += count;
                offset += count;
            }
        }
    } catch (...) {
        TRtRTFText::FreeLineChain(head);
        throw;
    }
    return head;
}

void TScribenUndo_Looks::RestoreValues(TParagraph& par, size_t k) const {
    const TParLooks& looks = pars_[k];
    par.flags = looks.flags;
    par.numberValue = looks.numberValue;
    par.cellSpaceAfter = looks.cellSpaceAfter;
    par.cellSpaceBefore = looks.cellSpaceBefore;
    par.markAttr = looks.markAttr;
}

void TScribenUndo_Looks::Forget(size_t k) {
    spent_ = true;
    if (k >= pars_.Size()) return;
    const TParLooks looks = pars_[k];
    runs_.Shrink(looks.firstRun);
    pieces_.Shrink(looks.firstPiece);
    pars_.Shrink(k);
}
