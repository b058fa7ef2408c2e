/*
 * Finds which rows of a tab pass a filter by cutting the index range into adjoining parts, each of
 * which walks its rows, reads their lines back from the file through a reader of its own and notes
 * the indexes that pass. The calling thread takes the first part itself, waits for the rest and
 * joins the lists in part order, which keeps the indexes ascending. One part that is stopped or
 * runs out of memory turns the whole result into none, so a partial list is never returned.
 */
#include "core/viewer/ViewerRowMatching.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

#include "core/viewer/ViewerPieceReader.h"

namespace {

// Fewer rows than this take less time than starting a thread.
constexpr size_t kRowsPerThread = size_t{1} << 16;
// How many rows pass between looks at the stop token.
constexpr size_t kRowsBetweenStopChecks = 4096;

bool ShowsEntry(const RowFilter& filter, const std::optional<LogFields>& fields) {
    if (!fields) return filter.Shows({}, {}, {});
    return filter.Shows((*fields)[1], (*fields)[2], (*fields)[3]);
}

// One thread's share; false when stopped.
bool MatchPart(const ViewerLogFile& file, const ViewerTabRows& rows, size_t first, size_t end,
               const RowFilter& filter, const std::stop_token& stop, std::vector<uint32_t>& found) {
    ViewerPieceReader reader(file, ViewerPieceReader::Order::FileOrder);
    // VisitRows returns nothing, so this flag is what tells a stop from reaching the end of the
    // rows.
    bool stopped = false;
    rows.VisitRows(first, end, [&](size_t index, uint32_t lineStart, uint16_t check) {
        // The test goes by the index itself, not by rows done: a part that starts at 5000 first
        // looks at 8192.
        if (index % kRowsBetweenStopChecks == 0 && stop.stop_requested()) {
            stopped = true;
            return false;
        }
        if (ShowsEntry(filter, reader.EntryAt(lineStart, check))) {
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
    // With the default two threads, 100,000 rows make one part and 200,000 would make three but
    // are held to two. An empty range still makes one part, which finds nothing, so the result is
    // an empty list and not none.
    const size_t parts =
        std::clamp<size_t>((end - first) / kRowsPerThread, 1, std::max(threads, 1u));
    std::vector<std::vector<uint32_t>> found(parts);
    std::vector<RowFilter> filters;
    for (size_t part = 0; part < parts; ++part) filters.push_back(filter.Clone());
    // Chars, not bools: a vector of bool packs its flags into shared bytes, and threads setting
    // neighbouring ones would race.
    std::vector<char> finished(parts, false);
    const auto match = [&](size_t part) {
        // Each part ends where the next begins, whatever the remainder: 200,001 rows in two parts
        // split at 100,000.
        const size_t from = first + (end - first) * part / parts;
        const size_t to = first + (end - first) * (part + 1) / parts;
        // An exception that left a helper thread's function would end the program, so it becomes
        // an unfinished part.
        try {
            finished[part] = MatchPart(file, rows, from, to, filters[part], stop, found[part]);
        } catch (const std::bad_alloc&) {
            finished[part] = false;
        }
    };
    {
        // The helpers are joined when this scope closes; only after that may `finished` and
        // `found` be read.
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
