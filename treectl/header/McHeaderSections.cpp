/*
 * Keeps the sections of a header in a list whose order is the display order, and creates, moves
 * and deletes them there. Position, Index and section id are separate: a new section takes the
 * lowest free Index, a deletion deals the Indexes out again by position, and a move leaves them
 * alone. Insert, delete and move change the list first and then tell the header, which may be
 * null. The width functions work on sections that read as visible; two of them record shares of
 * the resizable width, and FitSections changes the widths themselves.
 */
#include "treectl/header/McHeaderSections.h"

#include "treectl/header/McSectionsOwner.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// The seed of new section ids: distinct for every section made in this run.
std::atomic<int32_t> nextSectionSeed{1};

}  // namespace

TMcHeaderSections::~TMcHeaderSections() { Clear(); }

TMcHeaderSection* TMcHeaderSections::CreateSection() { return new TMcHeaderSection(this); }

TMcHeaderSection* TMcHeaderSections::FindSectionByIndex(int32_t index) const {
    for (TMcHeaderSection* s : sections_) {
        if (s->index_ == index) return s;
    }
    return nullptr;
}

TMcHeaderSection* TMcHeaderSections::FindSectionById(int32_t id) const {
    for (TMcHeaderSection* s : sections_) {
        if (s->sectionId_ == id) return s;
    }
    return nullptr;
}

// The lowest index no section holds.
int32_t TMcHeaderSections::FreeIndex() const {
    // Count + 1 slots for Count sections leave at least one free, so the search below always finds
    // one. With Indexes 0, 1 and 3 there are four slots and 2 is returned; an Index outside 0 to
    // Count is passed over.
    std::vector<bool> taken(static_cast<size_t>(Count()) + 1);
    for (const TMcHeaderSection* s : sections_) {
        if (s->index_ >= 0 && s->index_ <= Count()) taken[static_cast<size_t>(s->index_)] = true;
    }
    return static_cast<int32_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
}

int32_t TMcHeaderSections::NextSectionSeed() { return nextSectionSeed.fetch_add(1); }

int32_t TMcHeaderSections::FreeSectionId(const TMcHeaderSection* section) const {
    int32_t id = NextSectionSeed();
    while (true) {
        const TMcHeaderSection* holder = FindSectionById(id);
        // A clash steps the id on without touching the seed, so later seeds have to pass this same
        // test.
        if (!holder || holder == section) return id;
        ++id;
    }
}

void TMcHeaderSections::Renumber() {
    for (int32_t p = 0; p < Count(); ++p) sections_.At(p)->index_ = p;
}

TMcHeaderSection* TMcHeaderSections::InsertSection(int32_t position) {
    // Tested before anything is created, so a bad position leaves neither a section nor an event
    // behind.
    if (position < 0 || position > Count()) sections_.Insert(position, nullptr);  // the list's index error
    TMcHeaderUpdate update(header_);
    TMcHeaderSection* section = CreateSection();
    section->collection_ = this;
    // Taken while the section is still outside the list, so its initial Index of 0 does not count
    // as used.
    section->index_ = FreeIndex();
    section->sectionId_ = FreeSectionId(section);
    sections_.Insert(position, section);
    if (header_) {
        header_->InvalidateFrom(section->index_);
        header_->DoSectionCreate(section);
    }
    return section;
}

void TMcHeaderSections::DeleteSection(TMcHeaderSection* section) {
    if (!section || PositionOf(section) < 0) throw EMcError("Invalid section");
    TMcHeaderUpdate update(header_);
    sections_.Remove(section);
    // The removal may leave a gap in the Indexes. If they stand as 2, 0, 1 in display order and
    // the section of Index 0 goes, the remaining 2, 1 become 0, 1, so Indexes remembered from
    // before no longer hold.
    Renumber();
    // The section is out of the list but still alive during this event, so the delete has to come
    // after it.
    if (header_) header_->DoSectionDelete(section);
    delete section;
    if (header_ && header_->HasWindow()) header_->InvalidateHeader();
}

void TMcHeaderSections::MoveSection(TMcHeaderSection* section, int32_t newPos) {
    const int32_t oldPos = PositionOf(section);
    if (oldPos < 0) throw EMcError("Invalid section");
    TMcHeaderUpdate update(header_);
    sections_.Move(oldPos, newPos);
    if (header_) {
        header_->DoSectionMove(section, oldPos, newPos);
        if (header_->HasWindow()) header_->InvalidateHeader();
    }
}

void TMcHeaderSections::Clear() {
    // All go: none needs to let go of its children one by one.
    for (TMcHeaderSection* s : sections_) s->collection_ = nullptr;
    while (Count() > 0) {
        TMcHeaderSection* last = sections_.At(Count() - 1);
        sections_.DeleteAt(Count() - 1);
        delete last;
    }
    sections_.Clear();
}

void TMcHeaderSections::Assign(const TMcHeaderSections& source) {
    // Without this test the next loop would delete the very sections that are to be copied.
    if (&source == this) return;
    while (Count() > 0) DeleteSection(sections_.At(0));
    // Goes through the source by Index, not by position, so a copy gets the same Index from
    // FreeIndex as its original has. An Index the source lacks still adds a section, with nothing
    // copied into it.
    for (int32_t index = 0; index < source.Count(); ++index) {
        TMcHeaderSection* copy = AddSection();
        if (const TMcHeaderSection* original = source.Item(index)) copy->Assign(*original);
    }
    if (header_) header_->SaveProportions();
}

void TMcHeaderSections::ReverseOrder() {
    // A copy of the pointers is needed because Put overwrites the list while the loop runs.
    std::vector<TMcHeaderSection*> reversed(sections_.begin(), sections_.end());
    std::reverse(reversed.begin(), reversed.end());
    for (int32_t p = 0; p < Count(); ++p) sections_.Put(p, reversed[static_cast<size_t>(p)]);
}

TMcHeaderSection* TMcHeaderSections::LastVisibleSection() const {
    if (Count() == 0) return nullptr;
    TMcHeaderSection* last = sections_.At(Count() - 1);
    return last->Visible() ? last : PrevVisibleSection(last);
}

TMcHeaderSection* TMcHeaderSections::PrevVisibleSection(const TMcHeaderSection* section) const {
    // A section at position 0, or one that is not in the list, starts the loop below 0 and gives
    // null.
    for (int32_t p = PositionOf(section) - 1; p >= 0; --p) {
        if (sections_.At(p)->Visible()) return sections_.At(p);
    }
    return nullptr;
}

// ---- geometry of the sticky layout

int32_t TMcHeaderSections::SectionsWidth() const {
    int32_t right = 0;
    for (TMcHeaderSection* s : sections_) {
        if (s->Visible()) right += s->width_;
    }
    return right;
}

int32_t TMcHeaderSections::ResizableWidth(int32_t headerWidth) const {
    int32_t width = headerWidth;
    for (TMcHeaderSection* s : sections_) {
        if (s->Visible() && !s->resizable_) width -= s->width_;
    }
    return width;
}

void TMcHeaderSections::SaveProportions(int32_t headerWidth) {
    const int32_t resizable = ResizableWidth(headerWidth);
    // Fixed and hidden sections keep the share they had, whereas InitProportions sets theirs to 0.
    // In a header of 400 with 100 taken by fixed sections, a resizable section of 150 gets 150 /
    // 300 = 0.5.
    for (TMcHeaderSection* s : sections_) {
        if (!s->resizable_ || !s->Visible()) continue;
        s->proportion_ = resizable == 0 ? 0.0f : static_cast<float>(s->width_) / static_cast<float>(resizable);
    }
}

void TMcHeaderSections::InitProportions(int32_t headerWidth) {
    int32_t resizable = ResizableWidth(headerWidth);
    // Avoids a division by zero; the share is then the width itself.
    if (resizable == 0) resizable = 1;
    for (TMcHeaderSection* s : sections_) {
        s->proportion_ = s->Visible() && s->resizable_ ? static_cast<float>(s->width_) / static_cast<float>(resizable) : 0.0f;
    }
}

void TMcHeaderSections::FitSections(TMcHeaderSection* except, int32_t clientWidth) {
    const int32_t cw = clientWidth;
    // Steps 1 and 2: take the surplus from the last sections, the resizable ones first.
    for (const bool fixedPass : {false, true}) {
        // With a client width of 300 and widths 200, 200, 50, the last section drops to 0 and the
        // middle one to 200 + 300 - 400 - 1 = 99, which makes 299. Each round either reaches that
        // total or empties a section, and an empty one is not picked again, so the loop ends.
        while (cw > 0 && SectionsWidth() >= cw) {
            TMcHeaderSection* shrink = nullptr;
            for (int32_t p = Count() - 1; p >= 0 && !shrink; --p) {
                TMcHeaderSection* s = sections_.At(p);
                // The section just changed counts as fixed here, so it gives way only after the
                // other resizable ones.
                const bool fixed = !s->resizable_ || s == except;
                if (s->Visible() && s->width_ > 0 && fixed == fixedPass) shrink = s;
            }
            if (!shrink) break;
            // Kept from the first shrinking only, so that narrowing the header again does not
            // replace the full width with a reduced one.
            if (fixedPass && shrink->savedWidth_ == -1) shrink->savedWidth_ = shrink->width_;
            // Down to cw - 1 in all, or to nothing when that is not enough.
            shrink->width_ = std::max(0, shrink->width_ + cw - SectionsWidth() - 1);
        }
    }
    // Step 3: fixed sections that gave way get their width back as room allows.
    if (SectionsWidth() < cw - 1) {
        for (int32_t p = Count() - 1; p >= 0; --p) {
            TMcHeaderSection* s = sections_.At(p);
            if (!s->Visible() || s->resizable_ || s->savedWidth_ == -1 || s->width_ >= s->savedWidth_) continue;
            // With room for 29 more, a section cut from 120 to 60 grows to 89 and the loop stops,
            // as nothing is left to hand out. With room for 99 it gets its 120 back, the saved
            // width is cleared and the next fixed section has its turn.
            s->width_ = std::min(s->width_ + cw - SectionsWidth() - 1, s->savedWidth_);
            if (s->width_ != s->savedWidth_) break;
            s->savedWidth_ = -1;
        }
    }
    // Step 4: the last resizable section takes what is left.
    if (cw <= 0) return;
    for (int32_t p = Count() - 1; p >= 0; --p) {
        TMcHeaderSection* s = sections_.At(p);
        if (!s->Visible() || !s->resizable_ || s == except) continue;
        s->width_ = std::max(0, s->width_ + cw - SectionsWidth() - 1);
        break;
    }
}
