#pragma once

// When a router restarts: every `every` seconds, the routers' restarts spread evenly over
// one period so that they never all restart together.
class RestartSchedule {
  public:
    // `every` 0: the router never restarts.
    RestartSchedule(double every, int routerIndex, int routers);

    // Seconds into the run of the router's latest start at `seconds`: 0 until its first
    // restart.
    double LastStart(double seconds) const;

  private:
    double every;
    double firstRestart;
};
