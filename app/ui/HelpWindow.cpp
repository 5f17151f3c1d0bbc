/*
 * Shows the pages of the manual in one window that the whole program shares. HelpWindow finds or
 * makes that window and ties it to the active modal dialog, if there is one; ShowPage then loads a
 * page file and brings the window forward. The constructor connects the browser's signals, which
 * drive link clicks, the state of the history buttons and the window title.
 */
#include "app/ui/HelpWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/Icons.h"
#include "app/ui/UiServices.h"

namespace vordin {

namespace {

// The QPointer turns null by itself when the window is deleted, for instance along with the dialog
// that is its parent. The next HelpWindow call then makes a new window instead of using a dangling
// pointer.
QPointer<THelpWindow>& Current() {
    static QPointer<THelpWindow> window;
    return window;
}

}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    // Without this an open help window would keep the program running after its last other window
    // was closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(ProgramIcon());
    setWindowTitle(QStringLiteral("VORDIN Help"));
    resize(640, 520);
    Browser = new QTextBrowser(this);
    // Pages of the manual open here; web and mail addresses go to the desktop.
    Browser->setOpenLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, Guarded([this](const QUrl& link) {
                // A relative link is resolved against the page on show: "topic9.html" becomes a
                // file URL in the folder of the current page and so opens here.
                const QUrl url = Browser->source().resolved(link);
                if (url.isLocalFile() || url.scheme().isEmpty()) Browser->setSource(url);
                else OpenExternalUrl(url);
            }));
    BackButton = new QPushButton(QStringLiteral("&Back"), this);
    ForwardButton = new QPushButton(QStringLiteral("&Forward"), this);
    ContentsButton = new QPushButton(QStringLiteral("&Contents"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addWidget(ContentsButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Browser);
    // The browser signals changes in its history, so the state before the first page must be set
    // by hand.
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
    connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(ContentsButton, &QPushButton::clicked, this, Guarded([this] { ShowPage(HelpPagePath(HelpContents)); }));
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("VORDIN Help") : title);
    });
}

// Closing only hides the window, since WA_DeleteOnClose is not set: the next HelpWindow call
// returns the same object with its history, as long as its parent lives.
void THelpWindow::keyPressEvent(QKeyEvent* event) {
    Guard([&] {
        // What the browser leaves: Escape closes the window.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) close();
        else QWidget::keyPressEvent(event);
    });
}

void THelpWindow::ShowPage(const QString& path) {
    Browser->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

THelpWindow& HelpWindow() {
    QPointer<THelpWindow>& window = Current();
    QWidget* modal = QApplication::activeModalWidget();
    // With no modal dialog active, an existing window keeps the parent it has.
    if (modal && window && window->parentWidget() != modal) {
        // A window of its own would not take input while the dialog is up: it moves to the dialog.
        const QRect bounds = window->geometry();
        // Changing the parent hides the window and can lose its place, so the geometry saved above
        // is put back; ShowPage makes it visible again.
        window->setParent(modal, Qt::Window);
        window->setGeometry(bounds);
    }
    if (!window) {
        window = new THelpWindow(modal);
        // Whole on the screen, whatever the window manager would choose.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect bounds = window->frameGeometry();
            // The available geometry leaves out task bars and docks. Only the position is changed
            // here, not the size.
            bounds.moveCenter(screen->availableGeometry().center());
            window->move(bounds.topLeft());
        }
    }
    return *window;
}

THelpWindow* ExistingHelpWindow() { return Current(); }

}  // namespace vordin
