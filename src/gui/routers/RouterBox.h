#pragma once

#include <QComboBox>
#include <QVariant>
#include <map>
#include <string>
#include <utility>

class CRouterStore;
struct RouterRecord;

// The routers the monitor has heard from, in address order (9.x before 10.x), each labelled
// with its address and the host name its lines carry. The chosen router is the address kept
// as the item's data, never the label or what the user typed.
//
// Typing finds a router: the completer offers every label that holds the typed text, case
// ignored. Typing never adds an item, and the choice changes only when a router is picked
// from the completer, when Enter is pressed on text that finds one (the first found), or
// when the text, once the user is done with it, names one exactly.
//
// While the user types, new names, silence marks and tips wait: a change to any item would
// reset the completer's list, and one to the chosen router's item would put its label back
// over the typed text. They are shown once the user is done.
class RouterBox : public QComboBox {
    Q_OBJECT
  public:
    explicit RouterBox(QWidget* parent = nullptr);

    // Lists a router in its place without signalling a change of choice: the chosen router
    // stays chosen wherever the new one goes. The first router listed becomes the chosen
    // one; returns whether it did.
    bool AddRouter(const RouterRecord& router);
    // Relabels the routers listed without a host name that the store now knows one for.
    void ShowHostNames(const CRouterStore& store);
    // Marks a router as silent, its label followed by `note` ("(silent since 14:03:22)"); an
    // empty note takes the mark away.
    void MarkSilent(const std::string& address, const QString& note);
    // What the router's entry tells when the pointer rests on it.
    void SetTip(const std::string& address, const QString& tip);
    // The chosen router's address; empty while none is listed.
    std::string SelectedAddress() const;
    // Chooses the router, as the user would; false when it is not listed.
    bool Choose(const std::string& address);

    // Never narrower than its longest label, up to a point, so that no label is cut while
    // the window has room.
    QSize minimumSizeHint() const override;

    // "192.168.1.1  gw-office", or the address alone while no host name is known. Control
    // bytes in the host word show as blanks, as the log files have them, keeping it one line.
    static QString Label(const std::string& address, const std::string& hostName);

  private:
    // What each item keeps beside its address (Qt::UserRole): the host word as received
    // bytes, the silence note.
    enum Role { HostNameRole = Qt::UserRole + 1, SilenceRole };

    // Sets what a router's item keeps under `role`, or holds it while the user types.
    void Put(const std::string& address, int role, const QVariant& value);
    void Write(int row, int role, const QVariant& value);
    bool Typing() const;
    void ShowHeld();
    void Relabel(int row);
    std::string AddressAt(int row) const;
    int RowFor(const std::string& address) const;
    int RowNamedBy(const QString& text) const;
    int FirstRowFound(const QString& text) const;
    void OnReturnPressed();
    void OnEditingFinished();

    // By router address and role, the last value each got while the user typed.
    std::map<std::pair<std::string, int>, QVariant> held;
};
