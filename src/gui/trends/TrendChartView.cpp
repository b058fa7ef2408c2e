#include "gui/trends/TrendChartView.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <limits>

namespace {

// A range shorter than this shows seconds on the time axis.
constexpr int64_t kShortRangeMs = 10 * 60 * 1000;
constexpr int kLegendWidth = 110;
// Beside its name, a legend entry has its marker, the gaps around it and the legend's margin.
constexpr int kLegendMarkerRoom = 36;
// A lone point still gets a range around it to be drawn in.
constexpr int64_t kLonePointMarginMs = 60 * 1000;
// Charts gives each value label the plot's height shared by the labels, less a padding
// above and below, and cuts a label that does not fit to "...".
constexpr int kValueLabelPadding = 2 * 2 + 1;
constexpr int kLabelTextMargin = 2;
constexpr int kFewestValueTicks = 2;
constexpr int kValueTicksBeforeLayout = 5;

// Labels a little smaller than the window's text leave the plots more room.
QFont SmallerFont(QFont font) {
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 0.85);
    } else {
        font.setPixelSize(std::max(8, font.pixelSize() * 85 / 100));
    }
    return font;
}

QList<QPointF> ToPoints(const std::vector<ChartPoint>& points) {
    QList<QPointF> result;
    result.reserve(static_cast<qsizetype>(points.size()));
    for (const ChartPoint& p : points) result.append({static_cast<qreal>(p.timeMs), p.value});
    return result;
}

}  // namespace

TrendChartView::TrendChartView(const QString& title, const std::array<LineStyle, 2>& lineStyles,
                               QWidget* parent)
    : QChartView(parent),
      styles(lineStyles),
      timeAxis(new QDateTimeAxis),
      valueAxis(new QValueAxis) {
    setAccessibleName(title);
    viewport()->setAccessibleName(title);
    setRenderHint(QPainter::Antialiasing);
    // The view's own chart: one set in its place would leave this one behind, since the view
    // lets go of a chart it is given another for without deleting it.
    QChart* chart = this->chart();
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignRight);
    SetLegendWidth(kLegendWidth);
    const QFont small = SmallerFont(font());
    timeAxis->setLabelsFont(small);
    valueAxis->setLabelsFont(small);
    valueAxis->setTitleFont(small);
    valueAxis->setTitleText(title);
    valueAxis->setLabelFormat("%g");
    timeAxis->setTickCount(9);
    chart->legend()->setFont(small);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(valueAxis, Qt::AlignLeft);
    for (int line = 0; line < 2; ++line) PieceSeries(line, 0);
    // The plot's height is known only once laid out, and changes with the window.
    connect(chart, &QChart::plotAreaChanged, this, &TrendChartView::FitValueTicks);
}

int TrendChartView::LegendWidthWanted() const {
    const QFontMetrics metrics(chart()->legend()->font());
    int widest = 0;
    for (const LineStyle& style : styles) {
        widest = std::max(widest, metrics.horizontalAdvance(style.name));
    }
    return std::max(kLegendWidth, widest + kLegendMarkerRoom);
}

void TrendChartView::SetLegendWidth(int width) {
    chart()->legend()->setMinimumWidth(width);
    chart()->legend()->setMaximumWidth(width);
}

QLineSeries* TrendChartView::PieceSeries(int line, size_t piece) {
    std::vector<QLineSeries*>& series = pieces[line];
    while (series.size() <= piece) {
        auto* added = new QLineSeries;
        added->setName(styles[line].name);
        added->setPen(QPen(styles[line].color, 1.5));
        chart()->addSeries(added);
        added->attachAxis(timeAxis);
        added->attachAxis(valueAxis);
        series.push_back(added);
    }
    return series[piece];
}

void TrendChartView::Show(const std::array<const TrendSegments*, 2>& lines, int64_t fromMs,
                          int64_t toMs) {
    const int columns = std::max(1, width());
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    std::array<std::vector<QList<QPointF>>, 2> shown;
    for (int line = 0; line < 2; ++line) {
        for (const std::vector<ChartPoint>& segment : *lines[line]) {
            const std::vector<ChartPoint> thin = DecimateToColumns(segment, fromMs, toMs, columns);
            for (const ChartPoint& p : thin) {
                lowest = std::min(lowest, p.value);
                highest = std::max(highest, p.value);
            }
            shown[line].push_back(ToPoints(thin));
        }
    }
    // Every change of a series or an axis makes Qt lay out the series' points again; emptied
    // first, the series are laid out with their new points only once.
    for (std::vector<QLineSeries*>& series : pieces) {
        for (QLineSeries* piece : series) {
            if (piece->count() > 0) piece->clear();
        }
    }
    ShowTimeRange(fromMs, toMs);
    ShowValueRange(lowest, highest);
    for (int line = 0; line < 2; ++line) {
        for (size_t piece = 0; piece < shown[line].size(); ++piece) {
            PieceSeries(line, piece)->replace(shown[line][piece]);
        }
    }
    ShowOneLegendEntryALine();
}

void TrendChartView::ShowOneLegendEntryALine() {
    // Every piece has a marker; a line's later pieces share the first one's. Set after every
    // change, as new pieces may have come.
    for (const std::vector<QLineSeries*>& series : pieces) {
        for (size_t piece = 0; piece < series.size(); ++piece) {
            for (QLegendMarker* marker : chart()->legend()->markers(series[piece])) {
                marker->setVisible(piece == 0);
            }
        }
    }
}

void TrendChartView::ShowTimeRange(int64_t fromMs, int64_t toMs) {
    if (toMs <= fromMs) {
        fromMs -= kLonePointMarginMs;
        toMs += kLonePointMarginMs;
    }
    timeAxis->setFormat(toMs - fromMs < kShortRangeMs ? "HH:mm:ss" : "HH:mm");
    // The axis shows local time, as the rest of the window does.
    timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(fromMs),
                       QDateTime::fromMSecsSinceEpoch(toMs));
}

void TrendChartView::ShowValueRange(double lowest, double highest) {
    if (lowest > highest) {  // nothing to show
        lowest = 0;
        highest = 1;
    } else if (lowest == highest) {
        lowest -= 1;
        highest += 1;
    }
    lowestShown = lowest;
    highestShown = highest;
    FitValueTicks();
}

int TrendChartView::MostValueTicks() const {
    const qreal height = chart()->plotArea().height();
    if (height <= 0) return kValueTicksBeforeLayout;
    // Measured as Charts measures its labels: as a text item with a margin of 2.
    QGraphicsTextItem label(QStringLiteral("0"));
    label.document()->setDocumentMargin(kLabelTextMargin);
    label.setFont(valueAxis->labelsFont());
    const qreal room = label.boundingRect().height() + kValueLabelPadding;
    return std::max(kFewestValueTicks, static_cast<int>(height / room));
}

void TrendChartView::FitValueTicks() {
    const int most = MostValueTicks();
    // Rounded on an axis of no chart, so that the chart's axis changes once. Round numbers
    // may take a tick more than asked for: fewer are asked for until they fit.
    QValueAxis rounded;
    for (int asked = most;; --asked) {
        rounded.setRange(lowestShown, highestShown);
        rounded.setTickCount(asked);
        rounded.applyNiceNumbers();
        if (rounded.tickCount() <= most || asked == kFewestValueTicks) break;
    }
    valueAxis->setTickCount(rounded.tickCount());
    valueAxis->setRange(rounded.min(), rounded.max());
}

std::vector<QLineSeries*> TrendChartView::SeriesOf(int line) const {
    std::vector<QLineSeries*> result;
    for (QLineSeries* series : pieces[line]) {
        if (series->count() > 0) result.push_back(series);
    }
    return result;
}
