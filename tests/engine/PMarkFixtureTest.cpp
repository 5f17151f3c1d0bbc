// Fixture projects of a program and a few units: the mark of every uses entry after the whole
// project has been parsed, for references made in routine bodies and statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PPreDef.h"
#include "ParserFixture.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// A unit with the given interface and implementation text.
std::string Unit(std::string_view name, std::string_view interfacePart, std::string_view implementationPart = "",
                 std::string_view tail = "") {
    std::string s = "unit " + std::string(name) + ";\r\ninterface\r\n" + std::string(interfacePart) +
                    "\r\nimplementation\r\n" + std::string(implementationPart) + "\r\n" + std::string(tail) +
                    "end.\r\n";
    return s;
}

TSourceModule* Module(const std::vector<TSourceModule*>& modules, std::string_view name) {
    for (TSourceModule* m : modules)
        if (FastSameText(m->Name, name)) return m;
    return nullptr;
}

TEST(MarkFixtures, UnitNeededOnlyInsideARoutineBody) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"Main", "program Main;\r\nuses UMain;\r\nbegin\r\n  Run;\r\nend.\r\n"},
        {"UMain", Unit("UMain", "uses UTools, UUnused;\r\nprocedure Run;",
                       "uses UHelp;\r\nprocedure Run;\r\nvar N: Integer;\r\nbegin\r\n  N := Twice(2);\r\n"
                       "  if N > 0 then Help(N);\r\nend;")},
        {"UTools", Unit("UTools", "function Twice(N: Integer): Integer;",
                        "function Twice(N: Integer): Integer;\r\nbegin\r\n  Result := N * 2;\r\nend;")},
        {"UHelp", Unit("UHelp", "procedure Help(N: Integer);", "procedure Help(N: Integer);\r\nbegin\r\nend;")},
        {"UUnused", Unit("UUnused", "procedure Nothing;", "procedure Nothing;\r\nbegin\r\nend;")},
    }, TModuleFile::Project);
    TSourceModule& main = *Module(modules, "Main");
    TSourceModule& u = *Module(modules, "UMain");
    EXPECT_EQ(TParserFixture::Mark(main, "UMain"), 1);
    EXPECT_EQ(TParserFixture::Mark(u, "UTools"), 2);  // interface entry used only in a body
    EXPECT_EQ(TParserFixture::Mark(u, "UUnused"), 0);
    EXPECT_EQ(TParserFixture::Mark(u, "UHelp", true), 2);
}

TEST(MarkFixtures, UnitNeededOnlyInAnInitializationSection) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UInit", Unit("UInit", "uses URegistry, UFinal;", "uses UOther;", "initialization\r\n  Register('x');\r\n"
                                                                            "finalization\r\n  Release;\r\n")},
        {"URegistry", Unit("URegistry", "procedure Register(const S: string);",
                           "procedure Register(const S: string);\r\nbegin\r\nend;")},
        {"UFinal", Unit("UFinal", "procedure Release;", "procedure Release;\r\nbegin\r\nend;")},
        {"UOther", Unit("UOther", "var Unused: Integer;")},
    });
    TSourceModule& u = *Module(modules, "UInit");
    EXPECT_EQ(TParserFixture::Mark(u, "URegistry"), 2);
    EXPECT_EQ(TParserFixture::Mark(u, "UFinal"), 2);
    EXPECT_EQ(TParserFixture::Mark(u, "UOther", true), 0);
}

TEST(MarkFixtures, WithStatementsOverRecordsAndClasses) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UWith", Unit("UWith", "",
                       "uses UVars, UDummy;\r\nprocedure Fill;\r\nbegin\r\n  with Rec do\r\n    Field := 1;\r\n  with Rec do\r\n    if Field = 1 then Exit;\r\n"
                       "  with Obj, Rec do begin\r\n    Value := Field;\r\n  end;\r\nend;")},
        {"UVars", Unit("UVars", "uses UTypes;\r\nvar\r\n  Rec: TRec;\r\n  Obj: TObj;")},
        {"UTypes", Unit("UTypes", "type\r\n  TRec = record\r\n    Field: Integer;\r\n  end;\r\n"
                                  "  TObj = class\r\n    Value: Integer;\r\n  end;")},
        {"UDummy", Unit("UDummy", "var Field, Value: Integer;")},
    });
    TSourceModule& u = *Module(modules, "UWith");
    EXPECT_EQ(TParserFixture::Mark(u, "UVars", true), 2);
    // Field and Value are found through the with targets, not as the globals of UDummy.
    EXPECT_EQ(TParserFixture::Mark(u, "UDummy", true), 0);
    TAbsElement* field = nullptr;
    f.Context.Table(csRecordFields)->ResetFind();
    ASSERT_TRUE(f.Context.Table(csRecordFields)->FindNext("Field", field));
    auto* recordField = static_cast<TAbsPascalVariable*>(field);
    EXPECT_EQ(recordField->GetReferenceCount(), 2);  // read twice
    EXPECT_EQ(recordField->Accesses.Count(), 1);     // written once
    EXPECT_EQ(f.Modules.GetModule(0)->Parser->WithTargets.Empty(), true);
}

TEST(MarkFixtures, InheritedReachesTheAncestorsMethodInAnotherUnit) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UDer", Unit("UDer", "uses UMid;\r\ntype\r\n  TDer = class(TMid)\r\n    procedure Go; override;\r\n  end;",
                      "uses UExtra;\r\nprocedure TDer.Go;\r\nbegin\r\n  inherited;\r\nend;")},
        {"UMid", Unit("UMid", "uses UBase;\r\ntype\r\n  TMid = class(TBase)\r\n  end;")},
        {"UBase", Unit("UBase", "type\r\n  TBase = class\r\n    procedure Go; virtual;\r\n  end;",
                       "procedure TBase.Go;\r\nbegin\r\nend;")},
        {"UExtra", Unit("UExtra", "procedure Go;", "procedure Go;\r\nbegin\r\nend;")},
    });
    TSourceModule& u = *Module(modules, "UDer");
    EXPECT_EQ(TParserFixture::Mark(u, "UMid"), 1);
    EXPECT_EQ(TParserFixture::Mark(u, "UExtra", true), 0);  // inherited is no call of the plain Go
    const TPascalElements& methods = *f.Context.Table(csMethodProcedures);
    TAbsBaseElement* baseGo = nullptr;
    for (int i = 0; i < methods.Count(); ++i)
        if (auto* m = ElementAs<TAbsBaseElement>(methods.Item(i)); m && m->Owner && m->Owner->Name == "TBase")
            baseGo = m;
    ASSERT_NE(baseGo, nullptr);
    EXPECT_EQ(baseGo->GetReferenceCount(), 1);
}

TEST(MarkFixtures, OverloadedCallResolvesToTheUnitOfTheRightOverload) {
    TSystemFixture f;
    const auto modules = f.ParseModules({
        {"UCall", Unit("UCall", "", "uses UInt, UStr, UReal;\r\nprocedure Go;\r\nbegin\r\n  Show(5);\r\nend;")},
        {"UInt", Unit("UInt", "procedure Show(X: Integer); overload;", "procedure Show(X: Integer);\r\nbegin\r\nend;")},
        {"UStr", Unit("UStr", "procedure Show(const S: string); overload;",
                      "procedure Show(const S: string);\r\nbegin\r\nend;")},
        {"UReal", Unit("UReal", "procedure Show(D: Double); overload;", "procedure Show(D: Double);\r\nbegin\r\nend;")},
    });
    TSourceModule& u = *Module(modules, "UCall");
    EXPECT_EQ(TParserFixture::Mark(u, "UInt", true), 2);
    EXPECT_EQ(TParserFixture::Mark(u, "UStr", true), 0);
    EXPECT_EQ(TParserFixture::Mark(u, "UReal", true), 0);

    TSystemFixture g;  // Integer is the System unit's: a type not known might be a string type
    const auto strings = g.ParseModules({
        {"UCall", Unit("UCall", "", "uses UInt, UStr;\r\nprocedure Go;\r\nbegin\r\n  Show('x');\r\nend;")},
        {"UInt", Unit("UInt", "procedure Show(X: Integer); overload;", "procedure Show(X: Integer);\r\nbegin\r\nend;")},
        {"UStr", Unit("UStr", "procedure Show(const S: string); overload;",
                      "procedure Show(const S: string);\r\nbegin\r\nend;")},
    });
    TSourceModule& v = *Module(strings, "UCall");
    EXPECT_EQ(TParserFixture::Mark(v, "UInt", true), 0);
    EXPECT_EQ(TParserFixture::Mark(v, "UStr", true), 2);
}

TEST(MarkFixtures, OverloadsOfSeveralUnitsCreditTheUnitOfTheOverloadChosen) {
    // UT's overloads are procedures, UJ's functions; the name alone finds UJ's.
    const std::string ut = Unit("UT",
                                "procedure Fmt(const F: string; const A: array of const; var R: string); overload;\r\n"
                                "procedure Put(const F: string; var R: string); overload;\r\n"
                                "procedure Put; overload;",
                                "procedure Fmt(const F: string; const A: array of const; var R: string);\r\n"
                                "begin\r\nend;\r\nprocedure Put(const F: string; var R: string);\r\nbegin\r\nend;\r\n"
                                "procedure Put;\r\nbegin\r\nend;");
    const std::string uj = Unit("UJ",
                                "function Fmt(const F: string; const A, P: array of const): string; overload;\r\n"
                                "function Put(const F: string): string; overload;",
                                "function Fmt(const F: string; const A, P: array of const): string;\r\n"
                                "begin\r\nend;\r\nfunction Put(const F: string): string;\r\nbegin\r\nend;");
    struct TCase {
        const char* Statement;
        int MarkT, MarkJ;
    };
    const TCase cases[] = {
        {"Fmt('x', [1], R);", 2, 0},       // the var argument takes UT's
        {"Put('x', R);", 2, 0},            // the number of arguments takes UT's
        {"S := Fmt('x', [1], [R]);", 0, 2},
        {"S := Put(R);", 0, 2},
        {"Put();", 2, 0},                  // an empty list holds no argument
        {"Fmt('x', [1], U);", 2, 2},       // an argument of unknown type: either may be the one
        {"Fmt('x', [IntToText(1)], R);", 2, 0},  // a call inside the arguments ends nothing
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Statement);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UCall", Unit("UCall", "", std::string("uses UT, UJ;\r\nfunction IntToText(I: Integer): string;\r\n"
                                                    "begin\r\nend;\r\nprocedure Go;\r\nvar R, S: string;\r\n"
                                                    "  U: TNotDeclared;\r\nbegin\r\n  ") +
                                            c.Statement + "\r\nend;")},
            {"UT", ut},
            {"UJ", uj},
        });
        TSourceModule& u = *Module(modules, "UCall");
        EXPECT_EQ(TParserFixture::Mark(u, "UT", true), c.MarkT);
        EXPECT_EQ(TParserFixture::Mark(u, "UJ", true), c.MarkJ);
    }
}

// A call qualified by a unit chooses among that unit's routines only: System.Pos is System's own
// even with used units that declare a Pos, with or without the overload directive.
TEST(MarkFixtures, UnitQualifiedCallReachesThatUnitsOverloadsOnly) {
    const std::string str = Unit("UStr", "function Pos(const Sub, S: string): Integer; overload;\r\n"
                                         "function StringOfChar(C: Char; N: Integer): string; overload;",
                                 "function Pos(const Sub, S: string): Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
                                 "function StringOfChar(C: Char; N: Integer): string;\r\nbegin\r\nend;");
    const std::string from = Unit("UFrom", "function Pos(const Sub, S: string; From: Integer): Integer; overload;\r\n"
                                           "function UpCase(C: Char): Char;",
                                  "function Pos(const Sub, S: string; From: Integer): Integer;\r\nbegin\r\n"
                                  "  Result := 0;\r\nend;\r\nfunction UpCase(C: Char): Char;\r\nbegin\r\n"
                                  "  Result := C;\r\nend;");
    struct TCase {
        const char* Statement;
        int MarkStr, MarkFrom;
    };
    const TCase cases[] = {
        {"I := System.Pos('a', S);", 0, 0},
        {"S := System.StringOfChar('a', 2);", 0, 0},
        {"C := System.UpCase(C);", 0, 0},  // UFrom's UpCase, without the directive, hides nothing here
        {"S := System.UTF8ToString(System.UTF8Encode(S));", 0, 0},
        {"I := UStr.Pos('a', S);", 2, 0},
        {"I := UFrom.Pos('a', S, 2);", 0, 2},
        {"I := Pos('a', S, 2);", 0, 2},  // unqualified calls choose among every unit's overloads
        {"C := UpCase(C);", 0, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Statement);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UCall", Unit("UCall", "", std::string("uses UStr, UFrom;\r\nprocedure Go;\r\nvar\r\n  I: Integer;\r\n"
                                                    "  S: string;\r\n  C: Char;\r\nbegin\r\n  ") +
                                            c.Statement + "\r\nend;")},
            {"UStr", str},
            {"UFrom", from},
        });
        TSourceModule& u = *Module(modules, "UCall");
        EXPECT_EQ(TParserFixture::Mark(u, "UStr", true), c.MarkStr);
        EXPECT_EQ(TParserFixture::Mark(u, "UFrom", true), c.MarkFrom);
    }
}

TEST(MarkFixtures, RoutineWithoutOverloadHidesTheUnitsBeforeIt) {
    // UB's Show is no overload: UA's is out of reach, UB's takes the string.
    TSystemFixture f;
    const auto modules = f.ParseModules({
        {"UCall", Unit("UCall", "", "uses UA, UB, UC;\r\nprocedure Go;\r\nbegin\r\n  Show('x');\r\nend;")},
        {"UA", Unit("UA", "procedure Show(const S: string); overload;",
                    "procedure Show(const S: string);\r\nbegin\r\nend;")},
        {"UB", Unit("UB", "procedure Show(const S: string);", "procedure Show(const S: string);\r\nbegin\r\nend;")},
        {"UC", Unit("UC", "procedure Show(D: Double); overload;", "procedure Show(D: Double);\r\nbegin\r\nend;")},
    });
    TSourceModule& u = *Module(modules, "UCall");
    EXPECT_EQ(TParserFixture::Mark(u, "UA", true), 0);
    EXPECT_EQ(TParserFixture::Mark(u, "UB", true), 2);
    EXPECT_EQ(TParserFixture::Mark(u, "UC", true), 0);
}

TEST(MarkFixtures, ClassArgumentChoosesTheOverloadOfItsNearestAncestor) {
    // UA's Join takes an unrelated class, UB's the base of the list classes, UC's the list itself.
    const std::string base =
        Unit("UBase", "type\r\n  TMyStrings = class end;\r\n  TMyStringList = class(TMyStrings) end;\r\n"
                      "  TMySortedList = class(TMyStringList) end;\r\n  TAList = class end;\r\n"
                      "  TForeign = class(TNotFound) end;");
    auto join = [](std::string_view unit, std::string_view list, std::string_view text) {
        const std::string heading = "function Join(AList: " + std::string(list) +
                                    "; const ASep: " + std::string(text) + "): " + std::string(text) + ";";
        return Unit(unit, "uses UBase;\r\n" + heading.substr(0, heading.size() - 1) + "; overload;",
                    heading + "\r\nbegin\r\nend;");
    };
    struct TCase {
        const char* Uses;
        const char* Statement;
        int MarkA, MarkB, MarkC;  // -1: not in the clause
    };
    const TCase cases[] = {
        {"UA, UB", "R := Join(L, ';');", 0, 2, -1},
        {"UA, UB", "R := Join(S, ';');", 0, 2, -1},
        {"UA, UB, UC", "R := Join(L, ';');", 0, 0, 2},
        {"UA, UB, UC", "R := Join(S, ';');", 0, 0, 2},
        {"UA, UB, UC", "R := Join(B, ';');", 0, 2, 0},
        {"UA, UB, UC", "R := Join(P, ';');", 2, 0, 0},
        // An ancestor without source: the class may lie below any parameter's type.
        {"UA, UB, UC", "R := Join(F, ';');", 2, 2, 2},
        // A second argument of unknown type leaves every overload that takes the list open.
        {"UA, UB, UC", "R := Join(L, U);", 0, 2, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Uses) + ": " + c.Statement);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UCall", Unit("UCall", "",
                           std::string("uses UBase, ") + c.Uses +
                               ";\r\nprocedure Go;\r\nvar L: TMyStringList; S: TMySortedList; B: TMyStrings;\r\n"
                               "  P: TAList; F: TForeign; U: TNotDeclared; R: string;\r\nbegin\r\n  " +
                               c.Statement + "\r\nend;")},
            {"UBase", base},
            {"UA", join("UA", "TAList", "AnsiString")},
            {"UB", join("UB", "TMyStrings", "string")},
            {"UC", join("UC", "TMyStringList", "string")},
        });
        TSourceModule& u = *Module(modules, "UCall");
        EXPECT_EQ(TParserFixture::Mark(u, "UA", true), c.MarkA);
        EXPECT_EQ(TParserFixture::Mark(u, "UB", true), c.MarkB);
        EXPECT_EQ(TParserFixture::Mark(u, "UC", true), c.MarkC);
    }
}

// An integer literal ranks the overloads only when the other arguments' types are known: beside an
// argument of unknown type, the overload of the wider integer may be the one.
TEST(MarkFixtures, IntegerLiteralBesideAnUnknownArgumentKeepsEveryOverload) {
    const std::string base = Unit("UBase", "type\r\n  TFoo = class end;\r\n  TBar = class end;");
    auto put = [](std::string_view unit, std::string_view number, std::string_view cls) {
        const std::string heading = "procedure Put(N: " + std::string(number) + "; X: " + std::string(cls) + ")";
        return Unit(unit, "uses UBase;\r\n" + heading + "; overload;", heading + ";\r\nbegin\r\nend;");
    };
    struct TCase {
        const char* Statement;
        int MarkByte, MarkInt;
    };
    const TCase cases[] = {
        {"Put(1, Foo);", 2, 0},
        {"Put(1, Bar);", 0, 2},
        {"Put(1, U);", 2, 2},
        {"Put(300, U);", 0, 2},  // 300 is no Byte
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Statement);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UCall", Unit("UCall", "",
                           std::string("uses UBase, UByte, UInt;\r\nprocedure Go;\r\nvar Foo: TFoo; Bar: TBar; "
                                       "U: TNotDeclared;\r\nbegin\r\n  ") +
                               c.Statement + "\r\nend;")},
            {"UBase", base},
            {"UByte", put("UByte", "Byte", "TFoo")},
            {"UInt", put("UInt", "Integer", "TBar")},
        });
        TSourceModule& u = *Module(modules, "UCall");
        EXPECT_EQ(TParserFixture::Mark(u, "UByte", true), c.MarkByte);
        EXPECT_EQ(TParserFixture::Mark(u, "UInt", true), c.MarkInt);
    }
}

TEST(MarkFixtures, NestedOverloadOfAUsedUnitIsNoCandidate) {
    // Both units have a nested overloaded Twice; the call reaches its own routine's Twice only.
    const std::string nested =
        "  function Twice(X: Integer): Integer; overload;\r\n  begin\r\n    Result := X * 2;\r\n  end;\r\n"
        "  function Twice(const X: string): string; overload;\r\n  begin\r\n    Result := X + X;\r\n  end;\r\n";
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UOther", Unit("UOther", "procedure Other;", "procedure Other;\r\n" + nested + "begin\r\n  Twice(1);\r\nend;")},
        {"UCall", Unit("UCall", "", "uses UOther;\r\nprocedure Go;\r\n" + nested + "begin\r\n  Twice(2);\r\nend;")},
    });
    EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UCall"), "UOther", true), 0);
}

TEST(MarkFixtures, DottedUnitNameInsideAStatement) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UFree", Unit("UFree", "", "uses System.SysUtils, System.Classes;\r\nprocedure Go;\r\nvar X: TObject;\r\n"
                                    "begin\r\n  System.SysUtils.FreeAndNil(X);\r\nend;")},
        {"System.SysUtils", Unit("System.SysUtils", "procedure FreeAndNil(var Obj);",
                                 "procedure FreeAndNil(var Obj);\r\nbegin\r\nend;")},
        {"System.Classes", Unit("System.Classes", "procedure FreeAndNil(var Obj);",
                                "procedure FreeAndNil(var Obj);\r\nbegin\r\nend;")},
    });
    TSourceModule& u = *Module(modules, "UFree");
    // The later unit would win without the unit prefix.
    EXPECT_EQ(TParserFixture::Mark(u, "System.SysUtils", true), 2);
    EXPECT_EQ(TParserFixture::Mark(u, "System.Classes", true), 0);
}

TEST(MarkFixtures, NestedRoutineInAMethodUsesAClassMember) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UNest", Unit("UNest", "uses UAnc;\r\ntype\r\n  TFoo = class(TAnc)\r\n    procedure Run;\r\n  end;",
                       "uses UGlobal;\r\nprocedure TFoo.Run;\r\n  procedure Inner;\r\n  begin\r\n    Count := Count + 1;\r\n"
                       "  end;\r\nbegin\r\n  Inner;\r\nend;")},
        {"UAnc", Unit("UAnc", "type\r\n  TAnc = class\r\n    Count: Integer;\r\n  end;")},
        {"UGlobal", Unit("UGlobal", "var Count: Integer;")},
    });
    TSourceModule& u = *Module(modules, "UNest");
    EXPECT_EQ(TParserFixture::Mark(u, "UAnc"), 1);
    EXPECT_EQ(TParserFixture::Mark(u, "UGlobal", true), 0);  // Count is the inherited field
}

// Members of class and record helpers credit the helper's unit: properties, helpers of an alias,
// members called on Result, and receivers whose type or ancestry has no source (SysUtils and
// Classes are not among the modules). UUse's implementation uses UHelp, which Free Pascal needs to
// build it in every case but the last two.
TEST(MarkFixtures, HelperMembersCreditTheHelpersUnit) {
    const std::string box = Unit("UBox", "type\r\n  TBox = class\r\n    Value: Integer;\r\n  end;\r\n"
                                         "  TPair = record\r\n    X: Integer;\r\n  end;");
    struct Case {
        const char* Name;
        std::string Help, Use;
        int Mark = 2;
    };
    const Case cases[] = {
        {"class helper property",
         Unit("UHelp", "uses UBox;\r\ntype\r\n  TBoxHelper = class helper for TBox\r\n    function GetCaption: string;\r\n"
                       "    property Caption: string read GetCaption;\r\n  end;",
              "function TBoxHelper.GetCaption: string;\r\nbegin\r\n  Result := '';\r\nend;"),
         "function Caption(B: TBox): string;\r\nbegin\r\n  Result := B.Caption;\r\nend;"},
        {"record helper property",
         Unit("UHelp", "uses UBox;\r\ntype\r\n  TPairHelper = record helper for TPair\r\n    function GetSum: Integer;\r\n"
                       "    property Sum: Integer read GetSum;\r\n  end;",
              "function TPairHelper.GetSum: Integer;\r\nbegin\r\n  Result := X;\r\nend;"),
         "function Sum(const P: TPair): Integer;\r\nbegin\r\n  Result := P.Sum;\r\nend;"},
        {"helper of an alias",
         Unit("UHelp", "uses UBox;\r\ntype\r\n  TPair = UBox.TPair;\r\n  TPairHelper = record helper for TPair\r\n"
                       "    function Twice: Integer;\r\n  end;",
              "function TPairHelper.Twice: Integer;\r\nbegin\r\n  Result := X * 2;\r\nend;"),
         "function Twice(const P: UBox.TPair): Integer;\r\nbegin\r\n  Result := P.Twice;\r\nend;"},
        {"method called on Result",
         Unit("UHelp", "uses UBox;\r\ntype\r\n  TBoxHelper = class helper for TBox\r\n    procedure Extra;\r\n  end;",
              "procedure TBoxHelper.Extra;\r\nbegin\r\nend;"),
         "function Touched(B: TBox): TBox;\r\nbegin\r\n  Result := B;\r\n  Result.Extra;\r\nend;"},
        {"result of a routine without source",
         Unit("UHelp", "uses SysUtils;\r\ntype\r\n  TDateTimeHelper = record helper for TDateTime\r\n"
                       "    function ToUniversalTime: TDateTime;\r\n  end;",
              "function TDateTimeHelper.ToUniversalTime: TDateTime;\r\nbegin\r\n  Result := Self;\r\nend;"),
         "function Stamp: TDateTime;\r\nbegin\r\n  Result := Now.ToUniversalTime();\r\nend;"},
        {"helper of an ancestor without source",
         Unit("UHelp", "uses Classes;\r\ntype\r\n  TPersistentHelper = class helper for TPersistent\r\n"
                       "    function Tag2: Integer;\r\n  end;",
              "function TPersistentHelper.Tag2: Integer;\r\nbegin\r\n  Result := 2;\r\nend;"),
         "function Count2(L: TStringList): Integer;\r\nbegin\r\n  Result := L.Tag2;\r\nend;"},
        // A type with source and a known ancestry takes no helper of another type.
        {"helper of another type",
         Unit("UHelp", "uses Classes;\r\ntype\r\n  TPersistentHelper = class helper for TPersistent\r\n"
                       "    function Value: Integer;\r\n  end;",
              "function TPersistentHelper.Value: Integer;\r\nbegin\r\n  Result := 2;\r\nend;"),
         "function Get(B: TBox): Integer;\r\nbegin\r\n  Result := B.Value;\r\nend;", 0},
        // A constant's member comes from the helper of its own type (SysUtils'), not from one in scope.
        {"constant receiver",
         Unit("UHelp", "uses UBox;\r\ntype\r\n  TPairHelper = record helper for TPair\r\n"
                       "    function ToString: string;\r\n  end;",
              "function TPairHelper.ToString: string;\r\nbegin\r\n  Result := '';\r\nend;"),
         "function Port: string;\r\nconst\r\n  cPort = 9098;\r\nbegin\r\n  Result := cPort.ToString;\r\nend;", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UUse", Unit("UUse", "", "uses SysUtils, Classes, UBox, UHelp;\r\n" + c.Use)},
            {"UBox", box},
            {"UHelp", c.Help},
        });
        EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UUse"), "UHelp", true), c.Mark);
    }
}

// A helper of string (in any letter case) applies to every value of type string: variables,
// parameters, function results, fields, constants, literals, a with record's field. From Delphi 2009
// on string is UnicodeString, before it AnsiString; a literal of one character is a Char. ({$H+}: the
// fixture's switches start off.)
TEST(MarkFixtures, StringHelpersCreditTheirUnit) {
    const std::string types =
        "{$H+}" + Unit("UTypes",
             "type\r\n  TRec = record\r\n    S: string;\r\n  end;\r\n  TBox = class\r\n    S: string;\r\n  end;\r\n"
             "function GetS: string;\r\nconst\r\n  CS = 'abc';\r\n  CT: string = 'typed';",
             "function GetS: string;\r\nbegin\r\n  Result := '';\r\nend;");
    struct TCase {
        const char* Helped;
        const char* Body;
        int Mark;
        TTargetVersion Target = 21;
    };
    const TCase cases[] = {
        {"string", "S.Shout;", 2},
        {"String", "S := P.Shout;", 2},
        {"STRING", "if GetS.Shout = '' then S := '';", 2},
        {"string", "Take(GetS().Shout);", 2},
        {"string", "S := B.S.Shout;", 2},
        {"string", "with R do S := S.Shout;", 2},
        {"string", "S := 'abc'.Shout;", 2},
        {"string", "'abc'.Shout;", 2},
        {"string", "S := CS.Shout;", 2},
        {"string", "S := CT.Shout;", 2},
        {"string", "Result := S;\r\n  S := Result.Shout;", 2},
        {"string", "S := S + 'x';", 0},
        {"Char", "S := 'a'.Shout;", 2},
        // string and UnicodeString are one type; AnsiString is another, as string was before Delphi 2009.
        {"UnicodeString", "S := S.Shout;", 2},
        {"string", "S := U.Shout;", 2},
        {"AnsiString", "S := S.Shout;", 0},
        {"AnsiString", "S := S.Shout;", 2, 13},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Helped) + ": " + c.Body + " (target " + std::to_string(c.Target) + ")");
        TSystemFixture f(c.Target);
        const auto modules = f.ParseModules({
            {"UUse", "{$H+}" + Unit("UUse", "",
                          std::string("uses UTypes, UHelp;\r\nprocedure Take(const S: string);\r\nbegin\r\nend;\r\n"
                                      "function Go(P: string; R: TRec; B: TBox): string;\r\nvar\r\n  S: string;\r\n"
                                      "  U: UnicodeString;\r\nbegin\r\n  S := P;\r\n  ") +
                              c.Body + "\r\n  Result := S;\r\nend;")},
            {"UTypes", types},
            {"UHelp", "{$H+}" + Unit("UHelp",
                           std::string("type\r\n  TStrHelper = record helper for ") + c.Helped +
                               "\r\n    function Shout: string;\r\n  end;",
                           "function TStrHelper.Shout: string;\r\nbegin\r\n  Result := '';\r\nend;")},
        });
        EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UUse"), "UHelp", true), c.Mark);
    }
}

// Helpers of an enumeration, a set and a dynamic array type: on variables and fields of the type and
// on an enumeration's values however written. A value whose array type is written out is of another
// type, which the helper does not help.
TEST(MarkFixtures, HelpersOfEnumerationsSetsAndArrays) {
    const std::string types = Unit("UTypes", "type\r\n  TCol = (cRed, cGreen);\r\n  TCols = set of TCol;\r\n"
                                             "  TIntArr = array of Integer;\r\n  TBag = class\r\n    Data: TIntArr;\r\n  end;\r\n"
                                             "const\r\n  KG = cGreen;\r\n  KT = TCol.cGreen;\r\n  KK = KG;");
    const std::string help =
        Unit("UHelp",
             "uses UTypes;\r\ntype\r\n  TColHelper = record helper for TCol\r\n    function Num: Integer;\r\n  end;\r\n"
             "  TColsHelper = record helper for TCols\r\n    function Count: Integer;\r\n  end;\r\n"
             "  TIntArrHelper = record helper for TIntArr\r\n    function Sum: Integer;\r\n  end;",
             "function TColHelper.Num: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
             "function TColsHelper.Count: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
             "function TIntArrHelper.Sum: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
    const std::pair<const char*, int> cases[] = {
        {"I := Cs.Count;", 2},      {"I := A.Sum;", 2},          {"I := B.Data.Sum;", 2},
        {"I := Z.Sum;", 0},         {"I := C.Num;", 2},          {"I := cGreen.Num;", 2},
        {"I := TCol.cGreen.Num;", 2}, {"I := UTypes.cGreen.Num;", 2}, {"I := Ord(cGreen);", 0},
        {"I := KG.Num;", 2},        {"I := KT.Num;", 2},         {"I := KK.Num;", 2},
    };
    for (const auto& [body, mark] : cases) {
        SCOPED_TRACE(body);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UUse", Unit("UUse", "",
                          std::string("uses UTypes, UHelp;\r\nprocedure Go(B: TBag);\r\nvar\r\n  C: TCol;\r\n"
                                      "  Cs: TCols;\r\n  A: TIntArr;\r\n  Z: array of Integer;\r\n  I: Integer;\r\n"
                                      "begin\r\n  ") +
                              body + "\r\nend;")},
            {"UTypes", types},
            {"UHelp", help},
        });
        EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UUse"), "UHelp", true), mark);
    }
}

// Helper members reached without their name: the enumerator of a for-in loop, a default array
// property, and a record helper's members inside with. A record's own field credits no helper.
TEST(MarkFixtures, HelperMembersReachedWithoutTheirName) {
    const std::string types = Unit("UTypes", "type\r\n  TRec = record\r\n    X: Integer;\r\n  end;\r\n"
                                             "  TBag = class\r\n  end;");
    const std::string help = Unit(
        "UHelp",
        "uses UTypes;\r\ntype\r\n  TBagEnum = record\r\n    function MoveNext: Boolean;\r\n"
        "    function GetCurrent: Integer;\r\n    property Current: Integer read GetCurrent;\r\n  end;\r\n"
        "  TBagHelper = class helper for TBag\r\n    function GetEnumerator: TBagEnum;\r\n"
        "    function GetItem(I: Integer): Integer;\r\n    property Items[I: Integer]: Integer read GetItem; default;\r\n"
        "  end;\r\n  TRecHelper = record helper for TRec\r\n    function Twice: Integer;\r\n"
        "    function GetItem(I: Integer): Integer;\r\n    property Items[I: Integer]: Integer read GetItem; default;\r\n"
        "  end;",
        "function TBagEnum.MoveNext: Boolean;\r\nbegin\r\n  Result := False;\r\nend;\r\n"
        "function TBagEnum.GetCurrent: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "function TBagHelper.GetEnumerator: TBagEnum;\r\nbegin\r\nend;\r\n"
        "function TBagHelper.GetItem(I: Integer): Integer;\r\nbegin\r\n  Result := I;\r\nend;\r\n"
        "function TRecHelper.Twice: Integer;\r\nbegin\r\n  Result := X * 2;\r\nend;\r\n"
        "function TRecHelper.GetItem(I: Integer): Integer;\r\nbegin\r\n  Result := I;\r\nend;");
    const std::pair<const char*, int> cases[] = {
        {"for I in B do\r\n    Inc(I);", 2}, {"I := B[0];", 2},  {"I := Abs(B[1]);", 2},
        {"I := R[0];", 2},                   {"with R do\r\n    I := Twice;", 2},
        {"with R do\r\n    I := X;", 0},     {"I := R.X;", 0},
    };
    for (const auto& [body, mark] : cases) {
        SCOPED_TRACE(body);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UUse", Unit("UUse", "",
                          std::string("uses UTypes, UHelp;\r\nprocedure Go(R: TRec; B: TBag);\r\nvar\r\n  I: Integer;\r\n"
                                      "begin\r\n  ") +
                              body + "\r\nend;")},
            {"UTypes", types},
            {"UHelp", help},
        });
        EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UUse"), "UHelp", true), mark);
    }
    // The arguments of an inherited call are read as anywhere else, not as inherited members.
    TSystemFixture f;
    const auto modules = f.ParseModules({
        {"UUse", Unit("UUse",
                      "uses UTypes, UHelp;\r\ntype\r\n  TBase = class\r\n    procedure Put(N: Integer); virtual;\r\n  end;\r\n"
                      "  TDer = class(TBase)\r\n    B: TBag;\r\n    procedure Put(N: Integer); override;\r\n  end;",
                      "procedure TBase.Put(N: Integer);\r\nbegin\r\nend;\r\nprocedure TDer.Put(N: Integer);\r\nbegin\r\n"
                      "  inherited Put(B.GetItem(N));\r\nend;")},
        {"UTypes", types},
        {"UHelp", help},
    });
    EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UUse"), "UHelp"), 2);
}

// Of the helpers of one type in scope only one is in force: the module's own, else that of the unit
// latest in the uses clauses (the implementation clause after the interface clause). A member that
// the helper in force inherits from another helper credits the unit of the helper in force.
TEST(MarkFixtures, TheHelperInForceIsCredited) {
    const std::string types = Unit("UTypes", "type\r\n  TFoo = class\r\n  end;");
    const std::string base = Unit("UBase", "uses UTypes;\r\ntype\r\n  TBaseHelper = class helper for TFoo\r\n"
                                           "    procedure BaseM;\r\n  end;",
                                  "procedure TBaseHelper.BaseM;\r\nbegin\r\nend;");
    const std::string derived = Unit("UDer", "uses UTypes, UBase;\r\ntype\r\n"
                                             "  TDerHelper = class helper(TBaseHelper) for TFoo\r\n    procedure DerM;\r\n  end;",
                                     "procedure TDerHelper.DerM;\r\nbegin\r\nend;");
    auto intHelper = [](const std::string& unit) {
        return Unit(unit, "type\r\n  T" + unit + " = record helper for Integer\r\n    function Tw: Integer;\r\n  end;",
                    "function T" + unit + ".Tw: Integer;\r\nbegin\r\n  Result := Self * 2;\r\nend;");
    };
    const char* const units[] = {"UBase", "UDer", "UA", "UC"};
    struct TCase {
        const char* InterfaceUses;
        const char* ImplementationUses;
        const char* Body;
        int Marks[4];  // in the order of units
        const char* Own = "";
    };
    const TCase cases[] = {
        {"UTypes, UDer", "", "F.BaseM;", {0, 2, 0, 0}},
        {"UTypes, UDer", "", "F.DerM;", {0, 2, 0, 0}},
        {"UC, UA", "", "I := I.Tw;", {0, 0, 2, 0}},
        {"UA, UC", "", "I := I.Tw;", {0, 0, 0, 2}},
        {"UC", "UA", "I := I.Tw;", {0, 0, 2, 0}},
        {"UA", "UC", "I := I.Tw;", {0, 0, 0, 2}},
        {"UC, UA", "", "I := I.Tw;", {0, 0, 0, 0},
         "type\r\n  TOwn = record helper for Integer\r\n    function Tw: Integer;\r\n  end;\r\n"
         "function TOwn.Tw: Integer;\r\nbegin\r\n  Result := Self;\r\nend;\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.InterfaceUses) + " / " + c.ImplementationUses + ": " + c.Body);
        TSystemFixture f;
        const std::string implementationUses =
            *c.ImplementationUses ? std::string("uses ") + c.ImplementationUses + ";\r\n" : std::string();
        const auto modules = f.ParseModules({
            {"UUse", Unit("UUse", std::string("uses UTypes, ") + c.InterfaceUses + ";",
                          implementationUses + c.Own +
                              "procedure Go(F: TFoo);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := 1;\r\n  " + c.Body +
                              "\r\nend;")},
            {"UTypes", types},
            {"UBase", base},
            {"UDer", derived},
            {"UA", intHelper("UA")},
            {"UC", intHelper("UC")},
        });
        TSourceModule& u = *Module(modules, "UUse");
        for (int i = 0; i < 4; ++i) {
            // The entry of either clause; a unit not used counts as 0.
            const auto mark = std::max({TUsesMark{0}, TParserFixture::Mark(u, units[i]),
                                        TParserFixture::Mark(u, units[i], true)});
            EXPECT_EQ(mark, c.Marks[i]) << units[i];
        }
    }
}

// A member after a call with arguments is looked up in the result type of the routine the call
// reaches (of the overload chosen), as after a call without arguments. Free Pascal's "not used"
// hints agree with every mark, and UUse builds without each unit marked 0.
TEST(MarkFixtures, MemberOfACallResultWithArguments) {
    const std::string ua = Unit("UA",
                                "uses UB, UC;\r\ntype\r\n  TBs = array of TB;\r\nfunction MakeB(N: Integer): TB;\r\n"
                                "function Make(N: Integer): TB; overload;\r\n"
                                "function Make(const S: string): TC; overload;\r\nfunction Items(N: Integer): TBs;",
                                "function MakeB(N: Integer): TB;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
                                "function Make(N: Integer): TB;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
                                "function Make(const S: string): TC;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
                                "function Items(N: Integer): TBs;\r\nbegin\r\n  Result := nil;\r\nend;");
    const std::string ub = Unit("UB",
                                "uses UC;\r\ntype\r\n  TB = class(TC)\r\n    procedure Run;\r\n"
                                "    function ToC(N: Integer): TC;\r\n  end;",
                                "procedure TB.Run;\r\nbegin\r\nend;\r\nfunction TB.ToC(N: Integer): TC;\r\nbegin\r\n"
                                "  Result := nil;\r\nend;");
    const std::string uc = Unit("UC",
                                "type\r\n  TC = class\r\n    constructor Create(N: Integer);\r\n    procedure Run;\r\n"
                                "    procedure Finish;\r\n  end;",
                                "constructor TC.Create(N: Integer);\r\nbegin\r\nend;\r\nprocedure TC.Run;\r\nbegin\r\n"
                                "end;\r\nprocedure TC.Finish;\r\nbegin\r\nend;");
    const std::string help = Unit("UHelp",
                                  "uses UB;\r\ntype\r\n  TBHelper = class helper for TB\r\n"
                                  "    function Extra(N: Integer): Integer;\r\n  end;",
                                  "function TBHelper.Extra(N: Integer): Integer;\r\nbegin\r\n  Result := N;\r\nend;");
    struct TCase {
        const char* Statement;
        int MarkA = 2, MarkB, MarkC, MarkHelp;
    };
    const TCase cases[] = {
        {"MakeB(1).Run;", 2, 2, 0, 0},               // TB is named only in UB
        {"I := MakeB(1).Extra(2);", 2, 0, 0, 2},     // a helper's method on the result
        {"Make('x').Run;", 2, 0, 2, 0},              // the overload chosen gives the type
        {"Make(1).Run;", 2, 2, 0, 0},
        {"MakeB(1).ToC(2).Finish;", 2, 2, 2, 0},     // a chain of calls
        {"Items(1)[0].Run;", 2, 2, 0, 0},            // an element of the result
        {"I := TB.Create(1).Extra(2);", 0, 2, 2, 2}, // TC's constructor makes a TB
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Statement);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UUse", Unit("UUse", "", std::string("uses UA, UB, UC, UHelp;\r\nprocedure Go;\r\nvar I: Integer;\r\n"
                                                  "begin\r\n  ") +
                                          c.Statement + "\r\nend;")},
            {"UA", ua},
            {"UB", ub},
            {"UC", uc},
            {"UHelp", help},
        });
        TSourceModule& u = *Module(modules, "UUse");
        EXPECT_EQ(TParserFixture::Mark(u, "UA", true), c.MarkA);
        EXPECT_EQ(TParserFixture::Mark(u, "UB", true), c.MarkB);
        EXPECT_EQ(TParserFixture::Mark(u, "UC", true), c.MarkC);
        EXPECT_EQ(TParserFixture::Mark(u, "UHelp", true), c.MarkHelp);
    }
}

// A helper of a type without source applies whether the type was met before the helper or only
// after it (in an implementation, parsed later): the same units in two orders give the same marks.
TEST(MarkFixtures, HelperOfATypeWithoutSourceDoesNotDependOnTheOrderOfUnits) {
    const std::string help = Unit("UHelp", "uses Classes;\r\ntype\r\n  TListHelper = class helper for TList\r\n"
                                           "    function Second: Pointer;\r\n  end;",
                                  "function TListHelper.Second: Pointer;\r\nbegin\r\n  Result := nil;\r\nend;");
    const std::string call = Unit("UCall", "function Pick: Pointer;",
                                  "uses Classes, UHelp;\r\nfunction Pick: Pointer;\r\nvar\r\n  L: TList;\r\nbegin\r\n"
                                  "  L := TList.Create;\r\n  Result := L.Second;\r\nend;");
    const std::string shared = Unit("UShared", "uses Classes;\r\nvar\r\n  Shared: TList;");
    for (bool helperFirst : {true, false}) {
        SCOPED_TRACE(helperFirst ? "helper first" : "TList met first");
        TParserFixture f;
        const auto modules = helperFirst ? f.ParseModules({{"UHelp", help}, {"UCall", call}, {"UShared", shared}})
                                         : f.ParseModules({{"UShared", shared}, {"UHelp", help}, {"UCall", call}});
        EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UCall"), "UHelp", true), 2);
    }
}

TEST(MarkFixtures, AliasOfATypeWithoutSourceAsAncestor) {
    // Classes is not found: TComponent has no source, and its alias is still a class to descend from.
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UUser", Unit("UUser", "uses UAlias;\r\ntype\r\n  TMine = class(TBase)\r\n  end;")},
        {"UAlias", Unit("UAlias", "uses Classes;\r\ntype\r\n  TBase = TComponent;")},
    });
    EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UUser"), "UAlias"), 1);
}

TEST(MarkFixtures, NestedTypesAndConstantsAreSeenOnlyInTheirClassesScope) {
    const std::string factory = Unit("UB", "type\r\n  TFactory = class\r\n  type\r\n    TMac = class\r\n    end;\r\n"
                                           "  const\r\n    Size = 4;\r\n  end;");
    const std::string mac = Unit("UA", "type\r\n  TMac = class\r\n  end;\r\nconst\r\n  Size = 8;");
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UUse", Unit("UUse", "", "uses UA, UB;\r\nprocedure Go;\r\nbegin\r\n  TMac.Create.Free;\r\n"
                                  "  if Size > 0 then Exit;\r\nend;")},
        // A descendant's methods see the nested ones first.
        {"USub", Unit("USub", "uses UB;\r\ntype\r\n  TSub = class(TFactory)\r\n    procedure Go(M: TMac);\r\n  end;",
                      "uses UA;\r\nprocedure TSub.Go(M: TMac);\r\nbegin\r\n  TMac.Create.Free;\r\n"
                      "  if Size > 0 then Exit;\r\nend;")},
        // A unit's own nested type hides nothing outside its class.
        {"UOwn", Unit("UOwn", "uses UA;\r\ntype\r\n  TOwn = class\r\n  type\r\n    TMac = class\r\n    end;\r\n"
                              "    function Make: TMac;\r\n  end;\r\nvar\r\n  Global: TMac;",
                      "function TOwn.Make: TMac;\r\nbegin\r\n  Result := TMac.Create;\r\nend;")},
        {"UA", mac},
        {"UB", factory},
    });
    TSourceModule& use = *Module(modules, "UUse");
    EXPECT_EQ(TParserFixture::Mark(use, "UA", true), 2);
    EXPECT_EQ(TParserFixture::Mark(use, "UB", true), 0);
    TSourceModule& sub = *Module(modules, "USub");
    EXPECT_EQ(TParserFixture::Mark(sub, "UB"), 1);
    EXPECT_EQ(TParserFixture::Mark(sub, "UA", true), 0);
    EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UOwn"), "UA"), 1);
    // The method's result and its body reach the unit's own nested type.
    const TPascalElements& functions = *f.Context.Table(csMethodFunctions);
    auto* make = ElementAs<TAbsPascalFunction>(functions.Item(0));
    ASSERT_NE(make, nullptr);
    ASSERT_NE(make->ResultType, nullptr);
    EXPECT_TRUE(make->ResultType->HasAttribute(eaNestedType));
}

// A value of unknown type reaches the members of the helpers in scope, the unit's own included: a
// helper declared after a name was looked for in vain is seen by the lookups after it.
TEST(MarkFixtures, OwnHelperDeclaredAfterAMissIsSeen) {
    const auto referencesOfZap = [](const char* before) {
        TParserFixture f;
        f.ParseModules({{"U", Unit("U", "procedure A;\r\nprocedure B;",
                                   std::string("procedure A;\r\nbegin\r\n  Unknown.") + before +
                                       ";\r\nend;\r\ntype\r\n  THelp = class helper for TObject\r\n    procedure Zap;\r\n"
                                       "  end;\r\nprocedure THelp.Zap;\r\nbegin\r\nend;\r\n"
                                       "procedure B;\r\nbegin\r\n  Unknown.Zap;\r\n  Unknown.Zap;\r\nend;")}});
        const TPascalElements& methods = *f.Context.Table(csMethodProcedures);
        for (int i = 0; i < methods.Count(); ++i)
            if (const auto* m = ElementAs<TAbsBaseElement>(methods.Item(i)); m != nullptr && m->Name == "Zap")
                return m->GetReferenceCount();
        return -1;
    };
    const int afterOther = referencesOfZap("Other");
    EXPECT_GE(afterOther, 2);  // B's two calls
    EXPECT_EQ(referencesOfZap("Zap"), afterOther);
}

// A name looked for in vain in the interface pass is looked for again in the implementation, whose
// uses clause may bring a helper that declares it.
TEST(MarkFixtures, HelperOfTheImplementationUsesAfterAMissInTheInterface) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"U", Unit("U", "uses Classes;\r\nvar\r\n  L: TStringList;\r\nconst\r\n  K = SizeOf(L.Zap);",
                   "uses UH;\r\nprocedure Go;\r\nbegin\r\n  L.Zap;\r\nend;")},
        {"UH", Unit("UH", "type\r\n  THelp = class helper for TObject\r\n    function Zap: Integer;\r\n  end;",
                    "function THelp.Zap: Integer;\r\nbegin\r\n  Result := 0;\r\nend;")},
    });
    EXPECT_EQ(TParserFixture::Mark(*Module(modules, "U"), "UH", true), 2);
}

// The nested types and constants of an ancestor far up a chain (plain and generic classes, longer than
// the steps the finder reads each time before it keeps answers) hide the units' namesakes in the bodies
// and methods of every class below it, and only there.
TEST(MarkFixtures, NestedTypesOfAnAncestorFarUpAChain) {
    constexpr int Depth = 40;
    const std::string factory = Unit("UB", "type\r\n  TFactory = class\r\n  type\r\n    TMac = class\r\n    end;\r\n"
                                           "  const\r\n    Size = 4;\r\n  end;\r\n  TPlain = class\r\n  end;");
    const std::string mac = Unit("UA", "type\r\n  TMac = class\r\n  end;\r\nconst\r\n  Size = 8;");
    const struct {
        const char* Name;
        bool Generic;
        const char* Root;  // the chain's first ancestor, of UB
        int Middle;        // the class of the chain that declares TMac itself; -1 none
        int MarkA;
    } cases[] = {
        {"plain chain under the nested types", false, "TFactory", -1, 0},
        {"generic chain under the nested types", true, "TFactory", -1, 0},
        {"plain chain under a class without them", false, "TPlain", -1, 1},
        {"generic chain under a class without them", true, "TPlain", -1, 1},
        {"generic chain that declares them half way", true, "TPlain", Depth / 2, 0},
    };
    for (const auto& c : cases)
        for (const char* uses : {"UA, UB", "UB, UA"}) {
            SCOPED_TRACE(std::string(c.Name) + ", uses " + uses);
            const std::string params = c.Generic ? "<T>" : "";
            // Fields above the class that declares TMac itself name no TMac.
            const auto field = [&](int i) { return c.Middle < 0 || i >= c.Middle ? ": TMac;\r\n" : ": Integer;\r\n"; };
            std::string types = "type\r\n  TC0" + params + " = class(" + c.Root + ")\r\n    F0" + field(0) + "  end;\r\n";
            for (int i = 1; i < Depth; ++i) {
                const std::string n = std::to_string(i);
                types += "  TC" + n + params + " = class(TC" + std::to_string(i - 1) + params + ")\r\n";
                if (i == c.Middle)
                    types += "  type\r\n    TMac = class\r\n    end;\r\n  const\r\n    Size = 2;\r\n  public\r\n";
                types += "    F" + n + field(i);
                if (i == Depth - 1) types += "    procedure Go;\r\n";
                types += "  end;\r\n";
            }
            const std::string last = "TC" + std::to_string(Depth - 1) + params;
            TParserFixture f;
            const auto modules = f.ParseModules({
                {"UChain", Unit("UChain", std::string("uses ") + uses + ";\r\n" + types,
                                "procedure " + last + ".Go;\r\nbegin\r\n  TMac.Create.Free;\r\n"
                                "  if Size > 0 then Exit;\r\nend;")},
                {"UA", mac},
                {"UB", factory},
            });
            TSourceModule& chain = *Module(modules, "UChain");
            EXPECT_EQ(TParserFixture::Mark(chain, "UA"), c.MarkA);
            EXPECT_EQ(TParserFixture::Mark(chain, "UB"), 1);
        }
}

// A method of a type nested in a class sees the class members of the classes around it before the
// units: UM's and UN's SolveCubic and UM's Scale are hidden there, not in a plain routine, where the
// unit later in the clause gives the name. Free Pascal builds every cell that marks nothing without
// either unit.
TEST(MarkFixtures, NestedTypesSeeTheClassMembersOfTheClassesAround) {
    const std::string um = Unit("UM", "var\r\n  Scale: Double;\r\nfunction SolveCubic(X: Double): Double;\r\n"
                                      "procedure Quad(X: Double);",
                                "function SolveCubic(X: Double): Double;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
                                "procedure Quad(X: Double);\r\nbegin\r\nend;");
    const std::string un = Unit("UN", "function SolveCubic(X: Double): Double;",
                                "function SolveCubic(X: Double): Double;\r\nbegin\r\n  Result := X;\r\nend;");
    struct TCase {
        const char* Uses;
        const char* Inner;  // statements of TOuter.TInner.Run, TOuter.TInner.TDeep.Run and a plain routine
        const char* Deep;
        const char* Plain;
        int MarkM, MarkN;
    };
    const TCase cases[] = {
        {"UM, UN", "SolveCubic(1.0);", "", "", 0, 0},
        {"UN, UM", "SolveCubic(1.0);", "", "", 0, 0},
        {"UM, UN", "", "SolveCubic(1.0);", "", 0, 0},
        {"UM, UN", "Scale := 2;", "Scale := 3;", "", 0, 0},  // a class variable
        {"UM, UN", "SolveCubic(1.0);\r\n  Quad(2.0);", "", "", 2, 0},
        {"UN, UM", "SolveCubic(1.0);\r\n  Quad(2.0);", "", "", 2, 0},
        {"UM, UN", "", "", "SolveCubic(1.0);", 0, 2},
        {"UN, UM", "", "", "SolveCubic(1.0);", 2, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Uses) + ": " + c.Inner + " | " + c.Deep + " | " + c.Plain);
        const std::string user =
            Unit("UUser",
                 "type\r\n  TOuter = class\r\n    class var Scale: Double;\r\n"
                 "    class function SolveCubic(X: Double): Double; static;\r\n  type\r\n    TInner = class\r\n"
                 "      procedure Run;\r\n    type\r\n      TDeep = class\r\n        procedure Run;\r\n      end;\r\n"
                 "    end;\r\n  end;",
                 std::string("uses ") + c.Uses +
                     ";\r\nclass function TOuter.SolveCubic(X: Double): Double;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
                     "procedure TOuter.TInner.Run;\r\nbegin\r\n  " + c.Inner +
                     "\r\nend;\r\nprocedure TOuter.TInner.TDeep.Run;\r\nbegin\r\n  " + c.Deep +
                     "\r\nend;\r\nprocedure Go;\r\nbegin\r\n  " + c.Plain + "\r\nend;");
        TSystemFixture f;
        const auto modules = f.ParseModules({{"UUser", user}, {"UM", um}, {"UN", un}});
        TSourceModule& u = *Module(modules, "UUser");
        EXPECT_EQ(TParserFixture::Mark(u, "UM", true), c.MarkM);
        EXPECT_EQ(TParserFixture::Mark(u, "UN", true), c.MarkN);
    }
}

TEST(MarkFixtures, TypeArgumentsInAncestorLists) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"USel", Unit("USel", "uses UGen, UItem, UPair;\r\ntype\r\n  IItemSel = interface(ISel<IItem>)\r\n  end;\r\n"
                              "  TItemList = class(TBase<TPair<Integer, IItem>>, ISel<TPair<IItem, Integer>>)\r\n  end;")},
        {"UGen", Unit("UGen", "type\r\n  ISel<T> = interface\r\n  end;\r\n  TBase<T> = class(TInterfacedObject)\r\n  end;")},
        {"UItem", Unit("UItem", "type\r\n  IItem = interface\r\n  end;")},
        {"UPair", Unit("UPair", "type\r\n  TPair<A, B> = record\r\n  end;")},
    });
    TSourceModule& u = *Module(modules, "USel");
    EXPECT_EQ(TParserFixture::Mark(u, "UGen"), 1);
    EXPECT_EQ(TParserFixture::Mark(u, "UItem"), 1);
    EXPECT_EQ(TParserFixture::Mark(u, "UPair"), 1);
}

TEST(MarkFixtures, InterfaceMethodIsNoRoutineOfAnotherUnit) {
    TParserFixture f;
    const auto modules = f.ParseModules({
        {"UUse", Unit("UUse", "uses ULog;\r\nprocedure Go(W: ILogger; D: IDispLog);",
                      "uses UOther;\r\nprocedure Go(W: ILogger; D: IDispLog);\r\nbegin\r\n  W.Log('x');\r\n"
                      "  W.Child.Log('y');\r\n  D.Log('z');\r\nend;")},
        {"ULog", Unit("ULog", "type\r\n  IBaseLogger = interface\r\n    procedure Log(const S: string);\r\n  end;\r\n"
                              "  ILogger = interface(IBaseLogger)\r\n    function Child: ILogger;\r\n  end;\r\n"
                              "  IDispLog = dispinterface\r\n    ['{8F5A6E2B-1C3D-4E5F-9A0B-1C2D3E4F5A6B}']\r\n    procedure Log(const S: string);\r\n  end;")},
        {"UOther", Unit("UOther", "procedure Log(const S: string);\r\nfunction Child: Integer;",
                        "procedure Log(const S: string);\r\nbegin\r\nend;\r\nfunction Child: Integer;\r\nbegin\r\n"
                        "  Result := 0;\r\nend;")},
    });
    TSourceModule& u = *Module(modules, "UUse");
    EXPECT_EQ(TParserFixture::Mark(u, "ULog"), 1);
    EXPECT_EQ(TParserFixture::Mark(u, "UOther", true), 0);
    // The call is recorded on the interface's method, inherited from its ancestor.
    const TPascalElements& procedures = *f.Context.Table(csInterfaceProcedures);
    ASSERT_GT(procedures.Count(), 0);
    EXPECT_EQ(ElementAs<TAbsBaseElement>(procedures.Item(0))->GetReferenceCount(), 2);
}


// Declarations of the compilers after XE3 inside statements, and helpers of constructed generic
// types. The inline names are local to the statement list that declares them (a for variable to its
// loop); a unit's namesake is credited only outside it.
TEST(MarkFixtures, InlineDeclarationsAndHelpersOfConstructedTypes) {
    const std::string types = Unit("UTypes", "type\r\n  TFoo = class\r\n    procedure Run;\r\n  end;\r\n  TSize = Integer;",
                                   "procedure TFoo.Run;\r\nbegin\r\nend;");
    const std::string make = Unit("UMake", "uses UTypes;\r\nfunction MakeFoo: TFoo;",
                                  "function MakeFoo: TFoo;\r\nbegin\r\n  Result := nil;\r\nend;");
    const std::string consts = Unit("UConst", "const\r\n  K1 = 1;\r\nvar\r\n  Names: array of string;");
    const std::string shadow = Unit("UShadow", "const\r\n  Limit = 5;");
    const std::string coll = Unit("UColl", "type\r\n  TList<T> = class\r\n  end;");
    const std::string help = Unit("UHelp",
                                  "uses UTypes, UColl;\r\ntype\r\n  TFooHelper = class helper for TFoo\r\n"
                                  "    procedure Extra;\r\n  end;\r\n"
                                  "  TStringsHelper = record helper for TArray<string>\r\n    function Joined: string;\r\n  end;\r\n"
                                  "  TIntListHelper = class helper for TList<Integer>\r\n    function Total: Integer;\r\n  end;",
                                  "procedure TFooHelper.Extra;\r\nbegin\r\nend;\r\n"
                                  "function TStringsHelper.Joined: string;\r\nbegin\r\n  Result := '';\r\nend;\r\n"
                                  "function TIntListHelper.Total: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
    const char* const units[] = {"UTypes", "UMake", "UConst", "UShadow", "UHelp", "UColl"};
    struct TCase {
        const char* Body;
        int Marks[6];  // in the order of units
        TTargetVersion Target = 21;
    };
    const TCase cases[] = {
        {"var L: TFoo := nil;", {2, 0, 0, 0, 0, 0}},
        {"var L: TFoo := nil;", {2, 0, 0, 0, 0, 0}, 7},
        {"var A, B: TFoo;\r\n  A := B;", {2, 0, 0, 0, 0, 0}},
        {"var L := MakeFoo;", {0, 2, 0, 0, 0, 0}},
        {"const X = K1 + 1;\r\n  I := X;", {0, 0, 2, 0, 0, 0}},
        {"const X: TSize = K1;\r\n  I := X;", {2, 0, 2, 0, 0, 0}},
        // The inline name hides the unit's constant inside its block only.
        {"begin\r\n    var Limit := 1;\r\n    I := Limit;\r\n  end;", {0, 0, 0, 0, 0, 0}},
        {"begin\r\n    var Limit: Integer;\r\n    Limit := 1;\r\n  end;\r\n  I := Limit;", {0, 0, 0, 2, 0, 0}},
        {"begin\r\n    const Limit = 1;\r\n    I := Limit;\r\n  end;\r\n  I := Limit;", {0, 0, 0, 2, 0, 0}},
        {"for var Limit := 0 to 3 do\r\n    I := Limit;", {0, 0, 0, 0, 0, 0}},
        {"for var J: Integer := 0 to Limit do\r\n    I := J;", {0, 0, 0, 2, 0, 0}},
        {"for var Limit := 0 to 3 do\r\n    I := Limit;\r\n  I := Limit;", {0, 0, 0, 2, 0, 0}},
        {"for var N in Names do\r\n    S := N;", {0, 0, 2, 0, 0, 0}},
        // A member of an inline variable: of the class its constructor makes, of a helper in scope
        // when its type is not known.
        {"var B := TFoo.Create;\r\n  B.Extra;", {2, 0, 0, 0, 2, 0}},
        {"var V := MakeFoo;\r\n  V.Extra;", {0, 2, 0, 0, 2, 0}},
        {"var A: TArray<string>;\r\n  S := A.Joined;", {0, 0, 0, 0, 2, 0}},
        {"var A: TArray<string>;\r\n  S := A[0];", {0, 0, 0, 0, 0, 0}},
        {"var L: TList<Integer> := nil;\r\n  I := L.Total;", {0, 0, 0, 0, 2, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Body) + " (target " + std::to_string(c.Target) + ")");
        TParserFixture f(c.Target);
        if (c.Target == 21) LoadPredefined(f.Context, f.Target);
        const auto modules = f.ParseModules({
            {"UUse", Unit("UUse", "", std::string("uses UTypes, UMake, UConst, UShadow, UHelp, UColl;\r\nprocedure Go;\r\n"
                                                  "var\r\n  I: Integer;\r\n  S: string;\r\nbegin\r\n  ") +
                                          c.Body + "\r\nend;")},
            {"UTypes", types},
            {"UMake", make},
            {"UConst", consts},
            {"UShadow", shadow},
            {"UColl", c.Target == 21 ? coll : Unit("UColl", "")},
            {"UHelp", c.Target == 21 ? help : Unit("UHelp", "")},
        });
        if (c.Target == 21) ClearWellKnownElements();
        TSourceModule& u = *Module(modules, "UUse");
        for (int i = 0; i < 6; ++i) EXPECT_EQ(TParserFixture::Mark(u, units[i], true), c.Marks[i]) << units[i];
    }
    // The helpers' own units credit the helped types and their type arguments.
    TParserFixture f;
    const auto modules = f.ParseModules({{"UHelp", help}, {"UTypes", types}, {"UColl", coll}});
    EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UHelp"), "UColl"), 1);
}

// Names in asm blocks: a constant, variable, routine or type named in an operand needs its unit;
// registers, opcodes, local labels, number suffixes, text in quotes and comments name nothing, and
// a local declaration hides the unit's namesake.
TEST(MarkFixtures, NamesInAsmBlocks) {
    enum TPlace { Body, Statement, Initialization };
    struct TCase {
        TPlace Place;
        const char* Heading;  // after "procedure A"
        const char* Lines;
        TUsesMark Def;    // UDef declares the names
        TUsesMark Other;  // UOther declares globals named like UDef's members
    };
    const TCase cases[] = {
        {Body, ";", "  mov eax, K1", 2, 0},
        {Statement, ";", "  mov eax, K1", 2, 0},
        {Initialization, "", "  mov eax, K1", 2, 0},
        {Body, ";", "  call GP", 2, 0},
        {Statement, ";", "  mov GV, eax", 2, 0},
        {Body, ";", "  call Push", 2, 0},
        {Body, ";", "  mov eax, &EAX", 2, 0},
        {Body, ";", "  mov eax, UDef.K1", 2, 0},
        {Body, ";", "  db 1, K1\r\n  dd GP", 2, 0},
        {Body, ";", "  nop; call GP", 2, 0},
        {Body, ";", "@@L: mov eax, K1\r\n  jmp @@L", 2, 0},
        {Body, ";", "  lock inc GV", 2, 0},
        {Body, ";", "  mov eax, TFoo.FB", 2, 0},
        {Body, ";", "  mov eax, [eax].TFoo.FB", 2, 0},
        {Statement, ";", "  mov eax, TFoo(eax).FB", 2, 0},
        {Body, ";", "  mov eax, [ecx + TRec.Y]", 2, 0},
        {Body, ";", "  mov eax, GR.Y", 2, 0},
        {Body, ";", "  mov eax, type TRec", 2, 0},
        {Body, ";", "  mov eax, vmtoffset TFoo.M", 2, 0},
        {Body, ";", "  db 'x', \"the end\"\r\n  call GP", 2, 0},
        {Body, ";", "  .noframe\r\n  pop ebx\r\n  .386\r\n  call GP", 2, 0},
        {Body, ";", "  mov EAX, 1\r\n  push eax\r\n  mov eax, 0FFh", 0, 0},
        {Body, ";", "  mov r8D, 1\r\n  movdqa XMM31, xmm0\r\n  mov eax, Cr0\r\n  movq mm7, mm0", 0, 0},
        {Body, ";", "  mov eax, R16", 2, 0},
        {Body, ";", "  mov eax, xmm32", 2, 0},
        {Body, ";", "  jmp @@K1\r\n@@K1:\r\n  jmp @K1\r\n@K1:", 0, 0},
        {Body, ";", "  db 'K1 GP', \"K1 GP\"\r\n  // call GP\r\n  { call GP }\r\n  (* call GP *)", 0, 0},
        {Body, "(K1: Integer);", "  mov eax, K1", 0, 0},
        {Statement, ";\r\nvar GV: Integer;", "  mov GV, eax", 0, 0},
        {Body, ";", "  mov eax, [eax].TNone.FB\r\n  mov eax, Unknown.Y\r\n  mov eax, Nowhere", 0, 0},
        {Body, ";", "  mov eax, Y\r\n  mov eax, TRec.Y", 2, 2},
    };
    const std::string def = Unit(
        "UDef",
        "type\r\n  TFoo = class\r\n    FA, FB: Integer;\r\n    procedure M; virtual;\r\n  end;\r\n"
        "  TRec = record\r\n    X, Y: Integer;\r\n  end;\r\n"
        "const\r\n  K1 = 7;\r\n  EAX = 5;\r\n  FFh = 9;\r\n  R8D = 1;\r\n  XMM31 = 2;\r\n  CR0 = 3;\r\n  MM7 = 4;\r\n  R16 = 5;\r\n  XMM32 = 6;\r\nvar\r\n  GV: Integer;\r\n  GR: TRec;\r\n"
        "procedure GP;\r\nprocedure Push;",
        "procedure TFoo.M;\r\nbegin\r\nend;\r\nprocedure GP;\r\nbegin\r\nend;\r\nprocedure Push;\r\nbegin\r\nend;");
    const std::string other = Unit("UOther", "var\r\n  FB, Y: Integer;");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Lines);
        std::string implementation = "uses UDef, UOther;\r\n";
        std::string tail;
        const std::string block = std::string(c.Place == Body ? "asm\r\n" : "  asm\r\n") + c.Lines + "\r\n" +
                                  (c.Place == Body ? "end;\r\n" : "  end;\r\n");
        if (c.Place == Body)
            implementation += std::string("procedure A") + c.Heading + "\r\n" + block;
        else if (c.Place == Statement)
            implementation += std::string("procedure A") + c.Heading + "\r\nbegin\r\n" + block + "end;\r\n";
        else
            tail = "initialization\r\n" + block;
        TParserFixture f;
        const auto modules = f.ParseModules({{"UAsm", Unit("UAsm", "", implementation, tail)},
                                             {"UDef", def},
                                             {"UOther", other}});
        TSourceModule& u = *Module(modules, "UAsm");
        EXPECT_EQ(TParserFixture::Mark(u, "UDef", true), c.Def);
        EXPECT_EQ(TParserFixture::Mark(u, "UOther", true), c.Other);
    }
}

// Every name of a case label credits its unit, in case statements and in the variant parts of
// records, whatever the label's shape and place. UConsts is used by the labels alone: the selectors
// and tag types come from elsewhere.
TEST(MarkFixtures, CaseLabelsCreditTheUnitsOfTheirNames) {
    const std::string consts = Unit("UConsts", "type\r\n  TCurve = class\r\n  public\r\n    const COORD_A = 2;\r\n"
                                               "    const COORD_B = 3;\r\n    type TInner = class\r\n    public\r\n"
                                               "      const K = 7;\r\n    end;\r\n  end;\r\n"
                                               "  TEnum = (eA, eB, eC);\r\nconst\r\n  K1 = 10;\r\n  CH = 'x';");
    const std::string kinds = Unit("UKinds", "uses UConsts;\r\nfunction GetKind: TEnum;",
                                   "function GetKind: TEnum;\r\nbegin\r\n  Result := eA;\r\nend;");
    enum TPlace { Statement, Variant, InterfaceVariant };
    struct TCase {
        TPlace Place;
        const char* Pascal;
    };
    const TCase cases[] = {
        {Statement, "case N of TCurve.COORD_A: N := 0; end;"},
        {Statement, "case N of 0, TCurve.COORD_A: N := 0; end;"},
        {Statement, "case N of TCurve.COORD_A, 5: N := 0; end;"},
        {Statement, "case N of TCurve.COORD_A..TCurve.COORD_B: N := 0; end;"},
        {Statement, "case N of 0..TCurve.COORD_A: N := 0; end;"},
        {Statement, "case N of 0: N := 0; TCurve.COORD_A: N := 1; else N := 2; end;"},
        {Statement, "case N of UConsts.K1: N := 0; end;"},
        {Statement, "case N of UConsts.TCurve.COORD_A: N := 0; end;"},
        {Statement, "case N of TCurve.TInner.K: N := 0; end;"},
        {Statement, "case GetKind of TEnum.eB: N := 0; end;"},
        {Statement, "case GetKind of TEnum.eB, TEnum.eC: N := 0; end;"},
        {Statement, "case N of Ord(TEnum.eB): N := 0; end;"},
        {Statement, "case N of K1 + 1: N := 0; end;"},
        {Statement, "case N of 2 * K1: N := 0; end;"},
        {Statement, "case C of CH: N := 0; end;"},
        {Statement, "case C of 'a'..CH: N := 0; end;"},
        {Variant, "TV = record case Integer of K1: (A: Integer); 2: (B: Byte); end;"},
        {Variant, "TV = record case Tag: Integer of K1: (A: Integer); 2: (B: Byte); end;"},
        {Variant, "TV = record X: Byte; case Integer of TCurve.COORD_A: (A: Integer); 4: (B: Byte); end;"},
        {Variant, "TV = record case Integer of K1, 2: (A: Integer); 3: (B: Byte); end;"},
        {Variant, "TV = record case Integer of 2, K1: (A: Integer); 3: (B: Byte); end;"},
        {Variant, "TV = record case Integer of K1..12: (A: Integer); end;"},
        {Variant, "TV = record case Integer of K1 + 1: (A: Integer); 3: (B: Byte); end;"},
        {Variant, "TV = record case Integer of Ord(TEnum.eB): (A: Integer); 3: (B: Byte); end;"},
        {Variant, "TV = record case Integer of 2: (A: Integer); K1: (B: Byte); end;"},
        {Variant, "TV = record case Integer of 2: (A: Integer); Ord(CH): (B: Byte); end;"},
        {Variant, "TV = record case Integer of 2: (A: Integer); TCurve.TInner.K: (B: Byte); end;"},
        {Variant, "TV = record case Integer of 0: (case Byte of K1: (A: Integer); 1: (B: Byte)); 1: (C: Word); end;"},
        {Variant, "TV = record case Integer of 0: (case Byte of 1: (A: Integer); 2: (B: Byte)); K1: (C: Word); end;"},
        {Variant, "TV = record case Integer of 0: (A: Integer; case Tag: Byte of UConsts.K1: (B: Byte)); end;"},
        {InterfaceVariant, "TV = record case Integer of K1: (A: Integer); 2: (B: Byte); end;"},
    };
    for (const TCase& c : cases) {
        std::string interfacePart = "procedure Run(N: Integer; C: Char);";
        std::string implementationPart;
        if (c.Place == InterfaceVariant)
            interfacePart = "uses UConsts;\r\ntype\r\n  " + std::string(c.Pascal) + "\r\n" + interfacePart;
        else
            implementationPart = "uses UKinds, UConsts;\r\n";
        if (c.Place == Variant) implementationPart += "type\r\n  " + std::string(c.Pascal) + "\r\n";
        implementationPart += "procedure Run(N: Integer; C: Char);\r\nbegin\r\n";
        if (c.Place == Statement) implementationPart += "  " + std::string(c.Pascal) + "\r\n";
        implementationPart += "end;";
        const std::string user = Unit("UUser", interfacePart, implementationPart);
        SCOPED_TRACE(user);
        TSystemFixture f;
        try {
            const auto modules = f.ParseModules({{"UUser", user}, {"UConsts", consts}, {"UKinds", kinds}});
            TSourceModule& u = *Module(modules, "UUser");
            if (c.Place == InterfaceVariant)
                EXPECT_EQ(TParserFixture::Mark(u, "UConsts"), 1);
            else
                EXPECT_EQ(TParserFixture::Mark(u, "UConsts", true), 2);
        } catch (const EOwnHandledError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// An enumeration value in an index is read, also where the indexed name is written: on the left of
// an assignment, as a var argument, as a with target. UA declares the values, UH the indexed names.
TEST(MarkFixtures, EnumerationValuesInIndexesOfWrittenNames) {
    const std::string ua = Unit("UA", "type\r\n  TEnum = (eA, eB, eC, eD);");
    const std::string uh = Unit(
        "UH",
        "uses UA;\r\ntype\r\n  TSelX = TEnum;\r\n  TRecH = record\r\n    F: Byte;\r\n  end;\r\n"
        "  TObjH = class\r\n  private\r\n    function GetItem(I: TSelX): Byte;\r\n"
        "    procedure SetItem(I: TSelX; V: Byte);\r\n  public\r\n"
        "    property Items[I: TSelX]: Byte read GetItem write SetItem;\r\n  end;\r\n"
        "var\r\n  ArrH: array[TSelX] of Byte;\r\n  Grid: array[TSelX, TSelX] of Byte;\r\n"
        "  Recs: array[TSelX] of TRecH;\r\n  ObjH: TObjH;\r\n  SelX: TSelX;\r\n  SetH: set of TSelX;\r\n"
        "procedure Take(var B: Byte);\r\nfunction Pick(X: TSelX): TSelX;",
        "function TObjH.GetItem(I: TSelX): Byte;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "procedure TObjH.SetItem(I: TSelX; V: Byte);\r\nbegin\r\nend;\r\n"
        "procedure Take(var B: Byte);\r\nbegin\r\nend;\r\n"
        "function Pick(X: TSelX): TSelX;\r\nbegin\r\n  Result := X;\r\nend;");
    struct TCase {
        const char* Statement;
        TUsesMark UA;
    };
    const TCase cases[] = {
        {"ArrH[eB] := 0;", 2},
        {"ObjH.Items[eB] := 0;", 2},
        {"Grid[SelX][eC] := 0;", 2},
        {"Grid[SelX, eC] := 0;", 2},
        {"Recs[eB].F := 0;", 2},
        {"with Recs[eB] do\r\n    F := 0;", 2},
        {"Inc(ArrH[eB]);", 2},
        {"Take(ArrH[eB]);", 2},
        {"ArrH[eB] := ArrH[eB] + 1;", 2},
        {"ArrH[Pick(eB)] := 0;", 2},
        {"SetH := [eB];", 2},
        {"Include(SetH, eB);", 2},
        {"ArrH[SelX] := 0;", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Statement);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UB", Unit("UB", "procedure Run;",
                        std::string("uses UA, UH;\r\nprocedure Run;\r\nbegin\r\n  ") + c.Statement + "\r\nend;")},
            {"UA", ua},
            {"UH", uh},
        });
        TSourceModule& u = *Module(modules, "UB");
        EXPECT_EQ(TParserFixture::Mark(u, "UA", true), c.UA);
        EXPECT_EQ(TParserFixture::Mark(u, "UH", true), 2);
    }
}

// The interface of a method resolution clause is a type name read where the clause stands: the unit
// of the declaration found is needed, in the interface when the class is declared there, also when
// the class's list names the interface through another unit's alias.
TEST(MarkFixtures, MethodResolutionClausesCreditTheInterfacesUnit) {
    const std::string ua = Unit("UA", "type\r\n  IFoo = interface\r\n    procedure Bar;\r\n    function Get: Integer;\r\n"
                                      "  end;");
    const std::string ub = Unit("UB", "uses UA;\r\ntype\r\n  IFooB = IFoo;");
    const std::string uc = Unit("UC", "uses UA;\r\ntype\r\n  IFoo = UA.IFoo;");
    struct TCase {
        bool InInterface;  // where the class is declared
        const char* Uses;
        const char* Listed;  // the interface in the class's list
        const char* Clause;
        TUsesMark UA, UB, UC;  // -1: not used
    };
    const TCase cases[] = {
        {true, "UA, UB", "IFooB", "procedure IFoo.Bar = Baz;", 1, 1, -1},
        {true, "UA, UB", "IFooB", "function IFoo.Get = MyGet;", 1, 1, -1},
        {true, "UB, UA", "IFooB", "function IFoo.Get = MyGet;", 1, 1, -1},
        {false, "UA, UB", "IFooB", "procedure IFoo.Bar = Baz;", 2, 2, -1},
        {true, "UA", "IFoo", "procedure IFoo.Bar = Baz;", 1, -1, -1},
        // UC's IFoo, the later one, is the name found.
        {true, "UA, UC", "IFoo", "procedure IFoo.Bar = Baz;", 0, -1, 1},
    };
    for (const TCase& c : cases) {
        const std::string type = std::string("type\r\n  TC = class(TInterfacedObject, ") + c.Listed + ")\r\n    " +
                                 c.Clause + "\r\n    procedure Baz;\r\n    function MyGet: Integer;\r\n  end;";
        const std::string uses = std::string("uses ") + c.Uses + ";\r\n";
        const std::string bodies = "procedure TC.Baz;\r\nbegin\r\nend;\r\nfunction TC.MyGet: Integer;\r\nbegin\r\n"
                                   "  Result := 0;\r\nend;";
        const std::string user = c.InInterface ? Unit("UUser", uses + type, bodies)
                                               : Unit("UUser", uses, type + "\r\n" + bodies);
        SCOPED_TRACE(user);
        TParserFixture f;
        const auto modules = f.ParseModules({{"UUser", user}, {"UA", ua}, {"UB", ub}, {"UC", uc}});
        TSourceModule& u = *Module(modules, "UUser");
        EXPECT_EQ(TParserFixture::Mark(u, "UA"), c.UA);
        EXPECT_EQ(TParserFixture::Mark(u, "UB"), c.UB);
        EXPECT_EQ(TParserFixture::Mark(u, "UC"), c.UC);
        // The clause links the implementing method to the interface's, through the alias too.
        const bool function = std::string_view(c.Clause).starts_with("function");
        TAbsElement* method = nullptr;
        TPascalElements& methods = *f.Context.Table(function ? csMethodFunctions : csMethodProcedures);
        methods.ResetFind();
        ASSERT_TRUE(methods.FindNext(function ? "MyGet" : "Baz", method));
        const TAbsSubProg* implemented =
            function ? static_cast<TPascalClassFunction*>(method)->ImplementedMethod
                     : static_cast<TPascalClassProcedure*>(method)->ImplementedMethod;
        ASSERT_NE(implemented, nullptr);
        EXPECT_EQ(implemented->Name, function ? "Get" : "Bar");
    }
}

// A declaration hides its namesakes where it is in scope: the variable of an exception handler in the
// handler's statement, a generic parameter in its type (also in the bodies of the type's methods) or
// its method. UA declares the namesakes (a variable V1, a type TOrd); the program builds without it.
TEST(MarkFixtures, DeclarationsHideTheUnitsNamesakes) {
    const std::string ua = Unit("UA", "type\r\n  TOrd = (oA, oB);\r\n  TBase = class\r\n  end;\r\nvar\r\n  V1: Integer;");
    const std::string ue = Unit("UE", "type\r\n  EFoo = class\r\n    procedure Extra;\r\n  end;",
                                "procedure EFoo.Extra;\r\nbegin\r\nend;");
    struct TCase {
        const char* Interface;  // after "uses UA, UE;"
        const char* Implementation;
        TUsesMark UA, UE;
    };
    const TCase cases[] = {
        // Exception handlers.
        {"", "procedure Run;\r\nbegin\r\n  try\r\n  except\r\n    on V1: EFoo do\r\n      V1.Extra;\r\n  end;\r\nend;", 0, 2},
        {"", "procedure Run;\r\nbegin\r\n  try\r\n  except\r\n    on V1: EFoo do begin\r\n      V1.Free;\r\n      raise V1;\r\n"
             "    end;\r\n    else\r\n      Exit;\r\n  end;\r\nend;", 0, 2},
        {"", "procedure Run;\r\nbegin\r\n  try\r\n  except\r\n    on E: EFoo do E.Extra;\r\n    on V1: TBase do ;\r\n  end;\r\nend;", 2, 2},
        {"", "procedure Run;\r\nbegin\r\n  try\r\n  except\r\n    on V1: EFoo do ;\r\n  end;\r\n  V1 := 1;\r\nend;", 2, 2},
        {"", "procedure Run;\r\nbegin\r\n  try\r\n  except\r\n    on EFoo do V1 := 1;\r\n  end;\r\nend;", 2, 2},
        // Generic parameters.
        {"type\r\n  TG<TOrd> = record\r\n    F: TOrd;\r\n  end;", "", 0, 0},
        {"type\r\n  II<TOrd> = interface\r\n    function Get: TOrd;\r\n  end;", "", 0, 0},
        {"type\r\n  TP<TOrd> = function(X: TOrd): TOrd;\r\n  TA<TOrd> = array of TOrd;\r\n"
         "  TR<TOrd> = reference to function: TOrd;", "", 0, 0},
        {"type\r\n  TC<TOrd> = class\r\n    F: TOrd;\r\n    function Get: TOrd;\r\n  end;",
         "function TC<TOrd>.Get: TOrd;\r\nvar\r\n  X: TOrd;\r\nbegin\r\n  X := Default(TOrd);\r\n"
         "  if SizeOf(TOrd) > 0 then X := F;\r\n  Result := X;\r\nend;", 0, 0},
        {"type\r\n  TM = class\r\n    function Conv<TOrd>(X: TOrd): TOrd;\r\n  end;",
         "function TM.Conv<TOrd>(X: TOrd): TOrd;\r\nvar\r\n  Y: TOrd;\r\nbegin\r\n  Y := X;\r\n  Result := Y;\r\nend;", 0, 0},
        {"type\r\n  TC<TOrd> = class\r\n  type\r\n    TInner = record\r\n      F: TOrd;\r\n    end;\r\n"
         "  var\r\n    G: TInner;\r\n  end;", "", 0, 0},
        {"", "type\r\n  TC<TOrd> = class\r\n    procedure Put(X: TOrd);\r\n  end;\r\n"
             "procedure TC<TOrd>.Put(X: TOrd);\r\nvar\r\n  Y: TOrd;\r\nbegin\r\n  Y := X;\r\nend;", 0, 0},
        // Outside the declaration the unit's namesake is found again.
        {"type\r\n  TG<TOrd> = record\r\n    F: TOrd;\r\n  end;\r\n  TH = record\r\n    G: TOrd;\r\n  end;", "", 1, 0},
        {"type\r\n  TC<TOrd> = class\r\n    function Get: TOrd;\r\n  end;",
         "function TC<TOrd>.Get: TOrd;\r\nbegin\r\nend;\r\nprocedure Other;\r\nvar\r\n  X: TOrd;\r\nbegin\r\nend;", 2, 0},
        // A constraint is a reference.
        {"type\r\n  TG<T: TBase> = class\r\n    F: T;\r\n  end;", "", 1, 0},
    };
    for (const TCase& c : cases) {
        const std::string user = Unit("UUser", std::string("uses UA, UE;\r\n") + c.Interface, c.Implementation);
        SCOPED_TRACE(user);
        TParserFixture f;
        const auto modules = f.ParseModules({{"UUser", user}, {"UA", ua}, {"UE", ue}});
        TSourceModule& u = *Module(modules, "UUser");
        EXPECT_EQ(TParserFixture::Mark(u, "UA"), c.UA);
        EXPECT_EQ(TParserFixture::Mark(u, "UE"), c.UE);
    }
}

// A record without a type name is a type of its own: inside with, its fields hide the units' namesakes,
// for a variable, a local, a field, a typed constant, array elements and variant parts alike. UA
// declares V1 and V2; UX has no source.
TEST(MarkFixtures, FieldsOfRecordsWithoutTypeNameHideTheUnitsNamesakesInWith) {
    const std::string ua = Unit("UA", "var\r\n  V1, V2: Integer;");
    const std::string run = "procedure Run;\r\nvar\r\n  SelX: Integer;\r\n";
    struct TCase {
        const char* Interface;  // after "uses UA, UX;"
        const char* Locals;
        const char* Body;
        TUsesMark UA;
    };
    const TCase cases[] = {
        {"var\r\n  RZ: record V1: Integer; end;", "", "with RZ do SelX := V1", 0},
        {"var\r\n  RZ: packed record W: Byte; V1: Integer; end;", "", "with RZ do SelX := V1", 0},
        {"", "  RZ: record V1: Integer; end;\r\n", "with RZ do SelX := V1", 0},
        {"const\r\n  RZ: record V1: Integer; end = (V1: 1);", "", "with RZ do SelX := V1", 0},
        {"var\r\n  RZ: record Inner: record V1: Integer; end; end;", "", "with RZ.Inner do SelX := V1", 0},
        {"var\r\n  RZ: record Inner: record V1: Integer; end; end;", "", "with RZ, Inner do SelX := V1", 0},
        {"type\r\n  TR = record Inner: record V1: Integer; end; end;\r\nvar\r\n  RZ: TR;", "",
         "with RZ.Inner do SelX := V1", 0},
        {"var\r\n  RZ: record case Integer of 0: (V1: Integer); 1: (W: Word); end;", "", "with RZ do SelX := V1", 0},
        {"var\r\n  RZ: record case V1: Integer of 0: (W: Word); end;", "", "with RZ do SelX := V1", 0},
        {"type\r\n  TObj = class\r\n    R: record V1: Integer; end;\r\n  end;\r\nvar\r\n  Obj: TObj;", "",
         "with Obj.R do SelX := V1", 0},
        {"type\r\n  TA = record W: Integer; end;\r\nvar\r\n  A: TA;\r\n  RZ: record V1: Integer; end;", "",
         "with A, RZ do SelX := V1 + W", 0},
        {"var\r\n  AR: array[0..1] of record V1: Integer; end;", "", "with AR[0] do SelX := V1", 0},
        // A variant part's fields have their types, also in a group.
        {"type\r\n  TP = record V1: Integer; end;\r\nvar\r\n  RZ: record case Integer of 0: (P: TP); end;", "",
         "with RZ.P do SelX := V1", 0},
        {"type\r\n  TP = record V1: Integer; end;\r\n  TR = record case Integer of 0: (W: Word; P, Q: TP); end;\r\n"
         "var\r\n  RZ: TR;", "", "with RZ.Q do SelX := V1", 0},
        // A name that is no field is the unit's; so is a field of a type without source.
        {"var\r\n  RZ: record W: Integer; end;", "", "with RZ do SelX := V1", 2},
        {"var\r\n  RZ: record V1: Integer; end;", "", "with RZ do SelX := V1 + V2", 2},
        {"var\r\n  X: TUnknown;", "", "with X do SelX := V1", 2},
    };
    for (const TCase& c : cases) {
        const std::string user = Unit("UUser", std::string("uses UA, UX;\r\n") + c.Interface,
                                      run + c.Locals + "begin\r\n  " + c.Body + ";\r\nend;");
        SCOPED_TRACE(user);
        TParserFixture f;
        const auto modules = f.ParseModules({{"UUser", user}, {"UA", ua}});
        EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UUser"), "UA"), c.UA);
    }
}

}  // namespace

// The branch a compiler takes keeps its uses entries: a directive name followed by a stray
// character, and $IF expressions with groups.
TEST(MarkFixtures, ConditionalBranchesKeepTheirUsesEntries) {
    TParserFixture f(21);
    const auto modules = f.ParseModules({
        {"Main", "program Main;\r\n{$IFDEF NEVER}\r\nuses UOld;\r\n{$ELSE)}\r\nuses UNew, UAsm;\r\n{$ENDIF;}\r\n"
                 "begin\r\n  New;\r\n"
                 "  {$IF DEFINED(CPUX86) OR (DEFINED(CPU386) AND NOT DEFINED(CPU64BITS))}\r\n  Asm32;\r\n"
                 "  {$ELSE}\r\n  New;\r\n  {$IFEND}\r\nend.\r\n"},
        {"UNew", Unit("UNew", "{$IFNDEF NEVER)}\r\nuses UDep;\r\n{$ENDIF}\r\nprocedure New;",
                      "procedure New;\r\nbegin\r\n  {$IF not (Defined(NEVER) and Defined(MSWINDOWS))}\r\n"
                      "  Dep;\r\n  {$IFEND}\r\nend;")},
        {"UAsm", Unit("UAsm", "procedure Asm32;", "procedure Asm32;\r\nbegin\r\nend;")},
        {"UDep", Unit("UDep", "procedure Dep;", "procedure Dep;\r\nbegin\r\nend;")},
        {"UOld", Unit("UOld", "procedure New;", "procedure New;\r\nbegin\r\nend;")},
    }, TModuleFile::Project);
    TSourceModule& main = *Module(modules, "Main");
    EXPECT_EQ(main.InterfaceUses.Count(), 2);
    EXPECT_EQ(TParserFixture::Mark(main, "UNew"), 1);
    EXPECT_EQ(TParserFixture::Mark(main, "UAsm"), 1);
    EXPECT_EQ(TParserFixture::Mark(main, "UOld"), -1);
    EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UNew"), "UDep"), 2);
}

// Comparisons of CompilerVersion and RTLVersion follow the target, after the expressions the project
// lists as true: the branch taken decides which unit is needed.
TEST(MarkFixtures, VersionComparisonsChooseTheBranchByTarget) {
    const struct {
        TTargetVersion target;
        TUsesMark oldMark, midMark, newMark;
        const char* trueExpressions = "";
    } cases[] = {
        {7, 1, 0, 0},
        {13, 0, 1, 0},
        {18, 0, 1, 0},
        {21, 0, 0, 1},
        {13, 0, 0, 1, "RTLVersion >= 24"},
        {21, 1, 0, 0, "CompilerVersion < 18.5"},
    };
    const std::string ut =
        Unit("UT", "uses UOld, UMid, UNew;\r\n{$IF CompilerVersion < 18.5}\r\nconst X = KOld;\r\n"
                   "{$ELSEIF RTLVersion >= 24}\r\nconst X = KNew;\r\n{$ELSE}\r\nconst X = KMid;\r\n{$IFEND}");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " " + c.trueExpressions);
        TParserFixture f(c.target, c.trueExpressions);
        const auto modules = f.ParseModules({{"UT", ut},
                                             {"UOld", Unit("UOld", "const KOld = 1;")},
                                             {"UMid", Unit("UMid", "const KMid = 2;")},
                                             {"UNew", Unit("UNew", "const KNew = 3;")}});
        TSourceModule& u = *Module(modules, "UT");
        EXPECT_EQ(TParserFixture::Mark(u, "UOld"), c.oldMark);
        EXPECT_EQ(TParserFixture::Mark(u, "UMid"), c.midMark);
        EXPECT_EQ(TParserFixture::Mark(u, "UNew"), c.newMark);
    }
}

// A name in a $IF or $ELSEIF expression credits its unit as where the directive stands, whether its
// branch is taken or not; a name a declaration hides there, a conditional symbol and an expression
// that is not read credit nothing. The mark is that of UA's interface entry.
TEST(MarkFixtures, NamesInConditionalExpressions) {
    const struct {
        const char* interfacePart;
        const char* implementationPart;
        TUsesMark mark;
        const char* trueExpressions = "";
    } cases[] = {
        {"uses UA;\r\n{$IF K1 > 2}\r\nconst X = 1;\r\n{$IFEND}", "", 1},
        {"uses UA;\r\n{$IF K1 > 2}\r\nconst X = 1;\r\n{$IFEND}", "", 1, "K1 > 2"},
        {"uses UA;\r\n{$IF False}\r\n{$ELSEIF K1 > 2}\r\nconst X = 1;\r\n{$IFEND}", "", 1},
        {"uses UA;\r\n{$IF True}\r\n{$ELSEIF K1 > 2}\r\n{$IFEND}", "", 0},
        {"uses UA;\r\n{$IFDEF NEVER}\r\n{$IF K1 > 2}\r\n{$IFEND}\r\n{$ENDIF}", "", 0},
        {"uses UA;\r\n{$IF SizeOf(TRecA) = 8}\r\n{$IFEND}", "", 1},
        {"uses UA;\r\n{$IF Declared(NameA)}\r\n{$IFEND}", "", 1},
        {"uses UA;\r\n{$IF UA.K1 > 2}\r\n{$IFEND}", "", 1},
        {"uses UA;\r\n{$IF TC.KC > 2}\r\n{$IFEND}", "", 1},
        {"uses UA;\r\ntype TArr = array[0..{$IF High(TE) = eC} 2 {$ELSE} 3 {$IFEND}] of Byte;", "", 1},
        {"uses UA;\r\nprocedure P(A: Integer{$IF K1 > 2}; B: Integer{$IFEND});",
         "procedure P(A: Integer{$IF K1 > 2}; B: Integer{$IFEND});\r\nbegin\r\nend;", 1},
        {"uses UA;\r\n{$IF Defined(K1) or not Defined(NameA)}\r\n{$IFEND}", "", 0},
        {"uses UA;", "procedure P;\r\nvar I: Integer;\r\nbegin\r\n  I := 1 {$IF K1 > 2} + 1 {$IFEND};\r\nend;", 2},
        {"uses UA;", "var I: Integer;\r\ninitialization\r\n  {$IF K1 > 2}\r\n  I := 1;\r\n  {$IFEND}", 2},
        // The names a declaration hides: a local, a class constant in the class body, the unit's own, a
        // later unit's.
        {"uses UA;", "procedure P;\r\nconst K1 = 1;\r\nbegin\r\n  {$IF K1 > 2}\r\n  {$IFEND}\r\nend;", 0},
        {"uses UA;\r\ntype TFoo = class\r\n  const K1 = 1;\r\n  {$IF K1 > 2}\r\n  {$IFEND}\r\nend;", "", 0},
        {"uses UA;\r\nconst NameA = 1;\r\n{$IF Declared(NameA)}\r\n{$IFEND}", "", 0},
        {"uses UA, UZ;\r\n{$IF K1 > 2}\r\n{$IFEND}", "", 0},
        // A uses clause's units are loaded after the clause: inside or before it only the units of the
        // clauses before it are seen.
        {"uses UA {$IF K1 > 2}, UZ {$IFEND};", "", 0},
        {"uses UA;", "uses UZ {$IF NameA > 2}, UY {$IFEND};", 1},
        {"uses UA;", "{$IF K1 > 2}\r\n{$IFEND}\r\nuses UZ;", 1},
        {"uses UA;", "{$IF K1 > 2}\r\n{$IFEND}\r\nvar I: Integer;", 2},
        {"uses UA;\r\nconst X = 1;\r\n{$IF K1 > 2}\r\n{$IFEND}", "", 1},
    };
    const std::string ua = Unit("UA", "type\r\n  TRecA = record A, B: Integer; end;\r\n  TE = (eA, eB, eC);\r\n"
                                      "  TC = class const KC = 3; end;\r\nconst K1 = 5;\r\nvar NameA: Integer;");
    const std::string uz = Unit("UZ", "const K1 = 7;");
    const std::string uy = Unit("UY", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interfacePart) + " | " + c.implementationPart);
        TParserFixture f(21, c.trueExpressions);
        const std::string ut = Unit("UT", c.interfacePart, c.implementationPart);
        const auto modules = f.ParseModules({{"UT", ut}, {"UA", ua}, {"UZ", uz}, {"UY", uy}});
        EXPECT_EQ(TParserFixture::Mark(*Module(modules, "UT"), "UA"), c.mark);
    }
}
