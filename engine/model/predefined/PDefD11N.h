// Predefined identifiers of Delphi 2007 for .NET (target 14).
#pragma once

namespace vordin {

void DeclareSystemD11N();

}  // namespace vordin
