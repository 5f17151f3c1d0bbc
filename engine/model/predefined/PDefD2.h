// Predefined identifiers of Delphi 2 (target 2).
#pragma once

namespace vordin {

void DeclareSystemD2();

}  // namespace vordin
