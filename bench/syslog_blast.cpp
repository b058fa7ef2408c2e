// A sender that can load a bare receiver: numbered firewall lines of a fixed size from up to
// 255 routers, sent with sendmmsg 64 at a time from several threads. Each router is a socket
// bound to an address of its own (127.2.0.1 onwards by default, which loopback answers for in
// a private network namespace, so that no raw sockets are needed), and each sendmmsg sends
// one router's lines; a thread's routers take turns. Every line ends in " #" and a number of
// ten digits, unique over the run, so that receivers can be counted alike.
//
// With --rate the threads share that many lines a second, each on its own schedule, read from
// the clock once per sendmmsg; without it they send as fast as they can (a burst). The run
// ends after --count lines in all, or after --seconds, whichever comes first.
// Prints "sent N seconds S rate R" (R in lines a second, over the whole run).
//
// With --tcp 1 each router is a TCP connection instead, its lines ended by LF and written 64
// at a time; the receiver's pace then sets the sender's, so a run is timed to the end.
//
//   syslog-blast PORT [--to 127.0.0.1] [--from 127.2.0.1] [--routers 255] [--threads 4]
//                [--size 200] [--rate N] [--count N] [--seconds S] [--tcp 0|1]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBatch = 64;
constexpr size_t kDigits = 10;
constexpr char kHead[] = "<134>Jan  2 03:04:05 gw";
using Clock = std::chrono::steady_clock;

struct Options {
    uint16_t port = 0;
    uint32_t to = (127u << 24) | 1u;
    uint32_t from = (127u << 24) | (2u << 16) | 1u;
    int routers = 255;
    int threads = 4;
    size_t size = 200;
    double rate = 0;  // 0: as fast as possible
    uint64_t count = 0;
    double seconds = 0;
    bool tcp = false;
};

bool ParseAddress(const char* text, uint32_t& address) {
    in_addr parsed{};
    if (inet_pton(AF_INET, text, &parsed) != 1) return false;
    address = ntohl(parsed.s_addr);
    return true;
}

bool Parse(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    options.port = static_cast<uint16_t>(std::atoi(argv[1]));
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--to") {
            if (!ParseAddress(value, options.to)) return false;
        } else if (flag == "--from") {
            if (!ParseAddress(value, options.from)) return false;
        } else if (flag == "--routers") {
            options.routers = std::atoi(value);
        } else if (flag == "--threads") {
            options.threads = std::atoi(value);
        } else if (flag == "--size") {
            options.size = static_cast<size_t>(std::atol(value));
        } else if (flag == "--rate") {
            options.rate = std::atof(value);
        } else if (flag == "--count") {
            options.count = std::strtoull(value, nullptr, 10);
        } else if (flag == "--tcp") {
            options.tcp = std::atoi(value) != 0;
        } else if (flag == "--seconds") {
            options.seconds = std::atof(value);
        } else {
            return false;
        }
    }
    if (argc % 2 != 0) return false;  // a flag without its value
    const size_t shortest = sizeof kHead - 1 + 3 + 2 + kDigits;
    return options.port && options.routers >= 1 && options.routers <= 255 && options.threads >= 1 &&
           options.size >= shortest && options.size <= 1500 &&
           (options.count > 0 || options.seconds > 0);
}

sockaddr_in Ipv4(uint32_t address, uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr.s_addr = htonl(address);
    return socketAddress;
}

// A socket from the router's own address, connected to the receiver.
int RouterSocket(uint32_t address, const Options& options) {
    const int fd = socket(AF_INET, options.tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
    const sockaddr_in from = Ipv4(address, 0);
    const sockaddr_in to = Ipv4(options.to, options.port);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        std::perror("router socket");
        std::exit(1);
    }
    return fd;
}

// One router's line of `size` bytes: its head, padding, then " #" and the number's digits.
std::string LineOf(int router, size_t size) {
    char head[64];
    std::snprintf(head, sizeof head, "%s%03d FW: drop ", kHead, router + 1);
    std::string line(head);
    line.resize(size - kDigits - 2, 'x');
    line += " #";
    line.resize(size, '0');
    return line;
}

void WriteNumber(char* digits, uint64_t number) {
    for (size_t i = kDigits; i-- > 0; number /= 10) digits[i] = char('0' + number % 10);
}

// A thread's share: routers t, t + threads, ...; lines numbered t, t + threads, ...
class Blaster {
  public:
    Blaster(const Options& options, int thread) : options(options), thread(thread) {
        for (int r = thread; r < options.routers; r += options.threads) {
            sockets.push_back(RouterSocket(options.from + uint32_t(r), options));
            lines.push_back(LineOf(r, options.size));
        }
        buffers.assign(size_t(kBatch) * (options.size + 1), '\n');
    }
    ~Blaster() {
        for (int fd : sockets) close(fd);
    }

    uint64_t Run(uint64_t quota, Clock::time_point start, Clock::time_point end) {
        const double perSecond = options.rate / options.threads;
        uint64_t sent = 0;
        for (size_t turn = 0; sent < quota && !sockets.empty(); ++turn) {
            const Clock::time_point now = Clock::now();
            if (now >= end) break;
            if (perSecond > 0) {
                const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(sent / perSecond));
                if (due > now) std::this_thread::sleep_until(std::min(due, end));
            }
            const size_t router = turn % sockets.size();
            const int count = int(std::min<uint64_t>(kBatch, quota - sent));
            sent += SendBatch(router, count, sent);
        }
        return sent;
    }

  private:
    // Lines already numbered when this returns are counted as sent: a full buffer at the
    // receiver drops them there, as it would on a wire.
    int SendBatch(size_t router, int count, uint64_t sentBefore) {
        std::array<iovec, kBatch> vectors{};
        std::array<mmsghdr, kBatch> messages{};
        const std::string& line = lines[router];
        // Over TCP each line keeps the LF that follows it in the buffer.
        const size_t stride = options.size + 1;
        for (int i = 0; i < count; ++i) {
            char* bytes = buffers.data() + size_t(i) * stride;
            std::memcpy(bytes, line.data(), line.size());
            const uint64_t number =
                (sentBefore + uint64_t(i)) * uint64_t(options.threads) + uint64_t(thread);
            WriteNumber(bytes + options.size - kDigits, number);
            vectors[i] = {bytes, options.size};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        if (options.tcp) {
            WriteStream(sockets[router], size_t(count) * stride);
            return count;
        }
        int done = 0;
        while (done < count) {
            const int n = sendmmsg(sockets[router], &messages[done], unsigned(count - done), 0);
            if (n > 0) {
                done += n;
            } else if (errno != ENOBUFS && errno != EAGAIN && errno != EINTR) {
                std::perror("sendmmsg");
                std::exit(1);
            }
        }
        return count;
    }

    // A stream's lines are written whole, however the socket takes them.
    void WriteStream(int fd, size_t bytes) {
        for (size_t done = 0; done < bytes;) {
            const ssize_t n = send(fd, buffers.data() + done, bytes - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
            } else if (errno != EINTR) {
                std::perror("send");
                std::exit(1);
            }
        }
    }

    const Options& options;
    const int thread;
    std::vector<int> sockets;
    std::vector<std::string> lines;
    std::vector<char> buffers;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: syslog-blast PORT [--to A.B.C.D] [--from A.B.C.D] [--routers 1-255]"
            " [--threads N] [--size BYTES] [--rate LINES/S] [--count N] [--seconds S] [--tcp 0|1]"
            "\n  (--count or --seconds, or both)\n");
        return 2;
    }
    options.threads = std::min(options.threads, options.routers);
    std::vector<std::unique_ptr<Blaster>> blasters;
    for (int t = 0; t < options.threads; ++t) {
        blasters.push_back(std::make_unique<Blaster>(options, t));
    }
    const uint64_t unlimited = ~uint64_t(0);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = options.seconds > 0
                                      ? start + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(options.seconds))
                                      : Clock::time_point::max();
    std::atomic<uint64_t> sent = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < options.threads; ++t) {
        // Thread t's share of the count: the lines whose number leaves t over.
        const uint64_t quota =
            options.count ? options.count / uint64_t(options.threads) +
                                (uint64_t(t) < options.count % uint64_t(options.threads) ? 1 : 0)
                          : unlimited;
        threads.emplace_back(
            [&, t, quota] { sent += blasters[size_t(t)]->Run(quota, start, end); });
    }
    for (std::thread& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sent %llu seconds %.3f rate %.0f\n", static_cast<unsigned long long>(sent.load()),
                seconds, double(sent.load()) / seconds);
    return 0;
}
