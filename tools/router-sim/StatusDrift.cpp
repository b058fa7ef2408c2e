/*
 * Works out a router's status numbers for a moment directly from that moment, without keeping
 * anything from one call to the next. The constructor hashes seed and router index into an
 * identity and draws the router's lasting traits from it. At then takes the counters as the growth
 * of two daily curves since the last restart, and SetAdsl adds the line figures. What looks random
 * comes from Noise, a hash of identity, channel and time, so asking again for the same moment
 * gives the same noise.
 */
#include "StatusDrift.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The WAN carries half of what the LAN side counts.
constexpr double kWanShare = 0.5;
// Each quarter day an ADSL line may have retrained to a lower speed, one time in six.
constexpr double kSpeedWindowsPerDay = 4;
// Noise runs evenly from -1 to 1, so it lies above 2/3 in (1 - 2/3) / 2 = 1/6 of the windows.
constexpr double kStepDownNoise = 2.0 / 3.0;
constexpr double kSteppedSpeed = 0.8;
constexpr double kSnrSwing = 2.5;
constexpr double kSnrNoise = 0.7;

// SplitMix64: a well mixed 64-bit number from any other, so neighbouring inputs look unrelated.
uint64_t Mix(uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// From 0 to 1.
double Fraction(uint64_t mixed) {
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power
    // -53; the result stays below 1.
    return static_cast<double>(mixed >> 11) * 0x1.0p-53;
}

// The values go into the hash in Noise, so reordering them changes the numbers a seed gives.
enum Channel : uint64_t { kBootPackets, kSpeedStep, kSnr, kAttenuation };

}  // namespace

// The index fits in the 8 bits below the seed, so no two pairs of seed and router share an input.
// The identity must stay declared before the members drawn from it, as members are initialised in
// the order of declaration. Each added number picks a separate draw; both curves use draw 2 and so
// share that angle.
StatusDrift::StatusDrift(uint32_t seed, int routerIndex, int routers, double dayLength,
                         double restartEvery)
    : identity(Mix((static_cast<uint64_t>(seed) << 8) | static_cast<uint64_t>(routerIndex))),
      dayLength(dayLength),
      restarts(restartEvery, routerIndex, routers),
      lanTx(150 + 450 * Fraction(Mix(identity + 1)), dayLength,
            kTwoPi * Fraction(Mix(identity + 2)), kTwoPi * Fraction(Mix(identity + 3))),
      lanRx(300 + 900 * Fraction(Mix(identity + 4)), dayLength,
            kTwoPi * Fraction(Mix(identity + 2)), kTwoPi * Fraction(Mix(identity + 5))),
      snrPhase(kTwoPi * Fraction(Mix(identity + 6))),
      snrMiddle(9 + 10 * Fraction(Mix(identity + 7))),
      attenuation(10 + static_cast<int>(40 * Fraction(Mix(identity + 8)))),
      upSpeed(512 + 64 * static_cast<int>(8 * Fraction(Mix(identity + 9)))),
      downSpeed(8000 + 1000 * static_cast<int>(8 * Fraction(Mix(identity + 10)))) {}

double StatusDrift::Noise(uint64_t channel, uint64_t bucket) const {
    // The channel sits in the top byte, clear of any bucket below 2 to the power 56, so channels
    // do not share inputs.
    return 2 * Fraction(Mix(identity ^ Mix((channel << 56) ^ bucket))) - 1;
}

StatusNumbers StatusDrift::At(double seconds) const {
    const double start = restarts.LastStart(seconds);
    // A router counts a few packets of its own while it starts.
    const double bootPackets = 20 + 20 * Noise(kBootPackets, static_cast<uint64_t>(start));
    StatusNumbers numbers;
    const double tx = bootPackets + lanTx.Total(seconds) - lanTx.Total(start);
    const double rx = bootPackets + lanRx.Total(seconds) - lanRx.Total(start);
    numbers.lanTx = static_cast<uint64_t>(tx);
    numbers.lanRx = static_cast<uint64_t>(rx);
    numbers.wanTx = static_cast<uint64_t>(tx * kWanShare);
    numbers.wanRx = static_cast<uint64_t>(rx * kWanShare);
    numbers.wanTxRate = static_cast<uint64_t>(std::lround(lanTx.Rate(seconds) * kWanShare));
    numbers.wanRxRate = static_cast<uint64_t>(std::lround(lanRx.Rate(seconds) * kWanShare));
    SetAdsl(seconds, numbers);
    return numbers;
}

void StatusDrift::SetAdsl(double seconds, StatusNumbers& numbers) const {
    // With a day of 300 seconds a window lasts 75; second 160 gives 160 * 4 / 300 = 2.13, window
    // 2.
    const auto window = static_cast<uint64_t>(seconds * kSpeedWindowsPerDay / dayLength);
    const double speed = Noise(kSpeedStep, window) > kStepDownNoise ? kSteppedSpeed : 1.0;
    numbers.upSpeed = static_cast<int>(upSpeed * speed);
    numbers.downSpeed = static_cast<int>(downSpeed * speed);
    const double drift = kSnrSwing * std::sin(kTwoPi * seconds / dayLength + snrPhase);
    const double noise = kSnrNoise * Noise(kSnr, static_cast<uint64_t>(seconds));
    // The lowest sum is about 9 - 2.5 - 0.7 = 5.8, so the floor of 0 matters only if the constants
    // change.
    numbers.snrMargin = std::max(0, static_cast<int>(std::lround(snrMiddle + drift + noise)));
    // One reading in twenty is a decibel higher.
    numbers.attenuation =
        attenuation + (Noise(kAttenuation, static_cast<uint64_t>(seconds)) > 0.9 ? 1 : 0);
}
