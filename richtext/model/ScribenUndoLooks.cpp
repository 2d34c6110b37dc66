#include "richtext/model/ScribenUndoLooks.h"

#include "richtext/model/Line.h"
#include "richtext/model/Paragraph.h"

#include <algorithm>

void TScribenUndo_Looks::Capture(const TParagraph& par) {
    TParLooks looks{};
    looks.firstRun = uint32_t(runs_.Size());
    looks.flags = par.flags;
    looks.numberValue = par.numberValue;
    looks.cellSpaceAfter = par.cellSpaceAfter;
    looks.cellSpaceBefore = par.cellSpaceBefore;
    looks.markAttr = par.markAttr;
    const TLine* last = par.firstLine;
    for (const TLine* l = par.firstLine; l; l = l->next) {
        last = l;
        const uint32_t length = l->Length();
        if (!l->HasFormatArray()) {
            AddPlaces(looks, length, l->FormatAt(0));
            continue;
        }
        for (uint32_t i = 0; i < length;) {
            const uint32_t format = l->FormatAt(i);
            uint32_t end = i + 1;
            while (end < length && l->FormatAt(end) == format) ++end;
            AddPlaces(looks, end - i, format);
            i = end;
        }
    }
    if (last) AddPlaces(looks, 1, last->FormatAt(last->Length()));
    pars_.PushBack(looks);
}

void TScribenUndo_Looks::AddPlaces(TParLooks& looks, uint32_t length, uint32_t format) {
    if (length == 0) return;
    if (looks.runs > 0 && runs_.Back().format == format) {
        runs_.Back().length += length;
        return;
    }
    runs_.PushBack({length, format});
    ++looks.runs;
}

void TScribenUndo_Looks::Restore(TParagraph& par, size_t k) const {
    const TParLooks& looks = pars_[k];
    par.flags = looks.flags;
    par.numberValue = looks.numberValue;
    par.cellSpaceAfter = looks.cellSpaceAfter;
    par.cellSpaceBefore = looks.cellSpaceBefore;
    par.markAttr = looks.markAttr;
    RestoreEntries(par, looks);
}

// The runs cover the characters the paragraph holds (an undo of looks comes
// after the undo of every later change of its characters), and one place more.
void TScribenUndo_Looks::RestoreEntries(TParagraph& par, const TParLooks& looks) const {
    TLine* line = par.firstLine;
    uint32_t offset = 0;
    for (uint32_t r = looks.firstRun; r < looks.firstRun + looks.runs && line; ++r) {
        for (uint32_t left = runs_[r].length; left > 0 && line;) {
            if (offset == line->Length() && line->next) {
                line = line->next;
                offset = 0;
                continue;
            }
            if (offset == line->Length()) {  // the end entry of the last piece
                line->SetFormats(offset, line->Capacity(), runs_[r].format);
                line = nullptr;
                break;
            }
            const uint32_t count = std::min(left, line->Length() - offset);
            line->SetFormats(offset, offset + count, runs_[r].format);
            offset += count;
            left -= count;
        }
    }
}

void TScribenUndo_Looks::Forget(size_t k) {
    spent_ = true;
    if (k >= pars_.Size()) return;
    const TParLooks looks = pars_[k];
    runs_.Shrink(looks.firstRun);
    pars_.Shrink(k);
}
