#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/trends/StatusHistory.h"

namespace {

constexpr int64_t kStart = 1'765'000'000'000;  // a December 2025 afternoon, ms
constexpr int64_t kHourMs = 60 * 60 * 1000;

RouterStatus Report(uint64_t lanTx, uint64_t lanRx, std::string wanTx = "120",
                    std::string wanRx = "340") {
    RouterStatus status;
    status.lan = {std::to_string(lanTx), std::to_string(lanRx)};
    status.wan.txRate = std::move(wanTx);
    status.wan.rxRate = std::move(wanRx);
    status.adsl = {1, "G.dmt", "SHOWTIME", "576", "8640", "12.5", "31"};
    return status;
}

std::vector<StatusPoint> Points(const StatusHistory& history, int64_t fromMs = 0) {
    std::vector<StatusPoint> points;
    history.ForEach(fromMs, [&](const StatusPoint& point) { points.push_back(point); });
    return points;
}

// NaN compares unequal to itself; a missing value must stay missing.
void ExpectSame(double expected, double actual, const char* what, size_t at) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " at " << at << ": " << actual;
    } else {
        EXPECT_NEAR(expected, actual, 1e-9 * std::fabs(expected)) << what << " at " << at;
    }
}

void ExpectSamePoint(const StatusPoint& expected, const StatusPoint& actual, size_t at) {
    EXPECT_EQ(expected.timeMs, actual.timeMs) << at;
    EXPECT_EQ(expected.newSegment, actual.newSegment) << at;
    ExpectSame(expected.lanTxRate, actual.lanTxRate, "lanTx", at);
    ExpectSame(expected.lanRxRate, actual.lanRxRate, "lanRx", at);
    ExpectSame(expected.wanTxRate, actual.wanTxRate, "wanTx", at);
    ExpectSame(expected.wanRxRate, actual.wanRxRate, "wanRx", at);
    ExpectSame(expected.adslUpKbps, actual.adslUpKbps, "adslUp", at);
    ExpectSame(expected.adslDownKbps, actual.adslDownKbps, "adslDown", at);
    ExpectSame(expected.snrMarginDb, actual.snrMarginDb, "snr", at);
    ExpectSame(expected.attenuationDb, actual.attenuationDb, "atten", at);
}

TEST(StatusHistory, KeepsEachValueToItsStatedPrecision) {
    StatusHistory history;
    history.Add(kStart + 1234, Report(1000, 50));
    RouterStatus second = Report(6000, 2550, "12.4", "12.6");
    second.adsl.upSpeed = "1023.5";
    second.adsl.snrMargin = "10.56";
    second.adsl.loopAtten = "-0.04";
    history.Add(kStart + 6234, second);

    const std::vector<StatusPoint> points = Points(history);
    ASSERT_EQ(points.size(), 2u);
    // Times to 100 ms.
    EXPECT_EQ(points[0].timeMs, kStart + 1200);
    EXPECT_EQ(points[1].timeMs, kStart + 6200);
    // LAN rates exact from the counters' rise over the 5 s between the points.
    EXPECT_TRUE(std::isnan(points[0].lanTxRate));
    EXPECT_DOUBLE_EQ(points[1].lanTxRate, 1000);
    EXPECT_DOUBLE_EQ(points[1].lanRxRate, 500);
    // Rates and speeds to the whole unit, decibels to a tenth.
    EXPECT_EQ(points[0].wanTxRate, 120);
    EXPECT_EQ(points[0].adslDownKbps, 8640);
    EXPECT_EQ(points[0].snrMarginDb, 12.5);
    EXPECT_EQ(points[1].wanTxRate, 12);
    EXPECT_EQ(points[1].wanRxRate, 13);
    EXPECT_EQ(points[1].adslUpKbps, 1024);
    EXPECT_DOUBLE_EQ(points[1].snrMarginDb, 10.6);
    EXPECT_DOUBLE_EQ(points[1].attenuationDb, 0);
}

TEST(StatusHistory, ValuesNotGivenOrNotNumbersAreNaN) {
    // Each text stands for the WAN tx rate of the second of three reports; the first and
    // third give it, so its absence is coded between two presences.
    const char* const unreadable[] = {"", "...", "abc", "inf", "nan", "1e300", "+5"};
    for (const char* text : unreadable) {
        StatusHistory history;
        history.Add(kStart, Report(0, 0, "7"));
        history.Add(kStart + 5000, Report(10, 10, text));
        history.Add(kStart + 10000, Report(20, 20, "9"));
        const std::vector<StatusPoint> points = Points(history);
        ASSERT_EQ(points.size(), 3u) << text;
        EXPECT_EQ(points[0].wanTxRate, 7) << text;
        EXPECT_TRUE(std::isnan(points[1].wanTxRate)) << text;
        EXPECT_EQ(points[1].wanRxRate, 340) << text;
        EXPECT_EQ(points[2].wanTxRate, 9) << text;
    }

    // A router without an ADSL line, with no LAN counters, gives no such values at all.
    StatusHistory history;
    RouterStatus bare;
    bare.wan.txRate = "3";
    history.Add(kStart, bare);
    history.Add(kStart + 5000, bare);
    for (const StatusPoint& point : Points(history)) {
        EXPECT_TRUE(std::isnan(point.lanTxRate) && std::isnan(point.lanRxRate));
        EXPECT_TRUE(std::isnan(point.adslUpKbps) && std::isnan(point.attenuationDb));
        EXPECT_EQ(point.wanTxRate, 3);
    }
}

TEST(StatusHistory, ACounterGoingDownStartsASegment) {
    StatusHistory history;
    const uint64_t tx[] = {100, 600, 1100, 40, 540, 1040};
    const uint64_t rx[] = {100, 600, 1100, 1200, 1700, 1600};  // rx alone goes down at the end
    for (int i = 0; i < 6; ++i) history.Add(kStart + i * 5000, Report(tx[i], rx[i]));
    const std::vector<StatusPoint> points = Points(history);
    ASSERT_EQ(points.size(), 6u);
    const bool starts[] = {true, false, false, true, false, true};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].newSegment, starts[i]) << i;
        // A segment's first point has no rates; the others never show a negative or huge one.
        if (starts[i]) {
            EXPECT_TRUE(std::isnan(points[i].lanTxRate) && std::isnan(points[i].lanRxRate)) << i;
        } else {
            EXPECT_DOUBLE_EQ(points[i].lanTxRate, 100) << i;
        }
    }
}

TEST(StatusHistory, ReportsWithinASecondMakeOnePoint) {
    StatusHistory history;
    RouterStatus status = Report(1000, 1000);
    status.adsl.snrMargin = "";
    history.Add(kStart, status);
    // The ADSL report follows the general one at once: one point holds both.
    status.adsl.snrMargin = "9.5";
    const uint64_t versionBefore = history.Version();
    history.Add(kStart + 3, status);
    EXPECT_NE(history.Version(), versionBefore);  // the newest point changed: a view redraws
    // A router reporting 100 times a second keeps one point a second.
    for (int i = 1; i <= 500; ++i) {
        history.Add(kStart + 5000 + i * 10, Report(2000 + i, 2000 + i));
    }
    const std::vector<StatusPoint> points = Points(history);
    // The merged one, then one for each of the five seconds the flood spans.
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(history.Count(), 7u);
    EXPECT_EQ(points[0].timeMs, kStart);
    EXPECT_EQ(points[0].snrMarginDb, 9.5);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].timeMs - points[i - 1].timeMs, StatusHistory::kPointSpacingMs) << i;
        EXPECT_FALSE(points[i].newSegment) << i;
        EXPECT_GT(points[i].lanTxRate, 0) << i;
    }
}

TEST(StatusHistory, ClockSetBackFarStartsAgain) {
    StatusHistory history;
    history.Add(kStart, Report(0, 0));
    history.Add(kStart + 5000, Report(500, 500));
    // A small step back joins the newest point; points never go out of order.
    history.Add(kStart + 5000 - 30'000, Report(600, 600));
    EXPECT_EQ(history.Count(), 2u);
    history.Add(kStart - kHourMs, Report(700, 700));
    const std::vector<StatusPoint> points = Points(history);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].timeMs, kStart - kHourMs);
    EXPECT_TRUE(points[0].newSegment);
}

TEST(StatusHistory, KeepsADayAndNoMore) {
    StatusHistory history;
    constexpr int64_t kEveryMs = 5000;
    const int64_t end = kStart + 30 * kHourMs;
    size_t mostBytes = 0;
    for (int64_t t = kStart; t <= end; t += kEveryMs) {
        history.Add(t, Report((t - kStart) / 10, (t - kStart) / 20));
        mostBytes = std::max(mostBytes, history.MemoryBytes());
    }
    const std::vector<StatusPoint> points = Points(history);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.size(), history.Count());
    EXPECT_EQ(points.back().timeMs, end);
    // Whole blocks go: the oldest kept point is within a block's span past the day.
    EXPECT_LE(end - points.front().timeMs, StatusHistory::kKeptMs + kHourMs);
    EXPECT_GE(end - points.front().timeMs, StatusHistory::kKeptMs);
    EXPECT_LE(mostBytes, StatusHistory::kMaxBlocks * HistoryBlock::kBytes);
    for (size_t i = 1; i < points.size(); ++i) {
        ASSERT_EQ(points[i].timeMs - points[i - 1].timeMs, kEveryMs) << i;
    }

    // ForEach starts at the first point at or after the time asked for, wherever it falls.
    for (int64_t from : {end - 3 * kHourMs - 2500, end - 20 * kHourMs, end, end + 1}) {
        const std::vector<StatusPoint> tail = Points(history, from);
        const int64_t expectedFirst = (from + kEveryMs - 1 - kStart) / kEveryMs * kEveryMs + kStart;
        ASSERT_EQ(tail.size(), static_cast<size_t>((end - expectedFirst) / kEveryMs + 1)) << from;
        if (!tail.empty()) {
            EXPECT_EQ(tail.front().timeMs, expectedFirst) << from;
        }
    }
}

TEST(StatusHistory, MemoryStaysBoundedHoweverARouterReports) {
    // Every report a second, every value changing widely: the per-router bound holds, and
    // the newest points are the ones kept.
    StatusHistory history;
    std::mt19937_64 random(7);
    uint64_t counter = 0;
    const int64_t end = kStart + 24 * kHourMs;
    for (int64_t t = kStart; t <= end; t += 1000) {
        counter += random() % 100'000'000;
        RouterStatus status = Report(counter, counter, std::to_string(random() % 1'000'000),
                                     std::to_string(random() % 1'000'000));
        status.adsl.snrMargin = std::to_string(random() % 100'000) + ".7";
        history.Add(t, status);
        ASSERT_LE(history.MemoryBytes(), StatusHistory::kMaxBlocks * HistoryBlock::kBytes);
    }
    const std::vector<StatusPoint> points = Points(history);
    EXPECT_EQ(points.back().timeMs, end);
    EXPECT_LT(points.size(), 86'400u);
    EXPECT_EQ(points.size(), history.Count());
}

// What a plain reading of one report gives for a gauge.
double Reading(const std::string& text, int scale) {
    return text.empty() ? NAN : std::round(std::stod(text) * scale) / scale;
}

// Random reports, with values coming and going, restarts and gaps, come back as a plain
// reading of each says, across many blocks and past the day's end.
TEST(StatusHistory, RandomReportsComeBackAsReported) {
    std::mt19937_64 random(11);
    const auto maybe = [&](std::string text) { return random() % 8 == 0 ? std::string() : text; };
    StatusHistory history;
    std::vector<StatusPoint> expected;
    std::optional<uint64_t> lastTx;
    std::optional<uint64_t> lastRx;
    int64_t t = kStart;
    uint64_t tx = 0;
    uint64_t rx = 0;
    for (int i = 0; i < 15'000; ++i) {
        t += random() % 100 == 0 ? 300'000 + random() % 10'000 : 4000 + random() % 2000;
        const bool restart = random() % 500 == 0;
        tx = restart ? random() % 100 : tx + random() % 5000;
        rx = restart ? random() % 100 : rx + random() % 70'000;
        RouterStatus status;
        status.lan = {maybe(std::to_string(tx)), std::to_string(rx)};
        status.wan.txRate = maybe(std::to_string(random() % 900));
        status.wan.rxRate = std::to_string(random() % 90);
        status.adsl.upSpeed = maybe("1024");
        status.adsl.downSpeed = "8000";
        status.adsl.snrMargin = maybe(std::to_string(random() % 300 / 10.0));
        status.adsl.loopAtten = std::to_string(20 + random() % 3) + ".5";
        history.Add(t, status);

        const std::optional<uint64_t> givenTx =
            status.lan.txPackets.empty() ? std::nullopt : std::optional<uint64_t>(tx);
        StatusPoint point;
        point.timeMs = t / 100 * 100;
        point.newSegment = expected.empty() || (lastTx && givenTx && tx < *lastTx) || rx < *lastRx;
        if (!point.newSegment) {
            const double seconds = (point.timeMs - expected.back().timeMs) / 1000.0;
            if (lastTx && givenTx) point.lanTxRate = (tx - *lastTx) / seconds;
            point.lanRxRate = (rx - *lastRx) / seconds;
        }
        point.wanTxRate = Reading(status.wan.txRate, 1);
        point.wanRxRate = Reading(status.wan.rxRate, 1);
        point.adslUpKbps = Reading(status.adsl.upSpeed, 1);
        point.adslDownKbps = Reading(status.adsl.downSpeed, 1);
        point.snrMarginDb = Reading(status.adsl.snrMargin, 10);
        point.attenuationDb = Reading(status.adsl.loopAtten, 10);
        expected.push_back(point);
        lastTx = givenTx;
        lastRx = rx;
    }

    const std::vector<StatusPoint> points = Points(history);
    ASSERT_EQ(points.size(), history.Count());
    ASSERT_LE(points.size(), expected.size());
    EXPECT_GE(points.back().timeMs - points.front().timeMs, StatusHistory::kKeptMs);
    const size_t dropped = expected.size() - points.size();
    ASSERT_GT(dropped, 0u);
    for (size_t i = 0; i < points.size(); ++i) ExpectSamePoint(expected[dropped + i], points[i], i);
}

}  // namespace
