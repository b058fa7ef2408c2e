// A flood from many senders at once, as a LAN host that forges its source addresses could
// send: datagrams from SENDERS addresses 127.1.x.y (each a socket bound to its own loopback
// address, so that this needs no raw sockets; run it inside a private network namespace),
// round robin, at RATE datagrams a second for SECONDS, on THREADS threads. The datagrams are
// random bytes of 1 to 1400 bytes, or with --valid numbered firewall lines ("... #n") that a
// router could have sent. With --from the senders' addresses count up from that one instead,
// so that one sender at 1 000 lines/s is a router. Prints "sent N".
//
//   spoof-flood PORT RATE SECONDS [--senders 400] [--threads 2] [--valid] [--from A.B.C.D]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxRandomBytes = 1400;
// A pause this long between rounds keeps the rate steady without a clock read per datagram.
constexpr auto kRound = std::chrono::milliseconds(1);

sockaddr_in Ipv4(uint32_t address, uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr = htonl(address);
    return socketAddress;
}

// Sender k's address: 127.1.0.1 onwards, never a .0 or .255; or `from` + k.
uint32_t SenderAddress(int k, uint32_t from) {
    if (from) return from + uint32_t(k);
    return (127u << 24) | (1u << 16) | (uint32_t(k / 250) << 8) | uint32_t(k % 250 + 1);
}

struct Options {
    uint16_t port = 0;
    long rate = 0;
    double seconds = 0;
    int senders = 400;
    int threads = 2;
    bool valid = false;
    uint32_t from = 0;
};

bool Parse(int argc, char** argv, Options& options) {
    if (argc < 4) return false;
    options.port = static_cast<uint16_t>(std::atoi(argv[1]));
    options.rate = std::atol(argv[2]);
    options.seconds = std::atof(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--valid") {
            options.valid = true;
        } else if (flag == "--senders" && i + 1 < argc) {
            options.senders = std::atoi(argv[++i]);
        } else if (flag == "--threads" && i + 1 < argc) {
            options.threads = std::atoi(argv[++i]);
        } else if (flag == "--from" && i + 1 < argc) {
            in_addr address{};
            if (inet_pton(AF_INET, argv[++i], &address) != 1) return false;
            options.from = ntohl(address.s_addr);
        } else {
            return false;
        }
    }
    return options.port && options.rate > 0 && options.senders > 0 && options.threads > 0;
}

// Thread t sends from senders t, t + threads, ... at its share of the rate.
void Flood(const Options& options, int thread, std::atomic<uint64_t>& sent) {
    std::vector<int> sockets;
    for (int k = thread; k < options.senders; k += options.threads) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in from = Ipv4(SenderAddress(k, options.from), 0);
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
            std::perror("bind");
            std::exit(1);
        }
        sockets.push_back(fd);
    }
    const sockaddr_in to = Ipv4((127u << 24) | 1u, options.port);
    std::mt19937 random(static_cast<unsigned>(thread + 1));
    std::vector<char> bytes(kMaxRandomBytes);
    const double perRound =
        double(options.rate) / options.threads * std::chrono::duration<double>(kRound).count();
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(options.seconds);
    uint64_t mine = 0;
    size_t next = 0;
    auto due = start;
    for (long round = 1; std::chrono::steady_clock::now() < end; ++round) {
        for (; mine < uint64_t(perRound * double(round)); ++mine) {
            size_t length;
            if (options.valid) {
                length = size_t(std::snprintf(bytes.data(), bytes.size(),
                                              "<134>Jan  2 03:04:05 gw FW: drop #%llu",
                                              static_cast<unsigned long long>(mine)));
            } else {
                length = 1 + random() % kMaxRandomBytes;
                for (size_t i = 0; i < length; i += 4) {
                    const uint32_t word = random();
                    std::memcpy(bytes.data() + i, &word, std::min<size_t>(4, length - i));
                }
            }
            sendto(sockets[next], bytes.data(), length, 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
            next = (next + 1) % sockets.size();
        }
        due += kRound;
        std::this_thread::sleep_until(due);
    }
    sent += mine;
    for (int fd : sockets) close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: spoof-flood PORT RATE SECONDS [--senders N] [--threads N] "
                     "[--valid] [--from A.B.C.D]\n");
        return 2;
    }
    std::atomic<uint64_t> sent = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < options.threads; ++t) {
        threads.emplace_back([&, t] { Flood(options, t, sent); });
    }
    for (std::thread& thread : threads) thread.join();
    std::printf("sent %llu\n", static_cast<unsigned long long>(sent.load()));
    return 0;
}
