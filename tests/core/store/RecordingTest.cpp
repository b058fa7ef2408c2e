#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StoreFakes.h"
#include "WholeFile.h"
#include "files/PathKind.h"
#include "store/LogFileFormat.h"

namespace fs = std::filesystem;

namespace {

std::string Line(int priority, const std::string& time, const std::string& host,
                 const std::string& text) {
    return "\x1e" + std::to_string(priority) + "\x1f\x1e" + time + "\x1f\x1e" + host + "\x1f\x1e" +
           text + "\x1f\r\n";
}

SyslogEntry Entry(int facility, int severity, const std::string& time, const std::string& host,
                  const std::string& text) {
    SyslogEntry entry;
    entry.facility = facility;
    entry.severity = severity;
    entry.time = time;
    entry.host = host;
    entry.text = text;
    return entry;
}

class Recording : public StoreTest {
  protected:
    Recording() {
        char pattern[] = "/tmp/quolmar-rec-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~Recording() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static std::string Read(const std::string& path) { return ReadWholeFile(path); }

    fs::path dir;
};

// Lowers the file size limit so that writes past it fail as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST(LogFileFormat, WritesFourFramedFieldsAndCrLf) {
    SyslogEntry entry = Entry(16, 2, "Jan 1 10:00:00", "R", "link up");
    std::string line;
    AppendLogLine(line, entry);
    EXPECT_EQ(line, Line(130, "Jan 1 10:00:00", "R", "link up"));
}

TEST(LogFileFormat, NetworkControlBytesAreWrittenAsBlanks) {
    // Framing bytes, line breaks, a terminal escape sequence, a tab, NUL and DEL; bytes of
    // 0x80 and above are text in some encoding and stay.
    SyslogEntry entry = Entry(16, 0,
                              std::string("a\x1e"
                                          "b\r\n\x1b[2J\0z",
                                          11),
                              "h\x1f\t\x7f\xc3\xa9", "t");
    std::string line;
    AppendLogLine(line, entry);
    EXPECT_EQ(line, Line(128, "a b   [2J z", "h   \xc3\xa9", "t"));
}

TEST_F(Recording, SavedFileHoldsTheSnapshotInCategoryOrderOldestFirst) {
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.1", 130, "B");
    Receive("10.0.0.1", 158, "C");
    Receive("10.0.0.1", 142, "not kept");
    EXPECT_EQ(store.SaveLogs("10.0.0.1", Path("save.log")).code, CRouterStore::kWritten);
    const std::string t = "Jan  1 10:00:00";
    EXPECT_EQ(Read(Path("save.log")),
              Line(158, t, "R", "C") + Line(130, t, "R", "A") + Line(130, t, "R", "B"));
    EXPECT_EQ(store.SaveLogs("10.0.0.9", Path("x.log")).code, CRouterStore::kNoSuchRouter);
    EXPECT_EQ(errors.reports,
              std::vector<std::string>{"Internal Error: Failed to index IP for save data"});
    EXPECT_FALSE(fs::exists(Path("x.log")));
}

TEST_F(Recording, RecordingAppendsEveryLogFacilityEntryOfItsRouterOnly) {
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.2", 130, "other");
    store.StartRecording("10.0.0.1", Path("one.log"), 0, RecordClock::now());
    store.StartRecording("10.0.0.2", Path("two.log"), 0, RecordClock::now());
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 1);
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 2);

    Receive("10.0.0.1", 163, "wan severity 3");   // in no list, still recorded
    Receive("10.0.0.1", 174, "Model:[Style=1]");  // status is never recorded
    Receive("10.0.0.1", 27, "facility 3");
    Receive("10.0.0.2", 150, "other line");
    const std::string t = "Jan  1 10:00:00";
    EXPECT_EQ(Read(Path("one.log")), Line(130, t, "R", "A") + Line(163, t, "R", "wan severity 3"));
    EXPECT_EQ(Read(Path("two.log")), Line(130, t, "R", "other") + Line(150, t, "R", "other line"));

    store.StopRecording("10.0.0.1");
    Receive("10.0.0.1", 130, "after stop");
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 0);
    EXPECT_EQ(Read(Path("one.log")).find("after stop"), std::string::npos);
    // Clearing the lists does not end the other recording.
    store.ClearLogs("10.0.0.2");
    EXPECT_EQ(store.IsRecording("10.0.0.2"), 1);
}

TEST_F(Recording, TimeLimitCountsFromTheStartToTheSecond) {
    using std::chrono::seconds;
    const RecordClock::time_point start{std::chrono::hours(100)};
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.2", 130, "B");
    Receive("10.0.0.3", 130, "C");
    store.StartRecording("10.0.0.1", Path("one.log"), 2, start);
    // Started half a minute later with one minute: it ends a minute after its own start, not
    // at some minute tick shared with the first.
    store.StartRecording("10.0.0.2", Path("two.log"), 1, start + seconds(30));
    store.StartRecording("10.0.0.3", Path("three.log"), 0, start);
    notifier.posted.clear();

    const std::pair<int, std::array<int, 2>> ticks[] = {
        {60, {1, 1}}, {89, {1, 1}}, {90, {1, 0}}, {119, {1, 0}}, {120, {0, 0}}};
    for (const auto& [at, recording] : ticks) {
        store.TickRecordTimers(start + seconds(at));
        EXPECT_EQ(store.IsRecording("10.0.0.1"), recording[0]) << at;
        EXPECT_EQ(store.IsRecording("10.0.0.2"), recording[1]) << at;
    }
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 2);

    store.TickRecordTimers(start + std::chrono::hours(24 * 365));
    EXPECT_EQ(store.IsRecording("10.0.0.3"), 1);
}

TEST_F(Recording, AFileGoneOrReplacedStopsTheRecordingAndIsKeptForTheWindow) {
    struct Case {
        const char* address;
        const char* name;
        bool fifo;  // replaced by a FIFO without a reader, else deleted
        int code;
        int error;
    };
    const Case cases[] = {
        {"10.0.0.1", "deleted.log", false, CRouterStore::kCannotOpen, ENOENT},
        // Must neither block the window nor take the line.
        {"10.0.0.2", "fifo.log", true, CRouterStore::kNotARegularFile, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        Receive(c.address, 130, "A");
        ASSERT_TRUE(store.StartRecording(c.address, path, 0, RecordClock::now()).Written());
        fs::remove(path);
        if (c.fifo) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        notifier.posted.clear();
        Receive(c.address, 142, "vpn severity 6 is recorded too");
        EXPECT_EQ(store.IsRecording(c.address), 0);
        EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
        FileFailure failure;
        ASSERT_TRUE(store.TakeRecordFailure(failure));
        EXPECT_EQ(failure.action, FileFailure::Action::Recording);
        EXPECT_EQ(failure.ip, c.address);
        EXPECT_EQ(failure.path, path);
        EXPECT_EQ(failure.result.code, c.code);
        EXPECT_EQ(failure.result.error, c.error);
        EXPECT_FALSE(store.TakeRecordFailure(failure));      // taken once
        EXPECT_NE(KindOfPath(path), PathKind::RegularFile);  // never recreated
    }
}

// Paths a log file cannot be written to: a save and a start both fail with the reason, and
// nothing records.
TEST_F(Recording, UnwritablePathsFailSaveAndStartWithTheReason) {
    fs::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        int code;
        int error;
    };
    const Case cases[] = {
        {"missing folder", Path("no/such/dir.log"), CRouterStore::kCannotOpen, ENOENT},
        {"folder", Path("folder"), CRouterStore::kNotARegularFile, 0},
        {"fifo", Path("fifo"), CRouterStore::kNotARegularFile, 0},
        {"device", "/dev/null", CRouterStore::kNotARegularFile, 0},
    };
    Receive("10.0.0.1", 130, "A");
    notifier.posted.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileResult saved = store.SaveLogs("10.0.0.1", c.path);
        EXPECT_EQ(saved.code, c.code);
        EXPECT_EQ(saved.error, c.error);
        const FileResult started = store.StartRecording("10.0.0.1", c.path, 5, RecordClock::now());
        EXPECT_EQ(started.code, c.code);
        EXPECT_EQ(started.error, c.error);
        EXPECT_EQ(store.IsRecording("10.0.0.1"), 0);
    }
    EXPECT_TRUE(notifier.posted.empty());
    EXPECT_TRUE(errors.reports.empty());
    EXPECT_EQ(KindOfPath(Path("fifo")), PathKind::NotARegularFile);
}

TEST_F(Recording, AFailedSaveKeepsTheOldFile) {
    Receive("10.0.0.1", 130, "a line that does not fit under the small size limit");
    const std::string path = Path("kept.log");
    std::ofstream(path, std::ios::binary) << "old";
    FileResult result;
    {
        FileSizeLimit limit(10);
        result = store.SaveLogs("10.0.0.1", path);
    }
    EXPECT_EQ(result.code, CRouterStore::kWriteFailed);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(Read(path), "old");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Recording, UnknownAddressesAreInternalErrors) {
    store.StartRecording("10.0.0.9", Path("x.log"), 0, RecordClock::now());
    store.StopRecording("10.0.0.9");
    EXPECT_EQ(store.IsRecording("10.0.0.9"), 0);
    EXPECT_EQ(errors.reports,
              (std::vector<std::string>{"Internal Error: Failed to index IP for save data",
                                        "Internal Error: Can't find IP for stop1.",
                                        "Internal Error: Can't find IP for stop2."}));
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);  // the stop still posts
    EXPECT_FALSE(fs::exists(Path("x.log")));
}

TEST_F(Recording, AFailedWriteStopsTheRecordingAndLeavesNoPartialLine) {
    Receive("10.0.0.1", 130, "A");
    store.StartRecording("10.0.0.1", Path("full.log"), 0, RecordClock::now());
    const std::string before = Read(Path("full.log"));
    notifier.posted.clear();
    {
        FileSizeLimit limit(before.size() + 10);
        Receive("10.0.0.1", 130, "a line longer than the ten bytes that still fit");
    }
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 0);
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
    EXPECT_EQ(Read(Path("full.log")), before);
    FileFailure failure;
    ASSERT_TRUE(store.TakeRecordFailure(failure));
    EXPECT_EQ(failure.result.code, CRouterStore::kWriteFailed);
    EXPECT_EQ(failure.result.error, EFBIG);
}

}  // namespace
