/*
 * Checks a class hierarchy of program elements against lookup tables and against the compiler's
 * own view of inheritance, then checks how single elements behave. The type lists near the top
 * drive the table tests: fold expressions expand them into one check per class, edge or pair. The
 * clearing tests chain three helpers, since Dirty fills an object, Clear resets it and Snapshot
 * turns its state into text that is compared with a fresh object. The later tests build small
 * objects by hand and cover locations, names, attribute groups, references, routine signatures,
 * the call graph and type queries. Elements are linked by plain pointers, so the locals or the
 * vectors of unique pointers that own the targets have to outlive their use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <type_traits>
#include <vector>

#include "PCodElem.h"

using namespace vordin;

namespace {

constexpr TSourceLocation At(int module, int line, int tag = 0) {
    return TSourceLocation{static_cast<std::int16_t>(tag), static_cast<std::int16_t>(module), line};
}
// Marks an element as predefined when passed to SetLocation: such an element reports no source
// location and module index -1.
constexpr TSourceLocation PredefinedAt{0, PredefinedModule, -2147483647};

// An empty carrier for a pack of types. Functions take it by value only to deduce the pack, so
// abstract classes can be listed without creating an object of them.
template <class... T>
struct TypeList {};

using AllClasses =
    TypeList<TAbsElement, TDfmObject, TModule, TAbsBaseElement, TPascalLabel, TAbsTypedElement, TAbsSubProg,
             TModuleBlock, TPascalProcedure, TPascalDispInterfaceProcedure, TPascalInterfaceProcedure,
             TPascalClassProcedure, TPascalRecordProcedure, TAbsPascalFunction, TPascalFunction,
             TPascalDispInterfaceFunction, TPascalInterfaceFunction, TPascalClassFunction, TPascalRecordFunction,
             TPascalClassOperator, TPascalRecordOperator, TPascalClassConstructor, TPascalRecordConstructor,
             TPascalClassDestructor, TPascalRecordDestructor, TPascalType, TAbsPascalVariable, TPascalVariable,
             TPascalRecordField, TPascalClassField, TAbsPascalProperty, TPascalClassProperty,
             TPascalRecordProperty, TPascalParameter, TPascalConstant>;

// The class tree as the element model describes it: child, parent.
template <class Child, class Parent>
struct Edge {};
using Tree = TypeList<
    Edge<TDfmObject, TAbsElement>, Edge<TModule, TAbsElement>, Edge<TAbsBaseElement, TAbsElement>,
    Edge<TPascalLabel, TAbsBaseElement>, Edge<TAbsTypedElement, TAbsBaseElement>, Edge<TAbsSubProg, TAbsBaseElement>,
    Edge<TModuleBlock, TAbsSubProg>, Edge<TPascalProcedure, TAbsSubProg>,
    Edge<TPascalDispInterfaceProcedure, TPascalProcedure>, Edge<TPascalInterfaceProcedure, TPascalProcedure>,
    Edge<TPascalClassProcedure, TPascalProcedure>, Edge<TPascalRecordProcedure, TPascalClassProcedure>,
    Edge<TAbsPascalFunction, TAbsSubProg>, Edge<TPascalFunction, TAbsPascalFunction>,
    Edge<TPascalDispInterfaceFunction, TPascalFunction>, Edge<TPascalInterfaceFunction, TPascalFunction>,
    Edge<TPascalClassFunction, TPascalFunction>, Edge<TPascalRecordFunction, TPascalClassFunction>,
    Edge<TPascalClassOperator, TPascalClassFunction>, Edge<TPascalRecordOperator, TPascalClassOperator>,
    Edge<TPascalClassConstructor, TAbsPascalFunction>, Edge<TPascalRecordConstructor, TPascalClassConstructor>,
    Edge<TPascalClassDestructor, TAbsSubProg>, Edge<TPascalRecordDestructor, TPascalClassDestructor>,
    Edge<TPascalType, TAbsTypedElement>, Edge<TAbsPascalVariable, TAbsTypedElement>,
    Edge<TPascalVariable, TAbsPascalVariable>, Edge<TPascalRecordField, TAbsPascalVariable>,
    Edge<TPascalClassField, TAbsPascalVariable>, Edge<TAbsPascalProperty, TPascalClassField>,
    Edge<TPascalClassProperty, TAbsPascalProperty>, Edge<TPascalRecordProperty, TPascalClassProperty>,
    Edge<TPascalParameter, TAbsPascalVariable>, Edge<TPascalConstant, TAbsPascalVariable>>;

// Checks one parent link twice. The base-class test also accepts a distant ancestor, so it alone
// would pass TAbsSubProg as the parent of TPascalRecordFunction; the table comparison pins the
// direct parent.
template <class Child, class Parent>
void CheckEdge(Edge<Child, Parent>) {
    // Fails at compile time, so a wrong edge stops the build before any test runs.
    static_assert(std::is_base_of_v<Parent, Child>);
    // The cast makes the class id print as a number in the failure message, whatever its
    // underlying type.
    EXPECT_EQ(ElementClassParent[Child::ClassIdOf], Parent::ClassIdOf) << int(Child::ClassIdOf);
}
// The edges are empty structs, so E{} costs nothing; the comma fold calls CheckEdge once for each,
// in list order.
template <class... E>
void CheckTree(TypeList<E...>) {
    (CheckEdge(E{}), ...);
}

// Compares one bit of the ancestor table with real inheritance: bit A in the mask of B must be set
// exactly when A is B or a base of B. A class counts as its own base in the standard trait, so
// each mask must contain the bit of its own class.
template <class A, class B>
void CheckPair() {
    // The mask is shifted down, not a 1 shifted up. The list has 35 classes, so a plain int 1
    // would be too narrow for the highest ids.
    const bool inTable = ((ElementClassAncestors[B::ClassIdOf] >> A::ClassIdOf) & 1u) != 0;
    // The inner parentheses keep the comma between the template arguments from splitting the macro
    // argument.
    EXPECT_EQ(inTable, (std::is_base_of_v<A, B>)) << int(A::ClassIdOf) << " above " << int(B::ClassIdOf);
}
// A is named by the caller and Bs is deduced from the list, which fixes one ancestor candidate and
// runs it against the whole list.
template <class A, class... Bs>
void CheckAncestorsOf(TypeList<Bs...>) {
    (CheckPair<A, Bs>(), ...);
}
// Runs the full square of the list, 35 times 35 or 1225 pairs, so that missing ancestor bits and
// surplus ones are both found.
template <class... As>
void CheckAllPairs(TypeList<As...> all) {
    (CheckAncestorsOf<As>(all), ...);
}
template <class... As>
std::set<int> ClassIds(TypeList<As...>) {
    // A set drops duplicates, so two classes with the same id make the result smaller than the
    // list.
    return {int(As::ClassIdOf)...};
}
// Takes the language's dynamic_cast as the reference answer for the table-based ElementIs. The
// element must not be null, because the failure message calls ElementClass on it.
template <class A>
void CheckObjectTest(const TAbsElement* e) {
    EXPECT_EQ(ElementIs<A>(e), dynamic_cast<const A*>(e) != nullptr) << int(e->ElementClass()) << " " << int(A::ClassIdOf);
}
template <class... As>
void CheckObjectTests(const TAbsElement* e, TypeList<As...>) {
    (CheckObjectTest<As>(e), ...);
}

// Every concrete class, made as the pools and the parsers make them.
std::vector<std::unique_ptr<TAbsElement>> OneOfEach() {
    const TSourceLocation l = At(1, 2);
    // The order of this list is a contract: EveryConstructorGivesItsClass compares it by index
    // with its own list of 31 expected classes. A new entry here needs one at the same place
    // there.
    std::vector<std::unique_ptr<TAbsElement>> v;
    v.push_back(std::make_unique<TDfmObject>());
    v.push_back(std::make_unique<TModule>("U", mkUnit, l));
    v.push_back(std::make_unique<TPascalLabel>("L", esLocal, l));
    v.push_back(std::make_unique<TModuleBlock>(l, bkMainBlock));
    // Where a class has both a default and a located constructor, both are made, because each
    // constructor has to set the class id itself or pass it on correctly.
    v.push_back(std::make_unique<TPascalProcedure>());
    v.push_back(std::make_unique<TPascalProcedure>("P", esGlobal, l));
    v.push_back(std::make_unique<TPascalDispInterfaceProcedure>("P", esGlobal, l));
    v.push_back(std::make_unique<TPascalInterfaceProcedure>("P", esGlobal, l));
    v.push_back(std::make_unique<TPascalClassProcedure>());
    v.push_back(std::make_unique<TPascalRecordProcedure>());
    v.push_back(std::make_unique<TPascalFunction>());
    v.push_back(std::make_unique<TPascalFunction>("F", esGlobal, l));
    v.push_back(std::make_unique<TPascalDispInterfaceFunction>("F", esGlobal, l));
    v.push_back(std::make_unique<TPascalInterfaceFunction>("F", esGlobal, l));
    v.push_back(std::make_unique<TPascalClassFunction>());
    v.push_back(std::make_unique<TPascalRecordFunction>());
    v.push_back(std::make_unique<TPascalClassOperator>());
    v.push_back(std::make_unique<TPascalRecordOperator>());
    v.push_back(std::make_unique<TPascalClassConstructor>());
    // This constructor takes an extra attribute between the name and the scope, unlike the plain
    // function constructor above.
    v.push_back(std::make_unique<TPascalClassConstructor>("Create", eaClassMethod, esGlobal, l));
    v.push_back(std::make_unique<TPascalRecordConstructor>());
    v.push_back(std::make_unique<TPascalClassDestructor>());
    v.push_back(std::make_unique<TPascalRecordDestructor>());
    v.push_back(std::make_unique<TPascalType>());
    v.push_back(std::make_unique<TPascalVariable>());
    v.push_back(std::make_unique<TPascalRecordField>());
    v.push_back(std::make_unique<TPascalClassField>());
    v.push_back(std::make_unique<TPascalClassProperty>());
    v.push_back(std::make_unique<TPascalRecordProperty>());
    v.push_back(std::make_unique<TPascalParameter>());
    v.push_back(std::make_unique<TPascalConstant>());
    return v;
}

}  // namespace

// Goes from the table to live objects: first the direct parents, then the whole ancestor relation,
// then the number of ids, and last a few casts on real elements.
TEST(ElementClasses, TableFollowsTheTree) {
    CheckTree(Tree{});
    CheckAllPairs(AllClasses{});
    // Fails when two classes share an id and also when AllClasses misses a class that the count
    // includes, so a new class has to be added to the list.
    EXPECT_EQ(ClassIds(AllClasses{}).size(), std::size_t(ElementClassCount));
    // A record function is also a method function and a function; a property is also a class field.
    TPascalRecordFunction rf;
    EXPECT_TRUE(ElementIs<TPascalClassFunction>(&rf));
    EXPECT_TRUE(ElementIs<TAbsPascalFunction>(&rf));
    // An operator derives from the class function, and so does a record function. They are
    // siblings, so neither test may accept the other.
    EXPECT_FALSE(ElementIs<TPascalClassOperator>(&rf));
    TPascalClassProperty prop;
    EXPECT_TRUE(ElementIs<TPascalClassField>(&prop));
    // The cast to the root class hides the static type, so ElementAs has to decide from the stored
    // class id. It must return the same object for an ancestor and null for the derived record
    // property.
    EXPECT_EQ(ElementAs<TAbsPascalProperty>(static_cast<TAbsElement*>(&prop)), &prop);
    EXPECT_EQ(ElementAs<TPascalRecordProperty>(static_cast<TAbsElement*>(&prop)), nullptr);
    // A null element belongs to no class, not even the root, so callers can test a pointer without
    // checking it first.
    EXPECT_FALSE(ElementIs<TAbsElement>(nullptr));
}

// Looks at each constructed object in two ways: ElementIs must agree with dynamic_cast for the 35
// listed classes, and the stored id must equal the one written out by hand.
TEST(ElementClasses, EveryConstructorGivesItsClass) {
    // The range-for keeps the temporary vector alive until the loop ends, so the pointers from
    // get() stay valid in the body.
    for (const auto& e : OneOfEach()) CheckObjectTests(e.get(), AllClasses{});
    auto v = OneOfEach();
    const std::vector<TElementClass> expected{
        ecDfmObject, ecModule, ecPascalLabel, ecModuleBlock, ecPascalProcedure, ecPascalProcedure,
        ecPascalDispInterfaceProcedure, ecPascalInterfaceProcedure, ecPascalClassProcedure, ecPascalRecordProcedure,
        ecPascalFunction, ecPascalFunction, ecPascalDispInterfaceFunction, ecPascalInterfaceFunction,
        ecPascalClassFunction, ecPascalRecordFunction, ecPascalClassOperator, ecPascalRecordOperator,
        ecPascalClassConstructor, ecPascalClassConstructor, ecPascalRecordConstructor, ecPascalClassDestructor,
        ecPascalRecordDestructor, ecPascalType, ecPascalVariable, ecPascalRecordField, ecPascalClassField,
        ecPascalClassProperty, ecPascalRecordProperty, ecPascalParameter, ecPascalConstant};
    // Stops the test on a length mismatch, since the loop below indexes both vectors with the same
    // counter.
    ASSERT_EQ(v.size(), expected.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i]->ElementClass(), expected[i]) << i;
}

// Covers what the constructors with arguments store, including the state they derive from the
// location and the block kind, and the starting values of a form object.
TEST(ElementConstructors, OwnedKinds) {
    const TSourceLocation l = At(3, 7);
    TModule m("Main", mkProgram, l);
    EXPECT_EQ(m.GetModuleKind(), mkProgram);
    EXPECT_TRUE(m.HasSourceLocation());
    EXPECT_EQ(m.Name, "Main");

    TPascalLabel label("L1", esLocal, l);
    EXPECT_EQ(label.GetScope(), esLocal);
    // The constructor records where the label is declared. Where it is placed is a separate
    // location that stays null until someone sets it.
    EXPECT_TRUE(IsNullLocation(label.PlacedAt));

    // Both blocks get the same location, but only the initialization block takes it as the start
    // of its body as well. The main block leaves BodyStart null.
    TModuleBlock init(l, bkInitialization), main(l, bkMainBlock);
    EXPECT_EQ(init.GetBlockKind(), bkInitialization);
    EXPECT_EQ(init.GetScope(), esGlobal);
    // A block has no separate declaration, so it counts as implemented at once, with
    // ImplementationStart equal to its location.
    EXPECT_TRUE(init.IsImplemented());
    EXPECT_TRUE(SameLocation(init.ImplementationStart, l));
    EXPECT_TRUE(SameLocation(init.BodyStart, l));
    EXPECT_TRUE(IsNullLocation(main.BodyStart));
    // Blocks are given no name; GetName derives the text from the block kind.
    EXPECT_EQ(main.GetName(), "main block");
    EXPECT_EQ(init.GetName(), "initialization");
    EXPECT_EQ(TModuleBlock(l, bkFinalization).GetName(), "finalization");

    TPascalClassConstructor ctor("Create", eaClassMethod, esInterfaced, l);
    EXPECT_TRUE(ctor.HasAttribute(eaClassMethod));
    EXPECT_EQ(ctor.GetScope(), esInterfaced);
    // Valid bit numbers run from 0 to 63. Attribute 64 must be ignored by the constructor, not
    // wrapped round onto bit 0.
    TPascalClassConstructor far("Create", 64, esInterfaced, l);
    // Compares the whole bit set, so a stray bit fails the test as well as a missing one. Just the
    // location bit and the scope bit may be set.
    EXPECT_EQ(far.Attributes.Bits, (std::uint64_t{1} << eaHasSourceLocation) | (std::uint64_t{1} << esInterfaced));

    TDfmObject form;
    // These starting values are not zero, so a Clear that simply zeroed the fields would not
    // restore a fresh object.
    EXPECT_EQ(form.Left, -2147483647);
    EXPECT_EQ(form.TabOrder, -1);
    EXPECT_EQ(form.BorderIcons, 1);
    EXPECT_TRUE(form.ParentShowHint);
    EXPECT_TRUE(form.HasAttribute(eaShowAccelChar));
    EXPECT_TRUE(form.HasAttribute(eaTabStop));
    EXPECT_TRUE(form.IsRoot());
}

// ---------------------------------------------------------------------------------------------
// Clear: every field of a used element back to the state of a fresh one.

namespace {

// As an ordinary function this overload wins over the template below for locations, which lets the
// template call Text on the items of location lists.
std::string Text(const TSourceLocation& l) {
    return "{" + std::to_string(l.Tag) + "," + std::to_string(l.Module) + "," + std::to_string(l.Line) + "}";
}

// Prints a lazily created list. The capacity is part of the text, so a list that was created and
// then emptied differs from one never created.
template <class L>
std::string Text(const L& lazy) {
    // A list that does not exist yet prints as "none". Clear therefore has to bring the list back
    // to a null Get(), not just to zero items.
    if (lazy.Get() == nullptr) return "none";
    std::ostringstream s;
    s << "[cap " << lazy.Get()->Capacity() << ":";
    for (const auto& item : *lazy.Get()) {
        // The branch is chosen at compile time because Text cannot be compiled for a pointer item.
        // Addresses are enough here, as the texts are only compared within one run.
        if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>)
            s << " " << static_cast<const void*>(item);
        else
            s << " " << Text(item);
    }
    return s.str() + "]";
}

// Every field, class by class.
std::string Snapshot(const TAbsElement& e) {
    std::ostringstream s;
    // Turns typed pointers into const void*, so the stream prints the address and never tries to
    // print what it points to.
    auto p = [](const void* x) { return x; };
    s << int(e.ElementClass()) << Text(e.StartLocation) << Text(e.EndLocation) << "|" << e.DirectiveWords.Bits << "|"
      << e.Attributes.Bits << "|" << e.Name << "|";
    // The casts below are separate tests, not an else chain, so an object adds a section for each
    // class it descends from. A class property, for example, prints base, typed, var and prop. A
    // new field must be added here, or a Clear that forgets it goes unnoticed.
    if (auto* d = dynamic_cast<const TDfmObject*>(&e)) {
        s << p(d->ClassType) << p(d->RootObject) << p(d->AncestorRoot) << p(d->Parent) << d->Level << "," << d->Left
          << "," << d->Top << "," << d->Width << "," << d->Height << "," << d->ShortCut << "," << d->TabOrder << ","
          << d->Caption << "," << d->FocusControl << "," << d->HelpContext << "," << d->Action << "," << d->OnClick
          << "," << d->ModalResult << "," << int(d->BorderIcons) << "," << d->BorderStyle << "," << d->FontName << ","
          << d->FormStyle << "," << d->Position << "," << d->Properties.Text() << "," << d->Hint << ","
          << d->ShowHint << d->ParentShowHint;
    }
    if (auto* b = dynamic_cast<const TAbsBaseElement*>(&e))
        s << "|base " << p(b->Owner) << p(b->EnclosingRoutine) << Text(b->References) << p(b->DeclaredType)
          << b->GenericArity;
    if (auto* l = dynamic_cast<const TPascalLabel*>(&e)) s << "|label " << Text(l->PlacedAt);
    if (auto* t = dynamic_cast<const TAbsTypedElement*>(&e))
        s << "|typed " << t->TypeKind << p(t->ElementType) << t->ElementTypeKind << p(t->Outer);
    if (auto* t = dynamic_cast<const TPascalType*>(&e)) s << "|type " << Text(t->Interfaces) << p(t->HelpedType);
    if (auto* v = dynamic_cast<const TAbsPascalVariable*>(&e))
        s << "|var " << p(v->CreatedClass) << Text(v->Accesses);
    if (auto* pr = dynamic_cast<const TAbsPascalProperty*>(&e))
        s << "|prop " << p(pr->ReadAccessor) << p(pr->WriteAccessor);
    if (auto* r = dynamic_cast<const TAbsSubProg*>(&e))
        s << "|sub " << Text(r->ImplementationStart) << Text(r->BodyStart) << Text(r->BodyEnd) << Text(r->Parameters)
          << r->DecisionCount << "," << r->NestedRoutineCount << Text(r->Callees) << Text(r->Callers);
    if (auto* f = dynamic_cast<const TAbsPascalFunction*>(&e))
        s << "|func " << Text(f->StatementCalls) << f->ResultTypeKind << p(f->ResultType)
          << Text(f->ResultAssignments);
    // Class procedures and class functions have no common base that holds ImplementedMethod, so
    // each branch of the tree is read on its own.
    if (auto* m = dynamic_cast<const TPascalClassProcedure*>(&e)) s << "|cproc " << p(m->ImplementedMethod);
    if (auto* m = dynamic_cast<const TPascalClassFunction*>(&e)) s << "|cfunc " << p(m->ImplementedMethod);
    return s.str();
}

// Gives every field a value other than its initial one, as a run would.
void Dirty(TAbsElement& e, TPascalType& other, TPascalParameter& param, TPascalProcedure& routine) {
    // The location has to come first: tagged references are dropped by elements without a source
    // location, and the call further down would then leave References empty.
    e.SetLocation(At(2, 40));
    // SetLocation also sets EndLocation, so a different end can only be stored after it.
    e.EndLocation = At(2, 44);
    e.DirectiveWords.Include(drOverload);
    e.Attributes.Include(eaUsedByForm);
    // A fresh form object starts with this attribute set, so the changed value is the cleared one.
    // On classes that never had it the call changes nothing.
    e.Attributes.Exclude(eaTabStop);
    e.Name = "A rather long name that does not fit the short string buffer";
    if (auto* d = dynamic_cast<TDfmObject*>(&e)) {
        d->ClassType = &other;
        // The object points at itself, which is enough to make the links non-null without a second
        // form object.
        d->RootObject = d->AncestorRoot = d->Parent = d;
        d->Level = 3;
        d->Left = d->Top = d->Width = d->Height = 5;
        d->ShortCut = 16451;
        d->TabOrder = 2;
        d->Caption = d->FocusControl = d->Action = d->OnClick = d->FontName = d->Hint = "x";
        d->HelpContext = d->ModalResult = d->BorderStyle = d->FormStyle = d->Position = 1;
        // BorderIcons starts at 1, so another value is needed here to show a change.
        d->BorderIcons = 6;
        d->Properties.Add("Caption;'x'");
        d->ShowHint = true;
        // ParentShowHint starts as true, so false is its changed value.
        d->ParentShowHint = false;
    }
    if (auto* b = dynamic_cast<TAbsBaseElement*>(&e)) {
        b->Owner = &other;
        b->EnclosingRoutine = &routine;
        b->AddTaggedReference(At(2, 50), rtRead);
        b->DeclaredType = &other;
        b->GenericArity = 2;
        // Scope and visibility live as bits in Attributes, so Snapshot shows them through
        // Attributes.Bits without a field of their own.
        b->SetScope(esLocal);
        b->SetVisibility(viProtected);
    }
    if (auto* l = dynamic_cast<TPascalLabel*>(&e)) l->PlacedAt = At(2, 60);
    if (auto* t = dynamic_cast<TAbsTypedElement*>(&e)) {
        t->TypeKind = tkClass;
        t->ElementType = &other;
        t->ElementTypeKind = tkInteger;
        t->Outer = &other;
    }
    if (auto* t = dynamic_cast<TPascalType*>(&e)) {
        t->Interfaces.Use().Append(&other);
        t->HelpedType = &other;
        t->Attributes.Include(eaIsHelper);
    }
    if (auto* v = dynamic_cast<TAbsPascalVariable*>(&e)) {
        v->CreatedClass = &other;
        // For variable-like elements AddReference fills Accesses, while the tagged call above
        // filled References, so both lists exist before Clear.
        v->AddReference(At(2, 51), rtWritten);
    }
    if (auto* pr = dynamic_cast<TAbsPascalProperty*>(&e)) pr->ReadAccessor = pr->WriteAccessor = &other;
    if (auto* pa = dynamic_cast<TPascalParameter*>(&e)) pa->SetParamKind(pkVar);
    if (auto* r = dynamic_cast<TAbsSubProg*>(&e)) {
        r->ImplementationStart = At(2, 70);
        r->BodyStart = At(2, 71);
        r->BodyEnd = At(2, 90);
        // The list keeps just the pointer. The parameter stays a local of CheckClear, which is why
        // the same one can be appended again in the second round.
        r->Parameters.Use().Append(&param);
        r->DecisionCount = 4;
        r->NestedRoutineCount = 1;
        r->Callees.Use().Append(&routine);
        r->Callers.Use().Append(&routine);
        r->Attributes.Include(eaImplemented);
    }
    if (auto* f = dynamic_cast<TAbsPascalFunction*>(&e)) {
        f->StatementCalls.Use().Add(At(2, 80), 0);
        f->ResultTypeKind = tkLongString;
        f->ResultType = &other;
        f->ResultAssignments.Use().Add(At(2, 81), 0);
    }
    if (auto* m = dynamic_cast<TPascalClassProcedure*>(&e)) m->ImplementedMethod = &routine;
    if (auto* m = dynamic_cast<TPascalClassFunction*>(&e)) m->ImplementedMethod = &routine;
}

// Compares a used and cleared object with a fresh one of the same class. T needs a default
// constructor, as the pooled classes have.
template <class T>
void CheckClear() {
    // The three targets are declared before the objects that point to them, so they are destroyed
    // later and no pointer dangles while those objects are torn down.
    TPascalType other;
    TPascalParameter param;
    TPascalProcedure routine;
    T fresh, used;
    const std::string freshState = Snapshot(fresh);
    for (int round = 0; round < 2; ++round) {  // a pooled object is reused run after run
        Dirty(used, other, param, routine);
        // Without this check the test would also pass if Dirty did nothing. It proves that
        // something changed, not that each field did, so a new field needs a line in both Dirty
        // and Snapshot. The assertion leaves only this function, and the next class is still
        // checked.
        ASSERT_NE(Snapshot(used), freshState);
        used.Clear();
        EXPECT_EQ(Snapshot(used), freshState) << int(T::ClassIdOf);
    }
}

template <class... T>
void CheckClearAll(TypeList<T...>) {
    (CheckClear<T>(), ...);
}

// The 21 classes whose objects come from the pools.
using PooledClasses =
    TypeList<TPascalClassField, TPascalClassFunction, TPascalClassProcedure, TPascalClassOperator,
             TPascalRecordOperator, TPascalRecordProcedure, TPascalRecordFunction, TPascalConstant,
             TPascalClassConstructor, TPascalRecordConstructor, TPascalRecordDestructor, TPascalClassDestructor,
             TDfmObject, TPascalFunction, TPascalParameter, TPascalProcedure, TPascalClassProperty,
             TPascalRecordProperty, TPascalRecordField, TPascalType, TPascalVariable>;

}  // namespace

// Reused objects must not carry anything over from an earlier run, so the whole pooled set goes
// through two rounds of use and Clear.
TEST(ElementClear, EveryPooledClassReturnsToItsFreshState) {
    CheckClearAll(PooledClasses{});
}

// Reading a list never creates it; the first Use() does. The starting capacity belongs to the
// list: 4 for statement calls and 8 for variable accesses.
TEST(ElementClear, FreshListsAreMadeOnFirstUse) {
    TPascalFunction f;
    EXPECT_EQ(f.References.Get(), nullptr);
    EXPECT_EQ(f.Parameters.Get(), nullptr);
    EXPECT_EQ(f.StatementCalls.Get(), nullptr);
    f.StatementCalls.Use().Add(At(0, 1), 0);
    EXPECT_EQ(f.StatementCalls.Get()->Capacity(), 4);
    TPascalVariable v;
    // The count has to cope with a list that does not exist and answer 0.
    EXPECT_EQ(v.GetAccessCount(), 0);
    EXPECT_FALSE(v.IsReferenced());
    v.AddReference(At(0, 1), rtWritten);
    EXPECT_EQ(v.Accesses.Get()->Capacity(), 8);
}

// The link and the flag belong together: if Clear dropped just one, a reused type would claim to
// be a helper with no type to help, or the reverse.
TEST(ElementClear, HelperTypeForgetsWhatItHelped) {
    TPascalType helped, helper;
    helper.HelpedType = &helped;
    helper.Attributes.Include(eaIsHelper);
    helped.Attributes.Include(eaHasHelper);
    helper.Clear();
    EXPECT_EQ(helper.HelpedType, nullptr);
    EXPECT_FALSE(helper.HasAttribute(eaIsHelper));
}

// ---------------------------------------------------------------------------------------------
// Locations, names, attribute groups

TEST(ElementLocation, SetLocationDecidesSourceAndPredefined) {
    struct Case {
        TSourceLocation location;
        bool hasSource, predefined;
        int moduleIndex;
    };
    const Case cases[] = {
        {NullLocation, false, false, -1},
        {At(-1, 5), false, false, -1},
        {PredefinedAt, false, true, -1},
        {At(0, 0), true, false, 0},
        {At(12, 300), true, false, 12},
    };
    for (const Case& c : cases) {
        TPascalVariable v;
        // The flag is set beforehand to show that SetLocation also clears it. It survives only in
        // the row with the predefined location.
        v.SetPredefined(true);
        v.SetLocation(c.location);
        EXPECT_EQ(v.HasSourceLocation(), c.hasSource) << Text(c.location);
        EXPECT_EQ(v.IsPredefined(), c.predefined) << Text(c.location);
        EXPECT_EQ(v.GetModuleIndex(), c.moduleIndex) << Text(c.location);
        EXPECT_TRUE(SameLocation(v.EndLocation, c.location));
    }
}

// Separates three questions: the exact place of declaration, any recorded place including
// references, and the range of lines from start to end.
TEST(ElementLocation, DeclaredAtOccursAtContains) {
    TPascalVariable v;
    v.SetLocation(At(1, 10));
    v.EndLocation = At(1, 12);
    EXPECT_TRUE(v.IsDeclaredAt(At(1, 10, 9)));  // tags not compared
    EXPECT_FALSE(v.IsDeclaredAt(At(2, 10)));
    EXPECT_FALSE(v.OccursAt(At(1, 20)));
    // This entry goes into Accesses and the tagged one below into References; OccursAt has to
    // search both lists.
    v.AddReference(At(1, 20), rtWritten);
    EXPECT_TRUE(v.OccursAt(At(1, 20)));
    v.AddTaggedReference(At(3, 4), rtRead);
    EXPECT_TRUE(v.OccursAt(At(3, 4)));
    EXPECT_TRUE(v.Contains(At(1, 11)));
    EXPECT_TRUE(v.Contains(At(1, 12)));
    EXPECT_FALSE(v.Contains(At(1, 13)));
    EXPECT_FALSE(v.Contains(At(2, 11)));

    TPascalVariable predefined;
    predefined.SetLocation(PredefinedAt);
    // A predefined element has no place in the source, so it does not match even the location it
    // was given.
    EXPECT_FALSE(predefined.IsDeclaredAt(PredefinedAt));
}

TEST(ElementLocation, RoutinesAnswerWithTheirImplementation) {
    TPascalProcedure p("Run", esInterfaced, At(1, 5));
    EXPECT_FALSE(p.OccursAt(At(1, 50)));
    EXPECT_FALSE(p.Contains(At(1, 55)));
    p.ImplementationStart = At(1, 50);
    p.BodyStart = At(1, 52);
    p.BodyEnd = At(1, 60);
    EXPECT_FALSE(p.OccursAt(At(1, 50)));  // not yet implemented
    p.SetAttribute(eaImplemented, true);
    EXPECT_TRUE(p.OccursAt(At(1, 50)));
    EXPECT_TRUE(p.OccursAt(At(1, 5)));
    EXPECT_TRUE(p.Contains(At(1, 55)));
    EXPECT_FALSE(p.Contains(At(1, 61)));
    EXPECT_TRUE(SameLocation(p.GetStartLocation(), At(1, 50)));
    EXPECT_TRUE(SameLocation(p.GetEndLocation(), At(1, 60)));
}

// A parameter is declared once but written again in the heading of the implementation. It finds
// that second place through EnclosingRoutine, without a recorded reference.
TEST(ElementLocation, ParameterOccursInItsRoutinesImplementationHeading) {
    TPascalProcedure routine("Run", esInterfaced, At(1, 5));
    TPascalParameter param;
    param.SetLocation(At(1, 5));
    param.AddReference(At(1, 57), rtRead);
    EXPECT_FALSE(param.OccursAt(At(1, 51)));
    param.EnclosingRoutine = &routine;
    // Not yet implemented: the heading locations are unset and match nothing, not even line 0.
    EXPECT_FALSE(param.OccursAt(At(0, 0)));
    EXPECT_FALSE(param.OccursAt(At(1, 0)));
    routine.ImplementationStart = At(1, 50);
    routine.BodyStart = At(1, 52);
    routine.BodyEnd = At(1, 60);
    // The heading runs from ImplementationStart to BodyStart, both included: 50, 51 and 52 match,
    // 49 and 53 do not. The routine's implemented flag is not set here, so the locations alone
    // decide.
    for (int line : {50, 51, 52}) EXPECT_TRUE(param.OccursAt(At(1, line))) << line;
    EXPECT_FALSE(param.OccursAt(At(1, 49)));
    EXPECT_FALSE(param.OccursAt(At(1, 53)));
    EXPECT_FALSE(param.OccursAt(At(2, 51)));
    EXPECT_TRUE(param.OccursAt(At(1, 57)));
    EXPECT_TRUE(param.OccursAt(At(1, 5)));
}

TEST(ElementNames, OwnerQualifiesOneLevel) {
    TPascalType outer, nested;
    outer.Name = "TOuter";
    nested.Name = "TNested";
    nested.Owner = &outer;
    nested.Outer = &outer;
    nested.SetAttribute(eaNestedType, true);
    EXPECT_EQ(nested.GetName(), "TNested");  // a type never qualifies
    TPascalClassField field;
    field.Name = "FCount";
    field.Owner = &nested;
    // Only the direct owner is put in front. TOuter does not appear, although the owning type is
    // itself nested in it.
    EXPECT_EQ(field.GetName(), "TNested.FCount");
    TPascalVariable plain;
    plain.Name = "X";
    EXPECT_EQ(plain.GetName(), "X");
    TModule m("Unit1", mkUnit, At(0, 0));
    EXPECT_EQ(m.GetName(), "Unit1");
}

// Scope, visibility and parameter kind are each stored as one bit out of a group. A setter has to
// clear its own group before setting the new bit, and must leave the other groups alone.
TEST(ElementAttributes, GroupsHoldOneCode) {
    TPascalParameter p;
    // Zero means that no bit of the group is set, so it serves as the "none" code and is not an
    // attribute number.
    EXPECT_EQ(p.GetScope(), 0);
    p.SetScope(esGlobal);
    p.SetScope(esInterfaced);
    EXPECT_EQ(p.GetScope(), esInterfaced);
    // The earlier scope must be gone; if both bits stayed, the getter would report the lower one.
    EXPECT_FALSE(p.HasAttribute(esGlobal));
    p.SetScope(64);  // outside the set: the group is left empty
    EXPECT_EQ(p.GetScope(), 0);
    p.SetScope(0);
    EXPECT_EQ(p.GetScope(), 0);
    p.SetVisibility(0);
    p.SetParamKind(0);
    EXPECT_FALSE(p.HasAttribute(0));  // "none" sets no bit outside its group

    p.SetVisibility(viStrictPrivate);
    p.SetVisibility(viPublished);
    EXPECT_EQ(p.GetVisibility(), viPublished);
    // The second call replaces the first, as with scope and visibility.
    p.SetParamKind(pkUntypedOut);
    p.SetParamKind(pkConst);
    EXPECT_EQ(p.GetParamKind(), pkConst);
    // The groups do not touch each other or the single bits.
    p.SetAttribute(eaHasDefault, true);
    p.SetScope(esLocal);
    EXPECT_EQ(p.GetParamKind(), pkConst);
    EXPECT_EQ(p.GetVisibility(), viPublished);
    EXPECT_TRUE(p.HasAttribute(eaHasDefault));
    // Two bits of one group: the lowest is the code.
    p.Attributes.Include(viPrivate);
    EXPECT_EQ(p.GetVisibility(), viPrivate);

    TElementAttributes a;
    // Numbers outside 0 to 63 are ignored when setting and answer false when asked, since shifting
    // by them would be undefined behaviour.
    a.Include(64);
    a.Include(-1);
    EXPECT_TRUE(a.Empty());
    EXPECT_FALSE(a.Has(64));
}

// Feeds the sections of a class in source order and checks the summary flags for private,
// protected and public parts and for their order.
TEST(ElementAttributes, VisibilitySectionsOfAClass) {
    struct Case {
        std::vector<int> sections;
        bool priv, prot, pub, order;
    };
    // The order flag is set when a section is less visible than one before it, so public then
    // private sets it, while private twice and then strict protected does not. Strict variants
    // count with their plain group, published and default count as public, and automated sets
    // nothing. In the last row 0, 64 and 18 are no visibility codes and are ignored.
    const Case cases[] = {
        {{viPrivate, viProtected, viPublic}, true, true, true, false},
        {{viPublic, viPrivate}, true, false, true, true},
        {{viProtected, viStrictPrivate}, true, true, false, true},
        {{viPublished, viStrictProtected}, false, true, true, true},
        {{viDefault}, false, false, true, false},
        {{viAutomated}, false, false, false, false},
        {{viPrivate, viPrivate, viStrictProtected}, true, true, false, false},
        {{0, 64, 18}, false, false, false, false},
    };
    for (const Case& c : cases) {
        TPascalType t;
        // The calls must follow the order of the list, because the order flag depends on which
        // sections came before.
        for (int v : c.sections) t.NoteVisibilitySection(v);
        EXPECT_EQ(t.HasAttribute(eaPrivateSection), c.priv) << c.sections[0];
        EXPECT_EQ(t.HasAttribute(eaProtectedSection), c.prot) << c.sections[0];
        EXPECT_EQ(t.HasAttribute(eaPublicSection), c.pub) << c.sections[0];
        EXPECT_EQ(t.HasAttribute(eaSectionOrder), c.order) << c.sections[0];
    }
}

// ---------------------------------------------------------------------------------------------
// References and their tags

TEST(ElementReferences, AccessPathByKind) {
    TPascalConstant constant;  // variable-like: the tag goes into Accesses
    constant.SetLocation(At(1, 1));
    constant.AddReference(At(1, 9), rtWritten);
    ASSERT_EQ(constant.GetAccessCount(), 1);
    EXPECT_EQ(constant.GetAccess(0).Tag, rtWritten);
    EXPECT_EQ(constant.GetReferenceCount(), 0);

    TPascalType type;  // no access list: tag 0 in References
    type.SetLocation(At(1, 2));
    type.AddReference(At(1, 9), rtWritten);
    ASSERT_EQ(type.GetReferenceCount(), 1);
    EXPECT_EQ(type.GetReference(0).Tag, rtPlain);
    EXPECT_TRUE(SameLocation(type.GetReference(0), At(1, 9)));

    TPascalType predefinedType;
    predefinedType.SetLocation(PredefinedAt);
    predefinedType.AddReference(At(1, 9), rtWritten);
    // Both ways of adding are dropped for a predefined type, since References are kept just for
    // elements with a source location.
    predefinedType.AddTaggedReference(At(1, 9), rtRead);
    EXPECT_EQ(predefinedType.GetReferenceCount(), 0);
    EXPECT_FALSE(predefinedType.IsReferenced());

    TPascalVariable predefinedVar;  // accesses are kept without source location
    predefinedVar.SetLocation(PredefinedAt);
    predefinedVar.AddReference(At(1, 9), rtVarArgument);
    predefinedVar.AddTaggedReference(At(1, 9), rtRead);
    // Of the two calls above only AddReference leaves an entry, in Accesses. The tagged read was
    // meant for References and is dropped.
    EXPECT_EQ(predefinedVar.GetAccessCount(), 1);
    EXPECT_EQ(predefinedVar.GetReferenceCount(), 0);
    EXPECT_TRUE(predefinedVar.IsReferenced());

    TPascalFunction f("F", esGlobal, At(1, 3));
    f.AddTaggedReference(At(1, 9), rtMarkedRead);
    // The tagged call keeps the tag it is given, while plain AddReference on a type stored 0
    // instead.
    EXPECT_EQ(f.GetReference(0).Tag, rtMarkedRead);
    // An index past the end or below zero returns the null location, so callers need no range
    // check of their own.
    EXPECT_TRUE(IsNullLocation(f.GetReference(1)));
    EXPECT_TRUE(IsNullLocation(f.GetReference(-1)));
    EXPECT_TRUE(IsNullLocation(constant.GetAccess(5)));
}

TEST(ElementReferences, IsReferencedAndClassRefAccess) {
    TPascalProcedure handler("Click", esInterfaced, At(1, 1));
    EXPECT_FALSE(handler.IsReferenced());
    handler.SetAttribute(eaUsedByForm, true);  // named in the form file
    // Being named in a form counts as use even with empty lists. HasReferences looks at recorded
    // references, so it stays false.
    EXPECT_TRUE(handler.IsReferenced());
    EXPECT_FALSE(handler.HasReferences());

    // These read tags are looked for in References, so a type with tagged references is used. An
    // ordinary read comes first to show that it does not count.
    for (TReferenceTag tag : {rtClassRefRead, rtClassRefReadInLoop, rtClassRefMarkedRead, rtClassRefMarkedReadInLoop}) {
        TPascalType t;
        t.SetLocation(At(1, 1));
        t.AddTaggedReference(At(1, 5), rtRead);
        EXPECT_FALSE(t.HasClassRefAccess());
        t.AddTaggedReference(At(1, 6), tag);
        EXPECT_TRUE(t.HasClassRefAccess()) << tag;
    }
    // The write tags are looked for in Accesses, which is why this loop needs a variable and
    // AddReference.
    for (TReferenceTag tag : {rtClassRefWritten, rtClassRefWrittenInLoop}) {
        TPascalVariable v;
        v.AddReference(At(1, 5), rtWritten);
        EXPECT_FALSE(v.HasClassRefAccess());
        v.AddReference(At(1, 6), tag);
        EXPECT_TRUE(v.HasClassRefAccess()) << tag;
    }
    TPascalType t;  // a class-reference write tag in References means nothing
    t.SetLocation(At(1, 1));
    t.AddTaggedReference(At(1, 6), rtClassRefWritten);
    EXPECT_FALSE(t.HasClassRefAccess());
}

TEST(ElementReferences, WriteCount) {
    TPascalVariable v;
    const TReferenceTag tags[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 32, 48, 64, 80, 96, 128};
    // The 20 tags share one location, so the result of 8 writes also shows that accesses at the
    // same place are not merged into one.
    for (TReferenceTag t : tags) v.AddReference(At(1, 1), t);
    EXPECT_EQ(v.GetWriteCount(), 8);
}

// Create, Free and FreeAndNil are recognised after the access has been stored, so the last entry
// is corrected afterwards. Each block shows which last entries qualify and that others stay as
// they were.
TEST(ElementReferences, Retagging) {
    {  // Create: last write on the same line
        TPascalVariable v;
        v.AddReference(At(1, 10), rtWritten);
        // The argument carries tag 1, which plays no part in the match. Only the line is compared,
        // and the loop variant of a write becomes the loop variant of a creation.
        v.RetagCreate(At(1, 10, 1));
        EXPECT_EQ(v.GetAccess(0).Tag, rtCreated);
        v.AddReference(At(1, 11), rtWrittenInLoop);
        v.RetagCreate(At(7, 11));  // modules are not compared
        EXPECT_EQ(v.GetAccess(1).Tag, rtCreatedInLoop);
        v.AddReference(At(1, 12), rtWritten);
        v.RetagCreate(At(1, 13));  // another line
        EXPECT_EQ(v.GetAccess(2).Tag, rtWritten);
        v.AddReference(At(1, 14), rtRead);
        v.RetagCreate(At(1, 14));
        // The line matches, but the last entry is a read, and only a write can become a creation.
        EXPECT_EQ(v.GetAccess(3).Tag, rtRead);
        TPascalVariable empty;
        empty.RetagCreate(At(1, 1));
        EXPECT_EQ(empty.GetAccessCount(), 0);
    }
    {  // Free: last read on the same line
        TPascalVariable v;
        // The location is needed because the reads go into References, which an element without a
        // source location does not keep.
        v.SetLocation(At(1, 1));
        v.AddTaggedReference(At(1, 10), rtRead);
        v.RetagFree(At(1, 10));
        EXPECT_EQ(v.GetReference(0).Tag, rtFreed);
        v.AddTaggedReference(At(1, 11), rtReadInLoop);
        v.RetagFree(At(1, 11));
        EXPECT_EQ(v.GetReference(1).Tag, rtFreedInLoop);
        v.AddTaggedReference(At(1, 12), rtMarkedRead);
        v.RetagFree(At(1, 12));
        // Only the plain read and the read in a loop turn into a free; a marked read keeps its tag
        // even on the same line.
        EXPECT_EQ(v.GetReference(2).Tag, rtMarkedRead);
        v.AddTaggedReference(At(1, 13), rtRead);
        v.RetagFree(At(1, 14));
        EXPECT_EQ(v.GetReference(3).Tag, rtRead);
    }
    {  // FreeAndNil: the argument access moves to References
        struct Case {
            TReferenceTag last;
            TReferenceTag moved;  // 0: nothing moves
        };
        const Case cases[] = {{rtVarArgument, rtFreed}, {rtArgument, rtFreed}, {rtVarArgumentInLoop, rtFreedInLoop},
                              {rtArgumentInLoop, rtFreedInLoop}, {rtWritten, 0}, {rtOutArgument, 0}};
        for (const Case& c : cases) {
            TPascalVariable v;
            v.SetLocation(At(1, 1));
            // This earlier write has to stay. When the argument entry moves, the access count
            // falls from 2 to 1 and one reference appears.
            v.AddReference(At(1, 5), rtWritten);
            v.AddReference(At(1, 9), c.last);
            // The tag 3 in the argument must not end up in the moved entry, whose tag comes from
            // the kind of argument access it replaces.
            v.RetagFreeAndNil(At(1, 9, 3));
            if (c.moved != 0) {
                EXPECT_EQ(v.GetAccessCount(), 1) << c.last;
                ASSERT_EQ(v.GetReferenceCount(), 1) << c.last;
                EXPECT_EQ(v.GetReference(0).Tag, c.moved);
                EXPECT_TRUE(SameLocation(v.GetReference(0), At(1, 9)));
            } else {
                // A plain write or an out argument at that line is not taken for the call, so both
                // accesses stay and References remains empty.
                EXPECT_EQ(v.GetAccessCount(), 2) << c.last;
                EXPECT_EQ(v.GetReferenceCount(), 0) << c.last;
            }
        }
        TPascalVariable empty;
        empty.RetagFreeAndNil(At(1, 1));
        EXPECT_EQ(empty.GetReferenceCount(), 0);
    }
}

namespace {

// Stands in for the module list: it returns a fixed implementation line per module and counts how
// often it is asked, so a test can prove that no lookup was made.
class FakeModules final : public IModuleInfo {
public:
    std::vector<int> Lines;
    // Mutable because the interface method is const and still has to count its calls.
    mutable int Asked = 0;
    int ImplementationLine(int moduleIndex) const override {
        ++Asked;
        // Reports a negative index as a test failure. The conversion to an unsigned type below
        // would turn it into a huge number, for which at() throws.
        EXPECT_GE(moduleIndex, 0);
        return Lines.at(static_cast<std::size_t>(moduleIndex));
    }
};

}  // namespace

// Asks two things of references: whether one lies in another module, and whether one lies in an
// interface part, that is, not after the implementation line. Owners and enumerated types pass
// their answers on to their members.
TEST(ElementReferences, OutsideModuleAndInInterface) {
    FakeModules modules;
    modules.Lines = {100, 20};

    TPascalType t;
    t.SetLocation(At(1, 5));
    t.AddTaggedReference(At(1, 30), rtRead);
    EXPECT_FALSE(t.IsReferencedOutsideModule());
    EXPECT_FALSE(t.IsReferencedInInterface(modules));
    t.AddTaggedReference(At(1, 20), rtRead);  // on the implementation line counts
    EXPECT_TRUE(t.IsReferencedInInterface(modules));
    t.AddTaggedReference(At(0, 3), rtRead);
    EXPECT_TRUE(t.IsReferencedOutsideModule());

    TPascalVariable v;  // accesses count as well
    v.SetLocation(At(1, 6));
    v.AddReference(At(1, 10), rtWritten);
    EXPECT_TRUE(v.IsReferencedInInterface(modules));
    EXPECT_FALSE(v.IsReferencedOutsideModule());
    v.AddReference(At(0, 10), rtWritten);
    EXPECT_TRUE(v.IsReferencedOutsideModule());

    // A record field answers for its record type too.
    TPascalType record;
    record.SetLocation(At(1, 2));
    TPascalRecordField field;
    field.SetLocation(At(1, 3));
    // The field has no entries of its own, so the answers that follow can only come from the
    // record it belongs to.
    field.Owner = &record;
    EXPECT_FALSE(field.IsReferencedOutsideModule());
    EXPECT_FALSE(field.IsReferencedInInterface(modules));
    record.AddTaggedReference(At(1, 15), rtRead);
    EXPECT_TRUE(field.IsReferencedInInterface(modules));
    EXPECT_FALSE(field.IsReferencedOutsideModule());
    record.AddTaggedReference(At(0, 15), rtRead);
    EXPECT_TRUE(field.IsReferencedOutsideModule());

    // An enumeration constant answers for its enumerated type; another constant does not.
    TPascalType enumType;
    enumType.SetLocation(At(1, 4));
    enumType.AddTaggedReference(At(0, 50), rtRead);
    TPascalConstant value, plainConstant;
    value.SetLocation(At(1, 4));
    value.Owner = &enumType;
    // Same owner and same place as the other constant; only the enumeration attribute differs,
    // which shows that the owner alone is not enough.
    plainConstant.SetLocation(At(1, 4));
    plainConstant.Owner = &enumType;
    EXPECT_FALSE(value.IsReferencedInInterface(modules));
    value.SetAttribute(eaEnumConstant, true);
    EXPECT_TRUE(value.IsReferencedInInterface(modules));
    EXPECT_FALSE(plainConstant.IsReferencedInInterface(modules));

    // Elements without a source location never ask the module list for a module.
    modules.Asked = 0;
    TPascalType predefinedRecord;
    predefinedRecord.SetLocation(PredefinedAt);
    TPascalRecordField predefinedOwned;
    predefinedOwned.SetLocation(At(1, 3));
    predefinedOwned.Owner = &predefinedRecord;
    predefinedOwned.AddReference(At(1, 30), rtRead);
    EXPECT_FALSE(predefinedOwned.IsReferencedInInterface(modules));
    TPascalVariable noLocation;
    noLocation.AddReference(At(1, 8), rtWritten);
    EXPECT_FALSE(noLocation.IsReferencedInInterface(modules));
    EXPECT_EQ(modules.Asked, 1);  // only for the field's own accesses
}

// ---------------------------------------------------------------------------------------------
// Routines

namespace {

// Describes one parameter for AddParams. The type is a plain pointer that is not owned, and the
// default flag may be left out of the braces.
struct ParamDef {
    const char* name;
    int kind;
    TAbsBaseElement* type;
    TTypeKind typeKind;
    bool hasDefault = false;
};

// Splits ownership: store owns the parameters and the routine's list just points to them, so store
// has to live as long as the routine's parameters are read.
void AddParams(TAbsSubProg& r, std::vector<std::unique_ptr<TPascalParameter>>& store,
               const std::vector<ParamDef>& params) {
    for (const ParamDef& s : params) {
        auto p = std::make_unique<TPascalParameter>();
        p->Name = s.name;
        p->SetParamKind(s.kind);
        p->DeclaredType = s.type;
        p->TypeKind = s.typeKind;
        p->SetAttribute(eaHasDefault, s.hasDefault);
        // The pointer is taken before the move below empties p. The parameter itself never moves
        // when the vector grows, so the stored address stays valid.
        r.Parameters.Use().Append(p.get());
        store.push_back(std::move(p));
    }
}

}  // namespace

// Varies one property per row against the same base. The routine name is compared with case and
// parameter names without, while parameter kinds, types, type kinds, count and directives have to
// agree.
TEST(ElementRoutines, SameSignature) {
    TPascalType integer, text;
    std::vector<std::unique_ptr<TPascalParameter>> store;
    const std::vector<ParamDef> base{{"A", pkValue, &integer, tkInteger}, {"B", pkVar, &text, tkLongString}};
    struct Case {
        const char* what;
        const char* otherName;
        std::vector<ParamDef> otherParams;
        int otherDirective;  // -1: none
        bool same;
    };
    const std::vector<Case> cases{
        {"equal", "Run", base, -1, true},
        {"name case", "run", base, -1, false},
        {"param name case", "Run", {{"a", pkValue, &integer, tkInteger}, {"b", pkVar, &text, tkLongString}}, -1, true},
        {"param name", "Run", {{"X", pkValue, &integer, tkInteger}, {"B", pkVar, &text, tkLongString}}, -1, false},
        {"param kind", "Run", {{"A", pkConst, &integer, tkInteger}, {"B", pkVar, &text, tkLongString}}, -1, false},
        {"param type", "Run", {{"A", pkValue, &text, tkInteger}, {"B", pkVar, &text, tkLongString}}, -1, false},
        {"param type kind", "Run", {{"A", pkValue, &integer, tkFloat}, {"B", pkVar, &text, tkLongString}}, -1, false},
        {"param count", "Run", {{"A", pkValue, &integer, tkInteger}}, -1, false},
        {"directives", "Run", base, drOverload, false},
    };
    // One side is a class procedure and the other an interface procedure, so the match depends on
    // the signature and not on the element class.
    TPascalClassProcedure mine;
    mine.Name = "Run";
    AddParams(mine, store, base);
    for (const Case& c : cases) {
        TPascalInterfaceProcedure other(c.otherName, esInterfaced, At(1, 1));
        // The value -1 must add no directive, or even the row "equal" would come out different.
        other.DirectiveWords.Include(c.otherDirective);
        AddParams(other, store, c.otherParams);
        EXPECT_EQ(mine.SameSignature(&other), c.same) << c.what;
    }
    // The element type of a parameter counts too.
    TPascalClassProcedure withElementType;
    withElementType.Name = "Run";
    AddParams(withElementType, store, base);
    withElementType.GetParam(0)->ElementType = &integer;
    EXPECT_FALSE(mine.SameSignature(&withElementType));
    // The element type is put back to null before the element kind is set, so that each of the two
    // differences is tested alone.
    withElementType.GetParam(0)->ElementType = nullptr;
    withElementType.GetParam(0)->ElementTypeKind = tkInteger;
    EXPECT_FALSE(mine.SameSignature(&withElementType));

    EXPECT_FALSE(mine.SameSignature(nullptr));
    TPascalProcedure p1, p2;
    p1.Name = p2.Name = "Go";
    // Neither routine has a parameter list at all, and two missing lists count as equal.
    EXPECT_TRUE(p1.SameSignature(&p2));
}

// For functions the result type and the result kind are compared as well, each tested by changing
// one and then restoring it.
TEST(ElementRoutines, SameSignatureOfFunctions) {
    TPascalType integer, text;
    TPascalClassFunction mine;
    mine.Name = "Get";
    mine.ResultTypeKind = tkInteger;
    mine.ResultType = &integer;
    TPascalInterfaceFunction same("Get", esInterfaced, At(1, 1));
    same.ResultTypeKind = tkInteger;
    same.ResultType = &integer;
    EXPECT_TRUE(mine.SameSignature(&same));
    same.ResultType = &text;
    EXPECT_FALSE(mine.SameSignature(&same));
    same.ResultType = &integer;
    same.ResultTypeKind = tkLongString;
    EXPECT_FALSE(mine.SameSignature(&same));
    // A procedure is never the same as a function.
    TPascalInterfaceProcedure proc("Get", esInterfaced, At(1, 1));
    // The name is the same and neither side has parameters, so only the kind of routine can make
    // the difference.
    EXPECT_FALSE(mine.SameSignature(&proc));
}

TEST(ElementRoutines, ParametersAndRequiredCount) {
    TPascalProcedure p;
    std::vector<std::unique_ptr<TPascalParameter>> store;
    EXPECT_EQ(p.GetParamCount(), 0);
    EXPECT_EQ(p.GetParam(0), nullptr);
    AddParams(p, store,
              {{"A", pkValue, nullptr, tkInteger}, {"B", pkValue, nullptr, tkInteger, true},
               {"C", pkConst, nullptr, tkInteger, true}});
    EXPECT_EQ(p.GetParamCount(), 3);
    // A has no default, B and C have one, so a call must supply one argument.
    EXPECT_EQ(p.GetRequiredParamCount(), 1);
    EXPECT_EQ(p.GetParam(2)->Name, "C");
    EXPECT_EQ(p.GetParam(3), nullptr);
    EXPECT_EQ(p.GetParam(-1), nullptr);
}

// Each caller-callee pair once, both lists in order of first call, whichever list is the shorter.
TEST(ElementRoutines, CallsNotedOncePerPair) {
    TPascalProcedure main, a, b, util;
    const auto names = [](const TLazyList<TDynArray<TAbsSubProg*>, 8, 8>& list) {
        std::string out;
        // A list that was never created counts as empty, so main.Callers gives an empty string.
        for (int i = 0; i < list.Count(); ++i)
            out += list[i] == nullptr ? "?" : list[i]->Name;
        return out;
    };
    main.Name = "M";
    a.Name = "A";
    b.Name = "B";
    util.Name = "U";
    // Five calls leave three callers, A, B and U, because the third and fifth repeat a pair. The
    // routine that calls itself appears in both of its own lists.
    for (TAbsSubProg* caller : {&a, &b, &a, &util, &b})
        caller->AddCallee(&util);  // the callee's list grows past the callers'
    main.AddCallee(&a);
    main.AddCallee(&b);
    main.AddCallee(&util);
    // A repeated pair with main already at three callees and a at one caller, so the callee's list
    // is the shorter. The repeat with util below is the opposite case, three callees against four
    // callers. Neither may add an entry.
    main.AddCallee(&a);
    main.AddCallee(&util);
    // M comes last because main made its first call to util after the other three callers.
    EXPECT_EQ(names(util.Callers), "ABUM");
    EXPECT_EQ(names(util.Callees), "U");
    EXPECT_EQ(names(main.Callees), "ABU");
    EXPECT_EQ(names(main.Callers), "");
    EXPECT_EQ(names(a.Callers), "M");
    EXPECT_EQ(names(a.Callees), "U");
}

// ---------------------------------------------------------------------------------------------
// Free type queries

TEST(ElementTypes, EffectiveKindAndShapes) {
    TPascalType integer, alias, named, record;
    integer.TypeKind = tkInteger;
    // The alias has a kind of its own that differs from its declared type, which makes visible
    // that the declared type wins.
    alias.TypeKind = tkClass;
    alias.DeclaredType = &integer;
    named.TypeKind = tkNamedType;
    record.TypeKind = tkRecordWithMethods;
    EXPECT_EQ(EffectiveTypeKind(&integer), tkInteger);
    EXPECT_EQ(EffectiveTypeKind(&alias), tkInteger);
    EXPECT_EQ(EffectiveTypeKind(&named), tkSimple);

    TPascalVariable v;
    v.TypeKind = tkNamedType;  // only types turn 22 into 0
    EXPECT_EQ(EffectiveTypeKind(&v), tkNamedType);
    v.DeclaredType = &record;
    EXPECT_EQ(EffectiveTypeKind(&v), tkRecordWithMethods);
    TPascalConstant c;
    c.TypeKind = tkLongString;
    EXPECT_EQ(EffectiveTypeKind(&c), tkLongString);
    TPascalLabel label("L", esLocal, At(1, 1));
    label.DeclaredType = &integer;  // not a typed element: no declared type is followed
    EXPECT_EQ(EffectiveTypeKind(&label), tkSimple);
    TPascalFunction f;
    f.ResultTypeKind = tkInteger;
    // A function is no typed element, so its result kind is not reported as its own kind.
    EXPECT_EQ(EffectiveTypeKind(&f), tkSimple);
    EXPECT_EQ(EffectiveTypeKind(nullptr), tkSimple);
    TPascalVariable typedByLabel;  // a declared type that is no typed element gives 0
    typedByLabel.TypeKind = tkInteger;
    typedByLabel.DeclaredType = &label;
    EXPECT_EQ(EffectiveTypeKind(&typedByLabel), tkSimple);

    EXPECT_TRUE(IsRecordTypeElement(&record));
    EXPECT_FALSE(IsRecordTypeElement(&v));  // its own kind decides, not the declared type's
    // The declared type is still the record, but the test passes now because the variable's own
    // kind has changed.
    v.TypeKind = tkRecord;
    EXPECT_TRUE(IsRecordTypeElement(&v));
    v.TypeKind = tkDynamicArray;
    EXPECT_TRUE(IsArrayTypeElement(&v));
    TPascalClassProperty arrayProp;
    arrayProp.TypeKind = tkStaticArray;
    EXPECT_TRUE(IsArrayTypeElement(&arrayProp));
    EXPECT_FALSE(IsArrayTypeElement(&integer));
    EXPECT_FALSE(IsArrayTypeElement(nullptr));

    EXPECT_TRUE(IsFunctionElement(&f));
    TPascalClassConstructor ctor;
    // Constructors descend from the function class while destructors descend directly from the
    // routine class, so only the former count as functions.
    EXPECT_TRUE(IsFunctionElement(&ctor));
    TPascalClassDestructor dtor;
    EXPECT_FALSE(IsFunctionElement(&dtor));
    EXPECT_TRUE(IsPropertyElement(&arrayProp));
    TPascalClassField field;
    // Properties derive from class fields, not the other way round, so a plain field is no
    // property.
    EXPECT_FALSE(IsPropertyElement(&field));

    // A constant is typed when it has a kind or a declared type; either one is enough.
    TPascalConstant untyped, byKind, byType;
    byKind.TypeKind = tkInteger;
    byType.DeclaredType = &integer;
    EXPECT_FALSE(untyped.IsTyped());
    EXPECT_TRUE(byKind.IsTyped());
    EXPECT_TRUE(byType.IsTyped());

    TDfmObject root, child;
    // An object that names another object as its root is no longer a root, while one left as
    // constructed is.
    child.RootObject = &root;
    EXPECT_TRUE(root.IsRoot());
    EXPECT_FALSE(child.IsRoot());
}
