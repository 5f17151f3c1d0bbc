// A helper's member credits the unit of the helper in force for the type the compiler gives the value
// before the dot: type parameters take the arguments of their instantiation (fields, results,
// properties, indexes, enumerators, ancestors, nested instantiations, explicit and inferred arguments
// of generic methods, constraints), and the other shapes of values are typed as the compilers type
// them. Every case runs with a rival: URival's helper for Double has the same member names, listed
// before and after UHelp; it must get no mark. Where the type cannot be known, every unit whose helper
// has the member is credited.
#include <gtest/gtest.h>

#include <string>

#include "PPreDef.h"
#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin;
using namespace vordin::test;

namespace {

const std::string Types = LongStringUnit(
    "UTypes",
    "type\r\n"
    "  TCol = (cRed, cGreen);\r\n"
    "  TColNames = array[TCol] of string;\r\n"
    "  TRecH = record\r\n    V: Integer;\r\n  end;\r\n"
    "  THObj = class\r\n    Name: string;\r\n  end;\r\n"
    "  TBox<T> = record\r\n    Value: T;\r\n    function Get: T;\r\n    class function Make(const V: T): TBox<T>; static;\r\n  end;\r\n"
    "  TPair<K, V> = record\r\n    Key: K;\r\n    Value: V;\r\n  end;\r\n"
    "  TTriple<A, B, C> = record\r\n    First: A;\r\n    Second: B;\r\n    Third: C;\r\n  end;\r\n"
    "  TDictEnum<K, V> = class\r\n    function MoveNext: Boolean;\r\n    function GetCurrent: TPair<K, V>;\r\n"
    "    property Current: TPair<K, V> read GetCurrent;\r\n  end;\r\n"
    "  TDict<K, V> = class\r\n    FItems: array of V;\r\n    function GetItem(const Key: K): V;\r\n"
    "    function GetEnumerator: TDictEnum<K, V>;\r\n    function Pair(const Key: K): TPair<K, V>;\r\n"
    "    property Items[const Key: K]: V read GetItem; default;\r\n  end;\r\n"
    "  TStrDict<V> = class(TDict<string, V>)\r\n  end;\r\n"
    "  TSwapDict<V, K> = class(TDict<K, V>)\r\n  end;\r\n"
    "  IMap<K, V> = interface\r\n    function Get(const Key: K): V;\r\n  end;\r\n"
    "  THolder = class\r\n    class function Id<T>(const V: T): T;\r\n    class function Second<A, B>(const X: A; const Y: B): B;\r\n"
    "    class function First<T>(const A: TArray<T>): T;\r\n    class function FirstOf<T>(const A: array of T): T;\r\n"
    "    class function Unbox<T>(const B: TBox<T>): T;\r\n"
    "  end;\r\n"
    "  TIntBox = TBox<Integer>;\r\n"
    "  TArrS = TArray<string>;\r\n"
    "  TCalc = class\r\n    function F(I: Integer): TCol;\r\n  end;\r\n"
    "  TMeth = function(I: Integer): TCol of object;\r\n"
    "  TFuncS = reference to function: string;\r\n"
    "  TVec = record\r\n    X: Integer;\r\n    class operator Add(const A, B: TVec): TRecH;\r\n"
    "    class operator Add(const A: TVec; B: Integer): TRecH;\r\n    class operator Multiply(const A: TVec; B: Integer): TRecH;\r\n"
    "    class operator Negative(const A: TVec): TRecH;\r\n  end;\r\n"
    "  TBaseS = class\r\n    function FS: string; virtual;\r\n    function FO: THObj; virtual;\r\n  end;\r\n"
    "  PHRec = ^THRec;\r\n  THRec = record\r\n    F: string;\r\n  end;\r\n"
    "  TPairX<T> = record\r\n    V: T;\r\n  end;\r\n  TPairX<TK, TV> = record\r\n    K: TK;\r\n    V: TV;\r\n  end;\r\n"
    "  TPairN = record\r\n    V: TCol;\r\n  end;\r\n"
    "  INamed = interface\r\n    function Name: string;\r\n    property PName: string read Name;\r\n  end;\r\n"
    "  IAged = interface\r\n    function Age: Integer;\r\n  end;",
    "function TBox<T>.Get: T;\r\nbegin\r\nend;\r\n"
    "class function TBox<T>.Make(const V: T): TBox<T>;\r\nbegin\r\nend;\r\n"
    "function TDictEnum<K, V>.MoveNext: Boolean;\r\nbegin\r\n  Result := False;\r\nend;\r\n"
    "function TDictEnum<K, V>.GetCurrent: TPair<K, V>;\r\nbegin\r\nend;\r\n"
    "function TDict<K, V>.GetItem(const Key: K): V;\r\nbegin\r\nend;\r\n"
    "function TDict<K, V>.GetEnumerator: TDictEnum<K, V>;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
    "function TDict<K, V>.Pair(const Key: K): TPair<K, V>;\r\nbegin\r\nend;\r\n"
    "class function THolder.Id<T>(const V: T): T;\r\nbegin\r\n  Result := V;\r\nend;\r\n"
    "class function THolder.Second<A, B>(const X: A; const Y: B): B;\r\nbegin\r\n  Result := Y;\r\nend;\r\n"
    "class function THolder.First<T>(const A: TArray<T>): T;\r\nbegin\r\n  Result := A[0];\r\nend;\r\n"
    "class function THolder.FirstOf<T>(const A: array of T): T;\r\nbegin\r\n  Result := A[0];\r\nend;\r\n"
    "class function THolder.Unbox<T>(const B: TBox<T>): T;\r\nbegin\r\nend;\r\n"
    "function TCalc.F(I: Integer): TCol;\r\nbegin\r\n  Result := cRed;\r\nend;\r\n"
    "class operator TVec.Add(const A, B: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Add(const A: TVec; B: Integer): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Multiply(const A: TVec; B: Integer): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Negative(const A: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "function TBaseS.FS: string;\r\nbegin\r\nend;\r\n"
    "function TBaseS.FO: THObj;\r\nbegin\r\n  Result := nil;\r\nend;");

// The member names every case reaches; UHelp declares each for one type, URival for Double.
const char* const Members[] = {"Shout", "Twice", "Num", "Up", "HelperM", "RecM", "ObjM"};

std::string HelperOf(std::string_view name, std::string_view kind, std::string_view helped,
                     std::initializer_list<const char*> members, std::string& bodies) {
    std::string text = "  " + std::string(name) + " = " + std::string(kind) + " helper for " + std::string(helped) + "\r\n";
    for (const char* m : members) {
        text += "    function " + std::string(m) + ": Integer;\r\n";
        bodies += "function " + std::string(name) + "." + m + ": Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n";
    }
    return text + "  end;\r\n";
}

std::string HelpUnit() {
    std::string bodies;
    std::string types = "uses UTypes;\r\ntype\r\n";
    types += HelperOf("TStrH", "record", "string", {"Shout"}, bodies);
    types += HelperOf("TIntH", "record", "Integer", {"Twice"}, bodies);
    types += HelperOf("TColH", "record", "TCol", {"Num"}, bodies);
    types += HelperOf("TCharH", "record", "Char", {"Up"}, bodies);
    types += HelperOf("THObjH", "class", "THObj", {"HelperM"}, bodies);
    types += HelperOf("TRecHH", "record", "TRecH", {"RecM"}, bodies);
    types += HelperOf("TIntBoxH", "record", "TBox<Integer>", {"IntBoxM"}, bodies);
    types += HelperOf("TObjH", "class", "TObject", {"ObjM"}, bodies);
    return LongStringUnit("UHelp", types, bodies);
}

std::string RivalUnit() {
    std::string bodies;
    std::string types = "uses UTypes;\r\ntype\r\n";
    types += HelperOf("TDblR", "record", "Double",
                      {Members[0], Members[1], Members[2], Members[3], Members[4], Members[5], Members[6]}, bodies);
    // For another instantiation of the same generic.
    types += HelperOf("TStrBoxR", "record", "TBox<string>", {"IntBoxM"}, bodies);
    return LongStringUnit("URival", types, bodies);
}

using TCase = TRivalCase;

std::string Routine(const TCase& c) {
    return std::string(c.Declarations) +
           "\r\nprocedure Go(S: string; I: Integer; CH: Char; Col: TCol; Obj: THObj; B1: TBox<Integer>;\r\n"
           "  BS: TBox<string>; BR: TBox<TRecH>; BBR: TBox<TBox<TRecH>>; PS: TPair<string, TPair<Integer, string>>;\r\n"
           "  T3: TTriple<string, Integer, TCol>; D: TDict<string, Integer>; SD: TStrDict<TCol>;\r\n"
           "  WD: TSwapDict<TCol, string>; M: IMap<Integer, string>; IB: TIntBox; AS2: TArray<TArray<string>>;\r\n"
           "  AAS: array of TArray<string>; TAA: TArray<TArray<Char>>; AS1: TArrS; Calc: TCalc; MPC: TMeth; FR: TFuncS;\r\n"
           "  VA, VB: TVec; PO: PHRec; NI: INamed; CN: TColNames);\r\n"
           "var\r\n  N: Integer;\r\n  P: TPair<string, Integer>;\r\n  C2: TCol;\r\nbegin\r\n  " +
           c.Body + "\r\nend;\r\n";
}

void ExpectMarks(const TCase& c) {
    SCOPED_TRACE(std::string(c.Declarations) + " / " + c.Body);
    ExpectHelperAndRivalMarks(Types, HelpUnit(), RivalUnit(), Routine(c), c.Mark, c.Rival);
}

TEST(GenericTypes, TypeParametersTakeTheirArguments) {
    const TCase cases[] = {
        {"N := B1.Value.Twice;"},
        {"N := BS.Value.Shout;"},
        {"N := B1.Get.Twice;"},
        {"N := BR.Value.RecM;"},
        {"N := BBR.Value.Value.RecM;"},
        {"N := PS.Key.Shout;"},
        {"N := PS.Value.Key.Twice;"},
        {"N := PS.Value.Value.Shout;"},
        {"N := T3.First.Shout;"},
        {"N := T3.Second.Twice;"},
        {"N := T3.Third.Num;"},
        {"N := D['a'].Twice;"},
        {"N := D.Items['a'].Twice;"},
        {"N := D.GetItem('a').Twice;"},
        {"N := D.FItems[0].Twice;"},
        {"N := D.Pair('a').Key.Shout;"},
        {"for P in D do\r\n    N := P.Value.Twice;"},
        {"for P in D do\r\n    N := P.Key.Shout;"},
        {"N := SD['a'].Num;"},
        {"N := SD.Pair('a').Key.Shout;"},
        {"N := WD['a'].Num;"},
        {"N := WD.Pair('a').Key.Shout;"},
        {"N := M.Get(1).Shout;"},
        {"N := IB.Value.Twice;"},
        {"N := AS2[0][0].Shout;"},
        {"N := AS2[0, 0].Shout;"},
        {"N := AAS[0][0].Shout;"},
        {"N := TAA[0][0].Up;"},
        {"N := AS1[0].Shout;"},
        {"N := TAS[0][0].Shout;", 2, 0, "var\r\n  TAS: TArray<array of string>;"},
        {"", 2, 0,
         "type\r\n  TQ = class\r\n    procedure Q<T: class>(X: T);\r\n  end;\r\n"
         "procedure TQ.Q<T>(X: T);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := X.ObjM;\r\nend;"},
        {"N := TBox<Integer>.Make(1).Value.Twice;"},
        {"N := THolder.Id<string>('a').Shout;"},
        {"N := THolder.Second<string, Integer>('a', 1).Twice;"},
        {"N := THolder.Id(S).Shout;"},
        {"N := THolder.Second(S, I).Twice;"},
        // A type argument inferred through the generic or the array the parameter's type names.
        {"N := THolder.First(AS2[0]).Shout;"},
        {"N := THolder.FirstOf(AS1).Shout;"},
        {"N := THolder.FirstOf(AAS[0]).Shout;"},
        {"N := THolder.Unbox(B1).Twice;"},
        {"with BR do\r\n    N := Value.RecM;"},
        {"with PS.Value do\r\n    N := Value.Shout;"},
        {"var L := D['a'];\r\n  N := L.Twice;"},
        {"var L := B1.Value;\r\n  N := L.Twice;"},
        {"for var Q in D do\r\n    N := Q.Value.Twice;"},
        {"", 2, 0,
         "type\r\n  TQ = class\r\n    procedure Q<T: THObj>(X: T);\r\n  end;\r\n"
         "procedure TQ.Q<T>(X: T);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := X.HelperM;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TG<T: THObj> = class\r\n    F: T;\r\n    procedure Run;\r\n  end;\r\n"
         "procedure TG<T>.Run;\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := F.HelperM;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TLocal<T> = record\r\n    Item: T;\r\n  end;\r\nprocedure Q;\r\nvar\r\n  L: TLocal<TCol>;\r\n"
         "  N: Integer;\r\nbegin\r\n  N := L.Item.Num;\r\nend;"},
        // A helper for one instantiation is none for another.
        {"N := B1.IntBoxM;"},
        {"N := IB.IntBoxM;"},
        {"N := BS.IntBoxM;", 0, 2},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

TEST(GenericTypes, OtherShapesOfValues) {
    const TCase cases[] = {
        {"", 2, 0, "function R1: string;\r\nvar\r\n  N: Integer;\r\nbegin\r\n  Result := '';\r\n  N := Result.Shout;\r\nend;"},
        {"with PO^ do\r\n    N := F.Shout;"},
        {"with NI do\r\n    N := Name.Shout;"},
        {"with NI do\r\n    N := PName.Shout;"},
        {"N := MPC(1).Num;"},
        {"N := Obj.ClassType.Create.ObjM;"},
        {"N := (VA + VB).RecM;"},
        {"N := (VA + 1).RecM;"},
        {"N := (VA * 2).RecM;"},
        {"N := (-VA).RecM;"},
        {"N := UpCase(CH).Up;"},
        {"N := FR().Shout;"},
        {"N := Obj.ClassName.Shout;"},
        {"N := AC[0][1].Num;", 2, 0, "var\r\n  AC: array of array of TCol;"},
        {"N := AC[0, 1].Num;", 2, 0, "var\r\n  AC: array of array of TCol;"},
        {"N := AZ[0, 1].Shout;", 2, 0, "var\r\n  AZ: array of array of string;"},
        {"N := High(CN).Num;"},
        {"N := Low(CN).Num;"},
        {"N := High(TColNames).Num;"},
        {"", 2, 0,
         "procedure Q;\r\nvar\r\n  LA: array[TCol] of string;\r\n  N: Integer;\r\nbegin\r\n  N := High(LA).Num;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TDer = class(TBaseS)\r\n    function FS: string; override;\r\n    function FO: THObj; override;\r\n  end;\r\n"
         "function TDer.FS: string;\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := inherited FS.Shout;\r\nend;\r\n"
         "function TDer.FO: THObj;\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := inherited FO.HelperM;\r\nend;"},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

// A value whose type cannot be known (a routine of a unit without source) may take the member of any
// helper in scope that declares it: each such unit is credited.
TEST(GenericTypes, UnknownTypeCreditsEveryCandidate) {
    const TCase cases[] = {
        {"N := Unknown(5).Shout;", 2, 2},
        {"N := Unknown.Twice;", 2, 2},
        {"N := Obj.Name.Shout;", 2, 0},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

// An interface constraint gives the parameter's values the interface's members, as a class constraint
// gives the class's; so do several constraints together.
TEST(GenericTypes, InterfaceConstraintsGiveTheirMembers) {
    auto method = [](const char* constraint, const char* body) {
        return std::string("type\r\n  TQ = class\r\n    procedure Q<T: ") + constraint +
               ">(X: T);\r\n  end;\r\nprocedure TQ.Q<T>(X: T);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  " + body +
               "\r\nend;";
    };
    const std::string decls[] = {
        method("INamed", "N := X.Name.Shout;"),
        method("INamed", "N := X.PName.Shout;"),
        method("IAged, INamed", "N := X.Name.Shout;"),
        method("IAged, INamed", "N := X.Age.Twice;"),
        method("class, INamed", "N := X.Name.Shout;"),
        method("class, INamed", "N := X.ObjM;"),
        method("THObj, IAged", "N := X.Age.Twice;"),
        "function Nm<T: INamed>(const X: T): Integer;\r\nbegin\r\n  Result := X.Name.Shout;\r\nend;",
        "type\r\n  TG<T: IAged, INamed> = class\r\n    F: T;\r\n    procedure Run;\r\n  end;\r\n"
        "procedure TG<T>.Run;\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := F.Name.Shout;\r\n  N := F.Age.Twice;\r\nend;",
    };
    for (const std::string& d : decls) ExpectMarks({"", 2, 0, d.c_str()});
}

// Generics overloaded by the number of type parameters are different types: a type name takes the
// generic of as many parameters as it has arguments, and a name without arguments the non-generic
// type, in the declaring unit and across units (Free Pascal 3.2 decides every cell alike).
TEST(GenericTypes, ArityChoosesTheGeneric) {
    const char* own = "type\r\n  TPairN<T> = record\r\n    V: T;\r\n  end;\r\n  TPairX<A, B, C> = record\r\n    V: C;\r\n  end;\r\n"
                      "var\r\n  PN: TPairN;\r\n  PG: TPairN<string>;\r\n  P3: TPairX<Integer, Integer, string>;\r\n"
                      "  P2: TPairX<string, Integer>;\r\n  P1: TPairX<string>;\r\n";
    const TCase cases[] = {
        {"N := PQ.V.Twice;", 2, 0, "var\r\n  PQ: TPairX<string, Integer>;\r\n"},
        {"N := PQ.V.Shout;", 2, 0, "var\r\n  PQ: TPairX<string>;\r\n"},
        {"N := PQ.V.V.Twice;", 2, 0, "var\r\n  PQ: TPairX<TPairX<Integer>>;\r\n"},
        {"N := PQ.V.V.Shout;", 2, 0, "var\r\n  PQ: TPairX<Integer, TPairX<Integer, string>>;\r\n"},
        {"N := PN.V.Num;", 2, 0, own},
        {"N := PG.V.Shout;", 2, 0, own},
        {"N := P3.V.Shout;", 2, 0, own},
        {"N := P2.V.Twice;", 2, 0, own},
        {"N := P1.V.Shout;", 2, 0, own},
        // A cast to a constructed type is that type.
        {"N := TPairX<string, Integer>(P).V.Twice;"},
        {"N := TPairX<Integer>(P).V.Twice;"},
        {"N := TPairX<string, TPairX<Integer>>(P).V.V.Twice;"},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

// Where the type of the value before the dot cannot be known (a name found nowhere, a type of a unit
// without source, a member, index, "^", operator or call of such a value, an untyped variable), each
// unit whose helper declares the member is credited, never none; so is a type past a depth bound of
// the binder (chains of aliases, generic ancestors that each wrap the type parameter).
TEST(GenericTypes, UnknownShapesCreditEveryCandidate) {
    const char* missing = "type\r\n  PU = ^TMissing;\r\nfunction FU: TMissing;\r\nbegin\r\nend;\r\n"
                          "var\r\n  VU: TMissing;\r\n  PP: PU;\r\n  BU: TBox<TMissing>;\r\n";
    const TCase cases[] = {
        {"N := Unknown[0].Shout;", 2, 2},
        {"N := Unknown^.Shout;", 2, 2},
        {"N := Unknown(5)^.Shout;", 2, 2},
        {"N := Unknown(5)[0][1].Shout;", 2, 2},
        {"N := Unknown.Foo.Shout;", 2, 2},
        {"N := Unknown.Foo[1].Bar.Shout;", 2, 2},
        {"N := (Unknown + 1).Shout;", 2, 2},
        {"N := Unknown()()().Shout;", 2, 2},
        {"var L := Unknown(5);\r\n  N := L^.Shout;", 2, 2},
        {"var L := Unknown(5);\r\n  N := L[0].Shout;", 2, 2},
        {"N := VU.F.Shout;", 2, 2, missing},
        {"N := VU^.Shout;", 2, 2, missing},
        {"N := PP^.Shout;", 2, 2, missing},
        {"N := (VU + 1).Shout;", 2, 2, missing},
        {"N := (FU + S).Shout;", 2, 2, missing},
        {"N := (1 + VU * 2).Twice;", 2, 2, missing},
        {"N := BU.Value.Shout;", 2, 2, missing},
        {"N := TMissing(P).Shout;", 2, 2, missing},
        // Inside "with" over a value of unknown type a name found nowhere else may be its member or a
        // helper's; a name found elsewhere stays that one.
        {"with VU do\r\n    N := Shout;", 2, 2, missing},
        {"with VU, Obj do\r\n    N := Twice;", 2, 2, missing},
        {"with VU do\r\n    N := I.Twice;", 2, 0, missing},
        // A comparison may be a record's operator of any result; on known operands it is Boolean.
        {"N := (VU = 1).Shout;", 2, 2, missing},
        {"N := (I = 1).Shout;", 0, 0, missing},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

std::string AliasChain(int length) {
    std::string text = "type\r\n  TA0 = string;\r\n";
    for (int i = 1; i <= length; ++i) text += "  TA" + std::to_string(i) + " = TA" + std::to_string(i - 1) + ";\r\n";
    return text + "var\r\n  VAC: TA" + std::to_string(length) + ";\r\n";
}

// Generic ancestors each wrapping the parameter: TL(i)<T> = class(TL(i-1)<TBox<T>>).
std::string WrappingAncestors(int depth) {
    std::string text = "type\r\n  TL0<T> = class\r\n    V: T;\r\n  end;\r\n";
    for (int i = 1; i <= depth; ++i)
        text += "  TL" + std::to_string(i) + "<T> = class(TL" + std::to_string(i - 1) + "<TBox<T>>)\r\n  end;\r\n";
    return text + "var\r\n  VL: TL" + std::to_string(depth) + "<string>;\r\n";
}

TEST(GenericTypes, DepthBoundsFallBackToUnknown) {
    const std::string chains[] = {AliasChain(5), AliasChain(300), WrappingAncestors(2), WrappingAncestors(12),
                                  WrappingAncestors(20)};
    std::string deep12 = "N := VL.V";
    for (int i = 0; i < 12; ++i) deep12 += ".Value";
    std::string deep20 = "N := VL.V";
    for (int i = 0; i < 20; ++i) deep20 += ".Value";
    deep12 += ".Shout;";
    deep20 += ".Shout;";
    const TCase cases[] = {
        {"N := VAC.Shout;", 2, 0, chains[0].c_str()},
        {"N := VAC.Shout;", 2, 2, chains[1].c_str()},
        {"N := VL.V.Value.Value.Shout;", 2, 0, chains[2].c_str()},
        {deep12.c_str(), 2, 2, chains[3].c_str()},
        {deep20.c_str(), 2, 2, chains[4].c_str()},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

// A distinct type (type string, type Integer) is a type of its own: its helper serves it, before a
// helper of its base in scope, in either order of the uses clause, as Free Pascal 3.2 takes it. Without
// a helper of its own the base type's helper is credited (Delphi takes it for many distinct types;
// Free Pascal rejects the qualifier).
TEST(DistinctTypes, TakeTheirOwnHelper) {
    const std::string types = LongStringUnit(
        "UDTypes", "type\r\n  TMyStr = type string;\r\n  TMyInt = type Integer;\r\n  TMyStr2 = TMyStr;\r\n", "");
    const std::string own = LongStringUnit(
        "UOwn",
        "uses UDTypes;\r\ntype\r\n  TMyStrH = record helper for TMyStr\r\n    function Hx: Integer;\r\n  end;\r\n"
        "  TMyIntH = record helper for TMyInt\r\n    function Hx: Integer;\r\n  end;\r\n",
        "function TMyStrH.Hx: Integer;\r\nbegin\r\n  Result := 1;\r\nend;\r\n"
        "function TMyIntH.Hx: Integer;\r\nbegin\r\n  Result := 1;\r\nend;\r\n");
    const std::string base = LongStringUnit(
        "UBaseH",
        "type\r\n  TStrH = record helper for string\r\n    function Hx: Integer;\r\n  end;\r\n"
        "  TIntH = record helper for Integer\r\n    function Hx: Integer;\r\n  end;\r\n",
        "function TStrH.Hx: Integer;\r\nbegin\r\n  Result := 2;\r\nend;\r\n"
        "function TIntH.Hx: Integer;\r\nbegin\r\n  Result := 2;\r\nend;\r\n");
    struct TDistinct {
        const char* Body;
        int Own, Base;  // with both helper units; Base also alone
    };
    const TDistinct cases[] = {
        {"N := MS.Hx;", 2, 0}, {"N := MI.Hx;", 2, 0}, {"N := M2.Hx;", 2, 0},
        {"N := S.Hx;", 0, 2},  {"N := I.Hx;", 0, 2},  {"N := MS[1].Hx;", 0, 0},
    };
    for (const TDistinct& c : cases) {
        for (const char* uses : {"uses UDTypes, UOwn, UBaseH;\r\n", "uses UDTypes, UBaseH, UOwn;\r\n", "uses UDTypes, UBaseH;\r\n"}) {
            SCOPED_TRACE(std::string(uses) + c.Body);
            TSystemFixture f(21);
            const std::string body = std::string(uses) +
                                     "procedure Go(MS: TMyStr; MI: TMyInt; M2: TMyStr2; S: string; I: Integer);\r\n"
                                     "var\r\n  N: Integer;\r\nbegin\r\n  " + c.Body + "\r\nend;\r\n";
            const auto modules = f.ParseModules({{"UUse", LongStringUnit("UUse", "", body)}, {"UDTypes", types},
                                                 {"UOwn", own}, {"UBaseH", base}});
            const bool alone = std::string(uses).find("UOwn") == std::string::npos;
            if (!alone) {
                EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UOwn", true), c.Own) << "UOwn";
            }
            const int baseAlone = c.Own != 0 || c.Base != 0 ? 2 : 0;
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UBaseH", true), alone ? baseAlone : c.Base) << "UBaseH";
        }
    }
}

}  // namespace

