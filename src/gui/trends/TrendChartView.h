#pragma once

#include <QChartView>
#include <QColor>
#include <QString>
#include <array>
#include <vector>

#include "core/trends/TrendLines.h"

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// One chart of the Trends tab: two lines over local time. Each line is drawn as one series
// per piece between restarts, the pieces sharing the line's colour and one legend entry.
class TrendChartView : public QChartView {
    Q_OBJECT
  public:
    struct LineStyle {
        QString name;
        QColor color;
    };

    TrendChartView(const QString& title, const std::array<LineStyle, 2>& lineStyles,
                   QWidget* parent = nullptr);

    // The legend's width that shows both lines' names whole.
    int LegendWidthWanted() const;
    // One width for every chart's legend keeps the plots' right edges in line.
    void SetLegendWidth(int width);

    // Shows the two lines over [fromMs, toMs], each thinned to the chart's width.
    void Show(const std::array<const TrendSegments*, 2>& lines, int64_t fromMs, int64_t toMs);

    // The series that hold points, for tests: the pieces of line `line`.
    std::vector<QLineSeries*> SeriesOf(int line) const;
    QDateTimeAxis& TimeAxis() const { return *timeAxis; }

  private:
    QLineSeries* PieceSeries(int line, size_t piece);
    void ShowTimeRange(int64_t fromMs, int64_t toMs);
    void ShowValueRange(double lowest, double highest);
    // As many value labels as the plot's height has room for, each on a round number.
    void FitValueTicks();
    int MostValueTicks() const;
    void ShowOneLegendEntryALine();

    std::array<LineStyle, 2> styles;
    std::array<std::vector<QLineSeries*>, 2> pieces;  // grown as restarts need, never shrunk
    QDateTimeAxis* timeAxis;
    QValueAxis* valueAxis;
    double lowestShown = 0, highestShown = 1;
};
