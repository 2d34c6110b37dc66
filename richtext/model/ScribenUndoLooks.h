#pragma once
// TScribenUndo_Looks: the owned object of a record of looks. A change of the
// characters' looks keeps the characters; what a copy of each paragraph would
// give back besides them is kept here, without the characters: per paragraph
// the values a restyle and its layout may change, per piece its length, its
// layout values and its attribute entries as runs of one attribute. A piece's
// widths are not kept: a piece given back is measured again.

#include "richtext/model/Attr.h"
#include "richtext/model/RtUndoObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TLine;
struct TParagraph;

class TScribenUndo_Looks : public TRtUndoPayload {
public:
    // Reserves room for `paragraphs` and `pieces`: new memory costs a fault a
    // page, and a growing array pays it more than once.
    void Reserve(size_t paragraphs, size_t pieces);
    void Capture(const TParagraph& par);
    size_t Paragraphs() const { return pars_.size(); }
    // Records of each paragraph made while an undo is applied are applied
    // from the first paragraph on, the others from the last.
    bool fromFirst = false;
    // A chain of pieces as the paragraph of place `index` had them, holding
    // the characters of `par` now; its widths zero.
    TLine* Pieces(const TParagraph& par, size_t index) const;
    // The paragraph's own values of place `index` put back.
    void RestoreValues(TParagraph& par, size_t index) const;

private:
    struct TParLooks {
        uint32_t firstPiece = 0;
        uint32_t pieces = 0;
        uint32_t flags = 0;
        uint16_t numberValue = 0;
        int16_t cellSpaceAfter = 0;
        int16_t cellSpaceBefore = 0;
        TAttr markAttr;
    };
    struct TPieceLooks {
        uint32_t length = 0;
        uint32_t firstRun = 0;
        uint32_t runs = 0;
        int32_t yPos = 0;
        uint16_t height = 0, baseLine = 0, justFirst = 0, justAdd = 0, justRest = 0, pageNumber = 0;
        uint16_t spaceAbove = 0, spaceBelow = 0, layoutA = 0, layoutB = 0, flags = 0;
        bool formatArray = false;
    };
    // Entries of one attribute: the characters' and then the end entry's.
    struct TRun {
        uint32_t length = 0;
        uint32_t format = 0;
    };
    std::vector<TParLooks> pars_;
    std::vector<TPieceLooks> pieces_;
    std::vector<TRun> runs_;

    void CaptureRuns(const TLine& line, TPieceLooks& piece);
    TLine* Piece(const TPieceLooks& looks) const;
};
