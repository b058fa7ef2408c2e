#include "dialogs/CSetupDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>
#include <optional>

#include "dialogs/FieldLabel.h"
#include "dialogs/SetupEntries.h"
#include "settings/TrustedRelayList.h"
#include "widgets/LanguageText.h"

namespace {

// Shown in place of a language text: the language files have no words for this field.
constexpr const char* kTrustedRelaysLabel = "Trusted relays:";
constexpr const char* kTrustedRelaysTip =
    "Dotted addresses separated by commas, such as 192.168.1.2,192.168.1.3. A relay prefix "
    "naming the router that sent a message is believed only from these senders.";

// Dotted text as it is typed: up to four parts of 0 to 255, the last one possibly unfinished.
const QRegularExpression& DottedAddressShape() {
    static const QRegularExpression shape(QStringLiteral(
        "((25[0-5]|2[0-4]\\d|1\\d\\d|\\d\\d?)\\.){0,3}(25[0-5]|2[0-4]\\d|1\\d\\d|\\d\\d?)?"));
    return shape;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* NumberBox(const char* name) {
    auto* box = Named(new QLineEdit, name);
    box->setMaxLength(SetupEntries::kNumberBoxLength);
    return box;
}

QLabel* Label(QWidget* buddy, const QString& text) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    SetFieldLabel(*label, text);
    return label;
}

QString RefusalText(const std::string& malformed) {
    const QString rule = QStringLiteral(
        "Enter each trusted relay as four numbers from 0 to 255 joined by dots, without "
        "leading zeros, and separate the addresses with commas.");
    if (malformed.empty()) {
        return QStringLiteral("The trusted relays hold an empty entry. ") + rule;
    }
    return QStringLiteral("The trusted relay \"%1\" is not an IPv4 address. ")
               .arg(QString::fromStdString(malformed)) +
           rule;
}

}  // namespace

CSetupDlg::CSetupDlg(const LanguageTable& table, QWidget* parent)
    : QDialog(parent),
      backends(LanguageText(table, "Main_Window_Title").toStdString()),
      settings(backends.Registry(), backends.LaunchEntry()) {
    // A failed load leaves the defaults the store starts with.
    settings.Load();
    BuildFields(table);
}

void CSetupDlg::BuildFields(const LanguageTable& table) {
    const QString title = LanguageText(table, "SP_TiTle");
    setWindowTitle(title);
    port = NumberBox("port");
    maxMessages = NumberBox("maxMessages");
    relay = Named(new QCheckBox(LanguageText(table, "SP_Relay")), "relay");
    connect(relay, &QCheckBox::toggled, this, &CSetupDlg::UpdateRelayEnabling);
    relayIP = Named(new QLineEdit, "relayIP");
    relayIP->setValidator(new QRegularExpressionValidator(DottedAddressShape(), relayIP));
    relayIPLabel = Label(relayIP, LanguageText(table, "SP_IP"));
    relayPort = NumberBox("relayPort");
    relayPortLabel = Label(relayPort, LanguageText(table, "SP_Port"));
    trustedRelays = Named(new QLineEdit, "trustedRelays");
    // The stored text and its NUL must leave a byte of the reading buffer to spare.
    trustedRelays->setMaxLength(static_cast<int>(SettingsStore::kTrustedRelaysBufferSize) - 2);
    trustedRelays->setToolTip(QString::fromLatin1(kTrustedRelaysTip));
    launchOnStartup =
        Named(new QCheckBox(LanguageText(table, "SP_OpenWhenStartup")), "launchOnStartup");

    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(port, LanguageText(table, "SP_LogPort")), 0, 0);
    grid->addWidget(port, 1, 0);
    grid->addWidget(Label(maxMessages, LanguageText(table, "SP_MaxMsg")), 2, 0);
    grid->addWidget(maxMessages, 3, 0);
    grid->addWidget(relay, 0, 1, 1, 2);
    grid->addWidget(relayIPLabel, 1, 1);
    grid->addWidget(relayPortLabel, 1, 2);
    grid->addWidget(relayIP, 2, 1);
    grid->addWidget(relayPort, 2, 2);
    grid->addWidget(Label(trustedRelays, QString::fromLatin1(kTrustedRelaysLabel)), 3, 1, 1, 2);
    grid->addWidget(trustedRelays, 4, 1, 1, 2);
    grid->addWidget(launchOnStartup, 5, 1, 1, 2);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = Named(
        buttons->addButton(LanguageText(table, "Btn_OK"), QDialogButtonBox::AcceptRole), "ok");
    ok->setDefault(true);
    Named(buttons->addButton(LanguageText(table, "Btn_Cancel"), QDialogButtonBox::RejectRole),
          "cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetupDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::vector<std::string> CSetupDlg::TrustedRelayAddresses() const {
    const TrustedRelayParseResult relays = TrustedRelayList::Parse(settings.trustedRelays);
    return relays.list ? relays.list->Addresses() : std::vector<std::string>();
}

int CSetupDlg::exec() {
    StartOpening();
    return QDialog::exec();
}

void CSetupDlg::open() {
    StartOpening();
    QDialog::open();
}

void CSetupDlg::StartOpening() {
    // The launch switch is read afresh each time: the system's entry may have changed.
    ShowEntries(SetupEntries::FromSettings(settings, settings.ReadLaunchOnStartup()));
}

void CSetupDlg::ShowEntries(const SetupEntries& entries) {
    port->setText(QString::fromStdString(entries.port));
    maxMessages->setText(QString::fromStdString(entries.maxMessages));
    relay->setChecked(entries.relay);
    relayIP->setText(QString::fromStdString(entries.relayIP));
    relayPort->setText(QString::fromStdString(entries.relayPort));
    trustedRelays->setText(QString::fromStdString(entries.trustedRelays));
    launchOnStartup->setChecked(entries.launchOnStartup);
    UpdateRelayEnabling();
}

SetupEntries CSetupDlg::Entries() const {
    return {.port = port->text().toStdString(),
            .maxMessages = maxMessages->text().toStdString(),
            .relay = relay->isChecked(),
            .relayIP = relayIP->text().toStdString(),
            .relayPort = relayPort->text().toStdString(),
            .trustedRelays = trustedRelays->text().toStdString(),
            .launchOnStartup = launchOnStartup->isChecked()};
}

void CSetupDlg::UpdateRelayEnabling() {
    // The trusted relays concern what arrives, not what is relayed, so they stay editable.
    const std::array<QWidget*, 4> relayFields = {relayIPLabel, relayIP, relayPortLabel, relayPort};
    for (QWidget* field : relayFields) field->setEnabled(relay->isChecked());
}

void CSetupDlg::accept() {
    if (const std::optional<std::string> malformed = Entries().Confirm(settings)) {
        RefuseTrustedRelay(*malformed);
        return;
    }
    QDialog::accept();
}

void CSetupDlg::RefuseTrustedRelay(const std::string& malformed) {
    trustedRelays->setFocus();
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), RefusalText(malformed),
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and not waited for, so no nested event loop runs inside accept.
    box->open();
}
