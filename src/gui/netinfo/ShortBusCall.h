#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <optional>

// The longest a call to a system service may hold the window. A service that is busy or hung
// costs the page this much at most per call, and the page then shows what the files say.
constexpr int kShortBusCallMs = 250;

// The reply's arguments of a call that was answered within kShortBusCallMs; nothing when the
// bus is not there, the service is not running (it is never started for the call), it
// answered with an error or not in time.
std::optional<QList<QVariant>> CallWithin(const QDBusConnection& bus, QDBusMessage call);

// A property of a service's object, read the same way.
std::optional<QVariant> ReadProperty(const QDBusConnection& bus, const QString& service,
                                     const QString& path, const QString& interface,
                                     const QString& name);
