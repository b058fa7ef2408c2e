#include "core/viewer/ViewerTabRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Row {
    uint32_t start;
    uint16_t check;
};

// Rows `count` apart from `first` on by the steps given in turn: each row's start is the
// previous start plus the next step.
std::vector<Row> Stepped(uint32_t first, const std::vector<uint32_t>& steps, size_t count) {
    std::vector<Row> rows;
    uint32_t start = first;
    for (size_t i = 0; i < count; ++i) {
        rows.push_back({start, static_cast<uint16_t>(start * 7 + i)});
        start += steps[i % steps.size()];
    }
    return rows;
}

void AddAll(ViewerTabRows& tab, const std::vector<Row>& rows, ViewerRowArena& arena) {
    for (const Row& row : rows) ASSERT_TRUE(tab.Add(row.start, row.check, arena));
}

// Every way of reading the rows gives back what was added: each row looked up alone, and
// visits from several places to the end.
void ExpectRows(const ViewerTabRows& tab, const std::vector<Row>& rows) {
    ASSERT_EQ(tab.Count(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(tab.LineStart(i), rows[i].start) << "row " << i;
        ASSERT_EQ(tab.Check(i), rows[i].check) << "row " << i;
    }
    for (const size_t from : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, rows.size() / 2}) {
        if (from >= rows.size()) continue;
        size_t next = from;
        tab.VisitRows(from, rows.size(), [&](size_t index, uint32_t start, uint16_t check) {
            EXPECT_EQ(index, next);
            EXPECT_EQ(start, rows[index].start) << "visit from " << from << ", row " << index;
            EXPECT_EQ(check, rows[index].check);
            ++next;
            return true;
        });
        EXPECT_EQ(next, rows.size()) << "visit from " << from;
    }
}

struct StepCase {
    std::string name;
    std::vector<uint32_t> steps;
    size_t rows;
};

void PrintTo(const StepCase& steps, std::ostream* out) {
    *out << steps.name;
}

class RowSteps : public testing::TestWithParam<StepCase> {};

// Rows are held as steps from the row before; a step too long for that must still give the
// row's own start, wherever in a group or block it falls.
TEST_P(RowSteps, EveryRowReadsBackAsAdded) {
    auto arena = ViewerRowArena::ForFile(uint64_t{1} << 30, 1);
    const std::vector<Row> rows = Stepped(5, GetParam().steps, GetParam().rows);
    ViewerTabRows tab;
    AddAll(tab, rows, *arena);
    ExpectRows(tab, rows);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RowSteps,
    testing::Values(StepCase{"ShortLinesOverSeveralBlocks", {100}, 3 * ViewerRowBlock::kRows + 17},
                    StepCase{"TheLongestStepThatFits", {ViewerRowBlock::kLongestStep, 10}, 300},
                    StepCase{"OneBytePastIt", {ViewerRowBlock::kLongestStep + 1}, 300},
                    StepCase{"AFarRowNowAndThen", {120, 120, 70000, 120, 120, 120, 120}, 9000},
                    StepCase{"EveryRowFar", {1u << 20}, 2 * ViewerRowBlock::kRows / 64 + 5}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// Parts scanned side by side and a follower's continuation join into one list whose rows are
// those of the whole, also when a continuation's first row lies far from the last before.
TEST(RowSteps, PartsAndContinuationsJoinInOrder) {
    auto arena = ViewerRowArena::ForFile(uint64_t{1} << 30, 3);
    const std::vector<Row> all = Stepped(0, {90, 300, 80000, 90}, 3 * ViewerRowBlock::kRows);
    // Row 6003 lies 80 000 bytes past the row before: the second continuation starts far.
    const size_t cuts[] = {0, 1000, 1001, 6003, 9000, all.size()};
    ViewerTabRows whole;
    for (size_t k = 0; k + 1 < std::size(cuts); ++k) {
        const std::vector<Row> piece(all.begin() + cuts[k], all.begin() + cuts[k + 1]);
        // The pieces are parts and continuations by turns.
        ViewerTabRows later = k % 2 == 0 ? ViewerTabRows() : whole.Continuation();
        AddAll(later, piece, *arena);
        whole.Append(std::move(later));
    }
    ExpectRows(whole, all);
}

}  // namespace
