// Parses fixture modules held in memory: builds the run's module list, scans each module's text and
// runs the parser's passes on it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/PCodDir.h"
#include "engine/PCodPars.h"
#include "engine/PNamspac.h"
#include "engine/PPasElem.h"
#include "engine/PSrcMod.h"
#include "engine/keywords/PKeyword.h"
#include "support/GErrors.h"

namespace vordin::test {

enum class TModuleFile { Unit, Project, Package };

struct TParserFixture {
    explicit TParserFixture(TTargetVersion target = 21) : Handler("", {}, "", target), Target(target) {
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

    // The passes in the order a module runs them: header pass(es), interface, implementation.
    void Parse(TSourceModule& m, TModuleFile kind = TModuleFile::Unit) {
        const bool project = kind == TModuleFile::Project, package = kind == TModuleFile::Package;
        std::string text;
        m.SourceLines.SaveToText(text);
        TCodeParser& p = *m.Parser;
        p.ReadUsesClauses(text, m.ModuleIndex, true, package, project);
        if (kind == TModuleFile::Unit) p.ReadUsesClauses(text, m.ModuleIndex, false, false, false);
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

// The number of a syntax error message; 0 for another text.
inline int SyntaxErrorNumber(const std::string& message) {
    const std::string prefix = "Syntax error type #";
    if (message.rfind(prefix, 0) != 0) return 0;
    return std::stoi(message.substr(prefix.size()));
}

}  // namespace vordin::test
