#include "PPropag.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "PUtilCla.h"
#include "PUtilSub.h"

namespace vordin {

namespace {

constexpr std::array<int, 7> DescendantTables{csConstructors, csDestructors, csMethodProcedures,
                                              csMethodFunctions, csClassOperators, csProperties, csClassFields};
constexpr std::array<int, 4> OverrideTables{csConstructors, csDestructors, csMethodProcedures, csMethodFunctions};
// The tables whose methods' bodies count as the class's own code.
constexpr std::array<int, 5> BodyTables{csMethodProcedures, csMethodFunctions, csConstructors, csDestructors,
                                        csClassOperators};

bool IsClassRefReference(int tag) {
    return tag == rtClassRefRead || tag == rtClassRefReadInLoop || tag == rtClassRefMarkedRead ||
           tag == rtClassRefMarkedReadInLoop;
}
bool IsClassRefAccess(int tag) { return tag == rtClassRefWritten || tag == rtClassRefWrittenInLoop; }

// A use copied to member must be one that could see it: its module is known, the classes around it
// are not (a strict private member receives none, a private one only uses in its own module).
bool MayReceive(const TAbsBaseElement* member, const TSourceLocation& use) {
    TMemberPlace place;
    place.Module = use.Module;
    return MemberVisible(member, place);
}

bool IsPlace(TSourceLocation l) {
    l.Tag = 0;
    return !IsNullLocation(l);
}

// The routine's body holds location.
bool BodyHolds(const TAbsBaseElement* element, const TSourceLocation& location) {
    const auto* routine = ElementAs<TAbsSubProg>(element);
    if (routine == nullptr) return false;
    const TSourceLocation& end = routine->BodyEnd;
    if (!IsPlace(location) || !IsPlace(end) || location.Module != end.Module || location.Line > end.Line) return false;
    TSourceLocation place = location;
    place.Tag = 0;
    return LocationAtOrAfter(place, routine->BodyStart);
}

// The members of a table by name: item positions in ascending order. The passes only add
// references, so the positions stay valid for a whole pass.
class TNamesakes {
public:
    explicit TNamesakes(const TPascalElements& table) {
        const auto items = table.Items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<std::size_t>(i)] != nullptr)
                FPositions[FoldedText(items[static_cast<std::size_t>(i)]->Name)].push_back(i);
    }
    const std::vector<int>& Of(std::string_view name) const {
        const auto it = FPositions.find(FoldedText(name));
        return it == FPositions.end() ? FNone : it->second;
    }

private:
    std::unordered_map<std::string, std::vector<int>> FPositions;
    std::vector<int> FNone;
};

// The namesakes of a table whose owner walk (AnyOwner from the element, or from its Owner) passes an
// owner: item positions in ascending order. A name asked for again gets an index by owner, made from
// one walk per namesake. Owners do not change in the passes.
class TDescendants {
public:
    TDescendants(const TPascalElements& table, bool fromOwner)
        : FTable(table), FNamesakes(table), FFromOwner(fromOwner) {}
    const std::vector<int>& Of(std::string_view name, const TAbsElement* owner) {
        const std::vector<int>& all = FNamesakes.Of(name);
        if (all.empty() || owner == nullptr) return FNone;
        TIndex& index = FIndexes[&all];
        if (++index.Asked == 1) {
            FFound.clear();
            for (int d : all)
                if (const TAbsBaseElement* e = Namesake(d);
                    e != nullptr && IsOwnerOrAncestor(FFromOwner ? e->Owner : e, owner))
                    FFound.push_back(d);
            return FFound;
        }
        if (index.Asked == 2)
            for (int d : all)
                if (const TAbsBaseElement* e = Namesake(d))
                    AnyOwner(FFromOwner ? e->Owner : e, [&, d](const TAbsBaseElement* p) {
                        std::vector<int>& positions = index.ByOwner[p];
                        if (positions.empty() || positions.back() != d) positions.push_back(d);
                        return false;
                    });
        const auto it = index.ByOwner.find(owner);
        return it == index.ByOwner.end() ? FNone : it->second;
    }

private:
    struct TIndex {
        int Asked = 0;
        std::unordered_map<const TAbsElement*, std::vector<int>> ByOwner;
    };
    const TAbsBaseElement* Namesake(int position) const { return ElementAs<TAbsBaseElement>(FTable.Item(position)); }

    const TPascalElements& FTable;
    TNamesakes FNamesakes;
    bool FFromOwner;
    std::unordered_map<const std::vector<int>*, TIndex> FIndexes;
    std::vector<int> FFound;
    std::vector<int> FNone;
};

// The methods of the body tables by owner.
class TMethodsByOwner {
public:
    explicit TMethodsByOwner(const TParseContext& context) {
        for (int slot : BodyTables) {
            const TPascalElements* table = context.Table(slot);
            if (table == nullptr) continue;
            for (TAbsElement* e : table->Items())
                if (auto* routine = ElementAs<TAbsSubProg>(e); routine != nullptr && routine->Owner != nullptr)
                    FMethods.emplace_back(routine->Owner, routine);
        }
        std::sort(FMethods.begin(), FMethods.end(), OwnerBefore);
    }
    // Some method of member's owner other than member has a body holding location.
    bool IsLocationInMemberBody(const TSourceLocation& location, const TAbsBaseElement* member) const {
        const TEntry key{member->Owner, nullptr};
        const auto [from, to] = std::equal_range(FMethods.begin(), FMethods.end(), key, OwnerBefore);
        for (auto it = from; it != to; ++it)
            if (it->second != member && BodyHolds(it->second, location)) return true;
        return false;
    }

private:
    using TEntry = std::pair<const TAbsBaseElement*, const TAbsSubProg*>;
    static bool OwnerBefore(const TEntry& a, const TEntry& b) { return std::less<>()(a.first, b.first); }
    std::vector<TEntry> FMethods;  // by owner
};

void PropagateToOverrides(TPascalElements& table, const TMethodsByOwner& methods) {
    TDescendants descendants(table, false);
    std::vector<TSourceLocation> uses;
    for (TAbsElement* e : table.Items()) {
        auto* member = ElementAs<TAbsBaseElement>(e);
        if (member == nullptr) continue;
        if (member->HasSourceLocation() && !member->IsPredefined() && IsVirtualOrDynamic(member) &&
            member->HasReferences()) {
            // The namesakes owned below member's owner get its uses in the bodies of the owner's other
            // methods, found once.
            bool found = false;
            for (int d : descendants.Of(member->Name, member->Owner)) {
                auto* descendant = ElementAs<TAbsBaseElement>(table.Item(d));
                if (descendant == nullptr || !MatchesVirtualKind(descendant, true) ||
                    descendant->Owner == member->Owner)
                    continue;
                if (!found) {
                    found = true;
                    uses.clear();
                    for (int i = 0; i < member->GetReferenceCount(); ++i) {
                        const TSourceLocation r = member->GetReference(i);
                        if (r.Module == member->GetModuleIndex() && methods.IsLocationInMemberBody(r, member))
                            uses.push_back(r);
                    }
                }
                for (const TSourceLocation& r : uses) descendant->AddTaggedReference(r, r.Tag);
            }
        }
        if (member->HasDirective(drAbstract)) member->References.Reset();
    }
}

}  // namespace

void PropagateToDescendants(TPascalElements& table) {
    TDescendants descendants(table, true);
    const auto items = table.Items();
    for (int m = 0; m < static_cast<int>(items.size()); ++m) {
        auto* member = ElementAs<TAbsBaseElement>(items[static_cast<std::size_t>(m)]);
        if (member == nullptr || member->Owner == nullptr || !member->HasClassRefAccess()) continue;
        auto* variable = ElementAs<TAbsPascalVariable>(member);
        // The namesakes whose Owner descends from member's owner.
        for (int d : descendants.Of(member->Name, member->Owner)) {
            auto* descendant = ElementAs<TAbsBaseElement>(items[static_cast<std::size_t>(d)]);
            if (d == m || descendant == nullptr || descendant->Owner == nullptr) continue;
            for (int i = 0; i < member->GetReferenceCount(); ++i) {
                const TSourceLocation r = member->GetReference(i);
                if (IsClassRefReference(r.Tag) && MayReceive(descendant, r)) descendant->AddTaggedReference(r, r.Tag);
            }
            if (variable == nullptr) continue;
            for (int i = 0; i < variable->GetAccessCount(); ++i) {
                const TSourceLocation r = variable->GetAccess(i);
                if (IsClassRefAccess(r.Tag) && MayReceive(descendant, r)) descendant->AddReference(r, r.Tag);
            }
        }
    }
}

void PropagateToOverrides(TPascalElements& table, const TParseContext& context) {
    PropagateToOverrides(table, TMethodsByOwner(context));
}

void PropagateDescendantReferences(const TParseContext& context, TTargetVersion target) {
    if (target <= 0) return;
    for (int slot : DescendantTables)
        if (TPascalElements* table = context.Table(slot)) PropagateToDescendants(*table);
}

void PropagateOverrideReferences(const TParseContext& context, TTargetVersion target) {
    if (target <= 0) return;
    // Propagation changes references only, so the methods by owner hold for every table.
    const TMethodsByOwner methods(context);
    for (int slot : OverrideTables)
        if (TPascalElements* table = context.Table(slot)) PropagateToOverrides(*table, methods);
}

}  // namespace vordin
