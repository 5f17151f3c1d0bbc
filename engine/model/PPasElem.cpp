/*
 * Keeps the elements of a run in tables searched by name without regard to case, and builds and
 * frees the tables and lists that make up a parse context. A table holds an element both in a
 * plain list by number and under its name in an open-addressed hash table, where namesakes are
 * grouped by module once there are many. A lookup goes from the name's hash through a directory
 * shared by the tables, which rules out those lacking the name, to the name's entry and its module
 * group. CreateParseContext, the slot accessors and FreeParseContext all go by one table of slot
 * kinds, so the three must agree on it.
 */
#include "PPasElem.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "PObjPool.h"
#include "PUtilSub.h"
#include "platform/VordinError.h"
#include "support/GAsmCode.h"
#include "support/GString.h"

namespace vordin {

namespace {

// Gives 0 for an element that is not a TAbsBaseElement, so callers can compare scopes without a
// type check of their own.
int ScopeOf(const TAbsElement* e) {
    const auto* base = ElementAs<TAbsBaseElement>(e);
    return base != nullptr ? base->GetScope() : 0;
}

bool IsInterfacedOrGlobal(const TAbsElement* e) {
    const int scope = ScopeOf(e);
    return scope == esInterfaced || scope == esGlobal;
}

// An argumentCount of -1 means that the caller does not care about the count, so every element
// passes.
bool AcceptsArgumentCount(const TAbsElement* e, int argumentCount) {
    return argumentCount == -1 || ArgumentCountFits(e, argumentCount);
}

// The object value of a uses list entry is read as the module number of that unit, not as a
// pointer.
int ObjectModule(const TStringList& list, int index) { return static_cast<int>(list.Object(index)); }

// GetNameAt returns a reference, so its answer for a missing element has to be a string that
// outlives the call.
const std::string EmptyName;

}  // namespace

// --- TPascalElements

namespace {

// Folds each byte through FoldByte and puts it back at its own place in the word, so the order of
// the bytes still counts in the hash.
std::uint64_t FoldEachByte(std::uint64_t w) {
    std::uint64_t folded = 0;
    for (int shift = 0; shift < 64; shift += 8)
        folded |= std::uint64_t{FoldByte(static_cast<unsigned char>(w >> shift))} << shift;
    return folded;
}

// The hash key of eight bytes: the same for words that FoldByte folds alike. A word of ASCII bytes
// loses the case bit of every byte; FoldByte keeps bytes above 0x7F above it, so words with one go
// through the table in both names.
inline std::uint64_t FoldWord(std::uint64_t w) {
    // One byte above 0x7F is enough to send the whole word through the table, since clearing 0x20
    // is no case folding for such bytes.
    if ((w & 0x8080808080808080ull) != 0) return FoldEachByte(w);
    // Both 'a' (0x61) and 'A' (0x41) become 0x41. Unrelated characters can meet as well, such as
    // '@' (0x40) and '`' (0x60), so equal hashes never prove equal names and FindSlot still
    // compares the texts.
    return w & ~0x2020202020202020ull;
}

// The copy through memcpy allows any address, which the overlapping reads at the end of a name
// need. The value follows the byte order of the machine, so hashes built from it are for use
// within the process only.
std::uint64_t Load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

std::uint64_t Load32(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

std::uint64_t MixWord(std::uint64_t h, std::uint64_t w) {
    // The multiplication carries differences towards the high bits; the shift then brings the high
    // half down, so that the next word is mixed with all of them.
    h = (h ^ FoldWord(w)) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
}

// FastSameText, with a quick path for names equal byte for byte (the usual case once hashes match).
bool SameName(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* const pa = a.data();
    const char* const pb = b.data();
    bool same;
    if (n >= 8) {
        // The last eight bytes are compared first, then the words from the start. For 20 bytes
        // these are the words at 12, 0 and 8; bytes 12 to 15 are read twice, which saves a
        // separate loop for the remainder.
        same = Load64(pa + n - 8) == Load64(pb + n - 8);
        for (std::size_t i = 0; same && i + 8 < n; i += 8) same = Load64(pa + i) == Load64(pb + i);
    } else if (n >= 4) {
        same = Load32(pa) == Load32(pb) && Load32(pa + n - 4) == Load32(pb + n - 4);
    } else {
        same = std::memcmp(pa, pb, n) == 0;
    }
    // Names that differ in their bytes may still differ in case only, so a failed quick comparison
    // decides nothing and FastSameText has the last word.
    return same || FastSameText(a, b);
}

}  // namespace

// Eight bytes at a time; the last word may overlap the one before. The hash depends on the length
// and the folded bytes only.
std::uint64_t TPascalElements::FoldHash(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    // The length goes in first because short names can give the same word: "aa" and "aaa" both
    // read as three times 'a' below. Adding 1 keeps the start value of an empty name from being 0.
    std::uint64_t h = (n + 1) * 0x9E3779B97F4A7C15ull;
    if (n >= 8) {
        // For 20 bytes the loop takes the words at 0 and 8 and the last word starts at 12. For
        // exactly 8 bytes the loop does not run and the single word is read once.
        const char* const last = p + n - 8;
        for (; p < last; p += 8) h = MixWord(h, Load64(p));
        h = MixWord(h, Load64(last));
    } else if (n >= 4) {
        // Two halves cover 4 to 7 bytes by overlapping: a name of 5 bytes gives bytes 0 to 3 and
        // bytes 1 to 4.
        h = MixWord(h, Load32(p) | Load32(p + n - 4) << 32);
    } else if (n > 0) {
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
        // First, middle and last byte cover each length below 4: one byte is taken three times,
        // two bytes as 0, 1, 1 and three as 0, 1, 2.
        h = MixWord(h, byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    }
    return h * 0xC4CEB9FE1A85EC53ull;
}

// Notes that the tables whose bits are set in tables know a name of this hash. A slot with Tables
// 0 counts as free, so tables must not be 0. Only hashes are kept, so a set bit means that the
// name may be there, while a missing bit means that it is not.
void TNameDirectory::Add(std::uint64_t hash, std::uint64_t tables) {
    // At most half of the slots are filled, which keeps the probing short and makes sure that each
    // probe loop meets a free slot. The slot count must stay a power of two, as size - 1 serves as
    // the mask for wrapping round.
    if ((FUsed + 1) * 2 > FSlots.size()) {
        std::vector<TSlot> old(FSlots.size() * 2);
        old.swap(FSlots);
        // FShift has to go down with each doubling and before Home is called again, so that the
        // old slots are placed for the new size.
        --FShift;
        const std::size_t mask = FSlots.size() - 1;
        for (const TSlot& slot : old) {
            if (slot.Tables == 0) continue;
            std::size_t i = Home(slot.Hash);
            while (FSlots[i].Tables != 0) i = (i + 1) & mask;
            // Hashes in the old slots are all different, so the first free slot will do and no
            // comparison is needed.
            FSlots[i] = slot;
        }
    }
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = Home(hash);
    while (FSlots[i].Tables != 0 && FSlots[i].Hash != hash) i = (i + 1) & mask;
    if (FSlots[i].Tables == 0) {
        FSlots[i].Hash = hash;
        ++FUsed;
    }
    // A hash already present just gains the new table bits; FUsed counts different hashes, not
    // calls.
    FSlots[i].Tables |= tables;
}

TPascalElements::TPascalElements() : FItems(64, nullptr), FNamesakeSlots(64) {}

TPascalElements::~TPascalElements() {
    // Owned elements go last to first.
    while (!FOwned.empty()) FOwned.pop_back();
}

TAbsElement* TPascalElements::Item(int index) const {
    return index >= 0 && index < FCount ? FItems[static_cast<std::size_t>(index)] : nullptr;
}

// Leaves a hole instead of closing the gap, so the numbers of the other elements stay valid until
// Pack. The element is not deleted here and is still found by its name.
void TPascalElements::ClearItem(int index) {
    if (index >= 0 && index < FCount) FItems[static_cast<std::size_t>(index)] = nullptr;
}

void TPascalElements::Append(TAbsElement* element) {
    FItems[static_cast<std::size_t>(FCount)] = element;
    ++FCount;
    // Room is made ahead of need, so the store above finds a slot without a check of its own. When
    // the mark is reached at 126 elements, for example, the list grows to 190 slots and the next
    // mark is 189.
    if (FCount == FGrowMark) {
        FGrowMark = FCount + 63;
        FItems.resize(static_cast<std::size_t>(FCount) + 64, nullptr);
    }
    // DoesNotOwn is read at each element, so it has to be set before the first one is added. With
    // it set, the table only refers to its elements and something else, such as a pool, must keep
    // them alive.
    if (!DoesNotOwn) FOwned.emplace_back(element);
}

// Returns the slot that holds the name or, when the name is new, the free slot where it belongs;
// the caller tells them apart by Entry. The loop ends only because NamesakeEntry keeps at least
// half of the slots free.
std::size_t TPascalElements::FindSlot(std::string_view name, std::uint64_t hash) const {
    const TNamesakeSlot* const slots = FNamesakeSlots.data();
    const std::size_t mask = FNamesakeSlots.size() - 1;
    std::size_t i = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> FNamesakeShift);
    // Slots of other hashes are passed without a call; the names are compared only when hashes agree.
    for (;;) {
        while (slots[i].Entry != nullptr && slots[i].Hash != hash) i = (i + 1) & mask;
        if (slots[i].Entry == nullptr || SameName(slots[i].Entry->Name, name)) return i;
        // Same hash but another name: the search goes on behind it, as both names live in the same
        // probe chain.
        i = (i + 1) & mask;
    }
}

// Places every entry again by its stored hash, so no name is hashed twice. The shift must change
// before FindSlot is called, because FindSlot computes the starting slot of the enlarged table
// from it.
void TPascalElements::GrowNamesakeSlots() {
    std::vector<TNamesakeSlot> old(FNamesakeSlots.size() * 2);
    old.swap(FNamesakeSlots);
    --FNamesakeShift;
    for (const TNamesakeSlot& slot : old)
        if (slot.Entry != nullptr) FNamesakeSlots[FindSlot(slot.Entry->Name, slot.Hash)] = slot;
}

// Finds the entry of a name or creates an empty one, which keeps the spelling of the first element
// that brought the name.
TPascalElements::TNamesakeEntry& TPascalElements::NamesakeEntry(std::string_view name) {
    const std::uint64_t hash = FoldHash(name);
    std::size_t i = FindSlot(name, hash);
    if (FNamesakeSlots[i].Entry != nullptr) return *FNamesakeSlots[i].Entry;
    // With 64 slots the 32nd name still fits, and the 33rd doubles the table to 128. The slot
    // found before is then out of date and is looked up again.
    if ((FNamesakes.size() + 1) * 2 > FNamesakeSlots.size()) {
        GrowNamesakeSlots();
        i = FindSlot(name, hash);
    }
    TNamesakeEntry& entry = FNamesakes.emplace_back(TNamesakeEntry{std::string(name), {}, {}, {}, nullptr});
    // The slot stores the address of the entry, so FNamesakes must never move its entries when it
    // grows.
    FNamesakeSlots[i] = TNamesakeSlot{hash, &entry};
    if (FDirectory != nullptr) FDirectory->Add(hash, FDirectoryBit);
    return entry;
}

const TPascalElements::TNamesakeEntry* TPascalElements::FindNamesakeEntry(const TName& name) const {
    // The directory answers for names this table has never had, without touching its slots. This
    // holds only if every name went through NamesakeEntry after the directory was set.
    if (FDirectory != nullptr && (FDirectory->Tables(name.Hash) & FDirectoryBit) == 0) return nullptr;
    return FNamesakeSlots[FindSlot(name.Text, name.Hash)].Entry;
}

TPascalElements::TNamesakes TPascalElements::Namesakes(const TName& name) const {
    const TNamesakeEntry* entry = FindNamesakeEntry(name);
    return TNamesakes(entry);
}

// Returns the group of a module or nullptr. The pointer is good only until another group is added,
// since the groups lie in a vector. The constness is cast away because FirstUnimplementedNamesake
// moves a mark in the group while searching a const entry.
TPascalElements::TModuleGroup* TPascalElements::FindGroup(const TNamesakeEntry& entry, int module) {
    auto& groups = const_cast<std::vector<TModuleGroup>&>(entry.Groups);
    if (!entry.GroupIndex.empty()) {
        // The index is sorted by module and then by group number, so a pair with number 0 lands on
        // the module's entry whatever its group number is.
        const auto it = std::lower_bound(entry.GroupIndex.begin(), entry.GroupIndex.end(), std::pair(module, 0u));
        return it != entry.GroupIndex.end() && it->first == module ? &groups[it->second] : nullptr;
    }
    // A few groups are searched from the newest back, since recent modules are the ones still
    // being added to.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        if (it->Module == module) return &*it;
    return nullptr;
}

// Enters a position of entry.Items into the group of its module. The element must already stand at
// that position, with its scope attributes set: they are counted here, and searches for declared
// elements pass over a group whose counts are both 0.
void TPascalElements::AddPosition(TNamesakeEntry& entry, int module, std::uint32_t position) {
    // Namesakes mostly come module by module: the last group first.
    TModuleGroup* group = !entry.Groups.empty() && entry.Groups.back().Module == module ? &entry.Groups.back()
                                                                                       : FindGroup(entry, module);
    if (group == nullptr) {
        constexpr std::size_t IndexFrom = 8;  // groups searched one by one below this count
        entry.Groups.push_back(TModuleGroup{module, {}, 0});
        group = &entry.Groups.back();
        // The eighth group builds the index for all groups so far; from then on each new group is
        // inserted into it in order. Below eight the index stays empty, which tells FindGroup to
        // search one by one.
        if (entry.Groups.size() == IndexFrom) {
            for (std::size_t g = 0; g < entry.Groups.size(); ++g)
                entry.GroupIndex.emplace_back(entry.Groups[g].Module, static_cast<std::uint32_t>(g));
            std::sort(entry.GroupIndex.begin(), entry.GroupIndex.end());
        } else if (!entry.GroupIndex.empty()) {
            const std::pair added(module, static_cast<std::uint32_t>(entry.Groups.size() - 1));
            entry.GroupIndex.insert(std::lower_bound(entry.GroupIndex.begin(), entry.GroupIndex.end(), added), added);
        }
    }
    // Positions stay ascending: a new one is usually the last (not for the first namesake replaced by
    // AddFirst or an element moved to another module).
    group->ImplementedBelow = std::min(group->ImplementedBelow, position);
    if (entry.Items[position]->HasAttribute(esInterfaced)) ++group->Interfaced;
    if (entry.Items[position]->HasAttribute(esGlobal)) ++group->Global;
    if (group->Positions.empty() || group->Positions.back() < position)
        group->Positions.push_back(position);
    else
        group->Positions.insert(std::lower_bound(group->Positions.begin(), group->Positions.end(), position), position);
}

// Sorts all namesakes collected so far into groups, the first time the entry has enough of them.
// Null items get no position, but the others keep their place number in Items.
void TPascalElements::GroupNamesakes(TNamesakeEntry& entry) {
    for (std::size_t k = 0; k < entry.Items.size(); ++k)
        if (entry.Items[k] != nullptr) AddPosition(entry, entry.Items[k]->GetModuleIndex(), static_cast<std::uint32_t>(k));
}

const std::vector<std::uint32_t>* TPascalElements::TOwnerIndex::Positions(std::span<TAbsElement* const> list,
                                                                        const TAbsElement* owner) {
    // Reads only the items added since the last call, so repeated lookups do not scan the list
    // again. An item is read once: its Owner must be set by then, and replacing an item already
    // read calls for a new index, as AddFirst does.
    for (; Read < list.size(); ++Read) {
        const auto* base = ElementAs<TAbsBaseElement>(list[Read]);
        if (base != nullptr && base->Owner != nullptr) ByOwner[base->Owner].push_back(static_cast<std::uint32_t>(Read));
    }
    const auto it = ByOwner.find(owner);
    return it != ByOwner.end() ? &it->second : nullptr;
}

const std::vector<std::uint32_t>* TPascalElements::OwnedPositions(const TNamesakeEntry& entry,
                                                                 const TAbsElement* owner) {
    // Built at the first lookup by owner, so names never searched that way carry no index.
    if (entry.Owners == nullptr) entry.Owners = std::make_unique<TOwnerIndex>();
    return entry.Owners->Positions(entry.Items, owner);
}

void TPascalElements::AppendNamesakePositionsIn(const TName& name, int module,
                                                std::vector<std::uint32_t>& positions) const {
    AppendNamesakePositionsIn(TNamesakes(FindNamesakeEntry(name)), module, positions);
}

// Adds to positions without clearing it. With interfacedOnly a group without interfaced namesakes
// is left out, but otherwise all positions of the module are given, and an entry without groups
// ignores the flag; the caller still has to check the scope of each element.
void TPascalElements::AppendNamesakePositionsIn(TNamesakes namesakes, int module,
                                                std::vector<std::uint32_t>& positions, bool interfacedOnly) {
    const TNamesakeEntry* entry = namesakes.FEntry;
    if (entry == nullptr) return;
    if (entry->Groups.empty()) {
        for (std::size_t k = 0; k < entry->Items.size(); ++k)
            if (entry->Items[k] != nullptr && entry->Items[k]->GetModuleIndex() == module)
                positions.push_back(static_cast<std::uint32_t>(k));
        return;
    }
    const TModuleGroup* group = FindGroup(*entry, module);
    if (group != nullptr && (!interfacedOnly || group->Interfaced > 0))
        positions.insert(positions.end(), group->Positions.begin(), group->Positions.end());
}

// To be called after the element has got its new module, with the old one passed in. An entry
// without groups needs no update, because its searches ask each element for its module.
void TPascalElements::Relocated(const TAbsElement* element, int oldModule) {
    const int module = element->GetModuleIndex();
    auto* entry = const_cast<TNamesakeEntry*>(FindNamesakeEntry(TName(element->Name)));
    if (module == oldModule || entry == nullptr || entry->Groups.empty()) return;
    for (std::size_t k = 0; k < entry->Items.size(); ++k) {
        if (entry->Items[k] != element) continue;
        const auto position = static_cast<std::uint32_t>(k);
        if (TModuleGroup* old = FindGroup(*entry, oldModule)) {
            // The positions are ascending, so a binary search finds the one to remove; the check
            // for equality covers an old group that never held it.
            const auto it = std::lower_bound(old->Positions.begin(), old->Positions.end(), position);
            if (it != old->Positions.end() && *it == position) old->Positions.erase(it);
        }
        AddPosition(*entry, module, position);
    }
}

// Makes the element the first namesake of its name. An element that was first before can no longer
// be found by name, but it stays in the plain list and, if the table owns its elements, is still
// deleted with it.
void TPascalElements::AddFirst(TAbsElement* element) {
    TNamesakeEntry& entry = NamesakeEntry(element->Name);
    if (entry.Items.empty()) {
        entry.Items.push_back(element);
    } else {
        // The newer key name*1 hides the older one.
        if (!entry.Groups.empty())
            if (TModuleGroup* old = FindGroup(entry, entry.Items.front()->GetModuleIndex());
                old != nullptr && !old->Positions.empty() && old->Positions.front() == 0)
                old->Positions.erase(old->Positions.begin());
        entry.Items.front() = element;
        entry.Owners.reset();  // read again at the next owner lookup
    }
    if (!entry.Groups.empty()) AddPosition(entry, element->GetModuleIndex(), 0);
    Append(element);
}

void TPascalElements::Add(TAbsElement* element) {
    // Keys of one name run 1..k without gaps, so the next free number is the namesake count plus one.
    TNamesakeEntry& entry = NamesakeEntry(element->Name);
    std::vector<TAbsElement*>& namesakes = entry.Items;
    // The element goes into the list of namesakes first, because AddPosition and GroupNamesakes
    // read it from there.
    namesakes.push_back(element);
    if (!entry.Groups.empty())
        AddPosition(entry, element->GetModuleIndex(), static_cast<std::uint32_t>(namesakes.size() - 1));
    else if (namesakes.size() >= GroupFrom)
        GroupNamesakes(entry);
    Append(element);
}

// Steps through the namesakes by FindCounter, which counts from 1 and must be set back to 1 before
// a new name. With three namesakes the calls succeed at 1, 2 and 3 and fail at 4, leaving element
// and the counter as they are.
bool TPascalElements::FindNext(std::string_view name, TAbsElement*& element) {
    const TNamesakes namesakes = Namesakes(name);
    if (FindCounter < 1 || static_cast<std::size_t>(FindCounter) > namesakes.size()) return false;
    element = namesakes[static_cast<std::size_t>(FindCounter - 1)];
    ++FindCounter;
    return true;
}

// Looks at the first namesake only. If that one has a source location the answer is false, even
// when one without a location follows, and element is not changed.
bool TPascalElements::FindPredefined(std::string_view name, TAbsElement*& element) {
    const TNamesakes namesakes = Namesakes(name);
    if (namesakes.size() == 0) return false;
    TAbsElement* e = *namesakes.begin();
    if (e == nullptr || e->HasSourceLocation()) return false;
    element = e;
    return true;
}

template <typename Accept>
TAbsElement* TPascalElements::FirstNamesake(const TNamesakeEntry* entry, int module, Accept&& accept,
                                            bool declaredOnly) {
    // For grouped entries declaredOnly just skips a group that holds nothing interfaced or global.
    // The ungrouped path does not look at it, so accept must test the scope itself whenever it
    // matters.
    if (entry == nullptr) return nullptr;
    if (!entry->Groups.empty()) {
        // The group holds every namesake of the module, in table order.
        const TModuleGroup* group = FindGroup(*entry, module);
        if (group != nullptr && (!declaredOnly || group->Interfaced > 0 || group->Global > 0))
            for (const std::uint32_t position : group->Positions)
                if (TAbsElement* e = entry->Items[position]; e != nullptr && accept(e)) return e;
        return nullptr;
    }
    for (TAbsElement* e : entry->Items)
        if (e != nullptr && e->GetModuleIndex() == module && accept(e)) return e;
    return nullptr;
}

// Finds the first namesake of the module that is not implemented yet and that accept takes.
// ImplementedBelow spares it the implemented ones at the front: everything in the group below that
// position is known to be implemented, which relies on eaImplemented staying set once given.
template <typename Accept>
TAbsElement* TPascalElements::FirstUnimplementedNamesake(const TNamesakeEntry* entry, int module, Accept&& accept) {
    auto open = [&accept](const TAbsElement* e) { return !e->HasAttribute(eaImplemented) && accept(e); };
    if (entry == nullptr || entry->Groups.empty()) return FirstNamesake(entry, module, open);
    TModuleGroup* group = FindGroup(*entry, module);
    if (group == nullptr) return nullptr;
    bool implementedSoFar = true;
    for (auto it = std::lower_bound(group->Positions.begin(), group->Positions.end(), group->ImplementedBelow);
         it != group->Positions.end(); ++it) {
        const TAbsElement* e = entry->Items[*it];
        if (e != nullptr && e->HasAttribute(eaImplemented)) {
            // The mark moves only while no open namesake has been passed. With positions 2, 5 and
            // 9, of which 2 and 5 are implemented, it ends at 6 and the next search starts at 9.
            if (implementedSoFar) group->ImplementedBelow = *it + 1;
            continue;
        }
        implementedSoFar = false;
        if (e != nullptr && open(e)) return entry->Items[*it];
    }
    return nullptr;
}

template <typename Accept>
TAbsElement* TPascalElements::FindInModules(const TNamesakeEntry* entry, int ownModule, int moduleFilter,
                                            const TStringList* interfaceUses,
                                            const TStringList* implementationUses, bool searchUsedUnits,
                                            Accept&& accept, int& interfaceUseModule,
                                            int& implementationUseModule) {
    // Both results stay -1 unless a used unit supplies the element; then only the one for the
    // clause that named the unit is set.
    interfaceUseModule = -1;
    implementationUseModule = -1;
    auto declared = [&](TAbsElement* e) {
        return IsInterfacedOrGlobal(e) && e->HasSourceLocation() && accept(e);
    };
    // A module filter limits the search to that module; neither the own module nor the uses
    // clauses are tried after it.
    if (moduleFilter != -1) return FirstNamesake(entry, moduleFilter, declared, true);
    if (TAbsElement* own = FirstNamesake(entry, ownModule, declared, true)) return own;
    if (!searchUsedUnits || entry == nullptr) return nullptr;

    // The unit listed last wins; the implementation clause before the interface clause. A used unit's
    // candidate is its first interfaced namesake that accept takes.
    auto interfaced = [&](TAbsElement* e) {
        return ScopeOf(e) == esInterfaced && e->HasSourceLocation() && accept(e);
    };
    // The first used unit, last to first, whose candidate firstIn gives.
    auto pick = [&](const TStringList* uses, int& decided, auto& firstIn) -> TAbsElement* {
        if (uses == nullptr) return nullptr;
        // With A, B in the interface clause and C, D in the implementation clause, the units are
        // tried in the order D, C, B, A.
        for (int u = uses->Count() - 1; u >= 0; --u) {
            const int module = ObjectModule(*uses, u);
            // The own module has been searched already, and with wider rules, as its global
            // elements count too.
            if (module == ownModule) continue;
            if (TAbsElement* e = firstIn(module)) {
                decided = module;
                return e;
            }
        }
        return nullptr;
    };
    auto pickInUses = [&](auto&& firstIn) -> TAbsElement* {
        if (TAbsElement* found = pick(implementationUses, implementationUseModule, firstIn)) return found;
        return pick(interfaceUses, interfaceUseModule, firstIn);
    };
    const int useCount = (interfaceUses != nullptr ? interfaceUses->Count() : 0) +
                         (implementationUses != nullptr ? implementationUses->Count() : 0);
    // Both ways give the same element and differ in cost only. With 5 used units and 200
    // namesakes, five group lookups are cheaper than a pass over all namesakes; with few
    // namesakes, one pass that collects the candidates is enough.
    if (!entry->Groups.empty() && static_cast<std::size_t>(useCount) < entry->Items.size()) {
        // Many namesakes: each used unit's group is read.
        return pickInUses([&](int module) { return FirstNamesake(entry, module, interfaced); });
    }
    // The two lists keep their memory from call to call, so each search has to empty them first.
    // They run in parallel: CandidateModules[c] is the module of Candidates[c].
    Candidates.Count = 0;
    CandidateModules.Count = 0;
    for (TAbsElement* e : entry->Items) {
        if (e == nullptr || e->GetModuleIndex() == ownModule || !interfaced(e)) continue;
        Candidates.Append(e);
        CandidateModules.Append(e->GetModuleIndex());
    }
    if (Candidates.Count == 0) return nullptr;
    return pickInUses([&](int module) -> TAbsElement* {
        // Candidates are in table order, so the first match is the same namesake that the module's
        // group would give.
        for (int c = 0; c < Candidates.Count; ++c)
            if (CandidateModules[c] == module) return Candidates[c];
        return nullptr;
    });
}

namespace {

// A nested type or constant is a member of its class: outside the class's scope it is no candidate.
bool VisibleIn(const INestedScope* scope, const TAbsElement* e) {
    // Without a scope nothing is hidden; with one, only elements that have an Outer are checked
    // against it.
    if (scope == nullptr) return true;
    const auto* typed = ElementAs<TAbsTypedElement>(e);
    return typed == nullptr || typed->Outer == nullptr || scope->Sees(typed->Outer);
}

}  // namespace

// Tries the declared elements first and falls back to one without source location. A negative
// genericArity takes any arity and an argumentCount of -1 any count. The fallback tests neither
// arguments nor nesting.
TAbsElement* TPascalElements::FindDeclaration(const TName& name, int ownModule, int moduleFilter,
                                              const TStringList* interfaceUses,
                                              const TStringList* implementationUses, bool searchUsedUnits,
                                              int argumentCount, int& interfaceUseModule,
                                              int& implementationUseModule, const INestedScope* scope,
                                              int genericArity) {
    // A generic type is named by its name and arity: TPair, TPair<T> and TPair<K, V> are three names.
    auto ofArity = [genericArity](const TAbsElement* e) {
        const auto* b = ElementAs<TAbsBaseElement>(e);
        return genericArity < 0 || b == nullptr || b->GenericArity == genericArity;
    };
    auto accept = [argumentCount, scope, &ofArity](const TAbsElement* e) {
        return ofArity(e) && AcceptsArgumentCount(e, argumentCount) && VisibleIn(scope, e);
    };
    const TNamesakeEntry* entry = FindNamesakeEntry(name);
    if (TAbsElement* found = FindInModules(entry, ownModule, moduleFilter, interfaceUses, implementationUses,
                                           searchUsedUnits, accept, interfaceUseModule, implementationUseModule))
        return found;
    interfaceUseModule = implementationUseModule = -1;
    // A predefined one: module -1 is that of every namesake without source location. A name whose unit
    // has no source may be of any arity.
    return FirstNamesake(entry, -1, [&ofArity](const TAbsElement* e) {
        return ofArity(e) || e->StartLocation.Module != PredefinedModule;
    });
}

TAbsElement* TPascalElements::FindWithoutSource(std::string_view name) {
    // Module -1 is that of every namesake without source location.
    return FirstNamesake(FindNamesakeEntry(TName(name)), -1, [](const TAbsElement*) { return true; });
}

// Here the arity must match exactly; there is no value for any arity as in FindDeclaration. Which
// uses clause led to the type is found out but not passed on.
TAbsElement* TPascalElements::FindTypeDeclaration(std::string_view name, int typeKind, int ownModule,
                                                  int moduleFilter, int genericArity,
                                                  const TStringList* interfaceUses,
                                                  const TStringList* implementationUses, bool searchUsedUnits,
                                                  const INestedScope* scope) {
    auto accept = [typeKind, genericArity, scope](const TAbsElement* e) {
        const auto* typed = ElementAs<TAbsTypedElement>(e);
        if (typed == nullptr || typed->GenericArity != genericArity || !VisibleIn(scope, e)) return false;
        if (typed->TypeKind == typeKind) return true;
        // An alias of a type without source (TBase = TComponent, its unit not found) has no kind to tell.
        if (typed->TypeKind != tkSimple) return false;
        const TAbsBaseElement* aliased = AliasedType(const_cast<TAbsTypedElement*>(typed));
        // An alias counts as a match for any typeKind only if its target is known, is not the
        // alias itself and has no source location.
        return aliased != nullptr && aliased != typed && !aliased->HasSourceLocation();
    };
    int interfaceUseModule = -1, implementationUseModule = -1;
    return FindInModules(FindNamesakeEntry(name), ownModule, moduleFilter, interfaceUses, implementationUses,
                         searchUsedUnits, accept, interfaceUseModule, implementationUseModule);
}

// Finds the forward declaration of a local routine that still waits for its body. Implemented ones
// are left out, so several forwards of one name are met one after another as their bodies arrive.
TAbsElement* TPascalElements::FindForwardLocal(std::string_view name, int ownModule) {
    return FirstUnimplementedNamesake(FindNamesakeEntry(name), ownModule, [](const TAbsElement* e) {
        return e->HasDirective(drForward) && e->HasSourceLocation() && ScopeOf(e) == esLocal;
    });
}

// Searches the own module only. With unimplementedOnly, routines that already have their body are
// passed over; without it, the first interfaced or global namesake is taken either way.
TAbsElement* TPascalElements::FindOpenGlobal(std::string_view name, int ownModule, bool unimplementedOnly) {
    auto accept = [](const TAbsElement* e) { return e->HasSourceLocation() && IsInterfacedOrGlobal(e); };
    const TNamesakeEntry* entry = FindNamesakeEntry(name);
    return unimplementedOnly ? FirstUnimplementedNamesake(entry, ownModule, accept)
                             : FirstNamesake(entry, ownModule, accept);
}

// An index out of range, a cleared item and an element without a type all give tkSimple, so the
// result alone does not prove that there is an element.
TTypeKind TPascalElements::GetTypeKindAt(int index) const {
    const auto* typed = ElementAs<TAbsTypedElement>(Item(index));
    return typed != nullptr ? typed->TypeKind : tkSimple;
}

const std::string& TPascalElements::GetNameAt(int index) const {
    const TAbsElement* e = Item(index);
    return e != nullptr ? e->Name : EmptyName;
}

// Closes the holes left by ClearItem and keeps the order of the rest: A, null, B becomes A, B with
// a count of 2. Element numbers kept elsewhere are out of date afterwards. The entries by name
// hold their own pointers and are not changed.
void TPascalElements::Pack() {
    int kept = 0;
    for (int i = 0; i < FCount; ++i)
        if (TAbsElement* e = FItems[static_cast<std::size_t>(i)]) FItems[static_cast<std::size_t>(kept++)] = e;
    std::fill(FItems.begin() + kept, FItems.begin() + FCount, nullptr);
    FCount = kept;
    FItemOwners.reset();
}

// Empties the table for reuse but keeps the size of its lists, so FGrowMark and the slot shift
// still fit. The directory bits of the old names stay set; they cost a lookup that finds nothing.
// Owned elements are deleted last, when nothing in the table refers to them any more.
void TPascalElements::Clear() {
    FNamesakes.clear();
    FItemOwners.reset();
    OverloadMemos.clear();
    OverloadOwners.clear();
    std::fill(FNamesakeSlots.begin(), FNamesakeSlots.end(), TNamesakeSlot{});
    std::fill(FItems.begin(), FItems.end(), nullptr);
    FCount = 0;
    FindCounter = 1;
    Candidates.Count = 0;
    CandidateModules.Count = 0;
    while (!FOwned.empty()) FOwned.pop_back();
}

// --- TOwnedObjectList

TOwnedObjectList::~TOwnedObjectList() {
    // Runs before the members are destroyed, so the memory blocks given out by Take still exist
    // while each object is freed.
    for (int i = FItems.Count - 1; i >= 0; --i) FItems[i].Free(FItems[i].Object);
}

void* TOwnedObjectList::Take(std::size_t size, std::size_t alignment) {
    constexpr std::size_t BlockSize = 8192;
    // Rounds the used size up to the alignment: 13 bytes used and an alignment of 8 give offset
    // 16. Only the offset is aligned, so the alignment must not exceed what new gives to the block
    // itself.
    std::size_t at = (FBlockUsed + alignment - 1) / alignment * alignment;
    // A request that does not fit starts a new block and leaves the rest of the old one unused. At
    // offset 8184, 24 bytes would end at 8208, beyond 8192. A request above 8192 gets a block of
    // its own size, and the next call opens another.
    if (FBlocks.empty() || at + size > BlockSize) {
        FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(std::max(size, BlockSize)));
        at = 0;
    }
    FBlockUsed = at + size;
    return FBlocks.back().get() + at;
}

// --- TBadCaseArray

void TBadCaseArray::Add(std::string_view name, const TSourceLocation& location, TAbsElement* element) {
    TSourceLocation at = location;
    at.Tag = 0;
    // Entries stay in the order of adding; sorting waits until Ordered is called.
    FEntries.push_back(TNamedCase{std::string(name), TBadCase{at, element}});
}

// Turns a rank in sorted order into the index of the entry. With the names b, a, B added in this
// order, ranks 0, 1 and 2 give the entries 1, 2 and 0.
std::size_t TBadCaseArray::Ordered(int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    if (FOrder.size() < FEntries.size()) {
        // Text order, the later entry first among equal texts: the order a sorted insertion gives.
        const auto before = [this](int a, int b) {
            const int c = AnsiCompareText(FEntries[static_cast<std::size_t>(a)].Name,
                                          FEntries[static_cast<std::size_t>(b)].Name);
            return c < 0 || (c == 0 && a > b);
        };
        const auto sortedEnd = static_cast<std::ptrdiff_t>(FOrder.size());
        // Only entries added since the last call are sorted, then merged with the rest. With 5
        // ordered and 8 present, the indexes 5, 6 and 7 are appended and sorted among themselves
        // before the merge.
        for (int i = static_cast<int>(FOrder.size()); i < Count(); ++i) FOrder.push_back(i);
        std::sort(FOrder.begin() + sortedEnd, FOrder.end(), before);
        std::inplace_merge(FOrder.begin(), FOrder.begin() + sortedEnd, FOrder.end(), before);
    }
    return static_cast<std::size_t>(FOrder[static_cast<std::size_t>(index)]);
}

// --- TRaiseNameList

void TRaiseNameList::Flush() {
    // Moves the collected names into the sorted list in one go, which saves an insertion for each
    // name.
    if (Pending.empty()) return;
    const auto before = [](const TStringItem& a, const TStringItem& b) { return AnsiCompareText(a.Text, b.Text) < 0; };
    // The first of equal names stays, as the list ignores later duplicates.
    std::stable_sort(Pending.begin(), Pending.end(), before);
    Pending.erase(std::unique(Pending.begin(), Pending.end(),
                              [](const TStringItem& a, const TStringItem& b) { return AnsiCompareText(a.Text, b.Text) == 0; }),
                  Pending.end());
    // Names already in the list are dropped before anything is inserted, because Find needs the
    // items in sorted order, which the insertion at the end breaks until the merge.
    std::erase_if(Pending, [this](const TStringItem& item) {
        int index = 0;
        return Find(item.Text, index);
    });
    const auto sorted = static_cast<std::ptrdiff_t>(Items.size());
    Items.insert(Items.end(), std::make_move_iterator(Pending.begin()), std::make_move_iterator(Pending.end()));
    std::inplace_merge(Items.begin(), Items.begin() + sorted, Items.end(), before);
    Pending.clear();
}

// --- TParseContext

namespace {

// Decides what kind of object each slot holds. Creation, access and deletion all cast the untyped
// slot pointer by this kind, so a changed kind needs matching cases in CreateParseContext and
// FreeParseContext.
constexpr std::array<TContextSlotKind, ContextSlotCount> MakeSlotKinds() {
    std::array<TContextSlotKind, ContextSlotCount> kinds{};
    for (int s = 0; s < ContextTableCount; ++s) kinds[static_cast<std::size_t>(s)] = skTable;
    kinds[csLiterals] = skStringLocations;
    for (int s : {csBooleanComparisons, csEmptyBlocks, csEmptyForBodies, csEmptyBranches, csEmptyWithBodies,
                  csEmptyRepeats, csEmptyWhileBodies, csExits, csRaises, csInterfaceForwards, csEmptyParamLists,
                  csMultiWiths, csWithHitLocations})
        kinds[static_cast<std::size_t>(s)] = skLocations;
    // Takes in all slots from csCaseStructures to csWhileStructures, so the constants in between
    // must all stand for lists of owned objects.
    for (int s = csCaseStructures; s <= csWhileStructures; ++s) kinds[static_cast<std::size_t>(s)] = skOwnedObjects;
    kinds[csRaiseNames] = skStrings;
    kinds[csBadCases] = skBadCases;
    kinds[csWithHits] = skElements;
    return kinds;
}

constexpr std::array<TContextSlotKind, ContextSlotCount> SlotKinds = MakeSlotKinds();

}  // namespace

TContextSlotKind ContextSlotKind(int slot) {
    return slot >= 0 && slot < ContextSlotCount ? SlotKinds[static_cast<std::size_t>(slot)] : skNone;
}

// Tells which tables delete their elements. A table that is given pooled elements must answer
// false here, since the pools keep those objects for the next run.
bool ContextTableOwns(int slot) {
    switch (slot) {
        case csLabels:
        case csModules:
        case 15:
        case csDispInterfaceMethods:
        case csInterfaceProcedures:
        case csInterfaceFunctions:
        case 24:
        case 25:
        case csModuleBlocks:
            return true;
        default:
            return false;
    }
}

// Gives nullptr for a slot of another kind or a number out of range, so the accessors below never
// cast a pointer to the wrong type.
void* TParseContext::SlotOf(int slot, TContextSlotKind kind) const {
    return ContextSlotKind(slot) == kind ? Slots[static_cast<std::size_t>(slot)] : nullptr;
}

TSourceLocationArray* TParseContext::Locations(int slot) const {
    return static_cast<TSourceLocationArray*>(SlotOf(slot, skLocations));
}
TStringSourceLocationArray* TParseContext::StringLocations(int slot) const {
    return static_cast<TStringSourceLocationArray*>(SlotOf(slot, skStringLocations));
}
TDynArray<TAbsElement*>* TParseContext::Elements(int slot) const {
    return static_cast<TDynArray<TAbsElement*>*>(SlotOf(slot, skElements));
}
TOwnedObjectList* TParseContext::Objects(int slot) const {
    return static_cast<TOwnedObjectList*>(SlotOf(slot, skOwnedObjects));
}
TStringList* TParseContext::Strings(int slot) const {
    // Pending names are merged in first, so a reader sees the list sorted and complete.
    if (slot == csRaiseNames) {
        TRaiseNameList* names = RaiseNames();
        if (names != nullptr) names->Flush();
        return names;
    }
    return static_cast<TStringList*>(SlotOf(slot, skStrings));
}
// Hands out the list without flushing it, so names just added may still wait in Pending; readers
// go through Strings.
TRaiseNameList* TParseContext::RaiseNames() const {
    return static_cast<TRaiseNameList*>(SlotOf(csRaiseNames, skStrings));
}
TBadCaseArray* TParseContext::BadCases() const { return static_cast<TBadCaseArray*>(SlotOf(csBadCases, skBadCases)); }

bool TParseContext::Empty() const {
    return std::all_of(Slots.begin(), Slots.end(), [](void* p) { return p == nullptr; });
}

void CreateParseContext(TParseContext& context) {
    // A context in use is freed first, which also clears every pooled element handed out so far.
    if (!context.Empty()) FreeParseContext(context);
    try {
        // One directory serves all tables of the context and is shared by them, so it lives as
        // long as the last table that uses it.
        const auto directory = std::make_shared<TNameDirectory>();
        for (int s = 0; s < ContextSlotCount; ++s) {
            void*& slot = context.Slots[static_cast<std::size_t>(s)];
            switch (ContextSlotKind(s)) {
                case skTable: {
                    auto* table = new TPascalElements();
                    table->DoesNotOwn = !ContextTableOwns(s);
                    // Each table gets the bit of its slot number, slot 3 for example the value 8,
                    // so table slots must stay below 64. The table is still empty here, so no name
                    // can miss the directory.
                    table->UseDirectory(directory, std::uint64_t{1} << s);
                    slot = table;
                    break;
                }
                case skStringLocations:
                    slot = new TStringSourceLocationArray(false);
                    break;
                case skLocations:
                    slot = s == csWithHitLocations ? new TSourceLocationArray(8, 8) : new TSourceLocationArray(64, 64);
                    break;
                case skElements:
                    slot = new TDynArray<TAbsElement*>(8, 8);
                    break;
                case skOwnedObjects:
                    slot = new TOwnedObjectList(64, 64);
                    break;
                case skStrings:
                    slot = new TRaiseNameList();
                    break;
                case skBadCases:
                    slot = new TBadCaseArray();
                    break;
                case skNone:
                    break;
            }
        }
    } catch (...) {
        // Slots not reached yet are null and are skipped, so a half-built context can be taken
        // down the same way as a full one.
        FreeParseContext(context);
        throw;
    }
}

// The pools belong to the whole process, so freeing one context clears the pooled elements of any
// other context too. The pools are reset even if all slots are empty.
void FreeParseContext(TParseContext& context) {
    // The pooled elements become cleared objects for the next run before the tables go.
    ResetPools();
    for (int s = 0; s < ContextSlotCount; ++s) {
        void*& slot = context.Slots[static_cast<std::size_t>(s)];
        if (slot == nullptr) continue;
        switch (ContextSlotKind(s)) {
            case skTable:
                // Deleting through the real type is what runs the destructor; each case must name
                // the type that CreateParseContext built for this kind.
                delete static_cast<TPascalElements*>(slot);
                break;
            case skStringLocations:
                delete static_cast<TStringSourceLocationArray*>(slot);
                break;
            case skLocations:
                delete static_cast<TSourceLocationArray*>(slot);
                break;
            case skElements:
                delete static_cast<TDynArray<TAbsElement*>*>(slot);
                break;
            case skOwnedObjects:
                delete static_cast<TOwnedObjectList*>(slot);
                break;
            case skStrings:
                delete static_cast<TRaiseNameList*>(slot);
                break;
            case skBadCases:
                delete static_cast<TBadCaseArray*>(slot);
                break;
            case skNone:
                break;
        }
        // With the slot back at null, Empty becomes true again and another call finds nothing to
        // delete.
        slot = nullptr;
    }
}

}  // namespace vordin
