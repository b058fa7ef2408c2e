#include "recording/RecordingLine.h"

#include "recording/RecordingSummary.h"
#include "widgets/LanguageText.h"

RecordingLine::RecordingLine(const LanguageTable& table, QWidget* parent)
    : QLabel(parent), language(table) {
    setObjectName("recordingLine");
    setAccessibleName(LanguageText(language, "RF_StateName"));
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long paths are cut at the window's edge rather than widen it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hide();
}

void RecordingLine::Show(const CRouterStore& store, RecordClock::time_point now) {
    const QString line = QString::fromStdString(RecordingSummary(store, language, now));
    if (text() != line) setText(line);
    setVisible(!line.isEmpty());
}
