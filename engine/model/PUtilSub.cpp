#include "PUtilSub.h"

namespace vordin {

bool IsVirtualOrDynamic(const TAbsElement* element) {
    return element != nullptr && (element->HasDirective(drVirtual) || element->HasDirective(drDynamic));
}

bool MatchesVirtualKind(const TAbsElement* element, bool overriding) {
    if (overriding) return element != nullptr && element->HasDirective(drOverride);
    return IsVirtualOrDynamic(element);
}

bool ArgumentCountFits(const TAbsElement* routine, int n) {
    const auto* subProg = ElementAs<TAbsSubProg>(routine);
    if (subProg == nullptr || subProg->HasDirective(drOverload)) return true;
    // The defaults are read only for fewer arguments than parameters.
    const int all = subProg->GetParamCount();
    return n >= all ? n == all : n >= subProg->GetRequiredParamCount();
}

}  // namespace vordin
