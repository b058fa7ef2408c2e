#pragma once

#include <cstdint>

#include "DailyCurve.h"
#include "RestartSchedule.h"
#include "StatusNumbers.h"

// A router's status numbers as they move through the run, the same for the same seed:
// packet counters growing along a daily curve and back near 0 after each restart, WAN rates
// that are the counters' growth, ADSL speeds that hold with a rare step down, an SNR margin
// that drifts slowly with some noise, and an attenuation that hardly moves.
class StatusDrift {
  public:
    StatusDrift(uint32_t seed, int routerIndex, int routers, double dayLength, double restartEvery);

    StatusNumbers At(double seconds) const;

  private:
    // From -1 to 1, fixed for this router, a `channel` of numbers and a `bucket` of time.
    double Noise(uint64_t channel, uint64_t bucket) const;
    void SetAdsl(double seconds, StatusNumbers& numbers) const;

    uint64_t identity;
    double dayLength;
    RestartSchedule restarts;
    DailyCurve lanTx;
    DailyCurve lanRx;
    double snrPhase;
    double snrMiddle;
    int attenuation;
    int upSpeed;
    int downSpeed;
};
