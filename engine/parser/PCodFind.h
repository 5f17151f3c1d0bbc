// Name resolution of one code parser: kind sets, the with-statement targets and TCodeFinder, which
// turns a name into an element (cache, with targets, routine frames, members, nested routines,
// qualifiers, global tables) and a unit name into a module index.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PBasPars.h"
#include "PCodElem.h"
#include "PPasElem.h"
#include "support/GStack.h"
#include "platform/TextFold.h"
#include "support/StringList.h"

namespace vordin {

// A set of TElementKind codes 0 to 39: the kinds of element acceptable at a position.
struct TKindSet {
    std::uint64_t Bits = 0;

    constexpr TKindSet() = default;
    constexpr TKindSet(std::initializer_list<int> codes) {
        for (int c : codes) Bits |= std::uint64_t{1} << c;
    }
    static constexpr TKindSet Range(int from, int to) {
        TKindSet s;
        for (int c = from; c <= to; ++c) s.Bits |= std::uint64_t{1} << c;
        return s;
    }
    constexpr bool Has(int code) const { return code >= 0 && code < 40 && ((Bits >> code) & 1u) != 0; }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr TKindSet operator|(TKindSet other) const {
        TKindSet s;
        s.Bits = Bits | other.Bits;
        return s;
    }
    constexpr bool operator==(const TKindSet&) const = default;
};

// Every kind but labels.
inline constexpr TKindSet GeneralKinds = TKindSet::Range(3, 9) | TKindSet::Range(11, 22) | TKindSet::Range(24, 32);

// The owner chain of a type ends at a type without source that is not predefined: a name whose unit
// has no source, or a type parameter, so its members and ancestors are unknown.
bool AncestryUnknown(const TAbsElement* type);

inline constexpr TKindSet AssignableKinds{ekConstant, ekParameter, ekVariable, ekClassField, ekRecordField,
                                          ekClassProperty};
inline constexpr TKindSet ColonKinds{3, 8, 18, 20, 23, 24, 26, 27, 28, 29, 31, 32};
// Every value before a "^": a pointer variable, field, constant or parameter, a function or method
// returning a pointer (a helper's too), a property of a pointer type.
inline constexpr TKindSet DereferencedKinds =
    TKindSet::Range(3, 9) | TKindSet::Range(11, 22) | TKindSet{ekParameter} | TKindSet::Range(26, 32);
inline constexpr TKindSet TypeKinds{ekType};
inline constexpr TKindSet NestedKinds{ekType, ekConstant};
inline constexpr TKindSet WithMemberKinds{5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 27, 29};
inline constexpr TKindSet InterfaceMemberKinds{ekInterfaceFunction, ekInterfaceProcedure, ekInterfaceProperty,
                                               ekClassProperty};

inline constexpr int MaxWithTargets = 257;

// Where the routine frames stood: how many were open and how long the top one's lists were (in the
// order the frame lookup reads them). A name declared after it (a handler's variable, an inline
// variable) is nearer than what came before.
struct TFrameMark {
    static constexpr std::size_t Lists = 7;
    int Frames = 0;
    std::array<int, Lists> Sizes{};
};

// Where a frame lookup found its element: the frame, the list and the place in it.
struct TFrameHit {
    int Frame = -1, List = 0, Position = 0;
    // Declared after the mark was taken.
    bool After(const TFrameMark& mark) const {
        return Frame >= mark.Frames || (Frame == mark.Frames - 1 && Position >= mark.Sizes[static_cast<std::size_t>(List)]);
    }
};

// Targets of the with statements around the statement being parsed; the innermost last target on top.
class TWithStack {
public:
    int Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    // A push onto a full stack raises EStackOverflow.
    void Push(TAbsElement* target, TAbsElement* type, int depth, const TSourceLocation& location,
              const TFrameMark& mark = {});
    // Drops the entries of that depth.
    void PopWith(int depth);
    TAbsElement* TargetFromTop(int i) const { return Valid(i) ? FEntries[At(i)].Target : nullptr; }
    TAbsElement* TypeFromTop(int i) const { return Valid(i) ? FEntries[At(i)].TargetType : nullptr; }
    TSourceLocation LocationFromTop(int i) const { return Valid(i) ? FEntries[At(i)].Location : NullLocation; }
    const TFrameMark& MarkFromTop(int i) const { return FEntries[At(i)].Mark; }
    // First target from the bottom that is a class or object variable.
    TAbsElement* FirstObjectVariable() const;

private:
    struct TEntry {
        TAbsElement* Target = nullptr;
        TAbsElement* TargetType = nullptr;
        int Depth = 0;
        TSourceLocation Location;
        TFrameMark Mark;  // the frames when the target was pushed
    };
    bool Valid(int i) const { return i >= 0 && i < FCount; }
    std::size_t At(int i) const { return static_cast<std::size_t>(FCount - 1 - i); }
    // Grown as targets are pushed (most parsers meet no with statement); entries from FCount on are
    // spare.
    std::vector<TEntry> FEntries;
    int FCount = 0;
};

// One lookup kept in the finder's cache.
struct TFindCacheRec {
    std::string Name;
    std::uint64_t NameHash = 0;  // TPascalElements::FoldHash of Name: records of other names fail it first
    bool Written = false;
    int ModuleFilter = -1;
    TAbsElement* Qualifier = nullptr;
    TKindSet Kinds;
    int Kind = 0;
    TAbsElement* Element = nullptr;
    const TPascalType* Helper = nullptr;  // HelperReached of the lookup
    bool ByName = false;                  // HelperByName of the lookup
};

inline constexpr int FindCacheSize = 512;

class TCodeFinder final : public INestedScope {
public:
    TCodeFinder(TTargetVersion target, int moduleIndex, const TStringList* aliasTargets,
                const TStringList* aliasNames, const TStringList* interfaceNames,
                const TStringList* implementationNames, const TStringList* interfaceUses,
                const TStringList* implementationUses, const TParseContext& context, const TWithStack* withTargets,
                const TRoutineStack* routines);

    const TRoutineStack* Routines;
    const TWithStack* WithTargets;
    TParseContext Context;
    const TStringList* InterfaceUses;
    const TStringList* ImplementationUses;
    const TStringList* InterfaceUsesNames;
    const TStringList* ImplementationUsesNames;
    std::int32_t ModuleIndex;
    TTargetVersion TargetVersion;
    const TStringList* AliasNames;
    const TStringList* AliasTargets;
    int CacheCount = 0;
    bool ReportDetails = false;
    // In an implementation pass: the interfaced declarations that plain names reached through the interface
    // uses clause, and the helpers in force from it where another unit of that clause helps their type too
    // (or may: a unit without source after it), in the order read (repeats kept): what moving an interface
    // entry to the implementation may re-bind.
    bool NoteInterfaceReads = false;
    mutable std::vector<const TAbsElement*> InterfaceReads;
    // The last entry of the interface uses clause whose unit's source is not found (-1: none): that unit
    // may help any type, so a helper in force from an entry before it is noted too.
    int UnknownInterfaceEntry = -1;
    // The class, object and record bodies being read, innermost last (the parser's).
    const std::vector<const TAbsElement*>* TypeBodies = nullptr;
    // The generic parameters in scope, innermost last (the parser's): each hides its namesakes.
    const std::vector<TAbsElement*>* GenericParams = nullptr;
    // The name of the module's heading (the parser's): a prefix of the module's own names.
    const std::string* OwnName = nullptr;

    // A nested type or constant of outer is visible unqualified: inside the body of outer, of a type
    // nested in it or of a descendant, and in the methods of those types.
    bool Sees(const TAbsElement* outer) const override;

    // The lookup; kind reports the table of the hit, withTarget the with target of a record field
    // found through one.
    TAbsElement* FindIdentifier(std::string_view name, bool written, bool afterInherited, int arity,
                                int argumentCount, TKindSet kinds, TAbsElement* qualifier, int moduleFilter,
                                const TSourceLocation& location, bool withSearch, bool noCache, int& kind,
                                TAbsElement*& withTarget);
    TAbsElement* FindMember(std::string_view name, TAbsElement* type, bool afterInherited, int arity,
                            int argumentCount, TKindSet kinds, int& kind);
    // Whether name is declared in a scope of this module (a with target's member, a local, a member of
    // the method's class or of a class it is nested in or helps, a type parameter, a type or constant
    // nested in a class around, the module's own declaration), which hides a unit name it spells or starts.
    bool DeclaredInOwnScope(std::string_view name);
    // Where the routine frames stand now (for a with target pushed here).
    TFrameMark FrameMark() const;
    // Module index of a unit of this module's uses clauses (aliases followed), or of the module itself
    // by its heading's name; -1 when none.
    int FindUnit(std::string_view name) const;
    // Of the unit names the module may name (a uses entry as read or as written, an alias, its own name):
    // whether one may be prefix itself (UnitNamed; FindUnit decides) and whether one may start with prefix
    // and a dot (UnitContinues: a longer dotted name may be a unit). Either may be set for another name.
    enum TUnitNameParts : unsigned { UnitNamed = 1, UnitContinues = 2 };
    unsigned UnitNameParts(std::string_view prefix) const;
    TAbsElement* FindNestedType(TPascalElements* table, std::string_view name, const TAbsElement* outer);
    TAbsElement* FindOwnObjectType(TPascalElements* table, std::string_view name, int arity);
    // Given receiver (the type a member is reached through), a member the code cannot see there is passed
    // over.
    TAbsElement* FindOwnedElement(TPascalElements* table, const TPascalElements::TName& name, bool unimplementedOnly,
                                  int arity, int argumentCount, const TAbsElement* owner,
                                  const TAbsElement* receiver = nullptr);
    TAbsElement* FindOwnedElement(const TPascalElements::TNamesakes& namesakes, bool unimplementedOnly, int arity,
                                  int argumentCount, const TAbsElement* owner, const TAbsElement* receiver = nullptr);
    // Of the helpers of the type that this module sees (its own, and those of the interfaces of the units
    // of its uses clauses), the one in force: its own last declared, else the one of the unit latest in
    // the uses clauses (the implementation clause after the interface clause); null when none.
    const TPascalType* HelperInForce(const TAbsElement* type) const;
    // The helper that helper inherits; null at the end of its ancestry (TObject). A walk bounds its
    // steps, as a malformed ancestry may be a cycle.
    static const TPascalType* InheritedHelper(const TPascalType* helper);
    // The helper in force that the last FindMember or FindIdentifier hit came through, when it did;
    // the member may be declared by a helper it inherits.
    const TPascalType* HelperReached() const { return FHelperReached; }
    // The type of the with target the last FindIdentifier hit was a member of; null when none.
    const TAbsElement* WithTypeReached() const { return FWithTypeReached; }
    // A member of the name declared by a helper of this module or of a unit of its uses clauses, for a
    // receiver whose type or ancestry is unknown.
    TAbsElement* FindHelperMemberInScope(const TPascalElements::TName& name, TKindSet kinds, int& kind);
    // Whether the last FindIdentifier or FindHelperMemberInScope hit is a helper's member found by its
    // name alone (the type of the value before it not known).
    bool HelperByName() const { return FHelperByName; }
    void ClearHelperByName() { FHelperByName = false; }
    // A helper is declared or a pass starts: a name that no helper in scope declared may be declared now.
    void ForgetHelperMisses() { FHelperMisses.clear(); }
    // Whether some type declares a generic method of the name (a call without type arguments may infer them).
    bool GenericMemberNamed(std::string_view name);
    // The modules (this one or units of its uses clauses) whose helpers declare a member of the name.
    void HelperMemberModules(const TPascalElements::TName& name, TKindSet kinds, std::vector<int>& modules);
    static bool ArgumentCountAccepted(int argumentCount, const TAbsElement* element);
    // The routine of the innermost frame that holds a function.
    TAbsPascalFunction* CurrentFunction() const;
    // A new module: its unit names are read afresh.
    void ForgetUnitPrefixes() { FUnitPrefixCounts.fill(static_cast<std::size_t>(-1)); }
    void ClearCache() {
        CacheCount = 0;
        FCacheFilter.fill(0);
        FNestedClass = nullptr;
    }
    const TFindCacheRec& CacheEntry(int i) const { return FCache[static_cast<std::size_t>(i)]; }

private:
    // A member the code cannot see is no member there: the walk goes on past it. receiver is the type the
    // member is reached through (null: type).
    TAbsElement* FindMember(const TPascalElements::TName& name, TAbsElement* type, bool afterInherited, int arity,
                            int argumentCount, TKindSet kinds, int& kind, const TAbsElement* receiver = nullptr);
    // Whether the code the lookup stands in sees member (of a class, record, object or helper) reached
    // through receiver (null: the class around the code).
    bool MemberSeen(const TAbsBaseElement* member, const TAbsElement* receiver) const {
        const TVisibility visibility = member->GetVisibility();
        return visibility < viPrivate || visibility > viStrictProtected || RestrictedMemberSeen(member, receiver);
    }
    bool RestrictedMemberSeen(const TAbsBaseElement* member, const TAbsElement* receiver) const;
    // A member of the type helper helps, reached through helper (qualified: after Self or the helper).
    TAbsElement* FindHelpedMember(const TPascalElements::TName& name, TAbsElement* helper, bool qualified,
                                  bool afterInherited, int arity, int argumentCount, TKindSet kinds, int& kind);
    TAbsElement* Lookup(const TPascalElements::TName& name, bool written, bool afterInherited, int arity, int argumentCount,
                        TKindSet kinds, TAbsElement* qualifier, int moduleFilter, const TSourceLocation& location,
                        bool withSearch, int& kind, TAbsElement*& withTarget);
    // The members of the with targets, innermost first, up to the first target that local (a frame's
    // element of the name) was declared after.
    TAbsElement* FindInWithTargets(std::string_view name, bool afterInherited, int arity, int argumentCount,
                                   int& kind, TAbsElement*& withTarget, const TFrameHit* local = nullptr);
    // A local declaration of the innermost frame that has one; a type of that generic arity (-1: any);
    // hit, when given, tells where it was found.
    TAbsElement* FindInRoutineFrames(const TPascalElements::TName& name, const TAbsElement* qualifier, int arity,
                                     int argumentCount, TKindSet kinds, int& kind, TFrameHit* hit = nullptr) const;
    TAbsElement* FindInTable(int slot, const TPascalElements::TName& name, int moduleFilter, int argumentCount,
                             int& interfaceModule, int& implementationModule, const INestedScope* scope, int arity = -1);
    // A constant, an enumeration value or a type declared in qualifier (see the definition).
    TAbsElement* FindDeclaredIn(const TPascalElements::TName& name, TAbsElement* qualifier, int arity, TKindSet kinds,
                                int& kind);
    int FindUnitFrom(std::string_view name, int depth) const;
    TAbsElement* FindGenericParam(std::string_view name) const;
    // Calls visit(member, reported kind) for each member of the name declared by a helper of this module or
    // of a unit of its uses clauses, in the order of the member tables, until it returns true.
    template <typename Visit>
    bool VisitHelperMembersInScope(const TPascalElements::TName& name, TKindSet kinds, Visit&& visit);
    // A constant or type (of that generic arity, -1 any) nested in the helper in force for the type, or
    // for an owner on its chain, or in a helper that one inherits; null when none.
    TAbsElement* FindHelperNested(const TPascalElements::TName& name, const TAbsElement* type, int arity,
                                  TKindSet kinds, int& kind);
    // The namesake declared by helper or by a helper it inherits that the code sees through receiver.
    TAbsElement* FindHelperMember(const TPascalElements::TNamesakes& namesakes, const TPascalType* helper, int arity,
                                  int argumentCount, const TAbsElement* receiver) const;
    // The System's root interface (IInterface, before Delphi 6 IUnknown); null when the target has none.
    TAbsBaseElement* RootInterface();
    TAbsBaseElement* FRootInterface = nullptr;
    bool FRootInterfaceRead = false;
    // The module itself or a module of its uses clauses.
    bool InScope(int module) const;
    // A member of a type parameter's interface constraints.
    [[gnu::noinline]] TAbsElement* FindConstraintMember(const TPascalElements::TName& name,
                                                        const TPascalType* parameter, int arity, int argumentCount,
                                                        TKindSet kinds, int& kind);
    // A class member (class method, class field or class property) of a class that type is nested in,
    // the innermost first: a method of a nested type sees them by name.
    TAbsElement* FindOuterClassMember(const TPascalElements::TName& name, const TAbsElement* type, int arity,
                                      int argumentCount, TKindSet kinds, int& kind);
    // A member of the innermost method's class (of qualifier where given), of the type its helper helps and,
    // unqualified, a class member of a class it is nested in; null outside methods.
    [[gnu::always_inline]] inline TAbsElement* FindInMethodScope(const TPascalElements::TName& name,
                                                                 TAbsElement* qualifier, bool afterInherited, int arity,
                                                                 int argumentCount, TKindSet kinds, int& kind);
    // The class of the innermost method frame (a routine nested in a method sees it too); none outside.
    const TAbsElement* MethodClass() const;
    // Whether a type of the lookup's scope declares nested types or constants at all (known per
    // method class until the cache is cleared).
    bool NestedInScope();
    // Whether the type, a type it is nested in, an ancestor of one of those or the type such a helper
    // helps (the types whose members are in scope inside the type) is outer, or with outer null declares
    // nested types or constants.
    bool InScope(const TAbsElement* type, const TAbsElement* outer) const;
    // The same for the type and its ancestors (and the types they help). The first steps of the walk
    // are read each time; past them each type's answer is kept once its chain can no longer change.
    bool OwnersInScope(const TAbsBaseElement* type, const TAbsElement* outer) const;
    // A nested type (of that generic arity, -1 any) or constant of a class whose scope the lookup is in.
    TAbsElement* FindNestedInScope(const TPascalElements::TName& name, bool written, int arity, TKindSet kinds,
                                   int& kind);

    std::vector<TFindCacheRec> FCache;  // grows with the stores: parsers outlive their module's parse
    // One bit per value of a name hash's top byte, set by every record stored since the cache was cleared.
    std::array<std::uint64_t, 4> FCacheFilter{};
    std::string FWithName;  // "Qualifier.Name" of a with lookup, reused
    const TAbsElement* FNestedClass = nullptr;  // the method class NestedInScope last answered for
    bool FNestedDeclared = false;
    struct TOwnerKey {
        const TAbsBaseElement* Type;
        const TAbsElement* Outer;
        bool operator==(const TOwnerKey&) const = default;
    };
    struct TOwnerKeyHash {
        std::size_t operator()(const TOwnerKey& k) const noexcept {
            return std::hash<const void*>()(k.Type) * 31 ^ std::hash<const void*>()(k.Outer);
        }
    };
    mutable std::unordered_map<TOwnerKey, bool, TOwnerKeyHash> FOwnersInScope;  // OwnersInScope's kept answers
    // UnitNameParts' bits (one of 4096 per hash, letter case folded) of the unit names and of their dotted
    // prefixes, for the lists (and their counts) read; and one bit of each one's first letter (its row)
    // and length.
    using TUnitHashBits = std::array<std::uint64_t, 64>;
    mutable TUnitHashBits FUnitStartBits{};
    mutable TUnitHashBits FUnitNameBits{};
    mutable TUnitHashBits FUnitPrefixBits{};
    static void SetUnitHashBit(TUnitHashBits& bits, std::uint64_t hash) {
        bits[hash >> 58] |= std::uint64_t{1} << (hash >> 52 & 63);
    }
    static bool UnitHashBitSet(const TUnitHashBits& bits, std::uint64_t hash) {
        return (bits[hash >> 58] >> (hash >> 52 & 63) & 1) != 0;
    }
    mutable std::array<const void*, 6> FUnitPrefixSources{};
    mutable std::array<std::size_t, 6> FUnitPrefixCounts{};
    mutable std::vector<const TAbsBaseElement*> FOwnerPath;               // its walk past the steps read each time
    const TPascalType* FHelperReached = nullptr;
    const TAbsElement* FWithTypeReached = nullptr;
    bool FHelperByName = false;
    // A member after Self in a method of the helper being searched: the helped type's private and strict
    // private members are seen (the compilers before Delphi 10.1 let a helper reach them so).
    bool FSelfInHelper = false;
    // Names (with the kinds asked for) that no helper member in scope has, by hash of both: every
    // receiver of unknown ancestry asks again.
    std::unordered_map<std::uint64_t, std::pair<std::string, std::uint64_t>> FHelperMisses;
};

}  // namespace vordin
