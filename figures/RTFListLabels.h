#pragma once
// The list labels of a label text: the number or bullet of each numbered
// paragraph as the rich-text editor shows it. The editor's own reader reads
// the text for them, so that the label and the editor number by one rule:
// from the list's definition (the list table or a paragraph's numbering
// group), never from the text a file gives as the label ("\listtext",
// "\pntext"), which both leave to the list. The drawer finds a paragraph's
// label by the place in the RTF where the paragraph starts.

#include "richtext/model/RtRTFNumberingStyle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct TRTFListLabel {
    // The letters in the paragraph's text font (NumberLettersInTextFont).
    std::u16string Letters;
    // A bullet of a font of its own: that font and its bytes there, drawn so
    // where the font is installed (else Letters).
    std::string OwnFont;
    std::string OwnBytes;
    TRtNumberFollow Follow = rtFollowTab;
};

class TRTFListLabels {
public:
    // The longest RTF read for its labels: reading a text whole again costs
    // many times the drawer's own reading. A longer one prints the labels it
    // gives as text (`\listtext`, `\pntext`), which our writing, the form
    // label texts are stored in, gives as the editor shows them.
    static constexpr size_t kMaxReadBytes = size_t{256} << 10;

    // Reads the labels of the RTF's body paragraphs; a text that names no
    // list costs no reading.
    void Read(std::string_view rtf);
    void Clear() {
        labels_.clear();
        labelTextsDrawn_ = false;
    }
    bool Empty() const { return labels_.empty(); }
    // The text was too long to be read: the labels it gives as text are drawn.
    bool LabelTextsDrawn() const { return labelTextsDrawn_; }
    // The label of the paragraph that starts after the first `offset` bytes
    // of the RTF, or null.
    const TRTFListLabel* At(size_t offset) const;

private:
    std::unordered_map<size_t, TRTFListLabel> labels_;
    bool labelTextsDrawn_ = false;
};
