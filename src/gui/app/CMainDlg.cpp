#include "gui/app/CMainDlg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/forward/ForwardStatusText.h"
#include "core/stream/StreamListeningText.h"
#include "core/listening/ListeningLineText.h"
#include "core/memory/MemoryBudget.h"
#include "core/recording/FileFailureText.h"
#include "core/recording/RecordingNotice.h"
#include "core/syslog/SyslogDatagram.h"
#include "core/text/Cp1252.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CAboutDlg.h"
#include "gui/app/StatusPanel.h"
#include "gui/dialogs/CSetupDlg.h"
#include "gui/history/HistoryPage.h"
#include "gui/history/TrendsRestore.h"
#include "gui/notify/DesktopNotifier.h"
#include "gui/pages/CLocalInfoPage.h"
#include "gui/pages/CLogPage.h"
#include "gui/pages/CPortPage.h"
#include "gui/recording/RecordingLine.h"
#include "gui/rules/AlertsPage.h"
#include "gui/tray/CSystemTray.h"
#include "gui/trends/TrendsPage.h"
#include "gui/viewer/CViewDlg.h"
#include "gui/widgets/ApplicationIcon.h"
#include "gui/widgets/ButtonArt.h"
#include "gui/widgets/CTipButton.h"
#include "gui/widgets/FitIntoScreen.h"
#include "gui/widgets/LanguageText.h"
#include "gui/widgets/ReadableOn.h"
#include "gui/widgets/ScrollingContent.h"
#include "history/HistoryLocation.h"

namespace {

// Ends time-limited recordings to the second and counts their time left down on screen.
constexpr int kRecordTickMs = 1000;
// How often the listening line looks for lost datagrams.
constexpr int kLossRefreshMs = 1000;

// Posted notifications travel as events of these types.
QEvent::Type EventTypeOf(UserMessage message) {
    return static_cast<QEvent::Type>(static_cast<int>(QEvent::User) + static_cast<int>(message));
}

// The size the window opens at where the screen has room for it.
constexpr QSize kOpeningSize(960, 680);

// What a port that cannot be listened on is told in, as far as the background lets it read.
const QColor kFailureColour(192, 0, 0);

constexpr std::array<const char*, kLogCategoryCount + 2> kTabKeys = {
    "FireWall_Page", "VPN_Page",         "User_Access_Page", "Call_Log_Page",
    "WAN_Log_Page",  "Client_Info_Page", "Client_Port_Page"};

}  // namespace

CMainDlg::CMainDlg(const LanguageTable& table, QWidget* parent)
    : CMainDlg(table, RouterDestination(), parent) {}

CMainDlg::CMainDlg(const LanguageTable& table, const RouterDestination& routers, QWidget* parent)
    : QDialog(parent),
      language(table),
      messageBoxes(this),
      fileErrors(this, LanguageText(table, "RF_Title")),
      errorReporter(&messageBoxes),
      historyFeed(HistoryDatabasePath()),
      rules(table),
      store(),
      forwarder(table),
      syslogSocket(store.Incoming()),
      streams(syslogSocket.Handover(), [this] { syslogSocket.WakeForBatches(); }),
      check(store, table),
      recordDialog(this) {
    store.SetErrorReporter(errorReporter);
    store.SetMessagePump(&pump);
    store.SetSyslogSocket(&syslogSocket);
    filedLines.Add(historyFeed);
    filedLines.Add(rules);
    store.SetFiledLineSink(&filedLines);
    syslogSocket.SetForwarder(&forwarder);
    syslogSocket.SetRouterLookup([this](const std::string& address) {
        int slot = 0;
        return !store.FindRouter(address, slot);
    });
    recordDialog.SetLanguageTable(language);
    BuildWindow(routers);

    // Settings first, then what depends on them; the socket opens before the views are
    // handed over, as at every start.
    setupDialog = new CSetupDlg(language, this);
    SettingsChange atStart = SettingsChange::Everything();
    atStart.port = false;
    atStart.streams = false;
    WireRules();
    ApplySettings(atStart);
    InstallTray();
    // The trends of the day before this start, from the reports the history kept.
    trendsRestore = new TrendsRestore(this);
    connect(trendsRestore, &TrendsRestore::Finished, this, &CMainDlg::OnTrendsRestored);
    trendsRestore->Start(historyFeed.DatabasePath(), QDateTime::currentMSecsSinceEpoch());
    store.SetMainWindow(this);
    OpenSyslogSocket();
    std::array<ILogView*, kLogCategoryCount> views{};
    for (int c = 0; c < kLogCategoryCount; ++c) views[c] = &logPages[c]->View();
    store.SetLogViews(views);

    // The countdown of recording time limits runs whatever becomes of the check exchange,
    // or a limited recording would never end.
    connect(&recordTimer, &QTimer::timeout, this, &CMainDlg::TickRecordings);
    recordTimer.start(kRecordTickMs);
    connect(&lossTimer, &QTimer::timeout, this, &CMainDlg::ShowListeningState);
    lossTimer.start(kLossRefreshMs);
    check.SetErrorReporter(errorReporter);
    check.Start(routers, *this, this);
}

CMainDlg::~CMainDlg() {
    // The store outlives the views it was given; stop it from reaching them.
    store.SetLogViews({});
    store.SetMainWindow(nullptr);
    store.SetFiledLineSink(nullptr);
    // Every line handed over is written before the window goes.
    historyFeed.Stop();
    // The watcher's line lies among the window's controls but is a member of the watcher:
    // the watcher goes first, before the controls' parent would delete the line.
    delete watcher;
}

void CMainDlg::SetErrorReporter(IErrorReporter* reporter) {
    errorReporter = reporter ? reporter : &messageBoxes;
    store.SetErrorReporter(errorReporter);
    check.SetErrorReporter(errorReporter);
}

// ---- Building the window ------------------------------------------------------------------

void CMainDlg::BuildWindow(const RouterDestination& routers) {
    setWindowTitle(LanguageText(language, "Main_Window_Title"));
    setWindowIcon(ApplicationIcon());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    panel = new StatusPanel(language, this);
    routerBox = new ::RouterBox;
    connect(routerBox, &QComboBox::currentIndexChanged, this, &CMainDlg::OnRouterSelected);

    auto* routerColumn = new QVBoxLayout;
    routerColumn->addWidget(routerBox);
    routerColumn->addWidget(panel->ModelLine());

    listeningLine = new QLabel;
    listeningLine->setObjectName("listeningLine");
    listeningLine->setTextFormat(Qt::PlainText);
    // The lines under the pages grow with counts and paths; they are cut at the window's
    // edge rather than widen it.
    listeningLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // On a small screen, or at a large scale, the window may be smaller than its controls
    // need: then they scroll rather than lie beyond the screen's edge.
    auto* grid = new QGridLayout(ScrollingContent(*this));
    grid->addWidget(BuildButtonGroup(), 0, 0);
    grid->addLayout(routerColumn, 0, 1);
    grid->addWidget(panel->LanGroup(), 1, 0, 1, 2);
    grid->addWidget(panel->WanGroup(), 0, 2, 2, 1);
    grid->addWidget(BuildSheet(routers), 2, 0, 1, 3);
    grid->addWidget(panel->AdslGroup(), 3, 0, 1, 3);
    desktopNotifier = new DesktopNotifier(QDBusConnection::sessionBus(),
                                          LanguageText(language, "Main_Window_Title"), this);
    // The balloon only where no desktop notification service answers: it shows only where
    // there is a tray.
    desktopNotifier->SetFallback([this](const QString& summary, const QString& body) {
        if (tray) tray->showMessage(summary, body);
    });
    connect(desktopNotifier, &DesktopNotifier::DefaultActionInvoked, this,
            [this] { RunCommand(&CMainDlg::BringToFront); });
    watcher = new RouterWatcher(store, *routerBox, language, this);
    watcher->SetNotifier([this](const DesktopNotice& notice) { desktopNotifier->Send(notice); });
    watcher->Line().setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(&watcher->Line(), 4, 0, 1, 3);
    grid->addWidget(listeningLine, 5, 0, 1, 3);
    recordingLine = new RecordingLine(language);
    grid->addWidget(recordingLine, 6, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);  // the router box widens with the window
    grid->setColumnStretch(2, 1);
    resize(kOpeningSize);
    // Enter and Escape no longer end the run (a stray key would stop all recordings); the
    // close box, the tray's Exit and this shortcut do.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [this] { RunCommand(&CMainDlg::Exit); });
}

QGroupBox* CMainDlg::BuildButtonGroup() {
    auto* group = new QGroupBox(LanguageText(language, "Log"));
    auto* row = new QHBoxLayout(group);
    row->setSpacing(0);
    const std::array<std::pair<ButtonArt::Button, const char*>, kButtonCount> kinds = {{
        {ButtonArt::Button::REC, "BTN_Record"},
        {ButtonArt::Button::STO, "BTN_Stop"},
        {ButtonArt::Button::PLAYER, "BTN_Load"},
        {ButtonArt::Button::NEW, "BTN_Clear"},
        {ButtonArt::Button::SETUP, "BTN_Setup"},
    }};
    const std::array<void (CMainDlg::*)(), kButtonCount> commands = {
        &CMainDlg::Record, &CMainDlg::Stop, &CMainDlg::OpenViewer, &CMainDlg::Clear,
        &CMainDlg::Setup};
    for (int b = 0; b < kButtonCount; ++b) {
        buttons[b] = new CTipButton;
        buttons[b]->LoadImages(kinds[b].first);
        connect(buttons[b], &CTipButton::clicked, this,
                [this, command = commands[b]] { RunCommand(command); });
        buttons[b]->SetTooltipText(LanguageText(language, kinds[b].second), true);
        if (b == SetupButton) row->addSpacing(24);
        row->addWidget(buttons[b]);
    }
    const QString aboutTitle = LanguageText(language, "About_Title");
    if (!aboutTitle.isEmpty()) {
        // There is no system menu to carry the About entry here, so it gets a button.
        auto* about = new QToolButton;
        about->setObjectName("aboutButton");
        about->setText("?");
        about->setToolTip(aboutTitle);
        about->setAccessibleName(aboutTitle);
        about->setAutoRaise(true);
        connect(about, &QToolButton::clicked, this, [this] { RunCommand(&CMainDlg::ShowAbout); });
        row->addSpacing(8);
        row->addWidget(about);
    }
    row->addStretch(1);
    return group;
}

QTabWidget* CMainDlg::BuildSheet(const RouterDestination& routers) {
    sheet = new QTabWidget;
    sheet->setObjectName("sheet");
    sheet->setAccessibleName("Pages");
    sheet->tabBar()->setAccessibleName("Pages");
    for (int c = 0; c < kLogCategoryCount; ++c) {
        logPages[c] = new CLogPage;
        logPages[c]->SetLanguageTable(&language);
        const QString caption = LanguageText(language, kTabKeys[c]);
        logPages[c]->List().setAccessibleName(caption);
        connect(logPages[c], &CLogPage::OptionalColumnsChanged, this,
                &CMainDlg::OnLogColumnsChosen);
        // Titles and widths are set when the page is first shown, at its real width.
        sheet->addTab(logPages[c], caption);
    }
    localInfoPage = new CLocalInfoPage;
    localInfoPage->DiscoverySocket().SetDestination(routers.broadcastAddress, routers.routerPort);
    sheet->addTab(localInfoPage, LanguageText(language, kTabKeys[5]));
    localInfoPage->SetLanguageTable(language);
    localInfoPage->SetLoggingHere(
        [this](const std::string& address) { return store.HasHeardFrom(address); });
    localInfoPage->InitPage();
    portPage = new CPortPage;
    sheet->addTab(portPage, LanguageText(language, kTabKeys[6]));
    portPage->SetLanguageTable(language);
    portPage->InitPage();
    trendsPage = new TrendsPage(language);
    sheet->addTab(trendsPage, LanguageText(language, "TR_Tab"));
    historyPage = new ::HistoryPage(language, historyFeed.DatabasePath());
    sheet->addTab(historyPage, LanguageText(language, "HP_Tab"));
    connect(historyPage, &HistoryPage::OptionalColumnsChanged, this, &CMainDlg::OnLogColumnsChosen);
    auto* toHistory = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(toHistory, &QShortcut::activated, this,
            [this] { sheet->setCurrentWidget(historyPage); });
    alertsPage = new AlertsPage(rules.Engine().Alerts(), language);
    sheet->addTab(alertsPage, LanguageText(language, "AL_Tab"));
    return sheet;
}

// The rules hear what the store files, speak through the desktop notices, decide whether the
// watch tells of silent routers, and mark the rows they highlight.
void CMainDlg::WireRules() {
    rules.SetNotifier([this](const DesktopNotice& notice) { desktopNotifier->Send(notice); });
    rules.SetRouterName([this](const std::string& address) {
        int slot = 0;
        const std::string name =
            store.FindRouter(address, slot) ? "" : Cp1252ToUtf8(store.Router(slot).hostName);
        return name.empty() ? address : name + " (" + address + ")";
    });
    watcher->SetChangeFilter([this](const std::string& address, bool silent) {
        return rules.OnSilence(address, silent);
    });
    watcher->SetTipMore([this](const std::string& address) { return rules.MatchesOn(address); });
    connect(&rules, &RuleWatch::AlertsAdded, this, [this] {
        alertsPage->Model().Refresh();
        alertsPage->ShowCounts(rules.AllMatches());
    });
    connect(&rules, &RuleWatch::ProgramProblemsChanged, this, &CMainDlg::ShowListeningState);
    connect(alertsPage, &AlertsPage::AlertActivated, this, &CMainDlg::ShowAlert);
    for (int c = 0; c < kLogCategoryCount; ++c) {
        logPages[c]->Model().SetHighlighter([this, c](const LogRowsModel::RowFields& row) {
            return HighlightOf(row, SelectedRouter(), static_cast<LogCategory>(c));
        });
    }
    historyPage->SetHighlighter([this](const LogRowsModel::RowFields& row) {
        const std::optional<LogCategory> category =
            row.origin.category < 0 ? std::nullopt
                                    : std::optional(static_cast<LogCategory>(row.origin.category));
        return HighlightOf(row, row.origin.router, category);
    });
    setupDialog->SetShownLines([this] {
        std::vector<RulesDialog::ShownLine> shown;
        const int current = sheet->currentIndex();
        if (current < 0 || current >= kLogCategoryCount) return shown;
        const LogRowsModel& model = logPages[current]->Rows();
        for (int row = 0; row < model.rowCount(); ++row) {
            const LogRowsModel::RowFields fields = model.Fields(row);
            SyslogEntry entry;
            entry.time = fields.time;
            entry.host = fields.host;
            entry.text = fields.text;
            entry.severity = fields.severity;
            entry.address = SelectedRouter();
            shown.emplace_back(std::move(entry), static_cast<LogCategory>(current));
        }
        return shown;
    });
}

std::optional<QColor> CMainDlg::HighlightOf(const LogRowsModel::RowFields& row,
                                            std::string_view router,
                                            std::optional<LogCategory> category) const {
    SyslogEntryView line;
    line.time = row.time;
    line.host = row.host;
    line.text = row.text;
    line.severity = row.severity;
    line.address = router;
    return rules.HighlightOf(line, category);
}

// A line's alert shows the line in its page when the router's list still holds it, else the
// router's lines about that time in History; other alerts show their router.
void CMainDlg::ShowAlert(const Alert& alert) {
    routerBox->Choose(alert.router);
    if (!alert.category) return;
    CLogPage& page = *logPages[static_cast<int>(*alert.category)];
    const LogRowsModel& model = page.Rows();
    for (int row = 0; row < model.rowCount(); ++row) {
        const LogRowsModel::RowFields fields = model.Fields(row);
        if (fields.receivedMs != alert.lineReceivedMs || fields.text != alert.what) continue;
        sheet->setCurrentWidget(&page);
        page.List().setCurrentIndex(model.index(row, 0));
        page.List().scrollTo(model.index(row, 0));
        return;
    }
    historyPage->ShowAround(alert.router, alert.lineReceivedMs);
    sheet->setCurrentWidget(historyPage);
}

// ---- Start-up -----------------------------------------------------------------------------

// Each part takes what changed for it; at start-up every part but the socket and the stream
// listeners, which open later in the start.
void CMainDlg::ApplySettings(const SettingsChange& change) {
    const SettingsStore& settings = setupDialog->Settings();
    ApplyToStore(change, settings);
    ApplyToRelay(change, settings);
    ApplyToForwarding(change, settings);
    ApplyToWatch(change, settings);
    ApplyToHistory(change, settings);
    ApplyToRules(change, settings);
    if (change.logColumns) ShowLogColumns(static_cast<int>(settings.logColumns));
    ApplyToSocket(change, settings);
    ApplyToStreams(change, settings);
}

// The built-in silence rule takes the silence factor of the settings; a silence rule of the
// user's own sets the factor the watch uses.
void CMainDlg::ApplyToRules(const SettingsChange& change, const SettingsValues& settings) {
    if (!change.rules && !change.silenceFactor) return;
    rules.Load(settings.rules, settings.silenceFactor);
    if (const Rule* silence = rules.Book().SilenceRule()) {
        store.SetSilenceFactor(std::get<SilenceCondition>(silence->condition).factor);
    }
}

void CMainDlg::ApplyToStore(const SettingsChange& change, const SettingsValues& settings) {
    if (change.maxMessages) store.ChangeMaxMessages(settings.maxMessages);
    if (change.memoryBudget) store.SetMemoryBudget(MemoryBudgetBytes(settings.memoryBudgetMB));
}

void CMainDlg::ApplyToRelay(const SettingsChange& change, const SettingsValues& settings) {
    // A new host or port takes effect at once, as switching the relay on does.
    if (change.relay && settings.relay) {
        syslogSocket.SetRelay(true, settings.relayIP, settings.relayPort);
    } else if (change.relay) {
        syslogSocket.SetRelayEnabled(false);
    }
    if (change.trustedRelays) syslogSocket.SetTrustedRelays(setupDialog->TrustedRelayAddresses());
}

void CMainDlg::ApplyToForwarding(const SettingsChange& change, const SettingsStore& settings) {
    if (change.forwarding) forwarder.Apply(settings);
}

void CMainDlg::ApplyToWatch(const SettingsChange& change, const SettingsValues& settings) {
    if (change.silenceFactor) store.SetSilenceFactor(settings.silenceFactor);
}

void CMainDlg::ApplyToHistory(const SettingsChange& change, const SettingsValues& settings) {
    if (!change.history) return;
    historyFeed.Apply(settings);
    historyPage->SetKeeping(historyFeed.Running());
}

void CMainDlg::ApplyToSocket(const SettingsChange& change, const SettingsValues& settings) {
    if (!change.port) return;
    store.ReopenSyslogSocket(settings.port);
    check.OnPortChanged();
}

// Opening again drops the connections, so only a change of the listeners' own values does.
void CMainDlg::ApplyToStreams(const SettingsChange& change, const SettingsValues& settings) {
    if (change.streams) OpenStreamListeners(settings);
}

void CMainDlg::OpenStreamListeners(const SettingsValues& settings) {
    streamCheck = CheckStreamListenSettings(settings);
    streamsOpened = streams.Open(streamCheck.config);
}

void CMainDlg::ShowLogColumns(int shown) {
    for (CLogPage* page : logPages) page->SetOptionalColumns(shown);
    historyPage->SetOptionalColumns(shown);
}

void CMainDlg::OnLogColumnsChosen(int shown) {
    // One choice for every log page, kept for the next run.
    ShowLogColumns(shown);
    setupDialog->SaveLogColumns(static_cast<uint32_t>(shown));
}

void CMainDlg::InstallTray() {
    tray = new CSystemTray(ApplicationIcon(), LanguageText(language, "Main_Window_Title"), this);
    tray->Install();
    connect(tray, &CSystemTray::CommandSent, this, &CMainDlg::OnTrayCommand);
    connect(watcher, &RouterWatcher::TrayTipChanged, tray, &QSystemTrayIcon::setToolTip);
}

// The stream listeners open with the socket whose hand-over they share.
void CMainDlg::OpenSyslogSocket() {
    store.OpenSyslogSocket(setupDialog->Settings().port);
    OpenStreamListeners(setupDialog->Settings());
    ShowListeningState();
}

void CMainDlg::ShowListeningState() {
    const bool listening = syslogSocket.LastOpenResult() == ListenResult::Opened;
    // A port that cannot be listened on stands out: nothing arrives until the user acts.
    const QPalette& around = listeningLine->parentWidget()->palette();
    const QColor textColour =
        listening ? around.color(QPalette::WindowText) : ReadableOn(around, kFailureColour);
    if (listeningLine->palette().color(QPalette::WindowText) != textColour) {
        QPalette palette = listeningLine->palette();
        palette.setColor(QPalette::WindowText, textColour);
        listeningLine->setPalette(palette);
    }
    const QString text = QString::fromStdString(ListeningLineText(ListeningNow(), language));
    if (listeningLine->text() != text) listeningLine->setText(text);
}

// Losses are shown where the user looks for the listening state, never in a box; settings
// that could not be used leave the defaults in use, and the user should know why.
ListeningState CMainDlg::ListeningNow() const {
    ListeningState state;
    state.port = syslogSocket.Port();
    state.result = syslogSocket.LastOpenResult();
    state.streamsWhere = StreamListenersWhere(streamCheck, streamsOpened, language);
    state.streamLosses = StreamListenersLosses(streams.Counts(), language);
    state.settingsProblem = setupDialog->FileProblemText().toStdString();
    state.lostWhileBusy = syslogSocket.DroppedDatagrams();
    state.oversized = syslogSocket.OversizedDatagrams();
    state.longestLine = kMaxSyslogLine;
    state.socketNotes = {syslogSocket.OverloadText(language), syslogSocket.RelayLoopText(language)};
    state.beyondTable = store.DroppedEntries();
    state.tableSlots = CRouterStore::kRouterSlots;
    state.removedEarly = store.EarlyRemovedEntries();
    state.forwarding = ForwardStatusText(forwarder.Status(), language);
    state.history = historyFeed.Note();
    state.rulePrograms = rules.ProgramProblems();
    return state;
}

// ---- Notifications ------------------------------------------------------------------------

void CMainDlg::Post(UserMessage message) {
    QCoreApplication::postEvent(this, new QEvent(EventTypeOf(message)));
}

bool CMainDlg::event(QEvent* event) {
    switch (static_cast<int>(event->type()) - static_cast<int>(QEvent::User)) {
        case WM_SYSLOG_QUEUED:
            OnSyslogQueued();
            return true;
        case WM_STATUS_CHANGED:
            OnStatusChanged();
            return true;
        case WM_ROUTER_ADDED:
            OnRouterAdded();
            return true;
        case WM_ROUTER_NAMED:
            OnRouterNamed();
            return true;
        case WM_RECORD_STATE:
            OnRecordState();
            return true;
        case WM_CHECK_RESPONSE:
            check.OnResponse();
            return true;
        default:
            return QDialog::event(event);
    }
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    // A dialog would end on these keys; this window ends only when asked to.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CMainDlg::OnSyslogQueued() {
    // A drain dispatches events while it waits; the notices it meets are its own work. A
    // notice whose entries an earlier drain already took has nothing to wait for.
    if (draining || !store.Incoming().QueueNotEmpty()) return;
    draining = 1;
    store.ProcessQueue();
    draining = 0;
    // A drain that used up its time slice left entries for the next turn, after input.
    if (store.Incoming().QueueNotEmpty()) Post(WM_SYSLOG_QUEUED);
    RunDeferredCommands();
}

void CMainDlg::RunCommand(Command command) {
    // A dialog opened inside a drain would run its event loop there and stop all filing
    // until it closed; the command waits for the drain to end instead.
    if (draining) {
        if (std::find(deferredCommands.begin(), deferredCommands.end(), command) ==
            deferredCommands.end()) {
            deferredCommands.push_back(command);
        }
        return;
    }
    (this->*command)();
}

void CMainDlg::RunDeferredCommands() {
    // A command may open a dialog whose drains defer further commands: take the list first.
    for (Command command : std::exchange(deferredCommands, {})) RunCommand(command);
}

void CMainDlg::OnStatusChanged() {
    const QString title = LanguageText(language, "Main_Window_Title");
    setWindowTitle(store.DisplayedRelayed()
                       ? QString("%1  %2").arg(title, LanguageText(language, "RelaySign"))
                       : title);
    panel->Show(store.DisplayedStatus());
    // Choosing a router posts this notice too: the trends follow the router the panel shows.
    trendsPage->SetHistory(store.HistoryOf(store.SelectedIp()));
    trendsPage->Refresh();
}

void CMainDlg::OnRouterAdded() {
    check.OnRouterAdded();
    std::string ip;
    if (!store.TakeNewRouterIp(ip)) {
        errorReporter->ReportInternalError("Internal Error: Failed to add a new item");
        return;
    }
    int slot = -1;
    store.FindRouter(ip, slot);
    if (routerBox->AddRouter(store.Router(slot))) store.SelectRouter(ip);
    localInfoPage->ShowLoggingHere();
    RestoreTrendsOf(ip);
}

void CMainDlg::OnTrendsRestored() {
    for (const std::string& ip : trendsRestore->Waiting()) RestoreTrendsOf(ip);
}

// A router's trends of before this start go to it once both it and they are here.
void CMainDlg::RestoreTrendsOf(const std::string& ip) {
    if (!store.HasHeardFrom(ip)) return;
    std::optional<StatusHistory> earlier = trendsRestore->Take(ip);
    if (!earlier || !store.RestoreHistory(ip, std::move(*earlier))) return;
    if (ip != store.SelectedIp()) return;
    // The same history, anew: drawn again whatever its version says.
    trendsPage->SetHistory(nullptr);
    trendsPage->SetHistory(store.HistoryOf(ip));
    trendsPage->Refresh();
}

void CMainDlg::OnRouterNamed() {
    routerBox->ShowHostNames(store);
}

bool CMainDlg::HasRouter() const {
    return routerBox->currentIndex() >= 0;
}

std::string CMainDlg::SelectedRouter() const {
    return routerBox->SelectedAddress();
}

void CMainDlg::OnRouterSelected() {
    if (!HasRouter()) return;
    store.SelectRouter(SelectedRouter());
    OnRecordState();
    watcher->ShowChosen();
}

void CMainDlg::OnRecordState() {
    // Recordings that stopped on a write were found inside a drain; the user hears of them
    // here, in a box that does not wait.
    FileFailure failure;
    while (store.TakeRecordFailure(failure)) ShowFileFailure(failure);
    QStringList ended;
    WrittenLines recorded;
    while (store.TakeTimeLimitEnd(recorded)) {
        ended << QString::fromStdString(TimeLimitNotice(language, recorded));
    }
    if (!ended.isEmpty()) recordingLine->ShowNotice(ended.join(QStringLiteral("; ")));
    recordingLine->Show(store, RecordClock::now());
    if (!HasRouter()) return;
    buttons[RecButton]->setEnabled(store.IsRecording(SelectedRouter()) == 0);
}

void CMainDlg::TickRecordings() {
    const RecordClock::time_point now = RecordClock::now();
    store.TickRecordTimers(now);
    recordingLine->Show(store, now);
}

void CMainDlg::ShowFileFailure(const FileFailure& failure) {
    fileErrors.Show(QString::fromStdString(FileFailureText(language, failure)));
}

// ---- Commands -----------------------------------------------------------------------------

void CMainDlg::Record() {
    if (recordDialog.exec() != QDialog::Accepted) return;
    const RecordResult& result = recordDialog.Result();
    if (result.fileName.empty() || !HasRouter()) return;
    const std::string ip = SelectedRouter();
    const FileFailure::Action action =
        result.saveDataOnly ? FileFailure::Action::Save : FileFailure::Action::StartRecording;
    const FileResult written =
        result.saveDataOnly ? store.SaveLogs(ip, result.fileName)
                            : store.StartRecording(ip, result.fileName,
                                                   result.timeLimited ? result.limitMinutes : 0,
                                                   RecordClock::now());
    if (written.Written() && result.saveDataOnly) {
        recordingLine->ShowNotice(
            QString::fromStdString(SavedNotice(language, {ip, result.fileName, written.lines})));
    }
    // An unknown router was already reported as an internal error.
    if (written.Written() || written.code == CRouterStore::kNoSuchRouter) return;
    ShowFileFailure({action, ip, result.fileName, written});
}

void CMainDlg::Stop() {
    if (HasRouter()) store.StopRecording(SelectedRouter());
}

void CMainDlg::OpenViewer() {
    CViewDlg* viewer = CViewDlg::Open(language);
    // The viewer shows the optional columns the log pages show, as far as its rows have them,
    // and the rows the rules highlight.
    const int shown = logPages[0]->OptionalColumns();
    for (size_t tab = 0; tab < kViewerTabCount; ++tab) {
        CLogPage& page = viewer->Page(ViewerTabId(tab));
        page.SetOptionalColumns(shown);
        // A file's rows name no router; the tab of every entry, no page.
        const std::optional<LogCategory> category =
            tab < kLogCategoryCount ? std::optional(static_cast<LogCategory>(tab)) : std::nullopt;
        // The viewer may outlive the window.
        page.Rows().SetHighlighter(
            [window = QPointer<CMainDlg>(this), category](const LogRowsModel::RowFields& row) {
                return window ? window->HighlightOf(row, {}, category) : std::nullopt;
            });
    }
}

void CMainDlg::Clear() {
    for (CLogPage* page : logPages) page->View().DeleteAll();
    if (HasRouter()) store.ClearLogs(SelectedRouter());
}

void CMainDlg::Setup() {
    const SettingsValues before = setupDialog->Settings();
    if (setupDialog->exec() != QDialog::Accepted) return;
    SettingsChange change = SettingsChange::Between(before, setupDialog->Settings());
    // Forwarding's files may have been mended on disk while no value changed: it looks at
    // them again, and changes nothing when they say what they said.
    change.forwarding = true;
    ApplySettings(change);
    ShowListeningState();
}

void CMainDlg::ShowAbout() {
    CAboutDlg about(language, this);
    about.exec();
}

void CMainDlg::HideToTray() {
    tray->HideToTray(*this);
}

void CMainDlg::ShowFromTray() {
    tray->RestoreFromTray(*this);
}

void CMainDlg::BringToFront() {
    if (tray->InTray()) {
        ShowFromTray();
        return;
    }
    // Minimised where no tray took it, or only behind other windows.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CMainDlg::OnTrayCommand(int command) {
    switch (command) {
        case CSystemTray::kAboutCommand:
            RunCommand(&CMainDlg::ShowAbout);
            break;
        case CSystemTray::kOpenCommand:
            RunCommand(&CMainDlg::ShowFromTray);
            break;
        case CSystemTray::kExitCommand:
            RunCommand(&CMainDlg::Exit);
            break;
        default:
            break;
    }
}

void CMainDlg::Exit() {
    accept();
}

void CMainDlg::showEvent(QShowEvent* event) {
    if (!fittedIntoScreen) {
        fittedIntoScreen = true;
        FitIntoScreen(*this);
    }
    // The dialog places itself on the screen here, at the size it has now.
    QDialog::showEvent(event);
}

void CMainDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Minimising hides the window into the tray; hiding in the middle of the state change
    // confuses some window managers, so it waits for the next turn. Without a tray the
    // window stays minimised, or it could never be brought back.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray->Available()) {
        QMetaObject::invokeMethod(this, &CMainDlg::HideToTray, Qt::QueuedConnection);
    }
}
