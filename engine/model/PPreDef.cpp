/*
 * Fills the symbol tables of a parse context with the identifiers that a target's System unit
 * declares. LoadPredefined stores the context and target in globals and runs the target's table
 * procedure, whose Add operations create elements and enter them into the stored context's tables.
 * It then completes what the tables leave open: ancestors, root interface members and type bases.
 * Type names are resolved by lookup as each element is added, so a type must be registered before
 * anything that names it. Since the context is shared global state, one load has to finish before
 * another begins.
 */
#include "PPreDef.h"

#include <array>
#include <string>

#include "PIdeOpt.h"
#include "PObjPool.h"
#include "predefined/PDefBP7.h"
#include "predefined/PDefD1.h"
#include "predefined/PDefD10N.h"
#include "predefined/PDefD10W.h"
#include "predefined/PDefD11N.h"
#include "predefined/PDefD11W.h"
#include "predefined/PDefD12W.h"
#include "predefined/PDefD14W.h"
#include "predefined/PDefD2.h"
#include "predefined/PDefD3.h"
#include "predefined/PDefD4.h"
#include "predefined/PDefD5.h"
#include "predefined/PDefD6.h"
#include "predefined/PDefD7.h"
#include "predefined/PDefD8.h"
#include "predefined/PDefD9W.h"
#include "predefined/PDefDXE2OSX.h"
#include "predefined/PDefDXE2W32.h"
#include "predefined/PDefDXE2W64.h"
#include "predefined/PDefDXE3OSX.h"
#include "predefined/PDefDXE3W32.h"
#include "predefined/PDefDXE3W64.h"
#include "predefined/PDefDXEW.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"

namespace vordin {

TParseContext LoaderContext;
// Before the first load this equals target 0, so ResolveType would give "string" the kind
// tkShortString.
TTargetVersion LoaderTarget = 0;

TPascalType* WellKnownTObject = nullptr;
TPascalType* WellKnownByte = nullptr;
TPascalType* WellKnownCardinal = nullptr;
TPascalType* WellKnownInt64 = nullptr;
TPascalType* WellKnownInteger = nullptr;
TPascalType* WellKnownLongint = nullptr;
TPascalType* WellKnownLongWord = nullptr;
TPascalType* WellKnownShortint = nullptr;
TPascalType* WellKnownSmallint = nullptr;
TPascalType* WellKnownWord = nullptr;
TPascalType* WellKnownDouble = nullptr;
TPascalType* WellKnownExtended = nullptr;
TPascalType* WellKnownReal = nullptr;
TPascalType* WellKnownReal48 = nullptr;
TPascalType* WellKnownSingle = nullptr;
TPascalFunction* WellKnownSizeOf = nullptr;
TAbsSubProg* WellKnownTObjectFree = nullptr;

namespace {

// The module value marks an element as predefined; LoadPredefined tests it before giving a type an
// ancestor. With Tag 0 but neither module nor line -1, this does not count as a null location.
constexpr TSourceLocation PredefinedLocation{0, PredefinedModule, -2147483647};

// Indexed by target version, so position is meaning: 0 is DeclareSystemBP7, 4 is DeclareSystemD4,
// 18 is DeclareSystemDXE2W32. DeclareSystemD8 serves both 8 and 10. The version numbers compared
// in DeclareTypeBases and ResolveType rely on this order, so a target inserted in the middle would
// shift them. Too many entries fail to compile, but too few leave null pointers at the end.
constexpr std::array<TDeclareSystemProc, TargetVersionCount> DeclareSystemProcs{
    DeclareSystemBP7,     DeclareSystemD1,      DeclareSystemD2,      DeclareSystemD3,      DeclareSystemD4,
    DeclareSystemD5,      DeclareSystemD6,      DeclareSystemD7,      DeclareSystemD8,      DeclareSystemD9W,
    DeclareSystemD8,      DeclareSystemD10W,    DeclareSystemD10N,    DeclareSystemD11W,    DeclareSystemD11N,
    DeclareSystemD12W,    DeclareSystemD14W,    DeclareSystemDXEW,    DeclareSystemDXE2W32, DeclareSystemDXE2W64,
    DeclareSystemDXE2OSX, DeclareSystemDXE3W32, DeclareSystemDXE3W64, DeclareSystemDXE3OSX,
};

// Turns an absent table into an error naming the slot, so callers can use the reference without a
// check.
TPascalElements& LoaderTable(int slot) {
    TPascalElements* table = LoaderContext.Table(slot);
    if (table == nullptr)
        throw EVordinError("Predefined identifiers: no symbol table in slot " + FastIntToStr(slot));
    return *table;
}

// The first type registered under the name, or null.
TPascalType* FirstType(std::string_view name) {
    TPascalElements& types = LoaderTable(csTypes);
    // The search position is kept in the table itself, so without the reset FindNext would go on
    // from an earlier search.
    types.ResetFind();
    TAbsElement* e = nullptr;
    return types.FindNext(name, e) ? ElementAs<TPascalType>(e) : nullptr;
}

// For owners that must exist: where FirstType returns null for an unknown name, this throws, so
// Owner is not left empty by a misspelt name.
TPascalType* OwnerType(std::string_view ownerTypeName) {
    TPascalType* owner = FirstType(ownerTypeName);
    if (owner == nullptr) throw EOwnHandledError("Owner type missing");
    return owner;
}

// Lets a parallel array be shorter than the names: with three names and one kind, index 0 reads
// the list, and 1 and 2 get the missing value. An empty span gives it for every index.
template <typename T>
T At(std::span<const T> list, std::size_t i, T missing) {
    return i < list.size() ? list[i] : missing;
}

// Resolves into locals first, so when the name is unknown and ResolveType throws, the element
// keeps its former type and kind.
void SetType(TAbsTypedElement* element, std::string_view typeName) {
    TPascalType* type = nullptr;
    TTypeKind kind = tkSimple;
    ResolveType(typeName, type, kind);
    element->DeclaredType = type;
    element->TypeKind = kind;
}

// Overloads share a name, so each is added beside the earlier ones; a routine without the
// directive goes in through AddFirst. The caller passes the slot because functions and procedures
// have separate tables.
void AddRoutine(TAbsSubProg* routine, int slot, const TDirectiveSet& directives) {
    if (directives.Has(drOverload))
        LoaderTable(slot).Add(routine);
    else
        LoaderTable(slot).AddFirst(routine);
}

// The root interface's methods: the tables give QueryInterface, _AddRef and _Release as functions after
// the interface's row; its members take their signatures and results.
void DeclareRootInterfaceMembers(TPascalType* root) {
    // A target with neither IInterface nor IUnknown has no root and gets no members.
    if (root == nullptr) return;
    TPascalElements& functions = LoaderTable(csFunctions);
    for (std::string_view name : {"QueryInterface", "_AddRef", "_Release"}) {
        functions.ResetFind();
        TAbsElement* found = nullptr;
        // A name the target's table does not declare is skipped without error.
        if (!functions.FindNext(name, found)) continue;
        const auto* row = ElementAs<TPascalFunction>(found);
        if (row == nullptr) continue;
        // A separate element from the function row, which stays in its own table; only the member
        // gets the interface as its owner.
        auto* member = new TPascalInterfaceFunction(name, esSystem, PredefinedLocation);
        LoaderTable(csInterfaceFunctions).Add(member);
        member->Owner = root;
        member->ResultType = row->ResultType;
        member->ResultTypeKind = row->ResultTypeKind;
        member->DirectiveWords = row->DirectiveWords;
        // The row's parameters stand for the member's too.
        for (int i = 0; i < row->GetParamCount(); ++i) member->Parameters.Use().Append(row->GetParam(i));
    }
}

// System's types declared as others, which the tables give no base: an alias (Name = Base) is its base, a
// distinct type (Name = type Base) a type of its own whose owner is its base (its values reach the base's
// helper where none of their own is in scope). As Delphi declares them for the target; Longint and LongWord
// are Integer and Cardinal on these targets. The fundamental types (Single, Double, Extended, Real48, Comp,
// Currency, the strings and characters) stay apart.
void DeclareTypeBases() {
    const std::string_view platform = TargetPlatform(LoaderTarget);
    const bool win64 = platform == "Win64";
    const bool osx = platform == "OSX32";
    // Rows are found by name after all types are registered, so their order does not matter and
    // bases may chain: HMODULE leads to HINST, then THandle, then Cardinal for target 7, where the
    // tables declare them. The target numbers compared below are indexes into DeclareSystemProcs,
    // such as 15 for DeclareSystemD12W.
    const struct {
        std::string_view Name, Base;
        bool Distinct;
    } bases[] = {
        {"NativeInt", win64 ? "Int64" : "Integer", true},
        {"NativeUInt", win64 ? "UInt64" : "Cardinal", true},
        {"IntPtr", "NativeInt", false},
        {"UIntPtr", "NativeUInt", false},
        {"HRESULT", "Integer", true},
        {"CppLongInt", "Integer", true},
        {"CppULongInt", "Cardinal", true},
        {"UCS4Char", "Cardinal", true},
        {"Int8", "Shortint", false},
        {"Int16", "Smallint", false},
        {"Int32", "Integer", false},
        {"UInt8", "Byte", false},
        {"UInt16", "Word", false},
        {"UInt32", "Cardinal", false},
        {"TVarType", "Word", false},
        {"TVarOp", "Integer", false},
        // A handle is as wide as a pointer on Windows from XE2 on; a thread's ID on OS X.
        {"THandle", LoaderTarget >= 18 && !osx ? "NativeUInt" : "Cardinal", false},
        {"HRSRC", "THandle", false},
        {"TResourceHandle", "HRSRC", false},
        {"HINST", "THandle", false},
        {"HMODULE", "HINST", false},
        {"HGLOBAL", "THandle", false},
        {"TThreadID", osx ? "NativeUInt" : "Cardinal", false},
        // Real is Double from Delphi 4 on; before, the six-byte real of its own (Real48 later).
        {"Real", LoaderTarget >= 4 ? "Double" : "", false},
        {"TDateTime", "Double", true},
        {"TDate", "TDateTime", true},
        {"TTime", "TDateTime", true},
        {"UCS2Char", "WideChar", false},
        {"PUCS2Char", "PWideChar", false},
        // PChar points to the target's Char; Delphi 1 has no PAnsiChar.
        {"PChar", LoaderTarget >= 15 ? "PWideChar" : "PAnsiChar", false},
        // type string before Delphi 2009, then strings of a code page (type AnsiString(65001)).
        {"UTF8String", "AnsiString", true},
        {"RawByteString", "AnsiString", true},
    };
    for (const auto& [name, baseName, distinct] : bases) {
        TPascalType* type = baseName.empty() ? nullptr : FirstType(name);
        TPascalType* base = type != nullptr ? FirstType(baseName) : nullptr;
        // A null base covers three cases: an empty base name, a type this target lacks and a base
        // it lacks. Unlike ResolveType, none is an error, since one list serves every target. The
        // test against itself prevents a type from being its own base, and a type that already has
        // a base or owner keeps it.
        if (base == nullptr || base == type || type->DeclaredType != nullptr || type->Owner != nullptr) continue;
        // The .NET tables declare TDateTime as a record.
        if (type->TypeKind == tkRecord || type->TypeKind == tkRecordWithMethods) continue;
        // Both forms record the base here, but only a distinct type goes on to the attribute and
        // owner: Int32 gets just DeclaredType Integer, while HRESULT gets DeclaredType Integer,
        // the attribute and Owner Integer.
        type->DeclaredType = base;
        if (!distinct) continue;
        type->SetAttribute(eaDistinctType, true);
        type->Owner = base;
    }
}

}  // namespace

// Without this, an element the new target does not publish would still point to one from the
// previous load.
void ClearWellKnownElements() {
    for (TPascalType** p : {&WellKnownTObject, &WellKnownByte, &WellKnownCardinal, &WellKnownInt64, &WellKnownInteger,
                            &WellKnownLongint, &WellKnownLongWord, &WellKnownShortint, &WellKnownSmallint,
                            &WellKnownWord, &WellKnownDouble, &WellKnownExtended, &WellKnownReal, &WellKnownReal48,
                            &WellKnownSingle})
        *p = nullptr;
    WellKnownSizeOf = nullptr;
    WellKnownTObjectFree = nullptr;
}

TDeclareSystemProc DeclareSystemProcOf(TTargetVersion target) {
    // Both bounds are tested before the cast, as a negative target would become a huge index.
    if (target < 0 || target >= TargetVersionCount) return nullptr;
    return DeclareSystemProcs[static_cast<std::size_t>(target)];
}

void LoadPredefined(const TParseContext& context, TTargetVersion target) {
    // Context and target must be set before the table procedure runs, because the Add operations
    // take no context and read these globals.
    LoaderContext = context;
    LoaderTarget = target;
    ClearWellKnownElements();
    // A target outside the table's range declares nothing; the steps below then work on whatever
    // types the context already holds.
    if (TDeclareSystemProc declare = DeclareSystemProcOf(target)) declare();
    // TClass = class of TObject: the tables give the class reference no class.
    TPascalType* reference = FirstType("TClass");
    if (reference != nullptr && reference->TypeKind == tkClassRef && reference->Owner == nullptr)
        reference->Owner = FirstType("TObject");
    // The tables give the System's classes and interfaces no ancestors: TObject and IInterface (before
    // it, IUnknown) are the roots; TContainedObject descends from TAggregatedObject.
    TPascalType* object = FirstType("TObject");
    // IInterface is preferred as root, with IUnknown as the fallback for targets that declare only
    // that.
    TPascalType* rootInterface = FirstType("IInterface");
    if (rootInterface == nullptr) rootInterface = FirstType("IUnknown");
    TPascalElements& types = LoaderTable(csTypes);
    // Walks by index, so the FirstType calls inside, which reset the table's search position, do
    // not disturb it.
    for (int i = 0; i < types.Count(); ++i) {
        auto* type = ElementAs<TPascalType>(types.Item(i));
        // Leaves alone types that already have an owner and types from other modules that may
        // share the table.
        if (type == nullptr || type->Owner != nullptr || type->StartLocation.Module != PredefinedModule) continue;
        // TObject is excluded so that it does not become its own ancestor. TContainedObject falls
        // back to TObject when TAggregatedObject is absent. In the interface branch both root
        // names are excluded, since IUnknown beside IInterface becomes an alias below rather than
        // a descendant.
        if (type->TypeKind == tkClass && type != object)
            type->Owner = FastSameText(type->Name, "TContainedObject") && FirstType("TAggregatedObject") != nullptr
                              ? FirstType("TAggregatedObject")
                              : object;
        else if (type->TypeKind == tkInterface && rootInterface != nullptr && type != rootInterface &&
                 !FastSameText(type->Name, "IUnknown") && !FastSameText(type->Name, "IInterface"))
            type->Owner = rootInterface;
    }
    DeclareRootInterfaceMembers(rootInterface);
    // IUnknown = IInterface where both are declared (from Delphi 6 on).
    if (TPascalType* unknown = FirstType("IUnknown"); unknown != nullptr && rootInterface != nullptr &&
                                                       unknown != rootInterface && unknown->DeclaredType == nullptr)
        unknown->DeclaredType = rootInterface;
    // Runs after the table procedure because a type and its base may be declared in either order.
    DeclareTypeBases();
    // TArray<T> = array of T: the tables give the generic array no type parameter.
    if (TPascalType* array = FirstType("TArray"); array != nullptr && array->TypeKind == tkDynamicArray)
        array->GenericArity = 1;
}

void ResolveType(std::string_view typeName, TPascalType*& typeElement, TTypeKind& typeKind) {
    // Both outputs are reset first, so an empty name, as for an untyped parameter, returns no
    // element and tkSimple.
    typeElement = nullptr;
    typeKind = tkSimple;
    if (typeName.empty()) return;
    // The built-in words are matched before the table, ignoring case, and yield a kind without an
    // element, so a registered type of the same name is not consulted.
    if (FastSameText(typeName, "string")) {
        // Targets 0 and 1 have only short strings; from 2 on the word means a long string.
        typeKind = LoaderTarget == 0 || LoaderTarget == 1 ? tkShortString : tkLongString;
    } else if (FastSameText(typeName, "file")) {
        typeKind = tkUntypedFile;
    } else if (FastSameText(typeName, "array")) {
        typeKind = tkDynamicArray;
    } else if (FastSameText(typeName, "set")) {
        typeKind = tkSet;
    } else if (FastSameText(typeName, "pointer")) {
        typeKind = tkPointer;
    } else {
        typeElement = FirstType(typeName);
        if (typeElement == nullptr)
            throw EVordinError("Predefined type \"" + std::string(typeName) + "\" missing");
        // The kind is copied as it stands now, so changing the type's kind later does not reach
        // elements already resolved.
        typeKind = typeElement->TypeKind;
    }
}

// Returns the new type so that the caller can complete it; from here on its name can be resolved.
TPascalType* AddType(std::string_view name, int typeKind) {
    TPascalType* type = TakeType(name, PredefinedLocation, esSystem, typeKind);
    LoaderTable(csTypes).AddFirst(type);
    return type;
}

// Constants get a kind but no type element, and NullLocation rather than PredefinedLocation, so a
// test for PredefinedModule does not match them.
void AddConst(std::string_view name, int typeKind) {
    LoaderTable(csConstants).AddFirst(TakeConstant(name, NullLocation, esSystem, typeKind));
}

void AddVariable(std::string_view name, std::string_view typeName, const TDirectiveSet& directives) {
    TPascalVariable* variable = TakeVariable(name, PredefinedLocation, esSystem);
    LoaderTable(csVariables).AddFirst(variable);
    SetType(variable, typeName);
    variable->DirectiveWords = directives;
}

TPascalFunction* AddFunction(std::string_view name, TParamNames names, TParamKinds kinds, TParamTypes types,
                             TParamDefaults defaults, std::string_view resultTypeName,
                             const TDirectiveSet& directives) {
    TPascalFunction* function = TakeFunction(name, PredefinedLocation, esSystem);
    TPascalType* resultType = nullptr;
    // Resolved before the function is entered, so an unknown result type throws without leaving
    // the function in the table.
    ResolveType(resultTypeName, resultType, function->ResultTypeKind);
    function->ResultType = resultType;
    function->DirectiveWords = directives;
    AddRoutine(function, csFunctions, directives);
    AddParams(function, names, kinds, types, defaults);
    return function;
}

void AddProcedure(std::string_view name, TParamNames names, TParamKinds kinds, TParamTypes types,
                  TParamDefaults defaults, const TDirectiveSet& directives) {
    TPascalProcedure* procedure = TakeProcedure(name, PredefinedLocation, esSystem);
    procedure->DirectiveWords = directives;
    AddRoutine(procedure, csProcedures, directives);
    AddParams(procedure, names, kinds, types, defaults);
}

// Each parameter object goes both into the context's parameter table and into the routine's own
// list, whose order is that of the names. An absent type reads as an empty name and leaves the
// parameter untyped.
void AddParams(TAbsSubProg* routine, TParamNames names, TParamKinds kinds, TParamTypes types,
               TParamDefaults defaults) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        TPascalParameter* parameter =
            TakeParameter(names[i], PredefinedLocation, esSystem, At(kinds, i, static_cast<int>(pkValue)));
        // Add rather than AddFirst, since the same parameter names recur across routines.
        LoaderTable(csParameters).Add(parameter);
        parameter->EnclosingRoutine = routine;
        SetType(parameter, At(types, i, std::string_view()));
        parameter->SetAttribute(eaHasDefault, At(defaults, i, false));
        routine->Parameters.Use().Append(parameter);
    }
}

void AddRecordField(std::string_view name, std::string_view typeName, std::string_view ownerTypeName,
                    const TDirectiveSet& directives) {
    TPascalRecordField* field = TakeRecordField(name, PredefinedLocation, esSystem);
    // Different records may have fields of the same name, so they are added side by side and told
    // apart by Owner.
    LoaderTable(csRecordFields).Add(field);
    SetType(field, typeName);
    field->DirectiveWords = directives;
    field->Owner = OwnerType(ownerTypeName);
}

void AddClassField(std::string_view name, std::string_view typeName, std::string_view ownerTypeName,
                   int visibility, const TDirectiveSet& directives) {
    TPascalClassField* field = TakeClassField(name, PredefinedLocation, esSystem, visibility, false);
    LoaderTable(csClassFields).Add(field);
    SetType(field, typeName);
    field->DirectiveWords = directives;
    // The class must already be registered, so a table lists it before its fields.
    field->Owner = OwnerType(ownerTypeName);
}

// Takes no result type, so a function member comes back without one set here; the returned pointer
// lets the caller supply it.
TAbsSubProg* AddMember(int kind, std::string_view name, std::string_view ownerTypeName, TParamNames names,
                       TParamKinds kinds, TParamTypes types, TParamDefaults defaults, int visibility,
                       bool classMethod, const TDirectiveSet& directives) {
    int slot = 0;
    // Record methods are refused before TakeMember is called and end in the same error as a kind
    // for which it returns null. Otherwise TakeMember sets the slot of the table that the member
    // belongs to.
    TAbsSubProg* member = kind == ekRecordFunction || kind == ekRecordProcedure
                              ? nullptr
                              : TakeMember(kind, name, PredefinedLocation, esSystem, classMethod, visibility, slot);
    if (!member) throw EVordinError("Predefined member kind " + FastIntToStr(kind) + " not supported");
    // Members go in through Add whatever their directives, unlike plain routines, as many classes
    // declare the same method name.
    LoaderTable(slot).Add(member);
    AddParams(member, names, kinds, types, defaults);
    TPascalType* owner = OwnerType(ownerTypeName);
    member->DirectiveWords = directives;
    member->Owner = owner;
    return member;
}

}  // namespace vordin
