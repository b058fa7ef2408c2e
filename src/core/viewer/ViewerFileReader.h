#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>

#include "core/viewer/ViewerFileIndex.h"

enum class ViewerReadStatus {
    Loaded,
    // The system refused to open the file; its error number says why.
    CannotOpen,
    // A folder, a device, a pipe: refused before it is opened.
    NotARegularFile,
    NotEnoughMemory,
    // A short read (the file shrank or the disk failed), a file cut short or written over
    // while it was read, or a file of 4 GiB or more.
    ReadFailed,
    // The reader was asked to stop; the rows are incomplete.
    Stopped,
};

struct ViewerFileLoad {
    ViewerReadStatus status = ViewerReadStatus::Loaded;
    // The file and its rows; set when loaded. Not const: a follower's rows join it.
    std::shared_ptr<ViewerFileIndex> index;
    // The system's error number when the file could not be opened.
    int systemError = 0;
};

// How a file is read: on how many threads side by side, in parts no smaller than
// `minPartBytes`, and in pieces of how many bytes.
struct ViewerReadPlan {
    unsigned threads = DefaultThreads();
    uint64_t minPartBytes = uint64_t{4} << 20;
    // Small enough to stay in the processor's cache between the read and the scan.
    size_t pieceBytes = size_t{256} << 10;

    // One thread for each processor, up to four.
    static unsigned DefaultThreads();
};

// Reads the log file at `path` and finds the rows of the viewer's tabs in it.
//
// The file is opened for reading only and shared (ViewerLogFile), and read in pieces that
// fit the processor's cache; memory holds the pieces and the rows' offsets but never the
// whole file. A large file is cut into parts at places where a line surely starts, and the
// parts are scanned side by side, each thread taking the next part left.
ViewerFileLoad ReadViewerFile(const std::filesystem::path& path, std::stop_token stop = {},
                              const ViewerReadPlan& plan = {});
