/*
 * Parses each report into one running status, then records that status under the report's time.
 */
#include "core/store/StatusReplay.h"

#include "core/store/StatusParser.h"

void StatusReplay::Add(int64_t receivedMs, std::string_view text) {
    ParseStatusText(text, status);
    history.Add(receivedMs, status);
}
