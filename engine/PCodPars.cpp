/*
 * Steps through a Pascal module word by word: ParseSection classifies the current token and hands
 * it to the handler for a heading, block, type section or routine. The handlers share one token
 * position with the section loop, along with State, Scope and Advance. A handler that has already
 * read past its construct clears Advance, so that the loop looks at the current token instead of
 * fetching another. Module blocks are stored as elements and also opened as routine frames, and
 * the statements inside them are stepped over by counting nested blocks.
 */
#include "engine/PCodPars.h"

#include "engine/PNamspac.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"

namespace vordin {

namespace {

// Targets 8 and 10 to 23.
constexpr std::uint32_t ClassOperatorTargets = (1u << 8) | (((1u << 24) - 1) & ~((1u << 10) - 1));

}  // namespace

TCodeParser::TCodeParser(std::string_view moduleName, TProgressEvent onProgress, TNamespaceHandler* namespaces,
                         const TParseContext& context, TTargetVersion target, TDynPointerArray* implementationMarks,
                         TDynPointerArray* interfaceMarks, TStringList* implementationNames,
                         TStringList* interfaceNames, TStringList* implementationUses, TStringList* interfaceUses,
                         const TStringList* aliasTargets, const TStringList* aliasNames, TSourceModuleList* modules)
    : TBaseCodeParser(moduleName, std::move(onProgress), namespaces, context, target, implementationMarks,
                      interfaceMarks, implementationNames, interfaceNames, implementationUses, interfaceUses,
                      aliasTargets, aliasNames, modules) {}

void TCodeParser::ParseSection() {
    Keyword = ReservedCode(TokenText);
    switch (Keyword) {
    case kwBegin:
        OpenModuleBlock(IsProgram ? bkMainBlock : bkInitialization);
        if (!IsProgram) State = psInitialization;
        NextToken();
        // The token after "begin" is already current. If the loop advanced again, an "end" that
        // follows at once would be lost.
        Advance = false;
        ClearFinderCache();
        // "begin end" counts as an empty block; its place is noted only when details are wanted
        // and the module is not a library.
        if (!TokenIs("end")) {
            ParseStatementList();
        } else if (ReportDetails && !IsLibrary) {
            if (TSourceLocationArray* empty = Context.Locations(csEmptyBlocks)) empty->Add(GetLocation(), 0);
        }
        CloseOpenRoutine();
        break;
    case kwConst:
    case kwResourcestring:
    case kwLabel:
    case kwExports:
        break;  // the loop steps over the section until its parser exists
    case kwType:
        ParseTypeSection();
        break;
    case kwVar:
        // Inside an open routine the variables are local; at module level the scope set by the
        // interface, implementation or heading stays in force.
        if (Routines.Count > 0) Scope = esLocal;
        break;
    case kwThreadvar:
        if (Routines.Count > 0) SyntaxError(257);
        break;
    case kwProgram:
        IsProgram = true;
        Scope = esGlobal;
        State = psMainFile;
        ParseProgramHeading();
        break;
    case kwLibrary:
        IsLibrary = true;
        Scope = esGlobal;
        State = psMainFile;
        ParseLibraryHeading();
        break;
    case kwUnit:
        ParseUnitHeading();
        break;
    case kwInterface: {
        Scope = esInterfaced;
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        // An interface section is empty when "implementation" is the very next word. The check
        // only looks ahead, so that word still reaches its own case and changes State.
        if (kind == tkIdentifier && FastSameText(text, "implementation"))
            if (TSourceModule* module = OwnModule()) module->EmptyInterface = true;
        break;
    }
    case kwImplementation:
        Scope = esGlobal;
        State = psImplementation;
        break;
    case kwProcedure:
    case kwFunction:
    case kwConstructor:
    case kwDestructor:
        ParseRoutineDeclaration();
        break;
    case kwInitialization:
        State = psInitialization;
        OpenModuleBlock(bkInitialization);
        ClearFinderCache();
        NextToken();
        Advance = false;
        ParseStatementList();
        break;
    case kwFinalization:
        // The previous frame is closed before OpenModuleBlock opens the one for finalization;
        // otherwise the two blocks would overlap.
        CloseOpenRoutine();
        State = psFinalization;
        OpenModuleBlock(bkFinalization);
        ClearFinderCache();
        NextToken();
        Advance = false;
        ParseStatementList();
        break;
    case kwClass: {
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        // Only "class operator" is taken here. For "class procedure" nothing is consumed, and the
        // loop meets "procedure" as the next word.
        if (kind == tkIdentifier && FastSameText(text, "operator")) {
            RequireTargetIn(ClassOperatorTargets);
            // Makes "operator" current, because SkipRoutineHeading starts by moving off the word
            // that introduces the routine.
            NextToken();
            ParseRoutineDeclaration();
        }
        break;
    }
    default:
        break;  // "end" and every other word: the loop skips it
    }
}

void TCodeParser::ParseProgramHeading() {
    NextIdentifierToken();
    // Dotted names need target 7 or higher; the library and unit headings apply the same limit
    // under error numbers of their own.
    if (HasDot(TokenText) && TargetVersion < 7) SyntaxError(174);
    AddModuleElement(TokenText, mkProgram);
    // Accepts an optional file list: in "program P(Input, Output);" the inner loop runs from "("
    // to ")" and the next step finds ";". At the end of input neither loop has another way out, so
    // they rely on SyntaxError not returning.
    for (NextToken(); TokenKind != tkSemicolon; NextToken()) {
        if (TokenKind == tkEndOfInput) SyntaxError(177);
        if (TokenKind != tkLeftParen) SyntaxError(176);
        while (TokenKind != tkRightParen) {
            NextToken();
            if (TokenKind == tkEndOfInput) SyntaxError(175);
        }
    }
}

void TCodeParser::ParseLibraryHeading() {
    NextIdentifierToken();
    if (HasDot(TokenText) && TargetVersion < 7) SyntaxError(159);
    AddModuleElement(TokenText, mkLibrary);
    ExpectSemicolon();
}

void TCodeParser::ParseUnitHeading() {
    NextIdentifierToken();
    if (HasDot(TokenText) && TargetVersion < 7) SyntaxError(248);
    auto* module = new TModule(TokenText, mkUnit, GetLocation());
    if (TPascalElements* modules = Context.Table(csModules))
        modules->Add(module);
    else
        delete module;
    NextToken();
    ParseHints(module);
    if (TokenKind != tkSemicolon) SyntaxError(249);
}

void TCodeParser::OpenModuleBlock(int blockKind) {
    TPascalElements* blocks = Context.Table(csModuleBlocks);
    if (!blocks) return;
    // A main block exists only while State is psMainFile, so callers must set State before they
    // open a block that depends on it.
    if (blockKind == bkMainBlock && State != psMainFile) blockKind = bkInitialization;
    const TSourceLocation location = GetLocation();
    auto* block = new TModuleBlock(location, blockKind);
    block->BodyStart = location;
    blocks->Add(block);
    if (TSourceModule* module = OwnModule()) {
        // The line number itself is stored in the pointer-sized slot. It is not an address and
        // must be cast back, never dereferenced.
        void* line = reinterpret_cast<void*>(static_cast<std::intptr_t>(location.Line));
        module->RoutineStarts.Append(line);
        // The end line starts out equal to the start line. Each of the three lists gets one entry
        // here, so one index describes the same block in all of them.
        module->RoutineEnds.Append(line);
        module->RoutineElements.Append(block);
    }
    OpenRoutine(block);
}

void TCodeParser::SetDirective(TAbsElement* element, int bit) {
    // Bits outside 0 to 63 and a null element are ignored, so callers may pass the result of a
    // failed lookup.
    if (!element || bit < 0 || bit > 63) return;
    element->DirectiveWords.Include(bit);
    if (ReportDetails && bit == drForward && Scope == esInterfaced)
        if (TSourceLocationArray* forwards = Context.Locations(csInterfaceForwards)) forwards->Add(GetLocation(), 0);
}

void TCodeParser::SetDirectiveOnNames(int bit) {
    // The object slot of each name carries the element pointer, so whatever fills DeclaredNames
    // must store a TAbsElement there.
    for (int i = 0; i < DeclaredNames.Count(); ++i)
        SetDirective(reinterpret_cast<TAbsElement*>(DeclaredNames.Object(i)), bit);
}

// --- Stand-ins ------------------------------------------------------------------------------

void TCodeParser::ParseHints(TAbsElement* element) {
    auto set = [this, element](int bit) { element ? SetDirective(element, bit) : SetDirectiveOnNames(bit); };
    while (TokenKind == tkIdentifier) {
        // "library" is tested through ReservedCode in the last branch, since it is a reserved word
        // as well as a hint. The first word that is no hint ends the loop and stays current.
        const int code = GetDirectiveCode(TokenText);
        if (code == kwDeprecated) {
            set(drDeprecated);
            NextToken();
            // "deprecated" may be followed by a message string, which belongs to the hint and is
            // passed over with it.
            if (TokenKind == tkString) NextToken();
        } else if (code == kwExperimental) {
            set(drExperimental);
            NextToken();
        } else if (code == kwPlatform) {
            set(drPlatform);
            NextToken();
        } else if (ReservedCode(TokenText) == kwLibrary) {
            set(drLibrary);
            NextToken();
        } else {
            break;
        }
    }
}

// Must start on the opening "begin" or "asm", which raises depth to 1. For "begin try end end"
// depth goes 1, 2, 1, 0, and the method returns with the last "end" current.
void TCodeParser::SkipBlock() {
    int depth = 0;
    for (; TokenKind != tkEndOfInput; NextToken()) {
        if (TokenKind != tkIdentifier) continue;
        const int code = ReservedCode(TokenText);
        if (code == kwBegin || code == kwCase || code == kwTry || code == kwAsm) ++depth;
        if (code == kwEnd && --depth <= 0) return;
    }
}

void TCodeParser::ParseStatementList() {
    ContextCode = 3;
    // The block's own "begin" (or "initialization") was taken: the list ends at depth 0.
    int depth = 0;
    for (; TokenKind != tkEndOfInput; NextToken()) {
        if (TokenKind != tkIdentifier) continue;
        const int code = ReservedCode(TokenText);
        if (code == kwEnd) {
            // "case", "try" and "asm" have an "end" of their own, so only an "end" met at depth 0
            // closes this list.
            if (depth == 0) break;
            --depth;
        } else if (code == kwBegin || code == kwCase || code == kwTry || code == kwAsm) {
            ++depth;
        } else if (code == kwFinalization && depth == 0 && State == psInitialization) {
            break;
        }
    }
    ContextCode = 0;
    // The closing word stays current, which lets the section loop dispatch "finalization" itself.
    Advance = false;
}

bool TCodeParser::SkipRoutineHeading() {
    int parens = 0;
    for (NextToken(); TokenKind != tkEndOfInput; NextToken()) {
        if (TokenKind == tkLeftParen) ++parens;
        if (TokenKind == tkRightParen && parens > 0) --parens;
        // Semicolons between parameters do not end the heading: in "procedure P(A: Integer; B:
        // Char);" the first is met at parens 1 and passed, the second at 0.
        if (TokenKind == tkSemicolon && parens == 0) break;
    }
    bool body = true;
    NextToken();
    // Each pass consumes one directive up to its ";", arguments included. A strict reserved word
    // that is no directive, such as "begin" or "var", stops the loop and stays current.
    while (TokenKind == tkIdentifier && (GetDirectiveCode(TokenText) != 0 || !IsStrictReservedWord(TokenText))) {
        const int code = GetDirectiveCode(TokenText);
        // A forward or external routine has no body here, and waiting for one would swallow the
        // next routine.
        if (code == kwForward || code == kwExternal) body = false;
        while (TokenKind != tkSemicolon && TokenKind != tkEndOfInput) NextToken();
        NextToken();
    }
    return body;
}

void TCodeParser::ParseRoutineDeclaration() {
    if (PrevTokenKind == tkEquals || PrevTokenKind == tkColon) return;  // a procedural type
    const bool body = SkipRoutineHeading();
    // The heading was read up to the first token after its directives, which the loop has yet to
    // see.
    Advance = false;
    if (State == psInterface || !body) return;
    // Bodies still to be stepped over: this routine's and those of nested routines.
    int pending = 1;
    while (pending > 0 && TokenKind != tkEndOfInput) {
        Advance = true;
        if (TokenKind == tkIdentifier) {
            const int code = ReservedCode(TokenText);
            if ((code == kwProcedure || code == kwFunction || code == kwConstructor || code == kwDestructor) &&
                PrevTokenKind != tkEquals && PrevTokenKind != tkColon) {
                // A nested routine adds its own body to the count. With one nested routine pending
                // goes 1, 2, then 1 after the inner "end" and 0 after the outer one. The
                // "continue" examines the token left by the heading, which may itself be "begin".
                if (SkipRoutineHeading()) ++pending;
                continue;
            }
            if (code == kwType) {
                ParseTypeSection();
                continue;
            }
            if (code == kwBegin || code == kwAsm) {
                SkipBlock();
                if (--pending == 0) break;
            }
        }
        NextToken();
    }
    Advance = true;  // "end" of the body: the loop goes on after it
}

}  // namespace vordin
