/*
 * Checks the byte counts a TcpDeliveryProbe reads from a live TCP connection. The fixture connects
 * two loopback sockets in one thread, the probe is attached to the sending one, and its written
 * and acknowledged counts are compared with what was sent and received. The counts start at one,
 * for the SYN, and must outlast the owner's close of its descriptor until the probe is detached.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "core/forward/TcpDeliveryProbe.h"

namespace {

// A connected pair of TCP sockets over loopback.
class TcpDeliveryProbeOverLoopback : public testing::Test {
  protected:
    // Port 0 lets the kernel pick a free port, and getsockname reads it back for connect. The
    // kernel completes the handshake from the listen queue, so connect returns before accept is
    // called and no second thread is needed.
    void SetUp() override {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        sender = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        peer = accept(listener, nullptr, nullptr);
        close(listener);
        ASSERT_GE(peer, 0);
    }
    void TearDown() override {
        if (sender >= 0) close(sender);
        if (peer >= 0) close(peer);
    }

    // send may take only part of the data, so it goes on from where the last call stopped. A
    // failed ASSERT leaves only this helper; the test itself runs on.
    void Send(size_t bytes) {
        const std::string data(bytes, 'm');
        size_t sent = 0;
        while (sent < bytes) {
            const ssize_t n = send(sender, data.data() + sent, bytes - sent, 0);
            ASSERT_GT(n, 0);
            sent += static_cast<size_t>(n);
        }
    }
    void ReceiveAll(size_t bytes) {
        char buffer[65536];
        size_t received = 0;
        while (received < bytes) {
            const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            ASSERT_GT(n, 0);
            received += static_cast<size_t>(n);
        }
    }
    // The acknowledged count once it reaches `expected`, or the last one seen after a while.
    std::optional<uint64_t> AcknowledgedWhenAt(const TcpDeliveryProbe& probe, uint64_t expected) {
        std::optional<uint64_t> acked;
        // Acknowledgements arrive in their own time, so this polls for up to 500 times 10 ms,
        // about five seconds, before giving back what it last saw.
        for (int i = 0; i < 500; ++i) {
            acked = probe.BytesAcknowledged();
            if (acked && *acked >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return acked;
    }

    int sender = -1;
    int peer = -1;
};

TEST_F(TcpDeliveryProbeOverLoopback,
       CountsTheBytesThePeerAcknowledgedAlsoAfterTheOwnerClosedTheSocket) {
    TcpDeliveryProbe probe;
    ASSERT_TRUE(probe.Attach(sender));
    constexpr size_t kBytes = 100000;
    // Nobody reads until Send has returned, so the two sockets' buffers must hold all the bytes; a
    // much larger count could block here for good.
    Send(kBytes);
    ReceiveAll(kBytes);

    EXPECT_EQ(AcknowledgedWhenAt(probe, kBytes + 1), kBytes + 1);  // the SYN counts one
    EXPECT_EQ(probe.BytesWritten(), kBytes + 1);

    close(sender);  // as the owner does when the server went away
    // Keeps TearDown from closing the number again, which might belong to another descriptor by
    // then. The probe still counts because it holds a duplicate, and that keeps the socket alive.
    sender = -1;
    EXPECT_EQ(probe.BytesAcknowledged(), kBytes + 1);
    EXPECT_EQ(probe.BytesWritten(), kBytes + 1);

    probe.Detach();
    EXPECT_FALSE(probe.Attached());
    EXPECT_EQ(probe.BytesAcknowledged(), std::nullopt);
    EXPECT_EQ(probe.BytesWritten(), std::nullopt);
}

TEST_F(TcpDeliveryProbeOverLoopback,
       BytesAPeerHasNotTakenAreWrittenButNeverAcknowledgedBeyondThat) {
    // A small window on both ends, so that unread bytes stay queued at the sender.
    const int small = 4096;
    setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    TcpDeliveryProbe probe;
    ASSERT_TRUE(probe.Attach(sender));

    uint64_t handed = 1;  // the SYN
    const std::string chunk(1000, 'm');
    for (int i = 0; i < 2000; ++i) {
        // MSG_DONTWAIT makes send fail instead of blocking once the buffers are full, which ends
        // the loop. A send may be partial, so n is added and not the chunk's size.
        const ssize_t n = send(sender, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n <= 0) break;
        handed += static_cast<uint64_t>(n);
    }
    const std::optional<uint64_t> written = probe.BytesWritten();
    const std::optional<uint64_t> acked = probe.BytesAcknowledged();
    // Both counts must be there before they are dereferenced below.
    ASSERT_TRUE(written && acked);
    EXPECT_EQ(*written, handed);
    EXPECT_LE(*acked, *written);
    EXPECT_LT(*acked, handed);  // the peer's full buffer holds the rest back
}

TEST(TcpDeliveryProbe, RefusesWhatIsNoConnectedSocket) {
    TcpDeliveryProbe probe;
    EXPECT_FALSE(probe.Attach(-1));
    EXPECT_FALSE(probe.Attached());

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Attaching succeeds on a pipe, and only the TCP counts are missing, so a caller has to handle
    // nullopt even while the probe is attached.
    ASSERT_TRUE(probe.Attach(pipeEnds[0]));  // a duplicate can be made of any descriptor
    EXPECT_EQ(probe.BytesAcknowledged(), std::nullopt);
    EXPECT_EQ(probe.BytesWritten(), std::nullopt);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

}  // namespace
