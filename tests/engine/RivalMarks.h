#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ParserFixture.h"

namespace vordin::test {

// Line breaks of a Pascal text written with "\n" become "\r\n".
inline std::string Crlf(std::string_view text) {
    std::string s;
    for (const char c : text) {
        if (c == '\n') s += '\r';
        s += c;
    }
    return s;
}

// A case of a value-type table: the code, the marks expected of UHelp and URival, declarations before it.
struct TRivalCase {
    const char* Body;
    int Mark = 2;   // UHelp's mark from the user unit's implementation
    int Rival = 0;  // URival's
    const char* Declarations = "";
};

// Parses unit UUse, whose implementation is usesAndBody's uses clause and code, beside UTypes, UHelp
// and URival, once with URival listed before UHelp and once after it, and checks the marks of UHelp
// and URival from UUse's implementation: marks(rivalFirst) gives them for each order (on the target).
template <typename TMarks>
void ExpectMarksInBothOrders(const std::string& types, const std::string& help, const std::string& rival,
                             const std::string& body, TMarks marks, TTargetVersion target = 21) {
    for (const bool rivalFirst : {true, false}) {
        SCOPED_TRACE(rivalFirst ? "URival first" : "UHelp first");
        TSystemFixture f(target);
        const std::string uses = rivalFirst ? "uses UTypes, URival, UHelp;\r\n" : "uses UTypes, UHelp, URival;\r\n";
        const auto modules = f.ParseModules({
            {"UUse", LongStringUnit("UUse", "", uses + body)},
            {"UTypes", types},
            {"UHelp", help},
            {"URival", rival},
        });
        const auto [helpMark, rivalMark] = marks(rivalFirst);
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "UHelp", true), helpMark) << "UHelp";
        EXPECT_EQ(TParserFixture::Mark(*modules.front(), "URival", true), rivalMark) << "URival";
    }
}

// The same marks in both orders.
inline void ExpectHelperAndRivalMarks(const std::string& types, const std::string& help, const std::string& rival,
                                      const std::string& body, int helpMark, int rivalMark,
                                      TTargetVersion target = 21) {
    ExpectMarksInBothOrders(types, help, rival, body, [&](bool) { return std::pair{helpMark, rivalMark}; }, target);
}

// Parses unit UUse, whose implementation is body after a uses clause of UTypes and of one unit H<T> for
// each type T of helped (a helper for T with the function Zed), listed in that order and in the reverse,
// and checks that the units of the needed types are credited and every other one, a rival, is not.
inline void ExpectHelpedTypeMarks(const std::string& types, const std::vector<std::string>& helped,
                                  const std::string& body, const std::vector<std::string>& needed) {
    std::vector<std::string> units, names;
    for (const std::string& t : helped) {
        names.push_back("H" + t);
        units.push_back(LongStringUnit(names.back(),
                                       "uses UTypes;\r\ntype\r\n  T" + t + "Helper = record helper for " + t +
                                           "\r\n    function Zed: Integer;\r\n  end;",
                                       "function T" + t + "Helper.Zed: Integer;\r\nbegin\r\n  Result := 0;\r\nend;"));
    }
    for (const bool reversed : {false, true}) {
        std::string uses = "uses UTypes";
        for (std::size_t i = 0; i < names.size(); ++i) uses += ", " + names[reversed ? names.size() - 1 - i : i];
        SCOPED_TRACE(uses);
        const std::string user = LongStringUnit("UUse", "", uses + ";\r\n" + body);
        std::vector<std::pair<std::string_view, std::string_view>> modules = {{"UUse", user}, {"UTypes", types}};
        for (std::size_t i = 0; i < names.size(); ++i) modules.emplace_back(names[i], units[i]);
        TSystemFixture f(21);
        const auto parsed = f.ParseModules(modules);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool credited = std::find(needed.begin(), needed.end(), helped[i]) != needed.end();
            EXPECT_EQ(TParserFixture::Mark(*parsed.front(), names[i], true), credited ? 2 : 0) << names[i];
        }
    }
}

// A unit with a class helper (function Hx) for each type of helped, a record helper for each type of
// records, and declarations before them; it uses UTypes.
inline std::string HxHelperUnit(std::string_view unit, std::string_view declarations,
                                std::initializer_list<const char*> helped,
                                std::initializer_list<const char*> records = {}) {
    std::string interface = "uses UTypes;\r\n" + std::string(declarations) + "type\r\n", bodies;
    int n = 0;
    const auto add = [&](std::string_view kind, const char* type) {
        const std::string name = std::string(unit) + "H" + std::to_string(++n);
        interface += "  " + name + " = " + std::string(kind) + " helper for " + type +
                     "\r\n    function Hx: Integer;\r\n  end;\r\n";
        bodies += "function " + name + ".Hx: Integer;\r\nbegin\r\n  Result := 0;\r\nend;\r\n";
    };
    for (const char* type : helped) add("class", type);
    for (const char* type : records) add("record", type);
    return LongStringUnit(unit, interface, bodies);
}

// A unit (using UTypes) with a record helper (function Hx) for helped, a System type's name or UTypes'.
inline std::string HxRecordHelperUnit(std::string_view unit, std::string_view helped) {
    const std::string helper = std::string(unit) + "H";
    return LongStringUnit(unit,
                          "uses UTypes;\r\ntype\r\n  " + helper + " = record helper for " + std::string(helped) +
                              "\r\n    function Hx: Integer;\r\n  end;",
                          "function " + helper + ".Hx: Integer;\r\nbegin\r\n  Result := 0;\r\nend;");
}

// As ExpectHelperAndRivalMarks for a rival that competes with UHelp for the name (a helper of the same
// type, a namesake of the same kind): the unit listed later gets mark, the other 0.
inline void ExpectLaterUnitMarks(const std::string& types, const std::string& help, const std::string& rival,
                                 const std::string& body, int mark) {
    ExpectMarksInBothOrders(types, help, rival, body,
                            [mark](bool rivalFirst) { return rivalFirst ? std::pair{mark, 0} : std::pair{0, mark}; });
}

}  // namespace vordin::test
