/*
 * Checks that a router keeps the first non-empty host name it sends, and that WM_ROUTER_NAMED is
 * posted only when that name comes after the router was already added.
 */
#include <gtest/gtest.h>

#include "StoreFakes.h"
#include "core/store/CRouterStore.h"

namespace {

class RouterHostName : public StoreTest {
  protected:
    void ReceiveFrom(const std::string& address, const std::string& host) {
        SyslogEntry entry = Entry(address, 134, "line");
        entry.host = host;
        Receive(entry);
    }
};

TEST_F(RouterHostName, TheFirstLineNamesTheRouterBeforeItIsAnnounced) {
    ReceiveFrom("10.0.0.1", "gw-office");
    ReceiveFrom("10.0.0.1", "other");
    EXPECT_EQ(store.Router(0).hostName, "gw-office");
    // The window reads the name when it lists the router: no later notice.
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_ADDED), 1);
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_NAMED), 0);
}

TEST_F(RouterHostName, ANameThatComesLaterIsTakenOnceAndAnnounced) {
    // An empty host leaves the name open, so the first router can still be named by a later line.
    // Once "late" is taken, neither "later" nor an empty host replaces it.
    ReceiveFrom("10.0.0.1", "");
    ReceiveFrom("10.0.0.2", "second");
    ReceiveFrom("10.0.0.1", "");
    EXPECT_EQ(store.Router(0).hostName, "");
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_NAMED), 0);

    ReceiveFrom("10.0.0.1", "late");
    ReceiveFrom("10.0.0.1", "later");
    ReceiveFrom("10.0.0.1", "");
    EXPECT_EQ(store.Router(0).hostName, "late");
    EXPECT_EQ(store.Router(1).hostName, "second");
    EXPECT_EQ(notifier.CountOf(WM_ROUTER_NAMED), 1);
}

}  // namespace
