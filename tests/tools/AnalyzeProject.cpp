#include "tests/tools/AnalyzeProject.h"

#include <exception>
#include <vector>

#include "app/ZManager.h"
#include "engine/PSrcMod.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "reports/ZRptCat.h"
#include "support/BFile.h"
#include "support/GThread.h"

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
        const TSourceModuleList* modules = CodeHandler->Modules.get();
        for (int m = 0; modules && m < modules->Count(); ++m) {
            if (!modules->HasSource(m)) continue;
            AddUses(modules->GetModuleName(m), "interface", modules->GetInterfaceUses(m),
                    modules->GetInterfaceUsesMarks(m));
            AddUses(modules->GetModuleName(m), "implementation", modules->GetImplementationUses(m),
                    modules->GetImplementationUsesMarks(m));
        }
        TProjectHandler::CollectModuleFiles();
    }

private:
    void AddUses(const std::string& module, const char* part, const TStringList& uses, const TDynPointerArray& marks) {
        for (int i = 0; i < uses.Count(); ++i) {
            const auto mark = i < marks.Count ? reinterpret_cast<TUsesMark>(marks[i]) : TUsesMark{0};
            UsesLines.push_back("USES\t" + module + "\t" + part + "\t" + uses[i] + "\t" + std::to_string(mark));
        }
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
        project.Run();
        for (const auto& line : project.UsesLines) out << line << "\n";
        const std::string& error = project.CodeHandler->ErrorText;
        if (!error.empty()) out << "ERROR\t" << error << "\n";
        out << "LINES\t" << ParsedLines.load() << "\n";
        out << "SECONDS\t" << project.CodeHandler->ElapsedText << "\n";
        if (!project.Options.Options.MultipleReportFiles) {
            out << "REPORT\t" << project.GetReportFilePath() << "\n";
        } else {
            const std::string folder = project.GetReportFolder() + "/";
            const std::string ext = ReportFileExtension(project.Options.Options.ReportFormat, true);
            if (project.ParseClean) out << "REPORT\t" << folder << ReportTitle(rkUses) << ext << "\n";
            out << "REPORT\t" << folder << ReportTitle(rkStatus) << ext << "\n";
        }
        return error.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        out << "ERROR\t" << e.what() << "\n";
    } catch (...) {
        out << "ERROR\tUnknown exception\n";
    }
    return 2;
}

}  // namespace vordin
