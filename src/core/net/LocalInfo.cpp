#include "core/net/LocalInfo.h"

#include "core/net/AsctimeText.h"
#include "core/net/LeaseFiles.h"
#include "core/net/ResolvConf.h"
#include "core/net/RouteTable.h"
#include "core/net/TextFile.h"

namespace {

constexpr const char* kNoGateway = "0.0.0.0";

}  // namespace

AdapterView MakeAdapterView(const Adapter& adapter, const std::optional<std::string>& gateway,
                            const std::optional<DhcpLease>& lease) {
    // The values follow the field order of AdapterView; the three lease texts start as
    // placeholders and are replaced together.
    AdapterView view{adapter.mac,  adapter.ip,   adapter.mask, gateway.value_or(kNoGateway),
                     kNoLeaseText, kNoLeaseText, kNoLeaseText};
    if (lease) {
        view.dhcpServer = lease->server;
        view.leaseObtained = FormatAsctime(lease->obtained);
        view.leaseExpires = FormatAsctime(lease->expires);
    }
    return view;
}

AdapterView DescribeAdapter(const Adapter& adapter, const std::filesystem::path& root,
                            const std::optional<DhcpLease>& publishedLease) {
    const auto routes = ReadTextFile(root / "proc/net/route", kSystemTableMaxBytes);
    const auto gateway =
        routes ? DefaultGateway(*routes, adapter.description) : std::optional<std::string>();
    // A published lease is used without the address comparison that ChooseLease makes, and the
    // lease files are not read at all.
    if (publishedLease) return MakeAdapterView(adapter, gateway, publishedLease);
    const auto lease = ChooseLease(ReadLeaseFiles(adapter.description, adapter.ifindex, root),
                                   adapter.description, adapter.ip);
    return MakeAdapterView(adapter, gateway, lease);
}

std::vector<std::string> ReadDnsServers(const std::filesystem::path& root,
                                        const std::function<std::vector<std::string>()>& askStub) {
    const std::string resolvConf = ReadTextFile(root / "etc/resolv.conf").value_or("");
    // An empty function tests false, so without askStub the files alone decide.
    if (askStub && NamesOnlyLocalStubs(resolvConf)) {
        auto upstream = askStub();
        // An empty answer from the stub falls through to the files.
        if (!upstream.empty()) return upstream;
    }
    return DnsServers(resolvConf,
                      ReadTextFile(root / "run/systemd/resolve/resolv.conf").value_or(""));
}
