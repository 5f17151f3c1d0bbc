#include "predefined/PDefD12W.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD12W;

void DeclareSystemD12W() { ReplayPredefinedTable(PredefinedTableD12W); }

}  // namespace vordin
