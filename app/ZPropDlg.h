// The property-check editor: pairs of a class name and a property name ("TLabel;Caption"), each with an
// on/off mark, for the property-value report (mode 1) or the missing-property report (mode 0).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vordin {

class TStringList;

inline constexpr int PropertyValueMode = 1;
inline constexpr int MissingPropertyMode = 0;
inline constexpr int MaxPropertyChecks = 100;

class TPropertyCheckDialog : public QDialog {
public:
    TPropertyCheckDialog(const TStringList& checks, int mode, QWidget* parent = nullptr);

    // Clears the list and adds the first 100 items as "class;property" with "1" or "0" after them.
    void GetChecks(TStringList& checks) const;
    void UpdateButtons();
    // Missing-property mode: the first item that lacks its class or property name, -1 when none does.
    int FirstIncompleteItem() const;

    QLabel* lblHeader;
    QListWidget* lbItems;
    QToolButton* CmdUp;
    QToolButton* CmdDown;
    QLineEdit* txtElement;
    QPushButton* CmdAdd;
    QPushButton* CmdDelete;
    QPushButton* CmdReplace;
    QPushButton* CmdOK;
    QPushButton* CmdSetDefaults;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AddItem(const QString& text, bool checked);
    void MoveSelection(void (*change)(QListWidget&));
    void CmdOKClick();
    int mode_;
};

}  // namespace vordin
