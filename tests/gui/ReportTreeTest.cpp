/*
 * Checks how the report tree is built from a project's options and hit counts. The plain test
 * covers the helpers that make a node's text, its change mark and its packed number. The fixture
 * tests set options, hits or the expand mode first and then call BuildReportTree, because the tree
 * shows the state at the time of the build. The result is flattened into strings, so one
 * comparison covers order, depth, text and data.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "GuiTestUtil.h"
#include "app/ZTree.h"
#include "app/ui/QtText.h"
#include "settings/ZAppOpt.h"
#include "settings/ZCodOpt.h"

namespace vordin {
namespace {

using test::GuiTest;

TEST(ReportNodeTexts, SelectionCountAndMarks) {
    struct Row {
        std::uint64_t mask;
        std::string text;
    };
    // The set bits are counted across the whole mask, not just the low seven: 0x300 has only bits
    // 8 and 9 set, yet reads "2 of 7". The suffix is dropped once all seven are selected, as with
    // 127 or a mask of all ones.
    for (const Row& r : {Row{127, "Uses"}, Row{15, "Uses (4 of 7 sections selected)"}, Row{0, "Uses (0 of 7 sections selected)"},
                         Row{~std::uint64_t{0}, "Uses"}, Row{0x300, "Uses (2 of 7 sections selected)"}})
        EXPECT_EQ(ReportNodeText("Uses", r.mask, 7), r.text) << r.mask;
    // A report without sections gets no suffix, even though its mask is 0.
    EXPECT_EQ(ReportNodeText("Status", 0, 0), "Status");

    struct Mark {
        int hits, oldHits, mark;
    };
    // Mark 1 means more hits than before, 2 fewer, 0 no change. A count of -2 on either side
    // suppresses the mark, while -1 compares as an ordinary number, so going from -1 to 0 is a
    // rise.
    for (const Mark& m : {Mark{5, 3, 1}, Mark{3, 5, 2}, Mark{4, 4, 0}, Mark{-2, 3, 0}, Mark{3, -2, 0}, Mark{0, -1, 1},
                          Mark{-1, -1, 0}})
        EXPECT_EQ(SectionChangeMark(m.hits, m.oldHits), m.mark) << m.hits << " " << m.oldHits;

    // The kind sits in the low 16 bits, the section starts at bit 16 and the mark at bit 24: 34 +
    // 458752 + 33554432 = 34013218. A section above 255 would spill into the mark.
    const TReportNodeData data = MakeReportNodeData(34, 7, 2);
    EXPECT_EQ(data, 34u + 7u * 65536u + 2u * 16777216u);
    EXPECT_EQ(NodeKind(data), 34);
    EXPECT_EQ(NodeSection(data), 7);
    EXPECT_EQ(NodeMark(data), 2);
}

class ReportTreeTest : public GuiTest {
protected:
    ReportTreeTest() {
        project.Options.SectionsInTree = true;
        project.Options.UsesReportSections = 127;
    }
    // The order matters: the second call turns the first value into the earlier count, against
    // which the mark is worked out.
    void SetHits(int section, int old, int now) {
        project.SetReportHits(34, section, old);
        project.SetReportHits(34, section, now);
    }
    // Each node as "<indent>text|data", in tree order.
    std::vector<std::string> Nodes() {
        std::vector<std::string> out;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            int depth = 0;
            for (auto* p = (*it)->parent(); p; p = p->parent()) ++depth;
            out.push_back(std::string(depth * 2, ' ') + FromQ((*it)->text(0)) + "|" +
                          std::to_string(ReportNodeData(*it)));
        }
        return out;
    }
    // Leaves add no sign, so Uses appears in the string only while it has section nodes.
    std::string Expanded() {
        std::string out;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if ((*it)->childCount() > 0) out += (*it)->isExpanded() ? '+' : '-';
        return out;
    }

    TZebAppOptions app{};
    TProjectOptionsHandler project{false};
    TReportTree tree;
};

TEST_F(ReportTreeTest, NodesDataImagesAndHiddenZeroSections) {
    SetHits(1, 3, 0);  // fell to zero
    SetHits(2, 1, 4);  // rose
    SetHits(3, 2, 2);
    // Section 1 drops out because its count is 0. Sections 4 to 7 were given no hits and stay, so
    // an unset count is not treated as zero.
    project.Options.HideZeroItems = true;
    BuildReportTree(tree, app, &project);
    // One step of section and one of mark in the packed number; section 2, which rose, gives 34 +
    // 131072 + 16777216 = 16908322.
    const std::uint32_t k = 1u << 16, m = 1u << 24;
    EXPECT_EQ(Nodes(), (std::vector<std::string>{
                           "Reports|1", "  General|0", "    Status|2", "  Reference|0", "    Uses|34",
                           "      Modules that are referenced in the Delphi project file, but not used|" +
                               std::to_string(34 + 2 * k + 1 * m),
                           "      Modules that are used but not added to the Delphi project file|" +
                               std::to_string(34 + 3 * k),
                           "      References|" + std::to_string(34 + 4 * k),
                           "      Optimal uses list|" + std::to_string(34 + 5 * k),
                           "      Runtime initialization order|" + std::to_string(34 + 6 * k),
                           "      Mutual unit references|" + std::to_string(34 + 7 * k)}));
    QTreeWidgetItem* root = tree.topLevelItem(0);
    EXPECT_TRUE(root->icon(0).isNull());
    EXPECT_FALSE(root->child(0)->icon(0).isNull());
    EXPECT_FALSE(root->child(1)->child(0)->child(0)->icon(0).isNull());

    // Shown without hiding, the zero section carries its mark; unselected sections are left out.
    project.Options.HideZeroItems = false;
    // Section n is bit n - 1, so 1 | 64 selects sections 1 and 7.
    project.Options.UsesReportSections = 1 | 64;
    BuildReportTree(tree, app, &project);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"Reports|1", "  General|0", "    Status|2", "  Reference|0",
                                                 "    Uses (2 of 7 sections selected)|34",
                                                 "      Usage|" + std::to_string(34 + k + 2 * m),
                                                 "      Mutual unit references|" + std::to_string(34 + 7 * k)}));

    // Uses itself remains, now as a leaf.
    project.Options.SectionsInTree = false;
    BuildReportTree(tree, app, &project);
    EXPECT_EQ(tree.topLevelItem(0)->child(1)->child(0)->childCount(), 0);

    // Without a project the Reference group goes too, and only Status is left under General.
    BuildReportTree(tree, app, nullptr);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"Reports|1", "  General|0", "    Status|2"}));
    ClearReportTree(tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST_F(ReportTreeTest, ExpandModesAndTheStatusChoice) {
    // Expanded state of root, General, Reference, Uses; the node chosen afterwards.
    struct Row {
        int mode;
        std::string expanded;
        bool statusChosen;
    };
    // Mode 4 lies outside the handled range and acts like 0. Status is chosen just in the modes
    // that expand General, where it can be seen.
    for (const Row& r : {Row{0, "----", false}, Row{1, "+---", false}, Row{2, "+++-", true}, Row{3, "++++", true},
                         Row{4, "----", false}}) {
        tree.clear();
        app.TreeExpandMode = r.mode;
        QTreeWidgetItem* chosen = nullptr;
        // Connected after the clear and disconnected right after the build, so only choices made
        // by this build are recorded.
        auto c = QObject::connect(&tree, &QTreeWidget::currentItemChanged,
                                  [&](QTreeWidgetItem* now, QTreeWidgetItem*) { chosen = now; });
        BuildReportTree(tree, app, &project);
        QObject::disconnect(c);
        EXPECT_EQ(Expanded(), r.expanded) << r.mode;
        EXPECT_EQ(chosen && chosen->text(0) == "Status", r.statusChosen) << r.mode;
    }

    // The pop-up menu's actions, in order.
    const auto actions = tree.ReportListPopupMenu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "Display Root");
    // The last build left everything collapsed. Expanding it all first shows that the narrower
    // actions also collapse deeper nodes.
    actions[3]->trigger();
    EXPECT_EQ(Expanded(), "++++");
    actions[1]->trigger();
    EXPECT_EQ(Expanded(), "+---");
    actions[2]->trigger();
    EXPECT_EQ(Expanded(), "+++-");
    actions[0]->trigger();
    EXPECT_EQ(Expanded(), "----");
}

TEST_F(ReportTreeTest, ScreenshotWithSections) {
    // Gives one rise, one fall and two unchanged zeros; mode 3 expands Uses so that the picture
    // shows its sections.
    SetHits(1, 2, 5);
    SetHits(2, 3, 1);
    SetHits(3, 0, 0);
    SetHits(7, 0, 0);
    app.TreeExpandMode = 3;
    BuildReportTree(tree, app, &project);
    tree.resize(330, 260);
    test::SaveScreenshot(tree);
}

}  // namespace
}  // namespace vordin
