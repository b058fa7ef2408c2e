/*
 * Polls the store on a timer and passes what it finds to the router box, the desktop and the tray.
 * Each Check first lets TellChanges mark and announce changes of silence, then goes through all
 * routers to rebuild tips and count the silent ones, and last rewrites the chosen router's line.
 * Desktop notifications go through TellDesktop alone, once the change filter has had its say.
 */
#include "gui/watch/RouterWatcher.h"

#include <QDateTime>
#include <QStringList>

#include "core/store/CRouterStore.h"
#include "core/text/LanguageTable.h"
#include "core/watch/ActivityNotice.h"
#include "gui/routers/RouterBox.h"
#include "gui/widgets/LanguageText.h"

namespace {

constexpr int kCheckMs = 1000;

// Gives an empty name for an address the store does not list; the slot is used as an index only
// when it is listed.
std::string HostNameOf(const CRouterStore& store, const std::string& address) {
    int slot = -1;
    // True means not listed: the slot it would take.
    return store.FindRouter(address, slot) ? std::string() : store.Router(slot).hostName;
}

}  // namespace

// The clock and the notifier get working defaults because they are called without a check, so
// their setters must not be given an empty function. The change filter and the tip addition start
// empty and are tested before each call.
RouterWatcher::RouterWatcher(CRouterStore& store, RouterBox& box, const LanguageTable& language,
                             QObject* parent)
    : QObject(parent),
      store(store),
      box(box),
      language(language),
      texts(language),
      clock([] { return QDateTime::currentMSecsSinceEpoch(); }),
      notifier([](const DesktopNotice&) {}) {
    line.setObjectName(QStringLiteral("activityLine"));
    line.setAccessibleName(QStringLiteral("Router activity"));
    // Plain text keeps the label from reading any part of the line as markup.
    line.setTextFormat(Qt::PlainText);
    timer.setInterval(kCheckMs);
    connect(&timer, &QTimer::timeout, this, &RouterWatcher::Check);
    timer.start();
}

void RouterWatcher::Check() {
    const int64_t now = clock();
    TellChanges(now);
    int silent = 0;
    for (int slot = 0; slot < store.RouterCount(); ++slot) {
        const std::string& address = store.Router(slot).ipAddress;
        // A router without an activity record gets no tip and is not counted as silent.
        if (const RouterActivity* activity = store.ActivityOf(address)) {
            QString tip = texts.Counters(activity->Counters());
            const QString more = tipMore ? tipMore(address) : QString();
            if (!more.isEmpty()) tip += '\n' + more;
            box.SetTip(address, tip);
            if (activity->Silent()) ++silent;
        }
    }
    // The count starts at 0, so nothing is sent while no router is silent. One router falling
    // silent as another comes back leaves the count, and so the tip, as it was.
    if (silent != silentRouters) {
        silentRouters = silent;
        emit TrayTipChanged(texts.TrayTip(silent));
    }
    ShowChosen();
}

void RouterWatcher::TellChanges(int64_t now) {
    for (const CRouterStore::SilenceChange& change : store.CheckSilence(now)) {
        if (change.change == RouterActivity::Change::WentSilent) {
            box.MarkSilent(change.address, texts.SilentSince(change.lastHeardMs));
        } else if (change.change == RouterActivity::Change::CameBack) {
            box.MarkSilent(change.address, {});
        }
        // The box is already marked by now, so a change that yields no notice, or one the filter
        // holds back, still shows in the window.
        const auto notice = ActivityNotice::Of(
            change.change, change.address, HostNameOf(store, change.address), change.lastHeardMs);
        if (!notice) continue;
        const bool silent = change.change == RouterActivity::Change::WentSilent;
        const std::optional<bool> sound =
            changeFilter ? changeFilter(change.address, silent) : std::optional<bool>(false);
        // Tests whether there is an answer, not its value: false still notifies, only without a
        // sound.
        if (sound) TellDesktop(*notice, *sound);
    }
}

void RouterWatcher::TellDesktop(const ActivityNotice& notice, bool sound) {
    notifier(
        {LanguageText(language, "Main_Window_Title"), texts.Notice(notice), notice.urgency, sound});
}

void RouterWatcher::ShowChosen() {
    const RouterActivity* activity = store.ActivityOf(box.SelectedAddress());
    // A last-heard time of 0 stands for never heard, and would otherwise be shown as a date in
    // 1970.
    if (!activity || activity->LastHeardMs() == 0) {
        line.clear();
        return;
    }
    QStringList parts{texts.LastHeard(activity->LastHeardMs(), clock())};
    const QString skew = texts.ClockSkew(activity->ClockSkewSeconds());
    // An empty skew text is left out, or the line would show two separators in a row.
    if (!skew.isEmpty()) parts << skew;
    parts << texts.Counters(activity->Counters());
    line.setText(parts.join(QStringLiteral("   ")));
}
