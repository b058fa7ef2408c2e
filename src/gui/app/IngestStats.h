#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class CMainDlg;

// Diagnostics for measuring the monitor under load: how many datagrams it took and lost, and
// how late a 16 ms timer of the GUI thread ran, written to a file every 200 ms so that the
// figures survive however the process ends. Only made when QUOLMAR_STATS_FILE names a file.
class IngestStats : public QObject {
    Q_OBJECT
  public:
    IngestStats(CMainDlg& window, QString path);

  private:
    void Tick();
    void Write();

    CMainDlg& window;
    QString path;
    QTimer tick;
    QTimer writer;
    QElapsedTimer sinceTick;
    qint64 latestLateMs = 0;
};
