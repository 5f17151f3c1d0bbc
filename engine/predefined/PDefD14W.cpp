#include "engine/predefined/PDefD14W.h"

#include "engine/predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD14W;

void DeclareSystemD14W() { ReplayPredefinedTable(PredefinedTableD14W); }

}  // namespace vordin
