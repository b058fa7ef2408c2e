#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "gui/export/RowCells.h"
#include "gui/rows/RowsSnapshot.h"
#include "gui/threads/BackgroundJob.h"

// One copy or export of rows: the snapshot is completed on the GUI thread a share per turn of
// the event loop, then a worker thread turns its rows into text, a part at a time, and either
// keeps the text for the clipboard or writes it to a file through a temporary file renamed
// over it at the end. A cancelled or failed export leaves no file behind.
class RowsTextJob : public QObject {
    Q_OBJECT
  public:
    enum class Form { Text, Csv };
    struct Outcome {
        // False when cancelled or failed.
        bool done = false;
        // The system's error number of a failed write.
        int error = 0;
        // The text, when not written to a file.
        QString text;
    };

    // Writes to `path`, or keeps the text when `path` is empty. `titles` head a CSV file.
    RowsTextJob(std::unique_ptr<RowsSnapshot> rows, RowCells cells, Form form,
                std::vector<std::string> titles, std::string path);
    // A worker still running is stopped and waited for: it stops within one part.
    ~RowsTextJob() override = default;

    void Start();
    void Cancel();

    // The rows turned into text so far, and all there are to do; 0 while the snapshot is taken.
    size_t RowsDone() const { return rowsDone.load(std::memory_order_relaxed); }
    size_t RowCount() const { return rowCount.load(std::memory_order_relaxed); }
    // Set once Finished() is told.
    const Outcome& Result() const { return outcome; }

    // Runs on each worker before its first row, while set: a test holds the workers there to
    // catch an export in the middle. Set it while no job runs.
    static void SetWorkerGate(std::function<void()> gate);

  signals:
    void Finished();

  private:
    void TakeShare();
    void StartWorker();
    void OnWorkerDone();
    // On the worker.
    Outcome Work(std::stop_token stop) const;

    std::unique_ptr<RowsSnapshot> rows;
    RowCells cells;
    Form form;
    std::vector<std::string> titles;
    std::string path;

    QTimer shares;
    mutable std::atomic<size_t> rowsDone = 0;
    std::atomic<size_t> rowCount = 0;
    Outcome outcome;
    // Last: it reads the members above until it has stopped.
    BackgroundJob<Outcome> worker;
};
