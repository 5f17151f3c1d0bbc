/*
 * Checks the pools that hand out reusable parser elements: their starting sizes, growth, the
 * values the Take functions set, and reuse after a reset. Most tests work on the program's own
 * pools, reached through ElementPools() and shared by the whole process, so they use a fixture
 * that resets them around each test. The tests of sizes and growth build private pools instead.
 * The last test drives a whole parse context twice and compares element addresses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PObjPool.h"
#include "PPasElem.h"
#include "PPreDef.h"

using namespace vordin;

namespace {

constexpr TSourceLocation At(int module, int line) {
    // The cast is required: brace initialization rejects narrowing a non-constant int to int16_t,
    // so module must fit in 16 bits.
    return TSourceLocation{0, static_cast<std::int16_t>(module), line};
}

class ElementPoolTest : public ::testing::Test {
protected:
    // Used() counts and address comparisons below assume that taking starts again at the first
    // slot, so leftovers from an earlier test must go first.
    void SetUp() override { ResetPools(); }
    void TearDown() override { ResetPools(); }
};

}  // namespace

TEST(ElementPool, FreshPoolsHoldTheirInitialObjects) {
    // A private set is needed here: a reset keeps built objects, so in the program's pools Item(0)
    // could already be non-null after another test.
    const auto pools = std::make_unique<TElementPools>();
    const int sizes[] = {
        pools->ClassFields.Size(),      pools->ClassFunctions.Size(),     pools->ClassProcedures.Size(),
        pools->ClassOperators.Size(),   pools->RecordOperators.Size(),    pools->RecordProcedures.Size(),
        pools->RecordFunctions.Size(),  pools->Constants.Size(),          pools->ClassConstructors.Size(),
        pools->RecordConstructors.Size(), pools->RecordDestructors.Size(), pools->ClassDestructors.Size(),
        pools->FormObjects.Size(),      pools->Functions.Size(),          pools->Parameters.Size(),
        pools->Procedures.Size(),       pools->ClassProperties.Size(),    pools->RecordProperties.Size(),
        pools->RecordFields.Size(),     pools->Types.Size(),              pools->Variables.Size()};
    int total = 0;
    for (int n : sizes) total += n;
    // The sum over all 21 pools catches a change to one initial size, but not two that cancel out;
    // the next two lines pin a large and a small pool on their own.
    EXPECT_EQ(total, 36704);
    EXPECT_EQ(pools->Parameters.Size(), 8192);
    EXPECT_EQ(pools->RecordConstructors.Size(), 16);
    EXPECT_EQ(pools->Types.Used(), 0);
    EXPECT_EQ(pools->Types.Item(0), nullptr);  // room is reserved; an object is built when first taken
}

TEST(ElementPool, GrowsByItsStepAndNeverMovesObjects) {
    // Starts with 16 slots and grows by 4, so the first 16 takes fit and the 17th raises the size
    // to 20.
    TElementPool<TPascalRecordConstructor> pool(16, 4);
    std::vector<TPascalRecordConstructor*> taken;
    for (int i = 0; i < 16; ++i) taken.push_back(pool.TakeNext());
    EXPECT_EQ(pool.Size(), 16);
    TPascalRecordConstructor* seventeenth = pool.TakeNext();
    EXPECT_EQ(pool.Size(), 20);
    EXPECT_EQ(pool.Used(), 17);
    // Callers keep raw pointers to elements, so growth must leave each earlier object at its old
    // address.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pool.Item(i), taken[static_cast<std::size_t>(i)]);
    EXPECT_EQ(pool.Item(16), seventeenth);
    // The valid indexes are now 0 to 19; one past the end yields null rather than an error.
    EXPECT_EQ(pool.Item(20), nullptr);
    pool.Reset();
    EXPECT_EQ(pool.Used(), 0);
    EXPECT_EQ(pool.TakeNext(), taken[0]);
}

// Pools built beside the program's (a test's) are not the ones a reset clears.
TEST_F(ElementPoolTest, OtherPoolsLeaveTheResetToTheProgramsPools) {
    TPascalVariable* taken = TakeVariable("A", At(1, 2), esGlobal);
    // This temporary set is reset and destroyed within the statement, before the program's pools
    // are reset.
    std::make_unique<TElementPools>().reset();
    ResetPools();
    EXPECT_EQ(ElementPools().Variables.Used(), 0);
    EXPECT_TRUE(taken->Name.empty());
}

TEST_F(ElementPoolTest, ResetHandsOutTheSameObjectsCleared) {
    TPascalVariable* first = TakeVariable("A", At(1, 2), esGlobal);
    TPascalType type;
    // Points at a local, which is fine because the reset below drops the pointer before type goes
    // out of scope.
    first->DeclaredType = &type;
    first->AddReference(At(1, 9), rtWritten);
    first->SetAttribute(eaThreadVar, true);
    TPascalVariable* second = TakeVariable("B", At(1, 3), esGlobal);
    EXPECT_NE(first, second);
    EXPECT_EQ(ElementPools().Variables.Used(), 2);

    ResetPools();
    EXPECT_EQ(ElementPools().Variables.Used(), 0);
    EXPECT_TRUE(second->Name.empty());  // cleared, not freed
    TPascalVariable* again = TakeVariable("C", At(2, 4), esLocal);
    // After a reset taking starts again from the first slot, so the third take returns the object
    // that was "A". The checks that follow show that its type, reference and attribute did not
    // leak into "C".
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Name, "C");
    EXPECT_EQ(again->DeclaredType, nullptr);
    EXPECT_EQ(again->GetAccessCount(), 0);
    EXPECT_FALSE(again->HasAttribute(eaThreadVar));
    EXPECT_EQ(again->GetScope(), esLocal);
    EXPECT_EQ(again->StartLocation.Line, 4);
}

TEST_F(ElementPoolTest, TakersSetTheirFields) {
    const TSourceLocation l = At(3, 7);
    TPascalClassField* field = TakeClassField("F", l, esGlobal, viProtected, true);
    EXPECT_EQ(field->Name, "F");
    EXPECT_TRUE(field->HasSourceLocation());
    EXPECT_EQ(field->GetModuleIndex(), 3);
    EXPECT_EQ(field->GetScope(), esGlobal);
    EXPECT_EQ(field->GetVisibility(), viProtected);
    EXPECT_TRUE(field->HasAttribute(eaClassVariable));

    TPascalClassProperty* property = TakeClassProperty("P", l, esGlobal, viPublished, true);
    EXPECT_EQ(property->GetVisibility(), viPublished);
    EXPECT_TRUE(property->HasAttribute(eaClassProperty));

    // Lets methods of different classes share one set of checks through their common base pointer.
    struct MethodCase {
        TAbsBaseElement* element;
        TElementClass cls;
    };
    const MethodCase methods[] = {
        {TakeClassFunction("M", l, esGlobal, true, viPublic), ecPascalClassFunction},
        {TakeClassProcedure("M", l, esGlobal, true, viPublic), ecPascalClassProcedure},
        {TakeRecordFunction("M", l, esGlobal, true, viPublic), ecPascalRecordFunction},
        {TakeRecordProcedure("M", l, esGlobal, true, viPublic), ecPascalRecordProcedure},
        {TakeClassConstructor("M", l, esGlobal, true, viPublic), ecPascalClassConstructor},
        {TakeClassDestructor("M", l, esGlobal, true, viPublic), ecPascalClassDestructor},
        {TakeRecordConstructor("M", l, esGlobal, true, viPublic), ecPascalRecordConstructor},
        {TakeRecordDestructor("M", l, esGlobal, true, viPublic), ecPascalRecordDestructor},
    };
    for (const MethodCase& m : methods) {
        EXPECT_EQ(m.element->ElementClass(), m.cls);
        // The streamed class number tells which row failed, since the rows share the same name and
        // location.
        EXPECT_TRUE(m.element->HasAttribute(eaClassMethod)) << int(m.cls);
        EXPECT_EQ(m.element->GetVisibility(), viPublic) << int(m.cls);
    }
    // The flag must also work the other way: false leaves the attribute unset.
    EXPECT_FALSE(TakeClassFunction("N", l, esGlobal, false, viPrivate)->HasAttribute(eaClassMethod));
    EXPECT_EQ(TakeClassOperator("Add", l, esGlobal, viPublic)->GetVisibility(), viPublic);
    EXPECT_EQ(TakeRecordOperator("Add", l, esGlobal, viPublic)->ElementClass(), ecPascalRecordOperator);
    EXPECT_EQ(TakeConstant("C", l, esGlobal, tkInteger)->TypeKind, tkInteger);
    EXPECT_EQ(TakeType("T", l, esInterfaced, tkRecord)->TypeKind, tkRecord);
    EXPECT_EQ(TakeParameter("A", l, esLocal, pkVar)->GetParamKind(), pkVar);
    EXPECT_EQ(TakeFunction("F", l, esGlobal)->GetScope(), esGlobal);
    EXPECT_EQ(TakeProcedure("P", l, esGlobal)->GetScope(), esGlobal);
    EXPECT_EQ(TakeRecordField("R", l, esGlobal)->GetScope(), esGlobal);
    TDfmObject* form = TakeFormObject("Button1", l);
    EXPECT_EQ(form->Name, "Button1");
    // Neither value was passed in; a form object starts out with this attribute and a tab order of
    // -1.
    EXPECT_TRUE(form->HasAttribute(eaShowAccelChar));
    EXPECT_EQ(form->TabOrder, -1);
}

// Parameter arrays for the registration operations, which take spans.
using Names = std::initializer_list<std::string_view>;
using Kinds = std::initializer_list<int>;
using Defaults = std::initializer_list<bool>;

// One run: set up, load a small System table, parse a little, release.
std::vector<TAbsElement*> RunOnce() {
    TParseContext context;
    CreateParseContext(context);
    LoadPredefined(context, 0);
    // The Add functions take no context argument, yet what they create is read back from this
    // context's tables below, so the context must be created first.
    TPascalType* integer = AddType("Integer", tkInteger);
    AddType("TObject", tkClass);
    // The lists run in parallel, one entry per parameter: X is a value parameter of type Integer
    // with no default.
    AddFunction("Abs", Names{"X"}, Kinds{pkValue}, Names{"Integer"}, Defaults{false}, "Integer", TDirectiveSet{});
    AddMember(ekMethodProcedure, "Free", "TObject", {}, {}, {}, {}, viPublic, false, TDirectiveSet{});
    AddClassField("Tag", "Integer", "TObject", viPublic, TDirectiveSet{});

    // What the parsers add: owned elements, pooled elements, report details.
    auto* module = new TModule("Main", mkProgram, At(0, 0));
    context.Table(csModules)->Add(module);
    context.Table(csModuleBlocks)->Add(new TModuleBlock(At(0, 9), bkMainBlock));
    context.Table(csInterfaceFunctions)->Add(new TPascalInterfaceFunction("Get", esInterfaced, At(0, 3)));
    TPascalVariable* v = TakeVariable("V", At(0, 4), esGlobal);
    v->DeclaredType = integer;
    v->AddReference(At(0, 10), rtWritten);
    context.Table(csVariables)->Add(v);
    context.Table(csLabels)->Add(new TPascalLabel("L1", esLocal, At(0, 11)));
    context.Table(csLabels)->Add(new TPascalLabel("L2", esLocal, At(0, 12)));
    // Clearing and packing makes the release work on a table that was altered after filling, not
    // just appended to.
    context.Table(csLabels)->ClearItem(0);
    context.Table(csLabels)->Pack();
    context.Locations(csEmptyBlocks)->Add(At(0, 13), 0);
    context.StringLocations(csLiterals)->Add("'x'", At(0, 14));
    context.Strings(csRaiseNames)->Add("E;Main;15", 15);
    context.BadCases()->Add("integer", At(0, 16), integer);
    // The same pointer is already in csVariables, so the release meets an element listed twice.
    context.Elements(csWithHits)->Append(v);
    context.Objects(csTryStructures)->Emplace<std::vector<int>>(3, 1);

    // Collects pooled elements only; those made with new are left out, as their addresses need not
    // recur in a second run.
    std::vector<TAbsElement*> taken{integer, v};
    for (int slot : {csTypes, csFunctions, csParameters, csMethodProcedures, csClassFields})
        for (TAbsElement* e : context.Table(slot)->Items()) taken.push_back(e);
    // The pointers stay usable after this because pooled objects are cleared, not freed.
    FreeParseContext(context);
    return taken;
}

TEST_F(ElementPoolTest, TwoRunsReuseThePooledElements) {
    const std::vector<TAbsElement*> first = RunOnce();
    // Integer and V, then two types (Integer again, and TObject), Abs, its parameter X, Free and
    // Tag make 8. It is an ASSERT because first[1] is read next.
    ASSERT_EQ(first.size(), 8u);
    const TAbsElement* v = first[1];
    EXPECT_TRUE(v->Name.empty());  // cleared by the release of the run
    const std::vector<TAbsElement*> second = RunOnce();
    // Compares addresses in order, so both runs must take the same elements in the same sequence.
    EXPECT_EQ(second, first);
}
