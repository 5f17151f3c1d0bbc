/*
 * Checks that help requests from the program's windows lead to existing pages and that the help
 * window itself navigates as it should. Two sets of services are in play: the installed fake
 * records the contexts that F1 and the Help buttons ask for, while the tests call the real
 * services directly when they want a help window to open. The pages come from the source folder of
 * the manual, which the fixture sets before each test. Keyboard tests first activate their window,
 * because keys and focus depend on it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <map>
#include <set>

#include "GuiTestUtil.h"
#include "app/BAbout.h"
#include "app/BSelDlg.h"
#include "app/BSelFile.h"
#include "app/DMainFrm.h"
#include "app/PParsFr4.h"
#include "app/ZOptFrm.h"
#include "app/ZPrefer.h"
#include "app/ZViewer.h"
#include "app/ZWizard.h"
#include "app/ui/FontDialog.h"
#include "app/ui/Help.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/Icons.h"
#include "app/ui/QtText.h"
#include "common/TempFolder.h"

namespace vordin {
namespace {

// Receives what QDesktopServices would hand to the desktop.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The addresses in the order they arrived.
    QList<QUrl> Urls;
public slots:
    // QDesktopServices finds this slot by its name, given as the string "open" in setUrlHandler,
    // so renaming it breaks the link test at run time and not at compile time.
    void open(const QUrl& url) { Urls << url; }
};

class HelpTest : public test::GuiTest {
protected:
    HelpTest() { SetHelpFolder(QStringLiteral(VORDIN_HELP_SOURCE_DIR)); }
    // The help window can outlive the test that opened it, so it is deleted here and the next test
    // starts without one. Deleting a null pointer does nothing, which covers tests that opened
    // none.
    ~HelpTest() override {
        delete ExistingHelpWindow();
        SetHelpFolder({});
    }
    // The settings file is written before the window is built from its folder, so that the startup
    // wizard and the loading of a project are switched off. The fixed screen size keeps the layout
    // independent of the machine. The caller owns the window.
    std::unique_ptr<TMF> MainWindow() {
        dir.Write("cfg/VORDIN.INI", "[Common]\r\nShowWizard=0\r\nLoadProject=0\r\n");
        TMainWindowArgs args;
        args.Folders = {dir / "cfg/", dir / "projects", dir.Path()};
        args.Screen = {1280, 1024};
        return std::make_unique<TMF>(std::move(args));
    }
    // Shows the window and waits until it is active, which setFocus and the key clicks after it
    // rely on. A failed assertion leaves only this helper; the calling test goes on.
    static void Activate(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    test::TTempFolder dir;
    // Used directly for opening help and links. The fake stays installed, so messages raised on
    // the way are still recorded there.
    TQtUiServices real;
};

// The contexts a window gives to its help: its own, those of the pages it shows, those of its menu items.
std::set<int> ContextsOf(QWidget& window) {
    // A set, so pages and menu items that share a context count once. It can hold 0, from a window
    // or an action without a context of its own.
    std::set<int> contexts{HelpContextOf(&window)};
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i)) contexts.insert(HelpContextOf(tabs->widget(i)));
    // Separators and items that open a submenu are skipped, as they lead to no command of their
    // own. An action without data gives 0.
    for (QMenu* menu : window.findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && !action->menu()) contexts.insert(action->data().toInt());
    return contexts;
}

// Builds the windows that offer help, gathers the contexts they use, and opens the page of each
// one in the real help window.
TEST_F(HelpTest, EveryContextTheWindowsUseReachesItsPageInTheHelpWindow) {
    auto main = MainWindow();
    TZebAppOptions app = main->Settings->Options;
    TProjectOptions project;
    TMultiProjectOptions multi;
    TOptionDialog options(app, project, multi, 0, true);
    // The list editors get their context from the frame that opens them.
    TSelectListArgs listArgs;
    // Takes the context from the options dialog's frame and not from a constant, so a changed
    // value in the frame is followed here.
    listArgs.HelpContext = options.ParserFrame->ListHelpContext;
    TSelectDialog list("a;b", listArgs);
    TSelectFilesArgs fileArgs;
    fileArgs.HelpContext = options.ParserFrame->ListHelpContext;
    TSelectFilesDialog files("", fileArgs);
    TPreferencesDialog preferences(app, 0);
    TAboutBox about("VORDIN", "VORDIN - Uses List Analyzer for Delphi", ProgramIcon());
    TAnalyzerWizardDialog wizard(app, project);
    TFontColorDialog font(QFont(), Qt::black);
    // Maps a context to the names of the windows that use it, so a failure can say who asked for
    // the page.
    std::map<int, std::string> users;
    const std::pair<const char*, QWidget*> windows[] = {
        {"main window", main.get()}, {"find", &main->Display->FindDialog()}, {"properties", &options},
        {"list editor", &list},      {"file list editor", &files},          {"preferences", &preferences},
        {"about", &about},           {"wizard", &wizard},                   {"viewer font", &font}};
    for (const auto& [name, window] : windows)
        for (const int context : ContextsOf(*window)) users[context] += std::string(name) + " ";
    // The pages the window hides give no context.
    for (const int hidden : {46, 55, 63}) EXPECT_FALSE(users.contains(hidden)) << hidden;
    // Contexts known to be in use. Without this check, a collection that came back empty would let
    // the loop below pass without testing anything.
    for (const int shown : {1, 5, 6, 45, 47, 48, 53, 68}) EXPECT_TRUE(users.contains(shown)) << shown;

    for (const auto& [context, who] : users) {
        SCOPED_TRACE(who + "context " + std::to_string(context));
        // Context 0 (no context of its own) opens the contents.
        EXPECT_TRUE(context == 0 || HelpContextHasPage(context));
        real.ShowHelp(context);
        THelpWindow* help = ExistingHelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        // The comparison is with the path for this very context, so a page left over from the
        // previous pass fails.
        EXPECT_EQ(help->Browser->source(), QUrl::fromLocalFile(HelpPagePath(context)));
        EXPECT_TRUE(QFileInfo::exists(HelpPagePath(context)));
        // The length shows that the page has real text in it, which an existing but blank file
        // would not.
        EXPECT_GT(help->Browser->toPlainText().size(), 100);
        EXPECT_TRUE(help->Browser->documentTitle().endsWith(QStringLiteral("VORDIN")) ||
                    help->Browser->documentTitle().startsWith(QStringLiteral("VORDIN")));
        EXPECT_EQ(help->windowTitle(), help->Browser->documentTitle());
    }
    real.ShowHelp(45);
    test::SaveScreenshot(*ExistingHelpWindow());
}

TEST_F(HelpTest, LinksLeadToPagesAndWebAddressesToTheBrowser) {
    // Every link of the manual leads to a page of it, or to the web.
    const QDir folder(QStringLiteral(VORDIN_HELP_SOURCE_DIR));
    // Captures what stands between the quotes of a href attribute.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (const QString& name : folder.entryList({QStringLiteral("*.html")})) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = href.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            if (target.startsWith(QStringLiteral("http"))) continue;
            // The target is looked up as a file name just as it is written, so a link with a
            // #fragment would be reported as missing.
            EXPECT_TRUE(folder.exists(target)) << FromQ(name + " " + target);
        }
    }

    real.ShowHelp(HelpContents);
    THelpWindow& help = *ExistingHelpWindow();
    Activate(help);
    help.Browser->setFocus();
    // Tab moves to the first link of the contents and Return follows it. The test thus relies on
    // topic5.html being the first link of index.html.
    QTest::keyClick(help.Browser, Qt::Key_Tab);
    QTest::keyClick(help.Browser, Qt::Key_Return);
    EXPECT_TRUE(help.Browser->source().toLocalFile().endsWith(QStringLiteral("/topic5.html")))
        << FromQ(help.Browser->source().toString());
    EXPECT_TRUE(help.BackButton->isEnabled());
    help.BackButton->click();
    EXPECT_TRUE(help.Browser->source().toLocalFile().endsWith(QStringLiteral("/index.html")));
    // Already on the contents, so the button must simply stay there.
    help.ContentsButton->click();
    EXPECT_TRUE(help.Browser->source().toLocalFile().endsWith(QStringLiteral("/index.html")));

    // A web address goes to the desktop's browser; the page stays.
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    // A page of the test's own with a single link, so one Tab is enough to reach it.
    const QString page = PathToQ(dir.Write("web.html", "<html><body><a href=\"https://example.org/x\">web</a></body></html>"));
    help.ShowPage(page);
    help.Browser->setFocus();
    QTest::keyClick(help.Browser, Qt::Key_Tab);
    QTest::keyClick(help.Browser, Qt::Key_Return);
    // Done before the assertions: a failed ASSERT returns at once, and the handler would then
    // still point to the recorder, which is destroyed with this scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(recorder.Urls.size(), 1);
    EXPECT_EQ(recorder.Urls[0], QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_EQ(help.Browser->source(), QUrl::fromLocalFile(page));
}

TEST_F(HelpTest, AnAddressNoProgramTakesSaysSo) {
    // Only offscreen, where no desktop program can take it (elsewhere a browser might open).
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) GTEST_SKIP();
    // Called on the real services, yet the warning arrives in the fake, because the message goes
    // through the installed services.
    real.OpenLink(TMakerLink::Web);
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_TRUE(fake.Messages[0].Text.contains(QString::fromLatin1(MakerWebAddress))) << FromQ(fake.Messages[0].Text);
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Warning);
}

TEST_F(HelpTest, F1OpensThePageOfTheFocusedPageOrMenuItem) {
    TZebAppOptions app{};
    TProjectOptions project;
    TMultiProjectOptions multi;
    // Opens on the parser page, so the first F1 needs no change of page.
    TOptionDialog options(app, project, multi, opParser, true);
    Activate(options);
    options.ParserFrame->txtSearchDirs->setFocus();
    QTest::keyClick(options.ParserFrame->txtSearchDirs, Qt::Key_F1);
    options.PageControl->setCurrentIndex(opSwitches);
    options.PageControl->tabBar()->setFocus();
    QTest::keyClick(options.PageControl->tabBar(), Qt::Key_F1);
    options.CmdHelp->click();
    // In order: F1 in an edit of the parser page gives 47, F1 on the tab bar after the switch
    // gives 48, and the Help button gives 48 again for the same page.
    EXPECT_EQ(fake.HelpContexts, (std::vector<int>{47, 48, 48}));
    options.hide();

    // Cleared before each part, so that the vector compared holds only the requests of that part.
    fake.HelpContexts.clear();
    TPreferencesDialog preferences(app, 0);
    Activate(preferences);
    preferences.txtProjectDir->setFocus();
    QTest::keyClick(preferences.txtProjectDir, Qt::Key_F1);
    EXPECT_EQ(fake.HelpContexts, (std::vector<int>{68}));
    preferences.hide();

    // The viewer-font dialog and the about box: the pages that tell of them.
    fake.HelpContexts.clear();
    TFontColorDialog font(QFont(), Qt::black);
    Activate(font);
    font.ColorButton->setFocus();
    QTest::keyClick(font.ColorButton, Qt::Key_F1);
    font.hide();
    TAboutBox about("VORDIN", "VORDIN - Uses List Analyzer for Delphi", ProgramIcon());
    Activate(about);
    QTest::keyClick(about.OKButton, Qt::Key_F1);
    about.hide();
    EXPECT_EQ(fake.HelpContexts, (std::vector<int>{9, 8}));

    // F1 on a highlighted item of the main window's menus opens the page of its action.
    fake.HelpContexts.clear();
    auto main = MainWindow();
    Activate(*main);
    // The menu is found by an action it contains, so the test does not depend on its title or its
    // position.
    QMenu* file = nullptr;
    for (QMenu* menu : main->findChildren<QMenu*>())
        if (menu->actions().contains(main->acPrinterSetup)) file = menu;
    ASSERT_NE(file, nullptr);
    // popup() returns at once, where exec() would block until the menu closes; hence the wait for
    // it to become visible.
    file->popup(main->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return file->isVisible(); }));
    file->setActiveAction(main->acPrinterSetup);
    QTest::keyClick(file, Qt::Key_F1);
    // F1 also has to close the menu, not only ask for the page.
    EXPECT_FALSE(file->isVisible());
    EXPECT_EQ(fake.HelpContexts, (std::vector<int>{5}));
    // F1 in the window itself: the contents.
    main->activateWindow();
    QTest::keyClick(main.get(), Qt::Key_F1);
    EXPECT_EQ(fake.HelpContexts.back(), HelpContents);
}

// An application-modal dialog blocks input to other windows except its own children. The help
// window must therefore become a child of the dialog to stay usable.
TEST_F(HelpTest, TheHelpWindowTakesInputBesideAModalDialog) {
    auto main = MainWindow();
    main->show();
    real.ShowHelp(HelpContents);
    // With no modal dialog open, the help window stands alone without a parent.
    EXPECT_EQ(ExistingHelpWindow()->parentWidget(), nullptr);
    QDialog dialog(main.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    // The rest proves something only if Qt really treats the dialog as the active modal one.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    real.ShowHelp(HelpListEditor);
    THelpWindow* help = ExistingHelpWindow();
    EXPECT_EQ(help->parentWidget(), &dialog);
    // Having a parent must not embed it in the dialog: it has to remain a window of its own.
    EXPECT_TRUE(help->isWindow());
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->Browser->source().toLocalFile().endsWith(QStringLiteral("/topic53.html")));
    // Escape closes the help window, not the dialog.
    Activate(*help);
    QTest::keyClick(help->Browser, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

}  // namespace
}  // namespace vordin

#include "HelpTest.moc"
