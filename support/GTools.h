// Layout helpers for report texts.
#pragma once

#include <string>

#include "support/StringList.h"

namespace vordin {

// Appends the items joined by ", " to lines, broken so that a line with its comma stays below width.
// An item too long for any line stands alone on its own line.
void WrapListToLines(const TStringList& items, TStringList& lines, int width);

// The folder of the running program, without a trailing "/"; empty when unknown.
std::string GetExeDir();

}  // namespace vordin
