// Predefined identifiers of Delphi 5 (target 5).
#pragma once

namespace vordin {

void DeclareSystemD5();

}  // namespace vordin
