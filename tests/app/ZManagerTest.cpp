#include "app/ZManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <new>
#include <stdexcept>
#include <thread>

#include "app/AppTestUtil.h"
#include "common/WriteFault.h"
#include "PCodElem.h"
#include "PPasElem.h"
#include "platform/FileIO.h"
#include "reports/ZRptCat.h"
#include "settings/ZCodOpt.h"

namespace vordin::test {
namespace {

const TReportFormat Formats[] = {rfText, rfHTML, rfXML};
const std::vector<std::string> FixtureModules = {"Main", "UCommon", "UDof", "UExtra", "UVendor"};

TEST(ProjectRun, StatusAndUsesReportsOfAFixtureProjectInEveryFormat) {
    TProjectFixture f;
    auto h = f.Open(f.Vdp);
    for (const TReportFormat format : Formats) {
        SCOPED_TRACE(format);
        h->Options.Options.ReportFormat = format;
        f.WindowTexts.clear();
        h->Run();
        const std::string ext = ReportFileExtension(format, true);
        const std::string status = f.ReportFile("Status" + ext);
        const std::string uses = f.ReportFile("Uses" + ext);
        EXPECT_TRUE(f.Errors.empty()) << f.Errors[0];
        ASSERT_TRUE(Exists(status));
        ASSERT_TRUE(Exists(uses));
        const std::string usesText = ReadText(uses);
        for (const auto& unit : FixtureModules) EXPECT_NE(usesText.find(unit), std::string::npos) << unit;
        EXPECT_EQ(f.WindowTexts, (std::vector<std::string>{"Done building"}));
        if (format == rfText) {
            const std::string golden = GoldenPath("Status.txt");
            const std::string text = f.Normalized(status);
            if (std::getenv("VORDIN_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
            EXPECT_EQ(text, ReadText(golden));
            // The Uses report of the real run: Main needs UCommon (its main block calls UCommonProc);
            // UExtra, UDof and UVendor are unnecessary, and so is UExtra's interface use of UCommon.
            const std::string usesGolden = GoldenPath("Uses.txt");
            const std::string usesNormalized = f.Normalized(uses);
            if (std::getenv("VORDIN_WRITE_GOLDEN")) std::ofstream(usesGolden, std::ios::binary) << usesNormalized;
            EXPECT_EQ(usesNormalized, ReadText(usesGolden));
            // The line count is the worker's own.
            EXPECT_NE(text.find("Parse speed:            " + std::to_string(ParsedLines.load()) + " lines in 0.00 seconds"),
                      std::string::npos);
        } else if (HaveXmllint()) {
            EXPECT_EQ(XmllintErrors(status, format == rfHTML), "");
            EXPECT_EQ(XmllintErrors(uses, format == rfHTML), "");
        }
    }
    // The reports were built on a worker, the Uses report before the Status report.
    EXPECT_EQ(f.Shell.StatusThreads.size(), 3U);
    for (const auto id : f.Shell.StatusThreads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_LT(f.Shell.Received.size(), 1000U);
    // Every unit was found in its folder: the project's search folders, the option file's search path
    // and the IDE's library path. The run's modules replaced the lists and were saved (AutoSave).
    EXPECT_EQ(h->ModuleNames.Texts(), FixtureModules);
    EXPECT_EQ(h->ModulePaths.Texts(),
              (std::vector<std::string>{f.Dir / "proj/src/Main.dpr", f.Dir / "lib/common/UCommon.pas",
                                        f.Dir / "lib/dof/UDof.pas", f.Dir / "lib/extra/UExtra.pas",
                                        f.Dir / "vendor/UVendor.pas"}));
    EXPECT_FALSE(h->Modified);
    EXPECT_NE(ReadText(f.Vdp).find("[Modules]\r\nModuleName1=Main\r\nModulePath1=" + f.Dir / "proj/src/Main.dpr"),
              std::string::npos);
    EXPECT_EQ(h->FreeLaterElements.Count, 0);
    EXPECT_EQ(h->CodeHandler->Modules, nullptr);  // the run's data is released
}

TEST(ProjectRun, ASecondRunInTheSameProcessWritesTheSameReports) {
    TProjectFixture f;
    f.App.Options.AutoSave = false;
    const auto reports = [&] {
        return std::vector<std::string>{f.Normalized(f.ReportFile("Status.txt")), f.Normalized(f.ReportFile("Uses.txt"))};
    };
    auto h = f.Open(f.Vdp);
    h->Run();
    const std::vector<std::string> first = reports();
    h->Run();  // the same handler again
    EXPECT_EQ(reports(), first);
    h = f.Open(f.Vdp);  // a new one on the same file
    h->Run();
    EXPECT_EQ(reports(), first);
    EXPECT_TRUE(f.Errors.empty());
}

const char* const ErrorLabel = "Error:                  ";

TEST(ProjectRun, FailedParseBuildsOnlyTheStatusReportHereAndKeepsTheModuleLists) {
    const struct {
        const char* name;
        std::function<void(TProjectHandler&)> prepare;
        std::string error;
    } cases[] = {
        {"stop", [](TProjectHandler&) { StopRequested = true; }, "Cancelled by user"},
        {"missing main file", [](TProjectHandler& h) { h.Options.Options.ParserOptions.Path = "src\\Gone.dpr"; },
         "Cannot find "},
        {"no main file", [](TProjectHandler& h) { h.Options.Options.ParserOptions.Path.clear(); },
         "The project names no main file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProjectFixture f("ModuleName1=Old\r\nModulePath1=C:\\old\\Old.pas\r\n");
        auto h = f.Open(f.Vdp);
        f.App.Options.AutoSave = false;
        c.prepare(*h);
        h->Run();
        ASSERT_EQ(f.Errors.size(), 1U);
        EXPECT_EQ(f.Errors[0].substr(0, c.error.size()), c.error);
        EXPECT_FALSE(StopRequested);
        EXPECT_FALSE(Exists(f.ReportFile("Uses.txt")));
        EXPECT_NE(ReadText(f.ReportFile("Status.txt")).find(ErrorLabel + f.Errors[0]), std::string::npos);
        EXPECT_EQ(f.Shell.StatusThreads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
        EXPECT_EQ(f.WindowTexts, (std::vector<std::string>{"Done building"}));
        // What a failed parse found replaces nothing; the project is still modified.
        EXPECT_EQ(h->ModuleNames.Texts(), (std::vector<std::string>{"Old"}));
        EXPECT_EQ(h->ModulePaths.Texts(), (std::vector<std::string>{"C:\\old\\Old.pas"}));
        EXPECT_TRUE(h->Modified);
        ASSERT_TRUE(h->Save());
        EXPECT_FALSE(h->Modified);
        EXPECT_NE(ReadText(f.Vdp).find("ModuleName1=Old\r\nModulePath1=C:\\old\\Old.pas"), std::string::npos);
    }
}

TEST(ProjectRun, StopDuringTheUsesReportStillWritesTheStatusReport) {
    TProjectFixture f;
    f.Shell.OnText = [](const std::string& text) {
        if (text == "Building Uses Report") StopRequested = true;
    };
    auto h = f.Open(f.Vdp);
    h->Run();
    EXPECT_EQ(f.Errors, (std::vector<std::string>{"Cancelled by user"}));
    const std::string uses = ReadText(f.ReportFile("Uses.txt"));
    EXPECT_NE(uses.find("Cancelled by user, report may be incomplete!\r\n"), std::string::npos);
    EXPECT_NE(ReadText(f.ReportFile("Status.txt")).find(std::string(ErrorLabel) + "Cancelled by user"),
              std::string::npos);
    // Built once, after the Uses report, with its error: nothing to build again.
    EXPECT_EQ(f.Shell.Count("Building Status Report"), 1);
    EXPECT_EQ(f.WindowTexts, (std::vector<std::string>{"Done building"}));
    EXPECT_EQ(h->ModuleNames.Texts(), FixtureModules);  // the parse itself was complete
}

TEST(ProjectRun, AnyExceptionOnTheReportWorkerEndsAsTheRunsError) {
    const struct {
        const char* name;
        std::function<void()> raise;
        bool alsoInStatus;
        std::string error;
        bool done;
    } cases[] = {
        {"standard", [] { throw std::runtime_error("disk gone"); }, false, "disk gone", true},
        {"not standard", [] { throw 42; }, false, "Unknown exception", true},
        {"memory", [] { throw std::bad_alloc(); }, false, "Out of memory", true},
        // The repeated Status report fails too: the exception leaves the worker.
        {"escaping", [] { throw 42; }, true, "Unknown exception", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProjectFixture f;
        f.Shell.OnText = [&](const std::string& text) {
            if (text == "Building Uses Report" || (c.alsoInStatus && text == "Building Status Report")) c.raise();
        };
        auto h = f.Open(f.Vdp);
        EXPECT_NO_THROW(h->Run());
        EXPECT_EQ(f.Errors, (std::vector<std::string>{c.error}));
        EXPECT_EQ(h->CodeHandler->ErrorText, c.error);
        if (!c.alsoInStatus) {
            EXPECT_NE(ReadText(f.ReportFile("Status.txt")).find(ErrorLabel + c.error), std::string::npos);
        }
        EXPECT_EQ(f.WindowTexts.size(), c.done ? 1U : 0U);
        EXPECT_EQ(h->CodeHandler->Modules, nullptr);
    }
}

// A project file that cannot be saved after the run (AutoSave) raises once the run has ended as it
// would have: its reports and outcome kept, the project modified over the previous file.
TEST(ProjectRun, AFailedAutoSaveRaisesAfterTheCompleteRun) {
    TProjectFixture f;
    ASSERT_TRUE(f.App.Options.AutoSave);
    auto h = f.Open(f.Vdp);
    const std::string before = ReadText(f.Vdp);
    {
        const TScopedWriteFault full(".vdp");
        EXPECT_THROW(h->Run(), EAutoSaveError);
    }
    EXPECT_TRUE(f.Errors.empty());
    EXPECT_EQ(h->LastRunOutcome.rfind("Done: ", 0), 0U) << h->LastRunOutcome;
    EXPECT_EQ(h->LastRunReports.size(), 2U);
    EXPECT_EQ(h->ModuleNames.Texts(), FixtureModules);
    EXPECT_TRUE(h->Modified);
    EXPECT_EQ(ReadText(f.Vdp), before);
    EXPECT_EQ(h->CodeHandler->Modules, nullptr);
}

TEST(ProjectRun, AReportThatCannotBeWrittenKeepsThePreviousOneAndIsNamed) {
    TProjectFixture f;
    f.App.Options.AutoSave = false;
    auto h = f.Open(f.Vdp);
    h->Options.Options.KeepBackup = true;
    h->Run();
    const std::string uses = ReadText(f.ReportFile("Uses.txt"));
    const std::string status = ReadText(f.ReportFile("Status.txt"));
    ASSERT_FALSE(uses.empty());
    ASSERT_TRUE(f.Errors.empty());

    // Writes that fail on a full file system: the previous reports and their backups stay.
    {
        const TScopedWriteFault full(".txt");
        h->Run();
    }
    EXPECT_EQ(ReadText(f.ReportFile("Uses.txt")), uses);
    EXPECT_EQ(ReadText(f.ReportFile("Status.txt")), status);
    EXPECT_FALSE(Exists(f.ReportFile("Uses.~txt")));
    EXPECT_FALSE(Exists(f.ReportFile("Status.~txt")));
    ASSERT_EQ(f.Errors.size(), 1U);
    const std::string expected = "Cannot create file \"" + f.ReportFile("Uses.txt") + "\". No space left on device\n" +
                                 "Cannot create file \"" + f.ReportFile("Status.txt") + "\". No space left on device\n" +
                                 "The Status report of an earlier run stands in \"" + f.ReportFile("Status.txt") + "\".";
    EXPECT_EQ(f.Errors[0], expected);

    // Once the files can be written again, the previous reports become the backups.
    h->Run();
    EXPECT_EQ(ReadText(f.ReportFile("Uses.~txt")), uses);
    EXPECT_EQ(ReadText(f.ReportFile("Uses.txt")), uses);
    EXPECT_EQ(ReadText(f.ReportFile("Status.~txt")), status);

    // Only the Uses report fails: the Status report shows its error, and its backup is the report
    // that stood before the run.
    {
        const TScopedWriteFault full("Uses.txt");
        h->Run();
    }
    ASSERT_EQ(f.Errors.size(), 2U);
    EXPECT_EQ(f.Errors[1], "Cannot create file \"" + f.ReportFile("Uses.txt") + "\". No space left on device");
    EXPECT_EQ(ReadText(f.ReportFile("Status.~txt")), status);
    EXPECT_NE(ReadText(f.ReportFile("Status.txt")).find(f.Errors[1]), std::string::npos);
    EXPECT_EQ(FolderEntries(f.ReportFile("")),
              (std::vector<std::string>{"Status.txt", "Status.~txt", "Uses.txt", "Uses.~txt"}));
}

// Earlier reports stand in the folder and backups are kept. Whatever fails, the Status report that
// stands shows the run's error, or the error says what stands instead; only files that hold what the
// run's last save wrote count as written by the run.
TEST(ProjectRun, AFailedRunNeverLeavesAStatusReportThatReadsClean) {
    const std::string earlier = "an earlier report";
    const std::string usesHead = "Uses Report for";
    const struct {
        const char* name;
        bool combined;
        // The errno of the nth write (from 1) of a file in the run, or 0.
        std::function<int(const std::string& name, int nth)> fault;
        // Folders in the report folder.
        std::vector<std::string> folders;
        bool stopInStatus;
        // With "<U>", "<S>", "<C>" for the Uses, Status and combined file, "<Ub>", "<Sb>" for the backups.
        std::string error;
        // Per report file of the run: a text it holds, or empty for the earlier report, whole.
        std::vector<std::string> holds;
        std::vector<bool> written;
    } cases[] = {
        // Room for one page: the Uses report does not fit, the Status report does, once.
        {"nearly full disk",
         false,
         [](const std::string& name, int nth) {
             return name.ends_with("Uses.txt") || (name.ends_with("Status.txt") && nth > 1) ? ENOSPC : 0;
         },
         {},
         false,
         "Cannot create file \"<U>\". No space left on device",
         {"", ErrorLabel + std::string("Cannot create file")},
         {false, true}},
        // The Status report cut short by a stop is written; its rebuild with the error is not.
        {"stop in the Status report, then a full disk",
         false,
         [](const std::string& name, int nth) { return name.ends_with("Status.txt") && nth > 1 ? ENOSPC : 0; },
         {},
         true,
         "Cancelled by user\nCannot create file \"<S>\". No space left on device\n"
         "The Status report in \"<S>\" was written before this error.",
         {usesHead, std::string(CancelledReportLine)},
         {true, false}},
        {"combined file on a full disk",
         true,
         [](const std::string& name, int) { return name.ends_with("Demo.txt") ? ENOSPC : 0; },
         {},
         false,
         "Cannot create file \"<C>\". No space left on device\nThe reports of an earlier run stand in \"<C>\".",
         {""},
         {false}},
        // The new report stands; the backup that could not be made is named.
        {"Uses backup name is a folder",
         false,
         nullptr,
         {"Uses.~txt/x"},
         false,
         "Cannot create backup file \"<Ub>\". Is a directory",
         {usesHead, ErrorLabel + std::string("Cannot create backup file")},
         {true, true}},
        {"Status backup name is a folder",
         false,
         nullptr,
         {"Status.~txt/x"},
         false,
         "Cannot create backup file \"<Sb>\". Is a directory",
         {usesHead, ErrorLabel + std::string("Cannot create backup file")},
         {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProjectFixture f;
        f.App.Options.AutoSave = false;
        auto h = f.Open(f.Vdp);
        h->Options.Options.KeepBackup = true;
        h->Options.Options.MultipleReportFiles = !c.combined;
        std::vector<std::string> files{h->ReportFile(rkUses)};
        if (!c.combined) files.push_back(h->ReportFile(rkStatus));
        std::filesystem::create_directories(f.ReportFile(""));
        for (const std::string& file : files) std::ofstream(file, std::ios::binary) << earlier;
        for (const std::string& folder : c.folders) std::filesystem::create_directories(f.ReportFile(folder));
        bool stopped = false;
        if (c.stopInStatus)
            f.Shell.OnText = [&stopped](const std::string& text) {
                if (text == "Building Status Report" && !stopped) StopRequested = stopped = true;
            };
        std::map<std::string, int> writes;
        {
            const TScopedWriteFault fault([&](const std::string& name) {
                const int nth = ++writes[name];
                return c.fault ? c.fault(name, nth) : 0;
            });
            h->Run();
        }
        std::string error = c.error;
        for (const auto& [token, name] : std::vector<std::pair<std::string, std::string>>{
                 {"<U>", "Uses.txt"}, {"<S>", "Status.txt"}, {"<C>", "Demo.txt"}, {"<Ub>", "Uses.~txt"}, {"<Sb>", "Status.~txt"}})
            error = Replaced(error, token, f.ReportFile(name));
        EXPECT_EQ(f.Errors, (std::vector<std::string>{error}));
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            const std::string text = ReadText(files[i]);
            if (c.holds[i].empty()) EXPECT_EQ(text, earlier);
            else EXPECT_NE(text.find(c.holds[i]), std::string::npos) << text;
            EXPECT_EQ(h->LastRunWrote(files[i]), c.written[i]);
        }
        // A backup made in the run holds the report that stood before it.
        if (!c.combined && c.folders.empty()) {
            EXPECT_EQ(ReadText(f.ReportFile("Status.~txt")), earlier);
        }
    }
}

// A run stopped or failed in its parse while no report can be written (a full disk) still ends as a run:
// one message tells every failure, the earlier Status report stands, and the project keeps the run.
TEST(ProjectRun, AStoppedOrFailedParseWhileNoReportCanBeWrittenIsKept) {
    const struct {
        const char* name;
        std::function<void(TProjectHandler&)> prepare;
        std::string first;
    } cases[] = {
        {"stop", [](TProjectHandler&) { StopRequested = true; }, "Cancelled by user"},
        {"missing main file", [](TProjectHandler& h) { h.Options.Options.ParserOptions.Path = "src\\Gone.dpr"; },
         "Cannot find "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TProjectFixture f;
        auto h = f.Open(f.Vdp);
        h->Run();
        ASSERT_TRUE(f.Errors.empty());
        const std::string status = ReadText(f.ReportFile("Status.txt"));
        c.prepare(*h);
        {
            const TScopedWriteFault full(".txt");
            EXPECT_NO_THROW(h->Run());
        }
        ASSERT_EQ(f.Errors.size(), 1U);
        const std::vector<std::string_view> lines = SplitLines(f.Errors[0]);
        ASSERT_EQ(lines.size(), 3U) << f.Errors[0];
        EXPECT_EQ(lines[0].substr(0, c.first.size()), c.first);
        EXPECT_EQ(lines[1], "Cannot create file \"" + f.ReportFile("Status.txt") + "\". No space left on device");
        EXPECT_EQ(lines[2], "The Status report of an earlier run stands in \"" + f.ReportFile("Status.txt") + "\".");
        EXPECT_EQ(ReadText(f.ReportFile("Status.txt")), status);
        EXPECT_EQ(f.WindowTexts.back(), "Done building");
        EXPECT_EQ(h->LastRunOutcome, lines[0]);
        EXPECT_EQ(h->LastRunError, f.Errors[0]);
        EXPECT_TRUE(h->LastRunReports.empty());
        // Saved with the project (AutoSave): opened again, the project tells of this run.
        EXPECT_FALSE(h->Modified);
        const auto again = f.Open(f.Vdp);
        EXPECT_EQ(again->LastRunOutcome, h->LastRunOutcome);
        EXPECT_EQ(again->LastRunError, h->LastRunError);
        EXPECT_TRUE(again->LastRunReports.empty());
    }
}

TEST(ProjectRun, AReportFolderThatCannotBeMadeGivesItsReason) {
    TProjectFixture f;
    f.App.Options.AutoSave = false;
    auto h = f.Open(f.Vdp);
    const auto expected = [&](const std::string& reason) {
        return "Cannot create file \"" + f.ReportFile("Uses.txt") + "\". " + reason + "\n" + "Cannot create file \"" +
               f.ReportFile("Status.txt") + "\". " + reason;
    };
    // The report folder's place is a file: the project's subfolder cannot be made.
    f.Dir.Write("out", "a file");
    h->Run();
    ASSERT_EQ(f.Errors.size(), 1U);
    EXPECT_EQ(f.Errors[0], expected("Not a directory"));
    if (::geteuid() == 0) return;  // root may write anywhere
    // A read-only report folder: the project's subfolder cannot be made in it.
    std::filesystem::remove(f.Out);
    std::filesystem::create_directory(f.Out);
    std::filesystem::permissions(f.Out, std::filesystem::perms(0555));
    h->Run();
    std::filesystem::permissions(f.Out, std::filesystem::perms(0755));
    ASSERT_EQ(f.Errors.size(), 2U);
    EXPECT_EQ(f.Errors[1], expected("Permission denied"));
}

TEST(ProjectRun, UnnamedProjectWritesANamedCombinedFileAndStaysModified) {
    for (const TReportFormat format : Formats) {
        SCOPED_TRACE(format);
        TProjectFixture f;
        TProjectOptions& t = f.App.TemplateOptions.Options;
        t.ReportDir = f.Out;
        t.UseSubFolders = true;
        t.MultipleReportFiles = false;
        t.ReportFormat = format;
        auto h = f.Open("");
        h->Options.Options.ParserOptions.Path = f.Dir / "proj/src/Main.dpr";
        h->Options.Options.ParserOptions.Compiler = 7;
        const std::string ext = ReportFileExtension(format, true);
        const std::string combined = f.Out + "/Main/Main" + ext;
        EXPECT_EQ(h->GetReportFilePath(), combined);
        EXPECT_EQ(h->GetReportFolder(), f.Out + "/Main");
        h->Run();
        EXPECT_TRUE(f.Errors.empty());
        const std::string text = ReadText(combined);
        const std::size_t uses = text.find("Uses Report");
        const std::string statusTitle = format == rfXML ? "Status Report" : "Status Report for";
        ASSERT_NE(uses, std::string::npos);
        EXPECT_NE(text.find(statusTitle, uses), std::string::npos);
        EXPECT_FALSE(Exists(f.Out + "/Main/Uses" + ext));
        EXPECT_FALSE(Exists(f.Out + "/Main/Status" + ext));
        EXPECT_FALSE(Exists(f.Out + "/Main/" + ext));
        if (format != rfText && HaveXmllint()) {
            EXPECT_EQ(XmllintErrors(combined, format == rfHTML), "");
        }
        // AutoSave is on, but nothing was written: the project stays modified.
        EXPECT_TRUE(h->Modified);
        EXPECT_FALSE(h->Save());
        EXPECT_TRUE(h->Modified);

        // After a failed parse the Status report alone is still one whole document.
        f.Dir.Write("proj/src/Main.dpr", "program Main;\r\n{$IFDEF X}\r\n");
        h->Run();
        ASSERT_EQ(f.Errors.size(), 1U);
        const std::string alone = ReadText(combined);
        EXPECT_EQ(alone.find("Uses Report"), std::string::npos);
        if (format == rfHTML) {
            EXPECT_EQ(alone.substr(0, 6), "<HTML>");
            EXPECT_NE(alone.find("</HTML>"), std::string::npos);
        } else if (format == rfXML) {
            EXPECT_EQ(alone.substr(0, 5), "<?xml");
            EXPECT_NE(alone.find("<reports>"), std::string::npos);
            if (HaveXmllint()) {
                EXPECT_EQ(XmllintErrors(combined, false), "");
            }
        }
    }
}

// Records what the reports of a run saw in two of the run's tables.
class TTableProbe : public TProjectHandler {
public:
    using TProjectHandler::TProjectHandler;
    std::vector<std::string> Modules, Labels;
    int PurgedOwned = 0;
    int Predefined = 0;

    void CollectModuleFiles() override {
        const TParseContext& context = CodeHandler->Context;
        Modules = Names(context.Table(csModules));
        Labels = Names(context.Table(csLabels));
        PurgedOwned = FreeLaterElements.Count;
        Predefined = 0;
        for (int slot = 0; slot < ContextTableCount; ++slot) {
            const TPascalElements* table = context.Table(slot);
            if (!table || slot == csFormObjects || slot == csRecordDestructors) continue;
            for (const TAbsElement* e : table->Items()) Predefined += e->IsPredefined() ? 1 : 0;
        }
        TProjectHandler::CollectModuleFiles();
    }

private:
    static std::vector<std::string> Names(const TPascalElements* table) {
        std::vector<std::string> names;
        for (const TAbsElement* e : table->Items()) names.push_back(e->Name);
        return names;
    }
};

TEST(ProjectRun, ReportsSeeOnlyElementsOfReportedModules) {
    TProjectFixture f;
    auto h = f.Open<TTableProbe>(f.Vdp);
    h->Options.Options.SuppressedLines = true;  // line 6 of the main file carries the marker
    h->CodeHandler->ParseModules = [&](TSourceModule& main) {
        TCodeHandler::LoadMainModule(main);
        new TSourceModule(1, "Other", "", main.MainFolder, false, false, h->CodeHandler->RunData());
        TPascalElements* modules = main.Run.Context->Table(csModules);
        TPascalElements* labels = main.Run.Context->Table(csLabels);
        const auto add = [](TPascalElements* table, std::unique_ptr<TAbsElement> e) { table->Add(e.release()); };
        add(modules, std::make_unique<TModule>("Main", mkProgram, TSourceLocation{0, 0, 0}));
        add(modules, std::make_unique<TModule>("Other", mkUnit, TSourceLocation{0, 1, 0}));
        auto system = std::make_unique<TModule>("System", mkUnit, TSourceLocation{0, 0, 0});
        system->SetPredefined(true);
        add(modules, std::move(system));
        add(labels, std::make_unique<TPascalLabel>("Global", esGlobal, TSourceLocation{0, 0, 1}));
        add(labels, std::make_unique<TPascalLabel>("Local", esLocal, TSourceLocation{0, 0, 2}));
        add(labels, std::make_unique<TPascalLabel>("Suppressed", esGlobal, TSourceLocation{0, 0, 6}));
        add(labels, std::make_unique<TPascalLabel>("InOther", esGlobal, TSourceLocation{0, 1, 0}));
    };
    for (const bool showLocals : {false, true}) {
        SCOPED_TRACE(showLocals);
        h->Options.Options.ShowLocalIds = showLocals;
        h->Run();
        EXPECT_TRUE(f.Errors.empty());
        EXPECT_EQ(h->Modules, (std::vector<std::string>{"Main"}));
        EXPECT_EQ(h->Labels, showLocals ? (std::vector<std::string>{"Global", "Local"})
                                        : (std::vector<std::string>{"Global"}));
        // Other, System, the placeholder of Other, the labels taken out and the System's three methods of
        // IInterface.
        EXPECT_EQ(h->PurgedOwned, showLocals ? 8 : 9);
        EXPECT_EQ(h->Predefined, 0);
        EXPECT_EQ(h->FreeLaterElements.Count, 0);
    }
}

TEST(ProjectRun, ReportClassTableHoldsTheTwoBuiltKinds) {
    for (TReportKind kind = 0; kind <= MaxReportKind; ++kind)
        EXPECT_EQ(ReportClassTable[static_cast<std::size_t>(kind)] != nullptr, kind == rkStatus || kind == rkUses)
            << kind;
}

// The kinds planned at a position.
std::vector<TReportKind> KindsAt(const TProjectHandler& h, TReportPosition position) {
    std::vector<TReportKind> kinds;
    for (TReportKind kind = 1; kind <= MaxReportKind; ++kind)
        if (h.ReportPositions[static_cast<std::size_t>(kind)] == position) kinds.push_back(kind);
    return kinds;
}

TEST(ProjectRun, PlanOfTheReports) {
    TProjectFixture f;
    auto h = f.Open(f.Vdp);
    TProjectOptions& o = h->Options.Options;
    o.StrongWarnings = false;
    o.Warnings = true;
    o.WarningsReportSections = 5;
    h->Run();
    ASSERT_GE(h->ReportTitles.Count(), 2);
    EXPECT_EQ(h->ReportTitles[0], "Status");
    EXPECT_EQ(h->ReportTitles[1], "Warnings");
    EXPECT_EQ(h->ReportPositions[1], 0);
    // The first planned report of a text build opens the set; Status and Uses close their own files.
    EXPECT_EQ(KindsAt(*h, 5), (std::vector<TReportKind>{4}));
    EXPECT_EQ(KindsAt(*h, 7), (std::vector<TReportKind>{rkStatus, rkUses}));
    EXPECT_EQ(h->ReportSectionMasks[4], 5U);
    EXPECT_EQ(h->ReportSectionMasks[rkUses], ~std::uint64_t{0});
    EXPECT_EQ(h->ReportSectionMasks[rkStatus], 0U);
    EXPECT_EQ(h->ReportTime(), "0.00 seconds");

    o.ReportFormat = rfHTML;
    o.MultipleReportFiles = false;
    h->Run();
    EXPECT_EQ(h->ReportTitles[0], "Status Report");
    EXPECT_EQ(h->ReportTitles[1], "Warnings Report");
    // The contents page and the Uses report open the combined file; the others stay in the middle.
    EXPECT_EQ(KindsAt(*h, 1), (std::vector<TReportKind>{1, rkUses}));
    EXPECT_EQ(KindsAt(*h, 3), (std::vector<TReportKind>{rkStatus}));
    EXPECT_EQ(h->ReportPositions[4], 2);
    EXPECT_EQ(h->CombinedLines, nullptr);
}

TEST(ProjectFiles, OnlyProjectFilesOpenAndProjectsAreSavedOnlyAsProjectFiles) {
    TTempFolder dir;
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string text;
        std::string refusal;  // start of the text after the path; empty: opened
    } cases[] = {
        {"Project1.dpr", "program Project1;\r\nbegin\r\nend.\r\n", " is a Delphi project source, not a VORDIN project file (.vdp)"},
        {"Pack.dpk", "package Pack;\r\nend.\r\n", " is a Delphi package source"},
        {"Unit1.PAS", "unit Unit1;\r\n", " is a Pascal unit source"},
        {"notes.txt", "[S]\r\nK=1\r\n", " is not a VORDIN project file (.vdp)"},
        {"Binary.vdp", "[General]\r\n"s + '\0' + "\x01\x02", " is not opened: it is not a VORDIN project file, its content is not settings text (it holds NUL characters)"},
        {"Elf.vdp", "\x7F" "ELF\x02\x01\x01\x03=\x02\r\n[General]\r\n", " is not opened: it is not a VORDIN project file, its content is not settings text (it holds binary bytes)"},
        {"Renamed.vdp", "program Project1;\r\nbegin\r\nend.\r\n", " is not opened: it is not a VORDIN project file, its content is not settings text (line 1 is not a setting)"},
        {"Good.vdp", "[Project]\r\nPath=Main.dpr\r\n", ""},
        {"UPPER.VDP", "[Project]\r\nPath=Main.dpr\r\n", ""},
        {"Empty.vdp", "", ""},
        // Control bytes in values, as in a path the program saved or a value written by hand.
        {"Control.vdp", "[Project]\r\nPath=/home/prj\x01x-\xC3\xA4\xC3\xB6\xC3\xBC/Main.dpr\r\nDefines=\x1B[0m\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(c.name, c.text);
        const std::string refusal = ProjectFileRefusal(path);
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(ProjectSaveRefusal(path), "");
            continue;
        }
        EXPECT_EQ(refusal.substr(0, path.size() + c.refusal.size()), path + c.refusal);
        // What to do instead is said too.
        EXPECT_NE(refusal.find("File > New Project or File > Run Wizard"), std::string::npos) << refusal;
        EXPECT_NE(ProjectSaveRefusal(path), "");
    }
    EXPECT_EQ(ProjectSaveRefusal(dir / "New.vdp"), "");
    EXPECT_EQ(ProjectSaveRefusal(dir / "New.dpr"),
              "The project is not saved as " + dir / "New.dpr" + ": the name of a VORDIN project file ends in .vdp.");
}

// Which report files the project's last run wrote: a report of an earlier run, or of another project
// sharing the report folder, is never taken for the last run's result.
TEST(ProjectRun, LastRunReportsAreKnownFromOlderFiles) {
    TProjectFixture f;
    f.App.Options.AutoSave = true;
    const auto wrote = [](const TProjectHandler& h) {
        return std::vector<bool>{h.LastRunWrote(h.ReportFile(rkUses)), h.LastRunWrote(h.ReportFile(rkStatus))};
    };
    const std::vector<bool> both{true, true}, statusOnly{false, true}, none{false, false};
    auto h = f.Open(f.Vdp);
    EXPECT_EQ(wrote(*h), none);
    h->Run();
    EXPECT_EQ(h->ReportFile(rkUses), f.ReportFile("Uses.txt"));
    EXPECT_EQ(wrote(*h), both);
    // A stop during the parse and a failed parse leave the Uses report of the run before.
    for (const auto& fail : std::vector<std::function<void()>>{
             [] { StopRequested = true; }, [&] { h->Options.Options.ParserOptions.Path = "src\\Gone.dpr"; }}) {
        fail();
        h->Run();
        ASSERT_EQ(f.Errors.size(), 1U);
        f.Errors.clear();
        EXPECT_TRUE(Exists(f.ReportFile("Uses.txt")));
        EXPECT_EQ(wrote(*h), statusOnly);
    }
    h->Options.Options.ParserOptions.Path = "src\\Main.dpr";
    h->Save();
    // Kept in the project file.
    EXPECT_EQ(wrote(*f.Open(f.Vdp)), statusOnly);

    // A project of the same name in another folder shares the report folder.
    const std::string text = ReadText(f.Vdp);
    ASSERT_NE(text.find("[LastRun]"), std::string::npos);
    const std::string twin = f.Dir.Write("twin/Demo.vdp", text.substr(0, text.find("[LastRun]")));
    f.Dir.Write("twin/src/Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    auto other = f.Open(twin);
    EXPECT_EQ(other->ReportFile(rkStatus), h->ReportFile(rkStatus));
    EXPECT_EQ(wrote(*other), none);
    other->Run();
    EXPECT_EQ(wrote(*other), both);
    EXPECT_EQ(wrote(*h), none);
    EXPECT_EQ(wrote(*f.Open(f.Vdp)), none);
    // A stop while the Uses report is written still writes it: it is the last run's.
    f.Shell.OnText = [](const std::string& text) {
        if (text == "Building Uses Report") StopRequested = true;
    };
    h->Run();
    EXPECT_EQ(wrote(*h), both);
}

}  // namespace
}  // namespace vordin::test
