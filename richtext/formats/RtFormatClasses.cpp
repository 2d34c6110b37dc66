#include "richtext/formats/RtFormatClasses.h"

#include "richtext/formats/RtRtfReader.h"
#include "richtext/formats/RtRtfWriter.h"
#include "richtext/formats/RtTextReader.h"
#include "richtext/formats/RtTextWriter.h"
#include "richtext/model/RtObjectClasses.h"

#include <mutex>

void RegisterRtFormatClasses() {
    RegisterRtReaderClass<TRtTextReader>("TRtTextReader");
    RegisterRtWriterClass<TRtTextWriter>("TRtTextWriter");
    RegisterRtReaderClass<TRtRtfReader>("TRtRTFReader");
    RegisterRtWriterClass<TRtRTFWriter>("TRtRTFWriter");
    // Pictures read from RTF are kept as their bytes unless the program
    // registers a class of its own for a kind later.
    static std::once_flag pictureTypes;
    std::call_once(pictureTypes, [] {
        for (const char* extension : {".BMP", ".PNG", ".JPG", ".EMF", ".WMF"}) {
            AddObjectFileType(extension, "TRtOPictureObject");
        }
    });
}
