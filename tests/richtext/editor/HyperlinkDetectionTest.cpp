// Addresses typed into the editor become hyperlinks when the word is finished.
#include "EditorFixture.h"

#include "richtext/editor/RtCommandDispatcher.h"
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

namespace {

// The first paragraph: visible link
// characters as they are, hidden ones in brackets, others as "_".
std::string LinkAndTarget(TRtEditText& t) {
    std::string out;
    bool hidden = false;
    for (const TLine* l = t.FirstPar()->firstLine; l; l = l->next) {
        for (uint32_t i = 0; i < l->Length(); ++i) {
            const TAttr a = t.GetAttr(l, int32_t(i));
            if (a.Has(afsHidden) != hidden) out += (hidden = a.Has(afsHidden)) ? '[' : ']';
            out += a.Has(afsHyperLink) || a.Has(afsHidden) ? l->CharAt(i) : '_';
        }
    }
    return hidden ? out + ']' : out;
}

}  // namespace

TEST(HyperlinkCommand, MakesTheSelectionALinkAndRewritesItsTarget) {
    TShownEditor e;
    TRtCustomRtfEdit& edit = e.edit;
    edit.Core().TypeChars("Zorbit site");
    TRtEditText& t = edit.Text();
    std::string asked = "?";
    std::string answer = "www.zorbit.de";
    bool cancel = false;
    edit.Commands().OnAskHyperlinkTarget = [&](std::string& target) {
        asked = target;
        target = answer;
        return !cancel;
    };
    const auto run = [&] {
        uint8_t code = kRtCmdExecute;
        return edit.Commands().ExecuteCommand(code, kRtGroupFields, 3);
    };

    t.SetSelection(0, 6);
    ASSERT_TRUE(run());
    EXPECT_EQ(asked, "");
    EXPECT_EQ(LinkAndTarget(t), "Zorbit[www.zorbit.de]_____");
    EXPECT_FALSE(edit.Commands().IsCommandChecked(kRtGroupFields, 3));

    // Inside the link the box shows the old target, and the new one replaces it.
    edit.Core().CancelSelection();
    t.SetCursorToIndex(2);
    answer = "http://zorbit.de";
    run();
    EXPECT_EQ(asked, "www.zorbit.de");
    EXPECT_EQ(LinkAndTarget(t), "Zorbit[http://zorbit.de]_____");
    edit.Core().Undo();  // one step
    EXPECT_EQ(LinkAndTarget(t), "Zorbit[www.zorbit.de]_____");

    cancel = true;
    t.SetCursorToIndex(2);
    run();
    EXPECT_EQ(LinkAndTarget(t), "Zorbit[www.zorbit.de]_____");
}

TEST(HyperlinkCommand, WalksCharactersOverLinesAndParagraphs) {
    TShownEditor e;
    e.edit.Core().TypeChars("ab\rc");
    TRtEditText& t = e.edit.Text();
    TParagraph* first = t.FirstPar();
    TParagraph* second = first->next;
    ASSERT_NE(second, nullptr);
    // a, b, the first paragraph's end, c, the text's end.
    const std::vector<std::pair<TParagraph*, int32_t>> walk = {{first, 0}, {first, 1}, {first, 2}, {second, 0},
                                                               {second, 1}};
    TRtPosition at{first, first->firstLine, 0};
    for (size_t i = 1; i < walk.size(); ++i) {
        ASSERT_TRUE(TRtEditText::NextCharPos(at));
        EXPECT_EQ(at.par, walk[i].first);
        EXPECT_EQ(at.offset, walk[i].second);
    }
    EXPECT_FALSE(TRtEditText::NextCharPos(at));
    for (size_t i = walk.size() - 1; i-- > 0;) {
        ASSERT_TRUE(TRtEditText::PriorCharPos(at));
        EXPECT_EQ(at.par, walk[i].first);
        EXPECT_EQ(at.offset, walk[i].second);
    }
    EXPECT_FALSE(TRtEditText::PriorCharPos(at));
    EXPECT_EQ(TRtEditText::CharAt(first->firstLine, 1), 'b');
    EXPECT_EQ(TRtEditText::CharAt(first->firstLine, 2), '\r');
    EXPECT_EQ(TRtEditText::CharAt(nullptr, 0), '\r');
    const TAttr inside = t.AttrAt(first->firstLine, 0);
    EXPECT_EQ(t.AttrAt(first->firstLine, 9), inside);  // outside: the last one read
}
