// Member routine headings inside type bodies: parameters, result types, method directives.
#include <memory>

#include "PCodPars.h"
#include "PObjPool.h"
#include "PUtilCla.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

// Reads the headings of routines declared in type bodies, together with parameter lists and result
// types. ParseMethodHeading creates the member through NewMember, then loops over the tokens,
// handing parameters, result type and directives to their own parsers, and at the end ties the
// member to ancestor overloads and interface methods. The parsers share one current token: Advance
// tells a loop whether to step past it or look at it again, so a handler that has already read on
// must clear it. DeclaredNames holds the names of the parameter group being read and is emptied
// before each group.
template <typename T>
T* AddTo(TPascalElements* table, T* element) {
    if (table) table->Add(element);
    return element;
}

// Elements that their table owns: freed here when the context has no such table.
template <typename T>
T* AddOwned(TPascalElements* table, std::unique_ptr<T> element) {
    // The null goes back through NewMember to ParseMethodHeading, which then stops before it reads
    // parameters or directives.
    if (!table) return nullptr;
    T* e = element.release();
    table->Add(e);
    return e;
}

// Guards the cast to TAbsPascalFunction in ParseMethodHeading: a colon after a kind not listed
// here, such as a procedure or a constructor, is error 92. A kind added here must be created as a
// function element.
bool HasResultType(int kind) {
    return kind == ekMethodFunction || kind == ekRecordFunction || kind == ekClassOperator ||
           kind == ekRecordOperator || kind == ekDispInterfaceFunction || kind == ekInterfaceFunction;
}

}  // namespace

// Takes name and location from the current token, so the caller must have put the member's name
// there. TakeMember is asked first; the interface and dispinterface kinds it does not supply are
// made below, and a null result means no member at all.
TAbsSubProg* TCodeParser::NewMember(int memberKind) {
    const std::string& name = TokenText;
    const TSourceLocation l = GetLocation();
    const bool cm = ClassMember;
    int slot = 0;
    if (TAbsSubProg* member = TakeMember(memberKind, name, l, Scope, cm, Visibility, slot)) {
        // The table is the one TakeMember reports in slot. Without such a table the member is
        // still returned, unlike the owned kinds below.
        AddTo(Context.Table(slot), member);
        // Operators leave the class-member flag for the heading that follows.
        if (memberKind != ekClassOperator && memberKind != ekRecordOperator) ClassMember = false;
        return member;
    }
    switch (memberKind) {
    // Both dispinterface kinds share one table, while functions and procedures of interfaces have
    // one each.
    case ekDispInterfaceFunction:
        return AddOwned(Context.Table(csDispInterfaceMethods),
                        std::make_unique<TPascalDispInterfaceFunction>(name, Scope, l));
    case ekDispInterfaceProcedure:
        return AddOwned(Context.Table(csDispInterfaceMethods),
                        std::make_unique<TPascalDispInterfaceProcedure>(name, Scope, l));
    case ekInterfaceFunction:
        return AddOwned(Context.Table(csInterfaceFunctions), std::make_unique<TPascalInterfaceFunction>(name, Scope, l));
    case ekInterfaceProcedure:
        return AddOwned(Context.Table(csInterfaceProcedures),
                        std::make_unique<TPascalInterfaceProcedure>(name, Scope, l));
    default:
        return nullptr;
    }
}

// Reads from the routine's name to the end of its last directive. A normal heading ends with
// Advance false, on the first token that does not belong to it; a resolution clause ends with
// Advance true. The owner may be null.
void TCodeParser::ParseMethodHeading(int memberKind, TPascalType* owner) {
    TGenericScope generics(*this);
    DeclaredNames.Clear();
    ExpectIdentifier();
    // Everything about the name is saved before the next token is read, because that token decides
    // whether the name is a new member or an interface.
    const std::string name = TokenText;
    const TTokenKind nameKind = TokenKind;
    const std::int32_t nameLine = TokenLine;
    const TSourceLocation nameAt = GetLocation();
    NextToken();

    // "procedure IFoo.Bar = Baz;": the interface is a type name read where the clause stands.
    auto resolutionClause = [&](int arity) {
        // A resolution clause makes sense only for a plain function or procedure of a type that
        // lists interfaces.
        if (!owner || owner->Interfaces.Empty() || (memberKind != ekMethodFunction && memberKind != ekMethodProcedure))
            SyntaxError(91);
        int kind = 0;
        TAbsElement* withTarget = nullptr;
        // The parser is already past the interface's name, so the lookup is given the saved nameAt
        // instead of the current position.
        auto* implemented = ElementAs<TAbsBaseElement>(FFinder->FindIdentifier(
            name, false, false, arity, -1, TypeKinds, nullptr, -1, nameAt, false, true, kind, withTarget));
        // An interface that is not found has no use to record, but the resolution is still added
        // under its written name.
        if (implemented) RecordTypeUse(implemented, name);
        ExpectIdentifier();
        // Copied before the parser moves on: in "procedure IFoo.Bar = Baz;" name is IFoo, method
        // is Bar, and TokenText is Baz by the time the resolution is added.
        const std::string method = TokenText;
        ExpectToken(tkEquals);
        ExpectIdentifier();
        AddMethodResolution(owner, name, implemented, memberKind, TokenText, method);
        ExpectSemicolon();
        Advance = true;
    };
    if (TokenKind == tkDot) {
        resolutionClause(0);
        return;
    }
    // The type arguments of a generic interface (IFoo<TItem>.Bar = Baz) are type references.
    if (TokenKind == tkOperator && TokenText == "<" && TokenAfterGenericArguments() == tkDot) {
        // The number of arguments goes into the lookup, so that IFoo<TItem> is searched with arity
        // 1 and not as a plain IFoo.
        const int arity = ParseGenericArgs();
        NextToken();
        resolutionClause(arity);
        return;
    }

    // The member takes the name's place and line; the token after the name becomes current again.
    const TTokenKind afterKind = TokenKind;
    const std::int32_t afterLine = TokenLine;
    std::string afterText = TokenText;
    TokenKind = nameKind;
    TokenLine = nameLine;
    TokenText = name;
    TAbsSubProg* member = NewMember(memberKind);
    // The restore comes before the null test, so the caller does not find the name as current
    // token when no member was made.
    TokenKind = afterKind;
    TokenLine = afterLine;
    TokenText = std::move(afterText);
    if (!member) return;
    member->Owner = owner;
    // A constructor yields its owner. The type is set here because a colon after a constructor is
    // refused below.
    if (memberKind == ekConstructor || memberKind == ekRecordConstructor)
        static_cast<TAbsPascalFunction*>(member)->ResultType = owner;
    NoteVisibility(owner);

    for (;;) {
        Advance = true;
        switch (TokenKind) {
        case tkEndOfInput:
            return;
        case tkIdentifier:
            // A directive may follow the heading with no semicolon between, as in "procedure Foo
            // stdcall;". Advance is false, so the semicolon that ends the directive stays current
            // and the next turn handles it as the heading's own.
            if (IsReservedWord(TokenText)) SyntaxError(95);
            Advance = false;
            if (!ParseMethodDirective(member)) {
                KeepAncestorOverloads(member);
                LinkInterfaceMethod(owner, member);
                return;
            }
            break;
        case tkColon:
            if (!HasResultType(memberKind)) SyntaxError(92);
            ParseResultType(static_cast<TAbsPascalFunction*>(member));
            break;
        case tkLeftParen:
            // Returns on the closing parenthesis with Advance true, so the step at the end of the
            // loop moves past it.
            ParseParamList(member, false);
            break;
        case tkSemicolon:
            // Each turn starts on a semicolon or the end of an attribute and looks at what
            // follows. The first identifier that is neither a directive nor "inline" ends the
            // heading and stays current for the caller.
            for (;;) {
                NextToken();
                if (TokenKind != tkIdentifier) {
                    if (TokenKind != tkLeftBracket) SyntaxError(94);
                    ParseAttributes();
                    continue;
                }
                if (ParseMethodDirective(member)) continue;
                // ParseMethodDirective has no case for "inline", so it is handled here, with its
                // version check.
                if (!TokenIs("inline")) break;
                if (TargetVersion < 9) SyntaxError(93);
                SetDirective(member, drInline);
                ExpectSemicolon();
            }
            Advance = false;
            // Must wait until the directives are read, since it tests the override and overload
            // bits they set.
            KeepAncestorOverloads(member);
            LinkInterfaceMethod(owner, member);
            return;
        case tkDot:
            resolutionClause(member->GenericArity);
            return;
        case tkOperator:
            if (TokenText != "<") SyntaxError(96);
            ParseGenericParams(member, true);
            break;
        default:
            SyntaxError(96);
        }
        if (Advance) NextToken();
    }
}

// Handles one directive with its value, if it has one. False means that the word is no method
// directive and that nothing was consumed or set.
bool TCodeParser::ParseMethodDirective(TAbsSubProg* member) {
    const auto* owner = ElementAs<TPascalType>(member->Owner);
    // Without an owner type the kind is tkSimple, so directives that need a class, object or
    // record are refused while calling conventions still pass.
    const int k = owner ? owner->TypeKind : tkSimple;
    const bool classLike = k == tkClass || k == tkObject || k == tkRecordWithMethods;
    const bool disp = k == tkDispInterface;
    // Class constructors and class destructors take no calling convention; the cases below test
    // this flag.
    const bool structor = member->HasAttribute(eaClassMethod) &&
                          (ElementIs<TPascalClassConstructor>(member) || ElementIs<TPascalClassDestructor>(member));
    auto set = [&](int bit) {
        SetDirective(member, bit);
        ExpectSemicolon();
    };
    // For directives followed by an expression, as in "dispid 5;". The value is stepped over, not
    // kept.
    auto value = [&](int bit) {
        SetDirective(member, bit);
        StepOverValue(false, false);
    };
    // Runs with the semicolon of "override;" or "virtual;" current and peeks at the word after it.
    // The word is consumed only if it is "final"; any other directive is left for the next call.
    auto finalAfter = [&] {
        if (TargetVersion < 8) return;
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        if (kind == tkIdentifier && FastSameText(text, "final")) {
            NextToken();
            set(drFinal);
        }
    };
    switch (GetDirectiveCode(TokenText)) {
    case kwAbstract:
        if (!classLike) SyntaxError(43);
        // The order of directives counts: "virtual; abstract;" passes, while "abstract; virtual;"
        // is error 42 because no virtual bit is set yet.
        if (!member->HasDirective(drVirtual) && !member->HasDirective(drDynamic) && !member->HasDirective(drOverride))
            SyntaxError(42);
        // One abstract method marks its whole type as abstract.
        if (member->Owner) SetDirective(member->Owner, drAbstract);
        set(drAbstract);
        break;
    case kwCdecl:
        if (disp) SyntaxError(30);
        if (structor) SyntaxError(29);
        set(drCdecl);
        break;
    case kwDeprecated: {
        SetDirective(member, drDeprecated);
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        // The message is optional: "deprecated 'text';" steps onto the string first, "deprecated;"
        // goes straight to the semicolon. An identifier is taken too, as the message may be a
        // named constant.
        if (kind == tkIdentifier || kind == tkString || kind == tkCharLiteral) NextToken();
        ExpectSemicolon();
        break;
    }
    case kwDispid:
        if (!disp && k != tkInterface) SyntaxError(31);
        value(drDispId);
        break;
    case kwDynamic:
        // Narrower than classLike: objects and records with methods are refused as well.
        if (k != tkClass) SyntaxError(33);
        set(drDynamic);
        break;
    case kwExperimental:
        set(drExperimental);
        break;
    case kwExport:
        set(drExport);
        break;
    case kwLibrary:
        set(drLibrary);
        break;
    case kwLocal:
        if (Scope == esInterfaced) SyntaxError(49);
        set(drLocal);
        break;
    case kwMessage:
        if (disp) SyntaxError(34);
        value(drMessage);
        break;
    case kwOverload:
        if (disp) SyntaxError(35);
        Overloads.Add(member);
        set(drOverload);
        break;
    case kwOverride:
        if (!classLike) SyntaxError(36);
        set(drOverride);
        finalAfter();
        break;
    case kwPascal:
        if (disp) SyntaxError(38);
        if (structor) SyntaxError(37);
        set(drPascal);
        break;
    case kwPlatform:
        set(drPlatform);
        break;
    case kwRegister:
        if (disp) SyntaxError(39);
        set(drRegister);
        break;
    case kwReintroduce:
        if (!classLike) SyntaxError(41);
        // Here too the order counts: "reintroduce; virtual;" passes, "virtual; reintroduce;" is
        // error 40.
        if (member->HasDirective(drVirtual) || member->HasDirective(drDynamic)) SyntaxError(40);
        set(drReintroduce);
        break;
    case kwSafecall:
        if (disp) SyntaxError(45);
        if (structor) SyntaxError(44);
        set(drSafecall);
        break;
    case kwStatic:
        set(drStatic);
        break;
    case kwStdcall:
        if (disp) SyntaxError(47);
        if (structor) SyntaxError(46);
        set(drStdcall);
        break;
    case kwVarargs:
        set(drVarargs);
        break;
    case kwVirtual:
        if (!classLike) SyntaxError(48);
        if (k == tkClass) {
            set(drVirtual);
            finalAfter();
        } else {
            value(drVirtual);  // a method index in an object or record
            Advance = true;
        }
        break;
    default:
        return false;
    }
    return true;
}

// Starts on the opening bracket and normally returns on the matching closing one. The routine may
// be null, for a procedural type or a signature.
void TCodeParser::ParseParamList(TAbsSubProg* routine, bool overloadMode, bool local) {
    // Decided once, before the first parameter is appended, because the count grows during the
    // loop. A routine that already has parameters is having its heading read again and gets no
    // second set.
    const bool create = routine && routine->GetParamCount() == 0;
    // Cuts ListParameters back to its earlier length on every way out, so a list nested in a
    // parameter's type removes its own entries and keeps those of the list around it.
    struct TListScope {
        std::vector<const TAbsElement*>& Parameters;
        std::size_t Outer;
        ~TListScope() { Parameters.resize(Outer); }
    } scope{ListParameters, ListParameters.size()};
    NextToken();
    if (ReportDetails && TokenKind == tkRightParen)
        if (TSourceLocationArray* empty = Context.Locations(csEmptyParamLists)) empty->Add(GetLocation(), 0);
    // Depth starts at 1 for the bracket already read. The counter runs on across groups: in "(A,
    // B: Integer; C: string)" C has position 2.
    int kind = pkValue, depth = 1, counter = 0;
    for (;;) {
        Advance = true;
        if (TokenKind == tkEndOfInput) SyntaxError(170);
        // After const, var or out a parameter name or an attribute must follow.
        if (kind != pkValue && TokenKind != tkIdentifier && TokenKind != tkLeftBracket) SyntaxError(168);
        switch (TokenKind) {
        case tkIdentifier:
            if (IsStrictReserved()) {
                const int code = ReservedCode(TokenText);
                if (code == kwConst) {
                    kind = pkConst;
                } else if (code == kwVar) {
                    kind = pkVar;
                } else {
                    // Another reserved word ends the list and stays current for the caller.
                    Advance = false;
                    return;
                }
                break;
            }
            // "out" is not reserved and may itself be a name. In "(out X: T)" an identifier
            // follows, so it is a modifier; in "(Out: T)" or "(Out, B: T)" it is the parameter.
            // After const or var it is taken as a name without peeking.
            if (kind == pkValue && GetDirectiveCode(TokenText) == kwOut) {
                TTokenKind next;
                std::string_view text;
                PeekToken(next, text);
                if (next != tkColon && next != tkComma) {
                    kind = pkOut;
                    break;
                }
            }
            ParseParamGroup(create, overloadMode, counter, kind, routine, local);
            // A modifier covers one group only: in "(var A: T; B: T)" B is a value parameter.
            kind = pkValue;
            break;
        case tkLeftParen:
            ++depth;
            break;
        case tkRightParen:
        case tkRightBracket:
            if (--depth == 0) {
                if (create) routine->EndLocation = GetLocation();
                return;
            }
            break;
        case tkLeftBracket:
            ParseAttributes();
            break;
        case tkSemicolon:
            break;
        default:
            SyntaxError(169);
        }
        if (Advance) NextToken();
    }
}

// With a null routine and overloadMode on, each parameter is appended to HeadingParams. Those from
// the starting count onwards belong to this signature; cutting the list back afterwards leaves the
// entries of an outer heading untouched.
void TCodeParser::ParseSignatureParams(TAbsSubProg* signature) {
    // Read as an implementation heading's are, into HeadingParams: in no table and no frame.
    const int from = HeadingParams.Count;
    ParseParamList(nullptr, true);
    for (int i = from; i < HeadingParams.Count; ++i)
        signature->Parameters.Use().Append(static_cast<TPascalParameter*>(HeadingParams[i]));
    HeadingParams.Count = from;
    DeclaredNames.Clear();  // as a list read for no routine leaves it
}

// Reads one group such as "A, B: T = 1", up to a semicolon or closing bracket. The branches for a
// name decide whether a parameter is created and where it is entered, or whether one declared
// earlier is brought into the frame.
void TCodeParser::ParseParamGroup(bool create, bool overloadMode, int& counter, int paramKind,
                                  TAbsSubProg* routine, bool local) {
    DeclaredNames.Clear();
    bool typed = false, afterName = false;
    TAbsElement* last = nullptr;
    for (;;) {
        Advance = true;
        // Two names with nothing between them are an error when parameters are being created; a
        // comma resets the flag.
        const bool nameBefore = afterName;
        afterName = false;
        switch (TokenKind) {
        case tkEndOfInput:
            SyntaxError(167);
            break;
        case tkIdentifier: {
            if (create && nameBefore) SyntaxError(166);
            if (IsStrictReserved()) break;  // "const" of "array of const"
            TPascalParameter* p = nullptr;
            // A parameter in no frame is in ListParameters while its list is read.
            if (create) {
                p = AddTo(Context.Table(csParameters), TakeParameter(TokenText, GetLocation(), Scope, paramKind));
                if (routine) {
                    p->EnclosingRoutine = routine;
                    routine->Parameters.Use().Append(p);
                }
                if (Routines.Count > 0)
                    CurrentFrame()->Parameters.Append(p);
                else
                    ListParameters.push_back(p);
            } else if (overloadMode) {
                p = TakeParameter(TokenText, GetLocation(), Scope, paramKind);
                HeadingParams.Append(p);
                ListParameters.push_back(p);
            } else if (local && Routines.Count > 0) {
                // Such a parameter gets local scope and goes into the frame only, not into the
                // csParameters table.
                p = TakeParameter(TokenText, GetLocation(), esLocal, paramKind);
                p->EnclosingRoutine = CurrentRoutine();
                CurrentFrame()->Parameters.Append(p);
            } else if (routine != nullptr && Routines.Count > 0 && CurrentRoutine() == routine) {
                // The heading of a routine declared earlier: its parameter comes into scope.
                if (counter < routine->GetParamCount())
                    CurrentFrame()->Parameters.Append(routine->GetParam(counter));
            } else if (!routine) {
                // A procedural type's without a signature of its own (of a variable or a field).
                ListParameters.push_back(TakeParameter(TokenText, GetLocation(), Scope, paramKind));
            }
            // p is still null when an earlier parameter was reused or the list has no signature,
            // so defaults and untyped kinds are not written to those.
            if (p) {
                // The element travels as an integer beside its name; MarkUntypedParams casts it
                // back.
                DeclaredNames.Add(p->Name, reinterpret_cast<std::intptr_t>(p));
                last = p;
            }
            // Counts each name even when nothing was created, because it is the index into the
            // parameters of a routine declared earlier.
            ++counter;
            afterName = true;
            break;
        }
        case tkColon:
            ParseParamType();
            typed = true;
            // The type parser has already moved to the token after the type, which the next turn
            // must see.
            Advance = false;
            break;
        case tkEquals:
            RequireTarget(4);
            if (last) last->SetAttribute(eaHasDefault, true);
            StepOverValue(false, false);
            Advance = false;
            break;
        case tkRightParen:
        case tkRightBracket:
            if (!typed) MarkUntypedParams(paramKind);
            // The bracket is left for ParseParamList, which needs it to count its depth. After a
            // semicolon Advance stays true instead, and the list steps over it.
            Advance = false;
            return;
        case tkSemicolon:
            if (!typed) MarkUntypedParams(paramKind);
            return;
        case tkLeftBracket:
            ParseAttributes();
            break;
        default:
            break;
        }
        if (Advance) NextToken();
    }
}

// Called for a group that had no colon: "const Buf" becomes pkUntypedConst, and var and out change
// likewise. A value parameter has no untyped kind and keeps its own.
void TCodeParser::MarkUntypedParams(int paramKind) {
    const int untyped = paramKind == pkConst ? pkUntypedConst
                        : paramKind == pkVar ? pkUntypedVar
                        : paramKind == pkOut ? pkUntypedOut
                                             : 0;
    if (!untyped) return;
    for (int i = 0; i < DeclaredNames.Count(); ++i)
        if (auto* p = ElementAs<TPascalParameter>(reinterpret_cast<TAbsElement*>(DeclaredNames.Object(i))))
            p->SetParamKind(untyped);
}

// A parameter's type is a type name, or one of array, file and string; any other reserved word is
// error 243.
void TCodeParser::ParseParamType() {
    NextToken();
    if (TokenKind != tkIdentifier) SyntaxError(244);
    if (ReservedCode(TokenText) == kwNone) {
        TAbsElement* type = ResolveTypeReference();
        ApplyType(WithTypeArguments(type, TypeArgumentsRead));
        return;
    }
    switch (ReservedCode(TokenText)) {
    case kwArray:
        ParseArrayType(true, true);
        break;
    case kwFile:
        ParseFileType();
        break;
    case kwString:
        ParseStringType();
        break;
    default:
        SyntaxError(243);
    }
}

TAbsBaseElement* TCodeParser::ParseResultType(TAbsPascalFunction* routine) {
    // A result type that is already set is kept. The routine may be null, when only the returned
    // type matters.
    const bool set = routine && !routine->ResultType;
    NextToken();
    if (TokenKind != tkIdentifier) SyntaxError(242);
    TAbsElement* type = nullptr;
    TAbsBaseElement* result = nullptr;
    if (const int code = ReservedCode(TokenText); code != kwNone) {
        if (code != kwString) SyntaxError(241);
        ParseStringType();
        // "string" names no type element, so the routine stores its kind, long or short by target
        // version, and the caller gets the element that stands for that kind.
        const TTypeKind kind = TargetVersion > 1 ? tkLongString : tkShortString;
        if (set) routine->ResultTypeKind = kind;
        result = StringKindType(kind);
    } else {
        type = ResolveTypeReference();
        type = WithTypeArguments(type, TypeArgumentsRead);
        Advance = false;
        if (set) routine->ResultType = ElementAs<TAbsBaseElement>(type);
        result = ValueType(type);
    }
    if (Advance) NextToken();
    if (TokenKind == tkOperator && TokenText == "<")
        ParseGenericParams(ElementAs<TAbsBaseElement>(type), false);
    else
        Advance = false;
    return result;
}

// Runs after the directives and does nothing unless the member is an override without "overload"
// of its own.
void TCodeParser::KeepAncestorOverloads(TAbsSubProg* member) {
    if (!member->HasDirective(drOverride) || member->HasDirective(drOverload) || member->Owner == nullptr) return;
    // An override of an overloaded method hides none of its siblings: it is one of the overloads.
    for (const int slot : {csMethodFunctions, csMethodProcedures}) {
        TPascalElements* table = Context.Table(slot);
        if (table == nullptr) continue;
        for (const TAbsElement* e : table->Namesakes(member->Name)) {
            const auto* m = ElementAs<TAbsSubProg>(e);
            // Skips the member itself, namesakes that are not overloads, and those whose owner is
            // neither the member's type nor an ancestor of it.
            if (m == nullptr || m == member || !m->HasDirective(drOverload) || m->Owner == nullptr ||
                !IsOwnerOrAncestor(member->Owner, m->Owner))
                continue;
            SetDirective(member, drOverload);
            Overloads.Add(member);
            // One match is enough; going on could add the member to Overloads twice.
            return;
        }
    }
}

// Finds the interface method that a class method implements and stores it in the method. Types
// without interfaces, and members that are not class functions or procedures, are passed over.
void TCodeParser::LinkInterfaceMethod(TPascalType* owner, TAbsSubProg* member) {
    if (!owner || owner->Interfaces.Empty()) return;
    if (member->ElementClass() != ecPascalClassFunction && member->ElementClass() != ecPascalClassProcedure) return;
    TAbsSubProg* implemented = FindImplementedInterfaceMethod(member, owner, Context.Table(csInterfaceFunctions),
                                                              Context.Table(csInterfaceProcedures));
    if (!implemented) return;
    // The two element classes each have their own ImplementedMethod, hence the two casts.
    if (auto* f = ElementAs<TPascalClassFunction>(member))
        f->ImplementedMethod = implemented;
    else if (auto* p = ElementAs<TPascalClassProcedure>(member))
        p->ImplementedMethod = implemented;
}

}  // namespace vordin
