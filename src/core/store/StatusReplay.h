#pragma once

#include <cstdint>
#include <string_view>

#include "core/trends/StatusHistory.h"
#include "core/types/RouterStatus.h"

// A router's trends rebuilt from its stored status reports, as the store builds them from the
// reports as they come: each report read into the status that the ones before it left, the
// status then added to the history.
class StatusReplay {
  public:
    // Reports in the order they were received.
    void Add(int64_t receivedMs, std::string_view text);
    StatusHistory& History() { return history; }

  private:
    RouterStatus status;
    StatusHistory history;
};
