// Predefined identifiers of Delphi XE (target 17).
#pragma once

namespace vordin {

void DeclareSystemDXEW();

}  // namespace vordin
