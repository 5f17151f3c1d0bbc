// Parser options of a test run: the defaults, one main file and target, no unit aliases and no IDE
// library paths.
#pragma once

#include <string>

#include "POptions.h"

namespace vordin::test {

inline TParserOptions RunOptions(const std::string& path, int target) {
    TParserOptions o;
    InitParserOptions(o);
    DefaultParserOptions(o, true);
    o.Path = path;
    o.Compiler = target;
    o.UnitAliases.clear();
    o.AppendDelphiBrowsingPath = false;
    o.AppendDelphiLibPath = false;
    return o;
}

}  // namespace vordin::test
