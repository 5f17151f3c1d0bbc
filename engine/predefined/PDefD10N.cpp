#include "engine/predefined/PDefD10N.h"

#include "engine/predefined/PDefTable.h"

namespace vordin {

extern const TPredefinedTable PredefinedTableD10N;

void DeclareSystemD10N() { ReplayPredefinedTable(PredefinedTableD10N); }

}  // namespace vordin
