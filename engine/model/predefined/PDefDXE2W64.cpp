/*
 * Hands the 64-bit Delphi XE2 table to the shared replay loop.
 */
#include "predefined/PDefDXE2W64.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXE2W64;

void DeclareSystemDXE2W64() { ReplayPredefinedTable(PredefinedTableDXE2W64); }

}  // namespace vordin
