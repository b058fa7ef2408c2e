#pragma once

#include <cstdint>
#include <string_view>

#include "history/HistoryLine.h"

// A line on its way to the history, its texts seen where they already are: the window gathers
// it into a batch from the filed entry, and the writer binds it from the batch, without a
// string of its own at either end. The fields mean what HistoryLine's mean.
struct HistoryLineView {
    int64_t receivedMs = 0;
    std::string_view router;
    std::string_view sender;
    int32_t senderPort = 0;
    bool relayed = false;
    int32_t facility = 0;
    int32_t severity = 0;
    int32_t category = -1;
    std::string_view time;
    std::string_view host;
    std::string_view text;

    static HistoryLineView Of(const HistoryLine& line) {
        return {line.receivedMs, line.router,   line.sender,   line.senderPort,
                line.relayed,    line.facility, line.severity, line.category,
                line.time,       line.host,     line.text};
    }

    bool operator==(const HistoryLineView&) const = default;
};
