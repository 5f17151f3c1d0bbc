/*
 * Hands the Delphi XE2 OS X table to the replay loop.
 */
#include "predefined/PDefDXE2OSX.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXE2OSX;

void DeclareSystemDXE2OSX() { ReplayPredefinedTable(PredefinedTableDXE2OSX); }

}  // namespace vordin
