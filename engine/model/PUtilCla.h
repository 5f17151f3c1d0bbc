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
// Where code names a member of a class, record or object, for the member's visibility: the code's
// module and, where they are known, the classes around the code (the bodies being read and the class of
// the method, each with the types it is nested in; a helper for the type it helps): whether one is the
// member's own class or a descendant of it, and whether the type the member is reached through (the
// value's, the with target's, the method's class) is declared in the module.
struct TMemberPlace {
    int Module = -1;
    bool ClassesKnown = false;
    bool InOwnClass = false;
    bool InDescendant = false;
    bool ReceiverInModule = false;
};
// Whether the compilers let code at place see member: a strict private one only inside its own class, a
// private one anywhere in its module, a strict protected one inside its class and descendants, a
// protected one in its module and through a type declared in the place's module (a descendant, a helper)
// only, in a descendant's methods too, the others everywhere. Where the classes are not known, only the
// module decides.
bool MemberVisible(const TAbsBaseElement* member, const TMemberPlace& place);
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
