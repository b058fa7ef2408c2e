#include "core/store/ListMemoryBudget.h"

#include <algorithm>
#include <queue>

namespace {

// Removal goes a little below the budget, a thirty-second of it, so that the search for the
// largest lists runs once per that much new text, not at every entry; but no more than
// 16 MiB, some thousands of entries, freed in one go on the GUI thread.
constexpr size_t kSlackDivisor = 32;
constexpr size_t kMaxSlack = size_t{16} << 20;

}  // namespace

void ListMemoryBudget::KeepWithinBudget(std::vector<ListSize> lists,
                                        const RemoveOldest& removeOldest) {
    const size_t target = budget - std::min(budget / kSlackDivisor, kMaxSlack);
    std::priority_queue<ListSize> largest(std::less<ListSize>(), std::move(lists));
    while (bytes > target && !largest.empty()) {
        ListSize list = largest.top();
        largest.pop();
        // Lists of equal size lose an entry each in turn.
        list.bytes = RemoveOldestEntries(list, largest.empty() ? 0 : largest.top().bytes, target,
                                         removeOldest);
        if (list.bytes) largest.push(list);
    }
}

// Removes at least one entry, and more while the list is still the largest, holding at least
// `whileAtLeast` bytes, and the lists are over `target`; returns what the list still holds.
size_t ListMemoryBudget::RemoveOldestEntries(const ListSize& list, size_t whileAtLeast,
                                             size_t target, const RemoveOldest& removeOldest) {
    size_t left = 0;
    do {
        left = removeOldest(list.slot, list.category);
        ++earlyRemoved;
    } while (left > 0 && left >= whileAtLeast && bytes > target);
    return left;
}
