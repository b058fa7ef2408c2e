#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

class QWidget;

// Tells the user about log files that could not be written, one box at a time. A recording
// can stop while the store files entries, so showing the box never waits in an event loop of
// its own; a failure that comes while the box is open is added to its text.
class FileErrorBox {
  public:
    FileErrorBox(QWidget* parent, QString title) : parent(parent), title(std::move(title)) {}

    void Show(const QString& text);

    // The box on screen, if any.
    QMessageBox* OpenBox() const { return box; }

  private:
    QWidget* parent;
    QString title;
    QPointer<QMessageBox> box;
};
