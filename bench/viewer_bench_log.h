// The log file the viewer benchmarks load: one million recorded lines (about 100 MB) over
// the five categories, three in ten of a severity the viewer hides, or that many times a
// million.
#pragma once

#include <fstream>
#include <string>

#include "core/store/LogFileFormat.h"

// Builds the log text in memory, with each entry's varying fields derived from its line number
// alone, so no random source or clock is involved; the writer builds that text afresh and puts it
// in a file.
constexpr int kViewerBenchLines = 1'000'000;

inline std::string MakeViewerBenchLog() {
    const int priorities[] = {134, 141, 150, 158, 166, 133, 142, 149, 157, 132};
    const std::string texts[] = {
        "FW: drop TCP 10.0.0.5:4431 -> 192.168.1.20:22 SYN",
        "VPN: IPsec SA established peer 203.0.113.7 spi 0x1a2b3c4d lifetime 28800 s",
        "USER: admin login from 192.168.1.44 via web",
        "CALL: outgoing 0123456789 duration 00:03:12 line 1 codec G.711",
        "WAN: PPPoE session up, IP 198.51.100.9, DNS 198.51.100.1 198.51.100.2",
    };
    std::string bytes;
    bytes.reserve(size_t{kViewerBenchLines} * 110);
    SyslogEntry entry;
    entry.host = "gw01";
    for (int i = 0; i < kViewerBenchLines; ++i) {
        const int priority = priorities[i % 10];
        // A syslog priority is facility * 8 + severity: 134 splits into facility 16 and severity
        // 6.
        entry.facility = priority >> 3;
        entry.severity = priority & 7;
        entry.time =
            "Jan  2 03:" + std::to_string(10 + i / 60 % 50) + ":" + std::to_string(10 + i % 50);
        entry.text = texts[i % 5] + " seq " + std::to_string(i);
        AppendLogLine(bytes, entry);
    }
    return bytes;
}

// Writes the million lines `millions` times over, so that a larger file holds the same lines
// and tabs in the same proportions, and its figures compare with the million's by the lines.
inline bool WriteViewerBenchLog(const std::string& path, int millions = 1) {
    const std::string bytes = MakeViewerBenchLog();
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < millions; ++i) file << bytes;
    return static_cast<bool>(file.flush());
}
