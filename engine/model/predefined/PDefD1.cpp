#include "predefined/PDefD1.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD1;

void DeclareSystemD1() { ReplayPredefinedTable(PredefinedTableD1); }

}  // namespace vordin
