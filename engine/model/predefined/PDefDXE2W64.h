// Predefined identifiers of Delphi XE2 for 64-bit Windows (target 19).
#pragma once

namespace vordin {

void DeclareSystemDXE2W64();

}  // namespace vordin
