#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PCodTok.h"
#include "PTokBuf.h"

using namespace vordin;

namespace {

// Takes every buffered token, as the parser does, and returns their texts.
std::vector<std::string> TakeAll(TStatementBuf& buf, std::vector<int>* lines = nullptr) {
    std::vector<std::string> texts;
    while (buf.Unread > 0) {
        const int i = buf.Total - buf.Unread;
        texts.emplace_back(buf.TokenText(i));
        if (lines) lines->push_back(buf.TokenLine(i));
        --buf.Unread;
    }
    return texts;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(StatementBuf, FillsOneStatementAtATime) {
    struct Case {
        const char* Input;
        std::vector<Texts> Fills;  // one entry per Fill
        std::vector<int> AssignmentKinds;
    };
    const std::vector<Case> cases = {
        {"a := 1; b := 2;", {{"a", ":=", "1", ";"}, {"b", ":=", "2", ";"}, {""}}, {1, 1, 2}},
        {"if x then y else z;", {{"if", "x", "then", "y", "else", "z", ";"}}, {2}},
        {"end else begin x := 1; end;", {{"end", "else", "begin"}, {"x", ":=", "1", ";"}, {"end", ";"}}, {2, 1, 2}},
        {"end end else if", {{"end", "end", "else", "if"}}, {2}},
        {"while a do b;", {{"while", "a", "do"}, {"b", ";"}}, {2, 2}},
        {"asm mov eax, 1 end;", {{"asm"}, {"mov", "eax", ",", "1", "end", ";"}}, {2, 2}},
        {"BEGIN x", {{"BEGIN"}, {"x", ""}, {""}}, {2, 2, 2}},
        {"x := y", {{"x", ":=", "y", ""}}, {1}},
        {"", {{""}, {""}}, {2, 2}},
        {"end", {{"end", ""}}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Input);
        TCodeTokenizer t;
        TStatementBuf buf;
        const std::string text = std::string("; ") + c.Input;  // Start reads the first token itself
        t.Start(text);
        buf.SetTokenizer(&t);
        for (std::size_t f = 0; f < c.Fills.size(); ++f) {
            buf.Fill();
            EXPECT_EQ(buf.Total, static_cast<int>(c.Fills[f].size()));
            EXPECT_EQ(buf.AssignmentKind, c.AssignmentKinds[f]);
            EXPECT_EQ(TakeAll(buf), c.Fills[f]);
        }
    }
}

TEST(StatementBuf, KindsLinesAndJoinedTexts) {
    TCodeTokenizer t;
    TStatementBuf buf;
    // The tokenizer builds both string values in one reusable buffer; the look-ahead keeps both.
    t.Start(";s :=\r\n'a''b' + 'c''d'\r\n;");
    buf.SetTokenizer(&t);
    buf.Fill();
    ASSERT_EQ(buf.Total, 6);
    EXPECT_EQ(buf.TokenKind(0), tkIdentifier);
    EXPECT_EQ(buf.TokenKind(1), tkAssign);
    EXPECT_EQ(buf.TokenKind(2), tkString);
    EXPECT_EQ(buf.TokenKind(3), tkOperator);
    EXPECT_EQ(buf.TokenKind(5), tkSemicolon);
    std::vector<int> lines;
    EXPECT_EQ(TakeAll(buf, &lines), (Texts{"s", ":=", "a'b", "+", "c'd", ";"}));
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 1, 1, 1, 2}));
}

TEST(StatementBuf, FillWaitsUntilEveryTokenIsTaken) {
    TCodeTokenizer t;
    TStatementBuf buf;
    t.Start("; a; b;");
    buf.SetTokenizer(&t);
    buf.Fill();
    --buf.Unread;
    buf.Fill();
    EXPECT_EQ(buf.Total, 2);
    EXPECT_EQ(buf.Unread, 1);
    EXPECT_EQ(buf.TokenText(buf.Total - buf.Unread), ";");
}

TEST(StatementBuf, NewPassDropsLeftoverTokens) {
    TCodeTokenizer t;
    TStatementBuf buf;
    t.Start("a; b;");
    buf.SetTokenizer(&t);
    buf.Fill();
    t.Start("c;");
    buf.SetTokenizer(&t);
    EXPECT_EQ(buf.Unread, 0);
    buf.Fill();
    EXPECT_EQ(TakeAll(buf), (Texts{";"}));  // "c" is the current token after Start
}

TEST(StatementBuf, CountArguments) {
    struct Case {
        const char* Input;  // the first two tokens are taken before counting: a name and "("
        int Expected;
        TTokenKind After;  // the token after the matching ")"
    };
    const std::vector<Case> cases = {
        {"f(a, f(b, c), d[1, 2]);", 3, tkSemicolon},
        {"f();", 1, tkSemicolon},
        {"f(a);", 1, tkSemicolon},
        {"f([1, 2], (3, 4), x);", 3, tkSemicolon},
        {"f(a, b", 2, tkEndOfInput},                   // the statement ends before ")"
        {"f(a) + g(b, c);", 1, tkOperator},            // counting stops at the matching ")"
        {"f(a, b) := 1; g(c, d, e);", 2, tkAssign},
        {"f(g(1).h, 2).k(3);", 2, tkDot},
        {"f(a)[1]^;", 1, tkLeftBracket},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Input);
        TCodeTokenizer t;
        TStatementBuf buf;
        t.Start(c.Input);
        buf.SetTokenizer(&t);
        buf.Fill();
        buf.Unread -= 1;  // "(" becomes current; the tokenizer's first token "f" was current before
        EXPECT_EQ(buf.CountArguments(), c.Expected);
        TTokenKind after = tkComment;
        EXPECT_EQ(buf.CountArguments(&after), c.Expected);
        EXPECT_EQ(after, c.After);
    }
}

// Where the text grows while it is read (a scan waiting at a directive), a fill stops at its end once
// it holds a token, and reads on only where it must: for a token asked for, or with nothing held.
TEST(StatementBuf, HeldAtTheEndOfAGrowingText) {
    const std::vector<std::string> parts = {"; with a, ", "b do", " x;"};
    std::size_t given = 1;
    std::string text;
    text.reserve(64);  // the text does not move
    text = parts[0];
    TCodeTokenizer t;
    t.MoreText = [&] {
        if (given < parts.size()) text += parts[given++];
        return std::string_view(text);
    };
    TStatementBuf buf;
    t.Start(text);
    buf.SetTokenizer(&t);
    buf.Fill();
    EXPECT_TRUE(buf.Held());
    EXPECT_EQ(given, 1u);
    EXPECT_EQ(buf.Total, 3);
    EXPECT_TRUE(buf.Buffered(4));  // reads on for it, up to "do"
    EXPECT_EQ(given, 2u);
    EXPECT_FALSE(buf.Held());
    EXPECT_EQ(TakeAll(buf), (Texts{"with", "a", ",", "b", "do"}));
    buf.Fill();  // nothing held: reads on
    EXPECT_EQ(given, 3u);
    EXPECT_EQ(TakeAll(buf), (Texts{"x", ";"}));
}
