#pragma once

// Lets a long-running loop on the GUI thread keep the window alive: it dispatches the
// events that are waiting, or waits for the next one without spinning the CPU.
class IMessagePump {
  public:
    virtual ~IMessagePump() = default;
    // Handles what is pending now and returns at once.
    virtual void DispatchPending() = 0;
    // Waits up to `timeoutMs` for events and handles them.
    virtual void WaitForEvents(int timeoutMs) = 0;
};
