#pragma once

#include <QObject>
#include <array>
#include <vector>

class LanguageTable;
class QGroupBox;
class QLabel;
struct RouterStatus;

// The displayed router's status as the main window shows it: the model line, the LAN and
// WAN groups above the log pages and the ADSL group below them. The main window places the
// widgets; the panel keeps their texts, and their colours readable on the palette in use.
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

  protected:
    // Colours the texts anew when the palette or the style changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QGroupBox* BuildLanGroup();
    QGroupBox* BuildWanGroup();
    QGroupBox* BuildAdslGroup();
    QLabel* Label(const char* key);
    // A value field with room for `widest`.
    QLabel* Value(const char* name, const char* widest);
    void ApplyColours();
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
    std::vector<QLabel*> values;
    QGroupBox* lanGroup;
    QGroupBox* wanGroup;
    QGroupBox* adslGroup;
};
