#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "core/viewer/ViewerFileIndex.h"
#include "core/viewer/ViewerLineScanner.h"
#include "core/viewer/ViewerLogFile.h"

// Reads what a running recording appends to a loaded file, a call at a time: each call takes
// the bytes added since the last and cuts them into lines up to the last CR LF, keeping the
// rest of an unended line for the next call, so that nothing is read twice and the file is
// never read again from its start. The rows found go into the free places of the index's own
// blocks and join it with AddGrowth(); the follower reads through the index's open file.
//
// ReadGrowth() runs on a worker thread, one call at a time, while the index is read elsewhere.
class ViewerFileFollower {
  public:
    enum class GrowthStatus {
        // Nothing was appended.
        Unchanged,
        // Rows are in Growth::rows (possibly none, for a line not ended yet).
        Grown,
        // Cut short or replaced: what is shown is no longer what the file holds, and what is
        // appended cannot be told apart from what was rewritten.
        Changed,
        // Grown past what the viewer reads (4 GiB), no memory for the rows, or stopped.
        Failed,
    };
    struct Growth {
        GrowthStatus status = GrowthStatus::Unchanged;
        // For the index's AddGrowth().
        ViewerTabIndex rows;
        ViewerLogFile::State state;
    };

    // Follows `index` from where its load stopped cutting lines.
    explicit ViewerFileFollower(std::shared_ptr<const ViewerFileIndex> index);

    // Reads what was appended since the last call. `rows` are the index's Continuations(),
    // made on the thread that reads the index, after the last call's rows joined it.
    Growth ReadGrowth(ViewerTabIndex rows, std::stop_token stop = {});

    const ViewerFileIndex& Index() const { return *index; }

  private:
    std::shared_ptr<const ViewerFileIndex> index;
    ViewerLineScanner scanner;
    // The rest the scanner left, then the next piece read.
    std::string bytes;
    // Where the next byte to read lies in the file.
    uint64_t readFrom;
};
