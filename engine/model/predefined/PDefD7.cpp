#include "predefined/PDefD7.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD7;

void DeclareSystemD7() { ReplayPredefinedTable(PredefinedTableD7); }

}  // namespace vordin
