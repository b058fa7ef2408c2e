#pragma once

#include <cstdint>
#include <optional>

// The machine's physical memory in bytes; none when the system does not tell.
std::optional<uint64_t> PhysicalMemoryBytes();
