#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

class LanguageTable;
class QLabel;
class QStackedWidget;
class StatusHistory;
class TrendChartView;

// The Trends tab: the chosen router's WAN rates, LAN rates and ADSL line values of the last
// 24 hours, stacked over one time axis each. It draws only while shown, and only when the
// history changed since it last drew. A router whose reports carry no ADSL line gets a note
// saying so in the place of the ADSL chart.
class TrendsPage : public QWidget {
    Q_OBJECT
  public:
    enum Chart { WanChart, LanChart, AdslChart, kChartCount };

    explicit TrendsPage(const LanguageTable& language, QWidget* parent = nullptr);

    // The router whose history is shown, drawn at once when it is another (if shown); null
    // shows empty charts.
    void SetHistory(const StatusHistory* shown);
    // Status reports came: redraws if shown and changed, at once or, within a second of the
    // last redraw, at its end.
    void Refresh();

    TrendChartView& ChartView(Chart chart) const { return *charts[chart]; }
    // How often the charts were drawn anew, for tests.
    int RedrawCount() const { return redraws; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // What the charts were last drawn from: equal means nothing new to draw.
    struct DrawnState {
        const StatusHistory* history = nullptr;
        uint64_t version = 0;
        int width = -1;
        bool operator==(const DrawnState&) const = default;
    };

    // Whether it drew.
    bool RedrawIfChanged();
    void OnRefreshPause();
    DrawnState CurrentState() const;

    const StatusHistory* history = nullptr;
    std::array<TrendChartView*, kChartCount> charts{};
    QStackedWidget* adslPlace = nullptr;  // the ADSL chart or the note
    QLabel* noAdslNote = nullptr;
    DrawnState drawn;
    QTimer refreshPause;  // the second after a redraw in which refreshes only mark a wish
    bool refreshWanted = false;
    int redraws = 0;
};
