#pragma once
// The plain texts of older documents in the preview: the word-wrapped text
// in its turned box, the text along a circle, and the field text, which the
// preview reads and does not draw. A document opens the first two as the
// rich texts that stand for them (RTFTextOfPlainText, RotateRTFTextOfText),
// and the preview draws them as those draw themselves on the label.

#include "design/PvFigure.h"
#include "figures/ContentFigureRecords.h"

#include <memory>

class TFigure;
class TText;

// The text in its turned box in its own font, each line a paragraph; no
// fill, no frame.
class TpvText : public TpvRechteck {
public:
    // Characters beyond this many are not drawn (no label shows them).
    static constexpr size_t kMaxDrawnText = 32768;

    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override;

    TTextRecord Text;

protected:
    // The older figure with the values read, its text cut to kMaxDrawnText.
    void TakeValues(TText& text) const;
    // The figure a document opens the text as.
    virtual std::unique_ptr<TFigure> LabelFigure() const;
};

// The text along the circle of the largest square centred in the box.
class TpvRotateText : public TpvText {
public:
    void Read(TEtikettFiler& filer, int depth) override;

    TCircleTextRecord Circle;

protected:
    std::unique_ptr<TFigure> LabelFigure() const override;
};

// Reads the field's id, name and value and draws nothing.
class TpvFieldText : public TpvText {
public:
    void Read(TEtikettFiler& filer, int depth) override;
    void Draw(TScaleCanvas& canvas) override {}
};
