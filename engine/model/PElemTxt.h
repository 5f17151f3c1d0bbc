// Description texts of elements: kinds, scopes, parameter and type kinds, display names.
#pragma once

#include <string>

#include "PCodElem.h"

namespace vordin {

std::string ScopeText(int scope);
std::string ParamKindText(int paramKind);
std::string TypeKindText(int typeKind);
// Kind of the element in words, for most kinds with ", " and its scope; empty for other classes.
std::string ElementKindText(const TAbsElement* element);
// Name, with "<" generic arity ">" for a generic element.
std::string ElementDisplayName(const TAbsElement* element);
// Name with " = " type of a type, or " : " type of a constant or variable-like element.
std::string VariableDisplayText(const TAbsElement* element);

}  // namespace vordin
