#pragma once
// A rich text that the RTF tests fill, save as RTF and load from RTF.

#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/layout/RtRTFTextIo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The folder of the files other programs wrote, beside the test source that
// asks (whose path the compiler gives in full, unlike this header's).
inline std::filesystem::path FixtureFolder(const char* caller = __builtin_FILE()) {
    return std::filesystem::path(caller).parent_path() / "fixtures";
}

inline std::string FixtureBytes(const std::string& name, const char* caller = __builtin_FILE()) {
    std::ifstream in(FixtureFolder(caller) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TRtfText {
    TRtRTFTextIo text;
    TRtfText() {
        RegisterRtFormatClasses();
        text.Header().RichMode = true;
        text.FreeAllParagraphs(true);
        text.TextLoadFormat = text.TextSaveFormat = "RTF";
    }
    std::string Save() {
        TMemoryStream out;
        EXPECT_TRUE(text.SaveToStream(out));
        return std::string(out.Bytes().begin(), out.Bytes().end());
    }
    void Load(const std::string& rtf) {
        TMemoryStream in(std::vector<uint8_t>(rtf.begin(), rtf.end()));
        ASSERT_TRUE(text.LoadFromStream(in));
    }
    void Format(int32_t par, int32_t from, int32_t to, const TAttr& attr) {
        for (int32_t i = from; i < to; ++i) {
            int32_t at = i;
            TLine* line = TRtRTFText::LocateInParagraph(text.ParagraphByIndex(par), at);
            text.PutAttr(line, at, attr);
        }
    }
    // The attribute of a character of a paragraph.
    TAttr At(int32_t par, int32_t offset) {
        TLine* line = TRtRTFText::LocateInParagraph(text.ParagraphByIndex(par), offset);
        return text.GetAttr(line, offset);
    }
};
