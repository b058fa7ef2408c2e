#pragma once

// A packet rate that rises and falls once a "day" of `period` seconds, smooth and always
// positive, with the packets it adds up to in closed form so that a counter and its rate
// never disagree.
class DailyCurve {
  public:
    // `phase` and `harmonicPhase` in radians place the router's busy hours in the day.
    DailyCurve(double meanRate, double period, double phase, double harmonicPhase);

    // Packets per second at `seconds` into the run; between 0.35 and 1.65 times the mean.
    double Rate(double seconds) const;
    // Packets between the start of the run and `seconds`.
    double Total(double seconds) const;

  private:
    double Angle(double seconds) const;

    double meanRate;
    double period;
    double phase;
    double harmonicPhase;
};
