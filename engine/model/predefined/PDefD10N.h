// Predefined identifiers of Delphi 2006 for .NET (target 12).
#pragma once

namespace vordin {

void DeclareSystemD10N();

}  // namespace vordin
