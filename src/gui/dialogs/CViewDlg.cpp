/*
 * Shows log files in a window of their own, with one tab and one table model per log category. A
 * load runs from the button through the file chooser to LoadPath, which starts the loader and
 * returns; the loader's Finished signal then brings control to OnFileRead, which hands the result
 * to the models or reports the failure. The loading flag holds from the start to the outcome, so
 * one load runs at a time in each viewer. Files add up: a later one puts its rows above those
 * already shown, while the title names the last one loaded.
 */
#include "dialogs/CViewDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "pages/CLogPage.h"
#include "text/LanguageTable.h"
#include "widgets/LanguageText.h"
#include "widgets/ViewerTableModel.h"

namespace {

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                                         Qt::WindowCloseButtonHint;

// Tab captions, in the order of LogCategory.
constexpr std::array<const char*, kLogCategoryCount> kPageTitleKeys = {
    "FireWall_Page", "VPN_Page", "User_Access_Page", "Call_Log_Page", "WAN_Log_Page"};

// The close button keeps at least this gap to the load button, however narrow the window.
constexpr int kButtonGap = 3;

// The first size of the window: 320 x 255 dialog units of its font.
QSize InitialSize(const QFontMetrics& metrics) {
    // A dialog unit is a quarter of the average character width across and an eighth of the font
    // height down. Multiplying first keeps the rounding to the end: a font 7 wide and 15 high
    // gives 560 x 478.
    return {320 * metrics.averageCharWidth() / 4, 255 * metrics.height() / 8};
}

}  // namespace

// The viewer has no parent and deletes itself when closed, so the returned pointer is good only
// while the window is open.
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
      closeButton(new QPushButton(this)),
      progress(new QProgressBar(this)),
      tabs(new QTabWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(BuildButtonRow());
    layout->addWidget(tabs, 1);
    BuildPages();
    // Must follow BuildPages: it captions the tabs it finds, and those are added there with empty
    // captions.
    SetTexts();
    connect(loadButton, &QPushButton::clicked, this, &CViewDlg::LoadFile);
    connect(closeButton, &QPushButton::clicked, this, &CViewDlg::accept);
    connect(&loader, &ViewerFileLoader::Finished, this, &CViewDlg::OnFileRead);
    resize(InitialSize(fontMetrics()));
}

QLayout* CViewDlg::BuildButtonRow() {
    loadButton->setObjectName(QStringLiteral("loadButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    progress->setObjectName(QStringLiteral("loadProgress"));
    progress->setAccessibleName(QStringLiteral("Loading"));
    // No figure to show: the bar only says that a load is running.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(fontMetrics().averageCharWidth() * 30);
    progress->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 5, 0);
    row->setSpacing(kButtonGap);
    row->addWidget(loadButton);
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
    // The index serves as LogCategory, as tab position and, in SetTexts, as place in
    // kPageTitleKeys, so the three orders must stay the same.
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new CLogPage(tabs);
        pages[i]->SetLanguageTable(&language);
        // The page's own model only titles the columns; the rows come from the files.
        models[i] = new ViewerTableModel(static_cast<LogCategory>(i), pages[i]->Model(), this);
        pages[i]->List().setModel(models[i]);
        tabs->addTab(pages[i], QString());
    }
}

void CViewDlg::SetTexts() {
    loadButton->setText(LanguageText(language, "VR_LoadFile"));
    closeButton->setText(LanguageText(language, "VR_Btn_Close"));
    setWindowTitle(LanguageText(language, "VR_Title"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setTabText(i, LanguageText(language, kPageTitleKeys[static_cast<size_t>(i)]));
    }
}

QString CViewDlg::ChooseLogFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Syslog file (*.log)"), QStringLiteral("(*.*) (*)")});
    dialog.setDefaultSuffix(QStringLiteral("log"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void CViewDlg::LoadFile() {
    const QString path = fileChooser(this);
    if (!path.isEmpty()) LoadPath(path);
}

void CViewDlg::LoadPath(const QString& path) {
    // A second request is dropped, not queued: loadingPath must keep naming the file being read,
    // since OnFileRead builds the title from it.
    if (loading) return;
    loadingPath = path;
    SetLoading(true);
    loader.Start(path);
}

void CViewDlg::OnFileRead() {
    // Moves the result out of the loader, so it can be had once per Finished; without a result the
    // status is Stopped.
    ViewerFileLoad load = loader.TakeLoad();
    if (load.status != ViewerReadStatus::Loaded) {
        // Rows and title stay as they were. The boxes open without waiting, so LoadEnded(false)
        // goes out while one may still be on the screen.
        ReportFailure(load.status);
        SetLoading(false);
        emit LoadEnded(false);
        return;
    }
    for (ViewerTableModel* model : models) model->AddRowsAbove(load.index);
    // Both values go in with one arg call, so a %1 within a file name is left as it is.
    setWindowTitle(QStringLiteral("%1 [%2]").arg(LanguageText(language, "VR_Title"),
                                                 QFileInfo(loadingPath).fileName()));
    // The flag is cleared before the signal, so a receiver of LoadEnded can start the next load at
    // once; the other way round LoadPath would drop it.
    SetLoading(false);
    emit LoadEnded(true);
}

void CViewDlg::ReportFailure(ViewerReadStatus status) {
    switch (status) {
        case ViewerReadStatus::CannotOpen:
            return ShowLoadFailed();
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
    connect(box, &QMessageBox::finished, this, &CViewDlg::ShowLoadFailed);
}

void CViewDlg::ShowLoadFailed() {
    ShowBox(QStringLiteral("loadFailedBox"), LanguageText(language, "Error_Titel"),
            LanguageText(language, "SD_LoadFailed"));
}

// Returns while the box is still up. The box deletes itself when closed, so the pointer is for
// immediate use, such as connecting to its signals.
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
