/*
 * Finds an interface's DHCP lease through NetworkManager on D-Bus. The interface name leads to a
 * device object, the device to its DHCPv4 configuration object, and the options of that object to
 * the lease. Each step needs the path from the one before, so the first that gives nothing ends
 * the search without a lease.
 */
#include "gui/netinfo/NetworkManagerClient.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

#include "core/net/NetworkManagerLease.h"
#include "gui/netinfo/ShortBusCall.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kDhcp4Interface = QStringLiteral("org.freedesktop.NetworkManager.DHCP4Config");
// The object path NetworkManager gives for "no such object".
const QString kNoObject = QStringLiteral("/");

// A good reply can still name no object, as for a device without a DHCPv4 configuration. Both that
// path and an empty one become nothing here, so the callers never ask such an object for
// properties.
std::optional<QString> ObjectPathIn(const QVariant& value) {
    if (!value.canConvert<QDBusObjectPath>()) return std::nullopt;
    const QString path = qvariant_cast<QDBusObjectPath>(value).path();
    if (path.isEmpty() || path == kNoObject) return std::nullopt;
    return path;
}

// An a{sv} whose values are all strings, as the DHCP options are.
Dhcp4Options OptionsIn(const QVariant& value) {
    // A map nested in a reply arrives as a QDBusArgument still to be decoded, from which toMap
    // would give an empty map.
    const QVariantMap map = value.canConvert<QDBusArgument>()
                                ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>())
                                : value.toMap();
    Dhcp4Options options;
    for (auto it = map.begin(); it != map.end(); ++it) {
        options.emplace(it.key().toStdString(), it.value().toString().toStdString());
    }
    return options;
}

}  // namespace

std::optional<DhcpLease> NetworkManagerClient::Dhcp4Lease(const QString& interfaceName) const {
    const auto device = DeviceOf(interfaceName);
    const auto config = device ? Dhcp4ConfigOf(*device) : std::nullopt;
    if (!config) return std::nullopt;
    const auto options = ReadProperty(bus, kService, *config, kDhcp4Interface, "Options");
    return options ? LeaseFromDhcp4Options(OptionsIn(*options)) : std::nullopt;
}

std::optional<QString> NetworkManagerClient::DeviceOf(const QString& interfaceName) const {
    // The manager's interface has the same name as the service, so kService is passed for both.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kManagerPath, kService,
                                                       QStringLiteral("GetDeviceByIpIface"));
    call << interfaceName;
    const auto reply = CallWithin(bus, call);
    // Exactly one value is expected, the device's path.
    if (!reply || reply->size() != 1) return std::nullopt;
    return ObjectPathIn(reply->first());
}

std::optional<QString> NetworkManagerClient::Dhcp4ConfigOf(const QString& device) const {
    const auto config = ReadProperty(bus, kService, device, kDeviceInterface, "Dhcp4Config");
    return config ? ObjectPathIn(*config) : std::nullopt;
}
