#include "predefined/PDefD14W.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD14W;

void DeclareSystemD14W() { ReplayPredefinedTable(PredefinedTableD14W); }

}  // namespace vordin
