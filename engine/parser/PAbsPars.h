// Root of the parsers: token pull from the tokenizer and the statement look-ahead, the expect
// helpers and the numbered syntax errors.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "PCodTok.h"
#include "PPasElem.h"
#include "PSrcLoc.h"
#include "PRunMods.h"
#include "PTokBuf.h"
#include "engine/keywords/PKeyword.h"
#include "support/BUtils.h"

namespace vordin {

class TCodeFinder;

// One numbered syntax error: the construct that raises it and the condition.
struct TSyntaxErrorInfo {
    int Number;
    const char* Construct;
    const char* Condition;
};

// Every syntax error number of the Pascal parser (1 to 258), in ascending order; numbers that are
// never raised have no entry.
std::span<const TSyntaxErrorInfo> SyntaxErrorTable();
// The entry of a number; null when there is none.
const TSyntaxErrorInfo* FindSyntaxError(int number);

inline constexpr int LastSyntaxError = 258;

class TAbstractParser {
public:
    TAbstractParser(IRunModules* modules, TProgressEvent onProgress, const TParseContext& context,
                    TTargetVersion target);
    virtual ~TAbstractParser();
    TAbstractParser(const TAbstractParser&) = delete;
    TAbstractParser& operator=(const TAbstractParser&) = delete;

    std::string ModuleName;
    std::int32_t ProgressLine = 0;
    TParseContext Context;
    std::int32_t ModuleIndex = 0;
    TTargetVersion TargetVersion;
    IRunModules* Modules;
    TProgressEvent OnProgress;
    std::int32_t LastReportedLine = 0;
    bool Advance = false;
    std::string_view Source;  // the pass's preprocessed text, held by the caller
    std::unique_ptr<TCodeTokenizer> Tokenizer;
    TTokenKind TokenKind = tkEndOfInput;
    TTokenKind PrevTokenKind = tkEndOfInput;
    std::int32_t TokenLine = 0;
    std::string TokenText;
    // The module index of the unit the current token names, where the code parser's token pull found it a
    // unit name (a qualifier, not looked up as an element); -1 otherwise.
    int TokenUnit = -1;
    // Where the current token's text starts; inside Source unless the text was built (joined strings).
    const char* TokenStart = nullptr;
    TStatementBuf LookAhead;
    // Name resolution; made and owned by the code parser once it exists.
    TCodeFinder* Finder = nullptr;
    // The pass has read the "end" that closes the module followed by ".".
    bool FinalEndSeen = false;
    // The current token is the "end" that closes the module (set by the handler that reads it); the
    // next token decides whether a "." follows. Every other "end." is no end of the module.
    bool AtModuleEnd = false;

    virtual void NextToken();
    // Raises EOwnHandledError with the numbered message.
    [[noreturn]] virtual void SyntaxError(int number);
    // The same, with what is wrong in words after the place.
    [[noreturn]] void SyntaxError(int number, std::string_view explanation);

    // As NextToken, but an identifier is read whole, dots included.
    void NextIdentifierToken();
    // The next token without taking it: the look-ahead is filled with one statement when empty.
    void PeekToken(TTokenKind& kind, std::string_view& text);
    // Whether the token after the current one is that word.
    bool NextWordIs(std::string_view word);

    // At end of input the last line of the text counts, not the position after it.
    TSourceLocation GetLocation() const {
        TSourceLocation l;
        l.Module = static_cast<std::int16_t>(ModuleIndex & 0xFFFF);
        l.Line = TokenKind == tkEndOfInput && TokenLine > 0 ? TokenLine - 1 : TokenLine;
        return l;
    }
    int GetLineNumber() const { return TokenLine + 1; }
    // The code of a reserved word; kwNone for any other word and for "on", which is a name wherever a
    // name may stand (it starts an exception handler only at a statement's start: ParseStatement).
    int ReservedCode(std::string_view text) const {
        const int code = GetReservedWordCode(text);
        return code == kwOn ? kwNone : code;
    }

    // Each reads the next token and checks it.
    void ExpectSemicolon();
    void ExpectToken(TTokenKind kind);
    void ExpectIdentifier();
    void ExpectWord(std::string_view word);
    bool NextIsSemicolon();
    void RequireTarget(int minimumTarget);
    void RequireTargetIn(std::uint32_t targets);
    // A character that starts no token (a one-character token past tkAt) raises the numbered error
    // with its code.
    void RefuseIllegalCharacter(int number);

    // The current "[" (or "(") and every token text up to the matching closer, closer included.
    std::string ReadBracketText();
    std::string ReadParenText();
    static std::string_view StripAmpersand(std::string_view text);

    // Helpers for the token tests the parsers make all the time.
    bool IsIdentifier() const { return TokenKind == tkIdentifier; }
    bool TokenIs(std::string_view word) const;
    bool IsStrictReserved() const;
    // The text of the syntax error without raising it.
    std::string SyntaxErrorMessage(int number, std::string_view explanation = {}) const;

protected:
    // Starts the tokenizer on text for a pass: the first token becomes current.
    void StartTokenizer(std::string_view text);
    // Reports the lines read since the last report through OnProgress.
    void ReportProgress();

private:
    void TakeToken();
    std::string ReadNestedText(TTokenKind opener, TTokenKind closer, int endError);
};

}  // namespace vordin
