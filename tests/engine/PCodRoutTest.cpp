// Routine headings of interface and implementation sections: declarations found by implementations,
// overload matching, parameters, directives, external clauses, bodies and their syntax errors.
#include <gtest/gtest.h>

#include <string>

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
