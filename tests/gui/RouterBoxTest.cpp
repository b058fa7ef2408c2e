/*
 * Checks a combo box of routers: the order and labels of its rows, which router stays chosen as
 * rows and names arrive, and how typed text picks one. The first tests add records to a bare box,
 * directly or from a store, and one sends syslog entries through the main window's queue. The
 * typing tests use ShownBox and Type, since key presses and the completer's popup need an active
 * window. The first router added becomes the chosen one, and many checks rest on that.
 */
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "MonitorTestSupport.h"
#include "app/CMainDlg.h"
#include "routers/RouterBox.h"
#include "store/CRouterStore.h"
#include "store/RouterRecord.h"
#include "text/LanguageTable.h"

namespace {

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
    SyslogEntry entry;
    // As a syslog priority this is 16 * 8 + 6 = 134.
    entry.facility = 16;
    entry.severity = 6;
    entry.host = host;
    entry.text = "line";
    entry.address = address;
    return entry;
}

// Queues the entry and files it at once on this thread, so the router is in the store on return
// and no event loop is needed.
void File(CRouterStore& store, const char* address, const char* host) {
    store.Incoming().Append(LineFrom(address, host));
    store.ProcessQueue();
}

}  // namespace

class RouterBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void routersAreListedInAddressOrderAndTheChoiceStays() {
        RouterBox box;
        QSignalSpy choices(&box, &QComboBox::currentIndexChanged);
        // True for the first router, which becomes the choice; the later additions return false
        // and leave the choice alone.
        QVERIFY(box.AddRouter(Router("127.0.0.50", "far")));
        for (const char* address : {"127.0.0.5", "10.0.0.1", "9.0.0.1", "relay-b", "127.0.0.6"}) {
            QVERIFY(!box.AddRouter(Router(address)));
            // Insertions above it move the chosen router down, never away.
            QCOMPARE(box.SelectedAddress(), std::string("127.0.0.50"));
            QCOMPARE(box.currentText(), QString("127.0.0.50  far"));
        }
        // Addresses sort by number, not as text: 9 comes before 10 and .6 before .50. A name that
        // is no address goes last.
        QCOMPARE(Labels(box), QStringList({"9.0.0.1", "10.0.0.1", "127.0.0.5", "127.0.0.6",
                                           "127.0.0.50  far", "relay-b"}));
        // The chosen router began at row 0 and four smaller addresses were inserted above it.
        QCOMPARE(box.currentIndex(), 4);
        // QComboBox normally signals when an insertion shifts the current row, so the box has to
        // keep those moves quiet.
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
        // A second name for the same address does not replace the first: the label below still
        // says gw-office.
        File(store, "10.0.0.2", "other");
        box.ShowHostNames(store);
        QCOMPARE(Labels(box), QStringList({"10.0.0.1  core", "10.0.0.2  gw-office"}));
        QCOMPARE(box.SelectedAddress(), std::string("10.0.0.2"));
        // An editable combo box shows its choice in a line edit with text of its own, so that is
        // checked besides the row.
        QCOMPARE(box.lineEdit()->text(), QString("10.0.0.2  gw-office"));
    }

    void theMainWindowRelabelsARouterWhoseNameComesLate() {
        QTemporaryDir config;
        // The settings must be in place before the window is built, because it reads them while it
        // is constructed.
        QVERIFY(UseConfigHome(config));
        QVERIFY(WriteMonitorSettings(config, {{"Port", FreePort()}}));
        const LanguageTable language = LanguageTable::FromEnglishFile();
        CMainDlg window(language, CMainDlg::RouterDestination{QHostAddress(QHostAddress::LocalHost),
                                                              FreePort()});
        // The first pass creates the router without a name and the second supplies one. The count
        // stays 1, so the row is relabelled, not added again.
        for (const char* host : {"", "gw-office"}) {
            window.Store().Incoming().Append(LineFrom("10.0.0.1", host));
            // Tells the window that entries are waiting. The message is handled in the event loop,
            // which the QTRY checks below keep running.
            window.Post(WM_SYSLOG_QUEUED);
            QTRY_COMPARE(window.RouterBox().count(), 1);
            QTRY_COMPARE(window.RouterBox().currentText(), RouterBox::Label("10.0.0.1", host));
        }
        QCOMPARE(window.Store().SelectedIp(), std::string("10.0.0.1"));
    }

    void typingFindsARouterByAnyPartOfItsLabel() {
        RouterBox& box = ShownBox();
        QSignalSpy choices(&box, &QComboBox::currentIndexChanged);
        Type(box, "OFFICE");
        // Found in the middle of the labels, case ignored; nothing chosen or added yet.
        QCOMPARE(box.completer()->completionCount(), 2);
        QTRY_VERIFY(box.completer()->popup()->isVisible());
        QCOMPARE(box.SelectedAddress(), std::string("9.0.0.1"));
        QCOMPARE(box.count(), 4);
        QCOMPARE(choices.size(), 0);

        // The matches are listed in row order: the first Down reaches lab-office, the second
        // gw-office, and Return picks it.
        QTest::keyClick(box.completer()->popup(), Qt::Key_Down);
        QTest::keyClick(box.completer()->popup(), Qt::Key_Down);
        QTest::keyClick(box.completer()->popup(), Qt::Key_Return);
        QCOMPARE(box.SelectedAddress(), std::string("192.168.1.1"));
        QCOMPARE(box.currentText(), QString("192.168.1.1  gw-office"));
        // One signal for the whole choice, although the keys passed over another match on the way.
        QCOMPARE(choices.size(), 1);
        QCOMPARE(box.count(), 4);
    }

    void textThatNamesARouterExactlyChoosesIt() {
        RouterBox& box = ShownBox();
        const struct {
            const char* typed;
            std::string chosen;
            QString shown;
        } cases[] = {
            {"10.0.0.1", "10.0.0.1", "10.0.0.1  lab-office"},     // an address, also a prefix
            {"10.0.0.12  CORE", "10.0.0.12", "10.0.0.12  core"},  // a label, case ignored
            {"10.0.0", "9.0.0.1", "9.0.0.1  edge"},               // names none: the choice stays
            {"new-router", "9.0.0.1", "9.0.0.1  edge"},
        };
        for (const auto& typing : cases) {
            Type(box, typing.typed);
            // Typing alone changes nothing; the choice is made on Return.
            QCOMPARE(box.SelectedAddress(), std::string("9.0.0.1"));
            // With the popup out of the way, Return goes to the typed text and not to a match in
            // the list.
            box.completer()->popup()->hide();
            QTest::keyClick(box.lineEdit(), Qt::Key_Return);
            QCOMPARE(box.SelectedAddress(), typing.chosen);
            QCOMPARE(box.currentText(), typing.shown);
            QCOMPARE(box.count(), 4);  // typing never adds a router
            box.setCurrentIndex(0);
        }
    }

  private:
    // A box with four routers in a window that has the keyboard, 9.0.0.1 chosen.
    RouterBox& ShownBox() {
        // Replaces the window of an earlier test and destroys its box too, so the returned
        // reference lasts only until the next call.
        window = std::make_unique<QWidget>();
        auto* box = new RouterBox;
        (new QVBoxLayout(window.get()))->addWidget(box);
        for (RouterRecord router :
             {Router("9.0.0.1", "edge"), Router("10.0.0.1", "lab-office"),
              Router("10.0.0.12", "core"), Router("192.168.1.1", "gw-office")}) {
            box->AddRouter(router);
        }
        window->show();
        window->activateWindow();
        // A failing QVERIFY runs a bare return, which a function returning a reference cannot
        // contain; the lambda gives it a void function to leave.
        [&] { QVERIFY(QTest::qWaitForWindowActive(window.get())); }();
        box->setFocus();
        return *box;
    }

    // Real key presses are needed: the completer follows edits by the user and ignores setText().
    // Selecting first makes them replace the label shown.
    static void Type(RouterBox& box, const char* text) {
        box.lineEdit()->selectAll();
        QTest::keyClicks(box.lineEdit(), text);
    }

    // Owns the box through its layout. Null until ShownBox is first called; the tests with a bare
    // box do not use it.
    std::unique_ptr<QWidget> window;
};

QTEST_MAIN(RouterBoxTest)
#include "RouterBoxTest.moc"
