/*
 * Checks the texts shown for log recordings against exact strings: the time left, the one-line
 * summary of running recordings, the reason a file failed, and the notices after a save or a
 * reached time limit. The summary tests build on the store fixture, first giving the store a line
 * from a router and then starting its recording into a temporary folder. Each summary is asked for
 * at a time the test passes in, so no test waits for real time to pass. The wording comes from the
 * language tables, so a changed phrase there fails here too.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "../store/StoreFakes.h"
#include "TempFolder.h"
#include "core/recording/FileFailureText.h"
#include "core/recording/RecordingNotice.h"
#include "core/recording/RecordingSummary.h"
#include "core/text/EmbeddedLanguages.h"
#include "core/text/LanguageTable.h"

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// Rounding up keeps a running recording from showing 0:00 early: 1 ms left reads 0:01, and 59500
// ms reads 1:00. A time already past reads 0:00 rather than a negative number. Hours are not
// folded into days: 1499499 minutes are 24991 * 60 + 39, hence 24991:39:00.
TEST(TimeLeftText, CountsAStartedSecondAsWholeAndShowsHoursFromAnHourOn) {
    const std::pair<RecordClock::duration, const char*> cases[] = {
        {seconds(-5), "0:00"},      {RecordClock::duration::zero(), "0:00"},
        {milliseconds(1), "0:01"},  {milliseconds(59500), "1:00"},
        {seconds(299), "4:59"},     {seconds(3599), "59:59"},
        {seconds(3600), "1:00:00"}, {std::chrono::minutes(1499499), "24991:39:00"},
    };
    for (const auto& [left, text] : cases) {
        EXPECT_EQ(TimeLeftText(left), text) << left.count();
    }
}

class RecordingSummaryTest : public StoreTest {
  protected:
    // The router's line is received before its recording starts. With `minutes` 0 the recording
    // has no time limit. A failed ASSERT_TRUE ends this helper alone, and the calling test runs
    // on.
    void Record(const std::string& ip, int minutes) {
        Receive(ip, 130, "A");
        ASSERT_TRUE(store.StartRecording(ip, folder.Utf8(ip + ".log"), minutes, start).Written());
    }

    std::string Summary(RecordClock::time_point now) const {
        return RecordingSummary(store, language, now);
    }

    TempFolder folder{"quolmar-sum"};
    // An hour past the clock's epoch, which keeps it apart from a default time point.
    const RecordClock::time_point start{std::chrono::hours(1)};
    LanguageTable language = LanguageTable::FromEnglishFile();
};

TEST_F(RecordingSummaryTest, NamesRoutersFilesAndTimeLeft) {
    // A router that has sent lines but is not being recorded adds nothing to the summary.
    Receive("10.0.0.9", 130, "not recording");
    EXPECT_EQ(Summary(start), "");
    Record("10.0.0.1", 5);
    // Five minutes less the one second that has passed leave 4:59.
    EXPECT_EQ(Summary(start + seconds(1)),
              "Recording 10.0.0.1 into " + folder.Utf8("10.0.0.1.log") + ", 4:59 left");
    // Without a limit there is no time to show, so this router's part ends at the file name.
    Record("10.0.0.2", 0);
    EXPECT_EQ(Summary(start + seconds(1)),
              "Recording 10.0.0.1 into " + folder.Utf8("10.0.0.1.log") +
                  ", 4:59 left; Recording 10.0.0.2 into " + folder.Utf8("10.0.0.2.log"));
    store.StopRecording("10.0.0.1");
    EXPECT_EQ(Summary(start), "Recording 10.0.0.2 into " + folder.Utf8("10.0.0.2.log"));
}

TEST_F(RecordingSummaryTest, ManyRoutersAreSummarised) {
    // Three routers are named and the rest counted: 5 - 3 gives "and 2 more".
    for (int r = 1; r <= 5; ++r) Record("10.0.0." + std::to_string(r), 0);
    const std::string line = Summary(start);
    EXPECT_NE(line.find("10.0.0.3"), std::string::npos);
    EXPECT_EQ(line.find("10.0.0.4"), std::string::npos);
    // The expected ending is 12 characters long; a new wording needs a new length here.
    EXPECT_EQ(line.substr(line.size() - 12), "; and 2 more");
}

TEST(FileFailureText, NamesTheFileTheRouterAndTheReason) {
    const LanguageTable language = LanguageTable::FromEnglishFile();
    const std::string path = "/home/u/r\xc3\xa9.log";  // UTF-8 stays UTF-8
    struct Case {
        FileFailure::Action action;
        FileResult result;
        std::string text;
    };
    // The system's reason is taken from strerror on both sides, so the test holds in whatever
    // language the system words it. A file of the wrong kind comes with error number 0, and its
    // text gives a reason of its own instead.
    const Case cases[] = {
        {FileFailure::Action::Save,
         {CRouterStore::kCannotOpen, ENOENT},
         "The log file " + path + " could not be saved: " + std::strerror(ENOENT) +
             ". The file is left as it was."},
        {FileFailure::Action::StartRecording,
         {CRouterStore::kNotARegularFile, 0},
         "The recording of 10.0.0.1 could not start: " + path +
             " cannot be written: it is not a regular file but a folder, pipe or device."},
        {FileFailure::Action::Recording,
         {CRouterStore::kWriteFailed, ENOSPC},
         "The recording of 10.0.0.1 into " + path + " has stopped: " + std::strerror(ENOSPC) + "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileFailureText(language, {c.action, "10.0.0.1", path, c.result}), c.text);
    }
}

TEST(RecordingNotice, SaysHowManyLinesOfWhichRouterWentToWhichFile) {
    const std::string path = "/home/u/r\xc3\xa9.log";  // UTF-8 stays UTF-8
    const LanguageTable english = LanguageTable::FromEnglishFile();
    LanguageTable german;
    german.Parse(GermanLanguageFile().data(), GermanLanguageFile().size());
    struct Case {
        uint64_t lines;
        std::string saved;
        std::string limitEnded;
    };
    // Zero takes the plural and one the singular. The last count is the largest a uint64_t holds,
    // which a signed conversion on the way would print as -1.
    const Case cases[] = {
        {0, "Saved 0 lines of 10.0.0.1 to " + path,
         "Time limit reached: recorded 0 lines of 10.0.0.1 to " + path},
        {1, "Saved 1 line of 10.0.0.1 to " + path,
         "Time limit reached: recorded 1 line of 10.0.0.1 to " + path},
        {18446744073709551615u, "Saved 18446744073709551615 lines of 10.0.0.1 to " + path,
         "Time limit reached: recorded 18446744073709551615 lines of 10.0.0.1 to " + path},
    };
    for (const Case& c : cases) {
        const WrittenLines written{"10.0.0.1", path, c.lines};
        EXPECT_EQ(SavedNotice(english, written), c.saved);
        EXPECT_EQ(TimeLimitNotice(english, written), c.limitEnded);
    }
    // German puts the count first and the verb last, so the sentence cannot be built by adding
    // parts to a fixed English order.
    EXPECT_EQ(SavedNotice(german, {"10.0.0.1", path, 2}),
              "2 Zeilen von 10.0.0.1 in " + path + " gespeichert");
    EXPECT_EQ(TimeLimitNotice(german, {"10.0.0.1", path, 1}),
              "Zeitlimit erreicht: 1 Zeile von 10.0.0.1 in " + path + " aufgezeichnet");
}

}  // namespace
