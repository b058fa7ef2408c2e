#pragma once

#include <cmath>
#include <cstdint>

// One status report of a router as the Trends tab plots it.
struct StatusPoint {
    int64_t timeMs = 0;       // when the monitor received the report, ms since the epoch
    bool newSegment = false;  // the first point, or the first after a counter went down
                              // (the router restarted): no line is drawn to it from before
    // Packets per second from the LAN counters' change since the previous report; NaN when
    // unknown (first point of a segment).
    double lanTxRate = NAN, lanRxRate = NAN;
    // WAN rates as the router reports them, in its unit (NaN when not given); see the parser.
    double wanTxRate = NAN, wanRxRate = NAN;
    double adslUpKbps = NAN, adslDownKbps = NAN;  // ADSL line speeds
    double snrMarginDb = NAN, attenuationDb = NAN;
};
