#include "core/store/RouterRecordings.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "StoreFakes.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "core/store/LogFileFormat.h"

namespace {

// Three routers beside a free slot, and the recordings over their table.
class RouterRecordingsTest : public testing::Test {
  protected:
    RouterRecordingsTest() {
        for (int slot = 0; slot < 3; ++slot)
            routers[slot].ipAddress = "10.0.0." + std::to_string(slot + 1);
    }

    // A file as a snapshot leaves it: recordings append, they never create one.
    std::string File(const std::string& name) {
        const std::string path = folder.Utf8(name);
        std::ofstream(folder.Path(name), std::ios::binary);
        return path;
    }

    static SyslogEntry Line(const std::string& text) {
        SyslogEntry entry;
        entry.facility = 16;
        entry.severity = 6;
        entry.time = "Jan  1 10:00:00";
        entry.host = "R";
        entry.text = text;
        return entry;
    }

    static std::string Written(const std::string& text) {
        std::string line;
        AppendLogLine(line, Line(text));
        return line;
    }

    TempFolder folder{"quolmar-recordings"};
    std::array<RouterRecord, 4> routers;
    FakeNotifier notifier;
    RouterRecordings recordings{routers, &notifier};
    const RecordClock::time_point start{std::chrono::hours(100)};
};

// The recordings into one path share its file: when it cannot be written, every one of them
// stops and is kept for the window, the others go on, and the lines that failed are not
// written into the next file at that path.
TEST_F(RouterRecordingsTest, AFailedFileStopsEveryRecordingIntoItAndNoOther) {
    const std::string shared = File("shared.log");
    const std::string own = File("own.log");
    recordings.Start(routers[0], shared, 0, start, 0);
    recordings.Start(routers[1], own, 0, start, 0);
    recordings.Start(routers[2], shared, 0, start, 0);
    for (int slot = 0; slot < 3; ++slot)
        recordings.Record(routers[slot], Line("l" + std::to_string(slot)));
    std::filesystem::remove(folder.Path("shared.log"));

    recordings.WriteAll();
    EXPECT_EQ(routers[0].recording, 0);
    EXPECT_EQ(routers[1].recording, 1);
    EXPECT_EQ(routers[2].recording, 0);
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 2);
    for (const char* ip : {"10.0.0.1", "10.0.0.3"}) {
        FileFailure failure;
        ASSERT_TRUE(recordings.TakeFailure(failure));
        EXPECT_EQ(failure.ip, ip);
        EXPECT_EQ(failure.path, shared);
        EXPECT_EQ(failure.result.code, CRouterStore::kCannotOpen);
    }
    FileFailure none;
    EXPECT_FALSE(recordings.TakeFailure(none));
    EXPECT_EQ(ReadWholeFile(own), Written("l1"));

    File("shared.log");
    recordings.Start(routers[0], shared, 0, start, 0);
    recordings.Record(routers[0], Line("after"));
    recordings.WriteAll();
    EXPECT_EQ(ReadWholeFile(shared), Written("after"));
}

// A recording whose time is up but whose last lines cannot be written ended by the failure:
// the window hears of that, not of a time limit.
TEST_F(RouterRecordingsTest, ATimeLimitMetByAFailedWriteIsAFailureOnly) {
    recordings.Start(routers[0], File("gone.log"), 1, start, 5);
    recordings.Record(routers[0], Line("waiting"));
    std::filesystem::remove(folder.Path("gone.log"));

    recordings.EndTimedOut(start + std::chrono::minutes(1));
    EXPECT_EQ(routers[0].recording, 0);
    FileFailure failure;
    EXPECT_TRUE(recordings.TakeFailure(failure));
    WrittenLines ended;
    EXPECT_FALSE(recordings.TakeTimeLimitEnd(ended));
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
}

}  // namespace
