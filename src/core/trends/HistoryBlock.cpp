#include "core/trends/HistoryBlock.h"

#include <cstring>

namespace {

// The longest a sample can code to: a head, the given byte, the change byte, then two
// rises and six differences, each varint at most ten bytes.
constexpr size_t kLongestVarint = 10;
constexpr size_t kLongestSample =
    kLongestVarint + 2 + (StatusSample::kLanCounters + StatusSample::kGauges) * kLongestVarint;

constexpr uint8_t kNewSegment = 1;
constexpr uint8_t kGivenChanged = 2;
constexpr int kFlagBits = 2;

// Folds the sign into the lowest bit, so that small values of either sign give short varints: 0,
// -1, 1, -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t UnZigZag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// Writes seven bits a byte, lowest first, with the top bit set on every byte but the last: 300
// becomes 0xAC 0x02.
size_t PutVarint(uint64_t value, uint8_t* out) {
    size_t n = 0;
    while (value >= 0x80) {
        out[n++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<uint8_t>(value);
    return n;
}

// `in` must point at the start of a whole varint, as a byte below 0x80 is what ends the loop.
size_t GetVarint(const uint8_t* in, uint64_t& value) {
    value = 0;
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = in[n++];
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return n;
    }
}

bool Has(uint8_t bits, int index) {
    return (bits >> index) & 1;
}

// Bit i of the change byte: LAN rise i follows (i < 2), or gauge i - 2 changed.
constexpr int kFirstGaugeBit = StatusSample::kLanCounters;

}  // namespace

HistoryBlock::HistoryBlock(int64_t startUnits) : startUnits(startUnits) {
    state.units = startUnits;
}

bool HistoryBlock::Append(const StatusSample& sample) {
    uint8_t coded[kLongestSample];
    // Encode changes the state it is given, so it works on a copy that is dropped when the bytes
    // do not fit.
    CodeState next = state;
    const size_t size = Encode(sample, next, coded);
    if (used + size > kPayload) return false;
    std::memcpy(bytes.data() + used, coded, size);
    used = static_cast<uint16_t>(used + size);
    state = next;
    ++count;
    return true;
}

void HistoryBlock::ForEach(
    const std::function<void(const StatusSample&, int64_t previousUnits)>& visit) const {
    CodeState at;
    at.units = startUnits;
    size_t offset = 0;
    StatusSample sample;
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t previousUnits = at.units;
        offset += Decode(bytes.data() + offset, at, sample);
        visit(sample, previousUnits);
    }
}

size_t HistoryBlock::Encode(const StatusSample& sample, CodeState& state, uint8_t* out) {
    const int64_t step = sample.timeUnits - state.units;
    uint8_t given = 0;
    uint8_t changes = 0;
    for (int i = 0; i < StatusSample::kLanCounters; ++i) {
        if (sample.lanRise[i]) changes |= 1 << i;
    }
    for (int i = 0; i < StatusSample::kGauges; ++i) {
        // A gauge not given leaves its last value in the state, so 120, missing, 125 codes a
        // difference of 5 when it returns.
        if (!sample.gauges[i]) continue;
        given |= 1 << i;
        if (*sample.gauges[i] != state.gauges[i]) changes |= 1 << (kFirstGaugeBit + i);
    }
    const uint8_t flags =
        (sample.newSegment ? kNewSegment : 0) | (given != state.given ? kGivenChanged : 0);
    // With a report every 5 s the step stays at 50 units, its change is 0 and the head takes one
    // byte.
    size_t n = PutVarint(ZigZag(step - state.step) << kFlagBits | flags, out);
    if (flags & kGivenChanged) out[n++] = given;
    out[n++] = changes;
    for (int i = 0; i < StatusSample::kLanCounters; ++i) {
        // A rise of zero is still written, since the bit tells a known zero from an unknown rise.
        if (sample.lanRise[i]) n += PutVarint(*sample.lanRise[i], out + n);
    }
    for (int i = 0; i < StatusSample::kGauges; ++i) {
        if (!Has(changes, kFirstGaugeBit + i)) continue;
        n += PutVarint(ZigZag(*sample.gauges[i] - state.gauges[i]), out + n);
        state.gauges[i] = *sample.gauges[i];
    }
    state.units = sample.timeUnits;
    state.step = step;
    state.given = given;
    return n;
}

size_t HistoryBlock::Decode(const uint8_t* in, CodeState& state, StatusSample& sample) {
    uint64_t head = 0;
    size_t n = GetVarint(in, head);
    state.step += UnZigZag(head >> kFlagBits);
    state.units += state.step;
    sample.timeUnits = state.units;
    sample.newSegment = head & kNewSegment;
    if (head & kGivenChanged) state.given = in[n++];
    const uint8_t changes = in[n++];
    for (int i = 0; i < StatusSample::kLanCounters; ++i) {
        sample.lanRise[i].reset();
        if (!Has(changes, i)) continue;
        uint64_t rise = 0;
        n += GetVarint(in + n, rise);
        sample.lanRise[i] = rise;
    }
    for (int i = 0; i < StatusSample::kGauges; ++i) {
        if (Has(changes, kFirstGaugeBit + i)) {
            uint64_t difference = 0;
            n += GetVarint(in + n, difference);
            state.gauges[i] += UnZigZag(difference);
        }
        // The sample is reused from one call to the next, so the old value is cleared; an
        // unchanged gauge is filled from the state.
        sample.gauges[i].reset();
        if (Has(state.given, i)) sample.gauges[i] = state.gauges[i];
    }
    return n;
}
