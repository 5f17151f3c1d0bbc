// Symbol tables of the elements of a run, and the parse context that holds them with the per-run lists.
#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PCodElem.h"
#include "PSrcLoc.h"
#include "PStrLoc.h"
#include "support/GAsmCode.h"
#include "support/GDynArr.h"
#include "support/GHash.h"
#include "support/StringList.h"

namespace vordin {

// Which tables of a parse context hold a name, one bit per table, by the name's folded hash: a lookup
// passes over a table whose bit is clear without reading the table. Names of one hash share their
// bits, which costs no more than reading the table.
class TNameDirectory {
public:
    void Add(std::uint64_t hash, std::uint64_t tables);
    std::uint64_t Tables(std::uint64_t hash) const {
        const TSlot* const entries = FSlots.data();
        const std::size_t mask = FSlots.size() - 1;
        for (std::size_t i = Home(hash);; i = (i + 1) & mask)
            if (entries[i].Tables == 0 || entries[i].Hash == hash) return entries[i].Tables;
    }

private:
    struct TSlot {
        std::uint64_t Hash = 0;
        std::uint64_t Tables = 0;  // 0: free
    };
    std::size_t Home(std::uint64_t hash) const {
        return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> FShift);
    }

    std::vector<TSlot> FSlots = std::vector<TSlot>(1024);
    std::size_t FUsed = 0;
    int FShift = 54;  // 64 - log2 of the slot count
};

// Where a plain name is looked up: whether the members of a class or record (its nested types and
// constants) are visible there without qualification.
class INestedScope {
public:
    virtual bool Sees(const TAbsElement* outer) const = 0;

protected:
    ~INestedScope() = default;
};

// Symbol table of one element kind. Every element gets n, its running number among the namesakes of
// the table (1, 2, 3, ...), written name*n below, and is appended to Items in order of addition.
// Lookups go through the namesakes.
// A table that owns its elements (DoesNotOwn clear when they are added) keeps them in an owning list
// of its own besides Items, so that clearing entries of Items and packing never loses one.
class TPascalElements {
    struct TNamesakeEntry;

public:
    // The namesakes of one name in running-number order, read by index so that elements added
    // during a walk are seen as FindNext would see them.
    class TNamesakes {
    public:
        struct TEnd {};
        class TIterator {
        public:
            TIterator(const std::vector<TAbsElement*>* list, std::size_t index) : FList(list), FIndex(index) {}
            TAbsElement* operator*() const { return (*FList)[FIndex]; }
            TIterator& operator++() {
                ++FIndex;
                return *this;
            }
            bool operator!=(TEnd) const { return FList != nullptr && FIndex < FList->size(); }

        private:
            const std::vector<TAbsElement*>* FList;
            std::size_t FIndex;
        };
        TNamesakes() : FEntry(nullptr) {}
        explicit TNamesakes(const TNamesakeEntry* entry) : FEntry(entry) {}
        TIterator begin() const { return {FEntry != nullptr ? &FEntry->Items : nullptr, 0}; }
        TEnd end() const { return {}; }
        std::size_t size() const { return FEntry != nullptr ? FEntry->Items.size() : 0; }
        TAbsElement* operator[](std::size_t index) const { return FEntry->Items[index]; }
        // The same for every TNamesakes of one name and table; null for a name without namesakes.
        const void* Id() const { return FEntry; }

    private:
        friend class TPascalElements;
        const TNamesakeEntry* FEntry;
    };

    // Hash of the name folded as FastSameText folds it.
    static std::uint64_t FoldHash(std::string_view name);
    // A name with its folded hash, made once to look the name up in many tables.
    struct TName {
        TName(std::string_view name) : Text(name), Hash(FoldHash(name)) {}
        std::string_view Text;
        std::uint64_t Hash;
    };

    TPascalElements();
    ~TPascalElements();
    TPascalElements(const TPascalElements&) = delete;
    TPascalElements& operator=(const TPascalElements&) = delete;

    // Set for tables filled from the element pools: such a table frees nothing.
    bool DoesNotOwn = false;
    // The directory this table enters its names in, with its own bit there; shared by the tables of
    // one parse context.
    void UseDirectory(std::shared_ptr<TNameDirectory> directory, std::uint64_t bit) {
        FDirectory = std::move(directory);
        FDirectoryBit = bit;
    }
    // False when no element of the name was ever added (a name the directory has no bit of this table
    // for); true does not say that one is held.
    bool MayHold(const TName& name) const {
        return FDirectory == nullptr || (FDirectory->Tables(name.Hash) & FDirectoryBit) != 0;
    }
    // The running number that FindNext tries next.
    int FindCounter = 1;
    // Scratch lists of the declaration lookups: namesakes of other modules and their module indexes.
    TDynArray<TAbsElement*> Candidates{64, 64};
    TDynArray<int> CandidateModules{64, 64};

    // Overload candidates of a member found first by a call, by that member: the positions among its
    // namesakes of the overloads with a related owner, for the namesakes read so far (Read). Owners and
    // directives of a member are final once its class is declared, so later calls read only the
    // namesakes added since.
    // Visible: the candidates of the last call, of VisibleCount arguments (those that take them, less
    // those a redeclaration hides), when Read namesakes were there. Positions: of a helper, of no owner
    // or in an owner loop, the overloads of every owner reached.
    struct TOverloadMemo {
        std::size_t Read = 0;
        int VisibleCount = -1;
        std::vector<std::uint32_t> Positions;
        std::vector<TAbsSubProg*> Visible;
    };
    std::unordered_map<const TAbsElement*, TOverloadMemo> OverloadMemos;
    // The members with the overload directive among the namesakes of one name (by TNamesakes::Id), for
    // the namesakes read so far: their positions, ascending, by Owner, and for the first AncestorsRead
    // namesakes by every owner on the walk of their Owner's owners (as AnyOwner walks it: only helpers
    // ask for those). Views: by owner and argument count, the overloads a call reaches from that owner
    // (its own, and its ancestors' that no nearer owner redeclares), checked when Read namesakes were
    // there, made from Own of the owner's overloads and the ancestor's view of BaseVersion.
    struct TOverloadOwners {
        struct TView {
            int Count = 0;
            std::size_t Read = 0, Own = 0;
            std::uint64_t Version = 0, BaseVersion = 0;
            std::vector<std::uint32_t> Positions;
        };
        std::size_t Read = 0, AncestorsRead = 0;
        std::uint64_t Versions = 0;
        std::unordered_map<const TAbsElement*, std::vector<std::uint32_t>> ByOwner, ByAncestor;
        std::unordered_map<const TAbsElement*, std::vector<TView>> Views;
    };
    std::unordered_map<const void*, TOverloadOwners> OverloadOwners;

    // Number of entries of Items.
    int Count() const { return FCount; }
    // Length of the item storage; it always exceeds Count.
    int Capacity() const { return static_cast<int>(FItems.size()); }
    std::span<TAbsElement* const> Items() const { return {FItems.data(), static_cast<std::size_t>(FCount)}; }
    // Entry index of Items; null outside 0..Count-1.
    TAbsElement* Item(int index) const;
    // Sets entry index of Items to null (Pack then removes it); the key and the element stay.
    void ClearItem(int index);
    // The first element of Items, in order, whose Owner is owner (not null) and that accept takes; a
    // table of many items keeps them by owner, so that only the owner's are read.
    template <typename Accept>
    TAbsElement* FirstOwnedItem(const TAbsElement* owner, Accept&& accept) const;

    // Enters the element under name*1 without looking for the key; a second namesake entered this way
    // hides the first. Later Add calls of the name go on from 2.
    void AddFirst(TAbsElement* element);
    // Enters the element under the first free running number of its name.
    void Add(TAbsElement* element);

    // The elements of name*1, name*2, ... without touching FindCounter.
    TNamesakes Namesakes(std::string_view name) const { return Namesakes(TName(name)); }
    TNamesakes Namesakes(const TName& name) const;
    // Appends the positions in Namesakes(name) of the namesakes declared in a module, ascending: a name
    // of many namesakes keeps them grouped by module (Relocated moves an element whose module changes).
    void AppendNamesakePositionsIn(const TName& name, int module, std::vector<std::uint32_t>& positions) const;
    // The same for namesakes already found (one lookup of the name for many modules); with interfacedOnly,
    // nothing for a module of many namesakes none of which is of interfaced scope.
    static void AppendNamesakePositionsIn(TNamesakes namesakes, int module, std::vector<std::uint32_t>& positions,
                                          bool interfacedOnly = false);
    // The first namesake in table order that accept takes among those declared in the modules (as
    // AppendNamesakePositionsIn knows them; a module listed twice is read once).
    template <typename Accept>
    static TAbsElement* FirstNamesakeInModules(TNamesakes namesakes, std::span<const int> modules, Accept&& accept);
    template <typename Accept>
    TAbsElement* FirstNamesakeInModules(const TName& name, std::span<const int> modules, Accept&& accept) const {
        return FirstNamesakeInModules(Namesakes(name), modules, std::forward<Accept>(accept));
    }
    // The first namesake in table order whose Owner is one of owners (a null owner owns nothing),
    // declared in one of the modules (any module when there are none), that accept takes. A name of
    // many namesakes keeps them by owner, so that only the owners' namesakes are read.
    template <typename Accept>
    static TAbsElement* FirstOwnedNamesake(TNamesakes namesakes, std::span<const TAbsElement* const> owners,
                                           std::span<const int> modules, Accept&& accept);

    // Moves the element in the module groups after its source location changed (oldModule: its
    // GetModuleIndex before).
    void Relocated(const TAbsElement* element, int oldModule);

    void ResetFind() { FindCounter = 1; }
    // Looks up name*FindCounter; on a hit the element, FindCounter + 1 and true.
    bool FindNext(std::string_view name, TAbsElement*& element);
    // The element of name*1 when it has no source location.
    bool FindPredefined(std::string_view name, TAbsElement*& element);
    // The first namesake without source location (predefined, or a name whose unit has no source).
    TAbsElement* FindWithoutSource(std::string_view name);

    // The declaration of a name as name resolution sees it: the own module's (or the filter module's),
    // then the interfaced ones of used units (implementation uses last to first, then interface uses
    // last to first), then a predefined one. Uses lists hold unit names with module indexes as objects;
    // argumentCount -1 accepts any routine. interfaceUseModule and implementationUseModule tell which
    // uses entry decided (-1 when none). With a scope, a nested type or constant counts only where
    // the scope sees its class. With a genericArity of 0 or more only a declaration of that many type
    // parameters is a candidate (TPair, TPair<T> and TPair<K, V> are three types), and a name without
    // source of any arity.
    TAbsElement* FindDeclaration(const TName& name, int ownModule, int moduleFilter,
                                 const TStringList* interfaceUses, const TStringList* implementationUses,
                                 bool searchUsedUnits, int argumentCount, int& interfaceUseModule,
                                 int& implementationUseModule, const INestedScope* scope = nullptr,
                                 int genericArity = -1);
    TAbsElement* FindDeclaration(std::string_view name, int ownModule, int moduleFilter,
                                 const TStringList* interfaceUses, const TStringList* implementationUses,
                                 bool searchUsedUnits, int argumentCount, int& interfaceUseModule,
                                 int& implementationUseModule) {
        return FindDeclaration(TName(name), ownModule, moduleFilter, interfaceUses, implementationUses,
                               searchUsedUnits, argumentCount, interfaceUseModule, implementationUseModule);
    }
    // The same for types of one type kind and generic arity, without the predefined fallback.
    TAbsElement* FindTypeDeclaration(std::string_view name, int typeKind, int ownModule, int moduleFilter,
                                     int genericArity, const TStringList* interfaceUses,
                                     const TStringList* implementationUses, bool searchUsedUnits,
                                     const INestedScope* scope = nullptr);
    // The first local routine of the own module declared "forward" and not implemented yet (routine
    // tables: elements keep the module they were added with).
    TAbsElement* FindForwardLocal(std::string_view name, int ownModule);
    // The first interfaced or global declaration of the own module; with unimplementedOnly only one
    // whose body has not been reached.
    TAbsElement* FindOpenGlobal(std::string_view name, int ownModule, bool unimplementedOnly);

    // Type kind of entry index (0 for an entry without one); its name (empty for none).
    TTypeKind GetTypeKindAt(int index) const;
    const std::string& GetNameAt(int index) const;

    // Removes the null entries of Items, keeping the order of the others; keys are not touched.
    void Pack();
    // Empties the table: keys, running numbers, items and the elements it owns.
    void Clear();

private:
    // The namesakes of one name, the name folded as FastSameText folds it.
    struct TModuleGroup {
        int Module = -1;
        std::vector<std::uint32_t> Positions;
        // The group's namesakes at table positions below this one are implemented (which they stay).
        std::uint32_t ImplementedBelow = 0;
        // How many namesakes with the interfaced scope bit were added (an element's scope is set when it
        // is made; a namesake replaced or moved away still counts).
        std::uint32_t Interfaced = 0;
        std::uint32_t Global = 0;  // the same with the global scope bit
    };
    // The positions of a list's elements by their Owner, ascending, for the first Read elements.
    // Owners are read at a lookup: an element's owner is set before the next lookup after it was added.
    struct TOwnerIndex {
        std::size_t Read = 0;
        std::unordered_map<const TAbsElement*, std::vector<std::uint32_t>> ByOwner;
        // The positions of owner's elements in the list; null when it owns none.
        const std::vector<std::uint32_t>* Positions(std::span<TAbsElement* const> list, const TAbsElement* owner);
    };
    struct TNamesakeEntry {
        std::string Name;
        std::vector<TAbsElement*> Items;
        // By module, in order of their first namesake; made once the name has GroupFrom namesakes.
        std::vector<TModuleGroup> Groups;
        // Group index by module (module, group), ascending; made once a name is declared in many modules.
        std::vector<std::pair<int, std::uint32_t>> GroupIndex;
        // By owner; made at the first owner lookup of a name of OwnersFrom namesakes.
        mutable std::unique_ptr<TOwnerIndex> Owners;
    };
    struct TNamesakeSlot {
        std::uint64_t Hash = 0;
        TNamesakeEntry* Entry = nullptr;  // null: free
    };

    void Append(TAbsElement* element);
    // The slot of the name's entry, or the free slot where it goes.
    std::size_t FindSlot(std::string_view name, std::uint64_t hash) const;
    TNamesakeEntry& NamesakeEntry(std::string_view name);
    const TNamesakeEntry* FindNamesakeEntry(const TName& name) const;
    static constexpr std::size_t GroupFrom = 8;
    static constexpr std::size_t OwnersFrom = 16;
    // The positions of the namesakes that owner owns, ascending; null when it owns none.
    static const std::vector<std::uint32_t>* OwnedPositions(const TNamesakeEntry& entry, const TAbsElement* owner);
    // The first element in table order at the positions of the lists (each ascending) that accept takes.
    template <typename Accept>
    static TAbsElement* FirstAtPositions(const TNamesakeEntry& entry,
                                         std::span<const std::vector<std::uint32_t>* const> lists, Accept&& accept);
    static TModuleGroup* FindGroup(const TNamesakeEntry& entry, int module);
    static void AddPosition(TNamesakeEntry& entry, int module, std::uint32_t position);
    static void GroupNamesakes(TNamesakeEntry& entry);
    void GrowNamesakeSlots();
    template <typename Accept>
    // The first namesake in table order declared in the module (-1: without source location) that
    // accept takes. With declaredOnly accept takes only an interfaced or global one, and a module whose
    // grouped namesakes are all local is not read.
    static TAbsElement* FirstNamesake(const TNamesakeEntry* entry, int module, Accept&& accept,
                                      bool declaredOnly = false);
    // The same among the namesakes not implemented; those implemented before the first one not
    // implemented are not read again.
    template <typename Accept>
    static TAbsElement* FirstUnimplementedNamesake(const TNamesakeEntry* entry, int module, Accept&& accept);
    template <typename Accept>
    TAbsElement* FindInModules(const TNamesakeEntry* entry, int ownModule, int moduleFilter,
                               const TStringList* interfaceUses, const TStringList* implementationUses,
                               bool searchUsedUnits, Accept&& accept, int& interfaceUseModule,
                               int& implementationUseModule);

    std::vector<TAbsElement*> FItems;
    int FCount = 0;
    // Items by owner; made at the first owner lookup of a table of OwnersFrom items, dropped by Pack.
    mutable std::unique_ptr<TOwnerIndex> FItemOwners;
    int FGrowMark = 63;
    std::vector<std::unique_ptr<TAbsElement>> FOwned;
    // The element of every key name*n at index n-1, per name; the next running number of a name is
    // the length of its list plus one. The entries never move; an open-addressing index of a power of
    // two slots, at most half of them used, finds them.
    std::deque<TNamesakeEntry> FNamesakes;
    std::vector<TNamesakeSlot> FNamesakeSlots;
    std::shared_ptr<TNameDirectory> FDirectory;
    std::uint64_t FDirectoryBit = 0;
    int FNamesakeShift = 58;  // 64 - log2 of the slot count
};

// A list of objects that it owns and frees, last to first, when it is destroyed; the class of the
// objects is known to those who append and read them.
class TOwnedObjectList {
public:
    TOwnedObjectList(int capacity, int delta) : FItems(capacity, delta) {}
    ~TOwnedObjectList();
    TOwnedObjectList(const TOwnedObjectList&) = delete;
    TOwnedObjectList& operator=(const TOwnedObjectList&) = delete;

    // An object made in the list's own storage, which holds many objects per block.
    template <typename T, typename... TArgs>
    T* Emplace(TArgs&&... args) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        T* p = new (Take(sizeof(T), alignof(T))) T(std::forward<TArgs>(args)...);
        FItems.Append(TEntry{p, [](void* q) { static_cast<T*>(q)->~T(); }});
        return p;
    }
    int Count() const { return FItems.Count; }
    // Entry index as the class it was appended as; null outside 0..Count-1.
    template <typename T>
    T* At(int index) const {
        return index >= 0 && index < FItems.Count ? static_cast<T*>(FItems[index].Object) : nullptr;
    }

private:
    struct TEntry {
        void* Object = nullptr;
        void (*Free)(void*) = nullptr;
    };
    void* Take(std::size_t size, std::size_t alignment);
    TDynArray<TEntry> FItems;
    std::vector<std::unique_ptr<std::byte[]>> FBlocks;  // storage of emplaced objects
    std::size_t FBlockUsed = 0;                          // bytes taken of the last block
};

// Identifiers written in another letter case than declared: read in the order of the text as written
// (case-insensitive), the later of equal texts first; each entry owns its location (tag 0) and element.
// Entries are appended; the order is made when the list is read.
struct TBadCase {
    TSourceLocation Location;
    TAbsElement* Element = nullptr;
};

class TBadCaseArray {
public:
    void Add(std::string_view name, const TSourceLocation& location, TAbsElement* element);
    int Count() const { return static_cast<int>(FEntries.size()); }
    const std::string& Name(int index) const { return FEntries[Ordered(index)].Name; }
    const TBadCase& Entry(int index) const { return FEntries[Ordered(index)].Case; }

private:
    struct TNamedCase {
        std::string Name;
        TBadCase Case;
    };
    std::size_t Ordered(int index) const;
    std::vector<TNamedCase> FEntries;     // in the order added
    mutable std::vector<int> FOrder;      // entry numbers in read order; covers the first FOrder.size() entries
};

// The run's raise names: a sorted list that ignores duplicates, whose new names wait in Pending until
// the list is read through the parse context (Strings); then they are entered as one by one sorted
// insertion would enter them.
class TRaiseNameList : public TStringList {
public:
    TRaiseNameList() {
        Sorted = true;
        Duplicates = TDuplicates::dupIgnore;
    }
    std::vector<TStringItem> Pending;
    void Flush();
};

// Slots of the parse context: 0 to 29 the symbol tables, 30 to 63 the per-run lists.
enum TContextSlot : int {
    csConstants = 0,
    csLabels = 1,
    csModules = 2,
    csFormObjects = 3,
    csTypes = 4,
    csMethodProcedures = 5,
    csMethodFunctions = 6,
    csClassOperators = 7,
    csRecordOperators = 8,
    csRecordProcedures = 9,
    csRecordFunctions = 10,
    csConstructors = 11,
    csDestructors = 12,
    csRecordConstructors = 13,
    csRecordDestructors = 14,
    csDispInterfaceMethods = 16,
    csInterfaceProcedures = 17,
    csInterfaceFunctions = 18,
    csVariables = 19,
    csRecordFields = 20,
    csClassFields = 21,
    csProperties = 22,
    csRecordProperties = 23,
    csParameters = 26,
    csProcedures = 27,
    csFunctions = 28,
    csModuleBlocks = 29,
    csLiterals = 32,                 // string and character literals
    csBooleanComparisons = 34,       // "=" followed by false or true
    csEmptyBlocks = 38,              // "end" right after "begin"
    csEmptyForBodies = 39,
    csEmptyBranches = 40,
    csEmptyWithBodies = 41,
    csEmptyRepeats = 42,
    csEmptyWhileBodies = 43,
    csCaseStructures = 46,
    csForStructures = 47,
    csIfStructures = 48,
    csRepeatStructures = 49,
    csTryStructures = 50,
    csWhileStructures = 51,
    csExits = 52,
    csRaises = 53,
    csRaiseNames = 54,               // "identifier;module;line", sorted, duplicates ignored
    csInterfaceForwards = 56,
    csEmptyParamLists = 57,
    csMultiWiths = 58,               // with statements with more than one target
    csBadCases = 61,
    csWithHits = 62,                 // elements found through a with target that are found without as well
    csWithHitLocations = 63,
};

inline constexpr int ContextSlotCount = 64;
inline constexpr int ContextTableCount = 30;
static_assert(ContextTableCount <= 64, "one directory bit per table");

// What a slot holds; slots of lists that nothing fills stay empty (skNone).
enum TContextSlotKind : std::uint8_t {
    skNone,
    skTable,
    skStringLocations,
    skLocations,
    skElements,
    skOwnedObjects,
    skStrings,
    skBadCases,
};

TContextSlotKind ContextSlotKind(int slot);
// True for the symbol tables that own their elements (labels, modules, interface and dispinterface
// routines, module blocks and the unused ones).
bool ContextTableOwns(int slot);

// 64 pointer slots, copied by value into every module, parser and finder; all copies share the
// containers, which CreateParseContext makes and FreeParseContext frees.
class TParseContext {
public:
    std::array<void*, ContextSlotCount> Slots{};

    // The container of a slot, or null when the slot holds another kind or nothing.
    TPascalElements* Table(int slot) const {
        // The first ContextTableCount slots are the tables.
        if (slot < 0 || slot >= ContextTableCount) return nullptr;
        return static_cast<TPascalElements*>(Slots[static_cast<std::size_t>(slot)]);
    }
    TSourceLocationArray* Locations(int slot) const;
    TStringSourceLocationArray* StringLocations(int slot) const;
    TDynArray<TAbsElement*>* Elements(int slot) const;
    TOwnedObjectList* Objects(int slot) const;
    // A string list; the raise names with their pending names entered.
    TStringList* Strings(int slot) const;
    // The raise names for adding to Pending.
    TRaiseNameList* RaiseNames() const;
    TBadCaseArray* BadCases() const;

    bool Empty() const;

private:
    void* SlotOf(int slot, TContextSlotKind kind) const;
};

template <typename Accept>
TAbsElement* TPascalElements::FirstNamesakeInModules(TNamesakes namesakes, std::span<const int> modules,
                                                     Accept&& accept) {
    const TNamesakeEntry* entry = namesakes.FEntry;
    if (entry == nullptr) return nullptr;
    if (entry->Groups.empty()) {
        for (TAbsElement* e : entry->Items)
            if (e != nullptr && std::find(modules.begin(), modules.end(), e->GetModuleIndex()) != modules.end() &&
                accept(e))
                return e;
        return nullptr;
    }
    std::array<const std::vector<std::uint32_t>*, 8> groups{};
    std::size_t count = 0;
    for (std::size_t k = 0; k < modules.size() && count < groups.size(); ++k) {
        const TModuleGroup* group = FindGroup(*entry, modules[k]);
        if (group == nullptr || group->Positions.empty()) continue;
        if (std::find(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(count), &group->Positions) ==
            groups.begin() + static_cast<std::ptrdiff_t>(count))
            groups[count++] = &group->Positions;
    }
    return FirstAtPositions(*entry, std::span(groups.data(), count), std::forward<Accept>(accept));
}

template <typename Accept>
TAbsElement* TPascalElements::FirstOwnedNamesake(TNamesakes namesakes, std::span<const TAbsElement* const> owners,
                                                 std::span<const int> modules, Accept&& accept) {
    const TNamesakeEntry* entry = namesakes.FEntry;
    if (entry == nullptr) return nullptr;
    auto declared = [modules](const TAbsElement* e) {
        return modules.empty() || std::find(modules.begin(), modules.end(), e->GetModuleIndex()) != modules.end();
    };
    if (entry->Items.size() < OwnersFrom) {
        for (TAbsElement* e : entry->Items) {
            const auto* base = ElementAs<TAbsBaseElement>(e);
            if (base != nullptr && base->Owner != nullptr &&
                std::find(owners.begin(), owners.end(), base->Owner) != owners.end() && declared(e) && accept(e))
                return e;
        }
        return nullptr;
    }
    std::array<const std::vector<std::uint32_t>*, 4> lists{};
    std::size_t count = 0;
    for (std::size_t k = 0; k < owners.size() && count < lists.size(); ++k)
        if (owners[k] != nullptr && std::find(owners.begin(), owners.begin() + static_cast<std::ptrdiff_t>(k),
                                              owners[k]) == owners.begin() + static_cast<std::ptrdiff_t>(k))
            if (const std::vector<std::uint32_t>* positions = OwnedPositions(*entry, owners[k]))
                lists[count++] = positions;
    // The index keeps the owner an element had when it was read; the owner is taken as it is now.
    const auto owned = [owners](const TAbsElement* e) {
        const auto* base = ElementAs<TAbsBaseElement>(e);
        return base != nullptr && std::find(owners.begin(), owners.end(), base->Owner) != owners.end();
    };
    return FirstAtPositions(*entry, std::span(lists.data(), count),
                            [&](TAbsElement* e) { return owned(e) && declared(e) && accept(e); });
}

template <typename Accept>
TAbsElement* TPascalElements::FirstOwnedItem(const TAbsElement* owner, Accept&& accept) const {
    if (owner == nullptr) return nullptr;
    const std::span<TAbsElement* const> items = Items();
    if (items.size() < OwnersFrom) {
        for (TAbsElement* e : items) {
            const auto* base = ElementAs<TAbsBaseElement>(e);
            if (base != nullptr && base->Owner == owner && accept(e)) return e;
        }
        return nullptr;
    }
    if (FItemOwners == nullptr) FItemOwners = std::make_unique<TOwnerIndex>();
    if (const std::vector<std::uint32_t>* positions = FItemOwners->Positions(items, owner))
        for (const std::uint32_t position : *positions)
            if (TAbsElement* e = items[position];
                e != nullptr && ElementAs<TAbsBaseElement>(e)->Owner == owner && accept(e))
                return e;
    return nullptr;
}

template <typename Accept>
TAbsElement* TPascalElements::FirstAtPositions(const TNamesakeEntry& entry,
                                               std::span<const std::vector<std::uint32_t>* const> lists,
                                               Accept&& accept) {
    // Merged by always taking the smallest next position.
    std::array<std::size_t, 8> next{};
    const std::size_t count = std::min(lists.size(), next.size());
    for (;;) {
        std::size_t best = count;
        for (std::size_t g = 0; g < count; ++g)
            if (next[g] < lists[g]->size() && (best == count || (*lists[g])[next[g]] < (*lists[best])[next[best]]))
                best = g;
        if (best == count) return nullptr;
        TAbsElement* e = entry.Items[(*lists[best])[next[best]++]];
        if (e != nullptr && accept(e)) return e;
    }
}

// Makes the 30 symbol tables and the per-run lists of a run; frees earlier ones first.
void CreateParseContext(TParseContext& context);
// Releases the run's data: resets the element pools first (pooled elements become cleared objects
// for the next run), then frees every slot; owning tables free their elements. Slots become null.
void FreeParseContext(TParseContext& context);

}  // namespace vordin
