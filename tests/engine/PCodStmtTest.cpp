// Statements: decision points, control-structure records and detail lists (with report details),
// Exit values, statement calls, with targets and the syntax errors of statements.
#include <gtest/gtest.h>

#include <string>

#include "ParserFixture.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// A unit whose implementation holds the routine text.
std::string Unit(std::string_view implementation) {
    return "unit U;\r\ninterface\r\nimplementation\r\n" + std::string(implementation) + "\r\nend.\r\n";
}

// Parses the unit with report details on.
TSourceModule& ParseWithDetails(TParserFixture& f, std::string_view text) {
    TSourceModule& m = f.Add("U", text);
    m.Parser->SetReportDetails(true);
    f.Parse(m);
    return m;
}

TAbsSubProg* Routine(const TParserFixture& f, std::string_view name) {
    for (int slot : {csProcedures, csFunctions}) {
        const TPascalElements& table = *f.Context.Table(slot);
        for (int i = 0; i < table.Count(); ++i)
            if (FastSameText(table.Item(i)->Name, name)) return ElementAs<TAbsSubProg>(table.Item(i));
    }
    return nullptr;
}

int Count(const TParserFixture& f, int slot) {
    if (const TSourceLocationArray* list = f.Context.Locations(slot)) return list->Count;
    return f.Context.Objects(slot)->Count();
}

TEST(Statements, DecisionPoints) {
    struct Case {
        const char* Body;
        int Count;
    };
    const Case cases[] = {
        {"if A then ;", 1},
        {"if A and B then X := 1 else X := 2;", 2},
        {"case N of 1: X := 1; 2: X := 2; 3: X := 3; else X := 0; end;", 3},
        {"case N of 1, 2: X := 1; end;", 3},
        {"for N := 1 to 10 do X := N;", 1},
        {"while A or B do X := 1;", 2},
        {"repeat X := 1 until A;", 1},
        {"try X := 1; except X := 2; end;", 0},
        {"goto 10; 10: X := 1;", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        TParserFixture f;
        f.AddAndParse("U", Unit(std::string("procedure P;\r\nlabel 10;\r\nvar A, B: Boolean; N, X: Integer;\r\n"
                                            "begin\r\n  ") + c.Body + "\r\nend;"));
        EXPECT_EQ(Routine(f, "P")->DecisionCount, c.Count);
    }
}

TEST(Statements, StructureRecordsAndDetailsOnlyWithReportDetails) {
    const std::string text = Unit("procedure P;\r\nvar A: Boolean; N, X: Integer;\r\nbegin\r\n"
                                  "  if A then ;\r\n"
                                  "  case N of\r\n    1: if A then X := 1;\r\n    2: ;\r\n  end;\r\n"
                                  "  for N := 1 to 2 do ;\r\n"
                                  "  while A do ;\r\n"
                                  "  repeat until A;\r\n"
                                  "  try\r\n    raise EFoo.Create;\r\n    X := 1;\r\n  except\r\n"
                                  "    on E: EFoo do ;\r\n    on EBar do X := 2;\r\n  end;\r\n"
                                  "  begin end;\r\n"
                                  "  if A then Exit;\r\n"
                                  "  Exit;\r\n"
                                  "  raise EFoo.Create;\r\n"
                                  "end;");
    TParserFixture f;
    ParseWithDetails(f, text);
    EXPECT_EQ(Count(f, csIfStructures), 3);
    EXPECT_EQ(Count(f, csExits), 1);  // the Exit outside the if
    EXPECT_EQ(Count(f, csCaseStructures), 1);
    EXPECT_EQ(Count(f, csForStructures), 1);
    EXPECT_EQ(Count(f, csWhileStructures), 1);
    EXPECT_EQ(Count(f, csRepeatStructures), 1);
    EXPECT_EQ(Count(f, csTryStructures), 1);
    EXPECT_EQ(Count(f, csEmptyBranches), 1);
    EXPECT_EQ(Count(f, csEmptyForBodies), 1);
    EXPECT_EQ(Count(f, csEmptyWhileBodies), 1);
    EXPECT_EQ(Count(f, csEmptyRepeats), 1);
    EXPECT_EQ(Count(f, csEmptyWithBodies), 1);  // the empty exception handler
    EXPECT_EQ(Count(f, csEmptyBlocks), 1);
    // The raise in the middle of the try block stays; the one before "end" is removed again.
    EXPECT_EQ(Count(f, csRaises), 1);
    ASSERT_EQ(f.Context.Strings(csRaiseNames)->Count(), 2);
    EXPECT_EQ((*f.Context.Strings(csRaiseNames))[0], "EFoo;U;16");

    const auto* caseRecord = f.Context.Objects(csCaseStructures)->At<TCaseStructure>(0);
    ASSERT_EQ(caseRecord->Labels.size(), 2u);
    EXPECT_EQ(caseRecord->Labels[0]->Empty, 0);
    EXPECT_EQ(caseRecord->Labels[1]->Empty, 1);
    const auto* innerIf = f.Context.Objects(csIfStructures)->At<TIfStructure>(1);
    EXPECT_EQ(f.Context.Objects(csIfStructures)->At<TIfStructure>(0)->Parent, nullptr);
    EXPECT_EQ(innerIf->Parent, caseRecord);
    EXPECT_FALSE(IsNullLocation(innerIf->End));
    const auto* tryRecord = f.Context.Objects(csTryStructures)->At<TTryStructure>(0);
    EXPECT_FALSE(IsNullLocation(tryRecord->ExceptAt));
    EXPECT_TRUE(IsNullLocation(tryRecord->FinallyAt));
    ASSERT_EQ(tryRecord->ExceptionNames.Count(), 2);
    EXPECT_EQ(tryRecord->ExceptionNames[0], "EBar");
    const auto* forRecord = f.Context.Objects(csForStructures)->At<TForStructure>(0);
    ASSERT_NE(forRecord->ControlVariable, nullptr);
    EXPECT_TRUE(forRecord->ControlVariable->HasAttribute(eaForVariable));

    TParserFixture quiet;
    quiet.AddAndParse("U", text);
    for (int slot : {csIfStructures, csCaseStructures, csTryStructures, csEmptyBranches, csRaises})
        EXPECT_EQ(Count(quiet, slot), 0) << slot;
    EXPECT_EQ(Routine(quiet, "P")->DecisionCount, Routine(f, "P")->DecisionCount);
}

TEST(Statements, ExitValuesAndStatementCalls) {
    const std::string text = Unit("function F: Integer;\r\nbegin\r\n  Exit(1);\r\nend;\r\n"
                                  "procedure P;\r\nbegin\r\n  F;\r\n  if F = 1 then ;\r\nend;");
    TParserFixture f(15);
    f.AddAndParse("U", text);
    auto* function = ElementAs<TAbsPascalFunction>(Routine(f, "F"));
    EXPECT_EQ(function->ResultAssignments.Count(), 1);
    EXPECT_EQ(function->StatementCalls.Count(), 1);
    EXPECT_TRUE(function->HasAttribute(eaResultUsed));
    TParserFixture older(14);
    older.AddAndParse("U", text);
    EXPECT_EQ(ElementAs<TAbsPascalFunction>(Routine(older, "F"))->ResultAssignments.Count(), 0);
}

TEST(Statements, WithTargetsArePoppedAfterTheBody) {
    TParserFixture f;
    TSourceModule& m = f.AddAndParse(
        "U", Unit("type TR = record A: Integer; end;\r\nvar R, S: TR;\r\nprocedure P;\r\nbegin\r\n"
                  "  with R, S do\r\n    with R do A := 1;\r\n  A := 2;\r\nend;"));
    EXPECT_TRUE(m.Parser->WithTargets.Empty());
    EXPECT_EQ(m.Parser->WithDepth, 0);
}

TEST(Statements, AnonymousMethodBodiesAreStatements) {
    TParserFixture f(15);
    f.AddAndParse("U", Unit("procedure Run(const Proc: TProc);\r\nbegin\r\nend;\r\n"
                            "procedure Helper;\r\nbegin\r\nend;\r\n"
                            "procedure P;\r\nbegin\r\n  Run(procedure begin Helper; end);\r\n"
                            "  Run(procedure\r\n    var N: Integer;\r\n    begin\r\n      if N = 0 then Helper;\r\n"
                            "    end);\r\nend;"));
    EXPECT_EQ(Routine(f, "Helper")->GetReferenceCount(), 2);
}

TEST(Statements, SyntaxErrors) {
    struct Case {
        const char* Body;
        int Number;
        TTargetVersion Target = 21;
    };
    const Case cases[] = {
        {"except", 222},
        {"X := 1; finally", 222},
        {"until A;", 223},
        {"asm end;", 224, 14},
        {"inline($90);", 225, 5},
        {"Run(function: Integer begin end);", 116, 14},
        {"function", 226, 14},
        {"procedure", 227, 14},
        {"type", 228},
        {":= 1;", 229},
        {"X = 1;", 230},
        {"var ;", 230},
        {"const = 1;", 230},
        {"const C: Integer;", 107},
        {"var V;", 253},
        {"var V := ;", 255},
        {"var V: Integer := ;", 255},
        {"begin var V := end;", 255},
        {"var V, W := 1;", 251},
        {"for var I to 3 do ;", 253},
        {"for var I, J := 1 to 3 do ;", 251},
        {"for 1 := 1 to 2 do ;", 220},
        {"case X of 1 (: X := 1; end;", 84},
        {"case X of begin: ; end;", 85},
        {"case X of 1 := ; end;", 86},
        {"try X := 1; except on 1 do ; end;", 165},
        {"try X := 1; except on E: Exception ; end;", 164},
        {"goto begin;", 140},
        {"goto 'x';", 141},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        TParserFixture f(c.Target);
        EXPECT_EQ(SyntaxErrorNumber(f.ParseError("U", Unit(std::string("procedure P;\r\nvar A: Boolean; X: Integer;\r\n"
                                                                        "begin\r\n  ") + c.Body + "\r\nend;"))),
                  c.Number);
    }
    // 221 is raised only where the try records are made.
    const std::string unended = "unit U;\r\ninterface\r\nimplementation\r\ninitialization\r\n  try\r\n    X := 1;\r\n";
    TParserFixture quiet;
    EXPECT_EQ(quiet.ParseError("U", unended), "Unexpected end of the file at U row 6: \"end.\" expected");
    TParserFixture detailed;
    TSourceModule& m = detailed.Add("U", unended);
    m.Parser->SetReportDetails(true);
    try {
        detailed.Parse(m);
        ADD_FAILURE() << "no error";
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(SyntaxErrorNumber(e.what()), 221);
    }
    TParserFixture caseEnd;
    EXPECT_EQ(SyntaxErrorNumber(caseEnd.ParseError("U", "unit U;\r\ninterface\r\nimplementation\r\ninitialization\r\n"
                                                        "  case X of 1")),
              87);
}

}  // namespace
