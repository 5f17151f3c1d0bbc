// Names whose declarations span scopes, the innermost first: a routine nested in another is seen only
// there and in the routines nested in it; an override of an overloaded method keeps its siblings; an
// object goes to an overload of its class's ancestor before one of an interface it implements; a name
// declared inside a with statement hides the target's members; a unit name before a dot comes before
// another used unit's global and System's name of that name, and a name of the module's own scopes hides
// a unit name it spells or starts. Each overload's result (EBX or EBY) has its helper's Hx in UHelp or
// URival, which are listed in both orders, so only the unit of the declaration the compiler reads is
// needed.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin::test;

namespace {

const std::string HelpUnit = HxHelperUnit("UHelp", "", {"EBX"});
const std::string RivalUnit = HxHelperUnit("URival", "", {"EBY"});

std::string TypesUnit(std::string_view interface, std::string_view implementation) {
    return LongStringUnit("UTypes", "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n" + std::string(interface),
                          implementation);
}

// Nested routines -------------------------------------------------------------------------------------

// UTypes declares F(Int64) with the overload directive and G(Int64) without; the nested namesakes take an
// Integer and give EBY.
TEST(ScopeSpan, ARoutineNestedInAnotherIsSeenOnlyThere) {
    const std::string types = TypesUnit(
        "function F(X: Int64): EBX; overload;\r\nfunction G(X: Int64): EBX;",
        "function F(X: Int64): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function G(X: Int64): EBX;\r\nbegin\r\n  Result := nil;\r\nend;");
    auto nested = [](std::string_view name, std::string_view directive) {
        return "  function " + std::string(name) + "(X: Integer): EBY;" + std::string(directive) +
               "\r\n  begin\r\n    Result := nil;\r\n  end;\r\n";
    };
    const std::string run = "procedure R;\r\nvar\r\n  I, J: Integer;\r\n";
    for (const char* name : {"F", "G"}) {
        const std::string n(name), call = "  J := " + n + "(I).Hx;\r\n";
        struct TCase {
            std::string Body;
            int Mark = 2, Rival = 0;
        };
        const TCase cases[] = {
            // In a sibling routine, a method of a class, a routine nested in a sibling.
            {"procedure Q;\r\n" + nested(n, "") + "begin\r\n  " + n + "(1);\r\nend;\r\n" + run + "begin\r\n  I := 1;\r\n" +
             call + "end;"},
            {"type\r\n  TU = class\r\n    procedure M;\r\n  end;\r\nprocedure TU.M;\r\n" + nested(n, "") +
             "begin\r\nend;\r\n" + run + "begin\r\n  I := 1;\r\n" + call + "end;"},
            {"procedure Q;\r\nvar\r\n  I, J: Integer;\r\n  procedure A;\r\n" + nested(n, "") +
             "  begin\r\n  end;\r\n  procedure B;\r\n  begin\r\n  " + call + "  end;\r\nbegin\r\n  I := 1;\r\n" + call +
             "end;"},
            // In the calling routine and in the routine around it: the nested one, which without the
            // directive hides the unit's.
            {run + nested(n, "") + "begin\r\n  I := 1;\r\n" + call + "end;", 0, 2},
            {"procedure Q;\r\nvar\r\n  I, J: Integer;\r\n" + nested(n, "") + "  procedure B;\r\n  begin\r\n  " + call +
             "  end;\r\nbegin\r\n  I := 1;\r\nend;",
             0, 2},
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Body);
            ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, c.Body, c.Mark, c.Rival);
        }
    }
    // A nested overload beside the unit's: the arguments choose.
    for (const auto& [argument, mark, rivalMark] : {std::tuple{"I", 0, 2}, std::tuple{"K", 2, 0}}) {
        const std::string body = "procedure R;\r\nvar\r\n  I, J: Integer;\r\n  K: Int64;\r\n" + nested("F", " overload;") +
                                 "begin\r\n  I := 1;\r\n  K := 1;\r\n  J := F(" + argument + ").Hx;\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, mark, rivalMark);
    }
}

// Overrides -------------------------------------------------------------------------------------------

TEST(ScopeSpan, AnOverrideOfAnOverloadedMethodHidesNoSibling) {
    const std::string types = TypesUnit(
        "  TBase = class\r\n    function M(X: Integer): EBY; overload; virtual;\r\n"
        "    function M(const S: string): EBX; overload;\r\n  end;\r\n",
        "function TBase.M(X: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TBase.M(const S: string): EBX;\r\nbegin\r\n  Result := nil;\r\nend;");
    const TRivalCase uses[] = {
        {"J := MO.M('a').Hx;"}, {"J := MO.M(1).Hx;", 0, 2}, {"J := TBase(MO).M('a').Hx;"},
        {"J := MO.Twice('a').Hx;"}, {"J := MO.Twice(1).Hx;", 0, 2},
    };
    for (const char* directives : {"override;", "override; overload;", "reintroduce; overload;"}) {
        // Twice: a method of the descendant that calls M through Self.
        const std::string declarations =
            "type\r\n  TDesc = class(TBase)\r\n    function M(X: Integer): EBY; " + std::string(directives) +
            "\r\n    function Twice(const S: string): EBX; overload;\r\n    function Twice(X: Integer): EBY; overload;\r\n"
            "  end;\r\nfunction TDesc.M(X: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
            "function TDesc.Twice(const S: string): EBX;\r\nbegin\r\n  Result := M(S);\r\n  if M(S).Hx = 0 then\r\n"
            "    Result := Self.M(S);\r\nend;\r\n"
            "function TDesc.Twice(X: Integer): EBY;\r\nbegin\r\n  Result := M(X);\r\nend;\r\n";
        for (const TRivalCase& c : uses) {
            const std::string body = declarations + "procedure Run;\r\nvar\r\n  MO: TDesc;\r\n  J: Integer;\r\nbegin\r\n"
                                                    "  MO := nil;\r\n  " + c.Body + "\r\nend;";
            SCOPED_TRACE(body);
            // The descendant's Twice(string) reads UHelp's Hx itself.
            ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, 2, c.Rival);
        }
        // Without the method that names Hx: only the call chooses.
        for (const TRivalCase& c : uses) {
            if (std::string_view(c.Body).find("Twice") != std::string_view::npos) continue;
            const std::string body = "type\r\n  TDesc = class(TBase)\r\n    function M(X: Integer): EBY; " +
                                     std::string(directives) +
                                     "\r\n  end;\r\nfunction TDesc.M(X: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\n"
                                     "end;\r\nprocedure Run;\r\nvar\r\n  MO: TDesc;\r\n  J: Integer;\r\nbegin\r\n"
                                     "  MO := nil;\r\n  " + c.Body + "\r\nend;";
            SCOPED_TRACE(body);
            ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, c.Mark, c.Rival);
        }
    }
}

// Objects among interface and class overloads --------------------------------------------------------

TEST(ScopeSpan, AnObjectTakesItsAncestorsOverloadBeforeAnInterfaces) {
    const std::string types = TypesUnit(
        "  IIn = interface\r\n    procedure Z;\r\n  end;\r\n  IIn2 = interface(IIn)\r\n  end;\r\n"
        "  TImpl = class(TInterfacedObject, IIn)\r\n    procedure Z;\r\n  end;\r\n"
        "  TMid = class(TInterfacedObject)\r\n  end;\r\n  TLeaf = class(TMid, IIn2)\r\n    procedure Z;\r\n  end;\r\n"
        "function F(const X: IIn): EBY; overload;\r\nfunction F(X: TObject): EBX; overload;\r\n"
        "function G(X: TMid): EBX; overload;\r\nfunction G(const X: IIn): EBY; overload;",
        "procedure TImpl.Z;\r\nbegin\r\nend;\r\nprocedure TLeaf.Z;\r\nbegin\r\nend;\r\n"
        "function F(const X: IIn): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function F(X: TObject): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function G(X: TMid): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function G(const X: IIn): EBY;\r\nbegin\r\n  Result := nil;\r\nend;");
    const TRivalCase cases[] = {
        {"J := F(O).Hx;"}, {"J := F(L).Hx;"}, {"J := G(L).Hx;"}, {"J := F(TImpl.Create).Hx;"},
        {"J := F(II).Hx;", 0, 2}, {"J := F(IIn(O)).Hx;", 0, 2}, {"J := G(II).Hx;", 0, 2},
    };
    for (const TRivalCase& c : cases) {
        const std::string body = "procedure Run;\r\nvar\r\n  O: TImpl;\r\n  L: TLeaf;\r\n  II: IIn;\r\n  J: Integer;\r\n"
                                 "begin\r\n  O := nil;\r\n  L := nil;\r\n  " + std::string(c.Body) + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, c.Mark, c.Rival);
    }
}

// Names declared inside with -------------------------------------------------------------------------

TEST(ScopeSpan, ANameDeclaredInsideWithHidesTheTargetsMember) {
    const std::string types = TypesUnit("  TWR = record\r\n    NX: EBY;\r\n  end;\r\nvar\r\n  WRY: TWR;\r\n  ArrX: array of EBX;",
                                        "");
    const TRivalCase cases[] = {
        {"with WRY do\r\n    try\r\n      J := 0;\r\n    except\r\n      on NX: EBX do J := NX.Hx;\r\n    end;"},
        {"with WRY do\r\n  begin\r\n    var NX: EBX := nil;\r\n    J := NX.Hx;\r\n  end;"},
        {"with WRY do\r\n  begin\r\n    var NX := EBX.Create;\r\n    J := NX.Hx;\r\n  end;"},
        {"with WRY do\r\n    for var NX in ArrX do\r\n      J := NX.Hx;"},
        // The target's member where nothing inside declares the name, or where it was declared before
        // the target.
        {"with WRY do\r\n    J := NX.Hx;", 0, 2},
        {"with WRY do\r\n    try\r\n      J := 0;\r\n    except\r\n      on E: EBX do J := NX.Hx;\r\n    end;", 0, 2},
        {"with WRY do\r\n    J := NX.Hx;", 0, 2, "  NX: EBX;\r\n"},
        {"begin\r\n    var NX: EBX := nil;\r\n    with WRY do\r\n      J := NX.Hx;\r\n  end;", 0, 2},
        {"try\r\n    J := 0;\r\n  except\r\n    on NX: EBX do\r\n      with WRY do J := NX.Hx;\r\n  end;", 0, 2},
        {"with WRY do\r\n  begin\r\n    var NX: EBX := nil;\r\n    with WRY do\r\n      J := NX.Hx;\r\n  end;", 0, 2},
    };
    for (const TRivalCase& c : cases) {
        const std::string body = "procedure Run;\r\nvar\r\n" + std::string(c.Declarations) +
                                 "  J: Integer;\r\nbegin\r\n  " + c.Body + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, c.Mark, c.Rival);
    }
}

// Dotted unit names ----------------------------------------------------------------------------------

// Lib.UA declares NX of type EBY; the field, local, parameter or global Lib of UTypes' type TLibRec
// has Lib.UA.NX of type EBX.
TEST(ScopeSpan, ANameInScopeHidesTheUnitNameItStarts) {
    const std::string types =
        TypesUnit("  TUA = record\r\n    NX: EBX;\r\n  end;\r\n  TLibRec = record\r\n    UA: TUA;\r\n  end;\r\n"
                  "  TWL = record\r\n    Lib: TLibRec;\r\n  end;\r\nvar\r\n  WL: TWL;",
                  "");
    const std::string lib = LongStringUnit("Lib.UA", "uses UTypes;\r\nvar\r\n  NX: EBY;", "");
    const std::string read = "J := Lib.UA.NX.Hx;";
    struct TCase {
        std::string Body;
        bool UnitRead;
    };
    const TCase cases[] = {
        {"procedure Run;\r\nvar\r\n  J: Integer;\r\nbegin\r\n  with WL do\r\n    " + read + "\r\nend;", false},
        {"procedure Run;\r\nvar\r\n  Lib: TLibRec;\r\n  J: Integer;\r\nbegin\r\n  " + read + "\r\nend;", false},
        {"procedure Run(const Lib: TLibRec);\r\nvar\r\n  J: Integer;\r\nbegin\r\n  " + read + "\r\nend;", false},
        {"var\r\n  Lib: TLibRec;\r\nprocedure Run;\r\nvar\r\n  J: Integer;\r\nbegin\r\n  " + read + "\r\nend;", false},
        {"type\r\n  TU = class\r\n    Lib: TLibRec;\r\n    procedure Go;\r\n  end;\r\nprocedure TU.Go;\r\nvar\r\n"
         "  J: Integer;\r\nbegin\r\n  " + read + "\r\nend;",
         false},
        {"procedure Run;\r\nvar\r\n  J: Integer;\r\nbegin\r\n  " + read + "\r\nend;", true},
        {"procedure Run;\r\nvar\r\n  Lib: TLibRec;\r\n  J: Integer;\r\nbegin\r\n  J := Lib.UA.NX.Hx + UTypes.WL.Lib.UA.NX.Hx;"
         "\r\nend;",
         false},
    };
    for (const TCase& c : cases)
        for (const bool rivalFirst : {true, false}) {
            SCOPED_TRACE(c.Body + (rivalFirst ? "\nURival first" : "\nUHelp first"));
            TSystemFixture f(21);
            const std::string uses =
                rivalFirst ? "uses UTypes, URival, UHelp, Lib.UA;\r\n" : "uses UTypes, UHelp, URival, Lib.UA;\r\n";
            const auto modules = f.ParseModules({{"UUse", LongStringUnit("UUse", "", uses + c.Body)},
                                                 {"UTypes", types},
                                                 {"UHelp", HelpUnit},
                                                 {"URival", RivalUnit},
                                                 {"Lib.UA", lib}});
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp", true), c.UnitRead ? 0 : 2) << "UHelp";
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival", true), c.UnitRead ? 2 : 0) << "URival";
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "Lib.UA", true), c.UnitRead ? 2 : 0) << "Lib.UA";
        }
}

// Unit names before the globals of the used units -----------------------------------------------------

// Unit UQ declares NX of type EBX; UG declares a global UQ (and UTypes a with target's field, a record
// type and an exception class) whose NX is an EBY. UQ.NX is UQ's wherever UG's global stands in the uses
// clause, UG's without unit UQ, and the nearest declaration's where the module's own scopes declare UQ
// before it: a local, a parameter, a with target's field, a field of Self, a routine nested in the
// routine, a field of the class a helper helps, a class variable of the class around the method's, an
// exception handler's variable, the module's own global.
TEST(ScopeSpan, AUnitNameComesBeforeAnotherUnitsGlobalOfThatName) {
    const std::string types = TypesUnit(
        "  TQRec = record\r\n    NX: EBY;\r\n  end;\r\n  TWQ = record\r\n    UQ: TQRec;\r\n  end;\r\n"
        "  EQ = class(TObject)\r\n    NX: EBY;\r\n  end;\r\nvar\r\n  WQ: TWQ;",
        "");
    const std::string unit = LongStringUnit("UQ", "uses UTypes;\r\nvar\r\n  NX: EBX;", "");
    const std::string global = LongStringUnit("UG", "uses UTypes;\r\nvar\r\n  UQ: TQRec;", "");
    enum TRead { Unit, Global, Own };
    struct TCase {
        std::string Code;  // {U}: the uses clause
        TRead Read;
        bool Program = false;
    };
    const std::string run = "{U}procedure Run;\r\nvar\r\n  J: Integer;\r\nbegin\r\n  ";
    const TCase cases[] = {
        {run + "J := UQ.NX.Hx;\r\nend;", Unit},
        {run + "if UQ.NX.Hx > 0 then\r\n    J := 1 + UQ.NX.Hx;\r\nend;", Unit},
        {run + "UQ.NX.Hx;\r\nend;", Unit},
        {run + "J := UQ.NX.Hx;\r\nend;\r\nvar\r\n  UQ: TQRec;", Unit},  // declared after the read
        {"{U}var\r\n  J: Integer;\r\nbegin\r\n  J := UQ.NX.Hx;\r\nend.", Unit, true},
        {run + "with WQ do\r\n    J := UQ.NX.Hx;\r\nend;", Own},
        {"{U}procedure Run;\r\nvar\r\n  UQ: TQRec;\r\n  J: Integer;\r\nbegin\r\n  J := UQ.NX.Hx;\r\nend;", Own},
        {"{U}procedure Run(const UQ: TQRec);\r\nvar\r\n  J: Integer;\r\nbegin\r\n  J := UQ.NX.Hx;\r\nend;", Own},
        {"{U}type\r\n  TU = class\r\n    UQ: TQRec;\r\n    procedure Go;\r\n  end;\r\nprocedure TU.Go;\r\nvar\r\n"
         "  J: Integer;\r\nbegin\r\n  J := UQ.NX.Hx;\r\nend;",
         Own},
        {"{U}procedure Run;\r\nvar\r\n  J: Integer;\r\n  function UQ: TQRec;\r\n  begin\r\n  end;\r\nbegin\r\n"
         "  J := UQ.NX.Hx;\r\nend;",
         Own},
        {"{U}type\r\n  TU = class\r\n    UQ: TQRec;\r\n  end;\r\n  TUH = class helper for TU\r\n    procedure Go;\r\n"
         "  end;\r\nprocedure TUH.Go;\r\nvar\r\n  J: Integer;\r\nbegin\r\n  J := UQ.NX.Hx;\r\nend;",
         Own},
        {"{U}type\r\n  TOuter = class\r\n    class var UQ: TQRec;\r\n    type\r\n      TIn = class\r\n"
         "        procedure Go;\r\n      end;\r\n  end;\r\nprocedure TOuter.TIn.Go;\r\nvar\r\n  J: Integer;\r\nbegin\r\n"
         "  J := UQ.NX.Hx;\r\nend;",
         Own},
        {run + "with WQ do\r\n    try\r\n      J := 0;\r\n    except\r\n      on UQ: EQ do\r\n"
               "        J := UQ.NX.Hx;\r\n    end;\r\nend;",
         Own},
        {"{U}var\r\n  UQ: TQRec;\r\n" + run.substr(3) + "J := UQ.NX.Hx;\r\nend;", Own},
        {"{U}var\r\n  UQ: TQRec;\r\n  J: Integer;\r\nbegin\r\n  J := UQ.NX.Hx;\r\nend.", Own, true},
    };
    // The uses clause: UG before UQ, after it, alone (without unit UQ) and UQ without UG.
    const char* const orders[] = {"UG, UQ", "UQ, UG", "UG", "UQ"};
    for (const TCase& c : cases)
        for (const char* order : orders)
            for (const bool rivalFirst : {true, false}) {
                const std::string uses =
                    std::string(rivalFirst ? "uses UTypes, URival, UHelp, " : "uses UTypes, UHelp, URival, ") + order +
                    ";\r\n";
                std::string code = c.Code;
                code.replace(code.find("{U}"), 3, uses);
                const std::string user =
                    c.Program ? "{$H+}program P;\r\n" + code + "\r\n" : LongStringUnit("UUse", "", code);
                SCOPED_TRACE(user);
                const bool hasUnit = std::string_view(order).find("UQ") != std::string_view::npos;
                const bool hasGlobal = std::string_view(order).find("UG") != std::string_view::npos;
                // Without unit UQ, UG's global is the name the module's own scopes leave to the units.
                const TRead read = c.Read == Unit && !hasUnit ? Global : c.Read;
                if (read == Global && !hasGlobal) continue;  // UQ named nowhere
                TSystemFixture f(21);
                const auto modules = f.ParseModules({{c.Program ? "P" : "UUse", user},
                                                     {"UTypes", types},
                                                     {"UHelp", HelpUnit},
                                                     {"URival", RivalUnit},
                                                     {"UQ", unit},
                                                     {"UG", global}},
                                                    c.Program ? TModuleFile::Project : TModuleFile::Unit);
                const bool implementation = !c.Program;
                const int used = c.Program ? 1 : 2;
                const auto mark = [&](std::string_view name) {
                    return TParserFixture::Mark(*modules.front(), name, implementation);
                };
                EXPECT_EQ(mark("UHelp"), read == Unit ? used : 0) << "UHelp";
                EXPECT_EQ(mark("URival"), read == Unit ? 0 : used) << "URival";
                EXPECT_EQ(mark("UQ"), !hasUnit ? -1 : read == Unit ? used : 0) << "UQ";
                EXPECT_EQ(mark("UG"), !hasGlobal ? -1 : read == Global ? used : 0) << "UG";
            }
}

// The same where the name is a constant an interface needs, a type and an asm operand: UQ declares the
// constant K and the type TQ, UG a global record UQ with a field K and a class UQ with a nested type TQ.
TEST(ScopeSpan, AUnitNameBeforeAnotherUnitsGlobalInDeclarationsAndAsm) {
    const std::string unit = LongStringUnit("UQ", "const\r\n  K = 3;\r\ntype\r\n  TQ = Integer;", "");
    const std::string global = LongStringUnit(
        "UG", "type\r\n  TGR = record\r\n    K: Integer;\r\n  end;\r\nvar\r\n  UQ: TGR;\r\n", "");
    const std::string nested =
        LongStringUnit("UG", "type\r\n  UQ = class\r\n    type\r\n      TQ = string;\r\n  end;", "");
    struct TCase {
        const char* Interface;
        const char* Implementation;
        int Mark;  // UQ's
        bool Nested = false;  // UG declares the class UQ
    };
    const TCase cases[] = {
        {"type\r\n  TArr = array[0..UQ.K] of Byte;", "", 1},
        {"const\r\n  KQ = UQ.K + 1;", "", 1},
        {"var\r\n  V: UQ.TQ;", "", 1, true},
        {"", "procedure Run;\r\nvar\r\n  V: UQ.TQ;\r\nbegin\r\n  V := 1;\r\nend;", 2, true},
        {"", "procedure Run; assembler;\r\nasm\r\n  mov eax, UQ.K\r\nend;", 2},
    };
    for (const TCase& c : cases)
        for (const char* order : {"UG, UQ", "UQ, UG"}) {
            const std::string user =
                LongStringUnit("UUse", "uses " + std::string(order) + ";\r\n" + c.Interface, c.Implementation);
            SCOPED_TRACE(user);
            TSystemFixture f(21);
            const auto modules = f.ParseModules({{"UUse", user}, {"UQ", unit}, {"UG", c.Nested ? nested : global}});
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UQ"), c.Mark) << "UQ";
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UG"), 0) << "UG";
        }
}

// Units named like System's names -----------------------------------------------------------------

// Names of System's: types, a routine, a constant, a variable.
const char* const SystemNames[] = {"Integer", "Pointer", "TObject", "HResult", "Length", "MaxInt", "ExitCode"};

// The rival UG's declaration of name: a helper for System's type, or a class of that name; its NX, N.NX,
// F's result and P^ are EBY's.
std::string SystemNameRival(std::string_view name) {
    const std::string n(name);
    const bool type = n == "Integer" || n == "Pointer" || n == "TObject" || n == "HResult";
    const std::string kind = !type ? "class" : n == "TObject" ? "class helper for TObject" : "record helper for " + n;
    return LongStringUnit("UG",
                          "uses UTypes;\r\ntype\r\n  " + (type ? std::string("TGH") : n) + " = " + kind +
                              "\r\n  public\r\n    class var NX: EBY;\r\n    class var N: TYN;\r\n"
                              "    class var P: PEBY;\r\n    class function F(A: Integer): EBY; static;\r\n  end;",
                          "class function " + (type ? std::string("TGH") : n) +
                              ".F(A: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\nend;");
}

// Unit X, named like a System name, declares NX, N.NX, F's result and P^ of type EBX; UG declares the
// same members of EBY in a helper for System's X or a class X. X.NX is unit X's wherever the dotted name
// stands, UG's without unit X, and the nearest declaration's where the module's own scopes declare X
// before it.
TEST(ScopeSpan, AUnitNamedLikeASystemNameComesBeforeIt) {
    const std::string types = TypesUnit(
        "  PEBX = ^EBX;\r\n  PEBY = ^EBY;\r\n  TXN = record\r\n    NX: EBX;\r\n  end;\r\n"
        "  TYN = record\r\n    NX: EBY;\r\n  end;",
        "");
    enum TRead { Unit, Global, Own };
    struct TCase {
        std::string Code;  // {U}: the uses clause; {X}: the unit's name
        TRead Read;
        bool Program = false;
    };
    const std::string run = "{U}procedure Run;\r\nvar\r\n  J: Integer;\r\nbegin\r\n  ";
    const TCase cases[] = {
        {run + "J := {X}.NX.Hx;\r\nend;", Unit},
        {run + "J := {X}.N.NX.Hx;\r\nend;", Unit},
        {run + "J := {X}.F(1).Hx;\r\nend;", Unit},
        {run + "J := {X}.P^.Hx;\r\nend;", Unit},
        {run + "with {X}.N do\r\n    J := NX.Hx;\r\nend;", Unit},
        {run + "J := {X}.NX.Hx;\r\nend;\r\nvar\r\n  {X}: TYN;", Unit},  // declared after the read
        {"{U}var\r\n  J: Integer;\r\nbegin\r\n  J := {X}.N.NX.Hx;\r\nend.", Unit, true},
        {"{U}procedure Run;\r\nvar\r\n  {X}: TYN;\r\n  J: Integer;\r\nbegin\r\n  J := {X}.NX.Hx;\r\nend;", Own},
        {"{U}procedure Run(const {X}: TYN);\r\nvar\r\n  J: Integer;\r\nbegin\r\n  J := {X}.NX.Hx;\r\nend;", Own},
        {"{U}var\r\n  {X}: TYN;\r\n" + run.substr(3) + "J := {X}.NX.Hx;\r\nend;", Own},
    };
    for (const char* name : SystemNames) {
        const std::string unit = LongStringUnit(
            name,
            "uses UTypes;\r\nvar\r\n  NX: EBX;\r\n  N: TXN;\r\n  P: PEBX;\r\nfunction F(A: Integer): EBX;",
            "function F(A: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;");
        const std::string rival = SystemNameRival(name);
        const std::string x(name);
        // The uses clause: UG before X, after it, alone (without unit X) and X without UG.
        const std::string orders[] = {"UG, " + x, x + ", UG", "UG", x};
        for (const TCase& c : cases)
            for (const std::string& order : orders)
                for (const bool rivalFirst : {true, false}) {
                    const std::string uses =
                        std::string(rivalFirst ? "uses UTypes, URival, UHelp, " : "uses UTypes, UHelp, URival, ") +
                        order + ";\r\n";
                    std::string code = c.Code;
                    code.replace(code.find("{U}"), 3, uses);
                    for (std::size_t at; (at = code.find("{X}")) != std::string::npos;) code.replace(at, 3, x);
                    const std::string user =
                        c.Program ? "{$H+}program P;\r\n" + code + "\r\n" : LongStringUnit("UUse", "", code);
                    SCOPED_TRACE(user);
                    const bool hasUnit = order != "UG";
                    const bool hasGlobal = order != x;
                    const TRead read = c.Read == Unit && !hasUnit ? Global : c.Read;
                    if (read == Global && !hasGlobal) continue;  // X names System's only
                    TSystemFixture f(21);
                    const auto modules = f.ParseModules({{c.Program ? "P" : "UUse", user},
                                                         {"UTypes", types},
                                                         {"UHelp", HelpUnit},
                                                         {"URival", RivalUnit},
                                                         {name, unit},
                                                         {"UG", rival}},
                                                        c.Program ? TModuleFile::Project : TModuleFile::Unit);
                    const int used = c.Program ? 1 : 2;
                    const auto mark = [&](std::string_view module) {
                        return TParserFixture::Mark(*modules.front(), module, !c.Program);
                    };
                    EXPECT_EQ(mark("UHelp"), read == Unit ? used : 0) << "UHelp";
                    EXPECT_EQ(mark("URival"), read == Unit ? 0 : used) << "URival";
                    EXPECT_EQ(mark(name), !hasUnit ? -1 : read == Unit ? used : 0) << name;
                    EXPECT_EQ(mark("UG"), !hasGlobal ? -1 : read == Global ? used : 0) << "UG";
                }
    }
}

// The same where the dotted name is a constant or a type an interface needs ($IF, an attribute, a type
// argument), a local's type and an asm operand: unit X declares K, TQ and the attribute TA; UG a class X
// with the same nested names, listed before X and after it, or not at all (System's X beside it).
TEST(ScopeSpan, AUnitNamedLikeASystemNameInDeclarationsAndAsm) {
    const std::string types = TypesUnit("  TBox<T> = record\r\n    Item: T;\r\n  end;", "");
    struct TCase {
        const char* Interface;
        const char* Implementation;
        int Mark;  // X's
    };
    const TCase cases[] = {
        {"type\r\n  TArr = array[0..{X}.K] of Byte;", "", 1},
        {"const\r\n  KQ = {X}.K + 1;", "", 1},
        {"{$IF {X}.K > 0}\r\nconst\r\n  KI = 1;\r\n{$IFEND}", "", 1},
        {"var\r\n  V: {X}.TQ;", "", 1},
        {"type\r\n  TB = TBox<{X}.TQ>;", "", 1},
        {"type\r\n  [{X}.TA]\r\n  TC = class\r\n  end;", "", 1},
        {"", "procedure Run;\r\nvar\r\n  V: {X}.TQ;\r\nbegin\r\n  V := nil;\r\nend;", 2},
        {"", "procedure Run; assembler;\r\nasm\r\n  mov eax, {X}.K\r\nend;", 2},
    };
    const std::string nested =
        "  public\r\n    const\r\n      K = 3;\r\n    type\r\n      TQ = string;\r\n"
        "      TA = class(TCustomAttribute)\r\n      end;\r\n  end;";
    for (const char* name : SystemNames) {
        const std::string x(name);
        const std::string unit = LongStringUnit(
            name, "uses UTypes;\r\nconst\r\n  K = 3;\r\ntype\r\n  TQ = EBX;\r\n  TA = class(TCustomAttribute)\r\n"
                  "  end;", "");
        const std::string rival = LongStringUnit("UG", "type\r\n  " + x + " = class\r\n" + nested, "");
        for (const TCase& c : cases)
            for (const std::string& order : {"UG, " + x, x + ", UG", x}) {
                std::string interface = "uses UTypes, " + order + ";\r\n" + c.Interface;
                std::string implementation = c.Implementation;
                for (std::string* text : {&interface, &implementation})
                    for (std::size_t at; (at = text->find("{X}")) != std::string::npos;) text->replace(at, 3, x);
                const std::string user = LongStringUnit("UUse", interface, implementation);
                SCOPED_TRACE(user);
                TSystemFixture f(21);
                const auto modules =
                    f.ParseModules({{"UUse", user}, {"UTypes", types}, {name, unit}, {"UG", rival}});
                EXPECT_EQ(TParserFixture::Mark(*modules.front(), name), c.Mark) << name;
                EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UG"), order == x ? -1 : 0) << "UG";
            }
    }
}

// Not followed by a dot the name is System's beside a unit of that name: a helper for System's type (of
// the value's type: Integer for Length, MaxInt and ExitCode) is needed, not unit X, not a helper for string.
TEST(ScopeSpan, ASystemNameNotFollowedByADotStaysSystems) {
    struct TCase {
        const char* Name;
        const char* Helped;
        const char* Code;
    };
    const TCase cases[] = {
        {"Integer", "Integer", "var\r\n  V: Integer;\r\nbegin\r\n  V := 1;\r\n  J := V.Hx;"},
        {"Pointer", "Pointer", "var\r\n  V: Pointer;\r\nbegin\r\n  V := nil;\r\n  J := V.Hx;"},
        {"TObject", "TObject", "var\r\n  V: TObject;\r\nbegin\r\n  V := TObject.Create;\r\n  J := V.Hx;"},
        {"HResult", "HResult", "var\r\n  V: HResult;\r\nbegin\r\n  V := 0;\r\n  J := V.Hx;"},
        {"Length", "Integer", "begin\r\n  J := Length('ab').Hx;"},
        {"MaxInt", "Integer", "var\r\n  V: Integer;\r\nbegin\r\n  V := MaxInt;\r\n  J := V.Hx;"},
        {"ExitCode", "Integer", "begin\r\n  J := Abs(ExitCode).Hx;"},
    };
    const std::string types = TypesUnit("", "");
    for (const TCase& c : cases) {
        const std::string x(c.Name);
        const std::string unit = LongStringUnit(x, "const\r\n  K = 3;", "");
        const bool object = x == "TObject";
        const std::string help =
            object ? HxHelperUnit("UHelp", "", {"TObject"}) : HxRecordHelperUnit("UHelp", c.Helped);
        const std::string rival = HxRecordHelperUnit("URival", "string");
        for (const std::string& order : {x + ", UHelp, URival", "URival, UHelp, " + x, "UHelp, " + x + ", URival"}) {
            const std::string user = LongStringUnit(
                "UUse", "",
                "uses UTypes, " + order + ";\r\nprocedure Run;\r\nvar\r\n  J: Integer;\r\n" + c.Code + "\r\nend;");
            SCOPED_TRACE(user);
            TSystemFixture f(21);
            const auto modules = f.ParseModules(
                {{"UUse", user}, {"UTypes", types}, {x, unit}, {"UHelp", help}, {"URival", rival}});
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp", true), 2) << "UHelp";
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival", true), 0) << "URival";
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), x, true), 0) << x;
        }
    }
}

}  // namespace

// Constants -------------------------------------------------------------------------------------------

// A constant is declared after its value, a typed one after its type: a name in the value (K = K + 1)
// is the last unit's namesake (UHelp's or URival's, listed in both orders), at the top level, in a
// routine, in a class, in a resource string and in an enumeration value's; a typed constant's type is a
// unit's type of its name.
TEST(ScopeSpan, AConstantsValueReadsTheUnitsNamesake) {
    const std::string help = LongStringUnit("UHelp", "const\r\n  KX = 1;\r\n  SX = 'a';\r\ntype\r\n  TKX = Integer;", "");
    const std::string rival =
        LongStringUnit("URival", "const\r\n  KX = 2;\r\n  SX = 'b';\r\ntype\r\n  TKX = Integer;", "");
    const std::string types = LongStringUnit("UTypes", "", "");
    for (const char* body : {
             "const\r\n  KX = KX + 1;",
             "const\r\n  KX = 1 + SizeOf(KX);",
             "procedure P;\r\nconst\r\n  KX = KX * 2;\r\nbegin\r\nend;",
             "type\r\n  TC = class\r\n  const\r\n    KX = KX * 2;\r\n  end;",
             "resourcestring\r\n  SX = SX + 'c';",
             "const\r\n  TKX: TKX = 5;",
             "type\r\n  TE = (KX = KX);",
             "procedure P;\r\ntype\r\n  TE = (eA, KX = KX + 1);\r\nbegin\r\nend;",
         }) {
        SCOPED_TRACE(body);
        // The unit listed last is read.
        ExpectMarksInBothOrders(types, help, rival, body,
                                [](bool rivalFirst) { return rivalFirst ? std::pair{2, 0} : std::pair{0, 2}; });
    }
}
