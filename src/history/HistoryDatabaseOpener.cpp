/*
 * Brings the history database into a state the writer can use, or tells why it cannot. The folder
 * is prepared once; then at most two passes prepare the file, open it, examine its layout and
 * either create the tables, accept them or move the file aside. The helpers report trouble as
 * text, an empty string meaning success, and the passes go on only while that text is empty. The
 * layout is examined before the settings are applied, so that a file about to be set aside is not
 * switched to WAL mode first.
 */
#include "history/HistoryDatabaseOpener.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/PathKind.h"
#include "core/files/PrivateFolder.h"
#include "core/settings/ConfigFiles.h"
#include "history/BlockTrigrams.h"
#include "history/HistorySchema.h"
#include "history/SetAside.h"

namespace {

// The writer's page cache, whatever the database's size.
constexpr const char* kSettings = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA cache_size = -16384;
PRAGMA journal_size_limit = 67108864;
PRAGMA temp_store = MEMORY;
)sql";

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name;
// "/a/b.db" gives "b.db".
std::string FileName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string PrivacyReason(const PrivacyCheck& check) {
    switch (check.problem) {
        case PrivacyProblem::OtherOwner:
            return check.path + ": belongs to another user";
        case PrivacyProblem::OpenToOthers:
            return check.path + ": other users have rights on it";
        case PrivacyProblem::Unusable:
        case PrivacyProblem::None:
            break;
    }
    return check.path + ": " + SystemErrorText(check.error);
}

// The folder made when missing and checked to be the user's alone; empty when it is.
std::string PrepareFolder(const std::string& path) {
    const std::string folder = ConfigFiles::ParentFolder(path);
    if (folder.empty()) return path + ": " + SystemErrorText(ENOENT);
    const std::string parent = ConfigFiles::ParentFolder(folder);
    // The folders above are only made when missing; the privacy check below is for the database's
    // own folder.
    if (!parent.empty() && !ConfigFiles::MakeDirectories(parent)) {
        return parent + ": " + SystemErrorText(errno);
    }
    const std::string name = FileName(path);
    // The write-ahead log can hold lines not yet in the main file, so SQLite's two side files are
    // checked along with it.
    const PrivacyCheck check = CheckPrivateFolder(folder, {name, name + "-wal", name + "-shm"});
    return check.Passed() ? "" : PrivacyReason(check);
}

// The file made for the user alone before SQLite opens it, which would make it readable by
// all; its log and index take its permissions. Empty when done.
std::string PrepareFile(const std::string& path) {
    if (KindOfPath(path) == PathKind::NotARegularFile) {
        return path + ": not a regular file";
    }
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return path + ": " + SystemErrorText(errno);
    // The mode given to open counts only for a file it creates; fchmod also narrows one that was
    // already there.
    const bool restricted = fchmod(file, 0600) == 0;
    // Kept before close, which may change errno.
    const int error = errno;
    close(file);
    return restricted ? "" : path + ": " + SystemErrorText(error);
}

enum class Outcome { Ready, SetAside, Failed };

Outcome OpenExamined(const std::string& path, SqliteDatabase& database, std::string& reason) {
    int rc = database.Open(path, SQLITE_OPEN_READWRITE);
    // The text index names this tokenizer, so it must be known before Examine queries the index;
    // otherwise an intact database would count as unreadable and be set aside.
    if (rc == SQLITE_OK) rc = RegisterBlockTrigrams(database);
    if (rc != SQLITE_OK) {
        reason = path + ": " + database.Reason();
        return Outcome::Failed;
    }
    switch (HistorySchema::Examine(database, &rc)) {
        case HistorySchema::Kind::Empty:
            rc = HistorySchema::Create(database);
            break;
        case HistorySchema::Kind::Ours:
            break;
        case HistorySchema::Kind::Newer:
        case HistorySchema::Kind::Foreign:
        case HistorySchema::Kind::Unreadable:
            return Outcome::SetAside;
        case HistorySchema::Kind::Failed:
            reason = path + ": " + database.Reason();
            return Outcome::Failed;
    }
    if (rc == SQLITE_OK) rc = database.Execute(kSettings);
    if (rc != SQLITE_OK) {
        reason = path + ": " + database.Reason();
        return Outcome::Failed;
    }
    return Outcome::Ready;
}

}  // namespace

OpenedHistory OpenHistoryDatabase(const std::string& path, int64_t nowMs) {
    OpenedHistory opened;
    opened.reason = PrepareFolder(path);
    // A file set aside is replaced by a fresh one, which is tried once.
    for (int attempt = 0; attempt < 2 && opened.reason.empty(); ++attempt) {
        opened.reason = PrepareFile(path);
        if (!opened.reason.empty()) break;
        auto database = std::make_unique<SqliteDatabase>();
        switch (OpenExamined(path, *database, opened.reason)) {
            case Outcome::Ready:
                opened.database = std::move(database);
                return opened;
            case Outcome::Failed:
                return opened;
            case Outcome::SetAside:
                // The connection is closed first, so that it does not hold the file while it is
                // moved.
                database->Close();
                opened.setAsidePath = SetDatabaseAside(path, nowMs);
                if (opened.setAsidePath.empty()) {
                    opened.reason = path + ": " + SystemErrorText(errno);
                }
                break;
        }
    }
    // No reason is set yet when the second pass, too, ended in setting its file aside.
    if (opened.reason.empty()) opened.reason = path + ": cannot be made afresh";
    return opened;
}
