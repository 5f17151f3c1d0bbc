// Predefined identifiers of Delphi XE2 for 32-bit Windows (target 18).
#pragma once

namespace vordin {

void DeclareSystemDXE2W32();

}  // namespace vordin
