#pragma once

#include <QObject>
#include <QString>

class LanguageTable;
class LogRowsModel;
class QAbstractItemView;
class QLabel;
class QPushButton;
class QToolButton;

// Keeps a log list still while its reader looks at it: scrolled away from the top, with rows
// selected, or paused. New rows then wait instead of pushing the rows on screen away; a
// button says how many wait and brings them into view, and going back to the top lets them
// in and follows again. While paused a notice says so in words: a pressed look alone is easy
// to miss, and a list that seems to have gone quiet would mislead.
class HoldStill : public QObject {
    Q_OBJECT
  public:
    // The buttons and the notice are the page's, placed by it; none is owned.
    HoldStill(QAbstractItemView& list, QPushButton& newLines, QToolButton& pause,
              QLabel& pausedNotice);

    // The rows the list shows; not owned. Set again when the list's model changes.
    void SetModel(LogRowsModel* model);
    void SetTexts(const LanguageTable& language);

    bool Held() const { return held; }
    // Lets the waiting rows in: the pause ends, the selection goes and the list goes to the
    // top, where new rows show as they come.
    void ShowNewRows();

  private:
    // Holds or lets go by what the reader does now.
    void Update();
    void ShowWaiting();

    QAbstractItemView& list;
    QPushButton& newLines;
    QToolButton& pause;
    QLabel& pausedNotice;
    LogRowsModel* model = nullptr;
    QString newLinesText;
    bool held = false;
};
