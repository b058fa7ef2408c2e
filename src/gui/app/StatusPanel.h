#pragma once

#include <QObject>
#include <array>

class LanguageTable;
class QGroupBox;
class QLabel;
struct RouterStatus;

// The displayed router's status as the main window shows it: the model line, the LAN and
// WAN groups above the log pages and the ADSL group below them. The main window places the
// widgets; the panel keeps their texts.
class StatusPanel : public QObject {
    Q_OBJECT
  public:
    StatusPanel(const LanguageTable& language, QObject* parent = nullptr);

    QLabel* ModelLine() const { return modelLine; }
    QGroupBox* LanGroup() const { return lanGroup; }
    QGroupBox* WanGroup() const { return wanGroup; }
    QGroupBox* AdslGroup() const { return adslGroup; }

    // Rewrites the panel from the displayed router's status.
    void Show(const RouterStatus& status);

  private:
    QGroupBox* BuildLanGroup();
    QGroupBox* BuildWanGroup();
    QGroupBox* BuildAdslGroup();
    QLabel* Label(const char* key);
    QString WanModeText(const std::string& mode) const;

    const LanguageTable& language;
    QLabel* modelLine;
    QLabel* lanTx;
    QLabel* lanRx;
    QLabel* wanGatewayLabel;
    QLabel* wanIpLabel;
    QLabel* wanGateway;
    QLabel* wanTxPackets;
    QLabel* wanRxRate;
    QLabel* wanIp;
    QLabel* wanRxPackets;
    QLabel* wanTxRate;
    std::array<QLabel*, 6> adslValues{};
    QGroupBox* lanGroup;
    QGroupBox* wanGroup;
    QGroupBox* adslGroup;
};
