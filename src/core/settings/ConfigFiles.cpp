#include "core/settings/ConfigFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/files/AtomicFileWriter.h"

namespace {

bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    // An unset, empty or relative value comes back as empty, so callers need just one test.
    return (value != nullptr && IsAbsolute(value)) ? value : "";
}

std::string HomeFolder() {
    std::string home = EnvironmentPath("HOME");
    if (home.empty()) {
        const passwd* user = getpwuid(getuid());
        if (user != nullptr && user->pw_dir != nullptr && IsAbsolute(user->pw_dir)) {
            home = user->pw_dir;
        }
    }
    return home;
}

// The folder the variable names, else the given folder under the home folder.
std::string XdgFolder(const char* variable, std::string_view underHome) {
    const std::string folder = EnvironmentPath(variable);
    if (!folder.empty()) return folder;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + std::string(underHome);
}

}  // namespace

std::string ConfigFiles::ConfigHome() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string ConfigFiles::StateHome() {
    return XdgFolder("XDG_STATE_HOME", "/.local/state");
}

ConfigFiles::ReadResult ConfigFiles::ReadFile(const std::string& path) {
    return ReadRegularFile(path, kMaxFileSize);
}

bool ConfigFiles::MakeDirectories(const std::string& path) {
    if (!IsAbsolute(path)) return false;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;  // a file in the folder's place; its mkdir left only "exists"
    return false;
}

bool ConfigFiles::WriteAtomically(const std::string& path, std::string_view bytes) {
    if (!IsAbsolute(path)) return false;
    AtomicFileWriter file(path);
    if (file.Open() && file.Write(bytes) && file.Commit()) return true;
    // What callers report; cleaning up after the failure may have left another.
    errno = file.Error();
    return false;
}

std::string ConfigFiles::ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}
