#include <QTableView>
#include <QTest>

#include "MonitorWindowFixture.h"
#include "gui/app/CMainDlg.h"
#include "gui/pages/CLogPage.h"
#include "gui/rules/AlertsPage.h"

// The rules in the running window: read from the settings file, fed by what the store files,
// marking rows, counting matches in the router box's tips, listing alerts and showing an
// alert's line.
class MainWindowRulesTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(SetUpMonitor()); }
    void cleanup() { window.reset(); }

    void aMatchingLineIsMarkedCountedAndListedAndItsAlertShowsIt() {
        QVERIFY(WriteSettings({}, {{"TrustedRelays", "127.0.0.1"}}));
        QVERIFY(WriteRules(
            {"Drops when message has DROP category firewall do highlight #ff0000", "broken when"}));
        CMainDlg& window = Open();
        QCOMPARE(window.Rules().Book().BrokenRules().size(), size_t(1));
        Send("10.0.0.7", "<132>Jan  1 10:00:00 gw kernel: DROP in=ppp0");
        Send("10.0.0.7", "<132>Jan  1 10:00:01 gw kernel: ACCEPT in=ppp0");
        Send("10.0.0.7", "<132>Jan  1 10:00:02 gw kernel: drop again");
        LogRowsModel& rows = window.LogPage(LogCategory::Firewall).Rows();
        QTRY_COMPARE(rows.rowCount(), 3);
        const auto background = [&](int row) {
            return rows.data(rows.index(row, LogRowsModel::MessageColumn), Qt::BackgroundRole);
        };
        // Newest first: the second drop, the accept, the first drop.
        QCOMPARE(background(0).value<QColor>(), QColor("#ff0000"));
        QVERIFY(!background(1).isValid());
        QCOMPARE(background(2).value<QColor>(), QColor("#ff0000"));

        window.Watcher().Check();
        QVERIFY2(
            window.RouterBox().itemData(0, Qt::ToolTipRole).toString().contains("Drops: 2 matches"),
            qPrintable(window.RouterBox().itemData(0, Qt::ToolTipRole).toString()));
        AlertsModel& alerts = window.Alerts().Model();
        QTRY_COMPARE(alerts.rowCount(), 2);
        QCOMPARE(window.Alerts().Counts(), QString("Matches: Drops on 10.0.0.7: 2"));
        QCOMPARE(alerts.data(alerts.index(0, AlertsModel::WhatColumn)).toString(),
                 QString("kernel: drop again"));
        QCOMPARE(alerts.data(alerts.index(0, AlertsModel::RouterColumn)).toString(),
                 QString("10.0.0.7"));

        // Choosing the older alert shows its line, in its page.
        emit window.Alerts().AlertActivated(alerts.AlertAt(1));
        QCOMPARE(window.LogPage(LogCategory::Firewall).List().currentIndex().row(), 2);
    }
};

QTEST_MAIN(MainWindowRulesTest)
#include "MainWindowRulesTest.moc"
