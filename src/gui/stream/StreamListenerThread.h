#pragma once

#include <QThread>
#include <functional>

#include "core/listen/StreamListenConfig.h"
#include "core/stream/StreamCounts.h"
#include "core/stream/StreamOpenResult.h"
#include "core/stream/StreamTimeouts.h"

class DatagramHandover;
class SyslogStreamListener;

// The syslog stream listener on a thread of its own, driven from the GUI thread: Open and
// Close run there and return once done; the counts may be read at any time.
class StreamListenerThread {
  public:
    // Lines go into `handover`; `wakeGui` is called on the listener's thread when the GUI
    // thread is to come for them. The hand-over must outlive this object.
    StreamListenerThread(DatagramHandover& handover, std::function<void()> wakeGui,
                         StreamTimeouts timeouts = {});
    ~StreamListenerThread();

    StreamListenerThread(const StreamListenerThread&) = delete;
    StreamListenerThread& operator=(const StreamListenerThread&) = delete;

    StreamOpenResult Open(const StreamListenConfig& config);
    void Close();
    StreamCounts Counts() const;

  private:
    QThread thread_;
    SyslogStreamListener* listener_;  // lives on thread_
};
