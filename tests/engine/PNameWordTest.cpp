// A directive word (name, read, index, platform, ...), and "on", is a name wherever a name may stand:
// only reserved words are refused there. Each word of the target's keyword table that is no reserved
// word is declared by UHelp and URival as a constant, a variable, a routine or a type, and named in
// every place a value or a type stands; the unit listed later gives it. Free Pascal 3.2 (-Mdelphi -vh)
// decides every cell it reads; it reads no constant in $IF and no attributes: the language's rules
// decide those.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ParserFixture.h"
#include "engine/keywords/PKeyTable.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// The directive words of the target, "on" (reserved, but a name outside an exception handler's start)
// and words the compilers read in one place only (at, helper, reference).
std::vector<std::string> NameWords(int target) {
    std::vector<std::string> words{"on", "at", "helper", "reference"};
    for (const TKeywordEntry& e : KeywordTable)
        if ((e.Directive & TargetBit(target)) && !(e.Reserved & TargetBit(target))) words.emplace_back(e.Word);
    return words;
}

bool IsVisibilityWord(std::string_view w) {
    for (const char* v : {"private", "protected", "public", "published", "strict", "automated"})
        if (w == v) return true;
    return false;
}

// How a unit declares the word {W}: c constant, s text constant, v variable, a pointer variable, r record
// variable, f function, p procedure, t ordinal type, k class.
std::string Declaring(std::string_view unit, char kind, const std::string& w) {
    std::string interface = "uses UTypes;\r\n", implementation;
    switch (kind) {
    case 'c': interface += "const\r\n  " + w + " = 1;\r\n"; break;
    case 's': interface += "const\r\n  " + w + " = 'x';\r\n"; break;
    case 'v': interface += "var\r\n  " + w + ": Integer;\r\n"; break;
    case 'a': interface += "var\r\n  " + w + ": Pointer;\r\n"; break;
    case 'r': interface += "var\r\n  " + w + ": TRecW;\r\n"; break;
    case 'f':
        interface += "function " + w + "(A: Integer): Integer;\r\n";
        implementation = "function " + w + "(A: Integer): Integer;\r\nbegin\r\n  Result := A;\r\nend;\r\n";
        break;
    case 'p':
        interface += "procedure " + w + ";\r\n";
        implementation = "procedure " + w + ";\r\nbegin\r\nend;\r\n";
        break;
    case 't': interface += "type\r\n  " + w + " = Byte;\r\n"; break;
    case 'k':
        interface += "type\r\n  " + w + " = class\r\n    X: Integer;\r\n    constructor Create;\r\n  end;\r\n";
        implementation = "constructor " + w + ".Create;\r\nbegin\r\nend;\r\n";
        break;
    default: break;
    }
    return LongStringUnit(unit, interface, implementation);
}

struct TPlace {
    char Kind;
    const char* Declarations;  // before the routine Go
    const char* Statement = "";  // in Go's body
    bool InClassBody = false;    // where a visibility word starts a section
};

const TPlace Places[] = {
    // Values of declarations.
    {'c', "const C = {W};"},
    {'c', "const C = 1 + {W} * 2;"},
    {'c', "const C = [{W}, 9];"},
    {'c', "var A: array[0..{W}] of Byte;"},
    {'c', "type TR = {W}..{W} + 5;"},
    {'c', "type TV = record case Integer of {W}: (X: Integer); 2: (Y: Byte); end;"},
    {'c', "procedure Q(X: Integer = {W});\r\nbegin\r\nend;"},
    {'c', "{$IF {W} > 0}{$IFEND}"},
    {'c', "type\r\n  [TAttrK({W})]\r\n  TX = class\r\n  end;"},
    {'c', "type TP = class function G(I: Integer): Integer; property P: Integer index {W} read G; end;", "", true},
    {'c', "type TP = class F: Integer; property P: Integer read F write F default {W}; end;", "", true},
    {'v', "var X: Integer absolute {W};"},
    // The values of an external clause's options, in either order.
    {'s', "procedure XP; external 'xlib' name {W};"},
    {'s', "procedure XP; external 'xlib' name {W} index 1;"},
    {'c', "procedure XP; external 'xlib' index {W};"},
    {'c', "procedure XP; external 'xlib' name 'x' index {W};"},
    // Statements.
    {'c', "", "case N of {W}: ; end;"},
    {'c', "", "case N of 0, {W}..9: ; end;"},
    {'c', "", "N := {W};"},
    {'c', "", "N := 1 + {W};"},
    {'c', "", "if N = {W} then N := 0;"},
    {'c', "", "if {W} in [N, 2] then N := 0;"},
    {'c', "", "if N in [0, {W}..9] then N := 0;"},
    {'c', "", "for N := {W} to 2 do ;"},
    {'c', "", "N := Abs({W});"},
    {'c', "", "N := AB[{W}];"},
    {'v', "", "{W} := 1;"},
    {'v', "", "Inc({W});"},
    {'v', "", "P := @{W};"},
    {'r', "", "with RW, {W} do X := 1;"},
    {'r', "", "{W}.X := 1;"},
    {'p', "", "{W};"},
    {'f', "", "N := {W}(1);"},
    // Types.
    {'t', "var X: {W};"},
    {'t', "type TS = set of {W};"},
    {'t', "", "N := SizeOf({W});"},
    {'t', "", "N := {W}(1);"},
    {'k', "type TD = class({W}) end;"},
    {'k', "", "O := {W}.Create;"},
    {'k', "", "if O is {W} then N := 0;"},
    {'k', "", "raise {W}.Create;"},
    // The address after "at" of a raise statement, and a raised value before it.
    {'a', "", "raise O at {W};"},
    {'a', "", "raise TObject.Create at {W};"},
    {'a', "", "raise (O) at {W};"},
    {'a', "", "raise TObject(O) at {W};"},
    {'k', "", "raise {W}.Create at P;"},
    {'v', "", "raise O at Pointer({W});"},
    {'k', "", "try N := 0; except on E: {W} do N := 1; end;"},
    {'k', "", "try N := 0; except on {W} do N := 1; end;"},
};

TEST(NameWords, DirectiveWordsAreNamesWhereANameMayStand) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  TRecW = record\r\n    X: Integer;\r\n  end;\r\n"
        "  TAttrK = class\r\n    constructor Create(A: Integer);\r\n  end;\r\n",
        "constructor TAttrK.Create(A: Integer);\r\nbegin\r\nend;\r\n");
    const auto expand = [](std::string_view pascal, std::string_view w) {
        std::string s(pascal);
        for (std::size_t at = s.find("{W}"); at != std::string::npos; at = s.find("{W}", at + w.size()))
            s.replace(at, 3, w);
        return s;
    };
    for (const std::string& w : NameWords(21)) {
        for (const TPlace& p : Places) {
            if (p.InClassBody && IsVisibilityWord(w)) continue;
            const std::string body = expand(p.Declarations, w) +
                                     "\r\nprocedure Go;\r\nvar\r\n  N: Integer;\r\n  P: Pointer;\r\n  O: TObject;\r\n"
                                     "  RW: TRecW;\r\n  AB: array[0..9] of Integer;\r\nbegin\r\n  N := 0;\r\n  " +
                                     expand(p.Statement, w) + "\r\nend;\r\n";
            SCOPED_TRACE(body);
            for (const bool rivalFirst : {true, false}) {
                TParserFixture f(21);
                const std::string uses = rivalFirst ? "uses UTypes, URival, UHelp;\r\n" : "uses UTypes, UHelp, URival;\r\n";
                try {
                    const auto modules = f.ParseModules({{"UUse", LongStringUnit("UUse", "", uses + body)},
                                                         {"UTypes", types},
                                                         {"UHelp", Declaring("UHelp", p.Kind, w)},
                                                         {"URival", Declaring("URival", p.Kind, w)}});
                    EXPECT_EQ(TParserFixture::Mark(*modules[0], "UHelp", true), rivalFirst ? 2 : 0) << rivalFirst;
                    EXPECT_EQ(TParserFixture::Mark(*modules[0], "URival", true), rivalFirst ? 0 : 2) << rivalFirst;
                } catch (const EOwnHandledError& e) {
                    ADD_FAILURE() << e.what();
                }
            }
        }
    }
}

}  // namespace
