// A statement's leading designator or expression is typed as any other expression, whatever token it
// starts with: a helper member after it, called or on the left of ":=", credits the unit of the helper
// in force for its type. Past a bound of the typer the type is not known, so every unit whose helper
// has the member is credited, never none. The parameters, Result and locals of an anonymous method
// have their declared types in its body, and only there. Every case runs with a rival: URival's helpers
// (for another class and for Double) have the same member names, listed before and after UHelp.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PPreDef.h"
#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin;
using namespace vordin::test;

namespace {

using TCase = TRivalCase;

// A helper with the members the cases reach: Zed, the property Q, Obj (a class) and Ptr (a record pointer).
std::string HelperOf(std::string_view name, std::string_view kind, std::string_view helped, std::string& bodies) {
    const std::string n(name);
    bodies += "procedure " + n + ".Zed;\r\nbegin\r\nend;\r\n" +
              "function " + n + ".GetQ: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n" +
              "procedure " + n + ".SetQ(V: Integer);\r\nbegin\r\nend;\r\n" +
              "function " + n + ".Obj: TK;\r\nbegin\r\n  Result := nil;\r\nend;\r\n" +
              "function " + n + ".Ptr: PRec;\r\nbegin\r\n  Result := nil;\r\nend;\r\n";
    return "  " + n + " = " + std::string(kind) + " helper for " + std::string(helped) +
           "\r\n    procedure Zed;\r\n    function GetQ: Integer;\r\n    procedure SetQ(V: Integer);\r\n"
           "    function Obj: TK;\r\n    function Ptr: PRec;\r\n    property Q: Integer read GetQ write SetQ;\r\n  end;\r\n";
}

std::string HelperUnit(std::string_view unit, std::string_view first, std::string_view firstKind,
                       std::string_view firstHelped, std::string_view second, std::string_view secondHelped) {
    std::string bodies;
    std::string types = "uses UTypes;\r\ntype\r\n";
    types += HelperOf(first, firstKind, firstHelped, bodies);
    types += HelperOf(second, "record", secondHelped, bodies);
    return LongStringUnit(unit, types, bodies);
}

// Statement starts --------------------------------------------------------------------------------

const std::string StartTypes = LongStringUnit(
    "UTypes",
    "type\r\n"
    "  TK = class\r\n    P: Integer;\r\n    function Fn: TK;\r\n    function FnI(I: Integer): TK;\r\n  end;\r\n"
    "  TOther = class\r\n    P: Integer;\r\n  end;\r\n"
    "  TKArr = array of TK;\r\n  PK = ^TK;\r\n"
    "  TRec = record\r\n    F: Integer;\r\n    PF: procedure;\r\n  end;\r\n  PRec = ^TRec;\r\n"
    "  TB = class\r\n    function Fn: TK; virtual;\r\n    function FnI(I: Integer): TK; virtual;\r\n"
    "    procedure Go(O: TObject; K: TK; S: string; A: TKArr; PI: PK; P: PChar); virtual;\r\n  end;\r\n"
    "function GFn(I: Integer): TK;",
    "function TK.Fn: TK;\r\nbegin\r\n  Result := Self;\r\nend;\r\n"
    "function TK.FnI(I: Integer): TK;\r\nbegin\r\n  Result := Self;\r\nend;\r\n"
    "function TB.Fn: TK;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
    "function TB.FnI(I: Integer): TK;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
    "procedure TB.Go(O: TObject; K: TK; S: string; A: TKArr; PI: PK; P: PChar);\r\nbegin\r\nend;\r\n"
    "function GFn(I: Integer): TK;\r\nbegin\r\n  Result := nil;\r\nend;");

// The statement in an override, so that "inherited" has an ancestor to call.
std::string InOverride(std::string_view statement) {
    return "{$POINTERMATH ON}\r\ntype\r\n  TD = class(TB)\r\n    function Fn: TK; override;\r\n"
           "    function FnI(I: Integer): TK; override;\r\n"
           "    procedure Go(O: TObject; K: TK; S: string; A: TKArr; PI: PK; P: PChar); override;\r\n  end;\r\n"
           "function TD.Fn: TK;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
           "function TD.FnI(I: Integer): TK;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
           "procedure TD.Go(O: TObject; K: TK; S: string; A: TKArr; PI: PK; P: PChar);\r\nbegin\r\n  " +
           std::string(statement) + "\r\nend;\r\n";
}

// Free Pascal 3.2 (-Mdelphi) builds every cell of a known type with UHelp in either order and without
// URival, and fails without UHelp.
TEST(StatementStarts, EveryStartIsTypedAsAnExpression) {
    const std::string help = HelperUnit("UHelp", "TKH", "class", "TK", "TSH", "string");
    const std::string rival = HelperUnit("URival", "TOH", "class", "TOther", "TDH", "Double");
    struct TStart {
        const char* Text;
        bool Property;  // ".Q := 1" as well (not after a value of string: no variable to set)
    };
    const TStart starts[] = {
        // A group, alone or before "^" or an index.
        {"(O as TK)", true}, {"(K)", true}, {"((K))", true}, {"(K.Fn)", true}, {"(GFn(1))", true},
        {"(A[0])", true}, {"(PI + 1)^", true}, {"(S + 'x')", false}, {"(S)", false},
        // A cast, a call, inherited, a literal.
        {"TK(O)", true}, {"string(P)", false}, {"GFn(1)", true}, {"K.Fn", true}, {"K.FnI(1)", true},
        {"Fn", true}, {"FnI(1)", true}, {"Self.Fn", true}, {"inherited Fn", true}, {"inherited FnI(1)", true},
        {"'abc'", false},
    };
    for (const TStart& start : starts) {
        std::vector<std::string> statements{std::string(start.Text) + ".Zed;",
                                            std::string(start.Text) + ".Obj.P := 1;"};
        if (start.Property) statements.push_back(std::string(start.Text) + ".Q := 1;");
        for (const std::string& statement : statements) {
            SCOPED_TRACE(statement);
            ExpectHelperAndRivalMarks(StartTypes, help, rival, InOverride(statement), 2, 0);
        }
    }
    // An at sign before the designator: the procedural field it sets is reached through the helper.
    for (const char* statement : {"@K.Ptr^.PF := nil;", "@(O as TK).Ptr^.PF := nil;", "@GFn(1).Ptr^.PF := nil;",
                                  "@TK(O).Ptr^.PF := nil;", "@(S + 'x').Ptr^.PF := nil;"}) {
        SCOPED_TRACE(statement);
        ExpectHelperAndRivalMarks(StartTypes, help, rival, InOverride(statement), 2, 0);
    }
    // A group or a call of no known type (of a name found nowhere, which no compiler builds): every unit
    // whose helper has the member, as after ":=".
    for (const char* statement : {"(Unknown(1)).Zed;", "(Unknown(1)).Q := 1;", "(Unknown + 1)^.Zed;", "Unknown(1).Zed;",
                                  "Unknown(1).Q := 1;", "Unknown(1)[0].Zed;", "Unknown(1).Obj.P := 1;"}) {
        SCOPED_TRACE(statement);
        ExpectHelperAndRivalMarks(StartTypes, help, rival, InOverride(statement), 2, 2);
    }
}

// Inline constants -------------------------------------------------------------------------------

// Delphi's rules (Free Pascal 3.2 reads no inline declaration): an inline constant takes any expression,
// read as a statement reads it, and is of its value's type (or its own); the name in the value is still
// the outer one.
TEST(InlineConstants, RunTimeValuesAreReadAsExpressions) {
    const std::string help = HelperUnit("UHelp", "TKH", "class", "TK", "TSH", "string");
    const std::string rival = HelperUnit("URival", "TOH", "class", "TOther", "TDH", "Double");
    const TCase cases[] = {
        {"const C = K.FnI(K.P - 1).Obj.P + GFn(1).P;"},
        {"const C: Integer = GFn(1).Obj.P;"},
        {"const C = GFn(1).Fn;\r\n  C.Zed;"},
        {"const C: TK = K.FnI(1);\r\n  C.Zed;"},
        {"const C = TK(O).Fn;\r\n  C.Zed;"},
        {"const C = TOther(O);\r\n  C.Zed;", 0, 2},
        {"const C: TOther = TOther(O);\r\n  C.Zed;", 0, 2},
        // The constant hides the unit's function after its value only.
        {"begin\r\n    const GFn = GFn(1);\r\n    GFn.Zed;\r\n  end;"},
        {"begin\r\n    const GFn = TOther(O);\r\n    GFn.Zed;\r\n  end;", 0, 2},
        // A record constant's value in parentheses, as in a const section.
        {"const R: TRec = (F: 1);\r\n  K.Zed;"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Body);
        ExpectHelperAndRivalMarks(StartTypes, help, rival, InOverride(c.Body), c.Mark, c.Rival);
    }
}

// An untyped inline constant of one character alone ('a', #65) is a Char or a string, as one of a const
// section, so both helpers are credited; a run-time value or a declared type keeps its one type. Each of
// HChar, Hstring and HInteger is the others' rival, listed in both orders.
TEST(InlineConstants, OneCharacterIsACharOrAString) {
    const struct {
        const char* Body;
        std::vector<std::string> Needed;
    } cells[] = {
        {"const KI = 'a';\r\n  N := KI.Zed;", {"Char", "string"}},
        {"const KI = #65;\r\n  N := KI.Zed;", {"Char", "string"}},
        {"begin\r\n    const KI = 'a';\r\n    N := KI.Zed;\r\n  end;", {"Char", "string"}},
        {"const KI = 'ab';\r\n  N := KI.Zed;", {"string"}},
        {"const KI = 'a' + 'b';\r\n  N := KI.Zed;", {"string"}},
        {"const KI: Char = 'a';\r\n  N := KI.Zed;", {"Char"}},
        {"const KI = S[1];\r\n  N := KI.Zed;", {"Char"}},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.Body);
        ExpectHelpedTypeMarks(LongStringUnit("UTypes", "", ""), {"Char", "string", "Integer"},
                              "procedure Go(const S: string);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  " +
                                  std::string(c.Body) + "\r\nend;",
                              c.Needed);
    }
}

// Bounds of the typer -----------------------------------------------------------------------------

std::string Calls(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "()";
    return text;
}

// A procedural type returning a procedural type, levels deep, called to the end: each "()" is followed,
// however many (Free Pascal builds 257, 258 and 300 levels with UHelp only).
TEST(TyperBounds, CallsOfProceduralResultsAtAnyDepth) {
    for (const int levels : {257, 258, 600}) {
        SCOPED_TRACE(levels);
        std::string types = "type\r\n  TV0 = function: TK;\r\n";
        for (int i = 1; i < levels; ++i)
            types += "  TV" + std::to_string(i) + " = function: TV" + std::to_string(i - 1) + ";\r\n";
        const std::string unit = LongStringUnit("UTypes", "type\r\n  TK = class\r\n    P: Integer;\r\n  end;\r\n"
                                                          "  TOther = class\r\n  end;\r\n"
                                                          "  TRec = record\r\n    F: Integer;\r\n  end;\r\n"
                                                          "  PRec = ^TRec;\r\n",
                                                "");
        const std::string help = HelperUnit("UHelp", "TKH", "class", "TK", "TSH", "string");
        const std::string rival = HelperUnit("URival", "TOH", "class", "TOther", "TDH", "Double");
        const std::string last = "TV" + std::to_string(levels - 1);
        const std::string body = types + "procedure Go(V: " + last + ");\r\nvar\r\n  N: Integer;\r\nbegin\r\n  V" +
                                 Calls(levels) + ".Zed;\r\n  N := V" + Calls(levels) + ".Q;\r\n  V" + Calls(levels) +
                                 ".Q := 1;\r\nend;\r\n";
        ExpectHelperAndRivalMarks(unit, help, rival, body, 2, 0);
    }
}

// A chain of inherited helpers is followed to its end, however long; past the bound of the binding of
// nested type arguments the type is not known: the unit of the helper in force and every unit with the
// member are credited.
TEST(TyperBounds, PastABoundEveryCandidateIsCredited) {
    // The default array property and a method of a helper that the helper in force inherits, levels up
    // (Free Pascal builds each chain with UHelp).
    for (const int levels : {256, 257, 600}) {
        SCOPED_TRACE(levels);
        const std::string types = LongStringUnit("UTypes", "type\r\n  TK = class\r\n  end;", "");
        std::string helpers = "uses UTypes;\r\ntype\r\n  TH0 = class helper for TK\r\n"
                              "    function GetI(I: Integer): string;\r\n"
                              "    property Items[I: Integer]: string read GetI; default;\r\n  end;\r\n";
        for (int i = 1; i < levels; ++i)
            helpers += "  TH" + std::to_string(i) + " = class helper(TH" + std::to_string(i - 1) + ") for TK\r\n  end;\r\n";
        helpers += "  TSH = record helper for string\r\n    function Len: Integer;\r\n  end;\r\n";
        const std::string help = LongStringUnit(
            "UHelp", helpers,
            "function TH0.GetI(I: Integer): string;\r\nbegin\r\n  Result := '';\r\nend;\r\n"
            "function TSH.Len: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
        const std::string other = LongStringUnit(
            "URival", "type\r\n  TDH = record helper for Double\r\n    function Len: Integer;\r\n  end;",
            "function TDH.Len: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
        for (const char* statement : {"S := K[0];", "N := K[0].Len;", "N := K.GetI(0).Len;"}) {
            SCOPED_TRACE(statement);
            const std::string body = std::string("procedure Go(K: TK);\r\nvar\r\n  S: string;\r\n  N: Integer;\r\n"
                                                 "begin\r\n  ") + statement + "\r\nend;\r\n";
            ExpectHelperAndRivalMarks(types, help, other, body, 2, 0);
        }
    }
    // A field of a type argument nested levels deep, bound through the class's instantiation. Free
    // Pascal takes no helper for an instantiation: Delphi's rules (a helper for TBox<TBox<Integer>> helps
    // that type wherever it comes from).
    for (const auto& [levels, rival] : {std::pair{8, 0}, std::pair{9, 2}}) {
        SCOPED_TRACE(levels);
        std::string open = "T", closed = "Integer";
        for (int i = 0; i < levels; ++i) {
            open = "TBox<" + open + ">";
            closed = "TBox<" + closed + ">";
        }
        const std::string types = LongStringUnit(
            "UTypes",
            "type\r\n  TBox<T> = record\r\n    Value: T;\r\n  end;\r\n  TG<T> = class\r\n    F: " + open +
                ";\r\n  end;\r\n  TDeep = " + closed + ";",
            "");
        const std::string help = LongStringUnit(
            "UHelp", "uses UTypes;\r\ntype\r\n  TDeepH = record helper for TDeep\r\n    procedure Zed;\r\n  end;",
            "procedure TDeepH.Zed;\r\nbegin\r\nend;");
        const std::string other = LongStringUnit(
            "URival", "type\r\n  TDH = record helper for Double\r\n    procedure Zed;\r\n  end;",
            "procedure TDH.Zed;\r\nbegin\r\nend;");
        ExpectHelperAndRivalMarks(types, help, other,
                                  "procedure Go(G: TG<Integer>);\r\nbegin\r\n  G.F.Zed;\r\nend;\r\n", 2, rival);
    }
}

// More signs and "not"s before an operand than an expression group keeps: its type is not known (Free
// Pascal builds both cells with UHelp only).
TEST(TyperBounds, PastTheUnaryOperatorsAGroupKeeps) {
    const std::string types = LongStringUnit("UTypes", "type\r\n  TK = class\r\n  end;", "");
    const std::string help = LongStringUnit(
        "UHelp", "type\r\n  TIH = record helper for Integer\r\n    procedure Zed;\r\n  end;",
        "procedure TIH.Zed;\r\nbegin\r\nend;");
    const std::string other = LongStringUnit(
        "URival", "type\r\n  TDH = record helper for Double\r\n    procedure Zed;\r\n  end;",
        "procedure TDH.Zed;\r\nbegin\r\nend;");
    for (const auto& [statement, rival] : {std::pair{"(not not not I).Zed;", 0}, std::pair{"(not not not not not I).Zed;", 2}}) {
        SCOPED_TRACE(statement);
        ExpectHelperAndRivalMarks(types, help, other,
                                  std::string("procedure Go(I: Integer);\r\nbegin\r\n  ") + statement + "\r\nend;\r\n",
                                  2, rival);
    }
}

// Anonymous methods -------------------------------------------------------------------------------

// Free Pascal 3.2 reads no anonymous method: Delphi's rules (its parameters, Result and locals are
// names of its body, which hide their namesakes there and end with it).
TEST(AnonymousMethods, ParametersResultAndLocalsHaveTheirTypes) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  TK = class\r\n    P: Integer;\r\n  end;\r\n  TOther = class\r\n    P: Integer;\r\n  end;\r\n"
        "  TRec = record\r\n    F: Integer;\r\n  end;\r\n  PRec = ^TRec;\r\n"
        "  TPK = reference to procedure(A: TK);\r\n  TPO = reference to procedure(A: TOther);\r\n"
        "  TPA = reference to procedure(const A, B: TK; var C: string);\r\n"
        "  TFS = reference to function: string;\r\n  TProc = reference to procedure;\r\n"
        "procedure RunK(P: TPK);\r\nprocedure RunO(P: TPO);\r\nprocedure RunA(P: TPA);\r\n"
        "procedure RunS(P: TFS);\r\nprocedure Run(P: TProc);",
        "procedure RunK(P: TPK);\r\nbegin\r\nend;\r\nprocedure RunO(P: TPO);\r\nbegin\r\nend;\r\n"
        "procedure RunA(P: TPA);\r\nbegin\r\nend;\r\nprocedure RunS(P: TFS);\r\nbegin\r\nend;\r\n"
        "procedure Run(P: TProc);\r\nbegin\r\nend;");
    const std::string help = HelperUnit("UHelp", "TKH", "class", "TK", "TSH", "string");
    const std::string rival = HelperUnit("URival", "TOH", "class", "TOther", "TDH", "Double");
    const TCase cases[] = {
        {"RunK(procedure(A: TK) begin A.Zed; end);"},
        {"RunO(procedure(A: TOther) begin A.Zed; end);", 0, 2},
        {"RunA(procedure(const A, B: TK; var C: string) begin B.Q := 1; C.Zed; end);"},
        {"PK := procedure(A: TK) begin A.Obj.P := 1; end;"},
        // A parameter hides the routine's namesake in the body only.
        {"RunO(procedure(K: TOther) begin K.Zed; end);", 0, 2},
        {"RunO(procedure(K: TOther) begin end); K.Zed;"},
        {"RunO(procedure(A: TOther) begin RunK(procedure(A: TK) begin A.Zed; end); end);"},
        // Its locals, and the Result of an anonymous function.
        {"Run(procedure var L: TK; begin L.Zed; end);"},
        {"Run(procedure var K: TOther; begin end); K.Zed;"},
        {"", 2, 0,
         "function F: TOther;\r\nbegin\r\n  RunS(function: string begin Result.Zed; end);\r\n  Result := nil;\r\nend;"},
        {"", 0, 2,
         "function F: TOther;\r\nbegin\r\n  RunS(function: string begin Result := ''; end);\r\n  Result.Zed;\r\nend;"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Declarations) + " / " + c.Body);
        const std::string body = "var\r\n  PK: TPK;\r\n" + std::string(c.Declarations) +
                                 "\r\nprocedure Go(K: TK; O: TOther; S: string);\r\nbegin\r\n  " + c.Body +
                                 "\r\nend;\r\n";
        ExpectHelperAndRivalMarks(types, help, rival, body, c.Mark, c.Rival);
    }
}

}  // namespace
