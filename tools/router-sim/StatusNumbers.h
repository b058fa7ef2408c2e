#pragma once

#include <cstdint>

// The numbers of one pair of status reports: packet counters and rates, ADSL line figures.
struct StatusNumbers {
    uint64_t lanTx = 0;
    uint64_t lanRx = 0;
    uint64_t wanTx = 0;
    uint64_t wanRx = 0;
    uint64_t wanTxRate = 0;  // packets per second
    uint64_t wanRxRate = 0;
    int upSpeed = 0;  // kbit/s
    int downSpeed = 0;
    int snrMargin = 0;  // dB
    int attenuation = 0;
};
