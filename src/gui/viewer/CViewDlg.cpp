#include "gui/viewer/CViewDlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/files/PathKind.h"
#include "core/text/LanguageTable.h"
#include "core/viewer/LogFileChoice.h"
#include "gui/pages/CLogPage.h"
#include "gui/rows/ViewerTableModel.h"
#include "gui/widgets/FitIntoScreen.h"
#include "gui/widgets/LanguageText.h"
#include "gui/widgets/ScrollingContent.h"

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                         Qt::WindowCloseButtonHint;

// Tab captions, in the order of ViewerTabId. The tab of all entries comes last, so that each
// category's tab keeps the place it has in the main window and in earlier viewers.
constexpr std::array<const char*, kViewerTabCount> kPageTitleKeys = {
    "FireWall_Page", "VPN_Page", "User_Access_Page", "Call_Log_Page", "WAN_Log_Page", "VW_AllTab"};

// The close button keeps at least this gap to the load button, however narrow the window.
constexpr int kButtonGap = 3;

// How often loaded files are looked at for changes: a stat of each and a read of a few rows.
constexpr int kChangeCheckMs = 1000;

// How often a followed file is looked at: a stat, and a read of what was appended. A line a
// recording writes shows within this and the time its drain waits.
constexpr int kFollowMs = 300;

// The first size of the window: wide enough for a router's usual line uncut (its time, a
// short host name and a message of 80 characters, counted as wide as digits, which most
// letters are not), 255 dialog units of its font high.
QSize InitialSize(const QFontMetrics& metrics) {
    constexpr int kLineCharacters = 15 + 10 + 80;
    // The columns' margins, the list's frame and scroll bar, the tabs' frame.
    constexpr int kMarginCharacters = 8;
    return {(kLineCharacters + kMarginCharacters) * metrics.horizontalAdvance(QLatin1Char('0')),
            255 * metrics.height() / 8};
}

}  // namespace

CViewDlg* CViewDlg::Open(const LanguageTable& table) {
    auto* viewer = new CViewDlg(table);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // Viewers end with the program; an open one must not keep it running on its own.
    viewer->setAttribute(Qt::WA_QuitOnClose, false);
    viewer->show();
    return viewer;
}

CViewDlg::CViewDlg(const LanguageTable& table, QWidget* parent)
    : QDialog(parent, kWindowFlags),
      language(table),
      loadButton(new QPushButton(this)),
      followButton(new QPushButton(this)),
      closeButton(new QPushButton(this)),
      progress(new QProgressBar(this)),
      changedNotice(new QLabel(this)),
      tabs(new QTabWidget(this)) {
    // The window keeps the size it is given: what comes and goes above the tabs (the busy
    // bar, the notice, a find bar) scrolls where it does not fit rather than grow it.
    auto* layout = new QVBoxLayout(ScrollingContent(*this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(BuildButtonRow());
    layout->addWidget(changedNotice);
    layout->addWidget(tabs, 1);
    changedNotice->setObjectName(QStringLiteral("changedNotice"));
    changedNotice->setAccessibleName(QStringLiteral("File changed"));
    changedNotice->setTextFormat(Qt::PlainText);
    changedNotice->setWordWrap(true);
    changedNotice->setContentsMargins(10, 0, 5, 0);
    changedNotice->hide();
    changeCheck.setInterval(kChangeCheckMs);
    connect(&changeCheck, &QTimer::timeout, this, &CViewDlg::CheckLoadedFiles);
    BuildPages();
    SetTexts();
    connect(loadButton, &QPushButton::clicked, this, &CViewDlg::LoadFile);
    connect(closeButton, &QPushButton::clicked, this, &CViewDlg::accept);
    connect(&loader, &ViewerFileLoader::Finished, this, &CViewDlg::OnFileRead);
    followTimer.setInterval(kFollowMs);
    connect(&followTimer, &QTimer::timeout, this, &CViewDlg::FollowOnce);
    connect(followButton, &QPushButton::toggled, this, &CViewDlg::SetFollowing);
    connect(&following, &BackgroundJobNotice::Finished, this, &CViewDlg::OnGrowthRead);
    resize(InitialSize(fontMetrics()));
}

void CViewDlg::showEvent(QShowEvent* event) {
    if (!fittedIntoScreen) {
        fittedIntoScreen = true;
        FitIntoScreen(*this);
    }
    QDialog::showEvent(event);
}

CViewDlg::~CViewDlg() = default;

QLayout* CViewDlg::BuildButtonRow() {
    loadButton->setObjectName(QStringLiteral("loadButton"));
    followButton->setObjectName(QStringLiteral("followButton"));
    followButton->setAccessibleName(QStringLiteral("Follow"));
    followButton->setCheckable(true);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    progress->setObjectName(QStringLiteral("loadProgress"));
    progress->setAccessibleName(QStringLiteral("Loading"));
    // No figure to show: the bar only says that a load is running.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(fontMetrics().averageCharWidth() * 30);
    // It takes the room there is; a narrow window keeps its width while it shows.
    progress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    progress->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 5, 0);
    row->setSpacing(kButtonGap);
    row->addWidget(loadButton);
    row->addWidget(followButton);
    row->addWidget(progress, 1);
    row->addStretch(1);
    row->addWidget(closeButton);
    return row;
}

void CViewDlg::BuildPages() {
    tabs->setObjectName(QStringLiteral("logTabs"));
    tabs->setAccessibleName(QStringLiteral("Log categories"));
    tabs->tabBar()->setAccessibleName(QStringLiteral("Log category tabs"));
    // One row of tabs that scrolls, never stacked rows.
    tabs->setUsesScrollButtons(true);
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new CLogPage(tabs);
        pages[i]->SetLanguageTable(&language);
        // Rows read from a file have no arrival time to show.
        pages[i]->SetArrivalKnown(false);
        models[i] = new ViewerTableModel(ViewerTabId(i), this);
        pages[i]->SetRowsModel(models[i]);
        tabs->addTab(pages[i], QString());
    }
}

void CViewDlg::SetTexts() {
    loadButton->setText(LanguageText(language, "VR_LoadFile"));
    followButton->setText(LanguageText(language, "VW_Follow"));
    followButton->setToolTip(LanguageText(language, "VW_TipFollow"));
    closeButton->setText(LanguageText(language, "VR_Btn_Close"));
    setWindowTitle(LanguageText(language, "VR_Title"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setTabText(i, LanguageText(language, kPageTitleKeys[static_cast<size_t>(i)]));
    }
}

QString CViewDlg::ChooseLogFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name is taken and the extension added only where the typed name names nothing: the
    // dialog's own default suffix would turn an existing "mylog" into "mylog.log". A name that
    // names nothing at all is then reported by the load.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Syslog file (*.log)"), QStringLiteral("(*.*) (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    return QFile::decodeName(
        QByteArray::fromStdString(LogFileToOpen(QFile::encodeName(chosen).toStdString())));
}

void CViewDlg::LoadFile() {
    const QString path = fileChooser(this);
    if (!path.isEmpty()) LoadPath(path);
}

void CViewDlg::LoadPath(const QString& path) {
    if (loading) return;
    loadingPath = path;
    SetLoading(true);
    loader.Start(path);
}

void CViewDlg::OnFileRead() {
    ViewerFileLoad load = loader.TakeLoad();
    const bool loaded = load.status == ViewerReadStatus::Loaded && !load.index->HasNoRows();
    if (load.status != ViewerReadStatus::Loaded) {
        ReportFailure(load);
    } else if (load.index->HasNoRows()) {
        // Nothing to add: the caption keeps naming the file whose rows are shown.
        ShowBox(QStringLiteral("noLogLinesBox"), LanguageText(language, "VR_Title"),
                LanguageText(language, "VR_NoLogLines").arg(QDir::toNativeSeparators(loadingPath)));
    } else {
        AddLoadedFile(std::move(load.index));
    }
    SetLoading(false);
    emit LoadEnded(loaded);
}

void CViewDlg::AddLoadedFile(std::shared_ptr<ViewerFileIndex> index) {
    for (ViewerTableModel* model : models) model->AddRowsAbove(index);
    const QString name = QFileInfo(loadingPath).fileName();
    setWindowTitle(QStringLiteral("%1 [%2]").arg(LanguageText(language, "VR_Title"), name));
    loadedFiles.push_back({std::move(index), name});
    changeCheck.start();
}

void CViewDlg::SetFollowing(bool on) {
    if (!on) return followTimer.stop();
    followTimer.start();
    FollowOnce();
}

void CViewDlg::FollowOnce() {
    // One look at a time; a file being loaded becomes the one followed once it is in.
    if (loadedFiles.empty() || loading || following.IsRunning()) return;
    const LoadedFile& last = loadedFiles.back();
    if (last.changed) return StopFollowing();
    if (!follower || &follower->Index() != last.index.get()) {
        follower = std::make_shared<ViewerFileFollower>(last.index);
    }
    following.Start(
        [follower = follower, rows = last.index->Continuations()](std::stop_token stop) mutable {
            return follower->ReadGrowth(std::move(rows), stop);
        });
}

void CViewDlg::OnGrowthRead() {
    std::optional<ViewerFileFollower::Growth> growth = following.TakeResult();
    if (!growth) return;
    // A file loaded meanwhile is followed from now on; the growth of the other is dropped.
    if (&follower->Index() == loadedFiles.back().index.get()) TakeGrowth(std::move(*growth));
    emit GrowthRead();
}

void CViewDlg::TakeGrowth(ViewerFileFollower::Growth growth) {
    ViewerFileIndex& index = *loadedFiles.back().index;
    using Status = ViewerFileFollower::GrowthStatus;
    if (growth.status == Status::Grown && !index.ChangedSinceLoaded()) {
        index.AddGrowth(std::move(growth.rows), growth.state);
        for (ViewerTableModel* model : models) model->TakeNewRows(index);
    } else if (growth.status != Status::Unchanged) {
        StopFollowing();
        CheckLoadedFiles();
    }
}

void CViewDlg::StopFollowing() {
    followButton->setChecked(false);
}

void CViewDlg::CheckLoadedFiles() {
    QStringList changed;
    bool newlyChanged = false;
    for (LoadedFile& file : loadedFiles) {
        // Once changed, a file stays so for this viewer: its rows are those loaded.
        if (!file.changed && file.index->ChangedSinceLoaded()) file.changed = newlyChanged = true;
        if (file.changed && !changed.contains(file.name)) changed << file.name;
    }
    if (!newlyChanged) return;
    changedNotice->setText(
        LanguageText(language, "VR_FileChanged").arg(changed.join(QStringLiteral(", "))));
    changedNotice->show();
    // Rows drawn before the change may no longer match the file: they are read again.
    for (CLogPage* page : pages) page->List().viewport()->update();
}

void CViewDlg::ReportFailure(const ViewerFileLoad& load) {
    switch (load.status) {
        case ViewerReadStatus::CannotOpen:
            return ShowLoadFailed(QString::fromStdString(SystemErrorText(load.systemError)));
        case ViewerReadStatus::NotARegularFile:
            return ShowLoadFailed(LanguageText(language, "VR_NotRegularFile"));
        case ViewerReadStatus::NotEnoughMemory:
            return ShowCauseThenLoadFailed(QStringLiteral("Not enough memory!"));
        case ViewerReadStatus::ReadFailed:
            return ShowCauseThenLoadFailed(QStringLiteral("Filed to read file."));
        case ViewerReadStatus::Loaded:
        case ViewerReadStatus::Stopped:
            // Stopped only when the viewer is going away: nobody to tell.
            return;
    }
}

void CViewDlg::ShowCauseThenLoadFailed(const QString& cause) {
    // The load-failed box follows once the user has read the cause.
    QMessageBox* box =
        ShowBox(QStringLiteral("readFailureBox"), QGuiApplication::applicationDisplayName(), cause);
    connect(box, &QMessageBox::finished, this, [this] { ShowLoadFailed(); });
}

void CViewDlg::ShowLoadFailed(const QString& reason) {
    QMessageBox* box =
        ShowBox(QStringLiteral("loadFailedBox"), LanguageText(language, "Error_Titel"),
                LanguageText(language, "SD_LoadFailed"));
    if (reason.isEmpty()) return;
    box->setInformativeText(
        LanguageText(language, "VR_CannotRead").arg(QDir::toNativeSeparators(loadingPath), reason));
}

QMessageBox* CViewDlg::ShowBox(const QString& name, const QString& caption, const QString& text) {
    // Modal to this viewer only: the main window and other viewers go on.
    auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, this);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

void CViewDlg::SetLoading(bool loading) {
    this->loading = loading;
    loadButton->setEnabled(!loading);
    progress->setVisible(loading);
}
