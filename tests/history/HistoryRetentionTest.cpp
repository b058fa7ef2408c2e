/*
 * Fills a database, then starts a writer with a limit on days or on megabytes and waits for it to
 * remove the oldest lines in the background. The limits are the second and third arguments of
 * Start; each test sets one and passes 0 for the other. Once the writer has stopped, the tests
 * check which lines are left and that the tables, the text index and the stored line count still
 * agree.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sqlite3.h>
#include "HistoryTestSupport.h"
#include "TempFolder.h"

#include "history/BlockTrigrams.h"
#include "history/HistoryCriteria.h"
#include "history/HistoryReader.h"
#include "history/HistoryWriter.h"
#include "history/SqliteDatabase.h"
#include "history/TextBlock.h"

using namespace HistoryTest;

namespace {

constexpr int64_t kDayMs = 86'400'000;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Lines(const std::string& path) {
    return std::stoll(Sqlite3(path, "SELECT count(*) FROM lines"));
}

// Counts the pages in use, not the file's size: pages freed by deleting stay in the file on
// SQLite's free list, so the file alone need not shrink.
int64_t UsedBytes(const std::string& path) {
    return std::stoll(Sqlite3(path,
                              "SELECT (SELECT page_count FROM pragma_page_count) - "
                              "(SELECT freelist_count FROM pragma_freelist_count)")) *
           std::stoll(Sqlite3(path, "PRAGMA page_size"));
}

// Gives 0 for a database that cannot be opened, which an upper bound alone would accept; the exact
// count of fresh lines rules that out.
uint64_t Found(const std::string& path, const std::string& text) {
    HistoryReader reader;
    if (!reader.Open(path)) return 0;
    HistoryCriteria criteria;
    criteria.text = text;
    return reader.Count(criteria);
}

TEST(HistoryRetention, RemovesLinesOlderThanTheDaysKept) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    const int64_t now = NowMs();
    std::vector<HistoryLine> lines;
    // Old lines in several blocks of the text index, then the days kept, the first of them in
    // the same block as the last old lines.
    constexpr int64_t kBlock = TextBlock::kLines;
    // Four and a half blocks, so the fifth is half aged and half fresh.
    constexpr int64_t kAged = 4 * kBlock + kBlock / 2;
    constexpr int64_t kFresh = 2 * kBlock;
    for (int64_t i = 0; i < kAged; ++i) {
        lines.push_back(Line("10.0.0.1", now - 40 * kDayMs + i, "aged"));
    }
    for (int64_t i = 0; i < kFresh; ++i) {
        lines.push_back(Line("10.0.0.1", now - 29 * kDayMs + i, "fresh"));
    }
    ASSERT_TRUE(WriteAll(path, lines));

    HistoryWriter writer(QuickTuning());
    ASSERT_TRUE(writer.Start(path, 30, 0));
    // With blocks of N lines, 6.5 N are written. Removing three blocks leaves 3.5 N, still too
    // many for the wait to end; removing the fourth leaves 2.5 N, below the 3 N waited for.
    ASSERT_TRUE(Eventually([&] { return Lines(path) < kFresh + kBlock; }));
    writer.Stop();
    EXPECT_EQ(Found(path, "fresh"), static_cast<uint64_t>(kFresh));
    EXPECT_LT(Found(path, "aged"), static_cast<uint64_t>(kBlock))
        << "only those sharing a block with fresh lines stay";
    // The index forgot what it was told to forget and is sound (the sqlite3 tool has not got
    // its tokenizer).
    SqliteDatabase database;
    ASSERT_EQ(database.Open(path, SQLITE_OPEN_READWRITE), SQLITE_OK);
    // The tokenizer belongs to the connection, so it must be registered before this one touches
    // lines_text.
    ASSERT_EQ(RegisterBlockTrigrams(database), SQLITE_OK);
    EXPECT_EQ(database.Execute("INSERT INTO lines_text(lines_text) VALUES('integrity-check')"),
              SQLITE_OK)
        << database.Reason();
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check"), "ok");
    // The stored count must follow the removals; the comparison prints 1 when it does.
    EXPECT_EQ(Sqlite3(path,
                      "SELECT value = (SELECT count(*) FROM lines) FROM counts "
                      "WHERE name = 'lines'"),
              "1");
}

TEST(HistoryRetention, RemovesTheOldestLinesBeyondTheMegabytesKept) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    std::vector<HistoryLine> lines;
    constexpr int kLines = 30'000;
    for (int i = 0; i < kLines; ++i) {
        lines.push_back(Line("10.0.0." + std::to_string(i % 7), kNoonMs + i,
                             "line " + std::to_string(i) + " " + std::string(150, 'a' + i % 26)));
    }
    ASSERT_TRUE(WriteAll(path, lines));
    // Makes sure there is something to remove: over 6 MiB in use before a limit of 4 MiB is set.
    ASSERT_GT(UsedBytes(path), int64_t{6} << 20);

    HistoryWriter writer(QuickTuning());
    ASSERT_TRUE(writer.Start(path, 0, 4));
    ASSERT_TRUE(Eventually([&] { return UsedBytes(path) <= int64_t{4} << 20; }));
    writer.Stop();
    // The oldest went, the newest stayed, and not all of them went.
    const int64_t left = Lines(path);
    EXPECT_GT(left, kLines / 4);
    EXPECT_EQ(Sqlite3(path, "SELECT max(CAST(substr(text, 6) AS INTEGER)) FROM lines"),
              std::to_string(kLines - 1));
    // Shows that the removal left no gaps: if 20000 lines are left, they must be 10000 to 29999,
    // so the smallest number is 30000 - 20000.
    EXPECT_EQ(Sqlite3(path, "SELECT min(CAST(substr(text, 6) AS INTEGER)) FROM lines"),
              std::to_string(kLines - left));
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check"), "ok");
}

}  // namespace
