/*
 * Runs the shared registry contract against MemoryRegistry, with a fresh registry for each test.
 */
#include "core/settings/MemoryRegistry.h"

#include "RegistryContract.h"

namespace {

struct MemoryBackend {
    IRegistry& Registry() { return registry; }
    MemoryRegistry registry;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, RegistryContract, MemoryBackend);

}  // namespace
