// What a report reads from the project that has it built.
#pragma once

#include <cstdint>
#include <string>

#include "support/BUtils.h"
#include "support/StringList.h"

namespace vordin {

class TParseContext;
class TProjectOptionsHandler;
class TSourceModuleList;

// The run's data as the reports see it, read only. Lists and tables are nullptr when the run left none.
struct TReportRunView {
    const TSourceModuleList* Modules = nullptr;
    // Module names in the order they were parsed; objects are module indexes.
    const TStringList* ParseOrder = nullptr;
    // The run's symbol tables.
    const TParseContext* Context = nullptr;
    // The message that ended the run; empty after a run without error.
    std::string ErrorText;
    TTargetVersion Target = 21;
    // Lines parsed, the parse time ("1.25") and the rate text (empty when unknown).
    std::int64_t LinesParsed = 0;
    std::string ElapsedText;
    std::string RateText;
    // The paths, names and switches the run used.
    const TStringList* EnvVariables = nullptr;
    std::string SearchFolders;
    const TStringList* ExcludedSearchFolders = nullptr;
    std::string ExcludedFiles;
    std::string UnitAliases;
    std::string Defines;
    const TStringList* Switches = nullptr;
};

class IReportOwner {
public:
    virtual ~IReportOwner() = default;
    // The project file (".vdp"); empty for a project never saved.
    virtual const std::string& ProjectFileName() const = 0;
    virtual const TReportRunView& RunView() const = 0;
    // The project's settings; reports store their hit counts there.
    virtual TProjectOptionsHandler& OptionsHandler() = 0;
    // The titles of the reports planned for this build.
    virtual const TStringList& ReportTitleList() const = 0;
    // The time of the last report build: seconds and " seconds"; empty before the first.
    virtual const std::string& ReportTime() const = 0;
};

}  // namespace vordin
