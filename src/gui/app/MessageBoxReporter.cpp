#include "gui/app/MessageBoxReporter.h"

#include <QMessageBox>

void MessageBoxReporter::ReportInternalError(const std::string& text) {
    if (box) {
        CountMore(text);
    } else {
        Open(text);
    }
}

void MessageBoxReporter::Open(const std::string& text) {
    moreReports = 0;
    moreTexts.clear();
    box = new QMessageBox(QMessageBox::Warning, QString(), QString::fromStdString(text),
                          QMessageBox::Ok, parent);
    // Deletion clears the QPointer, so the next report opens a fresh box.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal without a loop of its own: the caller goes on at once.
    box->open();
}

void MessageBoxReporter::CountMore(const std::string& text) {
    ++moreReports;
    // Reports A, B, B, A give 3 more, listed as one A and two B.
    ++moreTexts[text];
    box->setInformativeText(QString("%1 more reports while this box was open.").arg(moreReports));
    QString details;
    for (const auto& [reported, times] : moreTexts) {
        details += QString("%1 \u00d7 %2\n").arg(times).arg(QString::fromStdString(reported));
    }
    box->setDetailedText(details.trimmed());
}
