#pragma once

#include <QLabel>

#include "store/RouterRecord.h"

class CRouterStore;
class LanguageTable;

// The line under the pages that says which routers record, into which files, and how long
// each time-limited recording has left; hidden while none records.
class RecordingLine : public QLabel {
    Q_OBJECT
  public:
    explicit RecordingLine(const LanguageTable& language, QWidget* parent = nullptr);

    void Show(const CRouterStore& store, RecordClock::time_point now);

  private:
    const LanguageTable& language;
};
