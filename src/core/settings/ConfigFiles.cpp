#include "settings/ConfigFiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/AtomicFileWriter.h"
#include "files/PathKind.h"

namespace {

bool IsAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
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

}  // namespace

std::string ConfigFiles::ConfigHome() {
    const std::string configHome = EnvironmentPath("XDG_CONFIG_HOME");
    if (!configHome.empty()) return configHome;
    const std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.config";
}

ConfigFiles::ReadResult ConfigFiles::ReadFile(const std::string& path) {
    if (KindOfPath(path) == PathKind::NotARegularFile) return {ReadStatus::NotARegularFile, {}};
    // Non-blocking as well, should a FIFO take the file's place after the look above.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult{ReadStatus::Missing, {}}
                               : ReadResult{ReadStatus::Failed, {}, errno};
    }
    ReadResult result{ReadStatus::Read, {}};
    char chunk[4096];
    for (;;) {
        const ssize_t count = read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            if (count < 0) result = {ReadStatus::Failed, {}, errno};
            break;
        }
        result.bytes.append(chunk, static_cast<size_t>(count));
        if (result.bytes.size() > kMaxFileSize) {
            result = {ReadStatus::TooLarge, {}};
            break;
        }
    }
    close(fd);
    return result;
}

bool ConfigFiles::MakeDirectories(const std::string& path) {
    if (!IsAbsolute(path)) return false;
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ConfigFiles::WriteAtomically(const std::string& path, std::string_view bytes) {
    if (!IsAbsolute(path)) return false;
    AtomicFileWriter file(path);
    return file.Open() && file.Write(bytes) && file.Commit();
}

std::string ConfigFiles::ParentFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}
