#include "core/memory/HugePageMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

bool AllZero(const HugePageMapping& mapping) {
    return std::all_of(mapping.Data(), mapping.Data() + mapping.Size(),
                       [](char c) { return c == 0; });
}

class HugePageMappingOfSize : public testing::TestWithParam<size_t> {};

// Below, at and past a huge page, where a system may back the mapping with large pages that
// are larger than asked for: the size stays the one asked for in whole small pages.
TEST_P(HugePageMappingOfSize, IsZeroedWritableAndSizedInSmallPages) {
    const size_t bytes = GetParam();
    HugePageMapping mapping(bytes);
    ASSERT_NE(mapping.Data(), nullptr);
    EXPECT_EQ(mapping.Size(), (bytes + 4095) / 4096 * 4096);
    EXPECT_TRUE(AllZero(mapping));
    mapping.Data()[0] = 1;
    mapping.Data()[mapping.Size() - 1] = 1;
    EXPECT_EQ(mapping.Data()[mapping.Size() - 1], 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugePageMappingOfSize,
                         testing::Values(size_t{1}, size_t{4096}, HugePageMapping::kHugePageBytes,
                                         5 * HugePageMapping::kHugePageBytes / 2 + 123));

TEST(HugePageMapping, MovesItsMemoryAndLeavesTheSourceEmpty) {
    HugePageMapping first(8192);
    first.Data()[8191] = 'x';
    HugePageMapping moved(std::move(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(first.Size(), 0u);
    ASSERT_EQ(moved.Size(), 8192u);
    EXPECT_EQ(moved.Data()[8191], 'x');

    HugePageMapping other(4096);
    other = std::move(moved);
    ASSERT_EQ(other.Size(), 8192u);
    EXPECT_EQ(other.Data()[8191], 'x');
}

}  // namespace
