#include "predefined/PDefD10W.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD10W;

void DeclareSystemD10W() { ReplayPredefinedTable(PredefinedTableD10W); }

}  // namespace vordin
