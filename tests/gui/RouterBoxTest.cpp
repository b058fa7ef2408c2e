/*
 * Checks RouterBox, the combo box that lists routers by address, first alone and then fed by a
 * CRouterStore, inside the main window and under a RouterWatcher. Log lines enter a store through
 * its incoming queue and count once that queue is processed; the box is then given the router
 * records and later relabelled with host names or silence notes. The typing tests share one shown
 * box with four routers, whose rows must match kRouters. Running through them all is one rule: new
 * routers, names and notes must not change the user's choice or disturb what is being typed.
 */
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "MonitorWindowFixture.h"
#include "core/store/CRouterStore.h"
#include "core/store/RouterRecord.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CMainDlg.h"
#include "gui/routers/RouterBox.h"
#include "gui/watch/RouterWatcher.h"
#include "gui/watch/WatchTexts.h"

namespace {

// Without a host name, the label is the address alone.
RouterRecord Router(const char* address, const char* hostName = "") {
    RouterRecord router;
    router.ipAddress = address;
    router.hostName = hostName;
    return router;
}

QStringList Labels(const QComboBox& box) {
    QStringList labels;
    for (int row = 0; row < box.count(); ++row) labels << box.itemText(row);
    return labels;
}

// A firewall line from `address`, as the syslog socket hands it to the store.
SyslogEntry LineFrom(const char* address, const char* host) {
    // In syslog terms these two make the priority 16 * 8 + 6 = 134.
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 6;
    entry.host = host;
    entry.text = "line";
    entry.address = address;
    return entry;
}

// Appends and processes in one go, so the store is up to date on return. The tests on the main
// window append only, and post a message to have the window do the rest.
void File(CRouterStore& store, const char* address, const char* host, int64_t receivedMs = 0) {
    SyslogEntry entry = LineFrom(address, host);
    entry.receivedMs = receivedMs;
    store.Incoming().Append(entry);
    store.ProcessQueue();
}

// A status report, which gives a router the rhythm its silence is measured by.
void FileStatus(CRouterStore& store, const char* address, int64_t receivedMs) {
    SyslogEntry entry = LineFrom(address, "");
    entry.facility = 21;
    entry.text = "LAN_Status:[Tx=1 Rx=2 ]";
    entry.receivedMs = receivedMs;
    store.Incoming().Append(entry);
    store.ProcessQueue();
}

// Milliseconds since the epoch, fixed so that the results do not hang on the real clock.
constexpr int64_t kStartMs = 1'765'000'000'000;
// In address order, as the box sorts them, and the same four as in ShownBox(): the watcher test
// uses a row number as an index here.
constexpr const char* kRouters[] = {"9.0.0.1", "10.0.0.1", "10.0.0.12", "192.168.1.1"};

}  // namespace

class RouterBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void routersAreListedInAddressOrderAndTheChoiceStays() {
        RouterBox box;
        QSignalSpy choices(&box, &QComboBox::currentIndexChanged);
        // The first router added becomes the chosen one, which the true tells; later ones return
        // false.
        QVERIFY(box.AddRouter(Router("127.0.0.50", "far")));
        for (const char* address : {"127.0.0.5", "10.0.0.1", "9.0.0.1", "relay-b", "127.0.0.6"}) {
            QVERIFY(!box.AddRouter(Router(address)));
            // Insertions above it move the chosen router down, never away.
            QCOMPARE(box.SelectedAddress(), std::string("127.0.0.50"));
            QCOMPARE(box.currentText(), QString("127.0.0.50  far"));
        }
        // Numbers are compared as numbers: 9 comes before 10, and .6 before .50, which text order
        // would turn round. A name that is no address goes last.
        QCOMPARE(Labels(box), QStringList({"9.0.0.1", "10.0.0.1", "127.0.0.5", "127.0.0.6",
                                           "127.0.0.50  far", "relay-b"}));
        // Four routers sort before it, so the chosen row went from 0 to 4 without a single change
        // signal.
        QCOMPARE(box.currentIndex(), 4);
        QCOMPARE(choices.size(), 0);  // none of this was the user's choice
    }

    void aHostNameLearntLaterJoinsTheLabel() {
        CRouterStore store;
        File(store, "10.0.0.2", "");
        File(store, "10.0.0.1", "core");
        RouterBox box;
        box.AddRouter(store.Router(0));
        box.AddRouter(store.Router(1));
        QCOMPARE(Labels(box), QStringList({"10.0.0.1  core", "10.0.0.2"}));

        File(store, "10.0.0.2", "gw-office");
        // The first name learnt stays; a different one from the same address does not replace it.
        File(store, "10.0.0.2", "other");
        box.ShowHostNames(store);
        QCOMPARE(Labels(box), QStringList({"10.0.0.1  core", "10.0.0.2  gw-office"}));
        QCOMPARE(box.SelectedAddress(), std::string("10.0.0.2"));
        QCOMPARE(box.lineEdit()->text(), QString("10.0.0.2  gw-office"));
    }

    void theMainWindowRelabelsARouterWhoseNameComesLate() {
        MonitorWindowFixture monitor;
        QVERIFY(monitor.SetUpMonitor());
        QVERIFY(monitor.WriteSettings());
        CMainDlg& window = monitor.Open();
        // The same address sends twice, first without a name, so the second line must change the
        // label and not add a row.
        for (const char* host : {"", "gw-office"}) {
            window.Store().Incoming().Append(LineFrom("10.0.0.1", host));
            window.Post(WM_SYSLOG_QUEUED);
            QTRY_COMPARE(window.RouterBox().count(), 1);
            QTRY_COMPARE(window.RouterBox().currentText(), RouterBox::Label("10.0.0.1", host));
        }
        QCOMPARE(window.Store().SelectedIp(), std::string("10.0.0.1"));
    }

    void aSilentRoutersLabelFitsTheOpenedWindowAndWidensWithIt() {
        MonitorWindowFixture monitor;
        QVERIFY(monitor.SetUpMonitor());
        QVERIFY(monitor.WriteSettings());
        CMainDlg& window = monitor.Open();
        QVERIFY(monitor.Show());
        QCOMPARE(window.size(), QSize(960, 680));
        // The router, its name and its silence come after the window opened.
        window.Store().Incoming().Append(LineFrom("192.168.100.200", "gw-office-north"));
        window.Post(WM_SYSLOG_QUEUED);
        ::RouterBox& box = window.RouterBox();
        QTRY_COMPARE(box.count(), 1);
        box.MarkSilent("192.168.100.200", WatchTexts(english).SilentSince(kStartMs));
        QCOMPARE(box.currentText(),
                 QString("192.168.100.200  gw-office-north  (silent since %1)")
                     .arg(QDateTime::fromMSecsSinceEpoch(kStartMs).toString("HH:mm:ss")));
        // Compares the text's width in the edit's own font with the edit's width less 4 pixels.
        auto fits = [&box] {
            const QLineEdit& edit = *box.lineEdit();
            return edit.fontMetrics().horizontalAdvance(edit.text()) <= edit.width() - 4;
        };
        QTRY_VERIFY2(fits(), qPrintable(QString::number(box.lineEdit()->width())));
        QCOMPARE(window.width(), 960);  // found room, not made it

        const int opened = box.width();
        window.resize(1400, 680);
        // The window gained 440 pixels, and the box must get more than 100 of them.
        QTRY_VERIFY(box.width() > opened + 100);
    }

    void typingFindsARouterByAnyPartOfItsLabel() {
        RouterBox& box = ShownBox();
        QSignalSpy choices(&box, &QComboBox::currentIndexChanged);
        // It matches "lab-office" and "gw-office", on rows 1 and 3.
        Type(box, "OFFICE");
        // Found in the middle of the labels, case ignored; nothing chosen or added yet.
        QCOMPARE(box.completer()->completionCount(), 2);
        QTRY_VERIFY(box.completer()->popup()->isVisible());
        QCOMPARE(box.SelectedAddress(), std::string("9.0.0.1"));
        QCOMPARE(box.count(), 4);
        QCOMPARE(choices.size(), 0);

        QTest::keyClick(box.completer()->popup(), Qt::Key_Down);
        QTest::keyClick(box.completer()->popup(), Qt::Key_Down);
        QTest::keyClick(box.completer()->popup(), Qt::Key_Return);
        QCOMPARE(box.SelectedAddress(), std::string("192.168.1.1"));
        QCOMPARE(box.currentText(), QString("192.168.1.1  gw-office"));
        QCOMPARE(choices.size(), 1);
        QCOMPARE(box.count(), 4);
    }

    void enterTakesTheRouterTheTextFinds() {
        RouterBox& box = ShownBox();
        const struct {
            const char* typed;
            bool enter;  // else the box loses the keyboard
            std::string chosen;
            QString shown;
        } cases[] = {
            {"10.0.0.1", true, "10.0.0.1", "10.0.0.1  lab-office"},     // an address, also a prefix
            {"10.0.0.12  CORE", true, "10.0.0.12", "10.0.0.12  core"},  // a label, case ignored
            {"OFFICE", true, "10.0.0.1", "10.0.0.1  lab-office"},       // the first router found
            {"10.0.0", true, "10.0.0.1", "10.0.0.1  lab-office"},
            {"new-router", true, "9.0.0.1", "9.0.0.1  edge"},  // finds none: the choice stays
            {"10.0.0.12", false, "10.0.0.12", "10.0.0.12  core"},
            {"OFFICE", false, "9.0.0.1", "9.0.0.1  edge"},  // only Enter takes what is found
        };
        // One box serves all the cases, so each must end with row 0 chosen again, which the next
        // one checks after typing.
        for (const auto& typing : cases) {
            box.setFocus();
            Type(box, typing.typed);
            QCOMPARE(box.SelectedAddress(), std::string("9.0.0.1"));
            if (typing.enter) {
                // Sent to whichever widget has the keyboard, as a real key press would be.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {  // as a click elsewhere does
                box.completer()->popup()->hide();
                box.clearFocus();
            }
            QVERIFY2(box.SelectedAddress() == typing.chosen, typing.typed);
            // The typed text must give way to the full label, also where the choice did not
            // change.
            QCOMPARE(box.currentText(), typing.shown);
            QCOMPARE(box.count(), 4);  // typing never adds a router
            box.setCurrentIndex(0);
        }
        // An emptied edit finds every router and names none.
        box.setCurrentIndex(2);
        // With row 2 chosen, taking the first router found by mistake would show up as 9.0.0.1.
        box.lineEdit()->selectAll();
        QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(box.SelectedAddress(), std::string("10.0.0.12"));
    }

    void theWatchersUpdatesNeverDisturbTyping() {
        RouterBox& box = ShownBox();
        CRouterStore store;
        // Three reports, 10 seconds apart, give each router its rhythm.
        for (int64_t report = 0; report < 3; ++report) {
            for (const char* address : kRouters)
                FileStatus(store, address, kStartMs + report * 10'000);
        }
        int64_t now = kStartMs + 20'000;
        RouterWatcher watcher(store, box, english);
        // The clock reads the local variable by reference, so adding to it is what moves the
        // watcher's time on.
        watcher.SetClock([&now] { return now; });
        // Every router sends a line each second, so every tip changes each time.
        auto aSecondPasses = [&] {
            now += 1000;
            for (const char* address : kRouters) File(store, address, "", now);
            watcher.Check();
        };

        // The word is typed in two halves with an update between them; a label written into the
        // edit there would spoil "office".
        Type(box, "off");
        aSecondPasses();
        QTest::keyClicks(box.lineEdit(), "ice");
        aSecondPasses();
        QCOMPARE(box.lineEdit()->text(), QString("office"));
        QCOMPARE(box.completer()->completionCount(), 2);
        QVERIFY(box.completer()->popup()->isVisible());

        QAbstractItemView& found = *box.completer()->popup();
        // Down puts the highlighted label into the edit, while the router chosen is still 9.0.0.1.
        QTest::keyClick(&found, Qt::Key_Down);
        const QString highlighted = box.lineEdit()->text();
        QCOMPARE(highlighted, QString("10.0.0.1  lab-office"));
        // All four routers fall silent while the popup is open, so every label is due to change;
        // highlight, text and popup must stay as they are.
        now += 61'000;  // past the minute every router may stay quiet
        watcher.Check();
        QCOMPARE(found.currentIndex().row(), 0);
        QCOMPARE(box.lineEdit()->text(), highlighted);
        QVERIFY(found.isVisible());
        QCOMPARE(box.SelectedAddress(), std::string("9.0.0.1"));

        // Return ends the typing, which takes the highlighted router and lets the waiting labels
        // and tips through.
        QTest::keyClick(&found, Qt::Key_Return);
        QCOMPARE(box.SelectedAddress(), std::string("10.0.0.1"));
        // What waited while the user typed is shown now.
        const WatchTexts texts(english);
        for (int row = 0; row < box.count(); ++row) {
            QVERIFY2(box.itemText(row).contains("(silent since "), qPrintable(box.itemText(row)));
            const RouterActivity& activity = *store.ActivityOf(kRouters[row]);
            QCOMPARE(box.itemData(row, Qt::ToolTipRole).toString(),
                     texts.Counters(activity.Counters()));
        }
        QCOMPARE(box.currentText(), box.itemText(1));
        // Once the user is done, the updates show at once again.
        box.MarkSilent("10.0.0.1", {});
        // An empty note takes the silence mark off the label again.
        QCOMPARE(box.currentText(), QString("10.0.0.1  lab-office"));
    }

    void aHostWordsControlBytesShowAsBlanks() {
        CRouterStore store;
        File(store, "10.0.0.1",
             "gw\noffice\t\x01"
             "caf\xe9");
        RouterBox box;
        box.AddRouter(store.Router(0));
        QCOMPARE(box.itemText(0), QString::fromUtf8("10.0.0.1  gw office  caf\u00e9"));
        QCOMPARE(box.SelectedAddress(), std::string("10.0.0.1"));
        // Relabelled, it reads the same bytes the same way.
        box.MarkSilent("10.0.0.1", "(silent)");
        QCOMPARE(box.itemText(0), QString::fromUtf8("10.0.0.1  gw office  caf\u00e9  (silent)"));
    }

  private:
    // A box with four routers in a window that has the keyboard, 9.0.0.1 chosen.
    RouterBox& ShownBox() {
        // The window owns the box, so the returned reference lasts until the next call replaces
        // the window.
        window = std::make_unique<QWidget>();
        auto* box = new RouterBox;
        (new QVBoxLayout(window.get()))->addWidget(box);
        // Added in address order, so they take rows 0 to 3, and the first one added is the chosen
        // one.
        for (RouterRecord router :
             {Router("9.0.0.1", "edge"), Router("10.0.0.1", "lab-office"),
              Router("10.0.0.12", "core"), Router("192.168.1.1", "gw-office")}) {
            box->AddRouter(router);
        }
        window->show();
        window->activateWindow();
        // QVERIFY returns without a value when it fails, which a function returning a reference
        // cannot do, so it sits in a lambda of its own. A failure is recorded, but the lines below
        // still run.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        box->setFocus();
        return *box;
    }

    static void Type(RouterBox& box, const char* text) {
        // The edit holds the chosen router's label, which the typed text has to replace, not
        // extend.
        box.lineEdit()->selectAll();
        QTest::keyClicks(box.lineEdit(), text);
    }

    const LanguageTable english = LanguageTable::FromEnglishFile();
    std::unique_ptr<QWidget> window;
};

// The test class is declared in this source file, so the moc output for its Q_OBJECT has to be
// included below.
QTEST_MAIN(RouterBoxTest)
#include "RouterBoxTest.moc"
