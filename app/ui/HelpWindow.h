// The help window: the HTML pages of the manual in a text browser, with links between the pages, Back,
// Forward and Contents; Escape closes it. Web and mail links go to the desktop's browser.
#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace vordin {

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the page file and brings the window to the front.
    void ShowPage(const QString& path);

    QTextBrowser* Browser;
    QPushButton* BackButton;
    QPushButton* ForwardButton;
    QPushButton* ContentsButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The help window, made when first needed. While a modal dialog is up the window belongs to it, so
// that it takes input beside the dialog (and goes with it).
THelpWindow& HelpWindow();
// The help window if there is one.
THelpWindow* ExistingHelpWindow();

}  // namespace vordin
