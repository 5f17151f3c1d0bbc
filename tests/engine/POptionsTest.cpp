/*
 * Checks that a set of parser options survives being defaulted, read from an ini file, written
 * back, copied and compared. The fixture gives a test its own directory and an Options value
 * already holding the defaults; Put and Read then replace one file there, p.vdp, and parse it into
 * that same Options. Nothing resets Options between two Read calls, so some checks rely on what an
 * earlier read left behind. Writing goes through a TExtendedIniFile and reaches the disk with
 * UpdateFile, after which a new object reads the file again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "POptions.h"
#include "support/GErrors.h"
#include "support/GSList.h"
#include "support/GString.h"

using namespace vordin;
namespace fs = std::filesystem;

namespace {

// Options must go through InitParserOptions before DefaultParserOptions fills it, and
// DoneParserOptions ends its use in TearDown.
class ParserOptions : public ::testing::Test {
protected:
    fs::path Dir;
    TParserOptions Options;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes running side by side out of each
        // other's files. An id can come round again, so the directory is emptied before use.
        Dir = fs::temp_directory_path() / ("vordin-opt-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        InitParserOptions(Options);
        DefaultParserOptions(Options, true);
    }
    void TearDown() override {
        DoneParserOptions(Options);
        fs::remove_all(Dir);
    }
    std::string Put(const std::string& text) const {
        const std::string path = (Dir / "p.vdp").string();
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the caller opens the path. Binary mode keeps the \r\n pairs and odd bytes as
        // given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Get() const {
        std::ifstream in(Dir / "p.vdp", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Read(const std::string& text, bool readPath = true) {
        const TExtendedIniFile ini(Put(text));
        ReadParserOptions(Options, ini, readPath);
    }
};

// The default aliases depend on the target compiler: the tests expect this list for 13 and 21, and
// the Borland.Vcl one for 8, 12 and 14.
const char* const WinAliases = "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";
const char* const NetAliases =
    "WinTypes=Borland.Vcl.Windows;WinProcs=Borland.Vcl.Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";

}  // namespace

TEST_F(ParserOptions, Defaults) {
    EXPECT_EQ(Options.Compiler, 21);
    EXPECT_EQ(Options.ExcludedFiles, "Windows.pas;System.pas");
    EXPECT_EQ(Options.UnitAliases, WinAliases);
    EXPECT_TRUE(Options.ProjSettingsMode && Options.AppendDelphiBrowsingPath && Options.AppendDelphiLibPath &&
                Options.FormsAsDFM && Options.BreakOnMissingInc);
    EXPECT_FALSE(Options.AllowMultiByte);
    EXPECT_EQ(Options.Switches.Count(), 28);
    EXPECT_GE(Options.Switches.IndexOf("HINTS ON"), 0);
    EXPECT_GE(Options.Switches.IndexOf("YD"), 0);
    EXPECT_EQ(DefaultUnitAliases(8), NetAliases);
    EXPECT_EQ(DefaultUnitAliases(14), NetAliases);
    EXPECT_EQ(DefaultUnitAliases(13), WinAliases);

    Options.Path = "C:\\p\\a.dpr";
    // The second argument decides whether Path is reset too: false keeps the project path, true
    // empties it.
    DefaultParserOptions(Options, false);
    EXPECT_EQ(Options.Path, "C:\\p\\a.dpr");
    DefaultParserOptions(Options, true);
    EXPECT_EQ(Options.Path, "");

    // An empty file gives every default.
    Options.SearchDirs = "x";
    Read("");
    TParserOptions defaults;
    InitParserOptions(defaults);
    DefaultParserOptions(defaults, true);
    EXPECT_FALSE(ParserOptionsDiffer(Options, defaults));
}

TEST_F(ParserOptions, AliasDefaultFollowsCompilerRead) {
    // The file names only the compiler, so the alias default must be worked out from the 12 just
    // read, not from the 21 set up before.
    Read("[Parser]\r\nCompiler=12\r\n");
    EXPECT_EQ(Options.UnitAliases, NetAliases);
    Read("[Parser]\r\nCompiler=13\r\n");
    EXPECT_EQ(Options.UnitAliases, WinAliases);
    Read("[Parser]\r\nCompiler=12\r\nUnitAliases=\r\n");
    EXPECT_EQ(Options.UnitAliases, "");  // an empty value is not the default
}

TEST_F(ParserOptions, SwitchKeys) {
    // Numbering stops at the first gap: Switches3 is missing, so C- is not read. The list is
    // sorted, which puts A- before B+ although its key comes second.
    Read("[Parser]\r\nSwitches1=B+\r\nSwitches2=A-\r\nSwitches4=C-\r\n");
    ASSERT_EQ(Options.Switches.Count(), 2);
    EXPECT_EQ(Options.Switches[0], "A-");
    EXPECT_EQ(Options.Switches[1], "B+");
    Read("[Parser]\r\nCompiler=5\r\n");
    EXPECT_EQ(Options.Switches.Count(), 2);  // no switch key: the list stays
    Read("[Parser]\r\nSwitches1=\r\nSwitches2=A+\r\n");
    EXPECT_EQ(Options.Switches.Count(), 2);

    // Key names ignore case, Switches01 does not count as Switches1, and the first of two equal
    // keys wins, so A+ is taken and C+ is not.
    Read("[Parser]\r\nSWITCHES2=B-\r\nSwitches01=X+\r\nSwitches1=A+\r\nSwitches1=C+\r\nswitches3=D+\r\n");
    EXPECT_EQ(StringsToSemicolonText(Options.Switches), "A+;B-;D+");
    // Many keys are read from one pass over the file.
    std::string many = "[Parser]\r\n";
    for (int i = 1; i <= 20000; ++i) many += "Switches" + std::to_string(i) + "=S" + std::to_string(i) + "+\r\n";
    Read(many);
    EXPECT_EQ(Options.Switches.Count(), 20000);

    // Writing leaves higher keys of the file in place; the next read takes them in.
    const std::string path = Put("[Parser]\r\nSwitches1=X+\r\nSwitches2=Y+\r\nSwitches3=Z+\r\n");
    Options.Switches.Clear();
    Options.Switches.Add(" Q+ ");
    {
        // The block ends the writer's life, so the reader below has to load what UpdateFile put on
        // disk. Q+ replaces X+ under Switches1, while Y+ and Z+ stay, giving three switches.
        TExtendedIniFile ini(path);
        WriteParserOptions(Options, ini, false);
        ini.UpdateFile();
    }
    TExtendedIniFile ini(path);
    ReadParserOptions(Options, ini, false);
    ASSERT_EQ(Options.Switches.Count(), 3);
    EXPECT_EQ(Options.Switches[0], "Q+");
    EXPECT_EQ(Options.Switches[1], "Y+");
}

TEST_F(ParserOptions, ReadBadValues) {
    // Text that is no plain number, such as yes or 0x1, leaves the default (true for
    // ProjSettingsMode, false for AllowMultiByte). A negative FilesParsed is taken as it stands.
    Read("[General]\r\nProjSettingsMode=yes\r\n[Parser]\r\nFormsAsDFM=2\r\nFilesParsed=-7\r\nAllowMultiByte=0x1\r\n");
    EXPECT_TRUE(Options.ProjSettingsMode);
    EXPECT_TRUE(Options.FormsAsDFM);
    EXPECT_EQ(Options.FilesParsed, -7);
    EXPECT_FALSE(Options.AllowMultiByte);
    // Binary junk reads as defaults, without failing.
    Read(std::string("\0\xff[Parser\x01\r\n==\xfe\r\n[", 16));
    EXPECT_EQ(Options.Compiler, 21);
}

// Every "Compiler" that is not a known target keeps the default, and the error comes once every key is read.
TEST_F(ParserOptions, ACompilerThatIsNoKnownTargetKeepsTheDefaultAndIsNamed) {
    // Quoted is the value as the error message shows it, or null where no error is expected.
    // Targets run from 0 to 23, blanks and a plus sign are accepted, and a missing key is no
    // error, unlike an empty one.
    const struct {
        const char* Line;
        std::int32_t Target;
        const char* Quoted;
    } rows[] = {
        {"Compiler=abc\r\n", 21, "'abc'"},
        {"Compiler=\r\n", 21, "''"},
        {"Compiler=2147483648\r\n", 21, "'2147483648'"},
        {"Compiler=-1\r\n", 21, "'-1'"},
        {"Compiler=24\r\n", 21, "'24'"},
        {"Compiler=23\r\n", 23, nullptr},
        {"Compiler=0\r\n", 0, nullptr},
        {"Compiler= +12 \r\n", 12, nullptr},
        {"", 21, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Line);
        // Rows share Options, so the target of the row before, such as 12, must not carry over
        // into this one.
        DefaultParserOptions(Options, true);
        // Defines and FilesParsed come after the Compiler line, so finding them set below shows
        // that reading went on past a bad target.
        const std::string path = Put(std::string("[Parser]\r\n") + row.Line + "Defines=D\r\nFilesParsed=2\r\n");
        const TExtendedIniFile ini(path);
        try {
            ReadParserOptions(Options, ini, true);
            EXPECT_EQ(row.Quoted, nullptr) << "no error";
        } catch (const EConvertError& e) {
            ASSERT_NE(row.Quoted, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()), std::string(row.Quoted) + " is not a known target compiler, 0 to 23 (key "
                                                 "\"Compiler\" in section [Parser] of " + path + ")");
        }
        // These checks run whether or not an error was thrown; the aliases must match the target
        // finally kept, so abc gives those of 21.
        EXPECT_EQ(Options.Compiler, row.Target);
        EXPECT_EQ(Options.UnitAliases, DefaultUnitAliases(row.Target));
        EXPECT_EQ(Options.Defines, "D");
        EXPECT_EQ(Options.FilesParsed, 2);
    }
}

TEST_F(ParserOptions, WriteAndReadBack) {
    Options.Path = " C:\\Projects\\App.dpr ";
    Options.SearchDirs = "  ..\\Common;C:\\Lib  ";
    Options.IdExcludeDirs = " C:\\Vendor<+> ";
    Options.Namespaces = "Vcl;System ";
    Options.DefaultNamespace = " Corp";
    Options.Defines = " DEBUG;TRACE ";
    Options.IFExpressions = "CompilerVersion >= 20";
    Options.FormsAsDFM = false;
    Options.AllowMultiByte = true;
    Options.Compiler = 7;
    Options.FilesParsed = 2;
    const std::string path = (Dir / "p.vdp").string();
    {
        TExtendedIniFile ini(path);
        WriteParserOptions(Options, ini, true);
        ini.UpdateFile();
    }
    const std::string text = Get();
    // Values with outer blanks are written in quotes for some keys, such as Path, but trimmed for
    // SearchDirs and Defines. The \r\n in those two pieces proves that no blank trails.
    const std::string order[] = {"[General]", "IdExcludeDirs=\" C:\\Vendor<+> \"", "Namespaces=\"Vcl;System \"",
                                 "ProjSettingsMode=1", "[Project]", "Path=\" C:\\Projects\\App.dpr \"",
                                 "SearchDirs=..\\Common;C:\\Lib\r\n", "ExcludedSearchDirs=", "ExcludedFiles=",
                                 "AppendDelphiBrowsingPath=1", "AppendDelphiLibPath=1", "[Parser]", "Compiler=7",
                                 "FilesParsedMode=0", "FormsAsDFM=0", "UnitAliases=", "Switches1=A+",
                                 "Switches28=Z-", "Defines=DEBUG;TRACE\r\n", "IFExpressions=", "AllowMultiByte=1",
                                 "BreakOnMissingInc=1", "DefaultNamespace=\" Corp\"", "FilesParsed=2"};
    // Each search starts where the last piece was found, so the pieces must appear in this order,
    // not merely somewhere in the text.
    std::size_t at = 0;
    for (const auto& piece : order) {
        const auto p = text.find(piece, at);
        ASSERT_NE(p, std::string::npos) << piece << "\n" << text;
        at = p;
    }

    TParserOptions back;
    InitParserOptions(back);
    DefaultParserOptions(back, true);
    {
        const TExtendedIniFile ini(path);
        ReadParserOptions(back, ini, false);
    }
    EXPECT_EQ(back.Path, "");  // not read without readPath
    EXPECT_EQ(back.SearchDirs, "..\\Common;C:\\Lib");
    EXPECT_EQ(back.IdExcludeDirs, " C:\\Vendor<+> ");
    EXPECT_EQ(back.DefaultNamespace, " Corp");
    EXPECT_FALSE(back.FormsAsDFM);
    {
        const TExtendedIniFile ini(path);
        ReadParserOptions(back, ini, true);
    }
    EXPECT_EQ(back.Path, Options.Path);
    // The file holds these two values without their outer blanks, so the originals are trimmed
    // before comparing; the quoted ones come back unchanged.
    Options.SearchDirs = Trim(Options.SearchDirs);
    Options.Defines = Trim(Options.Defines);
    EXPECT_FALSE(ParserOptionsDiffer(Options, back));
}

TEST_F(ParserOptions, AssignAndDiffer) {
    TParserOptions copy;
    InitParserOptions(copy);
    Options.SearchDirs = "C:\\Src";
    Options.Switches.Add("Q+");
    AssignParserOptions(Options, copy);
    EXPECT_FALSE(ParserOptionsDiffer(Options, copy));
    EXPECT_TRUE(copy.Switches.Sorted);
    // Differing only in letter case counts as a difference, even for a directory.
    copy.SearchDirs = "c:\\src";
    EXPECT_TRUE(ParserOptionsDiffer(Options, copy));
    AssignParserOptions(Options, copy);
    // One switch is swapped for another, so the count stays 29 and only comparing the items can
    // tell the lists apart.
    copy.Switches.Delete(0);
    copy.Switches.Add("a+");
    EXPECT_TRUE(ParserOptionsDiffer(Options, copy));
    AssignParserOptions(Options, copy);
    copy.FilesParsed = 1;
    EXPECT_TRUE(ParserOptionsDiffer(Options, copy));
    // Assigning options to themselves must keep the list: 28 default switches plus Q+ make 29.
    // Clearing the target before copying would lose them.
    AssignParserOptions(Options, Options);
    EXPECT_EQ(Options.Switches.Count(), 29);
}
