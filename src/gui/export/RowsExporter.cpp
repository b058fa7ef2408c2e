/*
 * Copies rows to the clipboard or exports them to a file through a job that reports back by
 * signal. Copy and Export each build a RowsTextJob and pass it to Run, which holds one job at a
 * time; a timer polls it for progress until its Finished signal leads to OnFinished. An empty
 * exportPath marks a copy, which decides both the progress label and whether the text goes to the
 * clipboard.
 */
#include "gui/export/RowsExporter.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include "core/files/PathKind.h"
#include "core/text/LanguageTable.h"
#include "gui/widgets/LanguageText.h"

namespace {

// A copy or export that ends sooner shows no progress at all.
constexpr qint64 kProgressAfterMs = 300;
// The dialog comes with the first tick past the delay above: a job of 250 ms meets two ticks, both
// too early.
constexpr int kProgressEveryMs = 100;

}  // namespace

RowsExporter::RowsExporter(QWidget& parent) : QObject(&parent), page(parent) {
    progressTimer.setInterval(kProgressEveryMs);
    connect(&progressTimer, &QTimer::timeout, this, &RowsExporter::ShowProgress);
}

// The progress dialog is a child of the page, not of this object, and would otherwise outlive it.
RowsExporter::~RowsExporter() {
    delete progress;
}

QProgressDialog* RowsExporter::Progress() const {
    return progress;
}

void RowsExporter::Copy(std::unique_ptr<RowsSnapshot> rows, RowCells cells) {
    exportPath.clear();
    Run(std::make_unique<RowsTextJob>(std::move(rows), std::move(cells), RowsTextJob::Form::Text,
                                      std::vector<std::string>(), std::string()));
}

void RowsExporter::Export(std::unique_ptr<RowsSnapshot> rows, RowCells cells,
                          std::vector<std::string> titles, const QString& path, bool csv) {
    exportPath = path;
    Run(std::make_unique<RowsTextJob>(std::move(rows), std::move(cells),
                                      csv ? RowsTextJob::Form::Csv : RowsTextJob::Form::Text,
                                      std::move(titles), QFile::encodeName(path).toStdString()));
}

void RowsExporter::Run(std::unique_ptr<RowsTextJob> started) {
    job = std::move(started);
    // Connected before the start, so that even a job that ends at once is noticed.
    connect(job.get(), &RowsTextJob::Finished, this, &RowsExporter::OnFinished);
    running.start();
    progressTimer.start();
    job->Start();
}

void RowsExporter::Cancel() {
    // Only asks the job to end; the dialog and the job are cleared away in OnFinished.
    if (job) job->Cancel();
}

void RowsExporter::ShowProgress() {
    if (!job || !language || running.elapsed() < kProgressAfterMs) return;
    if (!progress) {
        const QString label =
            LanguageText(*language, exportPath.isEmpty() ? "FB_CopyProgress" : "FB_ExportProgress");
        progress = new QProgressDialog(label, LanguageText(*language, "Btn_Cancel"), 0, 0, &page);
        progress->setObjectName(QStringLiteral("exportProgress"));
        progress->setWindowTitle(label);
        progress->setAccessibleName(label);
        // The other windows go on while it shows.
        progress->setWindowModality(Qt::NonModal);
        // By default the dialog resets and hides itself at its maximum, but the job may still be
        // at work then; OnFinished takes it down.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setMinimumDuration(0);
        connect(progress, &QProgressDialog::canceled, this, &RowsExporter::Cancel);
        progress->show();
    }
    // Until the rows are counted, the bar only shows that work goes on.
    const size_t count = job->RowCount();
    // Thousandths fit the bar's int range whatever the row count: 250000 of 2000000 rows give 125.
    const auto scaled = [count](size_t rows) {
        return static_cast<int>(count == 0 ? 0 : rows * 1000 / count);
    };
    progress->setMaximum(count == 0 ? 0 : 1000);
    progress->setValue(scaled(job->RowsDone()));
}

void RowsExporter::OnFinished() {
    progressTimer.stop();
    // Its Cancel may be what ended the job: it goes once its signal has returned.
    if (progress) {
        progress->hide();
        progress->deleteLater();
        progress = nullptr;
    }
    // Taken while job still holds the object; the next step leaves it null.
    const RowsTextJob::Outcome outcome = job->Result();
    // The job is deleted once its signal has returned.
    job.release()->deleteLater();
    // A finished export needs no further step, and a job that ended undone with error 0 ends
    // without a message.
    if (outcome.done && exportPath.isEmpty()) QApplication::clipboard()->setText(outcome.text);
    if (!outcome.done && outcome.error != 0) TellExportFailed(outcome.error);
    // Comes last, when job and dialog are cleared, so a receiver can start the next job from it.
    emit Ended();
}

void RowsExporter::TellExportFailed(int error) {
    if (!language) return;
    auto* box = new QMessageBox(QMessageBox::Warning, LanguageText(*language, "Error_Titel"),
                                LanguageText(*language, "FB_ExportFailed")
                                    .arg(QDir::toNativeSeparators(exportPath),
                                         QString::fromStdString(SystemErrorText(error))),
                                QMessageBox::Ok, &page);
    box->setObjectName(QStringLiteral("exportFailedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QString RowsExporter::ChooseExportFile(QWidget* parent, bool* csv) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString textFilter = QStringLiteral("Text (*.txt)");
    const QString csvFilter = QStringLiteral("CSV (*.csv)");
    dialog.setNameFilters({textFilter, csvFilter});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, csvFilter](const QString& f) {
        // Keeps the suffix in step with the filter: under the CSV filter, a typed "rows" becomes
        // "rows.csv".
        dialog.setDefaultSuffix(f == csvFilter ? QStringLiteral("csv") : QStringLiteral("txt"));
    });
    // When nothing is chosen, csv is left unset. Otherwise the filter decides the format, not the
    // name: "rows.csv" under the text filter is still written as text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    *csv = dialog.selectedNameFilter() == csvFilter;
    return dialog.selectedFiles().constFirst();
}
