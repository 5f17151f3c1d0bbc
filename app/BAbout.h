// The about box: product name, version, copyright, the program's icon and the maker's two links.
#pragma once

#include <QDialog>
#include <string>

#include "app/ui/DialogRunners.h"

class QLabel;
class QPushButton;

namespace vordin {

class TAboutBox : public QDialog {
public:
    TAboutBox(const std::string& appName, const std::string& title, const QIcon& icon);

    const std::string& AppName() const { return appName_; }
    const std::string& Title() const { return title_; }

    QLabel* icoProgram;
    QLabel* lblAppName;
    QLabel* lblVer;
    QLabel* lblCopyright;
    QLabel* lblWebURL;
    QLabel* lblTheURLWeb;
    QLabel* lblMail;
    QLabel* lblTheMail;
    QPushButton* OKButton;

private:
    std::string appName_;
    std::string title_;
};

}  // namespace vordin
