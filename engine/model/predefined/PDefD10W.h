// Predefined identifiers of Delphi 2006 for Win32 (target 11).
#pragma once

namespace vordin {

void DeclareSystemD10W();

}  // namespace vordin
