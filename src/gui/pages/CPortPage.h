#pragma once

#include <QTimer>
#include <QWidget>

#include <filesystem>

#include "gui/rows/TextTableModel.h"

class LanguageTable;
class QLabel;
class ReportListView;

// The "Net State" tab: this machine's IPv4 TCP connections (local address and port, foreign
// end, state) and UDP endpoints (local address and port). Both lists are rebuilt from the
// kernel's tables at InitPage and then every 15 seconds, whether the tab shows or not.
class CPortPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kRefreshPeriodMs = 15000;

    explicit CPortPage(QWidget* parent = nullptr);

    // Both before InitPage. The table is not owned and must outlive the page.
    void SetLanguageTable(const LanguageTable& table) { language = &table; }
    // The root under which proc/net/{tcp,udp} are read; this machine's unless set.
    void SetSystemRoot(std::filesystem::path root) { systemRoot = std::move(root); }

    // Sets the texts, fills both lists and starts the refresh. Once.
    void InitPage();

    void RefreshTcpTable();
    void RefreshUdpTable();

  private:
    QString Text(std::string_view key) const;

    const LanguageTable* language;
    std::filesystem::path systemRoot = "/";
    TextTableModel tcpRows;
    TextTableModel udpRows;
    QTimer refreshTimer;

    QLabel* tcpLabel;
    QLabel* udpLabel;
    ReportListView* tcpList;
    ReportListView* udpList;
};
