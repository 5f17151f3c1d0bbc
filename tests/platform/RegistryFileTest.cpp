/*
 * Checks the reading of string values from both regedit export versions and from the user.reg of a
 * Wine prefix. The parser tests feed TRegistryFile directly and query it by key and name. The
 * UserRegistry tests go through free functions, which pick the file from VORDIN_REGISTRY,
 * WINEPREFIX or HOME and map drive letters to the drive folders of the Wine prefix. Their results
 * depend on the environment, so the fixture replaces those variables.
 */
#include "platform/RegistryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "common/TempFolder.h"
#include "platform/PathNames.h"

namespace vordin {
namespace {

// Relies on ReadString leaving value alone when it finds nothing: the preset text then comes back,
// which keeps a missing value apart from an empty one.
std::string Read(const TRegistryFile& reg, std::string_view key, std::string_view name) {
    std::string value = "<missing>";
    reg.ReadString(key, name, value);
    return value;
}

// The hex(2) value runs over two lines, joined by the backslash ending the first, and holds two
// bytes per character, low byte first. It is expected back as C:\Lib without its closing zero.
constexpr const char* Regedit5 =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0]\r\n"
    "\"RootDir\"=\"C:\\\\Program Files\\\\Borland\\\\Delphi7\\\\\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "@=\"default\"\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "\"Blob\"=hex:01,02\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Environment Variables]\r\n"
    "\"MYLIB\"=hex(2):43,00,3a,00,5c,00,4c,00,\\\r\n"
    "  69,00,62,00,00,00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
    "\"RootDir\"=\"machine\"\r\n";

// Keys and names match in any letter case, and a backslash at the end of a key is ignored. The
// unnamed value answers to both an empty name and @. A dword comes back in decimal, so 0000002a
// gives 2 * 16 + 10 = 42, while plain hex data reads as missing.
TEST(RegistryFile, RegeditFiveValues) {
    TRegistryFile reg;
    ASSERT_TRUE(reg.LoadFromText(Regedit5));
    const struct {
        const char* key;
        const char* name;
        const char* value;
    } cases[] = {
        {"Software\\Borland\\Delphi\\7.0", "RootDir", "C:\\Program Files\\Borland\\Delphi7\\"},
        {"software\\BORLAND\\delphi\\7.0\\", "rootdir", "C:\\Program Files\\Borland\\Delphi7\\"},
        {"Software\\Borland\\Delphi\\7.0", "Quote", "say \"hi\""},
        {"Software\\Borland\\Delphi\\7.0", "", "default"},
        {"Software\\Borland\\Delphi\\7.0", "@", "default"},
        {"Software\\Borland\\Delphi\\7.0", "Count", "42"},
        {"Software\\Borland\\Delphi\\7.0", "Blob", "<missing>"},
        {"Software\\Borland\\Delphi\\7.0", "None", "<missing>"},
        {"Software\\Borland\\Delphi\\7.0\\Environment Variables", "mylib", "C:\\Lib"},
        {"Software\\Other", "RootDir", "<missing>"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(reg, c.key, c.name), c.value) << c.key << " " << c.name;
    EXPECT_TRUE(reg.KeyExists("SOFTWARE\\BORLAND\\DELPHI\\7.0"));
    EXPECT_FALSE(reg.KeyExists("Software\\Other"));
}

// Version 4 exports hold one byte per character, so 41,42,00 gives AB; version 5 takes the bytes
// in pairs.
TEST(RegistryFile, RegeditFourHexStringsAreBytes) {
    TRegistryFile reg;
    ASSERT_TRUE(reg.LoadFromText("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\A]\n\"X\"=hex(2):41,42,00\n"));
    EXPECT_EQ(Read(reg, "Software\\A", "X"), "AB");
}

TEST(RegistryFile, WideFileWithByteOrderMark) {
    test::TTempFolder tmp;
    const std::string text = "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\W]\r\n\"V\"=\"\xE9t\xE9\"\r\n";
    std::string wide = "\xFF\xFE";
    // The braces make a two-character string of the byte and a zero; with parentheses c would be
    // taken as a repeat count. The added zeros turn this Latin-1 text into UTF-16, low byte first.
    for (char c : text) wide += std::string{c, '\0'};
    const std::string file = tmp.Write("w.reg", wide);
    TRegistryFile reg;
    ASSERT_TRUE(reg.LoadFromFile(file));
    EXPECT_EQ(Read(reg, "Software\\W", "V"), "\xE9t\xE9");
}

// Wine writes keys relative to the user's root, with doubled backslashes and a number after the
// bracket. Names and values may hold escapes such as \xe9 and \t. A str(2) value comes back with
// its %ProgramFiles% unexpanded.
TEST(RegistryFile, WineUserReg) {
    TRegistryFile reg;
    ASSERT_TRUE(reg.LoadFromText(
        "WINE REGISTRY Version 2\n"
        ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
        "\n#arch=win32\n\n"
        "[Software\\\\Embarcadero\\\\BDS\\\\10.0] 1588237351\n"
        "#time=1d61ef3a2b3c4d5\n"
        "\"RootDir\"=\"C:\\\\Program Files\\\\Embarcadero\\\\RAD Studio\\\\10.0\\\\\"\n"
        "\"Expand\"=str(2):\"%ProgramFiles%\\\\x\"\n"
        "\"Caf\\xe9\"=\"tab\\there\"\n"
        "\n"
        "[Software\\\\Embarcadero\\\\BDS\\\\10.0\\\\Environment Variables] 1588237351\n"
        "\"BDSLIB\"=\"C:\\\\lib\"\n"));
    EXPECT_EQ(Read(reg, "Software\\Embarcadero\\BDS\\10.0", "RootDir"), "C:\\Program Files\\Embarcadero\\RAD Studio\\10.0\\");
    EXPECT_EQ(Read(reg, "Software\\Embarcadero\\BDS\\10.0", "Expand"), "%ProgramFiles%\\x");
    EXPECT_EQ(Read(reg, "Software\\Embarcadero\\BDS\\10.0", "Caf\xE9"), "tab\there");
    EXPECT_EQ(Read(reg, "software\\embarcadero\\bds\\10.0\\environment variables", "BDSLIB"), "C:\\lib");
}

TEST(RegistryFile, MissingOrMalformedFilesReadEmpty) {
    test::TTempFolder tmp;
    TRegistryFile reg;
    EXPECT_FALSE(reg.LoadFromFile(tmp / "none.reg"));
    EXPECT_FALSE(reg.LoadFromText("[HKEY_CURRENT_USER\\Software\\A]\n\"X\"=\"1\"\n"));
    EXPECT_EQ(reg.KeyCount(), 0u);
    EXPECT_FALSE(reg.LoadFromText(""));
    // Bad lines are skipped, good ones still read; a continuation at the end does not run away.
    ASSERT_TRUE(reg.LoadFromText(
        "REGEDIT4\n"
        "[HKEY_CURRENT_USER\\Software\\A\n"
        "\"Orphan\"=\"no key\"\n"
        "[HKEY_CURRENT_USER\\Software\\B]\n"
        "\"Unclosed=\"x\"\n"
        "\"NoEquals\" \"x\"\n"
        "\"BadHex\"=hex(2):4g,00\n"
        "\"BadDword\"=dword:xyz\n"
        "\"OpenString\"=\"abc\n"
        "\"Good\"=\"yes\"\n"
        "\"Tail\"=hex(2):41,\\"));
    EXPECT_EQ(Read(reg, "Software\\B", "Good"), "yes");
    for (const char* name : {"Orphan", "Unclosed", "NoEquals", "BadHex", "BadDword", "OpenString"}) {
        EXPECT_EQ(Read(reg, "Software\\B", name), "<missing>") << name;
    }
    // The text ends inside a continued value, and the one byte read so far still counts.
    EXPECT_EQ(Read(reg, "Software\\B", "Tail"), "A");
}

// Members are built in the order written, so Home must stay first: HomeVar takes its path. The
// other two variables are cleared to keep the machine's own settings out of the tests.
class UserRegistry : public ::testing::Test {
protected:
    test::TTempFolder Home;
    test::TScopedEnv HomeVar{"HOME", Home.Path()};
    test::TScopedEnv Named{"VORDIN_REGISTRY", std::nullopt};
    test::TScopedEnv Prefix{"WINEPREFIX", std::nullopt};
};

TEST_F(UserRegistry, ChoosesTheFile) {
    EXPECT_EQ(UserRegistryFileName(), "");
    EXPECT_EQ(ReadUserRegistryString("Software\\A", "X"), "");
    Home.Write(".wine/user.reg", "WINE REGISTRY Version 2\n[Software\\\\A] 1\n\"X\"=\"home wine\"\n");
    EXPECT_EQ(UserRegistryFileName(), Home / ".wine/user.reg");
    EXPECT_EQ(ReadUserRegistryString("Software\\A", "X"), "home wine");
    {
        test::TScopedEnv prefix("WINEPREFIX", Home / "pfx");
        // WINEPREFIX replaces the prefix in the home folder outright: its user.reg does not exist
        // yet, and the one under .wine is not used instead.
        EXPECT_EQ(UserRegistryFileName(), "");
        Home.Write("pfx/user.reg", "WINE REGISTRY Version 2\n[Software\\\\A] 1\n\"X\"=\"prefix\"\n");
        EXPECT_EQ(ReadUserRegistryString("Software\\A", "X"), "prefix");
    }
    test::TScopedEnv named("VORDIN_REGISTRY", Home / "my.reg");
    Home.Write("my.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"X\"=\"named\"\n");
    EXPECT_EQ(ReadUserRegistryString("Software\\A", "X"), "named");
    // A changed file is read again.
    Home.Write("my.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"X\"=\"changed again\"\n");
    EXPECT_EQ(ReadUserRegistryString("Software\\A", "X"), "changed again");
}

TEST_F(UserRegistry, WineDrivesMapThroughTheDriveFolders) {
    const std::string pfx = Home / "pfx";
    const std::string c = pfx + "/dosdevices/c:";
    test::TScopedEnv prefix("WINEPREFIX", pfx);
    // The entries to change are those with C: followed by a slash, a backslash or nothing. C:rel
    // depends on a current folder and stays. The blank before the third C: must survive.
    const std::string list = "C:\\Program Files\\Lib;c:/x;D:\\Data; C:;C:rel;..\\Mine;$(BDS)\\lib;\\\\server\\share";
    // No registry file; then a Wine prefix without drive folders: nothing changes.
    EXPECT_EQ(MapWineDrives(list), list);
    Home.Write("pfx/user.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21\n");
    EXPECT_EQ(MapWineDrives(list), list);

    Home.Folder("pfx/drive_c/Program Files/Embarcadero/RAD Studio/10.0/lib");
    Home.Folder("pfx/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", c);
    Home.Write("pfx/dosdevices/d:");  // not a folder
    // The calls above may have stored listings from before these folders existed.
    ClearFolderCache();
    EXPECT_EQ(MapWineDrives(list),
              c + "\\Program Files\\Lib;" + c + "/x;D:\\Data; " + c + ";C:rel;..\\Mine;$(BDS)\\lib;\\\\server\\share");
    EXPECT_EQ(MapWineDrives(""), "");
    // Below the drive folder names are found whatever their letter case.
    EXPECT_EQ(FindPathNoCase(MapWineDrives("c:\\PROGRAM FILES\\embarcadero\\rad studio\\10.0\\LIB")),
              c + "/Program Files/Embarcadero/RAD Studio/10.0/lib");

    // A named registry file: mapped through its own folder when it is Wine's, not when it is an export.
    test::TScopedEnv named("VORDIN_REGISTRY", pfx + "/user.reg");
    EXPECT_EQ(MapWineDrives("C:\\x"), c + "\\x");
    Home.Write("pfx/export.reg", "REGEDIT4\n");
    test::TScopedEnv exported("VORDIN_REGISTRY", pfx + "/export.reg");
    // WINEPREFIX still names a prefix with a C: folder, but the export takes precedence and brings
    // no drives with it.
    EXPECT_EQ(MapWineDrives("C:\\x"), "C:\\x");
}

}  // namespace
}  // namespace vordin
