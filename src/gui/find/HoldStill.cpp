/*
 * Works out whether the list is held and tells the model. Scrolling, pausing, selecting, and rows
 * being reset or removed all lead to Update, which reads the widgets afresh, so no signal has to
 * be paired with an earlier one. A change of counts leads to ShowWaiting alone. SetModel has to
 * come after the view has its new model, because it connects to the selection model the view has
 * at that moment.
 */
#include "gui/find/HoldStill.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "core/text/LanguageTable.h"
#include "gui/rows/LogRowsModel.h"
#include "gui/widgets/LanguageText.h"

HoldStill::HoldStill(QAbstractItemView& list, QPushButton& newLines, QToolButton& pause,
                     QLabel& pausedNotice)
    : list(list), newLines(newLines), pause(pause), pausedNotice(pausedNotice) {
    newLines.setObjectName(QStringLiteral("newLinesButton"));
    newLines.setAccessibleName(QStringLiteral("New lines"));
    newLines.hide();
    pause.setObjectName(QStringLiteral("pauseButton"));
    pause.setCheckable(true);
    pause.setAccessibleName(QStringLiteral("Pause"));
    pausedNotice.setObjectName(QStringLiteral("pausedNotice"));
    pausedNotice.setTextFormat(Qt::PlainText);
    pausedNotice.hide();
    connect(list.verticalScrollBar(), &QScrollBar::valueChanged, this, &HoldStill::Update);
    connect(&pause, &QToolButton::toggled, this, &HoldStill::Update);
    connect(&newLines, &QPushButton::clicked, this, &HoldStill::ShowNewRows);
}

void HoldStill::SetModel(LogRowsModel* rows) {
    if (model) disconnect(model, nullptr, this, nullptr);
    model = rows;
    // A new model comes with a new selection model.
    connect(list.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HoldStill::Update);
    connect(model, &LogRowsModel::CountsChanged, this, &HoldStill::ShowWaiting);
    // Emptied or listed again, the list is at its top with nothing selected.
    connect(model, &QAbstractItemModel::modelReset, this, &HoldStill::Update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &HoldStill::Update);
    Update();
}

void HoldStill::SetTexts(const LanguageTable& language) {
    const QString pauseText = LanguageText(language, "FB_Pause");
    pause.setText(pauseText);
    pause.setToolTip(pauseText);
    pause.setAccessibleName(pauseText);
    pausedNotice.setText(LanguageText(language, "FB_Paused"));
    newLinesText = LanguageText(language, "FB_NewLines");
    ShowWaiting();
}

void HoldStill::ShowNewRows() {
    {
        // With its signal blocked, unchecking does not run Update halfway, while the selection and
        // the scroll position still hold the list.
        const QSignalBlocker quiet(pause);
        pause.setChecked(false);
    }
    list.clearSelection();
    list.verticalScrollBar()->setValue(0);
    // A list already at its top with nothing selected sends no signal above, so the end of a pause
    // would otherwise go unnoticed.
    Update();
}

void HoldStill::Update() {
    if (!model) return;
    const bool atTop = list.verticalScrollBar()->value() == 0;
    const bool selected = list.selectionModel() && list.selectionModel()->hasSelection();
    pausedNotice.setVisible(pause.isChecked());
    // One reason is enough: at scroll value 12, unpaused and with nothing selected, the list is
    // held; at 0 it is let go.
    held = pause.isChecked() || !atTop || selected;
    model->SetHeld(held);
    ShowWaiting();
}

void HoldStill::ShowWaiting() {
    const int waiting = model ? model->WaitingRows() : 0;
    newLines.setVisible(waiting > 0);
    // The number replaces the text's place marker, so newLinesText itself stays unfilled for the
    // next count.
    if (waiting > 0) newLines.setText(newLinesText.arg(waiting));
}
