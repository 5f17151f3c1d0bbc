/*
 * Shows the sections of one report kind as a checkable list and turns the check marks into a
 * 64-bit mask. Row i stands for section i + 1 and for bit i, and both the constructor, which reads
 * the mask, and Mask, which builds it, depend on that order. The rows are therefore neither sorted
 * nor filtered. SelectSections connects the dialog to the caller's mask, unless a runner is
 * installed that answers in its place.
 */
#include "app/ZSecDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/ui/DialogRunners.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/ListBoxes.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "reports/ZRptCat.h"
#include "settings/ZCodOpt.h"
#include "support/GBits.h"

namespace vordin {

namespace {

// The help topic of the Reports page stands in for kinds without a topic of their own.
constexpr int ReportsPageHelp = 46;

// All buttons stand in one row, so only the left edge differs.
QPushButton* Button(QWidget* parent, const QString& caption, int left) { return NewButton(parent, caption, left, 440); }

void SetAllChecks(QListWidget& box, Qt::CheckState state) {
    for (int i = 0; i < box.count(); ++i) box.item(i)->setCheckState(state);
}

// The text of an item; the control-alignment texts take the side of the vertical alignment.
std::string ItemText(int kind, int section, const TProjectOptions& options) {
    std::string text = SectionDescription(kind, section);
    // Only kind 44 has its placeholder filled in: the first "%s" becomes "left" or "right",
    // depending on the option. A text without "%s" stays as it is.
    if (kind == 44) {
        const auto at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, options.ControlALignmentReportLeft ? "left" : "right");
    }
    return text;
}

}  // namespace

// The ranges include both ends. The constructor uses an accepted kind as an index into
// ReportSectionCounts, so a kind added here needs its entry in that table.
bool SectionDialogListsKind(int kind) {
    return (kind >= 3 && kind <= 9) || (kind >= 13 && kind <= 19) || kind == 22 || kind == 27 ||
           (kind >= 30 && kind <= 32) || kind == 34 || (kind >= 36 && kind <= 38) || (kind >= 44 && kind <= 47) ||
           kind == 51 || kind == 52 || kind == 54 || kind == 55;
}

TSelectSectionsDialog::TSelectSectionsDialog(int kind, const TProjectOptions& options, std::int64_t mask,
                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SelectSectionsDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(638, 484);
    lblHeader = new QLabel(this);
    lblHeader->move(20, 16);
    lbItems = new QListWidget(this);
    lbItems->setGeometry(20, 32, 589, 393);
    CmdOK = Button(this, QStringLiteral("OK"), 20);
    CmdCancel = Button(this, QStringLiteral("Cancel"), 100);
    CmdSelectAll = Button(this, QStringLiteral("&Select All"), 180);
    CmdClearAll = Button(this, QStringLiteral("&Clear All"), 260);
    CmdHelp = Button(this, QStringLiteral("&Help"), 340);
    CmdOK->setDefault(true);
    // Qt's default tab order follows the order of creation, which would put the list first. This
    // chain starts at OK and reaches the list last.
    setTabOrder(CmdOK, CmdCancel);
    setTabOrder(CmdCancel, CmdSelectAll);
    setTabOrder(CmdSelectAll, CmdClearAll);
    setTabOrder(CmdClearAll, CmdHelp);
    setTabOrder(CmdHelp, lbItems);

    if (SectionDialogListsKind(kind)) {
        // The table is read only after the kind has passed the test above, which also keeps
        // negative kinds out.
        const int count = ReportSectionCounts[static_cast<std::size_t>(kind)];
        // The mask has 64 bits, so a row beyond the 64th would have no bit to stand for it.
        for (int i = 0; i < count && i < 64; ++i) {
            auto* item = new QListWidgetItem(ToQ(ItemText(kind, i + 1, options)), lbItems);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // With mask 5 (bits 0 and 2) the rows of sections 1 and 3 start checked.
            item->setCheckState(Int64MaskIntersects(mask, std::int64_t{1} << i) ? Qt::Checked : Qt::Unchecked);
        }
    }
    setWindowTitle(ToQ("Select sections in " + ReportFullTitle(kind)));
    SetHelpContext(*this, ReportHelpContext(kind, ReportsPageHelp));
    InstallHelpKey(*this);
    // The count is taken from the filled list, so a kind that is not listed shows 0. The label was
    // created without text and needs adjustSize to fit the new one.
    lblHeader->setText(QStringLiteral("Report sections (%1):").arg(lbItems->count()));
    lblHeader->adjustSize();
    {
        const QSignalBlocker quiet(lbItems);
        ListBoxSelectFirst(*lbItems);
    }

    connect(CmdSelectAll, &QPushButton::clicked, this, Guarded([this] { SetAllChecks(*lbItems, Qt::Checked); }));
    connect(CmdClearAll, &QPushButton::clicked, this, Guarded([this] { SetAllChecks(*lbItems, Qt::Unchecked); }));
    connect(CmdHelp, &QPushButton::clicked, this, Guarded([this] { Services().ShowHelp(HelpContext()); }));
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::int64_t TSelectSectionsDialog::Mask() const {
    std::int64_t mask = 0;
    // The mask is built from zero, so bits without a row come back as 0. Rows 0 and 2 checked give
    // 1 + 4 = 5.
    for (int i = 0; i < lbItems->count() && i < 64; ++i)
        if (lbItems->item(i)->checkState() == Qt::Checked) mask |= std::int64_t{1} << i;
    return mask;
}

bool SelectSections(int kind, std::int64_t& mask, const TProjectOptions& projectOptions, bool stayOnTop) {
    if (const auto& runner = DialogRunners().SelectSections) return runner(kind, mask, projectOptions, stayOnTop);
    // The constructor gets a copy of mask; the caller's variable changes only when the callback
    // stores the dialog's result.
    return RunDialog<TSelectSectionsDialog>(
        stayOnTop, [&](TSelectSectionsDialog& dialog) { mask = dialog.Mask(); }, kind, projectOptions, mask);
}

int TSelectSectionsDialog::HelpContext() const { return HelpContextOf(this); }

}  // namespace vordin
