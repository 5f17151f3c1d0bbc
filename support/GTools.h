// Layout helpers for report texts.
#pragma once

#include "support/StringList.h"

namespace vordin {

// Appends the items joined by ", " to lines, broken so that a line with its comma stays below width.
// An item too long for any line stands alone on its own line.
void WrapListToLines(const TStringList& items, TStringList& lines, int width);

}  // namespace vordin
