// Statements and control structures: a tolerant token loop per statement that keeps the nesting
// counters, counts decision points and, with report details, records the control structures.
#include "PCodPars.h"
#include "PObjPool.h"
#include "PUtilSub.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"

namespace vordin {

namespace {

// Deepest nesting of statements (blocks, branches, loop bodies) before the run ends with an error.
constexpr int MaxStatementDepth = 512;

bool IsDotNetTarget(int target) { return target == 8 || target == 10 || target == 12 || target == 14; }

// Gives null when the context keeps no list for the slot, so a caller has to test its record even
// with report details on. The record is added with its End still unset, which is how LastOpen
// recognizes it as open.
template <typename T>
T* AppendStructure(const TParseContext& context, int slot, const TSourceLocation& at) {
    TOwnedObjectList* list = context.Objects(slot);
    if (list == nullptr) return nullptr;
    return list->Emplace<T>(at);
}

// Does nothing when the context keeps no list for the slot, so callers need no test of their own.
void AddLocationTo(const TParseContext& context, int slot, const TSourceLocation& at) {
    if (TSourceLocationArray* list = context.Locations(slot)) list->Add(at, 0);
}

// The last record of the list whose statement is still open.
TBaseStructure* LastOpen(const TOwnedObjectList* list) {
    if (list == nullptr) return nullptr;
    // Records are appended where their statements start, so the scan from the back meets the
    // innermost open one first. For "if A then if B then ..." both records are open inside the
    // second condition, and the second is returned.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (auto* s = list->At<TBaseStructure>(i); s != nullptr && IsNullLocation(s->End)) return s;
    return nullptr;
}

}  // namespace

// Outside a routine nothing is counted.
void TCodeParser::CountDecisionPoint() {
    if (TAbsSubProg* routine = CurrentRoutine()) ++routine->DecisionCount;
}

// Takes back one counted point and stops at zero. ParseCase uses it when the case has an else
// part.
void TCodeParser::DropDecisionPoint() {
    if (TAbsSubProg* routine = CurrentRoutine(); routine != nullptr && routine->DecisionCount > 0)
        --routine->DecisionCount;
}

TBaseStructure* TCodeParser::OpenParent() const {
    // The depth counters spare the scan of the whole list when no such statement is open.
    TBaseStructure* openIf = IfDepth > 0 ? LastOpen(Context.Objects(csIfStructures)) : nullptr;
    TBaseStructure* openCase = CaseDepth > 0 ? LastOpen(Context.Objects(csCaseStructures)) : nullptr;
    if (openIf != nullptr && openCase != nullptr) {
        if (!IsNullLocation(openIf->Start) && !IsNullLocation(openCase->Start) &&
            openIf->Start.Module == openCase->Start.Module && openIf->Start.Line < openCase->Start.Line)
            return openIf;
        return openCase;
    }
    return openIf != nullptr ? openIf : openCase;
}

// Reads the heading and, where a "begin" follows, the body, all inside a block frame of its own.
// The caller gets a routine element only with signature set, otherwise null. On return the token
// after the heading or after the body's "end" is current, with Advance off and the caller's
// ContextCode restored.
TAbsSubProg* TCodeParser::ParseAnonymousMethod(bool isFunction, bool signature) {
    const int context = ContextCode;
    DeclaredNames.Clear();  // the heading's type words apply to no declared name
    // Its parameters, Result and local declarations hide their namesakes in its body only.
    OpenBlockFrame();
    ClearFinderCache();
    // Closes the frame on every way out, also when a syntax error is thrown from the heading or
    // the body. The finder cache is cleared with it, since it may hold names found in the closed
    // frame.
    struct TBlockFrame {
        TCodeParser& Parser;
        bool Open = true;
        void Close() {
            // The body's path closes the frame early and the destructor runs later all the same.
            // The exchange makes the second call do nothing, so the enclosing frame is not closed
            // by mistake.
            if (!std::exchange(Open, false)) return;
            Parser.CloseBlockFrame();
            Parser.ClearFinderCache();
        }
        ~TBlockFrame() { Close(); }
    } frame{*this};
    TAbsBaseElement* result = ParseProcType(isFunction, true);
    TAbsSubProg* own = nullptr;
    if (signature) {
        // The parameters are the frame's own.
        own = isFunction ? static_cast<TAbsSubProg*>(TakeFunction("", NullLocation, esLocal))
                         : TakeProcedure("", NullLocation, esLocal);
        // The frame's list goes away with the frame, so the routine gets its own list of the same
        // parameter elements.
        for (void* p : CurrentFrame()->Parameters) own->Parameters.Use().Append(static_cast<TPascalParameter*>(p));
        if (auto* function = ElementAs<TAbsPascalFunction>(own)) function->ResultType = result;
    }
    // Result is put in the block frame like a local variable, so it hides the enclosing function's
    // Result until the frame closes. Target 0 gets none.
    if (isFunction && TargetVersion != 0) {
        TPascalVariable* variable = TakeVariable("Result", GetLocation(), esLocal);
        variable->SetPredefined(true);
        variable->EnclosingRoutine = CurrentRoutine();
        variable->DeclaredType = result;
        if (const auto* typed = ElementAs<TAbsTypedElement>(result)) variable->TypeKind = typed->TypeKind;
        CurrentFrame()->Variables.Append(variable);
    }
    if (TokenIs("begin")) {
        Advance = true;
        ParseStatementList();
        frame.Close();  // the names after its "end" are the enclosing scope's
        NextToken();
    }
    ContextCode = context;
    Advance = false;
    return own;
}

// Reads statements until ParseStatement returns false, which leaves the closing word ("end",
// "until", "except" and the like) current for the caller. Names declared inline in the list are
// then dropped from the frame. Outside a routine there is no frame and nothing to drop.
void TCodeParser::ParseStatementList() {
    TCurrentSubProg* frame = Routines.Count > 0 ? CurrentFrame() : nullptr;
    const int variables = frame != nullptr ? frame->Variables.Count : 0;
    const int constants = frame != nullptr ? frame->Constants.Count : 0;
    while (ParseStatement()) {
    }
    if (frame != nullptr) EndInlineScope(frame, variables, constants);
}

// The names declared inline since the counts were taken are gone.
void TCodeParser::EndInlineScope(TCurrentSubProg* frame, int variables, int constants) {
    // With nothing declared inline the finder cache is still right and is kept, which is the usual
    // case.
    if (frame->Variables.Count <= variables && frame->Constants.Count <= constants) return;
    // The frame's lists work as stacks: with 2 variables on entry and 3 now, setting Count to 2
    // hides the third. The elements themselves are not destroyed here and stay usable in the
    // tables they were added to.
    if (frame->Variables.Count > variables) frame->Variables.Count = variables;
    if (frame->Constants.Count > constants) frame->Constants.Count = constants;
    ClearFinderCache();
}

// Inline names become visible after their type and value, so a name in the value is still the outer one.
void TCodeParser::DeclareInline(TAbsElement* element, bool constant) {
    // Without a routine there is no frame to hold the name, so it stays undeclared.
    if (Routines.Count == 0) return;
    TCurrentSubProg* frame = CurrentFrame();
    (constant ? frame->Constants : frame->Variables).Append(element);
    // A namesake from an outer scope may have been found and cached before; without this it would
    // still be returned.
    ClearFinderCache();
}

// The names of an inline var declaration (the word "var" is current) and their type; the token
// after them is current. The names are not visible yet.
void TCodeParser::ReadInlineVariables() {
    // InlineNames hands the variables to the caller, while DeclaredNames is what ParseType works
    // on to give them their type. For "var A, B: T" both hold A and B, and the loop stops at the
    // colon.
    InlineNames.clear();
    DeclaredNames.Clear();
    ContextCode = 1;
    NextToken();
    while (TokenKind == tkIdentifier && !IsStrictReserved()) {
        TPascalVariable* variable = TakeVariable(TokenText, GetLocation(), esLocal);
        if (TPascalElements* variables = Context.Table(csVariables)) variables->Add(variable);
        variable->EnclosingRoutine = CurrentRoutine();
        // The element's address travels as an integer beside its name.
        DeclaredNames.Add(variable->Name, reinterpret_cast<std::intptr_t>(variable));
        InlineNames.push_back(variable);
        NextToken();
        if (TokenKind != tkComma) break;
        NextToken();
    }
    // ParseInlineVariables and ParseFor take the last name without a test and depend on this
    // check.
    if (InlineNames.empty()) SyntaxError(230);
    // Kept for the callers: a declaration with neither a type nor a value is an error, and by then
    // the colon is no longer the current token.
    InlineTyped = TokenKind == tkColon;
    if (InlineTyped) ParseType(nullptr);
    ContextCode = 3;
    // Advance tells the next reader whether to fetch a token first. It is off here because the
    // token after the declaration is current and not yet used.
    Advance = false;
}

// The value after ":=" of an inline variable: one name only, and a value there.
void TCodeParser::CheckInlineValue() {
    // "var A, B := 1" is refused, because one value cannot be shared between names.
    if (InlineNames.size() > 1) SyntaxError(251);
    TTokenKind next;
    std::string_view text;
    // Peeking leaves ":=" current, where ParseExpression expects to start. Only in the error case
    // is the token after it made current.
    PeekToken(next, text);
    if (next == tkSemicolon || next == tkEndOfInput || (next == tkIdentifier && FastSameText(text, "end"))) {
        NextToken();
        SyntaxError(255);
    }
}

// "var A, B: T", "var A: T := V", "var A := V": the value is read as an assignment to the last name.
void TCodeParser::ParseInlineVariables() {
    ReadInlineVariables();
    if (TokenKind == tkAssign)
        CheckInlineValue();
    else if (!InlineTyped)
        SyntaxError(253);
    // The value may hold an anonymous method with inline names of its own.
    std::vector<TAbsElement*> names;
    // ReadInlineVariables clears and refills the member list, so a nested declaration inside the
    // value would overwrite these names. The swap moves them to a local list first.
    names.swap(InlineNames);
    if (TokenKind == tkAssign) {
        TAbsElement* last = names.back();
        // The variable counts as accessed by its own initialization, and LastResolved names it as
        // the target of the value that follows.
        RecordFieldAccess(last, {}, nullptr);
        LastResolved = last;
        ParseExpression(false, 0, nullptr, -1, nullptr);
        TakeInlineType(last, ValueRead);  // var R := Outer; R.F
    }
    // Declared only now, so in "var X := X + 1" the X on the right is still the outer one.
    for (TAbsElement* variable : names) DeclareInline(variable, false);
    Advance = false;
}

// Takes the type from the value only when nothing else has given one: "var A: T := V" keeps T,
// while "var A := V" gets the type of V. A value whose type is unknown or is no TPascalType leaves
// the variable without one.
void TCodeParser::TakeInlineType(TAbsElement* variable, TAbsBaseElement* type) {
    auto* v = ElementAs<TAbsPascalVariable>(variable);
    if (v != nullptr && v->DeclaredType == nullptr && v->TypeKind == tkSimple && v->CreatedClass == nullptr)
        v->CreatedClass = ElementAs<TPascalType>(type);
}

// "const C = V", "const C: T = V" (the word "const" is current).
void TCodeParser::ParseInlineConstant() {
    ContextCode = 1;
    NextToken();
    if (TokenKind != tkIdentifier || IsStrictReserved()) SyntaxError(230);
    DeclaredNames.Clear();
    TPascalConstant* constant = TakeConstant(TokenText, GetLocation(), esLocal, tkSimple);
    if (TPascalElements* constants = Context.Table(csConstants)) constants->Add(constant);
    constant->EnclosingRoutine = CurrentRoutine();
    DeclaredNames.Add(constant->Name, reinterpret_cast<std::intptr_t>(constant));
    NextToken();
    if (TokenKind == tkColon) {
        ParseType(constant);
        // ParseType may stop on its last token or already on the one after it. Advance tells
        // which, so "=" is neither missed nor read twice.
        if (Advance) NextToken();
    }
    if (TokenKind != tkEquals) SyntaxError(107);
    TTokenKind next;
    std::string_view text;
    // The first token of the value is looked at before anything is consumed; it decides both the
    // way the value is read and the test for a lone literal below.
    PeekToken(next, text);
    // An alias is followed to the type behind it, so a constant of an alias of a record type is
    // read as a record too.
    TAbsBaseElement* const declared = constant->DeclaredType ? AliasedType(constant->DeclaredType) : nullptr;
    const TTypeKind kind = declared != nullptr ? EffectiveTypeKind(declared) : constant->TypeKind;
    // For other kinds a parenthesis only opens an expression, as in "const C = (1 + 2) * 3", and
    // goes to the branch below.
    if (next == tkLeftParen && (kind == tkRecord || kind == tkRecordWithMethods || kind == tkStaticArray)) {
        // A record or array constant's value in parentheses, as in a const section.
        ParseValueExpression(constant, constant->DeclaredType ? constant->DeclaredType : constant->ElementType, false,
                             false, false);
    } else {
        // Any expression, read as an inline variable's value: the constant cannot be assigned.
        ContextCode = 3;
        LastResolved = constant;
        ParseExpression(false, 0, nullptr, -1, nullptr);
        // A literal of one character alone ('a', #65) is a Char or a string, as in a const section.
        const bool literal = (next == tkString || next == tkCharLiteral) &&
                             (PrevTokenKind == tkString || PrevTokenKind == tkCharLiteral);
        TakeInlineType(constant, literal && ValueRead != nullptr && ValueRead == StringKindType(tkChar)
                                     ? EitherType(ValueRead, StringType())
                                     : ValueRead);
    }
    ContextCode = 3;
    DeclareInline(constant, true);
    Advance = false;
}

// Reads one statement and returns true when the list may go on, or false at a word that closes the
// list and at the end of input. It starts by fetching a token only if Advance is on. Structured
// statements call back into it or into ParseStatementList for their bodies, so the flags it resets
// belong to the innermost statement being read.
bool TCodeParser::ParseStatement() {
    if (++StatementDepth > MaxStatementDepth) {
        // The guard that lowers the depth is not constructed yet, so the count is taken back by
        // hand. The 513th level is the first to be refused.
        --StatementDepth;
        throw EOwnHandledError("Statement nesting deeper than " + std::to_string(MaxStatementDepth) + " levels at " +
                               PlaceText());
    }
    struct TLeave {
        int& Depth;
        ~TLeave() { --Depth; }
    } leave{StatementDepth};

    RaiseSeen = false;
    ContextCode = 3;
    InheritedSeen = false;
    TTokenKind next;
    std::string_view nextText;
    // With no token waiting, the peek starts a new look-ahead and its AssignmentKind describes
    // this statement. With tokens still waiting, the earlier StatementKind is kept.
    const bool filled = LookAhead.Unread == 0;
    if (filled) {
        PeekToken(next, nextText);
        StatementKind = LookAhead.AssignmentKind;
    }
    if (Advance) NextToken();
    // A statement held at a directive the scan waits at is read on for its ":=" where a designator
    // starts it: there the parse stands in the scope of the statement's start. Past a word that ends the
    // statement (a with statement's body before "else") the directive belongs to the scope outside.
    const auto assignment = [&] {
        if (filled && LookAhead.Held() && LookAhead.AssignmentMayFollow()) {
            LookAhead.ReadOn();
            StatementKind = LookAhead.AssignmentKind;
        }
        // Kind 1 makes the designator be read as the target of an assignment, the same way
        // ParseFor reads its control variable.
        return StatementKind == 1;
    };
    // Set once a designator or a group in parentheses has been read. It decides how a later ":=",
    // ":" or "(" is taken.
    bool designated = false;
    auto peek = [&] {
        PeekToken(next, nextText);
        return next;
    };
    auto addLocation = [this](int slot) {
        if (TSourceLocationArray* list = Context.Locations(slot)) list->Add(GetLocation(), 0);
    };
    auto dropLastRaise = [this] {
        if (TSourceLocationArray* raises = Context.Locations(csRaises); raises != nullptr && raises->Count > 0)
            raises->DeleteLast();
    };
    bool first = true;  // the current token starts the statement
    // Each pass handles one token or hands a whole construct to another method. Advance is turned
    // on first; a case turns it off when the token after its construct is already current,
    // otherwise the line at the bottom fetches the next one.
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        const bool atStart = first;
        first = false;
        switch (TokenKind) {
        // After a dot any word is a name, so a member called Begin or End neither opens nor closes
        // a block.
        case tkIdentifier: {
            // "on" is kept: a handler, or a name.
            const int code = PrevTokenKind == tkDot ? kwNone : GetReservedWordCode(TokenText);
            Keyword = code;
            bool designator = code == kwNone;
            switch (code) {
            case kwNone:
                // The address of a raise statement follows its "at" (raise E at P).
                if (designated && RaiseAddressFollows()) {
                    RaiseAddressRead = true;
                    designator = false;
                }
                break;
            case kwConst:
            case kwVar:
                // An inline declaration, read by every target.
                if (!atStart) break;
                if (code == kwVar)
                    ParseInlineVariables();
                else
                    ParseInlineConstant();
                break;
            case kwString:
                // A cast (string(P).Trim;) or a member of the type (string.Join(...);).
                designator = peek() == tkLeftParen || next == tkDot;
                break;
            // These words are stepped over; the operands around them are handled in their own
            // passes.
            case kwAnd: case kwDiv: case kwDo: case kwMod: case kwNil: case kwNot: case kwOr:
            case kwShl: case kwShr: case kwThen: case kwXor:
                break;
            // Before a colon the word is a name used as a label, and the colon then ends the
            // statement because a designator has been read.
            case kwAs:
            case kwIn:
            case kwIs:
                designator = peek() == tkColon;
                break;
            case kwOn: {
                // A handler names its exception (on E: X do, on X do); On followed by what may follow a
                // name is an ordinary identifier (On := 1, On.Free, On[0], On(X), On;).
                const TTokenKind after = peek();
                if (after == tkColon || after == tkAssign || after == tkDot || after == tkLeftBracket ||
                    after == tkCaret || after == tkLeftParen || after == tkSemicolon)
                    designator = true;
                else {
                    ParseExceptionHandler();
                    return true;
                }
                break;
            }
            case kwAsm:
                if (IsDotNetTarget(TargetVersion)) SyntaxError(224);
                SetDirective(CurrentRoutine(), drAsmStatement);
                ParseAsmBlock();
                Advance = true;  // past its "end"
                break;
            case kwInline:
                if (TargetVersion >= 2) SyntaxError(225);
                SetDirective(CurrentRoutine(), drInlineStatement);
                SkipInlineCode();
                break;
            // In "begin end" the "end" is already current and only has to be passed. Otherwise the
            // list starts on the current token and stops at its "end" with Advance on, so in both
            // cases the loop goes on with the token after "end".
            case kwBegin:
                NextToken();
                Advance = false;
                if (TokenIs("end")) {
                    if (ReportDetails) addLocation(csEmptyBlocks);
                    Advance = true;
                } else {
                    ParseStatementList();
                }
                break;
            case kwCase:
                ParseCase();
                break;
            // Leaves "else" current: the ParseIf or ParseCaseBranch that called looks for it
            // there. In "if A then if B then X else Y" the inner ParseIf sees it first and takes
            // it.
            case kwElse:
                return true;
            case kwEnd:
                // Only a token buffered already: a statement held at a directive after "end" is not read
                // on here, where the statements that "end" closes still stand.
                if (!(LookAhead.Unread == 0 && LookAhead.Held()) && peek() == tkAssign) break;
                // A raise that is the last statement before "end" is not kept in the list, here
                // for "raise E end" and at the semicolon for "raise E; end". The InIfOrCase test
                // mirrors the one made when the raise was added; without it the record of an
                // earlier raise would be deleted.
                if (ReportDetails && RaiseSeen && !InIfOrCase()) dropLastRaise();
                return false;
            case kwExcept:
            case kwFinally:
                // TryDepth is above zero only between the start and the end of a ParseTry.
                if (TryDepth == 0) SyntaxError(222);
                return false;
            case kwFinalization:
                // The word stays unread for the caller, unlike the closing words above, which the
                // next reader passes.
                Advance = false;
                return false;
            case kwUntil:
                if (RepeatDepth == 0) SyntaxError(223);
                return false;
            // For, if, while and repeat end where their last part ends, so the statement is
            // complete on return. Case and try end with an "end" of their own and break instead,
            // to read on to the token that ends the statement.
            case kwFor:
                ParseFor();
                return true;
            case kwIf:
                ParseIf();
                return true;
            case kwWhile:
                ParseWhile();
                return true;
            case kwRepeat:
                ParseRepeat();
                return true;
            case kwTry:
                ParseTry();
                break;
            case kwGoto:
                CountDecisionPoint();
                ParseGoto();
                return true;
            case kwInherited:
                InheritedSeen = true;
                RecordInheritedCall();
                break;
            case kwRaise:
                RaiseSeen = true;
                RaiseAddressRead = false;
                if (ReportDetails) {
                    if (peek() == tkIdentifier) {
                        const int line = Modules ? Modules->LineNumberAt(GetLocation()) : GetLineNumber();
                        if (TRaiseNameList* names = Context.RaiseNames())
                            names->Pending.push_back(
                                {std::string(nextText) + ";" + ModuleName + ";" + std::to_string(line), line});
                    }
                    if (!InIfOrCase()) addLocation(csRaises);
                }
                break;
            case kwFunction:
            case kwProcedure:
                if (TargetVersion < 15) SyntaxError(code == kwFunction ? 226 : 227);
                ParseAnonymousMethod(code == kwFunction);
                break;
            case kwWith: {
                // All of the with state is saved here and put back after the body, because the
                // target list or the body may hold further with statements.
                const bool unknownOuter = UnknownWithTarget;
                // A with statement inside a with list (in an anonymous method) leaves the list as it was.
                const bool outerList = InWithList;
                const int outerKey = WithKey;
                const TPendingWithTarget outerPending = PendingWith;
                // Raised before the targets are read, so they belong to this depth.
                ++WithDepth;
                InWithList = true;
                WithKey = 1;
                PendingWith = {};
                PendingWith.ListDepth = ExpressionDepth;
                ParseExpression(false, 0, nullptr, -1, nullptr);
                // Needs InWithList and PendingWith as the list left them, so it comes before they
                // are reset.
                FinishWithTarget(ValueRead);  // the last target's
                InWithList = false;
                WithKey = 0;
                ParseStatement();
                // Must come before the depth is lowered, as the depth selects the targets to drop.
                // Otherwise this statement's targets would go on qualifying names after its body.
                WithTargets.PopWith(WithDepth);
                --WithDepth;
                UnknownWithTarget = unknownOuter;
                InWithList = outerList;
                WithKey = outerKey;
                PendingWith = outerPending;
                Advance = false;
                return true;
            }
            default:
                SyntaxError(228);
            }
            if (!designator) break;
            // Decided before the designator is read, since that replaces TokenText.
            const bool isExit = code == kwNone && FastSameText(TokenText, "Exit");
            TAbsElement* d = ParseDesignator(assignment(), {}, nullptr, nullptr, -1, nullptr);
            designated = true;
            // A routine of the program's own that is called Exit resolves to an element that is
            // not predefined, and is treated as any other call.
            const bool plainExit = isExit && (d == nullptr || d->IsPredefined());
            // "Exit(X)" sets the function's result, so it is noted as an assignment to it.
            // "Exit()" has nothing between the parentheses and is not noted.
            if (plainExit && TargetVersion >= 15 && TokenKind == tkLeftParen) {
                if (peek() != tkRightParen)
                    if (auto* function = ElementAs<TAbsPascalFunction>(CurrentRoutine()))
                        function->ResultAssignments.Use().Add(GetLocation(), 0);
                ParseCallArguments(nullptr);
            }
            if (ReportDetails && plainExit && !InIfOrCase()) addLocation(csExits);
            // A designator that ends at a routine is a call. Usually one pass does, but a value
            // that goes on, as in "F(...).G(...)", can lead to another routine, so the loop runs
            // until the chain ends.
            for (auto* routine = ElementAs<TAbsSubProg>(d); routine != nullptr; routine = ElementAs<TAbsSubProg>(d)) {
                // The place and the constructor's class are taken before the arguments are read,
                // as reading them moves the current token and may replace ValueRead.
                const TSourceLocation at = GetLocation();
                const bool arguments = TokenKind == tkLeftParen;
                TAbsBaseElement* const created = ValueRead;  // a constructor's class
                TAbsSubProg* const reached = ParseCallArguments(routine);
                // The call ends the statement here, so a function's value is thrown away; such
                // calls are listed apart in StatementCalls.
                if (!arguments || !ValueGoesOn()) {
                    if (auto* function = ElementAs<TAbsPascalFunction>(routine))
                        function->StatementCalls.Use().Add(at, 0);
                    break;
                }
                // A list the look-ahead did not hold whole (an anonymous method's body in it): the statement
                // goes on from the call's value.
                if (IsFunctionElement(routine)) routine->SetAttribute(eaResultUsed, true);
                DesignatorFromValue = true;
                // What follows a constructor call is looked up in the created class, and after
                // another call in the type of the routine the arguments selected. If none was
                // selected, the type is unknown and null is passed.
                d = ParseDesignator(assignment(), {}, nullptr, nullptr, -1, nullptr,
                                    ElementIs<TPascalClassConstructor>(routine) ? created
                                    : reached != nullptr                      ? CallType(reached, CallArgumentsRead)
                                                                              : nullptr);
            }
            InheritedSeen = false;
            Advance = false;
            break;
        }
        case tkIntegerLiteral:
            // A numeric label: for "10: X" this call ends at the number. The next one starts at
            // the colon, steps over it since no designator came before, and reads X.
            if (peek() == tkColon) return true;
            ParseExpression(false, 0, nullptr, -1, nullptr);
            break;
        case tkReal:
        case tkCaret:
        case tkOperator:
            ParseExpression(false, 0, nullptr, -1, nullptr);
            break;
        case tkColon:
            // A label such as "L:" ends here with Advance on, so the statement it marks is read by
            // the next call.
            if (designated) return true;
            break;
        case tkLeftParen:
            // A parenthesis after a designator that named no routine, such as a procedural value:
            // the arguments are read without a routine to match them with.
            if (designated) {
                ParseCallArguments(nullptr);
                Advance = false;
                break;
            }
            // (O as TK).Run; (P + 1)^.F := 0: typed as any expression, the designator after the group
            // written in an assignment.
            ParseExpression(assignment(), 0, nullptr, -1, nullptr, true);
            designated = true;
            Advance = false;
            break;
        case tkLeftBracket:
            ParseExpression(false, 2, nullptr, -1, nullptr);
            break;
        case tkAssign:
            if (!designated) SyntaxError(229);
            ParseExpression(false, 0, nullptr, -1, nullptr);
            break;
        case tkSemicolon:
            if (ReportDetails && RaiseSeen && !InIfOrCase() && peek() == tkIdentifier && FastSameText(nextText, "end"))
                dropLastRaise();
            RaiseSeen = false;
            return true;
        case tkString:
            // With no type to look the helper up in, the literal is stepped over like the tokens
            // below.
            if (TAbsElement* type = LiteralReceiver()) {
                // A call on a literal's helper ('abc'.Show;).
                if (auto* routine = ElementAs<TAbsSubProg>(ParseDesignator(false, {}, nullptr, nullptr, -1, nullptr, type)))
                    ParseCallArguments(routine);
                designated = true;
                Advance = false;
            }
            break;
        case tkCharLiteral:
        case tkRightParen:
        case tkRightBracket:
        case tkComma:
        case tkDot:
        case tkAt:
            break;
        default:
            SyntaxError(230);
        }
        if (Advance) NextToken();
    }
    // At the end of input false stops every enclosing statement list.
    return false;
}

void TCodeParser::ParseIf() {
    TIfStructure* record = nullptr;
    if (ReportDetails) {
        // Looked up before the new record is appended, since that record is open too and would be
        // found as its own parent.
        TBaseStructure* parent = OpenParent();
        record = AppendStructure<TIfStructure>(Context, csIfStructures, GetLocation());
        if (record != nullptr) record->Parent = parent;
    }
    ++IfDepth;
    CountDecisionPoint();
    ParseExpression(false, 0, nullptr, -1, nullptr);
    // Moves from the word that ends the condition to the first token of the branch, so that an
    // empty one can be seen: "if A then ;" and "if A then else B" are both recorded.
    NextToken();
    Advance = false;
    if (record != nullptr) {
        if (TokenKind == tkSemicolon || TokenIs("else")) AddLocationTo(Context, csEmptyBranches, GetLocation());
        record->Body = GetLocation();
    }
    ParseStatement();
    if (TokenIs("else")) {
        if (record != nullptr) record->ElseAt = GetLocation();
        NextToken();
        Advance = false;
        if (record != nullptr && TokenKind == tkSemicolon) AddLocationTo(Context, csEmptyBranches, GetLocation());
        ParseStatement();
    }
    // Setting End closes the record for LastOpen, so later statements no longer find it as a
    // parent.
    if (record != nullptr) record->End = GetLocation();
    --IfDepth;
    // A semicolon after the if is still current. The next ParseStatement reads it as an empty
    // statement and goes on from there.
    Advance = false;
}

void TCodeParser::ParseCase() {
    TCaseStructure* record = nullptr;
    if (ReportDetails) {
        TBaseStructure* parent = OpenParent();
        record = AppendStructure<TCaseStructure>(Context, csCaseStructures, GetLocation());
        if (record != nullptr) record->Parent = parent;
    }
    ++CaseDepth;
    CountDecisionPoint();
    ParseExpression(false, 0, nullptr, -1, nullptr);
    if (record != nullptr) record->Body = GetLocation();
    // Each pass reads one branch up to its semicolon. The loop stops with "else" or "end" as the
    // current token.
    while (ParseCaseBranch(record)) {
    }
    if (TokenIs("else")) {
        if (record != nullptr) record->ElseAt = GetLocation();
        // An else part lowers the count by one. "case X of 1, 2: A; 3: B; else C; end" counts 1
        // for the case, 1 for the comma and 2 for the colons, which makes 4, and ends at 3.
        DropDecisionPoint();
        NextToken();
        Advance = false;
        if (record != nullptr && TokenKind == tkSemicolon) AddLocationTo(Context, csEmptyBranches, GetLocation());
        ParseStatementList();
        // The closing "end" is current here with or without an else part, and ParseStatement steps
        // past it.
        Advance = true;
    }
    if (record != nullptr) record->End = GetLocation();
    --CaseDepth;
}

// Reads the labels, the colon and the statement of one branch. Returns true at the semicolon after
// it and false at "else" or "end", which stay current for ParseCase.
bool TCodeParser::ParseCaseBranch(TCaseStructure* caseRecord) {
    // Passes the "of" before the first branch and the semicolon of the previous branch before the
    // others.
    NextToken();
    int parens = 0;
    bool designated = false;
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        switch (TokenKind) {
        case tkIdentifier: {
            const int code = ReservedCode(TokenText);
            // Operator words are allowed because a label may be a constant expression, such as "A
            // or B".
            if (code == kwAnd || code == kwDiv || code == kwMod || code == kwNot || code == kwOr || code == kwShl ||
                code == kwShr || code == kwXor)
                break;
            if (code == kwElse || code == kwEnd) return false;
            if (code != kwNone && code != kwString) SyntaxError(85);
            // A label is a value: its names are resolved as anywhere else (TCurve.K, TEnum.eA, U.K).
            ParseDesignator(false, GeneralKinds, nullptr, nullptr, -1, nullptr);
            designated = true;
            Advance = false;
            break;
        }
        case tkCaret:
            ReadControlCharacter();  // a label of a control character (^M:), no name
            break;
        case tkString:
        case tkIntegerLiteral:
        case tkReal:
        case tkCharLiteral:
        case tkRange:
        case tkOperator:
            break;
        case tkColon: {
            // A colon inside an open parenthesis cannot end the label list.
            if (parens != 0) SyntaxError(84);
            TCaseLabel* label = caseRecord != nullptr ? caseRecord->AddLabel(GetLocation()) : nullptr;
            if (label != nullptr) label->Body = GetLocation();
            // Each branch counts once for its colon and once more for each comma in its labels, so
            // "1, 2:" counts 2. A range such as "1..5:" counts 1.
            CountDecisionPoint();
            TTokenKind next;
            std::string_view text;
            PeekToken(next, text);
            // For "1: else" the branch has no statement. "else" is made current and the next pass
            // of the loop returns false on it.
            if (next == tkIdentifier && FastSameText(text, "else")) {
                NextToken();
                if (label != nullptr) label->Empty = 1;
            } else {
                if (label != nullptr && next == tkSemicolon) label->Empty = 1;
                ParseStatement();
            }
            if (label != nullptr) label->End = GetLocation();
            // ParseStatement stopped on the token that ended the branch's statement. It is looked
            // at again in this loop, where a semicolon returns true and "else" or "end" returns
            // false.
            Advance = false;
            break;
        }
        case tkLeftParen:
            // After a name the parenthesis holds the arguments of a cast or call, as in
            // "TEnum(1):"; otherwise it groups part of an expression and is counted.
            if (designated) {
                ParseCallArguments(nullptr);
                designated = false;
                Advance = false;
            } else {
                ++parens;
            }
            break;
        case tkRightParen:
            --parens;
            break;
        case tkSemicolon:
            return true;
        case tkComma:
            CountDecisionPoint();
            break;
        default:
            SyntaxError(86);
        }
        if (Advance) NextToken();
    }
    // Reached only at the end of input, as a complete branch returns from inside the loop.
    SyntaxError(87);
    return false;
}

// Reads the control variable, the range or collection and then the body. An inline variable is
// declared only between the last two, so a namesake in the bounds is the outer one and the name is
// gone after the body.
void TCodeParser::ParseFor() {
    TForStructure* record =
        ReportDetails ? AppendStructure<TForStructure>(Context, csForStructures, GetLocation()) : nullptr;
    ++ForDepth;
    CountDecisionPoint();
    NextToken();
    if (!IsIdentifier()) SyntaxError(220);
    TAbsElement* variable = nullptr;
    TCurrentSubProg* frame = nullptr;
    int variables = 0, constants = 0;
    // Tells "for var I" from "for I". Only the first takes part in the scope handling further
    // down.
    const bool inlineVariable = ReservedCode(TokenText) == kwVar;
    if (inlineVariable) {
        // for var I := A to B, for var X in List: the variable is visible in the body only.
        ReadInlineVariables();
        if (TokenKind == tkAssign)
            CheckInlineValue();
        else if (!TokenIs("in"))
            SyntaxError(253);
        else if (InlineNames.size() > 1)
            SyntaxError(251);
        variable = InlineNames.back();
        RecordFieldAccess(variable, {}, nullptr);
        if (TokenKind == tkAssign) {
            ParseExpression(false, 0, nullptr, -1, nullptr);
            TakeInlineType(variable, ValueRead);  // of the start value
        }
    } else {
        variable = ParseDesignator(true, {}, nullptr, nullptr, -1, nullptr);
    }
    if (ElementIs<TAbsPascalVariable>(variable)) {
        variable->SetAttribute(eaForVariable, true);
        if (record != nullptr) record->ControlVariable = variable;
    }
    // Tested before the expression is read, while "in" is still the current token.
    const bool forIn = TokenKind == tkIdentifier && ReservedCode(TokenText) == kwIn;
    ParseExpression(false, 0, nullptr, -1, nullptr);
    // Kept at once, because the calls that follow may read further and replace ValueRead.
    TAbsBaseElement* const collection = ValueRead;
    if (forIn) RecordHelperEnumerator(collection);
    // for var X in V: X is of the type V enumerates.
    if (forIn && inlineVariable) TakeInlineType(variable, EnumeratedType(collection));
    if (inlineVariable && Routines.Count > 0) {
        frame = CurrentFrame();
        // Counted before the variable is declared, so that EndInlineScope removes the variable
        // itself along with anything declared after it.
        variables = frame->Variables.Count;
        constants = frame->Constants.Count;
        DeclareInline(variable, false);
    }
    NextToken();
    Advance = false;
    if (record != nullptr) {
        if (TokenKind == tkSemicolon) AddLocationTo(Context, csEmptyForBodies, GetLocation());
        record->Body = GetLocation();
    }
    ParseStatement();
    // The frame is null unless an inline variable was declared, and then there is nothing to undo.
    if (frame != nullptr) EndInlineScope(frame, variables, constants);
    if (record != nullptr) record->End = GetLocation();
    --ForDepth;
    Advance = false;
}

void TCodeParser::ParseWhile() {
    TWhileStructure* record =
        ReportDetails ? AppendStructure<TWhileStructure>(Context, csWhileStructures, GetLocation()) : nullptr;
    ++WhileDepth;
    CountDecisionPoint();
    ParseExpression(false, 0, nullptr, -1, nullptr);
    // Taken before the next token is read, so Body is the place of the word that ends the
    // condition. ParseFor and ParseIf take the place of the body's first token instead.
    if (record != nullptr) record->Body = GetLocation();
    NextToken();
    Advance = false;
    if (record != nullptr && TokenKind == tkSemicolon) AddLocationTo(Context, csEmptyWhileBodies, GetLocation());
    ParseStatement();
    if (record != nullptr) record->End = GetLocation();
    --WhileDepth;
    Advance = false;
}

bool TCodeParser::ParseRepeat() {
    TRepeatStructure* record =
        ReportDetails ? AppendStructure<TRepeatStructure>(Context, csRepeatStructures, GetLocation()) : nullptr;
    ++RepeatDepth;
    CountDecisionPoint();
    NextToken();
    Advance = false;
    if (record != nullptr) {
        // Only a loop with nothing at all between "repeat" and "until" counts as empty; one that
        // holds a single semicolon does not.
        if (TokenIs("until")) AddLocationTo(Context, csEmptyRepeats, GetLocation());
        record->Body = GetLocation();
    }
    ParseStatementList();
    if (record != nullptr) record->End = GetLocation();
    --RepeatDepth;
    // The statement list stopped at "until", and the condition is read from there.
    ParseExpression(false, 0, nullptr, -1, nullptr);
    // In "until A;" the semicolon is used up and the next statement starts after it. In "until A
    // end" the current token is a word, which must stay for the next reader.
    Advance = TokenKind != tkIdentifier;
    return Advance;
}

void TCodeParser::ParseTry() {
    TTryStructure* record =
        ReportDetails ? AppendStructure<TTryStructure>(Context, csTryStructures, GetLocation()) : nullptr;
    if (record != nullptr) {
        record->Body = GetLocation();
        // Puts this try on top, so the handlers read below add their exception names to the
        // innermost try. The stack is used with report details only and is popped under the same
        // condition.
        HandlerStack.push_back(record);
    }
    ++TryDepth;
    // The first list stops at "except" or "finally" and leaves that word current for the test
    // below. The second list starts by stepping past it and reads the handlers as statements.
    ParseStatementList();
    if (record != nullptr) {
        if (TokenIs("except"))
            record->ExceptAt = GetLocation();
        else if (TokenIs("finally"))
            record->FinallyAt = GetLocation();
        else
            SyntaxError(221);
    }
    ParseStatementList();
    if (TokenIs("else")) {
        if (record != nullptr) record->ElseAt = GetLocation();
        NextToken();
        Advance = false;
        if (record != nullptr && TokenKind == tkSemicolon) AddLocationTo(Context, csEmptyBranches, GetLocation());
        ParseStatementList();
    }
    if (record != nullptr) {
        record->End = GetLocation();
        HandlerStack.pop_back();
    }
    --TryDepth;
    // The "end" of the try is current, and the loop in ParseStatement steps past it.
    Advance = true;
}

// "on E: EFoo do S" or "on EFoo do S" after "on", up to the end of S. E is a variable of the handler,
// visible in S only, where it hides its namesakes.
void TCodeParser::ParseExceptionHandler() {
    TPascalVariable* variable = nullptr;
    TAbsElement* type = nullptr;
    // For "on E: EFoo do" the first pass takes E as the variable and moves to the colon. The
    // second pass steps past the colon, reads EFoo as the type and leaves the loop at "do". For
    // "on EFoo do" one pass is enough.
    for (;;) {
        NextToken();
        if (!IsIdentifier()) {
            if (TokenKind != tkColon) SyntaxError(165);
            NextToken();
            if (IsIdentifier()) ParseDesignator(false, {}, nullptr, nullptr, -1, nullptr);
            Advance = false;
            return;
        }
        // E is left out as the customary name of the variable, so "on E: EFoo do" adds only EFoo.
        if (ReportDetails && !HandlerStack.empty() && !FastSameText(TokenText, "E"))
            HandlerStack.back()->ExceptionNames.Add(TokenText);
        TTokenKind next;
        std::string_view nextText;
        PeekToken(next, nextText);
        if (next == tkColon && variable == nullptr) {
            variable = TakeVariable(TokenText, GetLocation(), esLocal);
            if (TPascalElements* variables = Context.Table(csVariables)) variables->Add(variable);
            variable->EnclosingRoutine = CurrentRoutine();
            NextToken();
            continue;
        }
        type = ParseDesignator(false, {ekType, ekVariable}, nullptr, nullptr, -1, nullptr);
        if (TokenKind != tkColon) break;
    }
    if (!TokenIs("do")) SyntaxError(164);
    // The variable is declared from "do" on: a directive right after it sees it.
    TCurrentSubProg* frame = variable != nullptr && Routines.Count > 0 ? CurrentFrame() : nullptr;
    // Counted before the declaration, so the handler's variable itself is dropped after its
    // statement.
    const int variables = frame != nullptr ? frame->Variables.Count : 0;
    const int constants = frame != nullptr ? frame->Constants.Count : 0;
    if (variable != nullptr) {
        // ApplyType gives the type to the names listed here. The list is emptied again so that no
        // later type is applied to this variable.
        DeclaredNames.Clear();
        DeclaredNames.Add(variable->Name, reinterpret_cast<std::intptr_t>(variable));
        ApplyType(type);
        DeclaredNames.Clear();
        DeclareInline(variable, false);
    }
    NextToken();
    if (ReportDetails && TokenKind == tkSemicolon) AddLocationTo(Context, csEmptyWithBodies, GetLocation());
    Advance = false;
    ParseStatement();
    if (frame != nullptr) EndInlineScope(frame, variables, constants);
    Advance = false;
}

// Accepts a name or a number as the target. A reserved word and any other token get separate
// errors, and the name is then looked up among labels only.
void TCodeParser::ParseGoto() {
    NextToken();
    if (IsIdentifier() && IsStrictReserved()) SyntaxError(140);
    if (!IsIdentifier() && TokenKind != tkIntegerLiteral) SyntaxError(141);
    ParseDesignator(false, {ekLabel}, nullptr, nullptr, -1, nullptr);
}

}  // namespace vordin
