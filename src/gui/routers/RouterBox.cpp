#include "routers/RouterBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <initializer_list>

#include "routers/RouterAddressOrder.h"
#include "store/CRouterStore.h"
#include "store/RouterRecord.h"

namespace {

// Wide enough for a full address and a short host name.
constexpr int kShownCharacters = 28;

}  // namespace

RouterBox::RouterBox(QWidget* parent) : QComboBox(parent) {
    setObjectName("routerBox");
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(kShownCharacters);
    // The completer an editable box comes with works over the box's own items.
    QCompleter* finder = completer();
    finder->setCompletionMode(QCompleter::PopupCompletion);
    finder->setFilterMode(Qt::MatchContains);
    finder->setCaseSensitivity(Qt::CaseInsensitive);
    for (QWidget* control :
         std::initializer_list<QWidget*>{this, lineEdit(), view(), finder->popup()}) {
        control->setAccessibleName("Routers");
    }
    connect(lineEdit(), &QLineEdit::editingFinished, this, &RouterBox::OnEditingFinished);
}

QString RouterBox::Label(const std::string& address, const std::string& hostName) {
    const QString shown = QString::fromStdString(address);
    return hostName.empty() ? shown : shown + "  " + QString::fromStdString(hostName);
}

bool RouterBox::AddRouter(const RouterRecord& router) {
    const bool first = count() == 0;
    // Inserting is not a choice of the user's: the box would signal that the chosen router
    // moved down a row.
    const QSignalBlocker quiet(this);
    const int row = RowFor(router.ipAddress);
    insertItem(row, Label(router.ipAddress, router.hostName),
               QString::fromStdString(router.ipAddress));
    setItemData(row, QString::fromStdString(router.hostName), HostNameRole);
    if (first) setCurrentIndex(0);
    return first;
}

void RouterBox::ShowHostNames(const CRouterStore& store) {
    for (int row = 0; row < count(); ++row) {
        const std::string address = AddressAt(row);
        int slot = -1;
        // A router once named keeps its label; FindRouter is true for an unknown address.
        if (!itemData(row, HostNameRole).toString().isEmpty() || store.FindRouter(address, slot)) {
            continue;
        }
        const std::string& hostName = store.Router(slot).hostName;
        if (hostName.empty()) continue;
        setItemData(row, QString::fromStdString(hostName), HostNameRole);
        Relabel(row);
    }
}

void RouterBox::MarkSilent(const std::string& address, const QString& note) {
    const int row = findData(QString::fromStdString(address));
    if (row < 0) return;
    setItemData(row, note, SilenceRole);
    setItemIcon(row,
                note.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    Relabel(row);
}

void RouterBox::SetTip(const std::string& address, const QString& tip) {
    const int row = findData(QString::fromStdString(address));
    if (row >= 0) setItemData(row, tip, Qt::ToolTipRole);
}

void RouterBox::Relabel(int row) {
    QString label = Label(AddressAt(row), itemData(row, HostNameRole).toString().toStdString());
    const QString note = itemData(row, SilenceRole).toString();
    if (!note.isEmpty()) label += "  " + note;
    setItemText(row, label);
}

std::string RouterBox::SelectedAddress() const {
    return currentIndex() < 0 ? std::string() : AddressAt(currentIndex());
}

std::string RouterBox::AddressAt(int row) const {
    return itemData(row).toString().toStdString();
}

int RouterBox::RowFor(const std::string& address) const {
    // The first row whose router comes after the new one, by halves: the rows are in order.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (RouterAddressBefore(AddressAt(middle), address)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

int RouterBox::RowNamedBy(const QString& text) const {
    const QString typed = text.trimmed();
    const int byLabel = findText(typed, Qt::MatchFixedString);
    return byLabel >= 0 ? byLabel : findData(typed, Qt::UserRole, Qt::MatchFixedString);
}

void RouterBox::OnEditingFinished() {
    const int named = RowNamedBy(lineEdit()->text());
    if (named >= 0) setCurrentIndex(named);
    // Text that names no router gives way to the chosen router's label again.
    if (currentIndex() >= 0 && lineEdit()->text() != itemText(currentIndex())) {
        lineEdit()->setText(itemText(currentIndex()));
    }
}
