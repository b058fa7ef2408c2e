/*
 * Joins a timed notice and a recording summary into one label. Show and ShowNotice each store
 * their own part and end in Refresh, which rebuilds the line from both, so a new summary leaves a
 * running notice in place.
 */
#include "gui/recording/RecordingLine.h"

#include "core/recording/RecordingSummary.h"
#include "gui/widgets/LanguageText.h"

RecordingLine::RecordingLine(const LanguageTable& table, QWidget* parent)
    : QLabel(parent), language(table) {
    setObjectName("recordingLine");
    setAccessibleName(LanguageText(language, "RF_StateName"));
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long paths are cut at the window's edge rather than widen it; the tip has them whole.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    noticeTime.setSingleShot(true);
    noticeTime.setInterval(kNoticeMs);
    connect(&noticeTime, &QTimer::timeout, this, [this] {
        notice.clear();
        Refresh();
    });
    hide();
}

void RecordingLine::Show(const CRouterStore& store, RecordClock::time_point now) {
    summary = QString::fromStdString(RecordingSummary(store, language, now));
    Refresh();
}

void RecordingLine::ShowNotice(const QString& text) {
    notice = text;
    // Starting a running timer restarts it, so a later notice gets its full time.
    noticeTime.start();
    Refresh();
}

void RecordingLine::Refresh() {
    // Only parts with text are joined: one alone carries no separator, and none gives an empty
    // line, which hides the label.
    QStringList parts;
    if (!notice.isEmpty()) parts << notice;
    if (!summary.isEmpty()) parts << summary;
    const QString line = parts.join(QStringLiteral(" \u00b7 "));
    if (text() != line) {
        setText(line);
        setToolTip(line);
    }
    setVisible(!line.isEmpty());
}
