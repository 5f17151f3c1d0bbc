/*
 * Checks an ini file class and the function ReadProfileString against exact file contents. Written
 * entries go to a copy in memory that UpdateFile saves as a whole, while ReadString looks at the
 * disk, so a new value can be read back only after a save. Lists of keys and ValueExists see the
 * copy at once. Fixture tests each work in a folder of their own, and the last test covers
 * IniTextFault, which judges a text without any file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

#include "common/WriteFault.h"
#include "platform/VordinError.h"
#include "support/GCustIni.h"

using namespace vordin;
namespace fs = std::filesystem;

namespace {

class IniFile : public ::testing::Test {
protected:
    fs::path Dir;
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test runs that overlap out of each other's folder.
        Dir = fs::temp_directory_path() /
              ("vordin-ini-" + std::to_string(getpid()) + "-" + info->name());
        // Process ids are reused, so a folder left by a run that was killed may still be here.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Path(const std::string& name) const { return (Dir / name).string(); }
    // Binary mode keeps line ends as given. The stream is a temporary that closes at the end of
    // the statement, so the file is complete when this returns.
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file; a test that
    // needs the difference has to check that the file exists.
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST_F(IniFile, ReadsGoToDiskWritesToMemoryUntilUpdateFile) {
    const std::string p = Path("a.vdp");
    {
        TExtendedIniFile ini(p);
        ini.WriteString("S", "K", "new");
        EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");  // not on disk yet
        TStringList keys;
        // The key list comes from the copy in memory, so it holds K although ReadString has just
        // returned the default. The section is found without regard to case, and K keeps the case
        // it was written with.
        ini.ReadSection("s", keys);
        ASSERT_EQ(keys.Count(), 1);
        EXPECT_EQ(keys[0], "K");
        EXPECT_TRUE(ini.ValueExists("S", "k"));
        ini.WriteInteger("General", "Compiler", -21);
        ini.WriteBool("General", "Flag", true);
        ini.WriteString("S", "Empty", "");
        ini.WriteString("s", "k", "newer");  // replaces in place, section and key without case
        ini.UpdateFile();
        EXPECT_EQ(ini.ReadString("S", "K", "d"), "newer");
    }
    // Sections and keys stand in the order of their first write, "newer" takes the place of "new",
    // true is stored as 1, and a blank line ends each section.
    EXPECT_EQ(Get(p), "[S]\r\nK=newer\r\nEmpty=\r\n\r\n[General]\r\nCompiler=-21\r\nFlag=1\r\n\r\n");

    TExtendedIniFile ini(p);
    // A key with an empty value is present, so the default is not used.
    EXPECT_EQ(ini.ReadString("S", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadInteger("GENERAL", "compiler", 0), -21);
    EXPECT_TRUE(ini.ReadBool("General", "Flag", false));
    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"S", "General"}));
    ini.ReadSectionValues("General", list);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"Compiler=-21", "Flag=1"}));
    ini.DeleteKey("S", "K");
    ini.EraseSection("General");
    ini.UpdateFile();
    // Deleting K leaves the section with its other key, while erasing General removes its header
    // too.
    EXPECT_EQ(Get(p), "[S]\r\nEmpty=\r\n\r\n");
    // The save leaves no helper file beside the result.
    EXPECT_EQ(test::FolderEntries(Dir.string()), std::vector<std::string>{fs::path(p).filename().string()});
}

// Neither reading nor destroying an object may touch the disk; only UpdateFile writes. A save on
// destruction would break the checks that follow both blocks.
TEST_F(IniFile, ReadOnlyUseNeverCreatesOrRewritesTheFile) {
    const std::string missing = Path("missing.ini");
    {
        TExtendedIniFile ini(missing);
        EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
    }
    EXPECT_FALSE(fs::exists(missing));

    const std::string existing = Path("kept.ini");
    const std::string text = "; kept\n[S]\nK = v \r\n";
    Put(existing, text);
    {
        TExtendedIniFile ini(existing);
        EXPECT_EQ(ini.ReadString("S", "K", "d"), "v");
        ini.WriteString("S", "Other", "x");  // written but never saved
    }
    EXPECT_EQ(Get(existing), text);

    // An explicit save of an empty copy gives an empty file.
    TExtendedIniFile(missing).UpdateFile();
    // Checked apart from the content, because Get returns an empty string for a missing file as
    // well.
    EXPECT_TRUE(fs::exists(missing));
    EXPECT_EQ(Get(missing), "");
}

TEST_F(IniFile, ProfileReaderRules) {
    const std::string p = Path("rules.ini");
    // The text mixes CRLF, lone CR and lone LF on purpose: each of them ends a line for the
    // reader.
    Put(p,
        "Orphan=before any section\r\n"
        "[First]\r"
        "Key=one\r"
        "KEY=second of the name\n"
        "  Spaced   =   padded value  \n"
        "Quoted=\"  in quotes  \"\n"
        "Single='single'\n"
        "Mixed=\"mixed'\n"
        "OneQuote=\"\n"
        "Inner=a \"b\" c\n"
        "Empty=\n"
        "; Comment=no\n"
        "NoEquals\n"
        "Eq=a=b\n"
        "[ second ]\r\n"
        "Key=two\r\n"
        "[FIRST]\r\n"
        "Late=in the second First\r\n");
    // Blanks around keys, values and section names are dropped. One matching pair of quotes is
    // removed and protects the blanks inside it, while an unpaired or mixed quote stays. The first
    // equals sign splits the line, so Eq=a=b gives a=b. Of two equal keys the first wins, so Key
    // gives "one".
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"First", "Key", "one"},
        {"first", "key", "one"},
        {"First", "spaced", "padded value"},
        {"First", "Quoted", "  in quotes  "},
        {"First", "Single", "single"},
        {"First", "Mixed", "\"mixed'"},
        {"First", "OneQuote", "\""},
        {"First", "Inner", "a \"b\" c"},
        {"First", "Empty", ""},
        {"First", "; Comment", "<def>"},
        {"First", "NoEquals", "<def>"},
        {"First", "Eq", "a=b"},
        {"Second", "Key", "two"},
        {"First", "Late", "<def>"},  // only the first section of a name is searched
        {"", "Orphan", "<def>"},
        {"Third", "Key", "<def>"},
        {"First", "Absent", "<def>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadProfileString(p, c.section, c.key, "<def>"), c.expected) << c.section << "/" << c.key;
        // Both ways of reading must follow the same rules; a new object per case also loads the
        // file anew.
        EXPECT_EQ(TExtendedIniFile(p).ReadString(c.section, c.key, "<def>"), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ReadProfileString(Path("none.ini"), "First", "Key", "<def>"), "<def>");
    // A folder given as the file counts as having no entries here, whereas constructing a
    // TExtendedIniFile on a folder throws.
    EXPECT_EQ(ReadProfileString(Dir.string(), "First", "Key", "<def>"), "<def>");
}

TEST_F(IniFile, LongValuesAreCutToTheBuffer) {
    const std::string p = Path("long.ini");
    Put(p, "[S]\r\nK=" + std::string(40000, 'x') + "\r\nQ=\"" + std::string(3000, 'y') + "\"\r\n");
    // The class and the free function have different limits: of 40000 characters the first returns
    // 32767 and the second, by default, 2047.
    EXPECT_EQ(TExtendedIniFile(p).ReadString("S", "K", ""), std::string(32767, 'x'));
    EXPECT_EQ(ReadProfileString(p, "S", "K", ""), std::string(2047, 'x'));
    // The quotes go before the cut. Cutting first would leave the opening quote and 2046
    // characters.
    EXPECT_EQ(ReadProfileString(p, "S", "Q", ""), std::string(2047, 'y'));
    // The size counts one place more than the text can fill, so 5 gives four characters.
    EXPECT_EQ(ReadProfileString(p, "S", "K", "", 5), "xxxx");
}

TEST_F(IniFile, IntegerAndBooleanTexts) {
    const std::string p = Path("num.ini");
    Put(p, "[N]\nA=12\nB=-5\nC=+7\nD= 8 \nE=1x\nF=\nG=99999999999\nH=0x10\nI=+-3\nJ=2\nK=abc\nL=0\n");
    TExtendedIniFile ini(p);
    // The default -1 is no value in the file, so it shows that a text was refused. A sign and
    // outer blanks are accepted; trailing letters, an empty value, hexadecimal, a double sign and
    // 99999999999, which is beyond 32 bits, are not.
    struct Case {
        const char* key;
        std::int32_t expected;
    } cases[] = {{"A", 12}, {"B", -5}, {"C", 7},  {"D", 8},  {"E", -1}, {"F", -1},
                 {"G", -1}, {"H", -1}, {"I", -1}, {"J", 2},  {"K", -1}, {"L", 0}};
    for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.expected) << c.key;
    // Any number but zero is true, so 2 counts; text that is no number gives the default.
    EXPECT_TRUE(ini.ReadBool("N", "J", false));
    EXPECT_FALSE(ini.ReadBool("N", "L", true));
    EXPECT_TRUE(ini.ReadBool("N", "K", true));
    EXPECT_FALSE(ini.ReadBool("N", "Missing", false));
}

TEST_F(IniFile, EveryValueReadsBackUnchanged) {
    const std::string p = Path("values.ini");
    // Every byte but NUL and the line ends, as a path may hold them.
    std::string allBytes = "/home/prj";
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n') allBytes += static_cast<char>(byte);
    // Many of these would change if stored as they are: the reader drops outer blanks and one pair
    // of quotes, so a bare 'quoted' would come back without its quotes. The writer has to protect
    // them.
    const std::vector<std::string> values = {" lead", "trail ", "'quoted'", "\"dq\"", "\"\"", "   ", "",
                                             "a=b", "\"half", "x;y", "[not a section]", allBytes,
                                             "\x01prj\x01x-\xC3\xA4\xC3\xB6\xC3\xBC\x1F", "\x7F\"\x1B[0m\"\t"};
    {
        TExtendedIniFile ini(p);
        for (std::size_t i = 0; i < values.size(); ++i) ini.WriteString("V", "K" + std::to_string(i), values[i]);
        ini.UpdateFile();
    }
    const std::string first = Get(p);
    // What was written is settings text.
    EXPECT_EQ(IniTextFault(first), "");
    TExtendedIniFile ini(p);
    TStringList lines;
    ini.ReadSectionValues("V", lines);
    ASSERT_EQ(lines.Count(), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key = "K" + std::to_string(i);
        EXPECT_EQ(ini.ReadString("V", key, "<def>"), values[i]) << key;
        // The list shows values as they were given, without the protection they carry in the file.
        EXPECT_EQ(lines[static_cast<int>(i)], key + "=" + values[i]);
    }
    // Protection must not pile up: a value that gained another pair of quotes on each save would
    // fail here.
    ini.UpdateFile();  // loading and saving again changes nothing
    EXPECT_EQ(Get(p), first);
}

TEST_F(IniFile, CommentsInASectionSurviveASaveAndLinesAboveTheFirstSectionDoNot) {
    const std::string p = Path("comments.ini");
    // Above the first section: a byte-order mark, a comment and a key that belongs to no section.
    Put(p, "\xEF\xBB\xBF; head\nK=0\n[S]\n; note\nK=1\nloose line\n");
    TExtendedIniFile ini(p);
    EXPECT_EQ(ini.ReadString("S", "K", ""), "1");
    // The new key goes to the end of its section, after the loose line, and the save turns all
    // line ends into CRLF.
    ini.WriteString("S", "L", "2");
    ini.UpdateFile();
    EXPECT_EQ(Get(p), "[S]\r\n; note\r\nK=1\r\nloose line\r\nL=2\r\n\r\n");
}

TEST_F(IniFile, EntriesThatWouldBreakTheFileAreRefused) {
    TExtendedIniFile ini(Path("bad.ini"));
    // Stored as it is, this value would be read back as three lines, the second opening a section
    // of its own.
    EXPECT_THROW(ini.WriteString("S", "K", "one\r\n[Injected]\r\nX=1"), EVordinError);
    EXPECT_THROW(ini.WriteString("S", "K", "lone\rcr"), EVordinError);
    // A NUL would end the value read back; a control byte would make the key or section binary bytes.
    EXPECT_THROW(ini.WriteString("S", "K", std::string("cut\0here", 8)), EVordinError);
    // The checks cover all three parts of an entry: a control byte is allowed in a value but not
    // in a key or section name.
    EXPECT_THROW(ini.WriteString("S", "K\x01", "v"), EVordinError);
    EXPECT_THROW(ini.WriteString("S\x1B", "K", "v"), EVordinError);
    // Each of these would be read back as something else: the bracket ends the header early, A=B
    // becomes key A with value B=v, and a leading semicolon makes the line a comment.
    EXPECT_THROW(ini.WriteString("S]", "K", "v"), EVordinError);
    EXPECT_THROW(ini.WriteString("S", "A=B", "v"), EVordinError);
    EXPECT_THROW(ini.WriteString("S", "", "v"), EVordinError);
    EXPECT_THROW(ini.WriteString("S", ";K", "v"), EVordinError);
    TStringList sections;
    // A refused write must leave no trace in the copy, not even an empty section.
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.Empty());
}

TEST_F(IniFile, WriteFailuresAreReportedAndKeepTheOldFile) {
    // The folder does not exist.
    TExtendedIniFile noFolder(Path("absent/x.ini"));
    // Opening a path in an absent folder succeeds, since a missing file is a normal start; the
    // failure shows up only at the save.
    noFolder.WriteString("S", "K", "v");
    try {
        noFolder.UpdateFile();
        // FAIL returns from the test at once, so this is reached only if the save wrongly
        // succeeds.
        FAIL() << "no error";
    } catch (const EVordinError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file " + Path("absent/x.ini") + ": No such file or directory");
    }

    // The folder is a file.
    Put(Path("plain"), "data");
    TExtendedIniFile underFile(Path("plain/x.ini"));
    underFile.WriteString("S", "K", "v");
    try {
        underFile.UpdateFile();
        FAIL() << "no error";
    } catch (const EVordinError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file " + Path("plain/x.ini") + ": Not a directory");
    }
    EXPECT_EQ(Get(Path("plain")), "data");

    // The file name is taken by a folder that holds a file: the rename fails, nothing is lost.
    fs::create_directories(Dir / "taken.ini");
    Put(Path("taken.ini/inside"), "keep");
    EXPECT_THROW(TExtendedIniFile{Path("taken.ini")}, EVordinError);  // exists but cannot be read
    EXPECT_THROW(
        [&] {
            // The object is made while the name is still free, because the constructor would throw
            // for a folder. The folder then takes the name, so the error has to come from the
            // save. The lambda allows several statements inside the macro.
            TExtendedIniFile ini(Path("other.ini"));
            ini.WriteString("S", "K", "v");
            fs::create_directories(Dir / "other.ini");
            Put(Path("other.ini/inside"), "keep");
            ini.UpdateFile();
        }(),
        EVordinError);
    EXPECT_EQ(Get(Path("other.ini/inside")), "keep");

    // A full disk: the message gives the system's reason, and the old file stays.
    Put(Path("full.ini"), "[S]\r\nK=old\r\n");
    TExtendedIniFile full(Path("full.ini"));
    full.WriteString("S", "K", "new");
    try {
        // The fault lasts only for this block, so later writes in the test work again.
        const test::TScopedWriteFault fault;
        full.UpdateFile();
        FAIL() << "no error";
    } catch (const EVordinError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file " + Path("full.ini") + ": No space left on device");
    }
    EXPECT_EQ(Get(Path("full.ini")), "[S]\r\nK=old\r\n");
    // A folder named as a temporary file once was stops nothing; nothing else is left behind.
    fs::create_directories(Dir / "full.ini.tmp");
    // The same object saves again: the failed attempt has not lost the pending change, and "new"
    // now reaches the disk.
    full.UpdateFile();
    EXPECT_EQ(Get(Path("full.ini")), "[S]\r\nK=new\r\n\r\n");
    // Neither the failed saves nor the good one left a helper file, and the folder "absent" was
    // not created either.
    EXPECT_EQ(test::FolderEntries(Dir.string()),
              (std::vector<std::string>{"full.ini", "full.ini.tmp", "other.ini", "plain", "taken.ini"}));
}

TEST_F(IniFile, ChangesOnDiskBetweenReadsAreSeen) {
    const std::string p = Path("change.ini");
    // Opening for both input and output does not truncate, and needs the file to exist. Each value
    // is one character, so the size never changes.
    const auto rewrite = [&](const std::string& value) {  // in place: same file, same size
        std::fstream(p, std::ios::binary | std::ios::in | std::ios::out) << "[S]\r\nK=" << value << "\r\n";
    };
    // The size is the same here too, but the name now leads to another file.
    const auto replace = [&](const std::string& value) {  // a new file renamed over the old one
        Put(p + ".new", "[S]\r\nK=" + value + "\r\n");
        fs::rename(p + ".new", p);
    };
    Put(p, "[S]\r\nK=1\r\n");
    const TExtendedIniFile ini(p);
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "1");
    // Changes right after the last one, which may leave the file's times as they were.
    rewrite("2");
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "2");
    EXPECT_EQ(ReadProfileString(p, "S", "K", "d"), "2");
    replace("3");
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "3");
    // With the file gone, the value from the last read must not be served from a kept parse.
    fs::remove(p);
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");

    // Once the file has rested, the parse is kept until its stamp changes, here with the same size and
    // with the modification time set back to the one it had.
    Put(p, "[S]\r\nK=4\r\n");
    // The pause lets the file rest long enough for the next read to keep its parse; without it the
    // check below would not exercise that case.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "4");
    const auto time = fs::last_write_time(p);
    rewrite("5");
    // File, size and modification time now all match the kept parse although the content differs,
    // so the change has to be noticed by something else, such as the status change time that the
    // system sets on its own.
    fs::last_write_time(p, time);
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "5");
    EXPECT_EQ(TExtendedIniFile(p).ReadString("S", "K", "d"), "5");
}

TEST(IniText, SettingsTextIsToldFromSourcesAndBinaryBytes) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        // A std::string rather than a character pointer, so that the case with a NUL keeps what
        // follows it.
        std::string text;
        std::string fault;
    } cases[] = {
        {"empty", "", ""},
        {"settings", "; made by hand\r\n[General]\r\nReportDir=C:\\Out\r\n\r\n# note\n[Parser]\nCompiler = 7\n", ""},
        {"byte order mark and end-of-file mark", "\xEF\xBB\xBF[S]\r\nK=v\tw\r\n\x1A", ""},
        {"values in Windows-1252", "[Project]\r\nPath=C:\\\xE4nderung\\Main.dpr\r\n", ""},
        // Control bytes in values are value bytes, as the writer stores paths; a NUL is not.
        {"control bytes in values", "[S]\r\nK=\x1B[0m\r\nPath=\"/x/prj\x01x-\x7F\x1F\"\r\nE=\x02\r\n", ""},
        {"Pascal source", "program Project1;\r\n\r\nuses\r\n  Forms;\r\n\r\nbegin\r\nend.\r\n", "line 1 is not a setting"},
        {"a loose line among settings", "[S]\r\nK=1\r\nloose\r\n", "line 3 is not a setting"},
        {"NUL characters", "[S]\r\nK=1\r\n"s + '\0' + "x", "it holds NUL characters"},
        {"binary bytes", "\x7F" "ELF\x02\x01\x01", "it holds binary bytes"},
        {"binary bytes without NUL", "\x7F" "ELF\x02\x01\x01=\x03\r\n[S]\r\nK=v\r\n", "it holds binary bytes"},
        {"control bytes alone on a line", "[S]\r\nK=v\r\n\x01\x02\r\n", "it holds binary bytes"},
        {"control byte in a key", "[S]\r\nK\x1B=v\r\n", "it holds binary bytes"},
        {"control byte in a section header", "[S\x01]\r\nK=v\r\n", "it holds binary bytes"},
        {"control byte in a comment", "[S]\r\n; note \x04\r\nK=v\r\n", "it holds binary bytes"},
        {"binary bytes after a loose line", "program P;\r\nK=v\r\n\x05\r\n", "it holds binary bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(IniTextFault(c.text), c.fault) << c.name;
}
