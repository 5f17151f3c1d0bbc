// Where the type tells which declaration the compiler reads, only its unit is credited; where it does
// not, every candidate's is. Each cell runs with URival listed before UHelp and after it. Free Pascal 3.2
// (-Mdelphi) builds each cell it can read with the unit credited and without the other; what it cannot
// read follows the Delphi rules of the targets (named at each test).
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ParserFixture.h"
#include "RivalMarks.h"

using namespace vordin::test;

namespace {

// Overloads named as procedural values ---------------------------------------------------------------

// UHelp declares F(Integer), URival F(string) (or a function of no argument); UTypes the procedural
// types and routines that take them. Free Pascal reads only the overloads of the unit found last for a
// procedural value; its verdict is that of the order that lists the unit credited last.
TEST(NeedlessMark, AnOverloadNamedAsAProceduralValueIsTheOneItsTypeTakes) {
    const std::string types = LongStringUnit(
        "UTypes",
        "type\r\n  TFI = function(X: Integer): Integer;\r\n  TFS = function(const S: string): Integer;\r\n"
        "procedure Take(P: TFI);\r\nprocedure TakeS(P: TFS);\r\nprocedure TakeAny(P: Pointer);",
        "procedure Take(P: TFI);\r\nbegin\r\nend;\r\nprocedure TakeS(P: TFS);\r\nbegin\r\nend;\r\n"
        "procedure TakeAny(P: Pointer);\r\nbegin\r\nend;");
    const auto unit = [](std::string_view name, std::string_view heading) {
        return LongStringUnit(name, "uses UTypes;\r\n" + std::string(heading) + "; overload;",
                              std::string(heading) + ";\r\nbegin\r\nend;");
    };
    const std::string help = unit("UHelp", "function F(X: Integer): Integer");
    const std::string rival = unit("URival", "function F(const S: string): Integer");
    const TRivalCase cases[] = {
        {"P := F;"}, {"Q := F;", 0, 2}, {"Take(F);"}, {"TakeS(F);", 0, 2}, {"P := @F;"}, {"Take(@F);"},
        {"AP[0] := F;"}, {"if I = 0 then P := F else Q := F;", 2, 2},
        // Not a procedural type, or not the whole value: every overload may be meant.
        {"TakeAny(@F);", 2, 2}, {"if @P = @F then I := 0;", 2, 2},
    };
    const std::string declarations = "var\r\n  P: TFI;\r\n  Q: TFS;\r\n  AP: array[0..1] of TFI;\r\n  I: Integer;\r\n";
    for (const TRivalCase& c : cases) {
        const std::string body = declarations + "procedure Run;\r\nbegin\r\n  " + c.Body + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, help, rival, body, c.Mark, c.Rival);
    }
    // The result of a function.
    ExpectHelperAndRivalMarks(types, help, rival, "function Get: TFS;\r\nbegin\r\n  Result := F;\r\nend;", 0, 2);
    // A function of no argument beside it is called only where its result may be the value.
    const std::string none = unit("URival", "function F: Integer");
    const std::string maker = unit("URival", "function F: TFI");
    for (const auto& [rivalUnit, statement, mark, rivalMark] :
         {std::tuple{none, "P := F;", 2, 0}, std::tuple{none, "Take(F);", 2, 0}, std::tuple{none, "I := F;", 0, 2},
          std::tuple{maker, "P := F;", 2, 2}}) {
        const std::string body = declarations + "procedure Run;\r\nbegin\r\n  " + statement + "\r\nend;";
        SCOPED_TRACE(body);
        ExpectHelperAndRivalMarks(types, help, rivalUnit, body, mark, rivalMark);
    }
}

}  // namespace
