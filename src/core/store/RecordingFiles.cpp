/*
 * Keeps a table of files that grows but never shrinks. A slot is in use while its count of
 * recordings is above zero; a released one stays in place for reuse, so the indexes of the other
 * files never shift.
 */
#include "core/store/RecordingFiles.h"

#include "core/store/FileAppend.h"

int RecordingFiles::Attach(const std::string& path) {
    int free = -1;
    for (int index = 0; index < Count(); ++index) {
        File& file = files[index];
        if (file.recordings > 0 && file.path == path) {
            ++file.recordings;
            return index;
        }
        // Only remembered here: a later slot may already hold this path, and must win over a free
        // one.
        if (file.recordings == 0 && free < 0) free = index;
    }
    if (free < 0) {
        free = Count();
        files.emplace_back();
    }
    files[free].path = path;
    files[free].recordings = 1;
    return free;
}

void RecordingFiles::Detach(int file) {
    File& detached = files[file];
    if (--detached.recordings > 0) return;
    detached.path.clear();
    // Its buffer grew to a drain's lines; a file no one records into gives it back.
    std::string().swap(detached.waiting);
}

FileResult RecordingFiles::Write(int file) {
    std::string& waiting = files[file].waiting;
    if (waiting.empty()) return FileResult{};
    const FileResult result = AppendToFile(files[file].path, waiting);
    waiting.clear();
    return result;
}
