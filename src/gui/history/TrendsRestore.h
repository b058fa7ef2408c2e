#pragma once

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/trends/StatusHistory.h"
#include "gui/threads/BackgroundJob.h"

// The trends of the day before the start, rebuilt on a worker from the status reports the
// history kept, so that the Trends tab shows the last day after a restart. Routers are told
// their trends as the table gets them.
class TrendsRestore : public QObject {
    Q_OBJECT
  public:
    using Histories = std::map<std::string, StatusHistory>;

    explicit TrendsRestore(QObject* parent = nullptr);

    // Reads the reports received in the day before `untilMs`.
    void Start(const std::string& databasePath, int64_t untilMs);
    bool Running() const { return job.IsRunning(); }
    // The router's rebuilt trends, once; none when it has none or they are not read yet.
    std::optional<StatusHistory> Take(const std::string& router);
    // The routers whose trends wait to be taken.
    std::vector<std::string> Waiting() const;

  signals:
    void Finished();

  private:
    static Histories Read(const std::string& databasePath, int64_t untilMs, std::stop_token stop);

    Histories restored;
    BackgroundJob<Histories> job;
};
