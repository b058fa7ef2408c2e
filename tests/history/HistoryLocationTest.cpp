/*
 * Checks that the history database's path follows XDG_STATE_HOME, then puts the process's
 * environment back.
 */
#include "history/HistoryLocation.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(HistoryLocation, LivesInTheStateFolder) {
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied before setenv, which may invalidate getenv's pointer.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_STATE_HOME", "/tmp/state-of-test", 1);
    EXPECT_EQ(HistoryDatabasePath(), "/tmp/state-of-test/Halvane/history.sqlite3");
    if (old != nullptr) {
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_STATE_HOME");
    }
}
