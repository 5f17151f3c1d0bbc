// Arrays and pointers as structures: an index peels one dimension whatever the declaration's and the
// index's form, Low and High give the index type, a pointer has its base type (System's own pointer
// types too, and a pointer type written out), pointer arithmetic keeps the pointer's type and an index of
// a typed pointer gives its base; a for loop's inline variable has the type of its start value.
// Every cell has a rival helper with the same member for another type in another unit, listed before and
// after the right one: only the right unit is needed. Free Pascal 3.2 (-Mdelphi) builds the cells it can
// read with URight and fails without it; the bounds of dynamic and open arrays, an Int64 there, follow
// the language's rules.
#include <gtest/gtest.h>

#include <string>

#include "PPreDef.h"
#include "ParserFixture.h"

using namespace vordin;
using namespace vordin::test;

namespace {

const std::string Types = LongStringUnit(
    "UTypes",
    "type\r\n  TCol = (cRed, cGreen);\r\n  TSub = 1..5;\r\n  T2D = array[0..1, 0..2] of string;\r\n"
    "  TN2 = array[0..1] of array[0..2] of string;\r\n  TRow = array[0..2] of string;\r\n  TR2 = array[0..1] of TRow;\r\n"
    "  TGrid = array[TCol, TCol] of Integer;\r\n  TRecA = record\r\n    F: array[0..1, 0..2] of string;\r\n  end;\r\n"
    "  TCells = class\r\n    FGrid: T2D;\r\n    function GetCell(C, R: Integer): string;\r\n"
    "    property Cells[C, R: Integer]: string read GetCell; default;\r\n    property Grid: T2D read FGrid;\r\n  end;",
    "function TCells.GetCell(C, R: Integer): string;\r\nbegin\r\n  Result := '';\r\nend;");

struct TCell {
    const char* Declarations;  // of the program, before its block
    const char* Value;         // X := Value
    const char* Right;         // the type its helper is for
    const char* Rival;
};

std::string HelperUnit(const std::string& name, const char* type) {
    return LongStringUnit(name, "uses UTypes;\r\ntype\r\n  T" + name + "H = record helper for " + type +
                                    "\r\n    function Hx: Integer;\r\n  end;",
                          "function T" + name + "H.Hx: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
}

// URight is needed in the program, URival not, whichever of them the uses clause lists first.
void ExpectRightOnly(const TCell& cell) {
    for (const bool rivalFirst : {true, false}) {
        SCOPED_TRACE(std::string(cell.Declarations) + " / " + cell.Value + (rivalFirst ? " / rival first" : ""));
        const std::string uses = rivalFirst ? "UTypes, URival, URight" : "UTypes, URight, URival";
        const std::string program = "{$H+}program P;\r\n{$POINTERMATH ON}\r\nuses " + uses + ";\r\n" +
                                    cell.Declarations + "\r\nvar\r\n  X: Integer;\r\nbegin\r\n  X := " + cell.Value +
                                    ";\r\nend.\r\n";
        TSystemFixture f(21);
        const auto modules = f.ParseModules({{"P", program},
                                             {"UTypes", Types},
                                             {"URival", HelperUnit("URival", cell.Rival)},
                                             {"URight", HelperUnit("URight", cell.Right)}},
                                            TModuleFile::Project);
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URight"), 1) << "right";
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival"), 0) << "rival";
    }
}

constexpr const char* ArrayForms =
    "var\r\n  A2: array[0..1, 0..2] of string;\r\n  N2: array[0..1] of array[0..2] of string;\r\n"
    "  D2: array of array of string;\r\n  M2: array[0..1] of array of string;\r\n  S2: array[0..1, 0..2] of TRow;\r\n"
    "  TA: T2D;\r\n  TN: TN2;\r\n  TR: TR2;\r\n  RA: TRecA;\r\n  RS: array[0..1] of record\r\n    F: array[0..2] of string;\r\n  end;\r\n"
    "  AAA: array of array of array of string;\r\n  S3: array[0..1, 0..1, 0..1] of string;\r\n"
    "  H3: array[0..1, 0..1] of array[0..1] of string;\r\n  Obj: TCells;";

TEST(ArrayTypes, EachIndexPeelsOneDimension) {
    const TCell cells[] = {
        {ArrayForms, "A2[0][1].Hx", "string", "Integer"},   {ArrayForms, "A2[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "N2[0][1].Hx", "string", "Integer"},   {ArrayForms, "N2[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "D2[0][1].Hx", "string", "Integer"},   {ArrayForms, "D2[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "M2[0][1].Hx", "string", "Integer"},   {ArrayForms, "M2[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "TA[0][1].Hx", "string", "Integer"},   {ArrayForms, "TA[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "TN[0][1].Hx", "string", "Integer"},   {ArrayForms, "TN[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "TR[0][1].Hx", "string", "Integer"},   {ArrayForms, "TR[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "S2[0, 1][2].Hx", "string", "Integer"}, {ArrayForms, "S2[0][1, 2].Hx", "string", "Integer"},
        {ArrayForms, "RA.F[0, 1].Hx", "string", "Integer"}, {ArrayForms, "RA.F[0][1].Hx", "string", "Integer"},
        {ArrayForms, "RS[0].F[1].Hx", "string", "Integer"},
        // One index more reaches a character.
        {ArrayForms, "A2[0][1][1].Hx", "Char", "string"},   {ArrayForms, "A2[0, 1, 1].Hx", "Char", "string"},
        {ArrayForms, "N2[0, 1][1].Hx", "Char", "string"},   {ArrayForms, "D2[0][1][1].Hx", "Char", "string"},
        // Three dimensions, every split of the indexes.
        {ArrayForms, "AAA[0][1][2].Hx", "string", "Integer"}, {ArrayForms, "AAA[0, 1][2].Hx", "string", "Integer"},
        {ArrayForms, "AAA[0][1, 2].Hx", "string", "Integer"}, {ArrayForms, "AAA[0, 1, 2].Hx", "string", "Integer"},
        {ArrayForms, "S3[0][1][1].Hx", "string", "Integer"},  {ArrayForms, "S3[0, 1][1].Hx", "string", "Integer"},
        {ArrayForms, "H3[0][1][1].Hx", "string", "Integer"},  {ArrayForms, "H3[0, 1, 1].Hx", "string", "Integer"},
        // Array properties take all their indexes; a property of an array type peels as the array.
        {ArrayForms, "Obj.Cells[0, 1].Hx", "string", "Integer"}, {ArrayForms, "Obj[0, 1].Hx", "string", "Integer"},
        {ArrayForms, "Obj.Grid[0, 1].Hx", "string", "Integer"},  {ArrayForms, "Obj.Grid[0][1].Hx", "string", "Integer"},
    };
    for (const TCell& cell : cells) ExpectRightOnly(cell);
}

constexpr const char* Bounds =
    "var\r\n  GN: array[TCol] of array[TCol] of Integer;\r\n  GM: array[TCol, TCol] of Integer;\r\n  GT: TGrid;\r\n"
    "  GB: array[TCol, Boolean] of Integer;\r\n  GO: array[TCol] of array[Boolean] of Integer;\r\n"
    "  ASub: array[TSub] of string;\r\n  AByte: array[Byte] of string;\r\n  ABool: array[Boolean] of string;\r\n"
    "  AChar: array[Char] of string;\r\n  ARange: array[cRed..cGreen] of string;\r\n  DA: array of string;\r\n  HS: TSub;";

TEST(ArrayTypes, LowAndHighGiveTheIndexType) {
    const TCell cells[] = {
        {Bounds, "High(GN[cRed]).Hx", "TCol", "Integer"},  {Bounds, "High(GM[cRed]).Hx", "TCol", "Integer"},
        {Bounds, "Low(GT[cRed]).Hx", "TCol", "Integer"},   {Bounds, "High(GB[cRed]).Hx", "Boolean", "TCol"},
        {Bounds, "Low(GO[cRed]).Hx", "Boolean", "TCol"},   {Bounds, "Low(GO).Hx", "TCol", "Boolean"},
        {Bounds, "Low(GB).Hx", "TCol", "Boolean"},         {Bounds, "Low(ASub).Hx", "TSub", "string"},
        {Bounds, "High(AByte).Hx", "Byte", "string"},      {Bounds, "Low(ABool).Hx", "Boolean", "string"},
        {Bounds, "Low(AChar).Hx", "Char", "string"},       {Bounds, "High(ARange).Hx", "TCol", "string"},
        {Bounds, "High(DA).Hx", "Integer", "string"},      {Bounds, "Low(TSub).Hx", "TSub", "Integer"},
        {Bounds, "High(HS).Hx", "TSub", "Integer"},
    };
    for (const TCell& cell : cells) ExpectRightOnly(cell);
    // In a routine: an open array's bounds and items.
    for (const char* body : {"High(OA).Hx", "OA[High(OA)].Hx"}) {
        const bool bound = body[0] == 'H';
        const std::string declarations = std::string(Bounds) + "\r\nfunction Q(const OA: array of string): Integer;\r\n"
                                         "begin\r\n  Result := " + body + ";\r\nend;";
        ExpectRightOnly({declarations.c_str(), "0", bound ? "Integer" : "string", bound ? "string" : "Integer"});
    }
}

constexpr const char* Pointers =
    "type\r\n  POwn = ^string;\r\n  PRow = ^TRow;\r\nvar\r\n  PSH: PString;\r\n  PCH: PChar;\r\n  PAC: PAnsiChar;\r\n  PWC: PWideChar;\r\n"
    "  PIN: PInteger;\r\n  PBY: PByte;\r\n  PDB: PDouble;\r\n  PBO: PBoolean;\r\n  POS: POwn;\r\n  PR: PRow;";

TEST(PointerTypes, SystemsPointerTypesHaveTheirBase) {
    const TCell cells[] = {
        {Pointers, "PSH^.Hx", "string", "Integer"},    {Pointers, "PSH^[1].Hx", "Char", "string"},
        {Pointers, "PCH^.Hx", "Char", "string"},       {Pointers, "PAC^.Hx", "AnsiChar", "string"},
        {Pointers, "PWC^.Hx", "WideChar", "string"},   {Pointers, "PIN^.Hx", "Integer", "string"},
        {Pointers, "PBY^.Hx", "Byte", "string"},       {Pointers, "PDB^.Hx", "Double", "Integer"},
        {Pointers, "PBO^.Hx", "Boolean", "Integer"},   {Pointers, "POS^.Hx", "string", "Integer"},
        {Pointers, "POS^[1].Hx", "Char", "string"},
    };
    for (const TCell& cell : cells) ExpectRightOnly(cell);
}

TEST(PointerTypes, ArithmeticKeepsThePointersType) {
    const TCell cells[] = {
        {Pointers, "(PCH + 1)^.Hx", "Char", "string"},    {Pointers, "(PCH - 1)^.Hx", "Char", "string"},
        {Pointers, "(2 + PCH)^.Hx", "Char", "string"},    {Pointers, "(PIN + 1)^.Hx", "Integer", "string"},
        {Pointers, "(PSH + 1)^.Hx", "string", "Integer"}, {Pointers, "(POS + 1)^.Hx", "string", "Integer"},
    };
    for (const TCell& cell : cells) ExpectRightOnly(cell);
}

TEST(PointerTypes, AnIndexOfATypedPointerGivesItsBase) {
    const TCell cells[] = {
        {Pointers, "PCH[2].Hx", "Char", "string"},       {Pointers, "PAC[2].Hx", "AnsiChar", "string"},
        {Pointers, "PIN[2].Hx", "Integer", "string"},    {Pointers, "PBY[2].Hx", "Byte", "string"},
        {Pointers, "PSH[1].Hx", "string", "Char"},       {Pointers, "POS[1].Hx", "string", "Char"},
        {Pointers, "(PCH + 1)[2].Hx", "Char", "string"},
        // Of a pointer to an array, the array's item.
        {Pointers, "PR[1].Hx", "string", "Integer"},      {Pointers, "PR[1][1].Hx", "Char", "string"},
    };
    for (const TCell& cell : cells) ExpectRightOnly(cell);
}

// A variable or a field of a pointer type written out points to its base as a named pointer type does,
// dereferenced with "^" or before a dot.
TEST(PointerTypes, APointerTypeWrittenOutHasItsBase) {
    const char* const written =
        "type\r\n  TRecQ = record\r\n    S: string;\r\n    N: Integer;\r\n  end;\r\nvar\r\n  PS: ^string;\r\n"
        "  PI: ^Integer;\r\n  PRQ: ^TRecQ;\r\n  RW: record\r\n    F: ^TRecQ;\r\n  end;";
    const TCell cells[] = {
        {written, "PS^.Hx", "string", "Integer"},     {written, "PI^.Hx", "Integer", "string"},
        {written, "PS^[1].Hx", "Char", "string"},     {written, "PRQ^.S.Hx", "string", "Integer"},
        {written, "PRQ.S.Hx", "string", "Integer"},   {written, "PRQ.N.Hx", "Integer", "string"},
        {written, "RW.F.S.Hx", "string", "Integer"},  {written, "RW.F^.N.Hx", "Integer", "string"},
        {written, "(PS + 1)^.Hx", "string", "Integer"}, {written, "PI[1].Hx", "Integer", "string"},
    };
    for (const TCell& cell : cells) ExpectRightOnly(cell);
}

// for var I := A to B: I is of the type of A, as an inline variable of that value.
TEST(InlineLoopVariables, TakeTheTypeOfTheStartValue) {
    const struct {
        const char* Loop;
        const char* Right;
        const char* Rival;
    } loops[] = {
        {"for var NX := 1 to 2 do\r\n    Result := NX.Hx;", "Integer", "Char"},
        {"for var NX := 'a' to 'z' do\r\n    Result := NX.Hx;", "Char", "Integer"},
        {"for var NX := Low(TCol) to High(TCol) do\r\n    Result := NX.Hx;", "TCol", "Integer"},
        {"for var NX := cRed downto cRed do\r\n    Result := NX.Hx;", "TCol", "Integer"},
    };
    for (const auto& loop : loops) {
        const std::string declarations = "function Q: Integer;\r\nbegin\r\n  Result := 0;\r\n  " +
                                         std::string(loop.Loop) + "\r\nend;";
        ExpectRightOnly({declarations.c_str(), "Q", loop.Right, loop.Rival});
    }
}

}  // namespace
