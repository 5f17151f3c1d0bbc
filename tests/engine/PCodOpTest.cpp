// The type of a value made by an operator, of Self in a helper and of a call: a helper's member reached
// on it credits the unit of the helper in force for that type. Every case runs with a rival: URival's
// helper for Double has the same member names, listed before and after UHelp; it must get no mark
// where the type is known, and where it is not every unit with the member is credited. Free Pascal 3.2
// (-Mdelphi) builds every record operator, Self and call cell with UHelp and fails without it. The
// built-in operators are decided by the language's rules (Free Pascal types integer arithmetic, Char +
// Char and "/" for its own platform and takes no helper on a comparison), as are a reference to a
// function and a call of a routine without source.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "PPreDef.h"
#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin;
using namespace vordin::test;

namespace {

const std::string Types = LongStringUnit(
    "UTypes",
    "type\r\n"
    "  TRecH = record\r\n    V: Integer;\r\n  end;\r\n"
    "  TOther = record\r\n    W: Integer;\r\n  end;\r\n"
    "  TVec = record\r\n    X: Integer;\r\n"
    "    class operator Add(const A, B: TVec): TVec;\r\n"
    "    class operator Add(const A: TVec; const B: string): TOther;\r\n"
    "    class operator Add(const A: TVec; const B: TRecH): TOther;\r\n"
    "    class operator Subtract(const A, B: TVec): TRecH;\r\n"
    "    class operator Multiply(const A: TVec; B: Integer): TRecH;\r\n"
    "    class operator Divide(const A: TVec; B: Integer): TRecH;\r\n"
    "    class operator IntDivide(const A: TVec; B: Integer): TRecH;\r\n"
    "    class operator Modulus(const A: TVec; B: Integer): TRecH;\r\n"
    "    class operator LeftShift(const A: TVec; B: Integer): TRecH;\r\n"
    "    class operator RightShift(const A: TVec; B: Integer): TOther;\r\n"
    "    class operator LogicalNot(const A: TVec): TRecH;\r\n"
    "    class operator BitwiseAnd(const A, B: TVec): TRecH;\r\n"
    "    class operator BitwiseOr(const A, B: TVec): TOther;\r\n"
    "    class operator BitwiseXor(const A, B: TVec): TRecH;\r\n"
    "    class operator Negative(const A: TVec): TRecH;\r\n"
    "    class operator Positive(const A: TVec): TOther;\r\n"
    "    class operator Equal(const A, B: TVec): TRecH;\r\n"
    "    class operator NotEqual(const A, B: TVec): TOther;\r\n"
    "    class operator LessThan(const A, B: TVec): TRecH;\r\n"
    "    class operator GreaterThanOrEqual(const A, B: TVec): TOther;\r\n"
    "    class operator In(const A: Integer; const B: TVec): TRecH;\r\n"
    "    class operator Explicit(const A: TVec): TOther;\r\n"
    "  end;\r\n"
    "  TImp = record\r\n    X: Integer;\r\n    class operator Implicit(const A: Integer): TImp;\r\n"
    "    class operator Add(const A, B: TImp): TRecH;\r\n  end;\r\n"
    "  TMul = record\r\n    X: Integer;\r\n"
    "    class operator Multiply(A: Integer; const B: TMul): TRecH;\r\n"
    "    class operator Multiply(const A: TMul; B: Integer): TOther;\r\n"
    "    class operator Implicit(const A: TMul): TOther;\r\n"
    "    class operator Add(const A: TMul; const B: TOther): TRecH;\r\n  end;\r\n"
    "  TCol = (cRed, cGreen);\r\n  TCols = set of TCol;\r\n"
    "  TRecF = record\r\n    F: string;\r\n  end;\r\n"
    "  THObj = class\r\n    Name: string;\r\n  end;\r\n"
    "  TM = function(B: Integer): TRecH;\r\n"
    "  TMO = function(B: Integer): TRecH of object;\r\n"
    "  TMR = reference to function(B: Integer): TRecH;\r\n"
    "  TV0 = function: TRecH;\r\n  TV1 = function: TV0;\r\n  TV2 = function: TV1;\r\n"
    "  TH = class\r\n    class function Mk(R: TRecH): TV0;\r\n    class function MkM(R: TRecH): TM;\r\n  end;",
    "class operator TVec.Add(const A, B: TVec): TVec;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Add(const A: TVec; const B: string): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Add(const A: TVec; const B: TRecH): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Subtract(const A, B: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Multiply(const A: TVec; B: Integer): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Divide(const A: TVec; B: Integer): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.IntDivide(const A: TVec; B: Integer): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Modulus(const A: TVec; B: Integer): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.LeftShift(const A: TVec; B: Integer): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.RightShift(const A: TVec; B: Integer): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TVec.LogicalNot(const A: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.BitwiseAnd(const A, B: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.BitwiseOr(const A, B: TVec): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TVec.BitwiseXor(const A, B: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Negative(const A: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Positive(const A: TVec): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Equal(const A, B: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.NotEqual(const A, B: TVec): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TVec.LessThan(const A, B: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.GreaterThanOrEqual(const A, B: TVec): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TVec.In(const A: Integer; const B: TVec): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TVec.Explicit(const A: TVec): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TImp.Implicit(const A: Integer): TImp;\r\nbegin\r\nend;\r\n"
    "class operator TImp.Add(const A, B: TImp): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TMul.Multiply(A: Integer; const B: TMul): TRecH;\r\nbegin\r\nend;\r\n"
    "class operator TMul.Multiply(const A: TMul; B: Integer): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TMul.Implicit(const A: TMul): TOther;\r\nbegin\r\nend;\r\n"
    "class operator TMul.Add(const A: TMul; const B: TOther): TRecH;\r\nbegin\r\nend;\r\n"
    "class function TH.Mk(R: TRecH): TV0;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
    "class function TH.MkM(R: TRecH): TM;\r\nbegin\r\n  Result := nil;\r\nend;");

// The member names the cases reach; UHelp declares each for one type, URival all of them for Double.
const char* const Members[] = {"Shout", "Twice", "Up", "Yes", "RecM", "OthM", "Ext", "I64"};

std::string HelperOf(std::string_view name, std::string_view helped, std::initializer_list<const char*> members,
                     std::string& bodies) {
    std::string text = "  " + std::string(name) + " = record helper for " + std::string(helped) + "\r\n";
    for (const char* m : members) {
        text += "    function " + std::string(m) + ": Integer;\r\n";
        bodies += "function " + std::string(name) + "." + m + ": Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n";
    }
    return text + "  end;\r\n";
}

std::string HelpUnit() {
    std::string bodies;
    std::string types = "uses UTypes;\r\ntype\r\n";
    types += HelperOf("TStrH", "string", {"Shout"}, bodies);
    types += HelperOf("TIntH", "Integer", {"Twice"}, bodies);
    types += HelperOf("TCharH", "Char", {"Up"}, bodies);
    types += HelperOf("TBoolH", "Boolean", {"Yes"}, bodies);
    types += HelperOf("TRecHH", "TRecH", {"RecM"}, bodies);
    types += HelperOf("TOtherH", "TOther", {"OthM"}, bodies);
    types += HelperOf("TExtH", "Extended", {"Ext"}, bodies);
    types += HelperOf("TI64H", "Int64", {"I64"}, bodies);
    return LongStringUnit("UHelp", types, bodies);
}

std::string RivalUnit() {
    std::string bodies;
    std::string types = "type\r\n";
    types += HelperOf("TDblR", "Double",
                      {Members[0], Members[1], Members[2], Members[3], Members[4], Members[5], Members[6], Members[7]},
                      bodies);
    return LongStringUnit("URival", types, bodies);
}

using TCase = TRivalCase;

std::string Routine(const TCase& c) {
    return std::string(c.Declarations) +
           "\r\nprocedure Go(VA, VB: TVec; IM: TImp; MU: TMul; S: string; CH: Char; I: Integer; I64: Int64;\r\n"
           "  W: Word; B, B2: Boolean; D: Double; Col: TCol; SetA: TCols; R: TRecH; M: TM; MO: TMO; MR: TMR;\r\n"
           "  V: TV2);\r\n"
           "var\r\n  N: Integer;\r\nbegin\r\n  " +
           c.Body + "\r\nend;\r\n";
}

void ExpectMarks(const TCase& c) {
    SCOPED_TRACE(std::string(c.Declarations) + " / " + c.Body);
    ExpectHelperAndRivalMarks(Types, HelpUnit(), RivalUnit(), Routine(c), c.Mark, c.Rival);
}

TEST(OperatorTypes, RecordOperatorsChosenByTheirOperands) {
    const TCase cases[] = {
        {"N := (VA + VB).X;", 0},
        {"N := (VA - VB).RecM;"},
        {"N := (VA * 2).RecM;"},
        {"N := (VA / 2).RecM;"},
        {"N := (VA div 2).RecM;"},
        {"N := (VA mod 2).RecM;"},
        {"N := (VA shl 2).RecM;"},
        {"N := (VA shr 2).OthM;"},
        {"N := (not VA).RecM;"},
        {"N := (VA and VB).RecM;"},
        {"N := (VA or VB).OthM;"},
        {"N := (VA xor VB).RecM;"},
        {"N := (-VA).RecM;"},
        {"N := (+VA).OthM;"},
        {"N := (VA = VB).RecM;"},
        {"N := (VA <> VB).OthM;"},
        {"N := (VA < VB).RecM;"},
        {"N := (VA >= VB).OthM;"},
        {"N := (1 in VA).RecM;"},
        {"N := TOther(VA).OthM;"},
        // The overload the other operand's type chooses.
        {"N := (VA + 'x').OthM;"},
        {"N := (VA + S).OthM;"},
        {"N := (VA + R).OthM;"},
        {"N := (VA + VB + S).OthM;"},
        // Multiplying binds tighter: VA + (VB * 2) is Add(TVec, TRecH).
        {"N := (VA + VB * 2).OthM;"},
        {"N := (VA * 2 + VB).RecM;", 2, 2},  // Add(TRecH, TVec) is declared nowhere: not known
        // An Integer reaches Add(TImp, TImp) through TImp's Implicit operator.
        {"N := (IM + 1).RecM;"},
        {"N := (IM + IM).RecM;"},
        // An operand's own type goes before a conversion by an Implicit operator, of which it takes one
        // at most: 2 * MU is Multiply(Integer, TMul), although TMul converts to TOther.
        {"N := (2 * MU).RecM;"},
        {"N := (MU * 2).OthM;"},
        {"N := (MU + MU).RecM;"},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

TEST(OperatorTypes, BuiltInOperatorsGiveTheCompilersTypes) {
    const TCase cases[] = {
        {"N := (I div 2).Twice;"},
        {"N := (I mod 2).Twice;"},
        {"N := (I shl 2).Twice;"},
        {"N := (I shr 2).Twice;"},
        {"N := (I64 shl 2).I64;"},
        {"N := (I64 div 2).I64;"},
        {"N := (W + W).Twice;"},
        {"N := (I / 2).Ext;"},
        {"N := (S + CH).Shout;"},
        {"N := (CH + CH).Shout;"},
        {"N := (I = 1).Yes;"},
        {"N := (I <> 1).Yes;"},
        {"N := (Col in SetA).Yes;"},
        {"N := (not B).Yes;"},
        {"N := (B and B2).Yes;"},
        {"N := (B xor B2).Yes;"},
        {"N := (not I).Twice;"},
        {"N := (I and 3).Twice;"},
        {"N := (I or I).Twice;"},
        // Comparing binds loosest, "not" tightest.
        {"N := (I + I > 2).Yes;"},
        {"N := (I * 2 = 4).Yes;"},
        {"N := (S + S = S).Yes;"},
        {"N := (not B or B2).Yes;"},
        {"N := ((I > 1) and (I < 5)).Yes;"},
        {"N := (-I).Twice;"},
        // An operand of unknown type: every unit with the member.
        {"N := (Unknown(1) div 2).Twice;", 2, 2},
        {"N := (I + Unknown(1)).Twice;", 2, 2},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

TEST(OperatorTypes, SelfInAHelperIsTheHelpedType) {
    const TCase cases[] = {
        {"", 2, 0,
         "type\r\n  TMyS = record helper for string\r\n    function Go: Integer;\r\n  end;\r\n"
         "function TMyS.Go: Integer;\r\nbegin\r\n  Result := Self[1].Up;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TMyS = record helper for string\r\n    function Len: Integer;\r\n    function Go: Integer;\r\n"
         "  end;\r\nfunction TMyS.Len: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
         "function TMyS.Go: Integer;\r\nbegin\r\n  Result := Self.Len.Twice;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TMyR = record helper for TRecF\r\n    function Go: Integer;\r\n  end;\r\n"
         "function TMyR.Go: Integer;\r\nbegin\r\n  Result := Self.F.Shout;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TMyR = record helper for TRecF\r\n    function Go: Integer;\r\n  end;\r\n"
         "function TMyR.Go: Integer;\r\nbegin\r\n  Result := F.Shout;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TMyO = class helper for THObj\r\n    function Go: Integer;\r\n  end;\r\n"
         "function TMyO.Go: Integer;\r\nbegin\r\n  Result := Self.Name.Shout;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TMyO = class helper for THObj\r\n    function Go: Integer;\r\n  end;\r\n"
         "function TMyO.Go: Integer;\r\nbegin\r\n  Result := Name.Shout;\r\nend;"},
        {"", 2, 0,
         "type\r\n  TMyI = record helper for Integer\r\n    function ToS: string;\r\n    function Go: Integer;\r\n"
         "  end;\r\nfunction TMyI.ToS: string;\r\nbegin\r\n  Result := '';\r\nend;\r\n"
         "function TMyI.Go: Integer;\r\nbegin\r\n  Result := ToS.Shout + Self.ToS.Shout;\r\nend;"},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

TEST(OperatorTypes, CallsOfProceduralValuesKeepTheirResults) {
    const TCase cases[] = {
        {"M(1).RecM;"},
        {"MO(1).RecM;"},
        {"MR(1).RecM;"},
        {"N := M(1).RecM;"},
        {"N := MR(1).RecM;"},
        {"TH.Mk(R)().RecM;"},
        {"N := TH.Mk(R)().RecM;"},
        {"TH.MkM(R)(1).RecM;"},
        {"N := V()()().RecM;"},
        {"V()()().RecM;"},
        {"N := (M(1)).RecM;"},
        {"N := M(1).V + M(2).RecM;"},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

// Integer operands of different signs or widths: each of four units helps one integer type with the
// same member, so every other unit is the rival, and the units are listed in both orders. A signed
// variable with a Cardinal widens to Int64 in both compilers, a constant keeps the Cardinal; where the
// analysis cannot tell the two (an Integer operand) or the compilers differ (a UInt64 beside a signed
// type, a logical operator, a Cardinal beside a narrower unsigned type) both types' units are credited.
TEST(OperatorTypes, MixedIntegerOperandsGiveTheWiderType) {
    struct TMixedCase {
        const char* Expression;
        std::vector<std::string> Needed;  // the helped types whose units are credited
    };
    const TMixedCase cases[] = {
        {"SI * C", {"Int64"}},    {"C - SI", {"Int64"}}, {"L + C", {"Int64"}},          {"I + I", {"Integer"}},
        {"C + C", {"Cardinal"}},  {"C + LW", {"Cardinal"}},                              {"Q + Q", {"UInt64"}},
        {"Q + C", {"UInt64"}},    {"Q + I", {"Int64", "UInt64"}},                        {"Q + 1", {"Int64", "UInt64"}},
        // An Integer operand may be a constant, which keeps the Cardinal.
        {"I + C", {"Int64", "Cardinal"}},                {"C div I", {"Int64", "Cardinal"}},
        {"NI + C", {"Int64", "Cardinal"}},               {"C + 1", {"Int64", "Cardinal"}},
        {"C and I", {"Int64", "Cardinal"}},              {"W + C", {"Integer", "Cardinal"}},
    };
    const std::string helped[] = {"Integer", "Int64", "Cardinal", "UInt64"};
    std::string helpers[std::size(helped)];
    for (std::size_t k = 0; k < std::size(helped); ++k)
        helpers[k] = "unit H" + helped[k] + ";\r\ninterface\r\ntype\r\n  T" + helped[k] + "H = record helper for " +
                     helped[k] + "\r\n    function Zed: Integer;\r\n  end;\r\nimplementation\r\nfunction T" +
                     helped[k] + "H.Zed: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\nend.\r\n";
    for (const TMixedCase& c : cases)
        for (const char* uses : {"HInteger, HInt64, HCardinal, HUInt64", "HUInt64, HCardinal, HInt64, HInteger"}) {
            SCOPED_TRACE(std::string(c.Expression) + " with " + uses);
            const std::string user = "unit UUse;\r\ninterface\r\nimplementation\r\nuses " + std::string(uses) +
                                     ";\r\nprocedure Go;\r\nvar I: Integer; C: Cardinal; W: Word; SI: Smallint; "
                                     "L: Int64;\r\n  Q: UInt64; LW: LongWord; NI: NativeInt; N: Integer;\r\nbegin\r\n"
                                     "  N := (" + std::string(c.Expression) + ").Zed;\r\nend;\r\nend.\r\n";
            std::vector<std::pair<std::string_view, std::string_view>> units = {{"UUse", user}};
            const std::string names[] = {"HInteger", "HInt64", "HCardinal", "HUInt64"};
            for (std::size_t k = 0; k < std::size(helped); ++k) units.emplace_back(names[k], helpers[k]);
            TSystemFixture f;
            const auto modules = f.ParseModules(units);
            for (std::size_t k = 0; k < std::size(helped); ++k) {
                const bool needed = std::find(c.Needed.begin(), c.Needed.end(), helped[k]) != c.Needed.end();
                EXPECT_EQ(TParserFixture::Mark(*modules.front(), names[k], true), needed ? 2 : 0) << names[k];
            }
        }
}

// An integer literal is typed by its value, for a helper's member as for an overload: an Integer, beyond
// it an Int64 (up to 2^32 - 1 a Cardinal too, as the compilers' documents differ), beyond Int64 a UInt64;
// a negative one an Integer down to -2^31, an Int64 below; so are the constants and inline declarations
// of such a value. Each helper's unit is the others' rival,
// listed in both orders.
TEST(OperatorTypes, IntegerLiteralsAreTypedByTheirValue) {
    const struct {
        const char* Value;
        std::vector<std::string> Needed;
    } cells[] = {
        {"(10)", {"Integer"}},
        {"(2147483647)", {"Integer"}},
        {"(2147483648)", {"Cardinal", "Int64"}},
        {"($FFFFFFFF)", {"Cardinal", "Int64"}},
        {"(4294967296)", {"Int64"}},
        {"(1000000000000)", {"Int64"}},
        {"(1_000_000_000_000)", {"Int64"}},
        {"($1_0000_0000)", {"Int64"}},
        {"(%1_0000_0000_0000_0000_0000_0000_0000_0000)", {"Int64"}},
        {"(9223372036854775807)", {"Int64"}},
        {"(9223372036854775808)", {"UInt64"}},
        {"($FFFFFFFFFFFFFFFF)", {"UInt64"}},
        {"(1000000000000 + 1)", {"Int64"}},
        // A sign, written apart or not: the negative value's type.
        {"(-10)", {"Integer"}},
        {"(-2147483648)", {"Integer"}},
        {"(- 2147483648)", {"Integer"}},
        {"(-2147483649)", {"Int64"}},
        {"(- 3000000000)", {"Int64"}},
        {"(-1_000_000_000_000)", {"Int64"}},
        {"K", {"Int64"}},
        {"KI", {"Int64"}},
        {"V", {"Int64"}},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.Value);
        ExpectHelpedTypeMarks(LongStringUnit("UTypes", "", ""), {"Integer", "Cardinal", "Int64", "UInt64"},
                              "const\r\n  K = 1000000000000;\r\nprocedure Go;\r\nvar\r\n  N: Integer;\r\n"
                              "begin\r\n  const KI = 1_000_000_000_000;\r\n  var V := $1_0000_0000;\r\n  N := " +
                                  std::string(c.Value) + ".Zed;\r\nend;",
                              c.Needed);
    }
}

// A sum of strings, characters or PChars of two kinds: each of ten units helps one string or character
// type with the same member, every other unit is the rival, and the units are listed in both orders.
// Both compilers convert to the wider kind: a UnicodeString beside the AnsiString family, a short string,
// a character or a PChar; a long string beside a shorter one. Where Free Pascal 3.2.2 (-Mdelphi) and
// Delphi may differ, both types are credited: the AnsiString family beside a narrower operand (Free
// Pascal converts a RawByteString or a type of no code page on its right to AnsiString), a WideString
// or a WideChar beside an ANSI operand (Free Pascal's WideString, Delphi's UnicodeString), two long
// strings of one kind or a unit's beside a System one (code pages; Free Pascal takes the left). A
// literal or an untyped constant takes the type of the string beside it; Free Pascal's string constants
// are AnsiStrings where Delphi's are strings (SS + 'xyz').
TEST(OperatorTypes, StringSumsGiveTheWiderString) {
    const std::string An = "AnsiString", U8 = "UTF8String", RB = "RawByteString", US = "UnicodeString",
                      WS = "WideString", SS = "ShortString", AC = "AnsiChar", WC = "WideChar", RU = "RawUtf8",
                      DU = "TDU";
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  RawUtf8 = type AnsiString(65001);\r\n  TDU = type UnicodeString;\r\nconst\r\n  K = 'xyz';\r\n"
        "  KC = 'a';\r\n  TK: UnicodeString = 'xyz';\r\nresourcestring\r\n  RS = 'xyz';",
        "");
    const struct {
        const char* Expression;
        std::vector<std::string> Needed;
    } cells[] = {
        // Long strings of two kinds.
        {"A + US", {US}}, {"US + A", {US}}, {"U8 + US", {US}}, {"US + U8", {US}}, {"RB + US", {US}}, {"US + RB", {US}},
        {"A + WS", {WS, US}}, {"WS + A", {WS, US}}, {"RB + WS", {WS, US}}, {"WS + RB", {WS, US}},
        {"US + WS", {US, WS}}, {"WS + US", {US, WS}},
        // The AnsiString family: code pages decide.
        {"A + U8", {An, U8}}, {"U8 + A", {An, U8}}, {"RB + A", {RB, An}}, {"U8 + RB", {U8, RB}},
        // Short strings.
        {"A + SS", {An}}, {"SS + A", {An}}, {"U8 + SS", {U8, An}}, {"SS + U8", {U8, An}}, {"RB + SS", {RB, An}},
        {"SS + RB", {RB, An}}, {"US + SS", {US}}, {"SS + US", {US}}, {"WS + SS", {WS, US}}, {"SS + WS", {WS, US}},
        // Characters.
        {"A + AC", {An}}, {"AC + A", {An}}, {"RB + AC", {RB, An}}, {"AC + RB", {RB, An}}, {"A + WC", {WS, US}},
        {"WC + A", {WS, US}}, {"US + AC", {US}}, {"AC + US", {US}}, {"US + WC", {US}}, {"WC + US", {US}},
        {"WS + AC", {WS, US}}, {"AC + WS", {WS, US}}, {"WS + WC", {WS, US}}, {"WC + WS", {WS, US}},
        {"SS + AC", {SS}}, {"AC + SS", {SS}}, {"SS + WC", {WS, US}}, {"WC + SS", {WS, US}}, {"AC + WC", {US}},
        {"WC + AC", {US}},
        // PChars.
        {"A + PA", {An}}, {"PA + A", {An}}, {"RB + PA", {RB, An}}, {"PA + RB", {RB, An}}, {"A + PW", {WS, US}},
        {"PW + A", {WS, US}}, {"US + PA", {US}}, {"PW + US", {US}}, {"WS + PA", {WS, US}}, {"PA + WS", {WS, US}},
        {"SS + PA", {SS, An}}, {"PA + SS", {SS, An}}, {"SS + PW", {WS, US}}, {"PW + SS", {WS, US}},
        {"AC + PA", {An, US}}, {"PA + AC", {An, US}}, {"WC + PA", {WS, US}}, {"PW + AC", {WS, US}},
        // A unit's string types.
        {"RU + A", {RU, An}}, {"A + RU", {RU, An}}, {"RU + US", {RU, US}}, {"US + RU", {RU, US}},
        {"RU + WS", {WS, US}}, {"WS + RU", {WS, US}}, {"RU + SS", {RU, An}}, {"SS + RU", {RU, An}},
        {"DU + A", {DU, US}}, {"A + DU", {DU, US}}, {"DU + US", {DU, US}}, {"US + DU", {DU, US}},
        // Constants.
        {"A + 'xyz'", {An}}, {"'xyz' + A", {An}}, {"A + 'a'", {An}}, {"'a' + A", {An}}, {"A + K", {An}},
        {"K + A", {An}}, {"KC + A", {An}}, {"A + ('x' + 'y')", {An}}, {"RB + 'xyz'", {RB, An}},
        {"'xyz' + RB", {RB, An}}, {"U8 + 'xyz'", {U8, An}}, {"RU + 'xyz'", {RU, An}}, {"'xyz' + RU", {RU, An}},
        {"US + 'a'", {US}}, {"'xyz' + US", {US}}, {"'xyz' + DU", {DU, US}}, {"WS + 'xyz'", {WS, US}},
        {"'xyz' + WS", {WS, US}}, {"SS + 'a'", {SS}}, {"'a' + SS", {SS}}, {"SS + 'xyz'", {SS, US}},
        {"'xyz' + SS", {SS, US}}, {"AC + 'xyz'", {An, US}}, {"WC + 'xyz'", {WS, US}}, {"WC + 'a'", {US}},
        {"PA + 'xyz'", {An, US}}, {"PW + 'xyz'", {WS, US}}, {"Concat(A, 'xyz')", {An}}, {"Concat('xyz', A)", {An}},
        // A typed constant and a resource string are strings.
        {"A + TK", {US}}, {"TK + A", {US}}, {"A + RS", {US}},
    };
    const std::vector<std::string> helped = {An, U8, RB, US, WS, SS, AC, WC, RU, DU};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.Expression);
        ExpectHelpedTypeMarks(types, helped,
                              "procedure Go(A: AnsiString; U8: UTF8String; RB: RawByteString; US: UnicodeString;\r\n"
                              "  WS: WideString; SS: ShortString; AC: AnsiChar; WC: WideChar; PA: PAnsiChar;\r\n"
                              "  PW: PWideChar; RU: RawUtf8; DU: TDU);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := (" +
                                  std::string(c.Expression) + ").Zed;\r\nend;",
                              c.Needed);
    }
}

}  // namespace
