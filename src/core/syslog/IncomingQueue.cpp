#include "core/syslog/IncomingQueue.h"

#include <chrono>
#include <thread>

#include "core/platform/IMessagePump.h"

namespace {

// Stands in for the GUI's pump where there is none: nothing to dispatch, and waiting is a
// plain sleep.
class SleepingPump : public IMessagePump {
  public:
    void DispatchPending() override {}
    void WaitForEvents(int timeoutMs) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    }
};

SleepingPump sleepingPump;

}  // namespace

IncomingQueue::IncomingQueue() : pump_(&sleepingPump) {}

void IncomingQueue::SetPump(IMessagePump* pump) {
    pump_ = pump ? pump : &sleepingPump;
}

void IncomingQueue::Append(SyslogEntry entry) {
    queueNotEmpty_ = 1;
    entries_.push_back(std::move(entry));
}

bool IncomingQueue::TakeEntry(SyslogEntry& entry, int timeoutMs) {
    if (TakeHead(entry)) return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pump_->WaitForEvents(static_cast<int>(left.count()));
        if (TakeHead(entry)) return true;
    }
}

bool IncomingQueue::TakeHead(SyslogEntry& entry) {
    if (!queueNotEmpty_) return false;
    entry = std::move(entries_.front());
    entries_.pop_front();
    if (entries_.empty()) queueNotEmpty_ = 0;
    // Between two entries the window gets its turn, so a long drain never freezes it.
    pump_->DispatchPending();
    return true;
}
