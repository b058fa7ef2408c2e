// The viewer's reading of a log file against a plain reading of the same bytes: the scanner
// given the file in pieces cut anywhere, the whole reader (parts on several threads, pieces
// of any size, each row's texts read back from the file), and a file that grows by those
// pieces while it is followed.
//
// Input: a byte for the threads, two for the piece size, two for the smallest part, one for
// the number of cuts and two for where they fall, then the file. In the file, 0xFF and two
// bytes n and a byte b stand for n + 1 copies of b, so that lines longer than the longest the
// viewer reads fit in a small input.

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzRequire.h"
#include "core/store/Classification.h"
#include "core/store/LogFileFormat.h"
#include "core/types/LogCategory.h"
#include "core/viewer/LineCheck.h"
#include "core/viewer/LogLineCutting.h"
#include "core/viewer/ViewerFileFollower.h"
#include "core/viewer/ViewerFileReader.h"
#include "core/viewer/ViewerLineScanner.h"

namespace {

constexpr size_t kHeaderBytes = 8;
constexpr uint8_t kRunMark = 0xFF;
// Room for lines past the longest the viewer reads, small enough to read many times a second.
constexpr size_t kMostFileBytes = 4 * kLongestLogLine;
// The reader's pieces are no fewer than this many to a file, so that tiny pieces of a large
// file, each moving the longest line kept, cannot make one input take seconds.
constexpr size_t kMostPieces = 1024;
constexpr unsigned kMostThreads = 4;
constexpr size_t kMostCuts = 31;

struct Input {
    ViewerReadPlan plan;
    size_t cuts;
    uint32_t cutSeed;
    std::string file;
};

std::string ExpandRuns(std::string_view body) {
    std::string file;
    for (size_t i = 0; i < body.size() && file.size() < kMostFileBytes; ++i) {
        if (static_cast<uint8_t>(body[i]) != kRunMark || i + 3 >= body.size()) {
            file += body[i];
            continue;
        }
        const size_t count =
            (size_t{static_cast<uint8_t>(body[i + 1])} << 8 | static_cast<uint8_t>(body[i + 2])) +
            1;
        file.append(std::min(count, kMostFileBytes - file.size()), body[i + 3]);
        i += 3;
    }
    return file;
}

Input ReadInput(const uint8_t* data, size_t size) {
    Input input;
    input.file =
        ExpandRuns({reinterpret_cast<const char*>(data) + kHeaderBytes, size - kHeaderBytes});
    input.plan.threads = 1 + data[0] % kMostThreads;
    input.plan.pieceBytes =
        std::max<size_t>(1 + (data[1] << 8 | data[2]), input.file.size() / kMostPieces);
    input.plan.minPartBytes = 1 + (data[3] << 8 | data[4]);
    input.cuts = data[5] % (kMostCuts + 1);
    input.cutSeed = data[6] << 8 | data[7];
    return input;
}

// ---- The plain reading ----

struct Row {
    uint32_t start;
    std::string line;
    std::array<std::string, 4> fields;
};

using Rows = std::array<std::vector<Row>, kLogCategoryCount>;

// Exactly four field starts and four field ends; field k runs from after the k-th start to
// the k-th end, empty when that end comes first.
bool SplitFields(const std::string& line, std::array<std::string, 4>& fields) {
    std::vector<size_t> starts, ends;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == kFieldStart) starts.push_back(i);
        if (line[i] == kFieldEnd) ends.push_back(i);
    }
    if (starts.size() != 4 || ends.size() != 4) return false;
    for (size_t k = 0; k < 4; ++k) {
        fields[k] = ends[k] > starts[k] ? line.substr(starts[k] + 1, ends[k] - starts[k] - 1) : "";
    }
    return true;
}

// The tab the live pages file a priority field on, the field read by the C library.
int TabOf(const std::string& priorityField) {
    const long long priority = std::strtoll(priorityField.c_str(), nullptr, 10);
    if (priority < 0 || priority >> 3 > kStatusFacility) return -1;
    const int facility = static_cast<int>(priority >> 3);
    if (DestinationOf(facility, static_cast<int>(priority & 7)) != Destination::Log) return -1;
    return static_cast<int>(CategoryOfFacility(facility));
}

// A line ends at the first CR LF after its first byte; a line longer than the longest the
// viewer reads is none of its rows, and neither is a last line that no CR LF ends.
Rows ReadPlainly(const std::string& file) {
    Rows rows;
    for (size_t start = 0;;) {
        size_t cr = start + 1;
        while (cr + 1 < file.size() && !(file[cr] == '\r' && file[cr + 1] == '\n')) ++cr;
        if (cr + 1 >= file.size()) return rows;
        Row row{static_cast<uint32_t>(start), file.substr(start, cr - start), {}};
        if (row.line.size() <= kLongestLogLine && SplitFields(row.line, row.fields)) {
            const int tab = TabOf(row.fields[0]);
            if (tab >= 0) rows[tab].push_back(row);
        }
        start = cr + 2;
    }
}

// ---- The viewer's reading ----

// Each tab's rows, and the tab of all entries with every tab's entries in file order, are
// those of the plain reading.
void CheckTabRows(const ViewerTabIndex& found, const Rows& expected) {
    std::vector<const Row*> all;
    for (int tab = 0; tab < kLogCategoryCount; ++tab) {
        FUZZ_REQUIRE(found[tab].Count() == expected[tab].size());
        for (size_t i = 0; i < expected[tab].size(); ++i) {
            FUZZ_REQUIRE(found[tab].LineStart(i) == expected[tab][i].start);
            FUZZ_REQUIRE(found[tab].Check(i) == LineCheck(expected[tab][i].line));
            all.push_back(&expected[tab][i]);
        }
    }
    std::sort(all.begin(), all.end(),
              [](const Row* a, const Row* b) { return a->start < b->start; });
    const ViewerTabRows& allRows = found[ViewerTabId::AllEntries().Index()];
    FUZZ_REQUIRE(allRows.Count() == all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        FUZZ_REQUIRE(allRows.LineStart(i) == all[i]->start);
        FUZZ_REQUIRE(allRows.Check(i) == LineCheck(all[i]->line));
    }
}

std::vector<size_t> SortedCuts(const Input& input) {
    std::vector<size_t> cuts = {input.file.size()};
    std::minstd_rand random(input.cutSeed);
    for (size_t i = 0; i < input.cuts; ++i) cuts.push_back(random() % (input.file.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

const std::filesystem::path& FilePath() {
    static const std::filesystem::path path = [] {
        char pattern[] = "/tmp/fuzz-viewer-XXXXXX";
        return std::filesystem::path(mkdtemp(pattern)) / "fuzz.log";
    }();
    return path;
}

// The scanner given the file in pieces that end at random places, each with the rest that
// the call before left; it holds no more than the longest line and a byte between calls.
void CheckScanInPieces(const Input& input, const Rows& expected) {
    const std::vector<size_t> cuts = SortedCuts(input);
    const auto arena = ViewerRowArena::ForFile(input.file.size(), 1);
    ViewerLineScanner scanner(*arena);
    std::string rest;
    uint64_t restAt = 0;
    for (size_t from = 0; const size_t cut : cuts) {
        rest.append(input.file, from, cut - from);
        from = cut;
        const size_t used = scanner.ScanLines(rest, restAt);
        FUZZ_REQUIRE(used <= rest.size());
        rest.erase(0, used);
        restAt += used;
        FUZZ_REQUIRE(rest.size() <= kLongestLogLine + 1);
    }
    FUZZ_REQUIRE(!scanner.LostRows());
    CheckTabRows(scanner.TakeRows(), expected);
}

// The file's bytes up to the first cut loaded, the rest appended a piece at a time, each
// followed by a follower's look: the rows end up those of the whole file.
void CheckFollowedInPieces(const Input& input, const Rows& expected) {
    const std::vector<size_t> cuts = SortedCuts(input);
    const std::filesystem::path& path = FilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input.file.substr(0, cuts.front());
    const ViewerFileLoad load = ReadViewerFile(path, {}, input.plan);
    FUZZ_REQUIRE(load.status == ViewerReadStatus::Loaded);
    ViewerFileFollower follower(load.index);
    for (size_t i = 1; i < cuts.size(); ++i) {
        std::ofstream(path, std::ios::binary | std::ios::app)
            << input.file.substr(cuts[i - 1], cuts[i] - cuts[i - 1]);
        auto growth = follower.ReadGrowth(load.index->Continuations());
        FUZZ_REQUIRE(growth.status == ViewerFileFollower::GrowthStatus::Grown ||
                     growth.status == ViewerFileFollower::GrowthStatus::Unchanged);
        if (growth.status == ViewerFileFollower::GrowthStatus::Grown) {
            load.index->AddGrowth(std::move(growth.rows), growth.state);
        }
    }
    ViewerTabIndex found;
    for (size_t tab = 0; tab < kViewerTabCount; ++tab) {
        found[tab] = load.index->Rows(ViewerTabId(tab));
    }
    CheckTabRows(found, expected);
    FUZZ_REQUIRE(!load.index->ChangedSinceLoaded());
}

// The file on disk, read by the reader with the input's plan; each tab's rows, read back from
// the file, are the entries of the plain reading, the last first.
void CheckFileRead(const Input& input, const Rows& expected) {
    const std::filesystem::path& path = FilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input.file;

    const ViewerFileLoad load = ReadViewerFile(path, {}, input.plan);
    FUZZ_REQUIRE(load.status == ViewerReadStatus::Loaded);
    const ViewerFileIndex& index = *load.index;
    bool anyRow = false;
    for (int tab = 0; tab < kLogCategoryCount; ++tab) {
        const auto category = static_cast<LogCategory>(tab);
        const std::vector<Row>& rows = expected[tab];
        FUZZ_REQUIRE(index.RowCount(category) == rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            const ViewerRow row = index.Row(category, r);
            const Row& entry = rows[rows.size() - 1 - r];
            FUZZ_REQUIRE(row.time == entry.fields[1]);
            FUZZ_REQUIRE(row.host == entry.fields[2]);
            FUZZ_REQUIRE(row.text == entry.fields[3]);
        }
        anyRow = anyRow || !rows.empty();
    }
    FUZZ_REQUIRE(index.HasNoRows() == !anyRow);
    FUZZ_REQUIRE(!index.ChangedSinceLoaded());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) return 0;
    const Input input = ReadInput(data, size);
    const Rows expected = ReadPlainly(input.file);
    CheckScanInPieces(input, expected);
    CheckFileRead(input, expected);
    CheckFollowedInPieces(input, expected);
    return 0;
}
