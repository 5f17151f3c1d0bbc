// Members reached where the value's type, not the name alone, tells the declaration: a with statement over
// a class reference opens the class's class members, and the indexes of an array property declared more
// than once choose among its declarations. The member read gives an EBX, whose helper UHelp declares; a
// rival (URival's namesake, another declaration) gives an EBY, whose helper URival declares. Each cell runs
// with URival listed before UHelp and after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin::test;

namespace {

const std::string HelpUnit = HxHelperUnit("UHelp", "", {"EBX"});

// Each cell's statement in a routine with the variables given.
void ExpectCells(const std::string& types, const std::string& rival, std::string_view variables,
                 const std::vector<TRivalCase>& cells, const std::string& help = HelpUnit) {
    for (const TRivalCase& c : cells) {
        const std::string body = "procedure Run;\r\nvar\r\n  J: Integer;\r\n" + std::string(variables) +
                                 "begin\r\n  " + c.Body + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, help, rival, body, c.Mark, c.Rival);
    }
}

}  // namespace

// Free Pascal 3.2 (-Mdelphi) reads the class members through each form of class reference, also with
// URival listed after UHelp, and builds none of them without UHelp.
TEST(MemberChoice, WithOverAClassReferenceOpensTheClassMembers) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n"
        "  TKA = class\r\n  public\r\n    type\r\n      TInner = EBX;\r\n    const\r\n      KX: EBX = nil;\r\n"
        "    class var CV: EBX;\r\n"
        "    class function Make: EBX;\r\n    class function GetP: EBX; static;\r\n"
        "    class property CP: EBX read GetP;\r\n  end;\r\n  TKAClass = class of TKA;\r\n"
        "  TKARef = TKAClass;\r\n  TRecK = record\r\n    KA: TKAClass;\r\n  end;\r\n"
        "function GetKA: TKAClass;\r\nvar\r\n  ArrK: array[0..1] of TKAClass;\r\n",
        "class function TKA.Make: EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "class function TKA.GetP: EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function GetKA: TKAClass;\r\nbegin\r\n  Result := TKA;\r\nend;");
    const std::string rival =
        HxHelperUnit("URival", "type\r\n  TInner = EBY;\r\nvar\r\n  Make, CV, CP, KX: EBY;\r\n", {"EBY"});
    ExpectHelperAndRivalMarks(types, HelpUnit, rival,
                              "procedure Run(KP: TKAClass);\r\nvar\r\n  J: Integer;\r\nbegin\r\n  with KP do\r\n"
                              "    J := Make.Hx;\r\nend;",
                              2, 0);
    ExpectCells(types, rival,
                "  KA: TKAClass;\r\n  KR: TKARef;\r\n  C: TClass;\r\n  RK: TRecK;\r\n",
                {{"with KA do J := Make.Hx;"}, {"with KR do J := Make.Hx;"}, {"with GetKA do J := Make.Hx;"},
                 {"with TKAClass(C) do J := Make.Hx;"}, {"with RK.KA do J := Make.Hx;"},
                 {"with ArrK[0] do J := Make.Hx;"}, {"with RK, KA do J := Make.Hx;"},
                 {"with KA do J := CV.Hx;"}, {"with KA do J := CP.Hx;"}, {"with KA do J := TInner(nil).Hx;"},
                 {"with KA do J := KX.Hx;"},
                 {"with TKA do J := Make.Hx;"},
                 // The member after the with: the unit's name again.
                 {"with KA do J := 0;\r\n  J := Make.Hx;", 0, 2}});
}

// Delphi chooses among the declarations of an array property by their index parameters as among a
// routine's overloads (E2450 where none fits); Free Pascal 3.2 declares only one, so these cells go by
// Delphi's rules. A descendant's declarations stand beside the ancestor's.
TEST(MemberChoice, TheIndexesChooseAmongAnArrayPropertysDeclarations) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n  TCol = (cRed, cGreen);\r\n"
        "  TPO = class\r\n    function GetI(I: Integer): EBY;\r\n    function GetS(const S: string): EBX;\r\n"
        "    function GetN(I: Integer): EBY;\r\n    function GetM(const S: string; I: Integer): EBX;\r\n"
        "    procedure SetT(const S: string; V: EBX);\r\n"
        "    property Items[I: Integer]: EBY read GetI; default;\r\n"
        "    property Items[const S: string]: EBX read GetS; default;\r\n"
        "    property Names[I: Integer]: EBY read GetN;\r\n"
        "    property Names[const S: string; I: Integer]: EBX read GetM;\r\n"
        "    property Texts[I: Integer]: EBY read GetN;\r\n    property Texts[const S: string]: EBX write SetT;\r\n"
        "  end;\r\n"
        "  TPD = class(TPO)\r\n    function GetC(C: TCol): EBX;\r\n"
        "    property Items[C: TCol]: EBX read GetC; default;\r\n"
        "  end;\r\n"
        "  TSingle = class\r\n    function GetS(const S: string): EBX;\r\n"
        "    property Items[const S: string]: EBX read GetS; default;\r\n  end;\r\n",
        "function TPO.GetI(I: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TPO.GetS(const S: string): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TPO.GetN(I: Integer): EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TPO.GetM(const S: string; I: Integer): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "procedure TPO.SetT(const S: string; V: EBX);\r\nbegin\r\nend;\r\n"
        "function TPD.GetC(C: TCol): EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function TSingle.GetS(const S: string): EBX;\r\nbegin\r\n  Result := nil;\r\nend;");
    const std::string rival = HxHelperUnit("URival", "", {"EBY"});
    ExpectCells(types, rival,
                "  PO: TPO;\r\n  PD: TPD;\r\n  PS: TSingle;\r\n  S: string;\r\n  I: Integer;\r\n  V: Variant;\r\n",
                {{"J := PO['a'].Hx;"}, {"J := PO['ab'].Hx;"}, {"J := PO[S].Hx;"}, {"J := PO[S + 'a'].Hx;"},
                 {"J := PO.Items['a'].Hx;"}, {"J := PO[1].Hx;", 0, 2}, {"J := PO[I].Hx;", 0, 2},
                 {"J := PO.Items[I + 1].Hx;", 0, 2}, {"J := PO.Names['a', 1].Hx;"}, {"J := PO.Names[1].Hx;", 0, 2},
                 {"J := PO.Texts[1].Hx;", 0, 2},
                 {"with PO['a'] do J := Hx;"}, {"with PO[1] do J := Hx;", 0, 2},
                 // An index of a type that fits both (a Variant converts to either): each may be meant.
                 {"J := PO[V].Hx;", 2, 2},
                 // A descendant's declaration beside the ancestor's.
                 {"J := PD[cRed].Hx;"}, {"J := PD['a'].Hx;"}, {"J := PD[1].Hx;", 0, 2},
                 {"J := PS['a'].Hx;"}});
}

// The members a with statement opens are those of the type of its whole target, after the target's last
// operation (a cast, then ^, a field, an index or a call), as outside with; the names of an index are read
// before the target's members are in scope. TObject's ClassType and ClassParent give TClass, whose members
// are TObject's only. A later target of a list has the type it has alone, and its arguments are read with
// the earlier targets' members. UTypes' globals NX (an EBY) and Make (an EBX) stand beside the record's
// fields NX (an EBX; TRecV's an EBY) and Make (an EBY) and the class function TKW.Make (an EBY). Free Pascal
// 3.2 (-Mdelphi) builds each cell with the unit marked and without the other, and none without it.
TEST(MemberChoice, AWithTargetHasTheTypeOfItsWholeDesignator) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n"
        "  TRecW = record\r\n    NX: EBX;\r\n    Make: EBY;\r\n  end;\r\n  PRecW = ^TRecW;\r\n"
        "  TArrW = array[0..1] of TRecW;\r\n  PArrW = ^TArrW;\r\n"
        "  TDynW = array of TRecW;\r\n  TRecV = record\r\n    NX: EBY;\r\n  end;\r\n"
        "  TClsW = class\r\n  public\r\n    R: TRecW;\r\n    NX: EBX;\r\n    function GetR: TRecW;\r\n  end;\r\n"
        "  TWrapW = record\r\n    R: TRecW;\r\n  end;\r\n"
        "  TKW = class\r\n  public\r\n    class function Make: EBY;\r\n  end;\r\n  TKWB = class(TKW)\r\n  end;\r\n"
        "  TKWClass = class of TKW;\r\n  TKWBClass = class of TKWB;\r\n"
        "  TOW = class\r\n  public\r\n    Idx: string;\r\n    function GetRI(I: Integer): TRecV; overload;\r\n"
        "    function GetRI(const S: string): TRecW; overload;\r\n  end;\r\n"
        "  TFnW = function(I: Integer): TRecW;\r\n  TMFnW = function(I: Integer): TRecW of object;\r\n"
        "  PFnW = ^TFnW;\r\n  PMFnW = ^TMFnW;\r\n  PPFnW = ^PFnW;\r\n  TFnFnW = function(I: Integer): TFnW;\r\n"
        "  TFn0W = function: TRecW;\r\n  TFnFn0W = function: TFn0W;\r\n  TFnV = function(I: Integer): TRecV;\r\n"
        "  TArrFnW = array[0..1] of TFnW;\r\n  PArrFnW = ^TArrFnW;\r\n"
        "  THoldW = record\r\n    PF: PFnW;\r\n    PM: PMFnW;\r\n  end;\r\n"
        "function GetClsW: TClsW;\r\nfunction GetPtrW: Pointer;\r\nfunction Make: EBX;\r\n"
        "function GetPF: PFnW;\r\nfunction GetFn(I: Integer): TFnW;\r\n"
        "var\r\n  NX: EBY;\r\n  PtrW: Pointer;\r\n  RW: TRecW;\r\n  OW: TObject;\r\n  WW: TWrapW;\r\n  AW: TArrW;\r\n"
        "  RV: TRecV;\r\n  OA: TOW;\r\n  Idx: Integer;\r\n"
        "  F: TFnW;\r\n  M: TMFnW;\r\n  PF: PFnW;\r\n  PM: PMFnW;\r\n  PPF: PPFnW;\r\n  H: THoldW;\r\n"
        "  AF: array[0..1] of TFnW;\r\n  FF: TFnFnW;\r\n  P0: ^TFn0W;\r\n  FF0: TFnFn0W;\r\n"
        "  PV: ^TFnV;\r\n",
        "function TClsW.GetR: TRecW;\r\nbegin\r\n  Result := R;\r\nend;\r\n"
        "function TOW.GetRI(I: Integer): TRecV;\r\nbegin\r\nend;\r\n"
        "function TOW.GetRI(const S: string): TRecW;\r\nbegin\r\nend;\r\n"
        "class function TKW.Make: EBY;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function GetClsW: TClsW;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function GetPtrW: Pointer;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function Make: EBX;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function GetPF: PFnW;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "function GetFn(I: Integer): TFnW;\r\nbegin\r\n  Result := nil;\r\nend;");
    const std::string rival = HxHelperUnit("URival", "", {"EBY"});
    ExpectCells(types, rival,
                "  OKW: TKW;\r\n  OKB: TKWB;\r\n  KW: TKWClass;\r\n  KB: TKWBClass;\r\n",
                {// A cast, then ^, a field, an index or a call; a call, then a field; as; a plain cast.
                 {"with PRecW(PtrW)^ do J := NX.Hx;"}, {"with PRecW(GetPtrW)^ do J := NX.Hx;"},
                 {"with PRecW(@RW)^ do J := NX.Hx;"}, {"with TClsW(OW).R do J := NX.Hx;"},
                 {"with TWrapW(WW).R do J := NX.Hx;"}, {"with PArrW(PtrW)^[1] do J := NX.Hx;"},
                 {"with TArrW(AW)[0] do J := NX.Hx;"}, {"with TClsW(OW).GetR do J := NX.Hx;"},
                 {"with GetClsW.R do J := NX.Hx;"}, {"with (OW as TClsW).R do J := NX.Hx;"},
                 {"with TRecW(RW) do J := NX.Hx;"},
                 // The index's names are the scope's around the with statement.
                 {"with AW[Make.Hx] do J := 0;"},
                 // Nested targets: each after the ones before it.
                 {"with WW, R do J := NX.Hx;"}, {"with OKW, PRecW(PtrW)^ do J := NX.Hx;"},
                 {"with OKW.ClassType, PRecW(PtrW)^ do J := NX.Hx;"},
                 {"with PRecW(PtrW)^, OKW do J := NX.Hx;"},
                 // A later target of a list is typed as alone, behind one with a field NX of the rival's type;
                 // before it, that one's field is read.
                 {"with RV, (RW) do J := NX.Hx;"}, {"with RV, (WW).R do J := NX.Hx;"},
                 {"with RV, (AW[1]) do J := NX.Hx;"}, {"with RV, (TClsW(OW)) do J := NX.Hx;"},
                 {"with RV, (OW as TClsW).R do J := NX.Hx;"}, {"with RV, (PRecW(PtrW))^ do J := NX.Hx;"},
                 {"with RV, TDynW(PtrW)[1] do J := NX.Hx;"}, {"with RV, PArrW(PtrW)^[1] do J := NX.Hx;"},
                 {"with RV, TArrW(AW)[0] do J := NX.Hx;"}, {"with RV, OKW, (RW) do J := NX.Hx;"},
                 {"with OKW, RV, TArrW(AW)[0] do J := NX.Hx;"}, {"with WW, (RW) do J := NX.Hx;"},
                 {"with (RV), (RW) do J := NX.Hx;"}, {"with RV, PArrW(@AW)^[1] do J := NX.Hx;"},
                 {"with (RW), RV do J := NX.Hx;", 0, 2}, {"with TArrW(AW)[0], RV do J := NX.Hx;", 0, 2},
                 {"with (TClsW(OW)), OKW, RV do J := NX.Hx;", 0, 2},
                 // A later target's arguments are read with the earlier targets' members: OA's Idx, a string.
                 {"with OA, GetRI(Idx) do J := NX.Hx;"}, {"with OA, GetRI(OA.Idx) do J := NX.Hx;"},
                 {"with OA, GetRI('a') do J := NX.Hx;"}, {"with OA, GetRI(1) do J := NX.Hx;", 0, 2},
                 // TClass opens TObject's members: Make is the unit's function.
                 {"with OKW.ClassType do J := Make.Hx;"}, {"with TKW.ClassType do J := Make.Hx;"},
                 {"with KW.ClassType do J := Make.Hx;"}, {"with OKB.ClassParent do J := Make.Hx;"},
                 {"with TKWB.ClassParent do J := Make.Hx;"}, {"with KB.ClassParent do J := Make.Hx;"},
                 {"with OKW.ClassType.ClassParent do J := Make.Hx;"},
                 {"with OKW.ClassType.Create do J := Make.Hx;"},
                 // The class itself, or through a reference: its class function.
                 {"with OKW do J := Make.Hx;", 0, 2}, {"with KW do J := Make.Hx;", 0, 2}});
    // A call of a procedural value (reached through ^, ^^, a field, an index or a call; a method pointer; a
    // variable called directly; a cast followed by ^, ^^, an index or a call) has its result's type, alone,
    // later in a list, inside another with and outside with; a procedural target is called.
    std::vector<std::string> bodies;
    for (const std::string value :
         {"PF^(1)", "PM^(1)", "H.PF^(1)", "H.PM^(1)", "PPF^^(1)", "F(1)", "M(1)", "GetPF^(1)", "GetPF()^(1)", "AF[0](1)",
          "GetFn(1)(2)", "FF(1)(2)", "P0^", "FF0()", "PFnW(PtrW)^(1)", "PMFnW(PtrW)^(1)", "PPFnW(PtrW)^^(1)",
          "TArrFnW(PtrW^)[0](1)", "PArrFnW(PtrW)^[0](1)", "TFnFnW(PtrW)(1)(2)"})
        for (const std::string& form : {"with " + value + " do J := NX.Hx;", "with RV, " + value + " do J := NX.Hx;",
                                        "with RV do with " + value + " do J := NX.Hx;", "J := " + value + ".NX.Hx;"})
            bodies.push_back(form);
    // The result of the rival's type, and a target before one with a field of the name.
    std::vector<TRivalCase> cells = {{"with PV^(1) do J := NX.Hx;", 0, 2}, {"with PF^(1), RV do J := NX.Hx;", 0, 2},
                                     {"with PFnW(PtrW)^(1), RV do J := NX.Hx;", 0, 2}};
    for (const std::string& body : bodies) cells.push_back({body.c_str()});
    ExpectCells(types, rival, "", cells);
}

// A pointer declared before the type it points to, in the same type section, reaches that type whatever its
// kind (an array, a pointer, a class, a procedural type, an enumeration, a set; one named like a System type):
// its items, members, call result and helper, in with and outside. Free Pascal 3.2 (-Mdelphi) builds each
// cell with the unit marked and without the other, and none without it.
TEST(MemberChoice, APointerDeclaredBeforeItsBaseReachesIt) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n"
        "  PElems = ^TElems;\r\n  PPElems = ^PElems;\r\n  PClsF = ^TClsF;\r\n  PFnF = ^TFnF;\r\n"
        "  PEnumF = ^TEnumF;\r\n  PSetF = ^TSetF;\r\n  PEnumG = ^TEnumG;\r\n  PDateF = ^TDateTime;\r\n"
        "  TElem = record\r\n    NX: EBX;\r\n  end;\r\n  TElems = array[0..10] of TElem;\r\n"
        "  TClsF = class\r\n  public\r\n    NX: EBX;\r\n  end;\r\n  TFnF = function: EBX;\r\n"
        "  TEnumF = (eF1, eF2);\r\n  TSetF = set of TEnumF;\r\n  TEnumG = (eG1, eG2);\r\n"
        "  TDateTime = array[0..1] of TElem;\r\n"
        "var\r\n  NX: EBY;\r\n  A: PElems;\r\n  PtrF: Pointer;\r\n  N: Integer;\r\n",
        "");
    ExpectCells(types, HxHelperUnit("URival", "", {"EBY"}, {"TEnumG"}), "",
                {{"with A^[N] do J := NX.Hx;"}, {"with PElems(PtrF)^[N] do J := NX.Hx;"}, {"J := A^[N].NX.Hx;"},
                 {"with PPElems(PtrF)^^[N] do J := NX.Hx;"}, {"with PClsF(PtrF)^ do J := NX.Hx;"},
                 {"J := PFnF(PtrF)^().Hx;"}, {"with PDateF(PtrF)^[1] do J := NX.Hx;"}, {"J := PEnumF(PtrF)^.Hx;"},
                 {"J := PSetF(PtrF)^.Hx;"}, {"J := PEnumG(PtrF)^.Hx;", 0, 2}},
                HxHelperUnit("UHelp", "", {"EBX"}, {"TEnumF", "TSetF"}));
}

// A pointer declared before its base points to the type of that name its section declares later, which
// hides URival's namesake (NX an EBY): a record, a class, an array, a function type, in a routine's local
// section (also beside the module's own namesake) and in a class's nested one, read through with, ^, the
// implicit dereference and a parameter; URival is not needed there. Where the section does not declare
// it (a later section does, the base is qualified by its unit, none does, only the section around a
// class's nested one does) the base is URival's TRecV (NX an EBX), and URival is needed. Free Pascal 3.2
// (-Mdelphi) builds each cell in both orders, none without UHelp, and without URival the first ones only.
TEST(MemberChoice, APointersSectionDeclaresItsBaseBeforeAUnitsNamesake) {
    const std::string types =
        LongStringUnit("UTypes", "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n", "");
    const std::string rival = HxHelperUnit(
        "URival",
        "type\r\n  TRec = record\r\n    NX: EBY;\r\n  end;\r\n  TCls = class\r\n  public\r\n    NX: EBY;\r\n  end;\r\n"
        "  TArr = array[0..1] of EBY;\r\n  TFn = function: EBY;\r\n  TRecV = record\r\n    NX: EBX;\r\n  end;\r\n",
        {"EBY"});
    const std::string record = "  PRec = ^TRec;\n  TRec = record\n    NX: EBX;\n  end;\n";
    const std::string nested = "type\n  TC = class\n  public\n    type\n      P{T} = ^{T};\n{N}  public\n    P: P{T};\n"
                               "    procedure Run;\n  end;\n{O}procedure TC.Run;\nvar\n  J: Integer;\nbegin\n"
                               "  J := P^.NX.Hx;\nend;\n";
    const auto fill = [](std::string text, std::string_view type, std::string_view inner, std::string_view outer) {
        for (const auto& [key, value] : {std::pair{"{T}", type}, {"{N}", inner}, {"{O}", outer}})
            for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, 3, value);
        return text;
    };
    const auto run = [](std::string_view pointer, std::string_view statements) {
        return "procedure Run(P: " + std::string(pointer) + ");\nvar\n  J: Integer;\nbegin\n  " +
               std::string(statements) + "\nend;\n";
    };
    const std::string local = "procedure Run;\ntype\n" + record + "var\n  P: PRec;\n  J: Integer;\nbegin\n  P := nil;\n"
                              "  J := P^.NX.Hx;\nend;\n";
    const std::string later = "  TRecV = record\n    NX: EBY;\n  end;\n";
    const std::pair<std::string, int> cells[] = {
        {"type\n" + record + run("PRec", "with P^ do J := NX.Hx;\n  J := P^.NX.Hx;\n  J := P.NX.Hx;"), 0},
        {"type\n  PCls = ^TCls;\n  TCls = class\n  public\n    NX: EBX;\n  end;\n" + run("PCls", "J := P^.NX.Hx;"), 0},
        {"type\n  PArr = ^TArr;\n  TArr = array[0..1] of EBX;\n" + run("PArr", "J := P^[1].Hx;"), 0},
        {"type\n  PFn = ^TFn;\n  TFn = function: EBX;\n" + run("PFn", "J := P^().Hx;"), 0},
        {local, 0},
        {"type\n  TRec = record\n    NX: EBY;\n  end;\n" + local, 0},
        {fill(nested, "TRec", "      TRec = record\n        NX: EBX;\n      end;\n", ""), 0},
        {"type\n  PRecV = ^TRecV;\ntype\n" + later + run("PRecV", "J := P^.NX.Hx;"), 2},
        {"type\n  PRecV = ^URival.TRecV;\n" + later + run("PRecV", "J := P^.NX.Hx;"), 2},
        {"type\n  PRecV = ^TRecV;\n  TRecO = record\n    NX: EBY;\n  end;\n" + run("PRecV", "J := P^.NX.Hx;"), 2},
        {fill(nested, "TRecV", "", later), 2},
    };
    for (const auto& [code, rivalMark] : cells) {
        SCOPED_TRACE(code);
        ExpectHelperAndRivalMarks(types, HelpUnit, rival, Crlf(code), 2, rivalMark);
    }
}
