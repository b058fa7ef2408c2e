#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/trends/StatusSample.h"

// A fixed-size run of status samples, each coded against the one before it so that a
// report every 5 s takes 9 to 15 bytes:
// - a varint of the change in the time step (zig-zag, 100 ms units) with two flags: new
//   segment, and "which gauges are given changed" (a byte of them follows then);
// - a byte saying which LAN rises follow and which gauges changed;
// - the LAN counters' rises as varints, the changed gauges' differences as zig-zag varints.
// A block decodes on its own: it starts from zero values and from the time of the sample
// before its first, so the oldest blocks can go without touching the others.
class HistoryBlock {
  public:
    static constexpr size_t kBytes = 4096;

    explicit HistoryBlock(int64_t startUnits);

    // Codes `sample` after the last one; false, changing nothing, when it does not fit.
    bool Append(const StatusSample& sample);
    // Every sample, oldest first, with the time of the sample before it.
    void ForEach(
        const std::function<void(const StatusSample&, int64_t previousUnits)>& visit) const;
    int64_t LastUnits() const { return state.units; }
    uint32_t Count() const { return count; }

  private:
    // What a sample is coded against: the one before it.
    struct CodeState {
        int64_t units = 0;
        int64_t step = 0;
        std::array<int64_t, StatusSample::kGauges> gauges{};
        uint8_t given = 0;  // which gauges were given, one bit each
    };
    static constexpr size_t kPayload = kBytes - 96;

    static size_t Encode(const StatusSample& sample, CodeState& state, uint8_t* out);
    static size_t Decode(const uint8_t* in, CodeState& state, StatusSample& sample);

    int64_t startUnits;
    CodeState state;
    uint32_t count = 0;
    uint16_t used = 0;
    std::array<uint8_t, kPayload> bytes{};
};

static_assert(sizeof(HistoryBlock) <= HistoryBlock::kBytes);
