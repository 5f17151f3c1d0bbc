// Predefined identifiers of Delphi XE2 for OS X (target 20).
#pragma once

namespace vordin {

void DeclareSystemDXE2OSX();

}  // namespace vordin
