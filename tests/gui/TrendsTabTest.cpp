#include <QAbstractAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>
#include <QTest>
#include <algorithm>

#include "MonitorWindowFixture.h"
#include "core/text/EmbeddedLanguages.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/history/HistoryPage.h"
#include "gui/pages/CPortPage.h"
#include "gui/routers/RouterBox.h"
#include "gui/trends/TrendChartView.h"
#include "gui/trends/TrendsPage.h"

namespace {

// A status report whose WAN transmit rate is `txRate`.
QByteArray StatusReport(int txRate) {
    // Only the transmit rate varies, so a value in the chart can be traced to the report that
    // carried it.
    return "<174>Jan  1 10:00:00 R: LAN_Status:[Tx=100 Rx=200 ] WAN_Status:[BBandMode=PPPoE "
           "GW_IP=10.0.0.1 BBandIp=10.0.0.2 TxPkt=5 TxRate=" +
           QByteArray::number(txRate) + " RxPkt=6 RxRate=2 ] Model:[Style=52 ModelName=R 1000]";
}

QByteArray Bytes(std::string_view file) {
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

// An hour of a router's reports, ten seconds apart, as the store gets them: WAN rates from
// hundreds to thousands and, when `adsl`, the line's values beside each.
void FileAnHourOfReports(CRouterStore& store, const char* address, bool adsl) {
    const int64_t start = QDateTime::currentMSecsSinceEpoch() - 3'600'000;
    for (int i = 0; i < 360; ++i) {
        SyslogEntry report;
        report.facility = 21;
        report.severity = 6;
        report.address = address;
        report.receivedMs = start + i * 10'000;
        if (adsl) {
            report.text =
                "ADSL_Status:[Mode=G.dmt States=SHOWTIME UpSpeed=512 DownSpeed=8000 SNR=" +
                std::to_string(10 + i % 5) + ".5 Atten=" + std::to_string(30 + i % 3) + ".0 ]";
            store.Incoming().Append(report);
        }
        report.text =
            "LAN_Status:[Tx=" + std::to_string(1000 * i) + " Rx=" + std::to_string(3000 * i) +
            " ] WAN_Status:[BBandMode=PPPoE TxRate=" + std::to_string(300 + i * 37 % 400) +
            " RxRate=" + std::to_string(1200 + i * 53 % 900) +
            " ] Model:[Style=" + (adsl ? "52" : "12") + " ModelName=R 1000]";
        ++report.receivedMs;
        store.Incoming().Append(report);
    }
}

// The texts a chart draws that are in sight: axis labels and titles, legend entries.
QList<QGraphicsTextItem*> ShownTexts(const TrendChartView& view) {
    QList<QGraphicsTextItem*> texts;
    for (QGraphicsItem* item : view.scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty()) texts << text;
    }
    return texts;
}

// The title of the chart's value axis, the one on its left.
QString ValueAxisTitle(const TrendChartView& view) {
    const QList<QAbstractAxis*> axes = view.chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? QString() : axes.front()->titleText();
}

// The numbers beside the value axis, top to bottom.
QList<QGraphicsTextItem*> ValueLabels(const TrendChartView& view) {
    QList<QGraphicsTextItem*> labels;
    for (QGraphicsTextItem* text : ShownTexts(view)) {
        bool number = false;
        text->toPlainText().toDouble(&number);
        if (number && text->sceneBoundingRect().right() <= view.chart()->plotArea().left()) {
            labels << text;
        }
    }
    std::sort(labels.begin(), labels.end(), [](QGraphicsTextItem* a, QGraphicsTextItem* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    return labels;
}

}  // namespace

// The Trends tab in the main window, fed over loopback through relay prefixes from a trusted
// 127.0.0.1.
class TrendsTabTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(SetUpMonitor());
        QVERIFY(WriteSettings({}, {{"TrustedRelays", "127.0.0.1"}}));
        Open();
    }

    // Destroys the window while the language table and the configuration folder still exist.
    void cleanupTestCase() { window.reset(); }

    void theTabComesAfterTheNetStateAndFollowsTheChosenRouter() {
        auto* sheet = window->findChild<QTabWidget*>("sheet");
        // After the net state page, before History.
        const int trends = sheet->indexOf(&window->Trends());
        QVERIFY(qobject_cast<CPortPage*>(sheet->widget(trends - 1)));
        QCOMPARE(sheet->widget(trends + 1), &window->History());
        QCOMPARE(sheet->tabText(trends), QString("Trends"));
        sheet->setCurrentWidget(&window->Trends());
        QVERIFY(Show());

        Send("10.0.0.1", StatusReport(11));
        Send("10.0.0.2", StatusReport(22));
        QTRY_COMPARE(window->RouterBox().count(), 2);
        QTRY_COMPARE(ShownTxRates(), QList<qreal>{11});
        window->RouterBox().setCurrentIndex(1);
        QTRY_COMPARE(ShownTxRates(), QList<qreal>{22});
        // A new report of the chosen router reaches the chart without being asked.
        QTest::qWait(1100);  // a report within a second only updates the newest point
        Send("10.0.0.2", StatusReport(33));
        QTRY_COMPARE_WITH_TIMEOUT(ShownTxRates(), (QList<qreal>{22, 33}), 3000);
    }

    void everyChartIsReadableAtTheOpeningSize_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("noAdsl");
        QTest::newRow("English") << Bytes(EnglishLanguageFile())
                                 << "This router's status reports carry no ADSL line.";
        QTest::newRow("French") << Bytes(FrenchLanguageFile())
                                << QString::fromUtf8(
                                       "Les rapports d'\u00e9tat de ce routeur ne "
                                       "donnent aucune ligne ADSL.");
        QTest::newRow("German")
            << Bytes(GermanLanguageFile())
            << "Die Statusberichte dieses Routers enthalten keine ADSL-Leitung.";
    }

    // Also run on a screen of twice the density (QT_SCALE_FACTOR=2).
    void everyChartIsReadableAtTheOpeningSize() {
        QFETCH(QByteArray, file);
        QFETCH(QString, noAdsl);
        LanguageTable texts;
        texts.Parse(file.constData(), static_cast<size_t>(file.size()));
        CMainDlg window(texts, NoRouters());
        window.findChild<QTabWidget*>("sheet")->setCurrentWidget(&window.Trends());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FileAnHourOfReports(window.Store(), "10.0.0.3", true);
        FileAnHourOfReports(window.Store(), "10.0.0.4", false);
        window.Post(WM_SYSLOG_QUEUED);
        ::RouterBox& box = window.RouterBox();
        QTRY_VERIFY(box.findData("10.0.0.4") >= 0);
        QTRY_VERIFY(box.findData("10.0.0.3") >= 0);
        TrendsPage& trends = window.Trends();
        const struct {
            TrendsPage::Chart chart;
            const char* unit;
        } charts[] = {{TrendsPage::WanChart, "/s"},
                      {TrendsPage::LanChart, "/s"},
                      {TrendsPage::AdslChart, "dB"}};

        box.setCurrentIndex(box.findData("10.0.0.3"));
        QTRY_VERIFY(!trends.ChartView(TrendsPage::AdslChart).SeriesOf(0).empty());
        QTest::qWait(50);  // the charts lay out their new labels
        for (const auto& each : charts) {
            const TrendChartView& view = trends.ChartView(each.chart);
            QVERIFY(view.isVisible());
            QVERIFY2(ValueAxisTitle(view).contains(each.unit), qPrintable(ValueAxisTitle(view)));
            for (QGraphicsTextItem* text : ShownTexts(view)) {
                QVERIFY2(!text->toPlainText().endsWith("..."), qPrintable(text->toPlainText()));
            }
            // At least two numbers, none over the next.
            const QList<QGraphicsTextItem*> numbers = ValueLabels(view);
            QVERIFY2(numbers.size() >= 2, qPrintable(ValueAxisTitle(view)));
            for (qsizetype i = 1; i < numbers.size(); ++i) {
                QVERIFY(numbers[i - 1]->sceneBoundingRect().bottom() <=
                        numbers[i]->sceneBoundingRect().top() + 1);
            }
        }
        QVERIFY(trends.findChild<QLabel*>("noAdslNote"));
        QVERIFY(!trends.findChild<QLabel*>("noAdslNote")->isVisible());

        // A router that reports no ADSL line says so in the chart's place.
        box.setCurrentIndex(box.findData("10.0.0.4"));
        const QLabel* note = trends.findChild<QLabel*>("noAdslNote");
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->text(), noAdsl);
        QVERIFY(!trends.ChartView(TrendsPage::AdslChart).isVisible());
        QVERIFY(trends.ChartView(TrendsPage::WanChart).isVisible());
    }

  private:
    // Reads the first WAN line across its pieces, oldest piece first. QTRY_COMPARE calls it again
    // on each try, so it takes the chart's series afresh.
    QList<qreal> ShownTxRates() {
        QList<qreal> rates;
        for (QLineSeries* piece : window->Trends().ChartView(TrendsPage::WanChart).SeriesOf(0)) {
            for (const QPointF& p : piece->points()) rates << p.y();
        }
        return rates;
    }
};

QTEST_MAIN(TrendsTabTest)
#include "TrendsTabTest.moc"
