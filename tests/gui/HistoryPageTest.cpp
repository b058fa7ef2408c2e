#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ControlByName.h"
#include "MonitorWindowFixture.h"
#include "UnnamedControls.h"
#include "gui/dialogs/CSetupDlg.h"
#include "gui/history/HistoryPage.h"
#include "gui/history/TrendsRestore.h"
#include "gui/pages/CLogPage.h"
#include "gui/trends/TrendsPage.h"
#include "history/HistoryLocation.h"
#include "history/HistoryReader.h"
#include "history/HistoryWriter.h"

namespace {

constexpr int64_t kHourMs = 3'600'000;

using Texts = std::set<std::string>;

int64_t NowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// A line as the writer keeps it, received `agoMs` before now.
HistoryLine StoredLine(const std::string& router, int facility, int severity, std::string text,
                       int64_t agoMs, int category) {
    HistoryLine line;
    line.receivedMs = NowMs() - agoMs;
    line.router = router;
    line.sender = router;
    line.senderPort = 514;
    line.facility = facility;
    line.severity = severity;
    line.category = category;
    line.time = "Jan  1 10:00:00";
    line.host = "old";
    line.text = std::move(text);
    return line;
}

// Lines kept by an earlier run of the monitor, before the window opens.
bool KeepEarlier(const std::vector<HistoryLine>& lines) {
    HistoryWriter writer;
    if (!writer.Start(HistoryDatabasePath(), 30, 2048)) return false;
    for (const HistoryLine& line : lines) {
        if (!writer.Offer(line)) return false;
    }
    writer.Stop();
    return true;
}

// What the database holds, read as an independent reader would.
uint64_t StoredCount(const HistoryCriteria& criteria = {}) {
    HistoryReader reader;
    return reader.Open(HistoryDatabasePath()) ? reader.Count(criteria) : 0;
}

}  // namespace

// The History tab over the real history library and a real database in a state folder of the
// test's own, fed over loopback through relay prefixes from a trusted 127.0.0.1.
class HistoryPageTest : public QObject, public MonitorWindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> state;

    HistoryPage& Page() { return window->History(); }
    HistoryTableModel& Model() { return Page().Model(); }

    template <typename Widget>
    Widget* Control(const char* name) {
        return ControlByName<Widget>(Page(), name);
    }

    void OpenWindow(SettingNumbers numbers = {}) {
        QVERIFY(WriteSettings(numbers, {{"TrustedRelays", "127.0.0.1"}}));
        Open();
        auto* sheet = window->findChild<QTabWidget*>("sheet");
        sheet->setCurrentWidget(&Page());
        QVERIFY(Show());
    }

    // Searches and waits until the matches are counted.
    bool Searched() {
        Page().Search();
        return QTest::qWaitFor([this] { return Model().Count().has_value(); }, 10000);
    }

    // The messages of the rows found, all of them in the first page.
    Texts Found() {
        Texts found;
        for (int row = 0; row < Model().rowCount(); ++row) {
            const HistoryLine* line = Model().Line(row);
            if (line) found.insert(line->text);
        }
        return found;
    }

    void Choose(const char* box, const QVariant& data) {
        auto* combo = Control<QComboBox>(box);
        const int index = combo->findData(data);
        QVERIFY2(index >= 0, box);
        combo->setCurrentIndex(index);
    }

    // Every control back as the page opens: all routers, all categories, debug, the last day.
    void ResetControls() {
        Control<QComboBox>("historyRouter")->setCurrentIndex(0);
        Control<QComboBox>("historyCategory")->setCurrentIndex(0);
        Control<QComboBox>("historySeverity")->setCurrentIndex(7);
        Control<QComboBox>("historyRange")->setCurrentIndex(HistoryPage::LastDay);
        Control<QLineEdit>("historyText")->clear();
        Control<QLineEdit>("historyRegex")->clear();
    }

  private slots:
    void init() {
        QVERIFY(SetUpMonitor());
        // A database of each test's own.
        state = std::make_unique<QTemporaryDir>();
        QVERIFY(state->isValid());
        qputenv("XDG_STATE_HOME", state->path().toUtf8());
    }

    void cleanup() {
        window.reset();
        state.reset();
    }

    // Lines sent now and lines an earlier run kept, found again by each criterion alone and
    // by text and expression together.
    void linesAreFoundByRouterCategorySeverityTimeTextAndExpression() {
        QVERIFY(KeepEarlier({StoredLine("10.0.0.1", 16, 6, "two hours ago", 2 * kHourMs, 0),
                             StoredLine("10.0.0.1", 16, 6, "two days ago", 48 * kHourMs, 0)}));
        OpenWindow();
        Send("10.0.0.1", "<131>Jan  1 10:00:00 fw1: eth0 link DOWN port 22 closed");
        Send("10.0.0.1", "<141>Jan  1 10:00:01 vpn: tunnel up");
        Send("10.0.0.2", "<128>Jan  1 10:00:02 fw2: Emergency eth0 power");
        Send("10.0.0.2", "<166>Jan  1 10:00:03 wan: PPPoE down, link lost");
        Send("10.0.0.3", "<11>Jan  1 10:00:04 other: port 8080 closed");
        // Kept once the writer has committed them.
        QTRY_COMPARE_WITH_TIMEOUT(StoredCount(), uint64_t{7}, 10000);
        QSignalSpy listed(&Page(), &HistoryPage::RoutersListed);
        Page().RefreshRouters();
        QVERIFY(listed.wait());

        const std::string l1 = "eth0 link DOWN port 22 closed", l2 = "tunnel up",
                          l3 = "Emergency eth0 power", l4 = "PPPoE down, link lost",
                          l5 = "port 8080 closed", twoHours = "two hours ago",
                          twoDays = "two days ago";
        const auto range = [this](int choice) {
            Control<QComboBox>("historyRange")->setCurrentIndex(choice);
        };
        const auto type = [this](const char* box, const char* text) {
            Control<QLineEdit>(box)->setText(text);
        };
        const struct {
            const char* name;
            std::function<void()> set;
            Texts found;
        } cases[] = {
            {"the last day", [] {}, {l1, l2, l3, l4, l5, twoHours}},
            {"router", [&] { Choose("historyRouter", "10.0.0.2"); }, {l3, l4}},
            {"category", [&] { Choose("historyCategory", 1); }, {l2}},
            {"no category", [&] { Choose("historyCategory", -1); }, {l5}},
            {"severity at least", [&] { Choose("historySeverity", 3); }, {l1, l3, l5}},
            {"last hour", [&] { range(HistoryPage::LastHour); }, {l1, l2, l3, l4, l5}},
            {"last week",
             [&] { range(HistoryPage::LastWeek); },
             {l1, l2, l3, l4, l5, twoHours, twoDays}},
            {"from-to",
             [&] {
                 range(HistoryPage::FromTo);
                 Control<QDateTimeEdit>("historyFrom")
                     ->setDateTime(QDateTime::fromMSecsSinceEpoch(NowMs() - 3 * kHourMs));
                 Control<QDateTimeEdit>("historyTo")
                     ->setDateTime(QDateTime::fromMSecsSinceEpoch(NowMs() - kHourMs));
             },
             {twoHours}},
            {"words in any case", [&] { type("historyText", "LINK down"); }, {l1, l4}},
            {"a phrase", [&] { type("historyText", "\"link down\""); }, {l1}},
            {"a piece inside a word", [&] { type("historyText", "OWE"); }, {l3}},
            {"an expression", [&] { type("historyRegex", "port \\d+ closed"); }, {l1, l5}},
            {"text and expression",
             [&] {
                 type("historyText", "closed");
                 type("historyRegex", "80+");
             },
             {l5}},
        };
        for (const auto& c : cases) {
            ResetControls();
            c.set();
            QVERIFY2(Searched(), c.name);
            QCOMPARE(Found(), c.found);
            QCOMPARE(*Model().Count(), static_cast<uint64_t>(c.found.size()));
            QCOMPARE(Control<QLabel>("historyCount")->text(),
                     QString("%1 lines").arg(c.found.size()));
        }
    }

    void linesShowNewestFirstWithTheirRouterAndCategory() {
        OpenWindow();
        Send("10.0.0.7", "<134>Jan  1 10:00:00 gw7: first");
        Send("10.0.0.7", "<158>Jan  1 10:00:01 gw7: second");
        QTRY_COMPARE_WITH_TIMEOUT(StoredCount(), uint64_t{2}, 10000);
        QVERIFY(Searched());
        QCOMPARE(Model().rowCount(), 2);
        const auto cell = [this](int row, int column) {
            return Model().index(row, column).data().toString();
        };
        QCOMPARE(cell(0, HistoryTableModel::MessageColumn), QString("second"));
        QCOMPARE(cell(0, HistoryTableModel::RouterColumn), QString("10.0.0.7"));
        QCOMPARE(cell(0, HistoryTableModel::CategoryColumn), QString("Call Log"));
        QCOMPARE(cell(0, HistoryTableModel::HostColumn), QString("gw7"));
        QCOMPARE(cell(1, HistoryTableModel::CategoryColumn), QString("Firewall Log"));
        QCOMPARE(cell(1, HistoryTableModel::SeverityColumn), QString("Info"));
        // Kept as received: through a trusted relay, filed under the router it names.
        const HistoryLine& kept = *Model().Line(0);
        QVERIFY(kept.relayed);
        QCOMPARE(kept.facility, 19);
        QCOMPARE(kept.severity, 6);
        QCOMPARE(kept.time, std::string("Jan  1 10:00:01"));
        QVERIFY(kept.receivedMs > NowMs() - 60'000 && kept.receivedMs <= NowMs());
        // The router box names the routers the database holds, with their host names.
        Page().RefreshRouters();
        QTRY_VERIFY(Control<QComboBox>("historyRouter")->findText("10.0.0.7 (gw7)") >= 0);
    }

    // More matches than the model holds: the list grows to the count, the end of it is read
    // by walking the pages' keys, and only a few pages are held at any time.
    void scrollingToTheEndOfManyMatchesReadsTheOldestWithoutHoldingThemAll() {
        constexpr int kLines = 20000;
        std::vector<HistoryLine> lines;
        for (int i = 0; i < kLines; ++i) {
            // Oldest first, a millisecond apart, the number in the text.
            lines.push_back(
                StoredLine("10.0.0.1", 16, 6, "line " + std::to_string(i), kHourMs - i, 0));
        }
        QVERIFY(KeepEarlier(lines));
        OpenWindow();
        QVERIFY(Searched());
        QCOMPARE(*Model().Count(), uint64_t{kLines});
        QTRY_COMPARE(Model().rowCount(), kLines);

        ReportListView& list = Page().List();
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(Model().Line(kLines - 1) != nullptr, 10000);
        QCOMPARE(Model().Line(kLines - 1)->text, std::string("line 0"));
        // Rows in the middle come in their place, newest first.
        for (int row : {kLines / 2, 300, kLines - 257}) {
            QTRY_VERIFY_WITH_TIMEOUT(Model().Line(row) != nullptr, 10000);
            QCOMPARE(Model().Line(row)->text, "line " + std::to_string(kLines - 1 - row));
        }
        QVERIFY(Model().HeldPages() <= HistoryTableModel::kHeldPages);
    }

    void showAroundListsTheSameRoutersLinesOfAMinuteEitherSide() {
        constexpr int64_t kSecond = 1000;
        QVERIFY(KeepEarlier(
            {StoredLine("10.0.0.1", 16, 6, "90 s before", kHourMs + 90 * kSecond, 0),
             StoredLine("10.0.0.1", 16, 6, "30 s before", kHourMs + 30 * kSecond, 0),
             StoredLine("10.0.0.2", 16, 6, "other router", kHourMs, 0),
             StoredLine("10.0.0.1", 16, 6, "the line", kHourMs, 0),
             StoredLine("10.0.0.1", 158 / 8, 6, "59 s after", kHourMs - 59 * kSecond, 3),
             StoredLine("10.0.0.1", 16, 6, "61 s after", kHourMs - 61 * kSecond, 0)}));
        OpenWindow();
        Control<QLineEdit>("historyText")->setText("the line");
        QVERIFY(Searched());
        QCOMPARE(Model().rowCount(), 1);
        Page().List().setCurrentIndex(Model().index(0, 0));
        Control<QPushButton>("historyShowAround")->click();
        QTRY_VERIFY(Model().Count().has_value());
        QCOMPARE(Found(), (Texts{"30 s before", "the line", "59 s after"}));
        // The controls say what is shown, and the line asked about is chosen.
        QCOMPARE(Control<QComboBox>("historyRouter")->currentData().toString(),
                 QString("10.0.0.1"));
        QCOMPARE(Control<QComboBox>("historyRange")->currentIndex(), int(HistoryPage::FromTo));
        QTRY_COMPARE(Page().List().currentIndex().row(), 1);
    }

    void copyAndExportGiveTheRowsOfEveryRouterWithTheirRouterAndCategory() {
        std::vector<HistoryLine> lines;
        for (int i = 0; i < 600; ++i) {
            lines.push_back(StoredLine("10.0.0." + std::to_string(1 + i % 3), 16, 6,
                                       i == 599 ? "=cmd|' /C calc'!A0" : "n" + std::to_string(i),
                                       kHourMs - i, 0));
        }
        QVERIFY(KeepEarlier(lines));
        OpenWindow();
        QVERIFY(Searched());
        QTemporaryDir folder;
        const QString path = folder.path() + "/history.csv";
        Page().SetExportChooser([path](QWidget*, bool* csv) {
            *csv = true;
            return path;
        });
        QSignalSpy ended(&Page().Exporter(), &RowsExporter::Ended);
        Page().ExportShownRows();
        QVERIFY(ended.wait(20000));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> records = file.readAll().split('\n');
        // Titles, 600 rows and the end of the last record.
        QCOMPARE(records.size(), 602);
        QCOMPARE(records[0], QByteArray("Router,Category,Time,Host,Message\r"));
        QCOMPARE(records[1],
                 QByteArray("10.0.0.3,Firewall Log,Jan  1 10:00:00,old,'=cmd|' /C calc'!A0\r"));
        QCOMPARE(records[600], QByteArray("10.0.0.1,Firewall Log,Jan  1 10:00:00,old,n0\r"));

        // Rows chosen across pages, some of them no longer held, are copied as shown.
        Page().List().selectionModel()->select(
            QItemSelection(Model().index(255, 0), Model().index(257, 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Page().CopySelectedRows(true);
        QVERIFY(ended.wait(20000));
        QCOMPARE(QApplication::clipboard()->text(), QString("n344\nn343\nn342\n"));
    }

    // A database that cannot be read is set aside and named on the listening line; the lines
    // of this run go to a fresh one.
    void anUnreadableDatabaseIsSetAsideAndNamed() {
        // The folder for its owner alone, as the monitor makes it.
        QVERIFY(QDir().mkpath(state->path() + "/Halvane"));
        QVERIFY(QFile::setPermissions(state->path() + "/Halvane", QFileDevice::ReadOwner |
                                                                      QFileDevice::WriteOwner |
                                                                      QFileDevice::ExeOwner));
        QFile damaged(QString::fromStdString(HistoryDatabasePath()));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, 'x'));
        damaged.close();
        OpenWindow();
        QTRY_VERIFY(window->ListeningLine().text().contains(
            QString("the history %1 could not be read: it was set aside as")
                .arg(QString::fromStdString(HistoryDatabasePath()))));
        Send("10.0.0.1", "<134>Jan  1 10:00:00 gw: kept anew");
        QTRY_COMPARE_WITH_TIMEOUT(StoredCount(), uint64_t{1}, 10000);
    }

    // History off keeps nothing; the tab still searches what an earlier run kept, and says
    // why it finds nothing where there is nothing kept.
    void historySwitchedOffKeepsNothing() {
        OpenWindow({{"History", 0}});
        Page().Search();
        QTRY_COMPARE(Control<QLabel>("historyCount")->text(),
                     QString("History is off: switch it on in Setup."));
        window.reset();

        QVERIFY(KeepEarlier({StoredLine("10.0.0.1", 16, 6, "kept before", kHourMs, 0)}));
        OpenWindow({{"History", 0}});
        QVERIFY(!window->HistoryKeeping().Running());
        Send("10.0.0.1", "<134>Jan  1 10:00:00 gw: not kept");
        QTRY_COMPARE(window->RouterBox().count(), 1);
        QVERIFY(Searched());
        QCOMPARE(Found(), Texts{"kept before"});
    }

    // Setup's OK puts the history's part into effect at once: off, nothing more is kept;
    // on again, lines are kept again, in the same database.
    void setupSwitchesKeepingOffAndOnWhileTheWindowRuns() {
        OpenWindow();
        const auto setHistory = [this](bool on) {
            CSetupDlg& setup = window->SetupDialog();
            QTimer::singleShot(0, &setup, [&setup, on] {
                QTRY_VERIFY(setup.isVisible());
                ControlByName<QCheckBox>(setup, "history")->setChecked(on);
                ControlByName<QPushButton>(setup, "ok")->click();
            });
            window->Setup();
        };
        Send("10.0.0.1", "<134>Jan  1 10:00:00 gw: before");
        QTRY_COMPARE_WITH_TIMEOUT(StoredCount(), uint64_t{1}, 10000);
        setHistory(false);
        QVERIFY(!window->HistoryKeeping().Running());
        Send("10.0.0.1", "<134>Jan  1 10:00:01 gw: while off");
        QTRY_COMPARE(window->LogPage(LogCategory::Firewall).View().Count(), 2);
        setHistory(true);
        QVERIFY(window->HistoryKeeping().Running());
        Send("10.0.0.1", "<134>Jan  1 10:00:02 gw: after");
        QTRY_COMPARE_WITH_TIMEOUT(StoredCount(), uint64_t{2}, 10000);
        QVERIFY(Searched());
        QCOMPARE(Found(), (Texts{"before", "after"}));
    }

    // The status reports of the day before the start come back into the trends of their
    // router as soon as it is heard again.
    void theTrendsShowTheLastDayAfterARestart() {
        std::vector<HistoryLine> reports;
        for (int i = 0; i < 100; ++i) {
            reports.push_back(StoredLine(
                "10.0.0.9", 21, 6,
                "WAN_Status:[BBandMode=PPPoE TxRate=" + std::to_string(100 + i) + " RxRate=5 ]",
                (100 - i) * 60'000, -1));
        }
        QVERIFY(KeepEarlier(reports));
        OpenWindow();
        QTRY_VERIFY(!window->RestoredTrends().Running());
        Send("10.0.0.9", "<174>Jan  1 10:00:00 R: WAN_Status:[BBandMode=PPPoE TxRate=7 RxRate=5 ]");
        QTRY_VERIFY(window->Store().HistoryOf("10.0.0.9") != nullptr);
        // A hundred reports of before, a minute apart, and the one of now.
        QTRY_COMPARE(window->Store().HistoryOf("10.0.0.9")->Count(), size_t{101});
    }

    // One choice of the optional columns for the log pages and this tab.
    void theLogPagesChoiceOfColumnsHoldsHereToo() {
        OpenWindow();
        const QHeaderView& header = *Page().List().horizontalHeader();
        QVERIFY(header.isSectionHidden(HistoryTableModel::SeverityColumn));
        QVERIFY(header.isSectionHidden(HistoryTableModel::ReceivedColumn));
        emit window->LogPage(LogCategory::Firewall)
            .OptionalColumnsChanged(CLogPage::SeverityShown | CLogPage::ReceivedShown);
        QCOMPARE(Page().OptionalColumns(), HistoryPage::SeverityShown | HistoryPage::ReceivedShown);
        QVERIFY(!header.isSectionHidden(HistoryTableModel::SeverityColumn));
        QVERIFY(!header.isSectionHidden(HistoryTableModel::ReceivedColumn));
        emit Page().OptionalColumnsChanged(HistoryPage::ReceivedShown);
        QCOMPARE(window->LogPage(LogCategory::Wan).OptionalColumns(), int(CLogPage::ReceivedShown));
    }

    void theTabFollowsTrendsAndCtrlHShowsItAndEveryControlIsNamed() {
        OpenWindow();
        auto* sheet = window->findChild<QTabWidget*>("sheet");
        QCOMPARE(sheet->indexOf(&Page()), sheet->indexOf(&window->Trends()) + 1);
        QCOMPARE(sheet->tabText(sheet->indexOf(&Page())), QString("History"));
        sheet->setCurrentIndex(0);
        QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(sheet->currentWidget(), &Page());
        QCOMPARE(UnnamedControls(Page()), QStringList());
    }
};

QTEST_MAIN(HistoryPageTest)
#include "HistoryPageTest.moc"
