/*
 * Checks that a port page turns the kernel's tcp and udp socket tables into two lists with the
 * right rows, titles, row heights and column widths, and rereads them on a timer. Most tests write
 * known tables below a temporary root, build the page on it and compare the text of the list
 * models with literals. The last test instead opens real sockets and looks for them in the tables
 * of the machine it runs on.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include "core/text/LanguageTable.h"
#include "gui/pages/CPortPage.h"
#include "gui/pages/ReportListView.h"

namespace {

// Both tables begin with this line, and the expected rows below hold nothing for it: a reader must
// skip it.
constexpr const char* kHeading =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n";

// A line of /proc/net/tcp or udp: addresses as the kernel prints them on this (little-endian)
// machine, ports and state in hex.
QByteArray SocketLine(int slot, const char* local, const char* remote, const char* state) {
    // An address is one 32-bit word printed in hex, so its bytes read backwards: 1401A8C0 is
    // C0.A8.01.14, or 192.168.1.20. The port is printed in plain order: 0016 is 22.
    return QByteArray("  ") + QByteArray::number(slot) + ": " + local + " " + remote + " " + state +
           " 00000000:00000000 00:00000000 00000000     0        0 1000 1 0\n";
}

// In the kernel's hash order: 192.168.1.20:22 half open from 192.168.1.5:51000, 0.0.0.0:80
// listening, 127.0.0.1:8080 connected to 127.0.0.1:50000.
const QByteArray kTcpTable = kHeading + SocketLine(0, "1401A8C0:0016", "0501A8C0:C738", "03") +
                             SocketLine(1, "00000000:0050", "00000000:0000", "0A") +
                             SocketLine(2, "0100007F:1F90", "0100007F:C350", "01");
// 0202 is port 514 and 0044 is port 68.
const QByteArray kUdpTable = kHeading + SocketLine(0, "0100007F:0202", "00000000:0000", "07") +
                             SocketLine(1, "00000000:0044", "00000000:0000", "07");

// A directory tree the page can take for the system root. Tests declare it before the page, so the
// page is destroyed first and its files outlast it.
class FixtureRoot {
  public:
    FixtureRoot() {
        Write("tcp", kTcpTable);
        Write("udp", kUdpTable);
    }
    std::filesystem::path Path() const { return root.path().toStdString(); }

    // Opening with WriteOnly truncates, so a second call replaces the whole table. The text is
    // flushed when `file` goes out of scope, before the caller goes on. A failed QVERIFY returns
    // from here only, not from the calling test.
    void Write(const QString& table, const QByteArray& text) {
        QDir().mkpath(root.filePath("proc/net"));
        QFile file(root.filePath("proc/net/" + table));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void Remove(const QString& table) { QFile::remove(root.filePath("proc/net/" + table)); }

  private:
    // Deletes the directory and the tables in it when the fixture is destroyed.
    QTemporaryDir root;
};

// Reads the display text from the model, so the order is the model's and an empty cell compares
// equal to "".
QList<QStringList> Rows(const ReportListView& list) {
    const QAbstractItemModel& model = *list.model();
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column) {
            texts << model.index(row, column).data().toString();
        }
        rows << texts;
    }
    return rows;
}

QStringList Headers(const ReportListView& list) {
    QStringList titles;
    for (int column = 0; column < list.model()->columnCount(); ++column) {
        titles << list.model()->headerData(column, Qt::Horizontal).toString();
    }
    return titles;
}

}  // namespace

class PortPageTest : public QObject {
    Q_OBJECT

    const LanguageTable english = LanguageTable::FromEnglishFile();

    // The language table and the root are set before InitPage(), which fills the lists: tests read
    // the rows right after it, without running the event loop.
    std::unique_ptr<CPortPage> InitPage(const std::filesystem::path& root = "/") {
        auto page = std::make_unique<CPortPage>();
        page->SetLanguageTable(english);
        page->SetSystemRoot(root);
        page->InitPage();
        return page;
    }

    // Finds a list by its accessible name, so changing that name breaks the tests. qFatal() ends
    // the program, so no path leaves without a reference.
    static ReportListView& List(const QWidget& page, const QString& name) {
        for (ReportListView* list : page.findChildren<ReportListView*>()) {
            if (list->accessibleName() == name) return *list;
        }
        qFatal("no list named %s", qPrintable(name));
    }
    static ReportListView& TcpList(const QWidget& page) { return List(page, "Local TCP Port"); }
    static ReportListView& UdpList(const QWidget& page) { return List(page, "Local UDP Port"); }

  private slots:
    void showsTheTablesLastRowFirst() {
        FixtureRoot root;
        const auto page = InitPage(root.Path());
        // A half-open connection's state has no text in any language file.
        const QList<QStringList> tcp = {
            {"192.168.1.20", "22", "192.168.1.5 : 51000", "####"},
            {"127.0.0.1", "8080", "127.0.0.1 : 50000", "ESTABLISHED"},
            {"0.0.0.0", "80", "", "LISTEN"},
        };
        QCOMPARE(Rows(TcpList(*page)), tcp);
        const QList<QStringList> udp = {{"127.0.0.1", "514"}, {"0.0.0.0", "68"}};
        QCOMPARE(Rows(UdpList(*page)), udp);
    }

    void aConnectionRowIsAsHighAsAListeningOne() {
        FixtureRoot root;
        const auto page = InitPage(root.Path());
        page->resize(600, 400);
        page->show();
        ReportListView& tcp = TcpList(*page);
        // Row 0 has text in the Foreign column and row 2 has none, so a height that depended on
        // that text would differ between them.
        const int connection = tcp.visualRect(tcp.model()->index(0, 2)).height();
        const int listening = tcp.visualRect(tcp.model()->index(2, 2)).height();
        // Rows without a layout would both have height 0 and pass the comparison below.
        QVERIFY(connection > 0);
        QCOMPARE(connection, listening);
        const ReportListView& udp = UdpList(*page);
        QCOMPARE(connection, udp.visualRect(udp.model()->index(0, 0)).height());
    }

    void titlesComeFromTheLanguageTable() {
        FixtureRoot root;
        const auto page = InitPage(root.Path());
        QStringList labels;
        for (const QLabel* label : page->findChildren<QLabel*>()) labels << label->text();
        // Comparing the whole list also fails if the page gains another label.
        QCOMPARE(labels, QStringList({"Local TCP Port", "Local UDP Port"}));
        QCOMPARE(Headers(TcpList(*page)), QStringList({"IP Address", "Port", "Foreign", "State"}));
        QCOMPARE(Headers(UdpList(*page)), QStringList({"IP Address", "Port"}));
    }

    void columnsAreFractionsOfTheListsWidth() {
        FixtureRoot root;
        const auto page = InitPage(root.Path());
        page->resize(1000, 400);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        const ReportListView& tcp = TcpList(*page);
        const int w = tcp.width();
        // Integer arithmetic, multiplied before it is divided: a width of 500 gives 135, 75, 135
        // and 130, which leaves 5 percent of the list free.
        QCOMPARE(QList<int>({tcp.columnWidth(0), tcp.columnWidth(1), tcp.columnWidth(2),
                             tcp.columnWidth(3)}),
                 QList<int>({w * 27 / 100, w * 15 / 100, w * 27 / 100, w * 26 / 100}));
        const ReportListView& udp = UdpList(*page);
        const int u = udp.width();
        // A width of 500 gives 300 and 145.
        QCOMPARE(QList<int>({udp.columnWidth(0), udp.columnWidth(1)}),
                 QList<int>({u * 6 / 10, u * 3 / 10 - 5}));
    }

    void bothListsAreRebuiltEachPeriod() {
        FixtureRoot root;
        const auto page = InitPage(root.Path());
        auto* timer = page->findChild<QTimer*>("refreshTimer");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 15000);
        // QTRY_COMPARE gives up after five seconds by default, well before the real period of 15
        // seconds would end.
        timer->setInterval(50);
        timer->start();

        // The timer can fire only once the event loop runs in QTRY_COMPARE, so both tables have
        // changed before the next refresh. Port 0277 is 631.
        root.Write("tcp", kHeading + SocketLine(0, "0100007F:0277", "00000000:0000", "0A"));
        // An unreadable table empties its list until it can be read again.
        root.Remove("udp");
        QTRY_COMPARE(Rows(TcpList(*page)),
                     QList<QStringList>({{"127.0.0.1", "631", "", "LISTEN"}}));
        // Checked without waiting: the refresh that changed the TCP list must have emptied this
        // one too.
        QCOMPARE(UdpList(*page).model()->rowCount(), 0);
    }

    // This machine's own tables, with sockets of our own to look for.
    void showsThisMachinesSockets() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QTcpSocket client;
        // The kernel completes the connection from the listen queue, so the server need not accept
        // it for the client to be ESTABLISHED.
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(client.waitForConnected(5000));
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress::LocalHost, 0));

        // Built after the sockets are open, since the page reads the tables in InitPage().
        const auto page = InitPage();
        const QString serverPort = QString::number(server.serverPort());
        const QString clientPort = QString::number(client.localPort());
        const QList<QStringList> tcp = Rows(TcpList(*page));
        // Other programs have sockets in these tables too, so the test looks for its own rows
        // instead of comparing whole lists.
        QVERIFY(tcp.contains(QStringList({"127.0.0.1", serverPort, "", "LISTEN"})));
        QVERIFY(tcp.contains(
            QStringList({"127.0.0.1", clientPort, "127.0.0.1 : " + serverPort, "ESTABLISHED"})));
        QVERIFY(Rows(UdpList(*page))
                    .contains(QStringList({"127.0.0.1", QString::number(udp.localPort())})));
    }
};

// The main() made here creates the QApplication before the test object, as widgets need one.
QTEST_MAIN(PortPageTest)
#include "PortPageTest.moc"
