#include "support/GTimer.h"

#include <algorithm>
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
    if (!std::isfinite(value)) return "0";
    decimals = std::clamp(decimals, 0, 18);
    // The exact value with spare digits, then rounded half away from zero at the wanted decimal.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals + 20);
    if (r.ec != std::errc()) return "0";
    std::string digits(buf, r.ptr);
    const std::size_t point = digits.find('.');
    const bool roundUp = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    digits.resize(decimals > 0 ? point + 1 + static_cast<std::size_t>(decimals) : point);
    if (roundUp) {
        std::size_t i = digits.size();
        while (i-- > 0) {
            if (digits[i] == '.') continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
        if (i == static_cast<std::size_t>(-1)) digits.insert(digits.begin(), '1');
    }
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + digits;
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
