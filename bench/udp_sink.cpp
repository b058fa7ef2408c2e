// The bare receiver: drains a UDP port with recvmmsg and does nothing else, to show the
// machine's own limit. Counts the datagrams and, from the "#<n>" that ends every simulated
// line, the highest sequence number seen, so that gaps can be told from the count.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile std::sig_atomic_t stopping = 0;

void Stop(int) {
    stopping = 1;
}

long long SequenceOf(const char* data, size_t length) {
    for (size_t i = length; i-- > 0;) {
        if (data[i] == '#') return std::atoll(data + i + 1);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: udp-sink PORT [RCVBUF_BYTES]\n");
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int bytes = argc > 2 ? std::atoi(argv[2]) : 32 * 1024 * 1024;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0) {
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        std::perror("bind");
        return 1;
    }
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);

    constexpr int kBurst = 64;
    static std::array<std::array<char, 1500>, kBurst> buffers;
    std::array<mmsghdr, kBurst> messages{};
    std::array<iovec, kBurst> vectors{};
    for (int i = 0; i < kBurst; ++i) {
        vectors[i] = {buffers[i].data(), buffers[i].size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    unsigned long long received = 0;
    long long highest = -1;
    while (!stopping) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const int n = recvmmsg(fd, messages.data(), kBurst, MSG_DONTWAIT, nullptr);
        for (int i = 0; i < n; ++i) {
            received++;
            const long long sequence = SequenceOf(buffers[i].data(), messages[i].msg_len);
            if (sequence > highest) highest = sequence;
        }
    }
    std::printf("received %llu highest %lld\n", received, highest);
    return 0;
}
