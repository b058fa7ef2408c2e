/*
 * Checks how the simulator's command line becomes options, and what those options then say about
 * each router's clock and silent spells. The tests pass plain strings through ParseArguments,
 * which lays them out as main would receive them.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::optional<SimOptions> ParseArguments(std::vector<std::string> arguments, std::string& error) {
    // Parse gets the program name in front, as in a real argv.
    arguments.insert(arguments.begin(), "router-sim");
    std::vector<char*> argv;
    // The pointers lead into the strings of the by-value parameter, which live until Parse has
    // returned. They are collected only after the insert, since that may move the strings.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return SimOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

// For tests that do not look at the error text.
std::optional<SimOptions> ParseArguments(std::vector<std::string> arguments) {
    std::string error;
    return ParseArguments(std::move(arguments), error);
}

TEST(SimOptionsTest, WithoutTheNewOptionsNothingDrifts) {
    const std::optional<SimOptions> options = ParseArguments({"--routers", "4"});
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->trends);
    EXPECT_EQ(options->restartEvery, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(options->ClockOffsetOf(k), 0);
        EXPECT_FALSE(options->SilentAt(k, 0));
        EXPECT_FALSE(options->SilentAt(k, 1e6));
    }
}

TEST(SimOptionsTest, RestartsAndDayLengthDriveTheTrends) {
    // A restart period alone switches the trends on, without --trends.
    std::optional<SimOptions> options = ParseArguments({"--restart-every", "90"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->trends);
    EXPECT_EQ(options->restartEvery, 90);
    options = ParseArguments({"--trends", "--day-length", "120"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->trends);
    EXPECT_EQ(options->dayLength, 120);
}

TEST(SimOptionsTest, ClockOffsetsSpreadFromTheFirstRouterToTheLast) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<int64_t> offsets;
    };
    // The offsets run evenly from offset - spread to offset + spread. With five routers, offset
    // -10 and spread 20 they go from -30 to 10 in steps of 40 / 4 = 10.
    const std::vector<Case> cases = {
        {{"--clock-offset", "-90"}, {-90}},
        {{"--routers", "3", "--clock-offset", "3600"}, {3600, 3600, 3600}},
        {{"--routers", "3", "--clock-spread", "30"}, {-30, 0, 30}},
        {{"--routers", "5", "--clock-offset", "-10", "--clock-spread", "20"},
         {-30, -20, -10, 0, 10}},
        {{"--clock-offset", "5", "--clock-spread", "20"}, {5}},  // one router: no spread
    };
    for (const Case& c : cases) {
        const std::optional<SimOptions> options = ParseArguments(c.arguments);
        ASSERT_TRUE(options) << c.arguments[1];
        for (size_t k = 0; k < c.offsets.size(); ++k) {
            EXPECT_EQ(options->ClockOffsetOf(static_cast<int>(k)), c.offsets[k])
                << c.arguments[1] << " router " << k;
        }
    }
}

TEST(SimOptionsTest, SilentSpellsAddUp) {
    // Router 1 is in both spells and silent from 10 to 15 and from 20 to 25, so it answers at 17.
    // Router 0 is only in the first.
    const std::optional<SimOptions> options =
        ParseArguments({"--routers", "4", "--silent", "0-1:10:5", "--silent", "1:20:5"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->SilentAt(0, 12));
    EXPECT_TRUE(options->SilentAt(1, 12));
    EXPECT_FALSE(options->SilentAt(2, 12));
    EXPECT_FALSE(options->SilentAt(0, 22));
    EXPECT_TRUE(options->SilentAt(1, 22));
    EXPECT_FALSE(options->SilentAt(1, 17));
}

TEST(SimOptionsTest, RefusesBadValues) {
    // Without --routers there is one router, number 0, so a spell for router 1 names none that
    // exists. The twenty-digit offset does not fit in 64 bits.
    const std::vector<std::vector<std::string>> cases = {
        {"--silent", "1:10:5"},  // only rtr0 exists
        {"--routers", "2", "--silent", "1-2:10:5"},
        {"--silent", "0:10"},
        {"--silent"},
        {"--clock-offset", "1.5"},
        {"--clock-offset", "ten"},
        {"--clock-offset", "99999999999999999999"},
        {"--clock-offset"},
        {"--clock-spread", "-5"},
        {"--restart-every", "-1"},
        {"--day-length", "0.5"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        std::string error;
        EXPECT_FALSE(ParseArguments(arguments, error)) << arguments[0];
        // A refusal must also come with a message for the user.
        EXPECT_FALSE(error.empty()) << arguments[0];
    }
}

}  // namespace
