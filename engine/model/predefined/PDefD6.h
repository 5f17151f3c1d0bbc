// Predefined identifiers of Delphi 6 (target 6).
#pragma once

namespace vordin {

void DeclareSystemD6();

}  // namespace vordin
