#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/types/LogCategory.h"

// The memory the routers' log lists may hold together: a running total of what they hold, by
// EntryFootprint, and, once it is past the budget, the choice of which lists lose their oldest
// entries. It never touches a list: their owner removes each entry it is asked for and keeps
// the pages in step, so that the budget needs to know nothing of routers or views.
class ListMemoryBudget {
  public:
    // One router's list of one category and the memory it holds.
    struct ListSize {
        size_t bytes;
        int slot;
        LogCategory category;
        bool operator<(const ListSize& other) const { return bytes < other.bytes; }
    };
    // Removes the oldest entry of the list at `slot` and `category`, counts it with Count, and
    // returns the bytes that list still holds (0 once it is empty).
    using RemoveOldest = std::function<size_t(int slot, LogCategory category)>;

    explicit ListMemoryBudget(size_t bytes) : budget(bytes) {}

    void SetBudget(size_t bytes) { budget = bytes; }
    size_t Budget() const { return budget; }
    // What all lists hold now.
    size_t Bytes() const { return bytes; }
    bool Exceeded() const { return bytes > budget; }
    // Entries removed before their list's limit to stay within the budget.
    uint64_t EarlyRemoved() const { return earlyRemoved; }

    // A list that held `held` bytes holds `holds` now: the total follows.
    void Count(size_t held, size_t holds) { bytes = bytes - held + holds; }
    // Past the budget, removes the oldest entries of the largest of `lists` (every list that
    // holds memory) until the total is a little below the budget.
    void KeepWithinBudget(std::vector<ListSize> lists, const RemoveOldest& removeOldest);

  private:
    size_t RemoveOldestEntries(const ListSize& list, size_t whileAtLeast, size_t target,
                               const RemoveOldest& removeOldest);

    size_t budget;
    size_t bytes = 0;
    uint64_t earlyRemoved = 0;
};
