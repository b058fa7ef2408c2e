#include "gui/recording/FileErrorBox.h"

void FileErrorBox::Show(const QString& text) {
    if (box) {
        box->setText(box->text() + "\n\n" + text);
        return;
    }
    box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal without a loop of its own: the caller goes on at once.
    box->open();
}
