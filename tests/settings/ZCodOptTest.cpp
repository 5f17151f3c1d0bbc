#include <gtest/gtest.h>

#include "settings/ZCodOpt.h"

using namespace vordin;

TEST(ProjectOptions, Smoke) {
    TProjectOptionsHandler h(false);
    EXPECT_EQ(h.Options.WarningsReportSections, 280375465080151);
}
