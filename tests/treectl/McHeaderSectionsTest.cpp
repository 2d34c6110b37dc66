// Header sections and their collection without a header: numbering,
// moving, the setters' rules, copying, and the sections' stream with its
// earlier versions and damaged input.
#include "treectl/header/McHeaderSections.h"

#include "foundation/LittleEndian.h"
#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Writes the Index of the sections in the order of their positions, so "120" means that Index 1
// stands first. The string can be read digit by digit only while there are at most ten sections.
std::string Indexes(const TMcHeaderSections& sections) {
    std::string s;
    for (int32_t p = 0; p < sections.Count(); ++p) s += std::to_string(sections.ItemByPos(p)->Index());
    return s;
}

std::vector<uint8_t> Saved(const TMcHeaderSections& sections) {
    TMemoryStream s;
    sections.SaveToStream(s);
    return s.Bytes();
}

void Load(TMcHeaderSections& sections, const std::vector<uint8_t>& bytes) {
    TMemoryStream s(bytes);
    sections.LoadFromStream(s);
}

// A section has two numbers: Index, its lasting number, by which Item finds it, and Position, its
// place on screen, by which ItemByPos finds it. Moving changes positions, while deleting closes
// the gap in the indexes.
TEST(McHeaderSections, IndexesAndPositions) {
    TMcHeaderSections sections;
    for (const char* name : {"Name", "Größe", "Typ"}) sections.AddSection()->SetText(name);
    EXPECT_EQ(Indexes(sections), "012");
    EXPECT_NE(sections.Item(0)->SectionId(), sections.Item(1)->SectionId());
    // "Typ" had Index 2 and moves down to 1, so the section added next receives 2 again.
    sections.DeleteSection(sections.Item(1));
    EXPECT_EQ(Indexes(sections), "01");
    EXPECT_EQ(sections.Item(1)->Text(), "Typ");
    EXPECT_EQ(sections.AddSection()->Index(), 2);
    sections.MoveSection(sections.ItemByPos(0), 2);
    EXPECT_EQ(Indexes(sections), "120") << "moving keeps every Index";
    EXPECT_EQ(sections.Item(0)->Position(), 2);
    // The new section stands first but takes the next free Index, 3; inserting does not renumber
    // the others.
    sections.InsertSection(0)->SetText("first");
    EXPECT_EQ(Indexes(sections), "3120");
    EXPECT_THROW(sections.DeleteSection(nullptr), EMcError);
    // A section that belongs to no collection reports position -1, and the collection refuses to
    // delete it just as it refuses null.
    TMcHeaderSection stranger;
    EXPECT_THROW(sections.DeleteSection(&stranger), EMcError);
    EXPECT_EQ(stranger.Position(), -1);
    EXPECT_THROW(sections.InsertSection(9), EMcListError);
    EXPECT_EQ(sections.Count(), 4);
}

TEST(McHeaderSections, SetterRules) {
    TMcHeaderSections sections;
    TMcHeaderSection* a = sections.AddSection();
    TMcHeaderSection* b = sections.AddSection();
    TMcHeaderSection* c = sections.AddSection();
    // Sorting by b takes the sort mark from a, so a setter on one section can change another one
    // in the same collection.
    a->SetSortMode(TMcSSortMode::hsmAscend);
    b->SetSortMode(TMcSSortMode::hsmDescend);
    EXPECT_EQ(a->SortMode(), TMcSSortMode::hsmNone) << "one sorted section per header";
    b->SetParentSection(a);
    c->SetParentSection(b);
    // a is already the ancestor of c through b, so accepting this would close a ring of parents.
    a->SetParentSection(c);
    EXPECT_EQ(a->ParentSection(), nullptr) << "a descendant is refused as parent";
    // Making a section its own parent is refused as well, and the earlier parent stays in place.
    b->SetParentSection(b);
    EXPECT_EQ(b->ParentSection(), a);
    // Visible is not just the section's own flag: it also depends on the parents above it, which
    // have to be expanded.
    EXPECT_FALSE(b->Visible()) << "a child of a parent that is not expanded";
    a->SetExpanded(true);
    EXPECT_FALSE(a->Expanded()) << "only an expandable section expands";
    a->SetExpandable(true);
    a->SetExpanded(true);
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(c->Visible()) << "b is not expanded";
    a->SetVisible(false);
    EXPECT_FALSE(c->Visible());
    // Taking away Expandable also detaches the children; b is left as a section without a parent.
    a->SetExpandable(false);
    EXPECT_EQ(b->ParentSection(), nullptr) << "children lose a parent that stops being expandable";
    // Filter and lookup exclude each other, and the one switched on last wins.
    a->SetFilterEnabled(true);
    a->SetLookupEnabled(true);
    EXPECT_FALSE(a->FilterEnabled());
    a->SetMinWidth(50);
    // A new limit pulls the present width inside it: the default of 120 becomes 100.
    a->SetMaxWidth(100);
    EXPECT_EQ(a->Width(), 100);
    a->SetWidth(30);
    a->SetWidth(130);
    EXPECT_EQ(a->Width(), 100) << "widths outside the limits are dropped";
    // Giving a section its own colour ends its use of the parent's colour.
    a->SetColor(0x123456);
    EXPECT_FALSE(a->ParentColor());
    // The history has the latest text first and holds a text once. After "eins" and "zwei" it is
    // {zwei, eins}, and the repeated "eins" moves to the front.
    a->RememberLookup("eins");
    a->RememberLookup("zwei");
    a->RememberLookup("eins");
    EXPECT_EQ(a->LookupHistory(), (std::vector<std::string>{"eins", "zwei"}));
}

// Assigning replaces the target's sections, so three become two.
TEST(McHeaderSections, AssignGivesExactlyTheSource) {
    TMcHeaderSections source, target;
    for (const char* name : {"A", "B"}) source.AddSection()->SetText(name);
    source.Item(1)->SetWidth(77);
    source.Item(0)->SetExpandable(true);
    // The parent has to be translated on copying: the target's section must point to the target's
    // own first section, since a pointer into the source would dangle once the source is gone.
    source.Item(1)->SetParentSection(source.Item(0));
    source.Item(1)->SetFieldName("not copied");
    for (int i = 0; i < 3; ++i) target.AddSection();
    target.Assign(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Item(1)->Text(), "B");
    EXPECT_EQ(target.Item(1)->Width(), 77);
    EXPECT_EQ(target.Item(1)->ParentSection(), target.Item(0));
    EXPECT_EQ(target.Item(1)->FieldName(), "");
}

// Fixes the byte layout. The stream begins with the marker -10 and the number of sections, four
// bytes each, so the first record starts at 8 and the offsets added after that count from the
// record.
TEST(McHeaderSections, StreamOfOneSection) {
    TMcHeaderSections sections;
    TMcHeaderSection* s = sections.AddSection();
    s->SetText("Name");
    const std::vector<uint8_t> bytes = Saved(sections);
    // The 90 bytes are 68 + (4 + 5) + (4 + 1) + 4 + 4. A C string's length includes its zero, so
    // even an empty one takes five bytes, while an empty counted string is just its length of
    // four.
    EXPECT_EQ(bytes.size(), 8u + 90u) << "head, record of 68, C strings of 9 and 5, two counted strings of 4";
    EXPECT_EQ(static_cast<int32_t>(GetLittleEndian(bytes.data(), 4)), -10);
    EXPECT_EQ(GetLittleEndian(bytes.data() + 4, 4), 1u);
    EXPECT_EQ(static_cast<int32_t>(GetLittleEndian(bytes.data() + 8 + 8, 4)), -1) << "no parent";
    EXPECT_EQ(GetLittleEndian(bytes.data() + 8 + 20, 4), 120u);
    EXPECT_EQ(GetLittleEndian(bytes.data() + 8 + 28, 4), 10000u);
    EXPECT_EQ(GetLittleEndian(bytes.data() + 8 + 68, 4), 5u);
    // The text starts behind the head, the record and its own length: 8 + 68 + 4 = 80.
    EXPECT_EQ(std::string(bytes.begin() + 80, bytes.begin() + 85), std::string("Name\0", 5));
}

// Sets values that differ from the defaults and saves them, then loads them into a collection that
// already has a section, which the load must replace.
TEST(McHeaderSections, RoundTrip) {
    TMcHeaderSections sections;
    for (const char* name : {"Name", "Größe", "Typ"}) sections.AddSection()->SetText(name);
    TMcHeaderSection* a = sections.Item(0);
    TMcHeaderSection* b = sections.Item(1);
    a->SetExpandable(true);
    a->SetExpanded(true);
    b->SetParentSection(a);
    b->SetAlignment(TMcSAlignment::hsaRight);
    b->SetFieldType(TFieldTypes::sftNumber);
    b->SetFieldName("Size");
    b->SetHint("Bytes");
    b->SetFilterEnabled(true);
    b->SetTextLayout(TTextLayout::tlBottom);
    b->SetAutoSize(true);
    b->SetColor(0x00FF00);
    // Typ goes to the front, so the positions read 2, 0, 1 and the stream has to carry Index and
    // order separately.
    sections.MoveSection(sections.Item(2), 0);
    const std::vector<uint8_t> bytes = Saved(sections);
    TMcHeaderSections copy;
    copy.AddSection()->SetText("ersetzt");
    Load(copy, bytes);
    EXPECT_EQ(Indexes(copy), "201");
    const TMcHeaderSection* B = copy.Item(1);
    EXPECT_EQ(B->Text(), "Größe");
    // The parent is written as an Index and turned back into a pointer into the copy.
    EXPECT_EQ(B->ParentSection(), copy.Item(0));
    EXPECT_EQ(B->Alignment(), TMcSAlignment::hsaRight);
    EXPECT_EQ(B->FieldType(), TFieldTypes::sftNumber);
    EXPECT_EQ(B->FieldName(), "Size");
    EXPECT_EQ(B->Hint(), "Bytes");
    EXPECT_TRUE(B->FilterEnabled() && B->AutoSize());
    EXPECT_EQ(B->TextLayout(), TTextLayout::tlBottom);
    EXPECT_EQ(B->Color(), 0x00FF00u);
    EXPECT_EQ(B->SectionId(), b->SectionId());
    // Saving the copy again gives the same bytes, which also covers fields that have no check of
    // their own above.
    EXPECT_EQ(Saved(copy), bytes);
}

// Puts streams together by hand, so that old formats can be read which SaveToStream no longer
// writes. The calls return the object and can be chained.
struct Raw {
    std::vector<uint8_t> b;
    Raw& Int(int32_t v) {
        // The value becomes unsigned before it is shifted, which keeps negative numbers well
        // defined: -4 is written as FC FF FF FF.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Raw& Bytes(std::initializer_list<uint8_t> bytes) {
        b.insert(b.end(), bytes);
        return *this;
    }
    Raw& CStr(const std::string& s) {
        // The length counts the closing zero, so "Date" is written as 5, four characters and a
        // zero.
        Int(static_cast<int32_t>(s.size() + 1));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    Raw& Str(const std::string& s) {
        Int(static_cast<int32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

// The older record is 36 bytes long and is followed by two C strings, the text and the field name.
// There is no hint in it, so the hint has to come out empty.
TEST(McHeaderSections, Version4) {
    Raw r;
    r.Int(-4).Int(1);
    // The first three numbers are the width 60 and its limits 50 and 120. The groups of four bytes
    // keep the numbers after them at offsets divisible by four.
    r.Bytes({1, 1, 0, 0}).Int(60).Int(50).Int(120).Bytes({1, 0, 2, 0}).Int(0).Bytes({5, 0, 0, 0}).Int(-1).Bytes({0, 0, 0, 0});
    r.CStr("Datum").CStr("Date");
    TMcHeaderSections sections;
    Load(sections, r.b);
    ASSERT_EQ(sections.Count(), 1);
    const TMcHeaderSection* s = sections.Item(0);
    EXPECT_EQ(s->Text(), "Datum");
    EXPECT_EQ(s->FieldName(), "Date");
    EXPECT_EQ(s->Width(), 60);
    EXPECT_EQ(s->MinWidth(), 50);
    EXPECT_EQ(s->MaxWidth(), 120);
    EXPECT_FALSE(s->Resizable());
    EXPECT_EQ(s->Alignment(), TMcSAlignment::hsaCenter);
    EXPECT_EQ(s->FieldType(), TFieldTypes::sftDate);
    EXPECT_EQ(s->ImageIndex(), -1);
    EXPECT_EQ(s->Hint(), "");
    EXPECT_TRUE(s->ParentColor());
    EXPECT_EQ(s->ParentSection(), nullptr);
}

TEST(McHeaderSections, DamagedAndStrangeStreams) {
    TMcHeaderSections sections;
    sections.AddSection()->SetText("bleibt");
    const std::vector<uint8_t> before = Saved(sections);
    TMcHeaderSections two;
    two.AddSection()->SetText("A");
    two.AddSection()->SetText("B");
    const std::vector<uint8_t> good = Saved(two);
    // The valid stream is cut off at each possible length, from nothing to one byte short, and
    // every such piece has to end in a read error.
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_THROW(Load(sections, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length))),
                     EReadError)
            << length;
    }
    std::vector<uint8_t> huge = good;
    // The count in the head claims far more sections than there is data for, which must also end
    // as a read error.
    PutLittleEndian(huge.data() + 4, 0x7FFFFFFF, 4);
    EXPECT_THROW(Load(sections, huge), EReadError);
    std::vector<uint8_t> badStyle = good;
    // This byte of the first record holds an enumerated value, and 7 is outside its range.
    badStyle[8 + 17] = 7;
    EXPECT_THROW(Load(sections, badStyle), EReadError);
    // A load that fails leaves the old sections in place, so they may be replaced only after the
    // whole stream has been read.
    EXPECT_EQ(Saved(sections), before) << "nothing changed";

    // Each the other's parent, and both with Index 5: loaded without a cycle, numbered anew.
    std::vector<uint8_t> cyclic = good;
    // The first record takes 68 bytes, then 6 for "A" with its length and zero, 5 for the empty C
    // string and 4 for each of the two counted strings, so the second one starts at 8 + 87 = 95.
    const size_t second = 8 + 68 + 6 + 5 + 4 + 4;
    // Offset 8 in a record is the parent's Index and offset 40 the section's own.
    PutLittleEndian(cyclic.data() + 8 + 8, 5, 4);
    PutLittleEndian(cyclic.data() + 8 + 40, 5, 4);
    PutLittleEndian(cyclic.data() + second + 8, 5, 4);
    PutLittleEndian(cyclic.data() + second + 40, 5, 4);
    Load(sections, cyclic);
    // The clashing indexes are replaced by the order of the records, and a parent link that would
    // close the ring is dropped.
    EXPECT_EQ(Indexes(sections), "01");
    EXPECT_EQ(sections.Item(0)->ParentSection(), nullptr);
    EXPECT_NE(sections.Item(0)->SectionId(), sections.Item(1)->SectionId());

    // The count of 3 behind the unknown marker is not acted on. Unlike damaged data, this does
    // clear the sections that were there before.
    Load(sections, Raw().Int(-7).Int(3).b);
    EXPECT_EQ(sections.Count(), 0) << "an unknown marker gives no sections and no error";
}

// Follows one set of widths through narrowing and widening. The sections fill one pixel less than
// the width given, so 301 leaves room for 300.
TEST(McHeaderSections, StickyArithmetic) {
    TMcHeaderSections sections;
    for (int32_t width : {150, 50, 100}) sections.AddSection()->SetWidth(width);
    sections.Item(1)->SetResizable(false);
    EXPECT_EQ(sections.SectionsWidth(), 300);
    // The fixed section's 50 pixels come off first: 301 - 50 = 251, which is also the divisor for
    // the proportions. A fixed section has proportion 0.
    EXPECT_EQ(sections.ResizableWidth(301), 251);
    sections.InitProportions(301);
    EXPECT_FLOAT_EQ(sections.Item(0)->Proportion(), 150.0f / 251.0f);
    EXPECT_EQ(sections.Item(1)->Proportion(), 0.0f);
    // Too narrow: the resizable ones give way first, the last one first.
    sections.FitSections(nullptr, 201);
    EXPECT_EQ(sections.Item(2)->Width(), 0);
    EXPECT_EQ(sections.Item(0)->Width(), 150);
    EXPECT_EQ(sections.SectionsWidth(), 200);
    // The room is now 100, but 150 + 50 are in use. Section 0 is the one just changed and is
    // spared at first, so the fixed section gives up its 50 and the remaining 50 come from section
    // 0.
    sections.FitSections(sections.Item(0), 101);
    EXPECT_EQ(sections.Item(1)->Width(), 0) << "then the fixed ones and the one just changed";
    // The width of a fixed section is remembered when it is squeezed, so that it can be restored;
    // -1 means that nothing is stored.
    EXPECT_EQ(sections.Item(1)->SavedWidth(), 50);
    EXPECT_EQ(sections.SectionsWidth(), 100);
    sections.FitSections(nullptr, 301);
    EXPECT_EQ(sections.Item(1)->Width(), 50) << "room again: the fixed width comes back";
    EXPECT_EQ(sections.Item(1)->SavedWidth(), -1);
    EXPECT_EQ(sections.SectionsWidth(), 300);
}

}  // namespace

// A chain of 400 sections, each the child of the one before, puts the handling of ids and parents
// to work on a deep nesting.
TEST(McHeaderSections, ManySectionsLoadWithDistinctIdsAndTheirParents) {
    TMcHeaderSections sections;
    constexpr int32_t kCount = 400;
    for (int32_t i = 0; i < kCount; ++i) {
        TMcHeaderSection* s = sections.AddSection();
        s->SetExpandable(true);
        s->SetExpanded(true);
        if (i > 0) s->SetParentSection(sections.Item(i - 1));
    }
    EXPECT_EQ(sections.ItemByPos(kCount - 1)->Index(), kCount - 1);
    std::vector<uint8_t> bytes = Saved(sections);
    // Every record claims the same id: the first keeps it, the others get their own.
    constexpr size_t kRecord = 68 + 5 + 5 + 4 + 4;
    // No texts are set, so the records all have the same length of 86 bytes and can be reached by
    // multiplying. Offset 36 in a record is the section's id.
    for (size_t r = 0; r < kCount; ++r) PutLittleEndian(bytes.data() + 8 + r * kRecord + 36, 7u, 4);
    TMcHeaderSections copy;
    Load(copy, bytes);
    ASSERT_EQ(copy.Count(), kCount);
    std::set<int32_t> ids;
    // A set drops repeated values, so it reaches 400 members only if the ids are all different.
    for (int32_t p = 0; p < kCount; ++p) ids.insert(copy.ItemByPos(p)->SectionId());
    EXPECT_EQ(ids.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(copy.ItemByPos(0)->SectionId(), 7);
    // Parents are found by Index and not by id, so the forged ids do not disturb the chain.
    EXPECT_EQ(copy.Item(kCount - 1)->ParentSection(), copy.Item(kCount - 2));
    EXPECT_EQ(copy.Item(0)->ParentSection(), nullptr);
    EXPECT_EQ(copy.AddSection()->Index(), kCount) << "the next free index";
}
