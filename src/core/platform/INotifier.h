#pragma once

// Notifications posted to the main window. They are delivered later, on the GUI thread, in
// the order they were posted.
enum UserMessage : int {
    WM_SYSLOG_QUEUED = 0x401,
    WM_STATUS_CHANGED = 0x402,
    WM_ROUTER_ADDED = 0x403,
    WM_RECORD_STATE = 0x404,
    WM_CHECK_RESPONSE = 0x405,
    // A router listed without a host name now has one (RouterRecord::hostName).
    WM_ROUTER_NAMED = 0x406,
};

class INotifier {
  public:
    virtual ~INotifier() = default;
    virtual void Post(UserMessage message) = 0;
};
