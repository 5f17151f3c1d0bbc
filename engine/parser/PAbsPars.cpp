/*
 * Supplies the token stream and the error reporting for a parser of Object Pascal source.
 * StartTokenizer has to run first and makes the first token current; NextToken then moves on,
 * using up buffered look-ahead tokens before it asks the tokenizer for new ones. The current token
 * lives in shared fields that the expect, target and text-collecting methods read or advance. A
 * failed check ends in SyntaxError, which throws a numbered message, so code after a check can
 * rely on it having passed. The numbers are described in a sorted table that can be listed or
 * searched.
 */
#include "PAbsPars.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/keywords/PKeyword.h"
#include "platform/Allocator.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"
#include "support/GString.h"

namespace vordin {

namespace {

// Rows must stay in ascending order of number, because FindSyntaxError does a binary search; a row
// out of place could hide itself or others. The numbers have gaps (18, 32 and 54, for example), so
// a row's position can't be worked out from its number. The parser code passes these numbers as
// literals, so renumbering a row means changing the calls that raise it too.
constexpr TSyntaxErrorInfo SyntaxErrors[] = {
    {1, "expect and target checks", "end of input inside bracketed text"},
    {2, "expect and target checks", "end of input inside parenthesized text"},
    {3, "expect and target checks", "the expected word is missing"},
    {4, "expect and target checks", "the construct needs a later target"},
    {5, "expect and target checks", "the construct is not available for the target"},
    {6, "expect and target checks", "\";\" expected; a local section ended without the \";\" of its last declaration"},
    {7, "expect and target checks", "another token kind expected"},
    {8, "expect and target checks", "an identifier is a strict reserved word"},
    {9, "expect and target checks", "identifier expected"},
    {10, "header and interface passes", "implementation header pass of a project or package file"},
    {11, "header and interface passes", "package file not starting with \"package\""},
    {12, "header and interface passes", "file starting with none of \"program\", \"unit\", \"library\""},
    {13, "header and interface passes", "\"asm\" met by the header pass on a .NET target"},
    {14, "header and interface passes", "neither project nor package file and no module word"},
    {15, "uses and contains entries", "dotted unit name before target 7"},
    {16, "uses and contains entries", "a module uses itself"},
    {17, "uses and contains entries", "identifier expected; a reserved word as the name"},
    {19, "uses and contains entries", "after the file name neither \";\" nor \",\""},
    {20, "uses and contains entries", "\"in\" in an implementation uses list"},
    {21, "uses and contains entries", "a reserved word other than \"in\" after the name"},
    {22, "uses and contains entries", "a plain identifier after the name"},
    {23, "uses and contains entries", "unexpected token after the name"},
    {24, "\"inherited\"", "outside any routine"},
    {25, "exports entry options", "\"index\" after \"name\""},
    {26, "exports entry options", "\"name\" after \"resident\""},
    {27, "exports entry options", "another identifier"},
    {28, "external clause options", "an identifier other than \"index\" or \"name\""},
    {29, "method directives", "\"cdecl\" on a class constructor or destructor"},
    {30, "method directives", "\"cdecl\" in a dispinterface"},
    {31, "method directives", "\"dispid\" outside an interface or dispinterface"},
    {33, "method directives", "\"dynamic\" outside a class"},
    {34, "method directives", "\"message\" in a dispinterface"},
    {35, "method directives", "\"overload\" in a dispinterface"},
    {36, "method directives", "\"override\" outside a class, object or record"},
    {37, "method directives", "\"pascal\" on a class constructor or destructor"},
    {38, "method directives", "\"pascal\" in a dispinterface"},
    {39, "method directives", "\"register\" in a dispinterface"},
    {40, "method directives", "\"reintroduce\" on a virtual or dynamic method"},
    {41, "method directives", "\"reintroduce\" outside a class, object or record"},
    {42, "method directives", "\"abstract\" on a method that is neither virtual, dynamic nor override"},
    {43, "method directives", "\"abstract\" outside a class, object or record"},
    {44, "method directives", "\"safecall\" on a class constructor or destructor"},
    {45, "method directives", "\"safecall\" in a dispinterface"},
    {46, "method directives", "\"stdcall\" on a class constructor or destructor"},
    {47, "method directives", "\"stdcall\" in a dispinterface"},
    {48, "method directives", "\"virtual\" outside a class, object or record"},
    {49, "method directives", "\"local\" in an interface section"},
    {50, "visibility words", "\"strict\" in a class not followed by \"private\" or \"protected\""},
    {51, "visibility words", "\"published\" in an object"},
    {52, "visibility words", "\"automated\" in an object"},
    {53, "visibility words", "\"strict\" in a record not followed by \"private\" or \"protected\""},
    {55, "property specifiers", "\"default\" outside a class"},
    {57, "property specifiers", "\"index\" outside a class"},
    {58, "property specifiers", "\"implements\" outside a class or in a class without interfaces"},
    {59, "property specifiers", "\"dispid\" outside a dispinterface"},
    {60, "property specifiers", "\"message\" outside a class"},
    {62, "property specifiers", "\"nodefault\" outside a class"},
    {64, "property specifiers", "\"stored\" outside a class"},
    {65, "property specifiers", "\"read\" in a dispinterface"},
    {66, "property specifiers", "\"write\" in a dispinterface"},
    {67, "property specifiers", "\"readonly\" outside a dispinterface"},
    {68, "property specifiers", "\"writeonly\" outside a dispinterface"},
    {69, "property specifiers", "another directive word"},
    {70, "routine directives", "\"external\" on a nested routine"},
    {71, "routine directives", "\"local\" in an interface section"},
    {72, "dotted names", "after \".\" neither an identifier nor an at sign"},
    {73, "\"absolute\"", "on a .NET target"},
    {74, "\"absolute\"", "followed by neither an integer nor an identifier"},
    {76, "array types", "a reserved word other than \"of\" or \"end\""},
    {77, "array types", "bounds in a parameter's array type"},
    {78, "array types", "unexpected token"},
    {79, "array types", "end of input"},
    {80, "asm bodies", "end of input before the closing \"end\""},
    {81, "call arguments", "an identifier directly after a call"},
    {82, "call arguments", "a reserved word that cannot follow a call"},
    {83, "call arguments", "unexpected token"},
    {84, "case labels", "\":\" inside parentheses"},
    {85, "case labels", "a reserved word other than an operator word, \"else\" or \"end\""},
    {86, "case labels", "unexpected token"},
    {87, "case labels", "end of input"},
    {88, "exports section", "inside a routine"},
    {89, "exports section", "unexpected token in an entry"},
    {90, "exports section", "end of input or a reserved word where an entry is expected"},
    {91, "member routine headings", "method-resolution clause in a type without interfaces, or for a member that is no method function or procedure"},
    {92, "member routine headings", "result type on a member that has none"},
    {93, "member routine headings", "\"inline\" before target 9"},
    {94, "member routine headings", "after \";\" neither an identifier nor \"[\""},
    {95, "member routine headings", "a reserved word where a directive is expected"},
    {96, "member routine headings", "unexpected token"},
    {97, "class types", "\"for\" expected after the words class helper"},
    {98, "class types", "identifier expected after \"for\""},
    {99, "class types", "field in a class helper outside a class var section"},
    {100, "class types", "\"class\" followed by no member word"},
    {101, "class types", "\";\" expected after \"end\""},
    {102, "class types", "unexpected reserved word"},
    {103, "class types", "unexpected token; a \";\" after a member"},
    {104, "class types", "end of input"},
    {105, "ancestor lists", "a second name in the ancestor list of an object type, or of any type before target 3"},
    {106, "const sections", "typed constant in a resourcestring section"},
    {107, "const sections", "neither \"=\" nor \":\" after the name; an inline constant without \"=\"; a word after a typed constant's type"},
    {108, "const sections", "the section starts with a strict reserved word"},
    {109, "const sections", "end of input"},
    {110, "constant expressions", "end of input after \"^\""},
    {111, "constant expressions", "unexpected token"},
    {112, "enumeration types", "a strict reserved word as a value"},
    {113, "enumeration types", "unexpected token"},
    {114, "enumeration types", "end of input"},
    {115, "expressions", "\"else\", \"end\", \"except\", \"finalization\", \"finally\" or \"until\" where the expression mode does not end on them, before target 2"},
    {116, "expressions", "anonymous function before target 15"},
    {117, "expressions", "anonymous procedure before target 15"},
    {118, "expressions", "a token that cannot occur in an expression"},
    {119, "expressions", "end of input"},
    {120, "generic parameter lists", "an operator other than \"<\" or \">\""},
    {121, "generic parameter lists", "end of input"},
    {122, "generic argument lists", "\":\" in an argument list"},
    {123, "generic argument lists", "\"<\" where an argument or a separator is expected"},
    {124, "generic argument lists", "unexpected token"},
    {125, "generic argument lists", "end of input"},
    {126, "external clauses", "a reserved word other than \"begin\", \"end\", \"function\", \"procedure\" right after \"external\""},
    {127, "external clauses", "unexpected token right after \"external\""},
    {128, "external clauses", "after the library name, a token other than an identifier, \")\" or \";\""},
    {129, "field lists", "\"case\" in a class"},
    {130, "field lists", "unexpected token"},
    {131, "field lists", "end of input"},
    {132, "variant fields", "unexpected token in a variant's field type"},
    {133, "variant fields", "end of input there"},
    {134, "variant fields", "unexpected token in a variant's fields"},
    {135, "variant fields", "end of input there"},
    {136, "file types", "\"file of\" on a .NET target"},
    {137, "file types", "\";\" expected after the component type"},
    {138, "file types", "unexpected token"},
    {139, "file types", "end of input"},
    {140, "goto", "the label is a strict reserved word"},
    {141, "goto", "neither identifier nor integer"},
    {142, "designators", "end of input"},
    {143, "routine implementation names", "\"Class.Method\" inside a routine"},
    {144, "routine implementation names", "a nested type of the name not found"},
    {145, "routine implementation names", "no matching method declaration"},
    {146, "routine implementation names", "the type before \".\" not found"},
    {147, "routine implementation names", "unexpected token"},
    {148, "type names", "more than one \".\" before target 8"},
    {149, "inline bodies", "\"(\" expected"},
    {150, "inline bodies", "end of input"},
    {151, "interface and dispinterface types", "declared inside a routine"},
    {152, "interface and dispinterface types", "\";\" expected after \"end\""},
    {153, "interface and dispinterface types", "unexpected member word"},
    {154, "interface and dispinterface types", "ancestor list of a dispinterface"},
    {155, "interface and dispinterface types", "unexpected token; a \";\" after a member"},
    {156, "interface and dispinterface types", "end of input"},
    {157, "label sections", "a strict reserved word as a label"},
    {158, "label sections", "unexpected token"},
    {159, "library heading", "dotted name before target 7"},
    {160, "object types", "\";\" expected after \"end\""},
    {161, "object types", "unexpected reserved word"},
    {162, "object types", "unexpected token; a \";\" after a member"},
    {163, "object types", "end of input"},
    {164, "exception handlers", "\"do\" expected"},
    {165, "exception handlers", "neither identifier nor \":\""},
    {166, "parameter groups", "two names without a comma"},
    {167, "parameter groups", "end of input"},
    {168, "parameter lists", "after \"const\", \"var\" or \"out\" neither a name nor \"[\""},
    {169, "parameter lists", "unexpected token"},
    {170, "parameter lists", "end of input"},
    {171, "procedural types", "result type on a procedure type"},
    {172, "procedural types", "unexpected token"},
    {173, "procedural types", "end of input"},
    {174, "program heading", "dotted name before target 7"},
    {175, "program heading", "end of input in the parameter list"},
    {176, "program heading", "neither \"(\" nor \";\" after the name"},
    {177, "program heading", "end of input"},
    {178, "routine headings", "name missing"},
    {179, "routine headings", "constructor, destructor or class operator without a class"},
    {180, "routine headings", "an identifier that is no directive"},
    {181, "routine headings", "asm body on a .NET target"},
    {182, "routine headings", "\"inline\" on targets 2 to 8"},
    {183, "routine headings", "unexpected reserved word"},
    {184, "routine headings", "result type on a routine that has none"},
    {185, "routine headings", "unexpected token"},
    {186, "interface routine headings", "name missing"},
    {187, "interface routine headings", "an identifier that is no directive"},
    {188, "interface routine headings", "\"inline\" on targets 2 to 8"},
    {189, "interface routine headings", "unexpected reserved word"},
    {190, "interface routine headings", "result type on a procedure"},
    {191, "interface routine headings", "unexpected token"},
    {193, "property declarations", "\"index\" in a dispinterface property"},
    {194, "property declarations", "neither \";\" nor \",\" in an implements list"},
    {195, "property declarations", "a reserved word where a specifier is expected"},
    {196, "property declarations", "unexpected token"},
    {197, "property declarations", "end of input"},
    {198, "variant parts", "\"of\" expected"},
    {199, "variant parts", "\"of\" expected after a tag field and its type"},
    {200, "variant parts", "unexpected token after a tag field name and colon"},
    {201, "variant parts", "end of input"},
    {202, "variants", "unexpected reserved word"},
    {203, "variants", "unexpected token"},
    {204, "variants", "end of input"},
    {205, "record types", "record helper before target 9"},
    {206, "record types", "\"for\" expected"},
    {207, "record types", "identifier expected after \"for\""},
    {208, "record types", "field in a record helper outside a class var section"},
    {209, "record types", "\"class\" not allowed"},
    {210, "record types", "\"procedure\" not allowed"},
    {211, "record types", "\"function\" not allowed"},
    {212, "record types", "\"constructor\" not allowed"},
    {213, "record types", "\"destructor\" not allowed"},
    {214, "record types", "\"property\" not allowed"},
    {215, "record types", "\"align\" without an integer"},
    {216, "record types", "after \"end\" and its hints none of \"=\", \")\", \";\""},
    {217, "record types", "unexpected reserved word"},
    {218, "record types", "\"(\" not allowed"},
    {219, "record types", "unexpected token"},
    {220, "statements", "for-loop variable not an identifier"},
    {221, "statements", "try block (with report details) followed by neither \"except\" nor \"finally\""},
    {222, "statements", "\"except\" or \"finally\" outside a try"},
    {223, "statements", "\"until\" outside a repeat"},
    {224, "statements", "asm statement on a .NET target"},
    {225, "statements", "inline statement on target 2 or later"},
    {226, "statements", "anonymous function before target 15"},
    {227, "statements", "anonymous procedure before target 15"},
    {228, "statements", "unexpected reserved word"},
    {229, "statements", "an assignment token where no assignment can stand"},
    {230, "statements", "unexpected token; an inline \"var\" or \"const\" without a name"},
    {231, "string types", "unexpected token"},
    {232, "string types", "end of input"},
    {233, "type-of types", "a reserved word other than \"interface\""},
    {234, "type-of types", "not an identifier"},
    {235, "type expressions", "class type without a type name"},
    {236, "type expressions", "dispinterface without a type name"},
    {237, "type expressions", "interface without a type name"},
    {238, "type expressions", "object type on a .NET target"},
    {239, "type expressions", "object type without a type name"},
    {240, "type expressions", "unexpected token"},
    {241, "result types", "a reserved word other than \"string\""},
    {242, "result types", "not an identifier"},
    {243, "parameter types", "a reserved word other than \"array\", \"file\", \"string\""},
    {244, "parameter types", "not an identifier"},
    {245, "type sections", "\"=\" expected"},
    {246, "type sections", "the section starts with a strict reserved word"},
    {247, "type sections", "end of input"},
    {248, "unit heading", "dotted name before target 7"},
    {249, "unit heading", "\";\" expected"},
    {250, "variable declarations", "initial value without a variable"},
    {251, "variable declarations", "initial value not allowed (local, before target 2, or threadvar); an inline value for several names"},
    {252, "variable declarations", "\"absolute\" on a threadvar"},
    {253, "variable declarations", "end of input; an inline variable with neither type nor value, a for variable with neither \":=\" nor \"in\""},
    {254, "var sections", "the section starts with a strict reserved word"},
    {255, "var sections", "unexpected token; no value after an inline \":=\"; a name followed by neither \",\" nor \":\", a reserved word after \",\""},
    {256, "var sections", "end of input"},
    {257, "var sections", "\"threadvar\" inside a routine"},
    {258, "section loop", "a word where a declaration, a section or the module's block is expected; an illegal character between declarations"},
};

}  // namespace

// The span refers to the constant array itself, which has static storage, so it stays valid for
// the whole run and the caller has nothing to free.
std::span<const TSyntaxErrorInfo> SyntaxErrorTable() { return SyntaxErrors; }

// Gives the table row for an error number, or null when the table has no such row, so the result
// needs a test before use. The pointer leads into the static table and is not owned by the caller.
const TSyntaxErrorInfo* FindSyntaxError(int number) {
    const auto* end = std::end(SyntaxErrors);
    // Finds the first row whose number is not less than the wanted one, which for a missing number
    // is the next higher row or the end.
    const auto* it = std::lower_bound(std::begin(SyntaxErrors), end, number,
                                      [](const TSyntaxErrorInfo& e, int n) { return e.Number < n; });
    // Both tests are needed, the end test first because the end must not be dereferenced. Asking
    // for 18 lands on row 19 and gives null through the number test; asking for 259 runs past the
    // last row, 258, and gives null through the end test.
    return it != end && it->Number == number ? it : nullptr;
}

// Only sets up the parser: the tokenizer is made to suit the target, but it has no text until
// StartTokenizer is called. Both modules and onProgress may be empty, as their users test them
// before the call.
TAbstractParser::TAbstractParser(IRunModules* modules, TProgressEvent onProgress, const TParseContext& context,
                                 TTargetVersion target)
    : Context(context),
      TargetVersion(target),
      Modules(modules),
      OnProgress(std::move(onProgress)),
      Tokenizer(CreateTokenizer(target)) {}

TAbstractParser::~TAbstractParser() = default;

// Begins a new text and makes its first token current. TakeToken is used instead of NextToken
// because Start is expected to leave the tokenizer on the first token already; a further step here
// would lose that token.
void TAbstractParser::StartTokenizer(std::string_view text) {
    Source = text;
    Tokenizer->Start(text);
    // The look-ahead has to draw from the same tokenizer as NextToken, since the two take turns in
    // reading one stream.
    LookAhead.SetTokenizer(Tokenizer.get());
    // Nothing precedes the first token, so end of input stands in as the previous kind instead of
    // a kind left from an earlier text.
    PrevTokenKind = tkEndOfInput;
    TokenUnit = -1;
    TakeToken();
}

// At end of input the last line of the text counts, not the position after it.
void TAbstractParser::ReportProgress() {
    // The heap that a long module grows while it is parsed gets large pages too.
    AdviseLargePages();
    ProgressLine = GetLocation().Line + 1;
    if (OnProgress) OnProgress(ProgressLine, ProgressLine - LastReportedLine);
    // Updated after the callback, which needs the old value for the difference, and also when
    // there is no callback.
    LastReportedLine = ProgressLine;
}

namespace {

// Copies a token's text (never a view of target itself) into target, reusing its storage.
void AssignTokenText(std::string& target, std::string_view text) {
    // Clearing before appending lets the string keep its storage from token to token, which avoids
    // an allocation for most of them. It is also why the text must not point into target: its
    // characters would be gone before the append.
    target.clear();
    target.append(text);
}

}  // namespace

// Copies the tokenizer's current token into the parser's fields without moving the tokenizer.
// TokenUnit is left alone, so a caller that needs it reset does that itself.
void TAbstractParser::TakeToken() {
    TokenKind = Tokenizer->TokenKind();
    TokenLine = Tokenizer->Line();
    // Points at the tokenizer's own text and not at the copy in TokenText, so it is a position in
    // that text and doesn't change when TokenText is edited or extended.
    TokenStart = Tokenizer->TokenText().data();
    AssignTokenText(TokenText, Tokenizer->TokenText());
}

// Makes the next token current, from the look-ahead while it holds unread tokens and otherwise
// from the tokenizer. Tokens that were peeked at are thus delivered once and in source order. This
// relies on the tokenizer standing at the last buffered token when the buffer runs out.
void TAbstractParser::NextToken() {
    // Reads the flag and clears it in one step, so it holds for just the one token that follows
    // the place where it was set.
    const bool afterModuleEnd = std::exchange(AtModuleEnd, false);
    // Has to be saved before either branch below overwrites TokenKind.
    PrevTokenKind = TokenKind;
    if (LookAhead.Unread > 0) {
        // Unread tokens are the last ones in the buffer, so the oldest of them sits at Total minus
        // Unread. With Total 5 and Unread 2 that is index 3; the next call has Unread 1 and takes
        // index 4, and the call after that goes to the tokenizer.
        const int i = LookAhead.Total - LookAhead.Unread;
        TokenKind = LookAhead.TokenKind(i);
        TokenLine = LookAhead.TokenLine(i);
        TokenStart = LookAhead.TokenText(i).data();
        AssignTokenText(TokenText, LookAhead.TokenText(i));
        --LookAhead.Unread;
    } else {
        Tokenizer->NextToken();
        TakeToken();
    }
    // A dot counts as the module's final one only directly after the token at which AtModuleEnd
    // was set. Any other token there leaves FinalEndSeen as it was, and the flag is already
    // cleared.
    if (afterModuleEnd && TokenKind == tkDot) FinalEndSeen = true;
}

// Advances to the next token and, if it is an identifier, extends it to the full dotted name, so
// that TokenText holds a name such as A.B.C. Any other token simply becomes current. There are two
// ways to the result, depending on whether the token comes from the tokenizer or was read ahead.
void TAbstractParser::NextIdentifierToken() {
    // Must be noted before the call below, which lowers Unread. With one unread token, the count
    // would be 0 afterwards and the token would look as if it came from the tokenizer, which has
    // already moved past it.
    const bool fromTokenizer = LookAhead.Unread == 0;
    TAbstractParser::NextToken();  // the whole name is read here, not joined as a unit name
    TokenUnit = -1;
    if (TokenKind != tkIdentifier) return;
    // The tokenizer still stands on this identifier, so it can read the rest of the name itself,
    // and its result replaces the first part in TokenText.
    if (fromTokenizer) {
        TokenText.assign(Tokenizer->ReadIdentifier());
        return;
    }
    // Read ahead already: the parts are separate tokens of the look-ahead.
    while (LookAhead.Unread >= 2) {
        // Here i is the place of a possible dot and i + 1 that of the name after it, hence the
        // need for two unread tokens. Both kinds are tested before anything is consumed, so a dot
        // followed by something else stays unread for the next NextToken.
        const int i = LookAhead.Total - LookAhead.Unread;
        if (LookAhead.TokenKind(i) != tkDot || LookAhead.TokenKind(i + 1) != tkIdentifier) break;
        TokenText += '.';
        TokenText += LookAhead.TokenText(i + 1);
        TokenLine = LookAhead.TokenLine(i + 1);
        // The dot and the name are used up together. With A current and the tokens dot, B and
        // semicolon unread, TokenText becomes A.B, Unread falls from 3 to 1, and the semicolon is
        // the next token.
        LookAhead.Unread -= 2;
    }
}

// Shows the next token without consuming it: Unread and the current token fields stay unchanged,
// so repeated peeks give the same answer. The text is a view and not a copy; a caller that has to
// keep it past further reading should copy it.
void TAbstractParser::PeekToken(TTokenKind& kind, std::string_view& text) {
    if (LookAhead.Unread == 0) LookAhead.Fill();
    // Still nothing after a fill means that the source has run out. This is reported as an
    // ordinary end-of-input token with empty text, so callers need no separate failure path.
    if (LookAhead.Unread == 0) {
        kind = tkEndOfInput;
        text = {};
        return;
    }
    const int i = LookAhead.Total - LookAhead.Unread;
    kind = LookAhead.TokenKind(i);
    text = LookAhead.TokenText(i);
}

// Tests the following token, whereas TokenIs tests the current one. The kind is compared as well
// as the text, so a token of another kind with the same text doesn't match.
bool TAbstractParser::NextWordIs(std::string_view word) {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    return kind == tkIdentifier && FastSameText(text, word);
}

bool TAbstractParser::TokenIs(std::string_view word) const {
    return TokenKind == tkIdentifier && FastSameText(TokenText, word);
}

// Reserved words arrive with the same kind as plain identifiers, so the kind alone can't tell them
// apart and the word itself has to be looked up.
bool TAbstractParser::IsStrictReserved() const {
    return TokenKind == tkIdentifier && IsStrictReservedWord(TokenText);
}

// Like the other expect methods, it advances first and then checks. It must therefore be called
// while the token before the semicolon is current, and on return the semicolon is current, not the
// token after it.
void TAbstractParser::ExpectSemicolon() {
    NextToken();
    if (TokenKind != tkSemicolon) SyntaxError(6);
}

// Error 7 is shared by all token kinds, so the message doesn't say which kind was wanted; use a
// method or number of its own where that matters.
void TAbstractParser::ExpectToken(TTokenKind kind) {
    NextToken();
    if (TokenKind != kind) SyntaxError(7);
}

// Accepts a name that is free to be declared or referred to. A token of another kind gives error 9
// and a strict reserved word gives error 8; the second test can assume an identifier because
// SyntaxError doesn't return.
void TAbstractParser::ExpectIdentifier() {
    NextToken();
    if (TokenKind != tkIdentifier) SyntaxError(9);
    if (IsStrictReservedWord(TokenText)) SyntaxError(8);
}

// Advances and then compares the text of the new token, so on success the expected word is
// current. To test a word that is already current, use TokenIs, which neither moves nor throws.
void TAbstractParser::ExpectWord(std::string_view word) {
    NextToken();
    if (!FastSameText(TokenText, word)) SyntaxError(3);
}

// Reads a token whether or not it turns out to be a semicolon. Advance records the same answer for
// later code: when it is false, the token just read is current and has not been dealt with, so
// another NextToken would skip it.
bool TAbstractParser::NextIsSemicolon() {
    NextToken();
    Advance = TokenKind == tkSemicolon;
    return Advance;
}

// The minimum itself is allowed: with a minimum of 9, target 9 passes and target 8 raises error 4.
void TAbstractParser::RequireTarget(int minimumTarget) {
    if (TargetVersion < minimumTarget) SyntaxError(4);
}

// Takes a bit mask in which bit n stands for target n, for constructs whose targets don't form one
// open-ended range. The mask 0x0C has bits 2 and 3 set, so targets 2 and 3 pass, while target 4
// raises error 5.
void TAbstractParser::RequireTargetIn(std::uint32_t targets) {
    // The range tests come first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. A target outside 0 to 31 has no bit and is refused.
    if (TargetVersion < 0 || TargetVersion > 31 || ((targets >> TargetVersion) & 1u) == 0) SyntaxError(5);
}

// Kinds up to tkAt are ordinary tokens and pass. A kind above it is taken as the code of a
// character that fits no token, and the caller picks the error number to suit the place where it
// was met. This depends on tkAt staying the highest ordinary kind.
void TAbstractParser::RefuseIllegalCharacter(int number) {
    if (TokenKind <= tkAt) return;
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Writes the kind as two hex digits and a terminating zero, which the string concatenation
    // needs. A kind of 167 has the halves 10 and 7 and is shown as $A7. The kind has to fit in one
    // byte, since a larger one would index past the 16 digits.
    const char code[] = {Hex[TokenKind >> 4], Hex[TokenKind & 15], 0};
    SyntaxError(number, std::string("illegal character ($") + code + ")");
}

// Collects the text from the current token, which must be the opener, to its matching closer, with
// nothing put between the tokens. On return the closer is current and is part of the text.
std::string TAbstractParser::ReadNestedText(TTokenKind opener, TTokenKind closer, int endError) {
    std::string text = TokenText;
    // Starts at 1 for the opener that is already current. For [a,[b]] the depth goes 1, 2, 1, 0,
    // so the inner closer doesn't end the loop.
    int depth = 1;
    while (depth > 0) {
        NextToken();
        // Without this test an unclosed opener would keep the loop running at the end of the
        // input, as the depth could not reach 0 any more.
        if (TokenKind == tkEndOfInput) SyntaxError(endError);
        if (TokenKind == opener) ++depth;
        if (TokenKind == closer) --depth;
        text += TokenText;
    }
    return text;
}

// Each of these two methods counts one kind of bracket only; the other kind is copied as plain
// text and isn't checked for balance.
std::string TAbstractParser::ReadBracketText() { return ReadNestedText(tkLeftBracket, tkRightBracket, 1); }
std::string TAbstractParser::ReadParenText() { return ReadNestedText(tkLeftParen, tkRightParen, 2); }

// Drops the ampersand that lets a reserved word serve as an identifier, so &begin gives begin. One
// ampersand at most is removed. The result is a view into the same characters and lives no longer
// than they do.
std::string_view TAbstractParser::StripAmpersand(std::string_view text) {
    return !text.empty() && text.front() == '&' ? text.substr(1) : text;
}

// Builds the report for the current token and location, so it must be called before the parser
// moves on. It holds the number but not the table's description, which can be found with
// FindSyntaxError.
std::string TAbstractParser::SyntaxErrorMessage(int number, std::string_view explanation) const {
    const TSourceLocation l = GetLocation();
    std::string fileName = ModuleName;
    std::string row = std::to_string(l.Line + 1);
    std::string encoding = "ANSI";
    std::string context;
    if (Modules && Modules->HasModule(l.Module)) {
        fileName = Modules->FileNameAt(l);
        row = std::to_string(Modules->LineNumberAt(l));
        encoding = Modules->EncodingNameAt(l);
        context = Modules->ContextLinesAt(l);
    }
    std::string m = "Syntax error type #" + std::to_string(number) + " (" + EscapedText(TokenText) + ") at " +
                    fileName + " row " + row;
    // An explanation takes precedence over the note on the end of the file, so a caller that
    // passes one at the end of input should mention that itself if it matters.
    if (!explanation.empty()) m += ": " + EscapedText(explanation);
    else if (TokenKind == tkEndOfInput) m += ": unexpected end of the file";
    m += "\r\n\r\n";
    m += "Format: " + encoding + "\r\n";
    m += "Compiler: " + GetCompilerVersionName(TargetVersion) + "\r\n";
    m += "Token: " + std::to_string(TokenKind) + "\r\n\r\n";
    m += context;
    return m;
}

// Doesn't return: the throw leaves the parsing method at once, with the offending token still
// current when the message is built. Callers therefore need no return or cleanup branch after it.
void TAbstractParser::SyntaxError(int number) { throw EOwnHandledError(SyntaxErrorMessage(number)); }

// For errors where the number alone says too little, such as the code of an illegal character. An
// empty explanation falls back to the end-of-file note where that applies.
void TAbstractParser::SyntaxError(int number, std::string_view explanation) {
    throw EOwnHandledError(SyntaxErrorMessage(number, explanation));
}

}  // namespace vordin
