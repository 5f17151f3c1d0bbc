#include "PCodElem.h"

#include <algorithm>

#include "PElemTxt.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

bool SameLineAndModule(const TSourceLocation& a, const TSourceLocation& b) {
    return a.Line == b.Line && a.Module == b.Module && !IsNullLocation(a) && !IsNullLocation(b);
}

bool HasEntryOutsideModule(const TSourceLocationArray* list, int module) {
    if (list == nullptr) return false;
    for (const TSourceLocation& l : *list)
        if (l.Module != module) return true;
    return false;
}

bool HasEntryTagged(const TSourceLocationArray* list, bool (*pred)(int tag)) {
    if (list == nullptr) return false;
    for (const TSourceLocation& l : *list)
        if (pred(l.Tag)) return true;
    return false;
}

bool Holds(const TSourceLocationArray* list, const TSourceLocation& location) {
    return list != nullptr && list->IndexOf(location) != -1;
}

TSourceLocation EntryAt(const TSourceLocationArray* list, int index) {
    if (list == nullptr || index < 0 || index >= list->Count) return NullLocation;
    return (*list)[index];
}

bool IsClassRefReadTag(int tag) {
    return tag == rtClassRefRead || tag == rtClassRefReadInLoop || tag == rtClassRefMarkedRead ||
           tag == rtClassRefMarkedReadInLoop;
}

bool IsClassRefWriteTag(int tag) { return tag == rtClassRefWritten || tag == rtClassRefWrittenInLoop; }

// The own type kind of a type or variable-like element; -1 for other elements.
int OwnTypeKind(const TAbsElement* element) {
    if (!ElementIs<TPascalType>(element) && !ElementIs<TAbsPascalVariable>(element)) return -1;
    return static_cast<const TAbsTypedElement*>(element)->TypeKind;
}

TTypeKind TypeKindOf(const TAbsElement* element) {
    const auto* typed = ElementAs<TAbsTypedElement>(element);
    return typed != nullptr ? typed->TypeKind : tkSimple;
}

}  // namespace

// --- TAbsElement

TAbsElement::TAbsElement(std::string_view name, const TSourceLocation& location) : Name(name) {
    SetLocation(location);
}

std::string TAbsElement::GetName() const { return Name; }

void TAbsElement::Clear() {
    StartLocation = TSourceLocation{};
    EndLocation = TSourceLocation{};
    DirectiveWords = TDirectiveSet{};
    Attributes = TElementAttributes{};
    Name.clear();
}

bool TAbsElement::OccursAt(const TSourceLocation& location) const { return IsDeclaredAt(location); }

bool TAbsElement::Contains(const TSourceLocation& location) const {
    return LocationAtOrAfter(location, StartLocation) && LocationAtOrAfter(EndLocation, location);
}

void TAbsElement::SetLocation(const TSourceLocation& location) {
    StartLocation = location;
    EndLocation = location;
    const bool hasSource = location.Module != -1 && location.Module != PredefinedModule;
    Attributes.Set(eaHasSourceLocation, hasSource);
    Attributes.Set(eaPredefined, !hasSource && location.Module == PredefinedModule);
}

bool TAbsElement::IsDeclaredAt(const TSourceLocation& location) const {
    return HasSourceLocation() && SameLineAndModule(location, StartLocation);
}

// --- TDfmObject

TDfmObject::TDfmObject() {
    FClass = ClassIdOf;
    Attributes.Include(eaShowAccelChar);
    Attributes.Include(eaTabStop);
}

void TDfmObject::Clear() {
    TAbsElement::Clear();
    ClassType = nullptr;
    RootObject = nullptr;
    AncestorRoot = nullptr;
    Parent = nullptr;
    Level = 0;
    Left = Top = Width = Height = NotGiven;
    ShortCut = 0;
    TabOrder = -1;
    Caption.clear();
    FocusControl.clear();
    HelpContext = 0;
    Action.clear();
    OnClick.clear();
    ModalResult = 0;
    BorderIcons = 1;
    BorderStyle = 0;
    FontName.clear();
    FormStyle = 0;
    Position = 0;
    Properties = TStringList();
    Hint.clear();
    ShowHint = false;
    ParentShowHint = true;
    Attributes.Include(eaShowAccelChar);
    Attributes.Include(eaTabStop);
}

// --- TModule

TModule::TModule(std::string_view name, int moduleKind, const TSourceLocation& location)
    : TAbsElement(name, location) {
    FClass = ClassIdOf;
    Attributes.Include(moduleKind);
}

// --- TAbsBaseElement

std::uint64_t TConstructions::Hash(const std::vector<TAbsBaseElement*>& arguments) {
    std::uint64_t h = arguments.size();
    for (const TAbsBaseElement* a : arguments) {
        h ^= reinterpret_cast<std::uintptr_t>(a) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    return h ^ (h >> 31);
}

TPascalType* TConstructions::Find(const std::vector<TAbsBaseElement*>& arguments) const {
    if (FData == nullptr) return nullptr;
    const std::vector<TSlot>& slots = FData->Slots;
    if (slots.empty()) {
        for (TPascalType* made : FData->Items)
            if (made->Generics->Arguments == arguments) return made;
        return nullptr;
    }
    const std::uint64_t hash = Hash(arguments);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const TSlot& slot = slots[i];
        if (slot.Made == nullptr) return nullptr;
        if (slot.Hash == hash && slot.Made->Generics->Arguments == arguments) return slot.Made;
    }
}

const std::vector<TPascalType*>& TConstructions::Items() const {
    static const std::vector<TPascalType*> none;
    return FData != nullptr ? FData->Items : none;
}

void TConstructions::TData::Index(TPascalType* made, std::uint64_t hash) {
    const std::size_t mask = Slots.size() - 1;
    std::size_t i = hash & mask;
    while (Slots[i].Made != nullptr) i = (i + 1) & mask;
    Slots[i] = {hash, made};
}

void TConstructions::Add(TPascalType* made, const std::vector<TAbsBaseElement*>& arguments) {
    if (FData == nullptr) FData = std::make_unique<TData>();
    TData& d = *FData;
    d.Items.push_back(made);
    if (d.Items.size() < IndexFrom) return;
    if (d.Items.size() * 2 <= d.Slots.size()) {
        d.Index(made, Hash(arguments));
        return;
    }
    std::vector<TSlot> old = std::move(d.Slots);
    d.Slots.assign(std::max<std::size_t>(32, old.size() * 2), TSlot{});
    if (old.empty()) {
        for (TPascalType* m : d.Items) d.Index(m, Hash(m->Generics->Arguments));
    } else {
        for (const TSlot& slot : old)
            if (slot.Made != nullptr) d.Index(slot.Made, slot.Hash);
        d.Index(made, Hash(arguments));
    }
}

TAbsBaseElement::TAbsBaseElement(std::string_view name, int scope, const TSourceLocation& location)
    : TAbsElement(name, location) {
    FClass = ClassIdOf;
    SetScope(scope);
}

std::string TAbsBaseElement::GetName() const {
    if (Owner == nullptr || Owner->Name.empty()) return Name;  // a field of a record without a type name
    std::string s;
    s.reserve(Owner->Name.size() + 1 + Name.size());
    s += Owner->Name;
    s += '.';
    s += Name;
    return s;
}

void TAbsBaseElement::Clear() {
    TAbsElement::Clear();
    Owner = nullptr;
    EnclosingRoutine = nullptr;
    References.Reset();
    DeclaredType = nullptr;
    GenericArity = 0;
    Generics.reset();
}

bool TAbsBaseElement::OccursAt(const TSourceLocation& location) const {
    return TAbsElement::OccursAt(location) || Holds(References.Get(), location);
}

std::string TAbsBaseElement::ScopeText() const { return vordin::ScopeText(GetScope()); }

void TAbsBaseElement::AddTaggedReference(const TSourceLocation& location, TReferenceTag tag) {
    if (HasSourceLocation()) References.Use().Add(location, tag);
}

void TAbsBaseElement::AddReference(const TSourceLocation& location, TReferenceTag) {
    AddTaggedReference(location, rtPlain);
}

TSourceLocation TAbsBaseElement::GetReference(int index) const { return EntryAt(References.Get(), index); }

void TAbsBaseElement::RetagFree(const TSourceLocation& location) {
    TSourceLocationArray* refs = References.Get();
    if (refs == nullptr || refs->Count == 0) return;
    TSourceLocation& last = refs->Items[static_cast<std::size_t>(refs->Count - 1)];
    if (last.Line != location.Line) return;
    if (last.Tag == rtRead)
        last.Tag = rtFreed;
    else if (last.Tag == rtReadInLoop)
        last.Tag = rtFreedInLoop;
}

bool TAbsBaseElement::IsReferenced() const { return HasReferences(); }

bool TAbsBaseElement::IsReferencedOutsideModule() const {
    return HasEntryOutsideModule(References.Get(), GetModuleIndex());
}

bool TAbsBaseElement::ReferencedInInterface(const TSourceLocationArray* list, const IModuleInfo& modules) const {
    const int module = GetModuleIndex();
    // An element without source location belongs to no module of the list.
    if (list == nullptr || module < 0) return false;
    const int implementationLine = modules.ImplementationLine(module);
    for (const TSourceLocation& l : *list)
        if (l.Module == module && l.Line <= implementationLine) return true;
    return false;
}

bool TAbsBaseElement::IsReferencedInInterface(const IModuleInfo& modules) const {
    return ReferencedInInterface(References.Get(), modules);
}

bool TAbsBaseElement::HasClassRefAccess() const { return HasEntryTagged(References.Get(), IsClassRefReadTag); }

// --- TPascalLabel

TPascalLabel::TPascalLabel(std::string_view name, int scope, const TSourceLocation& location)
    : TAbsBaseElement(name, scope, location) {
    FClass = ClassIdOf;
}

void TPascalLabel::Clear() {
    TAbsBaseElement::Clear();
    PlacedAt = NullLocation;
}

// --- TAbsTypedElement

void TAbsTypedElement::Clear() {
    TAbsBaseElement::Clear();
    TypeKind = tkSimple;
    ElementType = nullptr;
    ElementTypeKind = tkSimple;
    Outer = nullptr;
    IndexType = nullptr;
    Items = nullptr;
}

// --- TPascalType

void TPascalType::Clear() {
    TAbsTypedElement::Clear();
    Interfaces.Reset();
    HelpedType = nullptr;
    Helpers = nullptr;
    NextHelper = nullptr;
    Signature = nullptr;
    NextView = nullptr;
}

void TPascalType::NoteVisibilitySection(int visibility) {
    switch (visibility) {
        case viPrivate:
        case viStrictPrivate:
            if (Attributes.Has(eaProtectedSection) || Attributes.Has(eaPublicSection)) Attributes.Include(eaSectionOrder);
            Attributes.Include(eaPrivateSection);
            break;
        case viProtected:
        case viStrictProtected:
            if (Attributes.Has(eaPublicSection)) Attributes.Include(eaSectionOrder);
            Attributes.Include(eaProtectedSection);
            break;
        case viPublic:
        case viPublished:
        case viDefault:
            Attributes.Include(eaPublicSection);
            break;
        default:
            break;
    }
}

// --- TAbsPascalVariable

void TAbsPascalVariable::Clear() {
    TAbsTypedElement::Clear();
    CreatedClass = nullptr;
    Accesses.Reset();
}

bool TAbsPascalVariable::OccursAt(const TSourceLocation& location) const {
    return TAbsBaseElement::OccursAt(location) || Holds(Accesses.Get(), location);
}

void TAbsPascalVariable::AddReference(const TSourceLocation& location, TReferenceTag tag) {
    Accesses.Use().Add(location, tag);
}

bool TAbsPascalVariable::IsReferenced() const { return HasReferences() || !Accesses.Empty(); }

bool TAbsPascalVariable::IsReferencedOutsideModule() const {
    const int module = GetModuleIndex();
    return HasEntryOutsideModule(References.Get(), module) || HasEntryOutsideModule(Accesses.Get(), module);
}

bool TAbsPascalVariable::IsReferencedInInterface(const IModuleInfo& modules) const {
    return ReferencedInInterface(References.Get(), modules) || ReferencedInInterface(Accesses.Get(), modules);
}

bool TAbsPascalVariable::HasClassRefAccess() const {
    return TAbsBaseElement::HasClassRefAccess() ||
           HasEntryTagged(Accesses.Get(), IsClassRefWriteTag);
}

TSourceLocation TAbsPascalVariable::GetAccess(int index) const { return EntryAt(Accesses.Get(), index); }

int TAbsPascalVariable::GetWriteCount() const {
    const TSourceLocationArray* list = Accesses.Get();
    if (list == nullptr) return 0;
    int n = 0;
    for (const TSourceLocation& l : *list)
        if ((l.Tag >= rtWritten && l.Tag <= rtBooleanWrittenInLoop) || l.Tag == rtClassRefWritten ||
            l.Tag == rtClassRefWrittenInLoop)
            ++n;
    return n;
}

void TAbsPascalVariable::RetagCreate(const TSourceLocation& location) {
    TSourceLocationArray* list = Accesses.Get();
    if (list == nullptr || list->Count == 0) return;
    TSourceLocation& last = list->Items[static_cast<std::size_t>(list->Count - 1)];
    if (last.Line != location.Line) return;
    if (last.Tag == rtWritten)
        last.Tag = rtCreated;
    else if (last.Tag == rtWrittenInLoop)
        last.Tag = rtCreatedInLoop;
}

void TAbsPascalVariable::RetagFreeAndNil(const TSourceLocation& location) {
    TSourceLocationArray* list = Accesses.Get();
    if (list == nullptr || list->Count == 0) return;
    const int tag = list->Items[static_cast<std::size_t>(list->Count - 1)].Tag;
    TReferenceTag freed;
    if (tag == rtVarArgument || tag == rtArgument)
        freed = rtFreed;
    else if (tag == rtVarArgumentInLoop || tag == rtArgumentInLoop)
        freed = rtFreedInLoop;
    else
        return;
    References.Use().Add(location, freed);
    list->DeleteLast();
}

// --- TPascalRecordField

bool TPascalRecordField::IsReferencedOutsideModule() const {
    return TAbsPascalVariable::IsReferencedOutsideModule() ||
           (Owner != nullptr && Owner->IsReferencedOutsideModule());
}

bool TPascalRecordField::IsReferencedInInterface(const IModuleInfo& modules) const {
    return TAbsPascalVariable::IsReferencedInInterface(modules) ||
           (Owner != nullptr && (Owner->IsReferencedOutsideModule() || Owner->IsReferencedInInterface(modules)));
}

// --- TAbsPascalProperty

void TAbsPascalProperty::Clear() {
    TPascalClassField::Clear();
    ReadAccessor = nullptr;
    WriteAccessor = nullptr;
    Indexes = nullptr;
}

// --- TPascalParameter

bool TPascalParameter::OccursAt(const TSourceLocation& location) const {
    if (TAbsPascalVariable::OccursAt(location)) return true;
    return EnclosingRoutine != nullptr && LocationAtOrAfter(location, EnclosingRoutine->ImplementationStart) &&
           LocationAtOrAfter(EnclosingRoutine->BodyStart, location);
}

// --- TPascalConstant

void TPascalConstant::Clear() {
    TAbsPascalVariable::Clear();
    Aliased = nullptr;
}

bool TPascalConstant::IsReferencedInInterface(const IModuleInfo& modules) const {
    if (TAbsPascalVariable::IsReferencedInInterface(modules)) return true;
    return Attributes.Has(eaEnumConstant) && Owner != nullptr &&
           (Owner->IsReferencedOutsideModule() || Owner->IsReferencedInInterface(modules));
}

// --- TAbsSubProg

TAbsSubProg::TAbsSubProg(std::string_view name, int scope, const TSourceLocation& location)
    : TAbsBaseElement(name, scope, location) {
    FClass = ClassIdOf;
}

void TAbsSubProg::Clear() {
    TAbsBaseElement::Clear();
    ImplementationStart = TSourceLocation{};
    BodyStart = TSourceLocation{};
    BodyEnd = TSourceLocation{};
    Parameters.Reset();
    DecisionCount = 0;
    NestedRoutineCount = 0;
    Callees.Reset();
    Callers.Reset();
}

bool TAbsSubProg::OccursAt(const TSourceLocation& location) const {
    return TAbsBaseElement::OccursAt(location) ||
           (IsImplemented() && SameLineAndModule(location, ImplementationStart));
}

bool TAbsSubProg::Contains(const TSourceLocation& location) const {
    return TAbsElement::Contains(location) ||
           (IsImplemented() && LocationAtOrAfter(location, ImplementationStart) && LocationAtOrAfter(BodyEnd, location));
}

void TAbsSubProg::AddCallee(TAbsSubProg* callee) {
    // Both lists hold the same pairs, so the shorter one tells whether the pair is known.
    const bool known = Callees.Count() <= callee->Callers.Count()
                           ? Callees.Count() > 0 && Callees.Get()->IndexOf(callee) >= 0
                           : callee->Callers.Count() > 0 && callee->Callers.Get()->IndexOf(this) >= 0;
    Callees.Use();
    callee->Callers.Use();
    if (known) return;
    Callees.Get()->Append(callee);
    callee->Callers.Get()->Append(this);
}

bool TAbsSubProg::IsReferenced() const { return HasReferences() || Attributes.Has(eaUsedByForm); }

int TAbsSubProg::GetRequiredParamCount() const {
    int n = 0;
    for (int i = 0; i < Parameters.Count(); ++i)
        if (!Parameters[i]->HasAttribute(eaHasDefault)) ++n;
    return n;
}

TPascalParameter* TAbsSubProg::GetParam(int index) const {
    if (index < 0 || index >= Parameters.Count()) return nullptr;
    return Parameters[index];
}

bool SameDeclaredType(const TAbsBaseElement* a, const TAbsBaseElement* b) {
    if (a == b) return true;
    // Types constructed of one generic: a heading's type parameters are elements of their own.
    return a != nullptr && b != nullptr && a->GenericOf() != nullptr && a->GenericOf() == b->GenericOf();
}

bool TAbsSubProg::SameSignature(const TAbsSubProg* other) const {
    if (other == nullptr || Name != other->Name || DirectiveWords != other->DirectiveWords) return false;
    const int n = GetParamCount();
    if (n != other->GetParamCount()) return false;
    for (int i = 0; i < n; ++i) {
        const TPascalParameter* a = Parameters[i];
        const TPascalParameter* b = other->Parameters[i];
        if (!FastSameText(a->Name, b->Name) || a->GetParamKind() != b->GetParamKind() ||
            !SameDeclaredType(a->DeclaredType, b->DeclaredType) || a->TypeKind != b->TypeKind ||
            !SameDeclaredType(a->ElementType, b->ElementType) || a->ElementTypeKind != b->ElementTypeKind)
            return false;
    }
    return true;
}

// --- TModuleBlock

TModuleBlock::TModuleBlock(const TSourceLocation& location, int blockKind)
    : TAbsSubProg(std::string_view{}, esGlobal, location) {
    FClass = ClassIdOf;
    Attributes.Include(eaImplemented);
    ImplementationStart = location;
    Attributes.Include(blockKind);
    if (blockKind == bkInitialization || blockKind == bkFinalization) BodyStart = location;
}

std::string TModuleBlock::GetName() const {
    switch (GetBlockKind()) {
        case bkMainBlock: return "main block";
        case bkInitialization: return "initialization";
        case bkFinalization: return "finalization";
        default: return Name;
    }
}

// --- Methods of classes and records

void TPascalClassProcedure::Clear() {
    TPascalProcedure::Clear();
    ImplementedMethod = nullptr;
}

void TAbsPascalFunction::Clear() {
    TAbsSubProg::Clear();
    StatementCalls.Reset();
    ResultTypeKind = tkSimple;
    ResultType = nullptr;
    ResultAssignments.Reset();
}

bool TAbsPascalFunction::SameSignature(const TAbsSubProg* other) const {
    const auto* f = ElementAs<TAbsPascalFunction>(other);
    return f != nullptr && TAbsSubProg::SameSignature(other) && ResultTypeKind == f->ResultTypeKind &&
           ResultType == f->ResultType;
}

void TPascalClassFunction::Clear() {
    TPascalFunction::Clear();
    ImplementedMethod = nullptr;
}

// --- Free queries

TTypeKind EffectiveTypeKind(const TAbsElement* element) {
    if (const auto* type = ElementAs<TPascalType>(element)) {
        if (type->DeclaredType != nullptr) return TypeKindOf(type->DeclaredType);
        return type->TypeKind == tkNamedType ? tkSimple : type->TypeKind;
    }
    if (const auto* variable = ElementAs<TAbsPascalVariable>(element)) {
        if (variable->DeclaredType != nullptr) return TypeKindOf(variable->DeclaredType);
        return variable->TypeKind;
    }
    return tkSimple;
}

TAbsBaseElement* AliasedType(TAbsBaseElement* element) {
    // A chain that comes back on itself ends after a bounded walk.
    for (int steps = 0; steps < 256; ++steps) {
        const auto* type = ElementAs<TPascalType>(element);
        if (type == nullptr || type->DeclaredType == nullptr || type->DeclaredType == element ||
            !ElementIs<TPascalType>(type->DeclaredType) || type->HasAttribute(eaDistinctType))
            return element;
        element = type->DeclaredType;
    }
    return nullptr;
}

const TAbsElement* AliasedDeclaration(const TAbsElement* element) {
    if (const auto* type = ElementAs<TPascalType>(element)) return AliasedType(const_cast<TPascalType*>(type));
    if (const auto* constant = ElementAs<TPascalConstant>(element); constant != nullptr && constant->Aliased != nullptr)
        return constant->Aliased;
    return element;
}

const TAbsTypedElement* ProceduralTypeOf(const TAbsElement* e) {
    const auto* variable = ElementAs<TAbsPascalVariable>(e);
    if (variable == nullptr) return nullptr;
    if (variable->DeclaredType != nullptr) {
        const auto* type = ElementAs<TAbsTypedElement>(AliasedType(variable->DeclaredType));
        return type != nullptr && type->TypeKind == tkProcedure ? type : nullptr;
    }
    return variable->TypeKind == tkProcedure ? variable : nullptr;
}

bool IsRecordTypeElement(const TAbsElement* element) {
    const int k = OwnTypeKind(element);
    return k == tkRecord || k == tkRecordWithMethods;
}

bool IsArrayTypeElement(const TAbsElement* element) {
    const int k = OwnTypeKind(element);
    return k == tkStaticArray || k == tkDynamicArray;
}

}  // namespace vordin
