// Takes any bytes as RTF to load into an empty rich text and to paste into
// one that holds text, then checks:
// - reading ends with result 0 or 5 and throws nothing;
// - the model keeps its invariants;
// - every character's font index points into the header's font table, at
//   a font with a name;
// - what the writer wrote, read back and written again, gives the same bytes,
//   from the first writing on, with the clock held still for both writings
//   (a date or time field that is not locked shows the moment it is written).
// fuzz-max-len: 8192
// fuzz-dict: rtf.dict
#include "foundation/Stream.h"
#include "richtext/formats/RtFormatClasses.h"
#include "richtext/formats/RtRtfReader.h"
#include "richtext/formats/RtRtfWriter.h"
#include "richtext/model/RtObjectField.h"
#include "richtext/model/RtRTFText.h"
#include "richtext/model/TextHeader.h"

#include <QtCore/QDateTime>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

QDateTime StillClock() { return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)); }

void CheckAttributes(const TRtRTFText& text) {
    for (const TParagraph* p = text.FirstPar(); p; p = p->next) {
        for (const TLine* l = p->firstLine; l; l = l->next) {
            for (uint32_t i = 0; i < l->Length(); ++i) {
                const TAttr a = text.GetAttr(l, int32_t(i));
                if (a.font >= kFontCount) std::abort();
                // Text in a font without a name would be written without an entry in the font table.
                if (text.Header().Fonts[a.font].name.empty()) std::abort();
            }
        }
    }
}

std::string WriteRtf(TRtRTFText& text) {
    TRtRTFWriter writer;
    writer.Text = &text;
    TMemoryStream out;
    writer.Output = &out;
    writer.ResetOutput();
    int32_t result = writer.BeginWrite();
    if (result == 0) result = writer.WriteBody();
    if (result == 0) result = writer.EndWrite();
    if (result != 0) std::abort();
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

void ReadInto(TRtRTFText& text, const uint8_t* data, size_t size, bool paste) {
    text.Header().RichMode = true;
    text.FreeAllParagraphs(true);
    TRtRtfReader reader;
    reader.Text = &text;
    reader.Header = &text.Header();
    TMemoryStream in(std::vector<uint8_t>(data, data + size));
    TParagraph* first = paste ? nullptr : text.FirstPar();
    reader.Read(in, first);
    if (reader.Result != 0 && reader.Result != 5) std::abort();
    if (paste) {
        text.FreeParagraphChain(first);
        return;
    }
    if (!text.CheckInvariants().empty()) std::abort();
    CheckAttributes(text);
}

void ReadRtf(const uint8_t* data, size_t size, bool paste) {
    TRtRTFText text;
    ReadInto(text, data, size, paste);
    if (paste) return;
    const std::string first = WriteRtf(text);
    TRtRTFText again;
    ReadInto(again, reinterpret_cast<const uint8_t*>(first.data()), first.size(), false);
    if (WriteRtf(again) != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (RegisterRtFormatClasses(), RtFieldClock = &StillClock, true);  // pictures are kept
    (void)registered;
    ReadRtf(data, size, false);
    ReadRtf(data, size, true);
    return 0;
}
