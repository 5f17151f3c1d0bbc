// Time measurement of runs and reports, as text.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vordin {

inline constexpr double SecondsPerDay = 24.0 * 3600.0;

// A clock reading as a date-time: days, the fraction being the time of day.
using TDateTimeClock = std::function<double()>;

// The default clock: a steady reading in days with millisecond resolution. It never goes back, so a
// measurement stays true across midnight and across changes of the wall clock.
double SteadyDateTime();

class TTimeMeasurer {
public:
    // When the measurement began (a reading of the clock).
    double Start = 0;
    // Seconds measured by the last ElapsedText or ElapsedRateText.
    double Elapsed = 0;

    // An empty clock means SteadyDateTime.
    explicit TTimeMeasurer(TDateTimeClock clock = {});

    // Seconds since Start with two decimals, such as "12.34"; never negative.
    std::string ElapsedText();
    // ElapsedText, then "\xB0" (degree sign) and count per second without decimals, unless no time
    // has passed measurably.
    std::string ElapsedRateText(double count);

private:
    TDateTimeClock FClock;

    double Now() const;
};

void StartTimeMeasure(std::unique_ptr<TTimeMeasurer>& m, TDateTimeClock clock = {});
// ElapsedText of m, then m is freed. Raises when no measurement was started.
std::string StopTimeMeasure(std::unique_ptr<TTimeMeasurer>& m);
std::string StopTimeMeasureWithRate(std::unique_ptr<TTimeMeasurer>& m, double count);

// value in fixed notation with the given decimals (0..18), rounded half away from zero, and "." as the
// decimal separator whatever the locale.
std::string FormatFixed(double value, int decimals);

}  // namespace vordin
