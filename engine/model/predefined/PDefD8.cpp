/*
 * Replays the Delphi 8 table through the shared loop.
 */
#include "predefined/PDefD8.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD8;

void DeclareSystemD8() { ReplayPredefinedTable(PredefinedTableD8); }

}  // namespace vordin
