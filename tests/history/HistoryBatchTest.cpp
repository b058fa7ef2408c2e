#include "history/HistoryBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HistoryTestSupport.h"

using namespace HistoryTest;

namespace {

// Lines whose texts meet at every kind of boundary: empty fields, a relayed line with no
// sender, bytes a C string would end at, a long text.
std::vector<HistoryLine> Lines() {
    HistoryLine relayed = Line("10.0.0.7", kNoonMs + 1, "via the relay");
    relayed.sender = "";
    relayed.senderPort = 0;
    relayed.relayed = true;
    relayed.category = -1;
    HistoryLine empty = Line("10.0.0.8", kNoonMs + 2, "", "");
    empty.time = "";
    HistoryLine bytes = Line("10.0.0.9", kNoonMs - 3, std::string("nul\0tab\t\xff", 9), "h\xe9");
    bytes.facility = 23;
    bytes.severity = 7;
    bytes.category = 4;
    return {relayed, empty, bytes, Line("10.0.0.1", kNoonMs, std::string(70'000, 'x'))};
}

void ExpectHolds(const HistoryBatch& batch, const std::vector<HistoryLine>& lines) {
    ASSERT_EQ(batch.Lines(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(batch.Line(i), HistoryLineView::Of(lines[i])) << "line " << i;
    }
}

TEST(HistoryBatch, GivesBackEveryFieldOfEveryLine) {
    const std::vector<HistoryLine> lines = Lines();
    HistoryBatch batch;
    for (const HistoryLine& line : lines) batch.Add(HistoryLineView::Of(line));
    ExpectHolds(batch, lines);
}

// What the hand-over does to a batch it has room for only in part, and to one that came
// back for reuse: the lines kept and added afterwards are whole, none of the others shows.
TEST(HistoryBatch, KeepsItsFirstLinesAndTakesMoreAfterThem) {
    std::vector<HistoryLine> lines = Lines();
    HistoryBatch batch;
    for (const HistoryLine& line : lines) batch.Add(HistoryLineView::Of(line));
    batch.KeepFirst(2);
    lines.resize(2);
    ExpectHolds(batch, lines);
    lines.push_back(Line("10.0.0.2", kNoonMs + 9, "after the cut"));
    batch.Add(HistoryLineView::Of(lines.back()));
    ExpectHolds(batch, lines);
    batch.KeepFirst(10);  // more than it holds: all stay
    ExpectHolds(batch, lines);

    const size_t capacity = batch.Capacity();
    batch.Clear();
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(batch.Capacity(), capacity);
    batch.Add(HistoryLineView::Of(lines[1]));
    ExpectHolds(batch, {lines[1]});
}

}  // namespace
