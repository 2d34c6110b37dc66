// The pointer list and the pointer stack of the tree control: growth and
// shrinking in their steps, index errors, moves of single items and blocks,
// ranges leaving with their delete events, owned objects; the gap list of
// children and of all items: runs of changes at one place.
#include "FakeTreeHost.h"

#include "treectl/items/McFlatList.h"
#include "treectl/support/McGapList.h"
#include "treectl/support/McList.h"
#include "treectl/support/McSearchKey.h"
#include "treectl/support/McStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A list of the letters a, b, c ... as pointers into one string.
class Letters {
public:
    explicit Letters(const std::string& letters) : text_(letters) {
        for (char& c : text_) list.Add(&c);
    }
    std::string Order() const {
        std::string s;
        for (void* p : list) s += *static_cast<char*>(p);
        return s;
    }
    void* At(char c) { return &text_[text_.find(c)]; }
    TMcList list;

private:
    std::string text_;
};

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EMcListError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(McList, GrowsAndShrinksInStepsOf256) {
    TMcList list;
    int dummy = 0;
    for (int i = 0; i < 256; ++i) list.Add(&dummy);
    EXPECT_EQ(list.Capacity(), 256);
    list.Add(&dummy);
    EXPECT_EQ(list.Capacity(), 512);
    list.Delete(0);
    EXPECT_EQ(list.Capacity(), 512) << "256 items: not below 512 - 256";
    list.Remove(&dummy);
    EXPECT_EQ(list.Count(), 255);
    EXPECT_EQ(list.Capacity(), 256);
    list.DeleteRange(0, 199);  // 55 items are not below 256 - 256
    EXPECT_EQ(list.Capacity(), 256);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(McList, IndexErrorsNameTheOffendingIndex) {
    Letters l("abc");
    int x = 0;
    l.list.Insert(3, &x);  // Insert(Count) appends
    EXPECT_EQ(l.list.Last(), &x);
    const struct {
        const char* what;
        std::function<void()> action;
        std::string message;
    } cases[] = {
        {"insert past the end", [&] { l.list.Insert(5, &x); }, "List index [5] out of bounds..."},
        {"get", [&] { l.list.Get(4); }, "List index [4] out of bounds..."},
        {"negative put", [&] { l.list.Put(-1, &x); }, "List index [-1] out of bounds..."},
        {"search start", [&] { l.list.IndexOfFrom(4, &x); }, "List index [4] out of bounds..."},
        {"move target", [&] { l.list.Move(0, 4); }, "List index [4] out of bounds..."},
        {"range last", [&] { l.list.DeleteRange(1, 7); }, "List index [7] out of bounds..."},
        {"range last before first", [&] { l.list.DeleteRange(2, 1); }, "List index [1] out of bounds..."},
        {"capacity below count", [&] { l.list.SetCapacity(2); }, "List index [2] out of bounds..."},
        {"count too large", [&] { l.list.SetCount(TMcList::kMaxCapacity + 1); },
         "List index [134217728] out of bounds..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf(c.action), c.message) << c.what;
        EXPECT_EQ(l.Order().size(), 4u) << c.what << ": the list is unchanged";
    }
}

TEST(McList, MoveRangeTable) {
    const struct {
        int first, last, dest;
        std::string after;
    } cases[] = {
        {2, 4, 7, "abfgcdeh"},  // forward: the block stands before h
        {5, 6, 1, "afgbcdeh"},  // backward: the block stands before b
        {3, 3, 0, "dabcefgh"},
        {0, 6, 7, "abcdefgh"},  // before the item just after: nothing moves
        {4, 4, 4, "abcdefgh"},  // first = dest
    };
    for (const auto& c : cases) {
        Letters l("abcdefgh");
        l.list.MoveRange(c.first, c.last, c.dest);
        EXPECT_EQ(l.Order(), c.after) << c.first << ".." << c.last << " -> " << c.dest;
    }
    Letters l("abcdefgh");
    EXPECT_EQ(MessageOf([&] { l.list.MoveRange(2, 4, 3); }), "List index [3] out of bounds...");
    EXPECT_EQ(MessageOf([&] { l.list.MoveRange(2, 9, 0); }), "List index [9] out of bounds...");
    EXPECT_EQ(l.Order(), "abcdefgh");
    l.list.Move(0, 7);
    EXPECT_EQ(l.Order(), "bcdefgha");
}

TEST(McList, ItemsLeaveWithTheirDeleteEvent) {
    Letters l("abcde");
    std::string left;
    l.list.OnDelete = [&](TMcList& sender, void* item) {
        EXPECT_EQ(&sender, &l.list);
        left += *static_cast<char*>(item);
    };
    l.list.DeleteRange(1, 2);
    EXPECT_EQ(left, "bc");
    EXPECT_EQ(l.Order(), "ade");
    left.clear();
    l.list.Put(0, l.At('b'));
    l.list.Put(1, nullptr);
    l.list.Put(1, l.At('c'));  // nil leaves without an event
    EXPECT_EQ(left, "ad");
    int absent = 0;
    EXPECT_EQ(l.list.Remove(&absent), -1);
    left.clear();
    l.list.Clear();
    EXPECT_EQ(left, "bce");
}

struct Counted {
    explicit Counted(int& alive, bool raise = false) : alive_(alive), raise_(raise) { ++alive_; }
    ~Counted() noexcept(false) {
        --alive_;
        if (raise_) throw std::runtime_error("failing object");
    }
    int& alive_;
    bool raise_;
};

TEST(McList, OwnedObjectsAreFreedByDeleteAndClearOnly) {
    int alive = 0;
    TMcList list;
    list.OwnObjects<Counted>();
    for (int i = 0; i < 5; ++i) list.Add(new Counted(alive, i == 1));
    void* kept = list.Get(4);
    list.Remove(kept);  // Remove never frees
    void* ranged = list.Get(3);
    list.DeleteRange(3, 3);  // nor does DeleteRange
    EXPECT_EQ(alive, 5);
    delete static_cast<Counted*>(kept);
    delete static_cast<Counted*>(ranged);
    list.Delete(0);
    EXPECT_EQ(alive, 2);
    list.Clear();  // one destructor raises; the other is still freed
    EXPECT_EQ(alive, 0);
}

TEST(McList, SetCountAndAssign) {
    Letters l("abc");
    l.list.SetCount(5);
    EXPECT_EQ(l.list.Get(4), nullptr);
    l.list.SetCount(2);
    EXPECT_EQ(l.Order(), "ab");
    TMcList copy;
    int x = 0;
    copy.Add(&x);
    copy.Assign(l.list);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Capacity(), l.list.Capacity());
    EXPECT_EQ(copy.IndexOf(l.At('b')), 1);
    EXPECT_EQ(copy.IndexOfFrom(1, l.At('a')), -1);
}

// The tree's list of all items keeps a gap where it was changed last; read
// through it, it must always be what a plain vector under the same changes
// holds, with the search keys of the texts beside the items: runs of
// inserts at one place, inserts elsewhere, ranges deleted, blocks moved,
// the count set, past many moves of the gap and growths.
TEST(McFlatList, AgreesWithAPlainVectorUnderChangesAnywhere) {
    std::mt19937 random(7);
    auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1))); };
    FakeTreeHost host;
    std::vector<std::unique_ptr<TMcTreeItem>> made;
    auto item = [&] {
        made.push_back(std::make_unique<TMcTreeItem>(host));
        made.back()->SetText(std::string(1, static_cast<char>('a' + made.size() % 26)) + "x");
        return made.back().get();
    };
    TMcFlatList list;
    std::vector<TMcTreeItem*> model;
    for (int step = 0; step < 3000; ++step) {
        const int32_t count = static_cast<int32_t>(model.size());
        switch (random() % 6) {
        case 0:
        case 1: {  // a run of items at one place, as a folder's children come
            int32_t at = below(count + 1);
            for (int32_t k = below(40); k >= 0; --k, ++at) {
                model.insert(model.begin() + at, item());
                list.Insert(at, model[static_cast<size_t>(at)]);
            }
            break;
        }
        case 2:
            model.push_back(item());
            list.Add(model.back());
            break;
        case 3:
            if (count > 0) {
                const int32_t first = below(count), last = std::min(count - 1, first + below(30));
                list.DeleteRange(first, last);
                model.erase(model.begin() + first, model.begin() + last + 1);
            }
            break;
        case 4:
            if (count > 2) {
                const int32_t first = below(count - 1), last = first + below(std::min(5, count - first - 1));
                int32_t dest = below(count);
                if (dest >= first && dest <= last) dest = last + 1 < count ? last + 1 : 0;
                if (dest == last + 1) break;  // before the next item: nothing moves
                list.MoveRange(first, last, dest);
                if (dest < first) std::rotate(model.begin() + dest, model.begin() + first, model.begin() + last + 1);
                else std::rotate(model.begin() + first, model.begin() + last + 1, model.begin() + dest);
            }
            break;
        default:
            if (count > 0 && random() % 8 == 0) {
                const int32_t to = below(count + 3);
                list.SetCount(to);
                model.resize(static_cast<size_t>(to), nullptr);
                for (int32_t i = count; i < to; ++i) {
                    model[static_cast<size_t>(i)] = item();
                    list.Put(i, model[static_cast<size_t>(i)]);
                }
            } else if (count > 0) {
                const int32_t at = below(count);
                model[static_cast<size_t>(at)]->SetText("Ω");
                list.TextChanged(at);
            }
            break;
        }
        ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size())) << "step " << step;
        for (int32_t i = 0; i < list.Count(); ++i) {
            ASSERT_EQ(list.At(i), model[static_cast<size_t>(i)]) << "step " << step;
            ASSERT_EQ(list.KeyAt(i), McSearchKeyOf(model[static_cast<size_t>(i)]->Text())) << step;
        }
    }
    ASSERT_GT(list.Count(), 100);
    const int32_t probe = list.Count() / 2;
    EXPECT_EQ(list.IndexNear(model[static_cast<size_t>(probe)], probe + 9), probe);
    EXPECT_EQ(list.IndexOf(model.back()), list.Count() - 1);
    EXPECT_EQ(list.IndexNear(nullptr, 0), -1);
    EXPECT_EQ(std::vector<TMcTreeItem*>(list.begin(), list.end()), model);
    const uint64_t wanted = McSearchKeyOf(model[static_cast<size_t>(probe)]->Text());
    const auto firstWanted = std::find_if(model.begin() + probe / 2, model.end(),
                                          [&](TMcTreeItem* i) { return McSearchKeyOf(i->Text()) == wanted; });
    EXPECT_EQ(list.FindKey(probe / 2, [&](uint64_t key, int32_t at) { return key == wanted && at >= probe / 2; }),
              static_cast<int32_t>(firstWanted - model.begin()));
    EXPECT_EQ(MessageOf([&] { list.Insert(list.Count() + 1, nullptr); }),
              "List index [" + std::to_string(list.Count() + 1) + "] out of bounds...");
    EXPECT_EQ(MessageOf([&] { (void)list[-1]; }), "List index [-1] out of bounds...");
}

// A value that counts how often lists move it.
struct Moving {
    int32_t value = 0;
    static inline int64_t moves = 0;
    Moving() = default;
    explicit Moving(int32_t v) : value(v) {}
    Moving(const Moving& other) : value(other.value) { ++moves; }
    Moving& operator=(const Moving& other) {
        value = other.value;
        ++moves;
        return *this;
    }
    bool operator==(const Moving& other) const { return value == other.value; }
};

// A level of a hundred thousand children takes a thousand more at its
// front, one after every other one of them, a thousand in its middle each
// before the last, loses every other one of a thousand from its front on
// and a thousand at its front: each run moves the values behind it once,
// not once a value; and a value remembered before a run is found where the
// run put it (at once when the run went one way).
TEST(McGapList, ARunOfChangesAtOnePlaceMovesTheRestOnce) {
    constexpr int32_t kLevel = 100000, kRun = 1000;
    TMcGapList<Moving> list;
    std::vector<int32_t> model;
    for (int32_t i = 0; i < kLevel; ++i) {
        list.Add(Moving(i));
        model.push_back(i);
    }
    struct Run {
        const char* what;
        std::function<int32_t(int32_t k)> at;  // where the k-th value goes in or out
        bool insert;
        bool oneWay;
    };
    const Run runs[] = {
        {"at the front, one after another", [](int32_t k) { return k; }, true, true},
        {"one in after every other one, from the front on", [](int32_t k) { return 2 * k + 1; }, true, true},
        {"in the middle, each before the last", [](int32_t) { return kLevel / 2; }, true, false},
        {"every other one out, from the front on", [](int32_t k) { return k; }, false, true},
        {"out at the front", [](int32_t) { return 0; }, false, true},
    };
    int32_t next = kLevel;
    for (const Run& run : runs) {
        const int32_t probe = model[static_cast<size_t>(kLevel - 10)];
        const int32_t probeHint = static_cast<int32_t>(std::find(model.begin(), model.end(), probe) - model.begin());
        Moving::moves = 0;
        for (int32_t k = 0; k < kRun; ++k) {
            const int32_t at = run.at(k);
            if (run.insert) {
                list.Insert(at, Moving(next));
                model.insert(model.begin() + at, next++);
            } else {
                list.Delete(at);
                model.erase(model.begin() + at);
            }
        }
        EXPECT_LE(Moving::moves, list.Count() + 2 * kRun) << run.what;
        ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size())) << run.what;
        for (int32_t i = 0; i < list.Count(); ++i) ASSERT_EQ(list.At(i).value, model[static_cast<size_t>(i)]) << run.what;
        const int32_t now = static_cast<int32_t>(std::find(model.begin(), model.end(), probe) - model.begin());
        if (run.oneWay) EXPECT_EQ(list.Shifted(probeHint), now) << run.what;
        EXPECT_EQ(list.Find(Moving(probe), probeHint), now) << run.what;
    }
    EXPECT_EQ(list.Find(Moving(-1), 5), -1);
}

// Values taken out far from the gap in any order only mark their places
// until Settle: read by position, searched, walked and changed meanwhile,
// the list answers what a plain vector under the same changes holds; a
// place remembered stays put while values are only marked and, after the
// closing pass, is found where the pass moved it; and the pass moves each
// value behind the first marked place once.
TEST(McGapList, MarkedRemovalsAnswerAsAPlainVectorAndCloseInOnePass) {
    constexpr int32_t kLevel = 16000;
    std::mt19937 random(23);
    auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1))); };
    TMcGapList<Moving> list;
    std::vector<int32_t> model;
    int32_t next = 0;
    for (; next < kLevel; ++next) {
        list.Add(Moving(next));
        model.push_back(next);
    }
    auto indexOf = [&](int32_t value) {
        const auto found = std::find(model.begin(), model.end(), value);
        return found == model.end() ? -1 : static_cast<int32_t>(found - model.begin());
    };
    struct Remembered {
        int32_t value;
        int32_t place;
    };
    std::vector<Remembered> remembered;
    for (int step = 0; step < 1500; ++step) {
        const std::string what = "step " + std::to_string(step);
        const int32_t count = static_cast<int32_t>(model.size());
        const uint32_t kind = random() % 20;
        if (kind < 12) {  // out at random, one or a few
            const int32_t first = below(count), last = std::min(count - 1, first + (kind == 0 ? below(5) : 0));
            if (kind % 2) list.DeleteMarkedFromPlace(list.PlaceOf(first), last - first + 1);
            else list.DeleteMarked(first, last);
            model.erase(model.begin() + first, model.begin() + last + 1);
        } else if (kind < 14) {  // remembered where it stands now
            const int32_t value = model[static_cast<size_t>(below(count))];
            int32_t place = -1;
            ASSERT_EQ(list.Locate(Moving(value), place), indexOf(value)) << what;
            remembered.push_back({value, place});
        } else if (kind == 14) {
            const int32_t at = below(count);
            list.Put(at, Moving(next));
            model[static_cast<size_t>(at)] = next++;
        } else if (kind == 15 && random() % 4 == 0) {  // in, which closes the marked places first
            const int32_t at = below(count + 1);
            list.Insert(at, Moving(next));
            model.insert(model.begin() + at, next++);
        } else if (kind == 16 && random() % 4 == 0) {
            const bool marked = list.Marking();
            list.Settle();
            for (Remembered& r : remembered) {
                if (!marked || indexOf(r.value) < 0) continue;
                EXPECT_EQ(list.Shifted(r.place), indexOf(r.value)) << what << ": a place remembered while marking";
                r.place = list.Shifted(r.place);
            }
        } else if (kind == 17) {
            const int32_t from = below(count), wanted = model[static_cast<size_t>(below(count))];
            const int32_t found = indexOf(wanted);
            EXPECT_EQ(list.FindFrom(from, [&](const Moving& m) { return m.value == wanted; }), found >= from ? found : -1)
                << what;
            EXPECT_EQ(list.IndexOf(Moving(wanted)), found) << what;
        }
        ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size())) << what;
        if (!model.empty()) {
            ASSERT_EQ(list.Last().value, model.back()) << what;
            ASSERT_TRUE(list.HoldsAt(list.LastPlace(), Moving(model.back()))) << what;
        }
        for (int k = 0; k < 20; ++k) {
            const int32_t at = below(list.Count());
            ASSERT_EQ(list.At(at).value, model[static_cast<size_t>(at)]) << what << " at " << at;
        }
        for (Remembered& r : remembered) {
            const int32_t now = indexOf(r.value);
            if (now >= 0 && list.Marking()) EXPECT_TRUE(list.HoldsAt(r.place, Moving(r.value))) << what;
            ASSERT_EQ(list.Locate(Moving(r.value), r.place), now) << what;
        }
        std::erase_if(remembered, [&](const Remembered& r) { return indexOf(r.value) < 0 || random() % 8 == 0; });
        if (step % 300 == 0) {
            std::vector<int32_t> walked;
            for (const Moving& m : list) walked.push_back(m.value);
            ASSERT_EQ(walked, model) << what;
        }
    }
    // Far from the gap and far from one another: each marked; the pass moves
    // every value behind the first place once.
    list.Settle();
    const int32_t before = list.Count();
    list.Add(Moving(next));  // the gap at the end
    model.push_back(next++);
    Moving::moves = 0;
    for (int32_t k = 0; k < 2000; ++k) {
        const int32_t at = below(list.Count() / 2);
        list.DeleteMarked(at, at);
        model.erase(model.begin() + at);
    }
    EXPECT_TRUE(list.Marking());
    EXPECT_EQ(Moving::moves, 0) << "marking moves nothing";
    list.Settle();
    EXPECT_LE(Moving::moves, before + 1) << "one pass, not a move of the rest for each";
    EXPECT_FALSE(list.Marking());
    ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size()));
    for (int32_t i = 0; i < list.Count(); ++i) ASSERT_EQ(list.At(i).value, model[static_cast<size_t>(i)]);
    EXPECT_THROW(list.DeleteMarked(list.Count(), list.Count()), EMcListError);
    EXPECT_THROW(list.DeleteMarked(3, 2), EMcListError);
}

TEST(McStack, GrowsByItsRuleAndHalvesWhenLessThanHalfIsUsed) {
    TMcStack stack;
    int items[9];
    std::vector<int32_t> capacities;
    for (int& i : items) {
        stack.Push(&i);
        capacities.push_back(stack.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 12}));
    EXPECT_EQ(stack.Pop(), &items[8]);
    EXPECT_EQ(stack.Capacity(), 12) << "8 of 12 is not below half";
    for (int i = 7; i >= 5; --i) EXPECT_EQ(stack.Pop(), &items[i]);
    EXPECT_EQ(stack.Count(), 5);
    EXPECT_EQ(stack.Capacity(), 6);
    for (int i = 0; i < 100; ++i) stack.Push(items);
    EXPECT_EQ(stack.Capacity(), 115) << "6 +4 +16 +16 +16 +16, then a quarter: +18 +23";
    while (stack.Count() > 0) stack.Pop();
    try {
        stack.Pop();
        ADD_FAILURE() << "no error";
    } catch (const EMcStackError& e) {
        EXPECT_STREQ(e.Message(), "McStack is empty.");
    }
    stack.Push(items);
    EXPECT_THROW(stack.SetCapacity(0), EMcStackError);
    EXPECT_THROW(stack.SetCapacity(TMcStack::kMaxCapacity + 1), EMcStackError);
}

}  // namespace
