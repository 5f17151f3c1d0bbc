/*
 * Checks how predefined elements get into the tables of a parse context, and how a target number
 * selects the table procedure that puts them there. The fixture creates a context and installs it
 * in the global LoaderContext and LoaderTarget, so that the Add operations, which take no context,
 * write to tables the tests can then inspect. Elements refer to each other by name, so a type must
 * be registered before anything that uses it as a type or owner. The two tests that call
 * LoadPredefined also cover the WellKnown globals, which are shared by the whole process and
 * cleared by each load.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PObjPool.h"
#include "PPreDef.h"
#include "predefined/PDefBP7.h"
#include "predefined/PDefD1.h"
#include "predefined/PDefD10N.h"
#include "predefined/PDefD10W.h"
#include "predefined/PDefD11N.h"
#include "predefined/PDefD11W.h"
#include "predefined/PDefD12W.h"
#include "predefined/PDefD14W.h"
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
#include "support/GErrors.h"

using namespace vordin;

namespace {

// Parameter arrays for the registration operations, which take spans.
using Names = std::initializer_list<std::string_view>;
using Kinds = std::initializer_list<int>;
using Defaults = std::initializer_list<bool>;

const TDirectiveSet NoDirectives{};

TDirectiveSet With(std::initializer_list<int> bits) {
    TDirectiveSet s;
    for (int b : bits) s.Include(b);
    return s;
}

// A run's context installed for the registration operations without running a target's table.
class PredefinedTest : public ::testing::Test {
protected:
    // The context must be created before it is assigned to LoaderContext, so that the global
    // refers to the same tables the tests read through Context. No table procedure runs here, so
    // the tables start empty and a test can expect its first element at Item(0). ResolveType
    // depends on LoaderTarget, for instance for the word string, so a fixed value keeps the
    // results the same from test to test.
    void SetUp() override {
        ResetPools();
        CreateParseContext(Context);
        LoaderContext = Context;
        LoaderTarget = 21;
    }
    void TearDown() override { FreeParseContext(Context); }

    TPascalElements& Table(int slot) { return *Context.Table(slot); }
    // ResetFind has to come first because FindNext continues from the previous match. The result
    // holds just what a lookup by name can reach, in the order found, so it can be shorter than
    // the table's Count when one element hides another.
    std::vector<TAbsElement*> Namesakes(int slot, std::string_view name) {
        std::vector<TAbsElement*> found;
        Table(slot).ResetFind();
        TAbsElement* e = nullptr;
        while (Table(slot).FindNext(name, e)) found.push_back(e);
        return found;
    }
    // Takes a plain function pointer, so the lambdas passed in cannot capture and work only on
    // globals and literals. Handlers are tried in order, so an EOwnHandledError is reported as
    // "own" even if it is an EVordinError as well. An exception of another type passes through and
    // fails the test.
    std::string ErrorOf(void (*f)()) {
        try {
            f();
        } catch (const EOwnHandledError& e) {
            return std::string("own: ") + e.what();
        } catch (const EVordinError& e) {
            return std::string("general: ") + e.what();
        }
        return "none";
    }

    TParseContext Context;
};

// Gives the addresses of the globals, not their values, so a caller can overwrite each one and
// read it again after a load. WellKnownSizeOf and WellKnownTObjectFree have other types and are
// handled separately.
std::vector<TPascalType**> AllWellKnownTypes() {
    return {&WellKnownTObject, &WellKnownByte,     &WellKnownCardinal, &WellKnownInt64,    &WellKnownInteger,
            &WellKnownLongint, &WellKnownLongWord, &WellKnownShortint, &WellKnownSmallint, &WellKnownWord,
            &WellKnownDouble,  &WellKnownExtended, &WellKnownReal,     &WellKnownReal48,   &WellKnownSingle};
}

}  // namespace

// The rows pin known targets to their procedures, and 24, -1 and 1000 show that a number outside 0
// to 23 gives nullptr. Targets 2 to 6 have no row; only the count of distinct procedures below
// covers them.
TEST(PredefinedLoader, OneTableProcedurePerTarget) {
    const std::vector<std::pair<int, TDeclareSystemProc>> rows{
        {0, DeclareSystemBP7},      {1, DeclareSystemD1},       {7, DeclareSystemD7},
        {8, DeclareSystemD8},       {9, DeclareSystemD9W},      {10, DeclareSystemD8},
        {11, DeclareSystemD10W},    {12, DeclareSystemD10N},    {13, DeclareSystemD11W},
        {14, DeclareSystemD11N},    {15, DeclareSystemD12W},    {16, DeclareSystemD14W},
        {17, DeclareSystemDXEW},    {18, DeclareSystemDXE2W32}, {19, DeclareSystemDXE2W64},
        {20, DeclareSystemDXE2OSX}, {21, DeclareSystemDXE3W32}, {22, DeclareSystemDXE3W64},
        {23, DeclareSystemDXE3OSX}, {24, nullptr},              {-1, nullptr},
        {1000, nullptr},
    };
    for (const auto& [target, proc] : rows) EXPECT_EQ(DeclareSystemProcOf(target), proc) << target;
    std::set<TDeclareSystemProc> distinct;
    for (int t = 0; t < 24; ++t) distinct.insert(DeclareSystemProcOf(t));
    EXPECT_EQ(distinct.size(), 23u);  // 8 and 10 share one
    // A null pointer would count as one more distinct value, so the size alone could still be 23
    // with one target lacking its procedure.
    EXPECT_EQ(distinct.count(nullptr), 0u);
}

TEST(PredefinedLoader, EveryLoadClearsThePublishedElements) {
    TParseContext context;
    CreateParseContext(context);
    // Only the addresses of these two objects matter, as non-null marks that a load has to
    // replace. They are locals, so the globals must no longer point to them when the test returns.
    TPascalType stale;
    TPascalFunction staleFunction;
    for (int target : {0, 24, -1}) {
        // The marks are set again for each target, since the previous load has already cleared
        // them and the checks would otherwise pass without proving anything.
        for (TPascalType** p : AllWellKnownTypes()) *p = &stale;
        WellKnownSizeOf = &staleFunction;
        WellKnownTObjectFree = &staleFunction;
        LoadPredefined(context, target);
        for (TPascalType** p : AllWellKnownTypes()) EXPECT_EQ(*p, nullptr) << target;
        EXPECT_EQ(WellKnownSizeOf, nullptr);
        EXPECT_EQ(WellKnownTObjectFree, nullptr);
        EXPECT_EQ(LoaderTarget, target);
        EXPECT_EQ(LoaderContext.Slots, context.Slots);
        for (int s = 0; s < ContextTableCount; ++s) EXPECT_EQ(context.Table(s)->Count(), 0) << s;
    }
    FreeParseContext(context);
}

TEST_F(PredefinedTest, ResolveTypeWordsAndRegisteredTypes) {
    // Registered first because ResolveType finds names other than the built-in words among the
    // registered types.
    TPascalType* integer = AddType("Integer", tkInteger);
    struct Row {
        const char* name;
        int target;
        TTypeKind kind;
        TPascalType* element;
    };
    // Built-in words match in any letter case and give a kind without an element. For string the
    // kind depends on the target: short for 0 and 1, long for 2. An empty name means no type and
    // gives tkSimple, while a registered type gives its own element and kind whatever the target.
    const Row rows[] = {
        {"", 21, tkSimple, nullptr},         {"STRING", 0, tkShortString, nullptr},
        {"String", 1, tkShortString, nullptr}, {"string", 2, tkLongString, nullptr},
        {"File", 21, tkUntypedFile, nullptr}, {"ARRAY", 21, tkDynamicArray, nullptr},
        {"set", 21, tkSet, nullptr},          {"Pointer", 21, tkPointer, nullptr},
        {"INTEGER", 21, tkInteger, integer},  {"integer", 0, tkInteger, integer},
    };
    for (const Row& r : rows) {
        LoaderTarget = r.target;
        // Both outputs start with values that no row expects, so a row passes only if ResolveType
        // writes both, including the null element. The pointer is only compared, never
        // dereferenced.
        TPascalType* element = reinterpret_cast<TPascalType*>(1);
        TTypeKind kind = tkRecord;
        ResolveType(r.name, element, kind);
        EXPECT_EQ(kind, r.kind) << r.name << " " << r.target;
        EXPECT_EQ(element, r.element) << r.name;
    }
    EXPECT_EQ(ErrorOf([] {
                  TPascalType* e = nullptr;
                  TTypeKind k = tkSimple;
                  ResolveType("TFoo", e, k);
              }),
              "general: Predefined type \"TFoo\" missing");
}

TEST_F(PredefinedTest, RegisteredElementsArePredefinedSystemElements) {
    TPascalType* type = AddType("Integer", tkInteger);
    EXPECT_EQ(Table(csTypes).Item(0), type);
    EXPECT_TRUE(type->IsPredefined());
    EXPECT_FALSE(type->HasSourceLocation());
    EXPECT_EQ(type->GetScope(), esSystem);
    EXPECT_EQ(type->TypeKind, tkInteger);

    AddConst("True", tkBoolean);
    auto* constant = ElementAs<TPascalConstant>(Table(csConstants).Item(0));
    ASSERT_NE(constant, nullptr);
    EXPECT_FALSE(constant->IsPredefined());  // NullLocation: neither located nor predefined
    EXPECT_EQ(constant->GetScope(), esSystem);
    TAbsElement* found = nullptr;
    // The lookup ignores letter case and finds the constant although its IsPredefined is false, so
    // being found here does not depend on that flag.
    EXPECT_TRUE(Table(csConstants).FindPredefined("TRUE", found));
    EXPECT_EQ(found, constant);

    // "Integer" resolves to the type added at the start of this test, which is why DeclaredType
    // can be compared with that pointer.
    AddVariable("ExitCode", "Integer", With({drPlatform}));
    auto* variable = ElementAs<TPascalVariable>(Table(csVariables).Item(0));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->DeclaredType, type);
    EXPECT_EQ(variable->TypeKind, tkInteger);
    EXPECT_TRUE(variable->HasDirective(drPlatform));
    EXPECT_TRUE(variable->IsPredefined());
}

TEST_F(PredefinedTest, RoutinesAndTheirParameters) {
    AddType("Integer", tkInteger);
    // The four lists run in parallel, one entry per parameter. Count is the only one marked as
    // having a default, so of three parameters two are required. The result type string is a
    // built-in word, so it yields a kind but leaves ResultType null.
    TPascalFunction* f = AddFunction("Copy", Names{"S", "Index", "Count"}, Kinds{pkValue, pkConst, pkVar},
                                     Names{"string", "Integer", ""}, Defaults{false, false, true}, "string", NoDirectives);
    EXPECT_EQ(f->ResultTypeKind, tkLongString);
    EXPECT_EQ(f->ResultType, nullptr);
    ASSERT_EQ(f->GetParamCount(), 3);
    EXPECT_EQ(f->GetRequiredParamCount(), 2);
    const TPascalParameter* index = f->GetParam(1);
    EXPECT_EQ(index->Name, "Index");
    EXPECT_EQ(index->GetParamKind(), pkConst);
    EXPECT_EQ(index->TypeKind, tkInteger);
    EXPECT_NE(index->DeclaredType, nullptr);
    // A parameter is tied to its routine through EnclosingRoutine, while Owner stays null.
    EXPECT_EQ(index->EnclosingRoutine, f);
    EXPECT_EQ(index->Owner, nullptr);
    EXPECT_TRUE(index->IsPredefined());
    EXPECT_TRUE(f->GetParam(2)->HasAttribute(eaHasDefault));
    EXPECT_EQ(f->GetParam(2)->TypeKind, tkSimple);
    EXPECT_EQ(Table(csParameters).Count(), 3);

    AddProcedure("Halt", {}, {}, {}, {}, NoDirectives);
    auto* halt = ElementAs<TPascalProcedure>(Table(csProcedures).Item(0));
    ASSERT_NE(halt, nullptr);
    EXPECT_EQ(halt->GetParamCount(), 0);
    EXPECT_EQ(halt->Parameters.Get(), nullptr);  // no list made for no parameters
    // Parameters of the same name in different routines are namesakes of the parameter table.
    AddProcedure("Inc", Names{"S"}, Kinds{pkVar}, Names{""}, Defaults{false}, NoDirectives);
    EXPECT_EQ(Namesakes(csParameters, "s").size(), 2u);
}

TEST_F(PredefinedTest, OverloadDirectiveDecidesTheRunningNumber) {
    TPascalFunction* a = AddFunction("Abs", Names{"X"}, Kinds{pkValue}, Names{""}, Defaults{false}, "", NoDirectives);
    TPascalFunction* b = AddFunction("Abs", Names{"X"}, Kinds{pkValue}, Names{""}, Defaults{false}, "", NoDirectives);
    // Both under Abs*1: the later hides the earlier, and there is no Abs*2.
    EXPECT_EQ(Table(csFunctions).Count(), 2);
    // The table keeps both elements, but a lookup by name reaches only the later one.
    EXPECT_EQ(Namesakes(csFunctions, "ABS"), (std::vector<TAbsElement*>{b}));

    const TDirectiveSet overload = With({drOverload});
    TPascalFunction* c = AddFunction("Round", Names{"X"}, Kinds{pkValue}, Names{""}, Defaults{false}, "", overload);
    TPascalFunction* d = AddFunction("Round", Names{"X"}, Kinds{pkValue}, Names{""}, Defaults{false}, "", overload);
    EXPECT_EQ(Namesakes(csFunctions, "Round"), (std::vector<TAbsElement*>{c, d}));
    // With drOverload the function takes the next free number instead of reusing the first. Abs*1
    // is taken, so this one becomes Abs*2, and the lookup returns b, which still holds number 1,
    // followed by e.
    TPascalFunction* e = AddFunction("Abs", Names{"X"}, Kinds{pkValue}, Names{""}, Defaults{false}, "", overload);
    EXPECT_EQ(Namesakes(csFunctions, "Abs"), (std::vector<TAbsElement*>{b, e}));
    (void)a;

    AddProcedure("Str", Names{"X"}, Kinds{pkValue}, Names{""}, Defaults{false}, overload);
    AddProcedure("Str", Names{"X", "S"}, Kinds{pkValue, pkVar}, Names{"", "string"}, Defaults{false, false}, overload);
    AddProcedure("Val", {}, {}, {}, {}, NoDirectives);
    AddProcedure("Val", {}, {}, {}, {}, NoDirectives);
    EXPECT_EQ(Namesakes(csProcedures, "Str").size(), 2u);
    EXPECT_EQ(Namesakes(csProcedures, "Val").size(), 1u);
}

TEST_F(PredefinedTest, FieldsAndMembersOfOwnerTypes) {
    // Owners are looked up by name when a field or member is added, so both types have to be in
    // the table first.
    TPascalType* object = AddType("TObject", tkClass);
    TPascalType* record = AddType("TVarRec", tkRecord);
    AddType("Integer", tkInteger);

    AddRecordField("VType", "Integer", "TVarRec", NoDirectives);
    auto* field = ElementAs<TPascalRecordField>(Table(csRecordFields).Item(0));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Owner, record);
    EXPECT_EQ(field->TypeKind, tkInteger);
    EXPECT_EQ(field->GetName(), "TVarRec.VType");

    AddClassField("Tag", "Integer", "TObject", viPublished, With({drRead, drWrite}));
    auto* classField = ElementAs<TPascalClassField>(Table(csClassFields).Item(0));
    ASSERT_NE(classField, nullptr);
    EXPECT_EQ(classField->Owner, object);
    EXPECT_EQ(classField->GetVisibility(), viPublished);
    EXPECT_FALSE(classField->HasAttribute(eaClassVariable));
    EXPECT_TRUE(classField->HasDirective(drWrite));

    // The kind passed to AddMember decides both the table and the class of the new element. Each
    // row passes true for the class method flag, and classMethodKept tells whether the attribute
    // is then set; the two operator kinds drop it.
    struct Row {
        int kind;
        int slot;
        TElementClass cls;
        bool classMethodKept;
    };
    const Row rows[] = {
        {ekConstructor, csConstructors, ecPascalClassConstructor, true},
        {ekDestructor, csDestructors, ecPascalClassDestructor, true},
        {ekMethodFunction, csMethodFunctions, ecPascalClassFunction, true},
        {ekMethodProcedure, csMethodProcedures, ecPascalClassProcedure, true},
        {ekRecordConstructor, csRecordConstructors, ecPascalRecordConstructor, true},
        {ekRecordDestructor, csRecordDestructors, ecPascalRecordDestructor, true},
        {ekClassOperator, csClassOperators, ecPascalClassOperator, false},
        {ekRecordOperator, csRecordOperators, ecPascalRecordOperator, false},
    };
    // All eight kinds go to TObject, the record kinds too, so the owner's own kind is not checked
    // against the member's. Each kind has its own table, so the shared name M does not clash and
    // each member is at Item(0).
    for (const Row& r : rows) {
        TAbsSubProg* m = AddMember(r.kind, "M", "TObject", Names{"A"}, Kinds{pkConst}, Names{"Integer"}, Defaults{false}, viPublic, true,
                                   With({drVirtual}));
        EXPECT_EQ(Table(r.slot).Item(0), m) << r.kind;
        EXPECT_EQ(m->ElementClass(), r.cls) << r.kind;
        EXPECT_EQ(m->Owner, object) << r.kind;
        EXPECT_EQ(m->GetVisibility(), viPublic) << r.kind;
        EXPECT_EQ(m->HasAttribute(eaClassMethod), r.classMethodKept) << r.kind;
        EXPECT_TRUE(m->HasDirective(drVirtual)) << r.kind;
        EXPECT_TRUE(m->IsPredefined()) << r.kind;
        ASSERT_EQ(m->GetParamCount(), 1) << r.kind;
        EXPECT_EQ(m->GetParam(0)->EnclosingRoutine, m);
    }
    // Namesake members are all kept.
    AddMember(ekMethodProcedure, "M", "TObject", {}, {}, {}, {}, viPublic, false, NoDirectives);
    // One M comes from the loop and one from the call above. Neither has drOverload, which for
    // plain routines would have left only the later one reachable.
    EXPECT_EQ(Namesakes(csMethodProcedures, "M").size(), 2u);
}

// The counts fix the order of the steps: fields, members and variables enter their table before
// the owner or type is looked up, so a failed call leaves its element behind. Callers cannot take
// an error to mean that the table is unchanged.
TEST_F(PredefinedTest, MissingOwnerOrTypeFailsAfterTheElementIsAdded) {
    AddType("Integer", tkInteger);
    EXPECT_EQ(ErrorOf([] { AddRecordField("X", "Integer", "TNone", TDirectiveSet{}); }), "own: Owner type missing");
    EXPECT_EQ(Table(csRecordFields).Count(), 1);
    EXPECT_EQ(ErrorOf([] { AddClassField("X", "", "TNone", viPublic, TDirectiveSet{}); }), "own: Owner type missing");
    EXPECT_EQ(Table(csClassFields).Count(), 1);
    EXPECT_EQ(ErrorOf([] { AddMember(ekMethodFunction, "F", "TNone", {}, {}, {}, {}, 0, false, TDirectiveSet{}); }),
              "own: Owner type missing");
    EXPECT_EQ(Table(csMethodFunctions).Count(), 1);
    EXPECT_EQ(ErrorOf([] { AddVariable("V", "TMissing", TDirectiveSet{}); }),
              "general: Predefined type \"TMissing\" missing");
    EXPECT_EQ(Table(csVariables).Count(), 1);
    EXPECT_EQ(ErrorOf([] { AddProcedure("P", Names{"A"}, Kinds{pkValue}, Names{"TMissing"}, Defaults{false}, TDirectiveSet{}); }),
              "general: Predefined type \"TMissing\" missing");
    EXPECT_EQ(ErrorOf([] { AddFunction("F", {}, {}, {}, {}, "TMissing", TDirectiveSet{}); }),
              "general: Predefined type \"TMissing\" missing");
    EXPECT_EQ(Table(csFunctions).Count(), 0);  // the result type is resolved before the function is added
    AddType("TObject", tkClass);
    // TObject is registered just before, so a missing owner cannot be the cause: ekFunction itself
    // is refused as a member kind. Only the fact of an error is checked, not its text.
    EXPECT_NE(ErrorOf([] { AddMember(ekFunction, "F", "TObject", {}, {}, {}, {}, 0, false, TDirectiveSet{}); }), "none");
}

TEST_F(PredefinedTest, PublishedElementsComeFromTheTable) {
    // A small table of our own, storing its results as the generated tables do.
    WellKnownTObject = AddType("TObject", tkClass);
    // The Add operations only return the element; storing it in the global is left to the table
    // code. Integer and TObject come before SizeOf and Free, which name them as result type and
    // owner.
    WellKnownInteger = AddType("Integer", tkInteger);
    WellKnownSizeOf = AddFunction("SizeOf", Names{"X"}, Kinds{pkUntypedConst}, Names{""}, Defaults{false}, "Integer", NoDirectives);
    WellKnownTObjectFree = AddMember(ekMethodProcedure, "Free", "TObject", {}, {}, {}, {}, viDefault, false, NoDirectives);
    EXPECT_EQ(WellKnownSizeOf->ResultType, WellKnownInteger);
    EXPECT_EQ(WellKnownTObjectFree->Owner, WellKnownTObject);
    // Target 99 lies outside 0 to 23, so this load publishes nothing new and only the clearing
    // shows.
    LoadPredefined(Context, 99);
    EXPECT_EQ(WellKnownTObject, nullptr);
    EXPECT_EQ(WellKnownSizeOf, nullptr);
    EXPECT_EQ(WellKnownTObjectFree, nullptr);
}
