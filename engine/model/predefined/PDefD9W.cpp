/*
 * Hands the Delphi 2005 Win32 table to the shared replay loop.
 */
#include "predefined/PDefD9W.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD9W;

void DeclareSystemD9W() { ReplayPredefinedTable(PredefinedTableD9W); }

}  // namespace vordin
