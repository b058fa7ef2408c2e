/*
 * Feeds made-up router reports into a StatusHistory and checks what TrendsPage draws from them:
 * where lines break, which values are dropped, when it redraws and how the points are thinned. The
 * helpers write the reports as text values, and the tests read the drawn points back through
 * ChartView and SeriesOf. The page works on a pointer to the history, so reports added later reach
 * the charts with the next Refresh. Drawing waits until the page is visible, so tests show it
 * before looking at points.
 */
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTest>
#include <cmath>
#include <string>

#include "UnnamedControls.h"
#include "core/text/LanguageTable.h"
#include "core/trends/StatusHistory.h"
#include "core/types/RouterStatus.h"
#include "gui/trends/TrendChartView.h"
#include "gui/trends/TrendsPage.h"

namespace {

// Milliseconds since the epoch, fixed so that the x value of each point can be worked out exactly.
constexpr int64_t kStart = 1'765'000'000'000;
constexpr int64_t kReportMs = 5000;

// One report as a router sends it; an empty text is a value the router left out.
struct Report {
    // Running totals, from which the LAN chart draws rates; the texts below are passed on
    // unchanged, so a test can also put in one that is no number.
    uint64_t lanTx, lanRx;
    std::string wanTx = "120", wanRx = "800", snr = "12.5", atten = "31.0";
};

void AddReport(StatusHistory& history, int64_t timeMs, const Report& report) {
    RouterStatus status;
    status.lan.txPackets = std::to_string(report.lanTx);
    status.lan.rxPackets = std::to_string(report.lanRx);
    status.wan.txRate = report.wanTx;
    status.wan.rxRate = report.wanRx;
    // Set in each report, so a missing ADSL point comes from the value's text and not from an
    // absent line.
    status.adsl.present = 1;
    status.adsl.snrMargin = report.snr;
    status.adsl.loopAtten = report.atten;
    history.Add(timeMs, status);
}

// `count` reports 5 s apart from `fromMs`, the LAN counters rising from `counterBase`.
void AddSteadyReports(StatusHistory& history, int64_t fromMs, int count, uint64_t counterBase) {
    for (int i = 0; i < count; ++i) {
        // With a base of 0 the third report (i = 2) has 100 sent and 200 received. At 5 s a step
        // that is a steady 10 and 20 packets a second.
        const uint64_t sent = counterBase + 50 * static_cast<uint64_t>(i);
        AddReport(history, fromMs + i * kReportMs, {sent, 2 * sent});
    }
}

// Joins the pieces of a line, so a count does not depend on where the line is broken.
QList<QPointF> PointsOf(const std::vector<QLineSeries*>& series) {
    QList<QPointF> all;
    for (QLineSeries* s : series) all += s->points();
    return all;
}

// The legend's entries as shown.
QStringList ShownLegend(const TrendChartView& view) {
    QStringList labels;
    for (QLegendMarker* marker : view.chart()->legend()->markers()) {
        // Qt Charts keeps a marker for each series, so a line in two pieces has two; leaving out
        // the hidden ones gives the legend the user sees.
        if (marker->isVisible()) labels << marker->label();
    }
    return labels;
}

}  // namespace

class TrendsPageTest : public QObject {
    Q_OBJECT

    const LanguageTable english = LanguageTable::FromEnglishFile();

    void ShowPage(TrendsPage& page) {
        page.resize(900, 500);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }

  private slots:
    void aRestartStartsANewPieceOfEveryLine() {
        StatusHistory history;
        AddSteadyReports(history, kStart, 10, 100'000);
        // The first run ends at kStart + 45 000 with 100 450 sent, and the next report, at kStart
        // + 50 000, has 0. Time shows no gap, so the falling counters alone mark the restart.
        const int64_t restartMs = kStart + 10 * kReportMs;
        AddSteadyReports(history, restartMs, 10, 0);  // counters start again from nothing
        TrendsPage page(english);
        page.SetHistory(&history);
        ShowPage(page);

        for (auto chart : {TrendsPage::WanChart, TrendsPage::LanChart, TrendsPage::AdslChart}) {
            for (int line = 0; line < 2; ++line) {
                const std::vector<QLineSeries*> pieces = page.ChartView(chart).SeriesOf(line);
                QCOMPARE(pieces.size(), size_t{2});
                // No stroke may cross the restart: each piece lies wholly on its side.
                QVERIFY(pieces[0]->points().last().x() < restartMs);
                QCOMPARE(pieces[1]->points().first().x(),
                         static_cast<qreal>(chart == TrendsPage::LanChart
                                                ? restartMs + kReportMs  // a rate needs two
                                                : restartMs));
            }
        }
        // One legend entry a line, however many pieces.
        QTRY_COMPARE(ShownLegend(page.ChartView(TrendsPage::LanChart)),
                     QStringList({"LAN sent", "LAN received"}));
        // Back to one piece when the history shown has no restart.
        StatusHistory steady;
        AddSteadyReports(steady, kStart, 10, 0);
        page.SetHistory(&steady);
        QCOMPARE(page.ChartView(TrendsPage::WanChart).SeriesOf(0).size(), size_t{1});
    }

    void valuesLeftOutAreNotDrawn() {
        StatusHistory history;
        for (int i = 0; i < 12; ++i) {
            Report report{1000u + 10u * i, 2000u + 10u * i};
            // Reports 0, 3, 6 and 9 lose this value, which leaves 8 of 12 points.
            if (i % 3 == 0) report.wanRx.clear();
            report.snr.clear();
            // The six odd reports carry text that is no number. It must count as left out, not be
            // drawn as 0.
            report.atten = i % 2 ? "bad" : "30.5";
            AddReport(history, kStart + i * kReportMs, report);
        }
        TrendsPage page(english);
        page.SetHistory(&history);
        ShowPage(page);

        const TrendChartView& wan = page.ChartView(TrendsPage::WanChart);
        QCOMPARE(PointsOf(wan.SeriesOf(0)).size(), 12);
        QCOMPARE(PointsOf(wan.SeriesOf(1)).size(), 8);
        const TrendChartView& adsl = page.ChartView(TrendsPage::AdslChart);
        // A line without a single value has no series at all, not an empty one.
        QVERIFY(adsl.SeriesOf(0).empty());
        const QList<QPointF> attenuation = PointsOf(adsl.SeriesOf(1));
        QCOMPARE(attenuation.size(), 6);
        for (const QPointF& p : attenuation) QCOMPARE(p.y(), 30.5);
        // The first report's LAN rates are unknown: it starts no line.
        QCOMPARE(PointsOf(page.ChartView(TrendsPage::LanChart).SeriesOf(0)).size(), 11);
        for (const QPointF& p : PointsOf(page.ChartView(TrendsPage::LanChart).SeriesOf(0))) {
            QVERIFY(std::isfinite(p.y()));
        }
    }

    void itDrawsOnlyWhenShownAndChangedAtMostOnceASecond() {
        StatusHistory history;
        AddSteadyReports(history, kStart, 5, 0);
        TrendsPage page(english);
        page.SetHistory(&history);
        AddSteadyReports(history, kStart + 5 * kReportMs, 1, 250);
        page.Refresh();
        // SetHistory and Refresh both came while the page was hidden; showing it then draws once
        // for the two.
        QCOMPARE(page.RedrawCount(), 0);  // hidden: nothing drawn

        ShowPage(page);
        QCOMPARE(page.RedrawCount(), 1);
        page.Refresh();
        QCOMPARE(page.RedrawCount(), 1);  // nothing new

        AddSteadyReports(history, kStart + 6 * kReportMs, 1, 300);
        page.Refresh();
        // The first change seen while shown is drawn at once; the next ones have to wait.
        QCOMPARE(page.RedrawCount(), 2);
        AddSteadyReports(history, kStart + 7 * kReportMs, 1, 350);
        page.Refresh();
        page.Refresh();
        QCOMPARE(page.RedrawCount(), 2);  // within the second: waits
        QTRY_COMPARE_WITH_TIMEOUT(page.RedrawCount(), 3, 3000);
        // Longer than the one-second limit, so a second draw left over from the two Refresh calls
        // would show up in the count.
        QTest::qWait(1200);
        QCOMPARE(page.RedrawCount(), 3);  // the wish was met once

        page.hide();
        AddSteadyReports(history, kStart + 8 * kReportMs, 1, 400);
        page.Refresh();
        QTest::qWait(1200);
        QCOMPARE(page.RedrawCount(), 3);
        page.show();
        // Read straight after show(), without a turn of the event loop, so the draw has to happen
        // during the show itself.
        QCOMPARE(page.RedrawCount(), 4);  // shown again: looks once
    }

    void theTimeAxisSpansThePointsInLocalTime() {
        StatusHistory history;
        // A number of reports, not a time: 86 400 000 ms / 5000 ms = 17 280.
        constexpr int kDay = 24 * 60 * 60 * 1000 / kReportMs;
        AddSteadyReports(history, kStart, kDay, 0);
        TrendsPage page(english);
        page.SetHistory(&history);
        ShowPage(page);

        const TrendChartView& wan = page.ChartView(TrendsPage::WanChart);
        const QDateTimeAxis& axis = wan.TimeAxis();
        QCOMPARE(axis.min().toMSecsSinceEpoch(), kStart);
        // The axis ends at the last report, 17 279 steps or 86 395 s after the first, not at a
        // full day.
        QCOMPARE(axis.max().toMSecsSinceEpoch(), kStart + (kDay - 1) * kReportMs);
        QCOMPARE(axis.min().timeSpec(), Qt::LocalTime);
        // A day of reports is thinned to what the chart's width can show.
        const qsizetype drawn = PointsOf(wan.SeriesOf(0)).size();
        // For a chart 900 wide the bounds allow more than 450 and up to 3600 points of the 17 280.
        // The lower one catches thinning that drops too much.
        QVERIFY2(drawn <= 4 * wan.width(), qPrintable(QString::number(drawn)));
        QVERIFY(drawn > wan.width() / 2);
        // Narrower, the lines are thinned again to the new width.
        page.resize(450, 500);
        // Polled first, because the bound below is worked out from the width: at 450 it is 1800
        // points, so the up to 3600 drawn before may be too many.
        QTRY_COMPARE(wan.width(), 450);
        QTRY_VERIFY(PointsOf(wan.SeriesOf(0)).size() <= 4 * wan.width());
    }

    void pageAndChartsHaveNames() {
        TrendsPage page(english);
        // No history is set, so the names have to be there before any data is.
        ShowPage(page);
        QCOMPARE(page.accessibleName(), QString("Trends"));
        for (auto chart : {TrendsPage::WanChart, TrendsPage::LanChart, TrendsPage::AdslChart}) {
            QVERIFY(!page.ChartView(chart).accessibleName().isEmpty());
        }
        const QStringList unnamed = UnnamedControls(page);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    }
};

QTEST_MAIN(TrendsPageTest)
#include "TrendsPageTest.moc"
