// Relations between elements through their owners: ancestors, inherited and implemented methods.
#pragma once

#include <cstddef>
#include <string_view>

#include "PCodElem.h"
#include "PPasElem.h"
#include "support/GDynArr.h"
#include "support/StringList.h"

namespace vordin {

// An element followed by its Owner, that one's Owner and so on.
using TOwnerChain = TDynArray<TAbsBaseElement*>;

// Calls visit on first and on each element next gives after it until visit answers true (then true).
// The walk ends where next gives null or the element itself, and on any loop (an ancestry that comes
// back on itself in faulty code): an acyclic chain is walked to its end, however long. The loop check
// keeps the element reached after 16, 48, 112, ... steps (each lap twice the last) and ends the walk
// when it comes back to it, after every element of the loop was visited.
template <typename T, typename Next, typename Visit>
bool AnyOnChain(T* first, Next&& next, Visit&& visit) {
    T* kept = nullptr;
    std::size_t steps = 0, lap = 16;
    for (T* p = first; p != nullptr;) {
        if (visit(p)) return true;
        T* const following = next(p);
        if (following == p || following == kept) break;
        p = following;
        if (++steps == lap) {
            kept = p;
            steps = 0;
            lap *= 2;
        }
    }
    return false;
}

// Calls visit on each owner of element in turn until it answers true. The walk ends at an element
// without Owner or that is its own Owner, and, through a second pointer at half speed, on any loop.
template <typename Visit>
bool AnyOwner(const TAbsElement* element, Visit&& visit) {
    const auto* start = ElementAs<TAbsBaseElement>(element);
    if (start == nullptr) return false;
    const TAbsBaseElement* slow = start;
    bool moveSlow = false;
    for (const TAbsBaseElement* p = start->Owner; p != nullptr; p = p->Owner) {
        if (visit(p)) return true;
        if (p->Owner == p) break;
        if (moveSlow) slow = slow->Owner;
        moveSlow = !moveSlow;
        if (p == slow) break;
    }
    return false;
}

// A variable-like element of class or object type.
bool IsObjectVariable(const TAbsElement* element);
// A type of class or object kind.
bool IsObjectType(const TAbsElement* element);
// owner is the element's Owner.
bool IsOwner(const TAbsElement* element, const TAbsElement* owner);
// owner lies on the element's owner chain (the element itself does not).
bool IsOwnerOrAncestor(const TAbsElement* element, const TAbsElement* owner);
// ancestor lies on the element's owner chain.
bool IsAncestor(const TAbsElement* ancestor, const TAbsElement* element);
// Appends the element and its owners to chain. Every owner walk ends at an element without Owner,
// at one that is its own Owner, and where the chain comes back to an element already walked.
void CollectOwnerChain(TAbsBaseElement* element, TOwnerChain& chain);

// The first namesake of the table (in key order) whose Owner is owner (none for a null owner).
TAbsBaseElement* FindOwnedNamesake(TPascalElements* table, std::string_view name, const TAbsElement* owner);
// The namesake of member declared by the first chain entry from start on, in the member tables that
// fit the member's class; lastTried is the chain entry tried last (null when none was).
TAbsBaseElement* FindInheritedMember(const TAbsBaseElement* member, const TOwnerChain& chain, int start,
                                     const TParseContext& context, TAbsBaseElement*& lastTried);
// The first property of the table (in table order) that is a default array property of type itself.
TAbsBaseElement* FindDefaultArrayProperty(const TAbsElement* type, const TPascalElements* properties);
// The method of one of the class's interfaces that the class method implements by signature.
TAbsSubProg* FindImplementedInterfaceMethod(const TAbsSubProg* method, const TPascalType* type,
                                            const TPascalElements* interfaceFunctions,
                                            const TPascalElements* interfaceProcedures);
// Some initialization block lies in the module of the module element.
bool HasInitializationSection(const TAbsElement* moduleElement, const TPascalElements* moduleBlocks);
// The first element of the list (its objects) whose name equals the module's name.
TAbsElement* FindModuleElement(std::string_view moduleName, const TStringList& elements);
// The first top-level form object of the table (in item order) that was declared "inherited" and lies
// in the module: true, with ancestor := the ancestor of the object's class (null when unknown).
bool FindModuleFormObject(int moduleIndex, const TPascalElements* formObjects, TAbsElement*& ancestor);

}  // namespace vordin
