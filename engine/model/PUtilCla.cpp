#include "PUtilCla.h"

#include <array>
#include <utility>

#include "support/GAsmCode.h"

namespace vordin {

namespace {

TAbsBaseElement* OwnerOf(const TAbsElement* element) {
    const auto* base = ElementAs<TAbsBaseElement>(element);
    return base != nullptr ? base->Owner : nullptr;
}

// The member tables searched for an inherited member, each when the member is of its class.
constexpr std::array<std::pair<TElementClass, int>, 8> InheritedMemberTables{{
    {ecPascalClassField, csClassFields},
    {ecPascalClassProcedure, csMethodProcedures},
    {ecPascalClassFunction, csMethodFunctions},
    {ecPascalClassOperator, csClassOperators},
    {ecPascalRecordOperator, csRecordOperators},
    {ecPascalClassConstructor, csConstructors},
    {ecPascalClassDestructor, csDestructors},
    {ecPascalClassProperty, csProperties},
}};

}  // namespace

bool IsObjectVariable(const TAbsElement* element) {
    const auto* v = ElementAs<TAbsPascalVariable>(element);
    return v != nullptr && (v->TypeKind == tkClass || v->TypeKind == tkObject);
}

bool IsObjectType(const TAbsElement* element) {
    const auto* t = ElementAs<TPascalType>(element);
    return t != nullptr && (t->TypeKind == tkClass || t->TypeKind == tkObject);
}

bool IsOwner(const TAbsElement* element, const TAbsElement* owner) {
    return owner != nullptr && OwnerOf(element) == owner;
}

bool IsOwnerOrAncestor(const TAbsElement* element, const TAbsElement* owner) {
    if (owner == nullptr) return false;
    return AnyOwner(element, [owner](const TAbsBaseElement* p) { return p == owner; });
}

bool IsAncestor(const TAbsElement* ancestor, const TAbsElement* element) { return IsOwnerOrAncestor(element, ancestor); }

bool MemberVisible(const TAbsBaseElement* member, const TMemberPlace& place) {
    switch (member->GetVisibility()) {
    case viStrictPrivate:
        return place.ClassesKnown && place.InOwnClass;
    case viPrivate:
        return member->GetModuleIndex() == place.Module;
    case viStrictProtected:
        return !place.ClassesKnown || place.InOwnClass || place.InDescendant;
    case viProtected:
        return member->GetModuleIndex() == place.Module || !place.ClassesKnown || place.ReceiverInModule;
    default:
        return true;
    }
}

void CollectOwnerChain(TAbsBaseElement* element, TOwnerChain& chain) {
    const int first = chain.Count;
    // A cycle shows as the j-th element equal to the (j/2)-th (j even); the chain then ends before the
    // first element that repeats.
    for (TAbsBaseElement* p = element; p != nullptr; p = p->Owner) {
        const int j = chain.Count - first;
        if (j > 0 && j % 2 == 0 && chain[first + j / 2] == p) {
            auto at = [&](int k) { return k == j ? p : chain[first + k]; };
            const int period = j / 2;  // a multiple of the cycle's length, at least its start
            int start = 0;
            while (at(start) != at(start + period)) ++start;
            int length = 1;
            while (at(start + length) != at(start)) ++length;
            chain.Count = first + start + length;
            return;
        }
        chain.Append(p);
        if (p->Owner == p) return;
    }
}

TAbsBaseElement* FindOwnedNamesake(TPascalElements* table, std::string_view name, const TAbsElement* owner) {
    if (table == nullptr) return nullptr;
    const std::array<const TAbsElement*, 1> owners{owner};
    return ElementAs<TAbsBaseElement>(TPascalElements::FirstOwnedNamesake(table->Namesakes(name), owners, {},
                                                                        [](const TAbsElement*) { return true; }));
}

TAbsBaseElement* FindInheritedMember(const TAbsBaseElement* member, const TOwnerChain& chain, int start,
                                     const TParseContext& context, TAbsBaseElement*& lastTried) {
    lastTried = nullptr;
    if (member == nullptr) return nullptr;
    for (int i = start < 0 ? 0 : start; i < chain.Count; ++i) {
        TAbsBaseElement* owner = chain[i];
        lastTried = owner;
        for (const auto& [elementClass, slot] : InheritedMemberTables) {
            if (!member->InheritsFrom(elementClass)) continue;
            if (TAbsBaseElement* hit = FindOwnedNamesake(context.Table(slot), member->Name, owner)) return hit;
        }
    }
    return nullptr;
}

TAbsBaseElement* FindDefaultArrayProperty(const TAbsElement* type, const TPascalElements* properties) {
    if (type == nullptr || properties == nullptr) return nullptr;
    return ElementAs<TAbsBaseElement>(
        properties->FirstOwnedItem(type, [](const TAbsElement* e) { return e->HasDirective(drDefaultProperty); }));
}

TAbsSubProg* FindImplementedInterfaceMethod(const TAbsSubProg* method, const TPascalType* type,
                                            const TPascalElements* interfaceFunctions,
                                            const TPascalElements* interfaceProcedures) {
    if (method == nullptr || type == nullptr) return nullptr;
    const TPascalElements* table = nullptr;
    if (ElementIs<TPascalClassFunction>(method))
        table = interfaceFunctions;
    else if (ElementIs<TPascalClassProcedure>(method))
        table = interfaceProcedures;
    else
        return nullptr;
    if (table == nullptr) return nullptr;
    // A same signature has the same name: only the method's namesakes are read, in table order.
    const TPascalElements::TNamesakes namesakes = table->Namesakes(method->Name);
    for (int i = 0; i < type->Interfaces.Count(); ++i) {
        const TPascalType* implemented = type->Interfaces[i];
        for (TAbsElement* e : namesakes)
            if (auto* routine = ElementAs<TAbsSubProg>(e);
                routine != nullptr && routine->Owner == implemented && method->SameSignature(routine))
                return routine;
    }
    return nullptr;
}

bool HasInitializationSection(const TAbsElement* moduleElement, const TPascalElements* moduleBlocks) {
    if (moduleElement == nullptr || moduleBlocks == nullptr) return false;
    const int module = moduleElement->GetModuleIndex();
    if (module < 0) return false;
    for (TAbsElement* e : moduleBlocks->Items()) {
        const auto* block = ElementAs<TModuleBlock>(e);
        if (block != nullptr && block->GetBlockKind() == bkInitialization && block->GetModuleIndex() == module)
            return true;
    }
    return false;
}

TAbsElement* FindModuleElement(std::string_view moduleName, const TStringList& elements) {
    for (int i = 0; i < elements.Count(); ++i) {
        auto* e = reinterpret_cast<TAbsElement*>(elements.Object(i));
        if (e != nullptr && FastSameText(e->Name, moduleName)) return e;
    }
    return nullptr;
}

bool FindModuleFormObject(int moduleIndex, const TPascalElements* formObjects, TAbsElement*& ancestor) {
    ancestor = nullptr;
    if (formObjects == nullptr || moduleIndex < 0) return false;
    for (TAbsElement* e : formObjects->Items()) {
        const auto* object = ElementAs<TDfmObject>(e);
        if (object == nullptr || object->Parent != nullptr || !object->HasAttribute(eaFormInherited) ||
            object->GetModuleIndex() != moduleIndex)
            continue;
        // A class's ancestor is its owner.
        if (object->ClassType != nullptr) ancestor = object->ClassType->Owner;
        return true;
    }
    return false;
}

}  // namespace vordin
