#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// True once a UDP socket of this network namespace is bound to the port, as the kernel's table
// tells: a started monitor is ready for datagrams.
inline bool UdpPortBound(quint16 port) {
    QFile table("/proc/net/udp");
    if (!table.open(QIODevice::ReadOnly)) return false;
    const QByteArray needle = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 1 && fields[1].endsWith(needle)) return true;
    }
    return false;
}
