// The ordered-list editor: one entry per line, Add, Replace, Delete, Up and Down, an optional folder
// picker and an optional check-list mode whose checked entries carry the subfolder mark.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

#include "app/ui/DialogRunners.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vordin {

class TSelectDialog : public QDialog {
public:
    TSelectDialog(const std::string& list, const TSelectListArgs& args, QWidget* parent = nullptr);

    // The entries joined by ";", checked entries followed by the subfolder mark in check-list mode.
    std::string GetList() const;
    void UpdateButtons();
    int HelpContext() const;
    bool CheckListMode() const { return checkListMode_; }

    QFrame* Bevel1;
    QLabel* lblHeader;
    QListWidget* lbItems;
    QLabel* lblCheck = nullptr;
    QLineEdit* txtElement;
    QPushButton* CmdBrowse;
    QToolButton* CmdUp;
    QToolButton* CmdDown;
    QPushButton* CmdReplace;
    QPushButton* CmdAdd;
    QPushButton* CmdDelete;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lbItemsClick();
    void CmdAddClick();
    void CmdReplaceClick();
    void CmdDeleteClick();
    void CmdUpClick();
    void CmdDownClick();
    void CmdBrowseClick();
    void MoveSelection(void (*change)(QListWidget&));

    bool checkListMode_;
    QString lastFolder_;
};

}  // namespace vordin
