#include "history/HistoryWriter.h"

class HistoryWriterThread {};

HistoryWriter::HistoryWriter(HistoryWriterTuning tuning) : tuning(tuning) {}

HistoryWriter::~HistoryWriter() {
    Stop();
}

bool HistoryWriter::Start(const std::string&, int, int64_t) {
    return false;
}

void HistoryWriter::Stop() {}

bool HistoryWriter::Offer(HistoryLine) {
    return false;
}

void HistoryWriter::SetRetention(int, int64_t) {}

HistoryStatus HistoryWriter::Status() const {
    return {};
}
