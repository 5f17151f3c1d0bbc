#include "predefined/PDefD3.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD3;

void DeclareSystemD3() { ReplayPredefinedTable(PredefinedTableD3); }

}  // namespace vordin
