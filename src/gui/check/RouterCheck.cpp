/*
 * Drives the periodic check exchange: two timers send the broadcast and the single requests, and
 * the schedule decides the period and the targets. Start must open the socket before anything is
 * sent; answers come back through OnResponse, which feeds the schedule and sets the broadcast
 * timer anew.
 */
#include "gui/check/RouterCheck.h"

#include <QMessageBox>

#include "core/platform/IErrorReporter.h"
#include "core/store/CRouterStore.h"
#include "gui/widgets/LanguageText.h"

RouterCheck::RouterCheck(const CRouterStore& store, const LanguageTable& language, QObject* parent)
    : QObject(parent), store(store), language(language) {
    connect(&requestTimer, &QTimer::timeout, this, &RouterCheck::SendRequests);
    connect(&broadcastTimer, &QTimer::timeout, &socket, &CCheckSocket::SendCheckBroadcast);
}

void RouterCheck::Start(const Destination& routers, INotifier& window, QWidget* boxParent) {
    socket.SetDestination(routers.broadcastAddress, routers.routerPort);
    if (!socket.Open()) {
        QMessageBox::warning(boxParent, LanguageText(language, "Error_Titel"),
                             LanguageText(language, "CAPI_Create_Err"));
        // Neither timer has started here, so Running() stays false and later port or router
        // changes send nothing.
        return;
    }
    socket.SetOwnerWindow(&window);
    socket.SendCheckBroadcast();
    requestTimer.start(CheckSchedule::kRequestPeriod);
    broadcastTimer.start(schedule.BroadcastPeriod());
}

void RouterCheck::OnPortChanged() {
    // The schedule learns of the change even when the exchange is not running.
    schedule.OnPortChanged();
    if (!Running()) return;
    socket.SendCheckBroadcast();
    broadcastTimer.start(schedule.BroadcastPeriod());
}

void RouterCheck::OnRouterAdded() {
    if (schedule.OnRouterAdded() && Running()) broadcastTimer.start(schedule.BroadcastPeriod());
}

// Only routers that reach this monitor directly can answer a request of their own.
void RouterCheck::SendRequests() {
    const auto reachedDirectly = [this](const std::string& ip) { return store.IsRelayed(ip) == 0; };
    for (const std::string& address : schedule.RequestTargets(reachedDirectly)) {
        socket.SendCheckRequest(address);
    }
}

void RouterCheck::OnResponse() {
    const std::vector<std::string> answered = socket.TakeResponders();
    // A notice stands for at least one queued answer, so an empty list is reported as an internal
    // error.
    if (answered.empty()) {
        if (errorReporter) {
            errorReporter->ReportInternalError("Internal Error: Failed to recieve Syslog_Chk_Rps.");
        }
        return;
    }
    const auto known = [this](const std::string& ip) {
        int slot = -1;
        // FindRouter is true for an address the table does not hold.
        return !store.FindRouter(ip, slot);
    };
    for (const std::string& address : answered) schedule.OnResponse(address, known);
    // Restarting applies the period the answers may have changed and counts it from now.
    broadcastTimer.start(schedule.BroadcastPeriod());
}
