// Predefined identifiers of Delphi 1 (target 1).
#pragma once

namespace vordin {

void DeclareSystemD1();

}  // namespace vordin
