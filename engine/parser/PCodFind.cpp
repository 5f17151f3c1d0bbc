/*
 * Resolves a name met in Pascal source to the declaration that the scope rules pick for it.
 * FindIdentifier is the general way in: it answers from a cache or passes to Lookup, which tries
 * with targets, open routine frames, the class around and then the declaration tables. Member
 * searches walk from a type along its owners and ask at each step for the helper in force there.
 * Besides the element returned, answers leave side results in fields such as FHelperReached, which
 * hold until a later search resets them. The with stack, the frames and the uses lists are read
 * through pointers, so an answer is right for the place whose state they hold at that moment. Unit
 * names are resolved apart, at the end, through the uses clauses and the aliases.
 */
#include "PCodFind.h"

#include <algorithm>
#include <array>

#include "PUtilCla.h"
#include "PUtilSub.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

// The next step of an owner walk: the ancestor of a class, the base of a helper.
constexpr auto OwnerOf = [](const TAbsBaseElement* e) { return e->Owner; };

// The type a helper helps; null for other types.
TPascalType* HelpedTypeOf(const TAbsElement* type) {
    // The attribute is tested before HelpedType is read, so a type that is no helper gives null
    // whatever that field holds. Callers rely on null here to skip the helper branch.
    const auto* helper = ElementAs<TPascalType>(type);
    return helper != nullptr && helper->HasAttribute(eaIsHelper) ? helper->HelpedType : nullptr;
}

// Target 9 is left out on purpose of the test: 8 passes, 9 fails, 10 and up pass. The member
// tables marked RecordTargets are searched only on targets that pass.
constexpr bool IsTarget8Or10Up(int target) { return target == 8 || target >= 10; }
constexpr bool IsDotNetTarget(int target) { return target == 8 || target == 10 || target == 12 || target == 14; }

// Owner test of FindOwnedElement: the owner itself, a class reference's class, or the type a type names.
bool OwnedBy(const TAbsBaseElement* e, const TAbsElement* owner) {
    // The plain case, and the one that needs no type: an element owned directly by the one asked
    // for. The tests after it apply to owners that are types, and each lets such a type stand for
    // another one.
    if (e->Owner == owner) return true;
    const auto* type = ElementAs<TAbsTypedElement>(owner);
    if (type == nullptr) return false;
    if (type->TypeKind == tkClassRef && e->Owner != nullptr && e->Owner == type->Owner) return true;
    // A constructed type (TBox<Integer>) has its generic's members.
    if (const TPascalType* generic = type->GenericOf(); generic != nullptr && generic == e->Owner) return true;
    // The null test matters: without it an element that has no owner would match every type whose
    // DeclaredType is unset, since both sides would be null.
    return type->DeclaredType != nullptr && type->DeclaredType == e->Owner;
}

// The member tables in the order FindMember tries them.
struct TMemberTable {
    // Slot names the table in the parse context. Asking for either Kind1 or Kind2 makes the table
    // worth searching; Kind2 is -1 in rows that have one kind.
    int Slot, Kind1, Kind2, HelperFrom;  // HelperFrom: helpers are tried first above that target; -1 never
    bool RecordTargets, DotNetOnly;
    int Reported;
};
// Row order decides between namesakes of one owner, since FindMember takes the first row that
// hits. HelperFrom is exclusive: a row with 8 lets helpers in from target 9 on, a row with 10 from
// target 11 on. The first row answers a search for ekVariable too, but reports ekClassField.
constexpr std::array<TMemberTable, 17> MemberTables{{
    {csClassFields, ekVariable, ekClassField, 8, false, false, ekClassField},
    {csProperties, ekClassProperty, -1, 8, false, false, ekClassProperty},
    {csRecordProperties, ekRecordProperty, -1, -1, true, false, ekRecordProperty},
    {csMethodProcedures, ekMethodProcedure, -1, 8, false, false, ekMethodProcedure},
    {csMethodFunctions, ekMethodFunction, -1, 8, false, false, ekMethodFunction},
    {csRecordProcedures, ekRecordProcedure, -1, 10, true, false, ekRecordProcedure},
    {csRecordFunctions, ekRecordFunction, -1, 10, true, false, ekRecordFunction},
    {csRecordFields, ekRecordField, -1, 10, true, false, ekRecordField},
    {csClassOperators, ekClassOperator, -1, -1, false, true, ekClassOperator},
    {csRecordOperators, ekRecordOperator, -1, -1, true, false, ekRecordOperator},
    {csConstructors, ekConstructor, -1, 8, false, false, ekConstructor},
    {csDestructors, ekDestructor, -1, 8, false, false, ekDestructor},
    {csRecordConstructors, ekRecordConstructor, -1, 8, true, false, ekRecordConstructor},
    {csRecordDestructors, ekRecordDestructor, -1, 8, true, false, ekRecordDestructor},
    // Read only after an interface: they come last.
    {csInterfaceProcedures, ekInterfaceProcedure, -1, -1, false, false, ekInterfaceProcedure},
    {csInterfaceFunctions, ekInterfaceFunction, -1, -1, false, false, ekInterfaceFunction},
    {csDispInterfaceMethods, ekDispInterfaceProcedure, ekDispInterfaceFunction, -1, false, false, ekDispInterfaceProcedure},
}};
// Must equal the number of interface rows at the end of MemberTables. FindMember cuts that many
// off for other types, 17 - 3 = 14 rows, so a row added after them or among them has to be counted
// here.
constexpr std::size_t InterfaceMemberTables = 3;

// A member table holds members of the kinds asked for on that target.
constexpr bool MemberTableSearched(const TMemberTable& m, TKindSet kinds, int target) {
    // Kind2 is tested for -1 before it is passed to Has, which is asked about real kinds only.
    if (!kinds.Has(m.Kind1) && !(m.Kind2 >= 0 && kinds.Has(m.Kind2))) return false;
    if (m.RecordTargets && !IsTarget8Or10Up(target)) return false;
    return !m.DotNetOnly || IsDotNetTarget(target);
}

// Forward declarations have type kinds of their own and do not count as interfaces here. A null
// element gives false.
bool IsInterfaceType(const TAbsElement* e) {
    const auto* type = ElementAs<TAbsTypedElement>(e);
    return type != nullptr && (type->TypeKind == tkInterface || type->TypeKind == tkDispInterface);
}

}  // namespace

// The owner chain of a type ends at a type without source that is not predefined: a name whose
// unit has no source, so its members and ancestors are unknown.
bool AncestryUnknown(const TAbsElement* type) {
    // The walk passes over each type that still has another owner, and the last one decides. For a
    // class whose ancestor is a name without source, the answer is true; for a chain ending in a
    // predefined type or in one with source, false.
    bool unknown = false;
    AnyOnChain(ElementAs<TAbsBaseElement>(type), OwnerOf, [&](const TAbsBaseElement* t) {
        if (t->Owner != nullptr && t->Owner != t) return false;
        unknown = ElementIs<TPascalType>(t) && !t->HasSourceLocation() && t->StartLocation.Module != PredefinedModule;
        return true;
    });
    // Stays false when the element is null or of a class that has no owner chain, as the visitor
    // is then not run.
    return unknown;
}

// --- TWithStack

void TWithStack::Push(TAbsElement* target, TAbsElement* type, int depth, const TSourceLocation& location,
                      const TFrameMark& mark) {
    // The limit is tested before anything is stored, so the stack is unchanged when the exception
    // leaves.
    if (FCount >= MaxWithTargets)
        throw EStackOverflow("Nesting deeper than " + std::to_string(MaxWithTargets) + " levels");
    // The mark travels with the target: it records how far the routine frames were filled when the
    // with statement opened, which later tells a local declared inside the statement from one
    // declared before it.
    const TEntry entry{target, type, depth, location, mark};
    // FCount is the height of the stack, not the size of the vector. Popping leaves old entries in
    // place, and a later push overwrites them here, so nothing may read entries at or above
    // FCount.
    if (static_cast<std::size_t>(FCount) < FEntries.size())
        FEntries[static_cast<std::size_t>(FCount)] = entry;
    else
        FEntries.push_back(entry);
    // Raised last, once the entry is in place: if push_back throws, the height still matches the
    // entries that are valid.
    ++FCount;
}

// Removes the targets of one with depth, which may be several. It counts the entries of that depth
// and lowers the height by the count, so they have to be the topmost ones. With depths 1, 2, 2 a
// PopWith(2) counts two and leaves the entry of depth 1.
void TWithStack::PopWith(int depth) {
    int n = 0;
    for (int i = 0; i < FCount; ++i)
        if (FEntries[static_cast<std::size_t>(i)].Depth == depth) ++n;
    // A depth that no entry has gives n = 0, and the stack stays as it is.
    FCount -= n;
}

// Searches from the bottom of the stack, so with several object variables open the outermost
// target is returned, not the innermost that name lookup would prefer.
TAbsElement* TWithStack::FirstObjectVariable() const {
    for (int i = 0; i < FCount; ++i)
        if (IsObjectVariable(FEntries[static_cast<std::size_t>(i)].Target))
            return FEntries[static_cast<std::size_t>(i)].Target;
    return nullptr;
}

// --- TCodeFinder

TCodeFinder::TCodeFinder(TTargetVersion target, int moduleIndex, const TStringList* aliasTargets,
                         const TStringList* aliasNames, const TStringList* interfaceNames,
                         const TStringList* implementationNames, const TStringList* interfaceUses,
                         const TStringList* implementationUses, const TParseContext& context,
                         const TWithStack* withTargets, const TRoutineStack* routines)
    : Routines(routines),
      WithTargets(withTargets),
      Context(context),
      InterfaceUses(interfaceUses),
      ImplementationUses(implementationUses),
      InterfaceUsesNames(interfaceNames),
      ImplementationUsesNames(implementationNames),
      ModuleIndex(moduleIndex),
      TargetVersion(target),
      AliasNames(aliasNames),
      AliasTargets(aliasTargets) {}

// An argument count of -1 means the caller does not know or care, and an element that is no
// routine has no parameters to compare. Both are accepted, so this test can be put on any
// candidate, whatever its kind.
bool TCodeFinder::ArgumentCountAccepted(int argumentCount, const TAbsElement* element) {
    if (!IsSubProg(element) || argumentCount == -1) return true;
    return ArgumentCountFits(element, argumentCount);
}

// The nearest function on the frame stack, looking past procedures. Inside a procedure nested in
// function F the answer is F, which is what makes F's Result and its own name reachable from the
// nested procedure.
TAbsPascalFunction* TCodeFinder::CurrentFunction() const {
    if (Routines == nullptr) return nullptr;
    // Frames are pushed at the end, so walking down from Count - 1 goes from the innermost routine
    // outwards.
    for (int i = Routines->Count - 1; i >= 0; --i) {
        const TCurrentSubProg* frame = Routines->Items[static_cast<std::size_t>(i)];
        // A null frame is passed on as a null routine and simply fails the cast, so the walk goes
        // on to the frame around it.
        if (auto* f = ElementAs<TAbsPascalFunction>(frame ? frame->Routine : nullptr)) return f;
    }
    return nullptr;
}

// Entry for a full lookup. It clears the side results, tries the cache, then runs Lookup and
// stores what it found. A null answer is not always a miss: for a function's own name being
// assigned to, kind is ekFunction and the element null. Pass noCache where the cached names of an
// earlier scope must not answer.
TAbsElement* TCodeFinder::FindIdentifier(std::string_view name, bool written, bool afterInherited, int arity,
                                         int argumentCount, TKindSet kinds, TAbsElement* qualifier,
                                         int moduleFilter, const TSourceLocation& location, bool withSearch,
                                         bool noCache, int& kind, TAbsElement*& withTarget) {
    kind = 0;
    withTarget = nullptr;
    // The side results are cleared before the cache is read, because a caller looks at them after
    // the call. Left over from an earlier name, they would credit this one to the wrong helper or
    // with target.
    FHelperReached = nullptr;
    FWithTypeReached = nullptr;
    FHelperByName = false;
    // Records are read and stored only while no with target is open. The same name may mean a
    // target's member inside a with statement, and a record keeps neither the with target nor the
    // type reached.
    const bool withEmpty = WithTargets == nullptr || WithTargets->Empty();
    const TPascalElements::TName key(name);
    const std::uint64_t nameHash = key.Hash;
    // The top eight bits of the hash place a name in the filter: bits 62 and 63 pick the word,
    // bits 56 to 61 the bit in it. Storing a record sets the bit, so a clear bit saves the scan
    // over the records.
    const std::uint64_t filterBit = std::uint64_t{1} << (nameHash >> 56 & 63);
    std::uint64_t& filterWord = FCacheFilter[static_cast<std::size_t>(nameHash >> 62)];
    if (!noCache && withEmpty && (filterWord & filterBit) != 0) {
        for (int i = 0; i < CacheCount; ++i) {
            const TFindCacheRec& c = FCache[static_cast<std::size_t>(i)];
            // The hash and the cheap fields are compared first and the text last but one. The
            // argument count is not part of the key: it is checked against the stored element, so
            // a call that the element cannot take goes on to the full lookup and may find an
            // overload.
            if (c.NameHash == nameHash && c.Written == written && c.ModuleFilter == moduleFilter &&
                c.Qualifier == qualifier && c.Kinds == kinds && FastSameText(c.Name, name) &&
                ArgumentCountAccepted(argumentCount, c.Element)) {
                kind = c.Kind;
                // A cached answer has to leave the same helper results behind as the lookup that
                // first found it, or a repeated use of a helper's member would no longer be seen
                // as one.
                FHelperReached = c.Helper;
                FHelperByName = c.ByName;
                return c.Element;
            }
        }
    }
    TAbsElement* found = Lookup(key, written, afterInherited, arity, argumentCount, kinds, qualifier, moduleFilter,
                                location, withSearch, kind, withTarget);
    // Misses are not stored, since the name may be declared later. Result is kept out because
    // Lookup notes the place of each use in the function's ResultAssignments, and a cached answer
    // would skip that. Once FindCacheSize records exist no more are added; the ones there are not
    // replaced.
    if (!noCache && found != nullptr && CacheCount < FindCacheSize && !FastSameText(name, "Result") && withEmpty) {
        // Records are made as the cache first reaches them: most routines fill only a few.
        if (static_cast<std::size_t>(CacheCount) == FCache.size()) FCache.emplace_back();
        // CacheCount can be lower than the size of the vector, and then an older record is reused.
        // For that reason every field is assigned below, also the ones that are null or false.
        TFindCacheRec& c = FCache[static_cast<std::size_t>(CacheCount++)];
        c.Name.assign(name);
        c.NameHash = nameHash;
        filterWord |= filterBit;
        c.Written = written;
        c.ModuleFilter = moduleFilter;
        c.Qualifier = qualifier;
        c.Kinds = kinds;
        c.Kind = kind;
        c.Element = found;
        c.Helper = FHelperReached;
        c.ByName = FHelperByName;
    }
    return found;
}

// Looks at the innermost method frame alone. The order is the class and its ancestors, then the
// type helped when the class is a helper, then the classes declared around it. Routines must not
// be null here; both callers test that first.
TAbsElement* TCodeFinder::FindInMethodScope(const TPascalElements::TName& name, TAbsElement* qualifier,
                                             bool afterInherited, int arity, int argumentCount, TKindSet kinds,
                                             int& kind) {
    // Methods, and routines nested in them, see the members of their class and Self.
    for (int i = Routines->Count - 1; i >= 0; --i) {
        // Plain routines nested in the method are skipped on the way out, so they see the members
        // of the method's class as the method does.
        const TCurrentSubProg* frame = Routines->Items[static_cast<std::size_t>(i)];
        if (frame == nullptr || !frame->IsMethod()) continue;
        // A qualifier replaces the class of the method as the place to search, while the frame
        // still decides that a method is being read at all.
        TAbsElement* owner = qualifier ? qualifier : frame->Routine->Owner;
        if (TAbsElement* m = FindMember(name, owner, afterInherited, arity, argumentCount, kinds, kind)) return m;
        // A helper's methods see the members of the type it helps, reached through the helper.
        if (TAbsElement* m = FindHelpedMember(name, owner, qualifier != nullptr, afterInherited, arity, argumentCount,
                                              kinds, kind))
            return m;
        // The classes around are seen by a plain name only. With a qualifier the search is
        // confined to the type it names.
        if (qualifier == nullptr)
            if (TAbsElement* m = FindOuterClassMember(name, owner, arity, argumentCount, kinds, kind)) return m;
        // Ends at the first method whether or not it had the name, so frames further out are not
        // asked for members.
        break;
    }
    return nullptr;
}

// The order of the blocks is the order in which scopes hide each other, and the first hit returns:
// with targets, generic parameters, routine frames, the function's own name, members of the class
// around, routines owned by the current one, nested types and constants. What is left is either a
// qualified name, searched in its qualifier, or a plain one, searched in the global tables.
TAbsElement* TCodeFinder::Lookup(const TPascalElements::TName& name, bool written, bool afterInherited, int arity,
                                 int argumentCount, TKindSet kinds, TAbsElement* qualifier, int moduleFilter,
                                 const TSourceLocation& location, bool withSearch, int& kind,
                                 TAbsElement*& withTarget) {
    // FindInRoutineFrames and FindInMethodScope read Routines without a null test, so this flag
    // has to guard each call of them.
    const bool framesOpen = Routines != nullptr && Routines->Count > 0;
    // The frames' answer for an unqualified name, once the with targets asked for it.
    bool framesRead = false;
    // Kept apart from kind, because the with targets are asked next and may yet win. The frames
    // are read once; the block for the module's own scopes takes this answer over instead of
    // searching again.
    TAbsElement* local = nullptr;
    int localKind = 0;
    // With targets; a name qualified by a unit is that unit's, never a member of a target. A name
    // declared inside a with statement (a handler's variable, an inline variable) hides its targets.
    if (withSearch && moduleFilter == -1 && WithTargets != nullptr && !WithTargets->Empty()) {
        // For a qualified name the targets are searched for the joined text, such as Foo.Bar. The
        // view then points into FWithName, a field reused between calls to save allocations, so it
        // is valid until that field is next assigned.
        std::string_view searched = name.Text;
        TFrameHit localHit;
        if (qualifier != nullptr) {
            FWithName.assign(qualifier->Name);
            FWithName += '.';
            FWithName.append(name.Text);
            searched = FWithName;
        } else if (framesOpen) {
            // Asked before the targets, so that the place of the local is known: FindInWithTargets
            // gives up at a target that the local was declared inside of, and the local then
            // answers below.
            local = FindInRoutineFrames(name, nullptr, arity, argumentCount, kinds, localKind, &localHit);
            framesRead = true;
        }
        if (TAbsElement* hit = FindInWithTargets(searched, afterInherited, arity, argumentCount, kind, withTarget,
                                                 local != nullptr ? &localHit : nullptr)) {
            // A second lookup without the with targets tells whether the target's member hides
            // something. Any argument count is accepted there, as a routine is hidden also when
            // the call would not fit it. That lookup passes withSearch as false, so it does not
            // come back to this block.
            if (ReportDetails) {
                int otherKind = 0;
                TAbsElement* otherTarget = nullptr;
                // The inner lookup runs member searches that overwrite FHelperReached, while the
                // caller is to see the helper of the hit itself. It is saved here and put back
                // afterwards.
                const TPascalType* helper = FHelperReached;
                // The global the target's member hides is not read.
                const std::size_t reads = InterfaceReads.size();
                if (Lookup(name, written, false, arity, -1, kinds, qualifier, moduleFilter, location, false, otherKind,
                           otherTarget)) {
                    if (auto* hits = Context.Elements(csWithHits)) hits->Append(hit);
                    if (auto* where = Context.Locations(csWithHitLocations)) where->Add(location, 0);
                }
                // Cuts the list back to its length before the inner lookup. With 4 entries before
                // and 5 after, the fifth belongs to the hidden global and is dropped.
                if (InterfaceReads.size() > reads) InterfaceReads.resize(reads);
                FHelperReached = helper;
            }
            return hit;
        }
    }
    // Own scopes.
    if (moduleFilter == -1 || moduleFilter == ModuleIndex) {
        // A generic parameter hides its namesakes inside the declaration that declares it; it takes no
        // type arguments.
        if (qualifier == nullptr && moduleFilter == -1 && kinds.Has(ekType) && arity <= 0)
            if (TAbsElement* p = FindGenericParam(name.Text)) {
                // Reported as a plain type, so callers need no case of their own for type
                // parameters.
                kind = ekType;
                return p;
            }
        if (framesOpen) {
            // Either the answer already fetched for the with targets, or null, in which case
            // framesRead tells whether the frames really had nothing or were not asked yet.
            TAbsElement* r = local;
            if (framesRead)
                kind = local != nullptr ? localKind : kind;
            else
                r = FindInRoutineFrames(name, qualifier, arity, argumentCount, kinds, kind);
            if (r != nullptr) {
                if (kinds.Has(ekVariable) && qualifier == nullptr) {
                    // The use is noted at the nearest function, so Result in a procedure nested in
                    // it counts for that function and not for the procedure.
                    TAbsPascalFunction* g = CurrentFunction();
                    if (g != nullptr && FastSameText(name.Text, "Result") && TargetVersion > 0) {
                        g->ResultAssignments.Use().Add(location, 0);
                        return r;
                    }
                }
                return r;
            }
            // The function's own name is its result; after "inherited" it is the ancestor's member.
            if (kinds.Has(ekVariable) && qualifier == nullptr && !afterInherited) {
                // Reached after the frames gave nothing, so a local with the function's name hides
                // it.
                if (TAbsPascalFunction* g = CurrentFunction(); g != nullptr && FastSameText(name.Text, g->Name)) {
                    kind = ekFunction;
                    // When assigned to, the name stands for the result: the place is noted and
                    // null is returned with kind set to ekFunction. Being null, the answer is not
                    // cached either, so each further assignment comes here and is noted as well.
                    if (written) {
                        g->ResultAssignments.Use().Add(location, 0);
                        return nullptr;
                    }
                    return g;
                }
            }
            // Members of the class come after the locals, parameters and function name handled
            // above, and before any routine or type of the unit.
            if (TAbsElement* m = FindInMethodScope(name, qualifier, afterInherited, arity, argumentCount, kinds, kind))
                return m;
            // Routines that the tables list as owned by the innermost routine. Its frame has been
            // searched already, so this finds the ones that are in the tables but not in the
            // frame's lists.
            TAbsSubProg* routine = Routines->Top()->Routine;
            if (kinds.Has(ekProcedure))
                if (TAbsElement* p = FindOwnedElement(Context.Table(csProcedures), name, false, arity, -1, routine)) {
                    kind = ekProcedure;
                    return p;
                }
            if (kinds.Has(ekFunction))
                if (TAbsElement* f = FindOwnedElement(Context.Table(csFunctions), name, false, arity, -1, routine)) {
                    kind = ekFunction;
                    return f;
                }
        }
        // Types and constants nested in the class around come before those of the units.
        if (qualifier == nullptr && moduleFilter == -1)
            if (TAbsElement* n = FindNestedInScope(name, written, arity, kinds, kind)) return n;
    }
    // FindInTable fills both on each call. They are declared outside the loop over the tables and
    // copied into each candidate before the next call overwrites them.
    int implementationModule = -1, interfaceModule = -1;
    // Qualified names: the members (a helper's first), then the fields of a record of a target whose
    // member tables hold no record fields.
    if (qualifier != nullptr) {
        // From here on a qualified name does not fall through to the global tables: the block ends
        // in a return, so an unknown member is a miss and not some global of the same name.
        if (TAbsElement* m = FindMember(name, qualifier, afterInherited, arity, argumentCount, kinds, kind)) return m;
        if (kinds.Has(ekRecordField))
            if (TAbsElement* f =
                    FindOwnedElement(Context.Table(csRecordFields), name, false, arity, -1, qualifier, qualifier)) {
                kind = ekRecordField;
                return f;
            }
        if (TAbsElement* m =
                FindHelpedMember(name, qualifier, true, afterInherited, arity, argumentCount, kinds, kind))
            return m;
        // A helper's constants and nested types (Integer.KHelper, TFoo.KHelper).
        if (kinds.Has(ekConstant) || kinds.Has(ekType))
            if (TAbsElement* n = FindHelperNested(name, qualifier, arity, kinds, kind)) return n;
        // An interface declares no constants or types, nor does a type of the System unit (string).
        if (IsInterfaceType(qualifier) || qualifier->StartLocation.Module == PredefinedModule) return nullptr;
        // A type whose ancestry is unknown may descend from the type a helper in scope helps.
        // A type parameter's values have the members of its interface constraints.
        if (const auto* parameter = ElementAs<TPascalType>(qualifier);
            parameter != nullptr && !parameter->Interfaces.Empty() && parameter->TypeKind == tkSimple)
            if (TAbsElement* m = FindConstraintMember(name, parameter, arity, argumentCount, kinds, kind)) return m;
        if (AncestryUnknown(qualifier))
            if (TAbsElement* m = FindHelperMemberInScope(name, kinds, kind)) return m;
        // A constant, an enumeration value or a type after a type is declared in it.
        return FindDeclaredIn(name, qualifier, arity, kinds, kind);
    }
    // Plain names: one candidate per kind, then the choice among them.
    struct TCandidate {
        // One row per kind of declaration that has the name. Interface and Implementation are the
        // two numbers FindInTable reports, -1 where it reports none, and serve to rank the
        // candidates.
        TAbsElement* Element;
        int Kind, Interface, Implementation;
    };
    // Sized to the rows of globalTables, each of which adds at most one candidate. A row added
    // there needs a place here.
    std::array<TCandidate, 6> candidates;  // the first count are set
    int count = 0;
    // The order settles ties. The choice further down replaces a candidate only by a strictly
    // higher one, so of two with equal numbers the earlier row stays: a constant before a
    // variable, a function before a procedure.
    static constexpr std::array<std::pair<int, int>, 6> globalTables{{{csConstants, ekConstant},
                                                                      {csVariables, ekVariable},
                                                                      {csFunctions, ekFunction},
                                                                      {csProcedures, ekProcedure},
                                                                      {csTypes, ekType},
                                                                      {csLabels, ekLabel}}};
    for (const auto& [slot, code] : globalTables) {
        if (!kinds.Has(code)) continue;
        // The argument count is passed on for routines and the arity for types; other tables get
        // -1, which tests nothing. A variable of a procedural type is thus not turned down for the
        // arguments after it.
        const bool routineTable = code == ekFunction || code == ekProcedure;
        TAbsElement* e = FindInTable(slot, name, moduleFilter, routineTable ? argumentCount : -1, interfaceModule,
                                     implementationModule, this,
                                     code == ekType ? arity : -1);
        if (e == nullptr) continue;
        // An untyped constant cannot be assigned to. Dropping it here lets a variable of the same
        // name from another table answer, where otherwise the constant might be chosen.
        if (code == ekConstant && written) {
            const auto* constant = ElementAs<TPascalConstant>(e);
            if (constant == nullptr || !constant->IsTyped()) continue;
        }
        candidates[static_cast<std::size_t>(count++)] = TCandidate{e, code, interfaceModule, implementationModule};
    }
    if (count == 0) return nullptr;
    const TCandidate* chosen = nullptr;
    // A single candidate wins without being ranked, so a predefined name is found although both of
    // its numbers may be -1.
    if (count == 1) {
        chosen = &candidates[0];
    } else {
        // The module's own, or that of the unit the name is qualified by (not a System namesake).
        for (int i = 0; i < count && chosen == nullptr; ++i) {
            // The test for a source location keeps out predefined elements, whose module number is
            // not that of a unit read.
            const TAbsElement* e = candidates[static_cast<std::size_t>(i)].Element;
            if (e->HasSourceLocation() && (e->GetModuleIndex() == ModuleIndex || e->GetModuleIndex() == moduleFilter))
                chosen = &candidates[static_cast<std::size_t>(i)];
        }
        // Names reached through the implementation's uses clause come before those of the
        // interface's, and within one clause the higher number wins. Candidates with
        // Implementation 0 and 2 give the second, whatever their Interface numbers are.
        if (chosen == nullptr) {
            int best = -1;
            for (int i = 0; i < count; ++i)
                if (candidates[static_cast<std::size_t>(i)].Implementation > best) {
                    best = candidates[static_cast<std::size_t>(i)].Implementation;
                    chosen = &candidates[static_cast<std::size_t>(i)];
                }
        }
        // Reached when no candidate has an Implementation number, as best starts at -1 and has to
        // be exceeded.
        if (chosen == nullptr) {
            int best = -1;
            for (int i = 0; i < count; ++i)
                if (candidates[static_cast<std::size_t>(i)].Interface > best) {
                    best = candidates[static_cast<std::size_t>(i)].Interface;
                    chosen = &candidates[static_cast<std::size_t>(i)];
                }
        }
    }
    if (chosen == nullptr) return nullptr;
    // Notes a declaration reached through the interface's uses clause. Callers that merely probe a
    // name switch NoteInterfaceReads off, or cut the list back as the with block above does.
    if (NoteInterfaceReads && chosen->Interface >= 0) InterfaceReads.push_back(chosen->Element);
    kind = chosen->Kind;
    return chosen->Element;
}

// The nearest step of the owner walk from the qualifier (a class, its ancestors, through a constructed
// type its generic, through a class reference its class) that declares a nested constant or type of
// the name, itself or through the helper in force for it; of an enumeration, its value.
TAbsElement* TCodeFinder::FindDeclaredIn(const TPascalElements::TName& name, TAbsElement* qualifier, int arity,
                                         TKindSet kinds, int& kind) {
    // A name with type arguments is a generic type's.
    TPascalElements* constantTable = kinds.Has(ekConstant) && arity <= 0 ? Context.Table(csConstants) : nullptr;
    // The absence of a table and a kind that was not asked for are treated alike: the list of
    // namesakes stays empty.
    TPascalElements* typeTable = kinds.Has(ekType) ? Context.Table(csTypes) : nullptr;
    // Both lists are fetched once by name, and the walk then only compares who declares each
    // entry. That keeps a long ancestor chain from costing a table search per step.
    const TPascalElements::TNamesakes constants =
        constantTable != nullptr ? constantTable->Namesakes(name) : TPascalElements::TNamesakes();
    const TPascalElements::TNamesakes types =
        typeTable != nullptr ? typeTable->Namesakes(name) : TPascalElements::TNamesakes();
    // Leaves before the owner walk, which is the common case: most members asked for have no
    // constant or type of their name.
    if (constants.size() == 0 && types.size() == 0) return nullptr;
    TAbsElement* found = nullptr;
    // Tests one step of the walk. Constants come before types, and kind and found are written
    // together on a hit, so a failed call leaves the caller's kind untouched.
    auto declares = [&](const TAbsElement* outer) {
        for (TAbsElement* e : constants) {
            const auto* c = ElementAs<TAbsTypedElement>(e);
            // A nested constant names its type in Outer. An enumeration value names its
            // enumeration as Owner instead, and the attribute is required there so that an
            // ordinary constant that merely has that owner does not match.
            if (c != nullptr && (c->Outer == outer || (c->Owner == outer && e->HasAttribute(eaEnumConstant))) &&
                MemberSeen(c, qualifier)) {
                kind = ekConstant;
                found = e;
                return true;
            }
        }
        for (TAbsElement* e : types) {
            const auto* t = ElementAs<TAbsTypedElement>(e);
            // A negative arity takes any type of the name. Otherwise it must agree, so TItem and
            // TItem<T> nested in one class are told apart by 0 and 1.
            if (t != nullptr && t->Outer == outer && (arity < 0 || t->GenericArity == arity)) {
                kind = ekType;
                found = e;
                return true;
            }
        }
        return false;
    };
    // At each step the type's own declarations come first and then those of its helper, followed
    // by the helper's ancestors. This is the reverse of FindMember, where a helper's members come
    // first.
    auto walk = [&](TAbsBaseElement* from) {
        return AnyOnChain(from, OwnerOf, [&](TAbsBaseElement* step) {
            if (declares(step)) return true;
            const TPascalType* helper = step->HasAttribute(eaHasHelper) ? HelperInForce(step) : nullptr;
            return AnyOnChain(helper, InheritedHelper, [&](const TPascalType* h) { return declares(h); });
        });
    };
    // A helper's methods see the declarations of the type it helps (Self.Member in a helper).
    if (!walk(ElementAs<TAbsBaseElement>(qualifier))) walk(HelpedTypeOf(qualifier));
    return found;
}

TAbsElement* TCodeFinder::FindInTable(int slot, const TPascalElements::TName& name, int moduleFilter,
                                      int argumentCount, int& interfaceModule, int& implementationModule,
                                      const INestedScope* scope, int arity) {
    // Set before the table is looked at, so a caller finds -1 in both also when the table does not
    // exist.
    interfaceModule = implementationModule = -1;
    TPascalElements* table = Context.Table(slot);
    if (table == nullptr) return nullptr;
    return table->FindDeclaration(name, ModuleIndex, moduleFilter, InterfaceUses, ImplementationUses, true,
                                  argumentCount, interfaceModule, implementationModule, scope, arity);
}

// Finds a type or constant declared inside one of the types around the current place, without a
// qualifier. Types are tried before constants. NestedInScope is asked first, so code with no such
// declarations around it does not read the tables.
TAbsElement* TCodeFinder::FindNestedInScope(const TPascalElements::TName& name, bool written, int arity,
                                            TKindSet kinds, int& kind) {
    if (!NestedInScope()) return nullptr;
    static constexpr std::array<std::pair<int, int>, 2> tables{{{csTypes, ekType}, {csConstants, ekConstant}}};
    for (const auto& [slot, code] : tables) {
        // A name with type arguments cannot be a constant, so that table is left out when arity is
        // above zero.
        if (!kinds.Has(code) || (code == ekConstant && arity > 0)) continue;
        TPascalElements* table = Context.Table(slot);
        if (table == nullptr) continue;
        for (TAbsElement* e : table->Namesakes(name)) {
            // An element without Outer belongs to the unit itself and is left to the global
            // tables, which Lookup reads later.
            const auto* typed = ElementAs<TAbsTypedElement>(e);
            if (typed == nullptr || typed->Outer == nullptr || !Sees(typed->Outer) || !MemberSeen(typed, nullptr))
                continue;
            if (code == ekType && arity >= 0 && typed->GenericArity != arity) continue;
            // The same rule as for global constants: only a typed constant can be the target of an
            // assignment.
            if (code == ekConstant && written) {
                const auto* constant = ElementAs<TPascalConstant>(e);
                if (constant == nullptr || !constant->IsTyped()) continue;
            }
            kind = code;
            return e;
        }
    }
    return nullptr;
}

// Tells whether code at the current place may use names declared in outer without naming it. It
// holds when outer is found from a type body being read or from the class of the current method.
bool TCodeFinder::Sees(const TAbsElement* outer) const {
    // The values of a scoped enumeration are seen through its name only.
    if (const auto* t = ElementAs<TAbsTypedElement>(outer); t != nullptr && t->TypeKind == tkEnumeration) return false;
    if (TypeBodies != nullptr)
        for (auto body = TypeBodies->rbegin(); body != TypeBodies->rend(); ++body)
            if (InScope(*body, outer)) return true;
    // Methods are asked after the open type bodies. Outside of any method this is null and the
    // answer is false.
    const TAbsElement* methodClass = MethodClass();
    return methodClass != nullptr && InScope(methodClass, outer);
}

// Walks in two directions: outwards through the types that enclose the given one, and from each of
// those along its ancestors. A method of TInner in TOuter thus sees what an ancestor of TOuter
// declares. A null outer asks whether anything is declared in any of them.
bool TCodeFinder::InScope(const TAbsElement* type, const TAbsElement* outer) const {
    return AnyOnChain(
        ElementAs<TAbsTypedElement>(type), [](const TAbsTypedElement* t) { return t->Outer; },
        [&](const TAbsTypedElement* t) { return OwnersInScope(t, outer); });
}

// Whether outer is the type, one of its owners, or a type that a helper among them helps. The
// first 16 steps are read afresh on each call. From step 17 on, results are remembered per pair of
// step and outer, so for a chain of 40 classes a repeated question stops at the 17th.
bool TCodeFinder::OwnersInScope(const TAbsBaseElement* type, const TAbsElement* outer) const {
    // Each member or method of a class deep in a chain asks: the steps past these are not read again.
    constexpr int ReadSteps = 16;
    // With a null outer the question changes from which type it is to whether the step declares
    // any nested type or constant at all. Both kinds of question share the store, as outer is part
    // of its key.
    const auto holds = [outer](const TAbsElement* a) {
        return outer != nullptr ? a == outer : a->HasAttribute(eaHasNestedTypes) || a->HasAttribute(eaHasConstants);
    };
    int steps = 0;
    bool found = false, keep = true;
    // A field used as a scratch buffer to save allocations. It has to be emptied here, since it
    // still holds the steps of the last call.
    FOwnerPath.clear();
    AnyOnChain(type, OwnerOf, [&](const TAbsBaseElement* a) {
        if (++steps > ReadSteps) {
            // An answer kept for this step covers everything behind it on the chain, so the walk
            // can end with it.
            if (const auto kept = FOwnersInScope.find({a, outer}); kept != FOwnersInScope.end()) {
                found = kept->second;
                return true;
            }
            // A body being read, a forward type or a type parameter may still change its chain.
            const auto* t = ElementAs<TAbsTypedElement>(a);
            // One step that may still change spoils the whole path: the answer of every step
            // before it depends on that step too. The flag therefore goes to false and does not
            // come back during the walk.
            keep = keep &&
                   (t == nullptr || (t->TypeKind != tkClassForward && t->TypeKind != tkInterfaceForward &&
                                     t->TypeKind != tkDispInterfaceForward &&
                                     (t->HasSourceLocation() || t->GetScope() != esLocal))) &&
                   (TypeBodies == nullptr || std::find(TypeBodies->begin(), TypeBodies->end(), a) == TypeBodies->end());
            FOwnerPath.push_back(a);
        }
        const auto* helper = ElementAs<TPascalType>(a);
        found = holds(a) || (helper != nullptr && helper->HelpedType != nullptr && holds(helper->HelpedType));
        return found;
    });
    // All steps on the path get the same answer. If the name was found, it lies behind each of
    // them; if not, the whole rest of the chain was read. An entry that exists already is left
    // alone by emplace.
    if (keep)
        for (const TAbsBaseElement* a : FOwnerPath) FOwnersInScope.emplace(TOwnerKey{a, outer}, found);
    return found;
}

// A cheap test made before the tables are read. Open type bodies are asked anew each time, because
// declarations are still being added to them. For a method's class the answer is kept until
// another class is asked about.
bool TCodeFinder::NestedInScope() {
    if (TypeBodies != nullptr)
        for (const TAbsElement* body : *TypeBodies)
            if (InScope(body, nullptr)) return true;
    const TAbsElement* methodClass = MethodClass();
    if (methodClass == nullptr) return false;
    if (methodClass != FNestedClass) {
        // Both fields belong together: the class is the key of the remembered answer and must be
        // changed along with it.
        FNestedClass = methodClass;
        FNestedDeclared = InScope(methodClass, nullptr);
    }
    return FNestedDeclared;
}

// The owner of the innermost method on the frame stack, looking past plain routines nested in it.
// Null outside of methods, which callers take as having no class around.
const TAbsElement* TCodeFinder::MethodClass() const {
    if (Routines != nullptr)
        for (int i = Routines->Count - 1; i >= 0; --i) {
            const TCurrentSubProg* frame = Routines->Items[static_cast<std::size_t>(i)];
            if (frame != nullptr && frame->IsMethod()) return frame->Routine->Owner;
        }
    return nullptr;
}

// A yes or no question: is the name declared by this module or in a scope open here, so that it
// would hide a name from a used unit? It goes through the scopes in the order of Lookup, but
// caches nothing and leaves the side results of the last real lookup as they were.
bool TCodeFinder::DeclaredInOwnScope(std::string_view name) {
    // The searches below overwrite these three. They are put back before the return, as a caller
    // may ask this between a lookup and the use of its results.
    const TPascalType* helperReached = FHelperReached;
    const TAbsElement* withTypeReached = FWithTypeReached;
    const bool helperByName = FHelperByName;
    const TPascalElements::TName key(name);
    int kind = 0;
    TAbsElement* withTarget = nullptr;
    // Each stage runs only if the ones before found nothing. The with stack and the frames are
    // tested for being there first, as the functions called read them without a test.
    bool found = WithTargets != nullptr && !WithTargets->Empty() &&
                 FindInWithTargets(name, false, -1, -1, kind, withTarget) != nullptr;
    if (!found && Routines != nullptr && Routines->Count > 0)
        found = FindInRoutineFrames(key, nullptr, -1, -1, GeneralKinds, kind) != nullptr ||
                FindInMethodScope(key, nullptr, false, -1, -1, GeneralKinds, kind) != nullptr;
    if (!found)
        found = FindGenericParam(name) != nullptr || FindNestedInScope(key, false, -1, GeneralKinds, kind) != nullptr;
    static constexpr int globalSlots[] = {csConstants, csVariables, csFunctions, csProcedures, csTypes};
    for (const int slot : globalSlots) {
        if (found) break;
        const TPascalElements* table = Context.Table(slot);
        // MayHold rules out most names without a search of the table.
        if (table == nullptr || !table->MayHold(key)) continue;
        int interfaceModule = -1, implementationModule = -1;
        // Not a predefined name, which the table gives where the module declares none.
        const TAbsElement* e = FindInTable(slot, key, ModuleIndex, -1, interfaceModule, implementationModule, this);
        found = e != nullptr && e->GetModuleIndex() == ModuleIndex;
    }
    FHelperReached = helperReached;
    FWithTypeReached = withTypeReached;
    FHelperByName = helperByName;
    return found;
}

// Takes down how full the frames are when a with statement opens: the number of frames and the
// lengths of the top frame's lists. If it had three variables then, one added later at index 3
// lies past the mark and was declared inside the statement.
TFrameMark TCodeFinder::FrameMark() const {
    TFrameMark mark;
    if (Routines == nullptr || Routines->Count == 0) return mark;
    mark.Frames = Routines->Count;
    if (const TCurrentSubProg* top = Routines->Top()) {
        // The lists must stand in the order of the table in FindInRoutineFrames. A hit there
        // carries the index of its list, and that index is what picks the length to compare with.
        // The assertion below guards the number of lists, not their order.
        const TDynPointerArray* lists[] = {&top->Variables, &top->Parameters, &top->Constants, &top->Types,
                                           &top->Functions, &top->Procedures, &top->Labels};
        static_assert(std::size(lists) == TFrameMark::Lists);
        for (std::size_t i = 0; i < TFrameMark::Lists; ++i) mark.Sizes[i] = lists[i]->Count;
    }
    return mark;
}

// Searches the open with targets from the innermost out. The kind reported depends on the target:
// ekClassField for any member of a class, object or record with methods, the member's own kind for
// an interface. withTarget is set for record fields only; for every kind of hit FWithTypeReached
// tells the type.
TAbsElement* TCodeFinder::FindInWithTargets(std::string_view name, bool afterInherited, int arity, int argumentCount,
                                            int& kind, TAbsElement*& withTarget, const TFrameHit* local) {
    for (int i = 0; i < WithTargets->Count(); ++i) {
        // The local was declared inside this with statement, so it hides this target and the ones
        // further out. Returning null lets the caller use the local. Targets opened inside the
        // local's scope have been tried by then.
        if (local != nullptr && local->After(WithTargets->MarkFromTop(i))) return nullptr;
        TAbsElement* type = WithTargets->TypeFromTop(i);
        // A target whose type could not be found out is passed over, and the ones outside of it
        // still get their chance.
        if (type == nullptr) continue;
        const TTypeKind k = EffectiveTypeKind(type);
        if (k == tkClass || k == tkObject || k == tkRecordWithMethods) {
            // The member's kind goes into a variable of its own and is dropped, since any member
            // found here is reported as ekClassField.
            int memberKind = 0;
            if (TAbsElement* m = FindMember(name, type, afterInherited, arity, argumentCount, WithMemberKinds, memberKind)) {
                kind = ekClassField;
                FWithTypeReached = type;
                return m;
            }
            // The types and constants nested in it or an ancestor (with KA do TInner(nil), through a class
            // reference too).
            if (TAbsElement* n = FindDeclaredIn(TPascalElements::TName(name), type, arity, NestedKinds, kind)) {
                FWithTypeReached = type;
                return n;
            }
        }
        // An interface's methods and properties.
        if (k == tkInterface) {
            int memberKind = 0;
            if (TAbsElement* m = FindMember(name, type, afterInherited, arity, argumentCount, InterfaceMemberKinds,
                                            memberKind)) {
                // Interfaces keep the real kind, so a caller can tell a method of the interface
                // from a property.
                kind = memberKind;
                FWithTypeReached = type;
                return m;
            }
        }
        // A record without methods of its own may still take a helper's, which come before its fields.
        if (k == tkRecord && HelperInForce(AliasedType(ElementAs<TAbsBaseElement>(type))) != nullptr) {
            int memberKind = 0;
            if (TAbsElement* m = FindMember(name, type, afterInherited, arity, argumentCount, WithMemberKinds, memberKind)) {
                kind = ekClassField;
                FWithTypeReached = type;
                return m;
            }
        }
        if (k == tkRecord || k == tkRecordWithMethods) {
            // Fields of a record with methods are asked for here too, in case the member search
            // above did not read that table for the target.
            if (TAbsElement* f =
                    FindOwnedElement(Context.Table(csRecordFields), name, false, -1, argumentCount, type, type)) {
                kind = ekRecordField;
                withTarget = WithTargets->TargetFromTop(i);
                FWithTypeReached = type;
                return f;
            }
        }
    }
    return nullptr;
}

// Searches the open routines from the innermost out for a local declaration. In each frame the
// lists are read in the fixed order below, and each list from its end. With hit given, the exact
// place is returned as well, so that it can be compared with a with statement's mark.
TAbsElement* TCodeFinder::FindInRoutineFrames(const TPascalElements::TName& name, const TAbsElement* qualifier,
                                              int arity, int argumentCount, TKindSet kinds, int& kind,
                                              TFrameHit* hit) const {
    // Needed is the kind the caller must have asked for, Reported the kind handed back. They
    // differ for parameters, which a search for variables finds and which are reported as
    // ekParameter.
    struct TListOrder {
        TFrameList TCurrentSubProg::*List;
        int Needed, Reported;
    };
    static constexpr std::array<TListOrder, 7> order{{{&TCurrentSubProg::Variables, ekVariable, ekVariable},
                                                      {&TCurrentSubProg::Parameters, ekVariable, ekParameter},
                                                      {&TCurrentSubProg::Constants, ekConstant, ekConstant},
                                                      {&TCurrentSubProg::Types, ekType, ekType},
                                                      {&TCurrentSubProg::Functions, ekFunction, ekFunction},
                                                      {&TCurrentSubProg::Procedures, ekProcedure, ekProcedure},
                                                      {&TCurrentSubProg::Labels, ekLabel, ekLabel}}};
    // Each frame keeps in Names one word of bits for the names in its lists. A missing bit proves
    // the name is not there and saves reading seven lists; a set bit proves nothing.
    const std::uint64_t bit = TFrameList::NameBit(name.Hash);
    for (int f = Routines->Count - 1; f >= 0; --f) {
        const TCurrentSubProg* frame = Routines->Items[static_cast<std::size_t>(f)];
        if (frame == nullptr || (frame->Names & bit) == 0) continue;
        for (std::size_t l = 0; l < order.size(); ++l) {
            const TListOrder& o = order[l];
            if (!kinds.Has(o.Needed)) continue;
            // A handler's variable or an inline declaration comes after the namesakes it hides.
            const TFrameList& list = frame->*o.List;
            // The hashes lie beside the list under the same index. Comparing them first avoids
            // touching the elements, and the text is compared after that because two names may
            // share a hash.
            const std::uint64_t* const hashes = list.Hashes.data();
            for (int i = list.Count; i-- > 0;) {
                if (hashes[i] != name.Hash) continue;
                auto* e = static_cast<TAbsElement*>(list[i]);
                if (e == nullptr || !FastSameText(e->Name, name.Text)) continue;
                if (qualifier != nullptr && e != qualifier) continue;
                if (!ArgumentCountAccepted(argumentCount, e)) continue;
                // The arity is compared for types alone, and only when the caller gave one.
                if (const auto* type = ElementAs<TAbsBaseElement>(e);
                    o.Needed == ekType && arity >= 0 && type != nullptr && type->GenericArity != arity)
                    continue;
                kind = o.Reported;
                // Frame, list and index, in the terms FrameMark uses. The list index is the row of
                // the table above, so the two orders must be changed together.
                if (hit != nullptr) *hit = TFrameHit{f, static_cast<int>(l), i};
                return e;
            }
        }
    }
    return nullptr;
}

TAbsElement* TCodeFinder::FindMember(std::string_view name, TAbsElement* type, bool afterInherited, int arity,
                                     int argumentCount, TKindSet kinds, int& kind) {
    // For callers with a bare name: this computes the hash once and passes no receiver, so the
    // type itself serves as the receiver for the visibility test.
    return FindMember(TPascalElements::TName(name), type, afterInherited, arity, argumentCount, kinds, kind);
}

// Finds a member of a type or of its ancestors. The tables that hold the name are picked once,
// then each step of the owner walk tries the helper in force and after it the type's own members.
// The nearest step wins, so a helper of an ancestor does not hide a member the type declares
// itself. The receiver is what visibility is judged by.
TAbsElement* TCodeFinder::FindMember(const TPascalElements::TName& name, TAbsElement* type, bool afterInherited,
                                     int arity, int argumentCount, TKindSet kinds, int& kind,
                                     const TAbsElement* receiver) {
    // Cleared before anything can return, so that after a miss no helper of an earlier search is
    // left standing.
    FHelperReached = nullptr;
    auto* t = ElementAs<TAbsBaseElement>(type);
    if (t == nullptr) return nullptr;
    // Fixed before inherited moves the start of the walk: visibility is judged by the type named
    // in the source and not by the ancestor where the search begins.
    if (receiver == nullptr) receiver = type;
    // After inherited the type's own members are skipped. A type without an owner is searched
    // itself.
    if (afterInherited && t->Owner != nullptr) t = t->Owner;
    const int target = static_cast<int>(TargetVersion);
    // A name after an interface is one of its methods, never a routine of the unit; the rows of the
    // interface tables come last and are read only then.
    const bool interfaceType = IsInterfaceType(t);
    // For a class this is 14 rows, for an interface all 17. Routines of interfaces are thus not
    // even looked up for other types.
    const std::size_t rows = interfaceType ? MemberTables.size() : MemberTables.size() - InterfaceMemberTables;
    // The tables searched, in row order: those of the kinds and target that hold the name at all, with
    // its namesakes.
    std::array<const TMemberTable*, MemberTables.size()> searched;
    // Runs parallel to searched: entry i holds the namesakes from the table of row i. A table
    // without the name leaves count as it is, and the next one overwrites its entry.
    std::array<TPascalElements::TNamesakes, MemberTables.size()> namesakes;
    std::size_t count = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        const TMemberTable& m = MemberTables[i];
        if (!MemberTableSearched(m, kinds, target)) continue;
        TPascalElements* table = Context.Table(m.Slot);
        if (table == nullptr) continue;
        namesakes[count] = table->Namesakes(name);
        if (namesakes[count].size() > 0) searched[count++] = &m;
    }
    // No table has the name for any owner, so the walk along the ancestors, with its search for
    // helpers, is not needed.
    if (count == 0) return nullptr;
    // The owner walk ends at an element that is its own owner and at a chain that comes back.
    // On every step the members of the helper in force for the type, of every kind, come before the
    // type's own (a helper's method Zed hides the record's field Zed).
    TAbsElement* found = nullptr;
    // Needed after the walk, to see where the chain ended. It is set for steps without a hit, so
    // when nothing was found it is the last type visited.
    const TAbsBaseElement* top = nullptr;  // the last step of the owner walk
    auto take = [&](const TMemberTable& m, TAbsElement* hit) {
        // Dispatch interfaces keep procedures and functions in one table, so the row cannot give
        // the kind and the element itself is asked. Other rows report the kind fixed in the table.
        kind = m.Slot == csDispInterfaceMethods && IsFunctionElement(hit) ? ekDispInterfaceFunction : m.Reported;
        found = hit;
        return true;
    };
    AnyOnChain(t, OwnerOf, [&](TAbsBaseElement* owner) {
        // The attribute is a quick test that spares most types the search through their list of
        // helpers.
        if (const TPascalType* helper = owner->HasAttribute(eaHasHelper) ? HelperInForce(owner) : nullptr)
            for (std::size_t i = 0; i < count; ++i) {
                const TMemberTable& m = *searched[i];
                // A row can be open on the target while helpers are not: on target 10 record
                // fields are searched, but a helper's members of that row count from target 11 on.
                if (m.HelperFrom < 0 || target <= m.HelperFrom) continue;
                if (TAbsElement* hit = FindHelperMember(namesakes[i], helper, arity, argumentCount, receiver)) {
                    // The helper recorded is the one in force, also when an ancestor of that
                    // helper declares the member.
                    FHelperReached = helper;
                    return take(m, hit);
                }
            }
        for (std::size_t i = 0; i < count; ++i)
            if (TAbsElement* hit = FindOwnedElement(namesakes[i], false, arity, argumentCount, owner, receiver))
                return take(*searched[i], hit);
        top = owner;
        return false;
    });
    // An interface declared without an ancestor descends from the System's root interface.
    if (found == nullptr && interfaceType && top != nullptr && top->Owner == nullptr && !top->IsPredefined() &&
        IsInterfaceType(top))
        if (TAbsBaseElement* root = RootInterface())
            for (std::size_t i = 0; i < count; ++i)
                if (TAbsElement* hit = FindOwnedElement(namesakes[i], false, arity, argumentCount, root, receiver)) {
                    take(*searched[i], hit);
                    break;
                }
    return found;
}

// The predefined interface that interfaces without a declared ancestor descend from. IInterface is
// preferred, and IUnknown is taken when the tables lack it. Null when neither is there, and the
// caller then stops at the interface itself.
TAbsBaseElement* TCodeFinder::RootInterface() {
    // Set before the search, so that a failed one is remembered too and the table is read once.
    if (!FRootInterfaceRead) {
        FRootInterfaceRead = true;
        if (TPascalElements* types = Context.Table(csTypes))
            for (std::string_view name : {"IInterface", "IUnknown"}) {
                // A unit may declare an interface of the same name. The module test keeps such a
                // one from being taken for the root.
                for (TAbsElement* e : types->Namesakes(TPascalElements::TName(name)))
                    if (e->StartLocation.Module == PredefinedModule && IsInterfaceType(e)) {
                        FRootInterface = ElementAs<TAbsBaseElement>(e);
                        break;
                    }
                if (FRootInterface != nullptr) break;
            }
    }
    return FRootInterface;
}

// A member of the type helper helps, reached through helper; qualified by Self in a method of helper
// (FSelfInHelper), the helped class's private members are seen too.
TAbsElement* TCodeFinder::FindHelpedMember(const TPascalElements::TName& name, TAbsElement* helper, bool qualified,
                                           bool afterInherited, int arity, int argumentCount, TKindSet kinds,
                                           int& kind) {
    TPascalType* helped = HelpedTypeOf(helper);
    if (helped == nullptr) return nullptr;
    // Holds for the one search below. RestrictedMemberSeen reads it together with the receiver,
    // which is the helper here, to check that the private member really belongs to the type that
    // helper helps. It is cleared right after, as other searches must not get that right.
    FSelfInHelper = qualified && helper == MethodClass();
    TAbsElement* m = FindMember(name, helped, afterInherited, arity, argumentCount, kinds, kind, helper);
    FSelfInHelper = false;
    return m;
}

// A member of a type parameter's interface constraints.
TAbsElement* TCodeFinder::FindConstraintMember(const TPascalElements::TName& name, const TPascalType* parameter,
                                               int arity, int argumentCount, TKindSet kinds, int& kind) {
    // The constraints are tried in the order they stand in the list, and the first one that has
    // the member answers. Each is searched with its ancestors.
    for (int i = 0; i < parameter->Interfaces.Count(); ++i)
        if (TAbsElement* hit = FindMember(name, parameter->Interfaces[i], false, arity, argumentCount, kinds, kind))
            return hit;
    return nullptr;
}

// Members of the types that enclose a class, seen by plain name from its methods. A nested class
// has no instance of the outer one, so just class methods, class variables and class properties
// are accepted. An instance member found on the way is passed over and the search goes on further
// out.
TAbsElement* TCodeFinder::FindOuterClassMember(const TPascalElements::TName& name, const TAbsElement* type, int arity,
                                               int argumentCount, TKindSet kinds, int& kind) {
    const auto* t = ElementAs<TAbsTypedElement>(type);
    TAbsElement* member = nullptr;
    AnyOnChain(t != nullptr ? t->Outer : nullptr, [](const TAbsTypedElement* o) { return o->Outer; },
               [&](const TAbsTypedElement* o) {
                   // The kind of a member that may yet be turned down; it reaches the caller only
                   // with an accepted one.
                   int found = 0;
                   TAbsElement* m =
                       FindMember(name, const_cast<TAbsTypedElement*>(o), false, arity, argumentCount, kinds, found);
                   if (m != nullptr && (m->HasAttribute(eaClassMethod) || m->HasAttribute(eaClassVariable) ||
                                        m->HasAttribute(eaClassProperty))) {
                       kind = found;
                       member = m;
                       return true;
                   }
                   // The member turned down may have come from a helper, which FindMember has then
                   // recorded. Without this the caller would credit that helper with a name it did
                   // not supply.
                   FHelperReached = nullptr;
                   return false;
               });
    return member;
}

TAbsElement* TCodeFinder::FindOwnedElement(TPascalElements* table, const TPascalElements::TName& name,
                                           bool unimplementedOnly, int arity, int argumentCount,
                                           const TAbsElement* owner, const TAbsElement* receiver) {
    // Lets callers pass on whatever Context.Table returns: a missing table is a miss.
    if (table == nullptr || owner == nullptr) return nullptr;
    return FindOwnedElement(table->Namesakes(name), unimplementedOnly, arity, argumentCount, owner, receiver);
}

TAbsElement* TCodeFinder::FindOwnedElement(const TPascalElements::TNamesakes& namesakes, bool unimplementedOnly,
                                           int arity, int argumentCount, const TAbsElement* owner,
                                           const TAbsElement* receiver) {
    if (owner == nullptr) return nullptr;
    // The conditions for one candidate. The first two settle whose member it is, the rest whether
    // it fits the use, so an overload with the wrong number of arguments is passed over and the
    // next one is tried.
    auto accept = [&](TAbsElement* e) {
        const auto* base = ElementAs<TAbsBaseElement>(e);
        if (base == nullptr || !OwnedBy(base, owner)) return false;
        // An arity of -1 accepts any. Zero is a real value and asks for a member without type
        // parameters.
        if (arity != -1 && base->GenericArity != arity) return false;
        // For matching a body to its heading: only routines qualify, and those that have a body
        // already are left out, so that overloads are paired off one after another.
        if (unimplementedOnly && (!IsSubProg(e) || e->HasAttribute(eaImplemented))) return false;
        // Visibility is tested only if a receiver was given. Without one, private members are
        // found as well.
        if (receiver != nullptr && !MemberSeen(base, receiver)) return false;
        return ArgumentCountAccepted(argumentCount, e);
    };
    // Members are declared in the module of the type that owns them: only the namesakes of the owners
    // that OwnedBy accepts, in the modules of those types (and the predefined ones), are read in the
    // table's order.
    const auto* type = ElementAs<TAbsTypedElement>(owner);
    const TAbsBaseElement* declared =
        type == nullptr ? nullptr : type->DeclaredType != nullptr ? type->DeclaredType : type->GenericOf();
    // These must cover the owners that accept lets through. They decide which namesakes are read,
    // so an owner missing here would hide its members even though the test above would take them.
    const std::array<const TAbsElement*, 3> owners{
        owner, type != nullptr && type->TypeKind == tkClassRef ? type->Owner : nullptr, declared};
    // A module too many does no harm beyond the time to read it, as each namesake still has to
    // pass the test. For that reason the owner's module is given for any type and not just for
    // class references.
    const std::array<int, 5> modules{owner->GetModuleIndex(),
                                     type != nullptr && type->Owner != nullptr ? type->Owner->GetModuleIndex() : -1,
                                     declared != nullptr ? declared->GetModuleIndex() : -1, -1, PredefinedModule};
    return TPascalElements::FirstOwnedNamesake(namesakes, owners, modules, accept);
}

// Judges a member of limited visibility from the place the parser is at. It gathers the facts
// about that place, such as whether the code is in the member's own class or in a descendant, and
// MemberVisible decides on them.
bool TCodeFinder::RestrictedMemberSeen(const TAbsBaseElement* member, const TAbsElement* receiver) const {
    const TVisibility visibility = member->GetVisibility();
    // A type's attributes hold its sections, not a visibility.
    if (ElementIs<TPascalType>(member)) return true;
    // Self in a method of a helper reaches the helped class's private members, strict ones too.
    if ((visibility == viPrivate || visibility == viStrictPrivate) && FSelfInHelper && member->Owner != nullptr &&
        member->Owner == HelpedTypeOf(receiver))
        return true;
    TMemberPlace place;
    place.Module = ModuleIndex;
    place.ClassesKnown = true;
    // No receiver counts as one of this module: the name was then used without a qualifier.
    place.ReceiverInModule = receiver == nullptr || receiver->GetModuleIndex() == ModuleIndex;
    // The walk over the enclosing types is made for the strict visibilities alone, the ones that
    // depend on the class the code is in.
    if (visibility == viStrictPrivate || visibility == viStrictProtected) {
        // A nested constant's class is the type that declares it.
        const auto* typed = ElementAs<TAbsTypedElement>(member);
        // An ordinary member has its class as Owner; a nested constant has it in Outer, which
        // therefore goes first.
        const TAbsElement* memberClass = typed != nullptr && typed->Outer != nullptr ? typed->Outer : member->Owner;
        const auto around = [&](const TAbsElement* code) {
            AnyOnChain(
                ElementAs<TAbsTypedElement>(code),
                [](const TAbsTypedElement* t) -> const TAbsTypedElement* { return t->Outer; },
                [&](const TAbsTypedElement* t) {
                    // The code of a helper counts like code of a descendant of the type it helps,
                    // and so reaches strict protected members, though not as the class itself.
                    const TPascalType* helped = HelpedTypeOf(t);
                    place.InOwnClass = place.InOwnClass || t == memberClass;
                    place.InDescendant = place.InDescendant || t == memberClass || IsAncestor(memberClass, t) ||
                                         helped == memberClass || IsAncestor(memberClass, helped);
                    // Being in the class itself is the strongest answer, so the walk stops there.
                    // Otherwise it goes on outwards, since an enclosing type may be a descendant.
                    return place.InOwnClass;
                });
        };
        // Code may stand in several type bodies at once, and the method's class adds to them. The
        // flags are only ever raised, so one place that qualifies is enough.
        if (TypeBodies != nullptr)
            for (const TAbsElement* body : *TypeBodies) around(body);
        around(MethodClass());
    }
    return MemberVisible(member, place);
}

// Looks for the member in the helper and then in the helpers it descends from, so a helper hides
// the members of its ancestor helpers. The namesakes are passed in, as the caller has fetched them
// already for its walk.
TAbsElement* TCodeFinder::FindHelperMember(const TPascalElements::TNamesakes& namesakes, const TPascalType* helper,
                                            int arity, int argumentCount, const TAbsElement* receiver) const {
    // A name of many helpers' members (Hx in a helper per type) is read by owner.
    auto accept = [&](TAbsElement* e) {
        const auto* base = ElementAs<TAbsBaseElement>(e);
        return (arity == -1 || base->GenericArity == arity) && ArgumentCountAccepted(argumentCount, e) &&
               MemberSeen(base, receiver);
    };
    TAbsElement* found = nullptr;
    AnyOnChain(helper, InheritedHelper, [&](const TPascalType* h) {
        // One owner per step, and it is matched exactly. The tests that OwnedBy makes for class
        // references and constructed types are not needed for a helper.
        const std::array<const TAbsElement*, 1> owners{h};
        found = TPascalElements::FirstOwnedNamesake(namesakes, owners, {}, accept);
        return found != nullptr;
    });
    return found;
}

// Finds a constant or type declared inside a helper, named through the type it helps. The walk
// goes from the type to its ancestors and at each step through the helper in force and its
// ancestors, with constants tried before types.
TAbsElement* TCodeFinder::FindHelperNested(const TPascalElements::TName& name, const TAbsElement* type, int arity,
                                            TKindSet kinds, int& kind) {
    static constexpr std::array<std::pair<int, int>, 2> tables{{{csConstants, ekConstant}, {csTypes, ekType}}};
    std::array<TPascalElements::TNamesakes, 2> namesakes;
    bool any = false;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        // Leaves an empty list for a table that is not wanted, so the loops below can run over
        // both without further tests.
        if (!kinds.Has(tables[i].second) || (tables[i].second == ekConstant && arity > 0)) continue;
        if (TPascalElements* table = Context.Table(tables[i].first)) namesakes[i] = table->Namesakes(name);
        any = any || namesakes[i].size() > 0;
    }
    if (!any) return nullptr;
    TAbsElement* found = nullptr;
    AnyOnChain(ElementAs<TAbsBaseElement>(type), OwnerOf, [&](const TAbsBaseElement* owner) {
        const TPascalType* helper = owner->HasAttribute(eaHasHelper) ? HelperInForce(owner) : nullptr;
        // No helper at this step; the ancestor may have one.
        if (helper == nullptr) return false;
        AnyOnChain(helper, InheritedHelper, [&](const TPascalType* h) {
            for (std::size_t i = 0; i < tables.size() && found == nullptr; ++i)
                for (TAbsElement* e : namesakes[i]) {
                    const auto* nested = ElementAs<TAbsTypedElement>(e);
                    if (nested == nullptr || nested->Outer != h) continue;
                    if (tables[i].second == ekType && arity >= 0 && nested->GenericArity != arity) continue;
                    kind = tables[i].second;
                    found = e;
                    break;
                }
            return found != nullptr;
        });
        // Records the helper in force, not the ancestor helper h that holds the declaration, as
        // FindMember does.
        if (found != nullptr) FHelperReached = helper;
        return found != nullptr;
    });
    return found;
}

// A helper's ancestors are helpers; the walk ends at its first owner that is none (TObject).
const TPascalType* TCodeFinder::InheritedHelper(const TPascalType* helper) {
    // An element that is its own owner would be returned again and again without this test.
    if (helper == nullptr || helper->Owner == helper) return nullptr;
    const auto* base = ElementAs<TPascalType>(helper->Owner);
    return base != nullptr && base->HasAttribute(eaIsHelper) ? base : nullptr;
}

// Several helpers may exist for one type, and one is in force. Each gets a rank by where its
// module stands, and the highest wins. With two units in the interface clause and one in the
// implementation clause, helpers there rank 0, 1 and 2, and one declared in this module ranks
// above them all. Null when none can be seen from here.
const TPascalType* TCodeFinder::HelperInForce(const TAbsElement* type) const {
    const auto* helped = ElementAs<TPascalType>(type);
    if (helped == nullptr) return nullptr;
    const int interfaceCount = InterfaceUses != nullptr ? InterfaceUses->Count() : 0;
    // The rank of a helper's module: its place in the uses clauses, the module itself last.
    auto rank = [&](const TPascalType* helper) {
        if (!helper->HasSourceLocation()) return -1;
        const int module = helper->GetModuleIndex();
        // A number above any place in a uses clause.
        if (module == ModuleIndex) return 1 << 30;
        // A helper that another unit declares in its implementation cannot be seen from here.
        if (helper->GetScope() != esInterfaced) return -1;
        // Read from the end, and before the interface clause, so a unit listed more than once gets
        // its highest place. Adding interfaceCount puts each implementation entry above all of the
        // interface's.
        if (ImplementationUses != nullptr)
            for (int i = ImplementationUses->Count() - 1; i >= 0; --i)
                if (static_cast<int>(ImplementationUses->Object(i)) == module) return interfaceCount + i;
        if (InterfaceUses != nullptr)
            for (int i = interfaceCount - 1; i >= 0; --i)
                if (static_cast<int>(InterfaceUses->Object(i)) == module) return i;
        return -1;
    };
    const TPascalType* inForce = nullptr;
    int best = -1, steps = 0, interfaced = 0;
    // The list holds the last declared first: of one module's helpers the first met is in force.
    for (const TPascalType* h = helped->Helpers; h != nullptr && steps < 65536; h = h->NextHelper, ++steps) {
        const int r = rank(h);
        // Counts the helpers that come through the interface clause, whether or not they win.
        if (r >= 0 && r < interfaceCount) ++interfaced;
        // Strictly higher, so of two helpers with one rank the first met stays.
        if (r > best) {
            best = r;
            inForce = h;
        }
    }
    // With a rival the order of the units in the interface clause decides which helper is in
    // force, and that dependence is what gets noted. A helper from the implementation clause or
    // from this module has a rank of interfaceCount or more and is not recorded.
    const bool rivalled = interfaced > 1 || best < UnknownInterfaceEntry;
    if (NoteInterfaceReads && inForce != nullptr && best < interfaceCount && rivalled) InterfaceReads.push_back(inForce);
    return inForce;
}

// This overload takes a module number, not a type: true for the module itself and for any unit in
// either clause, without regard to which would win.
bool TCodeFinder::InScope(int module) const {
    if (module == ModuleIndex) return true;
    for (const TStringList* uses : {InterfaceUses, ImplementationUses})
        if (uses != nullptr)
            for (int i = 0; i < uses->Count(); ++i)
                if (static_cast<int>(uses->Object(i)) == module) return true;
    return false;
}

// Runs visit over the members of the given name in all helpers that the module can see, whatever
// type they help and whether they are in force or not. The visitor returns true to stop and false
// to go on, and the result tells whether it stopped.
template <typename Visit>
bool TCodeFinder::VisitHelperMembersInScope(const TPascalElements::TName& name, TKindSet kinds, Visit&& visit) {
    const int target = static_cast<int>(TargetVersion);
    for (const TMemberTable& m : MemberTables) {
        // The same three tests as in FindMember, so a table whose helper members do not count on
        // this target is not read here either.
        if (m.HelperFrom < 0 || target <= m.HelperFrom || !MemberTableSearched(m, kinds, target)) continue;
        TPascalElements* table = Context.Table(m.Slot);
        if (table == nullptr) continue;
        for (TAbsElement* e : table->Namesakes(name)) {
            const auto* base = ElementAs<TAbsBaseElement>(e);
            const TAbsBaseElement* helper = base ? base->Owner : nullptr;
            if (helper == nullptr || !helper->HasAttribute(eaIsHelper) || !e->HasSourceLocation() ||
                !InScope(e->GetModuleIndex()))
                continue;
            if (visit(e, m.Reported)) return true;
        }
    }
    // A helper's constants.
    if (TPascalElements* constants = kinds.Has(ekConstant) ? Context.Table(csConstants) : nullptr)
        for (TAbsElement* e : constants->Namesakes(name)) {
            // A nested constant has its helper in Outer, where a method or field has it in Owner,
            // so constants need a loop of their own.
            const auto* constant = ElementAs<TAbsTypedElement>(e);
            if (constant == nullptr || constant->Outer == nullptr || !constant->Outer->HasAttribute(eaIsHelper) ||
                !e->HasSourceLocation() || !InScope(e->GetModuleIndex()))
                continue;
            if (visit(e, ekConstant)) return true;
        }
    return false;
}

// Takes the first helper member of the name, without knowing that the helper applies to the type
// at hand. It serves for qualifiers with unknown ancestry, where the right helper cannot be worked
// out.
TAbsElement* TCodeFinder::FindHelperMemberInScope(const TPascalElements::TName& name, TKindSet kinds, int& kind) {
    // A miss is kept outside type bodies (a helper's members are declared in its body) until a helper
    // is declared or the pass ends.
    const bool keep = TypeBodies == nullptr || TypeBodies->empty();
    // Name and kinds are mixed into one number as the key. Two pairs may give the same key, so the
    // entry also holds the name and the kinds and both are compared. A collision costs a repeated
    // search and does not give a wrong answer.
    const std::uint64_t key = name.Hash ^ kinds.Bits * 0x9E3779B97F4A7C15ull;
    if (keep)
        if (const auto miss = FHelperMisses.find(key); miss != FHelperMisses.end() &&
                                                      miss->second.second == kinds.Bits &&
                                                      FastSameText(miss->second.first, name.Text))
            return nullptr;
    TAbsElement* found = nullptr;
    VisitHelperMembersInScope(name, kinds, [&](TAbsElement* e, int reported) {
        found = e;
        kind = reported;
        return true;
    });
    // Tells the caller that the match rests on the name alone. The flag is cleared at the start of
    // each FindIdentifier.
    if (found != nullptr) FHelperByName = true;
    else if (keep) FHelperMisses.insert_or_assign(key, std::pair(std::string(name.Text), kinds.Bits));
    return found;
}

// Whether any method of a class or record with this name has type parameters, looking at all such
// methods in the tables and not just at those in scope. It is a quick test of the name and says
// nothing about a particular type.
bool TCodeFinder::GenericMemberNamed(std::string_view name) {
    const TPascalElements::TName key(name);
    for (const int slot : {csMethodFunctions, csRecordFunctions, csMethodProcedures, csRecordProcedures})
        if (TPascalElements* table = Context.Table(slot))
            for (TAbsElement* e : table->Namesakes(key))
                if (const auto* m = ElementAs<TAbsBaseElement>(e); m != nullptr && m->GenericArity > 0) return true;
    return false;
}

// Lists the modules whose helpers have a member of the name, each once, in the order they are met.
// The list passed in is emptied first.
void TCodeFinder::HelperMemberModules(const TPascalElements::TName& name, TKindSet kinds, std::vector<int>& modules) {
    modules.clear();
    VisitHelperMembersInScope(name, kinds, [&](TAbsElement* e, int) {
        const int module = e->GetModuleIndex();
        if (std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
        // Returning false keeps the visit going, as every helper is wanted here and not the first.
        return false;
    });
}

// Finds a type this module declares directly inside outer. Types from other units, predefined
// types and types local to a routine are passed over, so the answer is a declaration of the source
// being read.
TAbsElement* TCodeFinder::FindNestedType(TPascalElements* table, std::string_view name, const TAbsElement* outer) {
    if (table == nullptr) return nullptr;
    for (TAbsElement* e : table->Namesakes(name)) {
        const auto* type = ElementAs<TPascalType>(e);
        if (type == nullptr || !type->HasSourceLocation() || type->GetModuleIndex() != ModuleIndex) continue;
        const int scope = type->GetScope();
        if ((scope == esInterfaced || scope == esGlobal) && type->HasAttribute(eaNestedType) && type->Outer == outer)
            return e;
    }
    return nullptr;
}

// Finds a class, object or record with methods that this module declares at unit level, as needed
// to match a name with its declaration. The arity is compared exactly, and -1 is no wildcard here:
// TBox is asked for with 0 and TBox<T> with 1.
TAbsElement* TCodeFinder::FindOwnObjectType(TPascalElements* table, std::string_view name, int arity) {
    if (table == nullptr) return nullptr;
    for (TAbsElement* e : table->Namesakes(name)) {
        const auto* type = ElementAs<TPascalType>(e);
        if (type == nullptr || !type->HasSourceLocation() || type->GetModuleIndex() != ModuleIndex) continue;
        const int scope = type->GetScope();
        // Only the full type kinds pass, so a forward declaration of the same name is skipped and
        // the search goes on to the class itself.
        const TTypeKind k = type->TypeKind;
        if ((scope == esInterfaced || scope == esGlobal) &&
            (k == tkClass || k == tkObject || k == tkRecordWithMethods) && type->GenericArity == arity &&
            !type->HasAttribute(eaNestedType))
            return e;
    }
    return nullptr;
}

// The module's own name comes before the uses clauses and the aliases. The result is a module
// number, or -1 for a name that stands for no unit.
int TCodeFinder::FindUnit(std::string_view name) const {
    if (OwnName != nullptr && !OwnName->empty() && FastSameText(*OwnName, name)) return ModuleIndex;
    return FindUnitFrom(name, 0);
}

namespace {

// FNV-1a over the letter-case folded bytes of a name.
constexpr std::uint64_t FoldedHashStart = 14695981039346656037ULL;
// Case is folded before the byte goes in, so SysUtils and SYSUTILS hash alike, as Pascal names
// must. The product wraps around in 64 bits, which unsigned arithmetic defines.
inline std::uint64_t FoldedHashStep(std::uint64_t hash, char c) {
    return (hash ^ FoldByte(static_cast<unsigned char>(c))) * 1099511628211ULL;
}

// The row of UnitNameParts' bits of first letters and lengths for a name of that first letter.
inline std::size_t UnitStartRow(std::string_view name) { return FoldByte(static_cast<unsigned char>(name[0])) & 63; }

}  // namespace

// A quick answer to whether a prefix may be a unit's name (UnitNamed) or the start of a longer
// dotted one (UnitContinues). Zero is certain; a set flag has to be confirmed by a real search.
// The bits are rebuilt when a source has changed and read otherwise.
unsigned TCodeFinder::UnitNameParts(std::string_view prefix) const {
    // The bits of the hashes of every name and every dotted prefix of one, kept until a list changes (a
    // uses clause read further) or the module does. A bit that another hash set only makes the caller
    // look further.
    const auto unchanged = [this](std::size_t i, const TStringList* list) {
        // Compares the address of the list and its length, so a list that grows or is swapped for
        // another is noticed. The entries themselves are not compared, and the lists have to
        // change in one of those two ways.
        return FUnitPrefixSources[i] == list && FUnitPrefixCounts[i] == (list != nullptr ? list->Items.size() : 0);
    };
    const bool same = unchanged(0, InterfaceUses) && unchanged(1, InterfaceUsesNames) &&
                      unchanged(2, ImplementationUses) && unchanged(3, ImplementationUsesNames) &&
                      unchanged(4, AliasNames) && FUnitPrefixSources[5] == OwnName &&
                      FUnitPrefixCounts[5] == (OwnName != nullptr ? OwnName->size() : 0);
    if (!same) {
        const TStringList* const lists[] = {InterfaceUses, InterfaceUsesNames, ImplementationUses,
                                            ImplementationUsesNames, AliasNames};
        // Bits cannot be taken out one by one, since several names may share one, so all three
        // sets are built anew.
        FUnitStartBits.fill(0);
        FUnitNameBits.fill(0);
        FUnitPrefixBits.fill(0);
        // Enters one unit name. For System.SysUtils the row of its first letter gets bits 6 and
        // 15, the lengths of the prefix and of the whole; the prefix set gets the hash of System,
        // and the name set that of the full name.
        const auto add = [this](std::string_view unit) {
            if (unit.empty()) return;
            std::uint64_t& starts = FUnitStartBits[UnitStartRow(unit)];
            std::uint64_t hash = FoldedHashStart;
            for (std::size_t i = 0; i < unit.size(); ++i) {
                if (unit[i] == '.') {
                    // Lengths of 63 and more share the last bit, which keeps the shift within the
                    // width of the word. The lookup below clamps in the same way, and the two have
                    // to agree.
                    starts |= std::uint64_t{1} << std::min<std::size_t>(i, 63);
                    // Taken before the dot is added to the hash, so it equals the hash of the
                    // prefix alone, which is what a caller's prefix is compared with.
                    SetUnitHashBit(FUnitPrefixBits, hash);
                }
                hash = FoldedHashStep(hash, unit[i]);
            }
            starts |= std::uint64_t{1} << std::min<std::size_t>(unit.size(), 63);
            SetUnitHashBit(FUnitNameBits, hash);
        };
        if (OwnName != nullptr) add(*OwnName);
        for (std::size_t i = 0; i < 5; ++i) {
            // What the next call compares with. The sixth place belongs to the module's own name,
            // with its length in place of a count.
            FUnitPrefixSources[i] = lists[i];
            FUnitPrefixCounts[i] = lists[i] != nullptr ? static_cast<std::size_t>(lists[i]->Count()) : 0;
            if (lists[i] != nullptr)
                for (int j = 0; j < lists[i]->Count(); ++j) add((*lists[i])[j]);
        }
        FUnitPrefixSources[5] = OwnName;
        FUnitPrefixCounts[5] = OwnName != nullptr ? OwnName->size() : 0;
    }
    // Most names before a dot share their first letter and length with no unit name or prefix.
    if (prefix.empty() || (FUnitStartBits[UnitStartRow(prefix)] >> std::min<std::size_t>(prefix.size(), 63) & 1) == 0)
        return 0;
    // Must be computed step by step as in add above, from the same start, or no prefix would ever
    // meet its bit.
    std::uint64_t hash = FoldedHashStart;
    for (const char c : prefix) hash = FoldedHashStep(hash, c);
    return (UnitHashBitSet(FUnitNameBits, hash) ? UnitNamed : 0u) |
           (UnitHashBitSet(FUnitPrefixBits, hash) ? UnitContinues : 0u);
}

// An alias chain is followed at most as many steps as there are aliases, so a cycle ends with -1.
TAbsElement* TCodeFinder::FindGenericParam(std::string_view name) const {
    if (GenericParams == nullptr) return nullptr;
    // The innermost declaration's parameters are at the end, so reading backwards lets T of a
    // generic method hide T of its class.
    for (auto p = GenericParams->rbegin(); p != GenericParams->rend(); ++p)
        if (FastSameText((*p)->Name, name)) return *p;
    return nullptr;
}

// Looks a name up in the interface clause, then in the implementation clause, and at last among
// the aliases, where it starts over with the alias's target. A unit in a clause thus comes before
// an alias of the same name. Callers begin with depth 0.
int TCodeFinder::FindUnitFrom(std::string_view name, int depth) const {
    // Tries the units of the clause first, and after all of them the second list of names, which
    // runs parallel to it by index. The second loop is bounded by both lengths, as the lists need
    // not be equally long.
    auto search = [name](const TStringList* uses, const TStringList* names) -> int {
        if (uses == nullptr) return -2;
        for (int i = 0; i < uses->Count(); ++i)
            if (FastSameText((*uses)[i], name)) return static_cast<int>(uses->Object(i));
        if (names != nullptr)
            for (int i = 0; i < names->Count() && i < uses->Count(); ++i)
                if (FastSameText((*names)[i], name)) return static_cast<int>(uses->Object(i));
        // A value of its own for not being listed. A unit that is listed with -1 as its number
        // must end the search with that number and not go on to the aliases.
        return -2;
    };
    int found = search(InterfaceUses, InterfaceUsesNames);
    if (found == -2) found = search(ImplementationUses, ImplementationUsesNames);
    if (found != -2) return found;
    // With two aliases that name each other, depths 0, 1 and 2 are followed and depth 3 ends with
    // -1.
    if (AliasNames == nullptr || AliasTargets == nullptr || depth > AliasNames->Count()) return -1;
    const int alias = AliasNames->IndexOf(name);
    // An alias without a target at the same index is treated as unknown.
    if (alias < 0 || alias >= AliasTargets->Count()) return -1;
    return FindUnitFrom((*AliasTargets)[alias], depth + 1);
}

}  // namespace vordin
