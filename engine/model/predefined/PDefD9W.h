// Predefined identifiers of Delphi 2005 for Win32 (target 9).
#pragma once

namespace vordin {

void DeclareSystemD9W();

}  // namespace vordin
