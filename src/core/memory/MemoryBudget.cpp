#include "core/memory/MemoryBudget.h"

#include "core/memory/PhysicalMemory.h"

namespace {

// For a system that does not tell its memory: what a small machine can spare.
constexpr size_t kFallbackBudget = size_t{1} << 30;

}  // namespace

size_t MemoryBudgetBytes(uint32_t megabytes) {
    return megabytes == 0 ? DefaultMemoryBudget() : static_cast<size_t>(megabytes) << 20;
}

size_t DefaultMemoryBudget() {
    const std::optional<uint64_t> physical = PhysicalMemoryBytes();
    return physical ? static_cast<size_t>(*physical / 4) : kFallbackBudget;
}
