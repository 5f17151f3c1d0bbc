#pragma once

#include <string>

#include <gtest/gtest.h>

#include "ParserFixture.h"

namespace vordin::test {

// A case of a value-type table: the code, the marks expected of UHelp and URival, declarations before it.
struct TRivalCase {
    const char* Body;
    int Mark = 2;   // UHelp's mark from the user unit's implementation
    int Rival = 0;  // URival's
    const char* Declarations = "";
};

// Parses unit UUse, whose implementation is usesAndBody's uses clause and code, beside UTypes, UHelp
// and URival, once with URival listed before UHelp and once after it, and checks the marks of UHelp
// and URival from UUse's implementation.
inline void ExpectHelperAndRivalMarks(const std::string& types, const std::string& help, const std::string& rival,
                                      const std::string& body, int helpMark, int rivalMark) {
    for (const bool rivalFirst : {true, false}) {
        SCOPED_TRACE(rivalFirst ? "URival first" : "UHelp first");
        TSystemFixture f(21);
        const std::string uses = rivalFirst ? "uses UTypes, URival, UHelp;\r\n" : "uses UTypes, UHelp, URival;\r\n";
        const auto modules = f.ParseModules({
            {"UUse", LongStringUnit("UUse", "", uses + body)},
            {"UTypes", types},
            {"UHelp", help},
            {"URival", rival},
        });
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp", true), helpMark) << "UHelp";
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival", true), rivalMark) << "URival";
    }
}

// As ExpectHelperAndRivalMarks for a rival that competes with UHelp for the name (a helper of the same
// type, a namesake of the same kind): the unit listed later gets mark, the other 0.
inline void ExpectLaterUnitMarks(const std::string& types, const std::string& help, const std::string& rival,
                                 const std::string& body, int mark) {
    for (const bool rivalFirst : {true, false}) {
        SCOPED_TRACE(rivalFirst ? "URival first" : "UHelp first");
        TSystemFixture f(21);
        const std::string uses = rivalFirst ? "uses UTypes, URival, UHelp;\r\n" : "uses UTypes, UHelp, URival;\r\n";
        const auto modules = f.ParseModules({
            {"UUse", LongStringUnit("UUse", "", uses + body)},
            {"UTypes", types},
            {"UHelp", help},
            {"URival", rival},
        });
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp", true), rivalFirst ? mark : 0) << "UHelp";
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival", true), rivalFirst ? 0 : mark) << "URival";
    }
}

}  // namespace vordin::test
