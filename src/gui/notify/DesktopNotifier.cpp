#include "gui/notify/DesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QIcon>
#include <QImage>
#include <QVariantMap>

#include "core/app/AppInfo.h"
#include "gui/widgets/ButtonArt.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
// A busy service may answer late; past this the notice goes to the tray rather than never.
constexpr int kCallTimeoutMs = 5000;
// Let the service choose how long the notice stays.
constexpr int kServerDecidesTimeout = -1;
constexpr int kImageSide = 48;

QString AppId() {
    const std::string_view id = AppInfo::Id();
    return QString::fromLatin1(id.data(), qsizetype(id.size()));
}

QDBusMessage NotificationsCall(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// The built-in drawing as the notification protocol's image-data (iiibiiay), for a build that
// is run from its folder, where the icon theme has no icon of ours.
QDBusArgument BuiltInImage() {
    const QImage image = ButtonArt::AppIcon()
                             .pixmap(kImageSide, kImageSide)
                             .toImage()
                             .convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    argument.endStructure();
    return argument;
}

// Links and images in the body come as markup: a service that shows them reads markup there,
// whether it says so or not.
bool ReadsMarkup(const QStringList& capabilities) {
    for (const char* capability : {"body-markup", "body-hyperlinks", "body-images"}) {
        if (capabilities.contains(QLatin1String(capability))) return true;
    }
    return false;
}

QVariantMap Hints(const DesktopNotice& notice) {
    QVariantMap hints{
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(notice.urgency))},
        {QStringLiteral("desktop-entry"), AppId()},
    };
    // The sound theme's name for a new message, which every sound theme has.
    if (notice.sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    if (!QIcon::hasThemeIcon(AppId())) {
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(BuiltInImage()));
    }
    return hints;
}

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QString appName, QObject* parent)
    : QObject(parent), bus(std::move(bus)), appName(std::move(appName)) {
    this->bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(OnActionInvoked(uint, QString)));
    this->bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(OnNotificationClosed(uint, uint)));
}

void DesktopNotifier::Send(const DesktopNotice& notice) {
    if (!bus.isConnected()) {
        FallBack(notice);
    } else if (bodyMarkup) {
        Notify(notice);
    } else {
        waiting.push_back(notice);
        AskCapabilities();
    }
}

void DesktopNotifier::AskCapabilities() {
    if (askingCapabilities) return;
    askingCapabilities = true;
    auto* call = new QDBusPendingCallWatcher(
        bus.asyncCall(NotificationsCall(QStringLiteral("GetCapabilities")), kCallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DesktopNotifier::OnCapabilities);
}

void DesktopNotifier::OnCapabilities(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    askingCapabilities = false;
    const QDBusPendingReply<QStringList> reply = *call;
    std::vector<DesktopNotice> notices;
    notices.swap(waiting);
    if (reply.isError()) {
        // No service now; one may start later, so the next notice asks again.
        for (const DesktopNotice& notice : notices) FallBack(notice);
        return;
    }
    bodyMarkup = ReadsMarkup(reply.value());
    for (const DesktopNotice& notice : notices) Notify(notice);
}

void DesktopNotifier::Notify(const DesktopNotice& notice) {
    QDBusMessage call = NotificationsCall(QStringLiteral("Notify"));
    const QString body = *bodyMarkup ? notice.body.toHtmlEscaped() : notice.body;
    // The tray menu's word for showing the window; the desktop rarely shows the default
    // action's label at all.
    const QStringList actions{kDefaultAction, QStringLiteral("Open")};
    call << appName << uint(0) << AppId() << notice.summary << body << actions << Hints(notice)
         << kServerDecidesTimeout;
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this, notice](QDBusPendingCallWatcher* done) { OnNotified(done, notice); });
}

void DesktopNotifier::OnNotified(QDBusPendingCallWatcher* call, const DesktopNotice& notice) {
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        // The service went away or is another one now: ask afresh next time.
        bodyMarkup.reset();
        FallBack(notice);
        return;
    }
    shown.insert(reply.value());
}

void DesktopNotifier::OnActionInvoked(uint id, const QString& action) {
    if (action == kDefaultAction && shown.count(id) != 0) emit DefaultActionInvoked();
}

void DesktopNotifier::OnNotificationClosed(uint id, uint) {
    shown.erase(id);
}

void DesktopNotifier::FallBack(const DesktopNotice& notice) const {
    if (fallback) fallback(notice.summary, notice.body);
}
