#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <vector>

#include "core/listening/ListeningState.h"
#include "core/platform/FiledLineSinks.h"
#include "core/platform/INotifier.h"
#include "core/settings/SettingsChange.h"
#include "core/store/CRouterStore.h"
#include "gui/app/MessageBoxReporter.h"
#include "gui/app/QtMessagePump.h"
#include "gui/check/RouterCheck.h"
#include "gui/dialogs/CRecDlg.h"
#include "gui/forward/SyslogForwarder.h"
#include "gui/history/HistoryFeed.h"
#include "gui/recording/FileErrorBox.h"
#include "gui/routers/RouterBox.h"
#include "gui/rows/LogRowsModel.h"
#include "gui/rules/RuleWatch.h"
#include "gui/stream/StreamListenerThread.h"
#include "gui/syslog/CSyslogSocket.h"
#include "gui/watch/RouterWatcher.h"

class CLocalInfoPage;
class CLogPage;
class CPortPage;
class DesktopNotifier;
class HistoryPage;
class TrendsRestore;
class CSetupDlg;
class CSystemTray;
class CTipButton;
class LanguageTable;
class QGroupBox;
class QLabel;
class QTabWidget;
class RecordingLine;
class StatusPanel;
class TrendsPage;
class AlertsPage;
struct Alert;

// The monitor's main window. It owns everything that lives for the run, wires the store to
// the socket and the pages, and handles the notifications the socket and the store post.
class CMainDlg : public QDialog, public INotifier {
    Q_OBJECT
  public:
    enum Button { RecButton, StopButton, PlayerButton, NewButton, SetupButton, kButtonCount };

    using RouterDestination = RouterCheck::Destination;

    explicit CMainDlg(const LanguageTable& language, QWidget* parent = nullptr);
    CMainDlg(const LanguageTable& language, const RouterDestination& routers,
             QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Delivered later, on the GUI thread, in posting order.
    void Post(UserMessage message) override;

    // Tests see internal errors here instead of in message boxes.
    void SetErrorReporter(IErrorReporter* reporter);

    CRouterStore& Store() { return store; }
    CSyslogSocket& SyslogSocket() { return syslogSocket; }
    const StreamListenerThread& StreamListeners() const { return streams; }
    const SyslogForwarder& Forwarder() const { return forwarder; }
    ::RouterBox& RouterBox() { return *routerBox; }
    RouterWatcher& Watcher() { return *watcher; }
    CSystemTray& Tray() { return *tray; }
    CLogPage& LogPage(LogCategory category) { return *logPages[static_cast<int>(category)]; }
    TrendsPage& Trends() { return *trendsPage; }
    ::HistoryPage& History() { return *historyPage; }
    HistoryFeed& HistoryKeeping() { return historyFeed; }
    TrendsRestore& RestoredTrends() { return *trendsRestore; }
    RuleWatch& Rules() { return rules; }
    AlertsPage& Alerts() { return *alertsPage; }
    QLabel& ListeningLine() { return *listeningLine; }
    RecordingLine& RecordingState() { return *recordingLine; }
    FileErrorBox& FileErrors() { return fileErrors; }
    CTipButton& ButtonAt(Button button) { return *buttons[button]; }
    CRecDlg& RecordDialog() { return recordDialog; }
    CSetupDlg& SetupDialog() { return *setupDialog; }
    RouterCheck& Check() { return check; }
    QTimer& RecordTimer() { return recordTimer; }

    // The commands of the buttons and the tray.
    void Record();
    void Stop();
    void OpenViewer();
    void Clear();
    void Setup();
    void ShowAbout();
    void HideToTray();
    void ShowFromTray();
    void Exit();
    // Shown, raised and activated, from the tray or from minimised state: what a second
    // launch of the monitor asks of the running one.
    void BringToFront();

    // Whether the store is filing received entries right now.
    bool Draining() const { return draining != 0; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildWindow(const RouterDestination& routers);
    QGroupBox* BuildButtonGroup();
    QTabWidget* BuildSheet(const RouterDestination& routers);
    void ShowLogColumns(int shown);
    void OnLogColumnsChosen(int shown);
    void ApplySettings(const SettingsChange& change);
    void ApplyToStore(const SettingsChange& change, const SettingsValues& settings);
    void ApplyToRelay(const SettingsChange& change, const SettingsValues& settings);
    void ApplyToForwarding(const SettingsChange& change, const SettingsStore& settings);
    void ApplyToWatch(const SettingsChange& change, const SettingsValues& settings);
    void ApplyToHistory(const SettingsChange& change, const SettingsValues& settings);
    void ApplyToRules(const SettingsChange& change, const SettingsValues& settings);
    void WireRules();
    // The row's colour when a rule highlights it; `router` empty for a file's rows.
    std::optional<QColor> HighlightOf(const LogRowsModel::RowFields& row, std::string_view router,
                                      std::optional<LogCategory> category) const;
    void ShowAlert(const Alert& alert);
    void ApplyToSocket(const SettingsChange& change, const SettingsValues& settings);
    void ApplyToStreams(const SettingsChange& change, const SettingsValues& settings);
    void OpenStreamListeners(const SettingsValues& settings);
    void InstallTray();
    void OpenSyslogSocket();
    void ShowListeningState();
    ListeningState ListeningNow() const;
    void OnTrayCommand(int command);
    bool HasRouter() const;

    using Command = void (CMainDlg::*)();
    void RunCommand(Command command);
    void RunDeferredCommands();

    void OnSyslogQueued();
    void OnStatusChanged();
    void OnRouterAdded();
    void OnRouterNamed();
    void OnRecordState();
    void TickRecordings();
    void ShowFileFailure(const FileFailure& failure);
    void OnRouterSelected();
    void RestoreTrendsOf(const std::string& ip);
    void OnTrendsRestored();
    std::string SelectedRouter() const;

    const LanguageTable& language;
    MessageBoxReporter messageBoxes;
    FileErrorBox fileErrors;
    IErrorReporter* errorReporter;
    QtMessagePump pump;
    // Outlives the store that feeds it.
    HistoryFeed historyFeed;
    RuleWatch rules;
    FiledLineSinks filedLines;  // the history and the rules
    CRouterStore store;
    SyslogForwarder forwarder;  // outlives the socket that feeds it
    CSyslogSocket syslogSocket;
    // Ends before the socket whose hand-over it fills.
    StreamListenerThread streams;
    StreamListenCheck streamCheck;
    StreamOpenResult streamsOpened;
    int draining = 0;
    bool fittedIntoScreen = false;          // on the first show only: later sizes are the user's
    std::vector<Command> deferredCommands;  // asked for during a drain, run after it
    RouterCheck check;
    CRecDlg recordDialog;
    CSetupDlg* setupDialog = nullptr;
    CSystemTray* tray = nullptr;

    std::array<CLogPage*, kLogCategoryCount> logPages{};
    CLocalInfoPage* localInfoPage = nullptr;
    CPortPage* portPage = nullptr;
    TrendsPage* trendsPage = nullptr;
    ::HistoryPage* historyPage = nullptr;
    TrendsRestore* trendsRestore = nullptr;
    AlertsPage* alertsPage = nullptr;
    std::array<CTipButton*, kButtonCount> buttons{};
    QTabWidget* sheet = nullptr;
    ::RouterBox* routerBox = nullptr;
    DesktopNotifier* desktopNotifier = nullptr;  // the watcher's way to the desktop
    RouterWatcher* watcher = nullptr;
    StatusPanel* panel = nullptr;
    QLabel* listeningLine = nullptr;
    RecordingLine* recordingLine = nullptr;
    QTimer recordTimer;  // recording time limits and the time left on the recording line
    QTimer lossTimer;    // refreshes the losses on the listening line
};
