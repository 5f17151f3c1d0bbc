// Routine headings of interface and implementation sections: declarations found by implementations,
// overload matching, parameters, directives, external clauses, bodies and their syntax errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserFixture.h"

using namespace vordin;
using namespace vordin::test;

namespace {

std::string Unit(std::string_view interfacePart, std::string_view implementationPart) {
    return "unit U;\r\ninterface\r\n" + std::string(interfacePart) + "\r\nimplementation\r\n" +
           std::string(implementationPart) + "\r\nend.\r\n";
}

// The n-th element (0-based, in table order) of a slot with the name.
template <typename T = TAbsSubProg>
T* Nth(const TParserFixture& f, int slot, std::string_view name, int n = 0) {
    const TPascalElements& table = *f.Context.Table(slot);
    for (int i = 0; i < table.Count(); ++i)
        if (TAbsElement* e = table.Item(i); e && FastSameText(e->Name, name) && n-- == 0) return ElementAs<T>(e);
    return nullptr;
}

TPascalParameter* Param(const TParserFixture& f, std::string_view name, int n = 0) {
    return Nth<TPascalParameter>(f, csParameters, name, n);
}

int ErrorOf(std::string_view text, TTargetVersion target = 21) {
    TParserFixture f(target);
    return SyntaxErrorNumber(f.ParseError("U", text));
}

TEST(RoutineHeadings, OverloadsImplementedInAnotherOrderSeeTheirOwnParametersAndResult) {
    TParserFixture f;
    f.AddAndParse("U", Unit("type TText = string;\r\n"
                            "function Conv(X: Integer): Integer; overload;\r\n"
                            "function Conv(const S: TText): TText; overload;",
                            "function Conv(const S: TText): TText;\r\nbegin\r\n  Result := S;\r\nend;\r\n"
                            "function Conv(X: Integer): Integer;\r\nbegin\r\n  Result := X;\r\nend;"));
    auto* integerConv = Nth<TAbsPascalFunction>(f, csFunctions, "Conv", 0);
    auto* textConv = Nth<TAbsPascalFunction>(f, csFunctions, "Conv", 1);
    ASSERT_TRUE(integerConv && textConv);
    EXPECT_TRUE(integerConv->IsImplemented());
    EXPECT_TRUE(textConv->IsImplemented());
    // Each heading found its own declaration: the text version is implemented first.
    EXPECT_LT(textConv->BodyStart.Line, integerConv->BodyStart.Line);
    // Each body resolved its parameter: the interface's S and X carry the reads.
    EXPECT_EQ(Param(f, "S")->GetReferenceCount(), 1);
    EXPECT_EQ(Param(f, "X")->GetReferenceCount(), 1);
    EXPECT_EQ(textConv->ResultAssignments.Count(), 1);
    EXPECT_EQ(integerConv->ResultAssignments.Count(), 1);
}

TEST(RoutineHeadings, RenamedParameterMatchesNoOverloadAndKeepsTheRoutineFoundByName) {
    TParserFixture f;
    f.AddAndParse("U", Unit("procedure P(A: Integer); overload;\r\nprocedure P(const S: string); overload;",
                            "procedure P(B: Integer);\r\nbegin\r\nend;\r\n"
                            "procedure P(const S: string);\r\nbegin\r\nend;"));
    EXPECT_TRUE(Nth(f, csProcedures, "P", 0)->IsImplemented());
    EXPECT_TRUE(Nth(f, csProcedures, "P", 1)->IsImplemented());
    EXPECT_LT(Nth(f, csProcedures, "P", 0)->BodyStart.Line, Nth(f, csProcedures, "P", 1)->BodyStart.Line);
}

TEST(RoutineHeadings, MethodImplementationsFindTheirMembersInOrder) {
    TParserFixture f;
    f.AddAndParse("U", Unit("type\r\n  TFoo = class\r\n    procedure Bar(X: Integer); overload;\r\n"
                            "    procedure Bar(const S: string); overload;\r\n    constructor Create;\r\n"
                            "    function Get: Integer;\r\n  end;",
                            "procedure TFoo.Bar(X: Integer);\r\nbegin\r\nend;\r\n"
                            "procedure TFoo.Bar(const S: string);\r\nbegin\r\nend;\r\n"
                            "constructor TFoo.Create;\r\nbegin\r\nend;\r\n"
                            "function TFoo.Get: Integer;\r\n  function Twice: Integer;\r\n  begin\r\n"
                            "    Result := 2;\r\n  end;\r\nbegin\r\n  Result := Twice;\r\nend;"));
    auto* first = Nth(f, csMethodProcedures, "Bar", 0);
    auto* second = Nth(f, csMethodProcedures, "Bar", 1);
    EXPECT_TRUE(first->IsImplemented() && second->IsImplemented());
    EXPECT_LT(first->BodyStart.Line, second->BodyStart.Line);
    EXPECT_TRUE(Nth(f, csConstructors, "Create")->IsImplemented());
    auto* get = Nth(f, csMethodFunctions, "Get");
    auto* twice = Nth(f, csFunctions, "Twice");
    ASSERT_TRUE(get && twice);
    EXPECT_EQ(twice->EnclosingRoutine, get);
    EXPECT_EQ(get->NestedRoutineCount, 1);
    EXPECT_EQ(twice->GetScope(), esLocal);
    EXPECT_EQ(f.Modules.GetModule(0)->Parser->Routines.Count, 0);
}

// Class constructors and destructors share their names with constructors, destructors and overloaded
// class functions; each body, in whatever order the bodies come, implements the member of its own kind
// and parameters (a record, a class and a class nested in it, forward plain overloads, and operators,
// which overload without the directive).
TEST(RoutineHeadings, EachBodyImplementsTheMemberOfItsOwnKindAmongNamesakes) {
    const std::string declarations =
        "type\r\n  TBson = record\r\n    class constructor Create;\r\n    class destructor Destroy;\r\n"
        "    class function Create: TBson; overload; static;\r\n"
        "    class function Create(const AText: string): TBson; overload; static;\r\n"
        "    class function Create(AValue: Integer): TBson; overload; static;\r\n"
        "    class operator Implicit(const AText: string): TBson;\r\n"
        "    class operator Implicit(AValue: Integer): TBson;\r\n  end;\r\n"
        "  TDoc = class\r\n  public\r\n    type\r\n      TPart = class\r\n        class constructor Create;\r\n"
        "        constructor Create(AValue: Integer); overload;\r\n"
        "        class function Create: TPart; overload;\r\n      end;\r\n"
        "    class constructor Create;\r\n    constructor Create; overload;\r\n"
        "    constructor Create(AValue: Integer); overload;\r\n"
        "    class function Create(const S: string): TDoc; overload;\r\n"
        "    class destructor Destroy;\r\n    destructor Destroy; override;\r\n  end;";
    struct TBody {
        const char* Heading;
        int Slot;
        const char* Name;
        int Nth;
    };
    // Constructors in table order: TPart's class constructor and constructor, then TDoc's three.
    const TBody bodies[] = {
        {"class constructor TBson.Create;", csRecordConstructors, "Create", 0},
        {"class destructor TBson.Destroy;", csRecordDestructors, "Destroy", 0},
        {"class function TBson.Create: TBson;", csRecordFunctions, "Create", 0},
        {"class function TBson.Create(const AText: string): TBson;", csRecordFunctions, "Create", 1},
        {"class function TBson.Create(AValue: Integer): TBson;", csRecordFunctions, "Create", 2},
        {"class constructor TDoc.TPart.Create;", csConstructors, "Create", 0},
        {"constructor TDoc.TPart.Create(AValue: Integer);", csConstructors, "Create", 1},
        {"class function TDoc.TPart.Create: TDoc.TPart;", csMethodFunctions, "Create", 0},
        {"class constructor TDoc.Create;", csConstructors, "Create", 2},
        {"constructor TDoc.Create;", csConstructors, "Create", 3},
        {"constructor TDoc.Create(AValue: Integer);", csConstructors, "Create", 4},
        {"class function TDoc.Create(const S: string): TDoc;", csMethodFunctions, "Create", 1},
        {"class destructor TDoc.Destroy;", csDestructors, "Destroy", 0},
        {"destructor TDoc.Destroy;", csDestructors, "Destroy", 1},
        {"procedure Show(X: Integer);", csProcedures, "Show", 0},
        {"function Show(const S: string): string;", csFunctions, "Show", 0},
        {"class operator TBson.Implicit(const AText: string): TBson;", csRecordOperators, "Implicit", 0},
        {"class operator TBson.Implicit(AValue: Integer): TBson;", csRecordOperators, "Implicit", 1},
    };
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
        {17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {2, 0, 4, 1, 3, 7, 5, 6, 12, 11, 9, 13, 8, 10, 15, 14, 16, 17},
    };
    for (const std::vector<int>& order : orders) {
        std::string implementation =
            "procedure Show(X: Integer); overload; forward;\r\n"
            "function Show(const S: string): string; overload; forward;\r\n";
        for (const int i : order) implementation += std::string(bodies[i].Heading) + "\r\nbegin\r\nend;\r\n";
        SCOPED_TRACE(implementation);
        TParserFixture f;
        EXPECT_EQ(f.ParseError("U", Unit(declarations, implementation)), "no error");
        int line = -1;
        for (const int i : order) {
            SCOPED_TRACE(bodies[i].Heading);
            TAbsSubProg* member = Nth(f, bodies[i].Slot, bodies[i].Name, bodies[i].Nth);
            ASSERT_NE(member, nullptr);
            ASSERT_TRUE(member->IsImplemented());
            EXPECT_GT(member->BodyStart.Line, line);
            line = member->BodyStart.Line;
        }
        EXPECT_EQ(Nth(f, csProcedures, "Show", 1), nullptr);
        EXPECT_EQ(Nth(f, csFunctions, "Show", 1), nullptr);
    }
}

TEST(RoutineHeadings, NestedForwardRoutineIsFoundByItsForwardBit) {
    TParserFixture f;
    f.AddAndParse("U", Unit("", "procedure Outer;\r\n  procedure Inner; forward;\r\n  procedure Use;\r\n  begin\r\n"
                                "    Inner;\r\n  end;\r\n  procedure Inner;\r\n  begin\r\n  end;\r\nbegin\r\nend;"));
    auto* inner = Nth(f, csProcedures, "Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->HasDirective(drForward));
    EXPECT_TRUE(inner->IsImplemented());
    EXPECT_EQ(Nth(f, csProcedures, "Inner", 1), nullptr);  // the implementation declared no second one
    EXPECT_EQ(inner->GetReferenceCount(), 1);
}

TEST(RoutineHeadings, ParameterKindsAndDefaults) {
    TParserFixture f;
    f.AddAndParse("U", Unit("procedure P(var A; const B; out C; var D: Integer; E: Integer = 5; const F: string = 'x');",
                            ""));
    auto* p = Nth(f, csProcedures, "P");
    ASSERT_EQ(p->GetParamCount(), 6);
    const int kinds[] = {pkUntypedVar, pkUntypedConst, pkUntypedOut, pkVar, pkValue, pkConst};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p->GetParam(i)->GetParamKind(), kinds[i]) << i;
    EXPECT_EQ(p->GetRequiredParamCount(), 4);
    TParserFixture g;
    g.AddAndParse("U", Unit("function Name: string;", ""));
    EXPECT_EQ(Nth<TAbsPascalFunction>(g, csFunctions, "Name")->ResultTypeKind, tkLongString);
    EXPECT_EQ(ErrorOf(Unit("procedure P(E: Integer = 5);", ""), 3), 4);
}

TEST(RoutineHeadings, ExternalRoutinesAreImplementedByTheirHeading) {
    TParserFixture f;
    f.AddAndParse("U", Unit("function Beep(Freq: Integer): Boolean; stdcall; external 'kernel32.dll' name 'Beep' index 3;\r\n"
                            "procedure Later;",
                            "procedure Later; external 'a.dll';\r\nprocedure Local; forward;\r\nprocedure Local;\r\nbegin\r\nend;"));
    auto* beep = Nth(f, csFunctions, "Beep");
    for (int bit : {drStdcall, drExternal, drName, drIndex}) EXPECT_TRUE(beep->HasDirective(bit)) << bit;
    EXPECT_TRUE(beep->IsImplemented());
    EXPECT_FALSE(IsNullLocation(beep->ImplementationStart));
    EXPECT_TRUE(Nth(f, csProcedures, "Later")->IsImplemented());
    EXPECT_TRUE(Nth(f, csProcedures, "Local")->IsImplemented());
    EXPECT_EQ(f.Modules.GetModule(0)->Parser->Routines.Count, 0);
}

TEST(RoutineHeadings, BodyKindsAndInlineByTarget) {
    TParserFixture asmBody;
    asmBody.AddAndParse("U", Unit("", "procedure A; assembler;\r\nasm\r\n  mov eax, @end\r\n  ret\r\nend;\r\n"
                                      "procedure B; inline;\r\nbegin\r\nend;"));
    EXPECT_TRUE(Nth(asmBody, csProcedures, "A")->HasDirective(drAsmBody));
    EXPECT_TRUE(Nth(asmBody, csProcedures, "A")->HasDirective(drAssembler));
    EXPECT_TRUE(Nth(asmBody, csProcedures, "B")->HasDirective(drInline));
    TParserFixture old(0);
    old.AddAndParse("U", Unit("", "procedure C; inline($90/$90);"));
    EXPECT_TRUE(Nth(old, csProcedures, "C")->HasDirective(drInlineBody));
    EXPECT_TRUE(Nth(old, csProcedures, "C")->IsImplemented());
    EXPECT_EQ(ErrorOf(Unit("", "procedure C; inline;\r\nbegin\r\nend;"), 5), 182);
    EXPECT_EQ(ErrorOf(Unit("procedure C; inline;", ""), 5), 188);
}

TEST(RoutineHeadings, SyntaxErrors) {
    struct Case {
        const char* Interface;
        const char* Implementation;
        int Number;
        TTargetVersion Target = 21;
    };
    const Case cases[] = {
        {"", "procedure begin;", 178},
        {"", "constructor Create;\r\nbegin\r\nend;", 179},
        {"", "procedure P; bogus;\r\nbegin\r\nend;", 180},
        {"", "procedure P; program", 183},
        {"", "procedure P: Integer;\r\nbegin\r\nend;", 184},
        {"", "procedure P(X: Integer) 1;", 185},
        {"procedure begin;", "", 186},
        {"procedure P; bogus;", "", 187},
        {"procedure P; begin", "", 189},
        {"procedure P: Integer;", "", 190},
        {"procedure P = 1;", "", 191},
        {"", "procedure P;\r\n  procedure Q; external 'x.dll';\r\nbegin\r\nend;", 70},
        {"procedure P; local;", "", 71},
        {"", "procedure TNone.P;\r\nbegin\r\nend;", 146},
        {"type TFoo = class end;", "procedure TFoo.P;\r\nbegin\r\nend;", 145},
        {"type TFoo = class class procedure P; end;", "class procedure TFoo.Q;\r\nbegin\r\nend;", 145},
        {"type TFoo = class procedure P; end;", "procedure Q;\r\n  procedure TFoo.P;\r\n  begin\r\n  end;\r\nbegin\r\nend;", 143},
        {"", "procedure P; external type;", 126},
        {"", "procedure P; external = ;", 127},
        {"", "procedure P; external 'x.dll' name 'P' ];", 128},
        {"", "procedure P; inline 1;", 149, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Interface) + " | " + c.Implementation);
        EXPECT_EQ(ErrorOf(Unit(c.Interface, c.Implementation), c.Target), c.Number);
    }
    EXPECT_EQ(ErrorOf("unit U; interface implementation procedure P; asm mov eax, 1"), 80);
    EXPECT_EQ(ErrorOf("unit U; interface implementation procedure P; inline($90", 0), 150);
}

}  // namespace
