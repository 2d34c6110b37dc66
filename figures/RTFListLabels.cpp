#include "figures/RTFListLabels.h"

#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/formats/RtRtfReader.h"
#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/TextHeader.h"

#include <utility>
#include <vector>

namespace {

// Whether the RTF may number a paragraph: a list reference ("\ls") or a
// numbering group ("\pn..."). Other words that start so only cost a reading.
bool MayHoldLists(std::string_view rtf) {
    return rtf.find("\\ls") != std::string_view::npos || rtf.find("\\pn") != std::string_view::npos;
}

}  // namespace

void TRTFListLabels::Read(std::string_view rtf) {
    Clear();
    if (!MayHoldLists(rtf)) return;
    if (rtf.size() > kMaxReadBytes) {
        labelTextsDrawn_ = true;
        return;
    }
    static const bool formatsRegistered = (RegisterRtFormatClasses(), true);
    (void)formatsRegistered;
    TRtRTFTextIo text;
    text.Header().RichMode = true;
    text.FreeAllParagraphs(true);
    TRtRtfReader reader;
    std::vector<std::pair<int32_t, int64_t>> starts;
    reader.ParagraphStarts = &starts;
    text.FixedReader = &reader;
    TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
    try {
        // What a damaged text reads up to its damage is numbered as the editor shows it.
        text.LoadFromStream(in);
    } catch (...) {
        return;  // the editor reads nothing of it either: no paragraph is numbered
    }
    std::unordered_map<int32_t, int64_t> startOf(starts.begin(), starts.end());
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        const auto start = p->numberStyle ? startOf.find(p->uniqueId) : startOf.end();
        if (start == startOf.end()) continue;
        TRtRTFNumberingStyle* style = nullptr;
        const std::string number = text.GetNumberText(p, style);
        if (number.empty()) continue;
        TRTFListLabel& label = labels_[size_t(start->second)];
        label.Letters = NumberLettersInTextFont(style, number);
        if (NumberInItsOwnFont(style)) {
            label.OwnFont = style->Font;
            label.OwnBytes = number;
        }
        label.Follow = style ? style->Follow : rtFollowTab;
    }
}

const TRTFListLabel* TRTFListLabels::At(size_t offset) const {
    const auto found = labels_.find(offset);
    return found == labels_.end() ? nullptr : &found->second;
}
