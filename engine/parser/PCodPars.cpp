#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "PCodPars.h"

#include "PNamspac.h"
#include "PObjPool.h"
#include "PPreDef.h"
#include "PUtilCla.h"
#include "PUtilSub.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"

namespace vordin {

TCodeParser::TCodeParser(std::string_view moduleName, TProgressEvent onProgress, TNamespaceHandler* namespaces,
                         const TParseContext& context, TTargetVersion target, TDynPointerArray* implementationMarks,
                         TDynPointerArray* interfaceMarks, TStringList* implementationNames,
                         TStringList* interfaceNames, TStringList* implementationUses, TStringList* interfaceUses,
                         const TStringList* aliasTargets, const TStringList* aliasNames, IRunModules* modules)
    : TBaseCodeParser(moduleName, std::move(onProgress), namespaces, context, target, implementationMarks,
                      interfaceMarks, implementationNames, interfaceNames, implementationUses, interfaceUses,
                      aliasTargets, aliasNames, modules),
      FFinder(std::make_unique<TCodeFinder>(target, 0, aliasTargets, aliasNames, interfaceNames, implementationNames,
                                            interfaceUses, implementationUses, context, &WithTargets, &Routines)) {
    Finder = FFinder.get();
    FFinder->TypeBodies = &TypeBodies;
    FFinder->GenericParams = &GenericParams;
    FFinder->OwnName = &HeadingName;
}

void TCodeParser::ModuleIndexSet() {
    BeforeUnits = true;
    UsesClauseEnd = SIZE_MAX;
    UsesClauseBlanksTo = 0;
    FFinder->ModuleIndex = ModuleIndex;
    // What the implementation reads through the interface uses, for KeepRebindingMoves.
    FFinder->NoteInterfaceReads = State == psImplementation;
    FFinder->InterfaceReads.clear();
    FFinder->UnknownInterfaceEntry = -1;
    if (State == psImplementation && InterfaceUses != nullptr && Modules != nullptr)
        for (int i = InterfaceUses->Count() - 1; i >= 0 && FFinder->UnknownInterfaceEntry < 0; --i)
            if (const int unit = static_cast<int>(InterfaceUses->Object(i));
                unit >= 0 && InterfaceUnread(Modules->SourceRead(unit)))
                FFinder->UnknownInterfaceEntry = i;
    FFinder->ClearCache();
    FFinder->ForgetHelperMisses();
    FFinder->ForgetUnitPrefixes();
}

void TCodeParser::SetReportDetails(bool on) {
    if (on == ReportDetails) return;
    ReportDetails = on;
    FFinder->ReportDetails = on;
}

void TCodeParser::ParseSection() {
    Keyword = ReservedCode(TokenText);
    if (Keyword != kwInterface && Keyword != kwUnit && Keyword != kwProgram && Keyword != kwLibrary)
        BeforeUnits = Keyword == kwImplementation;
    switch (Keyword) {
    case kwAsm:
    case kwBegin: {
        // The main block of a program or library references as the main file does; an asm block stands
        // for it as Free Pascal reads it (program P; asm end.), as for a unit's initialization.
        const bool mainFile = IsProgram || IsLibrary;
        OpenModuleBlock(mainFile ? bkMainBlock : bkInitialization);
        if (!mainFile) State = psInitialization;
        Advance = false;
        if (Keyword == kwAsm) {
            ClearFinderCache();
            ParseAsmBlock();
        } else {
            NextToken();
            ClearFinderCache();
            if (!TokenIs("end")) {
                ParseStatementList();
                ResolvePendingCalls();
            } else if (ReportDetails && !IsLibrary) {
                if (TSourceLocationArray* empty = Context.Locations(csEmptyBlocks)) empty->Add(GetLocation(), 0);
            }
        }
        NoteModuleEnd();
        CloseOpenRoutine();
        break;
    }
    case kwConst:
        ParseConstSection(false, nullptr);
        break;
    case kwResourcestring:
        ParseConstSection(true, nullptr);
        break;
    case kwLabel:
        ParseLabelSection();
        break;
    case kwExports:
        ParseExportsSection();
        break;
    case kwType:
        ParseTypeSection();
        break;
    case kwVar:
        if (Routines.Count > 0) Scope = esLocal;
        ParseVarSection(false);
        break;
    case kwThreadvar:
        if (Routines.Count > 0) SyntaxError(257);
        ParseVarSection(true);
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
        InterfaceRead = true;
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        if (kind == tkIdentifier && FastSameText(text, "implementation"))
            if (Modules) Modules->MarkEmptyInterface(ModuleIndex);
        break;
    }
    case kwImplementation:
        Scope = esGlobal;
        State = psImplementation;
        break;
    case kwProcedure:
    case kwFunction:
        if (State == psInterface)
            ParseInterfaceRoutine(Keyword == kwFunction);
        else
            ParseRoutine(Keyword);
        break;
    case kwConstructor:
    case kwDestructor:
        ParseRoutine(Keyword);
        break;
    case kwInitialization:
        // A library's initialization and finalization parts (Free Pascal's) read as its main block.
        if (!IsLibrary) State = psInitialization;
        OpenModuleBlock(bkInitialization);
        ClearFinderCache();
        NextToken();
        Advance = false;
        ParseStatementList();
        ResolvePendingCalls();
        // A unit or a library has an initialization part; its "end" closes the module.
        if (!IsProgram && !IsPackage) {
            InitializationRead = true;
            NoteModuleEnd();
        }
        break;
    case kwFinalization: {
        // Only a finalization after the module's "initialization" part is one of the module's: the "end"
        // of another closes no module.
        const bool afterInitialization = InitializationRead && (State == psInitialization || IsLibrary);
        // The compilers refuse it where it stands.
        if (!afterInitialization && !IsLibrary) SyntaxError(258, "\"finalization\" without \"initialization\"");
        CloseOpenRoutine();
        if (!IsLibrary) State = psFinalization;
        OpenModuleBlock(bkFinalization);
        ClearFinderCache();
        NextToken();
        Advance = false;
        ParseStatementList();
        ResolvePendingCalls();
        if (afterInitialization) NoteModuleEnd();
        break;
    }
    case kwClass:
        ClassRoutineHeading();
        break;
    case kwUses:
        BeforeUnits = true;
        while (TokenKind != tkEndOfInput && TokenKind != tkSemicolon) NextToken();
        BeforeUnits = false;
        UsesClauseEnd = TokenStart >= Source.data() && TokenStart < Source.data() + Source.size()
                            ? static_cast<std::size_t>(TokenStart - Source.data())
                            : Source.size();
        UsesClauseBlanksTo = 0;
        break;
    case kwEnd:
        // The "end" of a unit without module blocks, of a package or of a library without a main block;
        // a program ends with its main block, and a routine heading still open has no body yet.
        if (!IsProgram && State != psInterface && Routines.Count == 0) NoteModuleEnd();
        break;
    default:
        break;  // every other word: the loop skips it
    }
}

void TCodeParser::NoteModuleEnd() {
    if (ModuleEndRead || !TokenIs("end")) return;
    ModuleEndRead = true;
    AtModuleEnd = true;
}

void TCodeParser::ParseProgramHeading() {
    NextIdentifierToken();
    if (HasDot(TokenText) && TargetVersion < 7) SyntaxError(174);
    AddModuleElement(TokenText, mkProgram);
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
    if (blockKind == bkMainBlock && State != psMainFile) blockKind = bkInitialization;
    const TSourceLocation location = GetLocation();
    auto* block = new TModuleBlock(location, blockKind);
    block->BodyStart = location;
    blocks->Add(block);
    if (Modules) Modules->AddRoutineStart(ModuleIndex, location.Line, block);
    OpenRoutine(block);
}

void TCodeParser::SetDirective(TAbsElement* element, int bit) {
    if (!element || bit < 0 || bit > 63) return;
    element->DirectiveWords.Include(bit);
    if (ReportDetails && bit == drForward && Scope == esInterfaced)
        if (TSourceLocationArray* forwards = Context.Locations(csInterfaceForwards)) forwards->Add(GetLocation(), 0);
}

void TCodeParser::SetDirectiveOnNames(int bit) {
    for (int i = 0; i < DeclaredNames.Count(); ++i)
        SetDirective(reinterpret_cast<TAbsElement*>(DeclaredNames.Object(i)), bit);
}

// --- Token pull -------------------------------------------------------------------------------

void TCodeParser::NextToken() {
    PullToken();
    if (ConditionNameDue()) ResolveConditionNames();
}

// Only an identifier followed by a dot can start a unit name, and only at the start of a chain: a
// name right after a dot of a chain already read (V.N.N) is a member, never a unit.
void TCodeParser::PullToken() {
    const bool fromBuffer = LookAhead.Unread > 0;
    TAbstractParser::NextToken();
    if (FInChain) [[unlikely]] {
        // The dots and names of the chain last joined go by as they are; only its first name may be a unit.
        TokenUnit = -1;
        if (TokenKind == tkDot || (TokenKind == tkIdentifier && PrevTokenKind == tkDot)) return;
        FInChain = false;
    }
    if (TokenKind != tkIdentifier) return;
    if (fromBuffer) {
        const int next = LookAhead.Total - LookAhead.Unread;
        if (next < LookAhead.Total && LookAhead.TokenKind(next) == tkDot) JoinFromBuffer();
        return;
    }
    std::size_t p = Tokenizer->Position();
    while (p < Source.size() && static_cast<unsigned char>(Source[p]) <= 32) ++p;
    if (p + 1 < Source.size() && Source[p] == '.' && Source[p + 1] != '.') JoinFromTokenizer();
}

// A chain's first name names the unit it spells (TokenUnit), and the parts after it may be joined while
// a unit name starts with them, unless a name declared in a scope of the module (a with target's
// member, a local, a member of the method's class, the module's own global) hides the units: the
// unit names of the uses clauses come before the names the used units declare. The text is copied for
// the join only when a longer unit name may follow.
bool TCodeParser::StartUnitChain() {
    const unsigned parts = FFinder->UnitNameParts(TokenText);
    if (parts == 0 || FFinder->DeclaredInOwnScope(TokenText)) return false;
    if ((parts & TCodeFinder::UnitNamed) != 0) TokenUnit = FFinder->FindUnit(TokenText);
    if ((parts & TCodeFinder::UnitContinues) == 0) return false;
    FJoined.assign(TokenText);
    return true;
}

// The dotted part just added to FJoined: whether it ends a unit name (its module index in unit), and
// whether a longer unit name may follow.
bool TCodeParser::ContinueUnitChain(bool& named, int& unit) const {
    const unsigned parts = FFinder->UnitNameParts(FJoined);
    named = (parts & TCodeFinder::UnitNamed) != 0 && (unit = FFinder->FindUnit(FJoined)) >= 0;
    return (parts & TCodeFinder::UnitContinues) != 0;
}

// The identifier just read from the tokenizer and the dotted parts after it become one token when
// a dotted prefix names a unit of the uses clauses, the longest such prefix (Lib.Sub.Deep.TB with
// both Lib.Sub and Lib.Sub.Deep used names Lib.Sub.Deep); otherwise the tokenizer is rewound. The
// parts are joined only while some unit name starts with them; the rest of the chain is only checked.
void TCodeParser::JoinFromTokenizer() {
    if (IsStrictReservedWord(TokenText)) return;
    FInChain = true;
    TCodeTokenizer::TState end = Tokenizer->SaveState();
    bool joining = StartUnitChain();
    std::size_t unitLength = 0;
    int unit = -1, unitLine = 0;
    for (;;) {
        Tokenizer->NextToken();
        if (Tokenizer->TokenKind() != tkDot) break;
        Tokenizer->NextToken();
        const TTokenKind kind = Tokenizer->TokenKind();
        if (kind == tkEndOfInput || (InAsmBlock && kind != tkIdentifier)) break;
        if (kind != tkIdentifier && kind != tkAt) SyntaxError(72);
        if (!joining) continue;
        FJoined += '.';
        FJoined.append(Tokenizer->TokenText());
        bool named = false;
        joining = ContinueUnitChain(named, unit);
        if (named) {
            unitLength = FJoined.size();
            unitLine = Tokenizer->Line();
            TokenUnit = unit;
            end = Tokenizer->SaveState();
        }
    }
    Tokenizer->RestoreState(end);
    if (unitLength == 0) return;
    FJoined.resize(unitLength);
    TokenText = FJoined;
    TokenLine = unitLine;
}

// The same over the tokens of the look-ahead buffer.
void TCodeParser::JoinFromBuffer() {
    const int first = LookAhead.Total - LookAhead.Unread;
    if (IsStrictReservedWord(TokenText)) return;
    FInChain = true;
    bool joining = StartUnitChain();
    std::size_t unitLength = 0;
    int unit = -1, unitEnd = first;
    for (int i = first; i + 1 < LookAhead.Total && LookAhead.TokenKind(i) == tkDot; i += 2) {
        const TTokenKind kind = LookAhead.TokenKind(i + 1);
        if (kind == tkEndOfInput || (InAsmBlock && kind != tkIdentifier)) break;
        if (kind != tkIdentifier && kind != tkAt) SyntaxError(72);
        if (!joining) continue;
        FJoined += '.';
        FJoined.append(LookAhead.TokenText(i + 1));
        bool named = false;
        joining = ContinueUnitChain(named, unit);
        if (named) {
            unitLength = FJoined.size();
            unitEnd = i + 2;
            TokenUnit = unit;
        }
    }
    if (unitLength == 0) return;
    FJoined.resize(unitLength);
    TokenText = FJoined;
    TokenLine = LookAhead.TokenLine(unitEnd - 1);
    LookAhead.Unread -= unitEnd - first;
}

// --- Designators --------------------------------------------------------------------------------

void TCodeParser::ExpressionTooDeep() {
    --ExpressionDepth;
    throw EOwnHandledError("Expression nesting deeper than " + std::to_string(MaxExpressionDepth) + " levels at " +
                           PlaceText());
}

namespace {

bool IsVariableLike(const TAbsElement* e) { return ElementIs<TAbsPascalVariable>(e); }
bool IsTypeElement(const TAbsElement* e) { return ElementIs<TPascalType>(e); }

TTypeKind DeclaredTypeKind(const TAbsElement* e) {
    const auto* base = ElementAs<TAbsBaseElement>(e);
    const auto* type = ElementAs<TAbsTypedElement>(base ? base->DeclaredType : nullptr);
    return type ? type->TypeKind : tkSimple;
}

TAbsBaseElement* ElementTypeOf(const TAbsElement* e) {
    const auto* typed = ElementAs<TAbsTypedElement>(e);
    return typed ? typed->ElementType : nullptr;
}

bool IsStringType(const TAbsElement* e) {
    const auto* type = ElementAs<TPascalType>(e);
    return type != nullptr && (type->TypeKind == tkLongString || type->TypeKind == tkShortString);
}

bool IsSetType(const TAbsElement* e) {
    const auto* type = ElementAs<TPascalType>(e);
    return type != nullptr && type->TypeKind == tkSet;
}

// A variable whose type is not known: an inline variable that takes the type of its value.
// A function whose result is of a procedural type.
bool ProceduralResultType(const TAbsElement* e) {
    const auto* function = ElementAs<TAbsPascalFunction>(e);
    const auto* type = function != nullptr && function->ResultType != nullptr
                           ? ElementAs<TAbsTypedElement>(AliasedType(function->ResultType))
                           : nullptr;
    return type != nullptr && type->TypeKind == tkProcedure;
}

bool HasUnknownType(const TAbsElement* e) {
    const auto* variable = ElementAs<TPascalVariable>(e);
    return variable != nullptr && variable->DeclaredType == nullptr && variable->CreatedClass == nullptr &&
           variable->ElementType == nullptr && variable->TypeKind == tkSimple;
}

// A variable, field, property, constant or function whose value's type the typer does not know.
bool UntypedValue(const TAbsElement* e, const TAbsBaseElement* value) {
    return value == nullptr && (IsVariableLike(e) || IsFunctionElement(e));
}

// A constant declared without a type (K = 'abc'), whose value takes the type the expression around it
// needs; not a resource string, which is a string.
bool IsUntypedConstant(const TAbsElement* e) {
    const auto* constant = ElementAs<TPascalConstant>(e);
    return constant != nullptr && constant->DeclaredType == nullptr && constant->CreatedClass != nullptr &&
           !constant->HasAttribute(eaResourceString);
}

bool IsReadOrWriteEnd(TTokenKind kind) {
    return kind == tkEquals || kind == tkRightBracket || kind == tkCaret || kind == tkComma || kind == tkDot ||
           kind == tkOperator;
}

}  // namespace

void TCodeParser::Resolve(TDesignator& d, bool assigned, TKindSet kinds) {
    if (d.Name.empty()) return;
    d.Kinds = d.FirstPart && !d.GivenKinds.Empty() ? d.GivenKinds : kinds;
    d.Current = ResolveIdentifier(d, assigned);
    d.Arity = 0;
    // V()(): the value of a procedural variable or a call is its result; each further "()" calls that
    // (as many as the statement holds, so no other bound).
    const int calls = std::exchange(d.EmptyCalls, 0);
    for (int i = 1; i < calls; ++i) {
        TAbsBaseElement* result = ProceduralResult(d.Value);
        if (result == nullptr) break;
        d.Qualifier = d.Value = result;
    }
}

TAbsElement* TCodeParser::ParseDesignator(bool written, TKindSet kinds, TAbsElement* qualifier, TAbsSubProg* routine,
                                          int argumentIndex, TAbsElement* castType, TAbsElement* receiver) {
    TExpressionType* const outer = std::exchange(DesignatorOperands, nullptr);
    TDepthGuard guard(*this);
    TDesignator d;
    d.Written = written;
    d.GivenKinds = kinds;
    d.Qualifier = receiver != nullptr ? receiver : qualifier;
    d.Routine = routine;
    d.ArgumentIndex = argumentIndex;
    d.CastType = castType;
    // Operands joined by operators inside the designator (I + J): the type of their value, in the
    // expression's own when an expression reads the designator (the last operand is left in ValueRead).
    std::unique_ptr<TExpressionType> own;  // made at the first operator
    TExpressionType* value = outer;
    std::vector<TAbsBaseElement*> typeArguments;  // of a type name
    if (std::exchange(DesignatorFromValue, false)) {
        // At the ".", "[" or "^" after a value whose type is receiver (null: not known, so a helper's
        // member in scope is taken after a dot).
        d.FirstPart = false;
        d.Value = ElementAs<TAbsBaseElement>(receiver);
        if (receiver == nullptr && TokenKind == tkDot) FollowUnknownReceiver(d);
    } else {
        d.Name.assign(StripAmpersand(TokenText));
        d.NameUnit = TokenUnit;
        NextToken();
    }
    bool afterDot = false;
    bool done = false;
    while (!done) {
        Advance = true;
        d.AtDot = false;
        const bool dotBefore = afterDot;
        afterDot = false;
        auto end = [&] {
            Advance = false;
            done = true;
        };
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(142);
            break;
        case tkIdentifier: {
            Keyword = ReservedCode(TokenText);
            if ((Keyword != kwNone && !(TargetVersion >= 8 && dotBefore)) || RaiseAddressFollows()) {
                if (d.Resolving) Resolve(d, false, GeneralKinds);
                end();
                break;
            }
            // A directive word ends the designator: as its first name, in an accessor, and right after
            // a name that is still to be resolved ("index U.C read GetI"); after a dot it is a name
            // (TOuter.Index).
            const bool afterName = !d.Name.empty() && PrevTokenKind != tkDot;
            if (Keyword == kwNone && PrevTokenKind != tkDot && (d.FirstPart || InAccessor || afterName)) {
                int code = GetDirectiveCode(TokenText);
                if (d.FirstPart && InAccessor && (code == kwDynamic || code == kwContains)) code = kwNone;
                if (code != kwNone) {
                    TTokenKind next;
                    std::string_view text;
                    PeekToken(next, text);
                    if (next != tkDot) {
                        if (d.Resolving) Resolve(d, false, GeneralKinds);
                        end();
                        break;
                    }
                }
            }
            if (afterName && d.GivenKinds == TypeKinds && TargetVersion >= 6) {
                // A type name ends before a name that follows it (a field after a helper's type); before
                // Delphi 6 the hint words after a type are names, read with it.
                if (d.Resolving) Resolve(d, false, GeneralKinds);
                end();
                break;
            }
            d.Name.assign(StripAmpersand(TokenText));
            d.NameUnit = TokenUnit;
            break;
        }
        case tkIntegerLiteral:
        case tkLeftBracket:
        case tkRightBracket:
        case tkSemicolon:
        case tkRange: {
            if (TokenKind == tkLeftBracket && d.GivenKinds == TypeKinds) {
                // A type name takes no index: what follows is an attribute list (of a helper's member).
                if (d.Resolving) Resolve(d, false, GeneralKinds);
                end();
                break;
            }
            if (TokenKind == tkRange) DeclaredNames.Clear();
            const bool named = d.Resolving && !d.Name.empty();
            if (d.Resolving) Resolve(d, false, GeneralKinds);
            if (TokenKind == tkLeftBracket) {
                // The name just resolved, or the value the designator reached (an element, a call's
                // result, a cast, Self).
                TAbsElement* indexed = named ? d.Current : nullptr;
                TAbsBaseElement* property = nullptr;
                TAbsBaseElement* item = nullptr;
                const bool array = IsVariableLike(indexed) && IsArrayTypeElement(indexed);
                if (!array && !IsArrayTypeElement(d.Value)) property = DefaultArrayProperty(d.Value);
                // An array property declared more than once: the indexes choose the declaration.
                auto* const declared = array ? ElementAs<TAbsBaseElement>(indexed) : property;
                TOverloadCall* const overloads = declared != nullptr && declared->HasAttribute(eaIndexOverloads)
                                                     ? OpenIndexOverloads(declared, !array)
                                                     : nullptr;
                const bool withTarget = InWithList && overloads == nullptr;
                if (array) {
                    // Also an array property's; of a generic's items, the receiver's type argument.
                    item = ItemType(IsArrayTypeElement(d.Value) ? d.Value : indexed);
                    if (withTarget) RecordWithTarget(indexed, item);
                }
                item = property != nullptr ? BoundType(ItemType(property), d.Value)
                       : array             ? item
                                           : IndexedType(d.Value);
                if (property != nullptr && withTarget) RecordWithTarget(property, item);
                // The index is read even where the indexed name is written.
                const TAbsElement* base = array ? indexed : d.Value;
                if (overloads != nullptr) {
                    const TAbsSubProg* const outer = std::exchange(IndexParameters, overloads->FirstCandidate);
                    ParseExpression(false, 2, overloads->FirstCandidate, 0, nullptr);
                    IndexParameters = outer;
                    item = ResolveIndexOverloads(overloads, array ? d.Receiver : d.Value);
                    if (InWithList) RecordWithTarget(declared, item);
                } else {
                    ParseExpression(false, 2, nullptr, -1, nullptr);
                }
                // More indexes in one list go on into the items, a string's too (A[0, 1] is A[0][1]);
                // an array property (one without a declared type) takes all of its own.
                const bool indexesEach = IsArrayTypeElement(base) && !(IsPropertyElement(base) &&
                                                                       ElementAs<TAbsBaseElement>(base)->DeclaredType == nullptr);
                for (int i = 1; i < IndexCount && indexesEach && (IsArrayTypeElement(item) || IsStringType(item)); ++i)
                    item = IndexedType(item);
                if (item != nullptr) d.Qualifier = item;
                d.Value = item;
                d.Name.clear();
            } else if (TokenKind == tkRange) {
                NextToken();
                if (TokenKind == tkIdentifier && ReservedCode(TokenText) == kwNone)
                    ParseDesignator(d.Written, d.GivenKinds, qualifier, routine, argumentIndex, nullptr);
                end();
            } else {
                end();
            }
            break;
        }
        case tkColon:
            // The kinds the caller asked for hold for the name before the colon also after a unit or
            // type prefix (the qualified constant of a case label).
            if (!d.Name.empty())
                Resolve(d, d.GivenKinds == TKindSet{ekConstant, ekRecordField}, ColonKinds | d.GivenKinds);
            end();
            break;
        case tkEquals:
        case tkComma:
            if (d.Resolving) Resolve(d, false, GeneralKinds);
            end();
            break;
        case tkLeftParen:
        case tkRightParen: {
            if (TokenKind == tkLeftParen) {
                TTokenKind next;
                std::string_view text;
                PeekToken(next, text);
                if (next == tkRightParen) {
                    // An empty argument list calls the name still to resolve (counted), or the
                    // procedural value reached.
                    if (d.Resolving && !d.Name.empty()) {
                        ++d.EmptyCalls;
                    } else if (TAbsBaseElement* result = ProceduralResult(d.Value)) {
                        d.Qualifier = d.Value = result;
                    }
                    NextToken();
                    break;
                }
            }
            if (!d.Resolving) {
                end();
                break;
            }
            const bool named = !d.Name.empty();
            // The name was called with "()" (F()(1)): this list calls the value that call reached.
            const bool calledBefore = d.EmptyCalls > 0;
            // A type's name, or its type arguments, right before the list: a cast; after an operation on
            // the cast's value (P(X)^(1), T(X)[0](1), T(X)(1)(2)) the list calls the value reached.
            const bool typeNamed = PrevTokenKind == tkIdentifier || (PrevTokenKind == tkOperator && !d.TypeArguments.empty());
            // string(P) casts to the string type; Default(T) is a value of T.
            const bool stringCast = !d.Name.empty() && ReservedCode(d.Name) == kwString;
            const bool defaultValue = TargetVersion >= 15 && FastSameText(d.Name, "Default");
            Resolve(d, false, GeneralKinds);
            TAbsElement* cast = !typeNamed                              ? nullptr
                                : IsTypeElement(d.Current)              ? d.Current
                                : d.Current == nullptr && stringCast ? StringType()
                                                                     : nullptr;
            if (TokenKind == tkLeftParen && !d.TypeArguments.empty() && ElementIs<TAbsSubProg>(d.Current)) {
                // The argument list after explicit type arguments (THolder.Id<string>('a').Run).
                TTokenKind next;
                std::string_view text;
                PeekToken(next, text);
                LookAhead.CountArguments(&d.AfterArguments);
                if (TOverloadCall* call = PendingCallOf(static_cast<TAbsSubProg*>(d.Current))) call->TypeArguments = true;
            }
            if (TokenKind == tkLeftParen && calledBefore && ProceduralCallFollows(d, false)) {
                ParseCallArguments(nullptr);
                Advance = false;
            } else if (TokenKind == tkLeftParen && cast != nullptr) {
                const int operands = routine != nullptr ? ArgumentOperands(routine, argumentIndex) : -1;
                ParseExpression(d.Written, 1, routine, argumentIndex, cast);
                if (operands >= 0 && d.Current == cast) NoteCastArgument(routine, argumentIndex, operands, cast);
                // A cast to a type of type arguments (TPair<string, Integer>(P)) is that constructed type.
                d.Qualifier = d.Value =
                    ValueType(d.TypeArguments.empty() ? cast : WithTypeArguments(cast, d.TypeArguments));
            } else if (TokenKind == tkLeftParen && d.Current == nullptr && defaultValue) {
                ParseExpression(false, 1, nullptr, -1, nullptr);
                d.Qualifier = d.Value = ValueRead;
            } else if (TokenKind == tkLeftParen && CallResultFollows(d)) {
                ParseCallResult(d);
            } else if (TokenKind == tkLeftParen && ProceduralCallFollows(d, named)) {
                ParseCallArguments(nullptr);
                Advance = false;
                if (d.Value == nullptr && TokenKind == tkDot) d.Resolving = d.HelperReceiver = HelperMemberFollows();
            } else if (TokenKind == tkLeftParen && UnknownCallFollows(d, named)) {
                ParseCallArguments(nullptr);
                Advance = false;
                if (TokenKind == tkDot) FollowUnknownReceiver(d);
            } else {
                end();
            }
            break;
        }
        case tkAssign:
            if (d.GivenKinds == TypeKinds) {
                // The type of an inline variable ends before its value.
                if (d.Resolving) Resolve(d, false, GeneralKinds);
                end();
                break;
            }
        {
            // The procedural type written: of the name resolved here, else of the value reached (A[0]).
            const bool named = d.Resolving && !d.Name.empty();
            Resolve(d, true, AssignableKinds);
            AssignedProcedural = named ? ProceduralTypeOf(d.Current) : d.Value;
            ParseExpression(false, 0, nullptr, -1, nullptr);
            end();
            break;
        }
        case tkCaret: {
            if (!d.Name.empty()) {
                Resolve(d, false, DereferencedKinds);
                if (const auto* typed = ElementAs<TAbsTypedElement>(d.Current))
                    d.Qualifier = typed->ElementType ? typed->ElementType : AliasedType(typed->DeclaredType);
            } else if (d.Qualifier != nullptr) {
                if (TAbsBaseElement* element = ElementTypeOf(d.Qualifier)) d.Qualifier = element;
            }
            // A pointer to a type without an element of its own (PStr = ^string) points to that type.
            if (TAbsBaseElement* pointed = PointedType(d.Value)) d.Qualifier = pointed;
            d.Value = ElementAs<TAbsBaseElement>(d.Qualifier);
            // with P^ do: the members of the type P points to.
            if (InWithList && d.Current != nullptr && d.Value != nullptr) RecordWithTarget(d.Current, d.Value);
            break;
        }
        case tkDot:
            if (!d.Resolving) {
                if (d.UnknownValue) FollowUnknownReceiver(d);
                afterDot = d.UnknownTypePrefix;
                break;
            }
            d.DotPending = true;
            d.AtDot = true;
            afterDot = true;
            if (!d.Name.empty()) {
                if (FastSameText(d.Name, "System")) d.ModuleFilter = -2;
                Resolve(d, false, GeneralKinds);
                if (d.Current != nullptr) d.Current->SetAttribute(eaNamedBeforeDot, true);
                // The type arguments of a type name before a dot are its own (TOuter<string>.TInner): the
                // names after it are members of that constructed type.
                if (!typeArguments.empty() && IsTypeElement(d.Current)) {
                    d.Qualifier = d.Value = WithTypeArguments(d.Qualifier, typeArguments);
                    typeArguments.clear();
                }
                // A receiver not found (a routine of a unit without source) or a value whose type is not
                // known may still take a helper's member.
                if (((d.Current == nullptr && d.Value == nullptr) || HasUnknownType(d.Current) ||
                     UntypedValue(d.Current, d.Value)) &&
                    d.ModuleFilter == -1)
                    FollowUnknownReceiver(d);
                if (IsFunctionElement(d.Current)) d.Current->SetAttribute(eaResultUsed, true);
            } else if ((PrevTokenKind == tkRightBracket || PrevTokenKind == tkCaret) && d.Value == nullptr) {
                // An item or a pointed value of a type not known.
                FollowUnknownReceiver(d);
            }
            // A pointer before a dot is dereferenced; an array or a set keeps its type (for its helpers).
            if (!IsArrayTypeElement(d.Qualifier) && !IsSetType(d.Qualifier))
                if (TAbsBaseElement* element = ElementTypeOf(d.Qualifier)) d.Qualifier = element;
            break;
        case tkOperator: {
            if (d.GivenKinds.Has(ekType) && TokenText == "<") {
                // The name is the generic of as many type parameters as arguments follow.
                d.Arity = ParseGenericArgs(&typeArguments);  // leaves the closing ">" current
                Advance = true;
                break;
            }
            if (!d.Resolving) {
                d.DotPending = false;
                d.Previous = nullptr;
                d.Qualifier = nullptr;
                end();
                break;
            }
            if (d.GivenKinds == TypeKinds && TokenText == ">") {
                // The closing ">" of a type argument list: a type name takes no operator, so what
                // follows (a directive, "begin" of an anonymous method's body) is not read as its operand.
                Resolve(d, false, GeneralKinds);
                end();
                break;
            }
            int arguments = 0;
            if (TokenText == "<" && GenericArgumentsFollow(&arguments)) {
                // Explicit type arguments (TValue.From<string>(V), TList<T>.Create): the name is the
                // generic one of that arity, the arguments' names are resolved, and the designator goes
                // on after the closing ">".
                d.Arity = arguments;
                Resolve(d, false, GeneralKinds);
                d.Arity = 0;
                ParseGenericArgs(&d.TypeArguments);
                // A type of type arguments (TBox<Integer>.Make) is that constructed type.
                if (IsTypeElement(d.Current) && d.Qualifier != nullptr)
                    d.Qualifier = d.Value = WithTypeArguments(d.Qualifier, d.TypeArguments);
                break;
            }
            Resolve(d, false, GeneralKinds);
            const TExpressionType::TOperator op = OperatorOfToken();
            TTokenKind next;
            std::string_view text;
            PeekToken(next, text);
            if (next == tkIntegerLiteral) {
                NextToken();
                NoteLiteralArgument(TokenKind, argumentIndex, routine);  // the argument is an expression
            } else if (next != tkIdentifier) {
                end();
                break;
            }
            if (value == nullptr) {
                own = std::make_unique<TExpressionType>(*this);
                value = own.get();
            }
            value->Operand(d.Value, IsUntypedConstant(d.Current));
            value->Operator(op);
            d.Value = LiteralType();
            // The name after the operator starts afresh: it is neither a member of the name before
            // it nor filtered by that name's unit.
            d.FirstPart = true;
            d.DotPending = false;
            d.Qualifier = qualifier;
            d.ModuleFilter = -1;
            d.Previous = nullptr;
            d.Current = nullptr;
            break;
        }
        default:
            break;  // literals, comments and at signs are stepped over
        }
        if (!done && Advance) NextToken();
    }
    if (d.UnknownTypePrefix && !d.Name.empty()) d.Current = d.Value = DeclareUnknownType(tkSimple, d.Name);
    if (outer != nullptr || value == nullptr) {
        ValueRead = d.Value;
    } else {
        value->Operand(d.Value, IsUntypedConstant(d.Current));
        ValueRead = value->Result();
    }
    TypeArgumentsRead = std::move(typeArguments);
    return d.Current;
}

// At the "(" of a called routine: its result goes on the designator ("F(X).Member", "F(X)[I]", and a
// procedural result called again, "F(X)()").
bool TCodeParser::CallResultFollows(const TDesignator& d) const {
    const TTokenKind after = d.AfterArguments;
    if (!ElementIs<TAbsSubProg>(d.Current)) return false;
    return after == tkDot || after == tkLeftBracket || after == tkCaret ||
           (after == tkLeftParen && ProceduralResultType(d.Current));
}

bool TCodeParser::ProceduralCallFollows(TDesignator& d, bool named) {
    if (named) {
        // A named procedural variable's value is its result already; the expression reads its arguments
        // unless the value goes on after them.
        const TTokenKind after = d.AfterArguments;
        if (ProceduralTypeOf(d.Current) == nullptr) return false;
        if (after != tkDot && after != tkLeftBracket && after != tkCaret && after != tkLeftParen) return false;
    } else {
        // A procedural value reached (PF^, A[0], a call's result) is called: its value is the result.
        TAbsBaseElement* result = ProceduralResult(d.Value);
        if (result == nullptr) return false;
        d.Value = result;
    }
    d.Qualifier = d.Value;
    d.AfterArguments = tkEndOfInput;
    return true;
}

bool TCodeParser::UnknownCallFollows(TDesignator& d, bool named) {
    TTokenKind after = d.AfterArguments;
    if (!named) {
        TTokenKind next;
        std::string_view text;
        PeekToken(next, text);
        LookAhead.CountArguments(&after);
    }
    if (after != tkDot && after != tkLeftBracket && after != tkCaret) return false;
    d.Qualifier = d.Value = nullptr;
    d.AfterArguments = tkEndOfInput;
    return true;
}

// The call's arguments inside the designator. What follows takes the result type as after a call
// without arguments, of the overload chosen when it is another one (a constructor keeps the class it
// was called on); when the choice is not known, the name after a dot is a helper's member.
void TCodeParser::ParseCallResult(TDesignator& d) {
    auto* called = static_cast<TAbsSubProg*>(d.Current);
    d.AfterArguments = tkEndOfInput;
    if (IsFunctionElement(called)) called->SetAttribute(eaResultUsed, true);
    TAbsSubProg* const reached = ParseCallArguments(called);
    if (!ElementIs<TPascalClassConstructor>(called))
        d.Qualifier = reached != nullptr
                          ? BoundType(CallType(reached, CallArgumentsRead, d.TypeArguments), d.Receiver)
                          : nullptr;
    d.Value = ElementAs<TAbsBaseElement>(d.Qualifier);
    if (d.Qualifier == nullptr && TokenKind == tkDot) FollowUnknownReceiver(d);
}

TAbsElement* TCodeParser::LiteralReceiver() {
    if (TokenKind != tkString) return nullptr;
    TTokenKind next;
    std::string_view text;
    PeekToken(next, text);
    const int afterDot = LookAhead.Total - LookAhead.Unread + 1;
    if (next != tkDot || afterDot >= LookAhead.Total || LookAhead.TokenKind(afterDot) != tkIdentifier) return nullptr;
    TAbsElement* type = TokenText.size() == 1 ? StringKindType(tkChar) : StringType();
    NextToken();
    NextToken();
    return type;
}

bool TCodeParser::LiteralIndexed() {
    if (TokenKind != tkString) return false;
    TTokenKind next;
    std::string_view text;
    PeekToken(next, text);
    return next == tkLeftBracket;
}

namespace {

// The character "^X" stands for, where caret is the text of the "^" and X the token of kind and text
// after it: X's code with bit 6 flipped (^M is #13, ^[ is #27); -1 when X is not one character written
// right after the "^" that such a literal takes.
int ControlCharacter(std::string_view caret, TTokenKind kind, std::string_view text) {
    if (caret.empty() || text.size() != 1 || text.data() != caret.data() + 1) return -1;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const bool fits = kind == tkIdentifier ? (c >= 'A' && c <= 'Z') || c == '_'
                                           : c == '@' || c == '[' || c == '\\' || c == ']' || c == '^';
    return fits ? (static_cast<unsigned char>(c) ^ 0x40) : -1;
}

}  // namespace

bool TCodeParser::ReadControlCharacter() {
    if (TokenKind != tkCaret || TokenStart == nullptr) return false;
    TTokenKind next;
    std::string_view text;
    PeekToken(next, text);
    const int c = ControlCharacter(std::string_view(TokenStart, 1), next, text);
    if (c < 0) return false;
    NextToken();
    TokenKind = tkString;
    TokenText.assign(1, static_cast<char>(c));
    JoinLiteralParts();
    return true;
}

void TCodeParser::JoinLiteralParts() {
    if (TokenKind != tkString) return;
    std::string joined;
    bool any = false;
    for (;;) {
        TTokenKind next;
        std::string_view text;
        PeekToken(next, text);
        const int i = LookAhead.Total - LookAhead.Unread;
        if (LookAhead.Unread == 0) break;
        int c = -1;
        if (next == tkCaret && i + 1 < LookAhead.Total)
            c = ControlCharacter(LookAhead.TokenText(i), LookAhead.TokenKind(i + 1), LookAhead.TokenText(i + 1));
        if (next != tkString && c < 0) break;
        if (!any) joined.assign(TokenText);
        any = true;
        NextToken();
        if (c >= 0) {
            NextToken();
            joined += static_cast<char>(c);
        } else {
            joined += TokenText;
        }
    }
    if (!any) return;
    TokenKind = tkString;
    TokenText = std::move(joined);
}

void TCodeParser::RecordHelperEnumerator(TAbsBaseElement* type) {
    if (type == nullptr) return;
    int kind = 0;
    TAbsElement* enumerator = FFinder->FindMember("GetEnumerator", type, false, -1, -1, GeneralKinds, kind);
    // A type parameter's value (or one of a type without source) may be of any type a helper in scope
    // helps.
    if (enumerator == nullptr && AncestryUnknown(type)) {
        enumerator = FFinder->FindHelperMemberInScope(TPascalElements::TName("GetEnumerator"), GeneralKinds, kind);
        RecordUse(enumerator, {}, false, nullptr);
        if (enumerator != nullptr) MarkHelperCandidates("GetEnumerator", GeneralKinds);
        return;
    }
    if (enumerator == nullptr || FFinder->HelperReached() == nullptr) return;
    RecordUse(enumerator, {}, false, nullptr);
    MarkHelperReached();
}

// The value's type is not known: every unit whose helper declares the member may be the one the
// compiler takes, so each is credited.
void TCodeParser::MarkHelperCandidates(std::string_view name, TKindSet kinds) {
    FFinder->HelperMemberModules(TPascalElements::TName(name), kinds, FHelperModules);
    for (const int module : FHelperModules) MarkUnitUsed(module);
}

void TCodeParser::MarkHelperReached() {
    if (const TPascalType* helper = FFinder->HelperReached()) MarkUnitUsed(helper->GetModuleIndex());
}

void TCodeParser::FollowUnknownReceiver(TDesignator& d) {
    d.Resolving = d.HelperReceiver = HelperMemberFollows();
    d.UnknownValue = !d.Resolving;
}

// At a dot: true when a helper of this module or of a used unit declares the name after it.
bool TCodeParser::HelperMemberFollows() {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    int found = 0;
    return kind == tkIdentifier &&
           FFinder->FindHelperMemberInScope(TPascalElements::TName(StripAmpersand(text)), GeneralKinds, found) != nullptr;
}

bool TCodeParser::AtWordAfterRaisedValue() const {
    if (!FastSameText(TokenText, "at")) return false;
    switch (PrevTokenKind) {
    case tkIdentifier: case tkRightParen: case tkRightBracket: case tkCaret: case tkString: case tkCharLiteral:
    case tkIntegerLiteral: case tkReal:
        return true;
    default:
        return false;
    }
}

// At a "<" after a name: true when type arguments follow, that is type names (dotted, generic)
// separated by commas up to the matching ">", and after it a token that goes on a designator or ends
// an operand: "(", ".", ")", "]", ",", ";", ":=" or a reserved word that starts no operand ("then",
// "do", "of", "and", "end"...: a ">" that compared would need one).
bool TCodeParser::GenericArgumentsFollow(int* count) {
    std::string_view text;
    const TTokenKind after = TokenAfterGenericArguments(count, &text);
    if (after == tkIdentifier) {
        const int code = ReservedCode(text);
        return code != kwNone && code != kwNot && code != kwNil && code != kwInherited && code != kwString &&
               code != kwFile && code != kwProcedure && code != kwFunction;
    }
    return after == tkLeftParen || after == tkDot || after == tkRightParen || after == tkRightBracket ||
           after == tkComma || after == tkSemicolon || after == tkAssign;
}

TTokenKind TCodeParser::TokenAfterGenericArguments(int* count, std::string_view* afterText) {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    int depth = 1;
    if (count != nullptr) *count = 1;
    for (int i = LookAhead.Total - LookAhead.Unread; i < LookAhead.Total; ++i) {
        kind = LookAhead.TokenKind(i);
        text = LookAhead.TokenText(i);
        if (kind == tkIdentifier) {
            if (const int code = ReservedCode(text); code != kwNone && code != kwString) return tkEndOfInput;
        } else if (kind == tkOperator && text == "<") {
            ++depth;
        } else if (kind == tkOperator && text == ">") {
            if (--depth > 0) continue;
            if (i + 1 >= LookAhead.Total) return tkEndOfInput;
            if (afterText != nullptr) *afterText = LookAhead.TokenText(i + 1);
            return LookAhead.TokenKind(i + 1);
        } else if (kind == tkComma) {
            if (count != nullptr && depth == 1) ++*count;
        } else if (kind != tkDot) {
            return tkEndOfInput;
        }
    }
    return tkEndOfInput;
}

TAbsElement* TCodeParser::ResolveIdentifier(TDesignator& d, bool assigned) {
    if (d.Name.empty()) return nullptr;
    const bool written = assigned || d.Written;
    int argumentCount = -1;
    d.AfterArguments = tkEndOfInput;
    if (ContextCode != 1 && TokenKind == tkLeftParen && d.EmptyCalls > 0) {
        argumentCount = 0;  // F()(1): the list after "()" is not the name's
    } else if (ContextCode != 1 && TokenKind == tkLeftParen) {
        TTokenKind next;
        std::string_view text;
        PeekToken(next, text);
        argumentCount = LookAhead.CountArguments(&d.AfterArguments);
    }
    TAbsElement* e = nullptr;
    TAbsElement* withTarget = nullptr;
    TAbsElement* other = nullptr;  // the member reached through the second type of a value of two
    const TAbsElement* otherReceiver = nullptr;
    const TPascalType* helper = nullptr;  // the helper in force the member was found through
    bool helperCall = false;              // its unit waits for the call's overload
    if (d.HelperReceiver) {
        d.HelperReceiver = false;
        d.DotPending = false;
        int kind = 0;
        e = FFinder->FindHelperMemberInScope(TPascalElements::TName(d.Name), d.Kinds, kind);
        if (e != nullptr) MarkHelperCandidates(d.Name, d.Kinds);
    } else if (d.DotPending && d.Qualifier == nullptr && !d.AtDot) {
        d.DotPending = false;
    } else if (d.NameUnit >= 0 && d.FirstPart && d.Qualifier == nullptr) {
        // A unit name that nothing of the module's own scopes hides: no element is looked up.
    } else {
        int kind = 0;
        // Only the name right after "inherited" is an inherited member (inherited F.Name: Name is F's).
        const bool afterInherited = InheritedSeen && d.FirstPart;
        if (d.Qualifier != nullptr && d.Qualifier->HasAttribute(eaAlternatives)) [[unlikely]]
            other = ResolveSecondAlternative(d, written, argumentCount, otherReceiver);
        e = FFinder->FindIdentifier(d.Name, written, afterInherited, d.Arity, argumentCount, d.Kinds, d.Qualifier,
                                    d.ModuleFilter, GetLocation(), true,
                                    ContextCode == 0 || ContextCode == 1 || d.Arity != 0, kind, withTarget);
        if (e == nullptr && other != nullptr) {
            // Only the second type has the member.
            e = std::exchange(other, nullptr);
            d.Qualifier = const_cast<TAbsElement*>(otherReceiver);
        }
        // A generic method called without type arguments takes them from its arguments (THolder.Id(S)).
        if (e == nullptr && d.Arity == 0 && argumentCount > 0 && d.Qualifier != nullptr &&
            FFinder->GenericMemberNamed(d.Name)) {
            TAbsElement* generic = FFinder->FindIdentifier(d.Name, written, afterInherited, -1, argumentCount, d.Kinds,
                                                           d.Qualifier, d.ModuleFilter, GetLocation(), true, true, kind,
                                                           withTarget);
            const auto* routine = ElementAs<TAbsSubProg>(generic);
            if (routine != nullptr && routine->GenericArity > 0) e = generic;
        }
        // A helper's overloaded method called in a statement: the call decides whether the helper is needed.
        helper = e != nullptr ? FFinder->HelperReached() : nullptr;
        if (helper != nullptr && ContextCode == 3 && IsSubProg(e) && e->HasDirective(drOverload))
            helperCall = true;
        else if (helper != nullptr)
            MarkUnitUsed(helper->GetModuleIndex());
        if (e != nullptr && FFinder->HelperByName()) MarkHelperCandidates(d.Name, d.Kinds);
    }
    // The type of the value the member is reached through binds the type parameters of its type.
    const TAbsElement* receiver = d.Qualifier != nullptr ? d.Qualifier : FFinder->WithTypeReached();
    d.Receiver = receiver;
    if (auto* label = ElementAs<TPascalLabel>(e); label != nullptr && TokenKind == tkColon) {
        label->PlacedAt = GetLocation();
        d.Previous = e;
        d.Name.clear();
        d.FirstPart = false;
        return e;
    }
    // An argument of an overloaded routine is noted for the pending call instead of being recorded. A
    // call of an overloaded routine in it waits for its own arguments: the call around takes the type
    // of the overload chosen.
    bool noted = d.ArgumentIndex >= 0 && d.Routine != nullptr &&
                 (d.Routine->HasDirective(drOverload) || d.Routine == IndexParameters) &&
                 OpenCallOf(d.Routine) != nullptr;
    const auto* base = ElementAs<TAbsBaseElement>(e);
    if (noted && (e == nullptr || (IsSubProg(e) && base->HasDirective(drOverload)))) {
        NoteElementArgument(nullptr, d.ArgumentIndex, d.Previous, d.Name, d.FirstPart, d.Routine);
        noted = e == nullptr;
        if (e != nullptr)
            NoteOverloadedArgument(d.Routine, d.ArgumentIndex, static_cast<TAbsSubProg*>(e), d.ModuleFilter);
    }
    // The type of the element's value, read once for the qualifier and the value below.
    const TAbsElement* const found = e;
    TAbsBaseElement* valueType = nullptr;
    if (e != nullptr) {
        valueType = MemberValueType(e, receiver);
        // A System function named without an argument list gives its result for none (Random).
        if (e->StartLocation.Module == PredefinedModule && TokenKind != tkLeftParen && IsFunctionElement(e))
            valueType = CallType(static_cast<TAbsSubProg*>(e), TCallArguments{});
    }
    if (other != nullptr) [[unlikely]]
        valueType = EitherType(valueType, MemberValueType(other, otherReceiver));
    if (e != nullptr) {
        if (!noted) {
            const std::size_t calls = OverloadCalls.size();
            RecordResolved(d, e, written, withTarget);
            // A call qualified by a unit chooses among that unit's overloads only.
            if (OverloadCalls.size() > calls) {
                OverloadCalls.back()->ModuleFilter = d.ModuleFilter;
                if (helperCall) OverloadCalls.back()->Helper = helper;
            } else if (helperCall) {
                MarkUnitUsed(helper->GetModuleIndex());
            }
        } else {
            NoteElementArgument(e, d.ArgumentIndex, d.Previous, d.Name, d.FirstPart, d.Routine);
            if (const auto* property = ElementAs<TAbsPascalProperty>(e); property != nullptr && IsPropertyElement(e)) {
                TAbsBaseElement* accessor = property->ReadAccessor ? property->ReadAccessor : property->WriteAccessor;
                if (accessor != nullptr)
                    NoteElementArgument(accessor, d.ArgumentIndex, d.Previous, accessor->Name, false, d.Routine, false);
            }
        }
        const bool asRead = !written && d.ArgumentIndex < 0;
        if (asRead && ElementIs<TPascalClassConstructor>(e) && !RaiseSeen && ContextCode == 3 && !InheritedSeen &&
            IsVariableLike(LastResolved))
            static_cast<TAbsPascalVariable*>(LastResolved)->CreatedClass = ElementAs<TAbsBaseElement>(d.Qualifier);
        if (TokenKind == tkLeftBracket) {
            // The default array property of a helper in force comes before a class's own.
            TAbsBaseElement* property = IsVariableLike(e) ? HelperDefaultArrayProperty(ValueType(e)) : nullptr;
            if (property == nullptr && DeclaredTypeKind(e) == tkClass)
                property = FindDefaultArrayProperty(static_cast<TAbsBaseElement*>(e)->DeclaredType,
                                                    Context.Table(csProperties));
            if (property != nullptr) {
                if (written)
                    RecordFieldAccess(property, {}, d.Previous);
                else
                    RecordUse(property, {}, false, d.Previous);
            }
        }
        // Members are looked up in the type at the end of a chain of aliases, as seen through the
        // receiver (a type nested in a constructed generic).
        if (IsTypeElement(e)) {
            // Char is the target's WideChar or AnsiChar, whose helpers it takes (Char.KHelper).
            d.Qualifier = HelpedKey(BoundType(AliasedType(static_cast<TAbsBaseElement*>(e)), receiver));
        } else if (IsPropertyElement(e)) {
            // A member after a property is looked up in the property's type, as after a field.
            TAbsBaseElement* type = valueType;
            if (TokenKind == tkDot && type != nullptr)
                d.Qualifier = type;
            else if (d.Qualifier != nullptr && e->HasAttribute(eaClassProperty))
                d.Qualifier = nullptr;
        } else if (auto* variable = ElementAs<TAbsPascalVariable>(e)) {
            if (variable->CreatedClass != nullptr) {
                d.Qualifier = variable->CreatedClass;
            } else if (IsObjectVariable(e) || IsRecordTypeElement(e) || IsArrayTypeElement(e) ||
                       TokenKind == tkDot) {
                d.Qualifier = valueType;
            }
        } else if (ElementIs<TAbsPascalFunction>(e)) {
            // A constructor called on a class makes that class, which may descend from the constructor's.
            if (!ElementIs<TPascalClassConstructor>(e) || !IsTypeElement(d.Qualifier))
                d.Qualifier = valueType;
        }
        d.ModuleFilter = -1;
    } else if (d.FirstPart && TokenKind == tkDot && ReservedCode(d.Name) == kwString) {
        // string.Empty: the names after the dot are members of the string type.
        d.Qualifier = StringType();
    } else {
        RecordCreateFreeRelease(d, nullptr);
        // A unit prefix: the next name is looked up in that unit only ("System" has its filter -2
        // already and names the predefined identifiers).
        if (d.FirstPart && (d.ModuleFilter == -1 || d.ModuleFilter == -2)) {
            if (d.ModuleFilter == -1) d.ModuleFilter = d.NameUnit >= 0 ? d.NameUnit : FFinder->FindUnit(d.Name);
            d.DotPending = false;
            // Inside "with" over a value of a type not known the name may be a member of a helper for it.
            if (d.ModuleFilter == -1 && UnknownWithTarget && !InWithList && d.Kinds != TypeKinds)
                MarkHelperCandidates(d.Name, d.Kinds);
        }
        if (d.GivenKinds == TypeKinds && (!d.FirstPart || d.ModuleFilter == -1)) {
            // A type not found; before a dot, a prefix not found: the type is the last name's.
            if (TokenKind == tkDot)
                d.UnknownTypePrefix = true;
            else
                e = DeclareUnknownType(tkSimple, d.Name);
            d.Resolving = false;
        }
        if (e == nullptr && FastSameText(d.Name, "Self")) e = ResolveSelf(d);
    }
    d.Previous = e;
    // A constructor called on a class makes that class; any other element has the type of its value.
    const bool created = ElementIs<TPascalClassConstructor>(e) && IsTypeElement(d.Qualifier);
    d.Value = created                                              ? ElementAs<TAbsBaseElement>(d.Qualifier)
              : e == nullptr && ReservedCode(d.Name) == kwString ? StringType()  // Default(string)
              : e != found                                       ? MemberValueType(e, receiver)  // Self
                                                                   : valueType;
    // Self in a helper is a value of the helped type.
    if (e != found && e != nullptr && e->HasAttribute(eaIsHelper))
        if (TPascalType* helped = static_cast<TPascalType*>(e)->HelpedType) d.Value = helped;
    // An array variable of a type written out describes its own items (A[0], for X in A); of items
    // of a type parameter, those of the receiver's type argument.
    if (d.Value == nullptr && IsVariableLike(e) && IsArrayTypeElement(e))
        d.Value = BoundArray(static_cast<TAbsBaseElement*>(e), receiver);
    d.TypeArguments.clear();
    if (TargetVersion >= 5 && FastSameText(d.Name, "FreeAndNil")) FreeAndNilSeen = true;
    d.Name.clear();
    d.FirstPart = false;
    if (InWithList && e != nullptr) {
        const auto* base = ElementAs<TAbsBaseElement>(e);
        const bool typed = base != nullptr && base->DeclaredType != nullptr;
        const TTypeKind bound = EffectiveTypeKind(d.Value);
        if (typed && EffectiveTypeKind(e) == tkSimple &&
            (bound == tkRecord || bound == tkRecordWithMethods || bound == tkClass || bound == tkObject ||
             bound == tkInterface)) {
            // Of a type parameter's type: the type argument the value was reached through.
            RecordWithTarget(e, d.Value);
        } else if (typed || IsTypeElement(e) || IsFunctionElement(e)) {
            const TTypeKind k = EffectiveTypeKind(e);
            if (k == tkRecord || k == tkRecordWithMethods || (IsTypeElement(e) && IsObjectType(e)) ||
                IsObjectVariable(e) || IsPropertyElement(e) || (k == tkInterface && !IsTypeElement(e)))
                RecordWithTarget(e, base ? BoundType(AliasedType(base->DeclaredType), receiver) : nullptr);
            else if (auto* function = ElementAs<TAbsPascalFunction>(e))
                RecordWithTarget(e, BoundType(AliasedType(function->ResultType), receiver));
            else  // a value of a class reference type: the type, which names the class
                RecordWithTarget(e, k == tkClassRef ? d.Value : nullptr);
        }
    }
    return e;
}

TAbsElement* TCodeParser::ResolveSecondAlternative(TDesignator& d, bool written, int argumentCount,
                                                   const TAbsElement*& receiver) {
    const auto [first, second] = Alternatives(d.Qualifier);
    int kind = 0;
    TAbsElement* unused = nullptr;
    TAbsElement* other = FFinder->FindIdentifier(d.Name, written, false, d.Arity, argumentCount, d.Kinds, second,
                                                 d.ModuleFilter, GetLocation(), true, true, kind, unused);
    if (other != nullptr) {
        MarkHelperReached();
        MarkUnitUsed(other->GetModuleIndex());
        receiver = second;
    }
    d.Qualifier = first;
    return other;
}

// Self: the class of the method that encloses the innermost frame (a routine nested in a method
// sees it too).
TAbsElement* TCodeParser::ResolveSelf(TDesignator& d) {
    for (int i = Routines.Count - 1; i >= 0; --i) {
        const TCurrentSubProg* frame = Routines.Items[static_cast<std::size_t>(i)];
        if (frame == nullptr || !frame->IsMethod()) continue;
        d.Qualifier = frame->Routine->Owner;
        return frame->Routine->Owner;
    }
    return nullptr;
}

void TCodeParser::RecordResolved(TDesignator& d, TAbsElement* e, bool written, TAbsElement* withTarget) {
    const std::string_view name = d.Name;
    TAbsElement* previous = d.Previous;
    if (withTarget != nullptr && !written) RecordUse(withTarget, name, false, previous);
    if (written) {
        const TTokenKind tok = TokenKind;
        const TTypeKind declared = DeclaredTypeKind(e);
        const bool objectLike = declared == tkClass || declared == tkDispInterface || declared == tkInterface ||
                                declared == tkObject || declared == tkRecordWithMethods;
        const TTypeKind effective = EffectiveTypeKind(e);
        if ((tok == tkLeftBracket || tok == tkDot) && objectLike)
            RecordUse(e, name, false, previous);
        else if (tok == tkDot && effective != tkSimple && effective != tkPointer)
            RecordFieldAccess(e, name, previous);
        else if (IsReadOrWriteEnd(tok) || tok == tkRightParen || tok == tkIntegerLiteral)
            RecordUse(e, name, false, previous);
        else
            RecordFieldAccess(e, name, previous);
        if (tok != tkDot) LastResolved = e;
        if (auto* target = ElementAs<TAbsBaseElement>(withTarget)) {
            const TSourceLocationArray* refs = target->References.Get();
            const TSourceLocation at = WithTargets.LocationFromTop(0);
            if (refs != nullptr && refs->Count > 0 && !WithTargets.Empty() && (*refs)[refs->Count - 1].Line == at.Line) {
                target->References.Use().DeleteLast();
                target->AddReference(at, LoopTag(rtWritten));
            } else {
                RecordFieldAccess(target, name, previous);
            }
        }
        return;
    }
    // An argument passed as a whole (the designator ends at its "," or ")").
    if (d.ArgumentIndex >= 0 && (TokenKind == tkComma || TokenKind == tkRightParen) && IsVariableLike(e)) {
        RecordByParameter(d, e);
        return;
    }
    const bool sameOwner = IsPropertyElement(e) && previous != nullptr && ElementAs<TAbsBaseElement>(previous) &&
                           static_cast<TAbsBaseElement*>(e)->Owner == static_cast<TAbsBaseElement*>(previous)->Owner;
    RecordUse(e, name, sameOwner, previous);
    if (d.ArgumentIndex < 0) RecordCreateFreeRelease(d, e);
}

void TCodeParser::RecordByParameter(TDesignator& d, TAbsElement* e) {
    const TPascalParameter* parameter = d.Routine ? d.Routine->GetParam(d.ArgumentIndex) : nullptr;
    if (parameter == nullptr) {
        RecordArgument(e, d.Name);
        return;
    }
    switch (parameter->GetParamKind()) {
    case pkVar:
    case pkUntypedVar:
        RecordVarArgument(e, d.Name);
        break;
    case pkOut:
    case pkUntypedOut:
        RecordOutArgument(e, d.Name);
        break;
    default:
        RecordUse(e, d.Name, false, d.Previous);
        break;
    }
}

// Constructor results, Free and Release; e is null for a name that was not resolved.
void TCodeParser::RecordCreateFreeRelease(TDesignator& d, TAbsElement* e) {
    const std::string_view name = e ? std::string_view(e->Name) : std::string_view(d.Name);
    const bool create = e ? (ElementIs<TPascalClassConstructor>(e) && ContextCode == 3 && !InheritedSeen)
                          : FastSameText(name, "Create");
    if (create && IsObjectVariable(LastResolved))
        static_cast<TAbsPascalVariable*>(LastResolved)->RetagCreate(GetLocation());
    const bool free = e ? ((ElementIs<TPascalClassProcedure>(e) && FastSameText(e->Name, "Free")) ||
                           FastSameText(e->Name, "Release"))
                        : (FastSameText(name, "Free") || FastSameText(name, "Release"));
    if (!free || ContextCode != 3 || InheritedSeen) return;
    TAbsElement* variable = IsObjectVariable(d.Previous) ? d.Previous : WithTargets.FirstObjectVariable();
    if (auto* base = ElementAs<TAbsBaseElement>(variable)) base->RetagFree(GetLocation());
}

// --- Expressions --------------------------------------------------------------------------------

void TCodeParser::ParseExpression(bool written, int mode, TAbsSubProg* routine, int argumentIndex,
                                  TAbsElement* castType, bool fromCurrent) {
    TDepthGuard guard(*this);
    int parens = 0, brackets = 0, commas = 0;
    bool afterDesignator = false;
    TAbsElement* lastElement = nullptr;
    TAbsBaseElement* lastValue = nullptr;  // the type of the last designator's value
    // The type of the expression, left in ValueRead however the expression ends.
    TExpressionType types(*this);
    struct TTypeRead {
        TCodeParser& Parser;
        const TExpressionType& Types;
        ~TTypeRead() {
            std::tie(Parser.ValueRead, Parser.ValueReadConstant) = Types.ResultAndConstant();
        }
    } typeRead{*this, types};
    std::vector<TAbsBaseElement*>* const indexTypes = std::exchange(IndexTypesRead, nullptr);
    bool* const wrapped = std::exchange(ArgumentWrappedOut, nullptr);
    const TAbsElement* const assigned = std::exchange(AssignedProcedural, nullptr);
    // No operand read yet ("@" aside), before the current token and after it.
    bool leading = true, first = true;
    // A designator from the current name; receiver: the type of a literal before its dot (or of a
    // parenthesised expression, for a designator from its value).
    auto designator = [&](TAbsElement* receiver) {
        const bool addressed = AfterAddressOf;
        TAbsBaseElement* type = nullptr;
        for (;;) {
            DesignatorOperands = &types;
            lastElement = ParseDesignator(written && parens == 0 && brackets == 0, {}, nullptr, routine, argumentIndex,
                                          castType, receiver);
            type = ValueRead;
            lastValue = type;
            AfterAddressOf = false;
            auto* called = ElementAs<TAbsSubProg>(lastElement);
            if (called == nullptr) break;
            if (IsFunctionElement(called)) called->SetAttribute(eaResultUsed, true);
            const bool arguments = TokenKind == tkLeftParen;
            if (first && !arguments && parens == 0 && brackets == 0 && called->HasDirective(drOverload))
                NoteProceduralValue(called, assigned, routine, argumentIndex);
            TAbsSubProg* const reached = ParseCallArguments(called);
            if (arguments && !ElementIs<TPascalClassConstructor>(called))
                type = reached != nullptr ? CallType(reached, CallArgumentsRead) : nullptr;
            if (!arguments || !ValueGoesOn()) break;
            // A list the look-ahead did not hold whole (an anonymous method's body in it): the designator
            // goes on from the call's value.
            DesignatorFromValue = true;
            receiver = type;
        }
        // A procedural variable called with arguments gives its operand after them.
        if (TokenKind != tkLeftParen || ProceduralTypeOf(lastElement) == nullptr)
            types.Operand(addressed ? AddressType(lastElement, type) : type, !addressed && IsUntypedConstant(lastElement));
        afterDesignator = true;
        Advance = false;
    };
    if (!fromCurrent) NextToken();
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        first = leading;
        leading = leading && TokenKind == tkAt;
        // A control character where an operand stands, or after a literal it goes on ('a'^M).
        if (TokenKind == tkCaret && (types.OperandExpected() || PrevTokenKind == tkString || PrevTokenKind == tkComma))
            ReadControlCharacter();
        switch (TokenKind) {
        case tkIdentifier: {
            const int code = PrevTokenKind == tkDot ? kwNone : ReservedCode(TokenText);
            if (parens == 0 && brackets == 0 && RaiseAddressFollows()) {
                Advance = false;
                return;
            }
            if (code != kwNone) {
                afterDesignator = false;
                switch (code) {
                case kwAnd:
                case kwOr:
                case kwXor:
                    if (TAbsSubProg* current = CurrentRoutine()) ++current->DecisionCount;
                    types.Operator(OperatorOfToken());
                    break;
                case kwNil:
                    if (parens == 0 && brackets == 0) NoteLiteralArgument(tkIdentifier, argumentIndex, routine);
                    types.Neutral();
                    break;
                case kwAs: case kwDiv: case kwFile: case kwIn: case kwIs: case kwMod: case kwNot:
                case kwShl: case kwShr:
                    types.Operator(OperatorOfToken());
                    break;
                case kwDo:
                case kwDownto:
                case kwOf:
                case kwThen:
                case kwTo:
                    AfterAddressOf = false;
                    return;
                case kwElse: case kwEnd: case kwExcept: case kwFinalization: case kwFinally: case kwUntil:
                    AfterAddressOf = false;
                    if (mode == 0 || code == kwEnd) {
                        if (mode != 0 && TargetVersion <= 1) SyntaxError(115);
                        Advance = false;
                        return;
                    }
                    if (TargetVersion <= 1) SyntaxError(115);
                    goto designator;
                case kwFunction:
                case kwProcedure: {
                    if (TargetVersion < 15) SyntaxError(code == kwFunction ? 116 : 117);
                    // Its signature for the overloads of the call it is an argument of.
                    const bool argument = parens == 0 && brackets == 0 && OpenCallOf(routine) != nullptr;
                    const TAbsSubProg* signature = ParseAnonymousMethod(code == kwFunction, argument);
                    if (argument) NoteAnonymousArgument(argumentIndex, routine, signature);
                    types.Operand(nullptr);
                    break;
                }
                case kwInherited:
                    InheritedSeen = true;
                    RecordInheritedCall();
                    break;
                default:
                    goto designator;
                }
                break;
            }
        designator:
            designator(nullptr);
            break;
        }
        case tkString:
        case tkCharLiteral:
            JoinLiteralParts();
            if (ReportDetails)
                if (TStringSourceLocationArray* literals = Context.StringLocations(csLiterals))
                    literals->Add(TokenText, GetLocation());
            NoteLiteralArgument(TokenKind, argumentIndex, routine);
            afterDesignator = false;
            if (TAbsElement* type = LiteralReceiver()) {
                NoteLiteralReceiver(argumentIndex, routine);
                designator(type);
            } else if (LiteralIndexed()) {
                // An index into the literal ('ab'[1]): a character of the string.
                NoteLiteralReceiver(argumentIndex, routine);
                NextToken();
                DesignatorFromValue = true;
                designator(StringType());
            } else {
                types.Operand(LiteralType(), true);
            }
            break;
        case tkColon:
        case '\\':
            break;
        case tkLeftParen:
            if (afterDesignator) {
                // A procedural variable called with arguments has its result; a name not found (a
                // routine of a unit without source) a value of unknown type.
                TAbsBaseElement* result = ProceduralTypeOf(lastElement) != nullptr ? lastValue : nullptr;
                ParseCallArguments(nullptr);
                if (TokenKind == tkDot || TokenKind == tkLeftBracket || TokenKind == tkCaret) {
                    DesignatorFromValue = true;
                    designator(result);
                } else {
                    types.Operand(result);
                }
            } else {
                // The argument's first token.
                if (wrapped != nullptr && parens == 0 && brackets == 0 &&
                    (PrevTokenKind == tkLeftParen || PrevTokenKind == tkComma))
                    *wrapped = true;
                ++parens;
                types.Open();
            }
            break;
        case tkRightParen:
            AfterAddressOf = false;
            if (brackets != 0 || parens != 0 || mode == 2) {
                --parens;
                // A member, an index or a "^" after a parenthesised expression goes on from its value.
                TTokenKind next;
                std::string_view text;
                PeekToken(next, text);
                const bool goesOn = parens >= 0 && (next == tkDot || next == tkLeftBracket || next == tkCaret);
                TAbsBaseElement* group = types.Close(!goesOn);
                if (goesOn) {
                    NextToken();
                    DesignatorFromValue = true;
                    designator(group);
                }
                break;
            }
            if (FreeAndNilSeen && lastElement != nullptr) {
                FreeAndNilSeen = false;
                if (IsObjectVariable(lastElement) && ContextCode == 3)
                    static_cast<TAbsPascalVariable*>(lastElement)->RetagFreeAndNil(GetLocation());
            }
            return;
        case tkLeftBracket:
            if (afterDesignator) {
                ParseExpression(false, 2, nullptr, -1, nullptr);  // an index is read
                types.Operand(nullptr);
                afterDesignator = false;
            } else {
                // A set or open array constructor is not compared with a parameter.
                if (brackets == 0 && parens == 0) NoteLiteralArgument(TokenKind, argumentIndex, routine);
                ++brackets;
                types.OpenSet();
            }
            break;
        case tkRightBracket:
            AfterAddressOf = false;
            if (brackets == 0 && parens == 0 && (mode == 0 || mode == 2)) {
                if (routine != nullptr && mode == 2)
                    NoteArgumentType(argumentIndex, routine, types.Result(), PrevTokenKind, false);
                IndexCount = commas + 1;
                if (indexTypes != nullptr) indexTypes->push_back(types.Result());
                return;
            }
            --brackets;
            if (TAbsBaseElement* items = types.Close(true); brackets == 0 && parens == 0)
                NoteConstructorItems(argumentIndex, routine, items, types.ItemsConstant);
            break;
        case tkAssign:
        case tkSemicolon:
            AfterAddressOf = false;
            Advance = false;
            return;
        case tkComma:
            AfterAddressOf = false;
            afterDesignator = false;  // a "(" after it opens a group, not a call
            if (parens == 0 && brackets == 0) ++commas;
            if (parens == 0 && brackets == 0 && routine != nullptr && mode == 2) {
                // An index of an array property declared more than once.
                NoteArgumentType(argumentIndex++, routine, types.Result(), PrevTokenKind, false);
                types.Restart();
            } else if (parens == 0 && brackets == 0 && indexTypes != nullptr) {
                indexTypes->push_back(types.Result());  // one dimension's
                types.Restart();
            } else if (InWithList && mode == 0 && parens == 0 && brackets == 0) {
                FinishWithTarget(types.Result());
                types.Restart();  // the next target is a value of its own
            } else {
                types.Comma();
            }
            if (InWithList && mode == 0 && parens == 0 && brackets == 0) {
                if (++WithKey == 2 && ReportDetails)
                    if (TSourceLocationArray* multi = Context.Locations(csMultiWiths)) multi->Add(GetLocation(), 0);
            }
            if (mode == 1 && parens == 0 && brackets == 0) return;
            break;
        case tkAt:
            AfterAddressOf = true;
            break;
        case tkIntegerLiteral:
        case tkReal:
        case tkEquals:
        case tkCaret:
        case tkRange:
        case tkDot:
        case tkOperator:
            if (TokenKind == tkEquals) RecordBooleanComparison();
            if (TokenKind == tkIntegerLiteral || TokenKind == tkReal) {
                NoteLiteralArgument(TokenKind, argumentIndex, routine);
                types.IntegerOperand(LiteralType(), IntegerLiteralOperand());
            } else {
                types.Operator(OperatorOfToken());
            }
            afterDesignator = false;
            break;
        default:
            SyntaxError(118);
        }
        if (Advance) NextToken();
    }
    SyntaxError(119);
}

int TCodeParser::ParseArgumentList(TAbsSubProg* routine) {
    int i = 0;
    // The list's own: the calls in the arguments read theirs.
    TCallArguments read;
    // A generic method's arguments give its type parameters (THolder.Second(S, I)).
    const bool generic = routine != nullptr && routine->Generics != nullptr && !routine->Generics->Parameters.empty();
    std::vector<TAbsBaseElement*> types;
    do {
        bool wrapped = false;
        ArgumentWrappedOut = &wrapped;
        ParseExpression(false, 1, routine, i++, nullptr);
        NoteArgumentType(i - 1, routine, ValueRead, PrevTokenKind, wrapped);
        if (i <= TCallArguments::Kept) {
            read.Types[static_cast<std::size_t>(i - 1)] = ValueRead;
            if (ValueReadConstant) read.Constants |= static_cast<std::uint8_t>(1u << (i - 1));
        }
        if (generic) types.push_back(ValueRead);
    } while (TokenKind == tkComma);
    read.Count = i;
    CallArgumentsRead = read;
    if (generic) {
        GenericCallArguments = std::move(types);
        GenericCallRoutine = routine;
    }
    return i;
}

TAbsSubProg* TCodeParser::ParseCallArguments(TAbsSubProg* routine) {
    CallArgumentsRead = {};
    InSizeOfArgs = routine != nullptr && routine == WellKnownSizeOf;
    if (routine != nullptr && !routine->HasDirective(drOverload) && Routines.Count > 0) {
        TAbsSubProg* caller = CurrentRoutine();
        caller->AddCallee(routine);
    }
    // The call of this routine, pending since its name was resolved.
    TOverloadCall* const own = PendingCallOf(routine);
    bool stop = false, closed = false;
    while (!stop && TokenKind != tkEndOfInput) {
        Advance = true;
        switch (TokenKind) {
        case tkIdentifier: {
            const int code = ReservedCode(TokenText);
            switch (code) {
            case kwNone:
                if (!RaiseAddressFollows()) SyntaxError(81);
                Advance = false;
                stop = true;
                break;
            case kwAnd:
            case kwOr:
            case kwXor:
                if (TAbsSubProg* current = CurrentRoutine()) ++current->DecisionCount;
                Advance = false;
                stop = true;
                break;
            case kwAs: case kwDiv: case kwDo: case kwDownto: case kwElse: case kwEnd: case kwExcept:
            case kwFinalization: case kwFinally: case kwIn: case kwIs: case kwMod: case kwNot: case kwOf: case kwShl:
            case kwShr: case kwThen: case kwTo: case kwUntil:
                Advance = false;
                stop = true;
                break;
            default:
                SyntaxError(82);
            }
            break;
        }
        case tkIntegerLiteral:
        case tkEquals:
        case tkRightParen:
        case tkLeftBracket:
        case tkRightBracket:
        case tkSemicolon:
        case tkOperator:
            if (ReportDetails && TokenKind == tkEquals) RecordBooleanComparison();
            Advance = false;
            stop = true;
            break;
        case tkColon:
            InSizeOfArgs = false;
            return nullptr;
        case tkLeftParen: {
            // While its list is open the call takes the arguments' notes and outlives the calls of
            // the arguments.
            TTokenKind next = tkEndOfInput;
            if (own != nullptr) {
                own->Open = true;
                std::string_view text;
                PeekToken(next, text);
            }
            // Only the name after "inherited" is an inherited member, not the names of its arguments.
            const bool inherited = InheritedSeen;
            InheritedSeen = false;
            const int parsed = ParseArgumentList(routine);
            InheritedSeen = inherited;
            const int count = next == tkRightParen ? 0 : parsed;  // "()" holds no argument
            if (count == 0) CallArgumentsRead = {};
            if (own != nullptr) {
                own->Open = false;
                while (static_cast<int>(own->Arguments.size()) < count)
                    own->Arguments.emplace_back().Location = GetLocation();
            }
            closed = TokenKind == tkRightParen;
            stop = true;
            break;
        }
        case tkComma:
            Advance = false;
            stop = true;
            break;
        case tkCaret:
            break;
        default:
            SyntaxError(83);
        }
        if (!stop && Advance) NextToken();
    }
    // Calls queued since and not resolved yet go first; an open call belongs to an enclosing list.
    TAbsSubProg* reached = routine != nullptr && !routine->HasDirective(drOverload) ? routine : nullptr;
    if (routine != nullptr)
        while (!OverloadCalls.empty() && !OverloadCalls.back()->Open) {
            const bool last = OverloadCalls.back().get() == own;
            TAbsSubProg* const chosen = ResolveOverloadCall();
            if (last) {
                reached = chosen;
                break;
            }
        }
    InSizeOfArgs = false;
    // The list's closing parenthesis belongs to the call, not to the expression around it.
    if (closed) NextToken();
    Advance = false;
    return reached;
}

bool TCodeParser::NextIsBooleanLiteral() {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    return FastSameText(text, "false") || FastSameText(text, "true");
}

void TCodeParser::RecordBooleanComparison() {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    if (kind != tkString && (FastSameText(text, "false") || FastSameText(text, "true")))
        if (TSourceLocationArray* comparisons = Context.Locations(csBooleanComparisons))
            comparisons->Add(GetLocation(), 0);
}

// --- References and uses marks ------------------------------------------------------------------

void TCodeParser::SetMark(TDynPointerArray* marks, int index, TUsesMark mark) {
    if (marks != nullptr && index >= 0 && index < marks->Count)
        marks->Items[static_cast<std::size_t>(index)] = reinterpret_cast<void*>(mark);
}

void TCodeParser::MarkUnitUsed(int moduleIndex) {
    if (moduleIndex == ModuleIndex || moduleIndex < 0) return;
    auto entryOf = [moduleIndex](const TStringList* uses) {
        if (uses == nullptr) return -1;
        for (int i = 0; i < uses->Count(); ++i)
            if (uses->Object(i) == moduleIndex) return i;
        return -1;
    };
    auto markOf = [](const TDynPointerArray* marks, int i) {
        return marks != nullptr && i < marks->Count ? reinterpret_cast<TUsesMark>((*marks)[i]) : TUsesMark{0};
    };
    switch (State) {
    case psMainFile:
    case psInterface:
        if (const int i = entryOf(InterfaceUses); i >= 0) SetMark(InterfaceUsesMarks, i, 1);
        break;
    case psImplementation:
    case psInitialization:
    case psFinalization: {
        if (const int i = entryOf(ImplementationUses); i >= 0) {
            if (markOf(ImplementationUsesMarks, i) < 2) SetMark(ImplementationUsesMarks, i, 2);
            break;
        }
        if (const int i = entryOf(InterfaceUses); i >= 0 && markOf(InterfaceUsesMarks, i) != 1)
            SetMark(InterfaceUsesMarks, i, 2);
        break;
    }
    default:
        break;
    }
}

// --- Moves that would re-bind a name ----------------------------------------------------------------

void TCodeParser::RivalModules(const TAbsElement* read, std::vector<int>& modules) const {
    modules.clear();
    // A helper for the same type, which would be in force instead.
    if (const auto* helper = ElementAs<TPascalType>(read);
        helper != nullptr && helper->HasAttribute(eaIsHelper) && helper->HelpedType != nullptr) {
        int steps = 0;
        for (const TPascalType* h = helper->HelpedType->Helpers; h != nullptr && steps < 65536;
             h = h->NextHelper, ++steps)
            if (h->GetScope() == esInterfaced) modules.push_back(h->GetModuleIndex());
    }
    // A name is looked up whatever its kind. Where both are overloaded the arguments choose among the
    // overloads of both units, as now, unless the two take the same parameters.
    const auto* routine = ElementAs<TAbsSubProg>(read);
    const bool overloaded = routine != nullptr && routine->HasDirective(drOverload);
    const auto* readType = ElementAs<TPascalType>(read);
    const TAbsElement* meant = nullptr;  // what read stands for, once a namesake needs it
    const TPascalElements::TName name(read->Name);
    for (const int slot : {csConstants, csVariables, csFunctions, csProcedures, csTypes}) {
        const TPascalElements* table = Context.Table(slot);
        if (table == nullptr) continue;
        for (const TAbsElement* e : table->Namesakes(name)) {
            const auto* rival = ElementAs<TAbsBaseElement>(e);
            if (rival == nullptr || rival->GetScope() != esInterfaced) continue;
            // A type's nested constant or type, or a scoped enumeration's value, is no name of the unit.
            if (const auto* typed = ElementAs<TAbsTypedElement>(e); typed != nullptr && typed->Outer != nullptr)
                continue;
            const auto* other = ElementAs<TAbsSubProg>(e);
            if (overloaded && other != nullptr && other->HasDirective(drOverload) && !SameParameters(routine, other))
                continue;
            // A type of another generic arity is another type (TFoo, TFoo<T>).
            if (const auto* t = ElementAs<TPascalType>(e);
                readType != nullptr && t != nullptr && t->GenericArity != readType->GenericArity)
                continue;
            // An alias of the same type (TFoo = UA.TFoo), constant or enumeration value (K = UA.K) is what
            // it stands for.
            if (meant == nullptr) meant = AliasedDeclaration(read);
            if (meant != nullptr && AliasedDeclaration(e) == meant) continue;
            modules.push_back(rival->GetModuleIndex());
        }
    }
}

void TCodeParser::LastPassEnded() {
    KeepEntriesOfUnreadText();
    if (!IsProgram && !IsLibrary && !IsPackage) KeepRebindingMoves();
}

void TCodeParser::KeepEntriesOfUnreadText() {
    if (Modules == nullptr) return;
    const bool own = Modules->SourceRead(ModuleIndex) != TSourceRead::Whole;
    auto keep = [&](const TStringList* uses, TDynPointerArray* marks, TUsesMark needed) {
        if (uses == nullptr || marks == nullptr) return;
        for (int i = 0; i < uses->Count() && i < marks->Count; ++i) {
            const int unit = static_cast<int>(uses->Object(i));
            if (unit < 0 || !Modules->HasModule(unit)) continue;
            const TSourceRead read = Modules->SourceRead(unit);
            if (read == TSourceRead::None || (!own && read != TSourceRead::Partly)) continue;
            const TUsesMark mark = reinterpret_cast<TUsesMark>((*marks)[i]);
            if (mark == 0 || (needed == 1 && mark == 2)) SetMark(marks, i, needed);
        }
    };
    keep(InterfaceUses, InterfaceUsesMarks, 1);
    if (!IsProgram && !IsLibrary && !IsPackage) keep(ImplementationUses, ImplementationUsesMarks, 2);
}

void TCodeParser::KeepRebindingMoves() {
    std::vector<const TAbsElement*>& reads = FFinder->InterfaceReads;
    FFinder->NoteInterfaceReads = false;
    const int count = InterfaceUses != nullptr && InterfaceUsesMarks != nullptr ? InterfaceUses->Count() : 0;
    auto markAt = [this](int i) {
        return i < InterfaceUsesMarks->Count ? reinterpret_cast<TUsesMark>((*InterfaceUsesMarks)[i]) : TUsesMark{0};
    };
    auto unitAt = [this](int i) { return static_cast<int>(InterfaceUses->Object(i)); };
    auto keep = [&](int entry, std::string_view name, int module, TKeepReason reason) {
        SetMark(InterfaceUsesMarks, entry, 1);
        if (Modules != nullptr) Modules->KeepInInterface(ModuleIndex, entry, name, module, reason);
    };
    int firstMoved = 0;
    while (firstMoved < count && markAt(firstMoved) != 2) ++firstMoved;
    if (firstMoved == count) reads.clear();
    // Each read once, in the order read: the first name read from an entry's unit names its reason.
    std::unordered_set<const TAbsElement*> seen;
    std::erase_if(reads, [&seen](const TAbsElement* read) { return !seen.insert(read).second; });
    std::vector<int> rivals;
    for (const TAbsElement* read : reads) {
        // Moved to the start of the implementation uses, an entry comes before every interface unit: it
        // re-binds a name read from a unit listed after it (the last entry of its module decides).
        const int module = read->GetModuleIndex();
        int decided = count - 1;
        while (decided > firstMoved && unitAt(decided) != module) --decided;
        // The units declaring a rival, looked for once per name read.
        bool rivalsRead = false;
        for (int i = firstMoved; i < decided; ++i) {
            const int unit = unitAt(i);
            if (markAt(i) != 2 || unit < 0 || unit == module) continue;
            if (!rivalsRead) {
                RivalModules(read, rivals);
                if (rivals.empty()) break;
                rivalsRead = true;
            }
            if (std::find(rivals.begin(), rivals.end(), unit) != rivals.end())
                keep(i, read->Name, module, TKeepReason::Rebind);
        }
    }
    // A unit whose interface is not read whole (its source or an include file of its interface not found)
    // may declare any name: moved past it, an entry may re-bind each name the implementation reads from
    // the entry's unit. Only units listed after the entry count.
    if (firstMoved < count && Modules != nullptr) {
        std::vector<int> unknownAfter(static_cast<std::size_t>(count), -1);
        for (int i = count - 1, unknown = -1; i > firstMoved; --i) {
            if (const int unit = unitAt(i); unit >= 0 && InterfaceUnread(Modules->SourceRead(unit))) unknown = i;
            unknownAfter[static_cast<std::size_t>(i - 1)] = unknown;
        }
        for (const TAbsElement* read : reads) {
            const int module = read->GetModuleIndex();
            int entry = count - 1;
            while (entry >= firstMoved && unitAt(entry) != module) --entry;
            if (entry < firstMoved || markAt(entry) != 2) continue;
            if (const int unknown = unknownAfter[static_cast<std::size_t>(entry)]; unknown >= 0)
                keep(entry, read->Name, unitAt(unknown), TKeepReason::PastUnknown);
        }
    }
    reads.clear();
}

TReferenceTag TCodeParser::LoopTag(TReferenceTag tag) const {
    if (!InLoop()) return tag;
    return static_cast<TReferenceTag>(tag <= 15 ? tag + 1 : tag + 16);
}

void TCodeParser::RecordBadCase(TAbsElement* element, std::string_view name) {
    if (!ReportDetails || name.empty() || element->Name == name || !FastSameText(element->Name, name)) return;
    if (TBadCaseArray* badCases = Context.BadCases()) badCases->Add(name, GetLocation(), element);
}

// A name read elsewhere than here (a pointer's base read where its type section ends).
void TCodeParser::RecordBadCaseAt(TAbsElement* element, std::string_view name, const TSourceLocation& at) {
    if (!ReportDetails || name.empty() || element->Name == name || !FastSameText(element->Name, name)) return;
    if (TBadCaseArray* badCases = Context.BadCases()) badCases->Add(name, at, element);
}

namespace {

bool ThroughClassReference(const TAbsElement* previous) { return DeclaredTypeKind(previous) == tkClassRef; }

}  // namespace

void TCodeParser::RecordUse(TAbsElement* element, std::string_view name, bool marked, TAbsElement* previous) {
    auto* e = ElementAs<TAbsBaseElement>(element);
    if (e == nullptr) return;
    // A call of an overloaded routine waits for its arguments. In statements the unit of the overload
    // chosen is marked when the call is resolved; elsewhere no argument list follows, and the unit of
    // the name found is marked now.
    if (e->HasDirective(drOverload)) {
        PushOverloadCall(static_cast<TAbsSubProg*>(e));
        if (ContextCode != 3 && !ProceduralConstant) MarkUnitUsed(e->GetModuleIndex());
        return;
    }
    if (IsSubProg(e) && !e->HasAttribute(eaImplemented) && ContextCode != 1 && Routines.Count == 0) return;
    const bool classRef = ThroughClassReference(previous);
    const bool isMarked = marked || InSizeOfArgs || AfterAddressOf ||
                          (IsObjectVariable(e) && (TokenKind == tkEquals || TokenKind == tkOperator));
    const TReferenceTag tag = classRef ? (isMarked ? rtClassRefMarkedRead : rtClassRefRead)
                                       : (isMarked ? rtMarkedRead : rtRead);
    e->AddTaggedReference(GetLocation(), LoopTag(tag));
    RecordBadCase(e, name);
    LastVariable = e;
    MarkUnitUsed(e->GetModuleIndex());
}

void TCodeParser::RecordFieldAccess(TAbsElement* element, std::string_view name, TAbsElement* previous) {
    auto* e = ElementAs<TAbsBaseElement>(element);
    if (e == nullptr) return;
    TReferenceTag tag = rtWritten;
    if (ThroughClassReference(previous))
        tag = rtClassRefWritten;
    else if (NextIsBooleanLiteral())
        tag = rtBooleanWritten;
    e->AddReference(GetLocation(), LoopTag(tag));
    RecordBadCase(e, name);
    // A record field written through its variable: the variable's read becomes a write.
    auto* variable = ElementAs<TPascalVariable>(LastVariable);
    if (ElementIs<TPascalRecordField>(e) && variable != nullptr &&
        (variable->DeclaredType == e->Owner ||
         (variable->DeclaredType != nullptr && variable->DeclaredType->GenericOf() == e->Owner)) &&
        variable->HasReferences()) {
        TSourceLocationArray& refs = variable->References.Use();
        const TSourceLocation last = refs[refs.Count - 1];
        const int old = refs.GetTag(refs.Count - 1);
        refs.DeleteLast();
        const TReferenceTag retag = old == rtReadInLoop ? rtWrittenInLoop
                                    : old == rtClassRefRead ? rtClassRefWritten
                                    : old == rtClassRefReadInLoop ? rtClassRefWrittenInLoop
                                                                   : rtWritten;
        variable->AddReference(last, retag);
        LastVariable = nullptr;
    }
    MarkUnitUsed(e->GetModuleIndex());
}

void TCodeParser::RecordVarArgument(TAbsElement* element, std::string_view name) {
    if (auto* e = ElementAs<TAbsBaseElement>(element)) {
        e->AddReference(GetLocation(), LoopTag(rtVarArgument));
        RecordBadCase(e, name);
        MarkUnitUsed(e->GetModuleIndex());
    }
}

void TCodeParser::RecordOutArgument(TAbsElement* element, std::string_view name) {
    if (auto* e = ElementAs<TAbsBaseElement>(element)) {
        e->AddReference(GetLocation(), LoopTag(rtOutArgument));
        RecordBadCase(e, name);
        MarkUnitUsed(e->GetModuleIndex());
    }
}

void TCodeParser::RecordArgument(TAbsElement* element, std::string_view name) {
    if (auto* e = ElementAs<TAbsBaseElement>(element)) {
        e->AddReference(GetLocation(), LoopTag(rtArgument));
        RecordBadCase(e, name);
        MarkUnitUsed(e->GetModuleIndex());
    }
}

void TCodeParser::RecordInheritedCall() {
    if (Routines.Count == 0) SyntaxError(24);
    TAbsSubProg* routine = CurrentRoutine();
    if (routine == nullptr) return;
    if (ElementIs<TPascalClassConstructor>(routine) || ElementIs<TPascalClassDestructor>(routine))
        routine->SetAttribute(eaInheritedCall, true);
    if (routine->Owner == nullptr) return;
    TOwnerChain chain(8, 8);
    CollectOwnerChain(routine->Owner, chain);
    TAbsBaseElement* lastTried = nullptr;
    TAbsBaseElement* inherited = FindInheritedMember(routine, chain, 1, Context, lastTried);
    if (inherited == nullptr) return;
    RecordUse(inherited, inherited->Name, false, nullptr);
    if (IsFunctionElement(inherited)) inherited->SetAttribute(eaResultUsed, true);
}

void TCodeParser::NoteWithTarget(const TAbsBaseElement* type) {
    if (type == nullptr || AncestryUnknown(type)) UnknownWithTarget = true;
}

void TCodeParser::RecordWithTarget(TAbsElement* target, TAbsElement* type) {
    // Only the target's own designator: not the names of its arguments, indexes or cast values.
    if (ExpressionDepth != PendingWith.ListDepth + 2) return;
    if (type == nullptr && IsTypeElement(target)) type = target;
    if (!PendingWith.Recorded) {
        PendingWith.Recorded = true;
        PendingWith.Location = GetLocation();
        PendingWith.Mark = FFinder->FrameMark();
    }
    PendingWith.Target = target;
    if (type != nullptr) PendingWith.Type = type;
}

void TCodeParser::FinishWithTarget(const TAbsBaseElement* type) {
    NoteWithTarget(type);
    TPendingWithTarget pending = std::exchange(PendingWith, TPendingWithTarget{});
    PendingWith.ListDepth = pending.ListDepth;
    // The type of the whole designator, after its last operation; where that is not known, the type of
    // the last element reached.
    TAbsElement* members = type != nullptr ? const_cast<TAbsBaseElement*>(type) : pending.Type;
    // A procedural value is called, once (with P^ do, with G() do of a G returning one): its result's members.
    if (TAbsBaseElement* result = ProceduralResult(members)) members = result;
    // A class reference opens its class, as the class's name does (with KA do Make: TKA.Make).
    if (const auto* reference = ElementAs<TPascalType>(AliasedType(ElementAs<TAbsBaseElement>(members)));
        reference != nullptr && reference->TypeKind == tkClassRef) {
        TAbsBaseElement* referenced = reference->Owner != nullptr ? reference->Owner : reference->ElementType;
        if (referenced != nullptr) members = AliasedType(referenced);
    }
    if (!pending.Recorded && members == nullptr) return;
    try {
        WithTargets.Push(pending.Target, members, WithDepth,
                         pending.Recorded ? pending.Location : GetLocation(),
                         pending.Recorded ? pending.Mark : FFinder->FrameMark());
    } catch (const EStackOverflow& e) {
        throw EOwnHandledError(std::string(e.what()) + " of with targets at " + PlaceText());
    }
}

TPascalType* TCodeParser::DeclareUnknownType(int typeKind, std::string_view name) {
    const TSourceLocation at = GetLocation();
    auto found = EarlyTypeReferences.find(name);
    if (found == EarlyTypeReferences.end()) found = EarlyTypeReferences.try_emplace(std::string(name)).first;
    found->second.At.push_back({0, at.Module, at.Line});
    TPascalElements* types = Context.Table(csTypes);
    if (types == nullptr) return nullptr;
    // One element per name without source, wherever the name is met first: the one name resolution
    // finds for it.
    if (auto* type = ElementAs<TPascalType>(types->FindWithoutSource(name))) {
        if (type->TypeKind == tkSimple) type->TypeKind = static_cast<TTypeKind>(typeKind);
        return type;
    }
    TPascalType* type = TakeType(name, NullLocation, Scope, typeKind);
    types->Add(type);
    return type;
}

// --- Declaration sections -----------------------------------------------------------------------

void TCodeParser::ParseLabelSection() {
    ContextCode = 1;
    NextToken();
    for (bool first = true; TokenKind != tkEndOfInput; first = false) {
        if (TokenKind == tkIdentifier || TokenKind == tkIntegerLiteral) {
            if (TokenKind == tkIdentifier && IsStrictReservedWord(TokenText)) {
                // Its labels may all stand in an include file not found.
                if (first && !TextReadWhole()) {
                    Advance = false;
                    ContextCode = 0;
                    return;
                }
                SyntaxError(157);
            }
            auto* label = new TPascalLabel(TokenText, Scope, GetLocation());
            if (TPascalElements* labels = Context.Table(csLabels))
                labels->Add(label);
            else
                delete label;
            if (Scope == esLocal && Routines.Count > 0) {
                CurrentFrame()->Labels.Append(label);
                label->EnclosingRoutine = CurrentRoutine();
            }
        } else if (TokenKind == tkSemicolon) {
            ContextCode = 0;
            return;
        } else if (TokenKind != tkComma) {
            SyntaxError(158);
        }
        NextToken();
    }
}

void TCodeParser::ParseConstSection(bool resourceString, TPascalType* owner) {
    ContextCode = 1;
    NextToken();
    // A section whose declarations all stand in an include file not found is empty.
    if (IsStrictReserved() && TextReadWhole()) SyntaxError(108);
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        if (TokenKind == tkIdentifier) {
            const int directive = GetDirectiveCode(TokenText);
            const bool visibility = owner != nullptr && (directive == kwPrivate || directive == kwProtected ||
                                                         directive == kwPublic || directive == kwPublished ||
                                                         directive == kwStrict || directive == kwAutomated);
            if (IsStrictReservedWord(TokenText) || visibility) {
                if (owner == nullptr) RequireSemicolonBeforeSectionEnd();
                Advance = false;
                ContextCode = 0;
                return;
            }
            TTokenKind next;
            std::string_view text;
            PeekToken(next, text);
            // A hint of the constant before it, unless the word is the name of a declaration.
            if ((directive == kwDeprecated || directive == kwExperimental) && next != tkEquals && next != tkColon) {
                if ((next == tkIdentifier && !IsReservedWord(text)) || next == tkString || next == tkCharLiteral)
                    NextToken();
            } else {
                ParseConstDeclaration(resourceString, owner);
            }
        } else if (TokenKind == tkLeftParen) {
            ParseValueExpression(nullptr, nullptr, false, false, false);
        } else if (TokenKind == tkLeftBracket) {
            ParseAttributes();
        } else {
            RefuseIllegalCharacter(258);
        }
        if (Advance) NextToken();
    }
    SyntaxError(109);
}

void TCodeParser::ParseConstDeclaration(bool resourceString, TPascalType* owner) {
    DeclaredNames.Clear();
    TPascalConstant* constant = TakeConstant(TokenText, GetLocation(), Scope, tkSimple);
    if (resourceString) constant->SetAttribute(eaResourceString, true);
    const bool local = Scope == esLocal && Routines.Count > 0;
    if (local) constant->EnclosingRoutine = CurrentRoutine();
    if (owner != nullptr) {
        constant->Outer = owner;
        constant->SetAttribute(eaNestedConstant, true);
        constant->SetVisibility(Visibility);
    }
    DeclaredNames.Add(constant->Name, reinterpret_cast<std::intptr_t>(constant));
    // A constant is declared after its value, a typed one after its type: the name in K = K + 1 is
    // another declaration's.
    const auto declare = [&] {
        if (TPascalElements* constants = Context.Table(csConstants)) constants->Add(constant);
        if (local) CurrentFrame()->Constants.Append(constant);
    };
    NextToken();
    if (TokenKind == tkEquals) {
        ParseValueExpression(constant, nullptr, false, false, false);
        declare();
    } else if (TokenKind == tkColon) {
        if (resourceString) SyntaxError(106);
        ParseType(constant);
        if (Advance) NextToken();
        // A word after the type and its directives is no part of the declaration.
        if (TokenKind == tkIdentifier && !IsReservedWord(TokenText)) SyntaxError(107, "\"=\" expected after the type");
        declare();
        if (TokenKind == tkEquals)
            ParseValueExpression(constant, constant->DeclaredType ? constant->DeclaredType : constant->ElementType,
                                 false, false, false);
    } else {
        SyntaxError(107);
    }
}

void TCodeParser::ParseValueExpression(TAbsElement* target, TAbsElement* type, bool directiveMode, bool stopAtColon,
                                       bool stopAtComma, bool fromCurrent, TAbsBaseElement** valueType) {
    auto* typed = ElementAs<TAbsTypedElement>(target);
    // Only an untyped target takes its kind from the literals (a typed array constant keeps its own).
    if (typed != nullptr && (typed->DeclaredType != nullptr || typed->TypeKind != tkSimple)) typed = nullptr;
    auto* expected = ElementAs<TAbsTypedElement>(type);
    if (expected != nullptr && expected->TypeKind == tkClassRef) expected = nullptr;
    // An untyped constant is of the type of its value (K = eB, K = Succ(eA), K = 'a', K = S + 'x'): its
    // members are looked up there (K.Name reaches an enumeration's helper).
    auto* constant = ElementAs<TPascalConstant>(target);
    struct TConstantType {
        TCodeParser& Parser;
        TPascalConstant* Constant;
        TAbsBaseElement** ValueType;
        TExpressionType Types;
        int Tokens = 0;
        bool OneCharacter = false;  // the first token is a text literal of one character
        TPascalConstant* Named = nullptr;  // the constant that the first token's name alone reaches
        ~TConstantType() {
            TAbsBaseElement* type = Types.Result();
            // A constant of one character ('a') is a Char to Free Pascal; Delphi may read it as a string.
            if (Constant != nullptr && OneCharacter && Tokens == 1)
                type = Parser.EitherType(type, Parser.StringType());
            if (Constant != nullptr && Constant->CreatedClass == nullptr) Constant->CreatedClass = ElementAs<TPascalType>(type);
            // Another constant's name alone: this one stands for it (a resource string is one of its own).
            if (Constant != nullptr && Named != nullptr && Tokens == 1 && !Constant->HasAttribute(eaResourceString))
                Constant->Aliased = Named->Aliased != nullptr ? Named->Aliased : Named;
            if (ValueType != nullptr) *ValueType = type;
        }
    } value{*this, constant != nullptr && !constant->IsTyped() ? constant : nullptr, valueType, TExpressionType(*this)};
    TExpressionType& types = value.Types;
    TAbsElement* callee = nullptr;  // a routine or type before its "("
    int depth = 0;
    // Where an operand may stand a directive word is a name (name, read, platform); after an
    // operand it ends the value or is a hint.
    bool operand = true;
    if (!fromCurrent) NextToken();
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        TAbsElement* const before = std::exchange(callee, nullptr);
        const bool operandHere = std::exchange(operand, false);
        if (TokenKind == tkCaret && (operandHere || PrevTokenKind == tkString)) ReadControlCharacter();
        switch (TokenKind) {
        case tkIdentifier: {
            Keyword = ReservedCode(TokenText);
            if (Keyword == kwString) {
                // string.Empty: a member of the string type.
                TTokenKind next;
                std::string_view text;
                PeekToken(next, text);
                if (next == tkDot) Keyword = kwNone;
            }
            if (Keyword != kwNone) {
                operand = Keyword != kwNil;
                if (Keyword == kwNil)
                    types.Neutral();
                else
                    types.Operator(OperatorOfToken());
                if (Keyword == kwLibrary) {
                    if (TargetVersion >= 6) SetDirectiveOnNames(drLibrary);
                } else if (Keyword != kwAnd && Keyword != kwDiv && Keyword != kwIn && Keyword != kwMod &&
                           Keyword != kwNil && Keyword != kwNot && Keyword != kwOr && Keyword != kwShl && Keyword != kwShr &&
                           Keyword != kwString && Keyword != kwXor) {
                    Advance = false;
                    return;
                }
                break;
            }
            if (!operandHere) {
                const int code = GetDirectiveCode(TokenText);
                if (code == kwDeprecated || code == kwExperimental || code == kwPlatform) {
                    SetDirectiveOnNames(code == kwDeprecated     ? drDeprecated
                                        : code == kwExperimental ? drExperimental
                                                                 : drPlatform);
                    if (code == kwDeprecated) {
                        TTokenKind next;
                        std::string_view text;
                        PeekToken(next, text);
                        if ((next == tkIdentifier && !IsReservedWord(text)) || next == tkString || next == tkCharLiteral)
                            NextToken();
                    }
                    break;
                }
                if (directiveMode && (code == kwName || code == kwRead || code == kwWrite || code == kwIndex) &&
                    depth == 0) {
                    Advance = false;
                    return;
                }
            }
            {
                // The expected type qualifies the field names of a record constant ("F: 1"); any
                // other name is looked up as written.
                TTokenKind next;
                std::string_view text;
                PeekToken(next, text);
                // A typed constant's procedural value: an overloaded routine named alone is of its type.
                const auto* declared = value.Tokens == 0 && ContextCode != 3 && type != nullptr
                                           ? ElementAs<TAbsTypedElement>(AliasedType(ElementAs<TAbsBaseElement>(type)))
                                           : nullptr;
                const bool procedural = declared != nullptr && declared->TypeKind == tkProcedure;
                const bool outer = std::exchange(ProceduralConstant, procedural);
                TAbsElement* named = ParseDesignator(false, stopAtColon ? GeneralKinds : TKindSet{},
                                                     next == tkColon ? expected : nullptr, nullptr, -1, nullptr);
                ProceduralConstant = outer;
                if (auto* routine = ElementAs<TAbsSubProg>(named); procedural && routine != nullptr &&
                                                                   routine->HasDirective(drOverload))
                    ResolveProceduralConstant(routine, TokenKind == tkSemicolon ? type : nullptr);
                if (TokenKind == tkLeftParen && (ElementIs<TAbsSubProg>(named) || IsTypeElement(named))) {
                    callee = named;
                } else {
                    types.Operand(ValueRead, IsUntypedConstant(named));
                    if (auto* constant =
                            value.Constant != nullptr && value.Tokens == 0 ? ElementAs<TPascalConstant>(named) : nullptr;
                        constant != nullptr && constant != target &&
                        (IsUntypedConstant(constant) || constant->HasAttribute(eaEnumConstant)))
                        value.Named = constant;
                }
                // The designator ends before a word after its operator (K + Name).
                operand = PrevTokenKind == tkOperator && TokenKind == tkIdentifier;
            }
            Advance = false;
            break;
        }
        case tkString:
        case tkCharLiteral:
            JoinLiteralParts();
            if (typed != nullptr && typed->TypeKind == tkSimple) typed->TypeKind = tkLongString;
            if (value.Tokens == 0 && TokenKind == tkString && TokenText.size() == 1) value.OneCharacter = true;
            types.Operand(LiteralType(), true);
            break;
        case tkIntegerLiteral:
            if (typed != nullptr) typed->TypeKind = tkInteger;
            types.IntegerOperand(LiteralType(), IntegerLiteralOperand());
            break;
        case tkReal:
            if (typed != nullptr) typed->TypeKind = tkFloat;
            types.Operand(LiteralType());
            break;
        case tkColon:
            if (stopAtColon) return;
            operand = true;
            break;
        case tkEquals:
        case tkRange:
        case tkOperator:
        case tkAt:
            types.Operator(OperatorOfToken());
            if (TokenKind == tkAt) types.Operand(nullptr);
            operand = true;
            break;
        case tkLeftParen:
        case tkLeftBracket:
            operand = true;
            ++depth;
            if (TokenKind == tkLeftBracket)
                types.OpenSet();
            else
                types.Open(before);
            break;
        case tkRightParen:
        case tkRightBracket:
            if (depth == 0) {
                Advance = false;
                return;
            }
            --depth;
            types.Close(true);
            break;
        case tkCaret:
            NextToken();
            if (TokenKind == tkEndOfInput) SyntaxError(110);
            if (TokenKind != tkLeftBracket && TokenKind != tkRightBracket && TokenKind != '\\') Advance = false;
            break;
        case tkSemicolon:
            if (depth == 0) {
                Advance = false;
                return;
            }
            break;
        case tkComma:
            if (stopAtComma) return;
            types.Comma();
            operand = true;
            break;
        default:
            SyntaxError(111);
        }
        ++value.Tokens;
        if (Advance) NextToken();
    }
}

// A local section ends at a strict reserved word (a nested routine's heading, another section, the
// body) only after the ";" of its last declaration: the compilers stop at that word without it.
void TCodeParser::RequireSemicolonBeforeSectionEnd() {
    if (Scope == esLocal && Routines.Count > 0 && PrevTokenKind != tkSemicolon && TextReadWhole())
        SyntaxError(6, "\";\" expected");
}

void TCodeParser::ParseVarSection(bool threadVar) {
    ContextCode = 1;
    NextToken();
    if (IsStrictReserved() && TextReadWhole()) SyntaxError(254);
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        if (TokenKind == tkIdentifier) {
            if (IsStrictReservedWord(TokenText)) {
                RequireSemicolonBeforeSectionEnd();
                Advance = false;
                ContextCode = 0;
                return;
            }
            ParseVarDeclaration(threadVar);
        } else if (TokenKind == tkLeftBracket) {
            ParseAttributes();
        } else if (TokenKind != tkSemicolon) {
            RefuseIllegalCharacter(255);
            SyntaxError(255);
        }
        if (Advance) NextToken();
    }
    SyntaxError(256);
}

void TCodeParser::ParseVarDeclaration(bool threadVar) {
    DeclaredNames.Clear();
    TPascalVariable* last = nullptr;
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        if (TokenKind == tkIdentifier) {
            TPascalVariable* variable = TakeVariable(TokenText, GetLocation(), Scope);
            if (TPascalElements* variables = Context.Table(csVariables)) variables->Add(variable);
            if (threadVar) variable->SetAttribute(eaThreadVar, true);
            if (Scope == esLocal && Routines.Count > 0) {
                CurrentFrame()->Variables.Append(variable);
                variable->EnclosingRoutine = CurrentRoutine();
            }
            DeclaredNames.Add(variable->Name, reinterpret_cast<std::intptr_t>(variable));
            last = variable;
            // A name is followed by "," and the next name, or by ":": anything else (a stray word, a
            // missing ":") is named at the name, before the rest of the module is taken for names.
            const std::int32_t nameLine = TokenLine;
            const bool escaped = !TokenText.empty() && TokenText.front() == '&';
            NextToken();
            if (TokenKind != tkComma && TokenKind != tkColon) {
                TokenText = escaped ? "&" + variable->Name : variable->Name;
                TokenLine = nameLine;
                TokenKind = tkIdentifier;
                SyntaxError(255, "\":\" expected after the name");
            }
            if (TokenKind == tkComma) {
                NextToken();
                if (TokenKind != tkIdentifier || ReservedCode(TokenText) != kwNone)
                    SyntaxError(255, "a name expected after \",\"");
            }
            Advance = false;
        } else if (TokenKind == tkColon) {
            TAbsElement* type = ParseType(nullptr);
            auto initialValue = [&] {
                if ((Scope != esInterfaced && Scope != esGlobal) || TargetVersion < 2 || threadVar) SyntaxError(251);
                ParseValueExpression(last, type, true, false, false);
                if (last == nullptr) SyntaxError(250);
                RecordFieldAccess(last, {}, nullptr);
                Advance = false;
            };
            if (TokenKind == tkEquals) {
                initialValue();
                return;
            }
            if (TokenKind == tkIdentifier && GetDirectiveCode(TokenText) == kwAbsolute) {
                if (threadVar) SyntaxError(252);
                ParseAbsolute();
            }
            ParseHints(nullptr);
            if (TokenKind == tkEquals) initialValue();
            Advance = false;
            return;
        }
        if (Advance) NextToken();
    }
    SyntaxError(253);
}

void TCodeParser::ParseAbsolute() {
    if (TargetVersion == 8 || TargetVersion == 10 || TargetVersion == 12 || TargetVersion == 14) SyntaxError(73);
    SetDirectiveOnNames(drAbsolute);
    DeclaredNames.Clear();
    NextToken();
    if (TokenKind == tkIntegerLiteral) {
        NextToken();
        if (TokenKind == tkColon) {
            NextToken();
            NextToken();
        }
    } else if (TokenKind == tkIdentifier) {
        ParseDesignator(false, {}, nullptr, nullptr, -1, nullptr);
    } else {
        SyntaxError(74);
    }
    Advance = false;
}

bool TCodeParser::TryAbsolute() {
    if (TokenKind != tkIdentifier || GetDirectiveCode(TokenText) != kwAbsolute) return false;
    ParseAbsolute();
    return true;
}

void TCodeParser::ParseExportsSection() {
    if (Scope == esLocal) SyntaxError(88);
    for (;;) {
        NextToken();
        if (IsStrictReserved()) SyntaxError(90);
        TAbsElement* routine = nullptr;
        if (TokenKind != tkLeftParen) {
            routine = ParseDesignator(false, {}, nullptr, nullptr, -1, nullptr);
            SetDirective(routine, drExported);
        }
        bool nameSeen = false, residentSeen = false;
        for (;;) {
            Advance = true;
            if (TokenKind == tkEndOfInput) SyntaxError(90);
            if (TokenKind == tkIdentifier) {
                ParseExportsOption(routine, nameSeen, residentSeen);
            } else if (TokenKind == tkLeftParen) {
                RequireTarget(4);
                ReadParenText();
                Advance = true;
            } else if (TokenKind == tkSemicolon) {
                return;
            } else if (TokenKind == tkComma) {
                break;
            } else {
                SyntaxError(89);
            }
            if (Advance) NextToken();
        }
    }
}

void TCodeParser::ParseExportsOption(TAbsElement* routine, bool& nameSeen, bool& residentSeen) {
    switch (GetDirectiveCode(TokenText)) {
    case kwDelayed:
        SetDirective(routine, drDelayed);
        Advance = true;
        break;
    case kwIndex:
        if (nameSeen) SyntaxError(25);
        ParseValueExpression(nullptr, nullptr, true, false, true);
        SetDirective(routine, drIndex);
        if (TokenKind == tkComma) Advance = false;
        break;
    case kwName:
        if (residentSeen) SyntaxError(26);
        nameSeen = true;
        ParseValueExpression(nullptr, nullptr, true, false, true);
        SetDirective(routine, drName);
        if (TokenKind == tkComma) Advance = false;
        break;
    case kwResident:
        residentSeen = true;
        SetDirective(routine, drResident);
        Advance = true;
        break;
    default:
        SyntaxError(27);
    }
}

}  // namespace vordin
