#include "predefined/PDefBP7.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableBP7;

void DeclareSystemBP7() { ReplayPredefinedTable(PredefinedTableBP7); }

}  // namespace vordin
