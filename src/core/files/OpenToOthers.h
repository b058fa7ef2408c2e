#pragma once

#include <string>

// Whether users other than the file's owner have any access to it (on POSIX systems, a mode with
// any of the bits 077), as a private key must not give. Follows symbolic links, as opening the
// path would; false when the file cannot be looked at. On Windows a file's access is the list
// its folder under the user's profile hands down, which this does not look at: false.
bool OpenToOthers(const std::string& path);
