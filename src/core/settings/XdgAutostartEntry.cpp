#include "core/settings/XdgAutostartEntry.h"

#include <unistd.h>

#include <cerrno>

#include "core/app/AppInfo.h"
#include "core/settings/ConfigFiles.h"

namespace {

// The escapes of a desktop entry's string values. They apply after the quoting of Exec
// arguments, so a backslash the quoting added is doubled again here.
std::string EscapeValue(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// One Exec argument in double quotes. Inside them, '"', '`', '$' and '\' take a backslash, and
// '%' is doubled so that it is not read as a field code.
std::string QuoteArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string AutostartPath(std::string_view fileName) {
    const std::string configHome = ConfigFiles::ConfigHome();
    return configHome.empty() ? "" : configHome + "/autostart/" + std::string(fileName);
}

bool RemoveFile(const std::string& path) {
    return path.empty() || unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

std::string XdgAutostartEntry::DefaultPath() {
    return AutostartPath(std::string(AppInfo::Id()) + ".desktop");
}

std::string XdgAutostartEntry::FormerDefaultPath() {
    return AutostartPath("Syslog.desktop");
}

bool XdgAutostartEntry::Open() {
    return ConfigFiles::MakeDirectories(ConfigFiles::ParentFolder(path_)) || Failed();
}

bool XdgAutostartEntry::Set(std::string_view executablePath) {
    // An entry without a program would start nothing and only confuse the session.
    if (executablePath.empty()) {
        errno = ENOENT;
        return Failed();
    }
    // The former entry goes only once the new one is in place, so a failed write leaves the
    // session starting the monitor as before.
    return (ConfigFiles::WriteAtomically(path_, Contents(executablePath)) &&
            RemoveFile(formerPath_)) ||
           Failed();
}

bool XdgAutostartEntry::Remove() {
    const bool removedFormer = RemoveFile(formerPath_) || Failed();
    return (RemoveFile(path_) || Failed()) && removedFormer;
}

// Each failing call leaves its errno.
bool XdgAutostartEntry::Failed() {
    systemError_ = errno;
    return false;
}

std::string XdgAutostartEntry::Contents(std::string_view executablePath) const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EscapeValue(name_) +
           "\n"
           "Exec=" +
           EscapeValue(QuoteArgument(executablePath)) + "\n";
}
