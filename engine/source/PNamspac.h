// Candidate names of a unit: default namespace, namespace of a dotted unit heading, unit scopes.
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

    // Candidates := default namespace + "." + name and unitNamespace + "." + name (each unless a
    // module already has that name), then each unit scope + "." + name, then name itself.
    // unitNamespace is the namespace of the dotted heading of the unit whose uses clause names the
    // unit: it holds for that unit's own uses entries only.
    void BuildCandidates(std::string_view name, std::string_view unitNamespace, const IModuleNames* modules);
};

// The text before the last "."; name itself when it holds none.
std::string NamespaceOf(std::string_view name);
bool HasDot(std::string_view name);
// Appends, for each non-empty ";" item, the text before "=" to names and the text after it to targets,
// both in lower case.
void SplitUnitAliases(std::string_view text, TStringList& names, TStringList& targets);

}  // namespace vordin
