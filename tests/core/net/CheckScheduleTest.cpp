#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/net/CheckSchedule.h"

namespace {

using Addresses = std::vector<std::string>;

TEST(CheckSchedule, StartsFastAndSlowsOnTheFirstResponse) {
    CheckSchedule schedule;
    EXPECT_TRUE(schedule.FastCheck());
    EXPECT_EQ(schedule.BroadcastPeriod().count(), 1000);

    EXPECT_TRUE(schedule.OnResponse("10.0.0.12"));
    EXPECT_FALSE(schedule.FastCheck());
    EXPECT_EQ(schedule.BroadcastPeriod().count(), 60000);
    EXPECT_EQ(CheckSchedule::kRequestPeriod.count(), 10000);
}

// A repeated answer does not move its entry: the first responder answers again and still ends up
// last.
TEST(CheckSchedule, ListsEachResponderOnceNewestFirst) {
    CheckSchedule schedule;
    schedule.OnResponse("10.0.0.12");
    schedule.OnResponse("10.0.0.1");
    // Answering again, also while slow, still asks for the timer restart.
    EXPECT_TRUE(schedule.OnResponse("10.0.0.12"));
    EXPECT_TRUE(schedule.OnResponse("10.0.0.1"));
    // Compared as whole texts: a prefix of a listed address is a different router.
    schedule.OnResponse("10.0.0.1 ");
    EXPECT_EQ(schedule.Responders(), (Addresses{"10.0.0.1 ", "10.0.0.1", "10.0.0.12"}));
}

// Gives distinct addresses for 0 to 65535; from 256 on the third number rises, so 261 ends in
// "1.5".
std::string Address(int n) {
    return "10.1." + std::to_string(n / 256) + "." + std::to_string(n % 256);
}

TEST(CheckSchedule, AFullListMakesRoomWithTheOldestAddressTheStoreDoesNotKnow) {
    CheckSchedule schedule;
    const auto knownBelow100 = [](const std::string& a) {
        // The prefix has seven characters, hence substr(7). It must be tested first, or
        // Address(261), ending in 5, would count as known.
        return a.starts_with("10.1.0.") && std::stoi(a.substr(7)) < 100;
    };
    // Of 300 responders 255 stay: the 100 known ones and the newest 155 unknown ones, 145 to 299.
    // Newest first, 145 stands at 299 - 145 = 154 and the known ones follow.
    for (int n = 0; n < 300; ++n) schedule.OnResponse(Address(n), knownBelow100);
    const Addresses& listed = schedule.Responders();
    ASSERT_EQ(listed.size(), CheckSchedule::kMaxResponders);
    // Every known router stays; the unknown ones that answered first went.
    EXPECT_EQ(listed.front(), Address(299));
    EXPECT_EQ(listed[154], Address(145));  // 100 to 144 made room
    EXPECT_EQ(listed[155], Address(99));
    EXPECT_EQ(listed.back(), Address(0));
    for (int n = 0; n < 100; ++n) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), Address(n)), listed.end()) << n;
    }
    // Answering again keeps one entry.
    schedule.OnResponse(Address(299), knownBelow100);
    EXPECT_EQ(listed.size(), CheckSchedule::kMaxResponders);
}

TEST(CheckSchedule, AListOfKnownRoutersTakesNoStranger) {
    CheckSchedule schedule;
    const auto everyListedIsKnown = [](const std::string& a) { return a.starts_with("10.1."); };
    for (int n = 0; n < 255; ++n) schedule.OnResponse(Address(n), everyListedIsKnown);
    // The list is full of known routers, so the stranger is not entered, yet its response still
    // asks for the timer restart.
    EXPECT_TRUE(schedule.OnResponse("192.168.9.9", everyListedIsKnown));
    EXPECT_EQ(schedule.Responders().size(), CheckSchedule::kMaxResponders);
    EXPECT_EQ(schedule.Responders().front(), Address(254));
}

TEST(CheckSchedule, ResponseAlreadyHandledChangesNothing) {
    CheckSchedule schedule;
    // An empty address stands for no response: it neither slows the schedule nor enters the list.
    EXPECT_FALSE(schedule.OnResponse(""));
    EXPECT_TRUE(schedule.FastCheck());
    EXPECT_TRUE(schedule.Responders().empty());
}

// Unlike OnResponse, which returns true while slow too, OnRouterAdded does so only when it changes
// the speed.
TEST(CheckSchedule, NewRouterSlowsOnlyAFastSchedule) {
    CheckSchedule schedule;
    EXPECT_TRUE(schedule.OnRouterAdded());
    EXPECT_FALSE(schedule.FastCheck());
    EXPECT_EQ(schedule.BroadcastPeriod().count(), 60000);
    // Already slow: the broadcast timer must keep its running period.
    EXPECT_FALSE(schedule.OnRouterAdded());
    EXPECT_FALSE(schedule.FastCheck());
}

TEST(CheckSchedule, PortChangeGoesBackToFastAndKeepsResponders) {
    CheckSchedule schedule;
    schedule.OnResponse("10.0.0.12");
    schedule.OnPortChanged();
    EXPECT_TRUE(schedule.FastCheck());
    EXPECT_EQ(schedule.BroadcastPeriod().count(), 1000);
    EXPECT_EQ(schedule.Responders(), Addresses{"10.0.0.12"});

    EXPECT_TRUE(schedule.OnRouterAdded());
    schedule.OnPortChanged();
    // A responder already in the list slows the schedule again just as a new one does.
    schedule.OnResponse("10.0.0.12");
    EXPECT_FALSE(schedule.FastCheck());
}

// The store's answer: 1 for an address no router slot matches, else the router's flag.
class FakeStore {
  public:
    void Add(const std::string& ip, int relayed) { routers[ip] = relayed; }
    // An unknown address counts as relayed, which keeps it out of the request targets.
    int IsRelayed(const std::string& ip) const {
        const auto it = routers.find(ip);
        return it == routers.end() ? 1 : it->second;
    }

  private:
    std::map<std::string, int> routers;
};

TEST(CheckSchedule, RequestsGoOnlyToRoutersReachingUsDirectly) {
    FakeStore store;
    store.Add("10.0.0.1", 0);
    store.Add("10.0.0.7", 1);   // its syslog came through another monitor's relay
    store.Add("10.0.0.12", 0);  // "10.0.0.9" answered checks but never sent syslog
    CheckSchedule schedule;
    for (const char* sender : {"10.0.0.1", "10.0.0.7", "10.0.0.9", "10.0.0.12"}) {
        schedule.OnResponse(sender);
    }
    // Only a stored flag of 0 passes, which drops the relayed router and the unknown one. The two
    // left keep the newest-first order of the list.
    const auto targets = schedule.RequestTargets(
        [&](const std::string& address) { return store.IsRelayed(address) == 0; });
    EXPECT_EQ(targets, (Addresses{"10.0.0.12", "10.0.0.1"}));
}

}  // namespace
