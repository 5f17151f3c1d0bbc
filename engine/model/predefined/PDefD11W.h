// Predefined identifiers of Delphi 2007 for Win32 (target 13).
#pragma once

namespace vordin {

void DeclareSystemD11W();

}  // namespace vordin
