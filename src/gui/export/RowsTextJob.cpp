/*
 * Gathers the rows in two phases: the snapshot is completed on the GUI thread, one share per tick
 * of a zero-interval timer, then a worker makes a single pass over it. While the worker runs,
 * progress crosses threads through atomics alone, and its result is taken on the GUI thread before
 * Finished() goes out.
 */
#include "gui/export/RowsTextJob.h"

#include <optional>
#include <utility>

#include "core/files/AtomicFileWriter.h"
#include "core/find/RowExport.h"

namespace {

// Rows turned into text and written at a time; the worker looks at Cancel between parts.
constexpr size_t kPartRows = 4096;

std::function<void()>& WorkerGate() {
    static std::function<void()> gate;
    return gate;
}

}  // namespace

RowsTextJob::RowsTextJob(std::unique_ptr<RowsSnapshot> snapshot, RowCells rowCells, Form textForm,
                         std::vector<std::string> columnTitles, std::string filePath)
    : rows(std::move(snapshot)),
      cells(std::move(rowCells)),
      form(textForm),
      titles(std::move(columnTitles)),
      path(std::move(filePath)) {
    shares.setInterval(0);
    connect(&shares, &QTimer::timeout, this, &RowsTextJob::TakeShare);
    connect(&worker, &BackgroundJobNotice::Finished, this, &RowsTextJob::OnWorkerDone);
}

void RowsTextJob::SetWorkerGate(std::function<void()> gate) {
    WorkerGate() = std::move(gate);
}

void RowsTextJob::Start() {
    // The first share at once: it holds the rows the list drops first.
    if (rows->TakeShare()) return StartWorker();
    shares.start();
}

// During the shares this ends the job at once, with the outcome still at its default of not done
// and error 0. Once the worker runs it merely asks it to stop, and Finished() comes later from
// OnWorkerDone().
void RowsTextJob::Cancel() {
    worker.RequestStop();
    if (!shares.isActive()) return;
    // The worker never started: nothing to wait for.
    shares.stop();
    emit Finished();
}

void RowsTextJob::TakeShare() {
    if (!rows->TakeShare()) return;
    shares.stop();
    StartWorker();
}

void RowsTextJob::StartWorker() {
    rowCount = rows->Count();
    // The gate is copied into the task, so one set later does not reach a worker already started.
    worker.Start([this, gate = WorkerGate()](std::stop_token stop) {
        if (gate) gate();
        return Work(stop);
    });
}

void RowsTextJob::OnWorkerDone() {
    // A worker that leaves no result counts as not done, with error 0.
    outcome = worker.TakeResult().value_or(Outcome());
    emit Finished();
}

RowsTextJob::Outcome RowsTextJob::Work(std::stop_token stop) const {
    std::optional<AtomicFileWriter> file;
    if (!path.empty()) file.emplace(path);
    std::string text;
    const auto put = [&](const std::string& bytes) {
        if (!file) text += bytes;
        return !file || file->Write(bytes);
    };
    std::vector<std::vector<std::string>> part;
    // Returning false ends the pass. With 10000 rows the parts are 4096, 4096 and 1808, the last
    // put after the visit.
    const auto putPart = [&] {
        const bool written = put(form == Form::Csv ? CsvRecords(part) : CopyText(part));
        rowsDone.fetch_add(part.size(), std::memory_order_relaxed);
        part.clear();
        return written && !stop.stop_requested();
    };
    // The order matters: Commit() is reached only when every step before it succeeded, so a
    // stopped or failed export does not replace the target.
    const bool whole = (!file || file->Open()) &&
                       (form != Form::Csv || put(CsvRecords({titles}))) &&
                       rows->Visit([&](const LogRowsModel::RowFields& fields) {
                           part.push_back(cells.Of(fields));
                           return part.size() < kPartRows || putPart();
                       }) &&
                       (part.empty() || putPart()) && (!file || file->Commit());
    // A stop wins over a write error, so a cancelled export reports 0.
    if (!whole) return {false, stop.stop_requested() || !file ? 0 : file->Error(), {}};
    return {true, 0, QString::fromStdString(text)};
}
