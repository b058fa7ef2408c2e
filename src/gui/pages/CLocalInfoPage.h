#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDBusConnection>

#include <QStringListModel>
#include <QTimer>
#include <QWidget>

#include "core/net/LocalInfo.h"
#include "core/net/LocalMachine.h"
#include "gui/net/CDiscoverySocket.h"
#include "gui/rows/TextTableModel.h"

class LanguageTable;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class ReportListView;

// The "Network Infomation" tab: on the left the routers that answered the last discovery,
// with Refresh; on the right the host name, the DNS servers and, for the adapter chosen in
// the adapter box, its MAC address, first address and mask, first default gateway and DHCP
// lease. The machine's data is read at InitPage and on each choice of adapter, never by
// itself: from the files, and the DHCP lease and DNS servers from the services that keep
// them in memory where those run.
class CLocalInfoPage : public QWidget {
    Q_OBJECT
  public:
    // Discoveries are spaced this far apart, so that pressing Refresh again and again does
    // not flood the LAN with broadcasts and empty the list before the answers are in.
    static constexpr int kDiscoverySpacingMs = 3000;

    explicit CLocalInfoPage(QWidget* parent = nullptr);

    // Both before InitPage. The table is not owned and must outlive the page.
    void SetLanguageTable(const LanguageTable& table) { language = &table; }
    void SetLocalMachine(LocalMachine machine) { this->machine = std::move(machine); }
    // The bus on which the machine's network services publish their leases and DNS servers;
    // the system bus unless set (tests give a bus of their own).
    void SetServiceBus(const QDBusConnection& bus) { serviceBus = bus; }

    // Where the discovery requests go; set its destination before InitPage to send them
    // anywhere but the LAN's broadcast address.
    CDiscoverySocket& DiscoverySocket() { return discoverySocket; }
    // Marks each router found whether it has sent syslog to this monitor since it started.
    void SetLoggingHere(std::function<bool(const std::string& address)> loggingHere);
    // Looks again at every router listed, as when one has started logging here.
    void ShowLoggingHere();

    // Sets the texts, starts the first discovery and shows the first adapter. Once.
    void InitPage();

  private:
    void BuildControls();
    QWidget* BuildRouterGroup();
    QWidget* BuildAdapterGroup();
    QLabel* AddValueField();
    QString Text(std::string_view key) const;
    void SetTexts();
    void StartDiscovery();
    void FillAdapterBox(const std::vector<Adapter>& adapters);
    void ShowAdapter();
    void ShowAdapterView(const AdapterView& view);
    void ShowNetworkParameters();
    QDBusConnection ServiceBus() const;

    const LanguageTable* language;
    LocalMachine machine;
    std::optional<QDBusConnection> serviceBus;
    std::function<bool(const std::string& address)> isLoggingHere;
    CDiscoverySocket discoverySocket;
    TextTableModel routers;
    QStringListModel dnsServers;
    QTimer discoverySpacing;
    bool canDiscover = false;

    QGroupBox* routerGroup;
    ReportListView* routerList;
    QPushButton* refreshButton;
    QLabel* hostNameLabel;
    QLabel* hostName;
    QLabel* adapterLabel;
    QComboBox* adapterBox;
    QGroupBox* adapterGroup;
    QLabel* macLabel;
    QLabel* mac;
    QLabel* ipLabel;
    QLabel* ip;
    QLabel* maskLabel;
    QLabel* mask;
    QLabel* dnsLabel;
    QListView* dnsList;
    QLabel* gatewayLabel;
    QLabel* gateway;
    QLabel* dhcpServerLabel;
    QLabel* dhcpServer;
    QLabel* obtainedLabel;
    QLabel* obtained;
    QLabel* expiresLabel;
    QLabel* expires;
};
