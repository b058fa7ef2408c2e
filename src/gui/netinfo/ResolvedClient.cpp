/*
 * Reads the DNS property of systemd-resolved over D-Bus, decodes it into server records and leaves
 * it to ResolvedIpv4Servers to turn them into the list of addresses.
 */
#include "gui/netinfo/ResolvedClient.h"

#include <QByteArray>
#include <QDBusArgument>

#include "core/net/ResolvedDns.h"
#include "gui/netinfo/ShortBusCall.h"

namespace {

// The DNS property's a(iiay): link index, address family, address bytes. Anything else reads
// as no servers.
std::vector<ResolvedDnsServer> ServersIn(const QVariant& value) {
    std::vector<ResolvedDnsServer> servers;
    if (!value.canConvert<QDBusArgument>()) return servers;
    // Must be const: on a non-const argument beginStructure and endStructure pick the overloads
    // that write instead of read.
    const QDBusArgument list = value.value<QDBusArgument>();
    // The reads below follow exactly this layout, so it is checked before the first one.
    if (list.currentSignature() != QLatin1String("a(iiay)")) return servers;
    list.beginArray();
    while (!list.atEnd()) {
        ResolvedDnsServer server;
        QByteArray address;
        list.beginStructure();
        list >> server.ifindex >> server.family >> address;
        list.endStructure();
        server.address.assign(address.begin(), address.end());
        servers.push_back(std::move(server));
    }
    list.endArray();
    return servers;
}

}  // namespace

std::vector<std::string> ResolvedClient::UpstreamServers() const {
    const auto dns =
        ReadProperty(bus, QStringLiteral("org.freedesktop.resolve1"),
                     QStringLiteral("/org/freedesktop/resolve1"),
                     QStringLiteral("org.freedesktop.resolve1.Manager"), QStringLiteral("DNS"));
    // A property that cannot be read gives the same empty list as a resolver without servers.
    return dns ? ResolvedIpv4Servers(ServersIn(*dns)) : std::vector<std::string>();
}
