/*
 * Pushes at the front and pops at the back, while the running total never shrinks.
 */
#include "core/rules/AlertLog.h"

void AlertLog::Add(Alert alert) {
    alerts.push_front(std::move(alert));
    if (alerts.size() > kKept) alerts.pop_back();
    ++added;
}
