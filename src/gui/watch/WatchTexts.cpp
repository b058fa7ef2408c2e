/*
 * Builds each sentence by looking up a pattern by its key and filling its numbered placeholders
 * with times and counts. Chained calls of arg() each fill the lowest number still left, so their
 * order here must match the numbering in the language table.
 */
#include "gui/watch/WatchTexts.h"

#include <QDateTime>

#include <cstdlib>

#include "core/text/LanguageTable.h"
#include "core/watch/ActivityNotice.h"
#include "core/watch/RouterCounters.h"
#include "gui/widgets/LanguageText.h"

namespace {

// A router's clock this close to ours is right enough: syslog times have whole seconds and
// many routers set theirs by hand.
constexpr int64_t kToleratedSkewSeconds = 120;

QString LocalTime(int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

QString WatchTexts::Text(const char* key) const {
    return LanguageText(language, key);
}

QString WatchTexts::SilentSince(int64_t lastHeardMs) const {
    return Text("WT_SilentSince").arg(LocalTime(lastHeardMs));
}

QString WatchTexts::LastHeard(int64_t lastHeardMs, int64_t nowMs) const {
    const QDateTime heard = QDateTime::fromMSecsSinceEpoch(lastHeardMs);
    // Compares local calendar days, not elapsed time: a router heard at 23:59:50 and looked at 20
    // seconds later is shown with its date.
    const bool today = heard.date() == QDateTime::fromMSecsSinceEpoch(nowMs).date();
    return Text("WT_LastHeard")
        .arg(today ? LocalTime(lastHeardMs)
                   : heard.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString WatchTexts::ClockSkew(std::optional<int64_t> skewSeconds) const {
    // The limit itself is tolerated: 120 seconds either way gives no text, 121 does.
    if (!skewSeconds || std::llabs(*skewSeconds) <= kToleratedSkewSeconds) return {};
    // Rounds to the nearest minute: 149 seconds give 179 / 60 = 2, 150 give 180 / 60 = 3. The sign
    // only chooses the text below.
    const qint64 minutes = (std::llabs(*skewSeconds) + 30) / 60;
    return Text(*skewSeconds < 0 ? "WT_ClockBehind" : "WT_ClockAhead").arg(minutes);
}

QString WatchTexts::Counters(const RouterCounters& counters) const {
    // The total fills the first placeholder, then come the categories in array order, the status
    // reports and the dropped lines.
    QString text = Text("WT_Counters");
    uint64_t all = 0;
    for (uint64_t lines : counters.lines) all += lines;
    text = text.arg(all);
    for (uint64_t lines : counters.lines) text = text.arg(lines);
    return text.arg(counters.statusReports).arg(counters.droppedFull);
}

QString WatchTexts::Notice(const ActivityNotice& notice) const {
    const QString router = QString::fromStdString(notice.router);
    if (notice.change == RouterActivity::Change::WentSilent) {
        // Both values go in with one call, so a percent sign in the router's name cannot be taken
        // for the second placeholder.
        return Text("WT_WentSilent").arg(router, LocalTime(notice.lastHeardMs));
    }
    return Text("WT_CameBack").arg(router);
}

QString WatchTexts::TrayTip(int silentRouters) const {
    const QString title = Text("Main_Window_Title");
    // The title takes the lower placeholder, the count the next.
    return silentRouters == 0 ? title : Text("WT_TraySilent").arg(title).arg(silentRouters);
}
