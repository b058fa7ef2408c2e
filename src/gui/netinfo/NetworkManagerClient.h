#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

#include "core/net/DhcpLease.h"

// Asks NetworkManager for the DHCP lease of an interface. Its own DHCP client keeps the lease
// in memory and publishes it on the bus rather than in a lease file.
class NetworkManagerClient {
  public:
    explicit NetworkManagerClient(QDBusConnection bus) : bus(std::move(bus)) {}

    // Nothing when NetworkManager is not running or not answering, does not manage the
    // interface, or has no DHCP lease for it.
    std::optional<DhcpLease> Dhcp4Lease(const QString& interfaceName) const;

  private:
    std::optional<QString> DeviceOf(const QString& interfaceName) const;
    std::optional<QString> Dhcp4ConfigOf(const QString& device) const;

    QDBusConnection bus;
};
