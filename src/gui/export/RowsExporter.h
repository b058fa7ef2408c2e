#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/export/RowCells.h"
#include "gui/export/RowsTextJob.h"
#include "gui/rows/RowsSnapshot.h"

class LanguageTable;
class QProgressDialog;
class QWidget;

// Copies a list's rows to the clipboard and exports them to a file without holding up the
// windows: each runs as a RowsTextJob over a snapshot of the rows, one at a time per list. A
// long one (past 300 ms) shows its progress in a window that does not block the others, with
// Cancel. The clipboard gets the text at the end; a failed export is told in a box.
class RowsExporter : public QObject {
    Q_OBJECT
  public:
    // Asks for the file to export to: its path, empty when the user gives none, and whether
    // it is to be CSV.
    using ExportChooser = std::function<QString(QWidget* parent, bool* csv)>;

    // The progress and the boxes open over `page`.
    explicit RowsExporter(QWidget& page);
    ~RowsExporter() override;

    // Not owned; without one, failures are not told and no progress is shown.
    void SetLanguageTable(const LanguageTable* table) { language = table; }
    // Replaces the system's save dialog.
    void SetExportChooser(ExportChooser chooser) { exportChooser = std::move(chooser); }

    // Whether a copy or export is running; the list starts no other meanwhile.
    bool Busy() const { return job != nullptr; }
    // The file to export to, asked of the user; empty when none is given.
    QString ChooseFile(bool* csv) const { return exportChooser(&page, csv); }

    void Copy(std::unique_ptr<RowsSnapshot> rows, RowCells cells);
    // `titles` head a CSV file.
    void Export(std::unique_ptr<RowsSnapshot> rows, RowCells cells, std::vector<std::string> titles,
                const QString& path, bool csv);
    void Cancel();

    // The progress window, once shown; for tests.
    QProgressDialog* Progress() const;

  signals:
    // The copy or export ended: done, failed or cancelled.
    void Ended();

  private:
    void Run(std::unique_ptr<RowsTextJob> started);
    void ShowProgress();
    void OnFinished();
    void TellExportFailed(int error);
    static QString ChooseExportFile(QWidget* parent, bool* csv);

    QWidget& page;
    const LanguageTable* language = nullptr;
    ExportChooser exportChooser = &RowsExporter::ChooseExportFile;

    std::unique_ptr<RowsTextJob> job;
    // The file being exported to; empty for a copy.
    QString exportPath;
    QElapsedTimer running;
    QTimer progressTimer;
    QPointer<QProgressDialog> progress;
};
