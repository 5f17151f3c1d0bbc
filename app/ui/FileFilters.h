// File-dialog filters: the stored form "Description|*.a;*.b|..." and Qt's name filters.
#pragma once

#include <QStringList>
#include <string>
#include <string_view>

namespace vordin {

// One Qt name filter per description-pattern pair. Qt reads the patterns from the last parenthesised
// group and splits them on blanks, so that group is rebuilt from the pattern part: a group that ends
// the description is replaced, "*.*" becomes "*" (every file). A pair without patterns is dropped.
QStringList QtFileFilter(std::string_view filter);

// The filter of the main-file pickers by target compiler: Pascal files for target 0, packages from
// target 3 on.
std::string MainFileFilter(int target);

}  // namespace vordin
