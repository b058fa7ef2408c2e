#pragma once

#include <QObject>
#include <QString>

class LanguageTable;
class LogRowsModel;
class QAbstractItemView;
class QPushButton;
class QToolButton;

// Keeps a log list still while its reader looks at it: scrolled away from the top, with rows
// selected, or paused. New rows then wait instead of pushing the rows on screen away; a
// button says how many wait and brings them into view, and going back to the top lets them
// in and follows again.
class HoldStill : public QObject {
    Q_OBJECT
  public:
    // The buttons are the page's, placed by it; none is owned.
    HoldStill(QAbstractItemView& list, QPushButton& newLines, QToolButton& pause);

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
    LogRowsModel* model = nullptr;
    QString newLinesText;
    bool held = false;
};
