// The bare receiver: drains a UDP port with recvmmsg and does nothing else, to show the
// machine's own limit. Counts the datagrams and, from the "#<n>" that ends every simulated
// line, the highest sequence number seen, so that gaps can be told from the count; and of the
// numbered datagrams, how many there were and how many came after a lower number (so that
// lines lost, repeated or out of order can be told apart when other datagrams come too). With
// a third argument only the datagrams that begin with it count as numbered, such as the relay
// prefix of one router.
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
#include <string_view>

namespace {

volatile std::sig_atomic_t stopping = 0;

void Stop(int) {
    stopping = 1;
}

// The number after the last '#', read within the datagram: the buffer is not ended by a NUL
// and still holds the bytes of a longer datagram read into it before.
long long SequenceOf(const char* data, size_t length) {
    for (size_t i = length; i-- > 0;) {
        if (data[i] != '#') continue;
        long long sequence = 0;
        for (size_t d = i + 1; d < length && data[d] >= '0' && data[d] <= '9'; ++d) {
            sequence = sequence * 10 + (data[d] - '0');
        }
        return sequence;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: udp-sink PORT [RCVBUF_BYTES [PREFIX]]\n");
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
    const std::string_view prefix = argc > 3 ? argv[3] : "";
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
    unsigned long long numbered = 0;
    unsigned long long ascending = 0;
    while (!stopping) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        const int n = recvmmsg(fd, messages.data(), kBurst, MSG_DONTWAIT, nullptr);
        for (int i = 0; i < n; ++i) {
            received++;
            const std::string_view datagram(buffers[i].data(), messages[i].msg_len);
            if (datagram.substr(0, prefix.size()) != prefix) continue;
            const long long sequence = SequenceOf(datagram.data(), datagram.size());
            if (sequence < 0) continue;
            ++numbered;
            if (sequence > highest) {
                ++ascending;
                highest = sequence;
            }
        }
    }
    std::printf("received %llu highest %lld numbered %llu ascending %llu\n", received, highest,
                numbered, ascending);
    return 0;
}
