/*
 * Fills the report tree from the application and project settings and controls how far it is
 * expanded. BuildReportTree creates root, groups, reports and section nodes in that order, and
 * packs kind, section and change mark into a data word on each report and section node, which
 * ReportNodeData reads back. The expansion functions work on nodes that already exist, so they run
 * after the filling. The menu actions of TReportTree use the same functions later without
 * rebuilding anything. Longer changes run under TTreeUpdate, which holds back repainting.
 */
#include "app/ZTree.h"

#include <QAction>
#include <QMenu>
#include <bit>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Icons.h"
#include "app/ui/QtText.h"
#include "reports/ZRptCat.h"
#include "settings/ZAppOpt.h"
#include "settings/ZCodOpt.h"

namespace vordin {

namespace {

// The Uses report's sections in the tree; sections without counters show -1, -1.
struct TTreeSection {
    // Counted from 1, so section n belongs to bit n - 1 of the mask.
    int Section;
    // When false, BuildReportTree passes -1 for both counts. These are equal, so there is no
    // change mark, and they are not 0, so hiding zero items does not remove the node.
    bool HasHits;
};
constexpr TTreeSection UsesTreeSections[] = {{1, true},  {2, true},  {3, true}, {4, false},
                                             {5, false}, {6, false}, {7, true}};
// Has to match the number of rows in UsesTreeSections, since the node text gives it as the total.
constexpr int UsesSectionCount = 7;

QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& text, TReportNodeData data, int image) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, ToQ(text));
    item->setData(0, Qt::UserRole, data);
    // A negative index means no icon; 0 is a valid image.
    if (image >= 0) item->setIcon(0, ImageListIcon(image));
    return item;
}

QTreeWidgetItem* AddReportNode(QTreeWidgetItem* parent, std::string_view name, TReportKind kind, std::uint64_t mask,
                               int image, int sectionCount) {
    return AddNode(parent, ReportNodeText(name, mask, sectionCount), MakeReportNodeData(kind, 0, 0), image);
}

void AddSectionNode(QTreeWidgetItem* parent, TReportKind kind, std::uint64_t mask, int section, int hits,
                    int oldHits, bool hideZero) {
    // Section 3 tests bit 2, the value 4. The section has to be 1 to 64 for the shift to be valid.
    const std::uint64_t bit = std::uint64_t{1} << (section - 1);
    // Only a count of exactly 0 is hidden; negative counts, which stand for no number of hits,
    // still show their node.
    if ((hits == 0 && hideZero) || (mask & bit) == 0) return;
    AddNode(parent, SectionDescription(kind, section),
            MakeReportNodeData(kind, section, SectionChangeMark(hits, oldHits)), ImageIndex::ReportSection);
}

void SetExpandedTo(QTreeWidgetItem* item, int level, int expandedLevels) {
    // The root is level 0. With expandedLevels 1 only the root opens; with 2 the groups open too,
    // which shows the reports but leaves their sections closed.
    item->setExpanded(level < expandedLevels);
    for (int i = 0; i < item->childCount(); ++i) SetExpandedTo(item->child(i), level + 1, expandedLevels);
}

void ExpandLevels(QTreeWidget& view, int expandedLevels) {
    for (int i = 0; i < view.topLevelItemCount(); ++i) SetExpandedTo(view.topLevelItem(i), 0, expandedLevels);
}

// The node at index in tree order (every node counted, expanded or not).
QTreeWidgetItem* NodeAt(QTreeWidget& view, int index) {
    // The iterator visits a parent before its children. When the tree has too few nodes it ends on
    // null, and null is returned.
    QTreeWidgetItemIterator it(&view);
    for (; *it && index > 0; ++it) --index;
    return *it;
}

void ShowFirstNodeOnTop(QTreeWidget& view) {
    if (view.topLevelItemCount() > 0) view.scrollToItem(view.topLevelItem(0), QAbstractItemView::PositionAtTop);
}

// Updates of the nodes: no repaint until the end, also when work raises.
class TTreeUpdate {
public:
    explicit TTreeUpdate(QTreeWidget& view) : View(view), WasEnabled(view.updatesEnabled()) {
        View.setUpdatesEnabled(false);
    }
    // Restores the earlier state instead of switching updates on, so a caller that had already
    // disabled them keeps them disabled.
    ~TTreeUpdate() { View.setUpdatesEnabled(WasEnabled); }
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    QTreeWidget& View;
    bool WasEnabled;
};

}  // namespace

int SectionChangeMark(int hits, int oldHits) {
    // Tested before the comparison, because -2 is no real count: 5 against -2 would otherwise look
    // like a rise.
    if (hits == -2 || oldHits == -2) return NoChangeMark;
    if (hits > oldHits) return MoreHitsMark;
    if (hits < oldHits) return FewerHitsMark;
    return NoChangeMark;
}

std::string ReportNodeText(std::string_view name, std::uint64_t mask, int sectionCount) {
    std::string text(name);
    // Mask 11 has three bits set, so with 7 sections the text ends in " (3 of 7 sections
    // selected)". With 7 or more bits set the name stands alone, as it does for a section count of
    // 0.
    const int selected = std::popcount(mask);
    if (sectionCount != 0 && selected < sectionCount)
        text += " (" + std::to_string(selected) + " of " + std::to_string(sectionCount) + " sections selected)";
    return text;
}

TReportNodeData ReportNodeData(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toUInt() : 0;
}

void BuildReportTree(QTreeWidget& view, const TZebAppOptions& appOptions, const TProjectOptionsHandler* project) {
    const bool hideZero = project && project->Options.HideZeroItems;
    // This deletes the old items, so pointers to them must not be used afterwards.
    view.clear();
    {
        TTreeUpdate update(view);
        auto* root = new QTreeWidgetItem(&view);
        root->setText(0, QStringLiteral("Reports"));
        root->setData(0, Qt::UserRole, TReportNodeData{1});
        auto* general = AddNode(root, "General", 0, ImageIndex::GroupGeneral);
        // Status has to remain the third node in tree order (Reports 0, General 1, Status 2),
        // because it is fetched by index 2 further down.
        AddReportNode(general, ReportTitle(rkStatus), rkStatus, 0, ImageIndex::Status, 0);
        if (project) {
            const TProjectOptions& o = project->Options;
            auto* reference = AddNode(root, "Reference", 0, ImageIndex::GroupReference);
            // The bit count in ReportNodeText needs an unsigned type.
            const auto mask = static_cast<std::uint64_t>(o.UsesReportSections);
            auto* uses =
                AddReportNode(reference, ReportTitle(rkUses), rkUses, mask, ImageIndex::Uses, UsesSectionCount);
            if (o.SectionsInTree)
                for (const TTreeSection& s : UsesTreeSections) {
                    const int hits = s.HasHits ? project->GetReportHits(rkUses, s.Section) : -1;
                    const int oldHits = s.HasHits ? project->GetOldReportHits(rkUses, s.Section) : -1;
                    AddSectionNode(uses, rkUses, mask, s.Section, hits, oldHits, hideZero);
                }
        }
        // Any other mode leaves the nodes as they were created.
        switch (appOptions.TreeExpandMode) {
            case 0: view.collapseAll(); break;
            case 1: ExpandToReportGroups(view); break;
            case 2: ExpandToReports(view); break;
            case 3: view.expandAll(); break;
            default: break;
        }
    }
    // Choosing the Status node shows its report (the tree's change signal).
    if (appOptions.TreeExpandMode == 2 || appOptions.TreeExpandMode == 3)
        if (QTreeWidgetItem* status = NodeAt(view, 2)) view.setCurrentItem(status);
    ShowFirstNodeOnTop(view);
}

void ClearReportTree(QTreeWidget& view) { view.clear(); }

void ExpandToReportGroups(QTreeWidget& view) { ExpandLevels(view, 1); }

void ExpandToReports(QTreeWidget& view) { ExpandLevels(view, 2); }

TReportTree::TReportTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    acDisplayRoot = new QAction(QStringLiteral("Display Root"), this);
    acDisplayReportGroups = new QAction(QStringLiteral("Display Report Groups"), this);
    acDisplayReports = new QAction(QStringLiteral("Display Reports"), this);
    acDisplayReportSections = new QAction(QStringLiteral("Display Report Sections"), this);
    connect(acDisplayRoot, &QAction::triggered, this, Guarded([this] { DisplayRoot(); }));
    connect(acDisplayReportGroups, &QAction::triggered, this, Guarded([this] { DisplayReportGroups(); }));
    connect(acDisplayReports, &QAction::triggered, this, Guarded([this] { DisplayReports(); }));
    connect(acDisplayReportSections, &QAction::triggered, this, Guarded([this] { DisplayReportSections(); }));
    ReportListPopupMenu = new QMenu(this);
    ReportListPopupMenu->addActions({acDisplayRoot, acDisplayReportGroups, acDisplayReports, acDisplayReportSections});
    // For a scroll area Qt gives this position relative to the viewport, not the whole widget, so
    // the viewport has to do the mapping.
    connect(this, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& at) { ReportListPopupMenu->popup(viewport()->mapToGlobal(at)); }));
}

// Only the root row is left to see, so this action does without the scrolling of the other three.
void TReportTree::DisplayRoot() {
    TTreeUpdate update(*this);
    collapseAll();
}

void TReportTree::DisplayReportGroups() {
    {
        // The block ends before the scrolling, so updates have their earlier state again by then.
        TTreeUpdate update(*this);
        ExpandToReportGroups(*this);
    }
    ShowFirstNodeOnTop(*this);
}

void TReportTree::DisplayReports() {
    {
        TTreeUpdate update(*this);
        ExpandToReports(*this);
    }
    ShowFirstNodeOnTop(*this);
}

void TReportTree::DisplayReportSections() {
    {
        TTreeUpdate update(*this);
        expandAll();
    }
    ShowFirstNodeOnTop(*this);
}

}  // namespace vordin
