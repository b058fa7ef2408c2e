#pragma once

#include <functional>
#include <string>

#include "core/net/RouterDiscovery.h"
#include "gui/net/CRouterSocket.h"

class TextTableModel;

// Finds the routers on the LAN: broadcasts the discovery request and puts each router that
// answers at the top of the on-line routers list (address, mask, MAC address), or updates
// its row when it answers again. Answers count from the first request on, however late they
// come; clearing the list before a new discovery is the page's work.
class CDiscoverySocket : public CRouterSocket {
    Q_OBJECT
  public:
    explicit CDiscoverySocket(QObject* parent = nullptr);

    // The list the answers go to; not owned.
    void SetRouterList(TextTableModel* list) { routerList = list; }
    // A last column for each answer, from the router's address; none without it.
    using RowNote = std::function<QString(const std::string& address)>;
    void SetRowNote(RowNote note) { rowNote = std::move(note); }

    // Sends the request; false when it could not be sent, which nobody is told about.
    bool BeginDiscovery();
    bool Discovering() const { return discovery.Discovering(); }

  protected:
    void OnReceive(std::span<const uint8_t> datagram, const QHostAddress& sender,
                   quint16 senderPort) override;

  private:
    void ShowRow(const RouterDiscovery::Row& row);

    RouterDiscovery discovery;
    TextTableModel* routerList = nullptr;
    RowNote rowNote;
};
