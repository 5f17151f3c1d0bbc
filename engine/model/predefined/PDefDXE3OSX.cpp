/*
 * Hands the Delphi XE3 OS X table to the replay loop.
 */
#include "predefined/PDefDXE3OSX.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXE3OSX;

void DeclareSystemDXE3OSX() { ReplayPredefinedTable(PredefinedTableDXE3OSX); }

}  // namespace vordin
