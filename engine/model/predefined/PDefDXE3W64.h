// Predefined identifiers of Delphi XE3 for 64-bit Windows (target 22).
#pragma once

namespace vordin {

void DeclareSystemDXE3W64();

}  // namespace vordin
