// Predefined identifiers of Delphi 2010 (target 16).
#pragma once

namespace vordin {

void DeclareSystemD14W();

}  // namespace vordin
