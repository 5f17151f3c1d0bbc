// Predefined identifiers of Delphi 8 and Delphi 2005 for .NET (targets 8 and 10).
#pragma once

namespace vordin {

void DeclareSystemD8();

}  // namespace vordin
