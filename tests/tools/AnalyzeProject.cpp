#include "tests/tools/AnalyzeProject.h"

#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "app/ZManager.h"
#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "reports/ZRptCat.h"
#include "settings/ZAppOpt.h"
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

    void CollectModuleFiles() override {
        UsesLines.clear();
        tools::AddRunUsesLines(*CodeHandler, UsesLines);
        TProjectHandler::CollectModuleFiles();
    }
};

// The report files a run may write, each with its stamp before the run (none when it did not exist).
class TReportFiles {
public:
    explicit TReportFiles(const TProjectHandler& project) {
        const TProjectOptions& o = project.Options.Options;
        if (!o.MultipleReportFiles) {
            Add(project.GetReportFilePath());
        } else {
            const std::string folder = project.GetReportFolder() + "/";
            const std::string ext = ReportFileExtension(o.ReportFormat, true);
            Add(folder + ReportTitle(rkUses) + ext);
            Add(folder + ReportTitle(rkStatus) + ext);
        }
    }
    // A "REPORT" line for each file the run wrote: every report file is saved under a new stamp.
    void WriteWritten(std::ostream& out) const {
        for (const TFile& f : Files) {
            TFileStamp now;
            if (ReadFileStamp(NormalizePath(f.Path), now) && !(f.Existed && now == f.Before))
                out << "REPORT\t" << f.Path << "\n";
        }
    }

private:
    struct TFile {
        std::string Path;
        bool Existed = false;
        TFileStamp Before;
    };
    std::vector<TFile> Files;

    void Add(const std::string& path) {
        TFile& f = Files.emplace_back(TFile{path, false, {}});
        f.Existed = ReadFileStamp(NormalizePath(path), f.Before);
    }
};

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
    try {
        TDriverProject project(MakeAbsolutePath(found), &app, TShellStatusEvent{}, TShellProgressEvent{}, true);
        const TReportFiles reports(project);
        const auto start = std::chrono::steady_clock::now();
        project.Run();
        tools::TAnalyzeResult result;
        result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.UsesLines = std::move(project.UsesLines);
        result.Error = project.CodeHandler->ErrorText;
        result.Lines = ParsedLines.load();
        out << tools::ResultText(result);
        reports.WriteWritten(out);
        return result.Error.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        // A project file with more than one bad value gives an error of a line each.
        out << tools::ErrorLine(e.what());
    } catch (...) {
        out << "ERROR\tUnknown exception\n";
    }
    return 2;
}

}  // namespace vordin
