#pragma once

#include <QLabel>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gui/notify/DesktopNotice.h"
#include "gui/watch/WatchTexts.h"

struct ActivityNotice;
class CRouterStore;
class LanguageTable;
class RouterBox;

// The window's watch over how the routers have been sending. Once a second it asks the store
// which routers fell silent or came back, marks them in the router box and tells the desktop
// once for each change, never again while nothing changes; it rewrites the chosen router's
// line under the status (when last heard, how far its clock is off) and the box's tips
// (each router's counts), and tells the tray how many routers are silent.
class RouterWatcher : public QObject {
    Q_OBJECT
  public:
    // Milliseconds since the epoch.
    using Clock = std::function<int64_t()>;
    // Shows a desktop notification.
    using Notifier = std::function<void(const DesktopNotice& notice)>;
    // Whether the desktop is told that the router fell silent (or came back): nothing when
    // not, else whether with a sound. Without one, every change is told, without a sound.
    using ChangeFilter =
        std::function<std::optional<bool>(const std::string& address, bool silent)>;
    // More for a router's tip, after its counts; empty for nothing.
    using TipMore = std::function<QString(const std::string& address)>;

    // All must outlive the watcher.
    RouterWatcher(CRouterStore& store, RouterBox& box, const LanguageTable& language,
                  QObject* parent = nullptr);

    void SetClock(Clock clock) { this->clock = std::move(clock); }
    void SetNotifier(Notifier notifier) { this->notifier = std::move(notifier); }
    void SetChangeFilter(ChangeFilter filter) { changeFilter = std::move(filter); }
    void SetTipMore(TipMore more) { tipMore = std::move(more); }
    // The line about the chosen router; the window places it.
    QLabel& Line() { return line; }

    // Looks at the routers now; runs every second by itself.
    void Check();
    // Rewrites the chosen router's line, as when another router is chosen.
    void ShowChosen();

  signals:
    // The tray's tip, sent when the number of silent routers changes.
    void TrayTipChanged(const QString& tip);

  private:
    void TellChanges(int64_t now);
    void TellDesktop(const ActivityNotice& notice, bool sound);

    CRouterStore& store;
    RouterBox& box;
    const LanguageTable& language;
    WatchTexts texts;
    Clock clock;
    Notifier notifier;
    ChangeFilter changeFilter;
    TipMore tipMore;
    QLabel line;
    QTimer timer;
    int silentRouters = 0;
};
