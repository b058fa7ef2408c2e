#pragma once

#include <QObject>
#include <QString>

#include "core/viewer/ViewerFileReader.h"
#include "gui/threads/BackgroundJob.h"

// Reads a log file on a worker thread, so that no window waits for the disk or the parsing,
// and hands the rows back to the GUI thread in one piece.
class ViewerFileLoader : public QObject {
    Q_OBJECT
  public:
    explicit ViewerFileLoader(QObject* parent = nullptr);
    // A read still running is asked to stop; its rows are dropped.
    ~ViewerFileLoader() override;

    // Starts reading; Finished() follows on this object's thread. Ignored while a read runs.
    void Start(const QString& path);
    bool IsRunning() const { return job.IsRunning(); }
    // The outcome of the read that has just finished.
    ViewerFileLoad TakeLoad();

  signals:
    void Finished();

  private:
    BackgroundJob<ViewerFileLoad> job;
};
