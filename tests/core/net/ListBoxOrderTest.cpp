#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/net/ListBoxOrder.h"

namespace {

TEST(ListBoxOrder, SortsAlphabeticallyIgnoringCase) {
    std::vector<std::string> texts = {"wlan0",  "eth1",    "ETH0",    "Eth0",
                                      "br-lan", "9.9.9.9", "10.0.0.1"};
    SortAsListBox(texts);
    // Equal but for case: the order given. Addresses sort as text, not as numbers.
    const std::vector<std::string> expected = {"10.0.0.1", "9.9.9.9", "br-lan", "ETH0",
                                               "Eth0",     "eth1",    "wlan0"};
    EXPECT_EQ(texts, expected);
}

}  // namespace
