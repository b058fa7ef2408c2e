#pragma once

#include <QUdpSocket>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "FakeRouter.h"

// What any LAN host can send to the monitor's check and discovery sockets: check answers and
// discovery answers naming ever new routers, from 250 loopback addresses (127.0.1.x). Runs on
// the calling thread; `pauseEvery` datagrams it sleeps 2 ms, 0 sends all in one burst.
inline void SendAnswerFlood(quint16 checkPort, quint16 discoveryPort, int checkAnswers,
                            int discoveryAnswers, int pauseEvery = 0) {
    std::vector<std::unique_ptr<QUdpSocket>> hosts;
    for (int h = 1; h <= 250; ++h) {
        hosts.push_back(std::make_unique<QUdpSocket>());
        hosts.back()->bind(QHostAddress(QString("127.0.1.%1").arg(h)), 0);
    }
    const QByteArray checkAnswer = Bytes({0xDD, 0x84, 0x00, 0x05, 0x00});
    const int total = std::max(checkAnswers, discoveryAnswers);
    for (int i = 0; i < total; ++i) {
        QUdpSocket& host = *hosts[size_t(i) % hosts.size()];
        if (i < checkAnswers) host.writeDatagram(checkAnswer, QHostAddress::LocalHost, checkPort);
        if (i < discoveryAnswers) {
            const uint8_t low = uint8_t(i % 251);
            host.writeDatagram(DiscoveryAnswer({10, uint8_t(i / 251), low, 1}, {255, 255, 255, 0},
                                               {0, 1, 2, 3, 4, low}),
                               QHostAddress::LocalHost, discoveryPort);
        }
        if (pauseEvery && i % pauseEvery == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}
