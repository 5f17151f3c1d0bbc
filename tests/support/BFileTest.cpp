#include "support/BFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TempFolder.h"
#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "support/GTools.h"

namespace vordin {
namespace {

namespace fs = std::filesystem;

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class BFile : public ::testing::Test {
protected:
    test::TTempFolder Tmp;
    void SetUp() override { ClearFolderCache(); }
};

TEST(BFileNames, BackupNames) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"name.rpt", "name.~rpt"},
        {"name", "name.~"},
        {"C:\\r\\Uses.txt", "C:\\r\\Uses.~txt"},
        {"dir.x\\name", "dir.x\\name.~"},
        {"/dir.x/name", "/dir.x/name.~"},
        {"a.b.c", "a.b.~c"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetBackupFileName(c.in), c.out) << c.in;
}

TEST_F(BFile, BackupReplacesOlderBackup) {
    Tmp.Write("r/Uses.txt", "new");
    Tmp.Write("r/Uses.~txt", "old");
    BackupFile(Tmp.Path() + "\\R\\uses.TXT");
    EXPECT_FALSE(fs::exists(Tmp / "r/Uses.txt"));
    EXPECT_EQ(Content(Tmp / "r/Uses.~txt"), "new");
    BackupFile(Tmp / "r/Uses.txt");  // nothing left to move: no error, backup kept
    EXPECT_EQ(Content(Tmp / "r/Uses.~txt"), "new");
    Tmp.Write("r/Plain", "p");
    BackupFile(Tmp / "r/Plain");
    EXPECT_EQ(Content(Tmp / "r/Plain.~"), "p");
}

TEST_F(BFile, DeleteAndCopy) {
    const std::string src = Tmp.Write("a/Src.bin", std::string("x\0y\r\n", 5));
    CopyFileContents(Tmp.Path() + "\\A\\src.BIN", Tmp / "a/dest.bin");
    EXPECT_EQ(Content(Tmp / "a/dest.bin"), std::string("x\0y\r\n", 5));
    Tmp.Write("a/dest.bin", "longer old content");
    CopyFileContents(src, Tmp / "a/dest.bin");
    EXPECT_EQ(Content(Tmp / "a/dest.bin"), std::string("x\0y\r\n", 5));
    EXPECT_THROW(CopyFileContents(Tmp / "a/none", Tmp / "a/x"), EFileError);
    EXPECT_THROW(CopyFileContents(src, Tmp / "nofolder/x"), EFileError);
    DeleteFileIfExists(Tmp.Path() + "/A/DEST.bin");
    EXPECT_FALSE(fs::exists(Tmp / "a/dest.bin"));
    DeleteFileIfExists(Tmp / "a/dest.bin");
}

TEST_F(BFile, ForceDirectoryReusesMisCasedFolders) {
    Tmp.Folder("Proj");
    ForceDirectory(Tmp.Path() + "\\PROJ\\Out\\Deep\\");
    EXPECT_TRUE(fs::is_directory(Tmp / "Proj/Out/Deep"));
    EXPECT_FALSE(fs::exists(Tmp / "PROJ"));
    ForceDirectory(Tmp / "Proj/Out");  // exists already
    Tmp.Write("file");
    ForceDirectory(Tmp / "file/sub");  // a file in the way: nothing happens
    EXPECT_FALSE(fs::exists(Tmp / "file/sub"));
}

TEST(BFileNames, PathNameTests) {
    EXPECT_TRUE(HasPathDelimiter("a\\b"));
    EXPECT_TRUE(HasPathDelimiter("a/b"));
    EXPECT_FALSE(HasPathDelimiter("a.pas"));
    EXPECT_TRUE(HasDrive("C:\\a"));
    EXPECT_TRUE(HasDrive("c:a"));
    EXPECT_TRUE(HasDrive("\\\\server\\share"));
    EXPECT_FALSE(HasDrive("\\a"));
    EXPECT_FALSE(IsRelativePath(""));
    EXPECT_TRUE(IsRelativePath("a\\b.pas"));
    EXPECT_TRUE(IsRelativePath("..\\b.pas"));
    EXPECT_FALSE(IsRelativePath("\\b.pas"));
    EXPECT_FALSE(IsRelativePath("/b.pas"));
    EXPECT_FALSE(IsRelativePath("C:\\b.pas"));
    EXPECT_EQ(CombinePath("C:\\proj\\src", "..\\Lib\\a.pas"), "/proj/Lib/a.pas");
    EXPECT_EQ(CombinePath("/proj/src/", "a.pas"), "/proj/src/a.pas");
    EXPECT_EQ(CombinePath("/proj", "D:\\other\\a.pas"), "/other/a.pas");
    EXPECT_EQ(CombinePath("rel", "a.pas"), "rel/a.pas");
    EXPECT_EQ(CombinePath("/proj", std::string(MaxPathLength, 'a')), "");
}

TEST_F(BFile, MakeAbsolutePathUsesTheCurrentFolderNotItsRoot) {
    const std::string work = Tmp.Folder("work");
    Tmp.Write("work/Sub/A.pas");
    const fs::path old = fs::current_path();
    fs::current_path(work);
    EXPECT_EQ(MakeAbsolutePath("sub\\a.pas"), Tmp / "work/Sub/A.pas");
    EXPECT_EQ(MakeAbsolutePath("other\\b.pas"), Tmp / "work/other/b.pas");
    EXPECT_EQ(MakeAbsolutePath("\\x\\a.pas"), "/x/a.pas");
    EXPECT_EQ(MakeAbsolutePath("E:\\a.pas"), "/a.pas");
    EXPECT_EQ(MakeAbsolutePath(""), "");
    fs::current_path(old);
}

TEST(BFileNames, IsInFolderByWholeNames) {
    const struct {
        const char* file;
        const char* folder;
        bool prefix;
        bool isFolder;
        bool inside;
    } cases[] = {
        {"C:\\src2\\a.pas", "C:\\src", true, false, false},
        {"C:\\src2\\a.pas", "C:\\src", false, false, false},
        {"C:\\src\\a.pas", "c:\\SRC", false, false, true},
        {"C:\\src\\a.pas", "C:\\src\\", false, false, true},
        {"C:\\src\\sub\\a.pas", "C:\\src", false, false, false},
        {"C:\\src\\sub\\a.pas", "C:\\Src", true, false, true},
        {"C:\\Lib2", "C:\\Lib", true, true, false},
        {"C:\\Lib\\x", "C:\\Lib", true, true, true},
        {"C:\\Lib", "C:\\lib", false, true, true},
        {"a.pas", "", true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsInFolder(c.file, c.folder, c.prefix, c.isFolder), c.inside) << c.file << " in " << c.folder;
    }
}

TEST(BFileNames, IncludeDirectives) {
    const struct {
        const char* line;
        int pos;
        bool found;
        int namePos;
    } cases[] = {
        {"{$I common.inc}", 3, true, 5},
        {"{$i ab", 3, true, 5},
        {"{$I a", 3, false, 0},
        {"{$INCLUDE x}", 3, true, 11},
        {"{$include x", 3, true, 11},
        {"{$INCLUDE ", 3, false, 0},
        {"{$IF X}", 3, false, 0},
        {"{$I\tname.inc}", 3, false, 0},
        {"{$INCLUDEx y}", 3, false, 0},
        {"I x.inc", 1, true, 3},
        {"{$I x.inc}", 0, false, 0},
        {"{$I x.inc}", 100, false, 0},
    };
    for (const auto& c : cases) {
        int namePos = 0;
        EXPECT_EQ(IsIncludeDirective(c.line, c.pos, namePos), c.found) << c.line;
        if (c.found) {
            EXPECT_EQ(namePos, c.namePos) << c.line;
        }
    }
}

class Retry : public BFile {
protected:
    int Delays = 0;
    std::function<void()> OnDelay;
    TRetryDelay Old;
    void SetUp() override {
        BFile::SetUp();
        Old = SetRetryDelay([this](int seconds) {
            EXPECT_EQ(seconds, 3);
            ++Delays;
            if (OnDelay) OnDelay();
        });
    }
    void TearDown() override { SetRetryDelay(Old); }
};

TEST_F(Retry, FileThatBecomesReadableIsReadOnALaterAttempt) {
    const std::string name = Tmp.Folder("held.pas");  // a folder cannot be read as a file
    OnDelay = [&] {
        if (Delays == 2) {
            fs::remove(name);
            Tmp.Write("held.pas", "one\r\ntwo\nthree\rfour\r\n");
        }
    };
    TStringList list{"stale"};
    LoadStringsWithRetry(name, list);
    EXPECT_EQ(Delays, 2);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST_F(Retry, FileThatStaysHeldFailsAtTheThirdAttempt) {
    const std::string name = Tmp.Folder("held.pas");
    std::string bytes;
    EXPECT_THROW(LoadStreamWithRetry(name, bytes), EFileError);
    EXPECT_EQ(Delays, 2);
}

TEST_F(Retry, MissingFileFailsAtOnce) {
    std::string bytes;
    EXPECT_THROW(LoadStreamWithRetry(Tmp / "none.pas", bytes), EFileError);
    EXPECT_EQ(Delays, 0);
    Tmp.Write("Some.pas", "x");
    ClearFolderCache();
    LoadStreamWithRetry(Tmp.Path() + "\\SOME.PAS", bytes);
    EXPECT_EQ(bytes, "x");
}

TEST(BFileNames, ExeDirHoldsTheRunningProgram) {
    const std::string dir = GetExeDir();
    EXPECT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    EXPECT_TRUE(fs::exists(dir + "/support_tests"));
}

}  // namespace
}  // namespace vordin
