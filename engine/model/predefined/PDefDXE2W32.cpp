/*
 * Hands the 32-bit Delphi XE2 table to the shared replay loop.
 */
#include "predefined/PDefDXE2W32.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXE2W32;

void DeclareSystemDXE2W32() { ReplayPredefinedTable(PredefinedTableDXE2W32); }

}  // namespace vordin
