#include "DailyCurve.h"

#include <cmath>
#include <numbers>

namespace {

// A day swing plus a smaller second peak; their sum stays above -0.65, so the rate above 0.
constexpr double kDaySwing = 0.5;
constexpr double kSecondPeak = 0.15;
constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

DailyCurve::DailyCurve(double meanRate, double period, double phase, double harmonicPhase)
    : meanRate(meanRate), period(period), phase(phase), harmonicPhase(harmonicPhase) {}

double DailyCurve::Angle(double seconds) const {
    return kTwoPi * seconds / period + phase;
}

double DailyCurve::Rate(double seconds) const {
    const double angle = Angle(seconds);
    return meanRate *
           (1 + kDaySwing * std::sin(angle) + kSecondPeak * std::sin(2 * angle + harmonicPhase));
}

double DailyCurve::Total(double seconds) const {
    // The integral of Rate from 0, each sine's antiderivative taken from where the run began.
    const auto swingPart = [&](double angle) { return -kDaySwing * std::cos(angle) / kTwoPi; };
    const auto peakPart = [&](double angle) {
        return -kSecondPeak * std::cos(2 * angle + harmonicPhase) / (2 * kTwoPi);
    };
    const double angle = Angle(seconds);
    return meanRate * (seconds + period * (swingPart(angle) - swingPart(phase) + peakPart(angle) -
                                           peakPart(phase)));
}
