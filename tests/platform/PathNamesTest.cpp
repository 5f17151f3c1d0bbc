/*
 * Checks how Windows path names become POSIX ones and how they are then found on a file system
 * that tells letter case apart. The plain tests work on strings alone and touch no disk. The
 * PathLookup tests build a small project tree in a temporary folder and look it up under other
 * letter case, up to reading a file's bytes. Folder listings are cached outside the fixture, so it
 * clears them before a test, and a test that adds a file to a folder already searched must clear
 * them again.
 */
#include "platform/PathNames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/TempFolder.h"
#include "platform/FileIO.h"

namespace vordin {
namespace {

// Drive letters go and backslashes turn into slashes. A .. removes the name before it: a\..\..\b
// spends the first on a and keeps the second, giving ../b, while under a root the surplus one is
// dropped, so \x\..\..\y gives /y. An empty name stays empty, yet a name that cancels out becomes
// a dot.
TEST(PathNames, NormalizeAcceptsWindowsForms) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\src\\Lib\\a.pas", "/src/Lib/a.pas"},
        {"c:/x//y/./z/", "/x/y/z"},
        {"..\\Lib\\SysUtils.PAS", "../Lib/SysUtils.PAS"},
        {"a\\..\\..\\b", "../b"},
        {"\\x\\..\\..\\y", "/y"},
        {"\\\\server\\share\\f.pas", "/server/share/f.pas"},
        {"C:", "/"},
        {"sub\\", "sub"},
        {"a\\..", "."},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizePath(c.in), c.out) << c.in;
}

TEST(PathNames, RelativePathsTakeTheirBaseNeverTheRoot) {
    EXPECT_EQ(MakeAbsoluteTo("..\\Lib\\x.pas", "/p/src"), "/p/Lib/x.pas");
    // The base is normalized as well, so D:\work serves as /work.
    EXPECT_EQ(MakeAbsoluteTo("sub\\a.pas", "D:\\work"), "/work/sub/a.pas");
    EXPECT_EQ(MakeAbsoluteTo("\\x\\a.pas", "/work"), "/x/a.pas");
    EXPECT_EQ(MakeAbsoluteTo("E:\\a.pas", "/work"), "/a.pas");
    // A drive letter is enough to count as absolute, even with no slash after it.
    EXPECT_TRUE(IsAbsolutePathName("C:x"));
    EXPECT_FALSE(IsAbsolutePathName("x\\y"));
}

// A common prefix of text is not enough: src2 begins with src but is another name. Equal paths
// count when orSame is set, but an empty folder holds nothing even then.
TEST(PathNames, InsideComparesWholeNames) {
    const struct {
        const char* path;
        const char* folder;
        bool orSame;
        bool inside;
    } cases[] = {
        {"C:\\src2\\a.pas", "C:\\src", false, false},
        {"C:\\src\\a.pas", "c:\\SRC\\", false, true},
        {"/src/deep/er/a.pas", "/Src/Deep", false, true},
        {"/src", "/src", false, false},
        {"/src", "\\SRC", true, true},
        {"/a/b", "/", false, true},
        {"/a/b", "", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathIsInside(c.path, c.folder, c.orSame), c.inside) << c.path << " in " << c.folder;
    }
}

class PathLookup : public ::testing::Test {
protected:
    test::TTempFolder Tmp;
    void SetUp() override {
        ClearFolderCache();
        Tmp.Folder("proj/src");
        Tmp.Write("proj/lib/sysutils.pas", "unit SysUtils;");
        Tmp.Write("proj/Inc/Defs.inc");
    }
};

TEST_F(PathLookup, FindsMisCasedWindowsNames) {
    const std::string src = Tmp / "proj/src";
    const std::string lib = Tmp / "proj/lib/sysutils.pas";
    TPathKind kind;
    EXPECT_EQ(FindPathNoCase(MakeAbsoluteTo("..\\Lib\\SysUtils.PAS", src), &kind), lib);
    EXPECT_EQ(kind, TPathKind::pkFile);
    EXPECT_EQ(FindPathNoCase(Tmp.Path() + "\\PROJ\\inc\\defs.INC"), Tmp / "proj/Inc/Defs.inc");
    EXPECT_EQ(FindPathNoCase(Tmp.Path() + "/Proj/Src/", &kind), src);
    EXPECT_EQ(kind, TPathKind::pkFolder);
    EXPECT_TRUE(FileExistsNoCase(Tmp.Path() + "/PROJ/LIB/SYSUTILS.PAS"));
    EXPECT_FALSE(FolderExistsNoCase(Tmp.Path() + "/PROJ/LIB/SYSUTILS.PAS"));
    EXPECT_TRUE(FolderExistsNoCase(Tmp.Path() + "/PROJ/LIB"));
}

TEST_F(PathLookup, MissingNamesAndFilesAsFoldersAreNotFound) {
    TPathKind kind;
    EXPECT_EQ(FindPathNoCase(Tmp.Path() + "/proj/lib/classes.pas", &kind), "");
    EXPECT_EQ(kind, TPathKind::pkNone);
    // sysutils.pas is a file, so the search cannot go on below it.
    EXPECT_EQ(FindPathNoCase(Tmp.Path() + "/proj/LIB/sysutils.pas/x.pas"), "");
    EXPECT_EQ(FindPathNoCase(""), "");
}

TEST_F(PathLookup, FirstMatchByNameOrderIsStable) {
    Tmp.Write("proj/dup/unit.pas");
    Tmp.Write("proj/dup/Unit.pas");
    Tmp.Write("proj/dup/UNIT.pas");
    for (int i = 0; i < 3; ++i) {
        // No spelling matches exactly, so the first in byte order wins: capitals sort before small
        // letters, which puts UNIT.pas ahead of Unit.pas and unit.pas.
        EXPECT_EQ(FindPathNoCase(Tmp.Path() + "/proj/dup/uNIT.PAS"), Tmp / "proj/dup/UNIT.pas");
    }
    // The exact name wins over a folded match.
    EXPECT_EQ(FindPathNoCase(Tmp.Path() + "/proj/dup/unit.pas"), Tmp / "proj/dup/unit.pas");
}

TEST_F(PathLookup, ListingsAreCachedUntilCleared) {
    const std::string name = Tmp.Path() + "/proj/lib/NEW.PAS";
    EXPECT_EQ(FindPathNoCase(name), "");
    Tmp.Write("proj/lib/new.pas");
    // The miss above stored the listing of proj/lib, so the new file stays unseen until the cache
    // is cleared.
    EXPECT_EQ(FindPathNoCase(name), "");
    ClearFolderCache();
    EXPECT_EQ(FindPathNoCase(name), Tmp / "proj/lib/new.pas");
}

TEST_F(PathLookup, OverLongPathsAreNotFoundAndReadsFailClearly) {
    const std::string longName(MaxNameLength + 10, 'a');
    // This is too long only as written; normalized, its slashes would collapse to one.
    const std::string longPath = Tmp.Path() + std::string(MaxPathLength, '/') + "x";
    EXPECT_EQ(FindPathNoCase(Tmp.Path() + "/" + longName), "");
    EXPECT_EQ(FindPathNoCase(longPath), "");
    std::string deep = Tmp.Path();
    while (deep.size() <= MaxPathLength) deep += "/Sub";
    EXPECT_EQ(FindPathNoCase(deep), "");
    std::string bytes;
    EXPECT_THROW(ReadFileBytes(deep, bytes), EFileError);
    EXPECT_THROW(ReadFileBytes(Tmp.Path() + "/" + longName, bytes), EFileError);
}

TEST_F(PathLookup, ReadFileBytesFindsMisCasedNamesAndNamesMissingOnes) {
    std::string bytes = "old";
    ReadFileBytes(Tmp.Path() + "\\Proj\\Lib\\SysUtils.pas", bytes);
    EXPECT_EQ(bytes, "unit SysUtils;");
    try {
        ReadFileBytes(Tmp.Path() + "/none.pas", bytes);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.NotFound());
        EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + Tmp.Path() + "/none.pas\""), std::string::npos);
    }
}

TEST_F(PathLookup, ReadFileBytesRefusesPipesAndDevicesAtOnce) {
    const std::string pipe = Tmp.Path() + "/pipe.inc";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string bytes = "old";
    // Neither waits for a writer nor reads without end.
    for (const std::string& name : {pipe, std::string("/dev/zero"), Tmp.Path() + "/Proj"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ReadFileBytes(name, bytes), EFileError);
    }
    // A refused read must leave the caller's buffer as it was.
    EXPECT_EQ(bytes, "old");
}

}  // namespace
}  // namespace vordin
