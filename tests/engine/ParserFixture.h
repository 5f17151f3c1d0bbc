// Parses fixture modules held in memory: builds the run's module list, scans each module's text and
// runs the parser's passes on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PCodDir.h"
#include "PCodPars.h"
#include "PNamspac.h"
#include "PPasElem.h"
#include "PPreDef.h"
#include "PSrcMod.h"
#include "engine/keywords/PKeyword.h"
#include "support/GErrors.h"

namespace vordin::test {

// A unit's text from its parts, with long strings, as the compilers default to.
inline std::string LongStringUnit(std::string_view name, std::string_view interfacePart,
                                  std::string_view implementationPart) {
    return "{$H+}unit " + std::string(name) + ";\r\ninterface\r\n" + std::string(interfacePart) +
           "\r\nimplementation\r\n" + std::string(implementationPart) + "\r\nend.\r\n";
}

enum class TModuleFile { Unit, Project, Package };

struct TParserFixture {
    // ifExpressions: the $IF expressions the project takes as true.
    explicit TParserFixture(TTargetVersion target = 21, std::string_view ifExpressions = "")
        : Handler("", {}, ifExpressions, target), Target(target) {
        SetKeywordTarget(target);
        CreateParseContext(Context);
        Run.Modules = &Modules;
        Run.Context = &Context;
        Run.DirectiveHandler = &Handler;
        Run.NamespaceHandler = &Namespaces;
        Run.AliasNames = &AliasNames;
        Run.AliasTargets = &AliasTargets;
        Run.Target = target;
        UsesInUnitNames.Clear();
        UsesInFileNames.Clear();
        // No predefined identifiers are loaded: TObject of an earlier run would be a reused pool element.
        ClearWellKnownElements();
    }
    ~TParserFixture() {
        for (int i = 0; i < Modules.Count(); ++i) Modules.GetModule(i)->FreeParser();
        Modules.FreeModules();
        FreeParseContext(Context);
    }

    // Adds a module with its text, scanned, and its parser.
    TSourceModule& Add(std::string_view name, std::string_view text, TModuleFile kind = TModuleFile::Unit) {
        auto* m = new TSourceModule(Modules.Count() == 0 ? 0 : 1, name, "", "", kind == TModuleFile::Package,
                                    kind == TModuleFile::Project, Run);
        m->Files.Add(name);
        m->FileData1.Append(nullptr);
        m->FileData2.Append(nullptr);
        m->FileCount = 1;
        m->HasSource = true;
        m->SourceLines.LoadFromText(text);
        Handler.Reset();
        m->SourceLines.Scan();
        m->Parser = std::make_shared<TCodeParser>(
            name, [this](std::int32_t current, std::int32_t add) { Progress.emplace_back(current, add); },
            &Namespaces, Context, Target, &m->ImplementationUsesMarks, &m->InterfaceUsesMarks,
            &m->ImplementationUsesNames, &m->InterfaceUsesNames, &m->ImplementationUses, &m->InterfaceUses,
            &AliasTargets, &AliasNames, &Modules);
        return *m;
    }

    // Adds a unit whose source is not found: entries of its name name it, and it declares nothing.
    void AddWithoutSource(std::string_view name) { new TSourceModule(1, name, "", "", false, false, Run); }

    // The passes in the order a module runs them: header pass(es), interface, implementation.
    void Parse(TSourceModule& m, TModuleFile kind = TModuleFile::Unit) {
        ReadHeaders(m, kind);
        ParseBody(m, kind);
    }

    void ReadHeaders(TSourceModule& m, TModuleFile kind = TModuleFile::Unit) {
        const bool project = kind == TModuleFile::Project, package = kind == TModuleFile::Package;
        std::string text;
        m.SourceLines.SaveToText(text);
        TCodeParser& p = *m.Parser;
        p.ReadUsesClauses(text, m.ModuleIndex, true, package, project);
        if (kind == TModuleFile::Unit) p.ReadUsesClauses(text, m.ModuleIndex, false, false, false);
    }

    void ParseBody(TSourceModule& m, TModuleFile kind = TModuleFile::Unit) {
        const bool project = kind == TModuleFile::Project, package = kind == TModuleFile::Package;
        std::string text;
        m.SourceLines.SaveToText(text);
        TCodeParser& p = *m.Parser;
        p.ConditionNames = m.SourceLines.ConditionNames();
        p.ParseInterface(text, m.ModuleIndex, package, project);
        if (kind == TModuleFile::Unit) {
            p.ParseImplementation(text, m.ModuleIndex);
            m.ImplementationLine = p.ImplementationLine;
        }
    }

    TSourceModule& AddAndParse(std::string_view name, std::string_view text, TModuleFile kind = TModuleFile::Unit) {
        TSourceModule& m = Add(name, text, kind);
        Parse(m, kind);
        return m;
    }

    // Adds the modules (the first may be a project file), reads their uses clauses and parses them
    // in dependency order: a module after the modules of its uses clauses (in order of the list
    // where the clauses form a cycle).
    std::vector<TSourceModule*> ParseModules(const std::vector<std::pair<std::string_view, std::string_view>>& modules,
                                             TModuleFile firstKind = TModuleFile::Unit) {
        std::vector<TSourceModule*> added;
        std::vector<TModuleFile> kinds;
        for (std::size_t i = 0; i < modules.size(); ++i) {
            kinds.push_back(i == 0 ? firstKind : TModuleFile::Unit);
            added.push_back(&Add(modules[i].first, modules[i].second, kinds.back()));
        }
        for (std::size_t i = 0; i < added.size(); ++i) ReadHeaders(*added[i], kinds[i]);
        std::vector<bool> parsed(added.size(), false);
        auto ready = [&](std::size_t i) {
            for (const TStringList* uses : {&added[i]->InterfaceUses, &added[i]->ImplementationUses})
                for (int u = 0; u < uses->Count(); ++u)
                    for (std::size_t j = 0; j < added.size(); ++j)
                        if (!parsed[j] && j != i && FastSameText(added[j]->Name, (*uses)[u])) return false;
            return true;
        };
        for (std::size_t n = 0; n < added.size(); ++n) {
            std::size_t next = added.size();
            for (std::size_t i = 0; i < added.size() && next == added.size(); ++i)
                if (!parsed[i] && ready(i)) next = i;
            for (std::size_t i = 0; i < added.size() && next == added.size(); ++i)
                if (!parsed[i]) next = i;
            ParseBody(*added[next], kinds[next]);
            parsed[next] = true;
        }
        return added;
    }

    // The mark of a uses entry by its unit name; -1 when the list has no such entry.
    static TUsesMark Mark(const TSourceModule& m, std::string_view unit, bool implementation = false) {
        const TStringList& uses = implementation ? m.ImplementationUses : m.InterfaceUses;
        const TDynPointerArray& marks = implementation ? m.ImplementationUsesMarks : m.InterfaceUsesMarks;
        for (int i = 0; i < uses.Count() && i < marks.Count; ++i)
            if (FastSameText(uses[i], unit)) return reinterpret_cast<TUsesMark>(marks[i]);
        return -1;
    }

    // The message of the error that parsing raises; "no error" when none.
    std::string ParseError(std::string_view name, std::string_view text, TModuleFile kind = TModuleFile::Unit) {
        try {
            AddAndParse(name, text, kind);
        } catch (const EOwnHandledError& e) {
            return e.what();
        }
        return "no error";
    }

    TDirectiveHandler Handler;
    TTargetVersion Target;
    TNamespaceHandler Namespaces;
    TSourceModuleList Modules;
    TParseContext Context;
    TModuleRunData Run;
    TStringList AliasNames;
    TStringList AliasTargets;
    std::vector<std::pair<int, int>> Progress;
};

// A fixture with the System unit of its target, whose published types overload resolution compares.
struct TSystemFixture : TParserFixture {
    explicit TSystemFixture(TTargetVersion target = 21) : TParserFixture(target) { LoadPredefined(Context, Target); }
    ~TSystemFixture() { ClearWellKnownElements(); }
};

// The number of a syntax error message; 0 for another text.
inline int SyntaxErrorNumber(const std::string& message) {
    const std::string prefix = "Syntax error type #";
    if (message.rfind(prefix, 0) != 0) return 0;
    return std::stoi(message.substr(prefix.size()));
}

}  // namespace vordin::test
