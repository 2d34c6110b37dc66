#pragma once
// TRtRtfStrings: a text seen as a list of its paragraphs' texts, as string
// lists are used elsewhere: items read and written by index, inserted and
// deleted, the whole list loaded from a stream of any known format and saved
// as plain text.

#include <cstdint>
#include <string>

class TRtRTFTextIo;
class TStream;

class TRtRtfStrings {
public:
    explicit TRtRtfStrings(TRtRTFTextIo& text) : text_(text) {}

    int32_t Count() const;
    std::string Get(int32_t index) const;
    // Replaces a paragraph's text; its characters take the current attribute.
    void Put(int32_t index, const std::string& s);
    void Insert(int32_t index, const std::string& s);
    void Delete(int32_t index);
    void Clear();
    void EndUpdate();
    void LoadFromStream(TStream& stream);
    // Raises ERtIOClassError when the plain-text writer is not registered.
    void SaveToStream(TStream& stream);

private:
    TRtRTFTextIo& text_;
};
