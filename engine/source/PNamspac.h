// Candidate names of a unit: default namespace, unit scopes, the name itself.
#pragma once

#include <string>
#include <string_view>

#include "support/StringList.h"

namespace vordin {

// The names of a run's modules; the run's module list answers them.
class IModuleNames {
public:
    // Case-insensitive; the first module of the name, -1 when no module has it.
    virtual int IndexOf(std::string_view name) const = 0;

protected:
    ~IModuleNames() = default;
};

class TNamespaceHandler {
public:
    TStringList UnitScopes;
    TStringList Candidates;
    std::string DefaultNamespace;

    // Candidates := default namespace + "." + name (unless a module already has that name), then each
    // unit scope + "." + name, then name itself. The namespace of the using unit's own heading is not
    // a candidate: the compilers never look there.
    void BuildCandidates(std::string_view name, const IModuleNames* modules);
};

// The text before the last "."; name itself when it holds none.
std::string NamespaceOf(std::string_view name);
bool HasDot(std::string_view name);
// Appends, for each non-empty ";" item, the text before "=" to names and the text after it to targets,
// both in lower case.
void SplitUnitAliases(std::string_view text, TStringList& names, TStringList& targets);

}  // namespace vordin
