#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "PFile.h"
#include "platform/PathNames.h"

using namespace vordin;
using test::TTempFolder;

namespace {

// What FindUnitFile must give for a bare name: the first search folder in which ResolvePath finds
// folder + "/" + name, tried one path at a time.
std::string ResolveOneByOne(const TStringList& searchFolders, const std::string& base, const std::string& name) {
    for (int i = 0; i < searchFolders.Count(); ++i) {
        std::string candidate = searchFolders[i] + "/" + name;
        if (ResolvePath(candidate, base)) return candidate;
    }
    return {};
}

}  // namespace

// Bare names in search folders written in every form a project holds: absolute, relative to the main
// folder, root-relative (tried below the main folder first), Windows separators, "..", other letter
// case, a trailing separator, an empty entry and folders that do not exist.
TEST(FindUnitFile, BareNamesInSearchFoldersAsResolvedOneByOne) {
    TTempFolder t;
    t.Write("main/P.dpr");
    t.Write("main/lib/A.pas");
    t.Write("main/lib/Sub/B.pas");
    t.Write("other/C.pas");
    t.Write("other/a.PAS");
    t.Write("main" + t.Path() + "/other/D.pas");  // the root-relative form of other, below main
    t.Write("other/D.pas");
    t.Folder("main/lib/Empty");
    const std::string base = t / "main";
    const std::vector<std::vector<std::string>> folderLists = {
        {t / "main/lib"},
        {"lib", "lib/Sub"},
        {"LIB\\SUB", "..\\OTHER"},
        {t.Path() + "/other"},  // root-relative: below main first, where D.pas exists too
        {t / "main/lib/Empty", t / "missing", "", "lib/"},
        {"./lib/../lib", t / "main//lib"},
        {"C:\\" + t.Path().substr(1) + "\\other"},
    };
    for (const auto& list : folderLists) {
        for (const std::string name : {"A", "b", "C", "d", "P", "Missing", "a"}) {
            TStringList folders;
            for (const std::string& f : list) folders.Add(f);
            std::string path;
            const bool found = FindUnitFile(name, base, folders, 21, true, false, path, nullptr, nullptr);
            const std::string expected = ResolveOneByOne(folders, base, name + ".pas");
            SCOPED_TRACE(name + " in " + folders.Text());
            EXPECT_EQ(found, !expected.empty());
            if (found) {
                EXPECT_EQ(path, expected);
            }
            // Asked again (now from the remembered folders), the answer is the same.
            std::string again;
            EXPECT_EQ(FindUnitFile(name, base, folders, 21, true, false, again, nullptr, nullptr), found);
            EXPECT_EQ(again, found ? path : again);
        }
    }
}

// A file made after a folder was listed is found once the listings are cleared, as at a run's start.
TEST(FindUnitFile, FileMadeAfterListingFoundAfterClear) {
    TTempFolder t;
    t.Folder("lib");
    TStringList folders;
    folders.Add(t / "lib");
    std::string path;
    ClearFolderCache();
    EXPECT_FALSE(FindUnitFile("Late", t.Path(), folders, 21, true, false, path, nullptr, nullptr));
    t.Write("lib/Late.pas");
    ClearFolderCache();
    ASSERT_TRUE(FindUnitFile("Late", t.Path(), folders, 21, true, false, path, nullptr, nullptr));
    EXPECT_EQ(path, t / "lib/Late.pas");
}
