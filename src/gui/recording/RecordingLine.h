#pragma once

#include <QLabel>
#include <QTimer>

#include "core/store/RouterRecord.h"

class CRouterStore;
class LanguageTable;

// The line under the pages that says which routers record, into which files, and how long
// each time-limited recording has left; hidden while none records. For a few seconds it
// also carries a notice in front: what a save or an ended recording put into its file.
class RecordingLine : public QLabel {
    Q_OBJECT
  public:
    // How long a notice stays on the line.
    static constexpr int kNoticeMs = 6000;

    explicit RecordingLine(const LanguageTable& language, QWidget* parent = nullptr);

    void Show(const CRouterStore& store, RecordClock::time_point now);
    // Shows `notice` for kNoticeMs, in place of an earlier one.
    void ShowNotice(const QString& notice);

  private:
    void Refresh();

    const LanguageTable& language;
    QString summary;
    QString notice;
    QTimer noticeTime;
};
