// The prefix editor: pairs of a class name and a name prefix ("TLabel;lbl"), one per line.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vordin {

class TStringList;

inline constexpr int MaxPrefixLines = 500;

class TPrefixDialog : public QDialog {
public:
    explicit TPrefixDialog(const TStringList& prefixes, QWidget* parent = nullptr);

    // Clears the list and adds each valid trimmed pair of the first 500 lines; the list's own order and
    // duplicate rule apply.
    void GetPrefixes(TStringList& prefixes) const;

    QLabel* lblPrefixes;
    QPlainTextEdit* Memo;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QPushButton* CmdSetDefaults;
    QPushButton* CmdHelp;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vordin
