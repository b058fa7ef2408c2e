/*
 * Rebuilds the status history of each router from the reports in the database. Start runs Read on
 * a worker, which opens a reader of its own and replays each router's reports, oldest first, into
 * a history. The finished map is moved into restored before Finished is emitted, and Take then
 * hands out each history once.
 */
#include "gui/history/TrendsRestore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/store/Classification.h"
#include "core/store/StatusReplay.h"
#include "core/types/LogCategory.h"
#include "history/HistoryReader.h"

namespace {

// Reports read a query at a time, newest first.
constexpr size_t kPageLines = 4096;
constexpr int kStatusSeverity = 6;

struct Report {
    int64_t receivedMs;
    std::string text;
};

// The router's status reports of the range, oldest first: one router's day at a time.
std::vector<Report> ReportsOf(HistoryReader& reader, const std::string& router, int64_t fromMs,
                              int64_t untilMs, std::stop_token stop) {
    HistoryCriteria criteria;
    criteria.router = router;
    criteria.facility = kStatusFacility;
    criteria.severityAtMost = kStatusSeverity;
    criteria.fromMs = fromMs;
    criteria.toMs = untilMs;
    std::vector<Report> reports;
    std::optional<HistoryReader::Key> before;
    while (!stop.stop_requested()) {
        const std::vector<HistoryLine> lines = reader.Page(criteria, before, kPageLines, stop);
        for (const HistoryLine& line : lines) {
            // Only what the store reads as a status report.
            if (DestinationOf(line.facility, line.severity) != Destination::Status) continue;
            reports.push_back({line.receivedMs, line.text});
        }
        // The size is that of the whole page, before the filter above. 5000 lines take two
        // queries, of 4096 and 904; exactly 4096 take a second one that comes back empty.
        if (lines.size() < kPageLines) break;
        // The id tells apart lines received in the same millisecond, where the time alone would
        // not mark the place.
        before = HistoryReader::Key{lines.back().receivedMs, lines.back().id};
    }
    // The pages came newest first, but the replay is fed in order of arrival.
    std::reverse(reports.begin(), reports.end());
    return reports;
}

}  // namespace

TrendsRestore::TrendsRestore(QObject* parent) : QObject(parent) {
    connect(&job, &BackgroundJobNotice::Finished, this, [this] {
        // Replaces the whole map, with any histories not taken yet; without a result the earlier
        // map stays.
        if (std::optional<Histories> read = job.TakeResult()) restored = std::move(*read);
        emit Finished();
    });
}

void TrendsRestore::Start(const std::string& databasePath, int64_t untilMs) {
    job.Start([databasePath, untilMs](std::stop_token stop) {
        return Read(databasePath, untilMs, stop);
    });
}

TrendsRestore::Histories TrendsRestore::Read(const std::string& databasePath, int64_t untilMs,
                                             std::stop_token stop) {
    Histories histories;
    HistoryReader reader;
    // A database that does not open gives an empty map, so Finished still comes but Waiting lists
    // no router.
    if (!reader.Open(databasePath)) return histories;
    for (const std::string& router : reader.Routers()) {
        StatusReplay replay;
        for (const Report& report :
             ReportsOf(reader, router, untilMs - StatusHistory::kKeptMs, untilMs, stop)) {
            replay.Add(report.receivedMs, report.text);
        }
        // Routers without any replayed status get no entry, so Take returns nothing for them.
        if (replay.History().Count() > 0) histories.emplace(router, std::move(replay.History()));
    }
    return histories;
}

std::optional<StatusHistory> TrendsRestore::Take(const std::string& router) {
    const auto found = restored.find(router);
    if (found == restored.end()) return std::nullopt;
    StatusHistory history = std::move(found->second);
    restored.erase(found);
    return history;
}

std::vector<std::string> TrendsRestore::Waiting() const {
    std::vector<std::string> routers;
    for (const auto& entry : restored) routers.push_back(entry.first);
    return routers;
}
