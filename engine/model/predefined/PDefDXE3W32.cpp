/*
 * Hands the 32-bit Delphi XE3 table to the shared replay loop.
 */
#include "predefined/PDefDXE3W32.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXE3W32;

void DeclareSystemDXE3W32() { ReplayPredefinedTable(PredefinedTableDXE3W32); }

}  // namespace vordin
