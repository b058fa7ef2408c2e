#include "core/net/LeaseFiles.h"

#include <system_error>

#include "core/net/DhclientLease.h"
#include "core/net/SystemdLease.h"
#include "core/net/TextFile.h"

namespace {

namespace fs = std::filesystem;

// The length of the connection UUID in NetworkManager's lease file names.
constexpr size_t kUuidLength = 36;

std::optional<LeaseFile> ReadLeaseFile(const fs::path& path, LeaseFormat format) {
    std::error_code error;
    const auto modified = fs::last_write_time(path, error);
    auto text = ReadTextFile(path);
    if (error || !text) {
        return std::nullopt;
    }
    // Whole seconds first: the clock's shift to system time, counted in nanoseconds, would
    // overflow for a file time far in the future.
    return LeaseFile{
        path, format, std::move(*text),
        fs::file_time_type::clock::to_sys(std::chrono::floor<std::chrono::seconds>(modified))};
}

// "internal-<uuid>-eth0.lease" or "dhclient-<uuid>-eth0.lease" for interface "eth0". The
// UUID has a fixed length, so an interface name with dashes in it cannot be mistaken.
std::optional<LeaseFormat> NetworkManagerFormat(std::string_view name,
                                                std::string_view interfaceName) {
    // Built by appending: GCC 12 warns falsely about "-" + std::string(...) at -O3.
    std::string suffix = "-";
    suffix.append(interfaceName).append(".lease");
    for (const auto& [prefix, format] :
         {std::pair{std::string_view("internal-"), LeaseFormat::Systemd},
          std::pair{std::string_view("dhclient-"), LeaseFormat::Dhclient}}) {
        if (name.starts_with(prefix) && name.ends_with(suffix) &&
            name.size() == prefix.size() + kUuidLength + suffix.size()) {
            return format;
        }
    }
    return std::nullopt;
}

// dhclient.leases, dhclient.eth0.leases, dhclient-eth0.leases; not the DHCPv6 dhclient6 ones.
bool IsDhclientDatabase(std::string_view name) {
    return name.starts_with("dhclient") && !name.starts_with("dhclient6") &&
           name.ends_with(".leases");
}

// Calls `visit` with the path and name of every entry of a directory that can be listed.
template <typename Visit>
void ForEachFile(const fs::path& directory, Visit visit) {
    std::error_code error;
    fs::directory_iterator entry(directory, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        visit(entry->path(), entry->path().filename().string());
    }
}

void Add(std::vector<LeaseFile>& files, const fs::path& path, LeaseFormat format) {
    if (auto file = ReadLeaseFile(path, format)) {
        files.push_back(std::move(*file));
    }
}

std::optional<DhcpLease> ParseLeaseFile(const LeaseFile& file, std::string_view interfaceName) {
    return file.format == LeaseFormat::Systemd ? ParseSystemdLease(file.text, file.modified)
                                               : ParseDhclientLease(file.text, interfaceName);
}

}  // namespace

std::vector<LeaseFile> ReadLeaseFiles(const std::string& interfaceName, int ifindex,
                                      const fs::path& root) {
    std::vector<LeaseFile> files;
    if (ifindex > 0) {
        Add(files, root / "run/systemd/netif/leases" / std::to_string(ifindex),
            LeaseFormat::Systemd);
    }
    ForEachFile(root / "var/lib/NetworkManager",
                [&](const fs::path& path, const std::string& name) {
                    if (const auto format = NetworkManagerFormat(name, interfaceName)) {
                        Add(files, path, *format);
                    }
                });
    for (const char* directory : {"var/lib/dhcp", "var/lib/dhclient"}) {
        ForEachFile(root / directory, [&](const fs::path& path, const std::string& name) {
            if (IsDhclientDatabase(name)) {
                Add(files, path, LeaseFormat::Dhclient);
            }
        });
    }
    return files;
}

std::optional<DhcpLease> ChooseLease(const std::vector<LeaseFile>& files,
                                     std::string_view interfaceName,
                                     std::string_view adapterAddress) {
    std::optional<DhcpLease> chosen;
    for (const LeaseFile& file : files) {
        auto lease = ParseLeaseFile(file, interfaceName);
        if (lease && lease->address == adapterAddress &&
            (!chosen || lease->obtained > chosen->obtained)) {
            chosen = std::move(lease);
        }
    }
    return chosen;
}
