// Overload resolution: calls of overloaded routines wait for their arguments and are recorded on the
// overload that the arguments choose.
#include <algorithm>
#include <climits>

#include "PCodPars.h"
#include "PPreDef.h"
#include "PUtilCla.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

bool IsLiteralKind(int kind) { return kind >= okInteger && kind <= okConstructor; }

bool HasRealType(const TPascalParameter* p) {
    for (const TAbsElement* t : {static_cast<const TAbsElement*>(WellKnownDouble),
                                 static_cast<const TAbsElement*>(WellKnownExtended),
                                 static_cast<const TAbsElement*>(WellKnownReal),
                                 static_cast<const TAbsElement*>(WellKnownReal48),
                                 static_cast<const TAbsElement*>(WellKnownSingle)})
        if (ParamHasType(p, t)) return true;
    return false;
}

// A type that tells nothing: none, or a placeholder of a name that was not resolved.
bool UnknownType(const TAbsElement* type) {
    return type == nullptr || (!type->HasSourceLocation() && !type->IsPredefined());
}

// The declared type of an element argument.
const TAbsElement* ArgumentType(const TAbsElement* argument) {
    const auto* base = ElementAs<TAbsBaseElement>(argument);
    return base != nullptr ? base->DeclaredType : nullptr;
}

// An ancestor of the type that has no source and is not predefined: what lies above it is unknown.
bool UnknownAncestry(const TAbsElement* type) {
    return AnyOwner(type, [](const TAbsBaseElement* p) { return UnknownType(p); });
}

// How many steps up from the argument's type the parameter's type lies: 0 for the type itself (or
// a type declared as it), 1 for its ancestor and so on; -1 when the parameter does not take it.
int InheritanceDistance(const TAbsElement* argumentType, const TPascalParameter* p) {
    if (ParamHasType(p, argumentType)) return 0;
    auto* base = const_cast<TAbsBaseElement*>(ElementAs<TAbsBaseElement>(argumentType));
    if (base == nullptr || p->DeclaredType == nullptr) return -1;
    const auto* type = ElementAs<TPascalType>(AliasedType(base));
    if (type == nullptr || (type->TypeKind != tkClass && type->TypeKind != tkObject && type->TypeKind != tkInterface))
        return -1;
    const TAbsElement* wanted = AliasedType(p->DeclaredType);
    if (wanted == type) return 0;
    int steps = 0;
    const bool found = AnyOwner(type, [&](const TAbsBaseElement* a) {
        ++steps;
        return a == wanted;
    });
    return found ? steps : -1;
}

// The candidate's parameters accept the noted arguments. Loosely, an element argument of an unknown
// type is compared by its type kind only, when both sides have one.
bool ArgumentsFit(const TAbsSubProg* m, const TOverloadCall& call, bool loose = false) {
    const int n = std::min(m->GetParamCount(), static_cast<int>(call.Arguments.size()));
    for (int i = 0; i < n; ++i) {
        const TOverloadCallParam& entry = call.Arguments[static_cast<std::size_t>(i)];
        const TPascalParameter* p = m->GetParam(i);
        if (entry.Kind == okNotCompared || p == nullptr) continue;
        const int paramKind = p->GetParamKind();
        if (paramKind >= pkVar && paramKind <= pkUntypedOut && IsLiteralKind(entry.Kind)) return false;
        switch (entry.Kind) {
        case okElement: {
            const TAbsElement* x = entry.LastElement;
            if (x == nullptr) break;
            const TAbsElement* type = ArgumentType(x);
            const auto* typed = ElementAs<TAbsTypedElement>(x);
            if (loose && (UnknownType(type) || UnknownAncestry(type))) {
                // Only kinds that both sides determine still tell.
                if (typed != nullptr && typed->TypeKind != tkSimple && p->TypeKind != tkSimple &&
                    typed->TypeKind != p->TypeKind)
                    return false;
                break;
            }
            // A class or interface argument also fits a parameter of an ancestor type.
            if (InheritanceDistance(type, p) < 0) return false;
            if (typed != nullptr && typed->TypeKind != p->TypeKind) return false;
            break;
        }
        case okInteger:
            if (!IntegerFitsParam(entry.IntValue, p)) return false;
            break;
        case okReal:
            if (!HasRealType(p)) return false;
            break;
        case okString:
            if (p->TypeKind != tkChar && p->TypeKind != tkLongString && p->TypeKind != tkShortString) return false;
            break;
        case okChar:
            if (p->TypeKind != tkChar && p->TypeKind != tkLongString) return false;
            break;
        default:
            break;
        }
    }
    return true;
}

}  // namespace

TOverloadCall* TCodeParser::PendingCallOf(const TAbsSubProg* routine) {
    if (routine == nullptr || OverloadCalls.empty()) return nullptr;
    TOverloadCall* call = OverloadCalls.back().get();
    return call->FirstCandidate == routine && !call->Open ? call : nullptr;
}

TOverloadCall* TCodeParser::OpenCallOf(const TAbsSubProg* routine) {
    if (routine == nullptr || OverloadCalls.empty()) return nullptr;
    TOverloadCall* call = OverloadCalls.back().get();
    return call->FirstCandidate == routine && call->Open ? call : nullptr;
}

void TCodeParser::NoteLiteralArgument(TTokenKind kind, int argumentIndex, const TAbsSubProg* routine) {
    TOverloadCall* call = OpenCallOf(routine);
    if (call == nullptr || argumentIndex != static_cast<int>(call->Arguments.size())) return;
    TOverloadCallParam& entry = call->Arguments.emplace_back();
    entry.Kind = kind == tkString       ? okString
                 : kind == tkIntegerLiteral ? okInteger
                 : kind == tkReal           ? okReal
                 : kind == tkLeftBracket    ? okConstructor
                                            : okChar;
    entry.Location = GetLocation();
    if (entry.Kind == okInteger) entry.ParseValue(TokenText);
}

void TCodeParser::NoteElementArgument(TAbsElement* element, int argumentIndex, TAbsElement* context,
                                      std::string_view name) {
    if (OverloadCalls.empty() || argumentIndex < 0) return;
    TOverloadCall& call = *OverloadCalls.back();
    const int n = static_cast<int>(call.Arguments.size());
    if (argumentIndex == n) {
        TOverloadCallParam& entry = call.Arguments.emplace_back();
        entry.Kind = okElement;
        entry.Location = GetLocation();
    } else {
        while (static_cast<int>(call.Arguments.size()) <= argumentIndex)
            call.Arguments.emplace_back().Location = GetLocation();
    }
    call.Arguments[static_cast<std::size_t>(argumentIndex)].LastElement = element;
    call.Noted.push_back({argumentIndex, element, std::string(name), context});
}

void TCodeParser::ResolvePendingCalls() {
    // An open call belongs to the list around an anonymous method's body.
    while (!OverloadCalls.empty() && !OverloadCalls.back()->Open) ResolveOverloadCall();
}

void TCodeParser::PushOverloadCall(TAbsSubProg* firstCandidate) {
    std::unique_ptr<TOverloadCall> call;
    if (SpareOverloadCalls.empty()) {
        call = std::make_unique<TOverloadCall>();
    } else {
        call = std::move(SpareOverloadCalls.back());
        SpareOverloadCalls.pop_back();
    }
    call->Reset(firstCandidate, CurrentRoutine());
    OverloadCalls.push_back(std::move(call));
}

TAbsSubProg* TCodeParser::ResolveOverloadCall() {
    if (OverloadCalls.empty()) return nullptr;
    std::unique_ptr<TOverloadCall> call = std::move(OverloadCalls.back());
    OverloadCalls.pop_back();
    // The scratch lists are taken out while in use: recording a use can start another call.
    TCandidateModules modules = std::move(CandidateModules);
    std::vector<TAbsSubProg*> candidates = std::move(Candidates);
    TAbsSubProg* const chosen = ResolveOverloadCall(*call, modules, candidates);
    CandidateModules = std::move(modules);
    Candidates = std::move(candidates);
    SpareOverloadCalls.push_back(std::move(call));
    return chosen;
}

TAbsSubProg* TCodeParser::ResolveOverloadCall(const TOverloadCall& call, TCandidateModules& modules,
                                              std::vector<TAbsSubProg*>& candidates) {
    TAbsSubProg* const first = call.FirstCandidate;
    const int n = static_cast<int>(call.Arguments.size());
    // Integer literals keep the candidates whose parameter type ranks best for the value; with
    // byInheritance, class arguments keep those whose parameter type is their nearest ancestor.
    auto narrow = [&](std::vector<TAbsSubProg*>& list, bool byInheritance) {
        for (std::size_t i = 0; i < call.Arguments.size() && list.size() > 1; ++i) {
            const TOverloadCallParam& entry = call.Arguments[i];
            const bool integer = entry.Kind == okInteger;
            if (!integer && !(byInheritance && entry.Kind == okElement && entry.LastElement != nullptr)) continue;
            const TAbsElement* type = integer ? nullptr : ArgumentType(entry.LastElement);
            auto distance = [&](const TAbsSubProg* m) {
                const TPascalParameter* p = m->GetParam(static_cast<int>(i));
                if (p == nullptr) return INT_MAX;
                if (integer) return IntegerDistance(entry.IntValue, p);
                const int steps = InheritanceDistance(type, p);
                return steps >= 0 ? steps : INT_MAX;
            };
            int best = INT_MAX;
            for (const TAbsSubProg* m : list) best = std::min(best, distance(m));
            std::erase_if(list, [&](const TAbsSubProg* m) { return distance(m) > best; });
        }
    };
    const bool plain = IsPlainRoutine(first);
    if (plain) {
        // Plain routines of several units: the unit of every overload the call may choose is marked.
        std::vector<TAbsSubProg*>& counted = modules.Counted;
        std::vector<TAbsSubProg*>& loose = modules.Loose;
        CollectPlainCandidates(Context, first, n, ModuleIndex, InterfaceUses, ImplementationUses, counted, modules,
                               call.ModuleFilter);
        candidates.clear();
        loose.clear();
        for (TAbsSubProg* m : counted) {
            if (ArgumentsFit(m, call)) candidates.push_back(m);
            if (ArgumentsFit(m, call, true)) loose.push_back(m);
        }
        narrow(candidates, true);
        // The loose list stands for calls the arguments may not decide: an argument of unknown type,
        // or whose class may lie below another parameter's type, keeps every overload that takes its
        // kind, whatever an integer literal beside it would rank best.
        const bool decided = std::all_of(call.Arguments.begin(), call.Arguments.end(), [](const TOverloadCallParam& e) {
            if (e.Kind == okNotCompared) return false;
            if (e.Kind != okElement) return true;
            const TAbsElement* type = ArgumentType(e.LastElement);
            return e.LastElement != nullptr && !UnknownType(type) && !UnknownAncestry(type);
        });
        if (decided) narrow(loose, true);
        if (!candidates.empty()) MarkUnitUsed(candidates.front()->GetModuleIndex());
        // Arguments of unknown type, or none that fits as far as the types tell: every overload
        // that may be the one counts; with no number of arguments fitting either, every overload.
        if (loose.empty() && counted.empty()) {
            MarkUnitUsed(first->GetModuleIndex());
            CollectPlainCandidates(Context, first, -1, ModuleIndex, InterfaceUses, ImplementationUses, loose,
                                   modules, call.ModuleFilter);
        }
        for (const TAbsSubProg* m : loose.empty() ? counted : loose) MarkUnitUsed(m->GetModuleIndex());
    } else {
        // Nested routines of the own module and of the used units.
        modules.Modules.assign(1, ModuleIndex);
        for (const TStringList* uses : {InterfaceUses, ImplementationUses})
            for (int i = 0; uses != nullptr && i < uses->Count(); ++i) {
                const std::intptr_t module = uses->Object(i);
                if (module >= 0 && module <= INT_MAX) modules.Modules.push_back(static_cast<int>(module));
            }
        CollectOverloadCandidates(Context, first, n, candidates, &modules);
        std::erase_if(candidates, [&](const TAbsSubProg* m) { return !ArgumentsFit(m, call); });
        narrow(candidates, true);
    }

    // Per argument position, its noted elements in the order noted.
    auto forEachNoted = [&](auto&& record) {
        for (int i = 0; i < static_cast<int>(call.Arguments.size()); ++i)
            for (const TNotedArgument& noted : call.Noted)
                if (noted.Index == i && noted.Element != nullptr && !noted.Name.empty())
                    record(i, noted.Element, noted.Name, noted.Context);
    };
    if (candidates.empty()) {
        if (!plain) MarkUnitUsed(first->GetModuleIndex());
        forEachNoted([&](int, TAbsElement* e, const std::string& name, TAbsElement* context) {
            if (ElementIs<TAbsPascalVariable>(e))
                RecordArgument(e, name);
            else
                RecordUse(e, name, false, context);
        });
        return nullptr;
    }
    TAbsSubProg* chosen = candidates.front();
    if (TAbsSubProg* caller = call.CallingRoutine) {
        caller->AddCallee(chosen);
    }
    chosen->AddTaggedReference(GetLocation(), InLoop() ? rtReadInLoop : rtRead);
    if (!plain) MarkUnitUsed(chosen->GetModuleIndex());
    const std::string& firstName = call.FirstCandidate->Name;
    if (ReportDetails && !chosen->Name.empty() && chosen->Name != firstName && FastSameText(chosen->Name, firstName))
        if (TBadCaseArray* badCases = Context.BadCases()) badCases->Add(firstName, GetLocation(), chosen);
    forEachNoted([&](int i, TAbsElement* e, const std::string& name, TAbsElement* context) {
        const TPascalParameter* p = chosen->GetParam(i);
        const int kind = p != nullptr ? p->GetParamKind() : pkValue;
        const bool variable = ElementIs<TAbsPascalVariable>(e);
        if (variable && (kind == pkVar || kind == pkUntypedVar))
            RecordVarArgument(e, name);
        else if (variable && (kind == pkOut || kind == pkUntypedOut))
            RecordOutArgument(e, name);
        else
            RecordUse(e, name, false, context);
    });
    return chosen;
}

}  // namespace vordin
