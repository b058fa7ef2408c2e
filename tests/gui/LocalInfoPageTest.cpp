/*
 * Drives a CLocalInfoPage over a made-up machine and checks what its fields, combo box, lists and
 * button show. A FixtureMachine writes system files below a temporary root and hands that root,
 * with fixed interface addresses and a host name, to the page as its LocalMachine. Discovery
 * destination, service bus and machine are set before InitPage, because that call fills the page
 * and sends the first discovery request. Router tests point discovery at a FakeRouter on loopback,
 * take the request from it, answer it and let the event loop run until the list has its row.
 */
#include <QComboBox>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <ctime>

#include "FakeRouter.h"
#include "FixtureFiles.h"
#include "core/text/LanguageTable.h"
#include "gui/pages/CLocalInfoPage.h"
#include "gui/pages/ReportListView.h"

namespace {

// A loopback port nobody answers on, for the discoveries of tests that are not about them.
const QHostAddress kNobody(QStringLiteral("127.0.0.3"));
constexpr quint16 kNobodysPort = 9;

// A machine with a wireless adapter that holds a DHCP lease and a wired one with a static
// address, listed by the system in that order.
class FixtureMachine {
  public:
    FixtureMachine() {
        // The loopback interface is present so that the test of the box's items also proves the
        // page leaves it out.
        WriteInterface("lo", 1, 772, "00:00:00:00:00:00");
        // wlan0 gets a lower index than eth0, the reverse of alphabetical order, so a box that
        // kept the system's order would fail boxIsSortedAndStartsOnItsFirstItem.
        WriteInterface("wlan0", 2, 1, "a4:5e:60:0c:1d:2e");
        WriteInterface("eth0", 3, 1, "52:54:00:ab:cd:ef");
        Write(
            "proc/net/route",
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
            "wlan0\t00000000\t0100000A\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
            "wlan0\t0000000A\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
            "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n");
        // Obtained 12 hours before it expires at 2023-11-16 12:00:00 UTC.
        Write("var/lib/dhcp/dhclient.leases",
              "lease {\n  interface \"wlan0\";\n  fixed-address 10.0.0.23;\n"
              "  option dhcp-lease-time 43200;\n  option dhcp-server-identifier 10.0.0.1;\n"
              "  expire epoch 1700136000;\n}\n");
        Write("etc/resolv.conf", "nameserver 9.9.9.9\nnameserver 1.1.1.1\n");
    }

    // The machine gets the root only as a path, and the directory is deleted with the fixture, so
    // the fixture must outlive every read the page makes. Declaring it before the page ensures
    // that.
    LocalMachine Machine() const {
        return {root.path().toStdString(),
                [] {
                    return std::vector<InterfaceAddress>{
                        {"lo", "127.0.0.1", "255.0.0.0"},
                        {"wlan0", "10.0.0.23", "255.255.255.0"},
                        {"eth0", "192.168.1.20", "255.255.255.0"},
                        {"eth0", "192.168.1.21", "255.255.0.0"},
                    };
                },
                [] { return std::optional<std::string>("fixture-host"); }};
    }

    // Deletes only the interface's sysfs directory. Its route, lease and address stay, so a page
    // that trusted those alone would still show details of the adapter.
    void RemoveInterface(const QString& name) {
        QDir(root.filePath("sys/class/net/" + name)).removeRecursively();
    }

  private:
    void Write(const QString& relative, const QByteArray& text) {
        WriteFixtureFile(root.filePath(relative), text);
    }

    // Follows the sysfs layout of one value per file, each ended by a newline that the reader has
    // to strip.
    void WriteInterface(const QString& name, int ifindex, int type, const QByteArray& mac) {
        const QString dir = "sys/class/net/" + name + "/";
        Write(dir + "ifindex", QByteArray::number(ifindex) + "\n");
        Write(dir + "type", QByteArray::number(type) + "\n");
        Write(dir + "address", mac + "\n");
    }

    QTemporaryDir root;
};

// The value field that the label `name` stands beside.
QString Field(const QWidget& page, const QString& name) {
    // Value labels carry their caption as accessible name, while the caption labels themselves
    // have an empty one, so a search by name finds the value.
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->accessibleName() == name) return label->text();
    }
    // Returned instead of an empty text so that the failing comparison prints which field was
    // missing.
    return "(no field " + name + ")";
}

// The control that screen readers know as `name`.
template <typename Control>
Control& Named(const QWidget& page, const QString& name) {
    for (Control* control : page.findChildren<Control*>()) {
        if (control->accessibleName() == name) return *control;
    }
    // There is no control to return a reference to, so the whole test program ends here with the
    // missing name in its output.
    qFatal("no control named %s", qPrintable(name));
}

// True for the parts of a control, such as the list inside a combo box.
bool InsideAControl(const QWidget& widget, const QWidget& page) {
    // Starts at the parent, so the widget's own focus policy does not count, and stops below the
    // page, so the page's policy does not either.
    for (const QWidget* w = widget.parentWidget(); w && w != &page; w = w->parentWidget()) {
        if (w->focusPolicy() != Qt::NoFocus) return true;
    }
    return false;
}

// Texts come in the model's row order, so comparing them with a list checks the sorting as well as
// the content.
QStringList Items(const QAbstractItemModel& model, int column = 0) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(model.index(row, column).data().toString());
    }
    return texts;
}

QStringList Headers(const QAbstractItemModel& model) {
    QStringList titles;
    for (int column = 0; column < model.columnCount(); ++column) {
        titles.append(model.headerData(column, Qt::Horizontal).toString());
    }
    return titles;
}

}  // namespace

// Each test makes its own page and machine; only the language table and the process's time zone
// are shared between them.
class LocalInfoPageTest : public QObject {
    Q_OBJECT

    const LanguageTable english = LanguageTable::FromEnglishFile();

    // A page of the fixture machine whose discoveries go to `destination`.
    std::unique_ptr<CLocalInfoPage> InitPage(const LocalMachine& machine,
                                             const QHostAddress& destination = kNobody,
                                             quint16 port = kNobodysPort) {
        auto page = std::make_unique<CLocalInfoPage>();
        // Must come before InitPage, which sends the first request at once; set later, that
        // request would already have gone elsewhere.
        page->DiscoverySocket().SetDestination(destination, port);
        page->SetLanguageTable(english);
        // No connection was ever opened under this name, so Qt gives a disconnected one and the
        // real system's services cannot affect the results.
        page->SetServiceBus(QDBusConnection(QStringLiteral("no-bus")));  // files only
        page->SetLocalMachine(machine);
        page->InitPage();
        return page;
    }

    static ReportListView& RouterList(const QWidget& page) {
        return *page.findChild<ReportListView*>();
    }

  private slots:
    void initTestCase() {
        // Far from UTC, so that lease times shown in local time would differ.
        qputenv("TZ", "Asia/Tokyo");
        // Makes the C library take up the changed TZ now, as localtime_r need not look at it
        // again. In this zone, nine hours ahead, a lease ending at 12:00 UTC would show as 21:00.
        tzset();
    }

    void showsTheChosenAdapter_data() {
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("expected");
        // These are matched against accessible names to the letter, and fields[i] is checked
        // against expected[i], so each row's list needs eight values in this order.
        const QStringList fields = {
            "MAC Address:", "IP Address:",     "Subnet Mask:",   "Default Geteway:",
            "DHCP Server:", "Lease Obtained:", "Lease Expires:", "Host Name:"};
        // Only the first of eth0's addresses shows; it has no default route.
        QTest::newRow("static") << "eth0" << fields << QStringList{"52-54-00-AB-CD-EF",
                                                                   "192.168.1.20",
                                                                   "255.255.255.0",
                                                                   "0.0.0.0",
                                                                   "---",
                                                                   "---",
                                                                   "---",
                                                                   "fixture-host"};
        QTest::newRow("leased") << "wlan0" << fields
                                << QStringList{"A4-5E-60-0C-1D-2E",
                                               "10.0.0.23",
                                               "255.255.255.0",
                                               "10.0.0.1",
                                               "10.0.0.1",
                                               "Thu Nov 16 00:00:00 2023\n",
                                               "Thu Nov 16 12:00:00 2023\n",
                                               "fixture-host"};
    }

    void showsTheChosenAdapter() {
        QFETCH(QString, adapter);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, expected);
        FixtureMachine fixture;
        const auto page = InitPage(fixture.Machine());
        auto* box = page->findChild<QComboBox*>();
        // eth0 is already current after InitPage, so its row checks what the page shows at the
        // start, while the wlan0 row checks the change of adapter.
        box->setCurrentIndex(box->findText(adapter));
        for (int i = 0; i < fields.size(); ++i) QCOMPARE(Field(*page, fields[i]), expected[i]);
        // Expected for both adapters alike, since resolv.conf belongs to the machine and not to
        // one interface.
        QCOMPARE(Items(*Named<QListView>(*page, "DNS Servers:").model()),
                 QStringList({"1.1.1.1", "9.9.9.9"}));
    }

    void boxIsSortedAndStartsOnItsFirstItem() {
        FixtureMachine fixture;
        const auto page = InitPage(fixture.Machine());
        const auto* box = page->findChild<QComboBox*>();
        QCOMPARE(Items(*box->model()), QStringList({"eth0", "wlan0"}));
        QCOMPARE(box->currentText(), QString("eth0"));
        QCOMPARE(Field(*page, "IP Address:"), QString("192.168.1.20"));
    }

    void anAdapterGoneSinceStartShowsNothingOfIt() {
        FixtureMachine fixture;
        const auto page = InitPage(fixture.Machine());
        // Removed only after InitPage has filled the box, so wlan0 can still be chosen there
        // although its files are gone.
        fixture.RemoveInterface("wlan0");
        auto* box = page->findChild<QComboBox*>();
        box->setCurrentIndex(box->findText("wlan0"));
        QCOMPARE(Field(*page, "MAC Address:"), QString("..."));
        QCOMPARE(Field(*page, "DHCP Server:"), QString("..."));
        // The host name belongs to the machine, so it stays while the adapter's own fields fall
        // back to dots.
        QCOMPARE(Field(*page, "Host Name:"), QString("fixture-host"));
    }

    void withoutAdaptersNothingIsShown() {
        QTemporaryDir empty;
        // The root has no files, the address list is empty and no host name function is given, so
        // every field checked here must keep its dots.
        const auto page =
            InitPage({empty.path().toStdString(), [] { return std::vector<InterfaceAddress>{}; }});
        QCOMPARE(page->findChild<QComboBox*>()->count(), 0);
        QCOMPARE(Field(*page, "IP Address:"), QString("..."));
        QCOMPARE(Field(*page, "Host Name:"), QString("..."));
    }

    void textsComeFromTheLanguageTable() {
        FixtureMachine fixture;
        const auto page = InitPage(fixture.Machine());
        QStringList groups;
        for (const QGroupBox* group : page->findChildren<QGroupBox*>()) groups << group->title();
        // findChildren follows the order in which the widgets were added, which does not matter
        // for the groups, so they are sorted before comparing.
        groups.sort();
        QCOMPARE(groups, QStringList({"NIC Information", "On Line Routers"}));
        QCOMPARE(page->findChild<QPushButton*>()->text(), QString("Refresh"));
        QCOMPARE(Headers(*RouterList(*page).model()),
                 QStringList({"IP Address", "Mask", "MAC", "Logging here"}));
        QStringList labels;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            // Keeps the captions and drops the value fields, which are the named ones. The
            // captions are compared unsorted, so their order among the page's children counts.
            if (label->accessibleName().isEmpty()) labels << label->text();
        }
        QCOMPARE(labels,
                 QStringList({"Host Name:", "NIC Description:", "MAC Address:", "IP Address:",
                              "Subnet Mask:", "DNS Servers:", "Default Geteway:", "DHCP Server:",
                              "Lease Obtained:", "Lease Expires:"}));
    }

    void everyControlIsNamed() {
        FixtureMachine fixture;
        const auto page = InitPage(fixture.Machine());
        for (const QWidget* widget : page->findChildren<QWidget*>()) {
            // Widgets that cannot take focus need no name, and the inner parts of a control are
            // covered by the name of the control around them.
            if (widget->focusPolicy() != Qt::NoFocus && !InsideAControl(*widget, *page)) {
                QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
            }
        }
    }

    // Address, mask and MAC address always show whole; the last column takes what is left.
    void routerColumnsShowWholeAddressesAndShareWhatIsLeft() {
        FixtureMachine fixture;
        const auto page = InitPage(fixture.Machine());
        const ReportListView& list = RouterList(*page);
        page->show();
        // Column widths depend on a real viewport size, which is settled only once the window is
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const int addressText = list.fontMetrics().horizontalAdvance("255.255.255.255");
        const int macText = list.fontMetrics().horizontalAdvance("00-11-22-AA-BB-0C");
        for (const int pageWidth : {560, 900, 2400}) {
            page->resize(pageWidth, 400);
            // Lets pending layout and resize events run, so that the widths read below belong to
            // the new page size.
            QCoreApplication::processEvents();
            const int w = list.viewport()->width();
            const QString at = QString::number(pageWidth);
            QCOMPARE(list.columnWidth(0), list.columnWidth(1));
            QVERIFY2(list.columnWidth(0) > addressText, qPrintable(at));
            QVERIFY2(list.columnWidth(2) > macText, qPrintable(at));
            // With a viewport of 540 and these three at 500 together, the last column must be 40;
            // with a viewport of 480 it must be 0.
            const int named = list.columnWidth(0) + list.columnWidth(1) + list.columnWidth(2);
            // The last column, whether the router logs here, reaches the rows' right edge, and
            // gives way where the others need the room.
            QCOMPARE(named + list.columnWidth(3), std::max(w, named));
        }
        // Where there is room, address and mask take four tenths each.
        page->resize(4000, 400);
        QCoreApplication::processEvents();
        // Whole-number arithmetic, multiplied before dividing: a viewport of 3996 gives 1598.
        QCOMPARE(list.columnWidth(0), list.viewport()->width() * 4 / 10);
    }

    void theFirstDiscoveryStartsWithThePage() {
        FakeRouter router;
        FixtureMachine fixture;
        const auto page = InitPage(fixture.Machine(), QHostAddress::LocalHost, router.Port());
        const auto request = router.Receive();
        // Leaves the test when no request came, before the lines below dereference it.
        QVERIFY(request);
        QCOMPARE(request->bytes.size(), 11);
        router.AnswerTo(*request, ExampleAnswer());
        const QAbstractItemModel& routers = *RouterList(*page).model();
        // Retries while running the event loop, which the page's socket needs before it can read
        // the answer; a plain comparison would see an empty list.
        QTRY_COMPARE(routers.rowCount(), 1);
        QCOMPARE(Items(routers, 0), QStringList{"192.168.1.1"});
        QCOMPARE(Items(routers, 1), QStringList{"255.255.255.0"});
        QCOMPARE(Items(routers, 2), QStringList{"00-11-22-AA-BB-0C"});
    }

    // Each router found says whether it has sent syslog here; one that starts logging later
    // is marked when the page is told.
    void routersFoundSayWhetherTheyLogHere() {
        FakeRouter router;
        FixtureMachine fixture;
        // Captured by reference below, so the test can change the callback's answer later. It is
        // declared before the page and so outlives it.
        bool logging = false;
        // Built by hand instead of through the InitPage helper, because the callback has to be in
        // place before the page starts.
        auto page = std::make_unique<CLocalInfoPage>();
        page->DiscoverySocket().SetDestination(QHostAddress::LocalHost, router.Port());
        page->SetLanguageTable(english);
        page->SetServiceBus(QDBusConnection(QStringLiteral("no-bus")));  // files only
        page->SetLocalMachine(fixture.Machine());
        // Says yes for this one address only, so a page that passed any other text would keep
        // showing "no".
        page->SetLoggingHere(
            [&logging](const std::string& address) { return logging && address == "192.168.1.1"; });
        page->InitPage();
        const auto request = router.Receive();
        QVERIFY(request);
        router.AnswerTo(*request, ExampleAnswer());
        const QAbstractItemModel& routers = *RouterList(*page).model();
        QTRY_COMPARE(routers.rowCount(), 1);
        QCOMPARE(Headers(routers).last(), QString("Logging here"));
        QCOMPARE(Items(routers, 3), QStringList{"no"});
        logging = true;
        // Updates the row already listed, with no new request or answer from the router.
        page->ShowLoggingHere();
        QCOMPARE(Items(routers, 3), QStringList{"yes"});
        // Marking the router must leave its other columns as they were.
        QCOMPARE(Items(routers, 2), QStringList{"00-11-22-AA-BB-0C"});
    }

    void refreshWaitsUntilTheLastDiscoveryIsSpacedOut() {
        FakeRouter router;
        FixtureMachine fixture;
        auto page = std::make_unique<CLocalInfoPage>();
        // Looked up by object name, so renaming the timer in the page breaks this test.
        auto* spacing = page->findChild<QTimer*>("discoverySpacing");
        QCOMPARE(spacing->interval(), 3000);
        QVERIFY(spacing->isSingleShot());
        // Shortened after the real 3000 ms was checked and before InitPage starts the first
        // discovery, so that the test need not wait three seconds.
        spacing->setInterval(300);
        page->DiscoverySocket().SetDestination(QHostAddress::LocalHost, router.Port());
        page->SetServiceBus(QDBusConnection(QStringLiteral("no-bus")));  // files only
        page->SetLocalMachine(fixture.Machine());
        page->InitPage();
        // This page was given no language table, so the button is found by its type and not by its
        // text.
        auto* refresh = page->findChild<QPushButton*>();
        const QAbstractItemModel& routers = *RouterList(*page).model();

        const auto first = router.Receive();
        QVERIFY(first);
        router.AnswerTo(*first, ExampleAnswer());
        QTRY_COMPARE(routers.rowCount(), 1);
        // Within the spacing a press does nothing: no request, the list kept.
        QVERIFY(spacing->isActive());
        // This press must fall within 300 ms of the first discovery, which the check of the timer
        // just before confirms.
        refresh->click();
        QVERIFY(!router.Receive(100));
        QCOMPARE(routers.rowCount(), 1);

        // The timer runs out only while events are processed, which this retrying check does.
        QTRY_VERIFY(!spacing->isActive());
        refresh->click();
        // An accepted press empties the list at once, without waiting for an answer; the second
        // request is never answered here.
        QCOMPARE(routers.rowCount(), 0);
        QVERIFY(router.Receive());
        // A refresh starts the spacing anew, so the next press is held back just as after the
        // first discovery.
        QVERIFY(spacing->isActive());
    }
};

// Supplies a main function with the QApplication that widgets need. The include after it brings in
// the meta-object code for the class, which is declared in a source file and not in a header.
QTEST_MAIN(LocalInfoPageTest)
#include "LocalInfoPageTest.moc"
