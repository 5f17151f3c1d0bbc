/*
 * Checks how the configuration and documents folders are found: from the environment first, then,
 * for documents, from user-dirs.dirs in the configuration folder, and last from defaults under
 * HOME. The fixture points HOME at a temporary folder.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "platform/PathNames.h"

namespace vordin {
namespace {

class UserFolders : public ::testing::Test {
protected:
    test::TTempFolder Home;
    test::TScopedEnv HomeVar{"HOME", Home.Path()};
    test::TScopedEnv Config{"XDG_CONFIG_HOME", std::nullopt};
    test::TScopedEnv Docs{"XDG_DOCUMENTS_DIR", std::nullopt};
};

TEST_F(UserFolders, DefaultsUnderHome) {
    EXPECT_EQ(XdgConfigFolder(), Home / ".config");
    EXPECT_EQ(XdgDocumentsFolder(), Home / "Documents");
}

TEST_F(UserFolders, UserDirsFileNamesTheDocumentsFolder) {
    Home.Write(".config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(XdgDocumentsFolder(), Home / "Dokumente");
    // Moving the configuration folder also changes which user-dirs.dirs is read.
    test::TScopedEnv config("XDG_CONFIG_HOME", Home / "cfg");
    Home.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\r\n");
    EXPECT_EQ(XdgConfigFolder(), Home / "cfg");
    EXPECT_EQ(XdgDocumentsFolder(), "/srv/docs");
}

TEST_F(UserFolders, EnvironmentWins) {
    test::TScopedEnv docs("XDG_DOCUMENTS_DIR", Home / "MyDocs/");
    Home.Write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // The slash at the end of the variable's value is dropped.
    EXPECT_EQ(XdgDocumentsFolder(), Home / "MyDocs");
    test::TScopedEnv relative("XDG_CONFIG_HOME", "not/absolute");
    // A relative XDG_CONFIG_HOME is ignored in favour of the default.
    EXPECT_EQ(XdgConfigFolder(), Home / ".config");
}

TEST(UserFoldersExe, ExecutableFromProc) {
    const std::string exe = ExecutablePath();
    // Depends on the name of the test program, so renaming that breaks the test.
    EXPECT_EQ(PathName(exe), "platform_tests");
}

}  // namespace
}  // namespace vordin
