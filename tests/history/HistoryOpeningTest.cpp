/*
 * Runs a HistoryWriter against files and folders in different states and checks how it starts. A
 * file it cannot use must be moved aside byte for byte within the same folder and a new database
 * begun under the old name, while a sound one must be continued. Where no database can be made,
 * Start returns false and Status carries the reason. Results are read back through HistoryReader
 * or the Sqlite3 helper after the writer has stopped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FilePermissions.h"
#include "HistoryTestSupport.h"
#include "TempFolder.h"
#include "WholeFile.h"
#include "history/HistoryReader.h"
#include "history/HistoryWriter.h"

using namespace HistoryTest;

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A history database whose first page, where the tables' roots are listed, is scrambled.
void Damage(const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    // SQLite's file header takes the first 100 bytes, so it stays intact and the file still looks
    // like a database; what follows it in the first 4096 bytes becomes garbage. A shorter file is
    // changed only up to its end.
    for (size_t at = 100; at < 4096 && at < bytes.size(); ++at) bytes[at] = '\x5a';
    WriteFile(path, bytes);
}

TEST(HistoryOpening, SetsAnUnusableFileAsideAndStartsAfresh) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"not a database", [](const std::string& path) { WriteFile(path, "key=value\n"); }},
        {"damaged",
         [](const std::string& path) {
             // A failed ASSERT here leaves only this lambda; the loop below would still go on with
             // the case.
             ASSERT_TRUE(WriteAll(path, {Line("10.0.0.1", kNoonMs, "kept before")}));
             Damage(path);
         }},
        {"a newer layout",
         [](const std::string& path) {
             ASSERT_TRUE(WriteAll(path, {Line("10.0.0.1", kNoonMs, "kept before")}));
             ASSERT_EQ(Sqlite3(path, "PRAGMA user_version = 2"), "");
         }},
        {"another program's",
         [](const std::string& path) {
             ASSERT_EQ(Sqlite3(path, "CREATE TABLE notes(text TEXT)"), "");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.Utf8("history.sqlite3");
        c.make(path);
        // Taken before Start, which replaces the file at this path; the copy set aside is compared
        // with it.
        const std::string before = ReadWholeFile(path);

        HistoryWriter writer(QuickTuning());
        ASSERT_TRUE(writer.Start(path, 0, 0)) << writer.Status().reason;
        const HistoryStatus status = writer.Status();
        EXPECT_EQ(status.state, HistoryStatus::State::Writing);
        EXPECT_EQ(status.databasePath, path);
        ASSERT_NE(status.setAsidePath, "");
        EXPECT_EQ(std::filesystem::path(status.setAsidePath).parent_path(), folder.Path());
        EXPECT_EQ(ReadWholeFile(status.setAsidePath), before);
        ASSERT_TRUE(writer.Offer(Line("10.0.0.1", kNoonMs, "kept after")));
        // Stopped before reading, so that the offered line is in the database by the time the
        // reader opens it.
        writer.Stop();

        HistoryReader reader;
        ASSERT_TRUE(reader.Open(path));
        const std::vector<HistoryLine> lines = reader.Page({}, std::nullopt, 10);
        // One line, not two: "kept before", from the damaged and newer files, must not be carried
        // over.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "kept after");
        EXPECT_EQ(Sqlite3(path, "PRAGMA integrity_check"), "ok");
    }
}

TEST(HistoryOpening, KeepsASoundDatabaseAndWhatItHolds) {
    TempFolder folder;
    const std::string path = folder.Utf8("history.sqlite3");
    ASSERT_TRUE(WriteAll(path, {Line("10.0.0.1", kNoonMs, "first run")}));
    ASSERT_TRUE(WriteAll(path, {Line("10.0.0.1", kNoonMs + 1, "second run")}));
    EXPECT_EQ(Sqlite3(path, "SELECT group_concat(text, '+') FROM lines"), "first run+second run");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "nothing set aside, no log left behind";
}

TEST(HistoryOpening, FailsWithTheReasonWhereTheFolderCannotBeMade) {
    TempFolder folder;
    // A file where the folder should be: no one can make the folder, root neither.
    WriteFile(folder.Utf8("Halvane"), "");
    HistoryWriter writer(QuickTuning());
    EXPECT_FALSE(writer.Start(folder.Utf8("Halvane/history.sqlite3"), 0, 0));
    const HistoryStatus status = writer.Status();
    EXPECT_EQ(status.state, HistoryStatus::State::Failed);
    // The reason has to name the folder, so that the user can tell which one is in the way.
    EXPECT_NE(status.reason.find(folder.Utf8("Halvane")), std::string::npos) << status.reason;
    EXPECT_FALSE(writer.Offer(Line("10.0.0.1", kNoonMs, "nowhere to go")));
    // A line refused by a writer that never started does not count as one that failed to be handed
    // over.
    EXPECT_EQ(writer.Status().notHandedOver, 0u);
}

TEST(HistoryOpening, FailsWithTheReasonWhereTheFolderCannotBeWritten) {
    // A user whom permissions do not hold back, such as root, could write to the folder anyway,
    // and Start would succeed.
    if (const char* why = WhyPermissionsDoNotLockOut()) GTEST_SKIP() << why;
    TempFolder folder;
    const std::string closed = folder.Utf8("closed");
    // Mode 0500 lets the owner list and enter the folder but create nothing in it.
    ASSERT_EQ(mkdir(closed.c_str(), 0500), 0);
    HistoryWriter writer(QuickTuning());
    EXPECT_FALSE(writer.Start(closed + "/history.sqlite3", 0, 0));
    const HistoryStatus status = writer.Status();
    EXPECT_EQ(status.state, HistoryStatus::State::Failed);
    EXPECT_NE(status.reason.find("Permission denied"), std::string::npos) << status.reason;
}

}  // namespace
