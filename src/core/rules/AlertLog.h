#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/rules/Alert.h"

// The latest alerts, newest first; the oldest go once there are kKept.
class AlertLog {
  public:
    static constexpr size_t kKept = 1000;

    void Add(Alert alert);
    size_t Count() const { return alerts.size(); }
    // 0 is the newest.
    const Alert& At(size_t index) const { return alerts[index]; }
    // How many were ever added, so that a view can tell how many are new since it looked.
    uint64_t Added() const { return added; }

  private:
    std::deque<Alert> alerts;
    uint64_t added = 0;
};
