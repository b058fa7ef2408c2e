/*
 * Picks a per-user runtime folder and puts it in XDG_RUNTIME_DIR for the rest of the process. The
 * environment is read into a plain struct first, so the choice depends on that struct and the
 * folder check alone. Since setenv must not race with getenv, this has to run before other threads
 * start.
 */
#include "core/app/RuntimeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/files/PrivateFolder.h"

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string EffectiveUserName() {
    const uid_t user = geteuid();
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // A failed lookup, a missing entry or an empty name falls back to the numeric id, so 1000
    // gives "runtime-1000".
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name[0] != '\0')
        return found->pw_name;
    return std::to_string(user);
}

}  // namespace

RuntimeEnvironment CurrentRuntimeEnvironment() {
    const std::string temporary = Variable("TMPDIR");
    return RuntimeEnvironment{Variable("XDG_RUNTIME_DIR"),
                              IsAbsolute(temporary) ? WithoutTrailingSlashes(temporary) : "/tmp",
                              EffectiveUserName()};
}

std::string ChooseRuntimeFolder(const RuntimeEnvironment& environment) {
    const std::string& runtime = environment.xdgRuntimeDir;
    if (IsAbsolute(runtime) && CheckExistingPrivateFolder(runtime).Passed()) {
        return WithoutTrailingSlashes(runtime);
    }
    return environment.temporaryFolder + "/runtime-" + environment.userName;
}

void SettleRuntimeFolder() {
    const std::string folder = ChooseRuntimeFolder(CurrentRuntimeEnvironment());
    // The final 1 replaces a value already set; when the check fails, the variable stays
    // untouched.
    if (CheckPrivateFolder(folder).Passed()) setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}
