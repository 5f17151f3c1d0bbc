// The Pascal code parser: dispatch of the section loop by reserved word, module headings and module
// blocks. Declarations, statements and name resolution plug into ParseSection's handlers.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/PBasPars.h"
#include "engine/PCodElem.h"
#include "engine/keywords/PKeyCodes.h"
#include "support/StringList.h"

namespace vordin {

class TAbsElement;

class TCodeParser : public TBaseCodeParser {
public:
    TCodeParser(std::string_view moduleName, TProgressEvent onProgress, TNamespaceHandler* namespaces,
                const TParseContext& context, TTargetVersion target, TDynPointerArray* implementationMarks,
                TDynPointerArray* interfaceMarks, TStringList* implementationNames, TStringList* interfaceNames,
                TStringList* implementationUses, TStringList* interfaceUses, const TStringList* aliasTargets,
                const TStringList* aliasNames, TSourceModuleList* modules);

    std::int32_t Visibility = viDefault;
    TAbsElement* LastResolved = nullptr;
    bool ClassMember = false;
    // Reserved-word code of the word a handler classified last.
    std::int32_t Keyword = kwNone;
    bool ReportDetails = false;
    // 1 declaration section, 2 routine heading, 3 statements, 0 between sections.
    std::int32_t ContextCode = 0;
    // Name -> element of the declaration being parsed.
    TStringList DeclaredNames;
    TAbsElement* LastVariable = nullptr;

    void ParseSection() override;

    void ParseProgramHeading();
    void ParseLibraryHeading();
    void ParseUnitHeading();
    // Opens the main, initialization or finalization block as a routine frame.
    void OpenModuleBlock(int blockKind);

    void SetReportDetails(bool on) { ReportDetails = on; }
    void SetDirective(TAbsElement* element, int bit);
    void SetDirectiveOnNames(int bit);

    // Stand-ins until the declaration and statement parsers exist: each steps over its construct
    // and leaves the token that ends it current.
    // Hint directives after a name; sets their bits on element (on DeclaredNames when null).
    void ParseHints(TAbsElement* element);
    // Statements of a block up to its "end" (or, for an initialization block, "finalization").
    void ParseStatementList();
    // A routine heading and, outside the interface, its local declarations and body.
    void ParseRoutineDeclaration();
    // A type section up to the strict reserved word after its last declaration.
    void ParseTypeSection();

protected:
    // Name resolution drops what it cached about the module's scopes.
    void ClearFinderCache() {}

private:
    // Steps over a routine heading to its ";" and its directives; true when a body follows.
    bool SkipRoutineHeading();
    // Steps over begin ... end (or asm ... end); "end" stays current.
    void SkipBlock();
    // The type opened by the current class, object, record or interface word is complete here
    // ("class;", "class of", "class(TBase);").
    bool ShortTypeFollows();
};

}  // namespace vordin
