#include "core/trends/StatusSample.h"

namespace {

// A rise of 500 over 50 units of 100 ms gives 500 * 10 / 50 = 100 a second. The zero test covers a
// first point, which has no time elapsed.
double RatePerSecond(const std::optional<uint64_t>& rise, int64_t elapsedUnits) {
    if (!rise || elapsedUnits <= 0) return NAN;
    constexpr double kUnitsPerSecond = 1000.0 / StatusSample::kUnitMs;
    return static_cast<double>(*rise) * kUnitsPerSecond / static_cast<double>(elapsedUnits);
}

double GaugeValue(const StatusSample& sample, int gauge) {
    const std::optional<int64_t>& value = sample.gauges[gauge];
    if (!value) return NAN;
    return static_cast<double>(*value) / StatusSample::kGaugeScale[gauge];
}

}  // namespace

StatusPoint ToStatusPoint(const StatusSample& sample, int64_t previousUnits) {
    StatusPoint point;
    point.timeMs = sample.timeUnits * StatusSample::kUnitMs;
    point.newSegment = sample.newSegment;
    const int64_t elapsed = sample.timeUnits - previousUnits;
    point.lanTxRate = RatePerSecond(sample.lanRise[0], elapsed);
    point.lanRxRate = RatePerSecond(sample.lanRise[1], elapsed);
    point.wanTxRate = GaugeValue(sample, 0);
    point.wanRxRate = GaugeValue(sample, 1);
    point.adslUpKbps = GaugeValue(sample, 2);
    point.adslDownKbps = GaugeValue(sample, 3);
    point.snrMarginDb = GaugeValue(sample, 4);
    point.attenuationDb = GaugeValue(sample, 5);
    return point;
}
