#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/syslog/RelayOutbox.h"

namespace {

// A socket whose send buffer takes datagrams only while `room` lasts, failing with `error`
// after that.
struct FakeSocket {
    int room = 1000;
    int error = EAGAIN;
    std::vector<std::string> sent;

    RelayOutbox::Send Sender() {
        return [this](std::string_view datagram) {
            if (room == 0) return error;
            --room;
            sent.emplace_back(datagram);
            return 0;
        };
    }
};

}  // namespace

// A socket that cannot take a datagram now gets it, and every later one, once it can again:
// all of them, in order, none lost.
TEST(RelayOutbox, WhatAFullSocketRefusesWaitsAndGoesOutInOrder) {
    for (const int error : {EAGAIN, ENOBUFS}) {
        FakeSocket socket;
        RelayOutbox outbox(1 << 20, socket.Sender());
        outbox.Relay("a");
        socket.room = 0;
        socket.error = error;
        outbox.Relay("b");
        outbox.Relay("c");
        EXPECT_TRUE(outbox.Waiting());
        EXPECT_FALSE(outbox.Flush());
        socket.room = 1;
        EXPECT_FALSE(outbox.Flush());
        // Sent behind the one still waiting, never ahead of it.
        outbox.Relay("d");
        socket.room = 10;
        EXPECT_TRUE(outbox.Flush());
        EXPECT_EQ(socket.sent, (std::vector<std::string>{"a", "b", "c", "d"}));
        EXPECT_EQ(outbox.Lost(), 0u);
    }
}

// Past its bound, and for a send the system refuses for good, datagrams are lost, counted.
TEST(RelayOutbox, CountsWhatDoesNotFitAndWhatTheSystemRefuses) {
    FakeSocket socket;
    socket.room = 0;
    RelayOutbox outbox(10, socket.Sender());
    outbox.Relay("12345");
    outbox.Relay("67890");
    outbox.Relay("x");
    EXPECT_EQ(outbox.Lost(), 1u);
    socket.error = EMSGSIZE;
    EXPECT_TRUE(outbox.Flush());
    EXPECT_EQ(outbox.Lost(), 3u);
    EXPECT_TRUE(socket.sent.empty());
}
