#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PObjPool.h"
#include "PPasElem.h"
#include "PUtilCla.h"
#include "PUtilSub.h"

using namespace vordin;

namespace {

constexpr TSourceLocation At(int module, int line) {
    return TSourceLocation{0, static_cast<std::int16_t>(module), line};
}

std::vector<TAbsBaseElement*> ChainOf(TAbsBaseElement* e) {
    TOwnerChain chain(8, 8);
    CollectOwnerChain(e, chain);
    return {chain.begin(), chain.end()};
}

// Classes TA, TB(TA), TC(TB) in a context whose tables the member queries search.
class ClassRelations : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPools();
        CreateParseContext(Context);
        TA = Type("TA", nullptr);
        TB = Type("TB", TA);
        TC = Type("TC", TB);
    }
    void TearDown() override { FreeParseContext(Context); }

    TPascalType* Type(std::string_view name, TPascalType* ancestor) {
        TPascalType* t = TakeType(name, At(0, Line++), esInterfaced, tkClass);
        t->Owner = ancestor;
        Context.Table(csTypes)->Add(t);
        return t;
    }
    template <typename T>
    T* Member(T* m, TPascalType* owner, int slot) {
        m->Owner = owner;
        Context.Table(slot)->Add(m);
        return m;
    }
    TPascalClassProcedure* Method(std::string_view name, TPascalType* owner) {
        return Member(TakeClassProcedure(name, At(0, Line++), esInterfaced, false, viPublic), owner, csMethodProcedures);
    }

    TParseContext Context;
    TPascalType *TA = nullptr, *TB = nullptr, *TC = nullptr;
    int Line = 1;
};

}  // namespace

TEST_F(ClassRelations, AncestorsThroughOwners) {
    EXPECT_TRUE(IsAncestor(TA, TC));
    EXPECT_FALSE(IsAncestor(TC, TA));
    EXPECT_FALSE(IsAncestor(TC, TC));
    EXPECT_TRUE(IsOwnerOrAncestor(TC, TA));
    EXPECT_TRUE(IsOwner(TC, TB));
    EXPECT_FALSE(IsOwner(TC, TA));
    EXPECT_FALSE(IsOwner(TA, nullptr));
    EXPECT_FALSE(IsAncestor(nullptr, TC));
    EXPECT_EQ(ChainOf(TC), (std::vector<TAbsBaseElement*>{TC, TB, TA}));
    TPascalClassProcedure* m = Method("Foo", TC);
    EXPECT_TRUE(IsOwnerOrAncestor(m, TA));
    EXPECT_EQ(ChainOf(m), (std::vector<TAbsBaseElement*>{m, TC, TB, TA}));
}

TEST_F(ClassRelations, OwnerLoopsInFaultySourceEnd) {
    TPascalType* self = Type("TSelf", nullptr);
    self->Owner = self;
    EXPECT_EQ(ChainOf(self), (std::vector<TAbsBaseElement*>{self}));
    EXPECT_FALSE(IsAncestor(TA, self));
    // TD(TE), TE(TF), TF(TD), and TG(TD) outside the loop.
    TPascalType* td = Type("TD", nullptr);
    TPascalType* te = Type("TE", nullptr);
    TPascalType* tf = Type("TF", te);
    td->Owner = te;
    te->Owner = tf;
    tf->Owner = td;
    TPascalType* tg = Type("TG", td);
    EXPECT_EQ(ChainOf(tg), (std::vector<TAbsBaseElement*>{tg, td, te, tf}));
    EXPECT_TRUE(IsAncestor(tf, tg));
    EXPECT_FALSE(IsAncestor(TA, tg));
    EXPECT_TRUE(IsAncestor(td, td));  // inside a loop a class is its own indirect ancestor
    TPascalType* tx = Type("TX", nullptr);
    TPascalType* ty = Type("TY", tx);
    tx->Owner = ty;
    EXPECT_FALSE(IsAncestor(TA, tx));
    EXPECT_EQ(ChainOf(tx), (std::vector<TAbsBaseElement*>{tx, ty}));
}

TEST_F(ClassRelations, OwnerLoopsOfEveryLengthEndBeforeTheFirstRepeat) {
    // A tail of 0 to 6 classes into a loop of 1 to 7: the chain holds each of them once, in order.
    for (int tail = 0; tail <= 6; ++tail)
        for (int loop = 1; loop <= 7; ++loop) {
            std::vector<TAbsBaseElement*> classes;
            for (int k = 0; k < tail + loop; ++k) classes.push_back(Type("TL", nullptr));
            for (int k = 0; k + 1 < tail + loop; ++k) classes[k]->Owner = classes[k + 1];
            classes.back()->Owner = classes[tail];
            EXPECT_EQ(ChainOf(classes.front()), classes) << "tail " << tail << ", loop " << loop;
        }
}

// A walk visits every element of a chain, however long, and ends on a loop of any length after a tail
// of any length (the loop check starts after some steps and keeps an element per lap).
TEST(ChainWalks, EveryElementOnceTheLoopEnds) {
    struct TNode {
        TNode* Next = nullptr;
    };
    const auto next = [](const TNode* n) { return n->Next; };
    for (const int tail : {0, 1, 15, 16, 17, 47, 300})
        for (const int loop : {0, 1, 2, 3, 16, 17, 33, 100, 1000}) {
            std::vector<TNode> nodes(static_cast<std::size_t>(tail + loop));
            for (std::size_t k = 0; k + 1 < nodes.size(); ++k) nodes[k].Next = &nodes[k + 1];
            if (loop > 0) nodes.back().Next = &nodes[static_cast<std::size_t>(tail)];
            std::vector<int> visits(nodes.size());
            long steps = 0;
            const bool found = AnyOnChain(nodes.empty() ? nullptr : &nodes[0], next, [&](const TNode* n) {
                ++visits[static_cast<std::size_t>(n - nodes.data())];
                return ++steps > 100000;
            });
            EXPECT_FALSE(found) << "tail " << tail << ", loop " << loop;
            EXPECT_EQ(std::count(visits.begin(), visits.end(), 0), 0) << "tail " << tail << ", loop " << loop;
        }
    // A self loop ends at once; the walk stops where visit answers true.
    TNode self;
    self.Next = &self;
    int visits = 0;
    EXPECT_FALSE(AnyOnChain(&self, next, [&](const TNode*) { return ++visits > 1; }));
    EXPECT_EQ(visits, 1);
    std::vector<TNode> line(5);
    for (std::size_t k = 0; k + 1 < line.size(); ++k) line[k].Next = &line[k + 1];
    EXPECT_TRUE(AnyOnChain(&line[0], next, [&](const TNode* n) { return n == &line[3]; }));
}

TEST_F(ClassRelations, InheritedMemberFromTheNearestAncestor) {
    TPascalClassProcedure* inA = Method("Foo", TA);
    Method("Foo", TC);
    TPascalClassProcedure* inB = Method("Foo", TB);
    TOwnerChain chain(8, 8);
    CollectOwnerChain(TC, chain);
    TAbsBaseElement* tried = nullptr;
    EXPECT_EQ(FindInheritedMember(inB, chain, 1, Context, tried), inB);  // TC skipped, TB declares one
    EXPECT_EQ(tried, TB);
    TOwnerChain fromB(8, 8);
    CollectOwnerChain(TB, fromB);
    EXPECT_EQ(FindInheritedMember(inB, fromB, 1, Context, tried), inA);  // even though TB declares one
    EXPECT_EQ(FindInheritedMember(inA, fromB, 3, Context, tried), nullptr);
    EXPECT_EQ(tried, nullptr);

    // A property finds a field of the same name in the field table before the property table.
    TPascalClassField* field = Member(TakeClassField("Tag", At(0, 50), esInterfaced, viPrivate, false), TA,
                                      csClassFields);
    TPascalClassProperty* property =
        Member(TakeClassProperty("Tag", At(0, 51), esInterfaced, viPublic, false), TC, csProperties);
    EXPECT_EQ(FindInheritedMember(property, chain, 1, Context, tried), field);
    EXPECT_EQ(tried, TA);
    // A record operator is looked for among method functions, class and record operators.
    TPascalClassOperator* op = Member(TakeClassOperator("Add", At(0, 52), esInterfaced, viPublic), TA,
                                      csClassOperators);
    TPascalRecordOperator* recordOp =
        Member(TakeRecordOperator("Add", At(0, 53), esInterfaced, viPublic), TC, csRecordOperators);
    EXPECT_EQ(FindInheritedMember(recordOp, chain, 1, Context, tried), op);
    EXPECT_EQ(FindOwnedNamesake(Context.Table(csMethodProcedures), "FOO", TB), inB);
    EXPECT_EQ(FindOwnedNamesake(Context.Table(csMethodProcedures), "Foo", nullptr), nullptr);
}

TEST_F(ClassRelations, DefaultArrayPropertyBelongsToTheClassItself) {
    TPascalClassProperty* items =
        Member(TakeClassProperty("Items", At(0, 60), esInterfaced, viPublic, false), TA, csProperties);
    items->DirectiveWords.Include(drDefaultProperty);
    Member(TakeClassProperty("Other", At(0, 61), esInterfaced, viPublic, false), TB, csProperties);
    EXPECT_EQ(FindDefaultArrayProperty(TA, Context.Table(csProperties)), items);
    EXPECT_EQ(FindDefaultArrayProperty(TB, Context.Table(csProperties)), nullptr);
}

TEST_F(ClassRelations, ImplementedInterfaceMethodBySignature) {
    TPascalType* intf = Type("IA", nullptr);
    intf->TypeKind = tkInterface;
    TC->Interfaces.Use().Append(intf);
    auto* get = new TPascalInterfaceFunction("Get", esInterfaced, At(0, 70));
    get->Owner = intf;
    get->ResultTypeKind = tkInteger;
    Context.Table(csInterfaceFunctions)->Add(get);
    auto* put = new TPascalInterfaceProcedure("Put", esInterfaced, At(0, 71));
    put->Owner = intf;
    Context.Table(csInterfaceProcedures)->Add(put);

    TPascalClassFunction* classGet = TakeClassFunction("Get", At(0, 72), esInterfaced, false, viPublic);
    classGet->ResultTypeKind = tkInteger;
    TPascalClassProcedure* classPut = Method("Put", TC);
    TPascalClassFunction* wrongCase = TakeClassFunction("GET", At(0, 73), esInterfaced, false, viPublic);
    wrongCase->ResultTypeKind = tkInteger;
    const TPascalElements* functions = Context.Table(csInterfaceFunctions);
    const TPascalElements* procedures = Context.Table(csInterfaceProcedures);
    EXPECT_EQ(FindImplementedInterfaceMethod(classGet, TC, functions, procedures), get);
    EXPECT_EQ(FindImplementedInterfaceMethod(classPut, TC, functions, procedures), put);
    EXPECT_EQ(FindImplementedInterfaceMethod(wrongCase, TC, functions, procedures), nullptr);
    EXPECT_EQ(FindImplementedInterfaceMethod(classGet, TB, functions, procedures), nullptr);  // TB lists none
    EXPECT_EQ(FindImplementedInterfaceMethod(TakeFunction("Get", At(0, 74), esGlobal), TC, functions, procedures),
              nullptr);
}

TEST(RoutineQueries, ArgumentCountAndVirtualKind) {
    ResetPools();
    TPascalProcedure* p = TakeProcedure("P", At(0, 1), esGlobal);
    p->Parameters.Use().Append(TakeParameter("A", At(0, 1), esLocal, pkValue));
    TPascalParameter* withDefault = TakeParameter("B", At(0, 1), esLocal, pkValue);
    withDefault->SetAttribute(eaHasDefault, true);
    p->Parameters.Use().Append(withDefault);
    const std::pair<int, bool> fits[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& [n, expected] : fits) EXPECT_EQ(ArgumentCountFits(p, n), expected) << n;
    p->DirectiveWords.Include(drOverload);
    for (int n : {0, 3, 17}) EXPECT_TRUE(ArgumentCountFits(p, n)) << n;
    TPascalVariable* v = TakeVariable("V", At(0, 2), esGlobal);
    EXPECT_TRUE(ArgumentCountFits(v, 2));  // no routine: no count to keep

    TPascalClassProcedure* isVirtual = TakeClassProcedure("M", At(0, 3), esGlobal, false, viPublic);
    isVirtual->DirectiveWords.Include(drVirtual);
    TPascalClassProcedure* isDynamic = TakeClassProcedure("M", At(0, 4), esGlobal, false, viPublic);
    isDynamic->DirectiveWords.Include(drDynamic);
    TPascalClassProcedure* overriding = TakeClassProcedure("M", At(0, 5), esGlobal, false, viPublic);
    overriding->DirectiveWords.Include(drOverride);
    EXPECT_TRUE(IsVirtualOrDynamic(isVirtual));
    EXPECT_TRUE(IsVirtualOrDynamic(isDynamic));
    EXPECT_FALSE(IsVirtualOrDynamic(overriding));
    EXPECT_FALSE(MatchesVirtualKind(isVirtual, true));
    EXPECT_TRUE(MatchesVirtualKind(overriding, true));
    EXPECT_TRUE(MatchesVirtualKind(isDynamic, false));
    EXPECT_FALSE(MatchesVirtualKind(overriding, false));

    TModuleBlock block(At(0, 6), bkMainBlock);
    EXPECT_TRUE(IsSubProg(&block));
    EXPECT_TRUE(IsSubProg(p));
    EXPECT_FALSE(IsSubProg(v));
    ResetPools();
}

TEST(ElementQueries, ObjectKindsModulesAndInitialization) {
    ResetPools();
    TPascalVariable* object = TakeVariable("O", At(0, 1), esGlobal);
    object->TypeKind = tkObject;
    TPascalVariable* number = TakeVariable("N", At(0, 1), esGlobal);
    number->TypeKind = tkInteger;
    TPascalType* classType = TakeType("TFoo", At(0, 2), esGlobal, tkClass);
    EXPECT_TRUE(IsObjectVariable(object));
    EXPECT_FALSE(IsObjectVariable(number));
    EXPECT_FALSE(IsObjectVariable(classType));
    EXPECT_TRUE(IsObjectType(classType));
    EXPECT_FALSE(IsObjectType(object));

    TPascalElements blocks;
    blocks.Add(new TModuleBlock(At(1, 40), bkMainBlock));
    blocks.Add(new TModuleBlock(At(2, 50), bkInitialization));
    blocks.Add(new TModuleBlock(At(3, 60), bkFinalization));
    TModule unit1("Unit1", mkUnit, At(1, 0)), unit2("Unit2", mkUnit, At(2, 0)), unit3("Unit3", mkUnit, At(3, 0));
    TModule placeholder("Lost", mkUnit, NullLocation);
    EXPECT_FALSE(HasInitializationSection(&unit1, &blocks));
    EXPECT_TRUE(HasInitializationSection(&unit2, &blocks));
    EXPECT_FALSE(HasInitializationSection(&unit3, &blocks));
    EXPECT_FALSE(HasInitializationSection(&placeholder, &blocks));

    TStringList reported;
    reported.Add("first", reinterpret_cast<std::intptr_t>(&unit1));
    reported.Add("second", reinterpret_cast<std::intptr_t>(&unit2));
    EXPECT_EQ(FindModuleElement("UNIT2", reported), &unit2);
    EXPECT_EQ(FindModuleElement("second", reported), nullptr);  // the element's name counts, not the text
    ResetPools();
}

TEST(ElementQueries, InheritedFormObjectOfAModule) {
    TPascalType base, derived;
    base.Name = "TBase";
    base.SetLocation(At(1, 5));
    derived.Name = "TDerived";
    derived.SetLocation(At(2, 5));
    derived.Owner = &base;
    TDfmObject plain, child, inherited, orphan;
    plain.SetLocation(At(2, 0));  // not declared "inherited"
    child.SetLocation(At(2, 1));
    child.SetAttribute(eaFormInherited, true);
    child.Parent = &plain;
    inherited.SetLocation(At(2, 0));
    inherited.SetAttribute(eaFormInherited, true);
    inherited.ClassType = &derived;
    orphan.SetLocation(At(3, 0));
    orphan.SetAttribute(eaFormInherited, true);
    TPascalElements forms;
    forms.DoesNotOwn = true;
    for (TDfmObject* o : {&plain, &child, &inherited, &orphan}) forms.Add(o);

    TAbsElement* ancestor = &base;
    EXPECT_TRUE(FindModuleFormObject(2, &forms, ancestor));
    EXPECT_EQ(ancestor, &base);
    EXPECT_TRUE(FindModuleFormObject(3, &forms, ancestor));
    EXPECT_EQ(ancestor, nullptr);  // its class is unknown
    EXPECT_FALSE(FindModuleFormObject(1, &forms, ancestor));
    EXPECT_FALSE(FindModuleFormObject(-1, &forms, ancestor));
    EXPECT_FALSE(FindModuleFormObject(2, nullptr, ancestor));
}
