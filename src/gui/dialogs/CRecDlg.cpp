/*
 * Asks whether to save only the data or to start recording, into which file and for how long. The
 * widgets hold the raw input, while `choice` keeps the time figures and decides on OK whether they
 * are acceptable. Each time box is handed to it when the focus leaves the box and once more in
 * accept, and the text it returns is written back. Every opening through exec or open starts from
 * the same defaults, and the captions come from SetLanguageTable.
 */
#include "gui/dialogs/CRecDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/dialogs/FieldLabel.h"
#include "gui/widgets/LanguageText.h"

namespace {

using TimeField = RecordChoice::TimeField;

// The names, captions, labels and boxes are all looked up by the field's numeric value, so Days,
// Hours and Minutes must be 0, 1 and 2 in that order.
constexpr std::array<TimeField, 3> kTimeFields = {TimeField::Days, TimeField::Hours,
                                                  TimeField::Minutes};
constexpr std::array<const char*, 3> kTimeNames = {"days", "hours", "minutes"};
constexpr std::array<const char*, 3> kTimeKeys = {"SD_Day", "SD_Hour", "SD_Minute"};

size_t Index(TimeField field) {
    return static_cast<size_t>(field);
}

QLabel* PlainLabel() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    return label;
}

template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

CRecDlg::CRecDlg(QWidget* parent) : QDialog(parent) {
    ok = Named(new QPushButton, "ok");
    ok->setDefault(true);
    cancel = Named(new QPushButton, "cancel");
    connect(ok, &QPushButton::clicked, this, &CRecDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CRecDlg::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(BuildFileGroup(), 0, 0, 1, 2);
    layout->addWidget(BuildTimeGroup(), 1, 0);
    layout->addLayout(buttons, 1, 1);
    // Ties the dialog to its size hint: it follows captions of another length, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Must come last, since it touches widgets from both groups.
    StartOpening();
}

QGroupBox* CRecDlg::BuildFileGroup() {
    fileGroup = new QGroupBox;
    saveDataOnly = Named(new QRadioButton, "saveDataOnly");
    startRecording = Named(new QRadioButton, "startRecording");
    // UpdateEnabling also uses the time group's widgets, so this button must not be toggled before
    // BuildTimeGroup has run.
    connect(startRecording, &QRadioButton::toggled, this, &CRecDlg::UpdateEnabling);
    fileNameLabel = PlainLabel();
    fileName = Named(new QLineEdit, "fileName");
    fileNameLabel->setBuddy(fileName);
    browse = Named(new QPushButton(QStringLiteral("...")), "browse");
    browse->setAccessibleName(QStringLiteral("Choose file"));
    browse->setToolTip(browse->accessibleName());
    connect(browse, &QPushButton::clicked, this, &CRecDlg::Browse);

    auto* grid = new QGridLayout(fileGroup);
    grid->addWidget(saveDataOnly, 0, 0, 1, 3);
    grid->addWidget(startRecording, 1, 0, 1, 3);
    grid->addWidget(fileNameLabel, 2, 0);
    grid->addWidget(fileName, 2, 1);
    grid->addWidget(browse, 2, 2);
    return fileGroup;
}

QGroupBox* CRecDlg::BuildTimeGroup() {
    timeGroup = Named(new QGroupBox, "timeLimit");
    noLimit = Named(new QCheckBox, "noLimit");
    connect(noLimit, &QCheckBox::toggled, this, &CRecDlg::UpdateEnabling);

    auto* grid = new QGridLayout(timeGroup);
    grid->addWidget(noLimit, 0, 0, 1, 2);
    for (const TimeField field : kTimeFields) {
        const size_t i = Index(field);
        QLabel* label = PlainLabel();
        auto* box = Named(new QLineEdit, kTimeNames[i]);
        box->setMaxLength(RecordChoice::kTimeBoxLength);
        // Lets eventFilter see the focus leave the box, which is when its figure is taken.
        box->installEventFilter(this);
        label->setBuddy(box);
        grid->addWidget(label, static_cast<int>(i) + 1, 0);
        grid->addWidget(box, static_cast<int>(i) + 1, 1);
        timeLabels[i] = label;
        timeBoxes[i] = box;
    }
    return timeGroup;
}

// The constructor leaves the translated captions empty, so this has to run before the dialog is
// shown.
void CRecDlg::SetLanguageTable(const LanguageTable& table) {
    setWindowTitle(LanguageText(table, "SD_Title"));
    fileGroup->setTitle(LanguageText(table, "SD_SaveFile"));
    saveDataOnly->setText(LanguageText(table, "SD_DataOnly"));
    startRecording->setText(LanguageText(table, "SD_StartRec"));
    SetFieldLabel(*fileNameLabel, LanguageText(table, "SD_FileName"));
    timeGroup->setTitle(LanguageText(table, "SD_RecTime"));
    noLimit->setText(LanguageText(table, "SD_NoLimit"));
    for (size_t i = 0; i < kTimeKeys.size(); ++i) {
        SetFieldLabel(*timeLabels[i], LanguageText(table, kTimeKeys[i]));
    }
    ok->setText(LanguageText(table, "Btn_OK"));
    cancel->setText(LanguageText(table, "Btn_Cancel"));
    // The message's placeholder receives the caption of the no-limit box, so the text names the
    // box just as the dialog shows it. It is kept because the table is not at hand when accept
    // refuses.
    zeroLimitText = LanguageText(table, "SD_ZeroLimit").arg(LanguageText(table, "SD_NoLimit"));
}

// Returns an empty string when the user cancels. A name typed without an extension gets the
// default one: `router` becomes `router.log`.
QString CRecDlg::ChooseLogFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Syslog file (*.log)"), QStringLiteral("(*.*) (*)")});
    dialog.setDefaultSuffix(QStringLiteral("log"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

int CRecDlg::exec() {
    StartOpening();
    return QDialog::exec();
}

void CRecDlg::open() {
    StartOpening();
    QDialog::open();
}

// Puts the widgets and `choice` back together; resetting only one would let figures from the last
// opening disagree with the empty boxes.
void CRecDlg::StartOpening() {
    saveDataOnly->setChecked(true);
    noLimit->setChecked(true);
    fileName->clear();
    for (QLineEdit* box : timeBoxes) box->clear();
    choice.Reset();
    // Called outright because setChecked emits no signal when the state does not change, as on a
    // second opening with the defaults untouched.
    UpdateEnabling();
}

void CRecDlg::UpdateEnabling() {
    // The group's switch covers the no-limit box as well; the figures follow that box.
    timeGroup->setEnabled(startRecording->isChecked());
    // With recording chosen and no limit ticked, the group is enabled but the three boxes stay
    // grey. With recording off, the disabled group greys them whatever is set here.
    for (size_t i = 0; i < timeBoxes.size(); ++i) {
        timeLabels[i]->setEnabled(!noLimit->isChecked());
        timeBoxes[i]->setEnabled(!noLimit->isChecked());
    }
}

void CRecDlg::Browse() {
    const QString path = fileChooser(this);
    // An empty path means nothing was chosen, and the name already in the field stays.
    if (!path.isEmpty()) fileName->setText(QDir::toNativeSeparators(path));
}

bool CRecDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (const TimeField field : kTimeFields) {
            if (watched == timeBoxes[Index(field)]) TakeTimeBox(field);
        }
    }
    // The event is passed on, so the box still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

// Writes back what `choice` returns, so the box shows the figure as it was taken, which may differ
// from what was typed.
void CRecDlg::TakeTimeBox(TimeField field) {
    QLineEdit* box = timeBoxes[Index(field)];
    box->setText(QString::fromStdString(choice.Take(field, box->text().toStdString())));
}

void CRecDlg::accept() {
    // Enter confirms without the focus leaving the box just typed into; taking every box
    // here counts that figure too, and changes nothing for boxes already taken.
    for (const TimeField field : kTimeFields) TakeTimeBox(field);
    // The name is passed in the file system's encoding. When Confirm fails, the dialog stays open
    // with its entries for the user to correct.
    if (!choice.Confirm(QFile::encodeName(fileName->text()).toStdString(),
                        saveDataOnly->isChecked(), noLimit->isChecked())) {
        RefuseZeroLimit();
        return;
    }
    QDialog::accept();
}

void CRecDlg::RefuseZeroLimit() {
    // The focus moves before the message opens, so the user is back at the first time box once it
    // closes.
    timeBoxes[Index(TimeField::Days)]->setFocus();
    auto* box =
        new QMessageBox(QMessageBox::Warning, windowTitle(), zeroLimitText, QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    // Nothing waits for the box, so it deletes itself on closing; as a child it also goes with the
    // dialog.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and not waited for, so no nested event loop runs inside accept.
    box->open();
}
