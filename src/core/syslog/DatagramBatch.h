#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Datagrams read from the kernel in one go, with their senders, kept in one buffer so that
// handing them from the receive thread to the GUI thread costs one move per batch.
class DatagramBatch {
  public:
    struct Datagram {
        uint32_t offset;
        uint32_t length;
        uint32_t senderIpv4;  // host byte order
        uint16_t senderPort;
    };

    void Add(std::string_view bytes, uint32_t senderIpv4, uint16_t senderPort) {
        datagrams_.push_back({static_cast<uint32_t>(bytes_.size()),
                              static_cast<uint32_t>(bytes.size()), senderIpv4, senderPort});
        bytes_.append(bytes);
    }

    size_t Count() const { return datagrams_.size(); }
    bool Empty() const { return datagrams_.empty(); }
    const Datagram& At(size_t i) const { return datagrams_[i]; }
    std::string_view BytesOf(const Datagram& d) const {
        return std::string_view(bytes_).substr(d.offset, d.length);
    }

  private:
    std::string bytes_;
    std::vector<Datagram> datagrams_;
};

// Dotted text of an IPv4 address given in host byte order.
std::string DottedIpv4(uint32_t address);
