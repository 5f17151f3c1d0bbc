/*
 * Checks the element table, which keys Pascal elements by name and number, and the parse context
 * that creates, hands out and frees such tables along with other lists. Elements go in through Add
 * or AddFirst, and the tests then read them back by number, by a FindNext walk, and through
 * lookups that choose among equal names by module, scope, owner, argument count or kind. Names
 * compare without regard to case, and numbers start at 1 in each table. Several tests repeat a
 * lookup after a change, because an answer prepared for many namesakes must not outlive a later
 * Add, AddFirst, Relocated or Clear. Elements belong to the table unless DoesNotOwn is set, so
 * each test either allocates them for the table or sets that flag before adding its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PObjPool.h"
#include "PPasElem.h"
#include "platform/TextFold.h"

using namespace vordin;

namespace {

// The module is narrowed to 16 bits, so test modules have to stay in that range. The leading tag
// stays 0.
constexpr TSourceLocation At(int module, int line) {
    return TSourceLocation{0, static_cast<std::int16_t>(module), line};
}
// The line is one above the smallest 32-bit value, and the module is the mark that lookups take
// for predefined.
constexpr TSourceLocation PredefinedAt{0, PredefinedModule, -2147483647};

// name*n of the element in the table, or "" when it holds it under none.
std::string KeyOf(TPascalElements& table, const TAbsElement* e) {
    // Elements are compared by address, so a namesake that AddFirst has pushed out of its number
    // gives "". Positions count from 0 and key numbers from 1, hence the i + 1. The name keeps the
    // element's own spelling, which is why the second of Foo and foo reads "foo*2".
    const TPascalElements::TNamesakes namesakes = table.Namesakes(e->Name);
    for (std::size_t i = 0; i < namesakes.size(); ++i)
        if (namesakes[i] == e) return e->Name + "*" + std::to_string(i + 1);
    return {};
}

// The position of the search lives in the table, not in the caller, so ResetFind must come before
// the first FindNext. A second walk on the same table in the middle of this one would disturb it.
std::vector<TAbsElement*> Walk(TPascalElements& table, std::string_view name) {
    std::vector<TAbsElement*> found;
    table.ResetFind();
    TAbsElement* e = nullptr;
    while (table.FindNext(name, e)) found.push_back(e);
    return found;
}

// A procedure owned by the table it is added to.
TPascalProcedure* Proc(TPascalElements& table, std::string_view name, int scope, TSourceLocation at) {
    // The table takes over the bare pointer, so this helper suits owning tables only; with
    // DoesNotOwn set nothing would free the procedure.
    auto* p = new TPascalProcedure(name, scope, at);
    table.Add(p);
    return p;
}

// The number stored with each entry is the module that the lookups compare; the text is only a
// label. Uses({9, 3}) gives U9 with 9, then U3 with 3, and the order matters because later entries
// win.
TStringList Uses(std::initializer_list<int> modules) {
    TStringList list;
    for (int m : modules) list.Add("U" + std::to_string(m), m);
    return list;
}

}  // namespace

TEST(PascalElements, NamesakesAreNumberedInOrderOfAddition) {
    TPascalElements table;
    TPascalProcedure* a = Proc(table, "Foo", esGlobal, At(0, 1));
    TPascalProcedure* b = Proc(table, "foo", esGlobal, At(0, 2));
    TPascalProcedure* c = Proc(table, "FOO", esGlobal, At(0, 3));
    Proc(table, "Bar", esGlobal, At(0, 4));
    EXPECT_EQ(KeyOf(table, a), "Foo*1");
    EXPECT_EQ(KeyOf(table, b), "foo*2");
    EXPECT_EQ(KeyOf(table, c), "FOO*3");
    EXPECT_EQ(Walk(table, "fOO"), (std::vector<TAbsElement*>{a, b, c}));
    // The walk hit numbers 1, 2 and 3 and then failed on number 4, so the counter rests on 4.
    EXPECT_EQ(table.FindCounter, 4);  // a miss leaves the counter
    EXPECT_EQ(table.Count(), 4);
    EXPECT_TRUE(Walk(table, "Baz").empty());
}

TEST(PascalElements, ManyNamesakesKeepGaplessNumbers) {
    TPascalElements table;
    // The unique_ptrs own the elements, and an owning table would free them a second time. The
    // vector is declared after the table and so is destroyed first, which leaves the table with
    // dangling pointers that it must not follow in its destructor.
    table.DoesNotOwn = true;
    std::vector<std::unique_ptr<TPascalParameter>> senders;
    for (int i = 0; i < 3000; ++i) {
        senders.push_back(std::make_unique<TPascalParameter>());
        // The spellings alternate, SENDER for even and Sender for odd positions, so the numbers
        // stay gapless only if both fold to one name.
        senders.back()->Name = i % 2 ? "Sender" : "SENDER";
        table.Add(senders.back().get());
    }
    const TPascalElements::TNamesakes namesakes = table.Namesakes("sender");
    ASSERT_EQ(namesakes.size(), 3000u);
    EXPECT_EQ(namesakes[100], senders[100].get());  // beyond the first hundred as well
    EXPECT_EQ(namesakes[2999], senders[2999].get());
    EXPECT_EQ(Walk(table, "Sender").size(), 3000u);
}

TEST(PascalElements, AddFirstEntersNumberOneAndLaterAddsGoOn) {
    TPascalElements table;
    table.DoesNotOwn = true;
    TPascalType first, second, third;
    first.Name = second.Name = third.Name = "Integer";
    // AddFirst does not shift the namesakes up. The second call takes over number 1 and leaves the
    // first element without a key, though it still counts as an item: two items, one namesake.
    table.AddFirst(&first);
    table.AddFirst(&second);  // hides the first
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(Walk(table, "INTEGER"), (std::vector<TAbsElement*>{&second}));
    // Only one number is in use at this point, so the next Add gets 2 and not 3.
    table.Add(&third);
    EXPECT_EQ(KeyOf(table, &third), "Integer*2");
    EXPECT_EQ(Walk(table, "Integer"), (std::vector<TAbsElement*>{&second, &third}));
}

TEST(PascalElements, NamesakesFollowTheKeys) {
    TPascalElements table;
    table.DoesNotOwn = true;
    std::vector<TPascalType> types(5);
    for (TPascalType& t : types) t.Name = "T";
    types[4].Name = "U";
    // Reads the namesakes as a range and checks them against a FindNext walk, so the two ways of
    // reading cannot drift apart unnoticed.
    auto range = [&](std::string_view name) {
        std::vector<TAbsElement*> found;
        for (TAbsElement* e : table.Namesakes(name)) found.push_back(e);
        EXPECT_EQ(found, Walk(table, name)) << name;
        return found;
    };
    table.Add(&types[0]);
    table.Add(&types[1]);
    // T*1 passes from types[0] to types[2], while types[1] keeps T*2. The items still hold all of
    // them in order of entry.
    table.AddFirst(&types[2]);  // hides T*1 only
    table.Add(&types[4]);
    EXPECT_EQ(range("t"), (std::vector<TAbsElement*>{&types[2], &types[1]}));
    // Items 0 and 2 are types[0] and types[2]. The second of these is still T*1, so clearing an
    // item must leave its key alone.
    table.ClearItem(0);
    table.ClearItem(2);
    table.Pack();  // keys stay, and so do the namesakes
    EXPECT_EQ(range("T"), (std::vector<TAbsElement*>{&types[2], &types[1]}));
    // An element added during a walk is seen by it, as by FindNext.
    std::vector<TAbsElement*> seen;
    // A range-for asks for its end once, before the first step, so the end test has to look at the
    // table again on each step to notice the new element. The size check adds it just once;
    // without it each step would add another.
    for (TAbsElement* e : table.Namesakes("T")) {
        seen.push_back(e);
        if (seen.size() == 1) table.Add(&types[3]);
    }
    EXPECT_EQ(seen, (std::vector<TAbsElement*>{&types[2], &types[1], &types[3]}));
    EXPECT_EQ(KeyOf(table, &types[3]), "T*3");
    EXPECT_TRUE(range("V").empty());
    table.Clear();
    EXPECT_TRUE(range("T").empty());
    // Clear has dropped the keys too, so the same element comes back as number 1 with no trace of
    // the earlier namesakes.
    table.Add(&types[0]);
    EXPECT_EQ(range("T"), (std::vector<TAbsElement*>{&types[0]}));
}

TEST(PascalElements, NamesakeIndexGrowsAndClears) {
    TPascalElements table;
    table.DoesNotOwn = true;
    // The vector gets its full size at once, because the table keeps pointers into it and a
    // reallocation would leave them dangling.
    std::vector<TPascalType> types(1000);
    for (std::size_t i = 0; i < types.size(); ++i) {
        types[i].Name = "Name" + std::to_string(i);
        table.Add(&types[i]);
    }
    // A step of 37 samples 28 of the 1000 names, the first and the last included.
    for (std::size_t i = 0; i < types.size(); i += 37)
        EXPECT_EQ(Walk(table, "NAME" + std::to_string(i)), (std::vector<TAbsElement*>{&types[i]}));
    EXPECT_TRUE(Walk(table, "Name1000").empty());
    table.Clear();
    EXPECT_TRUE(Walk(table, "Name5").empty());
    table.Add(&types[5]);
    EXPECT_EQ(Walk(table, "name5"), (std::vector<TAbsElement*>{&types[5]}));
}

TEST(PascalElements, TablesSharingADirectoryFindOnlyTheirOwnNames) {
    const auto directory = std::make_shared<TNameDirectory>();
    TPascalElements first, second;
    first.DoesNotOwn = second.DoesNotOwn = true;
    // Each table gets a bit of its own, 1 and 4, since the directory answers with a mask of the
    // tables that may hold a name. Both join before anything is added.
    first.UseDirectory(directory, 1);
    second.UseDirectory(directory, 4);
    std::vector<TPascalType> types(3000);  // the directory grows several times
    // Every third name, 0, 3, 6 and so on, goes to the second table and the others to the first,
    // so no name is in both.
    for (std::size_t i = 0; i < types.size(); ++i) {
        types[i].Name = "Name" + std::to_string(i);
        (i % 3 == 0 ? second : first).Add(&types[i]);
    }
    // The step of 7 shares no factor with 3, so the samples fall on both tables. Each name has to
    // be found in its own table and missed in the other.
    for (std::size_t i = 0; i < types.size(); i += 7) {
        const std::string name = "NAME" + std::to_string(i);
        const std::vector<TAbsElement*> found{&types[i]};
        EXPECT_EQ(Walk(i % 3 == 0 ? second : first, name), found) << name;
        EXPECT_TRUE(Walk(i % 3 == 0 ? first : second, name).empty()) << name;
    }
    // A cleared table keeps its bits in the directory and still finds nothing, then what is added again.
    first.Clear();
    EXPECT_TRUE(Walk(first, "Name1").empty());
    first.Add(&types[1]);
    EXPECT_EQ(Walk(first, "name1"), (std::vector<TAbsElement*>{&types[1]}));
    // Name3 went only to the second table, so just bit 4 is set. Name3000 is one past the last
    // name added, so no bit is set for it.
    EXPECT_EQ(directory->Tables(TPascalElements::FoldHash("Name3")), 4u);
    EXPECT_EQ(directory->Tables(TPascalElements::FoldHash("Name3000")), 0u);
}

TEST(PascalElements, FindPredefinedLooksAtNumberOneOnly) {
    TPascalElements table;
    table.DoesNotOwn = true;
    TPascalConstant located, predefined, nullPlaced;
    located.Name = predefined.Name = "X";
    located.SetLocation(At(0, 5));
    predefined.SetLocation(PredefinedAt);
    nullPlaced.Name = "Y";
    nullPlaced.SetLocation(NullLocation);
    // The order of these calls is the point of the test: located becomes X*1 and predefined X*2,
    // so the predefined one is out of reach.
    table.Add(&located);
    table.Add(&predefined);
    table.Add(&nullPlaced);
    TAbsElement* e = nullptr;
    EXPECT_FALSE(table.FindPredefined("X", e));  // X*1 has a source location
    ASSERT_TRUE(table.FindPredefined("y", e));  // no location and not marked predefined
    EXPECT_EQ(e, &nullPlaced);
    EXPECT_FALSE(table.FindPredefined("Z", e));
}

TEST(PascalElements, FindWithoutSourceLooksBehindDeclaredNamesakes) {
    TPascalElements table;
    table.DoesNotOwn = true;
    TPascalType declared, placeholder;
    declared.Name = placeholder.Name = "TList";
    declared.SetLocation(At(0, 5));
    placeholder.SetLocation(NullLocation);
    table.Add(&declared);
    // The only namesake has a source location. Once the placeholder follows as TList*2 it is
    // found, where FindPredefined would stop at number 1.
    EXPECT_EQ(table.FindWithoutSource("TList"), nullptr);
    table.Add(&placeholder);
    EXPECT_EQ(table.FindWithoutSource("tlist"), &placeholder);
}

// The order under test is the filter if there is one, else the own module, then the implementation
// uses from last to first, then the interface uses from last to first, and at the end the
// predefined namesake.
TEST(PascalElements, FindDeclarationOrder) {
    TPascalElements table;
    auto* own = Proc(table, "X", esInterfaced, At(0, 1));
    auto* unit1 = Proc(table, "X", esInterfaced, At(1, 1));
    auto* unit2 = Proc(table, "X", esInterfaced, At(2, 1));
    auto* global3 = Proc(table, "X", esGlobal, At(3, 1));  // not visible from other modules
    auto* local4 = Proc(table, "X", esLocal, At(4, 1));     // never a declaration found here
    auto* predefined = Proc(table, "X", esSystem, PredefinedAt);
    (void)local4;

    struct Case {
        const char* what;
        // own is the module that asks. A filter of -1 means none, and -2 goes straight to the
        // predefined namesake.
        int own, filter;
        std::vector<int> intf, impl;
        bool search;
        TAbsElement* expected;
        // The module number of the uses entry that gave the hit, not its index, for the interface
        // and the implementation list; -1 where that list did not decide.
        int ui, up;
    };
    // Module 5 holds no X, so asking from there forces the search on to the uses lists. With
    // implementation uses {1, 2} the list is read from its end, so unit2 wins and up is 2. A
    // filter replaces the own module and the uses lists altogether: filter 6 matches nothing and
    // yields the predefined X, although module 0 has one. A filter also reaches a global of
    // another module, which a uses entry does not.
    const std::vector<Case> cases{
        {"own module first", 0, -1, {1}, {2}, true, own, -1, -1},
        {"global namesake of the own module", 3, -1, {}, {}, true, global3, -1, -1},
        {"implementation uses", 5, -1, {}, {1}, true, unit1, -1, 1},
        {"later implementation entry wins", 5, -1, {}, {1, 2}, true, unit2, -1, 2},
        {"implementation before interface", 5, -1, {2}, {1}, true, unit1, -1, 1},
        {"later interface entry wins", 5, -1, {2, 1}, {}, true, unit1, 1, -1},
        {"unresolved entries match nothing", 5, -1, {-1}, {-1}, true, predefined, -1, -1},
        {"global of another module is no candidate", 5, -1, {3}, {}, true, predefined, -1, -1},
        {"candidate in no uses list", 5, -1, {}, {}, true, predefined, -1, -1},
        {"used units not searched", 5, -1, {1}, {2}, false, predefined, -1, -1},
        {"filter", 0, 2, {}, {}, false, unit2, -1, -1},
        {"filter on a global namesake", 0, 3, {}, {}, false, global3, -1, -1},
        {"filter without namesake", 0, 6, {1}, {2}, true, predefined, -1, -1},
        {"System filter", 0, -2, {}, {}, false, predefined, -1, -1},
    };
    for (const Case& c : cases) {
        TStringList intf, impl;
        // Every entry carries the same text, so a match can come only from the module number.
        for (int m : c.intf) intf.Add("U", m);
        for (int m : c.impl) impl.Add("U", m);
        // 99 is no possible result here, so the lookup has to write both values itself, -1
        // included.
        int ui = 99, up = 99;
        TAbsElement* found = table.FindDeclaration("x", c.own, c.filter, &intf, &impl, c.search, -1, ui, up);
        EXPECT_EQ(found, c.expected) << c.what;
        EXPECT_EQ(ui, c.ui) << c.what;
        EXPECT_EQ(up, c.up) << c.what;
    }
    int ui = 0, up = 0;
    // Either uses list may be null, and a name without namesakes gives null instead of a fallback.
    EXPECT_EQ(table.FindDeclaration("Y", 0, -1, nullptr, nullptr, true, -1, ui, up), nullptr);
}

TEST(PascalElements, ManyNamesakesAreFoundThroughTheirModules) {
    // Enough namesakes for the module groups; one moves from no module to module 9.
    TPascalElements table;
    std::vector<TPascalProcedure*> p;
    // p[m] is the X of module m, which the expectations below rely on.
    for (int m = 0; m < 8; ++m) p.push_back(Proc(table, "X", esInterfaced, At(m, 1)));
    Proc(table, "X", esLocal, At(4, 2));
    TPascalProcedure* moved = Proc(table, "X", esInterfaced, TSourceLocation{0, -1, 0});
    // Module 3 now has two candidates, and the lookups below must still give the earlier one,
    // p[3].
    Proc(table, "X", esInterfaced, At(3, 3));  // after the first of module 3
    int ui = 0, up = 0;
    EXPECT_EQ(table.FindDeclaration("x", 20, -1, nullptr, nullptr, true, -1, ui, up), moved);  // predefined
    // Changing the location does not tell the table, which still has the element under its former
    // module. Relocated gets that former module, -1, because the element itself no longer knows
    // it. The call has to follow SetLocation so that the new module can be read from the element.
    moved->SetLocation(At(9, 4));
    table.Relocated(moved, -1);
    // The moved element was the one that served as predefined, so a module with no X and no uses
    // now finds nothing.
    EXPECT_EQ(table.FindDeclaration("x", 20, -1, nullptr, nullptr, true, -1, ui, up), nullptr);
    EXPECT_EQ(table.FindDeclaration("x", 9, -1, nullptr, nullptr, false, -1, ui, up), moved);
    EXPECT_EQ(table.FindDeclaration("x", 3, -1, nullptr, nullptr, false, -1, ui, up), p[3]);
    EXPECT_EQ(table.FindDeclaration("x", 0, 4, nullptr, nullptr, false, -1, ui, up), p[4]);
    // Both lists name modules 3 and 9. Only the last entry decides, so the first list gives p[3]
    // and the second the moved element.
    const TStringList lastWins = Uses({9, 3}), movedLast = Uses({3, 9});
    EXPECT_EQ(table.FindDeclaration("x", 20, -1, nullptr, &lastWins, true, -1, ui, up), p[3]);
    EXPECT_EQ(up, 3);
    EXPECT_EQ(table.FindDeclaration("x", 20, -1, &movedLast, nullptr, true, -1, ui, up), moved);
    EXPECT_EQ(ui, 9);
}

// A module whose many namesakes are local gives its own lookup none, nor hides a used unit's; a global
// one declared after them is found.
TEST(PascalElements, LocalNamesakesOfAModuleAreNoDeclarations) {
    TPascalElements table;
    for (int line = 0; line < 10; ++line) Proc(table, "T", esLocal, At(0, line));
    TPascalProcedure* used = Proc(table, "T", esInterfaced, At(1, 1));
    const TStringList uses = Uses({1});
    int ui = 0, up = 0;
    // Ten namesakes in the asking module, but all of them local, so neither the own module nor the
    // filter for it has a candidate.
    EXPECT_EQ(table.FindDeclaration("t", 0, -1, nullptr, nullptr, true, -1, ui, up), nullptr);
    EXPECT_EQ(table.FindDeclaration("t", 0, 0, nullptr, nullptr, false, -1, ui, up), nullptr);
    EXPECT_EQ(table.FindDeclaration("t", 0, -1, &uses, nullptr, true, -1, ui, up), used);
    // Added after lookups that found nothing in module 0, so an earlier miss must not be
    // remembered past an Add. It then wins over the used unit, because the own module comes first.
    TPascalProcedure* global = Proc(table, "T", esGlobal, At(0, 20));
    EXPECT_EQ(table.FindDeclaration("t", 0, -1, &uses, nullptr, true, -1, ui, up), global);
    EXPECT_EQ(table.FindDeclaration("t", 2, 0, nullptr, nullptr, false, -1, ui, up), global);
}

TEST(PascalElements, OwnedNamesakesComeInTableOrder) {
    // Few namesakes are read one by one, many through their owners: both give the same answers, also
    // for namesakes added after a lookup and for a first namesake that AddFirst replaces.
    for (const int count : {5, 40}) {
        SCOPED_TRACE(count);
        TPascalElements table;
        TPascalProcedure a("A", esGlobal, At(0, 1)), b("B", esGlobal, At(0, 1)), c("C", esGlobal, At(0, 1));
        std::vector<TPascalProcedure*> m;  // owned by a, b, none, a, b, none, ...; modules 0, 1, 0, 1, ...
        for (int i = 0; i < count; ++i) {
            // Owner and module run with different periods: m[0] is a's in module 0, m[1] b's in
            // module 1, m[2] has no owner, m[3] is a's in module 1 and m[4] b's in module 0.
            m.push_back(Proc(table, "M", esInterfaced, At(i % 2, i + 2)));
            m.back()->Owner = i % 3 == 0 ? &a : i % 3 == 1 ? &b : nullptr;
        }
        // An empty module list admits any module. The default for refused turns nothing away,
        // because no element equals null.
        auto first = [&](std::vector<const TAbsElement*> owners, std::vector<int> modules,
                         const TAbsElement* refused = nullptr) {
            return TPascalElements::FirstOwnedNamesake(table.Namesakes("m"), owners, modules,
                                                       [&](const TAbsElement* e) { return e != refused; });
        };
        // The order of the table decides, not that of the owner list: b is named first, yet a's
        // m[0] comes earlier.
        EXPECT_EQ(first({&b, &a}, {}), m[0]);
        EXPECT_EQ(first({&b}, {}), m[1]);
        // b's first namesake m[1] is in module 1 and drops out, which leaves m[4] in module 0.
        EXPECT_EQ(first({&b}, {0, 7}), m[4]);
        EXPECT_EQ(first({&a}, {}, m[0]), m[3]);
        // A null owner matches nothing, although m[2] has none.
        EXPECT_EQ(first({nullptr}, {}), nullptr);
        EXPECT_EQ(first({&c}, {}), nullptr);
        TPascalProcedure* late = Proc(table, "m", esInterfaced, At(1, 99));
        // The owner is set only after Add, and after lookups have already run on this name, so the
        // next lookup has to take in the new owner.
        late->Owner = &c;
        EXPECT_EQ(first({&c, nullptr}, {}), late);
        auto* front = new TPascalProcedure("M", esInterfaced, At(1, 100));
        front->Owner = &c;
        // front takes number 1 from m[0], so a's first namesake becomes m[3]. With front refused,
        // c's next one is late.
        table.AddFirst(front);
        EXPECT_EQ(first({&a}, {}), m[3]);
        EXPECT_EQ(first({&c}, {}), front);
        EXPECT_EQ(first({&c}, {1}, front), late);
        // The table's items in order, by owner; a cleared item is passed over, also after packing.
        auto item = [&](const TAbsElement* owner, const TAbsElement* refused = nullptr) {
            return table.FirstOwnedItem(owner, [&](const TAbsElement* e) { return e != refused; });
        };
        EXPECT_EQ(item(&b), m[1]);
        // The items keep the order of entry, so late precedes front here even though front holds
        // number 1.
        EXPECT_EQ(item(&c), late);
        EXPECT_EQ(item(&c, late), front);
        EXPECT_EQ(item(nullptr), nullptr);
        table.ClearItem(1);
        EXPECT_EQ(item(&b), m[4]);
        table.Pack();
        EXPECT_EQ(item(&b), m[4]);
        // m[0] lost its key to front but is still an item, so this search finds it where the one
        // by namesakes does not.
        EXPECT_EQ(item(&a), m[0]);
    }
}

TEST(PascalElements, FindDeclarationByArgumentCount) {
    // The procedures and parameters come from the shared pools, so the table must not own them.
    // The pools are emptied again at the end, after the last lookup, since the table's pointers
    // mean nothing from then on.
    ResetPools();
    TPascalElements table;
    table.DoesNotOwn = true;
    auto withParams = [&](int module, int count, bool overload) {
        TPascalProcedure* p = TakeProcedure("P", At(module, count), esInterfaced);
        for (int i = 0; i < count; ++i) p->Parameters.Use().Append(TakeParameter("A", At(module, count), esLocal, pkValue));
        if (overload) p->DirectiveWords.Include(drOverload);
        table.Add(p);
        return p;
    };
    TPascalProcedure* one = withParams(0, 1, false);
    TPascalProcedure* two = withParams(0, 2, false);
    TPascalProcedure* other = withParams(1, 3, false);
    const TStringList impl = Uses({1});
    int ui = 0, up = 0;
    // An argument count of -1 switches the check off and the first namesake wins. With 2 the
    // lookup passes over one, and with 3 no namesake of the own module fits, so the search goes on
    // to the used unit.
    EXPECT_EQ(table.FindDeclaration("P", 0, -1, nullptr, &impl, true, -1, ui, up), one);
    EXPECT_EQ(table.FindDeclaration("P", 0, -1, nullptr, &impl, true, 2, ui, up), two);
    EXPECT_EQ(table.FindDeclaration("P", 0, -1, nullptr, &impl, true, 3, ui, up), other);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(table.FindDeclaration("P", 0, -1, nullptr, &impl, true, 4, ui, up), nullptr);
    // This one takes no parameters, yet it is found for four arguments: the overload directive
    // lets a candidate through whatever its count.
    TPascalProcedure* overloaded = withParams(2, 0, true);
    const TStringList impl2 = Uses({1, 2});
    EXPECT_EQ(table.FindDeclaration("P", 0, -1, nullptr, &impl2, true, 4, ui, up), overloaded);
    ResetPools();
}

TEST(PascalElements, FindTypeDeclarationMatchesKindAndArityWithoutPredefined) {
    TPascalElements table;
    table.DoesNotOwn = true;
    TPascalType predefined, record, generic, other;
    for (TPascalType* t : {&predefined, &record, &generic, &other}) t->Name = "T";
    predefined.SetLocation(PredefinedAt);
    predefined.SetScope(esSystem);
    predefined.TypeKind = tkClass;
    record.SetLocation(At(0, 1));
    record.SetScope(esGlobal);
    record.TypeKind = tkRecord;
    generic.SetLocation(At(0, 2));
    generic.SetScope(esGlobal);
    generic.TypeKind = tkClass;
    generic.GenericArity = 1;
    other.SetLocation(At(1, 1));
    other.SetScope(esInterfaced);
    other.TypeKind = tkClass;
    for (TPascalType* t : {&predefined, &record, &generic, &other}) table.Add(t);
    const TStringList intf = Uses({1});
    EXPECT_EQ(table.FindTypeDeclaration("t", tkRecord, 0, -1, 0, &intf, nullptr, true), &record);
    EXPECT_EQ(table.FindTypeDeclaration("t", tkClass, 0, -1, 1, &intf, nullptr, true), &generic);
    // The own module has a record of arity 0 and a class of arity 1. Neither fits in both kind and
    // arity, so the used unit gives the match.
    EXPECT_EQ(table.FindTypeDeclaration("t", tkClass, 0, -1, 0, &intf, nullptr, true), &other);
    // The predefined T is a class of arity 0 and would fit, but this lookup has no predefined
    // fallback. The same holds for filter 2 below, where FindDeclaration would return the
    // predefined element.
    EXPECT_EQ(table.FindTypeDeclaration("t", tkClass, 0, -1, 0, &intf, nullptr, false), nullptr);
    EXPECT_EQ(table.FindTypeDeclaration("t", tkClass, 0, 1, 0, nullptr, nullptr, false), &other);
    EXPECT_EQ(table.FindTypeDeclaration("t", tkClass, 0, 2, 0, nullptr, nullptr, false), nullptr);
}

TEST(PascalElements, ForwardLocalAndOpenGlobal) {
    TPascalElements table;
    auto* implemented = Proc(table, "R", esLocal, At(0, 1));
    implemented->DirectiveWords.Include(drForward);
    implemented->SetAttribute(eaImplemented, true);
    auto* elsewhere = Proc(table, "R", esLocal, At(1, 1));
    elsewhere->DirectiveWords.Include(drForward);
    auto* notForward = Proc(table, "R", esLocal, At(0, 2));
    auto* forward = Proc(table, "R", esLocal, At(0, 3));
    forward->DirectiveWords.Include(drForward);
    // Each earlier R fails one condition: the first is already implemented, the second is in
    // another module and the third is not forward.
    EXPECT_EQ(table.FindForwardLocal("r", 0), forward);
    EXPECT_EQ(table.FindForwardLocal("r", 2), nullptr);
    (void)notForward;

    auto* doneGlobal = Proc(table, "G", esInterfaced, At(0, 4));
    doneGlobal->SetAttribute(eaImplemented, true);
    Proc(table, "G", esSystem, PredefinedAt);
    auto* openGlobal = Proc(table, "G", esGlobal, At(0, 5));
    // The last argument asks for namesakes still without an implementation. Without it the first
    // global or interfaced one of the module is enough, implemented or not.
    EXPECT_EQ(table.FindOpenGlobal("G", 0, false), doneGlobal);
    EXPECT_EQ(table.FindOpenGlobal("G", 0, true), openGlobal);
    EXPECT_EQ(table.FindOpenGlobal("G", 1, false), nullptr);
}

TEST(PascalElements, OpenNamesakesAmongManyImplemented) {
    // A name of many namesakes in one module: the implemented ones are passed over for good, but a
    // namesake entered before them (AddFirst) or after them is found again.
    TPascalElements table;
    std::vector<TPascalProcedure*> r;
    // r[3] is the only local one and r[5] the only one in module 1; the rest are globals of module
    // 0.
    for (int i = 0; i < 20; ++i) r.push_back(Proc(table, "R", i == 3 ? esLocal : esGlobal, At(i == 5 ? 1 : 0, i)));
    r[3]->DirectiveWords.Include(drForward);
    for (int i : {0, 1, 2, 4, 6}) r[static_cast<std::size_t>(i)]->SetAttribute(eaImplemented, true);
    // 0, 1, 2, 4 and 6 are implemented, 3 is local and 5 is in another module, so 7 is the first
    // that is left.
    EXPECT_EQ(table.FindOpenGlobal("r", 0, true), r[7]);
    EXPECT_EQ(table.FindForwardLocal("r", 0), r[3]);
    // The lookup before has moved past r[0], but one that accepts implemented namesakes must still
    // start from the front.
    EXPECT_EQ(table.FindOpenGlobal("r", 0, false), r[0]);
    for (auto* p : r) p->SetAttribute(eaImplemented, true);
    EXPECT_EQ(table.FindOpenGlobal("r", 0, true), nullptr);
    EXPECT_EQ(table.FindForwardLocal("r", 0), nullptr);
    TPascalProcedure* last = Proc(table, "R", esGlobal, At(0, 30));
    EXPECT_EQ(table.FindOpenGlobal("r", 0, true), last);
    auto* first = new TPascalProcedure("R", esInterfaced, At(0, 31));
    // Takes number 1 ahead of all that were passed over, so the search has to go back to the front
    // and prefer it to last.
    table.AddFirst(first);
    EXPECT_EQ(table.FindOpenGlobal("r", 0, true), first);
    EXPECT_EQ(table.FindOpenGlobal("r", 1, true), nullptr);
}

TEST(PascalElements, FoldHashAgreesWithFastSameText) {
    // Every length the word-wise hash treats apart, ASCII and code page 1251 letters, one byte changed.
    const std::string lower = "abcdefghijklmnopqrstuvwxyz_\xE0\xB8\xFF";
    // The text has 30 bytes, so lengths 0 to 30 are tried.
    for (std::size_t n = 0; n <= lower.size(); ++n) {
        const std::string a = lower.substr(0, n);
        const std::string b = FoldedText(a);
        // Makes sure that the two spellings do count as equal, since otherwise equal hashes would
        // prove nothing. The rule matters because the tables find names by hash: equal names with
        // different hashes would never meet.
        ASSERT_TRUE(FastSameText(a, b));
        EXPECT_EQ(TPascalElements::FoldHash(a), TPascalElements::FoldHash(b)) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string c = a;
            // The digit does not occur in the text, so each replacement is a real change and never
            // a mere change of case.
            c[i] = '1';
            EXPECT_NE(TPascalElements::FoldHash(a), TPascalElements::FoldHash(c)) << n << ' ' << i;
        }
    }
    // Differs only in length, so the hash has to take the length in and not just the bytes, or a
    // zero byte would look like padding.
    EXPECT_NE(TPascalElements::FoldHash(""), TPascalElements::FoldHash(std::string(1, '\0')));
}

// The storage starts at 64 and grows by 63 as soon as the count comes within one of the capacity.
// The 63rd add therefore raises it to 127 and the 126th to 190.
TEST(PascalElements, ItemStorageGrowsInSteps) {
    TPascalElements table;
    table.DoesNotOwn = true;
    std::vector<TPascalType> types(130);
    EXPECT_EQ(table.Capacity(), 64);
    std::map<int, int> capacityAt;
    for (int i = 0; i < 130; ++i) {
        types[static_cast<std::size_t>(i)].Name = "T" + std::to_string(i);
        types[static_cast<std::size_t>(i)].TypeKind = tkInteger;
        table.Add(&types[static_cast<std::size_t>(i)]);
        capacityAt[table.Count()] = table.Capacity();
        EXPECT_GT(table.Capacity(), table.Count());
    }
    EXPECT_EQ(capacityAt[62], 64);
    EXPECT_EQ(capacityAt[63], 127);
    EXPECT_EQ(capacityAt[125], 127);
    EXPECT_EQ(capacityAt[126], 190);
    EXPECT_EQ(table.GetNameAt(129), "T129");
    EXPECT_EQ(table.GetTypeKindAt(129), tkInteger);
    // Positions outside the table give an empty name or tkSimple and read no memory.
    EXPECT_EQ(table.GetNameAt(130), "");
    EXPECT_EQ(table.GetTypeKindAt(-1), tkSimple);
}

TEST(PascalElements, PackKeepsOrderAndOwnership) {
    // An owning table: the elements taken out of Items are still freed with the table.
    auto table = std::make_unique<TPascalElements>();
    auto* a = Proc(*table, "A", esGlobal, At(0, 1));
    auto* b = Proc(*table, "B", esGlobal, At(0, 2));
    auto* c = Proc(*table, "C", esGlobal, At(0, 3));
    Proc(*table, "D", esGlobal, At(0, 4));
    // Clearing leaves an empty slot, so D still has index 3 for the next call. Only Pack closes
    // the gaps, and C then moves from index 2 to 1.
    table->ClearItem(1);
    table->ClearItem(3);
    table->ClearItem(7);  // outside: nothing
    table->Pack();
    EXPECT_EQ(table->Count(), 2);
    ASSERT_EQ(table->Items().size(), 2u);
    EXPECT_EQ(table->Item(0), a);
    EXPECT_EQ(table->Item(1), c);
    EXPECT_EQ(table->Item(2), nullptr);
    // B has left the items but keeps its key, so the owning table may not have freed it. Reading
    // its name touches that memory.
    const std::vector<TAbsElement*> stillKeyed = Walk(*table, "b");
    ASSERT_EQ(stillKeyed, (std::vector<TAbsElement*>{b}));
    EXPECT_EQ(stillKeyed[0]->Name, "B");
    auto* e = Proc(*table, "E", esGlobal, At(0, 5));
    EXPECT_EQ(table->Item(2), e);
    table.reset();  // frees A to E under the sanitizers' eyes
}

TEST(PascalElements, ClearEmptiesKeysNumbersAndOwnedElements) {
    TPascalElements table;
    Proc(table, "A", esGlobal, At(0, 1));
    Proc(table, "A", esGlobal, At(0, 2));
    // Frees both procedures, so pointers to them are dead from here on. The next element of that
    // name starts again at number 1.
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    auto* again = Proc(table, "a", esGlobal, At(0, 3));
    EXPECT_EQ(KeyOf(table, again), "a*1");
}

TEST(ParseContext, SlotsAndOwnership) {
    TParseContext context;
    CreateParseContext(context);
    for (int s = 0; s < ContextTableCount; ++s) {
        ASSERT_NE(context.Table(s), nullptr) << s;
        // A table that does not own its elements must be told so, or they would be freed twice;
        // the flag has to agree with ContextTableOwns for each slot.
        EXPECT_EQ(context.Table(s)->DoesNotOwn, !ContextTableOwns(s)) << s;
    }
    // The element type is spelled out because the list mixes named slots with bare numbers.
    for (int s : std::initializer_list<int>{csLabels, csModules, 15, csDispInterfaceMethods, csInterfaceProcedures, csInterfaceFunctions, 24, 25,
                  csModuleBlocks})
        EXPECT_TRUE(ContextTableOwns(s)) << s;
    for (int s : {csConstants, csFormObjects, csTypes, csRecordDestructors, csVariables, csRecordProperties,
                  csParameters, csFunctions})
        EXPECT_FALSE(ContextTableOwns(s)) << s;
    EXPECT_NE(context.StringLocations(csLiterals), nullptr);
    EXPECT_NE(context.Locations(csEmptyBlocks), nullptr);
    EXPECT_EQ(context.Locations(csWithHitLocations)->Capacity(), 8);
    EXPECT_EQ(context.Locations(csExits)->Capacity(), 64);
    EXPECT_NE(context.Objects(csIfStructures), nullptr);
    EXPECT_NE(context.Elements(csWithHits), nullptr);
    EXPECT_NE(context.BadCases(), nullptr);
    ASSERT_NE(context.Strings(csRaiseNames), nullptr);
    EXPECT_TRUE(context.Strings(csRaiseNames)->Sorted);
    // Asking a slot for another kind of container gives none.
    EXPECT_EQ(context.Locations(csTypes), nullptr);
    EXPECT_EQ(context.Table(csExits), nullptr);
    EXPECT_EQ(context.Table(64), nullptr);
    EXPECT_EQ(context.Slots[30], nullptr);  // lists that nothing fills are left out

    const TParseContext copy = context;  // copies share the containers
    EXPECT_EQ(copy.Table(csTypes), context.Table(csTypes));
    FreeParseContext(context);
    EXPECT_TRUE(context.Empty());
}

TEST(ParseContext, ListsFreeWhatTheyOwn) {
    struct Record {
        // Counts the living records through a reference, so the test can see whether the list runs
        // their destructors.
        explicit Record(int& counter) : Live(counter) { ++Live; }
        ~Record() { --Live; }
        int& Live;
    };
    int live = 0;
    TParseContext context;
    CreateParseContext(context);
    context.Objects(csCaseStructures)->Emplace<Record>(live);
    context.Objects(csCaseStructures)->Emplace<Record>(live);
    EXPECT_EQ(live, 2);
    EXPECT_EQ(context.Objects(csCaseStructures)->At<Record>(5), nullptr);

    TPascalType t;
    TBadCaseArray& bad = *context.BadCases();
    bad.Add("integer", TSourceLocation{7, 1, 2}, &t);
    bad.Add("Abc", At(1, 3), &t);
    bad.Add("abc", At(1, 4), &t);
    ASSERT_EQ(bad.Count(), 3);
    // Sorting ignores case, so both spellings of abc come before integer. The check accepts either
    // of them.
    EXPECT_TRUE(FastSameText(bad.Name(0), "abc"));
    EXPECT_EQ(bad.Name(2), "integer");
    // The entry was added with tag 7, but the list keeps the location with its tag set to 0.
    EXPECT_EQ(bad.Entry(2).Location.Tag, 0);
    EXPECT_EQ(bad.Entry(2).Location.Line, 2);
    EXPECT_EQ(bad.Entry(2).Element, &t);

    // Both slots own their elements, so creating the context again has to free these two objects
    // along with the records.
    context.Table(csLabels)->Add(new TPascalLabel("L", esLocal, At(1, 1)));
    context.Table(csModules)->Add(new TModule("U", mkUnit, At(1, 0)));
    // Creating again releases the earlier containers first.
    CreateParseContext(context);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(context.Table(csLabels)->Count(), 0);
    FreeParseContext(context);
    FreeParseContext(context);  // twice is harmless
}

TEST(ParseContext, PendingRaiseNamesAndBadCasesReadAsSortedInsertionWouldGiveThem) {
    // Reference: the same names added one by one to a sorted list.
    const std::vector<std::pair<std::string, int>> batches[] = {
        {{"EB;U;3", 3}, {"ea;U;1", 1}, {"EA;U;1", 9}, {"EC;U;2", 2}},
        {{"Ea;U;1", 7}, {"E0;V;5", 5}, {"EC;U;2", 8}, {"EZ;V;6", 6}},
    };
    TStringList expected;
    expected.Sorted = true;
    expected.Duplicates = TDuplicates::dupIgnore;
    TParseContext context;
    CreateParseContext(context);
    for (const auto& batch : batches) {
        for (const auto& [text, line] : batch) {
            expected.Add(text, line);
            // Goes straight to the pending entries, unsorted and with duplicates. Reading the list
            // through Strings must show them sorted and merged.
            context.RaiseNames()->Pending.push_back({text, line});
        }
        const TStringList& names = *context.Strings(csRaiseNames);
        ASSERT_EQ(names.Count(), expected.Count());
        for (int i = 0; i < names.Count(); ++i) {
            EXPECT_EQ(names[i], expected[i]);
            // The number shows which of several equal names survived, which the text alone would
            // not.
            EXPECT_EQ(names.Object(i), expected.Object(i));
        }
    }

    // Equal texts of the case-mismatch list: the later one first.
    TPascalType t;
    TBadCaseArray& bad = *context.BadCases();
    for (int line : {1, 2, 3}) bad.Add(line == 2 ? "X" : "x", At(0, line), &t);
    bad.Add("a", At(0, 4), &t);
    ASSERT_EQ(bad.Count(), 4);
    EXPECT_EQ(bad.Entry(0).Location.Line, 4);
    EXPECT_EQ(bad.Entry(1).Location.Line, 3);
    EXPECT_EQ(bad.Entry(2).Location.Line, 2);
    EXPECT_EQ(bad.Entry(3).Location.Line, 1);
    // Added after the list has been read, so the order has to be restored for the next read: b
    // lands between a and the first x.
    bad.Add("b", At(0, 5), &t);
    EXPECT_EQ(bad.Name(1), "b");
    FreeParseContext(context);
}
