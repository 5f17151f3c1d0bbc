// Predefined identifiers of Delphi 7 (target 7).
#pragma once

namespace vordin {

void DeclareSystemD7();

}  // namespace vordin
