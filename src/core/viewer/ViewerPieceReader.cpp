#include "core/viewer/ViewerPieceReader.h"

#include <algorithm>

#include "core/viewer/LineCheck.h"
#include "core/viewer/LogLineCutting.h"

namespace {

// Large enough that a read costs little next to the rows it holds, and always holding a
// whole line of the longest length.
constexpr size_t kPieceBytes = size_t{1} << 20;
// What a piece must hold from a line's start on to hold any line of the longest length.
constexpr size_t kLongestLineBytes = kLongestLogLine + 2;
static_assert(kPieceBytes > kLongestLineBytes);

}  // namespace

ViewerPieceReader::ViewerPieceReader(const ViewerLogFile& file, Order order)
    : file(file), order(order), piece(kPieceBytes, '\0') {}

std::optional<std::string_view> ViewerPieceReader::LineAt(uint64_t lineStart) {
    if (lineStart >= pieceStart && lineStart < pieceStart + pieceSize) {
        if (auto line = LineInPiece(static_cast<size_t>(lineStart - pieceStart))) return line;
    }
    // The next piece reaches as far as it can in the order lines are asked for.
    const uint64_t before = order == Order::FileOrder
                                ? 0
                                : std::min<uint64_t>(lineStart, kPieceBytes - kLongestLineBytes);
    pieceStart = lineStart - before;
    pieceSize = file.ReadAt(pieceStart, piece.data(), piece.size());
    if (before >= pieceSize) return std::nullopt;
    return LineInPiece(static_cast<size_t>(before));
}

std::optional<LogFields> ViewerPieceReader::EntryAt(uint64_t lineStart, uint16_t check) {
    const auto line = LineAt(lineStart);
    if (!line || line->size() < 8 || LineCheck(*line) != check) return std::nullopt;
    return SplitLogFields(*line);
}

std::optional<std::string_view> ViewerPieceReader::LineInPiece(size_t at) const {
    const std::string_view bytes(piece.data(), pieceSize);
    const size_t end = FindLineEnd(bytes, at);
    if (end == std::string_view::npos || end - at > kLongestLogLine) return std::nullopt;
    return bytes.substr(at, end - at);
}
