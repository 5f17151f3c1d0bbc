// Queries over routine elements.
#pragma once

#include "PCodElem.h"

namespace vordin {

// A routine or module block.
inline bool IsSubProg(const TAbsElement* element) { return ElementIs<TAbsSubProg>(element); }
// Declared virtual or dynamic.
bool IsVirtualOrDynamic(const TAbsElement* element);
// With overriding set: declared override; otherwise IsVirtualOrDynamic.
bool MatchesVirtualKind(const TAbsElement* element, bool overriding);
// n arguments fit the routine's parameters without and with default values, or the routine is
// overloaded. An element that is no routine restricts no count.
bool ArgumentCountFits(const TAbsElement* routine, int n);

}  // namespace vordin
