#include "RouterSimulator.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/net/CheckPacket.h"
#include "core/net/RouterProtocol.h"

namespace {

constexpr int kBurstBatch = 64;
constexpr uint8_t kDiscoveryOpcode = 0x80;

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

in_addr AddressPlus(in_addr first, int k) {
    in_addr address;
    address.s_addr = htonl(ntohl(first.s_addr) + static_cast<uint32_t>(k));
    return address;
}

// What a router answers a discovery with: its address, mask and MAC address.
std::array<uint8_t, 18> DiscoveryAnswer(in_addr address, int index) {
    std::array<uint8_t, 18> answer{0xDD, kDiscoveryOpcode, 18, 0};
    std::memcpy(&answer[4], &address.s_addr, 4);  // network order: first part first
    const uint8_t mask[4] = {255, 255, 255, 0};
    std::memcpy(&answer[8], mask, 4);
    // The index fills one byte, so the MAC addresses stay distinct for up to 256 routers.
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x00, static_cast<uint8_t>(index)};
    std::memcpy(&answer[12], mac, 6);
    return answer;
}

}  // namespace

RouterSimulator::RouterSimulator(const SimOptions& given) : options(given) {
    for (int k = 0; k < options.routers; ++k) {
        // The values follow the order of Router's members. The socket starts at -1, which tells
        // the destructor that there is nothing to close.
        routers.push_back(Router{k,
                                 -1,
                                 {},
                                 SyslogLineMaker(k, options.seed, options.lineSize),
                                 StatusDrift(options.seed, k, options.routers, options.dayLength,
                                             options.restartEvery)});
    }
}

// Also cleans up after an Open that failed halfway. Both loops must have returned before this
// runs, as they use these sockets.
RouterSimulator::~RouterSimulator() {
    for (Router& router : routers) {
        if (router.socket >= 0) close(router.socket);
    }
    if (answerSocket >= 0) close(answerSocket);
}

bool RouterSimulator::Open(std::string& error) {
    startSeconds = NowSeconds();  // before answering starts: silent spells count from here
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(options.port));
    in_addr first{};
    if (inet_pton(AF_INET, options.target.c_str(), &target.sin_addr) != 1 ||
        inet_pton(AF_INET, options.firstAddress.c_str(), &first) != 1) {
        error = "addresses must be dotted IPv4";
        return false;
    }
    for (size_t k = 0; k < routers.size(); ++k) {
        Router& router = routers[k];
        router.address = AddressPlus(first, static_cast<int>(k));
        router.socket = socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays 0, so the system picks a free one; only the address has to be the
        // router's, and it must belong to this machine or bind fails.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr = router.address;
        if (router.socket < 0 ||
            bind(router.socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            error = std::string("cannot send from ") + inet_ntoa(router.address) + ": " +
                    std::strerror(errno);
            return false;
        }
    }
    // Without answering, `answerSocket` stays -1; poll ignores a negative descriptor, so Answer
    // would merely wait for Stop().
    if (!options.answer) return true;
    answerSocket = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    // One socket listens for all routers, so the address a request was sent to has to come along
    // with each packet; Answer reads it from there.
    setsockopt(answerSocket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    setsockopt(answerSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The address left at zero means any local address, so requests to each router's own address
    // arrive here.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(kRouterPort);
    if (bind(answerSocket, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        error = std::string("cannot listen on UDP ") + std::to_string(kRouterPort) + ": " +
                std::strerror(errno);
        return false;
    }
    return true;
}

// ---- Syslog -------------------------------------------------------------------------------

bool RouterSimulator::SendLine(Router& router, const std::string& line) {
    return sendto(router.socket, line.data(), line.size(), 0,
                  reinterpret_cast<const sockaddr*>(&target), sizeof target) >= 0;
}

double RouterSimulator::RunSeconds() const {
    return NowSeconds() - startSeconds;
}

bool RouterSimulator::Silent(const Router& router, double seconds) const {
    return options.SilentAt(router.index, seconds);
}

std::string RouterSimulator::HeaderTime(const Router& router) const {
    return SyslogLineMaker::TimeStamp(std::time(nullptr), options.ClockOffsetOf(router.index));
}

// Time is read once, so silence and drift are judged at the same moment for all routers. Status
// lines don't touch `linesSent`, so they neither use up line numbers nor count towards the limit.
void RouterSimulator::SendStatusReports() {
    const double seconds = RunSeconds();
    for (Router& router : routers) {
        if (Silent(router, seconds)) continue;
        const std::string time = HeaderTime(router);
        const StatusNumbers numbers =
            options.trends ? router.drift.At(seconds) : router.lines.RandomStatus();
        statusSent += SendLine(router, router.lines.GeneralStatus(time, numbers));
        const std::string adsl = router.lines.AdslStatus(time, numbers);
        if (!adsl.empty()) statusSent += SendLine(router, adsl);
    }
}

bool RouterSimulator::Elapsed() const {
    // A duration of 0 sets no time limit.
    return stopping || (options.duration > 0 && NowSeconds() - startSeconds >= options.duration);
}

void RouterSimulator::SendSyslog() {
    // A count of 0 means no limit. The first status report goes out before either way of sending
    // starts; a burst sends no further ones.
    const uint64_t limit = options.count ? options.count : UINT64_MAX;
    if (options.statusInterval > 0) SendStatusReports();
    if (options.burst) {
        SendBurst(limit);
    } else {
        SendPaced(limit);
    }
}

void RouterSimulator::SendPaced(uint64_t limit) {
    double nextStatus = startSeconds + options.statusInterval;
    // While every router is silent no line falls due, so none are owed when they resume.
    double allSilentSeconds = 0;
    double lastLook = startSeconds;
    while (linesSent < limit && !Elapsed()) {
        const double now = NowSeconds();
        if (options.statusInterval > 0 && now >= nextStatus) {
            SendStatusReports();
            // Stepping from the planned time, not from `now`, keeps a late report from shifting
            // those after it.
            nextStatus += options.statusInterval;
        }
        if (!RouterOnTurn()) allSilentSeconds += now - lastLook;
        lastLook = now;
        const double pacedSeconds = now - startSeconds - allSilentSeconds;
        // The 1 makes the first line due at once: at rate 1000, half a second of paced time makes
        // 501 lines due.
        const auto due = static_cast<uint64_t>(pacedSeconds * options.rate) + 1;
        while (linesSent < std::min(due, limit) && !stopping) {
            // No batch means that all routers are silent; leaving the inner loop lets the outer
            // one sleep and keep count of the silence.
            if (!SendBatch(std::min(due, limit))) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void RouterSimulator::SendBurst(uint64_t limit) {
    while (linesSent < limit && !Elapsed()) {
        if (!SendBatch(limit)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

RouterSimulator::Router* RouterSimulator::RouterOnTurn() {
    const size_t turn = (linesSent / kBurstBatch) % routers.size();
    if (options.silences.empty()) return &routers[turn];  // no clock reading per batch
    const double seconds = RunSeconds();
    for (size_t k = 0; k < routers.size(); ++k) {
        Router& router = routers[(turn + k) % routers.size()];
        if (!Silent(router, seconds)) return &router;
    }
    return nullptr;
}

// Up to a batch of numbered lines from one router with one system call; the routers take
// turns batch by batch, a silent router's turn taken by the next.
bool RouterSimulator::SendBatch(uint64_t upTo) {
    Router* onTurn = RouterOnTurn();
    if (!onTurn) return false;
    Router& router = *onTurn;
    // `vectors` points into these strings and `messages` into `vectors`, so all three must live
    // until the last sendmmsg.
    std::array<std::string, kBurstBatch> lines;
    std::array<iovec, kBurstBatch> vectors{};
    std::array<mmsghdr, kBurstBatch> messages{};
    const std::string time = HeaderTime(router);
    // Callers make sure that `upTo` is above `linesSent`, or the unsigned difference would wrap.
    // With 130 sent and 150 due, the batch holds 20 lines.
    const int count = static_cast<int>(std::min<uint64_t>(kBurstBatch, upTo - linesSent));
    for (int i = 0; i < count; ++i) {
        lines[i] = router.lines.LogLine(linesSent + static_cast<uint64_t>(i), time);
        vectors[i] = {lines[i].data(), lines[i].size()};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &target;
        messages[i].msg_hdr.msg_namelen = sizeof target;
    }
    int sent = 0;
    while (sent < count && !stopping) {
        // The call may take only part of the batch; the next round goes on from the first message
        // not taken. Full buffers are retried at once.
        const int n = sendmmsg(router.socket, &messages[sent], count - sent, 0);
        if (n > 0) {
            sent += n;
        } else if (errno != ENOBUFS && errno != EAGAIN) {
            sent = count;  // the rest of the batch is lost, as on a real wire
        }
    }
    // Lost lines count too, so their numbers are not used again and pacing doesn't try to make up
    // for them.
    linesSent += static_cast<uint64_t>(count);
    return true;
}

// ---- Answers ------------------------------------------------------------------------------

void RouterSimulator::Answer() {
    std::array<uint8_t, 1000> buffer;
    std::array<char, 256> control;
    while (!stopping) {
        pollfd ready{answerSocket, POLLIN, 0};
        // The timeout lets the loop notice Stop() within about 100 ms when no request comes.
        if (poll(&ready, 1, 100) <= 0) continue;
        sockaddr_in from{};
        iovec vector{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control.data();
        // recvmsg overwrites the lengths in `message`, so it is built afresh for each packet.
        message.msg_controllen = control.size();
        const ssize_t length = recvmsg(answerSocket, &message, 0);
        // Drops failed reads as well as packets too short for the command byte, `data[1]`, that
        // AnswerRequest reads.
        if (length < 2) continue;
        in_addr to{};
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                to = reinterpret_cast<in_pktinfo*>(CMSG_DATA(c))->ipi_addr;
            }
        }
        AnswerRequest(buffer.data(), static_cast<size_t>(length), from, to);
    }
}

void RouterSimulator::AnswerRequest(const uint8_t* data, size_t length, const sockaddr_in& from,
                                    in_addr to) {
    const auto reply = [&](const Router& router, const void* bytes, size_t size) {
        // Sending through the router's own socket makes the answer come from that router's
        // address.
        sendto(router.socket, bytes, size, 0, reinterpret_cast<const sockaddr*>(&from),
               sizeof from);
    };
    const uint8_t command = data[1];
    const CheckRequest checkAnswer = BuildCheckRequest(CheckCommand::Broadcast);
    const double seconds = RunSeconds();
    for (size_t k = 0; k < routers.size(); ++k) {
        const Router& router = routers[k];
        if (Silent(router, seconds)) continue;
        if (command == kDiscoveryOpcode && length >= 11) {
            const auto answer = DiscoveryAnswer(router.address, static_cast<int>(k));
            reply(router, answer.data(), answer.size());
        } else if (command == static_cast<uint8_t>(CheckCommand::Broadcast) ||
                   (command == static_cast<uint8_t>(CheckCommand::Request) &&
                    router.address.s_addr == to.s_addr)) {
            // A broadcast check gets this from each router that isn't silent, a direct one only
            // from the router it was addressed to.
            reply(router, checkAnswer.data(), checkAnswer.size());
        }
    }
}
