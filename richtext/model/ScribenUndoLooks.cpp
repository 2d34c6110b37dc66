/*
 * Stores the attribute entries of paragraphs as runs of equal entries and writes them back into
 * whatever pieces the paragraphs hold later. A capture walks a paragraph's lines, joins equal
 * neighbours into runs and pushes the paragraph's values last, with the index of its first run.
 * Giving back walks the lines again with a cursor over those runs and can capture the present
 * state into a reverse object in the same pass. The runs of successive paragraphs lie end to end
 * in one array, so paragraphs are forgotten from the last captured back.
 */
#include "richtext/model/ScribenUndoLooks.h"

#include "richtext/model/Line.h"
#include "richtext/model/Paragraph.h"
#include "richtext/model/RtRTFText.h"

#include <algorithm>

TScribenUndo_Looks::TParLooks TScribenUndo_Looks::ValuesOf(const TParagraph& par, uint32_t firstRun) {
    TParLooks looks{};
    looks.firstRun = firstRun;
    looks.flags = par.flags;
    looks.numberValue = par.numberValue;
    looks.cellSpaceAfter = par.cellSpaceAfter;
    looks.cellSpaceBefore = par.cellSpaceBefore;
    looks.markAttr = par.markAttr;
    return looks;
}

void TScribenUndo_Looks::Capture(const TParagraph& par) {
    TParLooks looks = ValuesOf(par, uint32_t(runs_.Size()));
    const TLine* last = nullptr;
    for (const TLine* l = par.firstLine; l; l = l->next) {
        CapturePiece(looks, *l);
        last = l;
    }
    EndCapture(looks, last);
}

void TScribenUndo_Looks::CapturePiece(TParLooks& looks, const TLine& line) {
    const uint32_t length = line.Length();
    if (!line.HasFormatArray()) {
        AddPlaces(looks, length, line.FormatAt(0));
        return;
    }
    for (uint32_t i = 0; i < length;) {
        const uint32_t format = line.FormatAt(i);
        uint32_t end = i + 1;
        while (end < length && line.FormatAt(end) == format) ++end;
        AddPlaces(looks, end - i, format);
        i = end;
    }
}

void TScribenUndo_Looks::EndCapture(TParLooks& looks, const TLine* last) {
    // The end entry stands at index Length(), one past the last character.
    if (last) AddPlaces(looks, 1, last->FormatAt(last->Length()));
    pars_.PushBack(looks);
}

void TScribenUndo_Looks::AddPlaces(TParLooks& looks, uint32_t length, uint32_t format) {
    if (length == 0) return;
    // The test of looks.runs keeps a new paragraph from extending the run of the one before, so
    // that Forget can cut at firstRun. Within a paragraph runs cross pieces: entries 5 5 and then
    // 5 7 become {3, 5} and {1, 7}.
    if (looks.runs > 0 && runs_.Back().format == format) {
        runs_.Back().length += length;
        return;
    }
    runs_.PushBack({length, format});
    ++looks.runs;
}

// With 3 places left in the run and 10 wanted it answers 3, and the next call goes on in the
// following run. Zero means that the paragraph's runs are used up.
uint32_t TScribenUndo_Looks::TRunCursor::Take(const TBlockArray<TRun>& runs, uint32_t count, uint32_t& format) {
    while (left == 0 && run + 1 < end) left = runs[++run].length;
    if (left == 0) return 0;
    format = runs[run].format;
    const uint32_t taken = std::min(left, count);
    left -= taken;
    return taken;
}

// The runs cover the characters the paragraph holds (an undo of looks comes
// after the undo of every later change of its characters), and one place
// more: the end entry of its last piece.
uint32_t TScribenUndo_Looks::Restore(TParagraph& par, size_t k, TScribenUndo_Looks* reverse) const {
    const TParLooks& looks = pars_[k];
    TParLooks reverseLooks = reverse ? ValuesOf(par, uint32_t(reverse->runs_.Size())) : TParLooks{};
    par.flags = looks.flags;
    par.numberValue = looks.numberValue;
    par.cellSpaceAfter = looks.cellSpaceAfter;
    par.cellSpaceBefore = looks.cellSpaceBefore;
    par.markAttr = looks.markAttr;
    TRunCursor cursor{looks.firstRun, looks.firstRun + looks.runs, looks.runs > 0 ? runs_[looks.firstRun].length : 0};
    uint32_t length = 0;
    TLine* last = nullptr;
    for (TLine* l = par.firstLine; l; l = l->next) {
        if (reverse) reverse->CapturePiece(reverseLooks, *l);
        uint32_t format = 0;
        for (uint32_t at = 0, taken = 0; at < l->Length(); at += taken) {
            taken = cursor.Take(runs_, l->Length() - at, format);
            if (taken == 0) break;
            l->SetFormats(at, at + taken, format);
        }
        TRtRTFText::MarkPutBack(*l);
        length += l->Length();
        last = l;
    }
    if (reverse) reverse->EndCapture(reverseLooks, last);
    uint32_t format = 0;
    // The end entry's attribute fills every place from the length up to the capacity.
    if (last && cursor.Take(runs_, 1, format) == 1) last->SetFormats(last->Length(), last->Capacity(), format);
    return length;
}

void TScribenUndo_Looks::Forget(size_t k) {
    spent_ = true;
    if (k >= pars_.Size()) return;
    const TParLooks looks = pars_[k];
    runs_.Shrink(looks.firstRun);
    pars_.Shrink(k);
}
