/*
 * Hands the 64-bit Delphi XE3 table to the shared replay loop.
 */
#include "predefined/PDefDXE3W64.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXE3W64;

void DeclareSystemDXE3W64() { ReplayPredefinedTable(PredefinedTableDXE3W64); }

}  // namespace vordin
