// Predefined identifiers of Delphi 2009 (target 15).
#pragma once

namespace vordin {

void DeclareSystemD12W();

}  // namespace vordin
