#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "PManager.h"
#include "PObjPool.h"
#include "POptions.h"
#include "PPropag.h"
#include "platform/ShellMessages.h"
#include "support/GThread.h"

using namespace vordin;

namespace {

constexpr TSourceLocation At(int module, int line, int tag = 0) {
    return TSourceLocation{static_cast<std::int16_t>(tag), static_cast<std::int16_t>(module), line};
}

// "module:line/tag" of each entry.
std::vector<std::string> Entries(const TSourceLocationArray* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    for (const TSourceLocation& l : *list)
        out.push_back(std::to_string(l.Module) + ":" + std::to_string(l.Line) + "/" + std::to_string(l.Tag));
    return out;
}
std::vector<std::string> Refs(const TAbsBaseElement* e) { return Entries(e->References.Get()); }
std::vector<std::string> Accesses(const TAbsPascalVariable* v) { return Entries(v->Accesses.Get()); }

using Strings = std::vector<std::string>;

// Hand-built class hierarchies in the tables of a parse context: TA, TB(TA), TC(TB), TX unrelated.
class Propagation : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPools();
        CreateParseContext(Context);
        TA = Type("TA", nullptr);
        TB = Type("TB", TA);
        TC = Type("TC", TB);
        TX = Type("TX", nullptr);
    }
    void TearDown() override { FreeParseContext(Context); }

    TPascalType* Type(std::string_view name, TPascalType* ancestor, int module = 0) {
        TPascalType* t = TakeType(name, At(module, Line++), esInterfaced, tkClass);
        t->Owner = ancestor;
        Context.Table(csTypes)->Add(t);
        return t;
    }
    template <typename T>
    T* Member(T* m, TPascalType* owner, int slot, std::initializer_list<int> directives = {}) {
        m->Owner = owner;
        for (int d : directives) m->DirectiveWords.Include(d);
        Context.Table(slot)->Add(m);
        return m;
    }
    TPascalClassProcedure* Method(std::string_view name, TPascalType* owner, std::initializer_list<int> directives = {},
                                  int visibility = viPublic) {
        const int module = owner->StartLocation.Module;
        return Member(TakeClassProcedure(name, At(module, Line++), esInterfaced, false, visibility), owner,
                      csMethodProcedures, directives);
    }
    template <typename T>
    static T* WithBody(T* routine, int module, int first, int last) {
        routine->BodyStart = At(module, first);
        routine->BodyEnd = At(module, last);
        return routine;
    }
    TPascalClassField* Field(std::string_view name, TPascalType* owner, int visibility = viPublic) {
        return Member(TakeClassField(name, At(owner->StartLocation.Module, Line++), esInterfaced, visibility, false),
                      owner, csClassFields);
    }

    TParseContext Context;
    TPascalType *TA = nullptr, *TB = nullptr, *TC = nullptr, *TX = nullptr;
    int Line = 1;
};

}  // namespace

TEST_F(Propagation, ClassReferenceUsesReachDescendantsByVisibility) {
    TPascalClassProcedure* m = Method("Run", TA);
    m->AddTaggedReference(At(0, 100), rtClassRefRead);
    m->AddTaggedReference(At(0, 101), rtRead);  // no class-reference use: never copied
    m->AddTaggedReference(At(1, 102), rtClassRefMarkedReadInLoop);
    TPascalClassProcedure* inB = Method("run", TB);  // names compare without case
    TPascalType* strict = Type("TStrict", TA);
    TPascalClassProcedure* inStrict = Method("Run", strict, {}, viStrictPrivate);
    TPascalType* priv = Type("TPriv", TA, 1);
    TPascalClassProcedure* inPriv = Method("Run", priv, {}, viPrivate);
    TPascalClassProcedure* unrelated = Method("Run", TX);
    TPascalClassProcedure* other = Method("Other", TB);
    TPascalClassProcedure* up = Method("Up", TB);  // the pass goes down the hierarchy only
    up->AddTaggedReference(At(0, 103), rtClassRefRead);
    TPascalClassProcedure* upInA = Method("Up", TA);

    PropagateToDescendants(*Context.Table(csMethodProcedures));
    EXPECT_EQ(Refs(inB), (Strings{"0:100/32", "1:102/144"}));
    EXPECT_EQ(Refs(inStrict), Strings{});
    EXPECT_EQ(Refs(inPriv), Strings{"1:102/144"});  // only the use in its own module
    EXPECT_EQ(Refs(unrelated), Strings{});
    EXPECT_EQ(Refs(other), Strings{});
    EXPECT_EQ(Refs(upInA), Strings{});
    EXPECT_EQ(Refs(m), (Strings{"0:100/32", "0:101/1", "1:102/144"}));
}

TEST_F(Propagation, CopiedUsesAreHandedOnWithoutDuplicateTest) {
    // TA.Run -> TB.Run and TC.Run; TB.Run, later in item order, hands its copy on to TC.Run again.
    TPascalClassProcedure* inA = Method("Run", TA);
    TPascalClassProcedure* inB = Method("Run", TB);
    TPascalClassProcedure* inC = Method("Run", TC);
    inA->AddTaggedReference(At(0, 50), rtClassRefRead);
    PropagateToDescendants(*Context.Table(csMethodProcedures));
    EXPECT_EQ(Refs(inB), Strings{"0:50/32"});
    EXPECT_EQ(Refs(inC), (Strings{"0:50/32", "0:50/32"}));
}

TEST_F(Propagation, ClassFieldAccessesThroughClassReferences) {
    TPascalClassField* f = Field("Count", TA);
    f->AddReference(At(0, 10), rtRead);
    f->AddReference(At(0, 11), rtClassRefWritten);
    f->AddReference(At(0, 12), rtWritten);
    f->AddReference(At(0, 13), rtClassRefWrittenInLoop);
    f->AddTaggedReference(At(0, 14), rtClassRefRead);
    TPascalClassField* inC = Field("Count", TC);
    TPascalClassField* strict = Field("Count", Type("TStrict", TB), viStrictPrivate);
    PropagateToDescendants(*Context.Table(csClassFields));
    EXPECT_EQ(Accesses(inC), (Strings{"0:11/64", "0:13/80"}));
    EXPECT_EQ(Refs(inC), Strings{"0:14/32"});
    EXPECT_EQ(Accesses(strict), Strings{});
    EXPECT_EQ(Refs(strict), Strings{});
}

TEST_F(Propagation, CallsFromTheAncestorsOwnMethodsReachOverrides) {
    TPascalClassProcedure* m = Method("Paint", TA, {drVirtual});
    WithBody(m, 0, 300, 310);
    // Callers of every method kind of TA: a procedure, a function, a constructor.
    WithBody(Method("Refresh", TA), 0, 100, 120);
    WithBody(Member(TakeClassFunction("Calc", At(0, Line++), esInterfaced, false, viPublic), TA, csMethodFunctions), 0,
             200, 220);
    WithBody(Member(TakeClassConstructor("Create", At(0, Line++), esInterfaced, false, viPublic), TA, csConstructors),
             0, 250, 260);
    m->AddTaggedReference(At(0, 110), rtRead);        // in Refresh
    m->AddTaggedReference(At(0, 200), rtArgument);    // first line of Calc's body
    m->AddTaggedReference(At(0, 260), rtReadInLoop);  // last line of the constructor's body
    m->AddTaggedReference(At(0, 305), rtRead);        // inside Paint itself
    m->AddTaggedReference(At(0, 130), rtRead);        // outside every body of TA
    m->AddTaggedReference(At(1, 110), rtRead);        // another module
    TPascalClassProcedure* inB = Method("Paint", TB, {drOverride});
    TPascalClassProcedure* inC = Method("Paint", TC, {drOverride});
    TPascalType* td = Type("TD", TA);
    TPascalClassProcedure* redeclared = Method("Paint", td, {drVirtual});
    TPascalClassProcedure* inX = Method("Paint", TX, {drOverride});

    PropagateToOverrides(*Context.Table(csMethodProcedures), Context);
    const Strings copied{"0:110/1", "0:200/15", "0:260/2"};
    EXPECT_EQ(Refs(inB), copied);
    EXPECT_EQ(Refs(inC), copied);
    EXPECT_EQ(Refs(redeclared), Strings{});
    EXPECT_EQ(Refs(inX), Strings{});
    EXPECT_EQ(m->GetReferenceCount(), 6);
}

TEST_F(Propagation, GrandchildOverrideWithoutChildOverrideAndAbstractAncestor) {
    TPascalClassProcedure* m = Method("Draw", TA, {drVirtual, drAbstract});
    WithBody(Method("Show", TA), 0, 100, 110);
    m->AddTaggedReference(At(0, 105), rtRead);
    TPascalClassProcedure* dynamicM = Method("Hide", TA, {drDynamic});
    WithBody(Method("Toggle", TA), 0, 120, 130);
    dynamicM->AddTaggedReference(At(0, 125), rtRead);
    TPascalClassProcedure* inC = Method("Draw", TC, {drOverride});
    TPascalClassProcedure* hideInC = Method("Hide", TC, {drOverride});
    // A method without source location (predefined) is never the source of a copy.
    TPascalClassProcedure* predefined = Method("Blink", TA, {drVirtual});
    predefined->AddTaggedReference(At(0, 105), rtRead);
    predefined->SetPredefined(true);
    TPascalClassProcedure* blinkInB = Method("Blink", TB, {drOverride});

    PropagateToOverrides(*Context.Table(csMethodProcedures), Context);
    EXPECT_EQ(Refs(inC), Strings{"0:105/1"});
    EXPECT_EQ(Refs(hideInC), Strings{"0:125/1"});
    EXPECT_EQ(Refs(blinkInB), Strings{});
    EXPECT_EQ(m->GetReferenceCount(), 0);  // abstract: emptied after the copy
    EXPECT_EQ(dynamicM->GetReferenceCount(), 1);
}

// The run's default passes: nothing for target 0, both passes for any later target.
TEST(PropagationRun, PassesRunAfterTheParseExceptForTarget0) {
    test::TTempFolder dir;
    test::TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    TRecordingShellMessages shell;
    StopRequested = false;
    SetShellMessages(&shell);
    dir.Write("Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    for (int target : {0, 7}) {
        SCOPED_TRACE(target);
        TParserOptions o;
        InitParserOptions(o);
        DefaultParserOptions(o, true);
        o.Path = dir / "Main.dpr";
        o.Compiler = target;
        o.AppendDelphiBrowsingPath = false;
        o.AppendDelphiLibPath = false;
        TCodeHandler h("", o, false, "ZEBOFF", nullptr, nullptr, nullptr, nullptr);
        TPascalClassProcedure *abstract = nullptr, *over = nullptr;
        h.ParseModules = [&](TSourceModule&) {
            const TParseContext& c = h.Context;
            TPascalType* ta = TakeType("TA", At(0, 1), esInterfaced, tkClass);
            TPascalType* tb = TakeType("TB", At(0, 2), esInterfaced, tkClass);
            tb->Owner = ta;
            abstract = TakeClassProcedure("Draw", At(0, 3), esInterfaced, false, viPublic);
            abstract->Owner = ta;
            abstract->DirectiveWords.Include(drVirtual);
            abstract->DirectiveWords.Include(drAbstract);
            abstract->AddTaggedReference(At(0, 12), rtClassRefRead);
            auto* caller = TakeClassProcedure("Show", At(0, 4), esInterfaced, false, viPublic);
            caller->Owner = ta;
            caller->BodyStart = At(0, 10);
            caller->BodyEnd = At(0, 20);
            over = TakeClassProcedure("Draw", At(0, 5), esInterfaced, false, viPublic);
            over->Owner = tb;
            over->DirectiveWords.Include(drOverride);
            for (TPascalClassProcedure* p : {abstract, caller, over}) c.Table(csMethodProcedures)->Add(p);
        };
        h.Run();
        ASSERT_EQ(h.ErrorText, "");
        if (target == 0) {
            EXPECT_EQ(Refs(abstract), Strings{"0:12/32"});
            EXPECT_EQ(Refs(over), Strings{});
        } else {
            // One copy as a class-reference use, one as a call from TA's own method.
            EXPECT_EQ(Refs(over), (Strings{"0:12/32", "0:12/32"}));
            EXPECT_EQ(Refs(abstract), Strings{});
        }
        h.Cleanup();
    }
    SetShellMessages(nullptr);
}
