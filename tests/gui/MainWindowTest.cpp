#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include "GuiTestUtil.h"
#include "app/DMainFrm.h"
#include "app/PAnaProg.h"
#include "app/ZManager.h"
#include "app/ZOptFrm.h"
#include "app/ZTree.h"
#include "app/ZViewer.h"
#include "app/ui/Colors.h"
#include "app/ui/QtText.h"
#include "common/TempFolder.h"
#include "common/WriteFault.h"
#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "settings/ZAppOpt.h"

namespace vordin {
namespace {

using test::TTempFolder;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string Title = "VORDIN - Uses List Analyzer for Delphi";

// A Delphi 7 project: Main uses UA (needed) and UB (unnecessary); UA uses UB in its interface (needed
// there) and UC (needed only in its implementation).
std::string WriteDemoProject(const TTempFolder& dir) {
    dir.Write("demo/Main.dpr", "program Main;\r\n\r\nuses\r\n  UA, UB;\r\n\r\nbegin\r\n  AProc;\r\nend.\r\n");
    dir.Write("demo/UA.pas",
              "unit UA;\r\n\r\ninterface\r\n\r\nuses UB, UC;\r\n\r\ntype\r\n  TA = TBRec;\r\n\r\n"
              "procedure AProc;\r\n\r\nimplementation\r\n\r\nprocedure AProc;\r\nbegin\r\n  CProc;\r\nend;\r\n\r\nend.\r\n");
    dir.Write("demo/UB.pas", "unit UB;\r\n\r\ninterface\r\n\r\ntype\r\n  TBRec = Integer;\r\n\r\nimplementation\r\n\r\nend.\r\n");
    dir.Write("demo/UC.pas",
              "unit UC;\r\n\r\ninterface\r\n\r\nprocedure CProc;\r\n\r\nimplementation\r\n\r\nprocedure CProc;\r\n"
              "begin\r\nend;\r\n\r\nend.\r\n");
    return dir.Write("demo/Demo.vdp",
                     "[General]\r\nReportDir=" + dir / "out" + "\r\nUseSubFolders=0\r\nMultipleReportFiles=1\r\n"
                     "ReportFormat=0\r\nKeepBackup=0\r\n\r\n[Project]\r\nPath=Main.dpr\r\nAppendDelphiBrowsingPath=0\r\n"
                     "AppendDelphiLibPath=0\r\n\r\n[Parser]\r\nCompiler=7\r\n");
}

// Slows the worker's progress reports down so that a stop lands during the run.
class TSlowShell : public IShellMessages {
public:
    TSlowShell(IShellMessages* inner, int slowReports) : Inner(inner), SlowReports(slowReports) {}
    IShellMessages* Inner;
    // How many of the first reports are slowed down.
    int SlowReports;
    std::atomic<int> Reports{0};
    void status(const std::string& a, const std::string& b) override { Inner->status(a, b); }
    void progress(std::int32_t current, std::int32_t add) override {
        if (++Reports <= SlowReports) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Inner->progress(current, add);
    }
};

class MainWindowTest : public test::GuiTest {
protected:
    TTempFolder dir;
    std::string cfg = dir / "cfg/";

    ~MainWindowTest() override { StopRequested = false; }

    void WriteSettings(const std::string& common, const std::vector<std::string>& mru = {}) {
        // The first of two equal keys counts: the test's own come first.
        std::string text = "[Common]\r\n" + common + "ShowWizard=0\r\nLoadProject=0\r\nAutoSave=0\r\n\r\n[MRU]\r\n";
        for (std::size_t i = 0; i < mru.size(); ++i) text += "Path" + std::to_string(i + 1) + "=" + mru[i] + "\r\n";
        dir.Write("cfg/VORDIN.INI", text);
    }
    std::unique_ptr<TMF> Make(std::vector<std::string> params = {}) {
        if (!std::filesystem::exists(cfg + "VORDIN.INI")) WriteSettings("");
        TMainWindowArgs args;
        args.Folders = {cfg, dir / "projects", dir.Path()};
        args.Screen = {1280, 1024};
        args.Params = std::move(params);
        auto w = std::make_unique<TMF>(std::move(args));
        w->FormShow();
        return w;
    }
    std::string Project(const std::string& name) {
        return dir.Write("p/" + name, "[Project]\r\nPath=" + dir / "p/Main.dpr" + "\r\n");
    }
    // Chooses the first tree node whose text starts with name: the report file's name (or "page" for the
    // page of a report that cannot be shown) and the status pane's text.
    static std::string Choose(TMF& w, const QString& name) {
        const auto items = w.TreeView->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
        if (items.isEmpty()) return std::string("no node ") + FromQ(name);
        w.TreeView->setCurrentItem(nullptr);
        w.TreeView->setCurrentItem(items.front());
        w.ReportViewer->SetCaret(1, 0);  // the actions' update that follows
        QApplication::processEvents();
        const std::string shown = w.ReportViewer->IsFileOpen() ? std::string(PathName(w.ReportViewer->FileName())) : "page";
        return shown + " " + FromQ(w.StatusPane->text());
    }
    // A run that the Stop action ends while it parses; one box tells the stop (and what else failed).
    void StoppedRun(TMF& w, bool onlyStopped = true) {
        TSlowShell slow(static_cast<IShellMessages*>(w.Shell), 1000);
        SetShellMessages(&slow);
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (!w.Running || slow.Reports == 0) return;
            stopper.stop();
            w.acStopAnalysis->trigger();
        });
        stopper.start(1);
        fake.Messages.clear();
        w.acRunAnalysis->trigger();
        SetShellMessages(static_cast<IShellMessages*>(w.Shell));
        ASSERT_EQ(fake.Messages.size(), 1u);
        EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
        if (onlyStopped) {
            EXPECT_EQ(fake.Messages[0].Text, QStringLiteral("Cancelled by user"));
        } else {
            EXPECT_TRUE(fake.Messages[0].Text.startsWith(QStringLiteral("Cancelled by user\n")));
        }
    }
    // A shown window on the project after a clean run, its Status report in the viewer without a note.
    std::unique_ptr<TMF> CleanRun(const std::string& vdp) {
        WriteSettings("Left=-1\r\nTop=-1\r\nWidth=900\r\nHeight=600\r\nTreeExpandMode=3\r\n");
        auto w = Make({vdp});
        w->show();
        w->acRunAnalysis->trigger();
        EXPECT_TRUE(fake.Messages.empty());
        EXPECT_EQ(w->ReportViewer->Notice(), QString());
        return w;
    }
    // The date of a report file in the report folder, as the notes give it.
    QString DateOf(const char* file) const {
        return QFileInfo(PathToQ(dir / "out/" + file)).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    static std::vector<std::string> Captions(const TMF& w) {
        std::vector<std::string> out;
        for (QAction* a : w.ReopenMenu->actions()) out.push_back(FromQ(a->text()));
        return out;
    }
};

TEST(MainWindowRules, ReopenListAndCaption) {
    TReopenList list;
    for (int i = 1; i <= 12; ++i) list.Add("/p/" + std::to_string(i) + ".vdp");
    ASSERT_EQ(list.Paths().size(), 10u);
    EXPECT_EQ(list.Paths().front(), "/p/12.vdp");
    EXPECT_EQ(list.Paths().back(), "/p/3.vdp");
    list.Add("/P/10.VDP");  // third entry, other letter case
    EXPECT_EQ((std::vector<std::string>(list.Paths().begin(), list.Paths().begin() + 3)),
              (std::vector<std::string>{"/p/10.vdp", "/p/12.vdp", "/p/11.vdp"}));
    EXPECT_EQ(TReopenList::Caption(0, "/a b.vdp"), "&1 /a b.vdp");
    EXPECT_EQ(TReopenList::Caption(9, "/x.vdp"), "1&0 /x.vdp");
    EXPECT_EQ(StripReopenPrefix("1&0 /x.vdp "), "/x.vdp");
    EXPECT_EQ(StripReopenPrefix("&1 /a b.vdp"), "/a b.vdp");

    EXPECT_EQ(MainCaption(false, ""), Title);
    EXPECT_EQ(MainCaption(true, "C:\\P\\demo.vdp"), Title + " - [C:\\P\\demo.vdp]");
    EXPECT_EQ(MainCaption(true, ""), Title + " - [noname]");
}

TEST(MainWindowRules, EnableTable) {
    using S = TActionStates;
    struct Case {
        const char* name;
        TActionInputs in;
        S out;
    };
    // Idle, Save, Project, Print, SelectAll, Copy, Find, Run, Stop, Reopen, Display
    const Case cases[] = {
        {"no project", {}, S{true, false, false, false, false, false, false, false, false, false, false}},
        {"no project, reopen entries", {false, false, false, false, false, false, false, true},
         S{true, false, false, false, false, false, false, false, false, true, false}},
        {"unnamed, no main file", {false, true}, S{true, false, true, false, false, false, false, false, false, false, true}},
        {"unmodified", {false, true, false, true}, S{true, false, true, false, false, false, false, true, false, false, true}},
        {"modified", {false, true, true, true}, S{true, true, true, false, false, false, false, true, false, false, true}},
        {"running", {true, true, true, true, true, true, true, true},
         S{false, false, false, false, false, false, false, false, true, false, false}},
        // The edit and search commands need a report shown, not the focus in the viewer.
        {"report shown, no selection", {false, true, false, true, true, true, false},
         S{true, false, true, true, true, false, true, true, false, false, true}},
        {"report shown, selection", {false, true, false, true, true, true, true},
         S{true, false, true, true, true, true, true, true, false, false, true}},
        {"empty report shown", {false, true, false, true, true, false, false},
         S{true, false, true, true, false, false, true, true, false, false, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(ActionStates(c.in), c.out) << c.name;

    EXPECT_EQ(StartSplitter(0), (TSplitterStart{30, true}));
    EXPECT_EQ(StartSplitter(1), (TSplitterStart{30, true}));
    EXPECT_EQ(StartSplitter(2), (TSplitterStart{2, false}));
    EXPECT_EQ(StartSplitter(40), (TSplitterStart{40, false}));
}

// Stored bounds (frame corner, inner size) that would put the window or its title bar off the free area
// of the screen, or that are not numbers (read as -1): the window opens whole on the screen.
TEST(MainWindowRules, StartBoundsKeepTheWindowOnTheScreen) {
    const QRect screen(0, 0, 1280, 1000);  // a panel takes the bottom of 1024
    const QSize defaults(1152, 921);
    struct Case {
        const char* name;
        QRect stored, expected;
    };
    const Case cases[] = {
        {"as stored", {100, 64, 700, 500}, {100, 64, 700, 500}},
        {"filling the screen", {0, 0, 1280, 1000}, {0, 0, 1280, 1000}},
        {"no corner stored, or not a number", {-1, -1, 700, 500}, {290, 250, 700, 500}},
        {"left not a number", {-1, 100, 700, 500}, {290, 250, 700, 500}},
        {"wider than the screen", {100, 64, 999999, 500}, {64, 39, 1152, 921}},
        {"higher than the screen", {100, 64, 700, 1001}, {64, 39, 1152, 921}},
        {"no size", {100, 64, 0, -5}, {64, 39, 1152, 921}},
        {"too wide where it stands, fits elsewhere", {10, 10, 1200, 500}, {10, 10, 1200, 500}},
        {"title bar above the screen", {100, -99999, 700, 500}, {290, 250, 700, 500}},
        {"title bar a little above", {100, -5, 700, 500}, {290, 250, 700, 500}},
        {"off to the left", {-50, 64, 700, 500}, {290, 250, 700, 500}},
        {"off to the right", {5000, 64, 700, 500}, {290, 250, 700, 500}},
        {"below the screen", {100, 990, 700, 500}, {290, 250, 700, 500}},
        {"every value bad", {-1, -99999, 999999, 921}, {64, 39, 1152, 921}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect bounds = StartBounds(c.stored.topLeft(), c.stored.size(), defaults, screen);
        EXPECT_EQ(bounds, c.expected);
        EXPECT_TRUE(screen.contains(bounds));
    }
    // A second screen to the right keeps its window; a default larger than a small screen shrinks.
    EXPECT_EQ(StartBounds({1400, 100}, {700, 500}, defaults, {1280, 0, 1024, 768}), QRect(1400, 100, 700, 500));
    EXPECT_EQ(StartBounds({-1, -1}, {2000, 2000}, defaults, {0, 0, 800, 600}), QRect(0, 0, 800, 600));
    // Values at the ends of the integers' range.
    constexpr int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    EXPECT_EQ(StartBounds({big, big}, {700, 500}, defaults, screen), QRect(290, 250, 700, 500));
    EXPECT_EQ(StartBounds({100, 64}, {big, big}, defaults, screen), QRect(64, 39, 1152, 921));
    EXPECT_EQ(StartBounds({small, small}, {big, 500}, defaults, screen), QRect(64, 39, 1152, 921));
}

TEST_F(MainWindowTest, ReopenListFromSettingsAndReopen) {
    std::vector<std::string> stored;
    for (int i = 1; i <= 12; ++i) stored.push_back(dir / ("p/P" + std::to_string(i) + ".vdp"));
    for (int i = 1; i <= 3; ++i) Project("P" + std::to_string(i) + ".vdp");
    WriteSettings("", stored);
    auto w = Make();
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(TReopenList::Caption(i, stored[static_cast<std::size_t>(i)]));
    EXPECT_EQ(Captions(*w), expected);

    w->ReopenActions[2]->trigger();
    EXPECT_EQ(w->GetProjectFileName(), stored[2]);
    const auto paths = w->ReopenPaths();
    EXPECT_EQ((std::vector<std::string>(paths.begin(), paths.begin() + 4)),
              (std::vector<std::string>{stored[2], stored[0], stored[1], stored[3]}));
    EXPECT_EQ(FromQ(w->windowTitle()), Title + " - [" + stored[2] + "]");

    // A missing entry: the open project stays, the box names the file, the entry leaves the list.
    w->ProjectHandler->Modified = true;
    w->ReopenActions[4]->trigger();  // P5, never written
    EXPECT_EQ(w->GetProjectFileName(), stored[2]);
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(FromQ(fake.Messages[0].Text), "Cannot find " + stored[4]);
    const auto left = w->ReopenPaths();
    EXPECT_EQ(left.size(), 9u);
    EXPECT_EQ(std::count(left.begin(), left.end(), stored[4]), 0);
    w->ProjectHandler->Modified = false;
}

TEST_F(MainWindowTest, ActionsFollowTheProjectState) {
    const std::string named = Project("Named.vdp");
    auto w = Make();
    const auto enabled = [&] {
        return std::vector<bool>{w->acNewProject->isEnabled(), w->acSaveProject->isEnabled(),
                                 w->acCloseProject->isEnabled(), w->acRunAnalysis->isEnabled(),
                                 w->acStopAnalysis->isEnabled(), w->acPrint->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(w->StatusPane->text(), QStringLiteral("- no active project -"));
    EXPECT_EQ(FromQ(w->windowTitle()), Title);
    // Nothing to reopen, no tree to unfold.
    EXPECT_FALSE(w->ReopenMenu->isEnabled());
    EXPECT_FALSE(w->TreeView->acDisplayReports->isEnabled());

    w->CreateProject({});
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(FromQ(w->windowTitle()), Title + " - [noname]");
    EXPECT_EQ(w->StatusPane->text(), QStringLiteral("-"));
    w->ProjectHandler->Modified = false;

    w->OpenProject(named, true);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, true, false, false}));
    EXPECT_TRUE(w->ReopenMenu->isEnabled());
    EXPECT_TRUE(w->TreeView->acDisplayReports->isEnabled());
    w->ProjectHandler->Modified = true;
    w->UpdateActions();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, false, false}));
    w->ProjectHandler->Modified = false;

    EXPECT_THROW(w->OpenProject(dir / "p/None.vdp", true), std::exception);
    // Running state: checked from inside the run's pump by the end-to-end tests.

    // A cancelled wizard leaves its new project open, and it shows: the tree and the status bar say so,
    // Save As asks for a name, Close closes it.
    DialogRunners().RunAnalyzerWizard = [](TZebAppOptions&, TProjectOptions&) { return false; };
    w->acRunWizard->trigger();
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_FALSE(w->TreeView->findItems(QStringLiteral("Status"), Qt::MatchRecursive).isEmpty());
    EXPECT_EQ(w->StatusPane->text(), QStringLiteral("No Status report yet: the project has not been run"));
    EXPECT_TRUE(w->ReportViewer->Page().contains(QStringLiteral("Once the project has a main file")));
    w->acSaveProjectAs->trigger();
    EXPECT_EQ(fake.SaveRequests.size(), 1u);
    w->acCloseProject->trigger();
    EXPECT_FALSE(w->HasProject());
    EXPECT_EQ(w->TreeView->topLevelItemCount(), 0);
}

// A disabled tool bar button looks so, also with a dark picture (the cross of Exit, the letter of the
// viewer font): its picture is much paler than the enabled one.
TEST_F(MainWindowTest, DisabledToolBarButtonsLookDisabled) {
    auto w = Make();
    const auto ink = [](const QIcon& icon, QIcon::Mode mode) {
        const QImage image = icon.pixmap(16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                sum += qAlpha(p) / 255.0 * (255 - qGray(p)) / 255.0;
            }
        return sum;
    };
    for (QAction* a : w->ToolBar->actions()) {
        SCOPED_TRACE(FromQ(a->text()));
        const double normal = ink(a->icon(), QIcon::Normal);
        EXPECT_GT(normal, 0);
        EXPECT_LT(ink(a->icon(), QIcon::Disabled), normal / 2);
    }
}

// The save question of every action that closes a modified project.
TEST_F(MainWindowTest, SaveQuestionThroughEachAction) {
    const std::string named = Project("Named.vdp");
    const std::string other = Project("Other.vdp");
    DialogRunners().EditProjectOptions = [](auto&, auto&, auto&, int&, bool) { return false; };
    DialogRunners().RunAnalyzerWizard = [](auto&, auto&) { return false; };
    struct ActionCase {
        const char* name;
        std::function<void(TMF&)> run;
    };
    const ActionCase actions[] = {
        {"Close", [](TMF& w) { w.acCloseProject->trigger(); }},
        {"New", [](TMF& w) { w.acNewProject->trigger(); }},
        {"Open", [&](TMF& w) {
             fake.OpenAnswers.push_back({PathToQ(other)});
             w.acSelectOpenProject->trigger();
         }},
        {"Reopen", [](TMF& w) { w.ReopenActions[1]->trigger(); }},  // Other is second
        {"Run Wizard", [](TMF& w) { w.acRunWizard->trigger(); }},
    };
    for (const auto& action : actions)
        for (const TMsgResult answer : {TMsgResult::Yes, TMsgResult::No, TMsgResult::Cancel}) {
            SCOPED_TRACE(std::string(action.name) + " answer " + std::to_string(static_cast<int>(answer)));
            auto w = Make();
            w->OpenProject(other, true);
            w->OpenProject(named, true);
            w->ProjectHandler->Options.Options.ParserOptions.Defines = "CHANGED";
            w->ProjectHandler->Modified = true;
            fake.Messages.clear();
            fake.MessageAnswers = {answer};
            action.run(*w);
            ASSERT_FALSE(fake.Messages.empty());
            EXPECT_EQ(FromQ(fake.Messages[0].Text), "Do you want to save \"" + named + "\"?");
            EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("Message"));
            EXPECT_EQ(fake.Messages[0].Buttons, TMsgButtons::YesNoCancel);
            const bool saved = ReadFile(named).find("CHANGED") != std::string::npos;
            EXPECT_EQ(saved, answer == TMsgResult::Yes);
            if (answer == TMsgResult::Cancel) {
                // Nothing lost: the same project, still modified.
                EXPECT_EQ(w->GetProjectFileName(), named);
                EXPECT_TRUE(w->IsProjectModified());
            } else {
                EXPECT_NE(w->GetProjectFileName(), named);
            }
            if (w->ProjectHandler) w->ProjectHandler->Modified = false;
            dir.Write("p/Named.vdp", "[Project]\r\nPath=" + dir / "p/Main.dpr" + "\r\n");
        }
}

TEST_F(MainWindowTest, SaveQuestionAtExitAndUnnamedProject) {
    const std::string saveAs = dir / "p/Saved.vdp";
    std::filesystem::create_directories(dir / "p");
    for (const TMsgResult answer : {TMsgResult::Yes, TMsgResult::No, TMsgResult::Cancel}) {
        auto w = Make();
        w->show();
        w->CreateProject({});
        w->ProjectHandler->Modified = true;
        fake.Messages.clear();
        // Yes leads to Save As, cancelled first: the window stays open with the project.
        fake.MessageAnswers = {answer};
        EXPECT_EQ(w->close(), answer == TMsgResult::No);
        ASSERT_EQ(fake.Messages.size(), 1u) << FromQ(fake.Messages.back().Text);
        EXPECT_EQ(FromQ(fake.Messages[0].Text), "Do you want to save \"[noname]\"?");
        if (answer != TMsgResult::No) {
            EXPECT_TRUE(w->HasProject());
            EXPECT_TRUE(w->IsProjectModified());
        }
        if (answer == TMsgResult::Yes) {
            fake.MessageAnswers = {TMsgResult::Yes};
            fake.SaveAnswers = {PathToQ(saveAs)};
            EXPECT_TRUE(w->close()) << FromQ(fake.Messages.back().Text);
            EXPECT_TRUE(std::filesystem::exists(saveAs));
        }
        if (w->ProjectHandler) w->ProjectHandler->Modified = false;
    }
    // Closing through Close: Yes with a cancelled Save As keeps the unnamed project open.
    auto w = Make();
    w->CreateProject({});
    w->ProjectHandler->Modified = true;
    fake.MessageAnswers = {TMsgResult::Yes};
    w->acCloseProject->trigger();
    EXPECT_TRUE(w->HasProject());
    w->ProjectHandler->Modified = false;
}

TEST_F(MainWindowTest, StartUp) {
    const std::string first = Project("First.vdp");
    const std::string last = Project("Last.vdp");
    const std::string missing = dir / "p/Missing.vdp";
    struct Case {
        const char* name;
        std::vector<std::string> params;
        bool loadProject, showWizard;
        std::string opened;
        bool timer;
    };
    const Case cases[] = {
        {"one existing parameter", {first}, true, false, first, false},
        {"one missing parameter, last project", {missing}, true, false, last, false},
        {"one missing parameter, no LoadProject", {missing}, false, false, "", false},
        {"two parameters", {first, last}, false, false, "", false},
        {"two parameters, LoadProject", {first, first}, true, false, last, false},
        {"ShowWizard without parameter", {}, true, true, last, true},
        {"ShowWizard with a parameter", {first}, false, true, first, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(std::string("CurrentProjectPath=") + last + "\r\nLoadProject=" + (c.loadProject ? "1" : "0") +
                      "\r\nShowWizard=" + (c.showWizard ? "1" : "0") + "\r\n");
        auto w = Make(c.params);
        EXPECT_EQ(w->GetProjectFileName(), c.opened);
        EXPECT_EQ(w->HasProject(), !c.opened.empty());
        EXPECT_EQ(w->StartupTimer != nullptr, c.timer);
    }
    // The timer runs the wizard, which starts from a new project.
    int wizards = 0;
    DialogRunners().RunAnalyzerWizard = [&](TZebAppOptions& app, TProjectOptions&) {
        ++wizards;
        app.ShowWizard = false;  // the tick taken off, then Cancel
        return false;
    };
    auto w = Make();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return wizards == 1; }));
    EXPECT_EQ(w->StartupTimer, nullptr);
    EXPECT_TRUE(w->HasProject());
    EXPECT_EQ(w->GetProjectFileName(), "");
    EXPECT_FALSE(w->Settings->Options.ShowWizard);
}

TEST_F(MainWindowTest, ABadValueInTheSettingsFileIsShownAndTheWindowStarts) {
    const std::string ini = cfg + "VORDIN.INI";
    for (const std::string value : {"abc", "0x7F"}) {
        SCOPED_TRACE(value);
        fake.Messages.clear();
        WriteSettings("FontSize=11\r\n", {dir / "p/A.vdp"});
        dir.Write("cfg/VORDIN.INI", ReadFile(ini) + "[General]\r\nReportFormat=7\r\n[Reports]\r\nUsesReportSections=" +
                                        value + "\r\n[Format]\r\nUseFrames=0\r\n");
        auto w = Make();
        ASSERT_EQ(fake.Messages.size(), 1U);
        EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
        EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Warning);
        EXPECT_EQ(FromQ(fake.Messages[0].Text), "'" + value +
                                                    "' is not a valid integer value (key \"UsesReportSections\" in "
                                                    "section [Reports] of " + ini + ")");
        // What could be read is read; the bad key and the unknown format keep their defaults.
        const TProjectOptions& t = w->Settings->TemplateOptions.Options;
        EXPECT_EQ(t.UsesReportSections, 127);
        EXPECT_EQ(t.ReportFormat, rfText);
        EXPECT_FALSE(t.UseFrames);
        EXPECT_EQ(w->Settings->Options.FontSize, 11);
        EXPECT_EQ(Captions(*w).size(), 1U);
        ASSERT_TRUE(w->close());
        EXPECT_NE(ReadFile(ini).find("UsesReportSections=127\r\n"), std::string::npos);
    }
}

TEST_F(MainWindowTest, SplitterAndSettingsAtExit) {
    const std::string a = Project("A.vdp");
    const std::string b = Project("B.vdp");
    WriteSettings("SplitterPos=0\r\nLeft=-1\r\nTop=-1\r\nWidth=800\r\nHeight=600\r\n", {b});
    auto w = Make();
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(w->SplitterPercent(), 0);
    EXPECT_FALSE(w->acShowReportList->isChecked());
    w->acShowReportList->trigger();
    EXPECT_TRUE(w->acShowReportList->isChecked());
    EXPECT_NEAR(w->SplitterPercent(), 30, 1);
    EXPECT_NEAR(w->Settings->Options.SplitterPos, 30, 1);
    w->acShowReportList->trigger();
    EXPECT_EQ(w->Settings->Options.SplitterPos, 0);
    EXPECT_EQ(w->size(), QSize(800, 600));

    w->OpenProject(a, true);
    w->move(40, 50);
    ASSERT_TRUE(w->close());
    const std::string ini = ReadFile(cfg + "VORDIN.INI");
    EXPECT_NE(ini.find("[MRU]\r\nPath1=" + a + "\r\nPath2=" + b + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Width=800\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Height=600\r\n"), std::string::npos);
    EXPECT_NE(ini.find("SplitterPos=0\r\n"), std::string::npos);
    // The open project is the one to load at the next start.
    EXPECT_NE(ini.find("CurrentProjectPath=" + a + "\r\n"), std::string::npos);

    // Stored bounds are taken as they are.
    WriteSettings("SplitterPos=40\r\nLeft=10\r\nTop=20\r\nWidth=700\r\nHeight=500\r\n");
    w = Make();
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->acShowReportList->isChecked());
    EXPECT_NEAR(w->SplitterPercent(), 40, 2);
    EXPECT_EQ(w->size(), QSize(700, 500));
}

TEST_F(MainWindowTest, OptionsActionsAndWizard) {
    const std::string named = Project("Named.vdp");
    auto w = Make({named});
    ASSERT_TRUE(w->HasProject());

    // Project Properties: the edited copy comes back with a change that the reports see.
    bool projectMode = false;
    DialogRunners().EditProjectOptions = [&](TZebAppOptions&, TProjectOptions& p, TMultiProjectOptions&, int& page,
                                             bool mode) {
        projectMode = mode;
        p.ParserOptions.Defines = "NEWDEF";
        page = 3;
        return true;
    };
    w->acProjectProperties->trigger();
    EXPECT_TRUE(projectMode);
    EXPECT_EQ(w->ProjectHandler->Options.Options.ParserOptions.Defines, "NEWDEF");
    EXPECT_TRUE(w->ProjectHandler->Options.Options.RefreshReports);
    EXPECT_TRUE(w->IsProjectModified());
    EXPECT_EQ(w->LastPropertiesPage, 3);
    EXPECT_TRUE(w->acSaveProject->isEnabled());

    // Set as Template: Yes copies the settings without the main file.
    fake.MessageAnswers = {TMsgResult::Yes};
    w->acSetAsTemplate->trigger();
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Text, QStringLiteral("Do you want to set as template for new projects?"));
    EXPECT_EQ(w->Settings->TemplateOptions.Options.ParserOptions.Defines, "NEWDEF");
    EXPECT_EQ(w->Settings->TemplateOptions.Options.ParserOptions.Path, "");
    w->ProjectHandler->Modified = false;

    // Run Wizard: Finish sets the new project up and runs it.
    const std::string vdp = WriteDemoProject(dir);
    DialogRunners().RunAnalyzerWizard = [&](TZebAppOptions&, TProjectOptions& p) {
        p.ParserOptions.Path = dir / "demo/Main.dpr";
        p.ParserOptions.Compiler = 7;
        p.ParserOptions.AppendDelphiLibPath = false;
        p.ParserOptions.AppendDelphiBrowsingPath = false;
        p.ReportDir = dir / "wizard-out";
        p.MultipleReportFiles = true;
        return true;
    };
    fake.Messages.clear();
    w->acRunWizard->trigger();
    EXPECT_TRUE(fake.Messages.empty()) << FromQ(fake.Messages.front().Text);
    EXPECT_EQ(w->GetProjectFileName(), "");
    EXPECT_TRUE(w->ReportViewer->IsFileOpen());
    EXPECT_NE(w->ReportViewer->FileName().find("wizard-out"), std::string::npos) << w->ReportViewer->FileName();
    if (w->ProjectHandler) w->ProjectHandler->Modified = false;
}

TEST_F(MainWindowTest, OkWithoutChangeOnANewProjectChangesNothing) {
    auto w = Make();
    // The real dialog, closed with OK at once.
    DialogRunners().ExecDialog = [](QDialog&) { return int(QDialog::Accepted); };
    w->acNewProject->trigger();
    ASSERT_TRUE(w->HasProject());
    EXPECT_FALSE(w->IsProjectModified());
    // Every setting as the new project had it before the dialog.
    w->CreateProject({});
    const TProjectOptions& o = w->ProjectHandler->Options.Options;
    const TProjectOptions created = o;
    w->acProjectProperties->trigger();
    EXPECT_FALSE(w->IsProjectModified());
    EXPECT_TRUE(ProjectOptionsEqual(o, created));
    EXPECT_EQ(o.ParserOptions.Switches.IndexOf("Y-"), -1);
    EXPECT_GE(o.ParserOptions.Switches.IndexOf("YD"), 0);
    // A change still counts.
    DialogRunners().ExecDialog = [](QDialog& d) {
        static_cast<TOptionDialog&>(d).txtMainPath->setText(QStringLiteral("/src/Main.dpr"));
        return int(QDialog::Accepted);
    };
    w->acProjectProperties->trigger();
    EXPECT_TRUE(w->IsProjectModified());
    EXPECT_FALSE(ProjectOptionsEqual(o, created));
    EXPECT_EQ(o.ParserOptions.Path, "/src/Main.dpr");
    w->ProjectHandler->Modified = false;
}

// OK in Project Properties without a change keeps the user's place: the node chosen, the tree's
// branches, the report and the line shown.
TEST_F(MainWindowTest, OkWithoutAChangeKeepsTheTreeAndTheViewer) {
    const std::string vdp = WriteDemoProject(dir);
    WriteSettings("TreeExpandMode=2\r\n");
    auto w = Make({vdp});
    w->show();
    w->acRunAnalysis->trigger();
    QTreeWidgetItem* uses = w->TreeView->findItems(QStringLiteral("Uses"), Qt::MatchRecursive).value(0);
    ASSERT_NE(uses, nullptr);
    uses->setExpanded(true);
    w->TreeView->setCurrentItem(uses->child(3));
    w->ReportViewer->SetCaret(20, 2);
    const auto place = [&] {
        return FromQ(w->TreeView->currentItem()->text(0)) + (uses->isExpanded() ? " open " : " closed ") +
               std::string(PathName(w->ReportViewer->FileName())) + " " + std::to_string(w->ReportViewer->CaretLine()) +
               ":" + std::to_string(w->ReportViewer->CaretColumn()) + " top " + std::to_string(w->ReportViewer->TopLine());
    };
    const std::string before = place();
    EXPECT_EQ(before.substr(0, 25), "References open Uses.txt ");
    DialogRunners().EditProjectOptions = [](TZebAppOptions&, TProjectOptions&, TMultiProjectOptions&, int&, bool) {
        return true;
    };
    w->acProjectProperties->trigger();
    EXPECT_EQ(place(), before);
    // A change rebuilds the tree and shows the Status report.
    DialogRunners().EditProjectOptions = [](TZebAppOptions&, TProjectOptions& p, TMultiProjectOptions&, int&, bool) {
        p.ParserOptions.Defines = "CHANGED";
        return true;
    };
    w->acProjectProperties->trigger();
    EXPECT_EQ(PathName(w->ReportViewer->FileName()), "Status.txt");
    // Another report folder: the viewer follows, also when the tree chooses no report.
    w->Settings->Options.TreeExpandMode = 0;
    DialogRunners().EditProjectOptions = [&](TZebAppOptions&, TProjectOptions& p, TMultiProjectOptions&, int&, bool) {
        p.ReportDir = dir / "elsewhere";
        return true;
    };
    w->acProjectProperties->trigger();
    EXPECT_FALSE(w->ReportViewer->IsFileOpen());
    EXPECT_EQ(w->Display->MissingFile(), dir / "elsewhere/Status.txt");
    w->ProjectHandler->Modified = false;
}

// Paths in the title, the status pane, message boxes and the Reopen menu show UTF-8 folder names as
// UTF-8 and other bytes as Windows-1252; the Reopen menu opens the stored bytes.
TEST_F(MainWindowTest, NonAsciiFolderNamesAreShownAsCharacters) {
    const struct {
        const char* folder;
        const char* shown;  // UTF-8
    } cases[] = {{"prj \xC3\xA4 \xC3\xB6", "prj \u00E4 \u00F6"}, {"prj \xE4 \xF6", "prj \u00E4 \u00F6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string folder = c.folder;
        dir.Write(folder + "/blocker");
        dir.Write(folder + "/Main.dpr", "program Main;\r\n\r\nbegin\r\nend.\r\n");
        const std::string vdp = dir.Write(folder + "/Demo.vdp", "[General]\r\nReportDir=" + dir / folder +
                                                                    "/blocker/out\r\n\r\n[Project]\r\nPath=Main.dpr\r\n"
                                                                    "\r\n[Parser]\r\nCompiler=7\r\n");
        const QString shownVdp = ToQ(dir.Path()) + QString::fromUtf8(std::string("/") + c.shown + "/Demo.vdp");
        WriteSettings("", {vdp});
        fake.Messages.clear();
        auto w = Make();
        ASSERT_EQ(w->ReopenMenu->actions().size(), 1);
        EXPECT_EQ(w->ReopenMenu->actions()[0]->text(), "&1 " + shownVdp);
        w->ReopenActions[0]->trigger();
        ASSERT_EQ(w->GetProjectFileName(), vdp);
        EXPECT_EQ(w->windowTitle(), ToQ(Title) + " - [" + shownVdp + "]");

        w->acRunAnalysis->trigger();
        ASSERT_EQ(fake.Messages.size(), 1u);
        const QString said = fake.Messages[0].Text;
        EXPECT_TRUE(said.startsWith("Cannot create file \"" + ToQ(dir.Path()) + QString::fromUtf8(std::string("/") + c.shown + "/blocker/out/")))
            << said.toStdString();
        EXPECT_TRUE(w->StatusPane->text().contains(QString::fromUtf8(c.shown))) << w->StatusPane->text().toStdString();
        w->ProjectHandler->Modified = false;
    }
}

TEST_F(MainWindowTest, AFailedRunShowsTheErrorIcon) {
    const std::string vdp = WriteDemoProject(dir);
    std::filesystem::remove(dir / "demo/Main.dpr");
    auto w = Make({vdp});
    w->acRunAnalysis->trigger();
    ASSERT_FALSE(fake.Messages.empty());
    EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(FromQ(w->StatusPane->text()), RunOutcomeText(FromQ(fake.Messages[0].Text), 0));
    EXPECT_EQ(RunOutcomeText("First line\r\nsecond", 7), "First line");
    EXPECT_EQ(RunOutcomeText("", 7), "Done: 7 lines parsed");
    w->ProjectHandler->Modified = false;
}

// A failed parse while no report can be written (a file where the report folder should be) is one run
// that failed: one box with the program's name tells both.
TEST_F(MainWindowTest, ARunThatRaisesLeavesItsErrorInTheStatusPane) {
    const std::string vdp = WriteDemoProject(dir);
    std::filesystem::remove(dir / "demo/Main.dpr");
    dir.Write("out", "not a folder");
    auto w = Make({vdp});
    w->acRunAnalysis->trigger();
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
    EXPECT_TRUE(fake.Messages[0].Text.startsWith(QStringLiteral("Cannot find "))) << FromQ(fake.Messages[0].Text);
    EXPECT_TRUE(fake.Messages[0].Text.contains(QStringLiteral("Not a directory"))) << FromQ(fake.Messages[0].Text);
    // The page of the Status report says why there is none.
    EXPECT_TRUE(w->StatusPane->text().startsWith(
        QStringLiteral("No Status report yet: the last run could not write it: Cannot create file ")))
        << FromQ(w->StatusPane->text());
    w->ProjectHandler->Modified = false;
}

// AutoSave on a full disk: the project file cannot be saved after a clean run. The run stands as it
// ended; the failed save is told as File > Save tells it, and the project stays modified over the
// previous file, so a later save still stores the run.
TEST_F(MainWindowTest, AFailedAutoSaveAfterARunLeavesTheRunAsItEnded) {
    const std::string vdp = WriteDemoProject(dir);
    const std::string before = ReadFile(vdp);
    WriteSettings("AutoSave=1\r\n");
    auto w = Make({vdp});
    ASSERT_FALSE(w->ProjectHandler->Modified);
    {
        const test::TScopedWriteFault full(".vdp");
        w->acRunAnalysis->trigger();
    }
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Warning);
    EXPECT_EQ(fake.Messages[0].Text,
              PathToQ("Cannot write file " + vdp + ": No space left on device"));
    EXPECT_TRUE(w->StatusPane->text().startsWith(QStringLiteral("Done: "))) << FromQ(w->StatusPane->text());
    EXPECT_EQ(FromQ(w->StatusPane->text()), w->ProjectHandler->LastRunOutcome);
    EXPECT_EQ(w->ProjectHandler->LastRunError, "");
    EXPECT_EQ(w->ReportViewer->FileName(), dir / "out/Status.txt");
    EXPECT_EQ(w->ReportViewer->Notice(), QString());
    EXPECT_TRUE(w->ProjectHandler->LastRunWrote(dir / "out/Uses.txt"));
    EXPECT_TRUE(w->ProjectHandler->Modified);
    EXPECT_TRUE(w->acSaveProject->isEnabled());
    EXPECT_EQ(ReadFile(vdp), before);

    // The next run saves the modified project first: that save fails, so the run does not start and the
    // window still shows the last one.
    const QString status = w->StatusPane->text();
    const auto total = ProgressTotalLines.load();
    ASSERT_GT(total, 0);
    fake.Messages.clear();
    {
        const test::TScopedWriteFault full(".vdp");
        w->acRunAnalysis->trigger();
    }
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
    EXPECT_EQ(w->StatusPane->text(), status);
    EXPECT_EQ(w->ReportViewer->FileName(), dir / "out/Status.txt");
    EXPECT_EQ(ProgressTotalLines.load(), total);
    EXPECT_EQ(ReadFile(vdp), before);

    // File > Save stores the run.
    fake.Messages.clear();
    w->acSaveProject->trigger();
    EXPECT_TRUE(fake.Messages.empty());
    EXPECT_FALSE(w->ProjectHandler->Modified);
    EXPECT_NE(ReadFile(vdp).find("Outcome=" + w->ProjectHandler->LastRunOutcome), std::string::npos);
}

TEST_F(MainWindowTest, ViewerFontColorAndToolbarMenu) {
    auto w = Make();
    w->CreateProject({});
    const QColor navy(0, 0, 128);
    QFont chosen = w->ReportViewer->font();
    chosen.setPointSize(13);
    fake.FontAnswers.push_back(chosen);
    fake.FontColorAnswers.push_back(navy);
    w->acReportViewerFont->trigger();
    EXPECT_EQ(fake.FontColorOffered, std::vector<bool>{true});
    EXPECT_EQ(w->Settings->Options.FontColor, QToStoredColor(navy));
    EXPECT_EQ(w->Settings->Options.FontSize, 13);
    // A black background keeps the navy text readable: it shows white.
    fake.ColorAnswers.push_back(QColor(Qt::black));
    w->acReportViewerColor->trigger();
    EXPECT_EQ(w->ReportViewer->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(w->ReportViewer->palette().color(QPalette::Text), QColor(Qt::white));

    // The context menu of the bars hides the tool bar only through Show Toolbar, so the setting follows.
    std::unique_ptr<QMenu> menu(w->createPopupMenu());
    ASSERT_TRUE(menu->actions().contains(w->acShowToolbar));
    w->acShowToolbar->trigger();
    EXPECT_TRUE(w->ToolBar->isHidden());
    EXPECT_FALSE(w->Settings->Options.ShowToolbar);
    EXPECT_FALSE(w->acShowToolbar->isChecked());
    for (QAction* a : menu->actions()) EXPECT_NE(a, w->ToolBar->toggleViewAction());

    // Each button of the tool bar has a picture of its own (the colour is no floppy disk of Save).
    std::vector<QImage> pictures;
    for (QAction* a : w->ToolBar->actions()) {
        ASSERT_FALSE(a->icon().isNull()) << FromQ(a->text());
        const QImage picture = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        for (const QImage& other : pictures) EXPECT_NE(picture, other) << FromQ(a->text());
        pictures.push_back(picture);
    }
    EXPECT_EQ(pictures.size(), 13u);
    test::SaveScreenshot(*w->ToolBar);
}

// Bad bounds in the settings file: the window opens whole on the screen, at the default size where the
// stored one is bad.
TEST_F(MainWindowTest, BadStoredBoundsGiveAWindowOnTheScreen) {
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const std::string good = "Width=700\r\nHeight=500\r\n";
    struct Case {
        const char* name;
        std::string common;
        bool defaultSize;
    };
    const Case cases[] = {
        {"the values of the report", "Left=abc\r\nTop=-99999\r\nWidth=999999\r\nHeight=-5\r\n", true},
        {"none a number", "Left=abc\r\nTop=1e3\r\nWidth=wide\r\nHeight=0x200\r\n", true},
        {"beyond 32 bits", "Left=99999999999\r\nTop=5\r\nWidth=99999999999\r\nHeight=-99999999999\r\n", true},
        {"the largest numbers", "Left=2147483647\r\nTop=-2147483648\r\nWidth=2147483647\r\nHeight=2147483647\r\n", true},
        {"title bar off the screen", "Left=10\r\nTop=-40\r\n" + good, false},
        {"beyond the right edge", "Left=" + std::to_string(screen.right()) + "\r\nTop=10\r\n" + good, false},
        {"off to the right", "Left=5000\r\nTop=10\r\n" + good, false},
        {"below", "Left=10\r\nTop=5000\r\n" + good, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.common);
        auto w = Make();
        const QRect bounds(w->pos(), w->size());
        // Centred, whichever value was bad.
        EXPECT_LE((bounds.center() - screen.center()).manhattanLength(), 2) << bounds.x() << "," << bounds.y();
        EXPECT_TRUE(screen.contains(bounds)) << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
                                             << bounds.height();
        if (c.defaultSize) {
            EXPECT_EQ(w->size(), QSize(1152, 921).boundedTo(screen.size()));
        } else {
            EXPECT_EQ(w->size(), QSize(700, 500));
        }
    }
}

TEST_F(MainWindowTest, GeometryStaysTheSameOverStartsAndExits) {
    WriteSettings("Left=100\r\nTop=64\r\nWidth=700\r\nHeight=500\r\n");
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        auto w = Make();
        w->show();
        ASSERT_TRUE(test::ProcessEventsUntil([&] { return w->isVisible() && w->windowHandle()->isExposed(); }));
        ASSERT_TRUE(w->close());
        const std::string ini = ReadFile(cfg + "VORDIN.INI");
        for (const char* bound : {"Left=100\r\n", "Top=64\r\n", "Width=700\r\n", "Height=500\r\n"})
            EXPECT_NE(ini.find(bound), std::string::npos) << bound << ini;
    }
}

TEST_F(MainWindowTest, RunThroughTheWindow) {
    const std::string vdp = WriteDemoProject(dir);
    WriteSettings("Left=-1\r\nTop=-1\r\nWidth=900\r\nHeight=600\r\nTreeExpandMode=3\r\n");
    auto w = Make({vdp});
    ASSERT_EQ(w->GetProjectFileName(), vdp);
    w->resize(900, 600);
    test::SaveScreenshot(*w, QStringLiteral("before"));

    // While running only Stop is enabled and the window refuses to close.
    bool checkedDuringRun = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w->Running || checkedDuringRun) return;
        checkedDuringRun = true;
        EXPECT_TRUE(w->acStopAnalysis->isEnabled());
        EXPECT_FALSE(w->acRunAnalysis->isEnabled());
        EXPECT_FALSE(w->acNewProject->isEnabled());
        EXPECT_FALSE(w->acExit->isEnabled());
        EXPECT_FALSE(w->TreeView->isEnabled());
    });
    probe.start(1);
    TSlowShell slow(static_cast<IShellMessages*>(w->Shell), 1);
    SetShellMessages(&slow);
    w->acRunAnalysis->trigger();
    SetShellMessages(static_cast<IShellMessages*>(w->Shell));
    probe.stop();
    EXPECT_TRUE(checkedDuringRun);
    EXPECT_FALSE(w->Running);
    EXPECT_TRUE(fake.Messages.empty()) << FromQ(fake.Messages.front().Text);

    // The Status report in the viewer, the tree with the Uses report.
    const std::string out = dir / "out/";
    EXPECT_EQ(w->ReportViewer->FileName(), out + "Status.txt");
    EXPECT_TRUE(w->ReportViewer->toPlainText().contains(QStringLiteral("Status Report")));
    EXPECT_FALSE(w->TreeView->findItems(QStringLiteral("Uses"), Qt::MatchStartsWith | Qt::MatchRecursive).isEmpty());
    EXPECT_TRUE(w->acRunAnalysis->isEnabled());
    EXPECT_TRUE(w->acPrint->isEnabled());
    EXPECT_GT(w->ProgressPane->LastDrawnTotal(), 0);
    // The status pane tells how the run went; "Line:" follows the viewer's caret.
    EXPECT_EQ(FromQ(w->StatusPane->text()), "Done: " + std::to_string(ProgressTotalLines.load()) + " lines parsed");
    w->ReportViewer->SetCaret(4, 0);
    EXPECT_EQ(ProgressCurrentLine.load(), 5);

    const std::string uses = ReadFile(out + "Uses.txt");
    // Main needs UA, not UB; UA needs UB in its interface and UC only in its implementation.
    EXPECT_NE(uses.find("Program Main uses:\r\n\r\n  Used units:\r\n\r\n  ==> UB unnecessary\r\n"
                        "      UA in implementation\r\n"),
              std::string::npos)
        << uses;
    EXPECT_NE(uses.find("Module UA uses:\r\n\r\n  Units used in interface:\r\n\r\n      UB in interface\r\n"
                        "  --> UC in implementation\r\n"),
              std::string::npos)
        << uses;
    test::SaveScreenshot(*w, QStringLiteral("after"));

    // Closing the project takes its counts and its outcome away.
    w->ProjectHandler->Modified = false;
    ASSERT_TRUE(w->CloseProject());
    EXPECT_EQ(ProgressTotalLines.load(), 0);
    EXPECT_EQ(ProgressCurrentLine.load(), 0);
    EXPECT_EQ(w->StatusPane->text(), QStringLiteral("- no active project -"));
    w->OpenProject(vdp, true);

    // The viewer (read-only) leaves Ctrl+C and Ctrl+A to the window's actions, also with a selection.
    w->ReportViewer->selectAll();
    for (const int key : {Qt::Key_C, Qt::Key_A}) {
        QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier);
        QApplication::sendEvent(w->ReportViewer, &override);
        EXPECT_FALSE(override.isAccepted());
    }
}

TEST_F(MainWindowTest, StopDuringASlowRun) {
    const std::string vdp = WriteDemoProject(dir);
    auto w = Make({vdp});
    TSlowShell slow(static_cast<IShellMessages*>(w->Shell), 1000);
    SetShellMessages(&slow);
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (!w->Running || slow.Reports == 0) return;
        stopper.stop();
        w->acStopAnalysis->trigger();
    });
    stopper.start(1);
    w->ProjectHandler->Modified = false;
    w->acRunAnalysis->trigger();
    SetShellMessages(static_cast<IShellMessages*>(w->Shell));
    int cancelled = 0;
    for (const auto& m : fake.Messages)
        if (m.Text == QStringLiteral("Cancelled by user")) {
            ++cancelled;
            EXPECT_EQ(m.Caption, QStringLiteral("VORDIN"));
            EXPECT_EQ(m.Icon, TMsgIcon::Information);  // asked for, no error
        }
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(w->StatusPane->text(), QStringLiteral("Cancelled by user"));
    EXPECT_FALSE(w->Running);
    EXPECT_TRUE(w->acRunAnalysis->isEnabled());
    EXPECT_FALSE(w->acStopAnalysis->isEnabled());
    EXPECT_FALSE(StopRequested);
    // A second run in the same window ends cleanly.
    w->show();
    fake.Messages.clear();
    w->ReportViewer->CloseFile();
    w->acRunAnalysis->trigger();
    EXPECT_TRUE(fake.Messages.empty()) << FromQ(fake.Messages.front().Text);
    EXPECT_TRUE(w->ReportViewer->IsFileOpen());
    EXPECT_NE(ReadFile(dir / "out/Uses.txt").find("UA in implementation"), std::string::npos);
}

// Closing the window during a run asks first. Yes stops the run, and the window closes after it without
// a further box; No lets the run go on to its end, and the window stays.
TEST_F(MainWindowTest, ClosingDuringARunAsks) {
    const std::string vdp = WriteDemoProject(dir);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        std::filesystem::remove(dir / "out/Uses.txt");
        fake.Messages.clear();
        fake.MessageAnswers = {yes ? TMsgResult::Yes : TMsgResult::No};
        auto w = Make({vdp});
        w->show();
        TSlowShell slow(static_cast<IShellMessages*>(w->Shell), 1000);
        SetShellMessages(&slow);
        QTimer closer;
        bool closedDuringRun = true;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!w->Running || slow.Reports == 0) return;
            closer.stop();
            closedDuringRun = w->close();
            // After Yes a second request during the run says nothing more.
            if (yes) w->close();
        });
        closer.start(1);
        w->ProjectHandler->Modified = false;
        w->acRunAnalysis->trigger();
        SetShellMessages(static_cast<IShellMessages*>(w->Shell));
        EXPECT_FALSE(closedDuringRun);
        ASSERT_EQ(fake.Messages.size(), 1u) << FromQ(fake.Messages.back().Text);
        EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("Message"));
        EXPECT_EQ(fake.Messages[0].Text, QStringLiteral("A run is in progress: stop it and close?"));
        EXPECT_EQ(fake.Messages[0].Buttons, TMsgButtons::YesNo);
        EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Question);
        EXPECT_FALSE(w->Running);
        w->ProjectHandler->Modified = false;
        if (yes) {
            EXPECT_EQ(w->StatusPane->text(), QStringLiteral("Cancelled by user"));
            EXPECT_FALSE(std::filesystem::exists(dir / "out/Uses.txt"));
            EXPECT_TRUE(test::ProcessEventsUntil([&] { return !w->isVisible(); }));
        } else {
            EXPECT_NE(ReadFile(dir / "out/Uses.txt").find("UA in implementation"), std::string::npos);
            EXPECT_FALSE(test::ProcessEventsUntil([&] { return !w->isVisible(); }, 300));
        }
    }
}

// Find, Search Again, Copy and Select All act on the report shown wherever the focus is: after start-up
// with a project, with the focus in the tree, and after the Find box closed with Escape.
TEST_F(MainWindowTest, SearchAndEditCommandsFollowTheReportShown) {
    const std::string vdp = WriteDemoProject(dir);
    dir.Write("out/Status.txt", "Status Report for Main\r\n\r\nfirst uses\r\nsecond uses\r\n");
    WriteSettings("TreeExpandMode=2\r\n");
    auto w = Make({vdp});
    w->show();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return w->windowHandle()->isExposed(); }));
    ASSERT_TRUE(w->ReportViewer->IsFileOpen());
    QApplication::setActiveWindow(w.get());
    w->TreeView->setFocus();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return w->TreeView->hasFocus(); }));
    const auto enabled = [&] {
        QApplication::processEvents();
        return std::vector<bool>{w->acFind->isEnabled(), w->acFindNext->isEnabled(), w->acSelectAll->isEnabled(),
                                 w->acCopy->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
    // The tree leaves the keys to the window's actions.
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_F, QKeyCombination(Qt::Key_F3), Qt::CTRL | Qt::Key_C,
                                      Qt::CTRL | Qt::Key_A}) {
        QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
        QApplication::sendEvent(w->TreeView, &override);
        EXPECT_FALSE(override.isAccepted()) << key.toCombined();
    }

    w->acFind->trigger();
    TFindDialog& find = w->Display->FindDialog();
    ASSERT_TRUE(find.isVisible());
    EXPECT_EQ(find.focusWidget(), find.FindText);
    QTest::keyClicks(find.FindText, QStringLiteral("uses"));
    QTest::keyClick(find.FindText, Qt::Key_Return);
    EXPECT_EQ(w->ReportViewer->CaretLine(), 2);
    QTest::keyClick(&find, Qt::Key_Escape);
    EXPECT_FALSE(find.isVisible());
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    w->acFindNext->trigger();
    EXPECT_EQ(w->ReportViewer->CaretLine(), 3);
    w->acSelectAll->trigger();
    w->acCopy->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("second uses")));
    EXPECT_TRUE(fake.Messages.empty());
    w->ProjectHandler->Modified = false;
}

// A run whose reports cannot be written (the report folder lies under a file): the page of each report and
// the status bar say that writing it failed and why, in the line of the run's error that names its file.
TEST_F(MainWindowTest, AFailedWriteSaysWhyOnThePageAndInTheStatusBar) {
    const std::string vdp = WriteDemoProject(dir);
    dir.Write("blocker", "a file where the report folder should be");
    WriteSettings("Left=-1\r\nTop=-1\r\nWidth=900\r\nHeight=600\r\nTreeExpandMode=3\r\n");
    auto w = Make({vdp});
    w->ProjectHandler->Options.Options.ReportDir = dir / "blocker/out";
    w->show();
    w->acRunAnalysis->trigger();
    ASSERT_EQ(fake.Messages.size(), 1u);
    const std::string error = FromQ(fake.Messages[0].Text);
    const auto lines = SplitLines(error);
    const auto lineOfError = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // Right after the run the Status report is the one chosen.
    EXPECT_EQ(FromQ(w->StatusPane->text()).rfind("No Status report yet: the last run could not write it: ", 0), 0u)
        << FromQ(w->StatusPane->text());
    for (const std::string report : {"Status", "Uses"}) {
        SCOPED_TRACE(report);
        const std::string said = "page No " + report + " report yet: the last run could not write it: ";
        const std::string shown = Choose(*w, ToQ(report));
        ASSERT_EQ(shown.rfind(said, 0), 0u) << shown;
        const std::string line = shown.substr(said.size());
        EXPECT_PRED1(lineOfError, line);
        EXPECT_NE(line.find(dir / "blocker/out"), std::string::npos) << line;
        const std::string page = FromQ(w->ReportViewer->Page());
        EXPECT_NE(page.find("The last run could not write this report:\n" + line + "\n\n"), std::string::npos) << page;
        EXPECT_NE(page.find(dir / "blocker/out/" + report + ".txt once that can be written"), std::string::npos) << page;
        EXPECT_EQ(page.find("before it wrote"), std::string::npos) << page;
    }
    test::SaveScreenshot(*w);
    w->ProjectHandler->Modified = false;
}

// A project opened again tells in the status bar and on the page how its last run went, as right after that
// run: also a run that could write no report at all (the report folder lies under a file).
TEST_F(MainWindowTest, AReopenedProjectTellsHowItsLastRunWent) {
    const std::string vdp = WriteDemoProject(dir);
    dir.Write("blocker", "a file where the report folder should be");
    WriteSettings("TreeExpandMode=2\r\n");
    auto w = Make({vdp});
    const struct {
        const char* name;
        const char* mainFile;
        const char* reportDir;
        const char* said;
    } cases[] = {
        {"clean run", "demo/Main.dpr", "out", "Done: "},
        {"failed parse", "demo/Gone.dpr", "out", "Cannot find "},
        {"nothing written", "demo/Main.dpr", "blocker/out", "No Status report yet: the last run could not write it: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->ProjectHandler->Options.Options.ParserOptions.Path = dir / c.mainFile;
        w->ProjectHandler->Options.Options.ReportDir = dir / c.reportDir;
        w->acRunAnalysis->trigger();
        const QString after = w->StatusPane->text();
        const QString page = w->ReportViewer->Page();
        EXPECT_TRUE(after.startsWith(c.said)) << FromQ(after);
        ASSERT_TRUE(w->SaveProject());
        ASSERT_TRUE(w->CloseProject());
        EXPECT_EQ(w->StatusPane->text(), QStringLiteral("- no active project -"));
        w->OpenProject(vdp, true);
        EXPECT_EQ(w->ReportViewer->FileName(), w->ReportViewer->IsFileOpen() ? dir / "out/Status.txt" : "");
        EXPECT_EQ(w->StatusPane->text(), after);
        EXPECT_EQ(w->ReportViewer->Page(), page);
    }
    test::SaveScreenshot(*w);
}

// A run that could write no report while earlier ones stand (a full disk): above the earlier text the page
// says that the last run failed, why (the error's line about that report) and of when the report is, and the
// status bar says the same; so does the project opened again.
TEST_F(MainWindowTest, AnEarlierReportAfterARunThatWroteNothingSaysTheRunFailed) {
    const std::string vdp = WriteDemoProject(dir);
    auto w = CleanRun(vdp);
    const QString earlier = w->ReportViewer->toPlainText();
    {
        const test::TScopedWriteFault full(".txt");
        w->acRunAnalysis->trigger();
    }
    ASSERT_EQ(fake.Messages.size(), 1u);
    // The line of the error about the report shown, not the first one (which names the Uses report).
    const auto whyOf = [&](const char* file) {
        return QStringLiteral("Cannot create file \"") + PathToQ(dir / "out/" + file) +
               QStringLiteral("\". No space left on device");
    };
    const QString why = whyOf("Status.txt");
    ASSERT_TRUE(fake.Messages[0].Text.startsWith(whyOf("Uses.txt") + "\n" + why + "\n")) << FromQ(fake.Messages[0].Text);
    const QString failed = QStringLiteral(": not written by this project's last run, which failed: ");
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "after the run");
        if (reopened) {
            ASSERT_TRUE(w->SaveProject());
            ASSERT_TRUE(w->CloseProject());
            w->OpenProject(vdp, true);
        }
        EXPECT_EQ(w->ReportViewer->FileName(), dir / "out/Status.txt");
        EXPECT_EQ(w->ReportViewer->toPlainText(), earlier);
        EXPECT_EQ(w->ReportViewer->Notice(), "The last run failed: " + why + "\nWhat follows is the Status report of " +
                                                 DateOf("Status.txt") + ", not written by that run.");
        EXPECT_EQ(w->StatusPane->text(), "Status.txt of " + DateOf("Status.txt") + failed + why);
        test::SaveScreenshot(*w, reopened ? QStringLiteral("reopened") : QStringLiteral("run"));
        EXPECT_EQ(Choose(*w, "Uses"), FromQ("Uses.txt Uses.txt of " + DateOf("Uses.txt") + failed + whyOf("Uses.txt")));
        EXPECT_TRUE(w->ReportViewer->Notice().startsWith("The last run failed: " + whyOf("Uses.txt") +
                                                         "\nWhat follows is the Uses "));
        Choose(*w, "Status");
    }
    // A clean run's report has no note.
    w->acRunAnalysis->trigger();
    EXPECT_EQ(w->ReportViewer->Notice(), QString());
    EXPECT_TRUE(w->StatusPane->text().startsWith(QStringLiteral("Done: ")));
    w->ProjectHandler->Modified = false;
}

// Stop at once while the report folder is full: one box tells the stop and the failed write, the page shows
// the earlier Status report at once under a note that says so with the error's line about that report, and
// the project keeps the stopped run: opened again, it tells the same.
TEST_F(MainWindowTest, ARunStoppedWhileNoReportCanBeWrittenIsToldOnceAndKept) {
    const std::string vdp = WriteDemoProject(dir);
    auto w = CleanRun(vdp);
    const QString earlier = w->ReportViewer->toPlainText();
    const std::string status = dir / "out/Status.txt";
    const std::string why = "Cannot create file \"" + status + "\". No space left on device";
    {
        const test::TScopedWriteFault full(".txt");
        StoppedRun(*w, false);
    }
    EXPECT_EQ(FromQ(fake.Messages[0].Text), "Cancelled by user\n" + why + "\nThe Status report of an earlier run stands in \"" +
                                                status + "\".");
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(w->IsProjectModified());
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "after the run");
        if (reopened) {
            ASSERT_TRUE(w->SaveProject());
            const std::string saved = ReadFile(vdp);
            EXPECT_NE(saved.find("[LastRun]\r\nOutcome=Cancelled by user\r\nError1=Cancelled by user\r\nError2=" + why +
                                 "\r\nError3=The Status report of an earlier run stands in"),
                      std::string::npos)
                << saved;
            EXPECT_EQ(saved.find("ReportFile1="), std::string::npos) << saved;
            ASSERT_TRUE(w->CloseProject());
            w->OpenProject(vdp, true);
        }
        EXPECT_EQ(w->ReportViewer->FileName(), status);
        EXPECT_EQ(w->ReportViewer->toPlainText(), earlier);
        EXPECT_EQ(FromQ(w->ReportViewer->Notice()), "The last run was stopped and could not write this report: " + why +
                                                        "\nWhat follows is the Status report of " +
                                                        FromQ(DateOf("Status.txt")) + ", not written by that run.");
        EXPECT_EQ(FromQ(w->StatusPane->text()), "Status.txt of " + FromQ(DateOf("Status.txt")) +
                                                    ": not written by this project's last run, which was stopped and "
                                                    "could not write it: " + why);
        // Status texts the report workers queued during the run do not replace it afterwards.
        QApplication::processEvents();
        EXPECT_EQ(FromQ(w->StatusPane->text()), "Status.txt of " + FromQ(DateOf("Status.txt")) +
                                                    ": not written by this project's last run, which was stopped and "
                                                    "could not write it: " + why);
        test::SaveScreenshot(*w, reopened ? QStringLiteral("reopened") : QStringLiteral("run"));
        EXPECT_EQ(Choose(*w, "Uses"), "Uses.txt Uses.txt of " + FromQ(DateOf("Uses.txt")) +
                                          ": not written by this project's last run, which was stopped");
        Choose(*w, "Status");
    }
    w->ProjectHandler->Modified = false;
}

// An ordinary condition (a project file that is missing or holds a value that cannot be read, a project
// file that cannot be written, no printer, a print file that cannot be written) gets the box captioned with
// the program's name and the warning icon on every path; "Application Error" is kept for faults.
TEST_F(MainWindowTest, OrdinaryConditionsGetTheProgramsWarningBoxOnEveryPath) {
    const std::string vdp = WriteDemoProject(dir);
    dir.Write("out/Status.txt", "Status Report for\r\n");
    const std::string missing = dir / "p/Missing.vdp";
    const std::string bad = dir.Write("p/Bad.vdp", "[Parser]\r\nCompiler=abc\r\n");
    const std::string badValue = "'abc' is not a known target compiler";
    dir.Write("blocker", "a file where a folder should be");
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> params;
        std::function<void(TMF&)> act;
        std::string said;  // how the text starts
    };
    const auto reopen = [](TMF& w) { w.ReopenActions[0]->trigger(); };
    const auto open = [this](const std::string& file) {
        return [this, file](TMF& w) {
            fake.OpenAnswers.push_back({PathToQ(file)});
            w.acSelectOpenProject->trigger();
        };
    };
    const auto print = [](TMF& w) {
        ASSERT_TRUE(w.acPrint->isEnabled());
        w.acPrint->trigger();
    };
    const std::string mru = "TreeExpandMode=3\r\n";
    const Case cases[] = {
        {"Open, missing", mru, {}, open(missing), "Cannot find " + missing},
        {"Open, a bad value", mru, {}, open(bad), badValue},
        {"Reopen, missing", mru, {}, reopen, "Cannot find " + missing},
        {"Reopen, a bad value", mru, {}, reopen, badValue},
        {"command line, missing", mru, {missing}, [](TMF&) {}, "Cannot find " + missing},
        {"command line, a bad value", mru, {bad}, [](TMF&) {}, badValue},
        {"last project, a bad value", mru + "LoadProject=1\r\nCurrentProjectPath=" + bad + "\r\n", {}, [](TMF&) {},
         badValue},
        {"Save, a folder that is a file", mru, {vdp},
         [this](TMF& w) {
             w.ProjectHandler->FileName = dir / "blocker/Demo.vdp";
             w.ProjectHandler->Modified = true;
             w.UpdateActions();
             w.acSaveProject->trigger();
             w.ProjectHandler->Modified = false;
         },
         "Cannot write file " + dir / "blocker/Demo.vdp"},
        {"Print, no printer", mru, {vdp}, print, "No printer is"},
        {"Print into a file that cannot be written", mru, {vdp},
         [&](TMF& w) {
             w.Display->Printer->setOutputFileName(PathToQ(dir / "blocker/out.pdf"));
             print(w);
         },
         "Cannot print into \"" + dir / "blocker/out.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string which = std::string(c.name).find("missing") != std::string::npos ? missing : bad;
        WriteSettings(c.settings, {which});
        fake.Messages.clear();
        auto w = Make(c.params);
        c.act(*w);
        ASSERT_EQ(fake.Messages.size(), 1u);
        EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
        EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Warning);
        EXPECT_EQ(FromQ(fake.Messages[0].Text).rfind(c.said, 0), 0u) << FromQ(fake.Messages[0].Text);
        if (w->ProjectHandler) w->ProjectHandler->Modified = false;
    }
}

// A project file that cannot be opened (unreadable, not a project file, missing) through Open or Reopen:
// the open project stays as it was, and the file leaves the reopen list.
TEST_F(MainWindowTest, AProjectThatCannotBeOpenedKeepsTheOpenOneAndLeavesTheList) {
    const std::string named = Project("Named.vdp");
    const std::string files[] = {dir.Write("p/Bad.vdp", "[Parser]\r\nCompiler=abc\r\n"),
                                 dir.Write("p/Garbage.vdp", "this is not\r\nsettings text\r\n"), dir / "p/Missing.vdp"};
    for (const std::string& file : files)
        for (const bool reopen : {false, true}) {
            SCOPED_TRACE(file + (reopen ? " reopened" : " opened"));
            WriteSettings("", {file});
            auto w = Make();
            w->OpenProject(named, true);
            ASSERT_EQ(w->ReopenPaths(), (std::vector<std::string>{named, file}));
            w->ProjectHandler->Modified = true;
            fake.Messages.clear();
            if (reopen) {
                w->ReopenActions[1]->trigger();
            } else {
                fake.OpenAnswers.push_back({PathToQ(file)});
                w->acSelectOpenProject->trigger();
            }
            // The reason, and no save question.
            ASSERT_EQ(fake.Messages.size(), 1u);
            EXPECT_NE(FromQ(fake.Messages[0].Text).find(file), std::string::npos) << FromQ(fake.Messages[0].Text);
            EXPECT_EQ(w->GetProjectFileName(), named);
            EXPECT_TRUE(w->IsProjectModified());
            EXPECT_GT(w->TreeView->topLevelItemCount(), 0);
            EXPECT_EQ(w->ReopenPaths(), (std::vector<std::string>{named}));
            w->ProjectHandler->Modified = false;
            ASSERT_TRUE(w->close());
        }
}

// A Pascal source and a ".vdp" of binary bytes, through the command line, Open, Reopen and Save As:
// refused with a message that says what the file is, and never written, also with the automatic save.
TEST_F(MainWindowTest, FilesThatAreNotProjectFilesAreRefusedAndNeverWritten) {
    using namespace std::string_literals;
    const std::string named = Project("Named.vdp");
    const std::string source = dir.Write("p/Project1.dpr", "program Project1;\r\n\r\nuses\r\n  Forms;\r\n\r\nbegin\r\nend.\r\n");
    const std::string binary = dir.Write("p/Binary.vdp", "\x7F" "ELF\x02"s + '\0' + "\x01[General]\r\n");
    // Binary bytes without a NUL, one line with "=".
    const std::string control = dir.Write("p/Control.vdp", "\x7F" "ELF\x02\x01\x03=\x02\r\n[General]\r\n");
    const std::string bytes[] = {ReadFile(source), ReadFile(binary), ReadFile(control)};
    const std::string files[] = {source, binary, control};
    const std::string said[] = {" is a Delphi project source, not a VORDIN project file (.vdp)",
                                " is not opened: it is not a VORDIN project file, its content is not settings text "
                                "(it holds NUL characters)",
                                " is not opened: it is not a VORDIN project file, its content is not settings text "
                                "(it holds binary bytes)"};
    WriteSettings("AutoSave=1\r\n", {source, binary, control, named});
    const auto refused = [&](std::size_t i) {
        ASSERT_EQ(fake.Messages.size(), 1u);
        EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
        EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Warning);
        const std::string text = FromQ(fake.Messages[0].Text);
        EXPECT_EQ(text.substr(0, files[i].size() + said[i].size()), files[i] + said[i]);
        EXPECT_NE(text.find("File > New Project"), std::string::npos) << text;
        fake.Messages.clear();
    };
    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i]);
        {
            auto w = Make({files[i]});
            refused(i);
            EXPECT_FALSE(w->HasProject());
            const auto left = w->ReopenPaths();
            EXPECT_EQ(std::count(left.begin(), left.end(), files[i]), 0);
            ASSERT_TRUE(w->close());
        }
        WriteSettings("AutoSave=1\r\n", {source, binary, control, named});
        auto w = Make();
        w->OpenProject(named, true);
        w->ProjectHandler->Modified = true;
        // Reopen: refused before the open project is closed (no save question), and the entry leaves
        // the list.
        const auto paths = w->ReopenPaths();
        const auto at = std::find(paths.begin(), paths.end(), files[i]) - paths.begin();
        ASSERT_LT(at, static_cast<std::ptrdiff_t>(paths.size()));
        w->ReopenActions[static_cast<std::size_t>(at)]->trigger();
        refused(i);
        EXPECT_EQ(w->GetProjectFileName(), named);
        const auto left = w->ReopenPaths();
        EXPECT_EQ(std::count(left.begin(), left.end(), files[i]), 0);
        // Open: refused as well.
        fake.OpenAnswers.push_back({PathToQ(files[i])});
        w->acSelectOpenProject->trigger();
        refused(i);
        EXPECT_EQ(w->GetProjectFileName(), named);
        // Save As over it.
        fake.SaveAnswers.push_back(PathToQ(files[i]));
        EXPECT_FALSE(w->SaveProjectAs());
        ASSERT_EQ(fake.Messages.size(), 1u);
        EXPECT_NE(FromQ(fake.Messages[0].Text).find(files[i]), std::string::npos);
        fake.Messages.clear();
        EXPECT_EQ(w->GetProjectFileName(), named);
        w->ProjectHandler->Modified = false;
        ASSERT_TRUE(w->close());
    }
    for (std::size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(ReadFile(files[i]), bytes[i]) << files[i];
}

// A project the window saved opens again whatever bytes its paths hold: the wizard's project in a folder
// whose name holds a control byte, saved there, closed, reopened, and saved over with Save As.
TEST_F(MainWindowTest, AProjectSavedWithControlBytesInItsPathsOpensAgain) {
    const std::string folder = dir / "prj\x01x-\xC3\xA4\xC3\xB6\xC3\xBC";
    const std::string main = dir.Write("prj\x01x-\xC3\xA4\xC3\xB6\xC3\xBC/Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    const std::string vdp = folder + "/Main.vdp";
    auto w = Make();
    DialogRunners().RunAnalyzerWizard = [&](TZebAppOptions&, TProjectOptions& p) {
        p.ParserOptions.Path = main;
        p.ParserOptions.Compiler = 7;
        p.ParserOptions.AppendDelphiLibPath = false;
        p.ParserOptions.AppendDelphiBrowsingPath = false;
        p.ReportDir = folder + "/out";
        return true;
    };
    fake.Messages.clear();
    w->acRunWizard->trigger();
    ASSERT_TRUE(fake.Messages.empty()) << FromQ(fake.Messages.front().Text);
    fake.SaveAnswers.push_back(PathToQ(vdp));
    ASSERT_TRUE(w->SaveProjectAs());
    const std::string saved = ReadFile(vdp);
    EXPECT_NE(saved.find("\r\nPath=" + main + "\r\n"), std::string::npos) << saved;
    ASSERT_TRUE(w->CloseProject());

    ASSERT_EQ(w->ReopenPaths().front(), vdp);
    w->ReopenActions[0]->trigger();
    EXPECT_TRUE(fake.Messages.empty()) << FromQ(fake.Messages.front().Text);
    EXPECT_EQ(w->GetProjectFileName(), vdp);
    EXPECT_EQ(w->ProjectHandler->Options.Options.ParserOptions.Path, main);
    EXPECT_EQ(w->ReopenPaths().front(), vdp);
    // The last run's reports, kept under those paths too, are known again.
    EXPECT_EQ(w->ReportViewer->FileName(), folder + "/out/Main/Status.txt");
    EXPECT_EQ(FromQ(w->StatusPane->text()).rfind("Done: ", 0), 0u) << FromQ(w->StatusPane->text());

    // Save As over it asks, as over any project, and writes the same file again.
    fake.MessageAnswers = {TMsgResult::Yes};
    fake.SaveAnswers.push_back(PathToQ(vdp));
    EXPECT_TRUE(w->SaveProjectAs());
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Text, PathToQ(vdp) + QStringLiteral(" already exists.\nDo you want to replace it?"));
    EXPECT_EQ(ReadFile(vdp), saved);
}

// A path with a line break cannot be stored: the project save that needs it is refused (no run), Set as
// Template refuses it too, and at exit the per-user settings are saved without it, with everything else.
TEST_F(MainWindowTest, APathWithALineBreakIsLeftOutOfThePerUserSettings) {
    const std::string folder = dir / "nl\nx";
    const std::string main = dir.Write("nl\nx/Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    const std::string kept = Project("Kept.vdp");
    WriteSettings("AutoSave=1\r\nCurrentSourceDir=/old/src\r\nFontSize=13\r\n", {kept});
    auto w = Make();
    w->AddToReopenList(folder + "/Old.vdp");
    DialogRunners().RunAnalyzerWizard = [&](TZebAppOptions& a, TProjectOptions& p) {
        a.CurrentSourceDir = folder;
        p.ParserOptions.Path = main;
        p.ReportDir = folder + "/out";
        return true;
    };
    fake.SaveAnswers.push_back(PathToQ(dir / "p/Main.vdp"));
    fake.Messages.clear();
    w->acRunWizard->trigger();
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("VORDIN"));
    EXPECT_EQ(fake.Messages[0].Text, QStringLiteral("Invalid INI entry [Project] Path"));
    EXPECT_FALSE(std::filesystem::exists(dir / "p/Main.vdp"));
    EXPECT_EQ(w->GetProjectFileName(), "");
    EXPECT_EQ(w->Settings->Options.CurrentSourceDir, folder);

    fake.Messages.clear();
    fake.MessageAnswers = {TMsgResult::Yes};
    const std::string templateDir = w->Settings->TemplateOptions.Options.ReportDir;
    w->acSetAsTemplate->trigger();
    ASSERT_EQ(fake.Messages.size(), 2u);
    EXPECT_EQ(fake.Messages[1].Caption, QStringLiteral("VORDIN"));
    EXPECT_EQ(fake.Messages[1].Text, QStringLiteral("Invalid INI entry [General] ReportDir"));
    EXPECT_EQ(w->Settings->TemplateOptions.Options.ReportDir, templateDir);

    // Exit without saving the project: no box, and the file holds the rest.
    fake.Messages.clear();
    fake.MessageAnswers = {TMsgResult::No};
    ASSERT_TRUE(w->close());
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Text, QStringLiteral("Do you want to save \"[noname]\"?"));
    const std::string ini = ReadFile(cfg + "VORDIN.INI");
    EXPECT_NE(ini.find("[MRU]\r\nPath1=" + kept + "\r\n\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nCurrentSourceDir=/old/src\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nFontSize=13\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find(folder), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Old.vdp"), std::string::npos) << ini;
}

// Save As over another project file asks before replacing it (a file that is not a project file is refused
// without a question, above).
TEST_F(MainWindowTest, SaveAsAsksBeforeReplacingAProjectFile) {
    const std::string vdp = WriteDemoProject(dir);
    const std::string other = dir.Write("demo/Other.vdp", "[General]\r\nKeepBackup=0\r\n");
    auto w = Make({vdp});
    for (const TMsgResult answer : {TMsgResult::No, TMsgResult::Yes}) {
        fake.Messages.clear();
        fake.MessageAnswers = {answer};
        fake.SaveAnswers.push_back(PathToQ(other));
        EXPECT_EQ(w->SaveProjectAs(), answer == TMsgResult::Yes);
        ASSERT_EQ(fake.Messages.size(), 1u);
        EXPECT_EQ(fake.Messages[0].Text,
                  PathToQ(other) + QStringLiteral(" already exists.\nDo you want to replace it?"));
        EXPECT_EQ(w->GetProjectFileName(), answer == TMsgResult::Yes ? other : vdp);
    }
    EXPECT_NE(ReadFile(other).find("Path=Main.dpr"), std::string::npos);
}

// A last project that is refused or cannot be read at start-up is named once and not tried again on
// the next start; the start goes on past it (the wizard opens).
TEST_F(MainWindowTest, ARefusedLastProjectIsRefusedOnce) {
    const std::string source = dir.Write("p/Project1.dpr", "program Project1;\r\nbegin\r\nend.\r\n");
    const std::string unreadable = dir.Write("p/Bad.vdp", "[Parser]\r\nCompiler=abc\r\n");
    for (const std::string& last : {source, unreadable}) {
        SCOPED_TRACE(last);
        WriteSettings("CurrentProjectPath=" + last + "\r\nLoadProject=1\r\nShowWizard=0\r\n");
        for (const std::size_t messages : {1u, 0u}) {
            auto w = Make();
            EXPECT_EQ(fake.Messages.size(), messages);
            EXPECT_FALSE(w->HasProject());
            fake.Messages.clear();
            ASSERT_TRUE(w->close());
        }
        WriteSettings("CurrentProjectPath=" + last + "\r\nLoadProject=1\r\nShowWizard=1\r\n");
        bool wizard = false;
        DialogRunners().RunAnalyzerWizard = [&](TZebAppOptions&, TProjectOptions&) { return !(wizard = true); };
        auto w = Make();
        EXPECT_EQ(fake.Messages.size(), 1u);
        EXPECT_TRUE(test::ProcessEventsUntil([&] { return wizard; }));
        fake.Messages.clear();
    }
}

// A project named on the command line that does not exist is named before the wizard opens.
TEST_F(MainWindowTest, MissingCommandLineProjectIsNamedBeforeTheWizard) {
    const std::string missing = dir / "p/Missing.vdp";
    WriteSettings("ShowWizard=1\r\n");
    std::size_t messagesBeforeWizard = 99;
    DialogRunners().RunAnalyzerWizard = [&](TZebAppOptions&, TProjectOptions&) {
        messagesBeforeWizard = fake.Messages.size();
        return false;
    };
    auto w = Make({missing});
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(FromQ(fake.Messages[0].Text), "Cannot find " + missing);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return messagesBeforeWizard != 99; }));
    EXPECT_EQ(messagesBeforeWizard, 1u);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// After a failed and after a stopped run the Uses report on disk is an earlier run's: the status bar
// says so while it is shown; the Status report of the run is shown as its result.
TEST_F(MainWindowTest, ReportsNotWrittenByTheLastRunSaySo) {
    const std::string vdp = WriteDemoProject(dir);
    WriteSettings("Left=-1\r\nTop=-1\r\nWidth=900\r\nHeight=600\r\nTreeExpandMode=3\r\n");
    auto w = Make({vdp});
    w->show();
    const auto choose = [&](const QString& name) { return Choose(*w, name); };
    const std::string note = ": not written by this project's last run";
    // The note, and how that run ended.
    std::string ended;
    const auto earlier = [&](const std::string& shown) {
        return shown.rfind("Uses.txt Uses.txt of ", 0) == 0 && shown.ends_with(note + ended);
    };
    w->acRunAnalysis->trigger();
    // A report of the last run: the pane tells how that run went.
    const std::string done = RunOutcomeText("", ProgressTotalLines.load());
    EXPECT_EQ(choose(QStringLiteral("Uses")), "Uses.txt " + done);
    EXPECT_EQ(choose(QStringLiteral("Status")), "Status.txt " + done);

    const std::string main = w->ProjectHandler->Options.Options.ParserOptions.Path;
    w->ProjectHandler->Options.Options.ParserOptions.Path = "Gone.dpr";
    w->acRunAnalysis->trigger();
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(FromQ(fake.Messages[0].Text).rfind("Cannot find ", 0), 0u);
    EXPECT_EQ(choose(QStringLiteral("Status")), "Status.txt " + RunOutcomeText(FromQ(fake.Messages[0].Text), 0));
    ended = ", which failed: " + RunOutcomeText(FromQ(fake.Messages[0].Text), 0);
    EXPECT_PRED1(earlier, choose(QStringLiteral("Uses")));
    EXPECT_TRUE(w->ReportViewer->Notice().startsWith(QStringLiteral("The last run failed: Cannot find ")))
        << FromQ(w->ReportViewer->Notice());
    test::SaveScreenshot(*w, QStringLiteral("failed"));

    w->ProjectHandler->Options.Options.ParserOptions.Path = main;
    StoppedRun(*w);
    EXPECT_EQ(choose(QStringLiteral("Status")), "Status.txt Cancelled by user");
    ended = ", which was stopped";
    EXPECT_PRED1(earlier, choose(QStringLiteral("Uses")));
    EXPECT_TRUE(w->ReportViewer->Notice().startsWith(QStringLiteral("The last run was stopped before it wrote")));
    w->ProjectHandler->Modified = false;
}

// The viewer shows the report chosen or a page that says why it cannot, never the text of another report
// or project: before the first run of a new project, after a Save As under another name (the reports
// then go to another folder) and after a stopped first run there.
TEST_F(MainWindowTest, TheViewerShowsOnlyTheChosenReport) {
    const std::string vdp = WriteDemoProject(dir);
    WriteSettings("Left=-1\r\nTop=-1\r\nWidth=900\r\nHeight=600\r\nTreeExpandMode=3\r\n");
    auto w = Make();
    w->show();
    DialogRunners().EditProjectOptions = [&](TZebAppOptions&, TProjectOptions& p, TMultiProjectOptions&, int&, bool) {
        p.ParserOptions.Path = dir / "demo/Main.dpr";
        p.ReportDir = dir / "new-out";
        return true;
    };
    w->acNewProject->trigger();
    const std::string notRun = "page No Status report yet: the project has not been run";
    EXPECT_EQ(FromQ(w->StatusPane->text()), notRun.substr(5));
    EXPECT_EQ(Choose(*w, "Uses"), "page No Uses report yet: the project has not been run");
    EXPECT_TRUE(w->ReportViewer->Page().endsWith("\n\nAnalysis > Run (Ctrl+R) writes it to " +
                                                 PathToQ(dir / "new-out/Main/Uses.txt") + "."))
        << FromQ(w->ReportViewer->Page());
    w->ProjectHandler->Modified = false;

    w->OpenProject(vdp, true);
    w->ProjectHandler->Options.Options.UseSubFolders = true;
    w->acRunAnalysis->trigger();
    const std::string done = RunOutcomeText("", ProgressTotalLines.load());
    EXPECT_EQ(Choose(*w, "Status"), "Status.txt " + done);

    const std::string saved = dir / "demo/Saved.vdp";
    fake.SaveAnswers.push_back(PathToQ(saved));
    ASSERT_TRUE(w->SaveProjectAs());
    const std::string folder = dir / "out/Saved/";
    // The old name's Status report leaves the viewer at once.
    EXPECT_FALSE(w->ReportViewer->IsFileOpen());
    EXPECT_EQ(FromQ(w->StatusPane->text()), "No Status report yet: cannot find " + folder + "Status.txt");
    EXPECT_EQ(Choose(*w, "Status"), "page No Status report yet: cannot find " + folder + "Status.txt");
    EXPECT_EQ(Choose(*w, "Uses"), "page No Uses report yet: cannot find " + folder + "Uses.txt");
    EXPECT_EQ(w->ReportViewer->toPlainText(), QString());

    StoppedRun(*w);
    EXPECT_EQ(Choose(*w, "Status"), "Status.txt Cancelled by user");
    EXPECT_EQ(w->ReportViewer->FileName(), folder + "Status.txt");
    EXPECT_EQ(Choose(*w, "Uses"), "page No Uses report yet: the last run was stopped");
    EXPECT_EQ(w->ReportViewer->toPlainText(), QString());
    EXPECT_TRUE(w->ReportViewer->Page().startsWith(QStringLiteral("No Uses report yet.")));
    test::SaveScreenshot(*w, QStringLiteral("stopped"));
    w->ProjectHandler->Modified = false;
}

}  // namespace
}  // namespace vordin
