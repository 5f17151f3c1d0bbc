// Scopes that hide nothing: the values of a scoped enumeration, reached only through its name.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// --- Scoped enumerations

// URival's enumeration has a value NX; UHelp declares NX as a constant, a variable or a type.
const std::string ScopedRival =
    LongStringUnit("URival", "{$SCOPEDENUMS ON}\r\ntype\r\n  TEY = (NX, eY2);\r\n{$SCOPEDENUMS OFF}", "");
const std::string ScopedLevel = "{$SCOPEDENUMS ON}\r\ntype\r\n  %s = (NX, eZ2);\r\n{$SCOPEDENUMS OFF}\r\n";

std::string Level(const char* name) {
    std::string text = ScopedLevel;
    return text.replace(text.find("%s"), 2, name);
}

// Each scope level searched before the units, with a scoped enumeration of that level (where one can be
// declared) holding a value NX, reads UHelp's NX: URival's value and the level's hide nothing.
TEST(ScopedEnumerations, ValuesHideNothingAtAnyScopeLevel) {
    const std::pair<const char*, std::string> helps[] = {
        {"constant", LongStringUnit("UHelp", "const\r\n  NX = 2;", "")},
        {"variable", LongStringUnit("UHelp", "var\r\n  NX: Integer;", "")},
        {"type", LongStringUnit("UHelp", "type\r\n  NX = Integer;", "")},
    };
    const std::string places[] = {
        "procedure Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := SizeOf(NX);\r\nend;",
        Level("TEO") + "procedure Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := SizeOf(NX);\r\nend;",
        "procedure Run;\r\n" + Level("TEL") + "var\r\n  I: Integer;\r\nbegin\r\n  I := SizeOf(NX);\r\nend;",
        "procedure Run;\r\n" + Level("TEN") +
            "  procedure Inner;\r\n  var\r\n    I: Integer;\r\n  begin\r\n    I := SizeOf(NX);\r\n  end;\r\n"
            "begin\r\n  Inner;\r\nend;",
        "{$SCOPEDENUMS ON}\r\ntype\r\n  TSA = class\r\n  type\r\n    TEA = (NX, eA2);\r\n  end;\r\n"
        "{$SCOPEDENUMS OFF}\r\n  TSD = class(TSA)\r\n    procedure Run;\r\n  end;\r\n"
        "procedure TSD.Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := SizeOf(NX);\r\nend;",
        "{$SCOPEDENUMS ON}\r\ntype\r\n  TRW = record\r\n  type\r\n    TEW = (NX, eW2);\r\n  var\r\n    X: Integer;\r\n"
        "  end;\r\n{$SCOPEDENUMS OFF}\r\nprocedure Run(RW: TRW);\r\nvar\r\n  I: Integer;\r\nbegin\r\n"
        "  with RW do\r\n    I := SizeOf(NX);\r\nend;",
    };
    for (const auto& [what, help] : helps)
        for (const std::string& place : places) {
            SCOPED_TRACE(std::string(what) + " / " + place);
            ExpectHelperAndRivalMarks(LongStringUnit("UTypes", "", ""), help, ScopedRival, place, 2, 0);
        }
}

// Only the enumeration's name reaches a value, also after the unit's; an unqualified value of an
// enumeration declared after the directive is switched off is a plain one again.
TEST(ScopedEnumerations, TheEnumerationsNameReachesItsValues) {
    const std::string help = LongStringUnit("UHelp", "const\r\n  NX = 2;\r\n  NY = 3;", "");
    const std::string rival = LongStringUnit(
        "URival", "{$SCOPEDENUMS ON}\r\ntype\r\n  TEY = (NX, eY2);\r\n{$SCOPEDENUMS OFF}\r\n  TEP = (NY, eP2);", "");
    const std::string types = LongStringUnit("UTypes", "", "");
    auto body = [](const char* value) {
        return std::string("procedure Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := Ord(") + value + ");\r\nend;";
    };
    ExpectHelperAndRivalMarks(types, help, rival, body("TEY.NX"), 0, 2);
    ExpectHelperAndRivalMarks(types, help, rival, body("URival.TEY.NX"), 0, 2);
    ExpectLaterUnitMarks(types, help, rival, body("NY"), 2);
}

// Before Delphi 2009 the directive is unknown: the values are plain ones, and the later unit's wins.
TEST(ScopedEnumerations, TargetsBeforeDelphi2009KnowNoDirective) {
    for (const bool rivalLast : {false, true}) {
        SCOPED_TRACE(rivalLast ? "URival last" : "UHelp last");
        TSystemFixture f(14);
        const std::string uses = rivalLast ? "uses UHelp, URival;\r\n" : "uses URival, UHelp;\r\n";
        const auto modules = f.ParseModules({
            {"UUse", LongStringUnit("UUse", "", uses + "const\r\n  K = Ord(NX) + 1;")},
            {"UHelp", LongStringUnit("UHelp", "const\r\n  NX = 2;", "")},
            {"URival", ScopedRival},
        });
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp", true), rivalLast ? 0 : 2);
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival", true), rivalLast ? 2 : 0);
    }
}

}  // namespace
