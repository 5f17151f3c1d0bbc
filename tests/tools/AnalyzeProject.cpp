#include "tests/tools/AnalyzeProject.h"

#include <chrono>
#include <exception>

#include "app/ZManager.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "reports/ZRptCat.h"
#include "support/BFile.h"
#include "support/GThread.h"
#include "tests/tools/AnalyzeRun.h"

namespace vordin {

namespace {

// Keeps the uses entries of a clean parse before the run's data is released.
class TDriverProject : public TProjectHandler {
public:
    using TProjectHandler::TProjectHandler;

    std::vector<std::string> UsesLines;
    bool ParseClean = false;

    void CollectModuleFiles() override {
        ParseClean = true;
        UsesLines.clear();
        tools::AddRunUsesLines(*CodeHandler, UsesLines);
        TProjectHandler::CollectModuleFiles();
    }
};

}  // namespace

int RunProjectMode(const std::string& vdp, std::ostream& out) {
    TPathKind kind = TPathKind::pkNone;
    const std::string found = vdp.empty() ? std::string() : FindPathNoCase(NormalizePath(vdp), &kind);
    if (kind != TPathKind::pkFile) {
        out << "ERROR\tCannot find " << vdp << "\n";
        return 2;
    }
    // The defaults of the per-user settings, without saving the project after the run.
    TZebAppOptionsHandler app(TSettingsFolders{}, TScreenSize{});
    app.SetDefaults(true);
    app.Options.AutoSave = false;
    StopRequested = false;
    try {
        TDriverProject project(MakeAbsolutePath(found), &app, TShellStatusEvent{}, TShellProgressEvent{}, true);
        const auto start = std::chrono::steady_clock::now();
        project.Run();
        tools::TAnalyzeResult result;
        result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.UsesLines = std::move(project.UsesLines);
        result.Error = project.CodeHandler->ErrorText;
        result.Lines = ParsedLines.load();
        out << tools::ResultText(result);
        if (!project.Options.Options.MultipleReportFiles) {
            out << "REPORT\t" << project.GetReportFilePath() << "\n";
        } else {
            const std::string folder = project.GetReportFolder() + "/";
            const std::string ext = ReportFileExtension(project.Options.Options.ReportFormat, true);
            if (project.ParseClean) out << "REPORT\t" << folder << ReportTitle(rkUses) << ext << "\n";
            out << "REPORT\t" << folder << ReportTitle(rkStatus) << ext << "\n";
        }
        return result.Error.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        out << "ERROR\t" << e.what() << "\n";
    } catch (...) {
        out << "ERROR\tUnknown exception\n";
    }
    return 2;
}

}  // namespace vordin
