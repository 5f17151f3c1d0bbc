#include "predefined/PDefD2.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD2;

void DeclareSystemD2() { ReplayPredefinedTable(PredefinedTableD2); }

}  // namespace vordin
