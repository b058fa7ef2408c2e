#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/viewer/LogFields.h"
#include "core/viewer/ViewerLogFile.h"

// The lines of a file read in large pieces, never a read per line, for a worker that goes
// through many rows in turn: front to back (a filter) or back to front (the rows as a tab
// shows them, the file's last entry first).
class ViewerPieceReader {
  public:
    // The order in which lines are asked for.
    enum class Order { FileOrder, Backwards };

    ViewerPieceReader(const ViewerLogFile& file, Order order);

    // The line at `lineStart` without its CR LF, if the file holds one of at most the longest
    // length there. Valid until the next call.
    std::optional<std::string_view> LineAt(uint64_t lineStart);
    // The fields of the entry whose line starts at `lineStart` and had the LineCheck `check`
    // when it was found; none when the file no longer holds that line there.
    std::optional<LogFields> EntryAt(uint64_t lineStart, uint16_t check);

  private:
    std::optional<std::string_view> LineInPiece(size_t at) const;

    const ViewerLogFile& file;
    Order order;
    std::string piece;
    uint64_t pieceStart = 0;
    size_t pieceSize = 0;
};
