/*
 * Forwards list calls to the text it refers to and keeps no strings of its own. Put, Insert,
 * Delete and Clear do not call Refresh; a caller ends a batch of them with EndUpdate.
 */
#include "richtext/layout/RtRtfStrings.h"

#include "richtext/layout/RtRTFTextIo.h"
#include "richtext/model/RtTextIoClasses.h"

int32_t TRtRtfStrings::Count() const { return text_.CountParagraphs(); }

std::string TRtRtfStrings::Get(int32_t index) const {
    // A null paragraph reads as an empty string, so the result alone does not tell it from an
    // empty paragraph.
    const TParagraph* par = text_.ParagraphByIndex(index);
    return par ? TRtRTFText::ParagraphString(par) : std::string();
}

void TRtRtfStrings::Put(int32_t index, const std::string& s) {
    text_.SetParagraphText(index, s.c_str(), nullptr, int32_t(s.size()));
}

void TRtRtfStrings::Insert(int32_t index, const std::string& s) {
    text_.InsertParagraphText(index, s.c_str(), nullptr, int32_t(s.size()));
}

void TRtRtfStrings::Delete(int32_t index) { text_.DeleteParagraphByIndex(index); }

void TRtRtfStrings::Clear() { text_.Clear(); }

void TRtRtfStrings::EndUpdate() { text_.Refresh(true); }

void TRtRtfStrings::LoadFromStream(TStream& stream) {
    text_.Clear();
    // A copy, put back on success and on an exception alike, so "AUTO" holds for this load only.
    const std::string format = text_.TextLoadFormat;
    text_.TextLoadFormat = "AUTO";
    try {
        text_.LoadFromStream(stream);
    } catch (...) {
        text_.TextLoadFormat = format;
        throw;
    }
    text_.TextLoadFormat = format;
}

void TRtRtfStrings::SaveToStream(TStream& stream) {
    std::unique_ptr<TRtCustomTextWriter> writer = text_.CreateWriter(RtIoClassNames().TextWriter);
    text_.WriteWithWriter(stream, *writer);
}
