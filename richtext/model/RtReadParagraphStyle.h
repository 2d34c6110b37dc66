#pragma once
// A paragraph style as a reader found it in a file's style sheet, handed to
// the editor's style collection: its name, the names of the style it is based
// on and of the style that follows it, and the properties it sets (those of
// its based-on styles included).

#include "richtext/model/Attr.h"
#include "richtext/model/Paragraph.h"

#include <string>

struct TRtReadParagraphStyle {
    std::string name;
    std::string basedOn;  // empty when based on no style
    std::string next;     // empty when followed by itself
    TAttr attr;
    TParagraph props;  // no lines, no links
};
