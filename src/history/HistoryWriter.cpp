/*
 * Passes the writer's public calls on to HistoryWriterThread, which holds all the state. This
 * keeps the thread, the locks and the database types out of the header that callers include.
 */
#include "history/HistoryWriter.h"

#include "history/HistoryWriterThread.h"

HistoryWriter::HistoryWriter(HistoryWriterTuning tuning)
    : thread(std::make_unique<HistoryWriterThread>(tuning)) {}

// Destroying the thread object stops it; the type must be complete here for unique_ptr to do so.
HistoryWriter::~HistoryWriter() = default;

bool HistoryWriter::Start(const std::string& databasePath, int keepDays, int64_t keepMegabytes) {
    return thread->Start(databasePath, keepDays, keepMegabytes);
}

void HistoryWriter::Stop() {
    thread->Stop();
}

bool HistoryWriter::Offer(const HistoryLine& line) {
    HistoryBatch batch;
    batch.Add(HistoryLineView::Of(line));
    // A batch of one line gives a count of 0 or 1, which becomes the answer.
    return thread->Offer(std::move(batch)) == 1;
}

size_t HistoryWriter::Offer(HistoryBatch&& batch) {
    return thread->Offer(std::move(batch));
}

size_t HistoryWriter::Room() const {
    return thread->Room();
}

void HistoryWriter::Refuse(uint64_t lines) {
    thread->Refuse(lines);
}

HistoryBatch HistoryWriter::SpareBatch() {
    return thread->SpareBatch();
}

void HistoryWriter::SetRetention(int keepDays, int64_t keepMegabytes) {
    thread->SetRetention(keepDays, keepMegabytes);
}

void HistoryWriter::LimitPages(int64_t pages) {
    thread->LimitPages(pages);
}

HistoryStatus HistoryWriter::Status() const {
    return thread->Status();
}
