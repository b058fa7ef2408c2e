/*
 * Builds the settings dialog, fills it from the stored settings at each opening and writes the
 * entries back at OK. exec and open both pass through StartOpening, which turns the settings into
 * a SetupEntries for ShowEntries; at OK, Entries gathers the same struct back from the widgets.
 * accept then runs the forwarding and listener checks, looks at the state of the settings file,
 * and goes on to TakeEntries directly or by way of a question about replacing the file. A refused
 * entry leaves the dialog open with the focus on its field; a failed save is reported, yet closes
 * it.
 */
#include "gui/dialogs/CSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/dialogs/SetupEntries.h"
#include "core/files/PathKind.h"
#include "core/forward/ForwardProblemText.h"
#include "core/listen/StreamListenText.h"
#include "core/recording/UserText.h"
#include "core/settings/ReplacedSettingText.h"
#include "core/settings/TrustedRelayList.h"
#include "core/text/FieldName.h"
#include "core/text/LanguageChoice.h"
#include "core/text/LanguageTable.h"
#include "gui/dialogs/FieldLabel.h"
#include "gui/forward/TlsFiles.h"
#include "gui/widgets/LanguageText.h"

namespace {

// The launch switch names what the platform itself calls starting a program by itself.
#ifdef _WIN32
constexpr std::string_view kLaunchKey = "SP_OpenWhenStartup";
#else
// The same key gives the check box its text and, in ReportLaunchNotSaved, the field name in the
// message, so the two agree on either platform.
constexpr std::string_view kLaunchKey = "SP_LaunchAtLogin";
#endif

// Dotted text as it is typed: up to four parts of 0 to 255, the last one possibly unfinished.
const QRegularExpression& DottedAddressShape() {
    // Each finished part needs its dot, and the last part may be missing, so "192.168." can be
    // typed while "256" cannot: "25" matches and the "6" has nowhere to go. Because half an
    // address passes, the validator doesn't prove the text complete; a malformed one is refused in
    // TakeEntries after Confirm.
    static const QRegularExpression shape(QStringLiteral(
        "((25[0-5]|2[0-4]\\d|1\\d\\d|\\d\\d?)\\.){0,3}(25[0-5]|2[0-4]\\d|1\\d\\d|\\d\\d?)?"));
    return shape;
}

// Hands back the widget with its own type, so that creating, naming and assigning fit in one
// expression. The names matter beyond lookup: AddFileRow derives its button's name from that of
// the box.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A terabyte in megabytes, the most a history may hold, has seven digits.
constexpr int kMegabytesBoxLength = 7;

// Limits only the length, not the kind of character, so letters can reach Entries() and must be
// caught by the checks at OK.
QLineEdit* NumberBox(const char* name, int length = SetupEntries::kNumberBoxLength) {
    auto* box = Named(new QLineEdit, name);
    box->setMaxLength(length);
    return box;
}

// A port box of the forwarding and listener parts, which refuse anything but digits.
QLineEdit* PortBox(const char* name) {
    QLineEdit* box = NumberBox(name);
    // The pattern also takes empty text and sets no upper bound, so a number too large for a port
    // can still be typed here. The box owns the validator and deletes it with itself.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), box));
    return box;
}

// Plain text keeps any markup characters in a translation visible as they are. The buddy lets the
// label's shortcut key move the focus to the field. The label has no parent until a layout takes
// it, so every caller must add it to one.
QLabel* Label(QWidget* buddy, const QString& text) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    SetFieldLabel(*label, text);
    return label;
}

// An empty `malformed` means there is no offending piece to quote, so the message for an empty
// entry is used; otherwise the piece is put into the text. The rule for valid entries follows in
// both cases.
QString TrustedRelayRefusal(const LanguageTable& table, const std::string& malformed) {
    const QString problem =
        malformed.empty()
            ? LanguageText(table, "SP_TrustedRelayEmpty")
            : LanguageText(table, "SP_TrustedRelayBad").arg(QString::fromStdString(malformed));
    return problem + ' ' + LanguageText(table, "SP_TrustedRelayRule");
}

// The name of the field that `labelKey` labels, as the user sees it.
std::string FieldNamed(const LanguageTable& table, std::string_view labelKey) {
    return FieldNameOfLabel(UserText(table, labelKey));
}

// Pass the key that labels the box in BuildFields; the message then names the field just as the
// user sees it.
QString PortRefusal(const LanguageTable& table, std::string_view labelKey) {
    return QString::fromStdString(UserText(table, "SP_PortRange", {FieldNamed(table, labelKey)}));
}

// The lower bound is fixed at 1, so this suits only fields for which 0 is out of range; `most` is
// inclusive in the wording the user gets.
QString RangeRefusal(const LanguageTable& table, std::string_view labelKey, uint32_t most) {
    return QString::fromStdString(
        UserText(table, "HS_Range", {FieldNamed(table, labelKey), "1", std::to_string(most)}));
}

// Room for a host name or a path as long as the settings keep.
QLineEdit* ForwardTextBox(const char* name) {
    auto* box = Named(new QLineEdit, name);
    // The 2 stands for the terminating NUL and one spare byte, as with the trusted relays in
    // BuildFields: a buffer of 100 would allow 98 characters.
    box->setMaxLength(static_cast<int>(SettingsStore::kForwardTextBufferSize) - 2);
    return box;
}

void ChooseItemWithData(QComboBox& combo, const std::string& data) {
    // findData gives -1 for a value that no item carries, and max turns that into 0, the first
    // item. An unknown stored word thus shows as the automatic language, UDP or RFC 5424, which
    // makes the order in which items are added significant.
    combo.setCurrentIndex(std::max(0, combo.findData(QString::fromStdString(data))));
}

// A stored number may be longer than a user may type; it is shown whole, so that an OK
// without changes saves it as it was.
void ShowNumber(QLineEdit& box, const std::string& number,
                int length = SetupEntries::kNumberBoxLength) {
    // The limit must be set before the text, since setText cuts off what exceeds it. With a length
    // of 5, a stored number of 8 digits raises the limit to 8; the next call with a short number
    // brings it back to 5.
    box.setMaxLength(std::max(length, static_cast<int>(number.size())));
    box.setText(QString::fromStdString(number));
}

}  // namespace

// `settings` is constructed from parts of `backends`, so `backends` must be declared before it in
// the class: members are initialized in the order of declaration, not in the order of this list.
CSetupDlg::CSetupDlg(const LanguageTable& table, QWidget* parent)
    : QDialog(parent),
      language(table),
      backends(LanguageText(table, "Main_Window_Title").toStdString()),
      settings(backends.Registry(), backends.LaunchEntry()) {
    // A failed load leaves the defaults the store starts with.
    settings.Load();
    // Must follow Load, whose outcome it describes. The text is kept until a save succeeds, in
    // TakeEntries or SaveLogColumns, which then clears it.
    fileProblem = DescribeFileProblem();
    BuildFields(table);
}

// Creates and lays out the widgets but puts no stored values in them; that is left to
// StartOpening. The widgets start without a parent and get one once their layouts are installed,
// so a field that is created must also be laid out.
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
    trustedRelays->setToolTip(LanguageText(table, "SP_TrustedRelaysTip"));
    launchOnStartup = Named(new QCheckBox(LanguageText(table, kLaunchKey)), "launchOnStartup");
    QGroupBox* forwarding = BuildForwarding(table);
    QGroupBox* streams = BuildStreams(table);
    QGroupBox* historyGroup = BuildHistory(table);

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
    grid->addWidget(Label(trustedRelays, LanguageText(table, "SP_TrustedRelays")), 3, 1, 1, 2);
    grid->addWidget(trustedRelays, 4, 1, 1, 2);
    grid->addWidget(launchOnStartup, 5, 1, 1, 2);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = Named(
        buttons->addButton(LanguageText(table, "Btn_OK"), QDialogButtonBox::AcceptRole), "ok");
    ok->setDefault(true);
    Named(buttons->addButton(LanguageText(table, "Btn_Cancel"), QDialogButtonBox::RejectRole),
          "cancel");
    // This reaches the override below, which may refuse the entries and keep the dialog open; the
    // button alone doesn't close it.
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetupDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(BuildLanguageRow(table));
    layout->addWidget(forwarding);
    layout->addWidget(streams);
    layout->addWidget(historyGroup);
    layout->addWidget(buttons);
    // Holds the dialog at the size its contents ask for, so it follows the length of the
    // translated texts and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Each item shows a translated name but carries the settings' word as its data. ShowEntries
// searches by that data and Entries() reads it back, so the visible text can change freely. The
// automatic choice is added first because ChooseItemWithData falls back to the first item.
QLayout* CSetupDlg::BuildLanguageRow(const LanguageTable& table) {
    languageChoice = Named(new QComboBox, "language");
    languageChoice->addItem(
        LanguageText(table, "SP_LanguageAuto"),
        QString::fromLatin1(LanguageChoice::NameOf(LanguageSetting::Automatic)));
    // Each language by its own name, so that a user who cannot read the one shown finds it.
    for (const UiLanguage each : LanguageChoice::kAllLanguages) {
        languageChoice->addItem(
            LanguageText(LanguageChoice::TableOf(each), "Language"),
            QString::fromLatin1(LanguageChoice::NameOf(LanguageChoice::SettingOf(each))));
    }
    auto* note = Named(new QLabel(LanguageText(table, "SP_LanguageNextStart")), "languageNote");
    note->setTextFormat(Qt::PlainText);
    auto* editRules = Named(new QPushButton(LanguageText(table, "RU_SetupButton")), "rules");
    connect(editRules, &QPushButton::clicked, this, &CSetupDlg::EditRules);
    auto* row = new QHBoxLayout;
    row->addWidget(Label(languageChoice, LanguageText(table, "SP_Language")));
    row->addWidget(languageChoice);
    row->addWidget(note);
    row->addStretch();
    row->addWidget(editRules);
    return row;
}

// The rules are taken with the other settings at OK, and kept as they are at Cancel.
void CSetupDlg::EditRules() {
    // An accepted edit reaches only the member `rules`. Entries() passes it on at OK, and
    // ShowEntries overwrites it from the settings at the next opening, which is how a Cancel of
    // this dialog drops it.
    RulesDialog dialog(language, rules, shownLines, this);
    if (dialog.exec() == QDialog::Accepted) rules = dialog.Texts();
}

QGroupBox* CSetupDlg::BuildForwarding(const LanguageTable& table) {
    forward = Named(new QCheckBox(LanguageText(table, "FS_Enable")), "forward");
    connect(forward, &QCheckBox::toggled, this, &CSetupDlg::UpdateForwardEnabling);
    forwardHost = ForwardTextBox("forwardHost");
    forwardPort = PortBox("forwardPort");
    forwardTransport = Named(new QComboBox, "forwardTransport");
    for (const ForwardTransport transport :
         {ForwardTransport::Udp, ForwardTransport::Tcp, ForwardTransport::Tls}) {
        const QString word = QString::fromLatin1(TransportName(transport));
        // The user sees the word in capitals, while the data keeps it as TransportName spells it,
        // the form that ChosenTransport and Entries() read back.
        forwardTransport->addItem(word.toUpper(), word);
    }
    // Connected only after the items are in: the first addItem moves the index from -1 to 0 and
    // would call FollowTransport while the group is still being built.
    connect(forwardTransport, &QComboBox::currentIndexChanged, this, &CSetupDlg::FollowTransport);
    forwardFormat = Named(new QComboBox, "forwardFormat");
    forwardFormat->addItem(LanguageText(table, "FS_Rfc5424"),
                           QString::fromLatin1(FormatName(ForwardFormat::Rfc5424)));
    forwardFormat->addItem(LanguageText(table, "FS_Rfc3164"),
                           QString::fromLatin1(FormatName(ForwardFormat::Rfc3164)));

    auto* group = new QGroupBox(LanguageText(table, "FS_Group"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(forward, 0, 0, 1, 4);
    QLabel* hostLabel = Label(forwardHost, LanguageText(table, "FS_Server"));
    QLabel* portLabel = Label(forwardPort, LanguageText(table, "FS_Port"));
    QLabel* transportLabel = Label(forwardTransport, LanguageText(table, "FS_Transport"));
    QLabel* formatLabel = Label(forwardFormat, LanguageText(table, "FS_Format"));
    grid->addWidget(hostLabel, 1, 0);
    grid->addWidget(forwardHost, 1, 1);
    grid->addWidget(portLabel, 1, 2);
    grid->addWidget(forwardPort, 1, 3);
    // The choices share a row of their own, so that no column the port box stands in widens
    // with them; the room the file rows give goes to the server, whose names are long.
    auto* choices = new QHBoxLayout;
    choices->addWidget(forwardTransport);
    choices->addWidget(formatLabel);
    choices->addWidget(forwardFormat);
    choices->addStretch();
    grid->addWidget(transportLabel, 2, 0);
    grid->addLayout(choices, 2, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    // These follow the check box alone. The file rows go into `tlsFields` instead, because they
    // also need TLS as the transport. The labels are listed too, so that they grey out together
    // with their fields.
    forwardFields = {hostLabel,      forwardHost,      portLabel,   forwardPort,
                     transportLabel, forwardTransport, formatLabel, forwardFormat};

    forwardCaFile = ForwardTextBox("forwardCaFile");
    forwardCertFile = ForwardTextBox("forwardCertFile");
    forwardKeyFile = ForwardTextBox("forwardKeyFile");
    // Each call returns the row's label, box and button, and all of them are appended to
    // `tlsFields`. The span of 3 fills the columns beside the label in this grid of four.
    tlsFields << AddFileRow(*grid, 3, forwardCaFile, LanguageText(table, "FS_CaFile"),
                            LanguageText(table, "FS_ChooseCa"), 3)
              << AddFileRow(*grid, 4, forwardCertFile, LanguageText(table, "FS_CertFile"),
                            LanguageText(table, "FS_ChooseCert"), 3)
              << AddFileRow(*grid, 5, forwardKeyFile, LanguageText(table, "FS_KeyFile"),
                            LanguageText(table, "FS_ChooseKey"), 3);
    return group;
}

// Always editable: a port of 0 keeps its listener off, and the files wait for the TLS port.
QGroupBox* CSetupDlg::BuildStreams(const LanguageTable& table) {
    const QString portTip = LanguageText(table, "SL_PortTip");
    tcpPort = PortBox("tcpPort");
    tlsPort = PortBox("tlsPort");
    tcpPort->setToolTip(portTip);
    tlsPort->setToolTip(portTip);
    // Unlike the two port boxes this one accepts any character; TakeEntries refuses a value
    // outside 1 to kMostMaxConnections.
    maxConnections = NumberBox("maxConnections");
    auto* group = new QGroupBox(LanguageText(table, "SL_Group"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(Label(tcpPort, LanguageText(table, "SL_TcpPort")), 0, 0);
    grid->addWidget(tcpPort, 0, 1);
    grid->addWidget(Label(tlsPort, LanguageText(table, "SL_TlsPort")), 0, 2);
    grid->addWidget(tlsPort, 0, 3);
    grid->addWidget(Label(maxConnections, LanguageText(table, "SL_MaxConnections")), 0, 4);
    grid->addWidget(maxConnections, 0, 5);
    // Column 6 holds no number box and takes the spare width, which keeps those boxes narrow. The
    // file rows below span columns 1 to 6 and so gain that width.
    grid->setColumnStretch(6, 1);

    tlsCertFile = ForwardTextBox("tlsCertFile");
    tlsKeyFile = ForwardTextBox("tlsKeyFile");
    tlsCaFile = ForwardTextBox("tlsCaFile");
    tlsCaFile->setToolTip(LanguageText(table, "SL_CaFileTip"));
    // The returned widgets are not collected here, since no check box or transport switches these
    // rows off.
    AddFileRow(*grid, 1, tlsCertFile, LanguageText(table, "SL_CertFile"),
               LanguageText(table, "SL_ChooseCert"), 6);
    AddFileRow(*grid, 2, tlsKeyFile, LanguageText(table, "SL_KeyFile"),
               LanguageText(table, "SL_ChooseKey"), 6);
    AddFileRow(*grid, 3, tlsCaFile, LanguageText(table, "SL_CaFile"),
               LanguageText(table, "SL_ChooseCa"), 6);
    return group;
}

QGroupBox* CSetupDlg::BuildHistory(const LanguageTable& table) {
    history = Named(new QCheckBox(LanguageText(table, "HS_Enable")), "history");
    connect(history, &QCheckBox::toggled, this, &CSetupDlg::UpdateHistoryEnabling);
    historyDays = NumberBox("historyDays");
    // Given its own length because a size in megabytes may need seven digits; ShowEntries must
    // pass the same length, or ShowNumber would reset the limit to the usual one.
    historyMB = NumberBox("historyMB", kMegabytesBoxLength);
    QLabel* daysLabel = Label(historyDays, LanguageText(table, "HS_Days"));
    QLabel* sizeLabel = Label(historyMB, LanguageText(table, "HS_MB"));
    auto* group = new QGroupBox(LanguageText(table, "HS_Group"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(history, 0, 0, 1, 4);
    grid->addWidget(daysLabel, 1, 0);
    grid->addWidget(historyDays, 1, 1);
    grid->addWidget(sizeLabel, 1, 2);
    grid->addWidget(historyMB, 1, 3);
    grid->setColumnStretch(4, 1);
    historyFields = {daysLabel, historyDays, sizeLabel, historyMB};
    return group;
}

// Runs on each toggle and once more at the end of ShowEntries, because setChecked emits nothing
// when the state stays the same.
void CSetupDlg::UpdateHistoryEnabling() {
    for (QWidget* field : historyFields) field->setEnabled(history->isChecked());
}

// Adds a label, a path box and a button that opens a file chooser as one grid row, and returns the
// three so that the caller can enable them together. `box` must already have its object name;
// `columns` is the span of box and button, without the label's column.
QList<QWidget*> CSetupDlg::AddFileRow(QGridLayout& grid, int row, QLineEdit* box,
                                      const QString& label, const QString& chooseTitle,
                                      int columns) {
    // A box named "forwardCaFile" gets a button named "forwardCaFileChoose". The temporary bytes
    // live until the whole expression ends, thus long enough for Named to store the name.
    auto* choose = Named(new QToolButton, (box->objectName() + "Choose").toLatin1().constData());
    choose->setText(QStringLiteral("\u2026"));
    choose->setToolTip(chooseTitle);
    choose->setAccessibleName(chooseTitle);
    // The title is captured by value, as the parameter is a reference that may be gone by the time
    // of a click.
    connect(choose, &QToolButton::clicked, this,
            [this, box, chooseTitle] { ChooseFile(box, chooseTitle); });
    QLabel* boxLabel = Label(box, label);
    auto* field = new QHBoxLayout;
    field->addWidget(box);
    field->addWidget(choose);
    grid.addWidget(boxLabel, row, 0);
    grid.addLayout(field, row, 1, 1, columns);
    return {boxLabel, box, choose};
}

void CSetupDlg::ChooseFile(QLineEdit* box, const QString& title) {
    // Two filters parted by ";;": the usual certificate and key endings first, then all files for
    // those named otherwise.
    const QString filter = LanguageText(language, "FS_PemFiles") +
                           QStringLiteral(" (*.pem *.crt *.cer *.key);;") +
                           LanguageText(language, "FS_AllFiles") + QStringLiteral(" (*)");
    // Starts from the path already in the box. A cancelled chooser returns empty text, which must
    // not wipe that path.
    const QString chosen = QFileDialog::getOpenFileName(this, title, box->text(), filter);
    if (!chosen.isEmpty()) box->setText(chosen);
}

// Parses the settings' text, not what is typed in the box, so unconfirmed edits don't count. Text
// that doesn't parse gives an empty list rather than an error.
std::vector<std::string> CSetupDlg::TrustedRelayAddresses() const {
    const TrustedRelayParseResult relays = TrustedRelayList::Parse(settings.trustedRelays);
    return relays.list ? relays.list->Addresses() : std::vector<std::string>();
}

// Both ways of opening must refill the fields first; otherwise edits left over from a cancelled
// opening would show again.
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

// The counterpart of Entries(): a setting added to one must be added to the other, or OK would
// store something the user never saw.
void CSetupDlg::ShowEntries(const SetupEntries& entries) {
    ShowNumber(*port, entries.port);
    ShowNumber(*maxMessages, entries.maxMessages);
    relay->setChecked(entries.relay);
    relayIP->setText(QString::fromStdString(entries.relayIP));
    ShowNumber(*relayPort, entries.relayPort);
    trustedRelays->setText(QString::fromStdString(entries.trustedRelays));
    launchOnStartup->setChecked(entries.launchOnStartup);
    // Called explicitly, as the toggled signal stays silent when the box already had the stored
    // state.
    UpdateRelayEnabling();
    ShowForwarding(entries);
    ShowStreams(entries);
    ChooseItemWithData(*languageChoice, entries.language);
    rules = entries.rules;
    history->setChecked(entries.history);
    ShowNumber(*historyDays, entries.historyDays);
    ShowNumber(*historyMB, entries.historyMB, kMegabytesBoxLength);
    UpdateHistoryEnabling();
}

void CSetupDlg::ShowForwarding(const SetupEntries& entries) {
    forward->setChecked(entries.forward);
    forwardHost->setText(QString::fromStdString(entries.forwardHost));
    // The port box is filled after the transport, which would otherwise make it follow.
    ChooseItemWithData(*forwardTransport, entries.forwardTransport);
    // Set by hand because choosing the item that is already current emits no signal, so
    // FollowTransport may not have run. A stale value would make the next change of transport
    // compare the port with the wrong default.
    shownTransport = ChosenTransport();
    ShowNumber(*forwardPort, entries.forwardPort);
    ChooseItemWithData(*forwardFormat, entries.forwardFormat);
    forwardCaFile->setText(QString::fromStdString(entries.forwardCaFile));
    forwardCertFile->setText(QString::fromStdString(entries.forwardCertFile));
    forwardKeyFile->setText(QString::fromStdString(entries.forwardKeyFile));
    UpdateForwardEnabling();
}

// Takes the texts as they stand, without checking them and without regard to whether a field is
// enabled, so values in greyed-out fields are kept. Combo boxes give their data, not the visible
// text. The initializers must keep the order in which SetupEntries declares its members.
SetupEntries CSetupDlg::Entries() const {
    return {.port = port->text().toStdString(),
            .maxMessages = maxMessages->text().toStdString(),
            .relay = relay->isChecked(),
            .relayIP = relayIP->text().toStdString(),
            .relayPort = relayPort->text().toStdString(),
            .trustedRelays = trustedRelays->text().toStdString(),
            .launchOnStartup = launchOnStartup->isChecked(),
            .forward = forward->isChecked(),
            .forwardHost = forwardHost->text().toStdString(),
            .forwardPort = forwardPort->text().toStdString(),
            .forwardTransport = forwardTransport->currentData().toString().toStdString(),
            .forwardFormat = forwardFormat->currentData().toString().toStdString(),
            .forwardCaFile = forwardCaFile->text().toStdString(),
            .forwardCertFile = forwardCertFile->text().toStdString(),
            .forwardKeyFile = forwardKeyFile->text().toStdString(),
            .tcpPort = tcpPort->text().toStdString(),
            .tlsPort = tlsPort->text().toStdString(),
            .tlsCertFile = tlsCertFile->text().toStdString(),
            .tlsKeyFile = tlsKeyFile->text().toStdString(),
            .tlsCaFile = tlsCaFile->text().toStdString(),
            .maxConnections = maxConnections->text().toStdString(),
            .language = languageChoice->currentData().toString().toStdString(),
            .rules = rules,
            .history = history->isChecked(),
            .historyDays = historyDays->text().toStdString(),
            .historyMB = historyMB->text().toStdString()};
}

void CSetupDlg::UpdateRelayEnabling() {
    // The trusted relays concern what arrives, not what is relayed, so they stay editable.
    const std::array<QWidget*, 4> relayFields = {relayIPLabel, relayIP, relayPortLabel, relayPort};
    for (QWidget* field : relayFields) field->setEnabled(relay->isChecked());
}

// Falls back to UDP when the data names no transport, in line with the first item of the combo
// box.
ForwardTransport CSetupDlg::ChosenTransport() const {
    return TransportNamed(forwardTransport->currentData().toString().toStdString())
        .value_or(ForwardTransport::Udp);
}

// Changes the port only while the box still holds the previous transport's default. Were the
// defaults 514 for UDP and 6514 for TLS, switching from UDP to TLS would turn 514 into 6514 but
// leave a typed 1514 alone.
void CSetupDlg::FollowTransport() {
    const ForwardTransport chosen = ChosenTransport();
    if (forwardPort->text() == QString::number(DefaultForwardPort(shownTransport))) {
        forwardPort->setText(QString::number(DefaultForwardPort(chosen)));
    }
    // Updated only after the comparison above, which needs the transport shown before this change.
    shownTransport = chosen;
    UpdateForwardEnabling();
}

void CSetupDlg::UpdateForwardEnabling() {
    const bool on = forward->isChecked();
    for (QWidget* field : forwardFields) field->setEnabled(on);
    // The file rows need both conditions: forwarding switched on and TLS chosen. They go grey when
    // either ends, but their paths stay.
    const bool tls = on && ChosenTransport() == ForwardTransport::Tls;
    for (QWidget* field : tlsFields) field->setEnabled(tls);
}

// Returns true when the entries were refused and the user told. The values are judged first; files
// are read only if that found no problem and an enabled configuration uses TLS, so missing
// certificates don't block UDP, TCP or forwarding that is off.
bool CSetupDlg::RefuseForwarding(const SetupEntries& entries) {
    const ForwardSettingsCheck check = entries.CheckForwarding(settings);
    std::optional<ForwardProblem> problem = check.problem;
    if (!problem && check.config && check.config->enabled &&
        check.config->transport == ForwardTransport::Tls) {
        const std::variant<TlsFiles, ForwardProblem> files = LoadTlsFiles(*check.config);
        // Only the problem matters here; files that load well are dropped again when this block
        // ends.
        if (const auto* filesProblem = std::get_if<ForwardProblem>(&files)) problem = *filesProblem;
    }
    if (!problem) return false;
    Refuse(ForwardField(problem->valueName),
           QString::fromStdString(ForwardProblemText(*problem, language)));
    return true;
}

// Maps a setting's name, as a problem carries it, to the widget to put the focus on. The names
// must match those in ForwardProblem exactly.
QWidget* CSetupDlg::ForwardField(const std::string& valueName) const {
    const std::array<std::pair<std::string_view, QWidget*>, 7> fields = {{
        {"ForwardHost", forwardHost},
        {"ForwardPort", forwardPort},
        {"ForwardTransport", forwardTransport},
        {"ForwardFormat", forwardFormat},
        {"ForwardCaFile", forwardCaFile},
        {"ForwardCertFile", forwardCertFile},
        {"ForwardKeyFile", forwardKeyFile},
    }};
    for (const auto& [name, field] : fields) {
        if (name == valueName) return field;
    }
    // A name outside the table leads to the group's check box, so that Refuse gets a widget in
    // every case.
    return forward;
}

void CSetupDlg::ShowStreams(const SetupEntries& entries) {
    ShowNumber(*tcpPort, entries.tcpPort);
    ShowNumber(*tlsPort, entries.tlsPort);
    ShowNumber(*maxConnections, entries.maxConnections);
    tlsCertFile->setText(QString::fromStdString(entries.tlsCertFile));
    tlsKeyFile->setText(QString::fromStdString(entries.tlsKeyFile));
    tlsCaFile->setText(QString::fromStdString(entries.tlsCaFile));
}

// The files are read as the listener will read them, as forwarding's are: a certificate file
// must hold one, and the key must be the certificate's.
bool CSetupDlg::RefuseStreams(const SetupEntries& entries) {
    const StreamListenCheck check = entries.CheckStreams(settings);
    std::optional<StreamListenProblem> problem = check.problem;
    // A TLS port of 0 keeps that listener off, so its files are not read and cannot cause a
    // refusal.
    if (!problem && check.config.tlsPort != 0) {
        // LoadTlsFiles takes a forwarding configuration, so the listener's three paths are carried
        // over in one. ListenerFileProblem then turns what it reports into a listener's problem,
        // whose name StreamField can look up.
        ForwardConfig files;
        files.caFile = check.config.caFile;
        files.certFile = check.config.certFile;
        files.keyFile = check.config.keyFile;
        const std::variant<TlsFiles, ForwardProblem> loaded = LoadTlsFiles(files);
        if (const auto* filesProblem = std::get_if<ForwardProblem>(&loaded)) {
            problem = ListenerFileProblem(*filesProblem);
        }
    }
    if (!problem) return false;
    Refuse(StreamField(problem->valueName),
           QString::fromStdString(StreamListenProblemText(*problem, language)));
    return true;
}

// Works as ForwardField does, with the TCP port box as the fallback. The connection limit is not
// in the table; TakeEntries points to that box itself.
QWidget* CSetupDlg::StreamField(const std::string& valueName) const {
    const std::array<std::pair<std::string_view, QWidget*>, 5> fields = {{
        {"TcpPort", tcpPort},
        {"TlsPort", tlsPort},
        {"TlsCertFile", tlsCertFile},
        {"TlsKeyFile", tlsKeyFile},
        {"TlsCaFile", tlsCaFile},
    }};
    for (const auto& [name, field] : fields) {
        if (name == valueName) return field;
    }
    return tcpPort;
}

void CSetupDlg::accept() {
    // Checked before the settings file is looked at, so that a refusal asks nothing else.
    const SetupEntries entries = Entries();
    // The second check is skipped once the first has refused, so the user gets one box at a time.
    if (RefuseForwarding(entries) || RefuseStreams(entries)) return;
    switch (backends.FileProblem()) {
        case SettingsFileProblem::None:
        case SettingsFileProblem::NotARegularFile:  // refused when saving, never replaced
            TakeEntries();
            return;
        case SettingsFileProblem::ReadFailed:
        case SettingsFileProblem::TooLarge:
        case SettingsFileProblem::NotARegistryText:
            // Returns at once with the dialog still open. Saving goes on only through ReplaceFile,
            // if the user agrees.
            AskToReplaceFile();
            return;
    }
}

// With a readable file the text concerns values replaced while loading; otherwise it says that the
// defaults are in use, with the file's path and the reason.
QString CSetupDlg::DescribeFileProblem() const {
    const SettingsFileProblem problem = backends.FileProblem();
    if (problem == SettingsFileProblem::None) {
        return QString::fromStdString(ReplacedSettingText(settings.Replaced(), language));
    }
    // Passing both texts to a single arg call fills the places in one pass, so a path that itself
    // contains "%2" isn't mistaken for a place.
    return LanguageText(language, "SP_DefaultsInUse")
        .arg(QString::fromStdString(backends.FilePath()), ProblemReason(problem));
}

// Kinds with a wording of their own return it; a failed read is explained by the system's error
// instead. DescribeFileProblem and SaveFailureReason deal with None before they call this.
QString CSetupDlg::ProblemReason(SettingsFileProblem problem) const {
    switch (problem) {
        case SettingsFileProblem::NotARegularFile:
            return LanguageText(language, "SP_NotARegularFile");
        case SettingsFileProblem::TooLarge:
            return LanguageText(language, "SP_FileTooLarge");
        case SettingsFileProblem::NotARegistryText:
            return LanguageText(language, "SP_NotARegistryFile");
        case SettingsFileProblem::ReadFailed:
        case SettingsFileProblem::None:
            break;
    }
    return SystemReason(backends.SystemError());
}

// Lets Confirm judge and store the entries, then acts on its verdict. The out-of-range and
// malformed kinds return early and keep the dialog open; NotSaved, LaunchNotSaved and Saved go on
// to close it. `setAsideError` is nonzero only when ReplaceFile could not move the old file.
void CSetupDlg::TakeEntries(int setAsideError) {
    // Each opening makes the key; it is made again should the file have gone since. A key that
    // cannot be made shows as the save's failure, with the system's reason.
    backends.Registry().CreateKey(SettingsStore::kSettingsKey);
    const SetupEntries::Result result = Entries().Confirm(settings);
    switch (result.kind) {
        case SetupEntries::Result::Kind::SyslogPortOutOfRange:
            Refuse(port, PortRefusal(language, "SP_LogPort"));
            return;
        case SetupEntries::Result::Kind::MalformedRelayAddress:
            Refuse(relayIP, LanguageText(language, "SP_RelayAddressBad"));
            return;
        case SetupEntries::Result::Kind::RelayPortOutOfRange:
            Refuse(relayPort, PortRefusal(language, "SP_Port"));
            return;
        case SetupEntries::Result::Kind::MalformedTrustedRelay:
            Refuse(trustedRelays, TrustedRelayRefusal(language, result.malformed));
            return;
        case SetupEntries::Result::Kind::HistoryDaysOutOfRange:
            Refuse(historyDays,
                   RangeRefusal(language, "HS_Days", SettingsValues::kMostHistoryDays));
            return;
        case SetupEntries::Result::Kind::HistoryMBOutOfRange:
            Refuse(historyMB, RangeRefusal(language, "HS_MB", SettingsValues::kMostHistoryMB));
            return;
        case SetupEntries::Result::Kind::MaxConnectionsOutOfRange:
            Refuse(maxConnections, RangeRefusal(language, "SL_MaxConnections",
                                                SettingsValues::kMostMaxConnections));
            return;
        case SetupEntries::Result::Kind::NotSaved:
            // A failed move of the old file is the earlier cause, so its reason takes precedence
            // over the one the save left.
            ReportNotSaved(setAsideError != 0 ? SystemReason(setAsideError) : SaveFailureReason());
            break;
        case SetupEntries::Result::Kind::LaunchNotSaved:
            // Only the launch entry failed; the settings file itself was written, so its earlier
            // problem no longer applies.
            fileProblem.clear();
            ReportLaunchNotSaved();
            break;
        case SetupEntries::Result::Kind::Saved:
            fileProblem.clear();
            break;
    }
    // Calls the base class directly, since this class's accept would begin the checks again.
    QDialog::accept();
}

// A problem with the file itself explains a failed save better than the last system error, which
// is used only when there is no such problem.
QString CSetupDlg::SaveFailureReason() const {
    const SettingsFileProblem problem = backends.FileProblem();
    return problem == SettingsFileProblem::None ? SystemReason(backends.SystemError())
                                                : ProblemReason(problem);
}

QString CSetupDlg::SystemReason(int error) {
    return QString::fromStdString(SystemErrorText(error));
}

void CSetupDlg::SaveLogColumns(uint32_t columns) {
    settings.logColumns = columns;
    // A first run that never opened Setup has no settings key yet; reading the launch
    // switch makes one, as opening Setup does.
    settings.ReadLaunchOnStartup();
    // Written, the file holds only values in use.
    if (settings.Save()) fileProblem.clear();
}

void CSetupDlg::ReportNotSaved(const QString& reason) {
    // The new values still hold for this run.
    ReportToOwner(LanguageText(language, "SP_SaveFailed")
                      .arg(QString::fromStdString(backends.FilePath()), reason));
}

// The check box still shows what the user asked for, so it decides whether the message speaks of
// switching the launch on or off.
void CSetupDlg::ReportLaunchNotSaved() {
    const bool on = launchOnStartup->isChecked();
    ReportToOwner(QString::fromStdString(
        UserText(language, on ? "SP_LaunchNotSet" : "SP_LaunchNotCleared",
                 {FieldNamed(language, kLaunchKey), backends.LaunchEntryPath(),
                  SystemErrorText(backends.LaunchEntryError())})));
}

// Over the owner, as this dialog closes.
void CSetupDlg::ReportToOwner(const QString& text) {
    // The box opens without waiting, so TakeEntries goes on to close this dialog while the box
    // stays up over the owner.
    ShowBox(parentWidget() ? parentWidget() : this, text);
}

void CSetupDlg::AskToReplaceFile() {
    // The question names the file, what is wrong with it and the path it would be moved to, so the
    // user knows where the old content goes before agreeing.
    auto* box = new QMessageBox(
        QMessageBox::Question, windowTitle(),
        LanguageText(language, "SP_ReplaceUnreadable")
            .arg(QString::fromStdString(backends.FilePath()), ProblemReason(backends.FileProblem()),
                 QString::fromStdString(backends.SetAsidePath())),
        QMessageBox::NoButton, this);
    box->setObjectName("replaceSettingsFile");
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* replace =
        Named(box->addButton(LanguageText(language, "SP_ReplaceButton"), QMessageBox::AcceptRole),
              "replace");
    box->addButton(LanguageText(language, "Btn_Cancel"), QMessageBox::RejectRole);
    // Only the replace button acts. Cancel or closing the box leaves the setup dialog open with
    // its entries untouched, and a later OK asks again if the file is still in that state.
    connect(box, &QMessageBox::buttonClicked, this, [this, replace](QAbstractButton* clicked) {
        if (clicked == replace) ReplaceFile();
    });
    // Window-modal and not waited for, so no nested event loop runs inside accept.
    box->open();
}

void CSetupDlg::ReplaceFile() {
    // The entries are taken either way, as after any save that fails. When the file cannot be
    // moved, the rename's reason is what the user must hear, not the file's problem again.
    TakeEntries(backends.SetAsideFile() ? 0 : backends.SystemError());
}

// Puts the focus on the field before the box opens, so that the user is back at the entry to
// correct once it closes. A field of a switched-off group stays enabled until that group's
// enabling is next updated.
void CSetupDlg::Refuse(QWidget* field, const QString& text) {
    // A disabled field cannot take the focus, and the user could not correct it.
    field->setEnabled(true);
    field->setFocus();
    ShowBox(this, text);
}

// Plain text matters because messages may quote typed entries and file paths, which Qt could
// otherwise take for markup. The box deletes itself on closing, so no caller keeps a pointer to
// it.
void CSetupDlg::ShowBox(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and not waited for, so no nested event loop runs inside accept.
    box->open();
}
