#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserFixture.h"
#include "PCodElem.h"
#include "PObjPool.h"
#include "support/BUtils.h"

using namespace vordin;
using vordin::test::SyntaxErrorNumber;
using vordin::test::TModuleFile;
using vordin::test::TParserFixture;

namespace {

std::vector<std::string> Names(const TStringList& list) { return list.Texts(); }

std::vector<TUsesMark> Marks(const TDynPointerArray& marks) {
    std::vector<TUsesMark> result;
    for (void* p : marks) result.push_back(reinterpret_cast<TUsesMark>(p));
    return result;
}

TModule* ModuleElement(const TParserFixture& f, int index) {
    return ElementAs<TModule>(f.Context.Table(csModules)->Item(index));
}

}  // namespace

TEST(CodeParser, ProgramUsesClauseWithInFile) {
    TParserFixture f;
    TSourceModule& m = f.AddAndParse("Proj", "program Proj;\r\nuses A, B in 'b.pas', C;\r\nbegin\r\nend.\r\n",
                                     TModuleFile::Project);
    EXPECT_EQ(Names(m.InterfaceUses), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Names(m.InterfaceUsesNames), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Marks(m.InterfaceUsesMarks), (std::vector<TUsesMark>{0, 0, 0}));
    EXPECT_EQ(m.InterfaceUses.Object(0), -1);
    EXPECT_EQ(m.Parser->InterfaceUsesCount, 3);
    EXPECT_EQ(Names(UsesInUnitNames), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Names(UsesInFileNames), (std::vector<std::string>{"b.pas"}));
    EXPECT_TRUE(m.ImplementationUses.Empty());
    EXPECT_TRUE(m.Parser->IsProgram);
}

TEST(CodeParser, UnitUsesClausesOfBothParts) {
    TParserFixture f;
    TSourceModule& a = f.Add("A", "unit A; interface implementation end.");
    TSourceModule& u = f.AddAndParse("U",
                                     "unit U;\r\ninterface\r\nuses A, B;\r\nimplementation\r\nuses C;\r\nend.\r\n");
    EXPECT_EQ(Names(u.InterfaceUses), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(u.ImplementationUses), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Marks(u.ImplementationUsesMarks), (std::vector<TUsesMark>{0}));
    EXPECT_EQ(u.Parser->InterfaceUsesCount, 2);
    // The interface pass gives each entry the index of the module of that name.
    EXPECT_EQ(u.InterfaceUses.Object(0), a.ModuleIndex);
    EXPECT_EQ(u.InterfaceUses.Object(1), -1);
    EXPECT_EQ(u.ImplementationLine, 3);
    EXPECT_FALSE(u.EmptyInterface);
}

TEST(CodeParser, InFileAcceptedOnlyInTheInterfaceUses) {
    TParserFixture f;
    EXPECT_EQ(f.ParseError("U", "unit U; interface uses A in 'a.pas'; implementation end."), "no error");
    EXPECT_EQ(SyntaxErrorNumber(f.ParseError("V", "unit V; interface implementation uses A in 'a.pas'; end.")), 20);
}

TEST(CodeParser, PackageContainsEntriesStartNeeded) {
    TParserFixture f;
    TSourceModule& m = f.AddAndParse(
        "Pk", "package Other;\r\nrequires rtl, vcl;\r\ncontains X in 'x.pas', Y;\r\nend.\r\n", TModuleFile::Package);
    EXPECT_EQ(Names(m.InterfaceUses), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(Marks(m.InterfaceUsesMarks), (std::vector<TUsesMark>{1, 1}));
    EXPECT_EQ(Names(UsesInFileNames), (std::vector<std::string>{"x.pas"}));
    ASSERT_EQ(f.Context.Table(csModules)->Count(), 1);
    EXPECT_EQ(ModuleElement(f, 0)->Name, "Pk");  // the file's name, not the heading's
    EXPECT_EQ(ModuleElement(f, 0)->GetModuleKind(), mkPackage);
    EXPECT_TRUE(m.Parser->IsPackage);
}

TEST(CodeParser, AliasesSelfUseAndDottedNames) {
    {
        TParserFixture f;
        f.AliasNames.Add("wintypes");
        f.AliasTargets.Add("Windows");
        TSourceModule& m = f.AddAndParse("U", "unit U; interface uses WinTypes, Vendor.Lib; implementation end.");
        EXPECT_EQ(Names(m.InterfaceUses), (std::vector<std::string>{"Windows", "Vendor.Lib"}));
        // A unit is itself by its heading's name, whatever the module's name.
        const std::string self = f.ParseError("Self", "unit Self; interface uses A, sELF; implementation end.");
        EXPECT_EQ(SyntaxErrorNumber(self), 16);
        EXPECT_NE(self.find("Syntax error type #16 (sELF) at Self row 1: the unit Self uses itself\r\n"), std::string::npos)
            << self;
        EXPECT_EQ(SyntaxErrorNumber(f.ParseError("Rtti", "unit Lib.Rtti; interface uses Rtti; implementation end.")), 0);
    }
    TParserFixture old(6);
    EXPECT_EQ(SyntaxErrorNumber(old.ParseError("U", "unit U; interface uses Vendor.Lib; implementation end.")), 15);
}

TEST(CodeParser, ModuleHeadingsMakeModuleElements) {
    TParserFixture f;
    f.AddAndParse("P", "program Main(Input, Output);\r\nbegin\r\nend.\r\n", TModuleFile::Project);
    f.AddAndParse("Headless", "uses A;\r\nbegin\r\nend.\r\n", TModuleFile::Project);
    TSourceModule& lib = f.AddAndParse("L", "library Lib;\r\nbegin\r\nend.\r\n", TModuleFile::Project);
    TSourceModule& vendor = f.AddAndParse("Vendor.U", "unit Vendor.Lib.U deprecated 'old' platform;\r\ninterface\r\nimplementation\r\nend.\r\n");
    const TPascalElements& modules = *f.Context.Table(csModules);
    ASSERT_EQ(modules.Count(), 4);
    EXPECT_EQ(ModuleElement(f, 0)->Name, "Main");
    EXPECT_EQ(ModuleElement(f, 0)->GetModuleKind(), mkProgram);
    EXPECT_EQ(ModuleElement(f, 1)->Name, "Headless");
    EXPECT_EQ(ModuleElement(f, 1)->GetModuleKind(), mkProgram);
    EXPECT_EQ(ModuleElement(f, 2)->Name, "Lib");
    EXPECT_EQ(ModuleElement(f, 2)->GetModuleKind(), mkLibrary);
    EXPECT_TRUE(lib.Parser->IsLibrary);
    TModule* unit = ModuleElement(f, 3);
    EXPECT_EQ(unit->Name, "Vendor.Lib.U");
    EXPECT_EQ(unit->GetModuleKind(), mkUnit);
    EXPECT_TRUE(unit->HasDirective(drDeprecated));
    EXPECT_TRUE(unit->HasDirective(drPlatform));
    EXPECT_EQ(unit->StartLocation.Module, 3);
    EXPECT_EQ(vendor.Parser->HeadingName, "Vendor.Lib.U");
}

TEST(CodeParser, ModuleBlocksAndStates) {
    TParserFixture f;
    TSourceModule& p = f.AddAndParse("P", "program P;\r\nprocedure Q; begin end;\r\nbegin\r\n  if A then begin B; end;\r\nend.\r\n",
                                     TModuleFile::Project);
    TSourceModule& u = f.AddAndParse("U",
                                     "unit U;\r\n"
                                     "interface\r\n"
                                     "implementation\r\n"
                                     "procedure Q;\r\n"
                                     "  procedure Inner; begin end;\r\n"
                                     "begin\r\n"
                                     "  case X of 1: begin end; end;\r\n"
                                     "end;\r\n"
                                     "initialization\r\n"
                                     "  try Q; finally end;\r\n"
                                     "finalization\r\n"
                                     "  Q;\r\n"
                                     "end.\r\n");
    const TPascalElements& blocks = *f.Context.Table(csModuleBlocks);
    ASSERT_EQ(blocks.Count(), 3);
    auto* main = ElementAs<TModuleBlock>(blocks.Item(0));
    EXPECT_EQ(main->GetBlockKind(), bkMainBlock);
    EXPECT_EQ(main->BodyStart.Line, 2);
    EXPECT_EQ(main->BodyEnd.Line, 4);
    auto* init = ElementAs<TModuleBlock>(blocks.Item(1));
    auto* fin = ElementAs<TModuleBlock>(blocks.Item(2));
    EXPECT_EQ(init->GetBlockKind(), bkInitialization);
    EXPECT_EQ(init->BodyStart.Line, 8);
    EXPECT_EQ(init->BodyEnd.Line, 10);  // closed by "finalization"
    EXPECT_EQ(fin->GetBlockKind(), bkFinalization);
    EXPECT_EQ(fin->BodyEnd.Line, 12);   // closed at the end of the pass
    // Routine bodies register too: Q with the main block; Inner, Q and the two module blocks.
    EXPECT_EQ(p.RoutineElements.Count, 2);
    ASSERT_EQ(u.RoutineElements.Count, 4);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(u.RoutineStarts[0]), 4);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(u.RoutineStarts[1]), 5);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(u.RoutineEnds[1]), 7);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(u.RoutineStarts[2]), 8);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(u.RoutineEnds[2]), 10);
    EXPECT_EQ(u.Parser->State, psFinalization);
    EXPECT_EQ(u.Parser->Scope, esGlobal);
    EXPECT_EQ(u.Parser->Routines.Count, 0);
}

TEST(CodeParser, RoutineBodiesAreNoModuleBlocks) {
    TParserFixture f;
    TSourceModule& lib = f.AddAndParse("L",
                                       "library L;\r\n"
                                       "uses A;\r\n"
                                       "function F(X: Integer): Integer; stdcall;\r\n"
                                       "var P: procedure;\r\n"
                                       "begin Result := X; end;\r\n"
                                       "procedure G; forward;\r\n"
                                       "procedure G; asm end;\r\n"
                                       "exports F, G;\r\n"
                                       "begin\r\n"
                                       "end.\r\n",
                                       TModuleFile::Project);
    const TPascalElements& blocks = *f.Context.Table(csModuleBlocks);
    ASSERT_EQ(blocks.Count(), 1);
    // A library's block is its main block and references from it count as the main file's.
    EXPECT_EQ(ElementAs<TModuleBlock>(blocks.Item(0))->GetBlockKind(), bkMainBlock);
    EXPECT_EQ(lib.Parser->State, psMainFile);
    EXPECT_EQ(blocks.Item(0)->StartLocation.Line, 8);
    EXPECT_EQ(Names(lib.InterfaceUses), (std::vector<std::string>{"A"}));
}

TEST(CodeParser, UnitBeginBlockIsAnInitialization) {
    TParserFixture f;
    TSourceModule& u = f.AddAndParse("U", "unit U;\r\ninterface\r\nimplementation\r\nbegin\r\n  X;\r\nend.\r\n");
    const TPascalElements& blocks = *f.Context.Table(csModuleBlocks);
    ASSERT_EQ(blocks.Count(), 1);
    EXPECT_EQ(ElementAs<TModuleBlock>(blocks.Item(0))->GetBlockKind(), bkInitialization);
    EXPECT_EQ(u.Parser->State, psInitialization);
}

TEST(CodeParser, EmptyInterfaceAndTypeSections) {
    TParserFixture f;
    TSourceModule& e = f.AddAndParse("E", "unit E;\r\ninterface\r\nimplementation\r\nend.\r\n");
    EXPECT_TRUE(e.EmptyInterface);
    // Classes, interfaces and procedural types in a type section do not open blocks or sections.
    f.AddAndParse("T",
                  "unit T;\r\n"
                  "interface\r\n"
                  "type\r\n"
                  "  TFwd = class;\r\n"
                  "  TRef = class of TFwd;\r\n"
                  "  IFoo = interface ['{0}'] procedure Go; end;\r\n"
                  "  TFwd = class(TObject) procedure Go; virtual; end;\r\n"
                  "  TShort = class(TFwd);\r\n"
                  "  TProc = procedure(const A: Integer) of object;\r\n"
                  "  TRec = packed record A: Integer; case B: Byte of 0: (C: Integer); end;\r\n"
                  "procedure Go;\r\n"
                  "implementation\r\n"
                  "type TLocal = record X: Integer; end;\r\n"
                  "procedure Go; begin end;\r\n"
                  "procedure TFwd.Go; var P: procedure; begin end;\r\n"
                  "initialization\r\n"
                  "  Go;\r\n"
                  "end.\r\n");
    const TPascalElements& blocks = *f.Context.Table(csModuleBlocks);
    ASSERT_EQ(blocks.Count(), 1);
    EXPECT_EQ(blocks.Item(0)->StartLocation.Line, 15);
}

TEST(CodeParser, ProgressCoversEveryLineOnce) {
    TParserFixture f;
    f.AddAndParse("U", "unit U;\r\ninterface\r\nconst A = 1;\r\nimplementation\r\nvar B: Integer;\r\nend.\r\n");
    int sum = 0;
    for (const auto& [current, add] : f.Progress) sum += add;
    ASSERT_FALSE(f.Progress.empty());
    EXPECT_EQ(sum, f.Progress.back().first);
    EXPECT_EQ(f.Progress.back().first, 6);  // the last line, not the position after it
}

// Broken sources and the number of the syntax error they raise.
struct TBrokenCase {
    const char* Text;
    TModuleFile Kind;
    int Target;
    int Number;
};

class BrokenSource : public ::testing::TestWithParam<TBrokenCase> {};

TEST_P(BrokenSource, RaisesItsSyntaxError) {
    const TBrokenCase& c = GetParam();
    TParserFixture f(c.Target);
    const std::string message = f.ParseError("M", c.Text, c.Kind);
    EXPECT_EQ(SyntaxErrorNumber(message), c.Number) << c.Text << "\n" << message;
}

constexpr TModuleFile U = TModuleFile::Unit, Prj = TModuleFile::Project, Pkg = TModuleFile::Package;

INSTANTIATE_TEST_SUITE_P(
    CodeParser, BrokenSource,
    ::testing::Values(
        TBrokenCase{"package P; contains A; end.", Pkg, 21, 0},
        TBrokenCase{"program P; uses A.B; begin end.", Prj, 6, 15},
        TBrokenCase{"program P.Q; begin end.", Prj, 6, 4},  // the header pass checks the target first
        TBrokenCase{"unit P; begin end.", Pkg, 21, 11},
        TBrokenCase{"begin end.", U, 21, 12},
        TBrokenCase{"program P; asm end.", Prj, 8, 13},
        TBrokenCase{"program P; asm end.", Prj, 7, 0},
        TBrokenCase{"unit M; interface uses ; implementation end.", U, 21, 17},
        TBrokenCase{"unit M; interface uses A in 'a.pas' B; implementation end.", U, 21, 19},
        TBrokenCase{"program P; uses A begin end.", Prj, 21, 21},
        TBrokenCase{"unit M; interface uses A B; implementation end.", U, 21, 22},
        TBrokenCase{"unit M; interface uses A 5; implementation end.", U, 21, 23},
        TBrokenCase{"unit M; interface uses A in 'a.pas' 1; implementation end.", U, 21, 19},
        TBrokenCase{"library L.M; begin end.", Prj, 6, 4},
        TBrokenCase{"library L begin end.", Prj, 21, 6},
        TBrokenCase{"program P x; begin end.", Prj, 21, 176},
        TBrokenCase{"program P(Input, Output", Prj, 21, 175},
        TBrokenCase{"program P", Prj, 21, 177},
        TBrokenCase{"unit M x; interface implementation end.", U, 21, 249},
        TBrokenCase{"unit M; interface implementation class operator Add(A, B: T): T; end.", U, 9, 5},
        // Allowed from target 10, but an operator needs its class.
        TBrokenCase{"unit M; interface implementation class operator Add(A, B: T): T; begin end; end.", U, 10, 179}));

// Errors of the interface pass alone (the header pass would stop earlier).
TEST(CodeParser, InterfacePassErrors) {
    struct TCase {
        const char* Text;
        bool Project;
        int Target;
        int Number;
    };
    const TCase cases[] = {
        {"begin end.", false, 21, 14},
        {"program P.Q; begin end.", true, 6, 174},
        {"library L.M; begin end.", true, 6, 159},
        {"unit U.V; interface implementation end.", false, 6, 248},
    };
    for (const TCase& c : cases) {
        TParserFixture f(c.Target);
        TSourceModule& m = f.Add("M", c.Text, c.Project ? TModuleFile::Project : TModuleFile::Unit);
        std::string text;
        m.SourceLines.SaveToText(text);
        std::string message;
        try {
            m.Parser->ParseInterface(text, m.ModuleIndex, false, c.Project);
        } catch (const EOwnHandledError& e) {
            message = e.what();
        }
        EXPECT_EQ(SyntaxErrorNumber(message), c.Number) << c.Text;
    }
}

TEST(CodeParser, ImplementationHeaderPassOfAProjectFile) {
    TParserFixture f;
    TSourceModule& m = f.Add("P", "program P; begin end.", TModuleFile::Project);
    std::string text;
    m.SourceLines.SaveToText(text);
    try {
        m.Parser->ReadUsesClauses(text, m.ModuleIndex, false, false, true);
        FAIL();
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(SyntaxErrorNumber(e.what()), 10);
    }
}

TEST(CodeParser, MissingImplementation) {
    TParserFixture f;
    EXPECT_EQ(f.ParseError("NoImpl", "unit NoImpl; interface uses A; end."), "Implementation expected at NoImpl row 1");
}

TEST(CodeParser, SyntaxErrorMessageFormat) {
    TParserFixture f;
    const std::string message =
        f.ParseError("Broken", "unit Broken;\r\n{ note }\r\ninterface\r\nuses A B;\r\nimplementation\r\nend.\r\n");
    EXPECT_EQ(message,
              "Syntax error type #22 (B) at Broken row 4\r\n\r\n"
              "Format: ANSI\r\n"
              "Compiler: " + GetCompilerVersionName(21) + "\r\n"
              "Token: 1\r\n\r\n"
              "...\r\n"
              "1     unit Broken;\r\n"
              "2      \r\n"  // the comment became one blank
              "3     interface\r\n"
              "4     uses A B;\r\n"
              "...");
}

TEST(CodeParser, SyntaxErrorAtEndOfInputShowsTheLastLine) {
    TParserFixture f;
    std::string text;
    for (int i = 0; i < 14; ++i) text += "\r\n";
    text = "program P\r\n" + text;  // the heading never ends
    const std::string message = f.ParseError("P", text, TModuleFile::Project);
    EXPECT_EQ(SyntaxErrorNumber(message), 177);
    EXPECT_NE(message.find(") at P row 15: unexpected end of the file\r\n"), std::string::npos) << message;
    EXPECT_NE(message.find("\r\n5     \r\n"), std::string::npos);  // eleven lines: 5 to 15
    EXPECT_EQ(message.find("\r\n4     "), std::string::npos);
    EXPECT_TRUE(message.ends_with("15    \r\n..."));
}

// An error in a used unit's uses clause names that unit and its row, not the main file.
TEST(CodeParser, HeaderPassErrorNamesItsOwnModule) {
    TParserFixture f;
    f.AddAndParse("Main", "program Main;\r\nuses Lib;\r\nbegin\r\nend.\r\n", TModuleFile::Project);
    const std::string message =
        f.ParseError("Lib", "unit Lib;\r\n\r\n\r\ninterface\r\nuses A B;\r\nimplementation\r\nend.\r\n");
    EXPECT_EQ(message.substr(0, message.find("\r\n")), "Syntax error type #22 (B) at Lib row 5");
    EXPECT_NE(message.find("5     uses A B;\r\n..."), std::string::npos);
}

TEST(CodeParser, EveryNumberHasOneTableEntry) {
    const std::vector<int> neverRaised = {18, 32, 54, 56, 61, 63, 75, 192};
    int last = 0, count = 0;
    for (const TSyntaxErrorInfo& e : SyntaxErrorTable()) {
        EXPECT_GT(e.Number, last);
        last = e.Number;
        ++count;
        EXPECT_NE(std::string(e.Condition), "");
    }
    EXPECT_EQ(last, LastSyntaxError);
    EXPECT_EQ(count, LastSyntaxError - static_cast<int>(neverRaised.size()));
    for (int n : neverRaised) EXPECT_EQ(FindSyntaxError(n), nullptr) << n;
    ASSERT_NE(FindSyntaxError(257), nullptr);
    EXPECT_STREQ(FindSyntaxError(257)->Construct, "var sections");
}

TEST(CodeParser, RoutineFramesStopAtTheirLimit) {
    TParserFixture f;
    TSourceModule& m = f.AddAndParse("U", "unit U; interface implementation end.");
    TCodeParser& p = *m.Parser;
    std::vector<std::unique_ptr<TPascalProcedure>> routines;
    for (int i = 0; i < MaxOpenRoutines; ++i) {
        routines.push_back(std::make_unique<TPascalProcedure>("R", esGlobal, p.GetLocation()));
        p.OpenRoutine(routines.back().get());
    }
    EXPECT_EQ(p.Routines.Count, MaxOpenRoutines);
    EXPECT_EQ(routines[1]->EnclosingRoutine, routines[0].get());
    TPascalProcedure extra("X", esGlobal, p.GetLocation());
    try {
        p.OpenRoutine(&extra);
        FAIL();
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(std::string(e.what()), "Nesting deeper than 256 levels at U row 1");
    }
    EXPECT_EQ(p.Routines.Count, MaxOpenRoutines);
    while (p.Routines.Count > 0) p.CloseRoutine();
    EXPECT_EQ(p.Scope, esGlobal);
}

TEST(CodeParser, ThreadvarInsideARoutine) {
    TParserFixture f;
    TSourceModule& m = f.AddAndParse("U", "unit U;\r\ninterface\r\nimplementation\r\nthreadvar X: Integer;\r\nend.\r\n");
    TCodeParser& p = *m.Parser;
    TPascalProcedure routine("R", esGlobal, p.GetLocation());
    p.OpenRoutine(&routine);
    std::string text;
    m.SourceLines.SaveToText(text);
    try {
        p.ParseImplementation(text, m.ModuleIndex);
        FAIL();
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(SyntaxErrorNumber(e.what()), 257);
    }
    p.CloseRoutine();
}

TEST(CodeParser, FunctionFramesDeclareResult) {
    for (int target : {0, 21}) {
        TParserFixture f(target);
        TSourceModule& m = f.AddAndParse("U", "unit U; interface implementation end.");
        TCodeParser& p = *m.Parser;
        TPascalFunction fn("F", esGlobal, p.GetLocation());
        fn.ResultTypeKind = tkInteger;
        p.OpenRoutine(&fn);
        TCurrentSubProg* frame = p.CurrentFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(p.Scope, esLocal);
        if (target == 0) {
            EXPECT_EQ(frame->Variables.Count, 0);
        } else {
            ASSERT_EQ(frame->Variables.Count, 1);
            auto* result = static_cast<TPascalVariable*>(frame->Variables[0]);
            EXPECT_EQ(result->Name, "Result");
            EXPECT_TRUE(result->IsPredefined());
            EXPECT_EQ(result->TypeKind, tkInteger);
            EXPECT_EQ(result->EnclosingRoutine, &fn);
        }
        p.CloseRoutine();
    }
}

TEST(CodeParser, ForwardTypesLeftOpen) {
    TParserFixture f;
    TSourceModule& m = f.AddAndParse("U", "unit U; interface implementation end.");
    TCodeParser& p = *m.Parser;
    p.CheckForwardDeclarations();  // nothing pending
    f.Context.Table(csTypes)->Add(TakeType("TDone", p.GetLocation(), esGlobal, tkClass));
    f.Context.Table(csTypes)->Add(TakeType("TOpen", p.GetLocation(), esGlobal, tkClassForward));
    f.Context.Table(csTypes)->Add(TakeType("IOpen", p.GetLocation(), esGlobal, tkInterfaceForward));
    p.CheckForwardDeclarations();  // the counts decide, not the table
    p.PendingInterfaces = 1;
    EXPECT_THROW(
        try { p.CheckForwardDeclarations(); } catch (const EOwnHandledError& e) {
            EXPECT_EQ(std::string(e.what()), "InterfaceForwardError IOpen at U row 1");
            throw;
        },
        EOwnHandledError);
    p.PendingClasses = 1;
    EXPECT_THROW(
        try { p.CheckForwardDeclarations(); } catch (const EOwnHandledError& e) {
            EXPECT_EQ(std::string(e.what()), "ClassForwardError TOpen at U row 1");
            throw;
        },
        EOwnHandledError);
}

// Very long units and deeply nested blocks are walked by loops, not by recursion.
TEST(CodeParser, LongAndDeepSourcesDoNotExhaustTheStack) {
    TParserFixture f;
    std::string text = "unit Big;\r\ninterface\r\nimplementation\r\n";
    for (int i = 0; i < 20000; ++i) text += "procedure P" + std::to_string(i) + "; begin X; end;\r\n";
    text += "procedure Deep;\r\n";
    for (int i = 0; i < 200; ++i) text += "  procedure N" + std::to_string(i) + ";\r\n";
    for (int i = 0; i < 200; ++i) text += "  begin end;\r\n";
    text += "begin\r\nend;\r\ninitialization\r\n";
    for (int i = 0; i < 200; ++i) text += "begin if X then\r\n";
    for (int i = 0; i < 200; ++i) text += "end;\r\n";
    text += "end.\r\n";
    TSourceModule& m = f.AddAndParse("Big", text);
    EXPECT_EQ(f.Context.Table(csModuleBlocks)->Count(), 1);
    EXPECT_EQ(m.Parser->Routines.Count, 0);
    EXPECT_EQ(m.Parser->State, psInitialization);
}

// Nesting beyond the limits ends the run with a message instead of exhausting the stack.
TEST(CodeParser, NestingBeyondTheLimitsEndsTheRun) {
    std::string routines = "unit R;\r\ninterface\r\nimplementation\r\n";
    for (int i = 0; i < 5000; ++i) routines += "procedure N" + std::to_string(i) + ";\r\n";
    TParserFixture f;
    EXPECT_EQ(f.ParseError("R", routines).rfind("Nesting deeper than 256 levels at R row", 0), 0u);
    std::string blocks = "unit B;\r\ninterface\r\nimplementation\r\ninitialization\r\n";
    for (int i = 0; i < 100000; ++i) blocks += "begin\r\n";
    for (int i = 0; i < 100000; ++i) blocks += "end;\r\n";
    blocks += "end.\r\n";
    TParserFixture g;
    EXPECT_EQ(g.ParseError("B", blocks).rfind("Statement nesting deeper than 512 levels at B row", 0), 0u);
}
