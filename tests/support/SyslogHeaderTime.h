#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

// A syslog header time ("Mmm dd hh:mm:ss", English month, space-padded day) `seconds` from
// now, as a router whose clock is right would send it.
inline QByteArray SyslogHeaderTime(qint64 seconds = 0) {
    const QDateTime at = QDateTime::currentDateTime().addSecs(seconds);
    return (QLocale::c().toString(at, "MMM") + " " +
            QString::number(at.date().day()).rightJustified(2, ' ') + " " + at.toString("hh:mm:ss"))
        .toLatin1();
}
