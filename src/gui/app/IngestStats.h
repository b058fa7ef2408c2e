#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

#include "core/platform/INotifier.h"

class CMainDlg;

// Diagnostics for measuring the monitor under load: how many datagrams it took and lost, and
// how late a 16 ms timer of the GUI thread ran, whether forwarding is connected and what its
// spool holds and dropped, whether the window system shows the window and which platform it
// is, written to a file every 200 ms so that the figures survive however the process ends.
// Only made when QUOLMAR_STATS_FILE names a file.
// With `recordFolder` set, every router is recorded into it from its first line on, to
// measure the monitor while it writes: the store's notices pass through here on their way to
// the window, and the one that a router was added starts its recording at once, inside the
// drain that filed that line, before the router's next line. With `filter` set, every log page
// is filtered by it as if typed into the page's filter bar, to measure the monitor while it
// filters.
class IngestStats : public QObject, public INotifier {
    Q_OBJECT
  public:
    IngestStats(CMainDlg& window, QString path, QString recordFolder, const QString& filter = {});

    void Post(UserMessage message) override;

  private:
    void Tick();
    void Write();
    void RecordNewRouters();
    uint64_t FiledOfFirstRouter() const;
    bool WindowExposed() const;
    uint64_t FiledLogLines() const;

    CMainDlg& window;
    QString path;
    QString recordFolder;
    int recordedRouters = 0;
    QTimer tick;
    QTimer writer;
    QElapsedTimer sinceTick;
    qint64 latestLateMs = 0;
};
