/*
 * Checks how a status history is split into chart lines, each made of separate pieces so that a
 * chart draws no stroke across a gap. Reports are added at even 5 s steps with counters the test
 * picks; a falling counter makes the history start a new run, and every line with values on both
 * sides must be cut there. Most checks compare only the number of points in each piece.
 */
#include "core/trends/TrendLines.h"

#include <gtest/gtest.h>

#include <string>

#include "core/trends/StatusHistory.h"
#include "core/types/RouterStatus.h"

namespace {

constexpr int64_t kStart = 1'765'000'000'000;
constexpr int64_t kReportMs = 5000;

// A report whose LAN counters stand at `counter`; an empty text is a value left out.
void AddReport(StatusHistory& history, int index, uint64_t counter, const std::string& wanRx,
               const std::string& snr = "12.5") {
    RouterStatus status;
    // Both LAN counters get the same value, so they rise, fall and restart together.
    status.lan.txPackets = status.lan.rxPackets = std::to_string(counter);
    status.wan.txRate = "100";
    status.wan.rxRate = wanRx;
    status.adsl.snrMargin = snr;
    history.Add(kStart + index * kReportMs, status);
}

std::vector<size_t> PieceSizes(const TrendSegments& line) {
    std::vector<size_t> sizes;
    for (const std::vector<ChartPoint>& piece : line) sizes.push_back(piece.size());
    return sizes;
}

TEST(TrendLines, ARestartCutsEveryLineAndUnknownValuesLeaveNoEmptyPieces) {
    StatusHistory history;
    // Run 1: WAN received never given. Run 2: a single report. Run 3: three reports.
    AddReport(history, 0, 1000, "");
    AddReport(history, 1, 2000, "");
    AddReport(history, 2, 10, "800", "");
    // 5 is below the 10 before it, so run 3 starts here and run 2 keeps its single report.
    AddReport(history, 3, 5, "810");
    AddReport(history, 4, 500, "820");
    AddReport(history, 5, 1500, "");

    const TrendLines lines = SplitTrendLines(history, 0);
    EXPECT_EQ(lines.fromMs, kStart);
    EXPECT_EQ(lines.toMs, kStart + 5 * kReportMs);
    EXPECT_EQ(PieceSizes(lines.Of(TrendValue::WanTx)), (std::vector<size_t>{2, 1, 3}));
    // Run 1 has no value and so leaves no piece; run 3 loses its last report, which gives none.
    EXPECT_EQ(PieceSizes(lines.Of(TrendValue::WanRx)), (std::vector<size_t>{1, 2}));
    // A rate needs two reports of one run: the lone report of run 2 gives none.
    EXPECT_EQ(PieceSizes(lines.Of(TrendValue::LanTx)), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(PieceSizes(lines.Of(TrendValue::SnrMargin)), (std::vector<size_t>{2, 3}));
    // AddReport never sets an attenuation, so the line has no pieces at all.
    EXPECT_TRUE(lines.Of(TrendValue::Attenuation).empty());

    const std::vector<ChartPoint>& lastRun = lines.Of(TrendValue::LanRx).back();
    // From 5 to 500 in 5 s is 99 a second, then from 500 to 1500 is 200.
    EXPECT_EQ(lastRun[0], (ChartPoint{kStart + 4 * kReportMs, 495.0 / 5}));
    EXPECT_EQ(lastRun[1], (ChartPoint{kStart + 5 * kReportMs, 1000.0 / 5}));
}

TEST(TrendLines, StartsAtTheTimeAskedFor) {
    StatusHistory history;
    for (int i = 0; i < 6; ++i) AddReport(history, i, 100u * i, "800");
    const TrendLines lines = SplitTrendLines(history, kStart + 3 * kReportMs);
    EXPECT_EQ(lines.fromMs, kStart + 3 * kReportMs);
    EXPECT_EQ(PieceSizes(lines.Of(TrendValue::WanRx)), (std::vector<size_t>{3}));

    const TrendLines none = SplitTrendLines(StatusHistory{}, 0);
    EXPECT_EQ(none.fromMs, 0);
    EXPECT_EQ(none.toMs, 0);
    for (const TrendSegments& line : none.lines) EXPECT_TRUE(line.empty());
}

}  // namespace
