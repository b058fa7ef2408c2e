#include <QAbstractItemModelTester>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <memory>
#include <string>

#include "core/store/CRouterStore.h"
#include "core/text/LanguageTable.h"
#include "gui/pages/CLogPage.h"

namespace {

// A firewall line from `address`, as the syslog socket hands it to the store.
SyslogEntry FirewallLine(const std::string& address, int n) {
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 6;
    entry.time = "Jan  1 10:00:00";
    entry.host = "gw";
    entry.text = "line " + std::to_string(n);
    entry.address = address;
    return entry;
}

enum class HoldBy { Selection, Pause, Scrolling };

}  // namespace

Q_DECLARE_METATYPE(HoldBy)

// A log page held still (a row selected, paused, or scrolled away) keeps rows waiting behind
// "N new lines" while the store changes the list under it. Whatever the store does, the rows
// the list draws must be rows the model still has.
class HeldPageChangesTest : public QObject {
    Q_OBJECT

  private:
    LanguageTable english = LanguageTable::FromEnglishFile();
    std::array<std::unique_ptr<CLogPage>, kLogCategoryCount> pages;
    std::unique_ptr<CRouterStore> store;
    std::unique_ptr<QAbstractItemModelTester> tester;
    int serial = 0;

    CLogPage& Firewall() { return *pages[0]; }

    void File(const std::string& address, int lines) {
        for (int i = 0; i < lines; ++i) store->Incoming().Append(FirewallLine(address, ++serial));
        while (store->Incoming().QueueNotEmpty()) store->ProcessQueue();
    }

    // Lets the page's timers tell the list and draws every row in sight, as a screen would.
    void TellAndDraw() {
        QTest::qWait(120);
        Firewall().List().viewport()->repaint();
        Firewall().grab();
        QVERIFY(Firewall().Rows().rowCount() <= Firewall().Model().Count());
    }

    bool Hold(HoldBy how) {
        ReportListView& list = Firewall().List();
        switch (how) {
            case HoldBy::Selection:
                list.selectionModel()->select(
                    Firewall().Rows().index(2, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
                break;
            case HoldBy::Pause:
                Firewall().PauseButton().setChecked(true);
                break;
            case HoldBy::Scrolling:
                list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
                break;
        }
        return Firewall().Held();
    }

  private slots:
    void init() {
        store = std::make_unique<CRouterStore>();
        std::array<ILogView*, kLogCategoryCount> views{};
        for (size_t c = 0; c < pages.size(); ++c) {
            pages[c] = std::make_unique<CLogPage>();
            pages[c]->SetLanguageTable(&english);
            views[c] = &pages[c]->View();
        }
        Firewall().resize(700, 400);
        Firewall().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Firewall()));
        tester = std::make_unique<QAbstractItemModelTester>(
            &Firewall().Rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        store->SetLogViews(views);
        store->SetMaxMessages(1000);
        serial = 0;
        File("10.0.0.1", 300);
        File("10.0.0.2", 50);
        store->SelectRouter("10.0.0.1");
        TellAndDraw();
    }

    void cleanup() {
        tester.reset();
        store.reset();
        for (auto& page : pages) page.reset();
    }

    void everyChangeUnderAHeldListKeepsItsRows_data() {
        QTest::addColumn<HoldBy>("how");
        QTest::newRow("a row selected") << HoldBy::Selection;
        QTest::newRow("paused") << HoldBy::Pause;
        QTest::newRow("scrolled away") << HoldBy::Scrolling;
    }

    // Under traffic: the limit lowered to nothing, raised again, the lists cleared, another
    // router chosen, and the memory budget cutting the lists, each with lines waiting.
    void everyChangeUnderAHeldListKeepsItsRows() {
        QFETCH(HoldBy, how);
        QVERIFY(Hold(how));
        File("10.0.0.1", 40);
        TellAndDraw();
        QVERIFY(Firewall().Model().WaitingRows() > 0);

        store->ChangeMaxMessages(0);
        TellAndDraw();
        QCOMPARE(Firewall().Model().Count(), 0);
        File("10.0.0.1", 5);
        TellAndDraw();
        QCOMPARE(Firewall().Model().Count(), 0);

        store->ChangeMaxMessages(10);
        File("10.0.0.1", 25);
        TellAndDraw();
        QCOMPARE(Firewall().Model().Count(), 10);
        store->ChangeMaxMessages(3);
        TellAndDraw();
        QCOMPARE(Firewall().Model().Count(), 3);

        store->ChangeMaxMessages(1000);
        File("10.0.0.1", 60);
        TellAndDraw();
        QVERIFY(Hold(how));
        File("10.0.0.1", 30);
        store->ClearLogs("10.0.0.1");
        for (auto& page : pages) page->View().DeleteAll();
        TellAndDraw();
        QCOMPARE(Firewall().Rows().rowCount(), 0);

        File("10.0.0.1", 60);
        TellAndDraw();
        QVERIFY(Hold(how));
        File("10.0.0.1", 30);
        store->SelectRouter("10.0.0.2");
        TellAndDraw();
        QCOMPARE(Firewall().Model().Count(), 50);
        store->SelectRouter("10.0.0.1");
        TellAndDraw();

        QVERIFY(Hold(how));
        File("10.0.0.1", 30);
        store->SetMemoryBudget(1);
        TellAndDraw();
        File("10.0.0.1", 30);
        TellAndDraw();
        QVERIFY(Firewall().Model().Count() <= 1);
    }

    // "N of M lines" counts the rows the list shows, not those waiting to come in.
    void theCountsLineCountsTheRowsShown() {
        Firewall().PauseButton().click();
        File("10.0.0.1", 7);
        TellAndDraw();
        QCOMPARE(Firewall().Model().WaitingRows(), 7);
        QCOMPARE(Firewall().Finder().Counts().text(), QString("300 of 307 lines"));
        Firewall().PauseButton().click();
        QCOMPARE(Firewall().Finder().Counts().text(), QString("307 of 307 lines"));
    }
};

QTEST_MAIN(HeldPageChangesTest)
#include "HeldPageChangesTest.moc"
