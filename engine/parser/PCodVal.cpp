// The types of values: what a member after a dot, an index, a "^" or a for-in loop is looked up in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "PCodFind.h"
#include "PCodPars.h"
#include "PObjPool.h"
#include "PPreDef.h"
#include "PUtilCla.h"
#include "engine/keywords/PKeyword.h"

namespace vordin {

namespace {

const TPascalType* TypeOf(const TAbsElement* e) { return ElementAs<TPascalType>(e); }

int KindOf(const TAbsElement* e) {
    const auto* t = TypeOf(e);
    return t != nullptr ? t->TypeKind : tkSimple;
}

bool IsStringKind(int kind) { return kind == tkLongString || kind == tkShortString; }

bool Named(const TAbsElement* e, std::string_view name) { return e != nullptr && FastSameText(e->Name, name); }

bool IsPredefined(const TAbsElement* e) { return e != nullptr && e->StartLocation.Module == PredefinedModule; }

// UTF8String and RawByteString, which the System unit's tables give no kind from Delphi 2009 on.
bool IsByteString(const TAbsElement* e) {
    return IsPredefined(e) && KindOf(e) == tkSimple && (Named(e, "RawByteString") || Named(e, "UTF8String"));
}

// A type the typer cannot see into: that of a unit without source, or a type parameter. A pointer type
// made of its base (^T) is known as its base is.
bool IsUnknownPointerType(const TPascalType* t) {
    for (int steps = 0; steps < 256; ++steps) {
        if (t->TypeKind != tkPointer || !t->Name.empty() || t->ElementType == nullptr) return true;
        t = ElementAs<TPascalType>(t->ElementType);
        if (t == nullptr || t->HasSourceLocation() || IsPredefined(t)) return false;
    }
    return true;
}

inline bool IsUnknownType(const TAbsElement* e) {
    const auto* t = ElementAs<TPascalType>(e);
    if (t == nullptr || t->HasSourceLocation() || IsPredefined(t)) return false;
    return t->TypeKind != tkPointer || IsUnknownPointerType(t);
}

// An integer type narrower than Integer, which arithmetic widens to Integer.
bool IsNarrowInteger(const TAbsElement* e) {
    if (e == nullptr) return false;
    static constexpr std::string_view names[] = {"Byte",  "Word",  "ShortInt", "SmallInt",
                                                 "Int8",  "Int16", "UInt8",    "UInt16"};
    // The lengths of the names: a name of another length (Integer) is compared with none.
    static constexpr std::uint32_t lengths = [] {
        std::uint32_t bits = 0;
        for (std::string_view name : names) bits |= std::uint32_t{1} << name.size();
        return bits;
    }();
    if (e->Name.size() < 32 && (lengths >> e->Name.size() & 1) != 0)
        for (std::string_view name : names)
            if (FastSameText(e->Name, name)) return true;
    return KindOf(e) == tkSubrange;
}

// A type parameter of a generic declaration: a type of its own, without source.
bool IsTypeParameter(const TAbsElement* e) {
    const auto* t = TypeOf(e);
    return t != nullptr && !t->HasSourceLocation() && !IsPredefined(t) && t->GetScope() == esLocal;
}

}  // namespace

TPascalType* TCodeParser::PredefinedType(std::string_view name) const {
    if (TPascalElements* types = Context.Table(csTypes))
        for (TAbsElement* e : types->Namesakes(name))
            if (auto* type = ElementAs<TPascalType>(e); type != nullptr && e->StartLocation.Module == PredefinedModule)
                return type;
    return nullptr;
}

TPascalType* TCodeParser::LookUpKnownType(TKnownType& known, std::string_view name, bool aliased) {
    known.Known = true;
    known.Type = PredefinedType(name);
    if (aliased) known.Type = ElementAs<TPascalType>(AliasedType(known.Type));
    return known.Type;
}

TPascalType* TCodeParser::StringType() {
    if (FStringType.Known) return FStringType.Type;
    return KnownType(FStringType, TargetVersion >= 15 ? "UnicodeString"
                                  : TargetVersion > 1 ? "AnsiString"
                                                      : "ShortString");
}

TPascalType* TCodeParser::StringKindType(int kind) {
    switch (kind) {
    case tkLongString:
        return StringType();
    case tkShortString:
        return KnownType(FShortStringType, "ShortString");
    case tkChar:
        return ElementAs<TPascalType>(SystemCharType(KnownType(FCharType, "Char", true)));
    case tkBoolean:
        return KnownType(FBooleanType, "Boolean");
    default:
        return nullptr;
    }
}

TAbsBaseElement* TCodeParser::SystemCharType(TAbsBaseElement* type) {
    // The System unit's Char is WideChar from Delphi 2009 on and AnsiChar before.
    if (type == nullptr || type->StartLocation.Module != PredefinedModule || !FastSameText(type->Name, "Char"))
        return type;
    TPascalType* same = KnownType(FTargetCharType, TargetVersion >= 15 ? "WideChar" : "AnsiChar");
    return same != nullptr ? same : type;
}

TAbsBaseElement* TCodeParser::HelpedKey(TAbsBaseElement* type) {
    const auto* t = ElementAs<TPascalType>(type);
    if (t == nullptr) return type;
    switch (t->TypeKind) {
    case tkLongString:
        if (t->DeclaredType == nullptr && t->StartLocation.Module != PredefinedModule && !t->HasAttribute(eaIsHelper))
            if (TPascalType* string = StringType()) return string;
        break;
    case tkChar:
        // Char is the target's WideChar or AnsiChar: one type for values and helpers.
        if (IsPredefined(t)) return SystemCharType(type);
        break;
    case tkInteger:
        // On the 32-bit compilers Longint is Integer, and LongWord Cardinal.
        if (TargetVersion >= 2) {
            if (type == WellKnownLongint && WellKnownInteger != nullptr) return WellKnownInteger;
            if (type == WellKnownLongWord && WellKnownCardinal != nullptr) return WellKnownCardinal;
        }
        break;
    default:
        break;
    }
    return type;
}

TAbsBaseElement* TCodeParser::ValueType(const TAbsElement* value) {
    if (const auto* type = ElementAs<TPascalType>(value))
        return HelpedKey(AliasedType(const_cast<TPascalType*>(type)));
    if (const auto* function = ElementAs<TAbsPascalFunction>(value)) {
        if (function->ResultType != nullptr) return HelpedKey(AliasedType(function->ResultType));
        if (function->ResultTypeKind == tkSimple && IsPredefined(function)) return ObjectMemberType(function);
        return StringKindType(function->ResultTypeKind);
    }
    const auto* variable = ElementAs<TAbsPascalVariable>(value);
    if (variable == nullptr) return nullptr;
    const TAbsTypedElement* called = variable;
    if (variable->DeclaredType != nullptr) {
        TAbsBaseElement* type = HelpedKey(AliasedType(variable->DeclaredType));
        // A procedural variable before a dot or an index is called: its value is the result.
        if (KindOf(type) != tkProcedure) return type;
        called = static_cast<const TAbsTypedElement*>(type);
    }
    if (called->TypeKind == tkProcedure) return ProceduralResult(called);
    if (variable->HasAttribute(eaEnumConstant)) return variable->Owner;
    if (variable->CreatedClass != nullptr) return variable->CreatedClass;
    // A pointer type written out (P: ^TRec, PS: ^string) is the pointer type of its base, as a named one.
    if (variable->TypeKind == tkPointer) return PointerTo(PointedType(variable));
    return StringKindType(variable->TypeKind);
}

TAbsBaseElement* TCodeParser::ObjectMemberType(const TAbsPascalFunction* member) {
    if (!Named(member->Owner, "TObject") || !IsPredefined(member->Owner)) return nullptr;
    const std::string_view name = member->Name;
    for (const char* s : {"ClassName", "QualifiedClassName", "UnitName", "UnitScope", "ToString", "MethodName"})
        if (FastSameText(name, s)) return TargetVersion >= 15 ? StringType() : PredefinedType("ShortString");
    for (const char* s : {"ClassType", "ClassParent"})
        if (FastSameText(name, s)) return PredefinedType("TClass");
    if (FastSameText(name, "NewInstance")) return member->Owner;
    for (const char* s : {"InheritsFrom", "ClassNameIs", "Equals"})
        if (FastSameText(name, s)) return KnownType(FBooleanType, "Boolean");
    for (const char* s : {"GetHashCode", "InstanceSize"})
        if (FastSameText(name, s)) return KnownType(FIntegerType, "Integer");
    return nullptr;
}

TAbsBaseElement* TCodeParser::ItemType(const TAbsElement* array, bool dimensions) {
    const auto* typed = ElementAs<TAbsTypedElement>(array);
    if (typed == nullptr) return nullptr;
    // One index peels one dimension: array[0..1, 0..2] of string as array[0..1] of array[0..2] of string.
    if (dimensions && typed->Items != nullptr) return typed->Items;
    if (typed->ElementType != nullptr) {
        // An array of arrays written out (array of array of TCol) keeps the innermost items: its items
        // are arrays of those.
        const auto array2 = [](int kind) { return kind == tkStaticArray || kind == tkDynamicArray; };
        if (array2(typed->TypeKind) && array2(typed->ElementTypeKind) && !array2(KindOf(typed->ElementType))) {
            TPascalType*& items = FBoundArrays[{array, array}];
            if (items == nullptr) {
                items = TakeType("", typed->StartLocation, typed->GetScope(), typed->ElementTypeKind);
                items->ElementType = typed->ElementType;
            }
            return items;
        }
        return HelpedKey(typed->ElementType);
    }
    return StringKindType(typed->ElementTypeKind);
}

TPascalType* TCodeParser::ConstructedType(TPascalType* generic, const std::vector<TAbsBaseElement*>& arguments) {
    if (generic == nullptr || arguments.empty()) return generic;
    if (TPascalType* outer = generic->GenericOf()) generic = outer;
    TGenericInfo& info = generic->UseGenerics();
    if (TPascalType* made = info.Constructions.Find(arguments)) return made;
    TPascalType* made = TakeType(generic->Name, generic->StartLocation, generic->GetScope(), generic->TypeKind);
    made->EndLocation = generic->EndLocation;
    made->Owner = generic;
    made->Outer = generic->Outer;
    TGenericInfo& own = made->UseGenerics();
    own.Generic = generic;
    own.Arguments = arguments;
    info.Constructions.Add(made, arguments);
    // An array's items: System's TArray<T> declares none, a generic array its type parameter.
    made->ElementTypeKind = generic->ElementTypeKind;
    if (generic->ElementType != nullptr)
        made->ElementType = BoundType(generic->ElementType, made);
    else if (IsArrayTypeElement(generic) && IsPredefined(generic) && arguments.size() == 1)
        made->ElementType = arguments.front();
    return made;
}

TAbsBaseElement* TCodeParser::WithTypeArguments(TAbsElement* type, const std::vector<TAbsBaseElement*>& arguments) {
    auto* generic = ElementAs<TPascalType>(type);
    if (generic == nullptr || arguments.empty() || IsTypeParameter(generic)) return ElementAs<TAbsBaseElement>(type);
    return ConstructedType(generic, arguments);
}

namespace {

// The types whose type arguments hold for a value of receiver's type, in order: its ancestry, then that
// of the outer type it is seen through (TOuter<string> of TOuter<string>.TInner), and so on, to a bounded
// number of steps. The first of them that found takes; null when none does.
template <typename Found>
TAbsBaseElement* FindBinder(const TAbsElement* receiver, Found&& found) {
    const auto* t = ElementAs<TAbsBaseElement>(receiver);
    const TAbsBaseElement* outer = nullptr;
    for (int steps = 0; t != nullptr && steps < 256; ++steps) {
        if (found(t)) return const_cast<TAbsBaseElement*>(t);
        if (const auto* typed = ElementAs<TAbsTypedElement>(t); typed != nullptr && outer == nullptr)
            outer = typed->Outer;
        t = t->Owner != t ? t->Owner : nullptr;
        if (t == nullptr) t = std::exchange(outer, nullptr);
    }
    return nullptr;
}

// The argument that a constructed type binding receiver gives the type parameter, or the explicit list
// of a generic routine's call; null when none does.
TAbsBaseElement* ArgumentOf(const TAbsElement* parameter, const TAbsElement* receiver,
                            const std::vector<TAbsBaseElement*>* parameters,
                            const std::vector<TAbsBaseElement*>* arguments) {
    if (parameters != nullptr && arguments != nullptr)
        for (std::size_t i = 0; i < parameters->size() && i < arguments->size(); ++i)
            if ((*parameters)[i] == parameter) return (*arguments)[i];
    TAbsBaseElement* argument = nullptr;
    FindBinder(receiver, [&](const TAbsBaseElement* t) {
        const TPascalType* generic = t->GenericOf();
        if (generic == nullptr || generic->Generics == nullptr) return false;
        const std::vector<TAbsBaseElement*>& declared = generic->Generics->Parameters;
        const std::vector<TAbsBaseElement*>& given = t->Generics->Arguments;
        for (std::size_t i = 0; i < declared.size() && i < given.size(); ++i)
            if (declared[i] == parameter) {
                argument = given[i];
                return true;
            }
        return false;
    });
    return argument;
}

// The generic type that declares a type nested in it (in its body or that of a type nested in it);
// null for any other type.
const TPascalType* GenericOuter(const TAbsElement* type) {
    if (type == nullptr || !type->HasAttribute(eaNestedType)) return nullptr;
    const auto* t = ElementAs<TPascalType>(type);
    for (int steps = 0; t != nullptr && t->Outer != nullptr && steps < 256; ++steps) {
        t = t->Outer;
        if (t->Generics != nullptr && !t->Generics->Parameters.empty()) return t;
    }
    return nullptr;
}

// Whether a type parameter stands among the type arguments of a constructed type, at any depth (a walk
// too long to finish counts as one).
bool HoldsTypeParameter(const TAbsBaseElement* constructed) {
    std::vector<const TAbsBaseElement*> open{constructed};
    for (int steps = 0; !open.empty(); ++steps) {
        if (steps == 4096) return true;
        const TAbsBaseElement* t = open.back();
        open.pop_back();
        if (IsTypeParameter(t)) return true;
        if (t != nullptr && t->GenericOf() != nullptr && t->Generics != nullptr)
            for (const TAbsBaseElement* argument : t->Generics->Arguments) open.push_back(argument);
    }
    return false;
}

// Kinds of types whose members or items a type parameter of their outer generic may give.
bool HasMembersOrItems(int kind) {
    return kind == tkClass || kind == tkObject || kind == tkRecord || kind == tkRecordWithMethods ||
           kind == tkInterface || kind == tkStaticArray || kind == tkDynamicArray || kind == tkPointer;
}

}  // namespace

TPascalType* TCodeParser::NestedView(TAbsBaseElement* type, const TAbsElement* receiver) {
    auto* nested = ElementAs<TPascalType>(type);
    // A generic nested type (TOuter<T>.TPair<U>) is constructed of its own arguments instead.
    if (nested == nullptr || receiver == nullptr || !HasMembersOrItems(nested->TypeKind) || nested->GenericArity > 0)
        return nullptr;
    const TPascalType* generic = GenericOuter(nested);
    if (generic == nullptr) return nullptr;
    auto* made = ElementAs<TPascalType>(
        FindBinder(receiver, [generic](const TAbsBaseElement* t) { return t->GenericOf() == generic; }));
    if (made == nullptr) return nullptr;
    for (TPascalType* view = made->Generics->NestedViews; view != nullptr; view = view->NextView)
        if (view->Owner == nested) return view;
    // Its members are the nested type's, reached through its owner; its outer type is the construction,
    // whose arguments bind them.
    TPascalType* view = TakeType(nested->Name, nested->StartLocation, nested->GetScope(), nested->TypeKind);
    view->EndLocation = nested->EndLocation;
    view->SetAttribute(eaNestedType, true);
    view->Owner = nested;
    view->Outer = made;
    view->ElementTypeKind = nested->ElementTypeKind;
    view->IndexType = nested->IndexType;
    view->Items = nested->Items;
    view->NextView = std::exchange(made->Generics->NestedViews, view);
    view->ElementType = BoundType(nested->ElementType, view);
    return view;
}

TAbsBaseElement* TCodeParser::BindType(TAbsBaseElement* type, const TAbsElement* receiver) {
    TBinding binding;
    binding.Receiver = receiver;
    return BoundTypeAt(type, binding, 0);
}

TAbsBaseElement* TCodeParser::BoundTypeAt(TAbsBaseElement* type, const TBinding& binding, int depth) {
    if (type == nullptr) return type;
    // A parameter bound to another generic's parameter (TStrDict<V> = class(TDict<string, V>)) is
    // looked up again; a walk of parameters bounds its steps.
    for (int steps = 0; steps < 16 && IsTypeParameter(type); ++steps) {
        TAbsBaseElement* argument = ArgumentOf(type, binding.Receiver, binding.Parameters, binding.Arguments);
        if (argument == nullptr || argument == type) return type;
        type = argument;
    }
    if (TPascalType* view = NestedView(type, binding.Receiver)) return view;
    auto* constructed = ElementAs<TPascalType>(type);
    // A constructed type of parameters (TPair<K, V> inside TDict<K, V>) is made of their arguments, to
    // a bounded depth of nesting (TBox<TPair<K, V>>); deeper, one that holds a type parameter is not known.
    if (constructed == nullptr || constructed->GenericOf() == nullptr) return type;
    if (depth >= 8) return HoldsTypeParameter(constructed) ? nullptr : type;
    std::vector<TAbsBaseElement*> arguments = constructed->Generics->Arguments;
    bool changed = false;
    for (TAbsBaseElement*& argument : arguments) {
        TAbsBaseElement* bound = BoundTypeAt(argument, binding, depth + 1);
        if (bound == nullptr && argument != nullptr) return nullptr;
        changed = changed || bound != argument;
        argument = bound;
    }
    return changed ? ConstructedType(constructed->GenericOf(), arguments) : type;
}

TAbsBaseElement* TCodeParser::BoundArray(TAbsBaseElement* array, const TAbsElement* receiver) {
    auto* typed = ElementAs<TAbsTypedElement>(array);
    if (typed == nullptr || receiver == nullptr || typed->ElementType == nullptr) return array;
    TAbsBaseElement* item = BoundType(typed->ElementType, receiver);
    if (item == typed->ElementType) return array;
    // An array of a type parameter (FItems: array of T) seen through a constructed type: an array
    // type of the argument's items.
    TPascalType*& bound = FBoundArrays[{array, item}];
    if (bound == nullptr) {
        bound = TakeType("", typed->StartLocation, typed->GetScope(), typed->TypeKind);
        bound->ElementType = item;
        bound->ElementTypeKind = typed->ElementTypeKind;
    }
    return bound;
}

const TAbsElement* TCodeParser::SystemStringOf(const TAbsElement* type) {
    for (int steps = 0; type != nullptr && steps < 256; ++steps) {
        if (IsPredefined(type)) return IsStringKind(KindOf(type)) || IsByteString(type) ? type : nullptr;
        const auto* t = ElementAs<TAbsTypedElement>(type);
        if (t == nullptr) return nullptr;
        if (t->DeclaredType == nullptr || t->DeclaredType == type)
            return IsStringKind(t->TypeKind) ? StringKindType(t->TypeKind) : nullptr;
        type = t->DeclaredType;
    }
    return nullptr;
}

TAbsBaseElement* TCodeParser::IndexedType(TAbsElement* type) {
    const auto* t = ElementAs<TAbsTypedElement>(type);
    if (t == nullptr) return nullptr;
    if (const auto [first, second] = Alternatives(t); first != nullptr && second != nullptr) {
        // A value of one of two types: the item both give, or either.
        if (first->HasAttribute(eaAlternatives) || second->HasAttribute(eaAlternatives)) return nullptr;
        TAbsBaseElement* const a = IndexedType(first);
        TAbsBaseElement* const b = IndexedType(second);
        return a == b || a == nullptr || b == nullptr ? (a == b ? a : nullptr) : EitherType(a, b);
    }
    if (IsArrayTypeElement(t)) return ItemType(t);
    if (const TAbsElement* string = SystemStringOf(t)) {
        // A character of the string: a WideChar of a wide or a Unicode string, an AnsiChar of the others.
        const bool wide = Named(string, "WideString") || Named(string, "UnicodeString");
        if (TPascalType* item = wide ? KnownType(FWideCharType, "WideChar") : KnownType(FAnsiCharType, "AnsiChar"))
            return item;
        return StringKindType(tkChar);
    }
    if (t->TypeKind == tkPointer) {
        // P[I] of a pointer to an array is the array's item (PByteArray(P)[I]); of another typed
        // pointer (PChar, or any under $POINTERMATH ON) the type pointed to.
        TAbsBaseElement* pointed = PointedType(t);
        return IsArrayTypeElement(pointed) ? ItemType(pointed) : pointed;
    }
    if (TAbsBaseElement* property = DefaultArrayProperty(type)) return BoundType(ItemType(property), type);
    return nullptr;
}

TAbsBaseElement* TCodeParser::EnumeratedType(TAbsBaseElement* type) {
    const auto* t = ElementAs<TAbsTypedElement>(type);
    if (t == nullptr) return nullptr;
    if (IsArrayTypeElement(t)) return ItemType(t, false);
    if (SystemStringOf(t) != nullptr) return IndexedType(type);
    if (t->TypeKind == tkSet) return t->ElementType != nullptr ? HelpedKey(AliasedType(t->ElementType)) : nullptr;
    int kind = 0;
    TAbsBaseElement* enumerator =
        MemberValueType(FFinder->FindMember("GetEnumerator", type, false, -1, -1, GeneralKinds, kind), type);
    if (enumerator == nullptr) return nullptr;
    return MemberValueType(FFinder->FindMember("Current", enumerator, false, -1, -1, GeneralKinds, kind), enumerator);
}

TAbsBaseElement* TCodeParser::PointedType(const TAbsElement* type) {
    const auto* t = ElementAs<TAbsTypedElement>(type);
    if (t == nullptr || t->TypeKind != tkPointer) return nullptr;
    if (t->ElementType == nullptr && t->ElementTypeKind == tkSimple && IsPredefined(t))
        SetPointerBase(const_cast<TAbsTypedElement*>(t));
    if (t->ElementType != nullptr) return HelpedKey(AliasedType(t->ElementType));
    return StringKindType(t->ElementTypeKind);
}

TAbsBaseElement* TCodeParser::ProceduralResult(const TAbsElement* type) {
    const auto* t = ElementAs<TAbsTypedElement>(type);
    if (t == nullptr || t->TypeKind != tkProcedure) return nullptr;
    return t->ElementType != nullptr ? HelpedKey(t->ElementType) : StringKindType(t->ElementTypeKind);
}

void TCodeParser::SetPointerBase(TAbsTypedElement* pointer) {
    // System's tables give its pointer types no base: PX points to X (PString to string, PInteger to
    // Integer), else to TX (PVarRec) or IX (PUnknown) where System declares that; found at the first "^".
    if (std::find(FBaselessPointers.begin(), FBaselessPointers.end(), pointer) != FBaselessPointers.end()) return;
    const std::string_view name = pointer->Name;
    if (name.size() < 2 || (name[0] != 'P' && name[0] != 'p')) return;
    const std::string_view base = name.substr(1);
    if (FastSameText(base, "String")) {
        pointer->ElementTypeKind = TargetVersion > 1 ? tkLongString : tkShortString;
        return;
    }
    TPascalType* type = PredefinedType(base);
    for (const char prefix : {'T', 'I'}) {
        if (type != nullptr) break;
        std::string prefixed(1, prefix);
        prefixed.append(base);
        type = PredefinedType(prefixed);
    }
    if (type != nullptr && type != pointer)
        pointer->ElementType = type;
    else
        FBaselessPointers.push_back(pointer);  // Pointer itself
}

TAbsBaseElement* TCodeParser::CallType(TAbsSubProg* routine, const TCallArguments& given,
                                       const std::vector<TAbsBaseElement*>& typeArguments) {
    TAbsBaseElement* result = ValueType(routine);
    if (IsPredefined(routine)) return SystemCallType(routine, given, result);
    TAbsBaseElement* const firstArgument = given.First();
    // A generic method's type parameters take the explicit type arguments, or the type of the first
    // argument where the first parameter is of a type parameter (THolder.Id(S)).
    const TGenericInfo* generic = routine != nullptr ? routine->Generics.get() : nullptr;
    if (generic != nullptr && !generic->Parameters.empty()) {
        std::vector<TAbsBaseElement*> arguments;
        if (typeArguments.size() == generic->Parameters.size()) {
            arguments = typeArguments;
        } else if (typeArguments.empty() && routine->GetParamCount() > 0) {
            // Without type arguments: each parameter of a type parameter takes its argument's type.
            arguments.assign(generic->Parameters.size(), nullptr);
            const bool all = GenericCallRoutine == routine;
            const int count = all ? std::min<int>(routine->GetParamCount(), static_cast<int>(GenericCallArguments.size())) : 1;
            // A type parameter takes the part of the argument's type in its place: the type itself, a type
            // argument of the same generic (TList<T> for TList<string>), the element of an open array.
            auto bind = [&](auto&& self, const TAbsBaseElement* declared, TAbsBaseElement* given, int depth) -> void {
                if (declared == nullptr || given == nullptr || depth > 8) return;
                for (std::size_t i = 0; i < generic->Parameters.size(); ++i)
                    if (generic->Parameters[i] == declared) {
                        if (arguments[i] == nullptr) arguments[i] = given;
                        return;
                    }
                const TPascalType* const of = declared->GenericOf();
                TAbsBaseElement* const actual = AliasedType(given);
                if (of == nullptr || actual == nullptr || actual->GenericOf() != of) return;
                const std::vector<TAbsBaseElement*>& wanted = declared->Generics->Arguments;
                const std::vector<TAbsBaseElement*>& found = actual->Generics->Arguments;
                if (wanted.size() != found.size()) return;
                for (std::size_t k = 0; k < wanted.size(); ++k) self(self, wanted[k], found[k], depth + 1);
            };
            for (int p = 0; p < count; ++p) {
                TAbsBaseElement* given = all ? GenericCallArguments[static_cast<std::size_t>(p)] : firstArgument;
                const TPascalParameter* parameter = routine->GetParam(p);
                if (parameter->DeclaredType != nullptr)
                    bind(bind, parameter->DeclaredType, given, 0);
                else if (parameter->ElementType != nullptr && given != nullptr &&
                         (KindOf(given) == tkDynamicArray || KindOf(given) == tkStaticArray))
                    bind(bind, parameter->ElementType, ItemType(AliasedType(given)), 0);
            }
        }
        TBinding binding;
        binding.Parameters = &generic->Parameters;
        binding.Arguments = &arguments;
        return BoundTypeAt(result, binding, 0);
    }
    if (IsTypeParameter(result) && typeArguments.size() == 1) return typeArguments.front();
    return result;
}

namespace {

// What the argument patterns of the System routines' rows see of a type.
enum TRowClass {
    rcUnknown, rcInteger, rcReal, rcChar, rcBoolean, rcEnumeration, rcEnumSubrange, rcSubrange, rcString,
    rcDynamicArray, rcStaticArray, rcOther
};

bool IsSystemRealName(std::string_view name) {
    static constexpr std::string_view names[] = {"Single", "Double", "Extended", "Real", "Real48", "Comp", "Currency"};
    return std::any_of(std::begin(names), std::end(names), [&](std::string_view n) { return FastSameText(name, n); });
}

// The type of the bounds of a subrange type declared by them (TSub = cRed..cGreen); null for others.
TAbsBaseElement* SubrangeBase(const TAbsElement* e) {
    const auto* t = ElementAs<TPascalType>(e);
    return t != nullptr && t->TypeKind == tkSimple && t->DeclaredType == nullptr && t->HasSourceLocation() ? t->IndexType
                                                                                                          : nullptr;
}

int RowClassOf(const TAbsElement* type) {
    const auto* t = ElementAs<TAbsTypedElement>(type);
    if (t == nullptr || IsUnknownType(t)) return rcUnknown;
    // The System unit's tables give some of its types no kind.
    if (IsPredefined(t)) {
        if (IsSystemIntegerName(t->Name)) return rcInteger;
        if (IsSystemStringName(t->Name)) return rcString;
        if (IsSystemRealName(t->Name)) return rcReal;
    }
    switch (t->TypeKind) {
    case tkInteger: return rcInteger;
    case tkFloat: return rcReal;
    case tkChar: return rcChar;
    case tkBoolean: return rcBoolean;
    case tkEnumeration: return rcEnumeration;
    case tkSubrange: return rcSubrange;
    case tkLongString:
    case tkShortString: return rcString;
    case tkDynamicArray: return rcDynamicArray;
    case tkStaticArray: return rcStaticArray;
    case tkSimple: {
        const TAbsBaseElement* base = SubrangeBase(t);
        if (base == nullptr) return rcUnknown;  // a Variant, a type not known
        return KindOf(base) == tkEnumeration ? rcEnumSubrange : rcSubrange;
    }
    default: return rcOther;
    }
}

// Ranks of a row's argument, as an overload's (lower is better): a class of types after the exact
// type and before another type of its kind, the ordinal types after a narrower class, anything last.
constexpr int RowNoFit = -1;
constexpr int RowUnsure = -2;
constexpr int RowClassRank = 4;
constexpr int RowOrdinalRank = 6;
constexpr int RowAnyRank = 40;

int PatternRank(TCallArgument pattern, int c) {
    if (pattern == caNone) return 0;
    if (pattern == caAny) return RowAnyRank;
    if (c == rcUnknown) return RowUnsure;
    if (pattern == caOrdinal)
        return c == rcInteger || c == rcChar || c == rcBoolean || c == rcEnumeration || c == rcEnumSubrange ||
                       c == rcSubrange
                   ? RowOrdinalRank
                   : RowNoFit;
    const int wanted = pattern == caInteger        ? rcInteger
                       : pattern == caReal         ? rcReal
                       : pattern == caEnumeration  ? rcEnumeration
                       : pattern == caEnumSubrange ? rcEnumSubrange
                       : pattern == caString       ? rcString
                       : pattern == caDynamicArray ? rcDynamicArray
                       : pattern == caStaticArray  ? rcStaticArray
                                                   : -1;
    return c == wanted ? RowClassRank : RowNoFit;
}

}  // namespace

TAbsBaseElement* TCodeParser::SystemCallType(const TAbsSubProg* routine, const TCallArguments& arguments,
                                             TAbsBaseElement* declared) {
    auto [found, added] = FSystemCallRows.try_emplace(routine);
    // The rows are of plain routines (TMarshal.Copy is not System's Copy).
    if (added && routine->Owner == nullptr) found->second = SystemCallRows(routine->Name);
    const std::span<const TSystemCallRow> rows = found->second;
    if (rows.empty()) return declared;
    bool fits = false;
    const auto [first, second] = Alternatives(arguments.First());
    if (first == nullptr) return RowsResult(rows, arguments, fits);
    // A value of two types (a constant of one character): the result of each type a row takes, the type
    // of both when they agree.
    TCallArguments each = arguments;
    each.Types[0] = first;
    TAbsBaseElement* const a = RowsResult(rows, each, fits);
    const bool firstFits = fits;
    each.Types[0] = second;
    TAbsBaseElement* const b = RowsResult(rows, each, fits);
    if (!firstFits || !fits) return firstFits ? a : b;
    if (a == b || a == nullptr || b == nullptr) return a == b ? a : nullptr;
    return a->HasAttribute(eaAlternatives) || b->HasAttribute(eaAlternatives) ? nullptr : EitherType(a, b);
}

TAbsBaseElement* TCodeParser::RowsResult(std::span<const TSystemCallRow> rows, const TCallArguments& arguments,
                                         bool& fits) {
    TAbsBaseElement* const first = arguments.First();
    const int c = RowClassOf(first);
    // The rows for as many arguments on the target that the first argument fits, with its rank.
    struct TFit {
        const TSystemCallRow* Row;
        int Rank;
    };
    std::array<TFit, 16> fit;  // the first n are set
    std::size_t n = 0;
    for (const TSystemCallRow& row : rows) {
        if (TargetVersion < row.FirstTarget || TargetVersion > row.LastTarget || arguments.Count < row.MinArguments ||
            arguments.Count > row.MaxArguments)
            continue;
        int rank = RowNoFit;
        if (row.Argument == caType) {
            // A subrange ranks as its bounds' type, which the overload ranks do not see.
            TAbsBaseElement* base = c == rcSubrange || c == rcEnumSubrange ? SubrangeBase(first) : first;
            if (TAbsBaseElement* wanted = RowTypes(row).Types[0]) rank = TypeRank(base, wanted);
        } else {
            rank = PatternRank(row.Argument, c);
        }
        if (rank != RowNoFit && n < fit.size()) fit[n++] = {&row, rank};
    }
    // Arguments that fit no row (Copy(), Concat(I)): a call the compilers refuse, of no known type.
    fits = n > 0;
    // A row is out when another fits better as far as the ranks tell; the rows left must agree.
    TAbsBaseElement* result = nullptr;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int rank = fit[i].Rank;
        const bool beaten = rank >= 0 && std::any_of(fit.begin(), fit.begin() + static_cast<std::ptrdiff_t>(n),
                                                     [rank](const TFit& o) { return o.Rank >= 0 && o.Rank < rank; });
        if (beaten) continue;
        TAbsBaseElement* type = RowResult(*fit[i].Row, arguments);
        if (type == nullptr || (any && type != result)) return nullptr;
        result = type;
        any = true;
    }
    return result;
}

TAbsBaseElement* TCodeParser::RowResult(const TSystemCallRow& row, const TCallArguments& arguments) {
    const TRowTypes& types = RowTypes(row);
    TAbsBaseElement* const first = arguments.First();
    const auto make = [&](TCallResult how, TAbsBaseElement* named) -> TAbsBaseElement* {
        switch (how) {
        case crType:
            return named;
        case crFolded:
            return (arguments.Constants & 1) != 0 ? named : nullptr;
        case crArgument:
            return first;
        case crIndex: {
            const auto* array = ElementAs<TAbsTypedElement>(first);
            return array != nullptr && array->IndexType != nullptr ? HelpedKey(AliasedType(array->IndexType)) : nullptr;
        }
        case crBase: {
            TAbsBaseElement* base = SubrangeBase(first);
            return base != nullptr ? HelpedKey(AliasedType(base)) : nullptr;
        }
        case crJoined: {
            if (arguments.Count > TCallArguments::Kept) return nullptr;
            TAbsBaseElement* joined = first;
            bool constant = (arguments.Constants & 1) != 0;
            for (int i = 1; i < arguments.Count && joined != nullptr; ++i) {
                TAbsBaseElement* next = arguments.Types[static_cast<std::size_t>(i)];
                const bool nextConstant = (arguments.Constants >> i & 1) != 0;
                if (next == nullptr || IsUnknownType(next) || IsUnknownType(joined))
                    joined = nullptr;
                else if (RowClassOf(joined) == rcString && RowClassOf(next) == rcString && joined != next && !constant &&
                         !nextConstant)
                    joined = EitherType(joined, next);  // of two string types: which one is not settled
                else
                    joined = CombinedType(joined, TExpressionType::opPlus, next,
                                          (constant ? 1 : 0) | (nextConstant ? 2 : 0));
                constant = constant && nextConstant;
            }
            return joined;
        }
        default:
            return nullptr;
        }
    };
    TAbsBaseElement* const result = make(row.Result, types.Types[1]);
    if (row.Other == crNone || result == nullptr) return result;
    TAbsBaseElement* const other = make(row.Other, types.Types[2]);
    return other == nullptr ? result : EitherType(result, other);
}

const TCodeParser::TRowTypes& TCodeParser::RowTypes(const TSystemCallRow& row) {
    const std::span<const TSystemCallRow> all = SystemCallRows();
    if (FRowTypes.empty()) FRowTypes.resize(all.size());
    TRowTypes& types = FRowTypes[static_cast<std::size_t>(&row - all.data())];
    if (!types.Known) {
        types.Known = true;
        types.Types[0] = row.Argument == caType ? RowType(row.ArgumentType) : nullptr;
        types.Types[1] = row.Result == crType ? RowType(row.ResultType) : nullptr;
        types.Types[2] = row.Other == crType || row.Other == crFolded ? RowType(row.OtherType) : nullptr;
    }
    return types;
}

TAbsBaseElement* TCodeParser::RowType(std::string_view name) {
    if (FastSameText(name, "string")) return StringType();
    if (FastSameText(name, "Char")) return StringKindType(tkChar);
    TPascalType* type = PredefinedType(name);
    return type != nullptr ? HelpedKey(AliasedType(type)) : nullptr;
}

TAbsBaseElement* TCodeParser::EitherType(TAbsBaseElement* first, TAbsBaseElement* second) {
    if (first == nullptr || second == nullptr) return nullptr;
    if (first == second) return first;
    TPascalType*& made = FEitherTypes[{first, second}];
    if (made == nullptr) {
        // No source and not predefined: elsewhere than after a dot, a type not known. The two types are
        // kept in fields no reader of a type of kind 0 looks at, so that the modules that see the value
        // (a constant's) read them too.
        made = TakeType("", NullLocation, esGlobal, tkSimple);
        made->SetAttribute(eaAlternatives, true);
        made->IndexType = first;
        made->Items = second;
    }
    return made;
}

TAbsBaseElement* TCodeParser::AddressType(const TAbsElement* element, TAbsBaseElement* type) {
    if (!TypedAddressOn() || ElementIs<TAbsSubProg>(element)) return PredefinedType("Pointer");
    return PointerTo(type);
}

TAbsBaseElement* TCodeParser::PointerTo(TAbsBaseElement* base) {
    if (base == nullptr) return nullptr;
    TPascalType*& pointer = FPointerTypes[base];
    if (pointer == nullptr) {
        pointer = TakeType("", NullLocation, esGlobal, tkPointer);
        pointer->ElementType = base;
    }
    return pointer;
}

std::pair<TAbsBaseElement*, TAbsBaseElement*> TCodeParser::Alternatives(const TAbsElement* type) {
    const auto* either = ElementAs<TAbsTypedElement>(type);
    if (either == nullptr || !either->HasAttribute(eaAlternatives)) return {};
    return {either->IndexType, either->Items};
}

bool TCodeParser::OneCharacterType(const TAbsElement* type) {
    if (type == nullptr || !type->HasAttribute(eaAlternatives)) return false;
    const auto [first, second] = Alternatives(type);
    return KindOf(first) == tkChar && IsStringKind(KindOf(second));
}

namespace {

bool IsRecordKind(int kind) { return kind == tkRecord || kind == tkRecordWithMethods; }

bool IsVariant(const TAbsElement* e) { return IsPredefined(e) && (Named(e, "Variant") || Named(e, "OleVariant")); }

bool IsIntegerKind(int kind) { return kind == tkInteger || kind == tkSubrange; }

}  // namespace

bool TCodeParser::TExpressionType::IsRelation(TOperator op) { return op >= opEqual && op <= opIn; }

std::array<const char*, 2> TCodeParser::TExpressionType::OperatorNames(TOperator op, bool unary) {
    using E = TExpressionType;
    if (unary) {
        switch (op) {
        case E::opMinus: return {"Negative", nullptr};
        case E::opPlus: return {"Positive", nullptr};
        case E::opNot: return {"LogicalNot", "BitwiseNot"};
        default: return {nullptr, nullptr};
        }
    }
    switch (op) {
    case E::opPlus: return {"Add", nullptr};
    case E::opMinus: return {"Subtract", nullptr};
    case E::opTimes: return {"Multiply", nullptr};
    case E::opDivide: return {"Divide", nullptr};
    case E::opIntDivide: return {"IntDivide", nullptr};
    case E::opModulus: return {"Modulus", nullptr};
    case E::opShl: return {"LeftShift", "ShiftLeft"};
    case E::opShr: return {"RightShift", "ShiftRight"};
    case E::opAnd: return {"LogicalAnd", "BitwiseAnd"};
    case E::opOr: return {"LogicalOr", "BitwiseOr"};
    case E::opXor: return {"LogicalXor", "BitwiseXor"};
    case E::opEqual: return {"Equal", nullptr};
    case E::opNotEqual: return {"NotEqual", nullptr};
    case E::opLess: return {"LessThan", nullptr};
    case E::opLessEqual: return {"LessThanOrEqual", nullptr};
    case E::opGreater: return {"GreaterThan", nullptr};
    case E::opGreaterEqual: return {"GreaterThanOrEqual", nullptr};
    case E::opIn: return {"In", nullptr};
    default: return {nullptr, nullptr};
    }
}

namespace {

// The record whose operators a value of the type may use (a constructed type's generic).
const TAbsBaseElement* OperatorOwner(const TAbsBaseElement* type) {
    if (!IsRecordTypeElement(type)) return nullptr;
    return type->GenericOf() != nullptr ? type->GenericOf() : type;
}

constexpr int NoFit = -1;
constexpr int Unsure = -2;
// An operand that an Implicit operator converts: after every conversion the language makes itself.
constexpr int ConversionRank = 50;

}  // namespace

TAbsBaseElement* TCodeParser::CombinedType(TAbsBaseElement* left, TExpressionType::TOperator op,
                                           TAbsBaseElement* right, int constants) {
    using E = TExpressionType;
    if (op == E::opAs) return right;
    if (op == E::opIs) return KnownType(FBooleanType, "Boolean");
    // A range ('a'..'z') is a subrange of its bounds' type, whose helpers are that type's.
    if (op == E::opRange) return left == right ? left : nullptr;
    const int l = KindOf(left), r = KindOf(right);
    // A record's operator, the overload the operands' types choose, gives its result.
    if (IsRecordKind(l) || IsRecordKind(r)) return OperatorResult(left, op, right);
    // A Variant is of none of the kinds numbers, strings and the like have.
    const auto variant = [](const TAbsElement* e, int kind) {
        return !IsIntegerKind(kind) && kind != tkFloat && kind != tkBoolean && kind != tkChar && !IsStringKind(kind) &&
               kind != tkEnumeration && kind != tkSet && kind != tkPointer && IsVariant(e);
    };
    if (variant(left, l) || variant(right, r))
        return E::IsRelation(op) ? KnownType(FBooleanType, "Boolean") : IsVariant(left) ? left : right;
    if (E::IsRelation(op)) return KnownType(FBooleanType, "Boolean");
    if (right == nullptr) {
        // A sign or "not": an integer narrower than Integer widens for a sign; "not" keeps a Boolean or
        // an integer type.
        if (op == E::opNot && l != tkBoolean && !IsIntegerKind(l)) return nullptr;
        return IsIntegerKind(l) && (op != E::opNot || l == tkSubrange) && IsNarrowInteger(left) ? KnownType(FIntegerType, "Integer")
                                                                                                : left;
    }
    if (op == E::opDivide) return KnownType(FExtendedType, "Extended");
    if (l == tkSet) return left;
    if (r == tkSet) return right;
    if (TAbsBaseElement* sum = nullptr; op == E::opPlus && StringSumType(left, right, constants, sum)) return sum;
    if (IsStringKind(l) || IsStringKind(r) || (op == E::opPlus && (l == tkChar || r == tkChar))) {
        if (IsStringKind(l)) return left;
        return IsStringKind(r) ? right : StringType();
    }
    // Pointer arithmetic keeps the pointer's type; the distance of two pointers is an integer of the
    // platform's size, not known here.
    if ((op == E::opPlus || op == E::opMinus) && (l == tkPointer || r == tkPointer))
        return l == tkPointer && r == tkPointer ? nullptr : l == tkPointer ? left : right;
    if (l == tkFloat) return left;
    if (r == tkFloat) return right;
    if (l == tkBoolean && r == tkBoolean) return left;
    if (IsIntegerKind(l) || IsIntegerKind(r)) {
        // A shift keeps its left operand's type, a logical operator a type both operands have.
        if (op == E::opShl || op == E::opShr) right = left;
        if ((op == E::opAnd || op == E::opOr || op == E::opXor) && left == right && l == tkInteger) return left;
        if (TAbsBaseElement* mixed = MixedIntegerType(left, op, right)) return mixed;
        if (Named(left, "Int64") || Named(right, "Int64") || Named(left, "UInt64") || Named(right, "UInt64"))
            return KnownType(FInt64Type, "Int64");
        if (left == right && !IsNarrowInteger(left)) return left;
        return KnownType(FIntegerType, "Integer");
    }
    return left;
}

TCodeParser::TStringOperand TCodeParser::StringOperandOf(const TAbsElement* type) {
    const auto* t = ElementAs<TAbsTypedElement>(type);
    if (t == nullptr) return soNone;
    // Numbers and the like, the operands most sums have, at once.
    if (const int kind = t->TypeKind; IsIntegerKind(kind) || kind == tkFloat || kind == tkBoolean || kind == tkEnumeration)
        return soNone;
    if (IsUnknownType(t)) return soNone;
    if (t->TypeKind == tkChar || t->TypeKind == tkPointer) {
        // A character type, or a PChar's, at the end of its distinct types; of a unit's own, the target's Char.
        const TAbsElement* c = t->TypeKind == tkPointer ? PointedType(t) : t;
        for (int steps = 0; c != nullptr && !IsPredefined(c) && steps < 256; ++steps) {
            const auto* d = ElementAs<TAbsTypedElement>(c);
            if (d == nullptr || d->DeclaredType == nullptr || d->DeclaredType == c) break;
            c = d->DeclaredType;
        }
        if (KindOf(c) != tkChar) return soNone;
        const bool ansi = IsPredefined(c) && !Named(c, "Char") ? Named(c, "AnsiChar") : TargetVersion < 15;
        if (t->TypeKind == tkPointer) return ansi ? soPAnsiChar : soPWideChar;
        return ansi ? soAnsiChar : soWideChar;
    }
    const TAbsElement* string = SystemStringOf(t);
    if (string == nullptr) return soNone;
    // The System's AnsiString (the string before Delphi 2009) without comparing names.
    if (string == KnownType(FAnsiStringType, "AnsiString") && KindOf(string) != tkShortString) return soAnsi;
    if (Named(string, "UnicodeString")) return soUnicode;
    if (Named(string, "WideString")) return soWide;
    if (KindOf(string) == tkShortString) return soShort;
    if (Named(string, "string")) return TargetVersion >= 15 ? soUnicode : TargetVersion > 1 ? soAnsi : soShort;
    return soAnsi;
}

bool TCodeParser::StringSumType(TAbsBaseElement* left, TAbsBaseElement* right, int constants,
                                TAbsBaseElement*& result) {
    const TStringOperand a = StringOperandOf(left);
    if (a == soNone) return false;
    const TStringOperand b = StringOperandOf(right);
    if (b == soNone) return false;
    TAbsBaseElement* const ansi = KnownType(FAnsiStringType, "AnsiString");
    TAbsBaseElement* const unicode = KnownType(FUnicodeStringType, "UnicodeString");  // none before Delphi 2009
    TAbsBaseElement* const wide = KnownType(FWideStringType, "WideString");
    // One type, or either of two; one the System unit does not declare drops out.
    const auto either = [this](TAbsBaseElement* x, TAbsBaseElement* y) {
        return x == nullptr ? y : y == nullptr ? x : EitherType(x, y);
    };
    // Free Pascal's WideString, Delphi's UnicodeString.
    TAbsBaseElement* const wider = either(wide, unicode);
    // An operand of the AnsiString family beside a narrower one: its type, where Free Pascal converts
    // to AnsiString (a RawByteString or a type of no code page on the right) either.
    const auto ansiOf = [&](TAbsBaseElement* x) { return x == ansi ? x : either(x, ansi); };
    // A Unicode string: the System's, or a unit's own (Free Pascal's on the left only).
    const auto unicodeOf = [&](TAbsBaseElement* x) { return IsPredefined(x) ? x : either(x, unicode); };
    // A literal or an untyped constant of the string type or Char: the long string beside it decides.
    const bool constantLeft = (constants & 1) != 0 && (left == StringType() || left == StringKindType(tkChar));
    const bool constantRight = (constants & 2) != 0 && (right == StringType() || right == StringKindType(tkChar));
    if (constantLeft && constantRight) return false;
    if (constantLeft || constantRight) {
        TAbsBaseElement* const x = constantLeft ? right : left;
        const bool character = KindOf(constantLeft ? left : right) == tkChar;
        switch (constantLeft ? b : a) {
        case soAnsi: result = ansiOf(x); return true;
        case soUnicode: result = unicodeOf(x); return true;
        case soWide: result = either(x, unicode); return true;
        // Free Pascal: a ShortString beside a character, beside a string its own string (AnsiString);
        // Delphi may keep the ShortString.
        case soShort: result = character ? x : either(x, StringType()); return true;
        case soAnsiChar: result = character ? StringType() : either(ansi, StringType()); return true;
        case soWideChar: result = character ? StringType() : wider; return true;
        case soPAnsiChar: result = either(ansi, StringType()); return true;
        case soPWideChar: result = wider; return true;
        default: return false;
        }
    }
    const auto isLong = [](TStringOperand k) { return k == soAnsi || k == soUnicode || k == soWide; };
    const auto has = [&](TStringOperand k) { return a == k || b == k; };
    const auto operand = [&](TStringOperand k) { return a == k ? left : right; };
    TAbsBaseElement* sum = nullptr;
    if (a == b) {
        // Two long strings of one kind: Free Pascal takes the left one or the one of a code page, Delphi's
        // rule is not settled. Others of one kind keep the rules below.
        if (left == right || !isLong(a)) return false;
        sum = EitherType(left, right);
    } else if (has(soUnicode)) {
        sum = has(soWide) ? EitherType(left, right) : unicodeOf(operand(soUnicode));
    } else if (has(soWide)) {
        sum = either(operand(soWide), unicode);
    } else if (has(soAnsi)) {
        sum = has(soWideChar) || has(soPWideChar) ? wider : ansiOf(operand(soAnsi));
    } else if (has(soPAnsiChar) && has(soPWideChar)) {
        return false;  // two pointers
    } else if (has(soAnsiChar) && has(soWideChar)) {
        sum = unicode != nullptr ? unicode : either(wide, StringType());
    } else if (has(soWideChar) || has(soPWideChar)) {
        sum = wider;
    } else if (has(soShort)) {
        sum = has(soPAnsiChar) ? either(operand(soShort), ansi) : operand(soShort);
    } else {
        sum = either(ansi, StringType());  // an AnsiChar and a PAnsiChar
    }
    // Two long strings, a unit's among them: either of the two too, where that makes no third type.
    if (isLong(a) && isLong(b) && (!IsPredefined(left) || !IsPredefined(right)) && sum != nullptr) {
        const auto [first, second] = Alternatives(sum);
        TAbsBaseElement* const sums[2] = {first != nullptr ? first : sum, second};
        if (std::all_of(std::begin(sums), std::end(sums),
                        [&](TAbsBaseElement* t) { return t == nullptr || t == left || t == right; }))
            sum = EitherType(left, right);
    }
    result = sum;
    return true;
}

TAbsBaseElement* TCodeParser::MixedIntegerType(TAbsBaseElement* left, TExpressionType::TOperator op,
                                               TAbsBaseElement* right) {
    using E = TExpressionType;
    if (left == right) return nullptr;
    TIntegerRange a, b;
    const int bytes = PlatformIntegerBytes(TargetVersion);
    if (!SystemIntegerRange(left, a, bytes) || !SystemIntegerRange(right, b, bytes)) return nullptr;
    // Two names of one type (Cardinal and LongWord).
    if (a.Low == b.Low && a.High == b.High) return a.High >= INT32_MAX ? left : nullptr;
    const bool signedA = a.Low < 0, signedB = b.Low < 0;
    // A UInt64 beside another unsigned type stays one; beside a signed type the compilers differ.
    if (a.High == UINT64_MAX || b.High == UINT64_MAX)
        return signedA || signedB ? EitherType(KnownType(FInt64Type, "Int64"), PredefinedType("UInt64"))
                                  : PredefinedType("UInt64");
    // A 32-bit unsigned beside a signed type of 32 bits or fewer: arithmetic widens both to Int64; a
    // logical operator may keep the Cardinal (Free Pascal), as does a constant, which is read as an
    // Integer here (C + 1 is a Cardinal).
    const bool cardinalA = a.High == UINT32_MAX, cardinalB = b.High == UINT32_MAX;
    if ((cardinalA && signedB && b.High <= INT32_MAX) || (cardinalB && signedA && a.High <= INT32_MAX)) {
        TAbsBaseElement* const int64 = KnownType(FInt64Type, "Int64");
        const bool maybeConstant = (cardinalA ? b : a).High == INT32_MAX;
        return op == E::opAnd || op == E::opOr || op == E::opXor || maybeConstant
                   ? EitherType(int64, PredefinedType("Cardinal"))
                   : int64;
    }
    // Beside a narrower unsigned type: a Cardinal, or an Integer as for narrower operands.
    if ((cardinalA && !signedB) || (cardinalB && !signedA))
        return EitherType(PredefinedType("Cardinal"), KnownType(FIntegerType, "Integer"));
    return nullptr;
}

int TCodeParser::OperandRank(TAbsBaseElement* type, const TAbsSubProg* op, int index, const TAbsElement* receiver,
                             bool convert) {
    const TPascalParameter* parameter = op->GetParam(index);
    if (parameter == nullptr) return NoFit;
    TAbsBaseElement* wanted = BoundType(ValueType(parameter), receiver);
    if (wanted != nullptr && wanted == type) return 0;
    if (IsRecordTypeElement(wanted) || IsRecordTypeElement(type)) {
        // Another type reaches a record's parameter, or a record another parameter, only through one
        // Implicit operator of either record: from a type the value fits to the parameter's type (or one
        // the language converts to it), after every conversion of the language's own.
        TPascalElements* operators = Context.Table(csRecordOperators);
        if (operators == nullptr || wanted == nullptr || IsUnknownType(wanted)) return Unsure;
        if (!convert) return NoFit;
        int best = NoFit;
        for (TAbsElement* e : operators->Namesakes("Implicit")) {
            auto* conversion = ElementAs<TAbsSubProg>(e);
            const TAbsBaseElement* owner = conversion != nullptr ? conversion->Owner : nullptr;
            const TAbsElement* record = owner == nullptr                 ? nullptr
                                        : owner == OperatorOwner(wanted) ? wanted
                                        : owner == OperatorOwner(type)   ? type
                                                                         : nullptr;
            if (record == nullptr) continue;
            TAbsBaseElement* result = BoundType(ValueType(conversion), record);
            if (result == nullptr || IsUnknownType(result)) return Unsure;
            const int from = OperandRank(type, conversion, 0, record, false);
            const int to = result == wanted ? 0 : OperandRank(result, op, index, receiver, false);
            if (from == Unsure || to == Unsure) return Unsure;
            if (from >= 0 && to >= 0 && (best < 0 || from + to < best)) best = from + to;
        }
        return best < 0 ? NoFit : ConversionRank + best;
    }
    TOverloadCallParam entry;
    entry.Kind = okElement;
    entry.Operands = 1;
    entry.Type = type;
    const int rank = ArgumentRank(entry, op, index);
    return rank < 0 && rank != NoFit ? Unsure : rank;  // a var parameter's loose fit tells nothing here
}

TAbsBaseElement* TCodeParser::OperatorResult(TAbsBaseElement* left, TExpressionType::TOperator op,
                                             TAbsBaseElement* right) {
    TPascalElements* operators = Context.Table(csRecordOperators);
    if (operators == nullptr) return nullptr;
    const bool unary = right == nullptr;
    const int count = unary ? 1 : 2;
    // The operators of the left operand's record and of the right's, of the operator's names, that the
    // operands fit.
    struct TCandidate {
        TAbsSubProg* Operator;
        const TAbsBaseElement* Record;
        int Ranks[2];
    };
    std::vector<TCandidate> candidates;
    const TAbsBaseElement* owners[2] = {OperatorOwner(left), unary ? nullptr : OperatorOwner(right)};
    if (owners[1] == owners[0]) owners[1] = nullptr;
    for (int side = 0; side < 2; ++side) {
        if (owners[side] == nullptr) continue;
        TAbsBaseElement* record = side == 0 ? left : right;
        for (const char* name : TExpressionType::OperatorNames(op, unary))
            if (name != nullptr)
                for (TAbsElement* e : operators->Namesakes(name)) {
                auto* candidate = ElementAs<TAbsSubProg>(e);
                if (candidate == nullptr || candidate->Owner != owners[side] || candidate->GetParamCount() != count)
                    continue;
                TCandidate c{candidate, record, {0, 0}};
                bool fits = true;
                for (int i = 0; i < count && fits; ++i) {
                    c.Ranks[i] = OperandRank(i == 0 ? left : right, candidate, i, record);
                    fits = c.Ranks[i] != NoFit;
                }
                if (fits) candidates.push_back(c);
            }
    }
    // A candidate is out when another is at least as good for each operand and better for one.
    const auto beats = [count](const TCandidate& a, const TCandidate& b) {
        bool better = false;
        for (int i = 0; i < count; ++i) {
            if (a.Ranks[i] == Unsure || b.Ranks[i] == Unsure || a.Ranks[i] > b.Ranks[i]) return false;
            better = better || a.Ranks[i] < b.Ranks[i];
        }
        return better;
    };
    TAbsBaseElement* result = nullptr;
    for (const TCandidate& c : candidates) {
        if (std::any_of(candidates.begin(), candidates.end(), [&](const TCandidate& o) { return beats(o, c); }))
            continue;
        TAbsBaseElement* type = BoundType(ValueType(c.Operator), c.Record);
        if (result != nullptr && type != result) return nullptr;  // overloads of different results left
        result = type;
    }
    return result;
}

TAbsBaseElement* TCodeParser::LiteralType() {
    switch (TokenKind) {
    case tkString:
        return TokenText.size() == 1 ? StringKindType(tkChar) : StringType();
    case tkCharLiteral:
        return StringKindType(tkChar);
    case tkIntegerLiteral:
        // Eight characters ("-", "$" or "%" and digits) hold no value beyond Integer.
        return TokenText.size() <= 8 ? KnownType(FIntegerType, "Integer") : IntegerLiteralType(TokenText);
    case tkReal:
        return KnownType(FExtendedType, "Extended");
    default:
        return nullptr;
    }
}

namespace {

// Whether an integer literal's text (without its "-") is too short to reach 2^31: a decimal of nine
// digits at most, a hexadecimal of seven, a binary of 31 ("_" between them counted).
bool BelowTwoPower31(std::string_view text) {
    if (text.empty()) return true;
    if (text.front() == '$') return text.size() <= 8;
    if (text.front() == '%') return text.size() <= 32;
    return text.size() <= 9;
}

}  // namespace

TCodeParser::TExpressionType::TNegated TCodeParser::NegatedKind(std::uint64_t value) {
    using E = TExpressionType;
    return value <= std::uint64_t{1} << 31 ? E::ngInteger : value <= std::uint64_t{1} << 63 ? E::ngInt64 : E::ngUnknown;
}

TAbsBaseElement* TCodeParser::NegatedType(TExpressionType::TNegated negated) {
    using E = TExpressionType;
    return negated == E::ngInteger ? KnownType(FIntegerType, "Integer")
           : negated == E::ngInt64 ? KnownType(FInt64Type, "Int64")
                                   : nullptr;
}

TAbsBaseElement* TCodeParser::IntegerLiteralType(std::string_view text) {
    // The tokenizer keeps a "-" before the digits in the literal (-10).
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (BelowTwoPower31(text)) return KnownType(FIntegerType, "Integer");
    const std::optional<std::uint64_t> value = UnsignedLiteralValue(text);
    if (!value) return nullptr;  // beyond 64 bits
    if (*value <= INT32_MAX) return KnownType(FIntegerType, "Integer");
    if (negative) return NegatedType(NegatedKind(*value));
    TAbsBaseElement* const int64 = KnownType(FInt64Type, "Int64");
    // Up to 2^32 - 1 the compilers' documents give a Cardinal and an Int64.
    if (*value <= UINT32_MAX) return EitherType(KnownType(FCardinalType, "Cardinal"), int64);
    if (*value <= INT64_MAX) return int64;
    return KnownType(FUInt64Type, "UInt64");
}

TCodeParser::TExpressionType::TNegated TCodeParser::LargeLiteralOperand() const {
    // A literal with its "-" is typed by its value already.
    if (BelowTwoPower31(TokenText)) return TExpressionType::ngNone;
    const std::optional<std::uint64_t> value = UnsignedLiteralValue(TokenText);
    return value && *value > INT32_MAX ? NegatedKind(*value) : TExpressionType::ngNone;
}

TCodeParser::TExpressionType::TOperator TCodeParser::OperatorOfToken() const {
    using E = TExpressionType;
    if (TokenKind == tkEquals) return E::opEqual;
    if (TokenKind == tkRange) return E::opRange;
    if (TokenKind == tkOperator) {
        if (TokenText == "+") return E::opPlus;
        if (TokenText == "-") return E::opMinus;
        if (TokenText == "*") return E::opTimes;
        if (TokenText == "/") return E::opDivide;
        if (TokenText == "<") return E::opLess;
        if (TokenText == ">") return E::opGreater;
        if (TokenText == "<=") return E::opLessEqual;
        if (TokenText == ">=") return E::opGreaterEqual;
        if (TokenText == "<>") return E::opNotEqual;
        return E::opNone;
    }
    if (TokenKind != tkIdentifier) return E::opNone;
    switch (ReservedCode(TokenText)) {
    case kwDiv: return E::opIntDivide;
    case kwMod: return E::opModulus;
    case kwShl: return E::opShl;
    case kwShr: return E::opShr;
    case kwAnd: return E::opAnd;
    case kwOr: return E::opOr;
    case kwXor: return E::opXor;
    case kwIn: return E::opIn;
    case kwIs: return E::opIs;
    case kwAs: return E::opAs;
    case kwNot: return E::opNot;
    default: return E::opNone;
    }
}

int TCodeParser::TExpressionType::Precedence(TOperator op) {
    using E = TExpressionType;
    switch (op) {
    case E::opTimes: case E::opDivide: case E::opIntDivide: case E::opModulus: case E::opShl: case E::opShr:
    case E::opAnd: case E::opAs:
        return 3;
    case E::opPlus: case E::opMinus: case E::opOr: case E::opXor:
        return 2;
    case E::opEqual: case E::opNotEqual: case E::opLess: case E::opLessEqual: case E::opGreater:
    case E::opGreaterEqual: case E::opIn: case E::opIs: case E::opRange:
        return 1;
    default:
        return 0;
    }
}

void TCodeParser::TExpressionType::Open(TAbsElement* callee) {
    if (FNested.capacity() == 0) FNested.reserve(4);  // one allocation for the usual nesting
    FNested.emplace_back().Callee = callee;
}

void TCodeParser::TExpressionType::OpenSet() {
    if (FNested.capacity() == 0) FNested.reserve(4);
    FNested.emplace_back().Set = true;
}

TCodeParser::TExpressionType::TValue TCodeParser::TExpressionType::Combine(const TValue& left, TOperator op,
                                                                           const TValue& right) const {
    if (left.State == TValue::vNone) return right;
    if (right.State == TValue::vNone) return left;
    if (op == opIs) return {FParser.KnownType(FParser.FBooleanType, "Boolean"), TValue::vKnown};
    if (op == opAs) return right.State == TValue::vKnown ? right : TValue{nullptr, TValue::vUnknown};
    if (left.State == TValue::vNeutral || right.State == TValue::vNeutral) {
        if (IsRelation(op)) return {FParser.KnownType(FParser.FBooleanType, "Boolean"), TValue::vKnown};
        return left.State == TValue::vNeutral ? right : left;
    }
    if (left.State == TValue::vUnknown || right.State == TValue::vUnknown) return {nullptr, TValue::vUnknown};
    TAbsBaseElement* type =
        FParser.AlternativesCombined(left.Type, op, right.Type, (left.Constant ? 1 : 0) | (right.Constant ? 2 : 0));
    return {type, type != nullptr ? TValue::vKnown : TValue::vUnknown, type != nullptr && left.Constant && right.Constant};
}

TCodeParser::TExpressionType::TValue TCodeParser::TExpressionType::Unary(TOperator op, const TValue& value) const {
    if (value.State != TValue::vKnown) return value;
    // A negative literal is typed by its value (-2147483648 an Integer).
    if (op == opMinus && value.Negated != ngNone) {
        TAbsBaseElement* const type = FParser.NegatedType(value.Negated);
        return {type, type != nullptr ? TValue::vKnown : TValue::vUnknown};
    }
    TAbsBaseElement* type = op == opNone ? nullptr : FParser.AlternativesCombined(value.Type, op, nullptr);
    return {type, type != nullptr ? TValue::vKnown : TValue::vUnknown};
}

TAbsBaseElement* TCodeParser::AlternativesCombined(TAbsBaseElement* left, TExpressionType::TOperator op,
                                                   TAbsBaseElement* right, int constants) {
    if (left == nullptr) return nullptr;
    if (!left->HasAttribute(eaAlternatives) &&
        (right == nullptr || !right->HasAttribute(eaAlternatives))) {
        // Values of one type each: the type the operator gives, of two types at most, each of one.
        if (IsUnknownType(left) || (right != nullptr && IsUnknownType(right))) return nullptr;
        TAbsBaseElement* const type = CombinedType(left, op, right, constants);
        if (type == nullptr || !type->HasAttribute(eaAlternatives)) return type;
        const auto [first, second] = Alternatives(type);
        return first == nullptr || second == nullptr || first->HasAttribute(eaAlternatives) ||
                       second->HasAttribute(eaAlternatives)
                   ? nullptr
                   : type;
    }
    // A value of two types (a constant of one character) gives the types that each of them gives.
    const auto [left1, left2] = Alternatives(left);
    const auto [right1, right2] = Alternatives(right);
    TAbsBaseElement* const lefts[2] = {left1 != nullptr ? left1 : left, left2};
    TAbsBaseElement* const rights[2] = {right1 != nullptr ? right1 : right, right2};
    TAbsBaseElement* results[2] = {};
    for (TAbsBaseElement* l : lefts) {
        if (l == nullptr) continue;
        for (int i = 0; i < (right != nullptr ? 2 : 1); ++i) {
            TAbsBaseElement* const r = rights[i];
            if (right != nullptr && r == nullptr) continue;
            // An operator on a value of unknown type may give any type (a record's operators).
            if (IsUnknownType(l) || (r != nullptr && IsUnknownType(r))) return nullptr;
            TAbsBaseElement* type = CombinedType(l, op, r, constants);
            if (type == nullptr) return nullptr;
            // Two types at most (Char + ShortString or string + ShortString), each of no alternatives.
            const auto [first, second] = Alternatives(type);
            for (TAbsBaseElement* t : {first != nullptr ? first : type, second}) {
                if (t == nullptr) continue;
                if (t->HasAttribute(eaAlternatives)) return nullptr;
                if (results[0] == nullptr || results[0] == t)
                    results[0] = t;
                else if (results[1] == nullptr || results[1] == t)
                    results[1] = t;
                else
                    return nullptr;
            }
        }
    }
    return results[1] == nullptr ? results[0] : EitherType(results[0], results[1]);
}

inline void TCodeParser::TExpressionType::Push(TGroup& g, TValue value) const {
    if (g.Commas > 0 && g.Callee != nullptr) return;  // a call's later arguments
    if (g.UnaryCount == 0 && g.TermOp == opNone) {
        g.Term = g.Term.State == TValue::vNone ? value : TValue{nullptr, TValue::vUnknown};  // no operator between
        g.ExpectOperand = false;
        return;
    }
    PushCombined(g, value);
}

void TCodeParser::TExpressionType::PushCombined(TGroup& g, TValue value) const {
    for (int i = g.UnaryCount - 1; i >= 0; --i) value = Unary(g.Unary[i], value);
    g.UnaryCount = 0;
    if (g.TermOp != opNone)
        g.Term = Combine(g.Term, g.TermOp, value);
    else
        g.Term = g.Term.State == TValue::vNone ? value : TValue{nullptr, TValue::vUnknown};  // no operator between
    g.TermOp = opNone;
    g.ExpectOperand = false;
}

void TCodeParser::TExpressionType::EndTerm(TGroup& g) const {
    TValue term = g.Term;
    if (g.Sign != opNone) term = Unary(g.Sign, term);
    if (g.SumOp != opNone)
        g.Sum = Combine(g.Sum, g.SumOp, term);
    else if (term.State != TValue::vNone)
        g.Sum = g.Sum.State == TValue::vNone ? term : TValue{nullptr, TValue::vUnknown};
    g.Term = {};
    g.TermOp = g.SumOp = g.Sign = opNone;
}

void TCodeParser::TExpressionType::EndSum(TGroup& g) const {
    EndTerm(g);
    if (g.RelationOp != opNone)
        g.Relation = Combine(g.Relation, g.RelationOp, g.Sum);
    else if (g.Sum.State != TValue::vNone)
        g.Relation = g.Relation.State == TValue::vNone ? g.Sum : TValue{nullptr, TValue::vUnknown};
    g.Sum = {};
    g.RelationOp = opNone;
}

TCodeParser::TExpressionType::TValue TCodeParser::TExpressionType::ValueOf(const TGroup& group) const {
    // One operand and no operator pending: its value.
    if (group.Sum.State == TValue::vNone && group.Relation.State == TValue::vNone && group.Sign == opNone &&
        group.TermOp == opNone)
        return group.Term.State == TValue::vKnown ? group.Term : TValue{};
    TGroup g = group;
    EndSum(g);
    return g.Relation.State == TValue::vKnown ? g.Relation : TValue{};
}

TAbsBaseElement* TCodeParser::TExpressionType::Close(bool operand) {
    if (FNested.empty()) return nullptr;
    const TGroup group = FNested.back();
    FNested.pop_back();
    if (group.Set) {
        if (operand) Neutral();
        const TValue items = group.Commas > 0 ? SameItems(group.Items, ValueOf(group)) : ValueOf(group);
        ItemsConstant = items.Constant;
        return items.Type;
    }
    const TValue value = ValueOf(group);
    TAbsBaseElement* type = group.Callee != nullptr && group.Commas > 0 ? group.First : value.Type;
    if (auto* routine = ElementAs<TAbsSubProg>(group.Callee)) {
        // Only the first argument's type is kept here.
        TCallArguments arguments;
        arguments.Count = group.Term.State == TValue::vNone && group.Sum.State == TValue::vNone &&
                                  group.Relation.State == TValue::vNone && group.Commas == 0
                              ? 0
                              : group.Commas + 1;
        arguments.Types[0] = type;
        if (group.Commas == 0 && value.Constant) arguments.Constants = 1;
        type = FParser.CallType(routine, arguments);
    }
    else if (group.Callee != nullptr)
        type = FParser.ValueType(group.Callee);  // a typecast
    // A group of constants ('a' + 'b') is a constant.
    if (operand) Operand(type, group.Callee == nullptr && value.Constant);
    return type;
}

void TCodeParser::TExpressionType::Operand(TAbsBaseElement* type, bool constant) {
    Push(Innermost(), {type, type != nullptr ? TValue::vKnown : TValue::vUnknown, type != nullptr && constant});
}

void TCodeParser::TExpressionType::IntegerOperand(TAbsBaseElement* type, TNegated negated) {
    Push(Innermost(), {type, type != nullptr ? TValue::vKnown : TValue::vUnknown, false, negated});
}

void TCodeParser::TExpressionType::Neutral() { Push(Innermost(), {nullptr, TValue::vNeutral}); }

void TCodeParser::TExpressionType::Operator(TOperator op) {
    TGroup& g = Innermost();
    if (g.Commas > 0 && g.Callee != nullptr) return;
    if (g.ExpectOperand) {
        // "<>", "<=" and ">=" come as two tokens.
        if (g.RelationOp == opLess || g.RelationOp == opGreater) {
            if (g.Sum.State == TValue::vNone && g.Term.State == TValue::vNone && g.UnaryCount == 0 &&
                g.Sign == opNone && (op == opEqual || (op == opGreater && g.RelationOp == opLess))) {
                g.RelationOp = op == opEqual ? (g.RelationOp == opLess ? opLessEqual : opGreaterEqual) : opNotEqual;
                return;
            }
        }
        // A sign before the first factor of a term signs the term; "not" and other signs their operand.
        if (op == opPlus || op == opMinus) {
            if (g.Term.State == TValue::vNone && g.TermOp == opNone && g.UnaryCount == 0 && g.Sign == opNone)
                g.Sign = op;
            else if (g.UnaryCount < 4)
                g.Unary[g.UnaryCount++] = op;
        } else if (op == opNot) {
            if (g.UnaryCount < 4) g.Unary[g.UnaryCount++] = op;
        } else {
            return;  // an "@", a range: nothing is known of the operand after it
        }
        if (g.UnaryCount == 4) g.Unary[3] = opNone;  // more than the group keeps: not known
        return;
    }
    switch (Precedence(op)) {
    case 3:
        g.TermOp = op;
        break;
    case 2:
        EndTerm(g);
        g.SumOp = op;
        break;
    case 1:
        EndSum(g);
        g.RelationOp = op;
        break;
    default:
        // An operator of no known value (a range, a "^" after a value): what was read gives no type.
        EndSum(g);
        g.Relation = {nullptr, TValue::vUnknown};
        break;
    }
    g.ExpectOperand = true;
}

TCodeParser::TExpressionType::TValue TCodeParser::TExpressionType::SameItems(const TValue& items, const TValue& item) {
    if (items.State != TValue::vKnown || item.State != TValue::vKnown) return {nullptr, TValue::vUnknown};
    // A constant of one character, a Char or a string, is of the other item's type ([KI, 'b'], ['ab', KI]).
    const auto narrowed = [](TAbsBaseElement* either, TAbsBaseElement* other) -> TAbsBaseElement* {
        const auto [first, second] = Alternatives(either);
        return other != nullptr && (other == first || other == second) ? other : nullptr;
    };
    TAbsBaseElement* const type = items.Type == item.Type ? items.Type
                                  : OneCharacterType(items.Type) ? narrowed(items.Type, item.Type)
                                  : OneCharacterType(item.Type)  ? narrowed(item.Type, items.Type)
                                                                 : nullptr;
    if (type == nullptr) return {nullptr, TValue::vUnknown};
    return {type, TValue::vKnown, items.Constant && item.Constant};
}

void TCodeParser::TExpressionType::Comma() {
    TGroup& g = Innermost();
    if (g.Set && !FNested.empty()) {
        // The items of a set constructor: of one type when each is of it.
        const TValue item = ValueOf(g);
        g.Items = g.Commas++ == 0 ? item : SameItems(g.Items, item);
        g.Relation = g.Sum = g.Term = {};
        g.RelationOp = g.SumOp = g.TermOp = g.Sign = opNone;
        g.UnaryCount = 0;
        g.ExpectOperand = true;
        return;
    }
    if (g.Commas++ == 0) g.First = TypeOf(g);
    // The items of a list inside parentheses have no one type.
    if (g.Callee == nullptr && !FNested.empty()) {
        g.Relation = {nullptr, TValue::vUnknown};
        g.Sum = g.Term = {};
        g.RelationOp = g.SumOp = g.TermOp = g.Sign = opNone;
        g.UnaryCount = 0;
        g.ExpectOperand = true;
    }
}

void TCodeParser::TExpressionType::Restart() {
    FOuter = TGroup{};
    FNested.clear();
}

TAbsBaseElement* TCodeParser::TExpressionType::Result() const { return TypeOf(FOuter); }

std::pair<TAbsBaseElement*, bool> TCodeParser::TExpressionType::ResultAndConstant() const {
    const TValue value = ValueOf(FOuter);
    return {value.Type, value.Constant};
}

TAbsBaseElement* TCodeParser::HelperDefaultArrayProperty(const TAbsElement* type) {
    const auto* t = ElementAs<TPascalType>(type);
    if (t == nullptr || !t->HasAttribute(eaHasHelper) || t->TypeKind == tkLongString || t->TypeKind == tkShortString ||
        t->TypeKind == tkPointer || IsArrayTypeElement(t))
        return nullptr;
    const TPascalType* inForce = FFinder->HelperInForce(t);
    TAbsBaseElement* property = nullptr;
    AnyOnChain(inForce, TCodeFinder::InheritedHelper, [&](const TPascalType* helper) {
        property = FindDefaultArrayProperty(helper, Context.Table(csProperties));
        return property != nullptr;
    });
    if (property != nullptr) MarkUnitUsed(inForce->GetModuleIndex());
    return property;
}

TAbsBaseElement* TCodeParser::DefaultArrayProperty(const TAbsElement* type) {
    if (TAbsBaseElement* property = HelperDefaultArrayProperty(type)) return property;
    // The type's own, or an ancestor's.
    TAbsBaseElement* property = nullptr;
    AnyOnChain(ElementAs<TAbsBaseElement>(type), [](const TAbsBaseElement* e) { return e->Owner; },
               [&](const TAbsBaseElement* e) {
                   if (!ElementIs<TPascalType>(e)) return true;
                   property = FindDefaultArrayProperty(e, Context.Table(csProperties));
                   return property != nullptr;
               });
    return property;
}

}  // namespace vordin
