#include "predefined/PDefD10N.h"

#include "predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD10N;

void DeclareSystemD10N() { ReplayPredefinedTable(PredefinedTableD10N); }

}  // namespace vordin
