// The file-list editor: a sorted list of files, filled through a multi-select open dialog.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "app/ui/DialogRunners.h"

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace vordin {

class TSelectFilesDialog : public QDialog {
public:
    TSelectFilesDialog(const std::string& list, const TSelectFilesArgs& args, QWidget* parent = nullptr);

    // The files in the list's sorted order, joined by ";".
    std::string GetList() const;
    void UpdateButtons();
    int HelpContext() const;

    QFrame* Bevel1;
    QLabel* lblHeader;
    QListWidget* lbFiles;
    QPushButton* CmdAdd;
    QPushButton* CmdRemove;
    QPushButton* CmdRemoveAll;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CmdAddClick();
    void CmdRemoveClick();
    void CmdRemoveAllClick();

    bool namesOnly_;
    bool stayOnTop_;
    std::string filter_;
    QString initialDir_;
    QString lastFolder_;
};

}  // namespace vordin
