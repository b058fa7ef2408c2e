#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/find/RowFilter.h"
#include "core/viewer/ViewerLogFile.h"
#include "core/viewer/ViewerTabRows.h"

// The entries from `first` up to `end` (file order) of `rows`, whose lines lie in `file`,
// that `filter` shows: their indexes, in file order. None when stopped.
//
// The file is read from front to back in large pieces, never a read per row, so that looking
// through a million rows costs about a pass over the file. An entry whose line the file no
// longer holds counts as empty texts, as a view shows it. Many rows are split between
// `threads` threads, each with a Clone() of the filter. `rows` may be a copy that a worker
// keeps while the rows shown grow.
std::optional<std::vector<uint32_t>> MatchViewerRows(const ViewerLogFile& file,
                                                     const ViewerTabRows& rows, size_t first,
                                                     size_t end, const RowFilter& filter,
                                                     std::stop_token stop, unsigned threads = 2);
