/*
 * Runs the main window: it loads the settings, opens and saves projects, starts the analysis and
 * keeps tree, viewer and menus in step. ProjectHandler owns the open project, and Display holds a
 * plain pointer to it that must be cleared before the project goes. A run happens inside
 * RunAnalysis, whose Pump callback keeps handling window events, so the Running flag guards
 * against a second run and turns a close into a question. After a change of state, UpdateActions
 * recomputes the enabled commands, the title and the idle status. The helpers at the top hold
 * rules that need no widget.
 */
#include "app/DMainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "app/PAnaProg.h"
#include "app/ZManager.h"
#include "app/ZOptFrm.h"
#include "app/ZTree.h"
#include "app/ZViewer.h"
#include "app/ui/Colors.h"
#include "app/ui/DialogRunners.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/StatusLabel.h"
#include "app/ui/Help.h"
#include "app/ui/Icons.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "app/ui/WaitCursor.h"
#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "platform/VordinError.h"
#include "platform/ShellMessages.h"
#include "platform/TextFold.h"
#include "reports/ZRptCat.h"
#include "support/BUtils.h"
#include "support/GErrors.h"
#include "support/GString.h"

namespace vordin {

namespace {

constexpr const char* ProjectFilter = "VORDIN projects (*.vdp)|*.vdp;";

// Replaces the part after the last dot, or appends the extension if there is no dot: "main.pas"
// and "main" both give "main.vdp". The search looks at the whole string, so the argument has to be
// a bare file name; a dot in a folder name would cut the path.
std::string WithVdpExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot)) + ".vdp";
}

}  // namespace

// ---- rules without widgets ----

void TReopenList::Add(const std::string& path) {
    // A path already in the list moves to the front and keeps the spelling it was stored with:
    // with A, B, C, adding B gives B, A, C. A new path goes to the front, and a full list first
    // loses its last entry, so the list does not grow past MaxReopenEntries here.
    for (std::size_t i = 0; i < FPaths.size(); ++i)
        if (FastSameText(FPaths[i], path)) {
            // Copied before the erase, which destroys the element.
            std::string entry = FPaths[i];
            FPaths.erase(FPaths.begin() + static_cast<std::ptrdiff_t>(i));
            FPaths.insert(FPaths.begin(), std::move(entry));
            return;
        }
    if (FPaths.size() >= MaxReopenEntries) FPaths.pop_back();
    FPaths.insert(FPaths.begin(), path);
}

bool TReopenList::Remove(const std::string& path) {
    for (std::size_t i = 0; i < FPaths.size(); ++i)
        if (FastSameText(FPaths[i], path)) {
            FPaths.erase(FPaths.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

// Builds the menu text with a digit as access key: index 0 gives "&1 path" and index 9 gives "1&0
// path". Every index from 9 up gets the "1&0" prefix, so the form suits at most ten entries.
std::string TReopenList::Caption(int index, const std::string& path) {
    const int number = index + 1;
    return (number < 10 ? "&" + std::to_string(number) : std::string("1&0")) + " " + path;
}

// Takes the prefix of TReopenList::Caption off again. Three characters cover "&1 " entirely and
// "1&0" up to its blank, which Trim removes. A caption of three characters or fewer gives an empty
// path.
std::string StripReopenPrefix(std::string_view caption) {
    return Trim(caption.size() > 3 ? caption.substr(3) : std::string_view());
}

std::string MainCaption(bool hasProject, const std::string& projectFile) {
    std::string caption(ProductTitle);
    if (hasProject) caption += " - [" + (projectFile.empty() ? std::string("noname") : projectFile) + "]";
    return caption;
}

// Turns a snapshot of the window's state into the enabled state of the commands. While a run is in
// progress r is false and Stop is the one flag that can be true.
TActionStates ActionStates(const TActionInputs& in) {
    const bool r = !in.Running;
    // The edit and search commands act on the report shown, wherever the focus is.
    const bool viewer = r && in.ViewerOpen;
    TActionStates s;
    s.Idle = r;
    s.Save = r && in.HasProject && in.Modified;
    s.Project = r && in.HasProject;
    s.Print = r && in.ViewerOpen;
    s.SelectAll = viewer && in.ViewerHasLines;
    s.Copy = viewer && in.ViewerHasSelection;
    s.Find = viewer;
    s.Run = r && in.HasProject && in.HasMainFile;
    s.Stop = in.Running;
    s.Reopen = r && in.HasReopenEntries;
    s.Display = r && in.HasProject;
    return s;
}

// A stored 0 or 1 means the tree was closed: the window starts collapsed, with 30 percent as the
// width to come back to. Larger values are capped at 99, so 150 becomes 99 and the viewer keeps
// some room.
TSplitterStart StartSplitter(int storedPercent) {
    if (storedPercent <= 1) return {30, true};
    return {std::min(storedPercent, 99), false};
}

// Keeps the stored size if it is positive and fits the screen, else takes the default cut down to
// the screen. The corner is kept only if the whole window lies inside: on a 1920 by 1040 area, 800
// by 600 at (100, 50) stays, while at (1500, 50) it would reach 2300 and is centred with its size
// kept. A -1 in either coordinate means no stored corner.
QRect StartBounds(const QPoint& corner, const QSize& size, const QSize& defaultSize, const QRect& available) {
    const bool sizeFits = size.width() > 0 && size.height() > 0 && size.width() <= available.width() &&
                          size.height() <= available.height();
    const QSize shown = sizeFits ? size : defaultSize.boundedTo(available.size());
    // The corner is checked first, so that no sum of corner and size runs out of range.
    const bool placeFits = sizeFits && corner.x() != -1 && corner.y() != -1 && available.contains(corner) &&
                           available.contains(QRect(corner, shown));
    QRect bounds(available.topLeft(), shown);
    if (placeFits) bounds.moveTopLeft(corner);
    else bounds.moveCenter(available.center());
    return bounds;
}

void StartupPause() {
    using namespace std::chrono;
    // Whole seconds are compared, so the pause lasts between a little over one and two seconds:
    // begun at 10.9 it ends at 12.0, after 1.1 seconds. The steady clock keeps a change of the
    // system time from stretching it.
    const auto seconds = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 1000; };
    const auto start = seconds();
    while (seconds() < start + 2) std::this_thread::sleep_for(milliseconds(1));
}

// ---- the window ----

TMF::TMF(TMainWindowArgs args, QWidget* parent) : QMainWindow(parent), FParams(std::move(args.Params)) {
    setWindowIcon(ProgramIcon());
    setMinimumSize(630, 460);

    // Settings come first, since the window's size, the reopen list and the viewer all take their
    // values from them.
    Settings = std::make_unique<TZebAppOptionsHandler>(args.Folders, args.Screen);
    Settings->SetDefaults(true);
    // Has to be read between SetDefaults and LoadFromFile: after loading, Options holds the stored
    // size and the default would be lost as a fallback for StartBounds.
    const QSize defaultSize(Settings->Options.Width, Settings->Options.Height);
    TStringList mru;
    // A value that cannot be read is shown and keeps its default: the program still starts.
    Guard([&] { Settings->LoadFromFile(&mru); });
    // Add puts each path at the front, so the stored list is walked backwards: for A, B, C it adds
    // C, B, A and ends with A first again.
    for (int i = mru.Count() - 1; i >= 0; --i) FReopen.Add(mru[i]);

    Splitter = new QSplitter(Qt::Horizontal, this);
    TreeView = new TReportTree(Splitter);
    ReportViewer = new TReportViewer(Splitter);
    Splitter->setCollapsible(0, true);
    Splitter->setCollapsible(1, false);
    Splitter->setStretchFactor(1, 1);
    setCentralWidget(Splitter);
    // Takes references to the tree and the viewer, so both must exist by now.
    Display = new TReportDisplay(*TreeView, *ReportViewer, this);

    // The menus and the toolbar take the action pointers made here, so this call must come before
    // CreateMenus.
    CreateActions();
    CreateMenus();
    SetHelpContext(*this, HelpContents);

    ViewerPosPane = new QLabel(ToQ(GetExeCopyright()), this);
    ViewerPosPane->setFixedWidth(166);
    ViewerPosPane->setAlignment(Qt::AlignCenter);
    StatusPane = new TStatusLabel(QStringLiteral("-"), this);
    StatusPane->setAlignment(Qt::AlignCenter);
    ProgressPane = new TFastStatusPane(this);
    statusBar()->addWidget(ViewerPosPane);
    statusBar()->addWidget(StatusPane, 1);
    statusBar()->addPermanentWidget(ProgressPane);

    // Shell is registered for the whole program, not just for this window; the destructor takes it
    // back. Its status callback writes to StatusPane, which is why the panes are made first.
    Shell = new TQtShellMessages(this);
    Shell->Pane = ProgressPane;
    Shell->OnStatus = [this](const std::string& a, const std::string& b) { StatusPane->setText(ToQ(a + b)); };
    SetShellMessages(Shell);

    connect(Splitter, &QSplitter::splitterMoved, this, Guarded([this] { SplitterMoved(); }));
    connect(Display, &TReportDisplay::ActionsChanged, this, Guarded([this] { UpdateActions(); }));
    connect(Display, &TReportDisplay::ReportFileMissing, this,
            Guarded([this](const QString& text) { StatusPane->setText(text); }));
    connect(ReportViewer, &TReportViewer::StatusChanged, this, Guarded([this] { UpdateActions(); }));

    const TZebAppOptions& o = Settings->Options;
    // A corner that the settings found off the screen (and replaced) centres the window.
    const QPoint corner = Settings->CornerOffScreen ? QPoint(-1, -1) : QPoint(o.Left, o.Top);
    // The screen of the stored corner, else the primary one.
    const QScreen* screen = QGuiApplication::screenAt(corner);
    // screenAt finds nothing for a corner that lies on no screen, for instance when a monitor was
    // removed. If there is no primary screen either, StartBounds gets the size passed in args.
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect bounds = StartBounds(corner, QSize(o.Width, o.Height), defaultSize,
                                     screen ? screen->availableGeometry() : QRect(0, 0, args.Screen.Width, args.Screen.Height));
    resize(bounds.size());
    move(bounds.topLeft());
    ToolBar->setVisible(o.ShowToolbar);
    ReportViewer->ApplySettings(o);
    // Fills the submenu from the paths loaded above; the reopen actions were made with empty
    // texts.
    RebuildReopenMenu();
    if (args.Pause) args.Pause();
}

TMF::~TMF() {
    // Unregistered only if this window's object is still the registered one, so that a replacement
    // set by someone else is left in place.
    if (ShellMessages() == static_cast<IShellMessages*>(Shell)) SetShellMessages(nullptr);
    // Released by hand while the panes and the settings still exist: the handler holds a pointer
    // to the settings and callbacks that use this window.
    ProjectHandler.reset();
}

void TMF::CreateActions() {
    const QIcon NoIcon;
    const auto standard = [this](QStyle::StandardPixmap picture) { return style()->standardIcon(picture); };
    using P = TActionPicture;
    // Creates an action owned by the window. The help number is stored as the action's data, where
    // eventFilter reads it for F1, and the work is wrapped in Guarded so that an exception does
    // not escape into Qt's event loop.
    const auto make = [this](const char* text, const QIcon& icon, const QKeySequence& key, int help,
                             std::function<void()> work) {
        auto* a = new QAction(QString::fromUtf8(text), this);
        if (!icon.isNull()) a->setIcon(WithPaleDisabledLook(icon));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setData(help);
        connect(a, &QAction::triggered, this, Guarded([work = std::move(work)] { work(); }));
        return a;
    };
    acNewProject = make("&New Project", standard(QStyle::SP_FileIcon), QKeySequence(Qt::CTRL | Qt::Key_N), 5, [this] { NewProject(); });
    acSelectOpenProject =
        make("&Open...", standard(QStyle::SP_DialogOpenButton), QKeySequence(Qt::CTRL | Qt::Key_O), 5, [this] { SelectOpenProject(); });
    acSaveProject = make("&Save", standard(QStyle::SP_DialogSaveButton), QKeySequence(Qt::CTRL | Qt::Key_S), 5, [this] { SaveProject(); });
    acSaveProjectAs = make("Save &As...", NoIcon, {}, 5, [this] { SaveProjectAs(); });
    acCloseProject = make("&Close", NoIcon, {}, 5, [this] { CloseProject(); });
    acRunWizard = make("Run &Wizard...", NoIcon, {}, 5, [this] { RunWizard(); });
    acPrint = make("&Print", ActionIcon(P::Print), QKeySequence(Qt::CTRL | Qt::Key_P), 5, [this] { Display->Print(); });
    acPrinterSetup = make("Pr&inter Setup...", NoIcon, {}, 5, [this] { Display->PrinterSetup(); });
    acExit = make("&Exit", standard(QStyle::SP_DialogCloseButton), {}, 5, [this] { close(); });
    acCopy = make("&Copy", NoIcon, QKeySequence(Qt::CTRL | Qt::Key_C), 44, [this] { Display->Copy(); });
    acSelectAll = make("Select &All", NoIcon, QKeySequence(Qt::CTRL | Qt::Key_A), 44, [this] { Display->SelectAll(); });
    acFind = make("&Find", ActionIcon(P::Find), QKeySequence(Qt::CTRL | Qt::Key_F), 6, [this] { Display->Find(); });
    acFindNext = make("&Search Again", NoIcon, QKeySequence(Qt::Key_F3), 6, [this] { Display->FindNext(); });
    // A checkable action flips its own check before it emits triggered, so the lambda reads the
    // state the user wants. It looks the pointer up when it runs, after the member has been
    // assigned.
    acShowReportList = make("&Show Report List", NoIcon, QKeySequence(Qt::Key_F9), 51,
                            [this] { ShowReportList(acShowReportList->isChecked()); });
    acShowToolbar = make("Sh&ow Toolbar", NoIcon, {}, 51, [this] { ShowToolbar(acShowToolbar->isChecked()); });
    acShowReportList->setCheckable(true);
    acShowReportList->setChecked(true);
    acShowToolbar->setCheckable(true);
    acRunAnalysis = make("&Run", standard(QStyle::SP_MediaPlay), QKeySequence(Qt::CTRL | Qt::Key_R), 7, [this] { RunAnalysis(); });
    acStopAnalysis = make("&Stop", standard(QStyle::SP_MediaStop), {}, 7, [this] { StopAnalysis(); });
    acProjectProperties =
        make("&Project Properties...", ActionIcon(P::ProjectProperties), QKeySequence(Qt::Key_F11), 9, [this] { ProjectProperties(); });
    acSetAsTemplate = make("Se&t as Template", NoIcon, {}, 9, [this] { SetAsTemplate(); });
    acReportViewerFont = make("&Report viewer font...", ActionIcon(P::ViewerFont), {}, 0, [this] { ReportViewerFont(); });
    acReportViewerColor = make("R&eport viewer color...", ActionIcon(P::ViewerColor), {}, 0, [this] { ReportViewerColor(); });
    acPreferences = make("Pre&ferences...", ActionIcon(P::Preferences), QKeySequence(Qt::Key_F12), 9, [this] { Preferences(); });
    acHelpContents = make("&Contents", ActionIcon(P::Help), QKeySequence(Qt::Key_F1), 8, [] { Services().ShowHelp(1); });
    acBrowseQuendal = make("&Visit Quendal on the Internet", NoIcon, {}, 8, [] { Services().OpenLink(TMakerLink::Web); });
    acAbout = make("&About...", NoIcon, {}, 8, [this] { About(); });
    // The actions are fixed slots that carry an index, not a path. ReOpenProject looks the path up
    // when the slot is chosen, so a reordered list needs only new captions.
    for (int i = 0; i < MaxReopenEntries; ++i)
        ReopenActions[static_cast<std::size_t>(i)] = make("", NoIcon, {}, 5, [this, i] { ReOpenProject(i); });
    // The shortcuts stay with the window while a menu or the viewer has the focus.
    for (QAction* a : {acNewProject, acSelectOpenProject, acSaveProject, acPrint, acCopy, acSelectAll, acFind,
                       acFindNext, acShowReportList, acRunAnalysis, acProjectProperties, acPreferences,
                       acHelpContents})
        addAction(a);
    // Without a tooltip of its own an action shows its menu text; these give the toolbar buttons
    // plain wording.
    const std::pair<QAction*, const char*> hints[] = {
        {acNewProject, "New Project"},   {acSelectOpenProject, "Open Project"},
        {acSaveProject, "Save Project"}, {acPrint, "Print"},
        {acFind, "Find"},                {acRunAnalysis, "Run analysis"},
        {acStopAnalysis, "Stop"},        {acProjectProperties, "Project Properties"},
        {acReportViewerFont, "Report Viewer Font"}, {acReportViewerColor, "Report Viewer Color"},
        {acHelpContents, "Help"}};
    for (const auto& [action, hint] : hints) action->setToolTip(QString::fromUtf8(hint));
}

void TMF::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(acNewProject);
    file->addAction(acSelectOpenProject);
    // Left empty here; RebuildReopenMenu fills it. CreateMenus therefore has to run before the
    // first rebuild.
    ReopenMenu = file->addMenu(QStringLiteral("&Reopen"));
    file->addSeparator();
    file->addAction(acSaveProject);
    file->addAction(acSaveProjectAs);
    file->addSeparator();
    file->addAction(acCloseProject);
    file->addSeparator();
    file->addAction(acRunWizard);
    file->addSeparator();
    file->addAction(acPrint);
    file->addAction(acPrinterSetup);
    file->addSeparator();
    file->addAction(acExit);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(acCopy);
    edit->addAction(acSelectAll);
    QMenu* search = menuBar()->addMenu(QStringLiteral("&Search"));
    search->addAction(acFind);
    search->addAction(acFindNext);
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(acShowReportList);
    view->addAction(acShowToolbar);
    QMenu* analysis = menuBar()->addMenu(QStringLiteral("&Analysis"));
    analysis->addAction(acRunAnalysis);
    analysis->addAction(acStopAnalysis);
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->addAction(acProjectProperties);
    options->addAction(acSetAsTemplate);
    options->addSeparator();
    options->addAction(acReportViewerFont);
    options->addAction(acReportViewerColor);
    options->addSeparator();
    options->addAction(acPreferences);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(acHelpContents);
    help->addSeparator();
    help->addAction(acBrowseQuendal);
    help->addSeparator();
    help->addAction(acAbout);
    // F1 on a highlighted menu item opens the page of its action.
    for (QMenu* menu : {file, ReopenMenu, edit, search, view, analysis, options, help}) menu->installEventFilter(this);

    // The toolbar shares the menu's action objects, so one setEnabled in UpdateActions reaches
    // both places.
    ToolBar = addToolBar(QStringLiteral("Toolbar"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setIconSize(QSize(16, 16));
    for (QAction* a : {acNewProject, acSelectOpenProject, acSaveProject, acPrint, acFind, acRunAnalysis,
                       acStopAnalysis, acProjectProperties, acPreferences, acReportViewerFont,
                       acReportViewerColor, acHelpContents, acExit})
        ToolBar->addAction(a);
}

void TMF::RebuildReopenMenu() {
    // The actions belong to the window, so clear() takes them out of the menu without deleting
    // them and the same objects can be put back in.
    ReopenMenu->clear();
    const auto& paths = FReopen.Paths();
    for (int i = 0; i < MaxReopenEntries; ++i) {
        QAction* a = ReopenActions[static_cast<std::size_t>(i)];
        if (i < static_cast<int>(paths.size())) {
            a->setText(ToQ(TReopenList::Caption(i, paths[static_cast<std::size_t>(i)])));
            ReopenMenu->addAction(a);
        } else {
            // Slots beyond the end of the list stay out of the menu and lose the caption of the
            // path they held before.
            a->setText({});
        }
    }
}

std::vector<std::string> TMF::ReopenPaths() const {
    std::vector<std::string> paths;
    // The list's own bytes: a caption's text may not encode back to the stored path.
    const auto& stored = FReopen.Paths();
    for (std::size_t i = 0; i < stored.size() && i < MaxReopenEntries; ++i) paths.push_back(Trim(stored[i]));
    return paths;
}

// The list and its menu must change together: a slot finds its project by index, so an old caption
// would open another path than the one it shows.
void TMF::AddToReopenList(const std::string& fileName) {
    FReopen.Add(fileName);
    RebuildReopenMenu();
}

void TMF::DropReopenEntry(const std::string& fileName) {
    FReopen.Remove(fileName);
    RebuildReopenMenu();
    // The last entry gone, the submenu has nothing to offer.
    UpdateActions();
}

// Catches F1 while a menu item is highlighted and passes everything else on. F1 is also the
// shortcut of the Contents action; accepting the ShortcutOverride event makes Qt deliver the key
// as a normal press, and the second pass through here opens the help.
bool TMF::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 || !menu->activeAction())
        return QMainWindow::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        // Read before the menus are closed, because a closed menu has no active action. A help
        // number of 0, as the viewer font action has, leads to the contents page.
        const int context = menu->activeAction()->data().toInt();
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        Guard([context] { Services().ShowHelp(context != 0 ? context : HelpContents); });
    }
    return true;
}

// QMainWindow asks for this menu on a right click on its toolbar; it offers the same two view
// actions as the View menu in place of Qt's own list.
QMenu* TMF::createPopupMenu() {
    auto* menu = new QMenu(this);
    menu->addAction(acShowToolbar);
    menu->addAction(acShowReportList);
    return menu;
}

// ---- start-up and shutdown ----

void TMF::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The splitter takes its stored position once it has its size.
    Guard([this] {
        FormShow();
        UpdateActions();
    });
}

void TMF::FormShow() {
    if (FShown) return;
    // Set before the work begins: the message boxes and the project loading below can let further
    // show events in, and the start-up steps must run once.
    FShown = true;
    bool fromCommandLine = false;
    if (FParams.size() == 1) {
        // Said before anything else opens (the last project, the wizard).
        if (!FileExistsNoCase(FParams.front())) ShowRefusal("Cannot find " + FParams.front());
        // A project that cannot be read is named; the start goes on without it.
        Guard([&] { OpenProject(FParams.front(), false); });
        fromCommandLine = HasProject();
    }
    // A reference to the live settings, not a copy, so the tests below see what opening a project
    // changed in them.
    const TZebAppOptions& o = Settings->Options;
    if (!HasProject() && o.LoadProject && !o.CurrentProjectPath.empty()) {
        // The path passed in is the very string in Options that CloseProject clears. This holds
        // because no project is open here, and CloseProject then returns before it touches the
        // settings.
        Guard([&] { OpenProject(o.CurrentProjectPath, false); });
        // A stored path that was refused or could not be read is named once, not on every start.
        if (!HasProject() && FileExistsNoCase(o.CurrentProjectPath)) Settings->Options.CurrentProjectPath.clear();
    }
    // The wizard would close a project named on the command line, so it does not start then.
    if (o.ShowWizard && !fromCommandLine) {
        // Waits 300 ms so that the window can be drawn before the wizard covers it.
        StartupTimer = new QTimer(this);
        StartupTimer->setSingleShot(true);
        StartupTimer->setInterval(300);
        connect(StartupTimer, &QTimer::timeout, this, Guarded([this] {
                    // deleteLater, since the timer is still delivering its signal here.
                    StartupTimer->deleteLater();
                    StartupTimer = nullptr;
                    // Tested again because the user may have switched the wizard off or started a
                    // run during the wait.
                    if (Settings->Options.ShowWizard && !Running) RunWizard();
                }));
        StartupTimer->start();
    }
    ShowReportViewer();
    UpdateActions();
}

void TMF::closeEvent(QCloseEvent* event) {
    bool accept = false;
    // During a run the close is refused and turned into a question. A cancelled or failed project
    // save leaves accept false, so the window stays open. Once accept is true, settings that
    // cannot be written no longer hold the window back.
    Guard([&] {
        if (Running) {
            AskStopAndClose();
            return;
        }
        if (IsProjectModified() && !AskSaveAndSave()) return;
        accept = true;
        SaveSettings();
    });
    if (accept) event->accept();
    else event->ignore();
}

void TMF::AskStopAndClose() {
    // One question at a time; once Yes was said the window closes after the run anyway.
    if (FAskingToStop || FCloseAfterRun) return;
    // Set while the box is up, because the box handles events and a second close request could
    // arrive meanwhile. Both ways out of the box reset it; otherwise no later close would ask
    // again.
    FAskingToStop = true;
    TMsgResult answer = TMsgResult::No;
    try {
        answer = Services().MessageBox(this, QStringLiteral("Message"),
                                       QStringLiteral("A run is in progress: stop it and close?"),
                                       TMsgButtons::YesNo, TMsgIcon::Question);
    } catch (...) {
        FAskingToStop = false;
        throw;
    }
    FAskingToStop = false;
    if (answer != TMsgResult::Yes) return;
    // Each of the three flags has its own reader: StopRequested asks the run to stop,
    // FCloseAfterRun makes RunAnalysis close the window at its end and silences the stop message,
    // and FQuitDuringRun makes the next Pump call return true.
    StopRequested = true;
    FCloseAfterRun = true;
    FQuitDuringRun = true;
}

// Combines the frame's corner with the inner size. With the frame at (100, 100) and the inner area
// at (108, 131) the offset is (-8, -31), so a normal geometry at (208, 231) is stored as (200,
// 200). A maximised or full-screen window gives the bounds it would return to.
QRect TMF::StoredBounds() const {
    const QPoint frameOffset = pos() - geometry().topLeft();
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    return {normal.topLeft() + frameOffset, normal.size()};
}

void TMF::SaveSettings() {
    TStringList mru;
    for (const auto& path : ReopenPaths()) mru.Add(path);
    // The frame's corner and the inner size: what move() and resize() take at the next start.
    const QRect g = StoredBounds();
    // The height goes before the width in this call.
    Settings->SaveToFile(mru, g.left(), g.top(), g.height(), g.width());
}

// ---- the project ----

bool TMF::IsProjectModified() const { return ProjectHandler && ProjectHandler->Modified; }

std::string TMF::GetProjectFileName() const { return ProjectHandler ? ProjectHandler->FileName : std::string(); }

// Loads a project, or makes a new one for an empty name, and wires its callbacks to this window
// without making it the open project. The callbacks capture this, so a handler must not outlive
// the window.
std::unique_ptr<TProjectHandler> TMF::NewProjectHandler(const std::string& fileName) {
    std::unique_ptr<TProjectHandler> handler;
    // If construction raises, handler is still null, so the lines below rely on
    // RethrowAsUserCondition leaving by an exception.
    try {
        handler = std::make_unique<TProjectHandler>(
            fileName, Settings.get(), [this](const std::string& a, const std::string& b) { ShowStatus(a, b); },
            [this](std::int32_t, std::int32_t) { ProgressPane->UpdateCounters(false); }, true);
    } catch (...) {
        // A project file that cannot be read is a condition of the file, not a fault.
        RethrowAsUserCondition();
    }
    handler->OnRunError = [this](const std::string& text) {
        // Kept even when no box is shown, because RunAnalysis makes the outcome text from it when
        // the project stored none.
        FRunError = text;
        // The stop of a close needs no word: the window goes.
        if (FCloseAfterRun && text == ECancelled().what()) return;
        // A stop the user asked for is no error.
        const TMsgIcon icon = text == ECancelled().what() ? TMsgIcon::Information : TMsgIcon::Error;
        Services().MessageBox(this, ApplicationTitle, ToQ(text), TMsgButtons::Ok, icon);
    };
    handler->Pump = [this] {
        // Handles up to about 5 ms of window events so that Stop, close and repaints work during a
        // run. Any slot can therefore run in the middle of an analysis, which is why the commands
        // depend on Running.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool quit = FQuitDuringRun;
        // The request is handed over once: the first call after the user's Yes returns true, the
        // next one false again.
        FQuitDuringRun = false;
        return quit;
    };
    return handler;
}

void TMF::CreateProject(const std::string& fileName) {
    // Read first: a file that cannot be read leaves the open project as it is.
    auto handler = NewProjectHandler(fileName);
    // The user can cancel the save question here; then the new handler is simply dropped and the
    // old project stays open. Callers have to check which project they ended up with.
    if (!CloseProject()) return;
    ProjectHandler = std::move(handler);
    Display->Project = ProjectHandler.get();
    Display->ForgetRun();
    // How the project's last run went, as the project file keeps it.
    FRunStatus = ProjectHandler->LastRunOutcome;
    // Must follow CloseProject, which clears the stored path.
    Settings->Options.CurrentProjectPath = fileName;
    ProgressPane->ResetCounters();
    UpdateActions();
}

// Returns true when the caller may go on: after No, which gives up the changes, or after a Yes
// whose save succeeded. Cancel gives false, and so does a Yes that ends in a cancelled Save As.
bool TMF::AskSaveAndSave() {
    const std::string name = GetProjectFileName().empty() ? "[noname]" : GetProjectFileName();
    const TMsgResult answer = Services().MessageBox(nullptr, QStringLiteral("Message"),
                                                    ToQ("Do you want to save \"" + name + "\"?"),
                                                    TMsgButtons::YesNoCancel, TMsgIcon::Warning);
    if (answer == TMsgResult::Cancel) return false;
    if (answer == TMsgResult::Yes) return SaveProject();
    return true;
}

bool TMF::CloseProject() {
    // With nothing open the answer is true and the settings stay as they are.
    if (!ProjectHandler) return true;
    if (ProjectHandler->Modified && !AskSaveAndSave()) return false;
    // Display gives up its pointer before the handler is destroyed, as it would otherwise point to
    // a deleted project.
    Display->Project = nullptr;
    Display->ForgetRun();
    ProjectHandler.reset();
    Settings->Options.CurrentProjectPath.clear();
    ClearReportTree(*TreeView);
    Display->CloseReportViewer();
    // The counts and the outcome of its last run went with the project.
    FRunStatus.clear();
    ProgressPane->ResetCounters();
    UpdateActions();
    return true;
}

// raiseIfMissing separates a user's choice from the start-up: a chosen file that is missing raises
// and leaves the reopen list, while at start-up the call returns quietly. A file that is refused
// or cannot be read leaves the reopen list in both cases.
void TMF::OpenProject(const std::string& fileName, bool raiseIfMissing) {
    if (!FileExistsNoCase(fileName)) {
        if (!raiseIfMissing) return;
        DropReopenEntry(fileName);
        throw EOwnHandledError("Cannot find " + fileName);
    }
    // A file that is not a project file is never opened as one: a save would overwrite it.
    if (RefusedAsProject(fileName)) {
        DropReopenEntry(fileName);
        return;
    }
    try {
        CreateProject(fileName);
    } catch (...) {
        DropReopenEntry(fileName);
        throw;
    }
    // Tells a cancelled change of project from a completed one: after Cancel the handler still
    // carries the other project's name, and the tree and the reopen list stay as they are.
    if (!ProjectHandler || ProjectHandler->FileName != fileName) return;
    RefreshReportTree();
    if (FileExistsNoCase(fileName)) AddToReopenList(fileName);
    UpdateActions();
}

void TMF::NewProject() {
    // Closed first, so that the close inside CreateProject finds no project and cannot be
    // cancelled; a new project is then sure to exist.
    if (!CloseProject()) return;
    CreateProject({});
    // The new project shows in the tree, also when its properties are cancelled.
    RefreshReportTree();
    ProjectProperties();
}

void TMF::SelectOpenProject() {
    TFileDialogArgs args;
    args.Title = QStringLiteral("Open Project");
    args.Filter = ProjectFilter;
    args.Directory = ToQ(Settings->Options.ProjectDir);
    const QStringList files = Services().OpenFiles(this, args);
    if (files.isEmpty()) return;
    // A file that cannot be opened leaves the open project as it is.
    OpenProject(QToPath(files.front()), true);
}

void TMF::ReOpenProject(int index) {
    const auto& paths = FReopen.Paths();
    if (index < 0 || index >= static_cast<int>(paths.size())) return;
    // Trim hands OpenProject a string of its own. That matters, since opening moves or erases
    // entries in the list that paths refers to.
    OpenProject(Trim(paths[static_cast<std::size_t>(index)]), true);
}

// Returns true only when the project was written. A project without a name goes through
// SaveProjectAs, where a cancel gives false; a write failure leaves as an exception, so saved is
// always set when it is read.
bool TMF::SaveProject() {
    if (!ProjectHandler) return false;
    bool saved;
    if (ProjectHandler->FileName.empty()) {
        saved = SaveProjectAs();
    } else {
        try {
            saved = ProjectHandler->Save();
        } catch (...) {
            // A file that cannot be written is a condition of the file, not a fault.
            RethrowAsUserCondition();
        }
    }
    UpdateActions();
    return saved;
}

bool TMF::SaveProjectAs() {
    if (!ProjectHandler) return false;
    TFileDialogArgs args;
    args.Title = QStringLiteral("Save Project As");
    args.Filter = ProjectFilter;
    args.Directory = ToQ(Settings->Options.ProjectDir);
    args.DefaultSuffix = QStringLiteral("vdp");
    // Suggests the current name, or for a new project the main file's name in the last project
    // folder: a main file "Calc.pas" suggests "Calc.vdp". With neither, the name field starts
    // empty.
    if (!ProjectHandler->FileName.empty()) {
        args.FileName = ToQ(ProjectHandler->FileName);
    } else if (const std::string main = ProjectHandler->GetMainFile(); !main.empty()) {
        args.FileName = ToQ(Settings->Options.ProjectDir + "/" + WithVdpExtension(PathName(main)));
    }
    const QString chosen = Services().SaveFile(this, args);
    if (chosen.isEmpty()) return false;
    // Checked before the question about replacing, and before FileName changes, so a refused name
    // has no effect on the project.
    if (const std::string refusal = ProjectSaveRefusal(QToPath(chosen)); !refusal.empty()) {
        ShowRefusal(refusal);
        return false;
    }
    // Asked only of a file that may be replaced.
    if (FileExistsNoCase(QToPath(chosen)) &&
        Services().MessageBox(this, QStringLiteral("Save Project As"),
                              chosen + QStringLiteral(" already exists.\nDo you want to replace it?"),
                              TMsgButtons::YesNo, TMsgIcon::Warning) != TMsgResult::Yes)
        return false;
    // A failed save leaves the project as it was.
    std::string previous = std::exchange(ProjectHandler->FileName, QToPath(chosen));
    // The handler saves under its FileName, so the new name has to be in place before the call;
    // the old one is kept in previous until the write has succeeded.
    try {
        ProjectHandler->Save();
    } catch (...) {
        ProjectHandler->FileName = std::move(previous);
        RethrowAsUserCondition();
    }
    // From here on the file is written, so the settings and the reopen list may refer to it.
    Settings->Options.CurrentProjectPath = ProjectHandler->FileName;
    Settings->Options.ProjectDir = std::string(PathFolder(ProjectHandler->FileName));
    AddToReopenList(ProjectHandler->FileName);
    // Under another name the reports may go to another folder: the viewer never keeps the old one's.
    Display->FollowReportFile();
    UpdateActions();
    return true;
}

void TMF::SetAsTemplate() {
    if (!ProjectHandler) return;
    if (Services().MessageBox(nullptr, QStringLiteral("Message"),
                              QStringLiteral("Do you want to set as template for new projects?"),
                              TMsgButtons::YesNoCancel, TMsgIcon::Question) != TMsgResult::Yes)
        return;
    // Built up aside from the template's current options with the project's copied over them. The
    // template itself is assigned in the last step, so a failure on the way cannot leave it half
    // changed.
    TProjectOptionsHandler candidate(true);
    candidate.Options = Settings->TemplateOptions.Options;
    CopyProjectOptions(ProjectHandler->Options.Options, candidate.Options);
    // The parser path of this project is not carried into the template.
    candidate.Options.ParserOptions.Path.clear();
    // The template is saved with the per-user settings: options that cannot be stored (a path with a line
    // break) are refused here, as a project save refuses them, and the template stays as it was.
    try {
        TExtendedIniFile scratch({});
        candidate.WriteTo(scratch);
    } catch (...) {
        RethrowAsUserCondition();
    }
    Settings->TemplateOptions.Options = std::move(candidate.Options);
}

void TMF::ProjectProperties() {
    // The dialog edits copies, so Cancel needs no undo. The last page is reopened only for a
    // project that has a file; a new project starts on page 0.
    TZebAppOptions app = Settings->Options;
    TProjectOptions project;
    if (ProjectHandler) project = ProjectHandler->Options.Options;
    TMultiProjectOptions multi;
    int page = ProjectHandler && !ProjectHandler->FileName.empty() ? LastPropertiesPage : 0;
    if (!EditProjectOptions(app, project, multi, page, HasProject())) return;
    Settings->Options = app;
    LastPropertiesPage = page;
    // OK without a change leaves the project as it was: not modified, no refresh asked for, and the tree
    // and the viewer where the user left them.
    if (ProjectHandler && !ProjectOptionsEqual(project, ProjectHandler->Options.Options)) {
        ProjectHandler->Modified = true;
        // Compares the new options with the old ones, so it must run before the next line
        // overwrites the old ones.
        SetRefreshReports(project, ProjectHandler->Options.Options);
        ProjectHandler->Options.Options = project;
        ShowReportViewer();
        RefreshReportTree();
    }
    UpdateActions();
}

void TMF::Preferences() {
    // Works on a copy like ProjectProperties. On OK the viewer takes its new look and the tree is
    // rebuilt, as both are made from these options.
    TZebAppOptions app = Settings->Options;
    int page = 0;
    if (!EditPreferences(app, page)) return;
    Settings->Options = app;
    ReportViewer->ApplySettings(app);
    ShowReportViewer();
    if (HasProject()) RefreshReportTree();
    UpdateActions();
}

void TMF::RunWizard() {
    // Closing first means CreateProject cannot be cancelled by a save question, so ProjectHandler
    // is set when its options are read below.
    if (!CloseProject()) return;
    CreateProject({});
    // The new project shows in the tree, also when the wizard is cancelled.
    RefreshReportTree();
    TZebAppOptions app = Settings->Options;
    TProjectOptions project = ProjectHandler->Options.Options;
    if (RunAnalyzerWizard(app, project)) {
        ProjectHandler->Modified = true;
        Settings->Options = app;
        ProjectHandler->Options.Options = project;
        RefreshReportTree();
        RunAnalysis();
    } else {
        // After a cancel the rest of the edited copy is dropped; only the choice whether to show
        // the wizard at start-up is kept.
        Settings->Options.ShowWizard = app.ShowWizard;
    }
}

void TMF::ReportViewerFont() {
    TZebAppOptions& o = Settings->Options;
    QFont font = ReportViewer->font();
    QColor color = StoredColorToQ(o.FontColor);
    if (!Services().ChooseFont(this, font, &color)) return;
    TWaitCursor wait;
    o.FontColor = QToStoredColor(color);
    o.FontName = FromQ(font.family());
    // Qt gives -1 as the point size of a font that was set in pixels; the stored size then stays.
    o.FontSize = font.pointSize() > 0 ? font.pointSize() : o.FontSize;
    o.FontBold = font.bold();
    o.FontItalic = font.italic();
    o.FontUnderline = font.underline();
    o.FontStrikeOut = font.strikeOut();
    ReportViewer->ApplySettings(o);
    ReportViewer->setFocus();
}

void TMF::ReportViewerColor() {
    QColor color = StoredColorToQ(Settings->Options.ViewerColor);
    if (!Services().ChooseColor(this, color)) return;
    Settings->Options.ViewerColor = QToStoredColor(color);
    ReportViewer->SetViewerColor(color);
}

void TMF::About() {
    ShowAboutBox(ApplicationTitle, std::string(ProductTitle), windowIcon(), false);
}

// ---- the run ----

void TMF::RunAnalysis() {
    // Runs the analysis to its end within this call while Pump keeps the window alive. The inner
    // try covers the run and makes sure Running is reset; the outer one records what went wrong
    // and shows it. Only after both are the wait cursor released, a failed save told and a
    // requested close passed on.
    if (!ProjectHandler || Running) return;
    // A save that fails raises: the run does not start, and the window stays as it was.
    if (Settings->Options.AutoSave && ProjectHandler->Modified) SaveProject();
    // Cleared before the start: a Stop left over from the last run would otherwise count for this
    // one. The same holds for the quit and close flags below.
    StopRequested = false;
    Display->CloseReportViewer();
    ProgressPane->ResetCounters();
    FRunStatus.clear();
    FRunError.clear();
    TWaitCursor wait;
    FQuitDuringRun = false;
    FCloseAfterRun = false;
    // Remembers a quit request past the end of the run, so that the window closes only after the
    // results were stored and shown.
    bool quit = false;
    // A save after the run that failed: the run stands as it ended, and the save is told after it.
    std::optional<std::string> saveError;
    try {
        // Set before UpdateActions, which then disables the other commands and enables Stop.
        // Display gets its own copy of the flag, and the two have to change together.
        Running = true;
        Display->Running = true;
        Display->CurrentReportKind = 2;
        UpdateActions();
        try {
            ProjectHandler->QuitRequested = false;
            try {
                ProjectHandler->Run();
            } catch (const EAutoSaveError& e) {
                // Caught apart from other errors so that a save that failed after a finished run
                // does not mark the run itself as failed.
                saveError = e.what();
            }
            // Status texts the workers queued are shown now, so that none replaces the run's own.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            quit = ProjectHandler->QuitRequested;
            // Reset before the report is loaded, so that the code from here on sees an idle
            // window.
            Running = false;
            Display->Running = false;
            // The error as the run stored it: every failure a line, also those no box showed.
            if (!ProjectHandler->CodeHandler->ErrorText.empty()) FRunError = ProjectHandler->CodeHandler->ErrorText;
            // The outcome kept by the project wins; the text is worked out here only if the
            // project has none.
            FRunStatus = ProjectHandler->LastRunOutcome.empty() ? RunOutcomeText(FRunError, ProgressTotalLines.load())
                                                                : ProjectHandler->LastRunOutcome;
            // A stop is told as one also when writing the reports failed after it.
            Display->NoteRunEnd(RunEndOfOutcome(FRunStatus), FRunError);
            if (Display->LoadReport()) RefreshReportTree();
        } catch (...) {
            // Without this reset a failed run would leave the window locked with just Stop
            // enabled, and each close would ask to stop a run that is over.
            Running = false;
            Display->Running = false;
            UpdateActions();
            throw;
        }
        UpdateActions();
    } catch (...) {
        // A run that raised tells so until the next one, as a failed run does.
        const std::string text = CurrentExceptionText();
        // Also stored in the project handler, so that the project and the status pane tell the
        // same outcome.
        FRunStatus = RunOutcomeText(text, 0);
        ProjectHandler->LastRunOutcome = FRunStatus;
        ProjectHandler->LastRunError = text;
        Display->NoteRunEnd(TRunEnd::Failed, text);
        Services().MessageBox(this, QStringLiteral("Error"), ToQ(text), TMsgButtons::Ok, TMsgIcon::Error, true);
    }
    // Released by hand so that the box for a failed save appears with the normal cursor. The close
    // at the end is queued, so it reaches closeEvent after this call has returned.
    wait.Release();
    UpdateActions();
    // As File > Save tells it; the project stays modified, so it can still be saved.
    if (saveError) ShowUserCondition(this, ToQ(*saveError));
    // A close asked for during the run is passed on now that the window may close.
    if (quit || FCloseAfterRun) GuardedQueued(this, [this] { close(); });
}

// Only raises a flag; the run ends when the analysis sees it, and RunAnalysis then tidies up.
void TMF::StopAnalysis() { StopRequested = true; }

void TMF::ShowStatus(const std::string& text1, const std::string& text2) { ShowStatusText(*StatusPane, text1, text2); }

// ---- state shown ----

void TMF::ShowIdleStatus() {
    // Picks the text in order: no project, then a note on the report shown, then the last outcome,
    // and "-" if nothing has run.
    if (!HasProject()) {
        StatusPane->setText(QStringLiteral("- no active project -"));
        return;
    }
    // A report that is not the last run's result says so as long as it is shown; otherwise the pane
    // tells how the last run went.
    const QString note = Display->ShownReportNote();
    if (!note.isEmpty()) StatusPane->setText(note);
    else StatusPane->setText(FRunStatus.empty() ? QStringLiteral("-") : ToQ(FRunStatus));
}

void TMF::ShowRefusal(const std::string& text) { ShowUserCondition(this, ToQ(text)); }

// Returns true if the file is refused, after telling the user why; the caller then only has to
// stop.
bool TMF::RefusedAsProject(const std::string& fileName) {
    const std::string refusal = ProjectFileRefusal(fileName);
    if (refusal.empty()) return false;
    ShowRefusal(refusal);
    return true;
}

void TMF::ShowReportViewer() {
    // Does nothing without a project, so it can be called after any change of settings.
    if (!HasProject()) return;
    ReportViewer->setVisible(true);
    ReportViewer->setEnabled(true);
    ReportViewer->raise();
    Display->CurrentReportKind = 2;
}

void TMF::RefreshReportTree() {
    // Rebuilds the tree from the application's and the project's options, or empties it without a
    // project. The viewer follows afterwards, since a rebuilt tree may lead to another report
    // file.
    if (ProjectHandler) BuildReportTree(*TreeView, Settings->Options, &ProjectHandler->Options);
    else ClearReportTree(*TreeView);
    // A tree that chooses nothing leaves the viewer: it still shows the report of the current settings.
    Display->FollowReportFile();
}

// Brings the whole window in line with the current state: status, actions, checks, title and
// viewer colour. It reads that state afresh each time, so calling it once too often does no harm,
// while a state change without a call leaves commands wrongly enabled.
void TMF::UpdateActions() {
    if (!Running) {
        ShowIdleStatus();
        // Between runs "Line:" follows the viewer's caret.
        ProgressCurrentLine.store(ReportViewer->IsFileOpen() ? ReportViewer->CaretLine() + 1 : 0);
        ProgressPane->UpdateCounters(false);
    }
    // Collected into a plain struct first, so that ActionStates can decide without touching a
    // widget.
    TActionInputs in;
    in.Running = Running;
    in.HasProject = HasProject();
    in.Modified = IsProjectModified();
    in.HasMainFile = ProjectHandler && !ProjectHandler->GetMainFile().empty();
    in.ViewerOpen = ReportViewer->IsFileOpen();
    in.ViewerHasLines = ReportViewer->LineCount() > 0;
    in.ViewerHasSelection = ReportViewer->textCursor().hasSelection();
    in.HasReopenEntries = !FReopen.Paths().empty();
    const TActionStates s = ActionStates(in);
    TreeView->setEnabled(s.Idle);
    for (QAction* a : {acNewProject, acSelectOpenProject, acPrinterSetup, acRunWizard, acExit, acShowReportList,
                       acShowToolbar, acPreferences, acHelpContents, acBrowseQuendal, acAbout})
        a->setEnabled(s.Idle);
    for (QAction* a : {TreeView->acDisplayRoot, TreeView->acDisplayReportGroups, TreeView->acDisplayReports,
                       TreeView->acDisplayReportSections})
        a->setEnabled(s.Display);
    // The submenu and its slots are switched together; a disabled menu alone would leave the slot
    // actions enabled.
    for (QAction* a : ReopenActions) a->setEnabled(s.Reopen);
    ReopenMenu->setEnabled(s.Reopen);
    acSaveProject->setEnabled(s.Save);
    for (QAction* a : {acSaveProjectAs, acCloseProject, acReportViewerColor, acReportViewerFont, acProjectProperties,
                       acSetAsTemplate})
        a->setEnabled(s.Project);
    acPrint->setEnabled(s.Print);
    acSelectAll->setEnabled(s.SelectAll);
    acCopy->setEnabled(s.Copy);
    acFind->setEnabled(s.Find);
    acFindNext->setEnabled(s.Find);
    acRunAnalysis->setEnabled(s.Run);
    acStopAnalysis->setEnabled(s.Stop);
    // isHidden tells whether the toolbar itself was switched off. isVisible would also be false
    // while the main window is not shown yet, and the check mark would be wrong.
    acShowToolbar->setChecked(!ToolBar->isHidden());
    setWindowTitle(ToQ(MainCaption(HasProject(), GetProjectFileName())));
    // Runs once, at the first update with the window visible, because a percentage needs a real
    // width. Started is set last, so the moves made here do not overwrite the stored position.
    if (!Started && isVisible()) {
        const TSplitterStart start = StartSplitter(Settings->Options.SplitterPos);
        SetSplitterPercent(start.Percent);
        if (start.Collapsed) {
            // Written again after the move, since SplitterMoved stored the measured percentage,
            // which rounding or minimum widths can make differ from the wanted one.
            FRestorePercent = start.Percent;
            SetSplitterPercent(0);
        }
        acShowReportList->setChecked(!start.Collapsed);
        Started = true;
    }
    // With no file open the viewer takes the colour of a button face, so it does not look like an
    // empty report.
    ReportViewer->SetViewerColor(ReportViewer->IsFileOpen() ? StoredColorToQ(Settings->Options.ViewerColor)
                                                            : palette().color(QPalette::Button));
}

// Gives the tree's share rounded to the nearest percent: 200 of 800 pixels give (20000 + 400) /
// 800 = 25. An open tree never reports 0, since 0 means closed: 1 of 1000 pixels would round to 0
// and is raised to 1.
int TMF::SplitterPercent() const {
    const QList<int> sizes = Splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total <= 0 || sizes.value(0) <= 0) return 0;
    return std::max(1, (sizes.value(0) * 100 + total / 2) / total);
}

void TMF::SetSplitterPercent(int percent) {
    int total = Splitter->width() - Splitter->handleWidth();
    if (total <= 0) total = 1000;
    const int left = total * percent / 100;
    Splitter->setSizes({left, total - left});
    // Called by hand because setSizes does not emit splitterMoved, which Qt reserves for drags.
    SplitterMoved();
}

// Keeps the check mark, the width to restore and the stored setting in step after a drag or a
// call. A closed tree does not change FRestorePercent, so showing it again brings back its last
// width.
void TMF::SplitterMoved() {
    const int percent = SplitterPercent();
    acShowReportList->setChecked(percent != 0);
    if (percent != 0) FRestorePercent = percent;
    if (Started) Settings->Options.SplitterPos = percent;
}

void TMF::ShowReportList(bool show) {
    // Hiding means a width of 0, not a hidden widget. A remembered width of 1 percent or less
    // would be too narrow to see, so 30 is used instead.
    SetSplitterPercent(show ? (FRestorePercent > 1 ? FRestorePercent : 30) : 0);
}

void TMF::ShowToolbar(bool show) {
    // The setting is changed along with the toolbar, so SaveSettings stores the choice and the
    // constructor applies it at the next start.
    ToolBar->setVisible(show);
    Settings->Options.ShowToolbar = show;
}

}  // namespace vordin
