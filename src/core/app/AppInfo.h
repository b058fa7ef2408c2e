#pragma once

#include <string_view>

// Who the program is, as the build was told once (the project's version and application id in
// CMake): the About box, --version, the package and the desktop files all say the same.
namespace AppInfo {

// The release, "major.minor.patch".
std::string_view Version();

// The reverse-DNS id that names the desktop file, the icon and the autostart entry.
std::string_view Id();

// The installed executable's name.
std::string_view ExecutableName();

}  // namespace AppInfo
