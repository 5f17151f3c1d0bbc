#include "platform/ConstExpr.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vordin {
namespace {

TEST(ConstExpr, Values) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"42", 42},
        {" 1 + 2 * 3 ", 7},
        {"(1 + 2) * 3", 9},
        {"7 / 2", 3.5},
        {"7 div 2", 3},
        {"-7 DIV 2", -3},
        {"7 mod 3", 1},
        {"-7 mod 3", -1},
        {"-(-3)", 3},
        {"--3", 3},
        {"+4 - -2", 6},
        {"2 * -3", -6},
        {"1.5e2 + .5", 150.5},
        {"$FF + $10", 271},
        {"abs(-2.5)", 2.5},
        {"Round(2.5) + round(3.5)", 6},
        {"trunc(-2.7)", -2},
        {"sqr(3) + sqrt(16)", 13},
        {"frac(2.25)", 0.25},
        {"PI", 3.14159265358979323846},
        {"ln(exp(2))", 2},
        {"10 - 4 - 3", 3},
        {"64 / 4 / 2", 8},
    };
    for (const auto& c : cases) EXPECT_NEAR(EvaluateExpression(c.text), c.value, 1e-12) << c.text;
}

TEST(ConstExpr, MalformedTextRaises) {
    const char* cases[] = {"", "   ", "1 +", "(1", "1)", "* 2", "1 2", "abs", "abs(", "nosuch(1)", "1 / 0",
                           "5 mod 0", "5 div 0.5", "sqrt(-1)", "ln(0)", "$", ".", "1e400", "exp(1000)", "1 # 2",
                           "pi()", "div 2"};
    for (const char* text : cases) EXPECT_THROW(EvaluateExpression(text), EExpressionError) << text;
}

TEST(ConstExpr, DeepNestingRaisesInsteadOfOverflowingTheStack) {
    const std::size_t depth = 100000;
    EXPECT_THROW(EvaluateExpression(std::string(depth, '(') + "1" + std::string(depth, ')')), EExpressionError);
    EXPECT_THROW(EvaluateExpression(std::string(depth, '-') + "1"), EExpressionError);
    std::string calls;
    for (std::size_t i = 0; i < depth; ++i) calls += "abs(";
    EXPECT_THROW(EvaluateExpression(calls + "1"), EExpressionError);
    const int ok = MaxExpressionDepth / 2 - 1;
    EXPECT_EQ(EvaluateExpression(std::string(ok, '(') + "1" + std::string(ok, ')')), 1);
}

}  // namespace
}  // namespace vordin
