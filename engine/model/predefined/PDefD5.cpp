#include "predefined/PDefD5.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD5;

void DeclareSystemD5() { ReplayPredefinedTable(PredefinedTableD5); }

}  // namespace vordin
