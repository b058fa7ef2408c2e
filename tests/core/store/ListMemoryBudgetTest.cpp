#include "core/store/ListMemoryBudget.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

constexpr size_t kKiB = size_t{1} << 10;
constexpr size_t kMiB = size_t{1} << 20;

// Log lists that are only sizes: each entry its byte count, newest at the front. What a store
// would need hundreds of megabytes for, these hold in a few numbers.
class SizedLists {
  public:
    SizedLists(ListMemoryBudget& budget, int lists, int entries, size_t entryBytes)
        : budget(budget), entries(lists), bytes(lists) {
        for (int list = 0; list < lists; ++list) {
            for (int n = 0; n < entries; ++n) Add(list, entryBytes);
        }
    }

    void KeepWithinBudget() {
        std::vector<ListMemoryBudget::ListSize> sizes;
        for (int list = 0; list < static_cast<int>(bytes.size()); ++list) {
            if (bytes[list]) sizes.push_back({bytes[list], list, LogCategory::Firewall});
        }
        budget.KeepWithinBudget(sizes,
                                [this](int slot, LogCategory) { return RemoveOldest(slot); });
    }

    size_t EntriesLeft() const {
        size_t left = 0;
        for (const std::deque<size_t>& list : entries) left += list.size();
        return left;
    }

  private:
    void Add(int list, size_t entryBytes) {
        entries[list].push_front(entryBytes);
        budget.Count(bytes[list], bytes[list] + entryBytes);
        bytes[list] += entryBytes;
    }

    size_t RemoveOldest(int list) {
        EXPECT_FALSE(entries[list].empty()) << "removal from an empty list " << list;
        if (entries[list].empty()) return 0;
        budget.Count(bytes[list], bytes[list] - entries[list].back());
        bytes[list] -= entries[list].back();
        entries[list].pop_back();
        return bytes[list];
    }

    ListMemoryBudget& budget;
    std::vector<std::deque<size_t>> entries;
    std::vector<size_t> bytes;
};

// Removal goes a thirty-second of the budget below it, never more than 16 MiB, and stops as
// soon as it is there; a budget of nothing empties every list.
TEST(ListMemoryBudget, RemovalStopsASlackBelowTheBudgetOfAtMost16MiB) {
    struct Case {
        size_t budget;
        size_t entryBytes;
        int entriesPerList;
        size_t target;
    };
    const Case cases[] = {
        {320 * kKiB, kKiB, 200, 310 * kKiB},
        {512 * kMiB, kMiB, 300, 496 * kMiB},    // the slack is exactly 16 MiB here
        {1024 * kMiB, kMiB, 520, 1008 * kMiB},  // a thirty-second would be 32 MiB
        {0, 100, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        ListMemoryBudget budget(c.budget);
        SizedLists lists(budget, 3, c.entriesPerList, c.entryBytes);
        ASSERT_TRUE(budget.Exceeded());
        const size_t before = budget.Bytes();

        lists.KeepWithinBudget();
        EXPECT_EQ(budget.Bytes(), c.target);
        EXPECT_EQ(budget.EarlyRemoved(), (before - c.target) / c.entryBytes);
        EXPECT_EQ(lists.EntriesLeft(), c.target / c.entryBytes);
    }
}

}  // namespace
