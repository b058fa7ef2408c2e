/*
 * Checks how a router's log lines reach files on disk, both in a one-off save of its lists and in
 * a recording that starts with a snapshot of the lists and then appends lines as they arrive.
 * Tests feed entries through Receive, or append them to the incoming queue and call ProcessQueue
 * when the timing inside a drain matters, then read the file back and compare it byte for byte
 * with text built by Line. A router is known to the store only after an entry from it, so tests
 * receive one before they save or start. Ends and failures are seen through three channels: the
 * returned FileResult, the WM_RECORD_STATE posts the notifier collects, and the store's Take
 * functions. Time limits run on time points the tests pass in, so no test waits for a clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

#include "FileSizeLimit.h"
#include "LogRowEntry.h"
#include "NotARegularFile.h"
#include "StoreFakes.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "core/files/PathKind.h"
#include "core/platform/IMessagePump.h"
#include "core/store/LogFileFormat.h"
#include "core/syslog/SyslogDatagram.h"

namespace fs = std::filesystem;

namespace {

// Builds the expected bytes independently of AppendLogLine: each field sits between 0x1e and 0x1f,
// and CR LF ends the line. Line(130, "Jan  1 10:00:00", "R", "A") is 30 bytes long, a figure the
// size limits further down depend on.
std::string Line(int priority, const std::string& time, const std::string& host,
                 const std::string& text) {
    return "\x1e" + std::to_string(priority) + "\x1f\x1e" + time + "\x1f\x1e" + host + "\x1f\x1e" +
           text + "\x1f\r\n";
}

// Reached by its plain name only from the TEST bodies. Inside a TEST_F body the fixture's
// StoreTest::Entry, which takes an address and a priority, hides it.
SyslogEntry Entry(int facility, int severity, const std::string& time, const std::string& host,
                  const std::string& text) {
    return LogRowEntry(facility, severity, time, host, text);
}

// Gives each test its own folder, so files can be created, replaced and counted without touching
// those of another test.
class Recording : public StoreTest {
  protected:
    std::string Path(const std::string& name) const { return folder.Utf8(name); }

    static std::string Read(const std::string& path) { return ReadWholeFile(path); }

    TempFolder folder{"quolmar-rec"};
    // Bound to the path held by `folder`, so it must stay declared after it: members are
    // initialized in the order of their declaration.
    const fs::path& dir = folder.Path();
};

// Stands for the window's event loop inside a drain: runs `each` whenever the store takes an
// entry, after the entries before it were filed.
class DrainPump : public IMessagePump {
  public:
    // Counts before calling, so `each` sees 1 for the first entry. A value of n means that n - 1
    // entries of the drain are filed and the nth is taken but not yet filed.
    void DispatchPending() override { each(++taken); }
    void WaitForEvents(int) override {}

    // Starts as a function that does nothing, because calling an empty std::function throws.
    std::function<void(int taken)> each = [](int) {};
    int taken = 0;
};

// The written priority is facility times 8 plus severity, here 16 * 8 + 2 = 130.
TEST(LogFileFormat, WritesFourFramedFieldsAndCrLf) {
    SyslogEntry entry = Entry(16, 2, "Jan 1 10:00:00", "R", "link up");
    std::string line;
    AppendLogLine(line, entry);
    EXPECT_EQ(line, Line(130, "Jan 1 10:00:00", "R", "link up"));
}

// Each control byte becomes exactly one blank, so a field keeps its length: the 11 bytes of the
// time field come out as 11 characters. That length is passed explicitly because the text contains
// a NUL, at which a plain conversion from a literal would stop. Without the blanks, a sender could
// end a field or a line early inside its own text.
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

// The line with priority 158 arrives last but is saved first, since the lists are written one
// category after another and only within a list from oldest to newest. Priority 142 enters no
// list, so the save counts 3 lines for 4 received.
TEST_F(Recording, SavedFileHoldsTheSnapshotInCategoryOrderOldestFirst) {
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.1", 130, "B");
    Receive("10.0.0.1", 158, "C");
    Receive("10.0.0.1", 142, "not kept");
    const FileResult saved = store.SaveLogs("10.0.0.1", Path("save.log"));
    EXPECT_EQ(saved.code, CRouterStore::kWritten);
    EXPECT_EQ(saved.lines, 3u);
    const std::string t = "Jan  1 10:00:00";
    EXPECT_EQ(Read(Path("save.log")),
              Line(158, t, "R", "C") + Line(130, t, "R", "A") + Line(130, t, "R", "B"));
    // An address the store doesn't know is refused before any file is made, and is reported as an
    // internal error as well as in the result.
    EXPECT_EQ(store.SaveLogs("10.0.0.9", Path("x.log")).code, CRouterStore::kNoSuchRouter);
    EXPECT_EQ(errors.reports,
              std::vector<std::string>{"Internal Error: Failed to index IP for save data"});
    EXPECT_FALSE(fs::exists(Path("x.log")));
}

// The facility, priority divided by 8, decides what is recorded: 163 is facility 20 and is written
// although its severity 3 keeps it out of the lists, while 174 (facility 21) and 27 (facility 3)
// are left out. The entry received before the start is in the file through the snapshot.
TEST_F(Recording, RecordingAppendsEveryLogFacilityEntryOfItsRouterOnly) {
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.2", 130, "other");
    store.StartRecording("10.0.0.1", Path("one.log"), 0, RecordClock::now());
    store.StartRecording("10.0.0.2", Path("two.log"), 0, RecordClock::now());
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 1);
    // One post for each of the two starts.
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

// A recording writes each line from the entry as it arrived, a save from the router's list:
// both files hold the same bytes, for lines of every shape and enough of them to fill many of
// the list's blocks.
TEST_F(Recording, ASaveHoldsTheSameBytesAsTheRecordingOfItsLines) {
    const std::string longest(kMaxSyslogLine, 'L');
    // The length is given because the text begins with a NUL, which would otherwise make it empty.
    const std::string control("\0\x1e\x1f\r\n\x1b[2J\x7f\xe9", 11);
    const std::vector<std::tuple<std::string, std::string, std::string>> shapes = {
        {"", "", ""},
        {"Jan  1 10:00:00", "R", "plain"},
        {longest, longest, longest},
        {control, control, control},
    };
    // Makes the router known so that the recording can start, then empties its lists so that the
    // snapshot adds no line. Both files then hold the same 900 lines and nothing else.
    Receive("10.0.0.1", 130, "first");
    store.ClearLogs("10.0.0.1");
    ASSERT_TRUE(store.StartRecording("10.0.0.1", Path("rec.log"), 0, RecordClock::now()).Written());
    for (int n = 0; n < 900; ++n) {
        const auto& [time, host, text] = shapes[static_cast<size_t>(n) % shapes.size()];
        // The shape repeats every 4 entries and the severity every 8. All eight severities of
        // facility 16 go into the firewall list, and the number at the end makes each line unique,
        // so a lost, doubled or swapped line shows up.
        SyslogEntry entry = StoreTest::Entry("10.0.0.1", 128 + n % 8, text + std::to_string(n));
        entry.time = time;
        entry.host = host;
        Receive(entry);
    }
    // The list must still hold all lines, or the save would be shorter than the recording. 900
    // stays below the 1000 entries a list keeps by default.
    ASSERT_EQ(store.Router(0).firewallLog.size(), 900u);
    ASSERT_TRUE(store.SaveLogs("10.0.0.1", Path("save.log")).Written());
    const std::string recorded = Read(Path("rec.log"));
    // Every fourth entry has the longest fields, 225 of the 900, so the total must pass 200 times
    // three full fields. This rules out two files that agree only because both cut their long
    // fields.
    EXPECT_GT(recorded.size(), 200 * 3 * kMaxSyslogLine);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print both files in full.
    EXPECT_TRUE(recorded == Read(Path("save.log")));
}

TEST_F(Recording, TimeLimitCountsFromTheStartToTheSecond) {
    using std::chrono::seconds;
    // Any fixed point will do, since both the start and the ticks are given relative to it.
    const RecordClock::time_point start{std::chrono::hours(100)};
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.2", 130, "B");
    Receive("10.0.0.3", 130, "C");
    store.StartRecording("10.0.0.1", Path("one.log"), 2, start);
    // Started half a minute later with one minute: it ends a minute after its own start, not
    // at some minute tick shared with the first.
    store.StartRecording("10.0.0.2", Path("two.log"), 1, start + seconds(30));
    // A limit of 0 minutes means the recording has no time limit.
    store.StartRecording("10.0.0.3", Path("three.log"), 0, start);
    // Drops the posts of the three starts, so that the count after the ticks covers only the
    // recordings that ended.
    notifier.posted.clear();

    // Seconds after `start`, with the expected state of the first two recordings. The first ends
    // at 2 * 60 = 120 and the second at 30 + 60 = 90; each end is tested one second before and
    // exactly on time.
    const std::pair<int, std::array<int, 2>> ticks[] = {
        {60, {1, 1}}, {89, {1, 1}}, {90, {1, 0}}, {119, {1, 0}}, {120, {0, 0}}};
    for (const auto& [at, recording] : ticks) {
        store.TickRecordTimers(start + seconds(at));
        EXPECT_EQ(store.IsRecording("10.0.0.1"), recording[0]) << at;
        EXPECT_EQ(store.IsRecording("10.0.0.2"), recording[1]) << at;
    }
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 2);

    // A year later the recording without a limit still runs.
    store.TickRecordTimers(start + std::chrono::hours(24 * 365));
    EXPECT_EQ(store.IsRecording("10.0.0.3"), 1);
}

// The window tells the user which recordings the time limit ended and how many lines each
// put into its file; a recording stopped otherwise is not among them.
TEST_F(Recording, ATimeLimitsEndIsKeptWithTheLinesRecorded) {
    using std::chrono::minutes;
    const RecordClock::time_point start{std::chrono::hours(100)};
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.1", 158, "B");
    Receive("10.0.0.2", 130, "C");
    store.StartRecording("10.0.0.1", Path("one.log"), 1, start);
    store.StartRecording("10.0.0.2", Path("two.log"), 1, start);
    Receive("10.0.0.1", 163, "recorded, in no list");
    Receive("10.0.0.1", 174, "Model:[Style=1]");  // status is never recorded
    Receive("10.0.0.1", 130, "D");
    // Ended by hand before its limit, so neither the check below nor the later tick may hand it
    // out as a time limit's end.
    store.StopRecording("10.0.0.2");
    WrittenLines ended;
    EXPECT_FALSE(store.TakeTimeLimitEnd(ended));

    store.TickRecordTimers(start + minutes(1));
    ASSERT_TRUE(store.TakeTimeLimitEnd(ended));
    EXPECT_EQ(ended.ip, "10.0.0.1");
    EXPECT_EQ(ended.path, Path("one.log"));
    // Two lines from the snapshot, A and B, plus two recorded afterwards, the one with priority
    // 163 and D. The status line is not counted.
    EXPECT_EQ(ended.lines, 4u);
    const std::string file = Read(Path("one.log"));
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4);
    // An end is handed out once.
    EXPECT_FALSE(store.TakeTimeLimitEnd(ended));

    // A second recording counts from its own snapshot.
    store.StartRecording("10.0.0.1", Path("again.log"), 1, start + minutes(2));
    store.TickRecordTimers(start + minutes(3));
    ASSERT_TRUE(store.TakeTimeLimitEnd(ended));
    // The lists now hold A, B and D. The line with priority 163 was in the first file but is in no
    // list, so it isn't in this snapshot and the count is 3 instead of 4.
    EXPECT_EQ(ended.lines, 3u);
}

// Each case starts a good recording, swaps or removes the file behind it, and lets one more line
// arrive. The append must then fail without creating a file at the path, since a new file would
// lack the lines recorded earlier and hide the loss.
TEST_F(Recording, AFileGoneOrReplacedStopsTheRecordingAndIsKeptForTheWindow) {
    const std::string victim = Path("victim.txt");
    std::ofstream(victim, std::ios::binary) << "not a log\n";
    fs::create_directory(Path("removed"));
    struct Case {
        const char* address;
        std::string path;
        std::function<void(const std::string&)> replace;
        int code;
        // An errno value; 0 goes with kNotARegularFile, where the path is refused for its kind.
        int error;
        fs::file_type left;  // what the path names afterwards: never a new log file
    };
    std::vector<Case> cases = {
        {"10.0.0.1", Path("deleted.log"), [](const std::string& path) { fs::remove(path); },
         CRouterStore::kCannotOpen, ENOENT, fs::file_type::not_found},
        {"10.0.0.2", Path("removed/rec.log"),
         [&](const std::string&) { fs::remove_all(Path("removed")); }, CRouterStore::kCannotOpen,
         ENOENT, fs::file_type::not_found},
        // Must neither block the window nor take the line.
        {"10.0.0.3", Path("fifo.log"),
         [](const std::string& path) { ASSERT_TRUE(PlantNotARegularFile(path)); },
         CRouterStore::kNotARegularFile, 0, kPlantedType},
    };
    // Must not write wherever the link points.
    if (MadeLink(victim, folder.Path("link probe"))) {
        // Added only where the probe shows that links can be made. ELOOP is what an open that
        // refuses to follow links reports.
        cases.push_back({"10.0.0.4", Path("link.log"),
                         [&](const std::string& path) {
                             fs::remove(path);
                             ASSERT_TRUE(MadeLink(victim, path));
                         },
                         CRouterStore::kCannotOpen, ELOOP, fs::file_type::symlink});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Receive(c.address, 130, "A");
        ASSERT_TRUE(store.StartRecording(c.address, c.path, 0, RecordClock::now()).Written());
        c.replace(c.path);
        // Forgets the post of the start, so the single one counted below belongs to the failure.
        notifier.posted.clear();
        Receive(c.address, 142, "vpn severity 6 is recorded too");
        EXPECT_EQ(store.IsRecording(c.address), 0);
        EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
        FileFailure failure;
        // The failure arises while a line is being filed, with no caller to return it to, so the
        // store keeps it until it is taken.
        ASSERT_TRUE(store.TakeRecordFailure(failure));
        EXPECT_EQ(failure.action, FileFailure::Action::Recording);
        EXPECT_EQ(failure.ip, c.address);
        EXPECT_EQ(failure.path, c.path);
        EXPECT_EQ(failure.result.code, c.code);
        EXPECT_EQ(failure.result.error, c.error);
        EXPECT_FALSE(store.TakeRecordFailure(failure));  // taken once
        // symlink_status looks at the link itself; fs::status would follow it and report the file
        // it points to.
        EXPECT_EQ(fs::symlink_status(c.path).type(), c.left);
        EXPECT_EQ(Read(victim), "not a log\n");
        // The store goes on filing the router's lines.
        Receive(c.address, 130, "filed after");
        int slot = -1;
        // Looked up by address because the slot differs from case to case.
        store.FindRouter(c.address, slot);
        EXPECT_EQ(store.Router(slot).firewallLog.front().text, "filed after");
    }
}

// Paths a log file cannot be written to: a save and a start both fail with the reason, and
// nothing records.
TEST_F(Recording, UnwritablePathsFailSaveAndStartWithTheReason) {
    fs::create_directory(Path("folder"));
    const NotARegularFile fifo(folder, "fifo");
    ASSERT_TRUE(fifo.Made());
    struct Case {
        const char* name;
        std::string path;
        int code;
        int error;
    };
    std::vector<Case> cases = {
        {"missing folder", Path("no/such/dir.log"), CRouterStore::kCannotOpen, ENOENT},
        {"folder", Path("folder"), CRouterStore::kNotARegularFile, 0},
        {"fifo", fifo.Utf8(), CRouterStore::kNotARegularFile, 0},
        {"device", kNullDevice, CRouterStore::kNotARegularFile, 0},
        {"full device", kDevice, CRouterStore::kNotARegularFile, 0},
    };
    const bool linked = MadeLink(kDevice, folder.Path("full.log"));
    if (linked)
        cases.push_back({"link to a device", Path("full.log"), CRouterStore::kNotARegularFile, 0});
    Receive("10.0.0.1", 130, "A");
    // From here on a post could only come from the failing calls below. None is expected: the
    // caller gets the reason in the result, and no recording state has changed.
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
    // A bad path is an ordinary failure, not an internal error.
    EXPECT_TRUE(errors.reports.empty());
    // The refused paths are still what they were: neither a save nor a start has replaced the fifo
    // or the link with a regular file.
    EXPECT_EQ(KindOfPath(fifo.Utf8()), PathKind::NotARegularFile);
    EXPECT_EQ(fs::is_symlink(folder.Path("full.log")), linked);
}

TEST_F(Recording, AFailedSaveKeepsTheOldFile) {
    Receive("10.0.0.1", 130, "a line that does not fit under the small size limit");
    const std::string path = Path("kept.log");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the save begins.
    std::ofstream(path, std::ios::binary) << "old";
    FileResult result;
    {
        // Ten bytes are too few for the line to be saved but enough for the three bytes of the old
        // file. A save that wrote straight into that file would destroy it before failing.
        FileSizeLimit limit(10);
        if (const char* why = limit.WhyNotLowered()) GTEST_SKIP() << why;
        result = store.SaveLogs("10.0.0.1", path);
    }
    EXPECT_EQ(result.code, CRouterStore::kWriteFailed);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(Read(path), "old");
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Recording, UnknownAddressesAreInternalErrors) {
    // None of these calls may create a file or a recording for an address the store has not seen.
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
        // The snapshot is one line of 30 bytes, so the limit is 40 and ten bytes of the next line
        // could still be written. The file must end up as it was before, which means such a
        // beginning is taken back.
        FileSizeLimit limit(before.size() + 10);
        if (const char* why = limit.WhyNotLowered()) GTEST_SKIP() << why;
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

// The lines one drain records reach each file at its end, in one go, in the order they
// arrived, also where two routers record into one file.
TEST_F(Recording, ADrainWritesItsLinesWhenItEndsInOrderOfArrival) {
    Receive("10.0.0.1", 130, "A");
    Receive("10.0.0.2", 130, "B");
    Receive("10.0.0.3", 130, "C");
    const std::string shared = Path("shared.log");
    const std::string own = Path("own.log");
    store.StartRecording("10.0.0.1", shared, 0, RecordClock::now());
    store.StartRecording("10.0.0.2", shared, 0, RecordClock::now());
    store.StartRecording("10.0.0.3", own, 0, RecordClock::now());
    const std::string t = "Jan  1 10:00:00";
    // A start replaces what the path held with its own router's snapshot. The second start into
    // the shared file therefore leaves only B there, and A is gone.
    const std::string sharedBefore = Line(130, t, "R", "B");
    const std::string ownBefore = Line(130, t, "R", "C");
    ASSERT_EQ(Read(shared), sharedBefore);

    DrainPump pump;
    std::vector<std::string> seen;
    // Reads both files at every entry of the drain, which shows what is on disk while lines are
    // still being filed.
    pump.each = [&](int) { seen.push_back(Read(shared) + Read(own)); };
    store.SetMessagePump(&pump);
    const std::tuple<const char*, int, const char*> arriving[] = {{"10.0.0.1", 130, "a1"},
                                                                  {"10.0.0.3", 130, "c1"},
                                                                  {"10.0.0.2", 158, "b1"},
                                                                  {"10.0.0.1", 163, "a2"},
                                                                  {"10.0.0.2", 130, "b2"}};
    for (const auto& [address, priority, text] : arriving) {
        // Only queued here; the single ProcessQueue call below then files all five in one drain.
        store.Incoming().Append(Entry(address, priority, text));
    }
    store.ProcessQueue();

    // Five entries, five readings, all of them equal to the content before the drain: nothing is
    // written until it ends.
    EXPECT_EQ(seen, std::vector<std::string>(5, sharedBefore + ownBefore));
    // The order is that of arrival across both routers, not of categories: b1 with priority 158
    // stays between a1 and a2.
    EXPECT_EQ(Read(shared), sharedBefore + Line(130, t, "R", "a1") + Line(158, t, "R", "b1") +
                                Line(163, t, "R", "a2") + Line(130, t, "R", "b2"));
    EXPECT_EQ(Read(own), ownBefore + Line(130, t, "R", "c1"));
}

// The window's commands and timers run between two entries of a drain: what they change
// comes after the lines recorded before them.
TEST_F(Recording, ACommandInsideADrainFollowsTheLinesRecordedBeforeIt) {
    const RecordClock::time_point start{std::chrono::hours(100)};
    const std::string t = "Jan  1 10:00:00";
    const std::string a = Line(130, t, "R", "A"), l1 = Line(130, t, "R", "l1"),
                      l2 = Line(130, t, "R", "l2"), l3 = Line(130, t, "R", "l3");
    struct Case {
        const char* name;
        std::function<void(const std::string& ip, const std::string& recorded,
                           const std::string& other)>
            command;
        std::string recordedThen, otherThen;  // right after the command
        std::string recordedAtEnd, otherAtEnd;
    };
    const Case cases[] = {
        {"stop",
         [&](const std::string& ip, const std::string&, const std::string&) {
             // l3 is filed after the stop and so is not recorded, but l1 and l2 must already be in
             // the file when the command returns.
             store.StopRecording(ip);
         },
         a + l1 + l2, "", a + l1 + l2, ""},
        {"time limit reached",
         [&](const std::string&, const std::string&, const std::string&) {
             // The recording starts with a limit of one minute, so this tick falls exactly on its
             // end.
             store.TickRecordTimers(start + std::chrono::minutes(1));
         },
         a + l1 + l2, "", a + l1 + l2, ""},
        {"clear",
         [&](const std::string& ip, const std::string&, const std::string&) {
             // Empties the lists but not the lines waiting to be written, and the recording goes
             // on with l3.
             store.ClearLogs(ip);
         },
         a + l1 + l2, "", a + l1 + l2 + l3, ""},
        {"start into another file",
         [&](const std::string& ip, const std::string&, const std::string& other) {
             // The old file gets l1 and l2 before it is left. The new one has them from its
             // snapshot, and l3 goes only there.
             store.StartRecording(ip, other, 0, start);
         },
         a + l1 + l2, a + l1 + l2, a + l1 + l2, a + l1 + l2 + l3},
        // The new snapshot holds the lines filed so far; they must not follow it again.
        {"start into the same file",
         [&](const std::string& ip, const std::string& recorded, const std::string&) {
             store.StartRecording(ip, recorded, 0, start);
         },
         a + l1 + l2, "", a + l1 + l2 + l3, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own router and files, so nothing is left over from the case before.
        const std::string ip = "10.0.1." + std::to_string(++n);
        const std::string recorded = Path(std::to_string(n) + ".log");
        const std::string other = Path(std::to_string(n) + "-other.log");
        Receive(ip, 130, "A");
        ASSERT_TRUE(store.StartRecording(ip, recorded, 1, start).Written());
        DrainPump pump;
        std::string recordedThen, otherThen;
        pump.each = [&](int taken) {
            // At the third entry l1 and l2 are filed and l3 is taken but not yet filed, so the
            // command runs between l2 and l3.
            if (taken != 3) return;
            c.command(ip, recorded, other);
            recordedThen = Read(recorded);
            otherThen = Read(other);
        };
        store.SetMessagePump(&pump);
        for (const char* text : {"l1", "l2", "l3"}) store.Incoming().Append(Entry(ip, 130, text));
        store.ProcessQueue();
        // The pump ends with this iteration, so the store must let go of it before the next case.
        store.SetMessagePump(nullptr);
        EXPECT_EQ(recordedThen, c.recordedThen);
        EXPECT_EQ(otherThen, c.otherThen);
        EXPECT_EQ(Read(recorded), c.recordedAtEnd);
        EXPECT_EQ(Read(other), c.otherAtEnd);
    }
}

TEST_F(Recording, ADrainCutShortByItsTimeSliceHasWrittenWhatItFiled) {
    Receive("10.0.0.1", 130, "A");
    const std::string path = Path("slice.log");
    store.StartRecording("10.0.0.1", path, 0, RecordClock::now());
    DrainPump pump;
    // Slow enough that the slice ends before the queue does.
    pump.each = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    store.SetMessagePump(&pump);
    constexpr size_t kQueued = 400;
    // At a millisecond or more for each entry, the whole queue would take at least 400 ms.
    for (size_t i = 0; i < kQueued; ++i) store.Incoming().Append(Entry("10.0.0.1", 130, "x"));
    store.ProcessQueue();
    const size_t left = store.Incoming().Size();
    // If the queue were empty, the drain would not have been cut short and the check below would
    // prove nothing.
    ASSERT_GT(left, 0u);
    const std::string content = Read(path);
    // One snapshot line plus the entries taken from the queue. With 350 left, for example, the
    // file must hold 1 + 400 - 350 = 51 lines.
    EXPECT_EQ(static_cast<size_t>(std::count(content.begin(), content.end(), '\n')),
              1 + kQueued - left);
}

// Another program appending to the recorded file keeps its lines whole, also when the disk
// then fills up in the middle of a drain's lines, which are taken back as a whole; the store
// goes on filing and the other recordings go on.
TEST_F(Recording, AnotherWritersLinesStayWholeThroughAFullDisk) {
    const std::string t = "Jan  1 10:00:00";
    std::string snapshot;
    for (int i = 0; i < 10; ++i) {
        const std::string text = "snapshot line " + std::to_string(i);
        Receive("10.0.0.1", 130, text);
        snapshot += Line(130, t, "R", text);
    }
    Receive("10.0.0.2", 130, "B");
    const std::string shared = Path("shared.log");
    const std::string small = Path("small.log");
    store.StartRecording("10.0.0.1", shared, 0, RecordClock::now());
    store.StartRecording("10.0.0.2", small, 0, RecordClock::now());
    // Queues all lines before a single ProcessQueue call, so they belong to one drain and are
    // written together.
    const auto drain = [&](const std::vector<std::pair<std::string, std::string>>& lines) {
        for (const auto& [address, text] : lines) {
            store.Incoming().Append(Entry(address, 130, text));
        }
        store.ProcessQueue();
    };

    drain({{"10.0.0.1", "l1"}, {"10.0.0.1", "l2"}});
    // Opened and closed within the statement, so the foreign line is in the file before the next
    // drain appends.
    std::ofstream(shared, std::ios::binary | std::ios::app) << "another writer\r\n";
    drain({{"10.0.0.1", "l3"}});
    const std::string before = snapshot + Line(130, t, "R", "l1") + Line(130, t, "R", "l2") +
                               "another writer\r\n" + Line(130, t, "R", "l3");
    ASSERT_EQ(Read(shared), before);
    // The size limit, just above this file, leaves room for the other router's small one.
    ASSERT_LT(Read(small).size() + 100, before.size());
    notifier.posted.clear();
    {
        // The limit applies to each file by its own size. The shared file has room for ten more
        // bytes, while the small one grows only from 30 to 61 bytes and stays far below.
        FileSizeLimit limit(before.size() + 10);
        if (const char* why = limit.WhyNotLowered()) GTEST_SKIP() << why;
        drain({{"10.0.0.1", "l4 longer than the ten bytes that still fit"},
               {"10.0.0.2", "b1"},
               {"10.0.0.1", "l5"}});
    }
    // Neither l4 nor l5 leaves a trace, and taking them back doesn't reach into the other writer's
    // line or the lines of earlier drains.
    EXPECT_EQ(Read(shared), before);
    // The failure of one file doesn't keep the same drain from writing to the other.
    EXPECT_EQ(Read(small), Line(130, t, "R", "B") + Line(130, t, "R", "b1"));
    EXPECT_EQ(store.IsRecording("10.0.0.1"), 0);
    EXPECT_EQ(store.IsRecording("10.0.0.2"), 1);
    // Two lines were lost, but one recording ended, so there is one post.
    EXPECT_EQ(notifier.CountOf(WM_RECORD_STATE), 1);
    FileFailure failure;
    ASSERT_TRUE(store.TakeRecordFailure(failure));
    EXPECT_EQ(failure.ip, "10.0.0.1");
    EXPECT_EQ(failure.result.code, CRouterStore::kWriteFailed);
    EXPECT_EQ(failure.result.error, EFBIG);
    // The newest entry is at the front: l5 was filed in the list although its recording failed.
    EXPECT_EQ(store.Router(0).firewallLog.front().text, "l5");
}

}  // namespace
