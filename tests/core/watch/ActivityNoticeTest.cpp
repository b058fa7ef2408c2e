/*
 * Checks what a change in a router's activity turns into for the user. A table of cases runs
 * through one parameterized test, which calls ActivityNotice::Of and compares the fields of the
 * notice it returns, while a test of its own holds that Change::None gives no notice.
 */
#include "core/watch/ActivityNotice.h"

#include <gtest/gtest.h>

namespace {

using Change = RouterActivity::Change;

struct NoticeCase {
    const char* name;
    Change change;
    const char* hostName;
    const char* router;
    NoticeUrgency urgency;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class ActivityNoticeOf : public testing::TestWithParam<NoticeCase> {};

TEST_P(ActivityNoticeOf, NamesTheRouterAndWeighsTheChange) {
    const NoticeCase& c = GetParam();
    const auto notice = ActivityNotice::Of(c.change, "192.168.1.1", c.hostName, 1234);
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->change, c.change);
    EXPECT_EQ(notice->router, c.router);
    EXPECT_EQ(notice->urgency, c.urgency);
    EXPECT_EQ(notice->lastHeardMs, 1234);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityNoticeOf,
    testing::Values(NoticeCase{"silentWithHostName", Change::WentSilent, "gw-office",
                               "gw-office (192.168.1.1)", NoticeUrgency::Normal},
                    NoticeCase{"backWithHostName", Change::CameBack, "gw-office",
                               "gw-office (192.168.1.1)", NoticeUrgency::Low},
                    NoticeCase{"noHostNameYet", Change::WentSilent, "", "192.168.1.1",
                               NoticeUrgency::Normal},
                    NoticeCase{"hostNameIsTheAddress", Change::CameBack, "192.168.1.1",
                               "192.168.1.1", NoticeUrgency::Low}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return info.param.name; });

TEST(ActivityNotice, NoChangeTellsNothing) {
    EXPECT_FALSE(ActivityNotice::Of(Change::None, "192.168.1.1", "gw", 1).has_value());
}

}  // namespace
