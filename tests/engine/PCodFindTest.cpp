// Name resolution on hand-built tables: lookup order, the choice across element kinds, the cache,
// units and aliases, members of methods, with targets.
#include <gtest/gtest.h>

#include <memory>

#include "PCodFind.h"
#include "PObjPool.h"
#include "PPasElem.h"

using namespace vordin;

namespace {

constexpr int Own = 0;

TSourceLocation At(int module, int line = 1) { return TSourceLocation{0, static_cast<std::int16_t>(module), line}; }

class Finder : public ::testing::Test {
protected:
    void SetUp() override {
        CreateParseContext(Context);
        Find = std::make_unique<TCodeFinder>(21, Own, &AliasTargets, &AliasNames, &InterfaceUses, &ImplementationUses,
                                             &InterfaceUses, &ImplementationUses, Context, &With, &Routines);
    }
    void TearDown() override {
        while (Routines.Count > 0) {
            delete Routines.Top();
            Routines.Pop();
        }
        Find.reset();
        FreeParseContext(Context);
    }

    template <typename T>
    T* Add(int slot, T* e) {
        Context.Table(slot)->Add(e);
        return e;
    }
    TPascalConstant* Constant(std::string_view name, int module, int scope = esInterfaced) {
        return Add(csConstants, TakeConstant(name, module < 0 ? NullLocation : At(module), scope, tkInteger));
    }
    TPascalType* Type(std::string_view name, int module, int typeKind = tkSimple, int scope = esInterfaced) {
        return Add(csTypes, TakeType(name, module < 0 ? NullLocation : At(module), scope, typeKind));
    }
    TPascalFunction* Function(std::string_view name, int module) {
        return Add(csFunctions, TakeFunction(name, At(module), esInterfaced));
    }
    TCurrentSubProg* Open(TAbsSubProg* routine) {
        auto* frame = new TCurrentSubProg(routine);
        Routines.Push(frame);
        return frame;
    }
    TAbsElement* Lookup(std::string_view name, TKindSet kinds = GeneralKinds, TAbsElement* qualifier = nullptr,
                        int filter = -1, bool noCache = false) {
        TAbsElement* withTarget = nullptr;
        return Find->FindIdentifier(name, false, false, 0, -1, kinds, qualifier, filter, At(Own), true, noCache, Kind,
                                    withTarget);
    }

    TParseContext Context;
    TStringList InterfaceUses, ImplementationUses, AliasNames, AliasTargets;
    TWithStack With;
    TRoutineStack Routines;
    std::unique_ptr<TCodeFinder> Find;
    int Kind = 0;
};

TEST_F(Finder, LocalBeforeGlobalAndTheCacheKeepsItForTheBody) {
    InterfaceUses.Add("UB", 1);
    TPascalConstant* global = Constant("N", 1);
    TPascalProcedure* routine = TakeProcedure("P", At(Own), esGlobal);
    TPascalVariable* local = TakeVariable("N", At(Own, 5), esLocal);
    Open(routine)->Variables.Append(local);

    EXPECT_EQ(Lookup("n"), local);
    EXPECT_EQ(Kind, ekVariable);
    EXPECT_EQ(Find->CacheCount, 1);
    // The cache answers for the rest of the body, whatever the frames say now.
    delete Routines.Top();
    Routines.Pop();
    EXPECT_EQ(Lookup("N"), local);
    Find->ClearCache();
    EXPECT_EQ(Lookup("N"), global);
    EXPECT_EQ(Kind, ekConstant);
    // Declaration contexts neither read nor fill the cache.
    Find->ClearCache();
    EXPECT_EQ(Lookup("N", GeneralKinds, nullptr, -1, true), global);
    EXPECT_EQ(Find->CacheCount, 0);
}

TEST_F(Finder, LaterUnitWinsAndImplementationUsesComeFirst) {
    InterfaceUses.Add("UB", 1);
    InterfaceUses.Add("UC", 2);
    TPascalConstant* inB = Constant("X", 1);
    TPascalConstant* inC = Constant("X", 2);
    EXPECT_EQ(Lookup("X"), inC);
    ImplementationUses.Add("UB", 1);
    Find->ClearCache();
    EXPECT_EQ(Lookup("X"), inB);
    // A unit prefix restricts the lookup to that unit.
    Find->ClearCache();
    EXPECT_EQ(Lookup("X", GeneralKinds, nullptr, 2), inC);
}

TEST_F(Finder, ChoiceAcrossKinds) {
    struct Case {
        const char* What;
        int FunctionModule, TypeModule;
        bool FunctionThroughImplementation, TypeThroughImplementation;
        int Expected;  // 0 the function, 1 the type, -1 none
    };
    const Case cases[] = {
        {"higher implementation entry wins", 1, 2, true, true, 1},
        {"implementation entry before any interface entry", 1, 2, true, false, 0},
        {"highest interface entry when none is implementation", 2, 1, false, false, 0},
        {"own module wins before used units", Own, 2, false, true, 0},
        {"own module wins against a predefined name", -1, Own, false, false, 1},
        {"predefined loses to a used unit", -1, 2, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        InterfaceUses.Clear();
        ImplementationUses.Clear();
        SetUp();
        for (auto [module, impl] : {std::pair{c.FunctionModule, c.FunctionThroughImplementation},
                                    std::pair{c.TypeModule, c.TypeThroughImplementation}})
            if (module > 0) (impl ? ImplementationUses : InterfaceUses).Add(module == 1 ? "UB" : "UC", module);
        TAbsElement* function = c.FunctionModule < 0
                                    ? static_cast<TAbsElement*>(Add(csFunctions, TakeFunction("F", NullLocation, esSystem)))
                                    : Function("F", c.FunctionModule);
        TAbsElement* type = Type("F", c.TypeModule, tkClass, c.TypeModule == Own ? esGlobal : esInterfaced);
        TAbsElement* expected = c.Expected == 0 ? function : c.Expected == 1 ? type : nullptr;
        EXPECT_EQ(Lookup("F"), expected);
    }
}

TEST_F(Finder, OnlyCandidatesWithoutSourceGiveNoResult) {
    Add(csConstants, TakeConstant("Z", NullLocation, esSystem, tkInteger));
    Add(csTypes, TakeType("Z", NullLocation, esSystem, tkInteger));
    EXPECT_EQ(Lookup("Z"), nullptr);
    // One predefined candidate alone is the result.
    EXPECT_NE(Lookup("Z", TKindSet{ekConstant}), nullptr);
}

TEST_F(Finder, UnitsAliasesAndAliasCycles) {
    InterfaceUses.Add("Windows", 3);
    ImplementationUses.Add("System.SysUtils", 4);
    AliasNames.Add("WinTypes");
    AliasTargets.Add("Windows");
    AliasNames.Add("A");
    AliasTargets.Add("B");
    AliasNames.Add("B");
    AliasTargets.Add("A");
    EXPECT_EQ(Find->FindUnit("windows"), 3);
    EXPECT_EQ(Find->FindUnit("System.SysUtils"), 4);
    EXPECT_EQ(Find->FindUnit("WinTypes"), 3);
    EXPECT_EQ(Find->FindUnit("A"), -1);       // a cycle ends
    EXPECT_EQ(Find->FindUnit("Classes"), -1);  // not in this module's clauses
    EXPECT_EQ(Find->FindUnit("System"), -1);
}

TEST_F(Finder, RoutinesNestedInMethodsSeeTheClassMembers) {
    TPascalType* cls = Type("TFoo", Own, tkClass, esGlobal);
    TPascalClassField* field = TakeClassField("FCount", At(Own), esGlobal, viPrivate, false);
    field->Owner = cls;
    Context.Table(csClassFields)->Add(field);
    TPascalClassProcedure* method = TakeClassProcedure("Run", At(Own), esGlobal, false, viPublic);
    method->Owner = cls;
    TPascalProcedure* nested = TakeProcedure("Inner", At(Own, 3), esLocal);
    Open(method);
    EXPECT_EQ(Lookup("FCount"), field);
    EXPECT_EQ(Kind, ekClassField);
    Open(nested);
    Find->ClearCache();
    EXPECT_EQ(Lookup("FCount"), field);
    // A plain routine sees no members.
    delete Routines.Top();
    Routines.Pop();
    delete Routines.Top();
    Routines.Pop();
    Open(TakeProcedure("Plain", At(Own), esGlobal));
    Find->ClearCache();
    EXPECT_EQ(Lookup("FCount"), nullptr);
}

TEST_F(Finder, RecordMethodsAsMembersFromTarget10) {
    TPascalType* rec = Type("TRec", Own, tkRecordWithMethods, esGlobal);
    TPascalRecordProcedure* method = TakeRecordProcedure("Reset", At(Own), esGlobal, false, viPublic);
    method->Owner = rec;
    Context.Table(csRecordProcedures)->Add(method);
    for (auto [target, found] : {std::pair{9u, false}, std::pair{10u, true}}) {
        Find->TargetVersion = target;
        int kind = 0;
        EXPECT_EQ(Find->FindMember("Reset", rec, false, 0, -1, GeneralKinds, kind) != nullptr, found) << target;
    }
}

TEST_F(Finder, WithTargetsAndTheCache) {
    TPascalType* rec = Type("TRec", Own, tkRecord, esGlobal);
    TPascalRecordField* field = TakeRecordField("Size", At(Own), esGlobal);
    field->Owner = rec;
    Context.Table(csRecordFields)->Add(field);
    TPascalVariable* variable = TakeVariable("R", At(Own), esGlobal);
    variable->DeclaredType = rec;
    Context.Table(csVariables)->Add(variable);
    TPascalConstant* global = Constant("Size", Own, esGlobal);
    Find->ReportDetails = true;

    With.Push(variable, rec, 1, At(Own, 7));
    TAbsElement* withTarget = nullptr;
    EXPECT_EQ(Find->FindIdentifier("Size", false, false, 0, -1, GeneralKinds, nullptr, -1, At(Own, 8), true, false,
                                   Kind, withTarget),
              field);
    EXPECT_EQ(withTarget, variable);
    EXPECT_EQ(Kind, ekRecordField);
    EXPECT_EQ(Find->CacheCount, 0);  // nothing cached inside a with statement
    // The name would resolve without the with statement too: listed with its place.
    ASSERT_EQ(Context.Elements(csWithHits)->Count, 1);
    EXPECT_EQ((*Context.Elements(csWithHits))[0], field);
    EXPECT_EQ((*Context.Locations(csWithHitLocations))[0].Line, 8);

    With.PopWith(1);
    EXPECT_TRUE(With.Empty());
    EXPECT_EQ(Lookup("Size"), global);
}

TEST(WithStack, HoldsAtMost257Targets) {
    TWithStack with;
    for (int i = 0; i < MaxWithTargets; ++i) with.Push(nullptr, nullptr, i, NullLocation);
    EXPECT_THROW(with.Push(nullptr, nullptr, 300, NullLocation), EStackOverflow);
    EXPECT_EQ(with.Count(), MaxWithTargets);
    with.PopWith(MaxWithTargets - 1);
    EXPECT_EQ(with.Count(), MaxWithTargets - 1);
}

TEST(KindSets, NamedSets) {
    EXPECT_FALSE(GeneralKinds.Has(ekLabel));
    EXPECT_TRUE(GeneralKinds.Has(ekFunction));
    EXPECT_TRUE(GeneralKinds.Has(ekInterfaceProperty));
    EXPECT_FALSE(GeneralKinds.Has(10));
    EXPECT_TRUE(ColonKinds.Has(ekLabel));
    EXPECT_FALSE(TKindSet{}.Has(0));
    EXPECT_FALSE(GeneralKinds.Has(45));
}

}  // namespace
