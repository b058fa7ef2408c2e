/*
 * Checks that a log file followed while it grows ends up with the same rows as one load of the
 * whole file, and that matching rows in bulk agrees with testing them one by one. The tests write
 * bytes to a temporary file, load it into an index and let a follower read what was added. A tick
 * hands the index's continuations to the follower and joins the rows it returns to the index; the
 * follower never changes the index's rows itself. Rows are compared by where their lines start in
 * the file and by their text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/find/RowFilter.h"
#include "core/find/SubstringMatcher.h"
#include "core/viewer/LogLineCutting.h"
#include "core/viewer/ViewerFileFollower.h"
#include "core/viewer/ViewerFileReader.h"
#include "core/viewer/ViewerRowMatching.h"
#include "core/viewer/ViewerTab.h"

#include "ReplaceByRename.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Each field stands between 0x1E and 0x1F, in the order priority, time, host, text, and the line
// ends in CR LF. Some tests cut or overwrite at fixed byte offsets, so a change of this layout
// changes what they hit.
std::string Line(const std::string& priority, const std::string& text,
                 const std::string& host = "gw") {
    return "\x1e" + priority + "\x1f\x1eJan  2 03:04:05\x1f\x1e" + host + "\x1f\x1e" + text +
           "\x1f\r\n";
}

using Strings = std::vector<std::string>;
using Starts = std::vector<uint32_t>;

// Row counts from the newest entry, so the messages come out last line first.
Strings Messages(const ViewerFileIndex& index, ViewerTabId tab) {
    Strings messages;
    for (size_t row = 0; row < index.RowCount(tab); ++row) {
        messages.push_back(index.Row(tab, row).text);
    }
    return messages;
}

// Line starts come in file order and tell apart rows whose text is the same, which comparing
// messages alone could not.
Starts StartsOf(const ViewerTabRows& rows) {
    Starts starts;
    for (size_t i = 0; i < rows.Count(); ++i) starts.push_back(rows.LineStart(i));
    return starts;
}

// Entries of every tab, hidden severities, other facilities, broken lines and stray line
// ends, of random lengths.
std::string MixedBytes(unsigned seed, size_t size) {
    std::mt19937 random(seed);
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Facility and severity are the quotient and remainder by 8: 134 is 16 and 6, 157 is 19 and 5,
    // 13 is 1 and 5. The x is no number and gives a broken line.
    const std::string priorities[] = {"134", "141", "150", "158", "166", "157", "174", "x", "13"};
    const std::string strays[] = {"\r\n", "\r", "\n", "\x1e", "\r\n\r\n"};
    const std::string words[] = {"drop", "accept", "Login", "PPPoE", "10.0.0.7"};
    std::string bytes;
    while (bytes.size() < size) {
        if (pick(6) == 0) {
            bytes += strays[pick(std::size(strays))];
            continue;
        }
        bytes += Line(priorities[pick(std::size(priorities))],
                      words[pick(std::size(words))] + std::string(pick(40), 'm') +
                          words[pick(std::size(words))],
                      pick(2) ? "gw" : "login-host");
    }
    return bytes;
}

class Following : public testing::Test {
  protected:
    Following() : path(folder.Path("growing.log")) {}

    void Append(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the next read. Binary mode keeps CR LF as written on every platform.
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    }

    std::shared_ptr<ViewerFileIndex> Load() {
        ViewerFileLoad load = ReadViewerFile(path);
        // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
        EXPECT_EQ(load.status, ViewerReadStatus::Loaded);
        return load.index;
    }

    // One tick: what the follower found, joined to the index as the viewer joins it.
    static ViewerFileFollower::GrowthStatus Tick(ViewerFileFollower& follower,
                                                 ViewerFileIndex& index) {
        // The continuations must come from the index as it stands now, because the rows read are
        // joined to its end. Two ticks therefore can't overlap: the second would continue from
        // rows that lack the first one's.
        auto growth = follower.ReadGrowth(index.Continuations());
        if (growth.status == ViewerFileFollower::GrowthStatus::Grown) {
            index.AddGrowth(std::move(growth.rows), growth.state);
        }
        return growth.status;
    }

    // Must be declared before path: members are built in declaration order, and the constructor
    // asks folder for the path.
    TempFolder folder{"quolmar-follow"};
    fs::path path;
};

TEST_F(Following, AGrowthIsTakenUpToItsLastLineEndAndTheRestOnTheNextTick) {
    const std::string unended = Line("134", "third");
    Append(Line("134", "first") + unended.substr(0, 5));
    const auto index = Load();
    ViewerFileFollower follower(index);
    // Grown does not promise a new row: the unended line is still held back, and the tab keeps its
    // one message.
    EXPECT_EQ(Tick(follower, *index), ViewerFileFollower::GrowthStatus::Grown);
    EXPECT_EQ(Messages(*index, LogCategory::Firewall), Strings{"first"});

    // The unended line gets more bytes but not yet its LF.
    Append(unended.substr(5, unended.size() - 6));
    // 5 + (size - 6) bytes of the line are there now, all but the LF, so the file is longer but no
    // row is complete.
    EXPECT_EQ(Tick(follower, *index), ViewerFileFollower::GrowthStatus::Grown);
    EXPECT_EQ(Messages(*index, LogCategory::Firewall), Strings{"first"});
    EXPECT_EQ(Tick(follower, *index), ViewerFileFollower::GrowthStatus::Unchanged);

    Append("\n" + Line("158", "call") + Line("134", "fourth").substr(0, 20));
    EXPECT_EQ(Tick(follower, *index), ViewerFileFollower::GrowthStatus::Grown);
    // The lone LF completes the third line; the fourth, cut after 20 bytes, has to wait.
    EXPECT_EQ(Messages(*index, LogCategory::Firewall), (Strings{"third", "first"}));
    EXPECT_EQ(Messages(*index, ViewerTabId::AllEntries()), (Strings{"call", "third", "first"}));
    // 158 is 19 * 8 + 6, hence severity 6.
    EXPECT_EQ(index->Row(LogCategory::Call, 0).severity, 6);
    // Appending is no change of what was loaded.
    EXPECT_FALSE(index->ChangedSinceLoaded());
}

// However a file grows, tick by tick in pieces cut anywhere (in a CR LF, in a line longer
// than the viewer reads), its rows end up those of loading the whole file at once.
TEST_F(Following, RowsFollowedInPiecesAreThoseOfTheWholeFile) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::string bytes = MixedBytes(seed, 200'000);
        bytes.insert(bytes.size() / 2, std::string(kLongestLogLine + 100, 'x') + "\r\n");
        std::mt19937 random(seed);
        std::vector<size_t> cuts;
        for (int i = 0; i < 60; ++i) cuts.push_back(random() % bytes.size());
        // Cuts in a CR LF and just after one.
        const size_t crLf = bytes.find("\r\n", bytes.size() / 3);
        // The first cut parts the CR from its LF, the second falls right after the LF.
        cuts.insert(cuts.end(), {crLf + 1, crLf + 2});
        cuts.push_back(bytes.size());
        std::sort(cuts.begin(), cuts.end());

        // Append only adds, so the file of the seed before has to go first.
        fs::remove(path);
        Append(bytes.substr(0, cuts.front()) + Line("134", "first"));
        std::shared_ptr<ViewerFileIndex> followed = Load();
        ViewerFileFollower follower(followed);
        // The loaded line ended the first cut; what follows repeats the bytes after it.
        std::string grown = bytes.substr(0, cuts.front()) + Line("134", "first");
        for (size_t i = 1; i < cuts.size(); ++i) {
            Append(bytes.substr(cuts[i - 1], cuts[i] - cuts[i - 1]));
            grown += bytes.substr(cuts[i - 1], cuts[i] - cuts[i - 1]);
            // Two equal cuts append nothing and may give Unchanged, so only Changed, which would
            // end the follow, is ruled out.
            ASSERT_NE(Tick(follower, *followed), ViewerFileFollower::GrowthStatus::Changed);
        }
        const auto whole = Load();
        for (size_t tab = 0; tab < kViewerTabCount; ++tab) {
            EXPECT_EQ(StartsOf(followed->Rows(ViewerTabId(tab))),
                      StartsOf(whole->Rows(ViewerTabId(tab))))
                << "seed " << seed << " tab " << tab;
            EXPECT_EQ(Messages(*followed, ViewerTabId(tab)), Messages(*whole, ViewerTabId(tab)));
        }
        EXPECT_FALSE(followed->ChangedSinceLoaded());
    }
}

// A tick runs on a worker while the rows found before are read back and matched elsewhere,
// as in the viewer: neither sees the other's rows half made.
TEST_F(Following, ATickRunsWhileTheRowsBeforeAreReadAndMatched) {
    Append(MixedBytes(21, 50'000));
    const auto index = Load();
    ViewerFileFollower follower(index);
    const RowFilter filter(std::make_shared<SubstringMatcher>("drop"), false);
    for (unsigned tick = 0; tick < 40; ++tick) {
        Append(MixedBytes(100 + tick, 5'000));
        // A copy, so the matching below works on the rows as they were before this tick.
        const ViewerTabRows before = index->Rows(ViewerTabId::AllEntries());
        ViewerFileFollower::Growth growth;
        // The capture is evaluated on this thread before the worker starts, so the worker gets its
        // own continuations and does not ask the index for them. It writes growth, which nothing
        // here may read before the join.
        std::thread worker([&, rows = index->Continuations()]() mutable {
            growth = follower.ReadGrowth(std::move(rows));
        });
        const auto matched =
            MatchViewerRows(index->File(), before, 0, before.Count(), filter, {}, 2);
        const ViewerRow top = index->Row(ViewerTabId::AllEntries(), 0);
        // Join before the first ASSERT: a failing one returns from the test, and destroying a
        // thread that is still joinable ends the whole process.
        worker.join();
        ASSERT_TRUE(matched.has_value());
        ASSERT_FALSE(top.text.empty());
        ASSERT_EQ(growth.status, ViewerFileFollower::GrowthStatus::Grown);
        // Joined only once the matching and the read of the top row are done, on the thread that
        // did them.
        index->AddGrowth(std::move(growth.rows), growth.state);
    }
    const auto whole = Load();
    for (size_t tab = 0; tab < kViewerTabCount; ++tab) {
        EXPECT_EQ(StartsOf(index->Rows(ViewerTabId(tab))), StartsOf(whole->Rows(ViewerTabId(tab))));
    }
}

TEST_F(Following, AFileCutShortOrReplacedStopsTheFollow) {
    Append(Line("134", "a") + Line("134", "b"));
    {
        const auto index = Load();
        ViewerFileFollower follower(index);
        fs::resize_file(path, Line("134", "a").size());
        EXPECT_EQ(Tick(follower, *index), ViewerFileFollower::GrowthStatus::Changed);
        EXPECT_TRUE(index->ChangedSinceLoaded());
    }
    {
        // The block above cut the file to its first line, so this load holds just one row.
        const auto index = Load();
        ViewerFileFollower follower(index);
        const fs::path newer = folder.Path("newer.log");
        std::ofstream(newer, std::ios::binary)
            << Line("134", "a") + Line("134", "b") + Line("134", "c");
        // By size and content this could pass for an append, as the new file begins with the old
        // one's only line. It still has to count as Changed, and b and c must not be joined.
        ReplaceByRename(newer, path);
        EXPECT_EQ(Tick(follower, *index), ViewerFileFollower::GrowthStatus::Changed);
        EXPECT_EQ(Messages(*index, LogCategory::Firewall), Strings{"a"});
    }
}

TEST(AllEntriesTab, HoldsEveryShownEntryInFileOrder) {
    const TempFolder folder("quolmar-all");
    const fs::path path = folder.Path("mixed.log");
    std::ofstream(path, std::ios::binary) << MixedBytes(7, 300'000);
    ViewerReadPlan plan;
    plan.minPartBytes = 20'000;
    const auto index = ReadViewerFile(path, {}, plan).index;
    ASSERT_NE(index, nullptr);
    Starts merged;
    for (int tab = 0; tab < kLogCategoryCount; ++tab) {
        const Starts starts = StartsOf(index->Rows(static_cast<LogCategory>(tab)));
        merged.insert(merged.end(), starts.begin(), starts.end());
    }
    // Sorting keeps duplicates, so an entry listed in two category tabs fails the comparison just
    // as a missing one does.
    std::sort(merged.begin(), merged.end());
    EXPECT_EQ(StartsOf(index->Rows(ViewerTabId::AllEntries())), merged);
}

TEST(PriorityFieldSeverity, OnlyAPriorityNumberHasASeverity) {
    // The severity is the value modulo 8: 134 gives 6, and the highest priority, 191 = 23 * 8 + 7,
    // gives 7. Leading zeros pass within three digits; signs, spaces and a fourth digit do not.
    // Empty braces stand for no severity.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"134", 6}, {"0", 0},     {"191", 7},   {"007", 7},  {"192", std::nullopt},
        {"", {}},   {" 134", {}}, {"+134", {}}, {"13x", {}}, {"1340", {}}};
    for (const auto& [field, severity] : cases) {
        EXPECT_EQ(SeverityOfPriorityField(field), severity) << field;
    }
}

// The bulk matcher against looking at each row on its own.
class BulkMatching : public Following {
  protected:
    static std::vector<ViewerRow> EntryRows(const ViewerFileIndex& index, ViewerTabId tab) {
        std::vector<ViewerRow> rows;
        // EntryRow must count in the same order as MatchViewerRows, oldest first, or the indexes
        // of the two could not be compared.
        for (size_t i = 0; i < index.RowCount(tab); ++i) rows.push_back(index.EntryRow(tab, i));
        return rows;
    }

    static std::vector<uint32_t> OneByOne(const std::vector<ViewerRow>& rows,
                                          const RowFilter& filter) {
        std::vector<uint32_t> shown;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (filter.Shows(rows[i].time, rows[i].host, rows[i].text)) {
                shown.push_back(static_cast<uint32_t>(i));
            }
        }
        return shown;
    }
};

TEST_F(BulkMatching, FindsTheRowsThatLookingAtEachRowFinds) {
    // Enough rows for two threads in the All tab.
    Append(MixedBytes(11, 24'000'000));
    const auto index = Load();
    // Guards the test's own premise: with fewer rows the match might run on one thread and still
    // pass.
    ASSERT_GT(index->RowCount(ViewerTabId::AllEntries()), 140'000u);
    for (const ViewerTabId tab : {ViewerTabId(LogCategory::Firewall), ViewerTabId(LogCategory::Wan),
                                  ViewerTabId::AllEntries()}) {
        const std::vector<ViewerRow> rows = EntryRows(*index, tab);
        // The pieces aim at the text, at another letter case, at the host, at the time and at
        // nothing.
        for (const char* piece : {"10.0.0.7", "LOGIN", "login-host", "Jan  2", "absent"}) {
            for (const bool hide : {false, true}) {
                const RowFilter filter(std::make_shared<SubstringMatcher>(piece), hide);
                const auto found = MatchViewerRows(index->File(), index->Rows(tab), 0,
                                                   index->RowCount(tab), filter, {});
                // No value means the match was stopped, which the default stop token can't ask
                // for.
                ASSERT_TRUE(found.has_value());
                EXPECT_EQ(*found, OneByOne(rows, filter))
                    << piece << (hide ? " hidden" : " shown") << " tab " << tab.Index();
            }
        }
    }
}

TEST_F(BulkMatching, LooksAtARangeAndCountsChangedLinesAsEmpty) {
    Append(Line("134", "keep a") + Line("134", "drop b") + Line("134", "keep c") +
           Line("134", "keep d"));
    const auto index = Load();
    const ViewerTabRows& rows = index->Rows(LogCategory::Firewall);
    const RowFilter keep(std::make_shared<SubstringMatcher>("keep"), false);
    // The range leaves out its end, so rows 1 and 2 are looked at. The result is 2, the row's
    // index in the tab and not its place in the range.
    EXPECT_EQ(MatchViewerRows(index->File(), rows, 1, 3, keep, {}), (std::vector<uint32_t>{2}));

    // The third line rewritten in place: it counts as empty, which only a hiding filter shows.
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out)
        .seekp(static_cast<std::streamoff>(rows.LineStart(2)) + 25)
        .write("X", 1);
    // Byte 25 is the 0x1F that closes the host: 5 bytes of priority field, 17 of time, then 0x1E
    // and gw. Without it the line no longer reads as the entry that was loaded.
    EXPECT_EQ(MatchViewerRows(index->File(), rows, 0, 4, keep, {}), (std::vector<uint32_t>{0, 3}));
    const RowFilter hide(std::make_shared<SubstringMatcher>("keep"), true);
    // Row 1 is shown because it lacks the word, row 2 because it now counts as empty.
    EXPECT_EQ(MatchViewerRows(index->File(), rows, 0, 4, hide, {}), (std::vector<uint32_t>{1, 2}));

    std::stop_source stop;
    stop.request_stop();
    // A stopped match gives no value at all, so a caller can tell it from one that found nothing.
    EXPECT_FALSE(MatchViewerRows(index->File(), rows, 0, 4, keep, stop.get_token()).has_value());
}

}  // namespace
