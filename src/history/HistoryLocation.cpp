/*
 * Joins the state folder and a fixed name; an unknown folder stays empty.
 */
#include "history/HistoryLocation.h"

#include "core/settings/ConfigFiles.h"

std::string HistoryDatabasePath() {
    const std::string state = ConfigFiles::StateHome();
    return state.empty() ? "" : state + "/Halvane/history.sqlite3";
}
