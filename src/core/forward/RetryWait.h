#pragma once

// How long forwarding waits before it tries a failed connection to the server again.
// While lines wait in the spool every second away costs a second of the spool's room, so the
// server is tried again every second; with nothing waiting the waits double up to
// kLongestSeconds, to spare a server that is down for long and the log of the network between.
namespace RetryWait {

constexpr int kWhileLinesWaitSeconds = 1;
constexpr int kLongestSeconds = 30;

// The wait after the `failures`-th failure in a row (1 for the first), `linesWait` when the
// spool holds lines not yet delivered.
int Seconds(int failures, bool linesWait);

}  // namespace RetryWait
