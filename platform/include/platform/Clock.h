#pragma once
// Every read of the current date and time goes through this clock, so that a test can stand the program at
// any second of any day.

#include <functional>

namespace plat {

using ClockSource = std::function<double()>; // local date-time, days since 30/12/1899

// The current local date-time.
double ClockNow();
// Replaces the source; an empty function puts the system clock back.
void SetClockSource(ClockSource source);
// The system's local time, whatever source is installed.
double SystemClockNow();

} // namespace plat
