#include "support/GTimer.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/VordinError.h"

namespace vordin {

double SteadyDateTime() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<double>(ms.count()) / 1000.0 / SecondsPerDay;
}

std::string FormatFixed(double value, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

TTimeMeasurer::TTimeMeasurer(TDateTimeClock clock) : FClock(std::move(clock)) { Start = Now(); }

double TTimeMeasurer::Now() const { return FClock ? FClock() : SteadyDateTime(); }

std::string TTimeMeasurer::ElapsedText() {
    Elapsed = (Now() - Start) * SecondsPerDay;
    if (!(Elapsed > 0)) Elapsed = 0;  // a clock that went back, or no reading at all
    return FormatFixed(Elapsed, 2);
}

std::string TTimeMeasurer::ElapsedRateText(double count) {
    std::string text = ElapsedText();
    if (std::fabs(Elapsed) > 1e-12) {
        text += '\xB0';
        text += FormatFixed(count / Elapsed, 0);
    }
    return text;
}

void StartTimeMeasure(std::unique_ptr<TTimeMeasurer>& m, TDateTimeClock clock) {
    m = std::make_unique<TTimeMeasurer>(std::move(clock));
}

namespace {

TTimeMeasurer& Started(const std::unique_ptr<TTimeMeasurer>& m) {
    if (!m) throw EVordinError("No time measurement was started");
    return *m;
}

}  // namespace

std::string StopTimeMeasure(std::unique_ptr<TTimeMeasurer>& m) {
    std::string text = Started(m).ElapsedText();
    m.reset();
    return text;
}

std::string StopTimeMeasureWithRate(std::unique_ptr<TTimeMeasurer>& m, double count) {
    std::string text = Started(m).ElapsedRateText(count);
    m.reset();
    return text;
}

}  // namespace vordin
