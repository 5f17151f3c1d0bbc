#include "tests/tools/AnalyzeProject.h"

#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/ZManager.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "settings/ZAppOpt.h"
#include "support/BFile.h"
#include "support/GErrors.h"
#include "support/GThread.h"
#include "tests/tools/AnalyzeRun.h"

namespace vordin {

namespace {

// Keeps the uses entries of a clean parse before the run's data is released.
class TDriverProject : public TProjectHandler {
public:
    using TProjectHandler::TProjectHandler;

    std::vector<std::string> UsesLines;

    void CollectModuleFiles() override {
        UsesLines.clear();
        tools::AddRunUsesLines(*CodeHandler, UsesLines);
        TProjectHandler::CollectModuleFiles();
    }
};

// A "REPORT" line for each file whose last save in the run wrote it.
void WriteWrittenReports(const TProjectHandler& project, std::ostream& out) {
    for (const TWrittenReport& report : project.LastRunReports) out << "REPORT\t" << report.Path << "\n";
}

}  // namespace

int RunProjectMode(const std::string& vdp, std::ostream& out) {
    TPathKind kind = TPathKind::pkNone;
    const std::string found = vdp.empty() ? std::string() : FindPathNoCase(NormalizePath(vdp), &kind);
    if (kind != TPathKind::pkFile) {
        out << tools::ErrorLine("Cannot find " + vdp);
        return 2;
    }
    // An empty "ReportDir" is the per-user report folder, as in the window; the folder is made only
    // when the reports go there.
    InitSettingsFolders(false);
    // The defaults of the per-user settings, without saving the project after the run.
    TZebAppOptionsHandler app(TSettingsFolders{}, TScreenSize{});
    app.SetDefaults(true);
    app.Options.AutoSave = false;
    StopRequested = false;
    std::unique_ptr<TDriverProject> project;
    try {
        project = std::make_unique<TDriverProject>(MakeAbsolutePath(found), &app, TShellStatusEvent{},
                                                   TShellProgressEvent{}, true);
        const auto start = std::chrono::steady_clock::now();
        project->Run();
        tools::TAnalyzeResult result;
        result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.UsesLines = std::move(project->UsesLines);
        result.Error = project->CodeHandler->ErrorText;
        result.Lines = ParsedLines.load();
        out << tools::ResultText(result);
        WriteWrittenReports(*project, out);
        return result.Error.empty() ? 0 : 1;
    } catch (const std::bad_alloc&) {
        // A failed run (its lines, when they found no memory, are not printed).
        out << "ERROR\t" << OutOfMemoryText << "\n";
        if (project) WriteWrittenReports(*project, out);
        return 1;
    } catch (const std::exception& e) {
        // A project file with more than one bad value gives an error of a line each.
        out << tools::ErrorLine(e.what());
    } catch (...) {
        out << "ERROR\tUnknown exception\n";
    }
    // A run that raised may still have written a report.
    if (project) WriteWrittenReports(*project, out);
    return 2;
}

}  // namespace vordin
