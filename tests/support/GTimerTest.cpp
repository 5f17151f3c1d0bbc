#include <gtest/gtest.h>

#include "platform/VordinError.h"
#include "support/GTimer.h"
#include "support/GTools.h"

using namespace vordin;

namespace {

// A clock that reads what the test sets, as a date-time in days.
struct FakeClock {
    double Now = 45000.0;
    void AddSeconds(double s) { Now += s / SecondsPerDay; }
    TDateTimeClock Fn() {
        return [this] { return Now; };
    }
};

}  // namespace

TEST(TimeMeasurer, ElapsedText) {
    FakeClock clock;
    clock.Now = 45000.0 + 86399.0 / SecondsPerDay;  // 23:59:59
    TTimeMeasurer m(clock.Fn());
    EXPECT_EQ(m.ElapsedText(), "0.00");
    clock.Now = 45001.0 + 1.0 / SecondsPerDay;  // 00:00:01 the next day
    EXPECT_EQ(m.ElapsedText(), "2.00");
    EXPECT_NEAR(m.Elapsed, 2.0, 1e-6);
    clock.AddSeconds(10.234);
    EXPECT_EQ(m.ElapsedText(), "12.23");
    clock.AddSeconds(3600 * 100);
    EXPECT_EQ(m.ElapsedText(), "360012.23");
    clock.Now = 44000.0;  // a clock that went back measures nothing
    EXPECT_EQ(m.ElapsedText(), "0.00");
    EXPECT_EQ(m.Elapsed, 0.0);
}

TEST(TimeMeasurer, RateText) {
    FakeClock clock;
    TTimeMeasurer m(clock.Fn());
    EXPECT_EQ(m.ElapsedRateText(1000), "0.00");  // no measurable time: no rate
    clock.AddSeconds(0.5);
    EXPECT_EQ(m.ElapsedRateText(1000), "0.50\xB0"
                                       "2000");
    clock.AddSeconds(2.5);
    EXPECT_EQ(m.ElapsedRateText(1000), "3.00\xB0"
                                       "333");
}

TEST(TimeMeasurer, StartAndStop) {
    FakeClock clock;
    std::unique_ptr<TTimeMeasurer> m;
    EXPECT_THROW(StopTimeMeasure(m), EVordinError);
    EXPECT_THROW(StopTimeMeasureWithRate(m, 1), EVordinError);
    StartTimeMeasure(m, clock.Fn());
    ASSERT_TRUE(m);
    clock.AddSeconds(0.25);
    EXPECT_EQ(StopTimeMeasure(m), "0.25");
    EXPECT_FALSE(m);
    StartTimeMeasure(m, clock.Fn());
    clock.AddSeconds(4);
    EXPECT_EQ(StopTimeMeasureWithRate(m, 12), "4.00\xB0"
                                              "3");
    EXPECT_FALSE(m);

    StartTimeMeasure(m);  // the steady default clock
    const std::string text = StopTimeMeasure(m);
    EXPECT_TRUE(text == "0.00" || text == "0.01") << text;
}

TEST(TimeMeasurer, FormatFixed) {
    struct Case {
        double value;
        int decimals;
        std::string text;
    } cases[] = {
        {0.125, 2, "0.13"},   {1234.5678, 2, "1234.57"}, {2.5, 0, "3"},        {3.5, 0, "4"},
        {2.675, 2, "2.67"},   {9.995, 2, "9.99"},        {9.9951, 2, "10.00"}, {99.5, 0, "100"},
        {0.0, 2, "0.00"},     {-0.001, 2, "0.00"},       {-1.5, 0, "-2"},      {1e20, 0, "100000000000000000000"},
        {0.004999, 2, "0.00"}, {12.0, 1, "12.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
}

TEST(DelaySeconds, PumpsUntilTheTimeHasPassed) {
    FakeClock clock;
    int pumps = 0;
    DelaySeconds(0, [&] { ++pumps; }, clock.Fn());
    EXPECT_EQ(pumps, 0);
    DelaySeconds(3, [&] { ++pumps; clock.AddSeconds(0.45); }, clock.Fn());
    EXPECT_EQ(pumps, 7);
    DelaySeconds(0, nullptr);  // no pump, default clock
}
