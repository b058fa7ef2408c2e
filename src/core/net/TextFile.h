#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// The kernel's tables of sockets and routes: /proc/net/tcp on a busy machine holds a few MB
// (about 150 bytes a socket), this is room for some hundred thousand sockets.
inline constexpr size_t kSystemTableMaxBytes = 16 << 20;
// Lease files, resolv.conf and the one-value files under /sys: real ones hold a few KB.
inline constexpr size_t kSmallSystemFileMaxBytes = 1 << 20;

// The whole content of a system file, or nothing when it cannot be read. Never blocks and
// never holds more than `maxBytes`: a FIFO or device at the path is not read at all.
//
// A file over `maxBytes` counts as unreadable rather than giving its first part. It is not
// what the system writes there, and a cut text misleads: its last line may be cut inside a
// value (an address cut short is still an address), and a part of a table shown as the whole
// leaves the user no way to tell, where an empty field says the file could not be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        size_t maxBytes = kSmallSystemFileMaxBytes);
