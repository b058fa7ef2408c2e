/*
 * Draws a router's history on three stacked charts, and only when something visible would differ.
 * A new history, a report, a resize and being shown all end in RedrawIfChanged, which compares the
 * history, its version and the chart width with those last drawn. Reports and resizes pass through
 * Refresh, whose one-shot timer merges bursts; the other two draw at once. While the page is
 * hidden nothing is drawn or recorded, so the next show catches up.
 */
#include "gui/trends/TrendsPage.h"

#include <QChart>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/trends/StatusHistory.h"
#include "core/trends/TrendLines.h"
#include "gui/trends/TrendChartView.h"
#include "gui/widgets/LanguageText.h"

namespace {

constexpr int kRefreshPauseMs = 1000;

// Sent and received keep their colours on every chart.
const QColor kSentColor(0x1f, 0x77, 0xb4);
const QColor kReceivedColor(0xd6, 0x5f, 0x00);

}  // namespace

TrendsPage::TrendsPage(const LanguageTable& language, QWidget* parent) : QWidget(parent) {
    setAccessibleName(LanguageText(language, "TR_Tab"));
    auto text = [&language](const char* key) { return LanguageText(language, key); };
    // Made without a parent: the layout and the stack below take the charts over, and this page
    // deletes them with its children.
    charts[WanChart] = new TrendChartView(
        text("TR_WanChart"),
        {{{text("TR_WanSent"), kSentColor}, {text("TR_WanReceived"), kReceivedColor}}});
    charts[LanChart] = new TrendChartView(
        text("TR_LanChart"),
        {{{text("TR_LanSent"), kSentColor}, {text("TR_LanReceived"), kReceivedColor}}});
    charts[AdslChart] = new TrendChartView(text("TR_AdslChart"),
                                           {{{text("TR_SnrMargin"), QColor(0x2c, 0xa0, 0x2c)},
                                             {text("TR_Attenuation"), QColor(0x94, 0x67, 0xbd)}}});
    // The widest wish wins: charts wanting 110, 140 and 125 pixels all get 140.
    int legendWidth = 0;
    for (const TrendChartView* chart : charts) {
        legendWidth = std::max(legendWidth, chart->LegendWidthWanted());
    }
    for (TrendChartView* chart : charts) chart->SetLegendWidth(legendWidth);
    noAdslNote = new QLabel(text("TR_NoAdsl"));
    noAdslNote->setObjectName(QStringLiteral("noAdslNote"));
    noAdslNote->setAlignment(Qt::AlignCenter);
    noAdslNote->setWordWrap(true);
    // On the charts' own background, so that it reads as the ADSL chart's place.
    noAdslNote->setAutoFillBackground(true);
    QPalette background = noAdslNote->palette();
    background.setBrush(QPalette::Window, charts[WanChart]->chart()->backgroundBrush());
    noAdslNote->setPalette(background);
    adslPlace = new QStackedWidget;
    adslPlace->addWidget(charts[AdslChart]);
    adslPlace->addWidget(noAdslNote);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The note keeps the chart's share of the height, so the other charts stay as they were.
    for (QWidget* place :
         {static_cast<QWidget*>(charts[WanChart]), static_cast<QWidget*>(charts[LanChart]),
          static_cast<QWidget*>(adslPlace)}) {
        layout->addWidget(place, 1);
    }

    refreshPause.setSingleShot(true);
    refreshPause.setInterval(kRefreshPauseMs);
    connect(&refreshPause, &QTimer::timeout, this, &TrendsPage::OnRefreshPause);
}

void TrendsPage::SetHistory(const StatusHistory* shown) {
    if (shown == history) return;  // its news come through Refresh
    // Stored even while hidden, when the call below does nothing; showEvent then finds the
    // difference and draws.
    history = shown;
    RedrawIfChanged();
}

void TrendsPage::Refresh() {
    if (!isVisible()) return;  // being shown looks again
    // With a redraw at 0 ms, calls at 300 and 700 ms only set the flag, and one redraw at about
    // 1000 ms covers both.
    if (refreshPause.isActive()) {
        refreshWanted = true;
        return;
    }
    if (RedrawIfChanged()) refreshPause.start();
}

void TrendsPage::OnRefreshPause() {
    if (!refreshWanted) return;
    refreshWanted = false;
    // A redraw here opens another pause, so steady reports stay a second apart. With nothing drawn
    // the timer rests, and the next Refresh may draw at once.
    if (RedrawIfChanged()) refreshPause.start();
}

void TrendsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RedrawIfChanged();
}

void TrendsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lines are thinned to the width: a new width needs them thinned again, at most once
    // a second while the window is being dragged larger.
    Refresh();
}

TrendsPage::DrawnState TrendsPage::CurrentState() const {
    // One width stands for all three charts, as they share a column. No history counts as version
    // 0; the initial width of -1 matches no real one, so the first show draws even without a
    // history.
    return {history, history ? history->Version() : 0, charts[0]->width()};
}

bool TrendsPage::RedrawIfChanged() {
    if (!isVisible()) return false;
    const DrawnState current = CurrentState();
    if (current == drawn) return false;
    drawn = current;
    ++redraws;
    const TrendLines lines = history ? SplitTrendLines(*history, 0) : TrendLines{};
    // The pointers lead into the local lines, which outlive the Show calls below; Show copies the
    // points it keeps.
    auto pair = [&lines](TrendValue first, TrendValue second) {
        return std::array<const TrendSegments*, 2>{&lines.Of(first), &lines.Of(second)};
    };
    charts[WanChart]->Show(pair(TrendValue::WanTx, TrendValue::WanRx), lines.fromMs, lines.toMs);
    charts[LanChart]->Show(pair(TrendValue::LanTx, TrendValue::LanRx), lines.fromMs, lines.toMs);
    // The note needs at least one report to go by: with no history, or an empty one, the empty
    // chart stays.
    const bool noAdsl = history && history->Count() > 0 && !lines.HasAdslLine();
    adslPlace->setCurrentWidget(noAdsl ? static_cast<QWidget*>(noAdslNote) : charts[AdslChart]);
    // Updated even behind the note, so that the points of a router shown earlier are cleared.
    charts[AdslChart]->Show(pair(TrendValue::SnrMargin, TrendValue::Attenuation), lines.fromMs,
                            lines.toMs);
    return true;
}
