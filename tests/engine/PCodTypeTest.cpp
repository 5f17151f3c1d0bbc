/*
 * Feeds small Pascal units to the parser and checks what comes out: declared elements with their
 * kinds, owners and links, the marks on units in a uses clause, and syntax error numbers per
 * target version. Unit wraps a snippet into a full unit, the fixture parses it with AddAndParse or
 * ParseError, and Find and Type then look up the resulting elements in the tables of the fixture's
 * Context. The WellKnown pointers are shared by the fixtures, so checks against them must run
 * while the fixture that set them is the latest one created. In tests with several units, a unit
 * is parsed before the units that use it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ParserFixture.h"
#include "RivalMarks.h"
#include "PCodElem.h"
#include "PPreDef.h"
#include "engine/keywords/PKeyword.h"

using namespace vordin;
using vordin::test::SyntaxErrorNumber;
using vordin::test::TParserFixture;
using vordin::test::ExpectMarksInBothOrders;
using vordin::test::LongStringUnit;

namespace {

// A fixture with a few predefined types of the System unit.
struct TTypeFixture : TParserFixture {
    // The WellKnown pointers live at namespace scope, not in the fixture, and each new fixture
    // points them at its own elements. A test that compares with them must do so before it creates
    // another TTypeFixture, directly or through ErrorOf, or it compares with another context's
    // types.
    explicit TTypeFixture(TTargetVersion target = 21) : TParserFixture(target) {
        LoadPredefined(Context, target);
        WellKnownTObject = AddType("TObject", tkClass);
        WellKnownInteger = AddType("Integer", tkInteger);
        WellKnownByte = AddType("Byte", tkInteger);
        WellKnownDouble = AddType("Double", tkFloat);
        AddType("Char", tkChar);
        AddType("Boolean", tkBoolean);
        AddType("TInterfacedObject", tkClass);
        AddType("IUnknown", tkInterface);
    }
    // This body runs before the base TParserFixture is destroyed, so the shared pointers are dealt
    // with while the context they refer to still exists.
    ~TTypeFixture() { ClearWellKnownElements(); }
};

// The unit heading takes row 1 and "interface" row 2, so interfaceText starts at row 3. The rows
// and line numbers expected in the tests are counted from there. A snippet without a final line
// break still works, because a break is added before "implementation" and before "end.".
std::string Unit(std::string_view name, std::string_view interfaceText, std::string_view implementationText = "") {
    // Long strings on, as the IDE's default options have them.
    return "{$H+}unit " + std::string(name) + ";\r\ninterface\r\n" + std::string(interfaceText) + "\r\nimplementation\r\n" +
           std::string(implementationText) + "\r\nend.\r\n";
}

// The element of a table with that name that has a source location (or, with declared clear, the one without).
template <typename T = TAbsElement>
T* Find(const TParserFixture& f, int slot, std::string_view name, bool declared = true) {
    // Table slots can be null, hence the test of e first. Names compare without regard to case,
    // and the first match wins, so a duplicate declaration doesn't show up here; the forward class
    // test counts elements itself for that reason.
    for (TAbsElement* e : f.Context.Table(slot)->Items())
        if (e && FastSameText(e->Name, name) && e->HasSourceLocation() == declared) return ElementAs<T>(e);
    // Null is a result that tests rely on, to prove that a name created no element of that sort.
    // Where an element is expected, a test that reads through the pointer without an ASSERT stops
    // hard on null.
    return nullptr;
}

// Sees only types with a source location. A type declared in the snippet is therefore found even
// when an element without a location has the same name, as with TDateTime in
// PointerBaseDeclaredLater.
TPascalType* Type(const TParserFixture& f, std::string_view name) { return Find<TPascalType>(f, csTypes, name); }

// Parses in a fixture of its own, so errors of one snippet can't affect the next. That fixture
// also takes over the shared WellKnown pointers and runs its destructor on return, so callers must
// finish their own checks against those pointers first.
int ErrorOf(TTargetVersion target, std::string_view interfaceText) {
    TTypeFixture f(target);
    return SyntaxErrorNumber(f.ParseError("U", Unit("U", interfaceText)));
}

}  // namespace

// One type section holds a declaration of each form, so a form that reads too much or too little
// also spoils the ones after it. TNamed and TMax have no kind check: they are there because their
// bounds are calls and expressions, which the section must get past.
TEST(TypeParser, KindsOfTypeExpressions) {
    TTypeFixture f;
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TDays = (Mon, Tue, Wed);\r\n"
                            "  TDaySet = set of TDays;\r\n"
                            "  TSub = 1..10;\r\n"
                            "  TNamed = Low(Byte)..High(Byte);\r\n"
                            "  TMax = MaxInt - 1 .. MaxInt;\r\n"
                            "  TRange = Mon..Wed;\r\n"
                            "  TMatrix = array[1..3] of array of Byte;\r\n"
                            "  PInt = ^Integer;\r\n"
                            "  TText = file of Char;\r\n"
                            "  TRaw = file;\r\n"
                            "  TShort = string[20];\r\n"
                            "  TLong = string;\r\n"
                            "  TFunc = function(A: Integer): Boolean;\r\n"
                            "  TMethod = procedure(Sender: TObject) of object;\r\n"
                            "  TAlias = TDays;\r\n"
                            "  TDistinct = type Integer;\r\n"
                            "  TList<T> = class end;\r\n"
                            "  TPair<K, V: class> = record end;\r\n"));
    EXPECT_EQ(Type(f, "TDays")->TypeKind, tkEnumeration);
    // The constants of an enumeration go into the constant table, not into the type, and refer
    // back to the enumeration through Owner.
    EXPECT_EQ(Find<TPascalConstant>(f, csConstants, "Tue")->Owner, Type(f, "TDays"));
    EXPECT_TRUE(Find(f, csConstants, "Wed")->HasAttribute(eaEnumConstant));
    EXPECT_EQ(Type(f, "TDaySet")->TypeKind, tkSet);
    EXPECT_EQ(Type(f, "TDaySet")->ElementType, Type(f, "TDays"));
    EXPECT_EQ(Type(f, "TSub")->TypeKind, tkSimple);
    // Subranges whose bounds are names or expressions are one declaration each.
    EXPECT_EQ(Type(f, "TRange")->DeclaredType, nullptr);
    EXPECT_EQ(Type(f, "Wed"), nullptr);
    EXPECT_EQ(Type(f, "MaxInt"), nullptr);
    // A name as lower bound is a value: no placeholder type, a reference to the constant.
    EXPECT_EQ(Type(f, "Mon"), nullptr);
    // TRange is the one place that uses Mon and Wed, giving each a count of 1. Their declaration
    // inside TDays doesn't count as a reference, and a bound read twice would give 2.
    EXPECT_EQ(Find<TPascalConstant>(f, csConstants, "Mon")->GetReferenceCount(), 1);
    EXPECT_EQ(Find<TPascalConstant>(f, csConstants, "Wed")->GetReferenceCount(), 1);
    TPascalType* matrix = Type(f, "TMatrix");
    // For nested arrays the three fields describe different levels. With array[1..3] of array of
    // Byte, TypeKind is the outer static array, ElementTypeKind the dynamic array inside it, and
    // ElementType the innermost named type, Byte.
    EXPECT_EQ(matrix->TypeKind, tkStaticArray);
    EXPECT_EQ(matrix->ElementTypeKind, tkDynamicArray);
    EXPECT_EQ(matrix->ElementType, WellKnownByte);
    EXPECT_EQ(Type(f, "PInt")->TypeKind, tkPointer);
    EXPECT_EQ(Type(f, "PInt")->ElementType, WellKnownInteger);
    EXPECT_EQ(Type(f, "TText")->TypeKind, tkFile);
    EXPECT_EQ(Type(f, "TRaw")->TypeKind, tkUntypedFile);
    EXPECT_EQ(Type(f, "TShort")->TypeKind, tkShortString);
    // Plain "string" is a long string here because Unit switches {$H+} on; a length in brackets,
    // as in TShort, makes a short string in spite of the switch.
    EXPECT_EQ(Type(f, "TLong")->TypeKind, tkLongString);
    EXPECT_EQ(Type(f, "TFunc")->TypeKind, tkProcedure);
    EXPECT_EQ(Type(f, "TMethod")->TypeKind, tkProcedure);
    // An alias keeps a link to the type it names and takes over its kind. "type Integer" in
    // TDistinct keeps the same link, so DeclaredType alone doesn't tell a distinct type from an
    // alias.
    EXPECT_EQ(Type(f, "TAlias")->DeclaredType, Type(f, "TDays"));
    EXPECT_EQ(Type(f, "TAlias")->TypeKind, tkEnumeration);
    EXPECT_EQ(Type(f, "TDistinct")->DeclaredType, WellKnownInteger);
    // Generic types are stored under the bare name, with the number of parameters beside it. A
    // constraint isn't a parameter: <K, V: class> gives 2.
    EXPECT_EQ(Type(f, "TList")->GenericArity, 1);
    EXPECT_EQ(Type(f, "TPair")->GenericArity, 2);
    // The parameters of a procedural type are counted, not created.
    EXPECT_EQ(Find(f, csParameters, "Sender"), nullptr);
}

TEST(TypeParser, ReferenceToIsAProceduralTypeFromDelphi2009) {
    TTypeFixture f(15);
    f.AddAndParse("U", Unit("U", "type TProc = reference to procedure(A: Integer);"));
    EXPECT_EQ(Type(f, "TProc")->TypeKind, tkProcedure);
    // Before Delphi 2009 the words are a type name followed by a routine heading without a name.
    TTypeFixture g(14);
    // Target 14 is the last that rejects the text and 15 the first that accepts it, so the two
    // halves pin the boundary from both sides.
    EXPECT_EQ(SyntaxErrorNumber(g.ParseError("U", Unit("U", "type TProc = reference to procedure(A: Integer);"))), 186);
}

TEST(TypeParser, ShortStringsBeforeDelphi2) {
    // Unit still writes {$H+} at the top, so the test shows that on target 1 the version decides
    // and the switch has no effect on the kind.
    TTypeFixture f(1);
    f.AddAndParse("U", Unit("U", "type TLong = string;"));
    EXPECT_EQ(Type(f, "TLong")->TypeKind, tkShortString);
}

TEST(TypeParser, ForwardClassIsCompletedWithItsAliases) {
    TTypeFixture f;
    // TFooAlias is read while TFoo is still a bare forward, and TBase is declared between TFoo's
    // forward and its full form. The alias must end up with the right kind although it came first,
    // and the ancestor must come from the second declaration.
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TFoo = class;\r\n"
                            "  TFooAlias = TFoo;\r\n"
                            "  IBar = interface;\r\n"
                            "  TBase = class end;\r\n"
                            "  TFoo = class(TBase) end;\r\n"
                            "  IBar = interface end;\r\n"));
    TPascalType* foo = Type(f, "TFoo");
    EXPECT_EQ(foo->TypeKind, tkClass);
    // Line counts from 0, while the rows in error messages count from 1. "type" is on row 3 and
    // the full TFoo on row 8, which gives 7; the forward on row 4 would give 3.
    EXPECT_EQ(foo->StartLocation.Line, 7);  // moved to the full declaration
    EXPECT_EQ(foo->Owner, Type(f, "TBase"));
    EXPECT_EQ(Type(f, "TFooAlias")->TypeKind, tkClass);
    EXPECT_EQ(Type(f, "IBar")->TypeKind, tkInterface);
    int foos = 0;
    // Counts by hand because Find stops at the first match. Two elements named TFoo would mean
    // that the full declaration had made a new one, leaving the alias tied to the forward.
    for (TAbsElement* e : f.Context.Table(csTypes)->Items()) foos += e && e->Name == "TFoo";
    EXPECT_EQ(foos, 1);
    // Completing a forward takes it off the parser's count of open ones. Here TFoo and IBar were
    // both open, and a count left above 0 would mean that one of them was not recognised as
    // completed.
    EXPECT_EQ(f.Modules.GetModule(0)->Parser->PendingClasses, 0);
}

TEST(TypeParser, UnfinishedForwardsAreReportedAtTheEndOfThePass) {
    TTypeFixture f;
    // The error carries the name and the row of the forward itself, not the end of the unit where
    // it is found out. The snippet is a single line, so that row is 3.
    EXPECT_EQ(f.ParseError("U", Unit("U", "type TFoo = class;")), "ClassForwardError TFoo at U row 3");
    TTypeFixture g;
    EXPECT_EQ(g.ParseError("U", Unit("U", "type IFoo = interface;")), "InterfaceForwardError IFoo at U row 3");
    TTypeFixture h;
    // The identifier in brackets is no body: without "end" the declaration still counts as a
    // forward, and it gets an error of its own kind.
    EXPECT_EQ(h.ParseError("U", Unit("U", "type IDisp = dispinterface ['{1}'];")), "DispInterfaceForwardError IDisp at U row 3");
}

// Only a declaration without body ("class;", "class(TBase);") ends at a ";": after a member (a heading's
// directives, a visibility word, a field) a ";" in a class, object, record or interface body is a syntax
// error at its row, not a forward declaration.
TEST(TypeParser, SemicolonAfterAMember) {
    const struct {
        const char* Body;  // of type T, its second line holds the error
        // The number depends on the sort of body the ";" stands in, not on the member before it:
        // 103 in a class, 162 in an object, 219 in a record, 155 in both sorts of interface.
        int Number;
    } errors[] = {
        {"class\r\n    procedure F; private;\r\n  end;", 103},
        {"class(TObject)\r\n  strict private;\r\n    X: Integer;\r\n  end;", 103},
        {"class\r\n    X: Integer;;\r\n  end;", 103},
        {"object\r\n    procedure F; private;\r\n  end;", 162},
        {"record\r\n    procedure F; private;\r\n  end;", 219},
        {"interface\r\n    property P: Integer read G;;\r\n  end;", 155},
        {"dispinterface\r\n    property P: Integer dispid 1;;\r\n  end;", 155},
    };
    for (const auto& c : errors) {
        TTypeFixture f;
        // "type" lands on row 3 and "T = " with the first line of Body on row 4, which puts the
        // second line on row 5, the row in the expected text. Only the first line of the message
        // is compared; when it has no line break, find returns npos and substr keeps it whole.
        const std::string message = f.ParseError("U", Unit("U", std::string("type\r\n  T = ") + c.Body));
        EXPECT_EQ(message.substr(0, message.find("\r\n")), "Syntax error type #" + std::to_string(c.Number) +
                                                               " (;) at U row 5: \";\" where a member or \"end\" is expected")
            << c.Body;
    }
    // The shapes around it that the compilers read.
    TTypeFixture f;
    // TC and TS look alike up to the ";" but differ: TC is a forward that is completed below, TS
    // is a finished class with an ancestor. In "virtual; private Y" the visibility word follows a
    // directive on the same line and must open a section rather than be taken for another
    // directive of G.
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TC = class;\r\n"
                            "  TS = class(TObject);\r\n"
                            "  TC = class\r\n"
                            "    procedure F;\r\n"
                            "  private\r\n"
                            "    X: Integer;\r\n"
                            "    procedure G; virtual; private Y: Integer;\r\n"
                            "  strict private\r\n"
                            "    Z: Integer;\r\n"
                            "  end;\r\n"
                            "  TOb = object\r\n    procedure F;\r\n  private\r\n    X: Integer;\r\n  end;\r\n"
                            "  TR = record\r\n    procedure F;\r\n  private\r\n    X: Integer;\r\n  strict private\r\n"
                            "    Y: Integer;\r\n  end;\r\n"
                            "  IA = interface\r\n    procedure F;\r\n  end;\r\n"));
    EXPECT_EQ(Type(f, "TC")->TypeKind, tkClass);
    EXPECT_EQ(Type(f, "TS")->TypeKind, tkClass);
    // Searching the class field table matters, since the record TR has a field Y too, which goes
    // into the record field table.
    EXPECT_EQ(Find<TPascalClassField>(f, csClassFields, "Y")->GetVisibility(), viPrivate);
    EXPECT_EQ(Find<TPascalClassField>(f, csClassFields, "Z")->GetVisibility(), viStrictPrivate);
    EXPECT_EQ(Type(f, "IA")->TypeKind, tkInterface);
}

// Of every kind, and also named like a System type: the pointer's base, with one reference there.
TEST(TypeParser, PointerBaseDeclaredLater) {
    for (const char* declaration : {"TFoo = record A: Integer; end;", "TFoo = array[0..1] of Integer;",
                                    "TFoo = class end;", "TFoo = (fA, fB);", "TFoo = set of Byte;",
                                    "TFoo = function: Integer;", "TFoo = ^Integer;", "TFoo = object end;",
                                    "TDateTime = array of Integer;"}) {
        SCOPED_TRACE(declaration);
        TTypeFixture f;
        // The first nine characters are exactly "TDateTime", the one name in the list that
        // differs. The pointer has to name the same type as the declaration, or it would never
        // find its base.
        const std::string name = std::string(declaration).substr(0, 9) == "TDateTime" ? "TDateTime" : "TFoo";
        f.AddAndParse("U", Unit("U",
                                "type\r\n"
                                "  PFoo = ^" + name + ";\r\n"
                                "  " + declaration + "\r\n"));
        TPascalType* foo = Type(f, name);
        EXPECT_EQ(Type(f, "PFoo")->ElementType, foo);
        // The pointer is read before its base exists, so the reference has to be added when the
        // base turns up. A count of 0 means it was lost, 2 that it was entered both when the name
        // was read and when the base was found.
        ASSERT_EQ(foo->GetReferenceCount(), 1);
        EXPECT_EQ(foo->GetReference(0).Line, 3);
        // A base that was found must also leave the waiting list, or a later declaration with the
        // same name could be linked to the pointer again.
        EXPECT_TRUE(f.Modules.GetModule(0)->Parser->PendingPointerBases.empty());
    }
}

// Pointers declared before their bases, several waiting for one name, a pointer to a later pointer type:
// each takes the type its section declares later, which has one reference per pointer, on a pointer's line. A
// nested section's pointer without a base there waits in the section around it; a later section's
// declaration takes no pointer of an earlier one (PD keeps the name read).
TEST(TypeParser, PointersWaitingForTheirBases) {
    // PA1 and PA2 wait for the same name with another pointer between them, and PPB waits for PB,
    // which on arrival has to wait for TB itself. Linking one pointer must therefore not drop or
    // disturb the others in the list.
    const std::string many = "type\r\n  PA1 = ^TA;\r\n  PPB = ^PB;\r\n  PA2 = ^TA;\r\n  PB = ^TB;\r\n"
                             "  TB = record end;\r\n  TA = record end;\r\n";
    // Four outcomes in one source: PC finds TC after the nested record, PE finds TE inside it, PF
    // isn't satisfied in there and goes on to the outer TC, and PD gets no link because TD comes
    // in a second type section.
    const std::string nested = "type\r\n  PC = ^TC;\r\n  PD = ^TD;\r\n  TR = record\r\n  type\r\n    PE = ^TE;\r\n"
                               "    PF = ^TC;\r\n    TE = record end;\r\n  end;\r\n  TC = record end;\r\n"
                               "type\r\n  TD = record end;\r\n";
    using TBases = std::vector<std::pair<std::string, std::vector<std::string>>>;  // base, its pointers
    // The entries are grouped by base, and PB appears in both roles: as the base of PPB and as a
    // pointer to TB.
    const TBases manyBases = {{"TA", {"PA1", "PA2"}}, {"PB", {"PPB"}}, {"TB", {"PB"}}};
    // The same declarations run once in the interface and once local to a routine, so waiting
    // works the same in both places. An empty pointer list, as for TD, demands that the base has
    // no references at all.
    const struct {
        std::string Interface, Implementation;
        TBases Bases;
    } cells[] = {
        {many, "", manyBases},
        {"procedure Run;\r\n", "procedure Run;\r\n" + many + "begin\r\nend;\r\n", manyBases},
        {nested, "", {{"TC", {"PC", "PF"}}, {"TE", {"PE"}}, {"TD", {}}}},
    };
    for (const auto& cell : cells) {
        const std::string source = Unit("U", cell.Interface, cell.Implementation);
        SCOPED_TRACE(source);
        TTypeFixture f;
        f.AddAndParse("U", source);
        for (const auto& [name, pointers] : cell.Bases) {
            TPascalType* base = Type(f, name);
            ASSERT_NE(base, nullptr);
            std::vector<int> lines, expected;
            for (int i = 0; i < base->GetReferenceCount(); ++i) lines.push_back(base->GetReference(i).Line);
            for (const std::string& pointer : pointers) {
                EXPECT_EQ(Type(f, pointer)->ElementType, base) << pointer;
                const std::string before = source.substr(0, source.find("  " + pointer + " = "));
                expected.push_back(static_cast<int>(std::count(before.begin(), before.end(), '\n')));
            }
            // Sizes are compared first and then each line is looked up in the expected ones, so
            // the order in which waiting pointers are linked is left open.
            ASSERT_EQ(lines.size(), expected.size()) << name;
            for (const int line : lines)
                EXPECT_NE(std::find(expected.begin(), expected.end(), line), expected.end()) << name;
        }
        // PD exists in the nested source alone; in the other cells Type returns null and the check
        // is skipped.
        if (TPascalType* d = Type(f, "PD")) {
            EXPECT_NE(d->ElementType, Type(f, "TD"));
        }
        EXPECT_TRUE(f.Modules.GetModule(0)->Parser->PendingPointerBases.empty());
    }
}

TEST(TypeParser, ClassBodies) {
    TTypeFixture f;
    // The order of members carries part of the test. The accessors of Value and Items stand before
    // the properties that name them, and Make and TRef use TBase as a type, Make while its body is
    // still being read.
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TPlain = class end;\r\n"
                            "  TSelf = class(TSelf) end;\r\n"
                            "  TOrder = class public A: Integer; private B: Integer; end;\r\n"
                            "  TBase = class\r\n"
                            "  strict private\r\n"
                            "    FValue: Integer;\r\n"
                            "    class var FCount: Integer;\r\n"
                            "  public type TInner = (X, Y);\r\n"
                            "  public const Limit = 3;\r\n"
                            "  protected\r\n"
                            "    function GetItem(I: Integer): string; virtual; abstract;\r\n"
                            "    procedure SetValue(const AValue: Integer); overload;\r\n"
                            "  public\r\n"
                            "    constructor Create(var Buf; const C; out O);\r\n"
                            "    class function Make: TBase;\r\n"
                            "    property Value: Integer read FValue write SetValue default 0;\r\n"
                            "    property Items[I: Integer]: string read GetItem; default;\r\n"
                            "  end;\r\n"
                            "  TRef = class of TBase;\r\n"
                            "  TLater = class of TUnknown;\r\n"
                            "  TShort = class(TBase);\r\n"));
    // For a class, Owner is the ancestor, and a class without one gets TObject.
    EXPECT_EQ(Type(f, "TPlain")->Owner, WellKnownTObject);
    // A class that names itself as ancestor falls back to TObject too. Otherwise TSelf would be
    // its own Owner, and a walk up the ancestors would not end.
    EXPECT_EQ(Type(f, "TSelf")->Owner, WellKnownTObject);
    // TOrder opens a private section after a public one, and that order is recorded on the type.
    EXPECT_TRUE(Type(f, "TOrder")->HasAttribute(eaSectionOrder));
    TPascalType* base = Type(f, "TBase");
    EXPECT_TRUE(base->HasAttribute(eaHasNestedTypes));
    EXPECT_TRUE(base->HasAttribute(eaHasConstants));
    // TBase's heading doesn't say abstract. The directive comes from GetItem, so one abstract
    // method is enough to put it on the class.
    EXPECT_TRUE(base->HasDirective(drAbstract));
    auto* value = Find<TPascalClassField>(f, csClassFields, "FValue");
    EXPECT_EQ(value->GetVisibility(), viStrictPrivate);
    EXPECT_EQ(value->Owner, base);
    EXPECT_TRUE(Find(f, csClassFields, "FCount")->HasAttribute(eaClassVariable));
    // Outer is the enclosing type, as opposed to Owner, which for a class holds the ancestor.
    // Nested types share the type table with the others, so Outer is what ties TInner to TBase.
    EXPECT_EQ(Type(f, "TInner")->Outer, base);
    EXPECT_TRUE(Type(f, "TInner")->HasAttribute(eaNestedType));
    auto* getItem = Find<TPascalClassFunction>(f, csMethodFunctions, "GetItem");
    EXPECT_TRUE(getItem->HasDirective(drVirtual) && getItem->HasDirective(drAbstract));
    EXPECT_EQ(getItem->GetVisibility(), viProtected);
    EXPECT_EQ(getItem->ResultTypeKind, tkLongString);
    ASSERT_EQ(getItem->GetParamCount(), 1);
    EXPECT_EQ(getItem->GetParam(0)->DeclaredType, WellKnownInteger);
    EXPECT_EQ(getItem->GetParam(0)->EnclosingRoutine, getItem);
    EXPECT_EQ(Find<TPascalClassProcedure>(f, csMethodProcedures, "SetValue")->GetParam(0)->GetParamKind(), pkConst);
    auto* create = Find<TPascalClassConstructor>(f, csConstructors, "Create");
    EXPECT_EQ(create->ResultType, base);
    ASSERT_EQ(create->GetParamCount(), 3);
    // Without a type, var, const and out get kinds of their own. SetValue's parameter above has a
    // type after "const" and is therefore plain pkConst.
    EXPECT_EQ(create->GetParam(0)->GetParamKind(), pkUntypedVar);
    EXPECT_EQ(create->GetParam(1)->GetParamKind(), pkUntypedConst);
    EXPECT_EQ(create->GetParam(2)->GetParamKind(), pkUntypedOut);
    auto* make = Find<TPascalClassFunction>(f, csMethodFunctions, "Make");
    EXPECT_TRUE(make->HasAttribute(eaClassMethod));
    EXPECT_EQ(make->ResultType, base);
    auto* valueProperty = Find<TPascalClassProperty>(f, csProperties, "Value");
    // Accessors are stored as links to the elements, not as names: a field for reading, a method
    // for writing.
    EXPECT_EQ(valueProperty->ReadAccessor, value);
    EXPECT_EQ(valueProperty->WriteAccessor, Find(f, csMethodProcedures, "SetValue"));
    // The word "default" has two meanings, told apart by position: before the closing ";" and with
    // a value it gives the default value of Value, after the ";" it makes Items the default
    // property, checked below.
    EXPECT_TRUE(valueProperty->HasDirective(drDefaultValue));
    auto* items = Find<TPascalClassProperty>(f, csProperties, "Items");
    EXPECT_EQ(items->TypeKind, tkStaticArray);
    EXPECT_TRUE(items->HasDirective(drDefaultProperty));
    EXPECT_EQ(items->ReadAccessor, getItem);
    // Nothing in the source calls GetItem; being the read accessor of Items is what counts as
    // using its result.
    EXPECT_TRUE(getItem->HasAttribute(eaResultUsed));
    EXPECT_EQ(Type(f, "TRef")->TypeKind, tkClassRef);
    EXPECT_EQ(Type(f, "TRef")->Owner, base);
    auto* unknown = Find<TPascalType>(f, csTypes, "TUnknown", false);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->TypeKind, tkClassRef);
    // "class(TBase);" has no body but names an ancestor, which makes it complete. Taken for a
    // forward, it would be reported at the end of the pass.
    EXPECT_EQ(Type(f, "TShort")->TypeKind, tkClass);
}

TEST(TypeParser, RecordsWithVariantsMethodsAndHelpers) {
    TTypeFixture f;
    // TAligned has no check of its own; it must parse on the default target, while the target
    // cases further down show that "align" is refused on target 17.
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TShape = (Circle, Square);\r\n"
                            "  TFigure = packed record\r\n"
                            "    Name: string;\r\n"
                            "    case Shape: TShape of\r\n"
                            "      Circle: (Radius: Double);\r\n"
                            "      Square: (Side, Diagonal: Double; Inner: record Z: Byte; end);\r\n"
                            "  end;\r\n"
                            "  TPoint = record\r\n"
                            "  private\r\n"
                            "    FX: Integer;\r\n"
                            "  public\r\n"
                            "    constructor Create(AX: Integer);\r\n"
                            "    class operator Add(const A, B: TPoint): TPoint;\r\n"
                            "    property X: Integer read FX;\r\n"
                            "  end;\r\n"
                            "  TPointHelper = record helper for TPoint\r\n"
                            "    function Len: Integer;\r\n"
                            "  end;\r\n"
                            "  TAligned = record A: Byte; end align 8;\r\n"
                            "  TVar = record case Integer of 0: (E: (Lo, Hi); F: Integer); end;\r\n"));
    TPascalType* figure = Type(f, "TFigure");
    EXPECT_EQ(figure->TypeKind, tkRecord);
    // The tag field Shape and the fields of both branches belong directly to TFigure, like Name
    // before the case. Variant parts create no owner in between.
    for (const char* name : {"Name", "Shape", "Radius", "Side", "Diagonal", "Inner"})
        EXPECT_EQ(Find<TPascalRecordField>(f, csRecordFields, name)->Owner, figure) << name;
    EXPECT_EQ(Find<TPascalRecordField>(f, csRecordFields, "Name")->TypeKind, tkLongString);
    EXPECT_EQ(Find<TPascalRecordField>(f, csRecordFields, "Shape")->DeclaredType, Type(f, "TShape"));
    TPascalType* point = Type(f, "TPoint");
    // TPoint has a visibility section, methods and a property, and gets a kind of its own;
    // TFigure, with nothing but fields, stays tkRecord.
    EXPECT_EQ(point->TypeKind, tkRecordWithMethods);
    EXPECT_EQ(Find<TPascalRecordConstructor>(f, csRecordConstructors, "Create")->ResultType, point);
    EXPECT_EQ(Find<TPascalRecordOperator>(f, csRecordOperators, "Add")->Owner, point);
    auto* x = Find<TPascalClassProperty>(f, csProperties, "X");
    EXPECT_EQ(x->ReadAccessor, Find(f, csRecordFields, "FX"));
    TPascalType* helper = Type(f, "TPointHelper");
    // The link between helper and record is kept on both sides: the helper knows its HelpedType,
    // and the record is flagged as having a helper. Members of the helper still belong to the
    // helper, as Len shows below.
    EXPECT_TRUE(helper->HasAttribute(eaIsHelper));
    EXPECT_EQ(helper->HelpedType, point);
    EXPECT_TRUE(point->HasAttribute(eaHasHelper));
    EXPECT_EQ(Find<TPascalRecordFunction>(f, csRecordFunctions, "Len")->Owner, helper);
    // A field after a variant field of an inline enumeration type is declared too.
    ASSERT_NE(Find(f, csRecordFields, "F"), nullptr);
    // The ")" after Hi closes the enumeration and not the field list of the variant. Mixing the
    // two up would end the branch before F is read.
    EXPECT_EQ(Find<TPascalRecordField>(f, csRecordFields, "F")->Owner, Type(f, "TVar"));
}

// Objects take the sections of records and classes: var, class var, const, type, class threadvar.
TEST(TypeParser, ObjectBodiesWithSections) {
    TTypeFixture f;
    // Sections follow each other without a visibility word between them, so a section must end at
    // the next section word or at a method. Total carries a hint directive inside a class var
    // section, which must not end that section either.
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TF = object\r\n"
                            "  private\r\n"
                            "    class var FK: Double;\r\n"
                            "    class procedure SetK(V: Double); static;\r\n"
                            "  public\r\n"
                            "    class property K: Double read FK write SetK;\r\n"
                            "  end;\r\n"
                            "  TG = object(TF)\r\n"
                            "    const Limit = 3; Start: Byte = 1;\r\n"
                            "    type TN = (nA, nB);\r\n"
                            "    class var Count: Integer; Total: Integer platform;\r\n"
                            "    var Kind: TN;\r\n"
                            "    class threadvar Slot: Integer;\r\n"
                            "    procedure Go;\r\n"
                            "    Plain: Integer;\r\n"
                            "  end;\r\n"));
    TPascalType* tf = Type(f, "TF");
    auto* fk = Find<TPascalClassField>(f, csClassFields, "FK");
    EXPECT_TRUE(fk->HasAttribute(eaClassVariable));
    EXPECT_EQ(fk->GetVisibility(), viPrivate);
    EXPECT_EQ(fk->Owner, tf);
    EXPECT_TRUE(Find(f, csMethodProcedures, "SetK")->HasAttribute(eaClassMethod));
    auto* k = Find<TPascalClassProperty>(f, csProperties, "K");
    EXPECT_TRUE(k->HasAttribute(eaClassProperty));
    EXPECT_EQ(k->GetVisibility(), viPublic);
    TPascalType* tg = Type(f, "TG");
    EXPECT_EQ(tg->TypeKind, tkObject);
    EXPECT_EQ(tg->Owner, tf);
    EXPECT_TRUE(tg->HasAttribute(eaHasConstants) && tg->HasAttribute(eaHasNestedTypes));
    EXPECT_EQ(Type(f, "TN")->Outer, tg);
    // Start is the second constant after a single "const", and it has a type. The section goes on
    // until another section word, and a typed constant in it keeps the link to its type.
    EXPECT_EQ(Find<TPascalConstant>(f, csConstants, "Start")->DeclaredType, WellKnownByte);
    for (const char* name : {"Count", "Total", "Slot"})
        EXPECT_TRUE(Find(f, csClassFields, name)->HasAttribute(eaClassVariable)) << name;
    EXPECT_TRUE(Find(f, csClassFields, "Total")->HasDirective(drPlatform));
    // "var" and a method end a class var section.
    for (const char* name : {"Kind", "Plain"})
        EXPECT_FALSE(Find(f, csClassFields, name)->HasAttribute(eaClassVariable)) << name;
    // TN is declared inside the same object a few lines earlier, so looking up a field's type has
    // to include the nested types of the body being read.
    EXPECT_EQ(Find<TPascalClassField>(f, csClassFields, "Kind")->DeclaredType, Type(f, "TN"));
}

// The types an object's sections name credit their unit (UHelp's TX or URival's, the one listed last);
// the names they declare hide the units' namesakes in the object's methods and its descendants'.
TEST(TypeParser, ObjectSectionsNameTheirUnits) {
    // Each body uses TX or NX through one sort of section. The bodies marked Hidden declare a
    // member with that name themselves, so the name no longer leads to a unit.
    const struct {
        const char* Body;
        bool Hidden;
    } cases[] = {
        {"type\n  TOb = object\n  private\n    class var F: TX;\n  end;", false},
        {"type\n  TOb = object\n    var F: TX;\n  end;", false},
        {"type\n  TOb = object\n    class var A: Integer;\n    var F: TX;\n  end;", false},
        {"type\n  TOb = object\n    class var A: Integer;\n    procedure P;\n  public\n    F: TX;\n  end;\n"
         "procedure TOb.P;\nbegin\nend;",
         false},
        {"type\n  TOb = object\n    const K: TX = 0;\n  end;", false},
        {"type\n  TOb = object\n  public type\n    TN = TX;\n  var\n    F: TN;\n  end;", false},
        {"type\n  TOb = object\n    type TN = array of TX;\n  private\n    F: TN;\n  end;", false},
        {"type\n  TOb = object\n    class var F: Integer;\n    class function G: TX; static;\n"
         "    class property Q: TX read G;\n  end;\nclass function TOb.G: TX;\nbegin\n  Result := 0;\nend;",
         false},
        {"type\n  TOb = object\n    class var F: Integer;\n  protected\n    G: TX;\n  end;", false},
        {"type\n  TBase = object\n    A: Integer;\n  end;\n  TOb = object(TBase)\n    class var F: TX;\n  end;", false},
        {"type\n  TOb = object\n    var A: Integer platform;\n    class var F: TX deprecated;\n  end;", false},
        {"type\n  TOb = object\n    class threadvar F: TX;\n  end;", false},
        {"type\n  TOb = object\n    class var F: TX;\n    class constructor Create;\n"
         "    class destructor Destroy;\n  end;\n"
         "class constructor TOb.Create;\nvar\n  L: TX;\nbegin\n  L := 0;\n  F := L;\nend;\n"
         "class destructor TOb.Destroy;\nbegin\nend;",
         false},
        {"type\n  TOb = object\n    class var NX: Integer;\n    procedure P;\n  end;\nprocedure TOb.P;\nbegin\n"
         "  NX := 1;\nend;",
         true},
        {"type\n  TOb = object\n    type TX = Integer;\n    var F: TX;\n  end;", true},
        {"type\n  TOb = object\n    const NX = 1;\n    procedure P;\n  end;\nprocedure TOb.P;\nvar\n  I: Integer;\n"
         "begin\n  I := NX;\nend;",
         true},
        {"type\n  TOb = object\n    class var NX: Integer;\n    type TX = Byte;\n  end;\n  TD = object(TOb)\n"
         "    procedure P(A: TX);\n  end;\nprocedure TD.P(A: TX);\nbegin\n  NX := A;\nend;",
         true},
    };
    const std::string types = LongStringUnit("UTypes", "", "");
    const std::string help = LongStringUnit("UHelp", "type TX = Integer;\r\nvar NX: Integer;", "");
    // Both units declare the same two names with different types. With both in use, the order in
    // the uses clause decides which one a name means.
    const std::string rival = LongStringUnit("URival", "type TX = Double;\r\nvar NX: Double;", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        try {
            ExpectMarksInBothOrders(types, help, rival, vordin::test::Crlf(c.Body), [&](bool rivalFirst) {
                if (c.Hidden) return std::pair{0, 0};
                // The first number is UHelp's mark, the second URival's. With URival listed first,
                // UHelp is last and provides TX, which gives {2, 0}; the other order gives {0, 2}.
                // The value 2 is the one that the UsesMarks cases expect for a use in the
                // implementation.
                return rivalFirst ? std::pair{2, 0} : std::pair{0, 2};
            });
        } catch (const EOwnHandledError& e) {
            // A parse error is turned into a failure of this one body, and the loop goes on with
            // the rest.
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(TypeParser, InterfacesMethodResolutionAndLinks) {
    TTypeFixture f;
    // The clause "function IFoo.Bar = MyBar" comes before MyBar is declared, with a nested class
    // in between. The clause has to be kept until the method is read, and the nested body must not
    // use it up or lose it.
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  IFoo = interface ['{00000000-0000-0000-0000-000000000001}']\r\n"
                            "    function Bar(A: Integer): Integer;\r\n"
                            "    procedure Go;\r\n"
                            "    property Prop: Integer read Bar;\r\n"
                            "  end;\r\n"
                            "  IDisp = dispinterface ['{2}']\r\n"
                            "    function Call: Integer; dispid 1;\r\n"
                            "    property Count: Integer readonly dispid 2;\r\n"
                            "  end;\r\n"
                            "  TImpl = class(TInterfacedObject, IFoo)\r\n"
                            "    function IFoo.Bar = MyBar;\r\n"
                            "    type TNested = class end;\r\n"
                            "  public\r\n"
                            "    function MyBar(A: Integer): Integer;\r\n"
                            "    procedure Go;\r\n"
                            "  end;\r\n"));
    TPascalType* foo = Type(f, "IFoo");
    EXPECT_EQ(foo->TypeKind, tkInterface);
    TPascalType* impl = Type(f, "TImpl");
    // The first name in the class heading is the ancestor and isn't counted, which leaves IFoo
    // alone in the list. ASSERT, because the next line reads index 0.
    ASSERT_EQ(impl->Interfaces.Count(), 1);
    EXPECT_EQ(impl->Interfaces[0], foo);
    auto* bar = Find<TPascalInterfaceFunction>(f, csInterfaceFunctions, "Bar");
    EXPECT_EQ(bar->Owner, foo);
    // MyBar is tied to Bar by the resolution clause although the names differ. Go has no clause
    // and is tied to the interface's method of the same name.
    EXPECT_EQ(Find<TPascalClassFunction>(f, csMethodFunctions, "MyBar")->ImplementedMethod, bar);
    EXPECT_EQ(Find<TPascalClassProcedure>(f, csMethodProcedures, "Go")->ImplementedMethod,
              Find(f, csInterfaceProcedures, "Go"));
    EXPECT_EQ(Find<TPascalClassProperty>(f, csProperties, "Prop")->ReadAccessor, nullptr);  // no method functions
    EXPECT_EQ(Type(f, "IDisp")->TypeKind, tkDispInterface);
    EXPECT_TRUE(Find(f, csDispInterfaceMethods, "Call")->HasDirective(drDispId));
    EXPECT_TRUE(Find(f, csProperties, "Count")->HasDirective(drReadOnly));
}

TEST(TypeParser, MembersResolveThroughAncestorsInOtherUnits) {
    TTypeFixture f;
    // TMiddle is empty, so the accessors of TDerived are found only by going two levels up and
    // into the other unit. A is parsed first, since B's ancestors must exist by the time B is
    // read.
    f.AddAndParse("A", Unit("A",
                            "type\r\n"
                            "  TBase = class\r\n"
                            "  protected\r\n"
                            "    FValue: Integer;\r\n"
                            "    function GetName: string;\r\n"
                            "  end;\r\n"));
    f.AddAndParse("B", Unit("B",
                            "uses A;\r\n"
                            "type\r\n"
                            "  TMiddle = class(TBase) end;\r\n"
                            "  TDerived = class(TMiddle)\r\n"
                            "    property Value: Integer read FValue write FValue;\r\n"
                            "    property Name: string read GetName;\r\n"
                            "  end;\r\n"));
    EXPECT_EQ(Type(f, "TMiddle")->Owner, Type(f, "TBase"));
    auto* value = Find<TPascalClassProperty>(f, csProperties, "Value");
    EXPECT_EQ(value->ReadAccessor, Find(f, csClassFields, "FValue"));
    EXPECT_EQ(value->WriteAccessor, Find(f, csClassFields, "FValue"));
    EXPECT_EQ(Find<TPascalClassProperty>(f, csProperties, "Name")->ReadAccessor, Find(f, csMethodFunctions, "GetName"));
}

TEST(TypeParser, NestingDeeperThanTheLimitIsAnError) {
    TTypeFixture f;
    std::string text = "type TDeep = ";
    // The 300 records are closed properly afterwards, so depth is the one thing wrong with the
    // text. The limit protects the call stack of a parser that goes one level deeper for each
    // nested type.
    for (int i = 0; i < 300; ++i) text += "record A: ";
    text += "Integer;";
    for (int i = 0; i < 300; ++i) text += " end;";
    const std::string message = f.ParseError("U", Unit("U", text));
    // rfind with position 0 can match at the start alone, so this is a prefix test. The place
    // named after "at" is left open.
    EXPECT_EQ(message.rfind("Nesting deeper than 256 levels at ", 0), 0u) << message;
    // Variant parts nest without a type between them.
    TTypeFixture v;
    std::string variants = "type TDeep = record ";
    for (int i = 0; i < 300; ++i) variants += "case Integer of 0: (";
    variants += "A: Integer";
    for (int i = 0; i < 300; ++i) variants += ")";
    variants += " end;";
    const std::string variantMessage = v.ParseError("U", Unit("U", variants));
    EXPECT_EQ(variantMessage.rfind("Nesting deeper than 256 levels at ", 0), 0u) << variantMessage;
    TTypeFixture g;
    std::string fine = "type TDeep = ";
    for (int i = 0; i < 100; ++i) fine += "record A: ";
    fine += "Integer;";
    for (int i = 0; i < 100; ++i) fine += " end;";
    // A depth of 100 is well below the limit and must pass, which shows that the error above comes
    // from the depth and not from the shape of the text.
    EXPECT_EQ(g.ParseError("U", Unit("U", fine)), "no error");
}

struct TTargetCase {
    TTargetVersion Target;
    const char* Text;
    int Error;  // 0: accepted
};

class TargetChecks : public testing::TestWithParam<TTargetCase> {};

TEST_P(TargetChecks, RaiseTheirError) {
    const TTargetCase& c = GetParam();
    // Cases have no names of their own, so the source text and the target in the message are what
    // identify a failing one.
    EXPECT_EQ(ErrorOf(c.Target, c.Text), c.Error) << c.Text << " on target " << c.Target;
}

// Where a rule changed between versions, there is usually a pair of cases on neighbouring targets:
// TList<T> gives 5 on target 13 and 0 on 14. Acceptance doesn't always grow with the version, as a
// record constructor with a parameter passes on 8 and gives 212 on 9. Similar mistakes get
// different numbers by context: a field in a class helper gives 99, in a record helper 208. When a
// version rule changes, both cases of its pair need checking.
INSTANTIATE_TEST_SUITE_P(
    TypeParser, TargetChecks,
    testing::Values(
        TTargetCase{13, "type TList<T> = class end;", 5}, TTargetCase{14, "type TList<T> = class end;", 0},
        TTargetCase{9, "type TA = array[,] of Integer;", 5}, TTargetCase{10, "type TA = array[,] of Integer;", 0},
        TTargetCase{8, "type TF = file of Integer;", 136}, TTargetCase{9, "type TF = file of Integer;", 0},
        TTargetCase{5, "type TE = (A = 1, B = 2);", 4}, TTargetCase{6, "type TE = (A = 1, B = 2);", 0},
        TTargetCase{21, "type TR = record A: class end; end;", 235},
        TTargetCase{21, "type TR = record A: interface end; end;", 237},
        TTargetCase{21, "type TR = record A: dispinterface end; end;", 236},
        TTargetCase{21, "type TR = record A: object end; end;", 239},
        TTargetCase{8, "type TObj = object end;", 238},
        TTargetCase{7, "type TC = class class var A: Integer; end;", 5},
        TTargetCase{15, "type TC = class class threadvar A: Integer; end;", 4},
        TTargetCase{16, "type TC = class class threadvar A: Integer; end;", 0},
        TTargetCase{21, "type TH = class helper for TObject A: Integer; end;", 99},
        TTargetCase{21, "type TR = record end; TH = record helper for TR A: Integer; end;", 208},
        TTargetCase{8, "type TH = record helper for TObject end;", 205},
        TTargetCase{9, "type TR = record constructor Create(A: Integer); end;", 212},
        TTargetCase{8, "type TR = record constructor Create(A: Integer); end;", 0},
        TTargetCase{9, "type TR = record procedure Go; end;", 210},
        TTargetCase{9, "type TR = record property P: Integer read P; end;", 214},
        TTargetCase{11, "type TR = record;", 5}, TTargetCase{12, "type TR = record;", 0},
        TTargetCase{17, "type TR = record A: Byte; end align 8;", 4},
        TTargetCase{21, "type ID = dispinterface(IUnknown) end;", 154},
        TTargetCase{21, "type TObj = object published A: Integer; end;", 51},
        TTargetCase{21, "type TObj = object automated A: Integer; end;", 52},
        TTargetCase{7, "type TC = class abstract; end;", 130},  // "abstract" is read as a field name
        TTargetCase{8, "type TC = class abstract end;", 0},
        TTargetCase{21, "type TC = class procedure Go; abstract; end;", 42},
        TTargetCase{21, "type TC = class procedure Go; virtual; reintroduce; end;", 40},
        TTargetCase{21, "type TC = class procedure Go; local; end;", 49},
        TTargetCase{8, "type TC = class procedure Go; inline; end;", 93},
        TTargetCase{9, "type TC = class procedure Go; inline; end;", 0},
        TTargetCase{3, "type TC = class procedure Go(A: Integer = 0); end;", 4},
        TTargetCase{4, "type TC = class procedure Go(A: Integer = 0); end;", 0},
        TTargetCase{21, "type TC = class procedure Go: Integer; end;", 92},
        TTargetCase{21, "type TC = class function I.Go = Other; end;", 91},
        TTargetCase{21, "type TR = record procedure Go; dynamic; end;", 33},
        TTargetCase{21, "type ID = dispinterface procedure Go; stdcall; end;", 47},
        TTargetCase{21, "type TC = class property P: Integer readonly; end;", 67},
        TTargetCase{21, "type ID = dispinterface property P: Integer read P; end;", 65},
        TTargetCase{21, "type TC = class property P: Integer implements IFoo; end;", 58},
        TTargetCase{21, "type TC = class strict foo A: Integer; end;", 50},
        TTargetCase{21, "type TC = class class begin end;", 100},
        TTargetCase{21, "type TC = class A: Integer end", 101},
        TTargetCase{21, "type TC = class procedure Go(A B: Integer); end;", 166},
        TTargetCase{2, "type TC = class(TObject, IFoo) end;", 105},
        TTargetCase{21, "type TObj = object(TObject, IFoo) end;", 105},
        // An object's sections come with those of records (Delphi 2006); none on Delphi 2005 for Win32.
        TTargetCase{9, "type TObj = object var A: Integer; end;", 5},
        TTargetCase{7, "type TObj = object class var A: Integer; end;", 5},
        TTargetCase{9, "type TObj = object const C = 1; end;", 5},
        TTargetCase{9, "type TObj = object type TN = Byte; end;", 5},
        TTargetCase{11, "type TObj = object type TN = Byte; const C: TN = 1; class var A: TN; var B: TN; end;", 0},
        TTargetCase{15, "type TObj = object class threadvar A: Integer; end;", 4},
        TTargetCase{16, "type TObj = object class threadvar A: Integer; end;", 0},
        TTargetCase{7, "type TA = A.B.C;", 0}, TTargetCase{7, "type TC = class(A.B.C) end;", 148}));

namespace {

// Declares a type of every kind that a using unit can need.
constexpr const char* DeclaringUnit =
    "type\r\n"
    "  TBase = class protected FCount: Integer; end;\r\n"
    "  IThing = interface procedure Go; end;\r\n"
    "  TColor = (Red, Green);\r\n"
    "  TFont = class end;\r\n"
    "  TPoint = record X, Y: Integer; end;\r\n";

// An Expected of 0 means that nothing from D is used, 1 that the interface uses it, and 2 that the
// implementation alone does.
struct TMarkCase {
    const char* Name;
    const char* Interface;       // the using unit's interface declarations
    const char* Implementation;  // its implementation declarations
    TUsesMark Expected;          // the mark of the declaring unit D
};

class UsesMarks : public testing::TestWithParam<TMarkCase> {};

}  // namespace

TEST_P(UsesMarks, ComeFromTypeReferences) {
    const TMarkCase& c = GetParam();
    TTypeFixture f;
    f.AddAndParse("D", Unit("D", DeclaringUnit));
    // X is listed in the uses clause but never named after it, so its mark must stay 0. That
    // catches a parser which marks units it merely looks through.
    f.AddAndParse("X", Unit("X", "type TOther = class end;"));
    TSourceModule& u = f.AddAndParse("U", Unit("U", std::string("uses D, X;\r\n") + c.Interface, c.Implementation));
    // Marks stand at the same index as their unit in the uses clause, D at 0 and X at 1. The size
    // is asserted because both entries are read next.
    ASSERT_EQ(u.InterfaceUsesMarks.Count, 2);
    // The list holds pointers, and the mark is the pointer's value itself. It must be cast back to
    // a number and never followed.
    EXPECT_EQ(reinterpret_cast<TUsesMark>(u.InterfaceUsesMarks[0]), c.Expected) << c.Name;
    EXPECT_EQ(reinterpret_cast<TUsesMark>(u.InterfaceUsesMarks[1]), 0) << c.Name;
}

// Each case reaches D through one way of naming a type, so a failure points to the place that
// forgot to mark. The mark is a state and not a count: the "object sections" case names two types
// of D and still expects 1. A type local to a routine counts as implementation, like one declared
// at its top level.
INSTANTIATE_TEST_SUITE_P(
    TypeParser, UsesMarks,
    testing::Values(
        TMarkCase{"nothing", "type TMine = class end;", "", 0},
        TMarkCase{"ancestor", "type TMine = class(TBase) end;", "", 1},
        TMarkCase{"implemented interface", "type TMine = class(TObject, IThing) procedure Go; end;", "", 1},
        TMarkCase{"property type", "type TMine = class FF: TObject; property Font: TFont read FF; end;", "", 1},
        TMarkCase{"accessor in an ancestor", "type TMid = class(TBase); TMine = class(TMid) end;", "", 1},
        TMarkCase{"record field type", "type TRec = record P: TPoint; end;", "", 1},
        TMarkCase{"set base type", "type TColors = set of TColor;", "", 1},
        TMarkCase{"pointer base", "type PPoint = ^TPoint;", "", 1},
        TMarkCase{"class reference", "type TFontClass = class of TFont;", "", 1},
        TMarkCase{"parameter type", "type TMine = class procedure Draw(const P: TPoint); end;", "", 1},
        TMarkCase{"result type", "type IMine = interface function Color: TColor; end;", "", 1},
        TMarkCase{"array element type", "type TFonts = array[0..3] of TFont;", "", 1},
        TMarkCase{"helped type", "type TFontHelper = class helper for TFont end;", "", 1},
        TMarkCase{"object sections", "type TMine = object class var F: TFont; const K: TColor = Red; end;", "", 1},
        TMarkCase{"implementation only", "", "type TLocal = class(TBase) end;", 2},
        TMarkCase{"type local to a routine", "", "procedure P; type TLocal = class(TBase) end; begin end;", 2}));

TEST(TypeParser, InheritedFieldAsAccessorMarksItsUnit) {
    TTypeFixture f;
    // D, M and U are parsed in the order of their dependence: the ancestor chain from TMine over
    // TMid to TBase can be followed only once the earlier units are there.
    f.AddAndParse("D", Unit("D", DeclaringUnit));
    f.AddAndParse("M", Unit("M", "uses D;\r\ntype TMid = class(TBase) end;"));
    // U needs M for the ancestor and D only for the inherited field that the property reads.
    TSourceModule& u = f.AddAndParse(
        "U", Unit("U", "uses D, M;\r\ntype TMine = class(TMid) property Count: Integer read FCount; end;"));
    EXPECT_EQ(reinterpret_cast<TUsesMark>(u.InterfaceUsesMarks[0]), 1);
    EXPECT_EQ(reinterpret_cast<TUsesMark>(u.InterfaceUsesMarks[1]), 1);
    // The accessor leads to the field in D itself. M passes FCount on by inheritance but has no
    // element for it.
    EXPECT_EQ(Find<TPascalClassProperty>(f, csProperties, "Count")->ReadAccessor, Find(f, csClassFields, "FCount"));
}

TEST(TypeParser, HintDirectives) {
    TTypeFixture f;
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TOld = Integer deprecated 'use TNew';\r\n"
                            "  TLib = Integer platform library;\r\n"
                            "  TTry = class end experimental;\r\n"
                            "  TRec = record A: Integer platform; end;\r\n"));
    EXPECT_TRUE(Type(f, "TOld")->HasDirective(drDeprecated));
    EXPECT_TRUE(Type(f, "TLib")->HasDirective(drPlatform));
    EXPECT_TRUE(Type(f, "TLib")->HasDirective(drLibrary));
    EXPECT_TRUE(Type(f, "TTry")->HasDirective(drExperimental));
    EXPECT_TRUE(Find(f, csRecordFields, "A")->HasDirective(drPlatform));
    // Before Delphi 6 the words are no hints.
    TTypeFixture g(5);
    g.AddAndParse("V", Unit("V", "type TOld = Integer platform;"));
    EXPECT_FALSE(Type(g, "TOld")->HasDirective(drPlatform));
}

TEST(TypeParser, GenericReferences) {
    TTypeFixture f;
    // "TList<Integer>>" ends two argument lists with two adjacent ">" characters, which must be
    // read as two closings. The test asks only that the references are accepted wherever a type
    // can stand: fields, parameters, results, properties and aliases.
    const std::string message = f.ParseError("U", Unit("U",
                            "type\r\n"
                            "  TList<T> = class end;\r\n"
                            "  TPair<K, V> = record end;\r\n"
                            "  TDict<K, V> = class end;\r\n"
                            "  THolder = class\r\n"
                            "    FList: TList<Integer>;\r\n"
                            "    FDict: TDict<string, TList<Integer>>;\r\n"
                            "    procedure Go(A: TList<Integer>; const B: TPair<Integer, Byte>);\r\n"
                            "    function Get: TList<Integer>;\r\n"
                            "    property Items: TList<Integer> read FList;\r\n"
                            "  end;\r\n"
                            "  TIntList = TList<Integer>;\r\n"));
    EXPECT_EQ(message, "no error");
}

TEST(TypeParser, TypesInVarAndConstSections) {
    TTypeFixture f;
    // The types are written out in the declarations and have no name. P comes first with a bare
    // "procedure;", after which Q has to be read as the next variable and not as a directive of
    // the procedural type.
    f.AddAndParse("U", Unit("U",
                            "type TDays = (Mon, Tue);\r\n"
                            "var\r\n"
                            "  P: procedure;\r\n"
                            "  Q: Integer;\r\n"
                            "  M: array[1..3] of array of Byte;\r\n"
                            "  R: record A, B: Integer; end;\r\n"
                            "  S: set of TDays;\r\n"
                            "const\r\n"
                            "  C: array[0..1] of TDays = (Mon, Tue);\r\n"
                            "  D: TDays = Tue;\r\n"));
    // A variable whose type has no name carries the kind and the element type itself, in the same
    // fields that a named type uses for them.
    auto var = [&](const char* name) { return Find<TPascalVariable>(f, csVariables, name); };
    EXPECT_EQ(var("P")->TypeKind, tkProcedure);
    EXPECT_EQ(var("Q")->DeclaredType, WellKnownInteger);
    EXPECT_EQ(var("M")->TypeKind, tkStaticArray);
    EXPECT_EQ(var("M")->ElementTypeKind, tkDynamicArray);
    EXPECT_EQ(var("M")->ElementType, WellKnownByte);
    EXPECT_EQ(var("R")->TypeKind, tkRecord);
    EXPECT_EQ(Find(f, csRecordFields, "B")->HasSourceLocation(), true);
    EXPECT_EQ(var("S")->TypeKind, tkSet);
    EXPECT_EQ(var("S")->ElementType, Type(f, "TDays"));
    auto* c = Find<TPascalConstant>(f, csConstants, "C");
    EXPECT_EQ(c->TypeKind, tkStaticArray);
    EXPECT_EQ(c->ElementType, Type(f, "TDays"));
    EXPECT_EQ(Find<TPascalConstant>(f, csConstants, "D")->DeclaredType, Type(f, "TDays"));
}

TEST(TypeParser, CutSourcesEndWithAnErrorOrParse) {
    const std::string body =
        "type\r\n"
        "  TDays = (Mon, Tue = 3);\r\n"
        "  PRec = ^TRec;\r\n"
        "  TRec = packed record A: array[1..2] of string[8]; case K: Byte of 0: (B: set of TDays); end;\r\n"
        "  IFoo = interface ['{1}'] function Get(const A: Integer = 1): TDays; property P: TDays read Get; end;\r\n"
        "  TList<T> = class(TObject, IFoo)\r\n"
        "  strict private FItems: array of T; class var FCount: Integer;\r\n"
        "  public type TInner = class end; const Max = 10;\r\n"
        "    function IFoo.Get = GetIt; function GetIt(const A: Integer): TDays; virtual; abstract;\r\n"
        "    property Items[I: Integer]: T read GetItem write SetItem; default;\r\n"
        "    procedure Go(var X; out Y: TRec); overload; stdcall;\r\n"
        "  end;\r\n"
        "  TOb = object class var K: TDays; type TN = Byte; const C: TN = 1; var F: TN; procedure Go; end;\r\n"
        "  TProc = reference to procedure(A: TList<Integer>);\r\n"
        "  TFn = function(A: Integer): Boolean of object; stdcall;\r\n";
    // Cuts the source after every second character, from the empty text up to its end, so the
    // parser meets the end of a section in the middle of words, strings, brackets and bodies. Each
    // cut has a fresh fixture, as the state after an error must not reach the next one.
    for (std::size_t cut = 0; cut <= body.size(); cut += 2) {
        TTypeFixture f;
        const std::string message = f.ParseError("U", Unit("U", body.substr(0, cut)));
        // Any message will do, "no error" included. The point is that the parse returns at all
        // instead of hanging or crashing.
        EXPECT_FALSE(message.empty()) << cut;
    }
    TTypeFixture whole;
    // The whole text has to be valid. If it failed early, the longer cuts would all stop at that
    // same error and never reach the later declarations.
    EXPECT_EQ(whole.ParseError("U", Unit("U", body)), "no error");
}

TEST(TypeParser, OpenArrayParameters) {
    TTypeFixture f;
    f.AddAndParse("U", Unit("U",
                            "type TLog = class\r\n"
                            "  procedure Fmt(const Text: string; const Args: array of const; var Buf: array of Byte);\r\n"
                            "end;"));
    auto* fmt = Find<TPascalClassProcedure>(f, csMethodProcedures, "Fmt");
    ASSERT_EQ(fmt->GetParamCount(), 3);
    EXPECT_EQ(fmt->GetParam(1)->Name, "Args");
    // Open arrays are stored with the kind of dynamic arrays, also "array of const", which names
    // no element type.
    EXPECT_EQ(fmt->GetParam(1)->TypeKind, tkDynamicArray);
    EXPECT_EQ(fmt->GetParam(1)->GetParamKind(), pkConst);
    EXPECT_EQ(fmt->GetParam(2)->ElementType, WellKnownByte);
    EXPECT_EQ(fmt->GetParam(2)->GetParamKind(), pkVar);
    // An open array has no bounds, so a parameter with them is an error. This check stays last:
    // ErrorOf creates another fixture and so changes WellKnownByte, which is compared above.
    EXPECT_EQ(ErrorOf(21, "type TLog = class procedure Fmt(A: array[0..1] of Byte); end;"), 77);
}

TEST(TypeParser, QualifiedTypeNames) {
    TTypeFixture f;
    f.AddAndParse("D", Unit("D", DeclaringUnit));
    // A type written with its unit leads to the same element as the bare name would, in each place
    // tried here: ancestor, field, property and class reference. It marks the unit as used in the
    // interface too.
    TSourceModule& u = f.AddAndParse("U", Unit("U",
                                               "uses D;\r\n"
                                               "type\r\n"
                                               "  TMine = class(D.TBase)\r\n"
                                               "    FFont: D.TFont;\r\n"
                                               "    property Font: D.TFont read FFont;\r\n"
                                               "  end;\r\n"
                                               "  TRef = class of D.TFont;\r\n"));
    EXPECT_EQ(reinterpret_cast<TUsesMark>(u.InterfaceUsesMarks[0]), 1);
    EXPECT_EQ(Type(f, "TMine")->Owner, Type(f, "TBase"));
    EXPECT_EQ(Find<TPascalClassField>(f, csClassFields, "FFont")->DeclaredType, Type(f, "TFont"));
    auto* font = Find<TPascalClassProperty>(f, csProperties, "Font");
    EXPECT_EQ(font->DeclaredType, Type(f, "TFont"));
    EXPECT_EQ(font->ReadAccessor, Find(f, csClassFields, "FFont"));
    EXPECT_EQ(Type(f, "TRef")->Owner, Type(f, "TFont"));
}

namespace {

// A procedural type's heading with the directives after it, in each section a procedural type stands
// in, followed by a declaration of type TX (UHelp's and URival's, the unit listed last giving it).
std::string ProceduralTypeSection(std::string_view section, std::string_view directives) {
    const std::string type = "function(Fmt: PAnsiChar): PAnsiChar" + std::string(directives);
    // In a typed constant the value follows the type directly, so the final ";" has to go: "
    // varargs; cdecl;" becomes " varargs; cdecl = nil;". The ";" between two directives stays.
    std::string typedConstant = type;
    while (!typedConstant.empty() && typedConstant.back() == ';') typedConstant.pop_back();
    // The declaration of type TX after the procedural type is the probe. If the directives are
    // read too far or not far enough, TX isn't read as a type and its unit gets no mark.
    if (section == "type") return "type\r\n  TF = " + type + "\r\n  TY = TX;";
    if (section == "var") return "var\r\n  F: " + type + "\r\n  X: TX;";
    if (section == "threadvar") return "threadvar\r\n  F: " + type + "\r\n  X: TX;";
    if (section == "const") return "const\r\n  K: " + typedConstant + " = nil;\r\n  KX: TX = 0;";
    if (section == "field") return "type\r\n  R = record\r\n    F: " + type + "\r\n    X: TX;\r\n  end;";
    if (section == "local var")
        return "procedure P;\r\nvar\r\n  F: " + type + "\r\n  X: TX;\r\nbegin\r\n  X := 0;\r\nend;";
    // Reached for "local type" and also for a section name that isn't listed above, so a new
    // section needs its own branch or it silently tests this one.
    return "procedure P;\r\ntype\r\n  TF = " + type + "\r\n  TY = TX;\r\nvar\r\n  Y: TY;\r\nbegin\r\n  Y := 0;\r\nend;";
}

}  // namespace

// The directives of a procedural type follow its heading in any order, each with or without a ";"
// before it (the orders fpc -Mdelphi takes, and those Delphi's own units and bindings write: a calling
// convention after "varargs" without ";", a hint after a ";"); the declaration after them is read.
TEST(TypeParser, ProceduralTypeDirectivesInEverySection) {
    // Each entry is appended to the heading as it stands, so the leading " " or ";" is part of the
    // case. It decides whether the first directive follows directly or after a separator.
    const char* directives[] = {
        " varargs; cdecl;", "; cdecl varargs;", "; cdecl; varargs;", " cdecl varargs;", " cdecl; varargs;",
        " varargs cdecl;", " stdcall;", "; stdcall;", "; register;", " pascal;", "; safecall;", "; winapi;",
        " winapi;", " of object; stdcall;", " of object stdcall;", " of object; cdecl; varargs;", " is nested;",
        " is nested; cdecl;", " platform;", "; platform;", " deprecated;", " deprecated 'use G';",
        "; deprecated 'use G';", " library;", "; library;", " experimental;", "; cdecl; platform;",
        " cdecl; deprecated 'use G';", "; cdecl; experimental; platform;",
    };
    const char* sections[] = {"type", "var", "threadvar", "const", "field", "local var", "local type"};
    const std::string types = LongStringUnit("UTypes", "", "");
    const std::string help = LongStringUnit("UHelp", "type TX = Integer;", "");
    const std::string rival = LongStringUnit("URival", "type TX = Integer;", "");
    for (const char* section : sections)
        for (const char* d : directives) {
            SCOPED_TRACE(std::string(section) + ":" + d);
            try {
                // TX is the same Integer in both units here, so the marks alone tell which unit
                // provided it: UHelp when URival comes first, URival otherwise.
                ExpectMarksInBothOrders(types, help, rival, ProceduralTypeSection(section, d), [](bool rivalFirst) {
                    return rivalFirst ? std::pair{2, 0} : std::pair{0, 2};
                });
            } catch (const EOwnHandledError& e) {
                ADD_FAILURE() << e.what();
            }
        }
}

// After a ";" a directive's word that a ":" or "," follows (in a type section "=" too) names the next
// declaration; the directives are kept on what the section declares.
TEST(TypeParser, ProceduralTypeDirectiveWordsAsNames) {
    const std::string types = LongStringUnit("UTypes", "", "");
    const std::string help = LongStringUnit("UHelp", "type TX = Integer;", "");
    const std::string rival = LongStringUnit("URival", "type TX = Integer;", "");
    // The character after the word decides. In "Platform, Cdecl: TX" the "," makes Platform a
    // variable, and in a type section "Winapi = TX" declares a type. In a var section "cdecl =
    // nil" stays a directive, because there "=" starts the initial value. A directive's word
    // therefore can't be consumed before the next token is known.
    const char* bodies[] = {
        "var\r\n  F: procedure; stdcall;\r\n  Platform, Cdecl: TX;",
        "var\r\n  F: procedure;\r\n  Deprecated: TX;",
        "var\r\n  F: procedure cdecl;\r\n  Varargs: TX;",
        "type\r\n  TF = procedure; cdecl;\r\n  Platform = TX;",
        "type\r\n  TF = procedure;\r\n  Winapi = TX;",
        "type\r\n  TA = array of procedure; cdecl;\r\n  Winapi = TX;",
        "var\r\n  F: procedure; cdecl = nil;\r\n  Winapi: TX = 0;",
        "type\r\n  R = record\r\n    F: procedure; cdecl;\r\n    Experimental: TX;\r\n  end;",
        "procedure P;\r\nvar\r\n  F: procedure; pascal;\r\n  Platform: TX;\r\nbegin\r\n  Platform := 0;\r\nend;",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        try {
            ExpectMarksInBothOrders(types, help, rival, body, [](bool rivalFirst) {
                return rivalFirst ? std::pair{2, 0} : std::pair{0, 2};
            });
        } catch (const EOwnHandledError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    TTypeFixture f;
    // The marks above show only that reading went on at the right place. This unit checks that the
    // directives read on the way are stored as well, with and without a ";" before them.
    f.AddAndParse("U", Unit("U",
                            "type\r\n"
                            "  TFmt = function(Fmt: PAnsiChar): PAnsiChar varargs; cdecl;\r\n"
                            "  TOld = procedure; cdecl; deprecated 'use TNew';\r\n"
                            "  TEvent = procedure(Sender: TObject) of object stdcall platform;\r\n"
                            "var\r\n"
                            "  V: procedure; stdcall; library;\r\n"));
    EXPECT_TRUE(Type(f, "TFmt")->HasDirective(drVarargs));
    EXPECT_TRUE(Type(f, "TOld")->HasDirective(drDeprecated));
    EXPECT_TRUE(Type(f, "TEvent")->HasAttribute(eaOfObject));
    EXPECT_TRUE(Type(f, "TEvent")->HasDirective(drPlatform));
    // The procedural type of V has no declaration of its own, so the hint is kept on the variable.
    // For the named types above it is kept on the type.
    EXPECT_TRUE(Find(f, csVariables, "V")->HasDirective(drLibrary));
}
