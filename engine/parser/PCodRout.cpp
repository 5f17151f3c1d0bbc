// Routine headings of interface and implementation sections, their local declarations and bodies,
// routine directives, external clauses and the matching of overloaded implementations.
#include <algorithm>
#include <array>
#include <utility>

#include "PCodPars.h"
#include "PObjPool.h"
#include "PUtilCla.h"
#include "engine/keywords/PKeyword.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

// ParseLocalSection asks this before it reads an asm body: targets 8, 10, 12 and 14 end in error
// 181 there.
bool IsDotNetTarget(int target) { return target == 8 || target == 10 || target == 12 || target == 14; }

// Targets 8 and 10 to 23.
constexpr std::uint32_t ClassOperatorTargets = (1u << 8) | (((1u << 24) - 1) & ~((1u << 10) - 1));

// The member table that an implementation heading of word looks in for a type of kind typeKind.
int MemberSlot(int word, int typeKind) {
    // Records with methods keep their members in tables of their own, so one heading word leads to
    // two slots: a constructor heading looks in csRecordConstructors for such a record and in
    // csConstructors for a class or object.
    const bool record = typeKind == tkRecordWithMethods;
    switch (word) {
    case kwFunction: return record ? csRecordFunctions : csMethodFunctions;
    case kwProcedure: return record ? csRecordProcedures : csMethodProcedures;
    case kwConstructor: return record ? csRecordConstructors : csConstructors;
    case kwDestructor: return record ? csRecordDestructors : csDestructors;
    // Any word but the four above, kwOperator among them, falls to the operator tables, so a new
    // heading word needs a case of its own.
    default: return record ? csRecordOperators : csClassOperators;
    }
}

// The member's owner is the type, also through a class reference or an alias.
bool OwnedBy(const TAbsBaseElement* member, const TPascalType* type) {
    const TAbsBaseElement* owner = member->Owner;
    // Without this return a member with no owner would match any type whose DeclaredType is null,
    // through the last comparison.
    if (owner == nullptr) return false;
    if (owner == type) return true;
    if (type->TypeKind == tkClassRef && type->ElementType == owner) return true;
    return type->DeclaredType == owner;
}

// The name counts as well as the passing kind and the types: a heading written (B: Integer) does
// not match a declaration with (A: Integer).
bool SameParameter(const TPascalParameter* a, const TPascalParameter* b) {
    return FastSameText(a->Name, b->Name) && a->GetParamKind() == b->GetParamKind() &&
           SameDeclaredType(a->DeclaredType, b->DeclaredType) && a->TypeKind == b->TypeKind &&
           SameDeclaredType(a->ElementType, b->ElementType) && a->ElementTypeKind == b->ElementTypeKind;
}

// The routine's parameters equal the heading's, pairwise.
bool SameParameters(const TAbsSubProg* routine, const TDynPointerArray& heading) {
    // The counts are compared first, which keeps every index in the loop within both lists. Two
    // empty lists are equal, as the loop then does not run.
    if (routine->GetParamCount() != heading.Count) return false;
    for (int p = 0; p < heading.Count; ++p)
        if (!SameParameter(routine->GetParam(p), static_cast<const TPascalParameter*>(heading[p]))) return false;
    return true;
}

bool IsOperator(const TAbsSubProg* routine) { return ElementIs<TPascalClassOperator>(routine); }

}  // namespace

// On entry the word "function" or "procedure" is current and isFunction tells which; later
// headings overwrite it. The method returns at "implementation", at the end of the input, after a
// forward or external declaration and after inline code.
void TCodeParser::ParseInterfaceRoutine(bool isFunction) {
    // Each heading of the section is read by this loop in turn: the next "function" or "procedure"
    // starts the next heading instead of a nested call.
    for (;;) {
        ContextCode = 2;
        DeclaredNames.Clear();
        NextToken();
        // Only strict reserved words are refused, so a directive word can still be the name of a
        // routine.
        if (!IsIdentifier() || IsStrictReserved()) SyntaxError(186);
        TAbsSubProg* routine = nullptr;
        if (isFunction) {
            TPascalFunction* f = TakeFunction(TokenText, GetLocation(), Scope);
            // The routine enters its table before its parameters are known. With no table it stays
            // unlisted, but its heading is parsed all the same.
            if (TPascalElements* functions = Context.Table(csFunctions)) functions->Add(f);
            routine = f;
        } else {
            TPascalProcedure* p = TakeProcedure(TokenText, GetLocation(), Scope);
            if (TPascalElements* procedures = Context.Table(csProcedures)) procedures->Add(p);
            routine = p;
        }
        NextToken();
        // This is the place of the token after the name, not of the name. External and inline
        // routines record it as their ImplementationStart.
        const TSourceLocation heading = GetLocation();
        bool next = false;
        while (!next) {
            if (TokenKind == tkEndOfInput) return;
            // The flag is set anew for each token. A branch that has already moved on to the next
            // unread token clears it, and the step at the end of the loop is then left out.
            Advance = true;
            if (IsIdentifier() && IsStrictReserved()) {
                Keyword = ReservedCode(TokenText);
                switch (Keyword) {
                case kwConst: ParseConstSection(false, nullptr); break;
                case kwResourcestring: ParseConstSection(true, nullptr); break;
                case kwExports: ParseExportsSection(); break;
                case kwFunction:
                case kwProcedure:
                    isFunction = Keyword == kwFunction;
                    // The routine word stays current, because continue passes by the NextToken at
                    // the end of the loop; the outer loop then reads the name after it.
                    next = true;
                    continue;
                case kwImplementation:
                    // With Advance cleared, "implementation" stays current for the caller.
                    Advance = false;
                    return;
                case kwInline:
                    // The meaning of the word depends on the target: up to 1 it starts inline
                    // code, which ends the routine; 2 to 8 refuse it with error 188; from 9 on it
                    // is a directive.
                    if (TargetVersion <= 1) {
                        ParseInlineBody(routine, heading);
                        return;
                    }
                    if (TargetVersion <= 8) SyntaxError(188);
                    SetDirective(routine, drInline);
                    break;
                // The word is accepted but leaves no mark on the routine.
                case kwInterrupt: break;
                case kwLibrary: SetDirective(routine, drLibrary); break;  // the hint directive, a reserved word
                case kwLabel: ParseLabelSection(); break;
                case kwThreadvar: ParseVarSection(true); break;
                case kwType: ParseTypeSection(nullptr); break;
                case kwVar: ParseVarSection(false); break;
                default: SyntaxError(189);
                }
            } else if (IsIdentifier()) {
                const int code = ParseRoutineDirective(routine);
                if (code == kwNone) SyntaxError(187);
                // "forward" ends the heading, so after its semicolon only trailing directives such
                // as overload are still read for this routine.
                if (code == kwForward) {
                    NextIsSemicolon();
                    CloseRoutine();
                    ParseDirectivesAfterDeclaration(routine);
                    return;
                }
                if (code == kwExternal) {
                    // An external routine has no body to come, so it counts as implemented from
                    // here on, with the heading as its start.
                    routine->SetAttribute(eaImplemented, true);
                    routine->ImplementationStart = heading;
                    ParseExternalClause(routine);
                    ParseDirectivesAfterDeclaration(routine);
                    return;
                }
            } else if (TokenKind == tkColon) {
                if (!isFunction) SyntaxError(190);
                // The result type as an implementation heading reads it: string results get their kind.
                ParseResultType(static_cast<TAbsPascalFunction*>(routine));
                if (auto* f = static_cast<TAbsPascalFunction*>(routine); f->ResultType != nullptr)
                    if (const auto* typed = ElementAs<TAbsTypedElement>(f->ResultType)) f->ResultTypeKind = typed->TypeKind;
            } else if (TokenKind == tkLeftParen) {
                // Each heading here makes a new routine, so the parameters go straight to it and
                // there is no earlier declaration to match.
                ParseParamList(routine, false);
            } else if (TokenKind != tkSemicolon) {
                SyntaxError(191);
            }
            if (Advance) NextToken();
        }
    }
}

// Ties one heading to its earlier declaration or makes a new routine, then takes directives, local
// sections and nested routines until a body, "forward" or "external" ends it. Nested routines come
// back here through ParseLocalSection. classHeading tells that "class" stood before the heading
// word.
void TCodeParser::ParseRoutine(int headingWord, bool classHeading) {
    // The generic parameters of the heading (TG<T>.Get<U>) are in scope up to the end of the body.
    TGenericScope generics(*this);
    ClearFinderCache();
    InheritedSeen = false;
    ContextCode = 2;
    DeclaredNames.Clear();
    NextToken();
    if (!IsIdentifier() || IsStrictReserved()) SyntaxError(178);
    // Name and place are saved now because FindRoutineDeclaration reads on past them.
    const std::string name = TokenText;
    const TSourceLocation nameAt = GetLocation();
    TAbsSubProg* d = FindRoutineDeclaration(headingWord, classHeading);
    // Null comes back for plain names only: a dotted name gives a member, a routine from
    // UnknownMethod or a syntax error. Without a declaration only a function or procedure can
    // start here; other headings end in error 179.
    if (d == nullptr) {
        if (headingWord == kwFunction) {
            d = TakeFunction(name, nameAt, Scope);
            if (TPascalElements* functions = Context.Table(csFunctions)) functions->Add(d);
        } else if (headingWord == kwProcedure) {
            d = TakeProcedure(name, nameAt, Scope);
            if (TPascalElements* procedures = Context.Table(csProcedures)) procedures->Add(d);
        } else {
            SyntaxError(179);
        }
        // OpenRoutine has not run yet, so the current routine and frame are still those of the
        // enclosing routine. A local routine found through its forward declaration skips this
        // block, having been counted and listed at that first heading.
        if (Routines.Count > 0) {
            TAbsSubProg* enclosing = CurrentRoutine();
            d->EnclosingRoutine = enclosing;
            ++enclosing->NestedRoutineCount;
            if (headingWord == kwFunction)
                CurrentFrame()->Functions.Append(d);
            else
                CurrentFrame()->Procedures.Append(d);
        }
    }
    OpenRoutine(d);
    // Result has the declared result type also when the implementation does not repeat it.
    if (auto* f = ElementAs<TAbsPascalFunction>(d); f != nullptr && f->ResultType != nullptr && TargetVersion != 0)
        CurrentFrame()->SetResultType(f->ResultType);
    // Result comes into scope after the heading: not in its parameter list, nor in its result type.
    TFrameList& variables = CurrentFrame()->Variables;
    // Only the count drops to 0, the entries stay where they are. With Result as the one variable,
    // hiddenResult becomes 1 and putting 1 back into Count shows it again.
    int hiddenResult = std::exchange(variables.Count, 0);
    // The saved count is used up by the first call, so later calls do nothing. Otherwise each
    // further section would cut the list back to it and drop the local variables declared since.
    const auto showResult = [&] {
        if (hiddenResult > 0) variables.Count = std::exchange(hiddenResult, 0);
    };
    const TSourceLocation heading = GetLocation();
    bool semicolonSeen = false;
    while (TokenKind != tkEndOfInput) {
        Advance = true;
        if (IsIdentifier() && IsStrictReserved()) {
            // A reserved word can come before any semicolon, so Result has to be put back here
            // too, ahead of local declarations and the body.
            showResult();
            bool ended = false;
            if (!ParseLocalSection(d, heading, ended) || ended) return;
        } else if (IsIdentifier()) {
            const int code = ParseRoutineDirective(d);
            if (code == kwNone) SyntaxError(180);
            if (code == kwForward) {
                NextIsSemicolon();
                CloseRoutine();
                ParseDirectivesAfterDeclaration(d);
                return;
            }
            if (code == kwExternal) {
                d->SetAttribute(eaImplemented, true);
                d->ImplementationStart = heading;
                ParseExternalClause(d);
                ParseDirectivesAfterDeclaration(d);
                return;
            }
        } else if (TokenKind == tkColon) {
            auto* f = ElementAs<TAbsPascalFunction>(d);
            // Only function and operator headings may state a result type; a colon after any other
            // is error 184.
            if (f == nullptr || (headingWord != kwFunction && headingWord != kwOperator)) SyntaxError(184);
            ParseResultType(f);
            // While Result is hidden the list looks empty, so the saved count is put back just for
            // SetResultType and then set to 0 again, as the heading is not over yet.
            if (IsFunctionElement(f) && TargetVersion != 0 && hiddenResult > 0) {
                variables.Count = hiddenResult;
                CurrentFrame()->SetResultType(f->ResultType);
                variables.Count = 0;
            }
        } else if (TokenKind == tkLeftParen) {
            // A routine declared earlier has all its parameters in the frame; while the list names
            // them again, each is in scope from its name on, as in a first heading.
            TFrameList& parameters = CurrentFrame()->Parameters;
            const int declared = parameters.Count;
            parameters.Count = 0;
            // Operators overload without the directive.
            if (d->HasDirective(drOverload) || IsOperator(d))
                ParseParamList(nullptr, true);
            else
                ParseParamList(d, false);
            // A heading that names fewer parameters than were declared does not lose the rest:
            // with 3 declared and a count of 2 after the list, 3 stands.
            parameters.Count = std::max(parameters.Count, declared);
        } else if (TokenKind == tkLeftBracket) {
            ParseAttributes();
        } else if (TokenKind == tkSemicolon) {
            showResult();
            // Matching runs once, at the first semicolon. Later ones follow directives, local
            // sections or nested routines, when HeadingParams has already been cleared. Targets
            // below 4 do no matching.
            if (!semicolonSeen && TargetVersion >= 4) {
                if (IsOverloaded(d)) {
                    // MatchOverload takes d by reference and may exchange it for another routine,
                    // so the current routine has to be replaced too before the body is read.
                    MatchOverload(d);
                    ReplaceCurrentRoutine(d);
                } else if (IsOperator(d)) {
                    MatchOperator(d);
                    ReplaceCurrentRoutine(d);
                } else {
                    // Nothing has to be chosen, but the list must still be emptied so that it is
                    // not compared with a later heading.
                    HeadingParams.Clear();
                }
            }
            semicolonSeen = true;
        } else {
            SyntaxError(185);
        }
        if (Advance) NextToken();
    }
}

// A strict reserved word inside an implementation heading: a local section, a nested routine or the
// body. ended is set when the routine's body (or inline code) has been read.
bool TCodeParser::ParseLocalSection(TAbsSubProg* routine, const TSourceLocation& heading, bool& ended) {
    Keyword = ReservedCode(TokenText);
    switch (Keyword) {
    case kwAsm:
        if (IsDotNetTarget(TargetVersion)) SyntaxError(181);
        ParseAsmBody(routine, heading);
        ended = true;
        break;
    case kwBegin:
        ParseRoutineBody(routine, heading);
        ended = true;
        break;
    // Both words are stepped over and leave no mark on the routine.
    case kwClass:
    case kwInterrupt:
        break;
    case kwConst: ParseConstSection(false, nullptr); break;
    case kwResourcestring: ParseConstSection(true, nullptr); break;
    case kwType: ParseTypeSection(nullptr); break;
    case kwVar: ParseVarSection(false); break;
    case kwLabel: ParseLabelSection(); break;
    case kwLibrary: SetDirective(routine, drLibrary); break;
    case kwFunction:
    case kwProcedure:
        // The nested call leaves Advance as its own ending set it, and the loop of the enclosing
        // routine goes by that value: true after a body, false where an external clause stopped at
        // a word that is still to be read.
        ParseRoutine(Keyword);
        break;
    case kwInline:
        // The same split by target as in ParseInterfaceRoutine: inline code up to 1, an error from
        // 2 to 8, a directive from 9 on.
        if (TargetVersion <= 1) {
            ParseInlineBody(routine, heading);
            ended = true;
            break;
        }
        if (TargetVersion <= 8) SyntaxError(182);
        SetDirective(routine, drInline);
        break;
    default:
        SyntaxError(183);
    }
    // Words that are not handled end in SyntaxError, so this is reached when the word was taken;
    // it is ended that tells the caller to stop.
    return true;
}

// "class" before a routine heading: the heading of a class method, constructor, destructor or
// operator follows. Any other word after it is left to the loop.
void TCodeParser::ClassRoutineHeading() {
    TTokenKind kind;
    std::string_view text;
    PeekToken(kind, text);
    // Up to here the next token has only been peeked at, so returning leaves "class" current for
    // the loop.
    if (kind != tkIdentifier) return;
    if (FastSameText(text, "operator")) {
        // The mask lacks bit 9: target 8 passes, 9 does not, and 10 to 23 pass.
        RequireTargetIn(ClassOperatorTargets);
        NextToken();
        ParseRoutine(kwOperator, true);
        return;
    }
    // In an interface section only types hold class members: the word is left to the loop.
    if (State == psInterface) return;
    const int word = GetReservedWordCode(text);
    if (word != kwFunction && word != kwProcedure && word != kwConstructor && word != kwDestructor) return;
    // Moves from "class" to the heading word, which ParseRoutine expects to be current, since it
    // starts by reading the name after it.
    NextToken();
    ParseRoutine(word, true);
}

// Reads the rest of the heading's name with its qualifiers and type parameters and returns the
// declaration it belongs to, or null when a plain name has none. On return the token after the
// name is current and Advance is false.
TAbsSubProg* TCodeParser::FindRoutineDeclaration(int headingWord, bool classHeading) {
    // A name may carry a leading ampersand that lets a reserved word serve as an identifier; the
    // lookups use the name without it.
    std::string name(StripAmpersand(TokenText));
    TSourceLocation nameAt = GetLocation();
    int arity = 0;
    TAbsSubProg* found = nullptr;
    // The heading's type parameters repeat the declaration's without their constraints: they take them
    // from the declaration's parameters at the same places.
    std::size_t typeParams = GenericParams.size(), memberParams = GenericParams.size();
    // Each start index is taken just before its list is read: for TG<T>.Get<U>, typeParams is the
    // place of T in GenericParams and memberParams that of U. A parameter that already has an
    // Owner keeps it, and surplus parameters on either side are ignored.
    const auto constrain = [this](std::size_t first, const TAbsBaseElement* declaration) {
        if (declaration == nullptr || declaration->Generics == nullptr) return;
        const std::vector<TAbsBaseElement*>& declared = declaration->Generics->Parameters;
        for (std::size_t i = 0; i < declared.size() && first + i < GenericParams.size(); ++i)
            if (auto* parameter = ElementAs<TAbsBaseElement>(GenericParams[first + i]); parameter != nullptr)
                if (declared[i] != nullptr && parameter->Owner == nullptr) parameter->Owner = declared[i]->Owner;
    };
    NextToken();
    for (;;) {
        // One of these tokens ends a plain name. Constructor, destructor and operator headings
        // have no table here and leave found null, which ParseRoutine refuses.
        if (TokenKind == tkColon || TokenKind == tkLeftParen || TokenKind == tkSemicolon) {
            const int slot = headingWord == kwFunction ? csFunctions : headingWord == kwProcedure ? csProcedures : -1;
            TPascalElements* table = slot >= 0 ? Context.Table(slot) : nullptr;
            // Outside any routine the heading can complete a global declaration; inside one, only
            // a local forward declaration is looked for.
            if (table != nullptr)
                found = ElementAs<TAbsSubProg>(Routines.Count == 0 ? table->FindOpenGlobal(name, ModuleIndex, true)
                                                                   : table->FindForwardLocal(name, ModuleIndex));
            break;
        }
        if (TokenKind == tkOperator && TokenText == "<") {
            typeParams = GenericParams.size();
            arity = ParseGenericParams(nullptr, true);
            NextToken();
            continue;
        }
        if (TokenKind != tkDot) SyntaxError(147);
        // Class.Method (and Outer.Inner.Method for nested types).
        if (Routines.Count > 0) SyntaxError(143);
        TPascalElements* types = Context.Table(csTypes);
        TPascalType* type = nullptr;
        if (types != nullptr) {
            // The first namesake that can own the heading's method wins. The arity keeps TBox and
            // TBox<T> apart, 0 against 1, and nested types are left out because they are reached
            // through their outer type below.
            for (TAbsElement* e : types->Namesakes(name)) {
                auto* t = ElementAs<TPascalType>(e);
                if (t != nullptr && t->HasSourceLocation() && t->GetModuleIndex() == ModuleIndex &&
                    (t->GetScope() == esInterfaced || t->GetScope() == esGlobal) &&
                    (t->TypeKind == tkClass || t->TypeKind == tkObject || t->TypeKind == tkRecordWithMethods) &&
                    t->GenericArity == arity && !t->HasAttribute(eaNestedType)) {
                    type = t;
                    break;
                }
            }
        }
        if (type == nullptr) {
            // A missing type is an error only when TextReadWhole() holds; otherwise the method is
            // read as a routine of its own. The dot is still current, hence atName is false.
            if (!TextReadWhole()) return UnknownMethod(headingWord, name, nameAt, false);
            // From here on type is used without a null test, which relies on SyntaxError not
            // returning.
            SyntaxError(146);
        }
        // type moves on to nested types below, while arity and typeParams belong to this outermost
        // one, so it is kept for the constraints.
        TPascalType* const declaredType = type;
        int memberArity = 0;
        // Each round reads one name, and a dot after it decides what it is. In Outer.Inner.Method
        // the first round finds a dot after Inner and makes it the type; the second finds none
        // after Method, which is then the member's name.
        for (;;) {
            ExpectIdentifier();
            name = StripAmpersand(TokenText);
            nameAt = GetLocation();
            memberArity = 0;
            TTokenKind kind;
            std::string_view text;
            PeekToken(kind, text);
            if (kind == tkOperator && text == "<") {
                NextToken();
                memberParams = GenericParams.size();
                memberArity = ParseGenericParams(nullptr, true);
                // The first peek saw the "<"; what follows the type parameters has to be looked at
                // again to find a dot.
                PeekToken(kind, text);
            }
            if (kind != tkDot) break;
            TPascalType* nested = nullptr;
            for (TAbsElement* e : types->Namesakes(name)) {
                auto* t = ElementAs<TPascalType>(e);
                if (t != nullptr && t->HasAttribute(eaNestedType) && t->GetModuleIndex() == ModuleIndex &&
                    t->Outer == type) {
                    nested = t;
                    break;
                }
            }
            if (nested == nullptr) {
                if (!TextReadWhole()) return UnknownMethod(headingWord, name, nameAt, true);
                SyntaxError(144);
            }
            type = nested;
            // Makes the dot current again, as it was on entry to the loop, so that
            // ExpectIdentifier reads the name after it.
            NextToken();
        }
        TPascalElements* members = Context.Table(MemberSlot(headingWord, type->TypeKind));
        if (members != nullptr) {
            // Members are declared in the module of the type that owns them.
            const std::array<int, 5> modules{
                type->GetModuleIndex(), type->ElementType != nullptr ? type->ElementType->GetModuleIndex() : -1,
                type->DeclaredType != nullptr ? type->DeclaredType->GetModuleIndex() : -1, -1, PredefinedModule};
            const std::array<const TAbsElement*, 3> owners{
                type, type->TypeKind == tkClassRef ? type->ElementType : nullptr, type->DeclaredType};
            // A class constructor and a constructor (or a class function and a function) may share a
            // name: the member of the heading's kind first. Operators are class members either way.
            auto find = [&](bool sameKind) {
                return ElementAs<TAbsSubProg>(TPascalElements::FirstOwnedNamesake(
                    members->Namesakes(name), owners, modules, [&](TAbsElement* e) {
                        // Members with a body are passed over, so each further heading of an
                        // overloaded name gets one still without, and MatchOverload can then
                        // settle which by the parameters.
                        const auto* m = ElementAs<TAbsSubProg>(e);
                        return m != nullptr && OwnedBy(m, type) && m->GenericArity == memberArity &&
                               !m->IsImplemented() &&
                               (!sameKind || m->HasAttribute(eaClassMethod) == classHeading);
                    }));
            };
            if (headingWord != kwOperator) found = find(true);
            // This pass ignores the class flag, so a member is also found when only one of
            // declaration and heading says "class". Operators go through this pass alone.
            if (found == nullptr) found = find(false);
        }
        if (found == nullptr) {
            if (!TextReadWhole()) return UnknownMethod(headingWord, name, nameAt, true);
            SyntaxError(145);
        }
        if (arity > 0) constrain(typeParams, declaredType);
        if (memberArity > 0) constrain(memberParams, found);
        // Moves to the token after the name, where the branch for plain names also stops, so
        // ParseRoutine goes on in the same way for both.
        NextToken();
        break;
    }
    Advance = false;
    return found;
}

TAbsSubProg* TCodeParser::UnknownMethod(int headingWord, std::string name, TSourceLocation at, bool atName) {
    // The rest of the dotted name (Outer.Inner.Method, Method<T>): the current token is its last name
    // read (name, at), else the dot after the type's name.
    for (;;) {
        if (!atName) {
            ExpectIdentifier();
            name = StripAmpersand(TokenText);
            at = GetLocation();
        }
        atName = false;
        TTokenKind kind;
        std::string_view text;
        PeekToken(kind, text);
        if (kind == tkOperator && text == "<") {
            NextToken();
            ParseGenericParams(nullptr, true);
            PeekToken(kind, text);
        }
        // Moves to the token just peeked at: a dot, after which the next name is read, or the
        // first token after the whole name, which stays current for the caller.
        NextToken();
        if (kind != tkDot) break;
    }
    Advance = false;
    // A routine of its own, in no table: its parameters and body are read as any routine's.
    if (headingWord == kwFunction || headingWord == kwOperator) return TakeFunction(name, at, Scope);
    // Constructor and destructor headings come here as well as procedures.
    return TakeProcedure(name, at, Scope);
}

void TCodeParser::ParseRoutineBody(TAbsSubProg* routine, const TSourceLocation& heading) {
    ClearFinderCache();
    // A routine already marked as implemented keeps the places recorded first. The module list
    // gets the line of the body's first word, not that of the heading.
    if (!routine->IsImplemented()) {
        routine->SetAttribute(eaImplemented, true);
        routine->ImplementationStart = heading;
        routine->BodyStart = GetLocation();
        if (Modules) Modules->AddRoutineStart(ModuleIndex, GetLocation().Line, routine);
    }
    NextToken();
    // The token after "begin" is already current, so ParseStatementList must start with it and not
    // step over it.
    Advance = false;
    // An "end" right after "begin" is an empty body; its place is noted only when details are
    // asked for and the table exists.
    if (ReportDetails && TokenIs("end"))
        if (TSourceLocationArray* empty = Context.Locations(csEmptyBlocks)) empty->Add(GetLocation(), 0);
    ParseStatementList();
    // Calls still pending are resolved while the routine is the current one, so this has to come
    // before CloseRoutine.
    ResolvePendingCalls();
    CloseRoutine();
    Advance = true;
}

namespace {

void RegisterBody(TAbsSubProg* routine, const TSourceLocation& heading, const TSourceLocation& at,
                  IRunModules* modules, int moduleIndex) {
    // As in ParseRoutineBody, the first recorded start stands. Asm and inline bodies share this
    // step.
    if (routine->IsImplemented()) return;
    routine->SetAttribute(eaImplemented, true);
    routine->ImplementationStart = heading;
    routine->BodyStart = at;
    if (modules != nullptr) modules->AddRoutineStart(moduleIndex, at.Line, routine);
}

}  // namespace

void TCodeParser::ParseAsmBody(TAbsSubProg* routine, const TSourceLocation& heading) {
    ClearFinderCache();
    RegisterBody(routine, heading, GetLocation(), Modules, ModuleIndex);
    SetDirective(routine, drAsmBody);
    ParseAsmBlock();
    CloseRoutine();
    Advance = true;
}

void TCodeParser::ParseInlineBody(TAbsSubProg* routine, const TSourceLocation& heading) {
    RegisterBody(routine, heading, GetLocation(), Modules, ModuleIndex);
    SetDirective(routine, drInlineBody);
    SkipInlineCode();
    CloseRoutine();
    Advance = true;
}

// Skips the parenthesised code by counting depth: in (a(b)c) it goes 1, 2, 1, 0. The last right
// parenthesis stays current, which is why ParseInlineBody sets Advance.
void TCodeParser::SkipInlineCode() {
    NextToken();
    if (TokenKind != tkLeftParen) SyntaxError(149);
    for (int depth = 1; depth > 0;) {
        NextToken();
        // Without this test an unclosed parenthesis would keep the loop running at the end of the
        // input.
        if (TokenKind == tkEndOfInput) SyntaxError(150);
        if (TokenKind == tkLeftParen) ++depth;
        if (TokenKind == tkRightParen) --depth;
    }
}

// Records the directive and returns its code, and leaves the rest of forward and external to the
// callers. kwNone means the word is no directive; a known code without a case is returned with no
// effect on the routine.
int TCodeParser::ParseRoutineDirective(TAbsSubProg* routine) {
    const int code = GetDirectiveCode(TokenText);
    auto deprecatedText = [this] {
        TTokenKind kind;
        std::string_view text;
        // The text after "deprecated" is optional, so the next token is looked at first; a
        // semicolon is left for the caller.
        PeekToken(kind, text);
        if (kind == tkIdentifier || kind == tkString || kind == tkCharLiteral) NextToken();
    };
    switch (code) {
    case kwAssembler: SetDirective(routine, drAssembler); break;
    case kwCdecl: SetDirective(routine, drCdecl); break;
    case kwDeprecated:
        SetDirective(routine, drDeprecated);
        deprecatedText();
        break;
    case kwExperimental: SetDirective(routine, drExperimental); break;
    case kwExternal:
        // ParseRoutine has already opened the routine itself, so a count of 1 is a global routine
        // and 2 a nested one, which may not be external.
        if (Routines.Count > 1) SyntaxError(70);
        SetDirective(routine, drExternal);
        break;
    case kwFar: SetDirective(routine, drFar); break;
    case kwForward: SetDirective(routine, drForward); break;
    case kwLibrary: SetDirective(routine, drLibrary); break;
    case kwLocal:
        if (Scope == esInterfaced) SyntaxError(71);
        SetDirective(routine, drLocal);
        break;
    case kwOverload:
        SetDirective(routine, drOverload);
        // This list is what IsOverloaded counts and MatchOverload searches, so the directive has
        // to register the routine as well as mark it.
        Overloads.Add(routine);
        break;
    case kwPlatform: SetDirective(routine, drPlatform); break;
    case kwRegister: SetDirective(routine, drRegister); break;
    case kwSafecall: SetDirective(routine, drSafecall); break;
    case kwStdcall: SetDirective(routine, drStdcall); break;
    case kwVarargs: SetDirective(routine, drVarargs); break;
    default: break;
    }
    return code;
}

// Directive words after the ";" that ends a forward or external declaration, each with its ";"
// (forward; overload;), as the compilers read them; any other token is left current.
void TCodeParser::ParseDirectivesAfterDeclaration(TAbsSubProg* routine) {
    // If the external clause stopped at a token that is still to be read, Advance is false and
    // nothing is taken here.
    while (Advance && TokenKind == tkSemicolon) {
        NextToken();
        Advance = false;
        if (TokenKind != tkIdentifier) return;
        const int code = GetDirectiveCode(TokenText);
        // "library" is the one strict reserved word let through, because it is also a directive;
        // any other ends the run and stays current.
        if (code == kwNone || (code != kwLibrary && IsStrictReservedWord(TokenText))) return;
        ParseRoutineDirective(routine);
        NextIsSemicolon();
    }
}

void TCodeParser::ParseExternalClause(TAbsSubProg* routine) {
    auto close = [this] {
        // ParseRoutine opens its routine through OpenRoutine, while ParseInterfaceRoutine makes no
        // such call, so whether to close depends on the section being read.
        if (State == psMainFile || State == psImplementation) CloseRoutine();
    };
    NextToken();
    if (TokenKind == tkSemicolon) {
        close();
        return;
    }
    if (IsIdentifier() && ReservedCode(TokenText) != kwNone) {
        const int code = ReservedCode(TokenText);
        // "external" may end without a semicolon before one of these four words, which then stays
        // current for the caller.
        if (code != kwBegin && code != kwEnd && code != kwFunction && code != kwProcedure) SyntaxError(126);
        close();
        Advance = false;
        return;
    }
    if (!IsIdentifier() && TokenKind != tkString && TokenKind != tkCharLiteral && TokenKind != tkLeftParen)
        SyntaxError(127);
    // The library name (its first token is current) up to "name", "index" or ";", unless an option
    // comes first (external name 'x', as Free Pascal reads it).
    if (const int first = IsIdentifier() ? GetDirectiveCode(TokenText) : kwNone; first != kwName && first != kwIndex)
        ParseValueExpression(nullptr, nullptr, true, false, false, true);
    for (;;) {
        // After the library name the options are read one per round. In external 'lib' name 'x'
        // index 3; the rounds meet name, then index, then the semicolon that closes the clause.
        if (IsIdentifier() && ReservedCode(TokenText) == kwNone) {
            ParseExternalOption(routine);
            if (IsIdentifier()) {
                const int code = ReservedCode(TokenText);
                // A word that starts a body, section or routine, or "end", closes the clause
                // without a semicolon and is left for the caller.
                if (code == kwBegin || code == kwConst || code == kwConstructor || code == kwDestructor ||
                    code == kwEnd || code == kwFunction || code == kwProcedure || code == kwResourcestring ||
                    code == kwType || code == kwVar) {
                    close();
                    Advance = false;
                    return;
                }
            }
            continue;
        }
        if (IsIdentifier()) {
            Advance = false;
            return;
        }
        if (TokenKind == tkRightParen) {
            NextToken();
            continue;
        }
        if (TokenKind == tkSemicolon) {
            close();
            Advance = true;
            return;
        }
        SyntaxError(128);
    }
}

void TCodeParser::ParseExternalOption(TAbsSubProg* routine) {
    const int code = GetDirectiveCode(TokenText);
    if (code == kwIndex)
        SetDirective(routine, drIndex);
    else if (code == kwName)
        SetDirective(routine, drName);
    else
        SyntaxError(28);
    // The option's value: the next option word after it ends it, so the options may come in either order.
    StepOverValue(false, false);
}

bool TCodeParser::IsOverloaded(const TAbsSubProg* routine) const {
    // Two entries are needed for a choice. Once the first of two overloaded methods is matched its
    // entry is cleared and one is left, so the second heading is not matched:
    // FindRoutineDeclaration has already passed over the implemented one.
    const std::vector<TAbsSubProg*>* entries = Overloads.Find(routine->Owner, routine->Name);
    if (entries == nullptr) return false;
    return std::count_if(entries->begin(), entries->end(), [routine](const TAbsSubProg* entry) {
               return TOverloadList::Holds(entry, routine->Owner, routine->Name);
           }) >= 2;
}

// Exchanges routine for the overload whose parameters equal HeadingParams. If none does, routine
// stays as FindRoutineDeclaration gave it; the list is cleared either way.
void TCodeParser::MatchOverload(TAbsSubProg*& routine) {
    // The latest declaration of the name is tried first.
    std::vector<TAbsSubProg*>* entries = Overloads.Find(routine->Owner, routine->Name);
    // The index is lowered right after the test: three entries are visited as 2, 1, 0, and with
    // none the loop does not run.
    for (std::size_t i = entries != nullptr ? entries->size() : 0; i-- > 0;) {
        TAbsSubProg* entry = (*entries)[i];
        // Entries cleared by earlier matches are still in the list and have to be ruled out before
        // the fields are read below.
        if (!TOverloadList::Holds(entry, routine->Owner, routine->Name)) continue;
        // Only an overload of the heading's own kind: a function heading never implements a
        // procedure or a constructor of the name, nor a global routine a nested one.
        if (entry->ElementClass() != routine->ElementClass() ||
            entry->HasAttribute(eaClassMethod) != routine->HasAttribute(eaClassMethod) ||
            entry->EnclosingRoutine != routine->EnclosingRoutine)
            continue;
        if (entry->GenericArity != routine->GenericArity || !SameParameters(entry, HeadingParams)) continue;
        // The entry is cleared once taken, so a later heading with the same parameters cannot get
        // it again.
        routine = entry;
        (*entries)[i] = nullptr;
        // The body sees the parameters and the result of the overload it implements.
        if (Routines.Count > 0) CurrentFrame()->Rebind(entry);
        break;
    }
    HeadingParams.Clear();
}

// Works on the member table instead of the overload list, and passes over implemented operators
// where MatchOverload clears entries. If nothing fits, routine is left unchanged.
void TCodeParser::MatchOperator(TAbsSubProg*& routine) {
    const int slot = ElementIs<TPascalRecordOperator>(routine) ? csRecordOperators : csClassOperators;
    TPascalElements* table = Context.Table(slot);
    if (table != nullptr) {
        for (TAbsElement* e : table->Namesakes(routine->Name)) {
            auto* m = ElementAs<TAbsSubProg>(e);
            // The routine passed in can itself be the match, because its body is registered only
            // later, when ParseRoutine reaches it.
            if (m == nullptr || m->Owner != routine->Owner || m->ElementClass() != routine->ElementClass() ||
                m->IsImplemented() || m->GenericArity != routine->GenericArity || !SameParameters(m, HeadingParams))
                continue;
            routine = m;
            if (Routines.Count > 0) CurrentFrame()->Rebind(m);
            break;
        }
    }
    HeadingParams.Clear();
}

}  // namespace vordin
