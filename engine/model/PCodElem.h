// The element model: one object per declared or predefined identifier of a run.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PSrcLoc.h"
#include "support/GDynArr.h"
#include "support/StringList.h"

namespace vordin {

// ---------------------------------------------------------------------------------------------
// Codes

// Kind of an element; also bit numbers of the kind filters of name resolution.
enum TElementKind : std::int32_t {
    ekFunction = 3,
    ekProcedure = 4,
    ekConstructor = 6,
    ekDestructor = 7,
    ekMethodFunction = 8,
    ekMethodProcedure = 9,
    ekRecordConstructor = 11,
    ekRecordDestructor = 12,
    ekRecordFunction = 13,
    ekRecordProcedure = 14,
    ekClassOperator = 16,
    ekRecordOperator = 17,
    ekDispInterfaceFunction = 18,
    ekDispInterfaceProcedure = 19,
    ekInterfaceFunction = 20,
    ekInterfaceProcedure = 21,
    ekConstant = 22,
    ekLabel = 23,
    ekParameter = 24,
    ekType = 25,
    ekVariable = 26,
    ekClassField = 27,
    ekRecordField = 28,
    ekClassProperty = 29,
    ekRecordProperty = 30,
    ekDispInterfaceProperty = 31,
    ekInterfaceProperty = 32,
};

// The grouped codes below are also the numbers of their bits in TElementAttributes.
enum TModuleKind : std::int32_t { mkProgram = 8, mkPackage = 9, mkLibrary = 10, mkUnit = 11 };
enum TBlockKind : std::int32_t { bkMainBlock = 12, bkInitialization = 13, bkFinalization = 14 };
enum TElementScope : std::int32_t { esSystem = 15, esInterfaced = 16, esGlobal = 17, esLocal = 18 };
enum TVisibility : std::int32_t {
    viPrivate = 19,
    viStrictPrivate = 20,
    viProtected = 21,
    viStrictProtected = 22,
    viPublic = 23,
    viPublished = 24,
    viAutomated = 25,
    viDefault = 26,  // members before the first visibility word
};
enum TParamKind : std::int32_t {
    pkValue = 38,
    pkConst = 39,
    pkUntypedConst = 40,
    pkVar = 41,
    pkUntypedVar = 42,
    pkOut = 43,
    pkUntypedOut = 44,
};

enum TTypeKind : std::int32_t {
    tkSimple = 0,  // simple or not determined
    tkStaticArray = 1,
    tkDynamicArray = 2,
    tkBoolean = 3,
    tkChar = 4,
    tkClass = 5,
    tkClassRef = 6,
    tkClassForward = 7,
    tkDispInterface = 8,
    tkDispInterfaceForward = 9,
    tkEnumeration = 10,
    tkFile = 11,
    tkUntypedFile = 12,
    tkFloat = 13,
    tkInterface = 14,
    tkInterfaceForward = 15,
    tkInteger = 16,
    tkObject = 17,
    tkPointer = 18,
    tkProcedure = 19,
    tkRecord = 20,
    tkRecordWithMethods = 21,
    tkNamedType = 22,  // a type that only names its base type
    tkSet = 23,
    tkLongString = 24,
    tkShortString = 25,
    tkSubrange = 26,
};

// Single bits of TElementAttributes.
enum TElementAttributeBit : int {
    eaHasSourceLocation = 4,
    eaPredefined = 5,
    eaIndexOverloads = 6,     // an array property beside another of its name in its class or an ancestor
    eaPrivateSection = 19,    // on class and object types, with eaProtectedSection and eaPublicSection
    eaProtectedSection = 21,
    eaPublicSection = 23,
    eaSectionOrder = 27,      // a more visible section came before a less visible one
    eaAbstractClass = 28,
    eaSealedClass = 29,
    eaClassVariable = 30,
    eaClassProperty = 31,
    eaHasConstants = 32,
    eaHasNestedTypes = 33,
    eaNestedConstant = 34,
    eaNestedType = 35,
    eaHasHelper = 36,
    eaIsHelper = 37,
    eaHasDefault = 45,
    eaFormInherited = 46,
    eaFormHasChildren = 47,
    eaShowAccelChar = 48,
    eaTabStop = 49,
    eaUsedByForm = 50,
    eaImplemented = 51,
    eaClassMethod = 52,
    eaResultUsed = 53,
    eaInheritedCall = 54,
    eaNamedBeforeDot = 55,
    eaForVariable = 56,
    eaThreadVar = 57,
    eaEnumConstant = 58,
    eaResourceString = 59,
    eaDistinctType = 60,  // a type declared "type Base": a type of its own, not an alias of Base
    eaAlternatives = 61,  // a type made by the typer for a value of one of two types (the compilers differ)
    eaOfObject = 62,      // a procedural type (or variable) "of object": it takes methods
    eaReferenceTo = 63,   // a procedural type (or variable) "reference to": it takes routines and methods
};

// Bits of TDirectiveSet, in the alphabetical order of the directive words.
enum TDirectiveBit : int {
    drAbsolute = 1,
    drAbstract = 2,
    drAsmStatement = 4,
    drAsmBody = 5,
    drAssembler = 6,
    drCdecl = 8,
    drDefaultProperty = 9,
    drDefaultValue = 10,
    drDelayed = 11,
    drDeprecated = 12,
    drDispId = 13,
    drDynamic = 14,
    drExperimental = 15,
    drExport = 16,
    drExported = 17,
    drExternal = 18,
    drFar = 19,
    drFinal = 20,
    drForward = 21,
    drImplements = 22,
    drIndex = 23,
    drInlineStatement = 24,
    drInlineBody = 25,
    drLibrary = 27,
    drLocal = 28,
    drMessage = 29,
    drName = 30,
    drInline = 32,
    drNoDefault = 33,
    drOverload = 35,
    drOverride = 36,
    drPascal = 37,
    drPlatform = 38,
    drRead = 43,
    drReadOnly = 44,
    drRegister = 45,
    drReintroduce = 46,
    drResident = 48,
    drSafecall = 49,
    drStatic = 51,
    drStdcall = 52,
    drStored = 53,
    drVarargs = 54,
    drVirtual = 55,
    drWrite = 56,
    drWriteOnly = 57,
};

// Tags of reference and access entries; the second of each pair is used inside loops.
using TReferenceTag = std::int16_t;
inline constexpr TReferenceTag rtPlain = 0;  // element without access list, reached as written or passed
inline constexpr TReferenceTag rtRead = 1, rtReadInLoop = 2;
inline constexpr TReferenceTag rtFreed = 3, rtFreedInLoop = 4;
inline constexpr TReferenceTag rtWritten = 5, rtWrittenInLoop = 6;
inline constexpr TReferenceTag rtCreated = 7, rtCreatedInLoop = 8;
inline constexpr TReferenceTag rtBooleanWritten = 9, rtBooleanWrittenInLoop = 10;
inline constexpr TReferenceTag rtVarArgument = 11, rtVarArgumentInLoop = 12;
inline constexpr TReferenceTag rtOutArgument = 13, rtOutArgumentInLoop = 14;
inline constexpr TReferenceTag rtArgument = 15, rtArgumentInLoop = 16;
inline constexpr TReferenceTag rtClassRefRead = 32, rtClassRefReadInLoop = 48;
inline constexpr TReferenceTag rtClassRefWritten = 64, rtClassRefWrittenInLoop = 80;
inline constexpr TReferenceTag rtMarkedRead = 96, rtMarkedReadInLoop = 112;
inline constexpr TReferenceTag rtClassRefMarkedRead = 128, rtClassRefMarkedReadInLoop = 144;

// A 64-bit set; bit numbers outside 0..63 are ignored by the setters and never held.
template <typename Tag>
struct TBitSet64 {
    std::uint64_t Bits = 0;

    constexpr bool Has(int bit) const { return bit >= 0 && bit <= 63 && ((Bits >> bit) & 1u) != 0; }
    constexpr void Include(int bit) {
        if (bit >= 0 && bit <= 63) Bits |= std::uint64_t{1} << bit;
    }
    constexpr void Exclude(int bit) {
        if (bit >= 0 && bit <= 63) Bits &= ~(std::uint64_t{1} << bit);
    }
    constexpr void Set(int bit, bool on) { on ? Include(bit) : Exclude(bit); }
    constexpr bool Empty() const { return Bits == 0; }
    // The bits first..last of 0..63.
    static constexpr std::uint64_t Span(int first, int last) {
        first = first < 0 ? 0 : first;
        last = last > 63 ? 63 : last;
        return first > last ? 0 : (~std::uint64_t{0} >> (63 - last)) & (~std::uint64_t{0} << first);
    }
    // The lowest set bit of first..last, 0 when none.
    constexpr int LowestIn(int first, int last) const {
        const std::uint64_t held = Bits & Span(first, last);
        return held == 0 ? 0 : std::countr_zero(held);
    }
    // Clears first..last, then sets code; a code outside the group (0 for "none") leaves it empty.
    constexpr void SetInGroup(int first, int last, int code) {
        Bits &= ~Span(first, last);
        if (code >= first && code <= last) Include(code);
    }
    friend constexpr bool operator==(const TBitSet64&, const TBitSet64&) = default;
};

using TElementAttributes = TBitSet64<struct TElementAttributesTag>;
using TDirectiveSet = TBitSet64<struct TDirectiveSetTag>;

// What the element queries need to know of a run's modules; the module list provides it.
class IModuleInfo {
public:
    // Line of the module's "implementation" keyword.
    virtual int ImplementationLine(int moduleIndex) const = 0;

protected:
    ~IModuleInfo() = default;
};

// A list that takes storage on first use, so that an element without entries costs no block. The
// list lives inside its owner: one block (the entries) per list in use instead of two.
template <typename TList, int Capacity, int Delta>
class TLazyList {
public:
    int Count() const { return FList.Count; }
    bool Empty() const { return Count() == 0; }
    // Null until the first Use and after Reset.
    TList* Get() const { return FList.Capacity() > 0 ? &FList : nullptr; }
    TList& Use() {
        if (FList.Capacity() == 0) FList = TList(Capacity, Delta);
        return FList;
    }
    auto operator[](int index) const { return FList[index]; }
    void Reset() { FList = TList(0, Delta); }

private:
    static_assert(Capacity > 0);
    mutable TList FList{0, Delta};
};

// ---------------------------------------------------------------------------------------------
// Class identities: one id per class and, per id, the set of its own and its ancestors' ids.

enum TElementClass : std::uint8_t {
    ecAbsElement,
    ecDfmObject,
    ecModule,
    ecAbsBaseElement,
    ecPascalLabel,
    ecAbsTypedElement,
    ecAbsSubProg,
    ecModuleBlock,
    ecPascalProcedure,
    ecPascalDispInterfaceProcedure,
    ecPascalInterfaceProcedure,
    ecPascalClassProcedure,
    ecPascalRecordProcedure,
    ecAbsPascalFunction,
    ecPascalFunction,
    ecPascalDispInterfaceFunction,
    ecPascalInterfaceFunction,
    ecPascalClassFunction,
    ecPascalRecordFunction,
    ecPascalClassOperator,
    ecPascalRecordOperator,
    ecPascalClassConstructor,
    ecPascalRecordConstructor,
    ecPascalClassDestructor,
    ecPascalRecordDestructor,
    ecPascalType,
    ecAbsPascalVariable,
    ecPascalVariable,
    ecPascalRecordField,
    ecPascalClassField,
    ecAbsPascalProperty,
    ecPascalClassProperty,
    ecPascalRecordProperty,
    ecPascalParameter,
    ecPascalConstant,
    ElementClassCount
};

// Parent of each class; the root is its own parent. Every parent comes before its children.
inline constexpr std::array<TElementClass, ElementClassCount> ElementClassParent{
    ecAbsElement,         // AbsElement
    ecAbsElement,         // DfmObject
    ecAbsElement,         // Module
    ecAbsElement,         // AbsBaseElement
    ecAbsBaseElement,     // PascalLabel
    ecAbsBaseElement,     // AbsTypedElement
    ecAbsBaseElement,     // AbsSubProg
    ecAbsSubProg,         // ModuleBlock
    ecAbsSubProg,         // PascalProcedure
    ecPascalProcedure,    // PascalDispInterfaceProcedure
    ecPascalProcedure,    // PascalInterfaceProcedure
    ecPascalProcedure,    // PascalClassProcedure
    ecPascalClassProcedure,   // PascalRecordProcedure
    ecAbsSubProg,         // AbsPascalFunction
    ecAbsPascalFunction,  // PascalFunction
    ecPascalFunction,     // PascalDispInterfaceFunction
    ecPascalFunction,     // PascalInterfaceFunction
    ecPascalFunction,     // PascalClassFunction
    ecPascalClassFunction,    // PascalRecordFunction
    ecPascalClassFunction,    // PascalClassOperator
    ecPascalClassOperator,    // PascalRecordOperator
    ecAbsPascalFunction,  // PascalClassConstructor
    ecPascalClassConstructor, // PascalRecordConstructor
    ecAbsSubProg,         // PascalClassDestructor
    ecPascalClassDestructor,  // PascalRecordDestructor
    ecAbsTypedElement,    // PascalType
    ecAbsTypedElement,    // AbsPascalVariable
    ecAbsPascalVariable,  // PascalVariable
    ecAbsPascalVariable,  // PascalRecordField
    ecAbsPascalVariable,  // PascalClassField
    ecPascalClassField,   // AbsPascalProperty
    ecAbsPascalProperty,  // PascalClassProperty
    ecPascalClassProperty,    // PascalRecordProperty
    ecAbsPascalVariable,  // PascalParameter
    ecAbsPascalVariable,  // PascalConstant
};

constexpr std::array<std::uint64_t, ElementClassCount> MakeElementClassAncestors() {
    std::array<std::uint64_t, ElementClassCount> sets{};
    for (int c = 0; c < ElementClassCount; ++c) {
        const int parent = ElementClassParent[static_cast<std::size_t>(c)];
        sets[static_cast<std::size_t>(c)] =
            (std::uint64_t{1} << c) | (parent == c ? 0 : sets[static_cast<std::size_t>(parent)]);
    }
    return sets;
}

// Bit a of entry c is set when class c is class a or lies below it.
inline constexpr std::array<std::uint64_t, ElementClassCount> ElementClassAncestors = MakeElementClassAncestors();

// ---------------------------------------------------------------------------------------------
// The classes

class TAbsBaseElement;
class TAbsSubProg;
class TPascalType;
class TPascalParameter;

class TAbsElement {
public:
    static constexpr TElementClass ClassIdOf = ecAbsElement;

    TSourceLocation StartLocation;
    TSourceLocation EndLocation;
    TDirectiveSet DirectiveWords;
    TElementAttributes Attributes;
    std::string Name;

    TAbsElement(const TAbsElement&) = delete;
    TAbsElement& operator=(const TAbsElement&) = delete;
    virtual ~TAbsElement() = default;

    TElementClass ElementClass() const { return FClass; }
    // True when the element's class is c or lies below it.
    bool InheritsFrom(TElementClass c) const { return (ElementClassAncestors[FClass] >> c) & 1u; }

    virtual std::string GetName() const;
    virtual TSourceLocation GetStartLocation() const { return StartLocation; }
    virtual TSourceLocation GetEndLocation() const { return EndLocation; }
    // Back to the state right after the parameterless constructor, for pooled reuse.
    virtual void Clear();
    virtual bool OccursAt(const TSourceLocation& location) const;
    virtual bool Contains(const TSourceLocation& location) const;

    // StartLocation and EndLocation := location; decides whether the element has a source location.
    void SetLocation(const TSourceLocation& location);
    int GetModuleIndex() const { return HasSourceLocation() ? StartLocation.Module : -1; }
    bool IsDeclaredAt(const TSourceLocation& location) const;

    bool HasAttribute(int bit) const { return Attributes.Has(bit); }
    void SetAttribute(int bit, bool on) { Attributes.Set(bit, on); }
    bool HasDirective(int bit) const { return DirectiveWords.Has(bit); }
    bool HasSourceLocation() const { return Attributes.Has(eaHasSourceLocation); }
    bool IsPredefined() const { return Attributes.Has(eaPredefined); }
    void SetPredefined(bool on) { Attributes.Set(eaPredefined, on); }
    int GetModuleKind() const { return Attributes.LowestIn(mkProgram, mkUnit); }

protected:
    TAbsElement() = default;
    TAbsElement(std::string_view name, const TSourceLocation& location);

    TElementClass FClass = ClassIdOf;
};

// True when e is not null and of class T or below it.
template <typename T>
inline bool ElementIs(const TAbsElement* e) {
    return e != nullptr && e->InheritsFrom(T::ClassIdOf);
}
// e as a T when it is one, else null.
template <typename T>
inline T* ElementAs(TAbsElement* e) {
    return ElementIs<T>(e) ? static_cast<T*>(e) : nullptr;
}
template <typename T>
inline const T* ElementAs(const TAbsElement* e) {
    return ElementIs<T>(e) ? static_cast<const T*>(e) : nullptr;
}

// An object of a form file.
class TDfmObject : public TAbsElement {
public:
    static constexpr TElementClass ClassIdOf = ecDfmObject;
    static constexpr std::int32_t NotGiven = -2147483647;

    TPascalType* ClassType = nullptr;
    TDfmObject* RootObject = nullptr;
    TDfmObject* AncestorRoot = nullptr;
    TDfmObject* Parent = nullptr;
    std::int32_t Level = 0;
    std::int32_t Left = NotGiven;
    std::int32_t Top = NotGiven;
    std::int32_t Width = NotGiven;
    std::int32_t Height = NotGiven;
    std::uint16_t ShortCut = 0;
    std::int32_t TabOrder = -1;
    std::string Caption;
    std::string FocusControl;
    std::int32_t HelpContext = 0;
    std::string Action;
    std::string OnClick;
    std::int32_t ModalResult = 0;
    std::uint8_t BorderIcons = 1;
    std::int32_t BorderStyle = 0;
    std::string FontName;
    std::int32_t FormStyle = 0;
    std::int32_t Position = 0;
    TStringList Properties;  // "name;value" lines in file order
    std::string Hint;
    bool ShowHint = false;
    bool ParentShowHint = true;

    TDfmObject();
    void Clear() override;
    bool IsRoot() const { return RootObject == nullptr; }
};

class TModule : public TAbsElement {
public:
    static constexpr TElementClass ClassIdOf = ecModule;

    TModule(std::string_view name, int moduleKind, const TSourceLocation& location);
};

// The types constructed of one generic, each once, in the order made; found by their type arguments in
// constant time (a hash index is kept once there are several). One pointer where none was made (every
// constructed type has one).
class TConstructions {
public:
    // The type made of these arguments; null when none was.
    TPascalType* Find(const std::vector<TAbsBaseElement*>& arguments) const;
    // Adds a type made of arguments (not made before).
    void Add(TPascalType* made, const std::vector<TAbsBaseElement*>& arguments);
    const std::vector<TPascalType*>& Items() const;

private:
    static constexpr std::size_t IndexFrom = 8;
    static std::uint64_t Hash(const std::vector<TAbsBaseElement*>& arguments);
    struct TSlot {
        std::uint64_t Hash = 0;
        TPascalType* Made = nullptr;  // null: free
    };
    struct TData {
        std::vector<TPascalType*> Items;
        std::vector<TSlot> Slots;  // open addressing, a power of two at most half full; empty below IndexFrom
        void Index(TPascalType* made, std::uint64_t hash);
    };
    std::unique_ptr<TData> FData;
};

// What a generic declaration or a constructed type knows of its type parameters and arguments.
struct TGenericInfo {
    // On a generic type or routine: its type parameters, in order.
    std::vector<TAbsBaseElement*> Parameters;
    // On a constructed type (TBox<Integer>): its generic type and its type arguments (null: not known).
    TPascalType* Generic = nullptr;
    std::vector<TAbsBaseElement*> Arguments;
    // On a generic type: the types constructed of it, each once.
    TConstructions Constructions;
    // On a constructed type: the first of the types nested in its generic as seen through it
    // (TOuter<string>.TInner), each made once; TPascalType::NextView chains them.
    TPascalType* NestedViews = nullptr;
};

class TAbsBaseElement : public TAbsElement {
public:
    static constexpr TElementClass ClassIdOf = ecAbsBaseElement;

    TAbsBaseElement* Owner = nullptr;
    TAbsSubProg* EnclosingRoutine = nullptr;
    TLazyList<TSourceLocationArray, 8, 8> References;
    TAbsBaseElement* DeclaredType = nullptr;
    std::int32_t GenericArity = 0;
    std::unique_ptr<TGenericInfo> Generics;  // only on generic declarations and constructed types

    TGenericInfo& UseGenerics() {
        if (!Generics) Generics = std::make_unique<TGenericInfo>();
        return *Generics;
    }
    // The generic type of a constructed type; null on any other element.
    TPascalType* GenericOf() const { return Generics ? Generics->Generic : nullptr; }

    // Owner's name, "." and Name when there is a named owner (one level only), else Name.
    std::string GetName() const override;
    void Clear() override;
    bool OccursAt(const TSourceLocation& location) const override;

    TElementScope GetScope() const { return static_cast<TElementScope>(Attributes.LowestIn(15, 18)); }
    void SetScope(int scope) { Attributes.SetInGroup(15, 18, scope); }
    TVisibility GetVisibility() const { return static_cast<TVisibility>(Attributes.LowestIn(19, 26)); }
    void SetVisibility(int visibility) { Attributes.SetInGroup(19, 26, visibility); }
    std::string ScopeText() const;

    // Appends location with tag to References; nothing for an element without source location.
    void AddTaggedReference(const TSourceLocation& location, TReferenceTag tag);
    // The access path: here a reference with tag 0 (the tag is not kept); variables keep it.
    virtual void AddReference(const TSourceLocation& location, TReferenceTag tag);
    int GetReferenceCount() const { return References.Count(); }
    // Entry index of References; NullLocation outside the list.
    TSourceLocation GetReference(int index) const;
    bool HasReferences() const { return !References.Empty(); }
    // After a Free or Release: the last read on location's line becomes a read to be freed.
    void RetagFree(const TSourceLocation& location);

    virtual bool IsReferenced() const;
    virtual bool IsReferencedOutsideModule() const;
    // A reference in the element's own module before its "implementation" keyword.
    virtual bool IsReferencedInInterface(const IModuleInfo& modules) const;
    virtual bool HasClassRefAccess() const;

protected:
    TAbsBaseElement() { FClass = ClassIdOf; }
    TAbsBaseElement(std::string_view name, int scope, const TSourceLocation& location);

    bool ReferencedInInterface(const TSourceLocationArray* list, const IModuleInfo& modules) const;
};

class TPascalLabel : public TAbsBaseElement {
public:
    static constexpr TElementClass ClassIdOf = ecPascalLabel;

    TSourceLocation PlacedAt = NullLocation;  // where "Label:" stands in a statement part

    TPascalLabel(std::string_view name, int scope, const TSourceLocation& location);
    void Clear() override;
};

class TAbsTypedElement : public TAbsBaseElement {
public:
    static constexpr TElementClass ClassIdOf = ecAbsTypedElement;

    TTypeKind TypeKind = tkSimple;
    TAbsBaseElement* ElementType = nullptr;
    TTypeKind ElementTypeKind = tkSimple;
    TPascalType* Outer = nullptr;  // the class or record that declares a nested constant or type
    // Of a static array: the ordinal type of its (first) index; of a subrange type declared by its
    // bounds: their type; of a type of two (eaAlternatives): the first.
    TAbsBaseElement* IndexType = nullptr;
    // Of an array of more than one dimension: the array its first index reaches (the other dimensions);
    // of a type of two: the second.
    TAbsBaseElement* Items = nullptr;

    void Clear() override;

protected:
    TAbsTypedElement() { FClass = ClassIdOf; }
};

class TPascalType : public TAbsTypedElement {
public:
    static constexpr TElementClass ClassIdOf = ecPascalType;

    TLazyList<TDynArray<TPascalType*>, 4, 4> Interfaces;
    TPascalType* HelpedType = nullptr;
    TPascalType* Helpers = nullptr;     // on a helped type: its helpers, the last declared first
    TPascalType* NextHelper = nullptr;  // on a helper: the helper of the same type declared before it
    // On a procedural type: its parameters and result, as a routine of no table (null: not read).
    TAbsSubProg* Signature = nullptr;
    TPascalType* NextView = nullptr;    // on a view of a nested type: the next view of its construction

    TPascalType() { FClass = ClassIdOf; }
    std::string GetName() const override { return Name; }
    void Clear() override;
    // Records a visibility section of a class or object declaration in attributes 19, 21, 23, 27.
    void NoteVisibilitySection(int visibility);
};

class TAbsPascalVariable : public TAbsTypedElement {
public:
    static constexpr TElementClass ClassIdOf = ecAbsPascalVariable;

    TAbsBaseElement* CreatedClass = nullptr;
    TLazyList<TSourceLocationArray, 8, 8> Accesses;

    void Clear() override;
    bool OccursAt(const TSourceLocation& location) const override;
    // Appends location with tag to Accesses, also without source location.
    void AddReference(const TSourceLocation& location, TReferenceTag tag) override;
    bool IsReferenced() const override;
    bool IsReferencedOutsideModule() const override;
    bool IsReferencedInInterface(const IModuleInfo& modules) const override;
    bool HasClassRefAccess() const override;

    int GetAccessCount() const { return Accesses.Count(); }
    // Entry index of Accesses; NullLocation outside the list.
    TSourceLocation GetAccess(int index) const;
    // Accesses that write the element (tags 5 to 10, 64, 80).
    int GetWriteCount() const;
    // After an assignment of a constructor result: the last write on location's line becomes 7 or 8.
    void RetagCreate(const TSourceLocation& location);
    // After FreeAndNil: the last var or plain argument access moves to References as freed.
    void RetagFreeAndNil(const TSourceLocation& location);

protected:
    TAbsPascalVariable() { FClass = ClassIdOf; }
};

class TPascalVariable : public TAbsPascalVariable {
public:
    static constexpr TElementClass ClassIdOf = ecPascalVariable;
    TPascalVariable() { FClass = ClassIdOf; }
};

class TPascalRecordField : public TAbsPascalVariable {
public:
    static constexpr TElementClass ClassIdOf = ecPascalRecordField;
    TPascalRecordField() { FClass = ClassIdOf; }
    bool IsReferencedOutsideModule() const override;
    bool IsReferencedInInterface(const IModuleInfo& modules) const override;
};

class TPascalClassField : public TAbsPascalVariable {
public:
    static constexpr TElementClass ClassIdOf = ecPascalClassField;
    TPascalClassField() { FClass = ClassIdOf; }
};

class TAbsPascalProperty : public TPascalClassField {
public:
    static constexpr TElementClass ClassIdOf = ecAbsPascalProperty;

    TAbsBaseElement* ReadAccessor = nullptr;
    TAbsBaseElement* WriteAccessor = nullptr;
    // Of an array property declared with its index parameters: those, as a routine of no table.
    TAbsSubProg* Indexes = nullptr;

    void Clear() override;

protected:
    TAbsPascalProperty() { FClass = ClassIdOf; }
};

class TPascalClassProperty : public TAbsPascalProperty {
public:
    static constexpr TElementClass ClassIdOf = ecPascalClassProperty;
    TPascalClassProperty() { FClass = ClassIdOf; }
};

class TPascalRecordProperty : public TPascalClassProperty {
public:
    static constexpr TElementClass ClassIdOf = ecPascalRecordProperty;
    TPascalRecordProperty() { FClass = ClassIdOf; }
};

class TPascalParameter : public TAbsPascalVariable {
public:
    static constexpr TElementClass ClassIdOf = ecPascalParameter;

    TPascalParameter() { FClass = ClassIdOf; }
    // Also true on every line of the enclosing routine's implementation heading.
    bool OccursAt(const TSourceLocation& location) const override;
    TParamKind GetParamKind() const { return static_cast<TParamKind>(Attributes.LowestIn(38, 44)); }
    void SetParamKind(int kind) { Attributes.SetInGroup(38, 44, kind); }
};

class TPascalConstant : public TAbsPascalVariable {
public:
    static constexpr TElementClass ClassIdOf = ecPascalConstant;

    // Of an untyped constant whose value is another's name alone (K = UA.K, of an untyped constant or an
    // enumeration value): the one at the end of that chain, which it stands for.
    TPascalConstant* Aliased = nullptr;

    TPascalConstant() { FClass = ClassIdOf; }
    void Clear() override;
    bool IsReferencedInInterface(const IModuleInfo& modules) const override;
    bool IsTyped() const { return DeclaredType != nullptr || TypeKind != tkSimple; }
};

// Routines and module blocks.
class TAbsSubProg : public TAbsBaseElement {
public:
    static constexpr TElementClass ClassIdOf = ecAbsSubProg;

    TSourceLocation ImplementationStart;  // heading of the implementation, once the body is reached
    TSourceLocation BodyStart;
    TSourceLocation BodyEnd;
    TLazyList<TDynArray<TPascalParameter*>, 8, 8> Parameters;  // the array is owned, not the parameters
    std::int32_t DecisionCount = 0;
    std::int32_t NestedRoutineCount = 0;
    TLazyList<TDynArray<TAbsSubProg*>, 8, 8> Callees;
    TLazyList<TDynArray<TAbsSubProg*>, 8, 8> Callers;

    // Notes a call of callee from this routine: once per pair, in this routine's Callees and the
    // callee's Callers.
    void AddCallee(TAbsSubProg* callee);
    TSourceLocation GetStartLocation() const override { return ImplementationStart; }
    TSourceLocation GetEndLocation() const override { return BodyEnd; }
    void Clear() override;
    bool OccursAt(const TSourceLocation& location) const override;
    bool Contains(const TSourceLocation& location) const override;
    bool IsReferenced() const override;

    bool IsImplemented() const { return Attributes.Has(eaImplemented); }
    int GetParamCount() const { return Parameters.Count(); }
    int GetRequiredParamCount() const;
    // Parameter index; null outside the list.
    TPascalParameter* GetParam(int index) const;
    // Same name (with case), directives and parameters (names without case, kinds and types).
    virtual bool SameSignature(const TAbsSubProg* other) const;

protected:
    TAbsSubProg() { FClass = ClassIdOf; }
    TAbsSubProg(std::string_view name, int scope, const TSourceLocation& location);
};

class TModuleBlock : public TAbsSubProg {
public:
    static constexpr TElementClass ClassIdOf = ecModuleBlock;

    TModuleBlock(const TSourceLocation& location, int blockKind);
    // "main block", "initialization" or "finalization".
    std::string GetName() const override;
    int GetBlockKind() const { return Attributes.LowestIn(bkMainBlock, bkFinalization); }
};

class TPascalProcedure : public TAbsSubProg {
public:
    static constexpr TElementClass ClassIdOf = ecPascalProcedure;
    TPascalProcedure() { FClass = ClassIdOf; }
    TPascalProcedure(std::string_view name, int scope, const TSourceLocation& location)
        : TAbsSubProg(name, scope, location) {
        FClass = ClassIdOf;
    }
};

class TPascalDispInterfaceProcedure : public TPascalProcedure {
public:
    static constexpr TElementClass ClassIdOf = ecPascalDispInterfaceProcedure;
    TPascalDispInterfaceProcedure(std::string_view name, int scope, const TSourceLocation& location)
        : TPascalProcedure(name, scope, location) {
        FClass = ClassIdOf;
    }
};

class TPascalInterfaceProcedure : public TPascalProcedure {
public:
    static constexpr TElementClass ClassIdOf = ecPascalInterfaceProcedure;
    TPascalInterfaceProcedure(std::string_view name, int scope, const TSourceLocation& location)
        : TPascalProcedure(name, scope, location) {
        FClass = ClassIdOf;
    }
};

class TPascalClassProcedure : public TPascalProcedure {
public:
    static constexpr TElementClass ClassIdOf = ecPascalClassProcedure;

    TAbsSubProg* ImplementedMethod = nullptr;  // the interface method this method implements

    TPascalClassProcedure() { FClass = ClassIdOf; }
    void Clear() override;
};

class TPascalRecordProcedure : public TPascalClassProcedure {
public:
    static constexpr TElementClass ClassIdOf = ecPascalRecordProcedure;
    TPascalRecordProcedure() { FClass = ClassIdOf; }
};

class TAbsPascalFunction : public TAbsSubProg {
public:
    static constexpr TElementClass ClassIdOf = ecAbsPascalFunction;

    TLazyList<TSourceLocationArray, 4, 4> StatementCalls;  // called as a statement, result discarded
    TTypeKind ResultTypeKind = tkSimple;
    TAbsBaseElement* ResultType = nullptr;
    TLazyList<TSourceLocationArray, 4, 4> ResultAssignments;

    void Clear() override;
    // Also equal result kinds and types; false when other is no function.
    bool SameSignature(const TAbsSubProg* other) const override;

protected:
    TAbsPascalFunction() { FClass = ClassIdOf; }
    TAbsPascalFunction(std::string_view name, int scope, const TSourceLocation& location)
        : TAbsSubProg(name, scope, location) {
        FClass = ClassIdOf;
    }
};

class TPascalFunction : public TAbsPascalFunction {
public:
    static constexpr TElementClass ClassIdOf = ecPascalFunction;
    TPascalFunction() { FClass = ClassIdOf; }
    TPascalFunction(std::string_view name, int scope, const TSourceLocation& location)
        : TAbsPascalFunction(name, scope, location) {
        FClass = ClassIdOf;
    }
};

class TPascalDispInterfaceFunction : public TPascalFunction {
public:
    static constexpr TElementClass ClassIdOf = ecPascalDispInterfaceFunction;
    TPascalDispInterfaceFunction(std::string_view name, int scope, const TSourceLocation& location)
        : TPascalFunction(name, scope, location) {
        FClass = ClassIdOf;
    }
};

class TPascalInterfaceFunction : public TPascalFunction {
public:
    static constexpr TElementClass ClassIdOf = ecPascalInterfaceFunction;
    TPascalInterfaceFunction(std::string_view name, int scope, const TSourceLocation& location)
        : TPascalFunction(name, scope, location) {
        FClass = ClassIdOf;
    }
};

class TPascalClassFunction : public TPascalFunction {
public:
    static constexpr TElementClass ClassIdOf = ecPascalClassFunction;

    TAbsSubProg* ImplementedMethod = nullptr;  // the interface method this method implements

    TPascalClassFunction() { FClass = ClassIdOf; }
    void Clear() override;
};

class TPascalRecordFunction : public TPascalClassFunction {
public:
    static constexpr TElementClass ClassIdOf = ecPascalRecordFunction;
    TPascalRecordFunction() { FClass = ClassIdOf; }
};

class TPascalClassOperator : public TPascalClassFunction {
public:
    static constexpr TElementClass ClassIdOf = ecPascalClassOperator;
    TPascalClassOperator() { FClass = ClassIdOf; }
};

class TPascalRecordOperator : public TPascalClassOperator {
public:
    static constexpr TElementClass ClassIdOf = ecPascalRecordOperator;
    TPascalRecordOperator() { FClass = ClassIdOf; }
};

class TPascalClassConstructor : public TAbsPascalFunction {
public:
    static constexpr TElementClass ClassIdOf = ecPascalClassConstructor;
    TPascalClassConstructor() { FClass = ClassIdOf; }
    // CreateInScope, then the attribute bit set (when it is at most 63).
    TPascalClassConstructor(std::string_view name, int attributeBit, int scope, const TSourceLocation& location)
        : TAbsPascalFunction(name, scope, location) {
        FClass = ClassIdOf;
        Attributes.Include(attributeBit);
    }
};

class TPascalRecordConstructor : public TPascalClassConstructor {
public:
    static constexpr TElementClass ClassIdOf = ecPascalRecordConstructor;
    TPascalRecordConstructor() { FClass = ClassIdOf; }
};

class TPascalClassDestructor : public TAbsSubProg {
public:
    static constexpr TElementClass ClassIdOf = ecPascalClassDestructor;
    TPascalClassDestructor() { FClass = ClassIdOf; }
};

class TPascalRecordDestructor : public TPascalClassDestructor {
public:
    static constexpr TElementClass ClassIdOf = ecPascalRecordDestructor;
    TPascalRecordDestructor() { FClass = ClassIdOf; }
};

// ---------------------------------------------------------------------------------------------
// Free queries

// The kind of type an element stands for, through its declared type when it has one.
TTypeKind EffectiveTypeKind(const TAbsElement* element);
// The type at the end of a chain of type aliases (TAlias = TMid; TMid = TBase gives TBase); the
// element itself when it is no type naming another type. A distinct type (TMid = type TBase) ends the
// chain; a chain longer than the walk's bound gives null (a type not known).
TAbsBaseElement* AliasedType(TAbsBaseElement* element);
// What a name stands for: of a type the end of its chain of aliases (AliasedType), of a constant declared
// as another's name the one at the end of that chain (TPascalConstant::Aliased); else the element itself.
const TAbsElement* AliasedDeclaration(const TAbsElement* element);
// The procedural type of a variable (its declared type's, or its own when written out); null for others.
const TAbsTypedElement* ProceduralTypeOf(const TAbsElement* e);
// The same type, or types constructed of one generic (whatever their arguments).
bool SameDeclaredType(const TAbsBaseElement* a, const TAbsBaseElement* b);
// A type or variable-like element of record kind (20, 21).
bool IsRecordTypeElement(const TAbsElement* element);
// A type or variable-like element of array kind (1, 2).
bool IsArrayTypeElement(const TAbsElement* element);
inline bool IsFunctionElement(const TAbsElement* element) { return ElementIs<TAbsPascalFunction>(element); }
inline bool IsPropertyElement(const TAbsElement* element) { return ElementIs<TAbsPascalProperty>(element); }

}  // namespace vordin
