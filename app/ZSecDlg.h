// The report-section dialog: which sections of one report kind are written (its 64-bit section mask).
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

namespace vordin {

struct TProjectOptions;

// The kinds whose sections the dialog lists; every other kind shows an empty list.
bool SectionDialogListsKind(int kind);

class TSelectSectionsDialog : public QDialog {
public:
    TSelectSectionsDialog(int kind, const TProjectOptions& options, std::int64_t mask, QWidget* parent = nullptr);

    // The checked items as a mask: bit i for item i.
    std::int64_t Mask() const;
    int HelpContext() const;

    QLabel* lblHeader;
    QListWidget* lbItems;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QPushButton* CmdSelectAll;
    QPushButton* CmdClearAll;
    QPushButton* CmdHelp;

private:
};

}  // namespace vordin
