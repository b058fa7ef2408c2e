/*
 * Makes blocking D-Bus calls with a short time limit and turns each failure into an empty
 * optional; reading a property is such a call to the standard Properties interface, with the value
 * unwrapped from the reply.
 */
#include "gui/netinfo/ShortBusCall.h"

#include <QDBusVariant>

std::optional<QList<QVariant>> CallWithin(const QDBusConnection& bus, QDBusMessage call) {
    if (!bus.isConnected()) return std::nullopt;
    // Starting a service that is not running is not the monitor's business, and would wait.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kShortBusCallMs);
    // QtDBus hands back a timeout as an error message too, so this one test covers late answers
    // and refusals alike.
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply.arguments();
}

std::optional<QVariant> ReadProperty(const QDBusConnection& bus, const QString& service,
                                     const QString& path, const QString& interface,
                                     const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    const auto arguments = CallWithin(bus, get);
    // The size is tested before first(), which must not be called on an empty list.
    if (!arguments || arguments->size() != 1 || !arguments->first().canConvert<QDBusVariant>()) {
        return std::nullopt;
    }
    return qvariant_cast<QDBusVariant>(arguments->first()).variant();
}
