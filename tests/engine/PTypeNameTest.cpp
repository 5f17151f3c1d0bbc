// A type is named the same way in every place a type stands: qualified by its outer type (TNO.TCls),
// by its unit (UA.Assert) or by both (UA.TNO.TCls), it credits the unit that declares it, and members
// reached through it are those of that declaration. UA and UR declare the same names; of an outer type
// named without its unit, the unit listed last gives it. Free Pascal 3.2 (-Mdelphi -vh) decides every
// cell it reads; it cannot read "class of" or "^" before a name qualified by an outer type (with the
// unit before it, it reads a part of the name only): Delphi's rule decides those (one unit, UA).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "PPreDef.h"
#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// With getters the interfaces have a method Get of the value type; without, none (the interface list
// row implements them).
std::string Declaring(std::string_view unit, std::string_view valueType, bool getters) {
    const std::string u(unit), v(valueType);
    const std::string get = getters ? "function Get: " + v + ";\r\n" : "";
    return LongStringUnit(
        unit,
        "type\r\n"
        "  TNO = class\r\n  public type\r\n"
        "    TCls = class\r\n      X: " + v + ";\r\n    end;\r\n"
        "    IInner = interface\r\n      " + get + "    end;\r\n"
        "    TEn = (en" + u + "A, en" + u + "B);\r\n"
        "    TRec = record\r\n      F: " + v + ";\r\n    end;\r\n"
        "  end;\r\n"
        "  Assert = class\r\n    X: " + v + ";\r\n  end;\r\n"
        "  ITopIntf = interface\r\n    " + get + "  end;\r\n"
        "  TTopEn = (et" + u + "A, et" + u + "B);\r\n"
        "  TTopRec = record\r\n    F: " + v + ";\r\n  end;\r\n",
        "");
}

// How a row's type is written: {C} a class, {I} an interface, {E} an enumeration, {R} a record. The
// nested types have no top-level namesakes, so that a lookup of the last name alone finds none; the
// top-level class is named as a System routine is (Assert), which a name of the class's unit hides.
struct TTypeForm {
    const char* What;
    const char* Prefix;
    bool LastWins;  // the unit listed last gives the name; otherwise UA always
    bool Nested = true;
};

const TTypeForm Forms[] = {
    {"Name", "", true, false},
    {"Outer.Name", "TNO.", true},
    {"Unit.Name", "UA.", false, false},
    {"Unit.Outer.Name", "UA.TNO.", false},
};

std::string Expand(std::string_view pascal, const TTypeForm& form) {
    std::string s;
    for (std::size_t i = 0; i < pascal.size(); ++i) {
        const char* name = nullptr;
        if (pascal[i] == '{' && i + 2 < pascal.size() && pascal[i + 2] == '}') {
            switch (pascal[i + 1]) {
            case 'C': name = form.Nested ? "TCls" : "Assert"; break;
            case 'I': name = form.Nested ? "IInner" : "ITopIntf"; break;
            case 'E': name = form.Nested ? "TEn" : "TTopEn"; break;
            case 'R': name = form.Nested ? "TRec" : "TTopRec"; break;
            default: break;
            }
        }
        if (name == nullptr) {
            s += pascal[i];
            continue;
        }
        s += std::string(form.Prefix) + name;
        i += 2;
    }
    return s;
}

// A place a type is named: declarations (a type section's unless they start with "var" or a routine
// heading) and, for a routine, its body, which the interface keeps for the implementation.
struct TPosition {
    const char* What;
    const char* Declarations;
    const char* Body = "";
};

const TPosition Positions[] = {
    {"ancestor", "TMy = class({C}) end;"},
    {"interface ancestor", "IMy = interface({I}) end;"},
    {"interface list", "TMyI = class(TInterfacedObject, {I}) end;"},
    // Free Pascal cannot read a qualified name after "class of": Delphi's rule.
    {"class of", "TMyC = class of {C};"},
    {"class helper for", "TMyH = class helper for {C} end;"},
    {"record helper for", "TMyRH = record helper for {R} end;"},
    {"constraint", "TMyG<T: {C}> = class end;"},
    {"generic argument", "TMyGA = TOwnG<{C}>;"},
    {"generic argument of an ancestor", "TMyD = class(TOwnG<{C}>) end;"},
    {"array", "TMyA = array of {R};"},
    {"array index", "TMyAI = array[{E}] of Integer;"},
    {"set", "TMyS = set of {E};"},
    // Free Pascal cannot read "^" before a name qualified by an outer type: Delphi's rule.
    {"pointer", "TMyP = ^{R};"},
    {"record field", "TMyF = record F: {R}; end;"},
    {"parameter", "procedure MyPr(A: {R});", "procedure MyPr(A: {R}); begin end;"},
    {"procedural type's parameter", "TMyPT = procedure(A: {R});"},
    {"result", "TMyFn = class function M: {R}; virtual; abstract; end;"},
    {"property", "TMyPp = class function G: {C}; virtual; abstract; property P: {C} read G; end;"},
    {"variable", "var VV: {R};"},
    {"alias", "TMyAl = {R};"},
};

enum class TPlace { Interface, Implementation, Program };

// The user module: the position in a unit's interface or implementation, or in a program.
std::string User(const TPosition& p, const TTypeForm& form, const char* uses, TPlace place) {
    const std::string head = "uses " + std::string(uses) + ";\r\ntype\r\n  TOwnG<T> = class end;\r\n";
    const std::string body = Expand(p.Body, form);
    std::string declarations = Expand(p.Declarations, form);
    // Outside the interface a routine is declared by its body.
    if (place != TPlace::Interface && !body.empty()) declarations.clear();
    const bool typeSection = !declarations.empty() && declarations.rfind("var", 0) != 0 &&
                             declarations.rfind("procedure", 0) != 0;
    if (typeSection) declarations = "type\r\n  " + declarations;
    switch (place) {
    case TPlace::Program:
        return "program P;\r\n" + head + declarations + "\r\n" + body + "\r\nbegin\r\nend.\r\n";
    case TPlace::Interface:
        return "{$H+}unit UU;\r\ninterface\r\n" + head + declarations + "\r\nimplementation\r\n" + body + "\r\nend.\r\n";
    case TPlace::Implementation:
        break;
    }
    return "{$H+}unit UU;\r\ninterface\r\n" + head + "implementation\r\n" + declarations + "\r\n" + body + "\r\nend.\r\n";
}

TEST(TypeNames, EveryPositionAndFormCreditsTheDeclaringUnit) {
    const std::string ua = Declaring("UA", "string", false), ur = Declaring("UR", "Double", false);
    for (const TPosition& p : Positions) {
        for (const TTypeForm& form : Forms) {
            for (const TPlace place : {TPlace::Interface, TPlace::Implementation, TPlace::Program}) {
                for (const bool rivalFirst : {true, false}) {
                    const char* uses = rivalFirst ? "UR, UA" : "UA, UR";
                    const std::string user = User(p, form, uses, place);
                    SCOPED_TRACE(std::string(p.What) + " | " + form.What + "\n" + user);
                    TSystemFixture f(21);
                    const bool program = place == TPlace::Program;
                    const auto modules = f.ParseModules({{program ? "P" : "UU", user}, {"UA", ua}, {"UR", ur}},
                                                        program ? TModuleFile::Project : TModuleFile::Unit);
                    const TUsesMark mark = place == TPlace::Implementation ? 2 : 1;
                    const bool uaGives = !form.LastWins || rivalFirst;
                    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA"), uaGives ? mark : 0) << "UA";
                    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UR"), uaGives ? 0 : mark) << "UR";
                }
            }
        }
    }
}

// A directive word after a dot is a name (Free Pascal 3.2 decides every cell): a type named Message
// or Index is read in every position, in both uses orders.
TEST(TypeNames, DirectiveWordsAfterADotAreNames) {
    const auto declaring = [](std::string_view unit) {
        return LongStringUnit(unit, "type\r\n  Message = class\r\n  end;\r\n"
                                    "  TNO = class\r\n  public type\r\n    Index = class\r\n    end;\r\n  end;\r\n", "");
    };
    struct TCell {
        const char* Declaration;
        bool LastWins;
    };
    const TCell cells[] = {
        {"TMy = class(UA.Message) end;", false},        {"TMy = class(TNO.Index) end;", true},
        {"TMy = class helper for UA.Message end;", false}, {"TMy = class helper for TNO.Index end;", true},
        {"TMy = record F: TNO.Index; end;", true},         {"TMy = class of UA.Message;", false},
    };
    for (const TCell& c : cells) {
        for (const bool rivalFirst : {true, false}) {
            const std::string user = std::string("uses ") + (rivalFirst ? "UR, UA" : "UA, UR") + ";\r\ntype\r\n  " +
                                     c.Declaration + "\r\n";
            SCOPED_TRACE(user);
            TSystemFixture f(21);
            const auto modules = f.ParseModules({{"UU", LongStringUnit("UU", user, "")}, {"UA", declaring("UA")},
                                                 {"UR", declaring("UR")}});
            const bool uaGives = !c.LastWins || rivalFirst;
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UA"), uaGives ? 1 : 0) << "UA";
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UR"), uaGives ? 0 : 1) << "UR";
        }
    }
}

// The members reached through a type named in a position are the declaration's: X, F and Get are
// strings in UHelp, whose helper for string has Shout, and Doubles in URival, whose helper for Double
// has Shout too. Only the unit whose TNO gives the type is credited (the "class of" and "^" cells by
// Delphi's rule, as above).
TEST(TypeNames, MembersComeFromTheTypeNamed) {
    std::string help = Declaring("UHelp", "string", true), rival = Declaring("URival", "Double", true);
    const auto withHelper = [](std::string unit, const char* helped) {
        const std::string helper = "  TShoutH = record helper for " + std::string(helped) +
                                   "\r\n    function Shout: Integer;\r\n  end;\r\n";
        unit.insert(unit.find("\r\nimplementation\r\n"), helper);
        unit.insert(unit.rfind("\r\nend."), "\r\nfunction TShoutH.Shout: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
        return unit;
    };
    help = withHelper(help, "string");
    rival = withHelper(rival, "Double");
    const char* const cells[] = {
        "type\r\n  TMy = class({C})\r\n    procedure Go;\r\n  end;\r\n"
        "procedure TMy.Go;\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := X.Shout;\r\nend;",
        "type\r\n  TMyC = class of {C};\r\n"
        "procedure Go(C: TMyC);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := C.Create.X.Shout;\r\nend;",
        "type\r\n  IMy = interface({I})\r\n  end;\r\n"
        "procedure Go(I: IMy);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := I.Get.Shout;\r\nend;",
        "type\r\n  TQ = class\r\n    procedure Q<T: {C}>(V: T);\r\n  end;\r\n"
        "procedure TQ.Q<T>(V: T);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := V.X.Shout;\r\nend;",
        "procedure Go(A: TArray<{C}>);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := A[0].X.Shout;\r\nend;",
        "type\r\n  TArr = array of {C};\r\n"
        "procedure Go(A: TArr);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := A[0].X.Shout;\r\nend;",
        "type\r\n  PR = ^{R};\r\n"
        "procedure Go(P: PR);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := P^.F.Shout;\r\nend;",
        "type\r\n  TF = record\r\n    V: {C};\r\n  end;\r\n"
        "procedure Go(R: TF);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := R.V.X.Shout;\r\nend;",
        "procedure Go(V: {R});\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := V.F.Shout;\r\nend;",
        "function Mk: {C};\r\nbegin\r\n  Result := nil;\r\nend;\r\n"
        "procedure Go;\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := Mk.X.Shout;\r\nend;",
        "type\r\n  TPp = class\r\n    function G: {C}; virtual; abstract;\r\n    property P: {C} read G;\r\n  end;\r\n"
        "procedure Go(O: TPp);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  N := O.P.X.Shout;\r\nend;",
    };
    const TTypeForm forms[] = {{"Outer.Name", "TNO.", true}, {"Unit.Outer.Name", "UHelp.TNO.", false}};
    for (const char* cell : cells) {
        for (const TTypeForm& form : forms) {
            for (const bool rivalFirst : {true, false}) {
                const std::string uses = rivalFirst ? "uses URival, UHelp;\r\n" : "uses UHelp, URival;\r\n";
                const std::string body = uses + Expand(cell, form);
                SCOPED_TRACE(std::string(form.What) + "\n" + body);
                TSystemFixture f(21);
                const auto modules =
                    f.ParseModules({{"UUse", LongStringUnit("UUse", "", body)}, {"UHelp", help}, {"URival", rival}});
                const bool helpGives = !form.LastWins || rivalFirst;
                EXPECT_EQ(TParserFixture::Mark(*modules[0], "UHelp", true), helpGives ? 2 : 0) << "UHelp";
                EXPECT_EQ(TParserFixture::Mark(*modules[0], "URival", true), helpGives ? 0 : 2) << "URival";
            }
        }
    }
}

// A class reference declared between a class's forward declaration and its body refers to the
// completed class; a type parameter in a type nested in a generic takes the argument of the
// constructed outer type; a unit's own name qualifies its own types. UHelp's helpers serve TFoo and
// string, URival's TBar and Integer.
TEST(TypeNames, ForwardClassesNestedTypesOfGenericsAndOwnPrefixes) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  TFoo = class;\r\n  TFooClass = class of TFoo;\r\n  TFoo = class\r\n  end;\r\n"
        "  TBar = class\r\n  end;\r\n"
        "  TGOuter<T> = class\r\n  public type\r\n    TInner = class\r\n      V: T;\r\n    end;\r\n"
        "    TPair<U> = class\r\n      V: U;\r\n    end;\r\n  end;\r\n"
        "  TStrInner = TGOuter<string>.TInner;\r\n",
        "");
    const std::string help = LongStringUnit(
        "UHelp",
        "uses UTypes;\r\ntype\r\n  TFooH = class helper for TFoo\r\n    function Hx: Integer;\r\n  end;\r\n"
        "  TStrH = record helper for string\r\n    function Shout: Integer;\r\n  end;\r\n",
        "function TFooH.Hx: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "function TStrH.Shout: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n");
    const std::string rival = LongStringUnit(
        "URival",
        "uses UTypes;\r\ntype\r\n  TBarH = class helper for TBar\r\n    function Hx: Integer;\r\n  end;\r\n"
        "  TIntH = record helper for Integer\r\n    function Shout: Integer;\r\n  end;\r\n",
        "function TBarH.Hx: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n"
        "function TIntH.Shout: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n");
    const char* forward = "type\r\n  TLoc = class;\r\n  TLocClass = class of TLoc;\r\n  TLoc = class(TFoo)\r\n  end;\r\n"
                          "var\r\n  LocC: TLocClass;\r\n";
    const char* own = "type\r\n  TLoc = class(TFoo)\r\n  end;\r\n  TMy = class(UUse.TLoc)\r\n  end;\r\n"
                      "var\r\n  VL: UUse.TLoc;\r\n";
    const TRivalCase cases[] = {
        {"N := FooC.Create.Hx;"},
        {"N := LocC.Create.Hx;", 2, 0, forward},
        {"N := GS.V.Shout;"},
        {"N := GI.V.Shout;", 0, 2},
        {"N := GA.V.Shout;"},
        {"N := TGOuter<string>.TInner.Create.V.Shout;"},
        // Free Pascal declares no generic inside a generic: Delphi's rule (each takes its own arguments).
        {"N := GP.V.Shout;", 2, 0, "var\r\n  GP: TGOuter<Integer>.TPair<string>;\r\n"},
        {"N := TGOuter<Integer>.TPair<string>.Create.V.Shout;"},
        {"N := TMy.Create.Hx;", 2, 0, own},
        {"N := VL.Hx;", 2, 0, own},
    };
    for (const TRivalCase& c : cases) {
        const std::string body = std::string(c.Declarations) +
                                 "procedure Go(FooC: TFooClass; GS: TGOuter<string>.TInner; GI: TGOuter<Integer>.TInner;\r\n"
                                 "  GA: TStrInner);\r\nvar\r\n  N: Integer;\r\nbegin\r\n  " + c.Body + "\r\nend;\r\n";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, help, rival, body, c.Mark, c.Rival);
    }
}

// A dotted name is resolved part by part: the name after a type is one declared in it (nested in it
// or an ancestor, seen through a construction of a generic, a value of an enumeration), never a
// namesake of the last part elsewhere. UTypes declares TPOuter.TInner and the others with string
// values; the namesakes (V of TInner and TCls Integers, KMax an Integer, eA a value of TOtherE) stand
// before them, after them, or in URival, nested in TOther or top-level. UHelp helps string, TE and
// TPOuter.TNE with Hx; URival Integer and TOtherE. Free Pascal 3.2 decides every cell: each builds
// with UHelp and without URival, and not without UHelp.
TEST(TypeNames, DottedNamesResolvePartByPart) {
    const std::string main =
        "  TPOuter = class\n  public type\n    TInner = record V: string; end;\n"
        "    TCls = class V: string; end;\n    TNE = (eA, eC);\n"
        "  public const\n    KMax = 'abc';\n  public\n    FIn: TInner;\n  end;\n"
        "  TDesc = class(TPOuter) end;\n"
        "  TGOuter<T> = class\n  public type\n    TInner = record V: T; end;\n"
        "  public const\n    KMax = 'abc';\n  end;\n"
        "  TE = (eA, eC);\n"
        "  TGDesc = class(TGOuter<string>) end;\n";
    const std::string nested = "  TOther = class\n  public type\n    TInner = record V: Integer; end;\n"
                               "    TCls = class V: Integer; end;\n    TOtherE = (eA, eB);\n"
                               "  public const\n    KMax = 1;\n  end;\n";
    const std::string top = "  TInner = record V: Integer; end;\n  TCls = class V: Integer; end;\n"
                            "  TOtherE = (eA, eB);\nconst\n  KMax = 1;\n";
    enum class TWhere { Before, After, Rival, None };
    struct TPosition {
        const char* What;
        TWhere Where;
        bool Nested;
    };
    const TPosition positions[] = {
        {"earlier, nested in another type", TWhere::Before, true},
        {"earlier, top-level", TWhere::Before, false},
        {"later, nested in another type", TWhere::After, true},
        {"later, top-level", TWhere::After, false},
        {"in the rival unit, nested in another type", TWhere::Rival, true},
        {"in the rival unit, top-level", TWhere::Rival, false},
        {"none", TWhere::None, false},
    };
    struct TShape {
        const char* What;
        const char* Code;
    };
    const TShape shapes[] = {
        {"variable", "var\n  POI: TPOuter.TInner;\nprocedure Go;\nvar N: Integer;\nbegin\n  N := POI.V.Hx;\nend;\n"},
        {"parameter", "procedure Go(P: TPOuter.TInner);\nvar N: Integer;\nbegin\n  N := P.V.Hx;\nend;\n"},
        {"function result",
         "function Mk: TPOuter.TInner;\nbegin\nend;\nprocedure Go;\nvar N: Integer;\nbegin\n  N := Mk.V.Hx;\nend;\n"},
        {"local variable", "procedure Go;\nvar\n  L: TPOuter.TInner;\n  N: Integer;\nbegin\n  N := L.V.Hx;\nend;\n"},
        {"field", "type\n  TF = record F: TPOuter.TInner; end;\n"
                  "procedure Go(R: TF);\nvar N: Integer;\nbegin\n  N := R.F.V.Hx;\nend;\n"},
        {"field of the outer type", "procedure Go(O: TPOuter);\nvar N: Integer;\nbegin\n  N := O.FIn.V.Hx;\nend;\n"},
        {"type nested in an ancestor",
         "procedure Go(P: TDesc.TInner);\nvar N: Integer;\nbegin\n  N := P.V.Hx;\nend;\n"},
        {"unit and outer type",
         "procedure Go(P: UTypes.TPOuter.TInner);\nvar N: Integer;\nbegin\n  N := P.V.Hx;\nend;\n"},
        {"ancestor", "type\n  TMy = class(TPOuter.TCls)\n    procedure Go;\n  end;\n"
                     "procedure TMy.Go;\nvar N: Integer;\nbegin\n  N := V.Hx;\nend;\n"},
        {"generic outer type",
         "procedure Go(P: TGOuter<string>.TInner);\nvar N: Integer;\nbegin\n  N := P.V.Hx;\nend;\n"},
        {"nested constant", "procedure Go;\nvar N: Integer;\nbegin\n  N := TPOuter.KMax.Hx;\nend;\n"},
        {"nested constant of an instance", "procedure Go(O: TPOuter);\nvar N: Integer;\nbegin\n  N := O.KMax.Hx;\nend;\n"},
        {"nested constant of an ancestor", "procedure Go;\nvar N: Integer;\nbegin\n  N := TDesc.KMax.Hx;\nend;\n"},
        {"nested constant of a generic", "procedure Go;\nvar N: Integer;\nbegin\n  N := TGOuter<Integer>.KMax.Hx;\nend;\n"},
        {"type nested in a generic ancestor",
         "procedure Go(P: TGDesc.TInner);\nvar N: Integer;\nbegin\n  N := P.V.Hx;\nend;\n"},
        {"nested constant of a generic ancestor", "procedure Go;\nvar N: Integer;\nbegin\n  N := TGDesc.KMax.Hx;\nend;\n"},
        {"enumeration value", "procedure Go;\nvar N: Integer;\nbegin\n  N := TE.eA.Hx;\nend;\n"},
        {"value of a nested enumeration", "procedure Go;\nvar N: Integer;\nbegin\n  N := TPOuter.TNE.eA.Hx;\nend;\n"},
    };
    for (const TPosition& p : positions) {
        const std::string namesakes = p.Nested ? nested : top;
        // A const section that ends the interface needs no "type" after it.
        const std::string before = p.Where == TWhere::Before ? namesakes + (p.Nested ? "" : "type\n") : "";
        const std::string after = p.Where == TWhere::After ? namesakes : "";
        const std::string types = Crlf("{$H+}unit UTypes;\n{$SCOPEDENUMS ON}\ninterface\ntype\n" + before + main +
                                       after + "implementation\nend.\n");
        const std::string help = Crlf(
            "{$H+}unit UHelp;\ninterface\nuses UTypes;\ntype\n"
            "  TSH = record helper for string function Hx: Integer; end;\n"
            "  TEH = record helper for TE function Hx: Integer; end;\n"
            "  TNEH = record helper for TPOuter.TNE function Hx: Integer; end;\n"
            "implementation\nfunction TSH.Hx: Integer; begin Result := 1; end;\n"
            "function TEH.Hx: Integer; begin Result := 1; end;\nfunction TNEH.Hx: Integer; begin Result := 1; end;\n"
            "end.\n");
        const bool rivalDeclares = p.Where == TWhere::Rival;
        const char* otherEnum = p.Where == TWhere::None ? nullptr : p.Nested ? "TOther.TOtherE" : "TOtherE";
        std::string rival = "{$H+}unit URival;\n{$SCOPEDENUMS ON}\ninterface\n";
        rival += rivalDeclares ? "type\n" + namesakes + (p.Nested ? "" : "type\n") : "uses UTypes;\ntype\n";
        rival += "  TIH = record helper for Integer function Hx: Integer; end;\n";
        if (otherEnum != nullptr) rival += "  TOEH = record helper for " + std::string(otherEnum) + " function Hx: Integer; end;\n";
        rival += "implementation\nfunction TIH.Hx: Integer; begin Result := 1; end;\n";
        if (otherEnum != nullptr) rival += "function TOEH.Hx: Integer; begin Result := 1; end;\n";
        rival += "end.\n";
        for (const TShape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.What) + " | namesake " + p.What);
            ExpectHelperAndRivalMarks(types, help, Crlf(rival), Crlf(shape.Code), 2, 0);
        }
    }
}

// A name without type arguments never names a generic type: the plain type of a unit without source
// (TestFramework) stays unknown rather than taking UGen's TTestCase<T>, and beside a plain TTestCase
// of UPlain the plain one is named in either order (Delphi's rule: Free Pascal 3.2 rejects the plain
// name when the generic comes later).
TEST(TypeNames, APlainNameNeverNamesAGenericType) {
    const std::string generic = LongStringUnit("UGen", "type\r\n  TTestCase<T> = class\r\n  end;", "");
    const std::string plain = LongStringUnit("UPlain", "type\r\n  TTestCase = class\r\n  end;", "");
    struct TCell {
        const char* Other;  // the unit of the plain type: TestFramework has no source
        const char* Declaration;
        int Gen, Plain;
    };
    const TCell cells[] = {
        {"TestFramework", "type\r\n  TMy = class(TTestCase)\r\n  end;", 0, -1},
        {"TestFramework", "var\r\n  V: TTestCase;", 0, -1},
        {"TestFramework", "type\r\n  TMy = class(TTestCase<Integer>)\r\n  end;", 1, -1},
        {"UPlain", "type\r\n  TMy = class(TTestCase)\r\n  end;", 0, 1},
        {"UPlain", "var\r\n  V: TTestCase;", 0, 1},
        {"UPlain", "type\r\n  TMy = class(TTestCase<Integer>)\r\n  end;", 1, 0},
    };
    for (const TCell& c : cells) {
        for (const bool genericFirst : {true, false}) {
            const std::string uses = genericFirst ? "UGen, " + std::string(c.Other) : std::string(c.Other) + ", UGen";
            const std::string user = "uses " + uses + ";\r\n" + c.Declaration + "\r\n";
            SCOPED_TRACE(user);
            TSystemFixture f(21);
            const auto modules = f.ParseModules(
                {{"UU", LongStringUnit("UU", user, "")}, {"UGen", generic}, {"UPlain", plain}});
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UGen"), c.Gen) << "UGen";
            if (c.Plain >= 0) {
                EXPECT_EQ(TParserFixture::Mark(*modules[0], "UPlain"), c.Plain) << "UPlain";
            }
        }
    }
}

// Type arguments after a name in a statement are told from comparisons by what follows the closing
// ">": also a reserved word that starts no operand ("then", "do", "until", "of", "and"), where a ">"
// that compared would need one. The generic of UGen is named, never UPlain's plain namesake, in either
// order (Free Pascal 3.2 builds each statement with UGen alone).
TEST(TypeNames, TypeArgumentsBeforeAReservedWord) {
    const std::string generic =
        LongStringUnit("UGen", "type\r\n  TTestCase<T> = class\r\n    X: T;\r\n  end;", "");
    const std::string plain = LongStringUnit("UPlain", "type\r\n  TTestCase = class\r\n  end;", "");
    const char* const statements[] = {
        "if O is TTestCase<Integer> then\r\n    B := True;",
        "while O is TTestCase<Integer> do\r\n    O := nil;",
        "repeat\r\n    O := nil;\r\n  until O is TTestCase<Integer>;",
        "case O is TTestCase<Integer> of\r\n    True: B := True;\r\n  end;",
        "if O is TTestCase<Integer> and B then\r\n    B := False;",
        "if B then\r\n    O := O as TTestCase<Integer>\r\n  else\r\n    O := nil;",
        "B := O is TTestCase<Integer>",
    };
    for (const char* statement : statements) {
        for (const bool genericFirst : {true, false}) {
            const std::string body = std::string("uses ") + (genericFirst ? "UGen, UPlain" : "UPlain, UGen") +
                                     ";\r\nprocedure Go(O: TObject);\r\nvar\r\n  B: Boolean;\r\nbegin\r\n  " +
                                     statement + "\r\nend;";
            SCOPED_TRACE(body);
            TSystemFixture f(21);
            const auto modules = f.ParseModules(
                {{"UU", LongStringUnit("UU", "", body)}, {"UGen", generic}, {"UPlain", plain}});
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UGen", true), 2) << "UGen";
            EXPECT_EQ(TParserFixture::Mark(*modules[0], "UPlain", true), 0) << "UPlain";
        }
    }
}

// A System type's name before a dot (Integer.KHelper, string.KHelper, Char.FH) is that type: the
// helper in force for it gives the member, in every place a value stands, and so does a value of the
// type (V.KHelper). UHelp helps the cell's type; URival declares the same members in a helper for
// another type (both orders) or, in the second pass, for the same type (the unit listed later is in
// force). Free Pascal 3.2 (-Mdelphi -vh) decides the cells it reads; it reads no qualified constant in
// array bounds, subranges, variant labels and $IF, and no attributes: the language's rules decide those.
TEST(TypeNames, SystemTypeNamesBeforeADotReachTheirHelpers) {
    const std::string types = LongStringUnit(
        "UTypes", "type\r\n  TAttrK = class\r\n    constructor Create(A: Integer);\r\n  end;\r\n",
        "constructor TAttrK.Create(A: Integer);\r\nbegin\r\nend;\r\n");
    const auto helper = [](std::string_view unit, std::string_view helped, std::string_view value) {
        std::string h = "T";
        h.append(unit).append("H");
        return LongStringUnit(unit,
                              "type\r\n  " + h + " = record helper for " + std::string(helped) +
                                  "\r\n  const\r\n    KHelper = " + std::string(value) +
                                  ";\r\n  public\r\n    class function FH: Integer; static;\r\n  end;\r\n",
                              "class function " + h + ".FH: Integer;\r\nbegin\r\n  Result := 1;\r\nend;\r\n");
    };
    // {T} the System type. Declarations stand before the routine Go, statements in its body.
    struct TPlace {
        const char* Declarations;
        const char* Statement = "";
    };
    const TPlace places[] = {
        {"const C = {T}.KHelper;"},
        {"const C = 1 + {T}.KHelper * 2;"},
        {"const C: Integer = {T}.KHelper;"},
        {"const C = [{T}.KHelper, 9];"},
        {"var A: array[0..{T}.KHelper] of Byte;"},
        {"type TR = {T}.KHelper..{T}.KHelper + 9;"},
        {"type TV = record case Integer of {T}.KHelper: (X: Integer); end;"},
        {"procedure Q(X: Integer = {T}.KHelper);\r\nbegin\r\nend;"},
        {"{$IF {T}.KHelper > 0}{$IFEND}"},
        {"type\r\n  [TAttrK({T}.KHelper)]\r\n  TX = class\r\n  end;"},
        {"", "case N of {T}.KHelper: ; end;"},
        {"", "case N of 0..{T}.KHelper: ; end;"},
        {"", "N := {T}.KHelper;"},
        {"", "N := Abs(1 + {T}.KHelper);"},
        {"", "if N in [{T}.KHelper, 9] then N := 0;"},
        {"", "N := V.KHelper;"},
        {"", "N := {T}.FH;"},
        {"", "N := V.FH;"},
    };
    struct TTypeCell {
        const char* Type;
        const char* Other;  // the type URival helps in the first pass
    };
    const TTypeCell cells[] = {{"Integer", "Int64"}, {"string", "Integer"}, {"Char", "string"},  {"Double", "Integer"},
                               {"Byte", "Integer"},  {"Boolean", "Integer"}, {"Int64", "Integer"}};
    const auto expand = [](std::string_view pascal, std::string_view type) {
        std::string s(pascal);
        for (std::size_t at = s.find("{T}"); at != std::string::npos; at = s.find("{T}", at))
            s.replace(at, 3, type);
        return s;
    };
    for (const TTypeCell& c : cells) {
        const std::string help = helper("UHelp", c.Type, "3");
        for (const TPlace& p : places) {
            const std::string body = expand(p.Declarations, c.Type) + "\r\nprocedure Go;\r\nvar\r\n  N: Integer;\r\n  V: " +
                                     c.Type + ";\r\nbegin\r\n  N := 0;\r\n  " + expand(p.Statement, c.Type) +
                                     "\r\nend;\r\n";
            SCOPED_TRACE(body);
            ExpectHelperAndRivalMarks(types, help, helper("URival", c.Other, "4"), body, 2, 0);
            ExpectLaterUnitMarks(types, help, helper("URival", c.Type, "4"), body, 2);
        }
    }
}

// A unit cut anywhere in its type names (qualified, generic, in ancestor, interface and implements
// lists, after "class of", "for" and "^") ends with an error or parses; it never crashes or hangs.
TEST(TypeNames, CutNamesEndWithAnErrorOrParse) {
    const std::string used = Declaring("UA", "string", false);
    const std::string body =
        "uses UA;\r\ntype\r\n  TFoo = class;\r\n  TFooC = class of TFoo;\r\n"
        "  TFoo = class(UA.TNO.TCls, TNO.IInner, IInterface)\r\n    [Attr] F: TNO.TRec;\r\n"
        "    property P: IInterface read F implements TNO.IInner, UA.ITopIntf;\r\n  end;\r\n"
        "  TOwnG<T> = class\r\n  public type\r\n    TIn = class(Some.Lib.Unit.TObj) V: T; end;\r\n  end;\r\n"
        "  TH = record helper for TOwnG<string>.TIn\r\n    [Attr] procedure Go;\r\n  end;\r\n"
        "  TG<T: TNO.TCls, constructor> = class(TOwnG<T>.TIn) end;\r\n"
        "  TC2 = class of UA.TNO.TCls;\r\n  P2 = ^TNO.TRec;\r\n";
    for (std::size_t cut = 0; cut <= body.size(); ++cut) {
        TSystemFixture f(21);
        f.AddAndParse("UA", used);
        const std::string message = f.ParseError("U", LongStringUnit("U", body.substr(0, cut), ""));
        EXPECT_FALSE(message.empty()) << cut;
    }
}

}  // namespace
