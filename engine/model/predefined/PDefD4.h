// Predefined identifiers of Delphi 4 (target 4).
#pragma once

namespace vordin {

void DeclareSystemD4();

}  // namespace vordin
