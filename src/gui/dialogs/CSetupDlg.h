#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <string>
#include <vector>

#include "core/forward/ForwardConfig.h"
#include "core/listen/StreamListenConfig.h"
#include "core/settings/PlatformSettingsBackends.h"
#include "core/settings/SettingsStore.h"
#include "gui/rules/RulesDialog.h"

class LanguageTable;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
struct SetupEntries;

// The dialog in which the user edits the settings, and the holder of the settings for the
// whole run: constructing it loads them, and only its OK changes and saves them. The owner
// reads the current values from Settings() at start-up and after every accepted run, and
// puts what changed into effect itself.
class CSetupDlg : public QDialog {
    Q_OBJECT
  public:
    // Loads the settings from the platform's store; without stored settings the defaults hold.
    explicit CSetupDlg(const LanguageTable& table, QWidget* parent = nullptr);

    const SettingsStore& Settings() const { return settings; }
    // The senders whose relay prefixes are believed; none when the stored list is malformed.
    std::vector<std::string> TrustedRelayAddresses() const;
    // The lines the Rules dialog tests rules against: those the window shows.
    void SetShownLines(RulesDialog::ShownLines shown) { shownLines = std::move(shown); }

    int exec() override;
    void open() override;
    // Takes, saves and closes. A port out of range, a malformed relay address or trusted
    // relay is refused in a message box over the dialog, which then stays open with nothing
    // changed and the focus on the field; so are forwarding and listener values that cannot
    // serve, TLS files included. Settings or a launch entry that cannot be saved are reported in a
    // box; the settings hold for this run. A settings file that cannot be read is replaced only
    // when the user agrees, and kept beside the new one.
    void accept() override;

    // Why the stored settings could not be had when the monitor started, so the defaults are
    // in use, or which stored ports were replaced by their defaults; empty when all could,
    // and again once the settings have been saved.
    const QString& FileProblemText() const { return fileProblem; }

    // Keeps the optional log columns the user chose (SettingsStore::kLogColumn* bits). A
    // save that fails says nothing: the choice holds for this run, and a box for a column
    // would stand in the user's way.
    void SaveLogColumns(uint32_t columns);

  private:
    void BuildFields(const LanguageTable& table);
    void StartOpening();
    void ShowEntries(const SetupEntries& entries);
    SetupEntries Entries() const;
    void UpdateRelayEnabling();
    QLayout* BuildLanguageRow(const LanguageTable& table);
    void EditRules();
    QGroupBox* BuildForwarding(const LanguageTable& table);
    QGroupBox* BuildStreams(const LanguageTable& table);
    QGroupBox* BuildHistory(const LanguageTable& table);
    void UpdateHistoryEnabling();
    // The label, the box and its browse button, the field spanning `columns` of the grid.
    QList<QWidget*> AddFileRow(QGridLayout& grid, int row, QLineEdit* box, const QString& label,
                               const QString& chooseTitle, int columns);
    void ChooseFile(QLineEdit* box, const QString& title);
    void ShowForwarding(const SetupEntries& entries);
    ForwardTransport ChosenTransport() const;
    // A port box holding the old transport's usual port gets the new one's.
    void FollowTransport();
    void UpdateForwardEnabling();
    // Refuses the first forwarding value that cannot serve, at its field; false when all can.
    bool RefuseForwarding(const SetupEntries& entries);
    QWidget* ForwardField(const std::string& valueName) const;
    void ShowStreams(const SetupEntries& entries);
    // Refuses the first listener value that cannot serve, at its field; false when all can.
    bool RefuseStreams(const SetupEntries& entries);
    QWidget* StreamField(const std::string& valueName) const;
    // Saves the entries and closes. When the unreadable file could not be set aside first,
    // `setAsideError` is the system's reason, which is then why nothing was saved.
    void TakeEntries(int setAsideError = 0);
    QString DescribeFileProblem() const;
    QString ProblemReason(SettingsFileProblem problem) const;
    // Why the last save failed: what keeps the file from use, else the system's reason.
    QString SaveFailureReason() const;
    static QString SystemReason(int error);
    void ReportNotSaved(const QString& reason);
    void ReportLaunchNotSaved();
    void ReportToOwner(const QString& text);
    void AskToReplaceFile();
    void ReplaceFile();
    void Refuse(QWidget* field, const QString& text);
    void ShowBox(QWidget* parent, const QString& text);

    const LanguageTable& language;
    PlatformSettingsBackends backends;
    SettingsStore settings;

    QLineEdit* port;
    QLineEdit* maxMessages;
    QCheckBox* relay;
    QLabel* relayIPLabel;
    QLineEdit* relayIP;
    QLabel* relayPortLabel;
    QLineEdit* relayPort;
    QLineEdit* trustedRelays;
    QCheckBox* launchOnStartup;
    QCheckBox* forward;
    QLineEdit* forwardHost;
    QLineEdit* forwardPort;
    QComboBox* forwardTransport;
    QComboBox* forwardFormat;
    QLineEdit* forwardCaFile;
    QLineEdit* forwardCertFile;
    QLineEdit* forwardKeyFile;
    QLineEdit* tcpPort;
    QLineEdit* tlsPort;
    QLineEdit* maxConnections;
    QLineEdit* tlsCertFile;
    QLineEdit* tlsKeyFile;
    QLineEdit* tlsCaFile;
    QComboBox* languageChoice;       // taken at the next start
    std::vector<std::string> rules;  // as the Rules dialog left them
    RulesDialog::ShownLines shownLines;
    QCheckBox* history;
    QLineEdit* historyDays;
    QLineEdit* historyMB;
    QList<QWidget*> historyFields;  // enabled while history is ticked
    QList<QWidget*> forwardFields;  // enabled while forwarding is ticked
    QList<QWidget*> tlsFields;      // the file rows: enabled while TLS is chosen too
    ForwardTransport shownTransport = ForwardTransport::Udp;
    QString fileProblem;
};
