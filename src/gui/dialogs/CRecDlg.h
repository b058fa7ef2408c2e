#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "core/dialogs/RecordChoice.h"

class LanguageTable;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The dialog in which the user chooses to save the selected router's logs once or to record
// them, names the file and, for a recording, may limit its length in days, hours and
// minutes. It only collects the choice; after an accepted run the owner reads Result() and
// has the router store write the file. Every opening starts afresh: saving chosen, no limit,
// an empty file name and empty time boxes.
class CRecDlg : public QDialog {
    Q_OBJECT
  public:
    // Asks the user for the file to write; empty text when the user gives none.
    using FileChooser = std::function<QString(QWidget* parent)>;

    explicit CRecDlg(QWidget* parent = nullptr);

    // Sets every text of the dialog; the owner calls it before the first opening.
    void SetLanguageTable(const LanguageTable& table);
    // Replaces the system's save-file dialog behind the "..." button.
    void SetFileChooser(FileChooser chooser) { fileChooser = std::move(chooser); }

    // The choice of the last accepted opening; the path is in the file system's encoding.
    const RecordResult& Result() const { return choice.Result(); }

    // The system's save-file dialog for log files, asking before it overwrites a file.
    static QString ChooseLogFile(QWidget* parent);

    int exec() override;
    void open() override;
    // Takes the choice and closes; a recording limited to no time at all is refused in a box
    // over the dialog, which stays open with the focus on the first time box.
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QGroupBox* BuildFileGroup();
    QGroupBox* BuildTimeGroup();
    void StartOpening();
    void UpdateEnabling();
    void Browse();
    void TakeTimeBox(RecordChoice::TimeField field);
    void RefuseZeroLimit();

    RecordChoice choice;
    QString zeroLimitText;
    FileChooser fileChooser = &CRecDlg::ChooseLogFile;

    QGroupBox* fileGroup;
    QRadioButton* saveDataOnly;
    QRadioButton* startRecording;
    QLabel* fileNameLabel;
    QLineEdit* fileName;
    QPushButton* browse;
    QGroupBox* timeGroup;
    QCheckBox* noLimit;
    std::array<QLabel*, 3> timeLabels{};    // by RecordChoice::TimeField
    std::array<QLineEdit*, 3> timeBoxes{};  // by RecordChoice::TimeField
    QPushButton* ok;
    QPushButton* cancel;
};
