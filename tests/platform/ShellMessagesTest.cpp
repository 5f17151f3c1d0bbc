/*
 * Checks that status texts are cut to 255 characters and that messages posted without a receiver
 * are dropped while their lines still count.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ShellMessages.h"

using namespace vordin;

TEST(ShellMessages, TextsCutAndNoReceiverDropsButCounts) {
    TRecordingShellMessages shell;
    ProgressCurrentLine = 0;
    ProgressTotalLines = 0;
    ParsedLines = 0;
    SetShellMessages(&shell);
    PostStatusText(std::string(300, 'a'), std::string(10, 'b'));
    PostProgress(7, 3);
    shell.Deliver();
    ASSERT_EQ(shell.Received.size(), 2u);
    EXPECT_EQ(shell.Received[0].Text1, std::string(255, 'a'));
    EXPECT_EQ(shell.Received[0].Text2, std::string(10, 'b'));
    SetShellMessages(nullptr);
    PostStatusText("x", "y");
    PostProgress(1, 5);
    EXPECT_EQ(shell.Deliver(), 0u);
    // Both posts add their lines, 3 + 5 = 8, although the second was dropped.
    EXPECT_EQ(ParsedLines, 8);
    EXPECT_EQ(ProgressTotalLines, 3);
}
