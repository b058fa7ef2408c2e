#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/store/FileResult.h"

// The files that recordings append to, each with the lines recorded for it and not yet
// written. Opening, writing and closing a file for every line cost more than the rest of
// filing it, so the store gathers a file's lines while it drains the queue and writes them in
// one go; between two drains the file stays closed, so that other programs may read, move or
// delete it. Recordings into the same path share one file, so that its lines keep the order
// in which they arrived.
class RecordingFiles {
  public:
    // A file whose waiting lines reach this size is written at once: a long drain under a
    // heavy load holds no more than this for each file.
    static constexpr size_t kWriteAtBytes = size_t{256} << 10;

    // The file a recording into `path` appends to, shared with the recordings into the same
    // path; an index that stays valid until the last of them detaches.
    int Attach(const std::string& path);
    // One recording of the file ended; when it was the last, the file is forgotten.
    void Detach(int file);

    // Where a recorded line waits until Write.
    std::string& Waiting(int file) { return files[file].waiting; }
    // Appends the file's waiting lines with one write and forgets them, written or not.
    FileResult Write(int file);
    // Indexes run from 0 to Count() - 1; a detached file has nothing waiting.
    int Count() const { return static_cast<int>(files.size()); }

  private:
    struct File {
        std::string path;
        std::string waiting;
        int recordings = 0;
    };

    std::vector<File> files;
};
