#include "history/HistoryWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "TempFolder.h"
#include "history/HistoryCriteria.h"
#include "history/HistoryReader.h"

using namespace HistoryTest;

namespace {

int Mode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

std::vector<HistoryLine> AllLines(const std::string& path) {
    HistoryReader reader;
    if (!reader.Open(path)) return {};
    return reader.Page({}, std::nullopt, 1'000'000);
}

HistoryBatch BatchOf(const std::string& name, int lines) {
    HistoryBatch batch;
    for (int i = 0; i < lines; ++i) {
        batch.Add(HistoryLineView::Of(Line("10.0.0.1", kNoonMs, name + std::to_string(i))));
    }
    return batch;
}

// The texts the database holds, oldest first.
std::vector<std::string> TextsKept(const std::string& path) {
    std::vector<std::string> texts;
    for (const HistoryLine& line : AllLines(path)) texts.insert(texts.begin(), line.text);
    return texts;
}

// The nice value of this process's thread of that name; -100 when there is none.
int NicenessOfThread(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm != name) continue;
        errno = 0;
        const int nice =
            getpriority(PRIO_PROCESS, static_cast<id_t>(std::stoi(task.path().filename())));
        return errno == 0 ? nice : -100;
    }
    return -100;
}

TEST(HistoryWriter, KeepsEveryFieldAsReceived) {
    TempFolder folder;
    const std::string path = folder.Utf8("state/Halvane/history.sqlite3");
    HistoryLine relayed = Line("10.0.0.7", kNoonMs + 1, "via the relay");
    relayed.sender = "192.168.1.1";
    relayed.senderPort = 40001;
    relayed.relayed = true;
    relayed.facility = 21;
    relayed.severity = 0;
    relayed.category = -1;
    HistoryLine empty = Line("10.0.0.8", kNoonMs + 2, "", "");
    empty.time = "";
    HistoryLine bytes = Line("10.0.0.9", kNoonMs + 3,
                             std::string("nul\0tab\tcr\rlf\n\x1e\x1f\x7f", 17), "h\xe9\xf4te");
    bytes.text += "\x80\x81\xff caf\xc9";
    bytes.facility = 23;
    bytes.severity = 7;
    bytes.category = 4;
    const std::vector<HistoryLine> written{relayed, empty, bytes};
    ASSERT_TRUE(WriteAll(path, written));

    std::vector<HistoryLine> read = AllLines(path);
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        const HistoryLine& back = read[written.size() - 1 - i];  // newest first
        HistoryLine expected = written[i];
        expected.id = back.id;
        EXPECT_NE(back.id, 0);
        EXPECT_EQ(back, expected) << "line " << i;
    }
    // The folder and the file are the user's alone, the log and index beside it too.
    EXPECT_EQ(Mode(folder.Utf8("state/Halvane")), 0700);
    EXPECT_EQ(Mode(path), 0600);
    // The sqlite3 tool, knowing nothing of ours, finds a sound file holding the lines.
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM lines"), "3");
    EXPECT_EQ(
        Sqlite3(path,
                "SELECT receivedMs, router, sender, length(CAST(text AS BLOB)) FROM received_lines "
                "ORDER BY id"),
        std::to_string(kNoonMs + 1) + "|10.0.0.7|192.168.1.1|13\n" + std::to_string(kNoonMs + 2) +
            "|10.0.0.8|10.0.0.8|0\n" + std::to_string(kNoonMs + 3) + "|10.0.0.9|10.0.0.9|25");
}

TEST(HistoryWriter, StopWritesEverythingHandedOver) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    HistoryWriterTuning tuning;  // a commit interval far longer than the test
    tuning.commitInterval = std::chrono::hours(1);
    HistoryWriter writer(tuning);
    ASSERT_TRUE(writer.Start(path, 0, 0));
    constexpr int kLines = 20'000;
    for (int i = 0; i < kLines; ++i) {
        ASSERT_TRUE(writer.Offer(Line("10.0.0.1", kNoonMs + i / 7, "line " + std::to_string(i))));
    }
    writer.Stop();
    const HistoryStatus status = writer.Status();
    EXPECT_EQ(status.state, HistoryStatus::State::Off);
    EXPECT_EQ(status.handedOver, static_cast<uint64_t>(kLines));
    EXPECT_EQ(status.written, static_cast<uint64_t>(kLines));
    EXPECT_EQ(Sqlite3(path, "SELECT count(DISTINCT text) FROM lines"), std::to_string(kLines));
    EXPECT_FALSE(writer.Offer(Line("10.0.0.1", kNoonMs, "after the stop")));
}

TEST(HistoryWriter, AReaderBesideItSeesEachCommit) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    HistoryWriter writer(QuickTuning());
    ASSERT_TRUE(writer.Start(path, 0, 0));
    HistoryReader reader;  // opened on the empty database, before any line
    ASSERT_TRUE(reader.Open(path)) << reader.Error();
    EXPECT_EQ(reader.Count({}), 0u);
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(
            writer.Offer(Line("10.0.0.1", kNoonMs + round, "round " + std::to_string(round))));
        ASSERT_TRUE(Eventually([&] { return reader.Count({}) == static_cast<uint64_t>(round); }));
        EXPECT_EQ(reader.Page({}, std::nullopt, 1).at(0).text, "round " + std::to_string(round));
    }
    writer.Stop();
}

TEST(HistoryWriter, CountsLinesAFullHandoverRefuses) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    HistoryWriterTuning tuning;
    tuning.commitInterval = std::chrono::hours(1);
    tuning.handoverLines = 10;
    HistoryWriter writer(tuning);
    ASSERT_TRUE(writer.Start(path, 0, 0));
    int taken = 0;
    for (int i = 0; i < 25; ++i) taken += writer.Offer(Line("10.0.0.1", kNoonMs, "x")) ? 1 : 0;
    EXPECT_EQ(taken, 10);
    EXPECT_EQ(writer.Status().notHandedOver, 15u);
    writer.Stop();
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM lines"), "10");
}

// The window gathers a drain's lines into one batch only while Room() has space for them;
// a batch beyond it still loses only the lines past the room, its first ones kept in order.
TEST(HistoryWriter, ABatchKeepsWhatFitsAndTheRestIsCounted) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    HistoryWriterTuning tuning;
    tuning.commitInterval = std::chrono::hours(1);
    tuning.handoverLines = 10;
    HistoryWriter writer(tuning);
    EXPECT_EQ(writer.Room(), 0u);  // not running
    ASSERT_TRUE(writer.Start(path, 0, 0));
    EXPECT_EQ(writer.Room(), 10u);
    EXPECT_EQ(writer.Offer(BatchOf("a", 4)), 4u);
    EXPECT_EQ(writer.Room(), 6u);
    EXPECT_EQ(writer.Offer(BatchOf("b", 8)), 6u);
    EXPECT_EQ(writer.Room(), 0u);
    EXPECT_EQ(writer.Offer(BatchOf("c", 1)), 0u);
    writer.Refuse(3);
    HistoryStatus status = writer.Status();
    EXPECT_EQ(status.handedOver, 10u);
    EXPECT_EQ(status.notHandedOver, 6u);
    writer.Stop();
    EXPECT_EQ(TextsKept(path), (std::vector<std::string>{"a0", "a1", "a2", "a3", "b0", "b1", "b2",
                                                         "b3", "b4", "b5"}));
    // Stopped, nothing is handed over nor counted as refused.
    EXPECT_EQ(writer.Room(), 0u);
    writer.Refuse(1);
    EXPECT_EQ(writer.Offer(BatchOf("d", 1)), 0u);
    EXPECT_EQ(writer.Status().notHandedOver, 6u);
}

// Lines of many batches go to disk in the order handed over, the text index finding them
// across batches and blocks of the index alike.
TEST(HistoryWriter, BatchesAreKeptInTheOrderHandedOver) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    HistoryWriter writer(QuickTuning());
    ASSERT_TRUE(writer.Start(path, 0, 0));
    std::vector<std::string> expected;
    for (const auto& [name, lines] : {std::pair{"p", 100}, {"q", 1}, {"r", 300}, {"s", 27}}) {
        ASSERT_EQ(writer.Offer(BatchOf(name, lines)), static_cast<size_t>(lines));
        for (int i = 0; i < lines; ++i) expected.push_back(name + std::to_string(i));
    }
    writer.Stop();
    EXPECT_EQ(TextsKept(path), expected);
    HistoryReader reader;
    ASSERT_TRUE(reader.Open(path));
    HistoryCriteria criteria;
    criteria.text = "r299";
    EXPECT_EQ(reader.Count(criteria), 1u);
}

// Written batches come back with their buffers for the next lines, and go once the writer
// stops.
TEST(HistoryWriter, WrittenBatchesComeBackForReuseUntilItStops) {
    TempFolder folder;
    HistoryWriter writer(QuickTuning());
    ASSERT_TRUE(writer.Start(folder.Utf8("history.sqlite3"), 0, 0));
    EXPECT_EQ(writer.SpareBatch().Capacity(), 0u);
    ASSERT_EQ(writer.Offer(BatchOf("x", 1000)), 1000u);
    ASSERT_TRUE(Eventually([&] { return writer.Status().written == 1000; }));
    HistoryBatch spare;
    ASSERT_TRUE(Eventually([&] {
        spare = writer.SpareBatch();
        return spare.Capacity() >= 1000;
    }));
    EXPECT_TRUE(spare.Empty());
    writer.Stop();
    EXPECT_EQ(writer.SpareBatch().Capacity(), 0u);
}

// Beyond the rate it keeps up with, the writer must not take the cores that receiving and
// filing the routers' lines need: its thread alone runs at a lower priority.
TEST(HistoryWriter, ItsThreadAloneRunsAtALowerPriority) {
    TempFolder folder;
    HistoryWriter writer(QuickTuning());
    errno = 0;
    const int ours = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    ASSERT_TRUE(writer.Start(folder.Utf8("history.sqlite3"), 0, 0));
    // The thread takes its name once its priority is lowered.
    ASSERT_TRUE(Eventually([] { return NicenessOfThread("history-writer") != -100; }));
    EXPECT_EQ(NicenessOfThread("history-writer"), std::min(19, ours + 10));
    errno = 0;
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), ours);
    EXPECT_EQ(errno, 0);
    writer.Stop();
}

TEST(HistoryWriter, PausesOnAFullDiskAndResumesWhenThereIsRoom) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    HistoryWriter writer(QuickTuning());
    ASSERT_TRUE(writer.Start(path, 0, 0));
    ASSERT_TRUE(writer.Offer(Line("10.0.0.1", kNoonMs, "before the disk filled")));
    ASSERT_TRUE(Eventually([&] { return writer.Status().written == 1; }));
    // The file may grow by a few pages only: a batch of long lines cannot be kept.
    writer.LimitPages(std::stoll(Sqlite3(path, "PRAGMA page_count")) + 2);
    int64_t ms = kNoonMs + 1;
    ASSERT_TRUE(Eventually([&] {
        for (int i = 0; i < 100; ++i) writer.Offer(Line("10.0.0.1", ms++, std::string(300, 'f')));
        return writer.Status().state == HistoryStatus::State::PausedDiskFull;
    }));
    HistoryStatus paused = writer.Status();
    EXPECT_EQ(paused.reason, "database or disk is full");
    EXPECT_GT(paused.notKept, 0u);
    // Receiving goes on: lines are still taken, and counted as not kept.
    EXPECT_TRUE(writer.Offer(Line("10.0.0.1", ms++, "while full")));
    EXPECT_TRUE(Eventually([&] { return writer.Status().notKept > paused.notKept; }));

    writer.LimitPages(0);
    ASSERT_TRUE(Eventually([&] {
        writer.Offer(Line("10.0.0.1", ms++, "after room was made"));
        return writer.Status().state == HistoryStatus::State::Writing;
    }));
    writer.Stop();
    const HistoryStatus resumed = writer.Status();
    EXPECT_EQ(resumed.written + resumed.notKept, resumed.handedOver);
    EXPECT_TRUE(resumed.reason.empty());
    EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check"), "ok");
    EXPECT_NE(Sqlite3(path, "SELECT count(*) FROM lines WHERE text = 'after room was made'"), "0");
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM lines WHERE text = 'before the disk filled'"),
              "1");
}

}  // namespace
