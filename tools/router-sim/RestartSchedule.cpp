/*
 * Works out a router's latest start from its first restart: with `every` 100, router 1 of 4
 * restarts at 125, 225, 325.
 */
#include "RestartSchedule.h"

#include <cmath>

RestartSchedule::RestartSchedule(double every, int routerIndex, int routers)
    : every(every), firstRestart(every * (1 + static_cast<double>(routerIndex) / routers)) {}

double RestartSchedule::LastStart(double seconds) const {
    if (every <= 0 || seconds < firstRestart) return 0;
    return firstRestart + std::floor((seconds - firstRestart) / every) * every;
}
