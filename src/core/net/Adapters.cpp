#include "core/net/Adapters.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <tuple>

#include "core/net/MacAddress.h"
#include "core/net/TextFields.h"
#include "core/net/TextFile.h"

namespace {

constexpr std::string_view kNoAddress = "0.0.0.0";
constexpr int kLoopbackType = 772;  // ARPHRD_LOOPBACK

std::optional<int> ReadNumber(const std::filesystem::path& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        return std::nullopt;
    }
    return ParseWholeNumber<int>(Trim(*text));
}

std::string ReadMac(const std::filesystem::path& interfaceDir) {
    const auto text = ReadTextFile(interfaceDir / "address");
    const auto mac = text ? ParseColonMac(Trim(*text)) : std::nullopt;
    return FormatMac(mac.value_or(MacBytes{}));
}

Adapter MakeAdapter(const std::filesystem::path& interfaceDir,
                    const std::vector<InterfaceAddress>& addresses) {
    Adapter adapter{interfaceDir.filename().string(), ReadMac(interfaceDir),
                    std::string(kNoAddress), std::string(kNoAddress),
                    ReadNumber(interfaceDir / "ifindex").value_or(0)};
    // The first match wins, so the order of addresses decides which one an interface with several
    // shows.
    const auto first =
        std::find_if(addresses.begin(), addresses.end(),
                     [&](const InterfaceAddress& a) { return a.name == adapter.description; });
    if (first != addresses.end()) {
        adapter.ip = first->address;
        adapter.mask = first->mask;
    }
    return adapter;
}

}  // namespace

std::vector<Adapter> ReadAdapters(const std::vector<InterfaceAddress>& addresses,
                                  const std::filesystem::path& root) {
    std::vector<Adapter> adapters;
    std::error_code error;
    std::filesystem::directory_iterator entry(root / "sys/class/net", error);
    // A read error during the walk ends the loop and keeps the adapters gathered so far.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        // Skips files such as bonding_masters that sit beside the interfaces.
        std::error_code notDirectory;
        // An interface whose type cannot be read is kept, since an empty optional differs from
        // 772.
        if (entry->is_directory(notDirectory) &&
            ReadNumber(entry->path() / "type") != kLoopbackType) {
            adapters.push_back(MakeAdapter(entry->path(), addresses));
        }
    }
    // Directory order is unspecified, hence the sort. Names break ties, such as several interfaces
    // left at index 0 by an unreadable ifindex.
    std::sort(adapters.begin(), adapters.end(), [](const Adapter& a, const Adapter& b) {
        return std::tie(a.ifindex, a.description) < std::tie(b.ifindex, b.description);
    });
    return adapters;
}

std::optional<Adapter> FindAdapter(const std::vector<Adapter>& adapters,
                                   std::string_view selected) {
    const auto found = std::find_if(adapters.begin(), adapters.end(), [&](const Adapter& a) {
        // An empty selected is contained in any description, so it gives the first adapter.
        return a.description.find(selected) != std::string::npos;
    });
    if (found == adapters.end()) {
        return std::nullopt;
    }
    return *found;
}
