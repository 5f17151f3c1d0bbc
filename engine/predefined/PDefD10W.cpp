#include "engine/predefined/PDefD10W.h"

#include "engine/predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD10W;

void DeclareSystemD10W() { ReplayPredefinedTable(PredefinedTableD10W); }

}  // namespace vordin
