#pragma once

#include <string>

// What decides where this user's runtime files (the single-instance lock and its socket) go.
struct RuntimeEnvironment {
    // $XDG_RUNTIME_DIR; empty when unset.
    std::string xdgRuntimeDir;
    // $TMPDIR when it is an absolute path, else /tmp.
    std::string temporaryFolder;
    // The effective user's name, or its number when the user database has no entry for it.
    std::string userName;
};

RuntimeEnvironment CurrentRuntimeEnvironment();

// $XDG_RUNTIME_DIR when it names, by an absolute path, a folder of the user's own that is
// closed to others. Otherwise, as the runtime folder rules ask, a folder of the same kind in
// the temporary folder, `runtime-<user>`; that one may still be missing, or be another user's,
// so the caller checks it (CheckPrivateFolder) before it puts anything there.
std::string ChooseRuntimeFolder(const RuntimeEnvironment& environment);

// Makes the folder ChooseRuntimeFolder gives this process's $XDG_RUNTIME_DIR, when it passes
// CheckPrivateFolder (made if missing): the libraries the monitor starts look for the runtime
// folder on their own and would otherwise warn and pick one of theirs. A folder that does not
// pass is left alone, for the single-instance guard to refuse.
void SettleRuntimeFolder();
