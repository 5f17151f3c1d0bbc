#include "predefined/PDefD11W.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD11W;

void DeclareSystemD11W() { ReplayPredefinedTable(PredefinedTableD11W); }

}  // namespace vordin
