// Predefined identifiers of Delphi XE3 for 32-bit Windows (target 21).
#pragma once

namespace vordin {

void DeclareSystemDXE3W32();

}  // namespace vordin
