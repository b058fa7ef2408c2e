#pragma once

#include <filesystem>
#include <stop_token>

#include "viewer/ViewerRow.h"

enum class ViewerReadStatus {
    Loaded,
    CannotOpen,
    NotEnoughMemory,
    // A short read (the file shrank or the disk failed), or a file of 4 GiB or more, whose
    // rows would not fit in memory anyway.
    ReadFailed,
    // The reader was asked to stop; the rows are incomplete.
    Stopped,
};

struct ViewerFileLoad {
    ViewerReadStatus status = ViewerReadStatus::Loaded;
    ViewerTabs tabs;
};

// Reads the log file at `path` into the rows of the viewer's tabs.
//
// The file is opened for reading only and shares it, so that a recording can go on
// appending while the viewer reads: the viewer reads the length the file had when it was
// opened and leaves what arrives later for the next load. It is read in pieces, so memory
// holds the rows but never the whole file.
ViewerFileLoad ReadViewerFile(const std::filesystem::path& path, std::stop_token stop = {});
