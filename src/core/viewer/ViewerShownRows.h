#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/viewer/LogFields.h"
#include "core/viewer/ViewerFileIndex.h"
#include "core/viewer/ViewerTabRows.h"

// The rows a viewer tab shows at one moment, for a worker thread to read while the tab goes
// on changing: for each file loaded, its index (which keeps the file open), a copy of the
// tab's row list as it was, and which of those rows show. Taking it costs at most a copy of
// the entry numbers a filter lets through, never the rows' texts: those are read back from
// the files, in large pieces, by Visit().
class ViewerShownRows {
  public:
    // Adds one file's rows below those added before: the first `shown` entries of `rows` in
    // file order, or, under a filter, those whose indexes are the first `shown` of `passing`
    // (ascending). As in the tab, the last of them is on top.
    void AddBelow(std::shared_ptr<const ViewerFileIndex> file, ViewerTabRows rows,
                  std::optional<std::vector<uint32_t>> passing, size_t shown);

    // Rows from `first` up to `end`, counted from the top.
    struct Range {
        size_t first;
        size_t end;
    };

    size_t Count() const { return count; }

    // Calls visit(fields) for the rows of `ranges` (ascending, apart), top first: the fields of
    // the row's entry, or none when its file no longer holds the line. Stops as soon as visit
    // returns false, and returns false then.
    bool Visit(const std::vector<Range>& ranges,
               const std::function<bool(const std::optional<LogFields>&)>& visit) const;

  private:
    struct Load {
        std::shared_ptr<const ViewerFileIndex> file;
        ViewerTabRows rows;
        std::optional<std::vector<uint32_t>> passing;
        size_t shown = 0;
    };

    // Top first.
    std::vector<Load> loads;
    size_t count = 0;
};
