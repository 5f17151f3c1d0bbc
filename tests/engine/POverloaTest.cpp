// Overload resolution: literal values, argument types, var parameters, the no-fit fallback, methods
// overloaded in a descendant, and the unit that a resolved call marks.
#include <gtest/gtest.h>

#include <string>

#include "ParserFixture.h"
#include "POverloa.h"
#include "PPreDef.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// A fixture whose System unit publishes the integer and real types the resolution compares.
struct TOverloadFixture : TParserFixture {
    TOverloadFixture() {
        LoadPredefined(Context, Target);
        for (auto [type, name] : {std::pair{&WellKnownShortint, "Shortint"}, {&WellKnownByte, "Byte"},
                                  {&WellKnownSmallint, "Smallint"}, {&WellKnownWord, "Word"},
                                  {&WellKnownInteger, "Integer"}, {&WellKnownLongint, "Longint"},
                                  {&WellKnownCardinal, "Cardinal"}, {&WellKnownLongWord, "LongWord"},
                                  {&WellKnownInt64, "Int64"}})
            *type = AddType(name, tkInteger);
        for (auto [type, name] : {std::pair{&WellKnownDouble, "Double"}, {&WellKnownExtended, "Extended"},
                                  {&WellKnownReal, "Real"}, {&WellKnownReal48, "Real48"}, {&WellKnownSingle, "Single"}})
            *type = AddType(name, tkFloat);
    }
    ~TOverloadFixture() { ClearWellKnownElements(); }

    // The overload of the procedures table with the name whose first parameter has the type name.
    TAbsSubProg* Overload(std::string_view name, std::string_view firstParamType) {
        for (int slot : {csProcedures, csMethodProcedures}) {
            const TPascalElements& table = *Context.Table(slot);
            for (int i = 0; i < table.Count(); ++i) {
                auto* r = ElementAs<TAbsSubProg>(table.Item(i));
                if (r == nullptr || !FastSameText(r->Name, name) || r->GetParamCount() == 0) continue;
                const TAbsBaseElement* type = r->GetParam(0)->DeclaredType;
                if (type != nullptr && FastSameText(type->Name, firstParamType)) return r;
                if (type == nullptr && firstParamType.empty()) return r;
            }
        }
        return nullptr;
    }
};

std::string Unit(std::string_view interfacePart, std::string_view body) {
    return "unit U;\r\ninterface\r\n" + std::string(interfacePart) + "\r\nimplementation\r\nprocedure Go;\r\n" +
           "var I: Integer; B: Byte; D: Double;\r\nbegin\r\n  " + std::string(body) + "\r\nend;\r\nend.\r\n";
}

TEST(OverloadResolution, LiteralsAndVariablesChooseTheOverload) {
    const char* declarations = "procedure Put(X: Integer); overload;\r\nprocedure Put(X: Byte); overload;\r\n"
                               "procedure Put(X: Double); overload;\r\nprocedure Put(const S: string); overload;";
    struct Case {
        const char* Call;
        const char* Chosen;
    };
    const Case cases[] = {
        {"Put(5);", "Byte"},      // Byte ranks before Integer for small values (no Shortint version)
        {"Put(200);", "Byte"},
        {"Put(-5);", "Integer"},  // Byte does not fit
        {"Put(70000);", "Integer"},
        {"Put(1.5);", "Double"},
        {"Put('x');", ""},        // the string version has no declared type
        {"Put(I);", "Integer"},
        {"Put(D);", "Double"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Call);
        TOverloadFixture f;
        f.AddAndParse("U", Unit(declarations, c.Call));
        for (const char* type : {"Integer", "Byte", "Double", ""}) {
            TAbsSubProg* overload = f.Overload("Put", type);
            ASSERT_NE(overload, nullptr) << type;
            EXPECT_EQ(overload->GetReferenceCount(), std::string(type) == c.Chosen ? 1 : 0) << type;
        }
    }
}

TEST(OverloadResolution, LiteralDropsAVarParameterAndNoFitRecordsTheArguments) {
    TOverloadFixture f;
    f.AddAndParse("U", Unit("procedure Inc2(var X: Integer); overload;\r\nprocedure Inc2(X: Int64); overload;",
                            "Inc2(5);\r\n  Inc2(I);\r\n  Inc2('x', I);"));
    EXPECT_EQ(f.Overload("Inc2", "Integer")->GetReferenceCount(), 1);  // Inc2(I)
    EXPECT_EQ(f.Overload("Inc2", "Int64")->GetReferenceCount(), 1);    // Inc2(5)
    // No overload takes two arguments: I is recorded as a plain argument.
    const TPascalElements& variables = *f.Context.Table(csVariables);
    TAbsPascalVariable* i = nullptr;
    for (int k = 0; k < variables.Count(); ++k)
        if (variables.Item(k)->Name == "I") i = ElementAs<TAbsPascalVariable>(variables.Item(k));
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(i->Accesses.Count(), 2);
    EXPECT_EQ((*i->Accesses.Get())[0].Tag, rtVarArgument);
    EXPECT_EQ((*i->Accesses.Get())[1].Tag, rtArgument);
}

TEST(OverloadResolution, MethodOverloadedAgainInADescendant) {
    TOverloadFixture f;
    f.AddAndParse("U", "unit U;\r\ninterface\r\ntype\r\n"
                       "  TBase = class\r\n    procedure Put(X: Integer); overload;\r\n  end;\r\n"
                       "  TDer = class(TBase)\r\n    procedure Put(const S: string); overload;\r\n    procedure Run;\r\n"
                       "  end;\r\nimplementation\r\nprocedure TBase.Put(X: Integer);\r\nbegin\r\nend;\r\n"
                       "procedure TDer.Put(const S: string);\r\nbegin\r\nend;\r\n"
                       "procedure TDer.Run;\r\nbegin\r\n  Put(7);\r\n  Put('s');\r\nend;\r\nend.\r\n");
    EXPECT_EQ(f.Overload("Put", "Integer")->GetReferenceCount(), 1);
    EXPECT_EQ(f.Overload("Put", "")->GetReferenceCount(), 1);
}

TEST(OverloadResolution, ParseValueOfIntegerLiterals) {
    struct Case {
        const char* Text;
        std::int64_t Value;
    };
    for (const Case& c : {Case{"42", 42}, Case{"-7", -7}, Case{"$FF", 255}, Case{"9223372036854775807", INT64_MAX},
                          Case{"2*3", 6}, Case{"x", 0}}) {
        TOverloadCallParam p;
        p.ParseValue(c.Text);
        EXPECT_EQ(p.IntValue, c.Value) << c.Text;
    }
}

TEST(OverloadResolution, TheCallMarksTheUnitOfTheOverloadChosen) {
    TOverloadFixture f;
    const auto modules = f.ParseModules({
        {"UCall", "unit UCall;\r\ninterface\r\nimplementation\r\nuses UA, UB;\r\nprocedure Go;\r\nbegin\r\n"
                  "  Put(3.5);\r\nend;\r\nend.\r\n"},
        {"UA", "unit UA;\r\ninterface\r\nprocedure Put(D: Double); overload;\r\nimplementation\r\n"
               "procedure Put(D: Double);\r\nbegin\r\nend;\r\nend.\r\n"},
        {"UB", "unit UB;\r\ninterface\r\nprocedure Put(I: Integer); overload;\r\nimplementation\r\n"
               "procedure Put(I: Integer);\r\nbegin\r\nend;\r\nend.\r\n"},
        {"UOther", "unit UOther;\r\ninterface\r\nprocedure Put(D: Double); overload;\r\nimplementation\r\n"
                   "procedure Put(D: Double);\r\nbegin\r\nend;\r\nend.\r\n"},
    });
    // UB declares the name found last, but the real literal chooses UA's overload; UOther is not used.
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA", true), 2);
    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB", true), 0);
}

TEST(OverloadResolution, TheArgumentCountChoosesAmongOverloadsWithDefaults) {
    struct TCase {
        const char* Call;
        int MarkA, MarkB;
    };
    // UA's Put takes one or two arguments, UB's exactly three.
    for (const TCase& c : {TCase{"Put(1);", 2, 0}, TCase{"Put(1, 2);", 2, 0}, TCase{"Put(1, 2, 3);", 0, 2}}) {
        TOverloadFixture f;
        const auto modules = f.ParseModules({
            {"UCall", "unit UCall;\r\ninterface\r\nimplementation\r\nuses UA, UB;\r\nprocedure Go;\r\nbegin\r\n  " +
                          std::string(c.Call) + "\r\nend;\r\nend.\r\n"},
            {"UA", "unit UA;\r\ninterface\r\nprocedure Put(A: Integer; B: Integer = 0); overload;\r\n"
                   "implementation\r\nprocedure Put(A: Integer; B: Integer);\r\nbegin\r\nend;\r\nend.\r\n"},
            {"UB", "unit UB;\r\ninterface\r\nprocedure Put(A, B, C: Integer); overload;\r\nimplementation\r\n"
                   "procedure Put(A, B, C: Integer);\r\nbegin\r\nend;\r\nend.\r\n"},
        });
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA", true), c.MarkA) << c.Call;
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB", true), c.MarkB) << c.Call;
    }
}

// The overload of UA or of UB that a call chooses, UA's and UB's routines of the name taking other
// types, with the uses clause in both orders; UHS helps string and UHC Char with a Shout each, so a
// member after the call credits the helper of the type the chosen overload gives. Free Pascal (Delphi
// mode) chooses the overload of every cell that marks one unit; of the sum it chooses Int64, as it widens
// Integer sums, and of the character in two bytes the string, as it reads the file as 8-bit text. A real
// literal follows Delphi, which reads it as Extended (Free Pascal types it by its value: Single for 1.5).
TEST(OverloadResolution, ArgumentsChooseBetweenTheOverloadsOfTwoUnits) {
    struct TCase {
        const char* A;  // UA's and UB's headings
        const char* B;
        const char* Statement;
        int MarkA, MarkB, MarkString = 0, MarkChar = 0;
        TTargetVersion Target = 21;
    };
    const char* const ch = "function FCh(C: Char): Char";
    const char* const str = "function FCh(const S: string): string";
    const char* const fInt = "function F(X: Integer): Integer";
    const char* const fStr = "function F(const S: string): string";
    const char* const maxI = "function Max(A, B: Integer): Integer";
    const char* const maxL = "function Max(A, B: Int64): Int64";
    const char* const fpoI = "procedure FPO(F: TFI)";
    const char* const fpoS = "procedure FPO(F: TFS)";
    const char* const chArr = "function FCh(const A: array of Char): string";
    const char* const ansiSet = "function FS(const S: TAnsiSet): Integer";
    const char* const strArr = "function FS(const A: array of string): Integer";
    const TCase cases[] = {
        // A text literal of two characters or more is no Char; one of one prefers Char.
        {ch, str, "S := FCh('ab');", 0, 2},
        {ch, str, "C := FCh('a');", 2, 0},
        {ch, str, "S := FCh(#13#10);", 0, 2},
        {ch, str, "S := FCh('a' + 'b');", 0, 2},
        {ch, str, "C := FCh(C);", 2, 0},
        {ch, str, "S := FCh(S);", 0, 2},
        {ch, str, "S := FCh('ab').Shout;", 0, 2, 2, 0},
        {ch, str, "S := FCh('a').Shout;", 2, 0, 0, 2},
        // One UTF-8 character of several bytes is a Char or a string by the file's encoding.
        {ch, str, "S := FCh('\xC3\xA9');", 2, 2},
        {ch, str, "S := FCh(U);", 2, 2},
        // A call of an overloaded routine in the arguments passes on the type of the overload chosen.
        {fInt, fStr, "I := F(F(1));", 2, 0},
        {fInt, fStr, "S := F(F('xy'));", 0, 2},
        {fInt, fStr, "S := F(F(F('xy'))).Shout;", 0, 2, 2, 0},
        {fInt, fStr, "I := F(F(1) + 1);", 2, 0},
        // An enumeration value goes to its own type only.
        {"function FE(X: TColor): Integer", "function FE(X: TShape): Integer", "I := FE(cRed);", 2, 0},
        {"function FE(X: TColor): Integer", "function FE(X: TShape): Integer", "I := FE(TShape.sCircle);", 0, 2},
        {"function FE(X: TColor): Integer", "function FE(X: TShape): Integer", "I := FE(High(TShape));", 0, 2},
        {"function FE(X: TColor): Integer", "function FE(X: Integer): Integer", "I := FE(cGreen);", 2, 0},
        {"function FE(X: TColor): Integer", "function FE(X: Integer): Integer", "I := FE(IH);", 0, 2},
        // An integer prefers the integer type that holds it, the narrowest, to a real.
        {"function FX(X: Int64): Integer", "function FX(X: Double): Integer", "I := FX(IH);", 2, 0},
        {"function FX(X: Int64): Integer", "function FX(X: Double): Integer", "I := FX(B8);", 2, 0},
        {"function FX(X: Int64): Integer", "function FX(X: Double): Integer", "I := FX(5);", 2, 0},
        {"function FX(X: Int64): Integer", "function FX(X: Double): Integer", "I := FX(D);", 0, 2},
        {"function FX(X: Int64): Integer", "function FX(X: Double): Integer", "I := FX(IH / 2);", 0, 2},
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(IH);", 2, 0},
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(I64);", 0, 2},
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(5000000000);", 0, 2},
        // The type of a sum is not told exactly: either integer may take it.
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(IH + 1);", 2, 2},
        // A var parameter takes a variable of its own type only; a literal goes to a Variant.
        {"procedure Inc2(var X: Integer)", "procedure Inc2(X: Int64)", "Inc2(IH);", 2, 0},
        {"procedure Inc2(var X: Integer)", "procedure Inc2(X: Int64)", "Inc2(B8);", 0, 2},
        {"function FS(const S: string): Integer", "function FS(X: Variant): Integer", "I := FS(5);", 0, 2},
        // The System unit's Abs takes numbers, whatever the units declare besides.
        {"function Abs(const S: string): string", "function Abs(X: TColor): TColor", "I := Abs(IH);", 0, 0},
        {"function Abs(const S: string): string", "function Abs(X: TColor): TColor", "D := Abs(D);", 0, 0},
        {"function Abs(const S: string): string", "function Abs(X: TColor): TColor", "S := Abs('x');", 2, 0},
        {"function Abs(const S: string): string", "function Abs(X: TColor): TColor", "Col := Abs(cRed);", 0, 2},
        // A System string type without a kind of its own is a string.
        {"function KB(const S: RawByteString): string", "function KB(X: Int64): string", "S := KB(I64);", 0, 2},
        // A record goes to its own type, or through its Implicit operators to their result types.
        {"procedure FR(const R: TRecH)", "procedure FR(const R: TRecO)", "FR(RH);", 2, 0},
        {"procedure FI(X: Integer)", "procedure FI(const S: string)", "FI(IM);", 2, 0},
        // A cast is a value of its type exactly; nil fits a pointer or a class, never an integer.
        {"procedure FO(O: THObj)", "procedure FO(O: TOObj)", "FO(THObj(nil));", 2, 0},
        {"procedure FO(O: THObj)", "procedure FO(O: TOObj)", "FO(TOObj(PP));", 0, 2},
        {"procedure FO(O: THObj)", "procedure FO(O: TOObj)", "FO(nil);", 2, 2},
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(Int64(IH));", 0, 2},
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(Integer(I64));", 2, 0},
        {"procedure FN(P: Pointer)", "procedure FN(X: Integer)", "FN(nil);", 2, 0},
        {"procedure FN(P: Pointer)", "procedure FN(X: Integer)", "FN(PP);", 2, 0},
        // An open array constructor goes to an open array, not to a string.
        {"procedure FA(const A: array of Integer)", "procedure FA(const S: string)", "FA([1, 2]);", 2, 0},
        // A character literal is a Char (WideChar): System's StringOfChar gives a string for it.
        {"function FC(C: AnsiChar): Integer", "function FC(C: WideChar): Integer", "I := FC('a');", 0, 2},
        {"function FC(C: AnsiChar): Integer", "function FC(C: WideChar): Integer", "I := FC(#65);", 0, 2},
        {ch, str, "S := StringOfChar('a', 2).Shout;", 0, 0, 2, 0},
        // A real literal is an Extended: the Extended overload, else a Variant before a smaller real.
        {"procedure FF(X: Extended)", "procedure FF(X: Single)", "FF(1.5);", 2, 0},
        {"procedure FF(X: Double)", "procedure FF(X: Single)", "FF(1.5);", 2, 2},
        {"procedure FF(X: Double)", "procedure FF(X: Variant)", "FF(1.5);", 0, 2},
        // An overload that converts no argument to a narrower integer beats one that does; a sum may be
        // wider than its operands (Integer + Cardinal is an Int64), so either may take it.
        {maxI, maxL, "I := Max(IH, I);", 2, 0},
        {maxI, maxL, "I64 := Max(I64, I64);", 0, 2},
        {maxI, maxL, "I64 := Max(IH, I64);", 0, 2},
        {maxI, maxL, "I64 := Max(I64, IH);", 0, 2},
        {maxI, maxL, "I64 := Max(I64, 5);", 0, 2},
        {maxI, maxL, "I64 := Max(IH + CU, IH);", 2, 2},
        {maxI, maxL, "I64 := Max(I64 + 1, IH);", 2, 2},
        // A routine or a procedural variable goes to the procedural type of its parameters and result,
        // a method only to one "of object", and both to a "reference to" one (Delphi's rule: Free Pascal
        // reads no "reference to"). A function that needs no argument may be called for its result
        // instead: a result of the parameter's own type goes first, then the function, then a result that
        // converts (Free Pascal's order); a routine that needs arguments is no value of another type.
        // "@F" is an untyped pointer: either overload may take it.
        {fpoI, fpoS, "FPO(GetInt);", 2, 0},
        {fpoI, fpoS, "FPO(GetStr);", 0, 2},
        {fpoI, fpoS, "FPO(VI);", 2, 0},
        {fpoI, fpoS, "FPO(VS);", 0, 2},
        {fpoI, fpoS, "FPO(@GetInt);", 2, 2},
        {"procedure FPT(F: TFII)", "procedure FPT(F: TFIS)", "FPT(Twice);", 2, 0},
        {"procedure FPT(F: TFII)", "procedure FPT(F: TFIC)", "FPT(Twice);", 2, 0},
        {fpoI, "procedure FPO(F: TFIO)", "FPO(GetInt);", 2, 0},
        {fpoI, "procedure FPO(F: TFIO)", "FPO(CO.M);", 0, 2},
        {fpoI, "procedure FPO(F: TFIO)", "FPO(VO);", 0, 2},
        {"procedure FPO(F: TFIR)", fpoS, "FPO(CO.M);", 2, 0},
        {"procedure FPO(F: TFIR)", fpoS, "FPO(GetInt);", 2, 0},
        {fpoI, "procedure FPO(X: Int64)", "FPO(VI);", 2, 0},
        {fpoI, "procedure FPO(X: Int64)", "FPO(GetInt);", 2, 0},
        {fpoI, "procedure FPO(X: Integer)", "FPO(GetInt);", 0, 2},
        {"procedure FPT(F: TFII)", "procedure FPT(X: Integer)", "FPT(Twice);", 2, 0},
        {"procedure FPT(F: TFII)", "procedure FPT(const V: Variant)", "FPT(Twice);", 2, 0},
        {fpoI, "procedure FPO(X: Int64)", "FPO(GetInt());", 2, 2},
        // An item, the target of a pointer or a value in parentheses of a procedural type is of that type.
        {fpoI, fpoS, "FPO(AFI[0]);", 2, 0},
        {fpoI, fpoS, "FPO(DFI[0]);", 2, 0},
        {fpoI, fpoS, "FPO(PFV^);", 2, 0},
        {fpoI, fpoS, "FPO((VI));", 2, 0},
        {fpoI, fpoS, "FPO(((VS)));", 0, 2},
        // An item of an indexed property (by name or default) or of a call's result is of the item's
        // type, not a value of the accessor or the function.
        {fpoI, fpoS, "FPO(PA.PI[0]);", 2, 0},
        {fpoI, fpoS, "FPO(PA.PS[0]);", 0, 2},
        {fpoI, fpoS, "FPO(PA[0]);", 0, 2},
        {fpoI, fpoS, "FPO(FnArr[0]);", 2, 0},
        {fpoI, fpoS, "FPO(FnArr()[1]);", 2, 0},
        // A constant of one character is a Char among overloads, here or in another unit; a value made of
        // it has the type its Char and its string give: a Char of Succ and UpCase, a string of a sum (of
        // a short string, one of two strings, neither a Char).
        {ch, str, "C := FCh(KI);", 2, 0},
        {ch, str, "C := FCh(KH);", 2, 0},
        {ch, str, "C := FCh(KJ);", 2, 0},
        {ch, str, "C := FCh(KU);", 2, 0},
        {ch, str, "C := FCh(UT.KU);", 2, 0},
        {ch, str, "S := FCh(KI).Shout;", 2, 0, 0, 2},
        {ch, str, "S := FCh(KI + KI);", 0, 2},
        {ch, str, "S := FCh(KI + S);", 0, 2},
        {ch, str, "C := FCh(Succ(KI));", 2, 0},
        {ch, str, "C := FCh(UpCase(KI));", 2, 0},
        // A control character (^A is #1) is a character literal; written against others, a string.
        {ch, str, "C := FCh(^A);", 2, 0},
        {ch, "function FCh(X: Integer): Char", "C := FCh(^a);", 2, 0},
        {ch, str, "C := FCh(KC);", 2, 0},
        {ch, str, "S := FCh(^M^J);", 0, 2},
        {ch, str, "S := FCh('a'^M);", 0, 2},
        // A character takes a Char before an open array of characters; an index into a string literal is
        // a character.
        {ch, chArr, "C := FCh('a');", 2, 0},
        {ch, chArr, "C := FCh(KI);", 2, 0},
        {ch, chArr, "C := FCh(#65);", 2, 0},
        {ch, chArr, "S := FCh('ab'[1]).Shout;", 2, 0, 0, 2},
        {ch, chArr, "S := FCh('ab');", 0, 2},
        // A set constructor goes by its items: characters to a set of AnsiChar, strings to an array of them.
        {ansiSet, strArr, "I := FS([KI]);", 2, 0},
        {ansiSet, strArr, "I := FS(['a', 'b'..'z']);", 2, 0},
        {"function FS(const S: TColors): Integer", strArr, "I := FS(['a']);", 0, 2},
        {ansiSet, "function FS(const A: array of TColor): Integer", "I := FS([cRed]);", 0, 2},
        // A string of a code page, and a distinct type of it, is a string for a var parameter: it takes
        // its own type (Delphi), or one of the same code page (Free Pascal), never a Variant or a record.
        {"procedure FillZero(var V: Variant)", "procedure FillZero(var S: TSpi)", "FillZero(SP);", 0, 2},
        {"procedure FillZero(var R: TRecH)", "procedure FillZero(var S: TSpi)", "FillZero(SP);", 0, 2},
        {"procedure FillZero(var S: RawByteString)", "procedure FillZero(var S: TRaw)", "FillZero(RW);", 0, 2},
        {"procedure FillZero(var S: TRaw)", "procedure FillZero(var V: Variant)", "FillZero(SP);", 2, 0},
        {"procedure FillZero(var S: TRaw)", "procedure FillZero(var S: string)", "FillZero(SP);", 2, 0},
        // Beside a var parameter of its own type it takes that one (Free Pascal prefers it, Delphi takes no
        // other); beside an untyped one, Delphi's only fit, both.
        {"procedure FillZero(var S: TRaw)", "procedure FillZero(var S: TSpi)", "FillZero(SP);", 0, 2},
        {"procedure FillZero(var S: TRaw)", "procedure FillZero(var S: TSpi)", "FillZero(RW);", 2, 0},
        {"procedure FillZero(var S: TRaw)", "procedure FillZero(var X)", "FillZero(SP);", 2, 2},
        // A unit's string type goes to a value parameter of its kind of string before one of another;
        // those of its kind are not told apart.
        {"procedure FS(const S: AnsiString)", "procedure FS(const S: UnicodeString)", "FS(SP);", 2, 0},
        {"procedure FS(const S: AnsiString)", "procedure FS(const S: UnicodeString)", "FS(RW);", 2, 0},
        {"procedure FS(S: AnsiString)", "procedure FS(S: UnicodeString)", "FS(DU);", 0, 2},
        {"procedure FS(const S: RawByteString)", "procedure FS(const S: string)", "FS(RW);", 2, 0},
        {"procedure FS(const S: ShortString)", "procedure FS(const S: AnsiString)", "FS(S20);", 2, 0},
        {"procedure FS(const S: UTF8String)", "procedure FS(const S: AnsiString)", "FS(RW);", 2, 2},
        {"procedure FS(const S: AnsiString)", "procedure FS(const S: TRaw)", "FS(SP);", 2, 2},
        {"procedure FS(const S: AnsiString)", "procedure FS(const S: UnicodeString)", "FS(SP + SP);", 2, 2},
        // A var or out parameter of a Variant takes a Variant only, of OleVariant an OleVariant only.
        {"procedure FillZero(var V: Variant)", "procedure FillZero(var F: TFieldBits)", "FillZero(FB);", 0, 2},
        {"procedure FillZero(var V: Variant)", "procedure FillZero(var F: TFieldBits)", "FillZero(V);", 2, 0},
        {"procedure FillZero(var V: OleVariant)", "procedure FillZero(var V: Variant)", "FillZero(OV);", 2, 0},
        {"procedure FillZero(var V: OleVariant)", "procedure FillZero(var V: Variant)", "FillZero(V);", 0, 2},
        {"procedure FillZero(out V: Variant)", "procedure FillZero(out R: TRecH)", "FillZero(RH);", 0, 2},
        // The platform's integers are 32 bits wide on a 32-bit target, 64 on a 64-bit one (22).
        {"procedure FP(X: NativeInt)", "procedure FP(X: Int64)", "FP(IH);", 2, 0},
        {"procedure FP(X: NativeInt)", "procedure FP(X: Int64)", "FP(I64);", 0, 2},
        {"procedure FP(var X: NativeInt)", "procedure FP(var X: Int64)", "FP(IH);", 2, 0},
        {"procedure FP(X: NativeInt)", "procedure FP(X: Int64)", "FP(IH);", 2, 2, 0, 0, 22},
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(NI);", 2, 0},
        {"function FW(X: Integer): Integer", "function FW(X: Int64): Integer", "I := FW(NI);", 0, 2, 0, 0, 22},
        {"procedure FU(X: Cardinal)", "procedure FU(X: UInt64)", "FU(NU);", 2, 0},
        {"procedure FU(X: Cardinal)", "procedure FU(X: UInt64)", "FU(NU);", 0, 2, 0, 0, 22},
    };
    const std::string types = "unit UT;\r\ninterface\r\ntype\r\n  TColor = (cRed, cGreen);\r\n"
                              "  TShape = (sCircle, sSquare);\r\n  TRecH = record X: Integer; end;\r\n"
                              "  TRecO = record Y: Integer; end;\r\n  THObj = class end;\r\n  TOObj = class end;\r\n"
                              "  TImp = record\r\n    class operator Implicit(A: TImp): Integer;\r\n  end;\r\n"
                              "  TFieldBits = set of 0..63;\r\n  TFI = function: Integer;\r\n"
                              "  TFS = function: string;\r\n  TFIO = function: Integer of object;\r\n"
                              "  TFIR = reference to function: Integer;\r\n  TFII = function(A: Integer): Integer;\r\n"
                              "  TFIS = function(A: string): Integer;\r\n  TFIC = function(const A: Integer): Integer;\r\n"
                              "  PFI = ^TFI;\r\n  TRaw = type AnsiString(65001);\r\n  TSpi = type TRaw;\r\n"
                              "  TDU = type UnicodeString;\r\n  TS20 = string[20];\r\n"
                              "  TCO = class\r\n    function M: Integer;\r\n  end;\r\n"
                              "  TPA = class\r\n    function GetI(I: Integer): TFI;\r\n    function GetS(I: Integer): TFS;\r\n"
                              "    property PI[I: Integer]: TFI read GetI;\r\n"
                              "    property PS[I: Integer]: TFS read GetS; default;\r\n  end;\r\n"
                              "  TFIArr = array of TFI;\r\n  TAnsiSet = set of AnsiChar;\r\n  TColors = set of TColor;\r\n"
                              "const\r\n  KU = 'u';\r\n"
                              "function GetInt: Integer;\r\nfunction GetStr: string;\r\n"
                              "function Twice(A: Integer): Integer;\r\nfunction FnArr: TFIArr;\r\n"
                              "implementation\r\nclass operator TImp.Implicit(A: TImp): Integer;\r\nbegin\r\n"
                              "  Result := 0;\r\nend;\r\n"
                              "function TCO.M: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
                              "function TPA.GetI(I: Integer): TFI;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
                              "function TPA.GetS(I: Integer): TFS;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
                              "function FnArr: TFIArr;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
                              "function GetInt: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
                              "function GetStr: string;\r\nbegin\r\n  Result := '';\r\nend;\r\n"
                              "function Twice(A: Integer): Integer;\r\nbegin\r\n  Result := A;\r\nend;\r\nend.\r\n";
    auto helper = [](std::string_view unit, std::string_view helped) {
        return "unit " + std::string(unit) + ";\r\ninterface\r\ntype\r\n  THelp = record helper for " +
               std::string(helped) + "\r\n    function Shout: string;\r\n  end;\r\nimplementation\r\n" +
               "function THelp.Shout: string;\r\nbegin\r\n  Result := '';\r\nend;\r\nend.\r\n";
    };
    auto overload = [](std::string_view unit, std::string_view heading) {
        return "unit " + std::string(unit) + ";\r\ninterface\r\nuses UT;\r\n" + std::string(heading) +
               "; overload;\r\nimplementation\r\n" + std::string(heading) + ";\r\nbegin\r\nend;\r\nend.\r\n";
    };
    for (const TCase& c : cases)
        for (const char* order : {"UA, UB", "UB, UA"}) {
            SCOPED_TRACE(std::string(c.Statement) + " with " + order);
            TSystemFixture f(c.Target);
            const auto modules = f.ParseModules({
                {"UCall", "unit UCall;\r\ninterface\r\nimplementation\r\nuses UT, " + std::string(order) +
                              ", UHS, UHC;\r\nconst\r\n  KI = 'a';\r\n  KH = #65;\r\n  KJ = KI;\r\n  KC = ^A;\r\n"
                              "procedure Go;\r\nvar I, IH: Integer; I64: Int64; B8: Byte; D: Double;\r\n"
                              "  S: string; C: Char; Col: TColor; U: TNotDeclared; RH: TRecH; PP: Pointer; IM: TImp;\r\n"
                              "  CU: Cardinal; FB: TFieldBits; V: Variant; OV: OleVariant;\r\n"
                              "  VI: TFI; VS: TFS; VO: TFIO; CO: TCO; NI: NativeInt; NU: NativeUInt;\r\n"
                              "  AFI: array[0..1] of TFI; DFI: array of TFI; PFV: PFI; RW: TRaw; SP: TSpi;\r\n"
                              "  DU: TDU; S20: TS20; PA: TPA;\r\nbegin\r\n  " +
                              c.Statement + "\r\nend;\r\nend.\r\n"},
                {"UT", types},
                {"UA", overload("UA", c.A)},
                {"UB", overload("UB", c.B)},
                {"UHS", helper("UHS", "string")},
                {"UHC", helper("UHC", "Char")},
            });
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA", true), c.MarkA);
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB", true), c.MarkB);
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UHS", true), c.MarkString);
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UHC", true), c.MarkChar);
        }
}

// A function that needs no argument, or a procedural variable of one, among overloads of UA and UB (one
// taking a procedural type it may fit, the other its result's type or another), in both orders, as Free
// Pascal (Delphi mode) chooses. Called (F(), V(), (F)) it is its result: a parameter of the result's type
// takes it; Free Pascal passes the function itself where none does, Delphi the result, so either may take
// it. Named alone, a function goes to its result's type first, then to the procedural type; a procedural
// variable to its own type first, then to its result's type and a procedural type it fits alike (Free
// Pascal takes the later unit's), then to a converted result. Through Self, a with target or a unit alike.
// A var or out parameter of a procedural type takes a variable, field or item of its own type itself
// (before its result's type), never a call, a routine, a variable of another kind or a "reference to" one;
// a variable of another type of the same signature Free Pascal takes by the units' order, Delphi not; a
// property and a typed constant Free Pascal takes there and fails to build. A "reference to" value called
// is its result.
TEST(OverloadResolution, AFunctionOfNoArgumentGoesToItsResultOrItsProceduralType) {
    struct TCase {
        const char* A;
        const char* B;
        const char* Statement;
        int MarkA, MarkB;
    };
    const char* const rx = "procedure G(const R: RX)";
    const char* const fn0 = "procedure G(const F: TFn0)";
    const char* const pfn0 = "procedure G(const F: TPFn0)";
    const char* const i64 = "procedure G(X: Int64)";
    const char* const int32 = "procedure G(X: Integer)";
    const char* const fnI = "procedure G(const F: TFnI)";
    const char* const varPfn0 = "procedure G(var F: TPFn0)";
    const char* const ref0 = "procedure G(const F: TRef0)";
    const char* const varRef0 = "procedure G(var F: TRef0)";
    const TCase cases[] = {
        // A method of object, called or not, through an object, Self, bare or a with target.
        {rx, fn0, "G(O.Fn0());", 2, 0},
        {rx, fn0, "G(O.Fn0);", 2, 0},
        {rx, fn0, "G((O.Fn0));", 2, 0},
        {rx, fn0, "G(Self.Fn0());", 2, 0},
        {rx, fn0, "G(Fn0());", 2, 0},
        {rx, fn0, "G(Fn0);", 2, 0},
        {rx, fn0, "with O do G(Fn0());", 2, 0},
        {rx, pfn0, "G(O.Fn0);", 2, 0},
        // A plain function, also qualified by its unit; "@F" is no record.
        {rx, pfn0, "G(PFn0());", 2, 0},
        {rx, pfn0, "G(UT.PFn0());", 2, 0},
        {rx, pfn0, "G(PFn0);", 2, 0},
        {rx, pfn0, "G(@PFn0);", 0, 2},
        // A procedural variable: of the parameter's type, of another that fits, of one that does not.
        {rx, fn0, "G(V);", 0, 2},
        {rx, fn0, "G((V));", 0, 2},
        {rx, fn0, "G(V());", 2, 0},
        {rx, pfn0, "G(W);", 0, 2},
        {rx, pfn0, "G(W());", 2, 0},
        {rx, fn0, "G(VB);", 2, 2},
        {rx, pfn0, "G(V);", 2, 0},
        {"procedure G(const F: TFn0B)", fn0, "G(V);", 2, 2},
        {"procedure G(const F: TFn0B)", fn0, "G(V());", 2, 2},
        // A result that converts: the called function may be passed itself (Free Pascal) or called.
        {i64, fnI, "G(GetI());", 2, 2},
        {int32, fnI, "G(GetI());", 2, 0},
        {i64, fnI, "G(GetI);", 0, 2},
        {int32, fnI, "G(VI);", 0, 2},
        {i64, fnI, "G(VI);", 0, 2},
        {i64, fnI, "G(VI());", 2, 2},
        {int32, i64, "G(VI);", 2, 0},
        {int32, "procedure G(const F: TFnIB)", "G(VI);", 2, 2},
        // A var or out parameter: the variable itself, not its call; a "reference to" value called.
        {rx, varPfn0, "G(W);", 0, 2},
        {rx, "procedure G(out F: TPFn0)", "G(W);", 0, 2},
        {rx, varPfn0, "G((W));", 0, 2},
        {rx, varPfn0, "G(Q.FW);", 0, 2},
        {rx, varPfn0, "G(O.FW);", 0, 2},
        {rx, varPfn0, "G(AW[0]);", 0, 2},
        {rx, "procedure G(var F: TFn0)", "G(V);", 0, 2},
        {rx, varRef0, "G(GR);", 0, 2},
        {rx, varPfn0, "G(W());", 2, 0},
        {rx, varPfn0, "G(Q.FW());", 2, 0},
        {rx, varPfn0, "G(PFn0);", 2, 0},
        {rx, varPfn0, "G(PFn0());", 2, 0},
        {rx, varPfn0, "G(V);", 2, 0},
        {rx, varPfn0, "G(GR);", 2, 0},
        {rx, varRef0, "G(W);", 2, 0},
        {rx, "procedure G(var F: TFn0B)", "G(V);", 2, 2},
        {rx, varPfn0, "G(O.PW);", 2, 2},
        {rx, varPfn0, "G(KW);", 2, 2},
        {rx, ref0, "G(GR);", 0, 2},
        {rx, ref0, "G(GR());", 2, 0},
        {rx, varRef0, "G(GR());", 2, 0},
    };
    const std::string types =
        "unit UT;\r\ninterface\r\ntype\r\n  RX = record X: Integer; end;\r\n  TFn0 = function: RX of object;\r\n"
        "  TFn0B = function: RX of object;\r\n  TPFn0 = function: RX;\r\n  TFnI = function: Integer;\r\n"
        "  TFnIB = function: Integer;\r\n  TRef0 = reference to function: RX;\r\n  TQ = record\r\n    FW: TPFn0;\r\n"
        "  end;\r\n  TC = class\r\n    FW: TPFn0;\r\n    function Fn0: RX;\r\n    property PW: TPFn0 read FW write FW;\r\n"
        "  end;\r\n"
        "function PFn0: RX;\r\nfunction GetI: Integer;\r\nimplementation\r\n"
        "function TC.Fn0: RX;\r\nbegin\r\nend;\r\nfunction PFn0: RX;\r\nbegin\r\nend;\r\n"
        "function GetI: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\nend.\r\n";
    auto overload = [](std::string_view unit, std::string_view heading) {
        return "unit " + std::string(unit) + ";\r\ninterface\r\nuses UT;\r\n" + std::string(heading) +
               "; overload;\r\nimplementation\r\n" + std::string(heading) + ";\r\nbegin\r\nend;\r\nend.\r\n";
    };
    for (const TCase& c : cases)
        for (const char* order : {"UA, UB", "UB, UA"}) {
            SCOPED_TRACE(std::string(c.A) + " | " + c.B + ": " + c.Statement + " with " + order);
            TSystemFixture f(21);
            const auto modules = f.ParseModules({
                {"UCall", "unit UCall;\r\ninterface\r\nuses UT;\r\ntype\r\n  TD = class(TC)\r\n    procedure Go;\r\n"
                          "  end;\r\nimplementation\r\nuses " + std::string(order) +
                              ";\r\nprocedure TD.Go;\r\nconst KW: TPFn0 = nil;\r\n"
                              "var O: TC; V: TFn0; VB: TFn0B; W: TPFn0; VI: TFnI; GR: TRef0; Q: TQ;\r\n"
                              "  AW: array[0..1] of TPFn0;\r\n"
                              "begin\r\n  " + c.Statement + "\r\nend;\r\nend.\r\n"},
                {"UT", types},
                {"UA", overload("UA", c.A)},
                {"UB", overload("UB", c.B)},
            });
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA", true), c.MarkA);
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UB", true), c.MarkB);
        }
}

// Strings of a code page as a framework declares them (RawUtf8 = type AnsiString(CP_UTF8), SpiUtf8 = type
// RawUtf8) keep their string type: a variable of them passed to FillZero takes the overloads of its own
// string type, never those for a Variant or a record of other units, whose units are not needed (Free
// Pascal builds the unit without them), in either order of the uses clause.
TEST(OverloadResolution, StringsOfACodePageTakeTheirOwnVarOverloads) {
    const std::string base = LongStringUnit(
        "UBase",
        "const\r\n  CP_UTF8 = 65001;\r\ntype\r\n  RawUtf8 = type AnsiString(CP_UTF8);\r\n  SpiUtf8 = type RawUtf8;\r\n"
        "  TBytes = array of Byte;\r\nprocedure FillZero(var secret: RawByteString); overload;\r\n"
        "procedure FillZero(var secret: RawUtf8); overload;\r\nprocedure FillZero(var secret: SpiUtf8); overload;\r\n"
        "procedure FillZero(var secret: TBytes); overload;\r\nprocedure FillZero(var dest; count: Integer); overload;",
        "procedure FillZero(var secret: RawByteString);\r\nbegin\r\nend;\r\n"
        "procedure FillZero(var secret: RawUtf8);\r\nbegin\r\nend;\r\n"
        "procedure FillZero(var secret: SpiUtf8);\r\nbegin\r\nend;\r\n"
        "procedure FillZero(var secret: TBytes);\r\nbegin\r\nend;\r\n"
        "procedure FillZero(var dest; count: Integer);\r\nbegin\r\nend;");
    const std::string variant = LongStringUnit("UVar", "procedure FillZero(var Value: Variant); overload;",
                                               "procedure FillZero(var Value: Variant);\r\nbegin\r\nend;");
    const std::string hash = LongStringUnit(
        "UHash", "type\r\n  THashDigest = record\r\n    Algo: Integer;\r\n    Bin: array[0..63] of Byte;\r\n  end;\r\n"
                 "procedure FillZero(var dig: THashDigest); overload;",
        "procedure FillZero(var dig: THashDigest);\r\nbegin\r\nend;");
    for (const char* uses : {"uses UVar, UHash;\r\n", "uses UHash, UVar;\r\n"}) {
        SCOPED_TRACE(uses);
        TSystemFixture f;
        const auto modules = f.ParseModules({
            {"UUser", LongStringUnit("UUser",
                                     "uses UBase;\r\ntype\r\n  TCred = class\r\n    Pwd: SpiUtf8;\r\n    Name: RawUtf8;\r\n"
                                     "    procedure Clear;\r\n  end;",
                                     std::string(uses) +
                                         "procedure TCred.Clear;\r\nvar\r\n  Local: SpiUtf8;\r\n  U: RawUtf8;\r\nbegin\r\n"
                                         "  FillZero(Pwd);\r\n  FillZero(Name);\r\n  FillZero(Local);\r\n"
                                         "  FillZero(U);\r\nend;")},
            {"UBase", base},
            {"UVar", variant},
            {"UHash", hash},
        });
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UBase", false), 1);
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UVar", true), 0);
        EXPECT_EQ(TParserFixture::Mark(*modules[0], "UHash", true), 0);
    }
}

}  // namespace

namespace {

// A call binds to the method of the receiver's type or of its ancestors, and to the most derived
// declaration of a parameter list: UDesc and UOther each redeclare TBase's overloads with override,
// so only the unit of the method bound is credited, with the units in both orders.
TEST(OverloadResolution, AVirtualOverloadCreditsTheMethodTheCallBindsTo) {
    struct TCase {
        const char* Statement;
        int MarkBase, MarkDesc, MarkOther;
    };
    const TCase cases[] = {
        {"O := TBase.Create;", 2, 0, 0},
        {"O := TBase.Create(1);", 2, 0, 0},
        {"O := TDesc.Create;", 0, 2, 0},
        {"O := TDesc.Create(1);", 0, 2, 0},
        {"TBase(O).Run(1);", 2, 0, 0},
        {"TDesc(O).Run(1);", 0, 2, 0},
        {"TDesc(O).Run('x');", 2, 2, 0},
        {"TMine.Create;", 0, 2, 0},
        {"TMine.Create(1);", 0, 2, 0},
    };
    auto unit = [](std::string_view name, std::string_view ancestor, std::string_view directive) {
        const std::string type = name == "UBase" ? "TBase" : name == "UDesc" ? "TDesc" : "TOther";
        const std::string heading = "constructor Create; overload; " + std::string(directive) +
                                    ";\r\n    constructor Create(A: Integer); overload; " + std::string(directive) +
                                    ";\r\n    procedure Run(A: Integer); overload; " + std::string(directive) + ";\r\n";
        return "unit " + std::string(name) + ";\r\ninterface\r\n" + (ancestor.empty() ? "" : "uses UBase;\r\n") +
               "type\r\n  " + type + " = class(" + (ancestor.empty() ? "TObject" : std::string(ancestor)) +
               ")\r\n    " + heading + (ancestor.empty() ? "    procedure Run(const S: string); overload;\r\n" : "") +
               "  end;\r\nimplementation\r\nconstructor " + type + ".Create;\r\nbegin\r\nend;\r\nconstructor " + type +
               ".Create(A: Integer);\r\nbegin\r\nend;\r\nprocedure " + type + ".Run(A: Integer);\r\nbegin\r\nend;\r\n" +
               (ancestor.empty() ? "procedure TBase.Run(const S: string);\r\nbegin\r\nend;\r\n" : "") + "end.\r\n";
    };
    for (const TCase& c : cases)
        for (const char* order : {"UBase, UDesc, UOther", "UOther, UDesc, UBase"}) {
            SCOPED_TRACE(std::string(c.Statement) + " with " + order);
            // TMine's constructors call the inherited ones; Go calls them on TMine.
            const bool mine = std::string_view(c.Statement).starts_with("TMine");
            const std::string statement = mine ? "" : c.Statement;
            const std::string mineType = mine ? "type\r\n  TMine = class(TDesc)\r\n    constructor Create; overload; override;\r\n"
                                                "    constructor Create(A: Integer); overload; override;\r\n  end;\r\n"
                                              : "";
            const std::string mineBodies =
                mine ? std::string("constructor TMine.Create;\r\nbegin\r\n  ") +
                           (std::string_view(c.Statement) == "TMine.Create;" ? "inherited Create;" : "inherited Create(2);") +
                           "\r\nend;\r\nconstructor TMine.Create(A: Integer);\r\nbegin\r\nend;\r\n"
                     : "";
            TSystemFixture f;
            const auto modules = f.ParseModules({
                {"UCall", "unit UCall;\r\ninterface\r\nimplementation\r\nuses " + std::string(order) + ";\r\n" + mineType +
                              mineBodies + "procedure Go;\r\nvar O: TObject;\r\nbegin\r\n  " + statement +
                              "\r\nend;\r\nend.\r\n"},
                {"UBase", unit("UBase", "", "virtual")},
                {"UDesc", unit("UDesc", "TBase", "override")},
                {"UOther", unit("UOther", "TBase", "override")},
            });
            if (!mine) {
                EXPECT_EQ(TParserFixture::Mark(*modules[0], "UBase", true), c.MarkBase);
            }
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UDesc", true), c.MarkDesc);
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UOther", true), c.MarkOther);
        }
}

}  // namespace

namespace {

// Overloads along a chain of three classes in three units: TMid overrides one overload of TBase,
// TLeaf none; TOther, a sibling of TMid, overrides the same one. A call on TLeaf binds to TMid's
// override for that parameter list and to TBase's for the others (another type, another arity); the
// sibling is never reached. Each case with the units in both orders.
TEST(OverloadResolution, AnOverrideInTheMiddleOfAChainHidesOnlyItsOwnParameterList) {
    struct TCase {
        const char* Variable;
        const char* Statement;
        int MarkBase, MarkMid, MarkOther;
    };
    const TCase cases[] = {
        {"L: TLeaf", "L.M(1);", 0, 2, 0},
        {"L: TLeaf", "L.M('x');", 2, 0, 0},
        {"L: TLeaf", "L.M(1, 2);", 2, 0, 0},
        {"L: TLeaf", "L.M(1); L.M('x'); L.M(1);", 2, 2, 0},
        {"B: TBase", "B.M(1);", 2, 0, 0},
        {"O: TOther", "O.M(1);", 0, 0, 2},
        {"O: TOther", "O.M(1, 2);", 2, 0, 2},
    };
    const std::string base =
        "unit UBase;\r\ninterface\r\ntype\r\n  TBase = class\r\n    procedure M(A: Integer); overload; virtual;\r\n"
        "    procedure M(const S: string); overload; virtual;\r\n    procedure M(A, B: Integer); overload; virtual;\r\n"
        "  end;\r\nimplementation\r\nprocedure TBase.M(A: Integer);\r\nbegin\r\nend;\r\n"
        "procedure TBase.M(const S: string);\r\nbegin\r\nend;\r\nprocedure TBase.M(A, B: Integer);\r\nbegin\r\nend;\r\nend.\r\n";
    auto derived = [](const std::string& unit, const std::string& type) {
        return "unit " + unit + ";\r\ninterface\r\nuses UBase;\r\ntype\r\n  " + type +
               " = class(TBase)\r\n    procedure M(A: Integer); overload; override;\r\n  end;\r\nimplementation\r\n"
               "procedure " + type + ".M(A: Integer);\r\nbegin\r\n  inherited;\r\n  inherited M(A);\r\nend;\r\nend.\r\n";
    };
    const std::string leaf = "unit ULeaf;\r\ninterface\r\nuses UMid;\r\ntype\r\n  TLeaf = class(TMid)\r\n  end;\r\n"
                             "implementation\r\nend.\r\n";
    for (const TCase& c : cases)
        for (const char* order : {"UBase, UMid, UOther, ULeaf", "ULeaf, UOther, UMid, UBase"}) {
            SCOPED_TRACE(std::string(c.Statement) + " with " + order);
            TSystemFixture f;
            const auto modules = f.ParseModules({
                {"UCall", "unit UCall;\r\ninterface\r\nimplementation\r\nuses " + std::string(order) +
                              ";\r\nprocedure Go;\r\nvar " + c.Variable + ";\r\nbegin\r\n  " + c.Statement +
                              "\r\nend;\r\nend.\r\n"},
                {"UBase", base},
                {"UMid", derived("UMid", "TMid")},
                {"UOther", derived("UOther", "TOther")},
                {"ULeaf", leaf},
            });
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UBase", true), c.MarkBase);
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UMid", true), c.MarkMid);
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UOther", true), c.MarkOther);
        }
}

}  // namespace
