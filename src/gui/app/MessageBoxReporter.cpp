#include "app/MessageBoxReporter.h"

#include <QMessageBox>

void MessageBoxReporter::ReportInternalError(const std::string& text) {
    QMessageBox::warning(parent, QString(), QString::fromStdString(text));
}
