/*
 * Builds the model line and the LAN, WAN and ADSL groups once, then rewrites their texts from each
 * router status it is given. The constructor creates the widgets and keeps pointers to those that
 * change, so Show only sets texts and the enabled state and never rebuilds a layout. Titles come
 * from the language table, while values are the status strings converted from code page 1252.
 */
#include "app/StatusPanel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>

#include "store/RouterStatus.h"
#include "widgets/LanguageText.h"

namespace {

// Status values are drawn in blue, the model line in red.
const QColor kValueColour(50, 50, 255);
const QColor kModelColour(255, 0, 0);

// Colours the text only while the label is enabled: the palette's disabled group keeps the
// style's greyed text, which a style sheet colour would override in every state.
void SetEnabledTextColour(QLabel& label, const QColor& colour) {
    // This is a copy of the label's palette, so the changes take effect only through setPalette.
    // Active and Inactive are both set to keep the colour when the window loses focus.
    QPalette palette = label.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label.setPalette(palette);
}

QLabel* Value(const char* name) {
    auto* value = new QLabel("...");
    value->setObjectName(name);
    // QLabel's default format guesses rich text from the content, so a value that looks like
    // markup would be rendered instead of shown as it came.
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignCenter);
    value->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetEnabledTextColour(*value, kValueColour);
    value->setMinimumWidth(70);
    return value;
}

QString Text(const std::string& value) {
    return FromCp1252(value);
}

}  // namespace

StatusPanel::StatusPanel(const LanguageTable& table, QObject* parent)
    : QObject(parent), language(table) {
    // Created without a parent, like the three groups below: Qt deletes them only once a layout or
    // widget has adopted them.
    modelLine = new QLabel;
    modelLine->setObjectName("modelLine");
    modelLine->setTextFormat(Qt::PlainText);
    modelLine->setAlignment(Qt::AlignCenter);
    modelLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SetEnabledTextColour(*modelLine, kModelColour);
    lanGroup = BuildLanGroup();
    wanGroup = BuildWanGroup();
    adslGroup = BuildAdslGroup();
}

QLabel* StatusPanel::Label(const char* key) {
    auto* label = new QLabel(LanguageText(language, key));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QGroupBox* StatusPanel::BuildLanGroup() {
    auto* group = new QGroupBox(LanguageText(language, "LAN_Status"));
    // Constructed on the group, the grid hands it every widget added, so the labels not kept in
    // members are deleted with it.
    auto* grid = new QGridLayout(group);
    lanTx = Value("lanTxValue");
    lanRx = Value("lanRxValue");
    grid->addWidget(Label("LAN_Tx_Pkt"), 0, 0);
    grid->addWidget(Label("LAN_Rx_Pkt"), 0, 1);
    grid->addWidget(lanTx, 1, 0);
    grid->addWidget(lanRx, 1, 1);
    return group;
}

QGroupBox* StatusPanel::BuildWanGroup() {
    auto* group = new QGroupBox(LanguageText(language, "WAN_Status"));
    auto* grid = new QGridLayout(group);
    // These two captions are kept, unlike the others, because Show appends the connection mode to
    // them. Each caption sits in the row directly above its value.
    wanGatewayLabel = Label("WAN_GWIP");
    wanGatewayLabel->setObjectName("wanGatewayLabel");
    wanIpLabel = Label("WAN_IP");
    wanIpLabel->setObjectName("wanIpLabel");
    wanGateway = Value("wanGatewayValue");
    wanTxPackets = Value("wanTxPacketsValue");
    wanRxRate = Value("wanRxRateValue");
    wanIp = Value("wanIpValue");
    wanRxPackets = Value("wanRxPacketsValue");
    wanTxRate = Value("wanTxRateValue");
    grid->addWidget(wanGatewayLabel, 0, 0);
    grid->addWidget(Label("WAN_Tx_Pkt"), 0, 1);
    grid->addWidget(Label("WAN_Rx_Rate"), 0, 2);
    grid->addWidget(wanGateway, 1, 0);
    grid->addWidget(wanTxPackets, 1, 1);
    grid->addWidget(wanRxRate, 1, 2);
    grid->addWidget(wanIpLabel, 2, 0);
    grid->addWidget(Label("WAN_Rx_Pkt"), 2, 1);
    grid->addWidget(Label("WAN_Tx_Rate"), 2, 2);
    grid->addWidget(wanIp, 3, 0);
    grid->addWidget(wanRxPackets, 3, 1);
    grid->addWidget(wanTxRate, 3, 2);
    return group;
}

QGroupBox* StatusPanel::BuildAdslGroup() {
    auto* group = new QGroupBox(LanguageText(language, "ADSL_Status"));
    group->setObjectName("adslGroup");
    auto* grid = new QGridLayout(group);
    const char* const keys[] = {"ADSL_Mode",    "ADSL_State", "ADSL_UpSpeed",
                                "ADSL_DnSpeed", "ADSL_SNR",   "ADSL_Loop"};
    const char* const names[] = {"adslModeValue",      "adslStateValue", "adslUpSpeedValue",
                                 "adslDownSpeedValue", "adslSnrValue",   "adslLoopValue"};
    // The index ties a caption, an object name and a grid column together, and Show fills the
    // values by the same index. Reordering one list means reordering all three, or values land
    // under the wrong captions.
    for (int i = 0; i < 6; ++i) {
        adslValues[i] = Value(names[i]);
        grid->addWidget(Label(keys[i]), 0, i);
        grid->addWidget(adslValues[i], 1, i);
    }
    // The group stays grey until a router with an ADSL line is shown.
    group->setEnabled(false);
    return group;
}

// PPPoE is tested first, so it wins if both words occur. Anything unmatched falls through to the
// static text: "DHCP Client" gives the DHCP text, but "dhcp" or an empty mode gives the static
// one.
QString StatusPanel::WanModeText(const std::string& mode) const {
    // Case-sensitive, as the routers spell it.
    if (mode.find("PPPoE") != std::string::npos) return "PPPoE";
    if (mode.find("DHCP") != std::string::npos) return LanguageText(language, "DHCP_Client");
    return LanguageText(language, "Static_IP");
}

void StatusPanel::Show(const RouterStatus& status) {
    modelLine->setText(Text(status.modelName));
    lanTx->setText(Text(status.lan.txPackets));
    lanRx->setText(Text(status.lan.rxPackets));
    wanGateway->setText(Text(status.wan.gatewayIp));
    wanTxPackets->setText(Text(status.wan.txPackets));
    wanRxRate->setText(Text(status.wan.rxRate));
    wanIp->setText(Text(status.wan.ipAddress));

    const QString mode = WanModeText(status.wan.mode);
    // Built from the table's caption each time, not from the label's current text, so modes don't
    // pile up over repeated calls. Both arguments go into one arg call, so a percent sequence in
    // the caption is not taken for a placeholder.
    wanIpLabel->setText(QString("%1 (%2)").arg(LanguageText(language, "WAN_IP"), mode));
    wanGatewayLabel->setText(QString("%1 (%2)").arg(LanguageText(language, "WAN_GWIP"), mode));

    wanRxPackets->setText(Text(status.wan.rxPackets));
    wanTxRate->setText(Text(status.wan.txRate));

    adslGroup->setEnabled(status.adsl.present != 0);
    // Without an ADSL line the values keep the last texts, greyed.
    if (!status.adsl.present) return;
    // Pointers avoid copying the strings. The order must match the captions in BuildAdslGroup:
    // index 4 is the SNR margin, under ADSL_SNR.
    const std::string* texts[] = {&status.adsl.mode,      &status.adsl.state,
                                  &status.adsl.upSpeed,   &status.adsl.downSpeed,
                                  &status.adsl.snrMargin, &status.adsl.loopAtten};
    for (int i = 0; i < 6; ++i) adslValues[i]->setText(Text(*texts[i]));
}
