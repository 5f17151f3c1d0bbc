// Tokens as plain values, for comparing a tokenizer's output with a table.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "PCodTok.h"

namespace vordin::test {

struct Tok {
    int Kind;
    std::string Text;
    int Line;
    bool operator==(const Tok&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tok& t) {
    os << "{" << t.Kind << ", \"";
    for (unsigned char c : t.Text) {
        if (c < 32 || c >= 127)
            os << "\\x" << std::hex << int(c) << std::dec;
        else
            os << c;
    }
    return os << "\", " << t.Line << "}";
}

// Every token of text up to and including the end of input (at most 1001).
inline std::vector<Tok> Tokenize(TCodeTokenizer& tokenizer, std::string_view text) {
    std::vector<Tok> out;
    tokenizer.Start(text);
    for (;;) {
        out.push_back({tokenizer.TokenKind(), std::string(tokenizer.TokenText()), tokenizer.Line()});
        if (tokenizer.TokenKind() == tkEndOfInput || out.size() > 1000) break;
        tokenizer.NextToken();
    }
    return out;
}

}  // namespace vordin::test
