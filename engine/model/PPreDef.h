// The predefined identifiers of the target compiler's System unit: the loader, the registration
// operations that the per-target tables call, and the published well-known elements.
#pragma once

#include <span>
#include <string_view>

#include "PCodElem.h"
#include "PPasElem.h"
#include "support/BUtils.h"

namespace vordin {

// The context of the last LoadPredefined, into whose tables the registration operations add, and its target.
extern TParseContext LoaderContext;
extern TTargetVersion LoaderTarget;

// Published well-known elements of the current target, or null; set to null by every LoadPredefined.
extern TPascalType* WellKnownTObject;
extern TPascalType* WellKnownByte;
extern TPascalType* WellKnownCardinal;
extern TPascalType* WellKnownInt64;
extern TPascalType* WellKnownInteger;
extern TPascalType* WellKnownLongint;
extern TPascalType* WellKnownLongWord;
extern TPascalType* WellKnownShortint;
extern TPascalType* WellKnownSmallint;
extern TPascalType* WellKnownWord;
extern TPascalType* WellKnownDouble;
extern TPascalType* WellKnownExtended;
extern TPascalType* WellKnownReal;
extern TPascalType* WellKnownReal48;
extern TPascalType* WellKnownSingle;
extern TPascalFunction* WellKnownSizeOf;
extern TAbsSubProg* WellKnownTObjectFree;

void ClearWellKnownElements();

// A per-target table procedure.
using TDeclareSystemProc = void (*)();
// The table procedure of a target; null for a target outside 0..23.
TDeclareSystemProc DeclareSystemProcOf(TTargetVersion target);

// Enters the target's predefined identifiers into the context's tables: keeps the context and the
// target for the registration operations, clears the published elements, runs the target's table.
void LoadPredefined(const TParseContext& context, TTargetVersion target);

// Parameter lists of the registration operations: parallel arrays, the names deciding the count;
// a shorter kind, type or default array gives value, no type and no default for the rest.
using TParamNames = std::span<const std::string_view>;
using TParamKinds = std::span<const int>;
using TParamTypes = std::span<const std::string_view>;
using TParamDefaults = std::span<const bool>;

// The type and kind of a type name: empty gives none and 0; "string", "file", "array", "set" and
// "pointer" give a kind only; any other name must be a type registered before, else the error
// Predefined type "name" missing.
void ResolveType(std::string_view typeName, TPascalType*& typeElement, TTypeKind& typeKind);

TPascalType* AddType(std::string_view name, int typeKind);
void AddConst(std::string_view name, int typeKind);
void AddVariable(std::string_view name, std::string_view typeName, const TDirectiveSet& directives);
// Entered under the next running number when the directives hold overload, else under number 1.
TPascalFunction* AddFunction(std::string_view name, TParamNames names, TParamKinds kinds, TParamTypes types,
                             TParamDefaults defaults, std::string_view resultTypeName,
                             const TDirectiveSet& directives);
void AddProcedure(std::string_view name, TParamNames names, TParamKinds kinds, TParamTypes types,
                  TParamDefaults defaults, const TDirectiveSet& directives);
void AddParams(TAbsSubProg* routine, TParamNames names, TParamKinds kinds, TParamTypes types,
               TParamDefaults defaults);
// Fields and members name their owner type, which must be registered: else "Owner type missing".
void AddRecordField(std::string_view name, std::string_view typeName, std::string_view ownerTypeName,
                    const TDirectiveSet& directives);
void AddClassField(std::string_view name, std::string_view typeName, std::string_view ownerTypeName,
                   int visibility, const TDirectiveSet& directives);
// Member kinds 6, 7, 8, 9, 11, 12, 16 and 17 of TElementKind; returns the member.
TAbsSubProg* AddMember(int kind, std::string_view name, std::string_view ownerTypeName, TParamNames names,
                       TParamKinds kinds, TParamTypes types, TParamDefaults defaults, int visibility,
                       bool classMethod, const TDirectiveSet& directives);

}  // namespace vordin
