#include "platform/ConstExpr.h"

#include <cmath>
#include <string>

#include "platform/TextFold.h"

namespace vordin {

ERangeError::ERangeError() : EVordinError("Range check error") {}

namespace {

class TEvaluator {
public:
    explicit TEvaluator(std::string_view text) : Text(text) {}

    double Run() {
        const double v = Expression();
        SkipBlanks();
        if (Pos < Text.size()) Fail();
        return Checked(v);
    }

private:
    std::string_view Text;
    std::size_t Pos = 0;
    int Depth = 0;

    [[noreturn]] void Fail() const {
        throw EExpressionError("Syntax error in expression at position " + std::to_string(Pos + 1));
    }

    static double Checked(double v) {
        if (!std::isfinite(v)) throw EExpressionError("Floating point overflow");
        return v;
    }

    void SkipBlanks() {
        while (Pos < Text.size() && static_cast<unsigned char>(Text[Pos]) <= ' ') ++Pos;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // The word at Pos, without consuming it.
    std::string_view PeekWord() {
        SkipBlanks();
        std::size_t end = Pos;
        while (end < Text.size() && (IsLetter(Text[end]) || IsDigit(Text[end]))) ++end;
        return Text.substr(Pos, end - Pos);
    }

    bool TakeChar(char c) {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }

    double Expression() {
        double v = Term();
        for (;;) {
            if (TakeChar('+')) v = Checked(v + Term());
            else if (TakeChar('-')) v = Checked(v - Term());
            else return v;
        }
    }

    double Term() {
        double v = Factor();
        for (;;) {
            if (TakeChar('*')) {
                v = Checked(v * Factor());
            } else if (TakeChar('/')) {
                const double d = Factor();
                if (d == 0) throw EExpressionError("Division by zero");
                v = Checked(v / d);
            } else if (const std::string_view w = PeekWord(); FastSameText(w, "div") || FastSameText(w, "mod")) {
                Pos += w.size();
                const double d = std::trunc(Factor());
                if (d == 0) throw EExpressionError("Division by zero");
                v = FastSameText(w, "div") ? std::trunc(std::trunc(v) / d) : std::fmod(std::trunc(v), d);
            } else {
                return v;
            }
        }
    }

    double Factor() {
        if (++Depth > MaxExpressionDepth) throw EExpressionError("Expression nested too deeply");
        double v;
        if (TakeChar('-')) v = -Factor();
        else if (TakeChar('+')) v = Factor();
        else v = Primary();
        --Depth;
        return v;
    }

    double Primary() {
        SkipBlanks();
        if (Pos >= Text.size()) Fail();
        if (TakeChar('(')) {
            const double v = Expression();
            if (!TakeChar(')')) Fail();
            return v;
        }
        const char c = Text[Pos];
        if (IsDigit(c) || c == '.') return Number();
        if (c == '$') return HexNumber();
        if (IsLetter(c)) return Function();
        Fail();
    }

    double Number() {
        const std::size_t start = Pos;
        while (Pos < Text.size() && IsDigit(Text[Pos])) ++Pos;
        if (Pos < Text.size() && Text[Pos] == '.') {
            ++Pos;
            while (Pos < Text.size() && IsDigit(Text[Pos])) ++Pos;
        }
        if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E')) {
            std::size_t p = Pos + 1;
            if (p < Text.size() && (Text[p] == '+' || Text[p] == '-')) ++p;
            if (p < Text.size() && IsDigit(Text[p])) {
                Pos = p;
                while (Pos < Text.size() && IsDigit(Text[Pos])) ++Pos;
            }
        }
        const std::string digits(Text.substr(start, Pos - start));
        if (digits == ".") {
            Pos = start;
            Fail();
        }
        return Checked(std::strtod(digits.c_str(), nullptr));
    }

    double HexNumber() {
        ++Pos;
        const std::size_t start = Pos;
        double v = 0;
        while (Pos < Text.size() && std::isxdigit(static_cast<unsigned char>(Text[Pos]))) {
            const char h = Text[Pos++];
            v = v * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        if (Pos == start) Fail();
        return Checked(v);
    }

    double Function() {
        const std::string_view name = PeekWord();
        const std::size_t at = Pos;
        Pos += name.size();
        if (FastSameText(name, "pi")) return 3.14159265358979323846;
        if (!TakeChar('(')) {
            Pos = at;
            Fail();
        }
        const double a = Expression();
        if (!TakeChar(')')) Fail();
        const bool positive = a > 0;
        const bool nonNegative = a >= 0;
        if (FastSameText(name, "abs")) return std::fabs(a);
        if (FastSameText(name, "arctan")) return std::atan(a);
        if (FastSameText(name, "cos")) return std::cos(a);
        if (FastSameText(name, "exp")) return Checked(std::exp(a));
        if (FastSameText(name, "frac")) return a - std::trunc(a);
        if (FastSameText(name, "int") || FastSameText(name, "trunc")) return std::trunc(a);
        if (FastSameText(name, "ln") && positive) return std::log(a);
        if (FastSameText(name, "round")) return std::nearbyint(a);
        if (FastSameText(name, "sin")) return std::sin(a);
        if (FastSameText(name, "sqr")) return Checked(a * a);
        if (FastSameText(name, "sqrt") && nonNegative) return std::sqrt(a);
        if (FastSameText(name, "ln") || FastSameText(name, "sqrt")) {
            throw EExpressionError("Invalid argument of " + std::string(name));
        }
        throw EExpressionError("Unknown function " + std::string(name));
    }
};

}  // namespace

double EvaluateExpression(std::string_view text) { return TEvaluator(text).Run(); }

}  // namespace vordin
