#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/routers/RouterAddressOrder.h"

namespace {

struct OrderCase {
    const char* first;
    const char* second;
};

// Each pair in the order the routers are listed: `first` strictly before `second`.
const OrderCase kOrderedPairs[] = {
    {"127.0.0.5", "127.0.0.50"},    // text order would agree; numbers must too
    {"127.0.0.9", "127.0.0.10"},    // text order would put 10 first
    {"9.255.255.255", "10.0.0.0"},  // the first part decides before the rest
    {"10.0.0.2", "10.0.0.10"},
    {"10.0.2.0", "10.0.10.0"},
    {"10.2.0.0", "10.10.0.0"},
    {"0.0.0.0", "255.255.255.255"},
    {"192.168.1.1", "192.168.1.1x"},  // not dotted IPv4: after
                                      // every address
    {"255.255.255.255", ""},
    {"255.255.255.255", "256.0.0.1"},
    {"1.2.3.4", "1.2.3"},
    {"1.2.3.4", "gw-office"},
    {"1.2.3", "gw-office"},     // among themselves, text order
    {"010.0.0.1", "10.0.0.1"},  // one address spelt two ways: their texts decide
    {"255.255.255.255", "::"},  // IPv6 after every IPv4 address
    {"::1", "::2"},
    {"2001:db8::9", "2001:db8::10"},  // by number, not text
    {"fe80::1", "gw-office"},         // and before any other text
    {"2001:DB8::1", "2001:db8::1"},   // one address spelt two ways
};

TEST(RouterAddressOrder, PairsComeInListOrderAndNeverTheOtherWay) {
    for (const OrderCase& pair : kOrderedPairs) {
        EXPECT_TRUE(RouterAddressBefore(pair.first, pair.second))
            << pair.first << " before " << pair.second;
        EXPECT_FALSE(RouterAddressBefore(pair.second, pair.first))
            << pair.second << " after " << pair.first;
    }
}

TEST(RouterAddressOrder, NothingComesBeforeItself) {
    for (const char* text : {"10.0.0.1", "", "gw-office", "1.2.3"}) {
        EXPECT_FALSE(RouterAddressBefore(text, text)) << text;
    }
}

TEST(RouterAddressOrder, SortsAMixedListAsShown) {
    std::vector<std::string> routers = {"zeta",     "10.0.0.10", "127.0.0.50", "9.1.1.1",
                                        "10.0.0.9", "alpha",     "fd00::a",    "127.0.0.5",
                                        "1.1.1",    "::1",       "192.168.0.1"};
    std::sort(routers.begin(), routers.end(),
              [](const std::string& a, const std::string& b) { return RouterAddressBefore(a, b); });
    const std::vector<std::string> expected = {
        "9.1.1.1", "10.0.0.9", "10.0.0.10", "127.0.0.5", "127.0.0.50", "192.168.0.1",
        "::1",     "fd00::a",  "1.1.1",     "alpha",     "zeta"};
    EXPECT_EQ(routers, expected);
}

}  // namespace
