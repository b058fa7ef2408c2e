#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/types/LogCategory.h"
#include "core/viewer/ViewerFileFollower.h"
#include "core/viewer/ViewerTabId.h"
#include "gui/threads/BackgroundJob.h"
#include "gui/viewer/ViewerFileLoader.h"

class CLogPage;
class LanguageTable;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTabWidget;
class ViewerTableModel;

// A log viewer: a window of its own that shows log files in five tabs, one per log category,
// like the main window shows live lines, and a last tab of all their entries as the file
// has them. Each load adds a file's entries above the rows already shown. Any number of
// viewers may be open at once; each lives until it is closed.
//
// The file is read and indexed on a worker thread, and each tab takes the load's rows in one
// insert, reading their texts from the file only as they are drawn: a file of a million
// lines freezes no window. The load button stays disabled and a busy bar runs until the
// load has ended.
//
// A loaded file that changes afterwards (replaced, cut short, rewritten) is noticed within a
// second, and a notice above the tabs names it; its rows never show what the file holds now
// in place of what was loaded.
//
// With Follow on, the most recently loaded file is looked at a few times a second, and what
// a recording appended to it is read on a worker thread, from where the last look stopped,
// and shown at the top of the tabs. A file cut short or replaced ends the follow.
class CViewDlg : public QDialog {
    Q_OBJECT
  public:
    // Asks the user for the file to read; empty text when the user gives none.
    using FileChooser = std::function<QString(QWidget* parent)>;

    // Opens one more viewer window and shows it. It has no parent, deletes itself when it
    // is closed and does not keep the program running once the main window has gone.
    static CViewDlg* Open(const LanguageTable& table);

    // The table must outlive the viewer.
    explicit CViewDlg(const LanguageTable& table, QWidget* parent = nullptr);
    ~CViewDlg() override;

    // Replaces the system's open-file dialog behind the load button.
    void SetFileChooser(FileChooser chooser) { fileChooser = std::move(chooser); }
    // The system's open-file dialog for log files.
    static QString ChooseLogFile(QWidget* parent);

    // Reads the file at `path` and adds its entries to the tabs, as the load button does
    // once a file is chosen. Ignored while a load runs. LoadEnded() follows.
    void LoadPath(const QString& path);
    bool IsLoading() const { return loading; }

    // Looks whether a loaded file has changed since it was loaded and names those that have
    // in the notice. Runs every second while files are loaded.
    void CheckLoadedFiles();

    CLogPage& Page(ViewerTabId tab) { return *pages[tab.Index()]; }

    // Looks once for what was appended to the most recently loaded file, as Follow does a few
    // times a second; GrowthRead() follows once the rows are in.
    void FollowOnce();

  protected:
    void showEvent(QShowEvent* event) override;

  signals:
    // A load has ended: `loaded` when the file was read and all its rows are in the tabs;
    // otherwise a box says why not (the file holds no log lines, or cannot be read).
    void LoadEnded(bool loaded);
    // A look for what was appended has ended.
    void GrowthRead();

  private:
    QLayout* BuildButtonRow();
    void BuildPages();
    void SetTexts();
    void LoadFile();
    void OnFileRead();
    void AddLoadedFile(std::shared_ptr<ViewerFileIndex> index);
    void SetFollowing(bool on);
    void OnGrowthRead();
    void TakeGrowth(ViewerFileFollower::Growth growth);
    void StopFollowing();
    void ReportFailure(const ViewerFileLoad& load);
    void ShowCauseThenLoadFailed(const QString& cause);
    void ShowLoadFailed(const QString& reason = {});
    QMessageBox* ShowBox(const QString& name, const QString& caption, const QString& text);
    void SetLoading(bool loading);

    const LanguageTable& language;
    FileChooser fileChooser = &CViewDlg::ChooseLogFile;
    bool loading = false;
    bool fittedIntoScreen = false;  // on the first show only: later sizes are the user's
    // The file being loaded; named in the caption once its rows are in.
    QString loadingPath;

    QPushButton* loadButton;
    QPushButton* followButton;
    QPushButton* closeButton;
    QProgressBar* progress;
    QLabel* changedNotice;
    QTabWidget* tabs;
    std::array<CLogPage*, kViewerTabCount> pages{};
    std::array<ViewerTableModel*, kViewerTabCount> models{};

    ViewerFileLoader loader;

    struct LoadedFile {
        std::shared_ptr<ViewerFileIndex> index;
        QString name;
        bool changed = false;
    };
    std::vector<LoadedFile> loadedFiles;
    QTimer changeCheck;

    QTimer followTimer;
    // Follows the most recently loaded file; made anew when another file is loaded.
    std::shared_ptr<ViewerFileFollower> follower;
    // A look at a file that grew by much need not be finished when the viewer closes.
    BackgroundJob<ViewerFileFollower::Growth> following;
};
