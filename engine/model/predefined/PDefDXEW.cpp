/*
 * Hands the Delphi XE table to the replay loop shared by targets.
 */
#include "predefined/PDefDXEW.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXEW;

void DeclareSystemDXEW() { ReplayPredefinedTable(PredefinedTableDXEW); }

}  // namespace vordin
