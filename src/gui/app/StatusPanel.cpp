#include "gui/app/StatusPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <algorithm>

#include "core/types/RouterStatus.h"
#include "gui/widgets/LanguageText.h"
#include "gui/widgets/ReadableOn.h"

namespace {

// The model line is drawn in red, as far as the background lets red be read.
const QColor kModelColour(255, 0, 0);

// The longest texts the values usually show: an address, a 32-bit counter, an ADSL line's
// state. Longer ones are cut rather than widen the window.
constexpr const char* kWidestAddress = "255.255.255.255";
constexpr const char* kWidestCounter = "4294967295";
constexpr const char* kWidestLineState = "SHOWTIME";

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

// Room for `text` in the value field, with its frame and a blank on each side.
int ValueWidth(const QLabel& value, const char* text) {
    const QFontMetrics metrics = value.fontMetrics();
    return metrics.horizontalAdvance(QLatin1String(text)) +
           2 * (value.frameWidth() + metrics.averageCharWidth());
}

QString Text(const std::string& value) {
    return FromCp1252(value);
}

}  // namespace

StatusPanel::StatusPanel(const LanguageTable& table, QObject* parent)
    : QObject(parent), language(table) {
    modelLine = new QLabel;
    modelLine->setObjectName("modelLine");
    modelLine->setTextFormat(Qt::PlainText);
    modelLine->setAlignment(Qt::AlignCenter);
    modelLine->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // As wide as the router box above it, whatever model a router names.
    modelLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lanGroup = BuildLanGroup();
    wanGroup = BuildWanGroup();
    adslGroup = BuildAdslGroup();
    ApplyColours();
    // The group's palette is never set here, so it changes only with the window's or the
    // application's.
    lanGroup->installEventFilter(this);
}

QLabel* StatusPanel::Value(const char* name, const char* widest) {
    auto* value = new QLabel("...");
    value->setObjectName(name);
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignCenter);
    value->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A width of its own that its texts never change: counters grow every few seconds.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setMinimumWidth(ValueWidth(*value, widest));
    values.push_back(value);
    return value;
}

void StatusPanel::ApplyColours() {
    // The values take the palette's link colour, the model line keeps its red, both made
    // readable on the window's background.
    const QPalette& palette = lanGroup->palette();
    const QColor valueColour = ReadableOn(palette, palette.color(QPalette::Link));
    for (QLabel* value : values) SetEnabledTextColour(*value, valueColour);
    SetEnabledTextColour(*modelLine, ReadableOn(palette, kModelColour));
}

bool StatusPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        ApplyColours();
    }
    return QObject::eventFilter(watched, event);
}

QLabel* StatusPanel::Label(const char* key) {
    auto* label = new QLabel(LanguageText(language, key));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QGroupBox* StatusPanel::BuildLanGroup() {
    auto* group = new QGroupBox(LanguageText(language, "LAN_Status"));
    auto* grid = new QGridLayout(group);
    lanTx = Value("lanTxValue", kWidestCounter);
    lanRx = Value("lanRxValue", kWidestCounter);
    grid->addWidget(Label("LAN_Tx_Pkt"), 0, 0);
    grid->addWidget(Label("LAN_Rx_Pkt"), 0, 1);
    grid->addWidget(lanTx, 1, 0);
    grid->addWidget(lanRx, 1, 1);
    return group;
}

QGroupBox* StatusPanel::BuildWanGroup() {
    auto* group = new QGroupBox(LanguageText(language, "WAN_Status"));
    auto* grid = new QGridLayout(group);
    wanGatewayLabel = Label("WAN_GWIP");
    wanGatewayLabel->setObjectName("wanGatewayLabel");
    wanIpLabel = Label("WAN_IP");
    wanIpLabel->setObjectName("wanIpLabel");
    // Room for the addressing modes the labels name once a status arrives.
    for (QLabel* label : {wanGatewayLabel, wanIpLabel}) {
        int widest = 0;
        for (const char* mode : {"PPPoE", "DHCP", ""}) {
            const QString text = QString("%1 (%2)").arg(label->text(), WanModeText(mode));
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(text));
        }
        label->setMinimumWidth(widest);
    }
    wanGateway = Value("wanGatewayValue", kWidestAddress);
    wanTxPackets = Value("wanTxPacketsValue", kWidestCounter);
    wanRxRate = Value("wanRxRateValue", kWidestCounter);
    wanIp = Value("wanIpValue", kWidestAddress);
    wanRxPackets = Value("wanRxPacketsValue", kWidestCounter);
    wanTxRate = Value("wanTxRateValue", kWidestCounter);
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
    for (int i = 0; i < 6; ++i) {
        adslValues[i] = Value(names[i], kWidestLineState);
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
