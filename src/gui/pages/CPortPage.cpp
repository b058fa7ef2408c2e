/*
 * Shows two read-only lists side by side, each fed by a row model that is a member of the page.
 * InitPage sets titles, headers and width rules, fills both lists and only then starts the timer,
 * so the owner supplies the language table and the root before calling it. From then on each tick
 * reads both tables again through the same refresh methods and replaces the models' rows whole.
 */
#include "gui/pages/CPortPage.h"

#include <QGridLayout>
#include <QLabel>

#include "core/net/ProcNetTable.h"
#include "gui/pages/PageControls.h"
#include "gui/pages/ReportListView.h"
#include "gui/widgets/LanguageText.h"

namespace {

// The shares add up to 95 percent: a width of 400 gives 108, 60, 108 and 104, leaving 20 units
// free.
QList<int> TcpColumnWidths(int width) {
    return {width * 27 / 100, width * 15 / 100, width * 27 / 100, width * 26 / 100};
}

// A width of 200 gives 120 and 55, leaving 25 units free.
QList<int> UdpColumnWidths(int width) {
    return {width * 6 / 10, width * 3 / 10 - 5};
}

// The kernel's tables come sorted ascending and each row goes in at the top, so the lists
// show them last row first.
template <typename Row, typename Texts>
std::vector<QStringList> LastRowFirst(const std::vector<Row>& table, Texts texts) {
    std::vector<QStringList> rows;
    rows.reserve(table.size());
    for (auto row = table.rbegin(); row != table.rend(); ++row) rows.push_back(texts(*row));
    return rows;
}

}  // namespace

// Language starts at the shared empty table, so Text() has a table to read even when none was set.
CPortPage::CPortPage(QWidget* parent)
    : QWidget(parent), language(&NoLanguageTable()), refreshTimer(this) {
    refreshTimer.setObjectName("refreshTimer");
    refreshTimer.setInterval(kRefreshPeriodMs);
    connect(&refreshTimer, &QTimer::timeout, this, [this] {
        RefreshTcpTable();
        RefreshUdpTable();
    });

    tcpLabel = NewPlainLabel(this);
    udpLabel = NewPlainLabel(this);
    tcpList = new ReportListView(this);
    udpList = new ReportListView(this);
    tcpList->setModel(&tcpRows);
    udpList->setModel(&udpRows);
    auto* layout = new QGridLayout(this);
    layout->addWidget(tcpLabel, 0, 0);
    layout->addWidget(udpLabel, 0, 1);
    layout->addWidget(tcpList, 1, 0);
    layout->addWidget(udpList, 1, 1);
    // The dialog gave the TCP list 272 and the UDP list 128 of the page's 400 units.
    layout->setColumnStretch(0, 272);
    layout->setColumnStretch(1, 128);
}

QString CPortPage::Text(std::string_view key) const {
    return LanguageText(*language, key);
}

void CPortPage::InitPage() {
    tcpLabel->setText(Text("TCP_Port"));
    udpLabel->setText(Text("UDP_Port"));
    tcpList->setAccessibleName(tcpLabel->text());
    udpList->setAccessibleName(udpLabel->text());
    udpRows.SetHeaders({Text("NS_IP"), Text("NS_Port")});
    udpList->SetWidthRule(UdpColumnWidths);
    tcpRows.SetHeaders({Text("NS_IP"), Text("NS_Port"), Text("NS_Remoteside"), Text("NS_State")});
    tcpList->SetWidthRule(TcpColumnWidths);
    RefreshTcpTable();
    RefreshUdpTable();
    // Started after the first fill, so the next read comes one full period later.
    refreshTimer.start();
}

void CPortPage::RefreshTcpTable() {
    // A table that cannot be read leaves the list empty until the next refresh.
    tcpRows.SetRows(LastRowFirst(ReadTcpTable(systemRoot), [this](const TcpRow& row) {
        // The state is looked up by its key on each refresh; the other cells are shown as read.
        return QStringList{QString::fromStdString(row.localAddress),
                           QString::fromStdString(row.localPort),
                           QString::fromStdString(row.foreign), Text(row.stateKey)};
    }));
}

void CPortPage::RefreshUdpTable() {
    udpRows.SetRows(LastRowFirst(ReadUdpTable(systemRoot), [](const UdpRow& row) {
        return QStringList{QString::fromStdString(row.localAddress),
                           QString::fromStdString(row.localPort)};
    }));
}
