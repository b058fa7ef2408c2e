#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// Who may hold a syslog connection open: at most `most` at once, and at most kPerAddress from
// one address, so that one host on a hostile LAN cannot take every place. Refusals are counted.
class StreamAdmission {
  public:
    static constexpr size_t kDefaultMost = 256;
    static constexpr size_t kPerAddress = 16;

    explicit StreamAdmission(size_t most = kDefaultMost) : most(most) {}

    void SetMost(size_t limit) { most = limit; }
    // Whether a connection from `address` may stay; when it may, it holds a place until Leave.
    bool Admit(const std::string& address);
    void Leave(const std::string& address);

    size_t Open() const { return open; }
    uint64_t Refused() const { return refused; }

  private:
    size_t most;
    size_t open = 0;
    uint64_t refused = 0;
    std::unordered_map<std::string, size_t> fromAddress;
};
