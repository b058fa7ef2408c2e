#pragma once

#include <string>

// Where the history database lives: Halvane/history.sqlite3 in the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state); empty when no home folder is known.
std::string HistoryDatabasePath();
