// The Uses report: per module the usage of every unit of its uses clauses, the project file compared
// with the units used, the references between units, the optimal uses list, the initialization order
// and the mutual unit references.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/ZAbsRpt.h"
#include "support/StringList.h"

namespace vordin {

class TAbsElement;
class TPascalElements;
class TSourceModuleList;
class TUsesListWalk;

class TUsesReport : public TAbsCodeReport {
public:
    explicit TUsesReport(const TReportArgs& args);

    // The module elements in report scope by name (sorted, no duplicates); filled while the body is written.
    TStringList ReportedModules;
    std::int32_t UsageHits = 0;
    std::int32_t ProjectNotUsedHits = 0;
    std::int32_t NotInProjectHits = 0;
    std::int32_t MutualHits = 0;

    void WriteBody() override;
    void GetIndexLines(TStringList& lines) override;
    // The title of sections 1 to 7; empty for any other number.
    std::string GetSectionTitle(int section) override;

    // A reported module with an initialization section names the unit in one of its uses clauses.
    bool IsUsedByUnitWithInit(std::string_view name) const;

    // Sections 1 to 3.
    void WriteUsage();
    // Sections 4 to 7.
    void WriteReferences();
    void WriteOptimalUsesList();
    void WriteInitializationOrder();
    void WriteMutualReferences();

private:
    friend class TUsesListWalk;

    const TSourceModuleList* Modules() const;
    const TStringList* ParseOrder() const;
    const TPascalElements* ContextTable(int slot) const;
    // The element's module index when it has a source location inside the run's module list, else -1.
    int ReportedModuleIndex(const TAbsElement* element) const;
    // The code 0..5 of the initialization suffix of the entries naming module m.
    int InitializationCode(int m) const;
    // The element's module has an initialization section.
    bool HasInitialization(const TAbsElement* element) const;
    bool IsUsedByInheritedForm(int ownerIndex, int m) const;
    // One names block of section 4.
    void WriteReferenceBlock(const std::string& heading, const std::string& moduleName, std::string_view elementName,
                             const TStringList& names);

    // Answers kept while the body is written; the run's tables do not change meanwhile.
    struct TCaches {
        std::vector<bool> InitModules;
        std::vector<int> InitCodes;
        TStringList UsedByInit;
        bool UsedByInitBuilt = false;
    };
    mutable std::unique_ptr<TCaches> FCaches;
};

}  // namespace vordin
