#include "engine/predefined/PDefDXEW.h"

#include "engine/predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableDXEW;

void DeclareSystemDXEW() { ReplayPredefinedTable(PredefinedTableDXEW); }

}  // namespace vordin
