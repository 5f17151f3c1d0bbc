/*
 * Buffers the tokens of one statement at a time, so that callers can look ahead before consuming
 * them. SetTokenizer must come first; Fill then reads a new statement only when Unread is 0, and
 * the unread tokens are the last Unread entries of the buffer.
 */
#include "engine/PTokBuf.h"

#include "support/GAsmCode.h"

namespace vordin {

TStatementBuf::TStatementBuf() {
    FTokens.reserve(64);
    FCopies.reserve(256);
}

void TStatementBuf::SetTokenizer(TCodeTokenizer* tokenizer) {
    FTokenizer = tokenizer;
    Unread = 0;
    Total = 0;
    FTokens.clear();
    FCopies.clear();
}

void TStatementBuf::Append() {
    TBufferedToken t{FTokenizer->TokenText(), 0, FTokenizer->Line(), FTokenizer->TokenKind(), false};
    if (FTokenizer->TokenTextIsScratch()) {
        // Scratch text is kept as an offset, because FCopies may move while it grows; Fill sets
        // the final views once all tokens are in.
        t.CopyOffset = FCopies.size();
        t.Copied = true;
        FCopies.append(t.Text);
    }
    FTokens.push_back(t);
}

namespace {

bool IsWord(const TCodeTokenizer& t, std::string_view word) {
    return t.TokenKind() == tkIdentifier && FastSameText(t.TokenText(), word);
}

}  // namespace

void TStatementBuf::Fill() {
    if (Unread != 0 || !FTokenizer) return;
    AssignmentKind = 2;
    FTokens.clear();
    FCopies.clear();
    const TCodeTokenizer& t = *FTokenizer;
    bool started = false;
    for (;;) {
        FTokenizer->NextToken();
        const TTokenKind kind = t.TokenKind();
        if (kind == tkAssign) AssignmentKind = 1;
        Append();
        // Tokens are taken up to the first terminator. "end else begin" becomes one statement,
        // since both "end" and "else" pull in the next token.
        if (!started) {
            started = kind == tkEndOfInput || kind == tkSemicolon || IsWord(t, "end") || IsWord(t, "begin") ||
                      IsWord(t, "asm") || IsWord(t, "do");
            if (!started) continue;
        }
        // After "end" or "else" the next token belongs to the statement too.
        if (kind == tkEndOfInput || !(IsWord(t, "end") || IsWord(t, "else"))) break;
    }
    for (TBufferedToken& b : FTokens)
        if (b.Copied) b.Text = std::string_view(FCopies).substr(b.CopyOffset, b.Text.size());
    Total = static_cast<int>(FTokens.size());
    Unread = Total;
}

// Counts from the first unread token, which should follow the opening parenthesis, to its
// unmatched closing one. "a, f(b, c), d)" gives 3; an empty list gives 1.
int TStatementBuf::CountArguments() const {
    int parens = 0, brackets = 0, result = 1;
    for (int i = Total - Unread; i < Total; ++i) {
        switch (TokenKind(i)) {
        case tkComma:
            if (parens == 0 && brackets == 0) ++result;
            break;
        case tkLeftParen:
            ++parens;
            break;
        case tkLeftBracket:
            ++brackets;
            break;
        case tkRightBracket:
            --brackets;
            break;
        case tkRightParen:
            if (parens == 0) return result;
            --parens;
            break;
        default:
            break;
        }
    }
    return result;
}

}  // namespace vordin
