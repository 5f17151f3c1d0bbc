#include "predefined/PDefD4.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD4;

void DeclareSystemD4() { ReplayPredefinedTable(PredefinedTableD4); }

}  // namespace vordin
