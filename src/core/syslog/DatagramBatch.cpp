#include "syslog/DatagramBatch.h"

std::string DottedIpv4(uint32_t address) {
    std::string text;
    text.reserve(15);
    for (int shift = 24; shift >= 0; shift -= 8) {
        text.append(std::to_string((address >> shift) & 0xFF));
        if (shift) text.push_back('.');
    }
    return text;
}
