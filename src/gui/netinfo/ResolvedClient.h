#pragma once

#include <QDBusConnection>
#include <string>
#include <vector>

// Asks the local stub resolver (systemd-resolved) which servers it forwards to: behind it,
// resolv.conf names only the stub itself.
class ResolvedClient {
  public:
    explicit ResolvedClient(QDBusConnection bus) : bus(std::move(bus)) {}

    // The IPv4 servers of all links and the global settings, dotted, each once. Empty when
    // the resolver is not running or not answering, or names none.
    std::vector<std::string> UpstreamServers() const;

  private:
    QDBusConnection bus;
};
