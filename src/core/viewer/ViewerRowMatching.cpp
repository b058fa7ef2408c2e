#include "viewer/ViewerRowMatching.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "viewer/LineCheck.h"
#include "viewer/LogFields.h"
#include "viewer/LogLineCutting.h"

namespace {

// Large enough that a read costs little next to the rows it holds, and always holding a
// whole line of the longest length.
constexpr size_t kPieceBytes = size_t{1} << 20;
static_assert(kPieceBytes > kLongestLogLine + 2);
// Fewer rows than this take less time than starting a thread.
constexpr size_t kRowsPerThread = size_t{1} << 16;
// How many rows pass between looks at the stop token.
constexpr size_t kRowsBetweenStopChecks = 4096;

// The lines of a file read in pieces from front to back.
class PieceReader {
  public:
    explicit PieceReader(const ViewerLogFile& file) : file(file), piece(kPieceBytes, '\0') {}

    // The line at `lineStart` without its CR LF, if the file holds one of at most the longest
    // length there. Lines must be asked for in file order.
    std::optional<std::string_view> LineAt(uint64_t lineStart) {
        if (lineStart >= pieceStart && lineStart < pieceStart + pieceSize) {
            if (auto line = LineInPiece(static_cast<size_t>(lineStart - pieceStart))) return line;
        }
        pieceStart = lineStart;
        pieceSize = file.ReadAt(lineStart, piece.data(), piece.size());
        return LineInPiece(0);
    }

  private:
    std::optional<std::string_view> LineInPiece(size_t at) const {
        const std::string_view bytes(piece.data(), pieceSize);
        const size_t end = FindLineEnd(bytes, at);
        if (end == std::string_view::npos || end - at > kLongestLogLine) return std::nullopt;
        return bytes.substr(at, end - at);
    }

    const ViewerLogFile& file;
    std::string piece;
    uint64_t pieceStart = 0;
    size_t pieceSize = 0;
};

bool ShowsEntry(const RowFilter& filter, std::optional<std::string_view> line, uint16_t check) {
    const auto fields = line && line->size() >= 8 && LineCheck(*line) == check
                            ? SplitLogFields(*line)
                            : std::nullopt;
    if (!fields) return filter.Shows({}, {}, {});
    return filter.Shows((*fields)[1], (*fields)[2], (*fields)[3]);
}

// One thread's share; false when stopped.
bool MatchPart(const ViewerLogFile& file, const ViewerTabRows& rows, size_t first, size_t end,
               const RowFilter& filter, const std::stop_token& stop, std::vector<uint32_t>& found) {
    PieceReader reader(file);
    bool stopped = false;
    rows.VisitRows(first, end, [&](size_t index, uint32_t lineStart, uint16_t check) {
        if (index % kRowsBetweenStopChecks == 0 && stop.stop_requested()) {
            stopped = true;
            return false;
        }
        if (ShowsEntry(filter, reader.LineAt(lineStart), check)) {
            found.push_back(static_cast<uint32_t>(index));
        }
        return true;
    });
    return !stopped;
}

}  // namespace

std::optional<std::vector<uint32_t>> MatchViewerRows(const ViewerLogFile& file,
                                                     const ViewerTabRows& rows, size_t first,
                                                     size_t end, const RowFilter& filter,
                                                     std::stop_token stop, unsigned threads) {
    end = std::min(end, rows.Count());
    first = std::min(first, end);
    const size_t parts =
        std::clamp<size_t>((end - first) / kRowsPerThread, 1, std::max(threads, 1u));
    std::vector<std::vector<uint32_t>> found(parts);
    std::vector<RowFilter> filters;
    for (size_t part = 0; part < parts; ++part) filters.push_back(filter.Clone());
    std::vector<char> finished(parts, false);
    const auto match = [&](size_t part) {
        const size_t from = first + (end - first) * part / parts;
        const size_t to = first + (end - first) * (part + 1) / parts;
        try {
            finished[part] = MatchPart(file, rows, from, to, filters[part], stop, found[part]);
        } catch (const std::bad_alloc&) {
            finished[part] = false;
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (size_t part = 1; part < parts; ++part) {
            try {
                helpers.emplace_back(match, part);
            } catch (const std::system_error&) {
                // No thread to be had: this one takes the part.
                match(part);
            }
        }
        match(0);
    }
    if (std::find(finished.begin(), finished.end(), false) != finished.end()) return std::nullopt;
    std::vector<uint32_t> all = std::move(found.front());
    for (size_t part = 1; part < parts; ++part) {
        all.insert(all.end(), found[part].begin(), found[part].end());
    }
    return all;
}
