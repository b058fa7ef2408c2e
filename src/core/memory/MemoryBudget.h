#pragma once

#include <cstddef>
#include <cstdint>

// The bytes the routers' log lists may hold together: `megabytes` MiB as set, or for 0 the
// default.
size_t MemoryBudgetBytes(uint32_t megabytes);

// A quarter of the machine's physical memory: room for the lists with plenty left for the
// rest of the machine, so that a flood of long lines from many routers cannot push it into
// swapping or the out-of-memory killer.
size_t DefaultMemoryBudget();
