// The network information page asking the machine's network services over D-Bus: each test
// runs its own bus daemon, and fake services answer on it from a thread of their own (the
// page's calls block the test's thread while they wait).

#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include "FixtureFiles.h"
#include "PrivateBus.h"
#include "core/text/LanguageTable.h"
#include "gui/pages/CLocalInfoPage.h"

namespace {

const QString kNetworkManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString kResolved = QStringLiteral("org.freedesktop.resolve1");
const QString kWlan0Device = QStringLiteral("/org/freedesktop/NetworkManager/Devices/3");
const QString kEth0Device = QStringLiteral("/org/freedesktop/NetworkManager/Devices/2");
const QString kWlan0Dhcp = QStringLiteral("/org/freedesktop/NetworkManager/DHCP4Config/7");

// One entry of the resolver's DNS property, a(iiay).
struct DnsEntry {
    int ifindex;
    int family;
    QByteArray address;
};
using DnsEntries = QList<DnsEntry>;

QDBusArgument& operator<<(QDBusArgument& argument, const DnsEntry& entry) {
    argument.beginStructure();
    argument << entry.ifindex << entry.family << entry.address;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DnsEntry& entry) {
    argument.beginStructure();
    argument >> entry.ifindex >> entry.family >> entry.address;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(DnsEntry)

namespace {

// What the fake services hold, and whether they answer at all.
struct ServiceData {
    // Object path -> property name -> value, for any interface.
    std::map<QString, std::map<QString, QVariant>> properties;
    // Interface name -> NetworkManager's device for it.
    std::map<QString, QString> devices;
    bool silent = false;  // take every call and never answer
};

// NetworkManager and the resolver as far as the page asks them: GetDeviceByIpIface and
// Properties.Get on any object under /org/freedesktop.
class FakeServiceObjects : public QDBusVirtualObject {
  public:
    explicit FakeServiceObjects(const ServiceData& data) : data(data) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (data.silent) {
            message.setDelayedReply(true);
            return true;
        }
        bus.send(Answer(message));
        return true;
    }

  private:
    QDBusMessage Answer(const QDBusMessage& message) const {
        const QList<QVariant> arguments = message.arguments();
        if (message.member() == "GetDeviceByIpIface" && arguments.size() == 1) {
            const auto device = data.devices.find(arguments[0].toString());
            if (device == data.devices.end()) {
                return message.createErrorReply(kNetworkManager + ".UnknownDevice", "no device");
            }
            return message.createReply(QVariant::fromValue(QDBusObjectPath(device->second)));
        }
        if (message.member() == "Get" && arguments.size() == 2) {
            const auto object = data.properties.find(message.path());
            if (object != data.properties.end()) {
                const auto value = object->second.find(arguments[1].toString());
                if (value != object->second.end()) {
                    return message.createReply(QVariant::fromValue(QDBusVariant(value->second)));
                }
            }
        }
        return message.createErrorReply(QDBusError::UnknownProperty, "unknown");
    }

    const ServiceData data;
};

// The fake services on the bus at `address` under `names`, served from their own thread.
class FakeServices : public QThread {
  public:
    FakeServices(const QString& address, ServiceData data, QStringList names)
        : address(address), data(std::move(data)), names(std::move(names)) {
        start();
        ready.acquire();
    }
    ~FakeServices() override {
        quit();
        wait();
    }

  private:
    void run() override {
        const QString connectionName = QStringLiteral("fake-services");
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
            FakeServiceObjects objects(data);
            bus.registerVirtualObject("/org/freedesktop", &objects, QDBusConnection::SubPath);
            for (const QString& name : names) bus.registerService(name);
            ready.release();
            exec();
            bus.unregisterObject("/org/freedesktop");
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }

    const QString address;
    const ServiceData data;
    const QStringList names;
    QSemaphore ready;
};

// wlan0 leased by NetworkManager's own client, eth0 managed without DHCP and usb0 not
// managed at all; the lease files hold an older lease of each. Both services answer.
ServiceData ManagedMachine() {
    ServiceData data;
    data.devices = {{"wlan0", kWlan0Device}, {"eth0", kEth0Device}};
    data.properties[kWlan0Device]["Dhcp4Config"] = QVariant::fromValue(QDBusObjectPath(kWlan0Dhcp));
    data.properties[kEth0Device]["Dhcp4Config"] = QVariant::fromValue(QDBusObjectPath("/"));
    // 2020-09-13 12:26:40 to 13:26:40 UTC.
    data.properties[kWlan0Dhcp]["Options"] = QVariantMap{{"dhcp_server_identifier", "10.0.0.254"},
                                                         {"dhcp_lease_time", "3600"},
                                                         {"expiry", "1600003600"},
                                                         {"ip_address", "10.0.0.23"},
                                                         {"domain_name_servers", "10.0.0.254"}};
    DnsEntries dns = {{0, 2, QByteArray("\x01\x01\x01\x01", 4)},
                      {3, 10, QByteArray(16, '\x20')},
                      {3, 2, QByteArray("\x08\x08\x04\x04", 4)},
                      {2, 2, QByteArray("\x01\x01\x01\x01", 4)}};
    data.properties["/org/freedesktop/resolve1"]["DNS"] = QVariant::fromValue(dns);
    return data;
}

// Three adapters with an old lease each in the dhclient database, all obtained 12 hours
// before they expire at 2023-11-16 12:00:00 UTC; resolv.conf names only the local stub, whose
// upstream file names 9.9.9.9.
class FixtureMachine {
  public:
    FixtureMachine() {
        QByteArray leases;
        int ifindex = 2;
        for (const auto& [name, address] :
             {std::pair{"eth0", "192.168.1.20"}, std::pair{"wlan0", "10.0.0.23"},
              std::pair{"usb0", "172.16.0.5"}}) {
            const QString dir = QStringLiteral("sys/class/net/") + name + "/";
            Write(dir + "ifindex", QByteArray::number(ifindex++) + "\n");
            Write(dir + "type", "1\n");
            Write(dir + "address", "52:54:00:ab:cd:0" + QByteArray::number(ifindex) + "\n");
            leases += QByteArray("lease {\n  interface \"") + name + "\";\n  fixed-address " +
                      address +
                      ";\n  option dhcp-lease-time 43200;\n"
                      "  option dhcp-server-identifier 192.168.9.9;\n"
                      "  expire epoch 1700136000;\n}\n";
        }
        Write("var/lib/dhcp/dhclient.leases", leases);
        Write("etc/resolv.conf", "nameserver 127.0.0.53\n");
        Write("run/systemd/resolve/resolv.conf", "nameserver 9.9.9.9\n");
    }

    LocalMachine Machine() const {
        return {root.path().toStdString(),
                [] {
                    return std::vector<InterfaceAddress>{
                        {"eth0", "192.168.1.20", "255.255.255.0"},
                        {"wlan0", "10.0.0.23", "255.255.255.0"},
                        {"usb0", "172.16.0.5", "255.255.0.0"},
                    };
                },
                [] { return std::optional<std::string>("fixture-host"); }};
    }

  private:
    void Write(const QString& relative, const QByteArray& text) {
        WriteFixtureFile(root.filePath(relative), text);
    }

    QTemporaryDir root;
};

QString Field(const QWidget& page, const QString& name) {
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->accessibleName() == name) return label->text();
    }
    return "(no field " + name + ")";
}

QStringList DnsList(const QWidget& page) {
    const QAbstractItemModel* dns = nullptr;
    for (const QListView* list : page.findChildren<QListView*>()) {
        if (list->accessibleName() == "DNS Servers:") dns = list->model();
    }
    if (!dns) return {"(no DNS list)"};
    const QAbstractItemModel& model = *dns;
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(model.index(row, 0).data().toString());
    }
    return texts;
}

// What the lease files say of every adapter.
const QStringList kFileLease = {"192.168.9.9", "Thu Nov 16 00:00:00 2023\n",
                                "Thu Nov 16 12:00:00 2023\n"};

}  // namespace

class LocalInfoServicesTest : public QObject {
    Q_OBJECT

    const LanguageTable english = LanguageTable::FromEnglishFile();

    std::unique_ptr<CLocalInfoPage> InitPage(const FixtureMachine& fixture,
                                             const QDBusConnection& bus) {
        auto page = std::make_unique<CLocalInfoPage>();
        page->DiscoverySocket().SetDestination(QHostAddress(QStringLiteral("127.0.0.3")), 9);
        page->SetLanguageTable(english);
        page->SetLocalMachine(fixture.Machine());
        page->SetServiceBus(bus);
        page->InitPage();
        return page;
    }

    static QStringList Lease(CLocalInfoPage& page, const QString& adapter) {
        auto* box = page.findChild<QComboBox*>();
        box->setCurrentIndex(box->findText(adapter));
        return {Field(page, "DHCP Server:"), Field(page, "Lease Obtained:"),
                Field(page, "Lease Expires:")};
    }

    // A bus of the test's own for the page, gone with its name.
    struct PageBus {
        explicit PageBus(const QString& address)
            : bus(QDBusConnection::connectToBus(address, QStringLiteral("page"))) {}
        ~PageBus() { QDBusConnection::disconnectFromBus(QStringLiteral("page")); }
        QDBusConnection bus;
    };

  private slots:
    void initTestCase() {
        qDBusRegisterMetaType<DnsEntry>();
        qDBusRegisterMetaType<DnsEntries>();
        // Far from UTC, so that lease times shown in local time would differ.
        qputenv("TZ", "Asia/Tokyo");
        tzset();
    }

    void servicesShowTheirLeaseAndServers_data() {
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QStringList>("lease");
        QTest::newRow("leased by the service")
            << "wlan0"
            << QStringList{"10.0.0.254", "Sun Sep 13 12:26:40 2020\n",
                           "Sun Sep 13 13:26:40 2020\n"};
        QTest::newRow("managed without DHCP") << "eth0" << kFileLease;
        QTest::newRow("not managed") << "usb0" << kFileLease;
    }

    void servicesShowTheirLeaseAndServers() {
        QFETCH(QString, adapter);
        QFETCH(QStringList, lease);
        PrivateBus daemon;
        QVERIFY(!daemon.address.isEmpty());
        FakeServices services(daemon.address, ManagedMachine(), {kNetworkManager, kResolved});
        PageBus bus(daemon.address);
        QVERIFY(bus.bus.isConnected());
        FixtureMachine fixture;
        const auto page = InitPage(fixture, bus.bus);
        QCOMPARE(Lease(*page, adapter), lease);
        QCOMPARE(DnsList(*page), QStringList({"1.1.1.1", "8.8.4.4"}));
    }

    void withoutTheServicesTheFilesAreRead() {
        PrivateBus daemon;
        QVERIFY(!daemon.address.isEmpty());
        PageBus bus(daemon.address);
        FixtureMachine fixture;
        const auto page = InitPage(fixture, bus.bus);
        QCOMPARE(Lease(*page, "wlan0"), kFileLease);
        QCOMPARE(DnsList(*page), QStringList{"9.9.9.9"});

        // No bus at all is the same.
        const auto unbussed = InitPage(fixture, QDBusConnection(QStringLiteral("no-such-bus")));
        QCOMPARE(Lease(*unbussed, "wlan0"), kFileLease);
        QCOMPARE(DnsList(*unbussed), QStringList{"9.9.9.9"});
    }

    // Services that take the calls and never answer hold the page only for the short wait of
    // each call, not the bus's default of 25 seconds; the files fill the fields.
    void servicesThatNeverAnswerLeaveTheFiles() {
        PrivateBus daemon;
        QVERIFY(!daemon.address.isEmpty());
        ServiceData silent = ManagedMachine();
        silent.silent = true;
        FakeServices services(daemon.address, silent, {kNetworkManager, kResolved});
        PageBus bus(daemon.address);
        FixtureMachine fixture;
        QElapsedTimer elapsed;
        elapsed.start();
        const auto page = InitPage(fixture, bus.bus);
        QCOMPARE(Lease(*page, "wlan0"), kFileLease);
        QCOMPARE(DnsList(*page), QStringList{"9.9.9.9"});
        QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
    }
};

QTEST_MAIN(LocalInfoServicesTest)
#include "LocalInfoServicesTest.moc"
