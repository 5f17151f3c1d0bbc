// Overload resolution: calls of overloaded routines wait for their arguments and are recorded on the
// overload that the arguments choose.
#include <algorithm>
#include <climits>

#include "engine/PCodPars.h"
#include "engine/PPreDef.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

// Relies on the literal kinds standing together in the enum, with okElement outside their range.
bool IsLiteralKind(int kind) { return kind >= okInteger && kind <= okChar; }

bool HasRealType(const TPascalParameter* p) {
    for (const TAbsElement* t : {static_cast<const TAbsElement*>(WellKnownDouble),
                                 static_cast<const TAbsElement*>(WellKnownExtended),
                                 static_cast<const TAbsElement*>(WellKnownReal),
                                 static_cast<const TAbsElement*>(WellKnownReal48),
                                 static_cast<const TAbsElement*>(WellKnownSingle)})
        if (ParamHasType(p, t)) return true;
    return false;
}

// The candidate's parameters accept the noted arguments.
bool ArgumentsFit(const TAbsSubProg* m, const TOverloadCall& call) {
    // Only positions that both sides have are compared; the number of arguments is given to
    // CollectOverloadCandidates instead.
    const int n = std::min(m->GetParamCount(), static_cast<int>(call.Arguments.size()));
    for (int i = 0; i < n; ++i) {
        const TOverloadCallParam& entry = *call.Arguments[static_cast<std::size_t>(i)];
        const TPascalParameter* p = m->GetParam(i);
        if (entry.Kind == okNotCompared || p == nullptr) continue;
        const int paramKind = p->GetParamKind();
        // A literal is no variable that a var or out parameter could refer to.
        if (paramKind >= pkVar && paramKind <= pkUntypedOut && IsLiteralKind(entry.Kind)) return false;
        switch (entry.Kind) {
        case okElement: {
            // The element noted last gives the argument its type, as B would in "A.B"; if it is
            // null, the argument rules out no candidate.
            const TAbsElement* x = entry.Elements.empty() ? nullptr : entry.Elements.back();
            if (x == nullptr) break;
            const auto* base = ElementAs<TAbsBaseElement>(x);
            if (!ParamHasType(p, base ? base->DeclaredType : nullptr)) return false;
            if (const auto* typed = ElementAs<TAbsTypedElement>(x); typed != nullptr && typed->TypeKind != p->TypeKind)
                return false;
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

// Takes a literal only as the first thing noted for an argument. With "X + 1" as argument 0, a
// noted X has already made the list one long, so the 1 with index 0 is ignored.
void TCodeParser::NoteLiteralArgument(TTokenKind kind, int argumentIndex) {
    if (OverloadCalls.empty()) return;
    TOverloadCall& call = *OverloadCalls.back();
    if (argumentIndex != static_cast<int>(call.Arguments.size())) return;
    auto entry = std::make_unique<TOverloadCallParam>();
    entry->Kind = kind == tkString ? okString : kind == tkIntegerLiteral ? okInteger : kind == tkReal ? okReal : okChar;
    entry->Location = GetLocation();
    // The value has to be read now, while the literal is still the current token.
    if (entry->Kind == okInteger) entry->ParseValue(TokenText);
    call.Arguments.push_back(std::move(entry));
}

// One argument can collect several elements. Elements, Names and Contexts must grow together,
// since ResolveOverloadCall reads all three with one index. A null element may be noted; it is
// passed over when uses are recorded.
void TCodeParser::NoteElementArgument(TAbsElement* element, int argumentIndex, TAbsElement* context,
                                      std::string_view name) {
    if (OverloadCalls.empty() || argumentIndex < 0) return;
    TOverloadCall& call = *OverloadCalls.back();
    const int n = static_cast<int>(call.Arguments.size());
    if (argumentIndex == n) {
        auto entry = std::make_unique<TOverloadCallParam>();
        entry->Kind = okElement;
        entry->Location = GetLocation();
        call.Arguments.push_back(std::move(entry));
    } else {
        // An index beyond the end fills the gap: index 2 with an empty list makes three entries,
        // which keep the kind a new entry starts with. An index already in the list adds none.
        while (static_cast<int>(call.Arguments.size()) <= argumentIndex) {
            auto entry = std::make_unique<TOverloadCallParam>();
            entry->Location = GetLocation();
            call.Arguments.push_back(std::move(entry));
        }
    }
    TOverloadCallParam& entry = *call.Arguments[static_cast<std::size_t>(argumentIndex)];
    entry.Elements.push_back(element);
    entry.Names.emplace_back(name);
    entry.Contexts.push_back(context);
}

// Works from the latest call back to the earliest; each round takes one off, so the loop ends.
void TCodeParser::ResolvePendingCalls() {
    while (!OverloadCalls.empty()) ResolveOverloadCall();
}

// Settles the latest waiting call: collect the candidates, drop those not visible or not fitting,
// rank the rest by integer literals, then record the call and its arguments. The arguments wait
// until now because the chosen parameter decides whether a variable is recorded as a plain use, a
// var argument or an out argument.
void TCodeParser::ResolveOverloadCall() {
    if (OverloadCalls.empty()) return;
    // The call leaves the stack first, so an argument noted from here on would go to the enclosing
    // call, not to this one.
    const std::unique_ptr<TOverloadCall> call = std::move(OverloadCalls.back());
    OverloadCalls.pop_back();
    // Plain routines of the own module and of the used units.
    std::vector<int> modules{ModuleIndex};
    for (const TStringList* uses : {InterfaceUses, ImplementationUses})
        for (int i = 0; uses != nullptr && i < uses->Count(); ++i) {
            const std::intptr_t module = uses->Object(i);
            // A stored number that is negative or too large for int is no usable module index, and
            // the cast could turn it into a wrong one.
            if (module >= 0 && module <= INT_MAX) modules.push_back(static_cast<int>(module));
        }
    std::vector<TAbsSubProg*> candidates;
    CollectOverloadCandidates(Context, call->FirstCandidate, static_cast<int>(call->Arguments.size()), candidates,
                              &modules);
    // A plain routine of another unit is a candidate when it is interfaced and the unit is used.
    auto visible = [this](const TAbsSubProg* m) {
        const int module = m->GetModuleIndex();
        // Methods, routines of the own module and routines without a module number pass without a
        // look at the uses lists.
        if (m->Owner != nullptr || module < 0 || module == ModuleIndex) return true;
        if (m->GetScope() != esInterfaced) return false;
        for (const TStringList* uses : {InterfaceUses, ImplementationUses})
            for (int i = 0; uses != nullptr && i < uses->Count(); ++i)
                if (uses->Object(i) == module) return true;
        return false;
    };
    std::erase_if(candidates, [&](const TAbsSubProg* m) { return !visible(m) || !ArgumentsFit(m, *call); });

    // Integer literals keep the candidates whose parameter type ranks best for the value.
    for (std::size_t i = 0; i < call->Arguments.size() && candidates.size() > 1; ++i) {
        const TOverloadCallParam& entry = *call->Arguments[i];
        if (entry.Kind != okInteger) continue;
        auto distance = [&](const TAbsSubProg* m) {
            const TPascalParameter* p = m->GetParam(static_cast<int>(i));
            return p != nullptr ? IntegerDistance(entry.IntValue, p) : INT_MAX;
        };
        int best = INT_MAX;
        // Distances of 1, 0 and 2 leave one candidate; 0, 0 and 2 leave two, and the next integer
        // literal decides between them. The nearest candidate stays in each round, so the list
        // cannot become empty here.
        for (const TAbsSubProg* m : candidates) best = std::min(best, distance(m));
        std::erase_if(candidates, [&](const TAbsSubProg* m) { return distance(m) > best; });
    }

    auto forEachNoted = [&](auto&& record) {
        for (std::size_t i = 0; i < call->Arguments.size(); ++i) {
            const TOverloadCallParam& entry = *call->Arguments[i];
            for (std::size_t k = 0; k < entry.Elements.size(); ++k)
                if (entry.Elements[k] != nullptr && !entry.Names[k].empty())
                    record(static_cast<int>(i), entry.Elements[k], entry.Names[k], entry.Contexts[k]);
        }
    };
    if (candidates.empty()) {
        // When nothing fits, no callee is recorded, but the first candidate's unit and the
        // arguments still count as used. Variables go through RecordArgument, as no parameter
        // tells how they are passed.
        MarkUnitUsed(call->FirstCandidate->GetModuleIndex());
        forEachNoted([&](int, TAbsElement* e, const std::string& name, TAbsElement* context) {
            if (ElementIs<TAbsPascalVariable>(e))
                RecordArgument(e, name);
            else
                RecordUse(e, name, false, context);
        });
        return;
    }
    // Candidates still level after the ranking are decided by their order in the collected list.
    TAbsSubProg* chosen = candidates.front();
    if (TAbsSubProg* caller = call->CallingRoutine) {
        caller->AddCallee(chosen);
    }
    chosen->AddTaggedReference(GetLocation(), InLoop() ? rtReadInLoop : rtRead);
    MarkUnitUsed(chosen->GetModuleIndex());
    const std::string& firstName = call->FirstCandidate->Name;
    // Meant for overloads whose names differ only in case, such as "Foo" as first candidate and
    // "FOO" as the chosen one; equal spelling adds nothing.
    if (ReportDetails && !chosen->Name.empty() && chosen->Name != firstName && FastSameText(chosen->Name, firstName))
        if (TBadCaseArray* badCases = Context.BadCases()) badCases->Add(firstName, GetLocation(), chosen);
    forEachNoted([&](int i, TAbsElement* e, const std::string& name, TAbsElement* context) {
        const TPascalParameter* p = chosen->GetParam(i);
        // An argument without a matching parameter is treated as passed by value and so recorded
        // as a plain use.
        const int kind = p != nullptr ? p->GetParamKind() : pkValue;
        const bool variable = ElementIs<TAbsPascalVariable>(e);
        if (variable && (kind == pkVar || kind == pkUntypedVar))
            RecordVarArgument(e, name);
        else if (variable && (kind == pkOut || kind == pkUntypedOut))
            RecordOutArgument(e, name);
        else
            RecordUse(e, name, false, context);
    });
}

}  // namespace vordin
