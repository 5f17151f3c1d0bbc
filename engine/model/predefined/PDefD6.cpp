#include "predefined/PDefD6.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD6;

void DeclareSystemD6() { ReplayPredefinedTable(PredefinedTableD6); }

}  // namespace vordin
