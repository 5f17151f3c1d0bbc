// Predefined identifiers of Delphi 3 (target 3).
#pragma once

namespace vordin {

void DeclareSystemD3();

}  // namespace vordin
