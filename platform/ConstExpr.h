// Evaluator of constant arithmetic expressions: numbers (decimal, real with exponent, "$" hexadecimal),
// + - * / div mod, unary + and -, parentheses, and the functions abs, arctan, cos, exp, frac, int, ln,
// round, sin, sqr, sqrt, trunc and the constant pi. Names compare case-insensitively.
#pragma once

#include <string_view>

#include "platform/VordinError.h"

namespace vordin {

// Malformed text, division by zero, a function outside its domain, or nesting too deep.
class EExpressionError : public EVordinError {
public:
    using EVordinError::EVordinError;
};

// A value outside the range of its target type.
class ERangeError : public EVordinError {
public:
    ERangeError();
};

// Deepest nesting of parentheses, signs and function calls accepted.
inline constexpr int MaxExpressionDepth = 200;

double EvaluateExpression(std::string_view text);

}  // namespace vordin
