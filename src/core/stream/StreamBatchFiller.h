#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/stream/StreamCounters.h"
#include "core/stream/StreamSender.h"
#include "core/syslog/DatagramBatch.h"
#include "core/syslog/DatagramHandover.h"

// Gathers the lines of every syslog stream into one batch and hands it to the hand-over the
// datagrams take to the GUI thread, so that stream lines are read there like datagrams.
class StreamBatchFiller {
  public:
    StreamBatchFiller(DatagramHandover& handover, std::function<void()> wakeGui,
                      StreamCounters& counters);

    // A batch that has no room for the line is handed over first; a line no memory can be had
    // for is counted as lost.
    void Add(std::string_view line, const StreamSender& sender, LineTransport transport,
             int64_t receivedMs);
    // Hands over what was gathered, waking the GUI thread when it is not already woken.
    void Hand();

    // Whether the GUI thread is so far behind that reading should wait: a sender held back
    // by TCP loses nothing, where lines read now might find no room.
    bool Crowded() const { return handover_.Level() == DatagramHandover::Fill::Crowded; }

  private:
    bool AddToBatch(std::string_view line, const StreamSender& sender, LineTransport transport,
                    int64_t receivedMs);

    DatagramHandover& handover_;
    std::function<void()> wakeGui_;
    StreamCounters& counters_;
    DatagramBatch batch_;
};
