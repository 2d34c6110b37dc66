// Addresses typed into the editor become hyperlinks when the word is finished.
#include "EditorFixture.h"

#include "richtext/model/TextOptions.h"

#include <gtest/gtest.h>

namespace {

// The characters of the first paragraph that carry the hyperlink bit, others as "_".
std::string LinkMarks(TRtEditText& t) {
    std::string marks;
    for (const TLine* l = t.FirstPar()->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) marks += t.GetAttr(l, int32_t(i)).Has(afsHyperLink) ? l->CharAt(i) : '_';
    }
    return marks;
}

}  // namespace

TEST(HyperlinkDetection, MarksAddressesUpToTheNextDelimiter) {
    struct Case {
        const char* typed;
        const char* marks;
    };
    const Case cases[] = {
        {"see www.zorbit.de. now ", "____www.zorbit.de._____"},  // a trailing dot belongs to it
        {"www and www.x ", "______________"},                // no dot after "www."
        {"a@b mail ", "_________"},                          // no dot after "@"
        {"(info@zorbit.de) ", "_info@zorbit.de__"},          // without the parentheses
        {"http://host.org/a?b ", "http://host.org/a___"},
        {"mailto:me@host.org; ", "mailto:me@host.org__"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TShownEditor e;
        e.edit.Text().EditOptions |= rtAutoDetectHyperlinks;
        e.edit.Core().TypeChars(c.typed);
        EXPECT_EQ(LinkMarks(e.edit.Text()), c.marks);
    }
    TShownEditor off;
    off.edit.Core().TypeChars("www.zorbit.de ");
    EXPECT_EQ(LinkMarks(off.edit.Text()), "______________");
}
