#pragma once

class INotifier;

// The receiving socket as the router store drives it.
class ISyslogSocket {
  public:
    virtual ~ISyslogSocket() = default;
    virtual void SetOwnerWindow(INotifier* window) = 0;
    virtual bool Open(int port) = 0;
    virtual void Close() = 0;
};
