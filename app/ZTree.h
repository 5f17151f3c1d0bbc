// The report tree: the reports of the open project and the Uses report's sections with their change
// marks, and the pop-up menu that chooses how far the tree is expanded.
#pragma once

#include <QTreeWidget>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ReportCodes.h"

class QAction;
class QMenu;

namespace vordin {

class TProjectOptionsHandler;
struct TZebAppOptions;

// The data word of a node: kind in bits 0..15, section in bits 16..23, change mark in bits 24..31.
// The group nodes carry 0, the root "Reports" carries 1.
using TReportNodeData = std::uint32_t;

// Change marks of a section node.
inline constexpr int NoChangeMark = 0;
inline constexpr int MoreHitsMark = 1;
inline constexpr int FewerHitsMark = 2;

constexpr TReportNodeData MakeReportNodeData(TReportKind kind, int section, int mark) {
    return (static_cast<TReportNodeData>(kind) & 0xFFFFu) | ((static_cast<TReportNodeData>(section) & 0xFFu) << 16) |
           ((static_cast<TReportNodeData>(mark) & 0xFFu) << 24);
}
constexpr TReportKind NodeKind(TReportNodeData data) { return static_cast<TReportKind>(data & 0xFFFFu); }
constexpr int NodeSection(TReportNodeData data) { return static_cast<int>((data >> 16) & 0xFFu); }
constexpr int NodeMark(TReportNodeData data) { return static_cast<int>(data >> 24); }

// 0 when either count was never taken (-2) or both are equal; 1 when hits rose, 2 when they fell.
int SectionChangeMark(int hits, int oldHits);
// name, followed by " (n of count sections selected)" when fewer than count of mask's 64 bits are set.
std::string ReportNodeText(std::string_view name, std::uint64_t mask, int sectionCount);

// The data word of item; 0 for none.
TReportNodeData ReportNodeData(const QTreeWidgetItem* item);

// Fills view from the settings: project may be null (no project: only the Status report).
void BuildReportTree(QTreeWidget& view, const TZebAppOptions& appOptions, const TProjectOptionsHandler* project);
void ClearReportTree(QTreeWidget& view);
// Level 0 expanded, level 1 collapsed with everything below.
void ExpandToReportGroups(QTreeWidget& view);
// Levels 0 and 1 expanded, level 2 collapsed with everything below.
void ExpandToReports(QTreeWidget& view);

// The tree widget with its pop-up menu of the four display actions.
class TReportTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TReportTree(QWidget* parent = nullptr);

    QAction* acDisplayRoot;
    QAction* acDisplayReportGroups;
    QAction* acDisplayReports;
    QAction* acDisplayReportSections;
    QMenu* ReportListPopupMenu;

    void DisplayRoot();
    void DisplayReportGroups();
    void DisplayReports();
    void DisplayReportSections();
};

}  // namespace vordin
