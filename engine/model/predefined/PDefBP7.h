// Predefined identifiers of Borland Pascal 7 (target 0).
#pragma once

namespace vordin {

void DeclareSystemBP7();

}  // namespace vordin
