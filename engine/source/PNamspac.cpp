#include "PNamspac.h"

#include "support/GString.h"

namespace vordin {

void TNamespaceHandler::BuildCandidates(std::string_view name, const IModuleNames* modules) {
    Candidates.Clear();
    if (!DefaultNamespace.empty()) {
        const std::string candidate = DefaultNamespace + "." + std::string(name);
        if (!modules || modules->IndexOf(candidate) < 0) Candidates.Add(candidate);
    }
    for (int i = 0; i < UnitScopes.Count(); ++i) Candidates.Add(UnitScopes[i] + "." + std::string(name));
    Candidates.Add(name);
}

std::string NamespaceOf(std::string_view name) {
    const auto dot = name.find_last_of('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool HasDot(std::string_view name) { return name.find('.') != std::string_view::npos; }

void SplitUnitAliases(std::string_view text, TStringList& names, TStringList& targets) {
    while (!text.empty()) {
        const auto semicolon = text.find(';');
        const std::string_view item = text.substr(0, semicolon);
        text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
        if (item.empty()) continue;
        const auto eq = item.find('=');
        names.Add(LowerCaseAscii(item.substr(0, eq)));
        targets.Add(eq == std::string_view::npos ? std::string() : LowerCaseAscii(item.substr(eq + 1)));
    }
}

}  // namespace vordin
