#include "tests/tools/AnalyzeProject.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/AppTestUtil.h"
#include "common/WriteFault.h"

namespace vordin::test {
namespace {

std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The per-user folders lie in a temporary home: no run writes into the real user's.
class AnalyzeProjectMode : public ::testing::Test {
protected:
    TTempFolder Home;
    TScopedEnv HomeVar{"HOME", Home / "home"};
    TScopedEnv Config{"XDG_CONFIG_HOME", Home / "config"};
    TScopedEnv Documents{"XDG_DOCUMENTS_DIR", std::nullopt};

    void TearDown() override { DefaultReportDir.clear(); }
};

TEST_F(AnalyzeProjectMode, RunsTheProjectAndNamesTheReportsWritten) {
    TProjectFixture f;
    const std::string before = ReadText(f.Vdp);
    std::ostringstream out;
    EXPECT_EQ(RunProjectMode(f.Vdp, out), 0);
    auto lines = OutputLines(out.str());
    ASSERT_EQ(lines.size(), 9U) << out.str();
    // The uses entries in parse order; their marks are the parser's business.
    for (std::size_t i = 0; i < 5; ++i) lines[i].erase(lines[i].rfind('\t'));
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"USES\tUExtra\tinterface\tUCommon", "USES\tMain\tprogram\tUCommon",
                                        "USES\tMain\tprogram\tUExtra", "USES\tMain\tprogram\tUDof",
                                        "USES\tMain\tprogram\tUVendor"}));
    EXPECT_EQ(lines[5], "LINES\t" + std::to_string(ParsedLines.load()));
    EXPECT_EQ(lines[6].substr(0, 8), "SECONDS\t");
    EXPECT_EQ(lines[7], "REPORT\t" + f.ReportFile("Uses.txt"));
    EXPECT_EQ(lines[8], "REPORT\t" + f.ReportFile("Status.txt"));
    EXPECT_TRUE(Exists(f.ReportFile("Uses.txt")));
    EXPECT_TRUE(Exists(f.ReportFile("Status.txt")));
    EXPECT_EQ(ReadText(f.Vdp), before);  // the driver leaves the project file alone
}

TEST_F(AnalyzeProjectMode, FailedRunsAndMissingProjects) {
    TProjectFixture f;
    f.Dir.Write("proj/Demo.vdp", Replaced(ReadText(f.Vdp), "MultipleReportFiles=1", "MultipleReportFiles=0"));
    f.Dir.Write("proj/src/Main.dpr", "program Main;\r\n{$IFDEF X}\r\nbegin\r\nend.\r\n");
    std::ostringstream out;
    EXPECT_EQ(RunProjectMode(f.Vdp, out), 1);
    const auto lines = OutputLines(out.str());
    ASSERT_EQ(lines.size(), 4U) << out.str();
    EXPECT_EQ(lines[0].substr(0, 6), "ERROR\t");
    EXPECT_NE(lines[0].find("$ENDIF directive missing"), std::string::npos);
    EXPECT_EQ(lines[3], "REPORT\t" + f.Out + "/Demo/Demo.txt");  // the combined file
    EXPECT_TRUE(Exists(f.Out + "/Demo/Demo.txt"));

    for (const std::string& missing : {f.Dir / "proj/None.vdp", f.Dir / "proj", std::string()}) {
        std::ostringstream none;
        EXPECT_EQ(RunProjectMode(missing, none), 2) << missing;
        EXPECT_EQ(none.str(), "ERROR\tCannot find " + missing + "\n");
    }

    // A project file that names no known target is not run for another one: one ERROR line names each bad value.
    const std::string bad = Replaced(ReadText(f.Vdp), "Compiler=7", "Compiler=abc") +
                            "[Reports]\r\nUsesReportSections=x\r\n";
    f.Dir.Write("proj/Demo.vdp", bad);
    std::ostringstream refused;
    EXPECT_EQ(RunProjectMode(f.Vdp, refused), 2);
    EXPECT_EQ(refused.str(), "ERROR\t'abc' is not a known target compiler, 0 to 23 (key \"Compiler\" in section "
                             "[Parser] of " + f.Vdp + ") 'x' is not a valid integer value (key \"UsesReportSections\" "
                             "in section [Reports] of " + f.Vdp + ")\n");
    EXPECT_EQ(ReadText(f.Vdp), bad);
}

TEST_F(AnalyzeProjectMode, RelativeReportFolderLiesBesideTheProjectAndOnlyWrittenFilesAreNamed) {
    TProjectFixture f;
    const std::string vdp = ReadText(f.Vdp);
    const auto withReportDir = [&](const std::string& dir) {
        const std::string flat = Replaced(vdp, "UseSubFolders=1", "UseSubFolders=0");
        f.Dir.Write("proj/Demo.vdp", Replaced(flat, "ReportDir=" + f.Out, "ReportDir=" + dir));
    };
    withReportDir("rep");
    std::ostringstream out;
    EXPECT_EQ(RunProjectMode(f.Vdp, out), 0);
    auto lines = OutputLines(out.str());
    ASSERT_EQ(lines.size(), 9U) << out.str();
    EXPECT_EQ(lines[7], "REPORT\t" + f.Dir / "proj/rep/Uses.txt");
    EXPECT_EQ(lines[8], "REPORT\t" + f.Dir / "proj/rep/Status.txt");

    // A report folder below a file cannot be made: the error names both reports and no report is named
    // as written.
    withReportDir("src/Main.dpr/rep");
    std::ostringstream failed;
    EXPECT_EQ(RunProjectMode(f.Vdp, failed), 1);
    const std::string folder = f.Dir / "proj/src/Main.dpr/rep/";
    EXPECT_NE(failed.str().find("\nERROR\tCannot create file \"" + folder + "Uses.txt\". Not a directory Cannot create "
                                "file \"" + folder + "Status.txt\". Not a directory\n"),
              std::string::npos)
        << failed.str();
    EXPECT_EQ(failed.str().find("REPORT"), std::string::npos) << failed.str();
}

// A nearly full disk, backups on, earlier reports in the folder: the Uses report does not fit, the
// Status report fits once. The Status report that stands shows the error, and only it is named.
TEST_F(AnalyzeProjectMode, NearlyFullDiskNamesOnlyTheReportWrittenAndItShowsTheError) {
    TProjectFixture f;
    f.Dir.Write("proj/Demo.vdp", Replaced(ReadText(f.Vdp), "KeepBackup=0", "KeepBackup=1"));
    f.Dir.Write("out/Demo/Uses.txt", "earlier Uses");
    f.Dir.Write("out/Demo/Status.txt", "earlier Status");
    int statusWrites = 0;
    const TScopedWriteFault nearlyFull([&](const std::string& name) {
        return name.ends_with("Uses.txt") || (name.ends_with("Status.txt") && ++statusWrites > 1) ? ENOSPC : 0;
    });
    std::ostringstream out;
    EXPECT_EQ(RunProjectMode(f.Vdp, out), 1);
    const std::string error = "Cannot create file \"" + f.ReportFile("Uses.txt") + "\". No space left on device";
    const auto lines = OutputLines(out.str());
    ASSERT_EQ(lines.size(), 9U) << out.str();
    EXPECT_EQ(lines[5], "ERROR\t" + error);
    EXPECT_EQ(lines[8], "REPORT\t" + f.ReportFile("Status.txt"));
    EXPECT_EQ(ReadText(f.ReportFile("Uses.txt")), "earlier Uses");
    EXPECT_NE(ReadText(f.ReportFile("Status.txt")).find("Error:                  " + error), std::string::npos);
    EXPECT_EQ(ReadText(f.ReportFile("Status.~txt")), "earlier Status");
}

// An empty report folder is the per-user one, as in the window; nothing lands beside the project.
TEST_F(AnalyzeProjectMode, EmptyReportFolderIsThePerUserOutputFolder) {
    TProjectFixture f;
    f.Dir.Write("proj/Demo.vdp", Replaced(ReadText(f.Vdp), "ReportDir=" + f.Out, "ReportDir="));
    std::ostringstream out;
    EXPECT_EQ(RunProjectMode(f.Vdp, out), 0);
    const std::string folder = Home / "home/Documents/VORDIN/Projects/Output/Demo/";
    const auto lines = OutputLines(out.str());
    ASSERT_EQ(lines.size(), 9U) << out.str();
    EXPECT_EQ(lines[7], "REPORT\t" + folder + "Uses.txt");
    EXPECT_EQ(lines[8], "REPORT\t" + folder + "Status.txt");
    EXPECT_TRUE(Exists(folder + "Status.txt"));
    EXPECT_FALSE(Exists(f.Dir / "proj/Demo"));
}

}  // namespace
}  // namespace vordin::test
