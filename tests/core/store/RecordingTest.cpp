#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StoreFakes.h"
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

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    fs::path dir;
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
    EXPECT_EQ(store.SaveLogs("10.0.0.1", Path("save.log")), CRouterStore::kWritten);
    const std::string t = "Jan  1 10:00:00";
    EXPECT_EQ(Read(Path("save.log")),
              Line(158, t, "R", "C") + Line(130, t, "R", "A") + Line(130, t, "R", "B"));
    EXPECT_EQ(store.SaveLogs("10.0.0.1", Path("no/such/dir.log")), CRouterStore::kCannotOpen);
    EXPECT_EQ(store.SaveLogs("10.0.0.9", Path("x.log")), CRouterStore::kNoSuchRouter);
    EXPECT_EQ(errors.reports,
              std::vector<std::string>{"Internal Error: Failed to index IP for save data"});
    EXPECT_FALSE(fs::exists(Path("x.log")));
}

TEST_F(Recording, RecordingAppendsEveryLogFacilityEntryOfItsRouterOnly) {
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.2", 130, "other");
    store.StartRecording("10.0.0.1", Path("one.log"), 0);
    store.StartRecording("10.0.0.2", Path("two.log"), 0);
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

TEST_F(Recording, TimeLimitEndsAtTheNthTick) {
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.2", 130, "B");
    store.StartRecording("10.0.0.1", Path("one.log"), 2);
    store.StartRecording("10.0.0.2", Path("two.log"), 0);
    notifier.posted.clear();
    store.TickRecordTimers();
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 1);
    store.TickRecordTimers();
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 0);
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
    for (int i = 0; i < 100; ++i) store.TickRecordTimers();
    EXPECT_EQ(store.IsRecording("10.0.0.2"), 1);
}

TEST_F(Recording, AMissingFileStopsTheRecordingAtTheNextEntry) {
    for (bool deleteFile : {false, true}) {
        const std::string address = deleteFile ? "10.0.0.2" : "10.0.0.1";
        const std::string path = deleteFile ? Path("deleted.log") : Path("missing/dir.log");
        Receive(address, 130, "A");
        store.StartRecording(address, path, 0);
        if (deleteFile) fs::remove(path);
        EXPECT_EQ(store.IsRecording(address), 1);
        notifier.posted.clear();
        Receive(address, 142, "vpn severity 6 is recorded too");
        EXPECT_EQ(store.IsRecording(address), 0);
        EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
        EXPECT_FALSE(fs::exists(path));  // never recreated
    }
}

TEST_F(Recording, UnknownAddressesAreInternalErrors) {
    store.StartRecording("10.0.0.9", Path("x.log"), 0);
    store.StopRecording("10.0.0.9");
    EXPECT_EQ(store.IsRecording("10.0.0.9"), 0);
    EXPECT_EQ(errors.reports,
              (std::vector<std::string>{"Internal Error: Failed to index IP for save data",
                                        "Internal Error: Can't find IP for stop1.",
                                        "Internal Error: Can't find IP for stop2."}));
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);  // the stop still posts
    EXPECT_FALSE(fs::exists(Path("x.log")));
}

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

TEST_F(Recording, AFailedWriteStopsTheRecordingAndLeavesNoPartialLine) {
    Receive("10.0.0.1", 130, "A");
    store.StartRecording("10.0.0.1", Path("full.log"), 0);
    const std::string before = Read(Path("full.log"));
    notifier.posted.clear();
    {
        FileSizeLimit limit(before.size() + 10);
        Receive("10.0.0.1", 130, "a line longer than the ten bytes that still fit");
    }
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 0);
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
    EXPECT_EQ(Read(Path("full.log")), before);
}

}  // namespace
