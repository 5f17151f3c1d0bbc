// Predefined identifiers of Delphi XE3 for OS X (target 23).
#pragma once

namespace vordin {

void DeclareSystemDXE3OSX();

}  // namespace vordin
