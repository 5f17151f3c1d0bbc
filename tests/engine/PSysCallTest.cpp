// The type of a System routine's call follows its arguments as the compilers type it, and a helper's
// member on it credits the unit of the helper for that type only. Every cell has a rival: URival's
// helper with the same member for another type, listed before and after UHelp; it gets no mark where the
// type is known, and a mark where the compilers give either type. Free Pascal 3.2 (-Mdelphiunicode) builds
// each cell with UHelp and fails with URival alone, but where its System differs from Delphi's (said in
// the cell: its character literals are AnsiChars, its SizeInt an Int64 on a 64-bit target), where
// Delphi's rules decide.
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
    "type\r\n  TCol = (cRed, cGreen, cBlue);\r\n  TColSub = cRed..cGreen;\r\n  TDA = array of Integer;\r\n"
    "  TSA = array[0..3] of Integer;\r\n  TSAC = array['a'..'z'] of Integer;\r\n"
    "  TRecA = record\r\n    A: Integer;\r\n  end;\r\n  TRecB = record\r\n    B: Integer;\r\n  end;\r\nconst\r\n  KU = 'u';",
    "");

std::string HelperUnit(const char* name, const char* type) {
    return LongStringUnit(name,
                          std::string("uses UTypes;\r\ntype\r\n  THx = record helper for ") + type +
                              "\r\n    function Hx: Integer;\r\n  end;",
                          "function THx.Hx: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
}

struct TCell {
    const char* Value;  // N := Value.Hx
    const char* Right;  // the type UHelp's helper is for
    const char* Rival;  // URival's
    int RivalMark = 0;  // 2: the compilers differ, both are credited
    const char* Declarations = "";
};

void ExpectCell(const TCell& c) {
    SCOPED_TRACE(std::string(c.Declarations) + " / " + c.Value);
    const std::string body =
        std::string(c.Declarations) +
        "\r\nprocedure Go(S: string; AH: AnsiString; WS: WideString; SS: ShortString; U8: UTF8String;\r\n"
        "  RB: RawByteString; B: Byte; W: Word; I: Integer; C: Cardinal; I64: Int64; SG: Single; D: Double;\r\n"
        "  E: Extended; CU: Currency; AC: AnsiChar; WC: WideChar; Ch: Char; BO: Boolean; Col: TCol;\r\n"
        "  Sub: TColSub; DA: TDA; SA: TSA; SAC: TSAC; R: TRecA);\r\n"
        "var\r\n  N: Integer;\r\n  UA: array['a'..'z'] of Integer;\r\nbegin\r\n  N := " +
        c.Value + ".Hx;\r\nend;\r\n";
    ExpectHelperAndRivalMarks(Types, HelperUnit("UHelp", c.Right), HelperUnit("URival", c.Rival), body, 2,
                              c.RivalMark);
}

TEST(SystemCalls, StringsKeepTheirStringType) {
    const TCell cells[] = {
        {"Copy(AH, 1, 2)", "AnsiString", "string"},
        {"Copy(WS, 1, 2)", "WideString", "string"},  // Free Pascal's Copy gives a UnicodeString
        {"Copy(SS, 1, 2)", "ShortString", "string"},
        {"Copy(U8, 1, 2)", "UTF8String", "AnsiString"},
        {"Copy(RB, 1)", "RawByteString", "AnsiString"},
        {"Copy(S, 1, 2)", "string", "AnsiString"},
        {"Copy('abc', 1, 2)", "string", "ShortString"},  // Free Pascal's literal is a short string
        {"Copy(DA, 0, 1)", "TDA", "string"},
        {"Copy(DA)", "TDA", "string"},
        {"Concat(AH, AH)", "AnsiString", "string"},
        {"Concat(WS, WS)", "WideString", "string"},
        {"Concat(SS, SS, SS)", "ShortString", "string"},
        {"Concat(U8, U8)", "UTF8String", "AnsiString"},
        {"Concat(RB, RB)", "RawByteString", "AnsiString"},
        {"Concat(AH, 'x')", "AnsiString", "string"},
        // A character of an ANSI string is an AnsiChar, of a UnicodeString a Char.
        {"Copy(AH, 1, 2)[1]", "AnsiChar", "Char"},
        {"Copy(U8, 1, 2)[1]", "AnsiChar", "Char"},
        {"Copy(S, 1, 2)[1]", "Char", "AnsiChar"},
        {"U8[1]", "AnsiChar", "Char"},
        {"RB[1]", "AnsiChar", "Char"},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

TEST(SystemCalls, NumbersFollowTheArgument) {
    const TCell cells[] = {
        {"Random", "Extended", "Integer"},
        {"Random()", "Extended", "Integer"},
        {"Random(10)", "Integer", "Extended"},
        {"Abs(Random)", "Extended", "Integer"},
        {"Sqr(Random)", "Extended", "Integer"},
        {"Abs(Random(10))", "Integer", "Extended"},
        {"Abs(I)", "Integer", "Int64"},
        {"Abs(B)", "Integer", "Byte"},
        {"Abs(C)", "Int64", "Cardinal"},
        {"Abs(I64)", "Int64", "Integer"},
        {"Abs(SG)", "Single", "Double"},
        {"Abs(D)", "Double", "Extended"},
        {"Abs(E)", "Extended", "Double"},
        {"Abs(-1.5)", "Extended", "Double"},
        {"Sqr(W)", "Integer", "Word"},
        {"Sqr(I64)", "Int64", "Integer"},
        {"Sqr(D)", "Double", "Extended"},
        {"Succ(B)", "Byte", "Integer"},
        {"Pred(I64)", "Int64", "Integer"},
        {"Succ(AC)", "AnsiChar", "Char"},
        {"Pred(Col)", "TCol", "Integer"},
        {"Succ(Sub)", "TColSub", "TCol"},
        {"Ord(B)", "Byte", "Integer"},
        {"Ord(C)", "Cardinal", "Integer"},
        {"Ord(I64)", "Int64", "Integer"},
        {"Ord(AC)", "Byte", "Integer"},
        {"Ord(WC)", "Word", "Integer"},
        {"Ord(Ch)", "Word", "Byte"},  // a Char is a WideChar (Free Pascal's an AnsiChar)
        {"Ord(BO)", "Byte", "Integer"},
        {"Swap(W)", "Word", "Integer"},
        {"Swap(I)", "Integer", "Word"},
        {"Swap(I64)", "Int64", "Integer"},
        // Declared results, whatever the argument.
        {"Trunc(D)", "Int64", "Integer"},
        {"Round(CU)", "Int64", "Integer"},
        {"Int(D)", "Extended", "Double"},
        {"Frac(SG)", "Extended", "Single"},
        {"Sqrt(D)", "Extended", "Double"},  // Free Pascal's System overloads Sqrt for a Double
        {"Sqrt(I)", "Extended", "Integer"},
        {"Exp(D)", "Extended", "Double"},
        {"Chr(B)", "Char", "AnsiChar"},  // Free Pascal's Chr gives an AnsiChar
        {"UpCase(AC)", "AnsiChar", "Char"},
        {"UpCase(Ch)", "Char", "AnsiChar"},
        {"Hi(W)", "Byte", "Word"},
        {"Lo(I)", "Byte", "Integer"},  // Free Pascal's System gives the low Word of an Integer
        {"Odd(I)", "Boolean", "Integer"},
        // An Integer on 32-bit Windows (Free Pascal's SizeInt).
        {"Length(AH)", "Integer", "Int64"},
        {"Length(DA)", "Integer", "Int64"},
        {"SizeOf(I)", "Integer", "Int64"},
        {"Pos('a', S)", "Integer", "Int64"},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

TEST(SystemCalls, BoundsAndAddresses) {
    const TCell cells[] = {
        // An array indexed by a subrange of Char: its bounds are Chars (Free Pascal's literals, AnsiChars).
        {"High(UA)", "Char", "Integer"},
        {"Low(UA)", "Char", "Integer"},
        {"High(SAC)", "Char", "Integer"},
        {"Low(TSAC)", "Char", "Integer"},
        {"High(Col)", "TCol", "Integer"},
        {"High(Byte)", "Byte", "Integer"},
        {"Low(I64)", "Int64", "Integer"},
        // An Integer for an index of integers and for a dynamic array or a string (Free Pascal: the
        // smallest type of the index's values, a SizeInt, a Byte for a short string's bounds).
        {"High(SA)", "Integer", "Char"},
        {"High(DA)", "Integer", "Char"},
        {"High(S)", "Integer", "Char"},
        {"Low(SS)", "Integer", "Char"},
        // Pointers: Addr is untyped whatever {$T} says; @ is typed under {$T+} only.
        {"Addr(I)", "Pointer", "Integer"},
        {"Ptr(0)", "Pointer", "Integer"},  // Free Pascal's Ptr takes a segment and an offset
        {"TypeInfo(TCol)", "Pointer", "TCol"},
        {"(@I)", "Pointer", "Integer"},
        {"(@I)^", "Integer", "Pointer", 0, "{$T+}"},
        {"(@R)", "TRecA", "Pointer", 0, "{$T+}"},
        {"(@R)", "Pointer", "TRecA", 0, "{$T+}\r\n{$TYPEDADDRESS OFF}"},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

// A string type of its own (type AnsiString), an alias, a string of a code page (type AnsiString(1252))
// and chains of them stand for their System string type: an index gives its character, as does one of
// a sum, a part (Copy), a field or a function result of such a type.
TEST(SystemCalls, StringTypesOfTheirOwnKeepTheirCharacters) {
    const char* const types =
        "type\r\n  TDist = type AnsiString;\r\n  TAl = AnsiString;\r\n  TCP = type AnsiString(1252);\r\n"
        "  TDU8 = type UTF8String;\r\n  TDRB = type RawByteString;\r\n  TDW = type WideString;\r\n"
        "  TRaw = type AnsiString(65001);\r\n  TSpi = type TRaw;\r\n  TRecD = record\r\n    F: TDist;\r\n  end;\r\n"
        "function GetD: TDist;\r\nbegin\r\n  Result := '';\r\nend;\r\n"
        "var\r\n  DS: TDist; AL: TAl; CP: TCP; DU8: TDU8; DRB: TDRB; DW: TDW; SP: TSpi; RD: TRecD;";
    const TCell cells[] = {
        {"DS[1]", "AnsiChar", "WideChar", 0, types},
        {"(DS + DS)[1]", "AnsiChar", "WideChar", 0, types},
        {"Copy(DS, 1, 2)[1]", "AnsiChar", "WideChar", 0, types},
        {"RD.F[1]", "AnsiChar", "WideChar", 0, types},
        {"GetD[1]", "AnsiChar", "WideChar", 0, types},
        {"AL[1]", "AnsiChar", "WideChar", 0, types},
        {"CP[1]", "AnsiChar", "WideChar", 0, types},
        {"DU8[1]", "AnsiChar", "WideChar", 0, types},
        {"DRB[1]", "AnsiChar", "WideChar", 0, types},
        {"SP[1]", "AnsiChar", "WideChar", 0, types},
        {"(SP + SP)[1]", "AnsiChar", "WideChar", 0, types},
        {"Copy(SP, 1, 2)[1]", "AnsiChar", "WideChar", 0, types},
        {"DW[1]", "WideChar", "AnsiChar", 0, types},
        // A sum of two string types, a unit's among them, is of one of them (code pages decide): the
        // character both give, or either.
        {"(DS + SP)[1]", "AnsiChar", "WideChar", 0, types},
        {"(SP + S)[1]", "WideChar", "AnsiChar", 2, types},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

// A value made of a constant of one character has the type its Char and its string give (Free Pascal
// reads no member after a parenthesised sum of constants: the language's rule decides).
TEST(SystemCalls, ValuesMadeOfAOneCharacterConstantHaveOneType) {
    const char* const constants = "const\r\n  KI = 'a';";
    const TCell cells[] = {
        {"Succ(KI)", "Char", "string", 0, constants},
        {"UpCase(KI)", "Char", "string", 0, constants},
        {"(KI + KI)", "string", "Char", 0, constants},
        {"Copy(KI, 1, 1)", "string", "Char", 0, constants},
        {"Concat(KI, S)", "string", "Char", 0, constants},
        // Ord of a constant is folded to a number: an Integer constant, or of the character's ordinal
        // type where the compiler keeps it; of a variable the character's ordinal type.
        {"Ord(KI)", "Word", "Byte", 0, constants},  // Free Pascal's Char is an AnsiChar
        {"Ord(KI)", "Integer", "Byte", 0, constants},
        {"Ord('a')", "Integer", "Cardinal", 0, constants},
        {"Ord(Ch)", "Word", "Integer", 0, constants},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

// Arguments that fit no row of a System routine make a call of no known type: every helper with the
// member is credited.
TEST(SystemCalls, ArgumentsThatFitNoRowGiveNoType) {
    const TCell cells[] = {
        {"Concat(I)", "Integer", "string", 2},
        {"Copy()", "string", "Integer", 2},
        {"Random(TCol)", "Integer", "Extended", 2},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

// Where the compilers give different types and Delphi's rule is not settled, both units are credited,
// and no other.
TEST(SystemCalls, BothCandidatesWhereTheCompilersDiffer) {
    const TCell cells[] = {
        // Free Pascal takes the enumeration's helper for the bounds of a subrange of it; Delphi's rule is
        // not settled.
        {"High(TColSub)", "TColSub", "TCol", 2},
        {"Low(Sub)", "TCol", "TColSub", 2},
        {"High(TColSub)", "TColSub", "Integer"},
        // A constant of one character: a Char to Free Pascal (an AnsiChar), maybe a string to Delphi.
        {"KI", "Char", "string", 2, "const\r\n  KI = 'a';"},
        {"KI", "string", "Char", 2, "const\r\n  KI = 'a';"},
        {"KI", "Char", "Double", 0, "const\r\n  KI = 'a';"},
        {"KU", "Char", "string", 2},  // declared in another unit
        {"KJ", "Char", "string", 2, "const\r\n  KI = 'a';\r\n  KJ = KI;"},
        {"KH", "string", "Char", 2, "const\r\n  KH = #65;"},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

// A typed constant keeps its array type, whose items are records.
TEST(SystemCalls, TypedConstantsKeepTheirArrayType) {
    const char* constants = "const\r\n  RCA: array[0..1] of TRecA = ((A: 1), (A: 2));\r\n"
                            "  RCI: array[0..1] of Integer = (1, 2);";
    const TCell cells[] = {
        {"RCA[1]", "TRecA", "TRecB", 0, constants},
        {"RCI[0]", "Integer", "string", 0, constants},
    };
    for (const TCell& c : cells) ExpectCell(c);
}

// Delphi 7's table declares only Random(Range: Integer): Integer: without an argument Random is still an
// Extended, which chooses the overload of another unit that takes it.
TEST(SystemCalls, RowsServeTablesWithoutTheOverload) {
    const std::string extended = LongStringUnit("UExt", "procedure Take(X: Extended); overload;",
                                                "procedure Take(X: Extended);\r\nbegin\r\nend;");
    const std::string integer = LongStringUnit("UInt", "procedure Take(X: Integer); overload;",
                                               "procedure Take(X: Integer);\r\nbegin\r\nend;");
    const struct {
        const char* Call;
        int Extended, Integer;
    } cases[] = {{"Take(Random);", 2, 0}, {"Take(Sqr(Random));", 2, 0}, {"Take(Random(5));", 0, 2}};
    for (const auto& c : cases)
        for (const bool extendedFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.Call) + (extendedFirst ? " / UExt first" : " / UInt first"));
            TSystemFixture f(7);
            const std::string uses = extendedFirst ? "uses UExt, UInt;\r\n" : "uses UInt, UExt;\r\n";
            const auto modules = f.ParseModules({
                {"UUse", LongStringUnit("UUse", "", uses + "procedure Go;\r\nbegin\r\n  " + c.Call + "\r\nend;")},
                {"UExt", extended},
                {"UInt", integer},
            });
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UExt", true), c.Extended) << "UExt";
            EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UInt", true), c.Integer) << "UInt";
        }
}

}  // namespace
