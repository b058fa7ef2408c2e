#include "gui/pages/CLocalInfoPage.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/net/Adapters.h"
#include "core/net/ListBoxOrder.h"
#include "gui/netinfo/NetworkManagerClient.h"
#include "gui/netinfo/ResolvedClient.h"
#include "gui/pages/PageControls.h"
#include "gui/pages/ReportListView.h"
#include "gui/widgets/LanguageText.h"

namespace {

// What a value field shows before anything is known of the adapter.
constexpr const char* kUnknown = "...";

const AdapterView kUnknownAdapter{kUnknown, kUnknown, kUnknown, kUnknown,
                                  kUnknown, kUnknown, kUnknown};

// The widest text of `length` characters, each one of `characters`, every `groupLength`
// of them followed by a `separator` but the last: the most room an address (or a mask) or a
// MAC address in the form the list shows it can take.
int WidestText(const QFontMetrics& metrics, QLatin1String characters, int groupLength, int groups,
               QChar separator) {
    int widest = 0;
    for (const QChar character : characters) {
        widest = std::max(widest, metrics.horizontalAdvance(character));
    }
    return groups * groupLength * widest + (groups - 1) * metrics.horizontalAdvance(separator);
}

int WidestAddress(const QFontMetrics& metrics) {
    return WidestText(metrics, QLatin1String("0123456789"), 3, 4, QLatin1Char('.'));
}

int WidestMac(const QFontMetrics& metrics) {
    return WidestText(metrics, QLatin1String("0123456789ABCDEF"), 2, 6, QLatin1Char('-'));
}

// Address and mask are as wide as the widest address and MAC as a whole MAC address, however
// narrow the list; where there is room, address and mask take four tenths each, and the last
// column, whether the router logs here, its title. The last column takes what is left and
// reaches to the list's right edge: it gives way first, as it names no router.
ReportListView::WidthRule RouterColumnWidths(int addressWidth, int macWidth, int lastWidth) {
    return [addressWidth, macWidth, lastWidth](int width) {
        const int shared =
            std::max(addressWidth, std::min(width * 4 / 10, (width - macWidth - lastWidth) / 2));
        return QList<int>{shared, shared, macWidth, std::max(0, width - 2 * shared - macWidth)};
    };
}

}  // namespace

CLocalInfoPage::CLocalInfoPage(QWidget* parent)
    : QWidget(parent), language(&NoLanguageTable()), discoverySpacing(this) {
    // A socket that cannot be opened is not reported: its requests fail, the list stays empty.
    discoverySocket.Open();
    discoverySocket.SetRouterList(&routers);
    discoverySpacing.setObjectName("discoverySpacing");
    discoverySpacing.setSingleShot(true);
    discoverySpacing.setInterval(kDiscoverySpacingMs);
    connect(&discoverySpacing, &QTimer::timeout, this, [this] { canDiscover = true; });
    BuildControls();
}

// ---- Controls ------------------------------------------------------------------------------

void CLocalInfoPage::BuildControls() {
    auto* right = new QVBoxLayout;
    auto* top = new QGridLayout;
    hostNameLabel = NewPlainLabel(this);
    hostName = AddValueField();
    adapterLabel = NewPlainLabel(this);
    adapterBox = new QComboBox(this);
    adapterBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(adapterBox, &QComboBox::currentIndexChanged, this, &CLocalInfoPage::ShowAdapter);
    top->addWidget(hostNameLabel, 0, 0);
    top->addWidget(hostName, 0, 1);
    top->addWidget(adapterLabel, 1, 0);
    top->addWidget(adapterBox, 1, 1, 1, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    right->addLayout(top);
    right->addWidget(BuildAdapterGroup(), 1);

    auto* layout = new QHBoxLayout(this);
    // Half the page for the routers found: their addresses and MAC addresses show whole.
    layout->addWidget(BuildRouterGroup(), 1);
    layout->addLayout(right, 1);
}

QWidget* CLocalInfoPage::BuildRouterGroup() {
    routerGroup = new QGroupBox(this);
    routerList = new ReportListView(routerGroup);
    routerList->setModel(&routers);
    refreshButton = new QPushButton(routerGroup);
    connect(refreshButton, &QPushButton::clicked, this, &CLocalInfoPage::StartDiscovery);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(refreshButton);
    auto* layout = new QVBoxLayout(routerGroup);
    layout->addWidget(routerList);
    layout->addLayout(buttons);
    return routerGroup;
}

QWidget* CLocalInfoPage::BuildAdapterGroup() {
    adapterGroup = new QGroupBox(this);
    auto* grid = new QGridLayout(adapterGroup);
    const auto addLabel = [grid](QLabel*& label, int row, int column) {
        label = NewPlainLabel(grid->parentWidget());
        grid->addWidget(label, row, column, Qt::AlignLeft | Qt::AlignTop);
    };
    addLabel(macLabel, 0, 0);
    addLabel(ipLabel, 1, 0);
    addLabel(maskLabel, 2, 0);
    addLabel(dnsLabel, 3, 0);
    addLabel(gatewayLabel, 0, 2);
    addLabel(dhcpServerLabel, 1, 2);
    addLabel(obtainedLabel, 2, 2);
    addLabel(expiresLabel, 3, 2);
    mac = AddValueField();
    ip = AddValueField();
    mask = AddValueField();
    gateway = AddValueField();
    dhcpServer = AddValueField();
    obtained = AddValueField();
    expires = AddValueField();
    dnsList = new QListView(adapterGroup);
    dnsList->setModel(&dnsServers);
    dnsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for a few servers; more scroll.
    dnsList->setFixedHeight(dnsList->fontMetrics().lineSpacing() * 4 + 2 * dnsList->frameWidth());
    grid->addWidget(mac, 0, 1);
    grid->addWidget(ip, 1, 1);
    grid->addWidget(mask, 2, 1);
    grid->addWidget(dnsList, 3, 1, Qt::AlignTop);
    grid->addWidget(gateway, 0, 3);
    grid->addWidget(dhcpServer, 1, 3);
    grid->addWidget(obtained, 2, 3);
    grid->addWidget(expires, 3, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    return adapterGroup;
}

QLabel* CLocalInfoPage::AddValueField() {
    QLabel* value = NewPlainLabel(this);
    value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    value->setAlignment(Qt::AlignCenter);
    // A blank between the text and the frame, also where the field is as narrow as its text.
    value->setMargin(2);
    value->setText(kUnknown);
    return value;
}

QString CLocalInfoPage::Text(std::string_view key) const {
    return LanguageText(*language, key);
}

void CLocalInfoPage::SetTexts() {
    routerGroup->setTitle(Text("On_Line_Router"));
    refreshButton->setText(Text("Refresh_Btn"));
    hostNameLabel->setText(Text("Host_Name"));
    adapterLabel->setText(Text("NIC_Description"));
    macLabel->setText(Text("MAC"));
    ipLabel->setText(Text("IP"));
    maskLabel->setText(Text("MASK"));
    dnsLabel->setText(Text("DNS"));
    gatewayLabel->setText(Text("Default_Gateway"));
    dhcpServerLabel->setText(Text("DHCP_Server"));
    obtainedLabel->setText(Text("Obtained"));
    expiresLabel->setText(Text("Expires"));
    adapterGroup->setTitle(Text("NIC_Information"));

    // Each control and value field is known to screen readers by the label beside it.
    routerList->setAccessibleName(routerGroup->title());
    refreshButton->setAccessibleName(refreshButton->text());
    hostName->setAccessibleName(hostNameLabel->text());
    adapterBox->setAccessibleName(adapterLabel->text());
    adapterBox->view()->setAccessibleName(adapterLabel->text());
    mac->setAccessibleName(macLabel->text());
    ip->setAccessibleName(ipLabel->text());
    mask->setAccessibleName(maskLabel->text());
    dnsList->setAccessibleName(dnsLabel->text());
    gateway->setAccessibleName(gatewayLabel->text());
    dhcpServer->setAccessibleName(dhcpServerLabel->text());
    obtained->setAccessibleName(obtainedLabel->text());
    expires->setAccessibleName(expiresLabel->text());
}

// ---- Initialisation and discovery ----------------------------------------------------------

void CLocalInfoPage::InitPage() {
    routers.SetHeaders(
        {Text("Talmo_IP"), Text("Talmo_MASK"), Text("Talmo_MAC"), Text("LH_Column")});
    // The item views leave a margin of the focus frame and a pixel on each side of a text; the
    // rule is given the width the rows are drawn in, so that the columns fill it without a
    // scroll bar.
    const int margins = 2 * (routerList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const QFontMetrics rows = routerList->fontMetrics();
    const QFontMetrics titles = routerList->horizontalHeader()->fontMetrics();
    const int addressWidth =
        std::max({WidestAddress(rows), titles.horizontalAdvance(Text("Talmo_IP")),
                  titles.horizontalAdvance(Text("Talmo_MASK"))}) +
        margins;
    const int macWidth =
        std::max(WidestMac(rows), titles.horizontalAdvance(Text("Talmo_MAC"))) + margins;
    routerList->SetWidthRule(
        RouterColumnWidths(addressWidth, macWidth,
                           titles.horizontalAdvance(Text("LH_Column")) + margins),
        ReportListView::WidthOf::Rows);
    canDiscover = true;
    StartDiscovery();
    SetTexts();

    const std::vector<Adapter> adapters = ReadAdapters(machine.interfaceAddresses(), machine.root);
    // Without adapters there is nothing to choose, and the fields keep "...".
    if (adapters.empty()) return;
    FillAdapterBox(adapters);
    ShowAdapter();
}

void CLocalInfoPage::SetLoggingHere(std::function<bool(const std::string& address)> loggingHere) {
    discoverySocket.SetRowNote([this, loggingHere](const std::string& address) {
        return Text(loggingHere(address) ? "LH_Yes" : "LH_No");
    });
    isLoggingHere = std::move(loggingHere);
}

void CLocalInfoPage::ShowLoggingHere() {
    if (!isLoggingHere) return;
    constexpr int kLoggingHereColumn = 3;
    for (int row = 0; row < routers.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < routers.columnCount(); ++column) {
            texts << routers.index(row, column).data().toString();
        }
        const QString now = Text(isLoggingHere(texts[0].toStdString()) ? "LH_Yes" : "LH_No");
        if (texts[kLoggingHereColumn] == now) continue;
        texts[kLoggingHereColumn] = now;
        routers.ReplaceRow(row, texts);
    }
}

void CLocalInfoPage::StartDiscovery() {
    if (!canDiscover) return;
    canDiscover = false;
    routers.Clear();
    discoverySocket.BeginDiscovery();
    discoverySpacing.start();
}

// ---- The adapter and the network parameters ------------------------------------------------

void CLocalInfoPage::FillAdapterBox(const std::vector<Adapter>& adapters) {
    std::vector<std::string> descriptions;
    for (const Adapter& adapter : adapters) descriptions.push_back(adapter.description);
    SortAsListBox(descriptions);
    // Filled once: adapters that come or go later show after a restart.
    const QSignalBlocker quiet(adapterBox);
    for (const std::string& description : descriptions) {
        adapterBox->addItem(QString::fromStdString(description));
    }
    adapterBox->setCurrentIndex(0);
}

void CLocalInfoPage::ShowAdapter() {
    // Read afresh: the addresses, routes and leases may have changed since the box was filled.
    const auto adapter = FindAdapter(ReadAdapters(machine.interfaceAddresses(), machine.root),
                                     adapterBox->currentText().toStdString());
    // An adapter gone since start-up has nothing left to show.
    if (!adapter) {
        ShowAdapterView(kUnknownAdapter);
    } else {
        const auto published = NetworkManagerClient(ServiceBus())
                                   .Dhcp4Lease(QString::fromStdString(adapter->description));
        ShowAdapterView(DescribeAdapter(*adapter, machine.root, published));
    }
    ShowNetworkParameters();
}

void CLocalInfoPage::ShowAdapterView(const AdapterView& view) {
    mac->setText(QString::fromStdString(view.mac));
    ip->setText(QString::fromStdString(view.ip));
    mask->setText(QString::fromStdString(view.mask));
    gateway->setText(QString::fromStdString(view.gateway));
    dhcpServer->setText(QString::fromStdString(view.dhcpServer));
    obtained->setText(QString::fromStdString(view.leaseObtained));
    expires->setText(QString::fromStdString(view.leaseExpires));
}

void CLocalInfoPage::ShowNetworkParameters() {
    // A host name that cannot be read leaves the last one shown.
    if (const auto name = machine.hostName()) hostName->setText(QString::fromStdString(*name));
    const ResolvedClient resolver(ServiceBus());
    std::vector<std::string> servers =
        ReadDnsServers(machine.root, [&resolver] { return resolver.UpstreamServers(); });
    SortAsListBox(servers);
    QStringList texts;
    for (const std::string& server : servers) texts.append(QString::fromStdString(server));
    dnsServers.setStringList(texts);
}

QDBusConnection CLocalInfoPage::ServiceBus() const {
    // Connected only when first asked, so that a page given another bus never opens this one.
    return serviceBus ? *serviceBus : QDBusConnection::systemBus();
}
