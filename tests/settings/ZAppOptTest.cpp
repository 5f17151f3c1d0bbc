/*
 * Checks the per-user settings file: what a load makes of good, missing and damaged text, and what
 * a save writes back. A fixture test puts INI text into a temporary folder, lets a
 * TZebAppOptionsHandler read it, and then looks at the handler's options or at the text of the
 * saved file. Folders and screen size are handed to the handler, so the expected values can be
 * fixed numbers. DefaultReportDir is a global, which is why it is set before each fixture test and
 * cleared after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/WriteFault.h"
#include "settings/SettingsTestUtil.h"
#include "settings/ZAppOpt.h"

using namespace vordin;
using namespace vordin::test;

namespace {

// The expected default window size follows from this: nine tenths of 1920 is the width 1728, and
// nine tenths of 1080 is the height 972.
constexpr TScreenSize Screen{1920, 1080};

class SettingsFile : public ::testing::Test {
protected:
    // Must stay the first member: Folders and File are built from it, and members are initialized
    // in order of declaration.
    TTempFolder Dir;
    TSettingsFolders Folders{Dir.Folder("config/Quendal/VORDIN") + "/", "/home/u/Documents/VORDIN/Projects",
                             Dir.Folder("bin")};
    std::string File = Folders.AppData + "VORDIN.INI";

    void SetUp() override { DefaultReportDir = "/home/u/Documents/VORDIN/Projects/Output/"; }
    void TearDown() override { DefaultReportDir.clear(); }

    // The text goes in right after the [Common] header, so an argument may hold more keys of that
    // section and then open sections of its own.
    TZebAppOptionsHandler Load(const std::string& common, TStringList* mru = nullptr) {
        Dir.Write("config/Quendal/VORDIN/VORDIN.INI", "[Common]\r\n" + common);
        TZebAppOptionsHandler h(Folders, Screen);
        h.LoadFromFile(mru);
        return h;
    }
};

}  // namespace

TEST_F(SettingsFile, WindowGeometryIsCheckedAgainstTheScreen) {
    struct Case {
        const char* Line;
        std::int32_t TZebAppOptions::*Field;
        std::int32_t Expected;
    };
    // Left=1920 and Top=1080 lie on the edge of the screen and stay; Top=1081 is one too far and
    // gives 100. Width needs at least 620 and Height 460, else the default 1728 or 972 is taken,
    // as it is for text that is no number. A negative splitter position becomes 0, while Left=-1
    // is kept.
    const Case cases[] = {
        {"Left=5000", &TZebAppOptions::Left, 100},   {"Left=1920", &TZebAppOptions::Left, 1920},
        {"Left=-1", &TZebAppOptions::Left, -1},       {"Top=1081", &TZebAppOptions::Top, 100},
        {"Top=1080", &TZebAppOptions::Top, 1080},     {"Width=500", &TZebAppOptions::Width, 1728},
        {"Width=620", &TZebAppOptions::Width, 620},   {"Width=wide", &TZebAppOptions::Width, 1728},
        {"Height=459", &TZebAppOptions::Height, 972}, {"Height=460", &TZebAppOptions::Height, 460},
        {"SplitterPos=-5", &TZebAppOptions::SplitterPos, 0},
        {"SourceSplitterPos=-1", &TZebAppOptions::SourceSplitterPos, 0},
        {"SourceSplitterPos=70", &TZebAppOptions::SourceSplitterPos, 70},
    };
    for (const auto& c : cases) {
        auto h = Load(std::string(c.Line) + "\r\n");
        EXPECT_EQ(h.Options.*c.Field, c.Expected) << c.Line;
    }
}

// A load appends to the caller's list, so the entry already there stays in front. The empty Path4
// ends the list, and Path5 is not reached.
TEST_F(SettingsFile, ReopenListEndsAtTheFirstGap) {
    TStringList mru{"kept.vdp"};
    Load("\r\n[MRU]\r\nPath1=C:\\a.vdp\r\nPath2=/b.vdp\r\nPath3=c.vdp\r\nPath4=\r\nPath5=lost.vdp\r\n", &mru);
    EXPECT_EQ(mru.Texts(), (std::vector<std::string>{"kept.vdp", "C:\\a.vdp", "/b.vdp", "c.vdp"}));
}

TEST_F(SettingsFile, SavingWritesTheWholeFileAnew) {
    auto h = Load("OldKey=1\r\n[Modules]\r\nModuleName1=X\r\n");
    TStringList mru;
    for (int i = 1; i <= 12; ++i) mru.Add("p" + std::to_string(i) + ".vdp");  // not bounded here
    // The numbers are left, top, height and width, in this order. A position of -8 is stored as 0.
    h.SaveToFile(mru, -8, -8, 700, 900);
    const std::string first = ReadText(File);
    EXPECT_EQ(Sections(first),
              (std::vector<std::string>{"Common", "MRU", "General", "Project", "Parser", "Reports", "Format",
                                        "MultiGeneral", "MultiReports", "MultiFormat"}));
    EXPECT_FALSE(HasLine(first, "OldKey=1"));
    // The line break in the search text ties it to a whole key; without it "CurrentProjectPath="
    // would match as well.
    EXPECT_EQ(first.find("\r\nPath="), std::string::npos);
    EXPECT_TRUE(HasLine(first, "Left=0"));
    EXPECT_TRUE(HasLine(first, "Top=0"));
    EXPECT_TRUE(HasLine(first, "Height=700"));
    EXPECT_TRUE(HasLine(first, "Width=900"));
    EXPECT_TRUE(HasLine(first, "Path12=p12.vdp"));
    h.SaveToFile(mru, -8, -8, 700, 900);
    EXPECT_EQ(ReadText(File), first);

    TStringList none;
    h.SaveToFile(none, 10, 20, 700, 900);
    EXPECT_EQ(Sections(ReadText(File))[1], "General");  // no "MRU" without entries
}

// A line break inside a value would split its line, and the rest would be read as a line of its
// own. The two folders therefore keep the value the file already has, the two other paths are
// written empty, and the save as a whole still succeeds.
TEST_F(SettingsFile, ARememberedPathWithALineBreakIsLeftOutOfTheSave) {
    auto h = Load("CurrentSourceDir=/old/src\r\nProjectDir=/old/projects\r\nCurrentProjectPath=/old/a.vdp\r\n");
    h.Options.CurrentSourceDir = "/home/u/nl\nx";
    h.Options.ProjectDir = "/home/u/cr\rx";
    h.Options.CurrentProjectPath = "/home/u/nl\nx/a.vdp";
    h.Options.SourceExternalPath = "/bin/view\r\n";
    h.Options.FontSize = 13;
    h.TemplateOptions.Options.ReportHeaderMask = "kept";
    // The second and fourth entries hold a line feed and a carriage return. The others must be
    // numbered without a hole: reading ends at the first gap, so otherwise "/p/three.vdp" would
    // not come back.
    TStringList mru{"/p/one.vdp", "/p/nl\nx.vdp", "/p/three.vdp", "/p/cr\r.vdp"};
    h.SaveToFile(mru, 10, 20, 700, 900);

    const std::string text = ReadText(File);
    EXPECT_TRUE(HasLine(text, "CurrentSourceDir=/old/src"));
    EXPECT_TRUE(HasLine(text, "ProjectDir=/old/projects"));
    EXPECT_TRUE(HasLine(text, "CurrentProjectPath="));  // not another project than the one open
    EXPECT_TRUE(HasLine(text, "SourceExternalPath="));
    EXPECT_TRUE(HasLine(text, "FontSize=13"));
    EXPECT_TRUE(HasLine(text, "Left=10"));
    EXPECT_TRUE(HasLine(text, "ReportHeaderMask=kept"));
    EXPECT_EQ(Sections(text).size(), 10u);
    TStringList back;
    TZebAppOptionsHandler reread(Folders, Screen);
    reread.LoadFromFile(&back);
    EXPECT_EQ(back.Texts(), (std::vector<std::string>{"/p/one.vdp", "/p/three.vdp"}));
    EXPECT_EQ(reread.Options.FontSize, 13);
    // The values as they were: the next save may store them once they fit.
    EXPECT_EQ(h.Options.CurrentSourceDir, "/home/u/nl\nx");
}

TEST_F(SettingsFile, AFailedSaveLeavesTheOldFile) {
    auto h = Load("FontSize=12\r\n");
    const std::string old = ReadText(File);
    const TScopedWriteFault full;
    EXPECT_THROW(h.SaveToFile(TStringList(), 0, 0, 700, 900), EVordinError);
    EXPECT_EQ(ReadText(File), old);
}

TEST_F(SettingsFile, NoFileGivesTheDefaultsAsReadAndLeavesNothingBehind) {
    TZebAppOptionsHandler h(Folders, Screen);
    EXPECT_EQ(h.Options.FontName, "");  // empty until loaded
    h.LoadFromFile(nullptr);
    EXPECT_EQ(h.Options.CurrentSourceDir, "");
    EXPECT_EQ(h.Options.ProjectDir, "/home/u/Documents/VORDIN/Projects");
    // A missing Left gives -1, not the 100 that a position beyond the screen gets.
    EXPECT_EQ(h.Options.Left, -1);
    EXPECT_EQ(h.Options.Width, 1728);
    EXPECT_EQ(h.Options.ViewerColor, -16777192);
    EXPECT_EQ(h.Options.TreeBackColor, -16777211);
    EXPECT_EQ(h.Options.TreeFontName, "MS Sans Serif");
    EXPECT_EQ(h.Options.NumReportThreads, 2);
    EXPECT_EQ(h.TemplateOptions.Options.TypeAndPrefix.Count(), 26);
    EXPECT_EQ(h.MultiOptions.GetReportHits(52, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(File));
}

TEST_F(SettingsFile, WithoutAPerUserFolderNothingIsReadOrWritten) {
    Dir.Write("bin/VORDIN.INI", "[Common]\r\nFontSize=20\r\n");
    TZebAppOptionsHandler h({"", "", Folders.ExeFolder}, Screen);
    // An empty AppData leaves the bare name, which would mean the working directory; the check
    // after the save makes sure that nothing was written there.
    EXPECT_EQ(h.GetFileName(), "VORDIN.INI");
    h.SetDefaults(false);
    EXPECT_EQ(h.Options.FontSize, 0);
    h.LoadFromFile(nullptr);
    EXPECT_EQ(h.Options.FontSize, 8);
    // With no projects folder given, the default is built from the program's folder, and the
    // source folder falls back to it too.
    EXPECT_EQ(h.Options.ProjectDir, Folders.ExeFolder + "/Projects");
    EXPECT_EQ(h.Options.CurrentSourceDir, Folders.ExeFolder);
    EXPECT_EQ(h.Options.Height, 972);
    h.SaveToFile(TStringList(), 0, 0, 700, 900);
    EXPECT_FALSE(std::filesystem::exists("VORDIN.INI"));
    EXPECT_EQ(ReadText(Folders.ExeFolder + "/VORDIN.INI"), "[Common]\r\nFontSize=20\r\n");
}

TEST_F(SettingsFile, TheFileBesideTheProgramIsCopiedOnce) {
    // The lower-case name is found as well, and the text arrives unchanged under the per-user
    // path, whose name is in capitals.
    Dir.Write("bin/vordin.ini", "[Common]\r\nFontSize=20\r\n[Parser]\r\nCompiler=7\r\n");
    TZebAppOptionsHandler h(Folders, Screen);
    h.LoadFromFile(nullptr);
    EXPECT_EQ(h.Options.FontSize, 20);
    EXPECT_EQ(h.TemplateOptions.Options.ParserOptions.Compiler, 7);
    EXPECT_EQ(ReadText(File), "[Common]\r\nFontSize=20\r\n[Parser]\r\nCompiler=7\r\n");

    Dir.Write("config/Quendal/VORDIN/VORDIN.INI", "[Common]\r\nFontSize=11\r\n");
    TZebAppOptionsHandler again(Folders, Screen);
    again.LoadFromFile(nullptr);
    EXPECT_EQ(again.Options.FontSize, 11);
}

TEST_F(SettingsFile, DamagedTemplateOrMultiProjectOptions) {
    // A number or flag that cannot be read gives its default without an error: 8 for the font
    // size, true for the flag, and -2, the mark of a section never counted, for the hits.
    auto h = Load("FontSize=big\r\nShowWizard=maybe\r\n[Reports]\r\nNumUsesReportHits1=x\r\n");
    EXPECT_EQ(h.Options.FontSize, 8);
    EXPECT_TRUE(h.Options.ShowWizard);
    EXPECT_EQ(h.TemplateOptions.GetReportHits(34, 1), -2);

    Dir.Write("config/Quendal/VORDIN/VORDIN.INI", "[MultiReports]\r\nUsesReportSections=all\r\n");
    TZebAppOptionsHandler bad(Folders, Screen);
    try {
        bad.LoadFromFile(nullptr);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'all' is not a valid integer value (key \"UsesReportSections\" in section [MultiReports] of " +
                      File + ")");
    }
}

// What a settings file can hold, read through a project file and through the per-user file (whose
// template reads the same sections): each gives a sound value, the rest of the file is still read,
// and only an unknown target compiler or a section mask that is no integer raises, naming its key and file.
TEST_F(SettingsFile, BadStoredValues) {
    using namespace std::string_literals;
    using O = TProjectOptions;
    // Error is a piece of the expected message, not the whole, because the message names the file
    // and each row is read from two files. Null means that the load must not throw.
    struct Row {
        const char* Name;
        std::string Text;
        std::function<void(const O&)> Check;
        const char* Error = nullptr;
    };
    const auto format = [](TReportFormat f) { return [f](const O& o) { EXPECT_EQ(o.ReportFormat, f); }; };
    const Row rows[] = {
        {"format 7", "[General]\r\nReportFormat=7\r\n", format(rfText)},
        {"format -1", "[General]\r\nReportFormat=-1\r\n", format(rfText)},
        {"format 3", "[General]\r\nReportFormat=3\r\n", format(rfText)},
        {"format 2", "[General]\r\nReportFormat=2\r\n", format(rfXML)},
        {"mask abc", "[Reports]\r\nUsesReportSections=abc\r\nModulesReportSections=3\r\n[Format]\r\nUseFrames=0\r\n",
         [](const O& o) {
             EXPECT_EQ(o.UsesReportSections, 127);
             EXPECT_EQ(o.ModulesReportSections, 3);
             EXPECT_FALSE(o.UseFrames);
         },
         "'abc' is not a valid integer value (key \"UsesReportSections\" in section [Reports] of "},
        {"mask in hexadecimal", "[Reports]\r\nUsesReportSections=0x7F\r\n",
         [](const O& o) { EXPECT_EQ(o.UsesReportSections, 127); }, "'0x7F' is not a valid integer value"},
        {"mask beyond 64 bits", "[Reports]\r\nUsesReportSections=9223372036854775808\r\n",
         [](const O& o) { EXPECT_EQ(o.UsesReportSections, 127); }, "'9223372036854775808'"},
        {"compiler abc", "[Parser]\r\nCompiler=abc\r\nDefines=D\r\n[Format]\r\nUseFrames=0\r\n",
         [](const O& o) {
             EXPECT_EQ(o.ParserOptions.Compiler, 21);
             EXPECT_EQ(o.ParserOptions.Defines, "D");
             EXPECT_FALSE(o.UseFrames);
         },
         "'abc' is not a known target compiler, 0 to 23 (key \"Compiler\" in section [Parser] of "},
        {"mask negative", "[Reports]\r\nUsesReportSections=-1\r\n",
         [](const O& o) { EXPECT_EQ(o.UsesReportSections, -1); }},
        {"numbers beyond 32 bits", "[Reports]\r\nLenIdentifiers=4294967311\r\nNumUsesReportHits1=-2147483649\r\n",
         [](const O& o) {
             EXPECT_EQ(o.LenIdentifiers, 15);
             // -2147483649 is one below the 32-bit minimum. Cut to 32 bits it would be 2147483647,
             // so -2 shows that the default was taken instead.
             EXPECT_EQ(o.HitCounters[17], -2);
         }},
        {"byte-order mark", "\xEF\xBB\xBF[General]\r\nReportDir=/r/\r\nReportFormat=1\r\n",
         [](const O& o) {
             EXPECT_EQ(o.ReportDir, "/r/");
             EXPECT_EQ(o.ReportFormat, rfHTML);
         }},
        {"NUL in a value", "[General]\r\nReportDir=/r/\0junk\r\nReportFormat=1\r\n"s,
         [](const O& o) {
             // The s suffix on the row's text keeps the bytes after the NUL. The value stops at
             // the NUL, and the next key is still read.
             EXPECT_EQ(o.ReportDir, "/r/");
             EXPECT_EQ(o.ReportFormat, rfHTML);
         }},
        {"preamble", "; comment\r\nReportFormat=2\r\n[General]\r\nReportDir=/r/\r\n",
         [](const O& o) {
             EXPECT_EQ(o.ReportFormat, rfText);
             EXPECT_EQ(o.ReportDir, "/r/");
         }},
    };
    const auto load = [](const Row& row, const std::function<void()>& read) {
        if (!row.Error) {
            EXPECT_NO_THROW(read());
            return;
        }
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_NE(std::string(e.what()).find(row.Error), std::string::npos) << e.what();
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        TProjectOptionsHandler project(false);
        const std::string vdp = Dir.Write("p.vdp", row.Text);
        load(row, [&] { project.LoadFromFile(vdp); });
        // Runs after a load that raised, too: the options must be filled by the time the error
        // leaves LoadFromFile.
        row.Check(project.Options);

        // [Common] goes behind the row's text, so FontSize=12 is found only if the bad value did
        // not stop the load. A preamble or byte-order mark also has to stay at the very start.
        Dir.Write("config/Quendal/VORDIN/VORDIN.INI", row.Text + "[Common]\r\nFontSize=12\r\n");
        TZebAppOptionsHandler user(Folders, Screen);
        load(row, [&] { user.LoadFromFile(nullptr); });
        row.Check(user.TemplateOptions.Options);
        EXPECT_EQ(user.Options.FontSize, 12);
    }
}

TEST_F(SettingsFile, EveryKeyWrittenIsReadBack) {
    auto h = Load("");
    TStringList mru{"C:\\Projects\\a.vdp"};
    h.SaveToFile(mru, h.Options.Left, h.Options.Top, h.Options.Height, h.Options.Width);
    // A key that is written but not read would fall back to its default and show up as a
    // difference after the second save. Width, for one, goes from 1728 to 1731.
    const std::string changed = ChangeEveryValue(ReadText(File));
    Dir.Write("config/Quendal/VORDIN/VORDIN.INI", changed);
    TStringList mru2;
    TZebAppOptionsHandler back(Folders, Screen);
    back.LoadFromFile(&mru2);
    // Window position and size are arguments of the save, so the values read back have to be
    // handed in for their lines to match.
    back.SaveToFile(mru2, back.Options.Left, back.Options.Top, back.Options.Height, back.Options.Width);
    EXPECT_EQ(FirstDifference(ReadText(File), changed), "");
}

TEST_F(SettingsFile, DefaultSettingsFile) {
    TZebAppOptionsHandler h({Folders.AppData, Folders.ProjectsDir, "/opt/vordin"}, Screen);
    h.LoadFromFile(nullptr);
    TStringList mru{"C:\\Projects\\a.vdp", "/home/u/b.vdp"};
    h.SaveToFile(mru, -1, -1, h.Options.Height, h.Options.Width);
    const std::string golden = ReadText(std::filesystem::path(__FILE__).parent_path() / "golden" / "VORDIN.INI");
    // ReadText gives an empty text for a file it cannot open, so this tells a missing golden file
    // from one that differs.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(FirstDifference(ReadText(File), golden), "");
}

// Runs without the fixture because start-up itself has to set DefaultReportDir; the last line
// clears it again for the tests that follow.
TEST(SettingsFolders, StartUpCreatesTheReportFolder) {
    TTempFolder docs;
    TScopedEnv env("XDG_DOCUMENTS_DIR", docs.Path());
    InitSettingsFolders();
    EXPECT_EQ(DefaultReportDir, docs.Path() + "/VORDIN/Projects/Output/");
    EXPECT_TRUE(std::filesystem::is_directory(DefaultReportDir));
    EXPECT_EQ(UserSettingsFolders().ProjectsDir, docs.Path() + "/VORDIN/Projects");
    EXPECT_FALSE(UserSettingsFolders().ExeFolder.empty());
    DefaultReportDir.clear();
}
