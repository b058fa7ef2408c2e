#include "memory/MemoryBudget.h"

#include <unistd.h>

namespace {

// For a system that does not tell its memory: what a small machine can spare.
constexpr size_t kFallbackBudget = size_t{1} << 30;

}  // namespace

size_t MemoryBudgetBytes(uint32_t megabytes) {
    return megabytes == 0 ? DefaultMemoryBudget() : static_cast<size_t>(megabytes) << 20;
}

size_t DefaultMemoryBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageBytes <= 0) return kFallbackBudget;
    return static_cast<size_t>(pages) * static_cast<size_t>(pageBytes) / 4;
}
