#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "SimOptions.h"
#include "StatusDrift.h"
#include "SyslogLineMaker.h"

// Plays up to 255 routers, each from an address of its own: sends their syslog to the
// monitor and answers the monitor's discovery and check requests.
class RouterSimulator {
  public:
    explicit RouterSimulator(const SimOptions& options);
    ~RouterSimulator();

    // False, with a reason, when a router's socket or the answering socket cannot be made.
    bool Open(std::string& error);
    // Sends until the duration or count is reached, or Stop() is called.
    void SendSyslog();
    // Answers requests until Stop() is called.
    void Answer();
    void Stop() { stopping = true; }

    uint64_t LinesSent() const { return linesSent; }
    uint64_t StatusSent() const { return statusSent; }

  private:
    struct Router {
        int index = 0;
        int socket = -1;
        in_addr address{};
        SyslogLineMaker lines;
        StatusDrift drift;
    };

    bool SendLine(Router& router, const std::string& line);
    void SendStatusReports();
    void SendBurst(uint64_t limit);
    void SendPaced(uint64_t limit);
    // False, sending nothing, while every router is silent.
    bool SendBatch(uint64_t upTo);
    // The router whose turn it is, or the next one that is not silent; none while all are.
    Router* RouterOnTurn();
    bool Silent(const Router& router, double seconds) const;
    std::string HeaderTime(const Router& router) const;
    double RunSeconds() const;
    void AnswerRequest(const uint8_t* data, size_t length, const sockaddr_in& from, in_addr to);
    bool Elapsed() const;

    SimOptions options;
    sockaddr_in target{};
    std::vector<Router> routers;
    int answerSocket = -1;
    std::atomic<bool> stopping{false};
    uint64_t linesSent = 0;
    uint64_t statusSent = 0;
    double startSeconds = 0;
};
