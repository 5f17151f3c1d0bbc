#include "predefined/PDefD11N.h"

#include "predefined/PDefTable.h"

namespace vordin {

// Delphi 2007 for .NET declares exactly the rows of Delphi 2006 for .NET.
extern const TPredefinedTable PredefinedTableD10N;

void DeclareSystemD11N() { ReplayPredefinedTable(PredefinedTableD10N); }

}  // namespace vordin
