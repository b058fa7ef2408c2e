#include "core/memory/HugePageMapping.h"

#include <utility>

HugePageMapping::HugePageMapping(HugePageMapping&& other) noexcept
    : data(std::exchange(other.data, nullptr)), size(std::exchange(other.size, 0)) {}

HugePageMapping& HugePageMapping::operator=(HugePageMapping&& other) noexcept {
    // The old mapping passes to `other`, whose destructor releases it.
    std::swap(data, other.data);
    std::swap(size, other.size);
    return *this;
}
