// Where the type tells which declaration the compiler reads, only its unit is credited; where it does
// not, every candidate's is. Each cell runs with URival listed before UHelp and after it. Free Pascal 3.2
// (-Mdelphi) builds each cell it can read with the unit credited and without the other; what it cannot
// read follows the Delphi rules of the targets (named at each test).
#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin::test;

namespace {

const std::string HelpUnit = HxHelperUnit("UHelp", "", {"EBX"});
const std::string RivalUnit = HxHelperUnit("URival", "", {"EBY"});

// UTypes with the classes EBX and EBY (helped by UHelp and URival) before declarations, and the bodies.
std::string TypesUnit(std::string_view interface, std::string_view implementation) {
    return LongStringUnit("UTypes", "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n" + std::string(interface),
                          implementation);
}

// Functions of UTypes with the result EBX or EBY, declared as overloads and implemented: a heading a line;
// plain: those declared without the directive.
std::string OverloadsUnit(std::string_view types, std::initializer_list<const char*> headings,
                          std::initializer_list<const char*> plain = {}) {
    std::string interface(types), bodies;
    for (const auto& [list, directive] : {std::pair{headings, "; overload;\r\n"}, std::pair{plain, ";\r\n"}})
        for (const char* heading : list) {
            interface += heading + std::string(directive);
            bodies += std::string(heading) + ";\r\nbegin\r\n  Result := nil;\r\nend;\r\n";
        }
    return TypesUnit(interface, bodies);
}

// A unit (using UTypes) with a class helper (Hx) for result and the overloaded function of the heading
// (its name and parameters) that gives it.
std::string ResultHelperUnit(std::string_view unit, const char* result, std::string_view heading) {
    const std::string declaration = "function " + std::string(heading) + ": " + result;
    std::string text = HxHelperUnit(unit, declaration + "; overload;\r\n", {result});
    return text.insert(text.rfind("end."), declaration + ";\r\nbegin\r\n  Result := nil;\r\nend;\r\n");
}

// A case of overloads of one name in UHelp and URival: the parameter of UHelp's (its result EBX), of
// URival's (EBY), the call and URival's mark (UHelp's is 2).
using TOverloadCase = std::tuple<const char*, const char*, const char*, int>;

// Each case as "J := call.Hx;" in a routine after the declarations (with J), on the target.
void ExpectOverloadCases(const std::string& types, std::string_view name, std::string_view declarations,
                         std::span<const TOverloadCase> cases, vordin::TTargetVersion target = 21) {
    for (const auto& [taken, other, call, rivalMark] : cases) {
        const std::string body =
            std::string(declarations) + "procedure Run;\r\nbegin\r\n  J := " + call + ".Hx;\r\nend;";
        SCOPED_TRACE(std::string(taken) + " / " + other + ": " + call);
        const std::string heading = std::string(name) + "(";
        ExpectHelperAndRivalMarks(types, ResultHelperUnit("UHelp", "EBX", heading + taken + ")"),
                                  ResultHelperUnit("URival", "EBY", heading + other + ")"), body, 2, rivalMark, target);
    }
}

// Each cell's statement in a routine with the variables given.
void ExpectCells(const std::string& types, std::string_view variables, std::initializer_list<TRivalCase> cells) {
    for (const TRivalCase& c : cells) {
        const std::string body = "procedure Run;\r\n" + std::string(c.Declarations) + "var\r\n  J: Integer;\r\n" +
                                 std::string(variables) + "begin\r\n  " + c.Body + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, c.Mark, c.Rival);
    }
}

// Overloads named as procedural values ---------------------------------------------------------------

// UHelp declares F(Integer), URival F(string) (or a function of no argument); UTypes the procedural
// types and routines that take them. Free Pascal reads only the overloads of the unit found last for a
// procedural value; its verdict is that of the order that lists the unit credited last.
TEST(NeedlessMark, AnOverloadNamedAsAProceduralValueIsTheOneItsTypeTakes) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  TFI = function(X: Integer): Integer;\r\n  TFS = function(const S: string): Integer;\r\n"
        "procedure Take(P: TFI);\r\nprocedure TakeS(P: TFS);\r\nprocedure TakeAny(P: Pointer);\r\n"
        "procedure TakeO(P: TFI); overload;\r\nprocedure TakeO(P: TFI; J: Integer); overload;\r\n"
        "procedure TakeM(P: TFI); overload;\r\nprocedure TakeM(P: TFS; J: Integer); overload;",
        "procedure Take(P: TFI);\r\nbegin\r\nend;\r\nprocedure TakeS(P: TFS);\r\nbegin\r\nend;\r\n"
        "procedure TakeAny(P: Pointer);\r\nbegin\r\nend;\r\nprocedure TakeO(P: TFI);\r\nbegin\r\nend;\r\n"
        "procedure TakeO(P: TFI; J: Integer);\r\nbegin\r\nend;\r\nprocedure TakeM(P: TFI);\r\nbegin\r\nend;\r\n"
        "procedure TakeM(P: TFS; J: Integer);\r\nbegin\r\nend;");
    const auto unit = [](std::string_view name, std::string_view heading) {
        return LongStringUnit(name, "uses UTypes;\r\n" + std::string(heading) + "; overload;",
                              std::string(heading) + ";\r\nbegin\r\nend;");
    };
    const std::string help = unit("UHelp", "function F(X: Integer): Integer");
    const std::string rival = unit("URival", "function F(const S: string): Integer");
    const TRivalCase cases[] = {
        {"P := F;"}, {"Q := F;", 0, 2}, {"Take(F);"}, {"TakeS(F);", 0, 2}, {"P := @F;"}, {"Take(@F);"},
        {"AP[0] := F;"}, {"if I = 0 then P := F else Q := F;", 2, 2},
        // An overloaded routine whose overloads all take one procedural type there.
        {"TakeO(F);"}, {"TakeO(F, 1);"},
        // Not a procedural type, or not the whole value, or overloads of two types: every overload may be meant.
        {"TakeAny(@F);", 2, 2}, {"if @P = @F then I := 0;", 2, 2}, {"TakeM(F);", 2, 2},
    };
    const std::string declarations = "var\r\n  P: TFI;\r\n  Q: TFS;\r\n  AP: array[0..1] of TFI;\r\n  I: Integer;\r\n";
    for (const TRivalCase& c : cases) {
        const std::string body = declarations + "procedure Run;\r\nbegin\r\n  " + c.Body + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, help, rival, body, c.Mark, c.Rival);
    }
    // The result of a function; a typed constant, global and local.
    ExpectHelperAndRivalMarks(types, help, rival, "function Get: TFS;\r\nbegin\r\n  Result := F;\r\nend;", 0, 2);
    ExpectHelperAndRivalMarks(types, help, rival, "const\r\n  PC: TFI = F;", 2, 0);
    ExpectHelperAndRivalMarks(types, help, rival, "procedure Run;\r\nconst\r\n  PC: TFS = F;\r\nbegin\r\nend;", 0, 2);
    // A typed constant in the interface needs the unit there.
    for (const bool rivalFirst : {true, false}) {
        SCOPED_TRACE(rivalFirst ? "URival first" : "UHelp first");
        TSystemFixture f(21);
        const std::string uses = rivalFirst ? "uses UTypes, URival, UHelp;\r\n" : "uses UTypes, UHelp, URival;\r\n";
        const std::string user = LongStringUnit("UUse", uses + "const\r\n  PC: TFI = F;", "");
        const auto modules = f.ParseModules({{"UUse", user}, {"UTypes", types}, {"UHelp", help}, {"URival", rival}});
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp"), 1);
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival"), 0);
    }
    // A function of no argument beside it is called only where its result may be the value.
    const std::string none = unit("URival", "function F: Integer");
    const std::string maker = unit("URival", "function F: TFI");
    for (const auto& [rivalUnit, statement, mark, rivalMark] :
         {std::tuple{none, "P := F;", 2, 0}, std::tuple{none, "Take(F);", 2, 0}, std::tuple{none, "I := F;", 0, 2},
          std::tuple{maker, "P := F;", 2, 2}}) {
        const std::string body = declarations + "procedure Run;\r\nbegin\r\n  " + statement + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, help, rivalUnit, body, mark, rivalMark);
    }
}

// An overloaded routine passed to the overloads of another: UTypes' GI takes an Integer or a string;
// UHelp's Take2 takes a TFI, which the first fits, URival's a TFD, which neither fits. Free Pascal builds
// each call without URival and none without UHelp.
TEST(NeedlessMark, AnOverloadedRoutinePassedGoesToTheOverloadItFits) {
    const std::string types = TypesUnit(
        "  TFI = function(X: Integer): Integer;\r\n  TFD = function(X: Double): string;\r\n"
        "function GI(X: Integer): Integer; overload;\r\nfunction GI(const S: string): string; overload;\r\n",
        "function GI(X: Integer): Integer;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
        "function GI(const S: string): string;\r\nbegin\r\n  Result := S;\r\nend;");
    for (const char* call : {"Take2(GI)", "Take2(UTypes.GI)"}) {
        const std::string body = "procedure Run;\r\nvar\r\n  J: Integer;\r\nbegin\r\n  J := " + std::string(call) +
                                 ".Hx;\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, ResultHelperUnit("UHelp", "EBX", "Take2(P: TFI)"),
                                  ResultHelperUnit("URival", "EBY", "Take2(P: TFD)"), body, 2, 0);
    }
}

// Set constructors and arrays among open array overloads -------------------------------------------

// A set or open array constructor goes to the containers whose items may be of its items' type, numbers
// to a set before an array (Free Pascal takes the set of Byte for [1, 2] and [I, 2]); an array to its own
// type, then to an open array of its own item type.
TEST(NeedlessMark, AConstructorOrAnArrayGoesToTheOpenArrayOfItsItems) {
    const std::string types = OverloadsUnit(
        "  TIA = array[0..1] of Integer;\r\n  TDA = array of Integer;\r\n  TByteSet = set of Byte;\r\n"
        "  TCol = (cRed, cGreen);\r\n",
        {"function F(const A: array of Integer): EBX", "function F(const A: array of string): EBY",
         "function G(const A: array of Integer): EBX", "function G(S: TByteSet): EBY",
         "function D(const A: array of Double): EBX", "function D(const A: array of string): EBY",
         "function E(const A: array of TCol): EBX", "function E(const A: array of Integer): EBY",
         "function S(const A: TIA): EBX", "function S(const A: array of Integer): EBY",
         "function T(const A: TDA): EBX", "function T(const A: array of Integer): EBY"});
    ExpectCells(types,
                "  I: Integer;\r\n  SA: array[0..1] of Integer;\r\n  SS: array[0..1] of string;\r\n"
                "  DA: array of Integer;\r\n  NA: TIA;\r\n  ND: TDA;\r\n  GA: TArray<Integer>;\r\n",
                {{"J := F([1, 2]).Hx;"}, {"J := F([I, 2]).Hx;"}, {"J := F(['a', 'b']).Hx;", 0, 2},
                 {"J := D([1, 2]).Hx;"}, {"J := E([I, 2]).Hx;", 0, 2}, {"J := E([cRed]).Hx;"},
                 {"J := F(SA).Hx;"}, {"J := F(SS).Hx;", 0, 2}, {"J := F(DA).Hx;"}, {"J := F(NA).Hx;"},
                 {"J := F(ND).Hx;"}, {"J := F(GA).Hx;"}, {"J := G(SA).Hx;"}, {"J := G(NA).Hx;"},
                 {"J := G([1, 2]).Hx;", 0, 2}, {"J := G([I, 2]).Hx;", 0, 2}, {"J := S(NA).Hx;"},
                 {"J := T(ND).Hx;"}, {"J := T(DA).Hx;", 2, 2}});
}

// A Variant overload beside another -----------------------------------------------------------------

// A value goes to its own type before a Variant, a Variant to a Variant before a conversion; between two
// conversions of a Variant (to an Integer or a string, a Variant to an OleVariant) the types do not tell.
TEST(NeedlessMark, AVariantOverloadTakesOnlyWhatNeedsAConversion) {
    const std::string types = OverloadsUnit(
        "  TCol = (cRed, cGreen);\r\n  TFoo = class\r\n  end;\r\n  IFoo = interface\r\n  end;\r\n",
        {"function H(X: Integer): EBX", "function H(X: Variant): EBY", "function HE(X: TCol): EBX",
         "function HE(X: Variant): EBY", "function HC(X: TFoo): EBX", "function HC(X: Variant): EBY",
         "function HI(const X: IFoo): EBX", "function HI(X: Variant): EBY", "function HS(X: Integer): EBX",
         "function HS(const X: string): EBY", "function HO(X: OleVariant): EBX", "function HO(X: Integer): EBY"});
    ExpectCells(types, "  I: Integer;\r\n  V: Variant;\r\n  OV: OleVariant;\r\n  C: TCol;\r\n  O: TFoo;\r\n  FI: IFoo;\r\n",
                {{"J := H(I).Hx;"}, {"J := H(V).Hx;", 0, 2}, {"J := HE(C).Hx;"}, {"J := HE(V).Hx;", 0, 2},
                 {"J := HC(O).Hx;"}, {"J := HI(FI).Hx;"}, {"J := HO(OV).Hx;"}, {"J := HS(V).Hx;", 2, 2},
                 {"J := HO(V).Hx;", 2, 2}, {"J := H(OV).Hx;", 2, 2}});
}

// A class helper's method beside the class's own -----------------------------------------------------

// Free Pascal takes the helper's overloads and the class's as one set, the helper's hiding the class's of
// the same parameters, and a helper's method without the directive hides the class's. Where the helper's
// alone choose another (W(Int64) beside the class's W(Integer)), as Delphi may, both are credited.
TEST(NeedlessMark, AHelpersOverloadAndTheClasssOwnAreOneSet) {
    const std::string types = TypesUnit(
        "  TFoo = class\r\n    function M(X: Integer): EBX; overload;\r\n    function N(X: Integer): EBX;\r\n"
        "    function Q(X: Integer): EBX; overload;\r\n    function Q(const S: string): EBX; overload;\r\n"
        "    function W(X: Integer): EBX; overload;\r\n  end;\r\n"
        "  TFooHelper = class helper for TFoo\r\n    function M(const S: string): EBY; overload;\r\n"
        "    function N(const S: string): EBY;\r\n    function Q(X: Integer): EBY; overload;\r\n"
        "    function W(X: Int64): EBY; overload;\r\n  end;\r\n",
        "function TFoo.M(X: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFoo.N(X: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFoo.Q(X: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFoo.Q(const S: string): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFoo.W(X: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFooHelper.M(const S: string): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFooHelper.N(const S: string): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFooHelper.Q(X: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TFooHelper.W(X: Int64): EBY;\r\nbegin\r\n  Result := nil;\r\nend;");
    ExpectCells(types, "  O: TFoo;\r\n  I: Integer;\r\n",
                {{"J := O.M(1).Hx;"}, {"J := O.M('a').Hx;", 0, 2}, {"J := O.N('a').Hx;", 0, 2},
                 {"J := O.Q(1).Hx;", 0, 2}, {"J := O.Q('a').Hx;"}, {"J := O.W(I).Hx;", 2, 2}});
    // The helper in URival: its unit is needed only where one of its overloads may be chosen.
    const std::string helped = TypesUnit("  TFoo = class\r\n    function M(X: Integer): EBX; overload;\r\n  end;\r\n",
                                         "function TFoo.M(X: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;");
    const std::string rival = LongStringUnit(
        "URival",
        "uses UTypes;\r\ntype\r\n  URivalH1 = class helper for EBY\r\n    function Hx: Integer;\r\n  end;\r\n"
        "  TFooHelper = class helper for TFoo\r\n    function M(const S: string): EBY; overload;\r\n  end;",
        "function URivalH1.Hx: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "function TFooHelper.M(const S: string): EBY;\r\nbegin\r\n  Result := nil;\r\nend;");
    for (const TRivalCase& c : {TRivalCase{"O.M(1);", 0, 0}, TRivalCase{"J := O.M(1).Hx;", 2, 0},
                                TRivalCase{"O.M('a');", 0, 2}}) {
        const std::string body = "procedure Run;\r\nvar\r\n  O: TFoo;\r\n  J: Integer;\r\nbegin\r\n  " +
                                 std::string(c.Body) + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(helped, HelpUnit, rival, body, c.Mark, c.Rival);
    }
}

// Properties redeclared without a type -----------------------------------------------------------------

// A descendant's property NX; raises the visibility of the ancestor's NX: EBX (and of its array property),
// whose type it has, through any number of redeclarations.
TEST(NeedlessMark, APropertyRedeclaredWithoutATypeHasItsAncestorsType) {
    const std::string types = TypesUnit(
        "  TBase = class\r\n  private\r\n    FNX: EBX;\r\n    function GetItem(I: Integer): EBY;\r\n  protected\r\n"
        "    property NX: EBX read FNX;\r\n    property Items[I: Integer]: EBY read GetItem;\r\n  end;\r\n"
        "  TDesc = class(TBase)\r\n  public\r\n    property NX;\r\n    property Items;\r\n  end;\r\n"
        "  TDesc2 = class(TDesc)\r\n  published\r\n    property NX;\r\n  end;\r\n",
        "function TBase.GetItem(I: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\nend;");
    ExpectCells(types, "  D: TDesc;\r\n  D2: TDesc2;\r\n",
                {{"J := D.NX.Hx;"}, {"J := D2.NX.Hx;"}, {"with D do\r\n    J := NX.Hx;"}, {"J := D.Items[0].Hx;", 0, 2}});
}

// Anonymous methods as arguments ---------------------------------------------------------------------

// Free Pascal 3.2 reads no anonymous method; by the rules of Delphi 2009 and later one goes to a
// "reference to" type of its parameters (kinds and types) and result only: not to another reference type,
// a plain or "of object" procedural type, or a scalar. What follows the call's ")" is read from its
// result, though the body ends the statement that the look-ahead holds.
TEST(NeedlessMark, AnAnonymousMethodGoesToTheReferenceTypeOfItsSignature) {
    const std::string types = OverloadsUnit(
        "  TRefI = reference to procedure(X: Integer);\r\n  TRefS = reference to procedure(const S: string);\r\n"
        "  TRefF = reference to function(X: Integer): string;\r\n  TPlainI = procedure(X: Integer);\r\n"
        "  TMethI = procedure(X: Integer) of object;\r\n",
        {"function F(P: TRefI): EBX", "function F(P: TRefS): EBY", "function G(P: TRefI): EBX",
         "function G(X: Integer): EBY", "function H(P: TRefI): EBX", "function H(P: TPlainI): EBY",
         "function K(P: TRefF): EBX", "function K(P: TRefI): EBY", "function M(P: TRefI): EBX",
         "function M(P: TMethI): EBY"},
        {"function Solo(P: TRefS): EBX"});
    const std::string takesI = "(procedure(X: Integer)\r\n    begin\r\n      I := X;\r\n    end)";
    ExpectCells(types, "  I: Integer;\r\n",
                {{("J := F" + takesI + ".Hx;").c_str()},
                 {"J := F(procedure(const S: string) begin end).Hx;", 0, 2},
                 {("J := G" + takesI + ".Hx;").c_str()}, {("J := H" + takesI + ".Hx;").c_str()},
                 {"J := K(function(X: Integer): string begin Result := ''; end).Hx;"},
                 {"J := K(procedure(X: Integer) begin end).Hx;", 0, 2},
                 {("J := M" + takesI + ".Hx;").c_str()}, {("F" + takesI + ".Hx;").c_str()},
                 {"J := Solo(procedure(const S: string) begin I := 0; end).Hx;"},
                 {"J := F(procedure(X: Integer) begin J := F(procedure(const S: string) begin end).Hx; end).Hx;", 2, 2},
                 // Of no overload's signature (a value parameter for TRefS's const one): every overload.
                 {"J := F(procedure(S: string) begin end).Hx;", 2, 2}});
}

// Protected members through a value of the ancestor's type ----------------------------------------------

// UTypes' TBase has the protected field NX: EBX beside its ancestor's public NX: EBY; TE descends from
// TBase. A descendant's method of another unit sees the protected NX through Self and through a type of
// its own unit only: through a value of UTypes' types (B.NX, E.NX, TBase(E).NX) it is unseen, in Delphi
// ("Cannot access protected symbol") as in Free Pascal, and the name is the ancestor's public NX.
TEST(NeedlessMark, AProtectedMemberIsSeenThroughATypeOfTheReadingUnitOnly) {
    const std::string types = TypesUnit("  TBase0 = class\r\n  public\r\n    NX: EBY;\r\n  end;\r\n"
                                        "  TBase = class(TBase0)\r\n  protected\r\n    NX: EBX;\r\n  end;\r\n"
                                        "  TE = class(TBase)\r\n  end;\r\n",
                                        "");
    const std::string classes = "type\r\n  TD = class(TBase)\r\n    procedure Go(B: TBase; E: TE);\r\n  end;\r\n"
                                "var\r\n  J: Integer;\r\n";
    const TRivalCase cases[] = {
        {"begin\r\n  J := Self.NX.Hx;\r\nend;", 2, 0}, {"begin\r\n  J := NX.Hx;\r\nend;", 2, 0},
        {"begin\r\n  J := TD(B).NX.Hx;\r\nend;", 2, 0},
        {"begin\r\n  J := B.NX.Hx;\r\nend;", 0, 2}, {"begin\r\n  J := E.NX.Hx;\r\nend;", 0, 2},
        {"begin\r\n  J := TBase(E).NX.Hx;\r\nend;", 0, 2},
        {"  procedure Inner;\r\n  begin\r\n    J := B.NX.Hx;\r\n  end;\r\nbegin\r\n  Inner;\r\nend;", 0, 2},
    };
    for (const TRivalCase& c : cases) {
        const std::string body = classes + "procedure TD.Go(B: TBase; E: TE);\r\n" + c.Body + "\r\n";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, c.Mark, c.Rival);
    }
}

// A helper's private access through Self ------------------------------------------------------------

// UTypes' TBase has the private field NX: EBX and the strict private SX: EBX. The compilers of the targets
// (before Delphi 10.1) let a helper's methods reach the helped class's private members through Self, not
// by their bare names; Free Pascal sees neither. Where unseen, the name after the dot is a helper's member in
// scope (or not known) and both units are credited.
TEST(NeedlessMark, SelfInAHelperReachesTheHelpedClasssPrivateMembers) {
    const std::string types = TypesUnit("  TBase = class\r\n  private\r\n    NX: EBX;\r\n  strict private\r\n"
                                        "    SX: EBX;\r\n  end;\r\n  TE = class(TBase)\r\n  end;\r\n",
                                        "");
    const auto helper = [](std::string_view helped, std::string_view statement) {
        return "type\r\n  TH = class helper for " + std::string(helped) +
               "\r\n    procedure Go;\r\n  end;\r\nvar\r\n  J: Integer;\r\nprocedure TH.Go;\r\nbegin\r\n  " +
               std::string(statement) + "\r\nend;";
    };
    for (const auto& [helped, statement, mark, rivalMark] :
         {std::tuple{"TBase", "J := Self.NX.Hx;", 2, 0}, std::tuple{"TBase", "J := Self.SX.Hx;", 2, 0},
          std::tuple{"TBase", "J := NX.Hx;", 2, 2}, std::tuple{"TBase", "J := SX.Hx;", 2, 2},
          // A private member of the helped class's ancestor.
          std::tuple{"TE", "J := Self.NX.Hx;", 2, 2}}) {
        const std::string body = helper(helped, statement);
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, HelpUnit, RivalUnit, body, mark, rivalMark);
    }
    // Beside an ancestor's public NX and SX: EBY, which is read where the private ones are unseen.
    const std::string withAncestor = TypesUnit("  TBase0 = class\r\n  public\r\n    NX, SX: EBY;\r\n  end;\r\n"
                                               "  TBase = class(TBase0)\r\n  private\r\n    NX: EBX;\r\n"
                                               "  strict private\r\n    SX: EBX;\r\n  end;\r\n",
                                               "");
    for (const auto& [statement, mark, rivalMark] :
         {std::tuple{"J := Self.NX.Hx;", 2, 0}, std::tuple{"J := Self.SX.Hx;", 2, 0}, std::tuple{"J := NX.Hx;", 0, 2},
          std::tuple{"J := SX.Hx;", 0, 2}}) {
        const std::string body = helper("TBase", statement);
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(withAncestor, HelpUnit, RivalUnit, body, mark, rivalMark);
    }
}

// Constants of text among overloads -------------------------------------------------------------------

// A constant of text goes where its literal goes: K2 = 'ab' to an open array of Char (never a Char), a
// constant of one character beside a character in a constructor makes it one of characters, which a set of
// AnsiChar takes before an open array of strings; beside a string, one of strings. Free Pascal reads the
// cells of characters so; it takes no constructor with a string for a set, which Delphi's rules leave to
// the open array.
TEST(NeedlessMark, AConstantOfTextGoesWhereItsLiteralGoes) {
    const std::string types = OverloadsUnit(
        "  TAnsiCharSet = set of AnsiChar;\r\n",
        {"function F(C: Char): EBY", "function F(const A: array of Char): EBX", "function G(S: TAnsiCharSet): EBX",
         "function G(const A: array of string): EBY"});
    const char* const constants = "const\r\n  K2 = 'ab';\r\n  KI = 'c';\r\n";
    ExpectCells(types, "",
                {{"J := F(K2).Hx;", 2, 0, constants}, {"J := F(KI).Hx;", 0, 2, constants},
                 {"J := G([KI, 'b']).Hx;", 2, 0, constants}, {"J := G(['b', KI]).Hx;", 2, 0, constants},
                 {"J := G([KI, 'ab']).Hx;", 0, 2, constants}});
}

// Class references, objects, interfaces and nil among overloads -------------------------------------

// UHelp declares F with the parameter that the argument goes to (its result EBX), URival F with the
// other (EBY), so the order of the units changes which F the name finds first. Free Pascal takes a class
// reference (or a class named as a value) to its own class reference type before TClass, and to TClass
// or a Pointer (a TObject takes none); an object to TObject before an interface or a Pointer; an interface
// to its own type before IInterface or a Pointer; nil to TObject before a Variant; [enA] to a set before
// an open array; 'ab' to a string before an open array of Char. Where the types do not tell (a
// descendant's class reference between two class reference types, a value of a type not known), both.
TEST(NeedlessMark, AClassReferenceAnObjectOrAnInterfaceGoesToItsOwnKindFirst) {
    const std::string types = TypesUnit(
        "  TKA = class\r\n  end;\r\n  TKB = class(TKA)\r\n  end;\r\n  TKAClass = class of TKA;\r\n"
        "  TKBClass = class of TKB;\r\n  IIn = interface\r\n  end;\r\n  TEn = (enA, enB);\r\n  TEnSet = set of TEn;\r\n",
        "");
    const std::string variables = "var\r\n  K: TKAClass;\r\n  KB: TKBClass;\r\n  O: TKA;\r\n  FI: IIn;\r\n  J: Integer;\r\n";
    const TOverloadCase cases[] = {
        {"C: TKAClass", "C: TClass", "F(K)", 0}, {"C: TClass", "O: TObject", "F(K)", 0},
        {"C: TKAClass", "C: TClass", "F(TKA)", 0}, {"C: TClass", "O: TObject", "F(TKA)", 0},
        {"P: Pointer", "O: TObject", "F(K)", 0}, {"C: TClass", "P: Pointer", "F(K)", 0},
        {"X: TObject", "const X: IInterface", "F(O)", 0}, {"X: TObject", "P: Pointer", "F(O)", 0},
        {"const X: IIn", "const X: IInterface", "F(FI)", 0}, {"const X: IInterface", "P: Pointer", "F(FI)", 0},
        {"X: TObject", "const V: Variant", "F(nil)", 0}, {"S: TEnSet", "const A: array of TEn", "F([enA])", 0},
        {"const S: string", "const A: array of Char", "F('ab')", 0},
        {"C: TKAClass", "C: TClass", "F(KB)", 2}, {"C: TKAClass", "C: TClass", "F(Unknown)", 2},
        {"X: TObject", "const X: IInterface", "F(Unknown)", 2}};
    ExpectOverloadCases(types, "F", variables, cases);
}

// Typed pointers among overloads ----------------------------------------------------------------------

// UHelp declares F with the parameter that the argument goes to (its result EBX), URival F with the
// other (EBY). Free Pascal takes a typed pointer to its own type (or a cast to it), then to an untyped
// Pointer, never to a pointer to another type; an untyped Pointer and nil to a Pointer first; a
// character array to the pointer to its characters; text to the pointer to the characters of the target's
// Char (its Delphi mode with AnsiChar, its Unicode mode with WideChar; Delphi's PChar is PWideChar here).
// Between two typed pointers nil and an untyped Pointer do not tell (Free Pascal takes the later unit's,
// Delphi finds the call ambiguous), nor does a value of a type not known.
TEST(NeedlessMark, ATypedPointerGoesToItsOwnPointerTypeFirst) {
    const std::string types = TypesUnit(
        "  TXR = record\r\n    A: Integer;\r\n  end;\r\n  TYR = record\r\n    B: Integer;\r\n  end;\r\n"
        "  PXR = ^TXR;\r\n  PYR = ^TYR;\r\n  TAArr = array[0..3] of AnsiChar;\r\n  TWArr = array[0..3] of WideChar;\r\n"
        "  TCArr = array[0..3] of Char;\r\n",
        "");
    const std::string variables = "var\r\n  Q: PXR;\r\n  V: Pointer;\r\n  PA: PAnsiChar;\r\n  PW: PWideChar;\r\n"
                                  "  PC: PChar;\r\n  AA: TAArr;\r\n  AW: TWArr;\r\n  AC: TCArr;\r\n  J: Integer;\r\n";
    const TOverloadCase cases[] = {
        {"P: PXR", "P: PYR", "F(Q)", 0},
        {"P: PXR", "P: PYR", "F(PXR(V))", 0},
        {"P: PXR", "P: Pointer", "F(Q)", 0},
        {"P: Pointer", "P: PYR", "F(Q)", 0},
        {"P: Pointer", "P: PXR", "F(V)", 0},
        {"P: Pointer", "P: PXR", "F(nil)", 0},
        {"P: PAnsiChar", "P: PWideChar", "F(PA)", 0},
        {"P: PWideChar", "P: PAnsiChar", "F(PW)", 0},
        {"P: PWideChar", "P: PAnsiChar", "F(PC)", 0},
        {"P: PAnsiChar", "P: PWideChar", "F(AA)", 0},
        {"P: PWideChar", "P: PAnsiChar", "F(AW)", 0},
        {"P: PWideChar", "P: PAnsiChar", "F(AC)", 0},
        {"P: PWideChar", "P: PAnsiChar", "F('abc')", 0},
        {"P: PWideChar", "P: PAnsiChar", "F('a')", 0},
        {"P: PWideChar", "P: PXR", "F('abc')", 0},
        {"P: PAnsiChar", "P: Pointer", "F('abc')", 0},
        {"P: PXR", "P: PYR", "F(nil)", 2},
        {"P: PXR", "P: PYR", "F(V)", 2},
        {"P: PAnsiChar", "P: PWideChar", "F(nil)", 2},
        {"P: PXR", "P: PYR", "F(Unknown)", 2},
    };
    ExpectOverloadCases(types, "F", variables, cases);
    // Before Delphi 2009 (here 2007) Char is AnsiChar: text and a Char array go to PAnsiChar.
    const TOverloadCase ansi[] = {{"P: PAnsiChar", "P: PWideChar", "F('abc')", 0},
                                  {"P: PAnsiChar", "P: PWideChar", "F(AC)", 0}};
    ExpectOverloadCases(types, "F", variables, ansi, 13);
}

// A routine passed to overloads --------------------------------------------------------------------

// UTypes' FI needs an argument, so it is no value of another type than a procedural one; its G0 needs
// none, so it may be called: a result of the parameter's own type comes before the procedural type it
// fits, and that before a result that converts (Free Pascal's order). GI and TMO.M are overloaded, each
// overload with an argument. A call's result is no routine: of a function, of a procedural field,
// property or method pointer, of a procedural value a call returned (TPO.FnF()(2)). Not called, a
// procedural field or property whose type needs arguments is the procedural value, in parentheses too;
// a property read through a function (of an index specifier) is the property's value, not the function.
TEST(NeedlessMark, ARoutinePassedGoesToTheOverloadItFits) {
    const std::string types = TypesUnit(
        "  TFI = function(X: Integer): Integer;\r\n  TF0 = function: Integer;\r\n"
        "  TFIO = function(X: Integer): Integer of object;\r\n  TMO = class\r\n"
        "    function M(X: Integer): Integer; overload;\r\n    function M(const S: string): Integer; overload;\r\n"
        "  end;\r\n  TRX = record\r\n    A: Integer;\r\n  end;\r\n  TFR = function(X: Integer): TRX;\r\n"
        "  TFRO = function(X: Integer): TRX of object;\r\n  TF0R = function: TRX;\r\n  TPO = class\r\n"
        "    FOnX: TFRO;\r\n    function FnF: TFR;\r\n    function GetI(Index: Integer): Integer;\r\n"
        "    property PFnF: TFR read FnF;\r\n    property OnX: TFRO read FOnX;\r\n"
        "    property PI: Integer index 1 read GetI;\r\n  public\r\n    Fn: TFR;\r\n    Fn0: TF0R;\r\n  end;\r\n"
        "function FI(X: Integer): Integer;\r\nfunction G0: Integer;\r\nfunction GFnF: TFR;\r\n"
        "function GI(X: Integer): Integer; overload;\r\nfunction GI(const S: string): Integer; overload;\r\n",
        "function FI(X: Integer): Integer;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
        "function G0: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "function GFnF: TFR;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function GI(X: Integer): Integer;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
        "function GI(const S: string): Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "function TMO.M(X: Integer): Integer;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
        "function TMO.M(const S: string): Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "function TPO.FnF: TFR;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TPO.GetI(Index: Integer): Integer;\r\nbegin\r\n  Result := Index;\r\nend;");
    const TOverloadCase cases[] = {
        {"P: TFI", "I: Integer", "GG(FI)", 0},
        {"P: TFI", "const S: string", "GG(FI)", 0},
        {"P: TFI", "const V: Variant", "GG(FI)", 0},
        {"P: TFI", "I: Integer", "GG(UTypes.FI)", 0},
        {"P: TFI", "I: Integer", "GG(GI)", 0},
        {"P: TFIO", "I: Integer", "GG(MO.M)", 0},
        {"I: Integer", "P: TF0", "GG(G0)", 0},
        {"P: TF0", "I: Int64", "GG(G0)", 0},
        {"I: Integer", "P: TFI", "GG(FI(1))", 0},
        {"const R: TRX", "P: TFR", "GG(PO.FnF()(2))", 0},
        {"const R: TRX", "P: TFR", "GG(GFnF()(2))", 0},
        {"const R: TRX", "P: TFR", "GG(PO.PFnF(2))", 0},
        {"const R: TRX", "P: TFR", "GG(PO.Fn(1))", 0},
        {"const R: TRX", "P: TFRO", "GG(PO.OnX(1))", 0},
        {"const R: TRX", "P: TFR", "GG(PO.Fn0())", 0},
        {"const R: TRX", "P: TFR", "GG(PO.Fn0)", 0},
        {"P: TFR", "const R: TRX", "GG(PO.FnF())", 0},
        {"P: TFR", "const R: TRX", "GG(PO.Fn)", 0},
        {"P: TFR", "const R: TRX", "GG((PO.Fn))", 0},
        {"P: TFR", "const R: TRX", "GG(PO.PFnF)", 0},
        {"P: TFRO", "const R: TRX", "GG(PO.OnX)", 0},
        {"I: Integer", "const S: string", "GG(PO.PI)", 0},
    };
    ExpectOverloadCases(types, "GG", "var\r\n  MO: TMO;\r\n  PO: TPO;\r\n  J: Integer;\r\n", cases);
}

// The members of IInterface -------------------------------------------------------------------------

// System declares IInterface's QueryInterface (an HResult), _AddRef and _Release (an Integer), reached through
// an IInterface, an interface declared without an ancestor and IUnknown (the same type). UHelp helps the
// type of the result, URival string. Free Pascal builds the _AddRef and _Release cells without URival
// and none without UHelp; its QueryInterface gives a Longint, so that cell follows Delphi's declaration.
TEST(NeedlessMark, TheMembersOfIInterfaceHaveTheSystemsTypes) {
    const std::string types = LongStringUnit("UTypes", "type\r\n  IMy = interface\r\n    procedure Z;\r\n  end;", "");
    const std::string variables =
        "var\r\n  VA: IInterface;\r\n  VM: IMy;\r\n  VU: IUnknown;\r\n  G: TGUID;\r\n  P: Pointer;\r\n"
        "  J: Integer;\r\n";
    for (const char* read : {"VA._AddRef", "VA._Release", "VM._AddRef", "VU._Release", "(VA as IUnknown)._AddRef",
                             "IUnknown(VA)._Release", "IInterface(VM)._AddRef"}) {
        const std::string body = variables + "procedure Run;\r\nbegin\r\n  J := " + read + ".Hx;\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, HxRecordHelperUnit("UHelp", "Integer"), HxRecordHelperUnit("URival", "string"),
                                  body, 2, 0);
    }
    ExpectHelperAndRivalMarks(types, HxRecordHelperUnit("UHelp", "Integer"), HxRecordHelperUnit("URival", "string"),
                              variables + "procedure Run;\r\nbegin\r\n  with VM do\r\n    J := _Release.Hx;\r\nend;",
                              2, 0);
    ExpectHelperAndRivalMarks(types, HxRecordHelperUnit("UHelp", "HResult"), HxRecordHelperUnit("URival", "string"),
                              variables + "procedure Run;\r\nbegin\r\n  J := VA.QueryInterface(G, P).Hx;\r\nend;",
                              2, 0);
}

// A generic method beside a plain overload ----------------------------------------------------------

// TAnc has M<T>(X: T) and M(X: Integer), which TDes overrides without the directive (the override stays
// one of the overloads). A call without type arguments that the plain overload takes reads it; with type
// arguments, or where only the generic one takes the argument, the generic one.
TEST(NeedlessMark, APlainOverloadBeatsAGenericMethodWithoutTypeArguments) {
    const std::string types = TypesUnit(
        "  TAnc = class\r\n    function M<T>(X: T): EBY; overload;\r\n    function M(X: Integer): EBX; overload; virtual;\r\n"
        "  end;\r\n  TDes = class(TAnc)\r\n    function M(X: Integer): EBX; override;\r\n  end;\r\n",
        "function TAnc.M<T>(X: T): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TAnc.M(X: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TDes.M(X: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;");
    ExpectCells(types, "  D: TDes;\r\n  A: TAnc;\r\n",
                {{"J := D.M(1).Hx;"}, {"J := D.M(J).Hx;"}, {"J := A.M(1).Hx;"}, {"J := D.M('a').Hx;", 0, 2},
                 {"J := D.M<Integer>(1).Hx;", 0, 2}});
}

}  // namespace
