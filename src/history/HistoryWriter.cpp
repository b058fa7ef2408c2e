#include "history/HistoryWriter.h"

#include "history/HistoryWriterThread.h"

HistoryWriter::HistoryWriter(HistoryWriterTuning tuning)
    : thread(std::make_unique<HistoryWriterThread>(tuning)) {}

HistoryWriter::~HistoryWriter() = default;

bool HistoryWriter::Start(const std::string& databasePath, int keepDays, int64_t keepMegabytes) {
    return thread->Start(databasePath, keepDays, keepMegabytes);
}

void HistoryWriter::Stop() {
    thread->Stop();
}

bool HistoryWriter::Offer(HistoryLine line) {
    return thread->Offer(std::move(line));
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
