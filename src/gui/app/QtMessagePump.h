#pragma once

#include <QElapsedTimer>

#include "core/platform/IMessagePump.h"

// Runs the GUI thread's event loop from inside the store's drain, so the window stays alive
// however long a burst is. User input is held back until the drain ends.
class QtMessagePump : public IMessagePump {
  public:
    QtMessagePump();
    void DispatchPending() override;
    void WaitForEvents(int timeoutMs) override;

  private:
    QElapsedTimer sinceDispatch;
    unsigned callsSinceLook = 0;
};
