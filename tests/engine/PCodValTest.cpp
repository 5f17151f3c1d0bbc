// The type of a value before a dot, an index, a "^" or after "in", whatever the shape of the
// expression: a helper's member reached on it credits the unit of the helper in force, 2 from a unit's
// implementation, 1 from a program. Free Pascal 3.2 (-Mdelphi) builds every body it reads with UHelp
// and fails without it ("Illegal qualifier", "no member", "Cannot find an enumerator"); inline
// variables are decided by the language's rules.
#include <gtest/gtest.h>

#include <string>

#include "PPreDef.h"
#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin;
using namespace vordin::test;

namespace {

const std::string Base = LongStringUnit("UBase",
                              "type\r\n  TFoo = class\r\n    Name: string;\r\n    function GetItem(I: Integer): string;\r\n"
                              "    property Items[I: Integer]: string read GetItem; default;\r\n  end;",
                              "function TFoo.GetItem(I: Integer): string;\r\nbegin\r\n  Result := '';\r\nend;");

const std::string Types = LongStringUnit(
    "UTypes",
    "uses UBase;\r\ntype\r\n  TCol = (cRed, cGreen);\r\n  TCols = set of TCol;\r\n  TName = string;\r\n"
    "  PStr = ^string;\r\n  TFnS = function: string;\r\n  TStrArr = array of string;\r\n  TStrArr2 = array of TStrArr;\r\n"
    "  TFooArr = array of TFoo;\r\n  TRecH = record\r\n    V: Integer;\r\n  end;\r\n  TBar = class(TFoo)\r\n  end;\r\n"
    "  THolder = class\r\n    class function Id<T>(const V: T): T;\r\n  end;\r\n  TRec = record\r\n    F: string;\r\n  end;\r\n"
    "  TBox<T> = class\r\n    Value: T;\r\n  end;\r\nfunction Outer: TRec;",
    "class function THolder.Id<T>(const V: T): T;\r\nbegin\r\n  Result := V;\r\nend;\r\n"
    "function Outer: TRec;\r\nbegin\r\nend;");

const std::string Help = LongStringUnit(
    "UHelp",
    "uses UBase, UTypes;\r\ntype\r\n  TEnum = record\r\n    function MoveNext: Boolean;\r\n    function GetCurrent: Integer;\r\n"
    "    property Current: Integer read GetCurrent;\r\n  end;\r\n"
    "  TStrH = record helper for string\r\n    function Shout: string;\r\n  end;\r\n"
    "  TCharH = record helper for Char\r\n    function Up: Char;\r\n  end;\r\n"
    "  TIntH = record helper for Integer\r\n    function Twice: Integer;\r\n  end;\r\n"
    "  TDblH = record helper for Double\r\n    function X: Double;\r\n  end;\r\n"
    "  TColH = record helper for TCol\r\n    function Num: Integer;\r\n  end;\r\n"
    "  TColsH = record helper for TCols\r\n    function X: Integer;\r\n  end;\r\n"
    "  TBoolH = record helper for Boolean\r\n    function Y: Integer;\r\n  end;\r\n"
    "  TFooH = class helper for TFoo\r\n    function X: Integer;\r\n    function GetEnumerator: TEnum;\r\n  end;\r\n"
    "  TRecHH = record helper for TRecH\r\n    function GetEnumerator: TEnum;\r\n  end;",
    "function TEnum.MoveNext: Boolean;\r\nbegin\r\n  Result := False;\r\nend;\r\n"
    "function TEnum.GetCurrent: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
    "function TStrH.Shout: string;\r\nbegin\r\n  Result := Self;\r\nend;\r\n"
    "function TCharH.Up: Char;\r\nbegin\r\n  Result := Self;\r\nend;\r\n"
    "function TIntH.Twice: Integer;\r\nbegin\r\n  Result := Self * 2;\r\nend;\r\n"
    "function TDblH.X: Double;\r\nbegin\r\n  Result := Self;\r\nend;\r\n"
    "function TColH.Num: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
    "function TColsH.X: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
    "function TBoolH.Y: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
    "function TFooH.X: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
    "function TFooH.GetEnumerator: TEnum;\r\nbegin\r\nend;\r\n"
    "function TRecHH.GetEnumerator: TEnum;\r\nbegin\r\nend;");

struct TShape {
    const char* Body;
    int Mark = 2;              // from a unit's implementation; a program gives 1 for 2
    const char* Declarations = "";  // before the routine that holds the body
    TTargetVersion Target = 21;
};

// The routine's parameters and variables are the values the bodies start from.
std::string Routine(const TShape& shape) {
    return std::string(shape.Declarations) +
           "\r\nprocedure Go(S: string; I: Integer; D: Double; Col: TCol; SetA: TCols; Obj: TFoo; P: Pointer;\r\n"
           "  FnS: TFnS; A: TStrArr2; PS: PStr; Arr: TFooArr; Bar: TBar; BoxR: TBox<TRecH>; PC: PChar);\r\n"
           "var\r\n  C: Char;\r\n  N: Integer;\r\n  X: Double;\r\nbegin\r\n  " +
           shape.Body + "\r\nend;\r\n";
}

// The mark of UHelp's entry for the shape in a unit's implementation and in a program.
void ExpectMarks(const TShape& shape) {
    SCOPED_TRACE(std::string(shape.Declarations) + " / " + shape.Body);
    {
        TSystemFixture f(shape.Target);
        const auto modules = f.ParseModules({
            {"UUse", LongStringUnit("UUse", "", "uses UBase, UTypes, UHelp;\r\n" + Routine(shape))},
            {"UBase", Base},
            {"UTypes", Types},
            {"UHelp", Help},
        });
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp", true), shape.Mark) << "unit";
    }
    TSystemFixture f(shape.Target);
    const auto modules = f.ParseModules(
        {
            {"P", "{$H+}program P;\r\nuses UBase, UTypes, UHelp;\r\n" + Routine(shape) + "begin\r\nend.\r\n"},
            {"UBase", Base},
            {"UTypes", Types},
            {"UHelp", Help},
        },
        TModuleFile::Project);
    EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp"), shape.Mark == 2 ? 1 : shape.Mark) << "program";
}

TEST(ValueTypes, ParenthesisedExpressions) {
    const TShape shapes[] = {
        {"S := (S + 'x').Shout;"},       {"N := (I + 1).Twice;"},         {"N := (Col).Num;"},
        {"N := (SetA + [cRed]).X;"},     {"X := (D * 2).X;"},             {"N := (Obj as TFoo).X;"},
        {"N := (I > 1).Y;"},             {"S := ((S)).Shout;"},           {"C := (S + 'x')[1].Up;"},
        {"S := (PS)^.Shout;"},           {"N := ('a' < S).Y;"},
        // The type's own members and an index without a helper credit nothing.
        {"S := (Obj as TFoo).Name;", 0}, {"C := (S + 'x')[1];", 0},
    };
    for (const TShape& shape : shapes) ExpectMarks(shape);
}

TEST(ValueTypes, TypecastsGenericResultsAndProceduralCalls) {
    const TShape shapes[] = {
        {"S := string(P).Shout;"},  {"S := TName(S).Shout;"},      {"N := TFoo(P).X;"},
        {"C := PChar(P)[0].Up;"},   {"S := THolder.Id<string>('a').Shout;"}, {"N := THolder.Id<Integer>(1).Twice;"},
        {"S := FnS().Shout;"},      {"S := FnS.Shout;"},
    };
    for (const TShape& shape : shapes) ExpectMarks(shape);
}

TEST(ValueTypes, IndexesArrayPropertiesAndPointers) {
    const TShape shapes[] = {
        {"C := S[1].Up;"},          {"C := Obj.Name[1].Up;"},   {"S := A[0][1].Shout;"},
        {"S := A[0, 1].Shout;"},    {"C := PC[0].Up;"},         {"S := Obj.Items[0].Shout;"},
        {"S := Obj[0].Shout;"},     {"S := Bar[0].Shout;"},     {"S := PS^.Shout;"},
        {"", 2,
         "type\r\n  TMine = class(TBar)\r\n    procedure Run;\r\n  end;\r\nprocedure TMine.Run;\r\nvar\r\n  S: string;\r\n"
         "begin\r\n  S := Self[0].Shout;\r\nend;"},
        {"S := Z2[0][1].Shout;", 2, "var\r\n  Z2: array of array of string;"},
        {"C := A[0][1][1];", 0},
    };
    for (const TShape& shape : shapes) ExpectMarks(shape);
}

TEST(ValueTypes, StandardRoutinesWhoseResultFollowsTheArgument) {
    const TShape shapes[] = {
        {"N := Ord(Col).Twice;"}, {"X := Sqr(D).X;"},     {"N := Succ(Col).Num;"},     {"N := Pred(Col).Num;"},
        {"N := High(TCol).Num;"}, {"N := Low(Col).Num;"}, {"N := Abs(I).Twice;"},      {"N := Default(TCol).Num;"},
        {"C := Chr(65).Up;"},     {"S := Default(string).Shout;"}, {"S := Copy(A)[0][0].Shout;"},
        {"N := Ord(Col);", 0},
    };
    for (const TShape& shape : shapes) ExpectMarks(shape);
}

TEST(ValueTypes, ForInThroughAHelpersEnumerator) {
    const TShape shapes[] = {
        {"for N in TFoo(P) do\r\n    Inc(N);"},
        {"for N in Arr[0] do\r\n    Inc(N);"},
        {"for N in (Obj as TFoo) do\r\n    Inc(N);"},
        // The declared type is a type parameter: of the instantiation, or of a constraint.
        {"for N in BoxR.Value do\r\n    Inc(N);"},
        {"", 2, "procedure Q<T: TFoo>(X: T);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  for N in X do\r\n    Inc(N);\r\nend;"},
    };
    for (const TShape& shape : shapes) ExpectMarks(shape);
}

TEST(ValueTypes, UntypedConstantsAndInlineVariables) {
    const char* constants = "const\r\n  KS = Succ(cRed);\r\n  KH = High(TCol);\r\n  KT = TCol(1);\r\n  KC = Chr(65);\r\n"
                            "  KA = 'a';\r\n  KB = True;\r\n  KX = 'a' + 'b';";
    const TShape shapes[] = {
        {"N := KS.Num;", 2, constants}, {"N := KH.Num;", 2, constants}, {"N := KT.Num;", 2, constants},
        {"C := KC.Up;", 2, constants},  {"C := KA.Up;", 2, constants},  {"N := KB.Y;", 2, constants},
        {"S := KX.Shout;", 2, constants},
        {"var R := Outer;\r\n  S := R.F.Shout;"},
        {"var L := S + 'x';\r\n  S := L.Shout;"},
        {"for var F in Arr do\r\n    N := F.X;"},
        {"for var E in A do\r\n    S := E[0].Shout;"},
    };
    for (const TShape& shape : shapes) ExpectMarks(shape);
}

// On the 32-bit compilers Longint is Integer and LongWord Cardinal, for values and helpers alike (Free Pascal
// builds these with UHelp, without URival, and none without UHelp).
TEST(ValueTypes, LongintIsIntegerAndLongWordCardinal) {
    const std::string types = LongStringUnit("UTypes", "", "");
    const std::string body = "procedure Run;\r\nvar\r\n  I: Integer;\r\n  L: Longint;\r\n  C: Cardinal;\r\n"
                             "  W: LongWord;\r\n  J: Integer;\r\nbegin\r\n  J := %s.Hx;\r\nend;";
    const struct {
        const char* Helped;
        const char* Value;
    } cells[] = {{"Integer", "L"}, {"Longint", "I"}, {"Longint", "L"}, {"Integer", "(L + 1)"},
                 {"Cardinal", "W"}, {"LongWord", "C"}};
    for (const auto& c : cells) {
        std::string text = body;
        text.replace(text.find("%s"), 2, c.Value);
        SCOPED_TRACE(std::string(c.Helped) + ": " + c.Value);
        ExpectHelperAndRivalMarks(types, HxRecordHelperUnit("UHelp", c.Helped), HxRecordHelperUnit("URival", "Int64"),
                                  text, 2, 0);
    }
}

// System's types declared as others reach their base's helper where they have none of their own (a distinct
// type's own helper is the one in force), as Delphi declares them for the target: NativeInt is Integer wide on
// the 32-bit targets and Int64 on the 64-bit ones (22), a handle a NativeUInt on Windows from XE2 on and a
// Cardinal on OS X (23), where a thread's ID is a NativeUInt. Real is Double (from Delphi 4 on), TDateTime a
// type Double and TDate and TTime types TDateTime, UCS2Char is WideChar, PChar the target's PWideChar (from
// Delphi 2009 on) or PAnsiChar (13), UTF8String and RawByteString types AnsiString; the fundamental types
// (Single, Extended, Currency, Comp, Real48) reach no Double helper. Free Pascal builds the cells of the
// aliases (Int32, UInt8, TVarType, UCS2Char, PUCS2Char) and of QueryInterface (a Longint there) with UHelp,
// without URival, and none without UHelp; it gives its distinct types (HResult, NativeInt, UCS4Char,
// TDateTime, its Real) no base's helper, and its PChar is a PAnsiChar.
TEST(ValueTypes, SystemsTypesReachTheirBasesHelper) {
    const std::string types = LongStringUnit("UTypes", "", "");
    const std::string body =
        "procedure Run;\r\nvar\r\n  H: HResult;\r\n  N: NativeInt;\r\n  NU: NativeUInt;\r\n  IP: IntPtr;\r\n"
        "  UP: UIntPtr;\r\n  TH: THandle;\r\n  HM: HMODULE;\r\n  U4: UCS4Char;\r\n  CL: CppLongInt;\r\n"
        "  I32: Int32;\r\n  U8: UInt8;\r\n  VT: TVarType;\r\n  TI: TThreadID;\r\n  VA: IInterface;\r\n"
        "  G: TGUID;\r\n  P: Pointer;\r\n  I: Integer;\r\n  J: Integer;\r\n  RL: Real;\r\n  DT: TDateTime;\r\n"
        "  DA: TDate;\r\n  TM: TTime;\r\n  D: Double;\r\n  SG: Single;\r\n  EX: Extended;\r\n  CU: Currency;\r\n"
        "  CO: Comp;\r\n  R48: Real48;\r\n  U2: UCS2Char;\r\n  W: WideChar;\r\n  PU: PUCS2Char;\r\n  PC: PChar;\r\n"
        "  U8S: UTF8String;\r\n  RB: RawByteString;\r\n  AN: AnsiString;\r\nbegin\r\n  J := %s.Hx;\r\nend;";
    const struct {
        const char* Helped;
        const char* Rival;
        const char* Value;
        TTargetVersion Target = 21;
    } cells[] = {
        {"Integer", "string", "H"},        {"Integer", "string", "VA.QueryInterface(G, P)"},
        {"Integer", "Int64", "N"},         {"Integer", "Int64", "IP"},
        {"Cardinal", "Integer", "NU"},     {"Cardinal", "Integer", "UP"},
        {"Cardinal", "Integer", "TH"},     {"Cardinal", "Integer", "HM"},
        {"Cardinal", "Integer", "U4"},     {"Integer", "Int64", "CL"},
        {"Integer", "Int64", "I32"},       {"Byte", "Integer", "U8"},
        {"Word", "Integer", "VT"},         {"Cardinal", "Integer", "TI"},
        {"Double", "Integer", "RL"},       {"Double", "Extended", "DT"},
        {"Double", "Single", "DA"},        {"Double", "Integer", "TM"},
        {"TDateTime", "Double", "DA"},     {"WideChar", "AnsiChar", "U2"},
        {"Char", "Integer", "U2"},         {"PWideChar", "Integer", "PU"},
        {"PWideChar", "PAnsiChar", "PC"},  {"AnsiString", "string", "U8S"},
        {"AnsiString", "WideString", "RB"},
        // A helper of its own comes first; a helper for an alias is one for its base.
        {"NativeInt", "Integer", "N"},     {"HResult", "Integer", "H"},
        {"THandle", "Cardinal", "TH"},     {"Int32", "Int64", "I"},
        {"TDateTime", "Double", "DT"},     {"TDate", "TDateTime", "DA"},
        {"TTime", "Double", "TM"},         {"UTF8String", "AnsiString", "U8S"},
        {"Real", "Integer", "D"},          {"UCS2Char", "Integer", "W"},
        {"PChar", "PAnsiChar", "PU"},
        // The fundamental types stay apart, and a base reaches no helper of its distinct types.
        {"Single", "Double", "SG"},        {"Extended", "Double", "EX"},
        {"Currency", "Double", "CU"},      {"Comp", "Double", "CO"},
        {"Real48", "Double", "R48"},       {"Double", "TDateTime", "D"},
        {"AnsiString", "UTF8String", "AN"},
        {"Int64", "Integer", "N", 22},     {"Int64", "Integer", "IP", 22},
        {"UInt64", "Cardinal", "NU", 22},  {"UInt64", "Cardinal", "TH", 22},
        {"Integer", "Int64", "H", 22},     {"Cardinal", "UInt64", "TH", 23},
        {"Cardinal", "Integer", "TI", 23}, {"Integer", "Int64", "N", 17},
        {"Cardinal", "Integer", "TH", 17}, {"Double", "Extended", "RL", 22},
        {"Double", "Integer", "DA", 22},   {"Double", "Integer", "RL", 13},
        {"Double", "Integer", "DT", 13},   {"WideChar", "Integer", "U2", 13},
        {"PAnsiChar", "PWideChar", "PC", 13}, {"AnsiString", "WideString", "U8S", 13},
    };
    for (const auto& c : cells) {
        std::string text = body;
        text.replace(text.find("%s"), 2, c.Value);
        SCOPED_TRACE(std::string(c.Helped) + ": " + c.Value + " on " + std::to_string(c.Target));
        ExpectHelperAndRivalMarks(types, HxRecordHelperUnit("UHelp", c.Helped), HxRecordHelperUnit("URival", c.Rival),
                                  text, 2, 0, c.Target);
    }
}

// System declares TArray<T> from Delphi 2009 on (target 15).
TEST(ValueTypes, SystemsGenericArray) {
    for (TTargetVersion target : {TTargetVersion{15}, TTargetVersion{16}, TTargetVersion{21}})
        ExpectMarks({"S := TAS[0].Shout;", 2, "var\r\n  TAS: TArray<string>;", target});
}

}  // namespace
