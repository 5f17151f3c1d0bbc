// The marks that a reference gives the uses entries, by the context the name stands in and the form it
// is written in. The table below is the contract of the marking: every context a name can stand in,
// with the mark its unit gets when the reference is in the interface and in the implementation.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ParserFixture.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// Each used unit (A, the dotted Lib.Dot and the decoy Z) declares the same names.
std::string UsedUnit(std::string_view name) {
    // Every name that NameOf can hand out has to be declared in this text, with the kind its
    // placeholder letter promises, so a rename here needs the same rename there. Since all used
    // units share the text, only clause order or a qualifier can decide which unit a reference
    // reaches.
    return "unit " + std::string(name) +
           ";\r\ninterface\r\ntype\r\n"
           "  TE = (eA, eB, eC);\r\n"
           "  TRec = record\r\n    F: Integer;\r\n  end;\r\n"
           "  TObj = class\r\n  public\r\n"
           "    type\r\n      TIn = class\r\n        constructor Create;\r\n      end;\r\n"
           "      TagAttribute = class\r\n      end;\r\n"
           "    const\r\n      cM = 5;\r\n      bM = True;\r\n      sM = [1, 2];\r\n"
           "    class var\r\n      gM: Integer;\r\n      oM: TObj;\r\n      rM: TRec;\r\n"
           "  public\r\n    constructor Create;\r\n    class function FM(X: Integer): Integer; static;\r\n  end;\r\n"
           "  TagAttribute = class\r\n  end;\r\n"
           "const\r\n  cX = 5;\r\n  bX = True;\r\n  sX = [1, 2];\r\n"
           "var\r\n  gV: Integer;\r\n  gO: TObj;\r\n  gR: TRec;\r\n"
           "function Fn(X: Integer): Integer;\r\n"
           "implementation\r\n"
           "constructor TObj.TIn.Create;\r\nbegin\r\nend;\r\n"
           "constructor TObj.Create;\r\nbegin\r\nend;\r\n"
           "class function TObj.FM(X: Integer): Integer;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
           "function Fn(X: Integer): Integer;\r\nbegin\r\n  Result := X;\r\nend;\r\n"
           "end.\r\n";
}

// A name form: how the placeholders of a row are written. {C} integer constant, {B} boolean constant,
// {S} set constant, {E} enumeration value, {V} integer variable, {O} object variable, {R} record
// variable, {T} class type, {F} function, {A} attribute class without its suffix.
struct TNameForm {
    // Label for the failure trace only; no lookup depends on it.
    const char* What;
    // The order matters: of two units that declare the same bare name, the one listed later is
    // found.
    const char* Uses;   // the main unit's uses clause
    const char* Unit;   // the unit the reference must mark
    // Qualifier text including its trailing dot, put before each expanded name. The test
    // recognizes the bare form by this string being empty.
    const char* Prefix;
    bool Member;        // the member of a type: TObj.cM, TObj.TIn, TE.eA, ...
};

const TNameForm Forms[] = {
    {"Name", "Z, A", "A", "", false},  // the later unit of the clause wins
    {"Unit.Name", "A, Z", "A", "A.", false},
    {"Dot.Unit.Name", "Lib.Dot, Z", "Lib.Dot", "Lib.Dot.", false},
    {"Unit.Type.Member", "A, Z", "A", "A.", true},
};

// Gives the bare or member spelling of a placeholder letter, without the unit qualifier, which
// Expand adds. For 'C' that is cX or TObj.cM, both declared as 5, so a row's bounds and labels
// keep the same value in every form.
std::string NameOf(char kind, bool member) {
    switch (kind) {
    case 'C': return member ? "TObj.cM" : "cX";
    case 'B': return member ? "TObj.bM" : "bX";
    case 'S': return member ? "TObj.sM" : "sX";
    case 'E': return member ? "TE.eA" : "eA";
    case 'V': return member ? "TObj.gM" : "gV";
    case 'O': return member ? "TObj.oM" : "gO";
    case 'R': return member ? "TObj.rM" : "gR";
    case 'T': return member ? "TObj.TIn" : "TObj";
    case 'F': return member ? "TObj.FM" : "Fn";
    // Tag is declared nowhere under that name. It has to be found as TagAttribute, the global
    // class or the one nested in TObj.
    case 'A': return member ? "TObj.Tag" : "Tag";
    // An unlisted letter gives an empty string, so the placeholder would shrink to the form's
    // prefix alone. A new letter needs a case here and a declaration in UsedUnit.
    default: return {};
    }
}

// Replaces each placeholder with prefix plus name and copies the rest. "G := -{C};" becomes "G :=
// -cX;" in the form Name and "G := -A.TObj.cM;" in the form Unit.Type.Member.
std::string Expand(std::string_view pascal, const TNameForm& form) {
    std::string s;
    for (std::size_t i = 0; i < pascal.size(); ++i) {
        // Only a brace pair around exactly one character is a placeholder. That keeps Pascal
        // directives whole: in "{$IF {C} > 2}" the outer brace is copied, as the character two
        // places on is no closing brace, and only the inner {C} is replaced. The size test stops
        // the look ahead at the end of the text.
        if (pascal[i] == '{' && i + 2 < pascal.size() && pascal[i + 2] == '}') {
            s += form.Prefix + NameOf(pascal[i + 1], form.Member);
            // Together with the loop's own increment this skips the three characters of the
            // placeholder.
            i += 2;
        } else {
            s += pascal[i];
        }
    }
    return s;
}

// One context. A declaration row runs in the interface of a unit and in its implementation; a
// statement row runs in the main block of a program and in a routine of a unit's implementation.
struct TContextRow {
    // Shown in the failure trace, but also read by the test: a context that starts with "Declared"
    // has another expectation for bare names.
    std::string Context;
    std::string Pascal;
    // Chooses both the places where the row runs and the declarations around it: only statement
    // rows get Locals, so a declaration row can refer to nothing but the names in Own.
    bool Statement;
    TUsesMark InMainPart;  // the unit's interface, or the program's main block
    TUsesMark InImplementation;
};

// Builds the table row by row through two helpers that differ only in the Statement flag. Both set
// the marks 1 and 2, so a context that needs other marks has to push its row directly or be
// singled out in the test.
std::vector<TContextRow> ContextTable() {
    std::vector<TContextRow> rows;
    auto declaration = [&](std::string context, std::string pascal) {
        rows.push_back({std::move(context), std::move(pascal), false, 1, 2});
    };
    // The main block of a program counts like an interface and gives mark 1; the same statement in
    // a routine body gives 2.
    auto statement = [&](std::string context, std::string pascal) {
        rows.push_back({std::move(context), std::move(pascal), true, 1, 2});
    };
    // Binary operators, both sides, after a name of the module itself and after a literal.
    for (const char* op : {"+", "-", "*", "/", "div", "mod", "shl", "shr"}) {
        // A std::string is needed here, since a literal and a char pointer cannot be joined with
        // +.
        const std::string o = op;
        declaration("right of " + o, "const K = K0 " + o + " {C};");
        declaration("left of " + o, "const K = {C} " + o + " K0;");
        // Division with / yields a floating-point value, which only the Double D can take; the
        // other operators here yield integers for G.
        const std::string target = o == "/" ? "D" : "G";
        statement("right of " + o, target + " := G " + o + " {C};");
        statement("right of " + o + " after a literal", target + " := 1 " + o + " {C};");
        statement("left of " + o, target + " := {C} " + o + " G;");
    }
    for (const char* op : {"=", "<>", "<", ">", "<=", ">="}) {
        const std::string o = op;
        declaration("right of " + o, "const K = K0 " + o + " {C};");
        declaration("left of " + o, "const K = {C} " + o + " K0;");
        // A comparison yields a Boolean, hence the target B. The condition rows below put the same
        // operands between if and then, where no assignment precedes them.
        statement("right of " + o, "B := G " + o + " {C};");
        statement("left of " + o, "B := {C} " + o + " G;");
        statement("right of " + o + " in a condition", "if G " + o + " {C} then H := 1;");
        statement("left of " + o + " in a condition", "if {C} " + o + " G then H := 1;");
    }
    for (const char* op : {"and", "or", "xor"}) {
        const std::string o = op;
        // KB is the module's own Boolean constant, so the placeholder is the only operand that
        // needs a used unit.
        declaration("right of " + o, "const K = KB " + o + " {B};");
        declaration("left of " + o, "const K = {B} " + o + " KB;");
        statement("right of " + o, "B := B " + o + " {B};");
        statement("left of " + o, "B := {B} " + o + " B;");
    }
    declaration("left of in", "const K = {C} in [1, 2];");
    declaration("right of in", "const K = K0 in {S};");
    statement("left of in", "B := {C} in [1, 2];");
    statement("right of in", "B := G in {S};");
    statement("left of is", "B := {O} is TLocal;");
    statement("right of is", "B := L is {T};");
    statement("left of as", "L := {O} as TLocal;");
    statement("right of as", "Q := L as {T};");
    // Unary operators.
    declaration("after not", "const K = not {B};");
    declaration("after unary minus", "const K = -{C};");
    declaration("after @", "const K: Pointer = @{V};");
    statement("after not", "B := not {B};");
    statement("after unary minus", "G := -{C};");
    statement("after @", "P := @{V};");
    // Calls and their arguments.
    statement("first call argument", "G := Loc({C}, 1);");
    statement("second call argument", "G := Loc(1, {C});");
    statement("argument of a nested call", "G := Loc(Loc(1, {C}), 2);");
    // Here the placeholder is the routine called and not an argument; the outer Loc is the
    // module's own and marks nothing.
    statement("call as an argument", "G := Loc({F}(1), 2);");
    statement("call as a statement", "{F}(1);");
    statement("call as a value", "G := {F}(1);");
    statement("call left of an operator", "G := {F}(1) + 1;");
    statement("call left of a comparison", "B := {F}(1) = 2;");
    statement("call right of an operator", "G := G + {F}(1);");
    statement("variable as an argument", "G := Loc({V}, 1);");
    // Set constructors.
    declaration("set constructor element", "const K = [{C}, 2];");
    declaration("set constructor range", "const K = [1..{C}];");
    statement("set constructor element", "B := G in [{C}, 2];");
    statement("set constructor range", "B := G in [1..{C}];");
    // Array indexes.
    statement("array index read", "G := Arr[{C}];");
    statement("array index written", "Arr[{C}] := 1;");
    statement("array index after an operator", "G := Arr[G + {C}];");
    // Case statements.
    statement("case selector", "case {V} of 1: H := 1; end;");
    statement("case label", "case G of {C}: H := 1; end;");
    statement("second case label", "case G of 1, {C}: H := 1; end;");
    statement("case label range, upper bound", "case G of 1..{C}: H := 1; end;");
    // With {C} being 5 this is the range 5..9. The literal bound must stay at or above the
    // constant's value in UsedUnit.
    statement("case label range, lower bound", "case G of {C}..9: H := 1; end;");
    statement("case label before else", "case G of {C}: H := 1; else H := 2; end;");
    statement("case label of an enumeration", "case Lim of {E}: H := 1; end;");
    // With statements.
    statement("with target, record", "with {R} do H := F;");
    statement("with target, object", "with {O} do H := 1;");
    // Loc2 has only the field W, so F can come from no target but the second one.
    statement("second with target", "with Loc2, {R} do H := F;");
    // Exceptions.
    statement("raise", "raise {T}.Create;");
    statement("raise of an object", "raise {O};");
    // X is the handler's own variable; only the type after the colon refers to a used unit.
    statement("except on with a name", "try H := 1; except on X: {T} do H := 2; end;");
    statement("except on", "try H := 1; except on {T} do H := 2; end;");
    // Values of declarations.
    declaration("typed constant", "const K: Integer = {C};");
    declaration("typed constant, array", "const K: array[0..1] of Integer = ({C}, 2);");
    declaration("initialized variable", "var V: Integer = {C};");
    declaration("default parameter value", "type TDef = class procedure Run(X: Integer = {C}); end;");
    declaration("default parameter value after an operator",
                "type TDef = class procedure Run(X: Integer = K0 + {C}); end;");
    // Bounds.
    declaration("array bound, upper", "type TA = array[0..{C}] of Integer;");
    declaration("array bound, lower", "type TA = array[{C}..9] of Integer;");
    declaration("array bound of a variable", "var VA: array[0..{C}] of Integer;");
    declaration("subrange, upper bound", "type TS = 0..{C};");
    declaration("subrange, lower bound", "type TS = {C}..9;");
    // The constant stands in both bounds, and the upper one goes on as an expression: 5..5 + 18,
    // that is 5..23.
    declaration("subrange, lower bound and expression", "type TS = {C}..{C} + 18;");
    declaration("subrange of enumeration values", "type TS = {E}..{E};");
    declaration("subrange of a variable", "var VS: {C}..9;");
    // The bound begins with an operator and not with a name: -5..9.
    declaration("subrange, negated lower bound", "type TS = -{C}..9;");
    declaration("subrange in a record field", "type TRS = record F: {C}..9; end;");
    // Other declaration parts.
    declaration("absolute", "var VA: Integer absolute {V};");
    declaration("property default", "type TP = class FX: Integer; property P: Integer read FX write FX default {C}; end;");
    declaration("property stored", "type TP = class FB: Boolean; property P: Boolean read FB stored {B}; end;");
    declaration("property index",
                "type TP = class function GetI(I: Integer): Integer; property P: Integer index {C} read GetI; end;");
    declaration("attribute", "type [{T}] TW = class end;");
    declaration("attribute argument", "type [TLocal({C})] TW = class end;");
    declaration("attribute without its suffix", "type [{A}] TW = class end;");
    // The first attribute is the module's own TLocal, so the mark can come only from the one after
    // the comma.
    declaration("second attribute of a list, on a field", "type TW = class [TLocal(1), {A}] FX: Integer; end;");
    declaration("attribute on a variable", "var [{A}] VW: Integer;");
    declaration("generic argument of a type", "type TGA = TG<{T}>;");
    declaration("generic argument of a variable", "var VG: TG<{T}>;");
    statement("generic argument in a statement", "Q := TG<{T}>.Create;");
    // Anonymous methods whose result type is generic, in every argument position and as a value.
    statement("anonymous function after one with a generic result type",
              "Take(function: TG<Integer> begin Result := nil; end, "
              "function(X: TG<Integer>): TG<TLocal> begin G := {C}; Result := nil; end);");
    // The marked name stands in the body right after the generic result type, with further
    // arguments on both sides. The parser has to find where the type ends and the body begins, and
    // then where the body ends.
    statement("anonymous function with a generic result type, middle argument",
              "Take3(procedure begin end, function: TG<Integer> begin G := {C}; Result := nil; end, "
              "procedure begin end);");
    statement("anonymous procedure after one with a generic result type, last argument",
              "Take3(nil, function: TG<Integer> begin Result := nil; end, procedure begin G := {C}; end);");
    // The result type closes with three adjacent > signs, each of which must end one level of type
    // arguments before begin is reached.
    statement("anonymous function with nested type arguments in its result type",
              "FnN := function: TG<TG<TG<TLocal>>> begin G := {C}; Result := nil; end;");
    // The name follows the function's end, so it is credited only if parsing resumes properly in
    // the outer statement list.
    statement("after an anonymous function with a generic result type",
              "FnG := function: TG<Integer> begin Result := nil; end; G := {C};");
    statement("after a call with anonymous function arguments",
              "Take(function: TG<Integer> begin Result := nil; end, nil); G := {C};");
    statement("anonymous function inside an anonymous method",
              "Take3(procedure begin FnG := function: TG<Integer> begin G := {C}; Result := nil; end; end, nil, nil);");
    // The first argument holds a local var section and nested begin, case and try blocks, each
    // with its own end. Taking one of these for the end of the method would misplace the second
    // argument, where the marked name stands.
    statement("anonymous function after one with local declarations, blocks, case and try",
              "Take3(procedure var V: TG<TLocal>; begin begin end; case G of 1: begin end; else H := 1; end; "
              "try H := 1; finally H := 2; end; end, function: TG<Integer> begin G := {C}; Result := nil; end, nil);");
    // Conditional expressions, read whether or not their branch is taken.
    declaration("$IF expression", "{$IF {C} > 2}{$IFEND}");
    // The first condition must be False: an $ELSEIF after a branch already taken is not read and
    // would mark nothing.
    declaration("$ELSEIF expression", "{$IF False}{$ELSEIF {C} > 2}{$IFEND}");
    // The test matches the start of this context's name, so renaming it changes the expected
    // marks.
    declaration("Declared in a $IF expression", "{$IF Declared({V})}{$IFEND}");
    statement("$IF expression", "{$IF SizeOf({T}) = 4}{$IFEND}");
    return rows;
}

// The declarations every main module has; the row's Pascal refers to them.
constexpr const char* Own = "const\r\n  K0 = 1;\r\n  KB = True;\r\ntype\r\n  TLocal = class\r\n"
                            "    constructor Create(X: Integer = 0);\r\n  end;\r\n  TG<T> = class\r\n  end;\r\n"
                            "  TFnG = reference to function: TG<Integer>;\r\n"
                            "  TFnI = reference to function(X: TG<Integer>): TG<TLocal>;\r\n"
                            "  TFnN = reference to function: TG<TG<TG<TLocal>>>;\r\n"
                            "  TProc0 = reference to procedure;\r\n";
// These routines have no heading in Own, so the text must come before any code that calls Loc,
// Take or Take3.
constexpr const char* OwnBodies = "constructor TLocal.Create(X: Integer);\r\nbegin\r\nend;\r\n"
                                  "function Loc(X, Y: Integer): Integer;\r\nbegin\r\n  Result := X + Y;\r\nend;\r\n"
                                  "procedure Take(const A: TFnG; const B: TFnI);\r\nbegin\r\nend;\r\n"
                                  "procedure Take3(const A: TProc0; const B: TFnG; const C: TProc0);\r\nbegin\r\nend;\r\n";
// Global declarations in a program, but locals of Run in a unit. The type section comes first
// because Lim needs TLim.
constexpr const char* Locals = "type\r\n  TLim = (lA, lB);\r\nvar\r\n  G, H: Integer;\r\n  B: Boolean;\r\n  D: Double;\r\n"
                               "  L: TLocal;\r\n  Q: TObject;\r\n  P: Pointer;\r\n  Lim: TLim;\r\n"
                               "  Arr: array[0..9] of Integer;\r\n  Loc2: record\r\n    W: Integer;\r\n  end;\r\n"
                               "  FnG: TFnG;\r\n  FnN: TFnN;\r\n";

// The main module: a program for a statement in its main block, otherwise the unit M with the row's
// Pascal in its interface, its implementation or a routine body.
std::string MainModule(const TContextRow& row, const TNameForm& form, bool inMainPart) {
    const std::string pascal = Expand(row.Pascal, form);
    const std::string uses = "uses " + std::string(form.Uses) + ";\r\n";
    // A program has no interface, so everything goes into one declaration part, in an order where
    // each name is declared before its use.
    if (row.Statement && inMainPart)
        return "program M;\r\n" + uses + Own + OwnBodies + Locals + "begin\r\n  " + pascal + "\r\nend.\r\n";
    // The uses clause is placed in the interface for implementation rows too. A mark of 2
    // therefore means an interface entry that only the implementation needs.
    std::string s = "unit M;\r\ninterface\r\n" + uses + Own;
    // Only declaration rows get here with inMainPart set, since a statement row has already
    // returned as a program.
    if (inMainPart) s += pascal + "\r\n";
    s += "implementation\r\n";
    if (!row.Statement && !inMainPart) s += pascal + "\r\n";
    s += OwnBodies;
    // Run comes after OwnBodies so that its statement can call the routines defined there.
    if (row.Statement) s += "procedure Run;\r\n" + std::string(Locals) + "begin\r\n  " + pascal + "\r\nend;\r\n";
    return s + "end.\r\n";
}

// Runs each row in four name forms and two places, eight parses a row, and checks both the unit
// meant and the decoy.
TEST(MarkContexts, EveryContextAndNameFormMarksItsUnit) {
    const std::string a = UsedUnit("A"), dot = UsedUnit("Lib.Dot"), z = UsedUnit("Z");
    int rows = 0;
    for (const TContextRow& row : ContextTable()) {
        for (const TNameForm& form : Forms) {
            for (const bool inMainPart : {true, false}) {
                // Z declares the bare name too: a Declared test's answer stays without A, which it credits not.
                const bool answerStays = row.Context.starts_with("Declared") && *form.Prefix == '\0';
                // Declared({V}) with "Z, A" reads Declared(gV), which Z alone would answer the
                // same way, so A gets 0. Written as A.gV it depends on A and gets the row's usual
                // mark.
                const TUsesMark expected = answerStays ? 0 : inMainPart ? row.InMainPart : row.InImplementation;
                // Counted before parsing, so a combination that fails to parse is included in the
                // total.
                ++rows;
                const std::string main = MainModule(row, form, inMainPart);
                const char* place = row.Statement ? (inMainPart ? "main block" : "routine body")
                                                  : (inMainPart ? "interface" : "implementation");
                // Puts the whole generated module into each failure message, as the Pascal text
                // exists nowhere else.
                SCOPED_TRACE(row.Context + " | " + form.What + " | " + place + "\n" + main);
                // A new fixture for each combination keeps the marks and declarations of one parse
                // out of the next.
                TParserFixture f;
                try {
                    // M has to stay first in the list, because the checks below read modules[0].
                    // All used units are supplied each time, though a form's clause names only two
                    // of them.
                    const auto modules = f.ParseModules({{"M", main}, {"A", a}, {"Lib.Dot", dot}, {"Z", z}},
                                                        row.Statement && inMainPart ? TModuleFile::Project
                                                                                    : TModuleFile::Unit);
                    EXPECT_EQ(TParserFixture::Mark(*modules[0], form.Unit), expected);
                    // Z is in every form's clause and declares the same names, so 0 here shows
                    // that the reference was not credited to the wrong unit as well.
                    EXPECT_EQ(TParserFixture::Mark(*modules[0], "Z"), 0);
                } catch (const EOwnHandledError& e) {
                    // A parse error is recorded as a failure of this combination, and the loops go
                    // on to the remaining ones.
                    ADD_FAILURE() << e.what();
                }
            }
        }
    }
    // Writes the number of combinations into the test report, where a table that has lost rows
    // shows up even though the test passes.
    RecordProperty("Rows", rows);
}

}  // namespace
