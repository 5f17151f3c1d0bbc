// Scopes that hide nothing: the values of a scoped enumeration, reached only through its name, and the
// members a place cannot see by their visibility, which leave the name to the next scope out.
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

// --- Member visibility

// TCSP declares NX (a TTX, whose field Hx serves NX.Hx) in one section; so does TCSQ, which descends
// from TBaseQ, whose public NX is a TTY. UHelp declares a variable NX of TTY and the helper whose Hx
// serves it, URival a variable NX of TTZ.
const std::string VisibilityTypes =
    "type\r\n  TTY = record\r\n    Hy: Integer;\r\n  end;\r\n  TTX = record\r\n    Hx: Integer;\r\n  end;\r\n"
    "  TTZ = record\r\n    Hx: Integer;\r\n  end;\r\n";
const std::string VisibilityHelp =
    LongStringUnit("UHelp",
                   "uses UTypes;\r\ntype\r\n  THY = record helper for TTY\r\n    function Hx: Integer;\r\n  end;\r\n"
                   "var\r\n  NX: TTY;",
                   "function THY.Hx: Integer;\r\nbegin\r\n  Result := 1;\r\nend;");
const std::string VisibilityRival = LongStringUnit("URival", "uses UTypes;\r\nvar\r\n  NX: TTZ;", "");

std::string VisibilityClasses(const char* visibility) {
    const std::string v = visibility;
    return "  TCSP = class\r\n  " + v + "\r\n    NX: TTX;\r\n  end;\r\n  TBaseQ = class\r\n  public\r\n    NX: TTY;\r\n"
           "  end;\r\n  TCSQ = class(TBaseQ)\r\n  " + v + "\r\n    NX: TTX;\r\n  end;\r\n";
}

enum TPlace { InDescendant, WithOutside, QualifiedOutside };

std::string VisibilityPlace(TPlace place) {
    switch (place) {
    case InDescendant:
        return "type\r\n  TD = class(TCSP)\r\n    procedure Run;\r\n  end;\r\n"
               "procedure TD.Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := NX.Hx;\r\nend;";
    case WithOutside:
        return "procedure RunW(O: TCSP);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  with O do\r\n    I := NX.Hx;\r\nend;";
    case QualifiedOutside:
        return "procedure RunQ(O: TCSQ);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := O.NX.Hx;\r\nend;";
    }
    return "";
}

// A member the place sees is read (UHelp and URival credit nothing); one it cannot see is no member:
// unqualified, the later unit's NX is read, qualified, TBaseQ's NX, whose Hx is UHelp's helper.
// Free Pascal builds each cell so.
TEST(MemberVisibility, AMemberThePlaceCannotSeeLeavesTheNameToTheNextScope) {
    struct TCell {
        const char* Visibility;
        bool SameUnit;
        TPlace Place;
        bool Seen;
    };
    const TCell cells[] = {
        {"strict private", false, InDescendant, false},   {"strict private", true, InDescendant, false},
        {"private", false, InDescendant, false},          {"private", true, InDescendant, true},
        {"strict protected", false, InDescendant, true},  {"strict protected", true, InDescendant, true},
        {"protected", false, InDescendant, true},         {"protected", true, InDescendant, true},
        {"public", false, InDescendant, true},            {"strict private", true, WithOutside, false},
        {"private", false, WithOutside, false},           {"private", true, WithOutside, true},
        {"strict protected", false, WithOutside, false},  {"strict protected", true, WithOutside, false},
        {"protected", false, WithOutside, false},         {"protected", true, WithOutside, true},
        {"public", false, WithOutside, true},             {"strict private", true, QualifiedOutside, false},
        {"private", false, QualifiedOutside, false},      {"private", true, QualifiedOutside, true},
        {"strict protected", true, QualifiedOutside, false}, {"protected", false, QualifiedOutside, false},
        {"protected", true, QualifiedOutside, true},      {"public", false, QualifiedOutside, true},
    };
    for (const TCell& c : cells) {
        SCOPED_TRACE(std::string(c.Visibility) + (c.SameUnit ? " in the user's unit, " : " in another unit, ") +
                     VisibilityPlace(c.Place));
        const std::string classes = VisibilityClasses(c.Visibility);
        const std::string types = LongStringUnit("UTypes", VisibilityTypes + (c.SameUnit ? "" : classes), "");
        const std::string body = (c.SameUnit ? "type\r\n" + classes : "") + VisibilityPlace(c.Place);
        ExpectMarksInBothOrders(types, VisibilityHelp, VisibilityRival, body, [&](bool rivalFirst) {
            if (c.Seen) return std::pair{0, 0};
            if (c.Place == QualifiedOutside || rivalFirst) return std::pair{2, 0};
            return std::pair{0, 2};
        });
    }
}

// The same holds for a nested constant, a record's field and an inherited member, and a type body's
// sections end with it: a record, an interface or the rest of a class after a nested class keeps its
// own visibility. Each place reads NX as in the table above.
TEST(MemberVisibility, EveryMemberKindAndTheSectionsOfNestedBodies) {
    struct TCell {
        const char* What;
        const char* Types;
        const char* Body;
        bool Seen;
    };
    const TCell cells[] = {
        {"a private typed constant of another unit's class",
         "  TCSP = class\r\n  private\r\n    const NX: TTX = (Hx: 1);\r\n  end;\r\n",
         "type\r\n  TD = class(TCSP)\r\n    procedure Run;\r\n  end;\r\n"
         "procedure TD.Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := NX.Hx;\r\nend;",
         false},
        {"a strict protected constant reached through a descendant",
         "  TCSP = class\r\n  strict protected\r\n    const NX: TTX = (Hx: 1);\r\n  end;\r\n",
         "type\r\n  TD = class(TCSP)\r\n    procedure Run;\r\n  end;\r\n"
         "procedure TD.Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  I := NX.Hx;\r\nend;",
         true},
        {"a private field of another unit's record",
         "  TRP = record\r\n  private\r\n    NX: TTX;\r\n  public\r\n    X: Integer;\r\n  end;\r\n",
         "procedure Run(R: TRP);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  with R do\r\n    I := NX.Hx;\r\nend;", false},
        {"a private member of an ancestor in another unit, reached through a descendant of this unit",
         "  TCSP = class\r\n  private\r\n    NX: TTX;\r\n  end;\r\n",
         "type\r\n  TD = class(TCSP)\r\n  end;\r\n"
         "procedure Run(O: TD);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  with O do\r\n    I := NX.Hx;\r\nend;",
         false},
        {"a protected member reached through a descendant of this unit",
         "  TCSP = class\r\n  protected\r\n    NX: TTX;\r\n  end;\r\n",
         "type\r\n  TD = class(TCSP)\r\n  end;\r\n"
         "procedure Run(O: TCSP);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  with TD(O) do\r\n    I := NX.Hx;\r\nend;",
         true},
        {"a record's field after a class's private section",
         "  TCSP = class\r\n  private\r\n    F: Integer;\r\n  end;\r\n  TRP = record\r\n    NX: TTX;\r\n  end;\r\n",
         "procedure Run(R: TRP);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  with R do\r\n    I := NX.Hx;\r\nend;", true},
        {"an interface's method after a class's private section",
         "  TCSP = class\r\n  private\r\n    F: Integer;\r\n  end;\r\n  IP = interface\r\n    function NX: TTX;\r\n"
         "  end;\r\n",
         "procedure Run(P: IP);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  with P do\r\n    I := NX.Hx;\r\nend;", true},
        {"a private field after a nested class's public section",
         "  TCSP = class\r\n  private\r\n  type\r\n    TIn = class\r\n    public\r\n      X: Integer;\r\n    end;\r\n"
         "  var\r\n    NX: TTX;\r\n  end;\r\n",
         "procedure Run(O: TCSP);\r\nvar\r\n  I: Integer;\r\nbegin\r\n  with O do\r\n    I := NX.Hx;\r\nend;", false},
    };
    for (const TCell& c : cells) {
        SCOPED_TRACE(c.What);
        const std::string types = LongStringUnit("UTypes", VisibilityTypes + c.Types, "");
        ExpectMarksInBothOrders(types, VisibilityHelp, VisibilityRival, c.Body, [&](bool rivalFirst) {
            if (c.Seen) return std::pair{0, 0};
            return rivalFirst ? std::pair{2, 0} : std::pair{0, 2};
        });
    }
}

}  // namespace
