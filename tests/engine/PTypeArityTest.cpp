// A type is named by its name and its number of type parameters: TFoo, TFoo<T> and TFoo<K, V> are three
// types, wherever each is declared. A forward declaration is completed by the declaration of its own
// name and arity, a name without type arguments never names a generic type and a name with them only a
// generic type of as many parameters, in every place a type is named and in every way a name is looked
// up (the units' tables, nested names in scope, names after a unit or an outer type, System's
// TArray<T>). Every case runs with a rival unit declaring the namesake of the other arity, listed before
// and after the unit that declares the name read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "PPreDef.h"
#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// The type parameters of a declaration of that arity, and the type arguments of a name read with it.
std::string Parameters(int arity) { return arity == 0 ? "" : arity == 1 ? "<T>" : "<T, U>"; }
std::string Arguments(int arity) { return arity == 0 ? "" : arity == 1 ? "<Integer>" : "<Integer, string>"; }

// A class or interface TFoo / IFoo of an arity: its forward declaration and its full one.
struct TDeclared {
    bool Interface;
    int Arity;
    std::string Name() const { return Interface ? "IFoo" : "TFoo"; }
    std::string Forward() const {
        return "  " + Name() + Parameters(Arity) + " = " + (Interface ? "interface" : "class") + ";\r\n";
    }
    std::string Full() const {
        return "  " + Name() + Parameters(Arity) + " = " + (Interface ? "interface" : "class") +
               "\r\n    procedure M" + std::to_string(Arity) + ";\r\n  end;\r\n";
    }
    std::string Body() const {
        return Interface ? "" : "procedure " + Name() + Parameters(Arity) + ".M" + std::to_string(Arity) +
                                    ";\r\nbegin\r\nend;\r\n";
    }
};

// The orders of two namesakes' declarations: r is the one read, o the other; f a forward declaration.
struct TOrder {
    const char* What;
    const char* Steps;  // "R"/"O": full declarations, "r"/"o": forward ones
};

const TOrder Orders[] = {
    {"both forwards first, read first", "roRO"}, {"both forwards first, other first", "orOR"},
    {"both forwards first, completed in the other order", "roOR"}, {"both forwards first, the other's first", "orRO"},
    {"each completed before the other's forward, read first", "rRoO"},
    {"each completed before the other's forward, other first", "oOrR"},
    {"no forwards, read first", "RO"}, {"no forwards, other first", "OR"},
};

std::string DeclaringUnit(std::string_view unit, const TDeclared& read, const TDeclared* other, const char* steps) {
    std::string types = "type\r\n", bodies = read.Body();
    for (const char* s = steps; *s != '\0'; ++s) {
        const TDeclared* d = *s == 'r' || *s == 'R' ? &read : other;
        if (d == nullptr) continue;
        types += *s == 'r' || *s == 'o' ? d->Forward() : d->Full();
    }
    if (other != nullptr) bodies += other->Body();
    return LongStringUnit(unit, types, bodies);
}

// The places a type is named in the implementation of UUse ({T} the name with its type arguments).
struct TPlace {
    const char* What;
    const char* Declarations;
    const char* Statement = "";
    bool Class = true, Interface = true;
};

const TPlace Places[] = {
    {"variable", "var\r\n  V: {T};\r\n"},
    {"parameter", "procedure P(const A: {T});\r\nbegin\r\nend;\r\n"},
    {"field", "type\r\n  TR = record\r\n    F: {T};\r\n  end;\r\n"},
    {"ancestor", "type\r\n  TD = class({T})\r\n  end;\r\n", "", true, false},
    {"interface ancestor", "type\r\n  ID = interface({T})\r\n  end;\r\n", "", false, true},
    {"cast", "", "P := Pointer({T}(O));"},
    {"as", "", "P := Pointer(O as {T});"},
    {"is", "", "B := O is {T};"},
};

std::string Placed(const TPlace& place, const std::string& name) {
    auto fill = [&](std::string text) {
        for (std::size_t at; (at = text.find("{T}")) != std::string::npos;) text.replace(at, 3, name);
        return text;
    };
    return fill(place.Declarations) +
           "procedure Run;\r\nvar\r\n  O: TObject;\r\n  P: Pointer;\r\n  B: Boolean;\r\nbegin\r\n  O := nil;\r\n  " +
           fill(place.Statement) + "\r\nend;\r\n";
}

// UA declares the name read and its namesake of the other arity, URival that namesake alone; UUse
// names the type read: UA is credited and URival never, in both orders of the two.
void ExpectReadFromUA(const TDeclared& read, const TDeclared& other, const char* steps, const TPlace& place) {
    const std::string ua = DeclaringUnit("UA", read, &other, steps);
    const std::string rival = DeclaringUnit("URival", other, nullptr, "R");
    const std::string code = Placed(place, read.Name() + Arguments(read.Arity));
    for (const bool rivalFirst : {true, false}) {
        SCOPED_TRACE(rivalFirst ? "URival first" : "UA first");
        TSystemFixture f(21);
        const std::string uses = rivalFirst ? "uses URival, UA;\r\n" : "uses UA, URival;\r\n";
        const auto modules =
            f.ParseModules({{"UUse", LongStringUnit("UUse", "", uses + code)}, {"UA", ua}, {"URival", rival}});
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UA", true), 2) << "UA";
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival", true), 0) << "URival";
    }
}

std::string Trace(const TDeclared& read, int other) {
    return std::string(read.Interface ? "interface" : "class") + ", read arity " + std::to_string(read.Arity) +
           ", other arity " + std::to_string(other);
}

}  // namespace

// A forward declaration and its completion are one type; the plain and the generic namesake are two.
// Every order of the two namesakes' declarations (both forwards first in either order, each completed
// before the other's forward, no forwards), each arity read beside each other arity.
TEST(TypeArity, ForwardDeclarationsCompleteTheirOwnArity) {
    for (const bool intf : {false, true})
        for (int r = 0; r <= 2; ++r)
            for (int o = 0; o <= 2; ++o) {
                if (o == r) continue;
                for (const TOrder& order : Orders) {
                    SCOPED_TRACE(Trace({intf, r}, o) + ", " + order.What);
                    ExpectReadFromUA({intf, r}, {intf, o}, order.Steps, Places[0]);
                }
            }
}

// The same in every place a type is named, after both forwards.
TEST(TypeArity, EveryPlaceOfATypeTakesTheArityRead) {
    for (const bool intf : {false, true})
        for (int r = 0; r <= 2; ++r)
            for (int o = 0; o <= 2; ++o) {
                if (o == r) continue;
                for (const TPlace& place : Places) {
                    if (!(intf ? place.Interface : place.Class)) continue;
                    SCOPED_TRACE(Trace({intf, r}, o) + ", " + place.What);
                    ExpectReadFromUA({intf, r}, {intf, o}, "roRO", place);
                }
            }
}

namespace {

// UHelp's helper for Integer and URival's for Double have the member Zed: a value of the type read
// reaches UHelp's, of the namesake of another arity URival's.
const std::string Help = LongStringUnit(
    "UHelp", "type\r\n  TIntHelp = record helper for Integer\r\n    function Zed: Integer;\r\n  end;",
    "function TIntHelp.Zed: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
const std::string Rival = LongStringUnit(
    "URival", "type\r\n  TDblHelp = record helper for Double\r\n    function Zed: Integer;\r\n  end;",
    "function TDblHelp.Zed: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");

// TG's arities, each with a field X: Integer only for TG<T> read as TG<Integer>.
const char* const Namesakes = "    TG = class\r\n      X: Double;\r\n    end;\r\n"
                              "    TG<T> = class\r\n      X: T;\r\n    end;\r\n"
                              "    TG<A, B> = class\r\n      X: Double;\r\n    end;\r\n";

std::string Unindented(std::string text) {
    for (std::size_t at = 0; (at = text.find("\r\n    ", at)) != std::string::npos;) text.erase(at + 2, 2);
    return "  " + text.substr(4);
}

const std::string Types = LongStringUnit(
    "UTypes",
    std::string("type\r\n  TOuter = class\r\n  public type\r\n") + Namesakes + "  end;\r\n" + Unindented(Namesakes) +
        // A class that nests only the plain TG, and one that nests only the generic.
        "  TPlainOuter = class\r\n  public type\r\n    TG = class\r\n      X: Double;\r\n    end;\r\n  end;\r\n"
        "  TGenOuter = class\r\n  public type\r\n    TG<T> = class\r\n      X: T;\r\n    end;\r\n  end;\r\n"
        "  TBox<T> = record\r\n    V: T;\r\n  end;",
    "");

struct TCase {
    const char* Body;
    int Help = 2, Rival = 0;
    const char* Declarations = "";
};

void ExpectMarks(const TCase& c) {
    SCOPED_TRACE(c.Body);
    SCOPED_TRACE(c.Declarations);
    const std::string body = std::string(c.Declarations) + "procedure Run;\r\nvar\r\n  N: Integer;\r\n  O: TObject;\r\n"
                                                           "begin\r\n  O := nil;\r\n  " + c.Body + "\r\nend;\r\n";
    ExpectHelperAndRivalMarks(Types, Help, Rival, body, c.Help, c.Rival);
}

}  // namespace

// A name is looked up with its arity wherever the lookup happens: after a unit and an outer type
// (UTypes.TG<Integer>, TOuter.TG<Integer>), as a type nested in the class around (a descendant's method
// sees TOuter's nested TG<T>; in TPlainOuter's scope the nested plain TG does not hide the top-level
// TG<T>, nor in TGenOuter's the nested TG<T> the top-level plain TG), as a type argument, an ancestor,
// a cast and "as".
TEST(TypeArity, DottedNestedAndArgumentNames) {
    const char* descendant =
        "type\r\n  TMy = class(TOuter)\r\n    function Get: Integer;\r\n  end;\r\n"
        "function TMy.Get: Integer;\r\nvar\r\n  V: TG<Integer>;\r\nbegin\r\n  Result := V.X.Zed;\r\nend;\r\n";
    const char* plainScope =
        "type\r\n  TMy = class(TPlainOuter)\r\n    function Get: Integer;\r\n  end;\r\n"
        "function TMy.Get: Integer;\r\nvar\r\n  V: TG<Integer>;\r\nbegin\r\n  Result := V.X.Zed;\r\nend;\r\n";
    const char* genericScope =
        "type\r\n  TMy = class(TGenOuter)\r\n    function Get: Integer;\r\n  end;\r\n"
        "function TMy.Get: Integer;\r\nvar\r\n  V: TG;\r\nbegin\r\n  Result := V.X.Zed;\r\nend;\r\n";
    const char* fields = "type\r\n  TPlainSub = class(TPlainOuter)\r\n    F: TG<Integer>;\r\n  end;\r\n"
                         "  TGenSub = class(TGenOuter)\r\n    F: TG;\r\n  end;\r\n"
                         "var\r\n  PS: TPlainSub;\r\n  GS: TGenSub;\r\n";
    const TCase cases[] = {
        {"N := TOuter.TG<Integer>(O).X.Zed;"},
        {"N := UTypes.TG<Integer>(O).X.Zed;"},
        {"N := UTypes.TOuter.TG<Integer>(O).X.Zed;"},
        {"N := TOuter.TG(O).X.Zed;", 0, 2},
        {"N := UTypes.TG(O).X.Zed;", 0, 2},
        {"N := TOuter.TG<Integer, string>(O).X.Zed;", 0, 2},
        {"N := V.X.Zed;", 2, 0, "var\r\n  V: TOuter.TG<Integer>;\r\n"},
        {"N := V.X.Zed;", 2, 0, "var\r\n  V: UTypes.TG<Integer>;\r\n"},
        {"N := V.X.Zed;", 0, 2, "var\r\n  V: UTypes.TOuter.TG;\r\n"},
        {"N := V.V.X.Zed;", 2, 0, "var\r\n  V: TBox<TG<Integer>>;\r\n"},
        {"N := V.V.X.Zed;", 0, 2, "var\r\n  V: TBox<TG>;\r\n"},
        {"N := (O as TG<Integer>).X.Zed;"},
        {"N := (O as TG).X.Zed;", 0, 2},
        {"N := V.X.Zed;", 2, 0, "type\r\n  TSub = class(TG<Integer>)\r\n  end;\r\nvar\r\n  V: TSub;\r\n"},
        {"N := V.X.Zed;", 0, 2, "type\r\n  TSub = class(TG<Integer, string>)\r\n  end;\r\nvar\r\n  V: TSub;\r\n"},
        {"N := TMy(O).Get;", 2, 0, descendant},
        {"N := TMy(O).Get;", 2, 0, plainScope},
        {"N := TMy(O).Get;", 0, 2, genericScope},
        {"N := PS.F.X.Zed;", 2, 0, fields},
        {"N := GS.F.X.Zed;", 0, 2, fields},
    };
    for (const TCase& c : cases) ExpectMarks(c);
}

namespace {

// UHelp's helper for TIntArr = TArray<Integer> (System's TArray<T>) has the member Count; URival
// declares a class TArray of its own with a class function Count.
const std::string ArrayHelp = LongStringUnit(
    "UHelp",
    "type\r\n  TIntArr = TArray<Integer>;\r\n  TIntArrHelp = record helper for TIntArr\r\n"
    "    function Count: Integer;\r\n  end;",
    "function TIntArrHelp.Count: Integer;\r\nbegin\r\n  Result := Length(Self);\r\nend;");
const std::string ArrayRival = LongStringUnit(
    "URival", "type\r\n  TArray = class\r\n    class function Count: Integer;\r\n  end;",
    "class function TArray.Count: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");

}  // namespace

// System's TArray<T> beside a unit's non-generic TArray class: a name with type arguments is the
// generic, whose helper (of an alias of that constructed type) is the one in force, and the class's
// unit is not credited; the plain name is the class.
TEST(TypeArity, SystemsGenericArrayBesideAPlainNamesake) {
    const TCase cases[] = {
        {"N := A.Count;", 2, 0, "var\r\n  A: TArray<Integer>;\r\n"},
        {"N := Make.Count;", 2, 0, "function Make: TArray<Integer>;\r\nbegin\r\n  Result := nil;\r\nend;\r\n"},
        {"N := R.F.Count;", 2, 0, "type\r\n  TR = record\r\n    F: TArray<Integer>;\r\n  end;\r\nvar\r\n  R: TR;\r\n"},
        {"", 2, 0, "procedure Take(const X: TArray<Integer>);\r\nbegin\r\n  X.Count;\r\nend;\r\n"},
        {"N := TArray<Integer>(O).Count;"},
        {"N := TArray.Count;", 0, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Body);
        const std::string body = std::string(c.Declarations) +
                                 "procedure Run;\r\nvar\r\n  N: Integer;\r\n  O: Pointer;\r\nbegin\r\n  O := nil;\r\n  " +
                                 c.Body + "\r\nend;\r\n";
        ExpectHelperAndRivalMarks(LongStringUnit("UTypes", "", ""), ArrayHelp, ArrayRival, body, c.Help, c.Rival);
    }
}
