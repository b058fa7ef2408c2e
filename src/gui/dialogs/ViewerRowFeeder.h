#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>

#include "platform/ILogView.h"
#include "viewer/ViewerRow.h"

// Puts the rows read from a log file on top of the viewer's log views, on the GUI thread, a
// few milliseconds at a time: a file of a million lines then never keeps the windows from
// painting and answering while its rows go in.
class ViewerRowFeeder : public QObject {
    Q_OBJECT
  public:
    using Views = std::array<ILogView*, kLogCategoryCount>;

    explicit ViewerRowFeeder(QObject* parent = nullptr);

    // Starts adding each tab's rows above those its view holds, keeping their order.
    // Finished() follows, later, once all are in; a feed still running is replaced.
    void Start(ViewerTabs tabs, Views views);

  signals:
    void Finished();

  private:
    void FeedSlice();
    // False when the slice's time is up before the tab's rows are all in.
    bool FeedTab(std::vector<ViewerRow>& rows, ILogView& view, const QElapsedTimer& clock);

    ViewerTabs pending;
    Views views{};
    size_t tab = 0;
    QTimer slices;
};
