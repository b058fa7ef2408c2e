#include "history/HistoryReader.h"

HistoryReader::~HistoryReader() = default;

bool HistoryReader::Open(const std::string&) {
    error = "not yet";
    return false;
}

std::vector<HistoryLine> HistoryReader::Page(const HistoryCriteria&, std::optional<Key>, size_t,
                                             std::stop_token) {
    return {};
}

uint64_t HistoryReader::Count(const HistoryCriteria&, std::stop_token) {
    return 0;
}

std::vector<HistoryLine> HistoryReader::Around(const std::string&, int64_t, int64_t) {
    return {};
}

std::vector<std::string> HistoryReader::Routers() {
    return {};
}
