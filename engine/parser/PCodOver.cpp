// Overload resolution: calls of overloaded routines wait for their arguments and are recorded on the
// overload that the arguments choose.
#include <algorithm>
#include <climits>

#include "PCodPars.h"
#include "PPreDef.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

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

void TCodeParser::NoteLiteralArgument(TTokenKind kind, int argumentIndex) {
    if (OverloadCalls.empty()) return;
    TOverloadCall& call = *OverloadCalls.back();
    if (argumentIndex != static_cast<int>(call.Arguments.size())) return;
    TOverloadCallParam& entry = call.Arguments.emplace_back();
    entry.Kind = kind == tkString ? okString : kind == tkIntegerLiteral ? okInteger : kind == tkReal ? okReal : okChar;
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
    while (!OverloadCalls.empty()) ResolveOverloadCall();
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

void TCodeParser::ResolveOverloadCall() {
    if (OverloadCalls.empty()) return;
    std::unique_ptr<TOverloadCall> call = std::move(OverloadCalls.back());
    OverloadCalls.pop_back();
    // The scratch lists are taken out while in use: recording a use can start another call.
    TCandidateModules modules = std::move(CandidateModules);
    std::vector<TAbsSubProg*> candidates = std::move(Candidates);
    ResolveOverloadCall(*call, modules, candidates);
    CandidateModules = std::move(modules);
    Candidates = std::move(candidates);
    SpareOverloadCalls.push_back(std::move(call));
}

void TCodeParser::ResolveOverloadCall(const TOverloadCall& call, TCandidateModules& modules,
                                      std::vector<TAbsSubProg*>& candidates) {
    // Plain routines of the own module and of the used units.
    modules.Modules.assign(1, ModuleIndex);
    for (const TStringList* uses : {InterfaceUses, ImplementationUses})
        for (int i = 0; uses != nullptr && i < uses->Count(); ++i) {
            const std::intptr_t module = uses->Object(i);
            if (module >= 0 && module <= INT_MAX) modules.Modules.push_back(static_cast<int>(module));
        }
    CollectOverloadCandidates(Context, call.FirstCandidate, static_cast<int>(call.Arguments.size()), candidates,
                              &modules);
    // A plain routine of another unit is a candidate when it is interfaced and the unit is used.
    auto visible = [this](const TAbsSubProg* m) {
        const int module = m->GetModuleIndex();
        if (m->Owner != nullptr || module < 0 || module == ModuleIndex) return true;
        if (m->GetScope() != esInterfaced) return false;
        for (const TStringList* uses : {InterfaceUses, ImplementationUses})
            for (int i = 0; uses != nullptr && i < uses->Count(); ++i)
                if (uses->Object(i) == module) return true;
        return false;
    };
    std::erase_if(candidates, [&](const TAbsSubProg* m) { return !visible(m) || !ArgumentsFit(m, call); });

    // Integer literals keep the candidates whose parameter type ranks best for the value.
    for (std::size_t i = 0; i < call.Arguments.size() && candidates.size() > 1; ++i) {
        const TOverloadCallParam& entry = call.Arguments[i];
        if (entry.Kind != okInteger) continue;
        auto distance = [&](const TAbsSubProg* m) {
            const TPascalParameter* p = m->GetParam(static_cast<int>(i));
            return p != nullptr ? IntegerDistance(entry.IntValue, p) : INT_MAX;
        };
        int best = INT_MAX;
        for (const TAbsSubProg* m : candidates) best = std::min(best, distance(m));
        std::erase_if(candidates, [&](const TAbsSubProg* m) { return distance(m) > best; });
    }

    // Per argument position, its noted elements in the order noted.
    auto forEachNoted = [&](auto&& record) {
        for (int i = 0; i < static_cast<int>(call.Arguments.size()); ++i)
            for (const TNotedArgument& noted : call.Noted)
                if (noted.Index == i && noted.Element != nullptr && !noted.Name.empty())
                    record(i, noted.Element, noted.Name, noted.Context);
    };
    if (candidates.empty()) {
        MarkUnitUsed(call.FirstCandidate->GetModuleIndex());
        forEachNoted([&](int, TAbsElement* e, const std::string& name, TAbsElement* context) {
            if (ElementIs<TAbsPascalVariable>(e))
                RecordArgument(e, name);
            else
                RecordUse(e, name, false, context);
        });
        return;
    }
    TAbsSubProg* chosen = candidates.front();
    if (TAbsSubProg* caller = call.CallingRoutine) {
        caller->AddCallee(chosen);
    }
    chosen->AddTaggedReference(GetLocation(), InLoop() ? rtReadInLoop : rtRead);
    MarkUnitUsed(chosen->GetModuleIndex());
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
}

}  // namespace vordin
