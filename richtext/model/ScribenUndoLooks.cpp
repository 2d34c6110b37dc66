#include "richtext/model/ScribenUndoLooks.h"

#include "richtext/model/Line.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtRTFText.h"

#include <algorithm>
#include <cstring>

void TScribenUndo_Looks::Reserve(size_t paragraphs, size_t pieces) {
    pars_.reserve(paragraphs);
    pieces_.reserve(pieces);
    runs_.reserve(2 * pieces);
}

void TScribenUndo_Looks::Capture(const TParagraph& par) {
    TParLooks looks;
    looks.firstPiece = uint32_t(pieces_.size());
    looks.flags = par.flags;
    looks.numberValue = par.numberValue;
    looks.cellSpaceAfter = par.cellSpaceAfter;
    looks.cellSpaceBefore = par.cellSpaceBefore;
    looks.markAttr = par.markAttr;
    for (const TLine* l = par.firstLine; l; l = l->next) {
        TPieceLooks piece;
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
        CaptureRuns(*l, piece);
        pieces_.push_back(piece);
        ++looks.pieces;
    }
    pars_.push_back(looks);
}

// A piece without an array keeps two runs, its characters' entry and its end
// entry; one with an array its entries up to the end entry, a run each time
// the attribute changes.
void TScribenUndo_Looks::CaptureRuns(const TLine& line, TPieceLooks& piece) {
    piece.firstRun = uint32_t(runs_.size());
    const uint32_t length = line.Length();
    piece.formatArray = line.HasFormatArray();
    if (!piece.formatArray) {
        runs_.push_back({length, length > 0 ? line.FormatAt(0) : line.FormatAt(length)});
        runs_.push_back({1, line.FormatAt(length)});
        piece.runs = 2;
        return;
    }
    for (uint32_t i = 0; i <= length;) {
        const uint32_t format = line.FormatAt(i);
        uint32_t end = i + 1;
        while (end <= length && line.FormatAt(end) == format) ++end;
        runs_.push_back({end - i, format});
        ++piece.runs;
        i = end;
    }
}

TLine* TScribenUndo_Looks::Piece(const TPieceLooks& looks) const {
    auto* line = new TLine();
    const TRun* runs = runs_.data() + looks.firstRun;
    try {
        line->Allocate(looks.length + 1, true, runs[looks.runs - 1].format);
    } catch (...) {
        delete line;
        throw;
    }
    line->SetLength(looks.length);
    if (looks.formatArray) {
        line->UseFormatArray();
        uint32_t at = 0;
        for (uint32_t r = 0; r < looks.runs; ++r) {
            line->SetFormats(at, at + runs[r].length, runs[r].format);
            at += runs[r].length;
        }
    } else {
        line->SetFormats(0, looks.length, runs[0].format);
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

TLine* TScribenUndo_Looks::Pieces(const TParagraph& par, size_t index) const {
    const TParLooks& looks = pars_[index];
    TLine* head = nullptr;
    TLine* tail = nullptr;
    // Where the next piece's characters start in the pieces the paragraph has now.
    const TLine* source = par.firstLine;
    uint32_t offset = 0;
    try {
        for (uint32_t k = 0; k < looks.pieces; ++k) {
            TLine* piece = Piece(pieces_[looks.firstPiece + k]);
            if (tail) {
                tail->next = piece;
                piece->prev = tail;
            } else {
                head = piece;
            }
            tail = piece;
            for (uint32_t filled = 0; filled < piece->Length();) {
                while (source && offset >= source->Length()) {
                    source = source->next;
                    offset = 0;
                }
                if (!source) break;
                const uint32_t n = std::min(piece->Length() - filled, source->Length() - offset);
                std::memcpy(piece->MutableText() + filled, source->Text() + offset, n);
                filled += n;
                offset += n;
            }
        }
    } catch (...) {
        TRtRTFText::FreeLineChain(head);
        throw;
    }
    return head;
}

void TScribenUndo_Looks::RestoreValues(TParagraph& par, size_t index) const {
    const TParLooks& looks = pars_[index];
    par.flags = looks.flags;
    par.numberValue = looks.numberValue;
    par.cellSpaceAfter = looks.cellSpaceAfter;
    par.cellSpaceBefore = looks.cellSpaceBefore;
    par.markAttr = looks.markAttr;
}
