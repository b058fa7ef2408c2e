#include "core/files/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "core/files/FolderFiles.h"
#include "core/files/PathKind.h"

namespace {

constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixCharacters = 6;
// A name is taken only by another writer's temporary that chose the same characters.
constexpr int kNameAttempts = 100;

// "." and six letters or digits, another on every call: a mix of the time and a count, as the
// exclusive create, not the name, keeps the file ours.
std::string TemporarySuffix() {
    static std::atomic<uint64_t> calls{0};
    uint64_t bits =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
        calls.fetch_add(1, std::memory_order_relaxed) * 0x9e3779b97f4a7c15ull;
    bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ull;
    bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebull;
    bits ^= bits >> 31;
    std::string suffix = ".";
    for (size_t i = 0; i < kSuffixCharacters; ++i, bits /= kNameCharacters.size())
        suffix.push_back(kNameCharacters[bits % kNameCharacters.size()]);
    return suffix;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Discard();
}

bool AtomicFileWriter::Fail(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    Discard();
    return false;
}

void AtomicFileWriter::Discard() {
    file_.Close();
    if (!temporary_.empty()) RemoveFile(temporary_);
    temporary_.clear();
}

bool AtomicFileWriter::Open() {
    if (error_ != 0) return false;
    // The rename would put a file in the place of a folder, FIFO or device (as root even of a
    // device under /dev) where the caller meant to write into it.
    if (KindOfPath(path_) == PathKind::NotARegularFile) return Fail(EINVAL);
    if (!CreateTemporary()) return false;
    KeepPermissions();
    return true;
}

bool AtomicFileWriter::CreateTemporary() {
    int error = EEXIST;
    for (int attempt = 0; error == EEXIST && attempt < kNameAttempts; ++attempt) {
        temporary_ = path_ + TemporarySuffix();
        error = file_.Open(temporary_, FileOpening::CreateTemporary);
    }
    if (error == 0) return true;
    temporary_.clear();
    return Fail(error);
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (error_ != 0 || !file_.IsOpen()) return false;
    const FileHandle::Transfer written = file_.Write(bytes);
    return written.error == 0 || Fail(written.error);
}

bool AtomicFileWriter::Commit() {
    if (error_ != 0 || !file_.IsOpen()) return false;
    if (const int error = file_.Flush()) return Fail(error);
    if (const int error = CloseAndRename()) return Fail(error);
    temporary_.clear();
    committed_ = true;
    return true;
}
