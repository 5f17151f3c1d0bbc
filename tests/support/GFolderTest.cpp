/*
 * Checks where the user's data and documents folders lie and when they are created on disk.
 * InitUserFolders fills the globals AppDataFolder and DocumentsFolder, which outlive a test, so
 * the fixture resets them before and after each test and clears the folder cache first. All paths
 * lie below a temporary HOME, and a test that needs other roots overrides the variables for its
 * own scope.
 */
#include "support/GFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempFolder.h"
#include "platform/PathNames.h"

namespace vordin {
namespace {

namespace fs = std::filesystem;

class GFolder : public ::testing::Test {
protected:
    test::TTempFolder Home;
    test::TScopedEnv HomeVar{"HOME", Home.Path()};
    test::TScopedEnv Config{"XDG_CONFIG_HOME", std::nullopt};
    test::TScopedEnv Docs{"XDG_DOCUMENTS_DIR", std::nullopt};
    void SetUp() override {
        ResetUserFolders();
        ClearFolderCache();
    }
    void TearDown() override { ResetUserFolders(); }
};

TEST_F(GFolder, InitUserFoldersSetsAndCreatesBothOnce) {
    InitUserFolders("Quendal", "VORDIN", "Projects");
    EXPECT_EQ(AppDataFolder, Home / ".config/Quendal/VORDIN/");
    EXPECT_EQ(DocumentsFolder, Home / "Documents/VORDIN/Projects/");
    EXPECT_TRUE(fs::is_directory(AppDataFolder));
    EXPECT_TRUE(fs::is_directory(DocumentsFolder));
    test::TScopedEnv other("XDG_CONFIG_HOME", Home / "other");
    // The folders are already set, so the second call ignores the changed variable.
    InitUserFolders("Quendal", "VORDIN", "Projects");
    EXPECT_EQ(AppDataFolder, Home / ".config/Quendal/VORDIN/");
}

TEST_F(GFolder, XdgFoldersAndNoSubFolder) {
    test::TScopedEnv config("XDG_CONFIG_HOME", Home / "cfg");
    test::TScopedEnv docs("XDG_DOCUMENTS_DIR", Home / "Dokumente");
    InitUserFolders("Quendal", "VORDIN", "");
    EXPECT_EQ(AppDataFolder, Home / "cfg/Quendal/VORDIN/");
    EXPECT_EQ(DocumentsFolder, Home / "Dokumente/VORDIN/");
    EXPECT_TRUE(fs::is_directory(DocumentsFolder));
}

TEST_F(GFolder, WithoutAHomeNothingIsSet) {
    test::TScopedEnv home("HOME", std::nullopt);
    InitUserFolders("Quendal", "VORDIN", "Projects");
    EXPECT_EQ(AppDataFolder, "");
    EXPECT_EQ(DocumentsFolder, "");
    // Without a home the result is empty, not a path relative to the working folder.
    EXPECT_EQ(GetDocumentsSubFolder("Quendal", "VORDIN", "Projects"), "");
    EXPECT_EQ(ForceDocumentsSubFolder("Quendal", "VORDIN", "Projects"), "");
}

TEST_F(GFolder, DocumentsSubFolders) {
    EXPECT_EQ(GetDocumentsSubFolder("Quendal", "VORDIN", "Projects\\Output\\"), Home / "Documents/VORDIN/Projects/Output/");
    // The first name plays no part in the documents path, and a trailing separator appears only if
    // one was passed.
    EXPECT_EQ(GetDocumentsSubFolder("Anyone", "VORDIN", "Projects"), Home / "Documents/VORDIN/Projects");
    // The Get function only builds the path; the Force function below creates it.
    EXPECT_FALSE(fs::exists(Home / "Documents"));
    const std::string out = ForceDocumentsSubFolder("Quendal", "VORDIN", "Projects\\Output\\");
    EXPECT_EQ(out, Home / "Documents/VORDIN/Projects/Output/");
    EXPECT_TRUE(fs::is_directory(out));
    // Filled beforehand to show that a failed lookup clears the output.
    std::string path = "stale";
    EXPECT_FALSE(GetSpecialFolder(7, path, false));
    EXPECT_EQ(path, "");
    EXPECT_TRUE(GetSpecialFolder(CSIDL_APPDATA, path, false));
    EXPECT_EQ(path, Home / ".config");
}

}  // namespace
}  // namespace vordin
