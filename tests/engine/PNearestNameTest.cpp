// The nearest declaration a place sees takes a name: an exception handler's variable inside another
// handler's hides the outer one (and a local variable); a name qualified by a unit is that unit's, never
// a member of a with target; the member of the helper in force comes before the type's own member of
// the same name (a field, a method, a property), at every step of the owner walk. Every cell runs with
// URival listed before UHelp and after it; URival's helper helps another type, so only the unit of the
// declaration the compiler reads is needed. Free Pascal 3.2 (-Mdelphi) builds each cell with UHelp and
// without URival where UHelp is credited, and the other way round.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>

#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin::test;

namespace {

std::string InRun(std::string_view statement) {
    return "procedure Run;\r\nvar\r\n  I, J: Integer;\r\nbegin\r\n  " + std::string(statement) + "\r\nend;\r\n";
}

// Exception handlers ------------------------------------------------------------------------------

TEST(NearestName, AnInnerHandlersVariableHidesTheOuterOne) {
    const std::string types = LongStringUnit("UTypes", "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;", "");
    const std::string help = HxHelperUnit("UHelp", "", {"EBX"});
    const std::string rival = HxHelperUnit("URival", "", {"EBY"});
    struct TNested {
        const char* Outer;  // the outer handler's type
        const char* Inner;  // the handler inside it, and what follows it in the outer one
        int Mark, Rival;
    };
    const TNested cases[] = {
        // The inner variable, of either type.
        {"EBY", "try I := 1; except on NX: EBX do I := NX.Hx; end;", 2, 0},
        {"EBX", "try I := 1; except on NX: EBY do I := NX.Hx; end;", 0, 2},
        // Three deep, and the outer one again after the inner handler.
        {"EBY", "try I := 1; except on NX: EBY do try I := 2; except on NX: EBX do I := NX.Hx; end; end;", 2, 0},
        {"EBY", "begin\r\n        try I := 1; except on NX: EBX do I := 0; end;\r\n        I := NX.Hx;\r\n      end;", 0, 2},
    };
    for (const TNested& c : cases) {
        const std::string statement = std::string("try\r\n    I := 0;\r\n  except\r\n    on NX: ") + c.Outer +
                                      " do\r\n      " + c.Inner + "\r\n  end;";
        SCOPED_TRACE(statement);
        ExpectHelperAndRivalMarks(types, help, rival, InRun(statement), c.Mark, c.Rival);
    }
    // A handler's variable hides a local variable and a parameter of its name, only inside the handler.
    const TRivalCase locals[] = {
        {"procedure Q;\r\nvar\r\n  NX: EBY;\r\n  I: Integer;\r\nbegin\r\n  NX := nil;\r\n"
         "  try I := 0; except on NX: EBX do I := NX.Hx; end;\r\nend;", 2, 0},
        {"procedure Q;\r\nvar\r\n  NX: EBY;\r\n  I: Integer;\r\nbegin\r\n  NX := nil;\r\n"
         "  try I := 0; except on NX: EBX do I := 0; end;\r\n  I := NX.Hx;\r\nend;", 0, 2},
        {"procedure Q(NX: EBY);\r\nvar\r\n  I: Integer;\r\nbegin\r\n"
         "  try I := 0; except on NX: EBX do I := NX.Hx; end;\r\nend;", 2, 0},
        {"procedure Q;\r\nvar\r\n  NX: EBY;\r\n  I: Integer;\r\n  procedure Inner;\r\n  begin\r\n"
         "    try I := 0; except on NX: EBX do I := NX.Hx; end;\r\n  end;\r\nbegin\r\n  NX := nil;\r\n  Inner;\r\nend;",
         2, 0},
    };
    for (const TRivalCase& c : locals) {
        SCOPED_TRACE(c.Body);
        ExpectHelperAndRivalMarks(types, help, rival, c.Body, c.Mark, c.Rival);
    }
}

// Names qualified by a unit inside with -------------------------------------------------------------

// UTypes' record WRY and class TWC have the fields NX (of type EBY) and Z; UHelp and URival declare the
// variables NX and Z, of the type their helper helps.
TEST(NearestName, AUnitQualifiedNameInsideWithIsTheUnits) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  EBX = class\r\n  end;\r\n  EBY = class\r\n  end;\r\n"
        "  TWR = record\r\n    NX: EBY;\r\n    Z: Integer;\r\n  end;\r\n"
        "  TWC = class\r\n    NX: EBY;\r\n    Z: Integer;\r\n  end;\r\n"
        "  TCQ = class\r\n    class var NX: EBX;\r\n  end;\r\n"
        "var\r\n  WRY: TWR;\r\n  WCY: TWC;\r\n  Arr: array[0..9] of Integer;\r\n"
        "procedure Take(A: Integer);",
        "procedure Take(A: Integer);\r\nbegin\r\nend;");
    const std::string help = HxHelperUnit("UHelp", "var\r\n  NX: EBX;\r\n  Z: Integer;\r\n", {"EBX"});
    const std::string rival = HxHelperUnit("URival", "var\r\n  NX: EBY;\r\n  Z: Integer;\r\n", {"EBY"});
    const TRivalCase cases[] = {
        // In a statement, an argument, an index, on the left.
        {"J := UHelp.NX.Hx;"},
        {"J := UHelp.Z + 1;"},
        {"Take(UHelp.Z);"},
        {"Take(UHelp.NX.Hx);"},
        {"J := Arr[UHelp.Z];"},
        {"J := Arr[UHelp.NX.Hx];"},
        {"Arr[UHelp.Z] := 1;"},
        {"UHelp.Z := 1;"},
        {"J := URival.NX.Hx;", 0, 2},
        {"J := UHelp.Z + URival.Z;", 2, 2},
        // The target's fields, and a class's own, stay as they are.
        {"J := NX.Hx;", 0, 2},
        {"J := Z;", 0, 0},
        {"J := TCQ.NX.Hx;", 2, 0},
    };
    for (const char* target : {"WRY", "WCY"})
        for (const TRivalCase& c : cases) {
            const std::string statement = "with " + std::string(target) + " do\r\n    " + c.Body;
            SCOPED_TRACE(statement);
            ExpectHelperAndRivalMarks(types, help, rival, InRun(statement), c.Mark, c.Rival);
        }
    // Self's field inside with, and a unit-qualified name in a method of a class with a field NX.
    for (const auto& [field, statement, mark, rivalMark] :
         {std::tuple{"EBX", "J := Self.NX.Hx;", 2, 0}, std::tuple{"EBY", "J := Self.NX.Hx;", 0, 2},
          std::tuple{"EBY", "J := UHelp.NX.Hx;", 2, 0}}) {
        const std::string body = std::string("type\r\n  TU = class\r\n    NX: ") + field +
                                 ";\r\n    procedure Go;\r\n  end;\r\nprocedure TU.Go;\r\nvar\r\n  J: Integer;\r\n"
                                 "begin\r\n  with WRY do\r\n    " + statement + "\r\nend;\r\n";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, help, rival, body, mark, rivalMark);
    }
}

// A helper's member before the type's own -----------------------------------------------------------

// UTypes' types each have their own Zed: a record's and a class's field, a method, a property; TZD
// inherits TZC's field, TZE declares a field that hides its ancestor TZM's method. UHelp helps each
// (TZE only through TZM) with a function Zed(A, B); URival helps other types with the same function.
TEST(NearestName, AHelpersMemberComesBeforeTheTypesOwn) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  TZR = record\r\n    Zed: Integer;\r\n  end;\r\n  TZC = class\r\n    Zed: Integer;\r\n  end;\r\n"
        "  TZM = class\r\n    function Zed: Integer;\r\n  end;\r\n"
        "  TZP = class\r\n    FZ: Integer;\r\n    property Zed: Integer read FZ;\r\n  end;\r\n"
        "  TZD = class(TZC)\r\n  end;\r\n  TZE = class(TZM)\r\n    Zed: string;\r\n  end;\r\n"
        "  TOtherR = record\r\n    X: Integer;\r\n  end;\r\n  TOtherC = class\r\n  end;\r\n"
        "var\r\n  R: TZR;\r\n  C: TZC;\r\n  M: TZM;\r\n  PP: TZP;\r\n  D: TZD;\r\n  E: TZE;\r\n  S: string;",
        "function TZM.Zed: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
    const auto helpers = [](std::string_view unit, std::string_view record, std::initializer_list<const char*> classes) {
        const std::string u(unit);
        std::string interface = "uses UTypes;\r\ntype\r\n  " + u + "R = record helper for " + std::string(record) +
                                "\r\n    function Zed(A, B: Integer): Integer;\r\n  end;\r\n";
        std::string bodies = "function " + u + "R.Zed(A, B: Integer): Integer;\r\nbegin\r\n  Result := A;\r\nend;\r\n";
        int n = 0;
        for (const char* type : classes) {
            const std::string name = u + "C" + std::to_string(++n);
            interface += "  " + name + " = class helper for " + type + "\r\n    function Zed(A, B: Integer): Integer;\r\n  end;\r\n";
            bodies += "function " + name + ".Zed(A, B: Integer): Integer;\r\nbegin\r\n  Result := A;\r\nend;\r\n";
        }
        return LongStringUnit(unit, interface, bodies);
    };
    const std::string help = helpers("UHelp", "TZR", {"TZC", "TZM", "TZP", "TZD"});
    const std::string rival = helpers("URival", "TOtherR", {"TOtherC"});
    const TRivalCase uses[] = {
        {"I := R.Zed(1, 2);"}, {"I := C.Zed(1, 2);"}, {"I := M.Zed(1, 2);"}, {"I := PP.Zed(1, 2);"},
        {"I := D.Zed(1, 2);"}, {"with R do I := Zed(1, 2);"}, {"with C do I := Zed(1, 2);"},
        {"with M do I := Zed(1, 2);"}, {"with D do I := Zed(1, 2);"}, {"with E do S := Zed;", 0},
        // A descendant's own member comes before its ancestor's helper.
        {"S := E.Zed;", 0},
    };
    for (const TRivalCase& c : uses) {
        // In a plain routine, a method of another class, a routine nested in it, the initialization part.
        const std::string places[] = {
            "procedure Run;\r\nvar\r\n  I: Integer;\r\nbegin\r\n  " + std::string(c.Body) + "\r\nend;\r\n",
            "type\r\n  TU = class\r\n    procedure Go;\r\n  end;\r\nprocedure TU.Go;\r\nvar\r\n  I: Integer;\r\n"
            "  procedure Inner;\r\n  begin\r\n    " + std::string(c.Body) + "\r\n  end;\r\nbegin\r\n  " + c.Body +
                "\r\n  Inner;\r\nend;\r\n",
            "var\r\n  I: Integer;\r\ninitialization\r\n  " + std::string(c.Body) + "\r\n",
        };
        for (const std::string& body : places) {
            SCOPED_TRACE(body);
            ExpectHelperAndRivalMarks(types, help, rival, body, c.Mark, c.Rival);
        }
    }
}

}  // namespace
