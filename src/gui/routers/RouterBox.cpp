#include "gui/routers/RouterBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <initializer_list>

#include "core/routers/RouterAddressOrder.h"
#include "core/store/CRouterStore.h"
#include "core/store/RouterRecord.h"
#include "core/text/ControlBytes.h"
#include "gui/widgets/LanguageText.h"

namespace {

// Wide enough for a full address and a short host name.
constexpr int kShownCharacters = 28;
// A full address, a host name of 20 and a silence mark; longer labels may be cut.
constexpr int kLongestUncutCharacters = 64;

}  // namespace

RouterBox::RouterBox(QWidget* parent) : QComboBox(parent) {
    setObjectName("routerBox");
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(kShownCharacters);
    // A label grows when a name or a silence mark comes: the box asks for room for its
    // longest label then, and takes what the window has to spare.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The completer an editable box comes with works over the box's own items.
    QCompleter* finder = completer();
    finder->setCompletionMode(QCompleter::PopupCompletion);
    finder->setFilterMode(Qt::MatchContains);
    finder->setCaseSensitivity(Qt::CaseInsensitive);
    for (QWidget* control :
         std::initializer_list<QWidget*>{this, lineEdit(), view(), finder->popup()}) {
        control->setAccessibleName("Routers");
    }
    connect(lineEdit(), &QLineEdit::returnPressed, this, &RouterBox::OnReturnPressed);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &RouterBox::OnEditingFinished);
    // A router taken from the completer ends the typing.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!Typing()) ShowHeld();
    });
}

QSize RouterBox::minimumSizeHint() const {
    // The box's own least width holds kShownCharacters; the rest is the frame, icon and arrow.
    QSize least = QComboBox::minimumSizeHint();
    const int longest = least.width() + fontMetrics().averageCharWidth() *
                                            (kLongestUncutCharacters - kShownCharacters);
    least.setWidth(std::max(least.width(), std::min(sizeHint().width(), longest)));
    return least;
}

QString RouterBox::Label(const std::string& address, const std::string& hostName) {
    const QString shown = QString::fromStdString(address);
    if (hostName.empty()) return shown;
    std::string oneLine = hostName;
    BlankControlBytes(oneLine.data(), oneLine.size());
    // The host word is the router's bytes, read as the log pages read them.
    return shown + "  " + FromCp1252(oneLine);
}

bool RouterBox::AddRouter(const RouterRecord& router) {
    const bool first = count() == 0;
    // Inserting is not a choice of the user's: the box would signal that the chosen router
    // moved down a row.
    const QSignalBlocker quiet(this);
    const int row = RowFor(router.ipAddress);
    insertItem(row, Label(router.ipAddress, router.hostName),
               QString::fromStdString(router.ipAddress));
    setItemData(row, QByteArray::fromStdString(router.hostName), HostNameRole);
    if (first) setCurrentIndex(0);
    return first;
}

void RouterBox::ShowHostNames(const CRouterStore& store) {
    for (int row = 0; row < count(); ++row) {
        const std::string address = AddressAt(row);
        int slot = -1;
        // A router once named keeps its label; FindRouter is true for an unknown address.
        if (!itemData(row, HostNameRole).toByteArray().isEmpty() ||
            store.FindRouter(address, slot)) {
            continue;
        }
        const std::string& hostName = store.Router(slot).hostName;
        if (!hostName.empty()) Put(address, HostNameRole, QByteArray::fromStdString(hostName));
    }
}

void RouterBox::MarkSilent(const std::string& address, const QString& note) {
    Put(address, SilenceRole, note);
}

void RouterBox::SetTip(const std::string& address, const QString& tip) {
    Put(address, Qt::ToolTipRole, tip);
}

void RouterBox::Put(const std::string& address, int role, const QVariant& value) {
    if (Typing()) {
        held[{address, role}] = value;
        return;
    }
    // What waited goes first: it is older than this.
    ShowHeld();
    const int row = findData(QString::fromStdString(address));
    if (row >= 0) Write(row, role, value);
}

void RouterBox::Write(int row, int role, const QVariant& value) {
    setItemData(row, value, role);
    if (role == SilenceRole) {
        setItemIcon(row, value.toString().isEmpty()
                             ? QIcon()
                             : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
    if (role == HostNameRole || role == SilenceRole) Relabel(row);
}

bool RouterBox::Typing() const {
    // Moving through the completer's list puts each label into the edit as if set, not typed.
    return lineEdit()->isModified() || completer()->popup()->isVisible();
}

void RouterBox::ShowHeld() {
    // Taken out first: writing an item may come back here through the box's signals.
    const auto waiting = std::exchange(held, {});
    for (const auto& [key, value] : waiting) {
        const int row = findData(QString::fromStdString(key.first));
        if (row >= 0) Write(row, key.second, value);
    }
}

void RouterBox::Relabel(int row) {
    QString label = Label(AddressAt(row), itemData(row, HostNameRole).toByteArray().toStdString());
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

int RouterBox::FirstRowFound(const QString& text) const {
    // The completer's list for this text, which is what the user saw offered.
    QCompleter* finder = completer();
    finder->setCompletionPrefix(text);
    if (finder->completionCount() == 0) return -1;
    const QString label = finder->completionModel()->index(0, 0).data().toString();
    return findText(label, Qt::MatchExactly);
}

void RouterBox::OnReturnPressed() {
    const QString typed = lineEdit()->text();
    if (typed.trimmed().isEmpty()) return;  // finds every router, names none
    int row = RowNamedBy(typed);
    if (row < 0) row = FirstRowFound(typed);
    if (row >= 0) setCurrentIndex(row);
}

void RouterBox::OnEditingFinished() {
    const int named = RowNamedBy(lineEdit()->text());
    if (named >= 0) setCurrentIndex(named);
    // Text that names no router gives way to the chosen router's label again.
    if (currentIndex() >= 0 && lineEdit()->text() != itemText(currentIndex())) {
        lineEdit()->setText(itemText(currentIndex()));
    }
    lineEdit()->setModified(false);
    ShowHeld();
}

bool RouterBox::Choose(const std::string& address) {
    const int row = RowFor(address);
    if (row >= count() || AddressAt(row) != address) return false;
    setCurrentIndex(row);
    return true;
}
