/*
 * Runs the file and path helpers against real files in a temporary folder, and the pure name
 * functions against tables of cases. Many paths are given with backslashes or in the wrong letter
 * case, because the helpers must find the existing file anyway. Replacing a file is tested
 * hardest: with competing writers, on a full disk, and with names taken by folders. The retry
 * tests swap the delay between attempts for a hook, so they can count the waits and change the
 * disk during one.
 */
#include "support/BFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "common/TempFolder.h"
#include "common/WriteFault.h"
#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "support/GTools.h"

namespace vordin {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so that line ends and zero bytes are compared as stored. A file that can't be
// opened gives an empty string, which fails a comparison with any expected text that isn't empty.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class BFile : public ::testing::Test {
protected:
    test::TTempFolder Tmp;
    // Drops what was remembered about folders, so that no lookup is answered from an earlier
    // test's state.
    void SetUp() override { ClearFolderCache(); }
};

// The tilde goes after the last dot of the file name itself, so a.b.c becomes a.b.~c. A dot in a
// folder name doesn't count, with either delimiter, and a name without an extension gets a bare
// ".~".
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
    // Wrong case and backslashes still reach r/Uses.txt, and the backup takes its spelling from
    // the file on disk.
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
    // The length is needed: without it the string would end at the zero byte, after one character
    // instead of five.
    const std::string src = Tmp.Write("a/Src.bin", std::string("x\0y\r\n", 5));
    CopyFileContents(Tmp.Path() + "\\A\\src.BIN", Tmp / "a/dest.bin");
    EXPECT_EQ(Content(Tmp / "a/dest.bin"), std::string("x\0y\r\n", 5));
    // The old content is longer than the source, so a copy that didn't truncate would leave its
    // tail behind.
    Tmp.Write("a/dest.bin", "longer old content");
    CopyFileContents(src, Tmp / "a/dest.bin");
    EXPECT_EQ(Content(Tmp / "a/dest.bin"), std::string("x\0y\r\n", 5));
    EXPECT_THROW(CopyFileContents(Tmp / "a/none", Tmp / "a/x"), EFileError);
    // The copy doesn't create a missing target folder.
    EXPECT_THROW(CopyFileContents(src, Tmp / "nofolder/x"), EFileError);
    DeleteFileIfExists(Tmp.Path() + "/A/DEST.bin");
    EXPECT_FALSE(fs::exists(Tmp / "a/dest.bin"));
    // Deleting a file that is already gone is no error.
    DeleteFileIfExists(Tmp / "a/dest.bin");
}

TEST_F(BFile, ForceDirectoryReusesMisCasedFolders) {
    Tmp.Folder("Proj");
    // PROJ must resolve to the existing Proj, so only Out and Deep are created. The delimiter at
    // the end adds no further level.
    ForceDirectory(Tmp.Path() + "\\PROJ\\Out\\Deep\\");
    EXPECT_TRUE(fs::is_directory(Tmp / "Proj/Out/Deep"));
    EXPECT_FALSE(fs::exists(Tmp / "PROJ"));
    // The result is 0 on success, otherwise the errno value of the failed step.
    EXPECT_EQ(ForceDirectory(Tmp / "Proj/Out"), 0);  // exists already
    // A failure changes nothing and gives the reason of the step that failed.
    Tmp.Write("file");
    EXPECT_EQ(ForceDirectory(Tmp / "file/sub/deeper"), ENOTDIR);
    EXPECT_FALSE(fs::exists(Tmp / "file/sub"));
    const std::string locked = Tmp.Folder("locked");
    fs::permissions(locked, fs::perms(0555));
    if (::geteuid() != 0) {  // root may write anywhere
        EXPECT_EQ(ForceDirectory(locked + "/sub"), EACCES);
        EXPECT_FALSE(fs::exists(locked + "/sub"));
    }
    fs::permissions(locked, fs::perms(0755));
}

TEST_F(BFile, ReplaceFileGoesThroughATemporaryFileOfItsOwn) {
    // Two writers of one file at once, with backups, while a reader watches: each writes through its
    // own temporary file, so every file read is one whole text, the file is never missing, the backup
    // is never missing once made, and nothing is left behind. A folder with the name of a fixed
    // temporary name stops nothing.
    const std::string file = Tmp.Write("r/Uses.txt", "old");
    // The folder isn't empty, so it could be neither opened as a file nor replaced by a rename.
    Tmp.Folder("r/Uses.txt.tmp/x");
    const std::string backup = Tmp / "r/Uses.~txt";
    // The texts differ in length, letter and last character, so a truncated or mixed read equals
    // none of them.
    const std::string texts[] = {"old", std::string(20000, 'a') + "A", std::string(30000, 'b') + "B"};
    const auto whole = [&](const std::string& s) { return s == texts[0] || s == texts[1] || s == texts[2]; };
    std::atomic<int> running{2};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 1; w <= 2; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < 100; ++i) {
                // An exception that left the thread function would end the whole program, so
                // failures are counted here and checked after the join.
                try {
                    ReplaceFile(file, texts[w], true);
                } catch (const std::exception&) {
                    ++failures;
                }
            }
            --running;
        });
    }
    int reads = 0, broken = 0, missing = 0, backupMissing = 0;
    bool backupSeen = false;
    while (running > 0) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        // A failed open means that the name was absent at that moment, which a rename over the old
        // file never causes.
        if (!in) ++missing;
        else if (!whole((text << in.rdbuf(), text.str()))) ++broken;
        // Before the first replacement there is no backup yet, so absence counts only once one has
        // been seen.
        if (fs::exists(backup)) backupSeen = true;
        else if (backupSeen) ++backupMissing;
        ++reads;
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(broken, 0) << reads << " reads";
    EXPECT_EQ(missing, 0) << reads << " reads";
    EXPECT_EQ(backupMissing, 0) << reads << " reads";
    // Either writer may finish last, so both new texts are accepted, but the original must be
    // gone.
    EXPECT_TRUE(whole(Content(file)) && Content(file) != "old");
    EXPECT_TRUE(whole(Content(backup)));
    EXPECT_EQ(test::FolderEntries(Tmp / "r"), (std::vector<std::string>{"Uses.txt", "Uses.txt.tmp", "Uses.~txt"}));
}

TEST_F(BFile, ReplaceFileModesBackupsAndFailures) {
    // A new file is made as any other (0666 less the umask); a replaced one keeps its mode.
    const mode_t umask = ::umask(027);
    const std::string file = Tmp / "Status.txt";
    ReplaceFile(file, "one");
    ::umask(umask);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    // A mode that the mask above wouldn't produce, so finding it again shows it was carried over
    // from the replaced file.
    fs::permissions(file, fs::perms(0604));
    ReplaceFile(file, "two", true);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0604));
    EXPECT_EQ(Content(Tmp / "Status.~txt"), "one");

    // A full disk: the reason is given; the file and its backup stay, and nothing is left behind.
    {
        // Lasts only for this block, so the checks after it run with writing restored.
        const test::TScopedWriteFault full;
        try {
            ReplaceFile(file, "three", true);
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + file + "\". No space left on device");
            EXPECT_EQ(e.Code, ENOSPC);
        }
    }
    EXPECT_EQ(Content(file), "two");
    // Had the backup been made before the new text was written, it would now hold "two".
    EXPECT_EQ(Content(Tmp / "Status.~txt"), "one");
    // The name taken by a folder: the rename fails, and the backup stays.
    Tmp.Write("Taken.txt/inside", "keep");
    Tmp.Write("Taken.~txt", "older");
    EXPECT_THROW(ReplaceFile(Tmp / "Taken.txt", "new", true), EFileError);
    EXPECT_EQ(Content(Tmp / "Taken.~txt"), "older");
    EXPECT_EQ(test::FolderEntries(Tmp.Path()),
              (std::vector<std::string>{"Status.txt", "Status.~txt", "Taken.txt", "Taken.~txt"}));
    // The backup's name taken by a folder: the new file stands, and the backup that was not made is
    // named with its reason.
    Tmp.Write("b/Uses.txt", "old");
    Tmp.Write("b/Uses.~txt/inside", "keep");
    try {
        ReplaceFile(Tmp / "b/Uses.txt", "new", true);
        ADD_FAILURE() << "no error";
    } catch (const EBackupError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create backup file \"" + Tmp / "b/Uses.~txt" + "\". Is a directory");
    }
    EXPECT_EQ(Content(Tmp / "b/Uses.txt"), "new");
    EXPECT_EQ(Content(Tmp / "b/Uses.~txt/inside"), "keep");
    EXPECT_EQ(test::FolderEntries(Tmp / "b"), (std::vector<std::string>{"Uses.txt", "Uses.~txt"}));

    // The old file in another letter case becomes the backup of its name; an older backup in
    // another letter case goes.
    Tmp.Write("c/USES.TXT", "old");
    Tmp.Write("c/uses.~txt", "older");
    // The backup's name follows the spelling found on disk, USES.TXT, while the new file takes the
    // spelling asked for. The older uses.~txt is removed, which leaves one backup.
    ReplaceFile(Tmp / "c/Uses.txt", "new", true);
    EXPECT_EQ(test::FolderEntries(Tmp / "c"), (std::vector<std::string>{"USES.~TXT", "Uses.txt"}));
    EXPECT_EQ(Content(Tmp / "c/USES.~TXT"), "old");
}

TEST(BFileNames, PathNameTests) {
    EXPECT_TRUE(HasPathDelimiter("a\\b"));
    EXPECT_TRUE(HasPathDelimiter("a/b"));
    EXPECT_FALSE(HasPathDelimiter("a.pas"));
    EXPECT_TRUE(HasDrive("C:\\a"));
    EXPECT_TRUE(HasDrive("c:a"));
    // A network share counts as having a drive; a single leading backslash doesn't.
    EXPECT_TRUE(HasDrive("\\\\server\\share"));
    EXPECT_FALSE(HasDrive("\\a"));
    // An empty path is not relative, so a false result doesn't prove that the path is absolute.
    EXPECT_FALSE(IsRelativePath(""));
    EXPECT_TRUE(IsRelativePath("a\\b.pas"));
    EXPECT_TRUE(IsRelativePath("..\\b.pas"));
    EXPECT_FALSE(IsRelativePath("\\b.pas"));
    EXPECT_FALSE(IsRelativePath("/b.pas"));
    EXPECT_FALSE(IsRelativePath("C:\\b.pas"));
    // The drive is dropped, backslashes become slashes, and ".." removes src, which leaves
    // /proj/Lib/a.pas.
    EXPECT_EQ(CombinePath("C:\\proj\\src", "..\\Lib\\a.pas"), "/proj/Lib/a.pas");
    EXPECT_EQ(CombinePath("/proj/src/", "a.pas"), "/proj/src/a.pas");
    // A second path with a drive replaces the base altogether.
    EXPECT_EQ(CombinePath("/proj", "D:\\other\\a.pas"), "/other/a.pas");
    EXPECT_EQ(CombinePath("rel", "a.pas"), "rel/a.pas");
    // A result over the length limit comes back empty, not cut short.
    EXPECT_EQ(CombinePath("/proj", std::string(MaxPathLength, 'a')), "");
}

TEST_F(BFile, MakeAbsolutePathUsesTheCurrentFolderNotItsRoot) {
    const std::string work = Tmp.Folder("work");
    Tmp.Write("work/Sub/A.pas");
    const fs::path old = fs::current_path();
    // The current folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder goes.
    fs::current_path(work);
    // Parts that exist take their spelling from the disk, giving Sub/A.pas; parts that don't, as
    // in the next case, stay as typed.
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
        // When set, files in deeper folders count too: C:\src\sub\a.pas is in C:\Src with it and
        // not without it. Names must still match whole, so src2 is never in src.
        bool prefix;
        // When set, the first path is itself a folder, and a folder counts as being inside itself.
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
        // The name position has a meaning only when a directive was found.
        if (c.found) {
            EXPECT_EQ(namePos, c.namePos) << c.line;
        }
    }
}

// Replaces the wait between attempts with a counter, so no test really sleeps, and OnDelay lets a
// test change the disk between two attempts.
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
    // The hook captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { SetRetryDelay(Old); }
};

TEST_F(Retry, FileThatBecomesReadableIsReadOnALaterAttempt) {
    const std::string name = Tmp.Folder("held.pas");  // a folder cannot be read as a file
    OnDelay = [&] {
        // The first two attempts meet the folder. The second wait swaps it for a file, and the
        // third attempt reads that.
        if (Delays == 2) {
            fs::remove(name);
            Tmp.Write("held.pas", "one\r\ntwo\nthree\rfour\r\n");
        }
    };
    TStringList list{"stale"};
    LoadStringsWithRetry(name, list);
    EXPECT_EQ(Delays, 2);
    // CR LF, LF and CR each end one line, and the stale entry is gone because loading replaces the
    // list.
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST_F(Retry, FileThatStaysHeldFailsAtTheThirdAttempt) {
    const std::string name = Tmp.Folder("held.pas");
    std::string bytes;
    EXPECT_THROW(LoadStreamWithRetry(name, bytes), EFileError);
    // Three attempts have two waits between them; none follows the last failure.
    EXPECT_EQ(Delays, 2);
}

TEST_F(Retry, MissingFileFailsAtOnce) {
    std::string bytes;
    EXPECT_THROW(LoadStreamWithRetry(Tmp / "none.pas", bytes), EFileError);
    // A missing file isn't retried, as waiting is meant for files that exist but can't be read
    // yet.
    EXPECT_EQ(Delays, 0);
    Tmp.Write("Some.pas", "x");
    // The failed lookup above may have left this folder remembered without Some.pas.
    ClearFolderCache();
    LoadStreamWithRetry(Tmp.Path() + "\\SOME.PAS", bytes);
    EXPECT_EQ(bytes, "x");
}

TEST(BFileNames, ExeDirHoldsTheRunningProgram) {
    const std::string dir = GetExeDir();
    EXPECT_FALSE(dir.empty());
    // The folder comes without a final slash, so callers add their own, as the next check does.
    // That check also ties this test to a program named support_tests.
    EXPECT_NE(dir.back(), '/');
    EXPECT_TRUE(fs::exists(dir + "/support_tests"));
}

}  // namespace
}  // namespace vordin
